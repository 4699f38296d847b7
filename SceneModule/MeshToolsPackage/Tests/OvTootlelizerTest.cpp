/*
 * Runs the tootlelizer on small generated meshes and checks that it reorders triangles without
 * changing what is drawn. Primitives are built from position and index arrays, passed through
 * tootlelize, then compared with their earlier triangles, with cache miss ratios or with a direct
 * call to the vertex cache kit. The kit has to be initialised before its optimisers are called,
 * and tootlelize leaves it cleaned up, so a test that wants a reference order brackets its own
 * calls with init and cleanup. Refused input has to leave the primitive's buffers in place.
 */
#include "MeshToolsPackage/OvTootlelizer.h"
#include "MeshToolsPackage/OvVertexCacheKit.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>

namespace OvTootlelizerTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
namespace Kit = OvVertexCacheKit;

namespace {

class OvTootlelizerTest : public OvMeshToolsTest
{
};

// Reads back the settings a tootlelize left.
class OvInspectedTootlelizer : public OvTootlelizer
{
public:
  // Opens the inherited settings to the tests, which need them to see the mClockwise value that a
  // run writes back.
  const OvTootleSettings& settings() const { return mSettings; }
};

// A grid of w x h quads with its triangles shuffled.
void shuffledGrid(unsigned w, unsigned h, std::vector<float>& positions, std::vector<uint32_t>& indices,
                  unsigned seed = 3)
{
  gridMesh(w, h, positions, indices);
  // One entry per triangle, not per index: shuffling whole triangles keeps each one's corners and
  // winding, and only the drawing order changes.
  std::vector<uint32_t> order(indices.size() / 3);
  std::iota(order.begin(), order.end(), 0u);
  // The fixed default seed makes every run of the tests work on the same shuffled mesh.
  std::mt19937 random(seed);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<uint32_t> shuffled;
  // Triangle t owns the indices 3t to 3t + 2, so t = 2 copies entries 6, 7 and 8.
  for (uint32_t t : order)
    shuffled.insert(shuffled.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
  indices = shuffled;
}

// Misses per triangle for a cache of 16 entries, the default mCacheSize. Lower is better: 3 means
// that no corner was ever found in the cache.
float acmr(const OvPrimitive& p)
{
  const std::vector<uint32_t> indices = indicesOf(p);
  return Kit::measureCacheMissRatio(indices.data(), uint32_t(indices.size() / 3), p.getVertexBuffer(0)->getNbVertices(),
                                    16);
}

TEST_F(OvTootlelizerTest, DefaultsTakeTheFastPathAndKeepTheTriangles)
{
  const OvTootlelizer::OvTootleSettings defaults;
  EXPECT_EQ(defaults.mCacheSize, 16u);
  EXPECT_EQ(defaults.mAlpha, 0.75f);
  EXPECT_EQ(defaults.mVCacheOptimizer, OvTootlelizer::eVCacheAutomatic);
  EXPECT_EQ(defaults.mOverdrawOptimizer, OvTootlelizer::eOverdrawFast);
  EXPECT_TRUE(defaults.mOptimizeVertexMemory);
  EXPECT_FALSE(defaults.mClockwise);

  std::vector<float> positions;
  std::vector<uint32_t> indices;
  shuffledGrid(30, 20, positions, indices);
  OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
  // Taken before the run because tootlelize changes the primitive itself.
  const auto before = drawnTriangles(*p);
  const float missesBefore = acmr(*p);
  ASSERT_TRUE(tootlelizePrimitive(p.get()));
  EXPECT_EQ(drawnTriangles(*p), before);
  // The shuffled input misses often, so a real reordering has to save more than a quarter of the
  // misses. An untouched index order would fail here.
  EXPECT_LT(acmr(*p), 0.75f * missesBefore);
  EXPECT_FALSE(Kit::isInitialized()) << "cleaned up";
  // Vertices in order of first use.
  const std::vector<uint32_t> out = indicesOf(*p);
  // The next vertex number not yet seen. An index may repeat an old vertex or be exactly next: 0,
  // 1, 2, 2, 1, 3 passes and leaves next at 4, after which a 5 would fail because vertex 4 was
  // skipped.
  uint32_t next = 0;
  for (uint32_t i : out) {
    EXPECT_LE(i, next);
    next = std::max(next, i + 1);
  }
  EXPECT_TRUE(reports().empty());
}

// A torus of ring x tube quads, closed both ways, in the order it was made (row by row).
void torusMesh(unsigned ring, unsigned tube, std::vector<float>& positions, std::vector<uint32_t>& indices)
{
  for (unsigned j = 0; j < ring; ++j)
    for (unsigned i = 0; i < tube; ++i) {
      // The tube has radius 1 around a circle of radius 3, so r runs from 2 on the inside to 4 on
      // the outside; the first vertex is (4, 0, 0).
      const double phi = 2.0 * M_PI * j / ring, theta = 2.0 * M_PI * i / tube, r = 3.0 + std::cos(theta);
      positions.insert(positions.end(), {float(r * std::cos(phi)), float(r * std::sin(phi)), float(std::sin(theta))});
    }
  for (unsigned j = 0; j < ring; ++j)
    for (unsigned i = 0; i < tube; ++i) {
      // The remainders join the last row and column to the first. With 120 x 40 quads, the quad at
      // j = 119, i = 39 has a = 4799, b = 4760, c = 39 and d = 0, so no vertex is doubled along
      // the seams.
      const uint32_t a = j * tube + i, b = j * tube + (i + 1) % tube;
      const uint32_t c = ((j + 1) % ring) * tube + i, d = ((j + 1) % ring) * tube + (i + 1) % tube;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
}

// The default order on regular meshes in their made order and on a shuffled one: the cache
// misses per triangle of a 16-entry FIFO cache stay near the 0.5 of a large regular mesh
// (meshoptimizer's order reaches 0.63 to 0.70 on these).
TEST_F(OvTootlelizerTest, DefaultOrderMissesLittleOnRegularMeshes)
{
  // Each case carries its own bound on the miss ratio. On the torus there is one vertex per quad,
  // so 4800 vertices serve 9600 triangles and no order can go below 0.5; the bound of 0.66 allows
  // 6336 misses.
  struct Case
  {
    const char* name;
    std::function<void(std::vector<float>&, std::vector<uint32_t>&)> make;
    float bound;
  };
  const Case cases[] = {
      {"torus of 120 x 40 quads", [](auto& p, auto& i) { torusMesh(120, 40, p, i); }, 0.66f},
      {"blade of 23 x 400 quads", [](auto& p, auto& i) { gridMesh(23, 400, p, i); }, 0.68f},
      {"wide grid of 200 x 40 quads", [](auto& p, auto& i) { gridMesh(200, 40, p, i); }, 0.66f},
      {"shuffled grid of 100 x 100 quads", [](auto& p, auto& i) { shuffledGrid(100, 100, p, i); }, 0.66f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    c.make(positions, indices);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
    // The miss ratio alone would also reward an order that lost or repeated triangles, so the
    // drawn set is compared too.
    const auto before = drawnTriangles(*p);
    ASSERT_TRUE(tootlelizePrimitive(p.get()));
    EXPECT_EQ(drawnTriangles(*p), before);
    EXPECT_LT(acmr(*p), c.bound);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvTootlelizerTest, SettingsChooseTheKitCall)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  shuffledGrid(12, 9, positions, indices);
  const uint32_t nbFaces = uint32_t(indices.size() / 3);
  const uint32_t nbVertices = uint32_t(positions.size() / 3);
  // Pairs a choice of settings with the kit call it should lead to. The reference writes that
  // call's index order to the given array, which must hold three entries per triangle.
  struct Case
  {
    const char* name;
    OvTootlelizer::OvVCacheOptimizer cache;
    OvTootlelizer::OvOverdrawOptimizer overdraw;
    std::function<Kit::OvKitResult(uint32_t*)> reference;
  };
  const Case cases[] = {
      {"defaults: fast", OvTootlelizer::eVCacheAutomatic, OvTootlelizer::eOverdrawFast,
       [&](uint32_t* out) {
         return Kit::fastOptimize(positions.data(), indices.data(), nbVertices, nbFaces, 12, 16, Kit::eCounterClockwise,
                                  out, nullptr, 0.75f);
       }},
      {"overdraw off: cache only", OvTootlelizer::eVCacheDirect3D, OvTootlelizer::eNoOverdrawOptimizer,
       [&](uint32_t* out) { return Kit::optimizeVCache(indices.data(), nbFaces, nbVertices, 16, out, nullptr, 2); }},
      {"Tipsify with the full overdraw", OvTootlelizer::eVCacheTipsy, OvTootlelizer::eOverdrawRaytrace,
       [&](uint32_t* out) {
         return Kit::optimize(positions.data(), indices.data(), nbVertices, nbFaces, 12, 16, nullptr, 0,
                              Kit::eCounterClockwise, out, nullptr, 4, 3);
       }},
      {"strip order", OvTootlelizer::eVCacheLStrips, OvTootlelizer::eNoOverdrawOptimizer,
       [&](uint32_t* out) { return Kit::optimizeVCache(indices.data(), nbFaces, nbVertices, 16, out, nullptr, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTootlelizer::OvTootleSettings settings;
    settings.mVCacheOptimizer = c.cache;
    settings.mOverdrawOptimizer = c.overdraw;
    // Vertex reordering would renumber the indices, and they could no longer be compared with the
    // kit's output, which refers to the original vertices.
    settings.mOptimizeVertexMemory = false;
    OvTootlelizer tootlelizer;
    tootlelizer.setSettings(settings);
    OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
    const OvVertexBuffer* vertices = p->getVertexBuffer(0);
    ASSERT_TRUE(tootlelizer.tootlelize(p.get()));
    EXPECT_EQ(p->getVertexBuffer(0), vertices) << "vertex memory off keeps buffer 0";
    // The tootlelize above has cleaned the kit up, so the reference call needs an init of its own.
    ASSERT_EQ(Kit::init(), Kit::eSuccess);
    std::vector<uint32_t> expected(indices.size());
    ASSERT_EQ(c.reference(expected.data()), Kit::eSuccess);
    Kit::cleanup();
    // The tootlelizer keeps the kit's order only if it misses no more than the input did. The test
    // repeats that choice: a ratio of 0.7 against an input of 1.5 is taken, equal ratios are taken
    // as well, and a higher one leaves the input order.
    if (Kit::measureCacheMissRatio(expected.data(), nbFaces, nbVertices, 16) <=
        Kit::measureCacheMissRatio(indices.data(), nbFaces, nbVertices, 16))
      EXPECT_EQ(indicesOf(*p), expected);
    else
      EXPECT_EQ(indicesOf(*p), indices) << "a worse order is not taken";
  }
  // No vertex-cache optimiser: false at once, nothing changed.
  OvTootlelizer::OvTootleSettings off;
  off.mVCacheOptimizer = OvTootlelizer::eNoVCacheOptimizer;
  OvTootlelizer tootlelizer;
  tootlelizer.setSettings(off);
  OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
  // The pointer is compared after the run, so even a new buffer with the same contents would count
  // as a change.
  const OvIndexBuffer* before = p->getIndexBuffer();
  EXPECT_FALSE(tootlelizer.tootlelize(p.get()));
  EXPECT_EQ(p->getIndexBuffer(), before);
  EXPECT_FALSE(tootlelizer.tootlelize(nullptr));
}

TEST_F(OvTootlelizerTest, StripsAndFansBecomeOneTriangleList)
{
  // Eight points in two columns, zigzagging as a strip needs: vertex 4 is at (2, 0) and vertex 5
  // at (2, 1).
  std::vector<float> positions;
  for (unsigned v = 0; v < 8; ++v)
    positions.insert(positions.end(), {float(v / 2), float(v % 2), 0.0f});
  OvPrimitiveHolder p(createTrianglePrimitive(positions, {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 4, 6}, OvFoundation::UInt16,
                                              OvPolygonIndexRange::eTriangleStrip));
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // The two ranges share one index buffer: entries 0 to 7 form the strip and entries 8 to 11 the
  // fan.
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0, 8), 0xFFFFFFFFu);
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangleFan, 8, 4), 0xFFFFFFFFu);
  p->setPolygonBuffer(polygons);
  const auto before = drawnTriangles(*p);
  ASSERT_TRUE(tootlelizePrimitive(p.get()));
  EXPECT_EQ(drawnTriangles(*p), before);
  // A strip of 8 indices gives 6 triangles and a fan of 4 gives 2, so the single list holds 8
  // triangles, or 24 indices.
  ASSERT_EQ(p->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(p->getPolygonBuffer()->getPolygonIndexRange(0),
            OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 24));
  // The input indices were 16 bits wide; the rewritten buffer is 32 bits wide whatever the source
  // used.
  EXPECT_EQ(p->getIndexBuffer()->getIndexFormat().getBaseType(), OvFoundation::UInt32);
  EXPECT_EQ(p->getIndexBuffer()->getNbIndices(), 24u);
  EXPECT_TRUE(p->getIndexBuffer()->isStatic());
}

TEST_F(OvTootlelizerTest, ClockwisePrimitivesAreOptimisedClockwise)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  shuffledGrid(10, 10, positions, indices);
  OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
  p->setFaceMode(OvPrimitive::eClockwise);
  OvInspectedTootlelizer tootlelizer;
  OvTootlelizer::OvTootleSettings settings;
  // Set against the primitive's face mode on purpose: the run has to overwrite this setting with
  // the mode it finds.
  settings.mClockwise = false;
  settings.mOptimizeVertexMemory = false;
  tootlelizer.setSettings(settings);
  ASSERT_TRUE(tootlelizer.tootlelize(p.get()));
  EXPECT_TRUE(tootlelizer.settings().mClockwise);
  // The same tootlelizer runs again with the mode turned back, which shows that the flag is
  // derived on each run and does not stick from the last one.
  p->setFaceMode(OvPrimitive::eCounterclockwise);
  ASSERT_TRUE(tootlelizer.tootlelize(p.get()));
  EXPECT_FALSE(tootlelizer.settings().mClockwise);
  OvTootlelizer copy;
  copy = tootlelizer;
  // The type is there once its class is started, which no library start does.
  OvTootlelizer::initializeClass();
  EXPECT_EQ(copy.getObjectType().getName(), std::string("OvTootlelizer"));
  EXPECT_EQ(OvTootlelizer::cast(&copy), &copy);
  OvTootlelizer::finalizeClass();
}

TEST_F(OvTootlelizerTest, VertexMemoryReordersEveryBufferInStep)
{
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  shuffledGrid(8, 8, positions, indices);
  OvPrimitiveHolder p(createTrianglePrimitive(positions, indices));
  const uint32_t n = uint32_t(positions.size() / 3);
  // Buffer 1 repeats each vertex's position: after the reorder it must still match buffer 0.
  OvVertexBuffer* copy = OvVertexBuffer::create(OvVertexFormat::create("T03f"), n, false);
  // Both buffers now hold the same 12 bytes for each vertex, which makes any later mismatch
  // between them visible.
  copy->setVertices(0, positions.data(), n);
  p->insertVertexBuffer(copy, 1);
  ASSERT_TRUE(tootlelizePrimitive(p.get()));
  ASSERT_EQ(p->getNbVertexBuffers(), 2u);
  for (uint32_t v = 0; v < n; ++v)
    EXPECT_EQ(std::memcmp(p->getVertexBuffer(0)->getVertex(v), p->getVertexBuffer(1)->getVertex(v), 12), 0) << v;
  // The loop above would also pass if neither buffer had been reordered. This check rules that out
  // by comparing all 12 * n bytes with the original positions.
  EXPECT_NE(std::memcmp(p->getVertexBuffer(1)->getVertex(0), positions.data(), 12 * n), 0) << "reordered";
}

TEST_F(OvTootlelizerTest, IndicesPastTheVerticesAreWrittenToStandardError)
{
  // There are three vertices, numbered 0 to 2, so the 7 in the second triangle points past them.
  // One bad index has to refuse the whole primitive.
  OvPrimitiveHolder p(createTrianglePrimitive({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 7}));
  const OvIndexBuffer* before = p->getIndexBuffer();
  const OvVertexBuffer* vertices = p->getVertexBuffer(0);
  // Starts as true so that the check below can pass only if the captured call ran and returned
  // false.
  bool tootlelized = true;
  const OvFoundation::Testing::OvStandardStreams streams =
      OvFoundation::Testing::captureStandardStreams([&] { tootlelized = tootlelizePrimitive(p.get()); });
  EXPECT_FALSE(tootlelized);
  // The kit's result as two lines on the standard error stream, and no report besides.
  EXPECT_EQ(streams.errors, "Tootle returned error: \n TOOTLE_INVALID_ARGS\n");
  EXPECT_EQ(streams.output, "");
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(p->getIndexBuffer(), before);
  EXPECT_EQ(p->getVertexBuffer(0), vertices);
  EXPECT_FALSE(Kit::isInitialized());
}

// Every triangle's three corner positions, degenerate ones included, each rotated to start at
// its smallest corner (winding kept), sorted.
std::vector<std::array<float, 9>> everyTriangle(const OvPrimitive& primitive)
{
  std::vector<std::array<float, 9>> out;
  const OvVertexBuffer* vertices = primitive.getVertexBuffer(0);
  // The iterator hands out corners whatever the polygon type, so the result can be compared before
  // and after a run that rewrites the ranges.
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t v[3] = {0, 0, 0};
    it.getCurrent(v[0], v[1], v[2]);
    std::array<std::array<float, 3>, 3> t{};
    for (unsigned k = 0; k < 3; ++k)
      std::memcpy(t[k].data(), vertices->getVertex(v[k]), 12);
    std::array<float, 9> best{};
    // Tries the three rotations and keeps the smallest row, so B C A and C A B both become A B C.
    // The mirrored A C B cannot be rotated into A B C, so a flipped winding shows up as a
    // difference.
    for (unsigned first = 0; first < 3; ++first) {
      std::array<float, 9> row{};
      for (unsigned k = 0; k < 3; ++k)
        std::copy(t[(first + k) % 3].begin(), t[(first + k) % 3].end(), row.begin() + 3 * k);
      if (first == 0 || row < best)
        best = row;
    }
    out.push_back(best);
  }
  // Sorting removes the drawing order, which the optimisers are free to change, but keeps
  // duplicates, so a triangle lost or drawn twice is still noticed.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(OvTootlelizerTest, EverySettingDrawsTheSameTrianglesFacingTheSameWay)
{
  // A closed box of shuffled triangles (its sides face outwards, so overdraw orders depend on
  // the view directions), with triangles of a repeated corner and a corner pair in line among
  // them. Whatever the settings and the face mode, the same triangles come out, each with its
  // winding, as one Triangles range over the vertices it had.
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  const float corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}};
  for (const auto& c : corners)
    positions.insert(positions.end(), {c[0], c[1], c[2]});
  positions.insert(positions.end(), {1, 0, 0}); // 8: on the edge from 0 to 1
  // Thirteen triangles: two for each side of the box, and one more on the side where vertex 8
  // splits the edge from 0 to 1.
  const uint32_t box[] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 8, 5, 0, 5, 4, 8, 1,
                          5, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  indices.assign(std::begin(box), std::end(box));
  // Three triangles without area: 0, 1, 8 lies in one line, 2, 2, 6 repeats a corner and 5, 5, 5
  // is a single point. With the box they make 16 triangles, or 48 indices, and none of them may be
  // dropped.
  indices.insert(indices.end(), {0, 1, 8, 2, 2, 6, 5, 5, 5});
  std::vector<uint32_t> order(indices.size() / 3);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  std::vector<uint32_t> shuffled;
  for (uint32_t t : order)
    shuffled.insert(shuffled.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);

  const OvTootlelizer::OvVCacheOptimizer caches[] = {OvTootlelizer::eVCacheAutomatic, OvTootlelizer::eVCacheDirect3D,
                                                     OvTootlelizer::eVCacheLStrips, OvTootlelizer::eVCacheTipsy};
  const OvTootlelizer::OvOverdrawOptimizer overdraws[] = {
      OvTootlelizer::eNoOverdrawOptimizer, OvTootlelizer::eOverdrawAutomatic, OvTootlelizer::eOverdrawDirect3D,
      OvTootlelizer::eOverdrawRaytrace, OvTootlelizer::eOverdrawFast};
  // Covers 4 cache choices, 5 overdraw choices, vertex memory off and on, and both face modes: 80
  // runs.
  for (OvTootlelizer::OvVCacheOptimizer cache : caches)
    for (OvTootlelizer::OvOverdrawOptimizer overdraw : overdraws)
      for (bool memory : {false, true})
        for (OvPrimitive::OvFaceMode mode : {OvPrimitive::eCounterclockwise, OvPrimitive::eClockwise}) {
          SCOPED_TRACE(testing::Message() << "cache " << cache << ", overdraw " << overdraw << ", memory " << memory
                                          << ", face mode " << mode);
          // A new primitive for each combination, since a run replaces its index order and would
          // hand the next one an input that is already optimised.
          OvPrimitiveHolder p(createTrianglePrimitive(positions, shuffled));
          p->setFaceMode(mode);
          const std::vector<std::array<float, 9>> before = everyTriangle(*p);
          OvTootlelizer::OvTootleSettings settings;
          settings.mVCacheOptimizer = cache;
          settings.mOverdrawOptimizer = overdraw;
          settings.mOptimizeVertexMemory = memory;
          OvTootlelizer tootlelizer;
          tootlelizer.setSettings(settings);
          const bool done = tootlelizer.tootlelize(p.get());
          if (overdraw == OvTootlelizer::eOverdrawDirect3D || overdraw == OvTootlelizer::eOverdrawAutomatic) {
            // Without a Direct3D device these may be refused; a refusal changes nothing.
            if (!done) {
              EXPECT_EQ(indicesOf(*p), shuffled);
              continue;
            }
          } else {
            ASSERT_TRUE(done);
          }
          // Compared by position and not by index, because vertex memory renumbers the vertices
          // while the corners stay where they are.
          EXPECT_EQ(everyTriangle(*p), before);
          // All nine vertices are used by some triangle, and reordering them may neither drop nor
          // split one.
          EXPECT_EQ(p->getVertexBuffer(0)->getNbVertices(), uint32_t(positions.size() / 3));
          const OvPolygonBuffer* polygons = p->getPolygonBuffer();
          ASSERT_EQ(polygons->getNbPolygonIndexRanges(), 1u);
          EXPECT_EQ(polygons->getPolygonIndexRange(0).getPolygonType(), OvPolygonIndexRange::eTriangles);
          EXPECT_EQ(polygons->getPolygonIndexRange(0).getNbIndices(), uint32_t(shuffled.size()));
          EXPECT_EQ(p->getIndexBuffer()->getIndexFormat().getBaseType(), OvFoundation::UInt32);
        }
}

TEST(OvVertexCacheKitTest, EveryMethodPermutesTheTrianglesAndNeverMissesMore)
{
  std::vector<float> positions;
  std::vector<uint32_t> grid;
  gridMesh(25, 25, positions, grid);
  // This copy only gives the vector a first value; shuffledGrid replaces it. The positions it also
  // makes are not needed, as both index lists refer to the same grid.
  std::vector<uint32_t> shuffled = grid;
  {
    std::vector<float> unused;
    shuffledGrid(25, 25, unused, shuffled, 11);
  }
  const uint32_t nbFaces = uint32_t(grid.size() / 3);
  const uint32_t nbVertices = uint32_t(positions.size() / 3);
  // Called before init on purpose: the kit has to refuse the work instead of starting itself.
  EXPECT_EQ(Kit::optimizeVCache(grid.data(), nbFaces, nbVertices, 16, grid.data(), nullptr, 1), Kit::eNotInitialized);
  ASSERT_EQ(Kit::init(), Kit::eSuccess);
  for (int32_t method = 1; method <= 4; ++method)
    for (const std::vector<uint32_t>* input : {&grid, &shuffled}) {
      SCOPED_TRACE(method);
      std::vector<uint32_t> out(input->size());
      // Entry t receives the number of the input triangle that was placed at position t of the
      // output.
      std::vector<uint32_t> remap(nbFaces);
      ASSERT_EQ(Kit::optimizeVCache(input->data(), nbFaces, nbVertices, 16, out.data(), remap.data(), method),
                Kit::eSuccess);
      // Sorted, the remap must read 0, 1, 2 and so on up to nbFaces - 1. That proves a
      // permutation: a triangle used twice would leave a gap elsewhere.
      std::vector<uint32_t> sorted = remap;
      std::sort(sorted.begin(), sorted.end());
      std::vector<uint32_t> all(nbFaces);
      std::iota(all.begin(), all.end(), 0u);
      EXPECT_EQ(sorted, all);
      // Compares the 12 bytes of three indices, so the corners must keep their order within the
      // triangle too; even a rotation that kept the winding would fail.
      for (uint32_t t = 0; t < nbFaces; ++t)
        EXPECT_EQ(std::memcmp(&out[3 * t], &(*input)[3 * remap[t]], 12), 0);
      // The shuffled order is the yardstick for both inputs. For the plain grid this asks only
      // that the result stays well below a random order, not that it beats the grid's own.
      const float shuffledMisses = Kit::measureCacheMissRatio(shuffled.data(), nbFaces, nbVertices, 16);
      EXPECT_LT(Kit::measureCacheMissRatio(out.data(), nbFaces, nbVertices, 16), 0.8f * shuffledMisses);
    }
  std::vector<uint32_t> out(grid.size());
  // With one vertex fewer declared, the grid's highest index equals the count and is out of range.
  EXPECT_EQ(Kit::optimizeVCache(grid.data(), nbFaces, nbVertices - 1, 16, out.data(), nullptr, 1), Kit::eInvalidArgs);
  // The indices and counts are valid here, so the refusal comes from alpha alone: 1.0 is already
  // outside the accepted range, while the default of 0.75 lies inside it.
  EXPECT_EQ(Kit::fastOptimize(positions.data(), grid.data(), nbVertices, nbFaces, 12, 16, Kit::eClockwise, out.data(),
                              nullptr, 1.0f),
            Kit::eInvalidArgs)
      << "alpha below 1";
  Kit::cleanup();
}

} // namespace
} // namespace OvTootlelizerTestCases
