#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSlot.h"
#include "OvSignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Random connections, disconnections and emissions (fixed seeds) on one signal shared by many
// receivers, each change also made on a plain list of (receiver, member) pairs searched from
// the front: the signal's answers, its emissions and its receivers' links must be the list's.
// Forty receivers take the signal's typed list past the length where it starts counting its
// entries by receiver, and back below it; six hundred keep it long for thousands of steps,
// where a disconnection leaves a hole in place and the list closes its holes now and then,
// and where a receiver's place in the list is looked up instead of searched. The same runs
// again with connections whose receivers keep their places (connectKept, disconnectKept)
// mixed in, and on lists that hold nothing else; and with slots that change the list, strip
// receivers and emit again from inside emissions.

using namespace OvFoundation;
using OvSignalTestSupport::Receiver;

namespace {

typedef std::pair<unsigned, unsigned> Entry;

// The seed and the number of receivers.
class OvSignalModelTest : public ::testing::TestWithParam<std::pair<unsigned, unsigned>>
{
protected:
  void SetUp() override
  {
    cReceivers = GetParam().second;
    for (unsigned i = 0; i < cReceivers; ++i)
      mReceivers.emplace_back(new Receiver("R" + std::to_string(i), mLog));
    mLinked.assign(cReceivers, false);
    mPlaces.assign(2 * cReceivers, 0u);
  }

  // Random steps; keptShare in twentieths: how often a step uses the kept connections
  // (20: always, so that the list holds nothing else).
  void runSteps(unsigned keptShare);
  // Random steps in which slots change the list from inside emissions; see below.
  void runEmissionSteps();

  unsigned cReceivers = 0;

  OvSlot0<Receiver> slotOf(const Entry& entry)
  {
    return OvSlot0<Receiver>(mReceivers[entry.first].get(),
                             entry.second == 0 ? &Receiver::onSignal : &Receiver::onOther);
  }
  std::string nameOf(const Entry& entry) const
  {
    return mReceivers[entry.first]->mName + (entry.second == 0 ? "" : "'");
  }
  // The slot of a receiver that keeps its entry's place (one place per receiver and member).
  OvKeptSlot0<Receiver> keptSlotOf(const Entry& entry)
  {
    return OvKeptSlot0<Receiver>(mReceivers[entry.first].get(),
                                 entry.second == 0 ? &Receiver::onSignal : &Receiver::onOther,
                                 &mPlaces[2 * entry.first + entry.second]);
  }
  std::vector<Entry>::iterator findInList(const Entry& entry) { return std::find(mList.begin(), mList.end(), entry); }
  // True when the list holds the kept connection of this receiver and member.
  bool holdsKept(const Entry& entry) const
  {
    for (std::size_t i = 0; i < mList.size(); ++i)
      if (mList[i] == entry && mKept[i])
        return true;
    return false;
  }
  // The list's changes, with the links they make and end: a connection of another kind links
  // a receiver that had no entry; the last entry of a receiver to go unlinks it.
  void insertEntry(const Entry& entry, bool kept, bool front)
  {
    if (!kept && !listHolds(entry.first))
      mLinked[entry.first] = true;
    mList.insert(front ? mList.begin() : mList.end(), entry);
    mKept.insert(front ? mKept.begin() : mKept.end(), kept);
  }
  void eraseEntry(std::size_t place)
  {
    const unsigned receiver = mList[place].first;
    mList.erase(mList.begin() + std::ptrdiff_t(place));
    mKept.erase(mKept.begin() + std::ptrdiff_t(place));
    if (!listHolds(receiver))
      mLinked[receiver] = false;
  }
  void eraseReceiver(unsigned receiver)
  {
    for (std::size_t i = mList.size(); i-- > 0;)
      if (mList[i].first == receiver)
        eraseEntry(i);
    mLinked[receiver] = false;
  }
  bool listHolds(unsigned receiver) const
  {
    return std::any_of(mList.begin(), mList.end(), [&](const Entry& e) { return e.first == receiver; });
  }

  void checkAgainstList(unsigned step)
  {
    ASSERT_EQ(mSignal.getNbConnectedSlots(), mList.size()) << "step " << step;
    ASSERT_EQ(mSignal.hasNoEntries(), mList.empty()) << "step " << step;
    // The sole slot is the list's only entry: its receiver and member.
    const OvSlotBase0* sole = mSignal.getSoleSlot();
    ASSERT_EQ(sole != nullptr, mList.size() == 1) << "step " << step;
    if (sole != nullptr) {
      ASSERT_TRUE(sole->isEqual(slotOf(mList.front()))) << "step " << step;
    }
    for (unsigned r = 0; r < cReceivers; ++r) {
      ASSERT_EQ(mSignal.hasConnectedSlots(mReceivers[r].get()), listHolds(r)) << "step " << step << ", receiver " << r;
      // A receiver is linked to the signal while it holds a slot there.
      ASSERT_EQ(mReceivers[r]->isLinkedTo(&mSignal), mLinked[r]) << "step " << step << ", receiver " << r;
      for (unsigned member = 0; member < 2; ++member)
        ASSERT_EQ(mSignal.isConnected(slotOf({r, member})), findInList({r, member}) != mList.end())
            << "step " << step << ", receiver " << r << ", member " << member;
    }
    // An emission calls the list from its last entry to its first.
    mLog.clear();
    mSignal();
    std::vector<std::string> expected;
    for (auto e = mList.rbegin(); e != mList.rend(); ++e)
      expected.push_back(nameOf(*e));
    ASSERT_EQ(mLog, expected) << "step " << step;
  }

  std::vector<std::string> mLog;
  std::vector<std::unique_ptr<Receiver>> mReceivers;
  OvSignal0 mSignal;
  std::vector<Entry> mList;
  // Whether each entry of mList was made by connectKept.
  std::vector<bool> mKept;
  std::vector<bool> mLinked;
  std::vector<uint32_t> mPlaces;
};

void OvSignalModelTest::runSteps(unsigned keptShare)
{
  std::mt19937 random(GetParam().first);
  // Many receivers make a long run: the list grows to hundreds of entries first.
  const unsigned steps = cReceivers > 100 ? 8000 : 3000;
  const unsigned checkEvery = cReceivers > 100 ? 53 : 7;
  for (unsigned step = 0; step < steps; ++step) {
    // Connections win over disconnections for the first half, lose in the second: the list
    // grows past the counting length and shrinks back.
    const bool growing = step < steps / 2;
    const Entry entry(unsigned(random() % cReceivers), unsigned(random() % 2));
    const unsigned kind = unsigned(random() % 20);
    const bool kept = unsigned(random() % 20) < keptShare;
    if (kept && kind < 18) {
      if (kind < (growing ? 12u : 6u)) {
        // Its receiver never makes a kept connection twice; an equal slot connected some other
        // way refuses it.
        if (holdsKept(entry))
          continue;
        const bool duplicate = findInList(entry) != mList.end();
        ASSERT_EQ(mSignal.connectKept(keptSlotOf(entry)), !duplicate) << "step " << step << ": connectKept";
        if (!duplicate)
          insertEntry(entry, true, false);
      } else {
        // Whatever the receiver kept, the first equal entry goes.
        const auto found = findInList(entry);
        ASSERT_EQ(mSignal.disconnectKept(keptSlotOf(entry)), found != mList.end())
            << "step " << step << ": disconnectKept";
        if (found != mList.end())
          eraseEntry(std::size_t(found - mList.begin()));
      }
    } else if (kind < (growing ? 12u : 6u)) {
      const bool duplicate = findInList(entry) != mList.end();
      ASSERT_EQ(mSignal.connect(slotOf(entry)), !duplicate) << "step " << step << ": connect";
      if (!duplicate)
        insertEntry(entry, false, false);
    } else if (kind == 12) {
      // Without the duplicate test, at either end: equal entries go first to last.
      const bool front = random() % 2 == 0;
      mSignal.connectUnsafe(slotOf(entry), front ? OvSignal::eFront : OvSignal::eBack);
      insertEntry(entry, false, front);
    } else if (kind < 18) {
      const auto found = findInList(entry);
      ASSERT_EQ(mSignal.disconnect(slotOf(entry)), found != mList.end()) << "step " << step << ": disconnect";
      if (found != mList.end())
        eraseEntry(std::size_t(found - mList.begin()));
    } else if (kind == 18) {
      // Every slot of one receiver goes, as when it ends; its link is left to it.
      mSignal.disconnectAll(mReceivers[entry.first].get());
      eraseReceiver(entry.first);
      mReceivers[entry.first]->unlinkASignal(&mSignal);
    } else if (!mList.empty()) {
      // A slot disconnects another entry from inside an emission: the entry is not called
      // when the walk has not reached it yet, and the list is compacted afterwards.
      std::size_t caller = random() % mList.size();
      const Entry victim = mList[random() % mList.size()];
      const Entry callerEntry = mList[caller];
      Receiver& callerReceiver = *mReceivers[callerEntry.first];
      if (callerEntry.second != 0 || victim == callerEntry)
        continue;
      // The walk runs from the end: the last of equal entries acts.
      for (std::size_t i = caller; i < mList.size(); ++i)
        if (mList[i] == callerEntry)
          caller = i;
      // A receiver that keeps the place of its victim's entry ends it through that place.
      const bool byPlace = keptShare != 0 && holdsKept(victim);
      callerReceiver.mAction = [&](Receiver& self) {
        self.mAction = nullptr;
        if (byPlace)
          mSignal.disconnectKept(keptSlotOf(victim));
        else
          mSignal.disconnect(slotOf(victim));
      };
      mLog.clear();
      mSignal();
      callerReceiver.mAction = nullptr;
      std::vector<std::string> expected;
      const std::size_t victimPlace = std::size_t(findInList(victim) - mList.begin());
      for (std::size_t i = mList.size(); i-- > 0;)
        if (!(i == victimPlace && i < caller))
          expected.push_back(nameOf(mList[i]));
      ASSERT_EQ(mLog, expected) << "step " << step << ": an emission that disconnects";
      eraseEntry(victimPlace);
    }
    if (step % checkEvery == 0 || step == steps - 1) {
      ASSERT_NO_FATAL_FAILURE(checkAgainstList(step));
    }
  }
}

namespace {

// What one slot does from inside an emission, the first time it is called.
struct InnerAction
{
  enum Kind
  {
    eConnect,
    eConnectUnsafeFront,
    eConnectUnsafeBack,
    eDisconnect,
    eDisconnectAll,
    eEmit,
  };
  Kind kind;
  Entry target;
};

// An entry of the plain list while emissions run: entries are only marked gone or added then.
struct LiveEntry
{
  Entry entry;
  bool alive;
};

} // namespace

// Emissions whose slots connect (checked, or unchecked at either end), disconnect, strip a
// receiver of every slot, and emit again from inside, against the plain list: an emission
// calls the entries it started with, from the last to the first, each while it is still
// there; entries added meanwhile wait for the next emission; a nested emission calls the
// entries there when it starts; gone entries count until the outermost emission ends.
void OvSignalModelTest::runEmissionSteps()
{
  std::mt19937 random(GetParam().first ^ 0x5eedu);
  const unsigned steps = cReceivers > 100 ? 1500 : 1200;
  for (unsigned step = 0; step < steps; ++step) {
    const Entry pick(unsigned(random() % cReceivers), unsigned(random() % 2));
    const unsigned kind = unsigned(random() % 10);
    // Outside emissions the list grows to a few entries per receiver, then shrinks.
    const bool growing = (step / 300) % 2 == 0;
    if (kind < (growing ? 4u : 2u)) {
      const bool duplicate = findInList(pick) != mList.end();
      ASSERT_EQ(mSignal.connect(slotOf(pick)), !duplicate) << "step " << step;
      if (!duplicate)
        insertEntry(pick, false, false);
      continue;
    }
    if (kind < 5) {
      const auto found = findInList(pick);
      ASSERT_EQ(mSignal.disconnect(slotOf(pick)), found != mList.end()) << "step " << step;
      if (found != mList.end())
        eraseEntry(std::size_t(found - mList.begin()));
      continue;
    }
    // An emission with actions for a few receivers, each run at its receiver's first call.
    std::vector<std::pair<unsigned, InnerAction>> actions;
    const unsigned nbActions = 1 + unsigned(random() % 4);
    for (unsigned a = 0; a < nbActions; ++a) {
      const unsigned caller = unsigned(random() % cReceivers);
      const bool taken = std::any_of(actions.begin(), actions.end(),
                                     [caller](const std::pair<unsigned, InnerAction>& x) { return x.first == caller; });
      const Entry target(unsigned(random() % cReceivers), unsigned(random() % 2));
      const InnerAction::Kind what = InnerAction::Kind(random() % 6);
      if (!taken)
        actions.emplace_back(caller, InnerAction{what, target});
    }

    // The plain list's answer first.
    std::list<LiveEntry> live;
    for (const Entry& entry : mList)
      live.push_back({entry, true});
    std::vector<bool> linked = mLinked;
    std::vector<bool> pending(cReceivers, false);
    for (const auto& action : actions)
      pending[action.first] = true;
    std::vector<std::string> expectedLog;
    std::vector<unsigned> expectedCounts;
    const auto holdsAlive = [&live](unsigned receiver) {
      return std::any_of(live.begin(), live.end(),
                         [receiver](const LiveEntry& e) { return e.alive && e.entry.first == receiver; });
    };
    std::function<void(bool)> emitPlain = [&](bool nested) {
      std::vector<LiveEntry*> started;
      for (LiveEntry& e : live)
        started.push_back(&e);
      for (std::size_t i = started.size(); i-- > 0;) {
        if (!started[i]->alive)
          continue;
        const Entry called = started[i]->entry;
        expectedLog.push_back(nameOf(called));
        if (called.second != 0 || !pending[called.first])
          continue;
        pending[called.first] = false;
        const InnerAction action =
            std::find_if(actions.begin(), actions.end(), [&](const std::pair<unsigned, InnerAction>& x) {
              return x.first == called.first;
            })->second;
        const Entry& target = action.target;
        switch (action.kind) {
        case InnerAction::eConnect:
          if (std::none_of(live.begin(), live.end(),
                           [&](const LiveEntry& e) { return e.alive && e.entry == target; })) {
            if (!holdsAlive(target.first))
              linked[target.first] = true;
            live.push_back({target, true});
          }
          break;
        case InnerAction::eConnectUnsafeFront:
        case InnerAction::eConnectUnsafeBack:
          if (!holdsAlive(target.first))
            linked[target.first] = true;
          if (action.kind == InnerAction::eConnectUnsafeFront)
            live.push_front({target, true});
          else
            live.push_back({target, true});
          break;
        case InnerAction::eDisconnect:
          for (LiveEntry& e : live) {
            if (e.alive && e.entry == target) {
              e.alive = false;
              if (!holdsAlive(target.first))
                linked[target.first] = false;
              break;
            }
          }
          break;
        case InnerAction::eDisconnectAll:
          for (LiveEntry& e : live)
            if (e.entry.first == target.first)
              e.alive = false;
          linked[target.first] = false;
          break;
        case InnerAction::eEmit:
          // One level deep: a nested emission's own actions would nest further.
          if (!nested)
            emitPlain(true);
          break;
        }
        expectedCounts.push_back(unsigned(live.size()));
      }
    };
    emitPlain(false);

    // The signal, with the same actions.
    std::vector<unsigned> counts;
    unsigned depth = 0;
    for (const auto& action : actions) {
      const InnerAction inner = action.second;
      mReceivers[action.first]->mAction = [&, inner](Receiver& self) {
        self.mAction = nullptr;
        switch (inner.kind) {
        case InnerAction::eConnect:
          mSignal.connect(slotOf(inner.target));
          break;
        case InnerAction::eConnectUnsafeFront:
          mSignal.connectUnsafe(slotOf(inner.target), OvSignal::eFront);
          break;
        case InnerAction::eConnectUnsafeBack:
          mSignal.connectUnsafe(slotOf(inner.target), OvSignal::eBack);
          break;
        case InnerAction::eDisconnect:
          mSignal.disconnect(slotOf(inner.target));
          break;
        case InnerAction::eDisconnectAll:
          mSignal.disconnectAll(mReceivers[inner.target.first].get());
          mReceivers[inner.target.first]->unlinkASignal(&mSignal);
          break;
        case InnerAction::eEmit:
          if (depth == 0) {
            ++depth;
            mSignal();
            --depth;
          }
          break;
        }
        counts.push_back(mSignal.getNbConnectedSlots());
      };
    }
    mLog.clear();
    mSignal();
    for (const auto& action : actions)
      mReceivers[action.first]->mAction = nullptr;
    ASSERT_EQ(mLog, expectedLog) << "step " << step;
    ASSERT_EQ(counts, expectedCounts) << "step " << step << ": entries counted during the emission";

    // The outermost emission's end drops the gone entries.
    mList.clear();
    mKept.clear();
    for (const LiveEntry& e : live) {
      if (e.alive) {
        mList.push_back(e.entry);
        mKept.push_back(false);
      }
    }
    mLinked = linked;
    if (step % 5 == 0 || step == steps - 1) {
      ASSERT_NO_FATAL_FAILURE(checkAgainstList(step));
    }
  }
}

TEST_P(OvSignalModelTest, ConnectionsAreThoseOfAPlainListAfterEveryChange)
{
  runSteps(0);
}

TEST_P(OvSignalModelTest, KeptConnectionsMixedWithOthersAreThoseOfAPlainList)
{
  runSteps(10);
}

TEST_P(OvSignalModelTest, KeptConnectionsAloneAreThoseOfAPlainList)
{
  runSteps(20);
}

TEST_P(OvSignalModelTest, ChangesFromInsideEmissionsAreThoseOfAPlainList)
{
  runEmissionSteps();
}

INSTANTIATE_TEST_SUITE_P(Seeds, OvSignalModelTest,
                         ::testing::Values(std::make_pair(1u, 40u), std::make_pair(5u, 40u), std::make_pair(99u, 40u),
                                           std::make_pair(2026u, 40u), std::make_pair(7u, 600u),
                                           std::make_pair(2027u, 600u)));

// A receiver that ends while its slots are on a long, counted list leaves no entry behind,
// and a new receiver at the same address starts without any.
TEST(OvSignalCountedList, AnEndedReceiverLeavesNothingOnACountedList)
{
  std::vector<std::string> log;
  OvSignal0 signal;
  std::vector<std::unique_ptr<Receiver>> receivers;
  for (unsigned i = 0; i < 30; ++i) {
    receivers.emplace_back(new Receiver("R" + std::to_string(i), log));
    ASSERT_TRUE(signal.connect(OvSlot0<Receiver>(receivers.back().get(), &Receiver::onSignal)));
  }
  ASSERT_TRUE(signal.connect(OvSlot0<Receiver>(receivers[3].get(), &Receiver::onOther)));
  receivers[3].reset();
  EXPECT_EQ(signal.getNbConnectedSlots(), 29u);
  receivers[3].reset(new Receiver("new", log));
  EXPECT_FALSE(signal.hasConnectedSlots(receivers[3].get()));
  EXPECT_TRUE(signal.connect(OvSlot0<Receiver>(receivers[3].get(), &Receiver::onSignal)));
  EXPECT_FALSE(signal.connect(OvSlot0<Receiver>(receivers[3].get(), &Receiver::onSignal)));
  log.clear();
  signal();
  EXPECT_EQ(log.size(), 30u);
  EXPECT_EQ(log.front(), "new");
}

} // namespace
