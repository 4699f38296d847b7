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
  for (OvGenericSlotBase* slot : mGenericSlots) {
    if (!slot)
      continue;
    if (OvHasSlots* receiver = slot->getReceiver())
      receiver->unlinkASignal(this);
    delete slot;
  }
  mGenericSlots.clear();
}

bool OvSignal::connect(const OvGenericSlotBase& slot)
{
  if (findSlot(slot) != mGenericSlots.end())
    return false;
  linkReceiver(slot.getReceiver());
  mGenericSlots.push_back(slot.clone());
  return true;
}

bool OvSignal::disconnect(const OvGenericSlotBase& slot)
{
  const GenericSlotList::const_iterator found = findSlot(slot);
  if (found == mGenericSlots.end())
    return false;
  // Read before the stored slot goes: the argument may be that very slot.
  OvHasSlots* receiver = slot.getReceiver();
  delete *found;
  if (mEmitDepth != 0) {
    mGenericSlots[found - mGenericSlots.begin()] = nullptr;
    mHasNullSlots = true;
  } else
    mGenericSlots.erase(found);
  unlinkReceiverIfUnused(receiver);
  return true;
}

bool OvSignal::isConnected(const OvGenericSlotBase& slot) const
{
  return findSlot(slot) != mGenericSlots.end();
}

OvSignal::GenericSlotList::const_iterator OvSignal::findSlot(const OvGenericSlotBase& slot) const
{
  for (GenericSlotList::const_iterator it = mGenericSlots.begin(); it != mGenericSlots.end(); ++it)
    if (*it && (*it)->isEqual(slot))
      return it;
  return mGenericSlots.end();
}

bool OvSignal::callGenericSlots(const OvGenericSlotBase::Arguments& arguments, const Emission& emission)
{
  // Entries are read afresh at each step: an earlier slot may have nulled them or made the
  // list grow. Slots added during the walk lie beyond its start and are not called.
  for (std::size_t i = mGenericSlots.size(); i > 0; --i) {
    if (OvGenericSlotBase* slot = mGenericSlots[i - 1]) {
      (*slot)(arguments);
      if (emission.mIsSignalDestroyed)
        return false;
    }
  }
  return true;
}

void OvSignal::compactGenericSlots()
{
  std::size_t kept = 0;
  for (OvGenericSlotBase* slot : mGenericSlots)
    if (slot)
      mGenericSlots[kept++] = slot;
  mGenericSlots.resize(kept);
  mHasNullSlots = false;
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
  for (const OvGenericSlotBase* slot : mGenericSlots)
    if (slot && slot->getReceiver() == receiver)
      return true;
  return false;
}

void OvSignal::disconnectAllGenericSlots(const OvHasSlots* receiver)
{
  if (mEmitDepth != 0) {
    // A running emission holds positions into the list: null the entries, keep the places.
    for (OvGenericSlotBase*& slot : mGenericSlots) {
      if (slot && slot->getReceiver() == receiver) {
        delete slot;
        slot = nullptr;
        mHasNullSlots = true;
      }
    }
    return;
  }
  std::size_t kept = 0;
  for (OvGenericSlotBase* slot : mGenericSlots) {
    if (!slot)
      continue;
    if (slot->getReceiver() == receiver)
      delete slot;
    else
      mGenericSlots[kept++] = slot;
  }
  mGenericSlots.resize(kept);
}

} // namespace OvFoundation
