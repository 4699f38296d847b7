/*
 * Instantiates OvVec2 and its stream operators for int, float, double and int64_t. The operators'
 * bodies stand here and not in the header, so a further element type needs its own lines in the
 * lists below.
 */
#include "MathPackage/OvVec2.h"
#include "OvComponentText.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

template class OvVec2<int>;
template class OvVec2<float>;
template class OvVec2<double>;
template class OvVec2<int64_t>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvVec2<T>& v)
{
  return stream << v.x << ' ' << v.y;
}

template <class T> std::istream& operator>>(std::istream& stream, OvVec2<T>& v)
{
  // Components go into a copy first: a text such as "1 x" fails and leaves v as it was.
  OvVec2<T> read(v);
  if (MathDetail::readComponents(stream, read.x, read.y))
    v = read;
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvVec2<int>&);
template std::ostream& operator<<(std::ostream&, const OvVec2<float>&);
template std::ostream& operator<<(std::ostream&, const OvVec2<double>&);
template std::ostream& operator<<(std::ostream&, const OvVec2<int64_t>&);
template std::istream& operator>>(std::istream&, OvVec2<int>&);
template std::istream& operator>>(std::istream&, OvVec2<float>&);
template std::istream& operator>>(std::istream&, OvVec2<double>&);
template std::istream& operator>>(std::istream&, OvVec2<int64_t>&);

} // namespace OvFoundation
