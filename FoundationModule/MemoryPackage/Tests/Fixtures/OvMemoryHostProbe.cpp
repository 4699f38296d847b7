// A program that sends every allocation it makes through the registry, the way a host does by
// replacing the global operator new and delete, and leaks one array of 100 bytes on purpose.
// It runs a leak report of its own into "during.txt" and checks that the report changed no
// count, then leaves the final report (into "memoryLeaks.txt") to the library's unloading.
//
//   OvMemoryHostProbe list      the report of its own without release
//   OvMemoryHostProbe release   the report of its own with release
//
// Exit code 0 when every check held, another small number naming the first that failed.
#include "MemoryPackage/OvAllocationRegistry.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

using OvFoundation::OvAllocationRegistry;

void* operator new(std::size_t size)
{
  void* object = OvAllocationRegistry::edit().allocateObjectMemoryBlock(uint32_t(size), "host.cpp", 1);
  if (object == nullptr)
    throw std::bad_alloc();
  return object;
}

void* operator new[](std::size_t size)
{
  return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return OvAllocationRegistry::edit().allocateObjectMemoryBlock(uint32_t(size), "host.cpp", 2);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return operator new(size, std::nothrow);
}

void operator delete(void* object) noexcept
{
  OvAllocationRegistry::edit().deallocateObjectMemoryBlock(object, "host.cpp", 3);
}

void operator delete[](void* object) noexcept
{
  operator delete(object);
}

void operator delete(void* object, std::size_t) noexcept
{
  operator delete(object);
}

void operator delete[](void* object, std::size_t) noexcept
{
  operator delete(object);
}

void operator delete(void* object, const std::nothrow_t&) noexcept
{
  operator delete(object);
}

void operator delete[](void* object, const std::nothrow_t&) noexcept
{
  operator delete(object);
}

// Under LeakSanitizer the run without release would fail for the array it leaks on purpose.
extern "C" int __lsan_is_turned_off()
{
  return 1;
}

int main(int argc, char** argv)
{
  if (argc != 2)
    return 2;
  const bool release = std::strcmp(argv[1], "release") == 0;
  if (!release && std::strcmp(argv[1], "list") != 0)
    return 2;
  OvAllocationRegistry& registry = OvAllocationRegistry::edit();
  if (!registry.isEnabled())
    return 3;
  char* leak = new char[100];
  std::memset(leak, 1, 100);
  delete new std::string(200, 's');
  registry.setOutputFile("during.txt");
  const uint32_t allocations = registry.getNextAllocationIndex();
  const uint32_t deallocations = registry.getNextDeallocationIndex();
  if (registry.checkMemoryLeaks(release) != 1)
    return 4;
  if (registry.getNextAllocationIndex() != allocations || registry.getNextDeallocationIndex() != deallocations)
    return 5;
  if (registry.getAllocatedBytes() != (release ? 0u : 100u))
    return 6;
  if (!release) {
    // The array is still the program's.
    std::memset(leak, 2, 100);
    if (!registry.isAllocatedObjectMemoryBlock(100, leak))
      return 7;
  }
  registry.setOutputFile("memoryLeaks.txt");
  return 0;
}
