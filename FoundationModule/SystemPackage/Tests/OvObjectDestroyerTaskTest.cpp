/*
 * Tests deferred destruction. destroyLater() puts an object in the queue of one shared task, which
 * enters the main task manager when it has work, destroys the queued objects during a manager
 * update and then leaves the manager. The fixture brings up the manager and the object classes for
 * each test, and a recorder listening to a widget shows when its notifications are sent.
 */
#include "ObjectPackage/Tests/OvObjectTestSupport.h"

#include "SystemPackage/OvObjectDestroyerTask.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Runs a function when it is destroyed, before it goes.
class OvDestroyHook : public OvTestWidget
{
public:
  void destroy() override
  {
    // The function is called before the base destroy(), because afterwards the object and this
    // member may be gone.
    if (mOnDestroy)
      mOnDestroy();
    OvTestWidget::destroy();
  }
  std::function<void()> mOnDestroy;

  // A task that stays in the manager, so that the destroyer's place at the end shows.
  struct OvIdleTask : OvTask
  {
    void update() override {}
  } mTask;
};

class OvObjectDestroyerTaskTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvMainTaskManager::initializeClass();
    OvObject::initializeClass();
    OvTestWidget::initializeType();
    ASSERT_NE(nullptr, OvObject::msObjectDestroyerTask);
  }

  void TearDown() override
  {
    OvTestWidget::finalizeType();
    // The manager must still exist here, since ending the object class takes a scheduled destroyer
    // task out of it.
    OvObject::finalizeClass();
    OvMainTaskManager::finalizeClass();
    OvType::finalizeClass();
  }

  static OvObjectDestroyerTask& task() { return *OvObject::msObjectDestroyerTask; }
  // The manager gives cInvalidIndex for a task it does not hold, so the index doubles as a
  // membership test.
  static bool isScheduled() { return OvMainTaskManager::get().getTaskIndex(task()) != OvCompositeTask::cInvalidIndex; }
};

} // namespace

TEST_F(OvObjectDestroyerTaskTest, TaskHasItsSchedulingValues)
{
  EXPECT_TRUE(task().isEnabled());
  EXPECT_EQ(nullptr, task().getParent());
  EXPECT_EQ(-1.0, task().getMaxDuration());
  EXPECT_EQ(1.0f, task().getPriority());
  EXPECT_FALSE(isScheduled());
  task().update();
  EXPECT_FALSE(isScheduled()) << "an empty queue does nothing";
}

TEST_F(OvObjectDestroyerTaskTest, DestroyLaterQueuesOnceAndTheNextPassDestroys)
{
  OvTestWidget* widget = new OvTestWidget;
  OvModificationRecorder recorder;
  recorder.listen(*widget);
  OvDestroyHook other;
  OvMainTaskManager::get().insertTask(other.mTask, 0, OvCompositeTask::eActionAnyTime);

  widget->destroyLater();
  widget->destroyLater();
  EXPECT_EQ(1u, task().getNbObjects());
  EXPECT_TRUE(isScheduled());
  EXPECT_EQ(OvMainTaskManager::get().getNbTasks() - 1, OvMainTaskManager::get().getTaskIndex(task()))
      << "appended at the end";
  EXPECT_TRUE(recorder.mModifications.empty()) << "nothing happens before the pass";

  OvMainTaskManager::get().update();
  const std::vector<OvModification> expected = {{widget, eObjectDestroyRequested, "", 0},
                                                {widget, eObjectDestroyed, "", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  EXPECT_EQ(0u, task().getNbObjects());
  EXPECT_FALSE(isScheduled());

  OvTestWidget* next = new OvTestWidget;
  next->destroyLater();
  EXPECT_TRUE(isScheduled()) << "the next request inserts the task again";
  OvMainTaskManager::get().update();
  EXPECT_FALSE(isScheduled());
}

TEST_F(OvObjectDestroyerTaskTest, ObjectDestroyedMeanwhileIsSkipped)
{
  OvTestWidget* gone = new OvTestWidget;
  OvTestWidget* kept = new OvTestWidget;
  OvModificationRecorder recorder;
  recorder.listen(*kept);
  gone->destroyLater();
  kept->destroyLater();
  // Destroying an object directly leaves its entry in the queue, so the count stays at 2. The pass
  // has to recognise that this entry's object is gone and go on to the next one.
  gone->destroy();
  EXPECT_EQ(2u, task().getNbObjects());
  OvMainTaskManager::get().update();
  EXPECT_EQ(2u, recorder.mModifications.size()) << "the live one was destroyed";
  EXPECT_FALSE(isScheduled());
}

TEST_F(OvObjectDestroyerTaskTest, ObjectQueuedDuringThePassIsDestroyedLater)
{
  OvDestroyHook* first = new OvDestroyHook;
  OvTestWidget* second = new OvTestWidget;
  OvModificationRecorder recorder;
  recorder.listen(*second);
  // Queues the second object while the task is working through its queue, so a request must not
  // disturb the pass that is running.
  first->mOnDestroy = [second] { second->destroyLater(); };
  first->destroyLater();
  // The queued object starts a fresh queue that a later step of the loop runs.
  OvMainTaskManager::get().update();
  // The test does not fix which of the two updates destroys the second object, only that it is
  // gone after both.
  OvMainTaskManager::get().update();
  ASSERT_EQ(2u, recorder.mModifications.size());
  EXPECT_EQ(eObjectDestroyed, recorder.mModifications.back().type);
  EXPECT_FALSE(isScheduled());
  EXPECT_EQ(0u, task().getNbObjects());
}

TEST_F(OvObjectDestroyerTaskTest, FinalisingTheClassDestroysNothingQueued)
{
  OvTestWidget* widget = new OvTestWidget;
  OvModificationRecorder recorder;
  recorder.listen(*widget);
  widget->destroyLater();
  OvTestWidget::finalizeType();
  OvObject::finalizeClass();
  EXPECT_TRUE(recorder.mModifications.empty());
  EXPECT_EQ(0u, OvMainTaskManager::get().getNbTasks()) << "the task left the manager as it ended";
  // The dropped queue leaves the widget with the test, which must delete it. A plain delete sends
  // one notification, where destruction through the task sends two.
  delete widget;
  EXPECT_EQ(1u, recorder.mModifications.size());
  // Without the class, a request keeps the object alive.
  OvTestWidget unqueued;
  unqueued.destroyLater();
  // Both classes are up again before the widget above leaves scope and TearDown() finalises them.
  OvObject::initializeClass();
  OvTestWidget::initializeType();
}
