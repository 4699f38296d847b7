/*
 * Runs small tables of cases through the helpers that copy, offset, measure and transform index
 * and vertex buffers, and through the element conversions beneath them. A typical case builds its
 * buffers from literal values, makes one call, then reads the contents back as plain vectors or
 * raw bytes and compares them with numbers worked out by hand. Buffers are raw pointers that the
 * test destroys itself, so the cases mostly use EXPECT checks, which let the loop go on to the
 * destroy calls, and keep ASSERT for results that the next lines dereference.
 */
#include "MeshToolsPackage/OvBufferUtilities.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"

#include "ResourcePackage/OvAttributeArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace OvBufferUtilitiesTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvBaseType;

namespace {

class OvBufferUtilitiesTest : public OvMeshToolsTest
{
};

// Takes the values as 32-bit numbers whatever the element type, so one case table can serve all
// index widths. The caller owns the result and has to destroy it.
OvIndexBuffer* indexBuffer(OvBaseType type, const std::vector<uint32_t>& values)
{
  // Starts with no indices because addIndex appends; a starting count above zero would leave extra
  // entries ahead of the values.
  OvIndexBuffer* buffer = OvIndexBuffer::create(type, 0, false);
  for (uint32_t v : values)
    buffer->addIndex(v);
  return buffer;
}

// Widens each index to 32 bits, so buffers of different element types can be compared with the
// same kind of vector.
std::vector<uint32_t> valuesOf(const OvIndexBuffer& buffer)
{
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < buffer.getNbIndices(); ++i)
    values.push_back(buffer.getIndex(i));
  return values;
}

// The source indices, each with the offset added, replace the destination entries from the start
// position on; entries before it keep their values. A source or destination of an unsupported type
// leaves the destination as it was.
TEST_F(OvBufferUtilitiesTest, CopyIndexBufferConvertsOffsetsAndGrowsShortDestinations)
{
  struct Case
  {
    const char* name;
    OvBaseType to;
    std::vector<uint32_t> destination;
    OvBaseType from;
    std::vector<uint32_t> source;
    int offset;
    // Counted in indices of the destination, not in bytes: a start of 1 in a 16-bit buffer keeps
    // exactly one entry.
    unsigned start;
    std::vector<uint32_t> expected;
  };
  // Sums wrap at the destination's width: 250 + 10 = 260 is stored as 4 in 8 bits, and 65530 + 10
  // = 65540 as 4 in 16 bits. In the growing case, one entry with start 2 and three source indices
  // needs 2 + 3 = 5 entries, and the gap at position 1 is filled with 0.
  const Case cases[] = {
      {"16 into 32 at 3",
       OvFoundation::UInt32,
       {9, 9, 9, 9, 9, 9},
       OvFoundation::UInt16,
       {0, 1, 2},
       10,
       3,
       {9, 9, 9, 10, 11, 12}},
      {"16 into 16 as bytes", OvFoundation::UInt16, {7, 7, 7}, OvFoundation::UInt16, {4, 65535}, 0, 1, {7, 4, 65535}},
      {"Char source copies nothing", OvFoundation::UInt32, {5, 5}, OvFoundation::Char, {1, 2}, 3, 0, {5, 5}},
      {"sums wrap at 8 bits", OvFoundation::UInt8, {0, 0}, OvFoundation::UInt32, {250, 1}, 10, 0, {4, 11}},
      {"sums wrap at 16 bits", OvFoundation::UInt16, {0}, OvFoundation::UInt32, {65530}, 10, 0, {4}},
      {"8 into 16", OvFoundation::UInt16, {0, 0}, OvFoundation::UInt8, {200, 255}, 100, 0, {300, 355}},
      {"negative offset", OvFoundation::UInt32, {0, 0}, OvFoundation::UInt16, {5, 9}, -5, 0, {0, 4}},
      {"short destination grows", OvFoundation::UInt32, {1}, OvFoundation::UInt16, {0, 1, 2}, 1, 2, {1, 0, 1, 2, 3}},
      {"empty destination grows", OvFoundation::UInt16, {}, OvFoundation::UInt16, {6, 7}, 0, 0, {6, 7}},
      {"other destination type", OvFoundation::Int16, {3}, OvFoundation::UInt16, {1}, 1, 0, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvIndexBuffer* destination = indexBuffer(c.to, c.destination);
    OvIndexBuffer* source = indexBuffer(c.from, c.source);
    copyIndexBuffer(*destination, *source, c.offset, c.start);
    EXPECT_EQ(valuesOf(*destination), c.expected);
    destination->destroy(true);
    source->destroy(true);
  }
  // Skipped types, wrapped sums and grown destinations are all ordinary outcomes here, so none of
  // them may raise a report.
  EXPECT_TRUE(reports().empty());
}

// The largest index plus the offset decides the outcome: if it fits the present type the buffer is
// changed in place, otherwise a new buffer of a wider type is returned.
TEST_F(OvBufferUtilitiesTest, OffsetIndexBufferWidensOrRefuses)
{
  struct Case
  {
    const char* name;
    OvBaseType type;
    std::vector<uint32_t> values;
    int offset;
    // True when the returned pointer is the buffer passed in. It also settles ownership, since
    // only a false value means that there is a second buffer to destroy.
    bool same;
    OvBaseType resultType;
    std::vector<uint32_t> expected;
  };
  // The cases sit on both sides of each limit: 250 + 5 = 255 still fits 8 bits while 250 + 10 =
  // 260 does not, and 65000 + 535 = 65535 still fits 16 bits while 66000 does not. With 70250 the
  // result goes from 8 bits straight to 32.
  const Case cases[] = {
      {"8 bits widen to 16", OvFoundation::UInt8, {0, 250}, 10, false, OvFoundation::UInt16, {10, 260}},
      {"8 bits stay", OvFoundation::UInt8, {0, 250}, 5, true, OvFoundation::UInt8, {5, 255}},
      {"8 bits widen to 32", OvFoundation::UInt8, {0, 250}, 70000, false, OvFoundation::UInt32, {70000, 70250}},
      {"16 bits widen to 32", OvFoundation::UInt16, {65000}, 1000, false, OvFoundation::UInt32, {66000}},
      {"16 bits stay", OvFoundation::UInt16, {65000}, 535, true, OvFoundation::UInt16, {65535}},
      {"32 bits stay", OvFoundation::UInt32, {4294967280u}, 15, true, OvFoundation::UInt32, {4294967295u}},
      {"negative offsets stay", OvFoundation::UInt8, {10, 250}, -10, true, OvFoundation::UInt8, {0, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvIndexBuffer* buffer = indexBuffer(c.type, c.values);
    // Set before the call so that the check on a widened result can show that the flag was carried
    // over to the new buffer.
    buffer->setStatic(true);
    OvIndexBuffer* result = offsetIndexBuffer(*buffer, c.offset);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result == buffer, c.same);
    EXPECT_EQ(result->getIndexFormat().getBaseType(), c.resultType);
    EXPECT_EQ(valuesOf(*result), c.expected);
    // In the in-place case both pointers name one buffer, so destroying the result here as well
    // would destroy it twice.
    if (!c.same) {
      EXPECT_EQ(valuesOf(*buffer), c.values) << "the source is unchanged";
      EXPECT_TRUE(result->isStatic());
      result->destroy(true);
    }
    buffer->destroy(true);
  }
  // Refused, nothing changed: indices past the largest 32-bit value, or below 0.
  struct Refusal
  {
    OvBaseType type;
    std::vector<uint32_t> values;
    int offset;
  };
  // One index out of range refuses the whole buffer: 10 - 11 is below 0 although 250 - 11 would
  // fit. In the third case the smallest index, 2, stands in the middle, so looking at the first or
  // last index would not be enough. The last offset is the lowest int, written as a difference
  // because 2147483648 is not an int literal.
  const Refusal refusals[] = {{OvFoundation::UInt32, {4294967280u}, 32},
                              {OvFoundation::UInt8, {10, 250}, -11},
                              {OvFoundation::UInt16, {300, 2, 900}, -3},
                              {OvFoundation::UInt32, {7, 5}, -2147483647 - 1}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.offset);
    OvIndexBuffer* buffer = indexBuffer(r.type, r.values);
    EXPECT_EQ(offsetIndexBuffer(*buffer, r.offset), nullptr);
    EXPECT_EQ(valuesOf(*buffer), r.values);
    buffer->destroy(true);
  }
}

// An empty buffer and an unsupported type both give 0, even when the latter holds a 9, so a result
// of 0 does not prove that index 0 is present.
TEST_F(OvBufferUtilitiesTest, MaxIndexOfEveryIndexType)
{
  struct Case
  {
    OvBaseType type;
    std::vector<uint32_t> values;
    unsigned expected;
  };
  // 4000000000 lies above the largest signed 32-bit value, so a signed comparison would take it
  // for a negative number and pick 5.
  const Case cases[] = {{OvFoundation::UInt8, {3, 200, 7}, 200},
                        {OvFoundation::UInt16, {65535, 2}, 65535},
                        {OvFoundation::UInt32, {5, 4000000000u}, 4000000000u},
                        {OvFoundation::UInt, {}, 0},
                        {OvFoundation::Int16, {9}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    OvIndexBuffer* buffer = indexBuffer(c.type, c.values);
    EXPECT_EQ(getMaxIndex(*buffer), c.expected);
    buffer->destroy(true);
  }
}

// The accessor views raw bytes as elements of a type chosen at run time: write converts to that
// type and read converts back. Fractions are dropped towards zero, values out of range stop at the
// nearest limit, and NaN becomes 0.
TEST(OvTypeReadMemoryTest, ConversionsTruncateAndSaturate)
{
  // Shared by the three accessors below, each of which overwrites what the one before it left, so
  // every write has to come before its own reads.
  unsigned char bytes[16] = {};
  auto asShort = OvTypeReadMemory<float, float>::create(OvFoundation::Int16, bytes);
  asShort->write(0, 2.9f);
  asShort->write(1, -2.9f);
  asShort->write(2, 1.0e9f);
  asShort->write(3, std::nanf(""));
  EXPECT_EQ(asShort->read(0), 2.0f);
  EXPECT_EQ(asShort->read(1), -2.0f);
  EXPECT_EQ(asShort->read(2), 32767.0f);
  EXPECT_EQ(asShort->read(3), 0.0f);
  // Two 32-bit elements cover the same eight bytes that the four 16-bit elements filled.
  auto asUInt = OvTypeReadMemory<double, double>::create(OvFoundation::UInt32, bytes);
  asUInt->write(0, -1.0);
  asUInt->write(1, 7.99);
  EXPECT_EQ(asUInt->read(0), 0.0) << "negative values read as 0";
  EXPECT_EQ(asUInt->read(1), 7.0);
  // Casting NaN to an integer is undefined in C++, so the conversion has to handle it apart from
  // the range limits.
  EXPECT_EQ(ovConvertElement<uint32_t>(std::nanf("")), 0u);
  EXPECT_EQ(ovConvertElement<uint32_t>(2.7f), 2u);
  auto asBoolean = OvTypeReadMemory<float, float>::create(OvFoundation::Boolean, bytes);
  asBoolean->write(0, 300.0f);
  EXPECT_EQ(bytes[0], 255u) << "other types are unsigned bytes";
}

// Attributes of the same kind are merged into one, taking the wider base type and the larger
// component count independently; those found in only one format are kept.
TEST_F(OvBufferUtilitiesTest, UnionKeepsTheLargerTypeAndCount)
{
  struct Case
  {
    std::vector<const char*> formats;
    const char* expected;
  };
  // In the third case the position counts 3, 2 and 4 give 4, the texture coordinate counts 2 and 3
  // give 3, and the normal from the second format goes last because it is met last.
  const Case cases[] = {
      {{"P3f", "P2d"}, "P3d"},
      {{"Nf", "C4B"}, "NfC4B"},
      {{"P3fT02f", "P2fNf", "P4fT03f"}, "P4fT03fNf"},
      {{"P3d", "P3f"}, "P3d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<const OvVertexFormat*> formats;
    for (const char* name : c.formats)
      formats.push_back(OvVertexFormat::create(name));
    const OvVertexFormat* both = computeUnion(formats);
    ASSERT_NE(both, nullptr);
    // Compares pointers, so it relies on create giving the same object for the same format name.
    EXPECT_EQ(both, OvVertexFormat::create(c.expected)) << both->getFormatName();
  }
  EXPECT_EQ(computeUnion({}), nullptr);
}

// Each source vertex is added behind the existing ones and matched by attribute, not by position
// in the vertex. Attributes or components that the source lacks become 0, and those that the
// destination lacks are dropped.
TEST_F(OvBufferUtilitiesTest, CopyVertexBufferAppendsByAttributeType)
{
  struct Case
  {
    const char* name;
    const char* from;
    std::vector<float> source;
    const char* to;
    // Holds two whole vertices: the one already in the destination, then the appended one.
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"same format", "P3f", {1, 2, 3}, "P3f", {9, 9, 9, 1, 2, 3}},
      {"positions copied, texture coordinates zero",
       "P3fNf",
       {1, 2, 3, 0, 0, 1},
       "P3fT02f",
       {9, 9, 9, 9, 9, 1, 2, 3, 0, 0}},
      {"colours zero", "P3f", {4, 5, 6}, "P3fC4f", {9, 9, 9, 9, 9, 9, 9, 4, 5, 6, 0, 0, 0, 0}},
      {"fewer components", "P3f", {4, 5, 6}, "P2f", {9, 9, 4, 5}},
      {"more components", "P2f", {4, 5}, "P3f", {9, 9, 9, 4, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvVertexBuffer* source = OvVertexBuffer::create(OvVertexFormat::create(c.from), 1, false);
    source->setVertex(0, c.source.data());
    OvVertexBuffer* destination = OvVertexBuffer::create(OvVertexFormat::create(c.to), 1, false);
    // Half of the expected floats make up one vertex: ten floats for "P3fT02f" give five nines.
    const std::vector<float> nines(c.expected.size() / 2, 9.0f);
    destination->setVertex(0, nines.data());
    copyVertexBuffer(*destination, *source);
    // Has to stop the test on failure, because the copy below reads two vertices' worth of memory.
    ASSERT_EQ(destination->getNbVertices(), 2u);
    std::vector<float> got(c.expected.size());
    std::memcpy(got.data(), destination->getVertex(0), got.size() * 4);
    EXPECT_EQ(got, c.expected);
    source->destroy(true);
    destination->destroy(true);
  }
  // Conversion between base types, through double for a Double destination.
  OvVertexBuffer* floats = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 1, false);
  const float p[3] = {1.5f, -2.25f, 3.0f};
  floats->setVertex(0, p);
  // Created without vertices, so the converted vertex lands at index 0.
  OvVertexBuffer* doubles = OvVertexBuffer::create(OvVertexFormat::create("P3d"), 0, false);
  copyVertexBuffer(*doubles, *floats);
  double d[3] = {};
  std::memcpy(d, doubles->getVertex(0), 24);
  EXPECT_EQ(d[1], -2.25);
  OvVertexBuffer* shorts = OvVertexBuffer::create(OvVertexFormat::create("P3s"), 0, false);
  copyVertexBuffer(*shorts, *floats);
  int16_t s[3] = {};
  std::memcpy(s, shorts->getVertex(0), 6);
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(s[1], -2);
  for (OvVertexBuffer* buffer : {floats, doubles, shorts})
    buffer->destroy(true);
}

// The translation reaches attributes handled as points only, so the position 1, 2, 3 becomes 11,
// 22, 33 while the normal stays put. A method value outside the known ones leaves the colour alone
// and still lets the call succeed.
TEST_F(OvBufferUtilitiesTest, TransformMovesPointsNotVectors)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fNfC4f"), 1, false);
  const float vertex[10] = {1, 2, 3, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.75f};
  buffer->setVertex(0, vertex);
  OvFoundation::OvMat4<float> move;
  move.setTranslation(OvFoundation::OvVec3<float>(10.0f, 20.0f, 30.0f));
  // Read before the transform, so that the later comparison shows that changing the data raised
  // the version.
  const uint32_t version = buffer->getVersion();
  EXPECT_TRUE(transformAttributeArray(*buffer, move,
                                      {{OvAttributeFormat::ePosition, eTransformAsPoint},
                                       {OvAttributeFormat::eNormal, eTransformAsVector},
                                       {OvAttributeFormat::eColor, OvTransformAttributeMethod(7)}}));
  float got[10];
  std::memcpy(got, buffer->getVertex(0), 40);
  const float expected[10] = {11, 22, 33, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.75f};
  for (unsigned i = 0; i < 10; ++i)
    EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_GT(buffer->getVersion(), version);
  EXPECT_FALSE(buffer->isLocked());
  buffer->destroy(true);

  // Integer arrays truncate; a fourth component is kept; 64-bit and Boolean arrays refuse.
  OvVertexBuffer* integers = OvVertexBuffer::create(OvVertexFormat::create("P4s"), 1, false);
  // Scaling gives 2.6 and -2.6, which are stored as 2 and -2; rounding to nearest would give 3 and
  // -3.
  const int16_t p[4] = {1, 1, 1, 9};
  integers->setVertex(0, p);
  OvFoundation::OvMat4<float> scale;
  scale.scale(OvFoundation::OvVec3<float>(2.6f, -2.6f, 1.0f));
  EXPECT_TRUE(applyTransformOnAttribute(*integers->editAttributeArray(0), scale, eTransformAsPoint));
  int16_t q[4];
  std::memcpy(q, integers->getVertex(0), 8);
  EXPECT_EQ(q[0], 2);
  EXPECT_EQ(q[1], -2);
  EXPECT_EQ(q[2], 1);
  EXPECT_EQ(q[3], 9);
  integers->destroy(true);
  OvAttributeArray wide(OvAttributeFormat(OvAttributeFormat::ePosition, OvFoundation::Int64, 3, false));
  EXPECT_FALSE(applyTransformOnAttribute(wide, scale, eTransformAsPoint));
}

} // namespace
} // namespace OvBufferUtilitiesTestCases
