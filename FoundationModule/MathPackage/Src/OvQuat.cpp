/*
 * Compiles the quaternion template and its stream operators for float and double, with x, y, z, w
 * as the text order.
 */
#include "MathPackage/OvQuat.h"
#include "OvComponentText.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

template class OvQuat<float>;
template class OvQuat<double>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvQuat<T>& q)
{
  return stream << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w;
}

template <class T> std::istream& operator>>(std::istream& stream, OvQuat<T>& q)
{
  // Reading fills a copy, so a failure part way through leaves q as it was.
  OvQuat<T> read(q);
  if (MathDetail::readComponents(stream, read.x, read.y, read.z, read.w))
    q = read;
  return stream;
}

// Another component type needs its own lines here.
template std::ostream& operator<<(std::ostream&, const OvQuat<float>&);
template std::ostream& operator<<(std::ostream&, const OvQuat<double>&);
template std::istream& operator>>(std::istream&, OvQuat<float>&);
template std::istream& operator>>(std::istream&, OvQuat<double>&);

} // namespace OvFoundation
