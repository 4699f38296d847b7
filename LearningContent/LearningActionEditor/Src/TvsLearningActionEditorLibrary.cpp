#include "LearningActionEditor/TvsLearningActionEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace Talvessa;

namespace {
const char* const cModuleName = "Talvessa/TvsLearningActionEditor";
}

OvFoundation::Platform::OvModuleHandle TvsLearningActionEditorLibrary::msHInstance = nullptr;
bool TvsLearningActionEditorLibrary::msRegistered = false;
bool TvsLearningActionEditorLibrary::msIsInitialized = false;

void TvsLearningActionEditorLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule(
      cModuleName, nullptr, 0, &TvsLearningActionEditorLibrary::initialize, &TvsLearningActionEditorLibrary::finalize);
  msRegistered = true;
}

void TvsLearningActionEditorLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule(cModuleName);
}

void TvsLearningActionEditorLibrary::initialize()
{
  msIsInitialized = true;
}

void TvsLearningActionEditorLibrary::finalize()
{
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(Talvessa::TvsLearningActionEditorLibrary)
