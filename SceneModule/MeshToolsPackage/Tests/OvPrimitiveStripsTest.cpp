/*
 * Checks triangle stripping at two levels: whole primitives rewritten in place, and the index
 * groups that the kit returns for a raw triangle list. The primitive tests run one shared awkward
 * mesh through a table of strippers, reading the triangles before the run because the run replaces
 * the buffers. The kit tests compare groups and edge adjacency with slow searches over the whole
 * triangle list, which serve as the reference. The kit's options are static and outlast a call, so
 * a test that calls the kit directly sets the options it depends on first and puts stitching back
 * on at the end if it turned it off. Groups returned by the kit belong to the caller, who copies
 * or checks them and then hands them to freeGroups.
 */
#include "MeshToolsPackage/OvPrimitiveStrips.h"
#include "MeshToolsPackage/OvTriangleStripKit.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace OvPrimitiveStripsTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// Adds nothing to its base; it gives the primitive tests their suite name, while the tests that
// call the kit directly run without a fixture.
class OvPrimitiveStripsTest : public OvMeshToolsTest
{
};

// One way to strip a primitive, with the label that SCOPED_TRACE prints when a check fails. A
// false result from run means the stripping failed.
struct Stripper
{
  const char* name;
  std::function<bool(OvPrimitive*)> run;
};

// The arguments after the primitive are remap, cache size, stitch, minimum strip size and lists
// only. The order of the entries matters: the index type test takes entries 0 and 1 and needs both
// to turn a ribbon into a single strip. The table is built on the first call and lives until the
// program ends, so references to it stay valid.
const std::vector<Stripper>& strippers()
{
  static const std::vector<Stripper> all = {
      {"stripifyPrimitive", [](OvPrimitive* p) { return stripifyPrimitive(p); }},
      {"kit, stitched", [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, true, 0, false); }},
      {"kit, stitched, remapped", [](OvPrimitive* p) { return NVstripifyPrimitive(p, true, 16, true, 0, false); }},
      {"kit, separate strips", [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, false, 0, false); }},
      {"kit, separate, remapped", [](OvPrimitive* p) { return NVstripifyPrimitive(p, true, 24, false, 3, false); }},
      {"kit, minimum 4", [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, true, 4, false); }},
      {"kit, lists only, remapped", [](OvPrimitive* p) { return NVstripifyPrimitive(p, true, 16, true, 0, true); }},
  };
  return all;
}

// A shuffled grid with a few loose triangles, some of them facing the other way.
void awkwardMesh(std::vector<float>& positions, std::vector<uint32_t>& indices)
{
  gridMesh(9, 7, positions, indices);
  // One number per triangle rather than per index, so that the shuffle moves whole triples and
  // leaves the corner order, and with it the winding, untouched.
  std::vector<uint32_t> order(indices.size() / 3);
  std::iota(order.begin(), order.end(), 0u);
  // The fixed seed gives the same shuffle on each call, so tests that build this mesh separately
  // work on the same triangle order.
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<uint32_t> shuffled;
  for (uint32_t t : order)
    shuffled.insert(shuffled.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
  indices = shuffled;
  // Taken before the loose vertices are appended, so it is the number of the first of them. The
  // two triangles share no vertex with the grid or with each other, so no strip can join them
  // without stitching.
  const uint32_t base = uint32_t(positions.size() / 3);
  // Seen along z, the first triangle runs (20,0), (21,0), (20,1), which is counter-clockwise, and
  // the second runs (30,0), (30,1), (31,0), which is clockwise.
  positions.insert(positions.end(), {20, 0, 1, 21, 0, 1, 20, 1, 1, 30, 0, 2, 30, 1, 2, 31, 0, 2});
  indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
}

TEST_F(OvPrimitiveStripsTest, EveryWayDrawsTheSameTrianglesWithTheirWinding)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  awkwardMesh(positions, indices);
  for (const Stripper& s : strippers()) {
    SCOPED_TRACE(s.name);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
    // Must be read before the run, which changes the primitive itself. The same comparison covers
    // the remapping entries, so it holds only if the vertices move along with their new numbers.
    const auto before = drawnTriangles(*p);
    ASSERT_TRUE(s.run(p.get()));
    EXPECT_EQ(drawnTriangles(*p), before);
    // The mesh has 9 * 7 * 2 + 2 = 128 triangles, or 384 indices as a list. The 40 leaves room for
    // the indices that stitching repeats, and the entry that makes lists only, at 384, also stays
    // below 424.
    EXPECT_LT(indicesOf(*p).size(), indices.size() + 40) << "strips are no longer than lists";
    // Ranges back to back from 0, covering the whole index buffer.
    const OvPolygonBuffer& polygons = *p->getPolygonBuffer();
    // Sum of the range lengths so far. A gap or an overlap makes a start differ from it, and the
    // check after the loop catches indices left over behind the last range.
    uint32_t running = 0;
    for (const OvPolygonIndexRange& range : polygons.getPolygonIndexRanges()) {
      EXPECT_EQ(range.getStartIndex(), running);
      running += range.getNbIndices();
    }
    EXPECT_EQ(running, p->getIndexBuffer()->getNbIndices());
    // Even the remapped and stitched results have few enough indices and low enough vertex numbers
    // for 16 bits.
    EXPECT_EQ(p->getIndexBuffer()->getIndexSize(), 2u);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvPrimitiveStripsTest, RemappingReordersEveryVertexBufferInStep)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  awkwardMesh(positions, indices);
  OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
  const uint32_t n = p->getVertexBuffer(0)->getNbVertices();
  OvVertexBuffer* colours = OvVertexBuffer::create(OvVertexFormat::create("C4B"), n, false);
  for (uint32_t v = 0; v < n; ++v) {
    // The multiplier is odd, so multiplying by it modulo 2^32 maps different vertex numbers to
    // different tags. That lets a tag identify its vertex after the reordering.
    const uint32_t tag = v * 2654435761u;
    colours->setVertex(v, &tag);
  }
  // The second buffer has to be in place before the stripping, since the test is about both
  // buffers being reordered by the same mapping.
  p->insertVertexBuffer(colours, 1);
  // Indexed by the original vertex number, not by the tag value; the search further down turns a
  // tag back into that number.
  std::vector<std::array<float, 3>> positionOfTag(n);
  for (uint32_t v = 0; v < n; ++v)
    std::memcpy(positionOfTag[v].data(), &positions[3 * v], 12);
  ASSERT_TRUE(NVstripifyPrimitive(p.get(), true, 16, true, 0, false));
  const std::vector<uint32_t> out = indicesOf(*p);
  // With stitching the result begins with the first strip, so its first index is the first vertex
  // used and gets number 0.
  EXPECT_EQ(out.front(), 0u) << "numbered in order of first use";
  for (uint32_t v = 0; v < n; ++v) {
    uint32_t tag = 0;
    std::memcpy(&tag, p->getVertexBuffer(1)->getVertex(v), 4);
    uint32_t original = 0;
    // Undoes the multiplication by trying each original number. Reaching n means the colour
    // belongs to no vertex, and the assertion below stops the test before positionOfTag is read
    // out of range.
    while (original < n && original * 2654435761u != tag)
      ++original;
    ASSERT_LT(original, n);
    std::array<float, 3> xyz{};
    std::memcpy(xyz.data(), p->getVertexBuffer(0)->getVertex(v), 12);
    EXPECT_EQ(xyz, positionOfTag[original]) << "vertex " << v << " kept its colour";
  }
}

// Two conditions are tested apart. With 65536 vertices the largest index, 65535, still fits 16
// bits and only the count is too big; with 8 vertices from 70000 on, the count is small and only
// the index values are too big. The first case sits at the limit: 65535 indices, the largest being
// 65534.
TEST_F(OvPrimitiveStripsTest, IndexTypeIsSixteenBitOnlyWhenCountAndIndicesFit)
{
  // A ribbon of m - 2 triangles over m vertices strips into one strip of m indices.
  struct Case
  {
    const char* name;
    uint32_t vertices;
    // Vertices placed before the ribbon. No triangle uses them; they only push the ribbon's vertex
    // numbers up.
    uint32_t offset;
    uint32_t indexSize;
  };
  const Case cases[] = {
      {"65535 indices", 65535, 0, 2},
      {"65536 indices", 65536, 0, 4},
      {"few indices, one past 65535", 8, 70000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> positions(size_t(c.vertices + c.offset) * 3, 0.0f);
    for (uint32_t v = 0; v < c.vertices; ++v) {
      // Integer division and remainder give a zigzag between two rows: vertex 4 lies at (2, 0) and
      // vertex 5 at (2, 1).
      positions[3 * (c.offset + v)] = float(v / 2);
      positions[3 * (c.offset + v) + 1] = float(v % 2);
    }
    std::vector<uint32_t> indices;
    // Written as j + 2 < vertices so that the last triangle ends on the last vertex. Odd triangles
    // swap their first two corners because a strip flips every second triangle: the list starts 0
    // 1 2, 2 1 3, which is what the strip 0 1 2 3 draws.
    for (uint32_t j = 0; j + 2 < c.vertices; ++j) {
      const uint32_t a = c.offset + j;
      if (j % 2 == 0)
        indices.insert(indices.end(), {a, a + 1, a + 2});
      else
        indices.insert(indices.end(), {a + 1, a, a + 2});
    }
    // Only the two entries expected to give one single strip are used; remapping would renumber
    // the offset vertices and spoil the third case.
    for (const Stripper& s : {strippers()[0], strippers()[1]}) {
      SCOPED_TRACE(s.name);
      OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
      ASSERT_TRUE(s.run(p.get()));
      // Fatal, because the next check reads range 0.
      ASSERT_EQ(p->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
      EXPECT_EQ(p->getPolygonBuffer()->getPolygonIndexRange(0).getPolygonType(), OvPolygonIndexRange::eTriangleStrip);
      EXPECT_EQ(p->getIndexBuffer()->getNbIndices(), c.vertices);
      EXPECT_EQ(p->getIndexBuffer()->getIndexSize(), c.indexSize);
    }
  }
}

// The checks run on the ranges each call leaves in the primitive, and the block after the loop
// reads the kit's static options. Those are the arguments of the last case, so a case added at the
// end changes what must be expected there.
TEST_F(OvPrimitiveStripsTest, RangeShapesFollowTheOptions)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  awkwardMesh(positions, indices);
  struct Case
  {
    const char* name;
    std::function<bool(OvPrimitive*)> run;
    std::function<void(const std::vector<OvPolygonIndexRange>&)> check;
  };
  const Case cases[] = {
      {"stripifier: strips, then at most one list", [](OvPrimitive* p) { return stripifyPrimitive(p); },
       [](const std::vector<OvPolygonIndexRange>& r) {
         // The last range is left unchecked, as it may be the list of leftover triangles.
         // Comparing i + 1 with the size also copes with no ranges at all, where size() - 1 would
         // wrap round.
         for (size_t i = 0; i + 1 < r.size(); ++i)
           EXPECT_EQ(r[i].getPolygonType(), OvPolygonIndexRange::eTriangleStrip) << i;
       }},
      {"lists only: one Triangles range",
       [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, true, 0, true); },
       [](const std::vector<OvPolygonIndexRange>& r) {
         // A fatal failure returns from this lambda only; it protects the reads of r[0] while the
         // test goes on with the next case.
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(r[0].getPolygonType(), OvPolygonIndexRange::eTriangles);
         // 126 grid triangles and 2 loose ones make 128, so 384 indices.
         EXPECT_EQ(r[0].getNbIndices(), 3u * (9 * 7 * 2 + 2));
       }},
      {"stitched: one strip and the short ones as a list",
       [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, true, 2, false); },
       [](const std::vector<OvPolygonIndexRange>& r) {
         ASSERT_EQ(r.size(), 2u);
         EXPECT_EQ(r[0].getPolygonType(), OvPolygonIndexRange::eTriangleStrip);
         EXPECT_EQ(r[1].getPolygonType(), OvPolygonIndexRange::eTriangles);
         // A minimum of 2 sends strips of a single triangle to the list. The loose triangles have
         // no neighbours and so end up there, with 2 * 3 = 6 indices.
         EXPECT_EQ(r[1].getNbIndices(), 6u) << "the two loose triangles";
       }},
      {"not stitched: several strips",
       [](OvPrimitive* p) { return NVstripifyPrimitive(p, false, 16, false, 0, false); },
       [](const std::vector<OvPolygonIndexRange>& r) {
         // Each loose triangle is a strip of its own and the grid needs at least one more, hence
         // 3. With a minimum of 0 no list is split off, so the loose triangles are strips as well.
         EXPECT_GE(r.size(), 3u);
         for (const OvPolygonIndexRange& range : r)
           EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::eTriangleStrip);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
    ASSERT_TRUE(c.run(p.get()));
    c.check(p->getPolygonBuffer()->getPolygonIndexRanges());
  }
  // Every call sets all four settings.
  EXPECT_EQ(OvTriangleStripKit::getCacheSize(), 16u);
  EXPECT_FALSE(OvTriangleStripKit::getStitchStrips());
  EXPECT_EQ(OvTriangleStripKit::getMinStripSize(), 0u);
  EXPECT_FALSE(OvTriangleStripKit::getListsOnly());
}

// NVstripifyPrimitive strips exactly the triangles the iterator yields, in its order, however
// the ranges lie over the index memory: the groups are those of the kit for that list.
TEST_F(OvPrimitiveStripsTest, KitStripsTheIteratorsTrianglesForEveryRangeLayout)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  awkwardMesh(positions, indices);
  const uint32_t n = uint32_t(indices.size());
  using Range = OvPolygonIndexRange;
  struct Case
  {
    const char* name;
    OvFoundation::OvBaseType indexType;
    std::vector<Range> ranges;
  };
  // A range is given as type, first index and number of indices, with n = 384. The list of 20
  // indices holds 6 triangles and 2 indices over. The list at n - 9 starts at 375 and claims 100
  // indices where 9 are stored, and the one at n + 3 starts beyond the end. The strip of 12
  // indices stands for 10 triangles.
  const Case cases[] = {
      {"one list from 0", OvFoundation::UInt32, {Range(Range::eTriangles, 0, n)}},
      {"one list further on",
       OvFoundation::UInt32,
       {Range(Range::eTriangles, 0, 0), Range(Range::eTriangles, 36, n - 36)}},
      {"two lists out of order",
       OvFoundation::UInt32,
       {Range(Range::eTriangles, 120, n - 120), Range(Range::eTriangles, 0, 120)}},
      {"a partial triangle ends a list",
       OvFoundation::UInt32,
       {Range(Range::eTriangles, 3, 20), Range(Range::eTriangles, 60, n - 60)}},
      {"lists past the stored indices",
       OvFoundation::UInt32,
       {Range(Range::eTriangles, 0, 30), Range(Range::eTriangles, n - 9, 100), Range(Range::eTriangles, n + 3, 9)}},
      {"16-bit indices", OvFoundation::UInt16, {Range(Range::eTriangles, 0, 90), Range(Range::eTriangles, 90, n - 90)}},
      {"a strip among the lists",
       OvFoundation::UInt32,
       {Range(Range::eTriangles, 0, 30), Range(Range::eTriangleStrip, 30, 12), Range(Range::eTriangles, 42, n - 42)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices, c.indexType));
    OvPolygonBuffer* polygons = OvPolygonBuffer::create();
    for (const Range& range : c.ranges)
      polygons->insertPolygonIndexRange(range, 0xFFFFFFFFu);
    p->setPolygonBuffer(polygons);
    // The triangles as the iterator yields them, read before the primitive is stripped. Feeding
    // this plain list to the kit gives the reference, so the test needs no rules of its own for
    // partial or overlong ranges.
    std::vector<uint32_t> list;
    for (OvPrimitive::OvTriangleIterator it(*p); it.isValid(); it.next()) {
      uint32_t a = 0, b = 0, d = 0;
      it.getCurrent(a, b, d);
      list.insert(list.end(), {a, b, d});
    }
    // Guards against an iterator that stops early: two nearly empty results would agree without
    // proving anything.
    ASSERT_GT(list.size(), 30u);
    // These have to match the stitch, minimum and lists only arguments passed to
    // NVstripifyPrimitive below, otherwise the two sides strip by different options.
    OvTriangleStripKit::setStitchStrips(false);
    OvTriangleStripKit::setMinStripSize(2);
    OvTriangleStripKit::setListsOnly(false);
    OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
    uint32_t nbGroups = 0;
    ASSERT_TRUE(OvTriangleStripKit::generateStrips(list.data(), uint32_t(list.size()), &groups, &nbGroups, true));
    std::vector<uint32_t> expected;
    std::vector<std::pair<Range::OvPolygonType, uint32_t>> expectedRanges;
    for (uint32_t g = 0; g < nbGroups; ++g) {
      // The groups laid end to end are the expected index buffer, and their types and lengths the
      // expected ranges. Both are copied here because the groups are freed before the comparison.
      expected.insert(expected.end(), groups[g].mIndices, groups[g].mIndices + groups[g].mNbIndices);
      expectedRanges.emplace_back(groups[g].mType == OvTriangleStripKit::eList ? Range::eTriangles
                                                                               : Range::eTriangleStrip,
                                  groups[g].mNbIndices);
    }
    OvTriangleStripKit::freeGroups(groups, nbGroups);
    ASSERT_TRUE(NVstripifyPrimitive(p.get(), false, 16, false, 2, false));
    EXPECT_EQ(indicesOf(*p), expected);
    std::vector<std::pair<Range::OvPolygonType, uint32_t>> actualRanges;
    for (const Range& range : p->getPolygonBuffer()->getPolygonIndexRanges())
      actualRanges.emplace_back(range.getPolygonType(), range.getNbIndices());
    EXPECT_EQ(actualRanges, expectedRanges);
  }
  OvTriangleStripKit::setStitchStrips(true);
  OvTriangleStripKit::setMinStripSize(0);
}

// The triangles of the primitive as index triples, each turned so that its smallest index comes
// first (winding kept), degenerate ones left out, sorted.
std::vector<std::array<uint32_t, 3>> triangleIndices(const OvPrimitive& primitive)
{
  std::vector<std::array<uint32_t, 3>> out;
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    std::array<uint32_t, 3> t{};
    it.getCurrent(t[0], t[1], t[2]);
    // Stitching joins strips with repeated indices, which the iterator can yield as triangles
    // without area. They have to go, or a stitched result would never equal the list it came from.
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
      continue;
    // Turning a triple keeps its winding where sorting it would not: 2 1 3 becomes 1 3 2, while
    // the opposite triangle 1 2 3 stays different. Sorting the triples afterwards removes the
    // effect of the order in which they are drawn.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(OvPrimitiveStripsTest, TrianglesNamingVerticesFarPastTheBufferKeepTheirIndices)
{
  // A primitive read from a file may name vertices it does not hold, up to the last 32-bit
  // index: the strips are made of the same triangles, sized by the triangles, not by the
  // largest index.
  const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  // Six triangles over four stored vertices. They are compared by index, since the far vertices
  // have no position to compare.
  const std::vector<uint32_t> indices = {0,           1, 2,           2, 1, 3,         3,         1, 0xFFFFFFFFu,
                                         0xFFFFFFFFu, 1, 0x7FFFFFF0u, 2, 3, 70000000u, 70000000u, 3, 0xFFFFFFFFu};
  for (const Stripper& s : strippers()) {
    SCOPED_TRACE(s.name);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
    const auto before = triangleIndices(*p);
    ASSERT_EQ(before.size(), 6u);
    ASSERT_TRUE(s.run(p.get()));
    // The comparison is by vertex number, so the remapping entries must leave the numbers of this
    // mesh as they were.
    EXPECT_EQ(triangleIndices(*p), before);
    EXPECT_EQ(p->getIndexBuffer()->getIndexSize(), 4u);
  }
}

TEST_F(OvPrimitiveStripsTest, PrimitiveWithoutTrianglesGetsEmptyBuffers)
{
  for (const Stripper& s : strippers()) {
    SCOPED_TRACE(s.name);
    // One line is not a triangle, yet stripping has to report success and replace the buffers with
    // empty ones, whose index type is the 16-bit one.
    OvPrimitiveHolder p(
        createTrianglePrimitive({0, 0, 0, 1, 0, 0}, {0, 1}, OvFoundation::UInt32, OvPolygonIndexRange::eLines));
    ASSERT_TRUE(s.run(p.get()));
    EXPECT_EQ(p->getPolygonBuffer()->getNbPolygonIndexRanges(), 0u);
    EXPECT_EQ(p->getIndexBuffer()->getNbIndices(), 0u);
    EXPECT_EQ(p->getIndexBuffer()->getIndexSize(), 2u);
  }
}

// Random triangle soups over few vertices (edges shared by three and more triangles, both
// windings, repeated and degenerate triangles): every setting gives groups that draw the
// same triangles with the same winding.
TEST(OvTriangleStripKitTest, RandomSoupsValidateUnderEverySetting)
{
  struct Setting
  {
    const char* name;
    bool stitch;
    unsigned minimum;
    bool listsOnly;
  };
  const Setting settings[] = {{"stitched", true, 0, false},
                              {"separate", false, 0, false},
                              {"minimum 3", true, 3, false},
                              {"lists", true, 0, true}};
  std::mt19937 random(11);
  for (unsigned round = 0; round < 40; ++round) {
    // Runs from 3 to 11 vertices. With so few, random corners often coincide and edges are often
    // shared by several triangles.
    const uint32_t nbVertices = 3 + round % 9;
    std::uniform_int_distribution<uint32_t> vertex(0, nbVertices - 1);
    // The product is taken before the remainder, giving 1 to 60 triangles: round 9 has 63 % 60 =
    // 3, so 4 triangles and 12 indices.
    std::vector<uint32_t> triangles(3 * (1 + round * 7 % 60));
    for (uint32_t& v : triangles)
      v = vertex(random);
    for (const Setting& setting : settings) {
      SCOPED_TRACE(std::string(setting.name) + ", round " + std::to_string(round));
      OvTriangleStripKit::setStitchStrips(setting.stitch);
      OvTriangleStripKit::setMinStripSize(setting.minimum);
      OvTriangleStripKit::setListsOnly(setting.listsOnly);
      OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
      uint32_t nbGroups = 0;
      // The returned flag is all that is checked per soup; the groups are only freed.
      EXPECT_TRUE(
          OvTriangleStripKit::generateStrips(triangles.data(), uint32_t(triangles.size()), &groups, &nbGroups, true));
      OvTriangleStripKit::freeGroups(groups, nbGroups);
    }
  }
  OvTriangleStripKit::setStitchStrips(true);
  OvTriangleStripKit::setMinStripSize(0);
  OvTriangleStripKit::setListsOnly(false);
}

TEST(OvTriangleStripKitTest, GroupsValidateAndRemapInOrderOfFirstUse)
{
  // The first two triangles hold edge 6 7 in opposite directions and so join into a strip of 4
  // indices; the third touches neither. Seven of the ten vertices are used, leaving 0, 1 and 4.
  const uint32_t triangles[] = {5, 6, 7, 7, 6, 8, 9, 3, 2};
  OvTriangleStripKit::setListsOnly(false);
  OvTriangleStripKit::setStitchStrips(false);
  OvTriangleStripKit::setMinStripSize(0);
  OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
  uint32_t nbGroups = 0;
  ASSERT_TRUE(OvTriangleStripKit::generateStrips(triangles, 9, &groups, &nbGroups, true));
  ASSERT_EQ(nbGroups, 2u);
  EXPECT_EQ(groups[0].mType, OvTriangleStripKit::eStrip);
  // The sum, 4 + 3, does not depend on which strip comes first.
  EXPECT_EQ(groups[0].mNbIndices + groups[1].mNbIndices, 7u) << "the two neighbours share one strip";
  OvTriangleStripKit::OvPrimitiveGroup* remapped = nullptr;
  uint32_t oldOfNew[10] = {};
  // Writes a second set of groups of the same shape, freed separately, and a table from new to old
  // numbers. The table needs room for all 10 vertices, because unused ones get numbers too.
  OvTriangleStripKit::remapIndices(groups, nbGroups, 10, &remapped, oldOfNew);
  std::vector<uint32_t> seen;
  for (uint32_t g = 0; g < nbGroups; ++g)
    for (uint32_t i = 0; i < remapped[g].mNbIndices; ++i) {
      const uint32_t v = remapped[g].mIndices[i];
      EXPECT_EQ(oldOfNew[v], groups[g].mIndices[i]);
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) {
        // At its first appearance a vertex must carry the next unused number, which is how many
        // different ones came before it.
        EXPECT_EQ(v, seen.size()) << "new numbers come in order";
        seen.push_back(v);
      }
    }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(oldOfNew[7], 0u) << "the unused vertices follow in their order";
  EXPECT_EQ(oldOfNew[8], 1u);
  EXPECT_EQ(oldOfNew[9], 4u);
  OvTriangleStripKit::freeGroups(remapped, nbGroups);
  OvTriangleStripKit::freeGroups(groups, nbGroups);
}

// The neighbour across every edge, computed by looking at every triangle, against the kit's
// adjacency: random meshes whose edges are shared by one to several triangles in both
// windings, with degenerate triangles (repeated corners).
TEST(OvTriangleStripKitTest, EdgeNeighboursMatchThePlainSearch)
{
  struct Soup
  {
    const char* name;
    uint32_t nbVertices;
    uint32_t nbTriangles;
    unsigned reuse;      // in 8: a triangle reuses an earlier edge
    unsigned degenerate; // in 8: a triangle repeats a corner
  };
  const Soup soups[] = {{"dense, few vertices", 5, 40, 2, 1},
                        {"edges reused", 60, 200, 5, 1},
                        {"many degenerate", 20, 120, 3, 4},
                        {"sparse", 400, 300, 1, 0},
                        {"large", 1000, 1500, 4, 1}};
  std::mt19937 random(23);
  for (const Soup& soup : soups)
    for (unsigned round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(soup.name) + ", round " + std::to_string(round));
      std::uniform_int_distribution<uint32_t> vertex(0, soup.nbVertices - 1);
      std::vector<uint32_t> indices;
      for (uint32_t t = 0; t < soup.nbTriangles; ++t) {
        const unsigned kind = random() % 8;
        // The first triangle has no earlier edge to borrow, and taking a remainder by zero
        // triangles must be avoided. A draw below reuse then falls through to the branch that
        // repeats a corner.
        if (kind < soup.reuse && !indices.empty()) {
          const size_t from = random() % (indices.size() / 3) * 3;
          const uint32_t k = random() % 3;
          uint32_t a = indices[from + k], b = indices[from + (k + 1) % 3];
          // Half of the reused edges are turned round. Only an edge in the opposite direction
          // makes a neighbour; one in the same direction becomes a further holder for a third
          // triangle.
          if (random() % 2 == 0)
            std::swap(a, b);
          indices.insert(indices.end(), {a, b, vertex(random)});
        } else if (kind < soup.reuse + soup.degenerate) {
          const uint32_t a = vertex(random), b = vertex(random);
          indices.insert(indices.end(), {a, b, random() % 2 == 0 ? a : b});
        } else {
          indices.insert(indices.end(), {vertex(random), vertex(random), vertex(random)});
        }
      }
      indices.push_back(vertex(random)); // a trailing partial triangle is ignored
      const uint32_t nbTriangles = soup.nbTriangles;
      std::vector<uint32_t> neighbours(3 * nbTriangles, 0);
      // Filled with 9, which is neither valid answer, so that an entry the kit fails to write
      // shows up.
      std::vector<uint8_t> shared(3 * nbTriangles, 9);
      OvTriangleStripKit::edgeNeighbours(indices.data(), uint32_t(indices.size()), neighbours.data(), shared.data());
      unsigned sharedEdges = 0;
      unsigned selfEdges = 0;
      for (uint32_t t = 0; t < nbTriangles; ++t)
        for (uint32_t k = 0; k < 3; ++k) {
          const uint32_t a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
          uint32_t first = 0xFFFFFFFFu;
          unsigned holders = 0;
          for (uint32_t u = 0; u < nbTriangles; ++u)
            for (uint32_t m = 0; m < 3; ++m)
              if (indices[3 * u + m] == b && indices[3 * u + (m + 1) % 3] == a) {
                if (holders++ == 0)
                  first = u;
              }
          // If the first holder is the triangle itself, the edge has no neighbour, even when later
          // triangles hold it too. Triangle 4 7 4 does this: its edge 4 7 lies across from its own
          // edge 7 4.
          const uint32_t expected = first == t ? 0xFFFFFFFFu : first;
          sharedEdges += holders > 1;
          selfEdges += first == t;
          EXPECT_EQ(neighbours[3 * t + k], expected) << "triangle " << t << " edge " << k;
          // The flag counts the holders of the reversed edge, the triangle itself included, and
          // not the triangles that hold the edge in the same direction.
          EXPECT_EQ(shared[3 * t + k], holders > 1 ? 1 : 0) << "triangle " << t << " edge " << k;
        }
      // These two checks make sure that the random data really contains the hard cases. They are
      // skipped for soups with few such triangles, where none might turn up.
      if (soup.reuse > 1) {
        EXPECT_GT(sharedEdges, 0u) << "the soup shares edges";
      }
      if (soup.degenerate > 1) {
        EXPECT_GT(selfEdges, 0u) << "the soup has triangles across from themselves";
      }
    }
}

// The strips as the plain rule builds them, looking at every triangle for each step: start at
// a free triangle with the fewest free neighbours (the latest touched first, at first the
// earliest in input order), turn it so that its second triangle has the fewest free
// neighbours, then take the first free triangle in input order across the strip's last edge.
std::vector<std::vector<uint32_t>> plainStrips(const std::vector<uint32_t>& indices)
{
  const uint32_t nbTriangles = uint32_t(indices.size() / 3);
  const uint32_t none = 0xFFFFFFFFu;
  std::vector<char> used(nbTriangles, 0);
  // Finds the lowest numbered triangle holding the directed edge from a to b and optionally
  // returns its remaining corner. With anyState set, triangles already in a strip count as well,
  // which is needed for the adjacency built up front.
  auto firstFree = [&](uint32_t a, uint32_t b, uint32_t* third, bool anyState) {
    for (uint32_t t = 0; t < nbTriangles; ++t)
      for (uint32_t k = 0; k < 3; ++k)
        if ((anyState || !used[t]) && indices[3 * t + k] == a && indices[3 * t + (k + 1) % 3] == b) {
          if (third != nullptr)
            *third = indices[3 * t + (k + 2) % 3];
          return t;
        }
    return none;
  };
  std::vector<uint32_t> neighbours(3 * nbTriangles);
  std::vector<uint32_t> freeCount(nbTriangles, 0);
  for (uint32_t t = 0; t < nbTriangles; ++t)
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t n = firstFree(indices[3 * t + (k + 1) % 3], indices[3 * t + k], nullptr, true);
      neighbours[3 * t + k] = n == t ? none : n;
      // Counts neighbours other than the triangle itself, so it lies between 0 and 3, which is why
      // there are four buckets.
      freeCount[t] += n != t && n != none;
    }
  std::vector<uint32_t> buckets[4];
  // Pushed from last to first because the buckets are read from the back: the earliest triangle
  // comes out first, and one pushed later by use() comes out before it.
  for (uint32_t t = nbTriangles; t-- > 0;)
    buckets[freeCount[t]].push_back(t);
  auto use = [&](uint32_t t) {
    used[t] = 1;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t n = neighbours[3 * t + k];
      // Being neighbours is not mutual. If triangles 0 and 1 hold edge a b and 2 holds b a, both
      // point to 2 but 2 points only to 0. Using 1 and then 0 would lower the count of 2 twice for
      // one neighbour, so the test for zero keeps it from wrapping round.
      if (n != none && !used[n] && freeCount[n] > 0)
        buckets[--freeCount[n]].push_back(n);
    }
  };
  std::vector<std::vector<uint32_t>> strips;
  for (;;) {
    uint32_t start = none;
    for (uint32_t b = 0; b < 4 && start == none; ++b)
      while (!buckets[b].empty() && start == none) {
        const uint32_t t = buckets[b].back();
        buckets[b].pop_back();
        // A lowered count adds a new entry and leaves the old one in its bucket. Entries whose
        // triangle is used or whose count has moved on are dropped here; the newer entry still
        // stands for the triangle.
        if (!used[t] && freeCount[t] == b)
          start = t;
      }
    if (start == none)
      return strips;
    const uint32_t* c = indices.data() + 3 * start;
    uint32_t best = 0, bestCount = none;
    for (uint32_t r = 0; r < 3; ++r) {
      // With corner r first, the strip goes on across the edge from corner r + 1 to r + 2, so the
      // neighbour holds it reversed. The start is still free at this point and could be found as
      // its own neighbour, hence the test against it. On equal counts the lower r wins, and with
      // no neighbour the input order stays.
      const uint32_t n = firstFree(c[(r + 2) % 3], c[(r + 1) % 3], nullptr, false);
      if (n != start && n != none && (bestCount == none || freeCount[n] < bestCount)) {
        best = r;
        bestCount = freeCount[n];
      }
    }
    std::vector<uint32_t> strip = {c[best], c[(best + 1) % 3], c[(best + 2) % 3]};
    // Comes after the choice of corner, which compares the counts as they were, and before the
    // loop, so that the strip cannot run back into its own first triangle.
    use(start);
    for (;;) {
      const size_t n = strip.size();
      uint32_t r = 0;
      // The direction of the last edge alternates with the strip's length to keep the winding. For
      // triangles 5 6 7 and 7 6 8 the strip 5 6 7 has length 3, so 7 6 is looked up, which finds
      // 8; at length 4 the next lookup is 7 8.
      const uint32_t next = (n - 2) % 2 == 1 ? firstFree(strip[n - 1], strip[n - 2], &r, false)
                                             : firstFree(strip[n - 2], strip[n - 1], &r, false);
      if (next == none)
        break;
      strip.push_back(r);
      use(next);
    }
    strips.push_back(strip);
  }
}

// Stored meshes and their callers rely on the exact strips: separate and stitched, they are
// the plain rule's on shuffled grids (with and without loose triangles) and on random soups
// with shared edges and degenerate triangles.
TEST(OvTriangleStripKitTest, StripsAreThoseOfThePlainRule)
{
  std::vector<std::pair<std::string, std::vector<uint32_t>>> meshes;
  std::vector<float> positions;
  std::vector<uint32_t> awkward;
  awkwardMesh(positions, awkward);
  meshes.emplace_back("awkward grid", awkward);
  std::vector<uint32_t> grid;
  gridMesh(23, 17, positions, grid);
  std::vector<uint32_t> order(grid.size() / 3);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  std::vector<uint32_t> shuffled;
  for (uint32_t t : order)
    shuffled.insert(shuffled.end(), grid.begin() + 3 * t, grid.begin() + 3 * t + 3);
  meshes.emplace_back("shuffled grid", shuffled);
  std::mt19937 random(41);
  for (unsigned round = 0; round < 12; ++round) {
    const uint32_t nbVertices = 4 + round * 5;
    std::vector<uint32_t> soup;
    for (uint32_t t = 0; t < 30 + round * 20; ++t) {
      // Without an earlier triangle there is nothing to borrow from, and the remainder below would
      // divide by zero. The borrowed edge is reversed, so the new triangle is a possible neighbour
      // of the old one.
      if (t > 0 && random() % 3 == 0) {
        const size_t from = random() % (soup.size() / 3) * 3;
        const uint32_t k = random() % 3;
        soup.insert(soup.end(), {soup[from + (k + 1) % 3], soup[from + k], uint32_t(random() % nbVertices)});
      } else {
        soup.insert(soup.end(), {uint32_t(random() % nbVertices), uint32_t(random() % nbVertices),
                                 uint32_t(random() % nbVertices)});
      }
    }
    meshes.emplace_back("soup " + std::to_string(round), soup);
  }
  OvTriangleStripKit::setMinStripSize(0);
  OvTriangleStripKit::setListsOnly(false);
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.first);
    const std::vector<std::vector<uint32_t>> expected = plainStrips(mesh.second);
    std::vector<uint32_t> stitched = expected.front();
    for (size_t s = 1; s < expected.size(); ++s) {
      // Builds the expected stitched strip. The next strip has to start at an even position to
      // keep its winding, so the last index is repeated once or twice. Strips 9 3 2 and 5 6 7 8
      // give 9 3 2 2 2 5 5 6 7 8, the second starting at position 6; after a strip of 4 indices
      // one repeat is enough.
      const uint32_t last = stitched.back();
      stitched.push_back(last);
      if (stitched.size() % 2 == 0)
        stitched.push_back(last);
      stitched.push_back(expected[s].front());
      stitched.insert(stitched.end(), expected[s].begin(), expected[s].end());
    }
    for (const bool stitch : {false, true}) {
      SCOPED_TRACE(stitch ? "stitched" : "separate");
      OvTriangleStripKit::setStitchStrips(stitch);
      OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
      uint32_t nbGroups = 0;
      ASSERT_TRUE(OvTriangleStripKit::generateStrips(mesh.second.data(), uint32_t(mesh.second.size()), &groups,
                                                     &nbGroups, true));
      std::vector<std::vector<uint32_t>> actual;
      for (uint32_t g = 0; g < nbGroups; ++g)
        actual.emplace_back(groups[g].mIndices, groups[g].mIndices + groups[g].mNbIndices);
      OvTriangleStripKit::freeGroups(groups, nbGroups);
      if (stitch) {
        // Stitching must leave exactly one group, so the whole list of groups is compared with a
        // list of one.
        EXPECT_EQ(actual, std::vector<std::vector<uint32_t>>{stitched});
      } else {
        EXPECT_EQ(actual, expected);
      }
    }
  }
  OvTriangleStripKit::setStitchStrips(true);
}

// Each thread keeps the kit's working memory from one call to the next: what an earlier call
// on a larger or a differently numbered mesh left in it, releasing it (on request or after a
// very large mesh), or another thread never changes the groups of a mesh.
TEST(OvTriangleStripKitTest, KeptWorkingMemoryNeverChangesTheGroups)
{
  auto shuffledGrid = [](uint32_t width, uint32_t height, unsigned seed) {
    std::vector<float> positions;
    std::vector<uint32_t> grid;
    gridMesh(width, height, positions, grid);
    std::vector<uint32_t> order(grid.size() / 3);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    std::vector<uint32_t> shuffled;
    for (uint32_t t : order)
      shuffled.insert(shuffled.end(), grid.begin() + 3 * t, grid.begin() + 3 * t + 3);
    return shuffled;
  };
  using Groups = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;
  // Copies the groups into plain values before freeing them, so that results of different calls
  // can be compared later.
  auto groupsOf = [](const std::vector<uint32_t>& indices) {
    OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
    uint32_t nbGroups = 0;
    EXPECT_TRUE(OvTriangleStripKit::generateStrips(indices.data(), uint32_t(indices.size()), &groups, &nbGroups, true));
    Groups out;
    for (uint32_t g = 0; g < nbGroups; ++g)
      out.emplace_back(groups[g].mType,
                       std::vector<uint32_t>(groups[g].mIndices, groups[g].mIndices + groups[g].mNbIndices));
    OvTriangleStripKit::freeGroups(groups, nbGroups);
    return out;
  };
  auto neighboursOf = [](const std::vector<uint32_t>& indices) {
    std::vector<uint32_t> neighbours(indices.size() / 3 * 3);
    std::vector<uint8_t> shared(neighbours.size());
    OvTriangleStripKit::edgeNeighbours(indices.data(), uint32_t(indices.size()), neighbours.data(), shared.data());
    // The shared flags are appended to the neighbours so that one comparison covers both outputs.
    neighbours.insert(neighbours.end(), shared.begin(), shared.end());
    return neighbours;
  };
  const std::vector<uint32_t> subject = shuffledGrid(14, 11, 5);
  // Far higher vertex numbers than the subject's, with loose and repeated triangles.
  std::vector<uint32_t> sparse = shuffledGrid(40, 3, 9);
  for (uint32_t& v : sparse)
    v = v * 97 + 13;
  sparse.insert(sparse.end(), {7, 8, 9, 7, 8, 9, 9, 8, 7});
  const std::vector<uint32_t> larger = shuffledGrid(60, 50, 1);
  // More than the kit keeps between calls: its memory is freed as the call ends.
  std::vector<float> positions;
  std::vector<uint32_t> huge;
  gridMesh(620, 620, positions, huge);

  OvTriangleStripKit::setStitchStrips(false);
  OvTriangleStripKit::setMinStripSize(0);
  OvTriangleStripKit::setListsOnly(false);
  // The reference groups are computed from released memory, so nothing from an earlier test can
  // have shaped them.
  OvTriangleStripKit::releaseWorkspace();
  const Groups expected = groupsOf(subject);
  const std::vector<uint32_t> expectedNeighbours = neighboursOf(subject);
  // Several strips are needed for the comparison to say something about their order and where they
  // break.
  ASSERT_GT(expected.size(), 1u);
  struct Before
  {
    const char* name;
    std::function<void()> run;
  };
  const Before befores[] = {
      {"a larger mesh", [&] { groupsOf(larger); }},
      {"higher vertex numbers", [&] { groupsOf(sparse); }},
      {"the adjacency of a larger mesh", [&] { neighboursOf(larger); }},
      {"the same mesh", [&] { groupsOf(subject); }},
      {"an empty list", [&] { groupsOf({}); }},
      {"a release", [&] { OvTriangleStripKit::releaseWorkspace(); }},
      {"a mesh too large to keep the memory of", [&] { groupsOf(huge); }},
  };
  for (const Before& before : befores) {
    SCOPED_TRACE(std::string("after ") + before.name);
    before.run();
    EXPECT_EQ(groupsOf(subject), expected);
    // Run a second time because stripping the subject in between has itself replaced what the kit
    // kept; the adjacency has to be tested straight after the disturbing call too.
    before.run();
    EXPECT_EQ(neighboursOf(subject), expectedNeighbours);
  }
  // Leaves this thread with memory from a larger mesh while the other thread works and releases
  // its own. The last check then shows that the release did not disturb what is kept here.
  groupsOf(larger);
  Groups onThread;
  // Joined in the same statement, so onThread is complete before it is compared and the two
  // threads never use the kit at the same time.
  std::thread([&] {
    groupsOf(sparse);
    onThread = groupsOf(subject);
    OvTriangleStripKit::releaseWorkspace();
  }).join();
  EXPECT_EQ(onThread, expected) << "another thread";
  EXPECT_EQ(groupsOf(subject), expected) << "this thread's memory after the other's";
  OvTriangleStripKit::setStitchStrips(true);
}

} // namespace
} // namespace OvPrimitiveStripsTestCases
