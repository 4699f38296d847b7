#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace Talvessa {
namespace Testing {

// Runs the thread's event loop until the condition holds or `timeoutMs` passed (a bound for
// a machine under load, not a time the condition is expected in); answers whether it held.
// The loop sleeps until an event comes, and a timer wakes it at least every `sliceMs`, so
// that a condition that changes without an event (a child process, another thread) is seen
// within a slice.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000, int sliceMs = 20)
{
  QElapsedTimer timer;
  timer.start();
  QTimer wake;
  wake.start(sliceMs);
  while (!condition()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

} // namespace Testing
} // namespace Talvessa
