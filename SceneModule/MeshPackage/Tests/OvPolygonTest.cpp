#include "MeshPackage/OvConvexHull.h"
#include "MeshPackage/OvPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef std::deque<unsigned int> Contour;
const OvVec2<double> A(0, 0), B(10, 0), C(10, 10), D(0, 10), E(4, 4), F(6, 4), G(6, 6), H(4, 6);

} // namespace

TEST(OvPolygonTest, PathsBecomeOuterAndInnerContours)
{
  struct Row
  {
    const char* name;
    std::vector<OvVec2<double>> path;
    Contour outer;
    std::vector<Contour> holes;
    std::size_t vertices;
  };
  const Row rows[] = {
      {"open", {A, B, C, D}, {0, 1, 2, 3}, {}, 4},
      {"closed", {A, B, C, D, A}, {0, 1, 2, 3}, {}, 4},
      {"hole through C", {A, B, C, E, F, G, H, E, C, D}, {0, 1, 2, 7}, {{3, 4, 5, 6}}, 8},
      {"bridge", {A, B, A}, {}, {}, 2},
      {"empty", {}, {}, {}, 0},
      {"two", {A, B}, {}, {}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPolygon polygon;
    polygon.setVertices(row.path);
    EXPECT_EQ(polygon.getOuterContour(), row.outer);
    ASSERT_EQ(polygon.getNbInnerContours(), row.holes.size());
    for (unsigned int i = 0; i < row.holes.size(); ++i)
      EXPECT_EQ(polygon.getInnerContour(i), row.holes[i]);
    EXPECT_EQ(polygon.getVertices().size(), row.vertices);
  }
}

TEST(OvPolygonTest, ContourByContour)
{
  OvPolygon polygon;
  polygon.setOuterVertices({A, B, C, D});
  polygon.addInnerVertices({E, F, G, H});
  polygon.addInnerVertices({E, F});
  EXPECT_EQ(polygon.getNbInnerContours(), 1u);
  polygon.setOuterVertices({A, B, C, D, OvVec2<double>(5, -1)});
  EXPECT_EQ(polygon.getInnerContour(0), (Contour{0, 1, 2, 3}));
  EXPECT_EQ(polygon.getOuterContour(), (Contour{4, 5, 6, 7, 8}));
  EXPECT_EQ(polygon.getVertices()[0], E);
  polygon.setOuterVertices({A, B});
  EXPECT_EQ(polygon.getOuterContour().size(), 5u);
  // Vertices that differ in the last bit are distinct.
  OvPolygon close;
  close.setVertices({A, B, OvVec2<double>(std::nextafter(0.0, 1.0), 0.0)});
  EXPECT_EQ(close.getVertices().size(), 3u);
}

TEST(OvPolygonTest, ANewOuterContourKeepsEveryHoleOnItsOwnVertices)
{
  // Whichever way the polygon was filled, replacing its outer contour leaves each hole on the
  // points it had, every contour naming vertices of the polygon, and the new outer contour on
  // the new points.
  const OvVec2<double> I(2, 2), J(3, 2), K(3, 3);
  struct Row
  {
    const char* name;
    std::function<void(OvPolygon&)> fill;
  };
  const Row rows[] = {
      {"contour by contour",
       [&](OvPolygon& p) {
         p.setOuterVertices({A, B, C, D});
         p.addInnerVertices({E, F, G, H});
       }},
      {"hole ahead of the outer contour",
       [&](OvPolygon& p) {
         p.addInnerVertices({E, F, G, H});
         p.setOuterVertices({A, B, C, D});
         p.addInnerVertices({I, J, K});
       }},
      {"path with a hole entered at C",
       [&](OvPolygon& p) {
         p.setVertices({A, B, C, E, F, G, H, E, C, D});
       }},
      {"path with two holes",
       [&](OvPolygon& p) {
         p.setVertices({A, B, I, J, K, I, C, E, F, G, H, E, C, D});
       }},
  };
  const std::vector<OvVec2<double>> outline = {OvVec2<double>(-1, -1), OvVec2<double>(11, -1), OvVec2<double>(11, 11),
                                               OvVec2<double>(-1, 11)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPolygon polygon;
    row.fill(polygon);
    auto points = [&polygon](const std::deque<unsigned int>& contour) {
      std::vector<OvVec2<double>> result;
      for (unsigned int index : contour) {
        EXPECT_LT(index, polygon.getVertices().size());
        if (index < polygon.getVertices().size())
          result.push_back(polygon.getVertices()[index]);
      }
      return result;
    };
    std::vector<std::vector<OvVec2<double>>> holes;
    for (unsigned int i = 0; i < polygon.getNbInnerContours(); ++i)
      holes.push_back(points(polygon.getInnerContour(i)));
    polygon.setOuterVertices(outline);
    EXPECT_EQ(points(polygon.getOuterContour()), outline);
    ASSERT_EQ(polygon.getNbInnerContours(), holes.size());
    for (unsigned int i = 0; i < holes.size(); ++i)
      EXPECT_EQ(points(polygon.getInnerContour(i)), holes[i]) << "hole " << i;
    // No vertex of the old outer contour is left behind.
    std::size_t used = outline.size();
    for (const auto& hole : holes)
      used += hole.size();
    EXPECT_EQ(polygon.getVertices().size(), used);
  }
}

namespace {

// Twice the signed area of a hull seen from the normal's side.
double orientedArea(const std::vector<OvVec3<double>>& hull, const OvVec3<double>& normal)
{
  double area = 0.0;
  for (std::size_t i = 1; i + 1 < hull.size(); ++i)
    area += (hull[i] - hull[0]).cross(hull[i + 1] - hull[0]).dot(normal);
  return area;
}

// Whether p lies inside or on the convex polygon, seen from the normal's side.
bool inside(const std::vector<OvVec3<double>>& hull, const OvVec3<double>& normal, const OvVec3<double>& p)
{
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const OvVec3<double>& a = hull[i];
    const OvVec3<double>& b = hull[(i + 1) % hull.size()];
    if ((b - a).cross(p - a).dot(normal) < -1e-9)
      return false;
  }
  return true;
}

} // namespace

TEST(OvConvexHullTest, HullContainsEveryPointCounterClockwise)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  const std::vector<OvVec3<double>> normals = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 0.5, 1}};
  for (const OvVec3<double>& direction : normals) {
    SCOPED_TRACE(testing::Message() << direction.x << " " << direction.y << " " << direction.z);
    OvVec3<double> n = direction.normalized();
    const OvPlane<double> plane(direction.x, direction.y, direction.z, 2.0);
    std::vector<OvVec3<double>> points;
    for (int i = 0; i < 200; ++i)
      points.push_back(OvVec3<double>(coordinate(random), coordinate(random), coordinate(random)));
    std::vector<OvVec3<double>> hull;
    ASSERT_TRUE(getConvexHulld(points, plane, hull));
    ASSERT_GE(hull.size(), 3u);
    EXPECT_GT(orientedArea(hull, n), 0.0);
    for (const OvVec3<double>& p : hull)
      EXPECT_NEAR(plane.getNormal().normalized().dot(p), 2.0 / direction.getLength(), 1e-9);
    for (const OvVec3<double>& p : points) {
      const OvVec3<double> projected = p - n * (n.dot(p) - 2.0 / direction.getLength());
      EXPECT_TRUE(inside(hull, n, projected));
    }
    // Brute force: a point is a hull vertex exactly when some line through it has every other
    // point strictly on one side; every returned vertex must be such an extreme point.
    for (std::size_t i = 0; i < hull.size(); ++i) {
      const OvVec3<double>& previous = hull[(i + hull.size() - 1) % hull.size()];
      const OvVec3<double>& next = hull[(i + 1) % hull.size()];
      EXPECT_GT((hull[i] - previous).cross(next - hull[i]).dot(n), 0.0) << "vertex " << i << " is not a corner";
    }
  }
}

TEST(OvConvexHullTest, EdgeCases)
{
  std::vector<OvVec3f> hull = {{9, 9, 9}};
  EXPECT_FALSE(getConvexHull({{0, 0, 0}, {1, 0, 0}}, OvPlane<float>(0, 1, 0, 0), hull));
  EXPECT_EQ(hull.size(), 1u);

  // A square with a midpoint on its bottom edge and its centre, on y = 0; points lifted off the
  // plane come back projected. The bottom edge runs along the frame's x axis from the pivot.
  const std::vector<OvVec3f> points = {{0, 3, 0}, {2, 0, 0}, {1, 0, 0}, {2, -4, 2}, {0, 0, 2}, {1, 0, 1}};
  // Called by the names of the mesh library's namespace, as hosting programs call it.
  ASSERT_TRUE(OvFoundation::getConvexHull(points, OvPlane<float>(0, 1, 0, 0), hull));
  ASSERT_EQ(hull.size(), 4u);
  for (const OvVec3f& corner : {OvVec3f(0, 0, 0), OvVec3f(2, 0, 0), OvVec3f(2, 0, 2), OvVec3f(0, 0, 2)})
    EXPECT_NE(std::find(hull.begin(), hull.end(), corner), hull.end());
  std::vector<OvVec3<double>> hulld;
  std::vector<OvVec3<double>> pointsd(points.begin(), points.end());
  ASSERT_TRUE(OvFoundation::getConvexHulld(pointsd, OvPlane<double>(0, 1, 0, 0), hulld));
  ASSERT_EQ(hulld.size(), hull.size());
  for (std::size_t i = 0; i < hull.size(); ++i)
    EXPECT_EQ(OvVec3f(hulld[i]), hull[i]);
}

namespace {

// Points on the plane y = 0 and the corners their hull must hold.
struct OvHullRow
{
  const char* name;
  std::vector<OvVec3<double>> points;
  std::vector<OvVec3<double>> corners;
};

} // namespace

TEST(OvConvexHullTest, PointsInLineWithTheLowestPointLeaveOnlyCorners)
{
  // On the plane y = 0, seen from +y; the lowest point in z is the one the hull starts from.
  // Several points on one ray from it put a midpoint of a hull edge among the first or the
  // last points that the hull walks.
  const OvHullRow rows[] = {
      {"bottom edge to the left, nearer point first",
       {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 2}},
       {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}}},
      {"bottom edge to the left, farther point first",
       {{2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 2}},
       {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}}},
      {"bottom edge to the right", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 2}}, {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}}},
      {"left edge straight up, nearer points first",
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {0, 0, 2}, {2, 0, 0}},
       {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}},
      {"diagonal left edge, nearer point first",
       {{0, 0, 0}, {1, 0, 1}, {3, 0, 3}, {2, 0, 2}, {4, 0, 2}},
       {{0, 0, 0}, {4, 0, 2}, {3, 0, 3}}},
      {"diagonal left edge, middle point first",
       {{0, 0, 0}, {2, 0, 2}, {3, 0, 0}, {3, 0, 3}, {1, 0, 1}, {4, 0, 3}},
       {{0, 0, 0}, {3, 0, 0}, {4, 0, 3}, {3, 0, 3}}},
      {"repeated lowest point", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}},
  };
  const OvVec3<double> up(0, 1, 0);
  for (const OvHullRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvVec3<double>> hull;
    ASSERT_TRUE(getConvexHulld(row.points, OvPlane<double>(0, 1, 0, 0), hull));
    EXPECT_EQ(hull.size(), row.corners.size());
    for (const OvVec3<double>& corner : row.corners)
      EXPECT_NE(std::find(hull.begin(), hull.end(), corner), hull.end());
    for (std::size_t i = 0; i < hull.size(); ++i) {
      const OvVec3<double>& previous = hull[(i + hull.size() - 1) % hull.size()];
      const OvVec3<double>& next = hull[(i + 1) % hull.size()];
      EXPECT_GT((hull[i] - previous).cross(next - hull[i]).dot(up), 0.0) << "vertex " << i << " is not a corner";
    }
  }
}

TEST(OvConvexHullTest, DegenerateSetsGiveEachExtremeOnce)
{
  // Points on one place, on one line or given more than once: the hull holds each of its
  // extreme places once, never one place twice.
  const OvHullRow rows[] = {
      {"three equal points", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, {{1, 0, 1}}},
      {"five equal points", {{-2, 0, 3}, {-2, 0, 3}, {-2, 0, 3}, {-2, 0, 3}, {-2, 0, 3}}, {{-2, 0, 3}}},
      {"points along the normal", {{4, 0, 4}, {4, 1, 4}, {4, -3, 4}}, {{4, 0, 4}}},
      {"two places, one of them twice", {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 1}}},
      {"collinear along x", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {3, 0, 0}}},
      {"collinear with repeated ends", {{0, 0, 0}, {3, 0, 3}, {0, 0, 0}, {1, 0, 1}, {3, 0, 3}}, {{0, 0, 0}, {3, 0, 3}}},
      {"a triangle, every corner twice",
       {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}, {1, 0, 2}, {2, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {2, 0, 0}, {1, 0, 2}}},
  };
  for (const OvHullRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvVec3<double>> hull;
    ASSERT_TRUE(getConvexHulld(row.points, OvPlane<double>(0, 1, 0, 0), hull));
    EXPECT_EQ(hull.size(), row.corners.size());
    for (const OvVec3<double>& corner : row.corners)
      EXPECT_EQ(std::count(hull.begin(), hull.end(), corner), 1);
    std::vector<OvVec3f> hullf;
    ASSERT_TRUE(
        getConvexHull(std::vector<OvVec3f>(row.points.begin(), row.points.end()), OvPlane<float>(0, 1, 0, 0), hullf));
    EXPECT_EQ(hullf.size(), row.corners.size());
  }
}

TEST(OvConvexHullTest, LatticePointsGiveTheCornersOfAnExactHull)
{
  // Points on a small lattice, full of repeats and of points in line, on level and upright
  // planes: the hull holds exactly the corners that an exact integer hull finds.
  typedef std::pair<long long, long long> Cell;
  auto exactCorners = [](std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    if (cells.size() < 3)
      return std::set<Cell>(cells.begin(), cells.end());
    auto turn = [](const Cell& o, const Cell& a, const Cell& b) {
      return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<Cell> chain(2 * cells.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      while (k >= 2 && turn(chain[k - 2], chain[k - 1], cells[i]) <= 0)
        --k;
      chain[k++] = cells[i];
    }
    for (std::size_t i = cells.size() - 1, lower = k + 1; i-- > 0;) {
      while (k >= lower && turn(chain[k - 2], chain[k - 1], cells[i]) <= 0)
        --k;
      chain[k++] = cells[i];
    }
    return std::set<Cell>(chain.begin(), chain.begin() + (k - 1));
  };
  struct Row
  {
    const char* name;
    OvPlane<double> plane;
    int first, second; // the coordinates that vary, the third being 0
  };
  const Row rows[] = {{"level, seen from above", OvPlane<double>(0, 1, 0, 0), 0, 2},
                      {"level, seen from below", OvPlane<double>(0, -1, 0, 0), 0, 2},
                      {"upright", OvPlane<double>(0, 0, 1, 0), 0, 1},
                      {"upright, facing x", OvPlane<double>(-1, 0, 0, 0), 1, 2}};
  std::mt19937 random(3);
  std::uniform_int_distribution<int> coordinate(0, 4);
  for (const Row& row : rows) {
    for (unsigned int trial = 0; trial < 400; ++trial) {
      std::vector<OvVec3<double>> points;
      std::vector<Cell> cells;
      for (unsigned int i = 0; i < 3 + trial % 12; ++i) {
        OvVec3<double> p;
        p[row.first] = coordinate(random);
        p[row.second] = coordinate(random);
        points.push_back(p);
        cells.push_back(Cell(std::llround(p[row.first]), std::llround(p[row.second])));
      }
      const std::set<Cell> corners = exactCorners(cells);
      if (corners.size() < 3)
        continue; // all in line: no corners to compare
      std::vector<OvVec3<double>> hull;
      ASSERT_TRUE(getConvexHulld(points, row.plane, hull));
      std::set<Cell> found;
      for (const OvVec3<double>& p : hull)
        found.insert(Cell(std::llround(p[row.first]), std::llround(p[row.second])));
      EXPECT_EQ(hull.size(), corners.size()) << row.name << ", trial " << trial;
      EXPECT_EQ(found, corners) << row.name << ", trial " << trial;
      EXPECT_GT(orientedArea(hull, row.plane.getNormal()), 0.0) << row.name << ", trial " << trial;
    }
  }
}

TEST(OvConvexHullTest, ThreePointsStartAtTheLargestKeyAndAPentagonLosesItsCentre)
{
  // Seen from +y the hull runs counter-clockwise from the point farthest round from the x axis,
  // as seen from the lowest point, and ends on that lowest point.
  std::vector<OvVec3<double>> hull;
  ASSERT_TRUE(getConvexHulld({{0, 0, 0}, {2, 0, 1}, {0, 0, 2}}, OvPlane<double>(0, 1, 0, 0), hull));
  EXPECT_EQ(hull, (std::vector<OvVec3<double>>{{0, 0, 2}, {2, 0, 1}, {0, 0, 0}}));

  // A regular pentagon round its centre on a tilted plane, every point lifted off the plane by
  // its own amount along the normal: the five corners come back on the plane, the centre not,
  // and the single form gives the same corners in the same order.
  const OvVec3<double> normal = OvVec3<double>(1, 2, 3).normalized();
  const double offset = 1.5;
  OvVec3<double> u = normal.cross(OvVec3<double>(0, 0, 1)).normalized();
  const OvVec3<double> v = normal.cross(u);
  const OvVec3<double> centre = normal * offset + u * 0.25 - v * 0.5;
  std::vector<OvVec3<double>> corners, points;
  for (int k = 0; k < 5; ++k) {
    const double angle = 2.0 * 3.141592653589793 * k / 5.0;
    corners.push_back(centre + u * (2.0 * std::cos(angle)) + v * (2.0 * std::sin(angle)));
    points.push_back(corners.back() + normal * (k - 2.0));
  }
  points.insert(points.begin() + 2, centre - normal * 4.0);
  const OvPlane<double> plane(normal.x * 2, normal.y * 2, normal.z * 2, offset * 2);
  ASSERT_TRUE(getConvexHulld(points, plane, hull));
  ASSERT_EQ(hull.size(), 5u);
  for (const OvVec3<double>& corner : corners)
    EXPECT_EQ(std::count_if(hull.begin(), hull.end(),
                            [&](const OvVec3<double>& p) { return (p - corner).getLength() < 1e-9; }),
              1);
  EXPECT_GT(orientedArea(hull, normal), 0.0);
  std::vector<OvVec3f> hullf;
  ASSERT_TRUE(getConvexHull(std::vector<OvVec3f>(points.begin(), points.end()),
                            OvPlane<float>(float(plane.getNormal().x), float(plane.getNormal().y),
                                           float(plane.getNormal().z), float(plane.getOffset())),
                            hullf));
  ASSERT_EQ(hullf.size(), hull.size());
  for (std::size_t i = 0; i < hull.size(); ++i)
    EXPECT_LT((OvVec3<double>(hullf[i]) - hull[i]).getLength(), 1e-4) << i;
}

TEST(OvConvexHullTest, PointsOrPlanesThatAreNotFiniteNumbersMakeNoHull)
{
  // Such a point or plane has no place in the plane: false, and the hull given keeps what it held.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Row
  {
    const char* name;
    std::vector<OvVec3<double>> points;
    OvPlane<double> plane;
  };
  const OvPlane<double> level(0, 1, 0, 0);
  OvPlane<double> nanOffset(0, 1, 0, 0);
  nanOffset.setOffset(nan);
  OvPlane<double> infNormal(0, 1, 0, 0);
  infNormal[0] = inf;
  const Row rows[] = {
      {"a point not a number", {{0, 0, 0}, {nan, 0, 0}, {1, 0, 1}, {0, 0, 1}}, level},
      {"a point at infinity", {{0, 0, 0}, {1, 0, 0}, {1, 0, -inf}, {0, 0, 1}}, level},
      {"a point off the plane at infinity", {{0, 0, 0}, {1, inf, 0}, {1, 0, 1}}, level},
      {"an offset not a number", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, nanOffset},
      {"a normal at infinity", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, infNormal},
      {"no normal", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, OvPlane<double>(0, 0, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvVec3<double>> hull = {{7, 7, 7}};
    EXPECT_FALSE(getConvexHulld(row.points, row.plane, hull));
    EXPECT_EQ(hull, std::vector<OvVec3<double>>{OvVec3<double>(7, 7, 7)});
    std::vector<OvVec3f> hullf = {{7, 7, 7}};
    OvPlane<float> planef;
    for (unsigned int k = 0; k < 4; ++k)
      planef[k] = float(row.plane[k]);
    EXPECT_FALSE(getConvexHull(std::vector<OvVec3f>(row.points.begin(), row.points.end()), planef, hullf));
    EXPECT_EQ(hullf, std::vector<OvVec3f>{OvVec3f(7, 7, 7)});
  }
}
