#pragma once

#include "MemoryPackage/OvMallocAllocator.h"
#include "MemoryPackage/OvMemoryExport.h"
#include "MemoryPackage/OvMemoryZoneManager.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace OvFoundation {

// The process-wide registry of tracked allocations, for debugging. Code compiled against the
// library sends its allocations here with the source file and line of each request:
//
//   void* object = OvAllocationRegistry::edit().allocateObjectMemoryBlock(size, __FILE__, __LINE__);
//   OvAllocationRegistry::edit().deallocateObjectMemoryBlock(object, __FILE__, __LINE__);
//
// Tracking is on only when the environment variable "OV_MEMORY_CHECK" holds a non-empty value
// when the singleton is created; without it the three allocation operations are malloc,
// realloc and free, and the registry records and says nothing. With it, every allocation is
// recorded (file, line, index, zones, addresses and sizes), and the leak report is written to
// "memoryLeaks.txt" in the current folder when the library is unloaded.
//
// Ownership: the registry owns its records and bookkeeping, all taken from malloc; the caller
// owns the objects it receives until it hands them back. Failures are reported on the
// debugger output (the standard error stream) as "file( line ) : message" and give none;
// nothing throws and nothing stops the program, apart from the debugger break at the
// allocation breakpoint when a debugger is attached.
//
// Threads: one recursive lock guards the allocation operations, the look-ups, the leak
// report and the zone manager; wait() and signal() hold it across several calls.
class OV_MEMORY_API OvAllocationRegistry
{
public:
  // Call stacks that callers may attach to a record; they are accepted and not kept.
  using OvCallStack = std::list<uint32_t>;
  using OvSymbolCallStack = std::list<std::map<uint32_t, std::string>::value_type>;

  // One tracked allocation. A block is laid out as sentinel-size bytes of the lower sentinel
  // value, the object, and sentinel-size bytes of the higher sentinel value, without padding.
  // A record takes its guard and fill settings and its allocation index from the registry
  // that holds it (the singleton for a record made without one).
  class OV_MEMORY_API OvMemoryBlock
  {
  public:
    OvMemoryBlock() = default;
    explicit OvMemoryBlock(const OvAllocationRegistry& registry);

    // Obtains memory for a record that holds none; the object address, or none after a
    // report. The record takes the registry's next allocation index without advancing it.
    void* allocate(uint32_t size, const char* file, uint32_t line, uint32_t zonesMask);
    void* allocate(uint32_t size, const char* file, const OvCallStack& callStack, uint32_t line, uint32_t zonesMask);
    void* allocate(uint32_t size, const char* file, const OvSymbolCallStack& callStack, uint32_t line,
                   uint32_t zonesMask);
    // Resizes the memory of a record, keeping its guard bytes. On success the record takes
    // the new addresses and sizes, the registry's next allocation index, the file, the line
    // and the zones mask; on failure (reported) it gives none and the record and its memory
    // stay exactly as they were.
    void* reallocate(uint32_t size, const char* file, uint32_t line, uint32_t zonesMask);
    void* reallocate(uint32_t size, const char* file, const OvCallStack& callStack, uint32_t line, uint32_t zonesMask);
    void* reallocate(uint32_t size, const char* file, const OvSymbolCallStack& callStack, uint32_t line,
                     uint32_t zonesMask);
    // Gives the block back and resets the record (file and line stay).
    void deallocate(const char* file, uint32_t line);

    uint32_t getAllocationIndex() const { return mAllocationIndex; }
    void* getBlockAddress() const { return mBlockAddress; }
    void* getObjectAddress() const { return mObjectAddress; }
    uint32_t getBlockSize() const { return mBlockSize; }
    uint32_t getObjectSize() const { return mObjectSize; }
    const OvMallocString& getFile() const { return mFile; }
    uint32_t getLine() const { return mLine; }
    uint32_t getZonesMask() const { return mZonesMask; }
    bool isAllocated() const { return mBlockAddress != nullptr; }

    // The guards' first bytes, or none without memory or guard bytes.
    void* getLowerSentinelAddress() const;
    void* getHigherSentinelAddress() const;
    OvMallocString getCallStackFirstLine() const { return mFile; }

    // A record for look-ups and comparisons, holding only an object address.
    static OvMemoryBlock getComparableMemoryBlock(const void* object);

    bool operator==(const OvMemoryBlock& other) const { return getKey() == other.getKey(); }
    bool operator!=(const OvMemoryBlock& other) const { return getKey() != other.getKey(); }
    bool operator<(const OvMemoryBlock& other) const { return getKey() < other.getKey(); }
    bool operator<=(const OvMemoryBlock& other) const { return getKey() <= other.getKey(); }
    bool operator>(const OvMemoryBlock& other) const { return getKey() > other.getKey(); }
    bool operator>=(const OvMemoryBlock& other) const { return getKey() >= other.getKey(); }

  private:
    uintptr_t getKey() const { return reinterpret_cast<uintptr_t>(mObjectAddress); }
    const OvAllocationRegistry& getRegistry() const;
    void reset();

    uint32_t mAllocationIndex = 0xFFFFFFFF;
    void* mBlockAddress = nullptr;
    void* mObjectAddress = nullptr;
    uint32_t mBlockSize = 0;
    uint32_t mObjectSize = 0;
    OvMallocString mFile = "NO_FILE";
    uint32_t mLine = 0;
    uint32_t mZonesMask = 1;
    const OvAllocationRegistry* mRegistry = nullptr;
  };

  // Lives as long as the library: its destructor, at unload, finalizes the singleton.
  class OV_MEMORY_API OvStaticInitializer
  {
  public:
    OvStaticInitializer() = default;
    virtual ~OvStaticInitializer();
  };

  static const uint32_t cNoAllocationBreakpoint = 0xFFFFFFFF;

  // No guard bytes, no fill.
  OvAllocationRegistry();
  // No guard bytes; every new object, and what a reallocation adds to one, is filled.
  explicit OvAllocationRegistry(uint8_t memoryBlockValue);
  OvAllocationRegistry(uint8_t memoryBlockValue, uint32_t sentinelSize, uint8_t lowerSentinelValue,
                       uint8_t higherSentinelValue);
  // Guard bytes of the given values on each side of every object, no fill.
  OvAllocationRegistry(uint32_t sentinelSize, uint8_t lowerSentinelValue, uint8_t higherSentinelValue);
  // Releases the records and the bookkeeping, not the tracked memory.
  ~OvAllocationRegistry();

  // A registry owns its table, its zone manager and its lock: it is neither copied nor
  // assigned.
  OvAllocationRegistry(const OvAllocationRegistry&) = delete;
  OvAllocationRegistry& operator=(const OvAllocationRegistry&) = delete;

  // The singleton, created on first use. When its memory cannot be obtained from malloc a
  // registry in static storage stands in, so that callers always get one.
  static const OvAllocationRegistry& get() { return edit(); }
  static OvAllocationRegistry& edit()
  {
    OvAllocationRegistry* instance = sInstance.load(std::memory_order_acquire);
    return instance != nullptr ? *instance : initializeSingleton();
  }
  static void initializeClass();
  // Runs the leak report with release and destroys the singleton, after initializeClass().
  static void finalizeClass();

  // The object address, or none (reported) when no memory could be obtained, the block would
  // pass 4 GiB, or the address is already registered.
  // Tracking off, the three operations are the C library's, called from the caller's code.
  void* allocateObjectMemoryBlock(uint32_t size, const char* file, uint32_t line)
  {
    return mIsEnabled ? allocateTracked(size, file, line) : std::malloc(size);
  }
  // None allocates. On failure the result is none and the old object stays valid and
  // registered as it was. A reallocation to 0 bytes keeps a registered object of size 0.
  void* reallocateObjectMemoryBlock(void* object, uint32_t size, const char* file, uint32_t line)
  {
    return mIsEnabled ? reallocateTracked(object, size, file, line) : std::realloc(object, size);
  }
  // None does nothing; an address that is not registered is reported and left alone.
  void deallocateObjectMemoryBlock(void* object, const char* file, uint32_t line)
  {
    if (mIsEnabled)
      deallocateTracked(object, file, line);
    else
      std::free(object);
  }
  // True unless the object is registered and one of its guard bytes changed.
  bool checkObjectBounds(const void* object) const;
  // Whether a record with exactly this object address and size is registered.
  bool isAllocatedObjectMemoryBlock(uint32_t size, const void* object) const;
  // Lists every registered record in address order to the report file and the debugger
  // output, with per-file totals and a summary; with release, gives the memory back and
  // removes the records. The number of leaks.
  uint32_t checkMemoryLeaks(bool release);

  void setAllocationBreakpoint(uint32_t index) { mAllocationBreakpoint = index; }
  // The leak report's file, relative to the current folder; "memoryLeaks.txt" when not set.
  void setOutputFile(const char* name);

  bool isEnabled() const { return mIsEnabled; }
  bool isMemoryBlockInitialized() const { return mIsMemoryBlockInitialized; }
  uint64_t getAllocatedBytes() const { return mAllocatedBytes; }
  uint32_t getNextAllocationIndex() const { return mNextAllocationIndex; }
  uint32_t getNextDeallocationIndex() const { return mNextDeallocationIndex; }
  uint32_t getSentinelSize() const { return mSentinelSize; }
  uint8_t getLowerSentinelValue() const { return mLowerSentinelValue; }
  uint8_t getHigherSentinelValue() const { return mHigherSentinelValue; }
  uint8_t getMemoryBlockValue() const { return mMemoryBlockValue; }
  // The zone manager, present only when "OV_MEMORY_CHECK" was set at construction.
  const OvMemoryZoneManager* getMemoryZoneManager() const { return mMemoryZoneManager; }
  OvMemoryZoneManager* editMemoryZoneManager() { return mMemoryZoneManager; }

  // Take and release the registry's lock (recursive) across several operations.
  void wait() const;
  void signal() const;

  void startLocalRecord() {}
  void stopLocalRecord(bool, bool, const char*) {}

  // Sends one message: "file( line ) : ", the message (">> ANONYMOUS EXCEPTION <<" for none)
  // and a newline, then the call stack in "\t{{\n...\t}}\n\n" or a blank line. It goes to the
  // stream when one is given and good, and always to the debugger output in one write.
  static void raiseException(const char* message, const char* file, const char* callStack, uint32_t line,
                             std::ostream* stream);

protected:
  // Switched off, later calls go straight to the C library; records already made stay.
  void setEnabled(bool enabled) { mIsEnabled = enabled; }

private:
  using OvBlockTable = std::map<uintptr_t, OvMemoryBlock, std::less<uintptr_t>,
                                OvMallocAllocator<std::pair<const uintptr_t, OvMemoryBlock>>>;

  OvAllocationRegistry(uint32_t sentinelSize, uint8_t lowerSentinelValue, uint8_t higherSentinelValue,
                       bool memoryBlockInitialized, uint8_t memoryBlockValue);

  static OvAllocationRegistry& initializeSingleton();
  static void finalizeSingleton();
  static bool hasInstance() { return sInstance.load(std::memory_order_acquire) != nullptr; }

  void initializeMemoryBlockContainer(bool announce);
  void finalizeMemoryBlockContainer();
  void initializeMemoryZoneManager();
  void finalizeMemoryZoneManager();

  void* allocateTracked(uint32_t size, const char* file, uint32_t line);
  void* reallocateTracked(void* object, uint32_t size, const char* file, uint32_t line);
  void deallocateTracked(void* object, const char* file, uint32_t line);

  // The zones mask a new record takes: the current zones, or 0 while zones are off.
  uint32_t getRecordZonesMask() const;
  bool hasActiveZoneManager() const { return mMemoryZoneManager != nullptr && mMemoryZoneManager->isEnabled(); }
  void registerReallocated(OvBlockTable::iterator entry, const OvMemoryBlock& resized, const char* file, uint32_t line);

  OvMallocString mOutputFileName;
  uint32_t mSentinelSize = 0;
  uint64_t mAllocatedBytes = 0;
  uint8_t mLowerSentinelValue = 0;
  uint8_t mHigherSentinelValue = 0;
  bool mIsMemoryBlockInitialized = false;
  uint8_t mMemoryBlockValue = 0;
  OvBlockTable mBlockTable;
  OvMemoryZoneManager* mMemoryZoneManager = nullptr;
  uint32_t mNextAllocationIndex = 0;
  uint32_t mNextDeallocationIndex = 0;
  uint32_t mAllocationBreakpoint = cNoAllocationBreakpoint;
  bool mIsEnabled = true;
  mutable std::recursive_mutex mMutex;

  static std::atomic<OvAllocationRegistry*> sInstance;
  static const OvStaticInitializer sStaticInitializer;
  static bool msIsClassInitialized;
};

} // namespace OvFoundation
