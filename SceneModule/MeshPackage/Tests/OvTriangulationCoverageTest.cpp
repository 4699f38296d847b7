#include "MeshPackage/OvEarClippingTriangulator.h"
#include "MeshPackage/OvPolygon.h"
#include "MeshPackage/OvTessTriangulator.h"
#include "MeshPackage/OvTriangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTriangulationCoverageTestCases {

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

struct Point
{
  double x, y;
};
typedef std::vector<Point> Outline;

// A polygon: an outline and holes, read by the odd rule.
struct Shape
{
  std::string name;
  Outline outer;
  std::vector<Outline> holes;
};

Outline reversed(Outline outline)
{
  std::reverse(outline.begin(), outline.end());
  return outline;
}

Outline rectangle(double x0, double y0, double x1, double y1)
{
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Crossings of a ray to the right of (x, y) with the outline's edges, modulo two.
bool oddInside(const Outline& outline, double x, double y)
{
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const double xi = outline[i].x, yi = outline[i].y, xj = outline[j].x, yj = outline[j].y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
      inside = !inside;
  }
  return inside;
}

bool insideShape(const Shape& shape, double x, double y)
{
  bool inside = oddInside(shape.outer, x, y);
  for (const Outline& hole : shape.holes)
    inside = inside != oddInside(hole, x, y);
  return inside;
}

double cross(const Point& a, const Point& b, const Point& c)
{
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// How the triangles lie over the shape: each sample point of a fine lattice, placed off every
// lattice line the shapes' corners lie on, must be covered once when inside the shape and not at
// all outside. Triangles of no area cover nothing; every other one turns the way of the first.
struct Coverage
{
  unsigned int samples = 0;
  unsigned int uncovered = 0;  // inside, covered by no triangle
  unsigned int overlapped = 0; // covered by two triangles or more
  unsigned int outside = 0;    // outside, covered all the same
  unsigned int turnedBack = 0; // triangles turning the other way
  double turning = 0.0;
};

Coverage cover(const Shape& shape, const std::vector<Point>& vertices, const std::vector<unsigned int>& indices)
{
  Coverage result;
  std::vector<std::array<Point, 3>> triangles;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Point a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    const double turn = cross(a, b, c);
    if (std::fabs(turn) < 1e-9)
      continue;
    if (result.turning == 0.0)
      result.turning = turn > 0 ? 1.0 : -1.0;
    else if (turn * result.turning < 0)
      ++result.turnedBack;
    triangles.push_back({a, b, c});
  }
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (const Point& p : shape.outer) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const unsigned int steps = 64;
  for (unsigned int i = 0; i <= steps + 1; ++i)
    for (unsigned int j = 0; j <= steps + 1; ++j) {
      const double x = x0 + (x1 - x0) * (i - 0.5 + 0.0371) / steps;
      const double y = y0 + (y1 - y0) * (j - 0.5 + 0.0173) / steps;
      const Point p{x, y};
      unsigned int hits = 0;
      for (const auto& t : triangles) {
        const double s = result.turning;
        if (cross(t[0], t[1], p) * s > 0 && cross(t[1], t[2], p) * s > 0 && cross(t[2], t[0], p) * s > 0)
          ++hits;
      }
      ++result.samples;
      if (insideShape(shape, x, y)) {
        if (hits == 0)
          ++result.uncovered;
      } else if (hits > 0) {
        ++result.outside;
      }
      if (hits > 1)
        ++result.overlapped;
    }
  return result;
}

void expectExactCover(const Coverage& c, const std::string& what)
{
  EXPECT_EQ(c.uncovered, 0u) << what;
  EXPECT_EQ(c.overlapped, 0u) << what;
  EXPECT_EQ(c.outside, 0u) << what;
  EXPECT_EQ(c.turnedBack, 0u) << what;
}

// Convex, concave, in-line, self-touching and holed polygons, each also given the other way round.
std::vector<Shape> shapes()
{
  std::vector<Shape> table = {
      {"triangle", {{0, 0}, {4, 0}, {1, 3}}, {}},
      {"square", rectangle(0, 0, 2, 2), {}},
      {"convex octagon", {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}, {}},
      {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}},
      {"spiral",
       {{0, 0}, {6, 0}, {6, 6}, {1, 6}, {1, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 5}, {5, 5}, {5, 1}, {0, 1}},
       {}},
      // Corners in line: along the edges, at the start, and a run of three at the end.
      {"square with corners on its edges",
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {1.5, 3}, {0, 3}, {0, 1.5}},
       {}},
      {"first three corners in line", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {}},
      {"notch with corners in line",
       {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 4}, {2, 2}, {2, 1}, {1, 1}, {1, 4}, {0, 4}},
       {}},
      // Two squares meeting at one corner, passed through twice.
      {"self-touching corner", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, {}},
      // A notch whose tip touches the opposite corner's edge.
      {"self-touching edge", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {3, 4}, {1, 4}, {2, 2}, {0, 2}}, {}},
      {"square with a hole", rectangle(0, 0, 4, 4), {rectangle(1, 1, 3, 3)}},
      {"square with two holes", rectangle(0, 0, 6, 3), {rectangle(1, 1, 2, 2), reversed(rectangle(4, 1, 5, 2))}},
      {"L with a triangular hole",
       {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}},
       {{{0.5, 0.5}, {3, 0.5}, {0.5, 3}}}},
      {"hole touching the outline", rectangle(0, 0, 4, 4), {{{0, 2}, {2, 1}, {2, 3}}}},
  };
  const std::size_t given = table.size();
  for (std::size_t i = 0; i < given; ++i) {
    Shape other = table[i];
    other.name += ", other way round";
    other.outer = reversed(other.outer);
    for (Outline& hole : other.holes)
      hole = reversed(hole);
    table.push_back(other);
  }
  return table;
}

template <class V> V makeVertex(const Point& p);
template <> OvVec2<float> makeVertex(const Point& p)
{
  return OvVec2<float>(float(p.x), float(p.y));
}
template <> OvVec3<float> makeVertex(const Point& p)
{
  return OvVec3<float>(float(p.x), float(p.y), 0.0f);
}
template <> OvVec2<double> makeVertex(const Point& p)
{
  return OvVec2<double>(p.x, p.y);
}
template <> OvVec3<double> makeVertex(const Point& p)
{
  return OvVec3<double>(p.x, p.y, 0.0);
}

template <class V> std::vector<V> makeVertices(const Outline& outline)
{
  std::vector<V> vertices;
  for (const Point& p : outline)
    vertices.push_back(makeVertex<V>(p));
  return vertices;
}

template <class V> std::vector<Point> points(const std::vector<V>& vertices)
{
  std::vector<Point> result;
  for (const V& v : vertices)
    result.push_back({double(v.x), double(v.y)});
  return result;
}

template <class T, class V> void checkGLU(const char* instance)
{
  for (const Shape& shape : shapes()) {
    OvGLUTriangulator<T, V, OvPermutation01> triangulator;
    triangulator.setOuterContour(makeVertices<V>(shape.outer));
    for (const Outline& hole : shape.holes)
      triangulator.addInnerContour(makeVertices<V>(hole));
    const std::string what = shape.name + " (" + instance + ")";
    ASSERT_TRUE(triangulator.triangulate()) << what;
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    for (unsigned int index : indices)
      ASSERT_LT(index, triangulator.getVertices().size()) << what;
    expectExactCover(cover(shape, points(triangulator.getVertices()), indices), what);
  }
}

} // namespace

TEST(OvTriangulationCoverageTest, GLUTrianglesCoverEveryPolygonOnceInEachInstance)
{
  checkGLU<float, OvVec2<float>>("float, 2D");
  checkGLU<float, OvVec3<float>>("float, 3D");
  checkGLU<double, OvVec2<double>>("double, 2D");
  checkGLU<double, OvVec3<double>>("double, 3D");
}

TEST(OvTriangulationCoverageTest, GLUOutlineGivenAsOnePathCoversItOnce)
{
  // Without index contours the vertices in order are the polygon.
  for (const Shape& shape : shapes()) {
    if (!shape.holes.empty())
      continue;
    OvGLUTriangulator<double, OvVec2<double>, OvPermutation01> triangulator;
    triangulator.setVertices(makeVertices<OvVec2<double>>(shape.outer));
    ASSERT_TRUE(triangulator.triangulate()) << shape.name;
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    expectExactCover(cover(shape, points(triangulator.getVertices()), indices), shape.name);
  }
}

TEST(OvTriangulationCoverageTest, TessellationCoversEveryPolygonOnceWithAndWithoutRemapping)
{
  for (const Shape& shape : shapes())
    for (bool remap : {true, false})
      for (bool record : {true, false}) {
        OvTessTriangulator tess;
        tess.addContour(makeVertices<OvVec3<double>>(shape.outer));
        for (const Outline& hole : shape.holes)
          tess.addContour(makeVertices<OvVec3<double>>(hole));
        const std::string what =
            shape.name + (remap ? ", remapped" : ", own numbering") + (record ? ", recording" : "");
        ASSERT_TRUE(tess.triangulate(OvTessTriangulator::eWindingOdd, nullptr, record, remap)) << what;
        for (unsigned int index : tess.getOutputIndices())
          ASSERT_LT(index, tess.getOutputVertices().size()) << what;
        expectExactCover(cover(shape, points(tess.getOutputVertices()), tess.getOutputIndices()), what);
      }
}

TEST(OvTriangulationCoverageTest, EarsCoverEverySimplePolygonOnceTurningCounterClockwise)
{
  // Ear clipping takes no holes; a polygon it cuts whole is covered once, counter-clockwise. A
  // polygon it gives up on still gets no triangle overlapping another or lying outside.
  for (const Shape& shape : shapes()) {
    if (!shape.holes.empty())
      continue;
    for (double tilt : {0.0, 0.5}) {
      // Stood up in a tilted plane as well: the projection drops x, z or y, whichever faces it.
      std::vector<OvVec3<float>> lifted;
      for (const Point& p : shape.outer)
        lifted.push_back(tilt == 0.0 ? OvVec3<float>(float(p.x), float(p.y), 0.0f)
                                     : OvVec3<float>(float(p.x), float(tilt * p.x), float(p.y)));
      OvEarClippingTriangulator ears;
      const bool whole = ears.triangulate(lifted);
      const std::string what = shape.name + (tilt == 0.0 ? "" : ", tilted");
      const bool touching = shape.name.find("self-touching") != std::string::npos;
      if (!touching) {
        EXPECT_TRUE(whole) << what;
        EXPECT_EQ(ears.getIndices().size(), 3 * (shape.outer.size() - 2)) << what;
      }
      std::vector<Point> projected;
      for (const Point& p : shape.outer)
        projected.push_back(p);
      for (unsigned int index : ears.getIndices())
        ASSERT_LT(index, shape.outer.size()) << what;
      const Coverage c = cover(shape, projected, ears.getIndices());
      EXPECT_EQ(c.overlapped, 0u) << what;
      EXPECT_EQ(c.outside, 0u) << what;
      EXPECT_EQ(c.turnedBack, 0u) << what;
      if (whole) {
        EXPECT_EQ(c.uncovered, 0u) << what;
      }
      // Counter-clockwise in the plane of projection: (x, y) lying, (x, z) standing.
      if (!ears.getIndices().empty()) {
        EXPECT_GT(c.turning, 0.0) << what;
      }
    }
  }
}

TEST(OvTriangulationCoverageTest, PathsSplitIntoOutlineAndHolesCoverTheRing)
{
  // A path entering a hole and leaving it at the same corner splits into outline and hole; the
  // two, triangulated, cover the ring once.
  const Outline outer = rectangle(0, 0, 4, 4), hole = reversed(rectangle(1, 1, 3, 3));
  for (bool clockwise : {false, true}) {
    const Outline o = clockwise ? reversed(outer) : outer;
    const Outline h = clockwise ? reversed(hole) : hole;
    // o0 o1 o2 h0 h1 h2 h3 h0 o2 o3: the hole entered and left at o2.
    std::vector<OvVec2<double>> path = {{o[0].x, o[0].y}, {o[1].x, o[1].y}, {o[2].x, o[2].y}};
    for (const Point& p : h)
      path.push_back(OvVec2<double>(p.x, p.y));
    path.push_back(OvVec2<double>(h[0].x, h[0].y));
    path.push_back(OvVec2<double>(o[2].x, o[2].y));
    path.push_back(OvVec2<double>(o[3].x, o[3].y));
    OvPolygon polygon;
    polygon.setVertices(path);
    ASSERT_EQ(polygon.getNbInnerContours(), 1u);
    OvGLUTriangulator<double, OvVec2<double>, OvPermutation01> triangulator;
    std::vector<OvVec2<double>> vertices(polygon.getVertices().begin(), polygon.getVertices().end());
    triangulator.setVertices(vertices);
    triangulator.setOuterContourIndices({polygon.getOuterContour().begin(), polygon.getOuterContour().end()});
    triangulator.addInnerContourIndices({polygon.getInnerContour(0).begin(), polygon.getInnerContour(0).end()});
    ASSERT_TRUE(triangulator.triangulate());
    std::vector<unsigned int> indices;
    triangulator.getTriangleIndices(indices);
    const Shape ring{"ring", o, {h}};
    expectExactCover(cover(ring, points(triangulator.getVertices()), indices), clockwise ? "clockwise" : "ccw");
  }
}

namespace {

template <class T, class V> void checkBrokenCorners(const char* instance)
{
  // A corner that is no finite number gives the polygon no area to cover: refused, no triangle,
  // whether the polygon is the vertices in order or contours by index, outline or hole.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {nan, inf, -inf}) {
    for (unsigned int where : {0u, 2u, 5u}) {
      const std::string what = std::string(instance) + ", corner " + std::to_string(where) + " " + std::to_string(bad);
      Outline corners = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
      corners[where].x = bad;
      for (bool byIndex : {false, true}) {
        if (!byIndex && where >= 4)
          continue;
        OvGLUTriangulator<T, V, OvPermutation01> triangulator;
        if (byIndex) {
          triangulator.setVertices(makeVertices<V>(corners));
          triangulator.setOuterContourIndices({0, 1, 2, 3});
          triangulator.addInnerContourIndices({4, 5, 6, 7});
        } else {
          triangulator.setVertices(makeVertices<V>(Outline(corners.begin(), corners.begin() + 4)));
        }
        EXPECT_FALSE(triangulator.triangulate()) << what << (byIndex ? ", by index" : "");
        EXPECT_TRUE(triangulator.getTriangles().empty()) << what;
        EXPECT_TRUE(triangulator.getAdditionnalVertices().empty()) << what;
        std::vector<unsigned int> indices;
        triangulator.getTriangleIndices(indices);
        EXPECT_TRUE(indices.empty()) << what;
      }
    }
  }
  // A vertex no contour names takes no part.
  OvGLUTriangulator<T, V, OvPermutation01> spare;
  Outline corners = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {nan, 1}};
  spare.setVertices(makeVertices<V>(corners));
  spare.setOuterContourIndices({0, 1, 2, 3});
  EXPECT_TRUE(spare.triangulate()) << instance;
  EXPECT_EQ(spare.getTriangles().size(), 2u) << instance;
}

} // namespace

TEST(OvTriangulationCoverageTest, GLUCornersThatAreNoNumbersAreRefusedInEachInstance)
{
  checkBrokenCorners<float, OvVec2<float>>("float, 2D");
  checkBrokenCorners<float, OvVec3<float>>("float, 3D");
  checkBrokenCorners<double, OvVec2<double>>("double, 2D");
  checkBrokenCorners<double, OvVec3<double>>("double, 3D");
}

TEST(OvTriangulationCoverageTest, EarsOfPolygonsWithPointsThatAreNoNumbersAreNotCut)
{
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {nan, inf, -inf})
    for (unsigned int where = 0; where < 5; ++where)
      for (unsigned int axis = 0; axis < 3; ++axis) {
        std::vector<OvVec3<float>> points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
        (axis == 0 ? points[where].x : axis == 1 ? points[where].y : points[where].z) = bad;
        OvEarClippingTriangulator ears;
        EXPECT_FALSE(ears.triangulate(points)) << bad << " at " << where << ", axis " << axis;
        EXPECT_TRUE(ears.getIndices().empty()) << bad << " at " << where << ", axis " << axis;
      }
}

} // namespace OvTriangulationCoverageTestCases
