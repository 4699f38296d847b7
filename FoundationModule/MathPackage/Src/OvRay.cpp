#include "MathPackage/OvRay.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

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
