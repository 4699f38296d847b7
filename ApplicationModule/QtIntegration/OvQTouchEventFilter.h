#pragma once

#include "OvApplicationExport.h"

#include <QObject>
#include <QPointF>

class QAbstractScrollArea;
class QWidget;

namespace OvApplication {

// Makes a widget scrollable by touch: one-finger movement moves the scroll bars of a scroll
// area, and with kinetics a quick lift keeps it scrolling at a speed multiplied by the decay
// factor every 30 ms. A drag entering the widget switches the touch handling off until the
// touch ends. GUI thread only.
class OV_APPLICATION_API OvQTouchEventFilter : public QObject
{
  Q_OBJECT

public:
  // Creates the filter as a child of the widget (which owns it) and installs it: on the
  // viewport and the area itself for a scroll area (item views scroll per pixel), else on the
  // widget. Returns the filter.
  static OvQTouchEventFilter* installTouchEventFilter(QWidget* widget, bool kinetic, double decay);

  void setDragStarted(bool started) { mDragStarted = started; }

  bool eventFilter(QObject* object, QEvent* event) override;

protected:
  explicit OvQTouchEventFilter(QWidget* widget = nullptr, bool kinetic = true, double decay = 0.75);

  void timerEvent(QTimerEvent* event) override;

private:
  void startKineticScroll(const QPointF& fling);
  void stopKineticScroll();
  // Whether either scroll bar moved.
  bool scrollBy(double dx, double dy);

  QAbstractScrollArea* mScrollArea;
  // -1 while no kinetic timer runs.
  int mKineticTimerId;
  bool mDragStarted;
  // Pixels per timer tick.
  int mKineticSpeed;
  double mDecay;
  bool mKinetic;
  QPointF mLastTouchPosition;
  // A unit vector while kinetic scrolling runs.
  QPointF mKineticDirection;
};

} // namespace OvApplication

// Also known by the global name the class had before.
using OvApplication::OvQTouchEventFilter;
