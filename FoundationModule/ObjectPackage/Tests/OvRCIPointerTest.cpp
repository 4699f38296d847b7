#include "ObjectPackage/OvRCIPointer.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

using namespace OvFoundation;

namespace {

// A class with no count of its own.
class Plain
{
public:
  explicit Plain(int value = 0)
    : mValue(value)
  {
  }
  virtual ~Plain() { ++msNbDestroyed; }
  int mValue;
  static int msNbDestroyed;
};
int Plain::msNbDestroyed = 0;

class DerivedPlain : public Plain
{
public:
  ~DerivedPlain() override { ++msNbDerivedDestroyed; }
  static int msNbDerivedDestroyed;
};
int DerivedPlain::msNbDerivedDestroyed = 0;

// Records the ends it is asked for but leaves the object alive, so that a test may put one
// object under two counter blocks.
struct Recording
{
  void operator()(Plain* object) const
  {
    ++msNbEnded;
    msLastEnded = object;
  }
  static int msNbEnded;
  static Plain* msLastEnded;
};
int Recording::msNbEnded = 0;
Plain* Recording::msLastEnded = nullptr;

class OvRCIPointerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Plain::msNbDestroyed = 0;
    DerivedPlain::msNbDerivedDestroyed = 0;
    Recording::msNbEnded = 0;
    Recording::msLastEnded = nullptr;
  }
};

TEST_F(OvRCIPointerTest, LastCopyEndsTheObjectThroughThePolicy)
{
  {
    OvRCIPointer<Plain> pointer(new DerivedPlain);
    {
      OvRCIPointer<Plain> copy(pointer);
      OvRCIPointer<Plain> assigned;
      assigned = copy;
    }
    EXPECT_EQ(Plain::msNbDestroyed, 0);
  }
  EXPECT_EQ(Plain::msNbDestroyed, 1);
  EXPECT_EQ(DerivedPlain::msNbDerivedDestroyed, 1);
}

TEST_F(OvRCIPointerTest, NullMadePointersOwnABlockTestFalseAndCompareEqual)
{
  OvRCIPointer<Plain> first;
  OvRCIPointer<Plain> second(nullptr);
  EXPECT_TRUE(!first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(first == second);
  EXPECT_FALSE(first != second);
  EXPECT_EQ(first.operator->(), nullptr);
  EXPECT_EQ(first.getPointer(), nullptr);
  EXPECT_EQ(first.release(), nullptr);
  EXPECT_TRUE(first == nullptr);
  EXPECT_TRUE(nullptr == second);
  // Only tests convert: no integer, pointer or boolean variable takes a pointer unasked.
  static_assert(!std::is_convertible<OvRCIPointer<Plain>, bool>::value, "");
  static_assert(!std::is_convertible<OvRCIPointer<Plain>, void*>::value, "");
  static_assert(!std::is_convertible<OvRCIPointer<Plain>, int>::value, "");

  first = OvRCIPointer<Plain>(new Plain(3));
  EXPECT_TRUE(first);
  EXPECT_TRUE(first && !second);
  EXPECT_TRUE(first != second);
  EXPECT_TRUE(first != nullptr);
  EXPECT_TRUE(nullptr != first);
}

TEST_F(OvRCIPointerTest, MovingHandsTheBlockOverWithoutCounting)
{
  Plain object(6);
  OvRCIPointer<Plain, Recording> first(&object);
  OvRCIPointer<Plain, Recording> moved(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_TRUE(first == nullptr);
  EXPECT_EQ(first.getPointer(), nullptr);
  EXPECT_EQ(first.operator->(), nullptr);
  EXPECT_EQ(first.release(), nullptr);
  EXPECT_EQ(moved.getPointer(), &object);

  // Assignment ends what the target held; a copy of the same block moved onto the target
  // keeps the object, and a pointer moved onto itself is unchanged.
  Plain other(7);
  OvRCIPointer<Plain, Recording> target(&other);
  target = std::move(moved);
  EXPECT_EQ(Recording::msNbEnded, 1);
  EXPECT_EQ(Recording::msLastEnded, &other);
  EXPECT_FALSE(moved);
  OvRCIPointer<Plain, Recording> copy(target);
  target = std::move(copy);
  OvRCIPointer<Plain, Recording>& alias = target;
  target = std::move(alias);
  EXPECT_EQ(target.getPointer(), &object);
  EXPECT_EQ(Recording::msNbEnded, 1);

  // A moved-from pointer takes a new value like any other.
  first = target;
  EXPECT_EQ(first.getPointer(), &object);

  std::vector<OvRCIPointer<Plain, Recording>> many;
  for (int i = 0; i < 40; ++i)
    many.push_back(OvRCIPointer<Plain, Recording>(target));
  many.clear();
  first = OvRCIPointer<Plain, Recording>();
  EXPECT_EQ(Recording::msNbEnded, 1);
  target = OvRCIPointer<Plain, Recording>();
  EXPECT_EQ(Recording::msNbEnded, 2);
  EXPECT_EQ(Recording::msLastEnded, &object);
}

TEST_F(OvRCIPointerTest, SeparateBlocksOnOneObjectCompareEqualAndEachEndsIt)
{
  Plain object(5);
  {
    OvRCIPointer<Plain, Recording> first(&object);
    OvRCIPointer<Plain, Recording> second(&object);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first->mValue, 5);
    EXPECT_EQ((*second).mValue, 5);
    EXPECT_EQ(second.editPointer(), &object);
  }
  // Blocks do not share a count: that is why one object must get one block only.
  EXPECT_EQ(Recording::msNbEnded, 2);
}

TEST_F(OvRCIPointerTest, AssignmentOfTheSameBlockChangesNothing)
{
  Plain object;
  OvRCIPointer<Plain, Recording> pointer(&object);
  OvRCIPointer<Plain, Recording> copy(pointer);
  OvRCIPointer<Plain, Recording>& alias = pointer;
  pointer = alias;
  pointer = copy;
  copy = OvRCIPointer<Plain, Recording>();
  EXPECT_EQ(Recording::msNbEnded, 0);
  pointer = OvRCIPointer<Plain, Recording>();
  EXPECT_EQ(Recording::msNbEnded, 1);
  EXPECT_EQ(Recording::msLastEnded, &object);
}

TEST_F(OvRCIPointerTest, ReleaseEmptiesEveryCopyAndHandsTheObjectOver)
{
  Plain* object = new Plain(4);
  Plain* released = nullptr;
  {
    OvRCIPointer<Plain> pointer(object);
    OvRCIPointer<Plain> copy(pointer);
    released = copy.release();
    EXPECT_EQ(released, object);
    EXPECT_FALSE(pointer);
    EXPECT_FALSE(copy);
    EXPECT_EQ(pointer.operator->(), nullptr);
  }
  EXPECT_EQ(Plain::msNbDestroyed, 0);
  EXPECT_EQ(released->mValue, 4);
  delete released;
}

} // namespace
