#include "MeshPackage/OvMeshArea.h"
#include "MeshPackage/Tests/OvMeshTriangles.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshExtrusion.h"
#include "MeshPackage/OvMeshGrid.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshPackage/OvMeshTorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The size of what the generators build: the volume a closed solid encloses and the area of its
// surface, summed over the drawn triangles, against the exact values of the polyhedron the
// generator's lattice describes. A face left out, drawn twice, wound the wrong way or placed off
// its lattice point changes one of the two sums.
namespace OvMeshMeasureTestCases {

using namespace OvFoundation;
using namespace OvGraphics;

typedef OvVec3<double> V3;

typedef OvMesh_<float> FloatMesh;

const double cPi = 3.14159265358979323846;

struct Measure
{
  double volume = 0;      // signed: positive when the triangles face away from the inside
  double area = 0;        // every triangle counted with its own size
  double signedArea = 0;  // the triangles' areas along +y (for flat shapes lying in y = const)
  double signedAreaZ = 0; // the same along +z
  std::size_t triangles = 0;
};

template <class M> Measure measure(const M& mesh)
{
  Measure out;
  const auto& p = mesh.getPointsBuffer();
  auto add = [&](uint32_t ia, uint32_t ib, uint32_t ic) {
    const V3 a(p[ia]), b(p[ib]), c(p[ic]);
    const V3 cross = (b - a).cross(c - a);
    out.volume += a.dot(b.cross(c)) / 6.0;
    out.area += cross.getLength() / 2.0;
    out.signedArea += cross.y / 2.0;
    out.signedAreaZ += cross.z / 2.0;
    ++out.triangles;
  };
  OvMeshTesting::forEachOutputTriangle(mesh, add);
  return out;
}

// The solid swept by a closed meridian polygon of (distance from the axis, height) points turned
// about the y axis in `segments` equal steps, its points on the corners of regular polygons: the
// bands between two meridian points are planar trapezoids.
struct Revolved
{
  double volume;
  double area;
};

Revolved revolve(const std::vector<std::pair<double, double>>& meridian, unsigned segments)
{
  const double half = cPi / segments;
  double moment = 0, area = 0;
  for (std::size_t k = 0; k < meridian.size(); ++k) {
    const auto& a = meridian[k];
    const auto& b = meridian[(k + 1) % meridian.size()];
    // The first moment of the meridian polygon about the axis, by Green's theorem.
    moment += (b.second - a.second) * (a.first * a.first + a.first * b.first + b.first * b.first) / 6.0;
    const double slant = std::hypot((a.first - b.first) * std::cos(half), a.second - b.second);
    area += segments * (a.first + b.first) * std::sin(half) * slant;
  }
  return {std::fabs(moment) * segments * std::sin(2 * half), area};
}

// The meridian of a frustum of base radius r0 at height y0 and top radius r1 at y1.
std::vector<std::pair<double, double>> frustum(double r0, double y0, double r1, double y1)
{
  return {{0, y0}, {r0, y0}, {r1, y1}, {0, y1}};
}

std::vector<std::pair<double, double>> sphereMeridian(double r, unsigned stacks)
{
  std::vector<std::pair<double, double>> m;
  for (unsigned k = 0; k <= stacks; ++k) {
    const double phi = -cPi / 2 + k * cPi / stacks;
    m.push_back({r * std::cos(phi), r * std::sin(phi)});
  }
  return m;
}

std::vector<std::pair<double, double>> torusMeridian(double tube, double ring, unsigned segments)
{
  std::vector<std::pair<double, double>> m;
  for (unsigned j = 0; j < segments; ++j) {
    const double theta = -2 * cPi * j / segments;
    m.push_back({ring + tube * std::cos(theta), tube * std::sin(theta)});
  }
  return m;
}

TEST(OvMeshMeasureTest, ClosedSolidsEncloseTheVolumeAndAreaOfTheirLattice)
{
  struct Row
  {
    const char* name;
    std::function<Measure()> build;
    double volume;
    double area; // < 0: not checked (sheared solids)
  };
  // A section swept along a straight spine of length 2 and closed by both caps; its winding is
  // the section's, so only the size is compared.
  const std::vector<OvVec2f> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  const std::vector<OvVec2f> clockwise(square.rbegin(), square.rend());
  auto spine = [](std::vector<OvVec2f> scales, const std::vector<OvVec2f>& section) {
    FloatMesh mesh;
    EXPECT_TRUE(createExtrusion(mesh, std::vector<OvVec3f>{{0, 0, 0}, {0, 2, 0}}, section, scales, {}, 0.0f,
                                OvMeshCaps(eBeginCap | eEndCap)));
    Measure m = measure(mesh);
    m.volume = std::fabs(m.volume);
    return m;
  };
  const Revolved cylinder = revolve(frustum(1, -1, 1, 1), 12);
  const Revolved cylinderd = revolve(frustum(1, 0, 1, 2), 9);
  const Revolved cone = revolve(frustum(2, -1, 0.5, 1), 9);
  const Revolved apex = revolve(frustum(1, -1, 0, 1), 7);
  const Revolved funnel = revolve(frustum(0, -1, 1.5, 1), 9);
  const Revolved pyramid = revolve(frustum(1, -1, 0, 1), 4);
  const Revolved leaning = revolve(frustum(1.5, -1, 0.5, 1), 10);
  const Revolved sphere = revolve(sphereMeridian(1.5, 9), 16);
  const Revolved sphered = revolve(sphereMeridian(3, 3), 5);
  const Revolved inverted = revolve(sphereMeridian(2, 6), 8);
  const Revolved torus = revolve(torusMeridian(0.5, 2, 8), 12);
  const Revolved torusd = revolve(torusMeridian(1, 3, 5), 7);
  const Row rows[] = {
      {"box", [] { return measure(createBox(2, 3, 4, 3, 2, 4, true)); }, 24, 52},
      {"box of one division", [] { return measure(createBox(2, 2, 2, 1, 1, 1, false)); }, 8, 24},
      {"box divided along x only", [] { return measure(createBox(1, 1, 1, 5, 1, 1, true)); }, 1, 6},
      {"boxd", [] { return measure(createBoxd(1.5, 0.5, 2, 2, 3, 1, true)); }, 1.5, 9.5},
      {"cube", [] { return measure(createCube(1, 2, 3, true)); }, 6, 22},
      {"cubed", [] { return measure(createCubed(2, 2, 2, false)); }, 8, 24},
      {"cylinder",
       [] { return measure(createCylinder(OvVec3f(0, -1, 0), OvVec3f(0, 1, 0), 1, 12, 3, 2, true, true, true, true)); },
       cylinder.volume, cylinder.area},
      {"cylinderd, leaning",
       [] { return measure(createCylinderd(V3(1, 0, 1), V3(1.5, 2, 0.5), 1, 9, 2, 1, false, true, true, true)); },
       cylinderd.volume, -1},
      {"cone",
       [] {
         return measure(createCone(OvVec3f(0, -1, 0), 2, OvVec3f(0, 1, 0), 0.5f, 9, 2, 3, 1, false, true, true, true));
       },
       cone.volume, cone.area},
      {"coned to an apex",
       [] { return measure(createConed(V3(0, -1, 0), 1, V3(0, 1, 0), 0, 7, 3, 1, 1, true, true, true, true)); },
       apex.volume, apex.area},
      // Apex below, ring above: a funnel, its tip off the origin so that the side's triangles count.
      {"cone from an apex",
       [] {
         return measure(createCone(OvVec3f(0, -1, 0), 0, OvVec3f(0, 1, 0), 1.5f, 9, 1, 1, 2, true, true, true, true));
       },
       funnel.volume, funnel.area},
      {"coned from an apex in three stacks",
       [] { return measure(createConed(V3(0, -1, 0), 0, V3(0, 1, 0), 1.5, 9, 3, 1, 1, false, true, false, true)); },
       funnel.volume, funnel.area},
      {"cone upside down",
       [] {
         return measure(createCone(OvVec3f(0, 1, 0), 0.5f, OvVec3f(0, -1, 0), 2, 9, 2, 1, 3, false, true, true, true));
       },
       cone.volume, cone.area},
      {"cone, leaning",
       [] {
         return measure(
             createCone(OvVec3f(0, -1, 0), 1.5f, OvVec3f(0.6f, 1, -0.4f), 0.5f, 10, 3, 2, 2, true, true, true, true));
       },
       leaning.volume, -1},
      {"pyramid", [] { return measure(createPyramid(OvVec3f(0, -1, 0), 1, OvVec3f(0, 1, 0), 2, 1, true)); },
       pyramid.volume, pyramid.area},
      {"sphere", [] { return measure(createSphere(1.5f, 16, 9, true)); }, sphere.volume, sphere.area},
      {"sphered", [] { return measure(createSphered(3, 5, 3, false)); }, sphered.volume, sphered.area},
      {"sphere of negative radius", [] { return measure(createSphere(-2, 8, 6, false)); }, inverted.volume,
       inverted.area},
      // The octahedron, wound clockwise seen from outside.
      {"geodesic sphere, level 0", [] { return measure(createGeodesicSphere(2, 0)); }, -4.0 / 3 * 8,
       4 * std::sqrt(3.0) * 4},
      {"geodesic sphered, level 0", [] { return measure(createGeodesicSphered(1, 0)); }, -4.0 / 3, 4 * std::sqrt(3.0)},
      {"torus", [] { return measure(createTorus(0.5f, 2, 8, 12, true)); }, torus.volume, torus.area},
      {"torusd", [] { return measure(createTorusd(1, 3, 5, 7, false)); }, torusd.volume, torusd.area},
      {"square tube with both caps", [&] { return spine({}, square); }, 8, 24},
      {"clockwise square tube with both caps", [&] { return spine({}, clockwise); }, 8, 24},
      {"square tube widening to twice its width",
       [&] {
         return spine({{1, 1}, {2, 1}}, square);
       },
       12, 24 + 4 * std::sqrt(5.0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Measure m = row.build();
    EXPECT_GT(m.triangles, 0u);
    EXPECT_NEAR(m.volume, row.volume, 2e-5 * std::fabs(row.volume));
    if (row.area >= 0) {
      EXPECT_NEAR(m.area, row.area, 2e-5 * row.area);
    }
  }
}

TEST(OvMeshMeasureTest, GeodesicSpheresGrowTowardsTheirBallFromInside)
{
  // Every level's points lie on the sphere; each level encloses more than the one before and
  // less than the ball, clockwise seen from outside.
  for (double radius : {1.0, 2.5}) {
    double previous = 0;
    for (unsigned level = 0; level <= 4; ++level) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << ", level " << level);
      const auto mesh = createGeodesicSphered(radius, level);
      for (const V3& p : mesh.getPointsBuffer())
        EXPECT_NEAR(p.getLength(), radius, 1e-12 * radius);
      const Measure m = measure(mesh);
      EXPECT_EQ(m.triangles, 8u << (2 * level));
      EXPECT_LT(m.volume, 0);
      EXPECT_GT(-m.volume, previous);
      EXPECT_LT(-m.volume, 4.0 / 3 * cPi * radius * radius * radius);
      previous = -m.volume;
    }
    EXPECT_GT(previous, 0.98 * 4.0 / 3 * cPi * radius * radius * radius);
  }
}

TEST(OvMeshMeasureTest, FlatShapesCoverTheirOutlineOnce)
{
  // The area of the drawn triangles, counted unsigned and signed along the face normal: equal
  // sums mean no triangle overlaps another or faces the other way.
  struct Row
  {
    const char* name;
    std::function<Measure()> build;
    double area;
    bool alongZ; // the shape lies in z = const (else in y = const)
  };
  auto area = [](std::vector<OvVec2f> outline, bool up) {
    FloatMesh mesh;
    EXPECT_TRUE(create3DArea(mesh, outline, up, 1.5f));
    return measure(mesh);
  };
  auto aread = [](std::vector<OvVec2<double>> outline) {
    OvMesh_<double> mesh;
    EXPECT_TRUE(create3DAread(mesh, outline, true, -2));
    return measure(mesh);
  };
  const std::vector<OvVec2f> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<OvVec2f> lClockwise(l.rbegin(), l.rend());
  // The L again, with points in line on its edges, a repeated point and its first point closing it.
  const std::vector<OvVec2f> lCrowded = {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 1}, {1.5f, 1},
                                         {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
  const std::vector<OvVec2<double>> comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                                            {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  const Row rows[] = {
      {"plane", [] { return measure(createPlane(OvVec2f(-1, -2), OvVec2f(3, 2), 4, 5, true)); }, 16, true},
      {"planed", [] { return measure(createPlaned(OvVec2<double>(0, 0), OvVec2<double>(2, 0.5), 1, 3, false)); }, 1,
       true},
      {"area, L", [&] { return area(l, true); }, 3, false},
      {"area, L facing down", [&] { return area(l, false); }, 3, false},
      {"area, L clockwise", [&] { return area(lClockwise, true); }, 3, false},
      {"area, L with points in line and repeated", [&] { return area(lCrowded, true); }, 3, false},
      {"aread, comb", [&] { return aread(comb); }, 11, false},
      {"ribbon",
       [] {
         return measure(create3DRibbon(std::vector<OvVec3f>{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, 2, OvVec3f(0, 1, 0)));
       },
       6, false},
      {"ribbon into a mesh, shifted",
       [] {
         FloatMesh mesh;
         create3DRibbon(mesh, std::vector<OvVec3f>{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, 2.0f, 0.5f, OvVec3f(0, 1, 0));
         return measure(mesh);
       },
       6, false},
      {"path extrusion",
       [] {
         FloatMesh mesh;
         EXPECT_TRUE(createExtrusion(mesh, std::vector<OvVec3f>{{0, 0, 0}, {2, 0, 0}, {5, 0, 0}},
                                     std::vector<OvVec2f>{{0, 0}, {1, 0}, {3, 0}}, 0.5f, OvVec3f(0, 1, 0)));
         return measure(mesh);
       },
       15, false},
      {"flat extrusion",
       [] {
         FloatMesh mesh;
         EXPECT_TRUE(createExtrusionFlat(mesh, std::vector<OvVec3f>{{0, 0, 0}, {2, 0, 0}, {5, 0, 0}},
                                         std::vector<OvVec2f>{{0, 0}, {1, 0}, {3, 0}}, 0, OvVec3f(0, 1, 0), false,
                                         false, false));
         return measure(mesh);
       },
       15, false},
      {"flat extrusion, subdivided",
       [] {
         FloatMesh mesh;
         EXPECT_TRUE(createExtrusionFlatSubdiv(mesh, std::vector<OvVec3f>{{0, 0, 0}, {4, 0, 0}}, 3,
                                               std::vector<OvVec2f>{{-1, 0}, {1, 0}}, 0, OvVec3f(0, 1, 0)));
         return measure(mesh);
       },
       8, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Measure m = row.build();
    EXPECT_GT(m.triangles, 0u);
    EXPECT_NEAR(m.area, row.area, 1e-5 * row.area);
    const double along = row.alongZ ? m.signedAreaZ : m.signedArea;
    EXPECT_NEAR(std::fabs(along), row.area, 1e-5 * row.area);
  }
}

TEST(OvMeshMeasureTest, PlanesFaceTheirNormalWhicheverCornerComesFirst)
{
  // The drawn side of a plane is the side its normal shows, for corners given in any order.
  struct Row
  {
    OvVec2<double> first, opposite;
  };
  const Row rows[] = {{{0, 0}, {2, 1}}, {{2, 1}, {0, 0}}, {{2, 0}, {0, 1}}, {{0, 1}, {2, 0}}, {{-1, 3}, {1, 2}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "(" << row.first.x << ", " << row.first.y << ") to (" << row.opposite.x << ", "
                                    << row.opposite.y << ")");
    const FloatMesh plane = createPlane(OvVec2f(float(row.first.x), float(row.first.y)),
                                        OvVec2f(float(row.opposite.x), float(row.opposite.y)), 3, 2, true);
    const OvMesh_<double> planed = createPlaned(row.first, row.opposite, 2, 3, false);
    const double size = std::fabs((row.opposite.x - row.first.x) * (row.opposite.y - row.first.y));
    for (const auto& normals : {plane.getNormalsBuffer(), planed.getNormalsBuffer()}) {
      ASSERT_FALSE(normals.empty());
      for (const OvVec3f& n : normals)
        EXPECT_EQ(n, normals.front());
      EXPECT_EQ(std::fabs(normals.front().z), 1.0f);
    }
    const Measure m = measure(plane), md = measure(planed);
    EXPECT_NEAR(m.area, size, 1e-5 * size);
    EXPECT_NEAR(m.signedAreaZ * plane.getNormalsBuffer().front().z, size, 1e-5 * size);
    EXPECT_NEAR(md.signedAreaZ * planed.getNormalsBuffer().front().z, size, 1e-12 * size);
  }
}

// Every drawn triangle of the mesh (strips only) and the stored normals of its corners: they
// have to point to the side the triangle shows.
template <class M> void expectNormalsOnTheFrontSide(const M& mesh)
{
  const auto& p = mesh.getPointsBuffer();
  const auto& n = mesh.getNormalsBuffer();
  const std::vector<uint32_t>& idx = mesh.getTesselatedIndices();
  ASSERT_EQ(n.size(), p.size());
  std::size_t checked = 0;
  for (const auto& set : mesh.getTesselatedPolygons()) {
    ASSERT_EQ(set.mType, M::eTriangleStrip);
    for (uint32_t k = 0; k < set.mNumber; ++k) {
      const uint32_t s = set.mStartIndex + k;
      const uint32_t a = idx[s + (k % 2)], b = idx[s + 1 - (k % 2)], c = idx[s + 2];
      const V3 cross = (V3(p[b]) - V3(p[a])).cross(V3(p[c]) - V3(p[a]));
      if (cross.getLength() < 1e-9)
        continue;
      ++checked;
      // The corners' normals summed: a corner at a turn of the path may carry the normal of the
      // segment before it, square to the face after it.
      EXPECT_GT(cross.dot(V3(n[a]) + V3(n[b]) + V3(n[c])), 0) << "corners " << a << " " << b << " " << c;
    }
  }
  EXPECT_GT(checked, 0u);
}

TEST(OvMeshMeasureTest, FlatExtrusionsShadeTheSideTheyShow)
{
  struct Row
  {
    const char* name;
    std::vector<OvVec2f> section;
    std::vector<OvVec3f> path;
  };
  const Row rows[] = {
      {"road along x", {{-1, 0}, {1, 0}}, {{0, 0, 0}, {2, 0, 0}}},
      // Narrow enough that no mitre reaches back past the points the subdivision adds.
      {"road turning", {{-0.25f, 0}, {0.25f, 0}}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {-1, 0, 5}}},
      {"road given right to left", {{1, 0}, {-1, 0}}, {{0, 0, 0}, {0, 0, -2}}},
      {"wall", {{0, 0}, {0, 1}}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}}},
      {"gutter", {{-1, 1}, {-0.5f, 0}, {0.5f, 0}, {1, 1}}, {{0, 0, 0}, {3, 0, 1}, {4, 0.5f, 4}}},
  };
  for (const Row& row : rows) {
    for (bool pathNormals : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (pathNormals ? ", normals from the path" : ""));
      FloatMesh mesh;
      ASSERT_TRUE(createExtrusionFlat(mesh, row.path, row.section, 0, OvVec3f(0, 1, 0), false, pathNormals, false));
      expectNormalsOnTheFrontSide(mesh);
    }
    SCOPED_TRACE(testing::Message() << row.name << ", subdivided");
    OvMesh_<double> subdivided;
    std::vector<OvVec3<double>> path(row.path.begin(), row.path.end());
    std::vector<OvVec2<double>> section(row.section.begin(), row.section.end());
    ASSERT_TRUE(createExtrusionFlatSubdivd(subdivided, path, 2, section, 0, V3(0, 1, 0)));
    expectNormalsOnTheFrontSide(subdivided);
  }
}

// The turn of a triangle's texture frame against its winding: +1 when u and v run, seen from the
// side the triangle shows, as x and y run on a page (the texture reads the right way round), -1
// when mirrored, 0 without area or mapping.
template <class M> std::vector<int> textureTurns(const M& mesh)
{
  std::vector<int> turns;
  const auto& p = mesh.getPointsBuffer();
  const auto& uv = mesh.getTextureCoordinatesBuffer();
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    const V3 e1 = V3(p[b]) - V3(p[a]), e2 = V3(p[c]) - V3(p[a]);
    const double du1 = uv[b].x - uv[a].x, dv1 = uv[b].y - uv[a].y;
    const double du2 = uv[c].x - uv[a].x, dv2 = uv[c].y - uv[a].y;
    const double det = du1 * dv2 - dv1 * du2;
    if (e1.cross(e2).getLength() < 1e-9 || std::fabs(det) < 1e-12) {
      turns.push_back(0);
      return;
    }
    const V3 alongU = (e1 * dv2 - e2 * dv1) / det, alongV = (e2 * du1 - e1 * du2) / det;
    turns.push_back(alongU.cross(alongV).dot(e1.cross(e2)) > 0 ? 1 : -1);
  };
  OvMeshTesting::forEachOutputTriangle(mesh, add, true);
  return turns;
}

TEST(OvMeshMeasureTest, TexturesReadTheRightWayRoundOnEveryFace)
{
  struct Row
  {
    const char* name;
    FloatMesh shape;
  };
  const Row rows[] = {
      {"box", createBox(2, 3, 4, 2, 3, 2, true)},
      {"box of negative extents", createBox(-2, 3, -4, 1, 1, 1, true)},
      {"cube", createCube(2, 3, 4, true)},
      {"sphere", createSphere(1, 8, 4, true)},
      {"torus", createTorus(0.5f, 2, 8, 8, true)},
      {"torus of negative radii", createTorus(-0.5f, -2, 6, 5, true)},
      {"cylinder", createCylinder(OvVec3f(0, -1, 0), OvVec3f(0, 1, 0), 1, 8, 2, 2, true, true, true, true)},
      {"cone upside down",
       createCone(OvVec3f(0, 1, 0), 1, OvVec3f(0, -1, 0), 0.5f, 7, 2, 2, 1, true, true, true, true)},
      {"cone from an apex", createCone(OvVec3f(0, -1, 0), 0, OvVec3f(0, 1, 0), 1, 7, 2, 1, 1, true, true, true, true)},
      {"plane", createPlane(OvVec2f(0, 0), OvVec2f(1, 1), 2, 2, true)},
      {"plane of mirrored corners", createPlane(OvVec2f(1, 0), OvVec2f(0, 1), 2, 3, true)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<int> turns = textureTurns(row.shape);
    ASSERT_FALSE(turns.empty());
    // The slivers at a sphere's poles have no area.
    const std::size_t slivers = std::count(turns.begin(), turns.end(), 0);
    EXPECT_EQ(std::size_t(std::count(turns.begin(), turns.end(), 1)), turns.size() - slivers);
    EXPECT_LE(slivers, turns.size() / 4);
  }
}

} // namespace OvMeshMeasureTestCases
