#include "SystemPackage/OvMemoryBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace OvFoundation;

namespace {

const uint32_t cDefaultCapacity = 512;

uint32_t toStoredSize(int64_t size)
{
  if (size < 0)
    return 0;
  return uint32_t(std::min<int64_t>(size, std::numeric_limits<uint32_t>::max()));
}

} // namespace

OvMemoryBuffer::OvMemoryBuffer(int64_t size)
  : mPosition(0)
  , mCapacity(0)
  , mSize(0)
  , mBuffer(nullptr)
  , mInternalBuffer(false)
  , mDeallocation(eNoDealloc)
{
  reset(size);
}

OvMemoryBuffer::OvMemoryBuffer(char* data, int64_t size, OvBufferDealloc deallocation)
  : mPosition(0)
  , mCapacity(0)
  , mSize(0)
  , mBuffer(nullptr)
  , mInternalBuffer(false)
  , mDeallocation(eNoDealloc)
{
  reset(data, size, deallocation);
}

OvMemoryBuffer::OvMemoryBuffer(const OvMemoryBuffer& other)
  : std::basic_streambuf<char>(other)
  , mPosition(other.mPosition)
  , mCapacity(other.mCapacity)
  , mSize(other.mSize)
  , mBuffer(other.mBuffer)
  , mInternalBuffer(false)
  , mDeallocation(eNoDealloc)
{
}

OvMemoryBuffer& OvMemoryBuffer::operator=(const OvMemoryBuffer& other)
{
  if (this == &other)
    return *this;
  deallocBuffer();
  std::basic_streambuf<char>::operator=(other);
  mPosition = other.mPosition;
  mCapacity = other.mCapacity;
  mSize = other.mSize;
  mBuffer = other.mBuffer;
  mInternalBuffer = false;
  mDeallocation = eNoDealloc;
  return *this;
}

OvMemoryBuffer::~OvMemoryBuffer()
{
  deallocBuffer();
}

void OvMemoryBuffer::reset(int64_t size)
{
  deallocBuffer();
  const uint32_t stored = toStoredSize(size);
  const uint32_t capacity = stored == 0 ? cDefaultCapacity : stored;
  mBuffer = static_cast<char*>(std::malloc(capacity));
  // A failed allocation leaves an empty buffer that tries again on the first write.
  mCapacity = mBuffer ? capacity : 0;
  mSize = mBuffer ? stored : 0;
  mInternalBuffer = true;
  mDeallocation = eNoDealloc;
  mPosition = 0;
  setg(mBuffer, mBuffer, mBuffer);
  setp(mBuffer, mBuffer);
}

void OvMemoryBuffer::reset(char* data, int64_t size, OvBufferDealloc deallocation)
{
  deallocBuffer();
  mBuffer = data;
  mSize = mCapacity = data ? toStoredSize(size) : 0;
  mDeallocation = deallocation;
  mInternalBuffer = false;
  mPosition = 0;
  setg(mBuffer, mBuffer, mBuffer);
  setp(mBuffer, mBuffer);
}

int64_t OvMemoryBuffer::getSize()
{
  sync();
  return mSize;
}

void OvMemoryBuffer::destroyBuffer() const
{
  destroyBufferSignal();
}

void OvMemoryBuffer::deallocBuffer()
{
  if (mInternalBuffer)
    std::free(mBuffer);
  else {
    // Signal first: the owner may still want to look at the bytes.
    if (mDeallocation & eSignalDealloc)
      destroyBuffer();
    if (mDeallocation & eDeleteArrayDealloc)
      delete[] mBuffer;
    else if (mDeallocation & eFreeDealloc)
      std::free(mBuffer);
  }
  mBuffer = nullptr;
  mCapacity = mSize = mPosition = 0;
  mInternalBuffer = false;
  mDeallocation = eNoDealloc;
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
}

void OvMemoryBuffer::setAreas(uint32_t getPosition, uint32_t getEnd, uint32_t putPosition, uint32_t putEnd)
{
  getEnd = std::max(getEnd, getPosition);
  putEnd = std::max(putEnd, putPosition);
  setg(mBuffer, mBuffer + getPosition, mBuffer + getEnd);
  setp(mBuffer + putPosition, mBuffer + putEnd);
}

int OvMemoryBuffer::sync()
{
  const uint32_t put = getPutOffset();
  const uint32_t get = getGetOffset();
  if (put > mSize)
    mSize = put;
  if (put == get) {
    // Recorded here too: a later synchronisation tells which side moved by this value.
    mPosition = put;
    return 0;
  }
  if (put == mPosition) {
    // Only reading moved: writing follows it.
    setAreas(get, uint32_t(egptr() - mBuffer), get, uint32_t(epptr() - mBuffer));
    mPosition = get;
  } else {
    setAreas(put, uint32_t(egptr() - mBuffer), put, uint32_t(epptr() - mBuffer));
    mPosition = put;
  }
  return 0;
}

OvMemoryBuffer::int_type OvMemoryBuffer::overflow(int_type character)
{
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return 0;
  const uint32_t put = getPutOffset();
  const uint32_t get = getGetOffset();
  if (put >= mCapacity) {
    if (!mInternalBuffer)
      return traits_type::eof();
    if (mCapacity > std::numeric_limits<uint32_t>::max() / 2)
      return traits_type::eof();
    const uint32_t capacity = mCapacity == 0 ? cDefaultCapacity : mCapacity * 2;
    char* bytes = static_cast<char*>(std::realloc(mBuffer, capacity));
    if (!bytes)
      return traits_type::eof();
    mBuffer = bytes;
    mCapacity = capacity;
  }
  setAreas(get, put + 1, put, put + 1);
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

std::streamsize OvMemoryBuffer::xsputn(const char_type* text, std::streamsize count)
{
  if (count <= 0)
    return 0;
  const uint32_t put = getPutOffset();
  if (epptr() - pptr() < count && uint64_t(put) + uint64_t(count) <= mCapacity) {
    const uint32_t end = put + uint32_t(count);
    setAreas(getGetOffset(), std::max(end, uint32_t(egptr() - mBuffer)), put, end);
  }
  return std::basic_streambuf<char>::xsputn(text, count);
}

OvMemoryBuffer::int_type OvMemoryBuffer::underflow()
{
  if (gptr() >= pptr())
    return traits_type::eof();
  setg(eback(), gptr(), pptr());
  return traits_type::to_int_type(*gptr());
}

void OvMemoryBuffer::seekTo(uint32_t target)
{
  setAreas(target, mSize, target, mCapacity);
  mPosition = target;
}

OvMemoryBuffer::pos_type OvMemoryBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode)
{
  sync();
  int64_t target;
  if (direction == std::ios_base::beg)
    // A negative offset taken as unsigned is beyond the data.
    target = offset < 0 ? mSize : std::min<int64_t>(offset, mSize);
  else {
    const int64_t origin = direction == std::ios_base::end ? mSize : mPosition;
    // Relative seeks stop at both ends of the data; the tests come before the sum, which
    // could overflow.
    if (offset >= 0)
      target = offset > int64_t(mSize) ? int64_t(mSize) : std::min<int64_t>(origin + offset, mSize);
    else
      target = offset < -origin ? 0 : origin + offset;
  }
  seekTo(uint32_t(target));
  return pos_type(off_type(target));
}

OvMemoryBuffer::pos_type OvMemoryBuffer::seekpos(pos_type position, std::ios_base::openmode)
{
  sync();
  const off_type wanted = off_type(position);
  const uint32_t target = wanted < 0 ? mSize : uint32_t(std::min<int64_t>(wanted, mSize));
  seekTo(target);
  return pos_type(off_type(target));
}
