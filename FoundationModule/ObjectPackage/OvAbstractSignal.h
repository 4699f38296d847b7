#pragma once

#include "ObjectPackage/OvSignal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace OvFoundation {

// A signal over one typed slot interface (OvSlotBase0, OvSlotBase1, ...): the typed slot list
// and its connection rules. The concrete signals add the parameters and the emission.
template <class SlotBase> class OvAbstractSignal : public OvSignal
{
public:
  typedef SlotBase SlotBaseType;

  OvAbstractSignal() {}

  // Connections are not copied (see OvSignal).
  OvAbstractSignal(const OvAbstractSignal& other)
    : OvSignal(other)
  {
  }
  OvAbstractSignal& operator=(const OvAbstractSignal&) { return *this; }

  ~OvAbstractSignal() override
  {
    for (SlotBase* slot : mSlots) {
      if (!slot)
        continue;
      if (OvHasSlots* receiver = slot->getReceiver())
        receiver->unlinkASignal(this);
      delete slot;
    }
    mSlots.clear();
  }

  unsigned getNbConnectedSlots() const override { return unsigned(mSlots.size() - this->getNbParkedSlots()); }

  void disconnectAll(const OvHasSlots* receiver) override
  {
    if (!this->mayHoldSlotOf(receiver)) {
      disconnectAllGenericSlots(receiver);
      return;
    }
    if (mEmitDepth == 0 && disconnectSoleCountedSlot(receiver)) {
      disconnectAllGenericSlots(receiver);
      return;
    }
    this->forgetReceiver(receiver);
    if (mEmitDepth != 0) {
      // A running emission holds positions into the list: null the entries, keep the places.
      for (SlotBase*& slot : mSlots) {
        if (slot && slot->getReceiver() == receiver) {
          dropSlot(slot);
          slot = nullptr;
          mHasNullSlots = true;
        }
      }
    } else {
      std::size_t kept = 0;
      for (SlotBase* slot : mSlots) {
        if (!slot)
          continue;
        if (slot->getReceiver() == receiver)
          dropSlot(slot);
        else
          mSlots[kept++] = slot;
      }
      mSlots.resize(kept);
      this->clearParkedSlots();
      slotsMoved();
    }
    disconnectAllGenericSlots(receiver);
  }

  bool hasConnectedSlots(const OvHasSlots* receiver) const override
  {
    if (receiver != nullptr && this->countsReceivers())
      return this->mayHoldSlotOf(receiver) || hasConnectedGenericSlots(receiver);
    for (const SlotBase* slot : mSlots)
      if (slot && slot->getReceiver() == receiver)
        return true;
    return hasConnectedGenericSlots(receiver);
  }

  using OvSignal::connect;
  using OvSignal::disconnect;
  using OvSignal::isConnected;

  // False when an equal slot is already connected. Once the list is long, a receiver without
  // entries here is told from the receiver counts, without a walk.
  bool connect(const SlotBase& slot)
  {
    if (findSlot(slot) != mSlots.end())
      return false;
    linkReceiver(slot.getReceiver());
    appendSlot(slot.clone());
    return true;
  }

  // Connects without the duplicate test: an equal slot connected twice is called twice.
  bool connectUnsafe(const SlotBase& slot, ConnectionPosition position = eBack)
  {
    linkReceiver(slot.getReceiver());
    return connectUnsafeNoCheck(slot, position);
  }

  // Neither tests for duplicates nor links the receiver: the caller must link it, or remove
  // the slot before the receiver ends.
  bool connectUnsafeNoCheck(const SlotBase& slot, ConnectionPosition position = eBack)
  {
    if (position == eFront) {
      mSlots.insert(mSlots.begin(), slot.clone());
      this->countAddedSlot(mSlots.front()->getReceiver(), 0);
      slotsMoved();
      noteFrontInsertion();
      startCountingWhenLong();
    } else
      appendSlot(slot.clone());
    return true;
  }

  // False when no equal slot is connected.
  bool disconnect(const SlotBase& slot)
  {
    // Read before the stored slot goes: the argument may be that very slot.
    OvHasSlots* receiver = slot.getReceiver();
    if (mEmitDepth == 0 && receiver != nullptr && this->countsReceivers()) {
      // A counted list: the receiver's count tells at once that it has no entry here, and the
      // usual case, its one entry at the place noted, is found, uncounted and parked through
      // that one look-up.
      typename OvSignal::OvReceiverTable::Entry* entry = this->mTables->receivers.find(receiver);
      if (entry == nullptr)
        return false;
      const std::size_t place = entry->place;
      if (entry->count == 1 && isSoleEntryOf(receiver, place)) {
        if (!mSlots[place]->isEqual(slot))
          return false;
        this->mTables->receivers.erase(entry);
        dropSlot(mSlots[place]);
        parkEntry(place);
        // No typed entry of the receiver is left: only a generic one keeps it linked.
        if (!this->hasConnectedGenericSlots(receiver))
          receiver->unlinkASignal(this);
        return true;
      }
    }
    const typename SlotList::const_iterator found = findSlot(slot);
    if (found == mSlots.end())
      return false;
    const std::size_t place = std::size_t(found - mSlots.begin());
    this->countRemovedSlot((*found)->getReceiver());
    dropSlot(*found);
    if (mEmitDepth != 0) {
      mSlots[place] = nullptr;
      mHasNullSlots = true;
    } else if (this->countsReceivers()) {
      parkEntry(place);
    } else {
      mSlots.erase(found);
      slotsMoved();
    }
    unlinkReceiverIfUnused(receiver);
    return true;
  }

  bool isConnected(const SlotBase& slot) const { return findSlot(slot) != mSlots.end(); }

  // Appends a slot whose receiver keeps the place of its entry (where the slot's getKeptPlace
  // points: written now and whenever the entry moves) and never connects it twice itself. The
  // receiver is not linked: it must disconnect the slot before it ends. While every entry is
  // such a slot, neither a duplicate test nor the receiver counts are needed: no slot of
  // another kind can be equal to this one. False, connecting nothing, when an equal slot is
  // connected.
  bool connectKept(const SlotBase& slot)
  {
    uint32_t* const place = slot.getKeptPlace();
    if (place == nullptr)
      return connect(slot);
    const bool onlyKept = holdsOnlyKeptSlots();
    if (!onlyKept && findSlot(slot) != mSlots.end())
      return false;
    SlotBase* stored = slot.clone();
    ++this->editTables().keptSlots;
    if (this->countsReceivers() || !onlyKept) {
      appendSlot(stored);
    } else {
      mSlots.push_back(stored);
    }
    *place = uint32_t(mSlots.size() - 1);
    return true;
  }

  // Removes the entry that connectKept made, found at the place its receiver keeps. Any other
  // equal slot on the list (connected some other way) is left to disconnect, which removes the
  // first equal entry. False when no equal slot is connected.
  bool disconnectKept(const SlotBase& slot)
  {
    uint32_t* const kept = slot.getKeptPlace();
    const std::size_t place = kept != nullptr ? std::size_t(*kept) : mSlots.size();
    if (place >= mSlots.size() || !holdsOnlyKeptSlots() || mSlots[place] == nullptr ||
        mSlots[place]->getKeptPlace() != kept || !mSlots[place]->isEqual(slot))
      return disconnect(slot);
    OvHasSlots* receiver = mSlots[place]->getReceiver();
    this->countRemovedSlot(receiver);
    dropSlot(mSlots[place]);
    if (mEmitDepth != 0) {
      mSlots[place] = nullptr;
      mHasNullSlots = true;
    } else
      parkEntry(place);
    // A receiver linked by a connection of another kind, gone since, is unlinked with its last
    // entry; one that was never linked is not searched for.
    if (receiver != nullptr && receiver->getSenderList().contains(this))
      this->unlinkReceiverIfUnused(receiver);
    return true;
  }

  // The typed slot when it is the signal's only connection (no other typed slot, no generic
  // slot, not nulled by a running emission); null otherwise. An owner that knows that slot may
  // do what an emission would do without emitting.
  SlotBase* getSoleSlot() const
  {
    if (getNbConnectedSlots() != 1 || this->hasGenericSlots())
      return nullptr;
    if (this->getNbParkedSlots() == 0)
      return mSlots.front();
    // Parked entries make at most half the list: it holds two entries here.
    for (SlotBase* slot : mSlots)
      if (slot != nullptr)
        return slot;
    return nullptr;
  }
  // True when neither list holds an entry: an emission would call nothing and change nothing
  // (nulled entries keep their places until the outermost emission ends, so they count).
  bool hasNoEntries() const { return mSlots.size() == this->getNbParkedSlots() && !this->hasGenericSlots(); }

protected:
  typedef std::vector<SlotBase*> SlotList;

  using OvSignal::findSlot;

  // Equal slots have the same receiver: the receivers are compared first, and a receiver
  // that the counts know to have no entry is not searched for.
  typename SlotList::const_iterator findSlot(const SlotBase& slot) const
  {
    const OvHasSlots* receiver = slot.getReceiver();
    // A receiver's only entry is at its noted place; among several equal ones the first wins.
    std::size_t place = 0;
    const long count = this->countSlotsOf(receiver, place);
    if (count == 0)
      return mSlots.end();
    if (count == 1 && isSoleEntryOf(receiver, place))
      return mSlots[place]->isEqual(slot) ? mSlots.begin() + std::ptrdiff_t(place) : mSlots.end();
    for (typename SlotList::const_iterator it = mSlots.begin(); it != mSlots.end(); ++it)
      if (*it && (*it)->getReceiver() == receiver && (*it)->isEqual(slot))
        return it;
    return mSlots.end();
  }

  // Appends a stored slot (a clone, now the signal's) and keeps the receiver counts.
  void appendSlot(SlotBase* stored)
  {
    mSlots.push_back(stored);
    this->countAddedSlot(stored->getReceiver(), mSlots.size() - 1);
    startCountingWhenLong();
  }

  void startCountingWhenLong()
  {
    if (this->countsReceivers() || mSlots.size() < this->cReceiverCountLength)
      return;
    std::vector<const OvHasSlots*> receivers;
    receivers.reserve(mSlots.size());
    for (const SlotBase* slot : mSlots)
      receivers.push_back(slot != nullptr ? slot->getReceiver() : nullptr);
    this->startCountingReceivers(receivers);
  }

  // True when the noted place of a receiver with one entry still holds it.
  bool isSoleEntryOf(const OvHasSlots* receiver, std::size_t place) const
  {
    return place < mSlots.size() && mSlots[place] != nullptr && mSlots[place]->getReceiver() == receiver;
  }

  // Notes again where each receiver's entries are, after entries moved, and tells the
  // receivers that keep the places of theirs.
  void slotsMoved()
  {
    const bool counts = this->countsReceivers();
    if (!counts && this->getNbKeptSlots() == 0)
      return;
    for (std::size_t place = 0; place < mSlots.size(); ++place) {
      const SlotBase* slot = mSlots[place];
      if (slot == nullptr)
        continue;
      if (counts)
        this->notePlace(slot->getReceiver(), place);
      if (uint32_t* kept = slot->getKeptPlace())
        *kept = uint32_t(place);
    }
  }

  // True when every entry that is not null was made by connectKept (or there is none).
  bool holdsOnlyKeptSlots() const { return mSlots.size() - this->getNbParkedSlots() == this->getNbKeptSlots(); }

  // Deletes a stored slot that leaves the list, keeping the count of kept entries.
  void dropSlot(SlotBase* slot)
  {
    if (slot->getKeptPlace() != nullptr)
      --this->mTables->keptSlots;
    delete slot;
  }

  // Outside any emission, on a counted list: nulls the entry (its slot already deleted) in
  // place, and drops the nulls once they make half the list.
  void parkEntry(std::size_t place)
  {
    mSlots[place] = nullptr;
    if (this->parkSlot(mSlots.size()))
      dropNullEntries();
  }

  void dropNullEntries()
  {
    mSlots.erase(std::remove(mSlots.begin(), mSlots.end(), nullptr), mSlots.end());
    this->clearParkedSlots();
    slotsMoved();
  }

  // disconnectAll's short way, outside emissions: the receiver's only entry, found at its
  // noted place, is parked. False when the receiver has more entries or the place is stale.
  bool disconnectSoleCountedSlot(const OvHasSlots* receiver)
  {
    std::size_t place = 0;
    if (this->countSlotsOf(receiver, place) != 1 || !isSoleEntryOf(receiver, place))
      return false;
    this->countRemovedSlot(receiver);
    dropSlot(mSlots[place]);
    parkEntry(place);
    return true;
  }

  // Calls the typed slots, last in the list first, reading each entry afresh: an earlier slot
  // may have nulled it or made the list grow. Slots added during the walk are not called.
  // False when a slot ended the signal.
  template <class... Args> bool callSlots(const Emission& emission, Args&... arguments)
  {
    for (std::size_t i = mSlots.size(); i > 0; --i) {
      if (SlotBase* slot = mSlots[i - 1 + emission.mNbFrontInsertions]) {
        (*slot)(arguments...);
        if (emission.mIsSignalDestroyed)
          return false;
      }
    }
    return true;
  }

  void endEmission(Emission& emission)
  {
    if (leaveEmission(emission))
      compactSlots();
  }

  // Drops the entries nulled during the emissions that just ended; kept out of line, off the
  // emissions' common path.
  __attribute__((noinline)) void compactSlots()
  {
    dropNullEntries();
    compactGenericSlots();
  }

  SlotList mSlots;
};

} // namespace OvFoundation
