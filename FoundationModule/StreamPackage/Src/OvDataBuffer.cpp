#include "StreamPackage/OvDataBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

using namespace OvFoundation;

OvDataBuffer* OvDataBuffer::null = nullptr;
OvRCPointer<OvDataBuffer> OvDataBuffer::nullRCPointer;

namespace {

constexpr uintptr_t cAlignment = 16;
static_assert(alignof(std::max_align_t) >= cAlignment, "malloc's blocks are expected on 16-byte boundaries");

bool isAligned(const void* data)
{
  return reinterpret_cast<uintptr_t>(data) % cAlignment == 0;
}

// Owned bytes come from the malloc family, so that a growing buffer can be reallocated in place
// and every owned block, handed in or ours, is released with free. The C library's blocks are
// 16-byte aligned on the supported platforms; one that is not is replaced by an aligned copy.
unsigned char* allocateAligned(size_t size)
{
  void* data = std::malloc(size);
  if (data == nullptr || isAligned(data))
    return static_cast<unsigned char*>(data);
  std::free(data);
  data = nullptr;
  if (posix_memalign(&data, cAlignment, size) != 0)
    return nullptr;
  return static_cast<unsigned char*>(data);
}

// The bytes of an owned block at a new size, the contents kept up to the smaller size; null when
// they cannot be allocated, the block then left as it was.
unsigned char* reallocateAligned(unsigned char* data, size_t oldSize, size_t newSize)
{
  void* grown = std::realloc(data, newSize);
  if (grown == nullptr || isAligned(grown))
    return static_cast<unsigned char*>(grown);
  unsigned char* aligned = allocateAligned(newSize);
  if (aligned == nullptr) {
    // The old bytes are gone: keep the unaligned block rather than lose the contents.
    return static_cast<unsigned char*>(grown);
  }
  std::memcpy(aligned, grown, std::min(oldSize, newSize));
  std::free(grown);
  return aligned;
}

} // namespace

OvDataBuffer::OvDataBuffer(uint32_t size, bool resizable)
  : mData(nullptr)
  , mSize(0)
  , mResizable(resizable)
  , mDataOwner(true)
{
  if (size != 0) {
    mData = allocateAligned(size);
    if (mData)
      mSize = size;
  }
}

OvDataBuffer::OvDataBuffer(unsigned char* data, uint32_t size, bool owner)
  : mData(data)
  , mSize(size)
  , mResizable(false)
  , mDataOwner(owner)
{
}

OvDataBuffer::OvDataBuffer(const OvDataBuffer& other)
  : OvReferenceCounted()
  , mData(other.mData)
  , mSize(other.mSize)
  , mResizable(other.mResizable)
  , mDataOwner(other.mDataOwner)
{
  if (!other.mDataOwner || !other.mData)
    return;
  mData = allocateAligned(other.mSize);
  if (mData)
    std::memcpy(mData, other.mData, other.mSize);
  else
    mSize = 0;
}

OvDataBuffer::~OvDataBuffer()
{
  // Not through the virtual finalize: a derived class is already gone here.
  if (mDataOwner && mData)
    std::free(mData);
  mData = nullptr;
}

OvDataBuffer* OvDataBuffer::create(uint32_t size, bool resizable)
{
  return new OvDataBuffer(size, resizable);
}

OvDataBuffer* OvDataBuffer::create(unsigned char* data, uint32_t size, bool owner)
{
  return new OvDataBuffer(data, size, owner);
}

void OvDataBuffer::destroy()
{
  if (getNbReferences() == 0)
    delete this;
}

uint32_t OvDataBuffer::getSize(uint32_t elementSize) const
{
  return elementSize == 0 ? 0 : mSize / elementSize;
}

bool OvDataBuffer::setSize(uint32_t newSize)
{
  if (!mResizable)
    return false;
  if (newSize == mSize)
    return true;
  if (newSize == 0) {
    finalize();
    mSize = 0;
    return true;
  }
  if (mDataOwner && mData) {
    // Grown or shrunk in place where the allocator can, otherwise moved by it.
    unsigned char* bytes = reallocateAligned(mData, mSize, newSize);
    if (!bytes)
      return false;
    mData = bytes;
    mSize = newSize;
    return true;
  }
  unsigned char* bytes = allocateAligned(newSize);
  if (!bytes)
    return false;
  if (mData)
    std::memcpy(bytes, mData, std::min(mSize, newSize));
  finalize();
  mData = bytes;
  mSize = newSize;
  // The new bytes are ours whatever the old ones were.
  mDataOwner = true;
  return true;
}

void OvDataBuffer::setData(unsigned char* data, uint32_t size)
{
  finalize();
  mData = data;
  mSize = size;
  mDataOwner = false;
}

void OvDataBuffer::finalize()
{
  if (mDataOwner && mData)
    std::free(mData);
  mData = nullptr;
}

void OvDataBuffer::initializeClass()
{
  initializeStaticMembers();
}

void OvDataBuffer::finalizeClass()
{
  finalizeStaticMembers();
}

void OvDataBuffer::initializeStaticMembers()
{
  if (null)
    return;
  null = new OvDataBuffer(0, false);
  null->mDataOwner = false;
  nullRCPointer = OvRCPointer<OvDataBuffer>(null);
}

void OvDataBuffer::finalizeStaticMembers()
{
  // The counted pointer holds the last reference: dropping it deletes the buffer.
  nullRCPointer = OvRCPointer<OvDataBuffer>();
  null = nullptr;
}
