#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

class OvColor;
class OvEnumerationType;
class OvObject;
class OvStream;
class OvURL;
class OvVersion;
template <class T> class OvBox;
template <class T> class OvMat3;
template <class T> class OvMat4;
template <class T> class OvQuat;
template <class T> class OvRay;
template <class T> class OvRect;
template <class T> class OvVec2;
template <class T> class OvVec3;
template <class T> class OvWayPoint;

// ---------------------------------------------------------------------------------------
// Object-stream forms of the value types. The forms fix only the sequence of stream
// operations, so that a value has the same shape in every encoding. Several forms group
// their items in a vector type: its brackets, then the items with one separator between two
// of them; two vector types of one value are separated too. The readers test none of the
// stream's answers: an item whose extraction fails keeps what the stream left in it.

// One vector type of `count` primitives.
OV_FOUNDATION_API void writeFieldStreamVector(OvStream& stream, const float* items, unsigned count);
OV_FOUNDATION_API void writeFieldStreamVector(OvStream& stream, const double* items, unsigned count);
OV_FOUNDATION_API void writeFieldStreamVector(OvStream& stream, const int* items, unsigned count);
OV_FOUNDATION_API void writeFieldStreamVector(OvStream& stream, const int64_t* items, unsigned count);
OV_FOUNDATION_API void readFieldStreamVector(OvStream& stream, float* items, unsigned count);
OV_FOUNDATION_API void readFieldStreamVector(OvStream& stream, double* items, unsigned count);
OV_FOUNDATION_API void readFieldStreamVector(OvStream& stream, int* items, unsigned count);
OV_FOUNDATION_API void readFieldStreamVector(OvStream& stream, int64_t* items, unsigned count);
OV_FOUNDATION_API void writeFieldStreamSeparator(OvStream& stream);
OV_FOUNDATION_API void readFieldStreamSeparator(OvStream& stream);

// Vector types of the maths values (instances: those of the field types).
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvVec2<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvVec2<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvVec3<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvVec3<T>& value);
// x, y, z, w.
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvQuat<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvQuat<T>& value);
// (x, y), then (width, height); stored once all four are read.
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvRect<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvRect<T>& value);
// Nine items, row by row. Each element read goes through the writable access, so the
// matrix read is neither flagged identity nor rotation.
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvMat3<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvMat3<T>& value);
// Sixteen items, row by row, written with the rotation flag in the lowest bit of m(3, 3)
// (the matrix passed is not changed: see writeFieldStreamValue); the reader drops the bit
// again and recomputes the identity flag.
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvMat4<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvMat4<T>& value);
// One vector type: a nested vector type (position), the time, a nested vector type (cubic
// velocity).
template <class T> OV_FOUNDATION_API OvStream& operator<<(OvStream& stream, const OvWayPoint<T>& value);
template <class T> OV_FOUNDATION_API OvStream& operator>>(OvStream& stream, OvWayPoint<T>& value);

// The origin, then the direction; the direction read is made unit length (a zero direction
// stays zero).
template <class T> OvStream& operator<<(OvStream& stream, const OvRay<T>& value)
{
  const T origin[3] = {value.getOrigin().x, value.getOrigin().y, value.getOrigin().z};
  const T direction[3] = {value.getDirection().x, value.getDirection().y, value.getDirection().z};
  writeFieldStreamVector(stream, origin, 3);
  writeFieldStreamSeparator(stream);
  writeFieldStreamVector(stream, direction, 3);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvRay<T>& value)
{
  T origin[3] = {T(0), T(0), T(0)};
  T direction[3] = {T(0), T(0), T(0)};
  readFieldStreamVector(stream, origin, 3);
  readFieldStreamSeparator(stream);
  readFieldStreamVector(stream, direction, 3);
  value.setOrigin(OvVec3<T>(origin[0], origin[1], origin[2]));
  // setDirection normalises.
  value.setDirection(OvVec3<T>(direction[0], direction[1], direction[2]));
  return stream;
}

// The centre, then the size; the state is not written, so a null box reads back as a
// point at its centre.
template <class T> OvStream& operator<<(OvStream& stream, const OvBox<T>& value)
{
  const T center[3] = {value.getCenter().x, value.getCenter().y, value.getCenter().z};
  const T size[3] = {value.getSize().x, value.getSize().y, value.getSize().z};
  writeFieldStreamVector(stream, center, 3);
  writeFieldStreamSeparator(stream);
  writeFieldStreamVector(stream, size, 3);
  return stream;
}

// A size item below zero makes the box infinite; a NaN item does not.
template <class T> OvStream& operator>>(OvStream& stream, OvBox<T>& value)
{
  T center[3] = {T(0), T(0), T(0)};
  T size[3] = {T(0), T(0), T(0)};
  readFieldStreamVector(stream, center, 3);
  readFieldStreamSeparator(stream);
  readFieldStreamVector(stream, size, 3);
  value.setCenter(OvVec3<T>(center[0], center[1], center[2]));
  if (size[0] < T(0) || size[1] < T(0) || size[2] < T(0))
    value.setInfinite();
  else {
    value.setSize(OvVec3<T>(size[0], size[1], size[2]));
    value.setFinite();
  }
  return stream;
}

// ---------------------------------------------------------------------------------------
// What the write and read entries of a serialisable holder table put on and take off a
// stream. The overloads below cover the built-in field types; any other type (the ones
// other libraries register without a form of their own) carries nothing, unless it has an
// overload found by argument-dependent lookup.

// Scalars through the stream's own operator of exactly their type.
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const char& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const unsigned char& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const short& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const unsigned short& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const int& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const unsigned int& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const int64_t& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const uint64_t& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const bool& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const float& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const double& value);
// One quoted string.
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const std::string& value);
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const OvURL& value);
// The stream's own colour operator.
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const OvColor& value);
// A version through the stream's own version form.
OV_FOUNDATION_API void writeFieldStreamValue(OvStream& stream, const OvVersion& value);

OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, char& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, unsigned char& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, short& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, unsigned short& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, int& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, unsigned int& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, int64_t& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, uint64_t& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, bool& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, float& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, double& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, std::string& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, OvURL& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, OvColor& value);
OV_FOUNDATION_API void readFieldStreamValue(OvStream& stream, OvVersion& value);

// Types without a form.
template <typename T> inline void writeFieldStreamValue(OvStream& /*stream*/, const T& /*value*/) {}
template <typename T> inline void readFieldStreamValue(OvStream& /*stream*/, T& /*value*/) {}

// The maths values through their stream operators.
template <class T> void writeFieldStreamValue(OvStream& stream, const OvVec2<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvVec2<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvVec3<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvVec3<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvQuat<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvQuat<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvRect<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvRect<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvRay<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvRay<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvBox<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvBox<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvMat3<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvMat3<T>& value)
{
  stream >> value;
}
template <class T> void writeFieldStreamValue(OvStream& stream, const OvWayPoint<T>& value)
{
  stream << value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvWayPoint<T>& value)
{
  stream >> value;
}
template <class T> void readFieldStreamValue(OvStream& stream, OvMat4<T>& value)
{
  stream >> value;
}

// The stream operator marks the rotation flag in the copy it writes: the matrix the field
// holds keeps its elements, so that saving a set or an object changes nothing of it.
template <class T> void writeFieldStreamValue(OvStream& stream, const OvMat4<T>& value)
{
  stream << value;
}

template <typename T> struct OvFieldStreamForm
{
  static void write(OvStream& stream, const T& value) { writeFieldStreamValue(stream, value); }
  // Fills a value that the table has just default-constructed.
  static void read(OvStream& stream, T& value) { readFieldStreamValue(stream, value); }
};

// Enumeration values travel as enumerators, by the enumeration's value names.
OV_FOUNDATION_API void writeEnumerationValue(OvStream& stream, uint32_t value, const OvEnumerationType* type);
// False, leaving `value` alone, when what is stored names no value of the enumeration.
OV_FOUNDATION_API bool readEnumerationValue(OvStream& stream, uint32_t& value, const OvEnumerationType* type);

// Object references: the stream's object writing, and its object creation with no type.
OV_FOUNDATION_API void writeObjectPointerValue(OvStream& stream, const OvObject* object);
OV_FOUNDATION_API OvObject* readObjectPointerValue(OvStream& stream);

} // namespace OvFoundation
