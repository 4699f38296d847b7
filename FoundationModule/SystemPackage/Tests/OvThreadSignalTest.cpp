/*
 * Checks how a signal that can be set active, cleared or pulsed answers waits, both on the test
 * thread alone and with other threads waiting. Work objects run on OvThread objects and most
 * record in atomics how their wait ended, while the test thread sets, pulses or destroys the
 * signal. waitUntil polls those atomics and joinWithin bounds the wait for a worker's end. Each
 * work is declared before the thread that runs it, so the thread object is destroyed first.
 */
#include "SystemPackage/OvThreadSignal.h"

#include "OvThreadTestSupport.h"
#include "SystemPackage/OvThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

// Waits once on a signal and records the result.
class WaiterWork final : public OvRunnable
{
public:
  WaiterWork(OvThreadSignal& signal, int timeoutMS)
    : mSignal(signal)
    , mTimeoutMS(timeoutMS)
  {
  }

  void run() override
  {
    // Set before the wait is entered, so it says only that the wait is about to begin. A test that
    // needs the thread really blocked has to sleep a little or poll isThreadAsleep as well.
    mIsWaiting = true;
    mResult = mSignal.wait(mTimeoutMS) ? 1 : 0;
  }

  OvThreadSignal& mSignal;
  int mTimeoutMS;
  std::atomic<bool> mIsWaiting{false};
  // Stays -1 until the wait returns, then holds 1 for true or 0 for false.
  std::atomic<int> mResult{-1};
};

int64_t millisecondsSince(std::chrono::steady_clock::time_point start)
{
  // The cast cuts off the fraction: 29.9 ms reads as 29, which is why the tests accept one
  // millisecond less than the time-out they asked for.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(OvThreadSignalTest, ActiveStateDecidesEveryWait)
{
  OvThreadSignal signal;
  EXPECT_FALSE(signal.wait(0));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(signal.wait(30));
  EXPECT_GE(millisecondsSince(start), 29);

  signal.setActive(true);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(signal.wait(0)) << "an active signal stays active";
  EXPECT_TRUE(signal.wait(-1));
  signal.setActive(false);
  EXPECT_FALSE(signal.wait(0));
}

TEST(OvThreadSignalTest, ActivationReleasesAWaitingThread)
{
  OvThreadSignal signal;
  WaiterWork work(signal, -1);
  OvThread thread(&work, "Waiter");
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(waitUntil([&] { return work.mIsWaiting.load(); }));
  // Gives the worker time to pass from the flag into the wait. If it is slower, the release still
  // works, since an active signal also answers a wait that begins later.
  OvThread::sleep(20);
  EXPECT_EQ(-1, work.mResult) << "still waiting";
  signal.setActive(true);
  ASSERT_TRUE(joinWithin(thread));
  EXPECT_EQ(1, work.mResult) << "wait(-1) returns true";
}

TEST(OvThreadSignalTest, PulseReleasesOnlyThoseWaitingAndLeavesTheSignalInactive)
{
  OvThreadSignal signal;
  signal.pulse();
  EXPECT_FALSE(signal.wait(0)) << "a pulse with nobody waiting is lost";

  signal.setActive(true);
  signal.pulse();
  EXPECT_FALSE(signal.wait(0)) << "a pulse leaves an active signal inactive";

  const int nbWaiters = 3;
  std::vector<std::unique_ptr<WaiterWork>> works;
  std::vector<std::unique_ptr<OvThread>> threads;
  for (int i = 0; i < nbWaiters; ++i) {
    // The waiters hold out for 20000 ms but the pulsing below for only 5000 ms, so pulses that
    // release nobody fail the test before a waiter gives up.
    works.push_back(std::make_unique<WaiterWork>(signal, 4 * cPatienceMS));
    threads.push_back(std::make_unique<OvThread>(works.back().get(), "Waiter"));
    ASSERT_TRUE(threads.back()->start(0));
  }
  // A waiter may not have begun its wait yet when a pulse comes: pulse until all are out.
  const auto released = [&] {
    for (const auto& work : works)
      if (work->mResult == -1)
        return false;
    return true;
  };
  EXPECT_TRUE(waitUntil([&] {
    // Pulsing inside the condition repeats it about once a millisecond, so a waiter that missed
    // one pulse is caught by a later one.
    signal.pulse();
    return released();
  }));
  for (auto& thread : threads)
    ASSERT_TRUE(joinWithin(*thread, 4 * cPatienceMS));
  for (const auto& work : works)
    EXPECT_EQ(1, work->mResult) << "released by a pulse, not by the time-out";
  EXPECT_FALSE(signal.wait(0));
}

TEST(OvThreadSignalTest, WaitForOneAnswersTheLowestActiveIndex)
{
  struct Case
  {
    std::vector<bool> active;
    int expected;
  };
  const std::vector<Case> cases = {
      {{false, false, true}, 2},
      {{false, true, true}, 1},
      {{true, false, true}, 0},
      {{false, false, false}, -1},
  };
  for (const Case& c : cases) {
    OvThreadSignal signals[3];
    for (int i = 0; i < 3; ++i)
      signals[i].setActive(c.active[size_t(i)]);
    const auto start = std::chrono::steady_clock::now();
    // With signals 1 and 2 active the answer is 1. With none active the call lasts its 10 ms and
    // answers -1.
    EXPECT_EQ(c.expected, OvThreadSignal::waitForOne(3, signals, 10));
    if (c.expected == -1) {
      EXPECT_GE(millisecondsSince(start), 9);
    }
  }
  EXPECT_EQ(-1, OvThreadSignal::waitForOne(0, nullptr, 10)) << "no signals: the wait fails";
}

TEST(OvThreadSignalTest, WaitForAllNeedsEverySignalAtOnce)
{
  OvThreadSignal signals[3];
  signals[0].setActive(true);
  signals[2].setActive(true);
  EXPECT_FALSE(OvThreadSignal::waitForAll(3, signals, 10));
  signals[1].setActive(true);
  EXPECT_TRUE(OvThreadSignal::waitForAll(3, signals, 0));
  EXPECT_TRUE(OvThreadSignal::waitForAll(3, signals, -1));
  EXPECT_FALSE(OvThreadSignal::waitForAll(0, signals, 0)) << "no signals: the wait fails";

  // A pulse of the missing one releases a pending wait only while the others are active.
  signals[1].setActive(false);
  std::atomic<int> result{-1};
  struct AllWork : OvRunnable
  {
    OvThreadSignal* signals;
    std::atomic<int>* result;
    void run() override { *result = OvThreadSignal::waitForAll(3, signals, 4 * cPatienceMS) ? 1 : 0; }
  } work;
  work.signals = signals;
  work.result = &result;
  OvThread thread(&work, "All");
  ASSERT_TRUE(thread.start(0));
  // Signals 0 and 2 are still active, so a pulse of signal 1 completes the set for a moment. It is
  // repeated because the worker may not have begun its wait.
  EXPECT_TRUE(waitUntil([&] {
    signals[1].pulse();
    return result != -1;
  }));
  ASSERT_TRUE(joinWithin(thread, 4 * cPatienceMS));
  EXPECT_EQ(1, result);
  EXPECT_FALSE(signals[1].wait(0));
}

TEST(OvThreadSignalTest, WaitForOneIsReleasedByAnotherThread)
{
  OvThreadSignal signals[2];
  struct SetterWork : OvRunnable
  {
    OvThreadSignal* signal;
    void run() override
    {
      OvThread::sleep(20);
      signal->setActive(true);
    }
  } work;
  work.signal = &signals[1];
  OvThread thread(&work, "Setter");
  ASSERT_TRUE(thread.start(0));
  EXPECT_EQ(1, OvThreadSignal::waitForOne(2, signals, cPatienceMS));
  ASSERT_TRUE(joinWithin(thread));
}

// A signal that ends while threads wait on it without a time limit lets them go, as its
// pulse does, rather than leaving them waiting on an event that is gone.
TEST(OvThreadSignalTest, EndingASignalReleasesThoseWaitingWithoutLimit)
{
  for (const int nbWaiters : {1, 3}) {
    SCOPED_TRACE(nbWaiters);
    auto signal = std::make_unique<OvThreadSignal>();
    std::vector<std::unique_ptr<WaiterWork>> works;
    std::vector<std::unique_ptr<OvThread>> threads;
    for (int index = 0; index < nbWaiters; ++index) {
      works.push_back(std::make_unique<WaiterWork>(*signal, -1));
      threads.push_back(std::make_unique<OvThread>(works.back().get(), "Waiter"));
      ASSERT_TRUE(threads.back()->start(0));
    }
    for (int index = 0; index < nbWaiters; ++index) {
      ASSERT_TRUE(waitUntil([&] { return works[index]->mIsWaiting.load(); }, 30000));
      // The flag alone is not enough: a worker that had yet to enter wait() when the signal ends
      // would call into a deleted object. The flag is checked first because a thread may also
      // sleep before its work starts.
      ASSERT_TRUE(waitUntil([&] { return isThreadAsleep(threads[index]->getThreadID()); }, 30000));
    }
    signal.reset();
    for (int index = 0; index < nbWaiters; ++index) {
      ASSERT_TRUE(joinWithin(*threads[index], 30000)) << "a waiter was left waiting";
      EXPECT_EQ(1, works[index]->mResult.load()) << "released as by a pulse";
    }
  }
}
