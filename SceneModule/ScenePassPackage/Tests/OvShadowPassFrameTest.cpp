#include "ScenePassPackage/OvShadowPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace OvScene;
using OvFoundation::OvVec3;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsViewMultiPass;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

namespace {

const unsigned cShadowCanvasSize = 32;

// A scene with a red quad, an orthographic camera and a spot light above the quad that
// casts shadows, drawn into an EGL canvas of 32 x 32 through a camera pass; the light's
// shadow pass runs as the camera pass's sub-pass.
class OvShadowPassFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cShadowCanvasSize, 8));
    ASSERT_NO_FATAL_FAILURE(makeRedQuadScene());
    mLight = OvLightNode::create();
    mLight->setLightType(OvGraphics::OvLight::eSpot);
    mLight->setCutOff(0.5f);
    mLight->setPosition(OvVec3<double>(0, 0, 5));
    ASSERT_TRUE(mScene->insertChild(mLight, 2));
    mLight->setShadowCaster(true);
    mPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    ASSERT_NO_FATAL_FAILURE(showPass(mPass));
  }

  OvLightNode* mLight = nullptr;
  OvCameraPass* mPass = nullptr;
};

} // namespace

TEST_F(OvShadowPassFrameTest, AFrameHandsTheLightItsDepthMapAndRestoresTheDevice)
{
  // The quad lit by the light without its shadow pass: what the camera must still show.
  mLight->setShadowCaster(false);
  ASSERT_EQ(mScene->getNbPasses(), 0u);
  mCanvas->render();
  const std::array<int, 4> lit = pixel(16, 16);
  EXPECT_NE(lit, (std::array<int, 4>{0, 0, 255, 255})) << "the quad is drawn";

  mLight->setShadowCaster(true);
  ASSERT_EQ(mScene->getNbPasses(), 1u);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), lit) << "the shadow pass leaves the camera's frame as it was";
  EXPECT_EQ(pixel(2, 2), (std::array<int, 4>{0, 0, 255, 255}));

  const OvGraphics::OvLight::OvShadowParameter& parameter = mLight->getLight().getShadowParameter();
  EXPECT_EQ(parameter.getNbSplits(), 1u);
  EXPECT_NE(parameter.getFrameBuffer(), nullptr) << "the depth map went to the light";
  EXPECT_FALSE(mCanvas->getGraphicsDevice()->isForceDepthFunctionEnabled()) << "forced depth is undone";
  EXPECT_FALSE(mCanvas->getGraphicsDevice()->isForceColorWritingMaskEnabled()) << "colour writes are back";
  ASSERT_NE(OvGraphics::OvResourceManager::get(), nullptr);
  EXPECT_TRUE(OvGraphics::OvResourceManager::get()->isMRUEnabled());

  // Disabled, the light neither lights nor renders a depth map, and nothing stays switched.
  mLight->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(pixel(16, 16), (std::array<int, 4>{255, 0, 0, 255})) << "unlit without the light";
  EXPECT_FALSE(mCanvas->getGraphicsDevice()->isForceDepthFunctionEnabled());
  EXPECT_TRUE(OvGraphics::OvResourceManager::get()->isMRUEnabled());

  // A pass that goes takes its depth map away from the light.
  mLight->setEnabled(true);
  mCanvas->render();
  ASSERT_NE(parameter.getFrameBuffer(), nullptr);
  mLight->setShadowCaster(false);
  mLight->setShadowPass(nullptr);
  EXPECT_EQ(parameter.getFrameBuffer(), nullptr);
  EXPECT_FALSE(mLight->isShadowCaster());
  mCanvas->render();
  EXPECT_TRUE(mReports.take().empty());
}

// A directional light looking down -Z over the camera's box (x, y and z in -1 .. 1, the
// receivers) and a second quad 6 units toward the light, outside the receiver box: the
// extrusion toward the light decides whether it counts as a caster, which the crop box's
// depth shows.
TEST_F(OvShadowPassFrameTest, DirectionalFitExtrudesTheReceiverBoxTowardTheLight)
{
  OvTransformNode* above = OvTransformNode::create();
  OvFoundation::OvMat4<double> lift;
  lift.setTranslation(OvVec3<double>(0, 0, 6));
  above->setLocalFrame(lift);
  OvShapeNode* high = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {0, 255, 0, 255}), ~0u);
  high->setGeometry(geometry);
  ASSERT_TRUE(above->insertChild(high, 0));
  ASSERT_TRUE(mScene->insertChild(above, 3));
  mLight->setLightType(OvGraphics::OvLight::eDirectional);
  OvShadowPass* shadow = mLight->editShadowPass();
  shadow->setNear(0.0);
  shadow->setFar(1.0);
  // The very first frame fits to the camera view's projection before the camera pass has
  // given it the canvas's aspect: the table starts from the second frame.
  mCanvas->render();

  struct Case
  {
    const char* name;
    bool autoScaled;
    double extrusion;
    double cropDepth; // the crop box's size along the light's axis
  };
  const Case cases[] = {
      {"no extrusion: only the floor quad casts", false, 0.0, 0.0},
      {"extrusion 4 stops short of the high quad", false, 4.0, 0.0},
      {"extrusion 10 reaches it", false, 10.0, 6.0},
      {"auto-scaled by the root's diameter", true, 0.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shadow->setFrustumBoundAutoScaled(c.autoScaled);
    shadow->setFrustumExtrusionTowardLight(c.extrusion);
    mCanvas->render();
    const OvFoundation::OvMat4<double>& receiver = shadow->getShadowReceiverMatrix();
    const OvGraphics::OvProjection& eye = mPass->getViewSafe()->getProjection();
    EXPECT_NEAR(receiver(0, 0), eye.getRight() - eye.getLeft(), 1e-6) << "the camera's box";
    EXPECT_NEAR(receiver(1, 1), eye.getTop() - eye.getBottom(), 1e-6);
    EXPECT_NEAR(receiver(2, 2), 2.0, 1e-6);
    EXPECT_NEAR(receiver.getTranslation().z, 0.0, 1e-6);
    const OvFoundation::OvMat4<double>& crop = shadow->getShadowCropMatrix();
    EXPECT_NEAR(crop(2, 2), c.cropDepth, 1e-6);
    EXPECT_NEAR(crop(0, 0), 1.0, 1e-6) << "the floor quad's width";
  }
  EXPECT_FALSE(mCanvas->getGraphicsDevice()->isForceDepthFunctionEnabled());
  EXPECT_TRUE(mReports.take().empty());
}

// Without a caster in the extruded box the light keeps the matrix of the last frame that
// had one; texel snapping without a frame buffer to measure texels by is skipped.
// A spot pass given no depth range (near equal to far, or a far that is not finite) hands the
// light no matrix of infinities: the light keeps the one of the last frame that had a range,
// and takes a new one once the range is back.
TEST_F(OvShadowPassFrameTest, ASpotPassWithoutADepthRangeKeepsTheLastMatrix)
{
  struct Row
  {
    const char* name;
    double nearDistance, farDistance;
  };
  const Row rows[] = {
      {"nearIsFar", 5.0, 5.0},
      {"infiniteFar", 1.0, double(std::numeric_limits<float>::infinity())},
  };
  OvShadowPass* shadow = mLight->editShadowPass();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    shadow->setNear(1.0);
    shadow->setFar(500.0);
    mCanvas->render();
    const OvFoundation::OvMat4<double> fitted = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
    shadow->setNear(row.nearDistance);
    shadow->setFar(row.farDistance);
    mCanvas->render();
    EXPECT_EQ(mLight->getLight().getShadowParameter().getShadowBiasMatrix(0), fitted);
    shadow->setNear(2.0);
    shadow->setFar(500.0);
    mCanvas->render();
    const OvFoundation::OvMat4<double>& refitted = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
    EXPECT_NE(refitted, fitted) << "a new near gives a new matrix";
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        EXPECT_TRUE(std::isfinite(refitted(r, c))) << r << ", " << c;
  }
}

// A spot light of the widest cut-off, a right angle, gets a depth map a little narrower than a
// half turn, not one so wide that every caster lands on its centre: no report, a finite
// matrix, the point under the light in the centre and points to either side on their side.
TEST_F(OvShadowPassFrameTest, ASpotOfTheWidestCutOffGetsTheWidestMapTheRightWayRound)
{
  const float cutOffs[] = {1.5707963f, 1.2f};
  for (float cutOff : cutOffs) {
    SCOPED_TRACE(cutOff);
    mLight->setCutOff(cutOff);
    ASSERT_EQ(mLight->getCutOff(), cutOff);
    mCanvas->render();
    EXPECT_TRUE(mReports.take().empty());
    const OvFoundation::OvMat4<double>& shadow = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        ASSERT_TRUE(std::isfinite(shadow(r, c))) << r << ", " << c;
    const auto mapX = [&](double x) {
      const double w = shadow(3, 0) * x + shadow(3, 3);
      return (shadow(0, 0) * x + shadow(0, 3)) / w;
    };
    // Five units under the light, five to the side: 45 degrees off its axis, which a map of
    // nearly a half turn puts a little off its centre, not on it.
    EXPECT_NEAR(mapX(0.0), 0.5, 1e-9);
    EXPECT_GT(mapX(5.0), 0.504);
    EXPECT_LT(mapX(-5.0), 0.496);
  }
}

TEST_F(OvShadowPassFrameTest, DirectionalFitKeepsTheLastMatrixWithoutCastersAndSnapsOnlyWithAMap)
{
  OvTransformNode* holder = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(holder, 3));
  OvNodeInterface* floor = mScene->removeChild(0u, false);
  ASSERT_NE(floor, nullptr);
  ASSERT_TRUE(holder->insertChild(floor, 0));
  mLight->setLightType(OvGraphics::OvLight::eDirectional);
  OvShadowPass* shadow = mLight->editShadowPass();
  shadow->setNear(0.0);
  shadow->setFar(1.0);
  shadow->setFrustumBoundAutoScaled(false);
  mCanvas->render();
  mCanvas->render();
  const OvFoundation::OvMat4<double> fitted = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
  EXPECT_FALSE(fitted.isIdentity());

  OvFoundation::OvMat4<double> away;
  away.setTranslation(OvVec3<double>(50, 0, 0));
  holder->setLocalFrame(away);
  mCanvas->render();
  const OvFoundation::OvMat4<double>& kept = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_EQ(kept(r, c), fitted(r, c)) << r << ", " << c;

  holder->setLocalFrame(OvFoundation::OvMat4<double>());
  shadow->setShimmeringEdgesReduction(true);
  shadow->setFrameBuffer(nullptr, false);
  mCanvas->render();
  const OvFoundation::OvMat4<double>& unsnapped = mLight->getLight().getShadowParameter().getShadowBiasMatrix(0);
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      EXPECT_TRUE(std::isfinite(unsnapped(r, c))) << r << ", " << c;
      EXPECT_NEAR(unsnapped(r, c), fitted(r, c), 1e-9) << r << ", " << c;
    }
  EXPECT_TRUE(mReports.take().empty());
}

namespace {
// A shadow pass that records, for each doRender, the canvas side and whether the pass went
// past its gates to draw (it then asks for its root).
class OvSideRecordingShadowPass : public OvShadowPass
{
public:
  OvSideRecordingShadowPass()
    : OvShadowPass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
  {
    setSize(256, 256);
  }
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override
  {
    mRootAsked = false;
    mInDoRender = true;
    OvShadowPass::doRender(context);
    mInDoRender = false;
    const OvGraphics::OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
    mDraws.push_back({canvas != nullptr ? int(canvas->getStereoSide()) : -1, mRootAsked});
  }
  const OvNodeInterface* getRootNode() const override
  {
    if (mInDoRender)
      mRootAsked = true;
    return OvShadowPass::getRootNode();
  }
  std::vector<std::pair<int, bool>> mDraws;

private:
  bool mInDoRender = false;
  mutable bool mRootAsked = false;
};
} // namespace

TEST_F(OvShadowPassFrameTest, AStereoCanvasDrawsTheDepthMapOnTheLeftSideOnly)
{
  OvSideRecordingShadowPass* recorder = new OvSideRecordingShadowPass;
  mLight->setShadowCaster(false);
  mLight->setShadowPass(recorder);
  mLight->setShadowCaster(true);
  ASSERT_EQ(mScene->getNbPasses(), 1u);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  mCanvas->render();
  ASSERT_FALSE(recorder->mDraws.empty());
  for (const std::pair<int, bool>& draw : recorder->mDraws)
    EXPECT_EQ(draw.second, draw.first != int(OvGraphics::OvCanvasSection::eRightSide)) << "side " << draw.first;
  bool leftDrawn = false;
  for (const std::pair<int, bool>& draw : recorder->mDraws)
    leftDrawn = leftDrawn || (draw.first == int(OvGraphics::OvCanvasSection::eLeftSide) && draw.second);
  EXPECT_TRUE(leftDrawn);
  EXPECT_TRUE(mReports.take().empty());
}

// The sun light node's shadow pass under the camera pass whose camera carries a fixed-sun
// context: the pass asks the node for the day state before it draws, and at night draws no
// depth map while the camera's frame goes on as before.
TEST_F(OvShadowPassFrameTest, TheSunCastsItsShadowByDayOnly)
{
  OvScene::Testing::OvFixedSunContext* context = new OvScene::Testing::OvFixedSunContext;
  mCamera->setFxContext(context);
  mLight->setShadowCaster(false);
  mLight->setEnabled(false);
  OvSunLightNode* sun = OvSunLightNode::create();
  sun->setPosition(OvVec3<double>(0, 0, 5));
  ASSERT_TRUE(mScene->insertChild(sun, 3));
  OvSideRecordingShadowPass* recorder = new OvSideRecordingShadowPass;
  sun->setShadowPass(recorder);
  sun->setShadowCaster(true);
  recorder->setNear(0.0);
  recorder->setFar(1.0);

  struct Case
  {
    const char* name;
    OvVec3<double> sun;
    bool day;
  };
  const Case cases[] = {
      {"noon", {0, 1, 0}, true},
      {"the sun on the horizon", {1, 0, 0}, false},
      {"midnight", {0, -1, 0}, false},
      {"morning", {0.6, 0.1, 0.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->setSun(c.sun);
    recorder->mDraws.clear();
    mCanvas->render();
    EXPECT_EQ(sun->isDay(), c.day);
    ASSERT_EQ(recorder->mDraws.size(), 1u);
    EXPECT_EQ(recorder->mDraws[0].second, c.day) << "the depth map is drawn by day only";
    EXPECT_NE(pixel(16, 16), (std::array<int, 4>{0, 0, 255, 255})) << "the camera still draws the quad";
    EXPECT_FALSE(mCanvas->getGraphicsDevice()->isForceDepthFunctionEnabled());
    ASSERT_NE(OvGraphics::OvResourceManager::get(), nullptr);
    EXPECT_TRUE(OvGraphics::OvResourceManager::get()->isMRUEnabled()) << "shadow mode ends with the frame";
  }
  EXPECT_TRUE(mReports.take().empty());
}
