/*
 * Checks how a reference-counting pointer governs the life of the viewpoint it holds. Each test
 * creates a viewpoint that sets a local flag in its destructor, passes it through copies, moves or
 * resets, and compares the flag and the reference count with what is expected at each step.
 */
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <utility>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvHeldViewpointTestCases {

using namespace OvGraphics;

namespace {

// A viewpoint that tells when it is deleted.
class OvTrackedViewpoint : public OvViewpoint
{
public:
  // Keeps a reference to the caller's flag, so the flag must be declared before, and outlive, the
  // viewpoint that writes to it on deletion.
  explicit OvTrackedViewpoint(bool& deleted)
    : mDeleted(deleted)
  {
    mDeleted = false;
  }
  ~OvTrackedViewpoint() override { mDeleted = true; }

private:
  bool& mDeleted;
};

typedef OvGraphicsObjectPointer<OvViewpoint> OvViewpointPointer;

TEST(OvHeldViewpointTest, TheLastHolderEndsTheObjectAndNoneBefore)
{
  bool deleted = false;
  OvViewpoint* viewpoint = new OvTrackedViewpoint(deleted);
  {
    OvViewpointPointer first(viewpoint);
    EXPECT_EQ(viewpoint->getNbReferences(), 1);
    {
      const OvViewpointPointer copy(first);
      EXPECT_EQ(viewpoint->getNbReferences(), 2);
    }
    EXPECT_FALSE(deleted) << "one holder is left";
    EXPECT_EQ(viewpoint->getNbReferences(), 1);
  }
  EXPECT_TRUE(deleted);
}

TEST(OvHeldViewpointTest, AnObjectHeldElsewhereOutlivesThePointer)
{
  bool deleted = false;
  OvViewpoint* viewpoint = new OvTrackedViewpoint(deleted);
  // Stands in for the other holder: the count goes 1, 2 while the pointer lives, then back to 1.
  viewpoint->addReference();
  {
    const OvViewpointPointer held(viewpoint);
  }
  EXPECT_FALSE(deleted);
  EXPECT_EQ(viewpoint->getNbReferences(), 1);
  viewpoint->removeReference();
  // The count is already zero here, yet the object still exists: giving up a reference by hand
  // does not delete it.
  viewpoint->destroy(true);
  EXPECT_TRUE(deleted);
}

TEST(OvHeldViewpointTest, MovesTakeTheReferenceOverWithoutCounting)
{
  bool deleted = false;
  OvViewpoint* viewpoint = new OvTrackedViewpoint(deleted);
  OvViewpointPointer first(viewpoint);
  OvViewpointPointer second(std::move(first));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second.get(), viewpoint);
  EXPECT_EQ(viewpoint->getNbReferences(), 1);
  OvViewpointPointer third;
  third = std::move(second);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(viewpoint->getNbReferences(), 1);
  third = nullptr;
  EXPECT_TRUE(deleted);
}

TEST(OvHeldViewpointTest, ReplacingTheObjectEndsTheOldOneOnlyAfterHoldingTheNew)
{
  bool firstDeleted = false;
  bool secondDeleted = false;
  OvViewpoint* first = new OvTrackedViewpoint(firstDeleted);
  OvViewpoint* second = new OvTrackedViewpoint(secondDeleted);
  OvViewpointPointer held(first);
  // Releasing before holding would take the count from 1 to 0 and delete the very object being
  // stored.
  held.reset(first);
  EXPECT_FALSE(firstDeleted) << "holding the object held changes nothing";
  EXPECT_EQ(first->getNbReferences(), 1);
  OvViewpointPointer other(second);
  held = other;
  EXPECT_TRUE(firstDeleted);
  EXPECT_EQ(second->getNbReferences(), 2);
  const OvViewpointPointer& same = held;
  held = same;
  EXPECT_EQ(second->getNbReferences(), 2) << "assigning the pointer to itself changes nothing";
  // Two holders remain, so the count falls from 2 to 1 here and reaches 0 at the next reset.
  other.reset();
  held.reset();
  EXPECT_TRUE(secondDeleted);
}

} // namespace
} // namespace OvHeldViewpointTestCases
