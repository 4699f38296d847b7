/*
 * Filters the paced window's update requests: one that comes in time passes and restarts the
 * clock, an early one is swallowed and a one-shot timer armed. When the timer fires, release posts
 * a new request, which runs through the same filter.
 */
#include "LearningGraphEditor/Src/TvsRepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

using namespace Talvessa;

TvsRepaintPacer::TvsRepaintPacer(QObject* parent)
  : QObject(parent)
{
  mTimer.setSingleShot(true);
  connect(&mTimer, &QTimer::timeout, this, &TvsRepaintPacer::release);
}

TvsRepaintPacer::~TvsRepaintPacer()
{
  stop();
}

void TvsRepaintPacer::pace(QWidget* window, int frameMilliseconds)
{
  mFrameMilliseconds = std::max(frameMilliseconds, int(cFrameMilliseconds));
  if (window == mWindow)
    return;
  if (mWindow != nullptr) {
    mWindow->removeEventFilter(this);
    // Must run before mWindow and mHolding change, as release reads both to repost the old
    // window's request.
    release();
  }
  mTimer.stop();
  mHolding = false;
  mWindow = window;
  if (mWindow != nullptr)
    mWindow->installEventFilter(this);
}

bool TvsRepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != mWindow || event->type() != QEvent::UpdateRequest)
    return false;
  if (mLastRepaint.isValid() && mLastRepaint.elapsed() < mFrameMilliseconds) {
    // The window's repaint manager keeps the marked regions and sends no other request until
    // this one is served: release sends it again.
    mHolding = true;
    // With a 16 ms frame and 5 ms elapsed, the timer runs 11 ms; further early requests don't
    // restart it.
    if (!mTimer.isActive())
      mTimer.start(int(mFrameMilliseconds - mLastRepaint.elapsed()));
    return true;
  }
  mLastRepaint.start();
  mHolding = false;
  return false;
}

void TvsRepaintPacer::release()
{
  if (!mHolding || mWindow == nullptr)
    return;
  mHolding = false;
  QCoreApplication::postEvent(mWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
