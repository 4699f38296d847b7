#include "LearningGraphEditor/TvsLearningGraphEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

OvFoundation::Platform::OvModuleHandle TvsLearningGraphEditorLibrary::msHInstance = nullptr;
bool TvsLearningGraphEditorLibrary::msRegistered = false;
bool TvsLearningGraphEditorLibrary::msIsInitialized = false;

void TvsLearningGraphEditorLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsLearningGraphEditor", nullptr, 0,
                                                      &TvsLearningGraphEditorLibrary::initialize,
                                                      &TvsLearningGraphEditorLibrary::finalize);
  msRegistered = true;
}

void TvsLearningGraphEditorLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsLearningGraphEditor");
}

void TvsLearningGraphEditorLibrary::initialize()
{
  msIsInitialized = true;
}

void TvsLearningGraphEditorLibrary::finalize()
{
  msIsInitialized = false;
}

bool TvsLearningGraphEditorLibrary::isInitialized()
{
  return msIsInitialized;
}

OV_LIBRARY_ENTRY(TvsLearningGraphEditorLibrary)
