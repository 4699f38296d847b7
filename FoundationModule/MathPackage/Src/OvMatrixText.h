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

// Reads the elements row by row, passing over white space and the writer's brackets. The
// matrix takes them, with both flags cleared, only once all of them are read; an element
// that cannot be read fails the stream and leaves the matrix as it was.
template <class T, class M> std::istream& readMatrixRows(std::istream& stream, M& m, unsigned size)
{
  T values[16];
  for (unsigned k = 0; k < size * size; ++k) {
    for (;;) {
      stream >> std::ws;
      const int next = stream.peek();
      if (next != '[' && next != ']')
        break;
      stream.get();
    }
    if (!readComponent(stream, values[k]))
      return stream;
  }
  // The bracket that closes the last row belongs to the matrix too. (A look at a stream at
  // its end would fail it.)
  if (!stream.eof()) {
    stream >> std::ws;
    if (!stream.eof() && stream.peek() == ']')
      stream.get();
  }
  // The writable element access is what clears the flags.
  for (unsigned r = 0; r < size; ++r)
    for (unsigned c = 0; c < size; ++c)
      m(r, c) = values[r * size + c];
  return stream;
}

} // namespace MathDetail
} // namespace OvFoundation
