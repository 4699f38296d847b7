#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvInputEvent.h"

#include <QObject>

class QMouseEvent;
class QTouchEvent;
class QWheelEvent;

namespace OvApplication {

class OvManipulator;

// A plain filter for mouse, wheel and touch events that feeds one manipulator (guarded, not
// owned); positions are never scaled and mouse events are not converted while a touch is in
// progress. It always leaves the event to Qt as well. GUI thread only.
class OV_APPLICATION_API OvQMouseEventProvider : public QObject
{
public:
  OvQMouseEventProvider();
  ~OvQMouseEventProvider() override;

  void setManipulator(OvManipulator* manipulator);
  bool eventFilter(QObject* watched, QEvent* event) override;

  void mousePressed(QMouseEvent* mouse);
  void mouseReleased(QMouseEvent* mouse);
  void mouseDoubleClicked(QMouseEvent* mouse);
  void mouseMove(QMouseEvent* mouse);
  void wheel(QWheelEvent* wheel);
  // Converts with ratio 1, hands the event on and accepts the Qt event.
  void touch(QTouchEvent* touch);

  static void convertMouseEvent(QMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  static void convertWheelEvent(QWheelEvent* wheel, OvFoundation::OvInputEvent& event);

protected:
  virtual void setInputEvent(const OvFoundation::OvInputEvent& event);

private:
  void sendMouse(QMouseEvent* mouse);

  OvFoundation::OvGuardedObject mManipulator;
  bool mTouchInProgress;
};

} // namespace OvApplication
