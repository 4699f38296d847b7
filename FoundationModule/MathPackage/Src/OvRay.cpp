#include "MathPackage/OvRay.h"
#include "OvComponentText.h"

#include "MathPackage/OvFrustum.h"

#include <istream>
#include <limits>
#include <ostream>

namespace OvFoundation {

namespace {

// The distance along the ray to the frustum, with the normal of the face met, or -1 when
// the ray misses it. Planes parallel to the ray within the machine epsilon of T set no
// limit unless the origin lies outside them.
template <class T> T intersectRayWithFrustum(const OvRay<T>& ray, const OvFrustum<T>& frustum, OvVec3<T>& normal)
{
  // The planes' normals point inwards: the ray enters the frustum where it crosses a plane
  // along its normal and leaves it where it crosses against it. It meets the frustum when
  // the last entry comes before the first exit and that exit lies ahead of the origin.
  const T epsilon = std::numeric_limits<T>::epsilon();
  const OvVec3<T>& origin = ray.getOrigin();
  const OvVec3<T>& direction = ray.getDirection();
  T entry = -std::numeric_limits<T>::max();
  T exit = std::numeric_limits<T>::max();
  const OvPlane<T>* entryPlane = nullptr;
  const OvPlane<T>* exitPlane = nullptr;
  for (int slot = 0; slot < 6; ++slot) {
    const OvPlane<T>& plane = frustum.getPlane(slot);
    const T denominator = plane.getNormal().dot(direction);
    const T height = plane.getNormal().dot(origin) - plane.getOffset();
    // A plane without a direction (NaN, from a degenerate projection) bounds nothing the
    // ray could enter.
    if (denominator != denominator || height != height)
      return T(-1);
    if (denominator >= -epsilon && denominator <= epsilon) {
      // Parallel to the plane: outside it, the ray never meets the frustum.
      if (height < T(0))
        return T(-1);
      continue;
    }
    const T t = -height / denominator;
    if (denominator > T(0)) {
      if (t > entry) {
        entry = t;
        entryPlane = &plane;
      }
    } else if (t < exit) {
      exit = t;
      exitPlane = &plane;
    }
  }
  if (entry > exit || exit < T(0))
    return T(-1);
  // From outside the distance to the entry; from inside (entry behind the origin) the
  // distance to the exit, as for a sphere.
  const bool fromInside = entry < T(0);
  const T t = fromInside ? exit : entry;
  const OvPlane<T>* plane = fromInside ? exitPlane : entryPlane;
  if (plane == nullptr)
    return T(0);
  normal = plane->getNormal();
  return ((origin + direction * t) - origin).getLength();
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
  OvVec3<T> origin(T(0), T(0), T(0));
  OvVec3<T> direction(T(0), T(0), T(0));
  if (MathDetail::readComponents(stream, origin.x, origin.y, origin.z, direction.x, direction.y, direction.z)) {
    ray.mOrigin = origin;
    ray.mDirection = direction;
  }
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvRay<float>&);
template std::ostream& operator<<(std::ostream&, const OvRay<double>&);
template std::istream& operator>>(std::istream&, OvRay<float>&);
template std::istream& operator>>(std::istream&, OvRay<double>&);

} // namespace OvFoundation
