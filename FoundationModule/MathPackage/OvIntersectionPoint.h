#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// One hit of a ray or pick: where the ray started, where it met a surface, the surface
// normal there (not necessarily of unit length) and the distance between the two points.
// The frame changes keep distance = |origin - position|; construction and assignment take
// the distance as given. Ten values of T and nothing else. Instances: float and double.
template <class T> class OvIntersectionPoint
{
public:
  // Every field zero: the absence of a hit.
  static const OvIntersectionPoint null;

  OvIntersectionPoint()
    : distance(T(0))
  {
  }

  // Points carried with the translation, the normal by the 3x3 block alone: neither
  // renormalised nor taken through the inverse transpose. Each field is read before it is
  // written, so the source may be this record.
  void localToWorld(const OvIntersectionPoint& source, const OvMat4<T>& matrix)
  {
    matrix.transformPoint(source.position, position);
    matrix.transformPoint(source.origin, origin);
    distance = (origin - position).getLength();
    matrix.transformVector(source.normal, normal);
  }
  void worldToLocal(const OvIntersectionPoint& source, const OvMat4<T>& matrix)
  {
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    localToWorld(source, inverse);
  }
  // By `from`, then by the inverse of `to`, one matrix after the other.
  void frameToFrame(const OvIntersectionPoint& source, const OvMat4<T>& from, const OvMat4<T>& to)
  {
    OvMat4<T> inverse;
    to.getInverse(inverse);
    OvVec3<T> point;
    from.transformPoint(source.position, point);
    inverse.transformPoint(point, position);
    from.transformPoint(source.origin, point);
    inverse.transformPoint(point, origin);
    distance = (origin - position).getLength();
    from.transformVector(source.normal, point);
    inverse.transformVector(point, normal);
  }

  OvVec3<T> origin;
  OvVec3<T> position;
  OvVec3<T> normal;
  T distance;
};

typedef OvIntersectionPoint<float> OvIntersectionPointf;
typedef OvIntersectionPoint<double> OvIntersectionPointd;

OV_FOUNDATION_EXTERN_TEMPLATE OvIntersectionPoint<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvIntersectionPoint<double>;

} // namespace OvFoundation
