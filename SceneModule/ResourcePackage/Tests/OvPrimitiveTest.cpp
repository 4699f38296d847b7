/*
 * Tests OvPrimitive with GoogleTest: its settings and change counter, the dash pattern, the
 * signals and references that tie it to its buffers, the box around its positions, and reading
 * back from text and binary streams. The fixture creates a fresh primitive before a test, and
 * static helpers turn short lists into vertex, index and polygon buffers to attach to it. Derived
 * fixtures add a stream encoding as test parameter, or save the primitive to text, edit that text
 * and load it again. Messages raised by the code under test collect in the inherited mReports; a
 * test drains them with take() before the step it checks, or compares them at its end.
 */
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvSlot.h"
#include "OvBufferTestSupport.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec3;
using Testing::OvEncoding;
using Testing::OvSignalCounter;

namespace {

// Records the object-modification signal.
class OvModificationRecorder : public OvFoundation::OvHasSlots
{
public:
  // The slot keeps a pointer to this recorder, so it has to stay at its address while signals can
  // arrive. As a local of a test body it is gone before TearDown() destroys the primitive it
  // listens to.
  explicit OvModificationRecorder(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(
        OvFoundation::OvSlot4<OvModificationRecorder, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>(
            this, &OvModificationRecorder::record));
  }
  void record(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
              unsigned index)
  {
    // An event becomes "type name index", with the type as its enum number: inserting a dash
    // element at index 9 gives "4 LineDrawingCustomDashPattern 9".
    mEvents.push_back(std::to_string(type) + " " + name + " " + std::to_string(index));
  }
  std::vector<std::string> mEvents;
};

class OvPrimitiveTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mPrimitive = OvPrimitive::create();
  }
  // Destroys the primitive before the base fixture is taken down, the reverse of SetUp(). A test
  // that destroys mPrimitive itself must set it to nullptr, or it would be destroyed a second time
  // here.
  void TearDown() override
  {
    if (mPrimitive != nullptr)
      mPrimitive->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }

  // Vertices of "P3f" at the given positions.
  static OvVertexBuffer* positions(const std::vector<OvVec3<float>>& points, const char* format = "P3f")
  {
    OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, true);
    // One zeroed vertex is reused for all points, so bytes past the three floats stay zero in a
    // larger format.
    std::vector<unsigned char> vertex(buffer->getVertexSize(), 0);
    for (const OvVec3<float>& point : points) {
      // Copies raw bytes starting at x, which relies on y and z lying directly behind it. The
      // minimum keeps the copy within small formats: "T02f" takes x and y, and "C4B" takes only
      // the first four bytes of x, so its colours carry no meaning.
      std::memcpy(vertex.data(), &point.x, std::min<size_t>(sizeof(float) * 3, vertex.size()));
      buffer->addVertex(vertex.data());
    }
    return buffer;
  }
  static OvIndexBuffer* indices(const std::vector<uint32_t>& values,
                                OvFoundation::OvBaseType type = OvFoundation::UInt16)
  {
    OvIndexBuffer* buffer = OvIndexBuffer::create(type, 0, true);
    for (uint32_t value : values)
      buffer->addIndex(value);
    return buffer;
  }
  // Inserting at the current count appends, so the buffer keeps the order of the list.
  static OvPolygonBuffer* ranges(const std::vector<OvPolygonIndexRange>& list)
  {
    OvPolygonBuffer* buffer = OvPolygonBuffer::create();
    for (const OvPolygonIndexRange& range : list)
      buffer->insertPolygonIndexRange(range, buffer->getNbPolygonIndexRanges());
    return buffer;
  }
  // A triangle list over four points with a far point unused by any range.
  void buildQuad()
  {
    mPrimitive->setVertexBuffer(positions({{0, 0, 0}, {2, 0, -1}, {2, 3, 0}, {0, 3, 4}, {100, 100, 100}}));
    mPrimitive->setIndexBuffer(indices({0, 1, 2, 0, 2, 3}));
    mPrimitive->setPolygonBuffer(ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6)}));
  }

  // Null only before SetUp() or after a test has destroyed the primitive itself.
  OvPrimitive* mPrimitive = nullptr;
};

TEST_F(OvPrimitiveTest, ANewPrimitiveHasTheDefaultSettings)
{
  EXPECT_FALSE(mPrimitive->isValid());
  EXPECT_EQ(mPrimitive->getVertexFormat(), nullptr);
  // The name tables are indexed by the enum values, so this checks the default and the order of
  // the table together.
  EXPECT_STREQ(gPolygonModeNames[mPrimitive->getPolygonMode()], "Default");
  EXPECT_STREQ(gCullModeNames[mPrimitive->getCullMode()], "Disabled");
  EXPECT_STREQ(gFaceModeNames[mPrimitive->getFaceMode()], "Counterclockwise");
  EXPECT_STREQ(gShadeModeNames[mPrimitive->getShadeMode()], "Gouraud");
  EXPECT_STREQ(gLineDrawingModeNames[mPrimitive->getLineDrawingMode()], "Solid");
  EXPECT_EQ(mPrimitive->getPointSize(), 0.0f);
  EXPECT_EQ(mPrimitive->getStippleFactor(), 1);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPatternAsInteger(), 0xFFFF);
  // The vector is derived from the word: 0xFFFF is a single run of 16 set bits.
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPattern(), std::vector<uint16_t>{16});
  EXPECT_EQ(mPrimitive->getCreationPolicy(), eLazy);
  EXPECT_TRUE(mPrimitive->isAutoMinMaxVertexPositionEnabled());
  EXPECT_TRUE(mPrimitive->isAutoVertexFormatEvaluationEnabled());
  // Without index buffer the bound is empty, and valid.
  EXPECT_EQ(mPrimitive->getMinVertexPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_TRUE(mPrimitive->isMinMaxVertexPositionValid());
}

// The version rises by one for a setter call that changes the stored value and stays put
// otherwise, so the differences below count the effective calls.
TEST_F(OvPrimitiveTest, SettersCountAChangeOnlyForANewValue)
{
  uint32_t version = mPrimitive->getVersion();
  // A negative size is stored as 0, which is already the default, so no change is counted.
  mPrimitive->setPointSize(-2.0f);
  EXPECT_EQ(mPrimitive->getPointSize(), 0.0f);
  EXPECT_EQ(mPrimitive->getVersion(), version);
  mPrimitive->setPointSize(3.0f);
  // Here the same input does change something: 3 goes back to 0. With the step to 3 that makes two
  // changes.
  mPrimitive->setPointSize(-2.0f);
  EXPECT_EQ(mPrimitive->getPointSize(), 0.0f);
  EXPECT_EQ(mPrimitive->getVersion(), version + 2);
  // NaN compares unequal to everything, itself included, so a plain comparison with the old value
  // would count a change on each call. It has to end up as 0 before the comparison.
  mPrimitive->setPointSize(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(mPrimitive->getPointSize(), 0.0f);
  EXPECT_EQ(mPrimitive->getVersion(), version + 2);
  version = mPrimitive->getVersion();
  mPrimitive->setCullMode(OvPrimitive::eDisabled);
  mPrimitive->setCullMode(OvPrimitive::eCullBack);
  mPrimitive->setStippleFactor(1);
  mPrimitive->setStippleFactor(4);
  // Of the four calls, eDisabled and the factor 1 repeat the defaults; only eCullBack and the
  // factor 4 count.
  EXPECT_EQ(mPrimitive->getVersion(), version + 2);
}

// Shared by both conversion tables. The label goes into SCOPED_TRACE, so a failure inside the loop
// names its row.
struct DashRow
{
  const char* label;
  std::vector<uint16_t> pattern;
  uint16_t word;
};

// Runs alternate between on and off, starting with on at the top bit. {2, 6} sets two bits, and
// the bits no run reaches stay clear: 0xC000. A leading 0 makes the word start with a gap, so {0,
// 8, 8} gives 0x00FF. Whatever lies past 16 bits is dropped: {20} fills the word, and the third
// run of {8, 8, 8} has no effect.
const DashRow gDashToWord[] = {
    {"FourByFour", {4, 4, 4, 4}, 0xF0F0}, {"OneDash", {16}, 0xFFFF},
    {"TwoThenSix", {2, 6}, 0xC000},       {"OneOne", {1, 1}, 0x8000},
    {"LongerThanTheWord", {20}, 0xFFFF},  {"GapsFirst", {0, 8, 8}, 0x00FF},
    {"PastTheWord", {8, 8, 8}, 0xFF00},   {"Empty", {}, 0x0000},
};

// Not the inverse of the table above. The vector holds run lengths only and does not tell whether
// the first run is on: 0x00FF gives {8, 8}, which converts back to 0xFF00, and 0x0000 gives {16}
// just as 0xFFFF does.
const DashRow gWordToDash[] = {
    {"FourByFour", {4, 4, 4, 4}, 0xF0F0}, {"AllOn", {16}, 0xFFFF},     {"AllOff", {16}, 0x0000},
    {"GapFirst", {8, 8}, 0x00FF},         {"Single", {1, 15}, 0x8000},
};

TEST(OvPrimitiveDashTest, AVectorOfRunsGivesTheStippleWord)
{
  for (const DashRow& row : gDashToWord) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(OvPrimitive::computeLineDrawingCustomDashPattern(row.pattern), row.word);
  }
}

TEST(OvPrimitiveDashTest, AStippleWordGivesItsRunsFromTheTopBit)
{
  for (const DashRow& row : gWordToDash) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(OvPrimitive::computeLineDrawingCustomDashPatternVector(row.word), row.pattern);
  }
}

TEST_F(OvPrimitiveTest, DashElementsEditTheWord)
{
  mPrimitive->setLineDrawingCustomDashPatternAsInteger(0x00FF);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPatternAsInteger(), 0x00FF);
  // The word starts with a gap, but its vector does not show that. The next steps depend on this
  // difference.
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPattern(), (std::vector<uint16_t>{8, 8}));
  const uint32_t version = mPrimitive->getVersion();
  // The arguments are value, then index. Element 0 is 8 already, so the word is left alone;
  // rebuilding it from {8, 8} would have turned 0x00FF into 0xFF00.
  mPrimitive->setDashElement(8, 0);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPatternAsInteger(), 0x00FF);
  // A real change rebuilds the word from {4, 8}: four bits on, eight off and the last four
  // unreached, hence 0xF000.
  mPrimitive->setDashElement(4, 0);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPatternAsInteger(), 0xF000);
  // Setting an element leaves the version as it was, unlike the setters tested above.
  EXPECT_EQ(mPrimitive->getVersion(), version);
  // An index past the last element reads as 0.
  EXPECT_EQ(mPrimitive->getDashElement(7), 0u);

  OvModificationRecorder recorder(*mPrimitive);
  // Index 9 lies past the end, so the 2 is appended. {4, 8, 2} is four bits on, eight off and two
  // on: 1111 0000 0000 1100, or 0xF00C.
  mPrimitive->insertDashElement(2, 9);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPattern(), (std::vector<uint16_t>{4, 8, 2}));
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPatternAsInteger(), 0xF00C);
  mPrimitive->removeDashElement(1);
  // Nothing exists at index 5, so this call changes nothing and sends no event.
  mPrimitive->removeDashElement(5);
  EXPECT_EQ(mPrimitive->getLineDrawingCustomDashPattern(), (std::vector<uint16_t>{4, 2}));
  // The insertion reports the index that was asked for, 9, not position 2 where the element
  // landed. The two removals leave a single event, from the one that found an element.
  EXPECT_EQ(recorder.mEvents,
            (std::vector<std::string>{"4 LineDrawingCustomDashPattern 9", "5 LineDrawingCustomDashPattern 1"}));
}

TEST_F(OvPrimitiveTest, OnlyTheFirstVertexBufferInvalidatesTheBound)
{
  OvSignalCounter counter(mPrimitive->editBoundInvalidSignal());
  OvVertexBuffer* first = positions({{1, 1, 1}});
  OvVertexBuffer* second = positions({{2, 2, 2}}, "C4B");
  OvVertexBuffer* third = positions({{3, 3, 3}});
  mPrimitive->setVertexBuffer(first);
  EXPECT_EQ(counter.mCount, 1);
  mPrimitive->insertVertexBuffer(second, 1);
  EXPECT_EQ(counter.mCount, 1);
  // The primitive holds one reference on an attached buffer.
  EXPECT_EQ(first->getNbReferences(), 1);
  // A change of the second buffer reaches nobody; one of the first reaches the primitive.
  second->lock(OvVertexBuffer::OvLockContext(eWrite));
  second->unlock();
  EXPECT_EQ(counter.mCount, 1);
  first->lock(OvVertexBuffer::OvLockContext(eWrite));
  first->unlock();
  EXPECT_EQ(counter.mCount, 2);

  // Inserting at 0 moves the first buffer to index 1. The primitive must stop listening to it and
  // listen to the new one, which the two write locks below check in turn.
  mPrimitive->insertVertexBuffer(third, 0);
  EXPECT_EQ(counter.mCount, 3);
  first->lock(OvVertexBuffer::OvLockContext(eWrite));
  first->unlock();
  EXPECT_EQ(counter.mCount, 3);
  third->lock(OvVertexBuffer::OvLockContext(eWrite));
  third->unlock();
  EXPECT_EQ(counter.mCount, 4);
  ASSERT_NE(mPrimitive->getVertexFormat(), nullptr);
  // The combined format joins the buffers' formats in their present order: third, first, second.
  EXPECT_EQ(mPrimitive->getVertexFormat()->getFormatName(), "P3fP3fC4B");

  // Removed without destruction, the buffer is the caller's.
  OvVertexBuffer* removed = mPrimitive->removeVertexBuffer(1, false);
  EXPECT_EQ(removed, first);
  EXPECT_EQ(first->getNbReferences(), 0);
  first->destroy(true);
  EXPECT_EQ(mPrimitive->getNbVertexBuffers(), 2u);
  // After the removal the valid indices are 0 and 1; an index past them gives null.
  EXPECT_EQ(mPrimitive->getVertexBuffer(2), nullptr);
}

TEST_F(OvPrimitiveTest, TheBoxCoversThePositionsTheRangesReach)
{
  buildQuad();
  EXPECT_TRUE(mPrimitive->isValid());
  // Five "P3f" vertices of 12 bytes and six 16-bit indices of 2 bytes: 72 bytes.
  EXPECT_EQ(mPrimitive->getSize(), 5u * 12u + 6u * 2u);
  // The box comes from the indexed vertices only. The fifth one, at 100, is not in the index list;
  // had it counted, the maximum would be 100 on each axis.
  EXPECT_EQ(mPrimitive->getMinVertexPosition(), OvVec3<double>(0, 0, -1));
  EXPECT_EQ(mPrimitive->getMaxVertexPosition(), OvVec3<double>(2, 3, 4));
  EXPECT_TRUE(mReports.take().empty());

  // Moving a vertex through a write lock invalidates the box.
  OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0);
  vertices->lock(OvVertexBuffer::OvLockContext(eWrite));
  const float moved[3] = {-5, 0, 0};
  vertices->setVertex(1, moved);
  vertices->unlock();
  // Check this before asking for the minimum: with automatic evaluation on, reading the box
  // computes it anew.
  EXPECT_FALSE(mPrimitive->isMinMaxVertexPositionValid());
  // Vertex 1 was the only one with z = -1, so the minimum z rises to 0 while x falls to -5.
  // Widening the old box would have kept the -1.
  EXPECT_EQ(mPrimitive->getMinVertexPosition(), OvVec3<double>(-5, 0, 0));
}

TEST_F(OvPrimitiveTest, TheBoxOfTwoComponentPositionsOfShortsIsFlat)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P2s"), 0, true);
  const int16_t points[3][2] = {{-3, 7}, {5, 1}, {0, -2}};
  for (const auto& point : points)
    buffer->addVertex(point);
  mPrimitive->setVertexBuffer(buffer);
  mPrimitive->setIndexBuffer(indices({2, 1, 0}, OvFoundation::Byte));
  mPrimitive->setPolygonBuffer(ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3)}));
  // The missing third component counts as 0 in both corners, and the signed shorts keep their
  // sign.
  EXPECT_EQ(mPrimitive->getMinVertexPosition(), OvVec3<double>(-3, -2, 0));
  EXPECT_EQ(mPrimitive->getMaxVertexPosition(), OvVec3<double>(5, 7, 0));
}

TEST_F(OvPrimitiveTest, RangesAndIndicesPastTheEndAreReportedAndSkipped)
{
  mPrimitive->setVertexBuffer(positions({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  // Index 7 names no vertex; the second range passes the end of the indices.
  mPrimitive->setIndexBuffer(indices({0, 1, 7, 2}));
  mPrimitive->setPolygonBuffer(ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3),
                                       OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 3, 1000)}));
  // Drops whatever attaching the buffers reported, so that only the evaluation's messages are
  // compared.
  mReports.take();
  EXPECT_EQ(mPrimitive->getMinVertexPosition(), OvVec3<double>(0, 0, 0));
  // Vertex 2 is named only by the last index, at position 3, where the overlong range starts. The
  // maximum of 2 therefore shows that this range is cut at the end of the indices, not dropped
  // whole.
  EXPECT_EQ(mPrimitive->getMaxVertexPosition(), OvVec3<double>(2, 2, 2));
  // One message of each kind for two reads of the box: the second read uses the stored result. The
  // range message comes first, although index 7 lies in the earlier range.
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{"OvPrimitive::evaluateMinMaxVertexPosition() : Failed - A polygon index range "
                                      "passes the end of the indices.",
                                      "OvPrimitive::evaluateMinMaxVertexPosition() : Failed - An index passes the end "
                                      "of the vertices."}));
}

TEST_F(OvPrimitiveTest, ASequentialIndexBufferGrowsToTheRangesOfItsPolygonBuffer)
{
  struct Row
  {
    const char* label;
    uint16_t spare;
    uint16_t start;
    uint32_t maximumIndex;
  };
  // The ranges attached below end at position 12, the last of 10 + 3. Without stride or offset
  // that is the maximum index. With spare 1 and start 5, position 12 holds 5 + 2 * 12 = 29, and
  // the expected maximum applies stride and start to 29 once more: 5 + 2 * 29 = 63.
  const Row rows[] = {{"Consecutive", 0, 0, 12}, {"StrideTwoFromFive", 1, 5, 5 + 2 * 29}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OvPrimitive* primitive = OvPrimitive::create();
    OvSequentialIndexBuffer* sequence = OvSequentialIndexBuffer::create(row.spare, row.start);
    primitive->setIndexBuffer(sequence);
    OvPolygonBuffer* polygons = ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6),
                                        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 10, 3)});
    primitive->setPolygonBuffer(polygons);
    EXPECT_EQ(sequence->getMaximumIndex(), row.maximumIndex);
    // A longer range extends the sequence at once.
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 40), 0);
    // The new range ends at position 39. The plain row gives 39 + 1 = 40 indices, the strided one
    // 39 * 2 + 5 + 1 = 84.
    EXPECT_EQ(sequence->getNbIndices(), (39u * (row.spare + 1u) + row.start) + 1u);
    primitive->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPrimitiveTest, ASequenceIsNotExtendedPastTheVertices)
{
  mPrimitive->setVertexBuffer(positions({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  OvSequentialIndexBuffer* sequence = OvSequentialIndexBuffer::create(0, 0);
  mPrimitive->setIndexBuffer(sequence);
  mPrimitive->setPolygonBuffer(ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0, 4)}));
  EXPECT_EQ(sequence->getMaximumIndex(), 3u);
  EXPECT_TRUE(mReports.take().empty());
  OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
  // A range starting near the top of the signed 32-bit numbers would ask for a sequence of about
  // two billion indices. With four vertices attached the request is refused and reported, and the
  // sequence keeps its maximum of 3.
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0x7FFFFFFF, 4), 1);
  EXPECT_EQ(sequence->getMaximumIndex(), 3u);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvPrimitive::checkPolygonBufferChanges() : Failed - The "
                                                      "polygon index ranges reach past the vertices."});
}

TEST_F(OvPrimitiveTest, ThePrimitiveHoldsAndReleasesItsBuffers)
{
  buildQuad();
  // Fetched through the const getter because editIndexBuffer() signals an invalid bound, as the
  // end of this test shows. The cast gives a pointer on which references can be changed and locks
  // taken.
  OvIndexBuffer* kept = const_cast<OvIndexBuffer*>(mPrimitive->getIndexBuffer());
  kept->addReference();
  // One reference belongs to the primitive, the other to this test. The test's own reference keeps
  // the buffer alive when the primitive lets go of it.
  EXPECT_EQ(kept->getNbReferences(), 2);
  mPrimitive->setIndexBuffer(indices({0, 1, 2}));
  EXPECT_EQ(kept->getNbReferences(), 1);
  // No longer connected: its changes do not reach the primitive.
  OvSignalCounter counter(mPrimitive->editBoundInvalidSignal());
  kept->lock(OvIndexBuffer::OvLockContext(eWrite));
  kept->unlock();
  EXPECT_EQ(counter.mCount, 0);
  // Handing out the buffer for editing counts as a change of the bound by itself, before anything
  // is written.
  mPrimitive->editIndexBuffer();
  EXPECT_EQ(counter.mCount, 1);
  mPrimitive->destroy(true);
  // Keeps TearDown() from destroying the primitive again.
  mPrimitive = nullptr;
  EXPECT_EQ(kept->getNbReferences(), 1);
  // The last reference is given back first, and the buffer is then destroyed explicitly.
  kept->removeReference();
  kept->destroy(true);
}

// Adds the stream encoding as parameter, so that each test of this fixture runs once in text and
// once in binary.
class OvPrimitiveStreamTest : public OvPrimitiveTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvPrimitiveStreamTest, ReadsBackItsSettingsAndEveryBuffer)
{
  buildQuad();
  // The additional buffers have five vertices like the quad's, in formats that differ from the
  // first, so a mixed-up order would show in the format names below.
  mPrimitive->insertVertexBuffer(positions({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 2, 2}}, "Nf"), 1);
  mPrimitive->insertVertexBuffer(positions({{9, 0, 0}, {0, 9, 0}, {0, 0, 9}, {9, 9, 9}, {8, 8, 8}}, "T02f"), 2);
  mPrimitive->setPolygonMode(OvPrimitive::eLine);
  mPrimitive->setCullMode(OvPrimitive::eCullBack);
  mPrimitive->setFaceMode(OvPrimitive::eClockwise);
  mPrimitive->setShadeMode(OvPrimitive::eFlat);
  mPrimitive->setPointSize(2.5f);
  mPrimitive->setLineDrawingMode(OvPrimitive::eCustomDashLine);
  mPrimitive->setStippleFactor(3);
  mPrimitive->setLineDrawingCustomDashPattern({3, 1, 2, 10});
  OvPrimitive* copy = Testing::roundTrip<OvPrimitive>(*mPrimitive, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPolygonMode(), OvPrimitive::eLine);
  EXPECT_EQ(copy->getCullMode(), OvPrimitive::eCullBack);
  EXPECT_EQ(copy->getFaceMode(), OvPrimitive::eClockwise);
  EXPECT_EQ(copy->getShadeMode(), OvPrimitive::eFlat);
  EXPECT_EQ(copy->getPointSize(), 2.5f);
  EXPECT_EQ(copy->getLineDrawingMode(), OvPrimitive::eCustomDashLine);
  EXPECT_EQ(copy->getStippleFactor(), 3);
  EXPECT_EQ(copy->getLineDrawingCustomDashPattern(), (std::vector<uint16_t>{3, 1, 2, 10}));
  // The word follows from the runs 3 on, 1 off, 2 on, 10 off: 1110 1100 and then zeros.
  EXPECT_EQ(copy->getLineDrawingCustomDashPatternAsInteger(), 0xEC00);
  ASSERT_EQ(copy->getNbVertexBuffers(), 3u);
  EXPECT_EQ(copy->getVertexBuffer(2)->getVertexFormatName(), "T02f");
  EXPECT_EQ(copy->getVertexFormat()->getFormatName(), "P3fNfT02f");
  ASSERT_NE(copy->getIndexBuffer(), nullptr);
  EXPECT_EQ(copy->getIndexBuffer()->getNbIndices(), 6u);
  ASSERT_NE(copy->getPolygonBuffer(), nullptr);
  EXPECT_EQ(copy->getPolygonBuffer()->getNbTriangles(), 2u);
  EXPECT_TRUE(copy->isValid());
  // The same corner as the original quad's, computed from the vertices, indices and ranges that
  // were read back.
  EXPECT_EQ(copy->getMaxVertexPosition(), OvVec3<double>(2, 3, 4));
  // The copy listens to its own first buffer.
  OvSignalCounter counter(copy->editBoundInvalidSignal());
  OvVertexBuffer* vertices = copy->editVertexBuffer(0);
  // Asking for the editable buffer signals once. The write lock adds the second signal, which
  // arrives only if reading connected the copy to its buffer.
  EXPECT_EQ(counter.mCount, 1);
  vertices->lock(OvVertexBuffer::OvLockContext(eWrite));
  vertices->unlock();
  EXPECT_EQ(counter.mCount, 2);
  copy->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvPrimitiveStreamTest, ASequentialPrimitiveReadsBackItsSequence)
{
  mPrimitive->setVertexBuffer(positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  mPrimitive->setIndexBuffer(OvSequentialIndexBuffer::create(0, 0));
  mPrimitive->setPolygonBuffer(ranges({OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0, 4)}));
  OvPrimitive* copy = Testing::roundTrip<OvPrimitive>(*mPrimitive, GetParam());
  ASSERT_NE(copy, nullptr);
  const OvSequentialIndexBuffer* sequence =
      OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(copy->getIndexBuffer()));
  // The index buffer must come back as the sequential type and not as a plain list; the cast gives
  // null otherwise.
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->getMaximumIndex(), 3u);
  EXPECT_EQ(copy->getMaxVertexPosition(), OvVec3<double>(1, 1, 0));
  copy->destroy(true);
  const std::vector<std::string> reports = mReports.take();
  EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvPrimitiveStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           // Names the instances after the encoding, so reports show "Text" and
                           // "Binary" in place of numbers.
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

// Saved in text, with the stored version and a field rewritten.
class OvPrimitiveFileTest : public OvPrimitiveTest
{
protected:
  std::string save(const OvPrimitive& primitive)
  {
    std::stringbuf saved;
    OvFoundation::OvK3TextStream stream(&saved);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&primitive}));
    return saved.str();
  }
  // Returns the primitive if the text yields exactly one object of that type, otherwise null. The
  // caller destroys the result; other objects that were read are destroyed here.
  OvPrimitive* load(const std::string& text)
  {
    std::stringbuf input(text);
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    stream.load("K3T_File_1.0", objects, nullptr);
    OvPrimitive* loaded = objects.size() == 1 ? OvPrimitive::cast(objects[0]) : nullptr;
    for (OvFoundation::OvObject* object : objects)
      if (object != loaded)
        object->destroy();
    return loaded;
  }
  // Replaces the first match only, so the pattern has to be specific enough to hit the intended
  // place. On a missing pattern the assertion leaves this helper and marks the test as failed, but
  // the calling test carries on.
  static void replace(std::string& text, const std::string& from, const std::string& to)
  {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
};

TEST_F(OvPrimitiveFileTest, OlderVersionsLackTheLineFields)
{
  mPrimitive->setLineDrawingMode(OvPrimitive::eCustomDashLine);
  mPrimitive->setStippleFactor(5);
  mPrimitive->setLineDrawingCustomDashPattern({8, 8});
  const std::string saved = save(*mPrimitive);
  struct Row
  {
    const char* label;
    const char* version;
    OvPrimitive::OvLineDrawingMode mode;
    int32_t stipple;
    uint16_t word;
  };
  // Version 0 falls back to the defaults for all three line fields, even though the text still
  // holds a mode and a dash pattern. Version 1 reads both, with {8, 8} giving 0xFF00, and takes 1
  // for the stipple factor.
  const Row rows[] = {{"VersionZero", "0", OvPrimitive::eSolidLine, 1, 0xFFFF},
                      {"VersionOne", "1", OvPrimitive::eCustomDashLine, 1, 0xFF00}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::string text = saved;
    // The version stands in three places: the opening tag, the closing tag and the line under the
    // class's own section. All three are rewritten so that they agree.
    replace(text, "<OvPrimitive.3", std::string("<OvPrimitive.") + row.version);
    replace(text, "</OvPrimitive.3>", std::string("</OvPrimitive.") + row.version + ">");
    replace(text, "<OvPrimitive>\n3\n", std::string("<OvPrimitive>\n") + row.version + "\n");
    // Nor the vertex buffers after the first.
    const size_t more = text.find("<moreVertexBuffers>");
    const size_t moreEnd = text.find("</moreVertexBuffers>\n");
    ASSERT_TRUE(more != std::string::npos && moreEnd != std::string::npos);
    // The erased span runs from the opening tag through the line break after the closing one,
    // leaving no blank line behind.
    text.erase(more, moreEnd + std::strlen("</moreVertexBuffers>\n") - more);
    // Neither version wrote the stipple factor.
    replace(text, "<stippleFactor>\n5\n</stippleFactor>\n", "");
    OvPrimitive* loaded = load(text);
    ASSERT_NE(loaded, nullptr) << text;
    EXPECT_EQ(loaded->getLineDrawingMode(), row.mode);
    EXPECT_EQ(loaded->getStippleFactor(), row.stipple);
    EXPECT_EQ(loaded->getLineDrawingCustomDashPatternAsInteger(), row.word);
    loaded->destroy(true);
  }
}

TEST_F(OvPrimitiveFileTest, AHugeDashCountIsRefusedWithoutReading)
{
  mPrimitive->setLineDrawingMode(OvPrimitive::eCustomDashLine);
  mPrimitive->setLineDrawingCustomDashPattern({8, 8});
  std::string text = save(*mPrimitive);
  // Only the count changes, to 2 to the power of 31; the two run lengths after it stay. Reading
  // must compare the count with what the input can hold before making room for it.
  replace(text, "<lineDrawingCustomDashPattern>\n2", "<lineDrawingCustomDashPattern>\n2147483648");
  mReports.take();
  OvPrimitive* loaded = load(text);
  ASSERT_NE(loaded, nullptr);
  // The primitive still loads, with its dash pattern at the default and not half filled.
  EXPECT_EQ(loaded->getLineDrawingCustomDashPatternAsInteger(), 0xFFFF);
  const std::vector<std::string> reports = mReports.take();
  // Searches for the message instead of comparing the whole list, so further reports from the rest
  // of the damaged text do not fail the test.
  EXPECT_NE(std::find(reports.begin(), reports.end(),
                      "OvPrimitive::read() : Failed - The dash pattern is longer than the file."),
            reports.end())
      << ::testing::PrintToString(reports);
  loaded->destroy(true);
}

} // namespace

namespace {

using namespace OvGraphics;

TEST(OvPrimitiveReflectionTest, ScriptsReachTheSettingsAndCountsByName)
{
  // Created by class name, as a script would do it. The static_cast checks nothing, so it relies
  // on the name matching the type.
  OvPrimitive* primitive = static_cast<OvPrimitive*>(OvFoundation::OvObject::create("OvPrimitive"));
  ASSERT_NE(primitive, nullptr);
  EXPECT_TRUE(primitive->setAttributeValue("PointSize", OvFoundation::OvField(4.0f)));
  EXPECT_EQ(primitive->getPointSize(), 4.0f);
  EXPECT_EQ(primitive->getAttributeValue("PointSize").getValueCopy<float>(), 4.0f);
  for (const char* name :
       {"insertVertexBuffer", "setVertexBuffer", "removeVertexBuffer", "getVertexBuffer", "editVertexBuffer",
        "getNbVertexBuffers", "setIndexBuffer", "getIndexBuffer", "setPolygonBuffer", "getDashElement",
        "setDashElement", "insertDashElement", "removeDashElement"}) {
    // Only the registration of the names is checked here; none of these methods is called through
    // reflection.
    SCOPED_TRACE(name);
    EXPECT_NE(primitive->getMethod(name), nullptr);
  }
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 7, true);
  EXPECT_EQ(buffer->getAttributeValue("NumberOfVertices").getValueCopy<uint32_t>(), 7u);
  EXPECT_EQ(buffer->getAttributeValue("VertexFormat").getValueCopy<std::string>(), "P3f");
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 8), 0);
  // Eight indices form two quads, and a quad counts as two triangles.
  EXPECT_EQ(polygons->getAttributeValue("NumberOfTriangles").getValueCopy<uint32_t>(), 4u);
  EXPECT_EQ(polygons->getAttributeValue("NumberOfPolygonIndexRanges").getValueCopy<unsigned>(), 1u);
  primitive->setVertexBuffer(buffer);
  primitive->setPolygonBuffer(polygons);
  primitive->destroy(true);
}

} // namespace

} // namespace OvPrimitiveTestCases
