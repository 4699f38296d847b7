/*
 * Enters this library as a module in the foundation's module manager and hands over two hooks for
 * the manager to call. The hooks start and stop a startup table and copy its state into a flag.
 * One name constant serves registration, unregistration and the table.
 */
#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

namespace {
const char* const cModuleName = "Talvessa/TvsLearningActionMaterializationEditor";
}

OvFoundation::Platform::OvModuleHandle TvsLearningActionMaterializationEditorLibrary::msHInstance = nullptr;
bool TvsLearningActionMaterializationEditorLibrary::msRegistered = false;
bool TvsLearningActionMaterializationEditorLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  // Built on the first call, so its use does not depend on the order in which other source files
  // construct their static objects.
  static OvFoundation::OvStartupTable table(cModuleName);
  return table;
}
} // namespace

void TvsLearningActionMaterializationEditorLibrary::registerModule()
{
  // Also true after unregisterModule, which leaves the flag set: a later call registers nothing.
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
  startupTable().start();
  // Read back from the table instead of assumed, so the flag says what the table reports after
  // start().
  msIsInitialized = startupTable().isStarted();
}

void TvsLearningActionMaterializationEditorLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsLearningActionMaterializationEditorLibrary)
