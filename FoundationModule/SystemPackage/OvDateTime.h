#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace OvFoundation {

class OvStream;

// A calendar date and a time of day, nothing more: the time is not wrapped into the date.
class OV_FOUNDATION_API OvDateTime
{
public:
  // No date set, time 0.
  OvDateTime();
  OvDateTime(const OvDate& date, const OvTime& time);
  OvDateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second,
             uint32_t milliSecond);
  OvDateTime(uint32_t year, uint32_t month, uint32_t day, double seconds);
  OvDateTime(const OvDateTime& other);
  OvDateTime& operator=(const OvDateTime& other);
  virtual ~OvDateTime();

  const OvDate& getDate() const { return mDate; }
  OvDate& editDate() { return mDate; }
  const OvTime& getTime() const { return mTime; }
  OvTime& editTime() { return mTime; }
  void setDate(const OvDate& date) { mDate = date; }
  void setTime(const OvTime& time) { mTime = time; }

  // The local date, then the local time of day, read one after the other: a call at
  // midnight may pair the old date with the new time.
  static void getCurrentDateTime(OvDateTime& dateTime);

  bool isValid() const;
  // The date with '/', one blank, the time: "5/3/2019 1:2:5.42".
  std::string toString() const;
  // Exactly two blank-separated parts, the date then the time. False, and the value
  // unchanged, unless both are read.
  bool fromString(const std::string& text);

  // Same day and exactly the same seconds.
  bool operator==(const OvDateTime& other) const;
  bool operator!=(const OvDateTime& other) const;
  bool operator<(const OvDateTime& other) const;
  bool operator<=(const OvDateTime& other) const;
  bool operator>(const OvDateTime& other) const;
  bool operator>=(const OvDateTime& other) const;

protected:
  OvDate mDate;
  OvTime mTime;
};

// The date as its stream form, one blank, the time as its stream form: "5/3/2019 3725.042".
// Reading takes both parts only when both read; otherwise the stream fails and the value
// stays.
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvDateTime& dateTime);
OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvDateTime& dateTime);

// The seconds through the stream's double form.
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvTime& time);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvTime& time);
// A field "date" holding the date, then a field "time" holding the time. Reading, a
// missing field leaves its part unchanged.
OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvDateTime& dateTime);
OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvDateTime& dateTime);

// What a date, a time or a date and time field puts on an object stream (reflected attributes, method
// arguments): the stream operators above, so that an attribute of any of these types reads back.
inline void writeFieldStreamValue(OvStream& stream, const OvDate& value)
{
  stream << value;
}
inline void readFieldStreamValue(OvStream& stream, OvDate& value)
{
  stream >> value;
}
inline void writeFieldStreamValue(OvStream& stream, const OvTime& value)
{
  stream << value;
}
inline void readFieldStreamValue(OvStream& stream, OvTime& value)
{
  stream >> value;
}
inline void writeFieldStreamValue(OvStream& stream, const OvDateTime& value)
{
  stream << value;
}
inline void readFieldStreamValue(OvStream& stream, OvDateTime& value)
{
  stream >> value;
}

} // namespace OvFoundation
