#include "PlatformLayer/OvPlatformThread.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

struct NameCase
{
  std::string name;
  std::string cut;
};

// One step of work on a thread of its own, whose results the test reads after joining.
struct Probe
{
  std::atomic<uint32_t> mThreadID{0};
  std::atomic<bool> mRelease{false};
  bool mLowered = false;
  Platform::OvThreadPriority mPriorityAfter = Platform::eThreadPriorityNormal;
  uint64_t mAffinityBefore = 0;
  uint64_t mAffinityAfter = 0;
  bool mEmptyMaskRefused = false;
};

void waitForRelease(void* argument)
{
  Probe& probe = *static_cast<Probe*>(argument);
  probe.mThreadID = Platform::getCurrentThreadID();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!probe.mRelease && std::chrono::steady_clock::now() < deadline)
    Platform::sleepThread(1);
}

void changeScheduling(void* argument)
{
  Probe& probe = *static_cast<Probe*>(argument);
  // Lowering is always allowed; raising it back may not be, so only this thread is lowered.
  probe.mLowered = Platform::setCurrentThreadPriority(Platform::eThreadPriorityBelowNormal);
  probe.mPriorityAfter = Platform::getCurrentThreadPriority();

  probe.mAffinityBefore = Platform::getCurrentThreadAffinity();
  const uint64_t lowest = probe.mAffinityBefore & (~probe.mAffinityBefore + 1);
  if (lowest != 0 && Platform::setCurrentThreadAffinity(lowest))
    probe.mAffinityAfter = Platform::getCurrentThreadAffinity();
  probe.mEmptyMaskRefused = !Platform::setCurrentThreadAffinity(0);
}

} // namespace

TEST(OvPlatformThreadTest, NamesAreCutToFifteenBytesBetweenCharacters)
{
  const std::vector<NameCase> cases = {
      {"", ""},
      {"Loader", "Loader"},
      {"Exactly15Bytes.", "Exactly15Bytes."},
      {"Sixteen bytes ..", "Sixteen bytes ."},
      {"Local Loader Thread #1", "Local Loader Th"},
      // "é" takes two bytes; the sixteenth byte would split the eighth one.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      // A three-byte character straddling the limit is left out whole.
      {"abcdefghijklm\xE2\x82\xAC", "abcdefghijklm"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(c.cut, Platform::cutThreadName(c.name)) << c.name;
}

TEST(OvPlatformThreadTest, ThreadIdIsKnownBeforeTheEntryRunsAndNamesReachTheSystem)
{
  Probe probe;
  uint32_t threadID = 0;
  Platform::OvThreadHandle thread = Platform::createThread(&waitForRelease, &probe, 0, &threadID);
  ASSERT_NE(nullptr, thread);
  EXPECT_NE(0u, threadID);
  EXPECT_NE(Platform::getCurrentThreadID(), threadID);

  EXPECT_TRUE(Platform::setThreadName(threadID, "Remote Loader Thread #7"));
  EXPECT_EQ("Remote Loader T", Platform::getThreadName(threadID));
  EXPECT_FALSE(Platform::waitForThread(thread, 20)) << "still running";

  probe.mRelease = true;
  EXPECT_TRUE(Platform::waitForThread(thread, 30000));
  EXPECT_EQ(threadID, probe.mThreadID.load());
  Platform::closeThread(thread);

  EXPECT_FALSE(Platform::waitForThread(nullptr, 0));
  EXPECT_EQ(nullptr, Platform::createThread(nullptr, nullptr, 0));
}

namespace {

bool isSystemThreadGone(uint32_t threadID)
{
  struct stat status;
  return stat(("/proc/self/task/" + std::to_string(threadID)).c_str(), &status) != 0;
}

bool waitUntilGone(uint32_t threadID)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!isSystemThreadGone(threadID)) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    Platform::sleepThread(1);
  }
  return true;
}

} // namespace

// A handle given up is reclaimed without anyone joining it: by the thread itself when its
// entry returns later, or at once when it already has. A handle left behind would show as a
// leak in the sanitizer build, a thread not joined as a task left in the process.
TEST(OvPlatformThreadTest, DetachedThreadsAreReclaimedWhetherRunningOrFinished)
{
  for (const bool finishedFirst : {false, true}) {
    SCOPED_TRACE(finishedFirst ? "detached after its entry returned" : "detached while running");
    Probe probe;
    uint32_t threadID = 0;
    Platform::OvThreadHandle thread = Platform::createThread(&waitForRelease, &probe, 0, &threadID);
    ASSERT_NE(nullptr, thread);
    if (finishedFirst) {
      probe.mRelease = true;
      ASSERT_TRUE(Platform::waitForThread(thread, 30000));
    }
    Platform::detachThread(thread);
    probe.mRelease = true;
    EXPECT_TRUE(waitUntilGone(threadID));
  }
  Platform::detachThread(nullptr);
}

TEST(OvPlatformThreadTest, CallingThreadCanBeLoweredAndBound)
{
  Probe probe;
  Platform::OvThreadHandle thread = Platform::createThread(&changeScheduling, &probe, 32 * 1024);
  ASSERT_NE(nullptr, thread);
  ASSERT_TRUE(Platform::waitForThread(thread, 30000));
  Platform::closeThread(thread);

  EXPECT_TRUE(probe.mLowered);
  EXPECT_EQ(Platform::eThreadPriorityBelowNormal, probe.mPriorityAfter);
  ASSERT_NE(0u, probe.mAffinityBefore);
  EXPECT_EQ(probe.mAffinityBefore & (~probe.mAffinityBefore + 1), probe.mAffinityAfter);
  EXPECT_TRUE(probe.mEmptyMaskRefused);
}
