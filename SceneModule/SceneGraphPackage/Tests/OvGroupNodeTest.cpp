/*
 * Builds small scene graphs and checks how a group keeps its list of children: order, index,
 * parent, merged bound, world frame, streaming, cloning and type registration. Most tests make
 * their groups with groupOf, run one operation, and compare the outcome with namesOf, which also
 * marks a child whose index or parent does not fit its place. Nodes are plain pointers ended with
 * destroy(). A node still in a group goes with that group, so tests destroy by hand just the roots
 * and the nodes that were detached or never inserted.
 */
#include "OvSceneGraphTestSupport.h"

#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include <functional>
#include <limits>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGroupNodeTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;
using OvFoundation::OvVec3;

// A group with n plain children named "c0", "c1", ...
OvGroupNode* groupOf(unsigned n, std::vector<OvNode*>* children = nullptr)
{
  // The caller ends the group. The optional vector receives pointers that stay usable after a
  // child is moved or detached, but not after a removal that destroys it.
  OvGroupNode* group = OvGroupNode::create();
  for (unsigned i = 0; i < n; ++i) {
    OvNode* child = OvNode::create();
    child->setName("c" + std::to_string(i));
    // The index ~0u lies past the end of the list, and insertChild appends for such an index, so
    // the children stand in the order of their numbers.
    group->insertChild(child, ~0u);
    if (children != nullptr)
      children->push_back(child);
  }
  return group;
}

// Joins the children's names with single spaces. The argument must be the object the children name
// as parent: for a decorated group that is its outermost decorator, and passing the inner group
// would mark its children as misplaced.
std::string namesOf(const OvNodeInterface& group)
{
  std::string names;
  for (unsigned i = 0; i < group.getNbChildren(); ++i) {
    const OvNodeInterface* child = group.getChild(i);
    names += (i ? " " : "") + child->getName();
    // A wrong index or parent spoils the string itself, so a plain comparison of names catches it:
    // a second child c1 that reports index 0 gives "c0 c1(misplaced)". An unnamed child adds
    // nothing but its separating space.
    if (child->getIndex() != int(i) || child->getParent() != &group)
      names += "(misplaced)";
  }
  return names;
}

TEST(OvGroupNodeTest, InsertionPlacesMovesAndRenumbers)
{
  // Each case starts from new groups, g with c0 c1 and o with c0 c1 c2. A target index counts
  // after the child has left its old place: moving c0 to index 2 of c0 c1 c2 first leaves c1 c2,
  // where index 2 is the end, hence c1 c2 c0.
  struct
  {
    const char* name;
    std::function<bool(OvGroupNode& group, OvGroupNode& other)> operation;
    bool result;
    const char* names;
    const char* otherNames;
  } const cases[] = {
      {"a null node gives false", [](OvGroupNode& g, OvGroupNode&) { return g.insertChild(nullptr, 0); }, false,
       "c0 c1", "c0 c1 c2"},
      {"index 1000 appends with index 2",
       [](OvGroupNode& g, OvGroupNode&) {
         OvNode* n = OvNode::create();
         n->setName("new");
         return g.insertChild(n, 1000) && n->getIndex() == 2;
       },
       true, "c0 c1 new", "c0 c1 c2"},
      {"a node from another group moves and the old group renumbers",
       [](OvGroupNode& g, OvGroupNode& o) { return g.insertChild(o.editChild(0), 1); }, true, "c0 c0 c1", "c1 c2"},
      {"child 0 re-inserted at index 2 of three goes last",
       [](OvGroupNode&, OvGroupNode& o) { return o.insertChild(o.editChild(0), 2); }, true, "c0 c1", "c1 c2 c0"},
      {"the group itself is refused", [](OvGroupNode& g, OvGroupNode&) { return g.insertChild(&g, 0); }, false, "c0 c1",
       "c0 c1 c2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* group = groupOf(2);
    OvGroupNode* other = groupOf(3);
    // The operation runs here, before the two lists are read. Both groups are compared in each
    // case, since a move must take the child out of one list as well as put it in the other.
    EXPECT_EQ(c.operation(*group, *other), c.result);
    EXPECT_EQ(namesOf(*group), c.names);
    EXPECT_EQ(namesOf(*other), c.otherNames);
    group->destroy();
    other->destroy();
  }
}

// Places after removals and insertions in the middle, read last child first, through a
// decorator, after a swap; a removed child leaves with the place it had.
TEST(OvGroupNodeTest, PlacesStayRightAfterMovesInTheMiddle)
{
  OvDecoratorTypeScope types;
  std::vector<OvNode*> children;
  OvGroupNode* group = groupOf(8, &children);
  // The child is already in the group, so its entry in the list becomes the decorator. That is why
  // setChild further down gives back the decorator and not children[6].
  decorate(children[6]);
  // Asks the last child for its index first and puts each answer in front, so a right list of
  // three still reads "0 1 2". Reading backwards shows that an index is right without the earlier
  // children having been asked before it.
  auto placesFromTheEnd = [](const OvGroupNode& g) {
    std::string places;
    // The comparison uses the old value and the body the decremented one, so the unsigned counter
    // runs from the last index down to 0 and an empty group never enters the loop.
    for (unsigned i = g.getNbChildren(); i-- > 0;)
      places = std::to_string(g.getChild(i)->getIndex()) + (places.empty() ? "" : " ") + places;
    return places;
  };

  // With false the child is detached and handed back, and the test must destroy it. The list is
  // now c0 c1 c3 c4 c5 c6 c7, which puts c4 at index 3.
  OvNodeInterface* second = group->removeChild(2, false);
  ASSERT_EQ(second, children[2]);
  EXPECT_EQ(second->getIndex(), 2);
  // The second removal leaves c0 c1 c3 c5 c6 c7, so c6 stands at 4 and c7 at 5.
  OvNodeInterface* fourth = group->removeChild(*children[4], false);
  ASSERT_EQ(fourth, children[4]);
  EXPECT_EQ(fourth->getIndex(), 3) << "its place when it left, after the first removal";
  EXPECT_EQ(children[7]->getIndex(), 5);
  EXPECT_EQ(children[6]->getIndex(), 4) << "a decorated child reads its place through the decorator";
  EXPECT_EQ(children[6]->editTopDecorator()->getIndex(), 4);

  OvNode* inserted = OvNode::create();
  inserted->setName("new");
  // Gives c0 new c1 c3 c5 c6 c7. The removal of index 0 that follows shifts the new node from 1 to
  // 0 together with the rest.
  ASSERT_TRUE(group->insertChild(inserted, 1));
  EXPECT_EQ(inserted->getIndex(), 1);
  group->removeChild(0, true);
  EXPECT_EQ(namesOf(*group), "new c1 c3 c5 c6 c7");
  EXPECT_EQ(placesFromTheEnd(*group), "0 1 2 3 4 5");

  OvNode* replacement = OvNode::create();
  replacement->setName("r");
  // Leaves new c3 c5 c6 c7, so index 3 is the decorated c6 that the next call replaces.
  group->removeChild(1, true);
  EXPECT_EQ(group->setChild(replacement, 3), children[6]->editTopDecorator());
  EXPECT_EQ(children[6]->getIndex(), 3) << "the replaced child leaves with its place";
  // setChild detaches the replaced child without ending it. It is ended through the decorator the
  // group held, and only after its index has been read through children[6].
  children[6]->editTopDecorator()->destroy();
  EXPECT_EQ(replacement->getIndex(), 3);
  EXPECT_EQ(placesFromTheEnd(*group), "0 1 2 3 4");

  OvGroupNode* other = groupOf(3);
  // Both groups lose their first child right before the swap, so the lists that change hands, c1
  // c2 and c3 c5 r c7, have both just been shifted.
  other->removeChild(0, true);
  group->removeChild(0, true);
  group->swap(other);
  EXPECT_EQ(namesOf(*group), "c1 c2");
  EXPECT_EQ(namesOf(*other), "c3 c5 r c7");
  EXPECT_EQ(placesFromTheEnd(*other), "0 1 2 3");

  other->removeChild(1, true);
  // After the removal of c5 the list is c3 r c7. The returned vector keeps that order, so element
  // i must still report index i although it no longer has a parent.
  const OvNodeInterface::OvNodeVector removed = other->removeAllChildren(false);
  ASSERT_EQ(removed.size(), 3u);
  for (unsigned i = 0; i < removed.size(); ++i)
    EXPECT_EQ(removed[i]->getIndex(), int(i)) << "each leaves with its place";
  for (OvNodeInterface* node : removed)
    node->destroy();
  // These two were detached near the start and belong to no group, so no other destroy() call
  // reaches them.
  second->destroy();
  fourth->destroy();
  group->destroy();
  other->destroy();
}

TEST(OvGroupNodeTest, AnAncestorIsRefusedAsChildAndNothingChanges)
{
  // Builds root over middle over leafGroup. The three cases share this one graph, which works
  // because a refusal must leave it unchanged; the counts and parents are checked again after each
  // attempt.
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* middle = OvGroupNode::create();
  OvGroupNode* leafGroup = OvGroupNode::create();
  root->insertChild(middle, 0);
  middle->insertChild(leafGroup, 0);
  struct
  {
    const char* name;
    OvNodeInterface* child;
  } const cases[] = {{"the parent", middle}, {"the root", root}, {"the group itself", leafGroup}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(leafGroup->insertChild(c.child, 0));
    EXPECT_EQ(leafGroup->setChild(c.child, 0), nullptr);
    EXPECT_EQ(leafGroup->getNbChildren(), 0u);
    EXPECT_EQ(root->getNbChildren(), 1u);
    EXPECT_EQ(middle->getParent(), root);
    EXPECT_EQ(leafGroup->getParent(), middle);
  }
  // Through a decorator on the ancestor as well.
  OvDecoratorTypeScope types;
  // Decorates the ancestor where it stands in the graph. The refusal must then hold both for the
  // inner node and for the decorator that root now lists.
  decorate(middle);
  EXPECT_FALSE(leafGroup->insertChild(middle, 0));
  EXPECT_FALSE(leafGroup->insertChild(middle->editTopDecorator(), 0));
  root->destroy();
}

// A node asked to go under itself or one of its own children, by insertion or in place of a
// child, through the node or its decorator, is refused with one report naming it; the graph
// stays as it was. A move between groups that takes no node under itself reports nothing.
TEST(OvGroupNodeTest, AnAncestorAskedUnderItsOwnChildIsReported)
{
  OvDecoratorTypeScope types;
  // Complete texts of the expected reports, one for each method. The name of the refused node
  // replaces %s, and the comparison is exact, so a change of wording in OvGroupNode must be
  // repeated here.
  const char* const insertReport = "OvGroupNode::insertChild() : The node '%s' cannot be placed under itself or "
                                   "under one of its own children.";
  const char* const setReport = "OvGroupNode::setChild() : The node '%s' cannot be placed under itself or under "
                                "one of its own children.";
  struct
  {
    const char* name;
    const char* refused;
    // When set, the refused node is decorated first and the decorator is what gets passed. The
    // report must still give the name of the node underneath.
    bool throughDecorator;
    bool replace;
  } const cases[] = {
      {"the parent, inserted", "middle", false, false},
      {"the root, inserted", "root", false, false},
      {"the group itself, inserted", "leafGroup", false, false},
      {"the parent's decorator, inserted", "middle", true, false},
      {"the parent, in place of a child", "middle", false, true},
      {"the root, in place of a child", "root", false, true},
      {"the group itself, in place of a child", "leafGroup", false, true},
      {"the root's decorator, in place of a child", "root", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    root->setName("root");
    OvGroupNode* middle = OvGroupNode::create();
    middle->setName("middle");
    // Holds one child, so index 0 names a real child to replace. A null result from setChild then
    // means a refusal and not an index out of range.
    OvGroupNode* leafGroup = groupOf(1);
    leafGroup->setName("leafGroup");
    root->insertChild(middle, 0);
    middle->insertChild(leafGroup, 0);
    // The same short name selects the node here and fills the expected report below, so the names
    // set on the three groups must agree with the strings in the table.
    OvNodeInterface* refused = std::string(c.refused) == "root"     ? static_cast<OvNodeInterface*>(root)
                               : std::string(c.refused) == "middle" ? static_cast<OvNodeInterface*>(middle)
                                                                    : static_cast<OvNodeInterface*>(leafGroup);
    if (c.throughDecorator)
      refused = decorate(refused);
    ASSERT_NE(refused, nullptr);

    OvFoundation::Testing::OvReportCollector reports;
    // Installed after the graph is built and decorated, so that what it collects comes from the
    // refused call.
    reports.install(8);
    if (c.replace)
      EXPECT_EQ(leafGroup->setChild(refused, 0), nullptr);
    else
      EXPECT_FALSE(leafGroup->insertChild(refused, 0));
    char expected[256];
    std::snprintf(expected, sizeof expected, c.replace ? setReport : insertReport, c.refused);
    // Comparing with a vector of one string checks the number of reports as well as the text.
    // take() also empties the collector, which lets the later check see just what the allowed move
    // adds.
    EXPECT_EQ(reports.take(), std::vector<std::string>{expected});
    // The children name the outermost decorator of their group as parent.
    EXPECT_EQ(namesOf(*leafGroup->editTopDecorator()), "c0");
    // editTopDecorator() gives the node itself when it has no decorator, so the same checks serve
    // the decorated and the plain cases.
    EXPECT_EQ(namesOf(*middle->editTopDecorator()), "leafGroup");
    EXPECT_EQ(namesOf(*root->editTopDecorator()), "middle");
    EXPECT_EQ(root->getParent(), nullptr);

    // Moving the leaf up to the root is no cycle.
    OvNodeInterface* leaf = leafGroup->editChild(0);
    // The child c0 leaves leafGroup and is appended to root after middle. Since c0 is not above
    // root, the move succeeds and must add no report.
    EXPECT_TRUE(root->insertChild(leaf, ~0u));
    EXPECT_EQ(namesOf(*root->editTopDecorator()), "middle c0");
    EXPECT_TRUE(reports.take().empty());
    // In the last case root is decorated, so the graph is ended from the outermost decorator,
    // which is root itself in the other cases.
    root->editTopDecorator()->destroy();
  }
}

TEST(OvGroupNodeTest, SetChildDetachesTheNewChildFirst)
{
  std::vector<OvNode*> mine;
  std::vector<OvNode*> theirs;
  OvGroupNode* group = groupOf(2, &mine);
  OvGroupNode* other = groupOf(2, &theirs);

  // The replaced child comes back detached and is the caller's to destroy. The new child leaves
  // the other group first, otherwise two groups would list it.
  EXPECT_EQ(group->setChild(theirs[1], 0), mine[0]);
  EXPECT_EQ(namesOf(*group), "c1 c1");
  EXPECT_EQ(namesOf(*other), "c0") << "the former parent no longer lists it";
  EXPECT_EQ(mine[0]->getParent(), nullptr);

  // A child of this group at another place is moved, never listed twice.
  OvNode* extra = OvNode::create();
  extra->setName("x");
  group->insertChild(extra, ~0u);
  // The list is c1 c1 x. Taking x out of place 2 leaves c1 c1, and then index 0 is replaced,
  // giving x c1. Without the first step x would stand at both ends.
  EXPECT_EQ(group->setChild(extra, 0), theirs[1]);
  EXPECT_EQ(namesOf(*group), "x c1");

  OvNode* outsider = OvNode::create();
  // An index past the end replaces nothing, unlike insertChild, which appends. The node stays with
  // the caller, who must destroy it.
  EXPECT_EQ(group->setChild(outsider, 7), nullptr);
  EXPECT_EQ(group->getNbChildren(), 2u) << "nothing inserted at index 7";
  EXPECT_EQ(outsider->getParent(), nullptr);
  outsider->destroy();
  EXPECT_EQ(group->setChild(nullptr, 0), nullptr);

  // Both came back from setChild as replaced children, so neither group ends them.
  mine[0]->destroy();
  theirs[1]->destroy();
  group->destroy();
  other->destroy();
}

TEST(OvGroupNodeTest, RemovalGivesTheChildOrNull)
{
  std::vector<OvNode*> children;
  OvGroupNode* group = groupOf(3, &children);
  OvNode* stranger = OvNode::create();
  // A node that is not a child and an index past the end both give null and leave the list alone.
  EXPECT_EQ(group->removeChild(*stranger, false), nullptr);
  EXPECT_EQ(group->removeChild(5, false), nullptr);
  EXPECT_EQ(group->getNbChildren(), 3u);

  EXPECT_EQ(group->removeChild(0u, false), children[0]);
  EXPECT_EQ(children[0]->getParent(), nullptr);
  EXPECT_EQ(namesOf(*group), "c1 c2");
  EXPECT_EQ(group->removeChild(*children[2], false), children[2]);
  EXPECT_EQ(namesOf(*group), "c1");

  // Other box nodes may be alive already, so the count is compared with its value before this step
  // and not with zero.
  const int before = OvBoxNode::msLive;
  group->insertChild(OvBoxNode::create(), ~0u);
  group->insertChild(OvBoxNode::create(), ~0u);
  // Null does not mean failure here: a removal that destroys the child has nothing to hand back.
  // The group held c1 and two boxes, and the first box ends with this call.
  EXPECT_EQ(group->removeChild(1u, true), nullptr);
  // Ends c1 together with the second box, so children[1] must not be used from here on.
  // children[0] and children[2] were detached without being destroyed and can be inserted again
  // below.
  EXPECT_EQ(group->removeAllChildren(true).size(), 0u);
  EXPECT_EQ(group->getNbChildren(), 0u);
  EXPECT_EQ(OvBoxNode::msLive, before) << "destroying removal ends the children";

  group->insertChild(children[0], ~0u);
  group->insertChild(children[2], ~0u);
  const OvNodeInterface::OvNodeVector removed = group->removeAllChildren(false);
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0], children[0]);
  EXPECT_EQ(removed[1], children[2]);
  for (OvNodeInterface* node : removed)
    node->destroy();
  stranger->destroy();
  group->destroy();
}

// The node is decorated before it is inserted, and the inner node is what the test passes. The
// group must look up to the decorator, store that, and find the same index 1 for either pointer.
TEST(OvGroupNodeTest, ADecoratedChildIsStoredAsItsOutermostDecorator)
{
  OvDecoratorTypeScope types;
  OvGroupNode* group = groupOf(1);
  OvNode* node = OvNode::create();
  OvTestDecorator* decorator = decorate(node);
  ASSERT_TRUE(group->insertChild(node, ~0u));
  EXPECT_EQ(group->getChild(1), decorator);
  EXPECT_EQ(group->getChildIndex(*node), 1);
  EXPECT_EQ(group->getChildIndex(*decorator), 1);
  EXPECT_EQ(node->getIndex(), 1);
  group->destroy();
}

TEST(OvGroupNodeTest, BoundMergesChildrenAndInvalidationClimbsOnly)
{
  OvGroupNode* root = OvGroupNode::create();
  EXPECT_TRUE(root->getBound().isNull()) << "no children";
  OvGroupNode* left = OvGroupNode::create();
  OvGroupNode* right = OvGroupNode::create();
  root->insertChild(left, ~0u);
  root->insertChild(right, ~0u);
  // The arguments are centre and edge length: size 2 around the origin spans -1 to 1 on each axis.
  // The box under right, centred at x = 10, spans 9 to 11, which gives the root its maximum x of
  // 11.
  OvBoxNode* leaf = OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0);
  left->insertChild(leaf, ~0u);
  right->insertChild(OvBoxNode::create(OvVec3<double>(10, 0, 0), 2.0), ~0u);
  EXPECT_EQ(left->getBound().getMinimum(), OvVec3<double>(-1, -1, -1));
  EXPECT_EQ(left->getBound().getMaximum(), OvVec3<double>(1, 1, 1));
  EXPECT_EQ(root->getBound().getMaximum(), OvVec3<double>(11, 1, 1));
  // A copy, not a reference, so it still holds the earlier value after the leaf has changed.
  const OvFoundation::OvVec3<double> rightMaximum = right->getBound().getMaximum();

  // Null bounds add nothing; a single box is kept as it is.
  left->insertChild(OvNode::create(), ~0u);
  EXPECT_EQ(left->getBound().getMaximum(), OvVec3<double>(1, 1, 1));
  EXPECT_EQ(left->getBound().getCenter(), OvVec3<double>(0, 0, 0));

  // The box now spans 4 to 6 in y. The root's bound was read before this, so it must drop that
  // result to give 6, while the maximum of the sibling right keeps its value.
  leaf->setBox(OvVec3<double>(0, 5, 0), 2.0);
  EXPECT_EQ(root->getBound().getMaximum(), OvVec3<double>(11, 6, 1)) << "the change reached the root";
  EXPECT_EQ(right->getBound().getMaximum(), rightMaximum);
  root->destroy();
}

// A leaf whose bound is any volume the test gives it.
class OvVolumeNode : public OvNode
{
public:
  // Puts the given volume straight into the inherited mBound. A null pointer is accepted, and the
  // table below uses one as a bound that adds nothing.
  static OvVolumeNode* create(OvFoundation::OvVolume<double>* bound)
  {
    OvVolumeNode* node = new OvVolumeNode;
    node->mBound = bound;
    return node;
  }
};

// The child bounds cover a box, a sphere, an infinite box, a null box, no volume at all, and boxes
// with a NaN. A box centred at -5 with size 2 spans -6 to -4, and a sphere of radius 1 at y = 10
// spans 9 to 11, so the first case merges to -6 and 11 at its far ends.
TEST(OvGroupNodeTest, BoundMergesEveryKindOfChildBound)
{
  // Comparisons with NaN are false, so a minimum or maximum taken over several values can depend
  // on where the NaN stands. The cases therefore place it first, last, before a sphere and alone,
  // and on different axes.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Made ahead of the table because setInfinite() has to be called on it before it can serve as an
  // entry.
  OvFoundation::OvBox<double>* infinite = new OvFoundation::OvBox<double>;
  infinite->setInfinite();
  struct
  {
    const char* name;
    // Each volume goes to exactly one node, in this order, so an entry must not be shared between
    // cases.
    std::vector<OvFoundation::OvVolume<double>*> bounds;
    OvFoundation::OvVolumeState state;
    // Minimum and maximum are compared just for a finite result; the infinite and null cases leave
    // them at their defaults.
    OvVec3<double> minimum;
    OvVec3<double> maximum;
  } const cases[] = {
      {"a sphere between two boxes",
       {new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvSphere<double>(OvVec3<double>(0, 10, 0), 1.0),
        new OvFoundation::OvBox<double>(OvVec3<double>(-5, 0, 0), OvVec3<double>(2, 2, 2))},
       OvFoundation::eFinite,
       OvVec3<double>(-6, -1, -1),
       OvVec3<double>(1, 11, 1)},
      {"an infinite box wins",
       {new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2)), infinite},
       OvFoundation::eInfinite,
       OvVec3<double>(),
       OvVec3<double>()},
      {"null bounds only",
       {new OvFoundation::OvBox<double>, nullptr},
       OvFoundation::eNull,
       OvVec3<double>(),
       OvVec3<double>()},
      // A box with a NaN in it bounds nothing, wherever it stands.
      {"a box with a NaN first",
       {new OvFoundation::OvBox<double>(OvVec3<double>(nan, 0, 0), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvBox<double>(OvVec3<double>(-5, 0, 0), OvVec3<double>(2, 2, 2))},
       OvFoundation::eFinite,
       OvVec3<double>(-6, -1, -1),
       OvVec3<double>(1, 1, 1)},
      {"a box with a NaN last",
       {new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvBox<double>(OvVec3<double>(-5, 0, 0), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, nan, 2))},
       OvFoundation::eFinite,
       OvVec3<double>(-6, -1, -1),
       OvVec3<double>(1, 1, 1)},
      {"a box with a NaN before a sphere",
       {new OvFoundation::OvBox<double>(OvVec3<double>(0, 0, nan), OvVec3<double>(2, 2, 2)),
        new OvFoundation::OvSphere<double>(OvVec3<double>(0, 10, 0), 1.0)},
       OvFoundation::eFinite,
       OvVec3<double>(-1, 9, -1),
       OvVec3<double>(1, 11, 1)},
      {"a box with a NaN alone",
       {new OvFoundation::OvBox<double>(OvVec3<double>(nan, 0, 0), OvVec3<double>(2, 2, 2))},
       OvFoundation::eNull,
       OvVec3<double>(),
       OvVec3<double>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* group = OvGroupNode::create();
    for (OvFoundation::OvVolume<double>* bound : c.bounds)
      group->insertChild(OvVolumeNode::create(bound), ~0u);
    const OvFoundation::OvVolume<double>& merged = group->getBound();
    EXPECT_EQ(merged.getState(), c.state);
    if (c.state == OvFoundation::eFinite) {
      EXPECT_EQ(merged.getMinimum(), c.minimum);
      EXPECT_EQ(merged.getMaximum(), c.maximum);
    }
    group->destroy();
  }
}

// Every operation that changes a group's list renews the bound of the group and of the groups
// above it, read just before, and a child that leaves, or stands in a new place, takes the
// frame of where it now is. Under a root R sit a group G, moved to x = 5, with unit boxes at
// x = 0, 10 and 20, and a plain group O with a unit box at x = -100.
TEST(OvGroupNodeTest, EveryChangeOfTheListRenewsTheBoundsAboveAndTheFramesOfTheMovedChildren)
{
  // The nodes of one case, handed to the operation by reference so that it can act on them and
  // choose which child to give back.
  struct Graph
  {
    OvGroupNode* root;
    OvTransformNode* group;
    OvGroupNode* other;
    OvBoxNode* boxes[3];
    OvBoxNode* otherBox;
  };
  struct
  {
    const char* name;
    // The child whose frame is read after the operation, or null.
    std::function<OvNodeInterface*(Graph&)> operation;
    // Largest x of each bound. A unit box reaches 0.5 past its centre, so the box at 20 gives 20.5
    // and the one at -100 gives -99.5. The root also shows 20.5, not 25.5: the group's position
    // counts in the children's world frames but not in these bounds.
    double groupMaximum; // NaN: a null bound
    double otherMaximum;
    double rootMaximum;
    // Expected x of the child's world frame: 5 while it sits under the moved group, 0 once it is
    // detached or under the plain group.
    double childX;
  } const cases[] = {
      {"setChild in the middle",
       [](Graph& g) { return g.group->setChild(OvBoxNode::create(OvVec3<double>(50, 0, 0)), 1); }, 50.5, -99.5, 50.5,
       0},
      {"removeChild by index", [](Graph& g) { return g.group->removeChild(2u, false); }, 10.5, -99.5, 10.5, 0},
      {"removeChild by node", [](Graph& g) { return g.group->removeChild(*g.boxes[2], false); }, 10.5, -99.5, 10.5, 0},
      {"removeChild destroying",
       [](Graph& g) -> OvNodeInterface* {
         g.group->removeChild(2u, true);
         return nullptr;
       },
       10.5, -99.5, 10.5, 0},
      {"removeAllChildren",
       [](Graph& g) -> OvNodeInterface* {
         const OvNodeInterface::OvNodeVector removed = g.group->removeAllChildren(false);
         // The first child is kept back for the frame check, and the loop that runs the case
         // destroys it. The others are ended here because no group holds them any more.
         for (std::size_t i = 1; i < removed.size(); ++i)
           removed[i]->destroy();
         return removed.empty() ? nullptr : removed.front();
       },
       std::numeric_limits<double>::quiet_NaN(), -99.5, -99.5, 0},
      {"insertChild at the front",
       [](Graph& g) -> OvNodeInterface* {
         g.group->insertChild(OvBoxNode::create(OvVec3<double>(40, 0, 0)), 0);
         return nullptr;
       },
       40.5, -99.5, 40.5, 0},
      // The bound made again after the insertion counts every child, whatever its state.
      {"insertChild beside a child switched off, ignored and not pickable",
       [](Graph& g) -> OvNodeInterface* {
         // The box at 20 is the one that sets the group's maximum. The new box at -5 cannot raise
         // it, so a result of 20.5 shows that the switched-off box is still counted.
         g.boxes[2]->setEnabled(false);
         g.boxes[2]->setIgnored(true);
         g.boxes[2]->setPickable(false);
         g.group->insertChild(OvBoxNode::create(OvVec3<double>(-5, 0, 0)), 0);
         return nullptr;
       },
       20.5, -99.5, 20.5, 0},
      {"insertChild of the other group's child",
       [](Graph& g) -> OvNodeInterface* {
         // Takes the only child of the other group, whose bound becomes null. The box at -100
         // leaves the maximum at 20.5, but its frame moves from x = 0 to x = 5.
         g.group->insertChild(g.otherBox, ~0u);
         return g.otherBox;
       },
       20.5, std::numeric_limits<double>::quiet_NaN(), 20.5, 5},
      {"swap",
       [](Graph& g) -> OvNodeInterface* {
         // The three boxes go to the plain group and the box at -100 to the moved one, so the two
         // maxima change sides and boxes[0] loses the offset of 5.
         g.group->swap(g.other);
         return g.boxes[0];
       },
       -99.5, 20.5, 20.5, 0},
  };
  // A null bound is turned into NaN without asking for its maximum, the same mark the table uses.
  auto maximumX = [](const OvNodeInterface& node) {
    const OvFoundation::OvVolume<double>& bound = node.getBound();
    return bound.isNull() ? std::numeric_limits<double>::quiet_NaN() : bound.getMaximum().x;
  };
  auto expectMaximum = [&](const OvNodeInterface& node, double expected, const char* which) {
    // NaN is the one value that differs from itself, which makes this the test for an expected
    // null bound. EXPECT_EQ could not do it, because NaN never equals NaN.
    if (expected != expected)
      EXPECT_TRUE(node.getBound().isNull()) << which;
    else
      EXPECT_EQ(maximumX(node), expected) << which;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    g.root = OvGroupNode::create();
    g.group = OvTransformNode::create();
    g.group->setPosition(OvVec3<double>(5, 0, 0));
    g.other = OvGroupNode::create();
    ASSERT_TRUE(g.root->insertChild(g.group, ~0u));
    ASSERT_TRUE(g.root->insertChild(g.other, ~0u));
    for (int i = 0; i < 3; ++i) {
      g.boxes[i] = OvBoxNode::create(OvVec3<double>(10.0 * i, 0, 0));
      ASSERT_TRUE(g.group->insertChild(g.boxes[i], ~0u));
    }
    g.otherBox = OvBoxNode::create(OvVec3<double>(-100, 0, 0));
    ASSERT_TRUE(g.other->insertChild(g.otherBox, ~0u));
    // Everything read once, so that every cached bound and frame is valid.
    EXPECT_EQ(maximumX(*g.root), 20.5);
    // These reads are part of the set-up: without them the bounds and frames would be computed for
    // the first time after the operation, and a missing renewal would go unnoticed.
    EXPECT_EQ(maximumX(*g.other), -99.5);
    EXPECT_EQ(g.boxes[0]->getWorldFrame().getTranslation().x, 5.0);
    EXPECT_EQ(g.otherBox->getWorldFrame().getTranslation().x, 0.0);

    OvNodeInterface* moved = c.operation(g);
    // The groups are read before the root, and the bounds before the frame of the moved child.
    expectMaximum(*g.group, c.groupMaximum, "the group");
    expectMaximum(*g.other, c.otherMaximum, "the other group");
    expectMaximum(*g.root, c.rootMaximum, "the root");
    if (moved != nullptr) {
      EXPECT_EQ(moved->getWorldFrame().getTranslation().x, c.childX) << "the frame of where it now is";
      // A child without a parent was detached by the operation and is ended here. One that still
      // has a parent goes with the root, and destroying it here would end it twice.
      if (moved->getParent() == nullptr)
        moved->destroy();
    }
    g.root->destroy();
  }
}

TEST(OvGroupNodeTest, StreamsChildrenThatAreNotTransient)
{
  OvGroupNode* group = groupOf(3);
  group->setName("group");
  // Transient children stay in the group in memory but are left out of the file. The children read
  // back close the gap, so c2 must report index 1 or namesOf would mark it.
  group->editChild(1)->setTransient(true);
  for (int binary = 0; binary < 2; ++binary) {
    SCOPED_TRACE(binary ? "K3 binary" : "K3 text");
    OvGroupNode* read =
        OvGroupNode::cast(binary ? loadFromMemory<OvK3BinaryStream>(saveToMemory<OvK3BinaryStream>(group))
                                 : loadFromMemory<OvK3TextStream>(saveToMemory<OvK3TextStream>(group)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "group");
    EXPECT_EQ(namesOf(*read), "c0 c2");
    read->destroy();
  }
  group->destroy();
}

// A child of a class this program does not know (a newer program's) is passed over with a
// report; the children after it are read, in every encoding.
TEST(OvGroupNodeTest, AChildOfAnUnknownClassIsPassedOverAndTheOthersRead)
{
  // Starts empty because the children need their own names and one of them another class.
  OvGroupNode* group = groupOf(0);
  for (const char* name : {"c0", "unknown", "c2", "c3"}) {
    OvNode* child = std::string(name) == "unknown" ? static_cast<OvNode*>(OvVoidGroupNode::create()) : OvNode::create();
    child->setName(name);
    group->insertChild(child, ~0u);
  }
  for (const OvObjectFileEncoding& encoding : cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    // The file is written with a class the program knows, and the name is then altered in the
    // bytes. The search restarts from the beginning each time and still ends, since the altered
    // name no longer matches.
    std::string bytes = encoding.save(group);
    // The same length, so that the binary sizes stay right.
    for (std::size_t at = bytes.find("OvVoidGroupNode"); at != std::string::npos; at = bytes.find("OvVoidGroupNode"))
      bytes.replace(at, 15, "OvXoidGroupNode");
    OvGroupNode* read = OvGroupNode::cast(encoding.load(bytes));
    ASSERT_NE(read, nullptr);
    // The children after the unknown one prove that its record was skipped to its exact end, and
    // their indices must have no gap.
    EXPECT_EQ(namesOf(*read), "c0 c2 c3");
    read->destroy();
  }
  group->destroy();
}

// A K4 file whose list of children holds an element that is no identifier (a string here) is
// not well formed: the load fails instead of reading that element again and again, and gives
// nothing.
TEST(OvGroupNodeTest, AK4ChildEntryThatIsNoIdentifierFailsTheLoad)
{
  OvGroupNode* group = groupOf(3);
  const std::string bytes = saveToMemory<OvFoundation::OvK4TextStream>(group);
  group->destroy();
  const std::size_t field = bytes.find("_children\":");
  ASSERT_NE(field, std::string::npos) << bytes;
  // Finds the first number after the field name, then the comma behind it, and takes the position
  // after that. With 7,8,9 there, the element goes between "7," and "8", so one valid entry comes
  // before the bad one.
  const std::size_t second = bytes.find(',', bytes.find_first_of("0123456789", field)) + 1;
  // A string, an object and a bare word. Each brings its own comma, so the entries after it stay
  // separated.
  for (const char* element : {"\"c1\",", "{\"Id\":1,},", "x,"}) {
    SCOPED_TRACE(element);
    std::string text = bytes;
    text.insert(second, element);
    // Receives the objects of the load that are still alive. It must be empty, so children that
    // were read before the failure may not be left behind.
    std::vector<const OvFoundation::OvObject*> alive;
    EXPECT_EQ(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive), nullptr) << text;
    EXPECT_TRUE(alive.empty());
  }
}

// A child of a K4 file that the group refuses (a decorator of nothing: the node it decorated
// is of a class this program does not know) and that nothing else holds ends with the load,
// and the group reads its other children.
TEST(OvGroupNodeTest, ARefusedK4ChildThatNobodyHoldsEndsWithTheLoad)
{
  OvGroupNode* group = groupOf(1);
  OvNode* decorated = OvVoidGroupNode::create();
  // The decorator is inserted with the decorated node under it. Changing the node's class name in
  // the text makes that node unknown on loading, and the decorator is then left with nothing to
  // decorate.
  ASSERT_NE(OvNodeDecorator::create(OvControllerDecorator::getType(), decorated), nullptr);
  group->insertChild(decorated->editTopDecorator(), ~0u);
  std::string text = saveToMemory<OvFoundation::OvK4TextStream>(group);
  group->destroy();
  for (std::size_t at = text.find("OvVoidGroupNode"); at != std::string::npos; at = text.find("OvVoidGroupNode"))
    text.replace(at, 15, "OvXoidGroupNode");
  std::vector<const OvFoundation::OvObject*> alive;
  OvGroupNode* read = OvGroupNode::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(namesOf(*read), "c0");
  // The list leaves out the loaded group itself, so its child c0 is the single entry expected. A
  // refused decorator that stayed alive would be a second one.
  EXPECT_EQ(alive, (std::vector<const OvFoundation::OvObject*>{read->getChild(0)}))
      << "the refused decorator is left to nobody";
  read->destroy();
}

// A child record that names the group being read as its own child makes the group its child
// before the group can take it; the group then refuses it as an ancestor and it ends, while the
// group, which the load hands over, stays whole.
TEST(OvGroupNodeTest, AChildRecordThatTakesItsGroupInIsRefusedAndTheGroupStays)
{
  OvGroupNode* outer = OvGroupNode::create();
  outer->setName("outer");
  OvGroupNode* inner = OvGroupNode::create();
  inner->setName("inner");
  ASSERT_TRUE(outer->insertChild(inner, ~0u));
  OvGroupNode* leaf = OvGroupNode::create();
  leaf->setName("leaf");
  ASSERT_TRUE(inner->insertChild(leaf, ~0u));
  std::string text = saveToMemory<OvK3TextStream>(outer);
  outer->destroy();
  // The leaf's record becomes a reference to the outer group.
  const std::size_t leafAt = text.rfind("<OvGroupNode.", text.find(" leaf "));
  // The search goes back from the leaf's name to the nearest opening tag before it, which is the
  // start of the leaf's own record.
  ASSERT_NE(leafAt, std::string::npos) << text;
  // Takes the text between the opening bracket and the first space: in "<OvGroupNode.3 " that is
  // "OvGroupNode.3". The number is part of it, so the closing tag searched for next belongs to
  // this record and not to another group's.
  const std::string tag = text.substr(leafAt + 1, text.find(' ', leafAt) - leafAt - 1);
  const std::size_t leafEnd = text.find("</" + tag + ">", leafAt);
  ASSERT_NE(leafEnd, std::string::npos) << text;
  // The replaced length runs to the end of the closing tag; the 3 stands for its two opening
  // characters and its final bracket.
  text.replace(leafAt, leafEnd + tag.size() + 3 - leafAt, "<" + tag + " use=\" 1 \" >\n</" + tag + ">");

  // Starts after the source graph has been destroyed, so it records just the objects that end
  // during the load.
  OvFoundation::OvObjectEndWatch watch;
  OvGroupNode* read = OvGroupNode::cast(loadFromMemory<OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  // Must come before the checks on the group below: if the load had ended the group it returns,
  // those would use a dead object. The assertion stops the test first.
  for (const auto& ended : watch.getEnded())
    ASSERT_NE(ended.first, static_cast<const OvFoundation::OvObject*>(read));
  EXPECT_EQ(read->getName(), "outer");
  // The inner group had taken the outer one in, so it was refused and ended. The outer group is
  // left with no children and no parent.
  EXPECT_EQ(read->getNbChildren(), 0u);
  EXPECT_EQ(read->getParent(), nullptr);
  read->destroy();
}

TEST(OvGroupNodeTest, ShallowCloneHasNoChildrenDeepCloneHasAll)
{
  OvGroupNode* group = groupOf(3);
  // The mark keeps a child out of files but not out of a deep clone, which is why c1 appears in
  // the expected names.
  group->editChild(1)->setTransient(true);
  group->insertChild(groupOf(2), ~0u);
  OvNodeInterface* shallow = group->clone(false);
  ASSERT_NE(shallow, nullptr);
  EXPECT_EQ(shallow->getNbChildren(), 0u);
  OvNodeInterface* deep = group->clone(true);
  ASSERT_NE(deep, nullptr);
  // The fourth child is a group without a name, so the string ends with the space that separates
  // it from c2.
  EXPECT_EQ(namesOf(*deep), "c0 c1 c2 ");
  EXPECT_EQ(namesOf(*deep->getChild(3)), "c0 c1");
  EXPECT_NE(deep->getChild(0), group->getChild(0));
  shallow->destroy();
  deep->destroy();
  group->destroy();
}

// The children change groups and must name their new parent, which namesOf checks on both sides. A
// swap with null does nothing, so a keeps the two children it has just received.
TEST(OvGroupNodeTest, SwapExchangesChildrenAndTheirParents)
{
  OvGroupNode* a = groupOf(1);
  OvGroupNode* b = groupOf(2);
  a->swap(b);
  EXPECT_EQ(namesOf(*a), "c0 c1");
  EXPECT_EQ(namesOf(*b), "c0");
  a->swap(nullptr);
  EXPECT_EQ(a->getNbChildren(), 2u);
  a->destroy();
  b->destroy();
}

// A group above or below the other would take itself in: the two are left as they were.
TEST(OvGroupNodeTest, SwapWithAGroupAboveOrBelowChangesNothing)
{
  OvDecoratorTypeScope types;
  struct
  {
    const char* name;
    bool decorated;
    // Takes the three groups so that a case can pick any pair and either one as the caller; the
    // refusal must not depend on which side swap() is called from.
    std::function<void(OvGroupNode& root, OvGroupNode& middle, OvGroupNode& low)> swap;
  } const cases[] = {
      {"the root with its child", false, [](OvGroupNode& r, OvGroupNode& m, OvGroupNode&) { r.swap(&m); }},
      {"the child with the root", false, [](OvGroupNode& r, OvGroupNode& m, OvGroupNode&) { m.swap(&r); }},
      {"the root with its grandchild", false, [](OvGroupNode& r, OvGroupNode&, OvGroupNode& l) { r.swap(&l); }},
      {"the grandchild with the root", false, [](OvGroupNode& r, OvGroupNode&, OvGroupNode& l) { l.swap(&r); }},
      {"through decorated groups", true, [](OvGroupNode& r, OvGroupNode&, OvGroupNode& l) { l.swap(&r); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = groupOf(1);
    root->setName("root");
    OvGroupNode* middle = groupOf(1);
    middle->setName("middle");
    OvGroupNode* low = groupOf(2);
    low->setName("low");
    ASSERT_TRUE(root->insertChild(middle, ~0u));
    ASSERT_TRUE(middle->insertChild(low, ~0u));
    // Done after the groups are linked. The way up from low to root then leads through the
    // decorator of middle, and the search for an ancestor has to follow it.
    if (c.decorated) {
      decorate(middle);
      decorate(low);
    }
    c.swap(*root, *middle, *low);
    EXPECT_EQ(namesOf(*root->editTopDecorator()), "c0 middle");
    EXPECT_EQ(namesOf(*middle->editTopDecorator()), "c0 low");
    EXPECT_EQ(namesOf(*low->editTopDecorator()), "c0 c1");
    EXPECT_EQ(root->getParent(), nullptr);
    // The children c0 and c1 are plain nodes without a volume, so the merged bound has the null
    // state.
    EXPECT_EQ(low->getBound().getState(), OvFoundation::eNull);
    root->destroy();
  }
}

// Looks types up by name, as code that creates objects from a class name does. The names, parents
// and version numbers are fixed here, so a change to the registration must be matched in this
// test.
TEST(OvGroupNodeTest, RegistrationReadsBack)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvGroupNode");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), "OvNode");
  EXPECT_EQ(type->getVersion(), 0);
  OvFoundation::OvType::OvNamedMethodVector constructors;
  // Asserted and not just expected, because the next line reads element 0.
  ASSERT_EQ(type->getConstructors(constructors), 1u);
  EXPECT_EQ(constructors[0].first, "create");
  // Creates the object through the registered name alone; the cast then shows that it really is a
  // group.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvGroupNode");
  ASSERT_NE(OvGroupNode::cast(made), nullptr);
  made->destroy();

  const OvFoundation::OvType* node = OvFoundation::OvType::getType("OvNode");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getParent()->getName(), "OvNodeInterface");
  EXPECT_EQ(node->getVersion(), 3);
  const OvFoundation::OvType* decorator = OvFoundation::OvType::getType("OvNodeDecorator");
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->getParent()->getName(), "OvNodeInterface");
  // The type must offer the pair of methods getReference and editReference as well as an attribute
  // called Reference, each found by its exact name.
  EXPECT_NE(decorator->getMethod("getReference"), nullptr);
  EXPECT_NE(decorator->getMethod("editReference"), nullptr);
  EXPECT_NE(decorator->getAttribute("Reference"), nullptr);
}

} // namespace OvGroupNodeTestCases
