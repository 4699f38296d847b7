/*
 * Exercises OvRCPointer over a small counted class, checking copying, assignment, moving,
 * adopting, comparing and truth tests. The nodes are made on the heap and held by pointers, and
 * two things are watched: the count a live node reports and a tally that each node raises when it
 * is destroyed. The tally belongs to the fixture, so it can still be read once the node is gone,
 * when the raw pointer to it no longer may be. Raw node pointers kept by the tests own nothing and
 * are followed only while some pointer holds the node.
 */
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

using namespace OvFoundation;

namespace {

class Node : public OvReferenceCounted
{
public:
  explicit Node(int* nbDestroyed, int value = 0)
    : mValue(value)
    , mNbDestroyed(nbDestroyed)
  {
  }
  // Runs before mChild is destroyed, so a parent is tallied before it gives up its child.
  ~Node() override { ++*mNbDestroyed; }

  int mValue;
  // An owning link: while the parent lives, the child has at least this one reference.
  OvRCPointer<Node> mChild;

private:
  // Not owned. It must outlive the node, since the destructor writes through it.
  int* mNbDestroyed;
};

// GoogleTest builds a new fixture for each test, so the tally starts at 0, and destroys it after
// the test body's local pointers have ended their nodes.
class OvRCPointerTest : public ::testing::Test
{
protected:
  int mNbDestroyed = 0;
};

TEST_F(OvRCPointerTest, EveryOwnerCountsAndTheLastOneEndsTheObject)
{
  Node* node = new Node(&mNbDestroyed);
  {
    OvRCPointer<Node> first(node);
    EXPECT_EQ(node->getNbReferences(), 1u);
    {
      OvRCPointer<Node> copy(first);
      // Built from the raw pointer, yet it joins the same count, because the count lives in the
      // node: first, copy and fromRaw make 3.
      OvRCPointer<Node> fromRaw(node);
      EXPECT_EQ(node->getNbReferences(), 3u);
    }
    EXPECT_EQ(node->getNbReferences(), 1u);
    EXPECT_EQ(mNbDestroyed, 0);
  }
  EXPECT_EQ(mNbDestroyed, 1);
}

TEST_F(OvRCPointerTest, AssigningTheHeldObjectChangesNothing)
{
  Node* node = new Node(&mNbDestroyed);
  OvRCPointer<Node> pointer(node);
  OvRCPointer<Node> other(node);
  OvRCPointer<Node>& alias = pointer;

  pointer = alias;
  EXPECT_EQ(node->getNbReferences(), 2u);
  pointer = other;
  EXPECT_EQ(node->getNbReferences(), 2u);
  EXPECT_EQ(mNbDestroyed, 0);
}

TEST_F(OvRCPointerTest, AssignmentTakesTheNewObjectAndReleasesTheOld)
{
  OvRCPointer<Node> pointer(new Node(&mNbDestroyed, 1));
  Node* second = new Node(&mNbDestroyed, 2);
  OvRCPointer<Node> other(second);

  pointer = other;
  // Node 1 had pointer as its only owner, so it ends here; node 2 is now held by other and
  // pointer.
  EXPECT_EQ(mNbDestroyed, 1);
  EXPECT_EQ(pointer->mValue, 2);
  EXPECT_EQ(second->getNbReferences(), 2u);

  pointer = OvRCPointer<Node>();
  EXPECT_FALSE(pointer);
  EXPECT_EQ(second->getNbReferences(), 1u);
}

// The old object owns the only other reference to the new one: the new one must be held
// before the old one (and with it that reference) goes.
TEST_F(OvRCPointerTest, AssigningAnObjectOwnedByTheOldOneKeepsItAlive)
{
  Node* parent = new Node(&mNbDestroyed, 1);
  Node* child = new Node(&mNbDestroyed, 2);
  parent->mChild = child;
  OvRCPointer<Node> pointer(parent);

  // The right-hand side is a member of the parent that this assignment destroys. The child's count
  // goes from 1 to 2 when pointer takes it, then back to 1 when the parent's mChild goes.
  pointer = pointer->mChild;
  EXPECT_EQ(mNbDestroyed, 1);
  EXPECT_EQ(pointer.getPointer(), child);
  EXPECT_EQ(child->getNbReferences(), 1u);
}

TEST_F(OvRCPointerTest, TruthTestAndAccess)
{
  OvRCPointer<Node> empty;
  EXPECT_TRUE(!empty);
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(nullptr == empty);
  EXPECT_EQ(empty.getPointer(), nullptr);
  // Only tests convert: no integer, pointer or boolean variable takes a pointer unasked.
  static_assert(!std::is_convertible<OvRCPointer<Node>, bool>::value, "");
  static_assert(!std::is_convertible<OvRCPointer<Node>, void*>::value, "");
  static_assert(!std::is_convertible<OvRCPointer<Node>, int>::value, "");

  Node* first = new Node(&mNbDestroyed, 7);
  OvRCPointer<Node> a(first);
  OvRCPointer<Node> b(new Node(&mNbDestroyed, 8));
  EXPECT_FALSE(!a);
  EXPECT_TRUE(a ? true : false);
  EXPECT_TRUE(a && b);
  EXPECT_TRUE(a != nullptr);
  EXPECT_TRUE(nullptr != b);

  EXPECT_EQ(a->mValue, 7);
  EXPECT_EQ((*a).mValue, 7);
  EXPECT_EQ(a.getPointer(), first);
  // A const pointer fixes which node is held, not the node itself: the value can still be changed
  // through it.
  const OvRCPointer<Node>& constant = a;
  constant.editPointer()->mValue = 9;
  EXPECT_EQ(constant->mValue, 9);
  EXPECT_EQ((*constant).mValue, 9);
}

TEST_F(OvRCPointerTest, MovingHandsTheReferenceOverWithoutCounting)
{
  Node* node = new Node(&mNbDestroyed, 1);
  OvRCPointer<Node> first(node);
  OvRCPointer<Node> moved(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(moved.getPointer(), node);
  EXPECT_EQ(node->getNbReferences(), 1u);

  // Assignment releases what the target held; the same object moved onto itself keeps one
  // reference, and a pointer moved onto itself is unchanged.
  OvRCPointer<Node> target(new Node(&mNbDestroyed, 2));
  target = std::move(moved);
  EXPECT_EQ(mNbDestroyed, 1);
  EXPECT_FALSE(moved);
  EXPECT_EQ(node->getNbReferences(), 1u);
  OvRCPointer<Node> same(node);
  // Two references, target's and same's, become one: the move must give up the one target already
  // had.
  target = std::move(same);
  EXPECT_EQ(node->getNbReferences(), 1u);
  OvRCPointer<Node>& alias = target;
  target = std::move(alias);
  EXPECT_EQ(target.getPointer(), node);
  EXPECT_EQ(node->getNbReferences(), 1u);

  // Moving the pointer that a parent's child holds onto the parent's own pointer ends the
  // parent once and keeps the child.
  Node* parent = new Node(&mNbDestroyed, 3);
  Node* child = new Node(&mNbDestroyed, 4);
  parent->mChild = child;
  OvRCPointer<Node> holder(parent);
  // The source sits inside the parent that the move ends. The tally goes from 1 to 2 for the
  // parent alone, and the child keeps the one reference that mChild had.
  holder = std::move(holder->mChild);
  EXPECT_EQ(mNbDestroyed, 2);
  EXPECT_EQ(holder.getPointer(), child);
  EXPECT_EQ(child->getNbReferences(), 1u);

  std::vector<OvRCPointer<Node>> many;
  for (int i = 0; i < 40; ++i)
    many.push_back(OvRCPointer<Node>(node));
  // 40 elements and target make 41, however often the vector moved or copied its elements while
  // growing.
  EXPECT_EQ(node->getNbReferences(), 41u);
  many.clear();
  EXPECT_EQ(node->getNbReferences(), 1u);
}

// A reference handed back raw (release, or an interface's return) is taken over without a
// count of its own, and given up exactly once.
TEST_F(OvRCPointerTest, AdoptingTakesAHandedReferenceOverWithoutCounting)
{
  Node* node = new Node(&mNbDestroyed, 1);
  OvRCPointer<Node> owner(node);
  OvRCPointer<Node> second(node);
  // The count stays at 2 although second is now empty: handed carries its reference, which would
  // leak if nothing adopted it.
  Node* handed = second.release();
  EXPECT_EQ(node->getNbReferences(), 2u);
  {
    const OvRCPointer<Node> adopted = OvRCPointer<Node>::adopt(handed);
    EXPECT_EQ(adopted.getPointer(), node);
    EXPECT_EQ(node->getNbReferences(), 2u);
  }
  // The end of adopted gave up the handed reference, leaving owner's.
  EXPECT_EQ(node->getNbReferences(), 1u);
  EXPECT_EQ(mNbDestroyed, 0);
  OvRCPointer<Node> last = OvRCPointer<Node>::adopt(owner.release());
  EXPECT_EQ(node->getNbReferences(), 1u);
  last = nullptr;
  EXPECT_EQ(mNbDestroyed, 1);
  EXPECT_FALSE(OvRCPointer<Node>::adopt(nullptr));
}

TEST_F(OvRCPointerTest, ComparesByObjectAndKeysOrderedContainers)
{
  Node* first = new Node(&mNbDestroyed, 1);
  Node* second = new Node(&mNbDestroyed, 2);
  OvRCPointer<Node> a(first), sameAsA(first), b(second);
  EXPECT_TRUE(a == sameAsA);
  EXPECT_FALSE(a != sameAsA);
  EXPECT_TRUE(a != b);
  // Which node has the lower address is up to the allocator, so the expected order is worked out
  // from the raw pointers.
  EXPECT_EQ(a < b, first < second);
  EXPECT_FALSE(a < sameAsA);

  std::map<OvRCPointer<Node>, int> values;
  values[a] = 1;
  values[b] = 2;
  // Finds the entry made for a, as both hold the same node, and overwrites 1 with 3. The map keeps
  // one key for that node, so its count is 3: a, sameAsA and the key.
  values[sameAsA] = 3;
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(values[a], 3);
  EXPECT_EQ(first->getNbReferences(), 3u);
  values.clear();
  EXPECT_EQ(first->getNbReferences(), 2u);
}

// Derives from the pointer class so that accessPointer can be called from within it and its result
// handed to a test.
class ExposedPointer : public OvRCPointer<Node>
{
public:
  using OvRCPointer<Node>::OvRCPointer;
  static Node* peek(const OvRCPointer<Node>& other) { return accessPointer(other); }
};

TEST_F(OvRCPointerTest, AccessPointerReadsTheOtherPointerWithoutOwning)
{
  Node* node = new Node(&mNbDestroyed);
  OvRCPointer<Node> pointer(node);
  EXPECT_EQ(ExposedPointer::peek(pointer), node);
  EXPECT_EQ(ExposedPointer::peek(OvRCPointer<Node>()), nullptr);
  EXPECT_EQ(node->getNbReferences(), 1u);
}

} // namespace
