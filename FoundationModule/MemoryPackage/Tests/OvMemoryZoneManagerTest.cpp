/*
 * Exercises a zone manager, on its own and through an allocation registry, by changing which zones
 * are current and then reading the statistics kept per zone. The current zones form a bit mask
 * with zone 0 set at construction, and a block is counted in the zones current when it comes and
 * when it goes. The tests therefore depend on the order of pushes, pops, allocations and frees:
 * moving one across another changes the expected figures. Console output is captured, either to
 * compare reports exactly or to keep construction messages out of a later capture.
 */
#include "MemoryPackage/OvAllocationRegistry.h"
#include "MemoryPackage/OvMemoryZoneManager.h"

#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace OvFoundation {
namespace {

using namespace MemoryTest;
using OvMemoryZoneStat = OvMemoryZoneManager::OvMemoryZoneStat;
using OvMemoryZoneSize = OvMemoryZoneManager::OvMemoryZoneSize;

// The fixed tail of a report. The tests put the place of the deallocation before it, as in "d.cpp(
// 9 ) : ", and compare the whole text, so spacing and the final newline matter.
const char* const cUnexpected =
    ">> UNEXPECTED DEALLOCATION << : deallocation of object that were not allocated in the same zone !\n";

// Filled by position in the braces of each call, so the order of the fields is part of every
// expectation: {30, 10, 30, 20, 0} reads as 30 allocated, 10 given back, peak 30, 20 still held,
// none unexpected.
struct OvSizes
{
  uint32_t mTotalAllocated;
  uint32_t mTotalDeallocated;
  uint32_t mPeak;
  uint32_t mCurrent;
  uint32_t mUnexpected;
};

// Uses EXPECT, so one call reports every figure that differs. A failure points into this helper,
// which is why callers with several calls or rows set a SCOPED_TRACE.
void expectSizes(const OvMemoryZoneSize& sizes, const OvSizes& expected)
{
  EXPECT_EQ(sizes.getTotalAllocatedSize(), expected.mTotalAllocated);
  EXPECT_EQ(sizes.getTotalDeallocatedSize(), expected.mTotalDeallocated);
  EXPECT_EQ(sizes.getPeakAllocatedSize(), expected.mPeak);
  EXPECT_EQ(sizes.getCurrentAllocatedSize(), expected.mCurrent);
  EXPECT_EQ(sizes.getUnexpectedDeallocatedSize(), expected.mUnexpected);
}

// A manager made quietly (its construction announces itself).
std::unique_ptr<OvMemoryZoneManager> makeManager()
{
  // Must be alive while the constructor runs; it is destroyed only after the returned pointer has
  // been built.
  OvOutputCapture err(2);
  return std::make_unique<OvMemoryZoneManager>();
}

TEST(OvMemoryZoneManagerTest, ConstructionAnnouncesItselfAndMakesZoneZeroCurrent)
{
  OvOutputCapture err(2);
  OvMemoryZoneManager manager;
  // regex_match has to cover the whole output, and a dot does not match a newline, so exactly one
  // line is accepted, with any path before the file name and any line number.
  EXPECT_TRUE(std::regex_match(
      err.finish(),
      std::regex(R"(.*OvMemoryZoneManager\.cpp\( \d+ \) : OvMemoryZoneManager::sInstance initialized\.\n)")));
  EXPECT_TRUE(manager.isEnabled());
  EXPECT_EQ(manager.getCurrentZonesMask(), 1u);
  ASSERT_NE(manager.getMemoryZoneStat(0), nullptr);
  EXPECT_EQ(manager.getMemoryZoneStat(0)->getNbAllocations(), 0u);
  // A zone that was never pushed has no statistics at all, so callers must expect null rather than
  // zeroed counters.
  EXPECT_EQ(manager.getMemoryZoneStat(1), nullptr);
}

TEST(OvMemoryZoneManagerTest, PushAndPopSetSingleBits)
{
  // One call on the manager, with the result and the mask expected after it. The steps share one
  // manager, so each row starts from the mask the row above left.
  struct OvStep
  {
    const char* mName;
    bool mPush;
    uint32_t mZone;
    bool mResult;
    uint32_t mMask;
  };
  // Zone n is bit n: zones 0 and 3 give 0x1 + 0x8 = 0x9. The result is true only when the mask
  // changed. Zone 35 is tried because 35 modulo 32 is 3: a shift that wrapped would hit zone 3, so
  // both the push and the pop must be refused while zone 3 is current.
  const OvStep steps[] = {
      {"push a current zone", true, 0, false, 0x1},
      {"push a new zone", true, 3, true, 0x9},
      {"push it again", true, 3, false, 0x9},
      {"pop a zone never pushed", false, 7, false, 0x9},
      {"pop zone 0", false, 0, true, 0x8},
      {"pop it again", false, 0, false, 0x8},
      {"push the last zone", true, 31, true, 0x80000008},
      {"push past the last zone", true, 32, false, 0x80000008},
      {"push a zone that would wrap onto zone 3", true, 35, false, 0x80000008},
      {"pop past the last zone", false, 35, false, 0x80000008},
      {"pop zone 3", false, 3, true, 0x80000000},
      {"push zone 3 back", true, 3, true, 0x80000008},
  };
  std::unique_ptr<OvMemoryZoneManager> manager = makeManager();
  for (const OvStep& step : steps) {
    SCOPED_TRACE(step.mName);
    EXPECT_EQ(step.mPush ? manager->pushZone(step.mZone) : manager->popZone(step.mZone), step.mResult);
    EXPECT_EQ(manager->getCurrentZonesMask(), step.mMask);
  }
  EXPECT_EQ(manager->getMemoryZoneStat(32), nullptr);
  EXPECT_EQ(manager->getMemoryZoneStat(35), nullptr);
  EXPECT_NE(manager->getMemoryZoneStat(31), nullptr);
}

TEST(OvMemoryZoneManagerTest, PeaksStayWhenMemoryGoesBack)
{
  OvTrackingSwitch tracking("1");
  OvOutputCapture err(2);
  OvAllocationRegistry registry(4, 0xAA, 0xBB);
  OvLeakSweeper sweeper(registry);
  void* first = registry.allocateObjectMemoryBlock(10, "z.cpp", 1);
  void* second = registry.allocateObjectMemoryBlock(20, "z.cpp", 2);
  registry.deallocateObjectMemoryBlock(first, "z.cpp", 3);
  const OvMemoryZoneStat* zone = registry.getMemoryZoneManager()->getMemoryZoneStat(0);
  ASSERT_NE(zone, nullptr);
  {
    SCOPED_TRACE("objects");
    // 10 + 20 = 30 allocated, which is also the peak; freeing the first object leaves 20 and does
    // not lower the peak.
    expectSizes(zone->getObjectsSize(), {30, 10, 30, 20, 0});
  }
  {
    SCOPED_TRACE("blocks, with 8 guard bytes each");
    // The blocks are 10 + 8 = 18 and 20 + 8 = 28 bytes: 46 in all, 18 given back, 28 left.
    expectSizes(zone->getBlocksSize(), {46, 18, 46, 28, 0});
  }
  EXPECT_EQ(zone->getNbAllocations(), 2u);
  EXPECT_EQ(zone->getNbDeallocations(), 1u);
  EXPECT_EQ(zone->getNbUnexpectedDeallocations(), 0u);

  // A reallocation counts as the old object going and the new one coming.
  second = registry.reallocateObjectMemoryBlock(second, 50, "z.cpp", 4);
  ASSERT_NE(second, nullptr);
  // Totals become 30 + 50 = 80 and 10 + 20 = 30. The peak of 50 shows the order of counting: the
  // 20 bytes go first, so the current size runs 20, 0, 50. Counting the new object first would
  // give a peak of 70.
  expectSizes(zone->getObjectsSize(), {80, 30, 50, 50, 0});
  EXPECT_EQ(zone->getNbAllocations(), 3u);
  EXPECT_EQ(zone->getNbDeallocations(), 2u);
  registry.deallocateObjectMemoryBlock(second, "z.cpp", 5);
  // Searches for the marker that opens a report instead of asking for empty output, since the
  // capture has been running since before the registry was built.
  EXPECT_EQ(err.finish().find(">> "), std::string::npos);
}

TEST(OvMemoryZoneManagerTest, FreeingInAZoneThatDidNotAllocateIsUnexpected)
{
  OvTrackingSwitch tracking("1");
  std::unique_ptr<OvAllocationRegistry> registry;
  {
    // The inner scope ends this capture before the one that is compared begins; the registry is
    // declared outside so that it survives the scope.
    OvOutputCapture err(2);
    registry = std::make_unique<OvAllocationRegistry>();
  }
  OvLeakSweeper sweeper(*registry);
  OvMemoryZoneManager& zones = *registry->editMemoryZoneManager();
  void* object = registry->allocateObjectMemoryBlock(10, "a.cpp", 1);
  // Pushed after the allocation, so both zones are current at the free but only zone 0 counted the
  // object.
  ASSERT_TRUE(zones.pushZone(5));
  OvOutputCapture err(2);
  registry->deallocateObjectMemoryBlock(object, "d.cpp", 9);
  EXPECT_EQ(err.finish(), std::string("d.cpp( 9 ) : ") + cUnexpected);

  const OvMemoryZoneStat* expected = zones.getMemoryZoneStat(0);
  expectSizes(expected->getObjectsSize(), {10, 10, 10, 0, 0});
  EXPECT_EQ(expected->getNbUnexpectedDeallocations(), 0u);
  const OvMemoryZoneStat* unexpected = zones.getMemoryZoneStat(5);
  // Zone 5 adds the 10 bytes to its deallocated and unexpected totals, while its current size
  // stays at 0 because it never held them.
  expectSizes(unexpected->getObjectsSize(), {0, 10, 0, 0, 10});
  EXPECT_EQ(unexpected->getNbDeallocations(), 1u);
  EXPECT_EQ(unexpected->getNbUnexpectedDeallocations(), 1u);
}

TEST(OvMemoryZoneManagerTest, EachCurrentZoneCountsInFull)
{
  std::unique_ptr<OvMemoryZoneManager> manager = makeManager();
  ASSERT_TRUE(manager->pushZone(3));
  // The two sizes are the object's 10 bytes and the block's 12, and zones 0 and 3 each count both
  // in full, without sharing them out.
  manager->memoryZoneAllocated(10, 12, "a.cpp", 1);
  ASSERT_TRUE(manager->popZone(0));
  OvOutputCapture err(2);
  // The last argument is the mask of the zones that counted the block, 0x9 for zones 0 and 3. Zone
  // 3, the only current one, is in it, so nothing is reported.
  manager->memoryZoneDeallocated(10, 12, "a.cpp", 2, 0x9);
  EXPECT_EQ(err.finish(), "");
  // Zone 0 keeps counting the block as allocated; zone 3 saw it go.
  expectSizes(manager->getMemoryZoneStat(0)->getObjectsSize(), {10, 0, 10, 10, 0});
  expectSizes(manager->getMemoryZoneStat(3)->getObjectsSize(), {10, 10, 10, 0, 0});
  expectSizes(manager->getMemoryZoneStat(3)->getBlocksSize(), {12, 12, 12, 0, 0});
}

TEST(OvMemoryZoneManagerTest, BlocksMadeWithoutZonesAreUnexpectedEverywhere)
{
  OvTrackingSwitch tracking("1");
  std::unique_ptr<OvAllocationRegistry> registry;
  {
    OvOutputCapture err(2);
    registry = std::make_unique<OvAllocationRegistry>();
  }
  OvLeakSweeper sweeper(*registry);
  OvMemoryZoneManager& zones = *registry->editMemoryZoneManager();

  // With no zone current the 7 bytes are counted nowhere. Popping a zone keeps its statistics,
  // which is why zone 0 can still be read below.
  ASSERT_TRUE(zones.popZone(0));
  void* noZone = registry->allocateObjectMemoryBlock(7, "a.cpp", 1);
  EXPECT_EQ(zones.getMemoryZoneStat(0)->getNbAllocations(), 0u);
  ASSERT_TRUE(zones.pushZone(0));
  // Here zone 0 is current but counting is off, a second way for a block to belong to no zone.
  zones.setEnabled(false);
  void* zonesOff = registry->allocateObjectMemoryBlock(9, "a.cpp", 2);
  EXPECT_EQ(zones.getMemoryZoneStat(0)->getNbAllocations(), 0u);
  // Counting has to be on again before the frees, or they would not reach the zones.
  zones.setEnabled(true);
  ASSERT_TRUE(zones.pushZone(2));

  OvOutputCapture err(2);
  registry->deallocateObjectMemoryBlock(noZone, "b.cpp", 3);
  registry->deallocateObjectMemoryBlock(zonesOff, "b.cpp", 4);
  // Two blocks freed with two zones current give four reports, one per block and zone, grouped by
  // block.
  EXPECT_EQ(err.finish(), std::string("b.cpp( 3 ) : ") + cUnexpected + "b.cpp( 3 ) : " + cUnexpected +
                              "b.cpp( 4 ) : " + cUnexpected + "b.cpp( 4 ) : " + cUnexpected);
  for (uint32_t zone : {0u, 2u}) {
    SCOPED_TRACE(zone);
    // 7 + 9 = 16 bytes, deallocated and unexpected in both zones.
    expectSizes(zones.getMemoryZoneStat(zone)->getObjectsSize(), {0, 16, 0, 0, 16});
    EXPECT_EQ(zones.getMemoryZoneStat(zone)->getNbUnexpectedDeallocations(), 2u);
  }
}

// What a zone does not count, because its statistics were cleared since or because it was not
// current when the memory came, cannot go from it: its current size stays at 0 instead of
// wrapping round to 4 GiB, and later memory counts from there.
TEST(OvMemoryZoneManagerTest, CurrentSizesNeverFallBelowWhatTheZoneCounts)
{
  struct OvRow
  {
    const char* mName;
    bool mLocalVariable;   // an announced local variable; otherwise an object of the registry
    bool mClearStatistics; // zone 3's statistics cleared between; otherwise zone 3 pushed then
  };
  const OvRow rows[] = {
      {"an object freed after its zone's statistics were cleared", false, true},
      {"a local variable withdrawn after its zone's statistics were cleared", true, true},
      {"a local variable withdrawn in a zone pushed after it came", true, false},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    OvTrackingSwitch tracking("1");
    std::unique_ptr<OvAllocationRegistry> registry;
    {
      OvOutputCapture err(2);
      registry = std::make_unique<OvAllocationRegistry>();
    }
    OvLeakSweeper sweeper(*registry);
    OvMemoryZoneManager& zones = *registry->editMemoryZoneManager();
    int variable = 0;
    void* object = nullptr;
    auto come = [&](uint32_t size) {
      if (row.mLocalVariable)
        zones.memoryZoneLocalVariableAllocated(size, &variable, "c.cpp", 1);
      else
        object = registry->allocateObjectMemoryBlock(size, "c.cpp", 1);
    };
    // Looks the zone up at each call. It must not be called before zone 3 has been pushed, since
    // the statistics would be null.
    auto sizes = [&]() -> const OvMemoryZoneSize& {
      const OvMemoryZoneStat* zone = zones.getMemoryZoneStat(3);
      return row.mLocalVariable ? zone->getLocalVariablesSize() : zone->getObjectsSize();
    };

    if (row.mClearStatistics) {
      ASSERT_TRUE(zones.pushZone(3));
    }
    come(10);
    if (row.mClearStatistics) {
      // Clearing resets the figures but leaves zone 3 current, so the free below still reaches it.
      zones.editMemoryZoneStat(3)->clear();
    } else {
      ASSERT_TRUE(zones.pushZone(3));
    }
    if (row.mLocalVariable)
      zones.memoryZoneLocalVariableDeallocated(10, &variable, "c.cpp", 2);
    else
      registry->deallocateObjectMemoryBlock(object, "c.cpp", 2);
    // The deallocated total still takes the 10 bytes; only the current size is held at 0. Nothing
    // counts as unexpected in any of the three rows.
    expectSizes(sizes(), {0, 10, 0, 0, 0});
    EXPECT_EQ(zones.getMemoryZoneStat(3)->getNbLocalVariables(), 0u);
    if (!row.mLocalVariable) {
      expectSizes(zones.getMemoryZoneStat(3)->getBlocksSize(), {0, 10, 0, 0, 0});
    }

    come(4);
    // Starts again from 0. Had the current size wrapped, 0 - 10 would be 4294967286, and these 4
    // bytes would bring it to 4294967290, spoiling the peak too.
    expectSizes(sizes(), {4, 10, 4, 4, 0});
    EXPECT_EQ(zones.getMemoryZoneStat(3)->getNbLocalVariables(), row.mLocalVariable ? 1u : 0u);
    if (!row.mLocalVariable)
      registry->deallocateObjectMemoryBlock(object, "c.cpp", 3);
  }
}

// Zones belong to the process and any thread pushes and pops them: one thread's push or pop
// never undoes another's, also while the registry counts allocations in the current zones.
TEST(OvMemoryZoneManagerTest, ZonesPushedAndPoppedAmongThreadsAreNeverLost)
{
  OvTrackingSwitch tracking("1");
  std::unique_ptr<OvAllocationRegistry> registry;
  {
    OvOutputCapture err(2);
    registry = std::make_unique<OvAllocationRegistry>();
  }
  OvLeakSweeper sweeper(*registry);
  std::unique_ptr<OvMemoryZoneManager> own = makeManager();
  struct OvRow
  {
    const char* mName;
    OvMemoryZoneManager* mManager;
    OvAllocationRegistry* mAllocator;
  };
  const OvRow rows[] = {
      {"the registry's manager, among allocations", registry->editMemoryZoneManager(), registry.get()},
      {"a manager of its own", own.get(), nullptr}};
  const uint32_t cNbThreads = 4;
  const int cNbRounds = 20000;
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    // Objects freed while another thread's zone is current are reported as unexpected there.
    OvOutputCapture err(2);
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < cNbThreads; ++t) {
      // The zone is copied into the lambda because t changes while the threads run. Row and
      // counter are taken by reference, which holds because the threads are joined within the same
      // iteration.
      threads.emplace_back([&row, &lost, zone = t + 1] {
        for (int i = 0; i < cNbRounds; ++i) {
          // Each thread has a zone to itself, so a refused push means its earlier pop was undone,
          // and a refused pop that its push was.
          if (!row.mManager->pushZone(zone))
            ++lost;
          if (row.mAllocator != nullptr)
            row.mAllocator->deallocateObjectMemoryBlock(row.mAllocator->allocateObjectMemoryBlock(16, "t.cpp", 1),
                                                        "t.cpp", 2);
          if (!row.mManager->popZone(zone))
            ++lost;
        }
        // Leaves the zone current, so the final mask shows whether a last push was overwritten by
        // another thread.
        if (!row.mManager->pushZone(zone))
          ++lost;
      });
    }
    for (std::thread& thread : threads)
      thread.join();
    err.finish();
    EXPECT_EQ(lost.load(), 0);
    // Zones 0 to 4: (1 << 5) - 1 = 31, the bits of the four threads and zone 0.
    EXPECT_EQ(row.mManager->getCurrentZonesMask(), (1u << (cNbThreads + 1)) - 1);
    // Zone 0 stayed current throughout: it saw every object come and go.
    const OvMemoryZoneStat* always = row.mManager->getMemoryZoneStat(0);
    ASSERT_NE(always, nullptr);
    // For the manager without an allocator both counts are 0; the comparison tells something only
    // in the registry's row.
    EXPECT_EQ(always->getNbAllocations(), always->getNbDeallocations());
    EXPECT_EQ(always->getNbUnexpectedDeallocations(), 0u);
    EXPECT_EQ(always->getObjectsSize().getCurrentAllocatedSize(), 0u);
  }
}

TEST(OvMemoryZoneManagerTest, LocalVariablesAreCountedApart)
{
  std::unique_ptr<OvMemoryZoneManager> manager = makeManager();
  int variable = 0;
  manager->memoryZoneLocalVariableAllocated(32, &variable, "l.cpp", 1);
  manager->memoryZoneLocalVariableAllocated(16, &variable, "l.cpp", 2);
  manager->memoryZoneLocalVariableDeallocated(32, &variable, "l.cpp", 3);
  const OvMemoryZoneStat* zone = manager->getMemoryZoneStat(0);
  // Two announcements at one address are added up, not replaced: 32 + 16 = 48, then 32 go and 16
  // remain, with one variable still counted.
  expectSizes(zone->getLocalVariablesSize(), {48, 32, 48, 16, 0});
  EXPECT_EQ(zone->getNbLocalVariables(), 1u);
  EXPECT_EQ(zone->getNbAllocations(), 0u);
  expectSizes(zone->getObjectsSize(), {0, 0, 0, 0, 0});
}

} // namespace
} // namespace OvFoundation
