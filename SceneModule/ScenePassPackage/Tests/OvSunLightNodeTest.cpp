/*
 * Checks how a sun light node tells day from night and what night does to its shadows. The day
 * tests put the sun into the camera's effects context through setSun, which updates the context at
 * once, then call computeDayState with a renderer context that leads over the scene pass and its
 * camera to that effects context. The returned value and the state kept for isDay are checked
 * apart, because they differ when no effects context is found. The last test sends the node
 * through a binary stream in memory and needs no sun.
 */
#include "ScenePassPackage/OvSunLightNode.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSunLight.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSunLightNodeTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

::testing::Environment* const gSunLightEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A sun light node beside the camera pass whose camera carries a fixed-sun context.
class OvSunLightNodeTest : public OvScene::Testing::OvSunCameraFixture
{
protected:
  void SetUp() override
  {
    // The base builds the camera, effects context, pass and mRenderer first. The light is attached
    // to none of them and meets them through the argument of computeDayState.
    OvSunCameraFixture::SetUp();
    mLight = OvSunLightNode::create();
  }
  void TearDown() override
  {
    mLight->destroy();
    OvSunCameraFixture::TearDown();
  }

  OvSunLightNode* mLight = nullptr;
};

TEST_F(OvSunLightNodeTest, NewNodeHoldsASunLightByDay)
{
  EXPECT_TRUE(mLight->isDay());
  EXPECT_NE(dynamic_cast<const OvGraphics::OvSunLight*>(&mLight->getLight()), nullptr);
  EXPECT_EQ(mLight->getObjectType().getName(), "OvSunLightNode");
}

TEST_F(OvSunLightNodeTest, DayWhileTheSunIsStrictlyAboveTheHorizon)
{
  // The sign of the up component y decides, not the length of the vector: 1e-9 is day while 0 is
  // night. A comparison with NaN is false, so those rows expect night. The rows share one light,
  // so horizon, coming after zenith, also shows that a stored day is overwritten.
  const struct
  {
    const char* name;
    OvVec3<double> sun;
    bool day;
  } cases[] = {{"zenith", {0, 1, 0}, true},
               {"horizon", {1, 0, 0}, false},
               {"low morning", {0.6, 0.1, 0.0}, true},
               {"below", {0, -0.2, 0.98}, false},
               {"nadir", {0, -1, 0}, false},
               {"no direction", {0, 0, 0}, false},
               {"slightly up but not unit", {0, 1e-9, 0}, true},
               {"not a number", {NAN, NAN, NAN}, false},
               {"up not a number", {0.5, NAN, 0.5}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mContext->setSun(c.sun);
    EXPECT_EQ(mLight->computeDayState(mRenderer), c.day);
    EXPECT_EQ(mLight->isDay(), c.day);
  }
}

TEST_F(OvSunLightNodeTest, ThePreviousSunCountsUntilTheContextIsUpdated)
{
  mContext->setSun(OvVec3<double>(0, 1, 0));
  mContext->setTime(OvFoundation::OvTime(0.0));
  // Makes sure the new time is still pending; otherwise the next check would not cover a context
  // that awaits its update.
  ASSERT_TRUE(mContext->hasChanged());
  EXPECT_TRUE(mLight->computeDayState(mRenderer)) << "midnight, but the context was not updated";
}

TEST_F(OvSunLightNodeTest, NoEffectsContextGivesNightAndKeepsTheState)
{
  OvNodeRendererContext bare;
  mContext->setSun(OvVec3<double>(0, 1, 0));
  // Stores day first, so that the false returned for the two contexts below can be told from a
  // change of the stored state.
  ASSERT_TRUE(mLight->computeDayState(mRenderer));
  EXPECT_FALSE(mLight->computeDayState(bare));
  EXPECT_TRUE(mLight->isDay());
  OvCameraPass* withoutCamera = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvNodeRendererContext noCamera;
  noCamera.setScenePass(withoutCamera);
  EXPECT_FALSE(mLight->computeDayState(noCamera));
  EXPECT_TRUE(mLight->isDay());
  noCamera.setScenePass(nullptr);
  withoutCamera->destroy();
}

// The reference scene pass, when the context names one, is the pass asked for the effects
// context, also when the context's own pass would offer one; the viewer's place does not turn
// the sun.
TEST_F(OvSunLightNodeTest, TheReferencePassDecidesOverTheContextsOwnPass)
{
  mContext->setSun(OvVec3<double>(0, 1, 0));
  OvCameraPass* bare = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvNodeRendererContext referred;
  referred.setScenePass(mPass);
  referred.setReferenceScenePass(bare);
  ASSERT_TRUE(mLight->computeDayState(mRenderer));
  EXPECT_FALSE(mLight->computeDayState(referred)) << "the reference pass has no effects context";
  EXPECT_TRUE(mLight->isDay()) << "and leaves the state as it was";

  OvNodeRendererContext reversed;
  reversed.setScenePass(bare);
  reversed.setReferenceScenePass(mPass);
  // The stored state is still day here. Its change to night shows that the sun was read through
  // the reference pass: a missing effects context would also return false but would leave day in
  // place.
  mContext->setSun(OvVec3<double>(0, -0.5, 0.5));
  EXPECT_FALSE(mLight->computeDayState(reversed));
  EXPECT_FALSE(mLight->isDay());
  mCamera->setPosition(OvVec3<double>(1e6, -1e6, 3));
  mContext->setSun(OvVec3<double>(0.3, 0.2, 0.1));
  EXPECT_TRUE(mLight->computeDayState(reversed)) << "the sun of the reference pass, wherever the viewer";
  EXPECT_TRUE(mLight->isDay());

  referred.setScenePass(nullptr);
  referred.setReferenceScenePass(nullptr);
  reversed.setScenePass(nullptr);
  reversed.setReferenceScenePass(nullptr);
  bare->destroy();
}

TEST_F(OvSunLightNodeTest, NightSwitchesTheShadowsOff)
{
  // A real shadow target: a frame buffer with a depth texture.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvFrameBuffer> target(
      OvGraphics::OvFrameBuffer::create(64, 64, 1, OvGraphics::OvPixelFormat::create("R8G8B8A8"),
                                        OvGraphics::OvPixelFormat::create("D32"), nullptr, true));
  ASSERT_NE(target->getZBufferTexture(), nullptr);
  mLight->editShadowParameter().setEnabled(true);
  mLight->editShadowParameter().setFrameBuffer(target.editPointer());
  mContext->setSun(OvVec3<double>(0, 1, 0));
  // With shadows enabled and a target set, the light must cast by day, so that the false after
  // sunset is due to the sun alone.
  mLight->computeDayState(mRenderer);
  EXPECT_TRUE(mLight->getLight().isShadowCaster());
  mContext->setSun(OvVec3<double>(0, -1, 0));
  mLight->computeDayState(mRenderer);
  EXPECT_FALSE(mLight->getLight().isShadowCaster());
  // The local pointer to the frame buffer ends with the test body, before TearDown destroys the
  // light, so the light gives up the target here.
  mLight->editShadowParameter().setFrameBuffer(nullptr);
}

TEST_F(OvSunLightNodeTest, StreamsAsALightNodeOfItsOwnType)
{
  // These components are exact in binary floating point, so the colour read back can be compared
  // for equality.
  mLight->setDiffuse(OvFoundation::OvColor(0.5f, 0.25f, 1.0f, 1.0f));
  OvFoundation::OvObject* object = OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(
      OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(mLight));
  OvSunLightNode* read = OvSunLightNode::cast(object);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getDiffuse(), OvFoundation::OvColor(0.5f, 0.25f, 1.0f, 1.0f));
  EXPECT_NE(dynamic_cast<const OvGraphics::OvSunLight*>(&read->getLight()), nullptr);
  read->destroy();
}

} // namespace OvSunLightNodeTestCases
