/*
 * Routes input events from a canvas to its views. Keys go to the focused view, presses to the
 * views under the pointer, and releases and moves to the captured view if there is one, otherwise
 * to the views under the pointer; what no view handles falls back to the canvas. Guards remember
 * the captured, focused and hovered views between events. A view's handler may end views, the
 * canvas or this provider, so after handing over an event a route asks OvRouting before it touches
 * them again.
 */
#include "InputPackage/OvQEventCanvasProvider.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <vector>

namespace OvApplication {

namespace {

typedef OvFoundation::OvInputEvent OvEvent;
typedef OvFoundation::OvSlot1<OvQEventCanvasProvider, OvGraphics::OvGraphicsViewMultiPass*> OvViewRemovedSlot;

OvGraphics::OvGraphicsViewMultiPass* viewOf(const OvFoundation::OvGuardedObject& guard)
{
  return static_cast<OvGraphics::OvGraphicsViewMultiPass*>(guard.get());
}

bool hasMouseButtons(const OvEvent& event)
{
  return (event.getButtons() & 31) != 0;
}

} // namespace

OvQEventCanvasProvider::OvQEventCanvasProvider()
  : OvQEventCanvasProvider(1)
{
}

OvQEventCanvasProvider::OvQEventCanvasProvider(unsigned pixelRatio)
  : OvQEventProvider(pixelRatio)
  , mMouseFocusPolicy(eFocusOnPress)
{
}

OvQEventCanvasProvider::~OvQEventCanvasProvider()
{
  // Keeps a canvas that outlives the provider from calling into it. If the canvas ended first, its
  // guard reads null and nothing happens.
  connectCanvas(getCanvas(), false);
}

void OvQEventCanvasProvider::connectCanvas(OvGraphics::OvCanvas* canvas, bool connect)
{
  if (canvas == nullptr)
    return;
  // No slot is stored: connecting and disconnecting both build one from the same provider and
  // method, so the two must stay in step.
  const OvViewRemovedSlot slot(this, &OvQEventCanvasProvider::onGraphicsViewMultiPassRemoved);
  if (connect)
    canvas->graphicsViewMultiPassRemoved.connect(slot);
  else
    canvas->graphicsViewMultiPassRemoved.disconnect(slot);
}

void OvQEventCanvasProvider::setCanvas(OvGraphics::OvCanvas* canvas)
{
  // Setting the same canvas again must not connect the slot a second time.
  if (canvas == getCanvas())
    return;
  // Must come before the guard changes, while getCanvas still returns the old canvas.
  connectCanvas(getCanvas(), false);
  mCanvas.reset(canvas);
  connectCanvas(canvas, true);
}

OvGraphics::OvCanvas* OvQEventCanvasProvider::getCanvas() const
{
  return static_cast<OvGraphics::OvCanvas*>(mCanvas.get());
}

OvGraphics::OvGraphicsViewMultiPass* OvQEventCanvasProvider::getCapturedView() const
{
  return viewOf(mCapturedView);
}

OvGraphics::OvGraphicsViewMultiPass* OvQEventCanvasProvider::getFocusedView() const
{
  return viewOf(mFocusedView);
}

OvGraphics::OvGraphicsViewMultiPass* OvQEventCanvasProvider::getHoveredView() const
{
  return viewOf(mHoveredView);
}

void OvQEventCanvasProvider::onGraphicsViewMultiPassRemoved(OvGraphics::OvGraphicsViewMultiPass* view)
{
  // A view taken off the canvas may live on, and its guards would keep pointing to it; they are
  // cleared here so it gets no more events through them.
  for (OvFoundation::OvGuardedObject* guard : {&mCapturedView, &mFocusedView, &mHoveredView})
    if (guard->get() == view)
      guard->reset(nullptr);
}

bool OvQEventCanvasProvider::belongsToCanvas(const OvFoundation::OvGuardedObject& view) const
{
  const OvGraphics::OvGraphicsViewMultiPass* target = viewOf(view);
  // Changing the canvas does not clear the remembered views. This comparison keeps a view captured
  // under an earlier canvas from receiving events of the current one.
  return target != nullptr && target->getCanvas() == getCanvas();
}

// What a route must know of the objects a view's handler may end meanwhile: the provider
// (alive reads null), the canvas the routing began with, and any view (ends).
class OvQEventCanvasProvider::OvRouting
{
public:
  OvRouting(OvQEventCanvasProvider& provider, OvGraphics::OvCanvas& canvas)
    : mAlive(&provider)
    , mCanvas(canvas)
  {
  }
  const OvAlive& getAlive() const { return mAlive; }
  OvGraphics::OvCanvas& getCanvas() const { return mCanvas; }
  // The provider or the canvas has ended: the route touches nothing more.
  bool isOver() const { return mAlive.isNull() || mEnds.hasEnded(&mCanvas); }
  bool hasEnded(OvGraphics::OvGraphicsViewMultiPass* view) const { return mEnds.hasEnded(view); }
  // The view, or null once it has ended.
  OvGraphics::OvGraphicsViewMultiPass* live(OvGraphics::OvGraphicsViewMultiPass* view) const
  {
    return view != nullptr && hasEnded(view) ? nullptr : view;
  }

private:
  const OvAlive mAlive;
  OvGraphics::OvCanvas& mCanvas;
  const OvFoundation::OvObjectEndWatch mEnds;
};

// The views under a canvas point, top-most first, in the provider's reused list; a view's
// handler that routes another event meanwhile gets a list of its own. The shared list is
// given back only while the provider lives.
class OvQEventCanvasProvider::OvPickedViews
{
public:
  OvPickedViews(OvQEventCanvasProvider& provider, int x, int y, const OvRouting& routing)
    : mProvider(provider)
    , mRouting(routing)
    , mOwnsShared(!provider.mPickedInUse)
  {
    std::vector<OvGraphics::OvGraphicsViewMultiPass*>& list = mOwnsShared ? provider.mPicked : mLocal;
    provider.mPickedInUse = true;
    list.clear();
    OvGraphics::OvCanvas& canvas = routing.getCanvas();
    // The vertical position is flipped for picking: in a canvas 600 high, y 10 becomes 590.
    canvas.pickViews(x, static_cast<int>(canvas.getHeight()) - y, list, false);
  }
  ~OvPickedViews()
  {
    // A nested pick leaves the flag alone, since the outer one still uses the list. If the
    // provider has ended, mProvider refers to a dead object and must not be touched.
    if (mOwnsShared && !mRouting.getAlive().isNull())
      mProvider.mPickedInUse = false;
  }
  // The shared list ends with the provider, so a loop over it must leave as soon as the routing is
  // over, before it takes the next view.
  const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& get() const
  {
    return mOwnsShared ? mProvider.mPicked : mLocal;
  }

private:
  OvQEventCanvasProvider& mProvider;
  const OvRouting& mRouting;
  bool mOwnsShared;
  std::vector<OvGraphics::OvGraphicsViewMultiPass*> mLocal;
};

bool OvQEventCanvasProvider::routeKey(OvEvent& event)
{
  if (OvGraphics::OvGraphicsViewMultiPass* focused = getFocusedView()) {
    // The view's answer is ignored: with a focused view, keys do not reach the canvas even when
    // the view has no use for them. Nothing is read after the call, so no check is needed here.
    focused->handleEvent(event);
    return true;
  }
  return false;
}

bool OvQEventCanvasProvider::routePress(OvEvent& event, int x, int y, const OvRouting& routing)
{
  // An emulated press is for the captured view alone and changes neither capture nor focus.
  // Without a captured view it falls through to the canvas.
  if (event.isFromMouseEmulation()) {
    if (belongsToCanvas(mCapturedView))
      return getCapturedView()->handleEvent(event);
    return false;
  }
  OvPickedViews picks(*this, x, y, routing);
  const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
  OvGraphics::OvGraphicsViewMultiPass* offered = nullptr;
  for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
    // An earlier view's handler may have ended a later one.
    if (routing.hasEnded(view) || !view->isEnabled())
      continue;
    const bool used = view->handleEvent(event);
    // Comes first, because the picked list and the guards may be gone along with the provider.
    if (routing.isOver())
      return used;
    // A view that ended as it took the event is kept neither as captured nor as focused.
    if (routing.hasEnded(view)) {
      // The press was used even though the view is gone, so the canvas must not get it as well.
      if (used)
        return true;
      continue;
    }
    offered = view;
    if (used) {
      // A second button pressed during a drag leaves the capture with the first view, while focus
      // moves to the view that used the press.
      if (!belongsToCanvas(mCapturedView))
        mCapturedView.reset(view);
      mFocusedView.reset(view);
      return true;
    }
  }
  // No view used the press: the last one asked that is still alive takes capture and focus, so the
  // coming moves and the release have a receiver. The result stays false, so the canvas gets its
  // turn too.
  offered = routing.live(offered);
  if (offered != nullptr) {
    mCapturedView.reset(offered);
    mFocusedView.reset(offered);
  }
  return false;
}

bool OvQEventCanvasProvider::routeRelease(OvEvent& event, int x, int y, const OvRouting& routing)
{
  bool handled = false;
  if (belongsToCanvas(mCapturedView)) {
    // Tells the view that the event arrives through capture, so its position may lie outside the
    // view.
    event.mFromStrongFocus = true;
    handled = getCapturedView()->handleEvent(event);
  } else if (!event.isFromMouseEmulation()) {
    OvPickedViews picks(*this, x, y, routing);
    const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
    for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
      if (routing.hasEnded(view) || !view->isEnabled())
        continue;
      handled = view->handleEvent(event);
      if (handled || routing.isOver())
        break;
    }
  }
  if (routing.isOver())
    return handled;
  // Capture lasts until the last button is up: with two held, the first release keeps it. A touch
  // end does not clear it here.
  if (event.getType() == OvEvent::eEventButtonReleased && !hasMouseButtons(event))
    mCapturedView.reset(nullptr);
  return handled;
}

bool OvQEventCanvasProvider::routeMove(OvEvent& event, int x, int y, const OvRouting& routing)
{
  // A plain move with no button down means the drag is over, even if its release never came this
  // way. The stale capture is dropped so that the views under the pointer get the move.
  if (event.getType() == OvEvent::eEventMove && getCapturedView() != nullptr && !event.isFromMouseEmulation() &&
      !hasMouseButtons(event))
    mCapturedView.reset(nullptr);
  bool handled = false;
  OvGraphics::OvGraphicsViewMultiPass* target = nullptr;
  if (belongsToCanvas(mCapturedView)) {
    event.mFromStrongFocus = true;
    target = getCapturedView();
    handled = target->handleEvent(event);
    if (routing.isOver())
      return handled;
    // The captured view may have ended while handling the move, and target is used again for the
    // focus below.
    target = routing.live(target);
  } else if (!event.isFromMouseEmulation()) {
    OvPickedViews picks(*this, x, y, routing);
    const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
    for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
      if (routing.hasEnded(view))
        continue;
      handled = view->handleEvent(event);
      if (routing.isOver())
        return handled;
      if (handled) {
        // A view that ended as it took the move is not entered.
        target = routing.live(view);
        break;
      }
    }
    OvGraphics::OvGraphicsViewMultiPass* hovered = getHoveredView();
    // Target is null when no view took the event, and the hovered view then gets only a leave.
    // This branch does not run during a capture, so a drag sends no enter or leave.
    if (target != hovered) {
      const int ratio = static_cast<int>(getPixelRatio());
      OvEvent crossing;
      // The position is stored divided by the pixel ratio, dropping any remainder: x 301 at ratio
      // 2 becomes 150.
      crossing.mX = x / ratio;
      crossing.mY = y / ratio;
      crossing.mButtons = event.getButtons();
      // The target may destroy the hovered view as it enters: guard it meanwhile.
      OvFoundation::OvGuardedObject left(hovered);
      if (target != nullptr) {
        crossing.mType = OvEvent::eEventEnter;
        target->handleEvent(crossing);
        if (routing.isOver())
          return handled;
        target = routing.live(target);
      }
      if (OvGraphics::OvGraphicsViewMultiPass* leaving = viewOf(left)) {
        crossing.mType = OvEvent::eEventLeave;
        // The same event object has just served for the enter, so the answer left by that view is
        // cleared first.
        crossing.setInternalEventReturn(OvEvent::eReturnNotSet);
        leaving->handleEvent(crossing);
        if (routing.isOver())
          return handled;
        // The view being left may have ended the new target; without this check a dead view would
        // be stored as hovered.
        target = routing.live(target);
      }
      mHoveredView.reset(target);
    }
  }
  // Under this policy a move that no view took also clears the focus, and keys then go to the
  // canvas.
  if (mMouseFocusPolicy == eFocusFollowsMouse && !event.isFromMouseEmulation())
    mFocusedView.reset(target);
  return handled;
}

void OvQEventCanvasProvider::setInputEvent(OvEvent& event)
{
  OvGraphics::OvCanvas* canvas = getCanvas();
  if (canvas == nullptr)
    return;
  // The raw position is the starting value, and the transformed one serves for picking and for
  // enter and leave events. The event itself keeps its own coordinates.
  int x = event.getX();
  int y = event.getY();
  canvas->stereoTransformPoint(event.getX(), event.getY(), &x, &y);
  // Created before any handler runs, so that whatever ends during the route is noticed.
  const OvRouting routing(*this, *canvas);
  bool handled = false;
  switch (event.getType()) {
  case OvEvent::eEventKeyPressed:
  case OvEvent::eEventKeyReleased:
  case OvEvent::eEventInputMethod:
    if (routeKey(event))
      return;
    break;
  case OvEvent::eEventButtonPressed:
  case OvEvent::eEventDoubleClicked:
  case OvEvent::eEventTouchBegin:
    handled = routePress(event, x, y, routing);
    break;
  case OvEvent::eEventButtonReleased:
  case OvEvent::eEventTouchEnd:
    handled = routeRelease(event, x, y, routing);
    break;
  case OvEvent::eEventWheel:
  case OvEvent::eEventMove:
  case OvEvent::eEventTouchUpdate:
    handled = routeMove(event, x, y, routing);
    break;
  default:
    handled = canvas->setInputEvent(event);
    break;
  }
  // The canvas a view's handler ended gets no fallback.
  if (handled || routing.isOver())
    return;
  const bool used = canvas->handleEvent(event);
  // The canvas handler may end the provider as well, and the focus guard below is one of its
  // members.
  if (routing.getAlive().isNull())
    return;
  const OvEvent::OvEventType type = event.getType();
  // A press used by the canvas itself takes the focus away from the views, so the next keys go to
  // the canvas.
  if (used && (type == OvEvent::eEventButtonPressed || type == OvEvent::eEventDoubleClicked ||
               type == OvEvent::eEventTouchBegin))
    mFocusedView.reset(nullptr);
}

} // namespace OvApplication
