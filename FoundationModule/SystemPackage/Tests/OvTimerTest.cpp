/*
 * Checks how a timer derives elapsed and delta times from three stamps in microseconds: start,
 * pause and last delta. Asking for a delta moves the last stamp, so the order of the calls within
 * a test matters, while asking for the elapsed time does not. The probe reads the stamps or writes
 * them directly, which lets long spans be tested without waiting. The tests that do sleep compare
 * against wide bounds, since a loaded machine may stretch a sleep.
 */
#include "SystemPackage/OvTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace OvFoundation;

namespace {

// Exposes the stamps and the class-wide frequency.
class TimerProbe : public OvTimer
{
public:
  uint64_t startTime() const { return mStartTime; }
  uint64_t pauseTime() const { return mPauseTime; }
  uint64_t lastTime() const { return mLastTime; }
  // A timer started at `start` and paused at `pause` (microseconds).
  void setSpan(uint64_t start, uint64_t pause)
  {
    // With a pause stamp set, the elapsed time is the pause minus the start, so the running clock
    // plays no part and results are exact.
    mStartTime = start;
    mPauseTime = pause;
    mLastTime = cUnset;
  }
  // The frequency is shared by the whole class, so forgetting it affects other timers too; the
  // next reading has to learn it again.
  static void forgetFrequency() { msFrequency = -1; }
  static int64_t frequency() { return msFrequency; }
};

void sleepMS(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST(OvTimerTest, NewTimerIsUnsetEverywhere)
{
  TimerProbe timer;
  EXPECT_EQ(timer.startTime(), ~uint64_t(0));
  EXPECT_EQ(timer.pauseTime(), ~uint64_t(0));
  EXPECT_EQ(timer.lastTime(), ~uint64_t(0));
  EXPECT_EQ(OvTimer::cUnset, ~uint64_t(0));
  EXPECT_FALSE(timer.isPaused());
  EXPECT_EQ(timer.getPreciseElapsedTime(), -1);
  EXPECT_EQ(timer.getElapsedTime(), -1);
  EXPECT_EQ(timer.getPreciseDeltaTime(), -1);
  EXPECT_EQ(timer.getDeltaTime(), -1);

  TimerProbe copy;
  copy.start();
  // The copy was started first, so its -1 below can only come from the assignment overwriting a
  // real start stamp.
  static_cast<OvTimer&>(copy) = timer;
  EXPECT_EQ(copy.getPreciseElapsedTime(), -1) << "assignment copies the unset stamps";
}

TEST(OvTimerTest, ReadingsBeforeAnyStartLearnTheFrequency)
{
  TimerProbe::forgetFrequency();
  OvTimer timer;
  const int64_t ms = timer.getCurrentMS();
  EXPECT_GT(TimerProbe::frequency(), 0);
  const uint64_t us = timer.getCurrentUS();
  // The milliseconds were read first, so they cannot exceed the later microseconds divided by
  // 1000; up to a second may pass between the two reads.
  EXPECT_LE(uint64_t(ms), us / 1000);
  EXPECT_LE(us / 1000 - uint64_t(ms), 1000u);

  TimerProbe::forgetFrequency();
  EXPECT_GE(timer.getCurrentUS(), us);
}

TEST(OvTimerTest, FirstDeltaIsTheElapsedTimeAndTheNextStartsFromIt)
{
  OvTimer timer;
  timer.start();
  sleepMS(30);
  const int64_t delta = timer.getPreciseDeltaTime();
  const int64_t elapsed = timer.getPreciseElapsedTime();
  EXPECT_GE(delta, 30000);
  // The delta was read before the elapsed time and both count from the start, so it cannot be
  // larger.
  EXPECT_LE(delta, elapsed);
  EXPECT_LT(timer.getPreciseDeltaTime(), 30000) << "the second delta is not measured from the start";
  // The milliseconds are the microseconds divided: read between two precise reads, they lie
  // between them (the clock may cross a millisecond meanwhile).
  const int64_t before = timer.getPreciseElapsedTime();
  const int milliseconds = timer.getElapsedTime();
  const int64_t after = timer.getPreciseElapsedTime();
  EXPECT_GE(milliseconds, int(before / 1000));
  EXPECT_LE(milliseconds, int(after / 1000));
  EXPECT_GE(timer.getDeltaTime(), 0);
}

TEST(OvTimerTest, PausedTimeCountsNeitherAsElapsedNorAsDelta)
{
  // `timer` is asked for deltas while paused, `quiet` is not.
  OvTimer timer, quiet;
  timer.start();
  quiet.start();
  // Sets the last stamp before the pause, so the later deltas are measured from here and not from
  // the start.
  timer.getPreciseDeltaTime();
  quiet.getPreciseDeltaTime();
  timer.pause();
  quiet.pause();
  EXPECT_TRUE(timer.isPaused());
  sleepMS(100);
  quiet.resume();
  EXPECT_LT(quiet.getPreciseDeltaTime(), 50000);
  EXPECT_LT(quiet.getPreciseElapsedTime(), 50000);
  const int64_t elapsedWhilePaused = timer.getPreciseElapsedTime();
  EXPECT_LT(elapsedWhilePaused, 50000);
  EXPECT_EQ(timer.getPreciseElapsedTime(), elapsedWhilePaused) << "frozen while paused";
  // This first delta may still hold the moment between the last one and the pause, so its value is
  // dropped.
  timer.getPreciseDeltaTime();
  EXPECT_EQ(timer.getPreciseDeltaTime(), 0) << "later deltas while paused are 0";

  timer.resume();
  EXPECT_FALSE(timer.isPaused());
  EXPECT_LT(timer.getPreciseElapsedTime(), 50000);
  EXPECT_LT(timer.getPreciseDeltaTime(), 50000);
}

TEST(OvTimerTest, PauseTwiceKeepsTheFirstAndResumeWithoutPauseDoesNothing)
{
  TimerProbe timer;
  timer.start();
  timer.pause();
  const uint64_t firstPause = timer.pauseTime();
  // Lets the clock move on, so that a second pause overwriting the first stamp would show.
  sleepMS(2);
  timer.pause();
  EXPECT_EQ(timer.pauseTime(), firstPause);

  timer.resume();
  const uint64_t start = timer.startTime();
  timer.resume();
  EXPECT_EQ(timer.startTime(), start);
  EXPECT_FALSE(timer.isPaused());
}

TEST(OvTimerTest, PauseAndResumeOfAnUnstartedTimerLeavesItUnstarted)
{
  TimerProbe timer;
  timer.pause();
  // Gives the pause a length: 1000 microseconds added to the unset start would wrap to 999 and
  // pass for a real start.
  sleepMS(1);
  timer.resume();
  EXPECT_EQ(timer.startTime(), OvTimer::cUnset);
  EXPECT_EQ(timer.getPreciseElapsedTime(), -1);
  EXPECT_EQ(timer.getPreciseDeltaTime(), -1);
}

TEST(OvTimerTest, StartForgetsPauseAndDelta)
{
  TimerProbe timer;
  timer.start();
  timer.getPreciseDeltaTime();
  timer.pause();
  timer.start();
  EXPECT_FALSE(timer.isPaused());
  EXPECT_EQ(timer.lastTime(), OvTimer::cUnset);
}

// A span longer than the int of milliseconds holds (24.8 days) reads as its largest value, not
// as a wrapped one that may be negative; shorter spans read exactly.
TEST(OvTimerTest, SpansPastTheIntOfMillisecondsAreHeldAtItsLargest)
{
  const uint64_t day = 86400ull * 1000000ull;
  // The second and third spans straddle the limit: divided by 1000 they give 2147483647, which
  // fits, and 2147483648, which does not.
  const struct
  {
    uint64_t span;
    int milliseconds;
  } cases[] = {
      {24 * day, 2073600000}, {2147483647999ull, 2147483647}, {2147483648000ull, 2147483647},
      {30 * day, 2147483647}, {50 * day, 2147483647},         {uint64_t(1) << 62, 2147483647},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.span);
    TimerProbe timer;
    timer.setSpan(1000, 1000 + test.span);
    EXPECT_EQ(timer.getPreciseElapsedTime(), int64_t(test.span));
    EXPECT_EQ(timer.getElapsedTime(), test.milliseconds);
    // The last stamp is unset in each new timer, so this first delta covers the whole span.
    EXPECT_EQ(timer.getDeltaTime(), test.milliseconds);
  }
}
