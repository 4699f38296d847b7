#include "MeshPackage/OvEarClippingTriangulator.h"
#include "MeshPackage/OvPolygon.h"
#include "MeshPackage/OvTriangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTriangulatorTestCases {

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvGLUTriangulator<float, OvVec2<float>, OvPermutation01> Glu2f;
typedef OvGLUTriangulator<double, OvVec3<double>, OvPermutation01> Glu3d;

template <class V> double triangleArea(const V& a, const V& b, const V& c)
{
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

// Total unsigned area of the triangles.
template <class V> double coveredArea(const std::vector<V>& vertices, const std::vector<unsigned int>& indices)
{
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    area += std::fabs(triangleArea(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]));
  return area;
}

std::vector<OvVec2f> square(float x0, float y0, float side)
{
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// An L of area 3: a 2x2 square without its upper right unit square.
const std::vector<OvVec2f> lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

std::vector<OvVec3f> lift(const std::vector<OvVec2f>& points)
{
  std::vector<OvVec3f> lifted;
  for (const OvVec2f& p : points)
    lifted.push_back(OvVec3f(p.x, p.y, 0));
  return lifted;
}

// Whether p lies inside the closed outline (crossing count).
bool insideOutline(const std::vector<OvVec2f>& outline, double x, double y)
{
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const double xi = outline[i].x, yi = outline[i].y, xj = outline[j].x, yj = outline[j].y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
      inside = !inside;
  }
  return inside;
}

double outlineArea(const std::vector<OvVec2f>& outline)
{
  double area = 0.0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    area += (double(outline[j].x) * outline[i].y - double(outline[i].x) * outline[j].y) / 2.0;
  return std::fabs(area);
}

// A star-shaped outline around (cx, cy): corners at even angles with radii in [r0, r1].
std::vector<OvVec2f> star(std::mt19937& random, unsigned int corners, float cx, float cy, float r0, float r1,
                          bool clockwise)
{
  std::uniform_real_distribution<float> radius(r0, r1);
  std::vector<OvVec2f> outline;
  for (unsigned int k = 0; k < corners; ++k) {
    const float angle = 6.2831853f * float(k) / float(corners) * (clockwise ? -1.0f : 1.0f);
    const float r = radius(random);
    outline.push_back(OvVec2f(cx + r * std::cos(angle), cy + r * std::sin(angle)));
  }
  return outline;
}

} // namespace

TEST(OvGLUTriangulatorTest, CoversEachPolygonWithItsArea)
{
  struct Row
  {
    const char* name;
    std::vector<OvVec2f> outer;
    std::vector<std::vector<OvVec2f>> holes;
    double area;
  };
  // The bow tie crosses itself at (1, 1): two triangles of area 1 each.
  const Row rows[] = {{"square", square(0, 0, 2), {}, 4.0},
                      {"concave", lShape, {}, 3.0},
                      {"hole", square(0, 0, 4), {square(1, 1, 2)}, 12.0},
                      {"bowtie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}, 2.0},
                      {"clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {}, 4.0},
                      {"in line", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}, {}, 4.0},
                      {"repeated", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 2}}, {}, 4.0},
                      {"touching", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, {}, 2.0},
                      {"clockwise hole", square(0, 0, 4), {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, 12.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Glu2f triangulator;
    triangulator.setOuterContour(row.outer);
    for (const auto& hole : row.holes)
      triangulator.addInnerContour(hole);
    ASSERT_TRUE(triangulator.triangulate());
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    EXPECT_NEAR(coveredArea(triangulator.getVertices(), indices), row.area, 1e-5);
    // No triangle lies outside the outline or inside a hole.
    const auto& v = triangulator.getVertices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      const double x = (double(v[indices[i]].x) + v[indices[i + 1]].x + v[indices[i + 2]].x) / 3.0;
      const double y = (double(v[indices[i]].y) + v[indices[i + 1]].y + v[indices[i + 2]].y) / 3.0;
      EXPECT_TRUE(insideOutline(row.outer, x, y)) << x << ", " << y;
      for (const auto& hole : row.holes) {
        EXPECT_FALSE(insideOutline(hole, x, y)) << x << ", " << y;
      }
    }
    std::vector<unsigned int> fromTriangles;
    triangulator.OvTriangulator::getTriangleIndices(fromTriangles);
    EXPECT_EQ(fromTriangles, indices);
  }
}

// An x-monotone outline on integer points, counter-clockwise: a lower chain at heights 0 to 2
// left to right over 2 to 9 columns, then an upper chain at heights 4 to 6 back. Neighbouring
// equal heights put points in line on the outline.
std::vector<OvVec2f> latticeOutline(std::mt19937& random, int& columns)
{
  std::uniform_int_distribution<int> low(0, 2), high(4, 6), width(2, 9);
  columns = width(random);
  std::vector<OvVec2f> outline;
  for (int x = 0; x <= columns; ++x)
    outline.push_back(OvVec2f(float(x), float(low(random))));
  for (int x = columns; x >= 0; --x)
    outline.push_back(OvVec2f(float(x), float(high(random))));
  return outline;
}

TEST(OvGLUTriangulatorTest, CoversLatticeOutlinesAroundAHole)
{
  // x-monotone outlines on integer points with many points in line, either way round, around a
  // square hole given either way round: the triangles cover the outline's area less the hole's,
  // and none lies in the hole.
  std::mt19937 random(9);
  for (int run = 0; run < 100; ++run) {
    int columns = 0;
    std::vector<OvVec2f> outline = latticeOutline(random, columns);
    if (run % 2 == 1)
      std::reverse(outline.begin(), outline.end());
    std::vector<OvVec2f> hole = square(1.25f, 2.5f, 0.5f);
    if (run % 4 >= 2)
      std::reverse(hole.begin(), hole.end());
    SCOPED_TRACE(testing::Message() << "run " << run << ", " << columns << " columns");
    Glu2f triangulator;
    triangulator.setOuterContour(outline);
    triangulator.addInnerContour(hole);
    ASSERT_TRUE(triangulator.triangulate());
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    const std::vector<OvVec2f>& vertices = triangulator.getVertices();
    EXPECT_NEAR(coveredArea(vertices, indices), outlineArea(outline) - 0.25, 1e-4);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      const double x = (double(vertices[indices[i]].x) + vertices[indices[i + 1]].x + vertices[indices[i + 2]].x) / 3;
      const double y = (double(vertices[indices[i]].y) + vertices[indices[i + 1]].y + vertices[indices[i + 2]].y) / 3;
      EXPECT_FALSE(insideOutline(hole, x, y)) << "triangle " << i / 3;
      EXPECT_TRUE(insideOutline(outline, x, y)) << "triangle " << i / 3;
    }
  }
}

TEST(OvGLUTriangulatorTest, ContoursVerticesAndCombinedVertices)
{
  Glu2f triangulator;
  triangulator.setVertices(square(0, 0, 1));
  ASSERT_TRUE(triangulator.triangulate());
  EXPECT_EQ(triangulator.getTriangles().size(), 2u);
  EXPECT_EQ(triangulator.getVertices(), square(0, 0, 1));
  std::vector<unsigned int> indices;
  triangulator.getTriangleIndices(indices);
  triangulator.getTriangleIndices(indices);
  EXPECT_EQ(indices.size(), 12u);

  // A hole's contour continues the vertex numbering.
  triangulator.setOuterContour(square(0, 0, 4));
  triangulator.addInnerContour(square(1, 1, 2));
  EXPECT_EQ(triangulator.getVertices().size(), 8u);
  ASSERT_TRUE(triangulator.triangulate());
  EXPECT_EQ(triangulator.getTriangles().size(), 8u);

  // An empty hole with an outer contour is refused.
  triangulator.addInnerContour({});
  EXPECT_FALSE(triangulator.triangulate());
  EXPECT_TRUE(triangulator.getTriangles().empty());

  // The bow tie gains its crossing as a combined vertex, at single precision in the double form.
  Glu3d bowTie;
  bowTie.setVertices({{0, 0, 0}, {0.2, 0.2, 0}, {0.2, 0, 0}, {0, 0.2, 0}});
  ASSERT_TRUE(bowTie.triangulate());
  ASSERT_EQ(bowTie.getVertices().size(), 5u);
  ASSERT_EQ(bowTie.getAdditionnalVertices().size(), 1u);
  const double crossing = bowTie.getVertices()[4].x;
  EXPECT_NEAR(crossing, 0.1, 1e-7);
  EXPECT_EQ(crossing, double(float(crossing)));
  EXPECT_NE(crossing, 0.1);
  std::vector<uint32_t> sources(bowTie.getAdditionnalVertices()[0].mVertexIndices,
                                bowTie.getAdditionnalVertices()[0].mVertexIndices + 4);
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(sources, (std::vector<uint32_t>{0, 1, 2, 3}));
  bool usesCrossing = false;
  for (const OvIndexedTriangle& t : bowTie.getTriangles())
    usesCrossing = usesCrossing || t[0] == 4 || t[1] == 4 || t[2] == 4;
  EXPECT_TRUE(usesCrossing);

  // Fewer than three vertices: refused, earlier triangles gone.
  triangulator.setVertices({{0, 0}, {1, 0}});
  EXPECT_FALSE(triangulator.triangulate());
  EXPECT_TRUE(triangulator.getTriangles().empty());
  // Collinear vertices enclose nothing: success without a triangle.
  triangulator.setVertices({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_TRUE(triangulator.triangulate());
  EXPECT_TRUE(triangulator.getTriangles().empty());
}

TEST(OvGLUTriangulatorTest, IndexContoursNamingMissingVerticesAreRefused)
{
  // An index contour naming a vertex the list does not hold is refused with no triangle, not
  // read from beyond the list; the same contours within the list are triangulated.
  struct Row
  {
    const char* name;
    std::vector<unsigned int> outer;
    std::vector<std::vector<unsigned int>> holes;
    bool valid;
  };
  const Row rows[] = {
      {"outer within the list", {0, 1, 2, 3}, {}, true},
      {"outer past the list", {0, 1, 2, 8}, {}, false},
      {"outer far past the list", {0, 1, 0xFFFFFFFFu, 3}, {}, false},
      {"hole within the list", {0, 1, 2, 3}, {{4, 5, 6, 7}}, true},
      {"hole past the list", {0, 1, 2, 3}, {{4, 5, 6, 9}}, false},
      {"second hole past the list", {0, 1, 2, 3}, {{4, 5, 6, 7}, {4, 5, 100}}, false},
  };
  std::vector<OvVec2f> vertices = square(0, 0, 4);
  const std::vector<OvVec2f> hole = square(1, 1, 2);
  vertices.insert(vertices.end(), hole.begin(), hole.end());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Glu2f triangulator;
    triangulator.setVertices(vertices);
    triangulator.setOuterContourIndices(row.outer);
    for (const std::vector<unsigned int>& h : row.holes)
      triangulator.addInnerContourIndices(h);
    EXPECT_EQ(triangulator.triangulate(), row.valid);
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    if (row.valid) {
      EXPECT_NEAR(coveredArea(triangulator.getVertices(), indices), row.holes.empty() ? 16.0 : 12.0, 1e-9);
    } else {
      EXPECT_TRUE(indices.empty());
      EXPECT_TRUE(triangulator.getTriangles().empty());
      EXPECT_EQ(triangulator.getVertices().size(), vertices.size());
    }
  }
}

TEST(OvGLUTriangulatorTest, StarsWithStarHolesAreCoveredExactlyOnce)
{
  // A star outline with a star hole around its centre, either way round each: the triangles,
  // all turning alike, cover the ring's area, and none lies outside the outline or in the hole.
  std::mt19937 random(5);
  for (unsigned int corners : {3u, 5u, 8u, 17u}) {
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE(testing::Message() << corners << " corners, turn " << turn);
      const std::vector<OvVec2f> outer = star(random, corners, 1, -2, 4, 8, turn & 1);
      const std::vector<OvVec2f> hole = star(random, corners + 1, 1, -2, 1, 2, turn & 2);
      Glu2f triangulator;
      triangulator.setOuterContour(outer);
      triangulator.addInnerContour(hole);
      ASSERT_TRUE(triangulator.triangulate());
      std::vector<unsigned int> indices;
      triangulator.getTriangleIndices(indices);
      const std::vector<OvVec2f>& vertices = triangulator.getVertices();
      ASSERT_EQ(vertices.size(), outer.size() + hole.size());
      EXPECT_NEAR(coveredArea(vertices, indices), outlineArea(outer) - outlineArea(hole), 1e-3);
      double turning = 0.0;
      for (std::size_t i = 0; i < indices.size(); i += 3) {
        const OvVec2f& a = vertices[indices[i]];
        const OvVec2f& b = vertices[indices[i + 1]];
        const OvVec2f& c = vertices[indices[i + 2]];
        const double area = triangleArea(a, b, c);
        if (turning == 0.0)
          turning = area > 0.0 ? 1.0 : -1.0;
        EXPECT_GT(area * turning, 0.0) << "triangle " << i / 3;
        const double x = (double(a.x) + b.x + c.x) / 3.0, y = (double(a.y) + b.y + c.y) / 3.0;
        EXPECT_TRUE(insideOutline(outer, x, y)) << "triangle " << i / 3;
        EXPECT_FALSE(insideOutline(hole, x, y)) << "triangle " << i / 3;
      }
    }
  }
}

TEST(OvEarClippingTriangulatorTest, CutsSimplePolygonsCounterClockwise)
{
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> points;
    double area;
  };
  std::vector<OvVec3f> clockwise = lift(square(0, 0, 2));
  std::reverse(clockwise.begin(), clockwise.end());
  const Row rows[] = {{"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0.5},
                      {"square", lift(square(0, 0, 2)), 4.0},
                      {"clockwise", clockwise, 4.0},
                      {"concave", lift(lShape), 3.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvEarClippingTriangulator triangulator;
    ASSERT_TRUE(triangulator.triangulate(row.points));
    const std::vector<unsigned int>& indices = triangulator.getIndices();
    EXPECT_EQ(indices.size(), 3 * (row.points.size() - 2));
    double area = 0.0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      const double a = triangleArea(row.points[indices[i]], row.points[indices[i + 1]], row.points[indices[i + 2]]);
      EXPECT_GT(a, 0.0);
      area += a;
    }
    EXPECT_NEAR(area, row.area, 1e-6);
  }
}

TEST(OvEarClippingTriangulatorTest, TrianglesTurnCounterClockwiseInTheFacingPlane)
{
  // The triangles turn counter-clockwise in the coordinate plane that faces the polygon best,
  // whichever way round the polygon is given: (x, y), (y, z) or (x, z).
  struct Row
  {
    const char* name;
    OvVec3f s, t;
    int u, w;
  };
  const Row rows[] = {{"plane z = 0", {1, 0, 0}, {0, 1, 0}, 0, 1},
                      {"plane x = 5", {0, 1, 0}, {0, 0, 1}, 1, 2},
                      {"plane y = 0", {1, 0, 0}, {0, 0, 1}, 0, 2},
                      {"tilted towards z", {1, 0, -0.3f}, {0, 1, -0.6f}, 0, 1},
                      {"tilted towards x", {0.2f, 1, 0}, {0.4f, 0, 1}, 1, 2},
                      {"tilted towards y", {1, 0.3f, 0}, {0, 0.5f, 1}, 0, 2}};
  // An L-shaped hexagon: one reflex corner.
  for (const Row& row : rows) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (reversed ? ", reversed" : ""));
      std::vector<OvVec3f> points;
      for (const OvVec2f& p : lShape)
        points.push_back(OvVec3f(row.s * p.x + row.t * p.y + OvVec3f(5 * (row.u == 1), 0, 0)));
      if (reversed)
        std::reverse(points.begin(), points.end());
      OvEarClippingTriangulator triangulator;
      ASSERT_TRUE(triangulator.triangulate(points));
      const std::vector<unsigned int>& indices = triangulator.getIndices();
      ASSERT_EQ(indices.size(), 12u);
      double area = 0.0;
      for (std::size_t i = 0; i < indices.size(); i += 3) {
        const OvVec3f& a = points[indices[i]];
        const OvVec3f& b = points[indices[i + 1]];
        const OvVec3f& c = points[indices[i + 2]];
        const double turn = (double(b[row.u]) - a[row.u]) * (double(c[row.w]) - a[row.w]) -
                            (double(c[row.u]) - a[row.u]) * (double(b[row.w]) - a[row.w]);
        EXPECT_GT(turn, 0.0) << "triangle " << i / 3;
        area += turn / 2.0;
      }
      // The L's area of 3 as it shows in that plane.
      const double shown = std::fabs(double(row.s[row.u]) * row.t[row.w] - double(row.s[row.w]) * row.t[row.u]) * 3.0;
      EXPECT_NEAR(area, shown, 1e-5);
    }
  }
}

TEST(OvEarClippingTriangulatorTest, RefusesWhatItCannotCut)
{
  OvEarClippingTriangulator triangulator;
  EXPECT_FALSE(triangulator.triangulate({{0, 0, 0}, {1, 0, 0}}));
  EXPECT_TRUE(triangulator.getIndices().empty());
  // No ear passes the tolerance.
  triangulator.setEpsilon(100.0f);
  EXPECT_FALSE(triangulator.triangulate(lift(square(0, 0, 1))));
  EXPECT_TRUE(triangulator.getIndices().empty());
  // Collinear points enclose nothing.
  triangulator.setEpsilon(1.0e-10f);
  EXPECT_FALSE(triangulator.triangulate({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));

  // A square in the plane x = 5 is cut in (y, z).
  EXPECT_TRUE(triangulator.triangulate({{5, 0, 0}, {5, 1, 0}, {5, 1, 1}, {5, 0, 1}}));
  EXPECT_EQ(triangulator.getIndices().size(), 6u);
}

TEST(OvEarClippingTriangulatorTest, CoversStarShapedPolygonsInTiltedPlanes)
{
  // Star-shaped polygons (every corner seen from the centre) are simple: a full run cuts them
  // into N - 2 triangles that cover the polygon's area once, all turning the same way.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> radius(1.0f, 2.0f);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  const std::vector<OvVec3f> normals = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {-3, 1, 0.5f}};
  for (const OvVec3f& normal : normals) {
    OvVec3f n = normal;
    n.normalize();
    OvVec3f s = n.cross(std::fabs(n.x) < 0.9f ? OvVec3f(1, 0, 0) : OvVec3f(0, 1, 0));
    s.normalize();
    const OvVec3f t = n.cross(s);
    for (unsigned int count = 3; count <= 12; ++count) {
      for (bool clockwise : {false, true}) {
        SCOPED_TRACE(testing::Message() << "normal " << normal.x << " " << normal.y << " " << normal.z << ", " << count
                                        << " corners" << (clockwise ? ", clockwise" : ""));
        std::vector<OvVec3f> points;
        const float pi = 3.14159265f;
        for (unsigned int k = 0; k < count; ++k) {
          const float angle = (float(k) + jitter(random)) * 2.0f * pi / float(count) * (clockwise ? -1.0f : 1.0f);
          const float r = radius(random);
          points.push_back(OvVec3f(3, -1, 2) + s * (r * std::cos(angle)) + t * (r * std::sin(angle)));
        }
        // The polygon's area and its turning, by Newell's sum.
        OvVec3<double> newell;
        for (unsigned int k = 0; k < count; ++k) {
          const OvVec3<double> a(points[k]), b(points[(k + 1) % count]);
          newell = newell + OvVec3<double>(a).cross(b);
        }
        OvEarClippingTriangulator triangulator;
        ASSERT_TRUE(triangulator.triangulate(points));
        const std::vector<unsigned int>& indices = triangulator.getIndices();
        ASSERT_EQ(indices.size(), 3 * (count - 2));
        OvVec3<double> sum;
        double covered = 0.0;
        double turning = 0.0;
        for (std::size_t i = 0; i < indices.size(); i += 3) {
          ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), count);
          const OvVec3<double> a(points[indices[i]]), b(points[indices[i + 1]]), c(points[indices[i + 2]]);
          const OvVec3<double> cross = (b - a).cross(c - a);
          covered += cross.getLength() / 2.0;
          // Every triangle turns like the first.
          if (turning == 0.0)
            turning = cross.dot(newell) > 0.0 ? 1.0 : -1.0;
          EXPECT_GT(cross.dot(newell) * turning, 0.0) << "triangle " << i / 3;
          sum = sum + cross;
        }
        EXPECT_NEAR(covered, newell.getLength() / 2.0, 1e-4);
        EXPECT_NEAR(sum.getLength() / 2.0, covered, 1e-4);
      }
    }
  }
}

TEST(OvEarClippingTriangulatorTest, CornersOnStraightEdgesAreCutWholeInEveryPlane)
{
  // Outlines with corners in the middle of straight edges, the first three points among them, are
  // simple polygons: a full run cuts them into N - 2 triangles that cover the area once, in every
  // plane and either way round.
  struct Plane
  {
    const char* name;
    OvVec3f s, t, origin;
  };
  const Plane planes[] = {{"plane z = 0", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                          {"plane x = 5", {0, 1, 0}, {0, 0, 1}, {5, 0, 0}},
                          {"plane y = -2", {1, 0, 0}, {0, 0, 1}, {0, -2, 0}},
                          {"tilted plane", {0.6f, 0, 0.8f}, {0, 1, 0}, {1, 2, 3}}};
  struct Outline
  {
    const char* name;
    std::vector<OvVec2f> points;
    double area;
  };
  const Outline outlines[] = {
      {"rectangle with a midpoint second", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0},
      {"rectangle with two points on its first edge", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, 3.0},
      {"L with a midpoint on its long first edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0}};
  for (const Plane& plane : planes) {
    for (const Outline& outline : outlines) {
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << plane.name << ", " << outline.name << (reversed ? ", reversed" : ""));
        std::vector<OvVec3f> points;
        for (const OvVec2f& p : outline.points)
          points.push_back(plane.origin + plane.s * p.x + plane.t * p.y);
        if (reversed) {
          // p2, p1, p0, then the rest backwards: the first three stay collinear.
          std::reverse(points.begin(), points.end());
          std::rotate(points.begin(), points.end() - 3, points.end());
        }
        OvEarClippingTriangulator triangulator;
        EXPECT_TRUE(triangulator.triangulate(points));
        const std::vector<unsigned int>& indices = triangulator.getIndices();
        EXPECT_EQ(indices.size(), 3 * (points.size() - 2));
        OvVec3<double> sum;
        double covered = 0.0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
          const OvVec3<double> a(points[indices[i]]), b(points[indices[i + 1]]), c(points[indices[i + 2]]);
          const OvVec3<double> cross = (b - a).cross(c - a);
          covered += cross.getLength() / 2.0;
          sum = sum + cross;
        }
        // Every triangle turns the same way: their cross products add up without cancelling.
        EXPECT_NEAR(covered, outline.area, 1e-5);
        EXPECT_NEAR(sum.getLength() / 2.0, outline.area, 1e-5);
      }
    }
  }
}

TEST(OvEarClippingTriangulatorTest, CoversOutlinesOnALatticeWithManyPointsInLine)
{
  // x-monotone outlines on integer points (a lower chain left to right, an upper chain back),
  // where neighbouring equal heights put points in line on the outline: simple polygons, cut
  // whole into N - 2 triangles turning one way and covering the outline's area once.
  std::mt19937 random(5);
  for (int run = 0; run < 200; ++run) {
    int columns = 0;
    std::vector<OvVec2f> outline = latticeOutline(random, columns);
    const bool clockwise = run % 2 == 1;
    if (clockwise)
      std::reverse(outline.begin(), outline.end());
    SCOPED_TRACE(testing::Message() << "run " << run << ", " << columns << " columns"
                                    << (clockwise ? ", clockwise" : ""));
    // Worked in the plane y = 1 as well as z = 0.
    for (bool standing : {false, true}) {
      std::vector<OvVec3f> points;
      for (const OvVec2f& p : outline)
        points.push_back(standing ? OvVec3f(p.x, 1, p.y) : OvVec3f(p.x, p.y, 0));
      OvEarClippingTriangulator triangulator;
      EXPECT_TRUE(triangulator.triangulate(points)) << (standing ? "standing" : "lying");
      const std::vector<unsigned int>& indices = triangulator.getIndices();
      EXPECT_EQ(indices.size(), 3 * (points.size() - 2)) << (standing ? "standing" : "lying");
      OvVec3<double> sum;
      double covered = 0.0;
      for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const OvVec3<double> a(points[indices[i]]), b(points[indices[i + 1]]), c(points[indices[i + 2]]);
        const OvVec3<double> cross = (b - a).cross(c - a);
        covered += cross.getLength() / 2.0;
        sum = sum + cross;
      }
      EXPECT_NEAR(covered, outlineArea(outline), 1e-4) << (standing ? "standing" : "lying");
      EXPECT_NEAR(sum.getLength() / 2.0, covered, 1e-4) << (standing ? "standing" : "lying");
    }
  }
}

TEST(OvEarClippingTriangulatorTest, RepeatedPointsAndSpikesAreCutWhole)
{
  // A point given twice in a row, or a spike that goes out and comes back along itself, makes
  // only ears of no area; the rest of the polygon is still cut, whole and counter-clockwise, and
  // nothing outside it is covered.
  struct Row
  {
    const char* name;
    std::vector<OvVec2f> outline;
  };
  std::vector<OvVec2f> doubledCircle;
  for (unsigned int k = 0; k < 500; ++k) {
    const OvVec2f p(10.0f * std::cos(6.2831853f * float(k) / 500.0f), 10.0f * std::sin(6.2831853f * float(k) / 500.0f));
    doubledCircle.insert(doubledCircle.end(), {p, p});
  }
  std::vector<OvVec2f> clockwiseRepeats = {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 4}};
  std::reverse(clockwiseRepeats.begin(), clockwiseRepeats.end());
  const Row rows[] = {
      {"every corner twice", {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 4}}},
      {"one corner three times", {{0, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"first corner again at the end", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
      {"clockwise with repeats", clockwiseRepeats},
      {"concave with repeats", {{0, 0}, {2, 0}, {2, 1}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 2}}},
      {"spike out of an edge", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 8}, {2, 4}, {0, 4}}},
      {"spike of two steps", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 6}, {2, 8}, {2, 6}, {2, 4}, {0, 4}}},
      {"spike into the polygon", {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {2, 4}, {0, 4}}},
      {"spike out of a corner", {{0, 0}, {4, 0}, {6, -2}, {4, 0}, {4, 4}, {0, 4}}},
      {"many points, each twice", doubledCircle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (bool standing : {false, true}) {
      // Lying in z = 0, or standing in x = 3 (worked in y and z).
      std::vector<OvVec3f> points;
      for (const OvVec2f& p : row.outline)
        points.push_back(standing ? OvVec3f(3, p.x, p.y) : OvVec3f(p.x, p.y, 0));
      OvEarClippingTriangulator triangulator;
      ASSERT_TRUE(triangulator.triangulate(points)) << (standing ? "standing" : "lying");
      const std::vector<unsigned int>& indices = triangulator.getIndices();
      double covered = 0.0;
      for (std::size_t i = 0; i < indices.size(); i += 3) {
        ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), row.outline.size());
        const double a =
            triangleArea(row.outline[indices[i]], row.outline[indices[i + 1]], row.outline[indices[i + 2]]);
        EXPECT_GT(a, 0.0) << "triangle " << i / 3;
        covered += std::fabs(a);
        // Every triangle lies inside the outline: its centre does.
        const OvVec2f& p = row.outline[indices[i]];
        const OvVec2f& q = row.outline[indices[i + 1]];
        const OvVec2f& r = row.outline[indices[i + 2]];
        EXPECT_TRUE(insideOutline(row.outline, (double(p.x) + q.x + r.x) / 3.0, (double(p.y) + q.y + r.y) / 3.0))
            << "triangle " << i / 3;
      }
      EXPECT_NEAR(covered, outlineArea(row.outline), 1e-3 * outlineArea(row.outline))
          << (standing ? "standing" : "lying");
    }
  }
}

TEST(OvEarClippingTriangulatorTest, DegenerateOutlinesEndWithSoundTriangles)
{
  // Whatever the outline, a run ends; what it has cut refers to the caller's points, and no
  // triangle it cut is thinner than the tolerance.
  struct Row
  {
    const char* name;
    std::vector<OvVec3f> points;
  };
  const Row rows[] = {
      {"all points equal", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
      {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.5f, 0, 0}}},
      {"repeated corner", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {"repeated first corner at the end", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
      {"bow tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}},
      {"spike back onto itself", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {2, 2, 0}, {0, 2, 0}}},
      {"figure of eight", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}}},
      {"first three collinear in a vertical plane", {{5, 0, 0}, {5, 1, 0}, {5, 2, 0}, {5, 2, 2}, {5, 0, 2}}},
      {"not planar", {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvEarClippingTriangulator triangulator;
    const bool complete = triangulator.triangulate(row.points);
    const std::vector<unsigned int>& indices = triangulator.getIndices();
    ASSERT_EQ(indices.size() % 3, 0u);
    ASSERT_LE(indices.size(), 3 * (row.points.size() - 2));
    double covered = 0.0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), row.points.size());
      const OvVec3f& a = row.points[indices[i]];
      const OvVec3f cross = (row.points[indices[i + 1]] - a).cross(row.points[indices[i + 2]] - a);
      EXPECT_GE(cross.getSqrLength(), 1.0e-10f);
      covered += cross.getLength() / 2.0;
    }
    // A complete run covers the outline's area (half the length of its Newell normal) once; the
    // repeated points and the tips of spikes that go out and back take no triangle.
    if (complete) {
      OvVec3<double> newell;
      for (std::size_t i = 0; i < row.points.size(); ++i) {
        const OvVec3<double> a(row.points[i]), b(row.points[(i + 1) % row.points.size()]);
        newell += OvVec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
      EXPECT_NEAR(covered, newell.getLength() / 2.0, 1e-5);
    }
  }
}

} // namespace OvTriangulatorTestCases

namespace OvTriangulatorTestCases {

TEST(OvGLUTriangulatorTest, RunningAgainCoversWhatTheFirstRunCovered)
{
  // A run keeps the vertices it created where edges cross; the polygon a second run hands to the
  // tessellator is still the caller's, so the second run covers the same region with the same
  // triangles (their corners compared by position).
  struct Row
  {
    const char* name;
    std::function<void(Glu2f&)> fill;
    double area;
  };
  const std::vector<OvVec2f> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  // A square with a triangle spike crossing its right side twice.
  const std::vector<OvVec2f> spiked = {{0, 0}, {2, 0}, {2, 0.5f}, {3, 1}, {2, 1.5f}, {2, 2}, {0, 2}};
  const std::vector<OvVec2f> crossing = {{0, 0}, {4, 0}, {4, 4}, {1, 1}, {3, 1}, {0, 4}};
  const Row rows[] = {
      {"bow tie", [&](Glu2f& t) { t.setVertices(bowTie); }, 2},
      {"outline crossing itself twice", [&](Glu2f& t) { t.setVertices(crossing); }, -1},
      {"square without crossing", [&](Glu2f& t) { t.setVertices(spiked); }, 4.5},
      {"hole crossing the outline",
       [&](Glu2f& t) {
         t.setOuterContour(square(0, 0, 4));
         t.addInnerContour(square(3, 1, 2));
       },
       16 - 2 + 2},
      {"bow tie by index",
       [&](Glu2f& t) {
         t.setVertices(bowTie);
         t.setOuterContourIndices({0, 1, 2, 3});
       },
       2},
  };
  auto corners = [](const Glu2f& t) {
    std::vector<std::array<float, 6>> out;
    for (const OvIndexedTriangle& tri : t.getTriangles()) {
      std::array<std::array<float, 2>, 3> c;
      for (int k = 0; k < 3; ++k)
        c[k] = {t.getVertices()[tri[k]].x, t.getVertices()[tri[k]].y};
      const std::size_t first = std::size_t(std::min_element(c.begin(), c.end()) - c.begin());
      std::array<float, 6> row;
      for (std::size_t k = 0; k < 3; ++k) {
        row[2 * k] = c[(first + k) % 3][0];
        row[2 * k + 1] = c[(first + k) % 3][1];
      }
      out.push_back(row);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Glu2f triangulator;
    row.fill(triangulator);
    ASSERT_TRUE(triangulator.triangulate());
    const auto first = corners(triangulator);
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    const double area = coveredArea(triangulator.getVertices(), indices);
    if (row.area > 0) {
      EXPECT_NEAR(area, row.area, 1e-5);
    }
    for (int run = 2; run <= 3; ++run) {
      SCOPED_TRACE(testing::Message() << "run " << run);
      ASSERT_TRUE(triangulator.triangulate());
      EXPECT_EQ(corners(triangulator), first);
      indices.clear();
      triangulator.getTriangleIndices(indices);
      EXPECT_NEAR(coveredArea(triangulator.getVertices(), indices), area, 1e-5);
    }
  }
}

} // namespace OvTriangulatorTestCases

namespace OvTriangulatorTestCases {

TEST(OvGLUTriangulatorTest, PolygonsWithHolesAreCoveredAroundTheirHoles)
{
  // A path that walks into each hole through one vertex and back out, split into contours by the
  // polygon class and handed over as index contours: the triangles cover the outline less its
  // holes, also where a hole touches the outline or another hole at a vertex.
  typedef OvGLUTriangulator<double, OvVec2<double>, OvPermutation01> Glu2d;
  typedef OvVec2<double> P;
  struct Row
  {
    const char* name;
    std::vector<P> path;
    unsigned int holes;
    double area;
  };
  const Row rows[] = {
      {"square hole entered from a corner",
       {{0, 0}, {4, 0}, {4, 4}, {3, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 3}, {4, 4}, {0, 4}},
       1,
       16 - 4},
      {"hole touching the outline at a vertex",
       {{0, 0}, {4, 0}, {4, 4}, {2, 3}, {1, 2}, {3, 2}, {4, 4}, {0, 4}},
       1,
       16 - 2.5},
      {"two holes through one vertex",
       {{0, 0}, {6, 0}, {6, 4}, {3, 2}, {1, 1}, {2, 3}, {3, 2}, {5, 3}, {4, 1}, {3, 2}, {6, 4}, {0, 4}},
       2,
       24 - 1.5 - 1.5},
      {"closed outline without hole", {{0, 0}, {3, 0}, {3, 2}, {0, 2}, {0, 0}}, 0, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPolygon polygon;
    polygon.setVertices(row.path);
    ASSERT_EQ(polygon.getNbInnerContours(), row.holes);
    ASSERT_GE(polygon.getOuterContour().size(), 3u);
    Glu2d triangulator;
    triangulator.setVertices(std::vector<P>(polygon.getVertices().begin(), polygon.getVertices().end()));
    triangulator.setOuterContourIndices(
        std::vector<unsigned int>(polygon.getOuterContour().begin(), polygon.getOuterContour().end()));
    for (unsigned int h = 0; h < polygon.getNbInnerContours(); ++h)
      triangulator.addInnerContourIndices(
          std::vector<unsigned int>(polygon.getInnerContour(h).begin(), polygon.getInnerContour(h).end()));
    ASSERT_TRUE(triangulator.triangulate());
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    EXPECT_NEAR(coveredArea(triangulator.getVertices(), indices), row.area, 1e-9);
  }
}

} // namespace OvTriangulatorTestCases
