/*
 * Turns the Qt events of a watched object into engine input events, and the engine's answer back
 * into Qt's accepted state. eventFilter is the entry: it builds one event, lets dispatchNormal or
 * dispatchTouchMode pick a handler by mTouchMode, hands the result to setInputEvent and reads the
 * answer from it. A TouchBegin that is taken switches to touch mode; a mouse release or a Leave
 * switches back. With touch conversion on, a touch also yields a QMouseEvent for one tracked
 * finger, which eventFilter feeds through itself after the touch has been answered.
 */
#include "QtIntegration/OvQEventProvider.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvException.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace OvApplication {

namespace {

typedef OvFoundation::OvInputEvent OvEvent;

struct OvKeyBit
{
  int key;
  int bit;
};

// Enter and Return share 0x4000000, so the mask cannot tell them apart. A new entry needs a bit
// free of mouse buttons and modifiers too, since convertKeyEvent ORs all three into mButtons.
const OvKeyBit cKeyBits[] = {
    {Qt::Key_Up, 0x40},         {Qt::Key_Down, 0x80},       {Qt::Key_Left, 0x100},    {Qt::Key_Right, 0x200},
    {Qt::Key_PageUp, 0x400},    {Qt::Key_PageDown, 0x800},  {Qt::Key_Plus, 0x1000},   {Qt::Key_Minus, 0x2000},
    {Qt::Key_F1, 0x4000},       {Qt::Key_F2, 0x8000},       {Qt::Key_F3, 0x10000},    {Qt::Key_F4, 0x20000},
    {Qt::Key_F5, 0x40000},      {Qt::Key_F6, 0x80000},      {Qt::Key_F7, 0x100000},   {Qt::Key_F8, 0x200000},
    {Qt::Key_F9, 0x400000},     {Qt::Key_F10, 0x800000},    {Qt::Key_F11, 0x1000000}, {Qt::Key_F12, 0x2000000},
    {Qt::Key_Enter, 0x4000000}, {Qt::Key_Return, 0x4000000}};

// Holds back hover moves when tracking is avoided; a move with a button down is a drag and still
// passes.
bool isAvoidedMove(bool avoid, Qt::MouseButtons buttons)
{
  return avoid && buttons == Qt::NoButton;
}

// Vertical unless the horizontal part is the larger, as Qt's orientation of a wheel turn.
void convertWheelAngle(const QPoint& angle, OvEvent& event)
{
  // An angle of (-120, 30) is horizontal with delta -120; a tie such as (120, 120) counts as
  // vertical and takes y.
  const bool vertical = !(std::abs(angle.x()) > std::abs(angle.y()));
  event.mVerticalWheel = vertical;
  event.mDeltaWheel = vertical ? angle.y() : angle.x();
}

} // namespace

OvQEventProvider::OvQEventProvider()
  : OvQEventProvider(1)
{
}

OvQEventProvider::OvQEventProvider(unsigned pixelRatio)
  : QObject(nullptr)
  , mTrackedTouchPointId(0)
  , mTouchToMouseConversion(false)
  , mSynthesisedTouchActive(false)
  , mAvoidMouseTracking(false)
  , mAcceptTouchEvents(true)
  , mTouchMode(false)
  , mTouchUpdatesBlocked(false)
  , mPixelRatio(pixelRatio)
{
  for (const OvKeyBit& entry : cKeyBits)
    mKeyTable[entry.key] = entry.bit;
}

OvQEventProvider::~OvQEventProvider() = default;

void OvQEventProvider::setTouchToMouseConversion(bool on)
{
  mTouchToMouseConversion = on;
  if (on)
    OvFoundation::OvException::create("OvQEventProvider::setTouchToMouseConversion() : Enabling touch conversion on "
                                      "Windows will probably result in double mouse events reception.");
}

// ---- Conversions

void OvQEventProvider::convertKeyEvent(QKeyEvent* key, OvEvent& event, bool pressed) const
{
  event.mButtons = toOvMouseButtons(QGuiApplication::mouseButtons());
  const auto found = mKeyTable.find(key->key());
  // An unlisted key still goes out as a key event, with bit 0 in mButton; the receiver can tell
  // which key it was from mNativeEvent.
  const int bit = found != mKeyTable.end() ? found->second : 0;
  event.mButton = static_cast<OvEvent::OvInputDeviceButton>(bit);
  // mButtons tells what is down after the event, so a released key shows in mButton alone.
  // Pressing Up gives mButton 0x40 and sets 0x40 in mButtons; releasing it gives mButton 0x40 with
  // that bit left out.
  if (pressed)
    event.mButtons |= bit;
  event.mButtons |= toOvKeyboardModifiers(key->modifiers());
}

void OvQEventProvider::convertMouseEvent(QMouseEvent* mouse, OvEvent& event) const
{
  // From Qt's logical pixels to device pixels: at ratio 2, (10, 20) becomes (20, 40). The cast
  // keeps the product signed, as a drag beyond the left or top edge gives negative positions.
  event.mX = mouse->pos().x() * static_cast<int>(mPixelRatio);
  event.mY = mouse->pos().y() * static_cast<int>(mPixelRatio);
  event.mButton = toOvMouseButton(mouse->button());
  event.mButtons = toOvMouseButtons(mouse->buttons()) | toOvKeyboardModifiers(mouse->modifiers());
}

void OvQEventProvider::convertGraphicsSceneMouseEvent(QGraphicsSceneMouseEvent* mouse, OvEvent& event)
{
  // The scene reports a screen position, which the event's widget maps into its own coordinates.
  // An event without a widget keeps the screen position.
  QPoint position = mouse->screenPos();
  if (mouse->widget() != nullptr)
    position = mouse->widget()->mapFromGlobal(position);
  event.mX = position.x();
  event.mY = position.y();
  event.mButton = toOvMouseButton(mouse->button());
  event.mButtons = toOvMouseButtons(mouse->buttons()) | toOvKeyboardModifiers(mouse->modifiers());
}

void OvQEventProvider::convertTouchEvent(QTouchEvent* touch, OvEvent& event, unsigned pixelRatio)
{
  const int ratio = static_cast<int>(pixelRatio);
  event.mTouchPoints.clear();
  const QList<QTouchEvent::TouchPoint>& points = touch->touchPoints();
  // A begin fills no touch points: its receiver gets the type and the first point's position
  // alone.
  if (touch->type() == QEvent::TouchUpdate || touch->type() == QEvent::TouchEnd) {
    event.mType = touch->type() == QEvent::TouchUpdate ? OvEvent::eEventTouchUpdate : OvEvent::eEventTouchEnd;
    for (const QTouchEvent::TouchPoint& point : points) {
      // The contact area about the point, as Qt's former rect().
      const QSizeF diameters = point.ellipseDiameters();
      // A point at (10, 10) with diameters 4 by 6 gives the rectangle from (8, 7), 4 wide and 6
      // high.
      const QRectF rect(point.pos() - QPointF(diameters.width() / 2.0, diameters.height() / 2.0), diameters);
      event.mTouchPoints.emplace_back(point.id(), static_cast<int>(point.pos().x()) * ratio,
                                      static_cast<int>(point.pos().y()) * ratio, point.pressure(),
                                      OvFoundation::OvRect<double>(rect.x(), rect.y(), rect.width(), rect.height()),
                                      static_cast<int>(point.state()));
    }
  } else {
    event.mType = OvEvent::eEventTouchBegin;
  }
  event.mButtons = 0;
  // Without points, mX and mY keep the values the event came with.
  if (!points.isEmpty()) {
    event.mX = static_cast<int>(points.first().pos().x() * ratio);
    event.mY = static_cast<int>(points.first().pos().y() * ratio);
  }
}

// ---- Handlers

void OvQEventProvider::keyPressed(QKeyEvent* key, OvEvent& event)
{
  // The key and mouse handlers share one shape: they set the source and the type, then leave
  // positions and masks to a converter. mNativeEvent borrows Qt's event, so it must not be used
  // after the eventFilter call.
  event.mNativeEvent = key;
  event.mType = OvEvent::eEventKeyPressed;
  convertKeyEvent(key, event, true);
}

void OvQEventProvider::keyReleased(QKeyEvent* key, OvEvent& event)
{
  event.mNativeEvent = key;
  event.mType = OvEvent::eEventKeyReleased;
  convertKeyEvent(key, event, false);
}

void OvQEventProvider::mousePressed(QMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventButtonPressed;
  convertMouseEvent(mouse, event);
}

void OvQEventProvider::mousePressed(QGraphicsSceneMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventButtonPressed;
  convertGraphicsSceneMouseEvent(mouse, event);
}

void OvQEventProvider::mouseReleased(QMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventButtonReleased;
  convertMouseEvent(mouse, event);
}

void OvQEventProvider::mouseReleased(QGraphicsSceneMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventButtonReleased;
  convertGraphicsSceneMouseEvent(mouse, event);
}

void OvQEventProvider::mouseDoubleClicked(QMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventDoubleClicked;
  convertMouseEvent(mouse, event);
}

void OvQEventProvider::mouseDoubleClicked(QGraphicsSceneMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventDoubleClicked;
  convertGraphicsSceneMouseEvent(mouse, event);
}

void OvQEventProvider::mouseMove(QMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventMove;
  convertMouseEvent(mouse, event);
}

void OvQEventProvider::mouseMove(QGraphicsSceneMouseEvent* mouse, OvEvent& event)
{
  event.mNativeEvent = mouse;
  event.mType = OvEvent::eEventMove;
  convertGraphicsSceneMouseEvent(mouse, event);
}

void OvQEventProvider::wheel(QWheelEvent* wheel, OvEvent& event)
{
  event.mNativeEvent = wheel;
  event.mType = OvEvent::eEventWheel;
  convertWheelAngle(wheel->angleDelta(), event);
  const QPoint position = wheel->position().toPoint();
  event.mX = position.x() * static_cast<int>(mPixelRatio);
  event.mY = position.y() * static_cast<int>(mPixelRatio);
  // eWheelButton in the mask marks the turn, while mButton stays without a button since none
  // changed.
  event.mButtons =
      toOvMouseButtons(wheel->buttons()) | OvEvent::eWheelButton | toOvKeyboardModifiers(wheel->modifiers());
  event.mButton = OvEvent::eNoButton;
}

void OvQEventProvider::wheel(QGraphicsSceneWheelEvent* wheel, OvEvent& event)
{
  event.mNativeEvent = wheel;
  event.mType = OvEvent::eEventWheel;
  event.mDeltaWheel = wheel->delta();
  event.mVerticalWheel = wheel->orientation() == Qt::Vertical;
  QPoint position = wheel->screenPos();
  if (wheel->widget() != nullptr)
    position = wheel->widget()->mapFromGlobal(position);
  event.mX = position.x();
  event.mY = position.y();
  event.mButtons =
      toOvMouseButtons(wheel->buttons()) | OvEvent::eWheelButton | toOvKeyboardModifiers(wheel->modifiers());
  event.mButton = OvEvent::eNoButton;
}

void OvQEventProvider::touch(QTouchEvent* touch, OvEvent& event)
{
  event.mNativeEvent = touch;
  convertTouchEvent(touch, event, mPixelRatio);
}

void OvQEventProvider::inputMethodQuery(QInputMethodQueryEvent* query, OvEvent& event)
{
  event.mNativeEvent = query;
  event.mType = OvEvent::eEventInputMethod;
}

// ---- Filter

bool OvQEventProvider::synthesiseMouseEvent(QTouchEvent* touch, QMouseEvent*& synthesised) const
{
  // Answers whether the tracked finger is still being followed, not whether an event was made.
  // Other fingers are passed over, so a second one cannot move the mouse; when the tracked one is
  // gone from the list, the answer is false.
  for (const QTouchEvent::TouchPoint& point : touch->touchPoints()) {
    if (point.id() != mTrackedTouchPointId)
      continue;
    QEvent::Type type = QEvent::None;
    Qt::MouseButtons buttons = Qt::LeftButton;
    switch (point.state()) {
    case Qt::TouchPointPressed:
      type = QEvent::MouseButtonPress;
      break;
    case Qt::TouchPointMoved:
      type = QEvent::MouseMove;
      break;
    case Qt::TouchPointStationary:
      // A resting finger is still followed but gives no mouse event.
      return true;
    case Qt::TouchPointReleased:
      type = QEvent::MouseButtonRelease;
      // As with a real mouse, buttons() tells the state after the event: none is down once the
      // finger lifts.
      buttons = Qt::NoButton;
      break;
    default:
      return false;
    }
    // The caller owns at most one event through this pointer; eventFilter deletes it after use.
    delete synthesised;
    synthesised = new QMouseEvent(type, QPointF(point.pos().toPoint()), QPointF(point.screenPos().toPoint()),
                                  Qt::LeftButton, buttons, touch->modifiers());
    return true;
  }
  return false;
}

void OvQEventProvider::touchBegan(QTouchEvent* touch, OvEvent& converted, QMouseEvent*& synthesised)
{
  // A refused touch leaves the event as eventFilter set it, eEventQtNotManaged.
  if (!mAcceptTouchEvents)
    return;
  this->touch(touch, converted);
  if (mTouchToMouseConversion && !touch->touchPoints().isEmpty()) {
    // Set before the call below, which searches for this id.
    mTrackedTouchPointId = touch->touchPoints().first().id();
    synthesiseMouseEvent(touch, synthesised);
    mSynthesisedTouchActive = true;
  }
}

void OvQEventProvider::touchUpdated(QTouchEvent* touch, OvEvent& converted, QMouseEvent*& synthesised)
{
  this->touch(touch, converted);
  // A tracked finger that lifts while others stay yields the release in one update; the next
  // update no longer lists it, and the following ends until a new TouchBegin.
  if (mTouchToMouseConversion && mSynthesisedTouchActive)
    mSynthesisedTouchActive = synthesiseMouseEvent(touch, synthesised);
}

// Touch mode is off here. Types without a case, TouchEnd and Leave among them, still reach
// setInputEvent, marked eEventQtNotManaged.
void OvQEventProvider::dispatchNormal(QEvent* event, OvEvent& converted, QMouseEvent*& synthesised)
{
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    mousePressed(static_cast<QMouseEvent*>(event), converted);
    break;
  case QEvent::MouseButtonRelease:
    mouseReleased(static_cast<QMouseEvent*>(event), converted);
    break;
  case QEvent::MouseButtonDblClick:
    mouseDoubleClicked(static_cast<QMouseEvent*>(event), converted);
    break;
  case QEvent::MouseMove:
    if (!isAvoidedMove(mAvoidMouseTracking, static_cast<QMouseEvent*>(event)->buttons()))
      mouseMove(static_cast<QMouseEvent*>(event), converted);
    break;
  case QEvent::KeyPress:
    keyPressed(static_cast<QKeyEvent*>(event), converted);
    break;
  case QEvent::KeyRelease:
    keyReleased(static_cast<QKeyEvent*>(event), converted);
    break;
  case QEvent::Wheel:
    wheel(static_cast<QWheelEvent*>(event), converted);
    break;
  case QEvent::GraphicsSceneMousePress:
    mousePressed(static_cast<QGraphicsSceneMouseEvent*>(event), converted);
    break;
  case QEvent::GraphicsSceneMouseRelease:
    mouseReleased(static_cast<QGraphicsSceneMouseEvent*>(event), converted);
    break;
  case QEvent::GraphicsSceneMouseDoubleClick:
    mouseDoubleClicked(static_cast<QGraphicsSceneMouseEvent*>(event), converted);
    break;
  case QEvent::GraphicsSceneMouseMove:
    if (!isAvoidedMove(mAvoidMouseTracking, static_cast<QGraphicsSceneMouseEvent*>(event)->buttons()))
      mouseMove(static_cast<QGraphicsSceneMouseEvent*>(event), converted);
    break;
  case QEvent::GraphicsSceneWheel:
    wheel(static_cast<QGraphicsSceneWheelEvent*>(event), converted);
    break;
  case QEvent::TouchBegin:
    touchBegan(static_cast<QTouchEvent*>(event), converted, synthesised);
    break;
  case QEvent::TouchUpdate:
    if (mAcceptTouchEvents && !mTouchUpdatesBlocked)
      touchUpdated(static_cast<QTouchEvent*>(event), converted, synthesised);
    break;
  case QEvent::InputMethodQuery:
    inputMethodQuery(static_cast<QInputMethodQueryEvent*>(event), converted);
    break;
  default:
    break;
  }
}

// Mouse events met in touch mode are marked as made from the touch. Wheel, double click, input
// method and scene events have no case here and go on unconverted.
void OvQEventProvider::dispatchTouchMode(QEvent* event, OvEvent& converted, QMouseEvent*& synthesised)
{
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    mousePressed(static_cast<QMouseEvent*>(event), converted);
    converted.mFromMouseEmulation = true;
    break;
  case QEvent::MouseButtonRelease:
    mTouchMode = false;
    mouseReleased(static_cast<QMouseEvent*>(event), converted);
    converted.mFromMouseEmulation = true;
    break;
  case QEvent::MouseMove:
    if (!isAvoidedMove(mAvoidMouseTracking, static_cast<QMouseEvent*>(event)->buttons()))
      mouseMove(static_cast<QMouseEvent*>(event), converted);
    converted.mFromMouseEmulation = true;
    break;
  case QEvent::KeyPress:
    keyPressed(static_cast<QKeyEvent*>(event), converted);
    break;
  case QEvent::KeyRelease:
    keyReleased(static_cast<QKeyEvent*>(event), converted);
    break;
  case QEvent::Leave:
    // The touch has left the object: its remaining updates then reach dispatchNormal, where the
    // block keeps them from being converted until a new TouchBegin is taken.
    mTouchMode = false;
    mTouchUpdatesBlocked = true;
    break;
  case QEvent::TouchBegin:
    touchBegan(static_cast<QTouchEvent*>(event), converted, synthesised);
    break;
  case QEvent::TouchUpdate:
    if (mAcceptTouchEvents)
      touchUpdated(static_cast<QTouchEvent*>(event), converted, synthesised);
    break;
  case QEvent::TouchEnd:
    if (mAcceptTouchEvents) {
      QTouchEvent* touchEvent = static_cast<QTouchEvent*>(event);
      // The mode is left on here: a mouse release that follows the touch has to arrive in touch
      // mode to be marked as emulated.
      this->touch(touchEvent, converted);
      if (mTouchToMouseConversion && mSynthesisedTouchActive) {
        synthesiseMouseEvent(touchEvent, synthesised);
        mSynthesisedTouchActive = false;
      }
      mTouchUpdatesBlocked = false;
    }
    break;
  default:
    break;
  }
}

bool OvQEventProvider::eventFilter(QObject* watched, QEvent* event)
{
  // Begins are placed where the finger first landed, for the engine event and the mouse press
  // alike.
  if (event->type() == QEvent::TouchBegin) {
    QTouchEvent* touchEvent = static_cast<QTouchEvent*>(event);
    QList<QTouchEvent::TouchPoint> points = touchEvent->touchPoints();
    for (QTouchEvent::TouchPoint& point : points)
      point.setPos(point.startPos());
    // The loop changed a copy of the list, so it has to be put back.
    touchEvent->setTouchPoints(points);
  }
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back) {
    // The Back key is left to Qt: ignored and unfiltered, it does not reach setInputEvent.
    event->ignore();
    return false;
  }

  OvEvent converted;
  converted.mType = OvEvent::eEventQtNotManaged;
  converted.mNativeEvent = event;
  QMouseEvent* synthesised = nullptr;
  const bool touchModeBefore = mTouchMode;
  if (touchModeBefore)
    dispatchTouchMode(event, converted, synthesised);
  else
    dispatchNormal(event, converted, synthesised);

  // Ignored first, so that an answer of eReturnTrue is what accepts it further down.
  if (event->isAccepted())
    event->ignore();
  // What takes the event may end this provider (a tool closing on a tap): the answer still
  // goes to Qt, but nothing of the provider is read or fed again.
  const QPointer<OvQEventProvider> alive(this);
  setInputEvent(converted);
  if (alive.isNull()) {
    // No mouse event is fed through a provider that is gone, yet the one made still has to be
    // deleted.
    delete synthesised;
    if (converted.getInternalEventReturn() != OvEvent::eReturnTrue)
      return false;
    event->accept();
    return true;
  }

  // Done before the mouse press made of this touch is fed below, so that the press runs through
  // dispatchTouchMode and is marked as emulated.
  if (converted.getInternalEventReturn() == OvEvent::eReturnTrue && event->type() == QEvent::TouchBegin &&
      !mTouchMode && mAcceptTouchEvents) {
    mTouchMode = true;
    mTouchUpdatesBlocked = false;
  }
  if (synthesised != nullptr) {
    // One level deep at most, as a mouse event makes no further mouse event. Its answer is
    // dropped: the touch's own decides. It goes to this filter alone, not to the watched object.
    eventFilter(watched, synthesised);
    delete synthesised;
  }

  // Taken: accepted and stopped here. Not set: the base filter decides. Other answers return
  // false, and Qt goes on to deliver the event to the object.
  switch (converted.getInternalEventReturn()) {
  case OvEvent::eReturnTrue:
    event->accept();
    return true;
  case OvEvent::eReturnNotSet:
    // The mouse event made of a touch may have ended the provider as well.
    return !alive.isNull() && QObject::eventFilter(watched, event);
  default:
    return false;
  }
}

} // namespace OvApplication
