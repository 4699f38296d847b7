#include "QtIntegration/OvQTouchEventFilter.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QTouchEvent>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace OvApplication {

namespace {

const double cMinimumFlingSpeed = 25.0;
const int cKineticInterval = 30;
const int cStopSpeed = 5;

// The bar's value plus a movement, truncated: a movement beyond the bar's range stops at its
// end, and one that is not a number moves nothing.
int movedValue(const QScrollBar* bar, double movement)
{
  if (!std::isfinite(movement))
    return bar->value();
  const double moved = std::clamp(bar->value() + movement, double(bar->minimum()), double(bar->maximum()));
  return static_cast<int>(moved);
}

// A speed as a whole number of pixels a tick, truncated; what no int holds is held at its ends,
// and a speed that is not a number is none.
int wholeSpeed(double speed)
{
  if (std::isnan(speed))
    return 0;
  return static_cast<int>(std::clamp(speed, double(INT_MIN), double(INT_MAX)));
}

bool isTouchEvent(QEvent::Type type)
{
  return type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
}

} // namespace

OvQTouchEventFilter* OvQTouchEventFilter::installTouchEventFilter(QWidget* widget, bool kinetic, double decay)
{
  auto* filter = new OvQTouchEventFilter(widget, kinetic, decay);
  if (!widget)
    return filter;
  if (!filter->mScrollArea) {
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    widget->installEventFilter(filter);
    return filter;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  }
  QWidget* viewport = filter->mScrollArea->viewport();
  viewport->setAttribute(Qt::WA_AcceptTouchEvents);
  viewport->installEventFilter(filter);
  filter->mScrollArea->installEventFilter(filter);
  return filter;
}

OvQTouchEventFilter::OvQTouchEventFilter(QWidget* widget, bool kinetic, double decay)
  : QObject(widget)
  , mScrollArea(dynamic_cast<QAbstractScrollArea*>(widget))
  , mKineticTimerId(-1)
  , mDragStarted(false)
  , mKineticSpeed(-1)
  , mDecay(decay)
  , mKinetic(kinetic)
{
}

bool OvQTouchEventFilter::eventFilter(QObject* object, QEvent* event)
{
  const QEvent::Type type = event->type();
  if (type == QEvent::TouchEnd)
    mDragStarted = false;
  if (!mScrollArea || !isTouchEvent(type)) {
    if (type == QEvent::DragEnter) {
      mDragStarted = true;
      return true;
    }
    return QObject::eventFilter(object, event);
  }
  auto* touch = dynamic_cast<QTouchEvent*>(event);
  if (mDragStarted || !touch || touch->touchPoints().isEmpty())
    return QObject::eventFilter(object, event);

  const QTouchEvent::TouchPoint& point = touch->touchPoints().first();
  const QPointF movement = point.lastPos() - point.pos();
  scrollBy(movement.x(), movement.y());
  // A new touch starts from its own point: a tap, which never moves, flings nothing, whatever
  // an earlier touch left behind.
  if (type == QEvent::TouchBegin)
    mLastTouchPosition = point.pos();
  else if (type == QEvent::TouchUpdate)
    mLastTouchPosition = point.lastPos();
  else if (type == QEvent::TouchEnd && mKinetic)
    startKineticScroll(mLastTouchPosition - point.pos());
  return true;
}

void OvQTouchEventFilter::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != mKineticTimerId || mKineticTimerId == -1)
    return;
  // A coast that moves nothing more (both bars at their ends) is over: with a decay of 1 or
  // more the speed never falls, and the coast would go on pushing the view for good, taking it
  // away again whenever it is scrolled back.
  const bool moved = scrollBy(mKineticDirection.x() * mKineticSpeed, mKineticDirection.y() * mKineticSpeed);
  if (!moved || mKineticSpeed < cStopSpeed)
    stopKineticScroll();
  mKineticSpeed = wholeSpeed(mKineticSpeed * mDecay);
}

void OvQTouchEventFilter::startKineticScroll(const QPointF& fling)
{
  const double speed = std::hypot(fling.x(), fling.y());
  if (!std::isfinite(speed) || speed <= cMinimumFlingSpeed)
    return;
  stopKineticScroll();
  mKineticTimerId = startTimer(cKineticInterval, Qt::CoarseTimer);
  mKineticSpeed = wholeSpeed(speed);
  mKineticDirection = fling / speed;
}

// The id is forgotten with the timer, so that a later fling never kills a stale id.
void OvQTouchEventFilter::stopKineticScroll()
{
  if (mKineticTimerId != -1)
    killTimer(mKineticTimerId);
  mKineticTimerId = -1;
}

bool OvQTouchEventFilter::scrollBy(double dx, double dy)
{
  QScrollBar* vertical = mScrollArea->verticalScrollBar();
  QScrollBar* horizontal = mScrollArea->horizontalScrollBar();
  const int verticalBefore = vertical->value();
  const int horizontalBefore = horizontal->value();
  vertical->setValue(movedValue(vertical, dy));
  horizontal->setValue(movedValue(horizontal, dx));
  return vertical->value() != verticalBefore || horizontal->value() != horizontalBefore;
}

} // namespace OvApplication
