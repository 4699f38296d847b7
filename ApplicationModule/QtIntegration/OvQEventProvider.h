#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvInputEvent.h"

#include <QObject>

#include <map>

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QInputMethodQueryEvent;
class QKeyEvent;
class QMouseEvent;
class QTouchEvent;
class QWheelEvent;

namespace OvApplication {

// A Qt event filter that turns the Qt events of the object it is installed on (mouse, key,
// wheel, touch, graphics-scene mouse and wheel, input-method query) into one engine input
// event each and hands it to the concrete provider. It follows touch sequences and can
// synthesise mouse events from the first touch point. Widget positions are multiplied by the
// pixel ratio; graphics-scene positions are not. The Back key is always left to Qt. GUI
// thread only.
class OV_APPLICATION_API OvQEventProvider : public QObject
{
public:
  OvQEventProvider();
  explicit OvQEventProvider(unsigned pixelRatio);
  ~OvQEventProvider() override;

  bool acceptTouchEvent() const { return mAcceptTouchEvents; }
  void setAcceptTouchEvent(bool accept) { mAcceptTouchEvents = accept; }
  // Mouse moves without a pressed button are not converted while set.
  void avoidMouseTraking(bool avoid) { mAvoidMouseTracking = avoid; }
  // Switching it on also reports that Windows sends mouse events of its own for touches.
  void setTouchToMouseConversion(bool on);
  unsigned getPixelRatio() const { return mPixelRatio; }

  // True when the engine used the event (which is then accepted).
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Type 8 (no points), 9 or 10 with one point per Qt point; buttons 0.
  static void convertTouchEvent(QTouchEvent* touch, OvFoundation::OvInputEvent& event, unsigned pixelRatio);

protected:
  void keyPressed(QKeyEvent* key, OvFoundation::OvInputEvent& event);
  void keyReleased(QKeyEvent* key, OvFoundation::OvInputEvent& event);
  void mousePressed(QMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mousePressed(QGraphicsSceneMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseReleased(QMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseReleased(QGraphicsSceneMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseDoubleClicked(QMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseDoubleClicked(QGraphicsSceneMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseMove(QMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void mouseMove(QGraphicsSceneMouseEvent* mouse, OvFoundation::OvInputEvent& event);
  void wheel(QWheelEvent* wheel, OvFoundation::OvInputEvent& event);
  void wheel(QGraphicsSceneWheelEvent* wheel, OvFoundation::OvInputEvent& event);
  void touch(QTouchEvent* touch, OvFoundation::OvInputEvent& event);
  void inputMethodQuery(QInputMethodQueryEvent* query, OvFoundation::OvInputEvent& event);

  void convertKeyEvent(QKeyEvent* key, OvFoundation::OvInputEvent& event, bool pressed) const;
  void convertMouseEvent(QMouseEvent* mouse, OvFoundation::OvInputEvent& event) const;
  static void convertGraphicsSceneMouseEvent(QGraphicsSceneMouseEvent* mouse, OvFoundation::OvInputEvent& event);

private:
  // The concrete provider hands the event on and answers through its internal return.
  virtual void setInputEvent(OvFoundation::OvInputEvent& event) = 0;

  void dispatchNormal(QEvent* event, OvFoundation::OvInputEvent& converted, QMouseEvent*& synthesised);
  void dispatchTouchMode(QEvent* event, OvFoundation::OvInputEvent& converted, QMouseEvent*& synthesised);
  void touchBegan(QTouchEvent* touch, OvFoundation::OvInputEvent& converted, QMouseEvent*& synthesised);
  void touchUpdated(QTouchEvent* touch, OvFoundation::OvInputEvent& converted, QMouseEvent*& synthesised);
  // The mouse event for the tracked touch point, owned by the caller; whether the point was
  // found in a state that maps to one (a still point maps to none and answers true).
  bool synthesiseMouseEvent(QTouchEvent* touch, QMouseEvent*& synthesised) const;

  std::map<int, int> mKeyTable;
  int mTrackedTouchPointId;
  bool mTouchToMouseConversion;
  bool mSynthesisedTouchActive;
  bool mAvoidMouseTracking;
  bool mAcceptTouchEvents;
  bool mTouchMode;
  bool mTouchUpdatesBlocked;
  unsigned mPixelRatio;
};

} // namespace OvApplication
