#pragma once

#include "OvComponentText.h"

#include <istream>
#include <ostream>

namespace OvFoundation {
namespace MathDetail {

// The text form shared by the matrices: one bracketed line per row.
template <class M> std::ostream& writeMatrixRows(std::ostream& stream, const M& m, unsigned size)
{
  for (unsigned r = 0; r < size; ++r) {
    stream << '[';
    for (unsigned c = 0; c < size; ++c)
      stream << ' ' << m(r, c);
    stream << ']' << std::endl;
  }
  return stream;
}

// Reads the elements row by row, passing over white space and the writer's brackets. An
// element that cannot be read ends the read and keeps its old value.
template <class T, class M> std::istream& readMatrixRows(std::istream& stream, M& m, unsigned size)
{
  // The writable element access is what clears the flags, read or not.
  static_cast<void>(m(0, 0));
  for (unsigned r = 0; r < size; ++r)
    for (unsigned c = 0; c < size; ++c) {
      for (;;) {
        stream >> std::ws;
        const int next = stream.peek();
        if (next != '[' && next != ']')
          break;
        stream.get();
      }
      T value;
      if (!readComponent(stream, value))
        return stream;
      m(r, c) = value;
    }
  return stream;
}

} // namespace MathDetail
} // namespace OvFoundation
