/*
 * Gives a monotonic counter in nanoseconds and its matching frequency; the difference of two
 * counts divided by the frequency is a time in seconds.
 */
#include "PlatformLayer/OvPlatformClock.h"

#include <time.h>

namespace OvFoundation {
namespace Platform {

namespace {
// The counter counts nanoseconds.
const int64_t cNanosecondsPerSecond = 1000000000;
} // namespace

int64_t getPerformanceCounter()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * cNanosecondsPerSecond + int64_t(now.tv_nsec);
}

int64_t getPerformanceFrequency()
{
  return cNanosecondsPerSecond;
}

} // namespace Platform
} // namespace OvFoundation
