#include "AtmospherePackage/OvFxSkyNode.h"

#include "AtmospherePackage/OvSkyPassGroup.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace OvFxSkyNodeTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

::testing::Environment* const gSkyNodeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

TEST(OvFxSkyNodeTest, NewNodeCarriesTheDome)
{
  OvFxSkyNode* node = OvFxSkyNode::create();
  EXPECT_EQ(node->getName(), "Sky Dome Node");
  EXPECT_EQ(node->getVisibilityPolicy(), OvFxNode::eAltitudeRange);
  EXPECT_EQ(node->getVisibilityRange(), OvVec2<double>(0.0, 120000.0));
  EXPECT_EQ(node->getBlendingDistance(), 20000.0);
  EXPECT_EQ(node->getTurbidity(), 0.0f);
  node->setTurbidity(5.0f);
  EXPECT_EQ(node->getTurbidity(), 0.0f);
  EXPECT_FALSE(node->isCloudsEnabled());
  EXPECT_FALSE(node->isAerialPerspectiveEnabled());
  EXPECT_EQ(node->getSortingUnitName(), "FxSkySortingUnit");
  ASSERT_NE(node->getSkyPassGroup(), nullptr);
  EXPECT_EQ(node->getSkyUpdateThreshold(), 1.0);
  const OvGraphics::OvGeometry* geometry = node->getGeometry();
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getNbTriangles(), 960u);
  const OvGraphics::OvVertexBuffer* vertices = geometry->getPrimitive(0)->getVertexBuffer(0);
  ASSERT_EQ(vertices->getNbVertices(), 482u);
  ASSERT_EQ(vertices->getVertexSize(), 6 * sizeof(float));
  for (uint32_t i = 0; i < vertices->getNbVertices(); ++i) {
    float v[6];
    std::memcpy(v, vertices->getVertex(i), sizeof(v));
    ASSERT_NEAR(std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]), 1.0f, 1e-6f) << i;
  }
  EXPECT_EQ(node->getShader()->getProgramActivation(), OvFoundation::eDisabled);
  node->destroy();
}

TEST(OvFxSkyNodeTest, SettersSignalOnlyNewValues)
{
  OvFxSkyNode* node = OvFxSkyNode::create();
  OvScene::Testing::OvModifiedNamesLog log(true);
  log.listen(*node);
  node->setBlendingDistance(20000.0);
  node->setCloudsPath(OvFoundation::OvURL("file:///clouds.dds"));
  node->setCloudsPath(OvFoundation::OvURL("file:///clouds.dds"));
  node->setBlendingDistance(100.0);
  EXPECT_EQ(log.names(), (std::vector<std::string>{"CloudsPath", "BlendingDistance"}));
  node->destroy();
}

// Sets the context to the afternoon time of its date and place at which the sun stands at that
// elevation, found on the context's own computation (the sun sinks all afternoon).
void setSunElevation(OvFxContext* context, double elevation)
{
  double low = 43200.0;
  double high = 43200.0 + 9 * 3600.0;
  for (int i = 0; i < 80; ++i) {
    const double middle = (low + high) / 2.0;
    context->setTime(OvFoundation::OvTime(middle));
    double azimuth = 0.0;
    double e = 0.0;
    context->computeSunPosition(azimuth, e);
    if (e > elevation)
      low = middle;
    else
      high = middle;
  }
}

// A camera pass whose camera stands at the viewer position and carries the context; the
// date and time give the sun's elevation.
class OvSkyRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mCamera = OvCameraNode::create();
    mCamera->setPerspective(1.0, 1.0, 100.0);
    mPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    mRenderer.setScenePass(mPass);
    mNode = OvFxSkyNode::create();
  }
  void TearDown() override
  {
    mRenderer.setScenePass(nullptr);
    mNode->destroy();
    mPass->destroy();
    mCamera->destroy();
  }
  // The afternoon time at which the sun stands at that elevation.
  void setElevation(double elevation) { setSunElevation(mCamera->editFxContext(), elevation); }
  void placeViewer(const OvVec3<double>& position)
  {
    mCamera->setPosition(position);
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
  }
  bool drawn()
  {
    const uint32_t version = mNode->getTransform().getVersion();
    mNode->render(mRenderer);
    return mNode->getTransform().getVersion() != version;
  }

  OvCameraNode* mCamera = nullptr;
  OvCameraPass* mPass = nullptr;
  OvNodeRendererContext mRenderer;
  OvFxSkyNode* mNode = nullptr;
};

TEST_F(OvSkyRenderTest, OpacityFollowsTheSunElevation)
{
  placeViewer(OvVec3<double>(0, 0, 10));
  const struct
  {
    const char* name;
    double elevation;
    float opacity;
    bool blending;
  } cases[] = {{"below", -5.0, 0.0f, true}, {"rising", 5.0, 0.5f, true}, {"up", 15.0, 1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setElevation(c.elevation);
    ASSERT_TRUE(drawn());
    EXPECT_NEAR(mNode->getOpacity(), c.opacity, 1e-4f);
    EXPECT_EQ(mNode->getShader()->getBlendFunctionActivation() == OvFoundation::eEnabled, c.blending);
    EXPECT_TRUE(mNode->getSkyPassGroup()->isEnabled());
  }
  EXPECT_EQ(mNode->getTransform().getMatrix()(0, 0), 50.5) << "halfway between the planes";
}

TEST_F(OvSkyRenderTest, AltitudeFadesAndBoundsTheDome)
{
  setElevation(60.0);
  const struct
  {
    const char* name;
    OvVec3<double> viewer;
    bool flat;
    bool drawn;
    float opacity;
  } cases[] = {
      {"in the band", {0, 110000, 0}, false, true, 0.5f}, {"below the band", {0, 100000, 0}, false, true, 1.0f},
      {"at the top", {0, 120000, 0}, false, false, 0.0f}, {"at the origin", {0, 0, 0}, false, false, 0.0f},
      {"flat ground", {1e6, 0, 50}, true, true, 1.0f},    {"round ground", {1e6, 0, 50}, false, false, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mNode->setFlatGround(c.flat);
    placeViewer(c.viewer);
    EXPECT_EQ(drawn(), c.drawn);
    EXPECT_EQ(mNode->getSkyPassGroup()->isEnabled(), c.drawn);
    if (c.drawn) {
      EXPECT_NEAR(mNode->getOpacity(), c.opacity, 1e-4f);
    }
  }
}

TEST_F(OvSkyRenderTest, NoBlendingDistanceMeansNoBand)
{
  setElevation(60.0);
  for (double distance : {0.0, -10.0}) {
    SCOPED_TRACE(distance);
    mNode->setBlendingDistance(distance);
    placeViewer(OvVec3<double>(0, 119999, 0));
    ASSERT_TRUE(drawn());
    EXPECT_EQ(mNode->getOpacity(), 1.0f);
  }
}

TEST_F(OvSkyRenderTest, ReenabledGroupUpdatesUnconditionally)
{
  setElevation(60.0);
  placeViewer(OvVec3<double>(0, 0, 10));
  mCamera->editFxContext()->update();
  OvSkyPassGroup* group = mNode->editSkyPassGroup();
  ASSERT_TRUE(drawn());
  EXPECT_TRUE(group->updateSky(*mCamera->getFxContext()));
  EXPECT_FALSE(group->updateSky(*mCamera->getFxContext()));
  placeViewer(OvVec3<double>(0, 0, 0));
  EXPECT_FALSE(drawn());
  placeViewer(OvVec3<double>(0, 0, 10));
  EXPECT_TRUE(drawn());
  EXPECT_TRUE(group->updateSky(*mCamera->getFxContext())) << "the same sun again after a pause";
}

// The drawn dome: a sky node and a small opaque quad seen from above the ground on a 32 x 32
// canvas.
// The frames of the sky tests: a camera at 10 metres looking down the scene, and the pixel of
// a frame over a background.
class OvSkyFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void startSkyFrame()
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(32, 8));
    mCamera->setPerspective(1.0, 1.0, 1000.0);
    mCamera->setPosition(OvVec3<double>(0.0, 10.0, 5.0));
  }
  // The pixel at (x, y) of a frame over that background.
  std::array<int, 4> pixelOver(const OvFoundation::OvColor& background, int x, int y)
  {
    mCamera->setBackgroundColor(background);
    mCanvas->render();
    mCanvas->render();
    return pixel(x, y);
  }

  OvFxSkyNode* mSky = nullptr;
};

class OvSkyDomeFrameTest : public OvSkyFrameTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startSkyFrame());
    OvShapeNode* quad = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.1f, 0.1f, 9.9f, 10.1f, {255, 0, 0, 255}), ~0u);
    quad->setGeometry(geometry);
    quad->setShader(OvGraphics::OvShader::create());
    ASSERT_TRUE(mScene->insertChild(quad, ~0u));
    mSky = OvFxSkyNode::create();
    ASSERT_TRUE(mScene->insertChild(mSky, ~0u));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // The afternoon time at which the sun stands at that elevation.
  void setElevation(double elevation) { setSunElevation(mCamera->editFxContext(), elevation); }
  // A corner pixel of a frame over that background.
  std::array<int, 4> cornerOver(const OvFoundation::OvColor& background) { return pixelOver(background, 1, 30); }
};

TEST_F(OvSkyDomeFrameTest, ThePartlyOpaqueDomeBlendsOverTheBackground)
{
  // The opacity rises from 0 to 1 between -5 and 15 degrees of sun: the background shows
  // through the dome by the rest. The same frame over a blue and over a red background
  // differs by that share of the two.
  struct
  {
    double elevation;
    float opacity;
  } const cases[] = {{60.0, 1.0f}, {5.0, 0.5f}, {0.0, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    setElevation(c.elevation);
    const std::array<int, 4> overBlue = cornerOver(OvFoundation::OvColor(0, 0, 1, 1));
    EXPECT_NEAR(mSky->getOpacity(), c.opacity, 1e-3f);
    const std::array<int, 4> overRed = cornerOver(OvFoundation::OvColor(1, 0, 0, 1));
    const double share = 255.0 * (1.0 - c.opacity);
    EXPECT_NEAR(overRed[0] - overBlue[0], share, 3.0) << "red " << overRed[0] << " over " << overBlue[0];
    EXPECT_NEAR(overBlue[2] - overRed[2], share, 3.0) << "blue " << overBlue[2] << " over " << overRed[2];
    EXPECT_EQ(overRed[1], overBlue[1]);
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// A scene of effects alone: the sky node's void bound adds nothing to the scene's, which holds
// no geometry or only some out of view, and still the dome is drawn wherever the sky hangs.
class OvSkyAloneFrameTest : public OvSkyFrameTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startSkyFrame());
    // The dome is opaque with the sun this high: it hides whatever background lies behind it.
    setSunElevation(mCamera->editFxContext(), 60.0);
    mSky = OvFxSkyNode::create();
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // The centre pixel of a frame over that background.
  std::array<int, 4> centreOver(const OvFoundation::OvColor& background) { return pixelOver(background, 16, 16); }
};

TEST_F(OvSkyAloneFrameTest, TheDomeIsDrawnWhateverElseTheSceneHolds)
{
  const std::array<int, 4> red{255, 0, 0, 255};
  const std::array<int, 4> blue{0, 0, 255, 255};
  OvTransformNode* group = OvTransformNode::create();
  OvShapeNode* behind = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.1f, 0.1f, 9.9f, 10.1f, {0, 255, 0, 255}), ~0u);
  behind->setGeometry(geometry);
  behind->setShader(OvGraphics::OvShader::create());
  OvTransformNode* behindPlace = OvTransformNode::create();
  behindPlace->setPosition(OvVec3<double>(0.0, 0.0, 50.0));
  ASSERT_TRUE(behindPlace->insertChild(behind, ~0u));
  const struct
  {
    const char* name;
    std::function<void()> arrange;
    bool skyShown;
  } cases[] = {
      {"the scene without its sky", [] {}, false},
      {"the sky alone beside the camera", [&] { ASSERT_TRUE(mScene->insertChild(mSky, ~0u)); }, true},
      {"the sky inside a group",
       [&] {
         ASSERT_TRUE(mScene->insertChild(group, ~0u));
         ASSERT_TRUE(group->insertChild(mSky, ~0u));
       },
       true},
      {"a shape behind the camera beside the group", [&] { ASSERT_TRUE(mScene->insertChild(behindPlace, ~0u)); }, true},
      {"the sky disabled", [&] { mSky->setEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const std::array<int, 4> overRed = centreOver(OvFoundation::OvColor(1, 0, 0, 1));
    const std::array<int, 4> overBlue = centreOver(OvFoundation::OvColor(0, 0, 1, 1));
    if (c.skyShown) {
      // The dome's own colour, the same over either background.
      EXPECT_NE(overRed, red);
      EXPECT_NE(overBlue, blue);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(overRed[channel], overBlue[channel], 2) << "channel " << channel;
    } else {
      EXPECT_EQ(overRed, red);
      EXPECT_EQ(overBlue, blue);
    }
  }
  EXPECT_FALSE(mScene->getBound().isNull()) << "the shape behind the camera is the scene's bound";
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

// The dome surrounds the camera: looking up, down or along the horizon, every part of the
// view is the dome's own opaque colour (by day, the sun high), finite and the same over any
// background, and the sky overhead is blue.
TEST_F(OvSkyAloneFrameTest, TheDomeFillsTheViewWhereverTheCameraLooks)
{
  ASSERT_TRUE(mScene->insertChild(mSky, ~0u));
  const struct
  {
    const char* name;
    OvVec3<double> direction;
  } cases[] = {
      {"straight up", {0, 1, 0}},
      {"straight down", {0, -1, 0}},
      {"along the horizon to the south", {0, 0, -1}},
      {"along the horizon to the north", {0, 0, 1}},
      {"along the horizon to the east", {1, 0, 0}},
      {"along the horizon to the west", {-1, 0, 0}},
      {"just above the horizon", {0.0, 0.02, -0.9998}},
      {"just below the horizon", {0.7, -0.02, 0.7}},
      {"nearly straight up", {0.001, 0.9999995, 0.0}},
  };
  const int points[][2] = {{16, 16}, {1, 1}, {30, 1}, {1, 30}, {30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setDirection(c.direction * (1.0 / c.direction.getLength()), 0.0f);
    for (const auto& at : points) {
      SCOPED_TRACE(testing::Message() << "pixel " << at[0] << ", " << at[1]);
      const std::array<int, 4> overRed = pixelOver(OvFoundation::OvColor(1, 0, 0, 1), at[0], at[1]);
      const std::array<int, 4> overBlue = pixelOver(OvFoundation::OvColor(0, 0, 1, 1), at[0], at[1]);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(overRed[channel], overBlue[channel], 2) << "channel " << channel << ": the background shows";
      if (c.direction.y > 0.99) {
        EXPECT_GT(overRed[2], overRed[0]) << "the sky overhead is blue";
        EXPECT_GT(overRed[2], 60);
      }
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

} // namespace OvFxSkyNodeTestCases
