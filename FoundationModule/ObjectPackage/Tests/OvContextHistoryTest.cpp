#include "ObjectPackage/OvContextHistory.h"
#include "ObjectPackage/OvOrderBase.h"
#include "ObjectPackage/OvOrderHistory.h"

#include "OvReportCollector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

const char* const cNestedBegin = "OvContextHistory<T>::begin() : Nested begin() are not allowed.";
const char* const cEndWithoutBegin = "OvOrderHistory::end() : end() without a begin()";
const char* const cNothingToUndo = "OvOrderHistory::undo() Can't perform an undo because there is no action that "
                                   "can be undone before the last issued action.";
const char* const cNothingToRedo = "OvOrderHistory::redo() Can't perform an redo because there is no action that can "
                                   "be redone.";
const char* const cClearInStep = "OvOrderHistory::clean() clean() within a begin/end is not allowed.";

// Appends "+name" when carried out and "-name" when taken back, to a journal that outlives it;
// counts its destruction.
class OvJournalOrder : public OvOrderBase
{
public:
  OvJournalOrder(const std::string& name, std::vector<std::string>& journal, int* destroyed = nullptr,
                 bool revertResult = true)
    : mName(name)
    , mJournal(journal)
    , mDestroyed(destroyed)
    , mRevertResult(revertResult)
  {
  }
  ~OvJournalOrder() override
  {
    if (mDestroyed != nullptr)
      ++*mDestroyed;
  }

protected:
  bool applyOrder() override
  {
    mJournal.push_back("+" + mName);
    return true;
  }
  bool revertOrder() override
  {
    mJournal.push_back("-" + mName);
    return mRevertResult;
  }

private:
  std::string mName;
  std::vector<std::string>& mJournal;
  int* mDestroyed;
  bool mRevertResult;
};

class OvContextHistoryTest : public Testing::OvReportingTest
{
protected:
  // One step named name with one order per entry of orders.
  void step(OvContextHistory& history, const std::string& name, const std::vector<std::string>& orders)
  {
    ASSERT_TRUE(history.begin(name));
    for (const std::string& order : orders)
      (new OvJournalOrder(order, mJournal))->doOrder();
    ASSERT_TRUE(history.end());
  }

  std::vector<std::string> undoNames(const OvContextHistory& history)
  {
    std::vector<std::string> names{"stale"};
    history.retrieveUndoNames(names);
    return names;
  }
  std::vector<std::string> redoNames(const OvContextHistory& history)
  {
    std::vector<std::string> names{"stale"};
    history.retrieveRedoNames(names);
    return names;
  }

  std::vector<std::string> mJournal;
};

TEST_F(OvContextHistoryTest, UndoAndRedoRunAGroupsOrdersInRecordingOrder)
{
  OvContextHistory history;
  step(history, "abc", {"A", "B", "C"});
  EXPECT_EQ(mJournal, (std::vector<std::string>{"+A", "+B", "+C"}));
  mJournal.clear();
  EXPECT_TRUE(history.undo());
  EXPECT_EQ(mJournal, (std::vector<std::string>{"-A", "-B", "-C"}));
  mJournal.clear();
  EXPECT_TRUE(history.redo());
  EXPECT_EQ(mJournal, (std::vector<std::string>{"+A", "+B", "+C"}));
  EXPECT_EQ(history.getAvailableUndoCount(), 1u);
  EXPECT_EQ(history.getAvailableRedoCount(), 0u);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvContextHistoryTest, AFailedRevertStillRevertsTheOthersAndCountsTheGroupUndone)
{
  OvContextHistory history;
  ASSERT_TRUE(history.begin("step"));
  (new OvJournalOrder("A", mJournal))->doOrder();
  (new OvJournalOrder("B", mJournal, nullptr, false))->doOrder();
  (new OvJournalOrder("C", mJournal))->doOrder();
  ASSERT_TRUE(history.end());
  mJournal.clear();
  EXPECT_FALSE(history.undo());
  EXPECT_EQ(mJournal, (std::vector<std::string>{"-A", "-B", "-C"}));
  EXPECT_EQ(history.getAvailableUndoCount(), 0u);
  EXPECT_EQ(history.getAvailableRedoCount(), 1u);
}

TEST_F(OvContextHistoryTest, ANestedBeginIsRefusedAndTheFirstStepStaysOpen)
{
  OvContextHistory first, other;
  ASSERT_TRUE(first.begin("first"));
  EXPECT_FALSE(first.begin("second"));
  EXPECT_FALSE(other.begin("third"));
  EXPECT_EQ(takeReports(), (std::vector<std::string>{cNestedBegin, cNestedBegin}));
  (new OvJournalOrder("A", mJournal))->doOrder();
  EXPECT_TRUE(first.end());
  EXPECT_EQ(undoNames(first), (std::vector<std::string>{"first"}));
  EXPECT_EQ(other.getAvailableUndoCount(), 0u);
}

TEST_F(OvContextHistoryTest, EndWithoutAStepOrOnAnotherHistoryIsRefused)
{
  OvContextHistory history, other;
  EXPECT_FALSE(history.end());
  ASSERT_TRUE(history.begin("open"));
  EXPECT_FALSE(other.end());
  EXPECT_EQ(takeReports(), (std::vector<std::string>{cEndWithoutBegin, cEndWithoutBegin}));
  // The step is still open on its own history.
  EXPECT_TRUE(history.end());
}

TEST_F(OvContextHistoryTest, UndoAndRedoAtTheirEndsAreRefusedAndMoveNothing)
{
  OvContextHistory history;
  EXPECT_FALSE(history.undo());
  step(history, "one", {"A"});
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(takeReports(), (std::vector<std::string>{cNothingToUndo, cNothingToRedo}));
  EXPECT_EQ(history.getAvailableUndoCount(), 1u);
}

TEST_F(OvContextHistoryTest, AnEmptyStepAddsNothingYetDropsTheRedoSide)
{
  OvContextHistory history;
  step(history, "one", {"A"});
  step(history, "two", {"B"});
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(history.getAvailableRedoCount(), 1u);
  step(history, "empty", {});
  EXPECT_EQ(history.getAvailableUndoCount(), 1u);
  EXPECT_EQ(history.getAvailableRedoCount(), 0u);
}

TEST_F(OvContextHistoryTest, ANewStepAfterAnUndoReplacesTheRedoSide)
{
  OvContextHistory history;
  step(history, "one", {"A"});
  step(history, "two", {"B"});
  step(history, "three", {"C"});
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(redoNames(history), (std::vector<std::string>{"three"}));
  step(history, "four", {"D"});
  EXPECT_EQ(history.getAvailableUndoCount(), 3u);
  EXPECT_EQ(history.getAvailableRedoCount(), 0u);
  EXPECT_EQ(undoNames(history), (std::vector<std::string>{"four", "two", "one"}));
  EXPECT_EQ(redoNames(history), std::vector<std::string>{});
}

TEST_F(OvContextHistoryTest, TheMaximumKeepsTheNewestSteps)
{
  OvContextHistory history;
  history.setMaximumUndoCount(3);
  for (const char* name : {"1", "2", "3", "4", "5"})
    step(history, name, {name});
  EXPECT_EQ(undoNames(history), (std::vector<std::string>{"5", "4", "3"}));
  // Lowering the maximum while steps are undone keeps the position inside the queue.
  ASSERT_TRUE(history.undo());
  ASSERT_TRUE(history.undo());
  history.setMaximumUndoCount(2);
  EXPECT_EQ(history.getAvailableUndoCount(), 0u);
  EXPECT_EQ(redoNames(history), (std::vector<std::string>{"4", "5"}));
  history.setMaximumUndoCount(0);
  EXPECT_EQ(history.getAvailableRedoCount(), 0u);
  mJournal.clear();
  step(history, "6", {"6"});
  EXPECT_EQ(mJournal, (std::vector<std::string>{"+6"}));
  EXPECT_EQ(history.getAvailableUndoCount(), 0u);
}

TEST_F(OvContextHistoryTest, NestedStepsAcrossHistoriesUndoInTheirOwnOrder)
{
  // Worked sequence: two steps on one history, one on another, undone and redone crosswise.
  OvContextHistory document, palette;
  step(document, "move", {"m1", "m2"});
  step(palette, "colour", {"c1"});
  step(document, "scale", {"s1"});
  mJournal.clear();
  EXPECT_TRUE(document.undo());
  EXPECT_TRUE(palette.undo());
  EXPECT_TRUE(document.undo());
  EXPECT_EQ(mJournal, (std::vector<std::string>{"-s1", "-c1", "-m1", "-m2"}));
  mJournal.clear();
  EXPECT_TRUE(document.redo());
  EXPECT_TRUE(document.redo());
  EXPECT_EQ(mJournal, (std::vector<std::string>{"+m1", "+m2", "+s1"}));
  EXPECT_EQ(palette.getAvailableRedoCount(), 1u);
}

TEST_F(OvContextHistoryTest, RedoDuringAnOpenStepDoesNotRecordTheOrdersAgain)
{
  int destroyed = 0;
  {
    OvContextHistory history, other;
    ASSERT_TRUE(history.begin("one"));
    (new OvJournalOrder("A", mJournal, &destroyed))->doOrder();
    ASSERT_TRUE(history.end());
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(other.begin("open"));
    EXPECT_TRUE(history.redo());
    EXPECT_TRUE(other.end());
    EXPECT_EQ(other.getAvailableUndoCount(), 0u);
  }
  // One owner: destroyed once.
  EXPECT_EQ(destroyed, 1);
}

// An order that a step of the history already holds, done again (in the same step or in a
// later one), is carried out each time but has one owner: it is reverted once per undo of its
// step and destroyed once.
TEST_F(OvContextHistoryTest, AnOrderDoneAgainIsCarriedOutAndKeptOnce)
{
  for (bool sameStep : {true, false}) {
    SCOPED_TRACE(sameStep ? "again in the same step" : "again in a later step");
    int destroyed = 0;
    mJournal.clear();
    {
      OvContextHistory history;
      ASSERT_TRUE(history.begin("first"));
      OvJournalOrder* order = new OvJournalOrder("A", mJournal, &destroyed);
      order->doOrder();
      if (sameStep)
        order->doOrder();
      ASSERT_TRUE(history.end());
      if (!sameStep) {
        ASSERT_TRUE(history.begin("second"));
        order->doOrder();
        (new OvJournalOrder("B", mJournal, &destroyed))->doOrder();
        ASSERT_TRUE(history.end());
      }
      EXPECT_EQ(order->getHistory(), &history);
      EXPECT_EQ(history.getAvailableUndoCount(), sameStep ? 1u : 2u);
      EXPECT_EQ(mJournal,
                sameStep ? (std::vector<std::string>{"+A", "+A"}) : (std::vector<std::string>{"+A", "+A", "+B"}));
      mJournal.clear();
      while (history.getAvailableUndoCount() != 0)
        EXPECT_TRUE(history.undo());
      EXPECT_EQ(mJournal, sameStep ? (std::vector<std::string>{"-A"}) : (std::vector<std::string>{"-B", "-A"}));
      EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, sameStep ? 1 : 2) << "each order destroyed once, with its history";
  }
}

TEST_F(OvContextHistoryTest, AnOrderDoneWithoutAStepIsCarriedOutAndKeptByItsCaller)
{
  OvContextHistory history;
  OvJournalOrder order("free", mJournal);
  EXPECT_TRUE(order.doOrder());
  EXPECT_EQ(order.getHistory(), nullptr);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"+free"}));
  EXPECT_EQ(history.getAvailableUndoCount(), 0u);
}

TEST_F(OvContextHistoryTest, ClearIsRefusedDuringAStepAndEmptiesAfterIt)
{
  OvContextHistory history;
  step(history, "one", {"A"});
  ASSERT_TRUE(history.begin("two"));
  OvJournalOrder* order = new OvJournalOrder("B", mJournal);
  order->doOrder();
  EXPECT_EQ(order->getHistory(), &history);
  EXPECT_FALSE(history.clear());
  EXPECT_EQ(takeReports(), (std::vector<std::string>{cClearInStep}));
  EXPECT_EQ(history.getAvailableUndoCount(), 1u);
  ASSERT_TRUE(history.end());
  EXPECT_TRUE(history.clear());
  EXPECT_EQ(history.getAvailableUndoCount(), 0u);
  EXPECT_EQ(history.getAvailableRedoCount(), 0u);
}

TEST_F(OvContextHistoryTest, AHistoryDestroyedWithItsStepOpenFreesTheStepAndItsOrders)
{
  int destroyed = 0;
  {
    OvContextHistory history;
    ASSERT_TRUE(history.begin("open"));
    (new OvJournalOrder("A", mJournal, &destroyed))->doOrder();
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(takeReports(), (std::vector<std::string>{cClearInStep}));
  // No step is left open in the process.
  OvContextHistory next;
  EXPECT_TRUE(next.begin("next"));
  EXPECT_TRUE(next.end());
}

TEST_F(OvContextHistoryTest, KeyedHistoriesAreMadeOnceAndStartWithTheDefaultMaximum)
{
  OvOrderHistory& instance = OvOrderHistory::edit();
  EXPECT_EQ(&instance, &OvOrderHistory::edit());
  int first = 0, second = 0;
  OvContextHistory& history = instance[&first];
  EXPECT_EQ(&history, &instance[&first]);
  instance[&second];
  EXPECT_EQ(instance.getNbHistories(), 2u);
  OvOrderHistory::setMaximumUndoCount(7);
  EXPECT_EQ(instance.getMaximumUndoCount(), 7u);
  EXPECT_EQ(instance[&first].getMaximumUndoCount(), 7u);
  instance.erase(&first);
  instance.erase(&first);
  EXPECT_EQ(instance.getNbHistories(), 1u);
  EXPECT_EQ(instance[&first].getMaximumUndoCount(), 100u);
  // Ascending key order.
  const void* low = &first < &second ? static_cast<const void*>(&first) : &second;
  EXPECT_EQ(&instance.getHistory(0), &instance[low]);
  EXPECT_EQ(&instance.editHistory(0), &instance[low]);
  step(instance, "own", {"A"});
  instance.destroyAllHistories();
  EXPECT_EQ(instance.getNbHistories(), 0u);
  EXPECT_EQ(instance.getAvailableUndoCount(), 1u);
  EXPECT_TRUE(instance.clear());
  OvOrderHistory::setMaximumUndoCount(100);
}

// Runs an action on its history from inside its own undo or redo (once armed), and journals
// its destruction as "~name".
class OvReentrantOrder : public OvOrderBase
{
public:
  OvReentrantOrder(const std::string& name, std::vector<std::string>& journal)
    : mName(name)
    , mJournal(journal)
  {
  }
  ~OvReentrantOrder() override { mJournal.push_back("~" + mName); }

  std::function<void()> mAction;

protected:
  bool applyOrder() override
  {
    mJournal.push_back("+" + mName);
    run();
    return true;
  }
  bool revertOrder() override
  {
    mJournal.push_back("-" + mName);
    run();
    return true;
  }

private:
  void run()
  {
    if (mAction) {
      const std::function<void()> action = std::move(mAction);
      mAction = nullptr;
      action();
    }
  }

  std::string mName;
  std::vector<std::string>& mJournal;
};

// Records the step "two" of the orders B, X and C on the history and answers X, the order the
// cases give an action to run while the step is undone or redone.
OvReentrantOrder* recordStepAroundARunningOrder(OvContextHistory& history, std::vector<std::string>& journal)
{
  if (!history.begin("two"))
    return nullptr;
  (new OvReentrantOrder("B", journal))->doOrder();
  auto* running = new OvReentrantOrder("X", journal);
  running->doOrder();
  (new OvReentrantOrder("C", journal))->doOrder();
  return history.end() ? running : nullptr;
}

// An order of a step that runs an undo, a redo, a clear, a new maximum or a new step on its own
// history while that history undoes or redoes the step: the step's other orders still run
// whole and are destroyed only after, and the counts are those the action leaves.
TEST_F(OvContextHistoryTest, AnOrderThatEditsItsHistoryDuringItsUndoOrRedo)
{
  const char* const cUndoWhileRunning =
      "OvOrderHistory::undo() Can't perform an undo while an undo or redo of the same history runs.";
  const char* const cRedoWhileRunning =
      "OvOrderHistory::redo() Can't perform a redo while an undo or redo of the same history runs.";
  struct OvCase
  {
    const char* name;
    bool redo; // the step is undone first, then the action runs in its redo
    std::function<void(OvContextHistory&, std::vector<std::string>&)> action;
    std::vector<std::string> journal; // from the undo (or redo) on
    unsigned undoCount;
    unsigned redoCount;
    std::vector<std::string> reports;
  };
  const auto newStep = [](OvContextHistory& history, std::vector<std::string>& journal) {
    ASSERT_TRUE(history.begin("new"));
    (new OvReentrantOrder("N", journal))->doOrder();
    ASSERT_TRUE(history.end());
  };
  const std::vector<OvCase> cases = {
      {"clear in undo",
       false,
       [](OvContextHistory& h, std::vector<std::string>&) { EXPECT_TRUE(h.clear()); },
       {"-B", "-X", "~A", "-C", "~B", "~X", "~C"},
       0,
       0,
       {}},
      {"clear in redo",
       true,
       [](OvContextHistory& h, std::vector<std::string>&) { EXPECT_TRUE(h.clear()); },
       {"+B", "+X", "~A", "+C", "~B", "~X", "~C"},
       0,
       0,
       {}},
      {"maximum 0 in undo",
       false,
       [](OvContextHistory& h, std::vector<std::string>&) { h.setMaximumUndoCount(0); },
       {"-B", "-X", "~A", "-C", "~B", "~X", "~C"},
       0,
       0,
       {}},
      {"new step in undo", false, newStep, {"-B", "-X", "+N", "-C", "~B", "~X", "~C"}, 2, 0, {}},
      {"undo in undo",
       false,
       [](OvContextHistory& h, std::vector<std::string>&) { EXPECT_FALSE(h.undo()); },
       {"-B", "-X", "-C"},
       1,
       1,
       {cUndoWhileRunning}},
      {"redo in undo",
       false,
       [](OvContextHistory& h, std::vector<std::string>&) { EXPECT_FALSE(h.redo()); },
       {"-B", "-X", "-C"},
       1,
       1,
       {cRedoWhileRunning}},
      {"undo in redo",
       true,
       [](OvContextHistory& h, std::vector<std::string>&) { EXPECT_FALSE(h.undo()); },
       {"+B", "+X", "+C"},
       2,
       0,
       {cUndoWhileRunning}},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::vector<std::string> journal;
    {
      OvContextHistory history;
      ASSERT_TRUE(history.begin("one"));
      (new OvReentrantOrder("A", journal))->doOrder();
      ASSERT_TRUE(history.end());
      OvReentrantOrder* running = recordStepAroundARunningOrder(history, journal);
      ASSERT_NE(running, nullptr);
      if (entry.redo) {
        ASSERT_TRUE(history.undo());
      }
      journal.clear();
      OvContextHistory* target = &history;
      const auto action = entry.action;
      running->mAction = [target, &journal, action]() { action(*target, journal); };
      EXPECT_TRUE(entry.redo ? history.redo() : history.undo());
      EXPECT_EQ(takeReports(), entry.reports);
      EXPECT_EQ(history.getAvailableUndoCount(), entry.undoCount);
      EXPECT_EQ(history.getAvailableRedoCount(), entry.redoCount);
      // What the action left is still whole.
      std::vector<std::string> names;
      history.retrieveUndoNames(names);
      history.retrieveRedoNames(names);
      EXPECT_EQ(journal, entry.journal);
    }
  }
}

// An order whose undo or redo ends its own keyed history (undoing the creation of a document
// that closes it, say): the step still runs whole, and the history ends once it is over.
TEST_F(OvContextHistoryTest, AKeyedHistoryEndedByAnOrderOfItsOwnStep)
{
  struct OvCase
  {
    const char* name;
    bool redo;
    bool all; // destroyAllHistories rather than erase
  };
  const OvCase cases[] = {
      {"erased in undo", false, false},
      {"erased in redo", true, false},
      {"all destroyed in undo", false, true},
  };
  OvOrderHistory& instance = OvOrderHistory::edit();
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    int key = 0;
    std::vector<std::string> journal;
    OvContextHistory& history = instance[&key];
    OvReentrantOrder* running = recordStepAroundARunningOrder(history, journal);
    ASSERT_NE(running, nullptr);
    if (entry.redo) {
      ASSERT_TRUE(history.undo());
    }
    journal.clear();
    const bool all = entry.all;
    running->mAction = [&instance, &key, all]() {
      if (all)
        instance.destroyAllHistories();
      else
        instance.erase(&key);
    };
    EXPECT_TRUE(entry.redo ? history.redo() : history.undo());
    const std::string sign = entry.redo ? "+" : "-";
    EXPECT_EQ(journal, (std::vector<std::string>{sign + "B", sign + "X", sign + "C", "~B", "~X", "~C"}));
    EXPECT_EQ(instance.getNbHistories(), 0u);
    // A fresh history under the same key.
    EXPECT_EQ(instance[&key].getAvailableUndoCount(), 0u);
    instance.erase(&key);
  }
}

// An order whose undo or redo deletes the plain history that runs it (the application's own
// history of a document that the undo closes): the step still runs whole, its orders end once
// it is over, and the history's other steps end with the history.
TEST_F(OvContextHistoryTest, APlainHistoryDeletedByAnOrderOfItsOwnStep)
{
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "deleted in redo" : "deleted in undo");
    std::vector<std::string> journal;
    auto* history = new OvContextHistory;
    ASSERT_TRUE(history->begin("one"));
    (new OvReentrantOrder("A", journal))->doOrder();
    ASSERT_TRUE(history->end());
    OvReentrantOrder* running = recordStepAroundARunningOrder(*history, journal);
    ASSERT_NE(running, nullptr);
    if (redo) {
      ASSERT_TRUE(history->undo());
    }
    journal.clear();
    running->mAction = [history]() { delete history; };
    EXPECT_TRUE(redo ? history->redo() : history->undo());
    const std::string sign = redo ? "+" : "-";
    EXPECT_EQ(journal, (std::vector<std::string>{sign + "B", sign + "X", "~A", sign + "C", "~B", "~X", "~C"}));
    // No step is left open anywhere: a new history begins one.
    OvContextHistory next;
    EXPECT_TRUE(next.begin("next"));
    EXPECT_TRUE(next.end());
    EXPECT_EQ(takeReports(), std::vector<std::string>{});
  }
}

// Runs an action when carried out, then journals "applied name" (it goes on using itself
// after the action, as an order that closes its document and then notes that it did would).
class OvClosingOrder : public OvOrderBase
{
public:
  OvClosingOrder(const std::string& name, std::vector<std::string>& journal, std::function<void()> action)
    : mName(name)
    , mJournal(journal)
    , mAction(std::move(action))
  {
  }
  ~OvClosingOrder() override { mJournal.push_back("~" + mName); }

protected:
  bool applyOrder() override
  {
    if (mAction)
      mAction();
    mJournal.push_back("applied " + mName);
    return true;
  }
  bool revertOrder() override { return true; }

private:
  std::string mName;
  std::vector<std::string>& mJournal;
  std::function<void()> mAction;
};

// An order that, as it is first carried out, ends the history whose open step records it (or
// ends the step and drops it at once): it is carried out whole and ends once it returns, the
// step's other orders end with their history, and no step stays open.
TEST_F(OvContextHistoryTest, AnOrderThatEndsItsHistoryWhileItIsFirstDone)
{
  enum OvEnd
  {
    eDeleted,
    eErased,
    eTrimmed
  };
  struct OvCase
  {
    const char* name;
    OvEnd end;
    std::vector<std::string> journal;
  };
  const OvCase cases[] = {
      {"a plain history deleted", eDeleted, {"+A", "~A", "applied X", "~X"}},
      {"a keyed history erased", eErased, {"+A", "~A", "applied X", "~X"}},
      {"its step ended and dropped", eTrimmed, {"+A", "~A", "applied X", "~X"}},
  };
  OvOrderHistory& instance = OvOrderHistory::edit();
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::vector<std::string> journal;
    int key = 0;
    OvContextHistory* plain = entry.end == eDeleted ? new OvContextHistory : nullptr;
    OvContextHistory& history = plain != nullptr ? *plain : (entry.end == eErased ? instance[&key] : instance);
    ASSERT_TRUE(history.begin("closing"));
    (new OvReentrantOrder("A", journal))->doOrder();
    const OvEnd end = entry.end;
    OvContextHistory* const target = &history;
    auto* closing = new OvClosingOrder("X", journal, [&instance, &key, end, target]() {
      if (end == eDeleted) {
        delete target;
      } else if (end == eErased) {
        instance.erase(&key);
      } else {
        EXPECT_TRUE(target->end());
        target->setMaximumUndoCount(0);
      }
    });
    EXPECT_TRUE(closing->doOrder());
    EXPECT_EQ(journal, entry.journal);
    // No step is left open anywhere.
    EXPECT_TRUE(instance.begin("next"));
    EXPECT_TRUE(instance.end());
    // A history ended with its step open says that it could not clear itself first.
    EXPECT_EQ(takeReports(), end == eTrimmed ? std::vector<std::string>{} : std::vector<std::string>{cClearInStep});
    if (end == eTrimmed)
      instance.setMaximumUndoCount(100);
  }
  EXPECT_EQ(instance.getNbHistories(), 0u);
}

// Lowering the maximum while steps wait to be redone: the oldest undoable steps go first, and
// when more must go, the newest redoable ones. What is left can still be redone one step after
// the other from the state the undos left, and undone again down to where it began.
TEST_F(OvContextHistoryTest, ALowerMaximumKeepsTheStepsNextToThePosition)
{
  struct OvCase
  {
    const char* name;
    unsigned steps;
    unsigned undos;
    unsigned maximum;
    std::vector<std::string> undoNames;
    std::vector<std::string> redoNames;
  };
  const OvCase cases[] = {
      {"every step undone", 3, 3, 1, {}, {"1"}},
      {"one step left undoable", 4, 3, 2, {}, {"2", "3"}},
      {"fewer undone than dropped", 5, 4, 3, {}, {"2", "3", "4"}},
      {"only undoable steps dropped", 5, 2, 3, {"3"}, {"4", "5"}},
      {"undoable steps exactly dropped", 5, 2, 2, {}, {"4", "5"}},
      {"every step undone, none kept", 3, 3, 0, {}, {}},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvContextHistory history;
    for (unsigned i = 1; i <= entry.steps; ++i)
      step(history, std::to_string(i), {std::to_string(i)});
    for (unsigned i = 0; i < entry.undos; ++i)
      ASSERT_TRUE(history.undo());
    history.setMaximumUndoCount(entry.maximum);
    EXPECT_EQ(undoNames(history), entry.undoNames);
    EXPECT_EQ(redoNames(history), entry.redoNames);
    // The state the undos left is that of the last step still done, entry.steps - entry.undos:
    // the first step to redo must be the one right after it.
    const unsigned firstRedo = entry.steps - entry.undos + 1;
    mJournal.clear();
    std::vector<std::string> expected;
    for (unsigned i = 0; i < entry.redoNames.size(); ++i) {
      ASSERT_TRUE(history.redo());
      expected.push_back("+" + std::to_string(firstRedo + i));
    }
    EXPECT_EQ(mJournal, expected);
    EXPECT_EQ(history.getAvailableRedoCount(), 0u);
    EXPECT_EQ(history.getAvailableUndoCount(), entry.undoNames.size() + entry.redoNames.size());
  }
  EXPECT_EQ(takeReports(), std::vector<std::string>{});
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

// An order of the document's step whose undo or redo undoes or redoes the palette's step (one
// user action spread over two histories), and the palette's order then tries to go back into
// the document: the document, busy, refuses; each history ends with its own step moved once
// and nothing recorded twice or lost.
TEST_F(OvContextHistoryTest, AnOrderThatUndoesIntoAnotherHistory)
{
  const char* const cUndoWhileRunning =
      "OvOrderHistory::undo() Can't perform an undo while an undo or redo of the same history runs.";
  const char* const cRedoWhileRunning =
      "OvOrderHistory::redo() Can't perform a redo while an undo or redo of the same history runs.";
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    std::vector<std::string> journal;
    int destroyed = 0;
    {
      OvContextHistory document, palette;
      ASSERT_TRUE(palette.begin("colour"));
      auto* colour = new OvReentrantOrder("P", journal);
      colour->doOrder();
      ASSERT_TRUE(palette.end());
      ASSERT_TRUE(document.begin("move"));
      auto* move = new OvReentrantOrder("D", journal);
      move->doOrder();
      (new OvJournalOrder("E", journal, &destroyed))->doOrder();
      ASSERT_TRUE(document.end());
      if (redo) {
        ASSERT_TRUE(document.undo());
        ASSERT_TRUE(palette.undo());
      }
      journal.clear();
      move->mAction = [&]() {
        colour->mAction = [&]() {
          EXPECT_FALSE(redo ? document.redo() : document.undo());
          EXPECT_FALSE(redo ? document.undo() : document.redo());
        };
        EXPECT_TRUE(redo ? palette.redo() : palette.undo());
      };
      EXPECT_TRUE(redo ? document.redo() : document.undo());
      const char* sign = redo ? "+" : "-";
      EXPECT_EQ(journal,
                (std::vector<std::string>{std::string(sign) + "D", std::string(sign) + "P", std::string(sign) + "E"}));
      EXPECT_EQ(takeReports(), redo ? (std::vector<std::string>{cRedoWhileRunning, cUndoWhileRunning})
                                    : (std::vector<std::string>{cUndoWhileRunning, cRedoWhileRunning}));
      for (const OvContextHistory* history : {&document, &palette}) {
        EXPECT_EQ(history->getAvailableUndoCount(), redo ? 1u : 0u);
        EXPECT_EQ(history->getAvailableRedoCount(), redo ? 0u : 1u);
      }
      // Both can go the other way afterwards, one step each.
      journal.clear();
      EXPECT_TRUE(redo ? palette.undo() : palette.redo());
      EXPECT_EQ(journal, (std::vector<std::string>{std::string(redo ? "-" : "+") + "P"}));
      EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1) << "the document's orders end with it, once";
  }
}

} // namespace
} // namespace OvFoundation
