/*
 * Drives the device's render-state calls and checks their effect twice where it can: through the
 * device's own getters and by asking OpenGL directly. The activation tests walk one table of
 * function pairs, so the same steps run on alpha, depth, offset, blend and fog. Other tests change
 * OpenGL behind the device's back, which shows whether a later device call really sent something
 * or was skipped as already held. The device comes from the fixture's base class, and its state
 * carries over from one table row to the next within a test, so rows put back what they alter or
 * set what they need first.
 */
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "OvSmallDeviceTest.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/gl.h>
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDeviceStateTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::eDefaultActivation;
using OvFoundation::eDisabled;
using OvFoundation::eEnabled;
using OvFoundation::OvActivationState;

namespace {

// Adds nothing to its base; it gives the tests below their suite name and their access to
// device().
class OvDeviceStateTest : public OvSmallDeviceTest<>
{
};

// One kind of render-state function as the device offers it.
struct FamilyRow
{
  const char* name;
  // The OpenGL switch behind the family, which glIsEnabled reads without going through the device.
  GLenum capability;
  // Holds a pointer to a member function in the table, so the call passes the device as its first
  // argument.
  std::function<void(OvGraphicsDevice&, OvActivationState)> setActivation;
  std::function<OvActivationState(const OvGraphicsDevice&)> getActivation;
  std::function<void(OvGraphicsDevice&, OvActivationState)> setDefaultActivation;
  std::function<OvActivationState(const OvGraphicsDevice&)> getDefaultActivation;
  // Only replaces the stored default. Its values reach OpenGL when a test next calls setActivation
  // with eDefaultActivation.
  std::function<void(OvGraphicsDevice&)> setOtherDefaultFunction;
  // Reads back the values that setOtherDefaultFunction of the same row has set, so the two must be
  // edited together.
  std::function<bool(const OvGraphicsDevice&)> appliesTheDefaultFunction;
};

// The values compared with == below (0.25, 0.5, 2 and 3) are exact in binary floating point, so
// they survive the trip through OpenGL without rounding. A value such as 0.1 would need a
// tolerance if OpenGL kept it at another precision.
const std::vector<FamilyRow> gFamilies = {
    {"AlphaFunction", GL_ALPHA_TEST, &OvGraphicsDevice::setAlphaFunctionActivation,
     &OvGraphicsDevice::getAlphaFunctionActivation, &OvGraphicsDevice::setDefaultAlphaFunctionActivation,
     &OvGraphicsDevice::getDefaultAlphaFunctionActivation,
     [](OvGraphicsDevice& d) { d.setDefaultAlphaFunction(OvAlphaFunction(0.25f, OvAlphaFunction::eGreater)); },
     [](const OvGraphicsDevice& d) {
       GLfloat reference = 0;
       glGetFloatv(GL_ALPHA_TEST_REF, &reference);
       // Both sides must agree: the device's current function has become the default one, and its
       // reference value has arrived in OpenGL.
       return d.getAlphaFunction().getReferenceValue() == 0.25f && reference == 0.25f;
     }},
    {"DepthFunction", GL_DEPTH_TEST, &OvGraphicsDevice::setDepthFunctionActivation,
     &OvGraphicsDevice::getDepthFunctionActivation, &OvGraphicsDevice::setDefaultDepthFunctionActivation,
     &OvGraphicsDevice::getDefaultDepthFunctionActivation,
     [](OvGraphicsDevice& d) {
       // Works on a copy of the current default and changes the comparison alone, so whatever else
       // the depth function holds stays as it was.
       OvDepthFunction function = d.getDefaultDepthFunction();
       function.setFunction(OvDepthFunction::eGreater);
       d.setDefaultDepthFunction(function);
     },
     [](const OvGraphicsDevice&) {
       GLint function = 0;
       glGetIntegerv(GL_DEPTH_FUNC, &function);
       return function == GL_GREATER;
     }},
    {"OffsetFunction", GL_POLYGON_OFFSET_FILL, &OvGraphicsDevice::setOffsetFunctionActivation,
     &OvGraphicsDevice::getOffsetFunctionActivation, &OvGraphicsDevice::setDefaultOffsetFunctionActivation,
     &OvGraphicsDevice::getDefaultOffsetFunctionActivation,
     [](OvGraphicsDevice& d) { d.setDefaultOffsetFunction(OvOffsetFunction(OvOffsetFunction::ePolygonFill, 2, 3)); },
     [](const OvGraphicsDevice&) {
       GLfloat factor = 0, units = 0;
       glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
       glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
       // Factor and units differ (2 and 3), so a call that swapped them would be caught.
       return factor == 2.0f && units == 3.0f;
     }},
    {"BlendFunction", GL_BLEND, &OvGraphicsDevice::setBlendFunctionActivation,
     &OvGraphicsDevice::getBlendFunctionActivation, &OvGraphicsDevice::setDefaultBlendFunctionActivation,
     &OvGraphicsDevice::getDefaultBlendFunctionActivation,
     [](OvGraphicsDevice& d) {
       d.setDefaultBlendFunction(
           OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
     },
     [](const OvGraphicsDevice&) {
       GLint source = 0;
       // The source factor alone identifies the default blend function here; the destination
       // factor and the equation are not compared.
       glGetIntegerv(GL_BLEND_SRC_RGB, &source);
       return source == GL_SRC_ALPHA;
     }},
    {"FogFunction", GL_FOG, &OvGraphicsDevice::setFogFunctionActivation, &OvGraphicsDevice::getFogFunctionActivation,
     &OvGraphicsDevice::setDefaultFogFunctionActivation, &OvGraphicsDevice::getDefaultFogFunctionActivation,
     [](OvGraphicsDevice& d) {
       d.setDefaultFogFunction(OvFogFunction(OvFogFunction::eExp, OvFoundation::OvColor(0, 0, 0, 1), 0.5f, 0, 1));
     },
     [](const OvGraphicsDevice&) {
       GLfloat density = 0;
       glGetFloatv(GL_FOG_DENSITY, &density);
       return density == 0.5f;
     }},
};

// Takes each family through enabled, disabled, default and an unknown value, in that order, since
// each step relies on the switch position left by the one before.
TEST_F(OvDeviceStateTest, ActivationFamiliesForwardTheirThreeValues)
{
  for (const FamilyRow& row : gFamilies) {
    SCOPED_TRACE(row.name);
    row.setActivation(device(), eEnabled);
    EXPECT_TRUE(glIsEnabled(row.capability));
    EXPECT_EQ(row.getActivation(device()), eEnabled);
    row.setActivation(device(), eDisabled);
    EXPECT_FALSE(glIsEnabled(row.capability));
    EXPECT_EQ(row.getActivation(device()), eDisabled);

    // The default of a default is refused; a default activation applies the default
    // activation and then the default function.
    row.setDefaultActivation(device(), eEnabled);
    // The stored default is eEnabled at this point and has to stay so. Were eDefaultActivation
    // stored, a default activation would have no actual switch position to resolve to.
    row.setDefaultActivation(device(), eDefaultActivation);
    EXPECT_EQ(row.getDefaultActivation(device()), eEnabled);
    row.setOtherDefaultFunction(device());
    // The switch was turned off a few lines up, so finding it on afterwards proves that the
    // default activation was applied and not just left over.
    row.setActivation(device(), eDefaultActivation);
    EXPECT_TRUE(glIsEnabled(row.capability));
    EXPECT_EQ(row.getActivation(device()), eEnabled) << "never DefaultActivation";
    EXPECT_TRUE(row.appliesTheDefaultFunction(device()));

    // Any other value does nothing.
    row.setActivation(device(), static_cast<OvActivationState>(3));
    // The switch was on before the unknown value 3, so this would fail if the device treated
    // unknown values as disabled.
    EXPECT_TRUE(glIsEnabled(row.capability));
    // Leaves the family switched off, so that it does not affect the rows that follow.
    row.setActivation(device(), eDisabled);
  }
}

// A default activation that the device holds already (switch and function, unchanged) sends
// nothing: OpenGL changed behind the device's back stays so. A default function changed since
// it was applied, or a switch changed through the device, is sent again.
TEST_F(OvDeviceStateTest, AHeldDefaultActivationSendsNothing)
{
  for (const FamilyRow& row : gFamilies) {
    SCOPED_TRACE(row.name);
    row.setDefaultActivation(device(), eEnabled);
    row.setActivation(device(), eDefaultActivation);
    ASSERT_TRUE(glIsEnabled(row.capability));
    // Bypasses the device, which still believes the switch is on. The mismatch serves as a marker:
    // it survives as long as the device sends nothing.
    glDisable(row.capability);
    row.setActivation(device(), eDefaultActivation);
    EXPECT_FALSE(glIsEnabled(row.capability)) << "held: nothing sent";
    // Changing the default makes the held one out of date, so the next default activation must
    // send the function even though the requested activation is the same.
    row.setOtherDefaultFunction(device());
    row.setActivation(device(), eDefaultActivation);
    EXPECT_TRUE(row.appliesTheDefaultFunction(device()));
    // Switching off through the device updates what it holds. The following default activation
    // then sees a real difference and has to send the switch, which also ends the mismatch made by
    // glDisable above.
    row.setActivation(device(), eDisabled);
    row.setActivation(device(), eDefaultActivation);
    EXPECT_TRUE(glIsEnabled(row.capability)) << "switched through the device: sent";
    row.setActivation(device(), eDisabled);
  }
}

// The forced depth function stands for the default one while the force is on: held, it sends
// nothing; the force switched off, the default function is sent again.
TEST_F(OvDeviceStateTest, AHeldForcedDepthFunctionStandsForTheDefault)
{
  // Starts with the ordinary default applied, less-or-equal, so the force has something to replace
  // and something to return to.
  device().setDefaultDepthFunctionActivation(eEnabled);
  device().setDefaultDepthFunction(OvDepthFunction(OvDepthFunction::eLessEqual, true));
  device().setDepthFunctionActivation(eDefaultActivation);
  device().setForceDepthFunction(OvDepthFunction(OvDepthFunction::eAlways, true));
  // Enabling the force is followed by another default activation, because that is the call whose
  // result is read from OpenGL.
  device().enableForceDepthFunction();
  device().setDepthFunctionActivation(eDefaultActivation);
  GLint function = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_ALWAYS);
  // GL_NEVER is neither the forced function (GL_ALWAYS) nor the default (GL_LEQUAL), so reading it
  // back can only mean that the device sent nothing.
  glDepthFunc(GL_NEVER);
  device().setDepthFunctionActivation(eDefaultActivation);
  glGetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_NEVER) << "held: nothing sent";
  // With the force off, the function last applied no longer matches the one that
  // eDefaultActivation stands for. The next activation therefore replaces GL_NEVER with GL_LEQUAL.
  device().disableForceDepthFunction();
  device().setDepthFunctionActivation(eDefaultActivation);
  glGetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_LEQUAL);
}

// An applied environment covers fog and lights, so a direct change to either means the device no
// longer matches it, and getEnvironment must return null. The two rows marked false show the
// limits: the light mode and a function outside these families leave it in place.
TEST_F(OvDeviceStateTest, TheFogAndLightFamiliesForgetTheAppliedEnvironment)
{
  OvEnvironment* environment = OvEnvironment::create();
  // The test holds its own reference for as long as the device may point at the environment, and
  // gives it up before destroying it at the end.
  environment->addReference();
  struct Row
  {
    const char* name;
    std::function<void(OvGraphicsDevice&)> call;
    bool forgets;
  };
  // Created outside the table because a row captures the pointer, and the light must outlive the
  // calls made through it.
  OvLight* light = OvLight::create();
  light->addReference();
  const std::vector<Row> rows = {
      {"enableFogFunction", [](OvGraphicsDevice& d) { d.enableFogFunction(); }, true},
      {"disableFogFunction", [](OvGraphicsDevice& d) { d.disableFogFunction(); }, true},
      {"setFogFunction", [](OvGraphicsDevice& d) { d.setFogFunction(d.getDefaultFogFunction()); }, true},
      {"setFogFunctionActivation", [](OvGraphicsDevice& d) { d.setFogFunctionActivation(eDisabled); }, true},
      {"setFogFunctionEnabled", [](OvGraphicsDevice& d) { d.setFogFunctionEnabled(false); }, true},
      {"enableLighting", [](OvGraphicsDevice& d) { d.enableLighting(); }, true},
      {"setLightingEnabled", [](OvGraphicsDevice& d) { d.setLightingEnabled(false); }, true},
      {"setLight", [light](OvGraphicsDevice& d) { d.setLight(0, *light); }, true},
      {"enableLightUnit", [](OvGraphicsDevice& d) { d.enableLightUnit(1); }, true},
      {"setLightUnitEnabled", [](OvGraphicsDevice& d) { d.setLightUnitEnabled(1, false); }, true},
      {"setLightMode", [](OvGraphicsDevice& d) { d.setLightMode(OvLightSection::eLocalViewer); }, false},
      {"setAlphaFunctionActivation", [](OvGraphicsDevice& d) { d.setAlphaFunctionActivation(eDisabled); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row begins by applying the environment afresh, since the row before may have made the
    // device forget it. The assertion after it matters: without an applied environment, a null
    // result would prove nothing.
    device().forgetEnvironment();
    device().setEnvironment(*environment);
    ASSERT_EQ(device().getEnvironment(), environment);
    row.call(device());
    // Compares whether the environment is gone with what the row expects, so forgetting too much
    // fails just as forgetting too little does.
    EXPECT_EQ(device().getEnvironment() == nullptr, row.forgets);
  }
  // Unit 0 still holds the light set by the setLight row; the later rows touch unit 1 or no unit
  // at all.
  EXPECT_EQ(device().getLight(0), light);
  light->removeReference();
  light->destroy(true);
  // Destroying the light also clears it from the unit, so the device is not left with a pointer to
  // a destroyed object.
  EXPECT_EQ(device().getLight(0), nullptr);
  environment->removeReference();
  environment->destroy(true);
}

TEST_F(OvDeviceStateTest, LightUnitIndicesPastTheUnitsAreIgnored)
{
  // Units count from 0, so their number is the first index out of range: with 8 units the valid
  // ones are 0 to 7 and this is 8.
  const unsigned past = device().getNbLightUnits();
  OvLight* light = OvLight::create();
  light->addReference();
  device().setLight(past, *light);
  device().enableLightUnit(past);
  EXPECT_EQ(device().getLight(past), nullptr);
  EXPECT_FALSE(device().isLightUnitEnabled(past));
  // Also guards the count, which could go wrong even if the index itself were rejected.
  EXPECT_EQ(device().getNbEnabledLightUnits(), 0u);
  // OpenGL raises GL_INVALID_ENUM for a light past its own limit, so a clean error state supports
  // that the index was not passed on.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  light->removeReference();
  light->destroy(true);
}

// Checks the values as the device reports them, through its getters: first the plain on/off
// switches, then the activations that can fall back on a default.
TEST_F(OvDeviceStateTest, CanvasUnitSwitchesAndDefaultsSendNothing)
{
  struct Row
  {
    const char* name;
    std::function<void(OvGraphicsDevice&, bool)> set;
    std::function<bool(const OvGraphicsDevice&)> get;
  };
  const std::vector<Row> rows = {
      {"ColorUnit", &OvGraphicsDevice::setColorUnitEnabled, &OvGraphicsDevice::isColorUnitEnabled},
      {"DepthUnit", &OvGraphicsDevice::setDepthUnitEnabled, &OvGraphicsDevice::isDepthUnitEnabled},
      {"Material", &OvGraphicsDevice::setMaterialEnabled, &OvGraphicsDevice::isMaterialEnabled},
      {"AlphaToCoverage", &OvGraphicsDevice::setAlphaToCoverageEnabled, &OvGraphicsDevice::isAlphaToCoverageEnabled},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The sequence on, off, on makes the switch change in both directions whatever its initial
    // value was.
    for (bool value : {true, false, true}) {
      row.set(device(), value);
      EXPECT_EQ(row.get(device()), value);
    }
  }
  device().enableForceDepthFunction();
  EXPECT_TRUE(device().isForceDepthFunctionEnabled());
  // Disabled first, so that eEnabled further down can only have come from the default.
  device().setAlphaToCoverageActivation(eDisabled);
  device().setDefaultAlphaToCoverageActivation(eEnabled);
  // Refused as in the families above: the default stays eEnabled.
  device().setDefaultAlphaToCoverageActivation(eDefaultActivation);
  EXPECT_EQ(device().getDefaultAlphaToCoverageActivation(), eEnabled);
  device().setAlphaToCoverageActivation(eDefaultActivation);
  EXPECT_EQ(device().getAlphaToCoverageActivation(), eEnabled);
  // Uses eDisabled where alpha to coverage used eEnabled, so a refusal that simply reset the
  // default to enabled would show up here.
  device().setDefaultMaterialActivation(eDisabled);
  device().setDefaultMaterialActivation(eDefaultActivation);
  EXPECT_EQ(device().getDefaultMaterialActivation(), eDisabled);
  // Unlike the activations, the colour track mode accepts its own default value and returns it
  // unchanged.
  device().setDefaultColorTrackMode(OvMaterial::eDefault);
  EXPECT_EQ(device().getDefaultColorTrackMode(), OvMaterial::eDefault) << "stored as given";
}

// Each of the four transfers must return false and print exactly one line naming its own overload,
// which tells the vertex and index versions apart.
TEST_F(OvDeviceStateTest, BufferTransfersThatDoNotExistSaySo)
{
  struct Row
  {
    const char* name;
    std::function<bool(OvGraphicsDevice&)> call;
    const char* line;
  };
  // The calls never touch their argument, which stands in storage of its own.
  alignas(64) static const unsigned char storage[256] = {};
  const OvVertexBuffer* vertices = reinterpret_cast<const OvVertexBuffer*>(storage);
  const OvIndexBuffer* indices = reinterpret_cast<const OvIndexBuffer*>(storage);
  const std::vector<Row> rows = {
      {"UploadVertices", [vertices](OvGraphicsDevice& d) { return d.uploadData(*vertices); },
       "OvGraphicsDevice::uploadData(const OvVertexBuffer& pObject) : Not yet implemented.\n"},
      {"UploadIndices", [indices](OvGraphicsDevice& d) { return d.uploadData(*indices); },
       "OvGraphicsDevice::uploadData(const OvIndexBuffer& pObject) : Not yet implemented.\n"},
      {"DownloadVertices", [vertices](OvGraphicsDevice& d) { return d.downloadData(*vertices); },
       "OvGraphicsDevice::downloadData(const OvVertexBuffer& pObject) : Not yet implemented.\n"},
      {"DownloadIndices", [indices](OvGraphicsDevice& d) { return d.downloadData(*indices); },
       "OvGraphicsDevice::downloadData(const OvIndexBuffer& pObject) : Not yet implemented.\n"},
  };
  OvFoundation::OvType::initializeClass();
  OvFoundation::OvException::initializeClass();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts as true so that the false checked below must come from the call itself.
    bool result = true;
    // Captures the streams around this one call, so the text compared belongs to this row alone.
    const OvFoundation::Testing::OvStandardStreams streams =
        OvFoundation::Testing::captureStandardStreams([&] { result = row.call(device()); });
    EXPECT_EQ(streams.output, row.line);
    EXPECT_EQ(streams.errors, "");
    EXPECT_EQ(reports.take(), std::vector<std::string>()) << "the line is the only report";
    EXPECT_FALSE(result);
  }
}

// A new device carries the names and defaults its users start from.
TEST_F(OvDeviceStateTest, ANewDeviceStartsFromItsDefaults)
{
  EXPECT_EQ(device().getName(), "Unnamed GraphicsDevice");
  EXPECT_EQ(device().getLODFadeMode(), static_cast<OvGraphicsDevice::OvLODFadeMode>(0));
  EXPECT_EQ(device().getLODFadeValue(), 1.0f);
  EXPECT_EQ(device().getFrameTime(), 0.0);
  EXPECT_EQ(device().getSceneTime(), 0.0);
  // 509 is 511 - 2: the nine lowest bits set except the one worth 2, which the mask test below
  // treats as naming no section.
  EXPECT_EQ(device().getDefaultSynchronizationState(), 509u);
  EXPECT_EQ(device().getDefaultInitializationState(), 509u);
  EXPECT_EQ(device().getDefaultClearOrder(), 7u);
  EXPECT_TRUE(device().isActive());
  EXPECT_TRUE(device().isRenderingContextOwned());
}

// State changed behind the device's back comes back for exactly the sections a mask names:
// the default mask for the sentinel, no section for 0 or the unused bit 2.
TEST_F(OvDeviceStateTest, SynchronisingAMaskRestoresTheSectionsItNames)
{
  const char* const source = "void main() { gl_FragColor = vec4(1.0); }\n";
  // Only a fragment stage is supplied; the vertex stage is left to OpenGL's fixed functions. The
  // program needs no particular output, just a name of its own to make current.
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  const GLuint foreign = glCreateProgram();
  glAttachShader(foreign, shader);
  glLinkProgram(foreign);
  // The shader stays alive while it is attached to the program, so it goes away together with the
  // program at the end.
  glDeleteShader(shader);

  struct Change
  {
    const char* name;
    // The mask bit that should bring this piece of state back.
    uint32_t section;
    std::function<void()> change;
    // Returns doubles whatever the kind of state, so that floats, switches and program names go
    // through one comparison.
    std::function<std::vector<double>()> probe;
  };
  // Handles at most four values, the size of the local array, so n must not exceed 4.
  auto floats = [](GLenum what, int n) {
    GLfloat values[4] = {0, 0, 0, 0};
    glGetFloatv(what, values);
    return std::vector<double>(values, values + n);
  };
  const std::vector<Change> changes = {
      {"ClearColour", OvGraphicsDevice::eCanvasSection, [] { glClearColor(0.5f, 0.25f, 1.0f, 1.0f); },
       [floats] { return floats(GL_COLOR_CLEAR_VALUE, 4); }},
      {"Lighting", OvGraphicsDevice::eLightSection, [] { glEnable(GL_LIGHTING); },
       [] { return std::vector<double>{double(glIsEnabled(GL_LIGHTING))}; }},
      {"Viewport", OvGraphicsDevice::eTransformSection, [] { glViewport(1, 2, 3, 4); },
       [floats] { return floats(GL_VIEWPORT, 4); }},
      {"Program", OvGraphicsDevice::eProgramSection, [foreign] { glUseProgram(foreign); },
       [] {
         GLint current = 0;
         glGetIntegerv(GL_CURRENT_PROGRAM, &current);
         return std::vector<double>{double(current)};
       }},
  };
  struct Row
  {
    const char* name;
    bool initialize;
    uint32_t mask;
    // Counts only when mask is the sentinel. Rows with an explicit mask set it to all, which would
    // reveal a device that used the default by mistake.
    uint32_t defaultMask;
    // The sections expected back. For SentinelTakesTheDefault these are canvas and program, so the
    // clear colour and the program return while the lighting switch and the viewport keep the
    // foreign values.
    uint32_t restored;
  };
  const uint32_t all = 509;
  const Row rows[] = {
      {"All", false, all, all, all},
      {"None", false, 0, all, 0},
      {"UnusedBit", false, 2, all, 0},
      {"Light", false, OvGraphicsDevice::eLightSection, all, OvGraphicsDevice::eLightSection},
      {"TransformAndProgram", false, OvGraphicsDevice::eTransformSection | OvGraphicsDevice::eProgramSection, all,
       OvGraphicsDevice::eTransformSection | OvGraphicsDevice::eProgramSection},
      {"SentinelTakesTheDefault", false, OvGraphicsDevice::cDefaultSynchronizationOrder,
       OvGraphicsDevice::eCanvasSection | OvGraphicsDevice::eProgramSection,
       OvGraphicsDevice::eCanvasSection | OvGraphicsDevice::eProgramSection},
      {"SentinelWithAnEmptyDefault", false, OvGraphicsDevice::cDefaultSynchronizationOrder, 0, 0},
      {"InitializeAll", true, all, all, all},
      {"InitializeNone", true, 0, all, 0},
      {"InitializeCanvas", true, OvGraphicsDevice::eCanvasSection, all, OvGraphicsDevice::eCanvasSection},
      {"InitializeSentinelTakesTheDefault", true, OvGraphicsDevice::cDefaultInitializationOrder,
       OvGraphicsDevice::eLightSection | OvGraphicsDevice::eTransformSection,
       OvGraphicsDevice::eLightSection | OvGraphicsDevice::eTransformSection},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Repairs what the row before left changed. After None, for instance, all four changes are
    // still in place; making them again would alter nothing and the assertion in the loop would
    // fail.
    device().synchronizeState(all);
    std::vector<std::vector<double>> before;
    std::vector<std::vector<double>> changed;
    for (const Change& change : changes) {
      before.push_back(change.probe());
      change.change();
      // Reads the changed value back from OpenGL instead of repeating it, so the comparison below
      // uses what OpenGL actually stored.
      changed.push_back(change.probe());
      // If a change had no effect, restored and untouched state would look alike and the row could
      // not fail.
      ASSERT_NE(changed.back(), before.back()) << change.name;
    }
    // Initialising and synchronising follow the same mask rules, but each has a default mask and a
    // sentinel of its own.
    if (row.initialize) {
      device().setDefaultInitializationState(row.defaultMask);
      device().initializeState(row.mask);
    } else {
      device().setDefaultSynchronizationState(row.defaultMask);
      device().synchronizeState(row.mask);
    }
    // Tests each change against the restored mask. In the Light row only the lighting change
    // shares a bit with it, so that one must equal its earlier value and the other three must
    // still equal their changed values.
    for (size_t i = 0; i < changes.size(); ++i)
      EXPECT_EQ(changes[i].probe(), (row.restored & changes[i].section) != 0 ? before[i] : changed[i])
          << changes[i].name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Both default masks persist in the device, so they go back to 509, the value a new device
    // starts with.
    device().setDefaultSynchronizationState(all);
    device().setDefaultInitializationState(all);
  }
  device().synchronizeState(all);
  // Deleting a program that is in use only marks it for deletion, so it is made not current first.
  glUseProgram(0);
  glDeleteProgram(foreign);
}

} // namespace

} // namespace OvDeviceStateTestCases
