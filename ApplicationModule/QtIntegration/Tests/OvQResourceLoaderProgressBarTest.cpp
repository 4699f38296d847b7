/*
 * Checks a progress bar that follows the number of loads pending in the resource manager: its
 * form, its counting over a round of loads, its timer and its orientation. The loads run on the
 * manager's loader threads and block at a shared gate, so a test can fix the pending count,
 * refresh the bar by hand and read it. The fixture turns the threads on before each test;
 * afterwards it opens the gate and waits for the count to reach zero before it puts the former
 * thread setting back.
 */
#include "QtIntegration/OvQResourceLoaderProgressBar.h"

#include "OvApplicationTestEnvironment.h"

#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"

#include <QTest>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace OvApplication {
namespace {

using OvGraphics::OvResourceManager;

// Loads that the manager's loader threads hold in their read until the gate opens.
struct OvLoadGate
{
  // Guards open, which loader threads read in pass() while the test thread writes it.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;

  void pass()
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked before the first wait and after each wakeup: an open gate lets a
    // load through at once, and a spurious wakeup waits again.
    changed.wait(lock, [this] { return open; });
  }
  void release()
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  // Holds the next loads again.
  void close()
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Needs no notification, since waiting threads only wait for open to become true.
    open = false;
  }
};

class OvGatedLoad : public OvGraphics::OvResourceLoaderItem
{
public:
  explicit OvGatedLoad(OvLoadGate& gate)
    : mGate(gate)
  {
    // The test's own reference, given back in finishLoads(), keeps the pointers in mLoads valid
    // whatever the manager does with its own.
    addReference();
  }
  OvFoundation::OvURL getResourceURL() const override { return OvFoundation::OvURL("file:///progress/test.bin"); }

protected:
  bool loadDataFromStorageVirtual() override
  {
    mGate.pass();
    return true;
  }

private:
  OvLoadGate& mGate;
};

class OvProgressBarProbe : public OvQResourceLoaderProgressBar
{
public:
  // The interval is 3600000, against 5 in the timer test, so the bar moves where a test calls
  // refresh() and not by itself.
  OvProgressBarProbe()
    : OvQResourceLoaderProgressBar(nullptr, 3600 * 1000, Qt::Horizontal)
  {
  }
  using OvQResourceLoaderProgressBar::refresh;
};

class OvQResourceLoaderProgressBarTest : public Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    Testing::OvApplicationTest::SetUp();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    mThreadsWere = mManager->threadsEnabled();
    // A load must wait at the gate on a loader thread: on the test thread, which opens the gate,
    // the wait would never end.
    mManager->setThreadsEnabled(true);
    ASSERT_EQ(mManager->getNbPendingLoads(), 0u);
  }
  void TearDown() override
  {
    finishLoads();
    mManager->setThreadsEnabled(mThreadsWere);
    Testing::OvApplicationTest::TearDown();
  }

  // Queues loads until count are pending.
  void pendLoads(unsigned count)
  {
    // count is the total wanted, not the number to add: with 3 pending, pendLoads(8) queues 5
    // more. Asking for fewer than are pending queues none and fails the check below.
    while (mManager->getNbPendingLoads() < count) {
      mLoads.push_back(new OvGatedLoad(mGate));
      mManager->pushLoad(mLoads.back());
    }
    ASSERT_EQ(mManager->getNbPendingLoads(), count);
  }
  void finishLoads()
  {
    mGate.release();
    while (mManager->getNbPendingLoads() != 0)
      QTest::qWait(1);
    // The next round's loads wait at the gate again: left open, they could end before the bar
    // counts them.
    mGate.close();
    for (OvGatedLoad* load : mLoads)
      load->removeReference();
    mLoads.clear();
  }

  OvResourceManager* mManager = nullptr;
  bool mThreadsWere = false;
  OvLoadGate mGate;
  std::vector<OvGatedLoad*> mLoads;
};

TEST_F(OvQResourceLoaderProgressBarTest, TheFormAsBuilt)
{
  OvProgressBarProbe bar;
  EXPECT_EQ(bar.objectName(), "ResourceLoaderProgressBar");
  EXPECT_EQ(bar.windowTitle(), "Resource Loader Progress");
  EXPECT_EQ(bar.minimumSize(), QSize(0, 15));
  EXPECT_EQ(bar.horizontalLayout->spacing(), 5);
  EXPECT_EQ(bar.horizontalLayout->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(bar.mProgressBar->objectName(), "mProgressBar");
  // 16777215 is Qt's largest widget size, so only the height is limited here.
  EXPECT_EQ(bar.mProgressBar->maximumSize(), QSize(16777215, 32));
  EXPECT_EQ(bar.mProgressBar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(bar.mProgressBar->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(bar.mProgressBar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar.mProgressBar->minimum(), 0);
  EXPECT_EQ(bar.mProgressBar->maximum(), 0);
  EXPECT_EQ(bar.mProgressBar->toolTip(), "Loading progress");
  EXPECT_TRUE(bar.mProgressBar->isTextVisible());
  EXPECT_FALSE(bar.mProgressBar->invertedAppearance());
  // Nothing pending: it stays hidden.
  bar.refresh();
  EXPECT_TRUE(bar.isHidden());
}

TEST_F(OvQResourceLoaderProgressBarTest, TheBarCountsFinishedLoads)
{
  OvProgressBarProbe bar;
  pendLoads(3);
  bar.refresh();
  EXPECT_TRUE(bar.isVisible());
  // Shown from an empty range, the bar starts at 0 of the pending count.
  EXPECT_EQ(bar.mProgressBar->maximum(), 3);
  EXPECT_EQ(bar.mProgressBar->value(), 0);
  EXPECT_EQ(bar.mProgressBar->toolTip(), "Loading: 3 resources left");

  // A bar at 6 of 10 has 4 loads left. With 3 pending, one has finished: the maximum stays 10 and
  // the value becomes 10 - 3 = 7. With 8 pending, 4 are new: the maximum grows to 14 and the value
  // stays 14 - 8 = 6.
  struct Case
  {
    unsigned pending;
    int maximum;
    int value;
  } cases[] = {{3, 10, 7}, {8, 14, 6}};
  for (const Case& c : cases) {
    bar.mProgressBar->setRange(0, 10);
    bar.mProgressBar->setValue(6);
    pendLoads(c.pending);
    bar.refresh();
    EXPECT_EQ(bar.mProgressBar->maximum(), c.maximum) << c.pending;
    EXPECT_EQ(bar.mProgressBar->value(), c.value) << c.pending;
    EXPECT_EQ(bar.mProgressBar->toolTip(), QString("Loading: %1 resources left").arg(c.pending));
  }

  finishLoads();
  bar.refresh();
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(bar.mProgressBar->maximum(), 0);
  EXPECT_EQ(bar.mProgressBar->toolTip(), "Loading progress");
}

// The loads may end while the window that holds the bar is not on screen: the bar still ends
// its round, so that the window, once shown, has no stale bar of loads long finished and the
// next loads start a new round.
TEST_F(OvQResourceLoaderProgressBarTest, LoadsEndingInAHiddenWindowEndTheRound)
{
  QWidget window;
  // Declared after the window, the bar is destroyed first and leaves its parent; otherwise the
  // window would delete an object on the stack.
  OvProgressBarProbe bar;
  bar.setParent(&window);
  for (unsigned round : {3u, 2u}) {
    SCOPED_TRACE(round);
    pendLoads(round);
    bar.refresh();
    // isHidden() tells the bar's own state; isVisible() would be false here because the window is
    // not shown.
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.mProgressBar->maximum(), int(round));
    EXPECT_EQ(bar.mProgressBar->value(), 0);
    finishLoads();
    bar.refresh();
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.mProgressBar->maximum(), 0);
    EXPECT_EQ(bar.mProgressBar->toolTip(), "Loading progress");
  }
  window.show();
  EXPECT_FALSE(bar.isVisible());
}

TEST_F(OvQResourceLoaderProgressBarTest, TheTimerPollsTheManager)
{
  OvQResourceLoaderProgressBar bar(nullptr, 5);
  pendLoads(2);
  // qWaitFor() runs the event loop, without which the timer could not fire. It gives up after 5000
  // milliseconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }, 5000));
  finishLoads();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isHidden(); }, 5000));
}

TEST_F(OvQResourceLoaderProgressBarTest, ATallNarrowShapeTurnsTheBarVertical)
{
  OvProgressBarProbe bar;
  // Shown first, because Qt holds back the resize event of a hidden widget until it is shown.
  bar.show();
  bar.resize(20, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.mProgressBar->orientation(), Qt::Vertical);
  // The limit of 32 moves from the height to the width, so the bar stays thin across its direction
  // and free along it.
  EXPECT_EQ(bar.mProgressBar->maximumSize(), QSize(32, 16777215));
  bar.resize(300, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.mProgressBar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar.mProgressBar->maximumSize(), QSize(16777215, 32));
}

} // namespace
} // namespace OvApplication
