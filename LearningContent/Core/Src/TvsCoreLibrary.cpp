#include "Core/TvsCoreLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsCoreLibrary::msHInstance = nullptr;
bool TvsCoreLibrary::msRegistered = false;
bool TvsCoreLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  static OvFoundation::OvStartupTable table("Talvessa/TvsCore");
  return table;
}
} // namespace

void TvsCoreLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module; the module itself
  // needs nothing of the foundation's start-up and names no dependency.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsCore", nullptr, 0, &TvsCoreLibrary::initialize,
                                                      &TvsCoreLibrary::finalize);
  msRegistered = true;
}

void TvsCoreLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsCore");
}

void TvsCoreLibrary::initialize()
{
  startupTable().start();
  msIsInitialized = startupTable().isStarted();
}

void TvsCoreLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsCoreLibrary)
