#include "MathPackage/OvRay.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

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
  return stream >> ray.mOrigin.x >> ray.mOrigin.y >> ray.mOrigin.z >> ray.mDirection.x >> ray.mDirection.y >>
         ray.mDirection.z;
}

template std::ostream& operator<<(std::ostream&, const OvRay<float>&);
template std::ostream& operator<<(std::ostream&, const OvRay<double>&);
template std::istream& operator>>(std::istream&, OvRay<float>&);
template std::istream& operator>>(std::istream&, OvRay<double>&);

} // namespace OvFoundation
