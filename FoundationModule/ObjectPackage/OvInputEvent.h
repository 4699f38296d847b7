#pragma once

#include "MathPackage/OvRect.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {

// A window-system-neutral input event. The application framework's producers convert the
// window system's keyboard, mouse, wheel and touch events by writing the public fields
// directly, then hand the event to an OvEventHandler.
class OV_FOUNDATION_API OvInputEvent
{
public:
  enum OvEventType : int32_t
  {
    eEventNone = 0,
    eEventKeyPressed = 1,
    eEventKeyReleased = 2,
    eEventButtonPressed = 3,
    eEventButtonReleased = 4,
    eEventDoubleClicked = 5,
    eEventWheel = 6,
    eEventMove = 7,
    eEventTouchBegin = 8,
    eEventTouchUpdate = 9,
    eEventTouchEnd = 10,
    eEventInputMethod = 11,
    eEventEnter = 12,
    eEventLeave = 13,
    eEventQtNotManaged = 14
  };

  // Also the bits of the buttons set, which adds the wheel and the modifier keys held.
  enum OvInputDeviceButton : int32_t
  {
    eNoButton = 0,
    eLeftButton = 1,
    eRightButton = 2,
    eMiddleButton = 4,
    eExtraButton1 = 8,
    eExtraButton2 = 16,
    eWheelButton = 32
  };

  enum OvModifierBits : uint32_t
  {
    eShiftModifier = 1u << 29,
    eControlModifier = 1u << 30,
    eAltModifier = 1u << 31
  };

  // The handler's answer carried back to the producer; a handler sets false or true, and an
  // event no handler has answered keeps eReturnNotSet.
  enum OvInternalEventReturn : int32_t
  {
    eReturnFalse = 0,
    eReturnTrue = 1,
    eReturnNotSet = 2
  };

  class OV_FOUNDATION_API OvTouchPoint
  {
  public:
    OvTouchPoint(int id, int x, int y, double pressure, const OvRect<double>& rect, int state);

    int getId() const { return mId; }
    int getX() const { return mX; }
    int getY() const { return mY; }
    double getPressure() const { return mPressure; }
    const OvRect<double>& getRect() const { return mRect; }
    int getState() const { return mState; }

    // Wraps around in 32 bits for points far apart, as the producers' integer arithmetic does.
    int getSquareDistance(const OvTouchPoint& other) const;

  protected:
    // The rectangle starts invalid.
    OvTouchPoint();

  private:
    int32_t mId;
    int32_t mX;
    int32_t mY;
    double mPressure;
    OvRect<double> mRect;
    int32_t mState;
  };

  typedef std::vector<OvTouchPoint> OvTouchPointVector;

  OvInputEvent();
  OvInputEvent(const OvInputEvent& other) = default;
  // Every field; the touch points only where either event holds some (a mouse or wheel
  // event holds none, and an empty list copied costs as much as the rest of the event).
  OvInputEvent& operator=(const OvInputEvent& other)
  {
    if (!mTouchPoints.empty() || !other.mTouchPoints.empty())
      mTouchPoints = other.mTouchPoints;
    mNativeEvent = other.mNativeEvent;
    mButtons = other.mButtons;
    mButton = other.mButton;
    mX = other.mX;
    mY = other.mY;
    mDeltaWheel = other.mDeltaWheel;
    mType = other.mType;
    mRecognizedGesture = other.mRecognizedGesture;
    mInternalEventReturn = other.mInternalEventReturn;
    mVerticalWheel = other.mVerticalWheel;
    mFromStrongFocus = other.mFromStrongFocus;
    mFromMouseEmulation = other.mFromMouseEmulation;
    return *this;
  }
  virtual ~OvInputEvent();

  // Back to an empty event; the touch points keep their capacity.
  virtual void reset();

  OvEventType getType() const { return mType; }
  OvInputDeviceButton getButton() const { return mButton; }
  int getButtons() const { return mButtons; }
  int getX() const { return mX; }
  int getY() const { return mY; }
  int getDeltaWheel() const { return mDeltaWheel; }
  const OvTouchPointVector& getPointsList() const { return mTouchPoints; }
  bool isVerticalWheel() const { return mVerticalWheel; }
  bool isFromStrongFocus() const { return mFromStrongFocus; }
  bool isFromMouseEmulation() const { return mFromMouseEmulation; }

  bool isTouchEvent() const;
  bool isUndefined() const { return mType == eEventNone; }

  // Handlers receive the event as constant and still answer through it.
  void setInternalEventReturn(OvInternalEventReturn value) const { mInternalEventReturn = value; }
  OvInternalEventReturn getInternalEventReturn() const { return mInternalEventReturn; }

  // The gesture recognised from this event and the one before it (an OvGesture type value:
  // 0 pan, 1 pinch, 2 tap, 3 tilt); cNoRecognizedGesture until a recogniser sets it.
  static constexpr int32_t cNoRecognizedGesture = 4;
  int getRecognizedGesture() const { return mRecognizedGesture; }
  void setRecognizedGesture(int gesture) { mRecognizedGesture = gesture; }

  // One line on the standard output, for debugging.
  void printEvent() const;

  OvTouchPointVector mTouchPoints;
  // The window-system event this one was converted from; never looked into here.
  void* mNativeEvent;
  int32_t mButtons;
  OvInputDeviceButton mButton;
  int32_t mX;
  int32_t mY;
  int32_t mDeltaWheel;
  OvEventType mType;
  int32_t mRecognizedGesture;
  mutable OvInternalEventReturn mInternalEventReturn;
  bool mVerticalWheel : 1;
  bool mFromStrongFocus : 1;
  bool mFromMouseEmulation : 1;
};

} // namespace OvFoundation
