/*
 * Ticks the animation manager with hand-set clocks and compares what the sequences' controllers
 * log with the expected order and local times. Each test gets a newly initialised main task
 * manager and animation manager, while the fixture holds the sequences and the test the clocks. A
 * tick comes either from the manager's own update() or through the main task manager, which runs
 * it as a task. The log is shared by the controllers of a test, so it is cleared or taken between
 * ticks that are judged separately.
 */
#include "OvAnimationTestSupport.h"

#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvSequence.h"
#include "AnimationPackage/OvTimeSource.h"
#include "FieldPackage/OvField.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <vector>

namespace OvAnimationTesting {
namespace {

// A clock that counts how often it is asked.
class OvCountingClock : public OvTimeSource
{
public:
  double getTime() const override
  {
    ++mNbCalls;
    return mTime;
  }

  // Stands still until the test changes it, so the local times expected after a tick can be worked
  // out exactly.
  double mTime = 0.0;
  // Mutable because getTime() is const and still has to count.
  mutable int mNbCalls = 0;
};

// Holds the sequences while the manager refers to them by plain pointer, so a test can take one
// out of the manager and go on using it.
class OvAnimationManagerTest : public OvAnimationFixture
{
protected:
  void SetUp() override
  {
    OvAnimationFixture::SetUp();
    OvMainTaskManager::initializeClass();
    // Counted before the animation manager exists, so the difference afterwards is the task it
    // adds.
    mNbTasksBefore = OvMainTaskManager::get().getNbTasks();
    OvAnimationManager::initializeClass();
  }

  void TearDown() override
  {
    // The reverse of SetUp(): the animation manager takes its task out of the main task manager,
    // which must still exist, and the sequences end after the manager that points to them.
    OvAnimationManager::finalizeClass();
    OvMainTaskManager::finalizeClass();
    mSequences.clear();
    OvAnimationFixture::TearDown();
  }

  OvAnimationManager& manager() { return OvAnimationManager::get(); }

  // A long single sequence with one recording controller, so that every update reaches
  // the controller with time - (time of the first update).
  OvSequence* makeSequence(OvRecordingController** controller = nullptr)
  {
    // The clocks in this file never pass 27, far below 1000, so no sequence runs to its end during
    // a test.
    mSequences.emplace_back(new OvSequence(OvSequence::eSingle, 1000.0f));
    OvRecordingController* recorder = new OvRecordingController;
    mSequences.back()->insertController(recorder, 0);
    if (controller)
      *controller = recorder;
    // The pointer stays valid until TearDown(): when the vector grows it moves the owning
    // pointers, not the sequences.
    return mSequences.back().get();
  }

  // The controllers in the order of their updates since the last call.
  std::vector<const OvController*> takeOrder()
  {
    std::vector<const OvController*> order;
    for (const OvUpdateRecord& record : mLog)
      order.push_back(record.first);
    // Emptied so that the next call starts with the updates that follow this one.
    mLog.clear();
    return order;
  }

  // A sequence is ended through destroy() instead of delete, so the owning pointers need their own
  // deleter.
  struct OvSequenceDeleter
  {
    void operator()(OvSequence* sequence) const { sequence->destroy(); }
  };
  std::vector<std::unique_ptr<OvSequence, OvSequenceDeleter>> mSequences;
  unsigned mNbTasksBefore = 0;
};

TEST_F(OvAnimationManagerTest, itsTaskJoinsTheMainTaskManagerEnabledAndLeavesIt)
{
  OvMainTaskManager& main = OvMainTaskManager::get();
  ASSERT_EQ(main.getNbTasks(), mNbTasksBefore + 1);
  // A newly added task is expected at the end of the list, hence the last index.
  const OvTask* task = main.getTask(main.getNbTasks() - 1);
  // The cast gives both sides the same pointer type, so the manager's task base is what gets
  // compared.
  EXPECT_EQ(task, static_cast<const OvTask*>(&manager()));
  EXPECT_EQ(task->getName(), "OvAnimationManagerTask");
  EXPECT_TRUE(task->isEnabled());
  EXPECT_EQ(task->getPriority(), 0.5f);
  EXPECT_EQ(task->getMaxDuration(), -1.0);
  EXPECT_EQ(manager().getObjectType().getName(), "OvAnimationManager");

  // A second initialisation makes no second instance.
  OvAnimationManager* instance = OvAnimationManager::msInstance;
  OvAnimationManager::initializeClass();
  EXPECT_EQ(OvAnimationManager::msInstance, instance);
  EXPECT_EQ(main.getNbTasks(), mNbTasksBefore + 1);

  OvAnimationManager::finalizeClass();
  EXPECT_EQ(OvAnimationManager::msInstance, nullptr);
  EXPECT_EQ(main.getNbTasks(), mNbTasksBefore);
  // TearDown() finalizes the class again, so the test leaves it initialised, as SetUp() did.
  OvAnimationManager::initializeClass();
}

TEST_F(OvAnimationManagerTest, eachClockIsAskedOnceAndItsSequencesAreUpdatedInListOrder)
{
  OvCountingClock first;
  OvCountingClock second;
  OvRecordingController* a = nullptr;
  OvRecordingController* b = nullptr;
  OvRecordingController* c = nullptr;
  // The index ~0u lies past any count, so each insertion appends: the list holds a, b, c on the
  // clocks first, second, first.
  manager().insertSequence(makeSequence(&a), &first, ~0u);
  manager().insertSequence(makeSequence(&b), &second, ~0u);
  manager().insertSequence(makeSequence(&c), &first, ~0u);

  first.mTime = 10.0;
  second.mTime = 20.0;
  // This tick fixes the start times, 10 for a and c and 20 for b; its records are then dropped.
  manager().update();
  EXPECT_EQ(first.mNbCalls, 1);
  EXPECT_EQ(second.mNbCalls, 1);
  mLog.clear();

  first.mTime = 15.0;
  second.mTime = 27.0;
  // Goes through the main task manager, so the tick also depends on the manager being an enabled
  // task there. The local times become 15 - 10 = 5 for a and c, and 27 - 20 = 7 for b.
  OvMainTaskManager::get().update();
  EXPECT_EQ(first.mNbCalls, 2);
  EXPECT_EQ(second.mNbCalls, 2);
  const std::vector<OvUpdateRecord> log = mLog;
  ASSERT_EQ(log.size(), 3u);
  // The entries of one clock are adjacent and keep their list order.
  std::vector<const OvController*> firstClock;
  for (const OvUpdateRecord& record : log)
    if (record.first != b)
      firstClock.push_back(record.first);
  EXPECT_EQ(firstClock, (std::vector<const OvController*>{a, c}));
  // The order of the two clocks is left open: b may come before or after the pair a, c, but not
  // between them.
  EXPECT_TRUE(log[0].first == b || log[2].first == b);
  EXPECT_EQ(takeTimes(a), std::vector<float>{5});
  EXPECT_EQ(takeTimes(c), std::vector<float>{5});
  EXPECT_EQ(takeTimes(b), std::vector<float>{7});
}

TEST_F(OvAnimationManagerTest, aSequenceWithoutClockIsNeverUpdatedAndNoClockIsAsked)
{
  // A null time source is accepted: the entry is registered, but ticks pass it by.
  manager().insertSequence(makeSequence(), nullptr, 0);
  manager().update();
  manager().update();
  EXPECT_TRUE(mLog.empty());

  // An empty list: a tick does nothing.
  manager().removeAllAnimations();
  manager().update();
  EXPECT_EQ(manager().getNbAnimations(), 0u);
}

TEST_F(OvAnimationManagerTest, aSequenceRegisteredTwiceIsUpdatedTwiceAndRemovedEntirely)
{
  OvCountingClock clock;
  OvRecordingController* controller = nullptr;
  OvSequence* twice = makeSequence(&controller);
  OvSequence* other = makeSequence();
  manager().insertSequences({twice, other, twice}, &clock, 0);
  manager().update();
  // Each entry brings one update, while the clock is read once for all three entries.
  EXPECT_EQ(takeTimes(controller).size(), 2u);
  EXPECT_EQ(clock.mNbCalls, 1);

  // Every entry goes, so that none is left pointing to the sequence once it is dropped.
  manager().removeAnimation(twice);
  EXPECT_FALSE(manager().contain(twice));
  // Removal by sequence takes out both entries of the three, at positions 0 and 2, and leaves the
  // one between them.
  ASSERT_EQ(manager().getNbAnimations(), 1u);
  EXPECT_EQ(manager().getSequence(0), other);
  manager().update();
  EXPECT_TRUE(takeTimes(controller).empty());

  // A sequence that is not registered changes nothing.
  manager().removeAnimation(twice);
  EXPECT_EQ(manager().getNbAnimations(), 1u);
}

// Changes the list from inside a controller's update, while the manager is still working through
// it. Sequences still registered must get exactly one update in that tick, and those removed
// before their turn none.
TEST_F(OvAnimationManagerTest, sequencesThatLeaveOrJoinInATickLeaveTheOthersTheirUpdate)
{
  struct Case
  {
    const char* name;
    // What the first sequence's controller does in its update; the list holds the first,
    // second and third sequence on one clock, and a fourth one is at hand.
    std::function<void(OvAnimationManager&, const std::vector<OvSequence*>&, const OvTimeSource*)> act;
    // Whose controllers are updated in that tick, in order (3: the fourth sequence).
    std::vector<int> updated;
  };
  // Position 0 appears in every expectation because the first sequence is already being updated
  // when the change happens, so its recorder still runs even if the sequence leaves. One that
  // leaves before its turn is missing, as 1 is in {0, 2}.
  const std::vector<Case> cases = {
      {"the first leaves",
       [](OvAnimationManager& m, const std::vector<OvSequence*>& s, const OvTimeSource*) { m.removeAnimation(s[0]); },
       {0, 1, 2}},
      {"the second leaves",
       [](OvAnimationManager& m, const std::vector<OvSequence*>& s, const OvTimeSource*) { m.removeAnimation(s[1]); },
       {0, 2}},
      {"every sequence leaves",
       [](OvAnimationManager& m, const std::vector<OvSequence*>&, const OvTimeSource*) { m.removeAllAnimations(); },
       {0}},
      {"another joins in front",
       [](OvAnimationManager& m, const std::vector<OvSequence*>& s, const OvTimeSource* clock) {
         // The list turns from 0, 1, 2 into 3, 0, 1, 2 while 0 is being updated. The newcomer
         // still gets its turn in this tick and 0 is not repeated, which gives 0, 3, 1, 2.
         m.insertSequence(s[3], clock, 0);
       },
       {0, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvCountingClock clock;
    std::function<void()> action;
    std::vector<OvSequence*> sequences;
    std::vector<const OvController*> controllers;
    for (int k = 0; k < 4; ++k) {
      OvRecordingController* recorder = nullptr;
      sequences.push_back(makeSequence(&recorder));
      controllers.push_back(recorder);
    }
    // Takes the address of the still empty function, which is filled in below once the sequences
    // and the flag it refers to exist.
    OvActingController* acting = new OvActingController(&action);
    sequences[0]->insertController(acting, 0);
    // Registers three of the four sequences; the last is left for the case that adds one during
    // the tick.
    for (int k = 0; k < 3; ++k)
      manager().insertSequence(sequences[k], &clock, ~0u);
    bool acted = false;
    action = [this, &sequences, &clock, &c, &acted] {
      if (acted)
        return;
      // Set before acting, so an update reached from within the operation would not start it
      // again.
      acted = true;
      c.act(manager(), sequences, &clock);
    };
    mLog.clear();
    manager().update();
    std::vector<int> updated;
    for (const OvUpdateRecord& record : mLog) {
      // Turns each logged controller into its position from 0 to 3; a record from any other
      // controller is skipped.
      const auto found = std::find(controllers.begin(), controllers.end(), record.first);
      if (found != controllers.end())
        updated.push_back(static_cast<int>(found - controllers.begin()));
    }
    EXPECT_EQ(updated, c.updated);
    // Holds for the joining sequence too: its update uses the time already read for this tick.
    EXPECT_EQ(clock.mNbCalls, 1);
    // The clock and the action end with this pass of the loop, so no entry that leads to them may
    // stay registered.
    manager().removeAllAnimations();
  }
}

TEST_F(OvAnimationManagerTest, stopHaltsTheTaskAndStartRestartsEverySequence)
{
  OvCountingClock clock;
  OvRecordingController* running = nullptr;
  OvRecordingController* paused = nullptr;
  OvSequence* runningSequence = makeSequence(&running);
  OvSequence* pausedSequence = makeSequence(&paused);
  manager().insertSequences({runningSequence, pausedSequence}, &clock, 0);
  clock.mTime = 1.0;
  // Both sequences start here at clock time 1, before one of them is paused.
  OvMainTaskManager::get().update();
  pausedSequence->pause();

  manager().stop();
  // The cast asks for the state of the task itself, which is separate from that of the sequences.
  EXPECT_FALSE(static_cast<OvTask&>(manager()).isEnabled());
  EXPECT_FALSE(runningSequence->isEnabled());
  clock.mTime = 2.0;
  mLog.clear();
  // The clock has moved on to 2, but the disabled task is not run, so nothing reaches the log.
  OvMainTaskManager::get().update();
  EXPECT_TRUE(mLog.empty());

  // The paused one only loses its pause and stays stopped; the other restarts from 0.
  manager().start();
  EXPECT_TRUE(static_cast<OvTask&>(manager()).isEnabled());
  EXPECT_TRUE(runningSequence->isEnabled());
  EXPECT_FALSE(pausedSequence->isEnabled());
  EXPECT_FALSE(pausedSequence->isPaused());
  clock.mTime = 5.0;
  OvMainTaskManager::get().update();
  // The restart takes its origin from the first tick after start(): 5 - 5 = 0, not 5 - 1 = 4
  // counted from the first run.
  EXPECT_EQ(takeTimes(running), std::vector<float>{0});
  EXPECT_TRUE(takeTimes(paused).empty());

  // pause() leaves the task running.
  manager().pause();
  EXPECT_TRUE(static_cast<OvTask&>(manager()).isEnabled());
  EXPECT_TRUE(runningSequence->isPaused());
}

TEST_F(OvAnimationManagerTest, registeringOperationsPlaceEntriesAsAsked)
{
  OvCountingClock clock;
  OvCountingClock otherClock;
  OvSequence* a = makeSequence();
  OvSequence* b = makeSequence();
  OvSequence* c = makeSequence();
  manager().insertSequences({a, b}, &clock, 0);

  // This overload keeps the entries already there: c lands behind a and b at index 2. The overload
  // taking an OvAnimationList, used further down, replaces the whole list.
  manager().setAnimations(std::vector<OvSequence*>{c}, &otherClock);
  ASSERT_EQ(manager().getNbAnimations(), 3u);
  EXPECT_EQ(manager().getAnimation(2), OvAnimationManager::OvAnimation(c, &otherClock));

  // A second entry for c goes to the front, giving c, a, b, c.
  manager().insertSequence(c, &clock, 0);
  EXPECT_EQ(manager().getSequence(0), c);
  // 99 is past the count of 4, so the entry is appended at index 4.
  manager().insertSequence(a, &clock, 99);
  EXPECT_EQ(manager().getSequence(4), a);

  manager().setAnimations(OvAnimationManager::OvAnimationList{{b, &otherClock}});
  ASSERT_EQ(manager().getNbAnimations(), 1u);
  EXPECT_EQ(manager().getAnimation(0), OvAnimationManager::OvAnimation(b, &otherClock));

  // The list goes from b to b, a, c; removing index 0 then leaves a, c.
  manager().insertAnimations({{a, &clock}, {c, &clock}}, 1);
  // The suffix selects the overload taking an index; a plain 0 would also convert to a null
  // sequence pointer.
  manager().removeAnimation(0u);
  EXPECT_EQ(manager().getAnimations(), (OvAnimationManager::OvAnimationList{{a, &clock}, {c, &clock}}));
}

TEST_F(OvAnimationManagerTest, anEntryInsertedFirstIsUpdatedFirstAmongItsClock)
{
  OvCountingClock clock;
  OvRecordingController* a = nullptr;
  OvRecordingController* b = nullptr;
  manager().insertSequence(makeSequence(&a), &clock, ~0u);
  // A tick before the insertion lets the manager settle an order with a alone, so the next one
  // shows that b's later arrival in front is noticed.
  manager().update();
  mLog.clear();
  manager().insertSequence(makeSequence(&b), &clock, 0);
  manager().update();
  EXPECT_EQ(takeOrder(), (std::vector<const OvController*>{b, a}));
}

TEST_F(OvAnimationManagerTest, changingAClockRegroupsTheEntriesAtTheNextTick)
{
  OvCountingClock first;
  OvCountingClock second;
  OvRecordingController* a = nullptr;
  OvRecordingController* b = nullptr;
  OvSequence* twice = makeSequence(&a);
  OvSequence* once = makeSequence(&b);
  manager().insertSequences({twice, once, twice}, &first, 0);
  manager().update();
  EXPECT_EQ(first.mNbCalls, 1);

  // Given a sequence, the call changes every entry that holds it, here 0 and 2. Entry 1 keeps the
  // first clock, so the next tick asks both clocks once.
  manager().setTimeSource(twice, &second);
  EXPECT_EQ(manager().getAnimation(0).second, &second);
  EXPECT_EQ(manager().getAnimation(2).second, &second);
  manager().update();
  EXPECT_EQ(first.mNbCalls, 2);
  EXPECT_EQ(second.mNbCalls, 1);

  // Moves the last entry off the first clock, whose count therefore stays at 2. Entry 0 already
  // has the second clock, so setting it again by index changes nothing.
  manager().setAnimation(OvAnimationManager::OvAnimation(once, &second), 1);
  manager().setTimeSource(0u, &second);
  manager().update();
  EXPECT_EQ(first.mNbCalls, 2);
  EXPECT_EQ(second.mNbCalls, 2);

  // Replacing the sequence of an entry keeps its place and its clock.
  mLog.clear();
  // The list becomes once, once, twice, all on the second clock, hence the order b, b, a.
  manager().setSequence(once, 0);
  manager().update();
  EXPECT_EQ(takeOrder(), (std::vector<const OvController*>{b, b, a}));
}

TEST_F(OvAnimationManagerTest, theReflectedUpdateReachesTheTaskOperation)
{
  OvCountingClock clock;
  manager().insertSequence(makeSequence(), &clock, 0);
  OvField result;
  EXPECT_TRUE(manager().invoke("update", result));
  // The clock having been read shows that the call by name ran a real tick of the manager.
  EXPECT_EQ(clock.mNbCalls, 1);
  EXPECT_TRUE(manager().invoke("stop", result));
  EXPECT_FALSE(static_cast<OvTask&>(manager()).isEnabled());
}

// Adds nothing to the fixture but a suite name ending in DeathTest, which GoogleTest runs ahead of
// the other suites.
class OvAnimationManagerDeathTest : public OvAnimationManagerTest
{
};

// The entries are addressed by index in the queries, the setters and the removal: past the
// count is the caller's mistake (the insertions append instead).
TEST_F(OvAnimationManagerDeathTest, EntryIndicesPastTheCountAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvSequence* sequence = makeSequence();
  manager().insertSequence(sequence, nullptr, 0);
  OvAnimationManager* m = &manager();
  // With one entry registered, 1 is the smallest index out of range, so a check that let the count
  // itself through would show here.
  OvFoundation::expectAssertionFailures({
      {"getAnimation", [m] { m->getAnimation(1); },
       "OvAnimationManager::getAnimation: the index must be below the count"},
      {"getSequence", [m] { static_cast<const OvAnimationManager*>(m)->getSequence(1); },
       "OvAnimationManager::getSequence: the index must be below the count"},
      {"editSequence", [m] { m->editSequence(1); },
       "OvAnimationManager::editSequence: the index must be below the count"},
      {"setTimeSource", [m] { m->setTimeSource(1u, nullptr); },
       "OvAnimationManager::setTimeSource: the index must be below the count"},
      {"setAnimation", [m, sequence] { m->setAnimation(OvAnimationManager::OvAnimation(sequence, nullptr), 1); },
       "OvAnimationManager::setAnimation: the index must be below the count"},
      {"setSequence", [m, sequence] { m->setSequence(sequence, 1); },
       "OvAnimationManager::setSequence: the index must be below the count"},
      {"removeAnimation", [m] { m->removeAnimation(1u); },
       "OvAnimationManager::removeAnimation: the index must be below the count"},
  });
  // The same kind of index is valid for an insertion: 7 is past the count of 1, so the entry lands
  // at index 1.
  manager().insertSequence(sequence, nullptr, 7);
  EXPECT_EQ(manager().getNbAnimations(), 2u);
  // Removal by index takes out that single entry although both hold the same sequence; removal by
  // sequence would have emptied the list.
  manager().removeAnimation(1u);
  EXPECT_EQ(manager().getNbAnimations(), 1u);
  EXPECT_EQ(manager().getSequence(0), sequence);
}

} // namespace
} // namespace OvAnimationTesting
