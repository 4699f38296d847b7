/*
 * Routes a canvas's input to its views. Keys go to the focused view; a press is offered to the
 * views under the pointer, and the one that consumes it gains the focus and, if there is none yet,
 * the grab, which then draws moves, wheel turns and releases to it. The remembered views are raw
 * pointers, kept valid by listening to each view's modified signal. Since a view's handler may end
 * views or the canvas, every dispatch checks for ends before it touches them again.
 */
#include "ViewPackage/OvCanvasEventHandler.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <vector>

namespace OvGraphics {

namespace {

typedef OvFoundation::OvSlot4<OvCanvasEventHandler, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvViewSlot;

// Keeps the low five bits of the button state; a masked value of 0 is taken as no button held.
const int32_t cButtonBits = 0x1F;

OvFoundation::OvObject* createCanvasEventHandler()
{
  return new OvCanvasEventHandler;
}

} // namespace

OvCanvasEventHandler::OvCanvasEventHandler()
  : mCanvas(nullptr)
  , mGrabbedView(nullptr)
  , mFocusedView(nullptr)
  , mHoveredView(nullptr)
  , mFocusPolicy(0)
{
}

OvCanvasEventHandler::OvCanvasEventHandler(const OvCanvasEventHandler& other)
  : OvFoundation::OvEventHandler(other)
  , mCanvas(other.mCanvas)
  , mGrabbedView(nullptr)
  , mFocusedView(nullptr)
  , mHoveredView(nullptr)
  , mFocusPolicy(other.mFocusPolicy)
{
  // Goes through setGuarded so that the copy itself listens to each view; bare pointer copies
  // would get no notice of a view's end.
  setGuarded(mGrabbedView, other.mGrabbedView);
  setGuarded(mFocusedView, other.mFocusedView);
  setGuarded(mHoveredView, other.mHoveredView);
}

OvCanvasEventHandler& OvCanvasEventHandler::operator=(const OvCanvasEventHandler& other)
{
  if (this != &other) {
    mCanvas = other.mCanvas;
    mFocusPolicy = other.mFocusPolicy;
    setGuarded(mGrabbedView, other.mGrabbedView);
    setGuarded(mFocusedView, other.mFocusedView);
    setGuarded(mHoveredView, other.mHoveredView);
  }
  return *this;
}

// Clearing the members disconnects the slot from the views still remembered, so none of them
// signals a handler that is gone.
OvCanvasEventHandler::~OvCanvasEventHandler()
{
  setGuarded(mGrabbedView, nullptr);
  setGuarded(mFocusedView, nullptr);
  setGuarded(mHoveredView, nullptr);
}

OvCanvasEventHandler* OvCanvasEventHandler::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvCanvasEventHandler*>(object);
}

void OvCanvasEventHandler::setGuarded(OvGraphicsViewMultiPass*& member, OvGraphicsViewMultiPass* view)
{
  if (member == view)
    return;
  OvGraphicsViewMultiPass* old = member;
  // Changed before release runs, which reads the three members to decide whether the old view
  // still needs its connection.
  member = view;
  if (view != nullptr)
    view->editModifiedSignal().connect(OvViewSlot(this, &OvCanvasEventHandler::viewModified));
  release(old);
}

// A view may fill several roles at once: one that is grabbed and focused keeps its connection when
// only the grab ends.
void OvCanvasEventHandler::release(OvGraphicsViewMultiPass* view)
{
  if (view == nullptr || view == mGrabbedView || view == mFocusedView || view == mHoveredView)
    return;
  view->editModifiedSignal().disconnect(OvViewSlot(this, &OvCanvasEventHandler::viewModified));
}

void OvCanvasEventHandler::viewModified(const OvFoundation::OvObject* emitter,
                                        OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  // The view is going: forget it without touching its signal again.
  for (OvGraphicsViewMultiPass** member : {&mGrabbedView, &mFocusedView, &mHoveredView})
    if (static_cast<const OvFoundation::OvObject*>(*member) == emitter)
      *member = nullptr;
}

// Returns the view that consumed the event if it is still alive. Null may therefore come with
// consumed true, when the consumer ended itself or the canvas.
OvGraphicsViewMultiPass* OvCanvasEventHandler::offerToPicked(const OvFoundation::OvInputEvent& event,
                                                             const OvFoundation::OvObjectEndWatch& ends, bool& consumed)
{
  // A canvas that is destroyed resets mCanvas, so the address is kept to ask about its end.
  OvCanvas* canvas = mCanvas;
  std::vector<OvGraphicsViewMultiPass*> picked;
  // Event y counts down from the top, view areas up from the bottom: on a canvas 600 high, 100
  // becomes 500. The final false asks for all views at the point, last listed first.
  canvas->pickViews(event.getX(), static_cast<int>(canvas->getHeight()) - event.getY(), picked, false);
  consumed = false;
  for (OvGraphicsViewMultiPass* view : picked) {
    // An earlier view's handler may have destroyed a later one: offer only to views still listed.
    const std::vector<OvGraphicsViewMultiPass*>& all = canvas->getAllGraphicsViewsMultiPass();
    bool listed = false;
    for (OvGraphicsViewMultiPass* candidate : all)
      listed = listed || candidate == view;
    // The list test must come first, as isEnabled would read a view that may be gone.
    if (!listed || !view->isEnabled())
      continue;
    consumed = view->handleEvent(event);
    // It may also have ended the canvas, or itself while it consumed the event.
    if (ends.hasEnded(canvas))
      return nullptr;
    if (consumed)
      return ends.hasEnded(view) ? nullptr : view;
  }
  return nullptr;
}

bool OvCanvasEventHandler::handleEvent(const OvFoundation::OvInputEvent& event)
{
  if (mCanvas == nullptr)
    return OvFoundation::OvEventHandler::handleEvent(event);
  using E = OvFoundation::OvInputEvent;
  // A view's handler may end the canvas (an author closing the editor that shows it), a view
  // or its pass: once the canvas has ended nothing more is done, and a view that has ended is
  // neither offered the event nor kept. This handler itself is held by the canvas's call.
  const OvCanvas* canvas = mCanvas;
  const OvFoundation::OvObjectEndWatch ends;
  const auto live = [&ends](OvGraphicsViewMultiPass* view) { return ends.hasEnded(view) ? nullptr : view; };
  const bool emulated = event.isFromMouseEmulation();
  bool result = false;
  switch (event.getType()) {
  case E::eEventKeyPressed:
  case E::eEventKeyReleased:
  case E::eEventInputMethod:
    if (mFocusedView == nullptr)
      return false;
    // Counts as consumed whatever the view answers, and nothing is touched after the call.
    mFocusedView->handleEvent(event);
    return true;
  case E::eEventButtonPressed:
  case E::eEventDoubleClicked:
  case E::eEventTouchBegin:
    // A press marked as mouse emulation reaches the grabbed view alone and gives no view the grab
    // or the focus.
    if (emulated) {
      result = mGrabbedView != nullptr && mGrabbedView->handleEvent(event);
    } else if (OvGraphicsViewMultiPass* view = offerToPicked(event, ends, result)) {
      // A further press consumed by another view moves the focus but leaves the grab where it is.
      if (mGrabbedView == nullptr)
        setGuarded(mGrabbedView, view);
      setGuarded(mFocusedView, view);
    }
    if (ends.hasEnded(canvas))
      return result;
    break;
  case E::eEventButtonReleased:
  case E::eEventTouchEnd:
    if (mGrabbedView != nullptr) {
      // The event is const, so a copy carries the mark that it came through the grab and not
      // through a pick.
      E focused(event);
      focused.mFromStrongFocus = true;
      result = mGrabbedView->handleEvent(focused);
    } else if (!emulated) {
      offerToPicked(event, ends, result);
    }
    if (ends.hasEnded(canvas))
      return result;
    // With two buttons held, releasing one keeps the grab; it ends with the last.
    if (event.getType() == E::eEventButtonReleased && (event.getButtons() & cButtonBits) == 0)
      setGuarded(mGrabbedView, nullptr);
    break;
  case E::eEventMove:
  case E::eEventWheel:
  case E::eEventTouchUpdate: {
    // Catches a grab that outlived its button: it is dropped first, so this move already goes to
    // the views under the pointer.
    if (event.getType() == E::eEventMove && mGrabbedView != nullptr && !emulated &&
        (event.getButtons() & cButtonBits) == 0)
      setGuarded(mGrabbedView, nullptr);
    OvGraphicsViewMultiPass* target = nullptr;
    if (mGrabbedView != nullptr) {
      E focused(event);
      focused.mFromStrongFocus = true;
      target = mGrabbedView;
      result = target->handleEvent(focused);
      if (ends.hasEnded(canvas))
        return result;
      target = live(target);
    } else if (!emulated) {
      target = offerToPicked(event, ends, result);
      if (ends.hasEnded(canvas))
        return result;
      // Hovering follows the view that consumed the event, not merely the one under the pointer;
      // with no consumer, the old view just gets its leave. The new view's enter is sent before
      // the old view's leave, and either call may end the target, hence the repeated live.
      if (target != mHoveredView) {
        E crossing;
        crossing.mX = event.getX();
        crossing.mY = event.getY();
        if (target != nullptr) {
          crossing.mType = E::eEventEnter;
          target->handleEvent(crossing);
          if (ends.hasEnded(canvas))
            return result;
          target = live(target);
        }
        // The hovered view forgets a view that ends.
        if (mHoveredView != nullptr) {
          crossing.mType = E::eEventLeave;
          mHoveredView->handleEvent(crossing);
          if (ends.hasEnded(canvas))
            return result;
          target = live(target);
        }
        setGuarded(mHoveredView, target);
      }
    }
    // Under policy 1 the focus follows the pointer: it goes to the target, and is lost when there
    // is none.
    if (mFocusPolicy == 1 && !emulated)
      setGuarded(mFocusedView, target);
    break;
  }
  default:
    // Other types ignore position: the canvas offers them to its enabled views, last listed first,
    // until one consumes them.
    result = mCanvas->setInputEvent(event);
    if (ends.hasEnded(canvas))
      return result;
    break;
  }
  // A press that nobody consumed clears the focus, so keys are refused until a view gains it
  // again.
  if (!result && (event.getType() == E::eEventButtonPressed || event.getType() == E::eEventDoubleClicked))
    setGuarded(mFocusedView, nullptr);
  return result;
}

OV_CLASS_DEFINITION(OvCanvasEventHandler, "OvCanvasEventHandler", OvFoundation::OvEventHandler, 0)
{
  block.setFactory(&createCanvasEventHandler);
  block.constructor<>();
}

} // namespace OvGraphics
