/*
 * Reads the real-time clock once and splits it into calendar fields, in UTC or local time.
 * Milliseconds and seconds come from the same reading, so they belong to one instant, and the
 * caller's time is written only after every system call has succeeded.
 */
#include "PlatformLayer/OvPlatformCalendar.h"

#include <time.h>

namespace OvFoundation {
namespace Platform {

bool getCurrentCalendarTime(bool utc, OvCalendarTime& time)
{
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0)
    return false;
  const time_t seconds = now.tv_sec;
  tm parts{};
  if (utc) {
    if (gmtime_r(&seconds, &parts) == nullptr)
      return false;
  } else {
    // localtime_r, unlike localtime, need not look at TZ again.
    tzset();
    if (localtime_r(&seconds, &parts) == nullptr)
      return false;
  }
  time.mYear = int32_t(parts.tm_year) + 1900;
  time.mMonth = uint32_t(parts.tm_mon + 1);
  time.mDay = uint32_t(parts.tm_mday);
  time.mHour = uint32_t(parts.tm_hour);
  time.mMinute = uint32_t(parts.tm_min);
  time.mSecond = uint32_t(parts.tm_sec);
  time.mMilliSecond = uint32_t(now.tv_nsec / 1000000);
  return true;
}

} // namespace Platform
} // namespace OvFoundation
