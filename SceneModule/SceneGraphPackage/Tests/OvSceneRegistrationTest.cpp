/*
 * Checks what the scene classes publish to the reflection layer. Tables of expected rows feed a
 * parameterised test that hands one class at a time to the shared comparison helper, and the tests
 * after it move from tables to live objects: made by registered name, made by invoking a
 * constructor entry with a field, and reached through a scene node's reflected signals. The scene
 * class table has a second use, as the factory test walks its names, so a class added there must
 * also be creatable without arguments. Objects made by name or constructor entry come back as base
 * pointers, and the test that made them ends them with destroy().
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace OvGraphics::Testing;
using OvScene::OvNodeInterface;
using OvScene::OvSceneNode;

namespace {

// The scene root, the scene pass and the classes that drive a scene, with every row they publish.
const std::vector<OvClassRows> gSceneClassRows = {
    {"OvSceneNode",
     "OvGroupNode",
     0,
     true,
     {constructor({}, typeid(OvSceneNode*), "create"),
      method("getPass", {&typeid(unsigned int)}, typeid(const OvGraphics::OvBaseGraphicsPass*)),
      method("editPass", {&typeid(unsigned int)}, typeid(OvGraphics::OvBaseGraphicsPass*)),
      method("getNbPasses", {}, typeid(unsigned int)),
      method("getSceneUpdater", {}, typeid(const OvScene::OvSceneUpdater*)),
      method("editSceneUpdater", {}, typeid(OvScene::OvSceneUpdater*))},
     {},
     {{"Passes", "getPass", nullptr, "editPass", "getNbPasses", nullptr, nullptr}}},
    {"OvScenePass", "OvGraphicsPipePass", 0, true, {}, {}, {}},
    {"OvSceneManager",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvScene::OvSceneManager*)), method("setScene", {&typeid(OvSceneNode*)}),
      method("getScene", {}, typeid(const OvSceneNode*)), method("editScene", {}, typeid(OvSceneNode*)),
      method("getSceneUpdater", {}, typeid(OvScene::OvSceneUpdater)),
      method("editSceneUpdater", {}, typeid(OvScene::OvSceneUpdater))},
     {},
     {}},
    {"OvSceneUpdater",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvScene::OvSceneUpdater*)), method("getScene", {}, typeid(const OvSceneNode*)),
      method("editScene", {}, typeid(OvSceneNode*)), method("getTime", {}, typeid(double)),
      method("setTime", {&typeid(double)}), method("getDeltaTime", {}, typeid(double)), method("resetRealTime", {}),
      method("pause", {}), method("resume", {}), method("setRealTimeEnabled", {&typeid(bool)}),
      method("isRealTimeEnabled", {}, typeid(bool)), method("isPaused", {}, typeid(bool))},
     {},
     {}},
};

// The shape modifiers publish a type, a parent, a version and a factory; the billboard and box
// modifiers also their default constructor under the class name.
const std::vector<OvClassRows> gShapeModifierRows = {
    {"OvBillboardModifier",
     "OvShapeModifier",
     1,
     true,
     {constructor({}, typeid(OvScene::OvBillboardModifier*))},
     {},
     {}},
    {"OvFixedSizeModifier",
     "OvShapeModifier",
     1,
     true,
     {constructor({&typeid(bool)}, typeid(OvScene::OvFixedSizeModifier*))},
     {},
     {}},
    {"OvDepthOffsetModifier",
     "OvShapeModifier",
     0,
     true,
     {constructor({&typeid(float)}, typeid(OvScene::OvDepthOffsetModifier*))},
     {},
     {}},
    {"OvBoxLODModifier", "OvShapeModifier", 0, true, {constructor({}, typeid(OvScene::OvBoxLODModifier*))}, {}, {}},
    {"OvEBFCModifier", "OvShapeModifier", 0, true, {constructor({}, typeid(OvScene::OvEBFCModifier*))}, {}, {}},
};

// Holds no state. The parameter is the whole row set of one class, so both tables can run through
// the same test body and each class passes or fails by itself.
class OvSceneRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

} // namespace

TEST_P(OvSceneRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Both instantiations belong to one suite, so their prefixes must differ. classRowsName supplies
// the last part of the test name, which has to be unique within a table.
INSTANTIATE_TEST_SUITE_P(SceneClasses, OvSceneRegistrationTest, ::testing::ValuesIn(gSceneClassRows), classRowsName);
INSTANTIATE_TEST_SUITE_P(ShapeModifiers, OvSceneRegistrationTest, ::testing::ValuesIn(gShapeModifierRows),
                         classRowsName);

// Every factory gives an object of its own class, which destroys cleanly.
TEST(OvSceneRegistrationFactoryTest, FactoriesMakeTheirClass)
{
  // Just the scene classes are walked here; the modifiers have their own test below, where the
  // defaults and the arguments are checked too.
  for (const OvClassRows& rows : gSceneClassRows) {
    SCOPED_TRACE(rows.name);
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(rows.name.c_str());
    ASSERT_NE(made, nullptr);
    // A non-null result is not enough: a factory that made the parent class, say
    // OvGraphicsPipePass for "OvScenePass", would get past the assertion above and fail on the
    // name.
    EXPECT_EQ(made->getObjectType().getName(), rows.name);
    made->destroy();
  }
}

// By name each modifier is made as its default; the constructor entry named after the class
// passes its argument on, and refuses a field of another kind.
TEST(OvSceneRegistrationFactoryTest, ModifiersAreMadeByNameAndThroughTheirConstructor)
{
  OvFoundation::OvObject* offset = OvFoundation::OvObject::create("OvDepthOffsetModifier");
  // Asserted, not expected, because the next line dereferences the same cast.
  ASSERT_NE(OvScene::OvDepthOffsetModifier::cast(offset), nullptr);
  // The comparison is exact and needs the f suffix: a default stored as the float 0.01f is not
  // equal to the double 0.01.
  EXPECT_EQ(OvScene::OvDepthOffsetModifier::cast(offset)->getOffset(), 0.01f);
  offset->destroy();
  OvFoundation::OvObject* fixed = OvFoundation::OvObject::create("OvFixedSizeModifier");
  ASSERT_NE(OvScene::OvFixedSizeModifier::cast(fixed), nullptr);
  // The default is false, so the "no zoom" case below, which passes true, can succeed only if the
  // argument really reaches the constructor.
  EXPECT_FALSE(OvScene::OvFixedSizeModifier::cast(fixed)->isNoZoom());
  fixed->destroy();
  OvFoundation::OvObject* culling = OvFoundation::OvObject::create("OvEBFCModifier");
  EXPECT_NE(OvScene::OvEBFCModifier::cast(culling), nullptr);
  culling->destroy();

  // One call of a constructor entry with a single argument. `made` is both the expected return of
  // invoke and the switch between the two halves of the loop; `check` may be null where `made` is
  // false, since the loop moves on before calling it.
  struct Case
  {
    const char* label;
    const char* type;
    OvFoundation::OvField argument;
    bool made;
    std::function<bool(OvFoundation::OvObject*)> check;
  };
  // The cases mark where conversion stops. The integer 2 is accepted for a float parameter and
  // arrives as 2.0f, but the integer 1 is not accepted for a bool, and the text "0.5" is refused,
  // not parsed.
  const std::vector<Case> cases = {
      {"an offset", "OvDepthOffsetModifier", OvFoundation::OvField(0.5f), true,
       [](OvFoundation::OvObject* o) { return OvScene::OvDepthOffsetModifier::cast(o)->getOffset() == 0.5f; }},
      {"an integer offset", "OvDepthOffsetModifier", OvFoundation::OvField(2), true,
       [](OvFoundation::OvObject* o) { return OvScene::OvDepthOffsetModifier::cast(o)->getOffset() == 2.0f; }},
      {"an offset as text", "OvDepthOffsetModifier", OvFoundation::OvField(std::string("0.5")), false, nullptr},
      {"no zoom", "OvFixedSizeModifier", OvFoundation::OvField(true), true,
       [](OvFoundation::OvObject* o) { return OvScene::OvFixedSizeModifier::cast(o)->isNoZoom(); }},
      {"an integer flag", "OvFixedSizeModifier", OvFoundation::OvField(1), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.label);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    OvFoundation::OvType::getType(c.type)->getConstructors(constructors);
    // Guards the access to element 0 below, and fails if a second constructor entry turns up, as
    // the loop would not know which one a case means.
    ASSERT_EQ(constructors.size(), 1u);
    OvFoundation::OvField result;
    // A constructor has no instance to act on, hence the null object; the new object comes back
    // through `result`.
    EXPECT_EQ(constructors[0].second->invoke(nullptr, result, {c.argument}), c.made);
    if (!c.made) {
      // A refused call must leave the result field as empty as it was before.
      EXPECT_TRUE(result.isEmpty());
      continue;
    }
    OvFoundation::OvObject* made = result.toOvObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), c.type);
    EXPECT_TRUE(c.check(made));
    made->destroy();
  }
}

namespace {

// Records the nodes a signal delivers, in order of arrival: the size tells how often it fired and
// the elements tell for which node. The pointers are not owned.
class OvNodeSignalReceiver : public OvFoundation::OvHasSlots
{
public:
  void onNode(OvNodeInterface* node) { mNodes.push_back(node); }
  std::vector<OvNodeInterface*> mNodes;
};

} // namespace

// The two node signals are reached by name and by index after the modification signal, and
// what is connected through the reflected access hears the scene's joins and leaves.
TEST(OvSceneNodeSignalTest, NodeAddedAndRemovedAreReflected)
{
  OvSceneNode* scene = OvSceneNode::create();
  // A second scene supplies signals of the same kind that do not belong to the first, for the
  // look-ups that must tell them apart.
  OvSceneNode* other = OvSceneNode::create();
  OvFoundation::OvSignal* modified = &scene->editModifiedSignal();
  OvFoundation::OvSignal* added = &scene->editNodeAddedSignal();
  OvFoundation::OvSignal* removed = &scene->editNodeRemovedSignal();

  // With true the inherited modification signal is counted as well, 1 + 2 = 3; with false just the
  // two node signals are.
  EXPECT_EQ(scene->getNbSignals(true), 3u);
  EXPECT_EQ(scene->getNbSignals(false), 2u);

  // Inherited signals come first, so the node signals start at index 1. Index 3 is the first one
  // past the end and must give null, as must 9, further out.
  const std::vector<std::pair<unsigned, OvFoundation::OvSignal*>> byIndex = {
      {0, modified}, {1, added}, {2, removed}, {3, nullptr}, {9, nullptr}};
  for (const auto& c : byIndex) {
    EXPECT_EQ(scene->editSignal(c.first), c.second) << "index " << c.first;
    EXPECT_EQ(scene->getSignal(c.first), c.second) << "index " << c.first;
  }
  // Names match exactly: a capital first letter, a missing inner capital or a trailing blank finds
  // nothing.
  const std::vector<std::pair<std::string, OvFoundation::OvSignal*>> byName = {
      {"nodeAdded", added},   {"nodeRemoved", removed}, {"modifiedSignal", modified},
      {"NodeAdded", nullptr}, {"nodeadded", nullptr},   {"nodeRemoved ", nullptr},
      {"", nullptr}};
  for (const auto& c : byName)
    EXPECT_EQ(scene->editSignal(c.first), c.second) << "'" << c.first << "'";

  const std::vector<std::pair<OvFoundation::OvSignal*, std::string>> names = {{added, "nodeAdded"},
                                                                              {removed, "nodeRemoved"},
                                                                              {modified, "modifiedSignal"},
                                                                              {&other->editNodeAddedSignal(), ""}};
  for (const auto& c : names)
    EXPECT_EQ(scene->getSignalName(*c.first), c.second) << c.second;
  EXPECT_EQ(scene->getSignalAccess(*added), 2u);
  EXPECT_EQ(scene->getSignalAccess(*removed), 2u);
  EXPECT_EQ(scene->getSignalAccess(*modified), 0u);
  // A signal of another scene is unknown here, even though it has a namesake in this one, and is
  // answered with all bits set.
  EXPECT_EQ(scene->getSignalAccess(other->editNodeRemovedSignal()), ~0u);

  // Each scene hands out its own signals.
  EXPECT_EQ(other->editSignal("nodeAdded"), &other->editNodeAddedSignal());
  // The comparison is by address, so it would catch a look-up that returned one signal shared by
  // all scenes.
  EXPECT_NE(other->editSignal("nodeAdded"), added);

  // Two receivers, so that a node reported on the wrong signal shows up in the wrong list. As
  // locals of the test they are still alive when the scene is destroyed at the end.
  OvNodeSignalReceiver joined, left;
  // The reflected access returns the base signal, while connecting needs the argument type. The
  // cast gives null if the signal carries another signature. One signal is fetched by name and the
  // other by index, so both routes are proved to lead to a working signal.
  auto* typedAdded = dynamic_cast<OvFoundation::OvSignal1<OvNodeInterface*>*>(scene->editSignal("nodeAdded"));
  auto* typedRemoved = dynamic_cast<OvFoundation::OvSignal1<OvNodeInterface*>*>(scene->editSignal(2u));
  ASSERT_NE(typedAdded, nullptr);
  ASSERT_NE(typedRemoved, nullptr);
  ASSERT_TRUE(typedAdded->connect(
      OvFoundation::OvSlot1<OvNodeSignalReceiver, OvNodeInterface*>(&joined, &OvNodeSignalReceiver::onNode)));
  ASSERT_TRUE(typedRemoved->connect(
      OvFoundation::OvSlot1<OvNodeSignalReceiver, OvNodeInterface*>(&left, &OvNodeSignalReceiver::onNode)));

  OvScene::OvNode* node = OvScene::OvNode::create();
  ASSERT_TRUE(scene->insertChild(node, 0));
  // Checked straight after the insertion: the signal has to fire during the call, and just once.
  ASSERT_EQ(joined.mNodes.size(), 1u);
  EXPECT_EQ(joined.mNodes[0], node);
  EXPECT_TRUE(left.mNodes.empty());
  // The removed node is handed back still alive, which is why the test can compare it and then has
  // to destroy it itself.
  EXPECT_EQ(scene->removeChild(*node, false), node);
  ASSERT_EQ(left.mNodes.size(), 1u);
  EXPECT_EQ(left.mNodes[0], node);
  // Leaving must not be announced as another join, so the first list still holds one entry.
  EXPECT_EQ(joined.mNodes.size(), 1u);

  node->destroy();
  other->destroy();
  scene->destroy();
}
