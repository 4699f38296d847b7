/*
 * Base of the manipulators: it stores the object and view being worked on and the last two input
 * events, then passes control to handleEvents. The steps here are neutral defaults, as the base
 * refuses any object and reports no event as used. The event pair is what the gesture recognizer
 * reads, so an event has to be pushed before it is handled.
 */
#include "InputPackage/OvManipulator.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

namespace OvApplication {

// The camera, trackball and shape manipulators register below it, in that order, as they
// are built.
OV_CLASS_DEFINITION(OvManipulator, "OvManipulator", OvFoundation::OvObject, 0) {}

OvManipulator* OvManipulator::create()
{
  return new OvManipulator;
}

OvManipulator::OvManipulator()
  : mObject(nullptr)
  , mView(nullptr)
  , mViewMultiPass(nullptr)
  , mEnabled(true)
{
}

// The copy refers to the same object and views as the original and continues from the same event
// history.
OvManipulator::OvManipulator(const OvManipulator& other)
  : OvFoundation::OvObject(other)
  , mInputEvent(other.mInputEvent)
  , mPreviousInputEvent(other.mPreviousInputEvent)
  , mObject(other.mObject)
  , mView(other.mView)
  , mViewMultiPass(other.mViewMultiPass)
  , mViewGuard(other.mViewGuard)
  , mViewMultiPassGuard(other.mViewMultiPassGuard)
  , mEnabled(other.mEnabled)
  , mPanGesture(other.mPanGesture)
  , mPinchGesture(other.mPinchGesture)
  , mTapGesture(other.mTapGesture)
  , mTiltGesture(other.mTiltGesture)
{
}

OvManipulator::~OvManipulator() = default;

void OvManipulator::setObject(OvFoundation::OvObject* object)
{
  // A refused object leaves the current one in place, and initialize does not run.
  if (!acceptObject(object)) {
    OvFoundation::OvError::create("OvManipulator: setObject(): object do not fit requirements",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  mObject = object;
  initialize();
}

void OvManipulator::setView(OvGraphics::OvGraphicsView* view)
{
  // The two kinds of view exclude each other: setting one, even to null, clears the other. A
  // pointer and its guard must be changed together.
  mView = view;
  mViewGuard.reset(view);
  mViewMultiPass = nullptr;
  mViewMultiPassGuard.reset(nullptr);
}

void OvManipulator::setViewMultiPass(OvGraphics::OvGraphicsViewMultiPass* view)
{
  mViewMultiPass = view;
  mViewMultiPassGuard.reset(view);
  mView = nullptr;
  mViewGuard.reset(nullptr);
}

bool OvManipulator::setInputEvent(const OvFoundation::OvInputEvent& event)
{
  // A refused event stays out of the history, so it cannot become the previous event of a later
  // one.
  if (!mEnabled || !acceptEvent(event))
    return false;
  pushEvent(event);
  return handleEvents();
}

bool OvManipulator::setInputEvent(const OvFoundation::OvInputEvent& event, const OvFoundation::OvVec3<double>& point)
{
  if (!mEnabled || !acceptEvent(event))
    return false;
  pushEvent(event);
  return handleEvents(point);
}

void OvManipulator::reset()
{
  // Touch events survive a reset, so a touch sequence under way still has the pair it is compared
  // with.
  if (!mPreviousInputEvent.isTouchEvent())
    mPreviousInputEvent.reset();
  if (!mInputEvent.isTouchEvent())
    mInputEvent.reset();
}

bool OvManipulator::handleEvents(const OvFoundation::OvVec3<double>&)
{
  return handleEvents();
}

bool OvManipulator::handleEvents()
{
  return false;
}

bool OvManipulator::acceptObject(OvFoundation::OvObject*)
{
  return false;
}

bool OvManipulator::acceptEvent(const OvFoundation::OvInputEvent& event)
{
  return event.getType() != OvFoundation::OvInputEvent::eEventQtNotManaged;
}

void OvManipulator::initialize() {}

void OvManipulator::pushEvent(const OvFoundation::OvInputEvent& event)
{
  // Marks the events shortly after a touch begin. For begin, U1, U2, U3, U1 gets -1 when U2
  // arrives and U2 gets 31 when U3 arrives; U3 gets no mark. Both tests read the event two back,
  // so they must run before the shift below.
  if (mPreviousInputEvent.getType() == OvFoundation::OvInputEvent::eEventTouchUpdate &&
      mPreviousInputEvent.getButtons() == -1)
    mInputEvent.mButtons = 31;
  if (mPreviousInputEvent.getType() == OvFoundation::OvInputEvent::eEventTouchBegin)
    mInputEvent.mButtons = -1;
  mPreviousInputEvent = mInputEvent;
  mInputEvent = event;
}

} // namespace OvApplication
