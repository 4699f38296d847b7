/*
 * Walks a four-node scene graph with the iterator and an action, and runs the bound and finder
 * visitors on it. The tree is built anew for each test, and only its root is destroyed afterwards,
 * so a test ends by itself the nodes it leaves outside the tree. The walk tests compare the order
 * in which nodes are met, as names or as pointers. The visitor tests rely on method tables shared
 * by the whole class, where a lookup climbs from a node's type to its base types. An entry added
 * or removed there outlives the visitor object, so the order of inserting and removing matters.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeAction.h"

#include "ResourcePackage/OvTexture.h"

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodeWalkTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

// R(A(A1), B), each node named.
class OvNodeWalkTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mR = named(OvGroupNode::create(), "R");
    mA = named(OvGroupNode::create(), "A");
    mA1 = named(OvNode::create(), "A1");
    mB = named(OvNode::create(), "B");
    // The index ~0u puts a child behind those already present, so R's children stand in the order
    // A, B that the expected walks depend on.
    mR->insertChild(mA, ~0u);
    mA->insertChild(mA1, ~0u);
    mR->insertChild(mB, ~0u);
  }
  void TearDown() override { mR->destroy(); }

  template <class N> static N* named(N* node, const char* name)
  {
    node->setName(name);
    return node;
  }
  // Takes the iterator by value, so the caller's own does not move. A null node ends the walk, and
  // each name is followed by a blank, which is why the expected strings end in one.
  template <class T> static std::string walk(OvIterator<T> iterator)
  {
    std::string names;
    for (; *iterator != nullptr; ++iterator)
      names += (*iterator)->getName() + " ";
    return names;
  }

  OvGroupNode* mR = nullptr;
  OvGroupNode* mA = nullptr;
  OvNode* mA1 = nullptr;
  OvNode* mB = nullptr;
};

TEST_F(OvNodeWalkTest, IteratorWalksInPreOrderWithoutAStack)
{
  EXPECT_EQ(walk(OvIterator<OvNodeInterface>(mR)), "R A A1 B ");
  EXPECT_EQ(walk(OvIterator<const OvNodeInterface>(mR)), "R A A1 B ") << "read-only nodes";
  EXPECT_EQ(walk(OvIterator<OvNodeInterface>(mA1)), "A1 B ") << "the walk leaves A's subtree and goes on";

  // An iterator without a node equals one made from null, and asking it for the next node is
  // allowed and gives null.
  OvIterator<OvNodeInterface> none;
  EXPECT_TRUE(none == OvIterator<OvNodeInterface>(nullptr));
  EXPECT_EQ(none.getLeft(), nullptr);

  // The left node is the first one after the whole subtree, not the next one in the walk. From A
  // it is B, past A1; from A1, which has no sibling, the search climbs to A and finds B; from B it
  // climbs to R, finds no sibling there and gives null.
  struct
  {
    const char* name;
    OvNodeInterface* from;
    OvNodeInterface* left;
  } const cases[] = {{"root", mR, nullptr}, {"A", mA, mB}, {"A1", mA1, mB}, {"B", mB, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvIterator<OvNodeInterface> iterator(c.from);
    EXPECT_EQ(iterator.getLeft(), c.left);
    EXPECT_EQ(*iterator, c.from) << "getLeft does not move";
    // Comes last because it moves the iterator, while the two checks before it need the starting
    // place.
    EXPECT_EQ(*iterator.moveLeft(), c.left);
  }

  OvNode* single = OvNode::create();
  OvIterator<OvNodeInterface> alone(single);
  EXPECT_EQ(*++alone, nullptr);
  // Assigning a node starts the iterator again there; the increment above has already run it to
  // null.
  alone = single;
  EXPECT_EQ(*alone.moveLeft(), nullptr);
  single->destroy();
}

TEST_F(OvNodeWalkTest, ANodeOutsideItsParentsListClimbsToTheNextSibling)
{
  OvNode* loose = OvNode::create();
  // Sets the parent link alone: the node is not added to A's list of children, hence the index -1
  // checked next.
  loose->setParent(mA);
  ASSERT_EQ(loose->getIndex(), -1);
  loose->setName("loose");
  // Outside the list it has no place among A's children: both steps leave A and go on at B,
  // and a walk of its subtree meets it alone.
  struct
  {
    const char* name;
    OvNodeInterface* (*step)(OvIterator<OvNodeInterface>&);
  } const steps[] = {
      {"moveLeft", [](OvIterator<OvNodeInterface>& i) { return *i.moveLeft(); }},
      {"operator++", [](OvIterator<OvNodeInterface>& i) { return *++i; }},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(c.name);
    OvIterator<OvNodeInterface> iterator(loose);
    EXPECT_EQ(c.step(iterator), mB);
  }
  OvIterator<OvNodeInterface> iterator(loose);
  std::string subtree;
  // The end is taken before the loop, while the iterator still stands at the start. Here it is B,
  // so the loop adds one name, steps to B and stops.
  for (const OvNodeInterface* end = iterator.getLeft(); *iterator != end; ++iterator)
    subtree += (*iterator)->getName() + " ";
  EXPECT_EQ(subtree, "loose ");
  // The link was made by hand and no list holds the node, so it is undone by hand before the node
  // is destroyed.
  loose->setParent(nullptr);
  loose->destroy();
}

TEST_F(OvNodeWalkTest, DecoratedNodesAreMetOnceAsTheirTopDecorator)
{
  OvDecoratorTypeScope types;
  OvTestDecorator* decorator = decorate(mA);
  decorator->setName("A");
  // Pointers are collected instead of names: the decorator is called "A" like the node below it,
  // so names could not tell which of the two was met.
  std::vector<const OvNodeInterface*> met;
  for (OvIterator<OvNodeInterface> i(mR); *i != nullptr; ++i)
    met.push_back(*i);
  const std::vector<const OvNodeInterface*> expected = {mR, decorator, mA1, mB};
  EXPECT_EQ(met, expected);
}

// Collects the names of the nodes it is applied to.
class OvNameVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override { mNames += node->getName() + " "; }
  std::string mNames;
};

TEST_F(OvNodeWalkTest, ActionSkipsIgnoredNodesButVisitsTheirChildren)
{
  OvNodeAction action;
  // Below the root, an ignored node loses only its own visit: with A ignored, A1 is still met. An
  // ignored root ends the whole action, although A, A1 and B are not ignored themselves. A null
  // root visits nothing.
  struct
  {
    const char* name;
    OvNodeInterface* ignored;
    OvNodeInterface* root;
    const char* visited;
  } const cases[] = {{"nothing ignored", nullptr, mR, "R A A1 B "},
                     {"subtree only", nullptr, mA, "A A1 "},
                     {"A ignored", mA, mR, "R A1 B "},
                     {"root ignored", mR, mR, ""},
                     {"null root", nullptr, nullptr, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ignored != nullptr)
      c.ignored->setIgnored(true);
    // Made anew for each case, since the visitor only ever appends to its names.
    OvNameVisitor visitor;
    action.apply(visitor, c.root);
    EXPECT_EQ(visitor.mNames, c.visited);
    // The cases share one tree, so a flag left set would change the result of the next row.
    if (c.ignored != nullptr)
      c.ignored->setIgnored(false);
  }
}

// Visitor tables are class-wide: each test restores what it changed.
void firstMethod(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface*)
{
  visitor.setLocalBound(OvFoundation::OvBox<double>(OvVec3<double>(1, 1, 1), OvVec3<double>(2, 2, 2)));
}
void secondMethod(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface*)
{
  // Its centre (5, 5, 5) differs from the first method's (1, 1, 1), so the centre of the bound
  // tells which of the two ran.
  visitor.setLocalBound(OvFoundation::OvBox<double>(OvVec3<double>(5, 5, 5), OvVec3<double>(2, 2, 2)));
}
// The methods are registered as plain functions, so the count is kept outside them; the test sets
// it to 0 before use.
int gFinderCalls = 0;
void countingFinder(OvGraphicsObjectFinderVisitor&, const OvNodeInterface*)
{
  ++gFinderCalls;
}

TEST_F(OvNodeWalkTest, MethodTablesKeepTheFirstEntryAndAnswerThroughTheNearestType)
{
  OvLocalBoundEvaluateVisitor::insertMethod(&firstMethod, OvGroupNode::getType());
  OvLocalBoundEvaluateVisitor::insertMethod(&secondMethod, OvGroupNode::getType());
  OvLocalBoundEvaluateVisitor bounds;
  bounds.applyTo(mA);
  EXPECT_EQ(bounds.getLocalBound().getCenter(), OvVec3<double>(1, 1, 1)) << "the first method stays";
  OvLocalBoundEvaluateVisitor::removeMethod(OvGroupNode::getType());

  // A group has no entry of its own now: the node's method answers, once.
  OvGraphicsObjectFinderVisitor::insertMethod(&countingFinder, OvNodeInterface::getType());
  OvGraphicsObjectFinderVisitor finder;
  gFinderCalls = 0;
  finder.applyTo(mA);
  EXPECT_EQ(gFinderCalls, 0) << "the node type's method (which finds nothing) is nearer";
  // A group is looked up as group, node, then interface. Taking the node's entry away leaves the
  // interface's as the nearest one.
  OvGraphicsObjectFinderVisitor::removeMethod(OvNode::getType());
  finder.applyTo(mA);
  EXPECT_EQ(gFinderCalls, 1) << "with the node's entry gone, the interface's answers once";
  OvGraphicsObjectFinderVisitor::removeMethod(OvNodeInterface::getType());
  finder.applyTo(mA);
  EXPECT_EQ(gFinderCalls, 1) << "no entry on the type chain: nothing";
  // Puts back an entry for the node type that finds nothing, so later lookups stop there again. It
  // has to follow the removal, because an insertion does not replace an entry that exists.
  OvGraphicsObjectFinderVisitor::insertMethod([](OvGraphicsObjectFinderVisitor&, const OvNodeInterface*) {},
                                              OvNode::getType());
}

TEST_F(OvNodeWalkTest, LocalBoundOfLeafAndGroup)
{
  // A box around (3, 0, 0) with edges of length 2 reaches 1 to each side, hence the maximum (4, 1,
  // 1).
  OvBoxNode* leaf = OvBoxNode::create(OvVec3<double>(3, 0, 0), 2.0);
  mB->editParent()->insertChild(leaf, ~0u);
  OvLocalBoundEvaluateVisitor visitor;
  visitor.applyTo(leaf);
  EXPECT_EQ(visitor.getLocalBound().getType(), OvFoundation::eBox);
  EXPECT_EQ(visitor.getLocalBound().getMaximum(), OvVec3<double>(4, 1, 1));
  visitor.applyTo(mR);
  EXPECT_EQ(visitor.getLocalBound().getMaximum(), OvVec3<double>(4, 1, 1)) << "the children merged, as a box";

  OvDecoratorTypeScope types;
  OvTestDecorator* decorator = decorate(leaf);
  // The bound still holds the expected box from the call before. Overwriting it with a sphere
  // makes sure that the next check sees a new result.
  visitor.setLocalBound(OvFoundation::OvSphere<double>());
  visitor.applyTo(decorator);
  EXPECT_EQ(visitor.getLocalBound().getMaximum(), OvVec3<double>(4, 1, 1)) << "decorators are seen through";
}

TEST_F(OvNodeWalkTest, FinderAcceptsExactTypesOnly)
{
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
  OvGraphics::OvCubeTexture* cube = OvGraphics::OvCubeTexture::create();
  OvGraphicsObjectFinderVisitor finder;
  finder.insertGraphicsObjectType(OvGraphics::OvTexture::getType());
  // Inserting the same type again is harmless: the list still holds it once.
  finder.insertGraphicsObjectType(OvGraphics::OvTexture::getType());
  EXPECT_EQ(finder.getGraphicsObjectTypes().size(), 1u);
  EXPECT_FALSE(finder.insertGraphicsObjects(cube)) << "a derived type is not accepted";
  EXPECT_TRUE(finder.insertGraphicsObjects(texture));
  EXPECT_FALSE(finder.insertGraphicsObjects(texture)) << "each once";
  EXPECT_FALSE(finder.insertGraphicsObjects(nullptr));

  // Clears both the found objects and the accepted types. An empty type list accepts everything,
  // so the cube texture refused above is now taken.
  finder.initialize();
  EXPECT_TRUE(finder.getFoundGraphicsObjects().empty());
  EXPECT_TRUE(finder.getGraphicsObjectTypes().empty());
  EXPECT_TRUE(finder.insertGraphicsObjects(cube)) << "no accepted types: every type";
  finder.removeAllGraphicsObjectType();
  texture->destroy(true);
  cube->destroy(true);
}

} // namespace OvNodeWalkTestCases
