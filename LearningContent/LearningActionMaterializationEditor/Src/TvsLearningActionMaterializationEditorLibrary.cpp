#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace Talvessa;

namespace {
const char* const cModuleName = "Talvessa/TvsLearningActionMaterializationEditor";
}

OvFoundation::Platform::OvModuleHandle TvsLearningActionMaterializationEditorLibrary::msHInstance = nullptr;
bool TvsLearningActionMaterializationEditorLibrary::msRegistered = false;
bool TvsLearningActionMaterializationEditorLibrary::msIsInitialized = false;

void TvsLearningActionMaterializationEditorLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule(cModuleName, nullptr, 0,
                                                      &TvsLearningActionMaterializationEditorLibrary::initialize,
                                                      &TvsLearningActionMaterializationEditorLibrary::finalize);
  msRegistered = true;
}

void TvsLearningActionMaterializationEditorLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule(cModuleName);
}

void TvsLearningActionMaterializationEditorLibrary::initialize()
{
  msIsInitialized = true;
}

void TvsLearningActionMaterializationEditorLibrary::finalize()
{
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(Talvessa::TvsLearningActionMaterializationEditorLibrary)
