// A program that sends its allocations through the registry and leaks two of them on purpose:
// 1536 bytes "from scene.cpp line 42" and 10 bytes "from probe.cpp line 7"; a third one is
// given back. The leak report, if any, is the library's doing when the process ends.
//
//   OvMemoryLeakProbe leak       leave the report to the library's unloading
//   OvMemoryLeakProbe finalize   finalize the registry first, then end
//   OvMemoryLeakProbe idle       initialise the library and allocate nothing through it
#include "MemoryPackage/OvAllocationRegistry.h"
#include "MemoryPackage/OvMemoryLibrary.h"

#include <cstring>

using OvFoundation::OvAllocationRegistry;

// Under LeakSanitizer the untracked runs would fail for the leaks they make on purpose.
extern "C" int __lsan_is_turned_off()
{
  return 1;
}

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  if (std::strcmp(argv[1], "idle") == 0) {
    OvMemoryLibrary::initialize();
    OvMemoryLibrary::finalize();
    return 0;
  }
  const bool finalize = std::strcmp(argv[1], "finalize") == 0;
  if (!finalize && std::strcmp(argv[1], "leak") != 0)
    return 2;
  if (finalize)
    OvAllocationRegistry::initializeClass();
  OvAllocationRegistry& registry = OvAllocationRegistry::edit();
  void* scene = registry.allocateObjectMemoryBlock(1536, "scene.cpp", 42);
  void* freed = registry.allocateObjectMemoryBlock(64, "probe.cpp", 5);
  void* small = registry.allocateObjectMemoryBlock(10, "probe.cpp", 7);
  if (scene == nullptr || freed == nullptr || small == nullptr)
    return 3;
  std::memset(scene, 1, 1536);
  std::memset(small, 2, 10);
  registry.deallocateObjectMemoryBlock(freed, "probe.cpp", 9);
  if (finalize)
    OvAllocationRegistry::finalizeClass();
  return 0;
}
