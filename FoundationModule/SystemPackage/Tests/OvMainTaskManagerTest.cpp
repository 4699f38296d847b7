/*
 * Checks the singleton task manager: its creation and release, its update counter, its clock and
 * how it ticks child tasks. The fixture creates the instance before a test body and releases it
 * afterwards, so counts and times start from zero in every test. Tests insert a counting task,
 * call update or updateCounterOnly, then compare counts and times. They run on real time, so
 * sleeps give lower bounds only.
 */
#include "SystemPackage/OvMainTaskManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace OvFoundation;

namespace {

class CountingTask : public OvTask
{
public:
  void update() override { ++mUpdates; }
  int mUpdates = 0;
};

class OvMainTaskManagerTest : public ::testing::Test
{
protected:
  void SetUp() override { OvMainTaskManager::initializeClass(); }
  // Some test bodies finalize the class themselves, so this relies on a second finalizeClass being
  // harmless.
  void TearDown() override { OvMainTaskManager::finalizeClass(); }
};

} // namespace

TEST_F(OvMainTaskManagerTest, ClassLifeCycleMakesOneSingletonAtATime)
{
  OvMainTaskManager* first = OvMainTaskManager::msInstance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&OvMainTaskManager::get(), first);
  OvMainTaskManager::initializeClass();
  EXPECT_EQ(OvMainTaskManager::msInstance, first) << "a second initializeClass does nothing";

  OvMainTaskManager::finalizeClass();
  EXPECT_EQ(OvMainTaskManager::msInstance, nullptr);
  OvMainTaskManager::finalizeClass();
  EXPECT_EQ(OvMainTaskManager::msInstance, nullptr);

  OvMainTaskManager::initializeClass();
  const OvMainTaskManager& fresh = OvMainTaskManager::get();
  EXPECT_EQ(fresh.getNbTasks(), 0u);
  EXPECT_EQ(fresh.getUpdateCount(), 0u);
  EXPECT_EQ(fresh.getGlobalElapsedTimeUS(), 0);
  EXPECT_EQ(fresh.getGlobalDeltaTimeSeconds(), 0.0);
}

TEST_F(OvMainTaskManagerTest, ShutDownDetachesChildrenWithoutDestroyingThem)
{
  CountingTask task;
  OvMainTaskManager::get().insertTask(task, OvCompositeTask::cInvalidIndex, OvCompositeTask::eActionAnyTime);
  OvMainTaskManager::get().update();
  EXPECT_EQ(task.mUpdates, 1);
  // The task lives on the stack, so a manager that deleted its children here would free memory it
  // does not own.
  OvMainTaskManager::finalizeClass();
  EXPECT_EQ(task.getParent(), nullptr);
}

TEST_F(OvMainTaskManagerTest, FirstUpdateStartsTheClockAndLeavesTimesAtZero)
{
  OvMainTaskManager& manager = OvMainTaskManager::get();
  // There is no earlier reading to subtract yet, so this call counts as an update while both times
  // stay at zero.
  manager.updateCounterOnly();
  EXPECT_EQ(manager.getUpdateCount(), 1u);
  EXPECT_EQ(manager.getGlobalElapsedTimeUS(), 0);
  EXPECT_EQ(manager.getGlobalElapsedTimeSeconds(), 0.0);
  EXPECT_EQ(manager.getGlobalDeltaTimeSeconds(), 0.0);

  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  manager.updateCounterOnly();
  EXPECT_EQ(manager.getUpdateCount(), 2u);
  EXPECT_GE(manager.getGlobalElapsedTimeUS(), 2000);
  EXPECT_EQ(manager.getGlobalElapsedTimeSeconds(), manager.getGlobalDeltaTimeSeconds())
      << "after the second update the elapsed time is the one delta";
  // The comparison is exact: dividing by 1e6 instead of multiplying by 1e-6 could differ in the
  // last bit.
  EXPECT_EQ(manager.getGlobalElapsedTimeSeconds(), double(manager.getGlobalElapsedTimeUS()) * 1e-6);
}

// Elapsed and delta times are read from one clock: the elapsed time is exactly the sum of
// the deltas, whatever the spacing of the updates.
TEST_F(OvMainTaskManagerTest, ElapsedTimeIsTheSumOfTheDeltas)
{
  OvMainTaskManager& manager = OvMainTaskManager::get();
  CountingTask task;
  manager.insertTask(task, OvCompositeTask::cInvalidIndex, OvCompositeTask::eActionAnyTime);

  // Starts the clock, so that every update in the loop has a delta; it is also why the count there
  // is i + 2.
  manager.update();
  int64_t sumOfDeltasUS = 0;
  int64_t previousElapsedUS = 0;
  const std::vector<int> sleepsUS = {0, 1500, 0, 0, 3000, 200};
  for (std::size_t i = 0; i < sleepsUS.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(sleepsUS[i]));
    manager.update();
    const double deltaSeconds = manager.getGlobalDeltaTimeSeconds();
    EXPECT_GE(deltaSeconds, sleepsUS[i] * 1e-6);
    EXPECT_GE(manager.getGlobalElapsedTimeUS(), previousElapsedUS);
    // The cast truncates, so 0.5 is added to round: 1500 microseconds read back as 1499.9999 would
    // otherwise count as 1499 and break the exact sum.
    sumOfDeltasUS += int64_t(deltaSeconds * 1e6 + 0.5);
    previousElapsedUS = manager.getGlobalElapsedTimeUS();
    EXPECT_EQ(manager.getGlobalElapsedTimeUS(), sumOfDeltasUS);
    EXPECT_EQ(manager.getUpdateCount(), i + 2);
  }
  // Six sleeps plus the update before the loop give seven ticks.
  EXPECT_EQ(task.mUpdates, int(sleepsUS.size() + 1)) << "update ticks the children as well";
}

TEST_F(OvMainTaskManagerTest, CounterOnlyUpdateLeavesChildrenAlone)
{
  CountingTask task;
  OvMainTaskManager::get().insertTask(task, 0, OvCompositeTask::eActionAnyTime);
  OvMainTaskManager::get().updateCounterOnly();
  OvMainTaskManager::get().updateCounterOnly();
  EXPECT_EQ(task.mUpdates, 0);
  EXPECT_EQ(OvMainTaskManager::get().getUpdateCount(), 2u);
}
