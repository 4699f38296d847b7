/*
 * Checks the registered rows of the effects context and the group nodes, then how the registered
 * types behave on live objects. The behaviour tests go through the reflection layer (creation by
 * name, attributes, methods invoked with fields) and compare the answers with direct calls on the
 * same object. They cover which types can be created, how far a scene node's passes can be changed
 * through its type, and how dates and times pass through fields by value.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSceneRootTypesTestCases {

using namespace OvGraphics::Testing;
using OvFoundation::OvDate;
using OvFoundation::OvField;
using OvFoundation::OvTime;
using OvFoundation::OvVec3;
using OvScene::OvFxContext;
using OvScene::OvSceneNode;

// The names in an attribute row refer to methods listed in the same entry, so renaming an accessor
// means changing both places; "LocalTime", for one, is read through isLocalTime. The false for
// OvInfluenceNode agrees with the creation test below, where making it by name must fail.
const std::vector<OvClassRows> gSceneRootRows = {
    {"OvFxContext",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvFxContext*)), method("getDate", {}, typeid(OvDate)),
      method("setDate", {&typeid(OvDate)}), method("getTime", {}, typeid(OvTime)), method("setTime", {&typeid(OvTime)}),
      method("isLocalTime", {}, typeid(bool)), method("setLocalTime", {&typeid(bool)}),
      method("getGeoPosition", {}, typeid(OvVec3<double>)), method("setGeoPosition", {&typeid(OvVec3<double>)}),
      method("getCloudsAltitude", {}, typeid(double)), method("setCloudsAltitude", {&typeid(double)}),
      method("getWind", {}, typeid(OvVec3<float>)), method("setWind", {&typeid(OvVec3<float>)}),
      method("getRainSpeed", {}, typeid(float)), method("setRainSpeed", {&typeid(float)}),
      method("getSnowSpeed", {}, typeid(float)), method("setSnowSpeed", {&typeid(float)})},
     {},
     {{"Date", "getDate", "setDate"},
      {"Time", "getTime", "setTime"},
      {"LocalTime", "isLocalTime", "setLocalTime"},
      {"GeoPosition", "getGeoPosition", "setGeoPosition"},
      {"CloudsAltitude", "getCloudsAltitude", "setCloudsAltitude"},
      {"Wind", "getWind", "setWind"},
      {"RainSpeed", "getRainSpeed", "setRainSpeed"},
      {"SnowSpeed", "getSnowSpeed", "setSnowSpeed"}}},
    {"OvGroupNode", "OvNode", 0, true, {constructor({}, typeid(OvScene::OvGroupNode*), "create")}, {}, {}},
    {"OvInfluenceNode", "OvNode", 1, false, {}, {}, {}},
};

// Has no state of its own; the parameter carries all the rows expected of one class.
class OvSceneRootTypesTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvSceneRootTypesTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ContextAndGroups, OvSceneRootTypesTest, ::testing::ValuesIn(gSceneRootRows), classRowsName);

TEST(OvSceneRootTypesBehaviourTest, CreatesByNameOnlyTheConcreteTypes)
{
  // The effects context is counted: its holder ends it.
  OvGraphics::Testing::expectCreatesByName({{"OvInfluenceNode", false},
                                            {"OvIntersectedNode", false},
                                            {"OvFxContext", true},
                                            {"OvGroupNode", true},
                                            {"OvSceneNode", true}},
                                           [](OvFoundation::OvObject* made) {
                                             // `held` lives for this one statement: it takes a
                                             // reference and drops it again at once, which ends
                                             // the context. The other types are not counted and
                                             // need destroy().
                                             if (OvFxContext* context = OvFxContext::cast(made))
                                               OvFoundation::OvRCPointer<OvFxContext> held(context);
                                             else
                                               made->destroy();
                                           });
  // The constructor entry of the scene node is its static creation, which joins the engine.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create(OvSceneNode::getType(), {});
  ASSERT_NE(OvSceneNode::cast(made), nullptr);
  // Creation through the type must do more than allocate: the engine has to know a scene manager
  // for the new scene.
  EXPECT_NE(OvScene::OvSceneEngine::get()->editSceneManager(OvSceneNode::cast(made)), nullptr);
  made->destroy();

  const OvFoundation::OvType& intersected = OvScene::OvIntersectedNode::getType();
  const OvFoundation::OvType* geometry = OvFoundation::OvType::getType("OvIntersectedGeometry");
  // The type is looked up by its name, which can fail, and it is dereferenced on the next line.
  ASSERT_NE(geometry, nullptr);
  EXPECT_TRUE(intersected.isA(*geometry));
  // Despite its name the intersected node is not a node to the type system; its parent is the
  // intersected geometry.
  EXPECT_FALSE(intersected.isA(OvScene::OvNode::getType()));
}

// A scene node reaches the members of the interface, the node and its own type; its passes
// are read, counted and edited through the type but neither added nor removed.
TEST(OvSceneRootTypesBehaviourTest, SceneNodePassesAreReadAndEditedButNotReplaced)
{
  OvSceneNode* scene = OvSceneNode::create();
  const OvFoundation::OvType& type = scene->getObjectType();
  // Every attribute of the node interface and the node answers on the scene node's type
  // (the look-up goes up the parents), beside its own "Passes".
  for (const OvFoundation::OvType* base : {&OvScene::OvNodeInterface::getType(), &OvScene::OvNode::getType()})
    for (const std::string& name : base->getAllAttributeNames(false))
      EXPECT_EQ(type.getAttribute(name), base->getAttribute(name)) << name;
  // Spells out a few names because the loop above would pass without checking anything if the base
  // types listed no attributes.
  for (const char* name : {"Name", "Children", "WorldFrame", "Passes"})
    EXPECT_NE(type.getAttribute(name), nullptr) << name;
  // The look-up goes up to the parents, never down: the attribute of the scene node must not
  // appear on the node type.
  EXPECT_EQ(OvScene::OvNode::getType().getAttribute("Passes"), nullptr);

  OvScene::OvScenePass* first = OvScene::OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
  OvScene::OvScenePass* second = OvScene::OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(scene->addPass(first));
  ASSERT_TRUE(scene->addPass(second));

  const OvFoundation::OvAttributeInterface* passes = type.getAttribute("Passes");
  ASSERT_NE(passes, nullptr);
  unsigned count = 0;
  ASSERT_TRUE(passes->getNbValues(scene, count));
  // The count comes through the attribute, not from the scene directly, so it shows that the
  // attribute is tied to the scene's own counter.
  EXPECT_EQ(count, 2u);
  struct Read
  {
    unsigned index;
    const OvGraphics::OvBaseGraphicsPass* pass;
  };
  for (const Read& read : {Read{0, first}, Read{1, second}}) {
    OvField value;
    ASSERT_TRUE(passes->getValue(scene, value, read.index)) << read.index;
    // Compared by address: the field must refer to the pass that was added, in the order of
    // adding, and not to a copy.
    EXPECT_EQ(value.toOvObject(), read.pass) << read.index;
    OvField edited;
    ASSERT_TRUE(passes->editValue(scene, edited, read.index)) << read.index;
    EXPECT_EQ(edited.toOvObject(), read.pass) << read.index;
  }
  // The field holds a pointer of the very type the accessors use, and the indices are within
  // range, so the refusals below cannot be put down to a bad value or position.
  OvField extra(static_cast<OvGraphics::OvBaseGraphicsPass*>(first));
  EXPECT_FALSE(passes->addValue(scene, extra, 0));
  EXPECT_FALSE(passes->setValue(scene, extra, 1));
  OvField removed;
  EXPECT_FALSE(passes->removeValue(scene, removed, 0, true));
  // Refusing is not enough; the scene must also still hold both passes after the three attempts.
  EXPECT_EQ(scene->getNbPasses(), 2u);

  // Scripts hand any index: past the passes both methods answer null.
  struct Past
  {
    const char* method;
    unsigned index;
  };
  // With two passes the valid indices are 0 and 1, so 2 is the first one past the end, and ~0u is
  // the largest an unsigned can hold.
  for (const Past& past : {Past{"getPass", 2}, Past{"editPass", 2}, Past{"getPass", 1000}, Past{"editPass", ~0u}}) {
    SCOPED_TRACE(std::string(past.method) + " " + std::to_string(past.index));
    const OvFoundation::OvMethod* method = type.getMethod(past.method);
    ASSERT_NE(method, nullptr);
    // Starts with a number so that an untouched result can be noticed. The call itself must
    // succeed and replace 3.5 with a null object; `ok` tells that null from a field that holds no
    // object at all.
    OvField result(3.5);
    ASSERT_TRUE(method->invoke(scene, result, {OvField(past.index)}));
    bool ok = false;
    EXPECT_EQ(result.toOvObject(&ok), nullptr);
    EXPECT_TRUE(ok);
  }
  // The direct calls keep the same rule as the reflected ones: null past the end.
  EXPECT_EQ(scene->getPass(2), nullptr);
  EXPECT_EQ(scene->editPass(7), nullptr);

  // The updater is the scene manager's own, by address.
  for (const char* name : {"getSceneUpdater", "editSceneUpdater"}) {
    SCOPED_TRACE(name);
    const OvFoundation::OvMethod* method = type.getMethod(name);
    ASSERT_NE(method, nullptr);
    OvField updater;
    ASSERT_TRUE(method->invoke(scene, updater, {}));
    EXPECT_EQ(updater.toOvObject(), &scene->editSceneUpdater());
  }
  scene->destroy();
}

TEST(OvSceneRootTypesBehaviourTest, ContextDatesAndTimesTravelAsCopiesOfTheirOwnClass)
{
  // The context is counted, so the pointer ends it on every way out, including a failed assertion
  // that returns early.
  OvFoundation::OvRCPointer<OvFxContext> context(new OvFxContext);
  // The starting values differ from every value written below, so a write that should be refused
  // but went through would show.
  context->setDate(OvDate(2020, 5, 17));
  context->setTime(OvTime(3600.0));

  struct Write
  {
    const char* name;
    const char* attribute;
    OvField value;
    bool accepted;
  };
  // All writes go to the same context, one after the other, with the refused ones first. A field
  // must hold the exact class: the number 7200.0 is refused for the time, although an OvTime can
  // be built from a number.
  const Write writes[] = {
      {"a time for the date", "Date", OvField(OvTime(7200.0)), false},
      {"a date for the time", "Time", OvField(OvDate(1999, 1, 1)), false},
      {"a number for the time", "Time", OvField(7200.0), false},
      {"an empty field for the date", "Date", OvField(), false},
      {"a date for the date", "Date", OvField(OvDate(2021, 6, 1)), true},
      {"a time for the time", "Time", OvField(OvTime(1800.0)), true},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.name);
    // Both values are copied before each write, as a refused date must not disturb the time
    // either, and the other way round.
    const OvDate dateBefore = context->getDate();
    const double timeBefore = context->getTime().getTime();
    EXPECT_EQ(context->setAttributeValue(write.attribute, write.value), write.accepted);
    if (!write.accepted) {
      EXPECT_EQ(context->getDate(), dateBefore);
      EXPECT_EQ(context->getTime().getTime(), timeBefore);
    }
  }
  // The accepted writes are checked here, after the loop, which compares values just for the
  // refused ones.
  EXPECT_EQ(context->getDate(), OvDate(2021, 6, 1));
  EXPECT_EQ(context->getTime().getTime(), 1800.0);

  OvField time = context->getAttributeValue("Time");
  // Must hold before the typed reads below, which take the field to contain an OvTime.
  ASSERT_TRUE(time.isOfType<OvTime>());
  EXPECT_EQ(time.getValue<OvTime>().getTime(), 1800.0);
  context->setTime(OvTime(10.0));
  EXPECT_EQ(time.getValue<OvTime>().getTime(), 1800.0) << "the field holds a copy";
  // Tests the copy from the other side: writing 99 into the field's own value must leave the
  // context at the 10 set just before.
  const_cast<OvTime&>(time.getValue<OvTime>()).setTime(99.0);
  EXPECT_EQ(context->getTime().getTime(), 10.0);
}

} // namespace OvSceneRootTypesTestCases
