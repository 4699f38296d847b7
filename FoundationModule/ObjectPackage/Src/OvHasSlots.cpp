#include "ObjectPackage/OvHasSlots.h"

#include "ObjectPackage/OvSignal.h"

namespace OvFoundation {

OvHasSlots::OvHasSlots() {}

OvHasSlots::OvHasSlots(const OvHasSlots&) {}

OvHasSlots& OvHasSlots::operator=(const OvHasSlots&)
{
  return *this;
}

void OvHasSlots::linkASignal(OvSignal* signal)
{
  if (signal)
    mSenderList.pushFront(signal);
}

void OvHasSlots::unlinkASignal(OvSignal* signal)
{
  if (signal)
    mSenderList.remove(signal);
}

OvHasSlots::~OvHasSlots()
{
  // disconnectAll leaves the sender list alone, so the walk sees a stable list. During an
  // emission the signal only nulls our entries, which keeps a receiver that ends inside its
  // own slot safe.
  for (const SenderList::Node* node = mSenderList.getHead(); node; node = node->mNext)
    if (node->mValue)
      node->mValue->disconnectAll(this);
  mSenderList.clear();
}

} // namespace OvFoundation
