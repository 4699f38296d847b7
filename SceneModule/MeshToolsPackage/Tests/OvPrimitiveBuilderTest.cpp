/*
 * Drives OvPrimitiveBuilder through recording sessions and checks what they leave in the
 * primitive's vertex, index and polygon buffers. A session makes a primitive from a format string,
 * opens it with begin, records vertices and then indices that name them, and closes with end.
 * Between begin and end the buffers may hold more room than was recorded, so sizes seen there are
 * capacities; after end they are the recorded counts. Messages are compared through reports(),
 * which hands over those gathered since it was last read, so an exact match also shows that
 * nothing else was reported.
 */
#include "OvMeshToolsTestSupport.h"

#include "ResourcePackage/OvAttributeFormat.h"

#include <cstring>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveBuilderTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using Testing::indicesOf;
using Testing::OvPrimitiveHolder;
typedef OvPrimitiveBuilder Builder;

::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Adds nothing to its base; it gives these tests a suite name of their own.
class OvPrimitiveBuilderTest : public Testing::OvMeshToolsTest
{
};

TEST_F(OvPrimitiveBuilderTest, BeginGivesEmptyBuffersTheirFirstRoomAndBothGrowByDoubling)
{
  // The holder is declared before the builder, so the builder is destroyed first, while the holder
  // is still there.
  OvPrimitiveHolder primitive(Builder::create("P3fNfT02f"));
  Builder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  // Room and count are separate: begin gives 16 elements of room to each empty buffer, yet the
  // builder still counts 0 recorded vertices and indices.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 16u);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 16u);
  EXPECT_EQ(builder.getNbVertices(), 0u);
  EXPECT_EQ(builder.getNbIndices(), 0u);
  // Sixteen vertices fill the room exactly and must not grow it. Growth comes when a vertex finds
  // no place, so the seventeenth takes the buffer from 16 to 32.
  for (unsigned v = 0; v < 16; ++v)
    builder.addVertex(float(v), float(2 * v), float(3 * v));
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 16u);
  builder.addVertex(16.0f, 32.0f, 48.0f);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 32u);
  // Growing must carry the first 16 vertices over; v = 16 is the one that caused the growth.
  for (unsigned v = 0; v < 17; ++v)
    EXPECT_EQ(builder.getVertexPosition(v), OvVec3<float>(float(v), float(2 * v), float(3 * v))) << v;
  // Five triangles take 15 of the 16 indices; the sixth grows the buffer first.
  for (unsigned t = 0; t < 5; ++t)
    builder.addTriangle(t, t + 1, t + 2);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 16u);
  builder.addTriangle(5, 6, 7);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 32u);
  // The call trims both buffers from 32 to what was recorded: 17 vertices and 6 * 3 = 18 indices.
  // Index 17 is then the last corner of triangle (5, 6, 7).
  builder.end();
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 17u);
  ASSERT_EQ(primitive->getIndexBuffer()->getNbIndices(), 18u);
  EXPECT_EQ(primitive->getIndexBuffer()->getIndex(17), 7u);
  EXPECT_EQ(primitive->getPolygonBuffer()->getNbTriangles(), 6u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvPrimitiveBuilderTest, AQuadIsTwoTrianglesInOneTriangleRangeBeforeEnd)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  Builder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  // The low bit of v gives x and the next bit y, so v = 2 lies at (0, 1) and v = 3 at (1, 1).
  for (unsigned v = 0; v < 4; ++v)
    builder.addVertex(float(v & 1), float(v >> 1), 0.0f);
  builder.addQuad(0, 1, 2, 3);
  // This reference is read again after end, so end has to keep the same polygon buffer in the
  // primitive.
  const OvPolygonBuffer& polygons = *primitive->getPolygonBuffer();
  ASSERT_EQ(polygons.getNbPolygonIndexRanges(), 1u);
  // Triangles update their range while recording: two triangles give start 0 and 6 indices before
  // end is called.
  EXPECT_EQ(polygons.getPolygonIndexRange(0), OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6));
  builder.end();
  EXPECT_EQ(polygons.getNbTriangles(), 2u);
  // Corners a, b, c, d become (a, b, c) and (c, d, a). The shared diagonal runs 2 to 0 in the
  // first and 0 to 2 in the second, so both keep the same winding.
  EXPECT_EQ(indicesOf(*primitive), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(OvPrimitiveBuilderTest, EndCreatesTheRangeOfWhatWasRecorded)
{
  struct Row
  {
    const char* name;
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    void (*record)(Builder&);
    unsigned nbRanges;
    // Also supplies the expected index count. The "nothing" row leaves it default-constructed,
    // which has to report 0 indices.
    OvPolygonIndexRange range;
  };
  // Two lines give 2 * 2 = 4 indices. A line followed by a triangle gives 2 + 3 = 5 indices under
  // one range, which takes the triangle type and starts at 0, so it covers the line's indices too.
  const Row rows[] = {
      {"lines", [](Builder& b) { b.addLine(0, 1), b.addLine(1, 2); }, 1, {OvPolygonIndexRange::eLines, 0, 4}},
      {"points",
       [](Builder& b) { b.addPoint(0), b.addPoint(2), b.addPoint(1); },
       1,
       {OvPolygonIndexRange::ePoints, 0, 3}},
      {"lines then triangle",
       [](Builder& b) { b.addLine(0, 1), b.addTriangle(0, 1, 2); },
       1,
       {OvPolygonIndexRange::eTriangles, 0, 5}},
      {"nothing", [](Builder&) {}, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(Builder::create("P3f"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    for (unsigned v = 0; v < 3; ++v)
      builder.addVertex(float(v), 0.0f, 0.0f);
    row.record(builder);
    builder.end();
    const OvPolygonBuffer& polygons = *primitive->getPolygonBuffer();
    ASSERT_EQ(polygons.getNbPolygonIndexRanges(), row.nbRanges);
    // Without a range there is no element 0 to read.
    if (row.nbRanges == 1) {
      EXPECT_EQ(polygons.getPolygonIndexRange(0), row.range);
    }
    // In the "nothing" row this is 0, so end also drops the 16 indices of room that begin made.
    EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), row.range.getNbIndices());
    EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 3u);
  }
}

TEST_F(OvPrimitiveBuilderTest, BeginRefusesWhatItCannotRecordAndRecordsNothing)
{
  // Each primitive lacks one of the parts begin checks.
  struct Row
  {
    const char* name;
    // Called once per row, inside the loop, so the row gets a fresh primitive that no earlier
    // begin has touched.
    OvPrimitive* (*make)();
    const char* message;
    // Expected lock state of the vertex buffer after the refusal and end. A missing or badly
    // formatted vertex buffer is refused before the lock is taken; failures on the index or
    // polygon part come after it, and the buffer is then still locked. Rows without a vertex
    // buffer don't use the value.
    bool verticesLocked;
  };
  const Row rows[] = {
      {"null primitive", []() -> OvPrimitive* { return nullptr; },
       "OvPrimitiveBuilder => Invalid primitive : pointer is null", false},
      {"no vertex buffer",
       []() {
         OvPrimitive* p = Builder::create("P3f");
         p->setVertexBuffer(nullptr);
         return p;
       },
       "OvPrimitiveBuilder => Invalid primitive : no vertex buffer, needs one", false},
      {"invalid format", []() { return Builder::create("P3fT12f"); },
       "OvPrimitiveBuilder => Invalid primitive : invalid vertex format", false},
      {"no index buffer",
       []() {
         OvPrimitive* p = Builder::create("P3f");
         p->setIndexBuffer(nullptr);
         return p;
       },
       "OvPrimitiveBuilder => Invalid primitive : no index buffer, needs one", true},
      {"16-bit indices",
       []() {
         OvPrimitive* p = Builder::create("P3f");
         // The buffer is present and empty, so the index type alone causes the refusal.
         p->setIndexBuffer(OvIndexBuffer::create(OvFoundation::UInt16, 0, true));
         return p;
       },
       "OvPrimitiveBuilder => Invalid primitive : only unsinged 32 bit indices are supported", true},
      {"no polygon buffer",
       []() {
         OvPrimitive* p = Builder::create("P3f");
         p->setPolygonBuffer(nullptr);
         return p;
       },
       "OvPrimitiveBuilder => Invalid primitive : no polygon buffer, needs one", true},
      {"two ranges",
       []() {
         OvPrimitive* p = Builder::create("P3f");
         // Both ranges are empty: the number of ranges is what begin objects to, not their
         // content. It also lets the loop below expect 0 indices in whatever ranges it finds.
         p->editPolygonBuffer()->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 0), 0);
         p->editPolygonBuffer()->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eLines, 0, 0), 1);
         return p;
       },
       "OvPrimitiveBuilder => Invalid primitive : only one polygon index range is supported per polygon buffer", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(row.make());
    Builder builder;
    EXPECT_FALSE(builder.begin(primitive.get(), Builder::cAll));
    // Exactly one message per row: begin stops at the first part that fails and does not go on to
    // report later ones.
    EXPECT_EQ(reports(), std::vector<std::string>{row.message});
    // Recording after the refusal and end change nothing.
    builder.addVertex(1.0f, 2.0f, 3.0f);
    builder.addTriangle(0, 0, 0);
    builder.end();
    // The null row has no buffers to look at.
    if (primitive.get() == nullptr)
      continue;
    if (const OvVertexBuffer* vertices = primitive->getVertexBuffer(0)) {
      EXPECT_EQ(vertices->isLocked(), row.verticesLocked);
    }
    if (const OvIndexBuffer* indices = primitive->getIndexBuffer()) {
      // Up to 16 is accepted because begin may already have given the index buffer its first room
      // when the polygon check fails.
      EXPECT_LE(indices->getNbIndices(), 16u);
    }
    if (const OvPolygonBuffer* polygons = primitive->getPolygonBuffer()) {
      for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
        EXPECT_EQ(range.getNbIndices(), 0u);
    }
  }
}

// Checks the format rule by itself, without a primitive or a session.
// BeginRefusesWhatItCannotRecordAndRecordsNothing covers how begin reacts to a format that breaks
// it.
TEST_F(OvPrimitiveBuilderTest, VertexFormatRule)
{
  using OvFoundation::Byte;
  using OvFoundation::Float;
  typedef OvAttributeFormat A;
  struct Row
  {
    const char* name;
    std::vector<A> attributes;
    bool valid;
  };
  // The refused rows differ from accepted ones in one respect: component count, component type,
  // texture set or kind of attribute. Colour passes as four bytes or four floats but not as three
  // bytes, and texture coordinates pass with one to three components in this test and the next,
  // but not with four. Adding 1 to an enumerator gives an integer, hence the cast back in the
  // second texture set.
  const Row rows[] = {
      {"position, normal, colour, texture",
       {A(A::ePosition, Float, 3, false), A(A::eNormal, Float, 3, false), A(A::eColor, Byte, 4, false),
        A(A::eTextureCoord0, Float, 2, false)},
       true},
      {"float colour", {A(A::ePosition, Float, 3, false), A(A::eColor, Float, 4, false)}, true},
      {"one texture component", {A(A::eTextureCoord0, Float, 1, false)}, true},
      {"second texture set",
       {A(A::ePosition, Float, 3, false), A(A::OvAttributeType(A::eTextureCoord0 + 1), Float, 2, false)},
       false},
      {"two-component normal", {A(A::eNormal, Float, 2, false)}, false},
      {"double position", {A(A::ePosition, OvFoundation::Double, 3, false)}, false},
      {"three-component colour", {A(A::eColor, Byte, 3, false)}, false},
      {"four texture components", {A(A::eTextureCoord0, Float, 4, false)}, false},
      {"user attribute", {A(A::eUser0, Float, 1, false)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvVertexFormat* format = OvVertexFormat::create(row.attributes);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(Builder::isVertexFormatValid(*format), row.valid);
  }
  // A position is not required: a format without attributes has none that could break the rule.
  EXPECT_TRUE(Builder::isVertexFormatValid(OvVertexFormat())) << "empty";
}

TEST_F(OvPrimitiveBuilderTest, CurrentAttributesGoToEveryAddedVertexAsTheFormatHoldsThem)
{
  {
    // Three texture components: the two-component setter fills the third with 0, and the next
    // vertex takes the values set after the first was added. The double position is stored as
    // floats.
    OvPrimitiveHolder primitive(Builder::create("P3fT03f"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    builder.setCurrentTexCoord(OvVec2<float>(0.5f, 0.25f));
    builder.addVertex(0.0f, 0.0f, 0.0f);
    builder.setCurrentTexCoord(1.0f, 2.0f, 3.0f);
    builder.addVertex(OvVec3<double>(1, 2, 3));
    EXPECT_EQ(builder.getVertexTexCoord(0), OvVec3<float>(0.5f, 0.25f, 0.0f));
    EXPECT_EQ(builder.getVertexTexCoord(1), OvVec3<float>(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(builder.getVertexPosition(1), OvVec3<float>(1.0f, 2.0f, 3.0f));
    builder.end();
  }
  {
    // One texture component: a vertex takes 12 + 4 = 16 bytes. The y value 0.25 has no place in
    // it, so it is dropped and reads back as 0.
    OvPrimitiveHolder primitive(Builder::create("P3fT01f"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    builder.setCurrentTexCoord(OvVec2<float>(0.5f, 0.25f));
    builder.addVertex(0.0f, 0.0f, 0.0f);
    builder.addVertex(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(builder.getVertexTexCoord(0), OvVec3<float>(0.5f, 0.0f, 0.0f));
    // The next vertex's position follows the single component.
    EXPECT_EQ(builder.getVertexPosition(1), OvVec3<float>(0.0f, 0.0f, 0.0f));
    builder.end();
  }
  {
    OvPrimitiveHolder primitive(Builder::create("P3fNfC4B"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    // Current values stay in force until they are set again, so one call here serves the six
    // vertices added below.
    builder.setCurrentColor(OvColor(1.0f, 0.0f, 0.5f, 0.25f));
    builder.setCurrentNormal(0.0f, 1.0f, 0.0f);
    for (unsigned v = 0; v < 6; ++v)
      builder.addVertex(float(v), 0.0f, 0.0f);
    // The colour of vertex 0 starts after position and normal, 12 + 12 = 24 bytes. Components are
    // scaled by 255 and rounded to nearest: 0.5 gives 127.5, stored as 128, and 0.25 gives 63.75,
    // stored as 64.
    const unsigned char* bytes = primitive->getVertexBuffer(0)->getDataBuffer()->getData() + 24;
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{255, 0, 128, 64}));
    EXPECT_EQ(builder.getVertexNormal(5), OvVec3<float>(0.0f, 1.0f, 0.0f));
    // Reading divides the byte by 255, so 0.5 comes back as 128 / 255 and not as the value that
    // was set.
    EXPECT_EQ(builder.getVertexColor(3), OvColor(1.0f, 0.0f, float(128 / 255.0), float(64 / 255.0)));
    // The second argument is the end of the run and is not part of it: (4, 4) colours nothing,
    // while (0, 3) colours vertices 0, 1 and 2.
    builder.setVerticesColor(4, 4, OvColor::black);
    EXPECT_EQ(builder.getVertexColor(4), OvColor(1.0f, 0.0f, float(128 / 255.0), float(64 / 255.0)));
    builder.setVerticesColor(0, 3, OvColor::black);
    for (unsigned v = 0; v < 6; ++v)
      EXPECT_EQ(builder.getVertexColor(v) == OvColor::black, v < 3) << v;
    builder.setVertexPosition(2, OvVec3<float>(7, 8, 9));
    builder.setVertexNormal(2, 1, 0, 0);
    EXPECT_EQ(builder.getVertexPosition(2), OvVec3<float>(7, 8, 9));
    EXPECT_EQ(builder.getVertexNormal(2), OvVec3<float>(1, 0, 0));
    builder.end();
  }
  {
    // A float colour is accepted but neither written nor read.
    OvPrimitiveHolder primitive(Builder::create("P3fC4f"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    // These bytes go straight into the room begin made, where the colour of vertex 0 lies, 12
    // bytes in after its position. They are still there after addVertex if it skips a float
    // colour. The copy is compared bit for bit in effect, since nothing converts the values.
    const float marker[4] = {0.125f, 0.25f, 0.5f, 0.75f};
    std::memcpy(primitive->getVertexBuffer(0)->getDataBuffer().editPointer()->editData() + 12, marker, 16);
    builder.setCurrentColor(1.0f, 1.0f, 1.0f, 1.0f);
    builder.addVertex(1.0f, 2.0f, 3.0f);
    float after[4];
    std::memcpy(after, primitive->getVertexBuffer(0)->getDataBuffer()->getData() + 12, 16);
    EXPECT_EQ(std::vector<float>(after, after + 4), std::vector<float>(marker, marker + 4));
    // Black stands for a colour the builder does not read, even though the marker bytes are
    // present.
    EXPECT_EQ(builder.getVertexColor(0), OvColor::black);
    builder.end();
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvPrimitiveBuilderTest, SingleVerticesPastTheBufferAreNeitherReadNorWritten)
{
  OvPrimitiveHolder primitive(Builder::create("P3fNfC4BT02f"));
  Builder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  builder.setCurrentColor(OvColor(0.0f, 1.0f, 0.0f, 1.0f));
  for (unsigned v = 0; v < 3; ++v)
    builder.addVertex(float(v), 1.0f, 2.0f);
  const OvVertexBuffer& vertices = *primitive->getVertexBuffer(0);
  // This is the room of 16, not the 3 recorded vertices, because the accessors are checked here
  // against what the buffer holds.
  const uint32_t held = vertices.getNbVertices();
  // The recorded vertices; the others of the buffer's room hold nothing yet.
  const unsigned char* bytes = vertices.getDataBuffer()->getData();
  const std::vector<unsigned char> before(bytes, bytes + size_t(3) * vertices.getVertexSize());
  // The first values sit just past the buffer; the large ones test the arithmetic. Adding 1 to
  // 0xFFFFFFFF wraps to 0 in 32 bits, and a 36-byte vertex times 0x7FFFFFFF no longer fits in 32
  // bits, so a bounds check made after such a step could let them pass.
  for (unsigned i : {held, held + 1, 0x00FFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(i);
    builder.setVertexPosition(i, 7, 8, 9);
    builder.setVertexNormal(i, 1, 0, 0);
    builder.setVertexColor(i, OvColor::black);
    builder.setVertexTexCoord(i, 0.5f, 0.5f, 0.0f);
    // Reads past the buffer answer with zeros, and with black for the colour, instead of failing.
    EXPECT_EQ(builder.getVertexPosition(i), OvVec3<float>(0, 0, 0));
    EXPECT_EQ(builder.getVertexNormal(i), OvVec3<float>(0, 0, 0));
    EXPECT_EQ(builder.getVertexColor(i), OvColor::black);
    EXPECT_EQ(builder.getVertexTexCoord(i), OvVec3<float>(0, 0, 0));
  }
  bytes = vertices.getDataBuffer()->getData();
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + before.size()), before);
  // A run of vertices colours those the buffer holds.
  builder.setVerticesColor(1, 0xFFFFFFFFu, OvColor::black);
  // The run starts at 1 and its end is cut to the buffer, so vertex 0 keeps its green.
  for (unsigned v = 0; v < 3; ++v)
    EXPECT_EQ(builder.getVertexColor(v) == OvColor::black, v >= 1) << v;
  builder.end();
  // Writes past the buffer do not count as recorded vertices, so end still trims to 3.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 3u);
}

TEST_F(OvPrimitiveBuilderTest, PolygonsOfTooFewCornersOrNoAlgorithmAreReported)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  // With this value a three-corner polygon still goes in as it is; the five-corner one needs
  // triangulating and fails.
  Builder builder(Builder::OvTriangulatorAlgorithm(2));
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  // Vertices 0 to 3 are the corners of a unit square at z = 0; vertex 4 lies above corner 3, at
  // (0, 1, 1).
  for (unsigned v = 0; v < 5; ++v)
    builder.addVertex(float(v == 1 || v == 2), float(v >= 2), float(v == 4));
  std::vector<int> two{0, 1};
  builder.addPolygon(two);
  EXPECT_EQ(reports(), std::vector<std::string>{
                           "OvPrimitiveBuilder => Unable to add polygon : array contains less than 3 points!"});
  EXPECT_EQ(builder.getNbIndices(), 0u);
  std::vector<int> three{0, 1, 2};
  builder.addPolygon(three);
  EXPECT_EQ(builder.getNbIndices(), 3u);
  std::vector<int> five{0, 1, 2, 3, 4};
  builder.addPolygon(five);
  EXPECT_EQ(reports(), std::vector<std::string>{"OvPrimitiveBuilder => Unable to triangulate"});
  // A failed polygon leaves no partial result: the count stays at the 3 indices of the triangle.
  EXPECT_EQ(builder.getNbIndices(), 3u);
  builder.end();
}

TEST_F(OvPrimitiveBuilderTest, TheReadOnlyFormKeepsCountsAndMarksNoData)
{
  OvPrimitiveHolder primitive(Builder::create("P3fNf"));
  {
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    for (unsigned v = 0; v < 3; ++v)
      builder.addVertex(float(v), 0.0f, 0.0f);
    builder.addTriangle(0, 1, 2);
    builder.end();
  }
  // Clears the marks left by the first session, so any mark found at the end comes from the
  // read-only one.
  primitive->getVertexBuffer(0)->resetDataModified();
  primitive->getIndexBuffer()->resetDataModified();
  const uint32_t version = primitive->getPolygonBuffer()->getVersion();
  // The pointer to const selects the read-only form of begin.
  const OvPrimitive* readOnly = primitive.get();
  Builder builder;
  // Despite cReset, the recorded counts are taken over: 3 vertices and 3 indices, not 0.
  ASSERT_TRUE(builder.begin(readOnly, Builder::cAll | Builder::cReset));
  EXPECT_EQ(builder.getNbVertices(), 3u);
  EXPECT_EQ(builder.getNbIndices(), 3u);
  EXPECT_EQ(builder.getVertexPosition(2), OvVec3<float>(2, 0, 0));
  builder.end();
  EXPECT_FALSE(primitive->getVertexBuffer(0)->isDataModified());
  EXPECT_FALSE(primitive->getIndexBuffer()->isDataModified());
  EXPECT_EQ(primitive->getPolygonBuffer()->getVersion(), version);
  EXPECT_FALSE(primitive->getVertexBuffer(0)->isLocked());
}

TEST_F(OvPrimitiveBuilderTest, RecordingIntoEmptyBuffersOpenedReadOnlyGrowsThemFirst)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  const OvPrimitive* readOnly = primitive.get();
  Builder builder;
  ASSERT_TRUE(builder.begin(readOnly, Builder::cAll));
  // Unlike the writable form, this begin makes no room, so the first recorded element has to do
  // it.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 0u);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 0u);
  builder.addVertex(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 16u);
  EXPECT_EQ(builder.getVertexPosition(0), OvVec3<float>(1, 2, 3));
  builder.addPoint(0);
  // The first growth of the index buffer gives 32 here, while the vertex buffer's gave 16.
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 32u);
  builder.end();
  // Recording makes end trim the buffers and create the range, although the primitive was opened
  // read-only.
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 1u);
  EXPECT_EQ(indicesOf(*primitive), std::vector<uint32_t>{0});
  ASSERT_EQ(primitive->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(primitive->getPolygonBuffer()->getPolygonIndexRange(0),
            OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 1));
}

TEST_F(OvPrimitiveBuilderTest, TrianglesWithoutAPolygonBufferLeaveItAbsent)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  primitive->setPolygonBuffer(nullptr);
  Builder builder;
  // Leaving out the polygon part is what lets begin succeed; with cAll a missing polygon buffer is
  // refused. addQuad then has to record its six indices without a range to update.
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cVertices | Builder::cIndices));
  for (unsigned v = 0; v < 4; ++v)
    builder.addVertex(float(v), float(v * v), 0.0f);
  builder.addQuad(0, 1, 2, 3);
  builder.end();
  EXPECT_EQ(primitive->getPolygonBuffer(), nullptr);
  EXPECT_EQ(indicesOf(*primitive), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(OvPrimitiveBuilderTest, EndWithoutASuccessfulBeginDoesNothing)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  {
    // A builder that was never opened has no primitive to close.
    Builder builder;
    builder.end();
  }
  Builder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  builder.addVertex(0.0f, 0.0f, 0.0f);
  builder.addPoint(0);
  builder.end();
  // A second end, and an end after a refused begin, leave the primitive as the first left it.
  builder.end();
  OvPrimitiveHolder other(Builder::create("P3fT12f"));
  // After this refusal the builder must not act on the first primitive again; its counts of 1 are
  // checked below.
  EXPECT_FALSE(builder.begin(other.get(), Builder::cAll));
  builder.end();
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 1u);
  EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 1u);
  EXPECT_FALSE(primitive->getVertexBuffer(0)->isLocked());
}

TEST_F(OvPrimitiveBuilderTest, CopiesOwnTheirTables)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  // Allocated with new so that it can be deleted before the copies are asked. A table shared with
  // the original would then be gone.
  Builder* original = new Builder;
  ASSERT_TRUE(original->begin(primitive.get(), Builder::cAll));
  for (unsigned v = 0; v < 5; ++v)
    original->addVertex(float(v % 3), float(v / 3 + (v == 4)), 0.0f);
  original->addTriangle(0, 1, 2);
  original->addTriangle(2, 1, 3);
  std::vector<int> outline{0, 1, 3, 4};
  original->addPolygon(outline); // makes the tessellator
  // Run before copying, so the connectivity table exists when the copies are made. Triangle 0 runs
  // 1 to 2 along its edge 1, and triangle 1 runs 2 to 1 along its edge 0.
  EXPECT_EQ(original->getOppositeEdge(Builder::OvEdge(0, 1)), Builder::OvEdge(1, 0));
  Builder copy(*original);
  // Default-constructed first, so that the next line runs the assignment operator and not the copy
  // constructor.
  Builder assigned;
  assigned = *original;
  original->end();
  delete original;
  EXPECT_EQ(copy.getOppositeEdge(Builder::OvEdge(1, 0)), Builder::OvEdge(0, 1));
  EXPECT_EQ(assigned.getOppositeEdge(Builder::OvEdge(0, 1)), Builder::OvEdge(1, 0));
  EXPECT_TRUE(reports().empty());
}

} // namespace OvPrimitiveBuilderTestCases

namespace OvPrimitiveBuilderTestCases {

TEST_F(OvPrimitiveBuilderTest, ThePolygonBufferCountsEveryTriangleByEnd)
{
  // Opened read-only and without the polygon part: the range and the counts still follow.
  for (const unsigned flags : {Builder::cAll, Builder::cVertices | Builder::cIndices}) {
    SCOPED_TRACE(flags);
    OvPrimitiveHolder primitive(Builder::create("P3f"));
    const OvPrimitive* readOnly = primitive.get();
    Builder builder;
    ASSERT_TRUE(builder.begin(readOnly, flags));
    for (unsigned v = 0; v < 40; ++v)
      builder.addVertex(float(v), float(v % 3), 0.0f);
    // A strip of 37 triangles, whose highest corner is 36 + 2 = 38, inside the 40 vertices. Its
    // 111 indices outgrow the first room, so the counts must also survive growth.
    for (unsigned t = 0; t < 37; ++t) {
      builder.addTriangle(t, t + 1, t + 2);
      // Checked after each triangle because the range has to follow during recording, not just at
      // end.
      ASSERT_EQ(primitive->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 3 * (t + 1));
    }
    builder.end();
    EXPECT_EQ(primitive->getPolygonBuffer()->getNbTriangles(), 37u);
    EXPECT_EQ(primitive->getPolygonBuffer()->getNbPolygons(), 37u);
    EXPECT_EQ(primitive->getIndexBuffer()->getNbIndices(), 111u);
  }
}

} // namespace OvPrimitiveBuilderTestCases
