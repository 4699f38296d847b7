// Lit scenes drawn twice in the same context and read back: once through the device's light and
// material sections, once with OpenSceneGraph's own light, material and light-model attributes
// applied by an osg::State, as its render stage applies a light source (the view matrix loaded,
// then the light). Both draw the same tessellated square with the same normals and vertex
// colours, so that per-vertex lighting gives the same pixels wherever the two states agree.
//
// What each side names differently: a light's intensity scales its colours, which
// OpenSceneGraph's light takes already scaled; a directional light shines along its direction,
// while OpenSceneGraph's position is the direction towards the light; a cut-off is a half-angle
// in radians, OpenSceneGraph's in degrees; the material's specular intensity scales its specular
// colour. OpenSceneGraph's light model starts with a global ambient of 0.2, which the device
// does not have: the peer sets it to black.
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/Light>
#include <osg/LightModel>
#include <osg/Material>
#include <osg/Matrixd>
#include <osg/State>
#include <osg/StateSet>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerLightingTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerLightingTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

const unsigned cSize = 32;
const unsigned cCells = 8;
const double cPi = 3.14159265358979323846;

struct LightRow
{
  OvLight::OvLightType type;
  OvColor ambient, diffuse, specular;
  float intensity;
  OvVec3<double> position, direction;
  float cutOff, beamWidth;
  OvVec3<float> attenuation;
  bool enabled;
};

LightRow directional(const OvVec3<double>& direction, const OvColor& diffuse)
{
  return {OvLight::eDirectional,
          OvColor(0, 0, 0, 1),
          diffuse,
          OvColor(0, 0, 0, 1),
          1.0f,
          OvVec3<double>(0, 0, 0),
          direction,
          0.0f,
          0.0f,
          OvVec3<float>(1, 0, 0),
          true};
}

LightRow point(const OvVec3<double>& position, const OvColor& diffuse, const OvVec3<float>& attenuation)
{
  LightRow light = directional(OvVec3<double>(0, 0, -1), diffuse);
  light.type = OvLight::ePoint;
  light.position = position;
  light.attenuation = attenuation;
  return light;
}

LightRow spot(const OvVec3<double>& position, const OvVec3<double>& direction, float cutOff, float beamWidth,
              const OvColor& diffuse)
{
  LightRow light = point(position, diffuse, OvVec3<float>(1, 0, 0));
  light.type = OvLight::eSpot;
  light.direction = direction;
  light.cutOff = cutOff;
  light.beamWidth = beamWidth;
  return light;
}

bool operator==(const LightRow& a, const LightRow& b)
{
  return a.type == b.type && a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
         a.intensity == b.intensity && a.position == b.position && a.direction == b.direction && a.cutOff == b.cutOff &&
         a.beamWidth == b.beamWidth && a.attenuation == b.attenuation;
}

template <class Edit> LightRow with(LightRow light, Edit edit)
{
  edit(light);
  return light;
}

struct MaterialRow
{
  OvColor emissive, ambient, diffuse, specular;
  float shininess, specularIntensity, opacity;
};

const MaterialRow cMatte = {
    OvColor(0, 0, 0, 1), OvColor(0, 0, 0, 1), OvColor(0.8f, 0.8f, 0.8f, 1), OvColor(0, 0, 0, 1), 20.0f, 1.0f, 1.0f};

struct Scene
{
  const char* name;
  std::vector<LightRow> lights;
  MaterialRow material;
  OvMaterial::OvColorTrackMode trackMode;
  bool twoSided;
  bool localViewer;
  // The square is seen from its back: wound clockwise, its normals pointing away.
  bool fromBehind;
  // The whole scene (square, eye and lights) turned about y by this angle, in radians.
  double turn;
  // What the picture must show for the comparison to mean something: its brightest channel
  // reaches this value, and when asked the picture is not uniform.
  int brightest;
  bool varies;
  // The eye and the square turned further by this angle, the lights left where they are.
  double eyeTurn = 0;
};

void PrintTo(const Scene& scene, std::ostream* out)
{
  *out << scene.name;
}

std::string sceneName(const ::testing::TestParamInfo<Scene>& info)
{
  return info.param.name;
}

const OvColor cWhite(1, 1, 1, 1);
const OvColor cBlack(0, 0, 0, 1);

const std::vector<Scene> cScenes = {
    {"Directional",
     {directional(OvVec3<double>(0.3, -0.4, -1), OvColor(1, 0.6f, 0.2f, 1))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     150,
     false},
    {"DirectionalTurnedWithTheEye",
     {directional(OvVec3<double>(0.5, 0.2, -1), OvColor(0.2f, 1, 0.6f, 1))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     1.1,
     150,
     false},
    {"DirectionalWithIntensity",
     {with(directional(OvVec3<double>(0, 0, -2), OvColor(1, 1, 1, 1)), [](LightRow& l) { l.intensity = 0.45f; })},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     80,
     false},
    {"PointWithAttenuation",
     {point(OvVec3<double>(0.4, -0.3, 1.2), cWhite, OvVec3<float>(1, 0.6f, 0.9f))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     50,
     true},
    {"PointTurnedWithTheEye",
     {point(OvVec3<double>(-0.5, 0.5, 0.8), OvColor(0.9f, 0.5f, 1, 1), OvVec3<float>(1.5f, 0.2f, 0.4f))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     -0.7,
     60,
     true},
    // A constant factor below one is raised to one when the light is given it.
    {"PointWithAConstantFactorBelowOne",
     {point(OvVec3<double>(0, 0, 1), cWhite, OvVec3<float>(0.25f, 0.5f, 0))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     100,
     true},
    {"SpotCone",
     {spot(OvVec3<double>(0, 0, 1.5), OvVec3<double>(0.1, 0.05, -1), 0.45f, 0.0f, cWhite)},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     150,
     true},
    // The direction is not unit long: it is normalised when sent.
    {"SpotWithExponent",
     {spot(OvVec3<double>(0.2, 0, 1), OvVec3<double>(0, 0, -3), 0.9f, 24.0f, cWhite)},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     150,
     true},
    {"SpotTurnedWithTheEye",
     {with(spot(OvVec3<double>(0, 0.3, 1), OvVec3<double>(0.2, -0.3, -1), 0.6f, 6.0f, OvColor(1, 0.8f, 0.3f, 1)),
           [](LightRow& l) { l.attenuation = OvVec3<float>(1, 0.3f, 0); })},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     2.0,
     100,
     true},
    {"AmbientOfLightAndMaterial",
     {with(directional(OvVec3<double>(0, 0, -1), cBlack),
           [](LightRow& l) { l.ambient = OvColor(0.5f, 0.7f, 0.9f, 1); })},
     {OvColor(0, 0, 0, 1), OvColor(0.8f, 0.6f, 0.4f, 1), OvColor(0.1f, 0.1f, 0.1f, 1), OvColor(0, 0, 0, 1), 20.0f, 1.0f,
      1.0f},
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     90,
     false},
    {"SpecularWithShininess",
     {with(point(OvVec3<double>(0.3, 0.2, 1.5), OvColor(0.3f, 0.3f, 0.3f, 1), OvVec3<float>(1, 0, 0)),
           [](LightRow& l) { l.specular = OvColor(1, 0.9f, 0.7f, 1); })},
     {OvColor(0, 0, 0, 1), OvColor(0, 0, 0, 1), OvColor(0.5f, 0.5f, 0.5f, 1), OvColor(1, 1, 1, 1), 40.0f, 1.0f, 1.0f},
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     200,
     true},
    {"SpecularIntensityAndLocalViewer",
     {with(directional(OvVec3<double>(-0.2, -0.3, -1), OvColor(0.2f, 0.2f, 0.2f, 1)),
           [](LightRow& l) { l.specular = cWhite; })},
     {OvColor(0, 0, 0, 1), OvColor(0, 0, 0, 1), OvColor(0.5f, 0.5f, 0.5f, 1), OvColor(0.9f, 0.7f, 1, 1), 12.0f, 0.6f,
      1.0f},
     OvMaterial::eNone,
     false,
     true,
     false,
     0,
     100,
     true},
    {"EmissionAndOpacity",
     {directional(OvVec3<double>(0, 0, -1), OvColor(0.3f, 0.3f, 0.3f, 1))},
     {OvColor(0.1f, 0.4f, 0.2f, 1), OvColor(0, 0, 0, 1), OvColor(0.6f, 0.2f, 0.9f, 1), OvColor(0, 0, 0, 1), 20.0f, 1.0f,
      0.4f},
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     100,
     false},
    {"BackLitWithTwoSidedLighting",
     {directional(OvVec3<double>(0.2, 0.1, -1), OvColor(1, 0.7f, 0.4f, 1))},
     cMatte,
     OvMaterial::eNone,
     true,
     false,
     true,
     0,
     150,
     false},
    {"BackDarkWithoutTwoSidedLighting",
     {directional(OvVec3<double>(0.2, 0.1, -1), OvColor(1, 0.7f, 0.4f, 1))},
     {OvColor(0.2f, 0.1f, 0.3f, 1), OvColor(0, 0, 0, 1), OvColor(0.8f, 0.8f, 0.8f, 1), OvColor(0, 0, 0, 1), 20.0f, 1.0f,
      1.0f},
     OvMaterial::eNone,
     false,
     false,
     true,
     0,
     40,
     false},
    {"SeveralLights",
     {directional(OvVec3<double>(0.4, 0, -1), OvColor(0.6f, 0, 0, 1)),
      point(OvVec3<double>(-0.5, 0.5, 0.7), OvColor(0, 0.9f, 0, 1), OvVec3<float>(1, 0.5f, 0.5f)),
      spot(OvVec3<double>(0.3, -0.3, 1), OvVec3<double>(0, 0, -1), 0.5f, 4.0f, OvColor(0, 0, 1, 1))},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0.4,
     150,
     true},
    {"ALightTurnedOff",
     {directional(OvVec3<double>(0, 0, -1), OvColor(0.3f, 0.5f, 0.4f, 1)),
      with(directional(OvVec3<double>(0.3, 0.3, -1), OvColor(1, 0, 0, 1)), [](LightRow& l) { l.enabled = false; })},
     cMatte,
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     80,
     false},
    {"AnAmbientLight",
     {with(point(OvVec3<double>(0.4, 0.4, 1), cWhite, OvVec3<float>(1, 0, 0)),
           [](LightRow& l) {
             l.type = OvLight::eAmbient;
             l.ambient = OvColor(0.4f, 0.3f, 0.6f, 1);
             l.specular = cWhite;
           })},
     {OvColor(0, 0, 0, 1), OvColor(1, 1, 1, 1), OvColor(0.8f, 0.8f, 0.8f, 1), OvColor(1, 1, 1, 1), 10.0f, 1.0f, 1.0f},
     OvMaterial::eNone,
     false,
     false,
     false,
     0,
     60,
     false},
    {"TrackingDiffuse",
     {point(OvVec3<double>(0.2, 0.2, 1), cWhite, OvVec3<float>(1, 0.2f, 0))},
     cMatte,
     OvMaterial::eDiffuse,
     false,
     false,
     false,
     0,
     100,
     true},
    {"TrackingAmbientAndDiffuse",
     {with(directional(OvVec3<double>(0.1, 0.3, -1), OvColor(0.6f, 0.6f, 0.6f, 1)),
           [](LightRow& l) { l.ambient = OvColor(0.3f, 0.3f, 0.3f, 1); })},
     cMatte,
     OvMaterial::eAmbientAndDiffuse,
     false,
     false,
     false,
     0,
     100,
     true},
    {"TrackingEmission",
     {directional(OvVec3<double>(0, 0, -1), OvColor(0.2f, 0.2f, 0.2f, 1))},
     cMatte,
     OvMaterial::eEmissive,
     false,
     false,
     false,
     0,
     150,
     true},
    {"TrackingSpecular",
     {with(directional(OvVec3<double>(0, 0, -1), OvColor(0.1f, 0.1f, 0.1f, 1)),
           [](LightRow& l) { l.specular = cWhite; })},
     {OvColor(0, 0, 0, 1), OvColor(0, 0, 0, 1), OvColor(0.5f, 0.5f, 0.5f, 1), OvColor(0, 0, 0, 1), 1.0f, 1.0f, 1.0f},
     OvMaterial::eSpecular,
     false,
     false,
     false,
     0,
     150,
     true},
    {"TrackingAmbient",
     {with(directional(OvVec3<double>(0, 0, -1), OvColor(0.1f, 0.1f, 0.1f, 1)),
           [](LightRow& l) { l.ambient = cWhite; })},
     cMatte,
     OvMaterial::eAmbient,
     false,
     false,
     false,
     0,
     150,
     true},
};

// Rotation about y by the angle, on column vectors.
OvMat4<double> turnAboutY(double angle)
{
  OvMat4<double> m;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      m(r, c) = r == c ? 1.0 : 0.0;
  m(0, 0) = std::cos(angle);
  m(0, 2) = std::sin(angle);
  m(2, 0) = -std::sin(angle);
  m(2, 2) = std::cos(angle);
  return m;
}

OvVec3<double> turned(const OvMat4<double>& m, const OvVec3<double>& v, double w)
{
  return OvVec3<double>(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * w,
                        m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * w,
                        m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * w);
}

// Its matrices act on row vectors: element (r, c) here is element (c, r) there.
osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

osg::Vec4 toOsg(const OvColor& color, float scale = 1.0f)
{
  return osg::Vec4(color.getRed() * scale, color.getGreen() * scale, color.getBlue() * scale, color.getAlpha() * scale);
}

using Picture = std::vector<GLubyte>;

class OvOsgPeerLightingTest : public OvSmallDeviceTest<::testing::TestWithParam<Scene>, cSize>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mReports.install(16);
    glViewport(0, 0, cSize, cSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    device().editTransformSection().setFrameSpace(OvTransformSection::eProjectionSpace);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 0.5, 10);
    device().editTransformSection().setFrameSpace(OvTransformSection::eModelViewSpace);
  }
  void TearDown() override
  {
    for (OvGraphicsObject* object : mHeld) {
      object->removeReference();
      object->destroy(true);
    }
    OvSmallDeviceTest::TearDown();
  }
  template <class T> T* hold(T* object)
  {
    object->addReference();
    mHeld.push_back(object);
    return object;
  }

  // The square of side two at the origin of its own space, facing +z (or, from behind, wound
  // the other way with its normals along -z), cut into cells so that lighting varies across it,
  // with a vertex colour that varies too.
  static void drawSquare(bool fromBehind)
  {
    const float nz = fromBehind ? -1.0f : 1.0f;
    auto vertex = [nz](unsigned i, unsigned j) {
      const float x = -1.0f + 2.0f * float(i) / float(cCells);
      const float y = -1.0f + 2.0f * float(j) / float(cCells);
      glColor4f(0.5f + 0.5f * x, 0.3f + 0.3f * (1.0f - y), 0.8f, 0.7f);
      glNormal3f(0.0f, 0.0f, nz);
      glVertex3f(x, y, 0.0f);
    };
    glBegin(GL_QUADS);
    for (unsigned j = 0; j < cCells; ++j)
      for (unsigned i = 0; i < cCells; ++i) {
        if (fromBehind) {
          vertex(i, j);
          vertex(i, j + 1);
          vertex(i + 1, j + 1);
          vertex(i + 1, j);
        } else {
          vertex(i, j);
          vertex(i + 1, j);
          vertex(i + 1, j + 1);
          vertex(i, j + 1);
        }
      }
    glEnd();
  }

  static Picture readPicture()
  {
    glFinish();
    Picture picture(cSize * cSize * 4, 0);
    glReadPixels(0, 0, cSize, cSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    return picture;
  }

  static void clear()
  {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // The eye three units in front of the square, looking at it; the square and the lights are
  // turned with it.
  static OvMat4<double> eyePlacement(double turn)
  {
    OvMat4<double> placement = turnAboutY(turn);
    const OvVec3<double> eye = turned(placement, OvVec3<double>(0, 0, 3), 1.0);
    placement(0, 3) = eye.x;
    placement(1, 3) = eye.y;
    placement(2, 3) = eye.z;
    return placement;
  }

  // The objects a scene is drawn with; a second scene drawn with the same ones edits them.
  struct Objects
  {
    OvViewpoint* viewpoint = nullptr;
    OvTransform* model = nullptr;
    std::vector<OvLight*> lights;
    // What each light was set to last, with the turn of the scene it was set for.
    std::vector<LightRow> rows;
    double turn = 0;
    OvMaterial* material = nullptr;
  };

  Picture drawWithTheDevice(const Scene& scene)
  {
    Objects objects;
    return drawWithTheDevice(scene, objects);
  }

  Picture drawWithTheDevice(const Scene& scene, Objects& objects)
  {
    const OvMat4<double> turn = turnAboutY(scene.turn);
    if (objects.viewpoint == nullptr) {
      objects.viewpoint = hold(OvViewpoint::create());
      objects.model = hold(OvTransform::create());
      objects.material = hold(OvMaterial::create());
    }
    OvViewpoint* viewpoint = objects.viewpoint;
    viewpoint->setMatrix(eyePlacement(scene.turn + scene.eyeTurn));
    OvTransform* model = objects.model;
    model->setMatrix(turnAboutY(scene.turn + scene.eyeTurn));
    device().setViewpoint(*viewpoint);
    device().setTransform(*model);

    device().enableLighting();
    device().setLightMode(scene.localViewer ? OvLightSection::eLocalViewer : OvLightSection::eInfiniteViewer);
    device().setModelTwoSideActivation(scene.twoSided ? OvFoundation::eEnabled : OvFoundation::eDisabled);
    for (unsigned i = 0; i < scene.lights.size(); ++i) {
      const LightRow& row = scene.lights[i];
      if (objects.lights.size() <= i) {
        objects.lights.push_back(hold(OvLight::create()));
        objects.rows.push_back(row);
      } else if (objects.rows[i] == row && objects.turn == scene.turn) {
        // An unchanged light keeps its version: only the eye may have moved.
        device().setLight(i, *objects.lights[i]);
        device().setLightUnitEnabled(i, row.enabled);
        continue;
      }
      objects.rows[i] = row;
      OvLight* light = objects.lights[i];
      light->setLightType(row.type);
      light->setIntensity(row.intensity);
      light->setAmbient(row.ambient);
      light->setDiffuse(row.diffuse);
      light->setSpecular(row.specular);
      light->setPosition(turned(turn, row.position, 1.0));
      light->setDirection(turned(turn, row.direction, 0.0));
      light->setCutOff(row.cutOff);
      light->setBeamWidth(row.beamWidth);
      light->setAttenuation(row.attenuation);
      device().setLight(i, *light);
      device().setLightUnitEnabled(i, row.enabled);
    }
    objects.turn = scene.turn;
    // Units lit by an earlier scene go dark.
    for (unsigned i = unsigned(scene.lights.size()); i < device().getNbLightUnits(); ++i)
      device().disableLightUnit(i);
    OvMaterial* material = objects.material;
    material->setEmissiveRGB(scene.material.emissive);
    material->setAmbientRGB(scene.material.ambient);
    material->setDiffuseRGB(scene.material.diffuse);
    material->setSpecularRGB(scene.material.specular);
    material->setShininess(scene.material.shininess);
    material->setSpecularIntensity(scene.material.specularIntensity);
    material->setOpacity(scene.material.opacity);
    device().setColorTrackMode(scene.trackMode);
    device().setMaterial(*material);

    clear();
    drawSquare(scene.fromBehind);
    return readPicture();
  }

  // OpenSceneGraph's attributes on the context's state as the device left it after its start;
  // everything it changes is put back afterwards, so that the device's record stays true.
  static Picture drawWithOsg(const Scene& scene)
  {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    // A new osg::State takes every mode for off and sends only what differs: the modes the
    // device may have left on are switched off first, as on a context of its own.
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    for (GLint i = 0; i < lights; ++i)
      glDisable(GLenum(GL_LIGHT0 + i));

    // The state reads the context's version and entry points, as a graphics context's does.
    osg::ref_ptr<osg::State> state = new osg::State;
    state->initializeExtensionProcs();
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    stateSet->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    osg::ref_ptr<osg::LightModel> model = new osg::LightModel;
    model->setAmbientIntensity(osg::Vec4(0, 0, 0, 1));
    model->setColorControl(osg::LightModel::SEPARATE_SPECULAR_COLOR);
    model->setLocalViewer(scene.localViewer);
    model->setTwoSided(scene.twoSided);
    stateSet->setAttribute(model.get());

    const osg::Matrixd turn = toOsg(turnAboutY(scene.turn));
    for (unsigned i = 0; i < scene.lights.size(); ++i) {
      const LightRow& row = scene.lights[i];
      osg::ref_ptr<osg::Light> light = new osg::Light(int(i));
      const float k = row.intensity;
      light->setAmbient(toOsg(row.ambient, k));
      light->setDiffuse(toOsg(row.diffuse, k));
      light->setSpecular(toOsg(row.specular, k));
      const osg::Vec3d position = osg::Vec3d(row.position.x, row.position.y, row.position.z) * turn;
      const osg::Vec3d direction =
          osg::Matrixd::transform3x3(osg::Vec3d(row.direction.x, row.direction.y, row.direction.z), turn);
      const float constant = std::max(row.attenuation.x, 1.0f);
      switch (row.type) {
      case OvLight::eDirectional:
        light->setPosition(osg::Vec4(-osg::Vec3(direction), 0.0f));
        break;
      case OvLight::ePoint:
        light->setPosition(osg::Vec4(osg::Vec3(position), 1.0f));
        light->setConstantAttenuation(constant);
        light->setLinearAttenuation(row.attenuation.y);
        light->setQuadraticAttenuation(row.attenuation.z);
        break;
      case OvLight::eSpot:
        light->setPosition(osg::Vec4(osg::Vec3(position), 1.0f));
        light->setDirection(osg::Vec3(direction));
        light->setSpotCutoff(float(row.cutOff * 180.0 / cPi));
        light->setSpotExponent(row.beamWidth);
        light->setConstantAttenuation(constant);
        light->setLinearAttenuation(row.attenuation.y);
        light->setQuadraticAttenuation(row.attenuation.z);
        break;
      default:
        // A light of ambient only.
        light->setDiffuse(osg::Vec4(0, 0, 0, 1));
        light->setSpecular(osg::Vec4(0, 0, 0, 1));
        light->setPosition(osg::Vec4(0, 0, 1, 0));
        break;
      }
      stateSet->setAttributeAndModes(light.get(), row.enabled ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
    }

    osg::ref_ptr<osg::Material> material = new osg::Material;
    const MaterialRow& m = scene.material;
    material->setEmission(osg::Material::FRONT_AND_BACK,
                          toOsg(OvColor(m.emissive.getRed(), m.emissive.getGreen(), m.emissive.getBlue(), m.opacity)));
    material->setAmbient(osg::Material::FRONT_AND_BACK,
                         toOsg(OvColor(m.ambient.getRed(), m.ambient.getGreen(), m.ambient.getBlue(), m.opacity)));
    material->setDiffuse(osg::Material::FRONT_AND_BACK,
                         toOsg(OvColor(m.diffuse.getRed(), m.diffuse.getGreen(), m.diffuse.getBlue(), m.opacity)));
    material->setSpecular(osg::Material::FRONT_AND_BACK, toOsg(m.specular, m.specularIntensity));
    material->setShininess(osg::Material::FRONT_AND_BACK, m.shininess);
    const osg::Material::ColorMode modes[] = {osg::Material::OFF,      osg::Material::EMISSION,
                                              osg::Material::AMBIENT,  osg::Material::DIFFUSE,
                                              osg::Material::SPECULAR, osg::Material::AMBIENT_AND_DIFFUSE};
    material->setColorMode(modes[scene.trackMode]);
    stateSet->setAttribute(material.get());

    // The light is placed under the view matrix, as the render stage places a light source.
    const osg::Matrixd view = osg::Matrixd::inverse(toOsg(eyePlacement(scene.turn + scene.eyeTurn)));
    glLoadMatrixd(view.ptr());
    state->apply(stateSet.get());
    glLoadMatrixd((toOsg(turnAboutY(scene.turn + scene.eyeTurn)) * view).ptr());
    clear();
    drawSquare(scene.fromBehind);
    Picture picture = readPicture();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return picture;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvGraphicsObject*> mHeld;
};

// Every pixel of the device's picture is OpenSceneGraph's, within the rounding of eight-bit
// channels.
::testing::AssertionResult samePicture(const Picture& ours, const Picture& theirs)
{
  int worst = 0;
  unsigned worstAt = 0;
  for (unsigned i = 0; i < ours.size(); ++i) {
    const int difference = std::abs(int(ours[i]) - int(theirs[i]));
    if (difference > worst) {
      worst = difference;
      worstAt = i;
    }
  }
  if (worst <= 2)
    return ::testing::AssertionSuccess();
  const unsigned pixel = worstAt / 4;
  return ::testing::AssertionFailure() << "pixel (" << pixel % cSize << ", " << pixel / cSize << ") channel "
                                       << worstAt % 4 << ": ours " << int(ours[worstAt]) << ", OpenSceneGraph's "
                                       << int(theirs[worstAt]);
}

// The device draws each scene as OpenSceneGraph does, and the picture shows what the scene is
// about.
TEST_P(OvOsgPeerLightingTest, TheDeviceLightsTheSceneAsOsgDoes)
{
  const Scene& scene = GetParam();
  const Picture theirs = drawWithOsg(scene);
  const Picture ours = drawWithTheDevice(scene);
  EXPECT_TRUE(samePicture(ours, theirs));

  int brightest = 0;
  int lowest = 3 * 255;
  int highest = 0;
  for (unsigned i = 0; i < theirs.size(); i += 4) {
    brightest = std::max({brightest, int(theirs[i]), int(theirs[i + 1]), int(theirs[i + 2])});
    const int sum = int(theirs[i]) + int(theirs[i + 1]) + int(theirs[i + 2]);
    lowest = std::min(lowest, sum);
    highest = std::max(highest, sum);
  }
  EXPECT_GE(brightest, scene.brightest) << "the scene is darker than it is meant to be";
  if (scene.varies) {
    EXPECT_GE(highest - lowest, 20) << "the scene is meant to vary across the square";
  }
  EXPECT_TRUE(mReports.take().empty());
}

const Scene& sceneNamed(const std::string& name)
{
  for (const Scene& scene : cScenes)
    if (name == scene.name)
      return scene;
  ADD_FAILURE() << "no scene " << name;
  return cScenes.front();
}

Scene turnedBy(Scene scene, double turn)
{
  scene.turn = turn;
  return scene;
}

Scene eyeTurnedBy(Scene scene, double turn)
{
  scene.eyeTurn = turn;
  return scene;
}

// A scene drawn after another with the same light, viewpoint and material objects, edited in
// between: each unit and the material section see changed versions of the objects they sent
// last, and the second picture is OpenSceneGraph's picture of the second scene alone.
TEST_F(OvOsgPeerLightingTest, EditedLightsMaterialsAndViewpointsReachThePicture)
{
  struct Pair
  {
    const char* name;
    Scene first, second;
  };
  const Pair pairs[] = {
      {"the eye and the square turned under a directional light", sceneNamed("Directional"),
       eyeTurnedBy(sceneNamed("Directional"), 0.6)},
      {"the eye and the square turned under a point light", sceneNamed("PointWithAttenuation"),
       eyeTurnedBy(sceneNamed("PointWithAttenuation"), -0.5)},
      {"the eye and the square turned under a spot light", sceneNamed("SpotTurnedWithTheEye"),
       eyeTurnedBy(sceneNamed("SpotTurnedWithTheEye"), 0.4)},
      {"everything turned together", sceneNamed("SeveralLights"), turnedBy(sceneNamed("SeveralLights"), -0.8)},
      {"a directional light turned and the eye moved", sceneNamed("Directional"),
       sceneNamed("DirectionalTurnedWithTheEye")},
      {"a point light moved and attenuated otherwise", sceneNamed("PointWithAttenuation"),
       sceneNamed("PointTurnedWithTheEye")},
      {"a spot cone narrowed and concentrated", sceneNamed("SpotCone"), sceneNamed("SpotWithExponent")},
      {"a point light becoming an ambient one", sceneNamed("SpecularWithShininess"), sceneNamed("AnAmbientLight")},
      {"a spot light becoming a point one", sceneNamed("SpotWithExponent"), sceneNamed("PointWithAttenuation")},
      {"tracking another colour", sceneNamed("TrackingAmbientAndDiffuse"), sceneNamed("TrackingEmission")},
      {"tracking stopped", sceneNamed("TrackingEmission"), sceneNamed("EmissionAndOpacity")},
      {"the back lit, then no longer", sceneNamed("BackLitWithTwoSidedLighting"),
       sceneNamed("BackDarkWithoutTwoSidedLighting")},
      {"a light turned off among two", sceneNamed("SeveralLights"),
       [] {
         Scene scene = sceneNamed("SeveralLights");
         scene.lights[1].enabled = false;
         return scene;
       }()},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    ASSERT_EQ(pair.first.lights.size(), pair.second.lights.size());
    Objects objects;
    EXPECT_TRUE(samePicture(drawWithTheDevice(pair.first, objects), drawWithOsg(pair.first)));
    const Picture theirs = drawWithOsg(pair.second);
    EXPECT_TRUE(samePicture(drawWithTheDevice(pair.second, objects), theirs));
    EXPECT_TRUE(mReports.take().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, OvOsgPeerLightingTest, ::testing::ValuesIn(cScenes), sceneName);

#endif

} // namespace OvOsgPeerLightingTestCases
