#include "VegetationPackage/OvParticleConfigurator.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "OvParticleTestSupport.h"

#include "MathPackage/OvColor.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace OvParticlePassFrameTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

// A multi-pass view on an EGL canvas whose main pass is a camera pass with a frame buffer of
// its own, over a scene of one red standard particle system in front of a blue background,
// with soft particles installed on the camera. The compose pass, the view's last, draws the
// canvas.
class OvParticlePassFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void start(unsigned width, unsigned height)
  {
    mWidth = width;
    mHeight = height;
    ASSERT_NO_FATAL_FAILURE(startCanvas(width, height, 0));
    mScene = OvSceneNode::create();
    mCamera = OvCameraNode::create();
    // Perspective: the soft-particle program finds eye depths through a perspective projection.
    mCamera->setPerspective(1.0, 1.0, 100.0);
    mCamera->setPosition(OvVec3<double>(0.0, 0.0, 5.0));
    mCamera->setBackgroundColor(OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 0));
    OvStdParticleSystemNode* node = OvStdParticleSystemNode::create();
    OvScene::Testing::makeStillRedSprites(*node, 2.0f);
    ASSERT_TRUE(mScene->insertChild(node, 1));
    mMain = OvCameraPass::createCameraPass(
        mCamera, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                     OvGraphics::OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 0, 0, "Default", true, false, 1,
                     OvGraphics::OvPixelFormat::create("RGBA8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                     OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo));
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(mMain, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    mConfigurator.install(mCamera);
    ASSERT_NE(mConfigurator.editParticlePass(), nullptr);
  }
  void TearDown() override
  {
    mConfigurator.uninstall();
    OvSceneFrameFixture::TearDown();
  }

  // The canvas's RGBA bytes, bottom row first: the compose pass, the view's last, draws there.
  std::vector<unsigned char> picture()
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> bytes(4 * mWidth * mHeight, 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(mWidth), GLsizei(mHeight), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
  }
  void setOpacity(float opacity)
  {
    OvGraphics::OvShader* shader = mConfigurator.editScreenPass()->editShader();
    ASSERT_NE(shader, nullptr);
    shader->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cDefaultLabelId)
        ->setParameterValue("uOpacityFactor", opacity, 0);
  }

  unsigned mWidth = 0;
  unsigned mHeight = 0;
  OvCameraPass* mMain = nullptr;
  OvParticleConfigurator mConfigurator;
};

TEST_F(OvParticlePassFrameTest, TheParticlePassTakesHalfTheMainPass)
{
  struct Case
  {
    const char* name;
    unsigned width, height;
    int particleWidth, particleHeight;
  };
  const Case cases[] = {{"800 x 600", 800, 600, 400, 300}, {"3 x 3", 3, 3, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(start(c.width, c.height));
    mCanvas->render();
    const OvGraphics::OvFrameBuffer* particles = mConfigurator.editParticlePass()->getFrameBuffer();
    const OvGraphics::OvFrameBuffer* main = mMain->getFrameBuffer();
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(particles->getWidth(), c.particleWidth);
    EXPECT_EQ(particles->getHeight(), c.particleHeight);
    EXPECT_EQ(main->getWidth(), int(c.width));
    EXPECT_EQ(main->getHeight(), int(c.height));
    TearDown();
    mScene = nullptr;
  }
}

TEST_F(OvParticlePassFrameTest, NoOpacityGivesTheFrameWithoutParticles)
{
  ASSERT_NO_FATAL_FAILURE(start(32, 32));
  ASSERT_EQ(mConfigurator.editParticlePass()->editParticleSystems().size(), 1u);
  const std::size_t centre = 4 * (16 * 32 + 16);
  const std::size_t corner = 4 * (2 * 32 + 2);

  // Switched off, the main pass draws the sprite itself.
  mConfigurator.setEnabled(false);
  mCanvas->render();
  EXPECT_GT(picture()[centre + 0], 128) << "drawn in the main pass";
  mConfigurator.setEnabled(true);

  // Laid over the image at full opacity, the red sprite shows in the middle over blue.
  setOpacity(1.0f);
  mCanvas->render();
  const std::vector<unsigned char> shown = picture();
  EXPECT_GT(shown[centre + 0], 128) << "the sprite is laid over the image";
  EXPECT_EQ(shown[corner + 2], 255) << "the background around it";

  // At opacity 0 the frame is the one without particle systems.
  setOpacity(0.0f);
  mCanvas->render();
  const std::vector<unsigned char> hidden = picture();
  mScene->removeChild(1, true);
  ASSERT_TRUE(mConfigurator.editParticlePass()->editParticleSystems().empty());
  setOpacity(1.0f);
  mCanvas->render();
  const std::vector<unsigned char> without = picture();
  for (std::size_t i = 0; i < hidden.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k)
      ASSERT_NEAR(hidden[i + k], without[i + k], 1) << "pixel " << i / 4 << " channel " << k;
  EXPECT_EQ(without[centre + 0], 0);
  EXPECT_EQ(without[centre + 2], 255);
}

// A green quad 1 unit before the sprite covers the right half of the frame (x from 0 up). The
// particle pass, at half the main pass's size, finds each fragment's place in the main pass's
// depth buffer by its own frame size: the sprite is hidden behind the quad on the right and
// shows red over the blue background on the left, just as close to the middle on either side.
TEST_F(OvParticlePassFrameTest, SpritesHideBehindTheOpaqueSceneAcrossTheWholeFrame)
{
  ASSERT_NO_FATAL_FAILURE(start(32, 32));
  OvTransformNode* place = OvTransformNode::create();
  place->setPosition(OvVec3<double>(0, 0, 1));
  OvShapeNode* wall = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(0.0f, 4.0f, -4.0f, 4.0f, {0, 255, 0, 255}), ~0u);
  wall->setGeometry(geometry);
  ASSERT_TRUE(place->insertChild(wall, 0));
  ASSERT_TRUE(mScene->insertChild(place, 2));
  setOpacity(1.0f);
  mCanvas->render();
  const std::vector<unsigned char> shown = picture();
  auto at = [&](int x, int y) {
    const std::size_t i = 4 * (std::size_t(y) * mWidth + std::size_t(x));
    return std::array<int, 3>{shown[i], shown[i + 1], shown[i + 2]};
  };
  // The sprite's half edge 2 at depth 5 under a 1-radian field is 2 / (5 tan 0.5) of the half
  // frame: about 11 pixels; the rows and columns below stay well inside it.
  for (int y : {10, 16, 22}) {
    for (int x : {8, 12, 15}) {
      SCOPED_TRACE(testing::Message() << "left " << x << " " << y);
      const std::array<int, 3> p = at(x, y);
      EXPECT_GT(p[0], 128);
      EXPECT_EQ(p[1], 0);
    }
    for (int x : {17, 20, 24}) {
      SCOPED_TRACE(testing::Message() << "right " << x << " " << y);
      EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 255, 0}));
    }
  }
}

// The red system moved under a group of the scene: drawn by the particle pass while the group
// is enabled, and hidden with the group, as the main pass hides it with soft particles off.
TEST_F(OvParticlePassFrameTest, AHiddenBranchHidesItsSystems)
{
  ASSERT_NO_FATAL_FAILURE(start(32, 32));
  OvNodeInterface* system = mScene->removeChild(1, false);
  ASSERT_NE(system, nullptr);
  OvGroupNode* group = OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(system, 0));
  ASSERT_TRUE(mScene->insertChild(group, 1));
  ASSERT_EQ(mConfigurator.editParticlePass()->editParticleSystems().size(), 1u);
  setOpacity(1.0f);
  const std::size_t centre = 4 * (16 * 32 + 16);
  const struct
  {
    const char* name;
    bool soft, shown;
  } cases[] = {{"soft, shown", true, true},
               {"soft, hidden", true, false},
               {"hard, shown", false, true},
               {"hard, hidden", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mConfigurator.setEnabled(c.soft);
    group->setEnabled(c.shown);
    mCanvas->render();
    const std::vector<unsigned char> shown = picture();
    if (c.shown) {
      EXPECT_GT(shown[centre + 0], 128);
    } else {
      EXPECT_EQ(shown[centre + 0], 0);
      EXPECT_EQ(shown[centre + 2], 255);
    }
  }
}

// The red system run to its end and started again, frame after frame, with soft particles on
// and off: once its last particle has died the frame is the blue background alone, in either
// pass, and after a restart the sprite comes back from its first step on (born transparent,
// it takes its colour at the step after its birth).
TEST_F(OvParticlePassFrameTest, ASystemThatEndedDrawsNothingUntilItStartsAgain)
{
  ASSERT_NO_FATAL_FAILURE(start(32, 32));
  setOpacity(1.0f);
  OvStdParticleSystemNode* system = OvStdParticleSystemNode::cast(mScene->editChild(1));
  ASSERT_NE(system, nullptr);
  const std::size_t centre = 4 * (16 * 32 + 16);
  const struct
  {
    const char* name;
    double time; // the update before the frame
    bool shown;
  } steps[] = {{"living", 2.0, true},
               {"every particle past its life", 200.0, false},
               {"still ended", 201.0, false},
               {"restarted: born transparent", 0.0, false},
               {"the first step after the restart", 0.5, true}};
  for (bool soft : {true, false}) {
    SCOPED_TRACE(soft ? "soft particles" : "main pass");
    mConfigurator.setEnabled(soft);
    system->update(0.0);
    system->update(1.0);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.name);
      system->update(step.time);
      EXPECT_EQ(system->getNbParticles(), step.shown || step.time == 0.0 ? 3u : 0u);
      mCanvas->render();
      const std::vector<unsigned char> shown = picture();
      if (step.shown) {
        EXPECT_GT(shown[centre + 0], 128);
      } else {
        EXPECT_EQ((std::array<int, 3>{shown[centre + 0], shown[centre + 1], shown[centre + 2]}),
                  (std::array<int, 3>{0, 0, 255}));
      }
    }
  }
}

// A canvas whose soft-particle frame was drawn and that has ended, with its configurator, leaves
// nothing behind that changes the next canvas's picture: the second canvas draws just what the
// first one did, the red sprite over the blue background.
TEST_F(OvParticlePassFrameTest, ANewCanvasDrawsAsTheFirstDid)
{
  const std::size_t centre = 4 * (16 * 32 + 16);
  const std::size_t corner = 4 * (2 * 32 + 2);
  std::vector<unsigned char> first;
  for (const char* canvas : {"first canvas", "second canvas"}) {
    SCOPED_TRACE(canvas);
    ASSERT_NO_FATAL_FAILURE(start(32, 32));
    setOpacity(1.0f);
    mCanvas->render();
    const std::vector<unsigned char> shown = picture();
    EXPECT_GT(shown[centre + 0], 128) << "the sprite";
    EXPECT_EQ(shown[corner + 2], 255) << "the background";
    if (first.empty())
      first = shown;
    else
      EXPECT_EQ(shown, first);
    TearDown();
    mScene = nullptr;
  }
}

} // namespace OvParticlePassFrameTestCases
