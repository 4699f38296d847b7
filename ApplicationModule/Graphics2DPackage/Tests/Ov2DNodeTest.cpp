/*
 * Pins down how 2D nodes keep their settings, their tree and their Qt items in step. A setter
 * changes the node and lists it in Ov2DNode::msModifiedNodes; Ov2DNode::applyModification() later
 * writes the listed nodes to their QGraphicsItem, so most tests change a node, flush, and then
 * look at the item. Others cover child order and refusals, ownership on removal, cloning,
 * assignment and styles, and the last one lets a report handler interfere in the middle of a
 * flush. The fixture flushes before and after each test, because the pending list is shared by all
 * nodes.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvObject.h"

#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

// Number of entries the node has in the pending list: 0 when nothing waits, 1 when it waits for a
// flush. More than 1 would mean a change was listed again.
size_t timesListed(const Ov2DNode* node)
{
  return size_t(std::count(Ov2DNode::msModifiedNodes.begin(), Ov2DNode::msModifiedNodes.end(), node));
}

// Every node a test makes is ended by the test; the pending list starts empty.
class Ov2DNodeTest : public ::testing::Test
{
protected:
  void SetUp() override { Ov2DNode::applyModification(); }
  void TearDown() override
  {
    // This flush visits whatever the test left listed, so an entry kept for a destroyed node would
    // be followed here.
    Ov2DNode::applyModification();
    EXPECT_TRUE(Ov2DNode::msModifiedNodes.empty());
  }

  // A group named `name` holding new ellipses named after `children`.
  static Ov2DGroup* makeGroup(const std::string& name, const std::vector<std::string>& children)
  {
    // The caller owns the group and ends it with destroy(), which ends the children still in it.
    Ov2DGroup* group = Ov2DGroup::create();
    group->setName(name);
    for (const std::string& childName : children) {
      Ov2DEllipse* child = Ov2DEllipse::create();
      child->setName(childName);
      EXPECT_TRUE(group->insertChild(child, 0xFFFFFFFFu));
    }
    return group;
  }

  // Besides collecting the names it checks that each child's index equals its place and that its
  // parent is the group, so each comparison of names also verifies the renumbering.
  static std::vector<std::string> childNames(const Ov2DNode* group)
  {
    std::vector<std::string> names;
    for (unsigned i = 0; i < group->getNbChildren(); ++i) {
      names.push_back(group->getChild(i)->getName());
      EXPECT_EQ(group->getChild(i)->getIndex(), int32_t(i));
      EXPECT_EQ(group->getChild(i)->getParent(), group);
    }
    return names;
  }
};

TEST_F(Ov2DNodeTest, ANewNodeIsWrittenAtTheFirstFlush)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  // A node is pending from its creation, before any setter is called.
  EXPECT_TRUE(node->isModified());
  EXPECT_EQ(timesListed(node), 1u);
  EXPECT_EQ(node->getName(), "NoID");
  EXPECT_TRUE(node->hasNameAttribute());
  // Puts a value on the item behind the node's back. The flush must write the node's own z value,
  // 0, over it, which shows that the first flush writes unchanged settings too.
  node->getQGraphicsItem()->setZValue(5);
  Ov2DNode::applyModification();
  EXPECT_FALSE(node->isModified());
  EXPECT_EQ(timesListed(node), 0u);
  EXPECT_TRUE(node->getQGraphicsItem()->transform().isIdentity());
  EXPECT_EQ(node->getQGraphicsItem()->zValue(), 0.0);
  EXPECT_TRUE(node->getQGraphicsItem()->isVisible());
  node->destroy();
}

TEST_F(Ov2DNodeTest, ChangesReachTheItemOnlyAtTheFlushAndListTheNodeOnce)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  // Clears the entry made by the creation, so the count below comes from the setters alone.
  Ov2DNode::applyModification();
  node->setTranslation(1, 2);
  node->setTranslation(30, 40);
  node->setZValue(3);
  node->setRX(4);
  // A change made through the style counts as a change of the node; it joins the same single
  // entry.
  node->editStyle()->setStrokeWidth(2);
  node->setVisible(false);
  EXPECT_EQ(timesListed(node), 1u);
  QGraphicsItem* item = node->getQGraphicsItem();
  // The item still has the state of the earlier flush. Of the two translations only the last, (30,
  // 40), ever reaches it.
  EXPECT_TRUE(item->transform().isIdentity());
  EXPECT_EQ(item->zValue(), 0.0);
  EXPECT_TRUE(item->isVisible());
  Ov2DNode::applyModification();
  EXPECT_EQ(item->transform(), QTransform::fromTranslate(30, 40));
  EXPECT_EQ(item->zValue(), 3.0);
  EXPECT_FALSE(item->isVisible());
  node->destroy();
}

TEST_F(Ov2DNodeTest, TheTransformTurnsAboutTheOriginPoint)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  node->setTranslation(10, 20);
  node->setTransformOriginPoint(OvVec2d(5, 5));
  node->setRotation(90);
  Ov2DNode::applyModification();
  const QTransform transform = node->getQGraphicsItem()->transform();
  // The origin point is fixed by the turn and only translated: (5 + 10, 5 + 20) = (15, 25). The
  // point one unit to its right is turned by 90 degrees to one unit below, hence (15, 26).
  const QPointF a = transform.map(QPointF(5, 5));
  const QPointF b = transform.map(QPointF(6, 5));
  EXPECT_NEAR(a.x(), 15, 1e-12);
  EXPECT_NEAR(a.y(), 25, 1e-12);
  EXPECT_NEAR(b.x(), 15, 1e-12);
  EXPECT_NEAR(b.y(), 26, 1e-12);
  EXPECT_EQ(transform, node->getLocalTransform());
  node->destroy();
}

TEST_F(Ov2DNodeTest, TheInitialTransformActsFirst)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  node->setInitialTransform(QTransform::fromScale(2, 2));
  node->setTranslation(10, 0);
  Ov2DNode::applyModification();
  // (1, 1) is doubled to (2, 2) and then moved by 10 to (12, 2). The opposite order would give
  // (22, 2).
  EXPECT_EQ(node->getQGraphicsItem()->transform().map(QPointF(1, 1)), QPointF(12, 2));
  node->destroy();
}

// Rotation, shear and translation add up, while scale multiplies: 2 * 2 = 4 and 3 * 3 = 9. These
// values can be read from the node without a flush.
TEST_F(Ov2DNodeTest, IncrementalOperationsAccumulate)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  node->rotate(30);
  node->rotate(30);
  EXPECT_EQ(node->getRotation(), 60.0);
  node->scale(2, 3);
  node->scale(2, 3);
  EXPECT_EQ(node->getScale()[0], 4.0);
  EXPECT_EQ(node->getScale()[1], 9.0);
  node->shear(0.5, 0);
  node->shear(0.5, 0);
  EXPECT_EQ(node->getShear()[0], 1.0);
  EXPECT_EQ(node->getShear()[1], 0.0);
  node->translate(1, 2);
  node->translate(OvVec2d(1, 2));
  EXPECT_EQ(node->getTranslation()[0], 2.0);
  EXPECT_EQ(node->getTranslation()[1], 4.0);
  node->destroy();
}

TEST_F(Ov2DNodeTest, ALocalTransformIsDecomposedIntoTheComponents)
{
  Ov2DEllipse* node = Ov2DEllipse::create();
  // Set beforehand to show that setLocalTransform resets the shear instead of leaving the old one
  // to distort the given matrix.
  node->setShear(0.2, 0.1);
  // The arguments are m11, m12, m21, m22, dx and dy, so this is a scale of 2 with a translation of
  // (7, 8).
  node->setLocalTransform(QTransform(2, 0, 0, 2, 7, 8));
  EXPECT_NEAR(node->getTranslation()[0], 7, 1e-12);
  EXPECT_NEAR(node->getTranslation()[1], 8, 1e-12);
  EXPECT_NEAR(node->getScale()[0], 2, 1e-12);
  EXPECT_NEAR(node->getScale()[1], 2, 1e-12);
  EXPECT_NEAR(node->getRotation(), 0, 1e-12);
  EXPECT_EQ(node->getShear()[0], 0.0);
  EXPECT_EQ(node->getShear()[1], 0.0);
  EXPECT_TRUE(node->isModified());

  QTransform turned;
  turned.rotate(30);
  node->setLocalTransform(turned);
  EXPECT_NEAR(node->getRotation(), 30, 1e-9);
  node->destroy();
}

// About an origin point other than (0, 0) the node keeps the point and shows the transform it
// was given: the translation takes up the difference.
TEST_F(Ov2DNodeTest, ALocalTransformAboutAnOriginPointIsTheOneGiven)
{
  QTransform turned;
  turned.translate(7, 8);
  turned.rotate(30);
  turned.scale(2, 3);
  QTransform turnedMirror;
  turnedMirror.translate(7, 8);
  turnedMirror.rotate(30);
  turnedMirror.scale(-2, 3);
  const struct
  {
    const char* name;
    QTransform transform;
  } cases[] = {
      {"scaled and moved", QTransform(2, 0, 0, 2, 7, 8)},
      {"turned, scaled and moved", turned},
      {"mirrored left to right", QTransform(-1, 0, 0, 1, 40, 0)},
      {"mirrored top to bottom", QTransform(1, 0, 0, -1, 0, 40)},
      {"turned, mirrored and moved", turnedMirror},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DEllipse* node = Ov2DEllipse::create();
    // The origin point is set first, as the decomposition depends on it; it must come through
    // unchanged.
    node->setTransformOriginPoint(OvVec2d(3, 5));
    node->setLocalTransform(c.transform);
    EXPECT_EQ(node->getTransformOriginPoint()[0], 3.0);
    EXPECT_EQ(node->getTransformOriginPoint()[1], 5.0);
    Ov2DNode::applyModification();
    const QTransform shown = node->getQGraphicsItem()->transform();
    // Three points not on one line determine an affine transform, so agreement on these covers the
    // whole matrix.
    for (const QPointF& point : {QPointF(0, 0), QPointF(3, 5), QPointF(10, -4)}) {
      EXPECT_NEAR(shown.map(point).x(), c.transform.map(point).x(), 1e-9);
      EXPECT_NEAR(shown.map(point).y(), c.transform.map(point).y(), 1e-9);
    }
    node->destroy();
  }
}

TEST_F(Ov2DNodeTest, VisibilityFollowsTheAncestorsButNotTheItemFlag)
{
  Ov2DGroup* group = makeGroup("g", {"child"});
  Ov2DNode* child = group->editChild(0);
  group->setVisible(false);
  EXPECT_FALSE(child->isVisible());
  Ov2DNode::applyModification();
  // isVisibleTo leaves the state of the given ancestor aside, so it shows the child's own flag,
  // which hiding the group must not touch.
  EXPECT_TRUE(child->getQGraphicsItem()->isVisibleTo(group->getQGraphicsItem()));
  EXPECT_FALSE(group->getQGraphicsItem()->isVisible());
  Ov2DNode::applyModification();
  // The child's own flag is already on. Setting it again is no change, so the node is not listed,
  // although isVisible() answers false at this point.
  child->setVisible(true);
  EXPECT_FALSE(child->isModified());
  group->destroy();
}

TEST_F(Ov2DNodeTest, InsertionAppendsInsertsAndRefusesOtherIndexes)
{
  Ov2DGroup* group = makeGroup("g", {"a", "b"});
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"a", "b"}));
  Ov2DEllipse* front = Ov2DEllipse::create();
  front->setName("front");
  EXPECT_TRUE(group->insertChild(front, 0));
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"front", "a", "b"}));
  EXPECT_EQ(front->getQGraphicsItem()->parentItem(), group->getQGraphicsItem());

  Ov2DGroup* other = makeGroup("other", {"x"});
  Ov2DNode* moved = other->editChild(0);
  // The index equal to the count is refused as well: appending is asked for with 0xFFFFFFFF only.
  EXPECT_FALSE(group->insertChild(moved, group->getNbChildren()));
  EXPECT_FALSE(group->insertChild(moved, 7));
  EXPECT_FALSE(group->insertChild(nullptr, 0xFFFFFFFFu));
  // A refusal changes nothing: the child stays where it was.
  EXPECT_EQ(moved->getParent(), other);
  EXPECT_EQ(childNames(other), (std::vector<std::string>{"x"}));

  // A child of another group is taken out there first, so one call moves it and both lists are
  // renumbered.
  EXPECT_TRUE(group->insertChild(moved, 1));
  EXPECT_EQ(other->getNbChildren(), 0u);
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"front", "x", "a", "b"}));
  // Moving within the group: taken out first, so the last place is count - 1.
  EXPECT_FALSE(group->insertChild(front, 3));
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"front", "x", "a", "b"}));
  // Without front the list is x, a, b; place 2 lies between a and b.
  EXPECT_TRUE(group->insertChild(front, 2));
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"x", "a", "front", "b"}));
  other->destroy();
  group->destroy();
}

// The tree is root, middle, then leaf and inner. The three insertions would put a group into
// itself, into a grandchild and into a child; each would close a cycle in which a walk up or down
// the tree could not end.
TEST_F(Ov2DNodeTest, InsertingAGroupIntoItselfOrItsSubtreeIsRefused)
{
  Ov2DGroup* root = makeGroup("root", {});
  Ov2DGroup* middle = makeGroup("middle", {"leaf"});
  ASSERT_TRUE(root->insertChild(middle, 0xFFFFFFFFu));
  Ov2DGroup* inner = makeGroup("inner", {});
  ASSERT_TRUE(middle->insertChild(inner, 0xFFFFFFFFu));

  EXPECT_FALSE(root->insertChild(root, 0xFFFFFFFFu));
  EXPECT_FALSE(inner->insertChild(root, 0xFFFFFFFFu));
  EXPECT_FALSE(inner->insertChild(middle, 0));
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(middle->getParent(), root);
  EXPECT_EQ(childNames(middle), (std::vector<std::string>{"leaf", "inner"}));
  EXPECT_EQ(inner->getNbChildren(), 0u);
  // The searches and the visibility walk still end.
  EXPECT_EQ(root->getChildByName("missing"), nullptr);
  EXPECT_TRUE(inner->isVisible());

  // setParent onto a descendant is refused the same way.
  middle->setParent(inner);
  EXPECT_EQ(middle->getParent(), root);
  root->destroy();
}

TEST_F(Ov2DNodeTest, RemovingANodeThatIsNotAChildChangesNothing)
{
  Ov2DGroup* group = makeGroup("g", {"a", "b"});
  Ov2DGroup* other = makeGroup("other", {"x", "y"});
  Ov2DNode* stranger = other->editChild(0);
  // The stranger has index 0 in its own group, and "a" has index 0 in this one. Removal that
  // trusted the index alone would take out "a".
  ASSERT_EQ(stranger->getIndex(), 0);
  EXPECT_EQ(group->removeChild(stranger, false), nullptr);
  EXPECT_EQ(group->removeChild(nullptr, true), nullptr);
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(stranger->getParent(), other);

  Ov2DNode* b = group->editChild(1);
  // With false the node is detached and handed back alive; the caller then owns it and has to
  // destroy it.
  EXPECT_EQ(group->removeChild(b, false), b);
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_EQ(b->getQGraphicsItem()->parentItem(), nullptr);
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"a"}));
  b->destroy();
  other->destroy();
  group->destroy();
}

TEST_F(Ov2DNodeTest, RemovalByIndexRenumbersAndDestroysOnRequest)
{
  Ov2DGroup* group = makeGroup("g", {"a", "b", "c"});
  // Index 3 is one past the last of three children and is refused.
  EXPECT_EQ(group->removeChildByIndex(3, true), nullptr);
  // Null is also the answer when the child was removed and destroyed, so the result does not tell
  // success from refusal here; the remaining names do.
  EXPECT_EQ(group->removeChildByIndex(0, true), nullptr);
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"b", "c"}));
  // The detached children are returned because the group no longer ends them; the loop below does.
  std::vector<Ov2DNode*> detached = group->removeAllChildren(false);
  ASSERT_EQ(detached.size(), 2u);
  EXPECT_EQ(group->getNbChildren(), 0u);
  for (Ov2DNode* child : detached) {
    EXPECT_EQ(child->getParent(), nullptr);
    child->destroy();
  }
  group->destroy();
}

TEST_F(Ov2DNodeTest, DestroyingAChildTakesItOutOfItsParent)
{
  Ov2DGroup* group = makeGroup("g", {"a", "b", "c"});
  // Destroying a child directly must also close the gap in the parent: "c" moves from index 2 to
  // 1, which childNames checks.
  group->editChild(1)->destroy();
  EXPECT_EQ(childNames(group), (std::vector<std::string>{"a", "c"}));
  group->destroy();
}

// The walk meets root, first, branch, target, twin and then the second target, so the deeper one
// in the branch is found before the later one at the top level.
TEST_F(Ov2DNodeTest, NamesAreSearchedDepthFirstParentBeforeChildren)
{
  Ov2DGroup* root = makeGroup("root", {"first"});
  Ov2DGroup* branch = makeGroup("branch", {"target", "twin"});
  // The z value governs stacking only; this child keeps index 0 in its group's list.
  branch->editChild(0)->setZValue(1);
  root->insertChild(branch, 0xFFFFFFFFu);
  Ov2DEllipse* late = Ov2DEllipse::create();
  late->setName("target");
  root->insertChild(late, 0xFFFFFFFFu);

  // A group matches its own name. A leaf does not, as the search on late below shows.
  EXPECT_EQ(root->getChildByName("root"), root);
  EXPECT_EQ(root->getChildByName("target"), branch->getChild(0));
  EXPECT_EQ(root->editChildByName("twin"), branch->editChild(1));
  EXPECT_EQ(root->getChildByName("Target"), nullptr);
  EXPECT_EQ(late->getChildByName("target"), nullptr);
  // Every node in this tree was given a name, so none still carries the default one.
  EXPECT_EQ(root->getChildByName("NoID"), nullptr);
  root->destroy();
}

TEST_F(Ov2DNodeTest, LeavesAnswerNeutrallyToChildOperations)
{
  Ov2DEllipse* leaf = Ov2DEllipse::create();
  Ov2DEllipse* other = Ov2DEllipse::create();
  Ov2DGroup* group = Ov2DGroup::create();
  EXPECT_EQ(leaf->getNbChildren(), 0u);
  EXPECT_EQ(leaf->getChild(0), nullptr);
  EXPECT_FALSE(leaf->insertChild(other, 0xFFFFFFFFu));
  EXPECT_EQ(leaf->removeChildByIndex(0, true), nullptr);
  EXPECT_TRUE(leaf->removeAllChildren(true).empty());
  EXPECT_EQ(leaf->setChild(other, 0), nullptr);
  // setChild on an empty group finds no child to replace at index 0. It answers null and does not
  // append.
  EXPECT_EQ(group->setChild(other, 0), nullptr);
  EXPECT_EQ(group->getNbChildren(), 0u);
  // A leaf refuses to become a parent: the node keeps its place.
  other->setParent(group);
  EXPECT_EQ(other->getParent(), group);
  other->setParent(leaf);
  EXPECT_EQ(other->getParent(), group);
  // A null parent detaches the node, which is why it is destroyed separately from the group.
  other->setParent(nullptr);
  EXPECT_EQ(group->getNbChildren(), 0u);
  other->destroy();
  leaf->destroy();
  group->destroy();
}

TEST_F(Ov2DNodeTest, BoundsFlushFirst)
{
  Ov2DGroup* group = Ov2DGroup::create();
  const OvFoundation::OvRect<double> empty = group->getBound();
  // An empty group has no extent and answers NaN in each component. NaN is unequal even to itself,
  // so the check has to use isnan.
  EXPECT_TRUE(std::isnan(empty.origin[0]) && std::isnan(empty.origin[1]));
  EXPECT_TRUE(std::isnan(empty.size[0]) && std::isnan(empty.size[1]));

  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  ellipse->setX(10);
  ellipse->setY(20);
  ellipse->setRX(5);
  ellipse->setRY(3);
  group->insertChild(ellipse, 0xFFFFFFFFu);
  group->setTranslation(100, 0);
  const OvFoundation::OvRect<double> local = ellipse->getLocalBound();
  // Asking for the bound has flushed the pending changes. Centre (10, 20) with radii 5 and 3 gives
  // the corner (5, 17) and the size 10 by 6.
  EXPECT_FALSE(ellipse->isModified());
  // The default style has no pen: the item's rectangle is the bound.
  EXPECT_EQ(local.origin[0], 5.0);
  EXPECT_EQ(local.origin[1], 17.0);
  EXPECT_EQ(local.size[0], 10.0);
  EXPECT_EQ(local.size[1], 6.0);
  const OvFoundation::OvRect<double> bound = group->getBound();
  // The group's translation is included: 5 + 100.
  EXPECT_EQ(bound.origin[0], 105.0);
  EXPECT_EQ(bound.size[1], 6.0);
  const OvFoundation::OvRect<double> groupLocal = group->getLocalBound();
  // For the group the local bound begins at (0, 0), not at the child's corner (5, 17), while the
  // size stays that of the child.
  EXPECT_EQ(groupLocal.origin[0], 0.0);
  EXPECT_EQ(groupLocal.origin[1], 0.0);
  EXPECT_EQ(groupLocal.size[0], 10.0);
  group->destroy();
}

// A clone is a deep copy in terms of ownership: it gets its own item, style and children, and the
// test ends it apart from the original tree. Settings are taken over, but the place in the tree is
// not.
TEST_F(Ov2DNodeTest, ACloneIsDetachedWithItsOwnItemStyleAndChildren)
{
  Ov2DGroup* root = makeGroup("root", {});
  Ov2DGroup* group = makeGroup("g", {"a", "b"});
  root->insertChild(group, 0xFFFFFFFFu);
  group->setTranslation(3, 4);
  group->setZValue(7);
  group->setQtOffset(OvVec2d(1, 1));
  group->editStyle()->setStrokeWidth(5);
  Ov2DNode::applyModification();

  Ov2DGroup* copy = Ov2DGroup::cast(group->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getParent(), nullptr);
  // An index of -1 goes with having no parent.
  EXPECT_EQ(copy->getIndex(), -1);
  EXPECT_EQ(copy->getQGraphicsItem()->parentItem(), nullptr);
  EXPECT_NE(copy->getQGraphicsItem(), group->getQGraphicsItem());
  EXPECT_NE(copy->getStyle(), group->getStyle());
  EXPECT_EQ(copy->getStyle()->getStrokeWidth(), 5.0);
  EXPECT_EQ(copy->getName(), "g");
  EXPECT_EQ(copy->getZValue(), 7);
  EXPECT_EQ(copy->getTranslation()[0], 3.0);
  EXPECT_EQ(copy->getQtOffset()[0], 1.0);
  // The copy's item is new and has not been written, so the clone has to be listed like a freshly
  // created node.
  EXPECT_TRUE(copy->isModified());
  EXPECT_EQ(timesListed(copy), 1u);
  EXPECT_EQ(childNames(copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(copy->getChild(0), group->getChild(0));
  EXPECT_EQ(copy->getChild(0)->getQGraphicsItem()->parentItem(), copy->getQGraphicsItem());
  copy->destroy();
  root->destroy();
}

// Assignment carries over name, transform, z value, offset and visibility. The target keeps what
// ties it to its place and to Qt: item, style object, parent, index and children.
TEST_F(Ov2DNodeTest, AssignmentCopiesSettingsAndKeepsTheTargetsOwnThings)
{
  Ov2DGroup* parentA = makeGroup("parentA", {"a0"});
  Ov2DGroup* a = makeGroup("a", {"kept"});
  parentA->insertChild(a, 0xFFFFFFFFu);
  Ov2DGroup* b = makeGroup("b", {"b0", "b1"});
  b->setTranslation(9, 8);
  b->setZValue(4);
  b->setQtOffset(OvVec2d(2, 2));
  b->setVisible(false);
  Ov2DNode::applyModification();
  QGraphicsItem* itemOfA = a->getQGraphicsItem();
  const Ov2DStyle* styleOfA = a->getStyle();

  *a = *b;
  EXPECT_EQ(a->getName(), "b");
  EXPECT_EQ(a->getTranslation()[0], 9.0);
  EXPECT_EQ(a->getZValue(), 4);
  EXPECT_EQ(a->getQtOffset()[1], 2.0);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getQGraphicsItem(), itemOfA);
  EXPECT_EQ(a->getStyle(), styleOfA);
  EXPECT_EQ(a->getParent(), parentA);
  EXPECT_EQ(a->getIndex(), 1);
  EXPECT_EQ(childNames(a), (std::vector<std::string>{"kept"}));
  // Assignment does not list the target, so its item is still visible although the node itself now
  // answers hidden.
  EXPECT_EQ(timesListed(a), 0u);
  EXPECT_TRUE(itemOfA->isVisible());

  // Ending the source must not disturb the target, which would happen if the two shared an item or
  // children.
  b->destroy();
  EXPECT_EQ(a->getQGraphicsItem(), itemOfA);
  EXPECT_EQ(a->getChild(0)->getName(), "kept");

  Ov2DEllipse* e1 = Ov2DEllipse::create();
  Ov2DEllipse* e2 = Ov2DEllipse::create();
  e2->setRX(3);
  e2->setSpanAngle(90);
  *e1 = *e2;
  // The ellipse's own settings are copied too, not just those common to nodes.
  EXPECT_EQ(e1->getRX(), 3.0);
  EXPECT_EQ(e1->getSpanAngle(), 90.0);
  e1->destroy();
  e2->destroy();
  parentA->destroy();
}

TEST_F(Ov2DNodeTest, ANodeTakesNoOtherNodesStyle)
{
  Ov2DEllipse* first = Ov2DEllipse::create();
  Ov2DEllipse* second = Ov2DEllipse::create();
  Ov2DStyle* original = first->editStyle();
  original->setStrokeWidth(3);
  // Null does not remove the style: the node keeps the one it has and returns it. Passing its own
  // style is likewise no change.
  EXPECT_EQ(first->setStyle(nullptr), original);
  EXPECT_EQ(first->setStyle(original), original);

  // The style belongs to the first node, so the second makes its own copy. Callers must go on with
  // the returned pointer, as it may differ from the one passed.
  Ov2DStyle* taken = second->setStyle(original);
  EXPECT_NE(taken, original);
  EXPECT_EQ(second->getStyle(), taken);
  EXPECT_EQ(taken->getStrokeWidth(), 3.0);
  EXPECT_EQ(first->getStyle(), original);
  first->destroy();
  // The second node's style lives on without the first.
  EXPECT_EQ(second->getStyle()->getStrokeWidth(), 3.0);

  Ov2DStyle* fresh = Ov2DStyle::create();
  fresh->setStrokeWidth(6);
  // Empties the list, so the entry counted below is due to setStyle.
  Ov2DNode::applyModification();
  // A style that belongs to no node is adopted as it is, without a copy. The node then owns it,
  // and the test does not destroy it.
  EXPECT_EQ(second->setStyle(fresh), fresh);
  EXPECT_EQ(timesListed(second), 1u);
  Ov2DNode::applyModification();
  QPen pen = qgraphicsitem_cast<QGraphicsEllipseItem*>(second->getQGraphicsItem())->pen();
  EXPECT_EQ(pen.widthF(), 6.0);
  second->destroy();
}

TEST_F(Ov2DNodeTest, TheOffsetZValueAddsTheAncestorsButNotTheRoot)
{
  // Gives the test access to a member that the node class does not offer publicly.
  struct OvProbe : public Ov2DGroup
  {
    static int32_t offsetOf(const Ov2DNode* node, int32_t value)
    {
      // A protected member's address may be taken only through the derived class's name. The
      // resulting pointer still has the type of the class that declares the member, so it can be
      // applied to any node.
      const auto offset = &OvProbe::getOffsetZValue;
      return (node->*offset)(value);
    }
  };
  Ov2DGroup* root = makeGroup("root", {});
  root->setZValue(100);
  Ov2DGroup* middle = makeGroup("middle", {"leaf"});
  middle->setZValue(10);
  middle->editChild(0)->setZValue(1);
  root->insertChild(middle, 0xFFFFFFFFu);
  // 1000 + 1 of the leaf + 10 of the middle group = 1011. The root's 100 is left out, so it does
  // not change how nodes stack within one tree.
  EXPECT_EQ(OvProbe::offsetOf(middle->getChild(0), 1000), 1011);
  EXPECT_EQ(OvProbe::offsetOf(root, 1000), 1000);
  root->destroy();
}

TEST_F(Ov2DNodeTest, DestroyingAnUnflushedNodeLeavesNoDanglingEntry)
{
  // The nodes are still listed from their creation when they are destroyed. Their entries must go
  // with them, or the flush in TearDown would reach ended nodes.
  Ov2DGroup* group = makeGroup("g", {"a", "b"});
  group->editChild(0)->setTranslation(1, 1);
  group->destroy();
  for (Ov2DNode* node : Ov2DNode::msModifiedNodes)
    EXPECT_NE(node, nullptr);
}

TEST_F(Ov2DNodeTest, DestroyedItemsLeaveTheirQtScene)
{
  QGraphicsScene scene;
  Ov2DGroup* group = makeGroup("g", {"a"});
  // Adding the group's item brings the child's item into the scene with it.
  scene.addItem(group->getQGraphicsItem());
  Ov2DNode* child = group->editChild(0);
  EXPECT_EQ(child->getQGraphicsItem()->scene(), &scene);
  // Detaching clears the parent item, but Qt leaves such an item in its scene as a top-level one.
  // It is the child's destroy() that has to take it out.
  group->removeChildByIndex(0, false);
  EXPECT_EQ(child->getQGraphicsItem()->parentItem(), nullptr);
  child->destroy();
  group->destroy();
  EXPECT_TRUE(scene.items().isEmpty());
}

// A report handler that runs code of its own on each report, as one that shows a message and
// repaints the views meanwhile would.
class OvActingHandler : public OvFoundation::OvExceptionHandler
{
public:
  static OvActingHandler* create() { return new OvActingHandler; }
  // Counts each report but runs the action for the first one only.
  bool accept(OvFoundation::OvException*) override
  {
    // A flush that went round again would report again: the count shows it, and the guard
    // keeps such a loop from running away.
    if (++mReports == 1 && mAct)
      mAct();
    return false;
  }
  std::function<void()> mAct;
  int mReports = 0;
};

// The update of an SVG image that cannot be read raises a report in the middle of a flush; what
// its handler does to the nodes, a flush of its own included, is safe: each node is updated
// once, an ended node is neither updated nor ended twice, and one ended while it is being
// updated ends when its update is over.
TEST_F(Ov2DNodeTest, AHandlerOfAReportRaisedDuringAFlushMayFlushOrEndNodes)
{
  Ov2DSvgImage::initializeClass();
  // The actions get references to the test's pointers and null those whose nodes they end, so the
  // checks after the flush skip what no longer exists.
  const struct
  {
    const char* name;
    // On the group, the image being updated and the rectangle still waiting; it answers what
    // it ended.
    std::function<void(Ov2DGroup*&, Ov2DSvgImage*&, Ov2DRect*&)> act;
  } cases[] = {
      {"flushes again", [](Ov2DGroup*&, Ov2DSvgImage*&, Ov2DRect*&) { Ov2DNode::applyModification(); }},
      {"ends the waiting node",
       [](Ov2DGroup*&, Ov2DSvgImage*&, Ov2DRect*& waiting) {
         waiting->destroy();
         waiting = nullptr;
       }},
      {"ends the node being updated",
       [](Ov2DGroup*&, Ov2DSvgImage*& image, Ov2DRect*&) {
         image->destroy();
         image = nullptr;
       }},
      {"ends the group and everything in it",
       [](Ov2DGroup*& group, Ov2DSvgImage*& image, Ov2DRect*& waiting) {
         group->destroy();
         group = nullptr;
         image = nullptr;
         waiting = nullptr;
       }},
      {"changes the image being updated",
       [](Ov2DGroup*&, Ov2DSvgImage*& image, Ov2DRect*&) { image->setTranslation(7, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DGroup* group = Ov2DGroup::create();
    Ov2DSvgImage* image = Ov2DSvgImage::create();
    // The path names no file, so the image's update fails to read it and raises the report.
    image->setFileLocalPath("/nonexistent/picture.svg");
    Ov2DRect* waiting = Ov2DRect::create();
    waiting->setWidth(10);
    waiting->setHeight(10);
    waiting->setTranslation(3, 0);
    group->insertChild(image, 0xFFFFFFFFu);
    group->insertChild(waiting, 0xFFFFFFFFu);

    OvActingHandler* handler = OvActingHandler::create();
    // Captures by reference, so the action works on this pass's pointers. They outlive its use, as
    // the handler is unregistered within the same pass.
    handler->mAct = [&]() { c.act(group, image, waiting); };
    OvFoundation::OvException::registerHandler(handler, OvFoundation::OvException::getType());
    Ov2DNode::applyModification();
    // Unregistered ahead of the checks and of its own destroy(), so no later report can reach an
    // ended handler.
    OvFoundation::OvException::unregisterHandler(handler);
    // One report means the image was updated once, even when the handler started a flush of its
    // own.
    EXPECT_EQ(1, handler->mReports);
    handler->destroy();

    if (waiting != nullptr) {
      // The rectangle must be completely written whichever flush got to it: no longer pending,
      // with a path and with its translation of 3.
      EXPECT_FALSE(waiting->isModified());
      EXPECT_FALSE(qgraphicsitem_cast<QGraphicsPathItem*>(waiting->getQGraphicsItem())->path().isEmpty());
      EXPECT_DOUBLE_EQ(3.0, waiting->getQGraphicsItem()->transform().dx());
    }
    if (image != nullptr) {
      // A change made during its own update is written at the next flush.
      Ov2DNode::applyModification();
      EXPECT_FALSE(image->isModified());
      // In the case that moves the image, both sides are 7; in the others that keep it, no
      // translation was set.
      EXPECT_DOUBLE_EQ(image->getTranslation()[0], image->getQGraphicsItem()->transform().dx());
    }
    if (group != nullptr) {
      // The group's count must match the survivors: 2 when both live, 1 when the handler ended one
      // of them.
      EXPECT_EQ(unsigned(image != nullptr) + unsigned(waiting != nullptr), group->getNbChildren());
      group->destroy();
    }
    // Checked in each pass, so an entry left by one case is reported under its name and not
    // carried into the next.
    EXPECT_TRUE(Ov2DNode::msModifiedNodes.empty());
  }
}

} // namespace
