#include "ScenePassPackage/OvProjectorLightNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

namespace {

::testing::Environment* const gProjectorLightEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

const OvGraphics::OvImage& spotImage(const OvProjectorLightNode& node)
{
  return *node.getSpotUnit().getTexture()->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0);
}

unsigned spotPixel(const OvProjectorLightNode& node, unsigned x, unsigned y)
{
  const OvGraphics::OvImage& image = spotImage(node);
  return image.getData()[y * image.getWidth() + x];
}

// Notes each watched object's destruction.
class OvDestructionWatcher : public OvFoundation::OvObject
{
public:
  typedef OvFoundation::OvSlot4<OvDestructionWatcher, const OvFoundation::OvObject*,
                                OvFoundation::OvObjectModificationType, const std::string&, unsigned>
      Slot;
  void watch(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(Slot(this, &OvDestructionWatcher::modified));
  }
  void modified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type, const std::string&,
                unsigned)
  {
    if (type == OvFoundation::eObjectDestroyed)
      mDestroyed.push_back(emitter);
  }
  std::vector<const OvFoundation::OvObject*> mDestroyed;
};

} // namespace

TEST(OvProjectorLightNodeTest, ANewNodeProjectsFromANarrowFrustum)
{
  OvProjectorLightNode* node = OvProjectorLightNode::create(256);
  EXPECT_FLOAT_EQ(node->getCutOff(), 0.2f);
  EXPECT_NEAR(node->getProjection().getVerticalFov(), 0.4, 1e-6);
  EXPECT_FLOAT_EQ(node->getLightNear(), 2.0f);
  EXPECT_FLOAT_EQ(node->getLightFar(), 100.0f);
  EXPECT_EQ(node->getTextureResolution(), 256u);
  EXPECT_EQ(spotImage(*node).getWidth(), 256u);
  EXPECT_EQ(spotImage(*node).getHeight(), 256u);
  EXPECT_FLOAT_EQ(node->getDepthBias(), 1.1f);
  EXPECT_FLOAT_EQ(node->getDepthOffset(), 8.0f);
  EXPECT_FALSE(node->needsEnvironment());
  EXPECT_EQ(node->getUpdatablePriority(), 100);
  EXPECT_TRUE(node->isUpdatable());
  EXPECT_FALSE(node->isLightFrustumDisplayed());
  node->destroy();

  OvFoundation::OvObject* made = OvProjectorLightNode::getType().getObjectFactoryMethod()();
  OvProjectorLightNode* byName = OvProjectorLightNode::cast(made);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->getTextureResolution(), 256u);
  EXPECT_EQ(spotImage(*byName).getWidth(), 256u);
  byName->destroy();
}

TEST(OvProjectorLightNodeTest, TheFrustumFollowsTheCutOffUpToItsCap)
{
  struct Row
  {
    const char* name;
    float cutOff;
    double fov;
  } const rows[] = {
      {"default", 0.2f, 0.4},
      {"wide", 1.5f, 3.0},
      {"just below the cap", 1.56f, 3.12},
      {"above the cap", 1.57f, 2 * 1.5607964},
      {"a full right angle", 1.5707963f, 2 * 1.5607964},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjectorLightNode* node = OvProjectorLightNode::create(8);
    node->setCutOff(row.cutOff);
    const OvFoundation::OvVolume<double>& bound = node->getBound();
    EXPECT_NEAR(node->getProjection().getVerticalFov(), row.fov, 1e-5);
    EXPECT_NEAR(node->getProjection().getNear(), 2.0, 1e-9);
    EXPECT_NEAR(node->getProjection().getFar(), 100.0, 1e-6);
    // The box reaches the far plane along -z and spreads by tan(fov / 2) there.
    const double spread = 100.0 * std::tan(row.fov / 2);
    EXPECT_NEAR(bound.getMinimum().z, -100.0, 1e-3);
    EXPECT_NEAR(bound.getMaximum().y, spread, spread * 1e-4);
    EXPECT_NEAR(bound.getMinimum().x, -spread, spread * 1e-4);
    node->destroy();
  }
}

// A new near or far distance reaches the texture matrix and the wire frustum with the next
// bound, as a new cut-off does: the receivers then compare the map's depth through the very
// projection that drew it.
TEST(OvProjectorLightNodeTest, ANewNearOrFarReachesTheTextureMatrixAndTheWireFrustum)
{
  struct Row
  {
    const char* name;
    void (*change)(OvProjectorLightNode&);
    float nearDistance, farDistance;
  } const rows[] = {
      {"near", [](OvProjectorLightNode& node) { node.setLightNear(5.0f); }, 5.0f, 100.0f},
      {"far", [](OvProjectorLightNode& node) { node.setLightFar(40.0f); }, 2.0f, 40.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjectorLightNode* node = OvProjectorLightNode::create(8);
    node->getBound();
    row.change(*node);
    node->getBound();
    OvFoundation::OvMat4<float> bias;
    bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
    bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
    const OvFoundation::OvMat4<float> expected =
        OvFoundation::fullProduct(bias, OvFoundation::OvMat4<float>(node->getProjection().getMatrix()));
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(node->getTextureMatrix()(r, c), expected(r, c)) << r << ", " << c;
    const OvGraphics::OvVertexBuffer& corners =
        *node->getFrustumShapeCommand().getGeometry()->getPrimitive(0)->getVertexBuffer(0);
    float nearZ = 0.0f, farZ = 0.0f;
    std::memcpy(&nearZ, corners.getVertex(0) + 2 * sizeof(float), sizeof(float));
    std::memcpy(&farZ, corners.getVertex(4) + 2 * sizeof(float), sizeof(float));
    EXPECT_FLOAT_EQ(nearZ, -row.nearDistance) << "the near rectangle";
    EXPECT_FLOAT_EQ(farZ, -row.farDistance) << "the far rectangle";
    node->destroy();
  }
}

// A near distance that is not in front of the light, or a near or far that meets the other or
// is not finite, would give the light an infinite or NaN frustum: it is refused with a warning,
// and the frustum, the texture matrix and the bound stay as they were.
TEST(OvProjectorLightNodeTest, ADepthRangeThatMakesNoFrustumIsRefused)
{
  struct Row
  {
    const char* name;
    void (*change)(OvProjectorLightNode&);
    const char* operation;
  } const rows[] = {
      {"zeroNear", [](OvProjectorLightNode& node) { node.setLightNear(0.0f); }, "setLightNear"},
      {"nearBehind", [](OvProjectorLightNode& node) { node.setLightNear(-1.0f); }, "setLightNear"},
      {"nearOnTheFar", [](OvProjectorLightNode& node) { node.setLightNear(100.0f); }, "setLightNear"},
      {"farOnTheNear", [](OvProjectorLightNode& node) { node.setLightFar(2.0f); }, "setLightFar"},
      {"infiniteFar", [](OvProjectorLightNode& node) { node.setLightFar(std::numeric_limits<float>::infinity()); },
       "setLightFar"},
      {"nanNear", [](OvProjectorLightNode& node) { node.setLightNear(std::numeric_limits<float>::quiet_NaN()); },
       "setLightNear"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjectorLightNode* node = OvProjectorLightNode::create(8);
    node->getBound();
    const OvFoundation::OvMat4<float> matrix = node->getTextureMatrix();
    row.change(*node);
    const OvFoundation::OvVolume<double>& bound = node->getBound();
    EXPECT_EQ(node->getLightNear(), 2.0f);
    EXPECT_EQ(node->getLightFar(), 100.0f);
    EXPECT_EQ(node->getTextureMatrix(), matrix);
    EXPECT_NEAR(bound.getMinimum().z, -100.0, 1e-3);
    EXPECT_TRUE(std::isfinite(bound.getMaximum().x));
    const std::vector<std::string> taken = reports.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].rfind(std::string("OvProjectorLightNode::") + row.operation + " => ", 0), 0u) << taken[0];
    node->destroy();
  }
}

// A side of 0 has no image, and one past 65535 an image whose bytes no 32-bit count holds:
// either is reported, and the node keeps the side it had, with its spot image of that side.
TEST(OvProjectorLightNodeTest, ATextureResolutionOfNoImageIsReportedAndKeepsTheSide)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (uint32_t resolution : {0u, 65536u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(resolution);
    OvProjectorLightNode* made = OvProjectorLightNode::create(resolution);
    EXPECT_EQ(reports.take().size(), 1u);
    EXPECT_EQ(made->getTextureResolution(), 256u);
    EXPECT_EQ(spotImage(*made).getWidth(), 256u);
    EXPECT_EQ(spotPixel(*made, 128, 128), 255u);
    made->destroy();

    OvProjectorLightNode* node = OvProjectorLightNode::create(3);
    node->setTextureResolution(resolution);
    EXPECT_EQ(reports.take().size(), 1u);
    EXPECT_EQ(node->getTextureResolution(), 3u);
    node->updateSpotImage();
    EXPECT_EQ(spotImage(*node).getWidth(), 3u);
    EXPECT_EQ(spotPixel(*node, 1, 1), 255u);
    node->destroy();
  }
  // The smallest side is taken.
  OvProjectorLightNode* node = OvProjectorLightNode::create(1);
  EXPECT_EQ(node->getTextureResolution(), 1u);
  EXPECT_EQ(spotImage(*node).getWidth(), 1u);
  node->destroy();
  EXPECT_TRUE(reports.take().empty());
}

TEST(OvProjectorLightNodeTest, TheSpotImageFallsAsThePoweredCosineOfTheDistance)
{
  const unsigned side = 64;
  const double h = side * 0.5;
  struct Row
  {
    const char* name;
    float beamWidth;
  } const rows[] = {{"flat disc", 0.0f}, {"squared cosine", 2.0f}, {"rounded to 2", 2.4f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjectorLightNode* node = OvProjectorLightNode::create(side);
    node->setBeamWidth(row.beamWidth);
    node->updateSpotImage();
    const int exponent = int(std::lround(row.beamWidth));
    EXPECT_EQ(node->getSpotExponent(), exponent);
    for (unsigned y = 0; y < side; ++y) {
      for (unsigned x = 0; x < side; ++x) {
        const double dx = ((h - x) + 0.5) / h, dy = ((h - y) + 0.5) / h;
        const double d = std::sqrt(dx * dx + dy * dy);
        unsigned expected = 0;
        if (d <= 1.0)
          expected = exponent == 0 ? 255u : unsigned(std::pow(std::cos(d * std::acos(-1.0) / 2), exponent) * 255.0);
        ASSERT_NEAR(double(spotPixel(*node, x, y)), double(expected), 1.0) << x << ", " << y;
      }
    }
    node->destroy();
  }
  // The corners lie outside the disc; the centre is lit fully.
  OvProjectorLightNode* node = OvProjectorLightNode::create(side);
  node->setBeamWidth(0.0f);
  node->updateSpotImage();
  EXPECT_EQ(spotPixel(*node, 0, 0), 0u);
  EXPECT_EQ(spotPixel(*node, side / 2, side / 2), 255u);
  node->setBeamWidth(2.0f);
  node->updateSpotImage();
  EXPECT_GE(spotPixel(*node, side / 2, side / 2), 254u);
  EXPECT_EQ(spotPixel(*node, 0, side / 2), 0u);
  node->destroy();
}

TEST(OvProjectorLightNodeTest, ReplacingSpotLightsSwapsOnlySpotsInPlaceAndDestroysThem)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvTransformNode* group = OvTransformNode::create();
  ASSERT_TRUE(scene->insertChild(group, 0));
  struct Row
  {
    const char* name;
    OvGraphics::OvLight::OvLightType type;
  } const rows[] = {
      {"point", OvGraphics::OvLight::ePoint},
      {"spot", OvGraphics::OvLight::eSpot},
      {"directional", OvGraphics::OvLight::eDirectional},
  };
  std::vector<OvLightNode*> lights;
  for (const Row& row : rows) {
    OvLightNode* light = OvLightNode::create();
    light->setLightType(row.type);
    ASSERT_TRUE(group->insertChild(light, ~0u)) << row.name;
    lights.push_back(light);
  }
  OvLightNode* spot = lights[1];
  spot->setPosition(OvVec3<double>(1, 2, 3));
  spot->setDirection(OvVec3<double>(0, -1, 0));
  spot->setAmbient(OvColor(0.1f, 0.2f, 0.3f, 1));
  spot->setDiffuse(OvColor(0.9f, 0.5f, 0.25f, 1));
  spot->setSpecular(OvColor(0.3f, 0.3f, 0.6f, 1));
  spot->setCutOff(0.5f);
  spot->setBeamWidth(3.0f);
  OvDestructionWatcher watcher;
  watcher.watch(*spot);

  OvProjectorLightNode::replaceSpotLight(scene, nullptr, 32, 2.0f, 4.0f, 1.0f, 50.0f);

  ASSERT_EQ(group->getNbChildren(), 3u);
  EXPECT_EQ(group->getChild(0), lights[0]);
  EXPECT_EQ(group->getChild(2), lights[2]);
  const OvProjectorLightNode* projector = OvProjectorLightNode::cast(const_cast<OvNodeInterface*>(group->getChild(1)));
  ASSERT_NE(projector, nullptr);
  EXPECT_EQ(projector->getLightType(), OvGraphics::OvLight::ePoint);
  EXPECT_EQ(projector->getTextureResolution(), 32u);
  EXPECT_FLOAT_EQ(projector->getDepthBias(), 2.0f);
  EXPECT_FLOAT_EQ(projector->getDepthOffset(), 4.0f);
  EXPECT_FLOAT_EQ(projector->getLightNear(), 1.0f);
  EXPECT_FLOAT_EQ(projector->getLightFar(), 50.0f);
  EXPECT_FLOAT_EQ(projector->getCutOff(), 0.5f);
  EXPECT_FLOAT_EQ(projector->getBeamWidth(), 3.0f);
  EXPECT_EQ(projector->getDiffuse(), OvColor(0.9f, 0.5f, 0.25f, 1));
  EXPECT_EQ(projector->getAmbient(), OvColor(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(projector->getSpecular(), OvColor(0.3f, 0.3f, 0.6f, 1));
  const OvVec3<double> position = projector->getPosition();
  EXPECT_NEAR(position.x, 1, 1e-9);
  EXPECT_NEAR(position.y, 2, 1e-9);
  EXPECT_NEAR(position.z, 3, 1e-9);
  const OvVec3<double> direction = projector->getDirection();
  EXPECT_NEAR(direction.y, -1, 1e-9);
  // The replaced light is gone, not left detached.
  ASSERT_EQ(watcher.mDestroyed.size(), 1u);
  EXPECT_EQ(watcher.mDestroyed[0], spot);
  scene->destroy();
}

TEST(OvProjectorLightNodeTest, AShapeInTheFrustumIsLitAndItsCommandGoesWithIt)
{
  OvSceneNode* scene = OvSceneNode::create();
  OvProjectorLightNode* light = OvProjectorLightNode::create(16);
  ASSERT_TRUE(scene->insertChild(light, 0));
  // Looking down -z from the origin: one box well inside the frustum, one far beside it.
  OvShapeNode* lit = OvShapeNode::create();
  lit->setGeometry(makeBoxGeometry({-0.5f, -0.5f, -11}, {0.5f, 0.5f, -10}, true));
  OvShapeNode* aside = OvShapeNode::create();
  aside->setGeometry(makeBoxGeometry({500, 500, -11}, {501, 501, -10}, true));
  ASSERT_TRUE(scene->insertChild(lit, ~0u));
  ASSERT_TRUE(scene->insertChild(aside, ~0u));

  light->update(0.0);
  ASSERT_EQ(light->getShapeCommands().size(), 1u);
  EXPECT_EQ(light->getNbCachedShapeCommands(), 1u);
  EXPECT_EQ(light->getShapeCommands().front()->getGeometry(), lit->getGeometry());
  light->update(0.0);
  EXPECT_EQ(light->getNbCachedShapeCommands(), 1u);

  scene->removeChild(*lit, true);
  EXPECT_EQ(light->getNbCachedShapeCommands(), 0u);
  EXPECT_TRUE(light->getShapeCommands().empty());
  light->update(0.0);
  EXPECT_TRUE(light->getShapeCommands().empty());
  scene->destroy();
}

TEST(OvProjectorLightNodeTest, TheAdditiveEnvironmentFollowsTheDiffuseColour)
{
  OvProjectorLightNode* light = OvProjectorLightNode::create(8);
  ASSERT_EQ(light->getEnvironment().getNbLights(), 1u);
  const OvGraphics::OvLight& ambient = *light->getEnvironment().getLight(0);
  EXPECT_EQ(ambient.getLightType(), OvGraphics::OvLight::eAmbient);
  EXPECT_EQ(ambient.getAmbient(), light->getDiffuse());
  OvNodeRendererContext context;
  const OvColor colours[] = {OvColor(1, 0, 0, 1), OvColor(0.25f, 0.5f, 0.75f, 1)};
  for (const OvColor& colour : colours) {
    light->setDiffuse(colour);
    light->render(context);
    EXPECT_EQ(light->getEnvironment().getLight(0)->getAmbient(), colour);
  }
  light->destroy();
}

// With a canvas on Mesa the node draws its scene's depth from the light into the canvas's
// lower-left 512 x 512 (twice the spot's side) and copies it into the depth texture.
TEST(OvProjectorLightNodeTest, WithACanvasTheDepthMapIsDrawnFromTheLight)
{
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  const unsigned width = 640, height = 600;
  auto canvas = std::make_unique<OvGraphics::OvCanvas>(width, height);
  ASSERT_TRUE(canvas->initialize(makeFormat(width, height), false));
  OvOffScreenDevice::keepDriverLoaded();
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);

  OvSceneNode* scene = OvSceneNode::create();
  OvProjectorLightNode* light = OvProjectorLightNode::create(256);
  light->setCanvas(canvas.get());
  ASSERT_TRUE(scene->insertChild(light, 0));
  // A small box straight ahead, a wide wall behind it.
  OvShapeNode* box = OvShapeNode::create();
  box->setGeometry(makeBoxGeometry({-0.5f, -0.5f, -11}, {0.5f, 0.5f, -10}, true));
  OvShapeNode* wall = OvShapeNode::create();
  wall->setGeometry(makeBoxGeometry({-40, -40, -51}, {40, 40, -50}, true));
  ASSERT_TRUE(scene->insertChild(box, ~0u));
  ASSERT_TRUE(scene->insertChild(wall, ~0u));

  light->update(0.0);
  EXPECT_EQ(light->getShapeCommands().size(), 2u);
  const OvGraphics::OvImage* depth =
      light->getDepthUnit().getTexture()->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->getWidth(), 512u);
  EXPECT_EQ(depth->getHeight(), 512u);

  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
  auto depthAt = [](int x, int y) {
    GLfloat value = -1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
    return value;
  };
  const float centre = depthAt(256, 256), wallDepth = depthAt(40, 40), outside = depthAt(600, 560);
  EXPECT_LT(centre, wallDepth) << "the box lies in front of the wall";
  EXPECT_LT(wallDepth, 1.0f) << "the wall fills the light's view";
  EXPECT_FLOAT_EQ(outside, 1.0f) << "beyond the 512 x 512 viewport the cleared depth stays";
  // The first copy sizes the depth texture's image, which the texture unit notes; nothing else.
  for (const std::string& report : reports.take())
    EXPECT_EQ(report.rfind("OvAPITextureUnit::resizeImageFromCanvas() : Creating image", 0), 0u) << report;
  scene->destroy();
  canvas.reset();
  reports.uninstall();
}

namespace {
// An 800 x 600 canvas looking straight down (orthographic, 8 units high) on a grey floor in
// the plane z = 0 that the environment does not light; a projector light hands its spot to
// the floor's additive pass.
class OvProjectorLightFrameTest : public Testing::OvSceneFrameFixture
{
protected:
  static constexpr unsigned cWidth = 800, cHeight = 600;
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cWidth, cHeight, 8));
    mScene = OvSceneNode::create();
    mFloorHolder = OvTransformNode::create();
    ASSERT_TRUE(mScene->insertChild(mFloorHolder, 0));
    OvShapeNode* floor = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(makeQuad(-16, 16, -16, 16, {100, 100, 100, 255}), ~0u);
    floor->setGeometry(geometry);
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setAmbientAndDiffuseRGB(OvColor(0.5f, 0.5f, 0.5f, 1));
    material->setSpecularRGB(OvColor(0, 0, 0, 1));
    material->setEmissiveRGB(OvColor(0, 0, 0, 1));
    shader->setMaterial(material);
    shader->enableMaterial();
    floor->setShader(shader);
    ASSERT_TRUE(mFloorHolder->insertChild(floor, 0));
    OvCameraNode* camera = OvCameraNode::create();
    camera->setOrthographic(8.0, 1.0, 30.0);
    camera->setPosition(OvVec3<double>(0, 0, 20));
    ASSERT_TRUE(mScene->insertChild(camera, 1));
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setCameraNode(camera);
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  }
  // The red, green and blue of the canvas pixel over the floor point (x, y, 0).
  std::array<int, 3> floorPixel(double x, double y)
  {
    return Testing::orthographicFloorPixel(*mCanvas, cWidth, cHeight, x, y);
  }

  OvTransformNode* mFloorHolder = nullptr;
};
} // namespace

// The spot lands where the light looks from its world place, in the light's colour: from 10
// units above (x, y) with the cut-off 0.2 it covers the disc of radius 10 tan 0.2 = 2.03
// around (x, y) on the floor, placed directly, through a moved parent or through a scaled one,
// and on a floor moved by its own parent. Inside the disc the additive pass adds the light's
// diffuse colour times the floor's diffuse 0.5 (the ambient of its copied material); outside
// it, at the corners of the light's frustum and beyond its sides, it adds nothing.
TEST_F(OvProjectorLightFrameTest, TheSpotLightsTheDiscUnderTheLightInItsColour)
{
  struct Row
  {
    const char* name;
    OvVec3<double> parentPosition;
    double parentScale;
    OvVec3<double> light;
    OvVec3<double> floorPosition;
    double x, y; // the centre of the spot on the floor
  };
  const Row rows[] = {
      {"aboveTheOrigin", {0, 0, 0}, 1, {0, 0, 10}, {0, 0, 0}, 0, 0},
      {"moved", {0, 0, 0}, 1, {3, -1, 10}, {0, 0, 0}, 3, -1},
      {"underAMovedParent", {-2, 1, 0}, 1, {0, 0, 10}, {0, 0, 0}, -2, 1},
      {"underAScaledParent", {0, 0, 0}, 2, {1, 0, 5}, {0, 0, 0}, 2, 0},
      {"onAMovedFloor", {0, 0, 0}, 1, {0, 0, 10}, {3, 2, 0}, 0, 0},
      {"movedOnAMovedFloor", {0, 0, 0}, 1, {-2, 1, 10}, {3, -2, 0}, -2, 1},
  };
  struct Offset
  {
    double dx, dy;
    bool lit;
  };
  // Beyond the disc: inside the frustum's square, at its corners and past its sides.
  const Offset offsets[] = {{0, 0, true},      {1.5, 0, true},     {0, -1.5, true},    {-1.2, 1.2, true},
                            {1.7, 1.7, false}, {-1.7, 1.6, false}, {1.6, -1.7, false}, {-2, -2, false},
                            {2.5, 0, false},   {0, -2.5, false},   {-3.2, 0.3, false}, {0.2, 3.0, false}};
  const OvColor colour(0.4f, 0.2f, 0, 1);
  const double added[3] = {255 * 0.5 * colour.red, 255 * 0.5 * colour.green, 255 * 0.5 * colour.blue};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mFloorHolder->setPosition(row.floorPosition);
    mCanvas->render();
    std::vector<std::array<int, 3>> unlit;
    for (const Offset& offset : offsets)
      unlit.push_back(floorPixel(row.x + offset.dx, row.y + offset.dy));

    OvTransformNode* holder = OvTransformNode::create();
    holder->setPosition(row.parentPosition);
    holder->setScale(OvVec3<double>(row.parentScale, row.parentScale, row.parentScale));
    OvProjectorLightNode* light = OvProjectorLightNode::create(64);
    light->setDiffuse(colour);
    light->setBeamWidth(0);
    light->setPosition(row.light);
    light->setDirection(OvVec3<double>(0, 0, -1));
    ASSERT_TRUE(holder->insertChild(light, 0));
    ASSERT_TRUE(mScene->insertChild(holder, ~0u));
    light->update(0.0);
    ASSERT_EQ(light->getShapeCommands().size(), 1u) << "the floor is lit";
    mCanvas->render();
    for (size_t i = 0; i < unlit.size(); ++i) {
      const Offset& offset = offsets[i];
      SCOPED_TRACE(testing::Message() << "at (" << row.x + offset.dx << ", " << row.y + offset.dy << ")");
      ASSERT_LE(unlit[i][0] + added[0], 250) << "room above the floor's colour";
      const std::array<int, 3> pixel = floorPixel(row.x + offset.dx, row.y + offset.dy);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], unlit[i][channel] + (offset.lit ? added[channel] : 0.0), 3.0)
            << "channel " << channel;
    }
    mScene->removeChild(*holder, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A light whose cut-off closes its cone lights nothing: the spot that a wider cut-off cast is
// gone, in the middle and at its edge, and no shape is handed an additive pass.
TEST_F(OvProjectorLightFrameTest, AClosedConeLightsNothing)
{
  mCanvas->render();
  const std::array<int, 3> unlit = floorPixel(0, 0);
  for (const float cutOff : {0.0f, -0.5f}) {
    SCOPED_TRACE(testing::Message() << "cut-off " << cutOff);
    OvProjectorLightNode* light = OvProjectorLightNode::create(64);
    light->setDiffuse(OvColor(0.4f, 0.2f, 0, 1));
    light->setBeamWidth(0);
    light->setPosition(OvVec3<double>(0, 0, 10));
    light->setDirection(OvVec3<double>(0, 0, -1));
    ASSERT_TRUE(mScene->insertChild(light, ~0u));
    light->update(0.0);
    mCanvas->render();
    ASSERT_NE(floorPixel(1.5, 0), unlit) << "the default cone lights the floor";
    light->setCutOff(cutOff);
    light->update(0.0);
    EXPECT_TRUE(light->getShapeCommands().empty());
    mCanvas->render();
    EXPECT_EQ(floorPixel(0, 0), unlit);
    EXPECT_EQ(floorPixel(1.5, 0), unlit);
    mScene->removeChild(*light, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A light switched off, on its own or with its group, or ignored, lights nothing until it is
// on again, though it keeps the shapes it lit.
TEST_F(OvProjectorLightFrameTest, ALightSwitchedOffOrIgnoredLightsNothing)
{
  mCanvas->render();
  const std::array<int, 3> unlit = floorPixel(0, 0);
  OvTransformNode* holder = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(holder, ~0u));
  OvProjectorLightNode* light = OvProjectorLightNode::create(64);
  light->setDiffuse(OvColor(0.4f, 0.2f, 0, 1));
  light->setBeamWidth(0);
  light->setPosition(OvVec3<double>(0, 0, 10));
  light->setDirection(OvVec3<double>(0, 0, -1));
  ASSERT_TRUE(holder->insertChild(light, 0));
  light->update(0.0);
  mCanvas->render();
  const std::array<int, 3> lit = floorPixel(0, 0);
  ASSERT_NE(lit, unlit) << "the spot lights the floor";
  struct Row
  {
    const char* name;
    void (*change)(OvProjectorLightNode&, OvTransformNode&);
    bool lights;
  };
  const Row rows[] = {
      {"switched off", [](OvProjectorLightNode& l, OvTransformNode&) { l.setEnabled(false); }, false},
      {"switched on again", [](OvProjectorLightNode& l, OvTransformNode&) { l.setEnabled(true); }, true},
      {"its group switched off", [](OvProjectorLightNode&, OvTransformNode& h) { h.setEnabled(false); }, false},
      {"its group switched on", [](OvProjectorLightNode&, OvTransformNode& h) { h.setEnabled(true); }, true},
      {"ignored", [](OvProjectorLightNode& l, OvTransformNode&) { l.setIgnored(true); }, false},
      {"no longer ignored", [](OvProjectorLightNode& l, OvTransformNode&) { l.setIgnored(false); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change(*light, *holder);
    ASSERT_EQ(light->getShapeCommands().size(), 1u) << "the lit floor is kept";
    mCanvas->render();
    EXPECT_EQ(floorPixel(0, 0), row.lights ? lit : unlit);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A floor that glows on its own glows as much inside the spot: the additive pass adds the
// light's colour times the floor's diffuse, not the floor's emissive colour a second time. A
// black ambient light in the scene has the floor drawn lit, so that its glow shows.
TEST_F(OvProjectorLightFrameTest, AGlowingFloorGetsOnlyTheLightAddedInTheSpot)
{
  OvShapeNode* floor = dynamic_cast<OvShapeNode*>(mFloorHolder->editChild(0));
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(floor->editShader(), nullptr);
  OvGraphics::OvMaterial* material = floor->editShader()->editMaterial();
  ASSERT_NE(material, nullptr);
  OvLightNode* ambient = OvLightNode::create();
  ambient->setLightType(OvGraphics::OvLight::eAmbient);
  ambient->setAmbient(OvColor(0, 0, 0, 1));
  ambient->setDiffuse(OvColor(0, 0, 0, 1));
  ambient->setSpecular(OvColor(0, 0, 0, 1));
  ASSERT_TRUE(mScene->insertChild(ambient, ~0u));
  const OvColor colour(0.4f, 0.2f, 0, 1);
  const double added[3] = {255 * 0.5 * colour.red, 255 * 0.5 * colour.green, 255 * 0.5 * colour.blue};
  const OvColor emissives[] = {OvColor(0, 0, 0, 1), OvColor(0.2f, 0.1f, 0.3f, 1), OvColor(0.3f, 0.3f, 0.3f, 1)};
  std::array<int, 3> dark{};
  for (const OvColor& emissive : emissives) {
    SCOPED_TRACE(testing::Message() << "emissive " << emissive.red << ", " << emissive.green << ", " << emissive.blue);
    material->setEmissiveRGB(emissive);
    mCanvas->render();
    const std::array<int, 3> unlit = floorPixel(0.5, -0.5);
    if (emissive.red == 0)
      dark = unlit;
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(unlit[channel] - dark[channel], 255 * emissive[channel], 3.0)
          << "the floor glows, channel " << channel;
    OvProjectorLightNode* light = OvProjectorLightNode::create(64);
    light->setDiffuse(colour);
    light->setBeamWidth(0);
    light->setPosition(OvVec3<double>(0, 0, 10));
    ASSERT_TRUE(mScene->insertChild(light, ~0u));
    light->update(0.0);
    ASSERT_EQ(light->getShapeCommands().size(), 1u) << "the floor is lit";
    mCanvas->render();
    const std::array<int, 3> lit = floorPixel(0.5, -0.5);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(lit[channel], unlit[channel] + added[channel], 3.0) << "channel " << channel;
    mScene->removeChild(*light, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// With the canvas given, the light draws its depth map first and what lies behind a nearer
// shape is not lit: a box of side 1 at height 5 under the light at (0, 0, 10) hides the floor
// within 1 of the spot's centre, and the rest of the disc is lit as without the box.
TEST_F(OvProjectorLightFrameTest, WithTheDepthMapTheFloorBehindABoxIsLeftUnlit)
{
  OvShapeNode* box = OvShapeNode::create();
  box->setGeometry(makeBoxGeometry({-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 5.5f}, true));
  box->setEnabled(false);
  ASSERT_TRUE(mScene->insertChild(box, ~0u));
  struct Point
  {
    double x, y;
    bool lit;
  };
  // Points beside the box as seen from above, in and out of its shadow.
  const Point points[] = {{0.75, 0, false},  {0, -0.75, false}, {-0.7, 0.7, false}, {1.5, 0, true},
                          {-1.2, 1.2, true}, {0, 1.6, true},    {1.7, 1.7, false}};
  mCanvas->render();
  std::vector<std::array<int, 3>> unlit;
  for (const Point& point : points)
    unlit.push_back(floorPixel(point.x, point.y));

  OvProjectorLightNode* light = OvProjectorLightNode::create(64);
  const OvColor colour(0.4f, 0.2f, 0, 1);
  light->setDiffuse(colour);
  light->setBeamWidth(0);
  light->setPosition(OvVec3<double>(0, 0, 10));
  light->setCanvas(mCanvas.get());
  ASSERT_TRUE(mScene->insertChild(light, ~0u));
  box->setEnabled(true);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
    light->update(0.0);
    mCanvas->render();
    for (size_t i = 0; i < unlit.size(); ++i) {
      const Point& point = points[i];
      SCOPED_TRACE(testing::Message() << "at (" << point.x << ", " << point.y << ")");
      const std::array<int, 3> pixel = floorPixel(point.x, point.y);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], unlit[i][channel] + (point.lit ? 255 * 0.5 * colour[channel] : 0.0), 3.0)
            << "channel " << channel;
    }
  }
  for (const std::string& report : mReports.take())
    EXPECT_EQ(report.rfind("OvAPITextureUnit::resizeImageFromCanvas() : Creating image", 0), 0u) << report;
}

namespace {
const std::vector<OvClassRows> gProjectorLightRows = {
    {"OvProjectorLightNode",
     "OvLightNode",
     0,
     true,
     {constructor({&typeid(uint32_t)}, typeid(OvProjectorLightNode*), "create")},
     {},
     {}},
};
class OvProjectorLightRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvProjectorLightRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ProjectorLight, OvProjectorLightRegistrationTest, ::testing::ValuesIn(gProjectorLightRows),
                         classRowsName);
