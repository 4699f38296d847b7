#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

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
  ~Node() override { ++*mNbDestroyed; }

  int mValue;
  OvRCPointer<Node> mChild;

private:
  int* mNbDestroyed;
};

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
  EXPECT_EQ(static_cast<OvRCPointer<Node>::Tester*>(empty), nullptr);
  EXPECT_EQ(empty.getPointer(), nullptr);

  Node* first = new Node(&mNbDestroyed, 7);
  OvRCPointer<Node> a(first);
  OvRCPointer<Node> b(new Node(&mNbDestroyed, 8));
  EXPECT_FALSE(!a);
  EXPECT_TRUE(a ? true : false);
  // The test value does not depend on the object.
  EXPECT_EQ(static_cast<OvRCPointer<Node>::Tester*>(a), static_cast<OvRCPointer<Node>::Tester*>(b));

  EXPECT_EQ(a->mValue, 7);
  EXPECT_EQ((*a).mValue, 7);
  EXPECT_EQ(a.getPointer(), first);
  const OvRCPointer<Node>& constant = a;
  constant.editPointer()->mValue = 9;
  EXPECT_EQ(constant->mValue, 9);
  EXPECT_EQ((*constant).mValue, 9);
}

TEST_F(OvRCPointerTest, ComparesByObjectAndKeysOrderedContainers)
{
  Node* first = new Node(&mNbDestroyed, 1);
  Node* second = new Node(&mNbDestroyed, 2);
  OvRCPointer<Node> a(first), sameAsA(first), b(second);
  EXPECT_TRUE(a == sameAsA);
  EXPECT_FALSE(a != sameAsA);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(a < b, first < second);
  EXPECT_FALSE(a < sameAsA);

  std::map<OvRCPointer<Node>, int> values;
  values[a] = 1;
  values[b] = 2;
  values[sameAsA] = 3;
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(values[a], 3);
  EXPECT_EQ(first->getNbReferences(), 3u);
  values.clear();
  EXPECT_EQ(first->getNbReferences(), 2u);
}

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
