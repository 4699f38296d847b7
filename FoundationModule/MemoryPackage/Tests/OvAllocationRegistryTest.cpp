/*
 * Checks the allocation registry from outside, through the addresses it returns, the bytes around
 * and inside objects, its running indices and byte total, and the exact text it prints. Where a
 * test builds its own registry, the environment switch comes first, and a sweeper, if there is
 * one, is declared after the registry so that it is destroyed while the registry still exists. The
 * singleton is covered separately, since its state outlives a single test and has to be created
 * and finalized explicitly. Output is captured by file descriptor and compared after finish. Later
 * tests bring in size overflow, refused memory in a child process, and several threads sharing one
 * registry.
 */
#include "MemoryPackage/OvAllocationRegistry.h"

#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <type_traits>
#include <vector>

namespace OvFoundation {
namespace {

using namespace MemoryTest;
using OvMemoryBlock = OvAllocationRegistry::OvMemoryBlock;

static_assert(!std::is_copy_constructible_v<OvAllocationRegistry> && !std::is_copy_assignable_v<OvAllocationRegistry>,
              "a copy would share the block table and the lock");
static_assert(!std::is_copy_constructible_v<OvMemoryZoneManager> && !std::is_copy_assignable_v<OvMemoryZoneManager>,
              "a copy would share the statistics table");

// Compares byte by byte and stops at the first mismatch. The caller must own all size bytes from
// memory on; a size of 0 gives true without reading anything.
bool isFilledWith(const void* memory, std::size_t size, uint8_t value)
{
  const uint8_t* bytes = static_cast<const uint8_t*>(memory);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != value)
      return false;
  }
  return true;
}

// One setting of the environment switch. A null mValue stands for an unset variable, which is a
// different case from a variable set to the empty string.
struct OvSwitchRow
{
  const char* mName;
  const char* mValue;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it the struct would be shown as raw bytes, which include pointer values.
void PrintTo(const OvSwitchRow& row, std::ostream* stream)
{
  *stream << row.mName;
}

class OvTrackingOffTest : public testing::TestWithParam<OvSwitchRow>
{
};

// With tracking off the registry must behave like the bare C library: no records, no counters, no
// messages and no leak report, even across creation and finalization of the singleton.
TEST_P(OvTrackingOffTest, TheOperationsAreTheCLibrarysAndSayNothing)
{
  // Locals are destroyed in reverse, so the captures go first, then the working folder, and the
  // temporary folder last.
  OvTemporaryFolder folder;
  OvWorkingFolder working(folder.getPath());
  // Both captures start before the singleton is created and are read after it is finalized, so a
  // message from either step would make the comparisons with the empty string fail.
  OvOutputCapture err(2);
  OvOutputCapture out(1);
  {
    OvTrackingSwitch tracking(GetParam().mValue);
    OvAllocationRegistry::initializeClass();
    OvAllocationRegistry& registry = OvAllocationRegistry::edit();
    EXPECT_FALSE(registry.isEnabled());
    EXPECT_EQ(registry.getMemoryZoneManager(), nullptr);

    char* object = static_cast<char*>(registry.allocateObjectMemoryBlock(100, "f.cpp", 1));
    ASSERT_NE(object, nullptr);
    std::memset(object, 'a', 100);
    object = static_cast<char*>(registry.reallocateObjectMemoryBlock(object, 5000, "f.cpp", 2));
    ASSERT_NE(object, nullptr);
    // Growing from 100 to 5000 bytes may move the block; the first 100 bytes have to come along.
    EXPECT_TRUE(isFilledWith(object, 100, 'a'));
    // The object is live and the size is right, yet the answer is false, because without tracking
    // there is no record to find.
    EXPECT_FALSE(registry.isAllocatedObjectMemoryBlock(5000, object));
    void* fromNone = registry.reallocateObjectMemoryBlock(nullptr, 10, "f.cpp", 3);
    ASSERT_NE(fromNone, nullptr);
    registry.deallocateObjectMemoryBlock(fromNone, "f.cpp", 4);
    registry.deallocateObjectMemoryBlock(nullptr, "f.cpp", 5);
    // Memory passes freely between the registry and the C library.
    registry.deallocateObjectMemoryBlock(std::malloc(8), "f.cpp", 6);
    // The pointer came from the registry's reallocation. Freeing it directly works only if the
    // registry put nothing in front of the object, so this also shows that no guard bytes are
    // added when tracking is off.
    std::free(object);

    // The calls above included allocations, reallocations and frees; none of them may move a
    // counter.
    EXPECT_EQ(registry.getAllocatedBytes(), 0u);
    EXPECT_EQ(registry.getNextAllocationIndex(), 0u);
    EXPECT_EQ(registry.getNextDeallocationIndex(), 0u);
    OvAllocationRegistry::finalizeClass();
  }
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(err.finish(), "");
  // The current folder is the temporary one here, so a report written under this relative name
  // would turn up in it.
  EXPECT_FALSE(fileExists(folder.getFile("memoryLeaks.txt")));
}

// The row's name becomes the suffix of the test's name, so names must be unique and made of
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Switch, OvTrackingOffTest,
                         testing::Values(OvSwitchRow{"Unset", nullptr}, OvSwitchRow{"Empty", ""}),
                         [](const testing::TestParamInfo<OvSwitchRow>& info) { return info.param.mName; });

// The value "0" is the telling case: the text is not read as a number, so it switches tracking on
// like any other non-empty string.
TEST(OvAllocationRegistryTest, AnyNonEmptyValueSwitchesTrackingOn)
{
  // The capture has to exist before the singleton, because the messages checked below are printed
  // while it is being made.
  OvOutputCapture err(2);
  OvFreshSingleton singleton("0");
  EXPECT_TRUE(singleton.edit().isEnabled());
  ASSERT_NE(singleton.edit().getMemoryZoneManager(), nullptr);
  EXPECT_EQ(singleton.edit().getMemoryZoneManager()->getCurrentZonesMask(), 1u);
  const std::vector<std::string> lines = splitLines(err.finish());
  // The registry's line is expected twice, before and after the zone manager's, with an empty line
  // after each of the two. The patterns leave the folder and the line number open, so moving code
  // does not break them.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex(R"(.*OvAllocationRegistry\.cpp\( \d+ \) : OvAllocationRegistry::sInstance initialized\.)")))
      << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex(R"(.*OvMemoryZoneManager\.cpp\( \d+ \) : OvMemoryZoneManager::sInstance initialized\.)")))
      << lines[2];
  EXPECT_TRUE(std::regex_match(
      lines[3], std::regex(R"(.*OvAllocationRegistry\.cpp\( \d+ \) : OvAllocationRegistry::sInstance initialized\.)")))
      << lines[3];
  EXPECT_EQ(lines[4], "");
}

TEST(OvAllocationRegistryTest, TrackedAllocationsAreRecordedWithTheirIndices)
{
  // The variable is unset, but a registry constructed directly records its objects all the same;
  // the switch decides tracking for the singleton.
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry;
  OvLeakSweeper sweeper(registry);
  OvOutputCapture err(2);

  void* first = registry.allocateObjectMemoryBlock(24, "f.cpp", 1);
  // A request for 0 bytes still yields a distinct, non-null address with a record of its own, so
  // it must be freed like any other object.
  void* empty = registry.allocateObjectMemoryBlock(0, "f.cpp", 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(first, empty);
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(24, first));
  // Address and size must both match the record: 24 is found, 23 at the same address is not.
  EXPECT_FALSE(registry.isAllocatedObjectMemoryBlock(23, first));
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(0, empty));
  // Indices start at 0, so after two allocations the next one is 2. The byte total is 24 + 0.
  EXPECT_EQ(registry.getNextAllocationIndex(), 2u);
  EXPECT_EQ(registry.getAllocatedBytes(), 24u);

  // Freeing null is silent and does not count: after the next line frees the first object, the
  // deallocation index is 1, not 2.
  registry.deallocateObjectMemoryBlock(nullptr, "f.cpp", 3);
  registry.deallocateObjectMemoryBlock(first, "f.cpp", 4);
  EXPECT_FALSE(registry.isAllocatedObjectMemoryBlock(24, first));
  EXPECT_EQ(registry.getNextDeallocationIndex(), 1u);
  EXPECT_EQ(registry.getAllocatedBytes(), 0u);
  registry.deallocateObjectMemoryBlock(empty, "f.cpp", 5);
  // Freeing the empty object leaves the byte total at 0 but still advances the index, which counts
  // objects and not bytes.
  EXPECT_EQ(registry.getNextDeallocationIndex(), 2u);
  EXPECT_EQ(err.finish(), "");
}

TEST(OvAllocationRegistryTest, UnknownAddressesAreReportedAndLeftAlone)
{
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry;
  OvLeakSweeper sweeper(registry);
  // Comes straight from malloc, so the registry has no record of it and must neither free nor
  // resize it.
  char* foreign = static_cast<char*>(std::malloc(16));
  std::memset(foreign, 'z', 16);

  OvOutputCapture freeing(2);
  registry.deallocateObjectMemoryBlock(foreign, "f.cpp", 7);
  EXPECT_EQ(freeing.finish(), "f.cpp( 7 ) : >> ERROR << Not registered address exception.\n\n");

  OvOutputCapture resizing(2);
  // An unknown address gives null rather than a new block, so the caller still owns the old one.
  EXPECT_EQ(registry.reallocateObjectMemoryBlock(foreign, 4096, "g.cpp", 8), nullptr);
  EXPECT_EQ(resizing.finish(), "g.cpp( 8 ) : >> ERROR << Not registered address exception.\n\n");

  // The buffer must be untouched and still owned by the test; had the registry released it, the
  // free at the end would be a second one.
  EXPECT_TRUE(isFilledWith(foreign, 16, 'z'));
  EXPECT_EQ(registry.getNextDeallocationIndex(), 0u);
  EXPECT_EQ(registry.getNextAllocationIndex(), 0u);
  std::free(foreign);
}

TEST(OvAllocationRegistryTest, ReallocationsRekeyTheirRecordsAndAdvanceTheIndices)
{
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry;
  OvLeakSweeper sweeper(registry);
  OvOutputCapture err(2);

  // None allocates.
  char* object = static_cast<char*>(registry.reallocateObjectMemoryBlock(nullptr, 1000, "f.cpp", 1));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(1000, object));
  EXPECT_EQ(registry.getNextAllocationIndex(), 1u);
  EXPECT_EQ(registry.getNextDeallocationIndex(), 0u);
  std::memset(object, 'q', 1000);
  // Stays allocated through all the steps, which is why 40 is added to the expected byte total
  // each time.
  void* blocker = registry.allocateObjectMemoryBlock(40, "f.cpp", 2);

  // glibc shrinks in place and moves a small block grown to 1 MiB: both kinds occur.
  struct OvStep
  {
    const char* mName;
    uint32_t mSize;
  };
  // Starting from 1000 bytes, the sizes run 40, 1048576, 100, so the record has to follow its
  // object down, up and down again.
  const OvStep steps[] = {{"shrink", 40}, {"grow past the heap", 1 << 20}, {"shrink again", 100}};
  bool sawMove = false;
  bool sawInPlace = false;
  uint32_t size = 1000;
  uint32_t kept = 1000; // bytes that still hold the first content
  uint32_t line = 10;
  for (const OvStep& step : steps) {
    SCOPED_TRACE(step.mName);
    const uint32_t allocations = registry.getNextAllocationIndex();
    const uint32_t deallocations = registry.getNextDeallocationIndex();
    char* resized = static_cast<char*>(registry.reallocateObjectMemoryBlock(object, step.mSize, "f.cpp", line++));
    ASSERT_NE(resized, nullptr);
    const bool moved = resized != object;
    (moved ? sawMove : sawInPlace) = true;
    // The smallest size so far bounds what survives: 1000 drops to 40 at the first step and stays
    // there, since growing does not bring lost bytes back.
    kept = std::min(kept, step.mSize);
    EXPECT_TRUE(isFilledWith(resized, kept, 'q'));
    EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(step.mSize, resized));
    // After a move the old address must no longer be found under its old size, or the table would
    // hold a record for memory that has been released.
    if (moved) {
      EXPECT_FALSE(registry.isAllocatedObjectMemoryBlock(size, object));
    }
    // A reallocation takes a new allocation index whether or not the block moves, but it counts as
    // a deallocation only when the address changes.
    EXPECT_EQ(registry.getNextAllocationIndex(), allocations + 1);
    EXPECT_EQ(registry.getNextDeallocationIndex(), deallocations + (moved ? 1 : 0));
    // The old size must be subtracted as the new one is added. In the second step the total is 40
    // + 1048576 = 1048616.
    EXPECT_EQ(registry.getAllocatedBytes(), 40u + step.mSize);
    object = resized;
    size = step.mSize;
  }
  EXPECT_TRUE(sawMove);
  // AddressSanitizer's realloc returns a new block each time, so the in-place case cannot be
  // demanded under it.
  if (!cUnderAddressSanitizer) {
    EXPECT_TRUE(sawInPlace) << "the C library moved every block";
  }

  // A reallocation to nothing keeps a registered object of size 0.
  void* nothing = registry.reallocateObjectMemoryBlock(blocker, 0, "f.cpp", 5);
  // The C library's realloc may free the block and return null for size 0. Here a live address has
  // to come back, and it is freed through the registry below.
  ASSERT_NE(nothing, nullptr);
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(0, nothing));

  registry.deallocateObjectMemoryBlock(object, "f.cpp", 6);
  registry.deallocateObjectMemoryBlock(nothing, "f.cpp", 7);
  EXPECT_EQ(registry.getAllocatedBytes(), 0u);
  EXPECT_EQ(err.finish(), "");
}

TEST(OvAllocationRegistryTest, TheBreakpointReportsOnceAndGoesOnUntraced)
{
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry;
  OvLeakSweeper sweeper(registry);
  registry.setAllocationBreakpoint(3);
  OvOutputCapture err(2);
  std::vector<void*> objects;
  for (uint32_t line = 10; line < 16; ++line)
    objects.push_back(registry.allocateObjectMemoryBlock(8, "b.cpp", line));
  // A reallocation never checks the breakpoint.
  registry.setAllocationBreakpoint(registry.getNextAllocationIndex());
  // Six allocations have used indices 0 to 5, so the breakpoint now stands at 6, the very index
  // this reallocation takes. No second message may appear.
  objects[0] = registry.reallocateObjectMemoryBlock(objects[0], 16, "b.cpp", 20);
  EXPECT_EQ(err.finish(), "b.cpp( 13 ) : >> BREAKPOINT << Allocation #3\n\n");
  for (void* object : objects)
    registry.deallocateObjectMemoryBlock(object, "b.cpp", 30);
}

TEST(OvAllocationRegistryTest, GuardBytesSurroundTheObject)
{
  OvTrackingSwitch tracking(nullptr);
  // The arguments are the guard size in bytes, the lower guard's value and the upper guard's
  // value. A 10-byte object thus has guards at offsets -4 to -1 and 10 to 13.
  OvAllocationRegistry registry(4, 0xAA, 0xBB);
  OvLeakSweeper sweeper(registry);
  uint8_t* object = static_cast<uint8_t*>(registry.allocateObjectMemoryBlock(10, "g.cpp", 1));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(isFilledWith(object - 4, 4, 0xAA));
  EXPECT_TRUE(isFilledWith(object + 10, 4, 0xBB));
  EXPECT_TRUE(registry.checkObjectBounds(object));

  // The zone statistics count the block with its guards.
  struct OvDamageRow
  {
    const char* mName;
    std::ptrdiff_t mOffset;
  };
  // The outermost and innermost byte of both guards, so a check that is off by one at either end
  // would be caught.
  const OvDamageRow rows[] = {
      {"first lower byte", -4}, {"last lower byte", -1}, {"first upper byte", 10}, {"last upper byte", 13}};
  for (const OvDamageRow& row : rows) {
    SCOPED_TRACE(row.mName);
    const uint8_t saved = object[row.mOffset];
    // Zero differs from both guard values, so the write counts as damage on either side.
    object[row.mOffset] = 0;
    EXPECT_FALSE(registry.checkObjectBounds(object));
    // Restoring the byte gives the next row an intact block, so its failure can come only from its
    // own offset.
    object[row.mOffset] = saved;
    EXPECT_TRUE(registry.checkObjectBounds(object));
  }
  // Writing inside the object is no damage; unknown addresses pass.
  std::memset(object, 0, 10);
  EXPECT_TRUE(registry.checkObjectBounds(object));
  // This address lies inside the object and has no record of its own. A true result therefore does
  // not prove that an address is registered.
  EXPECT_TRUE(registry.checkObjectBounds(object + 1));

  // A reallocation keeps both guards around the resized object.
  object = static_cast<uint8_t*>(registry.reallocateObjectMemoryBlock(object, 5000, "g.cpp", 2));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(isFilledWith(object - 4, 4, 0xAA));
  EXPECT_TRUE(isFilledWith(object + 5000, 4, 0xBB));
  EXPECT_TRUE(registry.checkObjectBounds(object));
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(5000, object));
  registry.deallocateObjectMemoryBlock(object, "g.cpp", 3);
  EXPECT_EQ(registry.getAllocatedBytes(), 0u);
}

TEST(OvAllocationRegistryTest, ARecordTakesItsLayoutFromItsRegistry)
{
  OvTrackingSwitch tracking(nullptr);
  // With four arguments the first is the byte that fills new objects, followed by the guard size
  // and the two guard values.
  OvAllocationRegistry registry(0x5C, 2, 0x11, 0x22);
  // The record is used directly, without going through the registry's table. Until it allocates,
  // it has no sentinel address to give.
  OvMemoryBlock block(registry);
  EXPECT_EQ(block.getLowerSentinelAddress(), nullptr);
  // The arguments after the size are the file, the line and the zones mask, read back below as
  // "r.cpp", 3 and 9.
  uint8_t* object = static_cast<uint8_t*>(block.allocate(6, "r.cpp", 3, 9));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(block.getBlockAddress(), object - 2);
  EXPECT_EQ(block.getLowerSentinelAddress(), object - 2);
  EXPECT_EQ(block.getHigherSentinelAddress(), object + 6);
  // The block is the object with both guards: 2 + 6 + 2 = 10 bytes.
  EXPECT_EQ(block.getBlockSize(), 10u);
  EXPECT_EQ(block.getObjectSize(), 6u);
  EXPECT_EQ(block.getZonesMask(), 9u);
  EXPECT_EQ(block.getLine(), 3u);
  EXPECT_EQ(block.getFile(), "r.cpp");
  EXPECT_EQ(block.getAllocationIndex(), 0u);
  EXPECT_TRUE(isFilledWith(object, 6, 0x5C));
  EXPECT_TRUE(isFilledWith(object - 2, 2, 0x11));
  EXPECT_TRUE(isFilledWith(object + 6, 2, 0x22));

  // Growing fills only what was added.
  object[0] = 1;
  // Bytes 6 and 7 held the old upper guard, 0x22, and now belong to the object. They must be
  // overwritten with the fill byte together with byte 8, and the guard is rewritten at offsets 9
  // and 10.
  object = static_cast<uint8_t*>(block.reallocate(9, "r.cpp", 4, 1));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object[0], 1);
  EXPECT_TRUE(isFilledWith(object + 1, 8, 0x5C));
  EXPECT_TRUE(isFilledWith(object + 9, 2, 0x22));

  OvOutputCapture err(2);
  // A record holds one block at a time. A second allocation is refused with a message instead of
  // replacing the address, which would lose the first block.
  EXPECT_EQ(block.allocate(6, "r.cpp", 5, 1), nullptr);
  EXPECT_EQ(err.finish(), "r.cpp( 5 ) : >> ERROR << Memory-block already allocated exception.\n\n");

  block.deallocate("r.cpp", 6);
  EXPECT_FALSE(block.isAllocated());
  // A released record has the largest 32-bit value as its index, so it cannot be mistaken for
  // index 0, which is a real allocation. The file name stays readable.
  EXPECT_EQ(block.getAllocationIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(block.getObjectSize(), 0u);
  EXPECT_EQ(block.getZonesMask(), 1u);
  EXPECT_EQ(block.getFile(), "r.cpp");
  EXPECT_EQ(block.getLowerSentinelAddress(), nullptr);

  // Records are ordered by address. These two addresses are plain numbers that own no memory, so
  // comparing must not read through them.
  const OvMemoryBlock low = OvMemoryBlock::getComparableMemoryBlock(reinterpret_cast<void*>(0x1000));
  const OvMemoryBlock high = OvMemoryBlock::getComparableMemoryBlock(reinterpret_cast<void*>(0x2000));
  EXPECT_TRUE(low < high && low <= high && high > low && high >= low && low != high);
  EXPECT_TRUE(low == OvMemoryBlock::getComparableMemoryBlock(reinterpret_cast<void*>(0x1000)));
}

TEST(OvAllocationRegistryTest, BlocksPastFourGibibytesAreRefused)
{
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry(4, 0xAA, 0xBB);
  OvLeakSweeper sweeper(registry);
  void* object = registry.allocateObjectMemoryBlock(16, "o.cpp", 1);
  ASSERT_NE(object, nullptr);

  OvOutputCapture err(2);
  // The size with its guards must fit in 32 bits. 4294967288 + 8 is exactly 2 to the power of 32
  // and would wrap to 0; the reallocation's 4294967290 + 8 would wrap to 2. Unchecked, a tiny
  // block would pass for a huge object.
  EXPECT_EQ(registry.allocateObjectMemoryBlock(0xFFFFFFFFu - 7, "o.cpp", 2), nullptr);
  EXPECT_EQ(registry.reallocateObjectMemoryBlock(object, 0xFFFFFFFFu - 5, "o.cpp", 3), nullptr);
  // A refused allocation gives two messages, one for the memory and one for the object; a refused
  // reallocation gives just the first.
  EXPECT_EQ(err.finish(), "o.cpp( 2 ) : >> ERROR << Not enough memory left exception.\n\n"
                          "o.cpp( 2 ) : >> ERROR << Object not allocated exception.\n\n"
                          "o.cpp( 3 ) : >> ERROR << Not enough memory left exception.\n\n");
  // Refused requests use up no index, and the old object keeps its record, size and guards.
  EXPECT_EQ(registry.getNextAllocationIndex(), 1u);
  EXPECT_TRUE(registry.isAllocatedObjectMemoryBlock(16, object));
  EXPECT_TRUE(registry.checkObjectBounds(object));
  EXPECT_EQ(registry.getAllocatedBytes(), 16u);
  registry.deallocateObjectMemoryBlock(object, "o.cpp", 4);
}

// The C library refuses memory once the address space is limited; the process is a forked
// copy so that the limit stays there.
TEST(OvAllocationRegistryTest, FailedRequestsLeaveTheOldObjectRegistered)
{
  if (cUnderAddressSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
  // In this style GoogleTest starts the test program afresh for the child and runs this test up to
  // the statement below, instead of carrying on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OvTrackingSwitch tracking(nullptr);
  // The limit is 2 GiB and the request 0xF0000000 bytes, 3.75 GiB. With 8 guard bytes that still
  // fits in 32 bits, so the refusal comes from the C library and not from the size check. Exit
  // codes 10 to 16 name the step that failed, and 0 means that all passed. The messages are
  // matched against the child's standard error, in the order reallocation, then allocation.
  EXPECT_EXIT(
      {
        OvAllocationRegistry registry(4, 0xAA, 0xBB);
        char* object = static_cast<char*>(registry.allocateObjectMemoryBlock(100, "m.cpp", 1));
        if (object == nullptr)
          std::_Exit(10);
        std::memset(object, 'k', 100);
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(1) << 31;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
          std::_Exit(11);
        const uint32_t huge = 0xF0000000u;
        if (registry.reallocateObjectMemoryBlock(object, huge, "m.cpp", 2) != nullptr)
          std::_Exit(12);
        if (registry.allocateObjectMemoryBlock(huge, "m.cpp", 3) != nullptr)
          std::_Exit(13);
        if (!registry.isAllocatedObjectMemoryBlock(100, object) || !registry.checkObjectBounds(object))
          std::_Exit(14);
        if (!isFilledWith(object, 100, 'k') || registry.getAllocatedBytes() != 100 ||
            registry.getNextAllocationIndex() != 1)
          std::_Exit(15);
        registry.deallocateObjectMemoryBlock(object, "m.cpp", 4);
        std::_Exit(registry.getAllocatedBytes() == 0 ? 0 : 16);
      },
      testing::ExitedWithCode(0),
      "m\\.cpp\\( 2 \\) : >> ERROR << Not enough memory left exception\\.\n\n"
      "m\\.cpp\\( 3 \\) : >> ERROR << Not enough memory left exception\\.\n\n"
      "m\\.cpp\\( 3 \\) : >> ERROR << Object not allocated exception\\.\n\n");
}

TEST(OvAllocationRegistryTest, ThreadsShareOneConsistentTable)
{
  // The switch must be set before the registry is built, because the zone manager read at the end
  // is there only with it.
  OvTrackingSwitch tracking("1");
  OvOutputCapture err(2);
  OvAllocationRegistry registry(2, 0x01, 0x02);
  OvLeakSweeper sweeper(registry);
  const int cNbThreads = 4;
  const int cNbRounds = 2000;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < cNbThreads; ++t) {
    threads.emplace_back([&registry, &failures, t] {
      std::vector<void*> objects;
      for (int i = 0; i < cNbRounds; ++i) {
        // Sizes run from 16 to 315 and differ between threads: round 100 of thread 3 asks for 16 +
        // 703 % 300 = 119 bytes.
        void* object = registry.allocateObjectMemoryBlock(uint32_t(16 + (i * 7 + t) % 300), "t.cpp", uint32_t(i));
        if (object == nullptr) {
          ++failures;
          continue;
        }
        if (i % 3 == 0)
          object = registry.reallocateObjectMemoryBlock(object, uint32_t(8 + i % 500), "t.cpp", uint32_t(i));
        objects.push_back(object);
        // Up to 16 objects per thread stay alive between rounds; the seventeenth pushes out the
        // oldest, whose guards are checked first. Threads touch only their own objects, so what
        // they contend for is the registry itself.
        if (objects.size() > 16) {
          if (!registry.checkObjectBounds(objects.front()))
            ++failures;
          registry.deallocateObjectMemoryBlock(objects.front(), "t.cpp", uint32_t(i));
          objects.erase(objects.begin());
        }
      }
      for (void* object : objects)
        registry.deallocateObjectMemoryBlock(object, "t.cpp", 0);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(registry.getAllocatedBytes(), 0u);
  const OvMemoryZoneManager::OvMemoryZoneStat* zone = registry.getMemoryZoneManager()->getMemoryZoneStat(0);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->getObjectsSize().getCurrentAllocatedSize(), 0u);
  // Once everything is freed the zone's two counts must agree; an update lost between threads
  // would leave them apart.
  EXPECT_EQ(zone->getNbAllocations(), zone->getNbDeallocations());
  // Every third round, starting with round 0, also reallocates and so takes a second index: (2000
  // + 2) / 3 = 667 per thread, which makes 4 * 2667 = 10668 in all.
  EXPECT_EQ(registry.getNextAllocationIndex(), uint32_t(cNbThreads * (cNbRounds + (cNbRounds + 2) / 3)));
  const std::string messages = err.finish();
  // The capture also holds the lines printed when the zone manager was made, so the test looks for
  // the marker used in error reports rather than for empty output.
  EXPECT_EQ(messages.find(">> "), std::string::npos) << messages;
}

TEST(OvAllocationRegistryTest, FreesOfUnknownAddressesAmongThreadsAreEachReportedWhole)
{
  OvTrackingSwitch tracking(nullptr);
  OvAllocationRegistry registry;
  OvLeakSweeper sweeper(registry);
  const int cNbThreads = 4;
  const int cNbRounds = 300;
  // Filled completely before the first thread starts and only read afterwards, so the threads need
  // no lock for it.
  std::vector<char*> foreign;
  for (int t = 0; t < cNbThreads; ++t) {
    foreign.push_back(static_cast<char*>(std::malloc(32)));
    std::memset(foreign.back(), 'f', 32);
  }
  OvOutputCapture err(2);
  std::vector<std::thread> threads;
  for (int t = 0; t < cNbThreads; ++t) {
    threads.emplace_back([&registry, &foreign, t] {
      for (int i = 0; i < cNbRounds; ++i) {
        void* object = registry.allocateObjectMemoryBlock(uint32_t(1 + i % 64), "u.cpp", 1);
        // Fails on purpose between a valid allocation and its free, so reports are printed while
        // other threads change the table.
        registry.deallocateObjectMemoryBlock(foreign[std::size_t(t)], "u.cpp", 9);
        registry.deallocateObjectMemoryBlock(object, "u.cpp", 2);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  const std::string messages = err.finish();
  // All threads pass the same file and line, so the reports are identical and their order does not
  // matter. Any lost or interleaved report still breaks the comparison with 1200 copies in a row.
  const std::string report = "u.cpp( 9 ) : >> ERROR << Not registered address exception.\n\n";
  std::string expected;
  for (int i = 0; i < cNbThreads * cNbRounds; ++i)
    expected += report;
  EXPECT_EQ(expected, messages);
  EXPECT_EQ(registry.getNextAllocationIndex(), uint32_t(cNbThreads * cNbRounds));
  // The 1200 refused frees are not counted, which leaves just the 1200 valid ones.
  EXPECT_EQ(registry.getNextDeallocationIndex(), uint32_t(cNbThreads * cNbRounds));
  EXPECT_EQ(registry.getAllocatedBytes(), 0u);
  for (char* memory : foreign) {
    EXPECT_TRUE(isFilledWith(memory, 32, 'f'));
    std::free(memory);
  }
}

TEST(OvAllocationRegistryTest, TheSingletonIsMadeOnFirstUseAndFinalizedOnce)
{
  OvOutputCapture out(1);
  OvOutputCapture err(2);
  OvTrackingSwitch tracking("yes");
  OvTemporaryFolder folder;
  // Drops a singleton that may be left from before, so that the next call makes a new one under
  // the switch set above.
  OvAllocationRegistry::finalizeClass();
  OvAllocationRegistry::initializeClass();
  OvAllocationRegistry& registry = OvAllocationRegistry::edit();
  EXPECT_EQ(&OvAllocationRegistry::get(), &registry);
  // A second initialization must keep the existing instance; a new one would leave the reference
  // above dangling and lose its records.
  OvAllocationRegistry::initializeClass();
  EXPECT_EQ(&OvAllocationRegistry::edit(), &registry);
  registry.setOutputFile(folder.getFile("memoryLeaks.txt").c_str());
  // Left allocated on purpose, so that finalizing has a leak to report: 3 bytes with index 0.
  void* object = registry.allocateObjectMemoryBlock(3, "s.cpp", 1);
  ASSERT_NE(object, nullptr);
  OvAllocationRegistry::finalizeClass();
  // The second call must do nothing, so the report line appears once on standard output. The
  // registry reference is dead from the first call on and is not used again.
  OvAllocationRegistry::finalizeClass();
  EXPECT_EQ(out.finish(), "Writing memory leak report\n");
  const std::string messages = err.finish();
  EXPECT_NE(messages.find("s.cpp( 1 ) : >> MEMORY LEAK << #0 - [][Object][] - Object[ 3 byte(s) @ "), std::string::npos)
      << messages;
  // The finalized message has to come last, after the leaks have been listed.
  EXPECT_TRUE(std::regex_search(
      messages, std::regex(R"(OvAllocationRegistry\.cpp\( \d+ \) : OvAllocationRegistry::sInstance finalized\.\n\n$)")))
      << messages;
  EXPECT_EQ(messages.find("already finalized"), std::string::npos) << messages;
  // The leak goes to the chosen file as well as to standard error.
  EXPECT_NE(readFile(folder.getFile("memoryLeaks.txt")).find("s.cpp( 1 ) : >> MEMORY LEAK << #0"), std::string::npos);
}

} // namespace
} // namespace OvFoundation
