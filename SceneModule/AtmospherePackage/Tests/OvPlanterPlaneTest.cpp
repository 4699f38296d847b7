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

} // namespace OvPlanterPlaneTestCases
