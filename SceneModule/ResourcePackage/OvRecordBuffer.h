#pragma once

#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "ResourcePackage/OvAccessMode.h"
#include "StreamPackage/OvDataBuffer.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// What index and vertex buffers share: a packed block of records of one size held in a data
// buffer, its count, the lock, the change flags and the bound-invalid signal. The record size
// is the derived buffer's (its index or vertex size) and is passed to every raw helper here;
// the raw helpers neither check positions nor report. The checked request steps below check
// first and report under the derived buffer's messages. Not a reflected class: index and vertex buffers are registered as
// graphics objects.
class OV_SCENE_API OvRecordBuffer : public OvDeviceDataObject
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

  const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& getDataBuffer() const { return mDataBuffer; }

  void setStatic(bool isStatic);
  bool isStatic() const { return mIsStatic; }
  bool isDataModified() const { return mDataModified; }
  void resetDataModified() const { mDataModified = false; }
  void setDataModified();
  void setUsageDataModified();

  // False when already locked.
  bool lock(const OvLockContext& context) const;
  // A write ends with a data change and the bound-invalid signal; a device write with the
  // signal only. False when not locked.
  bool unlock() const;
  const OvLockContext& getLockContext() const { return mLockContext; }
  bool isLocked() const { return mLocked; }

  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  ~OvRecordBuffer() override;

protected:
  OvRecordBuffer();

  // Version + 1 and the data-modified flag: the device refreshes its copy.
  void dataChange() const;
  // Version + 1 and the usage-modified bit: the device re-creates its copy.
  void usageChange() const;
  void boundInvalidSignal() const { mBoundInvalidSignal(); }

  // True when count records of size bytes fit in 32-bit byte sizes.
  static bool fitsInSizes(uint64_t count, uint64_t size);
  uint32_t getRecordCapacity(uint32_t size) const;
  // Whether setting the capacity to n records changes nothing.
  bool isRecordCapacity(uint32_t n, uint32_t size) const;
  // The capacity made exactly n records, keeping the first ones (the caller checked that n
  // fits); n 0 drops the block and the count. False when the memory cannot be had: then
  // "Failed - Cannot allocate the <records>." is the message the caller reports.
  bool resizeRecords(uint32_t n, uint32_t size);
  // The capacity for one record past the count: twice the count, less where that would pass
  // 32-bit byte sizes (the caller checked that count + 1 fits).
  uint32_t getGrownCapacity(uint32_t size) const;
  // Whether one more record needs a larger block.
  bool isFull(uint32_t size) const
  {
    return (static_cast<uint64_t>(mNbRecords) + 1) * size > (mDataBuffer ? mDataBuffer->getSize() : 0u);
  }
  // Start of record i (no check: the caller knows it holds data).
  unsigned char* editRecord(uint32_t i, uint32_t size)
  {
    return mDataBuffer->editData() + static_cast<size_t>(i) * size;
  }
  const unsigned char* getRecordData() const { return mDataBuffer ? mDataBuffer->getData() : nullptr; }
  // Null past the count or without data.
  const unsigned char* getRecord(uint32_t i, uint32_t size) const;
  // count records from bytes moved in at position (within 0..count, room already made).
  void insertRecords(uint32_t position, const void* bytes, uint32_t count, uint32_t size);
  // The inclusive range first..last (within the count) taken out.
  void eraseRecords(uint32_t first, uint32_t last, uint32_t size);
  // count records copied over those from position (within the count).
  void assignRecords(uint32_t position, const void* bytes, uint32_t count, uint32_t size);

  // The derived buffer's side of the checked request steps: its record size, its size check
  // (reporting under the operation's name), its capacity change, the refresh of its arrays over
  // the block, and its failure report ("<class>::<operation> : <explanation>").
  virtual uint32_t getRecordSize() const = 0;
  virtual bool checkSize(uint64_t count, const char* operation) const = 0;
  virtual bool setCapacity(uint32_t n) = 0;
  virtual void updateRecordArrays() = 0;
  virtual void reportFailure(const char* operation, const std::string& explanation) const = 0;

  // The checked request steps both buffers share. Each refuses with the given report and
  // changes nothing for a null source, a position or range past the count, or a size the checks
  // refuse; count 0 is accepted as nothing to do.
  // count records from bytes moved in at position (0..count); a data change.
  bool insertCheckedRecords(uint32_t position, const void* bytes, uint32_t count, const char* operation,
                            const char* outOfRange);
  // count records copied over those from position (within the count, on data held); a data
  // change.
  bool assignCheckedRecords(uint32_t position, const void* bytes, uint32_t count, const char* operation,
                            const char* outOfRange);
  // The inclusive range first..last (within the count) taken out; released is the report for
  // a block whose data went. A usage change.
  bool eraseCheckedRecords(uint32_t first, uint32_t last, const char* operation, const char* outOfRange,
                           const char* released);
  // The count made count, the capacity grown to hold it (or made exactly it with
  // forceCapacity); a usage change.
  bool setCheckedRecordCount(uint32_t count, bool forceCapacity, const char* operation);
  // The body of setCapacity: exactly n records, cannotAllocate reported when the memory
  // cannot be had.
  bool changeRecordCapacity(uint32_t n, const char* cannotAllocate);

  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> mDataBuffer;
  uint32_t mNbRecords = 0;
  bool mIsStatic = true;

private:
  mutable OvLockContext mLockContext;
  mutable bool mLocked = false;
  mutable bool mDataModified = true;

protected:
  // Published by the index and vertex buffers' registration rows as "boundInvalidSignal".
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;
};

} // namespace OvGraphics
