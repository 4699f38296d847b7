/*
 * Checks how decorator and extension classes are registered, and the registry that records which
 * node types a decorator may decorate. Tables drive the comparison of registered members and the
 * association lookups; the other tests stop and restart classes, create them by name and try to
 * overwrite attributes that have no setter. Type objects and the registry are shared by the whole
 * process, so the tests that tear them down work in a child process and report through its exit
 * code. In those tests the order of the finalizeClass and initializeClass calls is itself what is
 * being tested.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDecoratorTypesTestCases {

using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvType;
using OvScene::OvNodeDecorator;
using OvScene::OvNodeInterface;

// The nullptr in the "Reference" row stands where a setter would be named: the reference can be
// read and edited but not replaced, which ReferenceAndPropertiesRefuseWrites checks on a live
// object. The false in the OvNodeDecorator row agrees with CreatesByNameOnlyTheConcreteTypes,
// where the factory makes no object of that name.
const std::vector<OvClassRows> gDecoratorBaseRows = {
    {"OvNodeDecorator",
     "OvNodeInterface",
     0,
     false,
     {method("getReference", {}, typeid(const OvNodeInterface*)),
      method("editReference", {}, typeid(OvNodeInterface*))},
     {},
     {{"Reference", "getReference", nullptr, "editReference"}}},
    // A plain extension (what the base's clone makes) is read back from a file through the factory.
    {"OvNodeExtension", "OvObject", 0, true, {}, {}, {}},
};

// Carries no state; it gives the two row tables one test body that can be instantiated for each of
// them.
class OvDecoratorTypesTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvDecoratorTypesTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(DecoratorAndExtensionBases, OvDecoratorTypesTest, ::testing::ValuesIn(gDecoratorBaseRows),
                         classRowsName);

// The info decorator shows its three helpers through flags; the switch decorator's preset is
// chosen by its index (the form taking a set of child states is left to the class).
const std::vector<OvClassRows> gDecoratorRows = {
    {"OvNodeInfoDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("setAxisAlignedBoundVisible", {&typeid(bool)}), method("isAxisAlignedBoundVisible", {}, typeid(bool)),
      method("setLocalBoundVisible", {&typeid(bool)}), method("isLocalBoundVisible", {}, typeid(bool)),
      method("setLocalFrameVisible", {&typeid(bool)}), method("isLocalFrameVisible", {}, typeid(bool))},
     {},
     {{"AxisAlignedBoundVisible", "isAxisAlignedBoundVisible", "setAxisAlignedBoundVisible"},
      {"LocalBoundVisible", "isLocalBoundVisible", "setLocalBoundVisible"},
      {"LocalFrameVisible", "isLocalFrameVisible", "setLocalFrameVisible"}}},
    {"OvSwitchDecorator",
     "OvNodeDecorator",
     1,
     true,
     {method("usePreset", {&typeid(unsigned int)}), method("getPreset", {}, typeid(unsigned int))},
     {},
     {{"Preset", "getPreset", "usePreset"}}},
};

// This instantiation needs a prefix different from the one above, since both belong to the same
// suite and the prefix keeps their test names apart.
INSTANTIATE_TEST_SUITE_P(Decorators, OvDecoratorTypesTest, ::testing::ValuesIn(gDecoratorRows), classRowsName);

// The node type each decorator decorates, as the library start records it.
struct OvDecoratedPair
{
  // Looked up by name when the test runs, so a class that was not registered shows up as a null
  // type and stops the test there.
  const char* decorator;
  // A function and not a type reference, because the table is built before main, when the types
  // need not be registered yet. The test calls it once they are.
  const OvType& (*nodeType)();
};

const std::vector<OvDecoratedPair> gDecoratedPairs = {
    {"OvNodeLinkDecorator", &OvNodeInterface::getType},          {"OvPassDecorator", &OvNodeInterface::getType},
    {"OvShadowCasterDecorator", &OvScene::OvShapeNode::getType}, {"OvNodeInfoDecorator", &OvNodeInterface::getType},
    {"OvSwitchDecorator", &OvScene::OvGroupNode::getType},
};

// Tells by address whether the decorator type is in the list for the node type. Both parameters
// have the same type, so swapping them would still compile: the decorator comes first.
bool offered(const OvType& decorator, const OvType& node)
{
  const std::vector<const OvType*> types = OvNodeDecorator::getAvailableDecoratorTypes(node);
  return std::find(types.begin(), types.end(), &decorator) != types.end();
}

TEST(OvDecoratorTypesBehaviourTest, RegistryKnowsTheNodeTypeOfEachDecorator)
{
  for (const OvDecoratedPair& pair : gDecoratedPairs) {
    SCOPED_TRACE(pair.decorator);
    const OvType* decorator = OvType::getType(pair.decorator);
    ASSERT_NE(decorator, nullptr);
    // The association names one exact node type, while the list asked for on the next line may
    // also serve types derived from it: OvPassDecorator is associated with OvNodeInterface and is
    // offered for a group in the restart test below.
    EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(*decorator), &pair.nodeType());
    EXPECT_TRUE(offered(*decorator, pair.nodeType()));
  }
  // The shadow caster decorates shapes only, the switch groups only.
  EXPECT_FALSE(offered(OvScene::OvShadowCasterDecorator::getType(), OvScene::OvGroupNode::getType()));
  EXPECT_FALSE(offered(OvScene::OvSwitchDecorator::getType(), OvScene::OvShapeNode::getType()));
}

// The classes are stopped in a child process only: the rest of the program keeps them.
TEST(OvDecoratorTypesBehaviourTest, StoppedDecoratorsLeaveTheRegistryAndComeBackOnce)
{
  // In this style the child runs the test program afresh up to this test and does not go on from a
  // bare fork, so it does not inherit locks held by other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Four stops must remove three entries, because the second stop of OvShadowCasterDecorator has
  // nothing left to remove. All three decorators are offered for a shape, two through
  // OvNodeInterface and one through OvShapeNode, hence before - 3. The findings are gathered in
  // one bool because an expectation that failed in the child would not be counted in the parent;
  // _exit passes the bool on as the exit code without running exit handlers or static destructors.
  EXPECT_EXIT(
      {
        const OvType& shape = OvScene::OvShapeNode::getType();
        const std::size_t before = OvNodeDecorator::getAvailableDecoratorTypes(shape).size();
        OvScene::OvNodeLinkDecorator::finalizeClass();
        OvScene::OvPassDecorator::finalizeClass();
        OvScene::OvShadowCasterDecorator::finalizeClass();
        OvScene::OvShadowCasterDecorator::finalizeClass();
        bool sound = OvNodeDecorator::getAvailableDecoratorTypes(shape).size() == before - 3;
        sound = sound && OvType::getType("OvPassDecorator") == nullptr;
        // Started twice: one entry each.
        for (int round = 0; round < 2; ++round) {
          // The first round restores the three entries and the second must add none. With 8
          // decorators offered at the start, the count would go 8, 5, 8, 8, and not end at 11.
          OvScene::OvNodeLinkDecorator::initializeClass();
          OvScene::OvPassDecorator::initializeClass();
          OvScene::OvShadowCasterDecorator::initializeClass();
        }
        sound = sound && OvNodeDecorator::getAvailableDecoratorTypes(shape).size() == before;
        sound = sound && offered(OvScene::OvPassDecorator::getType(), OvScene::OvGroupNode::getType());
        sound = sound && offered(OvScene::OvShadowCasterDecorator::getType(), shape);
        ::_exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A decorator stopped after the decorator base finds no registry and does nothing; a
// decorator started before the base starts the base (and the registry) itself.
TEST(OvDecoratorTypesBehaviourTest, DecoratorsStopAfterAndStartBeforeTheirBase)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Stopping the base first clears msType and leaves the list empty, so the three stops that
  // follow run without a registry. Starting OvPassDecorator alone must then bring msType back
  // before its own type is registered, otherwise getParent would not give the new base type. The
  // link and shadow caster decorators stay stopped, which the rest of the program could not bear
  // outside a child process.
  EXPECT_EXIT(
      {
        OvNodeDecorator::finalizeClass();
        bool sound = OvNodeDecorator::msType == nullptr;
        sound = sound && OvNodeDecorator::getAvailableDecoratorTypes(OvNodeInterface::getType()).empty();
        OvScene::OvPassDecorator::finalizeClass();
        OvScene::OvNodeLinkDecorator::finalizeClass();
        OvScene::OvShadowCasterDecorator::finalizeClass();
        OvScene::OvPassDecorator::initializeClass();
        sound = sound && OvNodeDecorator::msType != nullptr;
        sound = sound && OvScene::OvPassDecorator::getType().getParent() == OvNodeDecorator::msType;
        sound = sound && offered(OvScene::OvPassDecorator::getType(), OvNodeInterface::getType());
        ::_exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OvDecoratorTypesBehaviourTest, CreatesByNameOnlyTheConcreteTypes)
{
  // Each pair holds a class name and whether the object factory must make an instance of it. The
  // decorator base is the one entry expected to fail.
  OvGraphics::Testing::expectCreatesByName({{"OvNodeDecorator", false},
                                            {"OvNodeExtension", true},
                                            {"OvNodeLinkDecorator", true},
                                            {"OvPassDecorator", true},
                                            {"OvShadowCasterDecorator", true},
                                            {"OvNodeInfoDecorator", true},
                                            {"OvSwitchDecorator", true},
                                            {"OvPassExtension", true},
                                            {"OvPropertyExtension", true},
                                            {"OvGUIDExtension", true}});
}

// "Reference" is edited in place and never replaced; so are the extension's properties.
TEST(OvDecoratorTypesBehaviourTest, ReferenceAndPropertiesRefuseWrites)
{
  OvScene::OvNode* node = OvScene::OvNode::create();
  OvScene::OvNode* other = OvScene::OvNode::create();
  OvNodeDecorator* decorator = OvNodeDecorator::create(OvScene::OvPassDecorator::getType(), node);
  ASSERT_NE(decorator, nullptr);
  const OvFoundation::OvAttributeInterface* reference = decorator->getObjectType().getAttribute("Reference");
  ASSERT_NE(reference, nullptr);
  // The lookup starts from the type of the pass decorator and must reach the entry inherited from
  // OvNodeDecorator, the one registered with an editor and no setter.
  EXPECT_EQ(reference, OvNodeDecorator::getType().getAttribute("Reference")) << "the decorator's, not the interface's";
  struct Write
  {
    const char* name;
    OvField value;
  };
  // Writing the node that is already held must fail too, so the refusal does not depend on the
  // value, and the empty field shows that the reference cannot be cleared this way either.
  const Write writes[] = {{"another node", OvField(static_cast<OvNodeInterface*>(other))},
                          {"the same node", OvField(static_cast<OvNodeInterface*>(node))},
                          {"an empty field", OvField()}};
  for (const Write& write : writes) {
    SCOPED_TRACE(write.name);
    EXPECT_FALSE(decorator->setAttributeValue("Reference", write.value));
    EXPECT_EQ(decorator->getReference(), node);
  }
  OvField read;
  ASSERT_TRUE(reference->getValue(decorator, read, 0));
  EXPECT_EQ(read.toOvObject(), node);
  OvField edited;
  // Editing gives access to the same node, not to a copy or a new one, which the comparison of
  // addresses proves.
  ASSERT_TRUE(reference->editValue(decorator, edited, 0));
  EXPECT_EQ(edited.toOvObject(), node);
  decorator->destroy(true);
  // The refused writes never attached this node to the decorator, so the test still has to destroy
  // it.
  other->destroy();

  OvScene::OvPropertyExtension* extension =
      OvScene::OvPropertyExtension::cast(OvFoundation::OvObject::create("OvPropertyExtension"));
  ASSERT_NE(extension, nullptr);
  // Remembered before the write, so that the checks below can tell the extension's own object from
  // the replacement by address.
  const OvFoundation::OvDynamicObject* held = extension->getProperties();
  OvFoundation::OvDynamicObject* replacement = OvFoundation::OvDynamicObject::create();
  EXPECT_FALSE(extension->setAttributeValue("Properties", OvField(replacement)));
  EXPECT_EQ(extension->getProperties(), held);
  const OvFoundation::OvAttributeInterface* properties = extension->getObjectType().getAttribute("Properties");
  ASSERT_NE(properties, nullptr);
  OvField got, editedProperties;
  ASSERT_TRUE(properties->getValue(extension, got, 0));
  // Reading and editing must both lead to the object held from the start: its contents may change
  // through the edited pointer, but the object itself stays.
  ASSERT_TRUE(properties->editValue(extension, editedProperties, 0));
  EXPECT_EQ(got.toOvObject(), held);
  EXPECT_EQ(editedProperties.toOvObject(), held);
  // The extension refused the replacement and so did not take it over; each of the two is
  // destroyed on its own.
  replacement->destroy();
  extension->destroy();
}

} // namespace OvDecoratorTypesTestCases
