#include "QtIntegration/OvQtPassEventHandler.h"

#include "QtIntegration/OvQmlPass.h"
#include "QtIntegration/OvQtPass.h"
#include "QtIntegration/OvQtPassInterface.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvWindow.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace OvGraphics;

namespace OvApplication {

namespace {

using OvFoundation::OvInputEvent;

// Where the content of the pass lies under one window point.
struct OvConvertedPoint
{
  OvFoundation::OvVec2<int> passPosition;
  OvFoundation::OvVec2<int> contentPosition;
  QPoint target;
};

struct OvConversion
{
  OvGraphicsViewMultiPass* view;
  OvBaseGraphicsPass* pass;
  OvQtPassInterface* content;
  OvQtPass* qtPass;
  float ratio;

  OvConvertedPoint convert(double x, double y) const
  {
    int windowX = static_cast<int>(x * ratio);
    int windowY = static_cast<int>(y * ratio);
    if (view != nullptr && view->getCanvas() != nullptr)
      view->getCanvas()->stereoTransformPoint(windowX, windowY, &windowX, &windowY);
    const OvFoundation::OvVec2<int> window(windowX, windowY);
    OvConvertedPoint point;
    point.passPosition = pass->mapToPass(view, window);
    const OvFoundation::OvVec2<float> scene = content->getScenePositionFromGlobalPosition(view, window);
    point.contentPosition =
        OvFoundation::OvVec2<int>(static_cast<int>(std::trunc(scene.x)), static_cast<int>(std::trunc(scene.y)));
    point.target = QPoint(point.contentPosition.x, point.contentPosition.y);
    if (qtPass != nullptr)
      point.target = qtPass->editQGraphicsView()->mapFromScene(QPointF(point.target));
    return point;
  }

  // False at a pixel of alpha 0. A position left of or above the pass wraps to a far one, which
  // the read-back outside the frame buffer gives as opaque white: such points count as opaque.
  bool isOpaque(const OvFoundation::OvVec2<int>& position) const
  {
    const unsigned x = static_cast<unsigned>(position.x);
    const unsigned y = static_cast<unsigned>(position.y);
    return content->getPixelColor(view, x, y).getAlpha() != 0.0f;
  }

  bool inViewArea(const OvFoundation::OvVec2<int>& position) const
  {
    return view != nullptr && view->getAreaPixels(true).containsPoint(position);
  }
};

bool declined(const OvInputEvent& event)
{
  event.setInternalEventReturn(OvInputEvent::eReturnFalse);
  return false;
}

bool delivered(const OvInputEvent& event)
{
  event.setInternalEventReturn(OvInputEvent::eReturnTrue);
  return true;
}

// What one delivery to the content works with.
struct OvDelivery
{
  const OvInputEvent& event;
  QEvent* qtEvent;
  QObject* target;
  const OvConversion& conversion;
  bool strongFocus;
};

// No content takes input: entering is answered, leaving moves the pointer of the content (when
// there is a target) far outside it, so that what was under the pointer sees it go; the rest is
// left to the engine.
bool answerWithoutContent(const OvInputEvent& event, QObject* target)
{
  if (event.getType() == OvInputEvent::eEventEnter)
    return true;
  if (event.getType() != OvInputEvent::eEventLeave)
    return false;
  if (target != nullptr) {
    const double far = std::numeric_limits<int32_t>::max();
    QMouseEvent move(QEvent::MouseMove, QPointF(far, far), QPointF(far, far), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
  }
  return true;
}

// A button or move event at the content point under the pointer; the pass position is kept in
// `last` for cursor changes.
bool forwardMouse(const OvDelivery& delivery, OvQtPassEventHandler::OvPassPosition& last)
{
  const QMouseEvent* mouse = static_cast<const QMouseEvent*>(delivery.qtEvent);
  const OvConvertedPoint point = delivery.conversion.convert(mouse->localPos().x(), mouse->localPos().y());
  if (!delivery.strongFocus && !delivery.conversion.isOpaque(point.passPosition))
    return declined(delivery.event);
  last.x = point.passPosition.x;
  last.y = point.passPosition.y;
  QMouseEvent converted(mouse->type(), QPointF(point.target), QPointF(point.target), mouse->button(), mouse->buttons(),
                        mouse->modifiers());
  QCoreApplication::sendEvent(delivery.target, &converted);
  return delivered(delivery.event);
}

bool forwardWheel(const OvDelivery& delivery)
{
  const QWheelEvent* wheel = static_cast<const QWheelEvent*>(delivery.qtEvent);
  const OvConvertedPoint point = delivery.conversion.convert(wheel->position().x(), wheel->position().y());
  if (!delivery.strongFocus && !delivery.conversion.isOpaque(point.passPosition))
    return declined(delivery.event);
  QWheelEvent converted(QPointF(point.target), QPointF(point.target), wheel->pixelDelta(), wheel->angleDelta(),
                        wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
  QCoreApplication::sendEvent(delivery.target, &converted);
  return delivered(delivery.event);
}

// Menus and help go to opaque content inside the view's area whatever the focus; `send`
// delivers the event at the target point.
template <class Send> bool forwardInViewArea(const OvDelivery& delivery, const QPoint& position, Send send)
{
  const OvConvertedPoint point = delivery.conversion.convert(position.x(), position.y());
  if (!delivery.conversion.isOpaque(point.passPosition))
    return declined(delivery.event);
  if (!delivery.conversion.inViewArea(point.contentPosition))
    return false;
  send(point.target);
  return delivered(delivery.event);
}

bool forwardContextMenu(const OvDelivery& delivery)
{
  const QContextMenuEvent* menu = static_cast<const QContextMenuEvent*>(delivery.qtEvent);
  return forwardInViewArea(delivery, menu->pos(), [&](const QPoint& target) {
    QContextMenuEvent converted(menu->reason(), target, target, menu->modifiers());
    QCoreApplication::sendEvent(delivery.target, &converted);
  });
}

bool forwardHelp(const OvDelivery& delivery)
{
  const QHelpEvent* help = static_cast<const QHelpEvent*>(delivery.qtEvent);
  return forwardInViewArea(delivery, help->pos(), [&](const QPoint& target) {
    QHelpEvent converted(help->type(), target, target);
    QCoreApplication::sendEvent(delivery.target, &converted);
  });
}

// Every touch point must lie on opaque content (unless the focus is strong); the internal
// return tells whether the content accepted the touch, delivered through `deliver`.
bool forwardTouch(const OvDelivery& delivery, bool (*deliver)(QObject*, QEvent*))
{
  const QTouchEvent* touch = static_cast<const QTouchEvent*>(delivery.qtEvent);
  QList<QTouchEvent::TouchPoint> points = touch->touchPoints();
  for (QTouchEvent::TouchPoint& touchPoint : points) {
    const OvConvertedPoint point = delivery.conversion.convert(touchPoint.pos().x(), touchPoint.pos().y());
    if (!delivery.strongFocus && !delivery.conversion.isOpaque(point.passPosition))
      return declined(delivery.event);
    touchPoint.setPos(QPointF(point.target));
  }
  QTouchEvent converted(touch->type(), touch->device(), touch->modifiers(), touch->touchPointStates(), points);
  const bool accepted = deliver(delivery.target, &converted);
  delivery.event.setInternalEventReturn(accepted ? OvInputEvent::eReturnTrue : OvInputEvent::eReturnFalse);
  return true;
}

// Keys go to the focused item of a document only once its off-screen window has focus, which
// no window system gives it: the overlay takes the focus of the window it is shown in, whose
// keys reach it, before the first key.
void focusDocumentWindow(QObject* target)
{
  QQuickWindow* window = qobject_cast<QQuickWindow*>(target);
  if (window == nullptr || window->contentItem() == nullptr || window->contentItem()->hasActiveFocus())
    return;
  QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(window, &focusIn);
}

// A cursor change is the content's where the last delivered mouse event was on opaque content.
bool forwardCursorChange(const OvDelivery& delivery, const OvQtPassEventHandler::OvPassPosition& last)
{
  if (!delivery.conversion.isOpaque(OvFoundation::OvVec2<int>(last.x, last.y)))
    return declined(delivery.event);
  QCoreApplication::sendEvent(delivery.target, delivery.qtEvent);
  return delivered(delivery.event);
}

} // namespace

OvQtPassEventHandler::OvQtPassEventHandler(const OvQtPassEventHandler& other)
  : OvPassEventHandler(other)
  , mLastPassPosition(other.mLastPassPosition)
{
}

OvQtPassEventHandler& OvQtPassEventHandler::operator=(const OvQtPassEventHandler& other)
{
  if (this != &other) {
    // The event-handler part holds no state of its own beyond the object's.
    OvFoundation::OvObject::operator=(other);
    mLastPassPosition = other.mLastPassPosition;
  }
  return *this;
}

QObject* OvQtPassEventHandler::findTarget(OvBaseGraphicsPass* pass, bool& usable) const
{
  usable = false;
  if (OvQtPass* qtPass = OvQtPass::cast(pass)) {
    usable = qtPass->editQGraphicsScene() != nullptr;
    return qtPass->editQGraphicsView()->viewport();
  }
  // A QML document takes its input through the off-screen window that hosts it.
  if (OvQmlPass* qmlPass = OvQmlPass::cast(pass)) {
    QObject* window = qmlPass->getQuickWindow();
    usable = window != nullptr;
    return window;
  }
  return nullptr;
}

bool OvQtPassEventHandler::deliver(QObject* target, QEvent* event)
{
  const bool handled = QCoreApplication::sendEvent(target, event);
  return handled && event->isAccepted();
}

bool OvQtPassEventHandler::handleEvent(const OvInputEvent& event, OvGraphicsViewMultiPass* view,
                                       OvBaseGraphicsPass* pass)
{
  QEvent* qtEvent = static_cast<QEvent*>(event.mNativeEvent);
  OvQtPassInterface* content = dynamic_cast<OvQtPassInterface*>(pass);
  float ratio = 1.0f;
  if (view != nullptr && view->getCanvas() != nullptr && view->getCanvas()->editWindow() != nullptr)
    ratio = view->getCanvas()->editWindow()->getDevicePixelRatio();
  bool usable = false;
  QObject* target = pass != nullptr ? findTarget(pass, usable) : nullptr;
  if (!usable || qtEvent == nullptr || content == nullptr || target == nullptr)
    return answerWithoutContent(event, target);

  const OvConversion conversion{view, pass, content, OvQtPass::cast(pass), ratio};
  const OvDelivery delivery{event, qtEvent, target, conversion, event.isFromStrongFocus()};
  switch (qtEvent->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
    return forwardMouse(delivery, mLastPassPosition);
  case QEvent::Wheel:
    return forwardWheel(delivery);
  case QEvent::ContextMenu:
    return forwardContextMenu(delivery);
  case QEvent::ToolTip:
  case QEvent::WhatsThis:
  case QEvent::GraphicsSceneHelp:
    return forwardHelp(delivery);
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
    return forwardTouch(delivery, &OvQtPassEventHandler::deliver);
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    if (static_cast<const QKeyEvent*>(qtEvent)->nativeScanCode() == 0)
      return false;
    focusDocumentWindow(target);
    QCoreApplication::sendEvent(target, qtEvent);
    return true;
  case QEvent::HoverEnter:
  case QEvent::HoverLeave:
  case QEvent::HoverMove:
    QCoreApplication::sendEvent(target, qtEvent);
    return true;
  case QEvent::CursorChange:
    return forwardCursorChange(delivery, mLastPassPosition);
  case QEvent::Paint:
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::DragLeave:
  case QEvent::Drop:
  case QEvent::UpdateRequest:
  case QEvent::UpdateLater:
    return false;
  default:
    QCoreApplication::sendEvent(target, qtEvent);
    return false;
  }
}

OV_CLASS_DEFINITION(OvQtPassEventHandler, "OvQtPassEventHandler", OvPassEventHandler, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvApplication
