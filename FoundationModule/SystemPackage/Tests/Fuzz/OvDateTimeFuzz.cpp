// Reads arbitrary text as a date (with several separators), a time and a date with time,
// through fromString and the standard stream operators, and prints what was read. A crash, a
// hang or a sanitizer report is a failure, and so is a date read whose text reads back as
// another date.

#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>

using namespace OvFoundation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);

  for (char separator : {'/', '-', '.', ' '}) {
    OvDate date;
    if (date.fromString(text, separator)) {
      date.isValid();
      OvDate again;
      if (!again.fromString(date.toString(separator), separator) || again != date)
        std::abort();
      uint32_t year = 0;
      uint32_t month = 0;
      uint32_t day = 0;
      date.getYMD(year, month, day);
    }
  }
  OvTime time;
  if (time.fromString(text)) {
    time.isValid();
    time.toString();
    uint32_t hour = 0;
    uint32_t minute = 0;
    uint32_t second = 0;
    uint32_t milliSecond = 0;
    time.getTime(hour, minute, second, milliSecond);
  }
  OvDateTime dateTime;
  if (dateTime.fromString(text)) {
    std::ostringstream out;
    out << dateTime;
  }

  std::istringstream in(text);
  OvDate streamedDate;
  OvTime streamedTime;
  OvDateTime streamedDateTime;
  in >> streamedDate >> streamedTime >> streamedDateTime;
  std::ostringstream out;
  out << streamedDate << ' ' << streamedTime << ' ' << streamedDateTime;
  return 0;
}
