#include "MathPackage/OvRay.h"
#include "OvComponentText.h"

#include "MathPackage/OvFrustum.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

namespace {

// The first plane, in slot order, that the ray crosses at or ahead of its origin decides:
// its normal is written and the distance to the crossing returned. Neither the nearest
// crossing nor whether it lies on the frustum is sought. Planes parallel to the ray within
// the machine epsilon of T are passed over.
template <class T> T intersectRayWithFrustum(const OvRay<T>& ray, const OvFrustum<T>& frustum, OvVec3<T>& normal)
{
  const T epsilon = std::numeric_limits<T>::epsilon();
  const OvVec3<T>& origin = ray.getOrigin();
  const OvVec3<T>& direction = ray.getDirection();
  for (int slot = 0; slot < 6; ++slot) {
    const OvPlane<T>& plane = frustum.getPlane(slot);
    const T denominator = plane.getNormal().dot(direction);
    if (denominator >= -epsilon && denominator <= epsilon)
      continue;
    const T t = (plane.getOffset() - plane.getNormal().dot(origin)) / denominator;
    if (t < T(0))
      continue;
    normal = plane.getNormal();
    return ((origin + direction * t) - origin).getLength();
  }
  return T(-1);
}

} // namespace

template <class T> T OvRay<T>::intersectWithVolume(const OvVolume<T>& volume, OvVec3<T>& normal) const
{
  const OvVolumeState state = volume.getState();
  if (state == eNull)
    return T(-1);
  if (state == eInfinite)
    return T(0);
  switch (volume.getType()) {
  case eSphere: {
    OvRay moved(*this);
    moved.mOrigin = mOrigin - volume.getCenter();
    return moved.intersectWithSphere(volume.getRadius(), normal);
  }
  case eBox: {
    T exit;
    return intersectWithBox(volume.getMinimum(), volume.getMaximum(), normal, exit, false);
  }
  case eFrustum:
    return intersectRayWithFrustum(*this, static_cast<const OvFrustum<T>&>(volume), normal);
  default:
    return T(-1);
  }
}

template class OvRay<float>;
template class OvRay<double>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvRay<T>& ray)
{
  return stream << ray.getOrigin() << ' ' << ray.getDirection();
}

template <class T> std::istream& operator>>(std::istream& stream, OvRay<T>& ray)
{
  ray.mOrigin = OvVec3<T>();
  ray.mDirection = OvVec3<T>();
  return MathDetail::readComponents(stream, ray.mOrigin.x, ray.mOrigin.y, ray.mOrigin.z, ray.mDirection.x,
                                    ray.mDirection.y, ray.mDirection.z);
}

template std::ostream& operator<<(std::ostream&, const OvRay<float>&);
template std::ostream& operator<<(std::ostream&, const OvRay<double>&);
template std::istream& operator>>(std::istream&, OvRay<float>&);
template std::istream& operator>>(std::istream&, OvRay<double>&);

} // namespace OvFoundation
