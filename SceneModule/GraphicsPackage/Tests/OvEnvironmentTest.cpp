/*
 * Checks an environment's ordered light list, fog function and activations, its round trip through
 * the K4 text and K3 binary streams, and what it sends to OpenGL when a device applies it. The
 * fixture holds the environment and its lights by reference, so a light that the list lets go can
 * still be inspected. Device tests build on the same fixture and compare the device's answers with
 * the state read back from OpenGL, or count the calls made. File tests register two counted types
 * before any stream names them, and use the number of instances alive to see who ended an object.
 */
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvSunLight.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "OvGLCallCounter.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "OvLightCallCounter.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvEnvironmentTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// Takes the reference that release gives back, and returns the same pointer so that creating and
// holding fit in one expression.
template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

// The reference goes first: destroy leaves an object standing while somebody still holds it, as
// the last test of the file shows.
template <class T> void release(T* object)
{
  object->removeReference();
  object->destroy(true);
}

// Differs from a plain light in its answer about shadows alone, which is what the list goes by
// when it orders its lights.
class OvCasterLight : public OvLight
{
public:
  static OvCasterLight* create() { return new OvCasterLight; }
  bool isShadowCaster() const override { return true; }
};

// An environment and lights that the test holds, released in the end.
class OvEnvironmentFixture : public ::testing::Test
{
protected:
  void SetUp() override { mEnvironment = held(OvEnvironment::create()); }
  // The environment ends before the lights: its list then drops its references, and the fixture's
  // reference is the last one when a light is released. In the other order the list would still
  // hold the lights.
  void TearDown() override
  {
    release(mEnvironment);
    for (OvLight* light : mLights)
      release(light);
  }
  // Makes a new light at each call, so light() written inside an expression gives a light that no
  // list contains yet.
  OvLight* light(float intensity = 1.0f)
  {
    OvLight* l = held(OvLight::create());
    l->setIntensity(intensity);
    mLights.push_back(l);
    return l;
  }
  OvLight* caster()
  {
    OvLight* l = held(OvCasterLight::create());
    mLights.push_back(l);
    return l;
  }
  // Copies the list by index, so that one comparison covers both its content and its order.
  std::vector<const OvLight*> order() const
  {
    std::vector<const OvLight*> lights;
    for (unsigned i = 0; i < mEnvironment->getNbLights(); ++i)
      lights.push_back(mEnvironment->getLight(i));
    return lights;
  }

  OvEnvironment* mEnvironment = nullptr;
  // Holds one reference for each entry. A light put here by hand must go through held first, or
  // TearDown gives back a reference that was not taken.
  std::vector<OvLight*> mLights;
};

// Builds one list step by step, so each expected order depends on the insertions above it.
TEST_F(OvEnvironmentFixture, InsertingPlacesShadowCastersFirstAndAppendsPastTheEnd)
{
  OvLight* a = light();
  OvLight* b = light();
  ASSERT_TRUE(mEnvironment->insertLight(*a, 0));
  // The list has one light, so index 9 is past its end and b lands at index 1.
  ASSERT_TRUE(mEnvironment->insertLight(*b, 9));
  EXPECT_EQ(order(), (std::vector<const OvLight*>{a, b}));
  OvLight* s = caster();
  // A plain light given index 5 would be appended to the two lights; the caster goes to index 0
  // instead and moves a and b back by one.
  mEnvironment->insertLight(*s, 5);
  EXPECT_EQ(order(), (std::vector<const OvLight*>{s, a, b}));
  OvLight* c = light();
  // The index counts the caster too: with s at 0 and a at 1, index 2 puts c between a and b.
  mEnvironment->insertLight(*c, 2);
  EXPECT_EQ(order(), (std::vector<const OvLight*>{s, a, c, b}));
  EXPECT_EQ(a->getNbReferences(), 2) << "the list holds one reference";
  EXPECT_EQ(mEnvironment->getLightIndex(*c), 2);
  EXPECT_EQ(mEnvironment->getLightIndex(*light()), -1);
  // Taken before the failing accesses, to show that an edit request without a result is no change.
  const uint32_t version = mEnvironment->getVersion();
  // Four lights take the indices 0 to 3, so 4 is the first index past the end.
  EXPECT_EQ(mEnvironment->getLight(4), nullptr);
  EXPECT_EQ(mEnvironment->editLight(4), nullptr);
  EXPECT_EQ(mEnvironment->getVersion(), version);
  // The version rises when the light is handed out, before the caller has altered anything,
  // because the environment cannot see what is done through the pointer.
  EXPECT_EQ(mEnvironment->editLight(1), a);
  EXPECT_EQ(mEnvironment->getVersion(), version + 1) << "a light handed out for editing";
}

// One change made to the list {first, second}, with other as a light outside it, and what must
// hold afterwards.
struct ListRow
{
  const char* name;
  // Gives back what the environment's method returns, so that one check covers setting and
  // removing alike.
  std::function<OvLight*(OvEnvironment&, OvLight& first, OvLight& other)> change;
  uint32_t versionIncrease;
  // False stands for a null result: the call was refused, or the light was to be destroyed and is
  // not handed back.
  bool returnsFirst;
  unsigned nbLights;
};

// Runs each change on an environment of its own, so that neither versions nor lists carry over
// between rows.
TEST_F(OvEnvironmentFixture, ReplacingAndRemovingRaiseTheVersionAndReleaseTheLight)
{
  // Index 2 is just past the end of the two lights, so setting there changes nothing. Removing by
  // index raises the version by 2, removing by reference by 1. In the rows that ask for
  // destruction the light survives, since the fixture still holds it, and its count can be read.
  const std::vector<ListRow> rows = {
      {"SetTheSameLight", [](OvEnvironment& e, OvLight& f, OvLight&) { return e.setLight(f, 0, false); }, 0, true, 2},
      {"SetAnotherLight", [](OvEnvironment& e, OvLight&, OvLight& o) { return e.setLight(o, 0, false); }, 1, true, 2},
      {"SetAndDestroy", [](OvEnvironment& e, OvLight&, OvLight& o) { return e.setLight(o, 0, true); }, 1, false, 2},
      {"SetPastTheEnd", [](OvEnvironment& e, OvLight&, OvLight& o) { return e.setLight(o, 2, false); }, 0, false, 2},
      {"RemoveByReference", [](OvEnvironment& e, OvLight& f, OvLight&) { return e.removeLight(f, false); }, 1, true, 1},
      {"RemoveByIndex", [](OvEnvironment& e, OvLight&, OvLight&) { return e.removeLight(0u, false); }, 2, true, 1},
      {"RemoveByIndexAndDestroy", [](OvEnvironment& e, OvLight&, OvLight&) { return e.removeLight(0u, true); }, 2,
       false, 1},
      {"RemoveAnUnlistedLight", [](OvEnvironment& e, OvLight&, OvLight& o) { return e.removeLight(o, false); }, 0,
       false, 2},
      {"RemovePastTheEnd", [](OvEnvironment& e, OvLight&, OvLight&) { return e.removeLight(7u, false); }, 0, false, 2},
  };
  for (const ListRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvEnvironment* environment = held(OvEnvironment::create());
    OvLight* first = light();
    OvLight* second = light();
    OvLight* other = light();
    environment->insertLight(*first, 0);
    environment->insertLight(*second, 1);
    // Taken after the two insertions, so that the increase belongs to the row's change alone.
    const uint32_t version = environment->getVersion();
    OvLight* result = row.change(*environment, *first, *other);
    EXPECT_EQ(environment->getVersion(), version + row.versionIncrease);
    EXPECT_EQ(result, row.returnsFirst ? first : nullptr);
    EXPECT_EQ(environment->getNbLights(), row.nbLights);
    // Asks the list itself rather than the row. A listed light has two references, the fixture's
    // and the list's; one that has left keeps the fixture's.
    const bool firstListed = environment->getLightIndex(*first) >= 0;
    EXPECT_EQ(first->getNbReferences(), firstListed ? 2 : 1) << "a light leaving the list loses its reference";
    EXPECT_EQ(other->getNbReferences(), environment->getLightIndex(*other) >= 0 ? 2 : 1);
    // No row touches second, so it is still listed here, and its count falls from 2 to 1 through
    // the environment's end.
    release(environment);
    EXPECT_EQ(second->getNbReferences(), 1) << "finalising the environment releases its lights";
  }
}

// Follows the version through the whole test: +2 after two edits, +4 after the assignment, +7
// after three activation changes.
TEST_F(OvEnvironmentFixture, TheFogFunctionIsCreatedOnFirstNeed)
{
  const uint32_t version = mEnvironment->getVersion();
  // The reference is kept to the end of the test. It stays good because setFogFunction assigns
  // into this object instead of replacing it.
  const OvFogFunction& fog = mEnvironment->getFogFunction();
  EXPECT_EQ(mEnvironment->getVersion(), version) << "reading creates without a change";
  EXPECT_EQ(fog.getMode(), OvFogFunction::eLinear);
  EXPECT_EQ(fog.getColor(), OvColor(0, 0, 0, 1));
  EXPECT_EQ(fog.getDensity(), 1.0f);
  EXPECT_EQ(fog.getStartDistance(), 0.0f);
  EXPECT_EQ(fog.getEndDistance(), 1.0f);
  // Each request for editing counts as a change, even though nothing is altered through the
  // result.
  mEnvironment->editFogFunction();
  mEnvironment->editFogFunction();
  EXPECT_EQ(mEnvironment->getVersion(), version + 2);

  OvFogFunction wanted(OvFogFunction::eExp2, OvColor(0.5f, 0.25f, 1, 1), 0.125f, 2, 50);
  // The fog function has a version of its own, which must rise as well, or a device that goes by
  // versions would miss the new values.
  const uint32_t fogVersion = fog.getVersion();
  mEnvironment->setFogFunction(wanted);
  // The assignment alone accounts for two steps, from +2 to +4.
  EXPECT_EQ(mEnvironment->getVersion(), version + 4);
  EXPECT_EQ(&mEnvironment->getFogFunction(), &fog) << "assigned into the owned function";
  EXPECT_EQ(fog.getMode(), OvFogFunction::eExp2);
  EXPECT_GT(fog.getVersion(), fogVersion);
  // Two calls, one step each; the lighting activation below adds the third. Disabling comes last,
  // which is why the final state is eDisabled.
  for (auto set : {&OvEnvironment::enableFogFunction, &OvEnvironment::disableFogFunction})
    (mEnvironment->*set)();
  mEnvironment->setLightingActivation(OvFoundation::eDisabled);
  EXPECT_EQ(mEnvironment->getVersion(), version + 7);
  EXPECT_EQ(mEnvironment->getFogFunctionActivation(), OvFoundation::eDisabled);
}

// With no lights and both activations at their default, this environment makes no choice of its
// own and leaves lighting and fog to the device's defaults.
TEST(OvEnvironmentIdentityTest, TheIdentityEnvironmentDefersToTheDevice)
{
  const OvEnvironment& identity = OvEnvironment::getIdentity();
  EXPECT_EQ(identity.getName(), "IdentityEnvironment");
  EXPECT_EQ(identity.getNbLights(), 0u);
  EXPECT_EQ(identity.getLightingActivation(), OvFoundation::eDefaultActivation);
  EXPECT_EQ(identity.getFogFunctionActivation(), OvFoundation::eDefaultActivation);
}

// Streams

template <class Stream> std::string save(const OvFoundation::OvObject* object)
{
  // A string buffer keeps zero bytes and its length, so the same helper serves the binary and the
  // text stream.
  std::stringbuf buffer;
  Stream stream(&buffer);
  EXPECT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{object}));
  return buffer.str();
}

// Gives null when the load fails, when the file does not have exactly one root, or when that root
// is no environment. The caller gets an object without a reference and ends it with a plain
// destroy().
template <class Stream> OvEnvironment* load(const std::string& bytes)
{
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  if (!stream.load("", objects, nullptr) || objects.size() != 1)
    return nullptr;
  return OvEnvironment::cast(objects[0]);
}

// The assertions leave this function alone and not the calling test, so the test goes on with its
// next format.
template <class Stream> void expectRoundTrip(OvEnvironment& environment)
{
  OvEnvironment* read = load<Stream>(save<Stream>(&environment));
  ASSERT_NE(read, nullptr);
  // Checked before anything is read through an edit method, which would raise the version.
  EXPECT_EQ(read->getVersion(), 0u) << "reading is no change";
  EXPECT_EQ(read->getLightingActivation(), environment.getLightingActivation());
  EXPECT_EQ(read->getFogFunctionActivation(), environment.getFogFunctionActivation());
  // Must stop here on a difference, since the loop uses the same index in both lists.
  ASSERT_EQ(read->getNbLights(), environment.getNbLights());
  for (unsigned i = 0; i < read->getNbLights(); ++i) {
    // Compares the class as well as the values: a sun light must not come back as a plain light.
    EXPECT_EQ(read->getLight(i)->getObjectType().getName(), environment.getLight(i)->getObjectType().getName());
    EXPECT_EQ(read->getLight(i)->getIntensity(), environment.getLight(i)->getIntensity());
    // The written lights have two references, the fixture's and the list's; a light just read has
    // the list's alone.
    EXPECT_EQ(read->getLight(i)->getNbReferences(), 1) << "the list holds the read light";
  }
  EXPECT_EQ(read->getFogFunction().getMode(), environment.getFogFunction().getMode());
  EXPECT_EQ(read->getFogFunction().getColor(), environment.getFogFunction().getColor());
  EXPECT_EQ(read->getFogFunction().getEndDistance(), environment.getFogFunction().getEndDistance());
  read->destroy();
}

// The two activations get opposite values, so that a swapped or skipped field shows. The fractions
// are powers of two or sums of them, which floats hold exactly, so plain equality suits both
// formats.
TEST_F(OvEnvironmentFixture, RoundTripsThroughK4TextAndK3Binary)
{
  OvLight* first = light(0.25f);
  OvSunLight* sun = held(OvSunLight::create());
  // The light() helper makes plain lights, so the sun light is handed to the fixture by hand for
  // TearDown to release.
  mLights.push_back(sun);
  mEnvironment->insertLight(*first, 0);
  mEnvironment->insertLight(*sun, 1);
  mEnvironment->setLightingActivation(OvFoundation::eEnabled);
  mEnvironment->setFogFunctionActivation(OvFoundation::eDisabled);
  mEnvironment->setFogFunction(OvFogFunction(OvFogFunction::eExp, OvColor(0.5f, 0.25f, 0.125f, 1), 0.5f, 1, 40));
  {
    SCOPED_TRACE("K4 text");
    expectRoundTrip<OvFoundation::OvK4TextStream>(*mEnvironment);
  }
  {
    SCOPED_TRACE("K3 binary");
    expectRoundTrip<OvFoundation::OvK3BinaryStream>(*mEnvironment);
  }
}

TEST_F(OvEnvironmentFixture, WithoutAFogFunctionANullIsWrittenAndUnknownActivationsKeepTheirValue)
{
  mEnvironment->setLightingActivation(OvFoundation::eDisabled);
  // Nothing may read the fog function before this save: getFogFunction would create one, and the
  // file would then name an OvFogFunction object.
  std::string text = save<OvFoundation::OvK4TextStream>(mEnvironment);
  EXPECT_NE(text.find("fogFunction"), std::string::npos);
  // The search tells upper from lower case, so the field's name, with its small f, does not count
  // as the class name.
  EXPECT_EQ(text.find("OvFogFunction"), std::string::npos) << "no fog function object";
  const size_t at = text.find("\"Disabled\"");
  ASSERT_NE(at, std::string::npos) << text;
  // Ten characters are the word Disabled and its two quotes. The new name is one character longer,
  // which the text stream accepts.
  text.replace(at, 10, "\"Sometimes\"");
  OvEnvironment* read = load<OvFoundation::OvK4TextStream>(text);
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getLightingActivation(), OvFoundation::eDefaultActivation) << "unknown name: value kept";
  read->destroy();
}

// Device

class OvEnvironmentDeviceTest : public OvSmallDeviceTest<OvEnvironmentFixture>
{
};

// Starts from -1, so that a query that writes nothing is not taken for a zero. The array has four
// places, so count may be at most 4.
std::vector<float> floats(GLenum name, unsigned count)
{
  GLfloat values[4] = {-1, -1, -1, -1};
  glGetFloatv(name, values);
  return std::vector<float>(values, values + count);
}

// Gives the device one light more than it has units, then reduces the list to a single light.
TEST_F(OvEnvironmentDeviceTest, LightsGoToTheFirstUnitsAndSurplusLightsAreIgnored)
{
  const unsigned units = device().getNbLightUnits();
  // The intensities run 0.5, 0.51, 0.52 and so on, so no two lights are alike.
  for (unsigned i = 0; i < units + 1; ++i)
    mEnvironment->insertLight(*light(0.5f + i / 100.0f), i);
  mEnvironment->setLightingActivation(OvFoundation::eEnabled);
  device().setEnvironment(*mEnvironment);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  for (unsigned i = 0; i < units; ++i) {
    EXPECT_EQ(device().getLight(i), mEnvironment->getLight(i));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i));
  }
  EXPECT_EQ(device().getNbEnabledLightUnits(), units);

  // Fewer lights: the units beyond are switched off.
  mEnvironment->removeLight(1u, false);
  // Of units + 1 lights, one went above and units - 1 go here, which leaves one. The index stays 1
  // because the list closes up after each removal.
  for (unsigned i = 1; i < units; ++i)
    mEnvironment->removeLight(1u, false);
  device().setEnvironment(*mEnvironment);
  EXPECT_EQ(device().getNbEnabledLightUnits(), 1u);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

// One combination of activation, default and light, with the lighting it must give.
struct LightingRow
{
  const char* name;
  OvFoundation::OvActivationState activation;
  // The device's own default, which decides when the environment's activation is
  // eDefaultActivation.
  OvFoundation::OvActivationState sectionDefault;
  bool withLight;
  bool lit;
};

TEST_F(OvEnvironmentDeviceTest, LightingFollowsTheActivationsAndNeedsALight)
{
  // The first and third rows set the default against the environment's activation, to show that
  // the environment wins. The second has both enabled and still stays unlit for want of a light.
  const std::vector<LightingRow> rows = {
      {"Enabled", OvFoundation::eEnabled, OvFoundation::eDisabled, true, true},
      {"EnabledWithoutLights", OvFoundation::eEnabled, OvFoundation::eEnabled, false, false},
      {"Disabled", OvFoundation::eDisabled, OvFoundation::eEnabled, true, false},
      {"DefaultEnabled", OvFoundation::eDefaultActivation, OvFoundation::eEnabled, true, true},
      {"DefaultDisabled", OvFoundation::eDefaultActivation, OvFoundation::eDisabled, true, false},
  };
  // Shared by the rows; the fixture's reference keeps it alive when a row's environment ends.
  OvLight* l = light();
  for (const LightingRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvEnvironment* environment = held(OvEnvironment::create());
    if (row.withLight)
      environment->insertLight(*l, 0);
    environment->setLightingActivation(row.activation);
    device().setDefaultLightingActivation(row.sectionDefault);
    // Lighting and unit 3 are switched on beforehand, so that finding them off afterwards is the
    // work of setEnvironment and not the state they started in.
    device().enableLighting();
    device().enableLightUnit(3);
    device().setEnvironment(*environment);
    EXPECT_EQ(device().isLightingEnabled(), row.lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, row.lit);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3)) << "units beyond the lights, or all of them when unlit, are off";
    EXPECT_EQ(glIsEnabled(GL_LIGHT0) == GL_TRUE, row.lit);

    // render applies without the device's filter, and leaves the light units when unlit.
    device().enableLightUnit(3);
    device().enableLighting();
    // With lighting on, render switches off the units beyond its light, so unit 3 goes dark.
    // Unlit, it switches lighting off and leaves unit 3 as it was, hence the negated expectation
    // below.
    environment->render(device());
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, row.lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHT3) == GL_TRUE, !row.lit);
    // After the direct switches and the render, the device's state no longer stands for an
    // environment it was given, so it names none.
    EXPECT_EQ(device().getEnvironment(), nullptr);
    // In the unlit rows unit 3 is still on here and would carry over into the next row.
    device().disableLightUnit(3);
    release(environment);
  }
}

// Takes one environment through enabled, switched off behind its back, disabled and default fog.
// The values are exact as floats, so what OpenGL returns can be compared for equality.
TEST_F(OvEnvironmentDeviceTest, FogIsAppliedByItsActivationAndReadsBack)
{
  mEnvironment->setFogFunction(OvFogFunction(OvFogFunction::eExp2, OvColor(0.5f, 0.25f, 1, 1), 0.125f, 2, 50));
  mEnvironment->enableFogFunction();
  device().setEnvironment(*mEnvironment);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLint mode = 0;
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_EXP2);
  EXPECT_EQ(floats(GL_FOG_COLOR, 4), (std::vector<float>{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(floats(GL_FOG_DENSITY, 1), std::vector<float>{0.125f});
  EXPECT_EQ(floats(GL_FOG_START, 1), std::vector<float>{2});
  EXPECT_EQ(floats(GL_FOG_END, 1), std::vector<float>{50});

  // Switching fog on the device by any of its calls makes it forget the environment, so that
  // the same environment brings its own fog back.
  const std::function<void()> switches[] = {[this] { device().setFogFunctionEnabled(false); },
                                            [this] { device().disableFogFunction(); }};
  // The environment's version does not change in this loop, so fog can come back only if the
  // device has dropped it as the current one.
  for (const std::function<void()>& switchOff : switches) {
    switchOff();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    device().setEnvironment(*mEnvironment);
    EXPECT_TRUE(glIsEnabled(GL_FOG)) << "the environment is applied again";
  }

  // Here the version does rise, and that is enough for the device to apply the environment again.
  mEnvironment->disableFogFunction();
  device().setEnvironment(*mEnvironment);
  EXPECT_FALSE(glIsEnabled(GL_FOG)) << "a changed environment is applied";

  // Default: the colour unit's default activation and function.
  OvFogFunction defaults(OvFogFunction::eLinear, OvColor(0.125f, 0.125f, 0.125f, 1), 1, 3, 9);
  device().setDefaultFogFunction(defaults);
  device().setDefaultFogFunctionActivation(OvFoundation::eEnabled);
  // The environment still owns its eExp2 function with end distance 50. Reading back 9 and
  // GL_LINEAR shows that the default activation brings in the device's function as well as its
  // switch.
  mEnvironment->setFogFunctionActivation(OvFoundation::eDefaultActivation);
  device().setEnvironment(*mEnvironment);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_EQ(floats(GL_FOG_END, 1), std::vector<float>{9});
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_LINEAR);
}

// An environment without fog keeps drawing without fog when another environment, whose fog the
// device applied earlier, goes away: destroying a fog function switches no fog on.
TEST_F(OvEnvironmentDeviceTest, AFoggyEnvironmentThatGoesAwayLeavesTheClearOneClear)
{
  OvEnvironment* foggy = held(OvEnvironment::create());
  // Linear fog with start -2 and end -1 covers whatever lies in front of the eye: at distance 0
  // the factor is (-1 - 0) / (-1 + 2) = -1, clamped to 0, which is pure fog colour. Were fog
  // switched on by mistake, the quad would turn red.
  foggy->setFogFunction(OvFogFunction(OvFogFunction::eLinear, OvColor(1, 0, 0, 1), 1, -2, -1));
  foggy->enableFogFunction();
  mEnvironment->disableFogFunction();
  device().setEnvironment(*foggy);
  ASSERT_TRUE(glIsEnabled(GL_FOG));
  device().setEnvironment(*mEnvironment);
  ASSERT_FALSE(glIsEnabled(GL_FOG));
  // Ends the environment and its fog function while the clear environment is the current one,
  // which is the moment under test.
  release(foggy);

  // Given again without a change, so the device may send nothing here; fog must be off already.
  device().setEnvironment(*mEnvironment);
  EXPECT_FALSE(device().isFogFunctionEnabled());
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  // A green quad stays green.
  glViewport(0, 0, 8, 8);
  // Identity matrices leave the square's clip coordinates as they are. These calls go straight to
  // OpenGL, so the drawing does not depend on objects applied through the device.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Each of these states could alter or drop the green fragment, which would hide the effect of
  // fog.
  for (GLenum state : {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_ALPHA_TEST})
    glDisable(state);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(0, 1, 0, 1);
  OvGraphics::Testing::drawClipSpaceSquare();
  GLubyte pixel[4] = {};
  // Reads a pixel near the middle of the 8 by 8 viewport. Green gives red 0 and green 255; full
  // red fog would give the reverse.
  glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(int(pixel[0]), 0);
  EXPECT_EQ(int(pixel[1]), 255);
}

// An unchanged environment given again after the viewpoint moved sends its lights under the
// viewpoint of the moment: a directional light keeps its direction in the world, not in the
// eye space of the view it was first sent under.
TEST_F(OvEnvironmentDeviceTest, AnUnchangedEnvironmentLightsUnderTheViewpointOfTheMoment)
{
  OvLight* sun = light();
  sun->setLightType(OvLight::eDirectional);
  // OpenGL wants the direction towards a directional light, with w = 0. Light travelling along (0,
  // 0, -1) is therefore sent as (0, 0, 1, 0).
  sun->setDirection(OvFoundation::OvVec3<double>(0, 0, -1));
  mEnvironment->insertLight(*sun, 0);
  mEnvironment->setLightingActivation(OvFoundation::eEnabled);
  OvViewpoint* viewpoint = OvViewpoint::create();
  viewpoint->addReference();
  // The viewpoint comes before the environment, since OpenGL transforms a light's position by the
  // modelview matrix in force when it is sent.
  device().setViewpoint(*viewpoint);
  device().setEnvironment(*mEnvironment);
  // Returns the position in eye space, as OpenGL stores it. The -9 values mark a query that wrote
  // nothing.
  auto position = [] {
    GLfloat p[4] = {-9, -9, -9, -9};
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    return std::vector<float>(p, p + 4);
  };
  const std::vector<float> ahead = position();
  EXPECT_NEAR(ahead[2], 1.0f, 1e-6f);
  EXPECT_NEAR(ahead[0], 0.0f, 1e-6f);

  // The eye turns a quarter about y: the light that came from +z now comes from the side.
  OvFoundation::OvMat4<double> turn;
  // Turns z into x: (0, 0, 1) becomes (1, 0, 0), or (-1, 0, 0) under the inverse. The check takes
  // the absolute value of x, so it accepts either sign.
  turn(0, 0) = 0.0;
  turn(0, 2) = 1.0;
  turn(2, 0) = -1.0;
  turn(2, 2) = 0.0;
  // Raises the viewpoint's version but not the environment's, so the second setEnvironment has to
  // notice the moved view.
  viewpoint->setMatrix(turn);
  device().setViewpoint(*viewpoint);
  device().setEnvironment(*mEnvironment);
  const std::vector<float> turned = position();
  EXPECT_NEAR(std::abs(turned[0]), 1.0f, 1e-6f) << turned[0] << ", " << turned[1] << ", " << turned[2];
  EXPECT_NEAR(turned[2], 0.0f, 1e-6f);
  EXPECT_NEAR(turned[3], 0.0f, 1e-6f);

  // The same environment under the same viewpoint costs no call.
  {
    OvLightCallCounter counter;
    counter.install();
    device().setEnvironment(*mEnvironment);
    EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u);
  }
  // The device is given another viewpoint before this one ends, so the destroyed object is not the
  // current one.
  device().setViewpoint(*OvViewpoint::getIdentity());
  viewpoint->removeReference();
  viewpoint->destroy(true);
}

// Counts calls at three levels: nothing changed, a new version with the same content, and one
// changed fog value.
TEST_F(OvEnvironmentDeviceTest, AnUnchangedEnvironmentCostsNoCall)
{
  mEnvironment->insertLight(*light(), 0);
  mEnvironment->setLightingActivation(OvFoundation::eEnabled);
  mEnvironment->enableFogFunction();
  // The first application sends everything; the counters are installed after it and see repeats
  // alone.
  device().setEnvironment(*mEnvironment);
  {
    OvLightCallCounter counter;
    counter.install();
    device().setEnvironment(*mEnvironment);
    EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u);
    // Applied again in full after a change, yet the unchanged light and unit send nothing.
    mEnvironment->editFogFunction();
    device().setEnvironment(*mEnvironment);
    EXPECT_EQ(OvLightCallCounter::getNbCalls(), 0u);
  }
  OvGLCallCounter fogCounter;
  fogCounter.install();
  // Raises the versions of the environment and of its fog function, so the function is sent again.
  mEnvironment->editFogFunction().setDensity(0.25f);
  device().setEnvironment(*mEnvironment);
  // Five matches the values of a fog function: mode, colour, density, start and end. They go
  // together though only the density changed, and a switch of GL_FOG would make the count six.
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 5u) << "the changed fog function in full, no switch";
  // The count belongs to the class and keeps adding up, so it is cleared before the repeat is
  // measured.
  OvGLCallCounter::reset();
  device().setEnvironment(*mEnvironment);
  EXPECT_EQ(OvGLCallCounter::getNbCalls(), 0u);
}

} // namespace

namespace {

// What the type registry must tell about one class.
struct TypeRow
{
  const char* name;
  // A pointer to the static getter, so that the type is asked for when the row runs and not when
  // the table is built.
  const OvFoundation::OvType& (*type)();
  const char* parent;
  unsigned version;
};

TEST(OvEnvironmentTypeTest, TypesAreRegisteredWithTheirFactoryAndConstructor)
{
  const std::vector<TypeRow> rows = {
      {"OvEnvironment", &OvEnvironment::getType, "OvGraphicsObject", 0},
      {"OvLight", &OvLight::getType, "OvGraphicsObject", 1},
      {"OvSunLight", &OvSunLight::getType, "OvLight", 0},
  };
  for (const TypeRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvType& type = row.type();
    EXPECT_EQ(type.getName(), row.name);
    ASSERT_NE(type.getParent(), nullptr);
    EXPECT_EQ(type.getParent()->getName(), row.parent);
    EXPECT_EQ(type.getVersion(), row.version);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    type.getConstructors(constructors);
    ASSERT_EQ(constructors.size(), 1u);
    EXPECT_EQ(constructors[0].first, "create");
    // Goes through the type's factory, as a stream does when it knows a class by its type alone.
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(type);
    ASSERT_NE(made, nullptr);
    // Compares addresses: the object must report the registered type itself, not another of the
    // same name.
    EXPECT_EQ(&made->getObjectType(), &type);
    made->destroy();
  }
}

} // namespace

namespace {

// A sun light that counts the instances alive, made by its own type so that a file can
// name it.
class OvCountedSunLight : public OvSunLight
{
public:
  // The count rises and falls with the object's life, so it tells whether an object has ended
  // without touching it.
  OvCountedSunLight() { ++msAlive; }
  ~OvCountedSunLight() override { --msAlive; }
  // Reports the registered test type, whose name a stream writes for the object. It follows
  // msType, so it may be called only between the suite's set-up and tear-down.
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  inline static int msAlive = 0;
  // Created in SetUpTestSuite and deleted in TearDownTestSuite.
  inline static OvFoundation::OvType* msType = nullptr;
};

// A fog function of the same name length as the counted sun light: a file's light list can
// be made to hold it by changing the class name.
class OvCountedNotLight : public OvFogFunction
{
public:
  OvCountedNotLight() { ++msAlive; }
  ~OvCountedNotLight() override { --msAlive; }
  // Answers with its own type, a child of the fog function's, so a loader can make it by name
  // although no light list can take it.
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  inline static int msAlive = 0;
  inline static OvFoundation::OvType* msType = nullptr;
};

// The types are registered once for the suite, while the counts start from zero in each test.
class OvEnvironmentFileTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The parent type is what makes this class a fog function to the type system, and the counted
    // sun light below a light.
    OvCountedNotLight::msType =
        new OvFoundation::OvType("OvCountedNotLight", const_cast<OvFoundation::OvType*>(&OvFogFunction::getType()), 0);
    // The factory lets a loader build the object from the class name in a file. The object info is
    // created before the object is handed out.
    OvCountedNotLight::msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* {
      OvCountedNotLight* fog = new OvCountedNotLight;
      OvGraphicsObjectManager::createObjectInfo(*fog);
      return fog;
    });
    OvCountedSunLight::msType =
        new OvFoundation::OvType("OvCountedSunLight", const_cast<OvFoundation::OvType*>(&OvSunLight::getType()), 0);
    OvCountedSunLight::msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* {
      OvCountedSunLight* light = new OvCountedSunLight;
      OvGraphicsObjectManager::createObjectInfo(*light);
      return light;
    });
  }
  static void TearDownTestSuite()
  {
    // No counted object may outlive this point, since its getObjectType would follow a null
    // pointer.
    delete OvCountedSunLight::msType;
    OvCountedSunLight::msType = nullptr;
    delete OvCountedNotLight::msType;
    OvCountedNotLight::msType = nullptr;
  }
  void SetUp() override
  {
    // Keeps instances left over by a failed test from shifting the counts of the next one.
    OvCountedSunLight::msAlive = 0;
    OvCountedNotLight::msAlive = 0;
  }
};

// A version-4 file of an environment (identifier 0) whose fields are given, with an
// object of an unknown class (1), a counted sun light (2) and a fog function (3).
std::string environmentFile(const std::string& lights, const std::string& fog)
{
  // The arguments go into the text as they stand: lights is a run of identifiers, each followed by
  // a comma, such as "1,2,", and fog is a single identifier. OvUnknownLight stands under Objects
  // but not under Types, and no type of that name is registered here. Identifier 0 is the only
  // root.
  return "{\n\"Header\":{\"FormatVersion\":[4,0,0,0],\"Encoding\":\"UTF-8\",},\n"
         "\"Types\":{\"OvFogFunction\":{\"Version\":0,},\"OvCountedSunLight\":{\"Version\":0,},"
         "\"OvSunLight\":{\"Version\":0,},\"OvLight\":{\"Version\":1,},\"OvGraphicsObject\":{\"Version\":0,},"
         "\"OvObject\":{\"Version\":0,},\"OvEnvironment\":{\"Version\":0,},},\n"
         "\"Objects\":{\"OvFogFunction\":3,\"OvCountedSunLight\":2,\"OvUnknownLight\":1,\"OvEnvironment\":0,},\n"
         "\"References\":[],\n\"RootObjects\":[0,],\n\"Data\":[\n"
         "{\"Id\":1,\"Attributes\":{\"Raw0_type\":\"Spot\",}},\n"
         "{\"Id\":2,\"Attributes\":{}},\n"
         "{\"Id\":3,\"Attributes\":{}},\n"
         "{\"Id\":0,\"Attributes\":{\"Raw0_lightingActivation\":\"Enabled\",\"Raw1_lights\":[" +
         lights + "],\"Raw2_fogFunctionActivation\":\"DefaultActivation\",\"Raw3_fogFunction\":" + fog +
         ",}},\n],\n}\n";
}

// One way of wiring the objects of environmentFile together.
struct FileRow
{
  const char* name;
  std::string lights;
  std::string fog;
  // The lights the environment must take, which is also the number of counted sun lights that must
  // still live after the load.
  unsigned nbLights;
};

// A light that the environment does not take (the list stops at the unknown object before
// it, or the fog field names it) stays with the loader, which ends it with the load.
TEST_F(OvEnvironmentFileTest, ALightTheEnvironmentDoesNotTakeEndsWithTheLoad)
{
  // In the first row the list stops at object 1, so sun light 2 is made but not taken. In the
  // second the fog field refuses it for its class. In the third the list takes it, and it lives
  // until the environment ends.
  const std::vector<FileRow> rows = {
      {"light after an unknown object", "1,2,", "3", 0},
      {"sun light named as the fog function", "", "2", 0},
      {"sun light in the list", "2,", "3", 1},
  };
  for (const FileRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvCountedSunLight::msAlive = 0;
    const std::string text = environmentFile(row.lights, row.fog);
    std::stringbuf input(text, std::ios_base::in);
    OvFoundation::OvK4TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    // The result is not looked at, since the files contain objects that cannot be used; the test
    // relies on the one root that must come back.
    stream.load("", objects, nullptr);
    ASSERT_EQ(objects.size(), 1u);
    OvEnvironment* environment = OvEnvironment::cast(objects[0]);
    ASSERT_NE(environment, nullptr) << text;
    EXPECT_EQ(environment->getNbLights(), row.nbLights);
    EXPECT_EQ(OvCountedSunLight::msAlive, static_cast<int>(row.nbLights)) << "only the environment's lights live";
    // Nobody holds the environment, so a plain destroy() ends it, and its list gives up the last
    // reference to the light.
    environment->destroy();
    EXPECT_EQ(OvCountedSunLight::msAlive, 0);
  }
}

// A binary file whose light list holds an object of another class made for the list: the
// environment takes no such object and the stream ends it, in front of the lights it stops.
TEST_F(OvEnvironmentFileTest, AnObjectOfAnotherClassInTheLightListEndsWithTheLoad)
{
  OvEnvironment* written = OvEnvironment::create();
  written->addReference();
  // Made through the registered factory, so that the stream writes the counted class name. The
  // test takes no reference: the list is the light's only holder.
  OvLight* light = static_cast<OvLight*>(OvFoundation::OvObject::create(*OvCountedSunLight::msType));
  ASSERT_NE(light, nullptr);
  written->insertLight(*light, 0);
  std::string bytes = save<OvFoundation::OvK3BinaryStream>(written);
  written->removeReference();
  written->destroy(true);
  // Confirms that the written light went with its environment, so that later counts concern the
  // objects read.
  ASSERT_EQ(OvCountedSunLight::msAlive, 0);
  const size_t at = bytes.find("OvCountedSunLight");
  ASSERT_NE(at, std::string::npos);
  // Both names have 17 characters, so the bytes after them stay where they were and a stored
  // length would still fit.
  bytes.replace(at, 17, "OvCountedNotLight");

  OvEnvironment* read = load<OvFoundation::OvK3BinaryStream>(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getNbLights(), 0u);
  EXPECT_EQ(OvCountedNotLight::msAlive, 0) << "nobody holds the fog function of the list";
  read->destroy();
  // Shows that ending the environment does not end the refused object a second time, which would
  // take the count below zero.
  EXPECT_EQ(OvCountedNotLight::msAlive, 0);
}

// A file whose roots are an environment and, after it, a light of its list: both come back, in
// that order, the light held once by the list and not by the load, so that a caller ends the
// light with the environment unless it holds the light itself (as the object file loaders and
// fuzz targets do).
TEST_F(OvEnvironmentFileTest, ALightGivenAsARootAfterItsEnvironmentIsHeldByTheEnvironment)
{
  OvEnvironment* written = OvEnvironment::create();
  written->addReference();
  // Held by the list alone and alive through both passes of the loop, so it accounts for one
  // instance in the counts below.
  OvLight* light = static_cast<OvLight*>(OvFoundation::OvObject::create(*OvCountedSunLight::msType));
  ASSERT_NE(light, nullptr);
  written->insertLight(*light, 0);
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "K3 binary" : "K4 text");
    std::stringbuf buffer;
    // The environment stands before its light, and the checks on objects[0] and objects[1] rely on
    // that order.
    const std::vector<const OvFoundation::OvObject*> roots{written, light};
    if (binary)
      EXPECT_TRUE(OvFoundation::OvK3BinaryStream(&buffer).save("", roots));
    else
      EXPECT_TRUE(OvFoundation::OvK4TextStream(&buffer).save("", roots));
    std::stringbuf input(buffer.str(), std::ios_base::in);
    std::vector<OvFoundation::OvObject*> objects;
    if (binary)
      OvFoundation::OvK3BinaryStream(&input).load("", objects, nullptr);
    else
      OvFoundation::OvK4TextStream(&input).load("", objects, nullptr);
    ASSERT_EQ(objects.size(), 2u);
    OvEnvironment* environment = OvEnvironment::cast(objects[0]);
    ASSERT_NE(environment, nullptr);
    ASSERT_EQ(environment->getNbLights(), 1u);
    // The same object, not a second copy: the light is stored once and reached both as a root and
    // through the list.
    EXPECT_EQ(objects[1], environment->getLight(0));
    EXPECT_EQ(environment->getLight(0)->getNbReferences(), 1);
    EXPECT_EQ(OvCountedSunLight::msAlive, 2) << "the written light and the one read";
    // The light's own end waits for its holder; the environment's end takes it with it.
    objects[1]->destroy();
    EXPECT_EQ(OvCountedSunLight::msAlive, 2);
    environment->destroy();
    // One instance remains, the written light, so the light that was read ended together with its
    // environment.
    EXPECT_EQ(OvCountedSunLight::msAlive, 1);
  }
  // Ends the written environment after both formats have used it, and its light goes with it,
  // which brings the count to 0.
  written->removeReference();
  written->destroy(true);
  EXPECT_EQ(OvCountedSunLight::msAlive, 0);
}

} // namespace

} // namespace OvEnvironmentTestCases
