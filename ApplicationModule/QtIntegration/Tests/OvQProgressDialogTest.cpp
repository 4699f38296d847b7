#include "QtIntegration/OvQProgressDialog.h"

#include "OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvSlot.h"

#include <QPushButton>
#include <QTest>

#include <climits>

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
