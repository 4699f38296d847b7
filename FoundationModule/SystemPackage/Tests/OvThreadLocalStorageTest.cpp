/*
 * Checks that a slot keeps a separate pointer for each thread and that running out of slots is
 * reported. SlotWork records what its thread sees before and after its own store, and the test
 * reads those fields once both threads are joined. The second test uses up the system's slots and
 * gives them back before it tries a new one.
 */
#include "SystemPackage/OvThreadLocalStorage.h"

#include "OvThreadTestSupport.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformThread.h"
#include "SystemPackage/OvThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

class OvThreadLocalStorageTest : public OvFoundation::Testing::OvReportingTest
{
};

// Reads the slot, stores its own value and reads it back.
class SlotWork : public OvRunnable
{
public:
  explicit SlotWork(OvThreadLocalStorage& slot)
    : mSlot(slot)
  {
  }

  void run() override
  {
    mBefore = mSlot.get();
    mSlot.set(&mOwnValue);
    // Gives the other thread time to store its value in between, which a shared slot would then
    // return.
    OvThread::sleep(5);
    mAfter = mSlot.get();
  }

  OvThreadLocalStorage& mSlot;
  int mOwnValue = 0;
  // Starts non-null, so a null found later proves that run() read an empty slot.
  void* mBefore = &mOwnValue;
  void* mAfter = nullptr;
};

} // namespace

TEST_F(OvThreadLocalStorageTest, EveryThreadSeesItsOwnValue)
{
  OvThreadLocalStorage slot;
  EXPECT_EQ(nullptr, slot.get());
  int mainValue = 0;
  slot.set(&mainValue);

  SlotWork first(slot);
  SlotWork second(slot);
  OvThread firstThread(&first, "Slot 1");
  OvThread secondThread(&second, "Slot 2");
  ASSERT_TRUE(firstThread.start(0));
  ASSERT_TRUE(secondThread.start(0));
  ASSERT_TRUE(joinWithin(firstThread));
  ASSERT_TRUE(joinWithin(secondThread));

  EXPECT_EQ(nullptr, first.mBefore);
  EXPECT_EQ(nullptr, second.mBefore);
  EXPECT_EQ(&first.mOwnValue, first.mAfter);
  EXPECT_EQ(&second.mOwnValue, second.mAfter);
  EXPECT_EQ(&mainValue, slot.get());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvThreadLocalStorageTest, ExhaustedSlotsAreReportedWithTheSystemMessage)
{
  // The system has a fixed number of slots; take them all.
  std::vector<std::unique_ptr<OvThreadLocalStorage>> slots;
  std::vector<std::string> reports;
  // Ends at the first report; 4096 merely bounds the loop on a system with more slots.
  for (int i = 0; i < 4096 && reports.empty(); ++i) {
    slots.push_back(std::make_unique<OvThreadLocalStorage>());
    reports = takeReports();
  }
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(Platform::getErrorMessage(EAGAIN), reports[0]);
  EXPECT_EQ("Resource temporarily unavailable", reports[0]);

  // The failed slot holds nothing and takes nothing.
  OvThreadLocalStorage& failed = *slots.back();
  int value = 0;
  failed.set(&value);
  EXPECT_EQ(nullptr, failed.get());

  // Freed slots can be taken again.
  slots.clear();
  // failed refers to an object the vector owned and is not to be used after the clear.
  OvThreadLocalStorage again;
  again.set(&value);
  EXPECT_EQ(&value, again.get());
  EXPECT_TRUE(takeReports().empty());
}
