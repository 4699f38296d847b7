#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// A stopwatch in microseconds over the platform's high-resolution counter, with pause and
// resume and a reading of the time since it was last asked. Every stamp is a counter
// reading in microseconds, all bits set meaning "none"; time spent paused counts neither
// as elapsed time nor as delta time.
class OV_FOUNDATION_API OvTimer
{
public:
  static constexpr uint64_t cUnset = ~uint64_t(0);

  OvTimer();
  OvTimer(const OvTimer& other);
  OvTimer& operator=(const OvTimer& other);
  virtual ~OvTimer();

  // Counter readings, whatever the state of this timer.
  uint64_t getCurrentUS() const;
  int64_t getCurrentMS() const;

  // Restarts the timer from now and forgets any pause and delta reading.
  void start();
  void pause();
  void resume();
  bool isPaused() const;

  // Microseconds since start (up to the pause while paused); -1 when not started.
  int64_t getPreciseElapsedTime() const;
  // Milliseconds, truncated; -1 when not started.
  int getElapsedTime() const;
  // Microseconds since the previous delta reading, or since start for the first one; -1
  // when not started. Each call is a new reading.
  int64_t getPreciseDeltaTime() const;
  // Milliseconds, truncated; -1 when not started.
  int getDeltaTime() const;

protected:
  // Reads the counter frequency once.
  static void initialize();

  // Counter ticks per second; -1 until initialize() has read it.
  static int64_t msFrequency;

  uint64_t mStartTime;
  uint64_t mPauseTime;
  // A delta reading is a query, so const queries move it.
  mutable uint64_t mLastTime;
};

} // namespace OvFoundation
