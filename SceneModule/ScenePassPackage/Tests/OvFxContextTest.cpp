/*
 * Exercises OvFxContext, which holds a date, a clock, a place and weather values and derives the
 * sun from them. Tests build a fresh context, set attributes, call update() and read the cached
 * sun direction or ask computeSunPosition for angles in degrees. A change to date, time, local
 * flag or position leaves the context marked as changed until update() clears the mark. The signal
 * tests connect an OvModificationLog after the setup, so that it holds just the change under test.
 * Expected sun positions come from OvSun, from a separate almanac calculation or from the same
 * instant written with another date. The stream tests save a context to memory, load it back and
 * compare attributes exactly.
 */
#include "ScenePassPackage/OvFxContext.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"

#include "MathPackage/OvSun.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using OvFoundation::OvDate;
using OvFoundation::OvMat4;
using OvFoundation::OvRCPointer;
using OvFoundation::OvTime;
using OvFoundation::OvVec3;
using OvScene::OvFxContext;

namespace {

::testing::Environment* const gFxContextEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Receives a context's modification signal and keeps the attribute names in the order they arrive.
// A test compares the whole list, so a missing signal and a repeated one both show.
struct OvModificationLog : public OvFoundation::OvHasSlots
{
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
                unsigned)
  {
    // Other kinds of modification are dropped here, so an empty list means that no attribute was
    // reported, not that nothing was signalled.
    if (type == OvFoundation::eAttributeModified)
      names.push_back(name);
  }
  std::vector<std::string> names;
};

// Connects the log to the context. Call it after the setup is done: setters that run before the
// connection leave no names, which lets the tests expect an empty list or a single name.
void listen(OvFxContext& context, OvModificationLog& log)
{
  context.editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvModificationLog, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(&log, &OvModificationLog::modified));
}

TEST(OvFxContextTest, NewContextHoldsTheDefaults)
{
  OvRCPointer<OvFxContext> context(new OvFxContext);
  EXPECT_EQ(context->getName(), "Aerix Context");
  EXPECT_EQ(context->getDate(), OvDate(1981, 7, 30));
  // The clock counts seconds: 43200 / 3600 = 12, so a new context stands at noon.
  EXPECT_EQ(context->getTime().getTime(), 43200.0);
  EXPECT_FALSE(context->isLocalTime());
  EXPECT_EQ(context->getGeoPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(context->getCloudsAltitude(), 5000.0);
  EXPECT_EQ(context->getWind(), OvVec3<float>(0, 0, 0));
  EXPECT_EQ(context->getRainSpeed(), 5.0f);
  EXPECT_EQ(context->getSnowSpeed(), 1.0f);
  EXPECT_TRUE(context->getReferenceFrame().isIdentity());
  // Construction computes no sun. The direction stays the zero vector, which is no valid
  // direction, until the first update(), and the mark checked next tells that this update is due.
  EXPECT_EQ(context->getSunDirection(), OvVec3<double>(0, 0, 0));
  EXPECT_TRUE(context->hasChanged());
  EXPECT_STREQ(OvFxContext::getType().getName().c_str(), "OvFxContext");
}

// Runs OvSun by hand with the context's default values and expects the same result from the
// context, through both the cached direction and the angles.
TEST(OvFxContextTest, UpdateComputesTheSunOfTheStoredDateTimeAndPlace)
{
  OvRCPointer<OvFxContext> context(new OvFxContext);
  double azimuthBefore = 0.0;
  double elevationBefore = 0.0;
  // Asked before update(), so the angles have to come from the stored date, time and place and not
  // from the cached direction, which is still zero. They are compared below with those read after
  // the update and must be identical.
  context->computeSunPosition(azimuthBefore, elevationBefore);
  EXPECT_TRUE(context->hasChanged()) << "computing the position does not touch the mark";
  context->update();
  EXPECT_FALSE(context->hasChanged());

  OvFoundation::OvSun sun;
  // The day number takes hours, so the default clock of 43200 s is passed as 12.0. The two zeros
  // in the calls below are the default longitude and latitude.
  const double day = OvFoundation::OvSun::computeDayNumber(1981, 7, 30, 12.0);
  double azimuth = 0.0;
  double elevation = 0.0;
  sun.computeTopocentric(azimuth, elevation, day, 0.0, 0.0, false, false);
  OvVec3<double> direction;
  sun.computeLocalDirection(direction, day, 0.0, 0.0, false, false);

  double azimuthAfter = 0.0;
  double elevationAfter = 0.0;
  context->computeSunPosition(azimuthAfter, elevationAfter);
  // OvSun answers radians and the context degrees; the factor is 180 / pi.
  EXPECT_DOUBLE_EQ(elevationAfter, elevation * 57.29577951308232);
  EXPECT_DOUBLE_EQ(azimuthAfter, azimuth * 57.29577951308232);
  // A fixed figure guards against OvSun and the context agreeing on a wrong value. Seen from the
  // equator near noon, the sun stands about 90° less its declination high; at the end of July that
  // is roughly 90 - 18.5 = 71.5, inside the tolerance.
  EXPECT_NEAR(elevationAfter, 71.3, 0.25);
  EXPECT_EQ(azimuthBefore, azimuthAfter);
  EXPECT_EQ(elevationBefore, elevationAfter);
  EXPECT_EQ(context->getSunDirection(), direction);
  EXPECT_NEAR(context->getSunDirection().getLength(), 1.0, 1e-12);
}

// The sun of a date, time and place, from the low-precision almanac formulas (good to about 0.01°):
// a unit vector with x west, y up and z north.
OvVec3<double> almanacSun(int year, int month, int day, double universalHours, double longitude, double latitude)
{
  const double rad = 3.14159265358979323846 / 180.0;
  // Julian day at 0h universal time, Gregorian calendar.
  const int a = (14 - month) / 12;
  // The year is counted from March, which puts the leap day at its end. January and February give
  // a = 1 and so become months 10 and 11 of the year before; March gives a = 0 and m = 0.
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  // Integer divisions are intended here. For 1 January 2000, a = 1, y = 6799 and m = 10, so the
  // sum is 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
  const long jdn = day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
  // Days since noon of 1 January 2000. The half day is taken off because Julian days begin at
  // noon: for that date at 12 h the result is 0. Hours below 0 or above 24 are welcome, since they
  // simply carry into the neighbouring day.
  const double n = double(jdn) - 0.5 + universalHours / 24.0 - 2451545.0;
  const double meanLongitude = 280.460 + 0.9856474 * n;
  const double anomaly = (357.528 + 0.9856003 * n) * rad;
  // Ecliptic longitude: the mean longitude corrected for the uneven motion along the orbit. The
  // angles grow far past 360° and are not reduced, as they are used only through sines and
  // cosines.
  const double lambda = (meanLongitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2.0 * anomaly)) * rad;
  const double epsilon = (23.439 - 0.0000004 * n) * rad;
  // With atan2 the right ascension falls in the same quadrant as lambda; a plain arctangent of the
  // quotient would lose half of the circle.
  const double rightAscension = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
  const double declination = std::asin(std::sin(epsilon) * std::sin(lambda));
  const double siderealDegrees = 280.46061837 + 360.98564736629 * n;
  // The hour angle is zero when the sun crosses the meridian and positive afterwards, when it
  // stands in the west. That is why the east component below carries a minus sign.
  const double hourAngle = siderealDegrees * rad + longitude * rad - rightAscension;
  const double phi = latitude * rad;
  // East, north and up in the horizon of the place.
  const double east = -std::cos(declination) * std::sin(hourAngle);
  const double north =
      std::sin(declination) * std::cos(phi) - std::cos(declination) * std::cos(hourAngle) * std::sin(phi);
  // The sine of the elevation. Callers rely on this and take the arcsine of y to get the expected
  // elevation.
  const double up = std::sin(declination) * std::sin(phi) + std::cos(declination) * std::cos(hourAngle) * std::cos(phi);
  return OvVec3<double>(-east, up, north);
}

// Angle between two directions in degrees; the lengths are divided out, so the arguments need not
// be unit vectors.
double degreesBetween(const OvVec3<double>& a, const OvVec3<double>& b)
{
  // Rounding can bring the cosine of two nearly equal directions slightly above 1, where acos
  // answers NaN and the comparison in the caller would fail. The clamp keeps it in range.
  return std::acos(std::max(-1.0, std::min(1.0, a.dot(b) / (a.getLength() * b.getLength())))) * 57.29577951308232;
}

// Compares the context with almanacSun over both hemispheres, places near the poles, a sun near
// the horizon, both sides of the date line and both kinds of clock.
TEST(OvFxContextTest, SunStandsWhereTheAlmanacPutsItForEveryDateTimeAndPlace)
{
  const struct
  {
    const char* name;
    int year, month, day;
    // Universal time when local is false, otherwise the mean solar time of the longitude, not a
    // legal time zone. Tokyo at 15.0 local is 15 - 139.7 / 15, about 5.69 h universal time.
    double hours; // on the context's clock
    bool local;
    // Degrees, positive towards east and north, handed to setGeoPosition in this order with the
    // altitude third.
    double longitude, latitude;
  } cases[] = {
      {"Paris, June morning", 2021, 6, 21, 6.0, false, 2.35, 48.85},
      {"New York, winter afternoon", 2019, 12, 15, 19.5, false, -74.0, 40.7},
      {"Sydney, March noon", 2022, 3, 1, 2.0, false, 151.2, -33.87},
      {"Santiago, October evening", 2015, 10, 10, 21.0, false, -70.65, -33.45},
      {"Tromso, midnight sun", 2020, 6, 21, 23.0, false, 18.95, 69.65},
      {"Quito, night", 2005, 2, 28, 4.0, false, -78.5, -0.2},
      {"Tokyo, local afternoon", 2010, 8, 3, 15.0, true, 139.7, 35.7},
      {"Honolulu, local morning", 1999, 11, 5, 8.5, true, -157.85, 21.3},
      {"Quito, sunrise", 2012, 9, 22, 11.2, false, -78.5, -0.2},
      {"Quito, sunset", 2012, 9, 22, 23.3, false, -78.5, -0.2},
      {"McMurdo, polar night at noon", 2018, 6, 21, 0.9, false, 166.67, -77.85},
      {"South Pole, polar day at midnight", 2018, 12, 21, 12.0, false, 0.0, -89.9},
      {"North Pole, polar night", 2018, 12, 21, 12.0, false, 0.0, 89.9},
      {"Svalbard, midnight sun at local midnight", 2016, 6, 30, 0.0, true, 15.6, 78.2},
      {"Fiji, local time just after midnight, a day behind in universal time", 2017, 1, 1, 0.5, true, 178.4, -18.1},
      {"Samoa, local evening, a day ahead in universal time", 2017, 12, 31, 23.5, true, -171.75, -13.8},
      {"On the date line, universal noon", 2001, 3, 20, 12.0, false, 180.0, 0.0},
      {"Just west of the date line", 2001, 3, 20, 12.0, false, -179.99, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvRCPointer<OvFxContext> context(new OvFxContext);
    context->setDate(OvDate(c.year, c.month, c.day));
    context->setTime(OvTime(c.hours * 3600.0));
    context->setLocalTime(c.local);
    context->setGeoPosition(OvVec3<double>(c.longitude, c.latitude, 0.0));
    context->update();
    // A local clock runs ahead of universal time by the longitude's share of a day.
    const double universalHours = c.local ? c.hours - c.longitude / 15.0 : c.hours;
    // The date is passed unchanged even when the conversion leaves the day. Fiji at 0.5 local
    // gives 0.5 - 178.4 / 15, about -11.39 h, which almanacSun counts back into 31 December; Samoa
    // at 23.5 gives 34.95 h, which falls on the next day.
    const OvVec3<double> expected = almanacSun(c.year, c.month, c.day, universalHours, c.longitude, c.latitude);
    EXPECT_LT(degreesBetween(context->getSunDirection(), expected), 0.3)
        << "direction (" << context->getSunDirection().x << ", " << context->getSunDirection().y << ", "
        << context->getSunDirection().z << "), almanac (" << expected.x << ", " << expected.y << ", " << expected.z
        << ")";
    double azimuth = 0.0;
    double elevation = 0.0;
    context->computeSunPosition(azimuth, elevation);
    EXPECT_NEAR(elevation, std::asin(expected.y) * 57.29577951308232, 0.3);
    // The azimuth counts from north towards east.
    const double rad = 3.14159265358979323846 / 180.0;
    // Turns the angles back into a vector and compares that, because azimuths cannot be compared
    // directly: 359.9 and 0.1 are close neighbours, and near the zenith a tiny shift of the sun
    // swings the azimuth widely. Azimuth 90 at elevation 0 gives (-1, 0, 0), which is east as x
    // points west.
    const OvVec3<double> fromAngles(-std::sin(azimuth * rad) * std::cos(elevation * rad), std::sin(elevation * rad),
                                    std::cos(azimuth * rad) * std::cos(elevation * rad));
    EXPECT_LT(degreesBetween(fromAngles, expected), 0.3) << "azimuth " << azimuth << ", elevation " << elevation;
  }
}

// The clock is not reduced to a day: a time past midnight, or before it, counts on from the
// stored date, so the sun stands where it stands at that hour of the next or the previous day;
// a clock of centuries or a date far from now still gives a unit direction.
TEST(OvFxContextTest, TimesBeyondTheDayCountOnFromTheDate)
{
  // Answers the direction cached by update() and the elevation computed on request, so that both
  // paths are checked for clocks outside the day.
  const auto sunOf = [](const OvDate& date, double seconds, bool local) {
    OvRCPointer<OvFxContext> context(new OvFxContext);
    context->setDate(date);
    context->setTime(OvTime(seconds));
    context->setLocalTime(local);
    context->setGeoPosition(OvVec3<double>(2.35, 48.85, 0.0));
    context->update();
    double azimuth = 0.0;
    double elevation = 0.0;
    context->computeSunPosition(azimuth, elevation);
    return std::make_pair(context->getSunDirection(), elevation);
  };
  // Pairs of date and clock that name the same instant: 25 h on 21 June is 1 h on 22 June, and 36
  // h on 28 February 2024 is noon on the 29th because that year has a leap day.
  const struct
  {
    const char* name;
    OvDate date;
    double seconds;
    OvDate sameDate;
    double sameSeconds;
  } cases[] = {
      {"an hour past midnight", OvDate(2021, 6, 21), 25 * 3600.0, OvDate(2021, 6, 22), 3600.0},
      {"an hour before midnight", OvDate(2021, 6, 21), -3600.0, OvDate(2021, 6, 20), 23 * 3600.0},
      {"into the next year", OvDate(2020, 12, 31), 30 * 3600.0, OvDate(2021, 1, 1), 6 * 3600.0},
      {"past a leap day", OvDate(2024, 2, 28), 36 * 3600.0, OvDate(2024, 2, 29), 12 * 3600.0},
  };
  for (const auto& c : cases)
    for (bool local : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (local ? ", local time" : ""));
      const auto a = sunOf(c.date, c.seconds, local);
      const auto b = sunOf(c.sameDate, c.sameSeconds, local);
      // The bound can hardly be tighter: a cosine one rounding step below 1 already gives an angle
      // of about 8.5e-7 degrees.
      EXPECT_LT(degreesBetween(a.first, b.first), 1e-6);
      EXPECT_NEAR(a.second, b.second, 1e-6);
    }
  // Here nothing is compared with a reference; the sun only has to stay a unit direction with an
  // elevation within ±90. A clock of 1e10 s runs about 317 years ahead of its date.
  for (const auto& far : {std::make_pair(OvDate(1981, 7, 30), 1e10), std::make_pair(OvDate(1, 1, 1), 43200.0),
                          std::make_pair(OvDate(9999, 12, 31), 43200.0), std::make_pair(OvDate(1981, 7, 30), -1e10)}) {
    SCOPED_TRACE(testing::Message() << far.second);
    const auto sun = sunOf(far.first, far.second, false);
    EXPECT_NEAR(sun.first.getLength(), 1.0, 1e-9);
    EXPECT_TRUE(std::isfinite(sun.second) && sun.second >= -90.0 && sun.second <= 90.0) << sun.second;
  }
}

// Changes one attribute per context and checks three things: the name signalled, the mark, and
// whether the next update moves the sun. Setting the value already held must neither signal nor
// mark. Rain speed, snow speed and the reference frame change without an attribute signal.
TEST(OvFxContextTest, SettersSignalAndMarkOnlyWhatTheSunDependsOn)
{
  struct Case
  {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(OvFxContext&);
    const char* signal; // null: no signal
    bool marks;
  };
  const Case cases[] = {
      {"date", [](OvFxContext& c) { c.setDate(OvDate(2000, 1, 1)); }, "Date", true},
      {"same date", [](OvFxContext& c) { c.setDate(OvDate(1981, 7, 30)); }, nullptr, false},
      {"time", [](OvFxContext& c) { c.setTime(OvTime(3600.0)); }, "Time", true},
      {"same time", [](OvFxContext& c) { c.setTime(OvTime(43200.0)); }, nullptr, false},
      {"local time", [](OvFxContext& c) { c.setLocalTime(true); }, "LocalTime", true},
      {"same local time", [](OvFxContext& c) { c.setLocalTime(false); }, nullptr, false},
      {"position", [](OvFxContext& c) { c.setGeoPosition(OvVec3<double>(0, 0, 1)); }, "GeoPosition", true},
      {"same position", [](OvFxContext& c) { c.setGeoPosition(OvVec3<double>(0, 0, 0)); }, nullptr, false},
      {"clouds", [](OvFxContext& c) { c.setCloudsAltitude(100.0); }, "CloudsAltitude", false},
      {"same clouds", [](OvFxContext& c) { c.setCloudsAltitude(5000.0); }, nullptr, false},
      {"wind", [](OvFxContext& c) { c.setWind(OvVec3<float>(1, 0, 0)); }, "Wind", false},
      {"same wind", [](OvFxContext& c) { c.setWind(OvVec3<float>(0, 0, 0)); }, nullptr, false},
      {"rain", [](OvFxContext& c) { c.setRainSpeed(2.0f); }, nullptr, false},
      {"same rain", [](OvFxContext& c) { c.setRainSpeed(5.0f); }, nullptr, false},
      {"snow", [](OvFxContext& c) { c.setSnowSpeed(3.0f); }, nullptr, false},
      {"frame", [](OvFxContext& c) { c.setReferenceFrame(OvMat4<double>()); }, nullptr, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    OvRCPointer<OvFxContext> context(new OvFxContext);
    // A new context is already marked as changed. Without this update the mark would be set in all
    // cases and the check of marks would tell nothing.
    context->update();
    // A copy, since the update after the change may overwrite the direction held by the context.
    const OvVec3<double> direction = context->getSunDirection();
    OvModificationLog log;
    listen(*context, log);
    test.change(*context);
    EXPECT_EQ(log.names, test.signal != nullptr ? std::vector<std::string>{test.signal} : std::vector<std::string>{});
    EXPECT_EQ(context->hasChanged(), test.marks);
    context->update();
    const std::string name = test.name;
    // Local time and position mark the context, yet the sun stays: at longitude 0 both clocks
    // agree, and the position case alters only the altitude. The names are matched whole, so "same
    // date" and "same time" belong to the cases where the sun stays.
    EXPECT_EQ(context->getSunDirection() == direction, name != "date" && name != "time")
        << "the sun moves with date and time; at longitude 0 local time is universal time";
  }
}

// Rain and snow streaks follow the wind: one that is infinite or NaN is refused with a warning,
// the wind stays and no modification is signalled.
TEST(OvFxContextTest, AWindThatIsNotFiniteIsRefused)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One bad component is enough for a refusal, so NaN and both infinities are tried in different
  // places as well as NaN in all three.
  const OvVec3<float> winds[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {nan, nan, nan}};
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvRCPointer<OvFxContext> context(new OvFxContext);
  // Differs from the default of zero, so a wind that was kept can be told from one that was reset.
  // It is set before the log is connected and leaves no name there.
  context->setWind(OvVec3<float>(3, 0, -1));
  OvModificationLog log;
  listen(*context, log);
  for (const OvVec3<float>& wind : winds) {
    SCOPED_TRACE(testing::Message() << wind.x << ", " << wind.y << ", " << wind.z);
    context->setWind(wind);
    // This also catches a stored NaN, because NaN compares unequal to everything.
    EXPECT_EQ(context->getWind(), OvVec3<float>(3, 0, -1));
    EXPECT_TRUE(log.names.empty());
    // Taken in each pass, so a refused wind must give exactly one warning of its own.
    EXPECT_EQ(reports.take(),
              std::vector<std::string>{"OvFxContext::setWind => The wind is not finite; the wind is left as it was"});
  }
}

// The rain and snow fall with the context's speeds and move through its reference frame, the
// sun follows its position and the clouds its altitude: a value with NaN or an infinity in it
// is refused with a warning, the stored one stays, nothing is signalled and the sun is not
// marked for a new computation.
TEST(OvFxContextTest, ValuesThatAreNotFiniteAreRefused)
{
  struct Case
  {
    const char* name;
    // Here std::function is needed instead of a function pointer, because the two frame cases
    // capture badFrame.
    std::function<void(OvFxContext&, double)> set;
    // Tells whether the value from the setup below is still there.
    std::function<bool(const OvFxContext&)> kept;
    std::string warning;
  };
  // An identity frame with one bad element, counted down the columns: 13 gives row 1, column 3,
  // part of the translation, and 6 gives row 2, column 1, part of the rotation. The kept checks
  // look at that element and at the translation of 2 from the setup, which this identity does not
  // have.
  const auto badFrame = [](unsigned element, double value) {
    OvMat4<double> frame = OvMat4<double>::cIdentity;
    frame(element % 4, element / 4) = value;
    return frame;
  };
  // The speeds are floats; narrowing the double keeps NaN and the infinities what they are, so the
  // same three values serve all cases.
  const Case cases[] = {
      {"rain speed", [](OvFxContext& c, double v) { c.setRainSpeed(float(v)); },
       [](const OvFxContext& c) { return c.getRainSpeed() == 3.0f; },
       "OvFxContext::setRainSpeed => The rain speed is not finite; the speed is left as it was"},
      {"snow speed", [](OvFxContext& c, double v) { c.setSnowSpeed(float(v)); },
       [](const OvFxContext& c) { return c.getSnowSpeed() == 0.5f; },
       "OvFxContext::setSnowSpeed => The snow speed is not finite; the speed is left as it was"},
      {"frame translation", [&](OvFxContext& c, double v) { c.setReferenceFrame(badFrame(13, v)); },
       [](const OvFxContext& c) { return c.getReferenceFrame()(0, 3) == 2.0 && c.getReferenceFrame()(1, 3) == 0.0; },
       "OvFxContext::setReferenceFrame => The frame is not finite; the frame is left as it was"},
      {"frame rotation", [&](OvFxContext& c, double v) { c.setReferenceFrame(badFrame(6, v)); },
       [](const OvFxContext& c) { return c.getReferenceFrame()(0, 3) == 2.0 && c.getReferenceFrame()(2, 1) == 0.0; },
       "OvFxContext::setReferenceFrame => The frame is not finite; the frame is left as it was"},
      {"longitude", [](OvFxContext& c, double v) { c.setGeoPosition(OvVec3<double>(v, 45.0, 0.0)); },
       [](const OvFxContext& c) { return c.getGeoPosition() == OvVec3<double>(10.0, 20.0, 30.0); },
       "OvFxContext::setGeoPosition => The position is not finite; the position is left as it was"},
      {"viewer altitude", [](OvFxContext& c, double v) { c.setGeoPosition(OvVec3<double>(10.0, 20.0, v)); },
       [](const OvFxContext& c) { return c.getGeoPosition() == OvVec3<double>(10.0, 20.0, 30.0); },
       "OvFxContext::setGeoPosition => The position is not finite; the position is left as it was"},
      {"clouds altitude", [](OvFxContext& c, double v) { c.setCloudsAltitude(v); },
       [](const OvFxContext& c) { return c.getCloudsAltitude() == 800.0; },
       "OvFxContext::setCloudsAltitude => The altitude is not finite; the altitude is left as it was"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Case& c : cases)
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << value);
      OvRCPointer<OvFxContext> context(new OvFxContext);
      // The values set from here on differ from the defaults, so falling back to a default would
      // fail the check just as storing the bad value would.
      context->setRainSpeed(3.0f);
      context->setSnowSpeed(0.5f);
      OvMat4<double> frame = OvMat4<double>::cIdentity;
      frame(0, 3) = 2.0;
      context->setReferenceFrame(frame);
      context->setGeoPosition(OvVec3<double>(10.0, 20.0, 30.0));
      context->setCloudsAltitude(800.0);
      // Clears the mark left by the setup, so that a mark found after the refused call could only
      // come from that call.
      context->update();
      OvModificationLog log;
      listen(*context, log);
      c.set(*context, value);
      EXPECT_TRUE(c.kept(*context));
      EXPECT_TRUE(log.names.empty());
      EXPECT_FALSE(context->hasChanged());
      EXPECT_EQ(reports.take(), std::vector<std::string>{c.warning});
    }
}

// Checks the frame without a scene pass and then with a camera pass. The context asked is a
// separate one, not the camera's own, so the position has to be found through the pass set on the
// renderer.
TEST(OvFxContextTest, LocalFrameFollowsTheCameraOfACameraPass)
{
  OvRCPointer<OvFxContext> context(new OvFxContext);
  OvScene::OvNodeRendererContext renderer;
  OvMat4<double> frame;
  // Starts away from the origin, so that the zero expected below shows that the translation was
  // really cleared.
  frame.setTranslation(OvVec3<double>(1, 2, 3));
  context->evaluateLocalFrame(frame, renderer);
  EXPECT_EQ(frame.getTranslation(), OvVec3<double>(0, 0, 0)) << "no pass";

  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPosition(OvVec3<double>(4, 5, 6));
  OvScene::OvCameraPass* pass =
      OvScene::OvCameraPass::create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  pass->setCameraNode(camera);
  renderer.setScenePass(pass);
  OvMat4<double> cameraFrame;
  context->evaluateLocalFrame(cameraFrame, renderer);
  EXPECT_EQ(cameraFrame.getTranslation(), OvVec3<double>(4, 5, 6));
  EXPECT_EQ(cameraFrame(0, 0), 1.0) << "the rotation stays";
  EXPECT_EQ(pass->getFxContext(), camera->editFxContext());
  // The renderer outlives the pass in this test, so it lets go of the pass before that is
  // destroyed. The camera goes last, because the pass refers to it.
  renderer.setScenePass(nullptr);
  pass->destroy();
  camera->destroy();
}

// Saves a context whose streamed attributes all differ from the defaults and loads it back; an
// attribute the stream dropped would show up as its default value.
template <class Stream> void roundTrip()
{
  OvRCPointer<OvFxContext> context(new OvFxContext);
  context->setDate(OvDate(2024, 3, 20));
  context->setTime(OvTime(1000.5));
  context->setLocalTime(true);
  context->setGeoPosition(OvVec3<double>(2.35, 48.85, 35.0));
  context->setCloudsAltitude(3000.0);
  context->setWind(OvVec3<float>(1, 2, 3));
  context->setRainSpeed(7.5f);
  context->setSnowSpeed(0.5f);
  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(context.getPointer());
  OvFoundation::OvObject* object = OvFoundation::Testing::loadFromMemory<Stream>(bytes);
  OvFxContext* copy = OvFxContext::cast(object);
  // A failed load ends this function only; the caller still goes on to the next stream.
  ASSERT_NE(copy, nullptr);
  // Takes hold of the loaded object, so that it is released when the function ends, also after a
  // failed check.
  OvRCPointer<OvFxContext> held(copy);
  EXPECT_EQ(copy->getDate(), OvDate(2024, 3, 20));
  EXPECT_EQ(copy->getTime().getTime(), 1000.5);
  EXPECT_TRUE(copy->isLocalTime());
  EXPECT_EQ(copy->getGeoPosition(), OvVec3<double>(2.35, 48.85, 35.0));
  EXPECT_EQ(copy->getCloudsAltitude(), 3000.0);
  EXPECT_EQ(copy->getWind(), OvVec3<float>(1, 2, 3));
  EXPECT_EQ(copy->getRainSpeed(), 7.5f);
  EXPECT_EQ(copy->getSnowSpeed(), 0.5f);
  // A loaded context is marked like a new one, so its next update() computes the sun from the
  // attributes just read.
  EXPECT_TRUE(copy->hasChanged());
}

// Values that need every digit of their type come back exactly from every stream: the
// nearest doubles to tenths and a time a hair before midnight, floats at the ends of their
// range, a negative zero and the extreme dates.
template <class Stream> void roundTripOfEveryDigit()
{
  // 0.1 + 0.2 is not the double nearest to 0.3 and needs 17 digits in text to come back. 1e-45f
  // and 4.9e-324 round to the smallest positive float and double, and 3.4028235e38f is the largest
  // float, so a stream that flushes tiny values or overflows is caught.
  const struct
  {
    const char* name;
    OvDate date;
    double seconds;
    OvVec3<double> position;
    double cloudsAltitude;
    OvVec3<float> wind;
    float rain, snow;
  } cases[] = {
      {"digits", OvDate(2024, 2, 29), 86399.999, OvVec3<double>(0.1 + 0.2, -33.333333333333336, 1e-300),
       0.30000000000000004, OvVec3<float>(0.1f, 1.17549435e-38f, -3.4028235e38f), 1.0f / 3.0f, 2.7182817f},
      {"ends", OvDate(1, 1, 1), -1e10, OvVec3<double>(-180.0, -90.0, -0.0), -1e300,
       OvVec3<float>(-0.0f, 1e-45f, 3.4028235e38f), 0.0f, -1.0f},
      {"far", OvDate(9999, 12, 31), 1.5e12, OvVec3<double>(180.0, 90.0, 1.7976931348623157e308), 4.9e-324,
       OvVec3<float>(3.0f, -2.0f, 1.0f), 1e-30f, 1e30f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvRCPointer<OvFxContext> context(new OvFxContext);
    context->setDate(c.date);
    context->setTime(OvTime(c.seconds));
    context->setGeoPosition(c.position);
    context->setCloudsAltitude(c.cloudsAltitude);
    context->setWind(c.wind);
    context->setRainSpeed(c.rain);
    context->setSnowSpeed(c.snow);
    const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(context.getPointer());
    OvFxContext* copy = OvFxContext::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
    ASSERT_NE(copy, nullptr);
    OvRCPointer<OvFxContext> held(copy);
    EXPECT_EQ(copy->getDate(), c.date);
    // Exact equality is meant throughout: a tolerance would hide a lost last digit, for instance
    // 86399.999 coming back as 86400.
    EXPECT_EQ(copy->getTime().getTime(), c.seconds);
    EXPECT_EQ(copy->getGeoPosition(), c.position);
    // Equality treats -0.0 and 0.0 as the same, so the sign is compared separately. The "ends"
    // case has a negative zero in the altitude and in the wind's x.
    EXPECT_EQ(std::signbit(copy->getGeoPosition().z), std::signbit(c.position.z));
    EXPECT_EQ(copy->getCloudsAltitude(), c.cloudsAltitude);
    EXPECT_EQ(copy->getWind(), c.wind);
    EXPECT_EQ(std::signbit(copy->getWind().x), std::signbit(c.wind.x));
    EXPECT_EQ(copy->getRainSpeed(), c.rain);
    EXPECT_EQ(copy->getSnowSpeed(), c.snow);
  }
}

// The trace in each block names the stream, as a failure inside the shared template would
// otherwise point to the same place for all three.
TEST(OvFxContextTest, StreamRoundTripKeepsEveryDigit)
{
  {
    SCOPED_TRACE("text");
    roundTripOfEveryDigit<OvFoundation::OvK3TextStream>();
  }
  {
    SCOPED_TRACE("binary");
    roundTripOfEveryDigit<OvFoundation::OvK3BinaryStream>();
  }
  {
    SCOPED_TRACE("K4 text");
    roundTripOfEveryDigit<OvFoundation::OvK4TextStream>();
  }
}

TEST(OvFxContextTest, StreamRoundTripRestoresTheAttributes)
{
  {
    SCOPED_TRACE("text");
    roundTrip<OvFoundation::OvK3TextStream>();
  }
  {
    SCOPED_TRACE("binary");
    roundTrip<OvFoundation::OvK3BinaryStream>();
  }
  {
    SCOPED_TRACE("K4 text");
    roundTrip<OvFoundation::OvK4TextStream>();
  }
}

} // namespace
