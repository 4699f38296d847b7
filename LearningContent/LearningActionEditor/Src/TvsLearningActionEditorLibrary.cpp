/*
 * Registers the editor library as a module with the engine's module manager, which is given
 * initialize and finalize as callbacks. Both work on one shared start-up table and copy its state
 * into msIsInitialized.
 */
#include "LearningActionEditor/TvsLearningActionEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

namespace {
const char* const cModuleName = "Talvessa/TvsLearningActionEditor";
}

OvFoundation::Platform::OvModuleHandle TvsLearningActionEditorLibrary::msHInstance = nullptr;
bool TvsLearningActionEditorLibrary::msRegistered = false;
bool TvsLearningActionEditorLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  // Built on the first call and shared by all later ones, so stop acts on the same table that
  // start did.
  static OvFoundation::OvStartupTable table(cModuleName);
  return table;
}
} // namespace

void TvsLearningActionEditorLibrary::registerModule()
{
  // A repeated call returns here, so the module is registered once.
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
  // The name is the key: it must be the one given to registerModule.
  OvFoundation::OvModuleManager::get().unregisterModule(cModuleName);
}

void TvsLearningActionEditorLibrary::initialize()
{
  startupTable().start();
  // Read back from the table, not assumed true after start.
  msIsInitialized = startupTable().isStarted();
}

void TvsLearningActionEditorLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsLearningActionEditorLibrary)
