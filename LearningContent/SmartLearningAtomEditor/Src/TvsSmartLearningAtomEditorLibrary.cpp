/*
 * Hooks the atom editor library into the module manager, which receives two callbacks that start
 * and stop a startup table private to this file. The public flag for being initialized is copied
 * from that table after each callback, so the table stays the one source of that state.
 */
#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsSmartLearningAtomEditorLibrary::msHInstance = nullptr;
bool TvsSmartLearningAtomEditorLibrary::msRegistered = false;
bool TvsSmartLearningAtomEditorLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  // Built on the first call, so it does not depend on the order in which static objects of other
  // source files are constructed.
  static OvFoundation::OvStartupTable table("Talvessa/TvsSmartLearningAtomEditor");
  return table;
}
} // namespace

void TvsSmartLearningAtomEditorLibrary::registerModule()
{
  // A repeated call returns here, before it reaches the foundation or the manager again.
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
  // The name must match the one given in registerModule().
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsSmartLearningAtomEditor");
}

void TvsSmartLearningAtomEditorLibrary::initialize()
{
  startupTable().start();
  // Read back rather than set to true, so a start that did not take effect leaves the flag false.
  msIsInitialized = startupTable().isStarted();
}

void TvsSmartLearningAtomEditorLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsSmartLearningAtomEditorLibrary)
