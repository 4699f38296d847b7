#include "MemoryPackage/OvAllocationRegistry.h"

#include "OvMemoryPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <iostream> // before the static initializer: the leak report at unload writes to std::cout
#include <new>
#include <ostream>

using namespace OvFoundation;

namespace {

const char* const cSwitchName = "OV_MEMORY_CHECK";

// Serialises the creation and destruction of the singleton. Constant-initialised, so it is
// usable from the first allocation of any static constructor to the last destructor.
std::mutex sSingletonMutex;

// Whether a singleton has been finalized: only then is a finalization without one a second
// finalization worth a warning. A program that never used the registry has nothing to say.
bool sSingletonFinalized = false;

// Stands in for the singleton's memory when malloc cannot give it.
alignas(OvAllocationRegistry) unsigned char sFallbackStorage[sizeof(OvAllocationRegistry)];

// The registry speaks about its own life only when the environment asks for tracking, so that
// a program that does not ask sees nothing of it.
bool isSwitchedOn()
{
  return MemoryPlatform::isEnvironmentSwitchSet(cSwitchName);
}

void appendDecimal(OvMallocString& text, uint32_t value)
{
  char number[16];
  std::snprintf(number, sizeof(number), "%u", unsigned(value));
  text += number;
}

} // namespace

std::atomic<OvAllocationRegistry*> OvAllocationRegistry::sInstance{nullptr};
bool OvAllocationRegistry::msIsClassInitialized = false;
// Defined after everything it uses in this file, so that it is destroyed first.
const OvAllocationRegistry::OvStaticInitializer OvAllocationRegistry::sStaticInitializer;

OvAllocationRegistry::OvStaticInitializer::~OvStaticInitializer()
{
  OvAllocationRegistry::finalizeSingleton();
}

OvAllocationRegistry::OvAllocationRegistry(uint32_t sentinelSize, uint8_t lowerSentinelValue,
                                           uint8_t higherSentinelValue, bool memoryBlockInitialized,
                                           uint8_t memoryBlockValue)
  : mSentinelSize(sentinelSize)
  , mLowerSentinelValue(lowerSentinelValue)
  , mHigherSentinelValue(higherSentinelValue)
  , mIsMemoryBlockInitialized(memoryBlockInitialized)
  , mMemoryBlockValue(memoryBlockValue)
{
  const bool switchedOn = isSwitchedOn();
  initializeMemoryBlockContainer(switchedOn);
  if (switchedOn)
    initializeMemoryZoneManager();
}

OvAllocationRegistry::OvAllocationRegistry()
  : OvAllocationRegistry(0, 0, 0, false, 0)
{
}

OvAllocationRegistry::OvAllocationRegistry(uint8_t memoryBlockValue)
  : OvAllocationRegistry(0, 0, 0, true, memoryBlockValue)
{
}

OvAllocationRegistry::OvAllocationRegistry(uint8_t memoryBlockValue, uint32_t sentinelSize, uint8_t lowerSentinelValue,
                                           uint8_t higherSentinelValue)
  : OvAllocationRegistry(sentinelSize, lowerSentinelValue, higherSentinelValue, true, memoryBlockValue)
{
}

OvAllocationRegistry::OvAllocationRegistry(uint32_t sentinelSize, uint8_t lowerSentinelValue,
                                           uint8_t higherSentinelValue)
  : OvAllocationRegistry(sentinelSize, lowerSentinelValue, higherSentinelValue, false, 0)
{
}

OvAllocationRegistry::~OvAllocationRegistry()
{
  finalizeMemoryBlockContainer();
  finalizeMemoryZoneManager();
}

void OvAllocationRegistry::initializeMemoryBlockContainer(bool announce)
{
  // The table's nodes are made as records are inserted: making the table itself cannot fail.
  if (announce)
    raiseException("OvAllocationRegistry::sInstance initialized.", __FILE__, nullptr, __LINE__, nullptr);
}

void OvAllocationRegistry::finalizeMemoryBlockContainer()
{
  mBlockTable.clear();
}

void OvAllocationRegistry::initializeMemoryZoneManager()
{
  void* memory = std::malloc(sizeof(OvMemoryZoneManager));
  if (memory == nullptr) {
    raiseException(">> FATAL ERROR << Unable to initialize memory-zone manager container", __FILE__, nullptr, __LINE__,
                   nullptr);
    return;
  }
  mMemoryZoneManager = new (memory) OvMemoryZoneManager();
  // Pushes and pops of other threads wait while an allocation takes its zones and counts in them.
  mMemoryZoneManager->shareLock(mMutex);
  raiseException("OvAllocationRegistry::sInstance initialized.", __FILE__, nullptr, __LINE__, nullptr);
}

void OvAllocationRegistry::finalizeMemoryZoneManager()
{
  if (mMemoryZoneManager == nullptr)
    return;
  mMemoryZoneManager->~OvMemoryZoneManager();
  std::free(mMemoryZoneManager);
  mMemoryZoneManager = nullptr;
}

void OvAllocationRegistry::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvAllocationRegistry::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

OvAllocationRegistry& OvAllocationRegistry::initializeSingleton()
{
  std::lock_guard<std::mutex> lock(sSingletonMutex);
  if (OvAllocationRegistry* instance = sInstance.load(std::memory_order_acquire))
    return *instance;
  void* memory = std::malloc(sizeof(OvAllocationRegistry));
  if (memory == nullptr) {
    raiseException(">> FATAL ERROR << OvAllocationRegistry instanciation failed !", __FILE__, nullptr, __LINE__,
                   nullptr);
    memory = sFallbackStorage;
  }
  OvAllocationRegistry* instance = new (memory) OvAllocationRegistry();
  instance->mIsEnabled = isSwitchedOn();
  sInstance.store(instance, std::memory_order_release);
  return *instance;
}

void OvAllocationRegistry::finalizeSingleton()
{
  std::lock_guard<std::mutex> lock(sSingletonMutex);
  OvAllocationRegistry* instance = sInstance.load(std::memory_order_acquire);
  if (instance == nullptr) {
    if (sSingletonFinalized && isSwitchedOn())
      raiseException(">> WARNING << OvAllocationRegistry singleton already finalized.", __FILE__, nullptr, __LINE__,
                     nullptr);
    return;
  }
  // A registry that never tracked and holds nothing has nothing to report.
  const bool tracked = instance->mIsEnabled;
  if (tracked || !instance->mBlockTable.empty())
    instance->checkMemoryLeaks(true);
  sInstance.store(nullptr, std::memory_order_release);
  sSingletonFinalized = true;
  instance->~OvAllocationRegistry();
  if (static_cast<void*>(instance) != static_cast<void*>(sFallbackStorage))
    std::free(instance);
  if (tracked || isSwitchedOn())
    raiseException("OvAllocationRegistry::sInstance finalized.", __FILE__, nullptr, __LINE__, nullptr);
}

uint32_t OvAllocationRegistry::getRecordZonesMask() const
{
  return hasActiveZoneManager() ? mMemoryZoneManager->getCurrentZonesMask() : 0;
}

void* OvAllocationRegistry::allocateTracked(uint32_t size, const char* file, uint32_t line)
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mAllocationBreakpoint != cNoAllocationBreakpoint && mNextAllocationIndex == mAllocationBreakpoint) {
    char message[64];
    std::snprintf(message, sizeof(message), ">> BREAKPOINT << Allocation #%d", int(mNextAllocationIndex));
    raiseException(message, file, nullptr, line, nullptr);
    MemoryPlatform::breakIntoDebugger();
    mAllocationBreakpoint = cNoAllocationBreakpoint;
  }
  OvMemoryBlock record(*this);
  void* object = record.allocate(size, file, line, getRecordZonesMask());
  if (object == nullptr)
    return nullptr;
  const uint32_t objectSize = record.getObjectSize();
  const uint32_t blockSize = record.getBlockSize();
  // The record moves into the table only when its address is new; otherwise it stays here.
  try {
    if (!mBlockTable.try_emplace(reinterpret_cast<uintptr_t>(object), std::move(record)).second) {
      record.deallocate(file, line);
      raiseException(">> ERROR << Already allocated address exception.", file, nullptr, line, nullptr);
      return nullptr;
    }
  } catch (const std::bad_alloc&) {
    record.deallocate(file, line);
    raiseException(">> ERROR << Not enough memory left exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  ++mNextAllocationIndex;
  mAllocatedBytes += size;
  if (hasActiveZoneManager())
    mMemoryZoneManager->memoryZoneAllocated(objectSize, blockSize, file, line);
  return object;
}

void OvAllocationRegistry::deallocateTracked(void* object, const char* file, uint32_t line)
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (object == nullptr)
    return;
  const auto entry = mBlockTable.find(reinterpret_cast<uintptr_t>(object));
  if (entry == mBlockTable.end()) {
    raiseException(">> ERROR << Not registered address exception.", file, nullptr, line, nullptr);
    return;
  }
  OvMemoryBlock& record = entry->second;
  if (hasActiveZoneManager())
    mMemoryZoneManager->memoryZoneDeallocated(record.getObjectSize(), record.getBlockSize(), file, line,
                                              record.getZonesMask());
  mAllocatedBytes -= record.getObjectSize();
  record.deallocate(file, line);
  mBlockTable.erase(entry);
  ++mNextDeallocationIndex;
}

void* OvAllocationRegistry::reallocateTracked(void* object, uint32_t size, const char* file, uint32_t line)
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (object == nullptr)
    return allocateTracked(size, file, line);
  const auto entry = mBlockTable.find(reinterpret_cast<uintptr_t>(object));
  if (entry == mBlockTable.end()) {
    raiseException(">> ERROR << Not registered address exception.", file, nullptr, line, nullptr);
    return nullptr;
  }
  // The copy is resized; the registered record changes only once that has succeeded, so a
  // failure leaves the old object valid and registered as it was.
  OvMemoryBlock resized = entry->second;
  void* result = resized.reallocate(size, file, line, getRecordZonesMask());
  if (result == nullptr)
    return nullptr;
  registerReallocated(entry, resized, file, line);
  return result;
}

void OvAllocationRegistry::registerReallocated(OvBlockTable::iterator entry, const OvMemoryBlock& resized,
                                               const char* file, uint32_t line)
{
  const OvMemoryBlock& old = entry->second;
  const bool moved = old.getObjectAddress() != resized.getObjectAddress();
  if (hasActiveZoneManager()) {
    mMemoryZoneManager->memoryZoneDeallocated(old.getObjectSize(), old.getBlockSize(), file, line, old.getZonesMask());
    mMemoryZoneManager->memoryZoneAllocated(resized.getObjectSize(), resized.getBlockSize(), file, line);
  }
  mAllocatedBytes -= old.getObjectSize();
  mAllocatedBytes += resized.getObjectSize();
  ++mNextAllocationIndex;
  if (!moved) {
    entry->second = resized;
    return;
  }
  ++mNextDeallocationIndex;
  mBlockTable.erase(entry);
  const uintptr_t key = reinterpret_cast<uintptr_t>(resized.getObjectAddress());
  const auto stale = mBlockTable.find(key);
  if (stale != mBlockTable.end()) {
    // Only a record whose memory went back to the C library behind the registry's back can
    // sit at an address that realloc hands out: it is replaced.
    raiseException(">> ERROR << Already allocated address exception.", file, nullptr, line, nullptr);
    mAllocatedBytes -= stale->second.getObjectSize();
    stale->second = resized;
    return;
  }
  try {
    mBlockTable.try_emplace(key, resized);
  } catch (const std::bad_alloc&) {
    // The object is valid but can no longer be tracked: it goes on untracked.
    mAllocatedBytes -= resized.getObjectSize();
    raiseException(">> ERROR << Not enough memory left exception.", file, nullptr, line, nullptr);
  }
}

bool OvAllocationRegistry::checkObjectBounds(const void* object) const
{
  if (mSentinelSize == 0)
    return true;
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  const auto entry = mBlockTable.find(reinterpret_cast<uintptr_t>(object));
  if (entry == mBlockTable.end() || !entry->second.isAllocated())
    return true;
  const OvMemoryBlock& record = entry->second;
  const uint8_t* lower = static_cast<const uint8_t*>(record.getBlockAddress());
  const uint8_t* higher = static_cast<const uint8_t*>(record.getObjectAddress()) + record.getObjectSize();
  for (uint32_t i = 0; i < mSentinelSize; ++i) {
    if (lower[i] != mLowerSentinelValue || higher[i] != mHigherSentinelValue)
      return false;
  }
  return true;
}

bool OvAllocationRegistry::isAllocatedObjectMemoryBlock(uint32_t size, const void* object) const
{
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  const auto entry = mBlockTable.find(reinterpret_cast<uintptr_t>(object));
  return entry != mBlockTable.end() && entry->second.getObjectSize() == size;
}

void OvAllocationRegistry::setOutputFile(const char* name)
{
  try {
    mOutputFileName = name != nullptr ? name : "";
  } catch (const std::bad_alloc&) {
    raiseException(">> ERROR << Not enough memory left exception.", __FILE__, nullptr, __LINE__, nullptr);
  }
}

void OvAllocationRegistry::wait() const
{
  mMutex.lock();
}

void OvAllocationRegistry::signal() const
{
  mMutex.unlock();
}

void OvAllocationRegistry::raiseException(const char* message, const char* file, const char* callStack, uint32_t line,
                                          std::ostream* stream)
{
  try {
    OvMallocString text;
    if (file != nullptr) {
      text += file;
      text += "( ";
      appendDecimal(text, line);
      text += " ) : ";
    }
    text += message != nullptr ? message : ">> ANONYMOUS EXCEPTION <<";
    text += '\n';
    if (callStack != nullptr) {
      text += "\t{{\n";
      text += callStack;
      text += "\t}}\n\n";
    } else {
      text += '\n';
    }
    if (stream != nullptr && !stream->fail() && !stream->bad())
      stream->write(text.data(), std::streamsize(text.size()));
    MemoryPlatform::writeDebuggerOutput(text.data(), text.size());
  } catch (...) {
    // Out of memory, or a stream that throws: the message is lost, the program goes on.
  }
}
