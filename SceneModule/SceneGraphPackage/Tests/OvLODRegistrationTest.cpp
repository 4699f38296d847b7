/*
 * Checks what the type registry says about the level-of-detail decorators, their switchers and the
 * cache-group classes, and that calls made by name reach the real members. A table of expected
 * rows drives one parameterized test, while the other tests work on live objects through
 * attributes, static methods and constructors found by name. Global settings and the default
 * switcher are shared by the whole process, so a test that changes one saves the old value first
 * and writes it back. The test that stops a class does so in a child process for the same reason.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvURL.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODRegistrationTestCases {

using namespace OvGraphics::Testing;
using OvScene::OvLODDecorator;
using OvScene::OvLODGroupDecorator;
using OvScene::OvLODSwitcher;
using OvScene::OvLODSwitcherInterface;

// One row is one test, so a class is added here by adding a row. An attribute entry names its
// accessors by position: getter, setter, editor, counter, inserter, remover, with the tail left
// out where there is none. "Switcher" stops after the editor and "Levels" uses all six. The
// accessor names repeat names from the row's method list, so a renamed accessor has to be changed
// in both places. OvLODSwitcherInterface is the one row holding false, and it is also the class
// that OvObject::create answers with null further down.
const std::vector<OvClassRows> gLODRows = {
    {"OvLODDecorator",
     "OvNodeDecorator",
     1,
     true,
     {method("getMode", {}, typeid(OvLODDecorator::OvMode)), method("setMode", {&typeid(OvLODDecorator::OvMode)}),
      method("getRange", {}, typeid(OvFoundation::OvVec2<double>)),
      method("setRange", {&typeid(OvFoundation::OvVec2<double>)}),
      method("getCenter", {}, typeid(OvFoundation::OvVec3<double>)),
      method("setCenter", {&typeid(OvFoundation::OvVec3<double>)})},
     {},
     {{"Mode", "getMode", "setMode"}, {"Range", "getRange", "setRange"}, {"Center", "getCenter", "setCenter"}}},
    {"OvLODGroupDecorator",
     "OvNodeDecorator",
     2,
     true,
     {staticMethod("setGlobalFactor", {&typeid(float)}), staticMethod("getGlobalFactor", {}, typeid(float)),
      method("getSwitcher", {}, typeid(const OvLODSwitcherInterface*)),
      method("editSwitcher", {}, typeid(OvLODSwitcherInterface*)),
      method("setSwitcher", {&typeid(OvLODSwitcherInterface*)}),
      method("setMode", {&typeid(OvLODGroupDecorator::OvLODMode)}),
      method("getMode", {}, typeid(OvLODGroupDecorator::OvLODMode)), method("setHysteresis", {&typeid(float)}),
      method("getHysteresis", {}, typeid(float)), method("insertLevel", {&typeid(float), &typeid(unsigned int)}),
      method("setLevel", {&typeid(float), &typeid(unsigned int)}), method("getNbLevels", {}, typeid(unsigned int)),
      method("getLevel", {&typeid(unsigned int)}, typeid(float)),
      method("editLevel", {&typeid(unsigned int)}, typeid(float&)), method("removeLevel", {&typeid(unsigned int)}),
      method("getBestResolutionLevel", {}, typeid(int)), method("getLowerResolutionLevel", {}, typeid(int))},
     {},
     {{"LODMode", "getMode", "setMode"},
      {"Hysteresis", "getHysteresis", "setHysteresis"},
      {"Switcher", "getSwitcher", "setSwitcher", "editSwitcher"},
      {"Levels", "getLevel", "setLevel", "editLevel", "getNbLevels", "insertLevel", "removeLevel"}}},
    {"OvLODSwitcherInterface",
     "OvObject",
     0,
     false,
     {staticMethod("setDefault", {&typeid(OvLODSwitcherInterface*)}),
      staticMethod("getDefault", {}, typeid(OvLODSwitcherInterface*))},
     {},
     {}},
    {"OvLODSwitcher",
     "OvLODSwitcherInterface",
     0,
     true,
     {staticMethod("setGlobalTransitionEnabled", {&typeid(bool)}),
      staticMethod("isGlobalTransitionEnabled", {}, typeid(bool)), method("setTransitionEnabled", {&typeid(bool)}),
      method("isTransitionEnabled", {}, typeid(bool)), method("setMaxCacheGroupDepth", {&typeid(unsigned int)}),
      method("getMaxCacheGroupDepth", {}, typeid(unsigned int)), method("setMaxLODDepth", {&typeid(unsigned int)}),
      method("getMaxLODDepth", {}, typeid(unsigned int)), method("setCanJumpLevel", {&typeid(bool)}),
      method("canJumpLevel", {}, typeid(bool)), method("getReferenceTransitionLength", {}, typeid(double)),
      method("setReferenceTransitionLength", {&typeid(double)}),
      method("isWaitForCommittedResources", {}, typeid(bool)), method("setWaitForCommittedResources", {&typeid(bool)})},
     {},
     {{"TransitionEnabled", "isTransitionEnabled", "setTransitionEnabled"},
      {"TransitionLength", "getReferenceTransitionLength", "setReferenceTransitionLength"},
      {"WaitForCommittedResources", "isWaitForCommittedResources", "setWaitForCommittedResources"},
      {"CanJumpLevel", "canJumpLevel", "setCanJumpLevel"},
      {"MaxCacheGroupDepth", "getMaxCacheGroupDepth", "setMaxCacheGroupDepth"},
      {"MaxLODDepth", "getMaxLODDepth", "setMaxLODDepth"}}},
    {"OvLODTileSwitcher", "OvLODSwitcher", 0, true, {}, {}, {}},
    {"OvCacheGroupNode",
     "OvGroupNode",
     1,
     true,
     {constructor({}, typeid(OvScene::OvCacheGroupNode*), "create"),
      constructor({&typeid(OvFoundation::OvURL)}, typeid(OvScene::OvCacheGroupNode*), "create"),
      constructor({&typeid(OvFoundation::OvURL), &typeid(OvFoundation::OvBox<double>)},
                  typeid(OvScene::OvCacheGroupNode*), "create"),
      staticMethod("getCacheGroupPoolIndex", {}, typeid(int)),
      staticMethod("getDefaultLoadingPriority", {}, typeid(int)),
      staticMethod("setDefaultLoadingPriority", {&typeid(int)}),
      method("getResourceCacheData", {}, typeid(OvGraphics::OvObjectResourceCacheData*)),
      method("setResourceCacheData", {&typeid(OvGraphics::OvObjectResourceCacheData*)}),
      method("setLocalBound", {&typeid(OvFoundation::OvBox<double>)}), method("unload", {}),
      staticMethod("isDebugProxyBoundEnabled", {}, typeid(bool)),
      staticMethod("setDebugProxyBoundEnabled", {&typeid(bool)}),
      staticMethod("setComputeDistanceToCameraMode", {&typeid(OvScene::OvCacheGroupNode::OvComputeDistanceMode)}),
      staticMethod("getComputeDistanceToCameraMode", {}, typeid(OvScene::OvCacheGroupNode::OvComputeDistanceMode))},
     {},
     {{"ResourceCacheData", "getResourceCacheData", "setResourceCacheData"}}},
    {"OvCacheGroupLoaderItem",
     "OvCacheDataLoaderItem",
     0,
     true,
     {constructor({}, typeid(OvScene::OvCacheGroupLoaderItem*))},
     {},
     {}},
};

// Needs no state of its own: the parameter is the whole input, a copy of one table row.
class OvLODRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvLODRegistrationTest, RegistersExactlyItsRows)
{
  // The comparison lies entirely in this helper. As the test name says, it is meant to be exact,
  // so a newly registered method or attribute needs its entry in the row too.
  expectRegisteredAsTabled(GetParam());
}

// classRowsName turns a row into the test's suffix. GoogleTest wants these suffixes unique within
// the suite, so a class should have one row only.
INSTANTIATE_TEST_SUITE_P(LODAndCacheClasses, OvLODRegistrationTest, ::testing::ValuesIn(gLODRows), classRowsName);

TEST(OvLODStartTest, TheLibraryInstallsATileSwitcherAndTheModeFieldType)
{
  // Reads the default as the library start left it. This holds only while each test that installs
  // another default puts the first one back, as the round-trip test below does.
  OvLODSwitcherInterface* installed = OvLODSwitcherInterface::getDefault();
  const OvScene::OvLODTileSwitcher* tile = OvScene::OvLODTileSwitcher::cast(installed);
  // The cast answers null for any other switcher class, and the next lines dereference the result,
  // so the test has to end here in that case.
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->canJumpLevel());
  EXPECT_EQ(tile->getMaxCacheGroupDepth(), 2u);
  EXPECT_NE(OvFoundation::OvFieldManager::get().getHolderPtrTableFromIdentifier("OvLODModeField"), nullptr);
  // The decorator registry offers both decorators for a group, only the LOD decorator for a leaf.
  const auto forGroups = OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvGroupNode::getType());
  // Types are compared by address: each class has one type object, and the registry hands out
  // pointers to it.
  EXPECT_NE(std::find(forGroups.begin(), forGroups.end(), &OvLODGroupDecorator::getType()), forGroups.end());
  EXPECT_NE(std::find(forGroups.begin(), forGroups.end(), &OvLODDecorator::getType()), forGroups.end());
  const auto forLeaves = OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType());
  EXPECT_EQ(std::find(forLeaves.begin(), forLeaves.end(), &OvLODGroupDecorator::getType()), forLeaves.end());
}

// The levels are reached through the container: counted by getNbLevels, read by getLevel at
// the index, added by insertLevel at the index, written by setLevel, removed by removeLevel.
TEST(OvLODGroupTypesTest, LevelsAreAContainerOverTheLevelMembers)
{
  // Creation by name gives back the base class, so the cast also proves that the name leads to the
  // right class.
  OvLODGroupDecorator* group =
      dynamic_cast<OvLODGroupDecorator*>(OvFoundation::OvObject::create("OvLODGroupDecorator"));
  ASSERT_NE(group, nullptr);
  // The attribute belongs to the type and not to the object. That is why it is fetched once and
  // the group is passed to each call below.
  const OvFoundation::OvAttributeInterface* levels = group->getAttribute("Levels");
  ASSERT_NE(levels, nullptr);
  // The cases form a sequence: each one works on the list the case before it left, so they can't
  // be reordered or run alone.
  struct Case
  {
    const char* name;
    // Answers true when the step went as intended. The refused text is therefore negated: addValue
    // has to fail for the case to pass.
    std::function<bool()> run;
    // The complete list after the step, not only the changed level, so a step that moves or
    // overwrites a neighbour shows up.
    std::vector<float> expected;
  };
  // Traced through: the empty list becomes 10, then 5 10. Adding 7 at index 1 pushes 10 to index
  // 2, and writing 12 there gives 5 7 12. The text leaves that as it is, and removing index 0 ends
  // with 7 12. In the first case index 0 is both the front and the end, since the list is still
  // empty.
  const std::vector<Case> cases = {
      {"add at the end", [&]() { return levels->addValue(group, OvFoundation::OvField(10.0f), 0); }, {10.0f}},
      {"add in front", [&]() { return levels->addValue(group, OvFoundation::OvField(5.0f), 0); }, {5.0f, 10.0f}},
      {"add an integer between",
       [&]() { return levels->addValue(group, OvFoundation::OvField(7), 1); },
       {5.0f, 7.0f, 10.0f}},
      {"write the last",
       [&]() { return levels->setValue(group, OvFoundation::OvField(12.0f), 2); },
       {5.0f, 7.0f, 12.0f}},
      {"refuse a text",
       [&]() { return !levels->addValue(group, OvFoundation::OvField(std::string("3")), 0); },
       {5.0f, 7.0f, 12.0f}},
      {"remove the first",
       [&]() {
         // Only fills the parameter; what removeValue leaves in it is not checked.
         OvFoundation::OvField removed;
         return levels->removeValue(group, removed, 0, true);
       },
       {7.0f, 12.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed step would make every later expectation wrong as well, so the test ends instead of
    // going on.
    ASSERT_TRUE(c.run());
    unsigned count = 0;
    ASSERT_TRUE(levels->getNbValues(group, count));
    // The count is taken both through the attribute and from the group itself, so the container
    // can't agree merely with itself. It also has to match before the loop below uses it to index
    // the expected list.
    ASSERT_EQ(count, c.expected.size());
    ASSERT_EQ(group->getNbLevels(), c.expected.size());
    for (unsigned index = 0; index < count; ++index) {
      OvFoundation::OvField value;
      ASSERT_TRUE(levels->getValue(group, value, index));
      // The 7 was added as an integer. It has to come back as a float, which shows that it was
      // converted on the way in and not stored as given.
      ASSERT_TRUE(value.isOfType<float>());
      EXPECT_EQ(value.getValue<float>(), c.expected[index]) << "level " << index;
      EXPECT_EQ(group->getLevel(index), c.expected[index]);
    }
  }
  // Past the last level the container reads and edits 0 and the list stays as it is.
  for (unsigned index : {2u, 100u}) {
    SCOPED_TRACE(index);
    OvFoundation::OvField value;
    ASSERT_TRUE(levels->getValue(group, value, index));
    EXPECT_EQ(value, OvFoundation::OvField(0.0f));
    OvFoundation::OvField edited;
    ASSERT_TRUE(levels->editValue(group, edited, index));
    EXPECT_EQ(edited, OvFoundation::OvField(0.0f));
    // Writing and removing past the end both report success although nothing changes. A caller
    // can't tell from the return value whether a level was touched; the checks after the loop show
    // that 7 and 12 are still there.
    EXPECT_TRUE(levels->setValue(group, OvFoundation::OvField(1.0f), index));
    OvFoundation::OvField removed;
    EXPECT_TRUE(levels->removeValue(group, removed, index, true));
  }
  EXPECT_EQ(group->getNbLevels(), 2u);
  EXPECT_EQ(group->getLevel(0), 7.0f);
  EXPECT_EQ(group->getLevel(1), 12.0f);
  group->destroy();
}

// Every switcher setting gives back through its attribute what was written to it; the global
// settings and the default switcher are reached without an object.
TEST(OvLODGroupTypesTest, SwitcherSettingsAndStaticsRoundTrip)
{
  OvLODSwitcher* switcher = OvLODSwitcher::cast(OvFoundation::OvObject::create("OvLODSwitcher"));
  ASSERT_NE(switcher, nullptr);
  // This reference has to last through the time the switcher stands in as the default and is then
  // replaced. It is given back in the last line of the test.
  switcher->addReference();
  struct Case
  {
    const char* attribute;
    OvFoundation::OvField written;
  };
  // Each field has the type its setter takes: unsigned for the depths, bool for the switches,
  // double for the length. The two depths get different numbers, 7 and 5, so that they can't be
  // mistaken for each other.
  const std::vector<Case> cases = {
      {"MaxLODDepth", OvFoundation::OvField(7u)},          {"CanJumpLevel", OvFoundation::OvField(false)},
      {"MaxCacheGroupDepth", OvFoundation::OvField(5u)},   {"WaitForCommittedResources", OvFoundation::OvField(true)},
      {"TransitionEnabled", OvFoundation::OvField(false)}, {"TransitionLength", OvFoundation::OvField(2.5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    ASSERT_TRUE(switcher->setAttributeValue(c.attribute, c.written));
    EXPECT_EQ(switcher->getAttributeValue(c.attribute), c.written);
  }
  // Read through the members this time. Two attributes wired to each other's accessors would still
  // pass the loop above, but here 7 and 5 would come out exchanged.
  EXPECT_EQ(switcher->getMaxLODDepth(), 7u);
  EXPECT_FALSE(switcher->canJumpLevel());
  EXPECT_EQ(switcher->getMaxCacheGroupDepth(), 5u);
  EXPECT_TRUE(switcher->isWaitForCommittedResources());
  EXPECT_EQ(OvFoundation::OvObject::create("OvLODSwitcherInterface"), nullptr);

  const OvFoundation::OvType& groupType = OvLODGroupDecorator::getType();
  // The factor is shared by all groups of the process, so the old one is kept and written back
  // once both calls by name are checked.
  const float factor = OvLODGroupDecorator::getGlobalFactor();
  OvFoundation::OvField result;
  // A static method is invoked with a null object. The setter returns nothing, yet the call still
  // takes a result field.
  ASSERT_TRUE(groupType.getStaticMethod("setGlobalFactor")->invoke(nullptr, result, {OvFoundation::OvField(3.0f)}));
  EXPECT_EQ(OvLODGroupDecorator::getGlobalFactor(), 3.0f);
  ASSERT_TRUE(groupType.getStaticMethod("getGlobalFactor")->invoke(nullptr, result, {}));
  EXPECT_EQ(result, OvFoundation::OvField(3.0f));
  OvLODGroupDecorator::setGlobalFactor(factor);

  // The installed default is kept alive while another one stands in.
  const OvFoundation::OvType& interfaceType = OvLODSwitcherInterface::getType();
  OvLODSwitcherInterface* installed = OvLODSwitcherInterface::getDefault();
  ASSERT_NE(installed, nullptr);
  installed->addReference();
  // The field is made from an interface pointer because that is the parameter type registered for
  // setDefault; a field made from the derived pointer would carry another type.
  ASSERT_TRUE(interfaceType.getStaticMethod("setDefault")
                  ->invoke(nullptr, result, {OvFoundation::OvField(static_cast<OvLODSwitcherInterface*>(switcher))}));
  EXPECT_EQ(OvLODSwitcherInterface::getDefault(), switcher);
  OvFoundation::OvField current;
  ASSERT_TRUE(interfaceType.getStaticMethod("getDefault")->invoke(nullptr, current, {}));
  EXPECT_EQ(current.toOvObject(), switcher);
  ASSERT_TRUE(interfaceType.getStaticMethod("setDefault")
                  ->invoke(nullptr, result, {OvFoundation::OvField(static_cast<OvLODSwitcherInterface*>(installed))}));
  EXPECT_EQ(OvLODSwitcherInterface::getDefault(), installed);
  // Released only now that the old default is installed again. Given back while the other switcher
  // stood in, this could have been its last reference.
  installed->removeReference();
  switcher->removeReference();
}

// Whether a visitor has a function of its own for a node type: a probe inserted for the type
// is kept only when the type has none (the first function of a type stays), and then runs.
bool gProbeRan = false;
template <class V> void probe(V&, const OvScene::OvNodeInterface*)
{
  gProbeRan = true;
}

template <class V> bool hasOwnFunction(V& visitor, const OvScene::OvNodeInterface* node)
{
  // Cleared for each question, since an earlier probe may have left it true.
  gProbeRan = false;
  V::insertMethod(&probe<V>, node->getObjectType());
  visitor.applyTo(node);
  const bool ran = gProbeRan;
  // Only a probe that ran is in the table, so only then is it taken out. If it did not run, the
  // entry belongs to the class itself and removing it would destroy what is being asked about. A
  // probe left behind would do harm too: the first function of a type stays, so a later
  // initializeClass could not put its own in.
  if (ran)
    V::removeMethod(node->getObjectType());
  return !ran;
}

// The class is stopped in a child process only: the rest of the program keeps it. A type made
// without the class's start has neither visitor function nor registry entry; the start gives
// it both, once.
TEST(OvLODGroupTypesTest, TheGroupDecoratorVisitsAndDecoratesGroupsBetweenStartAndStop)
{
  // In this style GoogleTest starts the program anew for the child instead of only forking, so the
  // child reaches the statement with a library freshly started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each check owns one bit of the exit code, so a failing code tells which ones failed: 20, for
  // example, is 4 plus 16, the visitors at the start and the type made without the class's start.
  // Checks run in life-cycle order, and the sum of all bits, 63, fits an exit status. Stop and
  // start are each called twice to show that the second call changes nothing.
  EXPECT_EXIT(
      {
        auto offered = []() {
          const auto types = OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvGroupNode::getType());
          // Counted and not merely searched for: a second start that registered the decorator
          // again would give 2 where 1 is expected.
          return std::count(types.begin(), types.end(), OvLODGroupDecorator::msType);
        };
        auto visited = []() {
          OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvLODGroupDecorator");
          OvLODGroupDecorator* decorator = dynamic_cast<OvLODGroupDecorator*>(made);
          OvScene::OvRayIntersectVisitor ray;
          ray.setBBCheckActivated(false);
          // Collected nodes are tested after the walk: the probe must run while it is met.
          ray.setAlgorithm(OvScene::OvRayIntersectVisitor::eTestWhenMet);
          OvScene::OvGraphicsObjectFinderVisitor finder;
          // Both visitors are asked before the results are combined, so neither is skipped when
          // the other has no function.
          const bool ownRay = hasOwnFunction(ray, decorator);
          const bool ownFinder = hasOwnFunction(finder, decorator);
          decorator->destroy();
          // The count keeps the half-way state apart: 1 means that only one visitor knows the
          // class, which fails both the checks for 2 and those for 0.
          return ownRay && ownFinder ? 2 : (ownRay || ownFinder ? 1 : 0);
        };
        int failed = offered() == 1 ? 0 : 1;
        if (&OvScene::OvNodeDecorator::getAssociatedNodeType(OvLODGroupDecorator::getType()) !=
            &OvScene::OvGroupNode::getType())
          failed |= 2;
        if (visited() != 2)
          failed |= 4;
        OvLODGroupDecorator::finalizeClass();
        OvLODGroupDecorator::finalizeClass();
        if (OvFoundation::OvType::getType("OvLODGroupDecorator") != nullptr)
          failed |= 8;
        OvLODGroupDecorator::initializeType();
        if (offered() != 0 || visited() != 0)
          failed |= 16;
        OvLODGroupDecorator::initializeClass();
        OvLODGroupDecorator::initializeClass();
        if (offered() != 1 || visited() != 2)
          failed |= 32;
        ::_exit(failed);
      },
      ::testing::ExitedWithCode(0), "");
}

// The cache-group node's constructors are told apart by their argument count, its statics
// answer without object, and it writes and creates itself through its own stream functions.
TEST(OvCacheGroupTypeTest, ConstructorsStaticsAndStreamFunctionsByName)
{
  using OvFoundation::OvField;
  using OvScene::OvCacheGroupNode;
  const OvFoundation::OvType& type = OvCacheGroupNode::getType();
  OvFoundation::OvType::OvNamedMethodVector constructors;
  type.getConstructors(constructors);
  // The records are used by index below: 0 takes nothing, 1 a URL, 2 a URL and a box. That is
  // their order in the table above.
  ASSERT_EQ(constructors.size(), 3u);

  struct TooFew
  {
    const char* label;
    unsigned record;
    std::vector<OvField> arguments;
  };
  // Each row hands a constructor fewer fields than it has parameters, down to one of two for the
  // bounded form. The URL is never loaded, because the call has to be refused first.
  const TooFew tooFew[] = {
      {"the URL form without fields", 1, {}},
      {"the bounded form without fields", 2, {}},
      {"the bounded form with the URL alone", 2, {OvField(OvFoundation::OvURL("file:///none.k3a"))}},
  };
  for (const TooFew& c : tooFew) {
    SCOPED_TRACE(c.label);
    // Filled with 5 beforehand, so that a refused call which still wrote its result would be
    // noticed.
    OvField made(5);
    EXPECT_FALSE(constructors[c.record].second->invoke(nullptr, made, c.arguments));
    EXPECT_EQ(made.toInt(), 5) << "nothing is made";
  }
  OvField made;
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {}));
  OvCacheGroupNode* node = OvCacheGroupNode::cast(made.toOvObject());
  ASSERT_NE(node, nullptr);
  node->destroy();

  OvField index;
  ASSERT_TRUE(type.getStaticMethod("getCacheGroupPoolIndex")->invoke(nullptr, index));
  EXPECT_EQ(index.toInt(), OvCacheGroupNode::getCacheGroupPoolIndex());
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  ASSERT_NE(manager, nullptr);
  // The index the node class reports must be the one the resource manager keeps for the loader
  // item type; otherwise nodes would look in one pool and their loader would belong to another.
  EXPECT_EQ(manager->getPoolIndex(OvScene::OvCacheGroupLoaderItem::getType()), index.toInt());
  ASSERT_NE(manager->getPool(unsigned(index.toInt())), nullptr);
  // The limit is 128 * 1024 * 1024.
  EXPECT_EQ(manager->getPool(unsigned(index.toInt()))->getMaxMemory(), 134217728);

  // The distance mode travels as its integer; the class-wide setting is put back.
  const OvCacheGroupNode::OvComputeDistanceMode before = OvCacheGroupNode::getComputeDistanceToCameraMode();
  const int other = before == OvCacheGroupNode::eDistanceToViewAxis ? 0 : 1;
  // An integer field is accepted where the registered parameter type is the enum. This call also
  // uses the form of invoke without a result field.
  EXPECT_TRUE(type.getStaticMethod("setComputeDistanceToCameraMode")->invoke(nullptr, {OvField(other)}));
  EXPECT_EQ(int(OvCacheGroupNode::getComputeDistanceToCameraMode()), other);
  OvField mode;
  ASSERT_TRUE(type.getStaticMethod("getComputeDistanceToCameraMode")->invoke(nullptr, mode));
  EXPECT_EQ(mode.toInt(), other);
  OvCacheGroupNode::setComputeDistanceToCameraMode(before);

  // Function addresses are compared, which tells an override from an inherited function. Writing,
  // creating and loading from a URL are the class's own, while reading stays the one of OvObject.
  EXPECT_EQ(type.getWriteObjectMethod(), &OvCacheGroupNode::writeObject);
  EXPECT_EQ(type.getCreateObjectMethod(), &OvCacheGroupNode::createCacheGroupFromStream);
  EXPECT_EQ(type.getReadObjectMethod(), &OvFoundation::OvObject::readObject);
  EXPECT_EQ(type.getLoadObjectFromURLMethod(), &OvCacheGroupNode::loadNodeInCache);
  EXPECT_NE(OvScene::OvGroupNode::getType().getWriteObjectMethod(), &OvCacheGroupNode::writeObject)
      << "the parent keeps its own";
}

} // namespace OvLODRegistrationTestCases
