/*
 * Checks that cutting triangles into strips loses, adds and flips none of them. The tests run
 * strip(), which hands back the triangles left loose, then read the strips from the same object
 * and unfold them with restoreFromStrip. Loose and unfolded triangles are counted under a key that
 * ignores which corner comes first but not the winding, and the counts are compared with the
 * input. The minimum strip size is static, so it outlives a single stripifier, and a test that
 * changes it puts the old value back.
 */
#include "MeshPackage/OvStripifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvStripifier::OvTriangle Triangle;

// A triangle with its corners rotated to the smallest of its three rotations: the same triangle
// with the same winding gives the same key, also when an index repeats (the smallest index
// coming first would still leave two rotations of (1, 2, 1) apart).
std::vector<uint32_t> key(const Triangle& t)
{
  const uint32_t* a = t.getArray();
  std::vector<uint32_t> smallest;
  for (int m = 0; m < 3; ++m) {
    // For (1, 2, 1) the rotations are (1, 2, 1), (2, 1, 1) and (1, 1, 2), so the key is (1, 1, 2).
    // A reversed triangle keeps a key of its own: (0, 2, 1) never rotates into (0, 1, 2).
    const std::vector<uint32_t> rotation = {a[m], a[(m + 1) % 3], a[(m + 2) % 3]};
    if (smallest.empty() || rotation < smallest)
      smallest = rotation;
  }
  return smallest;
}

// A grid of rows x columns quads, two counter-clockwise triangles each.
std::vector<Triangle> grid(unsigned int rows, unsigned int columns)
{
  std::vector<Triangle> triangles;
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned int c = 0; c < columns; ++c) {
      // A row holds columns + 1 vertices, so with two columns the first quad has a = 0, b = 1, d =
      // 3, e = 4 and gives (0, 1, 4) and (0, 4, 3). The diagonal runs from e to a in one and from
      // a to e in the other, as consistent winding needs.
      const uint32_t a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
      triangles.push_back(Triangle{{a, b, e}});
      triangles.push_back(Triangle{{a, e, d}});
    }
  return triangles;
}

} // namespace

TEST(OvStripifierTest, SmallCases)
{
  OvStripifier single({Triangle{{4, 5, 6}}});
  EXPECT_EQ(single.strip(), (std::vector<Triangle>{Triangle{{4, 5, 6}}}));
  EXPECT_TRUE(single.getTriangleStrips().empty());

  OvStripifier pair({Triangle{{0, 1, 2}}, Triangle{{2, 1, 3}}});
  EXPECT_TRUE(pair.strip().empty());
  ASSERT_EQ(pair.getTriangleStrips().size(), 1u);
  EXPECT_EQ(pair.getTriangleStrips()[0], (std::vector<unsigned int>{0, 1, 2, 3}));
  std::vector<Triangle> restored;
  OvStripifier::restoreFromStrip(restored, pair.getTriangleStrips()[0]);
  // Every second triangle of a strip has its last two corners swapped to keep the winding, so 1,
  // 2, 3 comes back as (1, 3, 2), a rotation of the input (2, 1, 3).
  EXPECT_EQ(restored, (std::vector<Triangle>{Triangle{{0, 1, 2}}, Triangle{{1, 3, 2}}}));

  // The shared edge runs the same way in both: no strip keeps both windings.
  OvStripifier inconsistent({Triangle{{0, 1, 2}}, Triangle{{1, 2, 3}}});
  EXPECT_EQ(inconsistent.strip().size(), 2u);
  EXPECT_TRUE(inconsistent.getTriangleStrips().empty());

  const unsigned int previous = OvStripifier::getMinimumStripSize();
  // A strip must be longer than the minimum, not equal to it: the pair's four indices no longer
  // qualify. Running the same object again also has to drop the strip it found before.
  OvStripifier::setMinimumStripSize(4);
  EXPECT_EQ(pair.strip().size(), 2u);
  EXPECT_TRUE(pair.getTriangleStrips().empty());
  OvStripifier::setMinimumStripSize(previous);

  // A strip of n indices holds n - 2 triangles, and two indices hold none.
  EXPECT_EQ(OvStripifier::getNbTriangles(2), 0u);
  EXPECT_EQ(OvStripifier::getNbTriangles(5), 3u);
  OvStripifier empty(std::vector<Triangle>{});
  EXPECT_TRUE(empty.strip().empty());
  EXPECT_TRUE(empty.getTriangleStrips().empty());
}

TEST(OvStripifierTest, EveryTriangleOfAGridComesBackOnceWithItsWinding)
{
  for (unsigned int size : {1u, 3u, 8u}) {
    SCOPED_TRACE(size);
    const std::vector<Triangle> input = grid(size, size + 1);
    OvStripifier stripifier(input);
    const std::vector<Triangle> loose = stripifier.strip();
    std::map<std::vector<uint32_t>, int> seen;
    for (const Triangle& t : loose)
      ++seen[key(t)];
    std::size_t striped = 0;
    for (const std::vector<unsigned int>& strip : stripifier.getTriangleStrips()) {
      EXPECT_GT(strip.size(), OvStripifier::getMinimumStripSize());
      std::vector<Triangle> triangles;
      OvStripifier::restoreFromStrip(triangles, strip);
      striped += triangles.size();
      for (const Triangle& t : triangles)
        ++seen[key(t)];
    }
    // Without this check, a stripifier that returned every triangle loose would pass the counts
    // below.
    EXPECT_GT(striped, 0u);
    // The size is compared first because the lookup below inserts a zero count for a missing key,
    // which would change it.
    ASSERT_EQ(seen.size(), input.size());
    for (const Triangle& t : input)
      EXPECT_EQ(seen[key(t)], 1);
  }
}

TEST(OvStripifierTest, OddTopologiesComeBackTriangleForTriangle)
{
  // Whatever the connectivity, the strips and the loose triangles together give back each input
  // triangle as often as it was given, with its winding.
  struct Row
  {
    const char* name;
    std::vector<Triangle> triangles;
  };
  std::vector<Triangle> fan;
  for (uint32_t k = 1; k < 9; ++k)
    fan.push_back(Triangle{{0, k, k + 1}});
  std::vector<Triangle> closedFan = fan;
  // Closing the ring gives every spoke from vertex 0 two triangles, so the strip search finds no
  // open end there.
  closedFan.push_back(Triangle{{0, 9, 1}});
  // A tetrahedron: every edge between two triangles, each run in opposite directions.
  const std::vector<Triangle> tetrahedron = {Triangle{{0, 2, 1}}, Triangle{{0, 1, 3}}, Triangle{{1, 2, 3}},
                                             Triangle{{0, 3, 2}}};
  const Row rows[] = {
      {"fan", fan},
      {"closed fan", closedFan},
      {"tetrahedron", tetrahedron},
      {"three triangles on one edge", {Triangle{{0, 1, 2}}, Triangle{{1, 0, 3}}, Triangle{{1, 0, 4}}}},
      {"one triangle twice, once reversed", {Triangle{{0, 1, 2}}, Triangle{{0, 2, 1}}, Triangle{{2, 1, 3}}}},
      {"one triangle twice", {Triangle{{0, 1, 2}}, Triangle{{0, 1, 2}}, Triangle{{2, 1, 3}}}},
      {"repeated indices", {Triangle{{0, 0, 1}}, Triangle{{1, 0, 2}}, Triangle{{2, 2, 2}}, Triangle{{2, 0, 3}}}},
      {"degenerate triangles beside one another", {Triangle{{1, 1, 1}}, Triangle{{3, 3, 1}}, Triangle{{2, 1, 1}}}},
      {"degenerate triangles on shared edges",
       {Triangle{{1, 1, 1}}, Triangle{{1, 0, 1}}, Triangle{{0, 1, 0}}, Triangle{{0, 0, 1}}}},
      {"disconnected triangles", {Triangle{{0, 1, 2}}, Triangle{{3, 4, 5}}, Triangle{{6, 7, 8}}}},
      {"far apart vertex numbers", {Triangle{{1000, 1, 2}}, Triangle{{2, 1, 7}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvStripifier stripifier(row.triangles);
    std::map<std::vector<uint32_t>, int> seen;
    // The loop evaluates strip() once, and it has to run before the strips are read below.
    for (const Triangle& t : stripifier.strip())
      ++seen[key(t)];
    for (const std::vector<unsigned int>& strip : stripifier.getTriangleStrips()) {
      std::vector<Triangle> triangles;
      OvStripifier::restoreFromStrip(triangles, strip);
      for (const Triangle& t : triangles)
        ++seen[key(t)];
    }
    // Comparing whole maps checks multiplicity too: a triangle given twice must come back exactly
    // twice.
    std::map<std::vector<uint32_t>, int> given;
    for (const Triangle& t : row.triangles)
      ++given[key(t)];
    EXPECT_EQ(seen, given);
  }
}

TEST(OvStripifierTest, RandomSoupsComeBackTriangleForTriangleAtEveryMinimumSize)
{
  // Soups over few vertices: edges shared by many triangles, both windings, repeated corners.
  const unsigned int before = OvStripifier::getMinimumStripSize();
  // The fixed seed repeats the same number sequence on each run, and since the generator lives
  // outside the loops, each minimum meets different soups.
  std::mt19937 random(7);
  for (unsigned int minimum : {0u, 3u, 5u, 8u}) {
    OvStripifier::setMinimumStripSize(minimum);
    for (unsigned int round = 0; round < 40; ++round) {
      // Vertices cycle through 3 to 11 and triangles through 1 to 23, so the two drift apart:
      // round 22 puts 23 triangles on 7 vertices.
      const uint32_t vertices = 3 + round % 9;
      std::uniform_int_distribution<uint32_t> vertex(0, vertices - 1);
      std::vector<Triangle> triangles(1 + round % 23);
      for (Triangle& t : triangles)
        t = Triangle{{vertex(random), vertex(random), vertex(random)}};
      SCOPED_TRACE("minimum " + std::to_string(minimum) + ", round " + std::to_string(round));
      OvStripifier stripifier(triangles);
      std::map<std::vector<uint32_t>, int> seen;
      for (const Triangle& t : stripifier.strip())
        ++seen[key(t)];
      for (const std::vector<unsigned int>& strip : stripifier.getTriangleStrips()) {
        // At minimum 8 a strip needs nine indices, that is seven triangles; shorter runs must come
        // back loose.
        EXPECT_GT(strip.size(), minimum);
        std::vector<Triangle> restored;
        OvStripifier::restoreFromStrip(restored, strip);
        for (const Triangle& t : restored)
          ++seen[key(t)];
      }
      std::map<std::vector<uint32_t>, int> given;
      for (const Triangle& t : triangles)
        ++given[key(t)];
      EXPECT_EQ(seen, given);
    }
  }
  OvStripifier::setMinimumStripSize(before);
}
