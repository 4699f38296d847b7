/*
 * Checks the shape generators in two ways: small shapes are pinned point by point and index by
 * index, while tables of larger, leaning, inverted or degenerate ones are held to geometric rules
 * such as closed surfaces, outward winding and finite values. The helpers reduce strips, fans and
 * quads to plain triangles first, so that one rule serves all set types. Source lists (getPoints
 * with getPointsIndices) and output buffers (getPointsBuffer with the output triangles) are
 * numbered separately, and an index from one must not be used in the other. The tests share no
 * mesh; in the table-driven ones a scoped trace names the row that failed.
 */
#include "MeshPackage/OvMeshArea.h"
#include "MeshPackage/Tests/OvMeshTriangles.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshGrid.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshPackage/OvMeshTorus.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvMesh_<float> Mesh;
// Only the positions are double: normals and texture coordinates of these meshes are compared as
// float vectors below.
typedef OvMesh_<double> MeshD;
typedef std::vector<uint32_t> Indices;

// Returns a copy, so sets(mesh)[0] reads from a temporary that lives to the end of the expression;
// don't keep a reference to an element of it.
template <class M> std::vector<typename M::OvPolygonSet> sets(const M& mesh)
{
  return mesh.getPolygons();
}

// The output triangles, strips, fans and quads with their winding kept; degenerate ones (the
// slivers at a sphere's poles, whose corners lie within rounding of each other) left out.
template <class M> std::vector<std::array<uint32_t, 3>> outputTriangles(const M& mesh)
{
  std::vector<std::array<uint32_t, 3>> triangles;
  const auto& p = mesh.getPointsBuffer();
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    // Widened to double before subtracting, so that the size test below adds no float rounding of
    // its own.
    const OvVec3<double> pa(p[a]), pb(p[b]), pc(p[c]);
    // The cross product's length is twice the triangle's area. The limit is absolute: a right
    // triangle with legs of 3e-5 gives 9e-10 and is dropped, so it suits shapes of about unit
    // size, not tiny ones.
    if ((pb - pa).cross(pc - pa).getLength() < 1e-9)
      return;
    triangles.push_back({a, b, c});
  };
  OvMeshTesting::forEachOutputTriangle(mesh, add, true);
  return triangles;
}

// Closed and consistently wound: every directed edge, by position, is matched once by its reverse;
// every triangle faces away from the given inside point (towards it when inverted) and agrees with
// its stored normals.
template <class M>
void expectClosedOutwardSurface(const M& mesh, std::function<OvVec3<double>(const OvVec3<double>&)> inside,
                                bool inverted = false)
{
  const auto& p = mesh.getPointsBuffer();
  // Vertices that share a place but differ in normal or texture coordinate have different indices,
  // so edges are keyed by position. Rounding to steps of 1e-5 joins corners computed along
  // different ways: 0.3 and 0.3000001 both give 30000.
  auto key = [&p](uint32_t i) {
    return std::array<long long, 3>{std::llround(p[i].x * 1e5), std::llround(p[i].y * 1e5), std::llround(p[i].z * 1e5)};
  };
  std::map<std::pair<std::array<long long, 3>, std::array<long long, 3>>, int> edges;
  const auto triangles = outputTriangles(mesh);
  // Without this an empty mesh would pass, since the loops below would have nothing to check.
  ASSERT_FALSE(triangles.empty());
  for (const auto& t : triangles) {
    for (int k = 0; k < 3; ++k)
      ++edges[{key(t[k]), key(t[(k + 1) % 3])}];
    const OvVec3<double> a(p[t[0]]), b(p[t[1]]), c(p[t[2]]);
    const OvVec3<double> cross = (b - a).cross(c - a);
    // The inside point is asked for anew with each triangle's centre, because a ring has no single
    // point that all its triangles face away from.
    const OvVec3<double> centre = (a + b + c) / 3.0;
    const double outward = cross.dot(centre - inside(centre));
    // Only the sign counts, so the cross product stays unnormalized. The geodesic sphere needs the
    // inverted case: its face 4, 0, 1 at radius 1 has the cross product (-1, 1, 1) and the centre
    // (1/3, -1/3, -1/3), whose dot product is -1, so it turns inwards.
    EXPECT_GT(inverted ? -outward : outward, 0.0);
    if (mesh.contains(M::eContainsNormals)) {
      for (uint32_t corner : t) {
        // Normals are float even when the mesh is double, so the dot product with the double cross
        // product is written out by component.
        const OvVec3<float>& n = mesh.getNormalsBuffer()[corner];
        EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0);
        EXPECT_NEAR(OvVec3<double>(n).getLength(), 1.0, 1e-5);
      }
    }
  }
  for (const auto& edge : edges) {
    const auto reverse = edges.find({edge.first.second, edge.first.first});
    // Has to stop here when nothing is found, because the reverse edge is read two lines further
    // on.
    ASSERT_NE(reverse, edges.end()) << "open edge";
    // A count of 1 each way means exactly two triangles meet at the edge; a doubled triangle or a
    // third one at the same edge would raise it.
    EXPECT_EQ(edge.second, 1);
    EXPECT_EQ(reverse->second, 1);
  }
}

// The inside point for solids that contain the coordinate origin. The triangle centre it is given
// plays no part.
OvVec3<double> origin(const OvVec3<double>&)
{
  return OvVec3<double>();
}

} // namespace

TEST(OvMeshShapesTest, CylinderOfFourSlices)
{
  const Mesh c = createCylinder(OvVec3f(0, 0, 0), OvVec3f(0, 1, 0), 1, 4, 1, 1, true, true, true, true);
  // Base ring 0 to 3, base centre 4, top ring 5 to 8, top centre 9. The two rings run in opposite
  // directions after their shared start: point 1 is at x = 1 but point 6 at x = -1, so the point
  // above 3 is 6, not 8.
  const std::vector<OvVec3f> points = {{0, 0, -1}, {1, 0, 0},  {0, 0, 1}, {-1, 0, 0}, {0, 0, 0},
                                       {0, 1, -1}, {-1, 1, 0}, {0, 1, 1}, {1, 1, 0},  {0, 1, 0}};
  ASSERT_EQ(c.getPoints().size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    for (unsigned int a = 0; a < 3; ++a)
      EXPECT_NEAR(c.getPoints()[i][a], points[i][a], 1e-7) << i;
  // Two fans of six corners come first, each a centre, four ring points and the first ring point
  // again to close it. Then follow four strips of four corners; the first, 0, 3, 5, 6, pairs two
  // base points with the two above them.
  EXPECT_EQ(c.getPointsIndices(),
            (Indices{4, 0, 1, 2, 3, 0, 9, 5, 6, 7, 8, 5, 0, 3, 5, 6, 3, 2, 6, 7, 2, 1, 7, 8, 1, 0, 8, 5}));
  const auto s = sets(c);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].mType, Mesh::eTriangleFan);
  EXPECT_EQ(s[0].mNumber, 4u);
  EXPECT_EQ(s[1].mStartIndex, 6u);
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_EQ(s[2 + i].mType, Mesh::eTriangleStrip);
    EXPECT_EQ(s[2 + i].mNumber, 2u);
    // The fans take 2 · 6 = 12 corners, and a strip of two triangles takes 4, so the strips start
    // at 12, 16, 20 and 24.
    EXPECT_EQ(s[2 + i].mStartIndex, 12 + 4 * i);
  }
  // One normal for each cap, then one for each of the four ring directions in the order the slices
  // visit them: 0, 3, 2, 1. Neighbouring slices share them, which makes the side smooth.
  const std::vector<OvVec3f> normals = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  ASSERT_EQ(c.getNormals().size(), normals.size());
  for (std::size_t i = 0; i < normals.size(); ++i)
    for (unsigned int a = 0; a < 3; ++a)
      EXPECT_NEAR(c.getNormals()[i][a], normals[i][a], 1e-7) << i;
  // Slice 0's texture corners, then the last slice's right corners on the closing column.
  const auto& tex = c.getTextureCoordinates();
  const auto& ti = c.getTextureCoordinatesIndices();
  EXPECT_EQ(tex[ti[12]], OvVec2f(0, 0));
  EXPECT_EQ(tex[ti[13]], OvVec2f(0.25f, 0));
  EXPECT_EQ(tex[ti[14]], OvVec2f(0, 1));
  EXPECT_EQ(tex[ti[15]], OvVec2f(0.25f, 1));
  // Corner 25 names point 0, just as corner 12 does, but with u = 1 instead of 0. If the seam
  // shared one texture coordinate, the last slice would run backwards through the whole texture.
  EXPECT_EQ(tex[ti[25]], OvVec2f(1, 0));
  EXPECT_EQ(tex[ti[27]], OvVec2f(1, 1));
}

TEST(OvMeshShapesTest, ConeFamilyEdgeCases)
{
  const Mesh pyramid = createPyramid(OvVec3f(0, 0, 0), 1, OvVec3f(0, 2, 0), 1, 1, false);
  const auto s = sets(pyramid);
  ASSERT_EQ(s.size(), 5u);
  // Set 0 is the base. The four sides narrow to the apex, so each is a single triangle of three
  // corners rather than a strip of two.
  for (unsigned int i = 1; i < 5; ++i) {
    EXPECT_EQ(s[i].mNumber, 1u);
    EXPECT_EQ(s[i].getNbIndices(), 3u);
  }
  EXPECT_EQ(pyramid.getPoints()[5], OvVec3f(0, 2, 0)); // four ring points, the centre, then the apex
  // One normal for the base and one flat normal for each side.
  EXPECT_EQ(pyramid.getNormals().size(), 1u + 4u);

  const Mesh open = createCone(OvVec3f(0, 0, 0), 1, OvVec3f(0, 1, 0), 0.5f, 6, 2, 2, 2, false, true, false, true);
  EXPECT_EQ(open.getNormals()[0], OvVec3f(0, -1, 0));
  EXPECT_EQ(open.getPoints()[6], OvVec3f(0, 0, 0)); // the base ring then its centre
  // Leaving the base out drops its corners, not its data: its normal stays at index 0 and its
  // centre at point 6, but no corner names that normal.
  EXPECT_EQ(std::count(open.getNormalsIndices().begin(), open.getNormalsIndices().end(), 0u), 0);

  // A top radius of 1e-8 is taken as an apex. Points 0 to 4 are the base ring and 5 is its centre,
  // so the apex is 6; a real top ring would put a ring point there.
  const Mesh apex = createCone(OvVec3f(0, 0, 0), 1, OvVec3f(0, 1, 0), 1e-8f, 5, 1, 1, 1, false, true, true, true);
  EXPECT_EQ(apex.getPoints()[6], OvVec3f(0, 1, 0)); // no top ring: the apex follows the base centre
}

TEST(OvMeshShapesTest, FlatConesFaceUpOrDown)
{
  // Both circles at one height: the side is a flat ring (or disc) that faces up when the base
  // circle is the outer one and down otherwise; every slice's normal says so.
  struct Row
  {
    float baseRadius;
    float topRadius;
    unsigned int slices;
    float up;
  };
  const Row rows[] = {{2, 1, 3, 1}, {2, 1, 4, 1}, {2, 1, 7, 1}, {1, 2, 5, -1}, {1, 0, 6, 1}, {0, 1.5f, 4, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.baseRadius << " to " << row.topRadius << ", " << row.slices << " slices");
    const Mesh cone = createCone(OvVec3f(1, 2, 3), row.baseRadius, OvVec3f(1, 2, 3), row.topRadius, row.slices, 1, 1, 1,
                                 false, true, true, true);
    // Each circle with a radius has a cap normal ahead of the side normals. From 2 to 1 with 3
    // slices gives 2 + 3 = 5 normals; from 1 to 0 with 6 slices gives 1 + 6 = 7.
    const std::size_t caps = (row.baseRadius != 0) + (row.topRadius != 0);
    ASSERT_EQ(cone.getNormals().size(), caps + row.slices);
    for (std::size_t i = caps; i < cone.getNormals().size(); ++i) {
      const OvVec3f& n = cone.getNormals()[i];
      EXPECT_NEAR(n.x, 0.0f, 1e-6) << "slice " << i - caps;
      EXPECT_NEAR(n.y, row.up, 1e-6) << "slice " << i - caps;
      EXPECT_NEAR(n.z, 0.0f, 1e-6) << "slice " << i - caps;
    }
  }
}

TEST(OvMeshShapesTest, SpheresAndGeodesicSpheres)
{
  const Mesh sphere = createSphere(1, 4, 2, true);
  // (4 + 1) slice columns times (2 + 1) rows: the column at the seam is stored twice so that it
  // can carry both texture edges. The larger sphere below follows the same rule with 25 · 7 = 175.
  ASSERT_EQ(sphere.getPoints().size(), 15u);
  EXPECT_NEAR(sphere.getPoints()[0].y, -1.0f, 1e-7);
  EXPECT_NEAR(sphere.getPoints()[1].z, -1.0f, 1e-7);
  EXPECT_EQ(sphere.getTextureCoordinates()[0], OvVec2f(1, 0));
  EXPECT_EQ(sphere.getTextureCoordinates()[1], OvVec2f(1, 0.5f));
  EXPECT_EQ(sphere.getTextureCoordinates()[2], OvVec2f(1, 1));
  // A column holds its points from the bottom pole up, here 0, 1, 2 and then 3, 4, 5. The strip
  // walks the two columns from the top down, six corners for each slice, so slice 3 starts at 18.
  EXPECT_EQ(Indices(sphere.getPointsIndices().begin(), sphere.getPointsIndices().begin() + 6),
            (Indices{2, 5, 1, 4, 0, 3}));
  EXPECT_EQ(sets(sphere)[0].mType, Mesh::eQuadStrip);
  EXPECT_EQ(sets(sphere)[3].mStartIndex, 18u);
  EXPECT_EQ(createSphere(1, 24, 6, false).getPoints().size(), 175u);

  // A negative radius keeps the distance from the centre but turns the normals inwards, against
  // the points' own directions.
  const Mesh inverted = createSphere(-2, 8, 4, false);
  for (std::size_t i = 0; i < inverted.getPoints().size(); ++i) {
    EXPECT_NEAR(inverted.getPoints()[i].getLength(), 2.0f, 1e-6);
    EXPECT_LT(inverted.getPoints()[i].dot(inverted.getNormals()[i]), 0.0f);
  }

  const Mesh octahedron = createGeodesicSphere(1, 0);
  EXPECT_EQ(octahedron.getPoints().size(), 6u);
  EXPECT_EQ(octahedron.getPointsIndices(),
            (Indices{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 1, 0, 5, 2, 1, 5, 3, 2, 5, 0, 3, 5}));
  const Mesh level1 = createGeodesicSphere(1, 1);
  EXPECT_EQ(level1.getPoints().size(), 18u);
  EXPECT_EQ(level1.getPointsIndices().size(), 96u);
  // The first face is 4, 0, 1; its midpoints become points 6 (4 to 0), 7 (0 to 1) and 8 (1 to 4),
  // and its four triangles follow one another before the next face starts.
  EXPECT_EQ(Indices(level1.getPointsIndices().begin(), level1.getPointsIndices().begin() + 12),
            (Indices{4, 6, 8, 6, 0, 7, 6, 7, 8, 8, 7, 1}));
  EXPECT_FALSE(level1.contains(Mesh::eContainsNormals));
  EXPECT_EQ(createGeodesicSphered(2, 3).getPoints().size(), 4u * 4u * 4u * 4u + 2u);
}

TEST(OvMeshShapesTest, TorusOfFourByFour)
{
  const Mesh torus = createTorus(1, 2, 4, 4, true);
  ASSERT_EQ(torus.getPoints().size(), 16u);
  // The first tube section, starting at the outer rim: 2 + 1 = 3 from the axis, then the bottom,
  // the inner rim at 2 − 1 = 1 and the top.
  const std::vector<OvVec3f> first = {{3, 0, 0}, {2, -1, 0}, {1, 0, 0}, {2, 1, 0}};
  for (std::size_t i = 0; i < 4; ++i)
    for (unsigned int a = 0; a < 3; ++a)
      EXPECT_NEAR(torus.getPoints()[i][a], first[i][a], 1e-6) << i;
  const Indices& idx = torus.getPointsIndices();
  // Points aren't repeated at the seams. A strip ends on the pair 0, 4 it began with, and the last
  // strip pairs section 12 to 15 with the first section again.
  EXPECT_EQ(Indices(idx.begin(), idx.begin() + 10), (Indices{0, 4, 1, 5, 2, 6, 3, 7, 0, 4}));
  EXPECT_EQ(Indices(idx.end() - 10, idx.end()), (Indices{12, 0, 13, 1, 14, 2, 15, 3, 12, 0}));
  const Indices& ti = torus.getTextureCoordinatesIndices();
  // Texture coordinates do need a copy at the seams, so there are 5 · 5 = 25 of them and their
  // indices part from those of the points: the strip ends at 4, 9 where the points return to 0, 4.
  EXPECT_EQ(Indices(ti.begin(), ti.begin() + 10), (Indices{0, 5, 1, 6, 2, 7, 3, 8, 4, 9}));
  EXPECT_EQ(torus.getTextureCoordinates().size(), 25u);
  EXPECT_EQ(idx.size(), 40u);
  EXPECT_EQ(ti.size(), 40u);
  EXPECT_FALSE(createTorus(1, 2, 4, 4, false).contains(Mesh::eContainsTextureCoordinates));
}

TEST(OvMeshShapesTest, EveryClosedShapeIsWatertightAndFacesOutwards)
{
  // Gives the point of the ring's centre circle nearest to p: with R = 2, (3, 0.5, 0) gives (2, 0,
  // 0). It needs a p off the vertical axis, where the radial direction would have no length.
  auto ringCentre = [](double R) {
    // R is captured by value because the returned function is called after the outer one has
    // ended.
    return [R](const OvVec3<double>& p) {
      OvVec3<double> radial(p.x, 0, p.z);
      radial.normalize();
      return radial * R;
    };
  };
  struct Row
  {
    const char* name;
    // Holds a call rather than a mesh, since the rows mix float and double meshes, and so that a
    // shape is built only under its own trace.
    std::function<void()> check;
  };
  const Row rows[] = {
      {"box", [] { expectClosedOutwardSurface(createBox(2, 3, 4, 3, 2, 4, true), origin); }},
      {"cube", [] { expectClosedOutwardSurface(createCube(1, 2, 3, true), origin); }},
      {"boxd", [] { expectClosedOutwardSurface(createBoxd(2, 3, 4, 1, 2, 3, true), origin); }},
      {"cylinder",
       [] {
         expectClosedOutwardSurface(
             createCylinder(OvVec3f(0, -1, 0), OvVec3f(0, 1, 0), 1, 12, 3, 2, true, true, true, true), origin);
       }},
      {"cone",
       [] {
         expectClosedOutwardSurface(
             createCone(OvVec3f(0, -1, 0), 2, OvVec3f(0, 1, 0), 0.5f, 9, 2, 3, 1, false, true, true, true), origin);
       }},
      {"cone to apex",
       [] {
         expectClosedOutwardSurface(
             createConed(OvVec3<double>(0, -1, 0), 1, OvVec3<double>(0, 1, 0), 0, 7, 3, 1, 1, true, true, true, true),
             origin);
       }},
      {"cone from an apex",
       [] {
         expectClosedOutwardSurface(
             createCone(OvVec3f(0, -1, 0), 0, OvVec3f(0, 1, 0), 1, 7, 3, 1, 2, true, true, true, true), origin);
       }},
      {"coned from an apex in one stack",
       [] {
         expectClosedOutwardSurface(
             createConed(OvVec3<double>(0, -1, 0), 0, OvVec3<double>(0, 1, 0), 2, 5, 1, 1, 1, false, true, true, true),
             origin);
       }},
      {"box of negative extents", [] { expectClosedOutwardSurface(createBox(-2, 3, -4, 2, 1, 3, true), origin); }},
      {"cube of one negative extent", [] { expectClosedOutwardSurface(createCube(1, -2, 3, true), origin); }},
      {"cubed of negative extents", [] { expectClosedOutwardSurface(createCubed(-1, -2, -3, false), origin); }},
      {"torus of negative tube radius",
       [&] { expectClosedOutwardSurface(createTorus(-0.5f, 2, 8, 12, true), ringCentre(2)); }},
      {"torusd of negative radii",
       [&] { expectClosedOutwardSurface(createTorusd(-1, -3, 5, 7, false), ringCentre(3)); }},
      {"cylinder upside down",
       [] {
         expectClosedOutwardSurface(
             createCylinder(OvVec3f(0, 1, 0), OvVec3f(0, -1, 0), 1, 8, 2, 2, true, true, true, true), origin);
       }},
      {"cone upside down to an apex",
       [] {
         expectClosedOutwardSurface(
             createCone(OvVec3f(0, 1, 0), 1.5f, OvVec3f(0, -1, 0), 0, 9, 3, 2, 1, true, true, true, true), origin);
       }},
      {"pyramidd upside down and leaning",
       [] {
         // The inside point is about a quarter of the way from the base to the apex, where the
         // pyramid is still wide; at that height the leaning axis passes (0.075, 0.5, 0.05).
         expectClosedOutwardSurface(
             createPyramidd(OvVec3<double>(0, 1, 0), 1, OvVec3<double>(0.3, -1, 0.2), 2, 1, true),
             [](const OvVec3<double>&) { return OvVec3<double>(0.1, 0.5, 0.05); });
       }},
      {"pyramid",
       [] { expectClosedOutwardSurface(createPyramid(OvVec3f(0, -1, 0), 1, OvVec3f(0, 1, 0), 2, 1, true), origin); }},
      // Oblique solids are convex too: the middle of their axis lies inside.
      {"oblique cone",
       [] {
         // A point inside a convex solid lies behind all its faces, so one fixed point is enough.
         // Here it is the mean of the two circle centres: (0 + 0.6) / 2 = 0.3, (-1 + 1) / 2 = 0
         // and (0 − 0.4) / 2 = -0.2.
         expectClosedOutwardSurface(
             createCone(OvVec3f(0, -1, 0), 1.5f, OvVec3f(0.6f, 1, -0.4f), 0.5f, 10, 3, 2, 2, true, true, true, true),
             [](const OvVec3<double>&) { return OvVec3<double>(0.3, 0, -0.2); });
       }},
      {"oblique cylinderd",
       [] {
         expectClosedOutwardSurface(
             createCylinderd(OvVec3<double>(1, 0, 1), OvVec3<double>(1.5, 2, 0.5), 1, 9, 2, 1, false, true, true, true),
             [](const OvVec3<double>&) { return OvVec3<double>(1.25, 1, 0.75); });
       }},
      {"oblique pyramidd",
       [] {
         expectClosedOutwardSurface(createPyramidd(OvVec3<double>(0, 0, 0), 1, OvVec3<double>(0.5, 1, 0.5), 2, 2, true),
                                    [](const OvVec3<double>&) { return OvVec3<double>(0.1, 0.25, 0.1); });
       }},
      {"sphere", [] { expectClosedOutwardSurface(createSphere(1.5f, 16, 9, true), origin); }},
      {"sphered", [] { expectClosedOutwardSurface(createSphered(3, 5, 3, false), origin); }},
      {"geodesic", [] { expectClosedOutwardSurface(createGeodesicSphere(1, 3), origin, true); }},
      {"torus", [&] { expectClosedOutwardSurface(createTorus(0.5f, 2, 8, 12, true), ringCentre(2)); }},
      {"torusd", [&] { expectClosedOutwardSurface(createTorusd(1, 3, 5, 7, false), ringCentre(3)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.check();
  }
}

TEST(OvMeshShapesTest, TextureCoordinatesStayInTheSquareAndNeverWrapInsideATriangle)
{
  // Every output texture coordinate lies in [0, 1] x [0, 1], and the corners of one triangle lie
  // at most one division apart: a triangle across a seam takes the seam's copies (u = 1 beside
  // u = 0), never the far side of the texture.
  struct Row
  {
    const char* name;
    Mesh shape;
    // One limit serves both directions, so it has to be the step of the coarser division: 16
    // slices and 9 stacks give 1/9. That is looser than a slice's 1/16, yet far below the 15/16
    // that a triangle wrapped round the seam would span.
    float step;
  };
  const Row rows[] = {
      {"box", createBox(2, 3, 4, 3, 2, 4, true), 1.0f / 2},
      {"cube", createCube(1, 2, 3, true), 1.0f},
      {"sphere", createSphere(1.5f, 16, 9, true), 1.0f / 9},
      {"torus", createTorus(0.5f, 2, 8, 12, true), 1.0f / 8},
      {"cylinder side", createCylinder(OvVec3f(0, -1, 0), OvVec3f(0, 1, 0), 1, 12, 3, 1, true, true, false, false),
       1.0f / 3},
      {"cone side to apex", createCone(OvVec3f(0, 0, 0), 1, OvVec3f(0, 2, 0), 0, 10, 4, 1, 1, true, true, false, false),
       1.0f / 4},
      {"plane", createPlane(OvVec2f(-1, -2), OvVec2f(3, 2), 4, 5, true), 1.0f / 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.shape.contains(Mesh::eContainsTextureCoordinates));
    const auto& uv = row.shape.getTextureCoordinatesBuffer();
    // The two buffers run in parallel, which lets the vertex indices of the output triangles pick
    // texture coordinates below.
    ASSERT_EQ(uv.size(), row.shape.getPointsBuffer().size());
    for (const OvVec2f& t : uv) {
      EXPECT_GE(t.x, -1e-6f);
      EXPECT_LE(t.x, 1 + 1e-6f);
      EXPECT_GE(t.y, -1e-6f);
      EXPECT_LE(t.y, 1 + 1e-6f);
    }
    for (const auto& triangle : outputTriangles(row.shape)) {
      for (int k = 0; k < 3; ++k) {
        const OvVec2f& a = uv[triangle[k]];
        const OvVec2f& b = uv[triangle[(k + 1) % 3]];
        EXPECT_LE(std::fabs(a.x - b.x), row.step + 1e-5f) << triangle[k] << " " << triangle[(k + 1) % 3];
        EXPECT_LE(std::fabs(a.y - b.y), row.step + 1e-5f) << triangle[k] << " " << triangle[(k + 1) % 3];
      }
    }
  }
}

TEST(OvMeshShapesTest, GeneratedNormalsOfEveryShapePointOutwards)
{
  // The shapes' points and sets (quad strips, triangle strips, fans) without their normals:
  // generated ones, flat or smoothed, are unit vectors that leave the solid.
  auto ringCentre = [](const OvVec3<double>& p) {
    // The 2.0 below is the ring radius of the torus in this table, so the two have to change
    // together.
    OvVec3<double> radial(p.x, 0, p.z);
    radial.normalize();
    return radial * 2.0;
  };
  struct Row
  {
    const char* name;
    Mesh shape;
    // Called with a vertex position in this test, not with a triangle's centre.
    std::function<OvVec3<double>(const OvVec3<double>&)> inside;
  };
  const Row rows[] = {
      {"sphere", createSphere(1, 8, 5, false), origin},
      {"smallest sphere with a volume", createSphere(1, 3, 2, false), origin},
      {"torus", createTorus(0.5f, 2, 6, 8, false), ringCentre},
      {"cylinder", createCylinder(OvVec3f(0, -1, 0), OvVec3f(0, 1, 0), 1, 7, 2, 2, false, true, true, true), origin},
      {"cone to apex", createCone(OvVec3f(0, -1, 0), 1, OvVec3f(0, 1, 0), 0, 7, 2, 2, 2, false, true, true, true),
       origin},
      {"box", createBox(1, 1, 1, 2, 2, 2, false), origin},
  };
  for (const Row& row : rows) {
    for (float crease : {0.0f, 0.3f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << row.name << ", crease angle " << crease);
      Mesh mesh;
      // Only points, indices and sets are carried over, so normals found after computeBuffers
      // can't have come from the generator. The settings all come before that call, and the
      // buffers are read after it.
      mesh.setPoints(row.shape.getPoints());
      mesh.setPointsIndices(row.shape.getPointsIndices());
      mesh.setPolygons(row.shape.getPolygons());
      mesh.containsPoints(true);
      mesh.setCreaseAngle(crease);
      mesh.setGenerateNormals(true);
      mesh.computeBuffers();
      ASSERT_TRUE(mesh.contains(Mesh::eContainsNormals));
      const auto& points = mesh.getPointsBuffer();
      const auto& normals = mesh.getNormalsBuffer();
      ASSERT_EQ(normals.size(), points.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        const OvVec3<double> n(normals[i]), p(points[i]);
        EXPECT_NEAR(n.getLength(), 1.0, 1e-5) << "vertex " << i;
        // For a flat normal on a convex solid this is the distance from the inside point to the
        // face's plane, so it is positive at all corners of the face; a mean of several such
        // normals at one corner stays positive too.
        EXPECT_GT(n.dot(p - row.inside(p)), 0.0) << "vertex " << i;
      }
    }
  }
}

TEST(OvMeshShapesTest, AreasAndRibbons)
{
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(8);
  Mesh area;
  ASSERT_TRUE(create3DArea(area, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 2));
  // The outline's second coordinate becomes z and the height becomes y: (1, 1) at height 2 gives
  // (1, 2, 1).
  EXPECT_EQ(area.getPoints(), (std::vector<OvVec3f>{{0, 2, 0}, {1, 2, 0}, {1, 2, 1}, {0, 2, 1}}));
  EXPECT_EQ(area.getNormals(), std::vector<OvVec3f>(4, OvVec3f(0, 1, 0)));
  EXPECT_EQ(area.getTextureCoordinates(), (std::vector<OvVec2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  ASSERT_EQ(sets(area).size(), 1u);
  EXPECT_EQ(sets(area)[0].mNumber, 2u);

  Mesh repeated;
  // The second (1, 0) and the last point, which repeats the first, are both dropped, so six given
  // points leave the same four as above.
  ASSERT_TRUE(create3DArea(repeated, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true, 2));
  EXPECT_EQ(repeated.getPoints(), area.getPoints());
  EXPECT_EQ(repeated.getPointsIndices(), area.getPointsIndices());

  MeshD shifted;
  // Texture coordinates follow the outline's own extent rather than its position: x from 5 to 6
  // gives u from 0 to 1.
  ASSERT_TRUE(create3DAread(shifted, {{5, 0}, {6, 0}, {6, 1}, {5, 1}}, false, 0));
  EXPECT_EQ(shifted.getTextureCoordinates(), (std::vector<OvVec2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(shifted.getNormals()[0], OvVec3f(0, -1, 0));

  Mesh tooSmall;
  EXPECT_FALSE(create3DArea(tooSmall, {{0, 0}, {1, 0}}, true, 0));
  EXPECT_TRUE(tooSmall.getPoints().empty());
  // This is the first time the reports are taken, so the single message also shows that the three
  // areas built above reported nothing.
  EXPECT_EQ(reports.take(),
            (std::vector<std::string>{"OvFoundation::create3DArea: cannot create a 3D area with less than 3 points."}));

  const std::vector<OvVec3f> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const Mesh ribbon = create3DRibbon(path, 1, OvVec3f(0, 1, 0));
  // Each path point gives a pair: itself, then itself moved by the width along direction × up,
  // here (1, 0, 0) × (0, 1, 0) = (0, 0, 1).
  EXPECT_EQ(ribbon.getPoints(),
            (std::vector<OvVec3f>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}}));
  // Two triangles for each of the two path segments.
  EXPECT_EQ(sets(ribbon)[0].mNumber, 4u);
  Mesh filled;
  ASSERT_TRUE(create3DRibbon(filled, path, 2.0f, 0.0f, OvVec3f(0, 1, 0)));
  // This overload sets the pair on both sides of the path instead, half of the width 2 each way,
  // with the +z side first.
  EXPECT_EQ(filled.getPoints()[0], OvVec3f(0, 0, 1));
  EXPECT_EQ(filled.getPoints()[1], OvVec3f(0, 0, -1));
  EXPECT_FALSE(filled.contains(Mesh::eContainsNormals));
  const Mesh single = create3DRibbon({OvVec3f(1, 1, 1)}, 1, OvVec3f(0, 1, 0));
  EXPECT_EQ(single.getPoints().size(), 2u);
  // One path point still gives its pair, but there is no segment and so no triangle.
  EXPECT_EQ(sets(single)[0].mNumber, 0u);
}

TEST(OvMeshShapesTest, ARibbonOfOneSegmentEndsAsItStarts)
{
  // With no point between its ends a ribbon is a band of constant width: its last section is
  // its first, moved along the path, whichever way the path runs.
  const OvVec3f up(0, 1, 0);
  const OvVec3f ends[] = {{2, 0, 0}, {-2, 0, 0}, {0, 0, 2}, {0, 0, -2}, {1, 1, 1}};
  for (const OvVec3f& end : ends) {
    SCOPED_TRACE(testing::Message() << end.x << ", " << end.y << ", " << end.z);
    const std::vector<OvVec3f> path = {{0, 0, 0}, end};
    const Mesh value = create3DRibbon(path, 1, up);
    Mesh filled;
    ASSERT_TRUE(create3DRibbon(filled, path, 1.0f, 0.25f, up));
    // The cast gives both pointers one type; &value is a pointer to const and &filled is not, and
    // the list's type couldn't be deduced from the mix.
    for (const Mesh* mesh : {&value, static_cast<const Mesh*>(&filled)}) {
      const std::vector<OvVec3f>& p = mesh->getPoints();
      ASSERT_EQ(p.size(), 4u);
      const OvVec3f first = p[1] - p[0], last = p[3] - p[2];
      // The cross product isn't brought back to unit length, so a path that leans towards up gives
      // a narrower ribbon: for (1, 1, 1) the expected width is √(2/3), about 0.816, and for the
      // level paths it is 1.
      EXPECT_NEAR(first.getLength(), end.normalized().cross(up).getLength(), 1e-5);
      EXPECT_NEAR((last - first).getLength(), 0.0f, 1e-5);
      EXPECT_NEAR(first.dot(end), 0.0f, 1e-5);
    }
  }
}

TEST(OvMeshShapesTest, AreasFaceTheWayOfTheirNormals)
{
  // Whichever way round the outline runs, every triangle of an area turns counter-clockwise seen
  // from the side its normal points to (clockwise for a mesh with clockwise front faces), so that
  // a face lit from above is also the face shown from above.
  const std::vector<OvVec2f> lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<OvVec2f> reversed(lShape.rbegin(), lShape.rend());
  for (const std::vector<OvVec2f>* outline : {&lShape, &reversed}) {
    for (bool facingUp : {true, false}) {
      for (bool ccw : {true, false}) {
        SCOPED_TRACE(testing::Message() << (outline == &lShape ? "counter-clockwise" : "clockwise") << " outline, "
                                        << (facingUp ? "up" : "down") << (ccw ? "" : ", clockwise front faces"));
        Mesh area;
        // Set before the area is created, so that the generator meets the mesh with its front-face
        // rule already chosen.
        area.setCCW(ccw);
        ASSERT_TRUE(create3DArea(area, *outline, facingUp, 1.5f));
        const auto& p = area.getPointsBuffer();
        const auto& n = area.getNormalsBuffer();
        const auto triangles = outputTriangles(area);
        // Six outline points make 6 − 2 = 4 triangles.
        ASSERT_EQ(triangles.size(), 4u);
        double covered = 0.0;
        for (const auto& t : triangles) {
          const OvVec3<double> a(p[t[0]]), b(p[t[1]]), c(p[t[2]]);
          const OvVec3<double> cross = (b - a).cross(c - a);
          // One corner's normal is enough, since an area has the same normal at all its points.
          const double facing = cross.dot(OvVec3<double>(n[t[0]]));
          EXPECT_GT(ccw ? facing : -facing, 0.0);
          covered += cross.getLength() / 2.0;
        }
        // Together with the turning test this rules out triangles that overlap or fill the notch,
        // as either would raise the sum above 3.
        EXPECT_NEAR(covered, 3.0, 1e-6);
      }
    }
  }
}

TEST(OvMeshShapesTest, AreasOnOneLineKeepFiniteTextureCoordinates)
{
  // An outline that encloses nothing still gives its points; along an axis without extent their
  // texture coordinate is 0, along the other it spreads from 0 to 1.
  struct Row
  {
    const char* name;
    std::vector<OvVec2f> outline;
    std::vector<OvVec2f> textureCoordinates;
  };
  // In the first row y runs from 0 to 4, so 1 and 3 become 0.25 and 0.75; x has no extent, and
  // dividing by it would give NaN. The quarters are exact in binary, which allows an exact
  // comparison.
  const Row rows[] = {
      {"one x", {{1, 0}, {1, 1}, {1, 3}, {1, 4}}, {{0, 0}, {0, 0.25f}, {0, 0.75f}, {0, 1}}},
      {"one y", {{0, 2}, {4, 2}, {1, 2}}, {{0, 0}, {1, 0}, {0.25f, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh area;
    ASSERT_TRUE(create3DArea(area, row.outline, true, 0));
    EXPECT_EQ(area.getTextureCoordinates(), row.textureCoordinates);
    MeshD aread;
    // The range constructor converts each float point to double; the expected texture coordinates
    // remain float for both meshes.
    ASSERT_TRUE(create3DAread(aread, std::vector<OvVec2<double>>(row.outline.begin(), row.outline.end()), true, 0));
    EXPECT_EQ(aread.getTextureCoordinates(), row.textureCoordinates);
  }
}

TEST(OvMeshShapesTest, GridsAndPlanes)
{
  struct Row
  {
    unsigned int nx, ny;
    // Only points on the rim are stored, 2 · (nx + ny) of them. A 2 x 3 grid keeps 10 of its 12
    // crossings: 0 to 3 on the left edge, 4 and 5 at the ends of the middle column, 6 to 9 on the
    // right edge.
    std::size_t points;
    // Index pairs, first the ny + 1 lines along x, then the nx + 1 lines along y. For 2 x 3 that
    // is 0-6, 1-7, 2-8, 3-9 and then 0-3, 4-5, 6-9.
    Indices lines;
  };
  const Row rows[] = {{1, 1, 4, {0, 2, 1, 3, 0, 1, 2, 3}},
                      {3, 1, 8, {0, 6, 1, 7, 0, 1, 2, 3, 4, 5, 6, 7}},
                      {2, 3, 10, {0, 6, 1, 7, 2, 8, 3, 9, 0, 3, 4, 5, 6, 9}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nx << "x" << row.ny);
    const Mesh grid = createGrid(OvVec2f(0, 0), OvVec2f(1, 1), row.nx, row.ny, false);
    EXPECT_EQ(grid.getPoints().size(), row.points);
    EXPECT_EQ(grid.getPointsIndices(), row.lines);
    EXPECT_EQ(sets(grid)[0].mType, Mesh::eLines);
    EXPECT_EQ(sets(grid)[0].mNumber, row.lines.size() / 2);
  }
  const Mesh unit = createGrid(OvVec2f(0, 0), OvVec2f(1, 1), 1, 1, false);
  EXPECT_EQ(unit.getPoints(), (std::vector<OvVec3f>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));

  const Mesh plane = createPlane(OvVec2f(0, 0), OvVec2f(1, 1), 1, 1, true);
  EXPECT_EQ(plane.getPointsIndices(), (Indices{0, 2, 1, 3}));
  EXPECT_EQ(sets(plane)[0].mNumber, 2u);
  const MeshD wide = createPlaned(OvVec2<double>(-3, 5), OvVec2<double>(7, 9), 2, 1, true);
  // One strip for each division along x, joining neighbouring columns of two points. Each takes
  // four corners, which is why the second starts at index 4.
  EXPECT_EQ(wide.getPointsIndices(), (Indices{0, 2, 1, 3, 2, 4, 3, 5}));
  EXPECT_EQ(sets(wide)[1].mStartIndex, 4u);
  EXPECT_EQ(wide.getTextureCoordinates().front(), OvVec2f(0, 0));
  EXPECT_EQ(wide.getTextureCoordinates().back(), OvVec2f(1, 1));
  // A plane needs only one normal, shared by all its corners.
  EXPECT_EQ(wide.getNormals(), std::vector<OvVec3f>(1, OvVec3f(0, 0, 1)));
  for (const auto& t : outputTriangles(wide)) {
    const auto& p = wide.getPointsBuffer();
    // A positive z means the triangle turns counter-clockwise seen from +z, the side its normal
    // faces.
    EXPECT_GT((p[t[1]] - p[t[0]]).cross(p[t[2]] - p[t[0]]).z, 0.0);
  }
  EXPECT_FALSE(createPlane(OvVec2f(0, 0), OvVec2f(1, 1), 1, 1, false).contains(Mesh::eContainsTextureCoordinates));
}

namespace {

// Every corner names a point the mesh holds, in the source and in the output, and every output
// position, normal and texture coordinate is a finite number.
template <class M> void expectFiniteAndInRange(const M& mesh)
{
  // Source corners are held against the source points, output corners against the output vertices.
  // An assertion that fails ends only this helper, so the remaining rows still run. An empty mesh
  // passes, which suits shapes with no divisions.
  for (uint32_t index : mesh.getPointsIndices())
    ASSERT_LT(index, mesh.getPoints().size());
  for (uint32_t index : mesh.getTesselatedIndices())
    ASSERT_LT(index, mesh.getNbVertices());
  for (const auto& p : mesh.getPointsBuffer())
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
  for (const OvVec3f& n : mesh.getNormalsBuffer())
    EXPECT_TRUE(n.isFinite()) << n.x << " " << n.y << " " << n.z;
  for (const OvVec2f& t : mesh.getTextureCoordinatesBuffer())
    EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << t.x << " " << t.y;
}

} // namespace

TEST(OvMeshShapesTest, NoSegmentsOneSegmentOrNoSizeGiveFinitePointsNamedByTheirCorners)
{
  struct Row
  {
    const char* name;
    // Checks that values are finite and indices in range but asks for no particular point count,
    // so a generator may either return nothing or a collapsed shape.
    std::function<void()> check;
  };
  const OvVec3f base(0, 0, 0), top(0, 1, 0);
  const Row rows[] = {
      {"box without divisions along x", [] { expectFiniteAndInRange(createBox(1, 2, 3, 0, 1, 1, true)); }},
      {"box without divisions along y", [] { expectFiniteAndInRange(createBoxd(1, 2, 3, 2, 0, 1, true)); }},
      {"box without divisions along z", [] { expectFiniteAndInRange(createBox(1, 2, 3, 1, 1, 0, true)); }},
      {"box of no size", [] { expectFiniteAndInRange(createBox(0, 0, 0, 1, 1, 1, true)); }},
      {"box of negative size", [] { expectFiniteAndInRange(createBox(-1, -2, 3, 2, 1, 1, true)); }},
      {"cube of no size", [] { expectFiniteAndInRange(createCube(0, 0, 0, true)); }},
      {"cone of no slices",
       [&] { expectFiniteAndInRange(createCone(base, 1, top, 1, 0, 1, 1, 1, true, true, true, true)); }},
      {"cone of one slice",
       [&] { expectFiniteAndInRange(createCone(base, 1, top, 0.5f, 1, 1, 1, 1, true, true, true, true)); }},
      {"cone of no stacks",
       [&] { expectFiniteAndInRange(createCone(base, 1, top, 0, 4, 0, 1, 1, true, true, true, true)); }},
      {"cone with both ends apexes",
       [&] { expectFiniteAndInRange(createCone(base, 0, top, 0, 4, 2, 1, 1, true, true, true, true)); }},
      {"cylinder of no height",
       [&] { expectFiniteAndInRange(createCylinder(base, base, 1, 5, 2, 2, true, true, true, true)); }},
      {"sphere of no slices", [] { expectFiniteAndInRange(createSphere(1, 0, 4, true)); }},
      {"sphere of no stacks", [] { expectFiniteAndInRange(createSphere(1, 4, 0, true)); }},
      {"sphere of one slice and stack", [] { expectFiniteAndInRange(createSphered(1, 1, 1, true)); }},
      {"sphere of no radius", [] { expectFiniteAndInRange(createSphere(0, 4, 3, true)); }},
      {"geodesic sphere of no radius", [] { expectFiniteAndInRange(createGeodesicSphere(0, 2)); }},
      {"torus without tube segments", [] { expectFiniteAndInRange(createTorus(1, 2, 0, 4, true)); }},
      {"torus without ring segments", [] { expectFiniteAndInRange(createTorusd(1, 2, 4, 0, true)); }},
      {"torus of one segment each way", [] { expectFiniteAndInRange(createTorus(1, 2, 1, 1, true)); }},
      {"torus whose tube is larger than its ring", [] { expectFiniteAndInRange(createTorus(3, 1, 8, 6, true)); }},
      {"grid without divisions along x",
       [] { expectFiniteAndInRange(createGrid(OvVec2f(0, 0), OvVec2f(1, 1), 0, 3, true)); }},
      {"grid without divisions along y",
       [] { expectFiniteAndInRange(createGridd(OvVec2<double>(0, 0), OvVec2<double>(1, 1), 3, 0, true)); }},
      {"grid without divisions", [] { expectFiniteAndInRange(createGrid(OvVec2f(0, 0), OvVec2f(1, 1), 0, 0, true)); }},
      {"plane without divisions along x",
       [] { expectFiniteAndInRange(createPlane(OvVec2f(0, 0), OvVec2f(1, 1), 0, 2, true)); }},
      {"plane without divisions along y",
       [] { expectFiniteAndInRange(createPlaned(OvVec2<double>(0, 0), OvVec2<double>(1, 1), 2, 0, true)); }},
      {"ribbon of no point",
       [] { expectFiniteAndInRange(create3DRibbon(std::vector<OvVec3f>{}, 1, OvVec3f(0, 1, 0))); }},
      {"ribbon with a repeated point",
       [] {
         // The repeated point makes a segment of no length and so of no direction; normalizing it
         // blindly would give NaN, which the finite test would catch.
         expectFiniteAndInRange(
             create3DRibbon(std::vector<OvVec3f>{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 1, OvVec3f(0, 1, 0)));
       }},
      {"ribbon along its up vector",
       [] {
         // Here direction × up is the zero vector, so nothing says which way the ribbon's width
         // should go, yet the points still have to be finite.
         expectFiniteAndInRange(
             create3DRibbon(std::vector<OvVec3f>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, 1, OvVec3f(0, 1, 0)));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.check();
  }
}

TEST(OvMeshShapesTest, AGeodesicSphereOfNegativeRadiusIsThePositiveOneThroughTheCentre)
{
  // The base points of a negative radius lie opposite their directions; every midpoint has to
  // follow them, or its triangles reach across the sphere.
  for (unsigned int level : {0u, 1u, 3u}) {
    SCOPED_TRACE(level);
    const Mesh positive = createGeodesicSphere(2, level);
    const Mesh negative = createGeodesicSphere(-2, level);
    // Equal indices mean the same corners in the same order. Since all points are mirrored through
    // the centre, the cross products keep their direction while the centres change sides, so the
    // negative sphere's triangles face outwards where the positive one's face inwards.
    EXPECT_EQ(negative.getPointsIndices(), positive.getPointsIndices());
    ASSERT_EQ(negative.getPoints().size(), positive.getPoints().size());
    // Compared exactly: a change of sign involves no rounding, so both spheres must hold the same
    // magnitudes to the last bit.
    for (std::size_t i = 0; i < positive.getPoints().size(); ++i)
      EXPECT_EQ(negative.getPoints()[i], positive.getPoints()[i] * -1.0f) << i;
  }
}
