#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <cmath>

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

  // Points carried with the translation, the normal as a normal (see transformNormal). Each
  // field is read before it is written, so the source may be this record.
  void localToWorld(const OvIntersectionPoint& source, const OvMat4<T>& matrix)
  {
    matrix.transformPoint(source.position, position);
    matrix.transformPoint(source.origin, origin);
    distance = (origin - position).getLength();
    transformNormal(matrix, source.normal, normal);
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
    transformNormal(from, source.normal, point);
    transformNormal(inverse, point, normal);
  }

  // A surface normal carried by the 3x3 block of a frame. Its direction is that of the
  // inverse transpose, so that it stays perpendicular to the carried surface and on the
  // same side of it under any scale; its length is multiplied by the frame's mean scale, the
  // cube root of the volume scale, so that a uniform scale s multiplies it by s as it does
  // every length and a frame and its inverse undo each other. The cofactor matrix is the
  // inverse transpose times the determinant. An identity or rigid frame is applied as it
  // is; a singular block, which has no inverse, gives the plain linear image. out may be
  // normal.
  static void transformNormal(const OvMat4<T>& matrix, const OvVec3<T>& normal, OvVec3<T>& out)
  {
    if (matrix.isIdentity() || matrix.isRotation()) {
      matrix.transformVector(normal, out);
      return;
    }
    const OvMat4<T>& m = matrix;
    const T c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    const T c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    const T c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    const T c10 = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
    const T c11 = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    const T c12 = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
    const T c20 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    const T c21 = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
    const T c22 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    const T determinant = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
    if (!(determinant != T(0)) || !std::isfinite(determinant)) {
      matrix.transformVector(normal, out);
      return;
    }
    const OvVec3<T> n = normal;
    const OvVec3<T> turned((c00 * n.x + c01 * n.y + c02 * n.z), (c10 * n.x + c11 * n.y + c12 * n.z),
                           (c20 * n.x + c21 * n.y + c22 * n.z));
    const T length = turned.getLength();
    if (!(length > T(0))) {
      out = OvVec3<T>(T(0), T(0), T(0));
      return;
    }
    const T k = (determinant > T(0) ? T(1) : T(-1)) * n.getLength() * std::cbrt(std::fabs(determinant)) / length;
    out = OvVec3<T>(turned.x * k, turned.y * k, turned.z * k);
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
