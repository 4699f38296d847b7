/*
 * Checks that the run-time type registry describes lights, materials and shaders as written down
 * in tables, and that calls made through the registry behave like direct C++ calls. Helper
 * functions build the expected rows of methods, enumerations and attributes, and one parameterized
 * test compares each class with its rows. The remaining tests create objects by type name or
 * directly, then read and write them through attributes, containers and method objects. They all
 * work on the process-wide type registry, so the last test, which takes the shader class down, has
 * to start it again before it ends.
 */
#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsPackage/OvSunLight.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvObject.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvActivationState;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;
using OvFoundation::OvURL;
using OvFoundation::OvVec3;

namespace {

typedef OvActivationState A;

// The get and set rows of an activation pair of the shader.
std::vector<OvCallableRow> activationRows(const std::string& part, bool setterFirst = false)
{
  // A row lists the parameter types as addresses and the return type as the last argument, which
  // the setter omits. Taking addresses works because std::type_info cannot be copied, while the
  // object that typeid yields lives until the program ends.
  OvCallableRow get = method("get" + part + "Activation", {}, typeid(A));
  OvCallableRow set = method("set" + part + "Activation", {&typeid(A)});
  // The flag swaps the order of the two rows and leaves their content alone. For "Texturing" the
  // result is setTexturingActivation followed by getTexturingActivation.
  if (setterFirst)
    return {set, get};
  return {get, set};
}

// Builds the expected callables of the shader in blocks: rows written out in full first, then
// families of accessors whose names follow a pattern and are generated in loops. A new accessor
// that fits a family belongs in the list of its loop, otherwise in one of the literal blocks.
std::vector<OvCallableRow> shaderCallables()
{
  // Accessors of held objects come in two forms with different return types: "get" gives a pointer
  // to const and "edit" a pointer to non-const. The two typeids differ, because const behind a
  // pointer is part of the type, so the const must not be dropped from a row.
  std::vector<OvCallableRow> rows = {
      constructor({}, typeid(OvShader*), "create"),
      method("clone", {}, typeid(OvShader*)),
      method("getNbAutoParameterSets", {}, typeid(unsigned int)),
      method("insertAutoParameterSet", {&typeid(OvAutoParameterSet*), &typeid(unsigned int)}, typeid(bool)),
      method("removeAutoParameterSet", {&typeid(unsigned int), &typeid(bool)}, typeid(OvAutoParameterSet*)),
      method("setAutoParameterSet", {&typeid(OvAutoParameterSet*), &typeid(unsigned int)}, typeid(bool)),
      method("getAutoParameterSet", {&typeid(unsigned int)}, typeid(const OvAutoParameterSet*)),
      method("editAutoParameterSet", {&typeid(unsigned int)}, typeid(OvAutoParameterSet*)),
      method("getAutoParameterSetByLabelId", {&typeid(int)}, typeid(const OvAutoParameterSet*)),
      method("editAutoParameterSetByLabelId", {&typeid(int)}, typeid(OvAutoParameterSet*)),
      method("getNbTextureUnitStates", {}, typeid(unsigned int)),
      method("insertTextureUnitState", {&typeid(OvTextureUnitState*), &typeid(unsigned int)}, typeid(bool)),
      method("removeTextureUnitState", {&typeid(unsigned int), &typeid(bool)}, typeid(OvTextureUnitState*)),
      method("setTextureUnitState", {&typeid(OvTextureUnitState*), &typeid(unsigned int)}, typeid(bool)),
      method("getTextureUnitState", {&typeid(unsigned int)}, typeid(const OvTextureUnitState*)),
      method("editTextureUnitState", {&typeid(unsigned int)}, typeid(OvTextureUnitState*)),
      method("setMaterial", {&typeid(OvMaterial*)}),
      method("getMaterial", {}, typeid(const OvMaterial*)),
      method("editMaterial", {}, typeid(OvMaterial*)),
      method("setMaterialColorTrackMode", {&typeid(OvMaterial::OvColorTrackMode)}),
      method("getMaterialColorTrackMode", {}, typeid(OvMaterial::OvColorTrackMode)),
      method("setProgramState", {&typeid(OvProgramState*)}),
      method("getProgramState", {}, typeid(const OvProgramState*)),
      method("editProgramState", {}, typeid(OvProgramState*)),
  };
  // The three pairs are temporaries kept alive by the braced list for the whole loop, so binding
  // them by reference is sound. Their rows are copied into the result in the order Material,
  // Texturing, Program.
  for (const auto& pair : {activationRows("Material"), activationRows("Texturing", true), activationRows("Program")})
    rows.insert(rows.end(), pair.begin(), pair.end());
  // The indexed function accessors use the base pointer OvGraphicsObject, since one signature has
  // to serve five different function classes. The typed accessors for each class are added at the
  // end of this function.
  const std::vector<OvCallableRow> functions = {
      method("getNbFunctions", {}, typeid(unsigned int)),
      method("getFunction", {&typeid(unsigned int)}, typeid(const OvGraphicsObject*)),
      method("setFunction", {&typeid(unsigned int), &typeid(OvGraphicsObject*)}),
      method("editFunction", {&typeid(unsigned int)}, typeid(OvGraphicsObject*))};
  rows.insert(rows.end(), functions.begin(), functions.end());
  // Each name already ends in its full stem, so "BlendFunction" gives getBlendFunctionActivation
  // and setBlendFunctionActivation. These rows are separate from getBlendFunction and
  // setBlendFunction, which carry the state itself.
  for (const char* part :
       {"AlphaToCoverage", "AlphaFunction", "BlendFunction", "DepthFunction", "OffsetFunction", "ColorFunction"}) {
    const std::vector<OvCallableRow> pair = activationRows(part);
    rows.insert(rows.end(), pair.begin(), pair.end());
  }
  // Bound by reference because std::type_info has no copy constructor. The rows below take its
  // address, which is the address of the static type object and not of this local name.
  const std::type_info& string = typeid(std::string);
  // The typeid operator drops references and top-level const, so a row with std::string or OvURL
  // matches a parameter taken by value as well as one taken by const reference.
  const std::vector<OvCallableRow> programs = {
      method("setProgramParameters", {&typeid(OvStructParameter*), &string}),
      method("getProgramParameters", {&string}, typeid(const OvStructParameter*)),
      method("editProgramParameters", {&string}, typeid(OvStructParameter*)),
      method("addProgramsAsString", {&string, &string, &string}, typeid(bool)),
      method("addProgramsAsURL", {&typeid(OvURL), &typeid(OvURL), &string}, typeid(bool)),
      method("addOrReplaceProgramsAsString", {&string, &string, &string}, typeid(bool)),
      method("addOrReplaceProgramsAsURL", {&typeid(OvURL), &typeid(OvURL), &string}, typeid(bool)),
      method("setProgramAsString", {&typeid(OvProgramType), &string, &string}),
      method("setProgramAsURL", {&typeid(OvProgramType), &typeid(OvURL), &string}),
      method("removePrograms", {&string}, typeid(bool))};
  rows.insert(rows.end(), programs.begin(), programs.end());
  // These switches take no argument and have no return type in their rows, so a name is enough to
  // describe each of them.
  for (const char* name :
       {"enableAlphaFunction", "disableAlphaFunction", "enableDepthFunction", "disableDepthFunction", "enableMaterial",
        "disableMaterial", "enableBlendFunction", "disableBlendFunction", "enableOffsetFunction",
        "disableOffsetFunction", "enableColorFunction", "disableColorFunction"})
    rows.push_back(method(name, {}));
  // The five render-state functions by value.
  struct OvFunctionType
  {
    const char* name;
    const std::type_info& type;
  };
  const OvFunctionType types[] = {{"Blend", typeid(OvBlendFunction)},
                                  {"Depth", typeid(OvDepthFunction)},
                                  {"Offset", typeid(OvOffsetFunction)},
                                  {"Color", typeid(OvColorFunction)},
                                  {"Alpha", typeid(OvAlphaFunction)}};
  // Every entry adds three rows. "Blend" becomes "BlendFunction" and yields setBlendFunction,
  // getBlendFunction and editBlendFunction, all with typeid(OvBlendFunction). Getter and editor
  // share that type because typeid ignores whether a function returns a reference or a const one.
  for (const OvFunctionType& t : types) {
    const std::string name = std::string(t.name) + "Function";
    rows.push_back(method("set" + name, {&t.type}));
    rows.push_back(method("get" + name, {}, t.type));
    rows.push_back(method("edit" + name, {}, t.type));
  }
  return rows;
}

// Builds the expected attributes of the shader: six rows written out, then nine generated
// activation rows, fifteen in all. The last test of this document also uses the size of this table
// as the expected attribute count.
std::vector<OvAttributeRow> shaderAttributes()
{
  // A row holds the attribute name, getter and setter, then optionally the editor and, for
  // containers, the count, insert and remove accessors. "Functions" stops after the count
  // accessor: its number of elements is fixed, which a later test checks by trying to add and
  // remove one.
  std::vector<OvAttributeRow> rows = {
      {"ProgramState", "getProgramState", "setProgramState", "editProgramState"},
      {"Material", "getMaterial", "setMaterial", "editMaterial"},
      {"MaterialColorTrackMode", "getMaterialColorTrackMode", "setMaterialColorTrackMode"},
      {"AutoParameterSets", "getAutoParameterSet", "setAutoParameterSet", "editAutoParameterSet",
       "getNbAutoParameterSets", "insertAutoParameterSet", "removeAutoParameterSet"},
      {"TextureUnitStates", "getTextureUnitState", "setTextureUnitState", "editTextureUnitState",
       "getNbTextureUnitStates", "insertTextureUnitState", "removeTextureUnitState"},
      {"Functions", "getFunction", "setFunction", "editFunction", "getNbFunctions"}};
  // The activation attributes are named like their accessors without get and set; the
  // accessor names live as long as the program, as the rows keep pointers to them.
  static const std::vector<std::string> accessors = [] {
    std::vector<std::string> names;
    for (const char* part : {"Program", "Material", "Texturing", "AlphaToCoverage", "AlphaFunction", "DepthFunction",
                             "BlendFunction", "ColorFunction", "OffsetFunction"}) {
      // Three strings are stored per part, in the order stem, getter, setter. "Program" fills
      // indices 0 to 2 with "Program", "getProgramActivation" and "setProgramActivation", and the
      // loop below relies on this stride.
      names.push_back(part);
      names.push_back("get" + std::string(part) + "Activation");
      names.push_back("set" + std::string(part) + "Activation");
    }
    return names;
  }();
  // The step of three must match the number of strings pushed per part: 27 strings give nine rows.
  // The c_str pointers are taken once the vector is complete, because growing it could move the
  // strings and leave the pointers dangling.
  for (std::size_t i = 0; i < accessors.size(); i += 3)
    rows.push_back({accessors[i] + "Activation", accessors[i + 1].c_str(), accessors[i + 2].c_str()});
  return rows;
}

// Gives one entry per class, with its name, its parent's name, its callables, enumerations and
// attributes. The sun light lists its own constructor and nothing from OvLight, so inherited
// members belong in the parent's entry alone. In each enumeration the last enumerator equals the
// number of those before it, as with eNbLightTypes at 4 after the values 0 to 3, so adding a value
// means raising it too.
std::vector<OvClassRows> lightMaterialShaderRows()
{
  const std::type_info& color = typeid(OvColor);
  return {{"OvLight",
           "OvGraphicsObject",
           1,
           true,
           {constructor({}, typeid(OvLight*), "create"),
            method("isShadowCaster", {}, typeid(bool)),
            method("setShadowCaster", {&typeid(bool)}),
            method("getIntensity", {}, typeid(float)),
            method("setIntensity", {&typeid(float)}),
            method("getAmbient", {}, color),
            method("setAmbient", {&color}),
            method("getDiffuse", {}, color),
            method("setDiffuse", {&color}),
            method("getSpecular", {}, color),
            method("setSpecular", {&color}),
            method("getLightType", {}, typeid(OvLight::OvLightType)),
            method("getDirection", {}, typeid(OvVec3<double>)),
            method("getCutOff", {}, typeid(float)),
            method("getBeamWidth", {}, typeid(float)),
            method("getAttenuation", {}, typeid(OvVec3<float>)),
            method("setLightType", {&typeid(OvLight::OvLightType)}),
            method("getPosition", {}, typeid(OvVec3<double>)),
            method("setPosition", {&typeid(OvVec3<double>)}),
            method("setDirection", {&typeid(OvVec3<double>)}),
            method("setCutOff", {&typeid(float)}),
            method("setBeamWidth", {&typeid(float)}),
            method("setAttenuation", {&typeid(OvVec3<float>)})},
           {{"OvLightType", {{"eSpot", 0}, {"eDirectional", 1}, {"ePoint", 2}, {"eAmbient", 3}, {"eNbLightTypes", 4}}}},
           {{"Intensity", "getIntensity", "setIntensity"},
            {"Ambient", "getAmbient", "setAmbient"},
            {"Diffuse", "getDiffuse", "setDiffuse"},
            {"Specular", "getSpecular", "setSpecular"},
            {"LightType", "getLightType", "setLightType"},
            {"Direction", "getDirection", "setDirection"},
            {"Position", "getPosition", "setPosition"},
            {"CutOff", "getCutOff", "setCutOff"},
            {"BeamWidth", "getBeamWidth", "setBeamWidth"},
            {"Attenuation", "getAttenuation", "setAttenuation"},
            {"ShadowCaster", "isShadowCaster", "setShadowCaster"}}},
          {"OvSunLight", "OvLight", 0, true, {constructor({}, typeid(OvSunLight*), "create")}, {}, {}},
          {"OvMaterial",
           "OvGraphicsObject",
           1,
           true,
           {constructor({}, typeid(OvMaterial*), "create"), method("getSpecularIntensity", {}, typeid(float)),
            method("setSpecularIntensity", {&typeid(float)}), method("getReflectionFactor", {}, typeid(float)),
            method("setReflectionFactor", {&typeid(float)}), method("setAmbientRGB", {&color}),
            method("getAmbient", {}, color), method("setDiffuseRGB", {&color}), method("getDiffuse", {}, color),
            method("setEmissiveRGB", {&color}), method("getEmissive", {}, color), method("setSpecularRGB", {&color}),
            method("getSpecular", {}, color), method("setOpacity", {&typeid(float)}),
            method("getOpacity", {}, typeid(float)), method("getShininess", {}, typeid(float)),
            method("setShininess", {&typeid(float)})},
           {{"OvColorTrackMode",
             {{"eNone", 0},
              {"eEmissive", 1},
              {"eAmbient", 2},
              {"eDiffuse", 3},
              {"eSpecular", 4},
              {"eAmbientAndDiffuse", 5},
              {"eDefault", 6},
              {"eNbColorTrackModes", 7}}}},
           {{"Ambient", "getAmbient", "setAmbientRGB"},
            {"Diffuse", "getDiffuse", "setDiffuseRGB"},
            {"Emissive", "getEmissive", "setEmissiveRGB"},
            {"Specular", "getSpecular", "setSpecularRGB"},
            {"Shininess", "getShininess", "setShininess"},
            {"Opacity", "getOpacity", "setOpacity"},
            {"SpecularIntensity", "getSpecularIntensity", "setSpecularIntensity"},
            {"ReflectionFactor", "getReflectionFactor", "setReflectionFactor"}}},
          {"OvShader",
           "OvGraphicsObject",
           5,
           true,
           shaderCallables(),
           {{"OvFunction",
             {{"eDepth", 0}, {"eBlend", 1}, {"eAlpha", 2}, {"eOffset", 3}, {"eColor", 4}, {"eNbFunctions", 5}}}},
           shaderAttributes()}};
}

// Carries no state of its own; it exists so that each class entry becomes a separate test and a
// mismatch in one class does not hide the result for the others.
class OvShaderRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvShaderRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// GoogleTest calls the table function when it registers the parameterized tests, and the names
// produced by classRowsName must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(LightsMaterialsShaders, OvShaderRegistrationTest,
                         ::testing::ValuesIn(lightMaterialShaderRows()), classRowsName);

// An object made by name through the "create" constructor of its type.
template <class C> C* createThroughConstructor(const char* typeName)
{
  // Follows the path a caller has who knows a type by name only: look up the type, take its
  // constructor, invoke it, then downcast the result. Each failing step gives null, which the
  // tests turn into a fatal assertion. The caller owns the returned object and ends it with
  // destroy().
  const OvType* type = OvType::getType(typeName);
  if (type == nullptr)
    return nullptr;
  OvType::OvNamedMethodVector constructors;
  // The count is tested first, so element 0 is read only when exactly one constructor was
  // reported.
  if (type->getConstructors(constructors) != 1 || constructors[0].first != "create")
    return nullptr;
  OvField made;
  // A constructor has no object to act on yet, hence the null target; the new object comes back in
  // the field.
  if (!constructors[0].second->invoke(nullptr, made, {}))
    return nullptr;
  return dynamic_cast<C*>(made.toOvObject());
}

TEST(OvShaderRegistrationBlockTest, LightsAreCreatedUnderCreateAndVirtualMembersReachTheOverride)
{
  OvSunLight* sun = createThroughConstructor<OvSunLight>("OvSunLight");
  OvLight* light = createThroughConstructor<OvLight>("OvLight");
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(light, nullptr);
  // Compares addresses, not names: the object must refer to the very type instance held by the
  // registry, and not to that of its parent OvLight.
  EXPECT_EQ(&sun->getObjectType(), OvType::getType("OvSunLight"));

  // The sun light answers every member of "OvLight" through its parent type.
  EXPECT_TRUE(sun->setAttributeValue("Intensity", OvField(0.75f)));
  EXPECT_FLOAT_EQ(sun->getIntensity(), 0.75f);
  // The enumerator is passed as a plain 32-bit integer, here 1, and the attribute has to turn it
  // back into the enumeration before it reaches the setter.
  EXPECT_TRUE(sun->setAttributeValue("LightType", OvField(static_cast<int32_t>(OvLight::eDirectional))));
  EXPECT_EQ(sun->getLightType(), OvLight::eDirectional);

  // "isShadowCaster" is called through the object's virtual table: a light class of its
  // own answers through its override, whatever the base would say.
  struct OvAlwaysCastingLight : OvLight
  {
    bool isShadowCaster() const override { return true; }
  };
  OvAlwaysCastingLight casting;
  // The method object is taken from the type of OvLight and reused below for three different light
  // classes, so any difference in the answers comes from the object passed in.
  const OvFoundation::OvMethod* isShadowCaster = OvLight::getType().getMethod("isShadowCaster");
  ASSERT_NE(isShadowCaster, nullptr);
  OvField answer;
  ASSERT_TRUE(OvLight::getType().getMethod("setShadowCaster")->invoke(light, {OvField(true)}));
  ASSERT_TRUE(isShadowCaster->invoke(light, answer));
  // The expected value is taken from a direct call instead of being written as true, so this line
  // checks that both ways of calling agree, whatever the plain light answers.
  EXPECT_EQ(answer, OvField(light->isShadowCaster()));
  ASSERT_TRUE(isShadowCaster->invoke(&casting, answer));
  EXPECT_EQ(answer, OvField(true));
  // The attribute has to go through the same virtual call as the method object, so reading it on
  // the derived light also gives the override's answer.
  EXPECT_EQ(casting.getAttributeValue("ShadowCaster"), OvField(true));
  // The sun light's own test: no shadow at night.
  sun->setDayState(false);
  ASSERT_TRUE(isShadowCaster->invoke(sun, answer));
  EXPECT_EQ(answer, OvField(false));

  // Objects made through "create" are ended with destroy(), whereas the local "casting" ends with
  // its scope.
  sun->destroy();
  light->destroy();
}

TEST(OvShaderRegistrationBlockTest, EnumeratorNamesAreLookedUpWithinTheirOwnEnumeration)
{
  struct OvCase
  {
    const char* type;
    const char* enumeration;
    const char* enumerator;
    int32_t value;
  };
  // The name eAmbient appears twice with different values, 3 as a light type and 2 as a colour
  // track mode. A lookup that searched across enumerations would get at least one of the two
  // wrong.
  const OvCase cases[] = {
      {"OvLight", "OvLightType", "eAmbient", 3},
      {"OvMaterial", "OvColorTrackMode", "eAmbient", 2},
      {"OvLight", "OvLightType", "eNbLightTypes", 4},
      {"OvMaterial", "OvColorTrackMode", "eDefault", 6},
      {"OvMaterial", "OvColorTrackMode", "eNbColorTrackModes", 7},
      {"OvShader", "OvFunction", "eNbFunctions", 5},
      {"OvShader", "OvFunction", "eBlend", 1},
  };
  for (const OvCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "::" + c.enumerator);
    const OvType* type = OvType::getType(c.type);
    ASSERT_NE(type, nullptr);
    const OvType::OvEnumValueMap* values = type->getEnum(c.enumeration);
    ASSERT_NE(values, nullptr);
    const auto found = values->find(c.enumerator);
    // A fatal assertion, because the next line dereferences the iterator and must not do so at the
    // end of the map.
    ASSERT_NE(found, values->end());
    EXPECT_EQ(found->second, c.value);
  }
  // The count covers a type's own enumerations: OvLightType is registered with the parent OvLight
  // and does not show up here.
  EXPECT_EQ(OvType::getType("OvSunLight")->getNbEnums(), 0u);
}

TEST(OvShaderRegistrationBlockTest, MaterialColourAttributesWriteRedGreenAndBlueOnly)
{
  OvMaterial* material = createThroughConstructor<OvMaterial>("OvMaterial");
  ASSERT_NE(material, nullptr);
  // An opacity of 0.4 differs from the alpha of 1.0 written below, so a colour write that leaked
  // its alpha into the opacity would be noticed.
  material->setOpacity(0.4f);
  material->setSpecularRGB(OvColor(0.0f, 0.0f, 0.0f, 0.9f));
  struct OvCase
  {
    const char* attribute;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to it.
    OvColor (*read)(const OvMaterial&);
  };
  const OvCase cases[] = {{"Ambient", [](const OvMaterial& m) { return m.getAmbient(); }},
                          {"Diffuse", [](const OvMaterial& m) { return m.getDiffuse(); }},
                          {"Emissive", [](const OvMaterial& m) { return m.getEmissive(); }},
                          {"Specular", [](const OvMaterial& m) { return m.getSpecular(); }}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    // Alpha is sampled before the write and compared afterwards. The written colour is (0.25, 0.5,
    // 0.75, 1.0), so the first three channels must change to these values while alpha keeps what
    // it had. The three values are distinct, which exposes swapped channels, and exact in binary.
    const float alpha = c.read(*material).getAlpha();
    ASSERT_TRUE(material->setAttributeValue(c.attribute, OvField(OvColor(0.25f, 0.5f, 0.75f, 1.0f))));
    const OvColor written = c.read(*material);
    EXPECT_FLOAT_EQ(written.getRed(), 0.25f);
    EXPECT_FLOAT_EQ(written.getGreen(), 0.5f);
    EXPECT_FLOAT_EQ(written.getBlue(), 0.75f);
    EXPECT_FLOAT_EQ(written.getAlpha(), alpha);
    const OvColor readBack = material->getAttributeValue(c.attribute).getValue<OvColor>();
    EXPECT_TRUE(readBack == written);
    // Checked after every attribute, so that a failure is traced to the colour whose write changed
    // the opacity.
    EXPECT_FLOAT_EQ(material->getAttributeValue("Opacity").toDouble(), 0.4f);
  }
  material->destroy();
}

TEST(OvShaderRegistrationBlockTest, FunctionsHoldFiveStatesAndTakeEachOnlyAtItsIndex)
{
  OvShader* shader = createThroughConstructor<OvShader>("OvShader");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->getAttributeContainerNbValues("Functions"), 5u);
  OvBlendFunction blend(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eSubtract);
  // Index 5 would be the append position in a growing container. The element itself is a valid
  // function, so the refusal is due to the container and not to the value.
  EXPECT_FALSE(shader->addAttributeContainerValue("Functions", OvField(static_cast<OvObject*>(&blend)), 5));
  OvField removed;
  EXPECT_FALSE(shader->removeAttributeContainerValue("Functions", removed, 0, true));
  EXPECT_EQ(shader->getAttributeContainerNbValues("Functions"), 5u);

  // Index 1 is eBlend, the one place where a blend function is accepted.
  ASSERT_TRUE(shader->setAttributeContainerValue("Functions", OvField(static_cast<OvObject*>(&blend)), 1));
  EXPECT_TRUE(shader->getBlendFunction() == blend);
  // Equal in value but at another address: the shader keeps its own copy, so the local object may
  // go out of scope without affecting it.
  EXPECT_NE(&shader->getBlendFunction(), &blend);

  OvAlphaFunction alpha(0.5f, OvAlphaFunction::eGreater);
  OvMaterial* material = OvMaterial::create();
  struct OvCase
  {
    const char* name;
    OvField element;
    unsigned index;
  };
  // Each case breaks one condition: the class does not fit the index, the object is no function at
  // all, there is no object, the field is empty, or the index is out of range. The alpha function,
  // for instance, belongs at index 2 and is offered at 1 and 5.
  const OvCase refused[] = {
      {"an alpha function at the blend index", OvField(static_cast<OvObject*>(&alpha)), 1},
      {"a blend function at the depth index", OvField(static_cast<OvObject*>(&blend)), 0},
      {"a material", OvField(static_cast<OvObject*>(material)), 2},
      {"no object", OvField(static_cast<OvObject*>(nullptr)), 1},
      {"an empty field", OvField(), 2},
      {"an index past the functions", OvField(static_cast<OvObject*>(&alpha)), 5},
  };
  // Taken as copies, not references. A reference would follow the shader's state, and the
  // comparisons in the loop would then compare that state with itself.
  const OvAlphaFunction alphaBefore = shader->getAlphaFunction();
  const OvDepthFunction depthBefore = shader->getDepthFunction();
  for (const OvCase& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(shader->setAttributeContainerValue("Functions", c.element, c.index));
    // A refused call must leave no trace, so the states at the indices 0, 1 and 2 are compared
    // after every case and not just once at the end.
    EXPECT_TRUE(shader->getBlendFunction() == blend);
    EXPECT_TRUE(shader->getAlphaFunction() == alphaBefore);
    EXPECT_TRUE(shader->getDepthFunction() == depthBefore);
  }
  material->destroy();

  // Only "Functions", without insert accessor, is transient.
  struct OvPersistence
  {
    const char* container;
    bool transient;
  };
  for (const OvPersistence& c : {OvPersistence{"Functions", true}, OvPersistence{"AutoParameterSets", false},
                                 OvPersistence{"TextureUnitStates", false}}) {
    const OvFoundation::OvAttributeInterface* attribute = shader->getAttribute(c.container);
    ASSERT_NE(attribute, nullptr) << c.container;
    EXPECT_EQ(attribute->isTransient(), c.transient) << c.container;
  }

  // "clone" reaches the shader's override and gives a shader.
  OvField copy;
  ASSERT_TRUE(OvShader::getType().getMethod("clone")->invoke(shader, copy));
  // The field holds a general object pointer, so the result is cast down and asserted before use.
  // The clone must be another object that carries over the blend function set earlier, and it is
  // destroyed separately from the original.
  OvShader* cloned = OvShader::cast(copy.toOvObject());
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, shader);
  EXPECT_TRUE(cloned->getBlendFunction() == blend);
  cloned->destroy();
  shader->destroy();
}

TEST(OvShaderRegistrationBlockTest, MaterialGetterAndEditorReachTheSameObject)
{
  OvShader* shader = OvShader::create();
  OvMaterial* material = OvMaterial::create();
  ASSERT_TRUE(shader->setAttributeValue("Material", OvField(static_cast<OvObject*>(material))));
  // The same pointer comes back, so a material is shared with the shader and not copied, unlike
  // the render-state functions.
  EXPECT_EQ(shader->getMaterial(), material);
  OvField read, edited;
  ASSERT_TRUE(OvShader::getType().getMethod("getMaterial")->invoke(shader, read));
  ASSERT_TRUE(OvShader::getType().getMethod("editMaterial")->invoke(shader, edited));
  EXPECT_EQ(read.toOvObject(), static_cast<OvObject*>(material));
  EXPECT_EQ(edited.toOvObject(), static_cast<OvObject*>(material));
  // The getter returns a pointer to const, yet the attribute reports the non-const pointer type,
  // which is also the type its setter takes.
  EXPECT_EQ(shader->getAttribute("Material")->getValueRTTIType(), typeid(OvMaterial*));
  EXPECT_EQ(shader->getAttribute("ProgramState")->getValueRTTIType(), typeid(OvProgramState*));
  shader->destroy();
}

TEST(OvShaderRegistrationBlockTest, FinalizingTheClassReleasesTheDefaultShaderAndStartingRestoresIt)
{
  ASSERT_NE(OvShader::getDefault(), nullptr);
  // Starting a class that is already started must keep it registered, with msType and the lookup
  // by name agreeing on one type object.
  OvShader::initializeClass();
  const OvType* registered = OvShader::msType;
  EXPECT_EQ(OvType::getType("OvShader"), registered);

  OvShader::finalizeClass();
  // Finalizing has to clear three things together: the default shader, the static type pointer and
  // the entry in the registry.
  EXPECT_EQ(OvShader::getDefault(), nullptr);
  EXPECT_EQ(OvShader::msType, nullptr);
  EXPECT_EQ(OvType::getType("OvShader"), nullptr);
  // Repeated on purpose: finalizing a class that is already down must be harmless and must not
  // prevent the start that follows.
  OvShader::finalizeClass();

  // Needed for more than this test. The registry is shared by the whole process, and tests that
  // run later would otherwise find no type named "OvShader".
  OvShader::initializeClass();
  EXPECT_NE(OvShader::getDefault(), nullptr);
  ASSERT_NE(OvShader::msType, nullptr);
  EXPECT_EQ(OvType::getType("OvShader"), OvShader::msType);
  // The restarted type must have its fifteen attributes again; fewer would mean an incomplete
  // registration, more would mean that some were added twice.
  EXPECT_EQ(OvShader::getType().getNbAttributes(), shaderAttributes().size());
}

} // namespace
