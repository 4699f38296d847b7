#pragma once

#include "MemoryPackage/OvMemoryExport.h"

namespace OvFoundation {

// The OvMemory library's class. The library registers no module: initialize() and finalize()
// only record whether a host declared it initialised.
class OV_MEMORY_API OvMemoryLibrary
{
public:
  OvMemoryLibrary& operator=(const OvMemoryLibrary&) = default;

  static void initialize();
  static void finalize();

  static bool msIsInitialized;

private:
  OvMemoryLibrary() = default;
};

} // namespace OvFoundation

// Also known by the global name the class had before.
using OvFoundation::OvMemoryLibrary;
