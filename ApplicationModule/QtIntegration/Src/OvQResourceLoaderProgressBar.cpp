/*
 * Shows a loading bar while the resource manager has loads pending, by polling instead of being
 * told. A timer calls refresh(), which reads the pending count, shows the widget when a round
 * starts and hides it when the count reaches zero. The bar's own value and maximum are the only
 * record of a round's progress, and the range 0 to 0 stands for no round.
 */
#include "QtIntegration/OvQResourceLoaderProgressBar.h"

#include "ResourcePackage/OvResourceManager.h"

#include <QResizeEvent>

namespace OvApplication {

OvQResourceLoaderProgressBar::OvQResourceLoaderProgressBar(QWidget* parent, int refreshInterval,
                                                           Qt::Orientation orientation)
  : QWidget(parent)
{
  setupUi(this);
  hide();
  mProgressBar->setOrientation(orientation);
  mProgressBar->setRange(0, 0);
  mProgressBar->setToolTip(tr("Loading progress"));
  mProgressBar->setInvertedAppearance(false);
  mProgressBar->setTextVisible(true);
  connect(&mTimer, &QTimer::timeout, this, &OvQResourceLoaderProgressBar::refresh);
  mTimer.setInterval(refreshInterval);
  mTimer.start();
}

OvQResourceLoaderProgressBar::~OvQResourceLoaderProgressBar()
{
  disconnect(&mTimer, &QTimer::timeout, this, &OvQResourceLoaderProgressBar::refresh);
  mTimer.stop();
}

void OvQResourceLoaderProgressBar::refresh()
{
  const OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  // The count is unsigned, so it is capped before the conversion to keep a huge one from turning
  // negative.
  const int pending = manager == nullptr ? 0 : int(qMin(manager->getNbPendingLoads(), unsigned(INT_MAX / 2)));
  if (pending == 0) {
    // Whether the bar was shown for a round, not whether it is on screen: a round that ends
    // while its window is hidden ends all the same.
    if (!isHidden()) {
      mProgressBar->setRange(0, 0);
      mProgressBar->setToolTip(tr("Loading progress"));
      hide();
    }
    return;
  }
  if (isHidden())
    show();
  // The value of an empty range reads -1: the bar has done nothing yet.
  const int value = qMax(mProgressBar->value(), 0);
  // The maximum grows only when more is pending than the bar has left. With 10 pending, then 4,
  // the bar reads 0 of 10, then 6 of 10; if 9 are pending next, 9 > 10 - 6 raises the maximum to
  // 15 and the value stays at 6.
  if (pending > mProgressBar->maximum() - value)
    mProgressBar->setMaximum(value + pending);
  mProgressBar->setValue(mProgressBar->maximum() - pending);
  mProgressBar->setToolTip(tr("Loading: %1 resources left").arg(pending));
}

void OvQResourceLoaderProgressBar::resizeEvent(QResizeEvent* event)
{
  const Qt::Orientation wanted = event->size().width() < event->size().height() ? Qt::Vertical : Qt::Horizontal;
  if (wanted != mProgressBar->orientation()) {
    mProgressBar->setOrientation(wanted);
    // The size limit turns with the bar: a maximum of 200 x 20 becomes 20 x 200.
    const QSize maximum = mProgressBar->maximumSize();
    mProgressBar->setMaximumSize(maximum.height(), maximum.width());
  }
  QWidget::resizeEvent(event);
}

void OvQResourceLoaderProgressBar::showEvent(QShowEvent*) {}

void OvQResourceLoaderProgressBar::hideEvent(QHideEvent*) {}

} // namespace OvApplication
