/*
 * Tests what the scene node classes register about themselves: methods, attributes, signals and
 * per-type visitor functions. A probe node class defined here supplies a known set of methods and
 * signals, and the fixture registers it before each of its tests and withdraws it afterwards. The
 * two root classes are compared with a table of expected rows, then driven by name through fields,
 * the way a script would call them. Visitor classes are examined by inserting a probe function for
 * a node's type and seeing whether a visit runs it. That function reports through a global flag,
 * and the tests that stop a visitor class do so in a child process.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ScenePassPackage/OvCameraNode.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvScene::OvNode;
using OvScene::OvNodeExtension;
using OvScene::OvNodeInterface;

namespace OvNodeTypeTestCases {

// A scene node with one member of each argument kind and five signals of its own, directly
// below the root object's signal: what a scene class's block is exercised through.
class OvProbeNode : public OvNode
{
  OV_CLASS_REGISTRATION(OvProbeNode)

public:
  // Construction has two steps: initialize() runs on the finished object, which a constructor
  // could not do for a derived class. Tests should come through here instead of using new
  // directly.
  static OvProbeNode* create()
  {
    OvProbeNode* node = new OvProbeNode;
    node->initialize();
    return node;
  }

  // Like the other setters, stores its argument and counts the call, so a test can tell a refused
  // call from one that stored an equal value.
  void setFlag(bool flag)
  {
    mFlag = flag;
    ++mCalls;
  }
  void setScale(float scale)
  {
    mScale = scale;
    ++mCalls;
  }
  float getScale() const { return mScale; }
  void setTint(const OvFoundation::OvColor& tint)
  {
    mTint = tint;
    ++mCalls;
  }
  void setPeer(OvNodeInterface* peer)
  {
    mPeer = peer;
    ++mCalls;
  }
  // Compares addresses, so it answers 1 just for the very node last given to setPeer. Taking a
  // reference is the point: it is the argument kind that has no null.
  int countPeer(const OvNodeInterface& peer) const { return &peer == mPeer ? 1 : 0; }

  // Without inheritance the count is 5; with it the parent's signals are added, which gives 6 for
  // this class.
  unsigned getNbSignals(bool inherited) const override
  {
    return inherited ? OvNode::getNbSignals(true) + cNbOwn : cNbOwn;
  }
  // Own names are tried first, so one equal to an inherited name would hide it; unknown names are
  // left to the parent.
  OvFoundation::OvSignal* editSignal(const std::string& name) override
  {
    for (unsigned i = 0; i < cNbOwn; ++i)
      if (name == cNames[i])
        return &mSignals[i];
    return OvNode::editSignal(name);
  }
  // Inherited signals come first in the numbering. With one of them, index 0 gives own = -1 and
  // goes to the parent, index 1 gives own = 0, the first own signal, and index 6 gives own = 5,
  // past the end, hence null. The subtraction is done in int because an unsigned one would wrap
  // instead of going negative.
  OvFoundation::OvSignal* editSignal(unsigned index) override
  {
    const int own = int(index) - int(OvNode::getNbSignals(true));
    if (own < 0)
      return OvNode::editSignal(index);
    return own < int(cNbOwn) ? &mSignals[own] : nullptr;
  }
  // A signal does not carry its name here: it is recognised by its address in the array, and the
  // position gives the name.
  std::string getSignalName(const OvFoundation::OvSignal& signal) override
  {
    for (unsigned i = 0; i < cNbOwn; ++i)
      if (&signal == &mSignals[i])
        return cNames[i];
    return OvNode::getSignalName(signal);
  }
  // Uses the same search by address; a signal that is not in the array is the parent's to answer
  // for.
  unsigned getSignalAccess(const OvFoundation::OvSignal& signal) const override
  {
    for (unsigned i = 0; i < cNbOwn; ++i)
      if (&signal == &mSignals[i])
        return 2;
    return OvNode::getSignalAccess(signal);
  }

  // Sizes both arrays and drives every loop over them, so a new signal needs this count and its
  // name changed together.
  static constexpr unsigned cNbOwn = 5;
  // Position i names mSignals[i]; the order is also the order of the signal indices.
  static constexpr const char* cNames[cNbOwn] = {"first", "second", "third", "fourth", "fifth"};
  OvFoundation::OvSignal0 mSignals[cNbOwn];
  bool mFlag = false;
  float mScale = 0.0f;
  OvFoundation::OvColor mTint;
  // Borrowed: the probe does not destroy it, and the test that sets it destroys the peer itself.
  OvNodeInterface* mPeer = nullptr;
  // Raised by the four setters and not by getScale or countPeer, so for those two it proves
  // nothing.
  int mCalls = 0;
};

// The body fills the class's registration block. The strings are the names that getMethod looks
// up, and the signatures of the members decide which fields an invocation accepts: bool, float, a
// value by const reference, a node pointer and a node reference.
OV_CLASS_DEFINITION(OvProbeNode, "OvProbeNode", OvNode, 0)
{
  block.setFactory();
  block.method("setFlag", &OvProbeNode::setFlag);
  block.method("setScale", &OvProbeNode::setScale);
  block.method("getScale", &OvProbeNode::getScale);
  block.method("setTint", &OvProbeNode::setTint);
  block.method("setPeer", &OvProbeNode::setPeer);
  block.method("countPeer", &OvProbeNode::countPeer);
}

// Gives each test a registered probe class and one live probe. Registration comes before creation,
// and the teardown runs in reverse, destroying the probe while its class is still registered.
class OvNodeTypeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvProbeNode::initializeClass();
    mProbe = OvProbeNode::create();
  }
  void TearDown() override
  {
    mProbe->destroy();
    OvProbeNode::finalizeClass();
  }
  // Precondition: the name is one registered in the probe's block. The expectation puts the name
  // in the failure message, since the returned reference could not tell which lookup went wrong.
  const OvFoundation::OvMethod& method(const char* name) const
  {
    const OvFoundation::OvMethod* found = OvProbeNode::getType().getMethod(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  OvProbeNode* mProbe = nullptr;
};

// What each argument kind accepts: a call refused by its arguments calls nothing and keeps
// the result field as it was.
TEST_F(OvNodeTypeTest, ArgumentsAreCheckedByTheirDeclaredKind)
{
  OvScene::OvGroupNode* unrelatedParent = OvScene::OvGroupNode::create();
  // An object of the framework that is not a scene node, so it is a valid field content but the
  // wrong kind for a node pointer.
  OvFoundation::OvObject* unrelated = OvFoundation::OvObject::create("OvResourceVisitor");
  ASSERT_NE(unrelated, nullptr);
  OvNode* peer = OvNode::create();
  struct Case
  {
    const char* name;
    const char* method;
    std::vector<OvField> arguments;
    bool accepted;
  };
  // The order of the rows matters, because the values checked after the loop are those of the last
  // accepted call to each setter. The scale goes to 2.5 and then 3, and the peer goes to null and
  // then to the node; swapping either pair would break the final checks.
  const std::vector<Case> cases = {
      {"TooFewArguments", "setScale", {}, false},
      {"SurplusArgumentIgnored", "setScale", {OvField(2.5f), OvField(7)}, true},
      {"BoolRefusesAnInt", "setFlag", {OvField(1)}, false},
      {"BoolTakesABool", "setFlag", {OvField(true)}, true},
      {"FloatTakesAnInt", "setScale", {OvField(3)}, true},
      {"FloatRefusesAString", "setScale", {OvField(std::string("3"))}, false},
      {"ColorRefusesAVector", "setTint", {OvField(OvFoundation::OvVec3<double>(1, 0, 0))}, false},
      {"ColorTakesAColor", "setTint", {OvField(OvFoundation::OvColor(1, 0, 0, 1))}, true},
      {"PointerTakesAnEmptyField", "setPeer", {OvField()}, true},
      {"PointerTakesANode", "setPeer", {OvField(static_cast<OvNodeInterface*>(peer))}, true},
      {"PointerRefusesAnUnrelatedObject", "setPeer", {OvField(unrelated)}, false},
      {"ReferenceRefusesAnEmptyField", "countPeer", {OvField()}, false},
      {"ReferenceRefusesANullObject", "countPeer", {OvField(static_cast<OvNodeInterface*>(nullptr))}, false},
      {"ReferenceTakesANode", "countPeer", {OvField(static_cast<OvNodeInterface*>(unrelatedParent))}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int callsBefore = mProbe->mCalls;
    // A marker that none of the probe's methods returns, so that a result field written by a
    // refused call is noticed.
    OvField result(std::string("untouched"));
    // The returned bool tells whether the call took place; what the method itself returns goes
    // into the result field.
    const bool called = method(c.method).invoke(mProbe, result, c.arguments);
    EXPECT_EQ(called, c.accepted);
    if (!c.accepted) {
      // Checked for refused rows alone, as accepted calls to countPeer do not move the counter.
      EXPECT_EQ(mProbe->mCalls, callsBefore);
      ASSERT_TRUE(result.isOfType<std::string>());
      EXPECT_EQ(result.getValue<std::string>(), "untouched");
    }
  }
  // The values that went through.
  EXPECT_TRUE(mProbe->mFlag);
  // The int 3 was converted to float; the string "3", which came later, was refused and did not
  // disturb it.
  EXPECT_FLOAT_EQ(mProbe->getScale(), 3.0f);
  EXPECT_EQ(mProbe->mTint, OvFoundation::OvColor(1, 0, 0, 1));
  // The unrelated object was tried after this node, so the pointer also shows that the refusal
  // left the member alone.
  EXPECT_EQ(mProbe->mPeer, peer);

  // An object of another class is no target.
  OvField result;
  // The peer is a plain node, while the method belongs to the derived probe class: invoking it
  // there must fail instead of treating the node as a probe. A null target is refused in the same
  // way.
  EXPECT_FALSE(method("setScale").invoke(peer, result, {OvField(1.0f)}));
  EXPECT_FALSE(method("setScale").invoke(nullptr, result, {OvField(1.0f)}));

  peer->destroy();
  unrelated->destroy();
  unrelatedParent->destroy();
}

TEST_F(OvNodeTypeTest, FiveOwnSignalsFollowTheRootSignal)
{
  // Five signals of its own and one inherited, which makes the valid indices 0 to 5.
  EXPECT_EQ(mProbe->getNbSignals(false), 5u);
  EXPECT_EQ(mProbe->getNbSignals(true), 6u);
  EXPECT_EQ(mProbe->editSignal(0u), mProbe->editSignal("modifiedSignal"));
  EXPECT_NE(mProbe->editSignal(0u), nullptr);
  for (unsigned i = 0; i < OvProbeNode::cNbOwn; ++i) {
    // The shift by one makes room for the inherited signal at index 0.
    EXPECT_EQ(mProbe->editSignal(i + 1), &mProbe->mSignals[i]) << i;
    EXPECT_EQ(mProbe->editSignal(OvProbeNode::cNames[i]), &mProbe->mSignals[i]) << i;
    EXPECT_EQ(mProbe->getSignalName(mProbe->mSignals[i]), OvProbeNode::cNames[i]);
    EXPECT_EQ(mProbe->getSignalAccess(mProbe->mSignals[i]), 2u);
  }
  // The first index past the end answers null, as does a name that nobody owns.
  EXPECT_EQ(mProbe->editSignal(6u), nullptr);
  EXPECT_EQ(mProbe->editSignal("sixth"), nullptr);
}

TEST_F(OvNodeTypeTest, ASecondInitializationRepeatsNothing)
{
  // Kept as a pointer, since the second start must leave the same type object in place and not an
  // equal new one.
  const OvFoundation::OvType* type = OvProbeNode::msType;
  const unsigned nbMethods = type->getNbMethods();
  OvProbeNode::initializeClass();
  EXPECT_EQ(OvProbeNode::msType, type);
  // A block that ran again on the same type could leave the pointer unchanged and still add its
  // methods twice, so the count is checked as well.
  EXPECT_EQ(type->getNbMethods(), nbMethods);
  EXPECT_EQ(OvFoundation::OvType::getType("OvProbeNode"), type);

  // The node class records its visitor functions once: a second start leaves them as they are.
  const OvFoundation::OvType* node = OvNode::msType;
  OvNode::initializeClass();
  EXPECT_EQ(OvNode::msType, node);
}

// The two roots of the scene graph, row by row.
const std::vector<OvClassRows> gRootRows = {
    {"OvNodeInterface",
     "OvObject",
     0,
     false,
     {method("getExtension", {&typeid(unsigned)}, typeid(const OvNodeExtension*)),
      method("setExtension", {&typeid(OvNodeExtension*), &typeid(unsigned)}),
      method("editExtension", {&typeid(unsigned)}, typeid(OvNodeExtension*)),
      method("getNbExtensions", {}, typeid(unsigned)),
      method("insertExtension", {&typeid(OvNodeExtension*), &typeid(unsigned)}),
      method("removeExtension", {&typeid(unsigned), &typeid(bool)}, typeid(OvNodeExtension*)),
      method("insertExtensions", {&typeid(std::vector<OvNodeExtension*>), &typeid(unsigned)}),
      method("editAttributeDecoratedNode", {}, typeid(OvNodeInterface*)),
      method("isDecorated", {}, typeid(bool)),
      method("isTransient", {}, typeid(bool)),
      method("setTransient", {&typeid(bool)}),
      method("getReference", {}, typeid(const OvNodeInterface*)),
      method("getNbChildren", {}, typeid(unsigned)),
      method("insertChild", {&typeid(OvNodeInterface*), &typeid(unsigned)}, typeid(bool)),
      method("removeChild", {&typeid(unsigned), &typeid(bool)}, typeid(OvNodeInterface*)),
      method("removeAllChildren", {&typeid(bool)}, typeid(std::vector<OvNodeInterface*>)),
      method("setChild", {&typeid(OvNodeInterface*), &typeid(unsigned)}, typeid(OvNodeInterface*)),
      method("getChild", {&typeid(unsigned)}, typeid(const OvNodeInterface*)),
      method("editChild", {&typeid(unsigned)}, typeid(OvNodeInterface*)),
      method("setName", {&typeid(std::string)}),
      method("getName", {}, typeid(std::string)),
      method("setPickable", {&typeid(bool)}),
      method("isPickable", {}, typeid(bool)),
      method("setEnabled", {&typeid(bool)}),
      method("isEnabled", {}, typeid(bool)),
      method("setIgnored", {&typeid(bool)}),
      method("isIgnored", {}, typeid(bool)),
      method("isIgnoredInAncestry", {}, typeid(bool))},
     {},
     {{"Name", "getName", "setName"},
      {"Enabled", "isEnabled", "setEnabled"},
      {"Ignored", "isIgnored", "setIgnored"},
      {"Pickable", "isPickable", "setPickable"},
      {"Reference", "getReference", nullptr},
      {"Decorated", "isDecorated", nullptr},
      {"DecoratedNode", "editAttributeDecoratedNode", nullptr},
      {"Transient", "isTransient", "setTransient"},
      {"Extensions", "getExtension", "setExtension", "editExtension", "getNbExtensions", "insertExtension",
       "removeExtension"},
      {"Children", "getChild", "setChild", "editChild", "getNbChildren", "insertChild", "removeChild"}}},
    {"OvNode",
     "OvNodeInterface",
     3,
     true,
     {method("clone", {&typeid(bool)}, typeid(OvNodeInterface*)),
      method("getDecoratedNode", {}, typeid(const OvNodeInterface*)),
      method("getTopDecorator", {}, typeid(const OvNodeInterface*)),
      method("getWorldFrame", {}, typeid(OvFoundation::OvMat4<double>)),
      method("getBound", {}, typeid(OvFoundation::OvVolume<double>)),
      method("getParent", {}, typeid(const OvNodeInterface*)), method("getScene", {}, typeid(const OvNodeInterface*)),
      method("getIndex", {}, typeid(int)), method("getChildIndex", {&typeid(OvNodeInterface)}, typeid(int)),
      method("setURL", {&typeid(OvFoundation::OvURL)}), method("getURL", {}, typeid(OvFoundation::OvURL))},
     {},
     {{"WorldFrame", "getWorldFrame", nullptr}, {"Bound", "getBound", nullptr}, {"URL", "getURL", "setURL"}}},
};

// Runs once per entry of the table above. In its attribute rows the getter comes first and the
// setter second, with nullptr for an attribute that cannot be written; the container rows for
// extensions and children go on with the edit, count, insert and remove methods. Adding or
// renaming a method or attribute of a root class means changing its row too.
class OvNodeRootRowsTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvNodeRootRowsTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SceneGraphRoots, OvNodeRootRowsTest, ::testing::ValuesIn(gRootRows), classRowsName);

TEST(OvNodeRootTypesTest, TheAbstractInterfaceCreatesNothingByName)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvNodeInterface");
  ASSERT_NE(type, nullptr);
  // The type is registered and can be found by name, yet there is nothing to instantiate, so
  // creation answers null.
  EXPECT_EQ(OvFoundation::OvObject::create(*type), nullptr);
}

TEST(OvNodeRootTypesTest, ReadOnlyAttributesRefuseWrites)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  const OvFoundation::OvMat4<double> frame = group->getWorldFrame();
  struct Case
  {
    const char* attribute;
    OvField value;
  };
  // Each value has the type its attribute holds, so the refusal comes from the missing setter and
  // not from a mismatch of types.
  const std::vector<Case> cases = {
      {"WorldFrame", OvField(OvFoundation::OvMat4<double>())},
      {"Bound", OvField(OvFoundation::OvVolume<double>())},
      {"Reference", OvField(static_cast<const OvNodeInterface*>(group))},
      {"Decorated", OvField(true)},
      {"DecoratedNode", OvField(static_cast<OvNodeInterface*>(group))},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(group->setAttributeValue(c.attribute, c.value)) << c.attribute;
  EXPECT_EQ(group->getWorldFrame(), frame);

  // The writable ones go through to the members.
  EXPECT_TRUE(group->setAttributeValue("Name", OvField(std::string("crate"))));
  EXPECT_EQ(group->getName(), "crate");
  EXPECT_TRUE(group->setAttributeValue("Enabled", OvField(false)));
  EXPECT_FALSE(group->isEnabled());
  group->destroy();
}

TEST(OvNodeRootTypesTest, ChildrenIsAContainerOverTheNodeMembers)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvNode* first = OvNode::create();
  OvNode* second = OvNode::create();
  ASSERT_TRUE(group->insertChild(first, ~0u));
  ASSERT_TRUE(group->insertChild(second, ~0u));
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvNodeInterface");
  // Plain attributes and containers come back through one base type; the cast shows that the
  // children were registered as a container.
  const auto* children = dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(type->getAttribute("Children"));
  ASSERT_NE(children, nullptr);
  unsigned count = 0;
  ASSERT_TRUE(group->getAttributeContainerNbValues("Children", count));
  EXPECT_EQ(count, 2u);

  // The index form of removeChild, with the child back in the result field.
  OvField result;
  // Removing with false keeps the child alive and leaves it to the test, which destroys it at the
  // end. The index is given as an int field and is accepted for the unsigned parameter.
  ASSERT_TRUE(type->getMethod("removeChild")->invoke(group, result, {OvField(0), OvField(false)}));
  EXPECT_EQ(result.toOvObject(), first);
  EXPECT_EQ(group->getNbChildren(), 1u);

  // getChildIndex with an empty field fails and leaves the result as it was.
  const OvFoundation::OvMethod* childIndex = OvFoundation::OvType::getType("OvNode")->getMethod("getChildIndex");
  ASSERT_NE(childIndex, nullptr);
  OvField kept(std::string("kept"));
  // The parameter is a reference, so an empty field cannot be bound to it and the call is refused.
  EXPECT_FALSE(childIndex->invoke(group, kept, {OvField()}));
  ASSERT_TRUE(kept.isOfType<std::string>());
  EXPECT_EQ(kept.getValue<std::string>(), "kept");
  ASSERT_TRUE(childIndex->invoke(group, kept, {OvField(static_cast<OvNodeInterface*>(second))}));
  // The other child has moved from position 1 to 0, because the first one was removed above. The
  // field that held "kept" is overwritten now that the call succeeds.
  EXPECT_EQ(kept.toInt(), 0);

  // "clone" reached through the node's entry runs the group's override.
  OvField copy;
  // The entry was registered by the base class, but the invocation dispatches virtually: a base
  // clone would not give a group holding a child.
  ASSERT_TRUE(OvFoundation::OvType::getType("OvNode")->getMethod("clone")->invoke(group, copy, {OvField(true)}));
  OvScene::OvGroupNode* cloned = OvScene::OvGroupNode::cast(copy.toOvObject());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->getNbChildren(), 1u);
  cloned->destroy();
  first->destroy();
  group->destroy();
}

// Scripts hand extensions over as object fields: the extension rows know the extension's type,
// take a field holding any extension and refuse one holding another kind of object.
TEST(OvNodeRootTypesTest, ExtensionsAreTakenAndGivenAsObjectsOfTheExtensionType)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvNodeInterface");
  ASSERT_NE(type, nullptr);
  for (const char* name : {"getExtension", "editExtension", "removeExtension"}) {
    ASSERT_NE(type->getMethod(name), nullptr) << name;
    // The addresses of the type objects are compared, so a more general type such as the root
    // object's would fail.
    EXPECT_EQ(type->getMethod(name)->getReturnOvType(), &OvNodeExtension::getType()) << name;
  }
  for (const char* name : {"setExtension", "insertExtension"}) {
    ASSERT_NE(type->getMethod(name), nullptr) << name;
    EXPECT_EQ(type->getMethod(name)->getParameterOvType(0), &OvNodeExtension::getType()) << name;
  }

  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvScene::OvGroupNode* stranger = OvScene::OvGroupNode::create();
  // Created by name and without a node, so both start detached; they are held as plain objects,
  // the way a script would hold them.
  OvFoundation::OvObject* first = OvFoundation::OvObject::create("OvNodeExtension");
  OvFoundation::OvObject* second = OvFoundation::OvObject::create("OvNodeExtension");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // This form of invoke takes no result field, which suits methods that return nothing. The index
  // ~0u appends.
  ASSERT_TRUE(type->getMethod("insertExtension")->invoke(group, {OvField(first), OvField(~0u)}));
  // A group is an object too, but not an extension; the static type in the field is the general
  // one, so the refusal must come from the object itself.
  EXPECT_FALSE(type->getMethod("insertExtension")
                   ->invoke(group, {OvField(static_cast<OvFoundation::OvObject*>(stranger)), OvField(~0u)}));
  // Goes through the container attribute instead of the method; position 1 is the end of a list
  // that holds one extension.
  ASSERT_TRUE(group->addAttributeContainerValue("Extensions", OvField(second), 1));
  ASSERT_EQ(group->getNbExtensions(), 2u);
  // The cast brings both sides to the same pointer type, as the test knows its extensions just as
  // objects.
  EXPECT_EQ(static_cast<const OvFoundation::OvObject*>(group->getExtension(0)), first);
  EXPECT_EQ(static_cast<const OvFoundation::OvObject*>(group->getExtension(1)), second);

  OvField read;
  ASSERT_TRUE(group->getAttributeContainerValue("Extensions", read, 1));
  EXPECT_EQ(read.toOvObject(), second);

  // No extension in place of one: refused, the list keeps what it held.
  EXPECT_FALSE(type->getMethod("setExtension")->invoke(group, {OvField(), OvField(0u)}));
  EXPECT_FALSE(group->setAttributeContainerValue("Extensions", OvField(), 1));
  ASSERT_EQ(group->getNbExtensions(), 2u);
  EXPECT_EQ(static_cast<const OvFoundation::OvObject*>(group->getExtension(0)), first);
  EXPECT_EQ(static_cast<const OvFoundation::OvObject*>(group->getExtension(1)), second);
  OvField removed;
  // With false the extension comes back alive through the result field and belongs to the test
  // again, hence its own destroy below; the second one stays with the group.
  ASSERT_TRUE(type->getMethod("removeExtension")->invoke(group, removed, {OvField(0), OvField(false)}));
  EXPECT_EQ(removed.toOvObject(), first);
  EXPECT_EQ(group->getNbExtensions(), 1u);
  first->destroy();
  stranger->destroy();
  group->destroy();
}

TEST(OvNodeRootTypesTest, NoTypeBearsAVisitorsName)
{
  // Each visitor class has a start and a stop like the node classes, but looking up its name among
  // the types must find nothing.
  for (const char* name : {"OvRayIntersectVisitor", "OvLocalBoundEvaluateVisitor", "OvGraphicsObjectFinderVisitor",
                           "OvFrustumIntersectVisitor"})
    EXPECT_EQ(OvFoundation::OvType::getType(name), nullptr) << name;
}

// Whether visiting a node reached the probe function.
bool gVisitProbeRan = false;
// A plain function with no state of its own, one per visitor class, matching the signature the
// function map stores. That is why the outcome goes through a global flag.
template <class V> void visitProbe(V&, const OvNodeInterface*)
{
  gVisitProbeRan = true;
}

// Most visitors under test need no setting up; the specialisation below is the exception.
template <class V> void prepareVisitor(V&) {}
// The ray walk tests each node as it meets it, whatever its bound.
template <> void prepareVisitor(OvScene::OvRayIntersectVisitor& visitor)
{
  visitor.setAlgorithm(OvScene::OvRayIntersectVisitor::eTestWhenMet);
  // The probe node's bound is not meant to decide the outcome; with the bound check on, a node the
  // ray misses could be skipped before its function is called.
  visitor.setBBCheckActivated(false);
}

// Clears the flag before the visit, so a true left by an earlier one is not mistaken for this one,
// and uses a fresh visitor each time. Not reentrant, because of the shared flag.
template <class V> bool visitReachesTheProbe(const OvNodeInterface* node)
{
  gVisitProbeRan = false;
  V visitor;
  prepareVisitor(visitor);
  visitor.applyTo(node);
  return gVisitProbeRan;
}

// A visitor's function map across a second start, a stop and a start after it: 0, or the
// number of the step that went wrong.
template <class V> int restartTheVisitorClass()
{
  // The probe class has no visitor function of its own, so the one inserted below is the first for
  // its type and is kept.
  OvProbeNode::initializeClass();
  OvProbeNode* node = OvProbeNode::create();
  const OvFoundation::OvType& type = node->getObjectType();
  V::insertMethod(&visitProbe<V>, type);
  if (!visitReachesTheProbe<V>(node))
    return 1;
  // Started again without a stop in between: the function inserted above must still be there.
  V::initializeClass();
  if (!visitReachesTheProbe<V>(node))
    return 2; // the second start dropped the map or the function
  V::finalizeClass();
  // Inserting into a stopped class must have no effect, so the visit that follows has to miss the
  // probe.
  V::insertMethod(&visitProbe<V>, type);
  if (visitReachesTheProbe<V>(node))
    return 3; // a stopped class still holds functions
  // The map must begin empty after a stop, neither bringing back the function from before it nor
  // keeping the one offered while stopped.
  V::initializeClass();
  if (visitReachesTheProbe<V>(node))
    return 4; // the start after a stop kept an old function
  // Shows that the restarted class is usable again; without this step a map that stayed dead would
  // pass the two checks before it.
  V::insertMethod(&visitProbe<V>, type);
  if (!visitReachesTheProbe<V>(node))
    return 5;
  return 0;
}

// Empty on purpose: the typed suite needs a class template to instantiate once per visitor.
template <class V> class OvVisitorClassTest : public ::testing::Test
{
};

// A visitor listed here must offer initializeClass, finalizeClass, insertMethod and applyTo, since
// the test calls them all.
typedef ::testing::Types<OvScene::OvRayIntersectVisitor, OvScene::OvLocalBoundEvaluateVisitor,
                         OvScene::OvGraphicsObjectFinderVisitor, OvScene::OvFrustumIntersectVisitor>
    OvNodeVisitors;
TYPED_TEST_SUITE(OvVisitorClassTest, OvNodeVisitors);

// Stopped in a child process only: the rest of the program keeps the visitors' maps.
TYPED_TEST(OvVisitorClassTest, ASecondStartKeepsTheMapAndAStartAfterAStopBeginsEmpty)
{
  // In this style the child process runs the test binary afresh up to this statement instead of
  // going on from a bare fork, which is unreliable once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The number of the failed step becomes the exit status, so a status of 3 means that a stopped
  // class still ran the probe. Using _exit skips the static destructors and exit handlers, which
  // would otherwise run on a process whose classes were left half stopped.
  EXPECT_EXIT(::_exit(restartTheVisitorClass<TypeParam>()), ::testing::ExitedWithCode(0), "");
}

// Whether a visitor has a function of its own for a node's exact type: a probe inserted for
// the type is kept only when the type has none (the first function of a type stays), and then
// runs; it is taken out again.
template <class V> bool hasOwnFunction(const OvNodeInterface* node)
{
  // If the type already has a function, this insertion changes nothing and the visit runs that
  // function, leaving the flag false: the answer is true. If it has none, the probe is kept and
  // runs, and the answer is false.
  V::insertMethod(&visitProbe<V>, node->getObjectType());
  const bool probed = visitReachesTheProbe<V>(node);
  // Removed just when the probe was the one kept; an unconditional removal would take the class's
  // own function out of the map for the rest of the program.
  if (probed)
    V::removeMethod(node->getObjectType());
  return !probed;
}

// The visits each class's start records for its own type; any other visit of its nodes goes
// to the nearest parent's entry.
TEST(OvNodeRootTypesTest, EachNodeClassRecordsItsOwnVisitFunctions)
{
  // One node class with the answer expected from each of the four visitors. The node is made by a
  // function so that it is created inside the loop, once its trace is in place.
  struct Row
  {
    const char* name;
    std::function<OvNodeInterface*()> make;
    bool ray, finder, localBound, frustum;
  };
  // A false does not mean that the visitor passes over the node: the camera node, for instance,
  // has its own function for the finder and relies on a parent's entry for ray intersection.
  const Row rows[] = {
      {"node", [] { return OvNode::create(); }, true, true, true, false},
      {"info decorator",
       [] { return OvScene::OvNodeDecorator::create(OvScene::OvNodeInfoDecorator::getType(), OvNode::create()); }, true,
       true, false, false},
      {"camera node", [] { return OvScene::OvCameraNode::create(); }, false, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvNodeInterface* node = row.make();
    ASSERT_NE(node, nullptr);
    // The four questions can be asked of the same node in sequence because each concerns a
    // different visitor's map and puts it back as it was.
    EXPECT_EQ(hasOwnFunction<OvScene::OvRayIntersectVisitor>(node), row.ray) << "ray intersection";
    EXPECT_EQ(hasOwnFunction<OvScene::OvGraphicsObjectFinderVisitor>(node), row.finder) << "graphics-object finder";
    EXPECT_EQ(hasOwnFunction<OvScene::OvLocalBoundEvaluateVisitor>(node), row.localBound) << "local bound";
    EXPECT_EQ(hasOwnFunction<OvScene::OvFrustumIntersectVisitor>(node), row.frustum) << "frustum intersection";
    node->destroy(true);
  }
}

} // namespace OvNodeTypeTestCases
