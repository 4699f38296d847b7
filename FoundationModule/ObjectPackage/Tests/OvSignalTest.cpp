/*
 * Drives signals through connection, emission, disconnection and destruction, and compares the
 * resulting order of calls with expected logs. The fixture holds one signal and three receivers
 * that share one log; a test gives a receiver an action, and the emission runs it from inside that
 * receiver's slot. Most expected values follow from two rules: an emission walks the slot list
 * from back to front, and a slot taken off during an emission keeps its entry until the outermost
 * emission ends. Links run both ways, the signal holding slots and the receiver a list of its
 * senders, so many tests check both sides. The later tests need no fixture and cover parameter
 * types, argument passing, chained signals and copying.
 */
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "ObjectPackage/OvSignal2.h"
#include "ObjectPackage/OvSignal4.h"
#include "ObjectPackage/OvSlot.h"
#include "OvSignalTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace OvFoundation;
using OvSignalTestSupport::Receiver;

namespace {

// The receivers' entries in call order, so that comparing two logs checks both who was called and
// when.
typedef std::vector<std::string> Log;

// Builds a new slot at each call. Slots are matched by receiver and method, not by address, so a
// temporary made here finds the equal slot connected earlier.
OvSlot0<Receiver> slotOf(Receiver& receiver)
{
  return OvSlot0<Receiver>(&receiver, &Receiver::onSignal);
}

// Three receivers A, B, C connected in that order to one parameterless signal.
class OvSignalTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (Receiver* receiver : mReceivers)
      ASSERT_TRUE(mSignal.connect(slotOf(*receiver)));
  }

  // Clears the log first, so the result holds the calls of this emission alone, nested ones
  // included.
  Log emit()
  {
    mLog.clear();
    mSignal();
    return mLog;
  }

  // The order of these members matters. The receivers keep a reference to mLog, and members end in
  // reverse order, so the receivers leave mSignal while it still exists.
  Log mLog;
  OvSignal0 mSignal;
  Receiver mA{"A", mLog}, mB{"B", mLog}, mC{"C", mLog};
  Receiver* mReceivers[3] = {&mA, &mB, &mC};
};

TEST_F(OvSignalTest, LastConnectedSlotIsCalledFirst)
{
  // The list is A, B, C from front to back, and the walk starts at the back.
  EXPECT_EQ(emit(), (Log{"C", "B", "A"}));
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 3u);
}

TEST_F(OvSignalTest, DuplicateConnectIsRefusedAndConnectUnsafeAcceptsIt)
{
  EXPECT_FALSE(mSignal.connect(slotOf(mB)));
  EXPECT_EQ(emit(), (Log{"C", "B", "A"}));

  // The back of the list is called first and the front last. From A, B, C, adding B at the back
  // gives A, B, C, B; adding C at the front then gives C, A, B, C, B, which is called as B, C, B,
  // A, C.
  EXPECT_TRUE(mSignal.connectUnsafe(slotOf(mB), OvSignal::eBack));
  EXPECT_EQ(emit(), (Log{"B", "C", "B", "A"}));
  EXPECT_TRUE(mSignal.connectUnsafe(slotOf(mC), OvSignal::eFront));
  EXPECT_EQ(emit(), (Log{"B", "C", "B", "A", "C"}));
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 5u);
  // B has two slots here but one sender node: links are counted by signal, not by slot.
  EXPECT_EQ(mB.getSenderList().getNbElements(), 1u);

  // One disconnect removes one of the equal slots, the first in the list.
  EXPECT_TRUE(mSignal.disconnect(slotOf(mC)));
  // The list C, A, B, C, B loses its front C, so the call at the end of the emission disappears.
  // The other C slot remains and keeps the receiver linked.
  EXPECT_EQ(emit(), (Log{"B", "C", "B", "A"}));
  EXPECT_TRUE(mC.isLinkedTo(&mSignal));
}

TEST_F(OvSignalTest, DisconnectingWhatIsNotConnectedChangesNothing)
{
  Receiver other("D", mLog);
  EXPECT_FALSE(mSignal.disconnect(slotOf(other)));
  // A known receiver with another method is another slot, so nothing matches.
  EXPECT_FALSE(mSignal.disconnect(OvSlot0<Receiver>(&mA, &Receiver::onOther)));
  EXPECT_FALSE(mSignal.isConnected(slotOf(other)));
  EXPECT_TRUE(mSignal.isConnected(slotOf(mA)));
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 3u);
  EXPECT_TRUE(mA.isLinkedTo(&mSignal));
  EXPECT_EQ(emit(), (Log{"C", "B", "A"}));
}

// During the first emission `actor` disconnects `target`.
struct DisconnectCase
{
  // Both letters are turned into an index into the receivers by subtracting 'A', so they must be
  // 'A', 'B' or 'C'.
  char actor;
  char target;
  Log firstEmission;
  Log nextEmission;
};

// Runs two emissions for each case: the first shows which slots are skipped at once, the second
// what is left after the purge. When C disconnects B, the first log is C, A, because B's turn had
// not come; when A disconnects C, the first log is still complete, because C had already run.
TEST_F(OvSignalTest, SlotsDisconnectedDuringAnEmissionAreSkippedAndPurgedAtItsEnd)
{
  const std::vector<DisconnectCase> cases = {
      {'B', 'B', {"C", "B", "A"}, {"C", "A"}}, // itself
      {'C', 'B', {"C", "A"}, {"C", "A"}},      // a slot not yet called
      {'C', 'A', {"C", "B"}, {"C", "B"}},      // the last slot to be called
      {'A', 'C', {"C", "B", "A"}, {"B", "A"}}, // a slot already called
  };
  for (const DisconnectCase& test : cases) {
    SCOPED_TRACE(std::string(1, test.actor) + " disconnects " + test.target);
    OvSignal0 signal;
    Receiver a("A", mLog), b("B", mLog), c("C", mLog);
    Receiver* receivers[3] = {&a, &b, &c};
    for (Receiver* receiver : receivers)
      signal.connect(slotOf(*receiver));
    Receiver& target = *receivers[test.target - 'A'];
    unsigned countDuringEmission = 0;
    receivers[test.actor - 'A']->mAction = [&](Receiver& self) {
      // Without this the second emission would try the disconnect again and its expectation would
      // fail. The running function is a copy held by onSignal, so clearing the member does not end
      // it.
      self.mAction = nullptr;
      EXPECT_TRUE(signal.disconnect(slotOf(target)));
      countDuringEmission = signal.getNbConnectedSlots();
    };

    mLog.clear();
    signal();
    EXPECT_EQ(mLog, test.firstEmission);
    // The entry taken off still counts while the walk runs; the count falls to 2 once the emission
    // has ended.
    EXPECT_EQ(countDuringEmission, 3u);
    EXPECT_EQ(signal.getNbConnectedSlots(), 2u);
    EXPECT_FALSE(target.isLinkedTo(&signal));
    EXPECT_FALSE(signal.isConnected(slotOf(target)));

    mLog.clear();
    signal();
    EXPECT_EQ(mLog, test.nextEmission);
  }
}

// A generic slot that only counts its calls.
class CountingGenericSlot : public OvGenericSlotBase
{
public:
  explicit CountingGenericSlot(Receiver& receiver)
    : mReceiver(&receiver)
  {
  }
  // Ignores the arguments and leaves the log alone, unlike the typed slots of Receiver.
  void operator()(const Arguments&) override { ++mReceiver->mNbCalls; }
  OvHasSlots* getReceiver() const override { return mReceiver; }
  // The copy is a new heap object pointing to the same receiver, so it compares equal to its
  // source.
  OvGenericSlotBase* clone() const override { return new CountingGenericSlot(*this); }
  // A slot of another class fails the cast and is unequal. Two slots of this class are equal when
  // they share a receiver, which is how a temporary can disconnect the one connected before.
  bool isEqual(const OvGenericSlotBase& other) const override
  {
    const CountingGenericSlot* slot = dynamic_cast<const CountingGenericSlot*>(&other);
    return slot != nullptr && slot->mReceiver == mReceiver;
  }

private:
  Receiver* mReceiver;
};

// The sole slot is the one typed slot of a signal holding nothing else; an emission would
// call exactly that slot.
TEST_F(OvSignalTest, TheSoleSlotIsTheOnlyConnection)
{
  EXPECT_EQ(mSignal.getSoleSlot(), nullptr); // three slots
  EXPECT_FALSE(mSignal.hasNoEntries());
  ASSERT_TRUE(mSignal.disconnect(slotOf(mB)));
  EXPECT_EQ(mSignal.getSoleSlot(), nullptr); // two
  ASSERT_TRUE(mSignal.disconnect(slotOf(mC)));
  const OvSlotBase0* sole = mSignal.getSoleSlot();
  ASSERT_NE(sole, nullptr);
  EXPECT_TRUE(sole->isEqual(slotOf(mA)));
  EXPECT_EQ(sole->getReceiver(), &mA);

  // A generic slot beside it is a connection too.
  ASSERT_TRUE(mSignal.connect(CountingGenericSlot(mB)));
  EXPECT_EQ(mSignal.getSoleSlot(), nullptr);
  ASSERT_TRUE(mSignal.disconnect(CountingGenericSlot(mB)));
  // The same pointer as before: connecting and removing the generic slot did not replace the typed
  // one.
  EXPECT_EQ(mSignal.getSoleSlot(), sole);

  // Taken off during an emission, the slot keeps its place until the emission ends but is no
  // longer the sole slot; the signal is empty once the emission is over.
  const OvSlotBase0* soleDuringEmission = sole;
  // Both variables start with the opposite of what is expected, so the test also fails if the
  // action never runs.
  bool emptyDuringEmission = true;
  mA.mAction = [&](Receiver& self) {
    self.mAction = nullptr;
    EXPECT_TRUE(mSignal.disconnect(slotOf(mA)));
    soleDuringEmission = mSignal.getSoleSlot();
    emptyDuringEmission = mSignal.hasNoEntries();
  };
  EXPECT_EQ(emit(), (Log{"A"}));
  EXPECT_EQ(soleDuringEmission, nullptr);
  EXPECT_FALSE(emptyDuringEmission);
  EXPECT_TRUE(mSignal.hasNoEntries());
  EXPECT_EQ(mSignal.getSoleSlot(), nullptr);

  // Only a generic slot: not empty, and no typed slot is the sole one.
  ASSERT_TRUE(mSignal.connect(CountingGenericSlot(mB)));
  EXPECT_FALSE(mSignal.hasNoEntries());
  EXPECT_EQ(mSignal.getSoleSlot(), nullptr);
  ASSERT_TRUE(mSignal.disconnect(CountingGenericSlot(mB)));
  EXPECT_TRUE(mSignal.hasNoEntries());
}

// Covers a list whose entries are all taken off in mid-walk, then its reuse.
TEST_F(OvSignalTest, SignalEmptiedDuringAnEmissionStaysUsable)
{
  // C, called first, takes every slot off; the others are skipped and the list ends empty.
  mC.mAction = [&](Receiver& self) {
    self.mAction = nullptr;
    for (Receiver* receiver : mReceivers)
      EXPECT_TRUE(mSignal.disconnect(slotOf(*receiver)));
    // All three entries are still in place here, although none will be called again.
    EXPECT_EQ(mSignal.getNbConnectedSlots(), 3u);
  };
  EXPECT_EQ(emit(), (Log{"C"}));
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 0u);
  EXPECT_EQ(emit(), Log{});
  for (Receiver* receiver : mReceivers)
    EXPECT_FALSE(receiver->isLinkedTo(&mSignal));

  // The emptied signal takes slots again, and an emission inside one of its own slots runs.
  ASSERT_TRUE(mSignal.connect(slotOf(mB)));
  unsigned nbNested = 0;
  // This action stays set, so the counter is what ends the recursion: the first call sees 0 and
  // emits again, the nested call sees 1 and does not. That gives B twice in the log.
  mB.mAction = [&](Receiver&) {
    if (nbNested++ == 0)
      mSignal();
  };
  EXPECT_EQ(emit(), (Log{"B", "B"}));
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 1u);
  EXPECT_TRUE(mB.isLinkedTo(&mSignal));
}

TEST_F(OvSignalTest, SlotsConnectedDuringAnEmissionWaitForTheNextOne)
{
  struct Case
  {
    // Used by connectUnsafe alone; the checked case calls connect, which takes no position here
    // and gives the same order as eBack.
    OvSignal::ConnectionPosition position;
    bool checked;
    Log nextEmission;
  };
  const std::vector<Case> cases = {
      {OvSignal::eBack, true, {"D", "C", "B", "A"}},
      {OvSignal::eBack, false, {"D", "C", "B", "A"}},
      // An insertion at the front shifts every position the running walk holds: it must
      // still call each slot it started with exactly once.
      {OvSignal::eFront, false, {"C", "B", "A", "D"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.position);
    OvSignal0 signal;
    for (Receiver* receiver : mReceivers)
      signal.connect(slotOf(*receiver));
    Receiver d("D", mLog);
    // The action must clear itself: a second run would connect D again, and it refers to locals
    // that end with this pass of the loop.
    mB.mAction = [&](Receiver& self) {
      self.mAction = nullptr;
      if (test.checked)
        EXPECT_TRUE(signal.connect(slotOf(d)));
      else
        EXPECT_TRUE(signal.connectUnsafe(slotOf(d), test.position));
    };
    mLog.clear();
    signal();
    // D is missing wherever it was inserted, though it is already linked.
    EXPECT_EQ(mLog, (Log{"C", "B", "A"}));
    EXPECT_TRUE(d.isLinkedTo(&signal));
    mLog.clear();
    signal();
    EXPECT_EQ(mLog, test.nextEmission);
  }
}

// The outer walk calls C, then B, whose action emits again. In the nested walk C is on its second
// call and takes A off, B runs without an action, and A is skipped. The count is still 3 after the
// nested end, because the outer walk is still using the list; A is skipped there too and purged
// afterwards.
TEST_F(OvSignalTest, NestedEmissionRunsAllSlotsAndOnlyTheOuterEndPurges)
{
  unsigned countAfterNested = 0;
  mB.mAction = [&](Receiver& self) {
    self.mAction = nullptr;
    mSignal();
    countAfterNested = mSignal.getNbConnectedSlots();
  };
  mC.mAction = [&](Receiver& self) {
    if (self.mNbCalls == 2)
      mSignal.disconnect(slotOf(mA));
  };
  EXPECT_EQ(emit(), (Log{"C", "B", "C", "B"}));
  EXPECT_EQ(countAfterNested, 3u);
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 2u);
  EXPECT_EQ(emit(), (Log{"C", "B"}));
}

TEST_F(OvSignalTest, ReceiverDestroyedByItsOwnSlotDuringEmission)
{
  OvSignal0 otherSignal;
  // A plain pointer, because onSignalThenDie deletes the receiver itself; an owning pointer would
  // delete it a second time.
  Receiver* doomed = new Receiver("D", mLog);
  mSignal.connect(OvSlot0<Receiver>(doomed, &Receiver::onSignalThenDie));
  mSignal.connect(OvSlot0<Receiver>(doomed, &Receiver::onOther));
  otherSignal.connect(OvSlot0<Receiver>(doomed, &Receiver::onOther));
  unsigned countDuringEmission = 0;
  mC.mAction = [&](Receiver&) { countDuringEmission = mSignal.getNbConnectedSlots(); };

  // Called: D' first (connected last), then D+, which ends D; its other slot is gone.
  EXPECT_EQ(emit(), (Log{"D'", "D+", "C", "B", "A"}));
  // C runs after D has ended, and D's two entries still stand beside A, B and C.
  EXPECT_EQ(countDuringEmission, 5u);
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 3u);
  // This signal was not emitting, so its slot had no walk to wait for.
  EXPECT_EQ(otherSignal.getNbConnectedSlots(), 0u);
  EXPECT_EQ(emit(), (Log{"C", "B", "A"}));
}

TEST_F(OvSignalTest, DestroyedReceiverLeavesEverySignal)
{
  OvSignal1<int> valueSignal;
  auto d = std::make_unique<Receiver>("D", mLog);
  mSignal.connect(slotOf(*d));
  valueSignal.connect(OvSlot1<Receiver, int>(d.get(), &Receiver::onValue));
  valueSignal.connect(OvSlot1<Receiver, int>(&mA, &Receiver::onValue));
  EXPECT_EQ(d->getSenderList().getNbElements(), 2u);
  // Taken before the reset, after which d.get() would be null. It serves only as the address to
  // search for.
  const OvHasSlots* gone = d.get();
  d.reset();

  EXPECT_FALSE(mSignal.hasConnectedSlots(gone));
  EXPECT_FALSE(valueSignal.hasConnectedSlots(gone));
  EXPECT_EQ(emit(), (Log{"C", "B", "A"}));
  mLog.clear();
  valueSignal(4);
  EXPECT_EQ(mLog, Log{"A:4"});
}

// An object ended from a handler of its own signal takes the emitting signal with it: the
// emission must stop at once and touch nothing of the signal.
struct SignalOwner : public OvHasSlots
{
  // Held by value, so deleting the owner ends the signal too.
  OvSignal0 mSignal;
};

// The list is A, K, C. C runs, then K deletes the owner, and A is never reached. After the
// emission owner points to a deleted object, so the checks look only at the receivers.
TEST_F(OvSignalTest, SignalEndedByItsOwnSlotStopsTheEmissionSafely)
{
  SignalOwner* owner = new SignalOwner;
  Receiver killer("K", mLog);
  owner->mSignal.connect(slotOf(mA));
  owner->mSignal.connect(slotOf(killer));
  owner->mSignal.connect(slotOf(mC));
  killer.mAction = [&](Receiver&) { delete owner; };

  mLog.clear();
  owner->mSignal();
  EXPECT_EQ(mLog, (Log{"C", "K"}));
  EXPECT_EQ(mA.getSenderList().getNbElements(), 1u); // only the fixture's signal
  EXPECT_TRUE(killer.getSenderList().isEmpty());
}

TEST_F(OvSignalTest, DestroyedSignalLeavesEveryReceiver)
{
  // On the heap so that it can be ended by hand after the signal, the reverse of the preceding
  // tests.
  auto b = std::make_unique<Receiver>("b", mLog);
  {
    OvSignal1<int> signal;
    signal.connect(OvSlot1<Receiver, int>(&mA, &Receiver::onValue));
    signal.connect(OvSlot1<Receiver, int>(b.get(), &Receiver::onValue));
    EXPECT_TRUE(b->isLinkedTo(&signal));
    EXPECT_EQ(mA.getSenderList().getNbElements(), 2u);
  }
  EXPECT_EQ(mA.getSenderList().getNbElements(), 1u);
  EXPECT_TRUE(mA.isLinkedTo(&mSignal));
  EXPECT_TRUE(b->getSenderList().isEmpty());
  b.reset(); // must not reach the gone signal
}

TEST_F(OvSignalTest, ReceiverIsLinkedExactlyWhileItHasASlot)
{
  OvSignal0 second;
  Receiver d("D", mLog);
  second.connect(slotOf(d));
  mSignal.connect(slotOf(d));
  mSignal.connect(OvSlot0<Receiver>(&d, &Receiver::onOther));
  // One node per signal, the newest first.
  ASSERT_EQ(d.getSenderList().getNbElements(), 2u);
  EXPECT_EQ(d.getSenderList().getHead()->mValue, &mSignal);

  // One of d's two slots on mSignal goes, and the link stays for the other. Removing that one
  // drops the link, while the link to second is untouched.
  EXPECT_TRUE(mSignal.disconnect(slotOf(d)));
  EXPECT_TRUE(d.isLinkedTo(&mSignal));
  EXPECT_TRUE(mSignal.disconnect(OvSlot0<Receiver>(&d, &Receiver::onOther)));
  EXPECT_FALSE(d.isLinkedTo(&mSignal));
  EXPECT_TRUE(d.isLinkedTo(&second));
}

// These two calls change the slot list but not the receiver's sender list, so the two sides can
// disagree until the caller settles it.
TEST_F(OvSignalTest, ConnectUnsafeNoCheckAndDisconnectAllLeaveTheLinkToTheCaller)
{
  Receiver d("D", mLog);
  EXPECT_TRUE(mSignal.connectUnsafeNoCheck(slotOf(d), OvSignal::eBack));
  EXPECT_FALSE(d.isLinkedTo(&mSignal));
  EXPECT_TRUE(mSignal.hasConnectedSlots(&d));
  EXPECT_EQ(emit(), (Log{"D", "C", "B", "A"}));
  // d has no link to mSignal, so its slot is taken off here, while d still exists.
  mSignal.disconnectAll(&d);
  EXPECT_FALSE(mSignal.hasConnectedSlots(&d));

  mSignal.disconnectAll(&mB);
  EXPECT_FALSE(mSignal.hasConnectedSlots(&mB));
  EXPECT_TRUE(mB.isLinkedTo(&mSignal));
  // Completes by hand what disconnectAll left undone: B has no slot any more but was still listed
  // as linked.
  mB.unlinkASignal(&mSignal);
  EXPECT_FALSE(mB.isLinkedTo(&mSignal));
  EXPECT_EQ(emit(), (Log{"C", "A"}));
}

enum class SignalKind
{
  eFirst,
  eSecond
};
struct SignalThing
{
};

// typeid drops a reference and the const beneath it, so a const std::string& parameter is reported
// as std::string. The const inside a pointer type stays, which the last line checks.
TEST(OvSignalParameters, CountAndTypesByIndex)
{
  struct Case
  {
    std::shared_ptr<OvSignal> signal;
    std::vector<const std::type_info*> types;
  };
  const std::vector<Case> cases = {
      {std::make_shared<OvSignal0>(), {}},
      {std::make_shared<OvSignal1<float>>(), {&typeid(float)}},
      {std::make_shared<OvSignal1<const std::string&>>(), {&typeid(std::string)}},
      {std::make_shared<OvSignal1<uint64_t>>(), {&typeid(uint64_t)}},
      {std::make_shared<OvSignal2<int, float>>(), {&typeid(int), &typeid(float)}},
      {std::make_shared<OvSignal4<const SignalThing*, SignalKind, const std::string&, unsigned>>(),
       {&typeid(const SignalThing*), &typeid(SignalKind), &typeid(std::string), &typeid(unsigned)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.types.size());
    ASSERT_EQ(test.signal->getNbParameters(), test.types.size());
    for (unsigned i = 0; i < test.types.size(); ++i)
      EXPECT_EQ(test.signal->getParameterType(i), *test.types[i]) << i;
    // The first index past the end answers void; for OvSignal0 that is already index 0.
    EXPECT_EQ(test.signal->getParameterType(unsigned(test.types.size())), typeid(void));
    EXPECT_EQ(test.signal->getParameterType(5), typeid(void));
  }
  EXPECT_NE(typeid(const SignalThing*), typeid(SignalThing*));
}

// Records what a four-parameter slot receives.
struct ArgumentReceiver : public OvHasSlots
{
  // Keeps the address of the name, not its text, so the test can tell the caller's own string from
  // a copy.
  void onModified(const SignalThing* thing, SignalKind kind, const std::string& name, unsigned index)
  {
    mThing = thing;
    mKind = kind;
    mName = &name;
    mIndex = index;
  }
  // Takes its own string and moves from it, which would empty a string shared with other slots.
  void onText(std::string text) { mTexts.push_back(std::move(text)); }

  const SignalThing* mThing = nullptr;
  SignalKind mKind = SignalKind::eFirst;
  const std::string* mName = nullptr;
  unsigned mIndex = 0;
  std::vector<std::string> mTexts;
};

TEST(OvSignalArguments, ReachTheSlotsAsDeclared)
{
  OvSignal4<const SignalThing*, SignalKind, const std::string&, unsigned> modified;
  ArgumentReceiver receiver;
  modified.connect(OvSlot4<ArgumentReceiver, const SignalThing*, SignalKind, const std::string&, unsigned>(
      &receiver, &ArgumentReceiver::onModified));
  const SignalThing thing;
  const std::string name = "position";
  modified(&thing, SignalKind::eSecond, name, 3u);
  EXPECT_EQ(receiver.mThing, &thing);
  EXPECT_EQ(receiver.mKind, SignalKind::eSecond);
  // Equal addresses show that the reference passed through the signal without a copy.
  EXPECT_EQ(receiver.mName, &name);
  EXPECT_EQ(receiver.mIndex, 3u);

  // A slot taking its value by move must not empty it for the slots called after it.
  OvSignal1<std::string> text;
  ArgumentReceiver first, second;
  text.connect(OvSlot1<ArgumentReceiver, std::string>(&first, &ArgumentReceiver::onText));
  text.connect(OvSlot1<ArgumentReceiver, std::string>(&second, &ArgumentReceiver::onText));
  // The slot of second was connected last and runs first, so first is the one that would receive
  // an emptied string.
  text(std::string(40, 'x'));
  EXPECT_EQ(first.mTexts, std::vector<std::string>{std::string(40, 'x')});
  EXPECT_EQ(second.mTexts, std::vector<std::string>{std::string(40, 'x')});

  OvSignal2<int, float> progress;
  struct Progress : public OvHasSlots
  {
    void on(int step, float ratio) { mSum = step + ratio; }
    float mSum = 0.0f;
  } progressReceiver;
  progress.connect(OvSlot2<Progress, int, float>(&progressReceiver, &Progress::on));
  progress(2, 0.5f);
  // 2 + 0.5 is exact in a float, so plain equality holds.
  EXPECT_EQ(progressReceiver.mSum, 2.5f);
}

// A signal can be a receiver, with its call operator as the slot: source calls relay, which calls
// A.
TEST(OvSignalChain, SignalCanReceiveAnotherSignal)
{
  Log log;
  Receiver a("A", log);
  OvSignal0 source;
  auto relay = std::make_unique<OvSignal0>();
  relay->connect(slotOf(a));
  source.connect(OvSlot0<OvSignal0>(relay.get(), &OvSignal0::operator()));
  source();
  EXPECT_EQ(log, Log{"A"});

  // Ends an object that is both receiver and sender, so it must leave source on one side and A on
  // the other.
  relay.reset();
  EXPECT_EQ(source.getNbConnectedSlots(), 0u);
  EXPECT_TRUE(a.getSenderList().isEmpty());
  source();
  // The log was not cleared, so a single A means that the second emission called nothing.
  EXPECT_EQ(log, Log{"A"});
}

TEST(OvSignalCopy, ConnectionsBelongToTheObjectNotToItsValue)
{
  Log log;
  Receiver a("A", log), b("B", log);
  OvSignal0 signal;
  signal.connect(slotOf(a));

  OvSignal0 copy(signal);
  EXPECT_EQ(copy.getNbConnectedSlots(), 0u);
  EXPECT_EQ(a.getSenderList().getNbElements(), 1u);

  OvSignal0 assigned;
  assigned.connect(slotOf(b));
  // Assignment neither drops the slot to B nor takes over the one to A, as the next emission
  // shows.
  assigned = signal;
  log.clear();
  assigned();
  EXPECT_EQ(log, Log{"B"});

  Receiver receiverCopy(a);
  EXPECT_TRUE(receiverCopy.getSenderList().isEmpty());
}

TEST(OvSignalCopy, AssignedReceiverKeepsItsOwnLinks)
{
  // Receiver could not be used here: its reference member mLog removes the implicit copy
  // assignment.
  struct Plain : public OvHasSlots
  {
    void on() {}
  } first, second;
  OvSignal0 firstSignal, secondSignal;
  firstSignal.connect(OvSlot0<Plain>(&first, &Plain::on));
  secondSignal.connect(OvSlot0<Plain>(&second, &Plain::on));
  second = first;
  ASSERT_EQ(second.getSenderList().getNbElements(), 1u);
  // A count of 1 alone would not tell which link survived, so the node itself is checked.
  EXPECT_EQ(second.getSenderList().getHead()->mValue, &secondSignal);
}

} // namespace
