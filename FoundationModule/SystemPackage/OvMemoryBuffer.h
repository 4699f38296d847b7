#pragma once

#include "ObjectPackage/OvSignal0.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <streambuf>

namespace OvFoundation {

// A standard stream buffer over memory, so that object streams and codecs read and write a
// byte array as they would a file. Reading and writing share one position. Sizes are kept in
// 32 bits.
class OV_FOUNDATION_API OvMemoryBuffer : public std::basic_streambuf<char>
{
public:
  // What to do with handed-in bytes when they are released; flags, combined with |.
  enum OvBufferDealloc : uint32_t
  {
    eNoDealloc = 0,
    eSignalDealloc = 1,
    eDeleteArrayDealloc = 2,
    eFreeDealloc = 4
  };

  explicit OvMemoryBuffer(int64_t size = 0);
  OvMemoryBuffer(char* data, int64_t size, OvBufferDealloc deallocation);
  // The copy refers to the same bytes but never releases or grows them: the source stays their
  // only owner and must outlive the copy's use of them.
  OvMemoryBuffer(const OvMemoryBuffer& other);
  OvMemoryBuffer& operator=(const OvMemoryBuffer& other);
  ~OvMemoryBuffer() override;

  // An internal, growable buffer of size bytes (512 allocated for 0); a negative size is 0.
  void reset(int64_t size);
  // A fixed buffer over data; a negative size is 0, a size beyond 32 bits is cut to the
  // largest 32-bit size, never past the bytes given.
  void reset(char* data, int64_t size, OvBufferDealloc deallocation);

  const char* getBuffer() const { return mBuffer; }
  char* editBuffer() { return mBuffer; }
  // Synchronises the shared position first, so that it counts what was written.
  int64_t getSize();
  int64_t getCapacity() const { return mCapacity; }

  void destroyBuffer() const;

  // Asks the owner of handed-in bytes to release them.
  mutable OvSignal0 destroyBufferSignal;

protected:
  int_type overflow(int_type character) override;
  int_type underflow() override;
  std::streamsize xsputn(const char_type* text, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                   std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out) override;
  int sync() override;

private:
  void deallocBuffer();
  // Sets both areas from offsets into mBuffer; the get area never ends before its pointer.
  void setAreas(uint32_t getPosition, uint32_t getEnd, uint32_t putPosition, uint32_t putEnd);
  void seekTo(uint32_t target);

  uint32_t getPutOffset() const { return uint32_t(pptr() - mBuffer); }
  uint32_t getGetOffset() const { return uint32_t(gptr() - mBuffer); }

  uint32_t mPosition;
  uint32_t mCapacity;
  uint32_t mSize;
  char* mBuffer;
  bool mInternalBuffer;
  OvBufferDealloc mDeallocation;
};

} // namespace OvFoundation
