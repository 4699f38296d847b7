#include "ObjectPackage/OvFinalObserver.h"
#include "ObjectPackage/OvMultiObserver.h"
#include "ObjectPackage/OvObserver.h"
#include "ObjectPackage/OvSubMultiObserver.h"
#include "ObjectPackage/OvSubObserver.h"
#include "ObjectPackage/OvSubject.h"
#include "SystemPackage/OvTrackable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

// Every update heard, in order, as "<name>:<code>" (with the subject the observer held).
typedef std::vector<std::string> OvLog;

class OvRecordingObserver : public OvObserver
{
public:
  OvRecordingObserver(const std::string& name, OvLog& log)
    : mName(name)
    , mLog(log)
  {
  }

  void update(int code, void* data) override
  {
    mLog.push_back(mName + ":" + std::to_string(code));
    mSubjectsSeen.push_back(getSubject());
    mData.push_back(data);
    if (mOnUpdate)
      mOnUpdate(code);
  }

  std::string mName;
  OvLog& mLog;
  std::vector<OvSubject*> mSubjectsSeen;
  std::vector<void*> mData;
  std::function<void(int)> mOnUpdate;
};

class OvNamedSubject : public OvSubject
{
public:
  explicit OvNamedSubject(const std::string& name)
    : mName(name)
  {
  }
  // Observers that read the name while the subject ends must hear of the end while it exists.
  ~OvNamedSubject() override { finalize(); }
  std::string mName;
};

class OvRecordingMultiObserver : public OvMultiObserver
{
public:
  explicit OvRecordingMultiObserver(OvLog& log)
    : mLog(log)
  {
  }

  void update(OvSubject* subject, int code, void*) override
  {
    const OvNamedSubject* named = static_cast<const OvNamedSubject*>(subject);
    mLog.push_back((named != nullptr ? named->mName : std::string("null")) + ":" + std::to_string(code));
  }

  OvLog& mLog;
};

TEST(OvSubjectTest, AttachAndDetachSendTheReservedCodesWithTheSubjectSet)
{
  OvLog log;
  OvSubject subject;
  OvRecordingObserver observer("a", log);
  observer.setSubject(&subject);
  EXPECT_EQ(subject.getNbObservers(), 1u);
  observer.setSubject(&subject);
  observer.setSubject(nullptr);
  EXPECT_EQ(log, (OvLog{"a:-1", "a:-2"}));
  // During both updates the observer named the subject.
  EXPECT_EQ(observer.mSubjectsSeen, (std::vector<OvSubject*>{&subject, &subject}));
  EXPECT_EQ(observer.mData, (std::vector<void*>{nullptr, nullptr}));
  EXPECT_EQ(observer.getSubject(), nullptr);
  EXPECT_EQ(subject.getNbObservers(), 0u);
}

TEST(OvSubjectTest, MovingAnObserverLeavesTheOldSubjectBeforeJoiningTheNewOne)
{
  OvLog log;
  OvSubject first, second;
  OvRecordingObserver observer("a", log);
  observer.setSubject(&first);
  observer.setSubject(&second);
  EXPECT_EQ(log, (OvLog{"a:-1", "a:-2", "a:-1"}));
  EXPECT_EQ(observer.mSubjectsSeen, (std::vector<OvSubject*>{&first, &first, &second}));
  EXPECT_EQ(first.getNbObservers(), 0u);
  EXPECT_EQ(second.getNbObservers(), 1u);
}

TEST(OvSubjectTest, AnObserverMovingElsewhereWhileItLeavesJoinsTheSubjectAskedLast)
{
  // Asked from the old subject's cDetached, whether moved or detached by the subject's end.
  for (const bool byEnd : {false, true}) {
    SCOPED_TRACE(byEnd ? "subject ends" : "moved");
    OvLog log;
    OvSubject second, third;
    OvRecordingObserver observer("a", log);
    auto first = std::make_unique<OvSubject>();
    OvSubject* const leaving = first.get();
    observer.setSubject(leaving);
    observer.mOnUpdate = [&](int code) {
      if (code == OvSubject::cDetached && observer.getSubject() == leaving)
        observer.setSubject(&third);
    };
    if (byEnd)
      first.reset();
    else
      observer.setSubject(&second);
    EXPECT_EQ(observer.getSubject(), &third);
    EXPECT_EQ(third.getNbObservers(), 1u);
    EXPECT_EQ(second.getNbObservers(), 0u);
    if (first != nullptr) {
      EXPECT_EQ(first->getNbObservers(), 0u);
    }
    EXPECT_EQ(log.back(), "a:-1");
    observer.mOnUpdate = nullptr;
    observer.setSubject(nullptr);
    EXPECT_EQ(third.getNbObservers(), 0u);
  }
}

TEST(OvSubjectTest, NotifyWalksFromTheLastObserverToTheFirstAndPassesThePointer)
{
  OvLog log;
  OvSubject subject;
  OvRecordingObserver a("a", log), b("b", log), c("c", log);
  a.setSubject(&subject);
  b.setSubject(&subject);
  c.setSubject(&subject);
  log.clear();
  int payload = 0;
  subject.notify(5, &payload);
  EXPECT_EQ(log, (OvLog{"c:5", "b:5", "a:5"}));
  EXPECT_EQ(a.mData.back(), &payload);
}

TEST(OvSubjectTest, AnObserverDetachingItselfDuringNotifyDoesNotStopTheOthers)
{
  OvLog log;
  OvSubject subject;
  OvRecordingObserver a("a", log), b("b", log), c("c", log);
  a.setSubject(&subject);
  b.setSubject(&subject);
  c.setSubject(&subject);
  b.mOnUpdate = [&](int code) {
    if (code == 5)
      b.setSubject(nullptr);
  };
  log.clear();
  subject.notify(5, nullptr);
  EXPECT_EQ(log, (OvLog{"c:5", "b:5", "b:-2", "a:5"}));
  EXPECT_EQ(subject.getNbObservers(), 2u);
  log.clear();
  subject.notify(6, nullptr);
  EXPECT_EQ(log, (OvLog{"c:6", "a:6"}));
}

TEST(OvSubjectTest, AnObserverDestroyedDuringNotifyIsNeverCalledAgain)
{
  OvLog log;
  OvSubject subject;
  auto a = std::make_unique<OvRecordingObserver>("a", log);
  OvRecordingObserver b("b", log);
  OvRecordingObserver c("c", log);
  a->setSubject(&subject);
  b.setSubject(&subject);
  c.setSubject(&subject);
  // c, called first, destroys a, which sits before the others.
  c.mOnUpdate = [&](int code) {
    if (code == 5)
      a.reset();
  };
  log.clear();
  subject.notify(5, nullptr);
  for (const std::string& entry : log)
    EXPECT_NE(entry.substr(0, 2), "a:") << entry;
  EXPECT_EQ(subject.getNbObservers(), 2u);
  log.clear();
  subject.notify(6, nullptr);
  EXPECT_EQ(log, (OvLog{"c:6", "b:6"}));
}

// An observer that ends its subject from within its update ends the walk there: the subject
// finalizes and detaches every observer as it ends, nobody behind is called with the ended
// subject, and a notification sent from within another one stops too.
TEST(OvSubjectTest, AnObserverEndingTheSubjectDuringNotifyEndsTheWalk)
{
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "from within another notification" : "directly");
    OvLog log;
    auto subject = std::make_unique<OvSubject>();
    OvRecordingObserver first("first", log), second("second", log), third("third", log);
    first.setSubject(subject.get());
    second.setSubject(subject.get());
    third.setSubject(subject.get());
    // third is called first; it sends 7 from within 5 when nested.
    third.mOnUpdate = [&](int code) {
      if (nested && code == 5)
        subject->notify(7, nullptr);
    };
    second.mOnUpdate = [&](int code) {
      if (code == (nested ? 7 : 5))
        subject.reset();
    };
    log.clear();
    subject->notify(5, nullptr);
    const OvLog expected =
        nested ? OvLog{"third:5",  "third:7",  "second:7",  "third:-3", "second:-3",
                       "first:-3", "third:-2", "second:-2", "first:-2"}
               : OvLog{"third:5", "second:5", "third:-3", "second:-3", "first:-3", "third:-2", "second:-2", "first:-2"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(first.getSubject(), nullptr);
  }
}

// Observers that end themselves, or end or detach a neighbour, from within the reserved codes
// of attaching, detaching and finalizing: nothing is reached once it has ended, and the
// subject's list is left whole.
TEST(OvSubjectTest, AnObserverEndedFromWithinAReservedCode)
{
  struct OvCase
  {
    const char* name;
    int code;   // the code on which first ends
    bool other; // first ends second instead of itself
    std::function<void(OvSubject& elsewhere, OvRecordingObserver&)> trigger;
    unsigned observersLeft; // when the subject still lives
  };
  const std::vector<OvCase> cases = {
      {"itself on detach", OvSubject::cDetached, false,
       [](OvSubject&, OvRecordingObserver& o) { o.setSubject(nullptr); }, 1},
      {"itself on a move", OvSubject::cDetached, false,
       [](OvSubject& elsewhere, OvRecordingObserver& o) { o.setSubject(&elsewhere); }, 1},
      {"the other on detach", OvSubject::cDetached, true,
       [](OvSubject&, OvRecordingObserver& o) { o.setSubject(nullptr); }, 0},
      {"itself on attach", OvSubject::cAttached, false, [](OvSubject&, OvRecordingObserver&) {}, 1},
      {"itself on finalize", OvSubject::cFinalized, false, nullptr, 0},
      {"itself on the detach of finalize", OvSubject::cDetached, false, nullptr, 0},
      {"the other on finalize", OvSubject::cFinalized, true, nullptr, 0},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvLog log;
    OvSubject elsewhere;
    auto subject = std::make_unique<OvSubject>();
    auto second = std::make_unique<OvRecordingObserver>("second", log);
    auto* first = new OvRecordingObserver("first", log);
    bool firstEnded = false;
    second->setSubject(subject.get());
    if (entry.code != OvSubject::cAttached)
      first->setSubject(subject.get());
    first->mOnUpdate = [&, first](int code) {
      if (code != entry.code || firstEnded)
        return;
      if (entry.other) {
        second.reset();
        return;
      }
      firstEnded = true;
      delete first;
    };
    if (entry.code == OvSubject::cAttached)
      first->setSubject(subject.get());
    if (entry.trigger)
      entry.trigger(elsewhere, *first);
    else
      subject.reset();
    if (subject != nullptr) {
      EXPECT_EQ(subject->getNbObservers(), entry.observersLeft);
      subject->notify(9, nullptr);
    }
    // An observer ended on its way here joins nothing.
    EXPECT_EQ(elsewhere.getNbObservers(), 0u);
    if (!firstEnded)
      delete first;
  }
}

TEST(OvSubjectTest, DestroyingTheSubjectFinalizesThenDetachesLastFirst)
{
  OvLog log;
  OvRecordingObserver first("first", log), second("second", log);
  {
    OvSubject subject;
    first.setSubject(&subject);
    second.setSubject(&subject);
    log.clear();
  }
  EXPECT_EQ(log, (OvLog{"second:-3", "first:-3", "second:-2", "first:-2"}));
  EXPECT_EQ(first.getSubject(), nullptr);
  EXPECT_EQ(second.getSubject(), nullptr);
}

TEST(OvSubjectTest, DestroyingAnObserverIsSilentAndRenumbersTheOnesBehindIt)
{
  OvLog log;
  OvSubject subject;
  OvRecordingObserver a("a", log), c("c", log);
  auto b = std::make_unique<OvRecordingObserver>("b", log);
  a.setSubject(&subject);
  b->setSubject(&subject);
  c.setSubject(&subject);
  log.clear();
  b.reset();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(subject.getNbObservers(), 2u);
  // c now sits at position 1: detaching it removes it, not another.
  c.setSubject(nullptr);
  EXPECT_EQ(subject.getNbObservers(), 1u);
  log.clear();
  subject.notify(1, nullptr);
  EXPECT_EQ(log, (OvLog{"a:1"}));
}

TEST(OvSubjectTest, DisabledNotificationsReachNoObserverYetDetachingStillWorks)
{
  OvLog log;
  OvRecordingObserver a("a", log), b("b", log);
  {
    OvSubject subject;
    subject.setNotifyEnabled(false);
    EXPECT_FALSE(subject.isNotifyEnabled());
    a.setSubject(&subject);
    b.setSubject(&subject);
    subject.notify(3, nullptr);
    a.setSubject(nullptr);
    a.setSubject(&subject);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.getSubject(), nullptr);
  EXPECT_EQ(b.getSubject(), nullptr);
}

TEST(OvSubjectTest, AnObserverWithUpdatesDisabledIsAttachedButHearsNothing)
{
  OvLog log;
  OvSubject subject;
  OvRecordingObserver a("a", log);
  a.setUpdateEnabled(false);
  a.setSubject(&subject);
  subject.notify(2, nullptr);
  EXPECT_EQ(subject.getNbObservers(), 1u);
  a.setSubject(nullptr);
  EXPECT_EQ(subject.getNbObservers(), 0u);
  EXPECT_TRUE(log.empty());
}

TEST(OvMultiObserverTest, PositionsPastTheEndBecomeTheNextPosition)
{
  OvLog log;
  OvNamedSubject s0("s0"), s1("s1"), s2("s2"), s3("s3");
  OvRecordingMultiObserver multi(log);
  multi.addSubject(&s0);
  multi.addSubject(&s1);
  multi.addSubject(&s2);
  EXPECT_EQ(multi.getNbSubjects(), 3);
  multi.setSubject(&s3, 7);
  EXPECT_EQ(multi.getNbSubjects(), 4);
  EXPECT_EQ(multi.getSubject(3), &s3);
  EXPECT_EQ(log, (OvLog{"s0:-1", "s1:-1", "s2:-1", "s3:-1"}));
  log.clear();
  s2.notify(9, nullptr);
  EXPECT_EQ(log, (OvLog{"s2:9"}));
}

TEST(OvMultiObserverTest, ReplacingAPositionLeavesTheOldSubjectThenJoinsTheNew)
{
  OvLog log;
  OvNamedSubject s1("s1"), s2("s2");
  OvRecordingMultiObserver multi(log);
  multi.setSubject(&s1, 0);
  log.clear();
  multi.setSubject(&s2, 0);
  EXPECT_EQ(log, (OvLog{"s1:-2", "s2:-1"}));
  EXPECT_EQ(s1.getNbObservers(), 0u);
  // A null subject empties the position without removing it.
  multi.setSubject(nullptr, 0);
  EXPECT_EQ(multi.getNbSubjects(), 1);
  EXPECT_EQ(multi.getSubject(0), nullptr);
}

TEST(OvMultiObserverTest, RemoveSubjectTakesTheFirstPositionOnly)
{
  OvLog log;
  OvNamedSubject a("a"), b("b"), c("c");
  OvRecordingMultiObserver multi(log);
  multi.addSubject(&a);
  multi.addSubject(&b);
  multi.addSubject(&c);
  multi.addSubject(&b);
  log.clear();
  multi.removeSubject(&b);
  EXPECT_EQ(log, (OvLog{"b:-2"}));
  ASSERT_EQ(multi.getNbSubjects(), 3);
  EXPECT_EQ(multi.getSubject(0), &a);
  EXPECT_EQ(multi.getSubject(1), &c);
  EXPECT_EQ(multi.getSubject(2), &b);
  EXPECT_EQ(b.getNbObservers(), 1u);
  OvNamedSubject absent("absent");
  multi.removeSubject(&absent);
  EXPECT_EQ(multi.getNbSubjects(), 3);
}

TEST(OvMultiObserverTest, RemoveAllSubjectsDetachesLoudlyOrSilently)
{
  struct OvRow
  {
    const char* mName;
    bool mDetachFirst;
    OvLog mExpected;
  };
  const OvRow rows[] = {
      {"detach first", true, {"a:-2", "b:-2"}},
      {"silent", false, {}},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    OvLog log;
    OvNamedSubject a("a"), b("b");
    OvRecordingMultiObserver multi(log);
    multi.addSubject(&a);
    multi.addSubject(&b);
    log.clear();
    multi.removeAllSubjects(row.mDetachFirst);
    EXPECT_EQ(log, row.mExpected);
    EXPECT_EQ(multi.getNbSubjects(), 0);
    EXPECT_EQ(a.getNbObservers(), 0u);
    EXPECT_EQ(b.getNbObservers(), 0u);
  }
}

// A multi-observer that takes every subject back as it hears it leave: removing all its
// subjects with notices detaches the positions it had when asked, once each, and still ends
// with no position, the positions taken back meanwhile leaving their subjects silently. Each
// taking back is bounded, so that a walk taking in the new positions fails the test instead of
// never ending.
TEST(OvMultiObserverTest, RemoveAllSubjectsEndsWhenUpdatesAddPositions)
{
  class OvReturningMultiObserver : public OvRecordingMultiObserver
  {
  public:
    using OvRecordingMultiObserver::OvRecordingMultiObserver;
    void update(OvSubject* subject, int code, void* data) override
    {
      OvRecordingMultiObserver::update(subject, code, data);
      if (code == OvSubject::cDetached && mTries < 20) {
        ++mTries;
        addSubject(subject);
      }
    }
    int mTries = 0;
  };
  OvLog log;
  OvNamedSubject a("a"), b("b");
  OvReturningMultiObserver multi(log);
  multi.addSubject(&a);
  multi.addSubject(&b);
  log.clear();
  multi.removeAllSubjects(true);
  EXPECT_EQ(multi.mTries, 2);
  EXPECT_EQ(log, (OvLog{"a:-2", "a:-1", "b:-2", "b:-1"}));
  EXPECT_EQ(multi.getNbSubjects(), 0);
  EXPECT_EQ(a.getNbObservers(), 0u);
  EXPECT_EQ(b.getNbObservers(), 0u);
}

TEST(OvMultiObserverTest, EitherMayEndFirstWithoutLeavingAPointerBehind)
{
  OvLog log;
  auto subject = std::make_unique<OvNamedSubject>("s");
  {
    OvRecordingMultiObserver multi(log);
    multi.addSubject(subject.get());
    multi.setUpdateEnabled(false);
    subject->notify(1, nullptr);
    multi.setUpdateEnabled(true);
  }
  EXPECT_EQ(subject->getNbObservers(), 0u);
  OvRecordingMultiObserver multi(log);
  multi.addSubject(subject.get());
  log.clear();
  subject.reset();
  EXPECT_EQ(log, (OvLog{"s:-3", "s:-2"}));
  EXPECT_EQ(multi.getSubject(0), nullptr);
}

class OvRecordingFinalObserver : public OvFinalObserver
{
public:
  void update(OvSubject* subject, int code, void*, OvSubMultiObserver* from) override
  {
    mFromMulti.push_back(from);
    mSubjects.push_back(subject);
    mCodes.push_back(code);
  }
  void update(int code, void*, OvSubObserver* from) override
  {
    mFromSingle.push_back(from);
    mCodes.push_back(code);
  }

  std::vector<OvSubMultiObserver*> mFromMulti;
  std::vector<OvSubObserver*> mFromSingle;
  std::vector<OvSubject*> mSubjects;
  std::vector<int> mCodes;
};

TEST(OvForwardingObserverTest, TheFinalObserverLearnsWhichObserverForwarded)
{
  OvRecordingFinalObserver final;
  OvSubject subject;
  OvSubObserver first(&final), second(&final);
  OvSubMultiObserver multi(&final);
  first.setSubject(&subject);
  second.setSubject(&subject);
  multi.addSubject(&subject);
  final = OvRecordingFinalObserver();
  subject.notify(4, nullptr);
  EXPECT_EQ(final.mCodes, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(final.mFromMulti, (std::vector<OvSubMultiObserver*>{&multi}));
  EXPECT_EQ(final.mSubjects, (std::vector<OvSubject*>{&subject}));
  EXPECT_EQ(final.mFromSingle, (std::vector<OvSubObserver*>{&second, &first}));
}

TEST(OvForwardingObserverTest, WithoutAFinalObserverUpdatesAreSwallowed)
{
  OvSubject subject;
  OvSubObserver single;
  OvSubMultiObserver multi;
  single.setSubject(&subject);
  multi.addSubject(&subject);
  subject.notify(4, nullptr);
  EXPECT_EQ(single.getFinalObserver(), nullptr);
  OvRecordingFinalObserver final;
  single.setFinalObserver(&final);
  multi.setFinalObserver(&final);
  subject.notify(8, nullptr);
  EXPECT_EQ(final.mCodes, (std::vector<int>{8, 8}));
}

class OvTrackedThing : public OvTrackable
{
};

TEST(OvTrackableTest, OwnsOneTrackerThatCopiesWithIt)
{
  OvTrackedThing thing;
  EXPECT_EQ(thing.getTracker().getNbSteps(), 100u);
  thing.editTracker().setNbSteps(10);
  thing.editTracker().progress(4);
  OvTrackedThing copy(thing);
  EXPECT_EQ(copy.getTracker().getCurrentStep(), 4u);
  copy.editTracker().progress(1);
  EXPECT_EQ(thing.getTracker().getCurrentStep(), 4u);
  OvTrackedThing assigned;
  assigned = copy;
  EXPECT_EQ(assigned.getTracker().getCurrentStep(), 5u);
}

// A multi-observer that ends from within the detach notice of one of its subjects, while it
// removes that subject, removes them all or gives the position another subject: it is left
// alone after, and every subject is left with no observer behind.
TEST(OvMultiObserverTest, EndingFromWithinADetachNoticeLeavesNothingBehind)
{
  struct OvEnding : public OvMultiObserver
  {
    void update(OvSubject*, int code, void*) override
    {
      if (code == OvSubject::cDetached)
        delete this;
    }
  };
  const std::vector<std::pair<const char*, std::function<void(OvMultiObserver&, OvSubject&)>>> cases = {
      {"removeSubject", [](OvMultiObserver& m, OvSubject& s) { m.removeSubject(&s); }},
      {"removeAllSubjects", [](OvMultiObserver& m, OvSubject&) { m.removeAllSubjects(true); }},
      {"setSubject",
       [](OvMultiObserver& m, OvSubject&) {
         static OvSubject other;
         m.setSubject(&other, 0);
       }},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.first);
    OvSubject first, second, third;
    OvMultiObserver* multi = new OvEnding();
    multi->addSubject(&first);
    multi->addSubject(&second);
    multi->addSubject(&third);
    entry.second(*multi, first);
    EXPECT_EQ(first.getNbObservers(), 0u);
    EXPECT_EQ(second.getNbObservers(), 0u);
    EXPECT_EQ(third.getNbObservers(), 0u);
  }
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

// An observer that ends its subject as it hears that it is leaving it (the subject was kept
// only for it): the subject's end detaches every observer, the leaving one included, and
// nothing of the ended subject is touched after; a move goes on to the new subject.
TEST(OvSubjectTest, AnObserverEndingItsSubjectFromWithinItsDetachNotice)
{
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "moving elsewhere" : "detaching");
    OvLog log;
    OvSubject elsewhere;
    auto subject = std::make_unique<OvNamedSubject>("s");
    OvRecordingObserver first("first", log), second("second", log);
    second.setSubject(subject.get());
    first.setSubject(subject.get());
    first.mOnUpdate = [&](int code) {
      if (code == OvSubject::cDetached && subject != nullptr)
        subject.reset();
    };
    log.clear();
    first.setSubject(move ? &elsewhere : nullptr);
    OvLog expected{"first:-2", "first:-3", "second:-3", "second:-2"};
    if (move)
      expected.push_back("first:-1");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(second.getSubject(), nullptr);
    EXPECT_EQ(first.getSubject(), move ? &elsewhere : nullptr);
    EXPECT_EQ(elsewhere.getNbObservers(), move ? 1u : 0u);
    first.setSubject(nullptr);
  }
}

// Observers that try to join a subject while it ends, from within the notices of its end: the
// subject still ends, with no observer left on it or pointing at it, and the joins that come
// too late are refused without a notice. Each observer tries a bounded number of times, so
// that a subject taking them back again and again fails the test instead of never ending.
TEST(OvSubjectTest, JoiningASubjectWhileItEndsIsRefused)
{
  enum OvJoiner
  {
    eItself,
    eAnother
  };
  struct OvCase
  {
    const char* name;
    int code;
    OvJoiner joiner;
    OvLog expected;
  };
  const OvCase cases[] = {
      {"rejoining as it is detached", OvSubject::cDetached, eItself, {"first:-3", "first:-2"}},
      {"leaving and rejoining as it hears of the end", OvSubject::cFinalized, eItself, {"first:-3", "first:-2"}},
      {"bringing another as it is detached", OvSubject::cDetached, eAnother, {"first:-3", "first:-2"}},
      {"bringing another as it hears of the end", OvSubject::cFinalized, eAnother, {"first:-3", "first:-2"}},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvLog log;
    auto subject = std::make_unique<OvNamedSubject>("s");
    OvSubject* const ending = subject.get();
    OvRecordingObserver first("first", log), other("other", log);
    first.setSubject(ending);
    log.clear();
    int tries = 0;
    first.mOnUpdate = [&](int code) {
      if (code != entry.code || tries == 20)
        return;
      ++tries;
      if (entry.joiner == eAnother) {
        other.setSubject(ending);
      } else {
        if (code == OvSubject::cFinalized)
          first.setSubject(nullptr);
        first.setSubject(ending);
      }
    };
    subject.reset();
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(first.getSubject(), nullptr);
    EXPECT_EQ(other.getSubject(), nullptr);
    EXPECT_EQ(log, entry.expected);
    // Both can join a subject that lives.
    OvSubject next;
    first.mOnUpdate = nullptr;
    first.setSubject(&next);
    other.setSubject(&next);
    EXPECT_EQ(next.getNbObservers(), 2u);
  }
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

// A multi-observer on subjects s and t (positions 0 and 1) beside a plain observer registered
// before it on s, acting from within a notification of s: the walk goes on to the plain
// observer, what the multi-observer asked for is done, and no subject is left listing a
// sub-observer that is gone.
TEST(OvMultiObserverTest, ActingFromWithinANotificationOfItsSubject)
{
  struct OvActing : public OvRecordingMultiObserver
  {
    using OvRecordingMultiObserver::OvRecordingMultiObserver;
    void update(OvSubject* subject, int code, void* data) override
    {
      OvRecordingMultiObserver::update(subject, code, data);
      if (code == 5 && mAction) {
        const std::function<void(OvActing*)> action = std::move(mAction);
        mAction = nullptr;
        action(this);
      }
    }
    std::function<void(OvActing*)> mAction;
  };
  struct OvCase
  {
    const char* name;
    std::function<void(OvActing*)> action;
    OvLog expected;
    int positions; // -1: the multi-observer is gone
    unsigned onS, onT;
  };
  OvNamedSubject* other = nullptr;
  const OvCase cases[] = {
      {"removing the subject that speaks",
       [](OvActing* m) { m->removeSubject(m->getSubject(0)); },
       {"s:5", "s:-2", "plain:5"},
       1,
       1,
       1},
      {"removing every subject loudly",
       [](OvActing* m) { m->removeAllSubjects(true); },
       {"s:5", "s:-2", "t:-2", "plain:5"},
       0,
       1,
       0},
      {"removing every subject silently",
       [](OvActing* m) { m->removeAllSubjects(false); },
       {"s:5", "plain:5"},
       0,
       1,
       0},
      {"moving the speaking position elsewhere",
       [&](OvActing* m) { m->setSubject(other, 0); },
       {"s:5", "s:-2", "u:-1", "plain:5"},
       2,
       1,
       1},
      {"adding the speaking subject again",
       [](OvActing* m) { m->addSubject(m->getSubject(0)); },
       {"s:5", "s:-1", "plain:5"},
       3,
       3,
       1},
      {"ending itself", [](OvActing* m) { delete m; }, {"s:5", "plain:5"}, -1, 1, 0},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvLog log;
    OvNamedSubject s("s"), t("t"), u("u");
    other = &u;
    OvRecordingObserver plain("plain", log);
    plain.setSubject(&s);
    OvActing* multi = new OvActing(log);
    multi->addSubject(&s);
    multi->addSubject(&t);
    multi->mAction = entry.action;
    log.clear();
    s.notify(5, nullptr);
    EXPECT_EQ(log, entry.expected);
    EXPECT_EQ(s.getNbObservers(), entry.onS);
    EXPECT_EQ(t.getNbObservers(), entry.onT);
    if (entry.positions < 0)
      continue;
    EXPECT_EQ(multi->getNbSubjects(), entry.positions);
    // Each subject still listed hears the next notification once per position it holds.
    log.clear();
    s.notify(6, nullptr);
    int heardFromS = 0;
    for (const std::string& line : log)
      heardFromS += line == "s:6" ? 1 : 0;
    int positionsOnS = 0;
    for (int i = 0; i < multi->getNbSubjects(); ++i)
      positionsOnS += multi->getSubject(i) == &s ? 1 : 0;
    EXPECT_EQ(heardFromS, positionsOnS);
    delete multi;
    EXPECT_EQ(s.getNbObservers(), 1u);
    EXPECT_EQ(t.getNbObservers(), 0u);
    EXPECT_EQ(u.getNbObservers(), 0u);
  }
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

// An observer that leaves, or moves on, from within the notice of its own attachment: it
// hears the detach notice from the subject it joined, with that subject still set, and ends
// where it was sent last.
TEST(OvSubjectTest, LeavingFromWithinTheAttachNotice)
{
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "moving on" : "leaving");
    OvLog log;
    OvSubject subject, elsewhere;
    OvRecordingObserver observer("o", log);
    observer.mOnUpdate = [&](int code) {
      if (code == OvSubject::cAttached && observer.getSubject() == &subject)
        observer.setSubject(move ? &elsewhere : nullptr);
    };
    observer.setSubject(&subject);
    OvLog expected{"o:-1", "o:-2"};
    std::vector<OvSubject*> seen{&subject, &subject};
    if (move) {
      expected.push_back("o:-1");
      seen.push_back(&elsewhere);
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(observer.mSubjectsSeen, seen);
    EXPECT_EQ(observer.getSubject(), move ? &elsewhere : nullptr);
    EXPECT_EQ(subject.getNbObservers(), 0u);
    EXPECT_EQ(elsewhere.getNbObservers(), move ? 1u : 0u);
    log.clear();
    subject.notify(4, nullptr);
    EXPECT_TRUE(log.empty());
  }
}

// A multi-observer watching t at position 0 that acts as it hears that s joined at position 1.
TEST(OvMultiObserverTest, ActingFromWithinTheAttachNoticeOfANewPosition)
{
  struct OvActing : public OvRecordingMultiObserver
  {
    using OvRecordingMultiObserver::OvRecordingMultiObserver;
    void update(OvSubject* subject, int code, void* data) override
    {
      OvRecordingMultiObserver::update(subject, code, data);
      if (code == OvSubject::cAttached && mAction) {
        const std::function<void(OvActing*)> action = std::move(mAction);
        mAction = nullptr;
        action(this);
      }
    }
    std::function<void(OvActing*)> mAction;
  };
  struct OvCase
  {
    const char* name;
    std::function<void(OvActing*, OvSubject&)> action;
    OvLog expected;
    int positions; // -1: the multi-observer is gone
    unsigned onS, onT, onU;
  };
  const OvCase cases[] = {
      {"removing the new subject",
       [](OvActing* m, OvSubject&) { m->removeSubject(m->getSubject(1)); },
       {"s:-1", "s:-2"},
       1,
       0,
       1,
       0},
      {"removing every subject loudly",
       [](OvActing* m, OvSubject&) { m->removeAllSubjects(true); },
       {"s:-1", "t:-2", "s:-2"},
       0,
       0,
       0,
       0},
      {"moving the new position elsewhere",
       [](OvActing* m, OvSubject& u) { m->setSubject(&u, 1); },
       {"s:-1", "s:-2", "u:-1"},
       2,
       0,
       1,
       1},
      {"ending itself", [](OvActing* m, OvSubject&) { delete m; }, {"s:-1"}, -1, 0, 0, 0},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvLog log;
    OvNamedSubject s("s"), t("t"), u("u");
    OvActing* multi = new OvActing(log);
    multi->addSubject(&t);
    log.clear();
    multi->mAction = [&entry, &u](OvActing* m) { entry.action(m, u); };
    multi->addSubject(&s);
    EXPECT_EQ(log, entry.expected);
    EXPECT_EQ(s.getNbObservers(), entry.onS);
    EXPECT_EQ(t.getNbObservers(), entry.onT);
    EXPECT_EQ(u.getNbObservers(), entry.onU);
    if (entry.positions < 0)
      continue;
    EXPECT_EQ(multi->getNbSubjects(), entry.positions);
    delete multi;
    EXPECT_EQ(s.getNbObservers() + t.getNbObservers() + u.getNbObservers(), 0u);
  }
}

} // namespace
} // namespace OvFoundation
