#include "MeshPackage/OvMeshExtrusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <array>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvMesh_<float> Mesh;
typedef std::vector<uint32_t> Indices;

const std::vector<OvVec2f> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

void expectNear(const OvVec3f& a, const OvVec3f& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

} // namespace

TEST(OvSpineExtrusionTest, RingsLieSquareToAStraightSpine)
{
  // Straight spines from the origin and from elsewhere: every ring is the square section itself,
  // of side 2, square to the spine.
  struct Row
  {
    const char* name;
    OvVec3f start, direction;
  };
  const Row rows[] = {{"along y", {0, 0, 0}, {0, 1, 0}},
                      {"along z", {0, 0, 0}, {0, 0, 1}},
                      {"along x", {0, 0, 0}, {1, 0, 0}},
                      {"along y from (0, 5, 0)", {0, 5, 0}, {0, 1, 0}},
                      {"along y from (3, -2, 7)", {3, -2, 7}, {0, 1, 0}},
                      {"along z from (1, 2, 3)", {1, 2, 3}, {0, 0, 1}},
                      {"along x from (-4, 0, 0)", {-4, 0, 0}, {1, 0, 0}},
                      {"along (0, 0.6, 0.8) from (0, 5, 0)", {0, 5, 0}, {0, 0.6f, 0.8f}},
                      {"along (0.6, 0, 0.8) from (2, 0, 0)", {2, 0, 0}, {0.6f, 0, 0.8f}},
                      {"along (0.6, 0.8, 0) from (0, 0, 5)", {0, 0, 5}, {0.6f, 0.8f, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    ASSERT_TRUE(createExtrusion(mesh, {row.start, row.start + row.direction}, square, {}, {}, 0.5f, OvMeshCaps(0)));
    ASSERT_EQ(mesh.getPoints().size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR((mesh.getPoints()[i] - row.start).dot(row.direction), 0.0f, 1e-5);
      EXPECT_NEAR((mesh.getPoints()[5 + i] - row.start).dot(row.direction), 1.0f, 1e-5);
      EXPECT_NEAR((mesh.getPoints()[5 + i] - mesh.getPoints()[i]).getLength(), 1.0f, 1e-5);
      // The section's corners lie sqrt(2) from the spine, its sides 2 long.
      EXPECT_NEAR((mesh.getPoints()[i] - row.start).getLength(), std::sqrt(2.0f), 1e-5);
      if (i < 4) {
        EXPECT_NEAR((mesh.getPoints()[i + 1] - mesh.getPoints()[i]).getLength(), 2.0f, 1e-5);
      }
    }
    ASSERT_EQ(mesh.getPolygons().size(), 1u);
    EXPECT_EQ(mesh.getPolygons()[0].mType, Mesh::eQuads);
    EXPECT_EQ(mesh.getPolygons()[0].mNumber, 4u);
    EXPECT_EQ(Indices(mesh.getPointsIndices().begin(), mesh.getPointsIndices().begin() + 4), (Indices{0, 1, 6, 5}));
    EXPECT_TRUE(mesh.getGenerateNormals());
    EXPECT_EQ(mesh.getCreaseAngle(), 0.5f);
    EXPECT_TRUE(mesh.contains(Mesh::eContainsNormals));
  }
}

TEST(OvSpineExtrusionTest, RepeatsScalesOrientationsAndCaps)
{
  Mesh repeated;
  ASSERT_TRUE(createExtrusion(repeated, {OvVec3f(0, 0, 0), OvVec3f(0, 1, 0), OvVec3f(0, 1, 0), OvVec3f(0, 2, 0)},
                              square, {OvVec2f(1, 1), OvVec2f(2, 2), OvVec2f(3, 3)}, {}, 0, OvMeshCaps(0)));
  EXPECT_EQ(repeated.getPoints().size(), 15u);
  EXPECT_EQ(repeated.getPolygons().size(), 2u);
  // The fourth spine point still takes the last scale given, by its position in the spine.
  EXPECT_NEAR(std::fabs(repeated.getPoints()[10].x), 3.0f, 1e-5);

  Mesh rotated;
  const OvQuat<float> quarter(OvVec3f(0, 1, 0), 1.5707963f);
  ASSERT_TRUE(createExtrusion(rotated, {OvVec3f(0, 0, 0), OvVec3f(0, 1, 0)}, {{2, 0}, {0, 1}}, {}, {quarter}, 0,
                              OvMeshCaps(0)));
  // A quarter turn about the spine swaps the section's axes.
  EXPECT_NEAR(rotated.getPoints()[0].getLength(), 2.0f, 1e-5);
  EXPECT_NEAR(rotated.getPoints()[0].dot(rotated.getPoints()[1]), 0.0f, 1e-5);

  Mesh capped;
  const std::vector<OvVec2f> triangle = {{0, 0}, {1, 0}, {0, 1}};
  ASSERT_TRUE(createExtrusion(capped, {OvVec3f(0, 0, 0), OvVec3f(0, 1, 0)}, triangle, {}, {}, 0,
                              OvMeshCaps(eBeginCap | eEndCap)));
  EXPECT_EQ(capped.getPoints().size(), 6u + 6u);
  ASSERT_EQ(capped.getPolygons().size(), 3u);
  EXPECT_EQ(capped.getPolygons()[1].mType, Mesh::eTriangles);
  EXPECT_EQ(capped.getPolygons()[1].mNumber, 1u);
  EXPECT_EQ(capped.getPolygons()[2].mNumber, 1u);
  const Indices& idx = capped.getPointsIndices();
  EXPECT_EQ(*std::min_element(idx.end() - 3, idx.end()), 9u);

  Mesh refused;
  refused.setPoints({OvVec3f(7, 7, 7)});
  EXPECT_FALSE(createExtrusion(refused, {OvVec3f(0, 0, 0), OvVec3f(0, 1, 0)}, {{0, 0}, {1, 0}}, {}, {}, 0.3f,
                               OvMeshCaps(eBeginCap)));
  EXPECT_EQ(refused.getPoints().size(), 1u);
  EXPECT_TRUE(refused.getPolygons().empty());
  EXPECT_EQ(refused.getCreaseAngle(), 0.0f);
  EXPECT_FALSE(createExtrusion(refused, {OvVec3f(0, 0, 0)}, square, {}, {}, 0, OvMeshCaps(0)));
}

TEST(OvSpineExtrusionTest, AClosedSpineEndsOnItsFirstRing)
{
  // A spine whose last point repeats its first makes a ring-shaped tube: its last ring lies on
  // its first, so that the tube closes on itself.
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> spine;
  };
  const Row rows[] = {
      {"square loop", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}}},
      {"triangle loop", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {0, 0, 0}}},
      {"tilted loop", {{1, 1, 1}, {5, 2, 1}, {5, 4, 5}, {1, 3, 5}, {1, 1, 1}}},
      {"hexagon loop", {{2, 0, 0}, {1, 0, 1.7f}, {-1, 0, 1.7f}, {-2, 0, 0}, {-1, 0, -1.7f}, {1, 0, -1.7f}, {2, 0, 0}}}};
  const std::vector<OvVec2f> section = {{-0.2f, -0.1f}, {0.2f, -0.1f}, {0.2f, 0.1f}, {-0.2f, 0.1f}, {-0.2f, -0.1f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    ASSERT_TRUE(createExtrusion(mesh, row.spine, section, {}, {}, 0.0f, OvMeshCaps(0)));
    const std::vector<OvVec3f>& points = mesh.getPoints();
    const std::size_t m = section.size();
    ASSERT_EQ(points.size(), row.spine.size() * m);
    for (std::size_t k = 0; k < m; ++k)
      expectNear(points[points.size() - m + k], points[k]);
  }
}

TEST(OvSpineExtrusionTest, CappedTubesAreClosedAndWoundOneWay)
{
  // A closed section swept along an open spine with both caps encloses a solid: every edge of
  // the output triangles, by position, is met once each way, so that the caps turn like the sides
  // and the generated normals of the caps leave the solid as the sides' do.
  const std::vector<OvVec2f> clockwise(square.rbegin(), square.rend());
  const std::vector<OvVec2f> hexagon = {{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}, {2, 0}};
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> spine;
    std::vector<OvVec2f> section;
  };
  const Row rows[] = {{"square along y", {{0, 0, 0}, {0, 2, 0}}, square},
                      {"clockwise square along y", {{0, 0, 0}, {0, 2, 0}}, clockwise},
                      {"hexagon along a bent spine", {{0, 0, 0}, {0, 3, 0}, {2, 5, 0}, {5, 5, 1}}, hexagon},
                      {"square along x from elsewhere", {{1, 2, 3}, {4, 2, 3}}, square}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    ASSERT_TRUE(createExtrusion(mesh, row.spine, row.section, {}, {}, 0.0f, OvMeshCaps(eBeginCap | eEndCap)));
    const std::vector<OvVec3f>& p = mesh.getPointsBuffer();
    const std::vector<uint32_t>& idx = mesh.getTesselatedIndices();
    auto key = [&p](uint32_t i) {
      return std::array<long long, 3>{std::llround(p[i].x * 1e4), std::llround(p[i].y * 1e4),
                                      std::llround(p[i].z * 1e4)};
    };
    std::map<std::pair<std::array<long long, 3>, std::array<long long, 3>>, int> edges;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
      if (key(a) == key(b) || key(b) == key(c) || key(c) == key(a))
        return;
      ++edges[{key(a), key(b)}];
      ++edges[{key(b), key(c)}];
      ++edges[{key(c), key(a)}];
    };
    for (const auto& set : mesh.getTesselatedPolygons()) {
      for (uint32_t k = 0; k < set.mNumber; ++k) {
        const uint32_t s0 = set.mStartIndex;
        if (set.mType == Mesh::eQuads) {
          add(idx[s0 + 4 * k], idx[s0 + 4 * k + 1], idx[s0 + 4 * k + 2]);
          add(idx[s0 + 4 * k], idx[s0 + 4 * k + 2], idx[s0 + 4 * k + 3]);
        } else {
          ASSERT_EQ(set.mType, Mesh::eTriangles);
          add(idx[s0 + 3 * k], idx[s0 + 3 * k + 1], idx[s0 + 3 * k + 2]);
        }
      }
    }
    ASSERT_FALSE(edges.empty());
    for (const auto& edge : edges) {
      EXPECT_EQ(edge.second, 1) << "an edge run twice the same way";
      const auto reverse = edges.find({edge.first.second, edge.first.first});
      EXPECT_NE(reverse, edges.end()) << "an open edge";
    }
  }
}

TEST(OvPathExtrusionTest, StripsPerSegmentMitredAtCorners)
{
  Mesh straight;
  ASSERT_TRUE(createExtrusion(straight, {OvVec3f(0, 0, 0), OvVec3f(1, 0, 0)}, {{0, 0}, {1, 0}}, 0, OvVec3f(0, 1, 0)));
  EXPECT_EQ(straight.getPoints(), (std::vector<OvVec3f>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}));
  EXPECT_EQ(straight.getPointsIndices(), (Indices{0, 1, 2, 3}));
  EXPECT_EQ(straight.getPolygons()[0].mNumber, 2u);

  Mesh corner;
  ASSERT_TRUE(createExtrusion(corner, {OvVec3f(0, 0, 0), OvVec3f(1, 0, 0), OvVec3f(1, 0, 1)}, {{0, 0}, {1, 0}}, 0,
                              OvVec3f(0, 1, 0)));
  ASSERT_EQ(corner.getPoints().size(), 8u);
  // The mitred section at the corner spans sqrt(2) in both strips, at coincident separate points.
  EXPECT_NEAR((corner.getPoints()[3] - corner.getPoints()[1]).getLength(), std::sqrt(2.0f), 1e-5);
  expectNear(corner.getPoints()[3], corner.getPoints()[6]);
  EXPECT_EQ(corner.getPolygons()[1].mStartIndex, 4u);
  // The last section lies square to the last segment, as the first does to the first.
  expectNear(corner.getPoints()[7] - corner.getPoints()[5], OvVec3f(-1, 0, 0));

  Mesh centred;
  ASSERT_TRUE(createExtrusion(centred, {OvVec3f(0, 0, 0), OvVec3f(1, 0, 0)}, {{0, 0}, {1, 0}}, 0.5f, OvVec3f(0, 1, 0)));
  EXPECT_EQ(centred.getPoints()[0], OvVec3f(0, 0, -0.5f));

  Mesh untouched;
  EXPECT_FALSE(createExtrusion(untouched, {OvVec3f(0, 0, 0)}, {{0, 0}, {1, 0}}, 0, OvVec3f(0, 1, 0)));
  EXPECT_FALSE(createExtrusion(untouched, {OvVec3f(0, 0, 0), OvVec3f(1, 0, 0)}, {{0, 0}}, 0, OvVec3f(0, 1, 0)));
  EXPECT_TRUE(untouched.getPoints().empty());
}

TEST(OvPathExtrusionTest, BothEndsLieSquareToTheirSegments)
{
  // Whatever the turns between them, the first and the last sections are the section itself,
  // square to the first and the last segments: a ribbon ends as it starts.
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> path;
  };
  const Row rows[] = {{"straight", {{0, 0, 0}, {2, 0, 0}}},
                      {"right angle", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
                      {"right angle the other way", {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}}},
                      {"sharp turn", {{0, 0, 0}, {2, 0, 0}, {0.2f, 0, 0.5f}}},
                      {"zigzag", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}, {3, 0, -2}}},
                      {"climbing", {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}}}};
  const std::vector<OvVec2f> section = {{0, 0}, {0.5f, 0}, {1, 0}};
  const OvVec3f up(0, 1, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    ASSERT_TRUE(createExtrusion(mesh, row.path, section, 0.5f, up));
    const std::vector<OvVec3f>& points = mesh.getPoints();
    const std::size_t n = row.path.size(), m = section.size();
    ASSERT_EQ(points.size(), 2 * m * (n - 1));
    struct End
    {
      std::size_t first;
      OvVec3f at, along;
    };
    // The first segment's sections at its start, the last segment's at its end.
    const End ends[] = {{0, row.path[0], row.path[1] - row.path[0]},
                        {2 * m * (n - 2) + 1, row.path[n - 1], row.path[n - 1] - row.path[n - 2]}};
    for (const End& end : ends) {
      OvVec3f along = end.along;
      along.normalize();
      // Not normalised: a segment that climbs narrows its sections alike at both ends.
      const OvVec3f side = along.cross(up);
      for (std::size_t k = 0; k < m; ++k)
        expectNear(points[end.first + 2 * k], end.at + side * (section[k].x - 0.5f));
    }
  }
}

bool extrudePath(Mesh& mesh, const std::vector<OvVec3f>& path, const std::vector<OvVec2f>& section)
{
  return createExtrusion(mesh, path, section, 0.5f, OvVec3f(0, 1, 0));
}
bool extrudePath(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& path,
                 const std::vector<OvVec2<double>>& section)
{
  return createExtrusiond(mesh, path, section, 0.5f, OvVec3<double>(0, 1, 0));
}

// Every section point of a segment lies within the mitred half width of its own path point.
template <class T> void expectSectionsAtTheirPathPoints(const std::vector<OvVec3<T>>& path)
{
  OvMesh_<T> mesh;
  const std::vector<OvVec2<T>> section = {{0, 0}, {1, 0}};
  const bool built = extrudePath(mesh, path, section);
  ASSERT_TRUE(built);
  const auto& points = mesh.getPoints();
  ASSERT_EQ(points.size(), 4 * (path.size() - 1));
  for (std::size_t k = 0; k < points.size(); ++k) {
    const std::size_t segment = k / 4, end = k % 2;
    EXPECT_LE((points[k] - path[segment + end]).getLength(), T(0.5) * std::sqrt(T(2)) + T(1e-5)) << "point " << k;
  }
}

TEST(OvPathExtrusionTest, ARepeatedPathPointMakesNoCorner)
{
  // A segment of no length has no direction: the point before it keeps its section square to
  // the one segment it has, instead of mitring against nothing.
  struct Row
  {
    const char* name;
    std::vector<OvVec3<double>> path;
  };
  const Row rows[] = {{"repeat on a straight run", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
                      {"repeat before a corner", {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 2}}},
                      {"repeat after a corner", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {2, 0, 2}, {0, 0, 2}}},
                      {"repeated start", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 2}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvVec3f> path;
    for (const OvVec3<double>& p : row.path)
      path.push_back(OvVec3f(float(p.x), float(p.y), float(p.z)));
    {
      SCOPED_TRACE("float");
      expectSectionsAtTheirPathPoints(path);
    }
    {
      SCOPED_TRACE("double");
      expectSectionsAtTheirPathPoints(row.path);
    }
  }
}

TEST(OvFlatExtrusionTest, SurfaceOutlineAndSubdivision)
{
  const std::vector<OvVec3f> path = {{0, 0, 0}, {2, 0, 0}};
  const OvVec3f up(0, 1, 0);
  Mesh flat;
  ASSERT_TRUE(createExtrusionFlat(flat, path, {{0, 0}, {1, 0}}, 0, up, false, false, false));
  EXPECT_EQ(flat.getPoints(), (std::vector<OvVec3f>{{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}}));
  EXPECT_EQ(flat.getTextureCoordinates(), (std::vector<OvVec2f>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  // The strip turns counter-clockwise seen from +y: its normals point up.
  EXPECT_EQ(flat.getNormals(), (std::vector<OvVec3f>{{0, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(flat.getPolygons().size(), 1u);

  Mesh swapped;
  ASSERT_TRUE(createExtrusionFlat(swapped, path, {{0, 0}, {1, 0}}, 0, up, false, false, true));
  EXPECT_EQ(swapped.getTextureCoordinates(), (std::vector<OvVec2f>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

  Mesh three;
  ASSERT_TRUE(createExtrusionFlat(three, path, {{0, 0}, {1, 0}, {1, 1}}, 0, up, false, false, false));
  ASSERT_EQ(three.getPolygons().size(), 2u);
  EXPECT_EQ(Indices(three.getPointsIndices().begin() + 4, three.getPointsIndices().end()), (Indices{1, 4, 3, 5}));
  EXPECT_EQ(three.getNormals().size(), 4u);

  Mesh repeat;
  ASSERT_TRUE(
      createExtrusionFlat(repeat, {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, {{0, 0}, {1, 0}}, 0, up, false, false, false));
  EXPECT_EQ(repeat.getPoints(), flat.getPoints());
  EXPECT_EQ(repeat.getPointsIndices(), flat.getPointsIndices());

  Mesh outline;
  ASSERT_TRUE(createExtrusionFlat(outline, path, {{0, 0}, {1, 0}}, 0, up, true, false, false));
  ASSERT_EQ(outline.getPolygons().size(), 1u);
  EXPECT_EQ(outline.getPolygons()[0].mType, Mesh::eLineLoop);
  EXPECT_EQ(outline.getPoints(), (std::vector<OvVec3f>{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}}));
  EXPECT_FALSE(outline.contains(Mesh::eContainsNormals));
  Mesh outline3;
  ASSERT_TRUE(createExtrusionFlat(outline3, path, {{0, 0}, {1, 0}, {1, 1}}, 0, up, true, false, false));
  ASSERT_EQ(outline3.getPolygons().size(), 2u);
  EXPECT_EQ(outline3.getPolygons()[0].mType, Mesh::eLineStrip);
  EXPECT_EQ(outline3.getPolygons()[1].mNumber, 6u);

  Mesh subdivided;
  ASSERT_TRUE(createExtrusionFlatSubdiv(subdivided, path, 1, {{0, 0}, {1, 0}}, 0, up));
  ASSERT_EQ(subdivided.getPoints().size(), 6u);
  EXPECT_EQ(subdivided.getPoints()[2], OvVec3f(1, 0, 0));

  Mesh refused;
  EXPECT_FALSE(createExtrusionFlat(refused, {{1, 1, 1}, {1, 1, 1}}, {{0, 0}, {1, 0}}, 0, up, false, false, false));
  EXPECT_TRUE(refused.getPoints().empty());
}

TEST(OvFlatExtrusionTest, SectionWithoutLengthKeepsFiniteTextureCoordinates)
{
  // A section whose points coincide sweeps a line: u stays 0 while v still runs along the path,
  // in the single and the double form, swapped or not.
  struct Row
  {
    const char* name;
    bool swap;
    std::vector<OvVec2f> textureCoordinates;
  };
  const Row rows[] = {{"plain", false, {{0, 0}, {0, 0}, {0, 0.25f}, {0, 0.25f}, {0, 1}, {0, 1}}},
                      {"swapped", true, {{0, 0}, {0, 0}, {0.25f, 0}, {0.25f, 0}, {1, 0}, {1, 0}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh flat;
    ASSERT_TRUE(createExtrusionFlat(flat, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, {{1, 2}, {1, 2}, {1, 2}}, 0,
                                    OvVec3f(0, 1, 0), false, false, row.swap));
    EXPECT_EQ(flat.getTextureCoordinates().size(), 9u);
    EXPECT_EQ(std::vector<OvVec2f>(flat.getTextureCoordinates().begin(), flat.getTextureCoordinates().begin() + 6),
              row.textureCoordinates);
    for (const OvVec2f& t : flat.getTextureCoordinates())
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
    OvMesh_<double> flatd;
    ASSERT_TRUE(createExtrusionFlatd(flatd, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, {{1, 2}, {1, 2}}, 0,
                                     OvVec3<double>(0, 1, 0), false, false, row.swap));
    EXPECT_EQ(flatd.getTextureCoordinates(), row.textureCoordinates);
  }
}

TEST(OvMeshExtrusionTest, ZeroStepsTurnsBackAndPathsAlongUpStayFinite)
{
  // Paths and spines with a step of no length, a turn back onto themselves or a direction along
  // the up vector: every point is finite, every corner names a point of the mesh, and the point
  // counts are those of the paths: two sections per path segment, one section per distinct flat
  // path point, one ring per distinct spine point plus the cap points.
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> path;
    OvVec3f up;
    std::size_t distinct;
  };
  const Row rows[] = {
      {"a step of no length", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, 2},
      {"no length at all", {{1, 2, 3}, {1, 2, 3}}, {0, 1, 0}, 1},
      {"straight back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 1, 0}, 3},
      {"back and forth twice", {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}, {0, 0, 3}}, {0, 1, 0}, 4},
      {"along the up vector", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {0, 1, 0}, 3},
      {"up vector of no length", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {0, 0, 0}, 3},
  };
  const std::vector<OvVec2f> section = {{0, 0}, {1, 0}, {1, 1}};
  const auto expectSound = [](const Mesh& mesh) {
    for (uint32_t index : mesh.getPointsIndices())
      ASSERT_LT(index, mesh.getPoints().size());
    for (uint32_t index : mesh.getTesselatedIndices())
      ASSERT_LT(index, mesh.getNbVertices());
    for (const OvVec3f& p : mesh.getPointsBuffer())
      EXPECT_TRUE(p.isFinite()) << p.x << " " << p.y << " " << p.z;
    for (const OvVec3f& n : mesh.getNormalsBuffer())
      EXPECT_TRUE(n.isFinite()) << n.x << " " << n.y << " " << n.z;
    for (const OvVec2f& t : mesh.getTextureCoordinatesBuffer())
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << t.x << " " << t.y;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      Mesh mesh;
      ASSERT_TRUE(createExtrusion(mesh, row.path, section, 0.5f, row.up));
      EXPECT_EQ(mesh.getPoints().size(), 2 * section.size() * (row.path.size() - 1));
      expectSound(mesh);
    }
    for (bool outline : {false, true}) {
      SCOPED_TRACE(outline ? "flat outline" : "flat surface");
      Mesh mesh;
      const bool built = createExtrusionFlat(mesh, row.path, section, 0.5f, row.up, outline, true, false);
      EXPECT_EQ(built, row.distinct >= 2);
      if (built && !outline) {
        EXPECT_EQ(mesh.getPoints().size(), section.size() * row.distinct);
      }
      expectSound(mesh);
    }
    {
      Mesh mesh;
      ASSERT_TRUE(createExtrusion(mesh, row.path, square, {}, {}, 0.5f, OvMeshCaps(eBeginCap | eEndCap)));
      // The closed square section is capped with its five points, the repeated one included.
      EXPECT_EQ(mesh.getPoints().size(), square.size() * (row.distinct + 2));
      expectSound(mesh);
    }
  }
}
