#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

// The platform layer: the wall clock as a calendar date and a time of day.
namespace OvFoundation {
namespace Platform {

struct OvCalendarTime
{
  // The year in full (2019), the month from 1, the day of the month from 1.
  int32_t mYear = 0;
  uint32_t mMonth = 0;
  uint32_t mDay = 0;
  uint32_t mHour = 0;
  uint32_t mMinute = 0;
  // Up to 60 during a leap second.
  uint32_t mSecond = 0;
  uint32_t mMilliSecond = 0;
};

// Now, in UTC or in the local time zone. The local zone is the one the TZ variable names
// at the moment of the call (the system default when it is unset), so that a change of TZ
// takes effect at once. False when the clock cannot be read or broken down.
OV_FOUNDATION_API bool getCurrentCalendarTime(bool utc, OvCalendarTime& time);

} // namespace Platform
} // namespace OvFoundation
