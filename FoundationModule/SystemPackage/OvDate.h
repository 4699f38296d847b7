#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace OvFoundation {

class OvStream;

// A calendar date of the Gregorian calendar as its Julian Day Number, the astronomers' count
// of days from 1 January 4713 BC of the Julian calendar. Day number 0 means "no date".
// Dates before 14 September 1752 can be held and computed with but are not valid.
class OV_FOUNDATION_API OvDate
{
public:
  // No date set.
  OvDate();
  // Years 0 to 99 are taken as 1900 to 1999; a day past the end of its month runs on into
  // the next month and a month past December into the next year (day 0 is the last day of
  // the month before, month 0 December of the year before). A date past 28 February 2939805,
  // which the day count cannot hold, is reported through the exception handlers and gives no
  // date.
  OvDate(uint32_t year, uint32_t month, uint32_t day);
  OvDate(const OvDate& other);
  OvDate& operator=(const OvDate& other);
  virtual ~OvDate();

  // As the constructor; a date the day count cannot hold is reported and changes nothing.
  void setYMD(uint32_t year, uint32_t month, uint32_t day);
  void getYMD(uint32_t& year, uint32_t& month, uint32_t& day) const;
  uint32_t getYear() const;
  uint32_t getMonth() const;
  uint32_t getDay() const;

  // Divisible by 4 and not by 100, or divisible by 400.
  static bool leapYear(uint32_t year);

  // A date is set and falls on or after 14 September 1752, and its parts are in range.
  bool isValid() const;
  // day, month and year in decimal without leading zeros: "5/3/2019" with '/'. A year below
  // 100 is written with four digits ("5/3/0019"), which fromString reads as that year and not
  // as 1919; the day 2^30, whose calendar date is the text of a date that is not set
  // ("28/2/2935093"), is written as "0/3/2935093".
  std::string toString(char separator) const;
  // Reads day, month and year as toString writes them (blanks before each number are
  // skipped, white space after the year too). A year of one or two digits is 1900 to 1999,
  // as for the constructor; one written with more digits is taken as written. False, and the
  // date unchanged, unless all three numbers are read, nothing else follows them, none is
  // negative and the day count holds the date.
  bool fromString(const std::string& text, char separator);

  static void getCurrentDate(OvDate& date);
  static void getCurrentDateUTC(OvDate& date);

  // All arithmetic is on the unsigned day numbers and wraps as unsigned 32-bit values do.
  bool operator==(const OvDate& other) const { return mJulianDay == other.mJulianDay; }
  bool operator!=(const OvDate& other) const { return mJulianDay != other.mJulianDay; }
  bool operator<(const OvDate& other) const { return mJulianDay < other.mJulianDay; }
  bool operator<=(const OvDate& other) const { return mJulianDay <= other.mJulianDay; }
  bool operator>(const OvDate& other) const { return mJulianDay > other.mJulianDay; }
  bool operator>=(const OvDate& other) const { return mJulianDay >= other.mJulianDay; }

  OvDate& operator++();
  OvDate& operator--();
  OvDate& operator+=(uint32_t days);
  OvDate& operator-=(uint32_t days);
  // The days from other to this date.
  int32_t operator-(const OvDate& other) const;
  // The sum of both day numbers.
  OvDate operator+(const OvDate& other) const;
  // The day number scaled and truncated toward zero; a result that no 64-bit integer holds
  // (and NaN) gives day number 0, any other keeps its low 32 bits.
  OvDate operator*(double factor) const;
  OvDate operator/(double divisor) const;
  OvDate& operator*=(double factor);
  OvDate& operator/=(double divisor);

protected:
  // The day-number conversions of ACM Algorithm 199, in unsigned 32-bit arithmetic; months
  // are taken as the constructor takes them, and a date the count cannot hold gives 0.
  static uint32_t gregorianToJulian(uint32_t year, uint32_t month, uint32_t day);
  static void julianToGregorian(uint32_t dayNumber, uint32_t& year, uint32_t& month, uint32_t& day);

  uint32_t mJulianDay;
};

// toString('/').
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvDate& date);
// One word of the stream through fromString(word, '/'); a word that is no date leaves the
// date unchanged and fails the stream.
OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvDate& date);
// The text of toString('/') through the stream's string form.
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvDate& date);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvDate& date);

} // namespace OvFoundation
