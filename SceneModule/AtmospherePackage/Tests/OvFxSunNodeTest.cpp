#include "AtmospherePackage/OvFxSunNode.h"

#include "GraphicsPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace OvFxSunNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

::testing::Environment* const gSunNodeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

void expectColor(const OvColor& actual, const OvColor& expected)
{
  EXPECT_NEAR(actual.red, expected.red, 1e-5f);
  EXPECT_NEAR(actual.green, expected.green, 1e-5f);
  EXPECT_NEAR(actual.blue, expected.blue, 1e-5f);
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-5f);
}

TEST(OvFxSunNodeTest, NewNodeOwnsItsDirectionalLight)
{
  OvFxSunNode* node = OvFxSunNode::create();
  EXPECT_EQ(node->getName(), "Aerix Sun Node");
  EXPECT_EQ(node->getVisibilityPolicy(), OvFxNode::eAlwaysVisible);
  EXPECT_FALSE(node->isSunEnabled());
  EXPECT_TRUE(node->isSunLightEnabled());
  EXPECT_EQ(node->getSunIntensity(), 1.0f);
  EXPECT_EQ(node->getSunScale(), 2.0f);
  EXPECT_EQ(node->getBlendingDistance(), 20000.0);
  ASSERT_EQ(node->getNbChildren(), 1u);
  EXPECT_EQ(node->getChild(0), node->getSunLightNode());
  EXPECT_EQ(node->getSunLightNode()->getName(), "Sun Light Node");
  EXPECT_EQ(node->getSunLightNode()->getLightType(), OvGraphics::OvLight::eDirectional);
  const OvVec3<double> direction = node->getSunLightNode()->getDirection();
  EXPECT_NEAR(direction.x, 0.0, 1e-12);
  EXPECT_NEAR(direction.y, -1.0, 1e-12);
  EXPECT_NEAR(direction.z, 0.0, 1e-12);
  EXPECT_EQ(node->getSunCommand().getSortPath()->getName(), "FxSunSortingUnit");
  node->destroy();
}

TEST(OvFxSunNodeTest, AGivenLightIsDrivenButNotAChild)
{
  OvSunLightNode* light = OvSunLightNode::create();
  OvFxSunNode* node = OvFxSunNode::create(light);
  EXPECT_EQ(node->getNbChildren(), 0u);
  node->setEnabled(false);
  EXPECT_FALSE(light->isEnabled());
  node->setSunLightEnabled(false);
  node->setEnabled(true);
  EXPECT_FALSE(light->isEnabled()) << "the light stays off while the node's light setting is off";
  node->setEnabled(false);
  node->setSunLightEnabled(true);
  EXPECT_TRUE(light->isEnabled()) << "even while the node is disabled";
  node->destroy();
  light->destroy();
}

TEST(OvFxSunNodeTest, ChildrenRefuseTheNodeAndItsAncestors)
{
  OvTransformNode* parent = OvTransformNode::create();
  OvFxSunNode* node = OvFxSunNode::create();
  ASSERT_TRUE(parent->insertChild(node, 0));
  EXPECT_FALSE(node->insertChild(node, 0));
  EXPECT_FALSE(node->insertChild(parent, 0));
  EXPECT_FALSE(node->insertChild(nullptr, 0));
  OvTransformNode* extra = OvTransformNode::create();
  EXPECT_TRUE(node->insertChild(extra, 99)) << "past the end appends";
  EXPECT_EQ(node->getChildIndex(*extra), 1);
  OvTransformNode* stranger = OvTransformNode::create();
  EXPECT_EQ(node->getChildIndex(*stranger), -1);
  EXPECT_EQ(node->removeChild(*extra, false), extra);
  EXPECT_EQ(extra->getParent(), nullptr);
  EXPECT_EQ(node->getNbChildren(), 1u);
  extra->destroy();
  stranger->destroy();
  parent->destroy();
}

TEST(OvFxSunNodeTest, SunImageIsADiscWithItsGlow)
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvFxSunNode::buildSunImage());
  ASSERT_NE(image.getPointer(), nullptr);
  const unsigned char* pixels = image->getData();
  auto at = [&](int x, int y) { return pixels + (y * 128 + x) * 4; };
  EXPECT_EQ(at(64, 64)[0], 247);
  EXPECT_EQ(at(64, 64)[1], 163);
  EXPECT_EQ(at(64, 64)[2], 0);
  EXPECT_EQ(at(64, 64)[3], 247);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float d = std::sqrt(float((x - 64) * (x - 64) + (y - 64) * (y - 64)));
      const unsigned char* p = at(x, y);
      if (!(d < 57.6f) || p[0] <= 30)
        ASSERT_EQ(p[3], 0) << x << ", " << y;
    }
}

// A sun node beside the camera pass whose camera carries a fixed-sun context.
class OvSunRenderTest : public OvScene::Testing::OvSunCameraFixture
{
protected:
  void SetUp() override
  {
    OvSunCameraFixture::SetUp();
    mNode = OvFxSunNode::create();
  }
  void TearDown() override
  {
    mNode->destroy();
    OvSunCameraFixture::TearDown();
  }
  void frame(const OvVec3<double>& sun, const OvVec3<double>& viewer)
  {
    mContext->setSun(sun);
    mCamera->setPosition(viewer);
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
    mNode->render(mRenderer);
  }
  const OvSunLightNode& light() const { return *mNode->getSunLightNode(); }

  OvFxSunNode* mNode = nullptr;
};

TEST_F(OvSunRenderTest, LightColoursFollowTheSunAndTheViewer)
{
  const struct
  {
    const char* name;
    OvVec3<double> sun;
    OvVec3<double> viewer;
    OvColor diffuse;
    OvColor specular;
    OvColor ambient;
  } cases[] = {
      {"zenith, low viewer", {0, 1, 0}, {0, 1000, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}},
      {"horizon, low viewer", {1, 0, 0}, {0, 1000, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0.2f, 0.2f, 0.2f, 1}},
      {"viewer at the origin", {1, 0, 0}, {0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame(c.sun, c.viewer);
    expectColor(light().getDiffuse(), c.diffuse);
    expectColor(light().getSpecular(), c.specular);
    expectColor(light().getAmbient(), c.ambient);
  }
  frame(OvVec3<double>(0, 1, 0), OvVec3<double>(0, 1000, 0));
  const OvVec3<double> direction = light().getDirection();
  EXPECT_NEAR(direction.y, -1.0, 1e-9) << "the light shines away from the sun";
  EXPECT_TRUE(light().isDay());
  frame(OvVec3<double>(0, -0.5, 0.866), OvVec3<double>(0, 1000, 0));
  EXPECT_FALSE(light().isDay());
}

TEST_F(OvSunRenderTest, NoBlendingDistanceMeansNoBand)
{
  for (double distance : {0.0, -5.0}) {
    SCOPED_TRACE(distance);
    mNode->setBlendingDistance(distance);
    frame(OvVec3<double>(1, 0, 0), OvVec3<double>(0, 1.5e7 - 1.0, 0));
    expectColor(light().getDiffuse(), OvColor(0, 0, 0, 0));
  }
}

} // namespace OvFxSunNodeTestCases
