/*
 * Compiles the rectangle template and its stream operators for two integer and two floating-point
 * element types, with the text form holding the origin and then the size.
 */
#include "MathPackage/OvRect.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

template class OvRect<int>;
template class OvRect<float>;
template class OvRect<double>;
template class OvRect<int64_t>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvRect<T>& r)
{
  return stream << r.origin << ' ' << r.size;
}

template <class T> std::istream& operator>>(std::istream& stream, OvRect<T>& r)
{
  // Both parts are read into locals first, so a stream that fails on the size does not leave a new
  // origin beside the old size.
  OvVec2<T> origin;
  OvVec2<T> size;
  if (stream >> origin >> size) {
    r.origin = origin;
    r.size = size;
  }
  return stream;
}

// The operator bodies are in this source file, so a further element type needs its lines here too.
template std::ostream& operator<<(std::ostream&, const OvRect<int>&);
template std::ostream& operator<<(std::ostream&, const OvRect<float>&);
template std::ostream& operator<<(std::ostream&, const OvRect<double>&);
template std::ostream& operator<<(std::ostream&, const OvRect<int64_t>&);
template std::istream& operator>>(std::istream&, OvRect<int>&);
template std::istream& operator>>(std::istream&, OvRect<float>&);
template std::istream& operator>>(std::istream&, OvRect<double>&);
template std::istream& operator>>(std::istream&, OvRect<int64_t>&);

} // namespace OvFoundation
