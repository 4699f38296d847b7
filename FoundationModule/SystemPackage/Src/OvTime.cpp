#include "SystemPackage/OvTime.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformCalendar.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <istream>
#include <ostream>

using namespace OvFoundation;

double OvTime::msAccuracy = 2.220446049250313e-16;

namespace {

// Truncation toward zero to 64 bits, then the low 32 bits as unsigned. Values that fit no
// 64-bit integer (and NaN) count as 0 instead of being undefined.
uint32_t truncateLow32(double value)
{
  if (!(std::fabs(value) < 9.2e18))
    return 0;
  return uint32_t(uint64_t(int64_t(value)));
}

double secondsOfDay(bool utc)
{
  Platform::OvCalendarTime now;
  if (!Platform::getCurrentCalendarTime(utc, now))
    return 0.0;
  return double((now.mHour * 60u + now.mMinute) * 60u + now.mSecond) + double(now.mMilliSecond) / 1000.0;
}

double fromParts(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
{
  // The whole seconds wrap as unsigned 32-bit values do.
  const uint32_t whole = (hour * 60u + minute) * 60u + second;
  return double(whole) + double(milliSecond) / 1000.0;
}

} // namespace

OvTime::OvTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
  : mTime(fromParts(hour, minute, second, milliSecond))
{
}

OvTime::~OvTime() {}

void OvTime::setTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond)
{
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
  return truncateLow32(mTime / 3600.0);
}

uint32_t OvTime::getMinute() const
{
  return truncateLow32(mTime / 60.0) % 60u;
}

uint32_t OvTime::getSecond() const
{
  return truncateLow32(mTime) % 60u;
}

uint32_t OvTime::getMilliSecond() const
{
  return truncateLow32(mTime * 1000.0) % 1000u;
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
  uint32_t hour = 0, minute = 0, second = 0, milliSecond = 0;
  if (!readClockPart(cursor, hour, ':') || !readClockPart(cursor, minute, ':') || !readClockPart(cursor, second, '.') ||
      !readClockPart(cursor, milliSecond, '\0'))
    return false;
  // The whole seconds of a text must fit the unsigned 32 bits they are counted in; a larger
  // clock would come back as some other time.
  const uint64_t whole = (uint64_t(hour) * 60u + minute) * 60u + second;
  if (whole > std::numeric_limits<uint32_t>::max())
    return false;
  mTime = fromParts(hour, minute, second, milliSecond);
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
  if (stream >> seconds)
    time.setTime(seconds);
  return stream;
}
