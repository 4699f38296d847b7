/*
 * Keeps allocation statistics per memory zone, where a 32-bit mask says which zones are current
 * and a table holds the statistics of zones pushed so far. Pushing a zone creates its entry and
 * sets its bit; popping clears the bit but keeps the figures. An allocation or deallocation event
 * is applied to the zones current at that moment, so one object can count in several. On a
 * deallocation the caller passes the mask of zones the object came in, and a current zone not in
 * it records the event as unexpected. Table lookups and mask changes share one recursive mutex.
 */
#include "MemoryPackage/OvMemoryZoneManager.h"

#include "OvMemoryPlatform.h"

#include <cstdio>
#include <new>

using namespace OvFoundation;

namespace {

// Bit of a zone in the zones mask; zones above 31 have none.
bool getZoneBit(uint32_t zone, uint32_t& bit)
{
  // The check comes before the shift, since shifting a 32-bit value by 32 or more is undefined.
  if (zone >= OvMemoryZoneManager::cNbZones)
    return false;
  bit = uint32_t(1) << zone;
  return true;
}

// A current size less what goes: what a zone does not count (its statistics were cleared since,
// or it was not current when the memory came) takes it down to 0, not round to 4 GiB.
uint32_t lessGone(uint32_t current, uint32_t gone)
{
  // With 40 counted and 100 going the result is 0, where a plain subtraction would wrap to
  // 4294967236.
  return current > gone ? current - gone : 0;
}

} // namespace

void OvMemoryZoneManager::OvMemoryZoneSize::clear()
{
  *this = OvMemoryZoneSize();
}

void OvMemoryZoneManager::OvMemoryZoneStat::clear()
{
  *this = OvMemoryZoneStat();
}

void OvMemoryZoneManager::OvMemoryZoneStat::updateAllocation(uint32_t objectSize, uint32_t blockSize)
{
  // The pairs hold pointers, so the same steps update the object sizes and the block sizes in
  // place.
  for (auto [sizes, size] : {std::pair<OvMemoryZoneSize*, uint32_t>(&mObjectsSize, objectSize),
                             std::pair<OvMemoryZoneSize*, uint32_t>(&mBlocksSize, blockSize)}) {
    sizes->setTotalAllocatedSize(sizes->getTotalAllocatedSize() + size);
    sizes->setCurrentAllocatedSize(sizes->getCurrentAllocatedSize() + size);
    // The peak is compared after the current size has grown, so it takes in this allocation.
    if (sizes->getCurrentAllocatedSize() > sizes->getPeakAllocatedSize())
      sizes->setPeakAllocatedSize(sizes->getCurrentAllocatedSize());
  }
  ++mNbAllocations;
}

void OvMemoryZoneManager::OvMemoryZoneStat::updateDeallocation(uint32_t objectSize, uint32_t blockSize, bool unexpected)
{
  for (auto [sizes, size] : {std::pair<OvMemoryZoneSize*, uint32_t>(&mObjectsSize, objectSize),
                             std::pair<OvMemoryZoneSize*, uint32_t>(&mBlocksSize, blockSize)}) {
    sizes->setTotalDeallocatedSize(sizes->getTotalDeallocatedSize() + size);
    // An unexpected size leaves the current size alone, because this zone never added it. If a
    // zone holds 100 bytes and 40 unexpected ones go, it still shows 100 current, with 40 in both
    // the deallocated total and the unexpected size.
    if (unexpected)
      sizes->setUnexpectedDeallocatedSize(sizes->getUnexpectedDeallocatedSize() + size);
    else
      sizes->setCurrentAllocatedSize(lessGone(sizes->getCurrentAllocatedSize(), size));
  }
  if (unexpected)
    ++mNbUnexpectedDeallocations;
  ++mNbDeallocations;
}

void OvMemoryZoneManager::OvMemoryZoneStat::updateLocalVariableAllocation(uint32_t size, const void*)
{
  OvMemoryZoneSize& sizes = mLocalVariablesSize;
  sizes.setTotalAllocatedSize(sizes.getTotalAllocatedSize() + size);
  sizes.setCurrentAllocatedSize(sizes.getCurrentAllocatedSize() + size);
  if (sizes.getCurrentAllocatedSize() > sizes.getPeakAllocatedSize())
    sizes.setPeakAllocatedSize(sizes.getCurrentAllocatedSize());
  ++mNbLocalVariables;
}

void OvMemoryZoneManager::OvMemoryZoneStat::updateLocalVariableDeallocation(uint32_t size, const void*, bool unexpected)
{
  OvMemoryZoneSize& sizes = mLocalVariablesSize;
  sizes.setTotalDeallocatedSize(sizes.getTotalDeallocatedSize() + size);
  if (unexpected) {
    sizes.setUnexpectedDeallocatedSize(sizes.getUnexpectedDeallocatedSize() + size);
    // This counter is shared with updateDeallocation, so it mixes objects and local variables.
    ++mNbUnexpectedDeallocations;
  } else {
    sizes.setCurrentAllocatedSize(lessGone(sizes.getCurrentAllocatedSize(), size));
    // Unlike mNbAllocations, which only grows until cleared, this counts the variables still
    // alive. The test keeps it from wrapping below 0 after a clear.
    if (mNbLocalVariables > 0)
      --mNbLocalVariables;
  }
}

OvMemoryZoneManager::OvMemoryZoneManager()
{
  // Must precede the push, as it empties the table that zone 0's entry goes into.
  initialize();
  mIsEnabled = true;
  pushZone(0);
}

OvMemoryZoneManager::~OvMemoryZoneManager()
{
  finalize();
}

void OvMemoryZoneManager::initialize()
{
  // The table's nodes are created as zones are first pushed: making the table itself cannot
  // fail.
  mStatTable.clear();
  raiseException("OvMemoryZoneManager::sInstance initialized.", __FILE__, __LINE__);
}

void OvMemoryZoneManager::finalize()
{
  // Pointers handed out by getMemoryZoneStat dangle from here on. The mask keeps its bits, and
  // forEachCurrentZone skips a zone that has no entry.
  mStatTable.clear();
}

bool OvMemoryZoneManager::pushZone(uint32_t zone)
{
  std::lock_guard<std::recursive_mutex> lock(*mMutex);
  uint32_t bit = 0;
  if (!getZoneBit(zone, bit))
    return false;
  try {
    // The entry is made before the bit is set, so running out of memory leaves the mask unchanged.
    // A zone pushed again after a pop finds its old entry and goes on counting from there.
    mStatTable.try_emplace(zone);
  } catch (const std::bad_alloc&) {
    raiseException(">> FATAL ERROR << Unable to initialize memory-stat", __FILE__, __LINE__);
    return false;
  }
  // Pushes do not nest: a second push returns false, and a single pop ends the zone.
  if ((mCurrentZonesMask & bit) != 0)
    return false;
  mCurrentZonesMask |= bit;
  return true;
}

bool OvMemoryZoneManager::popZone(uint32_t zone)
{
  std::lock_guard<std::recursive_mutex> lock(*mMutex);
  uint32_t bit = 0;
  if (!getZoneBit(zone, bit) || (mCurrentZonesMask & bit) == 0)
    return false;
  mCurrentZonesMask &= ~bit;
  return true;
}

const OvMemoryZoneManager::OvMemoryZoneStat* OvMemoryZoneManager::getMemoryZoneStat(uint32_t zone) const
{
  // The entries never move: the statistics stay where they are while zones are added.
  std::lock_guard<std::recursive_mutex> lock(*mMutex);
  // Null means the zone has no entry. The lock covers the search only, not the caller's later
  // reads.
  const auto found = mStatTable.find(zone);
  return found != mStatTable.end() ? &found->second : nullptr;
}

OvMemoryZoneManager::OvMemoryZoneStat* OvMemoryZoneManager::editMemoryZoneStat(uint32_t zone)
{
  std::lock_guard<std::recursive_mutex> lock(*mMutex);
  const auto found = mStatTable.find(zone);
  return found != mStatTable.end() ? &found->second : nullptr;
}

template <typename Update> void OvMemoryZoneManager::forEachCurrentZone(Update update)
{
  // Held across the whole loop, so the current zones change together for one event.
  std::lock_guard<std::recursive_mutex> lock(*mMutex);
  // The set bits of the mask, lowest first.
  for (uint32_t mask = mCurrentZonesMask; mask != 0; mask &= mask - 1) {
    // A mask of 0x51 visits zones 0, 4 and 6, becoming 0x50, 0x40, then 0. The loop ends at 0, for
    // which __builtin_ctz is undefined.
    const uint32_t zone = uint32_t(__builtin_ctz(mask));
    const auto found = mStatTable.find(zone);
    if (found != mStatTable.end())
      update(zone, found->second);
  }
}

void OvMemoryZoneManager::memoryZoneAllocated(uint32_t objectSize, uint32_t blockSize, const char*, uint32_t)
{
  forEachCurrentZone([&](uint32_t, OvMemoryZoneStat& stat) { stat.updateAllocation(objectSize, blockSize); });
}

void OvMemoryZoneManager::memoryZoneDeallocated(uint32_t objectSize, uint32_t blockSize, const char* file,
                                                uint32_t line, uint32_t zonesMask)
{
  forEachCurrentZone([&](uint32_t zone, OvMemoryZoneStat& stat) {
    // An object that came in zones 0 and 4 has mask 0x11. Freed while 0 and 6 are current, it is
    // expected in 0 and unexpected in 6; zone 4 is not visited and still counts it as current.
    const bool unexpected = (zonesMask & (uint32_t(1) << zone)) == 0;
    if (unexpected)
      raiseException(">> UNEXPECTED DEALLOCATION << : deallocation of object that were not allocated in the same "
                     "zone !",
                     file, line);
    stat.updateDeallocation(objectSize, blockSize, unexpected);
  });
}

void OvMemoryZoneManager::memoryZoneLocalVariableAllocated(uint32_t size, const void* address, const char*, uint32_t)
{
  forEachCurrentZone([&](uint32_t, OvMemoryZoneStat& stat) { stat.updateLocalVariableAllocation(size, address); });
}

void OvMemoryZoneManager::memoryZoneLocalVariableDeallocated(uint32_t size, const void* address, const char*, uint32_t)
{
  forEachCurrentZone(
      [&](uint32_t, OvMemoryZoneStat& stat) { stat.updateLocalVariableDeallocation(size, address, false); });
}

// Throws nothing despite its name: it writes one line such as "z.cpp( 3 ) : message" to the
// debugger output, and callers carry on after it. A null file drops the prefix.
void OvMemoryZoneManager::raiseException(const char* message, const char* file, uint32_t line)
{
  try {
    OvMallocString text;
    if (file != nullptr) {
      text += file;
      text += "( ";
      // Room enough for the longest 32-bit number, 10 digits, and its terminator.
      char number[16];
      std::snprintf(number, sizeof(number), "%u", unsigned(line));
      text += number;
      text += " ) : ";
    }
    text += message != nullptr ? message : ">> ANONYMOUS EXCEPTION <<";
    text += '\n';
    MemoryPlatform::writeDebuggerOutput(text.data(), text.size());
  } catch (const std::bad_alloc&) {
    // Out of memory: the message is lost, the program goes on.
  }
}
