/*
 * Renders small scenes through scene views on a 32 x 32 EGL canvas and checks pixels, picks,
 * frustums, stereo eyes and reports. A fixture builds a red quad and an orthographic camera before
 * each case; the canvas owns the views inserted into it, and the scene owns its nodes. Binding a
 * camera to a view makes the camera's scene the view's root, and most cases probe how that link
 * survives moves, clones and destruction. The pick cases collect raw records that they must
 * destroy themselves. Two parameterised suites at the end check the class's registration and what
 * a view or a camera pass does once its camera is gone.
 */
#include "SceneGraphPackage/Tests/OvSceneGraphTestSupport.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace OvScene;
using OvFoundation::OvVec3;
using OvGraphics::OvCanvas;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;
using OvScene::Testing::OvBoxNode;

namespace {

// The fixture's camera is 2 units high, so on this canvas one world unit is 16 pixels and the
// view's centre falls at pixel 16. The quad from -0.5 to 0.5 therefore covers pixels 8 to 24 both
// ways, which the pixel and pick coordinates below rely on.
const unsigned cViewCanvasSize = 32;
const std::array<int, 4> cViewRed{255, 0, 0, 255};
const std::array<int, 4> cViewBlue{0, 0, 255, 255};
// Compared whole with the collected report, so the trailing space counts.
const char* const cForeignRootError =
    "OvSceneView::setRootNode => The root node has a different scene than the active camera so it has not been set ";
const char* const cRootResetWarning =
    "OvSceneView::cameraSceneChanged => The root node has been automatically reseted to the new scene of the active "
    "camera";

// A scene S holding a red quad of half the view's size and an orthographic camera looking at
// it with a blue background; an EGL canvas of 32 x 32 for the views. Reports are collected.
class OvSceneViewTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // The canvas comes first because the fixture's drawing and reading need its device. A failed
  // ASSERT inside a helper returns from that helper alone; the wrapper makes SetUp stop as well,
  // and GoogleTest then skips the test body.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cViewCanvasSize, 8));
    ASSERT_NO_FATAL_FAILURE(makeRedQuadScene(&mShape));
  }
  // The returned pointer is borrowed: the canvas ends the view at TearDown, unless the case takes
  // it off the canvas first. The insertion is checked with EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  OvSceneView* addView(OvGraphics::OvPipeSharingPolicy policy)
  {
    OvSceneView* view = OvSceneView::create(policy, OvGraphics::eOwnPipe);
    EXPECT_TRUE(mCanvas->insertGraphicsView(view, -1));
    return view;
  }

  // Borrowed from the scene, which destroys the quad with itself. A case that ends the quad or its
  // scene sets this to null so that no stale pointer is left behind.
  OvShapeNode* mShape = nullptr;
};

} // namespace

// The view is created by hand and not with addView, so that its state can be checked before it
// joins a canvas: camera, root and scene are bound at once, while the scene pipeline waits for the
// canvas.
TEST_F(OvSceneViewTest, ViewDrawsTheCameraSceneOnceItHasACanvas)
{
  OvSceneView* view = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);
  EXPECT_EQ(view->getRootNode(), mScene);
  EXPECT_EQ(view->getScene(), mScene);
  EXPECT_FALSE(view->getScenePipeline()) << "no canvas, no pipeline";
  ASSERT_EQ(mCamera->getNbSceneViews(), 1u);
  // The addresses are compared, not the values: the view uses the camera's own viewpoint object,
  // which is why moving the camera further down needs no call on the view.
  EXPECT_EQ(&view->getViewpoint(), mCamera->editViewpoint()) << "the view looks through the camera";

  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  EXPECT_TRUE(view->getScenePipeline());
  mCanvas->render();
  // Pixel 16 lies inside the quad's span of 8 to 24, while 2 and 29 lie outside it on opposite
  // corners, so a quad drawn too large or off centre fails one of the three.
  EXPECT_EQ(pixel(16, 16), cViewRed);
  EXPECT_EQ(pixel(2, 2), cViewBlue);
  EXPECT_EQ(pixel(29, 29), cViewBlue);

  // Moving the camera moves the picture: half a view to the right leaves the centre blue.
  mCamera->setPosition(OvVec3<double>(1.0, 0.0, 0.0));
  // With the camera at x = 1 the quad spans -1.5 to -0.5 in view coordinates. Its visible part
  // ends at pixel 8, so pixel 4 is red and the centre, now looking at x = 1, is blue.
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cViewBlue);
  EXPECT_EQ(pixel(4, 16), cViewRed);

  // Without a camera the view draws nothing of the scene.
  view->setCameraNode(nullptr);
  EXPECT_EQ(view->getRootNode(), nullptr);
  EXPECT_EQ(mCamera->getNbSceneViews(), 0u);
  mCanvas->render();
  // What colour a view without a camera leaves is not fixed here. The check is just that pixel 4,
  // red in the frame before, no longer shows the quad.
  EXPECT_NE(pixel(4, 16), cViewRed);
  EXPECT_TRUE(mReports.take().empty());
}

// The policy decides where a view's scene pipeline comes from: views with the shared policy on one
// canvas get the same one, an own-pipe view gets one for itself, and an external one has none
// until it is given one.
TEST_F(OvSceneViewTest, SharedPolicyViewsShareOnePipelineAndOwnOnesDoNot)
{
  OvSceneView* shared1 = addView(OvGraphics::eSharedPipe);
  OvSceneView* shared2 = addView(OvGraphics::eSharedPipe);
  OvSceneView* own = addView(OvGraphics::eOwnPipe);
  OvSceneView* external = addView(OvGraphics::eExternalPipe);
  ASSERT_TRUE(shared1->getScenePipeline());
  EXPECT_TRUE(shared1->getScenePipeline() == shared2->getScenePipeline());
  ASSERT_TRUE(own->getScenePipeline());
  EXPECT_FALSE(own->getScenePipeline() == shared1->getScenePipeline());
  EXPECT_FALSE(external->getScenePipeline());
  external->setScenePipeline(own->getScenePipeline());
  EXPECT_TRUE(external->getScenePipeline() == own->getScenePipeline());
  // The call is made on a view with the own-pipe policy, which ignores it and keeps its pipeline.
  own->setScenePipeline(shared1->getScenePipeline());
  EXPECT_FALSE(own->getScenePipeline() == shared1->getScenePipeline()) << "only policy 2 takes one";
  // The false flag takes the view off the canvas without destroying it. From here the case owns
  // it, hence the destroy call at the end.
  mCanvas->removeGraphicsView(*external, false);
  EXPECT_FALSE(external->getScenePipeline()) << "detaching drops even a given pipeline";
  external->destroy();
}

TEST_F(OvSceneViewTest, RootFollowsTheCameraScene)
{
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);

  struct Case
  {
    const char* name;
    OvNodeInterface* root;
    OvNodeInterface* expected;
    std::vector<std::string> reports;
  };
  OvSceneNode* other = OvSceneNode::create();
  OvBoxNode* foreign = OvBoxNode::create();
  ASSERT_TRUE(other->insertChild(foreign, 0));
  // The rows run in order on one view and build on each other: the refused foreign node leaves the
  // quad set by the row before it as the root. The null row then clears the root without a report,
  // although the camera is still bound.
  const Case cases[] = {
      {"a node of the camera's scene", mShape, mShape, {}},
      {"a node of another scene", foreign, mShape, {cForeignRootError}},
      {"null, stored without being read", nullptr, nullptr, {}},
      {"the scene root again", mScene, mScene, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setRootNode(c.root);
    EXPECT_EQ(view->getRootNode(), c.expected);
    // Taking the reports also empties the collector, so each row sees just its own; otherwise the
    // foreign row's error would show up again in the null row.
    EXPECT_EQ(mReports.take(), c.reports);
  }

  // Binding the same camera again resets a custom root to the camera's scene.
  view->setRootNode(mShape);
  // Rebinding counts as one view, not two: the camera's list of views still has a single entry
  // afterwards.
  view->setCameraNode(mCamera);
  EXPECT_EQ(view->getRootNode(), mScene);
  EXPECT_EQ(mCamera->getNbSceneViews(), 1u);

  // The camera moves to another scene: a root that was the old scene is replaced silently,
  // a sub-node with a warning.
  ASSERT_NE(mScene->removeChild(*mCamera, false), nullptr);
  EXPECT_EQ(view->getRootNode(), nullptr) << "the camera left every scene";
  ASSERT_TRUE(mScene->insertChild(mCamera, 1));
  EXPECT_EQ(view->getRootNode(), mScene);
  EXPECT_TRUE(mReports.take().empty());
  view->setRootNode(mShape);
  ASSERT_NE(mScene->removeChild(*mCamera, false), nullptr);
  ASSERT_TRUE(other->insertChild(mCamera, 1));
  EXPECT_EQ(view->getRootNode(), other);
  // The camera left one scene and joined another, yet one warning covers both steps. It is given
  // because the root was the quad, a choice of the caller's that the move discards.
  const std::vector<std::string> warned = mReports.take();
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0], cRootResetWarning);
  // The camera was moved into this scene and dies with it, so the fixture's pointer is cleared
  // next. The quad stays in the fixture's own scene, which TearDown destroys.
  other->destroy();
  mCamera = nullptr;
  EXPECT_EQ(view->getCameraNode(), nullptr) << "a destroyed camera is forgotten";
  EXPECT_EQ(view->getRootNode(), nullptr);
  // Nothing is checked after this frame: it has to complete with neither a camera nor a root in
  // the view.
  mCanvas->render();
}

TEST_F(OvSceneViewTest, ShapeUnderATransformIsDrawnWhereItsParentPutsIt)
{
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);
  // Half the size, moved half a view to the right: the quad covers x in [0.25, 0.75].
  OvTransformNode* transform = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(transform, 0));
  // The quad already hangs directly under the scene. Inserting it here moves it, and the blue
  // centre pixel below shows that it is no longer drawn at its old place as well.
  ASSERT_TRUE(transform->insertChild(mShape, 0));
  transform->setScale(OvVec3<double>(0.5, 0.5, 1.0));
  transform->setPosition(OvVec3<double>(0.5, 0.0, 0.0));
  mCanvas->render();
  // The quad now covers pixels 20 to 28 across and 12 to 20 up. Pixel (24, 22) tests the scale: at
  // full height the quad would reach up to 24 and colour it red.
  EXPECT_EQ(pixel(24, 16), cViewRed);
  EXPECT_EQ(pixel(16, 16), cViewBlue);
  EXPECT_EQ(pixel(24, 22), cViewBlue);

  // A half turn about the view's centre as the centre of rotation puts it on the left.
  transform->setCenter(OvVec3<double>(-0.5, 0.0, 0.0));
  // The centre of rotation is relative to the transform's position: 0.5 - 0.5 = 0, the middle of
  // the view. A half turn about it carries the quad from the right half to the left.
  transform->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), M_PI));
  mCanvas->render();
  EXPECT_EQ(pixel(8, 16), cViewRed);
  EXPECT_EQ(pixel(24, 16), cViewBlue);
}

TEST_F(OvSceneViewTest, DestroyedRootIsNeverReadAgain)
{
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);
  view->setRootNode(mShape);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cViewRed);
  mShape->destroy();
  mShape = nullptr;
  // The root becomes null and does not fall back to the camera's scene. The camera is still bound,
  // so the next frame shows its blue background where the quad was.
  EXPECT_EQ(view->getRootNode(), nullptr);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cViewBlue);
}

// Neither view joins a canvas, so nothing else owns them and the case destroys both. The root is
// set to the quad and not left at the scene, because a clone that merely bound the camera again
// would end up with the scene as its root.
TEST_F(OvSceneViewTest, CloneKeepsPoliciesCameraAndRoot)
{
  OvSceneView* view = OvSceneView::create(OvGraphics::eExternalPipe, OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);
  view->setRootNode(mShape);
  OvSceneView* copy = OvSceneView::cast(view->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getScenePipeSharingPolicy(), OvGraphics::eExternalPipe);
  EXPECT_EQ(copy->getCameraNode(), mCamera);
  EXPECT_EQ(copy->getRootNode(), mShape);
  EXPECT_EQ(mCamera->getNbSceneViews(), 2u);
  copy->destroy();
  view->destroy();
  EXPECT_EQ(mCamera->getNbSceneViews(), 0u) << "a view leaves its camera as it ends";
}

namespace {
// A scene view that lets the test build the frustum of a pixel rectangle.
class OvRectangleView : public OvSceneView
{
public:
  // The constructor is private, so this is the way to make one: on the heap, as the canvas that
  // takes the view also ends it.
  static OvRectangleView* make() { return new OvRectangleView; }
  using OvSceneView::computeRestrictedFrustum;

private:
  OvRectangleView()
    : OvSceneView(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe)
  {
  }
};

// The pick calls fill the vector with raw records that the caller owns. Clearing it after
// destroying them lets the same vector go into the next pick without stale pointers.
void destroyViewPickRecords(std::vector<OvGraphics::OvIntersected*>& records)
{
  for (OvGraphics::OvIntersected* record : records)
    record->destroy();
  records.clear();
}
} // namespace

// The fraction form aims at the fractions of the viewport, the pixel form at the window point
// (origin top left); both reach the root through the view, which the root's methods see.
TEST_F(OvSceneViewTest, PicksAimAtTheWindowPointThroughTheRoot)
{
  // The scope and the vector are locals that end with the test body, before TearDown destroys the
  // scene. The leaf uses both, so it must be removed from the scene before the body returns.
  Testing::OvPickLeafTypeScope scope;
  std::vector<std::string> tested;
  Testing::OvPickLeaf* leaf = Testing::OvPickLeaf::make("leaf", OvVec3<double>(0, 0, -0.5), tested);
  // The box is far larger than the 2-unit view, so the ray of each pixel aimed at meets it.
  leaf->setBox(OvVec3<double>(0, 0, -0.5), 100.0);
  ASSERT_TRUE(mScene->insertChild(leaf, 2));
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  const OvGraphics::OvIntersectionContext context;
  std::vector<OvGraphics::OvIntersected*> results;

  // No camera, so no root: no form reaches the scene.
  view->pick(0.5f, 0.5f, results, context);
  view->pick(16u, 16u, results, context);
  view->pick(view->getRay(16, 16, true), results, context);
  EXPECT_TRUE(tested.empty());
  EXPECT_TRUE(results.empty());

  view->setCameraNode(mCamera);
  ASSERT_EQ(view->getRootNode(), mScene);
  struct Case
  {
    float fx, fy;
    int x, y;
  };
  // The fractions are scaled by the 32-pixel canvas and cut to whole pixels: 0.25 gives 8 and 0.75
  // gives 24, while 0.999 gives 31.968 and so 31. Rounding would give 32, one pixel past the edge.
  const Case cases[] = {{0.5f, 0.5f, 16, 16}, {0.25f, 0.75f, 8, 24}, {0.999f, 0.0f, 31, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const OvFoundation::OvRay<double> expected = view->getRay(c.x, c.y, true);
    // Orthographic rays are parallel, so the origin alone tells pixels apart. This makes sure that
    // neighbouring pixels do differ, without which the equal origins below would prove nothing.
    ASSERT_NE(expected.getOrigin(), view->getRay(c.x + 1, c.y, true).getOrigin());
    tested.clear();
    view->pick(c.fx, c.fy, results, context);
    EXPECT_EQ(tested, (std::vector<std::string>{"leaf"}));
    EXPECT_EQ(leaf->mLastRay.getOrigin(), expected.getOrigin());
    EXPECT_EQ(leaf->mLastSceneView, view);
    EXPECT_EQ(leaf->mLastScenePass, nullptr);
    // Cleared so that the pixel form has to pass the view along itself and cannot succeed on what
    // the fraction form left there.
    leaf->mLastSceneView = nullptr;
    view->pick(unsigned(c.x), unsigned(c.y), results, context);
    EXPECT_EQ(leaf->mLastRay.getOrigin(), expected.getOrigin());
    EXPECT_EQ(leaf->mLastSceneView, view);
  }
  // Three cases with two picks each give 6 records; a form that cleared the vector first would
  // leave fewer.
  EXPECT_EQ(results.size(), 6u) << "each pick appends its records";
  destroyViewPickRecords(results);

  // A root below the scene is picked alone; a root that leaves the leaf out picks nothing.
  view->setRootNode(leaf);
  tested.clear();
  view->pick(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -1)), results, context);
  EXPECT_EQ(tested, (std::vector<std::string>{"leaf"}));
  view->setRootNode(mShape);
  tested.clear();
  view->pick(0.5f, 0.5f, results, context);
  EXPECT_TRUE(tested.empty());
  // The leaf was not tested, but the quad is now the root and may have added a record of its own.
  destroyViewPickRecords(results);
  EXPECT_TRUE(mReports.take().empty());
  // The leaf goes before its type does.
  const int live = Testing::OvBoxNode::msLive;
  // The true flag destroys the leaf as well as detaching it, which the drop of the live count by
  // one confirms.
  mScene->removeChild(*leaf, true);
  EXPECT_EQ(Testing::OvBoxNode::msLive, live - 1);
}

// A pick through a view leaves out a node that an LOD decorator hides in that view: the
// orthographic camera's view measures its height, 2.
TEST_F(OvSceneViewTest, APickLeavesOutWhatAnLODDecoratorHidesInTheView)
{
  // The decorator is made around the quad where it already stands in the scene, so the picks reach
  // it from the scene root without a further insertion.
  OvLODDecorator* decorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), mShape));
  ASSERT_NE(decorator, nullptr);
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  view->setCameraNode(mCamera);
  const OvGraphics::OvIntersectionContext context;
  const struct
  {
    const char* name;
    double lower, upper;
    // The measured height is 2 in each row and the range moves around it: 1.5 to 2.5 holds it, 2.5
    // to 9 starts above it, and 0 to 1.5 ends below it.
    bool picked;
  } rows[] = {{"inside the range", 1.5, 2.5, true}, {"below it", 2.5, 9.0, false}, {"above it", 0.0, 1.5, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    decorator->setRange(OvFoundation::OvVec2<double>(row.lower, row.upper));
    std::vector<OvGraphics::OvIntersected*> results;
    view->pick(16u, 16u, results, context);
    EXPECT_EQ(!results.empty(), row.picked);
    destroyViewPickRecords(results);
    view->pick(16u, 16u, 2u, 2u, results, context);
    EXPECT_EQ(!results.empty(), row.picked) << "the rectangle form";
    destroyViewPickRecords(results);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The frustum of a pixel rectangle keeps what lies inside the rectangle between the near and
// far planes and leaves out what lies beyond each of its four sides, for both projections.
TEST_F(OvSceneViewTest, RestrictedFrustumHoldsTheRectangle)
{
  OvRectangleView* view = OvRectangleView::make();
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  // The camera is moved and turned so that its axes differ from the world's. A frustum left in eye
  // coordinates would fail the points below.
  mCamera->setPosition(OvVec3<double>(1.0, 2.0, 3.0));
  mCamera->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5));
  view->setCameraNode(mCamera);
  // The sizes are measured outwards from (16, 16). Point (19, 21) is 3 and 5 pixels away, within 4
  // and 6; the outer points are 6 pixels off sideways or 8 pixels off vertically. Window y grows
  // downwards, so 24 is below.
  const unsigned x = 16, y = 16, dx = 4, dy = 6;
  struct Point
  {
    const char* name;
    int px, py;
    bool inside;
  };
  const Point points[] = {
      {"centre", 16, 16, true},           {"near a corner", 19, 21, true}, {"beyond the right", 22, 16, false},
      {"beyond the left", 10, 16, false}, {"below", 16, 24, false},        {"above", 16, 8, false},
  };
  struct Projection
  {
    const char* name;
    bool perspective;
    double nearDistance, farDistance;
  };
  // A near distance of -1 puts the near plane behind the eye, which an orthographic camera allows.
  // The frustum must still be finite there and begin at that plane, not at the eye.
  const Projection projections[] = {
      {"orthographic, near behind the eye", false, -1.0, 1.0},
      {"orthographic, near in front", false, 1.0, 50.0},
      {"perspective", true, 1.0, 50.0},
  };
  for (const Projection& projection : projections) {
    SCOPED_TRACE(projection.name);
    if (projection.perspective)
      mCamera->setPerspective(0.7853981633974483, projection.nearDistance, projection.farDistance);
    else
      mCamera->setOrthographic(2.0, projection.nearDistance, projection.farDistance);
    const OvGraphics::OvView& eyeView = *view->getViewSafe();
    const OvFoundation::OvMat4<double>& frame = eyeView.getViewpoint().getMatrix();
    OvVec3<double> forward;
    frame.transformVector(OvVec3<double>(0, 0, -1), forward);
    const double depth = projection.farDistance - projection.nearDistance;
    // The point of the pixel halfway between the near and far planes, and one beyond far.
    auto along = [&](int px, int py, double fraction) {
      const OvVec3<double> onNear = view->unproject(px, py, true);
      // Orthographic rays all run along the camera's forward direction, so the distance can be
      // added directly to the point on the near plane.
      if (!projection.perspective)
        return onNear + forward * (depth * fraction);
      const OvVec3<double> eye = frame.getTranslation();
      const OvVec3<double> step = onNear - eye;
      // The step from the eye to the near plane covers nearDistance in depth, so dividing by it
      // turns the wanted depth into a multiple of the step. With planes 1 and 50, fraction 0.5
      // moves 24.5 steps on from depth 1 to 25.5, halfway between the planes.
      return onNear + step * (depth * fraction / projection.nearDistance);
    };
    OvFoundation::OvFrustum<double> frustum;
    view->computeRestrictedFrustum(x, y, dx, dy, frustum);
    EXPECT_EQ(frustum.getState(), OvFoundation::eFinite);
    for (const Point& point : points) {
      SCOPED_TRACE(point.name);
      EXPECT_EQ(frustum.contains(along(point.px, point.py, 0.5)), point.inside);
    }
    // Fractions outside 0 to 1 leave the range of the planes. With planes -1 and 1, 1.5 lands at
    // depth 2 and -0.5 at depth -2; with 1 and 50 they land at 74.5 and -23.5.
    EXPECT_FALSE(frustum.contains(along(16, 16, 1.5))) << "beyond the far plane";
    EXPECT_FALSE(frustum.contains(along(16, 16, -0.5))) << "before the near plane";
  }
}

namespace {
// Records, for every eye the canvas draws, the side, the left of the eye's frustum and the
// X of the eye's position.
class OvEyeRecordingView : public OvSceneView
{
public:
  struct Eye
  {
    int side;
    double left;
    double x;
  };
  static OvEyeRecordingView* make() { return new OvEyeRecordingView; }
  void computeStereoView() override
  {
    // The base class computes the stereo view that is read next, so it has to run first. Recording
    // before it would store the values of an earlier eye.
    OvSceneView::computeStereoView();
    const OvGraphics::OvView& stereo = getStereoView();
    mEyes.push_back({int(editCanvas()->getStereoSide()), stereo.getProjection().getLeft(),
                     stereo.getViewpoint().getMatrix().getTranslation().x});
  }
  std::vector<Eye> mEyes;

private:
  OvEyeRecordingView()
    : OvSceneView(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe)
  {
  }
};
} // namespace

TEST_F(OvSceneViewTest, StereoShiftsEachEyeByTheCameraParallax)
{
  OvEyeRecordingView* view = OvEyeRecordingView::make();
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  // The near distance is the float 0.1 widened to double, the same value the expected shift is
  // computed from, so that float rounding does not eat into the 1e-9 tolerance.
  mCamera->setPerspective(0.7853981633974483, double(0.1f), 100.0);
  mCamera->setPosition(OvVec3<double>(1.0, 2.0, 3.0));
  view->setCameraNode(mCamera);
  view->setRenderStereoLeftAndRight(true);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);

  view->setActivateEyeSeparationComputationForStereo(false);
  mCanvas->render();
  ASSERT_FALSE(view->mEyes.empty());
  // The frame without eye separation gives the unshifted frustum against which both eyes are
  // measured. It is copied, not referenced, because the vector is cleared before the second frame.
  const OvEyeRecordingView::Eye centre = view->mEyes.front();
  EXPECT_NEAR(centre.x, 1.0, 1e-12) << "without separation both eyes sit at the camera";
  view->mEyes.clear();
  view->setActivateEyeSeparationComputationForStereo(true);
  mCanvas->render();

  // Near distance times half the parallax over the convergence distance: 0.1 * 0.03 / 10 = 0.0003.
  // The case sets neither the parallax of 0.06 nor the distance of 10, so these are the camera's
  // defaults.
  const double shift = double(float(double(0.1f) * 0.5 * double(0.06f) / 10.0));
  EXPECT_NEAR(shift, 0.0003, 1e-9);
  const OvEyeRecordingView::Eye* left = nullptr;
  const OvEyeRecordingView::Eye* right = nullptr;
  for (const OvEyeRecordingView::Eye& eye : view->mEyes) {
    if (eye.side == OvGraphics::OvCanvasSection::eLeftSide)
      left = &eye;
    else
      right = &eye;
  }
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // The frustum shifts against the eye's own move so that both eyes agree at the convergence
  // distance: the left eye sits 0.03 towards -X, and its shift of 0.0003 at depth 0.1 grows to
  // 0.03 at depth 10, which cancels the move.
  EXPECT_NEAR(left->left - centre.left, shift, 1e-9) << "the left eye's frustum goes towards +X";
  EXPECT_NEAR(right->left - centre.left, -shift, 1e-9);
  EXPECT_NEAR(left->x, 1.0 - 0.03, 1e-6);
  EXPECT_NEAR(right->x - left->x, 0.06, 1e-6) << "the eyes are one parallax apart";
  mCanvas->setStereoMode(OvCanvas::eStereoOff);
}

// A convergence distance of 0 gives no parallax shift of the frustum in place of an infinite
// one: each eye keeps a finite frustum and still sees the quad in the middle of its half of the
// canvas, its eye moved by half the parallax.
TEST_F(OvSceneViewTest, EyesOfADegenerateStereoSetupKeepAFiniteFrustum)
{
  struct Row
  {
    const char* name;
    short convergence;
  };
  const Row rows[] = {
      {"noPixelShift", 0},
      {"withAPixelShift", 1},
  };
  OvEyeRecordingView* view = OvEyeRecordingView::make();
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  mCamera->setPerspective(0.7853981633974483, double(0.1f), 100.0);
  mCamera->setPosition(OvVec3<double>(0.0, 0.0, 3.0));
  mCamera->setStereoConvergenceDistance(0.0f);
  view->setCameraNode(mCamera);
  view->setRenderStereoLeftAndRight(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mCamera->setStereoConvergence(row.convergence);
    mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
    view->mEyes.clear();
    mCanvas->render();
    // One record for each eye; the vector is cleared before the frame so that the first row's eyes
    // do not count in the second.
    ASSERT_EQ(view->mEyes.size(), 2u);
    for (const OvEyeRecordingView::Eye& eye : view->mEyes) {
      EXPECT_TRUE(std::isfinite(eye.left)) << "side " << eye.side;
      const bool left = eye.side == OvGraphics::OvCanvasSection::eLeftSide;
      EXPECT_NEAR(eye.x, left ? -0.03 : 0.03, 1e-6);
    }
    // Side by side, each eye gets 16 of the 32 columns, so the halves are centred on columns 8 and
    // 24. An eye offset of 0.03 is small beside the quad's half width of 0.5, so the quad still
    // covers both centres.
    EXPECT_EQ(pixel(8, 16), cViewRed);
    EXPECT_EQ(pixel(24, 16), cViewRed);
    mCanvas->setStereoMode(OvCanvas::eStereoOff);
  }
}

namespace {
using namespace OvGraphics::Testing;
// Each method row gives a name, its argument types and, for a getter, its return type; the last
// entry ties a property to its getter and setter by name. A changed signature in the class's
// registration has to be changed here too.
const std::vector<OvClassRows> gSceneViewRows = {
    {"OvSceneView",
     "OvGraphicsPipeView",
     0,
     false,
     {method("activateEyeSeparationComputationForStereo", {}, typeid(bool)),
      method("setActivateEyeSeparationComputationForStereo", {&typeid(bool)}),
      method("setCameraNode", {&typeid(OvScene::OvCameraNode*)}),
      method("setRootNode", {&typeid(OvScene::OvNodeInterface*)}),
      method("getCameraNode", {}, typeid(OvScene::OvCameraNode*)),
      method("getScene", {}, typeid(OvScene::OvSceneNode*)),
      method("getSceneManager", {}, typeid(OvScene::OvSceneManager*)),
      method("getRootNode", {}, typeid(OvScene::OvNodeInterface*))},
     {},
     {{"UseSeparateStereoCamera", "activateEyeSeparationComputationForStereo",
       "setActivateEyeSeparationComputationForStereo"}}}};
class OvSceneViewRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvSceneViewRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SceneViews, OvSceneViewRegistrationTest, ::testing::ValuesIn(gSceneViewRows), classRowsName);

// The pixel-rectangle form picks the root with the rectangle's frustum: the camera's quad
// covers the middle half of the canvas.
TEST_F(OvSceneViewTest, RectanglePicksTheShapesInsideIt)
{
  OvSceneView* view = addView(OvGraphics::eOwnPipe);
  const OvGraphics::OvIntersectionContext context;
  std::vector<OvGraphics::OvIntersected*> results;
  view->pick(16u, 16u, 2u, 2u, results, context);
  EXPECT_TRUE(results.empty()) << "no camera, no root";

  view->setCameraNode(mCamera);
  struct Case
  {
    const char* name;
    unsigned x, y;
    std::size_t records;
  };
  // The quad's right edge is at pixel 24, so the third rectangle is only partly covered and still
  // yields a record: touching the shape is enough. The second one reaches at most pixel 4 and
  // stays clear of the quad, which starts at 8.
  const Case cases[] = {{"the centre", 16, 16, 1}, {"a corner", 2, 2, 0}, {"across the quad's edge", 24, 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->pick(c.x, c.y, 2u, 2u, results, context);
    // Fatal on a wrong count, because the first record is read next.
    ASSERT_EQ(results.size(), c.records);
    if (c.records != 0) {
      const OvIntersectedNode* record = OvIntersectedNode::cast(results[0]);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->getNode(), mShape);
    }
    destroyViewPickRecords(results);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Two views of one camera drawing a level-of-detail group: drawing keeps a level for each view
// (an entry keyed by the view), and a pick through a view under the current-level policy tests
// the level that view holds, not the other view's nor the finest.
TEST_F(OvSceneViewTest, EachViewKeepsItsOwnLevelOfDetailForDrawingAndPicking)
{
  Testing::OvPickLeafTypeScope scope;
  std::vector<std::string> tested;
  mShape->setIgnored(true);
  OvGroupNode* levels = OvGroupNode::create();
  for (const char* name : {"fine", "coarse"})
    levels->insertChild(Testing::OvPickLeaf::make(name, OvVec3<double>(0, 0, 0), tested), ~0u);
  // Kept for the end of the case, where the group and its leaves are removed by this index.
  const unsigned levelsIndex = mScene->getNbChildren();
  ASSERT_TRUE(mScene->insertChild(levels, levelsIndex));
  OvLODGroupDecorator* group =
      OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
  ASSERT_NE(group, nullptr);
  group->setMode(OvLODGroupDecorator::eDistanceToCamera);
  group->insertLevel(10.0f, ~0u);
  group->insertLevel(1000.0f, ~0u);

  OvSceneView* first = addView(OvGraphics::eOwnPipe);
  OvSceneView* second = addView(OvGraphics::eOwnPipe);
  first->setCameraNode(mCamera);
  second->setCameraNode(mCamera);
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  // Both views look through the same camera and measure the same distance, so drawing leaves them
  // both at level 0. Level 1 is then set by hand for the second view alone, which tells the two
  // entries apart; the count staying at 2 shows that its entry was updated, not added to.
  ASSERT_EQ(group->getNbViewEntries(), 2u) << "one entry per view";
  EXPECT_EQ(group->getCurrentLevel(first), 0);
  EXPECT_EQ(group->getCurrentLevel(second), 0);
  group->setCurrentLevel(second, 1);
  ASSERT_EQ(group->getNbViewEntries(), 2u);

  struct Case
  {
    const char* name;
    OvSceneView* view;
    const char* picked;
  };
  const Case cases[] = {{"first view", first, "fine"}, {"second view", second, "coarse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvGraphics::OvIntersectionContext context(false, true, nullptr, false, false, DBL_MAX,
                                                    OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                    OvGraphics::OvIntersectionContext::eLODCurrentLevel);
    std::vector<OvGraphics::OvIntersected*> results;
    tested.clear();
    c.view->pick(16u, 16u, results, context);
    // Just one name may appear: the leaf of the other level must not even be tested, let alone
    // recorded.
    EXPECT_EQ(tested, (std::vector<std::string>{c.picked}));
    destroyViewPickRecords(results);
  }
  EXPECT_TRUE(mReports.take().empty());
  // The leaves go before their type does.
  mScene->removeChild(levelsIndex, true);
}

namespace {
// What looks at the scene through a camera it does not own: made shown on the canvas,
// given a camera, asked for it, and copied.
struct OvCameraHolderRow
{
  const char* name;
  OvFoundation::OvObject* (*show)(OvCanvas& canvas);
  void (*setCamera)(OvFoundation::OvObject& holder, OvCameraNode* camera);
  OvCameraNode* (*getCamera)(const OvFoundation::OvObject& holder);
  OvFoundation::OvObject* (*copy)(const OvFoundation::OvObject& holder);
};

const OvCameraHolderRow gCameraHolderRows[] = {
    {"scene view",
     [](OvCanvas& canvas) -> OvFoundation::OvObject* {
       OvSceneView* view = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
       EXPECT_TRUE(canvas.insertGraphicsView(view, -1));
       return view;
     },
     [](OvFoundation::OvObject& holder, OvCameraNode* camera) {
       dynamic_cast<OvSceneView&>(holder).setCameraNode(camera);
     },
     [](const OvFoundation::OvObject& holder) -> OvCameraNode* {
       return dynamic_cast<const OvSceneView&>(holder).getCameraNode();
     },
     [](const OvFoundation::OvObject& holder) -> OvFoundation::OvObject* {
       return dynamic_cast<const OvSceneView&>(holder).clone();
     }},
    {"camera pass",
     [](OvCanvas& canvas) -> OvFoundation::OvObject* {
       // The caller gets the pass, not the view, since it is the pass that holds the camera. The
       // view belongs to the canvas and ends the pass with it.
       OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
       pass->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
       OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
       view->setMainPass(pass, true);
       EXPECT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
       return pass;
     },
     [](OvFoundation::OvObject& holder, OvCameraNode* camera) {
       dynamic_cast<OvCameraPass&>(holder).setCameraNode(camera);
     },
     [](const OvFoundation::OvObject& holder) -> OvCameraNode* {
       return dynamic_cast<const OvCameraPass&>(holder).getCameraNode();
     },
     [](const OvFoundation::OvObject& holder) -> OvFoundation::OvObject* {
       return dynamic_cast<const OvCameraPass&>(holder).clone();
     }},
};

// The ways the camera ends while the holder still looks through it.
// A camera that leaves its scene as the scene ends finds the holder's root let go already:
// the holder warns that the root follows the camera's scene.
struct OvCameraEndRow
{
  const char* name;
  void (*end)(OvSceneNode*& scene, OvCameraNode& camera);
  bool warnsOfTheRoot;
};

const OvCameraEndRow gCameraEndRows[] = {
    {"destroyed", [](OvSceneNode*&, OvCameraNode& camera) { camera.destroy(); }, false},
    {"removed and ended by its parent",
     [](OvSceneNode*&, OvCameraNode& camera) { camera.editParent()->removeChild(camera, true); }, false},
    {"ended with its scene",
     [](OvSceneNode*& scene, OvCameraNode&) {
       scene->destroy();
       scene = nullptr;
     },
     true},
};

// Joining the parameter interface to the view fixture gives each combination a fresh canvas, quad
// and camera from the inherited SetUp.
class OvEndedCameraTest : public OvSceneViewTest,
                          public ::testing::WithParamInterface<std::tuple<OvCameraHolderRow, OvCameraEndRow>>
{
};

// GoogleTest accepts no spaces in a parameter name, so just letters and digits are kept: "scene
// view" and "destroyed" become "sceneviewdestroyed". The cast to unsigned char is needed because
// isalnum is undefined for negative values.
std::string cameraEndName(const ::testing::TestParamInfo<std::tuple<OvCameraHolderRow, OvCameraEndRow>>& info)
{
  std::string name;
  for (const char* text : {std::get<0>(info.param).name, " ", std::get<1>(info.param).name})
    for (const char* c = text; *c != 0; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c)))
        name += *c;
  return name;
}
} // namespace

// A holder whose camera ends lets it go: it draws frames without it, copies as a holder
// without a camera, takes a new camera and draws through it, and ends, all without reaching
// the ended camera.
TEST_P(OvEndedCameraTest, TheHolderGoesOnWithoutTheCamera)
{
  const OvCameraHolderRow& holderRow = std::get<0>(GetParam());
  const OvCameraEndRow& endRow = std::get<1>(GetParam());
  OvFoundation::OvObject* holder = holderRow.show(*mCanvas);
  holderRow.setCamera(*holder, mCamera);
  mCanvas->render();
  ASSERT_EQ(pixel(16, 16), cViewRed) << "drawn through the camera";

  // Once this returns the camera is gone, and in the last row the scene and quad too. Both fixture
  // pointers are cleared at once so that nothing later can reach them.
  endRow.end(mScene, *mCamera);
  mCamera = nullptr;
  mShape = nullptr;
  const std::vector<std::string> endReports = mReports.take();
  if (endRow.warnsOfTheRoot) {
    ASSERT_EQ(endReports.size(), 1u);
    // Searched for and not compared whole, because the text before "::" is the holder's class
    // name, which differs between the view and the pass.
    EXPECT_NE(endReports[0].find("::cameraSceneChanged => The root node has been automatically reseted to the new "
                                 "scene of the active camera"),
              std::string::npos)
        << endReports[0];
  } else {
    EXPECT_TRUE(endReports.empty());
  }
  EXPECT_EQ(holderRow.getCamera(*holder), nullptr);
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  EXPECT_NE(pixel(16, 16), cViewRed) << "nothing drawn through the ended camera";

  // The copy is not on a canvas, so the case destroys it after checking that it did not take over
  // a stale camera.
  OvFoundation::OvObject* copy = holderRow.copy(*holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(holderRow.getCamera(*copy), nullptr);
  copy->destroy();

  // True just for the row that ended the scene. The rebuilt scene brings a camera of its own, but
  // the case still adds another below, so that the steps are the same for each row.
  if (mScene == nullptr) {
    ASSERT_NO_FATAL_FAILURE(makeRedQuadScene(&mShape));
  }
  OvCameraNode* camera = OvCameraNode::create();
  camera->setOrthographic(2.0, -1.0, 1.0);
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  // Inserted after the last child: index 1 where the old scene remains with its quad, index 2 in a
  // rebuilt scene that already holds a quad and a camera.
  ASSERT_TRUE(mScene->insertChild(camera, mScene->getNbChildren()));
  holderRow.setCamera(*holder, camera);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), cViewRed) << "drawn through the new camera";
  // The reports of the camera's end were taken earlier, so this covers the steps since then:
  // frames without a camera, the copy, and the change to the new camera must be silent.
  const std::vector<std::string> reports = mReports.take();
  EXPECT_TRUE(reports.empty()) << (reports.empty() ? std::string() : reports.front());
}

// Two holders combined with three ways to end the camera give six cases.
INSTANTIATE_TEST_SUITE_P(Views, OvEndedCameraTest,
                         ::testing::Combine(::testing::ValuesIn(gCameraHolderRows),
                                            ::testing::ValuesIn(gCameraEndRows)),
                         cameraEndName);
