#include "AtmospherePackage/OvPlanter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace OvPlanterPlaneTestCases {

using OvFoundation::OvPlane;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvScene::OvPlanter;
typedef std::vector<OvVec3<double>> Points;

// The plane a·x + b·y + c·z = d, normalised, with the sign of the expected normal.
void expectPlane(const OvPlane<double>& plane, double a, double b, double c, double d, const std::string& name)
{
  const double length = std::sqrt(a * a + b * b + c * c);
  double sign = 1.0;
  const OvVec3<double>& n = plane.getNormal();
  if (n.x * a + n.y * b + n.z * c < 0.0)
    sign = -1.0;
  EXPECT_NEAR(n.x, sign * a / length, 1e-9) << name;
  EXPECT_NEAR(n.y, sign * b / length, 1e-9) << name;
  EXPECT_NEAR(n.z, sign * c / length, 1e-9) << name;
  EXPECT_NEAR(plane.getOffset(), sign * d / length, 1e-9) << name;
}

bool isNullPlane(const OvPlane<double>& plane)
{
  return std::isnan(plane.getNormal().x) || std::isnan(plane.getOffset());
}

TEST(OvPlanterPlaneTest, EstimatorsFindThePlaneOfTheirPoints)
{
  const Points tilted = {OvVec3<double>(0, 0, 1), OvVec3<double>(1, 0, 3), OvVec3<double>(0, 1, 4),
                         OvVec3<double>(2, 3, 14)}; // z = 2x + 3y + 1
  const struct
  {
    const char* name;
    Points points;
    OvPlanter::OvPlaneEstimationAlgo algo;
    double a, b, c, d;
  } cases[] = {
      {"tilted, brute force", tilted, OvPlanter::eBruteForce, 2, 3, -1, -1},
      {"tilted, pseudo-inverse", tilted, OvPlanter::ePseudoInverse, 2, 3, -1, -1},
      {"x = 2 through the last fallback",
       {OvVec3<double>(2, 0, 0), OvVec3<double>(2, 1, 0), OvVec3<double>(2, 0, 1), OvVec3<double>(2, 1, 1)},
       OvPlanter::ePseudoInverse,
       1,
       0,
       0,
       2},
      {"y = 3x + 1 through the middle fallback",
       {OvVec3<double>(0, 1, 0), OvVec3<double>(1, 4, 0), OvVec3<double>(0, 1, 2), OvVec3<double>(2, 7, 5)},
       OvPlanter::ePseudoInverse,
       3,
       -1,
       0,
       -1},
      {"three points, any algorithm",
       {OvVec3<double>(0, 0, 5), OvVec3<double>(1, 0, 5), OvVec3<double>(0, 1, 5)},
       OvPlanter::OvPlaneEstimationAlgo(7),
       0,
       0,
       1,
       5},
  };
  for (const auto& c : cases) {
    const OvPlane<double> plane = OvPlanter::estimatePlane(c.points, c.algo);
    ASSERT_FALSE(isNullPlane(plane)) << c.name;
    expectPlane(plane, c.a, c.b, c.c, c.d, c.name);
    EXPECT_NEAR(OvPlanter::computeMSE(plane, c.points), 0.0, 1e-18) << c.name;
  }
}

// Points off any one plane: the pseudo-inverse gives the least-squares fit of z = a x + b y + c,
// worked out here with exact fractions from the normal equations.
TEST(OvPlanterPlaneTest, PseudoInverseIsTheLeastSquaresFitOfHeight)
{
  const struct
  {
    const char* name;
    Points points;
    double a, b, c; // z = a x + b y + c
  } cases[] = {
      {"a warped square with its centre",
       {OvVec3<double>(0, 0, 0), OvVec3<double>(2, 0, 1), OvVec3<double>(0, 2, 0.5), OvVec3<double>(2, 2, 3),
        OvVec3<double>(1, 1, 0.25)},
       7.0 / 8.0,
       5.0 / 8.0,
       -11.0 / 20.0},
      {"a cross around a peak",
       {OvVec3<double>(1, 0, 2), OvVec3<double>(0, 1, -1), OvVec3<double>(-1, 0, 0), OvVec3<double>(0, -1, 1),
        OvVec3<double>(0, 0, 3)},
       1.0,
       -1.0,
       1.0},
      {"a scatter away from the origin",
       {OvVec3<double>(10, 20, 5), OvVec3<double>(12, 20, 6), OvVec3<double>(10, 23, 4), OvVec3<double>(13, 24, 9),
        OvVec3<double>(11, 21, 5)},
       495.0 / 391.0,
       4.0 / 23.0,
       -4745.0 / 391.0},
  };
  for (const auto& c : cases) {
    const OvPlane<double> plane = OvPlanter::estimatePlane(c.points, OvPlanter::ePseudoInverse);
    ASSERT_FALSE(isNullPlane(plane)) << c.name;
    expectPlane(plane, c.a, c.b, -1.0, -c.c, c.name);
  }
}

TEST(OvPlanterPlaneTest, DegenerateInputsGiveTheNullPlane)
{
  const Points line = {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1), OvVec3<double>(2, 2, 2),
                       OvVec3<double>(3, 3, 3), OvVec3<double>(4, 4, 4)};
  const struct
  {
    const char* name;
    Points points;
    OvPlanter::OvPlaneEstimationAlgo algo;
  } cases[] = {
      {"five collinear points", line, OvPlanter::eBruteForce},
      {"two points", {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0)}, OvPlanter::eBruteForce},
      {"no points", {}, OvPlanter::ePseudoInverse},
      {"another algorithm",
       {line[0], OvVec3<double>(1, 0, 0), OvVec3<double>(0, 1, 0), line[1]},
       OvPlanter::OvPlaneEstimationAlgo(2)},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(isNullPlane(OvPlanter::estimatePlane(c.points, c.algo))) << c.name;
  EXPECT_EQ(OvPlanter::computeMSE(OvPlane<double>::null, line), std::numeric_limits<double>::infinity());
}

// A point that is not a number or lies at infinity is on no plane: either estimator gives the
// null plane, never a plane with a number in its normal and none in its offset.
TEST(OvPlanterPlaneTest, PointsThatAreNotFiniteGiveTheNullPlane)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Points square = {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0), OvVec3<double>(1, 1, 0),
                         OvVec3<double>(0, 1, 0), OvVec3<double>(0.5, 0.5, 0)};
  const struct
  {
    const char* name;
    size_t index;
    OvVec3<double> point;
  } cases[] = {
      {"x not a number", 3, OvVec3<double>(nan, 1, 0)},    {"z not a number", 0, OvVec3<double>(0, 0, nan)},
      {"x at infinity", 3, OvVec3<double>(inf, 1, 0)},     {"y at minus infinity", 1, OvVec3<double>(1, -inf, 0)},
      {"z at infinity", 4, OvVec3<double>(0.5, 0.5, inf)},
  };
  for (const auto& c : cases)
    for (size_t count : {size_t(3), size_t(4), size_t(5)}) {
      if (c.index >= count)
        continue;
      Points points(square.begin(), square.begin() + std::ptrdiff_t(count));
      points[c.index] = c.point;
      for (OvPlanter::OvPlaneEstimationAlgo algo : {OvPlanter::ePseudoInverse, OvPlanter::eBruteForce}) {
        const OvPlane<double> plane = OvPlanter::estimatePlane(points, algo);
        EXPECT_TRUE(isNullPlane(plane)) << c.name << ", " << count << " points, algorithm " << int(algo) << ": ("
                                        << plane.getNormal().x << ", " << plane.getNormal().y << ", "
                                        << plane.getNormal().z << ") " << plane.getOffset();
      }
    }
}

// The same outlines, shrunk, grown and carried far from the origin, keep their plane: a
// ground patch of a few centimetres or one a thousand kilometres off the scene origin is
// still the plane its points lie on, for either estimator.
TEST(OvPlanterPlaneTest, PlanesAreFoundAtAnyScaleAndPlace)
{
  const struct
  {
    const char* name;
    Points points; // on the plane a x + b y + c z = d of the unit outline
    double a, b, c, d;
  } shapes[] = {
      {"flat",
       {OvVec3<double>(0, 0, 2), OvVec3<double>(1, 0, 2), OvVec3<double>(1, 1, 2), OvVec3<double>(0, 1, 2),
        OvVec3<double>(0.5, 0.25, 2)},
       0,
       0,
       1,
       2},
      {"sloped, z = x / 2 - y / 4 + 1",
       {OvVec3<double>(0, 0, 1), OvVec3<double>(1, 0, 1.5), OvVec3<double>(1, 1, 1.25), OvVec3<double>(0, 1, 0.75),
        OvVec3<double>(0.5, 0.5, 1.125)},
       0.5,
       -0.25,
       -1,
       -1},
      {"steep, z = 4 x",
       {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 4), OvVec3<double>(1, 1, 4), OvVec3<double>(0, 1, 0),
        OvVec3<double>(0.25, 0.5, 1)},
       4,
       0,
       -1,
       0},
  };
  const struct
  {
    const char* name;
    double scale;
    OvVec3<double> offset;
  } places[] = {
      {"as given", 1.0, OvVec3<double>(0, 0, 0)},
      {"a few centimetres", 0.02, OvVec3<double>(0, 0, 0)},
      {"a tenth of a millimetre", 1e-4, OvVec3<double>(0, 0, 0)},
      {"a micrometre", 1e-6, OvVec3<double>(0, 0, 0)},
      {"ten kilometres", 1e4, OvVec3<double>(0, 0, 0)},
      {"far from the origin", 1.0, OvVec3<double>(1e6, -2e6, 300)},
      {"small and far", 0.05, OvVec3<double>(-3e5, 4e5, 10)},
  };
  for (const auto& shape : shapes) {
    for (const auto& place : places) {
      Points points;
      for (const OvVec3<double>& p : shape.points)
        points.push_back(OvVec3<double>(p.x * place.scale + place.offset.x, p.y * place.scale + place.offset.y,
                                        p.z * place.scale + place.offset.z));
      const double offset =
          shape.d * place.scale + shape.a * place.offset.x + shape.b * place.offset.y + shape.c * place.offset.z;
      const double length = std::sqrt(shape.a * shape.a + shape.b * shape.b + shape.c * shape.c);
      for (OvPlanter::OvPlaneEstimationAlgo algo : {OvPlanter::eBruteForce, OvPlanter::ePseudoInverse}) {
        SCOPED_TRACE(testing::Message() << shape.name << ", " << place.name
                                        << (algo == OvPlanter::eBruteForce ? ", brute force" : ", pseudo-inverse"));
        const OvPlane<double> plane = OvPlanter::estimatePlane(points, algo);
        ASSERT_FALSE(isNullPlane(plane));
        const OvVec3<double>& n = plane.getNormal();
        const double sign = n.x * shape.a + n.y * shape.b + n.z * shape.c < 0.0 ? -1.0 : 1.0;
        EXPECT_NEAR(n.x, sign * shape.a / length, 1e-6);
        EXPECT_NEAR(n.y, sign * shape.b / length, 1e-6);
        EXPECT_NEAR(n.z, sign * shape.c / length, 1e-6);
        // Every point within a millionth of the outline's size of the plane.
        for (const OvVec3<double>& p : points)
          EXPECT_NEAR(n.dot(p) - plane.getOffset(), 0.0, 1e-6 * place.scale);
        EXPECT_NEAR(plane.getOffset(), sign * offset / length, 1e-6 * (place.scale + std::fabs(offset)));
      }
    }
  }
}

// Three points that span no plane, and more points that all lie on one line or one spot,
// give no plane to the brute force, and no error can be measured against that.
TEST(OvPlanterPlaneTest, PointsOnOneLineOrSpotSpanNoPlane)
{
  const OvVec3<double> a(1, 2, 3);
  const struct
  {
    const char* name;
    Points points;
  } cases[] = {
      {"three on a line", {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 2, 3), OvVec3<double>(2, 4, 6)}},
      {"three on one spot", {a, a, a}},
      {"two on one spot and a third", {a, a, OvVec3<double>(4, 5, 6)}},
      {"four on one spot", {a, a, a, a}},
      {"four on a line, two of them on one spot",
       {OvVec3<double>(0, 0, 1), OvVec3<double>(1, 0, 1), OvVec3<double>(1, 0, 1), OvVec3<double>(5, 0, 1)}},
      {"a vertical line",
       {OvVec3<double>(3, 3, 0), OvVec3<double>(3, 3, 1), OvVec3<double>(3, 3, 7), OvVec3<double>(3, 3, -2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OvPlane<double> plane = OvPlanter::estimatePlane(c.points, OvPlanter::eBruteForce);
    const OvVec3<double>& n = plane.getNormal();
    EXPECT_TRUE(isNullPlane(plane) || n.getSqrLength() < 1e-12)
        << "normal (" << n.x << ", " << n.y << ", " << n.z << ")";
    EXPECT_EQ(OvPlanter::computeMSE(plane, c.points), std::numeric_limits<double>::infinity());
  }
}

TEST(OvPlanterPlaneTest, BruteForceKeepsTheTripleOfLeastError)
{
  // Four points on z = 0 and one just above: the best plane is z = 0 through three of the four.
  const Points points = {OvVec3<double>(0, 0, 0), OvVec3<double>(4, 0, 0), OvVec3<double>(0, 4, 0),
                         OvVec3<double>(4, 4, 0), OvVec3<double>(2, 2, 0.5)};
  const OvPlane<double> plane = OvPlanter::estimatePlane(points, OvPlanter::eBruteForce);
  expectPlane(plane, 0, 0, 1, 0, "flat");
  EXPECT_NEAR(OvPlanter::computeMSE(plane, points), 0.25 / 5.0, 1e-12);
}

TEST(OvPlanterPlaneTest, WindingTellsInsideFromOutside)
{
  const std::vector<OvVec2<double>> square = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 10),
                                              OvVec2<double>(0, 10)};
  const std::vector<OvVec2<double>> reversed(square.rbegin(), square.rend());
  const struct
  {
    const char* name;
    OvVec2<double> point;
    bool inside;
  } cases[] = {
      {"centre", OvVec2<double>(5, 5), true},
      {"near a corner", OvVec2<double>(0.5, 9.5), true},
      {"outside the box", OvVec2<double>(12, 5), false},
      {"far off", OvVec2<double>(-50, -50), false},
      // On an edge, between its ends: in the outline whichever way it is wound.
      {"on the lower edge", OvVec2<double>(5, 0), true},
      {"on the right edge", OvVec2<double>(10, 2.5), true},
      {"on the upper edge", OvVec2<double>(0.25, 10), true},
      {"on the left edge", OvVec2<double>(0, 7), true},
      {"on the line of an edge, past its end", OvVec2<double>(15, 0), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(square, c.point), c.inside) << c.name;
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(reversed, c.point), c.inside) << c.name << ", reversed";
  }
  EXPECT_FALSE(OvPlanter::isPointInsidePolygon({}, OvVec2<double>(0, 0)));
  // At a vertex the two edges meeting there add nothing (null vectors): at the apex of a flat
  // triangle only the far edge counts, well below a quarter turn.
  const std::vector<OvVec2<double>> flat = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 1)};
  EXPECT_FALSE(OvPlanter::isPointInsidePolygon(flat, OvVec2<double>(0, 0)));
  EXPECT_TRUE(OvPlanter::isPointInsidePolygon(flat, OvVec2<double>(9, 0.5)));
}

// An outline with a vertex that is not a finite point bounds nothing, and a point that is not
// finite lies in no outline: the winding of what remains says nothing about either.
TEST(OvPlanterPlaneTest, OutlinesAndPointsThatAreNotFiniteHoldNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  typedef std::vector<OvVec2<double>> Outline;
  const Outline square = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 10), OvVec2<double>(0, 10)};
  const struct
  {
    const char* name;
    Outline outline;
    OvVec2<double> point;
  } cases[] = {
      {"a vertex not a number",
       {OvVec2<double>(0, 0), OvVec2<double>(nan, 0), OvVec2<double>(10, 10), OvVec2<double>(0, 10)},
       OvVec2<double>(5, 5)},
      {"a vertex at infinity",
       {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, inf), OvVec2<double>(0, 10)},
       OvVec2<double>(5, 5)},
      {"a vertex at minus infinity",
       {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 10), OvVec2<double>(-inf, 10)},
       OvVec2<double>(1, 9)},
      {"a point not a number", square, OvVec2<double>(nan, 5)},
      {"a point at infinity", square, OvVec2<double>(5, inf)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(OvPlanter::isPointInsidePolygon(c.outline, c.point)) << c.name;
    const Outline reversed(c.outline.rbegin(), c.outline.rend());
    EXPECT_FALSE(OvPlanter::isPointInsidePolygon(reversed, c.point)) << c.name << ", reversed";
  }
}

// Inside and outside do not depend on the outline's size: a square of a millimetre and one
// whose coordinates square past the range of doubles hold their centre and not a point beside
// them, for either winding.
TEST(OvPlanterPlaneTest, InsideAndOutsideHoldAtAnyScale)
{
  typedef std::vector<OvVec2<double>> Outline;
  const Outline unit = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 10), OvVec2<double>(5, 3),
                        OvVec2<double>(0, 10)};
  const struct
  {
    const char* name;
    OvVec2<double> point;
    bool inside;
  } points[] = {
      {"near the lower edge", OvVec2<double>(5, 1), true}, {"in the left lobe", OvVec2<double>(1, 8), true},
      {"in the notch", OvVec2<double>(5, 8), false},       {"beside the outline", OvVec2<double>(12, 5), false},
      {"below it", OvVec2<double>(5, -4), false},
  };
  for (double scale : {1e-4, 1.0, 1e6, 1e100, 1e160, 1e200}) {
    Outline outline;
    for (const OvVec2<double>& p : unit)
      outline.push_back(OvVec2<double>(p.x * scale, p.y * scale));
    const Outline reversed(outline.rbegin(), outline.rend());
    for (const auto& c : points) {
      const OvVec2<double> point(c.point.x * scale, c.point.y * scale);
      EXPECT_EQ(OvPlanter::isPointInsidePolygon(outline, point), c.inside) << c.name << " at scale " << scale;
      EXPECT_EQ(OvPlanter::isPointInsidePolygon(reversed, point), c.inside)
          << c.name << " at scale " << scale << ", reversed";
    }
  }
}

// At a vertex only the other edges count: a corner wider than a right angle, and a reflex
// corner most of all, holds the point inside. Concave notches and the space between lobes
// that touch are outside; each lobe of an outline that touches or crosses itself is inside;
// none of it depends on the winding.
TEST(OvPlanterPlaneTest, VerticesNotchesAndLobes)
{
  typedef std::vector<OvVec2<double>> Outline;
  const Outline trapezoid = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(8, 4), OvVec2<double>(2, 4)};
  const Outline acute = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 3)};
  // An L: the notch at the upper right, the reflex corner at (4, 4).
  const Outline ell = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 4),
                       OvVec2<double>(4, 4), OvVec2<double>(4, 10), OvVec2<double>(0, 10)};
  // A U: the notch between its arms from above.
  const Outline you = {OvVec2<double>(0, 0), OvVec2<double>(9, 0), OvVec2<double>(9, 9), OvVec2<double>(6, 9),
                       OvVec2<double>(6, 3), OvVec2<double>(3, 3), OvVec2<double>(3, 9), OvVec2<double>(0, 9)};
  // Two squares traced as one outline through the corner (1, 1) they share.
  const Outline touching = {OvVec2<double>(0, 0), OvVec2<double>(1, 0), OvVec2<double>(1, 1), OvVec2<double>(2, 1),
                            OvVec2<double>(2, 2), OvVec2<double>(1, 2), OvVec2<double>(1, 1), OvVec2<double>(0, 1)};
  // A bow tie crossing itself at (1, 1).
  const Outline bowTie = {OvVec2<double>(0, 0), OvVec2<double>(2, 2), OvVec2<double>(2, 0), OvVec2<double>(0, 2)};
  // A square with its first vertex repeated.
  const Outline repeated = {OvVec2<double>(0, 0), OvVec2<double>(0, 0), OvVec2<double>(4, 0), OvVec2<double>(4, 4),
                            OvVec2<double>(0, 4)};
  const struct
  {
    const char* name;
    const Outline& outline;
    OvVec2<double> point;
    bool inside;
  } cases[] = {
      {"trapezoid, an obtuse corner", trapezoid, OvVec2<double>(8, 4), true},
      {"trapezoid, the other obtuse corner", trapezoid, OvVec2<double>(2, 4), true},
      {"acute triangle, inside near its sharp corner", acute, OvVec2<double>(1, 0.2), true},
      {"acute triangle, above its sharp corner", acute, OvVec2<double>(1, 0.5), false},
      {"L, in the foot", ell, OvVec2<double>(8, 2), true},
      {"L, in the leg", ell, OvVec2<double>(2, 8), true},
      {"L, in the notch", ell, OvVec2<double>(7, 7), false},
      {"L, its reflex corner", ell, OvVec2<double>(4, 4), true},
      {"L, on the notch's edge", ell, OvVec2<double>(6, 4), true},
      {"U, in the left arm", you, OvVec2<double>(1.5, 7), true},
      {"U, in the right arm", you, OvVec2<double>(7.5, 7), true},
      {"U, in the base", you, OvVec2<double>(4.5, 1.5), true},
      {"U, between the arms", you, OvVec2<double>(4.5, 6), false},
      {"U, the bottom of the notch", you, OvVec2<double>(4.5, 3), true},
      {"U, above the arms", you, OvVec2<double>(4.5, 9.5), false},
      {"touching squares, the lower one", touching, OvVec2<double>(0.5, 0.5), true},
      {"touching squares, the upper one", touching, OvVec2<double>(1.5, 1.5), true},
      {"touching squares, the shared corner", touching, OvVec2<double>(1, 1), true},
      {"touching squares, between them", touching, OvVec2<double>(0.5, 1.5), false},
      {"touching squares, between them on the other side", touching, OvVec2<double>(1.5, 0.5), false},
      {"bow tie, left lobe", bowTie, OvVec2<double>(0.3, 1), true},
      {"bow tie, right lobe", bowTie, OvVec2<double>(1.7, 1), true},
      {"bow tie, below the crossing", bowTie, OvVec2<double>(1, 0.3), false},
      {"bow tie, above the crossing", bowTie, OvVec2<double>(1, 1.7), false},
      {"repeated vertex, inside", repeated, OvVec2<double>(1, 1), true},
      {"repeated vertex, outside", repeated, OvVec2<double>(5, 1), false},
  };
  for (const auto& c : cases) {
    const Outline reversed(c.outline.rbegin(), c.outline.rend());
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(c.outline, c.point), c.inside) << c.name;
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(reversed, c.point), c.inside) << c.name << ", reversed";
  }
  // A lone point and a segment have no inside, not even at their own points.
  EXPECT_FALSE(OvPlanter::isPointInsidePolygon({OvVec2<double>(1, 1)}, OvVec2<double>(2, 2)));
}

// A point at a vertex, or within the null length of one, is judged as the vertex: inside at
// a corner of a right angle or more, whatever the rounding of the outline's coordinates, its
// winding and the side from which the point comes near; outside at a sharper corner unless it
// lies on an edge.
TEST(OvPlanterPlaneTest, RightAngleCornersAndPointsNearThemAreInside)
{
  typedef std::vector<OvVec2<double>> Outline;
  const auto rectangle = [](double x, double y, double width, double height) {
    return Outline{OvVec2<double>(x, y), OvVec2<double>(x + width, y), OvVec2<double>(x + width, y + height),
                   OvVec2<double>(x, y + height)};
  };
  const Outline ell = {OvVec2<double>(0, 0), OvVec2<double>(8, 0), OvVec2<double>(8, 3),
                       OvVec2<double>(3, 3), OvVec2<double>(3, 8), OvVec2<double>(0, 8)};
  const struct
  {
    const char* name;
    Outline outline;
  } outlines[] = {
      {"square at the origin", rectangle(0, 0, 10, 10)},
      {"unit square", rectangle(0, 0, 1, 1)},
      {"rectangle far off", rectangle(1000.3, -250.7, 0.9, 3.1)},
      {"thin rectangle", rectangle(-7.1, 2.2, 0.05, 40.3)},
      {"rectangle of thirds", rectangle(1.0 / 3.0, 2.0 / 3.0, 10.0 / 3.0, 7.0 / 3.0)},
      {"L", ell},
  };
  const double d = 3e-7; // below the null length 1e-6
  const OvVec2<double> offsets[] = {OvVec2<double>(0, 0),  OvVec2<double>(d, 0),  OvVec2<double>(-d, 0),
                                    OvVec2<double>(0, d),  OvVec2<double>(0, -d), OvVec2<double>(d, d),
                                    OvVec2<double>(-d, d), OvVec2<double>(d, -d), OvVec2<double>(-d, -d)};
  for (const auto& c : outlines) {
    SCOPED_TRACE(c.name);
    const Outline reversed(c.outline.rbegin(), c.outline.rend());
    for (const OvVec2<double>& vertex : c.outline)
      for (const OvVec2<double>& offset : offsets) {
        const OvVec2<double> point(vertex.x + offset.x, vertex.y + offset.y);
        EXPECT_TRUE(OvPlanter::isPointInsidePolygon(c.outline, point)) << point.x << ", " << point.y;
        EXPECT_TRUE(OvPlanter::isPointInsidePolygon(reversed, point)) << point.x << ", " << point.y << ", reversed";
      }
  }

  // The sharp corner of a flat triangle: its apex and the points next to it are outside,
  // except those on its edge.
  const Outline flat = {OvVec2<double>(0, 0), OvVec2<double>(10, 0), OvVec2<double>(10, 1)};
  const Outline flatReversed(flat.rbegin(), flat.rend());
  const struct
  {
    OvVec2<double> point;
    bool inside;
  } apex[] = {
      {OvVec2<double>(0, 0), false},  {OvVec2<double>(d, d / 20), false}, {OvVec2<double>(-d, 0), false},
      {OvVec2<double>(0, -d), false}, {OvVec2<double>(d, 0), true},
  };
  for (const auto& c : apex) {
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(flat, c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(OvPlanter::isPointInsidePolygon(flatReversed, c.point), c.inside)
        << c.point.x << ", " << c.point.y << ", reversed";
  }
}

} // namespace OvPlanterPlaneTestCases
