#include "SystemPackage/OvProcessFunctions.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include "PlatformLayer/OvPlatformInformation.h"
#include "PlatformLayer/OvPlatformProcess.h"
#include "PlatformLayer/OvPlatformThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace OvFoundation;

namespace {

typedef unsigned long ProcessId;

// Burns processor time on the calling thread until it has used at least `milliseconds`.
void burnProcessor(int milliseconds)
{
  timespec start, now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  volatile uint64_t sink = 0;
  do {
    for (int i = 0; i < 100000; ++i)
      sink = sink + uint64_t(i);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < milliseconds);
}

uint64_t count(const FILETIME& time)
{
  return uint64_t(time.dwLowDateTime) | (uint64_t(time.dwHighDateTime) << 32);
}

// 100-ns units.
const uint64_t cUnitsPerMillisecond = 10000;

// ---------------------------------------------------------------------------------------
// Environment

// Each test works on variables of its own and leaves the environment as it found it.
class OvEnvironmentTest : public ::testing::Test
{
protected:
  const char* const cName = "OV_PROCESS_TEST_VARIABLE";
  void SetUp() override { unsetenv(cName); }
  void TearDown() override { unsetenv(cName); }
};

TEST_F(OvEnvironmentTest, SetGetAndRemove)
{
  EXPECT_EQ(getEnvironmentVariable(cName), "");

  setEnvironmentVariable(cName, "v");
  EXPECT_EQ(getEnvironmentVariable(cName), "v");
  ASSERT_NE(std::getenv(cName), nullptr) << "the C library's lookup sees the change";
  EXPECT_STREQ(std::getenv(cName), "v");

  setEnvironmentVariable(cName, "with = sign and spaces");
  EXPECT_EQ(getEnvironmentVariable(cName), "with = sign and spaces");

  setEnvironmentVariable(cName, "");
  EXPECT_EQ(std::getenv(cName), nullptr) << "the empty value removes the variable";
  EXPECT_EQ(getEnvironmentVariable(cName), "");

  // A name the system refuses changes nothing and does not fail loudly.
  setEnvironmentVariable("", "x");
  setEnvironmentVariable("OV=BAD", "x");
  EXPECT_EQ(std::getenv("OV"), nullptr);
}

TEST_F(OvEnvironmentTest, LongValuesComeBackWhole)
{
  const std::string value(40000, 'x');
  setEnvironmentVariable(cName, value);
  EXPECT_EQ(getEnvironmentVariable(cName), value);
}

TEST_F(OvEnvironmentTest, AppendBuildsAListInEitherDirection)
{
  appendEnvironmentVariable(cName, "a", false);
  EXPECT_EQ(getEnvironmentVariable(cName), "a");

  appendEnvironmentVariable(cName, "b", false);
  EXPECT_EQ(getEnvironmentVariable(cName), "b:a");

  setEnvironmentVariable(cName, "a");
  appendEnvironmentVariable(cName, "b", true);
  EXPECT_EQ(getEnvironmentVariable(cName), "a:b");

  appendEnvironmentVariable(cName, "b", true);
  EXPECT_EQ(getEnvironmentVariable(cName), "a:b:b") << "a value already listed is added again";
  EXPECT_STREQ(std::getenv(cName), "a:b:b");
}

// ---------------------------------------------------------------------------------------
// Child processes

// How long a child that is ended or a wait that ends may take before it counts as a hang:
// long past what any load makes of a few milliseconds.
const std::chrono::seconds cHangBound{120};

// Starts children that wait to be ended, and collects whatever is left of them.
class OvChildProcessTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    for (pid_t child : mChildren) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  // A child that waits until it is killed; with a grandchild, the child starts one that
  // waits too, and answers its id through grandchild.
  pid_t startChild(pid_t* grandchild = nullptr)
  {
    int report[2];
    if (pipe(report) != 0)
      return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      pid_t inner = 0;
      if (grandchild != nullptr) {
        inner = fork();
        if (inner == 0)
          for (;;)
            pause();
      }
      if (write(report[1], &inner, sizeof(inner)) != sizeof(inner))
        _exit(1);
      for (;;)
        pause();
    }
    close(report[1]);
    pid_t inner = 0;
    if (child > 0) {
      mChildren.push_back(child);
      if (read(report[0], &inner, sizeof(inner)) != sizeof(inner))
        inner = 0;
    }
    close(report[0]);
    if (grandchild != nullptr)
      *grandchild = inner;
    return child;
  }

  // The signal that ended the child, after collecting it; 0 when it ended otherwise or was
  // never ended (a child that has not ended within cHangBound, however loaded the machine,
  // never will: it waits to be killed).
  int collect(pid_t child)
  {
    const auto deadline = std::chrono::steady_clock::now() + cHangBound;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) {
        mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      }
      if (done < 0 || std::chrono::steady_clock::now() > deadline)
        return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::vector<pid_t> mChildren;
};

// Kills a child that waits to be killed once the hang bound has passed, unless it goes first:
// a call that would wait for the child without end returns then, and the test sees it.
class OvKillAfterHangBound
{
public:
  explicit OvKillAfterHangBound(pid_t child)
    : mWatcher([this, child] {
      std::unique_lock<std::mutex> lock(mMutex);
      if (!mDone.wait_for(lock, cHangBound, [this] { return mEnded; })) {
        mKilled = true;
        kill(child, SIGKILL);
      }
    })
  {
  }
  ~OvKillAfterHangBound()
  {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mEnded = true;
    }
    mDone.notify_one();
    mWatcher.join();
  }
  bool hasKilled()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    return mKilled;
  }

private:
  std::mutex mMutex;
  std::condition_variable mDone;
  bool mEnded = false;
  bool mKilled = false;
  std::thread mWatcher;
};

// What one kill told: its lines on the standard output (one per process tried, failures
// included), anything on the standard error stream, and the reports through the handlers.
struct OvKillOutcome
{
  std::string output;
  std::string errors;
  std::vector<std::string> reports;
};

OvKillOutcome killAndListen(unsigned long processId, bool withChildren)
{
  OvType::initializeClass();
  OvException::initializeClass();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const OvFoundation::Testing::OvStandardStreams streams =
      OvFoundation::Testing::captureStandardStreams([&] { killProcess(processId, withChildren); });
  OvKillOutcome outcome;
  outcome.output = streams.output;
  outcome.errors = streams.errors;
  outcome.reports = reports.take();
  return outcome;
}

std::string terminated(pid_t process)
{
  return "Process " + std::to_string(process) + " Terminated\n";
}

const std::vector<std::string> cNoReport;

TEST_F(OvChildProcessTest, ChildrenAreListedAndTheListIsClearedFirst)
{
  const pid_t first = startChild();
  const pid_t second = startChild();
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  std::vector<unsigned long> ids = {1, 2, 3};
  getChildrenProcessIds(ProcessId(getpid()), ids);
  EXPECT_NE(std::find(ids.begin(), ids.end(), ProcessId(first)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), ProcessId(second)), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 1ul), ids.end()) << "what the vector held is gone";

  ids = {7};
  getChildrenProcessIds(ProcessId(first), ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(OvChildProcessTest, KillEndsTheChildAndTellsItOnTheStandardOutput)
{
  const pid_t child = startChild();
  ASSERT_GT(child, 0);
  const OvKillOutcome outcome = killAndListen(ProcessId(child), false);
  EXPECT_EQ(outcome.output, terminated(child));
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.reports, cNoReport);
  EXPECT_EQ(collect(child), SIGKILL);

  std::vector<unsigned long> ids;
  getChildrenProcessIds(ProcessId(getpid()), ids);
  EXPECT_EQ(std::find(ids.begin(), ids.end(), ProcessId(child)), ids.end());
}

TEST_F(OvChildProcessTest, KillWithChildrenEndsTheDeepestFirst)
{
  // Orphans come back to this process, so that the grandchild can be collected here.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  pid_t grandchild = 0;
  const pid_t child = startChild(&grandchild);
  ASSERT_GT(child, 0);
  ASSERT_GT(grandchild, 0);
  mChildren.push_back(grandchild);

  std::vector<unsigned long> ids;
  getChildrenProcessIds(ProcessId(child), ids);
  EXPECT_EQ(ids, std::vector<unsigned long>{ProcessId(grandchild)});

  const OvKillOutcome outcome = killAndListen(ProcessId(child), true);
  EXPECT_EQ(outcome.output, terminated(grandchild) + terminated(child));
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.reports, cNoReport);
  EXPECT_EQ(collect(child), SIGKILL);
  EXPECT_EQ(collect(grandchild), SIGKILL);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(OvChildProcessTest, WithChildrenButNoneIsTheSameAsWithout)
{
  const pid_t child = startChild();
  ASSERT_GT(child, 0);
  const OvKillOutcome outcome = killAndListen(ProcessId(child), true);
  EXPECT_EQ(outcome.output, terminated(child));
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.reports, cNoReport);
  EXPECT_EQ(collect(child), SIGKILL);
}

struct NoProcessCase
{
  unsigned long id;
  bool withChildren;
};

TEST(OvKillProcessTest, IdsThatNameNoProcessOnlyTellItOnTheStandardOutput)
{
  // pid 0 is the parent of init and of the kernel threads: with children it would reach
  // every process of the system, so it must end nothing at all. The other ids lie beyond
  // any process id (the kernel's limit is 2^22) or address groups of processes.
  const std::vector<NoProcessCase> cases = {
      {0ul, true},          {0ul, false},          {ProcessId(INT_MAX), true}, {ProcessId(INT_MAX), false},
      {0xFFFFFFFFul, true}, {0x100000001ul, true},
  };
  for (const NoProcessCase& test : cases) {
    const OvKillOutcome outcome = killAndListen(test.id, test.withChildren);
    EXPECT_EQ(outcome.output,
              "Cant't OpenProcess for PID " + std::to_string(test.id) + ", Reason " + std::to_string(ESRCH) + "\n")
        << test.id;
    EXPECT_EQ(outcome.errors, "") << test.id;
    EXPECT_EQ(outcome.reports, cNoReport) << test.id;
  }
}

TEST(OvPlatformProcessTest, ThreadsAreNoProcesses)
{
  std::atomic<uint32_t> threadId{0};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    threadId = Platform::getCurrentThreadID();
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (threadId == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  int error = 0;
  Platform::OvProcessHandle handle = Platform::openProcess(threadId, &error);
  EXPECT_EQ(handle, nullptr) << "a thread id must never end the whole process";
  Platform::closeProcess(handle);
  release = true;
  worker.join();
}

TEST_F(OvChildProcessTest, WaitsAreBounded)
{
  const pid_t child = startChild();
  ASSERT_GT(child, 0);
  Platform::OvProcessHandle handle = Platform::openProcess(uint64_t(child));
  ASSERT_NE(handle, nullptr);

  {
    // An endless wait would be ended by the guard's kill, and answer that the child ended.
    OvKillAfterHangBound guard(child);
    EXPECT_EQ(Platform::waitForProcess(handle, 50), Platform::cProcessWaitTimedOut);
    EXPECT_EQ(Platform::waitForProcess(handle, -1), Platform::cProcessWaitTimedOut) << "never an endless wait";
    EXPECT_FALSE(guard.hasKilled());
  }

  EXPECT_TRUE(Platform::terminateProcess(handle));
  // The wait ends as the child does.
  EXPECT_EQ(Platform::waitForProcess(handle, int(std::chrono::milliseconds(cHangBound).count())),
            Platform::cProcessWaitEnded);
  Platform::closeProcess(handle);
  EXPECT_EQ(collect(child), SIGKILL);

  EXPECT_FALSE(Platform::terminateProcess(nullptr));
  EXPECT_EQ(Platform::waitForProcess(nullptr, 0), Platform::cProcessWaitFailed);
}

// ---------------------------------------------------------------------------------------
// Processor times and memory

TEST(OvProcessTimesTest, ProcessTimesGrowWithWork)
{
  FILETIME kernel, user;
  const uint64_t total = getProcessElapsedTime(kernel, user);
  EXPECT_GT(total, 0u);
  EXPECT_EQ(count(kernel) + count(user), total) << "the first call gives the whole time so far";

  burnProcessor(30);
  const uint64_t worked = getProcessElapsedTime(kernel, user);
  EXPECT_GE(worked, 25 * cUnitsPerMillisecond);
  EXPECT_LT(worked, 5000 * cUnitsPerMillisecond);
  EXPECT_LT(getProcessElapsedTime(kernel, user), worked) << "the sample moved on";
}

TEST(OvProcessTimesTest, ThreadTimesOfThisAndOfAnotherThread)
{
  unsigned long self = Platform::getCurrentThreadID();
  FILETIME kernel, user;
  getThreadElapsedTime(self, kernel, user);
  burnProcessor(30);
  EXPECT_GE(getThreadElapsedTime(self, kernel, user), 25 * cUnitsPerMillisecond);

  // Another thread is read to the clock tick.
  std::atomic<uint32_t> workerId{0};
  std::atomic<bool> release{false};
  std::thread worker([&] {
    burnProcessor(60);
    workerId = Platform::getCurrentThreadID();
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (workerId == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  unsigned long other = workerId;
  FILETIME otherKernel, otherUser;
  const uint64_t otherTotal = getThreadElapsedTime(other, otherKernel, otherUser);
  EXPECT_GE(otherTotal, 40 * cUnitsPerMillisecond);
  EXPECT_LT(otherTotal, 5000 * cUnitsPerMillisecond) << "the thread's own times, not its process's";
  release = true;
  worker.join();

  // A thread that does not exist: 0, the sample untouched.
  unsigned long none = 0;
  FILETIME untouchedKernel, untouchedUser;
  untouchedKernel.dwLowDateTime = 5;
  untouchedUser.dwHighDateTime = 7;
  EXPECT_EQ(getThreadElapsedTime(none, untouchedKernel, untouchedUser), 0u);
  none = 0x7FFFFFFF;
  EXPECT_EQ(getThreadElapsedTime(none, untouchedKernel, untouchedUser), 0u);
  EXPECT_EQ(untouchedKernel.dwLowDateTime, 5u);
  EXPECT_EQ(untouchedUser.dwHighDateTime, 7u);
}

TEST(OvProcessTimesTest, SystemTimesCountIdleTimeAsKernelTime)
{
  FILETIME kernel, user;
  EXPECT_GT(getSystemElapsedTime(kernel, user), 0u);
  // Idle or busy, every processor adds its share; a sum without the idle time would hardly
  // move while this thread sleeps on a quiet machine.
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const uint64_t grown = getSystemElapsedTime(kernel, user);
  const auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(grown, uint64_t(slept.count()) * cUnitsPerMillisecond / 2);
  EXPECT_LE(grown, uint64_t(slept.count() + 50) * cUnitsPerMillisecond * Platform::getNbProcessors());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(OV_ADDRESS_SANITIZER)
#define OV_ADDRESS_SANITIZER 1
#endif
#endif

TEST(OvProcessMemoryTest, CommittedMemoryFollowsAllocations)
{
  const int64_t before = getMemoryUsage();
  EXPECT_GT(before, 0);
  const size_t size = size_t(64) << 20;
  char* block = static_cast<char*>(std::malloc(size));
  ASSERT_NE(block, nullptr);
  block[0] = 1;
  const int64_t during = getMemoryUsage();
  EXPECT_GE(during - before, int64_t(size)) << "committed, not only what is resident";
  std::free(block);
#if defined(__SANITIZE_ADDRESS__) || defined(OV_ADDRESS_SANITIZER)
  // AddressSanitizer's allocator keeps a freed block in quarantine instead of returning it.
#else
  EXPECT_LT(getMemoryUsage(), during);
#endif
}

// ---------------------------------------------------------------------------------------
// Administrator rights

TEST(OvAdministratorTest, RootIsAdministratorAndAnUnprivilegedUserIsNot)
{
  if (geteuid() != 0) {
    // Only the groups can make this process an administrator.
    bool inGroup = false;
    for (const char* name : {"sudo", "wheel"}) {
      const group* entry = getgrnam(name);
      if (entry == nullptr)
        continue;
      const int nb = getgroups(0, nullptr);
      std::vector<gid_t> ids(size_t(nb > 0 ? nb : 0));
      if (nb > 0 && getgroups(nb, ids.data()) == nb)
        inGroup = inGroup || std::find(ids.begin(), ids.end(), entry->gr_gid) != ids.end();
      inGroup = inGroup || getegid() == entry->gr_gid;
    }
    EXPECT_EQ(isRunAsAdmin(), inGroup);
    return;
  }

  EXPECT_TRUE(isRunAsAdmin());
  // A child that gives up root and every group for "nobody" answers false.
  const pid_t child = fork();
  if (child == 0) {
    const gid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
      _exit(2);
    _exit(isRunAsAdmin() ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // In the "sudo" group without being root: an administrator by the rule; in "adm" only, not.
  const group* adm = getgrnam("adm");
  if (adm != nullptr) {
    const gid_t logId = adm->gr_gid;
    const pid_t reader = fork();
    if (reader == 0) {
      const gid_t nobody = 65534;
      if (setgroups(1, &logId) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
        _exit(2);
      _exit(isRunAsAdmin() ? 1 : 0);
    }
    ASSERT_GT(reader, 0);
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  const group* sudoers = getgrnam("sudo");
  if (sudoers == nullptr)
    return;
  const gid_t admId = sudoers->gr_gid;
  const pid_t member = fork();
  if (member == 0) {
    const gid_t nobody = 65534;
    if (setgroups(1, &admId) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
      _exit(2);
    _exit(isRunAsAdmin() ? 0 : 1);
  }
  ASSERT_GT(member, 0);
  ASSERT_EQ(waitpid(member, &status, 0), member);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
