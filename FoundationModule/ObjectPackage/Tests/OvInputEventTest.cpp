/*
 * Checks input events, their touch points, gestures and the event handlers that receive them.
 * Events are filled by writing their public fields, then read back through their getters or
 * through the line they print. The handler tests pass events through a reference-counted base
 * pointer and look at two separate answers: the value handleEvent returns and the one stored in
 * the event. Only those handler tests need the type system, which their fixture brings up and
 * takes down.
 */
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvEventHandler.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvGesture.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Returns what printEvent writes to the standard output. The capture must be closed by
// GetCapturedStdout before another one starts, so calls cannot be nested.
std::string printed(const OvInputEvent& event)
{
  testing::internal::CaptureStdout();
  event.printEvent();
  return testing::internal::GetCapturedStdout();
}

// Gives every point the same pressure, state and rectangle size, so a test can work out all the
// expected fields from the id and the position.
OvInputEvent::OvTouchPoint touchPoint(int id, int x, int y)
{
  return OvInputEvent::OvTouchPoint(id, x, y, 0.5, OvRect<double>(x, y, 2.0, 3.0), 1);
}

// Answers every event, tells the producer through the event, and counts the calls, so that
// dispatch through a base reference can be seen to reach the override.
class OvCountingHandler : public OvEventHandler
{
public:
  bool handleEvent(const OvInputEvent& event) override
  {
    mKinds.push_back(event.getType());
    // The event arrives as const, yet its answer can still be set: this is how a handler reports
    // back to the producer.
    event.setInternalEventReturn(OvInputEvent::eReturnTrue);
    return true;
  }

  ~OvCountingHandler() override { ++msDeleted; }

  std::vector<OvInputEvent::OvEventType> mKinds;
  // Shared by all instances and kept from test to test, so a test must set it to 0 before it
  // counts.
  inline static int msDeleted = 0;
};

class OvTapGesture : public OvGesture
{
public:
  OvTapGesture()
    : OvGesture()
  {
    // The base constructor leaves the type at eNoGesture; a derived gesture states its own by
    // writing this member.
    mGestureType = static_cast<OvGestureType>(3);
  }
};

class OvEventHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvEventHandler::initializeClass();
  }

  // Takes the classes down in the exact reverse of SetUp, so each one goes while those set up
  // before it are still there.
  void TearDown() override
  {
    OvEventHandler::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
};

} // namespace

TEST(OvInputEventTest, NewEventIsReset)
{
  const OvInputEvent event;
  EXPECT_EQ(OvInputEvent::eEventNone, event.getType());
  EXPECT_TRUE(event.isUndefined());
  EXPECT_FALSE(event.isTouchEvent());
  EXPECT_EQ(nullptr, event.mNativeEvent);
  EXPECT_EQ(OvInputEvent::eReturnNotSet, event.getInternalEventReturn());
  EXPECT_TRUE(event.isVerticalWheel());
  EXPECT_FALSE(event.isFromStrongFocus());
  EXPECT_FALSE(event.isFromMouseEmulation());
  EXPECT_TRUE(event.getPointsList().empty());
  EXPECT_EQ("OvInputEvent: type=EventNone button=none buttonCode=0 buttons=none x=0 y=0 deltaWheel=0 "
            "strongFocus=0 mouseEmulation=0\n",
            printed(event));
}

TEST(OvInputEventTest, PrintShowsKindButtonsAndFlags)
{
  struct Case
  {
    OvInputEvent::OvEventType type;
    OvInputEvent::OvInputDeviceButton button;
    int32_t buttons;
    bool strongFocus;
    bool mouseEmulation;
    const char* expected;
  };
  // Bits that must not show up as letters in the printed buttons; the row that uses them adds 3
  // and expects just LR.
  const int32_t shiftAndExtra = static_cast<int32_t>(OvInputEvent::eShiftModifier | 8u | 16u);
  // The letters come from single bits of the mask: 1 is L, 2 is R, 4 is M and 32 is W. So 37 = 32
  // + 4 + 1 prints LMW, 8 prints none, and 63 prints LRMW with its bits 8 and 16 unseen. A button
  // without a letter, such as eExtraButton2, prints as none but keeps its number in buttonCode.
  const std::vector<Case> cases = {
      {OvInputEvent::eEventWheel, OvInputEvent::eNoButton, 37, false, false,
       "OvInputEvent: type=EventWheel button=none buttonCode=0 buttons=LMW x=4 y=-5 deltaWheel=120 "
       "strongFocus=0 mouseEmulation=0\n"},
      {OvInputEvent::eEventButtonPressed, OvInputEvent::eRightButton, 8, true, false,
       "OvInputEvent: type=EventButtonPressed button=R buttonCode=2 buttons=none x=4 y=-5 deltaWheel=120 "
       "strongFocus=1 mouseEmulation=0\n"},
      {OvInputEvent::eEventQtNotManaged, OvInputEvent::eExtraButton2, shiftAndExtra | 3, false, true,
       "OvInputEvent: type=EventQtNotManaged button=none buttonCode=16 buttons=LR x=4 y=-5 deltaWheel=120 "
       "strongFocus=0 mouseEmulation=1\n"},
      {OvInputEvent::eEventTouchEnd, OvInputEvent::eMiddleButton, 63, false, false,
       "OvInputEvent: type=EventTouchEnd button=M buttonCode=4 buttons=LRMW x=4 y=-5 deltaWheel=120 "
       "strongFocus=0 mouseEmulation=0\n"},
  };
  for (const Case& c : cases) {
    OvInputEvent event;
    event.mType = c.type;
    event.mButton = c.button;
    event.mButtons = c.buttons;
    event.mX = 4;
    event.mY = -5;
    event.mDeltaWheel = 120;
    event.mFromStrongFocus = c.strongFocus;
    event.mFromMouseEmulation = c.mouseEmulation;
    EXPECT_EQ(c.expected, printed(event));
  }
}

TEST(OvInputEventTest, KindOutsideTheTablePrintsWithoutReadingPastIt)
{
  OvInputEvent event;
  // A value with no name in the table must come out as EventUnknown and leave the rest of the line
  // as for a new event.
  event.mType = static_cast<OvInputEvent::OvEventType>(99);
  EXPECT_EQ("OvInputEvent: type=EventUnknown button=none buttonCode=0 buttons=none x=0 y=0 deltaWheel=0 "
            "strongFocus=0 mouseEmulation=0\n",
            printed(event));
}

TEST(OvInputEventTest, TouchKindsAreEightToTen)
{
  // Runs through the kinds by number, so renumbering the enumeration breaks this test: 8, 9 and 10
  // are touches, and 0 alone is undefined.
  for (int32_t kind = 0; kind <= 14; ++kind) {
    OvInputEvent event;
    event.mType = static_cast<OvInputEvent::OvEventType>(kind);
    EXPECT_EQ(kind >= 8 && kind <= 10, event.isTouchEvent()) << kind;
    EXPECT_EQ(kind == 0, event.isUndefined()) << kind;
  }
}

TEST(OvInputEventTest, CopyKeepsTouchPointsAndResetLeavesTheSource)
{
  OvInputEvent source;
  source.mType = OvInputEvent::eEventTouchUpdate;
  source.mX = 10;
  source.mTouchPoints = {touchPoint(1, 1, 2), touchPoint(2, 3, 4), touchPoint(3, 5, 6)};

  OvInputEvent copy(source);
  OvInputEvent assigned;
  assigned = source;
  for (const OvInputEvent* event : {&copy, &assigned}) {
    ASSERT_EQ(3u, event->getPointsList().size());
    EXPECT_EQ(OvInputEvent::eEventTouchUpdate, event->getType());
    EXPECT_EQ(10, event->getX());
    // Follows the points built above: for i = 1 the id is 2 and the position is (3, 4).
    for (int i = 0; i < 3; ++i) {
      const OvInputEvent::OvTouchPoint& point = event->getPointsList()[static_cast<size_t>(i)];
      EXPECT_EQ(i + 1, point.getId());
      EXPECT_EQ(2 * i + 1, point.getX());
      EXPECT_EQ(2 * i + 2, point.getY());
      EXPECT_EQ(0.5, point.getPressure());
      EXPECT_EQ(OvRect<double>(2 * i + 1, 2 * i + 2, 2.0, 3.0), point.getRect());
      EXPECT_EQ(1, point.getState());
    }
  }

  // Moves the copy away from its initial state, so that the checks after reset() prove that these
  // fields were really put back. The native event is only compared as an address here.
  copy.mNativeEvent = &source;
  copy.setInternalEventReturn(OvInputEvent::eReturnFalse);
  copy.mFromStrongFocus = true;
  copy.mVerticalWheel = false;
  // reset() must empty the points but keep their storage, so an event that is used again need not
  // allocate anew.
  const size_t capacity = copy.mTouchPoints.capacity();
  copy.setRecognizedGesture(2);
  EXPECT_EQ(2, copy.getRecognizedGesture());
  copy.reset();
  // The gesture returns to 4, neither to 0 nor to the 2 set above.
  EXPECT_EQ(4, copy.getRecognizedGesture());
  EXPECT_TRUE(copy.getPointsList().empty());
  EXPECT_EQ(capacity, copy.mTouchPoints.capacity());
  EXPECT_TRUE(copy.isUndefined());
  EXPECT_EQ(nullptr, copy.mNativeEvent);
  EXPECT_EQ(OvInputEvent::eReturnNotSet, copy.getInternalEventReturn());
  EXPECT_TRUE(copy.isVerticalWheel());
  EXPECT_FALSE(copy.isFromStrongFocus());
  EXPECT_EQ(0, copy.getX());
  // The copy owns its points: clearing them leaves the three of the source in place.
  EXPECT_EQ(3u, source.getPointsList().size());
  EXPECT_EQ(10, source.getX());
}

TEST(OvInputEventTest, SquareDistance)
{
  struct Case
  {
    int ax, ay, bx, by;
    int expected;
  };
  // The result is the square, with no root taken: from (1, 2) to (4, 6) it is 3 * 3 + 4 * 4 = 25.
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  const std::vector<Case> cases = {
      {1, 2, 4, 6, 25},
      {-3, -4, 0, 0, 25},
      {7, 7, 7, 7, 0},
      // 65536² wraps to 0 in 32 bits; from -2^31 to 2^31 - 1 the difference wraps to -1.
      {0, 0, 65536, 0, 0},
      {-2147483647 - 1, 0, 2147483647, 0, 1},
  };
  for (const Case& c : cases) {
    const OvInputEvent::OvTouchPoint a = touchPoint(0, c.ax, c.ay);
    const OvInputEvent::OvTouchPoint b = touchPoint(1, c.bx, c.by);
    EXPECT_EQ(c.expected, a.getSquareDistance(b));
    // Swapping the points must not change the result, including where the difference wraps.
    EXPECT_EQ(c.expected, b.getSquareDistance(a));
  }
}

TEST(OvInputEventTest, DefaultTouchPointHasAnInvalidRectangle)
{
  // A derived type can call a base constructor that is not public, so the default point is built
  // through one.
  struct OvDefaultPoint : OvInputEvent::OvTouchPoint
  {
    OvDefaultPoint()
      : OvInputEvent::OvTouchPoint()
    {
    }
  };
  const OvDefaultPoint point;
  EXPECT_FALSE(point.getRect().isValid());
  EXPECT_EQ(0, point.getId());
}

TEST(OvGestureTest, TypeIsGivenOrSetByTheDerivedGesture)
{
  const OvGesture plain;
  EXPECT_EQ(OvGesture::eNoGesture, plain.getGestureType());
  const OvGesture pinch(static_cast<OvGesture::OvGestureType>(2));
  EXPECT_EQ(2, pinch.getGestureType());

  const OvTapGesture tap;
  // Only the base part of the tap is copied, but the type is stored there, so the 3 comes along.
  OvGesture copy(tap);
  EXPECT_EQ(3, copy.getGestureType());
  copy = pinch;
  EXPECT_EQ(2, copy.getGestureType());
}

TEST_F(OvEventHandlerTest, BaseHandlerTakesPointerEventsInKindOrder)
{
  OvRCPointer<OvEventHandler> handler(new OvEventHandler());
  // Indexed by the number of the kind: the base handler accepts 3, 4, 5 and 7 and refuses the
  // others, the touch kinds 8 to 10 among them.
  const std::vector<bool> expected = {false, false, false, true,  true,  true,  false, true,
                                      false, false, false, false, false, false, false};
  for (int32_t kind = 0; kind <= 14; ++kind) {
    OvInputEvent event;
    event.mType = static_cast<OvInputEvent::OvEventType>(kind);
    EXPECT_EQ(expected[static_cast<size_t>(kind)], handler->handleEvent(event)) << kind;
    // The base handler leaves the producer's answer unset.
    EXPECT_EQ(OvInputEvent::eReturnNotSet, event.getInternalEventReturn());
  }
}

TEST_F(OvEventHandlerTest, DerivedHandlerReceivesEventsThroughTheBase)
{
  OvCountingHandler::msDeleted = 0;
  // The raw pointer is for looking inside the handler; ownership goes to the counted pointer
  // below, so it must not be used after the inner scope.
  OvCountingHandler* counting = new OvCountingHandler();
  {
    OvRCPointer<OvEventHandler> handler(counting);
    OvInputEvent event;
    for (OvInputEvent::OvEventType kind :
         {OvInputEvent::eEventEnter, OvInputEvent::eEventTouchBegin, OvInputEvent::eEventWheel}) {
      // Clears the answer of the previous round, so eReturnTrue can only come from this call.
      event.reset();
      event.mType = kind;
      EXPECT_TRUE(handler->handleEvent(event));
      EXPECT_EQ(OvInputEvent::eReturnTrue, event.getInternalEventReturn());
    }
    EXPECT_EQ((std::vector<OvInputEvent::OvEventType>{OvInputEvent::eEventEnter, OvInputEvent::eEventTouchBegin,
                                                      OvInputEvent::eEventWheel}),
              counting->mKinds);
    OvRCPointer<OvEventHandler> second(handler);
    EXPECT_EQ(2u, counting->getNbReferences());
  }
  // Both counted pointers are gone by now, and the handler they shared was deleted exactly once.
  EXPECT_EQ(1, OvCountingHandler::msDeleted);
}

TEST_F(OvEventHandlerTest, TypeCreatesHandlersByName)
{
  const OvType& type = OvEventHandler::getType();
  EXPECT_EQ("OvEventHandler", type.getName());
  EXPECT_EQ(OvObject::msType, type.getParent());
  EXPECT_EQ(1u, type.getNbConstructors());

  for (OvObject* made :
       {OvObject::create("OvEventHandler"), OvObject::create("OvEventHandler", {}), OvObject::create(type)}) {
    OvEventHandler* handler = OvEventHandler::cast(made);
    ASSERT_NE(nullptr, handler);
    EXPECT_TRUE(handler->isA("OvEventHandler"));
    // Takes over the created handler and releases it at the end of each round.
    OvRCPointer<OvEventHandler> owner(handler);
  }

  // Finalizing twice and initializing twice must do no harm. The sequence ends initialized, as
  // TearDown expects, and the type can be found by name again.
  OvEventHandler::finalizeClass();
  EXPECT_EQ(nullptr, OvEventHandler::msType);
  OvEventHandler::finalizeClass();
  OvEventHandler::initializeClass();
  OvEventHandler::initializeClass();
  ASSERT_NE(nullptr, OvEventHandler::msType);
  EXPECT_EQ(OvEventHandler::msType, OvType::getType("OvEventHandler"));
}
