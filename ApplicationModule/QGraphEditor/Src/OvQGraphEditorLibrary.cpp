#include "QGraphEditor/OvQGraphEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace OvApplication;

OvFoundation::Platform::OvModuleHandle OvQGraphEditorLibrary::msHInstance = nullptr;
bool OvQGraphEditorLibrary::msRegistered = false;
bool OvQGraphEditorLibrary::msIsInitialized = false;

void OvQGraphEditorLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule(
      "OvApplication/OvQGraphEditor", nullptr, 0, &OvQGraphEditorLibrary::initialize, &OvQGraphEditorLibrary::finalize);
  msRegistered = true;
}

void OvQGraphEditorLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("OvApplication/OvQGraphEditor");
}

void OvQGraphEditorLibrary::initialize()
{
  msIsInitialized = true;
}

void OvQGraphEditorLibrary::finalize()
{
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(OvApplication::OvQGraphEditorLibrary)
