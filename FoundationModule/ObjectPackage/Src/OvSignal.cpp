#include "ObjectPackage/OvSignal.h"

namespace OvFoundation {

OvSignal::OvSignal()
  : mEmitDepth(0)
  , mHasNullSlots(false)
  , mEmission(nullptr)
{
}

OvSignal::OvSignal(const OvSignal& other)
  : OvHasSlots(other)
  , mEmitDepth(0)
  , mHasNullSlots(false)
  , mEmission(nullptr)
{
}

OvSignal& OvSignal::operator=(const OvSignal&)
{
  return *this;
}

OvSignal::~OvSignal()
{
  for (Emission* emission = mEmission; emission; emission = emission->mOuter)
    emission->mIsSignalDestroyed = true;
  if (mTables == nullptr)
    return;
  for (OvGenericSlotBase* slot : mTables->genericSlots) {
    if (!slot)
      continue;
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

const OvSignal::GenericSlotList& OvSignal::getGenericSlotList() const
{
  static const GenericSlotList cNoGenericSlots;
  return mTables != nullptr ? mTables->genericSlots : cNoGenericSlots;
}

bool OvSignal::mayHoldSlotOf(const OvHasSlots* receiver) const
{
  if (receiver == nullptr || !countsReceivers())
    return true;
  return mTables->receiverCounts.find(receiver) != mTables->receiverCounts.end();
}

void OvSignal::countReceiver(const OvHasSlots* receiver, int change)
{
  if (receiver == nullptr || !countsReceivers())
    return;
  std::unordered_map<const OvHasSlots*, uint32_t>& counts = mTables->receiverCounts;
  if (change > 0) {
    ++counts[receiver];
    return;
  }
  const auto found = counts.find(receiver);
  if (found != counts.end() && --found->second == 0)
    counts.erase(found);
}

void OvSignal::forgetReceiver(const OvHasSlots* receiver)
{
  if (countsReceivers())
    mTables->receiverCounts.erase(receiver);
}

void OvSignal::startCountingReceivers(const std::vector<const OvHasSlots*>& receivers)
{
  OvSlotTables& tables = editTables();
  tables.receiverCounts.clear();
  tables.countsReceivers = true;
  for (const OvHasSlots* receiver : receivers)
    if (receiver != nullptr)
      ++tables.receiverCounts[receiver];
}

bool OvSignal::connect(const OvGenericSlotBase& slot)
{
  if (findSlot(slot) != getGenericSlotList().end())
    return false;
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
  if (mEmitDepth != 0) {
    slots[std::size_t(found - slots.cbegin())] = nullptr;
    mHasNullSlots = true;
  } else
    slots.erase(found);
  unlinkReceiverIfUnused(receiver);
  return true;
}

bool OvSignal::isConnected(const OvGenericSlotBase& slot) const
{
  return findSlot(slot) != getGenericSlotList().end();
}

OvSignal::GenericSlotList::const_iterator OvSignal::findSlot(const OvGenericSlotBase& slot) const
{
  const GenericSlotList& slots = getGenericSlotList();
  for (GenericSlotList::const_iterator it = slots.begin(); it != slots.end(); ++it)
    if (*it && (*it)->isEqual(slot))
      return it;
  return slots.end();
}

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
      if (emission.mIsSignalDestroyed)
        return false;
    }
  }
  return true;
}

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
