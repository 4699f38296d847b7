#pragma once

// The libraries of a benchmark program: started by the first benchmark that needs them and
// finalized when the program ends.

#include "SystemPackage/OvModuleManager.h"

namespace OvGraphics {
namespace Testing {

inline void startBenchmarkLibrary()
{
  struct OvLibraryScope
  {
    OvLibraryScope() { OvFoundation::Engine::initialize(); }
    ~OvLibraryScope() { OvFoundation::Engine::finalize(); }
  };
  static OvLibraryScope scope;
}

} // namespace Testing
} // namespace OvGraphics
