#include "StreamPackage/OvDataBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace OvFoundation;

OvDataBuffer* OvDataBuffer::null = nullptr;
OvRCPointer<OvDataBuffer> OvDataBuffer::nullRCPointer;

namespace {

const std::align_val_t cAlignment{16};

unsigned char* allocateAligned(uint32_t size)
{
  return static_cast<unsigned char*>(::operator new(size, cAlignment, std::nothrow));
}

void releaseAligned(unsigned char* data)
{
  if (data)
    ::operator delete(data, cAlignment);
}

} // namespace

OvDataBuffer::OvDataBuffer(uint32_t size, bool resizable)
  : mData(nullptr)
  , mSize(0)
  , mResizable(resizable)
  , mDataOwner(true)
  , mAllocatedByMalloc(false)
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
  , mAllocatedByMalloc(true)
{
}

OvDataBuffer::OvDataBuffer(const OvDataBuffer& other)
  : OvReferenceCounted()
  , mData(other.mData)
  , mSize(other.mSize)
  , mResizable(other.mResizable)
  , mDataOwner(other.mDataOwner)
  , mAllocatedByMalloc(other.mAllocatedByMalloc)
{
  if (!other.mDataOwner || !other.mData)
    return;
  mAllocatedByMalloc = false;
  mData = allocateAligned(other.mSize);
  if (mData)
    std::memcpy(mData, other.mData, other.mSize);
  else
    mSize = 0;
}

OvDataBuffer::~OvDataBuffer()
{
  // Not through the virtual finalize: a derived class is already gone here.
  if (mDataOwner && mData) {
    if (mAllocatedByMalloc)
      std::free(mData);
    else
      releaseAligned(mData);
  }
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
  mAllocatedByMalloc = false;
  return true;
}

void OvDataBuffer::setData(unsigned char* data, uint32_t size)
{
  finalize();
  mData = data;
  mSize = size;
  mDataOwner = false;
  mAllocatedByMalloc = false;
}

void OvDataBuffer::finalize()
{
  if (mDataOwner && mData) {
    if (mAllocatedByMalloc)
      std::free(mData);
    else
      releaseAligned(mData);
  }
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
