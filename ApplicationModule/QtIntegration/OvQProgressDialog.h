#pragma once

#include "OvApplicationExport.h"

#include "SystemPackage/OvTracker.h"

#include <QProgressDialog>
#include <QString>

#include <cstdint>

namespace OvApplication {

// A modal progress dialog that is an engine tracker: operations that report to it move the
// bar, the action name becomes the window title and the action report the label; Cancel
// aborts the tracker. Each report lets Qt process pending events, so the dialog repaints
// during work on the GUI thread; it must be driven from that thread. Hidden until the first
// progress, percentage, regress or reset report. Step counts beyond the bar's int range are
// scaled down, maximum and values by one factor.
class OV_APPLICATION_API OvQProgressDialog : public QProgressDialog, public OvFoundation::OvTracker
{
  Q_OBJECT

public:
  OvQProgressDialog(QWidget* parent, const QString& title, const QString& label);
  ~OvQProgressDialog() override;

  // Replace the tracker's own handling: the tracker keeps neither, and announces neither.
  void setActionName(const std::string& name) override;
  void setActionReport(const std::string& report) override;

protected:
  void onNbStepsChanged(uint64_t nbSteps);
  void onPercentChanged(float percent);
  void onStepsDone(uint64_t nbSteps);
  void onStepsReversed(uint64_t nbSteps);
  void onReset();

private slots:
  void onCanceled();

private:
  // Moves the bar by a number of tracker steps, forward or back, keeping the steps that do not
  // make a whole bar step for the next report.
  void moveBy(int64_t trackerSteps);
  // Shows the dialog unless the tracker was aborted.
  void showUnlessCanceled();

  // Tracker steps in one step of the bar; 1 unless the count exceeds the int range.
  uint64_t mStepScale;
  // Tracker steps reported that do not yet make a bar step, above -mStepScale and below it.
  int64_t mPendingSteps;
};

} // namespace OvApplication
