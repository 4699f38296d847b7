/*
 * Keeps fixed-size records packed at the front of a byte buffer, with mNbRecords counting those in
 * use and the buffer's size giving the capacity. The plain operations (resize, insert, erase,
 * assign) move bytes without checking ranges or marking changes. The checked ones validate first,
 * report a refusal under the caller's operation name, then run the plain step and mark what
 * changed. Changes go two ways: dataChange() flags the contents, usageChange() flags the device
 * usage, and both raise the version.
 */
#include "ResourcePackage/OvRecordBuffer.h"

#include <algorithm>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvDataBuffer;
using OvFoundation::OvRCPointer;

OvRecordBuffer::OvRecordBuffer()
  : mDataBuffer(OvDataBuffer::create(0u, true))
{
}

OvRecordBuffer::~OvRecordBuffer() = default;

// Const because unlock(), itself const, has to mark the contents as changed after a write lock.
void OvRecordBuffer::dataChange() const
{
  incrementVersion();
  mDataModified = true;
}

void OvRecordBuffer::usageChange() const
{
  incrementVersion();
  mDeviceUsage.setModified(true);
}

void OvRecordBuffer::setDataModified()
{
  dataChange();
}

void OvRecordBuffer::setUsageDataModified()
{
  usageChange();
}

void OvRecordBuffer::setStatic(bool isStatic)
{
  if (isStatic == mIsStatic)
    return;
  mIsStatic = isStatic;
  usageChange();
}

// For 16-byte records, 268435455 fit (4294967280 bytes) and one more does not. A record size of 0
// is refused.
bool OvRecordBuffer::fitsInSizes(uint64_t count, uint64_t size)
{
  return size != 0 && count <= 0xFFFFFFFFull && count * size <= 0xFFFFFFFFull;
}

uint32_t OvRecordBuffer::getRecordCapacity(uint32_t size) const
{
  return mDataBuffer ? mDataBuffer->getSize(size) : 0u;
}

// A capacity of 0 counts as reached only without a buffer or with one of no bytes, so leftover
// bytes too few for a record still get released.
bool OvRecordBuffer::isRecordCapacity(uint32_t n, uint32_t size) const
{
  return n == getRecordCapacity(size) && (n != 0 || !mDataBuffer || mDataBuffer->getSize() == 0);
}

// The byte count is a 32-bit product, so n * size must be checked beforehand, as
// changeRecordCapacity() does. A failure leaves mNbRecords as it was.
bool OvRecordBuffer::resizeRecords(uint32_t n, uint32_t size)
{
  if (n == 0) {
    if (!mDataBuffer || !mDataBuffer->isResizable() || !mDataBuffer->setSize(0))
      mDataBuffer = OvRCPointer<OvDataBuffer>(OvDataBuffer::create(0u, true));
    mNbRecords = 0;
    return true;
  }
  const uint32_t bytes = n * size;
  if (!mDataBuffer || !mDataBuffer->isResizable() || !mDataBuffer->isDataOwner()) {
    // A shared or fixed buffer is copied into a new one of the size asked.
    OvDataBuffer* fresh = OvDataBuffer::create(bytes, true);
    if (fresh == nullptr || fresh->getData() == nullptr) {
      if (fresh != nullptr)
        fresh->destroy();
      return false;
    }
    // Copying comes before the pointer is replaced, since that may release the old buffer. When
    // growing, the bytes past the old size are not filled here.
    if (mDataBuffer && mDataBuffer->getData() != nullptr)
      std::memcpy(fresh->editData(), mDataBuffer->getData(), std::min(bytes, mDataBuffer->getSize()));
    mDataBuffer = OvRCPointer<OvDataBuffer>(fresh);
  } else if (!mDataBuffer->setSize(bytes)) {
    return false;
  }
  // Shrinking drops the records past the new capacity; growing leaves the count alone.
  if (mNbRecords > n)
    mNbRecords = n;
  return true;
}

// Each pass of the loop halves the surplus over the needed count. With 200000000 records of 16
// bytes, 400000000 is too many, then 300000000, and 250000000 fits. It stops at the needed count
// even if that does not fit.
uint32_t OvRecordBuffer::getGrownCapacity(uint32_t size) const
{
  const uint64_t needed = static_cast<uint64_t>(mNbRecords) + 1;
  uint64_t grown = std::max<uint64_t>(needed, 2ull * mNbRecords);
  // Doubling stops at what 32-bit sizes can hold.
  while (grown > needed && grown * size > 0xFFFFFFFFull)
    grown = needed + (grown - needed) / 2;
  return static_cast<uint32_t>(grown);
}

const unsigned char* OvRecordBuffer::getRecord(uint32_t i, uint32_t size) const
{
  if (i >= mNbRecords || !mDataBuffer || mDataBuffer->getData() == nullptr)
    return nullptr;
  return mDataBuffer->getData() + static_cast<size_t>(i) * size;
}

// The caller guarantees room for count more records and a position no greater than mNbRecords.
// Inserting 2 records at 1 among 5 first moves records 1 to 4 up to 3 to 6, then fills the gap.
void OvRecordBuffer::insertRecords(uint32_t position, const void* bytes, uint32_t count, uint32_t size)
{
  unsigned char* data = mDataBuffer->editData();
  std::memmove(data + (position + static_cast<size_t>(count)) * size, data + static_cast<size_t>(position) * size,
               static_cast<size_t>(mNbRecords - position) * size);
  std::memcpy(data + static_cast<size_t>(position) * size, bytes, static_cast<size_t>(count) * size);
  mNbRecords += count;
}

// Both ends are included: erasing 1 to 2 of 6 records moves 3 to 5 down to 1 and leaves 4. The
// capacity stays.
void OvRecordBuffer::eraseRecords(uint32_t first, uint32_t last, uint32_t size)
{
  unsigned char* data = mDataBuffer->editData();
  std::memmove(data + static_cast<size_t>(first) * size, data + (static_cast<size_t>(last) + 1) * size,
               static_cast<size_t>(mNbRecords - last - 1) * size);
  mNbRecords -= last - first + 1;
}

void OvRecordBuffer::assignRecords(uint32_t position, const void* bytes, uint32_t count, uint32_t size)
{
  std::memcpy(mDataBuffer->editData() + static_cast<size_t>(position) * size, bytes, static_cast<size_t>(count) * size);
}

bool OvRecordBuffer::insertCheckedRecords(uint32_t position, const void* bytes, uint32_t count, const char* operation,
                                          const char* outOfRange)
{
  if (count == 0)
    return true;
  if (bytes == nullptr || position > mNbRecords) {
    reportFailure(operation, outOfRange);
    return false;
  }
  // Summed in 64 bits, so that a large count cannot wrap round and pass the check.
  const uint64_t needed = static_cast<uint64_t>(mNbRecords) + count;
  if (!checkSize(needed, operation))
    return false;
  if (needed > getRecordCapacity(getRecordSize()) && !setCapacity(static_cast<uint32_t>(needed)))
    return false;
  insertRecords(position, bytes, count, getRecordSize());
  updateRecordArrays();
  dataChange();
  // Set directly rather than through usageChange(), which would raise the version a second time.
  mDeviceUsage.setModified(true);
  return true;
}

bool OvRecordBuffer::assignCheckedRecords(uint32_t position, const void* bytes, uint32_t count, const char* operation,
                                          const char* outOfRange)
{
  if (count == 0)
    return true;
  if (bytes == nullptr || static_cast<uint64_t>(position) + count > mNbRecords || getRecordData() == nullptr) {
    reportFailure(operation, outOfRange);
    return false;
  }
  // Only existing records are overwritten, so the count and the device usage flag stay untouched.
  assignRecords(position, bytes, count, getRecordSize());
  dataChange();
  return true;
}

bool OvRecordBuffer::eraseCheckedRecords(uint32_t first, uint32_t last, const char* operation, const char* outOfRange,
                                         const char* released)
{
  if (first > last || last >= mNbRecords) {
    reportFailure(operation, outOfRange);
    return false;
  }
  if (getRecordData() == nullptr) {
    reportFailure(operation, released);
    return false;
  }
  eraseRecords(first, last, getRecordSize());
  updateRecordArrays();
  usageChange();
  return true;
}

bool OvRecordBuffer::setCheckedRecordCount(uint32_t count, bool forceCapacity, const char* operation)
{
  if (count == mNbRecords)
    return true;
  if (!checkSize(count, operation))
    return false;
  if ((count > getRecordCapacity(getRecordSize()) || forceCapacity) && !setCapacity(count))
    return false;
  // Records added by a larger count are not initialised here.
  mNbRecords = count;
  updateRecordArrays();
  usageChange();
  return true;
}

bool OvRecordBuffer::changeRecordCapacity(uint32_t n, const char* cannotAllocate)
{
  if (isRecordCapacity(n, getRecordSize()))
    return true;
  if (n != 0 && !checkSize(n, "setCapacity()"))
    return false;
  if (!resizeRecords(n, getRecordSize())) {
    reportFailure("setCapacity()", cannotAllocate);
    return false;
  }
  return true;
}

bool OvRecordBuffer::lock(const OvLockContext& context) const
{
  // A second lock is refused rather than nested or waited for, so the first context survives until
  // unlock().
  if (mLocked)
    return false;
  mLockContext = context;
  mLocked = true;
  return true;
}

bool OvRecordBuffer::unlock() const
{
  if (!mLocked)
    return false;
  mLocked = false;
  switch (mLockContext.accessMode) {
  case eWrite:
  case eReadWrite:
    dataChange();
    boundInvalidSignal();
    break;
  // A device write leaves the version and mDataModified alone; only the signal is sent.
  case eDeviceWrite:
    boundInvalidSignal();
    break;
  default:
    break;
  }
  return true;
}
