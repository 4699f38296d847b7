// What callers of the registry rely on in its counts: every operation moves the registry's
// counters and the statistics of the current zones by exactly its own amount, a request that
// is refused moves nothing, the counts add up when objects come and go on different threads,
// and the leak report then lists exactly the objects still held.
#include "MemoryPackage/OvAllocationRegistry.h"

#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace OvFoundation {
namespace OvAllocationAccountingTest {

using namespace MemoryTest;
using OvMemoryZoneStat = OvMemoryZoneManager::OvMemoryZoneStat;
using OvMemoryZoneSize = OvMemoryZoneManager::OvMemoryZoneSize;

// Everything an operation may move: the registry's counters and one zone's statistics.
struct OvCounts
{
  uint64_t mAllocatedBytes = 0;
  uint32_t mNextAllocation = 0;
  uint32_t mNextDeallocation = 0;
  std::size_t mNbRecords = 0; // from a report without release
  uint32_t mNbAllocations = 0;
  uint32_t mNbDeallocations = 0;
  uint32_t mNbUnexpected = 0;
  uint32_t mObjectsAllocated = 0;
  uint32_t mObjectsDeallocated = 0;
  uint32_t mObjectsCurrent = 0;
  uint32_t mObjectsPeak = 0;
  uint32_t mBlocksAllocated = 0;
  uint32_t mBlocksDeallocated = 0;
  uint32_t mBlocksCurrent = 0;
};

// A registry with guard bytes and a zone manager (the switch is set while it is made), its
// reports sent to a temporary folder.
class OvAccountedRegistry
{
public:
  static constexpr uint32_t cSentinelSize = 3;

  OvAccountedRegistry()
  {
    OvTrackingSwitch tracking("1");
    OvOutputCapture err(2);
    mRegistry = std::make_unique<OvAllocationRegistry>(cSentinelSize, uint8_t(0xA1), uint8_t(0xB2));
    mRegistry->setOutputFile(mFolder.getFile("memoryLeaks.txt").c_str());
    mSweeper = std::make_unique<OvLeakSweeper>(*mRegistry);
  }

  OvAllocationRegistry& edit() { return *mRegistry; }
  const OvMemoryZoneStat& zone(uint32_t number) const
  {
    const OvMemoryZoneStat* stat = mRegistry->getMemoryZoneManager()->getMemoryZoneStat(number);
    EXPECT_NE(stat, nullptr) << "zone " << number << " was never pushed";
    static const OvMemoryZoneStat cNone;
    return stat != nullptr ? *stat : cNone;
  }

  // The report without release, quietly: its result and its leak lines as written to the file.
  uint32_t listLeaks(std::vector<std::string>* lines = nullptr)
  {
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    const uint32_t count = mRegistry->checkMemoryLeaks(false);
    err.finish();
    out.finish();
    if (lines != nullptr) {
      lines->clear();
      for (const std::string& line : splitLines(readFile(mFolder.getFile("memoryLeaks.txt")))) {
        if (line.find(">> MEMORY LEAK << ") != std::string::npos)
          lines->push_back(line);
      }
    }
    return count;
  }

  OvCounts counts(uint32_t zoneNumber = 0)
  {
    OvCounts counts;
    counts.mAllocatedBytes = mRegistry->getAllocatedBytes();
    counts.mNextAllocation = mRegistry->getNextAllocationIndex();
    counts.mNextDeallocation = mRegistry->getNextDeallocationIndex();
    counts.mNbRecords = listLeaks();
    const OvMemoryZoneStat& stat = zone(zoneNumber);
    counts.mNbAllocations = stat.getNbAllocations();
    counts.mNbDeallocations = stat.getNbDeallocations();
    counts.mNbUnexpected = stat.getNbUnexpectedDeallocations();
    counts.mObjectsAllocated = stat.getObjectsSize().getTotalAllocatedSize();
    counts.mObjectsDeallocated = stat.getObjectsSize().getTotalDeallocatedSize();
    counts.mObjectsCurrent = stat.getObjectsSize().getCurrentAllocatedSize();
    counts.mObjectsPeak = stat.getObjectsSize().getPeakAllocatedSize();
    counts.mBlocksAllocated = stat.getBlocksSize().getTotalAllocatedSize();
    counts.mBlocksDeallocated = stat.getBlocksSize().getTotalDeallocatedSize();
    counts.mBlocksCurrent = stat.getBlocksSize().getCurrentAllocatedSize();
    return counts;
  }

private:
  OvTemporaryFolder mFolder;
  std::unique_ptr<OvAllocationRegistry> mRegistry;
  std::unique_ptr<OvLeakSweeper> mSweeper;
};

void expectCounts(const OvCounts& actual, const OvCounts& expected)
{
  EXPECT_EQ(actual.mAllocatedBytes, expected.mAllocatedBytes);
  EXPECT_EQ(actual.mNextAllocation, expected.mNextAllocation);
  EXPECT_EQ(actual.mNextDeallocation, expected.mNextDeallocation);
  EXPECT_EQ(actual.mNbRecords, expected.mNbRecords);
  EXPECT_EQ(actual.mNbAllocations, expected.mNbAllocations);
  EXPECT_EQ(actual.mNbDeallocations, expected.mNbDeallocations);
  EXPECT_EQ(actual.mNbUnexpected, expected.mNbUnexpected);
  EXPECT_EQ(actual.mObjectsAllocated, expected.mObjectsAllocated);
  EXPECT_EQ(actual.mObjectsDeallocated, expected.mObjectsDeallocated);
  EXPECT_EQ(actual.mObjectsCurrent, expected.mObjectsCurrent);
  EXPECT_EQ(actual.mObjectsPeak, expected.mObjectsPeak);
  EXPECT_EQ(actual.mBlocksAllocated, expected.mBlocksAllocated);
  EXPECT_EQ(actual.mBlocksDeallocated, expected.mBlocksDeallocated);
  EXPECT_EQ(actual.mBlocksCurrent, expected.mBlocksCurrent);
}

// One step of a session on one registry, applied to the counts the step should leave.
struct OvStep
{
  const char* mName;
  std::function<void(OvAllocationRegistry&)> mRun;
  std::function<void(OvCounts&)> mExpect;
  std::string mMessages; // what the step reports on the debugger output
};

// The counts of an object of a given size coming (allocated) or going (freed as expected).
void come(OvCounts& counts, uint32_t size, bool newIndex = true)
{
  const uint32_t block = size + 2 * OvAccountedRegistry::cSentinelSize;
  counts.mAllocatedBytes += size;
  counts.mNextAllocation += newIndex ? 1 : 0;
  counts.mNbRecords += 1;
  counts.mNbAllocations += 1;
  counts.mObjectsAllocated += size;
  counts.mObjectsCurrent += size;
  counts.mObjectsPeak = std::max(counts.mObjectsPeak, counts.mObjectsCurrent);
  counts.mBlocksAllocated += block;
  counts.mBlocksCurrent += block;
}

void go(OvCounts& counts, uint32_t size)
{
  const uint32_t block = size + 2 * OvAccountedRegistry::cSentinelSize;
  counts.mAllocatedBytes -= size;
  counts.mNbRecords -= 1;
  counts.mNbDeallocations += 1;
  counts.mObjectsDeallocated += size;
  counts.mObjectsCurrent -= size;
  counts.mBlocksDeallocated += block;
  counts.mBlocksCurrent -= block;
}

// A reallocation counts in the zones as the old object going and the new one coming; it takes
// a new allocation index, and a deallocation index only when the object moved.
void resize(OvCounts& counts, uint32_t from, uint32_t to, bool moved)
{
  go(counts, from);
  come(counts, to);
  counts.mNextDeallocation += moved ? 1 : 0;
}

TEST(OvAllocationAccountingTest, EveryOperationMovesTheCountsByItsOwnAmountAndARefusedOneMovesNothing)
{
  OvAccountedRegistry registry;
  std::vector<void*> held(4, nullptr);
  std::vector<void*> gone;
  std::vector<char*> foreign;
  foreign.push_back(static_cast<char*>(std::malloc(32)));
  std::memset(foreign.back(), 'f', 32);
  bool moved = false;
  auto notRegistered = [](const char* file, uint32_t line) {
    return std::string(file) + "( " + std::to_string(line) + " ) : >> ERROR << Not registered address exception.\n\n";
  };
  auto nothing = [](OvCounts&) {};

  const OvStep steps[] = {
      {"an object of 10 bytes", [&](OvAllocationRegistry& r) { held[0] = r.allocateObjectMemoryBlock(10, "a.cpp", 1); },
       [](OvCounts& c) { come(c, 10); }, ""},
      {"an object of 0 bytes", [&](OvAllocationRegistry& r) { held[1] = r.allocateObjectMemoryBlock(0, "a.cpp", 2); },
       [](OvCounts& c) { come(c, 0); }, ""},
      {"a reallocation of none",
       [&](OvAllocationRegistry& r) { held[2] = r.reallocateObjectMemoryBlock(nullptr, 7, "a.cpp", 3); },
       [](OvCounts& c) { come(c, 7); }, ""},
      {"a release of none", [](OvAllocationRegistry& r) { r.deallocateObjectMemoryBlock(nullptr, "a.cpp", 4); },
       nothing, ""},
      {"an object grown",
       [&](OvAllocationRegistry& r) {
         void* resized = r.reallocateObjectMemoryBlock(held[0], 3000, "a.cpp", 5);
         moved = resized != held[0];
         if (moved)
           gone.push_back(held[0]);
         held[0] = resized;
       },
       [&](OvCounts& c) { resize(c, 10, 3000, moved); }, ""},
      {"an object of 0 bytes grown",
       [&](OvAllocationRegistry& r) {
         void* resized = r.reallocateObjectMemoryBlock(held[1], 5, "a.cpp", 6);
         moved = resized != held[1];
         if (moved)
           gone.push_back(held[1]);
         held[1] = resized;
       },
       [&](OvCounts& c) { resize(c, 0, 5, moved); }, ""},
      {"an object shrunk to 0 bytes",
       [&](OvAllocationRegistry& r) {
         void* resized = r.reallocateObjectMemoryBlock(held[2], 0, "a.cpp", 7);
         moved = resized != held[2];
         if (moved)
           gone.push_back(held[2]);
         held[2] = resized;
       },
       [&](OvCounts& c) { resize(c, 7, 0, moved); }, ""},
      {"an object released",
       [&](OvAllocationRegistry& r) {
         r.deallocateObjectMemoryBlock(held[0], "a.cpp", 8);
         gone.push_back(held[0]);
       },
       [](OvCounts& c) {
         go(c, 3000);
         c.mNextDeallocation += 1;
       },
       ""},
      {"the same object released again",
       [&](OvAllocationRegistry& r) { r.deallocateObjectMemoryBlock(held[0], "a.cpp", 9); }, nothing,
       notRegistered("a.cpp", 9)},
      {"a released object reallocated",
       [&](OvAllocationRegistry& r) { EXPECT_EQ(r.reallocateObjectMemoryBlock(held[0], 64, "a.cpp", 10), nullptr); },
       nothing, notRegistered("a.cpp", 10)},
      {"memory of the C library released",
       [&](OvAllocationRegistry& r) { r.deallocateObjectMemoryBlock(foreign[0], "a.cpp", 11); }, nothing,
       notRegistered("a.cpp", 11)},
      {"an address inside an object released",
       [&](OvAllocationRegistry& r) { r.deallocateObjectMemoryBlock(static_cast<char*>(held[1]) + 1, "a.cpp", 12); },
       nothing, notRegistered("a.cpp", 12)},
      {"the start of an object's block released",
       [&](OvAllocationRegistry& r) {
         r.deallocateObjectMemoryBlock(static_cast<char*>(held[1]) - OvAccountedRegistry::cSentinelSize, "a.cpp", 13);
       },
       nothing, notRegistered("a.cpp", 13)},
      {"an address inside an object reallocated",
       [&](OvAllocationRegistry& r) {
         EXPECT_EQ(r.reallocateObjectMemoryBlock(static_cast<char*>(held[1]) + 2, 40, "a.cpp", 14), nullptr);
       },
       nothing, notRegistered("a.cpp", 14)},
      {"an object of 0 bytes released",
       [&](OvAllocationRegistry& r) {
         r.deallocateObjectMemoryBlock(held[2], "a.cpp", 15);
         gone.push_back(held[2]);
       },
       [](OvCounts& c) {
         go(c, 0);
         c.mNextDeallocation += 1;
       },
       ""},
      {"an object of 0 bytes released again",
       [&](OvAllocationRegistry& r) { r.deallocateObjectMemoryBlock(held[2], "a.cpp", 16); }, nothing,
       notRegistered("a.cpp", 16)},
  };

  OvCounts expected = registry.counts();
  expectCounts(expected, OvCounts());
  for (const OvStep& step : steps) {
    SCOPED_TRACE(step.mName);
    OvOutputCapture err(2);
    step.mRun(registry.edit());
    EXPECT_EQ(err.finish(), step.mMessages);
    step.mExpect(expected);
    expectCounts(registry.counts(), expected);
    // A refused request damages no object that is still held.
    for (void* object : held) {
      if (object != nullptr && std::find(gone.begin(), gone.end(), object) == gone.end()) {
        EXPECT_TRUE(registry.edit().checkObjectBounds(object));
      }
    }
  }
  EXPECT_TRUE(registry.edit().isAllocatedObjectMemoryBlock(5, held[1]));
  for (char* memory : foreign) {
    EXPECT_EQ(std::string(memory, 32), std::string(32, 'f'));
    std::free(memory);
  }
  registry.edit().deallocateObjectMemoryBlock(held[1], "a.cpp", 17);
  EXPECT_EQ(registry.edit().getAllocatedBytes(), 0u);
}

// Zones follow each object: an object counts in the zones that were current when it came and
// goes from those current when it goes, whatever the thread that frees it.
TEST(OvAllocationAccountingTest, AReallocationMovesAnObjectBetweenZones)
{
  OvAccountedRegistry registry;
  OvMemoryZoneManager& zones = *registry.edit().editMemoryZoneManager();
  ASSERT_TRUE(zones.pushZone(4));
  void* object = registry.edit().allocateObjectMemoryBlock(100, "z.cpp", 1);
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(zones.popZone(4));
  ASSERT_TRUE(zones.pushZone(6));
  // Resized while zones 0 and 6 are current: it goes from zone 0 as expected, from zone 6 as
  // unexpected (it did not come there), and comes into zones 0 and 6.
  OvOutputCapture err(2);
  object = registry.edit().reallocateObjectMemoryBlock(object, 40, "z.cpp", 2);
  EXPECT_EQ(err.finish(),
            "z.cpp( 2 ) : >> UNEXPECTED DEALLOCATION << : deallocation of object that were not allocated in the "
            "same zone !\n");
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(zones.popZone(6));
  ASSERT_TRUE(zones.pushZone(4));
  // Freed while zones 0 and 4 are current from another thread: expected in zone 0, unexpected
  // in zone 4, whose bit the reallocation's zones no longer carry.
  std::string messages;
  std::thread([&] {
    OvOutputCapture freeing(2);
    registry.edit().deallocateObjectMemoryBlock(object, "z.cpp", 3);
    messages = freeing.finish();
  }).join();
  EXPECT_EQ(messages, "z.cpp( 3 ) : >> UNEXPECTED DEALLOCATION << : deallocation of object that were not allocated "
                      "in the same zone !\n");

  struct OvZoneRow
  {
    uint32_t mZone;
    uint32_t mAllocations;
    uint32_t mDeallocations;
    uint32_t mUnexpected;
    uint32_t mTotalAllocated;
    uint32_t mTotalDeallocated;
    uint32_t mPeak;
    uint32_t mCurrent;
    uint32_t mUnexpectedSize;
  };
  const OvZoneRow rows[] = {
      {0, 2, 2, 0, 140, 140, 100, 0, 0},
      {4, 1, 1, 1, 100, 40, 100, 100, 40},
      {6, 1, 1, 1, 40, 100, 40, 40, 100},
  };
  for (const OvZoneRow& row : rows) {
    SCOPED_TRACE("zone " + std::to_string(row.mZone));
    const OvMemoryZoneStat& stat = registry.zone(row.mZone);
    EXPECT_EQ(stat.getNbAllocations(), row.mAllocations);
    EXPECT_EQ(stat.getNbDeallocations(), row.mDeallocations);
    EXPECT_EQ(stat.getNbUnexpectedDeallocations(), row.mUnexpected);
    const OvMemoryZoneSize& sizes = stat.getObjectsSize();
    EXPECT_EQ(sizes.getTotalAllocatedSize(), row.mTotalAllocated);
    EXPECT_EQ(sizes.getTotalDeallocatedSize(), row.mTotalDeallocated);
    EXPECT_EQ(sizes.getPeakAllocatedSize(), row.mPeak);
    EXPECT_EQ(sizes.getCurrentAllocatedSize(), row.mCurrent);
    EXPECT_EQ(sizes.getUnexpectedDeallocatedSize(), row.mUnexpectedSize);
  }
  EXPECT_EQ(registry.edit().getAllocatedBytes(), 0u);
  EXPECT_EQ(registry.listLeaks(), 0u);
}

// Objects made on some threads, resized and freed on others, some kept: the registry's and
// zone 0's counts add up, the peak is at least what was held at once, and the leak report
// lists exactly the objects still held, each with its size and the place that last asked for it.
TEST(OvAllocationAccountingTest, CountsAddUpWhenThreadsHandObjectsToEachOther)
{
  OvAccountedRegistry registry;
  OvAllocationRegistry& shared = registry.edit();
  const uint32_t cNbProducers = 3;
  const uint32_t cNbConsumers = 3;
  const uint32_t cNbObjects = 3000; // per producer
  const uint32_t cHeldAtOnce = 64;  // per producer, before the first hand-over

  struct OvObject
  {
    void* mAddress;
    uint32_t mSize;
    uint32_t mLine;
  };
  std::mutex queueMutex;
  std::condition_variable queueChanged;
  std::deque<OvObject> queue;
  uint32_t nbProducersDone = 0;
  std::mutex resultMutex;
  std::map<void*, OvObject> kept;
  uint32_t nbRefused = 0;
  uint32_t nbFrees = 0;
  uint32_t nbResizes = 0;
  uint32_t nbMoves = 0;
  uint64_t heldAtOnce = 0;

  // One allocation of the run breaks into the debugger (none is attached: it is only reported),
  // whichever thread makes it. A reallocation takes an index too but never checks it, so the
  // index is one that only an allocation can take: below the first hand-over, before which no
  // object is resized.
  const uint32_t cBreakpoint = cHeldAtOnce / 2;
  shared.setAllocationBreakpoint(cBreakpoint);
  OvOutputCapture err(2);
  std::vector<std::thread> threads;
  // A watcher that holds the lock sees counts that agree with each other: zone 0 is current
  // throughout, so it counts exactly the registered bytes, and each block adds its two guards.
  std::atomic<bool> running{true};
  std::atomic<uint32_t> nbLooks{0};
  std::atomic<uint32_t> nbDisagreements{0};
  std::thread watcher([&] {
    while (running.load()) {
      shared.wait();
      const OvMemoryZoneStat& zone = registry.zone(0);
      const uint64_t bytes = shared.getAllocatedBytes();
      const uint32_t allocations = shared.getNextAllocationIndex();
      if (zone.getObjectsSize().getCurrentAllocatedSize() != bytes || zone.getNbAllocations() != allocations ||
          zone.getObjectsSize().getPeakAllocatedSize() < bytes)
        ++nbDisagreements;
      shared.signal();
      ++nbLooks;
      std::this_thread::yield();
    }
  });
  for (uint32_t p = 0; p < cNbProducers; ++p) {
    threads.emplace_back([&, p] {
      std::vector<OvObject> batch;
      uint64_t batchBytes = 0;
      for (uint32_t i = 0; i < cNbObjects; ++i) {
        const uint32_t size = (i * 37 + p * 11) % 700; // zero sizes among them
        const uint32_t line = p * 100000 + i;
        void* address = shared.allocateObjectMemoryBlock(size, "producer.cpp", line);
        if (address == nullptr) {
          std::lock_guard<std::mutex> lock(resultMutex);
          ++nbRefused;
          continue;
        }
        batch.push_back({address, size, line});
        batchBytes += size;
        if (i + 1 == cHeldAtOnce) {
          std::lock_guard<std::mutex> lock(resultMutex);
          heldAtOnce = std::max(heldAtOnce, batchBytes);
        }
        if (batch.size() >= cHeldAtOnce || i + 1 == cNbObjects) {
          std::lock_guard<std::mutex> lock(queueMutex);
          queue.insert(queue.end(), batch.begin(), batch.end());
          batch.clear();
          batchBytes = 0;
          queueChanged.notify_all();
        }
      }
      std::lock_guard<std::mutex> lock(queueMutex);
      ++nbProducersDone;
      queueChanged.notify_all();
    });
  }
  for (uint32_t c = 0; c < cNbConsumers; ++c) {
    threads.emplace_back([&, c] {
      uint32_t seen = 0;
      for (;;) {
        OvObject object{};
        {
          std::unique_lock<std::mutex> lock(queueMutex);
          queueChanged.wait(lock, [&] { return !queue.empty() || nbProducersDone == cNbProducers; });
          if (queue.empty())
            return;
          object = queue.front();
          queue.pop_front();
        }
        ++seen;
        const uint32_t kind = (seen + c) % 5;
        if (kind == 0 || kind == 1) {
          const uint32_t size = kind == 0 ? object.mSize / 2 : object.mSize + 2000;
          const uint32_t line = 900000 + c * 10000 + seen;
          void* resized = shared.reallocateObjectMemoryBlock(object.mAddress, size, "consumer.cpp", line);
          std::lock_guard<std::mutex> lock(resultMutex);
          if (resized == nullptr) {
            ++nbRefused;
            continue;
          }
          ++nbResizes;
          nbMoves += resized != object.mAddress ? 1 : 0;
          object = {resized, size, line};
        }
        if (!shared.checkObjectBounds(object.mAddress)) {
          std::lock_guard<std::mutex> lock(resultMutex);
          ++nbRefused;
        }
        if (kind == 2) {
          std::lock_guard<std::mutex> lock(resultMutex);
          kept[object.mAddress] = object;
          continue;
        }
        shared.deallocateObjectMemoryBlock(object.mAddress, "consumer.cpp", 1);
        std::lock_guard<std::mutex> lock(resultMutex);
        ++nbFrees;
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  running = false;
  watcher.join();
  const std::string messages = err.finish();
  EXPECT_TRUE(
      std::regex_match(messages, std::regex(R"((producer|consumer)\.cpp\( \d+ \) : >> BREAKPOINT << Allocation #)" +
                                            std::to_string(cBreakpoint) + "\n\n")))
      << messages;
  ASSERT_EQ(nbRefused, 0u);
  EXPECT_GT(nbLooks.load(), 0u);
  EXPECT_EQ(nbDisagreements.load(), 0u);

  const uint32_t nbObjects = cNbProducers * cNbObjects;
  uint64_t keptBytes = 0;
  for (const auto& entry : kept)
    keptBytes += entry.second.mSize;
  EXPECT_EQ(nbFrees + kept.size(), nbObjects);
  EXPECT_EQ(shared.getAllocatedBytes(), keptBytes);
  EXPECT_EQ(shared.getNextAllocationIndex(), nbObjects + nbResizes);
  EXPECT_EQ(shared.getNextDeallocationIndex(), nbFrees + nbMoves);
  for (const auto& entry : kept)
    EXPECT_TRUE(shared.isAllocatedObjectMemoryBlock(entry.second.mSize, entry.first));

  // Zone 0 was current throughout: it saw every allocation and every deallocation.
  const OvMemoryZoneStat& zone = registry.zone(0);
  EXPECT_EQ(zone.getNbAllocations(), nbObjects + nbResizes);
  EXPECT_EQ(zone.getNbDeallocations(), nbFrees + nbResizes);
  EXPECT_EQ(zone.getNbUnexpectedDeallocations(), 0u);
  const OvMemoryZoneSize& objects = zone.getObjectsSize();
  EXPECT_EQ(objects.getCurrentAllocatedSize(), keptBytes);
  EXPECT_EQ(objects.getTotalAllocatedSize() - objects.getTotalDeallocatedSize(), keptBytes);
  EXPECT_GE(objects.getPeakAllocatedSize(), heldAtOnce);
  EXPECT_GE(objects.getPeakAllocatedSize(), keptBytes);
  EXPECT_LE(objects.getPeakAllocatedSize(), objects.getTotalAllocatedSize());
  const OvMemoryZoneSize& blocks = zone.getBlocksSize();
  const uint64_t guards = 2 * OvAccountedRegistry::cSentinelSize;
  EXPECT_EQ(blocks.getCurrentAllocatedSize(), keptBytes + guards * kept.size());
  EXPECT_EQ(blocks.getTotalAllocatedSize(), objects.getTotalAllocatedSize() + guards * zone.getNbAllocations());
  EXPECT_EQ(blocks.getTotalDeallocatedSize(), objects.getTotalDeallocatedSize() + guards * zone.getNbDeallocations());

  // The report lists the objects still held, in address order, and nothing else.
  std::vector<std::string> lines;
  EXPECT_EQ(registry.listLeaks(&lines), kept.size());
  ASSERT_EQ(lines.size(), kept.size());
  std::size_t row = 0;
  for (const auto& [address, object] : kept) {
    const std::string file = object.mLine >= 900000 ? "consumer.cpp" : "producer.cpp";
    const std::string expected = file + "( " + std::to_string(object.mLine) + " ) : >> MEMORY LEAK << #";
    const std::string sizes = "] - Object[ " + std::to_string(object.mSize) + " byte(s) @ " + formatAddress(address) +
                              " ] - Block[ " + std::to_string(object.mSize + guards) + " byte(s) @ " +
                              formatAddress(static_cast<const char*>(address) - OvAccountedRegistry::cSentinelSize) +
                              " ] => [! DEALLOCATED !]";
    EXPECT_EQ(lines[row].compare(0, expected.size(), expected), 0) << lines[row];
    EXPECT_NE(lines[row].find("[---][Object][---" + sizes), std::string::npos) << lines[row];
    ++row;
  }
  for (const auto& entry : kept)
    shared.deallocateObjectMemoryBlock(entry.first, "consumer.cpp", 2);
  EXPECT_EQ(shared.getAllocatedBytes(), 0u);
  EXPECT_EQ(zone.getObjectsSize().getCurrentAllocatedSize(), 0u);
  EXPECT_EQ(registry.listLeaks(), 0u);
}

// Releases that the registry must refuse, raced by several threads against the same objects:
// each object goes exactly once, every other attempt is reported, and no count goes wrong.
TEST(OvAllocationAccountingTest, ObjectsReleasedByRacingThreadsGoExactlyOnce)
{
  OvAccountedRegistry registry;
  OvAllocationRegistry& shared = registry.edit();
  const uint32_t cNbThreads = 4;
  const uint32_t cNbObjects = 2000;
  std::vector<void*> objects;
  for (uint32_t i = 0; i < cNbObjects; ++i)
    objects.push_back(shared.allocateObjectMemoryBlock(16 + i % 50, "race.cpp", i));
  uint64_t totalBytes = 0;
  for (uint32_t i = 0; i < cNbObjects; ++i)
    totalBytes += 16 + i % 50;
  ASSERT_EQ(shared.getAllocatedBytes(), totalBytes);

  OvOutputCapture err(2);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < cNbThreads; ++t) {
    threads.emplace_back([&] {
      for (void* object : objects)
        shared.deallocateObjectMemoryBlock(object, "race.cpp", 7);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  const std::string messages = err.finish();
  const std::string report = "race.cpp( 7 ) : >> ERROR << Not registered address exception.\n\n";
  std::size_t nbReports = 0;
  for (std::size_t at = messages.find(report); at != std::string::npos; at = messages.find(report, at + 1))
    ++nbReports;
  EXPECT_EQ(nbReports, std::size_t(cNbThreads - 1) * cNbObjects);
  EXPECT_EQ(messages.size(), nbReports * report.size());
  EXPECT_EQ(shared.getAllocatedBytes(), 0u);
  EXPECT_EQ(shared.getNextDeallocationIndex(), cNbObjects);
  const OvMemoryZoneStat& zone = registry.zone(0);
  EXPECT_EQ(zone.getNbDeallocations(), cNbObjects);
  EXPECT_EQ(zone.getObjectsSize().getTotalDeallocatedSize(), totalBytes);
  EXPECT_EQ(zone.getObjectsSize().getCurrentAllocatedSize(), 0u);
  EXPECT_EQ(registry.listLeaks(), 0u);
}

// Threads that use the registry first at the same moment all get the one singleton, made once.
TEST(OvAllocationAccountingTest, ThreadsThatUseTheRegistryFirstShareOneSingleton)
{
  OvTemporaryFolder folder;
  OvTrackingSwitch tracking("1");
  {
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    OvAllocationRegistry::initializeClass();
    OvAllocationRegistry::finalizeClass();
  }
  const uint32_t cNbThreads = 8;
  std::vector<OvAllocationRegistry*> seen(cNbThreads, nullptr);
  std::vector<void*> objects(cNbThreads, nullptr);
  std::atomic<uint32_t> ready{0};
  OvOutputCapture err(2);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < cNbThreads; ++t) {
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < cNbThreads)
        std::this_thread::yield();
      seen[t] = &OvAllocationRegistry::edit();
      objects[t] = seen[t]->allocateObjectMemoryBlock(10 + t, "first.cpp", t);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  const std::string messages = err.finish();
  OvAllocationRegistry& registry = OvAllocationRegistry::edit();
  for (uint32_t t = 0; t < cNbThreads; ++t) {
    EXPECT_EQ(seen[t], &registry);
    EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(10 + t, objects[t]));
  }
  EXPECT_EQ(registry.getNextAllocationIndex(), cNbThreads);
  // The block table's message, the zone manager's, and the block table's again: once.
  EXPECT_EQ(splitLines(messages).size(), 5u) << messages;
  registry.setOutputFile(folder.getFile("memoryLeaks.txt").c_str());
  OvOutputCapture out(1);
  OvOutputCapture finalizing(2);
  OvAllocationRegistry::initializeClass();
  OvAllocationRegistry::finalizeClass();
  out.finish();
  finalizing.finish();
  EXPECT_EQ(splitLines(readFile(folder.getFile("memoryLeaks.txt"))).size(), 2 * cNbThreads + 3);
}

// The singleton's own state: it starts from nothing, its finalization reports and gives back
// what is still held, and the singleton made by a later use starts from nothing again.
TEST(OvAllocationAccountingTest, EachSingletonStartsFromNothing)
{
  OvTemporaryFolder folder;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("singleton " + std::to_string(round + 1));
    const std::string reportFile = folder.getFile("round" + std::to_string(round) + ".txt");
    OvTrackingSwitch tracking("1");
    {
      // Whatever singleton an earlier use left goes first.
      OvOutputCapture out(1);
      OvOutputCapture err(2);
      OvAllocationRegistry::initializeClass();
      OvAllocationRegistry::finalizeClass();
    }
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    OvAllocationRegistry::initializeClass();
    OvAllocationRegistry& registry = OvAllocationRegistry::edit();
    registry.setOutputFile(reportFile.c_str());
    EXPECT_TRUE(registry.isEnabled());
    EXPECT_EQ(registry.getAllocatedBytes(), 0u);
    EXPECT_EQ(registry.getNextAllocationIndex(), 0u);
    EXPECT_EQ(registry.getNextDeallocationIndex(), 0u);
    EXPECT_EQ(registry.getSentinelSize(), 0u);
    EXPECT_FALSE(registry.isMemoryBlockInitialized());
    ASSERT_NE(registry.getMemoryZoneManager(), nullptr);
    EXPECT_EQ(registry.getMemoryZoneManager()->getCurrentZonesMask(), 1u);
    const OvMemoryZoneStat* zone = registry.getMemoryZoneManager()->getMemoryZoneStat(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getNbAllocations(), 0u);
    EXPECT_EQ(zone->getObjectsSize().getTotalAllocatedSize(), 0u);
    EXPECT_EQ(registry.getMemoryZoneManager()->getMemoryZoneStat(2), nullptr);

    ASSERT_TRUE(registry.editMemoryZoneManager()->pushZone(2));
    void* kept = registry.allocateObjectMemoryBlock(uint32_t(30 + round), "life.cpp", 10);
    void* freed = registry.allocateObjectMemoryBlock(8, "life.cpp", 11);
    registry.deallocateObjectMemoryBlock(freed, "life.cpp", 12);
    ASSERT_NE(kept, nullptr);
    // Without guard bytes an object is aligned as the C library's memory is, so that a host may
    // send its operator new here.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(kept) % alignof(std::max_align_t), 0u);
    OvAllocationRegistry::finalizeClass();
    EXPECT_EQ(out.finish(), "Writing memory leak report\n");
    const std::string messages = err.finish();
    const std::vector<std::string> lines = splitLines(readFile(reportFile));
    ASSERT_EQ(lines.size(), 5u) << readFile(reportFile);
    EXPECT_EQ(lines[0], "life.cpp( 10 ) : >> MEMORY LEAK << #0 - [][Object][] - Object[ " + std::to_string(30 + round) +
                            " byte(s) @ " + formatAddress(kept) + " ] - Block[ " + std::to_string(30 + round) +
                            " byte(s) @ " + formatAddress(kept) + " ] => [! DEALLOCATED !]");
    EXPECT_NE(lines[2].find(">> MEMORY LEAKS << 1 memory-leak(s) detected"), std::string::npos) << lines[2];
    EXPECT_EQ(messages.find(">> ERROR <<"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("life.cpp( 11 )"), std::string::npos) << messages;
  }
}

} // namespace OvAllocationAccountingTest
} // namespace OvFoundation
