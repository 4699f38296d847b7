// The object-stream operators of the dates and times. A date is its text with '/'
// separators, a time its seconds, a date and time two named fields.

#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"

#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvStream.h"

#include <string>

namespace OvFoundation {

namespace {
const char* const cDateFieldName = "date";
const char* const cTimeFieldName = "time";
} // namespace

OvStream& operator<<(OvStream& stream, const OvDate& date)
{
  return stream << date.toString('/');
}

OvStream& operator>>(OvStream& stream, OvDate& date)
{
  std::string text;
  stream >> text;
  // A text that is no date (a damaged file) keeps the date and says so; an empty one is what
  // a stream that had nothing to give leaves, and the stream reports that itself.
  if (!date.fromString(text, '/') && !text.empty())
    OvException::create("OvDate: the text '" + text + "' is no date; the date is left as it was");
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvTime& time)
{
  return stream << time.getTime();
}

OvStream& operator>>(OvStream& stream, OvTime& time)
{
  double seconds = time.getTime();
  stream >> seconds;
  time.setTime(seconds);
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvDateTime& dateTime)
{
  stream.beginField(cDateFieldName);
  stream << dateTime.getDate();
  stream.endField();
  stream.beginField(cTimeFieldName);
  stream << dateTime.getTime();
  stream.endField();
  return stream;
}

OvStream& operator>>(OvStream& stream, OvDateTime& dateTime)
{
  if (stream.readField(cDateFieldName)) {
    stream >> dateTime.editDate();
    stream.endField();
  }
  if (stream.readField(cTimeFieldName)) {
    stream >> dateTime.editTime();
    stream.endField();
  }
  return stream;
}

} // namespace OvFoundation
