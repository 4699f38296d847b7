#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformThread.h"

namespace OvFoundation {

// An event that threads wait on, inactive when created. While active it satisfies every
// wait at once; a pulse releases only the threads waiting at that moment. Time-outs are in
// milliseconds; -1 (any negative value) waits without limit.
class OV_FOUNDATION_API OvThreadSignal
{
public:
  OvThreadSignal();
  // Pulses the event first, so that its waiters are released.
  ~OvThreadSignal();

  void pulse();
  void setActive(bool active);

  // False only when the time-out passed or the wait could not be made.
  bool wait(int timeoutMilliseconds);

  // Waits until all count signals are active at once; results as wait().
  static bool waitForAll(int count, const OvThreadSignal* signals, int timeoutMilliseconds);
  // The lowest index of an active signal, or -1 when the time-out passed or the wait could
  // not be made (no signals).
  static int waitForOne(int count, const OvThreadSignal* signals, int timeoutMilliseconds);

private:
  OvThreadSignal(const OvThreadSignal&) = delete;
  OvThreadSignal& operator=(const OvThreadSignal&) = delete;

  Platform::OvEventHandle mEvent;
};

} // namespace OvFoundation
