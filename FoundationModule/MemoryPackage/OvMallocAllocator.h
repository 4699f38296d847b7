#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace OvFoundation {

// A standard allocator that takes its memory straight from the C library's malloc, so that
// the allocation registry's own bookkeeping never passes through the registry, whatever the
// hosting program does with operator new. Throws std::bad_alloc when malloc fails; the
// registry catches it at its boundary and reports instead.
template <typename T> class OvMallocAllocator
{
public:
  using value_type = T;

  OvMallocAllocator() noexcept = default;
  template <typename U> OvMallocAllocator(const OvMallocAllocator<U>&) noexcept {}

  T* allocate(std::size_t count)
  {
    if (count > std::size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    void* memory = std::malloc(count * sizeof(T));
    if (memory == nullptr)
      throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

  template <typename U> bool operator==(const OvMallocAllocator<U>&) const noexcept { return true; }
  template <typename U> bool operator!=(const OvMallocAllocator<U>&) const noexcept { return false; }
};

// A text whose storage comes from malloc.
using OvMallocString = std::basic_string<char, std::char_traits<char>, OvMallocAllocator<char>>;

} // namespace OvFoundation
