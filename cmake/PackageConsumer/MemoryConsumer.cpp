// Allocates and frees through the installed allocation registry; prints one line and returns 0
// when the memory came back usable.
#include "MemoryPackage/OvAllocationRegistry.h"

#include <cstring>
#include <iostream>

int main()
{
  OvFoundation::OvAllocationRegistry::OvMemoryBlock block;
  void* memory = block.allocate(64, __FILE__, __LINE__, 0);
  const bool ok = memory != nullptr && block.getObjectSize() == 64;
  if (memory != nullptr) {
    std::memset(memory, 0x5a, 64);
    block.deallocate(__FILE__, __LINE__);
  }
  std::cout << (ok ? "64 bytes allocated and freed" : "the registry answered wrong") << '\n';
  return ok ? 0 : 1;
}
