#include "QtIntegration/OvQProgressDialog.h"

#include "OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvSlot.h"

#include <QPushButton>
#include <QTest>

#include <climits>
#include <limits>
#include <vector>

namespace OvApplication {
namespace {

class OvAbortCounter : public OvFoundation::OvHasSlots
{
public:
  void aborted() { ++mCount; }
  int mCount = 0;
};

class OvQProgressDialogTest : public Testing::OvApplicationTest
{
};

TEST_F(OvQProgressDialogTest, BuiltHiddenModalWithItsTexts)
{
  OvQProgressDialog dialog(nullptr, "Importing", "Reading files");
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.windowTitle(), "Importing");
  EXPECT_EQ(dialog.labelText(), "Reading files");
  EXPECT_EQ(dialog.minimumWidth(), 480);
  // The number of steps alone shows nothing.
  dialog.setNbSteps(10);
  EXPECT_EQ(dialog.maximum(), 10);
  EXPECT_TRUE(dialog.isHidden());
}

TEST_F(OvQProgressDialogTest, ReportsMoveTheBar)
{
  OvQProgressDialog dialog(nullptr, "Work", "");
  dialog.setNbStepsForASignal(1);
  dialog.setNbSteps(10);
  dialog.setPercent(0.25f);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.value(), 2);

  OvFoundation::OvTracker& tracker = dialog;
  tracker.reset();
  EXPECT_EQ(dialog.value(), 0);
  dialog.progress(3);
  EXPECT_EQ(dialog.value(), 3);
  dialog.regressSignal(1);
  EXPECT_EQ(dialog.value(), 2);
}

// Reports that pass the end or the start of the bar move it to that end: a last report of more
// steps than remain finishes the dialog (which then closes as Qt's progress dialogs do), and
// taking back more steps than were done returns it to the start.
TEST_F(OvQProgressDialogTest, ReportsPastTheEndsStopAtTheEnds)
{
  struct Case
  {
    const char* name;
    std::vector<long long> moves; // steps done (positive) or taken back (negative)
    int expected;                 // the value, or -1 when the dialog finished
  } cases[] = {
      {"the last report passes the end", {8, 5}, -1},
      {"one report of more steps than the bar", {25}, -1},
      {"exactly to the end", {4, 6}, -1},
      {"more taken back than done", {3, -5}, 0},
      {"taken back past the start, then on", {2, -4, 3}, 3},
  };
  for (const Case& c : cases) {
    OvQProgressDialog dialog(nullptr, "Work", "");
    dialog.setNbStepsSignal(10);
    dialog.resetSignal();
    for (long long move : c.moves) {
      if (move >= 0)
        dialog.progressSignal(uint64_t(move));
      else
        dialog.regressSignal(uint64_t(-move));
    }
    if (c.expected < 0) {
      EXPECT_TRUE(dialog.isHidden()) << c.name << " " << dialog.value();
    } else {
      EXPECT_TRUE(dialog.isVisible()) << c.name;
      EXPECT_EQ(dialog.value(), c.expected) << c.name;
    }
  }

  // A bar that has not started yet (Qt holds it below its start) counts from the start.
  OvQProgressDialog fresh(nullptr, "Work", "");
  fresh.setNbStepsSignal(10);
  fresh.progressSignal(3);
  EXPECT_EQ(fresh.value(), 3);
}

// A percentage past the end or the start of the bar moves it to that end, as steps do: more
// than the whole finishes the dialog, less than nothing returns it to the start. One that is
// not a number leaves the bar where it was.
TEST_F(OvQProgressDialogTest, PercentagesPastTheEndsStopAtTheEnds)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case
  {
    float percent;
    int expected; // the value, or -1 when the dialog finished
  } cases[] = {
      {0.25f, 2}, {1.0f, -1}, {1.2f, -1}, {infinity, -1}, {-0.3f, 0}, {-infinity, 0}, {nan, 4},
  };
  for (const Case& c : cases) {
    OvQProgressDialog dialog(nullptr, "Work", "");
    dialog.setNbStepsSignal(10);
    dialog.resetSignal();
    dialog.progressSignal(4);
    dialog.setPercentSignal(c.percent);
    if (c.expected < 0) {
      EXPECT_TRUE(dialog.isHidden()) << c.percent << " " << dialog.value();
    } else {
      EXPECT_TRUE(dialog.isVisible()) << c.percent;
      EXPECT_EQ(dialog.value(), c.expected) << c.percent;
    }
  }
}

TEST_F(OvQProgressDialogTest, HugeStepCountsAreScaledIntoTheBar)
{
  OvQProgressDialog dialog(nullptr, "Work", "");
  const uint64_t steps = uint64_t(1) << 40;
  dialog.setNbStepsSignal(steps);
  EXPECT_GT(dialog.maximum(), 0);
  EXPECT_LE(dialog.maximum(), INT_MAX);
  const uint64_t scale = steps / uint64_t(dialog.maximum());
  dialog.resetSignal();
  dialog.progressSignal(steps / 2);
  EXPECT_GT(dialog.value(), 0);
  EXPECT_EQ(dialog.value(), int((steps / 2) / scale));
  dialog.setPercentSignal(0.75f);
  EXPECT_EQ(dialog.value(), int(float(dialog.maximum()) * 0.75f));
}

// With more steps than the bar holds, small reports still add up: a bar step is made of several
// tracker steps, and those reported one by one are not dropped. A whole percentage fills the
// bar, which then closes as Qt's progress dialogs do.
TEST_F(OvQProgressDialogTest, SmallReportsOfHugeStepCountsAddUp)
{
  const uint64_t steps = uint64_t(1) << 32;
  struct Case
  {
    const char* name;
    uint64_t done;   // reported as single steps
    uint64_t undone; // then taken back as single steps
  } cases[] = {
      {"a thousand single steps", 1000, 0},
      {"some single steps, some taken back", 5000, 2000},
      {"taken back to the start", 300, 300},
  };
  for (const Case& c : cases) {
    OvQProgressDialog dialog(nullptr, "Work", "");
    dialog.setNbStepsSignal(steps);
    ASSERT_LT(uint64_t(dialog.maximum()), steps / 2);
    dialog.resetSignal();
    for (uint64_t i = 0; i < c.done; ++i)
      dialog.progressSignal(1);
    for (uint64_t i = 0; i < c.undone; ++i)
      dialog.regressSignal(1);
    // The share of the steps done, to a bar step.
    const double share = double(c.done - c.undone) * double(dialog.maximum()) / double(steps);
    EXPECT_NEAR(dialog.value(), share, 1.0) << c.name;
  }

  OvQProgressDialog dialog(nullptr, "Work", "");
  dialog.setNbStepsSignal(steps);
  dialog.setPercentSignal(0.5f);
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.value(), int(float(dialog.maximum()) * 0.5f));
  dialog.setPercentSignal(1.0f);
  EXPECT_TRUE(dialog.isHidden());
}

TEST_F(OvQProgressDialogTest, CancelAbortsTheTrackerOnce)
{
  OvQProgressDialog dialog(nullptr, "Work", "");
  OvAbortCounter counter;
  dialog.ovsignal_abort.connect(OvFoundation::OvSlot0<OvAbortCounter>(&counter, &OvAbortCounter::aborted));
  dialog.setNbSteps(10);
  dialog.resetSignal();
  ASSERT_TRUE(dialog.isVisible());
  QPushButton* cancel = dialog.findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(dialog.isCanceled());
  EXPECT_EQ(counter.mCount, 1);
  dialog.abort();
  EXPECT_EQ(counter.mCount, 1);
}

// Work that goes on reporting for a while after the user pressed Cancel (it finishes the step
// it is in) does not bring the dialog back: the user has dismissed it. Whatever the tracker
// hears then, it stays aborted, and a dialog started again shows once more.
TEST_F(OvQProgressDialogTest, ACancelledDialogStaysClosedWhileTheWorkWindsDown)
{
  enum Report
  {
    eSteps,
    eStepsBack,
    ePercent,
    eReset
  };
  for (const Report report : {eSteps, eStepsBack, ePercent, eReset}) {
    OvQProgressDialog dialog(nullptr, "Work", "");
    OvAbortCounter counter;
    dialog.ovsignal_abort.connect(OvFoundation::OvSlot0<OvAbortCounter>(&counter, &OvAbortCounter::aborted));
    dialog.setNbStepsForASignal(1);
    dialog.setNbSteps(10);
    dialog.progress(4);
    ASSERT_TRUE(dialog.isVisible());
    QPushButton* cancel = dialog.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(dialog.isCanceled());
    EXPECT_TRUE(dialog.isHidden()) << report;

    switch (report) {
    case eSteps:
      dialog.progressSignal(2);
      break;
    case eStepsBack:
      dialog.regressSignal(1);
      break;
    case ePercent:
      dialog.setPercentSignal(0.5f);
      break;
    case eReset:
      dialog.resetSignal();
      break;
    }
    EXPECT_TRUE(dialog.isHidden()) << report;
    EXPECT_TRUE(dialog.isCanceled()) << report;
    EXPECT_EQ(counter.mCount, 1) << report;

    static_cast<OvFoundation::OvTracker&>(dialog).reset();
    EXPECT_FALSE(dialog.isCanceled()) << report;
    EXPECT_TRUE(dialog.isVisible()) << report;
    EXPECT_EQ(dialog.value(), 0) << report;
    dialog.progress(3);
    EXPECT_EQ(dialog.value(), 3) << report;
  }
}

TEST_F(OvQProgressDialogTest, ActionNameAndReportGoToTheDialogOnly)
{
  OvQProgressDialog dialog(nullptr, "Work", "Label");
  static_cast<OvFoundation::OvTracker&>(dialog).setActionName("Saving scene");
  dialog.setActionReport("Writing meshes");
  EXPECT_EQ(dialog.windowTitle(), "Saving scene");
  EXPECT_EQ(dialog.labelText(), "Writing meshes");
  EXPECT_EQ(dialog.getActionName(), "");
  EXPECT_EQ(dialog.getActionReport(), "");
}

} // namespace
} // namespace OvApplication
