/*
 * Gives boxes their text form: the word null for a box in the null state, otherwise the centre
 * followed by the size. Reading tries one word first and, when that is not null, goes back and
 * reads six numbers. The box is changed only once all six have been read.
 */
#include "MathPackage/OvBox.h"
#include "OvComponentText.h"

#include <istream>
#include <ostream>
#include <string>

namespace OvFoundation {

template class OvBox<int>;
template class OvBox<float>;
template class OvBox<double>;
template class OvBox<int64_t>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvBox<T>& box)
{
  if (box.getState() == eNull)
    return stream << "null";
  return stream << box.getCenter() << ' ' << box.getSize();
}

template <class T> std::istream& operator>>(std::istream& stream, OvBox<T>& box)
{
  // Taken before the word so that the seek below can undo it, which needs a seekable stream. For
  // "1 2 3 4 5 6" the word takes "1", and the numbers are then read from "1" again.
  const std::istream::pos_type start = stream.tellg();
  std::string word;
  stream >> word;
  if (word == "null") {
    box = OvBox<T>();
    return stream;
  }
  // Back to the first number; a word that failed leaves the stream failed, and the box as
  // it was.
  stream.seekg(start);
  T center[3] = {T(0), T(0), T(0)};
  T size[3] = {T(0), T(0), T(0)};
  if (!MathDetail::readComponents(stream, center[0], center[1], center[2], size[0], size[1], size[2]))
    return stream;
  box.setCenter(OvVec3<T>(center[0], center[1], center[2]));
  box.setSize(OvVec3<T>(size[0], size[1], size[2]));
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvBox<int>&);
template std::ostream& operator<<(std::ostream&, const OvBox<float>&);
template std::ostream& operator<<(std::ostream&, const OvBox<double>&);
template std::ostream& operator<<(std::ostream&, const OvBox<int64_t>&);
template std::istream& operator>>(std::istream&, OvBox<int>&);
template std::istream& operator>>(std::istream&, OvBox<float>&);
template std::istream& operator>>(std::istream&, OvBox<double>&);
template std::istream& operator>>(std::istream&, OvBox<int64_t>&);

} // namespace OvFoundation
