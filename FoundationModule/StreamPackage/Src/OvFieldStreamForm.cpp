// The object-stream forms of the field value types (declared with the fields), kept beside
// the streams they are written on.

#include "FieldPackage/OvFieldStreamForm.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/OvVersion.h"

namespace OvFoundation {

namespace {

// The stream has no operator of the platform's `long`: 64-bit items go through `long long`.
void writeItem(OvStream& stream, float item)
{
  stream << item;
}
void writeItem(OvStream& stream, double item)
{
  stream << item;
}
void writeItem(OvStream& stream, int item)
{
  stream << item;
}
// The cast picks a stream operator that exists: where int64_t is `long`, passing the item as it is
// would find no exact match.
void writeItem(OvStream& stream, int64_t item)
{
  stream << static_cast<long long>(item);
}

void readItem(OvStream& stream, float& item)
{
  stream >> item;
}
void readItem(OvStream& stream, double& item)
{
  stream >> item;
}
void readItem(OvStream& stream, int& item)
{
  stream >> item;
}
void readItem(OvStream& stream, int64_t& item)
{
  // Starts from the present item, so that a stream that leaves the variable alone leaves the item
  // alone too.
  long long wide = item;
  stream >> wide;
  item = static_cast<int64_t>(wide);
}

// Writes the items between the vector marks with separators only between them: three items give
// begin, x, separator, y, separator, z, end. The overload of writeItem follows from T.
template <class T> void writeItems(OvStream& stream, const T* items, unsigned count)
{
  stream.writeBeginVectorType();
  for (unsigned index = 0; index < count; ++index) {
    if (index > 0)
      stream.writeSeparator();
    writeItem(stream, items[index]);
  }
  stream.writeEndVectorType();
}

// Reads in the order writeItems writes. The count comes from the caller, not from the stream, so
// it must equal the one used for writing; items are stored as they arrive, and a read that fails
// midway can leave the first ones changed.
template <class T> void readItems(OvStream& stream, T* items, unsigned count)
{
  stream.readBeginVectorType();
  for (unsigned index = 0; index < count; ++index) {
    if (index > 0)
      stream.readSeparator();
    readItem(stream, items[index]);
  }
  stream.readEndVectorType();
}

} // namespace

// The templates above are local to this file; these overloads make them callable from elsewhere
// for the four item types that writeItem and readItem know.
void writeFieldStreamVector(OvStream& stream, const float* items, unsigned count)
{
  writeItems(stream, items, count);
}
void writeFieldStreamVector(OvStream& stream, const double* items, unsigned count)
{
  writeItems(stream, items, count);
}
void writeFieldStreamVector(OvStream& stream, const int* items, unsigned count)
{
  writeItems(stream, items, count);
}
void writeFieldStreamVector(OvStream& stream, const int64_t* items, unsigned count)
{
  writeItems(stream, items, count);
}
void readFieldStreamVector(OvStream& stream, float* items, unsigned count)
{
  readItems(stream, items, count);
}
void readFieldStreamVector(OvStream& stream, double* items, unsigned count)
{
  readItems(stream, items, count);
}
void readFieldStreamVector(OvStream& stream, int* items, unsigned count)
{
  readItems(stream, items, count);
}
void readFieldStreamVector(OvStream& stream, int64_t* items, unsigned count)
{
  readItems(stream, items, count);
}

// Lets a caller put a separator between two vectors it writes itself, as the rectangle operator
// below does between origin and size.
void writeFieldStreamSeparator(OvStream& stream)
{
  stream.writeSeparator();
}

void readFieldStreamSeparator(OvStream& stream)
{
  stream.readSeparator();
}

// ---------------------------------------------------------------------------------------

template <class T> OvStream& operator<<(OvStream& stream, const OvVec2<T>& value)
{
  // Gathered in an array because writeItems needs its items side by side in memory.
  const T items[2] = {value.x, value.y};
  writeItems(stream, items, 2);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvVec2<T>& value)
{
  // Components are read in place and by name, so nothing is assumed about how the vector lays them
  // out.
  stream.readBeginVectorType();
  readItem(stream, value.x);
  stream.readSeparator();
  readItem(stream, value.y);
  stream.readEndVectorType();
  return stream;
}

template <class T> OvStream& operator<<(OvStream& stream, const OvVec3<T>& value)
{
  const T items[3] = {value.x, value.y, value.z};
  writeItems(stream, items, 3);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvVec3<T>& value)
{
  stream.readBeginVectorType();
  readItem(stream, value.x);
  stream.readSeparator();
  readItem(stream, value.y);
  stream.readSeparator();
  readItem(stream, value.z);
  stream.readEndVectorType();
  return stream;
}

template <class T> OvStream& operator<<(OvStream& stream, const OvQuat<T>& value)
{
  // The scalar part w goes last; the reading operator relies on this order.
  const T items[4] = {value.x, value.y, value.z, value.w};
  writeItems(stream, items, 4);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvQuat<T>& value)
{
  stream.readBeginVectorType();
  readItem(stream, value.x);
  stream.readSeparator();
  readItem(stream, value.y);
  stream.readSeparator();
  readItem(stream, value.z);
  stream.readSeparator();
  readItem(stream, value.w);
  stream.readEndVectorType();
  return stream;
}

template <class T> OvStream& operator<<(OvStream& stream, const OvRect<T>& value)
{
  // A rectangle is two vectors of two, not one of four: origin (1, 2) and size (3, 4) are written
  // as the vector 1, 2, a separator, then the vector 3, 4.
  const T origin[2] = {value.getOrigin().x, value.getOrigin().y};
  const T size[2] = {value.getSize().x, value.getSize().y};
  writeItems(stream, origin, 2);
  stream.writeSeparator();
  writeItems(stream, size, 2);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvRect<T>& value)
{
  // Read into locals because the rectangle is set in one call. They start at zero, so a number the
  // stream leaves untouched becomes 0 here, whereas a vector's component would keep its former
  // value.
  T origin[2] = {T(0), T(0)};
  T size[2] = {T(0), T(0)};
  readItems(stream, origin, 2);
  stream.readSeparator();
  readItems(stream, size, 2);
  value.setValue(origin[0], origin[1], size[0], size[1]);
  return stream;
}

template <class T> OvStream& operator<<(OvStream& stream, const OvMat3<T>& value)
{
  // Row by row: the element at row 1, column 2 goes to items[3 * 1 + 2], the sixth place.
  T items[9];
  for (unsigned row = 0; row < 3; ++row)
    for (unsigned column = 0; column < 3; ++column)
      items[3 * row + column] = value(row, column);
  writeItems(stream, items, 9);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvMat3<T>& value)
{
  stream.readBeginVectorType();
  for (unsigned row = 0; row < 3; ++row)
    for (unsigned column = 0; column < 3; ++column) {
      // True for all but the first element, which gives the eight separators that writeItems puts
      // between nine items.
      if (row > 0 || column > 0)
        stream.readSeparator();
      // The element access gives a reference into the matrix, so the number is stored directly.
      readItem(stream, value(row, column));
    }
  stream.readEndVectorType();
  return stream;
}

template <class T> OvStream& operator<<(OvStream& stream, const OvMat4<T>& value)
{
  // The flags are stored in a copy, since the caller's matrix is const and must not change by
  // being saved. This has to come before the elements are gathered, so that the written numbers
  // are those of the prepared copy.
  OvMat4<T> saved(value);
  saved.storeFlagsBeforeSaving();
  // Reading through a const reference selects the const element access instead of the one that
  // hands out writable elements.
  const OvMat4<T>& constSaved = saved;
  T items[16];
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      items[4 * row + column] = constSaved(row, column);
  writeItems(stream, items, 16);
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvMat4<T>& value)
{
  stream.readBeginVectorType();
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column) {
      // Same rule as for the 3 by 3 matrix, here with fifteen separators between sixteen items.
      if (row > 0 || column > 0)
        stream.readSeparator();
      readItem(stream, value(row, column));
    }
  stream.readEndVectorType();
  // Counterpart of storeFlagsBeforeSaving; it has to wait until the sixteen elements are in place,
  // as it works on the matrix they form.
  value.checkFlagsAfterLoading();
  return stream;
}

// Three parts between one pair of vector marks: position, time, cubicVelocity. The first and last
// go through their own stream operators; time is a single item.
template <class T> OvStream& operator<<(OvStream& stream, const OvWayPoint<T>& value)
{
  stream.writeBeginVectorType();
  stream << value.position;
  stream.writeSeparator();
  writeItem(stream, value.time);
  stream.writeSeparator();
  stream << value.cubicVelocity;
  stream.writeEndVectorType();
  return stream;
}

template <class T> OvStream& operator>>(OvStream& stream, OvWayPoint<T>& value)
{
  // The outer marks are read here and position and cubicVelocity read their own parts, so calls
  // and separators must keep the order of the writing operator.
  stream.readBeginVectorType();
  stream >> value.position;
  stream.readSeparator();
  readItem(stream, value.time);
  stream.readSeparator();
  stream >> value.cubicVelocity;
  stream.readEndVectorType();
  return stream;
}

// The operator templates are defined in this source file, so other files can link only to the
// forms instantiated here. Each use of the macro produces the writing and the reading operator of
// one type.
#define OV_FIELD_STREAM_OPERATORS(Type)                                                                                \
  template OvStream& operator<<(OvStream& stream, const Type& value);                                                  \
  template OvStream& operator>>(OvStream& stream, Type& value);

// A new value type needs its own line in this list, and its item type needs a writeItem and a
// readItem. The integer forms exist for vectors and rectangles only.
OV_FIELD_STREAM_OPERATORS(OvVec2<float>)
OV_FIELD_STREAM_OPERATORS(OvVec2<double>)
OV_FIELD_STREAM_OPERATORS(OvVec2<int>)
OV_FIELD_STREAM_OPERATORS(OvVec2<int64_t>)
OV_FIELD_STREAM_OPERATORS(OvVec3<float>)
OV_FIELD_STREAM_OPERATORS(OvVec3<double>)
OV_FIELD_STREAM_OPERATORS(OvVec3<int>)
OV_FIELD_STREAM_OPERATORS(OvVec3<int64_t>)
OV_FIELD_STREAM_OPERATORS(OvQuat<float>)
OV_FIELD_STREAM_OPERATORS(OvQuat<double>)
OV_FIELD_STREAM_OPERATORS(OvRect<float>)
OV_FIELD_STREAM_OPERATORS(OvRect<double>)
OV_FIELD_STREAM_OPERATORS(OvRect<int>)
OV_FIELD_STREAM_OPERATORS(OvRect<int64_t>)
OV_FIELD_STREAM_OPERATORS(OvMat3<float>)
OV_FIELD_STREAM_OPERATORS(OvMat3<double>)
OV_FIELD_STREAM_OPERATORS(OvMat4<float>)
OV_FIELD_STREAM_OPERATORS(OvMat4<double>)
OV_FIELD_STREAM_OPERATORS(OvWayPoint<float>)
OV_FIELD_STREAM_OPERATORS(OvWayPoint<double>)

#undef OV_FIELD_STREAM_OPERATORS

// ---------------------------------------------------------------------------------------

void writeFieldStreamValue(OvStream& stream, const char& value)
{
  // These overloads give field code one name for writing a value of any listed type. Most hand it
  // straight to the stream's operator; the 64-bit integers and the strings are the exceptions.
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const unsigned char& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const short& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const unsigned short& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const int& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const unsigned int& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const int64_t& value)
{
  // Same detour through `long long` as in writeItem, and the unsigned form below does likewise;
  // the value is unchanged by it.
  stream << static_cast<long long>(value);
}
void writeFieldStreamValue(OvStream& stream, const uint64_t& value)
{
  stream << static_cast<unsigned long long>(value);
}
void writeFieldStreamValue(OvStream& stream, const bool& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const float& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const double& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const std::string& value)
{
  // Quoted, unlike the other types, so the reading side has to use readQuotedString rather than
  // the stream's operator.
  stream.writeQuotedString(value);
}
void writeFieldStreamValue(OvStream& stream, const OvURL& value)
{
  stream << value;
}
void writeFieldStreamValue(OvStream& stream, const OvColor& value)
{
  stream << value;
}

void writeFieldStreamValue(OvStream& stream, const OvVersion& value)
{
  stream << value;
}

void readFieldStreamValue(OvStream& stream, char& value)
{
  // One reader for each writer above; a type added on one side has to be added on the other, with
  // the same stream call.
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, unsigned char& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, short& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, unsigned short& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, int& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, unsigned int& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, int64_t& value)
{
  // Starts from the present value, so that it survives a read that stores nothing.
  long long wide = value;
  stream >> wide;
  value = static_cast<int64_t>(wide);
}
void readFieldStreamValue(OvStream& stream, uint64_t& value)
{
  // The unsigned twin of the read above; going through a signed type instead would not suit values
  // from 2^63 upwards.
  unsigned long long wide = value;
  stream >> wide;
  value = static_cast<uint64_t>(wide);
}
void readFieldStreamValue(OvStream& stream, bool& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, float& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, double& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, std::string& value)
{
  // Pairs with writeQuotedString in the writing overload.
  stream.readQuotedString(value);
}
void readFieldStreamValue(OvStream& stream, OvURL& value)
{
  stream >> value;
}
void readFieldStreamValue(OvStream& stream, OvColor& value)
{
  stream >> value;
}

void readFieldStreamValue(OvStream& stream, OvVersion& value)
{
  stream >> value;
}

// ---------------------------------------------------------------------------------------

void writeEnumerationValue(OvStream& stream, uint32_t value, const OvEnumerationType* type)
{
  // The text encodings write the name at index `value`: a value without a name would read
  // beyond the name list, so it goes as its number.
  if (type && type->getValueNames() && value < type->getNbValues())
    stream.writeEnum(value, type->getValueNames());
  else
    stream << static_cast<unsigned int>(value);
}

// Returns false when a named enumeration could not be read, and value then keeps what the caller
// had in it. Without a type or without names the value is taken as a plain number.
bool readEnumerationValue(OvStream& stream, uint32_t& value, const OvEnumerationType* type)
{
  if (type && type->getValueNames()) {
    // An encoding that meets a name of no value may answer that it read one and leave the
    // value as it was: the value starts as one no name and no writer gives.
    const uint32_t cUnread = ~0u;
    // Kept apart from value, so that a failed read does not reach the caller. The start,
    // 4294967295, is recognised after the call as "nothing stored".
    uint32_t read = cUnread;
    if (!stream.readEnum(type->getValueNames(), type->getNbValues(), read) || read == cUnread)
      return false;
    value = read;
    return true;
  }
  // Starts from the present value, which therefore stays if the stream stores nothing; this branch
  // answers true either way.
  unsigned int number = value;
  stream >> number;
  value = number;
  return true;
}

void writeObjectPointerValue(OvStream& stream, const OvObject* object)
{
  // The object's writing is left entirely to the stream, null pointers included;
  // readObjectPointerValue is the matching read.
  stream.writeObject(object);
}

OvObject* readObjectPointerValue(OvStream& stream)
{
  // The result is passed on as the stream gives it, without a check of its class, so a caller that
  // expects a given type has to test for it.
  return stream.createObject(nullptr);
}

} // namespace OvFoundation
