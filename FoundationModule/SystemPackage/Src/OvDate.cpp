#include "SystemPackage/OvDate.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformCalendar.h"
#include "SystemPackage/Src/OvDateScan.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

namespace OvFoundation {

namespace {

const uint32_t cDayNumberOffset = 1721119u;
// The inverse conversion starts from 4 × (dayNumber − cDayNumberOffset) − 1.
const uint32_t cInverseOffset = 4u * cDayNumberOffset + 1u;

// The inverse conversion works on four times the day number in 32 bits, so day numbers 0 and
// 2^30 give the same calendar date, 28/2/2935093: the text of a date that is not set, which
// reads back as no date. Day 2^30 itself is written as the day 0 of March of that year, which
// the day-number formula runs back to the same day.
const uint32_t cUnsetDateTwin = 1u << 30;
const uint32_t cUnsetYear = 2935093u;
const uint32_t cUnsetMonth = 2u;
const uint32_t cUnsetDay = 28u;

// A year below 100 reads as 1900 to 1999 when written with one or two digits; a date of such a
// year is written with four digits, and a year written with more than two digits reads as it
// is written, so that the date reads back as itself.
const uint32_t cCenturyYears = 100u;
const unsigned cShortYearDigits = 2u;

// The day numbers a date holds: from 1 March of year 0 (where four times the day number less
// the offset is 3; below it the inverse conversion wraps) to the last day of cLastYear below.
// Past either end the 32-bit count reads as some other date.
const uint32_t cFirstDayNumber = cDayNumberOffset + 1u;
const uint32_t cLastDayNumber = 1075462846u;

const uint32_t cMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The last year, counted from March, whose every day the 32-bit count holds and reads back
// as its calendar date (the inverse conversion works on four times the day number): the last
// day a date can hold is 28 February 2939805.
const uint64_t cLastYear = 2939804u;

// The day number of a calendar date. A month past December runs on into the following years
// and month 0 is December of the year before, as a day past the end of its month runs on
// into the next month (and day 0 is the last day of the month before); the day itself is
// added modulo 2^32, as the unsigned count does. A year of 0 to 99 is 1900 to 1999 unless
// literalYear holds. False for a year that the count cannot hold.
bool dayNumberOf(uint32_t year, uint32_t month, uint32_t day, uint32_t& dayNumber, bool literalYear = false)
{
  uint64_t y = year < cCenturyYears && !literalYear ? uint64_t(year) + 1900 : uint64_t(year);
  uint64_t m = month;
  if (m == 0) {
    y -= 1;
    m = 12;
  } else if (m > 12) {
    y += (m - 1) / 12;
    m = (m - 1) % 12 + 1;
  }
  // The year is counted from March: January and February belong to the year before.
  if (m <= 2) {
    m += 9;
    y -= 1;
  } else {
    m -= 3;
  }
  if (y > cLastYear)
    return false;
  const uint32_t c = uint32_t(y / 100);
  const uint32_t ya = uint32_t(y - 100 * uint64_t(c));
  const uint32_t number = (146097u * c) / 4 + (1461u * ya) / 4 + (153u * uint32_t(m) + 2) / 5 + day + cDayNumberOffset;
  // A day so large that the count runs past the last day (or, wrapped, before the first).
  if (number < cFirstDayNumber || number > cLastDayNumber)
    return false;
  dayNumber = number;
  return true;
}

// The day number of a calendar date given to a constructor or to setYMD; false, with a report,
// for one the count cannot hold.
bool checkedDayNumber(uint32_t year, uint32_t month, uint32_t day, uint32_t& dayNumber)
{
  if (dayNumberOf(year, month, day, dayNumber))
    return true;
  OvException::create("OvDate: the date " + std::to_string(day) + "/" + std::to_string(month) + "/" +
                      std::to_string(year) + " lies past the last day a date can hold (28/2/2939805)");
  return false;
}

// The day number that arithmetic gives, truncated toward zero; false, with a report, when it
// is no day a date can hold (NaN included), so that the date is left as it was or the new
// date is not set.
bool checkedResult(double value, const char* operation, uint32_t& dayNumber)
{
  const double truncated = std::trunc(value);
  if (truncated >= double(cFirstDayNumber) && truncated <= double(cLastDayNumber)) {
    dayNumber = uint32_t(truncated);
    return true;
  }
  std::string number = std::isnan(value) ? "NaN" : truncated > 0 ? "infinity" : "minus infinity";
  if (std::isfinite(value)) {
    char digits[400];
    std::snprintf(digits, sizeof(digits), "%.0f", truncated);
    number = digits;
  }
  OvException::create(std::string("OvDate: ") + operation + " gives the day number " + number +
                      ", outside the days a date can hold (1/3/0000 to 28/2/2939805)");
  return false;
}

// The same for a new date: one that is not set when the result is no day.
OvDate dateOf(double value, const char* operation)
{
  OvDate date;
  uint32_t dayNumber = 0;
  if (checkedResult(value, operation, dayNumber))
    date += dayNumber;
  return date;
}

void setFromCalendar(OvDate& date, bool utc)
{
  Platform::OvCalendarTime now;
  if (Platform::getCurrentCalendarTime(utc, now))
    date.setYMD(uint32_t(now.mYear), now.mMonth, now.mDay);
}

} // namespace

OvDate::OvDate()
  : mJulianDay(0)
{
}

OvDate::OvDate(uint32_t year, uint32_t month, uint32_t day)
  : mJulianDay(0)
{
  checkedDayNumber(year, month, day, mJulianDay);
}

OvDate::OvDate(const OvDate& other)
  : mJulianDay(other.mJulianDay)
{
}

OvDate& OvDate::operator=(const OvDate& other)
{
  mJulianDay = other.mJulianDay;
  return *this;
}

OvDate::~OvDate() {}

void OvDate::setYMD(uint32_t year, uint32_t month, uint32_t day)
{
  uint32_t dayNumber = 0;
  if (checkedDayNumber(year, month, day, dayNumber))
    mJulianDay = dayNumber;
}

void OvDate::getYMD(uint32_t& year, uint32_t& month, uint32_t& day) const
{
  julianToGregorian(mJulianDay, year, month, day);
}

uint32_t OvDate::getYear() const
{
  uint32_t year, month, day;
  julianToGregorian(mJulianDay, year, month, day);
  return year;
}

uint32_t OvDate::getMonth() const
{
  uint32_t year, month, day;
  julianToGregorian(mJulianDay, year, month, day);
  return month;
}

uint32_t OvDate::getDay() const
{
  uint32_t year, month, day;
  julianToGregorian(mJulianDay, year, month, day);
  return day;
}

bool OvDate::leapYear(uint32_t year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint32_t OvDate::gregorianToJulian(uint32_t year, uint32_t month, uint32_t day)
{
  uint32_t dayNumber = 0;
  return dayNumberOf(year, month, day, dayNumber) ? dayNumber : 0;
}

void OvDate::julianToGregorian(uint32_t dayNumber, uint32_t& year, uint32_t& month, uint32_t& day)
{
  uint32_t j = 4u * dayNumber - cInverseOffset;
  const uint32_t y = j / 146097u;
  j = j - 146097u * y;
  uint32_t d = j / 4;

  j = (4 * d + 3) / 1461u;
  d = 4 * d + 3 - 1461u * j;
  d = (d + 4) / 4;

  uint32_t m = (5 * d - 3) / 153u;
  d = 5 * d - 3 - 153u * m;
  d = (d + 5) / 5;

  year = 100 * y + j;
  if (m < 10) {
    month = m + 3;
  } else {
    month = m - 9;
    year += 1;
  }
  day = d;
}

bool OvDate::isValid() const
{
  if (mJulianDay == 0)
    return false;
  uint32_t year, month, day;
  julianToGregorian(mJulianDay, year, month, day);
  // The Gregorian calendar began in Britain and its colonies on 14 September 1752.
  if (year < 1752)
    return false;
  if (year == 1752 && (month < 9 || (month == 9 && day < 14)))
    return false;
  if (day < 1 || month < 1 || month > 12)
    return false;
  if (month == 2 && leapYear(year))
    return day <= 29;
  return day <= cMonthLengths[month - 1];
}

std::string OvDate::toString(char separator) const
{
  if (mJulianDay == cUnsetDateTwin)
    return std::string("0") + separator + std::to_string(cUnsetMonth + 1) + separator + std::to_string(cUnsetYear);
  uint32_t year, month, day;
  julianToGregorian(mJulianDay, year, month, day);
  std::string yearText = std::to_string(year);
  if (year < cCenturyYears && mJulianDay != 0)
    yearText.insert(0, 4 - yearText.size(), '0');
  return std::to_string(day) + separator + std::to_string(month) + separator + yearText;
}

bool OvDate::fromString(const std::string& text, char separator)
{
  int32_t numbers[3];
  unsigned digits[3];
  const char separators[2] = {separator, separator};
  size_t end = 0;
  if (!scanSeparatedIntegers(text, separators, numbers, 3, digits, &end))
    return false;
  // Only white space may follow the year: "5/3/2019x" or "5/3/2019/7" is no date.
  if (text.find_first_not_of(" \t\n\v\f\r", end) != std::string::npos)
    return false;
  // A negative number would enter the unsigned day-number formula as a number near 2^32 and
  // give some other date; it names no day, month or year, so it is no date read.
  if (numbers[0] < 0 || numbers[1] < 0 || numbers[2] < 0)
    return false;
  // A date the count cannot hold is no date read either.
  uint32_t dayNumber = 0;
  if (!dayNumberOf(uint32_t(numbers[2]), uint32_t(numbers[1]), uint32_t(numbers[0]), dayNumber,
                   digits[2] > cShortYearDigits))
    return false;
  // The text that a date without a day prints reads back as no date; other texts of its day
  // (toString writes "0/3/2935093") read as that day.
  const bool unsetText =
      uint32_t(numbers[0]) == cUnsetDay && uint32_t(numbers[1]) == cUnsetMonth && uint32_t(numbers[2]) == cUnsetYear;
  mJulianDay = unsetText ? 0 : dayNumber;
  return true;
}

void OvDate::getCurrentDate(OvDate& date)
{
  setFromCalendar(date, false);
}

void OvDate::getCurrentDateUTC(OvDate& date)
{
  setFromCalendar(date, true);
}

OvDate& OvDate::operator++()
{
  checkedResult(double(mJulianDay) + 1.0, "++", mJulianDay);
  return *this;
}

OvDate& OvDate::operator--()
{
  checkedResult(double(mJulianDay) - 1.0, "--", mJulianDay);
  return *this;
}

OvDate& OvDate::operator+=(uint32_t days)
{
  checkedResult(double(mJulianDay) + double(days), "+=", mJulianDay);
  return *this;
}

OvDate& OvDate::operator-=(uint32_t days)
{
  checkedResult(double(mJulianDay) - double(days), "-=", mJulianDay);
  return *this;
}

int32_t OvDate::operator-(const OvDate& other) const
{
  // Between two days a date can hold the difference fits 31 bits.
  return int32_t(int64_t(mJulianDay) - int64_t(other.mJulianDay));
}

OvDate OvDate::operator+(const OvDate& other) const
{
  return dateOf(double(mJulianDay) + double(other.mJulianDay), "+");
}

OvDate OvDate::operator*(double factor) const
{
  return dateOf(double(mJulianDay) * factor, "*");
}

OvDate OvDate::operator/(double divisor) const
{
  return dateOf(double(mJulianDay) / divisor, "/");
}

OvDate& OvDate::operator*=(double factor)
{
  checkedResult(double(mJulianDay) * factor, "*=", mJulianDay);
  return *this;
}

OvDate& OvDate::operator/=(double divisor)
{
  checkedResult(double(mJulianDay) / divisor, "/=", mJulianDay);
  return *this;
}

std::ostream& operator<<(std::ostream& stream, const OvDate& date)
{
  return stream << date.toString('/');
}

std::istream& operator>>(std::istream& stream, OvDate& date)
{
  std::string word;
  // A word that is no date fails the read, as any extraction of a number would: the text
  // form of a date field reports it, and a date-time does not go on to read its time.
  if (stream >> word && !date.fromString(word, '/'))
    stream.setstate(std::ios_base::failbit);
  return stream;
}

} // namespace OvFoundation
