/*
 * Lets threads wait for one or several signals, each wrapping a platform event. The array waits
 * gather the event handles into one list and hand it to the same platform call that a single wait
 * uses.
 */
#include "SystemPackage/OvThreadSignal.h"

#include <vector>

using namespace OvFoundation;

namespace {

// The caller supplies getEvent because a lambda written inside a member function can reach mEvent
// whatever its access. Handles keep the order of the signals, and an empty or null array gives
// cWaitFailed without waiting.
int waitForSignals(int count, const OvThreadSignal* signals, bool all, int timeoutMilliseconds,
                   Platform::OvEventHandle (*getEvent)(const OvThreadSignal&))
{
  if (count <= 0 || signals == nullptr)
    return Platform::cWaitFailed;
  std::vector<Platform::OvEventHandle> events;
  events.reserve(size_t(count));
  for (int index = 0; index < count; ++index)
    events.push_back(getEvent(signals[index]));
  return Platform::waitForEvents(events.data(), count, all, timeoutMilliseconds);
}

} // namespace

OvThreadSignal::OvThreadSignal()
  : mEvent(Platform::createEvent())
{
}

OvThreadSignal::~OvThreadSignal()
{
  // Pulsed while the event still exists, since the handle cannot be used after the next line.
  pulse();
  Platform::destroyEvent(mEvent);
}

void OvThreadSignal::pulse()
{
  Platform::pulseEvent(mEvent);
}

void OvThreadSignal::setActive(bool active)
{
  Platform::setEventActive(mEvent, active);
}

bool OvThreadSignal::wait(int timeoutMilliseconds)
{
  return Platform::waitForEvents(&mEvent, 1, false, timeoutMilliseconds) >= 0;
}

bool OvThreadSignal::waitForAll(int count, const OvThreadSignal* signals, int timeoutMilliseconds)
{
  return waitForSignals(count, signals, true, timeoutMilliseconds,
                        [](const OvThreadSignal& signal) { return signal.mEvent; }) >= 0;
}

int OvThreadSignal::waitForOne(int count, const OvThreadSignal* signals, int timeoutMilliseconds)
{
  const int result = waitForSignals(count, signals, false, timeoutMilliseconds,
                                    [](const OvThreadSignal& signal) { return signal.mEvent; });
  // Every negative result becomes -1, so callers have a single value to test.
  return result >= 0 ? result : -1;
}
