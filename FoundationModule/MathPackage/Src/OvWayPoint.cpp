#include "MathPackage/OvWayPoint.h"
#include "OvComponentText.h"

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

// Passes over white space and one '|' of the written form when it stands there; seven
// numbers without bars read as well.
std::istream& skipSeparator(std::istream& stream)
{
  stream >> std::ws;
  if (stream.peek() == '|')
    stream.get();
  else if (stream.eof())
    stream.clear(stream.rdstate() & ~std::ios_base::eofbit);
  return stream;
}

} // namespace

// Seven numbers in the written order: position, time, cubic velocity. A number that does
// not parse fails the stream; the components after it keep their values.
template <class T> std::istream& operator>>(std::istream& stream, OvWayPoint<T>& w)
{
  OvWayPoint<T> read(w);
  stream >> read.position;
  if (stream)
    MathDetail::readComponent(skipSeparator(stream), read.time);
  if (stream)
    skipSeparator(stream) >> read.cubicVelocity;
  if (stream)
    w = read;
  return stream;
}

template std::ostream& operator<<(std::ostream&, const OvWayPoint<float>&);
template std::ostream& operator<<(std::ostream&, const OvWayPoint<double>&);
template std::istream& operator>>(std::istream&, OvWayPoint<float>&);
template std::istream& operator>>(std::istream&, OvWayPoint<double>&);

} // namespace OvFoundation
