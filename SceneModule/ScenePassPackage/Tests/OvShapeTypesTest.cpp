/*
 * Checks how the shape classes appear in the type system and in the function tables of the scene
 * visitors. The first tests work from the type records: they create classes by name, compare an
 * enumeration and call a constructor through its record. The last one finds out whether a node
 * type has an entry of its own in a visitor by inserting a probe function and visiting a node. The
 * visitor tables are shared by the whole program, so the probe has to be taken out again after it
 * was accepted.
 */
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSkinningNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShapeTypesTestCases {

using OvFoundation::OvField;
using OvScene::OvNodeInterface;
using OvScene::OvResourceVisitor;
using OvScene::OvShapeNode;
using OvScene::OvSkinningNode;

::testing::Environment* const gShapeTypesEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

TEST(OvShapeTypesTest, CreatesByNameTheConcreteClassesOnly)
{
  // The flag tells whether the name must yield an object, so a class that becomes abstract or
  // concrete needs its flag changed here.
  OvGraphics::Testing::expectCreatesByName({{"OvPlanter", false},
                                            {"OvResourceVisitor", true},
                                            {"OvShapeDeformationController", true},
                                            {"OvShapeNode", true},
                                            {"OvSkinningNode", true}});
  // The shape modifiers' base: version 2 directly under the root object class.
  const OvFoundation::OvType* modifier = OvFoundation::OvType::getType("OvShapeModifier");
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->getVersion(), 2u);
  ASSERT_NE(modifier->getParent(), nullptr);
  EXPECT_EQ(modifier->getParent()->getName(), "OvObject");
}

// The options are single bits, tested one by one: the constructor entry keeps what it is
// given, the factory gives none.
TEST(OvShapeTypesTest, ResourceVisitorOptionsAreBitsFromTheConstructorEntry)
{
  const OvFoundation::OvType& type = OvResourceVisitor::getType();
  const OvFoundation::OvType::OvEnumValueMap* options = type.getEnum("OvOptions");
  ASSERT_NE(options, nullptr);
  // The whole map is compared, so an added, renamed or renumbered option fails here as well as a
  // missing one.
  const OvFoundation::OvType::OvEnumValueMap expected = {
      {"eLoad", 1}, {"ePersistent", 2}, {"eNonPersistent", 4}, {"eDirectLoadOnDevice", 8}, {"eLazyLoadOnDevice", 16}};
  EXPECT_EQ(*options, expected);

  struct Case
  {
    const char* name;
    std::vector<OvField> arguments;
    unsigned options;
  };
  // The values are sums of the bits above: 9 is 1 + 8, load and direct load, and 31 is 1 + 2 + 4 +
  // 8 + 16. The empty argument list selects the factory below.
  const std::vector<Case> cases = {
      {"the factory", {}, 0u}, {"load and direct load", {OvField(9u)}, 9u}, {"every bit", {OvField(31u)}, 31u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two overloads take different ways: without arguments the type's factory makes the
    // object, with them a constructor record is called.
    OvFoundation::OvObject* made =
        c.arguments.empty() ? OvFoundation::OvObject::create(type) : OvFoundation::OvObject::create(type, c.arguments);
    OvResourceVisitor* visitor = dynamic_cast<OvResourceVisitor*>(made);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->getOptions(), c.options);
    // Testing bit by bit names the wrong option in the failure message, where the comparison above
    // shows just two numbers.
    for (const auto& option : expected)
      EXPECT_EQ((visitor->getOptions() & unsigned(option.second)) != 0, (c.options & unsigned(option.second)) != 0)
          << option.first;
    made->destroy();
  }
  // The record itself converts any integer field; a text is refused.
  OvFoundation::OvType::OvNamedMethodVector constructors;
  // Exactly one constructor is expected, which is what makes index 0 below the entry that takes
  // the options.
  ASSERT_EQ(type.getConstructors(constructors), 1u);
  OvField result;
  // The argument is a signed 64-bit field although the options are read back as unsigned, which
  // shows the conversion at work.
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, result, {OvField(int64_t(2))}));
  OvResourceVisitor* persistent = dynamic_cast<OvResourceVisitor*>(result.toOvObject());
  ASSERT_NE(persistent, nullptr);
  EXPECT_EQ(persistent->getOptions(), 2u);
  persistent->destroy();
  OvField refused;
  // The text "1" would read as a number, yet it must fail the call and leave the result field
  // empty.
  EXPECT_FALSE(constructors[0].second->invoke(nullptr, refused, {OvField(std::string("1"))}));
  EXPECT_TRUE(refused.isEmpty());
}

// Whether a visitor has a function of its own for a node type: a probe inserted for the type
// is kept only when the type has none (the first function of a type stays), and then runs.
bool gProbeRan = false;
template <class V> void probe(V&, const OvNodeInterface*)
{
  gProbeRan = true;
}

// Answers by elimination: the probe runs when its insertion was accepted, which means the type had
// no function before. The node must be of exactly the given type, since a visit to another type
// would not reach the probe and would look like a function of its own.
template <class V> bool hasOwnFunction(V& visitor, const OvFoundation::OvType& type, const OvNodeInterface* node)
{
  // The flag is global and may still be set from an earlier call, so it is cleared before each
  // visit.
  gProbeRan = false;
  V::insertMethod(&probe<V>, type);
  visitor.applyTo(node);
  // Removal is tied to the probe having run. Without it the probe would stay in the table for
  // later tests; done unconditionally it would take out the real function of a type that has one.
  const bool ran = gProbeRan;
  if (ran)
    V::removeMethod(type);
  return !ran;
}

TEST(OvShapeTypesTest, ShapeClassesRecordTheirVisitorFunctions)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvSkinningNode* skinning = OvSkinningNode::create();
  struct Case
  {
    const char* name;
    std::function<bool(const OvFoundation::OvType&, const OvNodeInterface*)> has;
    bool shapeHas;
    bool skinningHas;
  };
  const std::vector<Case> cases = {
      {"ray intersection",
       [](const OvFoundation::OvType& type, const OvNodeInterface* node) {
         OvScene::OvRayIntersectVisitor visitor;
         // The probe answers correctly only if the visit gets as far as the function call. The
         // nodes here have no geometry, so a bounding-box check must not end the visit first.
         visitor.setBBCheckActivated(false);
         return hasOwnFunction(visitor, type, node);
       },
       true, true},
      {"local bound",
       [](const OvFoundation::OvType& type, const OvNodeInterface* node) {
         OvScene::OvLocalBoundEvaluateVisitor visitor;
         return hasOwnFunction(visitor, type, node);
       },
       true, true},
      {"graphics-object finder",
       [](const OvFoundation::OvType& type, const OvNodeInterface* node) {
         OvScene::OvGraphicsObjectFinderVisitor visitor;
         return hasOwnFunction(visitor, type, node);
       },
       true, false},
  };
  // A second start of the classes records nothing more and keeps their types.
  const OvFoundation::OvType* shapeType = OvShapeNode::msType;
  // Both pointers are taken before the repeated start, so the comparison after it would notice a
  // type record that was replaced. The visitor table is examined after that start too.
  const OvFoundation::OvType* skinningType = OvSkinningNode::msType;
  OvShapeNode::initializeClass();
  OvSkinningNode::initializeClass();
  EXPECT_EQ(OvShapeNode::msType, shapeType);
  EXPECT_EQ(OvSkinningNode::msType, skinningType);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.has(OvShapeNode::getType(), shape), c.shapeHas) << "shape node";
    // The skinning node has no finder entry of its own, so there the probe is accepted and runs,
    // giving false. A function inherited from the shape node does not count as its own.
    EXPECT_EQ(c.has(OvSkinningNode::getType(), skinning), c.skinningHas) << "skinning node";
  }
  shape->destroy();
  skinning->destroy();
}

} // namespace OvShapeTypesTestCases
