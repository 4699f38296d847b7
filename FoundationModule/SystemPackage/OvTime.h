#pragma once

#include "OvFoundationExport.h"

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace OvFoundation {

// A time of day (seconds since midnight) or a duration, in seconds with the milliseconds in
// the fraction. Nothing wraps the value: it may be negative or exceed a day. It is always a
// number whose hours fit the unsigned 32 bits getHour gives them in (a little short of 490,000
// years either way): NaN, an infinity or more hours, given or computed, is reported through
// the exception handlers and changes nothing (a time made from one is 0).
class OV_FOUNDATION_API OvTime
{
public:
  OvTime()
    : mTime(0.0)
  {
  }
  OvTime(double seconds)
    : mTime(0.0)
  {
    setTime(seconds);
  }
  // The whole seconds, (hour × 60 + minute) × 60 + second, are counted in unsigned 32 bits: a
  // clock past them (4294967295 seconds, a little past 1,193,046 hours) is reported through the
  // exception handlers and gives 0, as setTime leaves the time as it was.
  OvTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond);
  OvTime(const OvTime& other)
    : mTime(other.mTime)
  {
  }
  OvTime& operator=(const OvTime& other)
  {
    mTime = other.mTime;
    return *this;
  }
  virtual ~OvTime();

  void setTime(double seconds)
  {
    if (isNumberOfSeconds(seconds))
      mTime = seconds;
  }
  void setTime(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliSecond);
  double getTime() const { return mTime; }
  void getTime(uint32_t& hour, uint32_t& minute, uint32_t& second, uint32_t& milliSecond) const;

  // Every part comes from one count, the time's milliseconds: taken to the nearest when it lies
  // within a few ulps of a whole number (so that a time made from parts gives them back), and
  // truncated toward zero otherwise. Hours are not reduced to a day. The minutes, seconds and
  // milliseconds of a time of 0 or more are those of its whole count, however long; a negative
  // time gives those of the low 32 bits of its count, as unsigned.
  uint32_t getHour() const;
  uint32_t getMinute() const;
  uint32_t getSecond() const;
  uint32_t getMilliSecond() const;

  // The local time of day, to the millisecond.
  void setToNow();
  void setToNowUTC();
  static double getCurrentTime();
  static void getCurrentTime(OvTime& time);

  // hour:minute:second.millisecond, in decimal without leading zeros.
  std::string toString() const;
  // Reads the form of toString, a time below midnight too; false, and the value unchanged,
  // unless all four parts are read and nothing but white space follows them.
  bool fromString(const std::string& text);
  // The hour is below 24 (and the value neither below -3600 nor NaN).
  bool isValid() const;

  // A result that is no number (a division by zero, NaN given) is reported, and the time
  // given back is this one unchanged.
  OvTime operator+(const OvTime& other) const { return OvTime(*this) += other; }
  OvTime operator-(const OvTime& other) const { return OvTime(*this) -= other; }
  OvTime operator*(double factor) const { return OvTime(*this) *= factor; }
  OvTime operator/(double divisor) const { return OvTime(*this) /= divisor; }
  OvTime& operator+=(const OvTime& other)
  {
    setTime(mTime + other.mTime);
    return *this;
  }
  OvTime& operator-=(const OvTime& other)
  {
    setTime(mTime - other.mTime);
    return *this;
  }
  OvTime& operator+=(double seconds)
  {
    setTime(mTime + seconds);
    return *this;
  }
  OvTime& operator-=(double seconds)
  {
    setTime(mTime - seconds);
    return *this;
  }
  OvTime& operator*=(double factor)
  {
    setTime(mTime * factor);
    return *this;
  }
  OvTime& operator/=(double divisor)
  {
    setTime(mTime / divisor);
    return *this;
  }
  void operator++() { setTime(mTime + 1.0); }
  void operator--() { setTime(mTime - 1.0); }

  // Exact comparisons.
  bool operator==(const OvTime& other) const { return mTime == other.mTime; }
  bool operator!=(const OvTime& other) const { return mTime != other.mTime; }
  bool operator<(const OvTime& other) const { return mTime < other.mTime; }
  bool operator<=(const OvTime& other) const { return mTime <= other.mTime; }
  bool operator>(const OvTime& other) const { return mTime > other.mTime; }
  bool operator>=(const OvTime& other) const { return mTime >= other.mTime; }

  // Comparisons within the granularity.
  bool isEqual(const OvTime& other) const;
  bool isGreater(const OvTime& other) const;
  bool isLess(const OvTime& other) const;

  // The tolerance of the comparisons above, for the whole process.
  static double getGranularity();
  static void setGranularity(double value);

private:
  // Whether `seconds` is a number, finite, whose hours (truncated toward zero, of either sign)
  // an unsigned 32-bit count holds; otherwise reports it.
  static bool isNumberOfSeconds(double seconds)
  {
    if (std::isfinite(seconds) && std::trunc(std::fabs(seconds) / 3600.0) <= 4294967295.0)
      return true;
    reportNoNumber(seconds);
    return false;
  }
  static void reportNoNumber(double seconds);

  double mTime;

  static double msAccuracy;
};

// The seconds in fixed notation with 3 decimals; the stream's precision is restored, its
// fixed notation stays.
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvTime& time);
OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvTime& time);

} // namespace OvFoundation
