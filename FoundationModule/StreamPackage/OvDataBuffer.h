#pragma once

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// A counted block of bytes (pixels, vertices, indices). It either owns its bytes, which it then
// allocated on 16-byte boundaries with malloc unless they were handed in, or wraps bytes owned
// elsewhere.
class OV_FOUNDATION_API OvDataBuffer : public OvReferenceCounted
{
public:
  // A new owning buffer; size 0 gives a null pointer.
  static OvDataBuffer* create(uint32_t size, bool resizable);
  // A fixed buffer over existing bytes; owned bytes must come from malloc, as they are freed.
  static OvDataBuffer* create(unsigned char* data, uint32_t size, bool owner);

  // Deletes the buffer when nobody holds a reference to it.
  void destroy();

  const unsigned char* getData() const { return mData; }
  unsigned char* editData() { return mData; }
  uint32_t getSize() const { return mSize; }
  // Whole elements; 0 for an element size of 0.
  uint32_t getSize(uint32_t elementSize) const;

  bool isDataOwner() const { return mDataOwner; }
  bool isResizable() const { return mResizable; }

  // False for a fixed buffer or when the new bytes cannot be allocated; the contents are then
  // unchanged. Otherwise the contents are kept up to the smaller size.
  bool setSize(uint32_t newSize);

  static void initializeClass();
  static void finalizeClass();

  // The shared empty buffer, between initializeClass and finalizeClass.
  static OvDataBuffer* null;
  static OvRCPointer<OvDataBuffer> nullRCPointer;

protected:
  OvDataBuffer(uint32_t size, bool resizable);
  OvDataBuffer(unsigned char* data, uint32_t size, bool owner);
  // Owned bytes are duplicated so that each buffer frees its own; wrapped bytes stay shared.
  OvDataBuffer(const OvDataBuffer& other);
  ~OvDataBuffer() override;

  // Takes bytes it does not own, after releasing the current ones.
  void setData(unsigned char* data, uint32_t size);

private:
  OvDataBuffer& operator=(const OvDataBuffer&) = delete;

  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  virtual void finalize();

  unsigned char* mData;
  uint32_t mSize;
  bool mResizable : 1;
  bool mDataOwner : 1;
};

} // namespace OvFoundation
