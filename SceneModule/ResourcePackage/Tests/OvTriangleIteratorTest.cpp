/*
 * Walks the triangles of a primitive with the general and the fast iterator and compares them with
 * lists written by hand. A table gives index type, index values and ranges for each case; helpers
 * turn a row into buffers, and walk and walkFast collect what the iterators give. The fast
 * iterator takes only unsigned indices and triangle lists and is invalid from the start for other
 * drawable ranges, so each row also says whether it applies. Separate tests cover sequential
 * indices, missing buffers, steps of several triangles and the refusals of the fast iterator.
 */
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTriangleIteratorTestCases {

using namespace OvGraphics;
typedef OvPolygonIndexRange Range;

namespace {

// Three vertex indices and the range they came from.
struct OvTriangle
{
  uint32_t a;
  uint32_t b;
  uint32_t c;
  uint32_t range;
  // The range takes part in the comparison, so the right vertices reported from the wrong range
  // still fail.
  bool operator==(const OvTriangle& o) const { return a == o.a && b == o.b && c == o.c && range == o.range; }
};

// GoogleTest finds this operator through the namespace of OvTriangle and uses it in failure
// messages, for example "(0, 1, 2 @0)". It has to stay in the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const OvTriangle& t)
{
  return out << "(" << t.a << ", " << t.b << ", " << t.c << " @" << t.range << ")";
}

OvIndexBuffer* indexBuffer(const std::vector<uint32_t>& values, OvFoundation::OvBaseType type)
{
  // Starts empty and appends, so position and order in the list are those in the buffer. The
  // values must fit the type: 65535 is the largest for UInt16.
  OvIndexBuffer* buffer = OvIndexBuffer::create(type, 0, true);
  for (uint32_t value : values)
    buffer->addIndex(value);
  return buffer;
}

OvPolygonBuffer* polygonBuffer(const std::vector<Range>& list)
{
  OvPolygonBuffer* buffer = OvPolygonBuffer::create();
  // Inserting at the current count appends, so the number of a range in the buffer is its place in
  // the list. The expected triangles rely on that.
  for (const Range& range : list)
    buffer->insertPolygonIndexRange(range, buffer->getNbPolygonIndexRanges());
  return buffer;
}

OvVertexBuffer* vertices(uint32_t count)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3f"), count, true);
  buffer->setNbVertices(count, false);
  return buffer;
}

std::vector<OvTriangle> walk(const OvPrimitive& primitive)
{
  std::vector<OvTriangle> triangles;
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    OvTriangle t{0, 0, 0, it.getCurrentRange()};
    it.getCurrent(t.a, t.b, t.c);
    triangles.push_back(t);
    // Stops an iterator that never becomes invalid. The result then has 1001 triangles and fails
    // the comparison, where the test would otherwise hang.
    if (triangles.size() > 1000)
      break;
  }
  return triangles;
}

std::vector<OvTriangle> walkFast(const OvPrimitive& primitive)
{
  std::vector<OvTriangle> triangles;
  // The same loop as in walk for the other iterator type. One that does not accept the primitive
  // is invalid at once and gives an empty list.
  for (OvPrimitive::OvFastUIntTriangleIterator it(primitive); it.isValid(); it.next()) {
    OvTriangle t{0, 0, 0, it.getCurrentRange()};
    it.getCurrent(t.a, t.b, t.c);
    triangles.push_back(t);
    if (triangles.size() > 1000)
      break;
  }
  return triangles;
}

struct OvWalkCase
{
  const char* name;
  OvFoundation::OvBaseType indexType;
  std::vector<uint32_t> indices;
  std::vector<Range> ranges;
  std::vector<OvTriangle> expected;
  // The fast iterator walks this primitive (and then gives the same triangles).
  bool fast;
};

std::vector<uint32_t> counting(uint32_t first, uint32_t count)
{
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < count; ++i)
    values.push_back(first + i);
  return values;
}

// The range in an expected triangle counts all ranges, including empty ones and those of points or
// lines. In "FanAfterEmptyAndPointRanges" the fan is therefore range 2. Its indices start at
// position 5 of values that begin at 10, so its centre is 15. Winding shows in the order: every
// second strip triangle has its last two indices swapped, as in (1, 3, 2), and a quad 0 1 2 3 is
// split along 1 and 3 into (0, 1, 3) and (2, 3, 1).
const OvWalkCase cWalkCases[] = {
    {"TriangleListDropsAnIncompleteTriangle",
     OvFoundation::UInt16,
     {7, 1, 2, 3, 4, 5, 6},
     {Range(Range::eTriangles, 0, 7)},
     {{7, 1, 2, 0}, {3, 4, 5, 0}},
     true},
    {"TriangleStripAlternatesItsWinding",
     OvFoundation::UInt16,
     {0, 1, 2, 3, 4},
     {Range(Range::eTriangleStrip, 0, 5)},
     {{0, 1, 2, 0}, {1, 3, 2, 0}, {2, 3, 4, 0}},
     false},
    {"StripParityCountsFromTheRangeStart",
     OvFoundation::UInt16,
     counting(20, 8),
     {Range(Range::eTriangleStrip, 3, 4)},
     {{23, 24, 25, 0}, {24, 26, 25, 0}},
     false},
    {"QuadStripIsWalkedAsATriangleStrip",
     OvFoundation::UInt16,
     {0, 1, 2, 3, 4, 5},
     {Range(Range::eQuadStrip, 0, 6)},
     {{0, 1, 2, 0}, {1, 3, 2, 0}, {2, 3, 4, 0}, {3, 5, 4, 0}},
     false},
    // The device draws no quad from a last, unpaired index: nor is a triangle walked there.
    {"QuadStripLeavesAnUnpairedIndexOut",
     OvFoundation::UInt16,
     {0, 1, 2, 3, 4, 5, 6},
     {Range(Range::eQuadStrip, 0, 7), Range(Range::eQuadStrip, 7, 0), Range(Range::eQuadStrip, 2, 3)},
     {{0, 1, 2, 0}, {1, 3, 2, 0}, {2, 3, 4, 0}, {3, 5, 4, 0}},
     false},
    {"FanAfterEmptyAndPointRanges",
     OvFoundation::UInt16,
     counting(10, 10),
     {Range(Range::eTriangles, 0, 0), Range(Range::ePoints, 0, 5), Range(Range::eTriangleFan, 5, 5)},
     {{15, 16, 17, 2}, {15, 17, 18, 2}, {15, 18, 19, 2}},
     false},
    {"QuadsGiveTwoTrianglesEach",
     OvFoundation::UInt16,
     counting(0, 8),
     {Range(Range::eQuads, 0, 8)},
     {{0, 1, 3, 0}, {2, 3, 1, 0}, {4, 5, 7, 0}, {6, 7, 5, 0}},
     false},
    {"QuadsDropAnIncompleteQuad",
     OvFoundation::UInt16,
     counting(0, 7),
     {Range(Range::eQuads, 1, 6)},
     {{1, 2, 4, 0}, {3, 4, 2, 0}},
     false},
    {"LinesOnlyGiveNothing",
     OvFoundation::UInt16,
     counting(0, 6),
     {Range(Range::eLines, 0, 6), Range(Range::eLineStrip, 0, 6), Range(Range::eLineLoop, 0, 6)},
     {},
     true},
    {"ShortStripsAndFansAreSkipped",
     OvFoundation::UInt16,
     counting(0, 6),
     {Range(Range::eTriangleStrip, 0, 2), Range(Range::eTriangleFan, 2, 1), Range(Range::eTriangles, 3, 3)},
     {{3, 4, 5, 2}},
     false},
    {"MixedRangesInOrder",
     OvFoundation::UInt16,
     counting(0, 12),
     {Range(Range::eTriangles, 0, 3), Range(Range::eLines, 3, 2), Range(Range::eTriangleFan, 5, 4),
      Range(Range::eQuads, 8, 4)},
     {{0, 1, 2, 0}, {5, 6, 7, 2}, {5, 7, 8, 2}, {8, 9, 11, 3}, {10, 11, 9, 3}},
     false},
    {"RangePastTheIndicesStopsAtTheLastIndex",
     OvFoundation::UInt16,
     counting(0, 7),
     {Range(Range::eTriangles, 0, 30), Range(Range::eTriangleStrip, 5, 9), Range(Range::eTriangles, 40, 3)},
     {{0, 1, 2, 0}, {3, 4, 5, 0}},
     false},
    {"TwoTriangleListsForTheFastIterator",
     OvFoundation::UInt32,
     counting(100, 15),
     {Range(Range::eTriangles, 0, 6), Range(Range::eTriangles, 12, 3)},
     {{100, 101, 102, 0}, {103, 104, 105, 0}, {112, 113, 114, 1}},
     true},
    {"EightBitIndices",
     OvFoundation::UInt8,
     {250, 251, 252, 3, 2, 1},
     {Range(Range::eTriangles, 0, 6)},
     {{250, 251, 252, 0}, {3, 2, 1, 0}},
     true},
    {"ThirtyTwoBitIndicesKeepTheirHighBits",
     OvFoundation::UInt32,
     {70000, 4000000000u, 2, 9, 8, 7},
     {Range(Range::eTriangles, 0, 6), Range(Range::eLines, 0, 0)},
     {{70000, 4000000000u, 2, 0}, {9, 8, 7, 0}},
     true},
    {"SixteenBitIndicesAboveTheSignedRange",
     OvFoundation::UInt16,
     {40000, 65535, 32768, 1, 2, 3},
     {Range(Range::eTriangles, 0, 6)},
     {{40000, 65535, 32768, 0}, {1, 2, 3, 0}},
     true},
    {"ARangeTooShortForATriangleIsPassedOver",
     OvFoundation::UInt16,
     counting(0, 8),
     {Range(Range::eTriangles, 0, 3), Range(Range::eTriangles, 3, 2), Range(Range::eTriangles, 5, 3)},
     {{0, 1, 2, 0}, {5, 6, 7, 2}},
     true},
    {"ARangePastTheStoredIndicesGivesItsWholeTriangles",
     OvFoundation::UInt32,
     counting(0, 8),
     {Range(Range::eTriangles, 2, 9)},
     {{2, 3, 4, 0}, {5, 6, 7, 0}},
     true},
    {"SignedIndicesAreWalkedButNotFast",
     OvFoundation::Int32,
     {5, 6, 7},
     {Range(Range::eTriangles, 0, 3)},
     {{5, 6, 7, 0}},
     false},
};

// Each test gets its own empty primitive. The base is set up before the primitive is created and
// torn down after it is destroyed, so the primitive lives wholly within the base's set-up.
class OvTriangleWalkTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<OvWalkCase>
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mPrimitive = OvPrimitive::create();
  }
  void TearDown() override
  {
    mPrimitive->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }
  OvPrimitive* mPrimitive = nullptr;
};

TEST_P(OvTriangleWalkTest, GivesTheTrianglesOfEveryRange)
{
  const OvWalkCase& row = GetParam();
  mPrimitive->setIndexBuffer(indexBuffer(row.indices, row.indexType));
  mPrimitive->setPolygonBuffer(polygonBuffer(row.ranges));
  EXPECT_EQ(walk(*mPrimitive), row.expected);
  // A refused primitive must give no triangle at all, not just the part that the fast iterator
  // could read. For rows without triangles both branches ask for the same.
  const std::vector<OvTriangle> fast = walkFast(*mPrimitive);
  if (row.fast)
    EXPECT_EQ(fast, row.expected);
  else
    EXPECT_TRUE(fast.empty());
}

// The row name becomes part of the test name, so names in the table must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ranges, OvTriangleWalkTest, ::testing::ValuesIn(cWalkCases),
                         [](const ::testing::TestParamInfo<OvWalkCase>& info) { return info.param.name; });

// Derived for the primitive and its set-up only. Its tests are TEST_F and have no parameter, so
// GetParam must not be called in them.
class OvTriangleIteratorTest : public OvTriangleWalkTest
{
};

TEST_F(OvTriangleIteratorTest, SequentialIndicesAreWalkedAsTheirSequence)
{
  // Step 2 from 3: 3, 5, 7, 9, ...
  mPrimitive->setVertexBuffer(vertices(40));
  mPrimitive->setIndexBuffer(OvSequentialIndexBuffer::create(1, 3));
  // Position p stands for the value 3 + 2p. The strip starts at position 6 with 15, 17, 19, 21,
  // and its second triangle is swapped to (17, 21, 19).
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6), Range(Range::eTriangleStrip, 6, 4)}));
  EXPECT_EQ(walk(*mPrimitive),
            (std::vector<OvTriangle>{{3, 5, 7, 0}, {9, 11, 13, 0}, {15, 17, 19, 1}, {17, 21, 19, 1}}));
  // Sequential indices are unsigned 32-bit: the fast iterator walks the lists of it.
  mPrimitive->editPolygonBuffer()->removePolygonIndexRange(1);
  EXPECT_EQ(walkFast(*mPrimitive), (std::vector<OvTriangle>{{3, 5, 7, 0}, {9, 11, 13, 0}}));
}

TEST_F(OvTriangleIteratorTest, WithoutIndexOrPolygonBufferThereIsNothingToWalk)
{
  mPrimitive->setVertexBuffer(vertices(6));
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6)}));
  // A missing buffer makes both iterators invalid from the start. The primitive has vertices here,
  // but they do not stand in for the indices.
  EXPECT_FALSE(OvPrimitive::OvTriangleIterator(*mPrimitive).isValid());
  EXPECT_FALSE(OvPrimitive::OvFastUIntTriangleIterator(*mPrimitive).isValid());

  mPrimitive->setPolygonBuffer(nullptr);
  mPrimitive->setIndexBuffer(indexBuffer(counting(0, 6), OvFoundation::UInt16));
  EXPECT_FALSE(OvPrimitive::OvTriangleIterator(*mPrimitive).isValid());
  EXPECT_FALSE(OvPrimitive::OvFastUIntTriangleIterator(*mPrimitive).isValid());

  // An empty index buffer under a range that claims indices.
  mPrimitive->setIndexBuffer(indexBuffer({}, OvFoundation::UInt32));
  // The range claims 6 indices and the buffer has none. The claim is cut to what is stored, so no
  // index is read.
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6)}));
  EXPECT_TRUE(walk(*mPrimitive).empty());
  EXPECT_TRUE(walkFast(*mPrimitive).empty());
}

TEST_F(OvTriangleIteratorTest, StepsGoLikeRepeatedNext)
{
  // Ranges of 3 and 5 triangles around a line range.
  mPrimitive->setIndexBuffer(indexBuffer(counting(0, 20), OvFoundation::UInt16));
  mPrimitive->setPolygonBuffer(
      polygonBuffer({Range(Range::eTriangles, 0, 9), Range(Range::eLines, 9, 2), Range(Range::eTriangleStrip, 11, 7)}));
  OvPrimitive::OvTriangleIterator four(*mPrimitive);
  // The first range holds 9 / 3 = 3 triangles and the lines none, so the fourth step ends on the
  // second triangle of the strip: position 11 + 1 = 12. The strip has 7 - 2 = 5 triangles, and the
  // 4 remaining include the current one.
  four += 4;
  EXPECT_EQ(four.getCurrentRange(), 2u);
  EXPECT_EQ(four.getRemaining(), 4u);
  EXPECT_EQ(four.getPosition(), 12u);

  // There are 3 + 5 = 8 triangles, so steps 0 to 7 are valid. The values 8 to 10 check one step
  // past the end and more, where next() is also called on an iterator that is already invalid.
  for (uint32_t n = 0; n <= 10; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    OvPrimitive::OvTriangleIterator stepped(*mPrimitive);
    OvPrimitive::OvTriangleIterator walked(*mPrimitive);
    stepped += n;
    for (uint32_t i = 0; i < n; ++i)
      walked.next();
    ASSERT_EQ(stepped.isValid(), walked.isValid());
    ASSERT_EQ(stepped.isValid(), n < 8);
    if (!walked.isValid())
      continue;
    EXPECT_EQ(stepped.getCurrentRange(), walked.getCurrentRange());
    EXPECT_EQ(stepped.getPosition(), walked.getPosition());
    EXPECT_EQ(stepped.getRemaining(), walked.getRemaining());
    // The two sets start with different values, so a getCurrent that wrote nothing could not pass
    // as equal.
    uint32_t a = 0, b = 0, c = 0, x = 1, y = 1, z = 1;
    stepped.getCurrent(a, b, c);
    walked.getCurrent(x, y, z);
    EXPECT_EQ(std::vector<uint32_t>({a, b, c}), std::vector<uint32_t>({x, y, z}));
  }
}

TEST_F(OvTriangleIteratorTest, FastIteratorRefusesStripsAndSignedIndices)
{
  mPrimitive->setIndexBuffer(indexBuffer(counting(0, 9), OvFoundation::UInt16));
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6), Range(Range::eTriangleStrip, 6, 3)}));
  EXPECT_FALSE(OvPrimitive::OvFastUIntTriangleIterator(*mPrimitive).isValid());
  EXPECT_EQ(walk(*mPrimitive).size(), 3u);
  // An empty strip range does not count against it.
  mPrimitive->editPolygonBuffer()->editPolygonIndexRange(1).setNbIndices(0);
  EXPECT_EQ(walkFast(*mPrimitive).size(), 2u);
  // The ranges are the ones just accepted, so only the signed type can be the reason for the
  // refusal. The general iterator still gives both triangles.
  mPrimitive->setIndexBuffer(indexBuffer(counting(0, 9), OvFoundation::Int32));
  EXPECT_FALSE(OvPrimitive::OvFastUIntTriangleIterator(*mPrimitive).isValid());
  EXPECT_EQ(walk(*mPrimitive).size(), 2u);
}

} // namespace

} // namespace OvTriangleIteratorTestCases
