/*
 * Checks how OvAttributeArray reads, byte-swaps and streams vertex elements laid over memory that
 * the tests own. Most tests write raw bytes into an OwnedArray's vector, act through the array or
 * one of its iterators, then compare values or the whole vector. This works because the array
 * views that memory instead of copying it. Two tables drive parameterized tests: one pairs raw
 * values with the float and int expected from them, the other pairs component types with a K3
 * encoding. The stream tests write an array, finish with the writer, then read into a second view
 * of the same or a smaller size.
 */
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace OvGraphics;
using Testing::OvEncoding;

namespace {

// An attribute array over memory the test owns, as a buffer would hold it.
struct OwnedArray
{
  // The widening to size_t comes before the multiplication, so the byte count is not computed in
  // 32 bits. The bytes start at zero, and tests rely on that for elements they never write.
  OwnedArray(const OvAttributeFormat& format, uint32_t count, uint32_t stride)
    : bytes(static_cast<size_t>(count) * stride, 0)
    , array(new OvAttributeArray(format))
  {
    // The array is given the vector's address, so the vector must not be resized afterwards: a
    // reallocation would leave the array pointing at released memory.
    array->update(bytes.data(), count, stride);
  }
  // A destructor body runs before the members are destroyed, so the array goes while its memory
  // still exists. The array has one owner: a copied OwnedArray would destroy the same pointer a
  // second time.
  ~OwnedArray() { array->destroy(true); }

  std::vector<unsigned char> bytes;
  OvAttributeArray* array;
};

TEST(OvAttributeArrayTest, IteratorsStepByTheStride)
{
  // Ten elements 16 bytes apart take 160 bytes. The end iterator is therefore one past the last
  // element, and element 3 starts at byte 3 * 16 = 48.
  OwnedArray owned(OvAttributeFormat(), 10, 16);
  OvAttributeArray& array = *owned.array;
  EXPECT_EQ(array.getEnd().getData(), array.getIterator(10).getData());
  EXPECT_EQ(array[3], owned.bytes.data() + 48);
  // One step and then two more reach element 3, the same address that indexing gives.
  OvAttributeArray::OvIterator it = array.getBegin();
  ++it;
  it += 2;
  EXPECT_EQ(it.getData(), array[3]);
  EXPECT_EQ(array.getStride(), 16u);
  EXPECT_EQ(array.getSemantic(), 0);
  // Written through the iterator and read back through the array: both must reach component 1 of
  // element 3 in the shared memory.
  it.setFloat(2.5f, 1);
  EXPECT_EQ(array.getAsFloat(3, 1), 2.5f);
}

// One value as raw bytes in the host's order, with the float and the int the array must give for
// it. Eight bytes hold the widest base type used here.
struct ConversionRow
{
  const char* label;
  OvFoundation::OvBaseType type;
  unsigned char bytes[8];
  float asFloat;
  int asInt;
};

// The size must not exceed 8, the room in the row. The empty braces zero the bytes first, so those
// after a shorter value are defined when the test copies all eight.
ConversionRow makeRow(const char* label, OvFoundation::OvBaseType type, const void* value, size_t size, float f, int i)
{
  ConversionRow row{label, type, {}, f, i};
  std::memcpy(row.bytes, value, size);
  return row;
}

std::vector<ConversionRow> conversionRows()
{
  const uint32_t largest = 0xFFFFFFFFu;
  const float negative = -2.7f;
  const double big = 1e12;
  const int16_t minus = -300;
  const uint16_t wide = 65000;
  const int8_t small = -5;
  const uint64_t huge = 0x1122334455667788ull;
  const int64_t below = -70000;
  const int64_t trillion = 1000000000000ll;
  const int32_t intMax = 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
  // apply only after the literal is typed. The smallest 64-bit value below is built the same way.
  const int32_t intMin = -2147483647 - 1;
  const uint32_t highBit = 0x80000000u;
  const uint32_t zero = 0;
  const int8_t charMin = -128;
  const int8_t charMax = 127;
  const uint8_t byteMax = 255;
  const uint8_t yes = 1;
  const int16_t shortMin = -32768;
  const int16_t shortMax = 32767;
  const uint16_t ushortMax = 65535;
  const float floatHigh = 3.0e9f;
  const float floatLow = -3.0e9f;
  const float almostThree = 2.9999f;
  const double doubleLow = -1e12;
  const double tenth = 0.1;
  const uint64_t uint64Max = 0xFFFFFFFFFFFFFFFFull;
  const int64_t int64Min = -9223372036854775807ll - 1;
  // Integers keep their low 32 bits as an int, so the largest UInt32 gives -1. Floating values
  // lose their fraction (-2.7 gives -2) and stop at the ends of the int range (1e12 gives
  // 2147483647). A float has 24 significant bits, so 4294967295 is expected as 4294967296.
  return {makeRow("UInt32Largest", OvFoundation::UInt32, &largest, 4, 4294967296.0f, -1),
          makeRow("FloatTruncates", OvFoundation::Float, &negative, 4, -2.7f, -2),
          makeRow("DoubleOutOfIntRange", OvFoundation::Double, &big, 8, 1e12f, 2147483647),
          makeRow("Int16", OvFoundation::Int16, &minus, 2, -300.0f, -300),
          makeRow("UInt16", OvFoundation::UInt16, &wide, 2, 65000.0f, 65000),
          makeRow("Int8", OvFoundation::Int8, &small, 1, -5.0f, -5),
          // 64-bit values whole to float, by their low 32 bits to int.
          makeRow("UInt64", OvFoundation::UInt64, &huge, 8, 1234605616436508552.0f, 0x55667788),
          makeRow("Int64Negative", OvFoundation::Int64, &below, 8, -70000.0f, -70000),
          makeRow("Int64PastTheIntRange", OvFoundation::Int64, &trillion, 8, 1e12f, -727379968),
          // The ends of each type's range.
          makeRow("IntLargest", OvFoundation::Int, &intMax, 4, 2147483648.0f, 2147483647),
          makeRow("Int32Smallest", OvFoundation::Int32, &intMin, 4, -2147483648.0f, intMin),
          makeRow("UIntHighBit", OvFoundation::UInt, &highBit, 4, 2147483648.0f, intMin),
          makeRow("UIntZero", OvFoundation::UInt, &zero, 4, 0.0f, 0),
          makeRow("CharSmallest", OvFoundation::Char, &charMin, 1, -128.0f, -128),
          makeRow("Int8Largest", OvFoundation::Int8, &charMax, 1, 127.0f, 127),
          makeRow("ByteLargest", OvFoundation::Byte, &byteMax, 1, 255.0f, 255),
          makeRow("UInt8Largest", OvFoundation::UInt8, &byteMax, 1, 255.0f, 255),
          makeRow("BooleanTrue", OvFoundation::Boolean, &yes, 1, 1.0f, 1),
          makeRow("Int16Smallest", OvFoundation::Int16, &shortMin, 2, -32768.0f, -32768),
          makeRow("Int16Largest", OvFoundation::Int16, &shortMax, 2, 32767.0f, 32767),
          makeRow("UInt16Largest", OvFoundation::UInt16, &ushortMax, 2, 65535.0f, 65535),
          makeRow("FloatAboveTheIntRange", OvFoundation::Float, &floatHigh, 4, 3.0e9f, 2147483647),
          makeRow("FloatBelowTheIntRange", OvFoundation::Float, &floatLow, 4, -3.0e9f, intMin),
          makeRow("FloatJustBelowThree", OvFoundation::Float, &almostThree, 4, 2.9999f, 2),
          makeRow("DoubleBelowTheIntRange", OvFoundation::Double, &doubleLow, 8, -1e12f, intMin),
          makeRow("DoubleRoundedToFloat", OvFoundation::Double, &tenth, 8, 0.1f, 0),
          makeRow("UInt64Largest", OvFoundation::UInt64, &uint64Max, 8, 18446744073709551616.0f, -1),
          makeRow("Int64Smallest", OvFoundation::Int64, &int64Min, 8, -9223372036854775808.0f, 0)};
}

class OvAttributeArrayConversionTest : public ::testing::TestWithParam<ConversionRow>
{
};

// Runs once for each row. A byte of 255 must read as 255.0 and not 1.0, even from a format marked
// as normalised.
TEST_P(OvAttributeArrayConversionTest, ConvertsByTheBaseType)
{
  const ConversionRow& row = GetParam();
  // Normalisation is for the device: the array reads the numbers held either way.
  for (bool normalised : {false, true}) {
    SCOPED_TRACE(normalised ? "normalised" : "not normalised");
    // A single element with a stride of 8 leaves room for the row's full eight bytes, whatever the
    // width of its type.
    OwnedArray owned(OvAttributeFormat(OvAttributeFormat::eUser0, row.type, 1, normalised), 1, 8);
    std::memcpy(owned.bytes.data(), row.bytes, 8);
    EXPECT_EQ(owned.array->getAsFloat(0, 0), row.asFloat);
    EXPECT_EQ(owned.array->getAsInt(0, 0), row.asInt);
    // The iterator has conversion calls of its own, so they are held to the same expected numbers
    // as the array's.
    EXPECT_EQ(owned.array->getBegin().convertFloat(0), row.asFloat);
    EXPECT_EQ(owned.array->getBegin().convertInt(0), row.asInt);
  }
}

// Each component of a wide type is read at its own place in the element: 8 bytes on for 64-bit
// ones, whether through the array or one of its iterators.
TEST(OvAttributeArrayTest, LaterComponentsOfWideTypesAreReadAtTheirOwnBytes)
{
  struct Wide
  {
    OvFoundation::OvBaseType type;
    int64_t values[3];
  };
  // The unsigned row keeps to positive values because the expected float is computed from a signed
  // int64_t.
  const Wide wides[] = {{OvFoundation::Int64, {3, -70000, 300}}, {OvFoundation::UInt64, {3, 70000, 300}}};
  for (const Wide& wide : wides) {
    SCOPED_TRACE(OvFoundation::gBaseTypeNames[wide.type]);
    // Three 8-byte components fill 24 of the 32 bytes of stride, so a reader that confuses element
    // size with stride lands in the wrong place.
    OwnedArray owned(OvAttributeFormat(OvAttributeFormat::eUser0, wide.type, 3, false), 2, 32);
    // Fills element 1 only: its components start at bytes 32, 40 and 48.
    std::memcpy(owned.bytes.data() + 32, wide.values, sizeof(wide.values));
    for (unsigned c = 0; c < 3; ++c) {
      EXPECT_EQ(owned.array->getAsFloat(1, c), float(wide.values[c]));
      EXPECT_EQ(owned.array->getAsInt(1, c), int(wide.values[c]));
      EXPECT_EQ(owned.array->getIterator(1).convertInt(c), int(wide.values[c]));
      // Element 0 was never written, so anything but zero here means the read strayed into its
      // neighbour.
      EXPECT_EQ(owned.array->getAsInt(0, c), 0);
    }
  }
}

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(BaseTypes, OvAttributeArrayConversionTest, ::testing::ValuesIn(conversionRows()),
                         [](const ::testing::TestParamInfo<ConversionRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(OvAttributeArrayTest, SwapsTheBytesOfEachComponentAndLeavesBytesAlone)
{
  // Each element has 4 bytes of components in a stride of 6. Bytes 0 to 3 become 1, 0, 3, 2 while
  // 4 and 5 stay, and the next element starts at 6.
  OwnedArray shorts(OvAttributeFormat(OvAttributeFormat::eUser0, OvFoundation::Int16, 2, false), 2, 6);
  for (size_t i = 0; i < shorts.bytes.size(); ++i)
    shorts.bytes[i] = static_cast<unsigned char>(i);
  shorts.array->swapDataEndianity();
  // Two components of two bytes per element; the stride's last two bytes are not the array's.
  const std::vector<unsigned char> expected = {1, 0, 3, 2, 4, 5, 7, 6, 9, 8, 10, 11};
  EXPECT_EQ(shorts.bytes, expected);

  OwnedArray bytes(OvAttributeFormat(OvAttributeFormat::eColor, OvFoundation::Byte, 4, true), 2, 4);
  for (size_t i = 0; i < bytes.bytes.size(); ++i)
    bytes.bytes[i] = static_cast<unsigned char>(i);
  const std::vector<unsigned char> before = bytes.bytes;
  bytes.array->swapDataEndianity();
  EXPECT_EQ(bytes.bytes, before);

  // Swapping twice must restore the original bytes, so 1.5 reads back exactly.
  OwnedArray doubles(OvAttributeFormat(OvAttributeFormat::eWeight, OvFoundation::Double, 1, false), 1, 8);
  const double value = 1.5;
  std::memcpy(doubles.bytes.data(), &value, 8);
  doubles.array->swapDataEndianity();
  doubles.array->swapDataEndianity();
  EXPECT_EQ(doubles.array->getAsFloat(0, 0), 1.5f);
}

struct StreamRow
{
  const char* label;
  OvEncoding encoding;
  OvFoundation::OvBaseType type;
};

class OvAttributeArrayStreamTest : public ::testing::TestWithParam<StreamRow>
{
};

// Every byte of every component survives, 64-bit integers included.
TEST_P(OvAttributeArrayStreamTest, ElementsAndSemanticComeBackWhole)
{
  const StreamRow& row = GetParam();
  const OvAttributeFormat format(OvAttributeFormat::eMatrixIndex, row.type, 3, false);
  const unsigned size = format.getElementSize();
  // The stride equals the element size, leaving no padding. That lets the whole vectors be
  // compared later: padding is not part of the elements and would stay zero in the target.
  OwnedArray source(format, 4, size);
  // Since 37 is odd, the pattern (11, 48, 85 and so on) repeats no value within 256 bytes, so a
  // misplaced byte shows. The largest array here has 96.
  for (size_t i = 0; i < source.bytes.size(); ++i)
    source.bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  // Arbitrary bytes could form a NaN or another value that text cannot carry back bit for bit, so
  // floating components get ordinary numbers. The floats run from -1.0 to 1.75 in quarters, which
  // binary holds exactly.
  if (row.type == OvFoundation::Float || row.type == OvFoundation::Double)
    for (unsigned e = 0; e < 4; ++e)
      for (unsigned c = 0; c < 3; ++c) {
        unsigned char* at = source.array->getIterator(e).getData() + c * (size / 3);
        if (row.type == OvFoundation::Float) {
          const float v = 0.25f * (e * 3 + c) - 1.0f;
          std::memcpy(at, &v, 4);
        } else {
          const double v = 1.0 / 3.0 * (e * 3 + c);
          std::memcpy(at, &v, 8);
        }
      }
  // The text stream writes a char component as the character itself and skips white space
  // when reading: only printable characters survive it.
  if (row.type == OvFoundation::Char && row.encoding == OvEncoding::eText)
    for (size_t i = 0; i < source.bytes.size(); ++i)
      source.bytes[i] = static_cast<unsigned char>('A' + i % 26);
  // A bool holds only 0 or 1, so the byte pattern is replaced by alternating values.
  if (row.type == OvFoundation::Boolean)
    for (size_t i = 0; i < source.bytes.size(); ++i)
      source.bytes[i] = static_cast<unsigned char>(i % 2);
  const int semantic = OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic("StreamedSemantic");
  source.array->setSemantic(semantic);

  // Covers the case where the stream creates the array itself. Only its existence is checked here;
  // the contents are compared through the second view below.
  OvAttributeArray* read = Testing::roundTrip<OvAttributeArray>(*source.array, row.encoding);
  ASSERT_NE(read, nullptr);
  read->destroy(true);

  // Reading fills the memory a view already has: read into a second view of the same shape.
  OwnedArray target(format, 4, size);
  std::stringbuf buffer;
  {
    // The inner scope destroys the writer before the buffer's contents are taken.
    std::unique_ptr<OvFoundation::OvStream> stream;
    if (row.encoding == OvEncoding::eText)
      stream.reset(new OvFoundation::OvK3TextStream(&buffer));
    else
      stream.reset(new OvFoundation::OvK3BinaryStream(&buffer));
    stream->writeObjectOperator(*source.array);
  }
  std::stringbuf input(buffer.str());
  std::unique_ptr<OvFoundation::OvStream> stream;
  if (row.encoding == OvEncoding::eText)
    stream.reset(new OvFoundation::OvK3TextStream(&input));
  else
    stream.reset(new OvFoundation::OvK3BinaryStream(&input));
  stream->readObjectOperator(*target.array);
  EXPECT_EQ(target.bytes, source.bytes);
  EXPECT_EQ(target.array->getSemantic(), semantic);
}

const StreamRow gStreamRows[] = {
    {"TextInt64", OvEncoding::eText, OvFoundation::Int64},
    {"BinaryInt64", OvEncoding::eBinary, OvFoundation::Int64},
    {"TextUInt64", OvEncoding::eText, OvFoundation::UInt64},
    {"BinaryUInt64", OvEncoding::eBinary, OvFoundation::UInt64},
    {"TextFloat", OvEncoding::eText, OvFoundation::Float},
    {"BinaryDouble", OvEncoding::eBinary, OvFoundation::Double},
    {"TextInt16", OvEncoding::eText, OvFoundation::Int16},
    {"BinaryUInt32", OvEncoding::eBinary, OvFoundation::UInt32},
    {"TextChar", OvEncoding::eText, OvFoundation::Char},
    {"TextByte", OvEncoding::eText, OvFoundation::Byte},
    {"BinaryBoolean", OvEncoding::eBinary, OvFoundation::Boolean},
};

INSTANTIATE_TEST_SUITE_P(Types, OvAttributeArrayStreamTest, ::testing::ValuesIn(gStreamRows),
                         [](const ::testing::TestParamInfo<StreamRow>& info) { return std::string(info.param.label); });

// A semantic named by any text comes back by that name in both K3 forms, with the values
// written before it and whatever the stream holds after the array.
TEST(OvAttributeArrayTest, SemanticsOfAnyNameComeBackWithWhatFollows)
{
  // Spaces, line breaks, quotes, a trailing backslash, markup and non-ASCII bytes are all
  // characters a text form could mistake for its own syntax.
  const char* const names[] = {"OvArraySemantic", "Ov array semantic", "",     " OvArrayLead",     "Ov\ttab\nline",
                               "Ov \"quoted\"",   "OvArray\\",         "<!--", "</semanticField>", "OvArray\xc3\xa9"};
  OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  const OvAttributeFormat format(OvAttributeFormat::eUser0, OvFoundation::Int32, 2, false);
  for (const char* name : names)
    for (OvEncoding encoding : {OvEncoding::eText, OvEncoding::eBinary}) {
      SCOPED_TRACE(std::string(name) + (encoding == OvEncoding::eText ? " (text)" : " (binary)"));
      OwnedArray source(format, 3, 8);
      // Six integers, 1, 8, 15 up to 36, fill three elements of two components.
      for (size_t i = 0; i < 6; ++i) {
        const int32_t v = int32_t(i * 7 + 1);
        std::memcpy(source.bytes.data() + i * 4, &v, 4);
      }
      source.array->setSemantic(semantics->addOrRetrieveSemantic(name));
      std::stringbuf buffer;
      {
        std::unique_ptr<OvFoundation::OvStream> stream;
        if (encoding == OvEncoding::eText)
          stream.reset(new OvFoundation::OvK3TextStream(&buffer));
        else
          stream.reset(new OvFoundation::OvK3BinaryStream(&buffer));
        stream->writeObjectOperator(*source.array);
        *stream << 1234567u;
      }
      std::stringbuf input(buffer.str());
      std::unique_ptr<OvFoundation::OvStream> stream;
      if (encoding == OvEncoding::eText)
        stream.reset(new OvFoundation::OvK3TextStream(&input));
      else
        stream.reset(new OvFoundation::OvK3BinaryStream(&input));
      OwnedArray target(format, 3, 8);
      stream->readObjectOperator(*target.array);
      // A reader that stops inside the name, or takes too much, leaves the stream misplaced, and
      // this number would not come back.
      unsigned int after = 0;
      *stream >> after;
      EXPECT_EQ(semantics->getSemanticName(target.array->getSemantic()), name);
      EXPECT_EQ(target.bytes, source.bytes);
      EXPECT_EQ(after, 1234567u);
    }
}

TEST(OvAttributeArrayTest, ReadingMoreElementsThanTheViewHoldsWritesNoFurther)
{
  const OvAttributeFormat format(OvAttributeFormat::eUser0, OvFoundation::Int32, 2, false);
  OwnedArray source(format, 6, 8);
  // The source bytes run from 1 to 48, so none equals the guard value 0xEE and a write past the
  // view cannot go unnoticed.
  for (size_t i = 0; i < source.bytes.size(); ++i)
    source.bytes[i] = static_cast<unsigned char>(i + 1);
  std::stringbuf buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.writeObjectOperator(*source.array);
  }
  // Two elements of room, then a guard the read must leave alone.
  std::vector<unsigned char> memory(16 + 8, 0xEE);
  OvAttributeArray* target = new OvAttributeArray(format);
  // The view is told of 2 elements of 8 bytes, 16 in all, although the stream holds 6 elements.
  // The last 8 bytes of memory lie outside it.
  target->update(memory.data(), 2, 8);
  std::stringbuf input(buffer.str());
  OvFoundation::OvK3BinaryStream stream(&input);
  stream.readObjectOperator(*target);
  EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 16, source.bytes.begin()));
  for (size_t i = 16; i < memory.size(); ++i)
    EXPECT_EQ(memory[i], 0xEE) << i;
  target->destroy(true);
}

} // namespace
