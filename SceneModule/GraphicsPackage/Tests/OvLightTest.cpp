/*
 * Checks lights from their setters down to the colour of a drawn pixel. The first tests work on
 * the light object alone: clamping, refusal of non-finite values, and the references a shadow
 * parameter holds, with fake frame buffers behind the light's hooks. The stream tests save a light
 * to memory, some of them edit the text, and read it back. The device tests hand lights to the
 * units of a small device and look at the result through OpenGL queries, call counts or pixels
 * read back. A light taken with held() is given back with release(), while an object loaded from a
 * stream is ended with destroy().
 */
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvSunLight.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "OvLightCallCounter.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <epoxy/gl.h>
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLightTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

// The array is filled with -7 so that a query OpenGL refuses, which writes nothing, shows as -7
// and not as a believable zero. count must suit the parameter and not exceed 4: four for colours
// and the position, three for the spot direction, one for the cut-off, the exponent and each
// attenuation factor.
std::vector<float> lightOf(unsigned unit, GLenum name, unsigned count = 4)
{
  GLfloat values[4] = {-7, -7, -7, -7};
  glGetLightfv(GL_LIGHT0 + unit, name, values);
  return std::vector<float>(values, values + count);
}

// Asks OpenGL and not the unit's cached state, so it also notices a unit switched behind the
// section's back. OpenGL defines GL_LIGHTi as GL_LIGHT0 + i, which makes the addition valid.
bool isLightOn(unsigned unit)
{
  return glIsEnabled(GL_LIGHT0 + unit) == GL_TRUE;
}

// Takes the test's own reference and passes the pointer through, so that creating and holding fit
// in one expression. It needs one release() in return.
template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

// The reference must go before destroy(true), as the object cannot be touched afterwards. The
// object ends even while a light unit or the device still refers to it; several tests below use
// this to check that the holder forgets it.
template <class T> void release(T* object)
{
  object->removeReference();
  object->destroy(true);
}

// A light that casts shadows without a frame buffer, for the counting and ordering rules.
class OvCasterLight : public OvLight
{
public:
  // Hides OvLight::create(), which would build a plain light without the override below.
  static OvCasterLight* create() { return new OvCasterLight; }
  bool isShadowCaster() const override { return true; }
};

// A viewpoint given by its world-to-camera matrix.
class OvTestViewpoint : public OvViewpoint
{
public:
  // setMatrix() takes the opposite mapping, camera to world, so the given matrix is inverted
  // first. With translation(5, 0, 0) the viewpoint stores a move by -5, and a light at x = 1 is
  // seen at x = 6 in eye space.
  void setInverse(const OvMat4<double>& inverse)
  {
    OvMat4<double> matrix;
    inverse.getInverse(matrix);
    setMatrix(matrix);
  }
};

// Relies on a new matrix being the identity, since only the last column is written. Indices are
// (row, column) and vectors are columns, so in a product the right-hand matrix acts first.
OvMat4<double> translation(double x, double y, double z)
{
  OvMat4<double> m;
  m(0, 3) = x;
  m(1, 3) = y;
  m(2, 3) = z;
  return m;
}

// A rotation of a quarter turn about z: x goes to y.
OvMat4<double> quarterTurnAboutZ()
{
  // Only the upper left 2 x 2 block changes: (1, 0, 0) becomes (0, 1, 0), and (0, 1, 0) becomes
  // (-1, 0, 0).
  OvMat4<double> m;
  m(0, 0) = 0;
  m(0, 1) = -1;
  m(1, 0) = 1;
  m(1, 1) = 0;
  return m;
}

TEST(OvLightTest, ANewLightIsAWhitePointLightAtTheOriginWithoutShadow)
{
  // Later tests lean on these defaults: a file that lacks the cut-off must give 0, an unknown type
  // name must give a point light, and the spot row sends an ambient and a specular colour it never
  // sets.
  OvLight* light = held(OvLight::create());
  EXPECT_EQ(light->getLightType(), OvLight::ePoint);
  EXPECT_EQ(light->getIntensity(), 1.0f);
  EXPECT_EQ(light->getAmbient(), OvColor(0, 0, 0, 1));
  EXPECT_EQ(light->getDiffuse(), OvColor(1, 1, 1, 1));
  EXPECT_EQ(light->getSpecular(), OvColor(1, 1, 1, 1));
  EXPECT_EQ(light->getPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(light->getDirection(), OvVec3<double>(0, 0, -1));
  EXPECT_EQ(light->getCutOff(), 0.0f);
  EXPECT_EQ(light->getBeamWidth(), 0.0f);
  EXPECT_EQ(light->getAttenuation(), OvVec3<float>(1, 0, 0));
  EXPECT_FALSE(light->isShadowCaster());
  EXPECT_EQ(light->getShadowParameter().getPixelSize(), OvFoundation::OvVec2<int>(1, 1));
  release(light);
}

// set must make a single change, because the loop expects the version to rise by exactly one for
// each row.
struct ClampRow
{
  const char* name;
  std::function<void(OvLight&)> set;
  std::function<bool(const OvLight&)> holds;
};

TEST(OvLightTest, SettersClampAndRaiseTheVersion)
{
  // The upper bound of the cut-off is the float just below a quarter turn: 1.5707963f is about
  // 1.57079625, while float(M_PI / 2) is about 1.57079637. The row that sets 2.0 can therefore ask
  // for equality with the first and a strict less-than against the second.
  const std::vector<ClampRow> rows = {
      {"CutOffBelowZero", [](OvLight& l) { l.setCutOff(-1.0f); },
       [](const OvLight& l) { return l.getCutOff() == 0.0f; }},
      {"CutOffAboveTheBound", [](OvLight& l) { l.setCutOff(2.0f); },
       [](const OvLight& l) { return l.getCutOff() == 1.5707963f && l.getCutOff() < float(M_PI / 2); }},
      {"CutOffAtTheBound", [](OvLight& l) { l.setCutOff(1.5707963f); },
       [](const OvLight& l) { return l.getCutOff() == 1.5707963f; }},
      {"BeamWidthAbove180", [](OvLight& l) { l.setBeamWidth(200.0f); },
       [](const OvLight& l) { return l.getBeamWidth() == 180.0f; }},
      {"BeamWidthBelowZero", [](OvLight& l) { l.setBeamWidth(-3.0f); },
       [](const OvLight& l) { return l.getBeamWidth() == 0.0f; }},
      {"ConstantAttenuationRaisedToOne", [](OvLight& l) { l.setAttenuation(OvVec3<float>(0.5f, 0.2f, 0.1f)); },
       [](const OvLight& l) { return l.getAttenuation() == OvVec3<float>(1.0f, 0.2f, 0.1f); }},
      {"ConstantAttenuationAboveOneKept", [](OvLight& l) { l.setAttenuation(OvVec3<float>(2.5f, 0, 0)); },
       [](const OvLight& l) { return l.getAttenuation().x == 2.5f; }},
      {"DirectionNotNormalised", [](OvLight& l) { l.setDirection(OvVec3<double>(0, 0, -5)); },
       [](const OvLight& l) { return l.getDirection() == OvVec3<double>(0, 0, -5); }},
      {"ShadowParameterEdited", [](OvLight& l) { l.editShadowParameter().setNbSplits(3); },
       [](const OvLight& l) { return l.getShadowParameter().getNbSplits() == 3u; }},
  };
  for (const ClampRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvLight* light = held(OvLight::create());
    const uint32_t version = light->getVersion();
    row.set(*light);
    EXPECT_TRUE(row.holds(*light));
    // The version rises even when the clamp ends on the value already there: a cut-off of -1 on a
    // new light is stored as 0, which it was before. A light unit goes by the version when it
    // decides whether to send the light again.
    EXPECT_EQ(light->getVersion(), version + 1);
    release(light);
  }
}

// NaN fits no clamp, and an infinite colour, position or attenuation makes NaN of the lighting
// equation: each setter refuses such a value with a warning and leaves the light and its
// version as they were.
TEST(OvLightTest, SettersRefuseValuesThatAreNotFiniteNumbers)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row
  {
    const char* name;
    std::function<void(OvLight&)> set;
    // The middle of the expected message, the setter's name and the refused quantity. The check
    // below puts "OvLight::" in front and the common ending behind.
    const char* report;
  };
  const Row rows[] = {
      {"NanCutOff", [=](OvLight& l) { l.setCutOff(nan); }, "setCutOff => The cut-off"},
      {"NanBeamWidth", [=](OvLight& l) { l.setBeamWidth(nan); }, "setBeamWidth => The beam width"},
      {"NanIntensity", [=](OvLight& l) { l.setIntensity(nan); }, "setIntensity => The intensity"},
      {"InfiniteIntensity", [=](OvLight& l) { l.setIntensity(inf); }, "setIntensity => The intensity"},
      {"NanAmbient", [=](OvLight& l) { l.setAmbient(OvColor(nan, 0, 0, 1)); }, "setAmbient => The colour"},
      {"InfiniteDiffuse", [=](OvLight& l) { l.setDiffuse(OvColor(1, inf, 1, 1)); }, "setDiffuse => The colour"},
      {"NanSpecularAlpha", [=](OvLight& l) { l.setSpecular(OvColor(1, 1, 1, nan)); }, "setSpecular => The colour"},
      {"NanPosition", [=](OvLight& l) { l.setPosition(OvVec3<double>(0, double(nan), 0)); },
       "setPosition => The position"},
      {"InfiniteDirection", [=](OvLight& l) { l.setDirection(OvVec3<double>(0, 0, -double(inf))); },
       "setDirection => The direction"},
      {"InfiniteLinearAttenuation", [=](OvLight& l) { l.setAttenuation(OvVec3<float>(1, inf, 0)); },
       "setAttenuation => The attenuation"},
      {"NanConstantAttenuation", [=](OvLight& l) { l.setAttenuation(OvVec3<float>(nan, 0, 0)); },
       "setAttenuation => The attenuation"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvLight* light = held(OvLight::create());
    // The fields get values away from their defaults, so that a setter which reset its field
    // instead of leaving it alone would be noticed. For the cut-off, 0.5 must stay 0.5 and not
    // fall back to 0.
    light->setLightType(OvLight::eSpot);
    light->setCutOff(0.5f);
    light->setBeamWidth(20.0f);
    light->setAttenuation(OvVec3<float>(1.5f, 0.25f, 0.125f));
    light->setAmbient(OvColor(0.1f, 0.2f, 0.3f, 1.0f));
    light->setPosition(OvVec3<double>(1, 2, 3));
    // Taken after the set-up calls, which raise the version themselves.
    const uint32_t version = light->getVersion();
    row.set(*light);
    EXPECT_EQ(light->getVersion(), version);
    EXPECT_EQ(light->getCutOff(), 0.5f);
    EXPECT_EQ(light->getBeamWidth(), 20.0f);
    EXPECT_EQ(light->getIntensity(), 1.0f);
    EXPECT_EQ(light->getAttenuation(), OvVec3<float>(1.5f, 0.25f, 0.125f));
    EXPECT_TRUE(light->getAmbient().isEqual(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_TRUE(light->getDiffuse().isEqual(1, 1, 1, 1));
    EXPECT_TRUE(light->getSpecular().isEqual(1, 1, 1, 1));
    EXPECT_EQ(light->getPosition(), OvVec3<double>(1, 2, 3));
    EXPECT_EQ(light->getDirection(), OvVec3<double>(0, 0, -1));
    // Comparing with a list of one asks for exactly one report per refused call; a report left
    // over from an earlier row would fail the check too.
    EXPECT_EQ(reports.take(), std::vector<std::string>{std::string("OvLight::") + row.report +
                                                       " is not a finite number; the light is left as it was"});
    release(light);
  }
}

TEST(OvLightTest, AnInvalidTypeIsRefusedSoThatItNeverIndexesTheNameTable)
{
  OvLight* light = held(OvLight::create());
  // Spot and not the default point, so that a refusal which fell back to the default type would
  // show. The version is read once for all three calls, which together must leave it unchanged.
  light->setLightType(OvLight::eSpot);
  const uint32_t version = light->getVersion();
  for (int invalid : {4, -1, 1000}) {
    light->setLightType(static_cast<OvLight::OvLightType>(invalid));
    EXPECT_EQ(light->getLightType(), OvLight::eSpot);
  }
  EXPECT_EQ(light->getVersion(), version);
  release(light);
}

TEST(OvLightTest, SunLightsCastShadowsOnlyByDayAndCopiesKeepTheirOwnFields)
{
  OvSunLight* sun = held(OvSunLight::create());
  EXPECT_EQ(sun->getLightType(), OvLight::eDirectional);
  EXPECT_TRUE(sun->isDay());
  sun->setShadowCaster(true);
  EXPECT_TRUE(sun->getShadowParameter().getEnabledFlag());
  // The enabled flag alone does not make a caster. A frame buffer with a depth texture is needed
  // as well, and for a sun light it must also be day; the frame-buffer test further down goes
  // through these conditions one by one.
  EXPECT_FALSE(sun->isShadowCaster()) << "no frame buffer with a depth texture";
  const uint32_t version = sun->getVersion();
  sun->setDayState(false);
  EXPECT_EQ(sun->getVersion(), version) << "the day flag is no light change";

  OvSunLight* copy = held(OvSunLight::create());
  // An intensity of 0.25 sets the target apart from the source, so the 1.0 found after the
  // assignment can only have been copied.
  copy->setIntensity(0.25f);
  const uint32_t copyVersion = copy->getVersion();
  *copy = *sun;
  EXPECT_FALSE(copy->isDay());
  EXPECT_EQ(copy->getIntensity(), 1.0f);
  EXPECT_TRUE(copy->getShadowParameter().getEnabledFlag());
  // The target's version has to move past its own earlier value. If it stayed the same, a unit
  // that already held this light would take it as unchanged and keep the old parameters.
  EXPECT_GT(copy->getVersion(), copyVersion);
  release(copy);
  release(sun);
}

TEST(OvLightTest, ShadowBiasMatricesStayWithinTheSplits)
{
  OvLight* light = held(OvLight::create());
  const OvMat4<double> bias = translation(1, 2, 3);
  // cMaxSplit - 1 is the last valid index. The write at cMaxSplit is dropped and a read there
  // gives the identity, while the identity at index 0 shows that the dropped write did not land on
  // another split. Element (1, 3) is the y part of the translation, 2.
  light->editShadowParameter().setShadowBiasMatrix(bias, OvLight::cMaxSplit - 1);
  light->editShadowParameter().setShadowBiasMatrix(bias, OvLight::cMaxSplit);
  EXPECT_EQ(light->getShadowParameter().getShadowBiasMatrix(OvLight::cMaxSplit - 1)(1, 3), 2.0);
  EXPECT_TRUE(light->getShadowParameter().getShadowBiasMatrix(0).isIdentity());
  EXPECT_TRUE(light->getShadowParameter().getShadowBiasMatrix(OvLight::cMaxSplit).isIdentity());
  release(light);
}

// A stand-in for the frame buffers, reached through the light's frame-buffer hooks.
struct OvFakeFrameBuffer
{
  // The net count: the hooks add one on taking and subtract one on releasing, so 0 at the end
  // means that takes and releases balanced.
  int references = 0;
  bool depthTexture = true;
  OvFoundation::OvVec2<int> size{512, 256};
};

// The result serves as a handle only. It may reach nothing but the hooks, which cast it back
// before they read a field; no member of OvFrameBuffer can be called through it.
OvFrameBuffer* asFrameBuffer(OvFakeFrameBuffer& fake)
{
  return reinterpret_cast<OvFrameBuffer*>(&fake);
}

// Redirects the light's static frame-buffer access to the fake and puts the saved functions back
// on destruction. The access is shared by all lights, so while this object lives no light can use
// a real frame buffer, and it must outlive the lights that hold a fake, whose release still goes
// through the hooks.
class OvFrameBufferHooks
{
public:
  OvFrameBufferHooks()
    : mSaved(OvLight::msFrameBufferAccess)
  {
    OvLight::msFrameBufferAccess.addReference = [](OvFrameBuffer& f) { ++fake(f).references; };
    OvLight::msFrameBufferAccess.release = [](OvFrameBuffer& f) { --fake(f).references; };
    OvLight::msFrameBufferAccess.hasDepthTexture = [](const OvFrameBuffer& f) { return fake(f).depthTexture; };
    OvLight::msFrameBufferAccess.getSize = [](const OvFrameBuffer& f) { return fake(f).size; };
  }
  ~OvFrameBufferHooks() { OvLight::msFrameBufferAccess = mSaved; }

private:
  // Static, so the hook lambdas can call it without capturing anything. The const_cast lets the
  // hooks that count and the hooks that only read share it.
  static OvFakeFrameBuffer& fake(const OvFrameBuffer& f)
  {
    return *reinterpret_cast<OvFakeFrameBuffer*>(const_cast<OvFrameBuffer*>(&f));
  }
  OvLight::OvFrameBufferAccess mSaved;
};

TEST(OvLightTest, TheShadowParameterHoldsOneReferenceOnItsFrameBufferPerCopy)
{
  // Declared first and therefore destroyed last. The inner block ends the lights while the hooks
  // are still in place, which leaves the final count of first to be read after it.
  OvFrameBufferHooks hooks;
  OvFakeFrameBuffer first;
  OvFakeFrameBuffer second;
  {
    OvLight* light = held(OvLight::create());
    light->setShadowCaster(true);
    light->editShadowParameter().setFrameBuffer(asFrameBuffer(first));
    light->editShadowParameter().setFrameBuffer(asFrameBuffer(first));
    EXPECT_EQ(first.references, 1) << "the same frame buffer again takes nothing";
    EXPECT_TRUE(light->isShadowCaster());
    EXPECT_EQ(light->getShadowParameter().getPixelSize(), OvFoundation::OvVec2<int>(512, 256));

    // The flag changes on the fake without touching the light, and both answers follow at once, so
    // the light asks the frame buffer at each call and keeps no copy of the answer.
    first.depthTexture = false;
    EXPECT_FALSE(light->isShadowCaster()) << "no depth texture";
    EXPECT_EQ(light->getShadowParameter().getPixelSize(), OvFoundation::OvVec2<int>(1, 1));
    first.depthTexture = true;

    OvSunLight* sun = held(OvSunLight::create());
    // The cast picks the base-class assignment, which carries the enabled flag and the frame
    // buffer from a plain light to a sun light. The first light holds one reference and the sun's
    // copy makes two; giving the sun the second frame buffer below takes the count back to one.
    static_cast<OvLight&>(*sun) = *light;
    EXPECT_EQ(first.references, 2) << "the copy takes its own reference";
    EXPECT_TRUE(sun->isShadowCaster());
    sun->setDayState(false);
    EXPECT_FALSE(sun->isShadowCaster()) << "never by night";

    sun->editShadowParameter().setFrameBuffer(asFrameBuffer(second));
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 1);
    release(sun);
    EXPECT_EQ(second.references, 0) << "a destroyed light releases its frame buffer";
    release(light);
  }
  EXPECT_EQ(first.references, 0);
}

// Streams

using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

// Returns a light already held, which the caller must release. Each field set here differs from a
// new light's default, so a field lost on the way through a stream comes back as its default and
// fails the comparison.
OvLight* makeStreamedLight()
{
  OvLight* light = held(OvLight::create());
  light->setLightType(OvLight::eSpot);
  light->setIntensity(0.75f);
  light->setAmbient(OvColor(0.1f, 0.2f, 0.3f, 1));
  light->setDiffuse(OvColor(0.4f, 0.5f, 0.6f, 0.7f));
  light->setSpecular(OvColor(0.9f, 0.8f, 0.7f, 1));
  // 0.1 as a double differs from 0.1f widened to double, about 0.10000000149, so a stream that
  // narrowed the position to single precision would be caught.
  light->setPosition(OvVec3<double>(0.1, -2, 1e10));
  light->setDirection(OvVec3<double>(0, 1, 0.1));
  light->setCutOff(0.5f);
  light->setBeamWidth(64);
  light->setAttenuation(OvVec3<float>(1.5f, 0.25f, 0.125f));
  return light;
}

// The comparisons are exact, with no tolerance, so the text streams must write enough digits for
// each float and double to read back as the same value.
void expectSameLight(const OvLight& read, const OvLight& written)
{
  EXPECT_EQ(read.getLightType(), written.getLightType());
  EXPECT_EQ(read.getIntensity(), written.getIntensity());
  EXPECT_EQ(read.getAmbient(), written.getAmbient());
  EXPECT_EQ(read.getDiffuse(), written.getDiffuse());
  EXPECT_EQ(read.getSpecular(), written.getSpecular());
  EXPECT_EQ(read.getPosition(), written.getPosition()) << "double precision kept";
  EXPECT_EQ(read.getDirection(), written.getDirection());
  EXPECT_EQ(read.getCutOff(), written.getCutOff());
  EXPECT_EQ(read.getBeamWidth(), written.getBeamWidth());
  EXPECT_EQ(read.getAttenuation(), written.getAttenuation());
}

TEST(OvLightStreamTest, RoundTripsThroughEveryObjectStream)
{
  OvLight* light = makeStreamedLight();
  {
    SCOPED_TRACE("K3 text");
    const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(light);
    OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
    ASSERT_NE(read, nullptr) << text;
    expectSameLight(*read, *light);
    // The test took no reference on the loaded light, so destroy() is called directly; release()
    // would remove a reference that was never added.
    read->destroy();
  }
  {
    SCOPED_TRACE("K4 text");
    const std::string text = saveToMemory<OvFoundation::OvK4TextStream>(light);
    OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text));
    ASSERT_NE(read, nullptr) << text;
    expectSameLight(*read, *light);
    read->destroy();
  }
  {
    SCOPED_TRACE("K3 binary");
    OvLight* read = OvLight::cast(
        loadFromMemory<OvFoundation::OvK3BinaryStream>(saveToMemory<OvFoundation::OvK3BinaryStream>(light)));
    ASSERT_NE(read, nullptr);
    expectSameLight(*read, *light);
    read->destroy();
  }
  release(light);
}

TEST(OvLightStreamTest, ASunLightStreamsAsALightOfItsOwnType)
{
  OvSunLight* sun = held(OvSunLight::create());
  sun->setDirection(OvVec3<double>(0.5, -0.25, -1));
  OvSunLight* read =
      OvSunLight::cast(loadFromMemory<OvFoundation::OvK4TextStream>(saveToMemory<OvFoundation::OvK4TextStream>(sun)));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getDirection(), sun->getDirection()) << "read with the light's own class version";
  EXPECT_EQ(read->getLightType(), OvLight::eDirectional);
  read->destroy();
  release(sun);
}

// Replaces the text of one field value in a K4 text file.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  // Only the first occurrence is replaced, so the search text has to carry enough context, such as
  // a tag with its value. A text that is not found is reported and returned unchanged, since a
  // function that returns a value cannot use ASSERT.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

TEST(OvLightStreamTest, OldFilesAndMissingFields)
{
  OvLight* light = makeStreamedLight();
  const std::string text = saveToMemory<OvFoundation::OvK4TextStream>(light);

  // Version 0 held single-precision vectors.
  {
    // The class name and the tabs are part of the search text, so that the number changed is the
    // version of OvLight itself.
    std::string old = replaced(text, "\"OvLight\":{\n\t\t\t\"Version\":1", "\"OvLight\":{\n\t\t\t\"Version\":0");
    OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK4TextStream>(old));
    ASSERT_NE(read, nullptr) << old;
    // Reading version 0 passes through float, so 0.1 comes back as about 0.10000000149. The values
    // -2 and 1e10 are exact in a float and stay as they are.
    const OvVec3<double> expected(double(0.1f), -2, 1e10);
    EXPECT_EQ(read->getPosition(), expected);
    read->destroy();
  }
  // A missing field keeps the value the light had; an unknown type name keeps the type.
  {
    std::string partial = saveToMemory<OvFoundation::OvK3TextStream>(light);
    const size_t from = partial.find("<cutOff>");
    const size_t to = partial.find("<beamWidth>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << partial;
    // Removes the tag together with its value, up to the next tag. The beam width of 64 checked
    // below shows that the reader finds its place again after the gap.
    partial.erase(from, to - from);
    partial = replaced(partial, "<type>\nSpot\n", "<type>\nTorch\n");
    OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK3TextStream>(partial));
    ASSERT_NE(read, nullptr) << partial;
    // These are the values of a new light and not of the written one, which had a cut-off of 0.5
    // and the spot type.
    EXPECT_EQ(read->getCutOff(), 0.0f);
    EXPECT_EQ(read->getLightType(), OvLight::ePoint);
    EXPECT_EQ(read->getBeamWidth(), 64.0f);
    read->destroy();
  }
  release(light);
}

// A light read from a file keeps the value it had for a field the setter would refuse (a new
// light's default), takes every other one, and says which value it refused.
TEST(OvLightStreamTest, StoredValuesThatAreNotNumbersAreReportedAndNotTaken)
{
  OvLight* light = makeStreamedLight();
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(light);
  OvLight* fresh = held(OvLight::create());
  struct Row
  {
    const char* tag;
    std::vector<const char*> words;
    const char* report;
    // Compares this row's field alone between two lights. The damaged field is compared with a
    // fresh light and the remaining fields with the written one.
    std::function<bool(const OvLight&, const OvLight&)> same;
  };
  const std::vector<const char*> notFinite = {"NaN", "inf", "-inf"};
  const std::vector<Row> rows = {
      {"<intensity>", notFinite, "The intensity",
       [](auto& a, auto& b) { return a.getIntensity() == b.getIntensity(); }},
      {"<ambient>", notFinite, "The colour", [](auto& a, auto& b) { return a.getAmbient() == b.getAmbient(); }},
      {"<diffuse>", notFinite, "The colour", [](auto& a, auto& b) { return a.getDiffuse() == b.getDiffuse(); }},
      {"<specular>", notFinite, "The colour", [](auto& a, auto& b) { return a.getSpecular() == b.getSpecular(); }},
      {"<position>", notFinite, "The position", [](auto& a, auto& b) { return a.getPosition() == b.getPosition(); }},
      {"<direction>", notFinite, "The direction",
       [](auto& a, auto& b) { return a.getDirection() == b.getDirection(); }},
      {"<cutOff>", {"NaN"}, "The cut-off", [](auto& a, auto& b) { return a.getCutOff() == b.getCutOff(); }},
      {"<beamWidth>", {"NaN"}, "The beam width", [](auto& a, auto& b) { return a.getBeamWidth() == b.getBeamWidth(); }},
      {"<attenuation>", notFinite, "The attenuation",
       [](auto& a, auto& b) { return a.getAttenuation() == b.getAttenuation(); }},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    for (const char* word : row.words) {
      SCOPED_TRACE(std::string(row.tag) + " " + word);
      std::string damaged = text;
      const std::size_t at = damaged.find(row.tag);
      ASSERT_NE(at, std::string::npos) << damaged;
      // Finds the first number after the tag and replaces just that, up to the next blank. For the
      // ambient colour the red 0.1 becomes NaN while 0.2 and 0.3 stay, and still the whole colour
      // must be refused.
      const std::size_t first = damaged.find_first_not_of(" \t\r\n", at + std::strlen(row.tag));
      damaged.replace(first, damaged.find_first_of(" \t\r\n", first) - first, word);
      OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK3TextStream>(damaged));
      ASSERT_NE(read, nullptr) << damaged;
      EXPECT_TRUE(row.same(*read, *fresh)) << "the refused value is not taken";
      for (const Row& other : rows) {
        // Comparing pointers is enough: both come from the same table, where each tag is a
        // different literal, so only the damaged row matches itself.
        if (other.tag == row.tag)
          continue;
        EXPECT_TRUE(other.same(*read, *light)) << other.tag << " is read";
      }
      EXPECT_EQ(reports.take(), std::vector<std::string>{std::string("OvLight::read => ") + row.report +
                                                         " is not a finite number; the light is left as it was"});
      read->destroy();
    }
  }
  release(fresh);
  release(light);
}

// Device

class OvLightSectionTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up only leaves that function. The wrapper stops here as
    // well, before section() reaches for a device that may not exist.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    // OpenGL promises at least eight lights; the tests below use units 0 to 5 without checking
    // again.
    ASSERT_GE(section().getNbLightUnits(), 8u);
  }
  OvLightSection& section() { return device().editLightSection(); }
  OvLightUnit& unit(unsigned index) { return section().editLightUnit(index); }
};

TEST_F(OvLightSectionTest, StartsWithOpenGLsDefaultsAndItsLightModel)
{
  EXPECT_FALSE(section().isEnabled());
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(section().getNbEnabledLightUnits(), 0u);
  GLint lights = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  EXPECT_EQ(section().getNbLightUnits(), unsigned(lights));
  EXPECT_EQ(section().getDefaultActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(section().getDefaultModelTwoSideActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(section().getLightMode(), OvLightSection::eInfiniteViewer);
  GLint value = -1;
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
  EXPECT_EQ(value, 0);
  // OpenGL itself starts with GL_SINGLE_COLOR and a model ambient of (0.2, 0.2, 0.2, 1). The
  // values expected here differ from both, so they show that the section has sent its own light
  // model.
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &value);
  EXPECT_EQ(value, GL_SEPARATE_SPECULAR_COLOR);
  GLfloat ambient[4] = {-1, -1, -1, -1};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0, 0, 0, 1}));
}

struct SentLightRow
{
  const char* name;
  std::function<void(OvLight&)> configure;
  // Only the parameters listed are checked. The length of each value list is also the number of
  // components asked from OpenGL: one, three or four.
  std::vector<std::pair<GLenum, std::vector<float>>> expected;
};

TEST_F(OvLightSectionTest, EachTypeSendsItsParametersInEyeCoordinates)
{
  const float exponentCap = 128.0f;
  const std::vector<SentLightRow> rows = {
      {"Spot",
       [](OvLight& l) {
         // The intensity of 0.5 scales all four components, alpha included: the diffuse (1, 0.5,
         // 0.25, 1) is sent as (0.5, 0.25, 0.125, 0.5). The direction is normalised, (0, 0, -4) to
         // (0, 0, -1), and the cut-off goes from radians to degrees, 0.5 * 57.29578 = 28.64789.
         l.setLightType(OvLight::eSpot);
         l.setIntensity(0.5f);
         l.setDiffuse(OvColor(1, 0.5f, 0.25f, 1));
         l.setPosition(OvVec3<double>(1, 2, 3));
         l.setDirection(OvVec3<double>(0, 0, -4));
         l.setCutOff(0.5f);
         l.setBeamWidth(20);
         l.setAttenuation(OvVec3<float>(1, 0.5f, 0.25f));
       },
       {{GL_AMBIENT, {0, 0, 0, 0.5f}},
        {GL_DIFFUSE, {0.5f, 0.25f, 0.125f, 0.5f}},
        {GL_SPECULAR, {0.5f, 0.5f, 0.5f, 0.5f}},
        {GL_POSITION, {1, 2, 3, 1}},
        {GL_SPOT_DIRECTION, {0, 0, -1}},
        {GL_SPOT_EXPONENT, {20}},
        {GL_SPOT_CUTOFF, {28.64789f}},
        {GL_CONSTANT_ATTENUATION, {1}},
        {GL_LINEAR_ATTENUATION, {0.5f}},
        {GL_QUADRATIC_ATTENUATION, {0.25f}}}},
      {"SpotWithAWideBeam",
       [](OvLight& l) {
         // A beam width of 150 is capped at 128, the largest spot exponent OpenGL accepts. The
         // setter has already lowered the cut-off of 2 to 1.5707963, which is about 89.999996
         // degrees and so stays within OpenGL's limit of 90 for a spot.
         l.setLightType(OvLight::eSpot);
         l.setBeamWidth(150);
         l.setCutOff(2.0f);
       },
       {{GL_SPOT_EXPONENT, {exponentCap}}, {GL_SPOT_CUTOFF, {float(double(1.5707963f) * 57.29577951308232)}}}},
      {"Directional",
       [](OvLight& l) { l.setLightType(OvLight::eDirectional); },
       {{GL_POSITION, {0, 0, 1, 0}}, {GL_SPOT_CUTOFF, {180}}, {GL_DIFFUSE, {1, 1, 1, 1}}}},
      {"DirectionalNotNormalised",
       [](OvLight& l) {
         // A directional light is sent as a position with w = 0 that points towards the light, the
         // reverse of its direction. Unlike a spot direction it keeps its length: (0, -3, 0) goes
         // out as (0, 3, 0, 0).
         l.setLightType(OvLight::eDirectional);
         l.setDirection(OvVec3<double>(0, -3, 0));
       },
       {{GL_POSITION, {0, 3, 0, 0}}}},
      {"Point",
       [](OvLight& l) {
         // To OpenGL a cut-off of 180 means no cone. It has to be sent for a point light too,
         // because the unit may have held a spot before.
         l.setPosition(OvVec3<double>(-1, 0.5, 2));
         l.setAttenuation(OvVec3<float>(2, 0, 0.5f));
       },
       {{GL_POSITION, {-1, 0.5f, 2, 1}},
        {GL_SPOT_CUTOFF, {180}},
        {GL_CONSTANT_ATTENUATION, {2}},
        {GL_QUADRATIC_ATTENUATION, {0.5f}}}},
      {"Ambient",
       [](OvLight& l) {
         // The specular colour goes out as black although the light's own is still the default
         // white, so an ambient light contributes no highlight.
         l.setLightType(OvLight::eAmbient);
         l.setAmbient(OvColor(0.25f, 0.5f, 0.75f, 1));
       },
       {{GL_AMBIENT, {0.25f, 0.5f, 0.75f, 1}},
        {GL_SPECULAR, {0, 0, 0, 1}},
        {GL_POSITION, {0, 0, 0, 0}},
        {GL_SPOT_CUTOFF, {180}},
        {GL_DIFFUSE, {0, 0, 0, 1}}}}, // OpenGL's default for GL_LIGHT1: diffuse is not sent
  };
  for (const SentLightRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvLight* light = held(OvLight::create());
    row.configure(*light);
    // Unit 1 and not unit 0: OpenGL starts GL_LIGHT0 with a white diffuse colour, and the ambient
    // row recognises an unsent diffuse by (0, 0, 0, 1).
    unit(1).setLight(*light);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (const auto& entry : row.expected) {
      SCOPED_TRACE(entry.first);
      const std::vector<float> got = lightOf(1, entry.first, unsigned(entry.second.size()));
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], entry.second[i], 1e-6f) << i;
    }
    release(light);
    device().initializeState(OvGraphicsDevice::eLightSection); // back to OpenGL's defaults for the next row
    // An ambient light does not send its diffuse colour, so the colour of the row before would
    // still be there when the ambient row looks. Writing it by hand gives each row the same start.
    glLightfv(GL_LIGHT1, GL_DIFFUSE, std::vector<float>{0, 0, 0, 1}.data());
  }
}

TEST_F(OvLightSectionTest, ValuesReadFromAFileAreBoundedWhenSent)
{
  OvLight* light = held(OvLight::create());
  light->setLightType(OvLight::eSpot);
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(light);
  // Editing the text goes round the setters, which would have stored 1.5707963, 0 and 1 for these
  // three values. The light keeps its defaults up to here, so the numbers to look for are 0, 0 and
  // 1.
  text = replaced(text, "<cutOff>\n0", "<cutOff>\n3");
  text = replaced(text, "<beamWidth>\n0", "<beamWidth>\n-5");
  text = replaced(text, "<attenuation>\n1", "<attenuation>\n-2");
  OvLight* read = OvLight::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getCutOff(), 3.0f) << "stored as read";
  EXPECT_EQ(read->getBeamWidth(), -5.0f);
  EXPECT_EQ(read->getAttenuation().x, -2.0f);
  unit(0).setLight(*read);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // The bounds are applied on sending and the light itself keeps 3, -5 and -2. A cut-off of 3
  // radians becomes the upper bound in degrees, and a beam width of -5 becomes 0.
  EXPECT_EQ(lightOf(0, GL_SPOT_CUTOFF, 1), std::vector<float>{float(double(1.5707963f) * 57.29577951308232)});
  EXPECT_EQ(lightOf(0, GL_SPOT_EXPONENT, 1), std::vector<float>{0});
  // The lower bound on sending is 0, the least OpenGL accepts, and not the 1 to which the setter
  // raises the constant factor.
  EXPECT_EQ(lightOf(0, GL_CONSTANT_ATTENUATION, 1), std::vector<float>{0});
  read->destroy();
  release(light);
}

TEST_F(OvLightSectionTest, TheViewpointCarriesPositionsAndDirectionsIntoEyeSpace)
{
  OvTestViewpoint viewpoint;
  // The turn acts first, then the move. The position (1, 0, 0) turns to (0, 1, 0) and moves to (0,
  // 1, -10). The direction (2, 0, 0) turns to (0, 2, 0), takes no part in the move and is
  // normalised to (0, 1, 0).
  viewpoint.setInverse(translation(0, 0, -10) * quarterTurnAboutZ());
  device().setViewpoint(viewpoint);
  OvLight* spot = held(OvLight::create());
  spot->setLightType(OvLight::eSpot);
  spot->setPosition(OvVec3<double>(1, 0, 0));
  spot->setDirection(OvVec3<double>(2, 0, 0));
  unit(0).setLight(*spot);
  EXPECT_EQ(lightOf(0, GL_POSITION), (std::vector<float>{0, 1, -10, 1}));
  EXPECT_EQ(lightOf(0, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, 1, 0})) << "rotated only, normalised";

  // OpenGL transforms a light's position by the model-view matrix current at the call. Sending a
  // light can therefore involve another matrix, and later drawing relies on the transform
  // section's own matrix being back in place.
  GLfloat modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_EQ(std::vector<float>(modelView, modelView + 16),
            std::vector<float>(device().getTransformSection().getModelViewMatrix().getValue(),
                               device().getTransformSection().getModelViewMatrix().getValue() + 16))
      << "the model-view matrix is restored";

  // Moving the viewpoint sends the light again.
  viewpoint.setInverse(OvMat4<double>());
  unit(0).setLight(*spot);
  EXPECT_EQ(lightOf(0, GL_POSITION), (std::vector<float>{1, 0, 0, 1}));

  // A destroyed viewpoint: the light is sent again under the identity.
  viewpoint.setInverse(translation(5, 0, 0));
  // The light at x = 1 is moved by 5 and arrives at 6, which sets the state before the viewpoint
  // goes away.
  unit(0).setLight(*spot);
  EXPECT_EQ(lightOf(0, GL_POSITION), (std::vector<float>{6, 0, 0, 1}));
  // No setLight() follows this call: removing the viewpoint must by itself make the unit send its
  // light again, which takes x from 6 back to 1.
  OvTransformSection::removeViewpointObject(viewpoint, &device());
  EXPECT_EQ(device().getViewpoint(), OvViewpoint::getIdentity());
  EXPECT_EQ(lightOf(0, GL_POSITION), (std::vector<float>{1, 0, 0, 1}));
  release(spot);
}

TEST_F(OvLightSectionTest, AnUnchangedLightUnderAnUnchangedViewpointCostsNoCall)
{
  OvLight* light = held(OvLight::create());
  OvLightCallCounter counter;
  counter.install();
  unit(0).setLight(*light);
  EXPECT_GT(OvLightCallCounter::getNbCalls(), 0u);
  OvLightCallCounter::reset();
  unit(0).setLight(*light);
  EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u);

  light->setIntensity(1.0f); // the same value, but a new version
  unit(0).setLight(*light);
  // The cost of one full send, used as the measure for the cases below.
  const uint64_t everything = OvLightCallCounter::getNbCalls();
  EXPECT_GT(everything, 3u) << "a changed light is sent in full";

  OvTestViewpoint viewpoint;
  device().setViewpoint(viewpoint);
  // Reset after setViewpoint(), so that only the calls made by setLight() are counted.
  OvLightCallCounter::reset();
  unit(0).setLight(*light);
  EXPECT_EQ(OvLightCallCounter::getNbCalls(), everything) << "another viewpoint";
  OvLightCallCounter::reset();
  unit(0).setLight(*light);
  EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u);
  // The counter is at zero from the check just above, so no reset is needed. Setting the
  // viewpoint's matrix is enough to make the unit send the light in full again.
  viewpoint.setInverse(OvMat4<double>());
  unit(0).setLight(*light);
  EXPECT_EQ(OvLightCallCounter::getNbCalls(), everything) << "the viewpoint moved";

  // once is run twice: the first run must cost one counted call, and the second must leave the
  // count at one. holds then asks OpenGL through queries that are not among the counted functions,
  // so the check does not disturb the count.
  struct Switch
  {
    const char* name;
    std::function<void()> once;
    std::function<bool()> holds;
  };
  const std::vector<Switch> switches = {
      {"Lighting", [this] { section().enable(); }, [] { return glIsEnabled(GL_LIGHTING) == GL_TRUE; }},
      {"LightUnit", [this] { unit(3).enable(); }, [] { return isLightOn(3); }},
      {"LocalViewer", [this] { section().setLightMode(OvLightSection::eLocalViewer); },
       [] {
         GLint v = 0;
         glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &v);
         return v == 1;
       }},
      {"TwoSide", [this] { section().setModelTwoSideActivation(OvFoundation::eEnabled); },
       [] {
         GLint v = 0;
         glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &v);
         return v == 1;
       }},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.name);
    OvLightCallCounter::reset();
    s.once();
    EXPECT_EQ(OvLightCallCounter::getNbCalls(), 1u);
    EXPECT_TRUE(s.holds());
    s.once();
    EXPECT_EQ(OvLightCallCounter::getNbCalls(), 1u) << "the repeated switch is filtered";
  }
  counter.uninstall();
  // The test viewpoint is a local variable and ends before the fixture's device does, so the
  // device is handed the shared identity viewpoint first.
  device().setViewpoint(*OvViewpoint::getIdentity());
  release(light);
}

TEST_F(OvLightSectionTest, LightModelActivationsAndDefaults)
{
  struct Row
  {
    const char* name;
    OvFoundation::OvActivationState defaultActivation;
    // An int and not the enumeration, because the last row passes 7, which is none of its values.
    int activation;
    GLint twoSide;
  };
  const std::vector<Row> rows = {
      {"Enabled", OvFoundation::eDisabled, OvFoundation::eEnabled, 1},
      {"Disabled", OvFoundation::eEnabled, OvFoundation::eDisabled, 0},
      {"DefaultEnabled", OvFoundation::eEnabled, OvFoundation::eDefaultActivation, 1},
      {"DefaultDisabled", OvFoundation::eDisabled, OvFoundation::eDefaultActivation, 0},
      {"DefaultOfDefault", OvFoundation::eDefaultActivation, OvFoundation::eDefaultActivation, 0},
      {"NotAnActivation", OvFoundation::eEnabled, 7, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with two-sided lighting on, so a 0 read from OpenGL comes from the row's own
    // call and is not left over from the row before.
    section().setModelTwoSideActivation(OvFoundation::eEnabled);
    section().setDefaultModelTwoSideActivation(row.defaultActivation);
    EXPECT_EQ(section().getDefaultModelTwoSideActivation(), row.defaultActivation) << "any value is stored";
    // A default activation is resolved through the section's default: eEnabled gives 1 and
    // eDisabled gives 0. When the default is itself eDefaultActivation nothing is left to resolve
    // it and the result is 0, as it is for 7.
    section().setModelTwoSideActivation(static_cast<OvFoundation::OvActivationState>(row.activation));
    GLint value = -1;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    EXPECT_EQ(value, row.twoSide);
  }

  // This default is stricter than the two-side default above, which stores any value. Neither
  // eDefaultActivation nor 5 is taken, so the eDisabled set first remains.
  section().setDefaultActivation(OvFoundation::eDisabled);
  section().setDefaultActivation(OvFoundation::eDefaultActivation);
  section().setDefaultActivation(static_cast<OvFoundation::OvActivationState>(5));
  EXPECT_EQ(section().getDefaultActivation(), OvFoundation::eDisabled);

  // A mode that is not one is ignored rather than read past the mode table.
  section().setLightMode(OvLightSection::eLocalViewer);
  section().setLightMode(OvLightSection::eNbLightModes);
  section().setLightMode(static_cast<OvLightSection::OvLightMode>(-1));
  EXPECT_EQ(section().getLightMode(), OvLightSection::eLocalViewer);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OvLightSectionTest, ResynchronisationRewritesOpenGLFromTheCache)
{
  OvLight* light = held(OvLight::create());
  light->setDiffuse(OvColor(0.25f, 0.5f, 0.75f, 1));
  unit(2).setLight(*light);
  unit(2).enable();
  section().enable();
  section().setLightMode(OvLightSection::eLocalViewer);

  // Someone else changes OpenGL behind the section's back.
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT2);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, std::vector<float>{0, 0, 0, 1}.data());
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glEnable(GL_LIGHT4);
  // Calling the setters again would not mend this, since they filter out a value equal to the
  // cached one. synchronizeState() sends the cached values regardless, and it turns off GL_LIGHT4,
  // which was switched on by hand and has no light in the section.
  section().synchronizeState();

  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(isLightOn(2));
  EXPECT_FALSE(isLightOn(4)) << "a unit without light ends disabled";
  EXPECT_EQ(lightOf(2, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  GLint value = 0;
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(section().getNbEnabledLightUnits(), 1u) << "the count is kept";

  // Dropping the state forgets everything and sends nothing.
  section().removeState();
  EXPECT_FALSE(section().isEnabled());
  EXPECT_EQ(section().getNbEnabledLightUnits(), 0u);
  EXPECT_EQ(unit(2).getLight(), nullptr);
  // OpenGL still has light 2 on while the section reports no enabled unit: after removeState() the
  // two no longer agree.
  EXPECT_TRUE(isLightOn(2));
  release(light);
}

TEST_F(OvLightSectionTest, ADestroyedLightLeavesItsUnitsDisabledAndCounted)
{
  OvLight* kept = held(OvLight::create());
  OvLight* doomed = held(OvLight::create());
  unit(0).setLight(*kept);
  unit(0).enable();
  unit(1).setLight(*doomed);
  unit(1).enable();
  unit(5).setLight(*doomed); // held but disabled
  EXPECT_EQ(section().getNbEnabledLightUnits(), 2u);

  // Ends the light while two units hold it. Unit 1 was enabled, so it is switched off in OpenGL
  // and the count falls from 2 to 1. Unit 5 only loses its pointer and must not lower the count a
  // second time.
  release(doomed);
  EXPECT_EQ(unit(1).getLight(), nullptr);
  EXPECT_EQ(unit(5).getLight(), nullptr);
  EXPECT_FALSE(unit(1).isEnabled());
  EXPECT_FALSE(isLightOn(1));
  EXPECT_TRUE(isLightOn(0));
  EXPECT_EQ(section().getNbEnabledLightUnits(), 1u);
  release(kept);
  EXPECT_EQ(section().getNbEnabledLightUnits(), 0u);
}

TEST_F(OvLightSectionTest, ShadowCastersAreCountedAmongTheEnabledUnitsOnly)
{
  OvCasterLight* caster = held(OvCasterLight::create());
  OvLight* plain = held(OvLight::create());
  unit(0).setLight(*caster);
  unit(1).setLight(*plain);
  unit(2).setLight(*caster);
  for (unsigned i = 0; i < 3; ++i)
    unit(i).enable();
  unit(5).setLight(*caster); // beyond the enabled count
  // Units 0 to 2 are enabled and two of them, 0 and 2, hold the caster. Unit 5 holds it too but is
  // disabled and does not count. Disabling unit 2 leaves one, and destroying the caster empties
  // unit 0 and leaves none.
  EXPECT_EQ(section().getNbEnabledShadowCasterLightUnits(), 2u);
  unit(2).disable();
  EXPECT_EQ(section().getNbEnabledShadowCasterLightUnits(), 1u);
  release(caster);
  EXPECT_EQ(section().getNbEnabledShadowCasterLightUnits(), 0u);
  release(plain);
}

// One lit quad through the fixed-function path: the pixel is the lighting equation's colour.
TEST_F(OvLightSectionTest, ALitQuadHasTheColourOfTheLightingEquation)
{
  OvMaterial* material = held(OvMaterial::create());
  material->setEmissiveRGB(OvColor(0.05f, 0.0f, 0.1f));
  material->setAmbientRGB(OvColor(0.5f, 0.25f, 1.0f));
  material->setDiffuseRGB(OvColor(0.5f, 0.75f, 0.25f));
  material->setSpecularRGB(OvColor(0.25f, 0.5f, 0.5f));
  material->setShininess(10);
  OvLight* light = held(OvLight::create());
  light->setLightType(OvLight::eDirectional);
  // Already of unit length, which keeps the sums below simple: the vector towards the light is (0,
  // 0.6, 0.8), so its product with the normal (0, 0, 1) is 0.8.
  light->setDirection(OvVec3<double>(0, -0.6, -0.8));
  light->setIntensity(0.8f);
  light->setAmbient(OvColor(0.25f, 0.25f, 0.25f, 1));
  light->setDiffuse(OvColor(1, 0.5f, 1, 1));
  light->setSpecular(OvColor(1, 1, 0.5f, 1));
  OvEnvironment* environment = held(OvEnvironment::create());
  environment->insertLight(*light, 0);
  environment->setLightingActivation(OvFoundation::eEnabled);
  environment->disableFogFunction();

  const OvClipSpaceView clipSpace(device(), 16, 16);
  device().setMaterial(*material);
  device().setEnvironment(*environment);
  ASSERT_TRUE(glIsEnabled(GL_LIGHTING));
  device().clear(); // colour to black, depth to the far plane
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
  glFinish();
  unsigned char pixel[4] = {0, 0, 0, 0};
  // The quad covers the whole canvas. With a directional light and an infinite viewer all four
  // vertices get the same colour, so the choice of pixel does not matter.
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);

  // Infinite viewer: the half vector of L and (0, 0, 1).
  const double nl = 0.8;
  // Adding (0, 0.6, 0.8) and (0, 0, 1) gives (0, 0.6, 1.8), whose normalised z is 0.9487. Its
  // square is 0.9, so the tenth power is 0.9 to the fifth, 0.59049.
  const double nh = 1.8 / std::sqrt(0.6 * 0.6 + 1.8 * 1.8);
  const double specular = std::pow(nh, 10.0);
  const double emissive[3] = {0.05, 0.0, 0.1};
  const double ambientM[3] = {0.5, 0.25, 1.0}, diffuseM[3] = {0.5, 0.75, 0.25}, specularM[3] = {0.25, 0.5, 0.5};
  // The light's colours already multiplied by the intensity of 0.8: an ambient of 0.25 gives 0.2,
  // and a diffuse green of 0.5 gives 0.4. Red then adds up to 0.05 + 0.1 + 0.32 + 0.118 = 0.588, a
  // pixel value of about 150.
  const double ambientL[3] = {0.2, 0.2, 0.2}, diffuseL[3] = {0.8, 0.4, 0.8}, specularL[3] = {0.8, 0.8, 0.4};
  for (int c = 0; c < 3; ++c) {
    double value = emissive[c] + ambientL[c] * ambientM[c] + nl * diffuseL[c] * diffuseM[c] +
                   specular * specularL[c] * specularM[c];
    // The frame buffer holds values from 0 to 1, so the hand-made sum is limited in the same way.
    value = std::min(1.0, std::max(0.0, value));
    EXPECT_NEAR(double(pixel[c]), value * 255.0, 1.0) << "component " << c;
  }
  EXPECT_NEAR(double(pixel[3]), 255.0, 1.0) << "the diffuse alpha";

  release(environment);
  EXPECT_EQ(device().getEnvironment(), nullptr) << "a destroyed environment is forgotten";
  release(light);
  release(material);
}

// A light edited through its environment, and a material changed in place, show in the next
// draw: each row changes one thing after the previous draw and the quad takes the colour the
// lighting equation gives for everything changed so far (a white directional light straight
// onto the quad, diffuse terms only until the emission is set).
TEST_F(OvLightSectionTest, EachChangeOfALightOrAMaterialShowsInTheNextDraw)
{
  OvMaterial* material = held(OvMaterial::create());
  material->setEmissiveRGB(OvColor(0, 0, 0));
  material->setAmbientRGB(OvColor(0, 0, 0));
  material->setSpecularRGB(OvColor(0, 0, 0));
  material->setDiffuseRGB(OvColor(0.5f, 0.25f, 1.0f));
  OvLight* light = held(OvLight::create());
  light->setLightType(OvLight::eDirectional);
  light->setDirection(OvVec3<double>(0, 0, -1));
  light->setAmbient(OvColor(0, 0, 0, 1));
  light->setSpecular(OvColor(0, 0, 0, 1));
  light->setDiffuse(OvColor(1, 1, 1, 1));
  OvEnvironment* environment = held(OvEnvironment::create());
  environment->insertLight(*light, 0);
  environment->setLightingActivation(OvFoundation::eEnabled);
  environment->disableFogFunction();
  const OvClipSpaceView clipSpace(device(), 16, 16);

  struct Row
  {
    const char* name;
    std::function<void()> change;
    // The rows build on each other and their order matters. Red starts at 0.5, or 128; halving the
    // light's red gives 64, halving the intensity 32, doubling the material's red 64 again, and an
    // emission of 0.5 lifts it to 0.75, or 191. With the light turned away only the emission is
    // left, 128.
    std::vector<int> colour;
  };
  const Row rows[] = {
      {"AsFirstApplied", [] {}, {128, 64, 255}},
      {"TheLightsColour", [&] { environment->editLight(0)->setDiffuse(OvColor(0.5f, 1, 1, 1)); }, {64, 64, 255}},
      {"TheLightsIntensity", [&] { environment->editLight(0)->setIntensity(0.5f); }, {32, 32, 128}},
      {"TheMaterialsDiffuseColour", [&] { material->setDiffuseRGB(OvColor(1, 1, 0.5f)); }, {64, 128, 64}},
      {"TheMaterialsEmission", [&] { material->setEmissiveRGB(OvColor(0.5f, 0, 0)); }, {191, 128, 64}},
      {"TheLightTurnedAway", [&] { environment->editLight(0)->setDirection(OvVec3<double>(0, 0, 1)); }, {128, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    // The same material and environment objects are handed over on each pass. The device has to
    // notice that their content changed; comparing pointers alone would keep the colour of the
    // draw before.
    device().setMaterial(*material);
    device().setEnvironment(*environment);
    device().clear();
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(int(pixel[c]), row.colour[c], 1) << "component " << c;
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  release(environment);
  release(light);
  release(material);
}

// One unit lights in turn with a point light, an ambient light and a directional light: each
// draw has the colour of its own light alone, nothing of the light the unit held before.
TEST_F(OvLightSectionTest, EachLightOnAUnitLightsWithItsOwnTermsOnly)
{
  // The corner (1, 1, 0) sees the light at (0, 0, 1) along (-1, -1, 1), of length sqrt(3), hence
  // 0.57735. The other corners give the same by symmetry, so the quad is evenly lit; red is 0.1 +
  // 0.5 * 0.57735 = 0.389, a pixel value of about 99.
  const double cOneOverSqrt3 = 1.0 / std::sqrt(3.0);
  OvMaterial* material = held(OvMaterial::create());
  material->setEmissiveRGB(OvColor(0.0f, 0.0f, 0.0f));
  material->setAmbientRGB(OvColor(1.0f, 1.0f, 1.0f));
  material->setDiffuseRGB(OvColor(1.0f, 1.0f, 1.0f));
  material->setSpecularRGB(OvColor(0.0f, 0.0f, 0.0f));
  struct Row
  {
    const char* name;
    OvLight::OvLightType type;
    OvColor ambient;
    OvColor diffuse;
    // The lit colour of the quad facing +z, worked out by hand.
    std::vector<double> expected;
  };
  const Row rows[] = {
      // At (0, 0, 1): lit per vertex, each corner (+-1, +-1, 0) sees it at n.L = 1 / sqrt(3); no
      // attenuation.
      {"Point",
       OvLight::ePoint,
       OvColor(0.1f, 0.1f, 0.1f, 1),
       OvColor(0.5f, 0.25f, 0.75f, 1),
       {0.1 + 0.5 * cOneOverSqrt3, 0.1 + 0.25 * cOneOverSqrt3, 0.1 + 0.75 * cOneOverSqrt3}},
      {"AmbientAfterPoint",
       OvLight::eAmbient,
       OvColor(0.25f, 0.5f, 0.125f, 1),
       OvColor(1, 1, 1, 1),
       {0.25, 0.5, 0.125}},
      // Shining along -z: n.L = 1.
      {"DirectionalAfterAmbient",
       OvLight::eDirectional,
       OvColor(0, 0, 0, 1),
       OvColor(0.25f, 0.75f, 0.5f, 1),
       {0.25, 0.75, 0.5}},
      {"AmbientAfterDirectional",
       OvLight::eAmbient,
       OvColor(0.5f, 0.25f, 0.0f, 1),
       OvColor(1, 1, 1, 1),
       {0.5, 0.25, 0.0}},
  };
  const OvClipSpaceView clipSpace(device(), 16, 16);
  device().setMaterial(*material);
  // The lights and environments stay alive until all rows are drawn. Releasing them inside the
  // loop would destroy them, and a unit drops a destroyed light, so the next row would no longer
  // follow directly on the light before it.
  std::vector<OvLight*> lights;
  std::vector<OvEnvironment*> environments;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvLight* light = held(OvLight::create());
    light->setLightType(row.type);
    light->setPosition(OvVec3<double>(0, 0, 1));
    light->setDirection(OvVec3<double>(0, 0, -1));
    light->setAmbient(row.ambient);
    light->setDiffuse(row.diffuse);
    // With the material's specular colour black as well, just the ambient and diffuse terms can
    // reach the pixel.
    light->setSpecular(OvColor(0, 0, 0, 1));
    OvEnvironment* environment = held(OvEnvironment::create());
    environment->insertLight(*light, 0);
    environment->setLightingActivation(OvFoundation::eEnabled);
    environment->disableFogFunction();
    lights.push_back(light);
    environments.push_back(environment);
    // An ambient light does not send its diffuse colour, so the one of the light before may still
    // stand in the unit. The ambient rows expect their ambient colour alone, which shows that this
    // remainder adds nothing to the pixel.
    device().setEnvironment(*environment);
    // Makes sure that each row's light really arrives on unit 0, since terms of an earlier light
    // could only linger on a unit that is used again.
    ASSERT_EQ(device().getLight(0), light);
    device().clear();
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(double(pixel[c]), row.expected[c] * 255.0, 1.0) << "component " << c;
  }
  for (OvEnvironment* environment : environments)
    release(environment);
  for (OvLight* light : lights)
    release(light);
  release(material);
}

} // namespace

} // namespace OvLightTestCases
