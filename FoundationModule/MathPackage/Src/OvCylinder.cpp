#include "MathPackage/OvCylinder.h"

#include <cmath>
#include <initializer_list>

namespace OvFoundation {

template class OvCylinder<float>;
template class OvCylinder<double>;

// The steps of OvRay<float>::intersectWithCylinder, run on the direction as given: a ray
// would normalise it. As there, a NaN in the line or the cylinder meets nothing.
int intersectRayWithCylinder(const OvVec3<float>& origin, const OvVec3<float>& direction, const OvVec3<float>& p0,
                             const OvVec3<float>& p1, float radius)
{
  const OvVec3<float> axis = p1 - p0;
  const float height = axis.getLength();
  const OvVec3<float> w = axis.normalized();
  const OvVec3<float> center = (p0 + p1) * 0.5f;
  const float half = height * 0.5f;
  const float rr = radius * radius;
  OvVec3<float> u;
  OvVec3<float> v;
  OvVec3<float> basisW;
  w.orthonormalBasis(u, v, basisW, true);

  const OvVec3<float> d = origin - center;
  const OvVec3<float> p(u.dot(d), v.dot(d), w.dot(d));
  const float dz = w.dot(direction);
  const float absDz = std::fabs(dz);
  if (isFloatAlmostEqual(absDz, 1.0f, 4))
    return rr - p.x * p.x - p.y * p.y >= 0.0f ? 2 : 0;

  const OvVec3<float> dir(u.dot(direction), v.dot(direction), dz);
  const float a0 = p.x * p.x + p.y * p.y - rr;
  const float a1 = p.x * dir.x + p.y * dir.y;
  const float a2 = dir.x * dir.x + dir.y * dir.y;
  const float disc = a1 * a1 - a0 * a2;

  if (isFloatAlmostEqual(absDz, 0.0f, 4)) {
    if (!(std::fabs(p.z) <= half))
      return 0;
    if (!(disc >= 0.0f))
      return 0;
    return isFloatAlmostEqual(disc, 0.0f, 4) ? 1 : 2;
  }

  // The cap discs first, then the wall between their two crossings, taken in either order
  // as the ray does.
  const float t0 = (-half - p.z) / dz;
  const float t1 = (half - p.z) / dz;
  int count = 0;
  for (const float t : {t0, t1}) {
    const float x = p.x + t * dir.x;
    const float y = p.y + t * dir.y;
    if (x * x + y * y <= rr)
      ++count;
  }
  if (count == 2)
    return 2;
  if (!(disc >= 0.0f))
    return 0;
  const float low = t0 < t1 ? t0 : t1;
  const float high = t0 < t1 ? t1 : t0;
  auto isOnWall = [&](float s) { return s >= low && s <= high; };
  if (isFloatAlmostEqual(disc, 0.0f, 4)) {
    if (isOnWall(-a1 / a2))
      ++count;
    return count;
  }
  const float q = MathDetail::sqrt(disc);
  if (isOnWall((-a1 - q) / a2))
    ++count;
  if (count == 2)
    return 2;
  if (isOnWall((-a1 + q) / a2))
    ++count;
  return count;
}

} // namespace OvFoundation
