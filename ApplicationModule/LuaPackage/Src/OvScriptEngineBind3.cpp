// The third value-type registration of the script engine: the platform's name, timers,
// dates, times of day, run-time types, resource information and the resource functions.

#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"

#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvPlatform.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvTime.h"
#include "SystemPackage/OvTimer.h"
#include "ObjectPackage/OvURL.h"

#include <luabind/operator.hpp>

#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace OvFoundation;

namespace OvApplication {

// Carries the class "Platform": no instance, one static function.
struct LuaPlatform
{
};

namespace LuaBind {

using OvLuaBindSupport::streamText;

std::string osType()
{
  return OvPlatform::get().getOsType();
}

// ---- Timers: 64-bit results reach Lua as numbers (exact up to 2^53).

double preciseElapsedTime(const OvTimer& timer)
{
  return static_cast<double>(timer.getPreciseElapsedTime());
}
double preciseDeltaTime(const OvTimer& timer)
{
  return static_cast<double>(timer.getPreciseDeltaTime());
}
double currentMS(const OvTimer& timer)
{
  return static_cast<double>(timer.getCurrentMS());
}
double currentUS(const OvTimer& timer)
{
  return static_cast<double>(timer.getCurrentUS());
}

luabind::scope bindTimer()
{
  luabind::class_<OvTimer> c("Timer");
  c.def(luabind::constructor<>())
      .def("start", &OvTimer::start)
      .def("pause", &OvTimer::pause)
      .def("resume", &OvTimer::resume)
      .def("getElapsedTime", &OvTimer::getElapsedTime)
      .def("getDeltaTime", &OvTimer::getDeltaTime)
      .def("getPreciseElapsedTime", &preciseElapsedTime)
      .def("getPreciseDeltaTime", &preciseDeltaTime)
      .def("getCurrentMS", &currentMS)
      .def("getCurrentUS", &currentUS);
  return c;
}

// ---- Dates and times

// A part of a date or of a time of day from a Lua number, truncated toward zero. A number
// that no unsigned 32-bit part holds (a negative one above all) is refused: it would wrap to
// a far other date or time.
uint32_t calendarPart(double number, const char* owner, const char* part)
{
  return static_cast<uint32_t>(OvLuaBindSupport::heldWhole(number, owner, part, 0, UINT32_MAX));
}

// Seconds from a Lua number: NaN and the infinities are no time, and seconds of 2^32 hours or
// more (either way) are more than a time holds; both are refused.
double heldSeconds(double seconds, const char* owner)
{
  if (!std::isfinite(seconds)) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << owner << ": the seconds " << seconds << " are not a finite number";
    throw std::invalid_argument(text.str());
  }
  if (std::trunc(std::fabs(seconds) / 3600.0) > 4294967295.0) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << owner << ": the seconds " << seconds << " count more than the 4294967295 hours a time holds";
    throw std::invalid_argument(text.str());
  }
  return seconds;
}

void dateFromParts(const luabind::argument& self, double year, double month, double day)
{
  std::unique_ptr<OvDate> date(new OvDate(calendarPart(year, "Date", "year"), calendarPart(month, "Date", "month"),
                                          calendarPart(day, "Date", "day")));
  OvLuaBindSupport::adoptInstance(self, std::move(date));
}
void setDateParts(OvDate& date, double year, double month, double day)
{
  date.setYMD(calendarPart(year, "Date", "year"), calendarPart(month, "Date", "month"),
              calendarPart(day, "Date", "day"));
}
void dateTimeFromParts(const luabind::argument& self, double year, double month, double day, double hour, double minute,
                       double second, double millisecond)
{
  const char* const owner = "DateTime";
  std::unique_ptr<OvDateTime> value(new OvDateTime(
      calendarPart(year, owner, "year"), calendarPart(month, owner, "month"), calendarPart(day, owner, "day"),
      calendarPart(hour, owner, "hour"), calendarPart(minute, owner, "minute"), calendarPart(second, owner, "second"),
      calendarPart(millisecond, owner, "millisecond")));
  OvLuaBindSupport::adoptInstance(self, std::move(value));
}
void timeFromSeconds(const luabind::argument& self, double seconds)
{
  OvLuaBindSupport::adoptInstance(self, std::unique_ptr<OvTime>(new OvTime(heldSeconds(seconds, "Time"))));
}
void timeFromParts(const luabind::argument& self, double hour, double minute, double second, double millisecond)
{
  const char* const owner = "Time";
  std::unique_ptr<OvTime> value(new OvTime(calendarPart(hour, owner, "hour"), calendarPart(minute, owner, "minute"),
                                           calendarPart(second, owner, "second"),
                                           calendarPart(millisecond, owner, "millisecond")));
  OvLuaBindSupport::adoptInstance(self, std::move(value));
}

bool equalDateTimes(const OvDateTime& a, const OvDateTime& b)
{
  return a == b;
}
bool lessDateTime(const OvDateTime& a, const OvDateTime& b)
{
  return a < b;
}
bool lessEqualDateTime(const OvDateTime& a, const OvDateTime& b)
{
  return a <= b;
}
std::string dateTimeText(const OvDateTime& value)
{
  return streamText(value);
}
OvTime dateTimeTime(const OvDateTime& value)
{
  return value.getTime();
}
void setDateTimeTime(OvDateTime& value, const OvTime& time)
{
  value.setTime(time);
}
OvDate dateTimeDate(const OvDateTime& value)
{
  return value.getDate();
}
void setDateTimeDate(OvDateTime& value, const OvDate& date)
{
  value.setDate(date);
}

luabind::scope bindDateTime()
{
  luabind::class_<OvDateTime> c("DateTime");
  c.def("__init", &dateTimeFromParts)
      .def(luabind::constructor<const OvDateTime&>())
      .def(luabind::constructor<const OvDate&, const OvTime&>())
      .def("__eq", &equalDateTimes)
      .def("__lt", &lessDateTime)
      .def("__le", &lessEqualDateTime)
      .def("__tostring", &dateTimeText)
      .property("time", &dateTimeTime, &setDateTimeTime)
      .property("date", &dateTimeDate, &setDateTimeDate);
  return c;
}

bool equalDates(const OvDate& a, const OvDate& b)
{
  return a == b;
}
std::string dateText(const OvDate& value)
{
  return streamText(value);
}

luabind::scope bindDate()
{
  luabind::class_<OvDate> c("Date");
  c.def("__init", &dateFromParts)
      .def(luabind::constructor<const OvDate&>())
      .def("__eq", &equalDates)
      .def("__tostring", &dateText)
      .def("setYMD", &setDateParts)
      .def("getYear", &OvDate::getYear)
      .def("getMonth", &OvDate::getMonth)
      .def("getDay", &OvDate::getDay);
  return c;
}

bool equalTimes(const OvTime& a, const OvTime& b)
{
  return a.getTime() == b.getTime();
}
OvTime addTimes(const OvTime& a, const OvTime& b)
{
  return a + b;
}
OvTime subTimes(const OvTime& a, const OvTime& b)
{
  return a - b;
}
std::string timeText(const OvTime& value)
{
  return streamText(value);
}
double timeSeconds(const OvTime& value)
{
  return value.getTime();
}
void setTimeSeconds(OvTime& value, double seconds)
{
  value.setTime(heldSeconds(seconds, "Time"));
}

luabind::scope bindTime()
{
  luabind::class_<OvTime> c("Time");
  c.def("__init", &timeFromSeconds)
      .def("__init", &timeFromParts)
      .def(luabind::constructor<const OvTime&>())
      .def("__eq", &equalTimes)
      .def("__add", &addTimes)
      .def("__sub", &subTimes)
      .def("__tostring", &timeText)
      .def("getTime", &timeSeconds)
      .def("setTime", &setTimeSeconds)
      .def("setToNow", &OvTime::setToNow)
      .def("toString", &OvTime::toString);
  return c;
}

// ---- Types: read only, reached through bound functions.

bool equalTypes(const OvType& a, const OvType& b)
{
  return a == b;
}
std::string typeName(const OvType& type)
{
  return type.getName();
}
// Types live as long as the library: the parent goes to Lua as a reference, nil at the root.
const OvType* typeParent(const OvType& type)
{
  return type.getParent();
}
unsigned typeVersion(const OvType& type)
{
  return type.getVersion();
}
bool typeIsA(const OvType& type, const std::string& name)
{
  return type.isA(name);
}

luabind::scope bindType()
{
  luabind::class_<OvType> c("Type");
  c.def("__eq", &equalTypes)
      .def("getName", &typeName)
      .def("getParent", &typeParent)
      .def("getVersion", &typeVersion)
      .def("isA", &typeIsA);
  return c;
}

// ---- Resources

OvURL informationURL(const OvResourceInformation& information)
{
  return information.getURL();
}

luabind::scope bindResourceInformation()
{
  luabind::class_<OvResourceInformation> c("ResourceInformation");
  c.def(luabind::constructor<const OvURL&>())
      .def("isValid", &OvResourceInformation::isValid)
      .def("isHidden", &OvResourceInformation::isHidden)
      .def("isDirectory", &OvResourceInformation::isDirectory)
      .def("isReadable", &OvResourceInformation::isReadable)
      .def("isWritable", &OvResourceInformation::isWritable)
      .def("isSymbolicLink", &OvResourceInformation::isSymbolicLink)
      .def("isExecutable", &OvResourceInformation::isExecutable)
      .def("setURL", &OvResourceInformation::setURL)
      .def("getURL", &informationURL)
      .def("getSize32", &OvResourceInformation::getSize32);
  return c;
}

void pushThreadDirectory()
{
  OvResource::pushThreadDirectory();
}
void pushThreadDirectoryURL(const OvURL& url)
{
  OvResource::pushThreadDirectory(url);
}
void popThreadDirectory()
{
  OvResource::popThreadDirectory();
}
OvURL threadDirectory()
{
  return OvResource::getThreadDirectory();
}

luabind::scope bindResource()
{
  using luabind::def;
  luabind::class_<OvResource> c("Resource");
  c.def(luabind::constructor<const OvURL&>())
      .scope[def("existDirectory", &OvResource::existDirectory), def("existFile", &OvResource::existFile),
             def("createDirectory", &OvResource::createDirectory),
             def("createDirectoryHierarchy", &OvResource::createDirectoryHierarchy),
             def("deleteDirectory", &OvResource::deleteDirectory), def("createFile", &OvResource::createFile),
             def("deleteFile", &OvResource::deleteFile), def("copyFile", &OvResource::copyFile),
             def("renameFile", &OvResource::renameFile), def("setCurrentDirectory", &OvResource::setCurrentDirectory),
             def("getCurrentDirectory", &OvResource::getCurrentDirectory),
             def("pushThreadDirectory", &pushThreadDirectory), def("pushThreadDirectory", &pushThreadDirectoryURL),
             def("popThreadDirectory", &popThreadDirectory), def("getThreadDirectory", &threadDirectory)];
  return c;
}

} // namespace LuaBind

void OvScriptEngine::bind3()
{
  using namespace LuaBind;
  luabind::class_<LuaPlatform> platform("Platform");
  platform.scope[luabind::def("getOsType", &osType)];
  luabind::module(mLuaState)[platform, bindTimer(), bindDateTime(), bindDate(), bindTime(), bindType(),
                             bindResourceInformation(), bindResource()];
  OvLuaBindSupport::refuseConstructionOf<LuaPlatform>(mLuaState);
  OvLuaBindSupport::refuseConstructionOf<OvType>(mLuaState);
}

} // namespace OvApplication
