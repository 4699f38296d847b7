#pragma once

#include "ObjectPackage/OvSList.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

class OvSignal;

// Base of every receiver of engine signals. It remembers the signals that hold its slots so
// that its destruction can remove them; it never owns those signals.
class OV_FOUNDATION_API OvHasSlots
{
public:
  typedef OvSList<OvSignal*> SenderList;

  OvHasSlots();

  // A copy holds no slot on any signal, so it starts linked to none.
  OvHasSlots(const OvHasSlots& other);

  // The target keeps its own links: its slots stay where they are.
  OvHasSlots& operator=(const OvHasSlots& other);

  // Called by a signal that just received this receiver's first slot; no duplicate test.
  void linkASignal(OvSignal* signal);

  // Called by a signal that no longer holds any slot of this receiver, or that ends.
  void unlinkASignal(OvSignal* signal);

  const SenderList& getSenderList() const { return mSenderList; }

protected:
  virtual ~OvHasSlots();

private:
  SenderList mSenderList;
};

} // namespace OvFoundation
