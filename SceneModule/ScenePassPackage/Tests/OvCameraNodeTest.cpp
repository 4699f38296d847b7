/*
 * Exercises the camera node from creation to streaming: default values, orientation from a
 * direction, local and world frames, attached views and passes, cloning, saved records, and the
 * tables through which scripts reach it. Most tests make their own camera, change it through its
 * setters, and read the result from the camera, its viewpoint or whatever is attached to it. Tests
 * with views or passes share a fixture that owns those objects and destroys them after the camera.
 * Stream tests save a camera to a string in memory, sometimes edit that string, and load a second
 * camera from it. The scripting tests compare the registered members with a table and then call
 * some of them by name.
 */
#include "ScenePassPackage/OvCameraNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;
using OvScene::OvCameraNode;
using OvScene::OvScenePass;
using OvScene::OvSceneView;

namespace {

::testing::Environment* const gCameraEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

// A camera whose world-frame and bound states can be read.
class OvProbeCamera : public OvCameraNode
{
public:
  // Creation takes two steps, construction and then initialize(), and a caller gets the camera
  // only after both. OvCameraNode::create() could not be used here, because it would make the base
  // class and not the probe.
  static OvProbeCamera* make()
  {
    OvProbeCamera* camera = new OvProbeCamera;
    camera->initialize();
    return camera;
  }
  using OvNodeInterface::isBoundValid;
  using OvNodeInterface::isWorldFrameValid;
};

// Records what the camera's attachment signals carry.
struct OvAttachLog : public OvFoundation::OvHasSlots
{
  // The three slots store the pointers in the order the signals are emitted and never follow them,
  // so a test can compare both the order and the number of announcements.
  void viewAttached(OvSceneView* view) { views.push_back(view); }
  void passAttached(OvScenePass* pass) { passes.push_back(pass); }
  void sceneChanged(OvScene::OvNodeInterface* scene) { scenes.push_back(scene); }
  std::vector<OvSceneView*> views;
  std::vector<OvScenePass*> passes;
  std::vector<OvScene::OvNodeInterface*> scenes;
};

// Scene views and passes are graphics objects: ended with destroy(true) after the test.
struct OvCameraFixture : public ::testing::Test
{
  // The camera goes first, while its views and passes still exist, so a test may end with
  // attachments in place. The null check leaves room for a test that has destroyed the camera
  // itself and cleared the pointer.
  void TearDown() override
  {
    if (camera != nullptr)
      camera->destroy();
    for (OvSceneView* view : views)
      view->destroy();
    for (OvScenePass* pass : passes)
      pass->destroy(true);
  }
  OvSceneView* newView()
  {
    // The view is recorded before it is handed out, so TearDown destroys it even when an assertion
    // ends the test early. A test must not destroy it as well.
    views.push_back(OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
    return views.back();
  }
  OvScenePass* newPass()
  {
    passes.push_back(OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
    return passes.back();
  }
  // The test framework builds a new fixture for each test, so every test starts from a camera with
  // default values.
  OvCameraNode* camera = OvCameraNode::create();
  std::vector<OvSceneView*> views;
  std::vector<OvScenePass*> passes;
};

// Compares element by element with an absolute tolerance. A difference equal to the tolerance
// still passes, so a tolerance of 0.0 demands equal values.
bool sameMatrix(const OvMat4<double>& a, const OvMat4<double>& b, double tolerance)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (std::fabs(a(r, c) - b(r, c)) > tolerance)
        return false;
  return true;
}

} // namespace

TEST(OvCameraNodeTest, NewCameraHoldsTheDefaults)
{
  OvCameraNode* camera = OvCameraNode::create();
  EXPECT_EQ(camera->getProjectionType(), OvGraphics::OvProjection::ePerspective);
  EXPECT_EQ(camera->getVerticalAperture(), 0.7853981633974483);
  // This is the float 0.1f widened to double. The check is exact, so the double literal 0.1 would
  // fail here.
  EXPECT_EQ(camera->getNear(), 0.10000000149011612);
  EXPECT_EQ(camera->getFar(), 1000.0);
  const OvColor background = camera->getBackgroundColor();
  EXPECT_EQ(background.red, 0.0f);
  EXPECT_EQ(background.green, 0.0f);
  EXPECT_EQ(background.blue, 0.0f);
  EXPECT_EQ(background.alpha, 1.0f);
  EXPECT_EQ(camera->getStereoParallax(), 0.06f);
  EXPECT_EQ(camera->getStereoConvergenceDistance(), 10.0f);
  EXPECT_EQ(camera->getStereoConvergence(), 0);
  EXPECT_FALSE(camera->isOrthographic());
  EXPECT_TRUE(camera->getLocalFrame().isIdentity());
  EXPECT_TRUE(camera->getWorldFrame().isIdentity());
  // The camera looks along the negative Z axis of its frame, so an identity frame gives (0, 0,
  // -1).
  EXPECT_EQ(camera->getDirection(), OvVec3<double>(0, 0, -1));
  EXPECT_TRUE(camera->getBound().isNull()) << "a camera adds nothing to its parent's bound";
  EXPECT_EQ(camera->getNodeSize(), 2160u);
  ASSERT_NE(camera->getFxContext(), nullptr);
  ASSERT_NE(camera->getViewpoint(), nullptr);
  camera->destroy();
}

TEST(OvCameraNodeTest, SetDirectionBuildsTheOrientation)
{
  struct Case
  {
    const char* name;
    OvVec3<double> direction;
    float roll;
    OvVec3<double> right, up, back;
  };
  // Each row lists the images of X, Y and Z, and the last is the opposite of the direction:
  // looking along (1, 0, 0) gives back (-1, 0, 0). The two vertical rows matter most, because the
  // direction is then parallel to Y and a cross product with Y vanishes. Both expect up to be +Z,
  // and right changes sign between them so that the frame stays right-handed.
  const Case cases[] = {
      {"ahead", {0, 0, -1}, 0.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"straight up", {0, 1, 0}, 0.0f, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"straight down", {0, -1, 0}, 0.0f, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"to the right", {1, 0, 0}, 0.0f, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      // The roll turns about the direction itself: a quarter about -Z takes X to -Y.
      {"ahead rolled a quarter", {0, 0, -1}, float(M_PI / 2), {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvCameraNode* camera = OvCameraNode::create();
    camera->setDirection(c.direction, c.roll);
    const OvQuat<double>& q = camera->getOrientation();
    // Rotating the three unit axes gives the columns of the rotation matrix, so the test does not
    // depend on how the quaternion is stored or on its sign.
    const OvVec3<double> columns[3] = {q.rotate({1, 0, 0}), q.rotate({0, 1, 0}), q.rotate({0, 0, 1})};
    const OvVec3<double> expected[3] = {c.right, c.up, c.back};
    // The roll is a float, and float(M_PI / 2) is off by about 4e-8. The tolerance of 1e-6 leaves
    // room for that.
    for (unsigned i = 0; i < 3; ++i)
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(columns[i][k], expected[i][k], 1e-6) << "column " << i << " row " << k;
    EXPECT_NEAR(camera->getDirection().x, c.direction.x, 1e-6);
    EXPECT_NEAR(camera->getDirection().y, c.direction.y, 1e-6);
    EXPECT_NEAR(camera->getDirection().z, c.direction.z, 1e-6);
    camera->destroy();
  }
}

// Only the way a direction points counts: one of any length, from huge to tiny, gives the
// orientation of its unit vector, an orthonormal frame that looks along it, and the viewpoint
// of the camera follows that frame.
TEST(OvCameraNodeTest, DirectionsOfAnyLengthGiveTheFrameOfTheirUnitVector)
{
  const struct
  {
    const char* name;
    OvVec3<double> unit;
    float roll;
  } ways[] = {
      {"ahead", {0, 0, -1}, 0.0f},
      {"straight up", {0, 1, 0}, 0.0f},
      {"straight down", {0, -1, 0}, 0.0f},
      {"slanting", OvVec3<double>(1, 2, -2) * (1.0 / 3.0), 0.0f},
      {"slanting and rolled", OvVec3<double>(-2, 1, 2) * (1.0 / 3.0), 0.7f},
      {"up and rolled", {0, 1, 0}, -1.2f},
  };
  // The extreme lengths are there because of squaring. 1e150 squared is 1e300 and still fits a
  // double, but 1e300 squared overflows to infinity and 1e-300 squared underflows to zero. A
  // direction normalised by a plain sum of squares would fail on the last two.
  const double lengths[] = {3.0, 0.2, 1e-5, 1e150, 1e-150, 1e300, 1e-300};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    OvCameraNode* reference = OvCameraNode::create();
    reference->setDirection(way.unit, way.roll);
    // Held by value, because the camera it is read from is destroyed on the next line.
    const OvQuat<double> expected = reference->getOrientation();
    reference->destroy();
    for (double length : lengths) {
      SCOPED_TRACE(testing::Message() << "length " << length);
      OvCameraNode* camera = OvCameraNode::create();
      camera->setDirection(way.unit * length, way.roll);
      const OvQuat<double>& q = camera->getOrientation();
      // A quaternion and its negative are the same rotation, yet they differ here. Comparing
      // components therefore also requires the same sign for every length.
      for (unsigned k = 0; k < 4; ++k)
        EXPECT_NEAR(q[k], expected[k], 1e-12) << "component " << k;
      const OvMat4<double>& frame = camera->getWorldFrame();
      for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j) {
          double dot = 0.0;
          // The dot product of columns i and j of the world frame must be 1 for a column with
          // itself and 0 for two different ones, which shows that no scale or shear from the
          // length got into the frame.
          for (unsigned r = 0; r < 3; ++r)
            dot += frame(r, i) * frame(r, j);
          EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << "columns " << i << " and " << j;
        }
      const OvVec3<double> looking = camera->getDirection();
      EXPECT_NEAR(looking.x, way.unit.x, 1e-12);
      EXPECT_NEAR(looking.y, way.unit.y, 1e-12);
      EXPECT_NEAR(looking.z, way.unit.z, 1e-12);
      const OvMat4<double>& viewpoint = camera->getViewpoint()->getMatrix();
      // Column 2 of the viewpoint matrix is the back axis, so its negative is the direction of
      // view. This confirms that the turn reaches the viewpoint and not just the node.
      for (unsigned r = 0; r < 3; ++r)
        EXPECT_NEAR(-viewpoint(r, 2), way.unit[r], 1e-12) << "the viewpoint looks along row " << r;
      camera->destroy();
    }
  }
}

// A null direction has no front, and one that is not finite has no frame: each is refused with
// a warning, and the camera keeps looking where it looked.
TEST(OvCameraNodeTest, ANullOrNonFiniteDirectionIsRefusedAndTurnsNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In the non-finite cases a single bad coordinate is enough for a refusal: {nan, 0, -1} would
  // otherwise have a usable Z.
  const OvVec3<double> directions[] = {{0, 0, 0}, {nan, 0, -1}, {0, inf, 0}, {0, 0, -inf}};
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvCameraNode* camera = OvCameraNode::create();
  // The camera is first turned away from its default direction. A refused call that reset the
  // orientation to the default would otherwise go unnoticed.
  camera->setDirection(OvVec3<double>(1, 0, 0), 0.0f);
  const OvQuat<double> turned = camera->getOrientation();
  const OvFoundation::OvMat4<double> frame = camera->getWorldFrame();
  for (const OvVec3<double>& direction : directions) {
    SCOPED_TRACE(testing::Message() << direction.x << ", " << direction.y << ", " << direction.z);
    camera->setDirection(direction, 0.0f);
    EXPECT_EQ(camera->getOrientation(), turned);
    EXPECT_EQ(camera->getWorldFrame(), frame);
    // The whole list is compared, so each refusal must report exactly once. The first pass also
    // covers the creation of the camera and the valid setDirection above, which must have reported
    // nothing.
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvCameraNode::setDirection => The direction is null or not "
                                                       "finite; the orientation is left as it was"});
  }
  camera->destroy();
}

TEST(OvCameraNodeTest, FramesFollowTheParentAndTheViewpoint)
{
  OvScene::OvGroupNode* parent = OvScene::OvGroupNode::create();
  OvProbeCamera* camera = OvProbeCamera::make();
  ASSERT_TRUE(parent->insertChild(camera, 0));
  camera->setPosition(OvVec3<double>(1, 2, 3));
  OvMat4<double> expected;
  expected.setTranslation(OvVec3<double>(1, 2, 3));
  // A tolerance of 0.0 asks for an exact translation. The validity check further down also counts
  // on the world frame having been read here after the move.
  EXPECT_TRUE(sameMatrix(camera->getWorldFrame(), expected, 0.0));
  EXPECT_TRUE(sameMatrix(camera->getViewpoint()->getMatrix(), expected, 0.0));

  // The same position again changes nothing and invalidates nothing.
  ASSERT_TRUE(camera->isWorldFrameValid());
  camera->setPosition(OvVec3<double>(1, 2, 3));
  // The setter receives the camera's own current orientation, so it must recognise an equal value
  // and leave the frames valid.
  camera->setOrientation(camera->getOrientation());
  EXPECT_TRUE(camera->isWorldFrameValid());

  // A world frame given directly is kept exactly and reaches the viewpoint.
  OvMat4<double> world;
  // The translation is combined with a rotation of 0.5 radians about Y, so a setter that split the
  // matrix and rebuilt it could introduce rounding. The two exact comparisons below rule that out.
  world.setTranslationRotation(OvVec3<double>(5, -1, 2), OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5));
  camera->setWorldFrame(world);
  EXPECT_EQ(camera->getWorldFrame(), world);
  EXPECT_EQ(camera->getViewpoint()->getMatrix(), world);
  // The parent is never moved, so the local position equals the translation of the world frame.
  // The tolerance allows for the arithmetic of deriving one from the other.
  EXPECT_NEAR(camera->getPosition().x, 5.0, 1e-12);

  // Moves in the camera's own axes: a half turn about Y, then one unit forward.
  camera->setLocalFrame(OvMat4<double>());
  camera->rotateLocal(OvQuat<double>(OvVec3<double>(0, 1, 0), M_PI));
  // After the half turn the camera's -Z points along the parent's +Z, so the local step (0, 0, -1)
  // moves the position to z = 1. The sine of M_PI is not exactly zero in a double, hence the small
  // tolerance.
  camera->translateLocal(OvVec3<double>(0, 0, -1));
  EXPECT_NEAR(camera->getPosition().z, 1.0, 1e-12);
  // This step is taken in the parent's axes and ignores the half turn. Along the camera's own X it
  // would have ended at x = -1 instead of 1.
  camera->translateParent(OvVec3<double>(1, 0, 0));
  EXPECT_NEAR(camera->getPosition().x, 1.0, 1e-12);
  camera->translateWorld(OvVec3<double>(0, 2, 0));
  EXPECT_NEAR(camera->getWorldFrame().getTranslation().y, 2.0, 1e-12);
  // Only the parent is destroyed here; the camera has been its child since insertChild.
  parent->destroy();
}

TEST_F(OvCameraFixture, AttachingGivesProjectionStereoAndBackground)
{
  camera->setBackgroundColor(OvColor(0.5f, 0.25f, 0.0f, 1.0f));
  camera->setStereoParallax(0.1f);
  OvScenePass* pass = newPass();
  // The viewport is sized before the attachment, because attaching derives the aspect ratio from
  // it: 200 / 100 gives 2.
  pass->getViewSafe()->editViewport().setWidth(200);
  pass->getViewSafe()->editViewport().setHeight(100);
  OvScenePass* flat = newPass();
  flat->getViewSafe()->editViewport().setWidth(200);
  // A height of 0 has no ratio, as 200 / 0 would be a division by zero. The camera is expected to
  // fall back to a ratio of 1.
  flat->getViewSafe()->editViewport().setHeight(0);
  // This must be set before the pass is attached, because attaching already hands out the
  // background colour.
  flat->setUseCameraBackgroundColorAsClearColor(false);
  camera->attachScenePass(pass);
  camera->attachScenePass(flat);
  EXPECT_NEAR(pass->getProjection().getAspectRatio(), 2.0, 1e-12);
  EXPECT_NEAR(flat->getProjection().getAspectRatio(), 1.0, 1e-12) << "a viewport of height 0";
  EXPECT_NEAR(pass->getProjection().getVerticalFov(), 0.7853981633974483, 1e-9);
  EXPECT_EQ(pass->getStereoParallax(), 0.1f);
  EXPECT_EQ(pass->getBackgroundColor().red, 0.5f);
  EXPECT_NE(flat->getBackgroundColor().red, 0.5f) << "a pass that keeps its own clear colour";

  // Stereo values go to passes only, the background to views and the passes that take it.
  OvSceneView* view = newView();
  camera->attachSceneView(view);
  // A change made after the attachment is passed on at once, with no need to attach the pass
  // again.
  camera->setStereoConvergence(3);
  EXPECT_EQ(pass->getStereoConvergence(), 3);
  camera->setStereoParallax(0.2f);
  EXPECT_EQ(pass->getStereoParallax(), 0.2f);
  camera->setBackgroundColor(OvColor(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(view->getBackgroundColor().green, 1.0f);
  EXPECT_EQ(pass->getBackgroundColor().green, 1.0f);
  EXPECT_NE(flat->getBackgroundColor().green, 1.0f);

  camera->detachScenePass(pass);
  // Detaching a pass that is no longer listed does nothing. The count goes from 2 to 1 and stays
  // there, and the pass that remains is the other one.
  camera->detachScenePass(pass);
  EXPECT_EQ(camera->getNbScenePasses(), 1u);
  EXPECT_EQ(camera->getScenePass(0), flat);
}

TEST_F(OvCameraFixture, AViewAttachedTwiceIsListedTwice)
{
  OvAttachLog log;
  camera->editSceneViewAttachedSignal().connect(
      OvFoundation::OvSlot1<OvAttachLog, OvSceneView*>(&log, &OvAttachLog::viewAttached));
  OvSceneView* view = newView();
  OvSceneView* other = newView();
  camera->attachSceneView(view);
  camera->attachSceneView(other);
  camera->attachSceneView(view);
  // The second attachment of the same view is announced again, so the log holds three entries for
  // two distinct views.
  EXPECT_EQ(log.views, (std::vector<OvSceneView*>{view, other, view}));
  // One call removes one entry, and it is the first match: view, other, view becomes other, view.
  // Removing the last match would leave view, other, and removing every match would leave a single
  // entry.
  camera->detachSceneView(view);
  ASSERT_EQ(camera->getNbSceneViews(), 2u);
  EXPECT_EQ(camera->getSceneView(0), other);
  EXPECT_EQ(camera->getSceneView(1), view);
  camera->detachSceneView(view);
  camera->detachSceneView(other);
}

// A null pass or view is refused with a report: nothing is listed or announced, and later
// changes of the camera reach the real attachments alone.
TEST_F(OvCameraFixture, ANullPassOrViewIsRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvAttachLog log;
  camera->editSceneViewAttachedSignal().connect(
      OvFoundation::OvSlot1<OvAttachLog, OvSceneView*>(&log, &OvAttachLog::viewAttached));
  OvScenePass* pass = newPass();
  OvSceneView* view = newView();
  camera->attachScenePass(pass);
  camera->attachSceneView(view);

  camera->attachScenePass(nullptr);
  EXPECT_EQ(reports.take(),
            std::vector<std::string>{"OvCameraNode::attachScenePass => The pass is null; nothing is attached"});
  camera->attachSceneView(nullptr);
  EXPECT_EQ(reports.take(),
            std::vector<std::string>{"OvCameraNode::attachSceneView => The view is null; nothing is attached"});
  EXPECT_EQ(camera->getNbScenePasses(), 1u);
  EXPECT_EQ(camera->getNbSceneViews(), 1u);
  // The log still holds just the real view, so the refused null was not announced through the
  // signal either.
  EXPECT_EQ(log.views, std::vector<OvSceneView*>{view});

  // These setters write to what is attached, the convergence to passes and the colour to views as
  // well. A null entry left in either list would be used here.
  camera->setStereoConvergence(5);
  camera->setBackgroundColor(OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  camera->setVerticalAperture(0.5);
  EXPECT_EQ(pass->getStereoConvergence(), 5);
  EXPECT_EQ(view->getBackgroundColor().blue, 1.0f);
  EXPECT_EQ(pass->getBackgroundColor().blue, 1.0f);
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

TEST_F(OvCameraFixture, FarIsWrittenInSinglePrecisionUntilTheNextSynchronisation)
{
  OvSceneView* view = newView();
  OvScenePass* pass = newPass();
  camera->attachSceneView(view);
  camera->attachScenePass(pass);
  // 1000.1 has no exact float: the nearest is 1000.0999755859375. The camera keeps the double,
  // while the attached projections receive the rounded value, so the checks below tell the two
  // apart.
  camera->setFar(1000.1);
  EXPECT_EQ(camera->getFar(), 1000.1);
  EXPECT_EQ(view->getProjection().getFar(), double(float(1000.1)));
  EXPECT_EQ(pass->getProjection().getFar(), double(float(1000.1)));
  // Setting the near distance synchronises the whole projection and not just its near value. The
  // rounded far distance is thereby replaced with the camera's double.
  camera->setNear(0.5);
  EXPECT_EQ(view->getProjection().getFar(), 1000.1);
  EXPECT_EQ(pass->getProjection().getFar(), 1000.1);
  EXPECT_EQ(view->getProjection().getNear(), 0.5);

  // A pass's projection keeps its aspect-dependent flag through a synchronisation.
  pass->editProjection().setAspectDependantEnabled(false);
  // This setter is used because it triggers a synchronisation, which would turn the flag back on
  // if the camera's projection were copied over whole.
  camera->setVerticalAperture(0.5);
  EXPECT_FALSE(pass->getProjection().isAspectDependant());
  // In orthographic mode the first argument is the height of the view volume and not an angle, so
  // the projection must report a height of 4.
  camera->setOrthographic(4.0, 0.5, 50.0);
  EXPECT_EQ(view->getProjection().getProjectionType(), OvGraphics::OvProjection::eOrthographic);
  EXPECT_NEAR(view->getProjection().getHeight(), 4.0, 1e-12);
  camera->detachSceneView(view);
  camera->detachScenePass(pass);
}

TEST(OvCameraNodeTest, SceneChangeIsAnnouncedWithTheFormerScene)
{
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvCameraNode* camera = OvCameraNode::create();
  OvAttachLog log;
  camera->editSceneChangedSignal().connect(
      OvFoundation::OvSlot1<OvAttachLog, OvScene::OvNodeInterface*>(&log, &OvAttachLog::sceneChanged));
  ASSERT_TRUE(scene->insertChild(camera, 0));
  // The camera is already in this scene, but the signal is emitted all the same and carries the
  // scene it was in before the call. The insertion announced null, as there was no former scene,
  // and this call announces the scene itself.
  camera->setScene(scene);
  EXPECT_EQ(log.scenes, (std::vector<OvScene::OvNodeInterface*>{nullptr, scene}));
  // The slot is matched by its object and member, so a newly built equal one disconnects it. This
  // is done before the scene is destroyed, so nothing sent during that reaches the log.
  camera->editSceneChangedSignal().disconnect(
      OvFoundation::OvSlot1<OvAttachLog, OvScene::OvNodeInterface*>(&log, &OvAttachLog::sceneChanged));
  scene->destroy();
}

TEST(OvCameraNodeTest, CloneCopiesValuesButNotAttachmentsOrContext)
{
  struct Case
  {
    const char* name;
    int kind;
    double aperture;
  };
  // Kind 7 is neither of the two projections. The copy then keeps the aperture and the perspective
  // type of a new camera, which is why 0.7853981633974483 is expected and not the 0.5 set below.
  const Case cases[] = {{"perspective", 1, 0.5}, {"orthographic", 0, 20.0}, {"unknown kind", 7, 0.7853981633974483}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvCameraNode* camera = OvCameraNode::create();
    if (c.kind == 0)
      camera->setOrthographic(20.0, 1.0, 50.0);
    else
      camera->setPerspective(0.5, 1.0, 50.0);
    // The type is set after the aperture, near and far values, so for kind 7 the camera holds
    // valid values under a type that matches no projection.
    camera->setProjectionType(OvGraphics::OvProjection::OvProjectionType(c.kind));
    camera->setPosition(OvVec3<double>(0, 0, 7));
    camera->setStereoConvergence(-4);
    // This switch is separate from the projection type: in the perspective case the copy is still
    // perspective. The flag itself is not cloned, so the copy reports false.
    camera->setOrthographic(true);
    OvCameraNode* copy = OvCameraNode::cast(camera->clone(false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getVerticalAperture(), c.aperture);
    EXPECT_EQ(copy->getProjectionType(), c.kind == 7 ? OvGraphics::OvProjection::ePerspective
                                                     : OvGraphics::OvProjection::OvProjectionType(c.kind));
    EXPECT_EQ(copy->getPosition(), OvVec3<double>(0, 0, 7));
    EXPECT_EQ(copy->getStereoConvergence(), -4);
    EXPECT_FALSE(copy->isOrthographic());
    // The copy has a context and a viewpoint of its own. Sharing them would let a change to one
    // camera show in the other.
    EXPECT_NE(copy->getFxContext(), camera->getFxContext());
    EXPECT_NE(copy->editViewpoint(), camera->editViewpoint());
    copy->destroy();
    camera->destroy();
  }
}

TEST(OvCameraNodeTest, EffectsContextIsMarkedChangedWhenGiven)
{
  OvCameraNode* camera = OvCameraNode::create();
  OvScene::OvFxContext* context = new OvScene::OvFxContext;
  // The context is cleared of changes first, so the mark found after setFxContext can only come
  // from that call.
  context->acknowledgeChanges();
  camera->setFxContext(context);
  EXPECT_EQ(camera->getFxContext(), context);
  EXPECT_TRUE(context->hasChanged());
  context->update();
  EXPECT_FALSE(context->hasChanged());
  // Null is not a way to remove the context: the call is ignored and the current one stays.
  camera->setFxContext(nullptr);
  EXPECT_EQ(camera->getFxContext(), context) << "a camera always has a context";
  camera->destroy();
}

TEST(OvCameraNodeTest, GraphicsObjectFinderReportsTheViewpoint)
{
  OvCameraNode* camera = OvCameraNode::create();
  // Neither the world frame nor getViewpoint() is asked for between this move and the final check,
  // so the viewpoint must be brought up to date without them to show y = 3.
  camera->setPosition(OvVec3<double>(0, 3, 0));
  OvScene::OvGraphicsObjectFinderVisitor visitor;
  // The visitor collects only the types it is given, so this single type limits the result to the
  // viewpoint.
  visitor.insertGraphicsObjectType(OvGraphics::OvViewpoint::getType());
  visitor.applyTo(camera);
  ASSERT_EQ(visitor.getFoundGraphicsObjects().size(), 1u);
  EXPECT_EQ(visitor.getFoundGraphicsObjects()[0], camera->editViewpoint());
  EXPECT_EQ(camera->editViewpoint()->getMatrix().getTranslation().y, 3.0) << "brought up to date";
  camera->destroy();
}

// An empty fixture whose parameter is the stream class. The test body runs once for each type in
// the list below, which it sees as TypeParam, so supporting another format takes just one more
// entry there.
template <class Stream> class OvCameraStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream, OvFoundation::OvK4TextStream>
    OvCameraStreams;
TYPED_TEST_SUITE(OvCameraStreamTest, OvCameraStreams);

TYPED_TEST(OvCameraStreamTest, RecordRoundTrips)
{
  OvCameraNode* camera = OvCameraNode::create();
  camera->setName("eye");
  // These numbers and the ones below have exact binary forms, so even the text streams must return
  // them unchanged and the checks can be exact. The frame holds 1/3 and a rotation by 0.3, which
  // do not, and is compared within 1e-15.
  camera->setOrthographic(12.5, 0.25, 300.0);
  camera->setBackgroundColor(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  camera->setStereoParallax(0.125f);
  camera->setStereoConvergenceDistance(4.0f);
  camera->setStereoConvergence(-2);
  OvMat4<double> frame;
  frame.setTranslationRotation(OvVec3<double>(1.0 / 3.0, 2, 3), OvQuat<double>(OvVec3<double>(1, 0, 0), 0.3));
  camera->setLocalFrame(frame);
  const std::string bytes = saveToMemory<TypeParam>(camera);
  // The original is gone before the load, so the values of the copy can come only from the saved
  // bytes.
  camera->destroy();

  OvCameraNode* copy = OvCameraNode::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "eye");
  EXPECT_EQ(copy->getProjectionType(), OvGraphics::OvProjection::eOrthographic);
  EXPECT_EQ(copy->getVerticalAperture(), 12.5);
  EXPECT_EQ(copy->getNear(), 0.25);
  EXPECT_EQ(copy->getFar(), 300.0);
  EXPECT_EQ(copy->getBackgroundColor().blue, 0.75f);
  EXPECT_EQ(copy->getStereoParallax(), 0.125f);
  EXPECT_EQ(copy->getStereoConvergenceDistance(), 4.0f);
  EXPECT_EQ(copy->getStereoConvergence(), -2);
  EXPECT_TRUE(sameMatrix(copy->getLocalFrame(), frame, 1e-15));
  // The loaded camera has no parent, so its world frame must equal its local frame.
  EXPECT_TRUE(sameMatrix(copy->getWorldFrame(), frame, 1e-15));
  copy->destroy();
}

// The binary form stores the projection as a number: a number of no projection, in a damaged
// file, keeps the camera's projection, and the camera is written again with a projection name.
TEST(OvCameraNodeTest, AStoredProjectionNumberOfNoProjectionKeepsTheProjection)
{
  OvCameraNode* camera = OvCameraNode::create();
  camera->setPerspective(0.5, 2.0, 80.0);
  const std::string perspective = saveToMemory<OvFoundation::OvK3BinaryStream>(camera);
  // The same camera is saved twice with nothing changed but its projection. The first byte that
  // differs then marks where the projection is stored, without the test having to know the layout
  // of the record.
  camera->setProjectionType(OvGraphics::OvProjection::eOrthographic);
  const std::string orthographic = saveToMemory<OvFoundation::OvK3BinaryStream>(camera);
  camera->destroy();
  // Equal sizes are required before the loop, which indexes both strings with a bound taken from
  // the first alone.
  ASSERT_EQ(perspective.size(), orthographic.size());
  std::size_t at = 0;
  while (at < perspective.size() && perspective[at] == orthographic[at])
    ++at;
  // The projection is the only difference: 4 little-endian bytes, 1 and 0.
  ASSERT_LE(at + 4, perspective.size());
  ASSERT_EQ(perspective.substr(at + 1), orthographic.substr(at + 1));
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // Only the lowest of the four bytes is replaced and the other three stay 0, so the stored
  // numbers are 2, 7 and 255. The cast to unsigned char matters for the last one, since a signed
  // char would print it as -1.
  for (const char stored : {'\x02', '\x07', '\xff'}) {
    SCOPED_TRACE(int(static_cast<unsigned char>(stored)));
    std::string damaged = orthographic;
    damaged[at] = stored;
    OvCameraNode* read = OvCameraNode::cast(loadFromMemory<OvFoundation::OvK3BinaryStream>(damaged));
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvCameraNode::read() : the projection type " +
                                                       std::to_string(static_cast<unsigned char>(stored)) +
                                                       " is none of the two; the camera keeps its own."});
    ASSERT_NE(read, nullptr);
    // The damaged bytes come from the orthographic record, so perspective here is the default of
    // the newly created camera and nothing read from the file.
    EXPECT_EQ(read->getProjectionType(), OvGraphics::OvProjection::ePerspective);
    // The far distance shows that the rest of the record is still read in step after the bad
    // number.
    EXPECT_EQ(read->getFar(), 80.0);
    EXPECT_NE(saveToMemory<OvFoundation::OvK3TextStream>(read).find("\nPerspective\n"), std::string::npos);
    read->destroy();
  }
}

namespace {
// Replaces the first occurrence of `from` in `text`; fails the test when it is absent.
void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  // This assertion leaves only this helper, not the test that called it, so the caller carries on
  // with the text unchanged and is marked as failed.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
  // The search resumes behind the inserted text, so a replacement that contains the searched
  // string is not replaced again. An empty search string would never let the loop end, and an
  // absent one changes nothing and fails nothing.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The text record of a camera with aperture 0.5, near 2, far 80, at (0, 0, 4).
std::string cameraText()
{
  OvCameraNode* camera = OvCameraNode::create();
  camera->setPerspective(0.5, 2.0, 80.0);
  camera->setPosition(OvVec3<double>(0, 0, 4));
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(camera);
  camera->destroy();
  return text;
}
} // namespace

TEST(OvCameraNodeTest, RecordNamesItsFieldsAndReadsOlderVersions)
{
  const std::string current = cameraText();
  // The names are compared as they are spelled in the record, including the capital in Far.
  // Renaming one would break the reading of files already saved.
  for (const char* field :
       {"<frame>", "<projectionType>\nPerspective", "<verticalAperture>", "<near>", "<Far>", "<backgroundColor>",
        "<stereoParallax>", "<stereoConvergenceDistance>", "<stereoConvergence>"})
    EXPECT_NE(current.find(field), std::string::npos) << field;

  struct Case
  {
    const char* name;
    int version;
  };
  for (const Case& c : {Case{"version 2: float frame, stereo flag", 2}, Case{"version 0: per-view cameras", 0}}) {
    SCOPED_TRACE(c.name);
    std::string text = current;
    // The version appears in two places, as a suffix of the class name and as a number at the head
    // of the camera's record. Both must agree, so the suffix is replaced everywhere and the number
    // once.
    replaceAll(text, "OvCameraNode.4", "OvCameraNode." + std::to_string(c.version));
    replaceOnce(text, "<OvCameraNode>\n4\n", "<OvCameraNode>\n" + std::to_string(c.version) + "\n");
    // Both old records carry this flag directly after the background colour. The reader must
    // consume it, or the stereo values that follow would be read out of step.
    replaceOnce(text, "</backgroundColor>\n", "</backgroundColor>\n<isStereoEnabled>\n1\n</isStereoEnabled>\n");
    if (c.version == 0) {
      replaceOnce(text, "</verticalAperture>\n", "</verticalAperture>\n<aspectRatio>\n3\n</aspectRatio>\n");
      // The per-view camera is filled with values that differ from the main one, such as an
      // aperture of 9, a near of 7 and an orthographic type. If any of them leaked into the loaded
      // camera, the checks for 0.5, 2, 80 and perspective would fail.
      replaceOnce(text, "</stereoConvergence>\n",
                  "</stereoConvergence>\n<activeCameras>\n<array>\n<projectionType>\nOrthographic\n"
                  "</projectionType>\n<verticalAperture>\n9\n</verticalAperture>\n<aspectRatio>\n3\n"
                  "</aspectRatio>\n<near>\n7\n</near>\n<Far>\n9\n</Far>\n<backgroundColor>\n1 1 1 1\n"
                  "</backgroundColor>\n<isStereoEnabled>\n1\n</isStereoEnabled>\n<stereoParallax>\n9\n"
                  "</stereoParallax>\n<stereoConvergenceDistance>\n9\n</stereoConvergenceDistance>\n"
                  "<stereoConvergence>\n9\n</stereoConvergence>\n<isSynchronous>\n1\n</isSynchronous>\n \n"
                  "</array>\n</activeCameras>\n");
    }
    OvCameraNode* camera = OvCameraNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getProjectionType(), OvGraphics::OvProjection::ePerspective);
    EXPECT_EQ(camera->getVerticalAperture(), 0.5);
    EXPECT_EQ(camera->getNear(), 2.0);
    EXPECT_EQ(camera->getFar(), 80.0);
    EXPECT_EQ(camera->getStereoParallax(), 0.06f);
    EXPECT_EQ(camera->getStereoConvergence(), 0);
    EXPECT_EQ(camera->getWorldFrame().getTranslation(), OvVec3<double>(0, 0, 4));
    camera->destroy();
  }
}

namespace {
// The table must match the registration exactly, so adding, removing or retyping a scripted member
// means editing a row here. typeid drops references and outer const, so a const reference row
// names the plain type. A pointer to const stays distinct, which separates getFxContext from
// editFxContext. The last list ties each attribute to its getter and setter.
const std::vector<OvClassRows> gCameraRows = {
    {"OvCameraNode",
     "OvNode",
     4,
     true,
     {constructor({}, typeid(OvCameraNode*), "create"),
      method("getFxContext", {}, typeid(const OvScene::OvFxContext*)),
      method("editFxContext", {}, typeid(OvScene::OvFxContext*)),
      method("setFxContext", {&typeid(OvScene::OvFxContext*)}),
      method("isOrthographic", {}, typeid(bool)),
      method("setOrthographic", {&typeid(bool)}),
      method("setVerticalAperture", {&typeid(double)}),
      method("setNear", {&typeid(double)}),
      method("setFar", {&typeid(double)}),
      method("setPosition", {&typeid(const OvVec3<double>&)}),
      method("setOrientation", {&typeid(const OvQuat<double>&)}),
      method("setBackgroundColor", {&typeid(const OvColor&)}),
      method("getVerticalAperture", {}, typeid(double)),
      method("getNear", {}, typeid(double)),
      method("getFar", {}, typeid(double)),
      method("getPosition", {}, typeid(const OvVec3<double>&)),
      method("getOrientation", {}, typeid(const OvQuat<double>&)),
      method("getBackgroundColor", {}, typeid(const OvColor&)),
      method("setWorldFrame", {&typeid(const OvMat4<double>&)}),
      method("getWorldFrame", {}, typeid(const OvMat4<double>&)),
      method("setLocalFrame", {&typeid(const OvMat4<double>&)}),
      method("getLocalFrame", {}, typeid(const OvMat4<double>&)),
      method("setStereoParallax", {&typeid(float)}),
      method("getStereoParallax", {}, typeid(float)),
      method("setStereoConvergence", {&typeid(short)}),
      method("getStereoConvergence", {}, typeid(short)),
      method("setStereoConvergenceDistance", {&typeid(float)}),
      method("getStereoConvergenceDistance", {}, typeid(float))},
     {},
     {{"Position", "getPosition", "setPosition"},
      {"Orientation", "getOrientation", "setOrientation"},
      {"VerticalAperture", "getVerticalAperture", "setVerticalAperture"},
      {"Near", "getNear", "setNear"},
      {"Far", "getFar", "setFar"},
      {"BackgroundColor", "getBackgroundColor", "setBackgroundColor"},
      {"WorldFrame", "getWorldFrame", "setWorldFrame"},
      {"LocalFrame", "getLocalFrame", "setLocalFrame"},
      {"FxContext", "getFxContext", "setFxContext"},
      {"Orthographic", "isOrthographic", "setOrthographic"},
      {"StereoParallax", "getStereoParallax", "setStereoParallax"},
      {"StereoConvergence", "getStereoConvergence", "setStereoConvergence"},
      {"StereoConvergenceDistance", "getStereoConvergenceDistance", "setStereoConvergenceDistance"}}},
};
class OvCameraRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvCameraRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// One test is generated per table row and classRowsName supplies its name, so covering another
// class takes just another row.
INSTANTIATE_TEST_SUITE_P(Cameras, OvCameraRegistrationTest, ::testing::ValuesIn(gCameraRows), classRowsName);

TEST(OvCameraNodeTest, SignalsAreReachedByNameAndIndex)
{
  OvCameraNode* camera = OvCameraNode::create();
  const char* const names[] = {"sceneViewAttached", "sceneViewDetached", "scenePassAttached", "scenePassDetached",
                               "sceneChanged"};
  // Six signals counting the inherited one and five without it. The inherited modifiedSignal takes
  // index 0, so the camera's own signals start at 1 and the loop below looks up names[i] at i + 1.
  ASSERT_EQ(camera->getNbSignals(true), 6u);
  EXPECT_EQ(camera->getNbSignals(false), 5u);
  EXPECT_EQ(camera->getSignalName(*camera->editSignal(0u)), "modifiedSignal");
  for (unsigned i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    OvFoundation::OvSignal* signal = camera->editSignal(i + 1);
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(camera->editSignal(names[i]), signal);
    EXPECT_EQ(camera->getSignalName(*signal), names[i]);
    EXPECT_EQ(camera->getSignalAccess(*signal), 2u);
  }
  // Index 6 is one past the last signal and gives null, as do the two misspelled names below.
  EXPECT_EQ(camera->editSignal(6u), nullptr);
  // Names are whole and case-sensitive; the root's own is reached through the camera.
  EXPECT_EQ(camera->editSignal("scenePassDetached"), camera->editSignal(4u));
  EXPECT_EQ(camera->editSignal("SceneChanged"), nullptr);
  EXPECT_EQ(camera->editSignal("sceneChange"), nullptr);
  EXPECT_EQ(camera->editSignal("modifiedSignal"), camera->editSignal(0u));
  camera->destroy();
}

// Scripted writes convert their fields as the members declare them: the convergence is cut
// to 16 bits, the projection switch takes only a bool, and the position reached through the
// movable base moves the node's frames.
TEST(OvCameraNodeTest, ScriptedMembersTakeTheirArgumentsAsDeclared)
{
  struct Case
  {
    const char* label;
    const char* method;
    OvFoundation::OvField argument;
    bool succeeds;
    const char* getter;
    std::string expected;
  };
  // 40000 does not fit in 16 bits and wraps to 40000 - 65536 = -25536, yet the call succeeds. The
  // bool parameter is stricter: an int 1 is refused, the call returns false and the flag stays 0.
  const Case cases[] = {
      {"convergence in range", "setStereoConvergence", OvFoundation::OvField(1200), true, "getStereoConvergence",
       "1200"},
      {"convergence past 16 bits", "setStereoConvergence", OvFoundation::OvField(40000), true, "getStereoConvergence",
       "-25536"},
      {"orthographic from an int", "setOrthographic", OvFoundation::OvField(1), false, "isOrthographic", "0"},
      {"orthographic from a bool", "setOrthographic", OvFoundation::OvField(true), true, "isOrthographic", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OvCameraNode* camera = OvCameraNode::create();
    // The return value tells whether the call was made. The getter is then invoked by name too, so
    // the state is checked even after a refused call.
    EXPECT_EQ(camera->invoke(c.method, {c.argument}), c.succeeds);
    OvFoundation::OvField value;
    ASSERT_TRUE(camera->invoke(c.getter, value));
    EXPECT_EQ(value.toString(), c.expected);
    camera->destroy();
  }
  OvCameraNode* camera = OvCameraNode::create();
  OvFoundation::OvField convergence;
  camera->setStereoConvergence(-7);
  ASSERT_TRUE(camera->invoke("getStereoConvergence", convergence));
  // The result keeps the declared type of the getter and is not widened to int.
  EXPECT_TRUE(convergence.isOfType<short>());

  // Setting the attribute by name goes through the setter registered for it, so the world frame
  // must follow just as it does after a direct setPosition.
  ASSERT_TRUE(camera->setAttributeValue("Position", OvFoundation::OvField(OvVec3<double>(1, 2, 3))));
  EXPECT_EQ(camera->getPosition(), OvVec3<double>(1, 2, 3));
  EXPECT_EQ(camera->getWorldFrame().getTranslation(), OvVec3<double>(1, 2, 3)) << "the node's own frame follows";
  camera->destroy();
}
