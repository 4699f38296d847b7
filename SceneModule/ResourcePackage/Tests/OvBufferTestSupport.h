#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSlot.h"

namespace OvGraphics {
namespace Testing {

// Counts the emissions of a signal without arguments while it lives.
class OvSignalCounter : public OvFoundation::OvHasSlots
{
public:
  explicit OvSignalCounter(OvFoundation::OvSignal0& signal)
  {
    signal.connect(OvFoundation::OvSlot0<OvSignalCounter>(this, &OvSignalCounter::count));
  }
  void count() { ++mCount; }
  int mCount = 0;
};

} // namespace Testing
} // namespace OvGraphics
