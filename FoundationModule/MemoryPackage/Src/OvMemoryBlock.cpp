/*
 * Does the C-heap work behind a tracked object: one malloc block holds a lower guard, the object
 * and an upper guard, and the record keeps both addresses, both sizes and the place of the
 * request. Guard size and fill values are read from the registry on each call, so the guard size
 * must not change while blocks are live. A failed allocate or reallocate returns null and leaves
 * the record's fields as they were. Nothing here locks; the registry's tracked calls hold its
 * mutex around this work.
 */
#include "MemoryPackage/OvAllocationRegistry.h"

#include <cstdlib>
#include <cstring>
#include <new>

using namespace OvFoundation;

namespace {

// The block of an object with its two guards, or false when it would not fit the 32-bit
// block size. A block of 0 bytes is asked for as 1 byte, so that every object has an address
// of its own.
bool getTrackedBlockSize(uint32_t size, uint32_t sentinelSize, uint32_t& blockSize, std::size_t& request)
{
  // The sum is taken in 64 bits so that it cannot wrap: 4294967295 bytes with guards of 4 give
  // 4294967303, which is refused, where 32 bits would give 7. A size of 10 gives 18.
  const uint64_t total = uint64_t(size) + 2 * uint64_t(sentinelSize);
  if (total > UINT32_MAX)
    return false;
  blockSize = uint32_t(total);
  request = total == 0 ? 1 : std::size_t(total);
  return true;
}

// The record's new file name, made before anything changes so that running out of memory
// leaves the record as it was.
bool makeFileName(const char* file, OvMallocString& name)
{
  try {
    name = file != nullptr ? file : "NO_FILE";
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

} // namespace

OvAllocationRegistry::OvMemoryBlock::OvMemoryBlock(const OvAllocationRegistry& registry)
  : mRegistry(&registry)
{
}

const OvAllocationRegistry& OvAllocationRegistry::OvMemoryBlock::getRegistry() const
{
  // A record without a registry of its own uses the one get() returns.
  return mRegistry != nullptr ? *mRegistry : OvAllocationRegistry::get();
}

// Leaves mFile and mLine alone, so a released record still names its last request.
void OvAllocationRegistry::OvMemoryBlock::reset()
{
  mAllocationIndex = 0xFFFFFFFF;
  mBlockAddress = nullptr;
  mObjectAddress = nullptr;
  mBlockSize = 0;
  mObjectSize = 0;
  mZonesMask = 1;
}

void* OvAllocationRegistry::OvMemoryBlock::allocate(uint32_t size, const char* file, uint32_t line, uint32_t zonesMask)
{
  if (isAllocated()) {
    raiseException(">> ERROR << Memory-block already allocated exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  const OvAllocationRegistry& registry = getRegistry();
  const uint32_t sentinelSize = registry.getSentinelSize();
  uint32_t blockSize = 0;
  std::size_t request = 0;
  uint8_t* block = nullptr;
  OvMallocString fileName;
  // The name is made before malloc runs, so a failure here leaves no block to free.
  if (getTrackedBlockSize(size, sentinelSize, blockSize, request) && makeFileName(file, fileName))
    block = static_cast<uint8_t*>(std::malloc(request));
  if (block == nullptr) {
    raiseException(">> ERROR << Not enough memory left exception.", file, nullptr, line, nullptr);
    raiseException(">> ERROR << Object not allocated exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  // With guards of 4 and a size of 10, the object starts at byte 4, the upper guard at byte 14,
  // and the block ends at 18.
  uint8_t* object = block + sentinelSize;
  std::memset(block, registry.getLowerSentinelValue(), sentinelSize);
  std::memset(object + size, registry.getHigherSentinelValue(), sentinelSize);
  if (registry.isMemoryBlockInitialized())
    std::memset(object, registry.getMemoryBlockValue(), size);
  mBlockAddress = block;
  mObjectAddress = object;
  mBlockSize = blockSize;
  mObjectSize = size;
  mAllocationIndex = registry.getNextAllocationIndex();
  // The swap takes the prepared name without allocating, so nothing can fail once the block
  // exists.
  mFile.swap(fileName);
  mLine = line;
  mZonesMask = zonesMask;
  return object;
}

void* OvAllocationRegistry::OvMemoryBlock::allocate(uint32_t size, const char* file, const OvCallStack&, uint32_t line,
                                                    uint32_t zonesMask)
{
  // The call stack is not kept; the record comes out the same as without one.
  return allocate(size, file, line, zonesMask);
}

void* OvAllocationRegistry::OvMemoryBlock::allocate(uint32_t size, const char* file, const OvSymbolCallStack&,
                                                    uint32_t line, uint32_t zonesMask)
{
  return allocate(size, file, line, zonesMask);
}

void* OvAllocationRegistry::OvMemoryBlock::reallocate(uint32_t size, const char* file, uint32_t line,
                                                      uint32_t zonesMask)
{
  if (!isAllocated()) {
    raiseException(">> ERROR << Memory-block not allocated exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  const OvAllocationRegistry& registry = getRegistry();
  const uint32_t sentinelSize = registry.getSentinelSize();
  uint32_t blockSize = 0;
  std::size_t request = 0;
  OvMallocString fileName;
  if (!getTrackedBlockSize(size, sentinelSize, blockSize, request) || !makeFileName(file, fileName)) {
    raiseException(">> ERROR << Not enough memory left exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  uint8_t* const oldObject = static_cast<uint8_t*>(mObjectAddress);
  // The upper guard moves with the end of the object: it is kept aside while the block is
  // resized.
  uint8_t* savedGuard = nullptr;
  if (sentinelSize > 0) {
    savedGuard = static_cast<uint8_t*>(std::malloc(sentinelSize));
    if (savedGuard == nullptr) {
      raiseException(">> ERROR << Not enough memory left exception.", __FILE__, nullptr, __LINE__, nullptr);
      return nullptr;
    }
    // The guard bytes are copied, not written afresh, so that damage done before the resize still
    // shows in checkObjectBounds. They must be read before realloc, which may cut them off or free
    // the old block.
    std::memcpy(savedGuard, oldObject + mObjectSize, sentinelSize);
  }
  // The lower guard sits at the start of the block, so realloc carries it along. On failure the
  // old block stays valid and the record still describes it.
  uint8_t* const block = static_cast<uint8_t*>(std::realloc(mBlockAddress, request));
  if (block == nullptr) {
    std::free(savedGuard);
    raiseException(">> ERROR << Not enough memory left exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  uint8_t* const object = block + sentinelSize;
  if (savedGuard != nullptr) {
    std::memcpy(object + size, savedGuard, sentinelSize);
    std::free(savedGuard);
  }
  const uint32_t oldSize = mObjectSize;
  // Growing from 10 to 16 fills object bytes 10 to 15, where the old upper guard began; shrinking
  // fills nothing.
  if (registry.isMemoryBlockInitialized() && size > oldSize)
    std::memset(object + oldSize, registry.getMemoryBlockValue(), size - oldSize);
  mBlockAddress = block;
  mObjectAddress = object;
  mBlockSize = blockSize;
  mObjectSize = size;
  mAllocationIndex = registry.getNextAllocationIndex();
  mFile.swap(fileName);
  mLine = line;
  mZonesMask = zonesMask;
  return object;
}

void* OvAllocationRegistry::OvMemoryBlock::reallocate(uint32_t size, const char* file, const OvCallStack&,
                                                      uint32_t line, uint32_t zonesMask)
{
  return reallocate(size, file, line, zonesMask);
}

void* OvAllocationRegistry::OvMemoryBlock::reallocate(uint32_t size, const char* file, const OvSymbolCallStack&,
                                                      uint32_t line, uint32_t zonesMask)
{
  return reallocate(size, file, line, zonesMask);
}

// Copies of a record hold the same addresses, so this frees the memory for them too. The file and
// line are not used.
void OvAllocationRegistry::OvMemoryBlock::deallocate(const char*, uint32_t)
{
  if (!isAllocated())
    return;
  std::free(mBlockAddress);
  reset();
}

void* OvAllocationRegistry::OvMemoryBlock::getLowerSentinelAddress() const
{
  if (!isAllocated() || getRegistry().getSentinelSize() == 0)
    return nullptr;
  return mBlockAddress;
}

void* OvAllocationRegistry::OvMemoryBlock::getHigherSentinelAddress() const
{
  if (!isAllocated() || getRegistry().getSentinelSize() == 0)
    return nullptr;
  return static_cast<uint8_t*>(mObjectAddress) + mObjectSize;
}

// Allocates nothing: only the object address is filled in, and the const_cast merely lets it be
// stored.
OvAllocationRegistry::OvMemoryBlock OvAllocationRegistry::OvMemoryBlock::getComparableMemoryBlock(const void* object)
{
  OvMemoryBlock block;
  block.mObjectAddress = const_cast<void*>(object);
  return block;
}
