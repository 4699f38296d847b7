#include "FrontendApplication/TvsFrontendApplicationLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsFrontendApplicationLibrary::msHInstance = nullptr;
bool TvsFrontendApplicationLibrary::msRegistered = false;
bool TvsFrontendApplicationLibrary::msIsInitialized = false;

namespace {
// The library has no start-up steps of its own: its table records only whether it started.
OvFoundation::OvStartupTable& startupTable()
{
  static OvFoundation::OvStartupTable table("Talvessa/TvsFrontendApplication");
  return table;
}
} // namespace

void TvsFrontendApplicationLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that the module manager exists and starts it before
  // this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsFrontendApplication", nullptr, 0,
                                                      &TvsFrontendApplicationLibrary::initialize,
                                                      &TvsFrontendApplicationLibrary::finalize);
  msRegistered = true;
}

void TvsFrontendApplicationLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsFrontendApplication");
}

void TvsFrontendApplicationLibrary::initialize()
{
  startupTable().start();
  msIsInitialized = startupTable().isStarted();
}

void TvsFrontendApplicationLibrary::finalize()
{
  startupTable().stop();
  msIsInitialized = startupTable().isStarted();
}

OV_LIBRARY_ENTRY(Talvessa::TvsFrontendApplicationLibrary)
