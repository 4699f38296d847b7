/*
 * Registers the graph editor with the module manager and tracks whether it is running.
 * registerModule() hands the manager the two callbacks, initialize() and finalize(), which start
 * and stop one shared startup table. Both then copy the table's state into the flag that
 * isInitialized() returns.
 */
#include "LearningGraphEditor/TvsLearningGraphEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

namespace Talvessa {

OvFoundation::Platform::OvModuleHandle TvsLearningGraphEditorLibrary::msHInstance = nullptr;
bool TvsLearningGraphEditorLibrary::msRegistered = false;
bool TvsLearningGraphEditorLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  // Built on the first call, so it does not depend on the order in which static objects of other
  // sources are constructed; start and stop act on this same object.
  static OvFoundation::OvStartupTable table("Talvessa/TvsLearningGraphEditor");
  return table;
}
} // namespace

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
  startupTable().start();
  // Read back from the table rather than set to true, so a start that did not take effect is not
  // reported as initialized.
  msIsInitialized = startupTable().isStarted();
}

void TvsLearningGraphEditorLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

bool TvsLearningGraphEditorLibrary::isInitialized()
{
  return msIsInitialized;
}

} // namespace Talvessa

OV_LIBRARY_ENTRY(Talvessa::TvsLearningGraphEditorLibrary)
