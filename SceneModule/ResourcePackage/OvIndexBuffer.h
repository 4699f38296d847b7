#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvRecordBuffer.h"

#include <cstdint>

namespace OvGraphics {

// The vertex indices of a primitive as a packed array of one integer type (UInt16 unless
// told), viewed through one attribute array. Values are stored as their low-order bytes:
// 70000 in a 16-bit buffer is 4464. Appending one index doubles the capacity when full; the
// other additions grow it to the exact count. Positions and sizes are checked: requests
// past the count are reported through the error handlers and change nothing.
class OV_SCENE_API OvIndexBuffer : public OvRecordBuffer
{
public:
  // Null with a report for a base type that is not an integer type.
  static OvIndexBuffer* create(OvFoundation::OvBaseType baseType, uint32_t nbIndices, bool isStatic);
  static OvIndexBuffer* cast(OvFoundation::OvObject* object);

  const OvAttributeFormat& getIndexFormat() const { return mIndexFormat; }
  // Bytes of one index.
  uint32_t getIndexSize() const { return mIndexFormat.getElementSize(); }
  const OvAttributeArray* getIndexArray() const { return mIndexArray; }
  OvAttributeArray* editIndexArray();
  uint32_t getNbIndices() const { return mNbRecords; }
  uint32_t getCapacity() const;
  // Null past the count.
  const unsigned char* getIndice(uint32_t i) const;
  // Index i widened to 32 bits; 0 past the count. A 64-bit index too large for 32 bits gives
  // 0xFFFFFFFF, which names no vertex of any buffer, as the draw, the walk and picking read it.
  uint32_t getIndex(uint32_t i) const;

  bool addIndex(uint32_t value);
  // bytes hold count indices of the buffer's index size.
  bool addIndices(const void* bytes, uint32_t count);
  // Positions past the count, null bytes and backward ranges (here and in the writes and
  // removals below) are the caller's mistake: asserted, and refused with a report (false,
  // nothing changed) in a build without assertions. A buffer whose data was released refuses
  // with the same report.
  bool insertIndex(uint32_t position, uint32_t value);
  bool insertIndices(uint32_t position, const void* bytes, uint32_t count);
  bool removeIndex(uint32_t position);
  // The inclusive range first..last.
  bool removeIndices(uint32_t first, uint32_t last);
  bool setIndex(uint32_t position, uint32_t value);
  bool setIndices(uint32_t position, const void* bytes, uint32_t count);
  bool setNbIndices(uint32_t count);
  // Refused with a report when the buffer is smaller than the current one; the count stays.
  bool setDataBuffer(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& buffer);

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvIndexBuffer, OvGraphicsObject)
  OV_CLASS_SIGNALS(OvIndexBuffer)

  ~OvIndexBuffer() override;

protected:
  OvIndexBuffer();
  static OvIndexBuffer* create();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  virtual void initialize();
  void createIndexArrays();
  void destroyIndexArrays();
  void updateIndexArrays();
  // False with a report when n indices do not fit in 32-bit bytes or cannot be allocated.
  bool setCapacity(uint32_t n) override;
  void compress() { setCapacity(mNbRecords); }
  void setIndexFormat(const OvAttributeFormat& format) { mIndexFormat = format; }
  bool checkSize(uint64_t count, const char* operation) const override;
  uint32_t getRecordSize() const override { return getIndexSize(); }
  void updateRecordArrays() override { updateIndexArrays(); }
  void reportFailure(const char* operation, const std::string& explanation) const override;
  // The low-order bytes of value into position (which the caller checked).
  void storeIndex(uint32_t position, uint32_t value);

private:
  OvAttributeArray* mIndexArray = nullptr;
  OvAttributeFormat mIndexFormat;
};

} // namespace OvGraphics
