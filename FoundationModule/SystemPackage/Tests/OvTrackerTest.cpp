#include "SystemPackage/OvSafeTracker.h"
#include "SystemPackage/OvSafeTrackerSubTask.h"
#include "SystemPackage/OvTracker.h"
#include "SystemPackage/OvTrackerInterface.h"
#include "SystemPackage/OvTrackerListener.h"

#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <string>
#include <memory>
#include <thread>
#include <vector>

using namespace OvFoundation;

namespace {

// A follower that writes down every call it receives, in order.
class OvRecordingFollower : public OvTrackerInterface
{
public:
  void setNbSteps(uint64_t n) override { mEvents.push_back("steps " + std::to_string(n)); }
  void progress(uint64_t n) override { mEvents.push_back("progress " + std::to_string(n)); }
  void setActionName(const std::string& name) override { mEvents.push_back("name " + name); }
  void setActionReport(const std::string& report) override { mEvents.push_back("report " + report); }
  void reset() override { mEvents.push_back("reset"); }
  void end() override { mEvents.push_back("end"); }
  void abort() override { mEvents.push_back("abort"); }
  void pause() override { mEvents.push_back("pause"); }
  void resume() override { mEvents.push_back("resume"); }
  void yield() override { mEvents.push_back("yield"); }

  std::vector<std::string> take()
  {
    std::vector<std::string> events;
    events.swap(mEvents);
    return events;
  }

  std::vector<std::string> mEvents;
};

// Also records the percent calls, which the recording follower leaves to the default.
class OvPercentFollower : public OvRecordingFollower
{
public:
  void setPercent(float value) override { mEvents.push_back("percent " + std::to_string(value)); }
};

// Watches the regress signal, which a follower does not receive.
class OvRegressWatcher : public OvHasSlots
{
public:
  void onRegress(uint64_t n) { mRegressions.push_back(n); }
  std::vector<uint64_t> mRegressions;
};

typedef std::vector<std::string> Events;

} // namespace

TEST(OvTrackerTest, SubTaskStepsBecomeTopLevelSteps)
{
  OvTracker tracker(100);
  OvRecordingFollower follower;
  tracker.connect(follower);

  tracker.beginSubTask(20);
  tracker.setNbSteps(4);
  tracker.progress(1);
  tracker.progress(1);
  EXPECT_EQ(10u, tracker.getCurrentStep());
  tracker.endSubTask();
  EXPECT_EQ(20u, tracker.getCurrentStep());
  EXPECT_FLOAT_EQ(0.2f, tracker.getPercent());
  // Inside the sub-task no step count is announced.
  EXPECT_EQ((Events{"progress 5", "progress 5", "progress 10"}), follower.take());

  // Back at the top level the scale is whole again: one step is one step.
  tracker.progress(1);
  EXPECT_EQ(21u, tracker.getCurrentStep());
  EXPECT_EQ((Events{"progress 1"}), follower.take());
}

TEST(OvTrackerTest, NestedSubTasksAndFractions)
{
  OvTracker tracker(10);
  OvRecordingFollower follower;
  tracker.connect(follower);
  tracker.beginSubTask(5);
  tracker.setNbSteps(10);
  tracker.beginSubTask(4);
  tracker.setNbSteps(4);
  // Each inner step stands for 0.5 top-level step.
  tracker.progress(1);
  EXPECT_EQ(0u, tracker.getCurrentStep());
  tracker.progress(1);
  EXPECT_EQ(1u, tracker.getCurrentStep());
  tracker.endSubTask();
  EXPECT_EQ(2u, tracker.getCurrentStep());
  tracker.endSubTask();
  EXPECT_EQ(5u, tracker.getCurrentStep());
  EXPECT_EQ((Events{"progress 1", "progress 1", "progress 3"}), follower.take());
}

TEST(OvTrackerTest, ProgressSignalIsThrottledAndClamped)
{
  OvTracker tracker(10);
  OvRecordingFollower follower;
  tracker.connect(follower);
  tracker.setNbStepsForASignal(3);
  for (int i = 0; i < 7; ++i)
    tracker.progress(1);
  EXPECT_EQ(7u, tracker.getCurrentStep());
  EXPECT_EQ((Events{"progress 3", "progress 3"}), follower.take());
  // Past the end: clamped, and nothing once the end is reached.
  tracker.progress(50);
  EXPECT_EQ(10u, tracker.getCurrentStep());
  tracker.progress(1);
  EXPECT_EQ((Events{"progress 4"}), follower.take());
}

TEST(OvTrackerTest, OvershootingSubTasksNeverCountNegativeSteps)
{
  // Two closed shares of 8 take the 10-step level to 16: what is left there is nothing, not
  // 2^64 - 6 steps.
  OvTracker tracker(10);
  OvRecordingFollower follower;
  tracker.connect(follower);
  for (int i = 0; i < 2; ++i) {
    tracker.beginSubTask(8);
    tracker.setNbSteps(1);
    tracker.endSubTask();
  }
  tracker.progress(1);
  EXPECT_EQ(10u, tracker.getCurrentStep());
  uint64_t announced = 0;
  for (const std::string& event : follower.take())
    announced += std::stoull(event.substr(event.find(' ') + 1));
  EXPECT_LE(announced, 16u);
}

TEST(OvTrackerTest, ResetSubTaskTakesStepsBack)
{
  OvTracker tracker(100);
  OvRegressWatcher watcher;
  tracker.ovsignal_regress.connect(OvSlot1<OvRegressWatcher, uint64_t>(&watcher, &OvRegressWatcher::onRegress));
  tracker.beginSubTask(50);
  tracker.setNbSteps(10);
  tracker.progress(4);
  EXPECT_EQ(20u, tracker.getCurrentStep());
  tracker.resetSubTask();
  EXPECT_EQ(0u, tracker.getCurrentStep());
  EXPECT_EQ((std::vector<uint64_t>{20}), watcher.mRegressions);
  tracker.progress(10);
  tracker.endSubTask();
  EXPECT_EQ(50u, tracker.getCurrentStep());

  // At the top level it is a full reset.
  tracker.resetSubTask();
  EXPECT_EQ(0u, tracker.getCurrentStep());
  EXPECT_EQ(100u, tracker.getNbSteps());
}

TEST(OvTrackerTest, AnnouncementsReachTheFollowerInOrder)
{
  OvTracker tracker;
  OvRecordingFollower follower;
  tracker.connect(follower);
  tracker.setNbSteps(100);
  tracker.setNbSteps(40);
  tracker.setActionName("Loading");
  tracker.setActionName("Loading");
  tracker.setActionReport("3 files");
  tracker.progress(2);
  tracker.pause();
  tracker.pause();
  tracker.resume();
  tracker.resume();
  tracker.yield();
  tracker.end();
  tracker.abort();
  tracker.abort();
  tracker.pause();
  tracker.reset();
  EXPECT_EQ((Events{"steps 40", "name Loading", "name Loading", "report 3 files", "progress 2", "pause", "resume",
                    "yield", "end", "abort", "reset"}),
            follower.take());
  EXPECT_EQ("Loading", tracker.getActionName());
  EXPECT_EQ("3 files", tracker.getActionReport());
  EXPECT_EQ(40u, tracker.getNbSteps());
  EXPECT_EQ(OvTracker::eRunning, tracker.getState());
}

TEST(OvTrackerTest, ControlStates)
{
  struct Case
  {
    OvTracker::OvTrackerState from;
    void (OvTracker::*operation)();
    OvTracker::OvTrackerState to;
  };
  const Case cases[] = {
      {OvTracker::eRunning, &OvTracker::pause, OvTracker::ePaused},
      {OvTracker::ePaused, &OvTracker::resume, OvTracker::eRunning},
      {OvTracker::eRunning, &OvTracker::abort, OvTracker::eCanceled},
      {OvTracker::ePaused, &OvTracker::abort, OvTracker::eCanceled},
      {OvTracker::eCanceled, &OvTracker::pause, OvTracker::eCanceled},
      {OvTracker::eCanceled, &OvTracker::resume, OvTracker::eCanceled},
      {OvTracker::eRunning, &OvTracker::resume, OvTracker::eRunning},
      {OvTracker::eCanceled, &OvTracker::reset, OvTracker::eRunning},
  };
  for (const Case& c : cases) {
    OvTracker tracker;
    if (c.from == OvTracker::ePaused)
      tracker.pause();
    else if (c.from == OvTracker::eCanceled)
      tracker.abort();
    ASSERT_EQ(c.from, tracker.getState());
    (tracker.*c.operation)();
    EXPECT_EQ(c.to, tracker.getState());
    EXPECT_EQ(c.to == OvTracker::eCanceled, tracker.isCanceled());
    EXPECT_EQ(c.to == OvTracker::ePaused, tracker.isPaused());
  }
}

TEST(OvTrackerTest, PercentIsClampedAndSetsTheCurrentStep)
{
  OvTracker tracker(200);
  OvPercentFollower follower;
  tracker.connect(follower);
  struct Case
  {
    float value;
    uint64_t step;
    const char* event;
  };
  const Case cases[] = {
      {0.25f, 50, "percent 0.250000"}, {0.25f, 50, nullptr},        {1.5f, 200, "percent 1.000000"},
      {-1.0f, 0, "percent 0.000000"},  {std::nanf(""), 0, nullptr},
  };
  for (const Case& c : cases) {
    tracker.setPercent(c.value);
    EXPECT_EQ(c.step, tracker.getCurrentStep()) << c.value;
    EXPECT_EQ(c.event ? Events{c.event} : Events{}, follower.take()) << c.value;
  }
}

// A tracker of no steps has done nothing of nothing, however it came to have none and
// whatever it was told since: its fraction is 0, never the NaN of 0 / 0, which a progress bar
// or a percentage printed from it would show as garbage.
TEST(OvTrackerTest, TrackerOfNoStepsIsAtZero)
{
  struct Case
  {
    const char* what;
    std::function<void(OvTracker&)> steps;
  };
  const std::vector<Case> cases = {
      {"made with none", [](OvTracker&) {}},
      {"ended", [](OvTracker& t) { t.end(); }},
      {"progressed", [](OvTracker& t) { t.progress(5); }},
      {"given a percent", [](OvTracker& t) { t.setPercent(0.5f); }},
      {"reset", [](OvTracker& t) { t.reset(); }},
      {"through a sub-task",
       [](OvTracker& t) {
         t.beginSubTask(1);
         t.setNbSteps(3);
         t.progress(2);
         t.endSubTask();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OvTracker empty(0);
    c.steps(empty);
    EXPECT_EQ(0u, empty.getCurrentStep());
    EXPECT_EQ(0.0f, empty.getPercent());

    // Its steps taken away after some were done.
    OvTracker emptied(10);
    emptied.progress(4);
    emptied.setNbSteps(0);
    c.steps(emptied);
    EXPECT_EQ(0.0f, emptied.getPercent());
  }
}

TEST(OvTrackerTest, DefaultPercentOfAFollowerMirrorsAHundredSteps)
{
  OvTracker tracker;
  OvRecordingFollower follower;
  tracker.connect(follower);
  tracker.setPercent(0.37f);
  EXPECT_EQ((Events{"reset", "steps 100", "progress 37"}), follower.take());
  follower.setPercent(-2.0f);
  EXPECT_EQ((Events{"reset", "steps 100", "progress 0"}), follower.take());
}

TEST(OvTrackerTest, TrackerFollowsATrackerThroughItsOverrides)
{
  OvTracker leader(10);
  OvTracker follower(10);
  leader.connect(follower);
  leader.beginSubTask(4);
  leader.setNbSteps(2);
  leader.progress(1);
  leader.endSubTask();
  EXPECT_EQ(4u, follower.getCurrentStep());
  leader.setActionName("copy");
  EXPECT_EQ("copy", follower.getActionName());
  leader.abort();
  EXPECT_TRUE(follower.isCanceled());
}

TEST(OvTrackerTest, EstimateUsesCountedSteps)
{
  OvTracker tracker(4);
  tracker.setNbSteps(8);
  tracker.progress(4);
  // Half done almost at once: the remaining time is about as long as the elapsed one.
  EXPECT_GE(tracker.getEstimatedRemaingTime().getTime(), -0.01);
  EXPECT_LT(tracker.getEstimatedRemaingTime().getTime(), 1.0);
}

namespace {

// A POSIX zone whose local time is UTC shifted east by the given seconds (0 to one day).
std::string zoneEastBy(long seconds)
{
  char zone[32];
  std::snprintf(zone, sizeof zone, "OVT-%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return zone;
}

} // namespace

// The estimate rests on the local time of day: a work that starts at 23:59 and is half done
// at 00:00:30 has run 90 seconds and needs about as long again, not a negative time.
TEST(OvTrackerTest, EstimateOfAWorkThatRunsPastMidnight)
{
  const char* previous = std::getenv("TZ");
  const std::string kept = previous != nullptr ? previous : "";
  struct Case
  {
    const char* name;
    long startOfDay, progressOfDay;
  };
  const Case cases[] = {{"before and after midnight", 86340, 30}, {"within one day", 3600, 3690}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zones chosen from the UTC time of day now put the two readings at the times wanted.
    const long utc = long(std::time(nullptr) % 86400);
    setenv("TZ", zoneEastBy((c.startOfDay - utc + 86400) % 86400).c_str(), 1);
    tzset();
    OvTracker tracker(4);
    tracker.setNbSteps(100);
    setenv("TZ", zoneEastBy((c.progressOfDay - utc + 86400) % 86400).c_str(), 1);
    tzset();
    tracker.progress(50);
    const double remaining = tracker.getEstimatedRemaingTime().getTime();
    EXPECT_GE(remaining, 89.0);
    EXPECT_LT(remaining, 43200.0);
  }
  if (previous != nullptr)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(OvSafeTrackerTest, WithoutTrackerNothingHappens)
{
  OvSafeTracker safe;
  safe.beginSubTask(10);
  safe.setNbSteps(3);
  safe.progress(1);
  safe.setActionName("x");
  safe.setActionReport("y");
  safe.resetSubTask();
  safe.endSubTask();
  EXPECT_FALSE(safe.isCanceled());
  EXPECT_FALSE(safe.isPaused());
  EXPECT_EQ(nullptr, static_cast<OvTracker*>(safe));

  OvTracker tracker(10);
  OvSafeTracker held(&tracker);
  held.progress(3);
  held.setActionName("z");
  tracker.pause();
  EXPECT_TRUE(held.isPaused());
  EXPECT_EQ(3u, tracker.getCurrentStep());
  EXPECT_EQ("z", tracker.getActionName());
}

TEST(OvSafeTrackerTest, SubTaskOpensAndClosesItsShare)
{
  OvTracker tracker(100);
  {
    OvSafeTrackerSubTask task("unused", 30, 3, &tracker, true);
    task.progress(1);
    EXPECT_EQ(10u, tracker.getCurrentStep());
  }
  EXPECT_EQ(30u, tracker.getCurrentStep());
  {
    OvSafeTrackerSubTask disabled("unused", 30, 3, &tracker, false);
    disabled.progress(1);
  }
  EXPECT_EQ(30u, tracker.getCurrentStep());
  {
    OvSafeTrackerSubTask canceled("unused", 30, 3, &tracker, true);
    tracker.abort();
    canceled.progress(3);
  }
  // Neither the progress nor the closing went through.
  EXPECT_EQ(30u, tracker.getCurrentStep());
}

TEST(OvTrackerListenerTest, StateWithoutPauseOrAbort)
{
  OvTracker tracker;
  OvTrackerListener listener;
  listener.listen(&tracker);
  EXPECT_FALSE(listener.checkTrackerState());
  tracker.abort();
  EXPECT_TRUE(listener.checkTrackerState());
  // A copy keeps the flag.
  OvTrackerListener copy(listener);
  EXPECT_TRUE(copy.checkTrackerState());
}

TEST(OvTrackerListenerTest, AbortedIsAnsweredEvenWhilePaused)
{
  OvTracker tracker;
  OvTrackerListener listener;
  listener.listen(&tracker);
  tracker.pause();
  tracker.abort();
  std::atomic<bool> answer(false);
  std::thread worker([&] { answer = listener.checkTrackerState(); });
  worker.join();
  EXPECT_TRUE(answer);
  // The pausing thread still holds the lock; a fresh tracker's resume cannot release it, so
  // hand it back through onResume directly.
  listener.onResume();
}

// A worker that waits because its tracker is paused ends when the tracker can no longer be
// resumed: canceled (the worker is told it was aborted) or reset to run again (it is not),
// whether it waited once or twice over.
TEST(OvTrackerListenerTest, AWorkerWaitingWhilePausedEndsWhenTheTrackerIsCanceledOrReset)
{
  struct Case
  {
    const char* name;
    void (OvTracker::*end)();
    bool pausedTwiceOver;
    bool aborted;
  };
  const Case cases[] = {
      {"canceled", &OvTracker::abort, false, true},
      {"canceled after two pauses", &OvTracker::abort, true, true},
      {"reset", &OvTracker::reset, false, false},
      {"reset after two pauses", &OvTracker::reset, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTracker tracker;
    OvTrackerListener listener;
    listener.listen(&tracker);
    tracker.pause();
    if (c.pausedTwiceOver)
      listener.onPause();
    std::atomic<bool> started(false);
    std::atomic<bool> answer(!c.aborted);
    std::thread worker([&] {
      started = true;
      answer = listener.checkTrackerState();
    });
    while (!started)
      std::this_thread::yield();
    (tracker.*c.end)();
    worker.join();
    EXPECT_EQ(answer, c.aborted);
    EXPECT_EQ(tracker.isCanceled(), c.aborted);
    // Nothing is held any more: a further check answers at once, and a resume changes nothing.
    tracker.resume();
    listener.onResume();
    EXPECT_EQ(listener.checkTrackerState(), c.aborted);
    // A reset tracker can be paused again, and its pause holds the worker again.
    if (!c.aborted) {
      tracker.pause();
      tracker.resume();
      EXPECT_FALSE(listener.checkTrackerState());
    }
  }
}

// A worker that waits because its tracker is paused ends when that tracker can no longer resume
// it: the tracker ends (the worker is told it was aborted) or the listener follows another
// tracker or none (it is not).
TEST(OvTrackerListenerTest, AWorkerWaitingWhilePausedEndsWhenItsTrackerEndsOrIsLeft)
{
  enum class End
  {
    eTrackerEnds,
    eListenElsewhere,
    eListenToNone
  };
  const struct
  {
    const char* name;
    End end;
    bool aborted;
  } cases[] = {
      {"the tracker ends", End::eTrackerEnds, true},
      {"the listener follows another tracker", End::eListenElsewhere, false},
      {"the listener follows none", End::eListenToNone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tracker = std::make_unique<OvTracker>();
    OvTracker other;
    OvTrackerListener listener;
    listener.listen(tracker.get());
    tracker->pause();
    std::atomic<bool> started(false);
    std::atomic<bool> done(false);
    std::atomic<bool> answer(!c.aborted);
    std::thread worker([&] {
      started = true;
      answer = listener.checkTrackerState();
      done = true;
    });
    while (!started)
      std::this_thread::yield();
    if (c.end == End::eTrackerEnds)
      tracker.reset();
    else
      listener.listen(c.end == End::eListenElsewhere ? &other : nullptr);
    // Without the release the worker would wait for ever: it is let go so that the test can end.
    for (int i = 0; i < 500 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done) << "the worker still waits";
    if (!done) {
      listener.onResume();
    }
    worker.join();
    EXPECT_EQ(answer, c.aborted);
    // Nothing is held any more: a further check answers at once.
    EXPECT_EQ(listener.checkTrackerState(), c.aborted);
  }
}

TEST(OvTrackerListenerTest, WorkerWaitsWhilePaused)
{
  OvTracker tracker;
  OvTrackerListener listener;
  listener.listen(&tracker);
  tracker.pause();
  std::atomic<bool> done(false);
  std::atomic<bool> answer(true);
  std::thread worker([&] {
    answer = listener.checkTrackerState();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  tracker.resume();
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(answer);
}

TEST(OvTrackerListenerTest, ListenLeavesThePreviousTracker)
{
  OvTracker first;
  OvTracker second;
  OvTrackerListener listener;
  listener.listen(&first);
  EXPECT_EQ(1u, first.ovsignal_abort.getNbConnectedSlots());
  listener.listen(&second);
  EXPECT_EQ(0u, first.ovsignal_abort.getNbConnectedSlots());
  EXPECT_EQ(0u, first.ovsignal_pause.getNbConnectedSlots());
  first.abort();
  EXPECT_FALSE(listener.checkTrackerState());

  listener.listen(nullptr);
  EXPECT_TRUE(listener.getSenderList().isEmpty());
  EXPECT_EQ(0u, second.ovsignal_resume.getNbConnectedSlots());
  second.abort();
  EXPECT_FALSE(listener.checkTrackerState());

  // A resume heard without its pause leaves the lock alone.
  OvTracker paused;
  paused.pause();
  listener.listen(&paused);
  paused.resume();
  EXPECT_FALSE(listener.checkTrackerState());
}

TEST(OvTrackerListenerTest, ListenerThatEndsLeavesNoSlotBehind)
{
  OvTracker tracker;
  {
    OvTrackerListener listener;
    listener.listen(&tracker);
    listener.listen(&tracker);
    EXPECT_EQ(1u, tracker.ovsignal_abort.getNbConnectedSlots());
  }
  EXPECT_EQ(0u, tracker.ovsignal_abort.getNbConnectedSlots());
  tracker.abort();
}

TEST(OvTrackerTest, ThirdsAddUpToOneStep)
{
  OvTracker tracker;
  tracker.beginSubTask(1);
  tracker.setNbSteps(3);
  std::vector<uint64_t> steps;
  for (int i = 0; i < 3; ++i) {
    tracker.progress(1);
    steps.push_back(tracker.getCurrentStep());
  }
  EXPECT_EQ((std::vector<uint64_t>{0, 0, 1}), steps);
  tracker.endSubTask();
  EXPECT_EQ(1u, tracker.getCurrentStep());
}

TEST(OvTrackerTest, ResetClosesOpenSubTasks)
{
  OvTracker tracker(40);
  OvRecordingFollower follower;
  tracker.connect(follower);
  tracker.beginSubTask(10);
  tracker.beginSubTask(50);
  tracker.progress(30);
  tracker.reset();
  EXPECT_EQ((Events{"progress 1", "reset"}), follower.take());
  EXPECT_EQ(0u, tracker.getCurrentStep());
  EXPECT_EQ(40u, tracker.getNbSteps());
  // Depth 1 again: endSubTask has nothing to close and the scale is whole.
  tracker.endSubTask();
  tracker.progress(4);
  EXPECT_EQ(4u, tracker.getCurrentStep());
}

TEST(OvTrackerTest, EmptyLevelsAndSharesCountNothing)
{
  OvTracker tracker(10);
  OvRecordingFollower follower;
  tracker.connect(follower);
  // A sub-task of no share, and a level of no steps, stand for nothing.
  tracker.beginSubTask(0);
  tracker.setNbSteps(5);
  tracker.progress(5);
  tracker.endSubTask();
  tracker.beginSubTask(5);
  tracker.setNbSteps(0);
  tracker.beginSubTask(3);
  tracker.progress(2);
  tracker.endSubTask();
  tracker.progress(1);
  tracker.resetSubTask();
  tracker.endSubTask();
  // Steps are counted by progress only, and a level of no steps has none to count.
  EXPECT_EQ(0u, tracker.getCurrentStep());
  // Back at the top the scale is whole again.
  tracker.progress(1);
  EXPECT_EQ(1u, tracker.getCurrentStep());
  EXPECT_EQ((Events{"progress 1"}), follower.take());
}

// A tracker that follows itself, or trackers that follow one another in a ring, hear each
// announcement once: the call applies once, the outside follower hears it once, and the
// announcements that always go out come to an end.
TEST(OvTrackerTest, TrackersThatLeadBackToThemselvesAnnounceEachCallOnce)
{
  struct Case
  {
    const char* what;
    std::function<void(OvTracker&)> call;
    Events heard;
    uint64_t currentStep;
  };
  const std::vector<Case> cases = {
      {"steps", [](OvTracker& t) { t.setNbSteps(40); }, {"steps 40"}, 0},
      {"progress", [](OvTracker& t) { t.progress(3); }, {"progress 3"}, 3},
      {"name", [](OvTracker& t) { t.setActionName("Loading"); }, {"name Loading"}, 0},
      {"report", [](OvTracker& t) { t.setActionReport("3 files"); }, {"report 3 files"}, 0},
      {"reset", [](OvTracker& t) { t.reset(); }, {"reset"}, 0},
      {"end", [](OvTracker& t) { t.end(); }, {"end"}, 100},
      {"yield", [](OvTracker& t) { t.yield(); }, {"yield"}, 0},
      {"pause", [](OvTracker& t) { t.pause(); }, {"pause"}, 0},
      {"abort", [](OvTracker& t) { t.abort(); }, {"abort"}, 0},
  };
  for (const bool ring : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ring ? "ring of two: " : "follows itself: ") + c.what);
      OvTracker first;
      OvTracker second;
      OvRecordingFollower outside;
      if (ring) {
        first.connect(second);
        second.connect(first);
      } else {
        first.connect(first);
      }
      first.connect(outside);
      c.call(first);
      EXPECT_EQ(c.heard, outside.take());
      EXPECT_EQ(c.currentStep, first.getCurrentStep());
      if (ring) {
        EXPECT_EQ(c.currentStep, second.getCurrentStep());
      }
    }
  }
}
