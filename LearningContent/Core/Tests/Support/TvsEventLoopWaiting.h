#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace Talvessa {
namespace Testing {

// Runs the thread's event loop in slices of `sliceMs` until the condition holds or
// `timeoutMs` passed; answers whether it held. Never blocks waiting for an event, so a
// condition that changes without one (a child process, another thread) is seen within a
// slice.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int sliceMs = 20)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
  }
  return true;
}

} // namespace Testing
} // namespace Talvessa
