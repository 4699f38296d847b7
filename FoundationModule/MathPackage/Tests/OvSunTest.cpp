#include "MathPackage/OvSun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OvFoundation;

namespace {

const double cDegree = OvSun::cDegreeToRadian;

} // namespace

TEST(OvSunTest, DayNumbers)
{
  struct Case
  {
    int year;
    int month;
    int day;
    double hour;
    double expected;
  };
  const Case cases[] = {
      {2000, 1, 1, 0.0, 1.0},
      {1999, 12, 31, 12.0, 0.5},
      {2000, 3, 1, 6.0, 61.25},
      {2024, 3, 20, 12.0, 8846.5},
      // 367·year is past the 32-bit range and wraps; the other terms follow it.
      {6000000, 12, 31, 0.0, -2104197430.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(OvSun::computeDayNumber(c.year, c.month, c.day, c.hour), c.expected);
  }
}

TEST(OvSunTest, OrbitOfTheEarth)
{
  OvSun sun;
  OvVec3<double> p;
  // The equatorial coordinates turn the ecliptic plane about x by the obliquity.
  sun.computeGeocentric(p, 0.0);
  EXPECT_NEAR(std::atan(p.z / p.y), 23.4393 * cDegree, 1e-14);
  // Perihelion in the first days of January, aphelion in the first days of July: the
  // distances 1 − e and 1 + e of the eccentricity 0.016709.
  sun.computeGeocentric(p, 3.5);
  EXPECT_NEAR(p.getLength(), 1.0 - 0.016709, 1e-4);
  sun.computeGeocentric(p, 186.0);
  EXPECT_NEAR(p.getLength(), 1.0 + 0.016709, 1e-4);
}

TEST(OvSunTest, HorizontalCoordinatesOfKnownDays)
{
  OvSun sun;
  double azimuth;
  double altitude;
  // Greenwich at noon on 1 January 2000: the sun stands low in the south, 90° − 51.48° −
  // 23.03° high, and transits about three minutes later.
  sun.computeTopocentric(azimuth, altitude, 1.5, 0.0, 51.4769 * cDegree, false, false);
  EXPECT_NEAR(altitude, 15.49 * cDegree, 0.3 * cDegree);
  EXPECT_NEAR(azimuth, 179.2 * cDegree, 1.0 * cDegree);
}

// Published almanac values: at the sun's transit the altitude is 90° − latitude + declination
// (declination +23.434° at noon on 21 June 2024, −23.437° on 21 December 2024, +0.23° in the
// afternoon of the March equinox 2024), and the sun stands due south (north of a southern
// place). The transit times in universal time follow from the longitude and the equation of
// time (−1.8 min on 21 June, +1.8 min on 21 December, −7.5 min on 20 March).
TEST(OvSunTest, TransitsAgreeWithTheAlmanac)
{
  struct Case
  {
    const char* place;
    int year;
    int month;
    int day;
    double transitHourUT;
    double longitude; // degrees, east positive
    double latitude;  // degrees, north positive
    double altitude;  // degrees
    double azimuth;   // degrees from north through east; negative: not checked
    double azimuthTolerance;
  };
  const std::vector<Case> cases = {
      {"Greenwich, June solstice", 2024, 6, 21, 12 + 1.8 / 60, 0, 51.4769, 90 - 51.4769 + 23.434, 180, 0.5},
      {"Greenwich, December solstice", 2024, 12, 21, 12 - 1.8 / 60, 0, 51.4769, 90 - 51.4769 - 23.437, 180, 0.5},
      {"Tokyo, June solstice", 2024, 6, 21, 12 + 1.8 / 60 - 139.69 / 15, 139.69, 35.69, 90 - 35.69 + 23.434, 180, 1.0},
      {"Sydney, June solstice", 2024, 6, 21, 12 + 1.8 / 60 - 151.21 / 15, 151.21, -33.87, 90 - 33.87 - 23.434, 0, 0.5},
      {"Quito, March equinox", 2024, 3, 20, 12 + 7.5 / 60 + 78.47 / 15, -78.47, -0.18, 90 - 0.18 - 0.23, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    OvSun sun;
    double azimuth = -1;
    double altitude = -1;
    const double d = OvSun::computeDayNumber(c.year, c.month, c.day, c.transitHourUT);
    sun.computeTopocentric(azimuth, altitude, d, c.longitude * cDegree, c.latitude * cDegree, false, false);
    EXPECT_NEAR(altitude / cDegree, c.altitude, 0.05);
    if (c.azimuth >= 0) {
      // Compared on the circle: due north may come out near 0 or near 360.
      const double off = std::remainder(azimuth / cDegree - c.azimuth, 360.0);
      EXPECT_NEAR(off, 0.0, c.azimuthTolerance) << azimuth / cDegree;
    }
    // The local direction agrees: its height is the sine of the altitude.
    OvVec3<double> direction;
    sun.computeLocalDirection(direction, d, c.longitude * cDegree, c.latitude * cDegree, false, false);
    EXPECT_NEAR(direction.y, std::sin(c.altitude * cDegree), 1e-3);
  }
}

TEST(OvSunTest, LocalDirections)
{
  struct Case
  {
    const char* name;
    double d;
    double longitude;
    double latitude;
    // Sign of the west (x), up (y) and north (z) components; 0 for "not checked".
    int west;
    int up;
    int north;
    double minimumUp;
  };
  const double equinoxNoon = OvSun::computeDayNumber(2024, 3, 20, 12.0);
  const double solsticeNoon = OvSun::computeDayNumber(2000, 6, 21, 12.0);
  const Case cases[] = {
      {"equinox noon at the equator", equinoxNoon, 0.0, 0.0, 0, 1, 0, 0.999},
      {"equinox morning", equinoxNoon - 3.0 / 24.0, 0.0, 0.0, -1, 1, 0, 0.6},
      {"equinox afternoon", equinoxNoon + 3.0 / 24.0, 0.0, 0.0, 1, 1, 0, 0.6},
      {"equinox midnight", equinoxNoon + 0.5, 0.0, 0.0, 0, -1, 0, -2.0},
      {"June noon at the equator", solsticeNoon, 0.0, 0.0, 0, 1, 1, 0.91},
      {"June noon in the south", solsticeNoon, 0.0, -40.0 * cDegree, 0, 1, 1, 0.4},
      {"noon at 90° east", solsticeNoon - 0.25, 90.0 * cDegree, 0.0, 0, 1, 1, 0.91},
      {"polar night", solsticeNoon, 0.0, -80.0 * cDegree, 0, -1, 0, -2.0},
  };
  OvSun sun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvVec3<double> direction;
    sun.computeLocalDirection(direction, c.d, c.longitude, c.latitude, false, false);
    EXPECT_NEAR(direction.getLength(), 1.0, 1e-15);
    if (c.west != 0) {
      EXPECT_EQ(direction.x > 0.0 ? 1 : -1, c.west);
    }
    EXPECT_EQ(direction.y > 0.0 ? 1 : -1, c.up);
    if (c.north != 0) {
      EXPECT_EQ(direction.z > 0.0 ? 1 : -1, c.north);
    }
    EXPECT_GE(direction.y, c.minimumUp);
  }
}

TEST(OvSunTest, LocalTimeTakesTheClockOffsetOfTheLongitude)
{
  OvSun sun;
  const double d = OvSun::computeDayNumber(2010, 8, 3, 9.25);
  const double latitude = 48.0 * cDegree;
  double azimuth;
  double altitude;
  double expectedAzimuth;
  double expectedAltitude;

  // Exact offsets: the local time of d at any longitude is the universal time of d at 0°.
  sun.computeTopocentric(azimuth, altitude, d, 37.0 * cDegree, latitude, true, false);
  sun.computeTopocentric(expectedAzimuth, expectedAltitude, d, 0.0, latitude, false, false);
  EXPECT_NEAR(azimuth, expectedAzimuth, 1e-12);
  EXPECT_NEAR(altitude, expectedAltitude, 1e-12);

  // Whole hours, rounded down: 14° keeps the clock of universal time.
  sun.computeTopocentric(azimuth, altitude, d, 14.0 * cDegree, latitude, true, true);
  sun.computeTopocentric(expectedAzimuth, expectedAltitude, d, 14.0 * cDegree, latitude, false, false);
  EXPECT_EQ(azimuth, expectedAzimuth);
  EXPECT_EQ(altitude, expectedAltitude);

  // 16° is one hour ahead of universal time and −7.5° one hour behind; the sun's own
  // motion in that hour is below 1e-3 radians.
  struct Case
  {
    double longitude;
    double hours;
  };
  const Case cases[] = {{16.0, -1.0}, {-7.5, 1.0}, {15.0, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    sun.computeTopocentric(azimuth, altitude, d, c.longitude * cDegree, latitude, true, true);
    sun.computeTopocentric(expectedAzimuth, expectedAltitude, d + c.hours / 24.0, c.longitude * cDegree, latitude,
                           false, false);
    EXPECT_NEAR(azimuth, expectedAzimuth, 1e-3);
    EXPECT_NEAR(altitude, expectedAltitude, 1e-3);
  }
}

// A longitude on an hour's meridian is that many whole hours, so rounding its offset down
// to whole hours changes nothing, west as well as east, although its division in radians
// misses the whole number by a rounding for some of them.
TEST(OvSunTest, MeridiansOfWholeHoursKeepTheirOwnHour)
{
  OvSun sun;
  const double d = OvSun::computeDayNumber(2010, 8, 3, 9.25);
  const double latitude = 48.0 * cDegree;
  for (int hours = -12; hours <= 12; ++hours) {
    const double longitude = hours * 15 * cDegree;
    SCOPED_TRACE(hours * 15);
    double azimuth;
    double altitude;
    double expectedAzimuth;
    double expectedAltitude;
    sun.computeTopocentric(azimuth, altitude, d, longitude, latitude, true, true);
    sun.computeTopocentric(expectedAzimuth, expectedAltitude, d, longitude, latitude, true, false);
    EXPECT_NEAR(azimuth, expectedAzimuth, 1e-9);
    EXPECT_NEAR(altitude, expectedAltitude, 1e-9);
  }
}

TEST(OvSunTest, EclipticDirectionIsAUnitVector)
{
  OvSun sun;
  for (double d : {0.0, 1.5, 100.25, 8846.5, -3650.75}) {
    SCOPED_TRACE(d);
    OvVec3<double> p;
    sun.computeEcliptic(p, d);
    EXPECT_NEAR(p.getLength(), 1.0, 1e-15);
  }
  // Copies carry the working values and compute alike.
  OvSun copy(sun);
  OvVec3<double> a;
  OvVec3<double> b;
  copy.computeEcliptic(a, 42.0);
  sun.computeEcliptic(b, 42.0);
  EXPECT_EQ(a, b);
}

// Leap days and midnights: the day number counts whole days across February 29 and the turn
// of a day, and the sun does not jump when the time of day wraps from 24 h back to 0 h.
TEST(OvSunTest, LeapDaysAndMidnights)
{
  struct Span
  {
    int fromYear, fromMonth, fromDay;
    int toYear, toMonth, toDay;
    double days;
  };
  const Span spans[] = {
      {2000, 2, 28, 2000, 3, 1, 2.0}, // 2000 is a leap year
      {2024, 2, 28, 2024, 3, 1, 2.0},  {2023, 2, 28, 2023, 3, 1, 1.0},  {2024, 2, 29, 2024, 3, 1, 1.0},
      {2023, 12, 31, 2024, 1, 1, 1.0}, {2024, 1, 1, 2025, 1, 1, 366.0}, {2023, 1, 1, 2024, 1, 1, 365.0},
  };
  for (const Span& s : spans) {
    SCOPED_TRACE(testing::Message() << s.fromYear << "-" << s.fromMonth << "-" << s.fromDay);
    EXPECT_EQ(OvSun::computeDayNumber(s.toYear, s.toMonth, s.toDay, 0.0) -
                  OvSun::computeDayNumber(s.fromYear, s.fromMonth, s.fromDay, 0.0),
              s.days);
    // 24 h of one day is 0 h of the next.
    EXPECT_EQ(OvSun::computeDayNumber(s.fromYear, s.fromMonth, s.fromDay, 24.0),
              OvSun::computeDayNumber(s.fromYear, s.fromMonth, s.fromDay + 1, 0.0));
  }
  EXPECT_EQ(OvSun::computeDayNumber(2000, 2, 29, 0.0), 60.0);
  EXPECT_EQ(OvSun::computeDayNumber(1999, 12, 30, 18.0), -0.25);

  // The sun turns by 2π a day, so a tenth of a microday moves it by well under 1e-5.
  const double midnights[] = {OvSun::computeDayNumber(2024, 3, 1, 0.0), OvSun::computeDayNumber(2000, 1, 1, 0.0),
                              OvSun::computeDayNumber(1999, 12, 30, 0.0), 0.0};
  const double places[][2] = {{0.0, 0.0}, {-120.0, 35.0}, {150.0, -33.0}};
  OvSun sun;
  for (double midnight : midnights) {
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << "d " << midnight << " at " << place[0] << ", " << place[1]);
      OvVec3<double> before;
      OvVec3<double> after;
      sun.computeLocalDirection(before, midnight - 1e-7, place[0] * cDegree, place[1] * cDegree, false, false);
      sun.computeLocalDirection(after, midnight, place[0] * cDegree, place[1] * cDegree, false, false);
      EXPECT_LT((after - before).getLength(), 1e-5);
    }
  }
}

// At a pole the horizon is the celestial equator: the sun stands at its declination above it
// at the north pole and below it at the south pole, whatever the hour and the longitude.
TEST(OvSunTest, AtThePolesTheAltitudeIsTheDeclination)
{
  struct Case
  {
    int year, month, day;
    double hour;
    double longitude; // degrees
  };
  const Case cases[] = {
      {2000, 6, 21, 0.0, 0.0},  {2000, 6, 21, 13.5, 77.0},   {2024, 2, 29, 23.99, -45.0},
      {2024, 3, 1, 0.0, 180.0}, {2010, 12, 21, 6.0, -179.0}, {2024, 9, 22, 18.0, 10.0},
  };
  OvSun sun;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << " h");
    const double d = OvSun::computeDayNumber(c.year, c.month, c.day, c.hour);
    OvVec3<double> p;
    sun.computeGeocentric(p, d);
    const double declination = std::atan2(p.z, std::hypot(p.x, p.y));
    double azimuth;
    double altitude;
    sun.computeTopocentric(azimuth, altitude, d, c.longitude * cDegree, 90.0 * cDegree, false, false);
    EXPECT_NEAR(altitude, declination, 1e-12);
    sun.computeTopocentric(azimuth, altitude, d, c.longitude * cDegree, -90.0 * cDegree, false, false);
    EXPECT_NEAR(altitude, -declination, 1e-12);
  }

  // Almanac declinations at the solstices: +23.44° in June, -23.43° in December.
  double azimuth;
  double altitude;
  sun.computeTopocentric(azimuth, altitude, OvSun::computeDayNumber(2000, 6, 21, 2.0), 0.0, 90.0 * cDegree, false,
                         false);
  EXPECT_NEAR(altitude / cDegree, 23.44, 0.05);
  sun.computeTopocentric(azimuth, altitude, OvSun::computeDayNumber(2010, 12, 21, 23.6), 0.0, 90.0 * cDegree, false,
                         false);
  EXPECT_NEAR(altitude / cDegree, -23.44, 0.05);
}
