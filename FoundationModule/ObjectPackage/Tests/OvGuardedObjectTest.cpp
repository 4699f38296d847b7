#include "OvObjectTestSupport.h"

#include "ObjectPackage/OvGuardedObject.h"

#include <gtest/gtest.h>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

class OvGuardedObjectTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvObject::initializeClass();
    OvTestWidget::initializeType();
  }

  void TearDown() override
  {
    OvTestWidget::finalizeType();
    OvObject::finalizeClass();
    OvType::finalizeClass();
  }

  static unsigned slotsOn(OvObject& object) { return object.editModifiedSignal().getNbConnectedSlots(); }
};

} // namespace

TEST_F(OvGuardedObjectTest, GuardReadsNullOnceTheObjectIsDeleted)
{
  OvTestWidget* widget = new OvTestWidget;
  OvGuardedObject guard(widget);
  OvGuardedObject second(widget);
  OvGuardedObject copy(guard);
  EXPECT_EQ(widget, guard.get());
  EXPECT_EQ(widget, copy.get());
  EXPECT_FALSE(!guard);
  EXPECT_TRUE(static_cast<bool>(guard));
  EXPECT_EQ(3u, slotsOn(*widget));

  delete widget;
  for (const OvGuardedObject* g : {&guard, &second, &copy}) {
    EXPECT_EQ(nullptr, g->get());
    EXPECT_TRUE(!*g);
    EXPECT_FALSE(static_cast<bool>(*g));
    EXPECT_TRUE(g->getSenderList().isEmpty());
  }
}

TEST_F(OvGuardedObjectTest, DestroyRequestIsIgnoredAndTheDestructionNullsTheGuard)
{
  OvTestWidget* widget = new OvTestWidget;
  OvGuardedObject guard(widget);
  OvModificationRecorder recorder;
  recorder.listen(*widget);
  // The guard still sees the object while the request is announced.
  widget->modifiedSignal(widget, eObjectDestroyRequested, "", 0);
  EXPECT_EQ(widget, guard.get());
  widget->destroy();
  EXPECT_EQ(nullptr, guard.get());
  EXPECT_EQ(3u, recorder.mModifications.size());
}

TEST_F(OvGuardedObjectTest, ResetMovesTheSlotAndIgnoresTheSameObject)
{
  OvTestWidget first;
  OvTestWidget* second = new OvTestWidget;
  OvGuardedObject guard(&first);
  guard.reset(&first);
  EXPECT_EQ(1u, slotsOn(first)) << "no second slot";

  guard.reset(second);
  EXPECT_EQ(second, guard.get());
  EXPECT_EQ(0u, slotsOn(first));
  EXPECT_EQ(1u, slotsOn(*second));

  guard.reset(nullptr);
  EXPECT_EQ(nullptr, guard.get());
  EXPECT_EQ(0u, slotsOn(*second));
  EXPECT_TRUE(guard.getSenderList().isEmpty());
  delete second;
  EXPECT_EQ(nullptr, guard.get());

  // Assignment is a reset to the source's object.
  OvGuardedObject other(&first);
  guard = other;
  EXPECT_EQ(&first, guard.get());
  EXPECT_EQ(2u, slotsOn(first));
  guard = OvGuardedObject();
  EXPECT_EQ(nullptr, guard.get());
  EXPECT_EQ(1u, slotsOn(first));
}

TEST_F(OvGuardedObjectTest, GuardDestroyedFirstLeavesTheSignal)
{
  OvTestWidget widget;
  {
    OvGuardedObject guard(&widget);
    EXPECT_EQ(1u, slotsOn(widget));
  }
  EXPECT_EQ(0u, slotsOn(widget));
  OvGuardedObject empty;
  EXPECT_EQ(nullptr, empty.get());
  EXPECT_TRUE(!empty);
}
