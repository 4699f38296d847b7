/*
 * Presents one attribute of a block of vertex data as an array of elements, each with a fixed
 * number of components of one base type. The memory belongs to someone else: update points the
 * view at it, and the destructor leaves it alone. Iterators, endian swap and stream code all find
 * components through the format's base type and value count. write and read mirror each other
 * component by component and finish with the semantic, stored by name.
 */
#include "ResourcePackage/OvAttributeArray.h"

#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvEndianity.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "StreamPackage/OvStream.h"

#include <vector>

using namespace OvGraphics;
using OvFoundation::OvStream;

// Converts by plain value, without scaling: a byte of 255 gives 255.0. Integers past 24 bits of
// magnitude are rounded, so an Int32 of 16777217 comes back as 16777216. Base types without a case
// of their own, Boolean among them, are read as one unsigned byte.
float OvAttributeArray::OvIterator::convertFloat(unsigned i) const
{
  using namespace OvFoundation;
  switch (mBaseType) {
  case Int:
  case Int32:
    return static_cast<float>(getInt32(i));
  case UInt:
  case UInt32:
    return static_cast<float>(getUInt32(i));
  case Char:
  case Int8:
    return static_cast<float>(getInt8(i));
  case Float:
    return getFloat(i);
  case Double:
    return static_cast<float>(getDouble(i));
  case Int16:
    return static_cast<float>(getInt16(i));
  case UInt16:
    return static_cast<float>(getUInt16(i));
  case Int64:
    return static_cast<float>(get<int64_t>(i));
  case UInt64:
    return static_cast<float>(get<uint64_t>(i));
  default:
    return static_cast<float>(getUInt8(i));
  }
}

namespace {

// Truncation toward zero, with values outside the int range (and NaN) held at its ends.
int truncateToInt(double value)
{
  // NaN is the one value unequal to itself and comes out as 0. It has to be caught here, because
  // both range tests below are false for it and the final cast would then be undefined.
  if (!(value == value))
    return 0;
  // Both limits are exact in double, so 2147483646.9 still reaches the cast and gives 2147483646,
  // while 3e9 stops at 2147483647.
  if (value >= 2147483647.0)
    return 2147483647;
  // The result is spelled as a subtraction because 2147483648 does not fit an int, so negating
  // that literal would start from a wider type.
  if (value <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<int>(value);
}

} // namespace

// Floating values lose their fraction, so 2.9 gives 2 and -2.9 gives -2. Narrower integers widen
// unchanged.
int OvAttributeArray::OvIterator::convertInt(unsigned i) const
{
  using namespace OvFoundation;
  switch (mBaseType) {
  case Int:
  case Int32:
    return getInt32(i);
  case UInt:
  case UInt32:
    // Keeps the bits, so 4294967295 becomes -1.
    return static_cast<int>(getUInt32(i));
  case Char:
  case Int8:
    return getInt8(i);
  case Float:
    return truncateToInt(getFloat(i));
  case Double:
    return truncateToInt(getDouble(i));
  case Int16:
    return getInt16(i);
  case UInt16:
    return getUInt16(i);
  // By their low 32 bits, as unsigned 32-bit values are by their bits and 64-bit indices are
  // read.
  case Int64:
  case UInt64:
    // Dropping the high half first makes 4294967301 come out as 5, and an Int64 of -1 stays -1.
    return static_cast<int>(static_cast<uint32_t>(get<uint64_t>(i)));
  default:
    return getUInt8(i);
  }
}

OvAttributeArray::OvAttributeArray()
  : mSemantic(0)
{
}

// The semantic starts as the number of the attribute type. Both iterators already carry the base
// type but hold a null address and a stride of 0 until update supplies the memory.
OvAttributeArray::OvAttributeArray(const OvAttributeFormat& format)
  : mAttributeFormat(format)
  , mSemantic(static_cast<int32_t>(format.getAttributeType()))
  , mBegin(nullptr, 0, format.getBaseType())
  , mEnd(nullptr, 0, format.getBaseType())
{
}

OvAttributeArray::~OvAttributeArray() = default;

// stride is the distance in bytes between the starts of neighbouring elements, which lets the view
// lie inside an interleaved vertex. The iterators keep raw addresses, so this must be called again
// whenever the memory moves or its element count changes.
void OvAttributeArray::update(unsigned char* data, uint32_t nbElements, uint32_t stride)
{
  mNbElements = nbElements;
  mData = data;
  mBegin = OvIterator(data, stride, mAttributeFormat.getBaseType());
  // Three elements with a stride of 32 put the end 96 bytes past data. The product is formed in
  // size_t so that large buffers do not wrap at 32 bits, and null data skips the arithmetic and
  // gives a null end.
  mEnd = OvIterator(data != nullptr ? data + static_cast<size_t>(nbElements) * stride : nullptr, stride,
                    mAttributeFormat.getBaseType());
}

// Reverses each component in place and by itself, since a swap across the whole element would also
// reverse the order of its components. Bytes of other attributes that share the stride are not
// touched.
void OvAttributeArray::swapDataEndianity()
{
  const unsigned size = OvFoundation::sizeOf(mAttributeFormat.getBaseType());
  // Components of a single byte have no byte order to change.
  if (size < 2 || mData == nullptr)
    return;
  for (uint32_t e = 0; e < mNbElements; ++e) {
    unsigned char* element = (*this)[e];
    for (unsigned c = 0; c < mAttributeFormat.getNbValues(); ++c) {
      unsigned char* component = element + static_cast<size_t>(c) * size;
      if (size == 2)
        OvFoundation::swap16BitsEndianity(component);
      else if (size == 4)
        OvFoundation::swap32BitsEndianity(component);
      else if (size == 8)
        OvFoundation::swap64BitsEndianity(component);
    }
  }
}

namespace {

// One component through the stream operator of its type. 64-bit integers go whole.
void writeComponent(OvStream& stream, const OvAttributeArray::OvIterator& it, OvFoundation::OvBaseType type, unsigned c)
{
  using namespace OvFoundation;
  // The component is found by byte offset and then copied with memcpy, because nothing guarantees
  // that its address is aligned for its type.
  const unsigned char* at = it.getData() + static_cast<size_t>(c) * sizeOf(type);
  switch (type) {
  case Int:
  case Int32: {
    int32_t v;
    std::memcpy(&v, at, 4);
    stream << static_cast<int>(v);
    break;
  }
  case UInt:
  case UInt32: {
    uint32_t v;
    std::memcpy(&v, at, 4);
    stream << static_cast<unsigned int>(v);
    break;
  }
  case Char:
  case Int8:
    stream << static_cast<char>(*at);
    break;
  case Float: {
    float v;
    std::memcpy(&v, at, 4);
    stream << v;
    break;
  }
  case Double: {
    double v;
    std::memcpy(&v, at, 8);
    stream << v;
    break;
  }
  // Any nonzero byte goes out as true, so a stored 7 comes back as 1.
  case Boolean:
    stream << (*at != 0);
    break;
  case Int16: {
    int16_t v;
    std::memcpy(&v, at, 2);
    stream << static_cast<short>(v);
    break;
  }
  case UInt16: {
    uint16_t v;
    std::memcpy(&v, at, 2);
    stream << static_cast<unsigned short>(v);
    break;
  }
  case Int64: {
    int64_t v;
    std::memcpy(&v, at, 8);
    stream << static_cast<long long>(v);
    break;
  }
  case UInt64: {
    uint64_t v;
    std::memcpy(&v, at, 8);
    stream << static_cast<unsigned long long>(v);
    break;
  }
  default:
    stream << static_cast<unsigned char>(*at);
    break;
  }
}

// Counterpart of writeComponent: each case extracts into the same built-in type that was inserted,
// so both directions must be changed together. The locals start at zero, which keeps the stored
// bytes defined even if the extraction delivers nothing.
void readComponent(OvStream& stream, unsigned char* at, OvFoundation::OvBaseType type)
{
  using namespace OvFoundation;
  switch (type) {
  case Int:
  case Int32: {
    int v = 0;
    stream >> v;
    const int32_t stored = v;
    std::memcpy(at, &stored, 4);
    break;
  }
  case UInt:
  case UInt32: {
    unsigned int v = 0;
    stream >> v;
    const uint32_t stored = v;
    std::memcpy(at, &stored, 4);
    break;
  }
  case Char:
  case Int8: {
    char v = 0;
    stream >> v;
    std::memcpy(at, &v, 1);
    break;
  }
  case Float: {
    float v = 0;
    stream >> v;
    std::memcpy(at, &v, 4);
    break;
  }
  case Double: {
    double v = 0;
    stream >> v;
    std::memcpy(at, &v, 8);
    break;
  }
  case Boolean: {
    bool v = false;
    stream >> v;
    *at = v ? 1 : 0;
    break;
  }
  case Int16: {
    short v = 0;
    stream >> v;
    const int16_t stored = v;
    std::memcpy(at, &stored, 2);
    break;
  }
  case UInt16: {
    unsigned short v = 0;
    stream >> v;
    const uint16_t stored = v;
    std::memcpy(at, &stored, 2);
    break;
  }
  case Int64: {
    long long v = 0;
    stream >> v;
    const int64_t stored = v;
    std::memcpy(at, &stored, 8);
    break;
  }
  case UInt64: {
    unsigned long long v = 0;
    stream >> v;
    const uint64_t stored = v;
    std::memcpy(at, &stored, 8);
    break;
  }
  default: {
    unsigned char v = 0;
    stream >> v;
    *at = v;
    break;
  }
  }
}

} // namespace

// A separator follows each component, the last one included, and an element separator follows each
// element. read consumes them in this same order. Neither the format nor the element count is
// written.
OvStream& OvAttributeArray::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  const OvFoundation::OvBaseType type = mAttributeFormat.getBaseType();
  stream.beginArray();
  for (uint32_t e = 0; e < mNbElements; ++e) {
    const OvIterator it = getIterator(e);
    for (unsigned c = 0; c < mAttributeFormat.getNbValues(); ++c) {
      writeComponent(stream, it, type, c);
      stream.writeSeparator();
    }
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.beginField("semanticField");
  const OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  // The name is stored because semantic numbers are handed out by the manager, and read can look
  // the name up again. Without a manager the first attribute type name, "Position", is written.
  stream.writeText(semantics != nullptr ? semantics->getSemanticName(mSemantic) : std::string(gAttributeTypeNames[0]));
  stream.endField();
  return stream;
}

// The stream does not say how many elements or which base type to expect, so the format must be
// set and update called with enough memory beforehand.
OvStream& OvAttributeArray::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  const OvFoundation::OvBaseType type = mAttributeFormat.getBaseType();
  const unsigned componentSize = OvFoundation::sizeOf(type);
  if (stream.readArray()) {
    // Elements past the ones this view holds are read into scratch and dropped.
    std::vector<unsigned char> scratch(componentSize);
    uint32_t e = 0;
    do {
      std::streampos before;
      const bool hasPosition = stream.getPosition(before);
      for (unsigned c = 0; c < mAttributeFormat.getNbValues(); ++c) {
        unsigned char* at = (e < mNbElements && mData != nullptr) ? (*this)[e] + static_cast<size_t>(c) * componentSize
                                                                  : scratch.data();
        readComponent(stream, at, type);
        stream.readSeparator();
      }
      ++e;
      std::streampos after;
      // Guards against looping forever on an element that consumes no input: a format with no
      // values, a stream position that did not move, or a stream that has failed ends the loop. A
      // stream that cannot report its position relies on the other two tests.
      if (mAttributeFormat.getNbValues() == 0 || (hasPosition && stream.getPosition(after) && after == before) ||
          !stream.isGood())
        break;
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  // Version 0 data has no semantic field, so the semantic is deduced instead. From version 1 on, a
  // missing field or an absent manager leaves mSemantic as it was.
  if (version >= 1) {
    if (stream.readField("semanticField")) {
      std::string name;
      stream >> name;
      stream.endField();
      if (OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get())
        mSemantic = semantics->addOrRetrieveSemantic(name);
    }
  } else {
    mSemantic = deduceSemantic();
  }
  return stream;
}

// Also gives null while msType is still null, so it can be called before the class type exists.
OvAttributeArray* OvAttributeArray::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvAttributeArray*>(object)
                                                                        : nullptr;
}

namespace {

// Arrays made by name get the name record of those made in code.
OvAttributeArray* createAttributeArrayWithFormat(const OvAttributeFormat& format)
{
  OvAttributeArray* array = new OvAttributeArray(format);
  OvGraphicsObjectManager::createObjectInfo(*array);
  return array;
}

} // namespace

// Offers two ways to make an array by name: the factory without arguments and the constructor that
// takes a format. Both call createObjectInfo on the new object before handing it out.
OV_CLASS_DEFINITION(OvAttributeArray, "OvAttributeArray", OvGraphicsObject, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* {
    OvAttributeArray* array = new OvAttributeArray;
    OvGraphicsObjectManager::createObjectInfo(*array);
    return array;
  });
  block.constructor("OvAttributeArray", &createAttributeArrayWithFormat);
}
