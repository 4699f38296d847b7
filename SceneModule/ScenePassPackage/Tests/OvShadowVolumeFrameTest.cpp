#include "ScenePassPackage/OvShadowLightNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <epoxy/gl.h>
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;
using OvGraphics::OvCanvas;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

namespace {

const unsigned cFrameWidth = 800;
const unsigned cFrameHeight = 600;

// A shader whose own grey material the light lights (a shape without one keeps whatever
// material was drawn last).
OvGraphics::OvShader* makeLitShader(float grey)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(grey, grey, grey, 1));
  material->setSpecularRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(0, 0, 0, 1));
  shader->setMaterial(material);
  shader->enableMaterial();
  return shader;
}

// An 800 x 600 canvas with 8 stencil bits looking straight down (orthographic, 8 units high)
// on a grey floor in the plane z = 0, lit by a point shadow light at (-4, 0, 6), with a unit
// box at (0, 0, 2) between the light and the floor: its shadow falls around (2, 0, 0).
class OvShadowVolumeFrameTest : public Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cFrameWidth, cFrameHeight, 8));
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_GE(stencilBits, 8) << "the canvas asked for 8 stencil bits and got " << stencilBits
                              << ": shadow volumes cannot be counted without a stencil buffer";
    mScene = OvSceneNode::create();
    OvShapeNode* floor = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-8, 8, -8, 8, {160, 160, 160, 255}), ~0u);
    floor->setGeometry(geometry);
    floor->setShader(makeLitShader(0.6f));
    ASSERT_TRUE(mScene->insertChild(floor, 0));
    mBoxHolder = OvTransformNode::create();
    ASSERT_TRUE(mScene->insertChild(mBoxHolder, 1));
    mBox = OvShapeNode::create();
    mBox->setGeometry(makeBoxGeometry({-0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 2.5f}, false));
    mBox->setShader(makeLitShader(0.9f));
    ASSERT_TRUE(mBoxHolder->insertChild(mBox, 0));
    mCamera = OvCameraNode::create();
    mCamera->setOrthographic(8.0, 1.0, 30.0);
    mCamera->setPosition(OvVec3<double>(0, 0, 10));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 2));
    mLight = OvShadowLightNode::create();
    mLight->setLightType(OvGraphics::OvLight::ePoint);
    mLight->setPosition(OvVec3<double>(-4, 0, 6));
    mLight->setDiffuse(OvFoundation::OvColor(1, 1, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mLight, 3));
    mPass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(mPass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  }
  // Moves the light under a new transform node of the scene, placed at position, scaled and
  // turned about Z by its frame, with the light's own position and direction in it.
  OvTransformNode* placeLightUnder(const OvVec3<double>& position, double scale, double turn,
                                   const OvVec3<double>& lightPosition, const OvVec3<double>& lightDirection)
  {
    OvTransformNode* holder = OvTransformNode::create();
    holder->setPosition(position);
    holder->setScale(OvVec3<double>(scale, scale, scale));
    holder->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), turn));
    EXPECT_NE(mLight->editParent(), nullptr);
    if (mLight->editParent() != nullptr) {
      EXPECT_NE(mLight->editParent()->removeChild(*mLight, false), nullptr);
    }
    EXPECT_TRUE(holder->insertChild(mLight, 0));
    EXPECT_TRUE(mScene->insertChild(holder, ~0u));
    mLight->setPosition(lightPosition);
    mLight->setDirection(lightDirection);
    return holder;
  }
  // The red, green and blue of the canvas pixel over the floor point (x, y, 0).
  std::array<int, 3> floorPixel(double x, double y)
  {
    return Testing::orthographicFloorPixel(*mCanvas, cFrameWidth, cFrameHeight, x, y);
  }

  // A point of the floor, and whether the box's shadow covers it.
  struct OvFloorPoint
  {
    double x, y;
    bool shadowed;
  };
  // Draws the frame with the shadow hidden and then shown, and compares each point: half as
  // bright where shadowed, unchanged elsewhere. The lit floor must show at least minimumRed
  // there for the halving to tell.
  void expectShadowAt(const std::vector<OvFloorPoint>& points, int minimumRed)
  {
    mLight->setShadowVisible(false);
    mCanvas->render();
    std::vector<std::array<int, 3>> lit;
    for (const OvFloorPoint& point : points)
      lit.push_back(floorPixel(point.x, point.y));
    mLight->setShadowVisible(true);
    mCanvas->render();
    for (size_t i = 0; i < points.size(); ++i) {
      const OvFloorPoint& point = points[i];
      SCOPED_TRACE(testing::Message() << "at (" << point.x << ", " << point.y << ")");
      ASSERT_GE(lit[i][0], minimumRed) << "the floor is lit there";
      const std::array<int, 3> pixel = floorPixel(point.x, point.y);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], point.shadowed ? lit[i][channel] / 2.0 : lit[i][channel], 2.0)
            << "channel " << channel;
    }
  }

  OvTransformNode* mBoxHolder = nullptr;
  OvShapeNode* mBox = nullptr;
  OvShadowLightNode* mLight = nullptr;
  OvCameraPass* mPass = nullptr;
};

} // namespace

TEST_F(OvShadowVolumeFrameTest, TheBoxsShadowHalvesTheLitFloor)
{
  // Without a caster the floor is lit everywhere.
  mCanvas->render();
  const std::array<int, 3> litInside = floorPixel(2.0, 0.0);
  const std::array<int, 3> litOutside = floorPixel(-2.5, 2.5);
  ASSERT_GE(litInside[0], 60) << "the floor is lit";
  ASSERT_NE(litInside, (std::array<int, 3>{0, 0, 255})) << "the floor is drawn";

  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  ASSERT_TRUE(mLight->hasShadowCommand(caster));
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
    mCanvas->render();
    const std::array<int, 3> shadowed = floorPixel(2.0, 0.0);
    const std::array<int, 3> outside = floorPixel(-2.5, 2.5);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(shadowed[channel], litInside[channel] / 2.0, 2.0) << "channel " << channel;
      EXPECT_NEAR(outside[channel], litOutside[channel], 2.0) << "channel " << channel;
    }
  }

  // Hidden shadows leave the floor lit; the stencil test is off after the shadow unit.
  mLight->setShadowVisible(false);
  mCanvas->render();
  const std::array<int, 3> unshadowed = floorPixel(2.0, 0.0);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(unshadowed[channel], litInside[channel], 2.0) << "channel " << channel;
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_TRUE(mReports.take().empty());
}

// Where the box's shadow falls, for lights placed around it: on the far side of the box from
// the light, never towards the light, and nowhere on the floor when the light is below the box
// or level with it. Each point is compared with the same frame drawn with the shadow hidden.
TEST_F(OvShadowVolumeFrameTest, TheShadowFallsAwayFromTheLightWhereverItIs)
{
  struct Row
  {
    const char* name;
    OvVec3<double> light;
    std::vector<OvFloorPoint> points;
  };
  // From (4, 0, 6) the box's shadow spans x from -3.71 to -0.67; from straight above it spans
  // 0.86 around the box (the box itself hides 0.5 around); from (0, 0, 1), under the box, it
  // goes up; from (-4, 0, 2) its lowest edge meets the floor only at x = 10.
  const Row rows[] = {
      {"fromTheRight", {4, 0, 6}, {{-2, 0, true}, {-3.4, 0, true}, {2, 0, false}, {-4.5, 0, false}}},
      {"fromAbove", {0, 0, 6}, {{0.7, 0, true}, {0, -0.7, true}, {1.2, 0, false}, {-2, 0, false}}},
      {"fromUnderTheBox", {0, 0, 1}, {{0.7, 0, false}, {2, 0, false}, {-2, 0, false}}},
      {"levelWithTheBox", {-4, 0, 2}, {{2, 0, false}, {5, 0, false}, {-2, 0, false}}},
  };
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mLight->setPosition(row.light);
    expectShadowAt(row.points, 8);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The shadow follows the caster's own frame: moved by its parent, the box's shadow from the
// light at (-4, 0, 6) moves with it; flattened by its parent to half its height and half its
// height above the floor, it shortens and comes nearer.
TEST_F(OvShadowVolumeFrameTest, TheShadowFollowsTheFrameOfTheCaster)
{
  struct Row
  {
    const char* name;
    OvVec3<double> position, scale;
    std::vector<OvFloorPoint> points;
  };
  // In place the shadow spans x from 0.67 to 3.71; moved by (-1, 0, 0), from -0.67 to 2.0;
  // flattened, from 0 to 1.68.
  const Row rows[] = {
      {"inPlace", {0, 0, 0}, {1, 1, 1}, {{1, 0, true}, {3.4, 0, true}, {4.2, 0, false}, {-1, 0, false}}},
      {"moved", {-1, 0, 0}, {1, 1, 1}, {{0.8, 0, true}, {1.8, 0, true}, {2.8, 0, false}, {3.4, 0, false}}},
      {"flattened", {0, 0, 0}, {1, 1, 0.5}, {{1.0, 0, true}, {1.5, 0, true}, {2.5, 0, false}, {3.4, 0, false}}},
  };
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mBoxHolder->setPosition(row.position);
    mBoxHolder->setScale(row.scale);
    expectShadowAt(row.points, 60);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The shadow is cast from where the light is in the world: placed through a moved, a scaled
// or a turned parent at (-4, 0, 6), the box's shadow spans x from 0.67 to 3.71 as with the
// light placed directly; moved through its parent to (4, 0, 6), it falls on the other side.
TEST_F(OvShadowVolumeFrameTest, TheShadowIsCastFromTheWorldPlaceOfTheLight)
{
  struct Row
  {
    const char* name;
    OvVec3<double> parentPosition;
    double parentScale, parentTurn;
    OvVec3<double> light;
    std::vector<OvFloorPoint> points;
  };
  const std::vector<OvFloorPoint> fromTheLeft = {{1, 0, true}, {3.4, 0, true}, {4.2, 0, false}, {-1, 0, false}};
  const Row rows[] = {
      {"underAMovedParent", {-4, 0, 0}, 1, 0, {0, 0, 6}, fromTheLeft},
      {"underAScaledParent", {0, 0, 0}, 2, 0, {-2, 0, 3}, fromTheLeft},
      {"underATurnedParent", {0, 0, 0}, 1, M_PI, {4, 0, 6}, fromTheLeft},
      {"movedToTheRight", {4, 0, 0}, 1, 0, {0, 0, 6}, {{-2, 0, true}, {-3.4, 0, true}, {1, 0, false}, {2, 0, false}}},
  };
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    placeLightUnder(row.parentPosition, row.parentScale, row.parentTurn, row.light, OvVec3<double>(0, 0, -1));
    ASSERT_TRUE(mLight->hasShadowCommand(caster)) << "the light keeps its caster as it moves";
    expectShadowAt(row.points, 30);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A scene written and read back casts the same shadow: the floor, the box with its caster,
// the camera and the light come back from each form of object file, and the camera pass bound
// to the camera read sees the box's shadow where the scene written had it.
TEST_F(OvShadowVolumeFrameTest, AReadBackSceneCastsTheSameShadow)
{
  ASSERT_NE(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox), nullptr);
  struct Form
  {
    const char* name;
    std::string (*save)(const OvFoundation::OvObject*);
    OvFoundation::OvObject* (*load)(const std::string&);
  };
  using OvFoundation::Testing::loadFromMemory;
  using OvFoundation::Testing::saveToMemory;
  const Form forms[] = {
      {"K3 text", &saveToMemory<OvFoundation::OvK3TextStream>, &loadFromMemory<OvFoundation::OvK3TextStream>},
      {"K3 binary", &saveToMemory<OvFoundation::OvK3BinaryStream>, &loadFromMemory<OvFoundation::OvK3BinaryStream>},
      {"K4 text", &saveToMemory<OvFoundation::OvK4TextStream>, &loadFromMemory<OvFoundation::OvK4TextStream>},
  };
  struct Point
  {
    double x;
    bool shadowed;
  };
  const Point points[] = {{1, true}, {3.4, true}, {4.2, false}, {-1, false}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    OvSceneNode* copy = OvSceneNode::cast(form.load(form.save(mScene)));
    ASSERT_NE(copy, nullptr);
    std::vector<OvNodeInterface*> cameras, lights;
    findNodesByType(copy, OvCameraNode::getType(), cameras);
    findNodesByType(copy, OvShadowLightNode::getType(), lights);
    ASSERT_EQ(cameras.size(), 1u);
    ASSERT_EQ(lights.size(), 1u);
    OvShadowLightNode* light = OvShadowLightNode::cast(lights[0]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getNbShadowCommands(), 1u) << "the caster read registers with the light read";
    mPass->setCameraNode(OvCameraNode::cast(cameras[0]));
    ASSERT_EQ(mPass->getRootNode(), copy);
    light->setShadowVisible(false);
    mCanvas->render();
    std::vector<std::array<int, 3>> lit;
    for (const Point& point : points)
      lit.push_back(floorPixel(point.x, 0.0));
    light->setShadowVisible(true);
    mCanvas->render();
    for (size_t i = 0; i < lit.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "at x = " << points[i].x);
      ASSERT_GE(lit[i][0], 60) << "the floor read is lit there";
      const std::array<int, 3> pixel = floorPixel(points[i].x, 0.0);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], points[i].shadowed ? lit[i][channel] / 2.0 : lit[i][channel], 2.0)
            << "channel " << channel;
    }
    mPass->setCameraNode(mCamera);
    copy->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
}

namespace {
// A floor program that darkens by half what its light's depth map shadows: the world-to-map
// matrix and the depth map come from the environment's shadow-casting light.
const char* const cDepthMapVertex =
    "#version 120\n"
    "uniform mat4 uShadowMatrix;\n"
    "/*OvMetaData{tracked_state=LightShadowModelViewProjBiasMatrix;}*/\n"
    "varying vec4 vShadow;\n"
    "void main() { gl_Position = ftransform(); vShadow = uShadowMatrix * gl_Vertex; }\n";
const char* const cDepthMapFragment = "#version 120\n"
                                      "uniform sampler2DShadow uShadowMap;\n"
                                      "/*OvMetaData{tracked_state=LightShadowMap;}*/\n"
                                      "varying vec4 vShadow;\n"
                                      "void main() {\n"
                                      "  float lit = shadow2DProj(uShadowMap, vShadow).r;\n"
                                      "  gl_FragColor = vec4(vec3(0.6 * (0.5 + 0.5 * lit)), 1.0);\n"
                                      "}\n";
} // namespace

// The same scene drawn with the depth-map technique: the light is a spot aimed through the
// box at (2, 0, 0) and casts through its shadow pass; the floor's program reads the map.
TEST_F(OvShadowVolumeFrameTest, ASpotLightsDepthMapHalvesTheFloorInTheBoxsShadow)
{
  OvGraphics::OvShader* floorShader = makeLitShader(0.6f);
  ASSERT_TRUE(floorShader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"));
  floorShader->setProgramActivation(OvFoundation::eEnabled);
  OvShapeNode* floor = dynamic_cast<OvShapeNode*>(mScene->editChild(0));
  ASSERT_NE(floor, nullptr);
  floor->setShader(floorShader);
  mLight->setLightType(OvGraphics::OvLight::eSpot);
  mLight->setDirection(OvVec3<double>(6, 0, -6));
  mLight->setCutOff(0.5f);

  // Without a depth map the program reads every point as shadowed: half of 0.6.
  mCanvas->render();
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(floorPixel(4.5, 0.0)[channel], 76, 2) << "channel " << channel;

  // From the first frame of the map on: lit (0.6) outside the box's shadow, half inside.
  mLight->setShadowCaster(true);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
    mCanvas->render();
    ASSERT_TRUE(mLight->isShadowCaster()) << "the depth map reached the light";
    const std::array<int, 3> lit = floorPixel(4.5, 0.0);
    const std::array<int, 3> shadowed = floorPixel(2.0, 0.0);
    const std::array<int, 3> outside = floorPixel(-2.5, 2.5);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(lit[channel], 153, 2) << "in the map, beyond the shadow: channel " << channel;
      EXPECT_NEAR(shadowed[channel], lit[channel] / 2.0, 2.0) << "channel " << channel;
      EXPECT_NEAR(outside[channel], lit[channel], 2.0) << "channel " << channel;
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A directional light's depth map darkens the floor where the box hides the light, on the
// side away from the light whichever way it shines: along (1, 0, -1) the shadow spans x from
// 1 to 3, along (-1, 0, -1) from -3 to -1, straight down it lies under the box.
TEST_F(OvShadowVolumeFrameTest, ADirectionalLightsDepthMapShadowsTheSideAwayFromTheLight)
{
  struct Point
  {
    double x, y;
    bool shadowed;
  };
  struct Row
  {
    const char* name;
    OvVec3<double> direction;
    std::vector<Point> points;
  };
  const Row rows[] = {
      {"towardsPlusX", {1, 0, -1}, {{2, 0, true}, {2.4, 0, true}, {-2, 0, false}, {2, 1.5, false}, {4, 0, false}}},
      {"towardsMinusX", {-1, 0, -1}, {{-2, 0, true}, {-2.4, 0, true}, {2, 0, false}, {-2, 1.5, false}}},
      {"straightDown", {0, 0, -1}, {{2, 0, false}, {-2, 0, false}, {0, 2, false}}},
  };
  OvGraphics::OvShader* floorShader = makeLitShader(0.6f);
  ASSERT_TRUE(floorShader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"));
  floorShader->setProgramActivation(OvFoundation::eEnabled);
  OvShapeNode* floor = dynamic_cast<OvShapeNode*>(mScene->editChild(0));
  ASSERT_NE(floor, nullptr);
  floor->setShader(floorShader);
  mLight->setLightType(OvGraphics::OvLight::eDirectional);
  mLight->setShadowCaster(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mLight->setDirection(row.direction);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    ASSERT_TRUE(mLight->isShadowCaster());
    for (const Point& point : row.points) {
      SCOPED_TRACE(testing::Message() << "at (" << point.x << ", " << point.y << ")");
      const std::array<int, 3> pixel = floorPixel(point.x, point.y);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], point.shadowed ? 76 : 153, 2) << "channel " << channel;
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Receivers of one program under different frames: each draw's world-to-map matrix differs
// from the last one's, so each reaches the program, and the box's shadow stays where the box
// hides the light on the half drawn through a transform.
TEST_F(OvShadowVolumeFrameTest, ReceiversUnderDifferentFramesEachReadTheMapThroughTheirOwnMatrix)
{
  OvGraphics::OvShader* floorShader = makeLitShader(0.6f);
  ASSERT_TRUE(floorShader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"));
  floorShader->setProgramActivation(OvFoundation::eEnabled);
  // The left half in place; the right half drawn 8 units left of where it is seen, moved by
  // a transform.
  OvShapeNode* left = dynamic_cast<OvShapeNode*>(mScene->editChild(0));
  ASSERT_NE(left, nullptr);
  OvGraphics::OvGeometry* leftGeometry = OvGraphics::OvGeometry::create();
  leftGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-8, 0, -8, 8, {160, 160, 160, 255}), ~0u);
  left->setGeometry(leftGeometry);
  left->setShader(floorShader);
  OvTransformNode* moved = OvTransformNode::create();
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(8, 0, 0));
  moved->setLocalFrame(frame);
  OvShapeNode* right = OvShapeNode::create();
  OvGraphics::OvGeometry* rightGeometry = OvGraphics::OvGeometry::create();
  rightGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-8, 0, -8, 8, {160, 160, 160, 255}), ~0u);
  right->setGeometry(rightGeometry);
  right->setShader(floorShader);
  ASSERT_TRUE(moved->insertChild(right, 0));
  ASSERT_TRUE(mScene->insertChild(moved, 1));
  mLight->setLightType(OvGraphics::OvLight::eSpot);
  mLight->setDirection(OvVec3<double>(6, 0, -6));
  mLight->setCutOff(0.5f);
  mLight->setShadowCaster(true);

  struct Case
  {
    const char* point;
    double x, y;
    bool shadowed;
  };
  const Case cases[] = {
      {"right half, in the box's shadow", 2.0, 0.0, true},
      {"right half, in the map beyond the shadow", 4.5, 0.0, false},
      {"right half, beside the shadow", 2.0, 2.5, false},
      {"left half, outside the map", -2.5, 2.5, false},
      {"left half, in the map before the box", -1.5, 0.0, false},
  };
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
    mCanvas->render();
    ASSERT_TRUE(mLight->isShadowCaster()) << "the depth map reached the light";
    for (const Case& c : cases) {
      const std::array<int, 3> pixel = floorPixel(c.x, c.y);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], c.shadowed ? 76 : 153, 2) << c.point << ", channel " << channel;
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The depth map is drawn from where the light is in the world and follows it from frame to
// frame: a spot placed at (-4, 0, 6) and aimed through the box, directly or through a moved, a
// scaled or a turned parent, shadows (2, 0) and lights (4.5, 0); moved to (4, 0, 6) and aimed
// back, it shadows (-2, 0) and lights (2, 0). A directional light turned through a scaled
// and turned parent shadows the side away from its world direction.
TEST_F(OvShadowVolumeFrameTest, TheDepthMapIsDrawnFromTheWorldPlaceOfTheLightAsItMoves)
{
  struct Row
  {
    const char* name;
    OvGraphics::OvLight::OvLightType type;
    OvVec3<double> parentPosition;
    double parentScale, parentTurn;
    OvVec3<double> light, direction;
    std::vector<OvFloorPoint> points;
  };
  const std::vector<OvFloorPoint> fromTheLeft = {{2, 0, true}, {4.5, 0, false}, {-1.5, 0, false}, {2, 2.5, false}};
  const std::vector<OvFloorPoint> fromTheRight = {{-2, 0, true}, {-4.5, 0, false}, {1.5, 0, false}, {-2, 2.5, false}};
  const OvGraphics::OvLight::OvLightType spot = OvGraphics::OvLight::eSpot;
  const OvGraphics::OvLight::OvLightType directional = OvGraphics::OvLight::eDirectional;
  const Row rows[] = {
      {"inPlace", spot, {0, 0, 0}, 1, 0, {-4, 0, 6}, {6, 0, -6}, fromTheLeft},
      {"underAMovedParent", spot, {-4, 0, 0}, 1, 0, {0, 0, 6}, {6, 0, -6}, fromTheLeft},
      {"underAScaledParent", spot, {0, 0, 0}, 2, 0, {-2, 0, 3}, {6, 0, -6}, fromTheLeft},
      {"underATurnedParent", spot, {0, 0, 0}, 1, M_PI, {4, 0, 6}, {-6, 0, -6}, fromTheLeft},
      {"movedToTheRight", spot, {0, 0, 0}, 1, 0, {4, 0, 6}, {-6, 0, -6}, fromTheRight},
      {"directionalUnderAScaledTurnedParent",
       directional,
       {3, 1, 0},
       2,
       M_PI,
       {0, 0, 5},
       {-1, 0, -1},
       {{2, 0, true}, {2.4, 0, true}, {-2, 0, false}, {2, 1.5, false}, {4, 0, false}}},
  };
  OvGraphics::OvShader* floorShader = makeLitShader(0.6f);
  ASSERT_TRUE(floorShader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"));
  floorShader->setProgramActivation(OvFoundation::eEnabled);
  OvShapeNode* floor = dynamic_cast<OvShapeNode*>(mScene->editChild(0));
  ASSERT_NE(floor, nullptr);
  floor->setShader(floorShader);
  mLight->setCutOff(0.5f);
  mLight->setShadowCaster(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mLight->setLightType(row.type);
    placeLightUnder(row.parentPosition, row.parentScale, row.parentTurn, row.light, row.direction);
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
      mCanvas->render();
      ASSERT_TRUE(mLight->isShadowCaster()) << "the depth map reached the light";
      for (const OvFloorPoint& point : row.points) {
        SCOPED_TRACE(testing::Message() << "at (" << point.x << ", " << point.y << ")");
        const std::array<int, 3> pixel = floorPixel(point.x, point.y);
        for (int channel = 0; channel < 3; ++channel)
          EXPECT_NEAR(pixel[channel], point.shadowed ? 76 : 153, 2) << "channel " << channel;
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A second view of the scene, on a canvas of its own through a camera moved 2 units to the
// right, sees the same shadows at the same places of the floor: the stencil shadow of the box
// from the point light, then the depth-map shadow of the spot aimed through it.
TEST_F(OvShadowVolumeFrameTest, ASecondViewSeesTheSameShadowsInItsOwnFrame)
{
  OvCanvas second(cFrameWidth, cFrameHeight);
  ASSERT_TRUE(second.initialize(OvGraphics::Testing::makeFormat(cFrameWidth, cFrameHeight), false));
  OvCameraNode* camera = OvCameraNode::create();
  camera->setOrthographic(8.0, 1.0, 30.0);
  camera->setPosition(OvVec3<double>(2, 0, 10));
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  ASSERT_TRUE(mScene->insertChild(camera, ~0u));
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setCameraNode(camera);
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  ASSERT_TRUE(second.insertGraphicsViewMultiPass(view, -1));
  // The pixel of the second canvas over the floor point (x, y, 0).
  auto secondPixel = [&second](double x, double y) {
    const double halfWidth = 4.0 * double(cFrameWidth) / double(cFrameHeight);
    const int px = int(std::lround((x - 2.0 + halfWidth) / (2 * halfWidth) * cFrameWidth));
    const int py = int(std::lround((y + 4.0) / 8.0 * cFrameHeight));
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(second.getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
  };
  struct Point
  {
    double x;
    bool shadowed;
  };
  // Stencil volumes: from (-4, 0, 6) the box's shadow spans x from 0.67 to 3.71.
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  const Point volumePoints[] = {{1, true}, {3.4, true}, {4.2, false}, {-1, false}};
  mLight->setShadowVisible(false);
  mCanvas->render();
  second.render();
  std::vector<std::array<int, 3>> lit;
  for (const Point& point : volumePoints)
    lit.push_back(secondPixel(point.x, 0.0));
  mLight->setShadowVisible(true);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "volumes, first frame" : "volumes, second frame");
    mCanvas->render();
    second.render();
    for (size_t i = 0; i < lit.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "at x = " << volumePoints[i].x);
      ASSERT_GE(lit[i][0], 60) << "the floor is lit there";
      const std::array<int, 3> seen = secondPixel(volumePoints[i].x, 0.0);
      const std::array<int, 3> first = floorPixel(volumePoints[i].x, 0.0);
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[channel], volumePoints[i].shadowed ? lit[i][channel] / 2.0 : lit[i][channel], 2.0)
            << "channel " << channel;
        EXPECT_NEAR(first[channel], seen[channel], 2.0) << "the first view agrees, channel " << channel;
      }
    }
  }
  // The depth map, the volumes hidden: the spot aimed through the box shadows (2, 0) and
  // lights (4.5, 0).
  mLight->setShadowVisible(false);
  OvGraphics::OvShader* floorShader = makeLitShader(0.6f);
  ASSERT_TRUE(floorShader->addProgramsAsString(cDepthMapVertex, cDepthMapFragment, "Default"));
  floorShader->setProgramActivation(OvFoundation::eEnabled);
  OvShapeNode* floor = dynamic_cast<OvShapeNode*>(mScene->editChild(0));
  ASSERT_NE(floor, nullptr);
  floor->setShader(floorShader);
  mLight->setLightType(OvGraphics::OvLight::eSpot);
  mLight->setDirection(OvVec3<double>(6, 0, -6));
  mLight->setCutOff(0.5f);
  mLight->setShadowCaster(true);
  const Point mapPoints[] = {{2, true}, {4.5, false}, {-1.5, false}};
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "depth map, first frame" : "depth map, second frame");
    mCanvas->render();
    second.render();
    for (const Point& point : mapPoints) {
      SCOPED_TRACE(testing::Message() << "at x = " << point.x);
      const std::array<int, 3> seen = secondPixel(point.x, 0.0);
      const std::array<int, 3> first = floorPixel(point.x, 0.0);
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[channel], point.shadowed ? 76 : 153, 2) << "second view, channel " << channel;
        EXPECT_NEAR(first[channel], point.shadowed ? 76 : 153, 2) << "first view, channel " << channel;
      }
    }
  }
  second.removeGraphicsViewMultiPass(*view, true);
  EXPECT_TRUE(mReports.take().empty());
}

// Seen through a perspective camera looking straight down from (x, y, 1), between the box and
// the floor, with the point light straight above the box at (0, 0, 6): the box's shadow spans
// 0.86 around the origin on the floor, and its volume 0.71 around the axis at the camera's
// height. Whether the camera stands outside the volume, inside it (its near plane then cuts
// the volume) or under its edge, the floor is halved where the shadow falls and only there,
// out to the picture's edges.
TEST_F(OvShadowVolumeFrameTest, APerspectiveCameraSeesTheShadowFromInsideAndOutsideItsVolume)
{
  struct OvPicturePoint
  {
    double u, v; // 0 ... 1 across the picture, from its lower left corner
    bool shadowed;
  };
  struct Row
  {
    const char* name;
    OvVec3<double> camera;
    double aperture;
    std::vector<OvPicturePoint> points;
  };
  // The picture of each camera, at the floor 1 below it, spans 2 tan(aperture / 2) in height
  // and 4 / 3 of that in width.
  const std::vector<OvPicturePoint> everywhere = {
      {0.5, 0.5, true}, {0.001, 0.001, true}, {0.999, 0.999, true}, {0.001, 0.999, true}, {0.999, 0.001, true}};
  const Row rows[] = {
      // At (0.75, 0, 1), outside the volume, a narrow camera sees x from 0.66 to 0.84: all shadow.
      {"outsideSeeingOnlyShadow", {0.75, 0, 1}, 8 * M_PI / 180, everywhere},
      // At (0, 0, 1), inside the volume, a narrow camera sees only shadow...
      {"insideSeeingOnlyShadow", {0, 0, 1}, 40 * M_PI / 180, everywhere},
      // ... and a wide one (x from -1.59 to 1.59, y from -1.19 to 1.19) sees its edges.
      {"insideSeeingTheShadowsEdges",
       {0, 0, 1},
       100 * M_PI / 180,
       {{0.5, 0.5, true},
        {0.6, 0.6, true},
        {0.5 + 1.3 / 3.18, 0.5, false},
        {0.5, 0.5 + 1.05 / 2.38, false},
        {0.01, 0.01, false},
        {0.99, 0.5, false}}},
      // At (1.5, 0, 1), outside, a wide camera sees the shadow on its left and the lit floor.
      {"outsideSeeingTheShadowsEdges",
       {1.5, 0, 1},
       100 * M_PI / 180,
       {{0.5 - 1.3 / 3.18, 0.5, true}, {0.5 - 1.0 / 3.18, 0.5, true}, {0.5, 0.5, false}, {0.9, 0.9, false}}},
  };
  mLight->setPosition(OvVec3<double>(0, 0, 6));
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mCamera->setPerspective(row.aperture, 0.1, 30.0);
    mCamera->setPosition(row.camera);
    auto pixel = [&](const OvPicturePoint& point) {
      OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glFinish();
      const int px = std::min(int(cFrameWidth) - 1, int(point.u * cFrameWidth));
      const int py = std::min(int(cFrameHeight) - 1, int(point.v * cFrameHeight));
      unsigned char rgba[4] = {0, 0, 0, 0};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    mLight->setShadowVisible(false);
    mCanvas->render();
    std::vector<std::array<int, 3>> lit;
    for (const OvPicturePoint& point : row.points)
      lit.push_back(pixel(point));
    mLight->setShadowVisible(true);
    mCanvas->render();
    for (size_t i = 0; i < row.points.size(); ++i) {
      const OvPicturePoint& point = row.points[i];
      SCOPED_TRACE(testing::Message() << "at (" << point.u << ", " << point.v << ") of the picture");
      ASSERT_GE(lit[i][0], 20) << "the floor is lit there";
      const std::array<int, 3> shown = pixel(point);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(shown[channel], point.shadowed ? lit[i][channel] / 2.0 : lit[i][channel], 2.0)
            << "channel " << channel;
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Shown in the normal rendering, the volume tints what lies in it a translucent dark red,
// the floor still showing through, and the outline draws green lines; hidden again, both
// leave the frame as it was. The shadow itself is hidden throughout.
TEST_F(OvShadowVolumeFrameTest, TheVolumeAndOutlineShowOnlyWhenAsked)
{
  OvShadowCasterDecorator* caster =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
  ASSERT_NE(caster, nullptr);
  mLight->setShadowVisible(false);
  auto greenPixels = [&] {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> bytes(4 * cFrameWidth * cFrameHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cFrameWidth, cFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    int green = 0;
    for (size_t i = 0; i < bytes.size(); i += 4)
      green += bytes[i + 1] > 150 && bytes[i] < 100 && bytes[i + 2] < 100 ? 1 : 0;
    return green;
  };
  mCanvas->render();
  mCanvas->render();
  const std::array<int, 3> inside = floorPixel(2, 0), outside = floorPixel(-2.5, 2.5);
  ASSERT_GE(inside[0], 40);
  struct Row
  {
    const char* name;
    bool volume, outline;
  };
  const Row rows[] = {{"neither", false, false},
                      {"the volume", true, false},
                      {"the outline", false, true},
                      {"both", true, true},
                      {"neither again", false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    caster->setVolumeVisible(row.volume);
    caster->setOutlineVisible(row.outline);
    mCanvas->render();
    mCanvas->render();
    const std::array<int, 3> in = floorPixel(2, 0);
    if (row.volume) {
      EXPECT_GT(in[0], in[1] + 4) << "tinted red";
      EXPECT_GT(in[1], inside[1] / 2) << "the floor shows through";
      EXPECT_EQ(in[1], in[2]);
    } else {
      EXPECT_EQ(in, inside);
    }
    EXPECT_EQ(floorPixel(-2.5, 2.5), outside) << "away from the volume";
    if (row.outline)
      EXPECT_GT(greenPixels(), 100);
    else
      EXPECT_EQ(greenPixels(), 0);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The ways a light or a caster ends while the other stays in the scene. Each names what is
// left: a caster without its light, or a light without its caster.
struct OvShadowEndRow
{
  const char* name;
  bool lightEnds;
  void (*end)(OvShapeNode& box, OvShadowLightNode& light, OvShadowCasterDecorator& caster);
};

const OvShadowEndRow gShadowEndRows[] = {
    {"light destroyed", true,
     [](OvShapeNode&, OvShadowLightNode& light, OvShadowCasterDecorator&) { light.destroy(); }},
    {"light removed and ended by its parent", true,
     [](OvShapeNode&, OvShadowLightNode& light, OvShadowCasterDecorator&) {
       light.editParent()->removeChild(light, true);
     }},
    {"caster destroyed", false,
     [](OvShapeNode&, OvShadowLightNode&, OvShadowCasterDecorator& caster) { caster.destroy(); }},
    {"decorated box removed and ended by its parent", false,
     [](OvShapeNode& box, OvShadowLightNode&, OvShadowCasterDecorator&) { box.editParent()->removeChild(box, true); }},
};

class OvShadowEndTest : public OvShadowVolumeFrameTest, public ::testing::WithParamInterface<OvShadowEndRow>
{
};

// After the end, what is left draws frames, is found, moved, saved, read back and ended
// without reaching the ended light or caster: the floor is then drawn without the shadow.
TEST_P(OvShadowEndTest, WhatIsLeftGoesOnWithoutTheEndedOne)
{
  {
    const OvShadowEndRow& row = GetParam();
    OvShadowCasterDecorator* caster =
        OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
    ASSERT_NE(caster, nullptr);
    ASSERT_TRUE(mLight->hasShadowCommand(caster));
    mLight->setShadowVisible(false);
    mCanvas->render();
    const std::array<int, 3> lit = floorPixel(2.0, 0.0);
    mLight->setShadowVisible(true);
    caster->setVolumeVisible(true);
    caster->setOutlineVisible(true);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    ASSERT_NE(floorPixel(2.0, 0.0), lit) << "the shadow is drawn before the end";

    row.end(*mBox, *mLight, *caster);
    for (int frame = 0; frame < 2; ++frame)
      mCanvas->render();
    if (!row.lightEnds) {
      EXPECT_EQ(floorPixel(2.0, 0.0), lit) << "no shadow without its caster";
    }

    std::vector<OvNodeInterface*> found;
    findNodesByType(mScene, OvShadowLightNode::getType(), found);
    EXPECT_EQ(found.size(), row.lightEnds ? 0u : 1u);
    found.clear();
    findNodesByType(mScene, OvShadowCasterDecorator::getType(), found);
    EXPECT_EQ(found.size(), row.lightEnds ? 1u : 0u);
    if (row.lightEnds) {
      // The caster, left without a light, is moved and drawn again.
      mBoxHolder->setPosition(OvVec3<double>(1, 0, 0));
      mCanvas->render();
    }

    const std::string saved = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(mScene);
    EXPECT_FALSE(saved.empty());
    OvFoundation::OvObject* copy = OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(saved);
    ASSERT_NE(copy, nullptr);
    copy->destroy();

    mPass->setCameraNode(nullptr);
    mScene->destroy();
    mScene = nullptr;
    mCanvas->render();
    EXPECT_TRUE(mReports.take().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ShadowVolumes, OvShadowEndTest, ::testing::ValuesIn(gShadowEndRows),
                         [](const ::testing::TestParamInfo<OvShadowEndRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           return name;
                         });
