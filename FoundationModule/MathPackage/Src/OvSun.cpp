/*
 * Finds where the Sun stands for a day number from a simple orbital model and turns it into a
 * direction seen from a place on Earth. Data runs one way: day number, orbital elements,
 * geocentric position, right ascension and declination, then azimuth and altitude. The elements
 * live in the object's members, so a call for one day overwrites those of the last. Angles are
 * passed in radians.
 */
#include "MathPackage/OvSun.h"

#include "MathPackage/OvMathUtils.h"

#include <algorithm>
#include <cmath>

namespace OvFoundation {

const double OvSun::cDegreeToRadian = 0.017453292519943295;

namespace {

const double cPi = 3.141592653589793;
const double cTwoPi = 6.283185307179586;

// Into [0, 2π).
double reduce(double x)
{
  // Floor rather than a remainder, so that negative angles wrap upwards: -π/2 gives floor(-0.25) =
  // -1 and hence 3π/2.
  return x - std::floor(x / cTwoPi) * cTwoPi;
}

// One hour of the Earth's rotation.
const double cHourAngle = 15.0 * OvSun::cDegreeToRadian;

// The time of day of a day number as an angle of rotation.
double timeOfDayAngle(double d)
{
  return (d - std::floor(d)) * 24.0 * cHourAngle;
}

// The whole hours of a clock offset, rounded down. A longitude on an hour's meridian, such
// as -75°, is a whole number of hours that the division in radians may miss by a rounding;
// it keeps its own hour instead of falling to the one before.
double wholeHoursOf(double offset)
{
  const double hours = offset / cHourAngle;
  const double nearest = std::round(hours);
  // The tolerance is relative, with 1e-9 of an hour as its least. Away from a whole hour the floor
  // decides: 20° gives 1 and -20° gives -2.
  if (std::fabs(hours - nearest) <= 1e-9 * std::max(1.0, std::fabs(hours)))
    return nearest;
  return std::floor(hours);
}

} // namespace

OvSun::OvSun()
  : mAscendingNode(0.0)
  , mInclination(0.0)
  , mPerihelion(0.0)
  , mMeanDistance(1.0)
  , mEccentricity(0.0)
  , mMeanAnomaly(0.0)
  , mMeanLongitude(0.0)
  , mEccentricAnomaly(0.0)
  , mTrueAnomaly(0.0)
  , mDistance(0.0)
{
}

// Truncating integer divisions count the days: 31 December 1999 at hour 0 gives 0 and 1 January
// 2000 gives 1. With no century rule in it, the count follows the calendar from March 1900 to
// February 2100.
double OvSun::computeDayNumber(int year, int month, int day, double hour)
{
  using MathDetail::add;
  using MathDetail::mul;
  using MathDetail::sub;
  const int32_t y = year;
  const int32_t m = month;
  const int32_t t1 = mul<int32_t>(367, y);
  // (m + 9) / 12 is 0 in January and February and 1 from March on, so a leap day counts only once
  // it has passed.
  const int32_t t2 = mul<int32_t>(7, add<int32_t>(y, add<int32_t>(m, 9) / 12)) / 4;
  const int32_t t3 = mul<int32_t>(275, m) / 9;
  const int32_t days = sub<int32_t>(add<int32_t>(add<int32_t>(sub<int32_t>(t1, t2), t3), day), 730530);
  return double(days) + hour / 24.0;
}

void OvSun::computePrimaryOrbitalElements(double d)
{
  mAscendingNode = 0.0;
  mInclination = 0.0;
  mPerihelion = reduce((282.9404 + 4.70935e-5 * d) * cDegreeToRadian);
  mMeanDistance = 1.0;
  mEccentricity = 0.016709 - 1.151e-9 * d;
  mMeanAnomaly = reduce((356.047 + 0.9856002585 * d) * cDegreeToRadian);
}

// Needs the primary elements of the same day already in the members; the argument itself is not
// read.
void OvSun::computeSecondaryOrbitalElements(double)
{
  const double e = mEccentricity;
  const double M = mMeanAnomaly;
  mMeanLongitude = reduce(mAscendingNode + mPerihelion + M);
  // Kepler's equation by its first-order step alone; the eccentricity is small enough.
  mEccentricAnomaly = reduce(M + e * std::sin(M) * (1.0 + e * std::cos(M)));
  // Position in the orbital plane, with the Earth at the origin and x towards perihelion.
  const double xv = mMeanDistance * (std::cos(mEccentricAnomaly) - e);
  const double yv = mMeanDistance * std::sqrt(1.0 - e * e) * std::sin(mEccentricAnomaly);
  mTrueAnomaly = std::atan2(yv, xv);
  mDistance = std::sqrt(xv * xv + yv * yv);
}

void OvSun::computeGeocentric(OvVec3<double>& p, double d)
{
  computePrimaryOrbitalElements(d);
  computeSecondaryOrbitalElements(d);
  const double obliquity = (23.4393 - 3.563e-7 * d) * cDegreeToRadian;
  const double longitude = reduce(mTrueAnomaly + mPerihelion);
  const double xs = mDistance * std::cos(longitude);
  const double ys = mDistance * std::sin(longitude);
  p = OvVec3<double>(xs, ys * std::cos(obliquity), ys * std::sin(obliquity));
}

// Leaves the members set for day d; computeTopocentric and computeEcliptic read mMeanLongitude
// only after this call.
void OvSun::computeEquatorial(double d, double& obliquity, double& rightAscension, double& declination)
{
  OvVec3<double> p;
  computeGeocentric(p, d);
  obliquity = (23.4393 - 3.563e-7 * d) * cDegreeToRadian;
  rightAscension = std::atan2(p.y, p.x);
  declination = std::atan2(p.z, std::hypot(p.x, p.y));
}

void OvSun::computeTopocentric(double& azimuth, double& altitude, double d, double longitude, double latitude,
                               bool isLocalTime, bool wholeHours)
{
  double obliquity;
  double alpha;
  double delta;
  computeEquatorial(d, obliquity, alpha, delta);
  const double u = timeOfDayAngle(d);
  double offset = isLocalTime ? longitude : 0.0;
  if (wholeHours)
    offset = wholeHoursOf(offset) * cHourAngle;
  // At noon u is π, so u + mMeanLongitude + π is the mean longitude again. A local time has its
  // offset taken out first: at longitude 20° with whole hours, 15° goes and 5° remains.
  const double theta = reduce(u + mMeanLongitude + cPi - offset + longitude);
  const double H = reduce(theta - alpha);
  const double x = std::cos(H) * std::cos(delta);
  const double y = std::sin(H) * std::cos(delta);
  const double z = std::sin(delta);
  const double xh = x * std::sin(latitude) - z * std::cos(latitude);
  const double yh = y;
  const double zh = x * std::cos(latitude) + z * std::sin(latitude);
  // atan2 measures from the south here; adding π counts from the north, so a Sun on the meridian
  // at latitude 45° and declination 0 has azimuth π.
  azimuth = std::atan2(yh, xh) + cPi;
  altitude = std::atan2(zh, std::hypot(xh, yh));
}

void OvSun::computeLocalDirection(OvVec3<double>& direction, double d, double longitude, double latitude,
                                  bool isLocalTime, bool wholeHours)
{
  double azimuth;
  double altitude;
  computeTopocentric(azimuth, altitude, d, longitude, latitude, isLocalTime, wholeHours);
  // y points up and z north; an azimuth of π/2, which is east, falls on -x.
  direction = OvVec3<double>(-std::sin(azimuth) * std::cos(altitude), std::sin(altitude),
                             std::cos(azimuth) * std::cos(altitude));
}

void OvSun::computeEcliptic(OvVec3<double>& p, double d)
{
  double obliquity;
  double alpha;
  double delta;
  computeEquatorial(d, obliquity, alpha, delta);
  // The observer's longitude stays out of theta, so H is the hour angle at longitude 0. The vector
  // built from it has length 1.
  const double theta = reduce(timeOfDayAngle(d) + mMeanLongitude + cPi);
  const double H = reduce(theta - alpha);
  const double S = std::sin(H) * std::cos(delta);
  p = OvVec3<double>(-(std::cos(obliquity) * S + std::sin(obliquity) * std::sin(delta)),
                     std::sin(obliquity) * S - std::cos(obliquity) * std::sin(delta), std::cos(H) * std::cos(delta));
}

} // namespace OvFoundation
