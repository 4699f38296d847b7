#pragma once

#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// Where the sun stands for a day number and a place on Earth, by a low-precision solar
// theory: mean orbital elements linear in the day number and one first-order step for
// Kepler's equation. Angles are radians; longitudes are positive east, latitudes north.
// The working values of the last computation are kept, so one object serves one thread.
class OV_FOUNDATION_API OvSun
{
public:
  // π/180.
  static const double cDegreeToRadian;

  OvSun();

  // Days from the start of 31 December 1999 (1.0 at 0 h on 1 January 2000); the fraction
  // is the time of day. The year, month and day terms are 32-bit integer arithmetic with
  // truncating division, wrapping for years beyond any calendar.
  static double computeDayNumber(int year, int month, int day, double hour);

  // The geocentric position in equatorial rectangular coordinates, in astronomical units.
  void computeGeocentric(OvVec3<double>& p, double d);

  // Azimuth from north through east in [0, 2π] and altitude above the horizon. With
  // isLocalTime clear the time of d is universal time; with it set it is local time offset
  // by the longitude, in whole hours (rounded down) when wholeHours is set.
  void computeTopocentric(double& azimuth, double& altitude, double d, double longitude, double latitude,
                          bool isLocalTime, bool wholeHours);

  // The unit vector toward the sun in the local frame: Y up, +Z north, +X west.
  void computeLocalDirection(OvVec3<double>& direction, double d, double longitude, double latitude, bool isLocalTime,
                             bool wholeHours);

  // The sun's direction for longitude 0, turned by the obliquity of the ecliptic.
  void computeEcliptic(OvVec3<double>& p, double d);

private:
  void computePrimaryOrbitalElements(double d);
  void computeSecondaryOrbitalElements(double d);
  // The obliquity of the ecliptic, the right ascension and the declination for d.
  void computeEquatorial(double d, double& obliquity, double& rightAscension, double& declination);

  // All in radians, distances in astronomical units.
  double mAscendingNode;
  double mInclination;
  double mPerihelion;
  double mMeanDistance;
  double mEccentricity;
  double mMeanAnomaly;
  double mMeanLongitude;
  double mEccentricAnomaly;
  double mTrueAnomaly;
  double mDistance;
};

} // namespace OvFoundation
