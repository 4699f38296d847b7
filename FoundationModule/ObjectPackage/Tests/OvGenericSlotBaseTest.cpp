/*
 * Checks how signals handle generic slots, which receive the emitted arguments as a list of
 * type-erased holders instead of typed parameters. The logging slot defined here writes its
 * receiver's name and its id to a log shared with the typed slots, so a test reads the call order
 * straight from that log. It can also record what the holders report and run an action in the
 * middle of an emission. The tests use this to check calling order, duplicates, links between
 * receivers and signals, and changes made during an emission, and they examine the holders
 * directly as well.
 */
#include "ObjectPackage/OvGenericSlotBase.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "ObjectPackage/OvSignal4.h"
#include "ObjectPackage/OvSlot.h"
#include "OvSignalTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

using namespace OvFoundation;
using OvSignalTestSupport::Receiver;

namespace {

typedef std::vector<std::string> Log;

enum class Kind
{
  eFirst,
  eSecond
};
struct Thing
{
};

// What one call of a generic slot saw.
struct Seen
{
  // Meant for comparing, not for reading through later: an argument passed by value may be gone
  // once the emission has ended.
  std::vector<const void*> addresses;
  // std::type_index is used because std::type_info cannot be copied into a vector.
  std::vector<std::type_index> types;
  // copyValue() of each holder, owned by the test.
  std::vector<void*> copies;
};

// The system defines no generic slot class; this one logs "<receiver>*<id>" and records the
// holders, and may run an action from inside the emission.
class LoggingGenericSlot : public OvGenericSlotBase
{
public:
  // The record is borrowed, not owned, and copies of the slot share it, so it has to outlive the
  // emissions. A null record or an empty action simply switches that part off.
  LoggingGenericSlot(Receiver* receiver, int id, Seen* seen = nullptr, std::function<void()> action = nullptr)
    : mReceiver(receiver)
    , mId(id)
    , mSeen(seen)
    , mAction(std::move(action))
  {
  }

  // The log entry is written first, while the receiver is sure to exist, and the action runs last.
  // The action may destroy the receiver or this slot, so no member may be used after it.
  void operator()(const Arguments& arguments) override
  {
    mReceiver->mLog.push_back(mReceiver->mName + "*" + std::to_string(mId));
    // Each call starts a fresh record, so it describes the latest call and not a history.
    if (mSeen) {
      *mSeen = Seen();
      for (const OvGenericArgBase* argument : arguments) {
        mSeen->addresses.push_back(argument->getAddress());
        mSeen->types.push_back(argument->getType());
        mSeen->copies.push_back(argument->copyValue());
      }
    }
    if (mAction) {
      // The action may disconnect this very slot: run it from a copy.
      const std::function<void()> action = mAction;
      action();
    }
  }
  OvHasSlots* getReceiver() const override { return mReceiver; }
  // The tests connect temporaries, so what stays connected has to be a separate object. The copy
  // carries the receiver, id, record pointer and action along.
  OvGenericSlotBase* clone() const override { return new LoggingGenericSlot(*this); }
  // Receiver and id alone decide equality, so a bare temporary can find or disconnect a slot that
  // was connected with a record or an action. For a slot of another class the cast gives null and
  // the result is false.
  bool isEqual(const OvGenericSlotBase& other) const override
  {
    const LoggingGenericSlot* slot = dynamic_cast<const LoggingGenericSlot*>(&other);
    return slot && slot->mReceiver == mReceiver && slot->mId == mId;
  }

private:
  Receiver* mReceiver;
  int mId;
  Seen* mSeen;
  std::function<void()> mAction;
};

class OvGenericSlotTest : public ::testing::Test
{
protected:
  // Clearing first limits the result to this one emission.
  Log emit()
  {
    mLog.clear();
    mSignal();
    return mLog;
  }

  // The order of these members matters: the log is built before the receivers that write to it,
  // and on teardown the receivers go before the signal, and the signal before the log.
  Log mLog;
  OvSignal0 mSignal;
  Receiver mA{"A", mLog}, mB{"B", mLog};
};

TEST_F(OvGenericSlotTest, CalledAfterTheTypedSlotsLastConnectedFirst)
{
  Seen seen;
  EXPECT_TRUE(mSignal.connect(LoggingGenericSlot(&mA, 1, &seen)));
  EXPECT_TRUE(mSignal.connect(OvSlot0<Receiver>(&mA, &Receiver::onSignal)));
  EXPECT_TRUE(mSignal.connect(LoggingGenericSlot(&mB, 2)));
  EXPECT_TRUE(mSignal.connect(OvSlot0<Receiver>(&mB, &Receiver::onSignal)));
  // Each list runs from the newest slot to the oldest, with the typed list first. Connecting A*1,
  // A, B*2, B therefore gives B, A, B*2, A*1.
  EXPECT_EQ(emit(), (Log{"B", "A", "B*2", "A*1"}));
  // The signal has no parameters, so slot 1 was called with an empty argument list.
  EXPECT_TRUE(seen.addresses.empty());
  // Only the typed slots count.
  EXPECT_EQ(mSignal.getNbConnectedSlots(), 2u);
}

TEST_F(OvGenericSlotTest, DuplicateConnectAndDisconnect)
{
  EXPECT_TRUE(mSignal.connect(LoggingGenericSlot(&mA, 1)));
  // Same receiver and same id make this a duplicate. It is refused, and the single "A*1" below
  // shows that nothing was added.
  EXPECT_FALSE(mSignal.connect(LoggingGenericSlot(&mA, 1)));
  EXPECT_TRUE(mSignal.isConnected(LoggingGenericSlot(&mA, 1)));
  EXPECT_FALSE(mSignal.isConnected(LoggingGenericSlot(&mA, 2)));
  EXPECT_FALSE(mSignal.disconnect(LoggingGenericSlot(&mA, 2)));
  EXPECT_EQ(emit(), Log{"A*1"});
  EXPECT_TRUE(mSignal.disconnect(LoggingGenericSlot(&mA, 1)));
  EXPECT_FALSE(mSignal.isConnected(LoggingGenericSlot(&mA, 1)));
  EXPECT_EQ(emit(), Log{});
}

// The link rule covers both lists: a receiver stays linked while either holds a slot of it.
TEST_F(OvGenericSlotTest, LinkCoversBothLists)
{
  mSignal.connect(OvSlot0<Receiver>(&mA, &Receiver::onSignal));
  mSignal.connect(LoggingGenericSlot(&mA, 1));
  // Two slots, one in each list, still make a single link.
  EXPECT_EQ(mA.getSenderList().getNbElements(), 1u);
  EXPECT_TRUE(mSignal.disconnect(OvSlot0<Receiver>(&mA, &Receiver::onSignal)));
  EXPECT_TRUE(mA.isLinkedTo(&mSignal));
  EXPECT_TRUE(mSignal.hasConnectedSlots(&mA));
  EXPECT_TRUE(mSignal.disconnect(LoggingGenericSlot(&mA, 1)));
  EXPECT_FALSE(mA.isLinkedTo(&mSignal));

  // Connected generic first, the typed connect must not link a second time.
  mSignal.connect(LoggingGenericSlot(&mB, 1));
  mSignal.connect(OvSlot0<Receiver>(&mB, &Receiver::onSignal));
  EXPECT_EQ(mB.getSenderList().getNbElements(), 1u);
}

TEST_F(OvGenericSlotTest, ReceiverOrSignalDestructionRemovesGenericSlots)
{
  auto doomed = std::make_unique<Receiver>("D", mLog);
  mSignal.connect(LoggingGenericSlot(doomed.get(), 1));
  mSignal.connect(LoggingGenericSlot(&mA, 1));
  // Destroying the receiver has to take its slot off the signal, because the slot holds a plain
  // pointer that the next emission would follow.
  doomed.reset();
  EXPECT_EQ(emit(), Log{"A*1"});

  mSignal.disconnectAll(&mA);
  EXPECT_EQ(emit(), Log{});
  // The receiver's side of the link is dropped by a call of its own, after its slots have been
  // taken off.
  mA.unlinkASignal(&mSignal);

  {
    OvSignal0 shortLived;
    shortLived.connect(LoggingGenericSlot(&mB, 3));
    EXPECT_TRUE(mB.isLinkedTo(&shortLived));
  }
  // The signal ended with the block while the receiver lives on, so the receiver must no longer
  // list it as a sender.
  EXPECT_TRUE(mB.getSenderList().isEmpty());
}

TEST_F(OvGenericSlotTest, SlotDisconnectedDuringEmissionIsSkippedThenPurged)
{
  mSignal.connect(LoggingGenericSlot(&mA, 1));
  // Slot 2 runs first, being the newest. It takes off itself and slot 1, which is then skipped
  // although it was still to come, and connects slot 3, which waits for the next emission. The
  // logs are thus "A*2" and then "A*3".
  mSignal.connect(LoggingGenericSlot(&mA, 2, nullptr, [&] {
    mSignal.disconnect(LoggingGenericSlot(&mA, 2));
    mSignal.disconnect(LoggingGenericSlot(&mA, 1));
    mSignal.connect(LoggingGenericSlot(&mA, 3));
  }));
  EXPECT_EQ(emit(), Log{"A*2"});
  EXPECT_EQ(emit(), Log{"A*3"});
  EXPECT_TRUE(mA.isLinkedTo(&mSignal));
}

TEST_F(OvGenericSlotTest, ReceiverDestroyedByATypedSlotTakesItsGenericSlotsAlong)
{
  // A raw pointer, because the receiver ends itself inside its typed slot; an owning pointer here
  // would delete it a second time.
  Receiver* doomed = new Receiver("D", mLog);
  mSignal.connect(LoggingGenericSlot(doomed, 1));
  mSignal.connect(LoggingGenericSlot(&mA, 1));
  mSignal.connect(OvSlot0<Receiver>(doomed, &Receiver::onSignalThenDie));
  // "D+" comes from the typed slot. There is no "D*1", since the generic list runs afterwards,
  // when the receiver is already gone.
  EXPECT_EQ(emit(), (Log{"D+", "A*1"}));
  EXPECT_EQ(emit(), Log{"A*1"});
}

TEST(OvGenericArguments, HoldersGiveAddressTypeAndCopies)
{
  Log log;
  Receiver receiver("R", log);
  Seen seen;
  OvSignal4<const Thing*, Kind, const std::string&, unsigned> modified;
  modified.connect(LoggingGenericSlot(&receiver, 1, &seen));
  const Thing thing;
  const std::string name = "name";
  modified(&thing, Kind::eSecond, name, 7u);

  ASSERT_EQ(seen.types.size(), 4u);
  // The reported type drops the reference and the const of std::string. The const in const Thing*
  // stays, because it belongs to the object pointed to and not to the pointer.
  EXPECT_EQ(seen.types,
            (std::vector<std::type_index>{typeid(const Thing*), typeid(Kind), typeid(std::string), typeid(unsigned)}));
  // The reference parameter is the caller's own object and is not copied.
  EXPECT_EQ(seen.addresses[2], &name);
  ASSERT_EQ(seen.copies[2], nullptr);
  // The copies arrive as void pointers, so each is cast back to its exact type before a unique_ptr
  // takes it; deleting through another type would be undefined. Index 2 is left out because it is
  // null.
  std::unique_ptr<const Thing*> thingCopy(static_cast<const Thing**>(seen.copies[0]));
  std::unique_ptr<Kind> kindCopy(static_cast<Kind*>(seen.copies[1]));
  std::unique_ptr<unsigned> indexCopy(static_cast<unsigned*>(seen.copies[3]));
  EXPECT_EQ(*thingCopy, &thing);
  EXPECT_EQ(*kindCopy, Kind::eSecond);
  EXPECT_EQ(*indexCopy, 7u);
}

TEST(OvGenericArguments, CopyValueIsAnIndependentHeapCopy)
{
  std::string text = "before";
  // The holder refers to text and does not keep its value: after the change its address shows
  // "after", while the copy taken earlier still holds "before".
  OvGenericSlotBase::OvGenericArg<std::string> byValue(text);
  std::unique_ptr<std::string> copy(static_cast<std::string*>(byValue.copyValue()));
  text = "after";
  EXPECT_EQ(*copy, "before");
  EXPECT_EQ(*static_cast<const std::string*>(byValue.getAddress()), "after");

  const int constant = 3;
  OvGenericSlotBase::OvGenericArg<const int> constValue(constant);
  // The copy of a const int is a plain int, and the type is reported without the const as well.
  std::unique_ptr<int> intCopy(static_cast<int*>(constValue.copyValue()));
  EXPECT_EQ(*intCopy, 3);
  EXPECT_EQ(constValue.getType(), typeid(int));

  OvGenericSlotBase::OvGenericArg<const std::string&> byReference(text);
  // A reference parameter gives no copy, so a caller must be ready for null.
  EXPECT_EQ(byReference.copyValue(), nullptr);
  EXPECT_EQ(byReference.getType(), typeid(std::string));
}

TEST(OvGenericArguments, OneParameterSignalPassesItsValue)
{
  Log log;
  Receiver receiver("R", log);
  Seen seen;
  OvSignal1<float> progress;
  progress.connect(LoggingGenericSlot(&receiver, 1, &seen));
  progress.connect(LoggingGenericSlot(&receiver, 2));
  progress(0.25f);
  EXPECT_EQ(log, (Log{"R*2", "R*1"}));
  // Stops the test before copies[0] is read if nothing was recorded.
  ASSERT_EQ(seen.types.size(), 1u);
  EXPECT_EQ(seen.types[0], std::type_index(typeid(float)));
  std::unique_ptr<float> copy(static_cast<float*>(seen.copies[0]));
  EXPECT_EQ(*copy, 0.25f);
}

// Typed slots of T1 and T2 and generic slots of G1 and G2 (connected in that order, so called
// T2, T1, G2, G1) on one signal, one of them acting once from inside an emission: what it does
// to the generic list is seen by the rest of that emission and by the next one as it would be
// on the typed list, and every generic slot left keeps its receiver linked.
TEST(OvGenericSlotEmission, ChangesMadeFromInsideAnEmission)
{
  // An action that deletes a receiver sets its entry to null, which the checks and the clean-up at
  // the end rely on.
  typedef std::map<std::string, Receiver*> Receivers;
  struct Case
  {
    const char* label;
    // Names the receiver whose slot runs the action: T1 and T2 through the receiver's own mAction,
    // G1 and G2 through the action given to the slot.
    const char* actor;
    std::function<void(OvSignal0&, Receivers&)> action;
    Log firstEmission;
    Log nextEmission;
    // Listed as G1 before G2, the order in which the check below collects them.
    std::vector<std::string> genericLeft;
  };
  const std::vector<Case> cases = {
      {"a typed slot takes a generic slot off",
       "T1",
       [](OvSignal0& signal, Receivers& r) { EXPECT_TRUE(signal.disconnect(LoggingGenericSlot(r["G2"], 2))); },
       {"T2", "T1", "G1*1"},
       {"T2", "T1", "G1*1"},
       {"G1"}},
      {"a typed slot takes every slot of a generic receiver off",
       "T2",
       [](OvSignal0& signal, Receivers& r) {
         signal.disconnectAll(r["G1"]);
         // The answer must be right at once, in the middle of the emission, and before the link is
         // dropped.
         EXPECT_FALSE(signal.hasConnectedSlots(r["G1"]));
         r["G1"]->unlinkASignal(&signal);
       },
       {"T2", "T1", "G2*2"},
       {"T2", "T1", "G2*2"},
       {"G2"}},
      {"a generic slot ends the receiver of the one called after it",
       "G2",
       [](OvSignal0&, Receivers& r) {
         // G1 would be called next, so its slot has to be skipped in the emission already running.
         delete r["G1"];
         r["G1"] = nullptr;
       },
       {"T2", "T1", "G2*2"},
       {"T2", "T1", "G2*2"},
       {"G2"}},
      {"a generic slot ends its own receiver",
       "G2",
       [](OvSignal0&, Receivers& r) {
         // The running slot loses its receiver, yet the emission must go on and still reach G1.
         delete r["G2"];
         r["G2"] = nullptr;
       },
       {"T2", "T1", "G2*2", "G1*1"},
       {"T2", "T1", "G1*1"},
       {"G1"}},
      {"a generic slot emits again",
       "G1",
       [](OvSignal0& signal, Receivers&) { signal(); },
       {"T2", "T1", "G2*2", "G1*1", "T2", "T1", "G2*2", "G1*1"},
       {"T2", "T1", "G2*2", "G1*1"},
       {"G1", "G2"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    Log log;
    Receivers receivers;
    for (const char* name : {"T1", "T2", "G1", "G2"})
      receivers[name] = new Receiver(name, log);
    OvSignal0 signal;
    bool acted = false;
    const auto act = [&]() {
      // The flag is set before the action runs. When the action emits again, the nested emission
      // comes back here and must return, or the recursion would not end. It also keeps the second
      // emission free of the action.
      if (acted)
        return;
      acted = true;
      test.action(signal, receivers);
    };
    for (const char* name : {"T1", "T2"}) {
      // Turning one side into a std::string makes this compare the text and not the pointers.
      if (test.actor == std::string(name))
        receivers[name]->mAction = [&act](Receiver&) { act(); };
      ASSERT_TRUE(signal.connect(OvSlot0<Receiver>(receivers[name], &Receiver::onSignal)));
    }
    ASSERT_TRUE(signal.connect(LoggingGenericSlot(receivers["G1"], 1, nullptr,
                                                  test.actor == std::string("G1") ? act : std::function<void()>())));
    ASSERT_TRUE(signal.connect(LoggingGenericSlot(receivers["G2"], 2, nullptr,
                                                  test.actor == std::string("G2") ? act : std::function<void()>())));
    signal();
    EXPECT_EQ(log, test.firstEmission);
    log.clear();
    signal();
    EXPECT_EQ(log, test.nextEmission);
    std::vector<std::string> genericLeft;
    for (const auto& [name, id] : std::vector<std::pair<std::string, int>>{{"G1", 1}, {"G2", 2}}) {
      Receiver* receiver = receivers[name];
      // The null test comes first, so that no slot is built for a deleted receiver.
      if (receiver != nullptr && signal.isConnected(LoggingGenericSlot(receiver, id))) {
        genericLeft.push_back(name);
        EXPECT_TRUE(receiver->isLinkedTo(&signal)) << name;
      }
    }
    EXPECT_EQ(genericLeft, test.genericLeft);
    // Runs while the signal still exists; deleting a null entry does nothing.
    for (auto& entry : receivers)
      delete entry.second;
  }
}

} // namespace
