#pragma once

#include "Core/TvsCoreExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The content library's module "Talvessa/TvsCore", registered when the library loads.
class TVS_CORE_API TvsCoreLibrary
{
public:
  static void registerModule();
  static void unregisterModule();

  // Module functions, called by the module manager only.
  static void initialize();
  static void finalize();

  static OvFoundation::Platform::OvModuleHandle msHInstance;
  // Stays set after unregisterModule: the module registers once per load.
  static bool msRegistered;
  // True between the module manager's initialize and finalize calls.
  static bool msIsInitialized;

private:
  TvsCoreLibrary() = delete;
};

} // namespace Talvessa
