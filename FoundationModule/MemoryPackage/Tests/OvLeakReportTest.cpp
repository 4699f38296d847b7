/*
 * Leaks blocks on purpose in a registry, calls checkMemoryLeaks() and compares the returned count,
 * the report file and the standard streams with the expected text. The file gets the leak lines
 * and then the summary; standard error gets the same with totals per source file in between. The
 * fixture owns a registry, and its report() captures both streams around one check, then reads the
 * file back. Some tests set up the captures themselves, for instance to allocate again right after
 * the release. What a test still holds at its end goes back through a sweeper.
 */
#include "MemoryPackage/OvAllocationRegistry.h"

#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace OvFoundation {
namespace {

using namespace MemoryTest;

// The registry's own position in the report: its source file and a line.
const std::string cOwnPosition = R"([^\n]*OvAllocationRegistryLeakReport\.cpp\( \d+ \) : )";
// Used as a regular expression without escape(), like the footer: apart from the position, the
// text holds no special characters.
const std::string cSortedHeader = cOwnPosition + " ---- MEMORY LEAKS SORTED BY LEAK SIZE ----\n\n";
const std::string cSortedFooter = cOwnPosition + " ------------------------------------------\n\n";

std::string escape(const std::string& text)
{
  // Built once and kept. In the replacement "$&" stands for the matched character, so "a.cpp"
  // becomes "a\.cpp" and its dot matches only a dot.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// Gives the entry as plain text, so a caller that puts it into a regex must escape() it. The "[!
// DEALLOCATED !]" marker is fixed: it is expected after report(false) too. With size 16 and
// sentinelSize 4 the block has 16 + 2 * 4 = 24 bytes and starts 4 bytes before the object.
std::string leakLine(const std::string& file, uint32_t line, uint32_t index, const void* object, uint32_t size,
                     const std::string& lowerGuard = "", const std::string& upperGuard = "", uint32_t sentinelSize = 0)
{
  const void* block = static_cast<const uint8_t*>(object) - sentinelSize;
  return file + "( " + std::to_string(line) + " ) : >> MEMORY LEAK << #" + std::to_string(index) + " - [" + lowerGuard +
         "][Object][" + upperGuard + "] - Object[ " + std::to_string(size) + " byte(s) @ " + formatAddress(object) +
         " ] - Block[ " + std::to_string(size + 2 * sentinelSize) + " byte(s) @ " + formatAddress(block) +
         " ] => [! DEALLOCATED !]\n\n";
}

// A registry made directly, its report file in a temporary folder and its outputs captured
// around each report.
struct OvReportRun
{
  uint32_t mResult = 0;
  std::string mOut;
  std::string mErr;
  std::string mFile;
};

class OvLeakReportTest : public testing::Test
{
protected:
  OvLeakReportTest() { mRegistry.setOutputFile(mFolder.getFile("memoryLeaks.txt").c_str()); }

  OvReportRun report(bool release)
  {
    OvReportRun run;
    // Both captures must stand before the check and finish before the caller's expectations run,
    // so that failure messages reach the real streams.
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    run.mResult = mRegistry.checkMemoryLeaks(release);
    run.mErr = err.finish();
    run.mOut = out.finish();
    run.mFile = readFile(mFolder.getFile("memoryLeaks.txt"));
    return run;
  }

  // The member order matters. The switch is cleared before the registry is constructed and put
  // back after it is gone; the sweeper comes last, so it is destroyed first, while the registry it
  // empties still exists.
  OvTrackingSwitch mSwitch{nullptr};
  OvTemporaryFolder mFolder;
  OvAllocationRegistry mRegistry;
  OvLeakSweeper mSweeper{mRegistry};
};

TEST_F(OvLeakReportTest, OneLeakIsListedWithItsFileAndTheSummary)
{
  void* object = mRegistry.allocateObjectMemoryBlock(1536, "scene.cpp", 42);
  ASSERT_NE(object, nullptr);
  const OvReportRun run = report(true);
  EXPECT_EQ(run.mResult, 1u);
  EXPECT_EQ(run.mOut, "Writing memory leak report\n");
  // 1536 / 1024 = 1.5 and 1536 / 1048576 = 0.00146484, at six significant digits.
  const std::string summary = ">> MEMORY LEAKS << 1 memory-leak(s) detected & [! DEALLOCATED !] : 0.00146484 "
                              "MegaByte(s) = 1.5 kiloByte(s) = 1536 Byte(s)\n\n\n";
  const std::string line = leakLine("scene.cpp", 42, 0, object, 1536);
  // regex_match must cover the whole file, so an extra or repeated line fails the test as well.
  EXPECT_TRUE(std::regex_match(run.mFile, std::regex(escape(line) + cOwnPosition + escape(summary)))) << run.mFile;
  EXPECT_TRUE(std::regex_match(
      run.mErr, std::regex(escape(line) + cSortedHeader + cOwnPosition +
                           escape(" >> scene.cpp memory-leak(s) detected << total leak size = 1536 bytes\n\n") +
                           cSortedFooter + cOwnPosition + escape(summary))))
      << run.mErr;
  EXPECT_FALSE(mRegistry.isAllocatedObjectMemoryBlock(1536, object));
}

TEST_F(OvLeakReportTest, TheSummaryWritesNumbersInGeneralForm)
{
  // Six significant digits, with an exponent for very small or large values: 10 / 1048576 gives
  // 9.53674e-06, and 1234567 bytes become 1.23457e+06, while 1546 stays as it is.
  struct OvRow
  {
    const char* mName;
    std::vector<uint32_t> mSizes;
    const char* mSummary;
  };
  const OvRow rows[] = {
      {"ten bytes",
       {10},
       "1 memory-leak(s) detected & [! DEALLOCATED !] : 9.53674e-06 MegaByte(s) = 0.00976562 "
       "kiloByte(s) = 10 Byte(s)"},
      {"two leaks",
       {1536, 10},
       "2 memory-leak(s) detected & [! DEALLOCATED !] : 0.00147438 MegaByte(s) = 1.50977 "
       "kiloByte(s) = 1546 Byte(s)"},
      {"more than a million bytes",
       {1234567},
       "1 memory-leak(s) detected & [! DEALLOCATED !] : 1.17737 MegaByte(s) = "
       "1205.63 kiloByte(s) = 1.23457e+06 Byte(s)"},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    for (uint32_t size : row.mSizes)
      ASSERT_NE(mRegistry.allocateObjectMemoryBlock(size, "n.cpp", 1), nullptr);
    // Releasing here lets the next row start from an empty registry; otherwise its count and sum
    // would include this row's leaks.
    const OvReportRun run = report(true);
    EXPECT_NE(run.mFile.find(std::string(" : >> MEMORY LEAKS << ") + row.mSummary + "\n\n\n"), std::string::npos)
        << run.mFile;
  }
}

TEST_F(OvLeakReportTest, NoLeakGivesAnEmptyFile)
{
  void* object = mRegistry.allocateObjectMemoryBlock(8, "e.cpp", 1);
  mRegistry.deallocateObjectMemoryBlock(object, "e.cpp", 2);
  // An earlier report's content goes: the file is truncated.
  std::ofstream(mFolder.getFile("memoryLeaks.txt")) << "old content";
  const OvReportRun run = report(true);
  EXPECT_EQ(run.mResult, 0u);
  EXPECT_EQ(run.mOut, "Writing memory leak report\n");
  EXPECT_TRUE(fileExists(mFolder.getFile("memoryLeaks.txt")));
  EXPECT_EQ(run.mFile, "");
  // Standard error still gets the header and footer of the sorted list, with nothing between them
  // and no summary.
  EXPECT_TRUE(std::regex_match(run.mErr, std::regex(cSortedHeader + cSortedFooter))) << run.mErr;
}

TEST_F(OvLeakReportTest, ZeroByteLeaksAreListedWithoutSummary)
{
  void* first = mRegistry.allocateObjectMemoryBlock(0, "z.cpp", 1);
  void* second = mRegistry.allocateObjectMemoryBlock(0, "z.cpp", 2);
  const OvReportRun run = report(false);
  EXPECT_EQ(run.mResult, 2u);
  // The allocator may place the second block below the first, so the expected text follows the
  // addresses, while line number and index stay with their object.
  const std::vector<void*> ordered = {std::min(first, second), std::max(first, second)};
  std::string expected;
  for (void* object : ordered)
    expected += leakLine("z.cpp", object == first ? 1 : 2, object == first ? 0 : 1, object, 0);
  EXPECT_EQ(run.mFile, expected);
  EXPECT_NE(run.mErr.find(" >> z.cpp memory-leak(s) detected << total leak size = 0 bytes\n"), std::string::npos);
  // Only the summary contains this text: a leak line says "LEAK <<", and the sorted header has no
  // "<<".
  EXPECT_EQ(run.mErr.find("MEMORY LEAKS <<"), std::string::npos) << run.mErr;
}

TEST_F(OvLeakReportTest, LeaksComeInAddressOrderAndFilesBySize)
{
  struct OvLeak
  {
    const char* mFile;
    uint32_t mSize;
  };
  // Chosen so that the orders differ: by allocation c, a, b, d; by name a, b, c, d; by total size
  // b, a, c, d. The two leaks of a.cpp add up to 150.
  const OvLeak leaks[] = {{"c.cpp", 500}, {"a.cpp", 100}, {"b.cpp", 20}, {"a.cpp", 50}, {"d.cpp", 1 << 20}};
  std::vector<void*> objects;
  for (const OvLeak& leak : leaks)
    objects.push_back(mRegistry.allocateObjectMemoryBlock(leak.mSize, leak.mFile, 1));
  const OvReportRun run = report(true);
  EXPECT_EQ(run.mResult, 5u);

  std::vector<uintptr_t> listed;
  const std::regex address(R"(Object\[ \d+ byte\(s\) @ 0x([0-9a-f]{8,}) \])");
  for (std::sregex_iterator match(run.mFile.begin(), run.mFile.end(), address), end; match != end; ++match)
    listed.push_back(uintptr_t(std::stoull((*match)[1].str(), nullptr, 16)));
  std::vector<uintptr_t> expected;
  for (void* object : objects)
    expected.push_back(reinterpret_cast<uintptr_t>(object));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  std::string files;
  const std::regex total(R"( >> (\w+\.cpp) memory-leak\(s\) detected << total leak size = (\d+) bytes)");
  for (std::sregex_iterator match(run.mErr.begin(), run.mErr.end(), total), end; match != end; ++match)
    files += (*match)[1].str() + "=" + (*match)[2].str() + " ";
  EXPECT_EQ(files, "b.cpp=20 a.cpp=150 c.cpp=500 d.cpp=1048576 ");
}

TEST_F(OvLeakReportTest, GuardsShowWhichBytesChanged)
{
  OvAllocationRegistry guarded(4, 0xAA, 0xBB);
  OvLeakSweeper sweeper(guarded);
  guarded.setOutputFile(mFolder.getFile("guarded.txt").c_str());
  uint8_t* object = static_cast<uint8_t*>(guarded.allocateObjectMemoryBlock(16, "g.cpp", 5));
  ASSERT_NE(object, nullptr);
  // The second byte after the 16-byte object lies in the upper guard, hence "-x--" below; the
  // untouched lower guard shows "----".
  object[16 + 1] = 0;
  OvOutputCapture out(1);
  OvOutputCapture err(2);
  EXPECT_EQ(guarded.checkMemoryLeaks(false), 1u);
  err.finish();
  out.finish();
  const std::string file = readFile(mFolder.getFile("guarded.txt"));
  EXPECT_EQ(file.substr(0, file.find("\n\n") + 2), leakLine("g.cpp", 5, 0, object, 16, "----", "-x--", 4));
  // The summary counts the object's 16 bytes, not the 24 of its block: 16 / 1024 = 0.015625.
  EXPECT_NE(file.find("1 memory-leak(s) detected & [! DEALLOCATED !] : 1.52588e-05 MegaByte(s) = 0.015625 "
                      "kiloByte(s) = 16 Byte(s)"),
            std::string::npos)
      << file;
}

TEST_F(OvLeakReportTest, AReleasingReportFreesTheAddressesForNewObjects)
{
  // Four objects of a size that the report itself never asks for, so that the C library's
  // per-size cache hands exactly these addresses out again. What earlier tests left in that
  // cache (it keeps a handful of blocks a size) is taken out first, so that it has room for
  // the four blocks the report gives back, whatever ran before.
  const uint32_t cSize = 500;
  std::vector<void*> cached;
  // Held until the end of the test, since freeing them earlier would fill the cache again.
  for (int i = 0; i < 16; ++i)
    cached.push_back(std::malloc(cSize));
  std::vector<char*> objects;
  for (int i = 0; i < 4; ++i)
    objects.push_back(static_cast<char*>(mRegistry.allocateObjectMemoryBlock(cSize, "r.cpp", uint32_t(i))));
  const OvReportRun listing = report(false);
  EXPECT_EQ(listing.mResult, 4u);
  // Without release the memory stays the caller's.
  for (char* object : objects)
    std::memset(object, 'w', cSize);
  EXPECT_EQ(mRegistry.getAllocatedBytes(), 4u * cSize);

  std::vector<void*> again;
  // Reserved before the release, so that push_back() does not allocate between the release and the
  // new objects.
  again.reserve(objects.size());
  // report() is not used here: it would build strings and read the file before the new objects
  // could claim the released addresses.
  OvOutputCapture out(1);
  OvOutputCapture err(2);
  const uint32_t released = mRegistry.checkMemoryLeaks(true);
  for (std::size_t i = 0; i < objects.size(); ++i)
    again.push_back(mRegistry.allocateObjectMemoryBlock(cSize, "r.cpp", 100));
  const std::string messages = err.finish();
  out.finish();

  EXPECT_EQ(released, 4u);
  EXPECT_EQ(readFile(mFolder.getFile("memoryLeaks.txt")), listing.mFile);
  // A released address must be forgotten by the registry, or registering a new object there could
  // clash with the old entry.
  EXPECT_EQ(messages.find(">> ERROR <<"), std::string::npos) << messages;
  std::vector<void*> sortedOld(objects.begin(), objects.end());
  std::vector<void*> sortedNew = again;
  std::sort(sortedOld.begin(), sortedOld.end());
  std::sort(sortedNew.begin(), sortedNew.end());
  if (!cUnderAddressSanitizer) {
    EXPECT_EQ(sortedNew, sortedOld) << "the C library did not hand the released addresses out again";
  }
  for (void* object : again)
    EXPECT_TRUE(mRegistry.isAllocatedObjectMemoryBlock(cSize, object));
  EXPECT_EQ(mRegistry.getAllocatedBytes(), 4u * cSize);
  // The indices run on across a report: 4 old and 4 new allocations make 8, while blocks released
  // by the report do not count as deallocations.
  EXPECT_EQ(mRegistry.getNextAllocationIndex(), 8u);
  EXPECT_EQ(mRegistry.getNextDeallocationIndex(), 0u);
  EXPECT_EQ(report(true).mResult, 4u);
  EXPECT_EQ(report(true).mResult, 0u);
  for (void* block : cached)
    std::free(block);
}

TEST_F(OvLeakReportTest, AFileThatCannotBeOpenedLeavesTheDebuggerOutput)
{
  void* object = mRegistry.allocateObjectMemoryBlock(12, "u.cpp", 3);
  // The folder "missing" does not exist, so the file cannot be created; the leak is still counted
  // and listed on standard error.
  mRegistry.setOutputFile(mFolder.getFile("missing/memoryLeaks.txt").c_str());
  OvOutputCapture out(1);
  OvOutputCapture err(2);
  EXPECT_EQ(mRegistry.checkMemoryLeaks(true), 1u);
  out.finish();
  EXPECT_NE(err.finish().find(leakLine("u.cpp", 3, 0, object, 12)), std::string::npos);
}

TEST_F(OvLeakReportTest, TheReportWaitsForTheLock)
{
  ASSERT_NE(mRegistry.allocateObjectMemoryBlock(5, "w.cpp", 1), nullptr);
  OvOutputCapture out(1);
  OvOutputCapture err(2);
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};
  std::atomic<bool> reportDone{false};
  std::atomic<bool> doneBeforeRelease{false};
  std::thread holder([&] {
    mRegistry.wait();
    held = true;
    // Gives a report that ignores the lock time to finish, which the next line would then record.
    // Both flags are set before signal(), so the waiting thread finds them set once it gets the
    // lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    doneBeforeRelease = reportDone.load();
    released = true;
    mRegistry.signal();
  });
  // The check may only start once the other thread holds the lock; otherwise it could finish first
  // without having waited.
  while (!held)
    std::this_thread::yield();
  EXPECT_EQ(mRegistry.checkMemoryLeaks(true), 1u);
  reportDone = true;
  EXPECT_TRUE(released.load());
  // The thread must be joined before its destructor runs, so the checks since its start are
  // EXPECTs, which do not leave the test early.
  holder.join();
  EXPECT_FALSE(doneBeforeRelease.load());
}

} // namespace
} // namespace OvFoundation
