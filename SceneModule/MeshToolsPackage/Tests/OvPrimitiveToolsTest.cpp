/*
 * Checks the mesh tools that merge primitives and vertex buffers, look for free attribute indexes,
 * add user and skinning attributes, make back faces and build a ray intersection tree. The tests
 * get their input from two builders, primitiveOf for indexed "P3f" primitives and buffer for
 * vertex buffers of any float format, whose values follow from vertex and float number, so
 * expected results can be worked out by hand. floatsOf turns a vertex buffer back into a flat list
 * for comparison. Where a tool must refuse its input, the tests also look at what was there
 * before, by pointer, count or format, to show that it stayed.
 */
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"

#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvGeometry.h"

#include <gtest/gtest.h>

#include <functional>

namespace OvPrimitiveToolsTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using Range = OvPolygonIndexRange;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class OvPrimitiveToolsTest : public OvMeshToolsTest
{
};

// A "P3f" primitive of n vertices (vertex v at (v, tag, 0)) with the indices and ranges.
OvPrimitive* primitiveOf(uint32_t n, float tag, const std::vector<uint32_t>& indices, const std::vector<Range>& ranges)
{
  // Three floats per vertex, so n = 2 and tag = 5 give 0, 5, 0, 1, 5, 0. The tag sits in y and
  // tells the vertices of one source from those of another after a merge.
  std::vector<float> positions;
  for (uint32_t v = 0; v < n; ++v)
    positions.insert(positions.end(), {float(v), tag, 0.0f});
  OvPrimitive* p = createTrianglePrimitive(positions, indices);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // Ranges go in one after the other with the same position argument, and the merge test relies on
  // reading them back in this order.
  for (const Range& r : ranges)
    polygons->insertPolygonIndexRange(r, 0xFFFFFFFFu);
  p->setPolygonBuffer(polygons);
  return p;
}

// Float k of vertex v is base + 10 * v + k: with base 100, vertex 1 of "Nf" holds 110, 111, 112.
// Up to ten floats per vertex, no value occurs twice in a buffer, so a misplaced float shows. The
// format must consist of 4-byte floats.
OvVertexBuffer* buffer(const char* format, uint32_t n, float base = 0.0f)
{
  OvVertexBuffer* b = OvVertexBuffer::create(OvVertexFormat::create(format), n, false);
  // The vertex size is in bytes, hence the division by 4 to count floats.
  const uint32_t floats = b->getVertexSize() / 4;
  for (uint32_t v = 0; v < n; ++v) {
    std::vector<float> values(floats);
    for (uint32_t k = 0; k < floats; ++k)
      values[k] = base + float(v * 10 + k);
    b->setVertex(v, values.data());
  }
  return b;
}

// Copies the whole buffer in one block, vertex after vertex, which presumes a format made of
// floats alone. A buffer without vertices gives an empty list and its vertex 0 is not asked for.
std::vector<float> floatsOf(const OvVertexBuffer& b)
{
  std::vector<float> values(size_t(b.getNbVertices()) * b.getVertexSize() / 4);
  if (!values.empty())
    std::memcpy(values.data(), b.getVertex(0), values.size() * 4);
  return values;
}

// Every case starts from two primitives that are first shown to be mergeable, so the refusal can
// come only from the one change made afterwards, or from the shortened list.
TEST_F(OvPrimitiveToolsTest, MergeRefusesWhatCannotBeDrawnAlike)
{
  struct Case
  {
    const char* name;
    std::function<void(OvPrimitive&, OvPrimitive&)> change;
    // How many of the two primitives are handed to the merge; 1 tests a list with nothing to merge
    // with.
    size_t count;
  };
  const Case cases[] = {
      {"one primitive", [](OvPrimitive&, OvPrimitive&) {}, 1},
      {"cull modes differ",
       [](OvPrimitive& a, OvPrimitive& b) {
         // Picks whichever of the two modes a does not have, so the pair differs whatever the
         // default cull mode is.
         b.setCullMode(a.getCullMode() == OvPrimitive::eCullFront ? OvPrimitive::eCullBack : OvPrimitive::eCullFront);
       },
       2},
      {"face modes differ", [](OvPrimitive&, OvPrimitive& b) { b.setFaceMode(OvPrimitive::eClockwise); }, 2},
      {"point sizes differ", [](OvPrimitive&, OvPrimitive& b) { b.setPointSize(3.0f); }, 2},
      {"two vertex buffers each",
       [](OvPrimitive& a, OvPrimitive& b) {
         // Both primitives get the same second buffer layout, which leaves the number of buffers
         // as the sole reason to refuse.
         a.insertVertexBuffer(buffer("Nf", 3), 1);
         b.insertVertexBuffer(buffer("Nf", 3), 1);
       },
       2},
      {"formats differ", [](OvPrimitive&, OvPrimitive& b) { b.setVertexBuffer(buffer("P2f", 3)); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder a(primitiveOf(3, 0, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}));
    OvPrimitiveHolder b(primitiveOf(3, 1, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}));
    // Guards the test itself: if the unchanged pair could not be merged, the null result below
    // would prove nothing.
    EXPECT_TRUE(canMergePrimitive(a.get(), b.get()));
    c.change(*a, *b);
    std::vector<OvPrimitive*> list = {a.get(), b.get()};
    // Cuts the list to its first primitive when count is 1 and changes nothing when it is 2.
    list.resize(c.count);
    EXPECT_EQ(mergePrimitive(list), nullptr);
  }
  EXPECT_FALSE(canMergePrimitive(nullptr, nullptr));
}

// Merged vertices are the sources' vertices end to end, indices move up by the number of vertices
// before them, and range starts by the number of indices before them. Neighbouring ranges become
// one only if both are triangle lists. Strips and fans must stay apart, because a joined strip
// would draw extra triangles across the seam and a joined fan would turn around the first fan's
// centre.
TEST_F(OvPrimitiveToolsTest, MergeShiftsIndicesAndJoinsOnlyListRanges)
{
  struct Source
  {
    uint32_t vertices;
    std::vector<uint32_t> indices;
    std::vector<Range> ranges;
  };
  struct Case
  {
    const char* name;
    std::vector<Source> sources;
    std::vector<Range> expected;
  };
  // In the last case the sources have 7, 7 and 3 indices. The second source's triangles move from
  // 4 to 4 + 7 = 11, the third's from 0 to 14, and since 11 + 3 = 14 they join as (11, 6). The two
  // strips at 3 and 7 also touch, yet stay two.
  const Case cases[] = {
      {"triangles and triangles",
       {{4, {0, 1, 2, 0, 2, 3}, {Range(Range::eTriangles, 0, 6)}}, {3, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}}},
       {Range(Range::eTriangles, 0, 9)}},
      {"triangles and lines",
       {{4, {0, 1, 2, 0, 2, 3}, {Range(Range::eTriangles, 0, 6)}}, {3, {0, 1, 2}, {Range(Range::eLines, 0, 3)}}},
       {Range(Range::eTriangles, 0, 6), Range(Range::eLines, 6, 3)}},
      {"two strips stay two",
       {{4, {0, 1, 2, 3}, {Range(Range::eTriangleStrip, 0, 4)}}, {3, {0, 1, 2}, {Range(Range::eTriangleStrip, 0, 3)}}},
       {Range(Range::eTriangleStrip, 0, 4), Range(Range::eTriangleStrip, 4, 3)}},
      {"two fans stay two",
       {{4, {0, 1, 2, 3}, {Range(Range::eTriangleFan, 0, 4)}}, {4, {0, 1, 2, 3}, {Range(Range::eTriangleFan, 0, 4)}}},
       {Range(Range::eTriangleFan, 0, 4), Range(Range::eTriangleFan, 4, 4)}},
      {"several ranges, range by range",
       {{5, {0, 1, 2, 3, 4, 0, 1}, {Range(Range::eTriangles, 0, 3), Range(Range::eTriangleStrip, 3, 4)}},
        {4, {0, 1, 2, 3, 0, 1, 2}, {Range(Range::eTriangleStrip, 0, 4), Range(Range::eTriangles, 4, 3)}},
        {3, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}}},
       {Range(Range::eTriangles, 0, 3), Range(Range::eTriangleStrip, 3, 4), Range(Range::eTriangleStrip, 7, 4),
        Range(Range::eTriangles, 11, 6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The holders keep the sources alive until the merged primitive has been compared with them.
    std::vector<OvPrimitiveHolder*> holders;
    std::vector<OvPrimitive*> list;
    std::vector<uint32_t> expectedIndices;
    std::vector<float> expectedVertices;
    uint32_t offset = 0;
    for (size_t s = 0; s < c.sources.size(); ++s) {
      const Source& source = c.sources[s];
      // The source's number serves as tag, so the y of a merged vertex tells which source it came
      // from.
      holders.push_back(new OvPrimitiveHolder(primitiveOf(source.vertices, float(s), source.indices, source.ranges)));
      list.push_back(holders.back()->get());
      // With sources of 4 and 3 vertices, the second one's indices 0, 1, 2 are expected as 4, 5,
      // 6.
      for (uint32_t i : source.indices)
        expectedIndices.push_back(i + offset);
      const std::vector<float> v = floatsOf(*list.back()->getVertexBuffer(0));
      expectedVertices.insert(expectedVertices.end(), v.begin(), v.end());
      offset += source.vertices;
    }
    // Drawing settings are put on the first source alone, as the merged primitive takes them from
    // there. The negative point size must come out as 0 and must not stop the merge with sources
    // that kept their default.
    list[0]->setPointSize(-2.0f);
    list[0]->setLineDrawingCustomDashPattern({4, 4});
    list[0]->setStippleFactor(3);
    OvPrimitiveHolder merged(mergePrimitive(list));
    ASSERT_NE(merged.get(), nullptr);
    EXPECT_EQ(floatsOf(*merged->getVertexBuffer(0)), expectedVertices);
    EXPECT_EQ(indicesOf(*merged), expectedIndices);
    EXPECT_EQ(merged->getIndexBuffer()->getIndexFormat().getBaseType(), OvFoundation::UInt32);
    EXPECT_TRUE(merged->getVertexBuffer(0)->isStatic());
    EXPECT_EQ(merged->getPolygonBuffer()->getPolygonIndexRanges(), c.expected);
    EXPECT_EQ(merged->getPointSize(), 0.0f);
    EXPECT_EQ(merged->getStippleFactor(), 3);
    EXPECT_EQ(merged->getLineDrawingCustomDashPatternAsInteger(), list[0]->getLineDrawingCustomDashPatternAsInteger());
    // The second source is the one to look at: its offset is not 0, so shifting indices in place
    // would show here.
    EXPECT_EQ(indicesOf(*list[1]), c.sources[1].indices) << "sources unchanged";
    for (OvPrimitiveHolder* h : holders)
      delete h;
  }
}

// Two buffers become one whose vertices hold the attributes of the first followed by those of the
// second. This needs equal vertex counts and no attribute present in both; otherwise the result is
// null.
TEST_F(OvPrimitiveToolsTest, VertexBuffersMergeSideBySide)
{
  OvVertexBuffer* positions = buffer("P3f", 2);
  // The base of 100 keeps the normals' values clear of the positions' values in the merged list.
  OvVertexBuffer* normals = buffer("Nf", 2, 100.0f);
  OvVertexBuffer* merged = mergeVertexBufferAttributes(*positions, *normals);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->getVertexFormat(), OvVertexFormat::create("P3fNf"));
  // Three position floats and three normal floats, 6 * 4 bytes.
  EXPECT_EQ(merged->getVertexSize(), 24u);
  EXPECT_TRUE(merged->isStatic());
  // Vertex by vertex, not buffer by buffer: 0, 1, 2 and 100, 101, 102 form vertex 0, the rest
  // vertex 1.
  EXPECT_EQ(floatsOf(*merged), (std::vector<float>{0, 1, 2, 100, 101, 102, 10, 11, 12, 110, 111, 112}));
  EXPECT_EQ(merged->getVertexAttributeSemanticAsString(),
            positions->getVertexAttributeSemanticAsString() + normals->getVertexAttributeSemanticAsString());
  OvVertexBuffer* twice = buffer("NfC4f", 2);
  EXPECT_EQ(mergeVertexBufferAttributes(*merged, *twice), nullptr) << "both hold N";
  OvVertexBuffer* shorter = buffer("C4f", 1);
  EXPECT_EQ(mergeVertexBufferAttributes(*positions, *shorter), nullptr) << "counts differ";
  // These buffers belong to no primitive, so the test destroys them itself, the merge's inputs as
  // well as its result.
  for (OvVertexBuffer* b : {positions, normals, merged, twice, shorter})
    b->destroy(true);

  // A primitive's buffers, all of them into one; on failure it keeps them.
  OvPrimitiveHolder p(primitiveOf(2, 0, {0, 1}, {Range(Range::eLines, 0, 2)}));
  p->insertVertexBuffer(buffer("Nf", 2), 1);
  p->insertVertexBuffer(buffer("C4f", 2), 2);
  // Starts as true, so that reading false afterwards proves the call wrote to it.
  bool flag = true;
  EXPECT_TRUE(mergeVertexBufferOfPrimitive(*p, &flag));
  EXPECT_FALSE(flag);
  ASSERT_EQ(p->getNbVertexBuffers(), 1u);
  EXPECT_EQ(p->getVertexBuffer(0)->getVertexFormat(), OvVertexFormat::create("P3fNfC4f"));
  // The merged buffer already holds N, so a second N cannot join it. The call must then fail and
  // leave both buffers in place; it also runs without a flag to write to.
  p->insertVertexBuffer(buffer("Nf", 2), 1);
  EXPECT_FALSE(mergeVertexBufferOfPrimitive(*p, nullptr));
  EXPECT_EQ(p->getNbVertexBuffers(), 2u);
  OvPrimitiveHolder single(primitiveOf(1, 0, {}, {}));
  EXPECT_TRUE(mergeVertexBufferOfPrimitive(*single, nullptr)) << "one buffer: nothing to do";
}

// User attributes are offered indexes 0 to 14 and texture coordinates 0 to 6, less those the
// format already uses. The last index, 15 or 7, is not offered even when free, which is why
// "P3fT72f", with T7 in use, still yields all of 0 to 6.
TEST_F(OvPrimitiveToolsTest, FreeSlotsSkipActiveAttributesAndTheLastIndex)
{
  struct Case
  {
    const char* format;
    // Chooses the function under test: true for user attributes, false for texture coordinates.
    bool user;
    std::vector<unsigned> expected;
  };
  const Case cases[] = {
      {"P3fU01fU61f", true, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"P3f", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"P3fT02fT32f", false, {1, 2, 4, 5, 6}},
      {"P3fT72f", false, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OvVertexBuffer* b = OvVertexBuffer::create(OvVertexFormat::create(c.format), 1, false);
    ASSERT_NE(b, nullptr);
    // The 99 already in the list must survive in front, which shows that the results are appended.
    std::vector<unsigned> found = {99};
    c.user ? findFreeUserAttributeIndexes(b, found) : findFreeTextureAttributeIndexes(b, found);
    std::vector<unsigned> expected = {99};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(found, expected) << "appended, not cleared";
    b->destroy(true);
  }
  // Without a buffer nothing is appended, rather than every index being reported as free.
  std::vector<unsigned> none;
  findFreeUserAttributeIndexes(nullptr, none);
  findFreeTextureAttributeIndexes(nullptr, none);
  EXPECT_TRUE(none.empty());
}

// Adding a user attribute widens the primitive's vertex buffer: the format grows at its end, old
// values are kept and the new floats read 0. The returned array describes the attribute that was
// added.
TEST_F(OvPrimitiveToolsTest, UserAttributesTakeTheFirstFreeIndex)
{
  OvPrimitiveHolder p(primitiveOf(3, 0, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}));
  // U0 to U5 are in use, so the first free index is 6 and a three-float attribute becomes "U63f":
  // index 6, then 3f.
  p->setVertexBuffer(buffer("P3fU01fU11fU21fU31fU41fU51f", 3));
  OvAttributeArray* array = addUserAttribute(*p, OvFoundation::Float, 3, "Tangent");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->getAttributeFormat().getFormatName(), "U63f");
  EXPECT_EQ(array->getNbElements(), 3u);
  EXPECT_EQ(p->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "P3fU01fU11fU21fU31fU41fU51fU63f");
  EXPECT_NE(p->getVertexBuffer(0)->getVertexAttributeSemanticAsString().find("Tangent"), std::string::npos);
  const std::vector<float> values = floatsOf(*p->getVertexBuffer(0));
  // A vertex grows from 9 to 12 floats, so vertex 1 starts at 12. Its float 8, the last old one,
  // was 1 * 10 + 8 = 18, and float 9 is the first new one.
  EXPECT_EQ(values[12 + 8], 18.0f) << "the vertices kept their values";
  EXPECT_EQ(values[12 + 9], 0.0f) << "the new attribute reads 0";

  // No free index: nothing changes.
  OvPrimitiveHolder full(primitiveOf(1, 0, {}, {}));
  // Fills user indexes 0 to 14, the whole range that can be handed out.
  std::string all = "P3f";
  for (unsigned u = 0; u < 15; ++u)
    all += "U" + std::to_string(u) + "1f";
  full->setVertexBuffer(buffer(all.c_str(), 1));
  // Comparing the pointer afterwards shows that the buffer was not even replaced by an equal one.
  const OvVertexBuffer* before = full->getVertexBuffer(0);
  EXPECT_EQ(addUserAttribute(*full, OvFoundation::Float, 1, nullptr), nullptr);
  EXPECT_EQ(full->getVertexBuffer(0), before);
}

// Weights (W) and indices (M) are added behind the existing attributes with one float per
// influence each, all 0.
TEST_F(OvPrimitiveToolsTest, SkinningAttributesAreZeroWeightsAndIndices)
{
  // The tag of 5 gives every vertex a y other than 0, so lost positions cannot pass for zeroed
  // ones.
  OvPrimitiveHolder p(primitiveOf(10, 5, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}));
  const std::vector<float> positions = floatsOf(*p->getVertexBuffer(0));
  addSkinningAttributes(*p, 4);
  ASSERT_EQ(p->getNbVertexBuffers(), 1u);
  const OvVertexBuffer& skinned = *p->getVertexBuffer(0);
  EXPECT_EQ(skinned.getVertexFormat()->getFormatName(), "P3fW4fM4f");
  const std::vector<float> values = floatsOf(skinned);
  // Ten vertices of 3 + 4 + 4 = 11 floats.
  ASSERT_EQ(values.size(), 110u);
  for (uint32_t v = 0; v < 10; ++v)
    for (uint32_t k = 0; k < 11; ++k)
      EXPECT_EQ(values[v * 11 + k], k < 3 ? positions[v * 3 + k] : 0.0f) << v << " " << k;

  // Nothing changes for no influence, or a buffer that already has W and M.
  for (uint8_t influences : {uint8_t(0), uint8_t(2)}) {
    // The cast prints a number; a uint8_t would be written to the trace as a character.
    SCOPED_TRACE(int(influences));
    const OvVertexBuffer* before = p->getVertexBuffer(0);
    addSkinningAttributes(*p, influences);
    EXPECT_EQ(p->getVertexBuffer(0), before);
    EXPECT_EQ(p->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "P3fW4fM4f");
  }
  // A primitive without a vertex buffer: no influence still adds none, while two influences create
  // a buffer that holds W and M and no position.
  OvPrimitiveHolder empty(OvPrimitive::create());
  addSkinningAttributes(*empty, 0);
  EXPECT_EQ(empty->getNbVertexBuffers(), 0u);
  addSkinningAttributes(*empty, 2);
  ASSERT_EQ(empty->getNbVertexBuffers(), 1u);
  EXPECT_EQ(empty->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "W2fM2f");
}

// The twin reuses the triangles in their original order, and its face mode alone makes them count
// as facing the other way. Its normals must point the other way too, so the vertex buffer is
// copied while the index and polygon buffers are shared.
TEST_F(OvPrimitiveToolsTest, BackFacesAreClockwiseTwinsWithNegatedNormals)
{
  OvGeometry* geometry = OvGeometry::create();
  // Held by the test while it works on the geometry, and given back before the geometry is
  // destroyed.
  geometry->addReference();
  OvPrimitive* lit = primitiveOf(3, 0, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)});
  lit->setName("Lit");
  lit->setVertexBuffer(buffer("P3fNf", 3));
  lit->setCullMode(OvPrimitive::eDisabled);
  geometry->insertPrimitive(lit, 0);
  // A primitive without vertices gets no twin, hence 2 + 1 = 3 primitives below, with the twin
  // after both.
  geometry->insertPrimitive(primitiveOf(0, 0, {}, {}), 1);
  createGeometryBackFaces(*geometry);
  ASSERT_EQ(geometry->getNbPrimitives(), 3u);
  const OvPrimitive& twin = *geometry->getPrimitive(2);
  EXPECT_EQ(twin.getName(), "Lit-BackFace");
  EXPECT_EQ(twin.getFaceMode(), OvPrimitive::eClockwise);
  EXPECT_EQ(twin.getCullMode(), OvPrimitive::eDisabled);
  EXPECT_EQ(twin.getIndexBuffer(), lit->getIndexBuffer());
  EXPECT_EQ(twin.getPolygonBuffer(), lit->getPolygonBuffer());
  // Must be a different buffer: negating normals in a shared one would spoil the front faces.
  ASSERT_NE(twin.getVertexBuffer(0), lit->getVertexBuffer(0));
  const std::vector<float> source = floatsOf(*lit->getVertexBuffer(0));
  const std::vector<float> copy = floatsOf(*twin.getVertexBuffer(0));
  ASSERT_EQ(copy.size(), source.size());
  // Of the six floats of a vertex, 0 to 2 are the position and stay, 3 to 5 the normal and change
  // sign.
  for (size_t i = 0; i < copy.size(); ++i)
    EXPECT_EQ(copy[i], i % 6 < 3 ? source[i] : -source[i]) << i;
  geometry->removeReference();
  geometry->destroy(true);
}

TEST_F(OvPrimitiveToolsTest, BackFacesKeepEveryVertexBufferOfTheirSource)
{
  // Normals and texture coordinates kept beside the positions: the twin draws with all of them,
  // its normals negated in whichever buffer holds them, the source's buffers left alone.
  OvGeometry* geometry = OvGeometry::create();
  geometry->addReference();
  OvPrimitive* lit = primitiveOf(3, 0, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)});
  lit->setName("Textured");
  // The base of 1 makes every normal component differ from 0, since a 0 compares equal to its
  // negation and would hide a missed one.
  lit->insertVertexBuffer(buffer("NfT02f", 3, 1.0f), 1);
  geometry->insertPrimitive(lit, 0);
  // Copied before the call, so that the source can be compared with its former state and not just
  // with the twin.
  const std::vector<float> positions = floatsOf(*lit->getVertexBuffer(0));
  const std::vector<float> attributes = floatsOf(*lit->getVertexBuffer(1));
  createGeometryBackFaces(*geometry);
  ASSERT_EQ(geometry->getNbPrimitives(), 2u);
  const OvPrimitive& twin = *geometry->getPrimitive(1);
  ASSERT_EQ(twin.getNbVertexBuffers(), 2u);
  for (unsigned b = 0; b < 2; ++b) {
    EXPECT_NE(twin.getVertexBuffer(b), lit->getVertexBuffer(b)) << b;
    EXPECT_EQ(twin.getVertexBuffer(b)->getVertexFormat(), lit->getVertexBuffer(b)->getVertexFormat()) << b;
  }
  EXPECT_EQ(floatsOf(*twin.getVertexBuffer(0)), positions);
  EXPECT_EQ(floatsOf(*lit->getVertexBuffer(1)), attributes);
  const std::vector<float> copy = floatsOf(*twin.getVertexBuffer(1));
  ASSERT_EQ(copy.size(), attributes.size());
  // Five floats per vertex here: the three of the normal change sign, the two texture coordinates
  // do not.
  for (size_t i = 0; i < copy.size(); ++i)
    EXPECT_EQ(copy[i], i % 5 < 3 ? -attributes[i] : attributes[i]) << i;
  geometry->removeReference();
  geometry->destroy(true);
}

// A successful build leaves the tree on the primitive, and a failed one removes the tree of an
// earlier build, so rays are not tested against positions that are gone.
TEST_F(OvPrimitiveToolsTest, ThePrimitiveHoldsItsTreeByReference)
{
  OvPrimitiveHolder p(primitiveOf(3, 0, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)}));
  EXPECT_FALSE(generatePrimitiveRayIntersectAccelerator(nullptr, 3));
  ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(p.get(), 3));
  const OvBQOTree* built = p->getRayIntersectAccelerator();
  ASSERT_NE(built, nullptr);
  // The single reference is the primitive's own; a second one would keep the tree alive after the
  // primitive lets go of it.
  EXPECT_EQ(built->getNbReferences(), 1u);
  // One element for the one triangle.
  EXPECT_EQ(built->getNbElements(), 1u);
  EXPECT_EQ(built->getMaxDepth(), 3u);
  EXPECT_TRUE(built->isUpToDate());
  // Positions of doubles: no tree, and the previous one dropped.
  p->setVertexBuffer(OvVertexBuffer::create(OvVertexFormat::create("P3d"), 3, false));
  EXPECT_FALSE(generatePrimitiveRayIntersectAccelerator(p.get(), 3));
  EXPECT_EQ(p->getRayIntersectAccelerator(), nullptr);
  reports();
}

} // namespace
} // namespace OvPrimitiveToolsTestCases
