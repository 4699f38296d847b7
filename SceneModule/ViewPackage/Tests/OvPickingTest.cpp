/*
 * Checks the mapping between window pixels and the world in both directions, and the delivery of
 * picks, for a multipass view with its pass and for a single-pass view. One eye position, simple
 * frusta and an 800 x 600 canvas keep the expected numbers computable by hand. The tests set a
 * camera, project points to pixels, turn pixels back into points or rays, and compare the results.
 * The fixtures insert the view and attach the canvas before anything is projected, because the
 * pixel arithmetic depends on the resulting viewport.
 */
#include "GraphicsPackage/OvCanvas.h"
#include "OvPassTestSupport.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ViewPackage/OvGraphicsView.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPickingTestCases {

using namespace OvGraphics;
using OvFoundation::OvMat4;
using OvFoundation::OvRay;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

// Meant for values of the size of pixels and near-plane points. Far-plane points and the
// single-pass view's projected pixels are compared with wider tolerances where they are used.
const double cTolerance = 1e-9;

// The camera of every case: at (0, 0, 10), looking along -z with +y up.
OvMat4<double> cameraAtTen()
{
  OvMat4<double> matrix;
  matrix.setTranslation(OvVec3<double>(0.0, 0.0, 10.0));
  return matrix;
}

// A perspective frustum of (-1, 1) x (-0.75, 0.75) at near 1, far 100, or the orthographic
// box (-4, 4) x (-3, 3) from 1 to 50; neither follows the viewport's aspect.
void setCamera(OvProjection& projection, OvViewpoint& viewpoint, bool perspective)
{
  // With the eye at z = 10 the perspective planes lie at z = 9 and z = -90, the orthographic ones
  // at z = 9 and z = -40. Many expected values below rest on these numbers, so changing a frustum
  // means recomputing them.
  if (perspective)
    projection.setPerspectiveFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 100.0);
  else
    projection.setOrthographicFrustum(-4.0, 4.0, -3.0, 3.0, 1.0, 50.0);
  projection.setAspectDependantEnabled(false);
  viewpoint.setMatrix(cameraAtTen());
}

::testing::AssertionResult vectorsNear(const OvVec3<double>& expected, const OvVec3<double>& actual, double tolerance)
{
  // Compares each axis on its own, so the tolerance bounds a box and not a distance. A tolerance
  // of 0.0 demands equal coordinates.
  if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
      std::fabs(expected.z - actual.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                       << "), got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The distance from a point to the line of a ray.
double distanceToRay(const OvRay<double>& ray, const OvVec3<double>& point)
{
  // Needs a direction of unit length: the dot product is then the distance along the ray. With a
  // direction of length 2 the foot of the perpendicular would land four times too far out. The
  // line extends both ways, so a point behind the origin can also give 0; callers that care check
  // the sign separately.
  const OvVec3<double> d = point - ray.getOrigin();
  const double along = d.dot(ray.getDirection());
  const OvVec3<double> closest = ray.getOrigin() + ray.getDirection() * along;
  const OvVec3<double> gap = point - closest;
  return std::sqrt(gap.dot(gap));
}

// One world point with its expected pixel. The pixel is in canvas coordinates with y counted
// upwards, before any turning over.
struct OvProjectCase
{
  const char* name;
  bool perspective;
  OvVec3<double> world;
  OvVec2<double> screen;
  // The answer when depth is not tested: a point behind the eye can still count as inside.
  bool insideWindow;
  // The answer when depth is tested as well. It covers both conditions, so a point outside the
  // window has false here even if its depth is in range.
  bool insideDepth;
};

// The result becomes part of the test's name, so the names in the table must be unique and made of
// letters, digits or underscores.
std::string projectCaseName(const ::testing::TestParamInfo<OvProjectCase>& info)
{
  return info.param.name;
}

// A multipass view covering an 800 x 600 canvas with a plain main pass.
class OvPassProjectionFixture
{
public:
  // The view gets its pass, then goes into the canvas, and only then is the canvas attached, so
  // that the attachment reaches this view. A view inserted later needs attachCanvasToViews called
  // again.
  OvPassProjectionFixture()
    : mCanvas(std::make_unique<OvCanvas>(800, 600))
    , mView(OvGraphicsViewMultiPass::create())
    , mPass(OvGraphicsPass::create())
  {
    mView->setMainPass(mPass, true);
    mCanvas->insertGraphicsViewMultiPass(mView, -1);
    mCanvas->attachCanvasToViews(true);
  }

  std::unique_ptr<OvCanvas> mCanvas;
  // This and the pass are plain pointers that the fixture does not delete.
  OvGraphicsViewMultiPass* mView;
  OvGraphicsPass* mPass;
};

// GoogleTest builds a new object for each case, so every case starts with its own canvas, view and
// pass, and a camera set in one does not reach the next.
class OvPassProjectTest : public ::testing::TestWithParam<OvProjectCase>, public OvPassProjectionFixture
{
};

// Perspective example: (5, 3.75, 0) is 10 from the eye, so it meets the near plane at (0.5,
// 0.375). That is 0.75 of the way across both ranges, giving pixel (600, 450). For x = 11 the
// near-plane value is 1.1, giving (1.1 + 1) / 2 * 800 = 840, outside the window. In the
// orthographic box distance plays no part: y = -3.3 gives (-3.3 + 3) / 6 * 600 = -30.
const OvProjectCase cProjectCases[] = {
    {"OnTheAxis", true, OvVec3<double>(0.0, 0.0, 0.0), OvVec2<double>(400.0, 300.0), true, true},
    {"UpperRightQuarter", true, OvVec3<double>(5.0, 3.75, 0.0), OvVec2<double>(600.0, 450.0), true, true},
    {"TheTopRightCorner", true, OvVec3<double>(10.0, 7.5, 0.0), OvVec2<double>(800.0, 600.0), true, true},
    {"RightOfTheWindow", true, OvVec3<double>(11.0, 0.0, 0.0), OvVec2<double>(840.0, 300.0), false, false},
    {"BehindTheEye", true, OvVec3<double>(0.0, 0.0, 11.0), OvVec2<double>(400.0, 300.0), true, false},
    {"CloserThanNear", true, OvVec3<double>(0.0, 0.0, 9.5), OvVec2<double>(400.0, 300.0), true, false},
    {"OnTheFarPlane", true, OvVec3<double>(0.0, 0.0, -90.0), OvVec2<double>(400.0, 300.0), true, true},
    {"BeyondFar", true, OvVec3<double>(0.0, 0.0, -95.0), OvVec2<double>(400.0, 300.0), true, false},
    {"OrthographicQuarter", false, OvVec3<double>(2.0, 1.5, 0.0), OvVec2<double>(600.0, 450.0), true, true},
    {"OrthographicIgnoresDistance", false, OvVec3<double>(2.0, 1.5, -30.0), OvVec2<double>(600.0, 450.0), true, true},
    {"OrthographicBelowTheWindow", false, OvVec3<double>(0.0, -3.3, 0.0), OvVec2<double>(400.0, -30.0), false, false},
};

TEST_P(OvPassProjectTest, WorldPointsLandOnTheirPixels)
{
  const OvProjectCase& c = GetParam();
  setCamera(mPass->editProjection(), mPass->editViewpoint(), c.perspective);
  // Starts off the expected pixels, so a call that left the output untouched would fail the
  // comparisons below.
  OvVec2<double> screen(-1.0, -1.0);
  // The last two arguments turn y over and switch on the depth test. Here both are off, so only
  // the window bounds decide the answer.
  EXPECT_EQ(mPass->project(mView, c.world, screen, false, false), c.insideWindow);
  EXPECT_NEAR(screen.x, c.screen.x, cTolerance);
  EXPECT_NEAR(screen.y, c.screen.y, cTolerance);
  // Both switches on: the answer now includes depth and y is counted from the top. A point at 450
  // comes back as 600 - 450 = 150.
  EXPECT_EQ(mPass->project(mView, c.world, screen, true, true), c.insideDepth);
  // The pixel is checked even where the answer was false, because the output is filled in for
  // points outside the window or depth range too.
  EXPECT_NEAR(screen.y, 600.0 - c.screen.y, cTolerance);
  // The multipass view and a single-pass view with the same camera agree.
  OvVec2<double> forwarded(-1.0, -1.0);
  EXPECT_EQ(mView->project(c.world, forwarded, false, true), c.insideDepth);
  EXPECT_NEAR(forwarded.x, c.screen.x, cTolerance);
  OvGraphicsView* single = OvGraphicsView::create();
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  // Attached again because the single-pass view was inserted after the fixture's own call.
  mCanvas->attachCanvasToViews(true);
  setCamera(single->editProjection(), single->editViewpoint(), c.perspective);
  OvVec2<double> viewScreen(-1.0, -1.0);
  EXPECT_EQ(single->project(c.world, viewScreen, false, true), c.insideDepth);
  EXPECT_NEAR(viewScreen.x, c.screen.x, 1e-3);
  EXPECT_NEAR(viewScreen.y, c.screen.y, 1e-3);
}

// The names read like Cameras/OvPassProjectTest.WorldPointsLandOnTheirPixels/OnTheAxis, so one row
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cameras, OvPassProjectTest, ::testing::ValuesIn(cProjectCases), projectCaseName);

class OvPassRayTest : public ::testing::Test, public OvPassProjectionFixture
{
};

TEST_F(OvPassRayTest, NormalisedPointsFollowTheViewportAndTheFlip)
{
  setCamera(mPass->editProjection(), mPass->editViewpoint(), true);
  // A pixel is divided by the viewport size: 400 / 800 and 300 / 600 are both 0.5. The z of -1
  // marks a valid result, since an empty viewport gives 0 there.
  EXPECT_EQ(mPass->getNormalizedPoint(mView, 400, 300, false), OvVec3<float>(0.5f, 0.5f, -1.0f));
  EXPECT_EQ(mPass->getNormalizedPointd(mView, 600, 450, false), OvVec3<double>(0.75, 0.75, -1.0));
  // Turned over: 600 - 149 - 1 is 450.
  EXPECT_EQ(mPass->getNormalizedPointd(mView, 600, 149, true), OvVec3<double>(0.75, 0.75, -1.0));
  // The right half of the canvas: the viewport follows the view's area.
  mView->setHorizontalAnchors(0.5, 1.0);
  // The viewport now starts at 400 and is 400 wide, so x is (600 - 400) / 400 = 0.5. The same
  // pixel gave 0.75 on the full canvas.
  EXPECT_EQ(mPass->getNormalizedPointd(mView, 600, 300, false), OvVec3<double>(0.5, 0.5, -1.0));
  // An empty area gives zeros and default rays.
  mView->setHorizontalAnchors(0.5, 0.5);
  // The width is 0 here, so dividing by it has no meaning; the three calls below must return their
  // defaults and not infinities or NaN.
  EXPECT_EQ(mPass->getNormalizedPointd(mView, 600, 300, false), OvVec3<double>(0.0, 0.0, 0.0));
  EXPECT_EQ(mPass->getRay(mView, 600, 300, false), OvRay<double>());
  EXPECT_EQ(mPass->unproject(mView, 600, 300, false, 0.5), OvVec3<double>(0.0, 0.0, 0.0));
}

TEST_F(OvPassRayTest, RaysStartAtNearAndPassThroughTheProjectedPoint)
{
  // Each row pairs a world point with the pixel it projects to. For the last one, x = -3 in the
  // range (-4, 4) is 1/8 of the way across, which is pixel 100.
  const struct
  {
    bool perspective;
    OvVec3<double> world;
    int x;
    int y;
  } cases[] = {{true, OvVec3<double>(0.0, 0.0, 0.0), 400, 300},
               {true, OvVec3<double>(5.0, 3.75, 0.0), 600, 450},
               {true, OvVec3<double>(-10.0, -7.5, 0.0), 0, 0},
               {false, OvVec3<double>(2.0, 1.5, -20.0), 600, 450},
               {false, OvVec3<double>(-3.0, 0.0, 0.0), 100, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.perspective ? "perspective " : "orthographic ") << c.x << ", " << c.y);
    setCamera(mPass->editProjection(), mPass->editViewpoint(), c.perspective);
    const OvRay<double> ray = mPass->getRay(mView, c.x, c.y, false);
    const OvRay<double> rayd = mPass->getRayd(mView, c.x, c.y, false);
    // Without a scaling viewpoint both orders give the same ray.
    EXPECT_TRUE(vectorsNear(ray.getOrigin(), rayd.getOrigin(), cTolerance));
    EXPECT_TRUE(vectorsNear(ray.getDirection(), rayd.getDirection(), cTolerance));
    EXPECT_NEAR(distanceToRay(ray, c.world), 0.0, 1e-9);
    // The distance check above accepts the whole line, so this one makes sure the point lies in
    // front of the origin and the ray is not reversed.
    EXPECT_GT((c.world - ray.getOrigin()).dot(ray.getDirection()), 0.0);
    const OvRay<double> local = mPass->getLocalRayd(mView, c.x, c.y, false);
    if (c.perspective) {
      // The local ray is in camera coordinates. Perspective rays start at the eye there, whereas
      // the orthographic rays share the direction -z and differ by their origin.
      EXPECT_EQ(local.getOrigin(), OvVec3<double>(0.0, 0.0, 0.0));
      // One near distance from the eye.
      EXPECT_NEAR((ray.getOrigin() - OvVec3<double>(0.0, 0.0, 10.0)).getLength(), 1.0, cTolerance);
    } else {
      EXPECT_EQ(local.getDirection(), OvVec3<double>(0.0, 0.0, -1.0));
      // The near plane is 1 in front of the eye: 10 - 1 = 9.
      EXPECT_NEAR(ray.getOrigin().z, 9.0, cTolerance);
    }
    // The turned-over pixel of the pass: height - y - 1.
    const OvRay<double> flipped = mPass->getRayd(mView, c.x, 600 - c.y - 1, true);
    // For y = 450 the turned-over pixel passed in is 600 - 450 - 1 = 149, which maps back to 450.
    // Leaving out the -1 would aim one pixel row away.
    EXPECT_TRUE(vectorsNear(flipped.getDirection(), rayd.getDirection(), cTolerance));
  }
}

TEST_F(OvPassRayTest, UnprojectUndoesProjectAtEveryDepth)
{
  for (bool perspective : {true, false}) {
    setCamera(mPass->editProjection(), mPass->editViewpoint(), perspective);
    // The window depths 0 and 1 are the near and far planes.
    const OvVec3<double> nearPoint = mPass->unproject(mView, 600, 450, false, 0.0);
    const OvVec3<double> farPoint = mPass->unproject(mView, 600, 450, false, 1.0);
    if (perspective) {
      EXPECT_TRUE(vectorsNear(OvVec3<double>(0.5, 0.375, 9.0), nearPoint, 1e-9));
      // The far point is compared more loosely than the near one, as its coordinates are up to a
      // hundred times larger.
      EXPECT_TRUE(vectorsNear(OvVec3<double>(50.0, 37.5, -90.0), farPoint, 1e-6));
    } else {
      EXPECT_TRUE(vectorsNear(OvVec3<double>(2.0, 1.5, 9.0), nearPoint, 1e-9));
      EXPECT_TRUE(vectorsNear(OvVec3<double>(2.0, 1.5, -40.0), farPoint, 1e-9));
    }
    // Inside the window and the depth range: the edges themselves would rest on rounding.
    for (int x : {1, 123, 400, 799})
      for (int y : {1, 77, 599})
        for (double depth : {0.001, 0.25, 0.5, 0.999}) {
          // Names the failing combination; without it a failure inside the nested loops would not
          // show which pixel or depth was in use.
          SCOPED_TRACE(::testing::Message() << perspective << " " << x << ", " << y << " at " << depth);
          const OvVec3<double> world = mPass->unproject(mView, x, y, false, depth);
          OvVec2<double> screen;
          // The depth test is on, so the point must come back inside the near and far planes as
          // well as on its pixel.
          EXPECT_TRUE(mPass->project(mView, world, screen, false, true));
          EXPECT_NEAR(screen.x, x, 1e-6);
          EXPECT_NEAR(screen.y, y, 1e-6);
          // Turned over: height - y.
          EXPECT_TRUE(vectorsNear(world, mPass->unproject(mView, x, 600 - y, true, depth), 1e-9));
        }
  }
  // The view's own form is the near plane.
  setCamera(mPass->editProjection(), mPass->editViewpoint(), true);
  // This form takes no depth and must equal the pass's result for depth 0.
  EXPECT_TRUE(vectorsNear(OvVec3<double>(0.5, 0.375, 9.0), mView->unproject(600, 450, false), 1e-9));
}

// Off-centre cameras (the eye at the left edge of the image): the frustum (0, 2) x (-0.75,
// 0.75) at near 1, far 100, and the box (0, 8) x (-3, 3) from 1 to 50. Pixels unproject to
// hand-computed points of the near and far planes, those points project back onto the pixels
// and the rays through the pixels pass through them.
TEST_F(OvPassRayTest, OffCentreCamerasUnprojectProjectAndCastThroughTheirOwnPixels)
{
  struct OvRow
  {
    // Selects the frustum or the box, which the loop sets again for every row.
    bool perspective;
    int x, y;
    OvVec3<double> nearPoint;
    OvVec3<double> farPoint;
  };
  // In the third row, pixel 400 is half of the width (0, 2), so x = 1, and 450 is 0.75 of the
  // height, so y = 0.375; the far point is 100 times that. In the box, pixel 700 is 7/8 of the
  // width (0, 8), so x = 7 on both planes.
  const OvRow rows[] = {
      {true, 0, 300, {0.0, 0.0, 9.0}, {0.0, 0.0, -90.0}},
      {true, 800, 300, {2.0, 0.0, 9.0}, {200.0, 0.0, -90.0}},
      {true, 400, 450, {1.0, 0.375, 9.0}, {100.0, 37.5, -90.0}},
      {true, 200, 0, {0.5, -0.75, 9.0}, {50.0, -75.0, -90.0}},
      {false, 0, 300, {0.0, 0.0, 9.0}, {0.0, 0.0, -40.0}},
      {false, 400, 450, {4.0, 1.5, 9.0}, {4.0, 1.5, -40.0}},
      {false, 700, 150, {7.0, -1.5, 9.0}, {7.0, -1.5, -40.0}},
  };
  // A single-pass view over the whole canvas with the same camera.
  OvGraphicsView* single = OvGraphicsView::create();
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  mCanvas->attachCanvasToViews(true);
  for (const OvRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << (row.perspective ? "perspective " : "orthographic ") << row.x << ", "
                                      << row.y);
    // Both cameras get the same projection, so the single-pass view and the pass can be held to
    // the same row.
    for (OvProjection* projection : {&mPass->editProjection(), &single->editProjection()}) {
      if (row.perspective)
        projection->setPerspectiveFrustum(0.0, 2.0, -0.75, 0.75, 1.0, 100.0);
      else
        projection->setOrthographicFrustum(0.0, 8.0, -3.0, 3.0, 1.0, 50.0);
      projection->setAspectDependantEnabled(false);
    }
    mPass->editViewpoint().setMatrix(cameraAtTen());
    single->editViewpoint().setMatrix(cameraAtTen());
    EXPECT_TRUE(vectorsNear(row.nearPoint, single->unproject(row.x, row.y, false), 1e-9)) << "single-pass view";
    OvVec2<double> viewScreen(-1.0, -1.0);
    // The answer is not checked, only the pixel: rows at x = 0, x = 800 or y = 0 lie on the
    // window's edge, where rounding could decide it either way.
    single->project((row.nearPoint + row.farPoint) * 0.5, viewScreen, false, true);
    EXPECT_NEAR(viewScreen.x, row.x, 1e-3) << "single-pass view";
    EXPECT_NEAR(viewScreen.y, row.y, 1e-3) << "single-pass view";
    EXPECT_NEAR(distanceToRay(single->getRayd(row.x, row.y, false), row.farPoint), 0.0, 1e-6) << "single-pass view";
    EXPECT_TRUE(vectorsNear(row.nearPoint, mPass->unproject(mView, row.x, row.y, false, 0.0), 1e-9));
    EXPECT_TRUE(vectorsNear(row.farPoint, mPass->unproject(mView, row.x, row.y, false, 1.0), 1e-6));
    EXPECT_TRUE(vectorsNear(row.nearPoint, mView->unproject(row.x, row.y, false), 1e-9));
    // Halfway between the planes, in the world.
    const OvVec3<double> between = (row.nearPoint + row.farPoint) * 0.5;
    // The near and far points of a row lie on one line through its pixel, so their midpoint must
    // project there too. For the third row it is (50.5, 18.9375, -40.5), which is 50.5 from the
    // eye in depth, and 50.5 / 50.5 = 1 is again the middle of (0, 2).
    OvVec2<double> screen(-1.0, -1.0);
    mPass->project(mView, between, screen, false, true);
    EXPECT_NEAR(screen.x, row.x, 1e-6);
    EXPECT_NEAR(screen.y, row.y, 1e-6);
    const OvRay<double> ray = mPass->getRayd(mView, row.x, row.y, false);
    // A perspective ray starts one near distance from the eye measured along the ray, so away from
    // the viewing axis its origin is not on the near plane. The near-plane point of pixel (400,
    // 450), for example, is about 1.46 from the eye, while the ray starts at 1. Orthographic rays
    // do start on the plane.
    if (row.perspective)
      EXPECT_NEAR((ray.getOrigin() - OvVec3<double>(0.0, 0.0, 10.0)).getLength(), 1.0, 1e-9) << "one near away";
    else
      EXPECT_TRUE(vectorsNear(row.nearPoint, ray.getOrigin(), 1e-9)) << "on the near plane";
    EXPECT_NEAR(distanceToRay(ray, row.farPoint), 0.0, 1e-6);
    EXPECT_GT((row.farPoint - ray.getOrigin()).dot(ray.getDirection()), 0.0);
  }
}

TEST_F(OvPassRayTest, ScreenProjectionRoundsDownAndSitsHalfwayInDepth)
{
  setCamera(mPass->editProjection(), mPass->editViewpoint(), true);
  // x' = 0.501 at near: 600.4 pixels; y' = -0.3751: 149.95 pixels.
  const OvVec3<double> world(5.01, -3.751, 0.0);
  OvVec3<double> out;
  EXPECT_TRUE(mPass->computeScreenProjection(mView, out, world, false));
  // The pixel is rounded down to whole numbers, 600.4 to 600 and 149.96 to 149, so the comparison
  // can be exact. The z is minus the middle of near and far: -(1 + 100) / 2 = -50.5, whatever the
  // depth of the point.
  EXPECT_EQ(out, OvVec3<double>(600.0, 149.0, -50.5));
  OvMat4<double> matrix;
  EXPECT_TRUE(mView->computeScreenProjection(matrix, world, true));
  EXPECT_FALSE(matrix.isIdentity());
  // The matrix form carries the same result as a translation; the two diagonal entries checked
  // after it keep the value 1 they have in an identity matrix.
  EXPECT_EQ(matrix.getTranslation(), OvVec3<double>(600.0, 149.0, -50.5));
  EXPECT_EQ(matrix(0, 0), 1.0);
  EXPECT_EQ(matrix(3, 3), 1.0);
  // Behind the eye: the pixel is still given, the answer is false.
  EXPECT_FALSE(mPass->computeScreenProjection(mView, out, OvVec3<double>(0.0, 0.0, 20.0), false));
  EXPECT_EQ(out, OvVec3<double>(400.0, 300.0, -50.5));
}

// A pass that notes the pick requests it is given.
class OvPickRecordingPass : public OvGraphicsPass
{
public:
  static OvPickRecordingPass* create()
  {
    OvPickRecordingPass* pass = new OvPickRecordingPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    return pass;
  }
  // Each overload writes its own leading word, so the journal shows which form of pick arrived as
  // well as its arguments. The result list is left alone.
  void pick(const OvRay<double>& ray, std::vector<OvIntersected*>&, const OvIntersectionContext&) override
  {
    mCalls.push_back("ray " + std::to_string(ray.getDirection().z));
  }
  void pick(const OvGraphicsViewMultiPass*, unsigned x, unsigned y, std::vector<OvIntersected*>&,
            const OvIntersectionContext&) override
  {
    mCalls.push_back("pixel " + std::to_string(x) + " " + std::to_string(y));
  }
  void pick(const OvGraphicsViewMultiPass*, float x, float y, std::vector<OvIntersected*>&,
            const OvIntersectionContext&) override
  {
    // Cut down to whole numbers so that the text does not depend on how a float is printed.
    mCalls.push_back("point " + std::to_string(int(x)) + " " + std::to_string(int(y)));
  }
  void pick(const OvGraphicsViewMultiPass*, unsigned x, unsigned y, unsigned width, unsigned height,
            std::vector<OvIntersected*>&, const OvIntersectionContext&) override
  {
    mCalls.push_back("area " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                     std::to_string(height));
  }
  std::vector<std::string> mCalls;
};

TEST_F(OvPassRayTest, PicksReachTheMainPassWithStereoMappedPixels)
{
  OvPickRecordingPass* pass = OvPickRecordingPass::create();
  // Replaces the fixture's pass as the main pass, so this test works with its own pointer from
  // here on and not with mPass.
  mView->setMainPass(pass, true);
  // Set before the picks, because the view maps pixels by the canvas's stereo mode at the time of
  // the call.
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  std::vector<OvIntersected*> results;
  const OvIntersectionContext context;
  // Squeezed side by side on 800 pixels: 700 is 300 in the right eye, doubled.
  mView->pick(700u, 20u, results, context);
  mView->pick(700.0f, 20.0f, results, context);
  // The corner is mapped and the size is not: x = 100 is in the left eye and doubles to 200, while
  // the 5 x 6 extent arrives unchanged.
  mView->pick(100u, 30u, 5u, 6u, results, context);
  mView->pick(OvRay<double>(OvVec3<double>(), OvVec3<double>(0.0, 0.0, -1.0)), results, context);
  // A disabled view must pass nothing on, so the pick at (1, 1) may not appear in the journal.
  mView->disable();
  mView->pick(1u, 1u, results, context);
  // Four entries for five picks, in call order. The whole-pixel form was mapped from 700 to 600,
  // while the floating-point form arrived as 700. The ray's z is printed with the six decimals of
  // std::to_string.
  EXPECT_EQ(pass->mCalls,
            (std::vector<std::string>{"pixel 600 20", "point 700 20", "area 200 30 5 6", "ray -1.000000"}));
  EXPECT_TRUE(results.empty());
  mView->enable();
  // The projections map the pixel the same way.
  setCamera(pass->editProjection(), pass->editViewpoint(), true);
  // 700 maps to (700 - 400) * 2 = 600, and 600 / 800 is 0.75. The height is not split, so y stays
  // 300 / 600 = 0.5.
  EXPECT_EQ(mView->getNormalizedPointd(700, 300, false), OvVec3<double>(0.75, 0.5, -1.0));
  // The mapping happens in the view, not in the pass: the pass is given the mapped pixel 600
  // directly. Both then do the same arithmetic, hence the tolerance of 0.
  EXPECT_TRUE(vectorsNear(mView->getRayd(700, 300, false).getDirection(),
                          pass->getRayd(mView, 600, 300, false).getDirection(), 0.0));
  // Without a main pass nothing is asked and the answers are empty.
  mView->setMainPass(nullptr, true);
  mView->pick(700u, 20u, results, context);
  // With no pass there is no camera to ask, so a default ray comes back, and project below answers
  // false.
  EXPECT_EQ(mView->getRay(700, 300, false), OvRay<double>());
  OvVec2<double> screen;
  EXPECT_FALSE(mView->project(OvVec3<double>(), screen, false, false));
}

// ---- The single-pass view

class OvViewProjectionTest : public ::testing::Test
{
protected:
  // A failed assertion in SetUp keeps the test body from running, so the body can use the view
  // without checking the insertion again.
  void SetUp() override
  {
    mCanvas = std::make_unique<OvCanvas>(800, 600);
    mView = OvGraphicsView::create();
    ASSERT_TRUE(mCanvas->insertGraphicsView(mView, -1));
    mCanvas->attachCanvasToViews(true);
  }

  std::unique_ptr<OvCanvas> mCanvas;
  OvGraphicsView* mView = nullptr;
};

TEST_F(OvViewProjectionTest, PixelsRaysAndNearPointsOfTheView)
{
  setCamera(mView->editProjection(), mView->editViewpoint(), true);
  EXPECT_EQ(mView->getNormalizedPointd(600, 450, false), OvVec3<double>(0.75, 0.75, -1.0));
  // The view turns over with height - y, without the pass's extra pixel.
  EXPECT_EQ(mView->getNormalizedPointd(600, 150, true), OvVec3<double>(0.75, 0.75, -1.0));
  // Turning over row 0 gives 600 - 0 = 600, so y reaches exactly 1.0. The pass's rule would give
  // 599 and stay below 1.
  EXPECT_EQ(mView->getNormalizedPoint(0, 0, true), OvVec3<float>(0.0f, 1.0f, -1.0f));
  EXPECT_TRUE(vectorsNear(OvVec3<double>(0.5, 0.375, 9.0), mView->unproject(600, 450, false), 1e-12));
  const OvRay<double> ray = mView->getRayd(600, 450, false);
  EXPECT_NEAR(distanceToRay(ray, OvVec3<double>(5.0, 3.75, 0.0)), 0.0, 1e-9);
  EXPECT_NEAR((ray.getOrigin() - OvVec3<double>(0.0, 0.0, 10.0)).getLength(), 1.0, 1e-12);
  // The two forms are compared with a wider tolerance than the double-precision checks above.
  EXPECT_TRUE(vectorsNear(ray.getDirection(), mView->getRay(600, 450, false).getDirection(), 1e-7));
  OvVec3<double> out;
  EXPECT_TRUE(mView->computeScreenProjection(out, OvVec3<double>(5.01, -3.751, 0.0), false));
  // The same point and the same result as in the pass test, so both kinds of view round down and
  // report the mid-depth alike.
  EXPECT_EQ(out, OvVec3<double>(600.0, 149.0, -50.5));

  // Side by side in half-width mode: the right half of the canvas maps onto the left.
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  mCanvas->setSplitScreenMode(OvCanvas::eSplitScreenHalfWidth);
  // Pixel 600 is 200 into the right half, and 200 / 800 is 0.25. Unlike the squeezed mode of the
  // multipass test, the offset is not doubled.
  EXPECT_EQ(mView->getNormalizedPointd(600, 300, false), OvVec3<double>(0.25, 0.5, -1.0));

  // An empty viewport gives zeros and default rays.
  mView->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 0, 600));
  EXPECT_EQ(mView->getNormalizedPoint(10, 10, false), OvVec3<float>(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(mView->getLocalRay(10, 10, false), OvRay<double>());
  EXPECT_EQ(mView->unproject(10, 10, false), OvVec3<double>(0.0, 0.0, 0.0));
}

} // namespace
} // namespace OvPickingTestCases
