/*
 * Instantiates OvVec3 and its stream operators for int, float, double and int64_t. The operators'
 * bodies stand here and not in the header, so a further element type needs its own lines in the
 * lists below.
 */
#include "MathPackage/OvVec3.h"
#include "OvComponentText.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

template class OvVec3<int>;
template class OvVec3<float>;
template class OvVec3<double>;
template class OvVec3<int64_t>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvVec3<T>& v)
{
  return stream << v.x << ' ' << v.y << ' ' << v.z;
}

template <class T> std::istream& operator>>(std::istream& stream, OvVec3<T>& v)
{
  // Components go into a copy first: a text such as "1 2 x" fails and leaves v as it was.
  OvVec3<T> read(v);
  if (MathDetail::readComponents(stream, read.x, read.y, read.z))
    v = read;
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvVec3<int>&);
template std::ostream& operator<<(std::ostream&, const OvVec3<float>&);
template std::ostream& operator<<(std::ostream&, const OvVec3<double>&);
template std::ostream& operator<<(std::ostream&, const OvVec3<int64_t>&);
template std::istream& operator>>(std::istream&, OvVec3<int>&);
template std::istream& operator>>(std::istream&, OvVec3<float>&);
template std::istream& operator>>(std::istream&, OvVec3<double>&);
template std::istream& operator>>(std::istream&, OvVec3<int64_t>&);

} // namespace OvFoundation
