#pragma once

#include "OvApplicationExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace OvApplication {

// The application framework library's module "OvApplication/OvApplication", registered when
// the library loads, depending on "OvFoundation/OvFoundation" and "OvScene/OvScene". Static
// members only.
class OV_APPLICATION_API OvApplicationLibrary
{
public:
  // Registers the module once per load; the two modules it depends on are registered first.
  static void registerModule();
  // Removes the module from the registry; msRegistered stays set.
  static void unregisterModule();

  // Module functions, called by the module manager only. initialize starts the packages in
  // their fixed order, finalize stops them in reverse (the library's start-up table,
  // OvFoundation::OvStartupTable); each does nothing when repeated.
  static void initialize();
  static void finalize();

  // True between initialize and finalize.
  static bool isInitialized();

  static OvFoundation::Platform::OvModuleHandle msHInstance;
  static bool msRegistered;

private:
  OvApplicationLibrary() = delete;
};

} // namespace OvApplication
