/*
 * Tests the shape generators at two ends of their range. One test asks for counts too large for
 * 32-bit indices and expects a single report and an empty mesh from each call; a collector
 * installed before the calls catches the reports, and every row takes its own so that the next
 * starts with none. The other compares geodesic spheres, value for value, with a plain reference
 * that recurses over an octahedron, then checks the topology of a closed surface without that
 * reference. The helpers are templates so that they serve both float and double meshes.
 */
#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshExtrusion.h"
#include "MeshPackage/OvMeshGrid.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshPackage/OvMeshTorus.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvMesh_<float> Mesh;
typedef OvMesh_<double> MeshD;

// This is 4294967295: in 32 bits, adding 1 to it gives 0, so a count + 1 worked out in that width
// would ask for no points at all.
const unsigned int cMost = std::numeric_limits<unsigned int>::max();

// Looks at the vertex count as well as the three source lists, so vertices left behind beside
// empty lists fail too.
template <class M> void expectNothingBuilt(const M& mesh)
{
  EXPECT_TRUE(mesh.getPoints().empty());
  EXPECT_TRUE(mesh.getPointsIndices().empty());
  EXPECT_TRUE(mesh.getPolygons().empty());
  EXPECT_EQ(mesh.getNbVertices(), 0u);
}

// Spells out the whole message, so the name has to match to the letter, including the d that ends
// the names of the double versions.
std::string refusal(const char* function)
{
  return std::string("OvFoundation::") + function + ": the counts given make more points than one mesh can index.";
}

} // namespace

TEST(OvMeshShapeCountsTest, CountsPastWhatOneMeshCanIndexAreReportedAndBuildNothing)
{
  // Counts whose points or corners pass the 32-bit indices: worked through they would wrap the
  // indices round (or never finish); each is refused at once under the generator's name.
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(8);
  const OvVec3f base(0, 0, 0), top(0, 1, 0);
  const OvVec3<double> based(0, 0, 0), topd(0, 1, 0);
  const OvVec2f a(0, 0), b(1, 1);
  const OvVec2<double> ad(0, 0), bd(1, 1);
  struct Row
  {
    // Used twice, as the trace label and as the name the report must carry, so it has to be the
    // generator that the row calls.
    const char* function;
    std::function<void()> build; // checks that nothing was built
  };
  // Some rows use one huge count, others two modest ones whose product is too large: 70000 · 70000
  // = 4,900,000,000, past 4,294,967,295. Level 16 of a geodesic sphere is small as a number but
  // stands for 4^17 + 2 = 17,179,869,186 points.
  const Row rows[] = {
      {"createBox", [] { expectNothingBuilt(createBox(1, 1, 1, cMost, 1, 1, true)); }},
      // 2·(nx + ny) + 4 wraps round to 4 in 32 bits.
      {"createBoxd", [] { expectNothingBuilt(createBoxd(1, 1, 1, 0x80000000u, 0x7FFFFFFEu, 1, true)); }},
      {"createBox", [] { expectNothingBuilt(createBox(1, 1, 1, 1, 1, cMost, false)); }},
      {"createCone",
       [&] { expectNothingBuilt(createCone(base, 1, top, 0.5f, cMost, 1, 1, 1, true, true, true, true)); }},
      {"createConed",
       [&] { expectNothingBuilt(createConed(based, 1, topd, 0.5, 4, cMost, 1, 1, true, true, true, true)); }},
      {"createCylinder",
       [&] { expectNothingBuilt(createCylinder(base, top, 1, 4, 1, cMost, true, true, true, true)); }},
      {"createCylinderd",
       [&] { expectNothingBuilt(createCylinderd(based, topd, 1, 70000, 70000, 1, false, true, true, true)); }},
      {"createPyramid", [&] { expectNothingBuilt(createPyramid(base, 1, top, cMost, 1, true)); }},
      {"createPyramidd", [&] { expectNothingBuilt(createPyramidd(based, 1, topd, 1, cMost, false)); }},
      {"createSphere", [] { expectNothingBuilt(createSphere(1, 70000, 70000, true)); }},
      {"createSphered", [] { expectNothingBuilt(createSphered(1, 4, cMost, false)); }},
      {"createGeodesicSphere", [] { expectNothingBuilt(createGeodesicSphere(1, 16)); }},
      {"createGeodesicSphered", [] { expectNothingBuilt(createGeodesicSphered(1, cMost)); }},
      {"createTorus", [] { expectNothingBuilt(createTorus(1, 2, cMost, 2, true)); }},
      {"createTorusd", [] { expectNothingBuilt(createTorusd(1, 2, 3, cMost, false)); }},
      {"createGrid", [&] { expectNothingBuilt(createGrid(a, b, cMost, 1, true)); }},
      // 2·(nx + ny) wraps round to 2 in 32 bits.
      {"createGridd", [&] { expectNothingBuilt(createGridd(ad, bd, 0x80000000u, 1, false)); }},
      {"createPlane", [&] { expectNothingBuilt(createPlane(a, b, 70000, 70000, true)); }},
      {"createPlaned", [&] { expectNothingBuilt(createPlaned(ad, bd, cMost, 0, false)); }},
      {"createExtrusionFlatSubdiv",
       [] {
         // The largest count: d + 1 is no longer 0 in 32 bits, and the path it makes is refused.
         Mesh mesh;
         EXPECT_FALSE(
             createExtrusionFlatSubdiv(mesh, {{0, 0, 0}, {1, 0, 0}}, cMost, {{0, 0}, {1, 0}}, 0, OvVec3f(0, 1, 0)));
         expectNothingBuilt(mesh);
       }},
      {"createExtrusionFlatSubdivd",
       [] {
         MeshD mesh;
         EXPECT_FALSE(createExtrusionFlatSubdivd(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 1000000000u, {{0, 0}, {1, 0}},
                                                 0, OvVec3<double>(0, 1, 0)));
         expectNothingBuilt(mesh);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.function);
    row.build();
    // Comparing the whole list demands exactly one report, under the right name; a second one for
    // the same call would fail.
    EXPECT_EQ(reports.take(), std::vector<std::string>{refusal(row.function)});
  }

  // Below the limit nothing is reported, and a section too short for a surface refuses the
  // subdivided path before making it.
  EXPECT_GT(createPlane(a, b, 300, 200, false).getNbVertices(), 0u);
  EXPECT_GT(createGeodesicSphere(1, 5).getNbVertices(), 0u);
  Mesh shortSection;
  EXPECT_FALSE(createExtrusionFlatSubdiv(shortSection, {{0, 0, 0}, {1, 0, 0}}, cMost, {{0, 0}}, 0, OvVec3f(0, 1, 0)));
  expectNothingBuilt(shortSection);
  // Taken once for the three calls above, so a report from any of them fails here.
  EXPECT_TRUE(reports.take().empty());
}

namespace {

// The geodesic sphere worked by hand: every midpoint looked for among all points from the first.
template <class T> struct OvGeodesicByHand
{
  std::vector<OvVec3<T>> points;
  std::vector<uint32_t> indices;
  // Kept positive even for a negative radius, because a midpoint gets its side from the points it
  // lies between. For r = -2 the first two points are (0, 2, 0) and (-2, 0, 0); their midpoint
  // already points towards (-1, 1, 0), and scaling by -2 would throw it across the sphere.
  T radius;

  uint32_t midpoint(uint32_t a, uint32_t b)
  {
    OvVec3<T> m = (points[a] + points[b]) * T(0.5);
    m.normalize();
    m = m * radius;
    // The scan returns the lowest equal index. Since -0 equals 0, the sign stored first stays; a
    // NaN equals nothing, so its midpoint is appended again each time.
    for (uint32_t i = 0; i < points.size(); ++i)
      if (points[i] == m)
        return i;
    points.push_back(m);
    return static_cast<uint32_t>(points.size() - 1);
  }

  void subdivide(uint32_t a, uint32_t b, uint32_t c, unsigned int level)
  {
    if (level == 0) {
      indices.insert(indices.end(), {a, b, c});
      return;
    }
    // All three midpoints are made before any recursion, in the order ab, bc, ca. This order, and
    // that of the four calls below, fixes the numbering that the test compares.
    const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    subdivide(a, ab, ca, level - 1);
    subdivide(ab, b, bc, level - 1);
    subdivide(ab, bc, ca, level - 1);
    subdivide(ca, bc, c, level - 1);
  }

  OvGeodesicByHand(T r, unsigned int level)
    : points{{0, -r, 0}, {r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, 0, -r}, {0, 0, r}}
    , radius(std::fabs(r))
  {
    const uint32_t faces[8][3] = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0},
                                  {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}};
    for (const auto& face : faces)
      subdivide(face[0], face[1], face[2], level);
  }
};

template <class T> void expectSameAsByHand(const OvMesh_<T>& mesh, T radius, unsigned int level)
{
  const OvGeodesicByHand<T> byHand(radius, level);
  EXPECT_EQ(mesh.getPointsIndices(), byHand.indices);
  // Has to stop the function on a mismatch, since the loop below indexes both lists by the
  // reference's size.
  ASSERT_EQ(mesh.getPoints().size(), byHand.points.size());
  for (std::size_t i = 0; i < byHand.points.size(); ++i)
    for (unsigned int c = 0; c < 3; ++c) {
      const T got = mesh.getPoints()[i][c], wanted = byHand.points[i][c];
      // NaN is unequal even to itself, so a plain comparison would fail where both sides agree.
      if (std::isnan(wanted))
        EXPECT_TRUE(std::isnan(got)) << i;
      else
        EXPECT_EQ(got, wanted) << i;
    }
}

} // namespace

TEST(OvMeshShapeCountsTest, GeodesicSpheresStoreTheFirstEqualPointOfEveryMidpoint)
{
  // Radii whose midpoints differ only in the sign of a zero, coincide altogether (no radius) or
  // are not numbers (which equal no point, so every midpoint is a point of its own).
  const float radii[] = {1.0f, 2.5f, -0.75f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float radius : radii) {
    for (unsigned int level = 0; level <= 4; ++level) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << ", level " << level);
      expectSameAsByHand(createGeodesicSphere(radius, level), radius, level);
      expectSameAsByHand(createGeodesicSphered(double(radius), level), double(radius), level);
    }
  }

  // A closed surface of triangles: every place once, every edge between two triangles in opposite
  // directions, V − E + F = 2.
  for (unsigned int level = 0; level <= 6; ++level) {
    SCOPED_TRACE(level);
    const Mesh sphere = createGeodesicSphere(3, level);
    const std::vector<OvVec3f>& points = sphere.getPoints();
    // Eight octahedron faces, each split in four per level: level 2 gives 8 << 4 = 128 faces and
    // 128 / 2 + 2 = 66 points.
    const std::size_t faces = 8u << (2 * level);
    ASSERT_EQ(points.size(), faces / 2 + 2); // 4^(level + 1) + 2
    std::set<std::array<float, 3>> places;
    for (const OvVec3f& p : points) {
      places.insert({p.x, p.y, p.z});
      EXPECT_NEAR(p.getLength(), 3.0f, 1e-5f);
    }
    EXPECT_EQ(places.size(), points.size());
    const std::vector<uint32_t>& indices = sphere.getPointsIndices();
    ASSERT_EQ(indices.size(), 3 * faces);
    // Counts directed edges, so two triangles that share an edge and turn the same way give two
    // separate keys, one the reverse of the other.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (std::size_t t = 0; t < indices.size(); t += 3)
      for (int k = 0; k < 3; ++k)
        ++edges[{indices[t + k], indices[t + (k + 1) % 3]}];
    for (const auto& edge : edges) {
      EXPECT_EQ(edge.second, 1);
      EXPECT_EQ(edges.count({edge.first.second, edge.first.first}), 1u);
    }
    // The map holds both directions of an edge, hence the half: level 0 gives 6 − 24 / 2 + 8 = 2.
    // The casts keep the negative step 6 − 12 signed.
    EXPECT_EQ(long(points.size()) - long(edges.size() / 2) + long(faces), 2);
  }
}
