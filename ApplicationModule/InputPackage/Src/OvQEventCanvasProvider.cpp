#include "InputPackage/OvQEventCanvasProvider.h"

#include "GraphicsPackage/OvCanvas.h"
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
  connectCanvas(getCanvas(), false);
}

void OvQEventCanvasProvider::connectCanvas(OvGraphics::OvCanvas* canvas, bool connect)
{
  if (canvas == nullptr)
    return;
  const OvViewRemovedSlot slot(this, &OvQEventCanvasProvider::onGraphicsViewMultiPassRemoved);
  if (connect)
    canvas->graphicsViewMultiPassRemoved.connect(slot);
  else
    canvas->graphicsViewMultiPassRemoved.disconnect(slot);
}

void OvQEventCanvasProvider::setCanvas(OvGraphics::OvCanvas* canvas)
{
  if (canvas == getCanvas())
    return;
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
  for (OvFoundation::OvGuardedObject* guard : {&mCapturedView, &mFocusedView, &mHoveredView})
    if (guard->get() == view)
      guard->reset(nullptr);
}

bool OvQEventCanvasProvider::belongsToCanvas(const OvFoundation::OvGuardedObject& view) const
{
  const OvGraphics::OvGraphicsViewMultiPass* target = viewOf(view);
  return target != nullptr && target->getCanvas() == getCanvas();
}

// The views under a canvas point, top-most first, in the provider's reused list; a view's
// handler that routes another event meanwhile gets a list of its own. The shared list is
// given back only while the provider lives.
class OvQEventCanvasProvider::OvPickedViews
{
public:
  OvPickedViews(OvQEventCanvasProvider& provider, int x, int y, const OvAlive& alive)
    : mProvider(provider)
    , mAlive(alive)
    , mOwnsShared(!provider.mPickedInUse)
  {
    std::vector<OvGraphics::OvGraphicsViewMultiPass*>& list = mOwnsShared ? provider.mPicked : mLocal;
    provider.mPickedInUse = true;
    list.clear();
    OvGraphics::OvCanvas* canvas = provider.getCanvas();
    canvas->pickViews(x, static_cast<int>(canvas->getHeight()) - y, list, false);
  }
  ~OvPickedViews()
  {
    if (mOwnsShared && !mAlive.isNull())
      mProvider.mPickedInUse = false;
  }
  const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& get() const
  {
    return mOwnsShared ? mProvider.mPicked : mLocal;
  }

private:
  OvQEventCanvasProvider& mProvider;
  const OvAlive& mAlive;
  bool mOwnsShared;
  std::vector<OvGraphics::OvGraphicsViewMultiPass*> mLocal;
};

bool OvQEventCanvasProvider::routeKey(OvEvent& event)
{
  if (OvGraphics::OvGraphicsViewMultiPass* focused = getFocusedView()) {
    focused->handleEvent(event);
    return true;
  }
  return false;
}

bool OvQEventCanvasProvider::routePress(OvEvent& event, int x, int y, const OvAlive& alive)
{
  if (event.isFromMouseEmulation()) {
    if (belongsToCanvas(mCapturedView))
      return getCapturedView()->handleEvent(event);
    return false;
  }
  OvPickedViews picks(*this, x, y, alive);
  const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
  OvGraphics::OvGraphicsViewMultiPass* offered = nullptr;
  for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
    if (!view->isEnabled())
      continue;
    offered = view;
    const bool used = view->handleEvent(event);
    if (alive.isNull())
      return used;
    if (used) {
      if (!belongsToCanvas(mCapturedView))
        mCapturedView.reset(view);
      mFocusedView.reset(view);
      return true;
    }
  }
  if (offered != nullptr) {
    mCapturedView.reset(offered);
    mFocusedView.reset(offered);
  }
  return false;
}

bool OvQEventCanvasProvider::routeRelease(OvEvent& event, int x, int y, const OvAlive& alive)
{
  bool handled = false;
  if (belongsToCanvas(mCapturedView)) {
    event.mFromStrongFocus = true;
    handled = getCapturedView()->handleEvent(event);
  } else if (!event.isFromMouseEmulation()) {
    OvPickedViews picks(*this, x, y, alive);
    const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
    for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
      if (!view->isEnabled())
        continue;
      handled = view->handleEvent(event);
      if (handled || alive.isNull())
        break;
    }
  }
  if (alive.isNull())
    return handled;
  if (event.getType() == OvEvent::eEventButtonReleased && !hasMouseButtons(event))
    mCapturedView.reset(nullptr);
  return handled;
}

bool OvQEventCanvasProvider::routeMove(OvEvent& event, int x, int y, const OvAlive& alive)
{
  if (event.getType() == OvEvent::eEventMove && getCapturedView() != nullptr && !event.isFromMouseEmulation() &&
      !hasMouseButtons(event))
    mCapturedView.reset(nullptr);
  bool handled = false;
  OvGraphics::OvGraphicsViewMultiPass* target = nullptr;
  if (belongsToCanvas(mCapturedView)) {
    event.mFromStrongFocus = true;
    target = getCapturedView();
    handled = target->handleEvent(event);
    if (alive.isNull())
      return handled;
  } else if (!event.isFromMouseEmulation()) {
    OvPickedViews picks(*this, x, y, alive);
    const std::vector<OvGraphics::OvGraphicsViewMultiPass*>& picked = picks.get();
    for (OvGraphics::OvGraphicsViewMultiPass* view : picked) {
      handled = view->handleEvent(event);
      if (alive.isNull())
        return handled;
      if (handled) {
        target = view;
        break;
      }
    }
    OvGraphics::OvGraphicsViewMultiPass* hovered = getHoveredView();
    if (target != hovered) {
      const int ratio = static_cast<int>(getPixelRatio());
      OvEvent crossing;
      crossing.mX = x / ratio;
      crossing.mY = y / ratio;
      crossing.mButtons = event.getButtons();
      // The target may destroy the hovered view as it enters: guard it meanwhile.
      OvFoundation::OvGuardedObject left(hovered);
      if (target != nullptr) {
        crossing.mType = OvEvent::eEventEnter;
        target->handleEvent(crossing);
        if (alive.isNull())
          return handled;
      }
      if (OvGraphics::OvGraphicsViewMultiPass* leaving = viewOf(left)) {
        crossing.mType = OvEvent::eEventLeave;
        crossing.setInternalEventReturn(OvEvent::eReturnNotSet);
        leaving->handleEvent(crossing);
        if (alive.isNull())
          return handled;
      }
      mHoveredView.reset(target);
    }
  }
  if (mMouseFocusPolicy == eFocusFollowsMouse && !event.isFromMouseEmulation())
    mFocusedView.reset(target);
  return handled;
}

void OvQEventCanvasProvider::setInputEvent(OvEvent& event)
{
  OvGraphics::OvCanvas* canvas = getCanvas();
  if (canvas == nullptr)
    return;
  int x = event.getX();
  int y = event.getY();
  canvas->stereoTransformPoint(event.getX(), event.getY(), &x, &y);
  const OvAlive alive(this);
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
    handled = routePress(event, x, y, alive);
    break;
  case OvEvent::eEventButtonReleased:
  case OvEvent::eEventTouchEnd:
    handled = routeRelease(event, x, y, alive);
    break;
  case OvEvent::eEventWheel:
  case OvEvent::eEventMove:
  case OvEvent::eEventTouchUpdate:
    handled = routeMove(event, x, y, alive);
    break;
  default:
    handled = canvas->setInputEvent(event);
    break;
  }
  if (handled || alive.isNull())
    return;
  const bool used = canvas->handleEvent(event);
  if (alive.isNull())
    return;
  const OvEvent::OvEventType type = event.getType();
  if (used && (type == OvEvent::eEventButtonPressed || type == OvEvent::eEventDoubleClicked ||
               type == OvEvent::eEventTouchBegin))
    mFocusedView.reset(nullptr);
}

} // namespace OvApplication
