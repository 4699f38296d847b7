#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ResourcePackage/OvAccessMode.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "StreamPackage/OvDataBuffer.h"

#include <cstdint>

namespace OvGraphics {

// The vertex indices of a primitive as a packed array of one integer type (UInt16 unless
// told), viewed through one attribute array. Values are stored as their low-order bytes:
// 70000 in a 16-bit buffer is 4464. Appending one index doubles the capacity when full; the
// other additions grow it to the exact count. Positions and sizes are checked: requests
// past the count are reported through the error handlers and change nothing.
class OV_SCENE_API OvIndexBuffer : public OvGraphicsObject
{
public:
  struct OvLockContext
  {
    OvLockContext(OvAccessMode mode = eRead)
      : accessMode(mode)
    {
    }
    OvAccessMode accessMode;
  };

  // Null with a report for a base type that is not an integer type.
  static OvIndexBuffer* create(OvFoundation::OvBaseType baseType, uint32_t nbIndices, bool isStatic);
  static OvIndexBuffer* cast(OvFoundation::OvObject* object);

  const OvAttributeFormat& getIndexFormat() const { return mIndexFormat; }
  // Bytes of one index.
  uint32_t getIndexSize() const { return mIndexFormat.getElementSize(); }
  const OvAttributeArray* getIndexArray() const { return mIndexArray; }
  OvAttributeArray* editIndexArray();
  uint32_t getNbIndices() const { return mNbIndices; }
  uint32_t getCapacity() const;
  // Null past the count.
  const unsigned char* getIndice(uint32_t i) const;
  // Index i widened to 32 bits; 0 past the count.
  uint32_t getIndex(uint32_t i) const;
  const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& getDataBuffer() const { return mDataBuffer; }

  bool addIndex(uint32_t value);
  // bytes hold count indices of the buffer's index size.
  bool addIndices(const void* bytes, uint32_t count);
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

  void setStatic(bool isStatic);
  bool isStatic() const { return mIsStatic; }
  bool isDataModified() const { return mDataModified; }
  void resetDataModified() const { mDataModified = false; }
  void setDataModified();
  void setUsageDataModified();

  float getPriority() const override { return mDeviceUsage.getPriority(); }
  void setPriority(float priority) override { changeUsagePriority(mDeviceUsage, priority); }
  bool isUsageInherited() const override { return mDeviceUsage.isInherited(); }
  void setUsageInherited(bool inherited) override { changeUsageInherited(mDeviceUsage, inherited); }
  OvCreationPolicy getCreationPolicy() const override { return mDeviceUsage.getCreationPolicy(); }
  void setCreationPolicy(OvCreationPolicy policy) override { changeUsageCreationPolicy(mDeviceUsage, policy); }
  bool isUsageModified() const override { return mDeviceUsage.isModified(); }
  void resetIsUsageModified() const override { mDeviceUsage.resetModified(); }
  const OvDeviceUsage& getDeviceUsage() const { return mDeviceUsage; }

  bool lock(const OvLockContext& context) const;
  // A write ends with a data change and the bound-invalid signal; a device write with the
  // signal only.
  bool unlock() const;
  const OvLockContext& getLockContext() const { return mLockContext; }
  bool isLocked() const { return mLocked; }

  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  unsigned getNbSignals(bool inherited) const override;
  OvFoundation::OvSignal* editSignal(const std::string& name) override;
  OvFoundation::OvSignal* editSignal(unsigned index) override;
  std::string getSignalName(const OvFoundation::OvSignal& signal) override;
  unsigned getSignalAccess(const OvFoundation::OvSignal& signal) const override;

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  const OvFoundation::OvType& getObjectType() const override;
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();
  // Public for the reflection layer, which reads it to pass objects of this class.
  static OvFoundation::OvType* msType;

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
  bool setCapacity(uint32_t n);
  void compress() { setCapacity(mNbIndices); }
  void boundInvalidSignal() const { mBoundInvalidSignal(); }
  void setIndexFormat(const OvAttributeFormat& format) { mIndexFormat = format; }
  void dataChange() const;
  void usageChange() const;
  bool checkSize(uint64_t count, const char* operation) const;
  // The low-order bytes of value into position (which the caller checked).
  void storeIndex(uint32_t position, uint32_t value);

private:
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> mDataBuffer;
  OvAttributeArray* mIndexArray = nullptr;
  uint32_t mNbIndices = 0;
  OvAttributeFormat mIndexFormat;
  mutable OvDeviceUsage mDeviceUsage;
  bool mIsStatic = true;
  mutable OvLockContext mLockContext;
  mutable bool mLocked = false;
  mutable bool mDataModified = true;
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;
};

} // namespace OvGraphics
