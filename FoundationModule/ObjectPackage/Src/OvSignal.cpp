/*
 * Keeps the generic slots of a signal and lets them be connected, removed or called, even by a
 * slot that the signal is calling. The slot list and the receiver table live in tables made on
 * first need. While an emission runs, a removed slot is deleted but its entry stays as null, so
 * that positions held by the walk remain valid until compactGenericSlots closes the gaps. Running
 * emissions form a chain from mEmission outward, through which the destructor tells them that the
 * signal is gone. The receiver table answers how many counted slots a receiver has without walking
 * a list.
 */
#include "ObjectPackage/OvSignal.h"

namespace OvFoundation {

OvSignal::OvSignal()
  : mEmitDepth(0)
  , mHasNullSlots(false)
  , mEmission(nullptr)
{
}

// Connections are not copied: the new signal starts without slot tables and outside any emission.
OvSignal::OvSignal(const OvSignal& other)
  : OvHasSlots(other)
  , mEmitDepth(0)
  , mHasNullSlots(false)
  , mEmission(nullptr)
{
}

// Leaves the connections and running emissions of this signal as they are.
OvSignal& OvSignal::operator=(const OvSignal&)
{
  return *this;
}

OvSignal::~OvSignal()
{
  // Nested emissions all need the mark, since each one regains control in turn and must stop
  // before it reads a member.
  for (Emission* emission = mEmission; emission; emission = emission->mOuter)
    emission->mIsSignalDestroyed = true;
  if (mTables == nullptr)
    return;
  for (OvGenericSlotBase* slot : mTables->genericSlots) {
    // Null entries remain when the signal dies during an emission that has disconnected slots.
    if (!slot)
      continue;
    // The receiver is asked for before the delete, because the slot is what knows it.
    if (OvHasSlots* receiver = slot->getReceiver())
      receiver->unlinkASignal(this);
    delete slot;
  }
  mTables->genericSlots.clear();
}

OvSignal::OvSlotTables& OvSignal::editTables()
{
  if (mTables == nullptr)
    mTables.reset(new OvSlotTables);
  return *mTables;
}

// Before the tables exist this returns one shared empty list, so iterators from separate calls can
// still be compared with end().
const OvSignal::GenericSlotList& OvSignal::getGenericSlotList() const
{
  static const GenericSlotList cNoGenericSlots;
  return mTables != nullptr ? mTables->genericSlots : cNoGenericSlots;
}

// The top bits of the mixed address give the index: with 64 entries mShift is 58, which leaves 0
// to 63. An empty table has a shift of 64, which is not valid for a 64-bit value, so callers check
// for entries or grow first.
std::size_t OvSignal::OvReceiverTable::homeOf(const OvHasSlots* receiver) const
{
  // A full 64-bit mix: receivers are often objects of one size made in a row, whose addresses
  // step by a constant, and a single multiplication leaves such steps in long runs of
  // neighbouring homes.
  uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(receiver));
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return std::size_t(x >> mShift);
}

// Linear probing from the home entry. The loop ends because the table is at most half full, so an
// empty entry is always met. The receiver must not be null, as null marks an empty entry.
OvSignal::OvReceiverTable::Entry* OvSignal::OvReceiverTable::find(const OvHasSlots* receiver)
{
  if (mEntries.empty())
    return nullptr;
  const std::size_t mask = mEntries.size() - 1;
  for (std::size_t i = homeOf(receiver);; i = (i + 1) & mask) {
    Entry& entry = mEntries[i];
    if (entry.receiver == receiver)
      return &entry;
    if (entry.receiver == nullptr)
      return nullptr;
  }
}

// Returns the existing entry or a new one with a count of zero, which the caller raises. The
// reference holds only until the table next changes, since growing and erasing move entries. With
// 64 entries, the 33rd receiver makes it grow (66 > 64).
OvSignal::OvReceiverTable::Entry& OvSignal::OvReceiverTable::add(const OvHasSlots* receiver)
{
  if (Entry* found = find(receiver))
    return *found;
  // At most half full: probes stay short.
  if ((mUsed + 1) * 2 > mEntries.size())
    grow();
  // Taken after the possible growth, which changes both the size and the shift.
  const std::size_t mask = mEntries.size() - 1;
  std::size_t i = homeOf(receiver);
  while (mEntries[i].receiver != nullptr)
    i = (i + 1) & mask;
  mEntries[i] = Entry{receiver, 0, 0};
  ++mUsed;
  return mEntries[i];
}

void OvSignal::OvReceiverTable::erase(Entry* entry)
{
  // Backward-shift deletion: each later entry of the run that may sit in the hole moves into
  // it, so that every probe still meets its receiver before an empty entry.
  const std::size_t mask = mEntries.size() - 1;
  std::size_t hole = std::size_t(entry - mEntries.data());
  for (std::size_t next = (hole + 1) & mask; mEntries[next].receiver != nullptr; next = (next + 1) & mask) {
    const std::size_t home = homeOf(mEntries[next].receiver);
    // The entry stays when its home lies cyclically in (hole, next].
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays)
      continue;
    mEntries[hole] = mEntries[next];
    hole = next;
  }
  mEntries[hole] = Entry{nullptr, 0, 0};
  --mUsed;
}

void OvSignal::OvReceiverTable::clear()
{
  mEntries.clear();
  mUsed = 0;
  // Matches a table without entries; grow() works out the shift anew.
  mShift = 64;
}

void OvSignal::OvReceiverTable::grow()
{
  std::vector<Entry> old;
  old.swap(mEntries);
  // The size must stay a power of two, because the probes wrap with a mask.
  const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
  mEntries.assign(capacity, Entry{nullptr, 0, 0});
  mShift = 64;
  // One less for each doubling: 64 entries give 58, 128 give 57.
  for (std::size_t c = capacity; c > 1; c >>= 1)
    --mShift;
  const std::size_t mask = capacity - 1;
  for (const Entry& entry : old) {
    if (entry.receiver == nullptr)
      continue;
    // Each entry needs a new home, since the shift has changed. The receivers are distinct, so no
    // search for an equal one is needed, and mUsed stays the same.
    std::size_t i = homeOf(entry.receiver);
    while (mEntries[i].receiver != nullptr)
      i = (i + 1) & mask;
    mEntries[i] = entry;
  }
}

// False is certain, true only means that the lists must be searched: a null receiver is never
// counted, and counting may not have started.
bool OvSignal::mayHoldSlotOf(const OvHasSlots* receiver) const
{
  if (receiver == nullptr || !countsReceivers())
    return true;
  return mTables->receivers.find(receiver) != nullptr;
}

// Returns -1 when the table cannot tell, and 0 when the receiver has no counted slot. The place is
// written only when an entry is found, and it is the last one noted for that receiver.
long OvSignal::countSlotsOf(const OvHasSlots* receiver, std::size_t& place) const
{
  if (receiver == nullptr || !countsReceivers())
    return -1;
  const OvReceiverTable::Entry* entry = mTables->receivers.find(receiver);
  if (entry == nullptr)
    return 0;
  place = entry->place;
  return long(entry->count);
}

void OvSignal::countAddedSlot(const OvHasSlots* receiver, std::size_t place)
{
  if (receiver == nullptr || !countsReceivers())
    return;
  OvReceiverTable::Entry& entry = mTables->receivers.add(receiver);
  ++entry.count;
  entry.place = uint32_t(place);
}

// The entry goes with its last slot, so an entry in the table always means at least one counted
// slot.
void OvSignal::countRemovedSlot(const OvHasSlots* receiver)
{
  if (receiver == nullptr || !countsReceivers())
    return;
  OvReceiverTable::Entry* entry = mTables->receivers.find(receiver);
  if (entry != nullptr && --entry->count == 0)
    mTables->receivers.erase(entry);
}

void OvSignal::notePlace(const OvHasSlots* receiver, std::size_t place)
{
  if (receiver == nullptr || !countsReceivers())
    return;
  if (OvReceiverTable::Entry* entry = mTables->receivers.find(receiver))
    entry->place = uint32_t(place);
}

// Drops the entry whatever its count, unlike countRemovedSlot, which takes off one slot.
void OvSignal::forgetReceiver(const OvHasSlots* receiver)
{
  if (receiver == nullptr || !countsReceivers())
    return;
  if (OvReceiverTable::Entry* entry = mTables->receivers.find(receiver))
    mTables->receivers.erase(entry);
}

// The index in the given list is the place of each slot. A receiver listed at 2 and 5 ends with a
// count of 2 and place 5; null entries use up an index but are not counted.
void OvSignal::startCountingReceivers(const std::vector<const OvHasSlots*>& receivers)
{
  OvSlotTables& tables = editTables();
  tables.receivers.clear();
  // Must be set before the loop, as countAddedSlot does nothing while it is false.
  tables.countsReceivers = true;
  for (std::size_t place = 0; place < receivers.size(); ++place)
    countAddedSlot(receivers[place], place);
}

// Returns true once more than half of the length is parked: for a length of 10, the fifth call
// gives false (10 > 10) and the sixth true (12 > 10).
bool OvSignal::parkSlot(std::size_t length)
{
  OvSlotTables& tables = editTables();
  ++tables.parkedSlots;
  return std::size_t(tables.parkedSlots) * 2 > length;
}

// Refuses a slot equal to one already connected. The list stores a clone that the signal owns, so
// the argument remains the caller's.
bool OvSignal::connect(const OvGenericSlotBase& slot)
{
  if (findSlot(slot) != getGenericSlotList().end())
    return false;
  // Done before the slot is stored: afterwards the receiver would already seem connected and would
  // not be linked.
  linkReceiver(slot.getReceiver());
  editTables().genericSlots.push_back(slot.clone());
  return true;
}

bool OvSignal::disconnect(const OvGenericSlotBase& slot)
{
  const GenericSlotList::const_iterator found = findSlot(slot);
  if (found == getGenericSlotList().end())
    return false;
  // Read before the stored slot goes: the argument may be that very slot.
  OvHasSlots* receiver = slot.getReceiver();
  delete *found;
  GenericSlotList& slots = mTables->genericSlots;
  // An emission walks the list by index, so erasing here would shift entries under it.
  if (mEmitDepth != 0) {
    slots[std::size_t(found - slots.cbegin())] = nullptr;
    mHasNullSlots = true;
  } else
    slots.erase(found);
  // Comes after the removal, so that the removed slot does not count as a remaining connection.
  unlinkReceiverIfUnused(receiver);
  return true;
}

bool OvSignal::isConnected(const OvGenericSlotBase& slot) const
{
  return findSlot(slot) != getGenericSlotList().end();
}

// Skips null entries, so a slot disconnected during an emission is no longer found, even before
// the list is compacted.
OvSignal::GenericSlotList::const_iterator OvSignal::findSlot(const OvGenericSlotBase& slot) const
{
  const GenericSlotList& slots = getGenericSlotList();
  for (GenericSlotList::const_iterator it = slots.begin(); it != slots.end(); ++it)
    if (*it && (*it)->isEqual(slot))
      return it;
  return slots.end();
}

// Calls from the last connected to the first. Returns false when a slot destroyed the signal; the
// caller must then leave without touching any member.
bool OvSignal::callGenericSlots(const OvGenericSlotBase::Arguments& arguments, const Emission& emission)
{
  // Entries are read afresh at each step: an earlier slot may have nulled them or made the
  // list grow. Slots added during the walk lie beyond its start and are not called.
  if (mTables == nullptr)
    return true;
  const GenericSlotList& slots = mTables->genericSlots;
  for (std::size_t i = slots.size(); i > 0; --i) {
    if (OvGenericSlotBase* slot = slots[i - 1]) {
      (*slot)(arguments);
      // Read from the emission, which must outlive the signal; the list itself is gone by then.
      if (emission.mIsSignalDestroyed)
        return false;
    }
  }
  return true;
}

// Closes the gaps in place and keeps the order. It must not run while an emission still relies on
// positions in the list.
void OvSignal::compactGenericSlots()
{
  mHasNullSlots = false;
  if (mTables == nullptr)
    return;
  GenericSlotList& slots = mTables->genericSlots;
  std::size_t kept = 0;
  for (OvGenericSlotBase* slot : slots)
    if (slot)
      slots[kept++] = slot;
  slots.resize(kept);
}

// Nested emissions each keep their own count of the insertions made since they began.
void OvSignal::noteFrontInsertion()
{
  for (Emission* emission = mEmission; emission; emission = emission->mOuter)
    ++emission->mNbFrontInsertions;
}

void OvSignal::linkReceiver(OvHasSlots* receiver)
{
  if (receiver && !hasConnectedSlots(receiver))
    receiver->linkASignal(this);
}

void OvSignal::unlinkReceiverIfUnused(OvHasSlots* receiver)
{
  if (receiver && !hasConnectedSlots(receiver))
    receiver->unlinkASignal(this);
}

bool OvSignal::hasConnectedGenericSlots(const OvHasSlots* receiver) const
{
  for (const OvGenericSlotBase* slot : getGenericSlotList())
    if (slot && slot->getReceiver() == receiver)
      return true;
  return false;
}

// Does not unlink the receiver; that is left to the caller.
void OvSignal::disconnectAllGenericSlots(const OvHasSlots* receiver)
{
  if (mTables == nullptr)
    return;
  GenericSlotList& slots = mTables->genericSlots;
  if (mEmitDepth != 0) {
    // A running emission holds positions into the list: null the entries, keep the places.
    for (OvGenericSlotBase*& slot : slots) {
      if (slot && slot->getReceiver() == receiver) {
        delete slot;
        slot = nullptr;
        mHasNullSlots = true;
      }
    }
    return;
  }
  std::size_t kept = 0;
  for (OvGenericSlotBase* slot : slots) {
    if (!slot)
      continue;
    if (slot->getReceiver() == receiver)
      delete slot;
    else
      slots[kept++] = slot;
  }
  slots.resize(kept);
}

} // namespace OvFoundation
