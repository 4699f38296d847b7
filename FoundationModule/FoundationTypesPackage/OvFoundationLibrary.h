#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace OvFoundation {

class OvStartupTable;

// The foundation library's module: "OvFoundation/OvFoundation", needing no other module.
class OV_FOUNDATION_API OvFoundationLibrary
{
public:
  static void registerModule();
  static void unregisterModule();

  // Module functions, called by the module registry only: the library's start-up table
  // (OvStartupTable) walked forward and backward; repeated calls do nothing.
  static void initialize();
  static void finalize();
  // True between initialize and finalize: the libraries built on the foundation start only then.
  static bool isInitialized();

  static Platform::OvModuleHandle msHInstance;
  static bool msRegistered;

private:
  OvFoundationLibrary() = delete;

  static OvStartupTable& startupTable();
};

} // namespace OvFoundation
