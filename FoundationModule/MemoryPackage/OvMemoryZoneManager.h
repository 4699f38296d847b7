#pragma once

#include "MemoryPackage/OvMallocAllocator.h"
#include "MemoryPackage/OvMemoryExport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace OvFoundation {

// Attributes tracked allocations to memory zones. A zone is a number from 0 to 31; the zones
// that are current form a bit mask, changed by pushZone and popZone. An allocation is counted
// in every zone current when it is made, a deallocation in every zone current when it happens;
// a deallocation in a zone that was not current at allocation time is reported as unexpected.
//
// The statistics table and its entries come from malloc, never through the allocation
// registry. The zones are the process's, pushed and popped by any thread: every operation
// takes the manager's lock, which for the registry's manager is the registry's own, so that
// wait() and signal() on the registry also hold the zones still while their statistics are
// read. It never throws.
class OV_MEMORY_API OvMemoryZoneManager
{
public:
  // Byte counters of one kind of memory in one zone.
  class OV_MEMORY_API OvMemoryZoneSize
  {
  public:
    OvMemoryZoneSize() = default;

    void clear();

    uint32_t getTotalAllocatedSize() const { return mTotalAllocatedSize; }
    void setTotalAllocatedSize(uint32_t size) { mTotalAllocatedSize = size; }
    uint32_t getTotalDeallocatedSize() const { return mTotalDeallocatedSize; }
    void setTotalDeallocatedSize(uint32_t size) { mTotalDeallocatedSize = size; }
    uint32_t getPeakAllocatedSize() const { return mPeakAllocatedSize; }
    void setPeakAllocatedSize(uint32_t size) { mPeakAllocatedSize = size; }
    uint32_t getCurrentAllocatedSize() const { return mCurrentAllocatedSize; }
    void setCurrentAllocatedSize(uint32_t size) { mCurrentAllocatedSize = size; }
    uint32_t getUnexpectedDeallocatedSize() const { return mUnexpectedDeallocatedSize; }
    void setUnexpectedDeallocatedSize(uint32_t size) { mUnexpectedDeallocatedSize = size; }

  private:
    uint32_t mTotalAllocatedSize = 0;
    uint32_t mTotalDeallocatedSize = 0;
    uint32_t mPeakAllocatedSize = 0;
    uint32_t mCurrentAllocatedSize = 0;
    uint32_t mUnexpectedDeallocatedSize = 0;
  };

  // The statistics of one zone: object sizes, block sizes (objects with their guard bytes),
  // announced local variables, and the counts of each event.
  class OV_MEMORY_API OvMemoryZoneStat
  {
  public:
    OvMemoryZoneStat() = default;

    void clear();

    const OvMemoryZoneSize& getObjectsSize() const { return mObjectsSize; }
    const OvMemoryZoneSize& getBlocksSize() const { return mBlocksSize; }
    const OvMemoryZoneSize& getLocalVariablesSize() const { return mLocalVariablesSize; }
    uint32_t getNbAllocations() const { return mNbAllocations; }
    uint32_t getNbDeallocations() const { return mNbDeallocations; }
    uint32_t getNbUnexpectedDeallocations() const { return mNbUnexpectedDeallocations; }
    uint32_t getNbLocalVariables() const { return mNbLocalVariables; }

    void updateAllocation(uint32_t objectSize, uint32_t blockSize);
    // An unexpected deallocation leaves the current sizes as they are. A current size never
    // falls below 0: what the zone no longer counts (its statistics cleared since) goes to 0.
    void updateDeallocation(uint32_t objectSize, uint32_t blockSize, bool unexpected);
    void updateLocalVariableAllocation(uint32_t size, const void* address);
    void updateLocalVariableDeallocation(uint32_t size, const void* address, bool unexpected);

  private:
    OvMemoryZoneSize mObjectsSize;
    OvMemoryZoneSize mBlocksSize;
    OvMemoryZoneSize mLocalVariablesSize;
    uint32_t mNbAllocations = 0;
    uint32_t mNbDeallocations = 0;
    uint32_t mNbUnexpectedDeallocations = 0;
    uint32_t mNbLocalVariables = 0;
  };

  static const uint32_t cNbZones = 32;

  // Zone 0 is current after construction and the manager is enabled.
  OvMemoryZoneManager();
  ~OvMemoryZoneManager();

  // A manager owns its statistics table: it is neither copied nor assigned.
  OvMemoryZoneManager(const OvMemoryZoneManager&) = delete;
  OvMemoryZoneManager& operator=(const OvMemoryZoneManager&) = delete;

  // Makes a zone current, creating its zeroed statistics on first use. False when the zone is
  // already current or above 31 (nothing changes then).
  bool pushZone(uint32_t zone);
  // Makes a zone not current; its statistics stay. False when it is not current or above 31.
  bool popZone(uint32_t zone);

  // The zone's statistics, or none when the zone was never pushed.
  const OvMemoryZoneStat* getMemoryZoneStat(uint32_t zone) const;
  OvMemoryZoneStat* editMemoryZoneStat(uint32_t zone);

  uint32_t getCurrentZonesMask() const
  {
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    return mCurrentZonesMask;
  }
  bool isEnabled() const
  {
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    return mIsEnabled;
  }
  void setEnabled(bool enabled)
  {
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    mIsEnabled = enabled;
  }

  // Counts an allocation in every current zone.
  void memoryZoneAllocated(uint32_t objectSize, uint32_t blockSize, const char* file, uint32_t line);
  // Counts a deallocation in every current zone; a current zone whose bit is not in the
  // allocation's zones mask reports the deallocation (with file and line) as unexpected.
  void memoryZoneDeallocated(uint32_t objectSize, uint32_t blockSize, const char* file, uint32_t line,
                             uint32_t zonesMask);
  // Local variables that callers announce themselves; the address is not used.
  void memoryZoneLocalVariableAllocated(uint32_t size, const void* address, const char* file, uint32_t line);
  void memoryZoneLocalVariableDeallocated(uint32_t size, const void* address, const char* file, uint32_t line);

  // Sends "file( line ) : message" and a newline to the debugger output (the standard error
  // stream, one write); a null message reads ">> ANONYMOUS EXCEPTION <<".
  static void raiseException(const char* message, const char* file, uint32_t line);

private:
  friend class OvAllocationRegistry;

  using OvStatTable = std::map<uint32_t, OvMemoryZoneStat, std::less<uint32_t>,
                               OvMallocAllocator<std::pair<const uint32_t, OvMemoryZoneStat>>>;

  void initialize();
  void finalize();

  template <typename Update> void forEachCurrentZone(Update update);

  // The registry that owns the manager makes its own lock the manager's.
  void shareLock(std::recursive_mutex& mutex) { mMutex = &mutex; }

  OvStatTable mStatTable;
  uint32_t mCurrentZonesMask = 0;
  bool mIsEnabled = true;
  mutable std::recursive_mutex mOwnMutex;
  std::recursive_mutex* mMutex = &mOwnMutex;
};

} // namespace OvFoundation
