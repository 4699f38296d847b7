#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace Talvessa {

// The shared editing widgets' module "Talvessa/TvsEditionToolsCommon", registered when the
// library loads.
class TVS_EDITION_TOOLS_COMMON_API TvsEditionToolsCommonLibrary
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
  TvsEditionToolsCommonLibrary() = delete;
};

} // namespace Talvessa
