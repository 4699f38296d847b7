/*
 * Checks how tasks keep their enabled state and how a composite edits and updates its list of
 * children, above all when a child changes that list or destroys objects in the middle of a pass.
 * Each recording task logs its name when updated, so comparing the log with a list of names shows
 * both who ran and in what order. The change in mid-pass is made by a closure hung on one child.
 * Composites don't own their children: tasks live in the tests, and destroying one takes it out of
 * its composite.
 */
#include "SystemPackage/OvCompositeTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Given wherever a test passes an action time; insertTaskBefore and insertTaskAfter are called
// without one.
const OvCompositeTask::OvActionTime cAnyTime = OvCompositeTask::eActionAnyTime;

// A task that writes its name into a shared log when updated, runs an optional action
// during its update and records every enabled-state hook call.
class RecordingTask : public OvTask
{
public:
  RecordingTask(const std::string& name, std::vector<std::string>& log)
    : mLog(&log)
  {
    setName(name);
  }

  void update() override
  {
    // Logged before the action runs, so the name is recorded even if the action removes or
    // destroys this task.
    mLog->push_back(getName());
    // Has to stay the last step: the action may destroy this very task, after which no member can
    // be touched.
    if (mOnUpdate)
      mOnUpdate(*this);
  }

  std::function<void(RecordingTask&)> mOnUpdate;
  // One entry per hook call, holding the state passed in, so repeated calls with an unchanged
  // state show up too.
  std::vector<bool> mHookCalls;

private:
  void setEnabledVirtual(bool enabled) override { mHookCalls.push_back(enabled); }

  // A pointer rather than a reference, which keeps the class assignable. The log must outlive the
  // task.
  std::vector<std::string>* mLog;
};

class OvCompositeTaskTest : public ::testing::Test
{
public:
  // Children named "t0".."t<count-1>", appended in order.
  void addChildren(unsigned count)
  {
    for (unsigned i = 0; i < count; ++i) {
      mTasks.push_back(std::make_unique<RecordingTask>("t" + std::to_string(i), mLog));
      mComposite.insertTask(*mTasks.back(), OvCompositeTask::cInvalidIndex, cAnyTime);
    }
  }
  // Goes by order of creation, not by place in the composite: child(3) is still "t3" after the
  // list has been reordered.
  RecordingTask& child(unsigned i) { return *mTasks[i]; }

  std::vector<std::string> childNames(const OvCompositeTask& composite) const
  {
    std::vector<std::string> names;
    for (unsigned i = 0; i < composite.getNbTasks(); ++i)
      names.push_back(composite.getTask(i)->getName());
    return names;
  }

  // Declared first and so destroyed last, since the tasks point to it.
  std::vector<std::string> mLog;
  // Declared before the children, so the children are destroyed first and leave it.
  OvCompositeTask mComposite;
  // Held by pointer so that a task keeps its address when the vector grows; the composite refers
  // to the tasks themselves.
  std::vector<std::unique_ptr<RecordingTask>> mTasks;
};

} // namespace

TEST(OvTaskTest, DefaultsAndCopies)
{
  std::vector<std::string> log;
  RecordingTask task("a", log);
  EXPECT_TRUE(task.isEnabled());
  EXPECT_FALSE(task.isEnabledOnce());
  EXPECT_EQ(task.getParent(), nullptr);
  EXPECT_EQ(task.getMaxDuration(), -1.0);
  EXPECT_EQ(task.getPriority(), 0.5f);

  OvCompositeTask parent;
  task.setParent(&parent);
  task.setMaxDuration(4.0);
  task.setPriority(0.25f);
  task.enableOnce();

  // Copying and assigning differ in the name alone: the copy below starts with an empty one, the
  // assigned task takes over "a". Parent, duration, priority and the once bit come along in the
  // copy.
  RecordingTask copy(task);
  EXPECT_EQ(copy.getName(), "") << "a copied task starts without a name";
  EXPECT_EQ(copy.getParent(), &parent);
  EXPECT_EQ(copy.getMaxDuration(), 4.0);
  EXPECT_EQ(copy.getPriority(), 0.25f);
  EXPECT_TRUE(copy.isEnabled());
  EXPECT_TRUE(copy.isEnabledOnce());

  RecordingTask assigned("b", log);
  assigned = task;
  EXPECT_EQ(assigned.getName(), "a") << "assignment copies the name";
  EXPECT_TRUE(assigned.isEnabledOnce());
  // The parent, which never listed the task, is destroyed first.
  task.setParent(nullptr);
}

TEST(OvTaskTest, EnabledStateOperationsCallTheHookWithTheNewState)
{
  std::vector<std::string> log;
  RecordingTask task("a", log);
  task.enableOnce();
  EXPECT_TRUE(task.isEnabled() && task.isEnabledOnce());
  task.enable();
  EXPECT_TRUE(task.isEnabledOnce()) << "enable leaves the once bit";
  task.setEnabled(false);
  EXPECT_FALSE(task.isEnabled() || task.isEnabledOnce()) << "disable clears both bits";
  task.setEnabled(true);
  // One entry for each of the four calls above. The second true comes from enable on a task that
  // was already enabled, so the hook is called even when nothing changes.
  EXPECT_EQ(task.mHookCalls, (std::vector<bool>{true, true, false, true}));
}

TEST(OvTaskTest, RunUpdatesUntilTheTaskDisablesItself)
{
  std::vector<std::string> log;
  RecordingTask task("a", log);
  // The priority serves as a counter. It starts at 0.5, the first two updates raise it to 1.5 and
  // 2.5, and the third finds 2.5 and disables the task, which makes three log entries.
  task.mOnUpdate = [](RecordingTask& self) {
    if (self.getPriority() >= 2.5f)
      self.disable();
    self.setPriority(self.getPriority() + 1.0f);
  };
  task.run();
  EXPECT_EQ(log.size(), 3u);

  task.run();
  EXPECT_EQ(log.size(), 3u) << "a disabled task is not updated at all";
}

TEST_F(OvCompositeTaskTest, UpdatesEnabledChildrenInOrder)
{
  addChildren(4);
  child(2).disable();
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t1", "t3"}));
  EXPECT_EQ(child(1).getParent(), &mComposite);
}

TEST_F(OvCompositeTaskTest, EnabledOnceChildIsUpdatedExactlyOnce)
{
  addChildren(2);
  child(0).enableOnce();
  mComposite.update();
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t1", "t1"}));
  EXPECT_FALSE(child(0).isEnabled());
  EXPECT_FALSE(child(0).isEnabledOnce());
  // The true comes from enableOnce, the false from the composite, which disables the child after
  // its first update. The second pass therefore logs t1 alone.
  EXPECT_EQ(child(0).mHookCalls, (std::vector<bool>{true, false}));
}

TEST_F(OvCompositeTaskTest, InsertAtIndexAndAppend)
{
  addChildren(3);
  std::vector<std::string> log;
  RecordingTask front("front", log), middle("middle", log), last("last", log), past("past", log);
  struct Case
  {
    RecordingTask* task;
    unsigned index;
  };
  // Each index counts in the list as it stands at that moment: after "front" goes in at 0, index 2
  // lies between t0 and t1. An index past the end, such as 99, appends just as cInvalidIndex does.
  for (const Case& c :
       {Case{&front, 0}, Case{&middle, 2}, Case{&last, OvCompositeTask::cInvalidIndex}, Case{&past, 99}}) {
    EXPECT_TRUE(mComposite.insertTask(*c.task, c.index, cAnyTime));
    EXPECT_EQ(c.task->getParent(), &mComposite);
  }
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"front", "t0", "middle", "t1", "t2", "last", "past"}));
  EXPECT_EQ(mComposite.getTaskIndex(middle), 2u);
}

TEST_F(OvCompositeTaskTest, InsertRelativeToANamedChild)
{
  addChildren(3);
  // With two children of the same name, inserting before takes the first match and inserting after
  // takes the last, so the new tasks end up at both ends of the list.
  child(0).setName("dup");
  child(2).setName("dup");
  std::vector<std::string> log;
  RecordingTask before("before", log), after("after", log);
  EXPECT_TRUE(mComposite.insertTaskBefore(before, "dup"));
  EXPECT_TRUE(mComposite.insertTaskAfter(after, "dup"));
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"before", "dup", "t1", "dup", "after"}));

  // An unknown name leaves the task where it was.
  OvCompositeTask other;
  RecordingTask stray("stray", log);
  other.insertTask(stray, 0, cAnyTime);
  EXPECT_FALSE(mComposite.insertTaskBefore(stray, "none"));
  // Names are compared with their case, so "Dup" doesn't match "dup".
  EXPECT_FALSE(mComposite.insertTaskAfter(stray, "Dup"));
  EXPECT_EQ(stray.getParent(), &other);
  EXPECT_EQ(other.getNbTasks(), 1u);
  EXPECT_EQ(mComposite.getNbTasks(), 5u);
}

TEST_F(OvCompositeTaskTest, InsertingAChildOfAnotherCompositeMovesIt)
{
  addChildren(2);
  OvCompositeTask other;
  std::vector<std::string> log;
  RecordingTask moved("moved", log);
  other.insertTask(moved, 0, cAnyTime);
  // Inserting takes the task out of its former composite by itself; no removeTask is needed first.
  mComposite.insertTask(moved, 1, cAnyTime);
  EXPECT_EQ(other.getNbTasks(), 0u);
  EXPECT_EQ(moved.getParent(), &mComposite);
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t0", "moved", "t1"}));

  // Re-inserting into the same composite moves it within the list.
  mComposite.insertTask(moved, OvCompositeTask::cInvalidIndex, cAnyTime);
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t0", "t1", "moved"}));

  // A parent that is not a composite is simply forgotten.
  RecordingTask plainParent("plain", log), child2("child", log);
  // Sets the parent without any child list being involved, so the insertion below has nothing to
  // take the task out of.
  child2.setParent(&plainParent);
  mComposite.insertTask(child2, 0, cAnyTime);
  EXPECT_EQ(child2.getParent(), &mComposite);
}

TEST_F(OvCompositeTaskTest, ACompositeNeverBecomesItsOwnDescendant)
{
  addChildren(1);
  OvCompositeTask inner;
  OvCompositeTask innermost;
  ASSERT_TRUE(mComposite.insertTask(inner, 0, cAnyTime));
  ASSERT_TRUE(inner.insertTask(innermost, 0, cAnyTime));
  // Itself, its parent and its grandparent are all refused, and nothing moves.
  EXPECT_FALSE(mComposite.insertTask(mComposite, 0, cAnyTime));
  EXPECT_FALSE(innermost.insertTask(inner, 0, cAnyTime));
  EXPECT_FALSE(innermost.insertTask(mComposite, 0, cAnyTime));
  // An insertion relative to a name is refused as well, and the refusal leaves both lists and
  // parents unchanged.
  EXPECT_FALSE(innermost.insertTaskAfter(mComposite, "missing"));
  EXPECT_EQ(inner.getParent(), &mComposite);
  EXPECT_EQ(innermost.getParent(), &inner);
  EXPECT_EQ(mComposite.getParent(), nullptr);
  EXPECT_EQ(mComposite.getNbTasks(), 2u);
  EXPECT_EQ(innermost.getNbTasks(), 0u);
  mComposite.update();
  // The pass goes down through the two inner composites, which log nothing, and then reaches t0.
  EXPECT_EQ(mLog, std::vector<std::string>{"t0"});
  inner.removeTask(innermost, cAnyTime);
  mComposite.removeTask(inner, cAnyTime);
}

TEST_F(OvCompositeTaskTest, RemoveOutOfRangeOrForeignTaskChangesNothing)
{
  addChildren(5);
  std::vector<std::string> log;
  RecordingTask foreign("foreign", log);
  // With five children the valid indices are 0 to 4, so 5 is the first one out of range. Removing
  // by index or by reference returns null when there is nothing to remove.
  EXPECT_EQ(mComposite.removeTask(5, cAnyTime), nullptr);
  EXPECT_EQ(mComposite.removeTask(foreign, cAnyTime), nullptr);
  EXPECT_EQ(mComposite.getNbTasks(), 5u);
  EXPECT_EQ(mComposite.getTask(5), nullptr);
  EXPECT_EQ(mComposite.editTask(5), nullptr);
  EXPECT_EQ(mComposite.getTaskIndex(foreign), OvCompositeTask::cInvalidIndex);

  // A removed task is returned and loses its parent but is not destroyed.
  EXPECT_EQ(mComposite.removeTask(child(3), cAnyTime), &child(3));
  EXPECT_EQ(child(3).getParent(), nullptr);
  EXPECT_EQ(mComposite.removeTask(0, cAnyTime), &child(0));
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t1", "t2", "t4"}));
}

// Changes of the list made by a child during the pass, and the children updated in it.
TEST_F(OvCompositeTaskTest, ChangesDuringAPassNeitherSkipNorRepeatChildren)
{
  struct Case
  {
    const char* what;
    std::function<void(OvCompositeTaskTest&, RecordingTask& extra)> atChild3;
    std::vector<std::string> expected;
  };
  // The pass stands at index 3 when the change is made. An extra task put in at 1 or 3 lands ahead
  // of t3, where the pass has already been, and waits for the next pass; at 4 or at the end it is
  // still to come and runs. Removing an earlier child shifts the rest down without t4 being
  // skipped.
  const std::vector<Case> cases = {
      {"child removes itself",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.removeTask(t.child(3), cAnyTime); },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"child removes an earlier one",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.removeTask(1, cAnyTime); },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"child removes a later one",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.removeTask(t.child(4), cAnyTime); },
       {"t0", "t1", "t2", "t3", "t5"}},
      {"insert before the current child",
       [](OvCompositeTaskTest& t, RecordingTask& x) { t.mComposite.insertTask(x, 1, cAnyTime); },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"insert at the current child",
       [](OvCompositeTaskTest& t, RecordingTask& x) { t.mComposite.insertTask(x, 3, cAnyTime); },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"insert after the current child",
       [](OvCompositeTaskTest& t, RecordingTask& x) { t.mComposite.insertTask(x, 4, cAnyTime); },
       {"t0", "t1", "t2", "t3", "x", "t4", "t5"}},
      {"append",
       [](OvCompositeTaskTest& t, RecordingTask& x) {
         t.mComposite.insertTask(x, OvCompositeTask::cInvalidIndex, cAnyTime);
       },
       {"t0", "t1", "t2", "t3", "t4", "t5", "x"}},
      {"move itself to the end",
       [](OvCompositeTaskTest& t, RecordingTask&) {
         // t3 now comes after t5, so the pass meets it again, but a child already updated in this
         // pass is not updated twice.
         t.mComposite.insertTask(t.child(3), OvCompositeTask::cInvalidIndex, cAnyTime);
       },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"move an earlier one to the end",
       [](OvCompositeTaskTest& t, RecordingTask&) {
         t.mComposite.insertTask(t.child(1), OvCompositeTask::cInvalidIndex, cAnyTime);
       },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
      {"move itself to the front",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.insertTask(t.child(3), 0, cAnyTime); },
       {"t0", "t1", "t2", "t3", "t4", "t5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mLog.clear();
    // Destroying the children empties the composite as well, so each case starts from a fresh t0
    // to t5.
    mTasks.clear();
    addChildren(6);
    RecordingTask extra("x", mLog);
    bool done = false;
    // The closure refers to locals of this loop turn, so child 3 must not be updated after it. The
    // flag makes the change happen once even if the child were updated again.
    child(3).mOnUpdate = [this, &c, &extra, &done](RecordingTask&) {
      if (!done)
        c.atChild3(*this, extra);
      done = true;
    };
    mComposite.update();
    EXPECT_EQ(mLog, c.expected);
    // In the cases that never inserted the extra task this finds nothing and changes nothing.
    mComposite.removeTask(extra, cAnyTime);
  }
}

// A child that moves itself to the end at every update is updated once a pass, and the pass
// ends.
TEST_F(OvCompositeTaskTest, AChildThatAlwaysMovesItselfToTheEndIsUpdatedOnceAPass)
{
  addChildren(3);
  child(1).mOnUpdate = [this](RecordingTask& self) {
    mComposite.insertTask(self, OvCompositeTask::cInvalidIndex, cAnyTime);
  };
  // After t1 has moved, the list is t0, t2, t1. The pass goes on with t2, meets t1 a second time,
  // leaves it alone and ends. The next pass starts from that new order.
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t1", "t2"}));
  mLog.clear();
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t2", "t1"}));
}

TEST_F(OvCompositeTaskTest, FirstChildRemovingItselfLetsTheNextOneRun)
{
  addChildren(3);
  // Removing index 0 leaves no earlier child for the pass to stand on; it must still go on with
  // t1, now at index 0.
  child(0).mOnUpdate = [this](RecordingTask& self) { mComposite.removeTask(self, cAnyTime); };
  child(0).enableOnce();
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t1", "t2"}));
  EXPECT_FALSE(child(0).isEnabled()) << "the once test still applies to the removed child";
  EXPECT_EQ(child(0).getParent(), nullptr);
}

// Once the first child has left during its update, the pass stands before the first child
// left: children removed after that are never counted twice against it.
TEST_F(OvCompositeTaskTest, FirstChildLeavingThenRemovingOthersLetsTheRestRun)
{
  struct Case
  {
    const char* what;
    std::function<void(OvCompositeTaskTest&)> atChild0;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"removes itself, then the next one",
       [](OvCompositeTaskTest& t) {
         t.mComposite.removeTask(t.child(0), cAnyTime);
         t.mComposite.removeTask(t.child(1), cAnyTime);
       },
       {"t0", "t2", "t3"}},
      {"removes itself, then a later one",
       [](OvCompositeTaskTest& t) {
         t.mComposite.removeTask(t.child(0), cAnyTime);
         t.mComposite.removeTask(t.child(2), cAnyTime);
       },
       {"t0", "t1", "t3"}},
      {"removes itself, then two more",
       [](OvCompositeTaskTest& t) {
         // After t0 has left, the list is t1, t2, t3 and nothing in it has been updated. Removing
         // t1 and t3 must leave t2 due; moving the pass back once more for t1 would lose count.
         t.mComposite.removeTask(t.child(0), cAnyTime);
         t.mComposite.removeTask(t.child(1), cAnyTime);
         t.mComposite.removeTask(t.child(3), cAnyTime);
       },
       {"t0", "t2"}},
      {"removes the next one, then itself",
       [](OvCompositeTaskTest& t) {
         // The reverse order must give the same result as the first case: t1 leaves from behind
         // the current child, then t0 leaves from under the pass.
         t.mComposite.removeTask(t.child(1), cAnyTime);
         t.mComposite.removeTask(t.child(0), cAnyTime);
       },
       {"t0", "t2", "t3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mLog.clear();
    mTasks.clear();
    addChildren(4);
    child(0).mOnUpdate = [this, &c](RecordingTask&) { c.atChild0(*this); };
    mComposite.update();
    EXPECT_EQ(mLog, c.expected);
  }
}

// Once the first child has left during its update, the pass stands before the first child
// left: whatever is inserted then, at any place, is behind it and due in the pass, and the
// children that were already behind it keep their turn.
TEST_F(OvCompositeTaskTest, FirstChildLeavingThenInsertingLetsEveryChildBehindItRun)
{
  struct Case
  {
    const char* what;
    std::function<void(OvCompositeTaskTest&, RecordingTask& extra)> atChild0;
    std::vector<std::string> expected;
  };
  // In the three moves t0 may end up ahead of the pass again, yet it is logged once because it has
  // had its update. The extra task has not, so it runs wherever it is put.
  const std::vector<Case> cases = {
      {"moves itself one place back",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.insertTask(t.child(0), 1, cAnyTime); },
       {"t0", "t1", "t2", "t3"}},
      {"moves itself two places back",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.insertTask(t.child(0), 2, cAnyTime); },
       {"t0", "t1", "t2", "t3"}},
      {"moves itself to the front again",
       [](OvCompositeTaskTest& t, RecordingTask&) { t.mComposite.insertTask(t.child(0), 0, cAnyTime); },
       {"t0", "t1", "t2", "t3"}},
      {"removes itself, then inserts at the front",
       [](OvCompositeTaskTest& t, RecordingTask& x) {
         t.mComposite.removeTask(t.child(0), cAnyTime);
         t.mComposite.insertTask(x, 0, cAnyTime);
       },
       {"t0", "x", "t1", "t2", "t3"}},
      {"removes itself, then inserts after the next one",
       [](OvCompositeTaskTest& t, RecordingTask& x) {
         t.mComposite.removeTask(t.child(0), cAnyTime);
         // Index 1 counts in the list without t0, that is t1, t2, t3, so the extra task goes
         // between t1 and t2.
         t.mComposite.insertTask(x, 1, cAnyTime);
       },
       {"t0", "t1", "x", "t2", "t3"}},
      {"removes itself, then inserts before a named one",
       [](OvCompositeTaskTest& t, RecordingTask& x) {
         t.mComposite.removeTask(t.child(0), cAnyTime);
         t.mComposite.insertTaskBefore(x, "t2");
       },
       {"t0", "t1", "x", "t2", "t3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mLog.clear();
    mTasks.clear();
    addChildren(4);
    RecordingTask extra("x", mLog);
    bool done = false;
    child(0).mOnUpdate = [this, &c, &extra, &done](RecordingTask&) {
      if (!done)
        c.atChild0(*this, extra);
      done = true;
    };
    mComposite.update();
    EXPECT_EQ(mLog, c.expected);
    mComposite.removeTask(extra, cAnyTime);
  }
}

// A child updated in a pass and then ended is gone: a task made during the same pass at its
// address is a new child and is updated when its turn comes.
TEST_F(OvCompositeTaskTest, ATaskMadeWhereAnEndedOneWasIsUpdatedInThePass)
{
  // The old task leaves the composite either through removeTask or through its own destructor;
  // both ways must make the pass forget it.
  for (const bool removedFirst : {false, true}) {
    SCOPED_TRACE(removedFirst ? "removed, then ended" : "ended while a child");
    mLog.clear();
    mTasks.clear();
    addChildren(2);
    // One place for both tasks, so that the new one has the ended one's address.
    alignas(RecordingTask) unsigned char place[sizeof(RecordingTask)];
    // Built in place, so its lifetime is ended by explicit destructor calls and the storage can be
    // used again at once.
    RecordingTask* ended = new (place) RecordingTask("ended", mLog);
    mComposite.insertTask(*ended, 0, cAnyTime);
    RecordingTask* made = nullptr;
    child(1).mOnUpdate = [&](RecordingTask&) {
      if (made != nullptr)
        return;
      if (removedFirst)
        mComposite.removeTask(*ended, cAnyTime);
      ended->~RecordingTask();
      // Same address as the ended task, which this pass has already updated. If the pass knew
      // updated children by address alone, "made" would be taken for the old one and left out of
      // the log.
      made = new (place) RecordingTask("made", mLog);
      mComposite.insertTask(*made, OvCompositeTask::cInvalidIndex, cAnyTime);
    };
    mComposite.update();
    EXPECT_EQ(mLog, (std::vector<std::string>{"ended", "t0", "t1", "made"}));
    // The array doesn't destroy what was built in it. The destructor also takes the task out of
    // the composite before the storage goes away.
    made->~RecordingTask();
  }
}

TEST_F(OvCompositeTaskTest, DestroyingAChildRemovesItFromItsComposite)
{
  addChildren(3);
  // Leaves a null pointer in mTasks, so child(1) must not be used from here on.
  mTasks[1].reset();
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t0", "t2"}));
  mComposite.update();
  EXPECT_EQ(mLog, (std::vector<std::string>{"t0", "t2"}));
}

TEST_F(OvCompositeTaskTest, DestroyingACompositeLeavesItsChildrenWithoutParent)
{
  addChildren(2);
  auto inner = std::make_unique<OvCompositeTask>();
  inner->setName("inner");
  std::vector<std::string> log;
  RecordingTask grandChild("grandChild", log);
  inner->insertTask(grandChild, 0, cAnyTime);
  mComposite.insertTask(*inner, 1, cAnyTime);

  // Works in both directions: the inner composite leaves its parent's list, and its own child
  // loses the parent pointer instead of keeping a dangling one.
  inner.reset();
  EXPECT_EQ(grandChild.getParent(), nullptr);
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t0", "t1"}));
}

TEST_F(OvCompositeTaskTest, DestroyingACopyLeavesTheOriginalsChildrenAttached)
{
  addChildren(2);
  // The copy lists the same two tasks without becoming their parent. If its destruction cleared
  // their parent pointers, a task destroyed later could not find the original to leave it.
  auto copy = std::make_unique<OvCompositeTask>(mComposite);
  EXPECT_EQ(copy->getNbTasks(), 2u);
  EXPECT_EQ(child(0).getParent(), &mComposite) << "the children keep their parent";
  copy.reset();
  EXPECT_EQ(child(0).getParent(), &mComposite);

  // So a destroyed child still leaves the original, which can then update safely.
  mTasks[0].reset();
  EXPECT_EQ(childNames(mComposite), (std::vector<std::string>{"t1"}));
}

TEST(OvCompositeTaskDefaults, DefaultActionTimeIsFixed)
{
  OvCompositeTask composite;
  for (auto time : {OvCompositeTask::eDefaultActionAnyTime, OvCompositeTask::eDefaultActionNextUpdate}) {
    // Setting has no effect: the getter returns 0 after either value.
    composite.setDefaultActionTime(time);
    EXPECT_EQ(composite.getDefaultActionTime(), 0);
  }
  EXPECT_EQ(sizeof(OvCompositeTask::OvActionTime), 4u);
  EXPECT_EQ(int(OvCompositeTask::eActionAnyTime), 2);
}

// A child may end itself, a sibling or the composite in its update. What ended is not asked
// anything afterwards, so a task or composite made at once where it was is left alone; the
// pass goes on with the children that are left, or stops when the composite itself is gone.
TEST(OvCompositeTaskEnding, WhatAChildEndsInItsUpdateIsNotTouchedAgain)
{
  enum class Ends
  {
    itself,
    itsNextSibling,
    theComposite
  };
  struct Case
  {
    const char* what;
    Ends ends;
    std::vector<std::string> expected;
  };
  // When the next sibling is destroyed, t2 is no longer there to run. When the composite goes, t2
  // still exists, but the pass that would have reached it has ended, so neither case logs it.
  const std::vector<Case> cases = {
      {"itself", Ends::itself, {"t0", "ender", "t2"}},
      {"its next sibling", Ends::itsNextSibling, {"t0", "ender"}},
      {"the composite", Ends::theComposite, {"t0", "ender"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    // Raw storage for the composite and the ender, so that a replacement can be built at exactly
    // the same address. Both need explicit destructor calls.
    alignas(OvCompositeTask) unsigned char compositePlace[sizeof(OvCompositeTask)];
    alignas(RecordingTask) unsigned char enderPlace[sizeof(RecordingTask)];
    OvCompositeTask* composite = new (compositePlace) OvCompositeTask();
    RecordingTask first("t0", log);
    RecordingTask stranger("stranger", log);
    RecordingTask* ender = new (enderPlace) RecordingTask("ender", log);
    auto next = std::make_unique<RecordingTask>("t2", log);
    for (OvTask* task : std::vector<OvTask*>{&first, ender, next.get()})
      composite->insertTask(*task, OvCompositeTask::cInvalidIndex, cAnyTime);
    // Makes the pass want to disable the ender after its update, which is the step that could hit
    // a task newly built at its address.
    ender->enableOnce();

    RecordingTask* made = nullptr;
    ender->mOnUpdate = [&](RecordingTask&) {
      if (c.ends == Ends::itself) {
        // Ending the task ends this closure too: only what is on the stack is used after.
        RecordingTask** enderAt = &ender;
        RecordingTask** madeAt = &made;
        unsigned char* place = enderPlace;
        std::vector<std::string>* madeLog = &log;
        ender->~RecordingTask();
        *enderAt = nullptr;
        *madeAt = new (place) RecordingTask("made", *madeLog);
        (*madeAt)->enableOnce();
      } else if (c.ends == Ends::itsNextSibling) {
        next.reset();
      } else {
        // Destroys the composite while its own update is still running further up the stack.
        composite->~OvCompositeTask();
        composite = new (compositePlace) OvCompositeTask();
        // The new composite has children of its own, including the old t2. If the old pass carried
        // on at this address, "stranger" or "t2" would appear in the log.
        composite->insertTask(stranger, OvCompositeTask::cInvalidIndex, cAnyTime);
        composite->insertTask(*next, OvCompositeTask::cInvalidIndex, cAnyTime);
      }
    };
    composite->update();
    EXPECT_EQ(log, c.expected);
    if (made != nullptr) {
      EXPECT_TRUE(made->isEnabledOnce());
      // The single true is the new task's own enableOnce. A false after it would mean that the
      // pass had applied the old task's once bit to the new one.
      EXPECT_EQ(made->mHookCalls, std::vector<bool>{true});
      made->~RecordingTask();
    }
    if (ender != nullptr) {
      // Holds for the cases where the ender survives: its once bit is used up even if the
      // composite was destroyed during the update.
      EXPECT_FALSE(ender->isEnabled());
      ender->~RecordingTask();
    }
    // Ends whichever composite is in the storage now, the first or its replacement, before the
    // remaining tasks go out of scope.
    composite->~OvCompositeTask();
  }
}
