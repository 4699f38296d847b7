#include "SystemPackage/OvTime.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformCalendar.h"

#include <cctype>
#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

using namespace OvFoundation;

double OvTime::msAccuracy = 2.220446049250313e-16;

namespace {

double secondsOfDay(bool utc)
{
  Platform::OvCalendarTime now;
  if (!Platform::getCurrentCalendarTime(utc, now))
    return 0.0;
  return double((now.mHour * 60u + now.mMinute) * 60u + now.mSecond) + double(now.mMilliSecond) / 1000.0;
}

// The milliseconds a time counts, the one count every clock part is taken from. A time made
// from clock parts is held as the nearest double, which may lie a little below its last
// millisecond (1.001 seconds is 1.000999...): a count within a few ulps of a whole number is
// that number, so that the parts come back as they were given; any other count is truncated
// toward zero. A count no 64-bit integer holds (and NaN) counts as 0.
int64_t milliSecondsOf(double seconds)
{
  const double count = seconds * 1000.0;
  if (!(std::fabs(count) < 9.2e18))
    return 0;
  const double nearest = std::round(count);
  if (std::fabs(count - nearest) <= 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(nearest))
    return int64_t(nearest);
  return int64_t(count);
}

// The count of whole units of `unit` milliseconds, truncated toward zero. One of zero or more
// is taken whole, so that the parts of a long duration stay right past 2^32 of them (the
// milliseconds past 1,193 hours, the seconds past 1,193,046 hours); a negative one keeps the
// low 32 bits, as unsigned.
uint32_t clockPart(int64_t milliSeconds, int64_t unit, uint32_t range)
{
  const int64_t units = milliSeconds / unit;
  if (units >= 0)
    return uint32_t(uint64_t(units) % range);
  return uint32_t(uint64_t(units)) % range;
}

// The whole seconds of a clock are counted in unsigned 32 bits: 4294967295 at most, a little
// past 1,193,046 hours.
const uint64_t cLastWholeSecond = std::numeric_limits<uint32_t>::max();

uint64_t wholeSecondsOf(uint32_t hour, uint32_t minute, uint32_t second)
{
  return (uint64_t(hour) * 60u + minute) * 60u + second;
}

double fromParts(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
{
  return double(wholeSecondsOf(hour, minute, second)) + double(milliSecond) / 1000.0;
}

// Whether the clock counts no more whole seconds than the 32 bits hold; otherwise reports it,
// for the time to be left as it was (the seconds would have wrapped to some other time).
bool isClockInRange(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
{
  const uint64_t whole = wholeSecondsOf(hour, minute, second);
  if (whole <= cLastWholeSecond)
    return true;
  OvException::create("OvTime: the clock " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                      std::to_string(second) + "." + std::to_string(milliSecond) + " counts " + std::to_string(whole) +
                      " whole seconds, past the " + std::to_string(cLastWholeSecond) +
                      " a time is set with; the time is left as it was");
  return false;
}

} // namespace

OvTime::OvTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
  : mTime(0.0)
{
  setTime(hour, minute, second, milliSecond);
}

OvTime::~OvTime() {}

void OvTime::setTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
{
  if (isClockInRange(hour, minute, second, milliSecond))
    mTime = fromParts(hour, minute, second, milliSecond);
}

void OvTime::getTime(uint32_t& hour, uint32_t& minute, uint32_t& second, uint32_t& milliSecond) const
{
  milliSecond = getMilliSecond();
  second = getSecond();
  minute = getMinute();
  hour = getHour();
}

uint32_t OvTime::getHour() const
{
  // Not reduced to a day: the low 32 bits, which hold every hour a time may count.
  return uint32_t(uint64_t(milliSecondsOf(mTime) / 3600000));
}

uint32_t OvTime::getMinute() const
{
  return clockPart(milliSecondsOf(mTime), 60000, 60u);
}

uint32_t OvTime::getSecond() const
{
  return clockPart(milliSecondsOf(mTime), 1000, 60u);
}

uint32_t OvTime::getMilliSecond() const
{
  return clockPart(milliSecondsOf(mTime), 1, 1000u);
}

void OvTime::setToNow()
{
  mTime = secondsOfDay(false);
}

void OvTime::setToNowUTC()
{
  mTime = secondsOfDay(true);
}

double OvTime::getCurrentTime()
{
  OvTime now;
  now.setToNow();
  return now.mTime;
}

void OvTime::getCurrentTime(OvTime& time)
{
  time.setToNow();
}

std::string OvTime::toString() const
{
  // A time below midnight (the difference of a later time from an earlier one) is written as
  // its distance from midnight after a minus sign, not as the wrapped parts of its count.
  if (mTime < 0.0)
    return "-" + OvTime(-mTime).toString();
  uint32_t hour, minute, second, milliSecond;
  getTime(hour, minute, second, milliSecond);
  return std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + "." +
         std::to_string(milliSecond);
}

namespace {

// One part of a clock text as the C library's formatted input reads an unsigned number
// (white space skipped, an optional plus sign, decimal digits), followed by the separator
// when one is asked for. A minus sign, which that input would take and wrap, and a number no
// unsigned 32-bit integer holds are refused.
bool readClockPart(const char*& text, uint32_t& value, char separator)
{
  while (std::isspace(static_cast<unsigned char>(*text)))
    ++text;
  if (*text == '+')
    ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text)))
    return false;
  uint64_t number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    number = number * 10u + uint64_t(*text - '0');
    if (number > std::numeric_limits<uint32_t>::max())
      return false;
  }
  value = uint32_t(number);
  if (separator == '\0')
    return true;
  if (*text != separator)
    return false;
  ++text;
  return true;
}

} // namespace

bool OvTime::fromString(const std::string& text)
{
  const char* cursor = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*cursor)))
    ++cursor;
  // A time below midnight, as toString writes it: a minus sign before the clock of its
  // distance from midnight. A sign on any single part is still refused.
  const bool below = *cursor == '-';
  if (below) {
    ++cursor;
    if (!std::isdigit(static_cast<unsigned char>(*cursor)))
      return false;
  }
  uint32_t hour = 0, minute = 0, second = 0, milliSecond = 0;
  if (!readClockPart(cursor, hour, ':') || !readClockPart(cursor, minute, ':') || !readClockPart(cursor, second, '.') ||
      !readClockPart(cursor, milliSecond, '\0'))
    return false;
  // Only white space may follow the milliseconds.
  while (std::isspace(static_cast<unsigned char>(*cursor)))
    ++cursor;
  if (*cursor != '\0')
    return false;
  // The whole seconds of a text must fit the unsigned 32 bits they are counted in; a larger
  // clock would come back as some other time.
  if (wholeSecondsOf(hour, minute, second) > cLastWholeSecond)
    return false;
  mTime = fromParts(hour, minute, second, milliSecond);
  if (below)
    mTime = -mTime;
  return true;
}

bool OvTime::isValid() const
{
  // The hour truncated toward zero, taken as unsigned, is below 24; a value whose hour no
  // unsigned 32-bit number holds is not valid either, whatever its low 32 bits would say.
  const double hours = mTime / 3600.0;
  return hours > -1.0 && hours < 24.0;
}

void OvTime::reportNoNumber(double seconds)
{
  if (std::isfinite(seconds)) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << "OvTime: " << seconds << " seconds count more than the 4294967295 hours a time holds; the time is left as "
         << "it was";
    OvException::create(text.str());
    return;
  }
  OvException::create(std::string("OvTime: ") +
                      (std::isnan(seconds) ? "NaN"
                       : seconds > 0       ? "infinity"
                                           : "minus infinity") +
                      " is no number of seconds; the time is left as it was");
}

bool OvTime::isEqual(const OvTime& other) const
{
  return std::fabs(mTime - other.mTime) < msAccuracy;
}

bool OvTime::isGreater(const OvTime& other) const
{
  return !isEqual(other) && mTime > other.mTime;
}

bool OvTime::isLess(const OvTime& other) const
{
  return !isEqual(other) && mTime < other.mTime;
}

double OvTime::getGranularity()
{
  return msAccuracy;
}

void OvTime::setGranularity(double value)
{
  // A tolerance that is no number, endless or below zero would make every tolerant
  // comparison of the process fail (or succeed) whatever the times.
  if (!std::isfinite(value) || value < 0.0) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << "OvTime: a granularity of " << value << " seconds is no tolerance; the granularity is left as it was";
    OvException::create(text.str());
    return;
  }
  msAccuracy = value;
}

std::ostream& OvFoundation::operator<<(std::ostream& stream, const OvTime& time)
{
  const std::streamsize precision = stream.precision(3);
  stream << std::fixed << time.getTime();
  stream.precision(precision);
  return stream;
}

std::istream& OvFoundation::operator>>(std::istream& stream, OvTime& time)
{
  double seconds = 0.0;
  if (!(stream >> seconds))
    return stream;
  // A count the time cannot hold is reported by setTime and fails the stream: the time stays.
  time.setTime(seconds);
  if (time.getTime() != seconds)
    stream.setstate(std::ios_base::failbit);
  return stream;
}
