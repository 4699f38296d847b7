#include "SystemPackage/OvTimer.h"

#include "PlatformLayer/OvPlatformClock.h"

#include <algorithm>
#include <limits>

namespace OvFoundation {

int64_t OvTimer::msFrequency = -1;

OvTimer::OvTimer()
  : mStartTime(cUnset)
  , mPauseTime(cUnset)
  , mLastTime(cUnset)
{
}

OvTimer::OvTimer(const OvTimer& other)
  : mStartTime(other.mStartTime)
  , mPauseTime(other.mPauseTime)
  , mLastTime(other.mLastTime)
{
}

OvTimer& OvTimer::operator=(const OvTimer& other)
{
  mStartTime = other.mStartTime;
  mPauseTime = other.mPauseTime;
  mLastTime = other.mLastTime;
  return *this;
}

OvTimer::~OvTimer() {}

void OvTimer::initialize()
{
  if (msFrequency == -1)
    msFrequency = Platform::getPerformanceFrequency();
}

// An unknown frequency would divide by -1/1e6 (a negative reading that has no unsigned
// value) or, for milliseconds, by zero, so a reading taken before any start learns the
// frequency first.
uint64_t OvTimer::getCurrentUS() const
{
  initialize();
  const double ticksPerMicrosecond = double(msFrequency) / 1000000.0;
  return uint64_t(double(Platform::getPerformanceCounter()) / ticksPerMicrosecond);
}

int64_t OvTimer::getCurrentMS() const
{
  initialize();
  return Platform::getPerformanceCounter() / (msFrequency / 1000);
}

void OvTimer::start()
{
  initialize();
  mStartTime = getCurrentUS();
  mPauseTime = cUnset;
  mLastTime = cUnset;
}

void OvTimer::pause()
{
  if (!isPaused())
    mPauseTime = getCurrentUS();
}

void OvTimer::resume()
{
  if (!isPaused())
    return;
  const uint64_t pausedSpan = getCurrentUS() - mPauseTime;
  // A timer paused before it was ever started stays unstarted.
  if (mStartTime != cUnset)
    mStartTime += pausedSpan;
  if (mLastTime != cUnset)
    mLastTime += pausedSpan;
  mPauseTime = cUnset;
}

bool OvTimer::isPaused() const
{
  return mPauseTime != cUnset;
}

int64_t OvTimer::getPreciseElapsedTime() const
{
  if (mStartTime == cUnset)
    return -1;
  const uint64_t end = isPaused() ? mPauseTime : getCurrentUS();
  return int64_t(end - mStartTime);
}

namespace {

// Milliseconds as int: a span of more than 24 days, which the int does not hold, is held at
// its largest value instead of wrapping to a negative one that would read as not started.
int millisecondsOf(int64_t microseconds)
{
  const int64_t milliseconds = microseconds / 1000;
  return int(std::clamp<int64_t>(milliseconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int OvTimer::getElapsedTime() const
{
  if (mStartTime == cUnset)
    return -1;
  return millisecondsOf(getPreciseElapsedTime());
}

int64_t OvTimer::getPreciseDeltaTime() const
{
  const uint64_t end = isPaused() ? mPauseTime : getCurrentUS();
  if (mLastTime == cUnset) {
    if (mStartTime == cUnset)
      return -1;
    mLastTime = end;
    return int64_t(end - mStartTime);
  }
  const uint64_t previous = mLastTime;
  mLastTime = end;
  return int64_t(end - previous);
}

int OvTimer::getDeltaTime() const
{
  if (mStartTime == cUnset)
    return -1;
  return millisecondsOf(getPreciseDeltaTime());
}

} // namespace OvFoundation
