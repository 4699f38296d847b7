/*
 * Registers the library with the module manager under a fixed name, handing over two callbacks
 * that start and stop its start-up table. Both callbacks then copy the table's state into the
 * initialized flag.
 */
#include "EditionToolsCommon/TvsEditionToolsCommonLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsEditionToolsCommonLibrary::msHInstance = nullptr;
bool TvsEditionToolsCommonLibrary::msRegistered = false;
bool TvsEditionToolsCommonLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  // Built on the first call, so it does not depend on the order in which static objects of other
  // source files are constructed.
  static OvFoundation::OvStartupTable table("Talvessa/TvsEditionToolsCommon");
  return table;
}
} // namespace

void TvsEditionToolsCommonLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsEditionToolsCommon", nullptr, 0,
                                                      &TvsEditionToolsCommonLibrary::initialize,
                                                      &TvsEditionToolsCommonLibrary::finalize);
  msRegistered = true;
}

void TvsEditionToolsCommonLibrary::unregisterModule()
{
  // Must be the same text as in registerModule, since only the name identifies the module here.
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsEditionToolsCommon");
}

void TvsEditionToolsCommonLibrary::initialize()
{
  startupTable().start();
  // Read back rather than set to true: if the table did not start, the flag stays false.
  msIsInitialized = startupTable().isStarted();
}

void TvsEditionToolsCommonLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsEditionToolsCommonLibrary)
