#include "SystemPackage/OvThread.h"

#include "OvThreadTestSupport.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformThread.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvThreadLocalStorage.h"
#include "SystemPackage/OvThreadSignal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

class OvThreadTest : public ::testing::Test
{
protected:
  // The test program's main thread plays the thread that initialised the foundation.
  void SetUp() override { OvThread::initializeClass(); }
};

// Counts its runs and waits for a release, so that a test can look at a running thread.
class GatedWork : public OvRunnable
{
public:
  void run() override
  {
    ++mNbRuns;
    mThreadID = OvThread::getCurrentThreadID();
    mGate.wait(cPatienceMS);
  }

  OvThreadSignal mGate;
  std::atomic<int> mNbRuns{0};
  std::atomic<uint32_t> mThreadID{0};
};

class EmptyWork : public OvRunnable
{
public:
  void run() override { ++mNbRuns; }

  std::atomic<int> mNbRuns{0};
};

} // namespace

TEST_F(OvThreadTest, UnnamedThreadsAreNumberedByConstructionOrder)
{
  OvThread first;
  OvThread second;
  OvThread named(nullptr, "Local Loader Thread #3");

  const std::string prefix = "Thread-";
  const std::string firstName = first.getName();
  ASSERT_EQ(0u, firstName.find(prefix));
  const int number = std::stoi(firstName.substr(prefix.size()));
  EXPECT_EQ(prefix + std::to_string(number + 1), second.getName());
  EXPECT_EQ("Local Loader Thread #3", named.getName());

  // A null name takes the count as it is now: three more threads have been constructed.
  first.setName(nullptr);
  EXPECT_EQ(prefix + std::to_string(number + 3), first.getName());
  first.setName("Remote Loader Thread #0");
  EXPECT_EQ("Remote Loader Thread #0", first.getName());

  EXPECT_FALSE(first.isAlive());
  EXPECT_FALSE(first.isSuspended());
  EXPECT_EQ(nullptr, first.getThreadHandle());
}

TEST_F(OvThreadTest, StartingARunningThreadStartsNothing)
{
  GatedWork work;
  OvThread thread(&work, "Gated");
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(waitUntil([&] { return work.mNbRuns == 1; }));
  const uint32_t threadID = thread.getThreadID();

  EXPECT_TRUE(thread.start(0));
  EXPECT_TRUE(thread.isAlive());
  EXPECT_EQ(threadID, thread.getThreadID());

  work.mGate.setActive(true);
  ASSERT_TRUE(joinWithin(thread));
  EXPECT_FALSE(thread.isAlive());
  EXPECT_EQ(1, work.mNbRuns);
  EXPECT_EQ(threadID, work.mThreadID);
}

TEST_F(OvThreadTest, WorkThatEndsAtOnceIsStillReportedStarted)
{
  // Such work may clear the alive bit before start() has returned; start() must not turn
  // that into a failure.
  EmptyWork work;
  OvThread thread(&work, "Short");
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(thread.start(0)) << "round " << round;
    ASSERT_TRUE(joinWithin(thread)) << "round " << round;
  }
  EXPECT_EQ(200, work.mNbRuns);
}

TEST_F(OvThreadTest, EndWithWaitReturnsOnceTheWorkHasReturned)
{
  LoopRecord record;
  LoopingThread thread(record);
  ASSERT_TRUE(thread.start(64 * 1024));
  ASSERT_TRUE(waitUntil([&] { return record.mNbLoops > 0; }));

  const auto before = std::chrono::steady_clock::now();
  thread.end(true);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(cPatienceMS));
  EXPECT_FALSE(thread.isAlive());
  EXPECT_TRUE(record.mSawEndRequest);
  EXPECT_TRUE(record.mHasReturned);
  // finalize() ran on the worker, after the alive bit was cleared.
  EXPECT_EQ(thread.getThreadID(), record.mFinalizeThreadID.load());
  EXPECT_EQ(0, record.mAliveInFinalize);
}

TEST_F(OvThreadTest, EndWithoutWaitOnlyRequestsAndClearsSuspension)
{
  LoopRecord record;
  LoopingThread thread(record);
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(waitUntil([&] { return record.mNbLoops > 0; }));

  // Suspension is only a request: the work keeps going.
  thread.suspend();
  EXPECT_TRUE(thread.isSuspended());
  const int loops = record.mNbLoops;
  EXPECT_TRUE(waitUntil([&] { return record.mNbLoops > loops + 5; }));
  thread.resume();
  EXPECT_FALSE(thread.isSuspended());

  thread.suspend();
  thread.end(false);
  EXPECT_TRUE(thread.isEndRequested());
  EXPECT_FALSE(thread.isSuspended());

  ASSERT_TRUE(joinWithin(thread));
  EXPECT_FALSE(thread.isAlive());
  EXPECT_TRUE(record.mSawEndRequest);
}

TEST_F(OvThreadTest, DeletingALiveThreadAsksItToEndAndWaits)
{
  // The thread is stopped cooperatively: its work sees the end request and returns before
  // the object is gone, well before the work would give up on its own.
  LoopRecord record;
  auto thread = std::make_unique<LoopingThread>(record);
  ASSERT_TRUE(thread->start(0));
  ASSERT_TRUE(waitUntil([&] { return record.mNbLoops > 0; }));

  const auto before = std::chrono::steady_clock::now();
  thread.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(cPatienceMS));
  EXPECT_TRUE(record.mHasReturned);
  EXPECT_TRUE(record.mSawEndRequest);
}

TEST_F(OvThreadTest, ExplicitDestroyThenDeletionIsHarmless)
{
  LoopRecord record;
  auto thread = std::make_unique<LoopingThread>(record);
  ASSERT_TRUE(thread->start(0));
  thread->destroy();
  EXPECT_TRUE(record.mHasReturned);
  EXPECT_FALSE(thread->isAlive());
  EXPECT_FALSE(thread->start(0)) << "a destroyed thread object starts nothing";
  thread.reset();
}

// The id is remembered per thread: each thread, and a forked child, reads its own system id.
TEST_F(OvThreadTest, CurrentThreadIDIsEachThreadsSystemID)
{
  const uint32_t mainID = OvThread::getCurrentThreadID();
  EXPECT_EQ(mainID, Platform::getCurrentThreadID());
  EXPECT_EQ(mainID, OvThread::getCurrentThreadID());

  GatedWork work;
  OvThread thread(&work, "Worker");
  ASSERT_TRUE(thread.start(0));
  // Known as soon as start() returns, while the new thread is still entering.
  const uint32_t startedID = thread.getThreadID();
  ASSERT_TRUE(waitUntil([&] { return work.mNbRuns == 1; }));
  EXPECT_NE(work.mThreadID.load(), mainID);
  EXPECT_EQ(work.mThreadID.load(), thread.getThreadID());
  EXPECT_EQ(work.mThreadID.load(), startedID);
  work.mGate.setActive(true);
  ASSERT_TRUE(joinWithin(thread));
  EXPECT_EQ(mainID, OvThread::getCurrentThreadID()) << "a worker's id does not reach the main thread";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    _exit(OvThread::getCurrentThreadID() == uint32_t(getpid()) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a forked child reads its own id, not its parent's";
}

TEST_F(OvThreadTest, MainThreadIsTheOneThatInitialised)
{
  EXPECT_TRUE(OvThread::areThreadIDEqual(OvThread::getCurrentThreadID(), OvThread::getMainThreadID()));

  GatedWork work;
  OvThread thread(&work, "Worker");
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(waitUntil([&] { return work.mNbRuns == 1; }));
  EXPECT_EQ(thread.getThreadID(), work.mThreadID.load());
  EXPECT_FALSE(OvThread::areThreadIDEqual(work.mThreadID, OvThread::getMainThreadID()));
  work.mGate.setActive(true);
  ASSERT_TRUE(joinWithin(thread));
}

TEST_F(OvThreadTest, SystemNameIsCutAndTheThreadKeepsItsFullName)
{
  struct Case
  {
    const char* name;
    const char* systemName;
  };
  const std::vector<Case> cases = {
      {"Local Loader Thread #12", "Local Loader Th"},
      {"Remote Loader Thread #0", "Remote Loader T"},
      {"Short", "Short"},
      {"Exactly15Bytes.", "Exactly15Bytes."},
  };
  for (const Case& c : cases) {
    GatedWork work;
    OvThread thread(&work, c.name);
    ASSERT_TRUE(thread.start(0));
    ASSERT_TRUE(waitUntil([&] { return work.mNbRuns == 1; }));
    // The entry names the thread before the work runs.
    EXPECT_EQ(c.systemName, Platform::getThreadName(thread.getThreadID())) << c.name;
    EXPECT_EQ(c.name, thread.getName());

    OvThread::setThreadName(thread.getThreadID(), "Renamed by the main thread");
    EXPECT_EQ("Renamed by the ", Platform::getThreadName(thread.getThreadID()));
    work.mGate.setActive(true);
    ASSERT_TRUE(joinWithin(thread)) << c.name;
  }
}

namespace {

// Each worker waits for the start signal, then adds to a shared counter under a recursive
// lock while checking that its thread-local slot still holds its own value.
class CounterWork final : public OvRunnable
{
public:
  CounterWork(OvMutex& mutex, OvThreadSignal& go, OvThreadLocalStorage& slot, int64_t& counter, int nbIncrements)
    : mMutex(mutex)
    , mGo(go)
    , mSlot(slot)
    , mCounter(counter)
    , mNbIncrements(nbIncrements)
  {
  }

  void run() override
  {
    mSawEmptySlot = mSlot.get() == nullptr;
    mSlot.set(this);
    if (!mGo.wait(cPatienceMS))
      return;
    for (int i = 0; i < mNbIncrements; ++i) {
      OvLock lock(mMutex);
      {
        OvLock again(mMutex);
        const int64_t value = mCounter;
        if (i % 64 == 0)
          OvThread::yield();
        mCounter = value + 1;
      }
      if (mSlot.get() != this)
        mSlotKeptItsValue = false;
    }
  }

  OvMutex& mMutex;
  OvThreadSignal& mGo;
  OvThreadLocalStorage& mSlot;
  int64_t& mCounter;
  int mNbIncrements;
  std::atomic<bool> mSawEmptySlot{false};
  std::atomic<bool> mSlotKeptItsValue{true};
};

} // namespace

TEST_F(OvThreadTest, WorkersShareACounterUnderALockAndKeepTheirOwnSlots)
{
  const int nbThreads = 6;
  const int nbIncrements = 20000;
  OvMutex mutex;
  OvThreadSignal go;
  OvThreadLocalStorage slot;
  int64_t counter = 0;
  int mainValue = 0;
  slot.set(&mainValue);

  std::vector<std::unique_ptr<CounterWork>> works;
  std::vector<std::unique_ptr<OvThread>> threads;
  for (int i = 0; i < nbThreads; ++i) {
    works.push_back(std::make_unique<CounterWork>(mutex, go, slot, counter, nbIncrements));
    const std::string name = "Local Loader Thread #" + std::to_string(i);
    threads.push_back(std::make_unique<OvThread>(works.back().get(), name.c_str()));
    ASSERT_TRUE(threads.back()->start(0));
  }
  go.setActive(true);
  for (int i = 0; i < nbThreads; ++i)
    ASSERT_TRUE(joinWithin(*threads[i], 4 * cPatienceMS)) << i;

  EXPECT_EQ(int64_t(nbThreads) * nbIncrements, counter);
  for (int i = 0; i < nbThreads; ++i) {
    EXPECT_TRUE(works[i]->mSawEmptySlot) << i;
    EXPECT_TRUE(works[i]->mSlotKeptItsValue) << i;
  }
  EXPECT_EQ(&mainValue, slot.get());
}

namespace {

class OvThreadDirectoryTest : public OvThreadTest
{
protected:
  void SetUp() override
  {
    OvThreadTest::SetUp();
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
  }

  void TearDown() override
  {
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Records the directory its thread resolves against while it runs.
class DirectoryWork : public OvRunnable
{
public:
  void run() override
  {
    mDirectory = OvResource::getThreadDirectory().toString();
    mOwnDirectory = OvResource::getThreadDirectory(OvThread::getCurrentThreadID()).toString();
  }

  std::string mDirectory;
  std::string mOwnDirectory;
};

} // namespace

TEST_F(OvThreadDirectoryTest, WorkerStartsOnTheCurrentDirectoryAndLeavesNoStackBehind)
{
  // The main thread's own stack does not reach the worker: a new thread starts on the
  // process's current directory.
  const uint32_t mainID = OvThread::getCurrentThreadID();
  OvResource::pushThreadDirectory(mainID, OvURL("/elsewhere/", OvURL::eLocalPath));
  const std::string current = OvResource::getCurrentDirectory().toString();

  DirectoryWork work;
  OvThread thread(&work, "Directory");
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(joinWithin(thread));
  OvResource::popThreadDirectory(mainID);

  EXPECT_EQ(current, work.mDirectory);
  EXPECT_EQ(current, work.mOwnDirectory);
  EXPECT_TRUE(takeReports().empty());

  // The entry popped what it pushed: the worker's id has nothing left to pop.
  OvResource::popThreadDirectory(thread.getThreadID());
  EXPECT_EQ(std::vector<std::string>{"Stack underflow in the thread directory stack"}, takeReports());
}
