#pragma once

#include "FieldPackage/OvField.h"
#include "MathPackage/OvWayPoint.h"

namespace OvFoundation {

// Equality of the value types held by fields: exact, component by component, in the
// order of the components, with no tolerance. Floating-point components use their own
// equality, so a NaN component makes a value unequal to everything, itself included.
// The value types whose own `operator==` already says this need no overload here.

template <class T> inline bool isFieldValueEqual(const OvWayPoint<T>& a, const OvWayPoint<T>& b)
{
  return a.position == b.position && a.time == b.time && a.cubicVelocity == b.cubicVelocity;
}

} // namespace OvFoundation
