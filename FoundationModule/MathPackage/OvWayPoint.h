#pragma once

#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <iosfwd>

namespace OvFoundation {

// One point of a timed path: where the path passes, when, and the tangent that cubic
// interpolation uses there. Its users read and write the members directly. Instances:
// float and double.
template <class T> class OvWayPoint
{
public:
  // The time of a default way point is 1, not 0.
  OvWayPoint()
    : position()
    , time(T(1))
    , cubicVelocity()
  {
  }
  OvWayPoint(const OvVec3<T>& wayPosition, T wayTime, const OvVec3<T>& wayCubicVelocity)
    : position(wayPosition)
    , time(wayTime)
    , cubicVelocity(wayCubicVelocity)
  {
  }

  OvVec3<T> position;
  T time;
  OvVec3<T> cubicVelocity;
};

typedef OvWayPoint<float> OvWayPointf;
typedef OvWayPoint<double> OvWayPointd;

// The position, the time and the cubic velocity separated by " | ", each vector as three
// components separated by one blank.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvWayPoint<T>& w);
// Leaves the way point unchanged and fails the stream when the form does not match.
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvWayPoint<T>& w);

OV_FOUNDATION_EXTERN_TEMPLATE OvWayPoint<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvWayPoint<double>;

} // namespace OvFoundation
