/*
 * Checks how OvPlanter scatters elements over a polygon: where they land, which normal and object
 * they carry, what makes a run plant nothing, and what is reported then. The geometric tests feed
 * an outline to processPlant and read the new run from getPlantedElements, a list with one vector
 * per run that planted something. Expected values are worked out apart from the planter, by plane
 * equations, a crossing-number test or counts of grid points. The jitter comes from the platform's
 * random generator, so tests that compare runs seed it first. The last tests reach the same
 * planter through its registered methods and attributes, then check how bad indices are met by the
 * reflection and by direct calls.
 */
#include "AtmospherePackage/OvPlanter.h"

#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvAttributeContainer.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace OvPlanterTestCases {

using OvFoundation::OvVec3;
using OvScene::OvPlanter;
// The element type matters: processPlant is registered with exactly this vector type, and the
// reflection tests pass cSquare through it.
typedef std::vector<OvVec3<double>> Polygon;

// Ten by ten in the plane z = 0, wound counter-clockwise seen from above. At a step of one it
// gives 11 grid points a side, 121 in all, the figure several tests count against.
const Polygon cSquare = {OvVec3<double>(0, 0, 0), OvVec3<double>(10, 0, 0), OvVec3<double>(10, 10, 0),
                         OvVec3<double>(0, 10, 0)};

// Squared distance, so a limit must be squared as well: a step of 1 is compared with 1.0, a step
// of 0.5 would be compared with 0.25. The perimeter sum further down takes the root itself.
double distance2(const OvVec3<double>& a, const OvVec3<double>& b)
{
  const OvVec3<double> d = a - b;
  return d.dot(d);
}

TEST(OvPlanterTest, SquareIsSampledOnAJitteredGridOnItsPlane)
{
  // No density is set, so the numbers below rest on the planter's default giving a step of one. A
  // different default would move the 121, the rounding to whole numbers and the third of a unit.
  OvPlanter planter;
  ASSERT_TRUE(planter.processPlant(cSquare));
  ASSERT_EQ(planter.getPlantedElements().size(), 1u);
  const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
  EXPECT_LE(run.size(), 121u);
  EXPECT_GE(run.size(), 100u) << "the 11 x 11 grid, less a few samples on the corners";
  // The elements are expected to carry the exact negative of the estimated plane's normal,
  // compared without tolerance; both must therefore come from the same calculation on the same
  // points.
  const OvVec3<double> n = OvPlanter::estimatePlane(cSquare, OvPlanter::eBruteForce).getNormal();
  // One counter per grid point, the point (i, j) at i * 11 + j. With both coordinates in 0 to 10
  // the indices run from 0 to 120.
  std::vector<int> used(121, 0);
  for (const OvPlanter::OvPlantedElement& element : run) {
    EXPECT_EQ(element.object, nullptr);
    EXPECT_NEAR(element.position.z, 0.0, 1e-12);
    EXPECT_GE(element.position.x, -1e-12);
    EXPECT_LE(element.position.x, 10.0 + 1e-12);
    EXPECT_GE(element.position.y, -1e-12);
    EXPECT_LE(element.position.y, 10.0 + 1e-12);
    EXPECT_EQ(element.normal, -n);
    // Rounding finds the grid point a sample came from, because the jitter stays within a third of
    // a step and so below the half where rounding would pick a neighbour. A sample at (3.2, 6.9)
    // belongs to (3, 7) and counts in slot 40.
    const long i = std::lround(element.position.x);
    const long j = std::lround(element.position.y);
    EXPECT_LE(std::fabs(element.position.x - double(i)), 1.0 / 3.0 + 1e-9);
    EXPECT_LE(std::fabs(element.position.y - double(j)), 1.0 / 3.0 + 1e-9);
    ++used[size_t(i * 11 + j)];
  }
  // A grid point may be missing, but two samples on one point would mean that the grid was walked
  // twice or the jitter was too wide.
  for (int count : used)
    EXPECT_LE(count, 1) << "one sample per grid point";
}

// Outlines in planes of every orientation, convex and not: each element must lie on the outline's plane
// and inside the outline, checked in plane coordinates of the test's own with a crossing-number test, and
// the run must cover the outline with about density x area elements.
bool insideByCrossings(const std::vector<std::pair<double, double>>& outline, double x, double y)
{
  // Each edge crossed by the ray from the point towards greater x flips the answer, so an odd
  // number of crossings means inside. This holds for concave outlines and for either winding.
  bool inside = false;
  // j trails i by one and starts on the last point, which brings in the closing edge without a
  // special case.
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const std::pair<double, double>& a = outline[i];
    const std::pair<double, double>& b = outline[j];
    // The two comparisons with y differ only if the edge spans the ray's height, so a level edge
    // never reaches the division by the height difference. Treating an end point at exactly y as
    // below counts a shared corner once. In the L, (5, 1) crosses just the edge at x = 8 and is
    // inside; (5, 5) lies right of both edges at its height and is outside.
    if ((a.second > y) != (b.second > y) && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
      inside = !inside;
  }
  return inside;
}

// Inside, or on an edge (where the sampling grid meets the outline's bounds).
bool insideOrOnEdge(const std::vector<std::pair<double, double>>& outline, double x, double y)
{
  // Edges are tested first because the crossing test alone gives either answer for a point on the
  // border, depending on which side of the outline the edge is.
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const double ex = outline[i].first - outline[j].first, ey = outline[i].second - outline[j].second;
    const double px = x - outline[j].first, py = y - outline[j].second;
    // t is the nearest place on the edge as a share of its length, clamped so that distance is
    // taken to the segment and not to its endless line. For (4, 0) on the edge from (0, 0) to (8,
    // 0), t = 32 / 64 = 0.5 and the distance is 0. Two equal neighbouring points would make the
    // divisor zero, so outlines must not repeat a point.
    const double t = std::max(0.0, std::min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)));
    if (std::hypot(px - t * ex, py - t * ey) < 1e-9)
      return true;
  }
  return insideByCrossings(outline, x, y);
}

TEST(OvPlanterTest, ElementsStayInsideOutlinesOfAnyPlane)
{
  // The outlines are drawn in (u, v) and placed at origin + u U + v V.
  typedef std::vector<std::pair<double, double>> Outline;
  // Area 8 x 3 plus 3 x 5, which is the 39 in the cases.
  const Outline lShape = {{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 8}, {0, 8}};
  const Outline lShapeReversed(lShape.rbegin(), lShape.rend());
  // The square of 100 less the triangle cut in from the top, 10 wide and 8 deep: 100 - 40 = 60.
  const Outline notch = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
  const Outline triangle = {{0, 0}, {9, 0}, {0, 6}};
  // Gives the slanted axes unit length: (s, 0, -s) has length 1, and so has (-0.5, s, -0.5), as
  // 0.25 + 0.5 + 0.25 = 1.
  const double s = std::sqrt(0.5);
  // u and v must be unit vectors at right angles in every case. The test turns positions back into
  // outline coordinates with plain dot products, and the areas carry over to space unscaled only
  // then.
  const struct
  {
    const char* name;
    Outline outline;
    OvVec3<double> origin, u, v;
    double density;
    double area;
  } cases[] = {
      {"L on the ground", lShape, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 39.0},
      {"L wound the other way, raised", lShapeReversed, {-4, 2, 5}, {1, 0, 0}, {0, 1, 0}, 4.0, 39.0},
      {"L on a wall", lShape, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 1.0, 39.0},
      {"L on a slope of 45 degrees", lShape, {2, -1, 0.5}, {1, 0, 0}, {0, s, s}, 2.0, 39.0},
      {"notch on an oblique plane", notch, {3, 3, 3}, {s, 0, -s}, {-0.5, s, -0.5}, 1.0, 60.0},
      {"triangle hanging below", triangle, {0, 0, -7}, {0, 1, 0}, {1, 0, 0}, 3.0, 27.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Already of unit length, being the cross product of two perpendicular unit vectors, so the
    // dot products below are true distances and cosines.
    const OvVec3<double> normal = c.u.cross(c.v);
    Polygon polygon;
    for (const std::pair<double, double>& p : c.outline)
      polygon.push_back(c.origin + c.u * p.first + c.v * p.second);
    OvPlanter planter;
    planter.setDensity(c.density);
    ASSERT_TRUE(planter.processPlant(polygon));
    const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
    // Density is elements per unit area and the grid is square, so the step is its inverse root: a
    // density of 4 gives a step of 0.5.
    const double step = 1.0 / std::sqrt(c.density);
    double perimeter = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
      perimeter += std::sqrt(distance2(polygon[i], polygon[(i + 1) % polygon.size()]));
    // The count can differ from area times density by about the number of samples along the
    // border, hence the tolerance of perimeter over step. For the L with density 4 that is 156
    // give or take 32 / 0.5 = 64.
    EXPECT_NEAR(double(run.size()), c.area * c.density, perimeter / step) << "elements for the outline's area";
    for (const OvPlanter::OvPlantedElement& element : run) {
      // Measured from the case's own origin, so that the dot products with u and v give back the
      // coordinates the outline was drawn in.
      const OvVec3<double> d = element.position - c.origin;
      ASSERT_NEAR(d.dot(normal), 0.0, 1e-9) << "on the outline's plane";
      ASSERT_TRUE(insideOrOnEdge(c.outline, d.dot(c.u), d.dot(c.v)))
          << "(" << d.dot(c.u) << ", " << d.dot(c.v) << ") lies outside the outline";
      // The absolute value leaves the facing open, since the winding of the outline decides which
      // side the normal points to.
      EXPECT_NEAR(std::fabs(element.normal.dot(normal)), 1.0, 1e-9) << "the normal of the outline's plane";
    }
  }
}

// Outlines off any one plane: the elements lie on the plane through three of their points that
// passes nearest the fourth, worked out here by hand, z = a x + b y, and carry its normal.
TEST(OvPlanterTest, WarpedOutlinesArePlantedOnTheirBestPlane)
{
  // In the first case z = -0.1 x + 0.1 y goes through the first, third and last corners and misses
  // the second by 1 in height, or 1 / sqrt(1.02) = 0.990 across the plane. The level plane through
  // the other three misses by 1, and the two remaining choices by 0.995, so the best one is clear
  // without a tie.
  const struct
  {
    const char* name;
    Polygon outline;
    double a, b;
  } cases[] = {
      {"a square with its last corner raised",
       {OvVec3<double>(0, 0, 0), OvVec3<double>(10, 0, 0), OvVec3<double>(10, 10, 0), OvVec3<double>(0, 10, 1)},
       -0.1,
       0.1},
      {"a square with its second corner lowered",
       {OvVec3<double>(0, 0, 0), OvVec3<double>(10, 0, -2), OvVec3<double>(10, 10, 0), OvVec3<double>(0, 10, 0)},
       -0.2,
       0.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPlanter planter;
    ASSERT_TRUE(planter.processPlant(c.outline));
    const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
    EXPECT_GE(run.size(), 90u);
    // The plane written as a x + b y - z = 0 has (a, b, -1) as its normal, scaled here to unit
    // length. Its sign is arbitrary, so the check on the elements ignores it.
    const OvVec3<double> normal = OvVec3<double>(c.a, c.b, -1.0) * (1.0 / std::sqrt(c.a * c.a + c.b * c.b + 1.0));
    for (const OvPlanter::OvPlantedElement& element : run) {
      const OvVec3<double>& p = element.position;
      ASSERT_NEAR(p.z, c.a * p.x + c.b * p.y, 1e-9) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
      ASSERT_GE(p.x, -1e-9);
      ASSERT_LE(p.x, 10.0 + 1e-9);
      ASSERT_GE(p.y, -1e-9);
      ASSERT_LE(p.y, 10.0 + 1e-9);
      ASSERT_NEAR(std::fabs(element.normal.dot(normal)), 1.0, 1e-9);
    }
  }
}

// A ground patch a kilometre wide that is all but level, its normal a hair from straight up
// or straight down (less than the null length away): its elements still lie on its plane, not
// on the level plane beside it, which the far side of the patch would leave by the tilt times
// the width.
TEST(OvPlanterTest, NearlyLevelOutlinesArePlantedOnTheirPlane)
{
  const double width = 1000.0;
  // Over a width of 1000 the tilts lower the far side by 1e-9, 1e-5, 5e-4 and 0.01, while the
  // tolerance below is 1e-6. All but the smallest would show if the elements were planted on the
  // level plane instead.
  for (double tilt : {1e-12, 1e-8, 5e-7, 1e-5}) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "tilt " << tilt << (reversed ? ", wound the other way" : ""));
      // z = 5 - tilt x
      Polygon outline;
      for (const std::pair<double, double>& corner : {std::make_pair(0.0, 0.0), std::make_pair(width, 0.0),
                                                      std::make_pair(width, width), std::make_pair(0.0, width)})
        outline.push_back(OvVec3<double>(corner.first, corner.second, 5.0 - tilt * corner.first));
      // Reversing the points turns the normal over, which covers the case of nearly straight down.
      if (reversed)
        std::reverse(outline.begin(), outline.end());
      OvPlanter planter;
      // A step of 10 keeps the run at about 101 x 101 = 10201 samples; a density of 1 on this
      // patch would give about a million.
      planter.setDensity(0.01);
      ASSERT_TRUE(planter.processPlant(outline));
      const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
      EXPECT_GE(run.size(), 10000u);
      // Dividing the error in height by this length turns it into the distance at right angles to
      // the plane.
      const double length = std::sqrt(1.0 + tilt * tilt);
      for (const OvPlanter::OvPlantedElement& element : run) {
        const OvVec3<double>& p = element.position;
        ASSERT_NEAR((p.z - (5.0 - tilt * p.x)) / length, 0.0, 1e-9 * width)
            << "(" << p.x << ", " << p.y << ", " << p.z << ")";
        ASSERT_GE(p.x, -1e-9 * width);
        ASSERT_LE(p.x, width * (1.0 + 1e-9));
        ASSERT_GE(p.y, -1e-9 * width);
        ASSERT_LE(p.y, width * (1.0 + 1e-9));
      }
    }
  }
}

// Samples clamped onto the outline's bounds lie on its edges: they are planted the same
// whichever way the outline is wound. The generator is seeded alike for both windings, so
// both runs draw the same jittered grid.
TEST(OvPlanterTest, SamplesOnTheEdgesArePlantedForEitherWinding)
{
  const Polygon raised = {OvVec3<double>(-3, -2, 5), OvVec3<double>(4, -2, 5), OvVec3<double>(4, 6, 5),
                          OvVec3<double>(-3, 6, 5)};
  const Polygon lShape = {OvVec3<double>(0, 0, 0), OvVec3<double>(8, 0, 0), OvVec3<double>(8, 3, 0),
                          OvVec3<double>(3, 3, 0), OvVec3<double>(3, 8, 0), OvVec3<double>(0, 8, 0)};
  const struct
  {
    const char* name;
    Polygon outline;
    double density;
  } cases[] = {
      {"square", cSquare, 1.0},
      {"raised rectangle", raised, 4.0},
      {"L", lShape, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Polygon reversed(c.outline.rbegin(), c.outline.rend());
    // The first entry holds the run for the outline as given, the second the run for its reverse.
    std::vector<std::vector<OvPlanter::OvPlantedElement>> runs;
    for (const Polygon* outline : {&c.outline, &reversed}) {
      OvPlanter planter;
      planter.setDensity(c.density);
      // Needed before both runs: without it the second would go on with the random sequence where
      // the first stopped, and the positions could not be compared one by one.
      OvFoundation::Platform::crtSrand(7u);
      ASSERT_TRUE(planter.processPlant(*outline));
      runs.push_back(planter.getPlantedElements().front());
    }
    // Has to stop the test on a mismatch, because the loop below indexes both runs by the size of
    // the first.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    // Positions must match exactly and in the same order, so neither the order of the samples nor
    // their rounding may depend on the winding or on which corner comes first.
    for (size_t i = 0; i < runs[0].size(); ++i)
      ASSERT_EQ(runs[0][i].position, runs[1][i].position) << i;
  }
}

// Every sample of an axis-aligned rectangle lies in it, those clamped onto its corners too:
// the run plants the whole grid, for either winding and wherever the rectangle lies.
TEST(OvPlanterTest, SamplesOnTheCornersArePlanted)
{
  // Corners run counter-clockwise from the lower left at a constant height, the same order as in
  // cSquare.
  const auto rectangle = [](double x, double y, double z, double width, double height) {
    return Polygon{OvVec3<double>(x, y, z), OvVec3<double>(x + width, y, z), OvVec3<double>(x + width, y + height, z),
                   OvVec3<double>(x, y + height, z)};
  };
  // The grid has one point more than steps along each side. The raised rectangle of 7 x 8 at
  // density 4 has a step of 0.5, so 14 and 16 steps and 15 x 17 = 255 points.
  const struct
  {
    const char* name;
    Polygon outline;
    double density;
    size_t samples; // the grid's points
  } cases[] = {
      {"square", cSquare, 1.0, 11 * 11},
      {"raised rectangle", rectangle(-3, -2, 5, 7, 8), 4.0, 15 * 17},
      {"square far off", rectangle(1000.25, -30.5, 0, 10, 10), 1.0, 11 * 11},
      {"small square", rectangle(0, 0, 0, 1, 1), 16.0, 5 * 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Polygon reversed(c.outline.rbegin(), c.outline.rend());
    // Counts samples that equal a corner exactly, over all seeds and both windings of a case, to
    // show that the situation under test really came up.
    unsigned onCorners = 0;
    // Whether a sample is clamped onto a corner depends on the jitter drawn, so several seeds are
    // tried. They are fixed, which makes the outcome repeatable.
    for (unsigned seed = 1; seed <= 6; ++seed)
      for (const Polygon* outline : {&c.outline, &reversed}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (outline == &reversed ? ", reversed" : ""));
        OvPlanter planter;
        planter.setDensity(c.density);
        OvFoundation::Platform::crtSrand(seed);
        ASSERT_TRUE(planter.processPlant(*outline));
        const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
        // An exact count: a single sample lost on an edge or a corner fails here.
        EXPECT_EQ(run.size(), c.samples);
        for (const OvPlanter::OvPlantedElement& element : run)
          for (const OvVec3<double>& corner : c.outline)
            onCorners += element.position == corner ? 1u : 0u;
      }
    // Without this the case could pass with no sample ever clamped to a corner, and would then
    // prove nothing about corners.
    EXPECT_GT(onCorners, 0u) << "no sample fell on a corner";
  }
}

TEST(OvPlanterTest, LaterRunsKeepAStepFromEarlierPlantings)
{
  OvPlanter planter;
  ASSERT_TRUE(planter.processPlant(cSquare));
  // Held as a copy, so that the comparison below rests on the first run as it was before the
  // second call.
  const std::vector<OvPlanter::OvPlantedElement> first = planter.getPlantedElements().front();
  // The square is already covered, so the second run may find room for a few samples or for none.
  // Both results are accepted; a new list entry must appear just when the call returns true.
  const bool planted = planter.processPlant(cSquare);
  EXPECT_EQ(planter.getPlantedElements().size(), planted ? 2u : 1u);
  if (planted) {
    // New runs go to the back of the list. The limit of 1.0 is the default step of one, squared to
    // suit distance2.
    for (const OvPlanter::OvPlantedElement& later : planter.getPlantedElements().back())
      for (const OvPlanter::OvPlantedElement& earlier : first)
        ASSERT_GE(distance2(later.position, earlier.position), 1.0);
  }
  planter.clearPlantedElements();
  EXPECT_TRUE(planter.getPlantedElements().empty());
}

TEST(OvPlanterTest, ObjectsAreChosenAmongThePlantableOnes)
{
  OvPlanter planter;
  OvGraphics::OvTexture* a = OvGraphics::OvTexture::create();
  OvGraphics::OvTexture* b = OvGraphics::OvTexture::create();
  // An index past the end appends, so the first texture lands at 0 in the empty list. Inserting
  // the second at 0 then pushes it to 1.
  planter.insertPlantableObject(a, 5);
  planter.insertPlantableObject(b, 0);
  ASSERT_EQ(planter.getNbPlantableObjects(), 2u);
  EXPECT_EQ(planter.getPlantableObject(0), b);
  ASSERT_TRUE(planter.processPlant(cSquare));
  // Both textures have to turn up somewhere in the run; a planter that used just one entry of its
  // list would fail.
  bool sawA = false, sawB = false;
  for (const OvPlanter::OvPlantedElement& element : planter.getPlantedElements().front()) {
    EXPECT_TRUE(element.object == a || element.object == b);
    sawA = sawA || element.object == a;
    sawB = sawB || element.object == b;
  }
  EXPECT_TRUE(sawA && sawB);
  // Index 7 is past the end and removes nothing. The other two go from the last to the first, so
  // that removing one does not shift the index of the next. The test passes true and makes no
  // destroy call of its own for the textures.
  planter.removePlantableObject(7, true);
  planter.removePlantableObject(1, true);
  planter.removePlantableObject(0, true);
  EXPECT_EQ(planter.getNbPlantableObjects(), 0u);
}

TEST(OvPlanterTest, ElementsLieOnTheSupportTriangles)
{
  // z = 0.1 x + 1 over [-1, 11] x [-1, 11].
  auto height = [](double x) { return 0.1 * x + 1.0; };
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  // Two triangles sharing a diagonal. They reach one unit beyond the square on each side, so that
  // samples on its edges still have ground over them, at heights from 1 at x = 0 to 2 at x = 10.
  OvScene::OvShapeNode* ground = OvScene::Testing::makeToolShape({OvScene::Testing::makeIndexedPrimitive(
      "P3f",
      {OvScene::Testing::ToolVec(-1, -1, height(-1)), OvScene::Testing::ToolVec(11, -1, height(11)),
       OvScene::Testing::ToolVec(11, 11, height(11)), OvScene::Testing::ToolVec(-1, 11, height(-1))},
      {0, 1, 2, 0, 2, 3})});
  ASSERT_TRUE(scene->insertChild(ground, 0));
  OvPlanter planter;
  planter.insertSupport(ground, 0);
  // The outline stays at z = 0, so any height found on the elements comes from the support and not
  // from the polygon.
  ASSERT_TRUE(planter.processPlant(cSquare));
  const std::vector<OvPlanter::OvPlantedElement>& run = planter.getPlantedElements().front();
  EXPECT_GE(run.size(), 100u);
  for (const OvPlanter::OvPlantedElement& element : run) {
    EXPECT_NEAR(element.position.z, height(element.position.x), 1e-5);
    // Normalized in a copy, since the element is const and the check needs a direction of unit
    // length.
    OvVec3<double> normal = element.normal;
    normal.normalize();
    // The normal of z = 0.1 x + 1 is along (-0.1, 0, 1), whose length is sqrt(1.01), so its z part
    // is about 0.995 in size.
    EXPECT_NEAR(std::fabs(normal.z), 1.0 / std::sqrt(1.01), 1e-5);
  }
  // A slope limit of a tenth of a degree about z refuses the whole tilted ground.
  planter.clearPlantedElements();
  // The ground leans by atan(0.1), about 0.0997 radians, far past the ceiling of 0.001. The axis
  // is given with length 2 and must be read back with length 1.
  planter.setNormalConstraint(OvVec3<double>(0, 0, 2), 0.001);
  EXPECT_EQ(planter.getNormalConstraintAxis(), OvVec3<double>(0, 0, 1));
  // The earlier run was cleared first, so that the slope decides here and not the distance kept
  // from earlier elements.
  const bool steep = planter.processPlant(cSquare);
  planter.setNormalConstraint(OvVec3<double>(0, 0, -1), 0.001);
  const bool steepBelow = planter.processPlant(cSquare);
  // The test leaves open whether the ground normal points up or down and tries the axis both ways.
  // It fails only if both runs plant, which would mean that the ceiling holds nothing back.
  EXPECT_FALSE(steep && steepBelow) << "the ground normal faces one way";
  // The ground was inserted as a child of the scene, so it gets no destroy call of its own.
  scene->destroy();
}

TEST(OvPlanterTest, GroupNodeGetsTheDiagnosticMarkers)
{
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvScene::OvTransformNode* group = OvScene::OvTransformNode::create();
  ASSERT_TRUE(scene->insertChild(group, 0));
  OvPlanter planter;
  planter.setGroupNode(group);
  ASSERT_TRUE(planter.processPlant(cSquare));
  // Two markers for each of the four outline points, then four more. Indices 0 to 7 alternate blue
  // and green, 8 to 11 are red.
  ASSERT_EQ(group->getNbChildren(), 4u * 2u + 4u);
  // Markers are transform nodes placed in the world, each with its sphere as the first child. The
  // lambda needs a valid index, which the count asserted above ensures.
  auto markerAt = [&](unsigned i) {
    return dynamic_cast<const OvScene::OvTransformNode*>(group->getChild(i))->getWorldFrame().getTranslation();
  };
  // The blue marker of point k sits at index 2 k, so index 2 belongs to the point (10, 0, 0).
  EXPECT_EQ(markerAt(2), cSquare[1]) << "the second point's blue marker";
  for (unsigned i = 0; i < 12; ++i) {
    const OvScene::OvShapeNode* sphere = dynamic_cast<const OvScene::OvShapeNode*>(group->getChild(i)->getChild(0));
    ASSERT_NE(sphere, nullptr) << i;
    const OvFoundation::OvColor colour = sphere->getShader()->getMaterial()->getDiffuse();
    // Index 3 is below 8 and odd, so green; index 6 is even, so blue; index 8 and up is red
    // whatever its parity.
    const OvFoundation::OvColor expected =
        i >= 8 ? OvFoundation::OvColor(1, 0, 0, 1)
               : (i % 2 == 0 ? OvFoundation::OvColor(0, 0, 1, 1) : OvFoundation::OvColor(0, 128.0f / 255.0f, 0, 1));
    EXPECT_EQ(colour.getRed(), expected.getRed()) << i;
    EXPECT_EQ(colour.getGreen(), expected.getGreen()) << i;
    EXPECT_EQ(colour.getBlue(), expected.getBlue()) << i;
    EXPECT_NEAR(markerAt(i).z, 0.0, 1e-12) << i;
  }
  scene->destroy();
}

TEST(OvPlanterTest, SlopeCeilingIsKeptBelowAHalfTurn)
{
  OvPlanter planter;
  // The stored value drops the sign and whole half turns: 4.0 becomes about 0.858, -0.5 becomes
  // 0.5, and pi itself wraps round to 0, so the ceiling stays below pi.
  const struct
  {
    double angle, stored;
  } cases[] = {{4.0, 4.0 - M_PI}, {-0.5, 0.5}, {0.0, 0.0}, {M_PI, 0.0}};
  for (const auto& c : cases) {
    planter.setNormalConstraintCeil(c.angle);
    EXPECT_NEAR(planter.getNormalConstraintCeil(), c.stored, 1e-15) << c.angle;
  }
  // A null axis has no direction to normalize and must come back as plain zeros; dividing by its
  // length would leave NaN instead.
  planter.setNormalConstraintAxis(OvVec3<double>(0, 0, 0));
  EXPECT_EQ(planter.getNormalConstraintAxis(), OvVec3<double>(0, 0, 0));
}

// An axis or a ceiling that is not finite would leave a constraint that looks set and rejects
// nothing: each is reported and refused, and the constraint keeps rejecting what it did.
TEST(OvPlanterTest, SlopeConstraintsThatAreNotFiniteAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const char* const axisRefused =
      "OvPlanter::setNormalConstraintAxis => The axis is not finite; the axis is left as it was";
  const char* const ceilRefused =
      "OvPlanter::setNormalConstraintCeil => The ceiling is not finite; the ceiling is left as it was";
  // Each case holds one call with bad values and the reports it must cause, in order. Setting both
  // at once must report the axis and then the ceiling, so a refused axis does not cut the call
  // short.
  const struct
  {
    const char* name;
    std::function<void(OvPlanter&)> set;
    std::vector<std::string> reports;
  } cases[] = {
      {"axis with NaN", [&](OvPlanter& p) { p.setNormalConstraintAxis(OvVec3<double>(0, nan, 1)); }, {axisRefused}},
      {"infinite axis", [&](OvPlanter& p) { p.setNormalConstraintAxis(OvVec3<double>(inf, 0, 0)); }, {axisRefused}},
      {"ceiling NaN", [&](OvPlanter& p) { p.setNormalConstraintCeil(nan); }, {ceilRefused}},
      {"infinite ceiling", [&](OvPlanter& p) { p.setNormalConstraintCeil(-inf); }, {ceilRefused}},
      {"both at once",
       [&](OvPlanter& p) { p.setNormalConstraint(OvVec3<double>(nan, nan, nan), inf); },
       {axisRefused, ceilRefused}},
  };
  // A square tilted by 45 degrees about x: its normal stands 45 degrees off z.
  const std::vector<OvVec3<double>> tilted = {OvVec3<double>(0, 0, 0), OvVec3<double>(4, 0, 0), OvVec3<double>(4, 4, 4),
                                              OvVec3<double>(0, 4, 4)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPlanter planter;
    // A valid constraint goes in first, so that there is something to keep. It is stored as the
    // axis (0, 0, 1) and a ceiling of 0.5, the values checked after the refused call.
    planter.setNormalConstraint(OvVec3<double>(0, 0, 2), 0.5);
    c.set(planter);
    // take hands over the reports gathered since the last take. As each case compares the full
    // list, this also shows that the slope refusal at the end of the previous case reported
    // nothing.
    EXPECT_EQ(reports.take(), c.reports);
    EXPECT_EQ(planter.getNormalConstraintAxis(), OvVec3<double>(0, 0, 1));
    EXPECT_EQ(planter.getNormalConstraintCeil(), 0.5);
    // The normal stands 0.785 radians off z, or 2.356 if it faces the other way; both are past
    // 0.5. Reading the values back alone would not show that the constraint still works.
    EXPECT_FALSE(planter.processPlant(tilted)) << "a slope of 45 degrees is past the ceiling";
    EXPECT_TRUE(planter.getPlantedElements().empty());
  }
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

TEST(OvPlanterTest, UnsamplableDensitiesAreReportedAndPlantNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  // A density of 1e40 gives a step of 1e-20, while neighbouring doubles near 1e6 are about 1e-10
  // apart. Adding the step leaves the coordinate unchanged, and a grid loop would never end.
  const Polygon far = {OvVec3<double>(1e6, 1e6, 0), OvVec3<double>(1e6 + 10, 1e6, 0),
                       OvVec3<double>(1e6 + 10, 1e6 + 10, 0), OvVec3<double>(1e6, 1e6 + 10, 0)};
  // Outlines across 2^52, where the spacing of doubles grows from a half to one: a step of 0.3
  // moves the grid on below it and no longer past it.
  const double e = 4503599627370496.0;
  // Below 2^52 a step of 0.3 is more than half the spacing of 0.5 and rounds up to the next
  // double; above it, 0.3 is less than half of 1 and is lost. Trying the step at the low corner
  // alone would therefore miss this outline.
  const Polygon acrossX = {OvVec3<double>(e - 4, 0, 0), OvVec3<double>(e + 4, 0, 0), OvVec3<double>(e + 4, 8, 0),
                           OvVec3<double>(e - 4, 8, 0)};
  // The same outline with x and y exchanged, so that the step is tested along both directions of
  // the grid.
  const Polygon acrossY = {OvVec3<double>(0, e - 4, 0), OvVec3<double>(8, e - 4, 0), OvVec3<double>(8, e + 4, 0),
                           OvVec3<double>(0, e + 4, 0)};
  // The largest density that still advances the grid, 1e12, gives a step of 1e-6 and so 1e7 steps
  // a side on the square. That is about 1e14 samples, far over 2^31.
  const struct
  {
    const char* name;
    double density;
    const Polygon* polygon;
    const char* why;
  } cases[] = {
      {"zero", 0.0, &cSquare, "is not a positive finite number."},
      {"negative", -1.0, &cSquare, "is not a positive finite number."},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), &cSquare, "is not a positive finite number."},
      {"infinite", std::numeric_limits<double>::infinity(), &cSquare, "is not a positive finite number."},
      {"step lost in the coordinates", 1e40, &far, "gives a step that does not advance the grid."},
      {"step lost along the columns", 1.0 / 0.09, &acrossX, "gives a step that does not advance the grid."},
      {"step lost along the rows", 1.0 / 0.09, &acrossY, "gives a step that does not advance the grid."},
      {"too many samples", 1e12, &cSquare, "gives more than 2^31 samples."},
  };
  for (const auto& c : cases) {
    OvPlanter planter;
    planter.setDensity(c.density);
    EXPECT_FALSE(planter.processPlant(*c.polygon)) << c.name;
    EXPECT_TRUE(planter.getPlantedElements().empty()) << c.name;
    const std::vector<std::string> taken = reports.take();
    // Must stop the test if nothing was reported, since the next lines read the first entry.
    ASSERT_EQ(taken.size(), 1u) << c.name;
    // Searching backwards from position 0 can match only there, so this asks whether the report
    // starts with the text. The start and the reason are checked apart, and the way the density is
    // printed between them is left open.
    EXPECT_EQ(taken[0].rfind("OvPlanter::processPlant => The density ", 0), 0u) << taken[0];
    EXPECT_NE(taken[0].find(c.why), std::string::npos) << taken[0];
  }
  // A polygon without a plane is refused silently.
  OvPlanter planter;
  // Two points span no plane. This is treated as nothing to plant rather than as a mistake, so no
  // report may follow.
  EXPECT_FALSE(planter.processPlant({OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1)}));
  EXPECT_TRUE(reports.take().empty());
  // One with a point that is not finite is reported, whatever the other points, and plants
  // nothing beside what earlier runs planted.
  ASSERT_TRUE(planter.processPlant(cSquare));
  // Kept to show that the refused calls below neither add a run nor change the size of this one.
  const size_t planted = planter.getPlantedElements().front().size();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const OvVec3<double>& bad : {OvVec3<double>(nan, 0, 0), OvVec3<double>(0, inf, 0), OvVec3<double>(0, 0, -inf)})
    for (size_t at : {size_t(0), size_t(2), size_t(4)}) {
      // This square starts ten units from the planted one, so it would have room for elements.
      // What refuses it is the inserted point, not its distance from the earlier run.
      Polygon polygon = {OvVec3<double>(20, 0, 0), OvVec3<double>(30, 0, 0), OvVec3<double>(30, 10, 0),
                         OvVec3<double>(20, 10, 0)};
      // Index 0 puts the bad point first, 2 in the middle and 4 at the end, so a check that looks
      // only at the points used for the plane would be caught.
      polygon.insert(polygon.begin() + std::ptrdiff_t(at), bad);
      EXPECT_FALSE(planter.processPlant(polygon)) << at;
      EXPECT_EQ(reports.take(), std::vector<std::string>{"OvPlanter::processPlant => The polygon has a point that is "
                                                         "not finite. Nothing is planted."});
      ASSERT_EQ(planter.getPlantedElements().size(), 1u);
      EXPECT_EQ(planter.getPlantedElements().front().size(), planted);
    }
  reports.uninstall();
}

TEST(OvPlanterTest, OrientationTurnsUpOntoTheNormal)
{
  // Lengths differ on purpose, as the turn must depend on directions alone. The opposite pairs are
  // the hard ones: their cross product is null and gives no axis, so a perpendicular one has to be
  // found another way.
  const struct
  {
    const char* name;
    OvVec3<double> up, normal;
  } cases[] = {
      {"z onto -z", OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -1)},
      {"diagonal onto its opposite", OvVec3<double>(1, 1, 1), OvVec3<double>(-2, -2, -2)},
      {"x onto -x", OvVec3<double>(1, 0, 0), OvVec3<double>(-1, 0, 0)},
      {"a quarter turn", OvVec3<double>(0, 0, 1), OvVec3<double>(0, 3, 0)},
      {"the same", OvVec3<double>(0, 1, 0), OvVec3<double>(0, 2, 0)},
  };
  for (const auto& c : cases) {
    const OvPlanter::OvPlantedElement element(nullptr, OvVec3<double>(0, 0, 0), c.normal);
    const OvFoundation::OvQuat<double> q = element.getOrientation(c.up);
    // Rotating keeps the length of up, so both sides are normalized before comparing: (1, 1, 1)
    // turned must match the direction of (-2, -2, -2), not its size.
    OvVec3<double> turned = q.rotate(c.up);
    turned.normalize();
    OvVec3<double> expected = c.normal;
    expected.normalize();
    EXPECT_NEAR(turned.x, expected.x, 1e-12) << c.name;
    EXPECT_NEAR(turned.y, expected.y, 1e-12) << c.name;
    EXPECT_NEAR(turned.z, expected.z, 1e-12) << c.name;
  }
  // (0, 0, 1) onto (0, 0, -1) turns by pi about (1, 1, 0) / sqrt 2.
  const OvFoundation::OvQuat<double> half =
      OvPlanter::OvPlantedElement(nullptr, OvVec3<double>(0, 0, 0), OvVec3<double>(0, 0, -1))
          .getOrientation(OvVec3<double>(0, 0, 1));
  // A turn by pi has w = cos(pi / 2) = 0 and the axis itself, times sin(pi / 2) = 1, as its vector
  // part: 0.7071, 0.7071, 0. Any axis at right angles to z would do the turn; the test pins this
  // one.
  EXPECT_NEAR(half.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(half.y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(half.z, 0.0, 1e-12);
  EXPECT_NEAR(half.w, 0.0, 1e-12);
  // Invalid or null vectors give the identity.
  const OvPlanter::OvPlantedElement invalid;
  // A unit quaternion with w equal to 1 has no vector part left, so checking w alone is enough to
  // recognise the identity.
  EXPECT_EQ(invalid.getOrientation(OvVec3<double>(0, 0, 1)).w, 1.0);
  EXPECT_EQ(OvPlanter::OvPlantedElement(nullptr, OvVec3<double>(0, 0, 0), OvVec3<double>(0, 0, 1))
                .getOrientation(OvVec3<double>(0, 0, 0))
                .w,
            1.0);
}

// The planter's run-time type, read back by name: every method with its signature, in push
// order, and the attributes with their records.
TEST(OvPlanterRegistrationTest, RegistersExactlyItsRows)
{
  using OvFoundation::OvObject;
  using OvGraphics::Testing::method;
  using OvScene::OvNodeInterface;
  typedef std::list<std::vector<OvPlanter::OvPlantedElement>> Planted;
  // Changing a method's name, signature or place in the registration means changing its row here
  // too. The null entry of PlantableObjects stands where Supports has editSupport: plantable
  // objects can be read, set, added and removed through the container but not edited.
  const OvGraphics::Testing::OvClassRows rows = {
      "OvPlanter",
      "OvObject",
      0,
      false,
      {
          method("getSupport", {&typeid(unsigned int)}, typeid(const OvNodeInterface*)),
          method("setSupport", {&typeid(OvNodeInterface*), &typeid(unsigned int)}),
          method("editSupport", {&typeid(unsigned int)}, typeid(OvNodeInterface*)),
          method("getNbSupports", {}, typeid(unsigned int)),
          method("insertSupport", {&typeid(OvNodeInterface*), &typeid(unsigned int)}),
          method("removeSupport", {&typeid(unsigned int)}),
          method("clearSupports", {}),
          method("getNormalConstraintAxis", {}, typeid(OvVec3<double>)),
          method("setNormalConstraintAxis", {&typeid(OvVec3<double>)}),
          method("getNormalConstraintCeil", {}, typeid(double)),
          method("setNormalConstraintCeil", {&typeid(double)}),
          method("setNormalConstraint", {&typeid(OvVec3<double>), &typeid(double)}),
          method("getPlantableObject", {&typeid(unsigned int)}, typeid(const OvObject*)),
          method("setPlantableObject", {&typeid(OvObject*), &typeid(unsigned int)}),
          method("getNbPlantableObjects", {}, typeid(unsigned int)),
          method("insertPlantableObject", {&typeid(OvObject*), &typeid(unsigned int)}),
          method("removePlantableObject", {&typeid(unsigned int), &typeid(bool)}),
          method("getDensity", {}, typeid(double)),
          method("setDensity", {&typeid(double)}),
          method("processPlant", {&typeid(Polygon)}, typeid(bool)),
          method("getPlantedElements", {}, typeid(Planted)),
          method("editPlantedElements", {}, typeid(Planted)),
          method("clearPlantedElements", {}),
      },
      {},
      {
          {"NormalConstraintAxis", "getNormalConstraintAxis", "setNormalConstraintAxis"},
          {"NormalConstraintCeil", "getNormalConstraintCeil", "setNormalConstraintCeil"},
          {"Density", "getDensity", "setDensity"},
          {"Supports", "getSupport", "setSupport", "editSupport", "getNbSupports", "insertSupport", "removeSupport"},
          {"PlantableObjects", "getPlantableObject", "setPlantableObject", nullptr, "getNbPlantableObjects",
           "insertPlantableObject", "removePlantableObject"},
      },
  };
  OvGraphics::Testing::expectRegisteredAsTabled(rows);
}

// Through its records the planter plants as it does when called: processPlant takes exactly a
// vector of double vectors (anything else fails without a call), the planted elements come
// back as a copy, and the containers add supports and objects but edit no object.
TEST(OvPlanterRegistrationTest, RecordsCallThePlanter)
{
  typedef std::list<std::vector<OvPlanter::OvPlantedElement>> Planted;
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvPlanter");
  ASSERT_NE(type, nullptr);
  OvPlanter planter;
  const OvFoundation::OvMethod* process = type->getMethod("processPlant");
  ASSERT_NE(process, nullptr);
  // called says whether the argument is accepted and the method runs, which is separate from the
  // value processPlant itself returns.
  struct Case
  {
    const char* name;
    OvFoundation::OvField argument;
    bool called;
  };
  // The order matters because the cases share one planter: the refused arguments come first, while
  // the list must still be empty, and the accepted one plants the single run used afterwards.
  const Case cases[] = {
      {"a vector of float vectors", OvFoundation::OvField(std::vector<OvVec3<float>>(cSquare.size())), false},
      {"an empty field", OvFoundation::OvField(), false},
      {"a vector of double vectors", OvFoundation::OvField(cSquare), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFoundation::OvField result;
    // invoke returns whether the call was made; the bool from processPlant arrives in the result
    // field and is read only when there was a call.
    EXPECT_EQ(process->invoke(&planter, result, {c.argument}), c.called);
    EXPECT_EQ(planter.getPlantedElements().size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_TRUE(result.getValue<bool>());
    }
  }
  ASSERT_EQ(planter.getPlantedElements().size(), 1u);
  OvFoundation::OvField planted;
  ASSERT_TRUE(type->getMethod("getPlantedElements")->invoke(&planter, planted));
  ASSERT_TRUE(planted.isOfType<Planted>());
  EXPECT_EQ(planted.getValue<Planted>().front().size(), planter.getPlantedElements().front().size());
  planter.clearPlantedElements();
  // The planter's own list is empty by now, so the run still held in the field shows that the
  // field does not refer to it.
  EXPECT_EQ(planted.getValue<Planted>().size(), 1u) << "a copy of the list";

  OvScene::OvGroupNode* support = OvScene::OvGroupNode::create();
  OvFoundation::OvObject* object = OvScene::OvGroupNode::create();
  const auto* supports = dynamic_cast<const OvFoundation::OvAttributeContainer*>(type->getAttribute("Supports"));
  const auto* objects = dynamic_cast<const OvFoundation::OvAttributeContainer*>(type->getAttribute("PlantableObjects"));
  ASSERT_NE(supports, nullptr);
  ASSERT_NE(objects, nullptr);
  // The cast makes the field hold the pointer type that insertSupport is registered with, instead
  // of the type of the group node.
  EXPECT_TRUE(supports->addValue(&planter, OvFoundation::OvField(static_cast<OvScene::OvNodeInterface*>(support)), 0));
  EXPECT_TRUE(objects->addValue(&planter, OvFoundation::OvField(object), 0));
  EXPECT_EQ(planter.getNbSupports(), 1u);
  ASSERT_EQ(planter.getNbPlantableObjects(), 1u);
  EXPECT_EQ(planter.getPlantableObject(0), object);
  OvFoundation::OvField edited;
  EXPECT_FALSE(objects->editValue(&planter, edited, 0)) << "no editor";
  OvFoundation::OvField removed;
  // The last argument is true, yet the support outlives the removal and the test destroys it
  // itself two lines on. A plantable object is treated differently: for it the flag is passed on
  // to removePlantableObject.
  EXPECT_TRUE(supports->removeValue(&planter, removed, 0, true));
  EXPECT_EQ(planter.getNbSupports(), 0u) << "the flag goes to nothing";
  support->destroy();
  planter.removePlantableObject(0, true);
}

// Scripts name any index: past either list the published rows and the container calls fail
// without reaching the asserting members and leave the lists as they were.
TEST(OvPlanterRegistrationTest, IndicesPastTheListsFromTheReflectionFailAndChangeNothing)
{
  OvPlanter planter;
  OvScene::OvGroupNode* support = OvScene::OvGroupNode::create();
  OvScene::OvGroupNode* object = OvScene::OvGroupNode::create();
  OvScene::OvGroupNode* stranger = OvScene::OvGroupNode::create();
  planter.insertSupport(support, 0);
  planter.insertPlantableObject(object, 0);
  const OvFoundation::OvField strangerSupport(static_cast<OvScene::OvNodeInterface*>(stranger));
  const OvFoundation::OvField strangerObject(static_cast<OvFoundation::OvObject*>(stranger));
  // A row to call and the arguments that come before the index. The index is the last parameter of
  // all five methods, so the loop appends it.
  struct Case
  {
    const char* method;
    std::vector<OvFoundation::OvField> leading;
  };
  const std::vector<Case> rows = {
      {"getSupport", {}},
      {"editSupport", {}},
      {"setSupport", {strangerSupport}},
      {"getPlantableObject", {}},
      {"setPlantableObject", {strangerObject}},
  };
  // 1 is the count itself and so the first index past the end; ~0u is the largest unsigned value,
  // where adding one in a range check would wrap to 0.
  for (unsigned index : {1u, 2u, 1000000u, ~0u}) {
    for (const Case& c : rows) {
      SCOPED_TRACE(std::string(c.method) + " at " + std::to_string(index));
      std::vector<OvFoundation::OvField> arguments = c.leading;
      arguments.push_back(OvFoundation::OvField(index));
      // Starts with a known value, so that a failed call which still wrote to the result would be
      // noticed.
      OvFoundation::OvField result(7);
      EXPECT_FALSE(planter.invoke(c.method, result, arguments));
      EXPECT_EQ(result.toInt(), 7) << "the result is left alone";
    }
    SCOPED_TRACE("containers at " + std::to_string(index));
    OvFoundation::OvField value;
    EXPECT_FALSE(planter.getAttributeContainerValue("Supports", value, index));
    EXPECT_FALSE(planter.editAttributeContainerValue("Supports", value, index));
    EXPECT_FALSE(planter.setAttributeContainerValue("Supports", strangerSupport, index));
    EXPECT_FALSE(planter.removeAttributeContainerValue("Supports", value, index, true));
    EXPECT_FALSE(planter.getAttributeContainerValue("PlantableObjects", value, index));
    EXPECT_FALSE(planter.setAttributeContainerValue("PlantableObjects", strangerObject, index));
    EXPECT_FALSE(planter.removeAttributeContainerValue("PlantableObjects", value, index, true));
    // Checked after each index, by pointer as well as by count, so that a set which put the
    // stranger into entry 0 would also show.
    ASSERT_EQ(planter.getNbSupports(), 1u);
    ASSERT_EQ(planter.getNbPlantableObjects(), 1u);
    EXPECT_EQ(planter.getSupport(0), support);
    EXPECT_EQ(planter.getPlantableObject(0), object);
  }

  // Below the count the rows reach the planter.
  OvFoundation::OvField result;
  // The same rows at index 0 must succeed; otherwise the failures above could come from rows that
  // never work.
  ASSERT_TRUE(planter.invoke("getSupport", result, {OvFoundation::OvField(0u)}));
  EXPECT_EQ(result.toOvObject(), support);
  // Replacing the entry leaves the first object to the test, which destroys it below along with
  // the other two nodes.
  ASSERT_TRUE(planter.invoke("setPlantableObject", result, {strangerObject, OvFoundation::OvField(0u)}));
  EXPECT_EQ(planter.getPlantableObject(0), stranger);
  // The lists are emptied before the nodes are destroyed, so the planter keeps no pointer to a
  // dead node. False is passed because the test destroys the stranger itself.
  planter.clearSupports();
  planter.removePlantableObject(0, false);
  support->destroy();
  object->destroy();
  stranger->destroy();
}

// The planter points at its objects and supports by index: an index past either list is the
// caller's mistake and asserts (the planter's own insertions and removals take any index).
TEST(OvPlanterDeathTest, IndicesPastTheListsAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvPlanter planter;
  // Null entries count like any other, so each list has one entry and index 1 is the first one
  // past its end.
  planter.insertPlantableObject(nullptr, 0);
  planter.insertSupport(nullptr, 0);
  OvPlanter* p = &planter;
  // Each entry names the call, makes it and gives the assertion text expected from it. The calls
  // go through a pointer because the lambdas capture by value and a captured pointer still reaches
  // the one planter.
  OvFoundation::expectAssertionFailures({
      {"getPlantableObject", [p] { p->getPlantableObject(1); },
       "OvPlanter::getPlantableObject: the index must be below the count"},
      {"setPlantableObject", [p] { p->setPlantableObject(nullptr, 1); },
       "OvPlanter::setPlantableObject: the index must be below the count"},
      {"getSupport", [p] { p->getSupport(1); }, "OvPlanter::getSupport: the index must be below the count"},
      {"editSupport", [p] { p->editSupport(1); }, "OvPlanter::editSupport: the index must be below the count"},
      {"setSupport", [p] { p->setSupport(nullptr, 1); }, "OvPlanter::setSupport: the index must be below the count"},
  });
  // Removals take any index, unlike the accessors above: 5 is past both lists, and the single
  // entry in each must remain.
  planter.removePlantableObject(5, false);
  planter.removeSupport(5);
  EXPECT_EQ(planter.getNbPlantableObjects(), 1u);
  EXPECT_EQ(planter.getNbSupports(), 1u);
}

} // namespace OvPlanterTestCases
