#pragma once

#include "PlatformLayer/OvPlatformLibrary.h"

#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// Whether a library whose file path holds `name` is loaded into the process.
inline bool isLibraryLoaded(const char* name)
{
  std::vector<std::string> paths;
  Platform::getLoadedLibraryPaths(paths);
  for (const std::string& path : paths)
    if (path.find(name) != std::string::npos)
      return true;
  return false;
}

} // namespace Testing
} // namespace OvFoundation
