/*
 * Checks chains of decorators stacked on a scene node while they are built, shortened, copied,
 * moved, saved, loaded and assigned. The rule behind most checks is that the parent's slot, the
 * children's parent and the decorated node all name the same top of the chain. The fixture builds
 * a small tree, a test changes the chain through one of its members, and the tree is then compared
 * with that rule. Live counts taken before and after a step reveal stray copies. Cases that must
 * be refused are checked to leave the chain as it was.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvClipDecorator.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"

#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodeDecoratorTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;

class OvNodeDecoratorTest : public ::testing::Test
{
protected:
  // A parent P holding the group G (with two children) at index 1 of two.
  void SetUp() override
  {
    mParent = OvGroupNode::create();
    // The index ~0u appends. The plain node lands at index 0 and the group at index 1, the slot
    // that expectTop looks at.
    mParent->insertChild(OvNode::create(), ~0u);
    mGroup = OvGroupNode::create();
    // The name identifies the group after a copy or a load, when its address is a different one.
    mGroup->setName("group");
    mParent->insertChild(mGroup, ~0u);
    mGroup->insertChild(OvNode::create(), ~0u);
    mGroup->insertChild(OvNode::create(), ~0u);
  }
  // Destroying the parent also ends the decorators left in its tree, so tests need not take their
  // chains apart. What a test keeps outside this tree it has to destroy itself.
  void TearDown() override { mParent->destroy(); }

  // The chain's invariants: the parent's slot, the children's parent and the reference's top
  // decorator all name the top.
  void expectTop(const OvNodeInterface* top)
  {
    // The slot stores the top of the chain, not the group, unless the group is bare. The lookup at
    // the end still has to find the group at index 1 when asked for the group itself.
    EXPECT_EQ(mParent->getChild(1), top);
    EXPECT_EQ(mGroup->getTopDecorator(), top);
    for (unsigned i = 0; i < mGroup->getNbChildren(); ++i)
      EXPECT_EQ(mGroup->getChild(i)->getParent(), top) << "child " << i;
    EXPECT_EQ(mParent->getChildIndex(*mGroup), 1);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
  // decorators made in a test.
  OvDecoratorTypeScope mTypes;
  OvGroupNode* mParent = nullptr;
  // Held by mParent. A test that moves it to another parent has to bring it back, or TearDown no
  // longer reaches it.
  OvGroupNode* mGroup = nullptr;
};

TEST_F(OvNodeDecoratorTest, AnyMemberOfAChainGetsTheNewDecoratorOnTop)
{
  OvTestDecorator* first = decorate(mGroup);
  ASSERT_NE(first, nullptr);
  expectTop(first);
  struct
  {
    const char* name;
    OvNodeInterface* member;
  } const cases[] = {{"through the reference node", mGroup}, {"through the top decorator", first}};
  OvNodeInterface* previous = first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Decorating any member adds above the whole chain. In the second round first is already at
    // the bottom, since the round before put one above it, and the new decorator still lands on
    // top.
    OvTestDecorator* next = decorate(c.member);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getDecoratedNode(), previous);
    expectTop(next);
    // Starts with one null entry to show that the call appends. In the first round the list
    // becomes null, next, first, and the returned count is 2: the entries added, not the size.
    OvNodeInterface::OvConstNodeVector listed = {nullptr};
    const unsigned count = mGroup->getDecorators(listed);
    EXPECT_EQ(count, unsigned(listed.size() - 1));
    EXPECT_EQ(listed[1], next) << "the list is appended to, top first";
    EXPECT_EQ(listed.back(), first);
    previous = next;
  }
  // Everything read through any member answers the reference node's state.
  first->setName("renamed");
  EXPECT_EQ(mGroup->getName(), "renamed");
  EXPECT_EQ(previous->getName(), "renamed");
  EXPECT_EQ(previous->getNbChildren(), 2u);
  EXPECT_EQ(previous->getReference(), mGroup);
}

// Takes a chain of three apart from the middle, then from the top, then the last one. The
// neighbours of a removed link have to be joined, and the top has to be passed on when it was the
// top that went.
TEST_F(OvNodeDecoratorTest, DestroyingOneDecoratorKeepsTheRestOfTheChain)
{
  OvTestDecorator* bottom = decorate(mGroup);
  OvTestDecorator* middle = decorate(mGroup);
  OvTestDecorator* top = decorate(mGroup);
  bottom->mTag = 1;
  top->mTag = 3;
  OvNodeDecorator::destroy(middle);
  expectTop(top);
  EXPECT_EQ(top->getDecoratedNode(), bottom);
  EXPECT_EQ(bottom->getDecoratedNode(), mGroup);

  OvNodeDecorator::destroy(top);
  expectTop(bottom);
  OvNodeDecorator::destroy(bottom);
  expectTop(mGroup);
}

TEST_F(OvNodeDecoratorTest, CreationRefusesWhatItCannotDecorate)
{
  // The type is tied to groups first; the second call, for OvNode, must not widen that. This is
  // why the leaf below is refused, although an OvNode would fit the second registration.
  OvNodeDecorator::registerDecorator(*OvTestDecorator::msTestType, OvGroupNode::getType());
  OvNodeDecorator::registerDecorator(*OvTestDecorator::msTestType, OvNode::getType());
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(*OvTestDecorator::msTestType), &OvGroupNode::getType())
      << "the first registration stays";
  OvNode* leaf = OvNode::create();
  EXPECT_EQ(decorate(leaf), nullptr) << "a leaf is not a group";
  // A node without decorators is its own top, so this shows that the refused creation left nothing
  // on the leaf.
  EXPECT_EQ(leaf->getTopDecorator(), leaf);
  EXPECT_EQ(decorate(nullptr), nullptr);
  EXPECT_EQ(OvNodeDecorator::create(OvNode::getType(), mGroup), nullptr) << "a node type makes no decorator";
  expectTop(mGroup);

  const std::vector<const OvFoundation::OvType*> forGroups =
      OvNodeDecorator::getAvailableDecoratorTypes(OvGroupNode::getType());
  EXPECT_NE(std::find(forGroups.begin(), forGroups.end(), OvTestDecorator::msTestType), forGroups.end());
  const std::vector<const OvFoundation::OvType*> forLeaves =
      OvNodeDecorator::getAvailableDecoratorTypes(OvNode::getType());
  EXPECT_EQ(std::find(forLeaves.begin(), forLeaves.end(), OvTestDecorator::msTestType), forLeaves.end());
  OvNodeDecorator::unregisterDecorator(*OvTestDecorator::msTestType);
  // Without a registration the answer falls back to the common node interface, so the type is no
  // longer limited to groups.
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(*OvTestDecorator::msTestType), &OvNodeInterface::getType());
  leaf->destroy();
}

TEST_F(OvNodeDecoratorTest, CopyingAModelLeavesNoStrayCopyOfItsNode)
{
  OvTestDecorator* model = decorate(OvBoxNode::create());
  model->mTag = 7;
  // Both counts are taken once the model exists, so the differences below come from the copying
  // alone.
  const int boxes = OvBoxNode::msLive;
  const int decorators = OvTestDecorator::msLive;
  // The decorator is copied from the model and put on mGroup. Copying also clones the model's box
  // for a moment; the unchanged box count shows that this clone was ended.
  OvTestDecorator* copy = OvTestDecorator::cast(OvNodeDecorator::create(model, mGroup));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mTag, 7);
  expectTop(copy);
  EXPECT_EQ(OvBoxNode::msLive, boxes) << "the clone of the model's node is destroyed";
  EXPECT_EQ(OvTestDecorator::msLive, decorators + 1);
  // The model was never inserted below mParent, so TearDown does not reach it.
  model->editReference()->destroy();
}

TEST_F(OvNodeDecoratorTest, AChainOfTwoOverAGroupRoundTrips)
{
  OvTestDecorator* inner = decorate(mGroup);
  OvTestDecorator* outer = decorate(mGroup);
  ASSERT_NE(outer, nullptr);
  (void)inner;
  for (int binary = 0; binary < 2; ++binary) {
    SCOPED_TRACE(binary ? "K3 binary" : "K3 text");
    // Saved from the top of the chain, so the object that comes back is the outer decorator and
    // the inner one and the group are reached by walking down from it.
    OvFoundation::OvObject* object = binary ? loadFromMemory<OvK3BinaryStream>(saveToMemory<OvK3BinaryStream>(outer))
                                            : loadFromMemory<OvK3TextStream>(saveToMemory<OvK3TextStream>(outer));
    OvTestDecorator* readOuter = OvTestDecorator::cast(object);
    ASSERT_NE(readOuter, nullptr);
    OvNodeInterface* readInner = readOuter->editDecoratedNode();
    ASSERT_NE(OvTestDecorator::cast(readInner), nullptr);
    OvGroupNode* readGroup = OvGroupNode::cast(readInner->editDecoratedNode());
    ASSERT_NE(readGroup, nullptr);
    EXPECT_EQ(readGroup->getName(), "group");
    EXPECT_EQ(readGroup->getTopDecorator(), readOuter);
    ASSERT_EQ(readGroup->getNbChildren(), 2u);
    EXPECT_EQ(readGroup->getChild(0)->getParent(), readOuter);
    EXPECT_EQ(readGroup->getChild(1)->getParent(), readOuter);
    readGroup->destroy();
  }
}

TEST_F(OvNodeDecoratorTest, AChainComesOnceAndInOrderThroughCopiesAndMoves)
{
  OvTestDecorator* inner = decorate(mGroup);
  OvTestDecorator* outer = decorate(mGroup);
  // The tags tell the two decorators apart, so a copy that swapped them or doubled one would be
  // noticed.
  inner->mTag = 1;
  outer->mTag = 2;
  // A chain that is checked whole: outer over inner over a group whose two children name the
  // outer one as parent.
  auto expectChain = [](const OvNodeInterface* top, const OvNodeInterface* parent) {
    // The casts take a non-const pointer, hence the const_cast; nothing is changed through it. An
    // ASSERT that fails in here leaves the lambda only, and the test goes on.
    const OvTestDecorator* first = OvTestDecorator::cast(const_cast<OvNodeInterface*>(top));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mTag, 2);
    EXPECT_EQ(first->getParent(), parent);
    const OvTestDecorator* second = OvTestDecorator::cast(const_cast<OvNodeInterface*>(first->getDecoratedNode()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mTag, 1);
    const OvGroupNode* group = OvGroupNode::cast(const_cast<OvNodeInterface*>(second->getDecoratedNode()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "group");
    EXPECT_EQ(group->getTopDecorator(), top);
    EXPECT_EQ(group->getReference(), group);
    EXPECT_EQ(first->getReference(), group);
    ASSERT_EQ(group->getNbChildren(), 2u);
    for (unsigned i = 0; i < 2; ++i)
      EXPECT_EQ(group->getChild(i)->getParent(), top) << "child " << i;
    ASSERT_NE(parent, nullptr);
    // The parent has to find the group behind its decorators, wherever in the list it stands.
    EXPECT_GE(parent->getChildIndex(*group), 0);
  };

  // A deep copy of the parent: one copy of each decorator, in its place.
  const int decorators = OvTestDecorator::msLive;
  OvNodeInterface* copy = mParent->clone(true);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getNbChildren(), 2u);
  // Two more, one per link. The expected count would be exceeded if the copy of a decorator were
  // made once for the slot and again for the node.
  EXPECT_EQ(OvTestDecorator::msLive, decorators + 2);
  EXPECT_NE(copy->getChild(1), outer);
  expectChain(copy->getChild(1), copy);
  copy->destroy();
  EXPECT_EQ(OvTestDecorator::msLive, decorators) << "destroying the copy ends its two decorators";

  // Moved to another group by its inner node: the chain goes along, stored as its top.
  OvGroupNode* other = OvGroupNode::create();
  // Inserting a node that already has a parent takes it out there first: mParent falls from two
  // children to one. The group is passed in, but the outer decorator is what gets stored.
  ASSERT_TRUE(other->insertChild(mGroup, ~0u));
  EXPECT_EQ(mParent->getNbChildren(), 1u);
  ASSERT_EQ(other->getNbChildren(), 1u);
  EXPECT_EQ(other->getChild(0), outer);
  expectChain(outer, other);
  // And back by a decorator in the middle.
  ASSERT_TRUE(mParent->insertChild(inner, 1));
  EXPECT_EQ(other->getNbChildren(), 0u);
  expectChain(outer, mParent);
  EXPECT_EQ(OvTestDecorator::msLive, decorators);
  other->destroy();
}

// A decorator of a K4 file whose decorated entry names a node it refuses (another decorator,
// of nothing) decorates nothing, and the refused node, which nothing else holds, ends with
// the load.
TEST_F(OvNodeDecoratorTest, ARefusedK4NodeThatNobodyHoldsEndsWithTheLoad)
{
  OvNode* node = OvNode::create();
  ASSERT_NE(OvNodeDecorator::create(OvControllerDecorator::getType(), node), nullptr);
  std::string text = saveToMemory<OvFoundation::OvK4TextStream>(node->getTopDecorator());
  node->editTopDecorator()->destroy(true);
  ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvControllerDecorator", "900")) << text;
  // The decorator now names object 900 in place of the node it was saved with. Nothing in the file
  // holds either of them after the refusal, so the list of living objects must come back empty.
  ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "decorated", "900")) << text;
  std::vector<const OvFoundation::OvObject*> alive;
  OvNodeDecorator* read = OvNodeDecorator::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getDecoratedNode(), nullptr);
  EXPECT_TRUE(alive.empty()) << "the refused decorator is left to nobody";
  read->destroy();
}

TEST_F(OvNodeDecoratorTest, ADecoratorIsNeverPutInsideItsOwnChain)
{
  OvTestDecorator* inner = decorate(mGroup);
  OvTestDecorator* outer = decorate(mGroup);
  // The outer one already stands on the inner one, so accepting this would make each decorate the
  // other, and a walk down to the reference node would not end.
  inner->setDecoratedNode(outer);
  EXPECT_EQ(inner->getDecoratedNode(), mGroup) << "refused: the chain would loop";
  outer->setDecoratedNode(outer);
  EXPECT_EQ(outer->getDecoratedNode(), inner);
  OvTestDecorator* stray = new OvTestDecorator;
  // The group already has decorators, and a new one may only go on top of them. Accepting it here
  // would give the group two chains.
  stray->setDecoratedNode(mGroup);
  EXPECT_EQ(stray->getDecoratedNode(), nullptr) << "refused below the top of a chain";
  expectTop(outer);
  stray->destroy();
}

// A decorator with no node has nothing to pass a call on to, so edits answer false, null or an
// empty list, and the invalidations have to come back without reaching for a node.
TEST_F(OvNodeDecoratorTest, ABareDecoratorChangesNothing)
{
  OvTestDecorator* bare = new OvTestDecorator;
  OvNode* child = OvNode::create();
  EXPECT_FALSE(bare->insertChild(child, 0));
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(bare->removeChild(0u, true), nullptr);
  EXPECT_TRUE(bare->removeAllChildren(true).empty());
  bare->invalidateWorldFrame();
  bare->invalidateBound();
  OvNodeInterface::OvNodeVector listed;
  EXPECT_EQ(bare->editDecorators(listed), 0u);
  // Put on a node later, it works as any other.
  EXPECT_FALSE(mParent->insertChild(bare, 0)) << "a decorator without node is no child";
  EXPECT_EQ(mParent->getNbChildren(), 2u);
  // From here on the child's chain is complete, so inserting the child stores the decorator in the
  // slot, and both then belong to mParent.
  bare->setDecoratedNode(child);
  EXPECT_EQ(child->getTopDecorator(), bare);
  EXPECT_TRUE(mParent->insertChild(child, ~0u));
  EXPECT_EQ(mParent->getChild(2), bare);
}

// A decorator assigned as a class derived from it assigns one; it ends by delete.
template <class D> class OvAssignedDecorator : public D
{
public:
  using D::operator=;
  // Public, so that the test can end an instance with a plain delete.
  ~OvAssignedDecorator() override = default;
  // The call goes through this-> because the base class depends on the template parameter and the
  // name is not looked up there otherwise.
  void standOn(OvNodeInterface* node) { this->setDecoratedNode(node); }
};

// Assigned from a decorator, a decorator takes the node that one decorates (without standing
// on it: the node keeps its chain) and draws and culls it as that one does; the node it stood
// on is left as it was before it came. Assigned again, it leaves the chain it held a link into
// alone.
template <class D, class N> void expectAssignmentTakesTheDecoratedNode(bool draws)
{
  SCOPED_TRACE(D::getType().getName());
  // The boxes write their names in here when they are drawn. Being declared first, it outlives the
  // nodes that point to it.
  std::string log;
  N* first = N::create();
  N* second = N::create();
  N* own = N::create();
  first->setName("first");
  second->setName("second");
  own->setName("own");
  // Resolved at compile time, so a node class without an mLog member can be used as N as well.
  if constexpr (std::is_same_v<N, OvBoxNode>) {
    for (OvBoxNode* node : {first, second, own})
      node->mLog = &log;
  }
  D* original = D::cast(OvNodeDecorator::create(D::getType(), first));
  D* later = D::cast(OvNodeDecorator::create(D::getType(), second));
  ASSERT_NE(original, nullptr);
  ASSERT_NE(later, nullptr);
  // The object is of the derived class and the values assigned to it are of D, so the operator
  // taken over from D by the using-declaration is the one under test.
  auto* assigned = new OvAssignedDecorator<D>;
  assigned->standOn(own);
  ASSERT_EQ(own->getTopDecorator(), assigned);

  *assigned = *original;
  // After the assignment the decorator points at first, but first does not point back: its top is
  // still the original. The link goes one way.
  EXPECT_EQ(assigned->getReference(), first);
  EXPECT_EQ(assigned->getDecoratedNode(), first);
  EXPECT_EQ(own->getTopDecorator(), own) << "the node it stood on is bare again";
  EXPECT_EQ(first->getTopDecorator(), original);
  if (draws) {
    OvNodeRendererContext context;
    assigned->traverse(context);
    assigned->render(context);
    // Exactly one entry after traversing and rendering: the node is drawn once, and neither own
    // nor second is drawn.
    EXPECT_EQ(log, "first ");
    log.clear();
    // The planes come in pairs that face each other, 10 units out on each axis, and enclose a cube
    // from -10 to 10 around the origin.
    const OvFoundation::OvPlane<double> planes[6] = {
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(1, 0, 0), OvFoundation::OvVec3<double>(-10, 0, 0)),
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(-1, 0, 0), OvFoundation::OvVec3<double>(10, 0, 0)),
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(0, 1, 0), OvFoundation::OvVec3<double>(0, -10, 0)),
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(0, -1, 0), OvFoundation::OvVec3<double>(0, 10, 0)),
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(0, 0, 1), OvFoundation::OvVec3<double>(0, 0, -10)),
        OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(0, 0, -1), OvFoundation::OvVec3<double>(0, 0, 10))};
    OvNodeCuller culler;
    culler.setNodeRendererContext(context);
    culler.setFrustum(OvFoundation::OvFrustum<double>(planes));
    assigned->traverseAndCull(culler, OvFoundation::eIntersecting);
    EXPECT_EQ(log, "first ") << "culled as the original is";
  }

  *assigned = *later;
  EXPECT_EQ(assigned->getReference(), second);
  // Leaving first for second must not detach the original, which is the decorator that really
  // stands on first.
  EXPECT_EQ(first->getTopDecorator(), original) << "the chain it held a link into stays";
  EXPECT_EQ(second->getTopDecorator(), later);
  // The deleted decorator only held a link to second, so the chain there has to come through
  // unchanged.
  delete assigned;
  EXPECT_EQ(second->getTopDecorator(), later);
  // None of the three nodes was given a parent, so nothing else would end them.
  for (N* node : {first, second, own})
    node->destroy(true);
}

TEST(OvDecoratorAssignmentTest, AnAssignedDecoratorTakesTheDecoratedNode)
{
  // The flag is false for the group decorator because its OvGroupNode has no drawing log to
  // compare; the links are still checked in full.
  expectAssignmentTakesTheDecoratedNode<OvLODDecorator, OvBoxNode>(true);
  expectAssignmentTakesTheDecoratedNode<OvAttributeDecorator, OvBoxNode>(true);
  expectAssignmentTakesTheDecoratedNode<OvLODGroupDecorator, OvGroupNode>(false);
  expectAssignmentTakesTheDecoratedNode<OvClipDecorator, OvBoxNode>(true);
}

} // namespace OvNodeDecoratorTestCases
