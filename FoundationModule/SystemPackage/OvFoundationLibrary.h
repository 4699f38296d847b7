#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace OvFoundation {

// The foundation library's module: "OvFoundation/OvFoundation", needing no other module.
class OV_FOUNDATION_API OvFoundationLibrary
{
public:
  static void registerModule();
  static void unregisterModule();

  // Module functions, called by the module registry only.
  static void initialize();
  static void finalize();

  static Platform::OvModuleHandle msHInstance;
  static bool msRegistered;

private:
  OvFoundationLibrary() = delete;

  static bool msIsInitialized;
};

} // namespace OvFoundation
