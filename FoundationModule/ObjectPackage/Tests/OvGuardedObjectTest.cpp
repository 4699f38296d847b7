/*
 * Checks that a guard on an object follows that object's life: it reads the object while it exists
 * and null once it is gone. A guard that holds an object has one slot on the object's modification
 * signal, so the tests count the slots there to see which guards are attached, and read get() to
 * see what each one holds. The last test goes further and makes new guards from inside the
 * announcement of the end itself.
 */
#include "OvObjectTestSupport.h"

#include "ObjectPackage/OvGuardedObject.h"

#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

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

  // Undoes SetUp in reverse, the widget type before its base class, with OvType last. Widgets must
  // therefore be gone by the end of the test body.
  void TearDown() override
  {
    OvTestWidget::finalizeType();
    OvObject::finalizeClass();
    OvType::finalizeClass();
  }

  // Goes through the object's own signal, so it needs a living object; after a deletion the tests
  // ask the guard's sender list instead.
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
  // Three guards give three slots: the copy connects a slot of its own and does not share the one
  // of its source.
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
  // The request raised by hand is one record, and destroy() accounts for the other two.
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
  // The guard let go of this object above, so the deletion has no guard left to inform.
  delete second;
  EXPECT_EQ(nullptr, guard.get());

  // Assignment is a reset to the source's object.
  OvGuardedObject other(&first);
  guard = other;
  EXPECT_EQ(&first, guard.get());
  EXPECT_EQ(2u, slotsOn(first));
  // Assigning an empty guard releases the object. Only the slot of `other` stays, so the count
  // falls from 2 to 1.
  guard = OvGuardedObject();
  EXPECT_EQ(nullptr, guard.get());
  EXPECT_EQ(1u, slotsOn(first));
}

TEST_F(OvGuardedObjectTest, GuardDestroyedFirstLeavesTheSignal)
{
  OvTestWidget widget;
  {
    // The inner scope ends the guard while the widget still lives, the reverse of the deletion
    // tests above.
    OvGuardedObject guard(&widget);
    EXPECT_EQ(1u, slotsOn(widget));
  }
  EXPECT_EQ(0u, slotsOn(widget));
  OvGuardedObject empty;
  EXPECT_EQ(nullptr, empty.get());
  EXPECT_TRUE(!empty);
}

namespace {

// Makes a guard on the ending object from inside the announcement of its end, before the
// first guard on it has heard of that end (slots run last connected first).
class OvGuardMaker : public OvHasSlots
{
public:
  typedef OvSlot4<OvGuardMaker, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvMakerSlot;

  OvGuardMaker(const OvGuardedObject& first, std::function<void(OvGuardMaker&)> make)
    : mFirst(first)
    , mMake(std::move(make))
  {
  }
  ~OvGuardMaker() override = default;

  void onModified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    // Other modifications are passed over, so mMake runs once for a deletion and the test can
    // expect exactly one guard in mMade.
    if (type != eObjectDestroyed)
      return;
    mEnding = const_cast<OvObject*>(object);
    EXPECT_EQ(mEnding, mFirst.get()) << "the first guard has not heard of the end yet";
    mMake(*this);
  }

  // Held by reference, so the first guard must outlive the maker.
  const OvGuardedObject& mFirst;
  OvObject* mEnding = nullptr;
  // A list leaves its elements where they are as it grows, so guards with live connections are not
  // moved or copied behind the test's back.
  std::list<OvGuardedObject> mMade;

private:
  std::function<void(OvGuardMaker&)> mMake;
};

} // namespace

// Whatever way a guard is pointed at an object whose end is being announced, it reads null
// once the object is gone: it must not keep the address of a dead object.
TEST_F(OvGuardedObjectTest, AGuardMadeWhileItsObjectEndsReadsNull)
{
  struct Case
  {
    const char* label;
    std::function<void(OvGuardMaker&)> make;
  };
  const std::vector<Case> cases = {
      {"copy of a guard", [](OvGuardMaker& maker) { maker.mMade.emplace_back(maker.mFirst); }},
      {"guard made on the object", [](OvGuardMaker& maker) { maker.mMade.emplace_back(maker.mEnding); }},
      {"empty guard reset to the object",
       [](OvGuardMaker& maker) {
         maker.mMade.emplace_back();
         maker.mMade.back().reset(maker.mEnding);
       }},
      {"empty guard assigned a guard",
       [](OvGuardMaker& maker) {
         maker.mMade.emplace_back();
         maker.mMade.back() = maker.mFirst;
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    OvTestWidget* widget = new OvTestWidget;
    OvGuardedObject first(widget);
    OvGuardMaker maker(first, row.make);
    // This must come after `first` is built: the later connection runs earlier, which puts the
    // maker ahead of the first guard's own slot.
    widget->editModifiedSignal().connect(OvGuardMaker::OvMakerSlot(&maker, &OvGuardMaker::onModified));
    delete widget;
    EXPECT_EQ(nullptr, first.get());
    // Stops the test here if nothing was made, since front() on an empty list is undefined.
    ASSERT_EQ(1u, maker.mMade.size());
    EXPECT_EQ(nullptr, maker.mMade.front().get());
    EXPECT_TRUE(!maker.mMade.front());
    EXPECT_TRUE(maker.mMade.front().getSenderList().isEmpty());
  }
}
