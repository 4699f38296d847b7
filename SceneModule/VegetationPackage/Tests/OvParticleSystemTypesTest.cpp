/*
 * Checks two things about the particle-system nodes, the light points node and the particle pass:
 * that the methods and attributes they register match the tables below, and that nodes made by
 * name behave when reached through fields. Small functions build one table per class, sharing the
 * rows that several nodes have in common, and a single parameterized test compares each class with
 * its table. The later tests use no tables: they create nodes by type name, then send them
 * convertible values, colours for the colour list, and finally NaN and infinity. A method or
 * attribute added, removed or moved in a node's registration needs the same change in its table.
 */
#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "VegetationPackage/OvLightPointsNode.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

// The particle-system types read back by name against their tables, in the order of pushing.
namespace OvParticleSystemTypesTestCases {

using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvURL;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvGraphics::OvShader;

// These are references to the type_info objects themselves, which live until the program ends. The
// rows can therefore take &cV3d as an argument type and keep the address, and can pass cV3d as a
// result type.
const std::type_info& cV3d = typeid(OvVec3<double>);
const std::type_info& cV3f = typeid(OvVec3<float>);
const std::type_info& cV2f = typeid(OvVec2<float>);

// The rows every concrete node ends with: texture and emission.
std::vector<OvCallableRow> emissionRows()
{
  // A row holds the method name, the addresses of the argument types and then the result type;
  // setters leave the result out. These rows are appended after a node's own rows, so their order
  // here is also their order at the end of each concrete node's table.
  return {method("getTextureURL", {}, typeid(OvURL)),
          method("setTextureURL", {&typeid(OvURL)}),
          method("setInitialNumberOfParticles", {&typeid(unsigned)}),
          method("setEmissionRate", {&typeid(float)}),
          method("setEmissionDuration", {&typeid(float)}),
          method("setRestoreOnDeath", {&typeid(bool)}),
          method("getRestoreOnDeath", {}, typeid(bool)),
          method("getInitialNumberOfParticles", {}, typeid(unsigned)),
          method("getEmissionRate", {}, typeid(float)),
          method("getEmissionDuration", {}, typeid(float))};
}

// The attribute counterparts of the rows above. Each gives the attribute name, then its getter,
// then its setter, and those two strings must name methods that the same class lists. TextureURL
// comes last here although its methods come first in emissionRows(), so the two lists are not
// parallel.
std::vector<OvAttributeRow> emissionAttributes()
{
  return {{"InitialNumberOfParticles", "getInitialNumberOfParticles", "setInitialNumberOfParticles"},
          {"EmissionRate", "getEmissionRate", "setEmissionRate"},
          {"EmissionDuration", "getEmissionDuration", "setEmissionDuration"},
          {"RestoreOnDeath", "getRestoreOnDeath", "setRestoreOnDeath"},
          {"TextureURL", "getTextureURL", "setTextureURL"}};
}

// Puts the tail after the head and keeps both orders. The head is taken by value, so the function
// can grow its own copy and return it, while the tail is only read.
template <class T> std::vector<T> joined(std::vector<T> head, const std::vector<T>& tail)
{
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each table lists what a class registers itself. The shader methods and the Shader attribute
// therefore stand only in the interface's table and are not repeated for the nodes that inherit
// them.
std::vector<OvClassRows> particleSystemRows()
{
  // The fourth value is false only for this class, which the creation test below also expects not
  // to be made by name. The Shader attribute has a fourth string, the method that hands out the
  // shader for editing in place.
  const OvClassRows interfaceRows = {"OvParticleSystemNodeInterface",
                                     "OvNode",
                                     0,
                                     false,
                                     {method("setShader", {&typeid(OvShader*)}),
                                      method("getShader", {}, typeid(const OvShader*)),
                                      method("editShader", {}, typeid(OvShader*))},
                                     {},
                                     {{"Shader", "getShader", "setShader", "editShader"}}};
  // The parent named here is an intermediate class, not the interface, so the interface is two
  // steps up. Colors is a container attribute: its row names the methods that read, replace, edit,
  // count, insert and remove one entry by index. It comes after the emission attributes, which is
  // why the attribute list needs a second, nested joined().
  const OvClassRows standardRows = {
      "OvStandardParticleSystemNode",
      "OvStdParticleSystemNode",
      0,
      true,
      joined<OvCallableRow>({constructor({}, typeid(OvScene::OvStandardParticleSystemNode*), "create"),
                             method("getEmitterCenter", {}, cV3d),
                             method("setEmitterCenter", {&cV3d}),
                             method("getEmitterAxis", {}, cV3d),
                             method("setEmitterAxis", {&cV3d}),
                             method("getEmitterRadius", {}, typeid(double)),
                             method("setEmitterRadius", {&typeid(double)}),
                             method("getEmitterDeviationAngle", {}, typeid(double)),
                             method("setEmitterDeviationAngle", {&typeid(double)}),
                             method("getLifeRange", {}, cV2f),
                             method("setLifeRange", {&cV2f}),
                             method("getSizeRange", {}, cV2f),
                             method("setSizeRange", {&cV2f}),
                             method("getSpeedRange", {}, cV2f),
                             method("setSpeedRange", {&cV2f}),
                             method("getColor", {&typeid(unsigned)}, typeid(OvColor)),
                             method("replaceColor", {&typeid(OvColor), &typeid(unsigned)}, typeid(OvColor)),
                             method("editColor", {&typeid(unsigned)}, typeid(OvColor)),
                             method("countColors", {}, typeid(unsigned)),
                             method("insertColor", {&typeid(OvColor), &typeid(unsigned)}, typeid(bool)),
                             method("removeColorByIndex", {&typeid(unsigned), &typeid(bool)}, typeid(OvColor)),
                             method("getSizeSlope", {}, typeid(float)),
                             method("setSizeSlope", {&typeid(float)}),
                             method("getForce", {}, cV3f),
                             method("setForce", {&cV3f}),
                             method("getStartColor", {}, typeid(OvColor)),
                             method("setStartColor", {&typeid(OvColor)}),
                             method("getEndColor", {}, typeid(OvColor)),
                             method("setEndColor", {&typeid(OvColor)})},
                            emissionRows()),
      {},
      joined<OvAttributeRow>(
          {{"EmitterCenter", "getEmitterCenter", "setEmitterCenter"},
           {"EmitterAxis", "getEmitterAxis", "setEmitterAxis"},
           {"EmitterRadius", "getEmitterRadius", "setEmitterRadius"},
           {"EmitterDeviationAngle", "getEmitterDeviationAngle", "setEmitterDeviationAngle"},
           {"LifeRange", "getLifeRange", "setLifeRange"},
           {"SizeRange", "getSizeRange", "setSizeRange"},
           {"SpeedRange", "getSpeedRange", "setSpeedRange"},
           {"Force", "getForce", "setForce"},
           {"StartColor", "getStartColor", "setStartColor"},
           {"EndColor", "getEndColor", "setEndColor"},
           {"SizeSlope", "getSizeSlope", "setSizeSlope"}},
          joined<OvAttributeRow>(emissionAttributes(), {{"Colors", "getColor", "replaceColor", "editColor",
                                                         "countColors", "insertColor", "removeColorByIndex"}}))};
  // Compared with the standard node, this table gains SmokeRatio and has no life range, force,
  // size slope or colours. Its own attributes come first and the shared emission attributes close
  // the list.
  const OvClassRows fireRows = {
      "OvFireParticleSystemNode",
      "OvBaseFireParticleSystemNode",
      0,
      true,
      joined<OvCallableRow>(
          {constructor({}, typeid(OvScene::OvFireParticleSystemNode*), "create"),
           method("setSmokeRatio", {&typeid(float)}), method("getSmokeRatio", {}, typeid(float)),
           method("getEmitterCenter", {}, cV3d), method("setEmitterCenter", {&cV3d}),
           method("getEmitterAxis", {}, cV3d), method("setEmitterAxis", {&cV3d}),
           method("getEmitterRadius", {}, typeid(double)), method("setEmitterRadius", {&typeid(double)}),
           method("getEmitterDeviationAngle", {}, typeid(double)),
           method("setEmitterDeviationAngle", {&typeid(double)}), method("getSizeRange", {}, cV2f),
           method("setSizeRange", {&cV2f}), method("getSpeedRange", {}, cV2f), method("setSpeedRange", {&cV2f})},
          emissionRows()),
      {},
      joined<OvAttributeRow>({{"SmokeRatio", "getSmokeRatio", "setSmokeRatio"},
                              {"EmitterCenter", "getEmitterCenter", "setEmitterCenter"},
                              {"EmitterAxis", "getEmitterAxis", "setEmitterAxis"},
                              {"EmitterRadius", "getEmitterRadius", "setEmitterRadius"},
                              {"EmitterDeviationAngle", "getEmitterDeviationAngle", "setEmitterDeviationAngle"},
                              {"SizeRange", "getSizeRange", "setSizeRange"},
                              {"SpeedRange", "getSpeedRange", "setSpeedRange"}},
                             emissionAttributes())};
  // This node has an emitter offset where the fire node has a centre, and no emitter radius. It
  // adds the smoke offset and the smoke size factor. The zone positions have no row, so the last
  // test sets them through the C++ class instead of a field.
  const OvClassRows zoneRows = {
      "OvFireZoneParticleSystemNode",
      "OvBaseFireZoneParticleSystemNode",
      0,
      true,
      joined<OvCallableRow>({constructor({}, typeid(OvScene::OvFireZoneParticleSystemNode*), "create"),
                             method("setSmokeRatio", {&typeid(float)}), method("getSmokeRatio", {}, typeid(float)),
                             method("setOffsetFireSmoke", {&typeid(double)}),
                             method("getOffsetFireSmoke", {}, typeid(double)), method("getEmitterOffset", {}, cV3d),
                             method("setEmitterOffset", {&cV3d}), method("getEmitterAxis", {}, cV3d),
                             method("setEmitterAxis", {&cV3d}), method("getEmitterDeviationAngle", {}, typeid(double)),
                             method("setEmitterDeviationAngle", {&typeid(double)}), method("getSizeRange", {}, cV2f),
                             method("setSizeRange", {&cV2f}), method("getSmokeSizeFactor", {}, typeid(double)),
                             method("setSmokeSizeFactor", {&typeid(double)}), method("getSpeedRange", {}, cV2f),
                             method("setSpeedRange", {&cV2f})},
                            emissionRows()),
      {},
      joined<OvAttributeRow>({{"SmokeRatio", "getSmokeRatio", "setSmokeRatio"},
                              {"OffsetFireSmoke", "getOffsetFireSmoke", "setOffsetFireSmoke"},
                              {"EmitterOffset", "getEmitterOffset", "setEmitterOffset"},
                              {"EmitterAxis", "getEmitterAxis", "setEmitterAxis"},
                              {"EmitterDeviationAngle", "getEmitterDeviationAngle", "setEmitterDeviationAngle"},
                              {"SizeRange", "getSizeRange", "setSizeRange"},
                              {"SmokeSizeFactor", "getSmokeSizeFactor", "setSmokeSizeFactor"},
                              {"SpeedRange", "getSpeedRange", "setSpeedRange"}},
                             emissionAttributes())};
  return {interfaceRows, standardRows, fireRows, zoneRows};
}

// Carries the parameter type and holds no state. Both instantiations below share it, so one test
// body serves the particle systems and the rest of the package.
class OvParticleSystemTypesTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvParticleSystemTypesTest, RegisteredAsTabled)
{
  // GetParam() is the table of one class, so a mismatch in one class fails its own test and the
  // other classes are still checked.
  expectRegisteredAsTabled(GetParam());
}

// classRowsName turns a table into the last part of the test's name. Names must be unique within
// an instantiation, so two tables for the same class should not be put in one list.
INSTANTIATE_TEST_SUITE_P(ParticleSystems, OvParticleSystemTypesTest, ::testing::ValuesIn(particleSystemRows()),
                         classRowsName);

// The two other classes of the particle package: the light points, whose points travel in
// fields as copies of their own type, and the pass, whose program state is read and edited in
// place but never replaced through its attribute.
std::vector<OvClassRows> particlePackageRows()
{
  using OvScene::OvLightPoint;
  using OvScene::OvLightPointsNode;
  // Bound by reference because a type_info cannot be copied, and so that &u is the address of the
  // real object, as the rows need.
  const std::type_info& u = typeid(unsigned);
  // The null setter makes NbLightPoints a read-only attribute: the count changes through the
  // insert, remove and set methods. Blink, pixel size and intensity appear as methods only and
  // have no attribute row.
  const OvClassRows lightPointsRows = {
      "OvLightPointsNode",
      "OvNode",
      0,
      true,
      {constructor({}, typeid(OvLightPointsNode*), "create"),
       method("getNbLightPoints", {}, u),
       method("getLightPoint", {&u}, typeid(OvLightPoint)),
       method("editLightPoint", {&u}, typeid(OvLightPoint)),
       method("setLightPoint", {&typeid(OvLightPoint), &u}),
       method("setLightPoints", {&typeid(std::vector<OvLightPoint>)}),
       method("insertLightPoint", {&typeid(OvLightPoint), &u}),
       method("removeLightPoint", {&u}),
       method("setBlinkDuration", {&typeid(float)}),
       method("setBlinkMode", {&typeid(OvLightPointsNode::OvBlinkMode)}),
       method("getBlinkDuration", {}, typeid(float)),
       method("getBlinkMode", {}, typeid(OvLightPointsNode::OvBlinkMode)),
       method("setSize", {&typeid(float)}),
       method("getSize", {}, typeid(float)),
       method("setMinPixelSize", {&typeid(float)}),
       method("setMaxPixelSize", {&typeid(float)}),
       method("setPerspectiveModeEnabled", {&typeid(bool)}),
       method("isPerspectiveModeEnabled", {}, typeid(bool)),
       method("setDirectionnalModeEnabled", {&typeid(bool)}),
       method("isDirectionnalModeEnabled", {}, typeid(bool)),
       method("setLightPointsIntensity", {&typeid(float)})},
      {},
      {{"PerspectiveModeEnabled", "isPerspectiveModeEnabled", "setPerspectiveModeEnabled"},
       {"DirectionnalModeEnabled", "isDirectionnalModeEnabled", "setDirectionnalModeEnabled"},
       {"Size", "getSize", "setSize"},
       {"NbLightPoints", "getNbLightPoints", nullptr}}};
  // The attribute is called DefaultProgramState while its methods say DefaultParticleProgramState,
  // so a lookup by attribute name needs the shorter form. The getter's result is const and the
  // edit method's is not.
  const OvClassRows passRows = {
      "OvParticlePass",
      "OvCameraPass",
      0,
      true,
      {method("getDefaultParticleProgramState", {}, typeid(const OvGraphics::OvProgramState*)),
       method("editDefaultParticleProgramState", {}, typeid(OvGraphics::OvProgramState*))},
      {},
      {{"DefaultProgramState", "getDefaultParticleProgramState", nullptr, "editDefaultParticleProgramState"}}};
  return {lightPointsRows, passRows};
}

// The prefix must differ from ParticleSystems above, because both instantiate the same suite and
// the prefix is what tells their tests apart.
INSTANTIATE_TEST_SUITE_P(ParticlePackage, OvParticleSystemTypesTest, ::testing::ValuesIn(particlePackageRows()),
                         classRowsName);

TEST(OvParticleSystemTypesByName, TheConcreteNodesAreMadeAndTheInterfaceIsNot)
{
  // Each pair is a type name and whether creating an object by that name should succeed.
  expectCreatesByName({{"OvParticleSystemNodeInterface", false},
                       {"OvStandardParticleSystemNode", true},
                       {"OvFireParticleSystemNode", true},
                       {"OvFireZoneParticleSystemNode", true}});
  for (const char* name :
       {"OvStandardParticleSystemNode", "OvFireParticleSystemNode", "OvFireZoneParticleSystemNode"}) {
    SCOPED_TRACE(name);
    // The type is looked up by its string alone, as a script would do it, without using the C++
    // class.
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
    // Stops the test here if the name is not registered, since the next lines call through the
    // pointer.
    ASSERT_NE(type, nullptr);
    // Two steps up, because each concrete node has its own intermediate parent. For
    // OvFireParticleSystemNode the first getParent() gives OvBaseFireParticleSystemNode, the
    // second the interface and the third OvNode.
    EXPECT_EQ(type->getParent()->getParent()->getName(), "OvParticleSystemNodeInterface");
    EXPECT_EQ(type->getParent()->getParent()->getParent()->getName(), "OvNode");
    // Through its parents the type answers the interface's shader rows.
    EXPECT_NE(type->getMethod("editShader"), nullptr);
    // The concrete tables have no Shader row, so a lookup that searched only the type's own
    // attributes would return null here.
    EXPECT_NE(type->getAttribute("Shader"), nullptr);
  }
}

// Fields as scripts and property editors pass them.
TEST(OvParticleSystemTypesByName, AttributesConvertTheirFields)
{
  // One write followed by one read. The field's own type is the point of each case, as it often
  // differs from the type the setter takes.
  struct Case
  {
    const char* type;
    const char* attribute;
    OvFoundation::OvField value;
    bool accepted;
    // The value expected from the getter afterwards. For a refused write it is what a new node
    // holds, not the value that was sent.
    double read;
  };
  // An int 7 is accepted by a float setter and reads back as 7.0. The double 0.1 is narrowed to
  // float, so the expected value is double(0.1f), about 0.10000000149, and a plain 0.1 would fail
  // the exact comparison. An int 1 is refused for a bool, so RestoreOnDeath stays false and reads
  // as 0.0.
  const std::vector<Case> cases = {
      {"OvStandardParticleSystemNode", "EmissionRate", OvFoundation::OvField(7), true, 7.0},
      {"OvStandardParticleSystemNode", "SizeSlope", OvFoundation::OvField(0.1), true, double(0.1f)},
      {"OvStandardParticleSystemNode", "RestoreOnDeath", OvFoundation::OvField(1), false, 0.0},
      {"OvFireParticleSystemNode", "SmokeRatio", OvFoundation::OvField(2), true, 2.0},
      {"OvFireParticleSystemNode", "EmissionRate", OvFoundation::OvField(7), true, 7.0},
      {"OvFireZoneParticleSystemNode", "RestoreOnDeath", OvFoundation::OvField(1), false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.attribute);
    // A new node for each case, so that no earlier write can affect what a refused case reads
    // back.
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(c.type);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->setAttributeValue(c.attribute, c.value), c.accepted);
    OvFoundation::OvField value;
    ASSERT_TRUE(made->getAttributeValue(c.attribute, value));
    // Exact equality works because the accepted values were stored as floats and widening a float
    // to double loses nothing.
    EXPECT_EQ(value.toDouble(), c.read);
    made->destroy();
  }
}

// Follows one colour list through each container operation. It starts as [start, end]; inserting
// red at 1 gives [start, red, end]; setting index 2 to blue gives [start, red, blue]; removing
// index 0 leaves [red, blue]. The steps depend on each other, so a change to one index shifts the
// expectations after it.
TEST(OvParticleSystemTypesByName, ColoursInsertAndRemoveThroughTheirContainer)
{
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvStandardParticleSystemNode");
  ASSERT_NE(made, nullptr);
  // The same object seen through its C++ class. Changes made through fields are checked with the
  // typed getters, so a mistake shared by the field's write and read paths would still show.
  OvScene::OvStandardParticleSystemNode* node = OvScene::OvStandardParticleSystemNode::cast(made);
  ASSERT_NE(node, nullptr);
  // A new node already has two colours, the start and the end, and the indices below count on
  // that.
  EXPECT_EQ(made->getAttributeContainerNbValues("Colors"), 2u);
  EXPECT_TRUE(made->addAttributeContainerValue("Colors", OvFoundation::OvField(OvColor(1, 0, 0, 1)), 1));
  ASSERT_EQ(node->countColors(), 3u);
  EXPECT_EQ(node->getColor(1), OvColor(1, 0, 0, 1));
  OvFoundation::OvField value;
  ASSERT_TRUE(made->getAttributeContainerValue("Colors", value, 1));
  EXPECT_EQ(value.getValue<OvColor>(), OvColor(1, 0, 0, 1));
  // Index 2 is the last entry only because of the insertion above. getEndColor() then returns
  // blue, which shows that the end colour is the last entry of the list and not a separate value.
  EXPECT_TRUE(made->setAttributeContainerValue("Colors", OvFoundation::OvField(OvColor(0, 0, 1, 1)), 2));
  EXPECT_EQ(node->getEndColor(), OvColor(0, 0, 1, 1));
  OvFoundation::OvField removed;
  // With the first entry gone, the red one moves from index 1 to index 0 and becomes the start
  // colour.
  EXPECT_TRUE(made->removeAttributeContainerValue("Colors", removed, 0, false));
  EXPECT_EQ(made->getAttributeContainerNbValues("Colors"), 2u);
  EXPECT_EQ(node->getStartColor(), OvColor(1, 0, 0, 1));
  // An index that names no entry fails and reads nothing past the list.
  EXPECT_FALSE(made->getAttributeContainerValue("Colors", value, 9));
  OvFoundation::OvField edited;
  // Editing an entry has its own path through the container, so the index past the end is tried
  // here as well as for reading. The list has two entries at this point, so 9 is well outside it.
  EXPECT_FALSE(made->editAttributeContainerValue("Colors", edited, 9));
  made->destroy();
}

// A value that is not a finite number, from a script, an editor or a file, would reach the
// sprites' vertices and the node's bound (the emission rate, which the update bounds, aside):
// each setter reports it and the node keeps every
// value it had (its stored form is unchanged).
TEST(OvParticleSystemTypesByName, ValuesThatAreNotFiniteAreRefusedAndChangeNothing)
{
  // Both are floats, but they also serve the double attributes: widening keeps a NaN a NaN and an
  // infinity an infinity.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  using OvFoundation::OvField;
  using OvFoundation::OvObject;
  struct Case
  {
    const char* type;
    const char* what;
    // A function and not a field, because some cases go through the colour container or call a
    // typed method that no attribute reaches.
    std::function<void(OvObject*)> apply;
  };
  auto attribute = [](const char* name, const OvField& value) {
    // The returned lambda outlives this call, so it captures the field by value. The name is
    // copied as a pointer only, which is enough because the callers pass string literals. The
    // result of setAttributeValue is not looked at: the report and the unchanged node decide the
    // case.
    return [name, value](OvObject* made) { made->setAttributeValue(name, value); };
  };
  const char* const cStandard = "OvStandardParticleSystemNode";
  const char* const cFire = "OvFireParticleSystemNode";
  const char* const cZone = "OvFireZoneParticleSystemNode";
  // In the vector, range and colour cases only one component is bad, and its position varies:
  // LifeRange gets (1, inf) and SizeRange (nan, 2). A setter that tested just the first or just
  // the last component would fail one of them.
  const std::vector<Case> cases = {
      {cStandard, "EmitterCenter", attribute("EmitterCenter", OvField(OvVec3<double>(0, nan, 0)))},
      {cStandard, "EmitterAxis", attribute("EmitterAxis", OvField(OvVec3<double>(inf, 0, 0)))},
      {cStandard, "EmitterRadius", attribute("EmitterRadius", OvField(double(inf)))},
      {cStandard, "EmitterDeviationAngle", attribute("EmitterDeviationAngle", OvField(double(nan)))},
      {cStandard, "LifeRange", attribute("LifeRange", OvField(OvVec2<float>(1, inf)))},
      {cStandard, "SizeRange", attribute("SizeRange", OvField(OvVec2<float>(nan, 2)))},
      {cStandard, "SpeedRange", attribute("SpeedRange", OvField(OvVec2<float>(1, nan)))},
      {cStandard, "Force", attribute("Force", OvField(OvVec3<float>(0, -inf, 0)))},
      {cStandard, "SizeSlope", attribute("SizeSlope", OvField(nan))},
      {cStandard, "Colors (set)",
       [nan](OvObject* made) {
         made->setAttributeContainerValue("Colors", OvField(OvColor(1, nan, 1, 1)), 0);
       }},
      {cStandard, "Colors (add)",
       [inf](OvObject* made) {
         // Adding must also return false, so the caller learns that no entry was inserted.
         EXPECT_FALSE(made->addAttributeContainerValue("Colors", OvField(OvColor(1, 1, 1, inf)), 1));
       }},
      {cStandard, "setStartColor",
       [nan](OvObject* made) {
         // Calls the setter directly, which shows that the refusal is made by the node itself and
         // does not depend on the field layer.
         OvScene::OvStandardParticleSystemNode::cast(made)->setStartColor(OvColor(nan, 1, 1, 1));
       }},
      {cFire, "EmitterCenter", attribute("EmitterCenter", OvField(OvVec3<double>(inf, 0, 0)))},
      {cFire, "EmitterAxis", attribute("EmitterAxis", OvField(OvVec3<double>(0, 0, nan)))},
      {cFire, "EmitterRadius", attribute("EmitterRadius", OvField(double(nan)))},
      {cFire, "EmitterDeviationAngle", attribute("EmitterDeviationAngle", OvField(double(inf)))},
      {cFire, "SizeRange", attribute("SizeRange", OvField(OvVec2<float>(1, inf)))},
      {cFire, "SpeedRange", attribute("SpeedRange", OvField(OvVec2<float>(nan, 1)))},
      {cFire, "SmokeRatio", attribute("SmokeRatio", OvField(nan))},
      {cZone, "EmitterOffset", attribute("EmitterOffset", OvField(OvVec3<double>(0, inf, 0)))},
      {cZone, "EmitterAxis", attribute("EmitterAxis", OvField(OvVec3<double>(nan, 1, 0)))},
      {cZone, "OffsetFireSmoke", attribute("OffsetFireSmoke", OvField(double(inf)))},
      {cZone, "SmokeSizeFactor", attribute("SmokeSizeFactor", OvField(double(nan)))},
      {cZone, "SizeRange", attribute("SizeRange", OvField(OvVec2<float>(inf, 1)))},
      {cZone, "zone positions",
       [nan](OvObject* made) {
         // The first position is valid and the second is not. The whole list must be refused,
         // since storing even part of it would change the saved text compared below.
         OvScene::OvFireZoneParticleSystemNode::cast(made)->setZonePositions(
             {OvVec3<double>(1, 0, 0), OvVec3<double>(nan, 0, 0)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.what);
    OvObject* made = OvObject::create(c.type);
    ASSERT_NE(made, nullptr);
    // Gives a zone node real positions, so that a refused list has something to overwrite. The
    // cast yields null for the other node types, which skip this. It happens before the state is
    // saved and before reports are collected, so it affects neither check.
    if (OvScene::OvFireZoneParticleSystemNode* zone = OvScene::OvFireZoneParticleSystemNode::cast(made))
      zone->setZonePositions({OvVec3<double>(1, 0, 0), OvVec3<double>(0, 0, 2)});
    // The saved text stands for the node's stored state, so one string comparison also catches a
    // setter that changed some other stored value.
    const std::string before = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(made);
    OvFoundation::Testing::OvReportCollector reports;
    // Installed only now, so that reports from creating, preparing or saving the node are not
    // counted against the case.
    reports.install(4);
    c.apply(made);
    const std::vector<std::string> labels = reports.take();
    // Exactly one report is expected: none would mean a silent refusal, and two that the same
    // value was reported at more than one level. The assertion also protects front() below from an
    // empty list.
    ASSERT_EQ(labels.size(), 1u);
    // The label must start its method name with the concrete class, such as
    // "OvFireParticleSystemNode::", so a report that named only a base class would fail.
    EXPECT_NE(labels.front().find(std::string(c.type) + "::"), std::string::npos) << labels.front();
    // Matches the wording of the message itself, so rewording it in the nodes means changing this
    // string too.
    EXPECT_NE(labels.front().find("is not a finite number; the particle system is left as it was"), std::string::npos)
        << labels.front();
    // Removed before the second save, so the collector listens only while the case is applied.
    reports.uninstall();
    // Saved in the same format as before, so equal text means that the refused value left no trace
    // in what the node stores.
    EXPECT_EQ(OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(made), before);
    made->destroy();
  }
}

} // namespace OvParticleSystemTypesTestCases
