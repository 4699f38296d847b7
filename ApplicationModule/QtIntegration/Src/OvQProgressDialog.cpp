#include "QtIntegration/OvQProgressDialog.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvSlot.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>

namespace OvApplication {

OvQProgressDialog::OvQProgressDialog(QWidget* parent, const QString& title, const QString& label)
  : QProgressDialog(parent, Qt::WindowTitleHint)
  , OvFoundation::OvTracker()
  , mStepScale(1)
  , mPendingSteps(0)
{
  setModal(true);
  setWindowTitle(title);
  setLabelText(label);
  setMinimumSize(480, minimumHeight());
  ovsignal_setNbSteps.connect(
      OvFoundation::OvSlot1<OvQProgressDialog, uint64_t>(this, &OvQProgressDialog::onNbStepsChanged));
  ovsignal_setPercent.connect(
      OvFoundation::OvSlot1<OvQProgressDialog, float>(this, &OvQProgressDialog::onPercentChanged));
  ovsignal_progress.connect(OvFoundation::OvSlot1<OvQProgressDialog, uint64_t>(this, &OvQProgressDialog::onStepsDone));
  ovsignal_regress.connect(
      OvFoundation::OvSlot1<OvQProgressDialog, uint64_t>(this, &OvQProgressDialog::onStepsReversed));
  ovsignal_reset.connect(OvFoundation::OvSlot0<OvQProgressDialog>(this, &OvQProgressDialog::onReset));
  QObject::connect(this, &QProgressDialog::canceled, this, &OvQProgressDialog::onCanceled);
}

OvQProgressDialog::~OvQProgressDialog() = default;

void OvQProgressDialog::onNbStepsChanged(uint64_t nbSteps)
{
  mStepScale = nbSteps <= uint64_t(INT_MAX) ? 1 : (nbSteps + uint64_t(INT_MAX) - 1) / uint64_t(INT_MAX);
  mPendingSteps = 0;
  setMaximum(int(nbSteps / mStepScale));
}

void OvQProgressDialog::moveBy(int64_t trackerSteps)
{
  const int64_t scale = int64_t(mStepScale);
  const int64_t total = mPendingSteps + trackerSteps;
  mPendingSteps = total % scale;
  // Qt ignores a value outside the bar: a report past an end moves the bar to that end, so that
  // the last report finishes it and steps taken back stop at the start. A bar not started yet
  // (Qt holds it below its start) counts from the start.
  const int64_t from = std::max<int64_t>(value(), minimum());
  setValue(int(std::max<int64_t>(minimum(), std::min<int64_t>(maximum(), from + total / scale))));
}

// The user who pressed Cancel has dismissed the dialog: the reports of the work winding down
// move the bar without bringing it back. A tracker started again (reset) shows it once more.
void OvQProgressDialog::showUnlessCanceled()
{
  if (!isCanceled())
    show();
}

void OvQProgressDialog::onPercentChanged(float percent)
{
  showUnlessCanceled();
  // In float, truncated. A percentage past either end moves the bar to that end, as steps do;
  // a whole one is the maximum even where the float of a huge maximum lies beyond the int
  // range. One that is not a number leaves the bar.
  const float bar = float(maximum()) * percent;
  if (!std::isnan(percent)) {
    mPendingSteps = 0;
    if (percent >= 1.0f || bar >= float(maximum()))
      setValue(maximum());
    else if (bar <= float(minimum()))
      setValue(minimum());
    else
      setValue(int(std::min<int64_t>(maximum(), int64_t(bar))));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void OvQProgressDialog::onStepsDone(uint64_t nbSteps)
{
  showUnlessCanceled();
  moveBy(int64_t(std::min<uint64_t>(nbSteps, uint64_t(INT64_MAX) / 2)));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void OvQProgressDialog::onStepsReversed(uint64_t nbSteps)
{
  showUnlessCanceled();
  moveBy(-int64_t(std::min<uint64_t>(nbSteps, uint64_t(INT64_MAX) / 2)));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void OvQProgressDialog::onReset()
{
  showUnlessCanceled();
  mPendingSteps = 0;
  setValue(0);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void OvQProgressDialog::onCanceled()
{
  abort();
}

void OvQProgressDialog::setActionName(const std::string& name)
{
  setWindowTitle(toQString(name));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void OvQProgressDialog::setActionReport(const std::string& report)
{
  setLabelText(toQString(report));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace OvApplication
