/*
 * Checks how a buffer of polygon index ranges counts polygons and triangles, and when it raises
 * its version and its bound signal. A table first fixes the counts of a single range by type; the
 * fixture's buffer is then changed through its list, through references to its ranges and through
 * locks, with a counter attached to the signal. The two totals are cached: they follow list
 * changes at once, but edits made in place show only after a write lock is released. The last
 * tests cover totals too large for 32 bits and a round trip through both stream encodings.
 */
#include "OvBufferTestSupport.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvPolygonBuffer.h"

#include <gtest/gtest.h>

#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPolygonBufferTestCases {

using namespace OvGraphics;
using Testing::OvEncoding;
using Testing::OvSignalCounter;
using Type = OvPolygonIndexRange::OvPolygonType;

namespace {

struct CountRow
{
  const char* label;
  Type type;
  uint32_t nbIndices;
  uint32_t polygons;
  uint32_t triangles;
};

// Lines and points count a third of their polygons, rounded down, as triangles: 14 line indices
// make 7 lines and 7 / 3 = 2 triangles. A quad strip counts its indices less two, even when one is
// left over: 7 indices give 2 quads but 5 triangles. Strips of a single index must give 0, where
// an unsigned 1 - 2 would wrap to a huge count. A type outside the enumeration counts as nothing.
const CountRow gCountRows[] = {
    {"TrianglesDropAPartialOne", OvPolygonIndexRange::eTriangles, 7, 2, 2},
    {"TriangleStripOfOneIndex", OvPolygonIndexRange::eTriangleStrip, 1, 0, 0},
    {"TriangleStripOfFive", OvPolygonIndexRange::eTriangleStrip, 5, 3, 3},
    {"TriangleFanOfFive", OvPolygonIndexRange::eTriangleFan, 5, 3, 3},
    {"QuadsOfTen", OvPolygonIndexRange::eQuads, 10, 2, 4},
    {"QuadStripOfSeven", OvPolygonIndexRange::eQuadStrip, 7, 2, 5},
    {"QuadStripOfOne", OvPolygonIndexRange::eQuadStrip, 1, 0, 0},
    {"LinesOfFourteen", OvPolygonIndexRange::eLines, 14, 7, 2},
    {"LineStripOfOne", OvPolygonIndexRange::eLineStrip, 1, 0, 0},
    {"LineStripOfTen", OvPolygonIndexRange::eLineStrip, 10, 9, 3},
    {"LineLoopOfFive", OvPolygonIndexRange::eLineLoop, 5, 5, 1},
    {"PointsOfTen", OvPolygonIndexRange::ePoints, 10, 10, 3},
    {"EmptyTriangles", OvPolygonIndexRange::eTriangles, 0, 0, 0},
    {"UnknownType", static_cast<Type>(9), 12, 0, 0},
};

class OvPolygonCountTest : public ::testing::TestWithParam<CountRow>
{
};

TEST_P(OvPolygonCountTest, CountsPolygonsAndTrianglesByType)
{
  const CountRow& row = GetParam();
  // The start of 3 is the same for all rows and must not enter the counts, which depend on type
  // and number of indices alone.
  const OvPolygonIndexRange range(row.type, 3, row.nbIndices);
  EXPECT_EQ(range.getNbPolygons(), row.polygons);
  EXPECT_EQ(range.getNbTriangles(), row.triangles);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Types, OvPolygonCountTest, ::testing::ValuesIn(gCountRows),
                         [](const ::testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

class OvPolygonBufferTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mBuffer = OvPolygonBuffer::create();
  }
  // Undoes SetUp in reverse order. The fixture destroys mBuffer, so a test must not do it too.
  void TearDown() override
  {
    mBuffer->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }
  // Reduces the list to its start indices, which the tests choose to be distinct, so that one
  // comparison checks both which ranges are left and their order.
  std::vector<uint32_t> starts(const OvPolygonBuffer& buffer) const
  {
    std::vector<uint32_t> values;
    for (const OvPolygonIndexRange& range : buffer.getPolygonIndexRanges())
      values.push_back(range.getStartIndex());
    return values;
  }

  OvPolygonBuffer* mBuffer = nullptr;
};

TEST_F(OvPolygonBufferTest, ChangesOfTheListRecountAndSignalOnce)
{
  OvSignalCounter counter(mBuffer->editBoundInvalidSignal());
  mBuffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0);
  mBuffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 6, 8), 0);
  // Position 5 lies past the two ranges present, and the insertion appends. The quads went in
  // before the triangles at position 0, hence the order 6, 0, 14.
  mBuffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangleFan, 14, 5), 5);
  EXPECT_EQ(starts(*mBuffer), (std::vector<uint32_t>{6, 0, 14}));
  // Six triangle indices make 2 triangles, eight quad indices 2 quads or 4 triangles, and a fan of
  // five 3, so the totals are 9 triangles and 7 polygons.
  EXPECT_EQ(mBuffer->getNbTriangles(), 4u + 2u + 3u);
  EXPECT_EQ(mBuffer->getNbPolygons(), 2u + 2u + 3u);
  EXPECT_EQ(mBuffer->getVersion(), 3u);
  EXPECT_EQ(counter.mCount, 3);
  for (const OvPolygonIndexRange& range : mBuffer->getPolygonIndexRanges())
    EXPECT_EQ(range.getOwner(), mBuffer);

  // Past the end: nothing, no version, no signal.
  mBuffer->removePolygonIndexRange(3);
  EXPECT_FALSE(mBuffer->setPolygonIndexRange(OvPolygonIndexRange(), 3));
  EXPECT_EQ(mBuffer->getVersion(), 3u);
  EXPECT_EQ(counter.mCount, 3);

  // Takes out the quads, which leaves 2 + 3 = 5 triangles.
  mBuffer->removePolygonIndexRange(0);
  EXPECT_EQ(starts(*mBuffer), (std::vector<uint32_t>{0, 14}));
  EXPECT_EQ(mBuffer->getNbTriangles(), 5u);
  // Replaces the fan of 3 triangles by a single one, so the total falls from 5 to 2 + 1 = 3. The
  // range passed in has no owner, yet the stored one must still name the buffer, or later edits in
  // place could not signal.
  ASSERT_TRUE(mBuffer->setPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 1, 3), 1));
  EXPECT_EQ(mBuffer->getNbTriangles(), 3u);
  EXPECT_EQ(mBuffer->getPolygonIndexRange(1).getOwner(), mBuffer);
  EXPECT_EQ(mBuffer->getVersion(), 5u);
  EXPECT_EQ(counter.mCount, 5);
}

TEST_F(OvPolygonBufferTest, RangesEditedInPlaceSignalAtOnceAndRecountAtAWriteUnlock)
{
  mBuffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0);
  // Attached after the insertion, so that the count starts at zero for the edits below.
  OvSignalCounter counter(mBuffer->editBoundInvalidSignal());
  const uint32_t version = mBuffer->getVersion();

  ASSERT_TRUE(mBuffer->lock(OvPolygonBuffer::OvLockContext(eRead)));
  mBuffer->editPolygonIndexRange(0).setNbIndices(9);
  // Writing the value already held is no change, so the two calls together signal once.
  mBuffer->editPolygonIndexRange(0).setNbIndices(9);
  EXPECT_EQ(counter.mCount, 1);
  // Nine indices would make 3 triangles, but the cached total still tells of the original six.
  // Releasing a read lock leaves it so and keeps the version.
  EXPECT_EQ(mBuffer->getNbTriangles(), 2u);
  ASSERT_TRUE(mBuffer->unlock());
  EXPECT_EQ(mBuffer->getNbTriangles(), 2u);
  EXPECT_EQ(mBuffer->getVersion(), version);
  EXPECT_EQ(counter.mCount, 1);

  ASSERT_TRUE(mBuffer->lock(OvPolygonBuffer::OvLockContext(eReadWrite)));
  mBuffer->editPolygonIndexRange(0).setPolygonType(OvPolygonIndexRange::eTriangleStrip);
  ASSERT_TRUE(mBuffer->unlock());
  // The strip now has the nine indices set under the read lock, so 9 - 2 = 7: the recount takes in
  // the earlier edit too. The change of type and the write unlock signal once each, which brings
  // the counter from 1 to 3.
  EXPECT_EQ(mBuffer->getNbTriangles(), 7u);
  EXPECT_EQ(mBuffer->getVersion(), version + 1);
  EXPECT_EQ(counter.mCount, 3);

  // A copy belongs to no buffer.
  OvPolygonIndexRange copy(mBuffer->getPolygonIndexRange(0));
  EXPECT_EQ(copy.getOwner(), nullptr);
  // Without an owner the setter has nobody to signal, and the range in the buffer keeps its start
  // of 0.
  copy.setStartIndex(40);
  EXPECT_EQ(counter.mCount, 3);
  EXPECT_EQ(mBuffer->getPolygonIndexRange(0).getStartIndex(), 0u);
}

// Totals over ranges whose counts together pass 32 bits stay at the largest count: a range
// "to the end" of 0xFFFFFFFF indices and one more point must not read as no polygon, which
// would leave the primitive undrawn. Each row is summed after insertion, after a removal and
// after a write unlock.
struct TotalRow
{
  const char* label;
  std::vector<OvPolygonIndexRange> ranges;
  uint32_t polygons;
  uint32_t triangles;
};

TEST_F(OvPolygonBufferTest, TotalsPastThirtyTwoBitsStayAtTheLargestCount)
{
  const uint32_t all = 0xFFFFFFFFu;
  // Wrapped sums would be far too small: 0xFFFFFFFF + 1 and 0x80000000 twice both come to 0, as do
  // the strip's 0xFFFFFFFF - 2 triangles plus the fan's 3. Triangles are rounded down per range
  // before they are added, hence 2 * (0x80000000 / 3). The last row stays below the limit and must
  // come out exact, not clamped.
  const TotalRow rows[] = {
      {"PointsToTheEndAndOneMore",
       {OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, all),
        OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 1)},
       all,
       all / 3},
      {"TwoHalvesMakeTwoToThe32",
       {OvPolygonIndexRange(OvPolygonIndexRange::eLineLoop, 0, 0x80000000u),
        OvPolygonIndexRange(OvPolygonIndexRange::eLineLoop, 0, 0x80000000u)},
       all,
       2 * (0x80000000u / 3)},
      {"StripsWhoseTrianglesPass32Bits",
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0, all),
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangleFan, 0, 5)},
       all,
       all},
      {"LargeButFitting",
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, all),
        OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 8)},
       all / 3 + 2,
       all / 3 + 4},
  };
  for (const TotalRow& row : rows) {
    SCOPED_TRACE(row.label);
    OvPolygonBuffer* buffer = OvPolygonBuffer::create();
    for (const OvPolygonIndexRange& range : row.ranges)
      buffer->insertPolygonIndexRange(range, buffer->getNbPolygonIndexRanges());
    EXPECT_EQ(buffer->getNbPolygons(), row.polygons);
    EXPECT_EQ(buffer->getNbTriangles(), row.triangles);

    // The same totals through the two other ways a buffer recounts.
    buffer->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3), 0);
    // A clamped total has lost its excess, so subtracting the removed range's count from it would
    // give a wrong result; the totals must come from the ranges that remain.
    buffer->removePolygonIndexRange(0);
    EXPECT_EQ(buffer->getNbPolygons(), row.polygons);
    EXPECT_EQ(buffer->getNbTriangles(), row.triangles);
    // No range is edited under the lock: releasing a write lock is enough to cause a recount.
    ASSERT_TRUE(buffer->lock(OvPolygonBuffer::OvLockContext(eWrite)));
    ASSERT_TRUE(buffer->unlock());
    EXPECT_EQ(buffer->getNbPolygons(), row.polygons);
    EXPECT_EQ(buffer->getNbTriangles(), row.triangles);
    buffer->destroy(true);
  }
}

class OvPolygonBufferStreamTest : public OvPolygonBufferTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvPolygonBufferStreamTest, ReadsBackTheRangesInOrder)
{
  // One range of each type, with starts and counts that differ from range to range, so that a
  // lost, swapped or misread field shows in the comparison.
  for (unsigned t = 0; t < OvPolygonIndexRange::eNbPolygonTypes; ++t)
    mBuffer->insertPolygonIndexRange(OvPolygonIndexRange(static_cast<Type>(t), 100 * t, 4 + t), t);
  OvPolygonBuffer* copy = Testing::roundTrip<OvPolygonBuffer>(*mBuffer, GetParam());
  ASSERT_NE(copy, nullptr);
  // The two lists must compare equal although their ranges belong to different buffers, so the
  // owner takes no part in equality.
  EXPECT_EQ(copy->getPolygonIndexRanges(), mBuffer->getPolygonIndexRanges());
  EXPECT_EQ(copy->getNbTriangles(), mBuffer->getNbTriangles());
  EXPECT_EQ(copy->getNbPolygons(), mBuffer->getNbPolygons());
  // One change per range read, and one at the end.
  EXPECT_EQ(copy->getVersion(), OvPolygonIndexRange::eNbPolygonTypes + 1u);
  for (const OvPolygonIndexRange& range : copy->getPolygonIndexRanges())
    EXPECT_EQ(range.getOwner(), copy);
  copy->destroy(true);

  // An empty list must also read back as a buffer with no ranges, not as a failed read.
  OvPolygonBuffer* empty = OvPolygonBuffer::create();
  OvPolygonBuffer* emptyCopy = Testing::roundTrip<OvPolygonBuffer>(*empty, GetParam());
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_EQ(emptyCopy->getNbPolygonIndexRanges(), 0u);
  emptyCopy->destroy(true);
  empty->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvPolygonBufferStreamTest,
                         ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

} // namespace

} // namespace OvPolygonBufferTestCases
