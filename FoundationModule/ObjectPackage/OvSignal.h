#pragma once

#include "ObjectPackage/OvGenericSlotBase.h"
#include "ObjectPackage/OvHasSlots.h"
#include "OvFoundationExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace OvFoundation {

// Base of the engine's signals. A signal owns the slots connected to it: the typed slots in
// OvAbstractSignal, the generic ones here. It is itself a receiver, so a signal may be
// connected to another signal.
//
// Emission is re-entrant on its thread: while any emission runs, entries of the slot lists are
// only nulled or added, never erased, and the outermost emission compacts the lists when it
// ends.
class OV_FOUNDATION_API OvSignal : public OvHasSlots
{
public:
  enum ConnectionPosition
  {
    eFront = 0,
    eBack = 1
  };

  OvSignal();

  // Connections belong to the signal object, not to its value: a copy starts with no slot and
  // an assigned signal keeps its own.
  OvSignal(const OvSignal& other);
  OvSignal& operator=(const OvSignal& other);

  virtual ~OvSignal();

  // Entries of the typed list, nulled ones included until the emission ends; generic slots are
  // not counted.
  virtual unsigned getNbConnectedSlots() const = 0;
  virtual unsigned getNbParameters() const = 0;
  // The type of a parameter, references dropped; void when the index is not below the count.
  virtual const std::type_info& getParameterType(unsigned index) const = 0;
  // Removes every slot of the receiver from both lists but leaves the receiver's sender list
  // alone: it serves the receiver's destructor.
  virtual void disconnectAll(const OvHasSlots* receiver) = 0;
  virtual bool hasConnectedSlots(const OvHasSlots* receiver) const = 0;

  // False when an equal slot is already connected.
  bool connect(const OvGenericSlotBase& slot);
  // False when no equal slot is connected.
  bool disconnect(const OvGenericSlotBase& slot);
  bool isConnected(const OvGenericSlotBase& slot) const;
  // True when a slot of either list is connected, nulled entries of a running emission
  // included.
  bool hasAnySlot() const { return getNbConnectedSlots() != 0 || hasGenericSlots(); }
  // True when a slot of the generic list is connected.
  bool hasGenericSlots() const { return mTables != nullptr && !mTables->genericSlots.empty(); }

protected:
  typedef std::vector<OvGenericSlotBase*> GenericSlotList;

  // One running emission of this signal, on the emitting call's stack. Emissions nest, each
  // frame linked to the one it runs inside.
  struct Emission
  {
    Emission* mOuter;
    // Slots put in front of the typed list since this emission began: the walk's positions
    // shift by that much.
    uint32_t mNbFrontInsertions;
    // Set when a slot ended the signal: the emission must then return without touching it.
    bool mIsSignalDestroyed;
  };

  // A typed list that reaches this length starts counting its entries by receiver: from then
  // on a connection learns in constant time that the list holds no slot of its receiver (so
  // none equal to it), and a disconnection finds the slot at the place noted for its receiver,
  // however many receivers share the signal.
  static const std::size_t cReceiverCountLength = 16;

  // The receivers of a counted typed list, open-addressed (linear probing, no tombstones): for
  // each, its entries that are not null and the place of the one appended or renumbered last.
  // The place is a hint, checked against the list before use.
  class OV_FOUNDATION_API OvReceiverTable
  {
  public:
    struct Entry
    {
      const OvHasSlots* receiver;
      uint32_t count;
      uint32_t place;
    };

    // Null when the receiver has no entry.
    Entry* find(const OvHasSlots* receiver);
    const Entry* find(const OvHasSlots* receiver) const { return const_cast<OvReceiverTable*>(this)->find(receiver); }
    // The receiver's entry, made with a zero count when missing. Earlier entries may move.
    Entry& add(const OvHasSlots* receiver);
    void erase(Entry* entry);
    void clear();

  private:
    std::size_t homeOf(const OvHasSlots* receiver) const;
    void grow();

    std::vector<Entry> mEntries;
    std::size_t mUsed = 0;
    unsigned mShift = 64;
  };

  // What most signals never need, made on first need and kept until the signal ends (a
  // running emission may be walking the generic list): the generic slots, and the count of the
  // typed list's entries by receiver.
  struct OvSlotTables
  {
    GenericSlotList genericSlots;
    // The entries that are not null, by their non-null receiver; kept while countsReceivers.
    OvReceiverTable receivers;
    // Entries of a counted list nulled by a disconnection outside any emission: they keep
    // their places until they make half the list, so that a disconnection moves no other
    // entry. They are not connections: getNbConnectedSlots leaves them out.
    uint32_t parkedSlots = 0;
    // Entries whose receiver keeps their place (OvAbstractSignal::connectKept), not null.
    uint32_t keptSlots = 0;
    bool countsReceivers = false;
  };

  OvSlotTables& editTables();
  // The generic slots; an empty list when none was ever connected.
  const GenericSlotList& getGenericSlotList() const;

  // Receiver counts of the typed list, kept by OvAbstractSignal. With counting off, every
  // receiver may have entries.
  bool countsReceivers() const { return mTables != nullptr && mTables->countsReceivers; }
  // False only when counting is on and the list holds no entry of the (non-null) receiver.
  bool mayHoldSlotOf(const OvHasSlots* receiver) const;
  // With counting on and a non-null receiver: how many entries of it the list holds, and the
  // place last noted for one of them (exact when it holds one; the caller checks it). -1 with
  // counting off or no receiver.
  long countSlotsOf(const OvHasSlots* receiver, std::size_t& place) const;
  // One entry of the receiver more, at the place given; nothing with counting off or no
  // receiver.
  void countAddedSlot(const OvHasSlots* receiver, std::size_t place);
  // One entry of the receiver less; nothing with counting off or no receiver.
  void countRemovedSlot(const OvHasSlots* receiver);
  // Notes the place of an entry of the receiver after the list moved its entries.
  void notePlace(const OvHasSlots* receiver, std::size_t place);
  // Forgets every entry of the receiver.
  void forgetReceiver(const OvHasSlots* receiver);
  // Starts counting from the receivers given, one per entry in list order (null ones are
  // skipped).
  void startCountingReceivers(const std::vector<const OvHasSlots*>& receivers);
  // The entries parked by disconnections outside emissions (see OvSlotTables).
  uint32_t getNbParkedSlots() const { return mTables != nullptr ? mTables->parkedSlots : 0; }
  // One more parked entry; true when they now make half the list of `length` entries and the
  // list must be compacted.
  bool parkSlot(std::size_t length);
  // The entries whose receiver keeps their place (see OvSlotTables).
  uint32_t getNbKeptSlots() const { return mTables != nullptr ? mTables->keptSlots : 0; }
  void clearParkedSlots()
  {
    if (mTables != nullptr)
      mTables->parkedSlots = 0;
  }

  GenericSlotList::const_iterator findSlot(const OvGenericSlotBase& slot) const;

  void beginEmission(Emission& emission)
  {
    emission.mOuter = mEmission;
    emission.mNbFrontInsertions = 0;
    emission.mIsSignalDestroyed = false;
    mEmission = &emission;
    ++mEmitDepth;
  }
  // Leaves the emission; true when the lists must be compacted now (the outermost emission
  // ended and entries were nulled).
  bool leaveEmission(Emission& emission)
  {
    mEmission = emission.mOuter;
    --mEmitDepth;
    return mHasNullSlots && mEmitDepth == 0;
  }
  // Calls the generic slots, last connected first; false when a slot ended the signal.
  bool callGenericSlots(const OvGenericSlotBase::Arguments& arguments, const Emission& emission);
  void compactGenericSlots();
  // Keeps the running emissions' walks on their slots after an insertion at the front.
  void noteFrontInsertion();
  // Linking rule shared by both lists: a receiver is linked while it has a slot here.
  void linkReceiver(OvHasSlots* receiver);
  void unlinkReceiverIfUnused(OvHasSlots* receiver);

  bool hasConnectedGenericSlots(const OvHasSlots* receiver) const;
  void disconnectAllGenericSlots(const OvHasSlots* receiver);

  int32_t mEmitDepth;
  bool mHasNullSlots;
  std::unique_ptr<OvSlotTables> mTables;

private:
  Emission* mEmission;
};

} // namespace OvFoundation
