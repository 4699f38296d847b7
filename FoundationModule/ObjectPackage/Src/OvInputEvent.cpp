/*
 * Holds the state of one input event, with its touch points, and can print it as a line of text.
 * The constructor and reset give the same empty state, so one event can be used again. Helpers
 * turn the event kind and button bits into words for printing.
 */
#include "ObjectPackage/OvInputEvent.h"

#include <iostream>
#include <limits>
#include <string>

using namespace OvFoundation;

namespace {

// Indexed by the numeric event kind, so the order must follow the enumeration. A kind added there
// without a name here prints as EventUnknown.
const char* const cEventTypeNames[] = {
    "EventNone",          "EventKeyPressed",  "EventKeyReleased", "EventButtonPressed", "EventButtonReleased",
    "EventDoubleClicked", "EventWheel",       "EventMove",        "EventTouchBegin",    "EventTouchUpdate",
    "EventTouchEnd",      "EventInputMethod", "EventEnter",       "EventLeave",         "EventQtNotManaged"};

const char* eventTypeName(int32_t type)
{
  const int32_t count = static_cast<int32_t>(sizeof(cEventTypeNames) / sizeof(cEventTypeNames[0]));
  // A producer may store a kind this library does not know; it must not index past the table.
  if (type < 0 || type >= count)
    return "EventUnknown";
  return cEventTypeNames[type];
}

// Only the left, right, middle and wheel bits show; the extra buttons and modifiers do not.
std::string buttonText(int32_t bits)
{
  // Letters come in a fixed order: left and middle together give "LM". A value with none of the
  // four bits gives "none".
  std::string text;
  if (bits & OvInputEvent::eLeftButton)
    text += 'L';
  if (bits & OvInputEvent::eRightButton)
    text += 'R';
  if (bits & OvInputEvent::eMiddleButton)
    text += 'M';
  if (bits & OvInputEvent::eWheelButton)
    text += 'W';
  return text.empty() ? std::string("none") : text;
}

} // namespace

OvInputEvent::OvTouchPoint::OvTouchPoint(int id, int x, int y, double pressure, const OvRect<double>& rect, int state)
  : mId(id)
  , mX(x)
  , mY(y)
  , mPressure(pressure)
  , mRect(rect)
  , mState(state)
{
}

OvInputEvent::OvTouchPoint::OvTouchPoint()
  : mId(0)
  , mX(0)
  , mY(0)
  , mPressure(0.0)
  , mRect()
  , mState(0)
{
}

// Gives the square, so compare it with a squared limit: from (1, 2) to (4, 6) it is 9 + 16 = 25.
// The order of the points does not matter, because a negative difference wraps and its square
// wraps back.
int OvInputEvent::OvTouchPoint::getSquareDistance(const OvTouchPoint& other) const
{
  // Unsigned arithmetic gives the 32-bit wrap-around without signed overflow.
  const uint32_t dx = static_cast<uint32_t>(other.mX) - static_cast<uint32_t>(mX);
  const uint32_t dy = static_cast<uint32_t>(other.mY) - static_cast<uint32_t>(mY);
  // The sum is kept modulo 2^32: a difference of 46341 on one axis already passes the int range
  // and reads as negative.
  return static_cast<int32_t>(dx * dx + dy * dy);
}

OvInputEvent::OvInputEvent()
  : mTouchPoints()
  , mNativeEvent(nullptr)
  , mButtons(0)
  , mButton(eNoButton)
  , mX(0)
  , mY(0)
  , mDeltaWheel(0)
  , mType(eEventNone)
  , mRecognizedGesture(cNoRecognizedGesture)
  , mInternalEventReturn(eReturnNotSet)
  , mVerticalWheel(true)
  , mFromStrongFocus(false)
  , mFromMouseEmulation(false)
{
  reset();
}

OvInputEvent::~OvInputEvent() = default;

// Must cover each member the constructor sets, or a reused event would carry values over from the
// one before. The native event pointer is only set to null, with no delete.
void OvInputEvent::reset()
{
  mType = eEventNone;
  mNativeEvent = nullptr;
  mButtons = 0;
  mButton = eNoButton;
  mX = 0;
  mY = 0;
  mDeltaWheel = 0;
  mRecognizedGesture = cNoRecognizedGesture;
  mInternalEventReturn = eReturnNotSet;
  mTouchPoints.clear();
  mVerticalWheel = true;
  mFromStrongFocus = false;
  mFromMouseEmulation = false;
}

// Looks at the kind alone: a button event marked as mouse emulation does not count as touch.
bool OvInputEvent::isTouchEvent() const
{
  return mType == eEventTouchBegin || mType == eEventTouchUpdate || mType == eEventTouchEnd;
}

void OvInputEvent::printEvent() const
{
  std::ostream& out = std::cout;
  // The raw button code is printed too, since buttonText shows "none" for an extra button. Touch
  // points are not printed.
  out << "OvInputEvent: type=" << eventTypeName(mType) << " button=" << buttonText(mButton)
      << " buttonCode=" << static_cast<int32_t>(mButton) << " buttons=" << buttonText(mButtons) << " x=" << mX
      << " y=" << mY << " deltaWheel=" << mDeltaWheel << " strongFocus=" << (mFromStrongFocus ? 1 : 0)
      << " mouseEmulation=" << (mFromMouseEmulation ? 1 : 0) << std::endl;
}
