#include "SystemPackage/OvAsynchronous.h"

#include "OvThreadTestSupport.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "SystemPackage/OvThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <vector>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

// Work whose progress the test sets by hand; the protected members are opened for the test.
class OvManualWork : public OvAsynchronous
{
public:
  using OvAsynchronous::cancel;
  using OvAsynchronous::checkProgress;
  using OvAsynchronous::completeProgress;
  using OvAsynchronous::hasToCancel;
  using OvAsynchronous::setStep;

  OvManualWork() = default;
  OvManualWork(const OvManualWork& other)
    : OvAsynchronous(other)
  {
  }
  OvManualWork& operator=(const OvManualWork& other)
  {
    OvAsynchronous::operator=(other);
    return *this;
  }

  void checkAt(float progress)
  {
    mProgress = progress;
    checkProgress();
  }

  std::atomic<float> mProgress{0.0f};

private:
  float getProgress() const override { return mProgress; }
};

class OvProgressRecorder : public OvHasSlots
{
public:
  void listen(OvAsynchronous& work)
  {
    work.editProgressSignal().connect(OvSlot1<OvProgressRecorder, float>(this, &OvProgressRecorder::onProgress));
  }

  void onProgress(float value) { mValues.push_back(value); }

  std::vector<float> mValues;
};

std::vector<float> reportsOf(OvManualWork& work, const std::vector<float>& progresses)
{
  OvProgressRecorder recorder;
  recorder.listen(work);
  for (float progress : progresses)
    work.checkAt(progress);
  return recorder.mValues;
}

TEST(OvAsynchronousTest, progressIsReportedEachTimeItHasAdvancedByOneStep)
{
  struct Case
  {
    float mStep;
    std::vector<float> mProgresses;
    std::vector<float> mReports;
  };
  const std::vector<Case> cases = {
      // The default step; next stages 0.05, 0.10, 0.17 and 1.05.
      {0.05f, {0.0f, 0.03f, 0.05f, 0.12f, 0.16f, 1.0f}, {0.0f, 0.05f, 0.12f, 1.0f}},
      {0.5f, {0.0f, 0.3f, 0.49f, 0.5f, 0.9f, 1.0f}, {0.0f, 0.5f, 1.0f}},
      // The first check reports whatever it finds; the stage never goes back.
      {0.05f, {0.4f, 0.2f, 0.44f, 0.46f}, {0.4f, 0.46f}},
      {0.05f, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.mProgresses));
    OvManualWork work;
    work.setStep(c.mStep);
    EXPECT_EQ(reportsOf(work, c.mProgresses), c.mReports);
  }
}

TEST(OvAsynchronousTest, stepsOutsideTheAllowedRangeAreIgnored)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float mStep;
    // The step in force afterwards.
    float mExpected;
  };
  const std::vector<Case> cases = {
      {0.001f, 0.05f}, {150.0f, 0.05f}, {0.5f, 0.5f}, {0.01f, 0.01f},   {100.0f, 100.0f},
      {0.0f, 0.05f},   {-0.5f, 0.05f},  {nan, 0.05f}, {0.0099f, 0.05f}, {100.5f, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mStep);
    OvManualWork work;
    work.setStep(c.mStep);
    // After the report at 0 the next one is due one step later, not before.
    EXPECT_EQ(reportsOf(work, {0.0f, c.mExpected * 0.99f, c.mExpected}), (std::vector<float>{0.0f, c.mExpected}));
  }
}

TEST(OvAsynchronousTest, theEndIsReportedOnceEvenWhenTheLastStepFellShortOfIt)
{
  struct Case
  {
    std::vector<float> mProgresses;
    std::vector<float> mReports;
  };
  const std::vector<Case> cases = {
      {{0.0f, 0.5f, 0.97f}, {0.0f, 0.5f, 0.97f, 1.0f}},
      // Reached by a step already: not reported twice.
      {{0.0f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}},
      // Work without a single step still ends.
      {{}, {1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.mProgresses));
    OvManualWork work;
    OvProgressRecorder recorder;
    recorder.listen(work);
    for (float progress : c.mProgresses)
      work.checkAt(progress);
    work.completeProgress();
    work.completeProgress();
    // Nothing after the end is due any more.
    work.checkAt(1.0f);
    EXPECT_EQ(recorder.mValues, c.mReports);
  }
}

// Polls like a loading thread: checks its progress and stops when asked to, or on its own
// after about twice the patience of the test, so that a lost request cannot keep it alive.
class OvPollingWork : public OvRunnable
{
public:
  void run() override
  {
    mIsRunning = true;
    while (!mWork.hasToCancel() && mNbLoops < 2 * cPatienceMS) {
      mWork.checkAt(0.5f);
      ++mNbLoops;
      OvThread::sleep(1);
    }
    mSawCancel = mWork.hasToCancel();
  }

  OvManualWork mWork;
  std::atomic<bool> mIsRunning{false};
  std::atomic<bool> mSawCancel{false};
  std::atomic<int> mNbLoops{0};
};

TEST(OvAsynchronousTest, aCancellationFromAnotherThreadReachesTheWorkingThreadAndStays)
{
  OvPollingWork polling;
  EXPECT_FALSE(polling.mWork.hasToCancel());
  OvThread thread(&polling, "Polling");
  ASSERT_TRUE(thread.start(0));
  ASSERT_TRUE(waitUntil([&] { return polling.mIsRunning.load(); }));

  polling.mWork.cancel();
  ASSERT_TRUE(joinWithin(thread));
  EXPECT_TRUE(polling.mSawCancel);
  EXPECT_TRUE(polling.mWork.hasToCancel());

  // And the other way round: a request made by a helper thread is seen here.
  OvManualWork work;
  struct OvCanceller : OvRunnable
  {
    explicit OvCanceller(OvManualWork& work)
      : mWork(work)
    {
    }
    void run() override { mWork.cancel(); }
    OvManualWork& mWork;
  } canceller(work);
  OvThread helper(&canceller, "Canceller");
  ASSERT_TRUE(helper.start(0));
  ASSERT_TRUE(joinWithin(helper));
  EXPECT_TRUE(work.hasToCancel());
  work.checkAt(0.2f);
  EXPECT_TRUE(work.hasToCancel());
}

TEST(OvAsynchronousTest, aCopyTakesTheStateButNotTheConnections)
{
  OvManualWork source;
  OvProgressRecorder sourceRecorder;
  sourceRecorder.listen(source);
  source.setStep(0.5f);
  source.checkAt(0.25f);
  source.cancel();

  OvManualWork copy(source);
  OvProgressRecorder copyRecorder;
  copyRecorder.listen(copy);
  EXPECT_TRUE(copy.hasToCancel());
  // Next stage 0.75 and step 0.5 came along.
  copy.checkAt(0.7f);
  copy.checkAt(0.75f);
  EXPECT_EQ(copyRecorder.mValues, (std::vector<float>{0.75f}));
  EXPECT_EQ(sourceRecorder.mValues, (std::vector<float>{0.25f}));

  OvManualWork assigned;
  OvProgressRecorder assignedRecorder;
  assignedRecorder.listen(assigned);
  assigned = source;
  EXPECT_TRUE(assigned.hasToCancel());
  assigned.checkAt(0.75f);
  // The target keeps its own connections.
  EXPECT_EQ(assignedRecorder.mValues, (std::vector<float>{0.75f}));
  EXPECT_EQ(sourceRecorder.mValues, (std::vector<float>{0.25f}));
}

} // namespace
