#include "MathPackage/OvWayPoint.h"

#include <istream>
#include <ostream>

namespace OvFoundation {

template class OvWayPoint<float>;
template class OvWayPoint<double>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvWayPoint<T>& w)
{
  return stream << w.position << " | " << w.time << " | " << w.cubicVelocity;
}

namespace {

// Skips white space and takes the separator '|'; fails the stream on anything else.
std::istream& readSeparator(std::istream& stream)
{
  char separator = 0;
  if (stream >> separator && separator != '|')
    stream.setstate(std::ios_base::failbit);
  return stream;
}

} // namespace

template <class T> std::istream& operator>>(std::istream& stream, OvWayPoint<T>& w)
{
  OvWayPoint<T> read;
  if (stream >> read.position && readSeparator(stream) && stream >> read.time && readSeparator(stream) &&
      stream >> read.cubicVelocity)
    w = read;
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvWayPoint<float>&);
template std::ostream& operator<<(std::ostream&, const OvWayPoint<double>&);
template std::istream& operator>>(std::istream&, OvWayPoint<float>&);
template std::istream& operator>>(std::istream&, OvWayPoint<double>&);

} // namespace OvFoundation
