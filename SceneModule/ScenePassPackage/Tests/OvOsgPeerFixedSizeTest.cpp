// Fixed-size shapes set beside OpenSceneGraph's AutoTransform scaled to the screen, for the
// same camera and shape positions.
//
// Its matrices act on row vectors: element (r, c) here is element (c, r) there. Its auto scale
// is the inverse of the pixel size of a sphere of radius 0.48 at the position, which is
// proportional to the depth of the position in front of the eye; ours is the depth over the
// fixed-size distance. The two scales therefore keep one ratio for a camera, and our
// reference distance plays the part of its minimum scale.
#include "SceneGraphPackage/Tests/OvSceneGraphTestSupport.h"
#include "SceneGraphPackage/Tests/OvShapeModifierFixture.h"

#include "GraphicsPackage/OvViewport.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/AutoTransform>
#include <osg/Viewport>
#include <osgUtil/CullVisitor>
#endif

#include <cmath>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerFixedSizeTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerFixedSizeTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvScene::OvFixedSizeModifier;

osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

// A quad command seen by a camera node placed anywhere, found through the context's camera
// pass; OpenSceneGraph's cull traversal is given the same camera.
class OvOsgPeerFixedSizeTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    OvGraphics::OvViewport viewport;
    viewport.setWidth(640);
    viewport.setHeight(480);
    mView->setViewport(viewport);
    mCamera = OvScene::OvCameraNode::create();
    mCamera->setPerspective(0.9, 0.5, 5000.0);
    mPass = OvScene::OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    mContext.setReferenceScenePass(mPass);
    mPipe->editContext().setReferenceView(mView);
  }
  void TearDown() override
  {
    mContext.setReferenceScenePass(nullptr);
    mPass->destroy(true);
    mCamera->destroy();
    OvShapeModifierFixture::TearDown();
  }
  // The uniform scale our modifier draws the shape at.
  double ourScale(OvFixedSizeModifier& modifier, const OvVec3<double>& position)
  {
    OvMat4<double> frame;
    frame.setTranslation(position);
    mTransform->setMatrix(frame);
    const OvGraphics::OvShapeCommand* drawn = modifier.evaluateModified(&mContext);
    const OvMat4<double>& m = drawn->getTransform()->getMatrix();
    return std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0) + m(2, 0) * m(2, 0));
  }
  // The scale OpenSceneGraph's auto-scaled transform takes at the position.
  double theirScale(osg::AutoTransform& transform, const OvVec3<double>& position)
  {
    osg::ref_ptr<osgUtil::CullVisitor> visitor = new osgUtil::CullVisitor;
    visitor->pushViewport(new osg::Viewport(0, 0, 640, 480));
    visitor->pushProjectionMatrix(new osg::RefMatrix(osg::Matrixd::perspective(50.0, 640.0 / 480.0, 0.5, 5000.0)));
    OvMat4<double> view;
    mCamera->getWorldFrame().getInverse(view);
    visitor->pushModelViewMatrix(new osg::RefMatrix(toOsg(view)), osg::Transform::ABSOLUTE_RF);
    transform.setPosition(osg::Vec3d(position.x, position.y, position.z));
    osg::Matrixd matrix;
    transform.computeLocalToWorldMatrix(matrix, visitor.get());
    return osg::Vec3d(matrix(0, 0), matrix(0, 1), matrix(0, 2)).length();
  }

  OvScene::OvCameraNode* mCamera = nullptr;
  OvScene::OvCameraPass* mPass = nullptr;
};

TEST_F(OvOsgPeerFixedSizeTest, TheScaleFollowsOpenSceneGraphsScreenScaleAndItsMinimum)
{
  struct Row
  {
    const char* name;
    OvVec3<double> cameraPosition;
    OvVec3<double> turnAxis;
    double turn;
    std::vector<OvVec3<double>> positions; // the first one in front of the camera at 100
  };
  const Row rows[] = {
      {"camera at the origin",
       {0, 0, 0},
       {0, 0, 1},
       0,
       {{0, 0, -100}, {0, 0, -50}, {0, 0, -400}, {30, -20, -150}, {-80, 60, -99}, {200, 10, -1000}}},
      {"camera moved and turned",
       {15, -40, 7},
       {1, 2, -0.5},
       1.3,
       {{0, 0, -100}, {3, 1, -20}, {-50, 25, -700}, {90, -70, -250}, {0, 0, -100.5}, {10, 10, -99.5}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvVec3<double> axis = row.turnAxis;
    axis.normalize();
    OvMat4<double> cameraFrame;
    cameraFrame.setTranslationRotationScale(row.cameraPosition, OvQuat<double>(axis, row.turn),
                                            OvVec3<double>(1, 1, 1));
    mCamera->setWorldFrame(cameraFrame);
    // The positions are given in the camera's frame.
    std::vector<OvVec3<double>> positions;
    for (const OvVec3<double>& local : row.positions) {
      OvVec3<double> world;
      cameraFrame.transformPoint(local, world);
      positions.push_back(world);
    }

    osg::ref_ptr<osg::AutoTransform> theirs = new osg::AutoTransform;
    theirs->setAutoScaleToScreen(true);
    // Its scale eases into its bounds over a band by default; ours switches at the distance.
    theirs->setAutoScaleTransitionWidthRatio(0.0f);
    const double ratio = theirScale(*theirs, positions.front());
    {
      SCOPED_TRACE("noZoom: every depth is scaled");
      OvFixedSizeModifier* ours = new OvFixedSizeModifier(true);
      ours->setReference(&mCommand);
      EXPECT_NEAR(ourScale(*ours, positions.front()), 1.0, 1e-12);
      for (const OvVec3<double>& position : positions)
        EXPECT_NEAR(ourScale(*ours, position), theirScale(*theirs, position) / ratio, 1e-5 * ourScale(*ours, position));
      ours->destroy();
    }
    {
      SCOPED_TRACE("nearer than the distance: natural size, as its minimum scale");
      theirs->setMinimumScale(ratio);
      OvFixedSizeModifier* ours = new OvFixedSizeModifier(false);
      ours->setReference(&mCommand);
      for (const OvVec3<double>& position : positions)
        EXPECT_NEAR(ourScale(*ours, position), theirScale(*theirs, position) / ratio, 1e-5 * ourScale(*ours, position));
      ours->destroy();
      theirs->setMinimumScale(0.0);
    }
  }
}

#endif

} // namespace OvOsgPeerFixedSizeTestCases
