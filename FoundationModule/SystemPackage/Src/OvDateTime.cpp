/*
 * Joins a date and a time of day into one value, ordered by date first and by time within the same
 * date. The text form is the date with slashes, a space and the time. Both readers, fromString and
 * the stream operator, work on copies of the two parts and store them only when both were read.
 */
#include "SystemPackage/OvDateTime.h"

#include "ObjectPackage/OvStringFunctions.h"

#include <istream>
#include <ostream>
#include <vector>

namespace OvFoundation {

OvDateTime::OvDateTime() {}

OvDateTime::OvDateTime(const OvDate& date, const OvTime& time)
  : mDate(date)
  , mTime(time)
{
}

// Numbers that OvDate cannot hold leave the date part unset, while the time part is still built
// from its own arguments.
OvDateTime::OvDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
                       uint32_t milliSecond)
  : mDate(year, month, day)
  , mTime(hour, minute, second, milliSecond)
{
}

OvDateTime::OvDateTime(uint32_t year, uint32_t month, uint32_t day, double seconds)
  : mDate(year, month, day)
  , mTime(seconds)
{
}

OvDateTime::OvDateTime(const OvDateTime& other)
  : mDate(other.mDate)
  , mTime(other.mTime)
{
}

OvDateTime& OvDateTime::operator=(const OvDateTime& other)
{
  mDate = other.mDate;
  mTime = other.mTime;
  return *this;
}

OvDateTime::~OvDateTime() {}

void OvDateTime::getCurrentDateTime(OvDateTime& dateTime)
{
  OvDate::getCurrentDate(dateTime.mDate);
  dateTime.mTime.setToNow();
}

bool OvDateTime::isValid() const
{
  // A date that is not set makes the whole value invalid, however good the time is.
  return mDate.isValid() && mTime.isValid();
}

std::string OvDateTime::toString() const
{
  return mDate.toString('/') + " " + mTime.toString();
}

bool OvDateTime::fromString(const std::string& text)
{
  std::vector<std::string> parts;
  splitString(text, " ", parts, false);
  // A date alone or a third part is refused before anything is parsed.
  if (parts.size() != 2)
    return false;
  // Both parts are read before either is taken: a good date with a bad time changes nothing.
  OvDate date(mDate);
  OvTime time(mTime);
  if (!date.fromString(parts[0], '/') || !time.fromString(parts[1]))
    return false;
  mDate = date;
  mTime = time;
  return true;
}

bool OvDateTime::operator==(const OvDateTime& other) const
{
  return mDate == other.mDate && mTime == other.mTime;
}

bool OvDateTime::operator!=(const OvDateTime& other) const
{
  return !(*this == other);
}

bool OvDateTime::operator<(const OvDateTime& other) const
{
  // The time counts only when the dates are equal: 5/3/2019 at 23:00 comes before 6/3/2019 at
  // 01:00, although its hour is later.
  return mDate < other.mDate || (mDate == other.mDate && mTime < other.mTime);
}

bool OvDateTime::operator<=(const OvDateTime& other) const
{
  return mDate < other.mDate || (mDate == other.mDate && !(mTime > other.mTime));
}

bool OvDateTime::operator>(const OvDateTime& other) const
{
  return mDate > other.mDate || (mDate == other.mDate && mTime > other.mTime);
}

bool OvDateTime::operator>=(const OvDateTime& other) const
{
  return mDate > other.mDate || (mDate == other.mDate && !(mTime < other.mTime));
}

std::ostream& operator<<(std::ostream& stream, const OvDateTime& dateTime)
{
  return stream << dateTime.getDate() << ' ' << dateTime.getTime();
}

std::istream& operator>>(std::istream& stream, OvDateTime& dateTime)
{
  // Both parts are read before either is taken.
  OvDate date(dateTime.getDate());
  OvTime time(dateTime.getTime());
  // A word that is no date sets failbit on the stream, so the condition is false and dateTime
  // keeps its old value; the caller learns of the failure from the returned stream.
  if (stream >> date >> time) {
    dateTime.editDate() = date;
    dateTime.editTime() = time;
  }
  return stream;
}

} // namespace OvFoundation
