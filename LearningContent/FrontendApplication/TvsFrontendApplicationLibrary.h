#pragma once

#include "FrontendApplication/TvsFrontendApplicationExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The front-end library's module "Talvessa/TvsFrontendApplication", registered when the
// library loads; it names no dependency and needs no start-up work of its own.
class TVS_FRONTEND_APPLICATION_API TvsFrontendApplicationLibrary
{
public:
  static void registerModule();
  static void unregisterModule();

  // Module functions, called by the module manager only.
  static void initialize();
  static void finalize();

  static OvFoundation::Platform::OvModuleHandle msHInstance;
  static bool msRegistered;
  // True between the module manager's initialize and finalize calls.
  static bool msIsInitialized;

private:
  TvsFrontendApplicationLibrary() = delete;
};

} // namespace Talvessa
