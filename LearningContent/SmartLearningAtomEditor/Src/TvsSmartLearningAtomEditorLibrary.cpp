#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsSmartLearningAtomEditorLibrary::msHInstance = nullptr;
bool TvsSmartLearningAtomEditorLibrary::msRegistered = false;
bool TvsSmartLearningAtomEditorLibrary::msIsInitialized = false;

void TvsSmartLearningAtomEditorLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsSmartLearningAtomEditor", nullptr, 0,
                                                      &TvsSmartLearningAtomEditorLibrary::initialize,
                                                      &TvsSmartLearningAtomEditorLibrary::finalize);
  msRegistered = true;
}

void TvsSmartLearningAtomEditorLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsSmartLearningAtomEditor");
}

void TvsSmartLearningAtomEditorLibrary::initialize()
{
  msIsInitialized = true;
}

void TvsSmartLearningAtomEditorLibrary::finalize()
{
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(Talvessa::TvsSmartLearningAtomEditorLibrary)
