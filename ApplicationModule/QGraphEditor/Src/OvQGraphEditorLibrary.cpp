#include "QGraphEditor/OvQGraphEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace OvApplication;

OvFoundation::Platform::OvModuleHandle OvQGraphEditorLibrary::msHInstance = nullptr;
bool OvQGraphEditorLibrary::msRegistered = false;
bool OvQGraphEditorLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  static OvFoundation::OvStartupTable table("OvApplication/OvQGraphEditor");
  return table;
}
} // namespace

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
  startupTable().start();
  msIsInitialized = startupTable().isStarted();
}

void OvQGraphEditorLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(OvApplication::OvQGraphEditorLibrary)
