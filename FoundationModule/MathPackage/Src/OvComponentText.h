#pragma once

#include "MathPackage/OvMathUtils.h"

#include <istream>
#include <type_traits>

namespace OvFoundation {
namespace MathDetail {

// Reads one component of a value's text form. Floating-point components also read the
// nan and inf words that their writing gives, so that every written value reads back.
template <class T> std::istream& readComponent(std::istream& stream, T& value)
{
  if constexpr (std::is_floating_point<T>::value)
    readTextValue(stream, value);
  else
    stream >> value;
  return stream;
}

template <class T> std::istream& readComponents(std::istream& stream, T& value)
{
  return readComponent(stream, value);
}

template <class T, class... Rest> std::istream& readComponents(std::istream& stream, T& value, Rest&... rest)
{
  if (readComponent(stream, value))
    readComponents(stream, rest...);
  return stream;
}

} // namespace MathDetail
} // namespace OvFoundation
