/*
 * Compares what the atmosphere and sky classes register with the object library against a
 * hand-written table, then drives some of them through that library. The table feeds two tests: a
 * parameterized one that takes a row per test, and a loop that makes the classes by name. The sun,
 * fog and sky tests send values in through type records, fields, attributes and invocations by
 * name, and read the outcome back through typed getters or through the same route. Objects are
 * made by raw pointer and released with destroy(), so the tests also fix who owns what: a light
 * handed to a sun node must outlive that node.
 */
#include "AtmospherePackage/OvCloudGenerator.h"
#include "AtmospherePackage/OvFogNode.h"
#include "AtmospherePackage/OvFxCloudsLayerNode.h"
#include "AtmospherePackage/OvFxFogNode.h"
#include "AtmospherePackage/OvFxNode.h"
#include "AtmospherePackage/OvFxRainNode.h"
#include "AtmospherePackage/OvFxSkyNode.h"
#include "AtmospherePackage/OvFxSnowNode.h"
#include "AtmospherePackage/OvFxStarsNode.h"
#include "AtmospherePackage/OvFxSunNode.h"
#include "AtmospherePackage/OvSkyPassGroup.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvSunLightNode.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvAtmosphereTypesTestCases {

using namespace OvGraphics::Testing;
using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvVec2;

::testing::Environment* const gAtmosphereTypesEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A row gives the class name, its base, a number, whether a factory exists, the constructors and
// methods, the enumerations, and the attributes as name, getter, setter and optional editor. The
// typeid of a pointer keeps the const of what it points to, so a getter giving const OvFxContext*
// and an editor giving OvFxContext* are different entries. Not every accessor pair has an
// attribute: OvFxSunNode lists getBlendingDistance and setBlendingDistance as methods only, and
// isAerialPerspectiveEnabled in OvFxSkyNode has neither setter nor attribute.
const std::vector<OvClassRows> gAtmosphereRows = {
    {"OvCloudGenerator",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvCloudGenerator*)), method("getResolution", {}, typeid(unsigned int)),
      method("setResolution", {&typeid(unsigned int)}), method("getAltitude", {}, typeid(float)),
      method("setAltitude", {&typeid(float)}), method("getThickness", {}, typeid(float)),
      method("setThickness", {&typeid(float)}), method("getSharpness", {}, typeid(float)),
      method("setSharpness", {&typeid(float)}), method("getFrequency", {}, typeid(float)),
      method("setFrequency", {&typeid(float)}), method("getGreyRange", {}, typeid(OvVec2<float>)),
      method("setGreyRange", {&typeid(OvVec2<float>)}), method("getRadius", {}, typeid(float)),
      method("setRadius", {&typeid(float)}), method("getVelocity", {}, typeid(OvVec2<float>)),
      method("setVelocity", {&typeid(OvVec2<float>)})},
     {},
     {{"TextureResolution", "getResolution", "setResolution"},
      {"Altitude", "getAltitude", "setAltitude"},
      {"Thickness", "getThickness", "setThickness"},
      {"Sharpness", "getSharpness", "setSharpness"},
      {"Frequency", "getFrequency", "setFrequency"},
      {"GreyRange", "getGreyRange", "setGreyRange"},
      {"Radius", "getRadius", "setRadius"},
      {"Velocity", "getVelocity", "setVelocity"}}},
    {"OvFogNode",
     "OvInfluenceNode",
     0,
     true,
     {constructor({}, typeid(OvFogNode*), "create"),
      method("getFogParameters", {}, typeid(const OvGraphics::OvFogFunction*)),
      method("editFogParameters", {}, typeid(OvGraphics::OvFogFunction*))},
     {},
     {{"FogParameters", "getFogParameters", nullptr, "editFogParameters"}}},
    {"OvFxCloudsLayerNode", "OvFxNode", 0, true, {constructor({}, typeid(OvFxCloudsLayerNode*))}, {}, {}},
    {"OvFxFogNode",
     "OvFxNode",
     0,
     true,
     {constructor({}, typeid(OvFxFogNode*)), method("getFogDensity", {}, typeid(float)),
      method("setFogDensity", {&typeid(float)}), method("getFogEndVisibilityDistance", {}, typeid(float)),
      method("setFogEndVisibilityDistance", {&typeid(float)}), method("getFogColor", {}, typeid(OvColor)),
      method("setFogColor", {&typeid(OvColor)})},
     {},
     {{"FogDensity", "getFogDensity", "setFogDensity"},
      {"FogEndVisibilityDistance", "getFogEndVisibilityDistance", "setFogEndVisibilityDistance"},
      {"FogColor", "getFogColor", "setFogColor"}}},
    {"OvFxNode",
     "OvShapeNode",
     0,
     false,
     {method("getVisibilityPolicy", {}, typeid(OvFxNode::OvVisibilityPolicy)),
      method("setVisibilityPolicy", {&typeid(OvFxNode::OvVisibilityPolicy)}),
      method("getVisibilityRange", {}, typeid(OvVec2<double>)), method("setVisibilityRange", {&typeid(OvVec2<double>)}),
      method("getFxContext", {}, typeid(const OvFxContext*)), method("editFxContext", {}, typeid(OvFxContext*)),
      method("setFxContext", {&typeid(OvFxContext*)})},
     {{"OvVisibilityPolicy",
       {{"eAlwaysVisible", 0},
        {"eBelowCloudLayer", 1},
        {"eAboveCloudLayer", 2},
        {"eAltitudeRange", 3},
        {"eCustomVisibility", 4}}}},
     {{"VisibilityPolicy", "getVisibilityPolicy", "setVisibilityPolicy"},
      {"VisibilityRange", "getVisibilityRange", "setVisibilityRange"},
      {"FxContext", "getFxContext", "setFxContext"}}},
    {"OvFxRainNode",
     "OvFxNode",
     0,
     true,
     {constructor({}, typeid(OvFxRainNode*)), method("getRainSpeed", {}, typeid(float)),
      method("setRainSpeed", {&typeid(float)}), method("getRainDensity", {}, typeid(float)),
      method("setRainDensity", {&typeid(float)})},
     {},
     {{"RainSpeed", "getRainSpeed", "setRainSpeed"}, {"RainDensity", "getRainDensity", "setRainDensity"}}},
    {"OvFxSkyNode",
     "OvFxSkyNodeInterface",
     0,
     true,
     {constructor({}, typeid(OvFxSkyNode*)), method("getTurbidity", {}, typeid(float)),
      method("setTurbidity", {&typeid(float)}), method("getBlendingDistance", {}, typeid(double)),
      method("setBlendingDistance", {&typeid(double)}), method("isCloudsEnabled", {}, typeid(bool)),
      method("setCloudsEnabled", {&typeid(bool)}), method("getCloudsPath", {}, typeid(OvFoundation::OvURL)),
      method("setCloudsPath", {&typeid(OvFoundation::OvURL)}), method("isAerialPerspectiveEnabled", {}, typeid(bool)),
      method("getSkyUpdateThreshold", {}, typeid(double)), method("setSkyUpdateThreshold", {&typeid(double)})},
     {},
     {{"Turbidity", "getTurbidity", "setTurbidity"},
      {"BlendingDistance", "getBlendingDistance", "setBlendingDistance"},
      {"CloudsEnabled", "isCloudsEnabled", "setCloudsEnabled"},
      {"CloudsPath", "getCloudsPath", "setCloudsPath"},
      {"SkyUpdateThreshold", "getSkyUpdateThreshold", "setSkyUpdateThreshold"}}},
    {"OvFxSkyNodeInterface",
     "OvFxNode",
     0,
     false,
     {method("isFlatGround", {}, typeid(bool)), method("setFlatGround", {&typeid(bool)})},
     {},
     {{"FlatGround", "isFlatGround", "setFlatGround"}}},
    {"OvFxSnowNode",
     "OvFxNode",
     0,
     true,
     {constructor({}, typeid(OvFxSnowNode*)), method("getSnowSpeed", {}, typeid(float)),
      method("setSnowSpeed", {&typeid(float)}), method("getSnowDensity", {}, typeid(float)),
      method("setSnowDensity", {&typeid(float)})},
     {},
     {{"SnowSpeed", "getSnowSpeed", "setSnowSpeed"}, {"SnowDensity", "getSnowDensity", "setSnowDensity"}}},
    {"OvFxStarsNode",
     "OvFxNode",
     0,
     true,
     {constructor({}, typeid(OvFxStarsNode*)), method("getDistanceBlendingRange", {}, typeid(OvVec2<double>)),
      method("setDistanceBlendingRange", {&typeid(OvVec2<double>)}),
      method("getElevationBlendingRange", {}, typeid(OvVec2<double>)),
      method("setElevationBlendingRange", {&typeid(OvVec2<double>)})},
     {},
     {{"DistanceBlendingRange", "getDistanceBlendingRange", "setDistanceBlendingRange"},
      {"ElevationBlendingRange", "getElevationBlendingRange", "setElevationBlendingRange"}}},
    {"OvFxSunNode",
     "OvFxNode",
     0,
     true,
     {constructor({&typeid(OvSunLightNode*)}, typeid(OvFxSunNode*)), method("isSunEnabled", {}, typeid(bool)),
      method("setSunEnabled", {&typeid(bool)}), method("getSunScale", {}, typeid(float)),
      method("setSunScale", {&typeid(float)}), method("getSunIntensity", {}, typeid(float)),
      method("setSunIntensity", {&typeid(float)}), method("isSunLightEnabled", {}, typeid(bool)),
      method("setSunLightEnabled", {&typeid(bool)}), method("getBlendingDistance", {}, typeid(double)),
      method("setBlendingDistance", {&typeid(double)})},
     {},
     {{"SunEnabled", "isSunEnabled", "setSunEnabled"},
      {"SunScale", "getSunScale", "setSunScale"},
      {"SunIntensity", "getSunIntensity", "setSunIntensity"},
      {"SunLightEnabled", "isSunLightEnabled", "setSunLightEnabled"}}},
    {"OvPrethamSkyPass", "OvScenePass", 0, false, {}, {}, {}},
    {"OvSkyPassGroup", "OvGraphicsPassGroup", 0, false, {}, {}, {}},
};

// Adds nothing to its base but the parameter type. With a row as the parameter, each class is a
// test of its own, and a failure in one does not stop the others from being checked.
class OvAtmosphereTypesTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvAtmosphereTypesTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// classRowsName turns a row into the test's suffix. GoogleTest accepts only unique, non-empty
// suffixes of letters, digits and underscores, so two rows must not lead to the same one.
INSTANTIATE_TEST_SUITE_P(AtmosphereAndSky, OvAtmosphereTypesTest, ::testing::ValuesIn(gAtmosphereRows), classRowsName);

// The base and interface types and the sky passes have no factory: made by name they give
// nothing; the concrete effect nodes give an object of their own class.
TEST(OvAtmosphereTypesBehaviourTest, CreatesByNameOnlyTheConcreteTypes)
{
  for (const OvClassRows& rows : gAtmosphereRows) {
    SCOPED_TRACE(rows.name);
    // A null from create() below should mean that the class has no factory. Without this check, a
    // class that was never registered could pass as one whose row says false.
    ASSERT_NE(OvFoundation::OvType::getType(rows.name), nullptr);
    // No arguments are passed, and this also has to work for OvFxSunNode, whose only listed
    // constructor takes a light.
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(rows.name.c_str());
    // Checked both ways: OvFxRainNode must give an object, while OvFxNode or OvSkyPassGroup must
    // give null.
    EXPECT_EQ(made != nullptr, rows.hasFactory);
    if (made == nullptr)
      continue;
    // The object must report the very class asked for; a factory that made a base or a sibling
    // would fail here.
    EXPECT_EQ(made->getObjectType().getName(), rows.name);
    made->destroy();
  }
}

// The factory, and the registered constructor given an empty field or a null object, pass no
// light: the sun node then makes its own as its child. Given a sun light, the constructor drives
// that light, which stays out of the node's children.
TEST(OvAtmosphereTypesBehaviourTest, SunNodeTakesALightOnlyThroughTheConstructor)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvFxSunNode");
  ASSERT_NE(type, nullptr);
  OvFoundation::OvType::OvNamedMethodVector constructors;
  type->getConstructors(constructors);
  // Exactly one constructor is expected, and the check has to be fatal because front() on an empty
  // vector is undefined.
  ASSERT_EQ(constructors.size(), 1u);
  const OvFoundation::OvMethod* constructor = constructors.front().second;
  ASSERT_NE(constructor, nullptr);

  // One light serves both cases that pass a light. The first sun node is destroyed before the
  // second is made, so the light has to survive the end of a node that was driving it.
  OvSunLightNode* light = OvSunLightNode::create();
  // The three routes to a sun node: create by name without arguments, invoke the constructor
  // record, or create by name with an argument.
  enum class Way
  {
    eFactory,
    eConstructorRecord,
    eCreateByName
  };
  struct Case
  {
    const char* label;
    Way way;
    // Not used by the eFactory route, which passes no argument at all.
    OvField argument;
    // The light the node must be driving afterwards; null means the node is expected to have made
    // its own.
    const OvSunLightNode* given;
  };
  // The casts store the pointer as an OvObject pointer, so the constructor has to find out for
  // itself that the object is a sun light. An empty field and a field holding a null object are
  // separate cases with the same expected outcome.
  const Case cases[] = {
      {"factory", Way::eFactory, OvField(), nullptr},
      {"constructor record, empty field", Way::eConstructorRecord, OvField(), nullptr},
      {"constructor record, null object", Way::eConstructorRecord,
       OvField(static_cast<OvFoundation::OvObject*>(nullptr)), nullptr},
      {"constructor record, a light", Way::eConstructorRecord, OvField(static_cast<OvFoundation::OvObject*>(light)),
       light},
      {"by name, null object", Way::eCreateByName, OvField(static_cast<OvFoundation::OvObject*>(nullptr)), nullptr},
      {"by name, a light", Way::eCreateByName, OvField(static_cast<OvFoundation::OvObject*>(light)), light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OvFoundation::OvObject* made = nullptr;
    if (c.way == Way::eFactory) {
      made = OvFoundation::OvObject::create("OvFxSunNode");
    } else if (c.way == Way::eCreateByName) {
      made = OvFoundation::OvObject::create("OvFxSunNode", {c.argument});
    } else {
      // Starts as an int, so an object read from it afterwards can only have been put there by the
      // call.
      OvField result(7);
      // A constructor has no object to act on, hence the null first argument; the new object comes
      // back in the result field.
      ASSERT_TRUE(constructor->invoke(nullptr, result, {c.argument}));
      made = result.toOvObject();
    }
    // The cast gives null both for a null object and for one of another class, so the next check
    // covers the two at once.
    OvFxSunNode* sun = dynamic_cast<OvFxSunNode*>(made);
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->getSunLightNode(), nullptr);
    if (c.given != nullptr) {
      EXPECT_EQ(sun->getSunLightNode(), c.given);
      // The given light is referenced but not adopted as a child, which is why the test itself
      // releases it at the end.
      EXPECT_EQ(sun->getNbChildren(), 0u);
    } else {
      EXPECT_NE(sun->getSunLightNode(), light);
      // Fatal, because getChild(0) below needs a child to exist.
      ASSERT_EQ(sun->getNbChildren(), 1u);
      EXPECT_EQ(sun->getChild(0), sun->getSunLightNode()) << "its own light";
      EXPECT_EQ(sun->getChild(0)->getName(), "Sun Light Node");
    }
    sun->destroy();
  }
  // An object of another class is refused by the record (its result untouched) and by name.
  OvFxRainNode* rain = OvFxRainNode::create();
  // The int 7 is a marker: if the field still holds an int after the refused call, nothing was
  // written to it.
  OvField result(7);
  EXPECT_FALSE(constructor->invoke(nullptr, result, {OvField(static_cast<OvFoundation::OvObject*>(rain))}));
  EXPECT_TRUE(result.isOfType<int>());
  EXPECT_EQ(OvFoundation::OvObject::create("OvFxSunNode", {OvField(static_cast<OvFoundation::OvObject*>(rain))}),
            nullptr);
  rain->destroy();
  light->destroy();
}

// The fog function is read and edited in place through "FogParameters", never replaced.
TEST(OvAtmosphereTypesBehaviourTest, FogParametersAreEditedInPlaceAndNeverWritten)
{
  OvFogNode* node = OvFogNode::create();
  // Kept as the identity of the function: the checks below compare addresses, so an equal copy
  // would not pass.
  const OvGraphics::OvFogFunction* own = node->getFogParameters();
  ASSERT_NE(own, nullptr);
  const OvFoundation::OvAttributeInterface* attribute = node->getObjectType().getAttribute("FogParameters");
  ASSERT_NE(attribute, nullptr);
  // The table gives this attribute no setter, only an editor, and having an editor is enough for
  // it not to count as read-only.
  EXPECT_FALSE(attribute->isReadOnly()) << "editable through its editor";

  // The second node supplies a replacement of exactly the right type, so the refusal below cannot
  // come from a type mismatch. It also shows later that nodes do not share a function.
  OvFogNode* other = OvFogNode::create();
  OvField replacement(other->editFogParameters());
  EXPECT_FALSE(node->setAttributeValue("FogParameters", replacement));
  EXPECT_EQ(node->getFogParameters(), own);

  OvField edited;
  ASSERT_TRUE(node->editAttributeValue("FogParameters", edited));
  OvGraphics::OvFogFunction* function = dynamic_cast<OvGraphics::OvFogFunction*>(edited.toOvObject());
  // As own is known to be non-null, equality also proves that the cast succeeded and that function
  // can be dereferenced.
  ASSERT_EQ(function, own) << "the node's own function";
  function->setDensity(0.25f);
  // Read through the node's other accessor, so the edit is seen to reach the node and not just the
  // pointer. 0.25 is exact in binary, so no rounding is involved.
  EXPECT_FLOAT_EQ(node->getFogFunction().getDensity(), 0.25f);
  EXPECT_NE(other->getFogFunction().getDensity(), 0.25f);

  OvField read;
  ASSERT_TRUE(node->getAttributeValue("FogParameters", read));
  EXPECT_EQ(read.toOvObject(), own);
  other->destroy();
  node->destroy();
}

// The visibility policy travels as an integer and comes back as the enumeration; the clouds
// switch takes only a bool.
TEST(OvAtmosphereTypesBehaviourTest, PolicyFromAnIntegerAndCloudsOnlyFromABool)
{
  // OvFxNode, which registers the policy, has no factory. The sky node derives from it through
  // OvFxSkyNodeInterface, so the calls by name below also have to find methods registered two
  // levels up.
  OvFxSkyNode* sky = OvFxSkyNode::create();
  struct PolicyCase
  {
    int value;
    OvFxNode::OvVisibilityPolicy expected;
  };
  // Neighbouring values differ, so a call that reported success but changed nothing would be
  // caught from the second case on. Ending on 0 shows that a zero is taken as a real policy and
  // not as a missing value.
  for (const PolicyCase& c : {PolicyCase{3, OvFxNode::eAltitudeRange}, PolicyCase{1, OvFxNode::eBelowCloudLayer},
                              PolicyCase{0, OvFxNode::eAlwaysVisible}}) {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(sky->invoke("setVisibilityPolicy", {OvField(c.value)}));
    EXPECT_EQ(sky->getVisibilityPolicy(), c.expected);
    OvField policy;
    ASSERT_TRUE(sky->invoke("getVisibilityPolicy", policy));
    // The getter's field must hold the enumeration type itself, even though the value was set from
    // an int; toInt() then gives the same number back.
    EXPECT_TRUE(policy.isOfType<OvFxNode::OvVisibilityPolicy>());
    EXPECT_EQ(policy.toInt(), c.value);
  }

  // The sky dome draws no cloud layer of its own: the switch is taken and stays off.
  struct CloudsCase
  {
    const char* label;
    OvField argument;
    bool succeeds;
  };
  // Unlike the policy, the switch takes no number in place of its own type: 1 and 1.0f are
  // refused, not read as true.
  const CloudsCase cloudsCases[] = {
      {"an int field", OvField(1), false},
      {"a float field", OvField(1.0f), false},
      {"a bool field", OvField(true), true},
      {"the attribute from a bool", OvField(false), true},
  };
  for (const CloudsCase& c : cloudsCases) {
    SCOPED_TRACE(c.label);
    // This checks only whether the call was accepted. Passing true is accepted and returns
    // success, yet the getter on the next line still reports false.
    EXPECT_EQ(sky->invoke("setCloudsEnabled", {c.argument}), c.succeeds);
    EXPECT_FALSE(sky->isCloudsEnabled());
  }
  // Writing through the attribute follows the same rule as calling the setter: an int is refused
  // and a bool accepted.
  EXPECT_FALSE(sky->setAttributeValue("CloudsEnabled", OvField(1)));
  EXPECT_TRUE(sky->setAttributeValue("CloudsEnabled", OvField(true)));
  sky->destroy();
}

} // namespace OvAtmosphereTypesTestCases
