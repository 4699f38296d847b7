// The delivery of a tracker's signals: each emitter reaches every receiver once with its own
// argument, last connected first; listeners left or ended while a signal is being delivered
// are not called after that and leave nothing behind; a tracker that ends before its
// listeners leaves them free; workers on other threads see the pauses and the abort of one
// tracker each once.
#include "SystemPackage/OvTracker.h"
#include "SystemPackage/OvTrackerListener.h"

#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace OvFoundation {
namespace OvTrackerDeliveryTests {

using Events = std::vector<std::string>;

// Writes down every signal of a tracker it receives, with its own mark, into a shared list.
class OvSignalRecorder : public OvHasSlots
{
public:
  OvSignalRecorder(const std::string& mark, Events& events)
    : mMark(mark)
    , mEvents(events)
  {
  }

  void watch(const OvTracker& tracker)
  {
    typedef OvSignalRecorder R;
    tracker.ovsignal_setNbSteps.connect(OvSlot1<R, uint64_t>(this, &R::onSteps));
    tracker.ovsignal_progress.connect(OvSlot1<R, uint64_t>(this, &R::onProgress));
    tracker.ovsignal_regress.connect(OvSlot1<R, uint64_t>(this, &R::onRegress));
    tracker.ovsignal_setPercent.connect(OvSlot1<R, float>(this, &R::onPercent));
    tracker.ovsignal_setActionName.connect(OvSlot1<R, const std::string&>(this, &R::onName));
    tracker.ovsignal_setActionReport.connect(OvSlot1<R, const std::string&>(this, &R::onReport));
    tracker.ovsignal_reset.connect(OvSlot0<R>(this, &R::onReset));
    tracker.ovsignal_end.connect(OvSlot0<R>(this, &R::onEnd));
    tracker.ovsignal_abort.connect(OvSlot0<R>(this, &R::onAbort));
    tracker.ovsignal_pause.connect(OvSlot0<R>(this, &R::onPause));
    tracker.ovsignal_resume.connect(OvSlot0<R>(this, &R::onResume));
    tracker.ovsignal_yield.connect(OvSlot0<R>(this, &R::onYield));
  }

  void onSteps(uint64_t n) { add("steps " + std::to_string(n)); }
  void onProgress(uint64_t n) { add("progress " + std::to_string(n)); }
  void onRegress(uint64_t n) { add("regress " + std::to_string(n)); }
  void onPercent(float value) { add("percent " + std::to_string(value)); }
  void onName(const std::string& name) { add("name " + name); }
  void onReport(const std::string& report) { add("report " + report); }
  void onReset() { add("reset"); }
  void onEnd() { add("end"); }
  void onAbort() { add("abort"); }
  void onPause() { add("pause"); }
  void onResume() { add("resume"); }
  void onYield() { add("yield"); }

private:
  void add(const std::string& event) { mEvents.push_back(mMark + ":" + event); }

  std::string mMark;
  Events& mEvents;
};

// Runs an action when the tracker's abort signal reaches it.
class OvAbortAction : public OvHasSlots
{
public:
  explicit OvAbortAction(std::function<void()> action)
    : mAction(std::move(action))
  {
  }
  void watch(const OvTracker& tracker)
  {
    tracker.ovsignal_abort.connect(OvSlot0<OvAbortAction>(this, &OvAbortAction::onAbort));
  }
  void onAbort() { mAction(); }

private:
  std::function<void()> mAction;
};

// Every emitter emits its own signal, once, with its argument, and nothing else; the
// receivers hear it last connected first, each once.
TEST(OvTrackerDeliveryTest, eachEmitterReachesEveryReceiverOnceWithItsArgument)
{
  const struct
  {
    const char* event;
    std::function<void(const OvTracker&)> emit;
  } cases[] = {
      {"steps 18446744073709551615", [](const OvTracker& t) { t.setNbStepsSignal(UINT64_MAX); }},
      {"progress 0", [](const OvTracker& t) { t.progressSignal(0); }},
      {"regress 7", [](const OvTracker& t) { t.regressSignal(7); }},
      {"percent -2.500000", [](const OvTracker& t) { t.setPercentSignal(-2.5f); }},
      {"name caf\xc3\xa9 \"1\"", [](const OvTracker& t) { t.setActionNameSignal("caf\xc3\xa9 \"1\""); }},
      {"report ", [](const OvTracker& t) { t.setActionReportSignal(""); }},
      {"reset", [](const OvTracker& t) { t.resetSignal(); }},
      {"end", [](const OvTracker& t) { t.endSignal(); }},
      {"abort", [](const OvTracker& t) { t.abortSignal(); }},
      {"pause", [](const OvTracker& t) { t.pauseSignal(); }},
      {"resume", [](const OvTracker& t) { t.resumeSignal(); }},
      {"yield", [](const OvTracker& t) { t.yieldSignal(); }},
  };
  Events events;
  OvTracker tracker;
  OvSignalRecorder first("first", events);
  OvSignalRecorder second("second", events);
  first.watch(tracker);
  second.watch(tracker);
  // Watching again connects nothing more.
  first.watch(tracker);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    events.clear();
    c.emit(tracker);
    EXPECT_EQ(events, (Events{std::string("second:") + c.event, std::string("first:") + c.event}));
  }
  // The emitters changed nothing of the tracker itself.
  EXPECT_EQ(0u, tracker.getCurrentStep());
  EXPECT_FALSE(tracker.isCanceled());
}

// A listener left (by listen(nullptr) or by listening to another tracker) or ended while the
// abort signal is being delivered, before its turn, is not called; one whose turn has passed
// keeps what it heard; the signal is left with the slots of those that stayed, and a second
// abort reaches exactly them.
TEST(OvTrackerDeliveryTest, listenersLeftOrEndedDuringADeliveryAreNotCalledAfterIt)
{
  enum Change
  {
    eLeave,
    eListenElsewhere,
    eEnd
  };
  const struct
  {
    const char* name;
    Change change;
  } cases[] = {
      {"left", eLeave},
      {"listening to another tracker", eListenElsewhere},
      {"ended", eEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTracker tracker;
    OvTracker other;
    // Called last to first: `heard` (connected first) is called last, `changed` before it,
    // the action before both, `early` first of all.
    OvTrackerListener heard;
    heard.listen(&tracker);
    std::unique_ptr<OvTrackerListener> changed(new OvTrackerListener);
    changed->listen(&tracker);
    OvTrackerListener* changedListener = changed.get();
    std::unique_ptr<OvTrackerListener> early(new OvTrackerListener);
    unsigned nbActions = 0;
    OvAbortAction action([&] {
      ++nbActions;
      switch (c.change) {
      case eLeave:
        changedListener->listen(nullptr);
        break;
      case eListenElsewhere:
        changedListener->listen(&other);
        break;
      case eEnd:
        changed.reset();
        break;
      }
      // A listener already called leaves too: what it heard stays.
      early->listen(nullptr);
    });
    action.watch(tracker);
    early->listen(&tracker);
    const unsigned connectedBefore = tracker.ovsignal_abort.getNbConnectedSlots();
    EXPECT_EQ(4u, connectedBefore);

    tracker.abortSignal();
    EXPECT_EQ(1u, nbActions);
    EXPECT_TRUE(heard.checkTrackerState());
    EXPECT_TRUE(early->checkTrackerState());
    if (changed) {
      EXPECT_FALSE(changed->checkTrackerState());
    }
    EXPECT_EQ(2u, tracker.ovsignal_abort.getNbConnectedSlots());

    tracker.abortSignal();
    EXPECT_EQ(2u, nbActions);
    if (changed) {
      EXPECT_FALSE(changed->checkTrackerState());
      // The tracker it listens to now, if any, still reaches it.
      other.abortSignal();
      EXPECT_EQ(c.change == eListenElsewhere, changed->checkTrackerState());
    }
  }
}

// A tracker that ends before its listeners leaves them listening to nothing: they can listen
// to another tracker, hear it, and end, without touching the ended one.
TEST(OvTrackerDeliveryTest, aTrackerEndedBeforeItsListenersLeavesThemFree)
{
  OvTrackerListener listener;
  std::unique_ptr<OvTrackerListener> ending(new OvTrackerListener);
  {
    std::unique_ptr<OvTracker> tracker(new OvTracker);
    listener.listen(tracker.get());
    ending->listen(tracker.get());
  }
  ending.reset();
  OvTracker next;
  listener.listen(&next);
  EXPECT_EQ(1u, next.ovsignal_abort.getNbConnectedSlots());
  EXPECT_FALSE(listener.checkTrackerState());
  next.abortSignal();
  EXPECT_TRUE(listener.checkTrackerState());
}

// Workers on threads of their own, each with its listener on one tracker: while the tracker
// is paused none passes its check; after the resume all go on, not aborted; after the abort
// every one of them learns it, once paused or not.
TEST(OvTrackerDeliveryTest, workersOnOtherThreadsWaitForTheResumeAndAllLearnOfTheAbort)
{
  const unsigned nbWorkers = 4;
  OvTracker tracker;
  std::vector<std::unique_ptr<OvTrackerListener>> listeners;
  for (unsigned i = 0; i < nbWorkers; ++i) {
    listeners.emplace_back(new OvTrackerListener);
    listeners.back()->listen(&tracker);
  }
  std::atomic<unsigned> started(0);
  std::atomic<unsigned> passed(0);
  std::atomic<unsigned> abortedAnswers(0);
  std::atomic<bool> stop(false);
  tracker.pauseSignal();
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < nbWorkers; ++i)
    workers.emplace_back([&, i] {
      ++started;
      // The first check waits for the resume.
      if (listeners[i]->checkTrackerState())
        ++abortedAnswers;
      ++passed;
      while (!stop) {
        if (listeners[i]->checkTrackerState()) {
          ++abortedAnswers;
          return;
        }
        std::this_thread::yield();
      }
    });
  while (started < nbWorkers)
    std::this_thread::yield();
  // However long they are given, no worker passes while the tracker is paused.
  for (int i = 0; i < 1000; ++i)
    std::this_thread::yield();
  EXPECT_EQ(0u, passed.load());
  tracker.resumeSignal();
  while (passed < nbWorkers)
    std::this_thread::yield();
  EXPECT_EQ(0u, abortedAnswers.load());
  tracker.abortSignal();
  for (std::thread& worker : workers)
    worker.join();
  stop = true;
  EXPECT_EQ(nbWorkers, abortedAnswers.load());
}

} // namespace OvTrackerDeliveryTests
} // namespace OvFoundation
