#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvLightNode.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCameraLightDecalFrameTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

const unsigned cSize = 64;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};
const std::array<int, 4> cBlue{0, 0, 255, 255};

// A shape node drawing one flat quad over [x0, x1] x [y0, y1] in the plane z = 0.
OvShapeNode* makeQuadShape(float x0, float x1, float y0, float y1, const OvGraphics::Testing::OvPixel& color)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, color), ~0u);
  shape->setGeometry(geometry);
  return shape;
}

// A shader whose own grey, purely diffuse material the lights light.
OvGraphics::OvShader* makeLitShader(float grey)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseRGB(OvColor(grey, grey, grey, 1));
  material->setSpecularRGB(OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvColor(0, 0, 0, 1));
  shader->setMaterial(material);
  shader->enableMaterial();
  return shader;
}

// A light giving white diffuse light of `level` and nothing else.
template <class Light> Light* makeWhiteLight(OvGraphics::OvLight::OvLightType type, float level)
{
  Light* light = Light::create();
  light->setLightType(type);
  light->setAmbient(OvColor(0, 0, 0, 1));
  light->setSpecular(OvColor(0, 0, 0, 1));
  light->setDiffuse(OvColor(level, level, level, 1));
  light->setIntensity(1.0f);
  return light;
}

// ---- The camera's projection and view reach the frame.

// A red 2 x 2 quad at the origin facing +z, unlit, seen by the fixture's camera through a
// camera pass on a 64 x 64 canvas over a blue background.
class OvCameraViewFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    ASSERT_TRUE(mScene->insertChild(makeQuadShape(-1, 1, -1, 1, {255, 0, 0, 255}), 0));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
};

// Each row sets the camera afresh, on the bound camera, between frames: the pass must draw
// with what the camera says now. Offsets are pixels from the centre of the canvas; the quad's
// half width on screen is worked out from the aperture (perspective: 32 / (5 tan(a / 2))) or
// the height (orthographic: 32 / (h / 2)).
TEST_F(OvCameraViewFrameTest, TheFrameShowsWhatTheCamerasProjectionAndViewTakeIn)
{
  struct Probe
  {
    int dx, dy;
    bool red;
  };
  struct Row
  {
    const char* name;
    void (*set)(OvCameraNode&);
    std::vector<Probe> probes;
  };
  const Row rows[] = {
      {"perspective of 1 radian: 11.7 pixels each side",
       [](OvCameraNode& c) { c.setPerspective(1.0, 1.0, 100.0); },
       {{0, 0, true}, {9, 0, true}, {-9, 0, true}, {0, 9, true}, {0, -9, true}, {14, 0, false}, {0, 14, false}}},
      {"perspective of half a radian: 25.1 pixels each side",
       [](OvCameraNode& c) { c.setPerspective(0.5, 1.0, 100.0); },
       {{22, 0, true}, {0, -22, true}, {28, 0, false}, {0, -28, false}}},
      {"orthographic 4 high: 16 pixels each side",
       [](OvCameraNode& c) { c.setOrthographic(4.0, 1.0, 100.0); },
       {{13, 0, true}, {0, 13, true}, {19, 0, false}, {0, -19, false}}},
      {"orthographic 8 high: 8 pixels each side",
       [](OvCameraNode& c) { c.setOrthographic(8.0, 1.0, 100.0); },
       {{6, 0, true}, {0, -6, true}, {10, 0, false}, {0, 10, false}}},
      {"orthographic 4 high through the single setters",
       [](OvCameraNode& c) {
         c.setPerspective(1.0, 2.0, 50.0);
         c.setProjectionType(OvGraphics::OvProjection::eOrthographic);
         c.setVerticalAperture(4.0);
         c.setNear(1.0);
         c.setFar(100.0);
       },
       {{13, 0, true}, {0, 13, true}, {19, 0, false}, {0, -19, false}}},
      {"a far plane before the quad", [](OvCameraNode& c) { c.setPerspective(1.0, 1.0, 4.0); }, {{0, 0, false}}},
      {"a far plane moved before the quad alone",
       [](OvCameraNode& c) {
         c.setPerspective(1.0, 1.0, 100.0);
         c.setFar(4.0);
       },
       {{0, 0, false}}},
      {"a near plane beyond the quad", [](OvCameraNode& c) { c.setPerspective(1.0, 6.0, 100.0); }, {{0, 0, false}}},
      {"looking away from the quad",
       [](OvCameraNode& c) {
         c.setPerspective(1.0, 1.0, 100.0);
         c.setDirection(OvVec3<double>(0, 0, 1), 0.0f);
       },
       {{0, 0, false}, {9, 0, false}, {-9, 0, false}}},
      {"turned to look right of the quad: it shows on the left",
       [](OvCameraNode& c) {
         c.setPerspective(1.0, 1.0, 100.0);
         const double length = std::sqrt(26.0);
         c.setDirection(OvVec3<double>(1 / length, 0, -5 / length), 0.0f);
       },
       {{-12, 0, true}, {-4, 0, true}, {3, 0, false}, {6, 0, false}}},
      {"rolled a quarter turn while looking up the quad's right half",
       [](OvCameraNode& c) {
         c.setOrthographic(4.0, 1.0, 100.0);
         c.setPosition(OvVec3<double>(1.5, 0, 5));
         c.setDirection(OvVec3<double>(0, 0, -1), float(M_PI / 2));
       },
       // Rolled, the screen's up is the world's +x and its right the world's -y: the quad,
       // 0.5 to 2.5 units left of the camera, reaches from 8 to 40 pixels below the centre.
       {{0, -16, true}, {0, -28, true}, {12, -16, true}, {20, -16, false}, {0, -4, false}, {0, 4, false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mCamera->setPosition(OvVec3<double>(0, 0, 5));
    mCamera->setDirection(OvVec3<double>(0, 0, -1), 0.0f);
    row.set(*mCamera);
    mCanvas->render();
    for (const Probe& probe : row.probes) {
      SCOPED_TRACE(testing::Message() << "at (" << probe.dx << ", " << probe.dy << ") from the centre");
      EXPECT_EQ(pixel(int(cSize / 2) + probe.dx, int(cSize / 2) + probe.dy), probe.red ? cRed : cBlue);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The pass draws the scene its camera is in: moved to another scene, or back, the camera takes
// the frame along, without a warning as the pass's root followed the camera.
TEST_F(OvCameraViewFrameTest, TheFrameFollowsTheCameraIntoAnotherScene)
{
  OvSceneNode* other = OvSceneNode::create();
  ASSERT_TRUE(other->insertChild(makeQuadShape(-1, 1, -1, 1, {0, 255, 0, 255}), 0));
  mCanvas->render();
  EXPECT_EQ(pixel(32, 32), cRed);
  struct Row
  {
    const char* name;
    OvSceneNode* from;
    OvSceneNode* to;
    std::array<int, 4> seen;
  };
  const Row rows[] = {
      {"into the other scene", mScene, other, cGreen},
      {"back", other, mScene, cRed},
      {"out of every scene", mScene, nullptr, cBlue},
      {"into the other scene again", nullptr, other, cGreen},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.from != nullptr) {
      ASSERT_NE(row.from->removeChild(*mCamera, false), nullptr);
    }
    if (row.to != nullptr) {
      ASSERT_TRUE(row.to->insertChild(mCamera, ~0u));
    }
    mCanvas->render();
    EXPECT_EQ(pixel(32, 32), row.seen);
    EXPECT_TRUE(mReports.take().empty());
  }
  // The camera ends with the scene it is in, before the canvas.
  ASSERT_NE(other->removeChild(*mCamera, false), nullptr);
  ASSERT_TRUE(mScene->insertChild(mCamera, ~0u));
  other->destroy();
}

// ---- A camera pass over nothing to draw.

struct OvEmptySceneCase
{
  const char* name;
  bool inAScene;
  bool withAnEmptyGroup;
};

class OvEmptySceneFrameTest : public OvScene::Testing::OvSceneFrameFixture,
                              public ::testing::WithParamInterface<OvEmptySceneCase>
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8)); }
  void TearDown() override
  {
    OvSceneFrameFixture::TearDown();
    if (mLoneCamera != nullptr)
      mLoneCamera->destroy();
  }
  OvCameraNode* mLoneCamera = nullptr;
};

// Whatever the camera looks into, an empty scene, a scene holding only an empty group or no
// scene at all, the frame is the camera's background and follows its colour while the pass
// clears with it.
TEST_P(OvEmptySceneFrameTest, TheFrameIsTheCamerasBackground)
{
  const OvEmptySceneCase& c = GetParam();
  mScene = OvSceneNode::create();
  if (c.withAnEmptyGroup) {
    ASSERT_TRUE(mScene->insertChild(OvTransformNode::create(), 0));
  }
  OvCameraNode* camera = OvCameraNode::create();
  camera->setPosition(OvVec3<double>(0, 0, 5));
  camera->setBackgroundColor(OvColor(0, 0, 1, 1));
  if (c.inAScene)
    ASSERT_TRUE(mScene->insertChild(camera, ~0u));
  else
    mLoneCamera = camera;
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setCameraNode(camera);
  EXPECT_EQ(pass->getRootNode(), c.inAScene ? static_cast<OvNodeInterface*>(mScene) : nullptr);
  ASSERT_NO_FATAL_FAILURE(showPass(pass));
  for (int frame = 0; frame < 2; ++frame)
    mCanvas->render();
  for (const std::array<int, 2>& at : std::vector<std::array<int, 2>>{{0, 0}, {32, 32}, {63, 63}, {5, 50}})
    EXPECT_EQ(pixel(at[0], at[1]), cBlue) << "at (" << at[0] << ", " << at[1] << ")";

  camera->setBackgroundColor(OvColor(0, 1, 0, 1));
  mCanvas->render();
  EXPECT_EQ(pixel(32, 32), cGreen) << "the new background";

  pass->setUseCameraBackgroundColorAsClearColor(false);
  camera->setBackgroundColor(OvColor(1, 0, 0, 1));
  mCanvas->render();
  EXPECT_EQ(pixel(32, 32), cGreen) << "a pass clearing with its own colour keeps it";
  EXPECT_TRUE(mReports.take().empty());
}

const OvEmptySceneCase cEmptySceneCases[] = {
    {"AloneInItsScene", true, false},
    {"BesideAnEmptyGroup", true, true},
    {"InNoScene", false, false},
};
INSTANTIATE_TEST_SUITE_P(OvEmptySceneFrameTest, OvEmptySceneFrameTest, ::testing::ValuesIn(cEmptySceneCases),
                         [](const ::testing::TestParamInfo<OvEmptySceneCase>& info) { return info.param.name; });

// ---- Lights that move and go out.

// A grey floor over [-4, 4] x [-4, 4] seen from above (orthographic, 8 units high), with a
// placeable group at the origin for the light, and a light that leaves the floor dark.
class OvLightFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    // Lit at its vertices, the floor is made of cells half a unit wide.
    OvShapeNode* floor = OvShapeNode::create();
    OvGraphics::OvGeometry* cells = OvGraphics::OvGeometry::create();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j)
        cells->insertPrimitive(OvGraphics::Testing::makeQuad(-4 + 0.5f * i, -3.5f + 0.5f * i, -4 + 0.5f * j,
                                                             -3.5f + 0.5f * j, {200, 200, 200, 255}),
                               ~0u);
    floor->setGeometry(cells);
    floor->setShader(makeLitShader(0.8f));
    ASSERT_TRUE(mScene->insertChild(floor, 0));
    ASSERT_NO_FATAL_FAILURE(insertTopDownCamera(1));
    mHolder = OvTransformNode::create();
    ASSERT_TRUE(mScene->insertChild(mHolder, 2));
    // A light shining up from under the floor lights none of it but keeps the scene lit:
    // without any light the floor would show its own colour unlit.
    OvLightNode* keeper = makeWhiteLight<OvLightNode>(OvGraphics::OvLight::eDirectional, 1.0f);
    keeper->setDirection(OvVec3<double>(0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(keeper, 3));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  int floorRed(double x, double y) { return OvScene::Testing::orthographicFloorPixel(*mCanvas, cSize, cSize, x, y)[0]; }

  OvTransformNode* mHolder = nullptr;
};

// A point light half a unit over the floor lights the floor under it (about 0.8 of full) and
// hardly the floor four units away; each change between frames must show in the next one.
TEST_F(OvLightFrameTest, TheFloorIsLitWhereTheLightIsAndDarkWhenItIsOut)
{
  mCanvas->render();
  const int dark = floorRed(-2, 0);
  ASSERT_LT(dark, 40) << "the floor without a light on it";

  OvLightNode* light = makeWhiteLight<OvLightNode>(OvGraphics::OvLight::ePoint, 1.0f);
  light->setPosition(OvVec3<double>(-2, 0, 0.5));
  ASSERT_TRUE(mHolder->insertChild(light, 0));

  enum OvLit
  {
    eLeft,  // bright at (-2, 0), dim at (2, 0)
    eRight, // the other way round
    eNone,  // dark at both
    eBoth   // bright at both
  };
  struct Row
  {
    const char* name;
    void (*change)(OvLightNode&, OvTransformNode&);
    OvLit lit;
  };
  const Row rows[] = {
      {"placed left", [](OvLightNode&, OvTransformNode&) {}, eLeft},
      {"moved right", [](OvLightNode& l, OvTransformNode&) { l.setPosition(OvVec3<double>(2, 0, 0.5)); }, eRight},
      {"switched off", [](OvLightNode& l, OvTransformNode&) { l.setEnabled(false); }, eNone},
      {"switched on again", [](OvLightNode& l, OvTransformNode&) { l.setEnabled(true); }, eRight},
      {"ignored", [](OvLightNode& l, OvTransformNode&) { l.setIgnored(true); }, eNone},
      {"no longer ignored", [](OvLightNode& l, OvTransformNode&) { l.setIgnored(false); }, eRight},
      {"its group moved four units left",
       [](OvLightNode&, OvTransformNode& h) { h.setPosition(OvVec3<double>(-4, 0, 0)); }, eLeft},
      {"its group switched off", [](OvLightNode&, OvTransformNode& h) { h.setEnabled(false); }, eNone},
      {"its group switched on", [](OvLightNode&, OvTransformNode& h) { h.setEnabled(true); }, eLeft},
      {"made a directional light shining down",
       [](OvLightNode& l, OvTransformNode&) {
         l.setLightType(OvGraphics::OvLight::eDirectional);
         l.setDirection(OvVec3<double>(0, 0, -1));
       },
       eBoth},
      {"given no diffuse light", [](OvLightNode& l, OvTransformNode&) { l.setDiffuse(OvColor(0, 0, 0, 1)); }, eNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change(*light, *mHolder);
    mCanvas->render();
    const int left = floorRed(-2, 0);
    const int right = floorRed(2, 0);
    const bool leftBright = row.lit == eLeft || row.lit == eBoth;
    const bool rightBright = row.lit == eRight || row.lit == eBoth;
    if (leftBright)
      EXPECT_GT(left, dark + 100) << "lit at (-2, 0)";
    else
      EXPECT_LE(left, dark + 40) << "dark at (-2, 0)";
    if (rightBright)
      EXPECT_GT(right, dark + 100) << "lit at (2, 0)";
    else
      EXPECT_LE(right, dark + 40) << "dark at (2, 0)";
  }

  // A light taken out of the scene lights nothing any more.
  ASSERT_NE(mHolder->removeChild(*light, false), nullptr);
  light->setDiffuse(OvColor(1, 1, 1, 1));
  mCanvas->render();
  EXPECT_LE(floorRed(-2, 0), dark + 40);
  EXPECT_LE(floorRed(2, 0), dark + 40);
  light->destroy();
  EXPECT_TRUE(mReports.take().empty());
}

// ---- A stencil shadow where its light is on, none where it is off.

// The light frame test's floor, lit from straight above by a plain directional light, with a
// shadow-volume point light at (-4, 0, 6) and a unit box at (0, 0, 2) between it and the
// floor: while the shadow light is on, the box's shadow halves the floor around (2, 0).
class OvShadowOnOffFrameTest : public OvLightFrameTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvLightFrameTest::SetUp());
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_GE(stencilBits, 8) << "shadow volumes need a stencil buffer";
    OvLightNode* above = makeWhiteLight<OvLightNode>(OvGraphics::OvLight::eDirectional, 0.5f);
    above->setDirection(OvVec3<double>(0, 0, -1));
    ASSERT_TRUE(mScene->insertChild(above, ~0u));
    mBox = OvShapeNode::create();
    mBox->setGeometry(OvScene::Testing::makeBoxGeometry({-0.5f, -0.5f, 1.5f}, {0.5f, 0.5f, 2.5f}, false));
    mBox->setShader(makeLitShader(0.9f));
    ASSERT_TRUE(mScene->insertChild(mBox, ~0u));
    mLight = makeWhiteLight<OvShadowLightNode>(OvGraphics::OvLight::ePoint, 0.5f);
    mLight->setPosition(OvVec3<double>(-4, 0, 6));
    ASSERT_TRUE(mHolder->insertChild(mLight, 0));
    mCaster = OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), mBox));
    ASSERT_NE(mCaster, nullptr);
  }
  OvShapeNode* mBox = nullptr;
  OvShadowCasterDecorator* mCaster = nullptr;
  OvShadowLightNode* mLight = nullptr;
};

// The shadow falls only while its light and its caster are both on: a light switched off or
// ignored lights nothing and casts nothing, and a caster that is not drawn casts nothing.
TEST_F(OvShadowOnOffFrameTest, TheShadowFallsOnlyWhileItsLightAndCasterAreOn)
{
  struct Row
  {
    const char* name;
    bool lightEnabled;
    bool lightIgnored;
    bool groupEnabled;
    bool casterEnabled;
    bool casterIgnored;
    bool shadowed;
  };
  const Row rows[] = {
      {"on", true, false, true, true, false, true},
      {"switched off", false, false, true, true, false, false},
      {"ignored", true, true, true, true, false, false},
      {"under a group switched off", true, false, false, true, false, false},
      {"its caster switched off", true, false, true, false, false, false},
      {"its caster ignored", true, false, true, true, true, false},
      {"on again", true, false, true, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A group passes its flag down: the light's own comes after it.
    mHolder->setEnabled(row.groupEnabled);
    if (row.groupEnabled)
      mLight->setEnabled(row.lightEnabled);
    mLight->setIgnored(row.lightIgnored);
    mCaster->setEnabled(row.casterEnabled);
    mCaster->setIgnored(row.casterIgnored);
    // The same frame with the shadow hidden tells what the floor shows unshadowed.
    mLight->setShadowVisible(false);
    mCanvas->render();
    const int unshadowed = floorRed(2, 0);
    const int aside = floorRed(2, 2.5);
    ASSERT_GT(unshadowed, 60) << "the light from above reaches the floor";
    mLight->setShadowVisible(true);
    mCanvas->render();
    EXPECT_NEAR(floorRed(2, 0), row.shadowed ? unshadowed / 2.0 : unshadowed, 2.0) << "in the box's shadow";
    EXPECT_NEAR(floorRed(2, 2.5), aside, 2.0) << "beside it";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A caster taken out of the scene casts no shadow there; put back, it casts again; ended, it
// casts nothing and the frame goes on. A shadow light put in the scene after the caster
// finds it, and one taken out leaves no shadow behind.
TEST_F(OvShadowOnOffFrameTest, TheShadowComesAndGoesWithItsCasterAndLight)
{
  const auto expectShadow = [this](bool shadowed) {
    mLight->setShadowVisible(false);
    mCanvas->render();
    const int unshadowed = floorRed(2, 0);
    mLight->setShadowVisible(true);
    mCanvas->render();
    EXPECT_NEAR(floorRed(2, 0), shadowed ? unshadowed / 2.0 : unshadowed, 2.0);
  };
  {
    SCOPED_TRACE("in the scene");
    expectShadow(true);
  }
  {
    SCOPED_TRACE("caster taken out");
    ASSERT_NE(mScene->removeChild(*mCaster, false), nullptr);
    expectShadow(false);
  }
  {
    SCOPED_TRACE("caster put back");
    ASSERT_TRUE(mScene->insertChild(mCaster, ~0u));
    expectShadow(true);
  }
  {
    SCOPED_TRACE("light taken out and put back");
    ASSERT_NE(mHolder->removeChild(*mLight, false), nullptr);
    mCanvas->render();
    EXPECT_NEAR(floorRed(2, 0), 102, 3) << "the light from above alone";
    ASSERT_TRUE(mHolder->insertChild(mLight, 0));
    expectShadow(true);
  }
  {
    SCOPED_TRACE("caster ended");
    mScene->removeChild(*mCaster, true);
    mCaster = nullptr;
    expectShadow(false);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The shadow is that of the shape as it is drawn: the shape under the caster hidden or
// switched off casts nothing, and given another geometry it casts that geometry's shadow,
// not the one it had. The box moved to (-3, 0, 2) throws its shadow around (-2.5, 0).
TEST_F(OvShadowOnOffFrameTest, TheShadowIsThatOfTheShapeAsDrawn)
{
  struct Row
  {
    const char* name;
    bool shapeEnabled;
    bool shapeIgnored;
    bool moved;
    bool shadowHere;  // around (2, 0)
    bool shadowThere; // around (-2.5, 0)
  };
  const Row rows[] = {
      {"as made", true, false, false, true, false},
      {"its shape ignored", true, true, false, false, false},
      {"its shape switched off", false, false, false, false, false},
      {"shown again", true, false, false, true, false},
      {"given a moved geometry", true, false, true, false, true},
      {"given its geometry back", true, false, false, true, false},
  };
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> made(mBox->editGeometry());
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> moved(
      OvScene::Testing::makeBoxGeometry({-3.5f, -0.5f, 1.5f}, {-2.5f, 0.5f, 2.5f}, false));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mBox->setEnabled(row.shapeEnabled);
    mBox->setIgnored(row.shapeIgnored);
    mBox->setGeometry(row.moved ? moved.editPointer() : made.editPointer());
    mLight->setShadowVisible(false);
    mCanvas->render();
    const int here = floorRed(2, 0), there = floorRed(-2.5, 0);
    ASSERT_GT(here, 60);
    ASSERT_GT(there, 60);
    mLight->setShadowVisible(true);
    mCanvas->render();
    EXPECT_NEAR(floorRed(2, 0), row.shadowHere ? here / 2.0 : here, 2.0) << "around (2, 0)";
    EXPECT_NEAR(floorRed(-2.5, 0), row.shadowThere ? there / 2.0 : there, 2.0) << "around (-2.5, 0)";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// ---- Decals on their receivers, and gone when they end.

// A green floor over [-4, 4] x [-4, 4] under a group placed at (1, 0, 0), seen from above
// (orthographic, 8 units high, no light), receiving red flat decals launched straight down.
class OvLaunchedDecalFrameTest : public OvLightFrameTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    mHolder = OvTransformNode::create();
    mHolder->setPosition(OvVec3<double>(1, 0, 0));
    ASSERT_TRUE(mScene->insertChild(mHolder, 0));
    ASSERT_TRUE(mHolder->insertChild(makeQuadShape(-5, 3, -4, 4, {0, 255, 0, 255}), 0));
    ASSERT_NO_FATAL_FAILURE(insertTopDownCamera(1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
    mManager = OvDecalManager::create("frame", 10);
  }
  void TearDown() override
  {
    OvLightFrameTest::TearDown();
    mManager->destroy();
  }
  // A 1 x 1 red decal launched down and along +y onto the floor point (x, y), managed by the
  // fixture's manager with that life and policy.
  OvFlatDecal* launchAt(double x, double y, int timeLeft, OvDecalManager::OvMemoryPolicy policy)
  {
    return launch(OvVec3<double>(x, y - 5, 5), OvVec3<double>(0, 1, -1), OvVec3<double>(0, 1, 0),
                  OvVec3<double>(1, 1, 1), timeLeft, policy);
  }
  // A red decal of that size shot from origin along direction, unlimited and destroyed when
  // dropped unless told otherwise.
  OvFlatDecal* launch(const OvVec3<double>& origin, const OvVec3<double>& direction, const OvVec3<double>& orientation,
                      const OvVec3<double>& size, int timeLeft = -1,
                      OvDecalManager::OvMemoryPolicy policy = OvDecalManager::eDelete)
  {
    OvDecalParameters* parameters =
        new OvDecalParameters(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1), OvVec3<double>(0, 0, 1),
                              OvVec3<double>(0, 1, 0), OvDecalParameters::eCenter, OvVec2<double>(1, 1),
                              OvVec2<double>(0, 1), OvVec2<double>(0, 1), true, policy, timeLeft, true, 1000, mManager);
    OvFlatDecal* decal = OvFlatDecal::launch(origin, direction, orientation, *mScene, size, parameters, nullptr);
    parameters->destroy();
    if (decal == nullptr)
      return nullptr;
    OvGraphics::OvTexture* texture = OvGraphics::Testing::solidTexture(255, 0, 0);
    OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
    state->setTexture(texture);
    texture->removeReference();
    OvGraphics::OvShader* shader = decal->editShader();
    shader->insertTextureUnitState(state, 0);
    shader->setTexturingActivation(OvFoundation::eEnabled);
    shader->editMaterial()->setEmissiveRGB(OvColor(1, 1, 1, 1));
    shader->editMaterial()->setDiffuseRGB(OvColor(0, 0, 0, 1));
    shader->editMaterial()->setAmbientRGB(OvColor(0, 0, 0, 1));
    return decal;
  }
  std::array<int, 3> floorAt(double x, double y)
  {
    return OvScene::Testing::orthographicFloorPixel(*mCanvas, cSize, cSize, x, y);
  }

  OvDecalManager* mManager = nullptr;
};

// The decal lands where the ray meets the floor, whatever frame the floor's group has, and
// leaves the picture exactly when its life, its manager's room or its owner ends it.
TEST_F(OvLaunchedDecalFrameTest, ADecalShowsWhereItLandsUntilItEnds)
{
  const std::array<int, 3> red{255, 0, 0};
  const std::array<int, 3> green{0, 255, 0};
  enum OvEnd
  {
    eAnUpdate,
    eItsDestruction,
    eANewerDecalBeyondTheRoom
  };
  struct Row
  {
    const char* name;
    int timeLeft;
    OvDecalManager::OvMemoryPolicy policy;
    OvEnd end;
    bool gone;
  };
  const Row rows[] = {
      {"life over, destroyed", 0, OvDecalManager::eDelete, eAnUpdate, true},
      {"life over, kept", 0, OvDecalManager::eKeep, eAnUpdate, true},
      {"unlimited life", -1, OvDecalManager::eDelete, eAnUpdate, false},
      {"a long life", 3600000, OvDecalManager::eDelete, eAnUpdate, false},
      {"destroyed by its owner", -1, OvDecalManager::eKeep, eItsDestruction, true},
      {"no room left, destroyed", -1, OvDecalManager::eDelete, eANewerDecalBeyondTheRoom, true},
      {"no room left, kept", -1, OvDecalManager::eKeep, eANewerDecalBeyondTheRoom, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mManager->setNbMaxDecals(1);
    OvFlatDecal* decal = launchAt(-1.5, 1.5, row.timeLeft, row.policy);
    ASSERT_NE(decal, nullptr) << "the ray meets the floor";
    mCanvas->render();
    EXPECT_EQ(floorAt(-1.5, 1.5), red) << "on the hit point";
    EXPECT_EQ(floorAt(-1.5, 1.5 + 0.4), red) << "within its half size";
    EXPECT_EQ(floorAt(-1.5, 1.5 + 0.7), green) << "beyond its half size";
    EXPECT_EQ(floorAt(-1.5 + 0.7, 1.5), green) << "beyond its half size";

    OvFlatDecal* newer = nullptr;
    bool destroyed = row.policy == OvDecalManager::eDelete;
    switch (row.end) {
    case eAnUpdate:
      mManager->update();
      destroyed = destroyed && row.gone;
      break;
    case eItsDestruction:
      decal->destroy();
      destroyed = true;
      break;
    case eANewerDecalBeyondTheRoom:
      newer = launchAt(1.5, -1.5, -1, OvDecalManager::eDelete);
      ASSERT_NE(newer, nullptr);
      break;
    }
    mCanvas->render();
    EXPECT_EQ(floorAt(-1.5, 1.5), row.gone ? green : red);
    if (newer != nullptr) {
      EXPECT_EQ(floorAt(1.5, -1.5), red) << "the newer decal";
    }
    if (!destroyed) {
      if (row.gone) {
        EXPECT_EQ(decal->editParent(), nullptr) << "a kept decal leaves the scene";
      }
      decal->destroy();
    }
    if (newer != nullptr)
      newer->destroy();
    EXPECT_EQ(mManager->getNbDecals(), 0u);
    EXPECT_EQ(mHolder->getNbChildren(), 1u) << "only the floor is left";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A launched decal lies in the frame of its receiver's parent: moved or turned afterwards, the
// parent takes the decal along with the floor.
TEST_F(OvLaunchedDecalFrameTest, ADecalMovesWithTheGroupOfItsReceiver)
{
  struct Row
  {
    const char* name;
    OvVec3<double> position;
    double turn;
    double x, y; // where the decal shows afterwards
  };
  const Row rows[] = {
      {"moved one unit right", {2, 0, 0}, 0, -0.5, 1.5},
      {"moved down", {1, -2, 0}, 0, -1.5, -0.5},
      {"turned a quarter about z", {1, 0, 0}, M_PI / 2, -0.5, -2.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mHolder->setPosition(OvVec3<double>(1, 0, 0));
    mHolder->setOrientation(OvFoundation::OvQuat<double>(0, 0, 0, 1));
    OvFlatDecal* decal = launchAt(-1.5, 1.5, -1, OvDecalManager::eDelete);
    ASSERT_NE(decal, nullptr);
    mCanvas->render();
    ASSERT_EQ(floorAt(-1.5, 1.5), (std::array<int, 3>{255, 0, 0})) << "where it landed";
    mHolder->setPosition(row.position);
    mHolder->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), row.turn));
    mCanvas->render();
    EXPECT_EQ(floorAt(row.x, row.y), (std::array<int, 3>{255, 0, 0})) << "taken along";
    EXPECT_EQ(floorAt(-1.5, 1.5), (std::array<int, 3>{0, 255, 0})) << "gone from where it landed";
    decal->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A decal within the last second of its life is drawn at the part of its opacity it has left:
// a quarter with 250 ms to go.
TEST_F(OvLaunchedDecalFrameTest, AFadingDecalShowsTheFloorThroughIt)
{
  struct Row
  {
    int timeLeft;
    double opacity;
  };
  for (const Row& row : {Row{250, 0.25}, Row{750, 0.75}, Row{1500, 1.0}}) {
    SCOPED_TRACE(testing::Message() << row.timeLeft << " ms left");
    OvFlatDecal* decal = launchAt(-1.5, 1.5, row.timeLeft, OvDecalManager::eDelete);
    ASSERT_NE(decal, nullptr);
    mCanvas->render();
    const std::array<int, 3> seen = floorAt(-1.5, 1.5);
    EXPECT_NEAR(seen[0], 255 * row.opacity, 3);
    EXPECT_NEAR(seen[1], 255 * (1 - row.opacity), 3);
    decal->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A shot straight at the floor has no part along it to give the decal its up: the orientation
// gives it, or, when that points along the normal too, some axis along the floor. The 2 x 2
// decal keeps its square: along the axes, or turned by 45 degrees, a diamond.
TEST_F(OvLaunchedDecalFrameTest, AShotStraightAtTheFloorLeavesASquareTurnedByTheOrientation)
{
  struct Probe
  {
    double dx, dy;
    bool red;
  };
  const std::vector<Probe> square = {
      {0, 0, true}, {0.8, 0.8, true}, {-0.8, -0.8, true}, {1.2, 0, false}, {0, -1.2, false}};
  const std::vector<Probe> diamond = {
      {0, 0, true}, {1.2, 0, true}, {0, -1.2, true}, {0.8, 0.8, false}, {-0.8, 0.8, false}};
  struct Row
  {
    const char* name;
    OvVec3<double> orientation;
    const std::vector<Probe>& probes;
  };
  const double half = std::sqrt(0.5);
  const Row rows[] = {
      {"oriented along +y", {0, 1, 0}, square},
      {"oriented along the diagonal", {half, half, 0}, diamond},
      {"oriented along the normal", {0, 0, 1}, square},
      {"oriented nowhere", {0, 0, 0}, square},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvFlatDecal* decal =
        launch(OvVec3<double>(-1.5, 1.5, 5), OvVec3<double>(0, 0, -1), row.orientation, OvVec3<double>(2, 1, 2));
    ASSERT_NE(decal, nullptr);
    const OvVec3<double>& up = decal->getParameters()->getDirection();
    EXPECT_NEAR(up.getLength(), 1.0, 1e-9) << "the decal has an up";
    EXPECT_NEAR(up.dot(decal->getParameters()->getNormal()), 0.0, 1e-9) << "along the floor";
    mCanvas->render();
    for (const Probe& probe : row.probes) {
      SCOPED_TRACE(testing::Message() << "at (" << probe.dx << ", " << probe.dy << ") from the hit");
      EXPECT_EQ(floorAt(-1.5 + probe.dx, 1.5 + probe.dy),
                probe.red ? (std::array<int, 3>{255, 0, 0}) : (std::array<int, 3>{0, 255, 0}));
    }
    decal->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvCameraLightDecalFrameTestCases
