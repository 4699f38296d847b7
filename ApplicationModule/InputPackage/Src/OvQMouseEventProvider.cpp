/*
 * Turns Qt mouse, wheel and touch events into input events and passes them to the manipulator it
 * holds. eventFilter sorts them by type, each handler fills a fresh event, and setInputEvent
 * delivers it or drops it when there is no manipulator. A touch update raises a flag that holds
 * back mouse and wheel events until the touch ends or is cancelled. The flag is tested in
 * eventFilter alone, so direct calls of the handlers pass it by.
 */
#include "InputPackage/OvQMouseEventProvider.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "InputPackage/OvManipulator.h"
#include "QtIntegration/OvQEventProvider.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace OvApplication {

namespace {

typedef OvFoundation::OvInputEvent OvEvent;

OvEvent::OvEventType mouseEventType(QEvent::Type type)
{
  switch (type) {
  case QEvent::MouseButtonPress:
    return OvEvent::eEventButtonPressed;
  case QEvent::MouseButtonRelease:
    return OvEvent::eEventButtonReleased;
  case QEvent::MouseButtonDblClick:
    return OvEvent::eEventDoubleClicked;
  case QEvent::MouseMove:
    return OvEvent::eEventMove;
  default:
    return OvEvent::eEventNone;
  }
}

} // namespace

OvQMouseEventProvider::OvQMouseEventProvider()
  : QObject(nullptr)
  , mTouchInProgress(false)
{
}

OvQMouseEventProvider::~OvQMouseEventProvider() = default;

void OvQMouseEventProvider::setManipulator(OvManipulator* manipulator)
{
  mManipulator.reset(manipulator);
}

void OvQMouseEventProvider::convertMouseEvent(QMouseEvent* mouse, OvEvent& event)
{
  event.mType = mouseEventType(mouse->type());
  event.mX = mouse->pos().x();
  event.mY = mouse->pos().y();
  event.mButton = toOvMouseButton(mouse->button());
  // Buttons and modifiers share one word. On a release Qt leaves the released button out of
  // buttons(), so it is found in mButton instead.
  event.mButtons = toOvMouseButtons(mouse->buttons()) | toOvKeyboardModifiers(mouse->modifiers());
}

void OvQMouseEventProvider::convertWheelEvent(QWheelEvent* wheel, OvEvent& event)
{
  event.mType = OvEvent::eEventWheel;
  const QPoint angle = wheel->angleDelta();
  // The larger component decides the direction and a tie counts as vertical: (120, 0) gives a
  // horizontal 120, (30, -120) a vertical -120.
  event.mVerticalWheel = !(std::abs(angle.x()) > std::abs(angle.y()));
  event.mDeltaWheel = event.mVerticalWheel ? angle.y() : angle.x();
  const QPoint position = wheel->position().toPoint();
  event.mX = position.x();
  event.mY = position.y();
  event.mButton = OvEvent::eWheelButton;
  event.mButtons =
      toOvMouseButtons(wheel->buttons()) | OvEvent::eWheelButton | toOvKeyboardModifiers(wheel->modifiers());
}

void OvQMouseEventProvider::sendMouse(QMouseEvent* mouse)
{
  OvEvent event;
  convertMouseEvent(mouse, event);
  setInputEvent(event);
}

void OvQMouseEventProvider::mousePressed(QMouseEvent* mouse)
{
  sendMouse(mouse);
}

void OvQMouseEventProvider::mouseReleased(QMouseEvent* mouse)
{
  sendMouse(mouse);
}

void OvQMouseEventProvider::mouseDoubleClicked(QMouseEvent* mouse)
{
  sendMouse(mouse);
}

void OvQMouseEventProvider::mouseMove(QMouseEvent* mouse)
{
  sendMouse(mouse);
}

void OvQMouseEventProvider::wheel(QWheelEvent* wheel)
{
  OvEvent event;
  convertWheelEvent(wheel, event);
  setInputEvent(event);
}

void OvQMouseEventProvider::touch(QTouchEvent* touch)
{
  OvEvent event;
  OvQEventProvider::convertTouchEvent(touch, event, 1);
  setInputEvent(event);
  // This touches Qt's event alone, so it holds even if the manipulator ended this provider in the
  // call above.
  touch->accept();
}

bool OvQMouseEventProvider::eventFilter(QObject*, QEvent* event)
{
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
    // Mouse events may be synthesised from a touch; without this test one finger motion could
    // reach the manipulator twice.
    if (!mTouchInProgress)
      sendMouse(static_cast<QMouseEvent*>(event));
    break;
  case QEvent::Wheel:
    if (!mTouchInProgress)
      wheel(static_cast<QWheelEvent*>(event));
    break;
  case QEvent::TouchBegin:
    touch(static_cast<QTouchEvent*>(event));
    break;
  case QEvent::TouchUpdate:
    mTouchInProgress = true;
    touch(static_cast<QTouchEvent*>(event));
    break;
  case QEvent::TouchEnd:
    // Cleared before the event is passed on, because the provider may be gone when touch()
    // returns.
    mTouchInProgress = false;
    touch(static_cast<QTouchEvent*>(event));
    break;
  case QEvent::TouchCancel:
    // The system took the fingers away: no TouchEnd follows, and the mouse is the user's again.
    mTouchInProgress = false;
    break;
  default:
    break;
  }
  // The event is always left to Qt. The manipulator may have ended this provider as it took
  // the event, so nothing of it, the base filter included, is called past this point.
  return false;
}

void OvQMouseEventProvider::setInputEvent(const OvEvent& event)
{
  if (OvManipulator* manipulator = static_cast<OvManipulator*>(mManipulator.get()))
    manipulator->setInputEvent(event);
}

} // namespace OvApplication
