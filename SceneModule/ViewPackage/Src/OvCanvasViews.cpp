#include "GraphicsPackage/OvCanvas.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <algorithm>

// The canvas's members that reach its views and its event handler: its making and its end
// (both end the handler's holder), the views' attachment to its device, their lists, their
// rendering and the input offered to them. The rest of the canvas is
// GraphicsPackage/Src/OvCanvas.cpp.

using namespace OvGraphics;

namespace {

// `device` destroyed once the frame `canvas` draws is over, at once outside one.
void destroyDeviceAfterFrame(const OvCanvas* canvas, OvGraphicsDevice* device)
{
  OvFrameEnds::end(
      canvas,
      [device] {
        if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get())
          manager->destroyDevice(*device);
      },
      device);
}

} // namespace

OvCanvas::OvCanvas(unsigned width, unsigned height, uintptr_t windowId)
  : mRendererTask(*this)
  , mGraphicsViewMultiPassVectorValid(false)
  , mStereoMode(eStereoOff)
  , mSplitScreenMode(eSplitScreenSqueezed)
  , mStereoSide(OvCanvasSection::eBothSides)
  , mWidth(width)
  , mHeight(height)
  , mWindowId(windowId)
  , mDevice(nullptr)
  , mOwnsDevice(false)
  , mOutputFrameBuffer(OvFrameBuffer::msDefault)
{
}

OvCanvas::~OvCanvas()
{
  // Deleted otherwise while its end waited for its frame (see endAfterFrame).
  OvFrameEnds::forget(this);
  OvFrameEnds::forget(&mWindowId);
  while (!mGraphicsViews.empty()) {
    OvGraphicsView* view = mGraphicsViews.front();
    mGraphicsViews.erase(mGraphicsViews.begin());
    if (view->editCanvas() == this)
      view->detachCanvas();
    unwatch(*view);
    view->destroy();
  }
  while (!mGraphicsViewsMultiPass.empty()) {
    OvGraphicsViewMultiPass* view = mGraphicsViewsMultiPass.front();
    mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin());
    graphicsViewMultiPassRemoved(view);
    if (view->editCanvas() == this)
      view->detachCanvas();
    unwatch(*view);
    view->destroy();
  }
  mAllGraphicsViewsMultiPass.clear();
  if (mDevice != nullptr && mOwnsDevice && OvGraphicsDeviceManager::get() != nullptr) {
    // Deleted by a view it draws: the frame still draws with the device, which ends once the
    // frame is over.
    OvGraphicsDevice* device = mDevice;
    destroyDeviceAfterFrame(this, device);
  }
  mDevice = nullptr;
  // Let go of once the device, which binds it, is gone.
  mAttachedTexture.reset();
  mOwnOutputFrameBuffer.reset();
  mOutputFrameBuffer = nullptr;
  if (mEventHandler != nullptr) {
    mEventHandler->setCanvas(nullptr);
    mEventHandler = OvFoundation::OvRCPointer<OvCanvasEventHandler>();
  }
}

void OvCanvas::finalize(bool destroyDevice)
{
  if (mDevice == nullptr)
    return;
  if (destroyDevice && mOwnsDevice) {
    // Asked while the canvas draws (by a pass, a render signal, an event handled meanwhile): the
    // view drawing still draws with the device, which ends once the frame is over. The canvas has
    // none from now on.
    OvGraphicsDevice* device = mDevice;
    mDevice = nullptr;
    mOwnsDevice = false;
    destroyDeviceAfterFrame(this, device);
  } else if (mDevice->isActive()) {
    // Likewise the device closes once the frame is over: the views leave it at once.
    OvGraphicsDevice* device = mDevice;
    OvFrameEnds::end(
        this,
        [device] {
          if (device->isActive())
            device->finalize();
        },
        device);
  }
  for (OvGraphicsView* view : mGraphicsViews)
    view->detachCanvas();
  for (OvGraphicsViewMultiPass* view : mGraphicsViewsMultiPass)
    view->detachCanvas();
}

bool OvCanvas::attachCanvasToViews(bool force)
{
  if (mDevice == nullptr && !force)
    return false;
  // Attaching may not change the lists, but walk copies all the same.
  const std::vector<OvGraphicsView*> views = mGraphicsViews;
  for (OvGraphicsView* view : views)
    view->attachCanvas(this);
  const std::vector<OvGraphicsViewMultiPass*> multiPass = mGraphicsViewsMultiPass;
  for (OvGraphicsViewMultiPass* view : multiPass)
    view->attachCanvas(this);
  return mDevice != nullptr;
}

OvGraphicsObject* OvCanvas::clone() const
{
  OvCanvas* copy = new OvCanvas();
  if (mDevice != nullptr && mDevice->getGraphicsDeviceFormat() != nullptr)
    copy->initialize(*mDevice->getGraphicsDeviceFormat(), false);
  copy->setSize(mWidth, mHeight, true);
  for (const OvGraphicsView* view : mGraphicsViews)
    copy->insertGraphicsView(view->clone(), -1);
  for (const OvGraphicsViewMultiPass* view : mGraphicsViewsMultiPass)
    copy->insertGraphicsViewMultiPass(view->clone(), -1);
  return copy;
}

void OvCanvas::viewModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                            const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  for (auto it = mGraphicsViews.begin(); it != mGraphicsViews.end(); ++it)
    if (static_cast<const OvFoundation::OvObject*>(*it) == emitter) {
      mGraphicsViews.erase(it);
      return;
    }
  for (auto it = mGraphicsViewsMultiPass.begin(); it != mGraphicsViewsMultiPass.end(); ++it)
    if (static_cast<const OvFoundation::OvObject*>(*it) == emitter) {
      mGraphicsViewsMultiPass.erase(it);
      invalidateGraphicsViewMultiPassVector();
      return;
    }
}

bool OvCanvas::insertGraphicsView(OvGraphicsView* view, int index)
{
  if (view == nullptr)
    return false;
  if (view->editCanvas() != nullptr) {
    OvFoundation::OvError::create("OvCanvas::insertGraphicsView => The graphics view already exists in a canvas",
                                  OvFoundation::OvError::eWarning);
    return false;
  }
  // A view listed here while the canvas has no device has no canvas yet.
  if (getGraphicsViewIndex(*view) >= 0)
    return false;
  std::size_t at = 0;
  if (!insertionIndex(index, mGraphicsViews.size(), at))
    return false;
  mGraphicsViews.insert(mGraphicsViews.begin() + static_cast<std::ptrdiff_t>(at), view);
  if (mDevice != nullptr)
    view->attachCanvas(this);
  watch(*view);
  return true;
}

bool OvCanvas::insertGraphicsViewMultiPass(OvGraphicsViewMultiPass* view, int index)
{
  if (view == nullptr)
    return false;
  if (view->editParent() != nullptr) {
    OvFoundation::OvError::create(
        "OvCanvas::insertGraphicsViewMultiPass => A GMWP with a parent can't be added to the canvas",
        OvFoundation::OvError::eWarning);
    return false;
  }
  if (view->editCanvas() != nullptr) {
    OvFoundation::OvError::create(
        "OvCanvas::insertGraphicsViewMultiPass => The graphics view already exists in a canvas",
        OvFoundation::OvError::eWarning);
    return false;
  }
  if (getGraphicsViewMultiPassIndex(*view) >= 0)
    return false;
  std::size_t at = 0;
  if (!insertionIndex(index, mGraphicsViewsMultiPass.size(), at))
    return false;
  mGraphicsViewsMultiPass.insert(mGraphicsViewsMultiPass.begin() + static_cast<std::ptrdiff_t>(at), view);
  graphicsViewMultiPassAdded(view);
  invalidateGraphicsViewMultiPassVector();
  if (mDevice != nullptr)
    view->attachCanvas(this);
  watch(*view);
  return true;
}

OvGraphicsView* OvCanvas::removeGraphicsView(unsigned index, bool destroy)
{
  if (index >= mGraphicsViews.size())
    return nullptr;
  OvGraphicsView* view = mGraphicsViews[index];
  mGraphicsViews.erase(mGraphicsViews.begin() + index);
  // Attached here also without a device when the views were attached by force: a view that
  // leaves the canvas leaves it in either case, or it would stay bound to a canvas that no
  // longer lists it (and refuse every other one).
  if (view->editCanvas() == this)
    view->detachCanvas();
  unwatch(*view);
  if (destroy) {
    // The view may be the one drawing: it ends once the frame is done.
    endViewAfterFrame(*view);
    return nullptr;
  }
  return view;
}

OvGraphicsViewMultiPass* OvCanvas::removeGraphicsViewMultiPass(unsigned index, bool destroy)
{
  if (index >= mGraphicsViewsMultiPass.size())
    return nullptr;
  OvGraphicsViewMultiPass* view = mGraphicsViewsMultiPass[index];
  mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin() + index);
  graphicsViewMultiPassRemoved(view);
  if (view->editCanvas() == this)
    view->detachCanvas();
  unwatch(*view);
  invalidateGraphicsViewMultiPassVector();
  if (destroy) {
    endViewAfterFrame(*view);
    return nullptr;
  }
  return view;
}

void OvCanvas::endViewAfterFrame(OvFoundation::OvObject& view)
{
  OvFoundation::OvObject* ended = &view;
  OvFrameEnds::end(
      this, [ended] { ended->destroy(); }, ended);
}

void OvCanvas::validateGraphicsViewMultiPassVector()
{
  if (mGraphicsViewMultiPassVectorValid)
    return;
  mAllGraphicsViewsMultiPass.clear();
  for (OvGraphicsViewMultiPass* view : mGraphicsViewsMultiPass) {
    mAllGraphicsViewsMultiPass.push_back(view);
    const std::vector<OvGraphicsViewMultiPass*> descendants = view->getGraphicsViewsMultiPassRecurse();
    mAllGraphicsViewsMultiPass.insert(mAllGraphicsViewsMultiPass.end(), descendants.begin(), descendants.end());
  }
  mGraphicsViewMultiPassVectorValid = true;
}

void OvCanvas::pickViews(int x, int y, std::vector<OvGraphicsViewMultiPass*>& out, bool firstOnly)
{
  validateGraphicsViewMultiPassVector();
  for (auto it = mAllGraphicsViewsMultiPass.rbegin(); it != mAllGraphicsViewsMultiPass.rend(); ++it) {
    OvGraphicsViewMultiPass* view = *it;
    if (!view->isEnabled())
      continue;
    const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
    if (x >= area.origin.x && x < area.origin.x + area.size.x && y >= area.origin.y &&
        y < area.origin.y + area.size.y) {
      out.push_back(view);
      if (firstOnly)
        return;
    }
  }
}

bool OvCanvas::handleEvent(const OvFoundation::OvInputEvent& event)
{
  // A view the dispatcher feeds may hand the canvas to another one: the call's own reference
  // keeps this one alive until it has dispatched the event.
  OvFoundation::OvRCPointer<OvCanvasEventHandler> handler = mEventHandler;
  return handler != nullptr && handler->handleEvent(event);
}

void OvCanvas::setEventHandler(OvCanvasEventHandler* handler)
{
  if (handler == mEventHandler.getPointer())
    return;
  mEventHandler = OvFoundation::OvRCPointer<OvCanvasEventHandler>(handler);
}

bool OvCanvas::setInputEvent(const OvFoundation::OvInputEvent& event)
{
  validateGraphicsViewMultiPassVector();
  // A handler may change the views: walk a copy, passing the views it ended. It may also end
  // the canvas (an author closing the editor that shows it): the walk then stops.
  const std::vector<OvGraphicsViewMultiPass*> views = mAllGraphicsViewsMultiPass;
  const OvFoundation::OvObjectEndWatch ends;
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    OvGraphicsViewMultiPass* view = *it;
    if (ends.hasEnded(view) || !view->isEnabled())
      continue;
    if (view->handleEvent(event))
      return true;
    if (ends.hasEnded(this))
      return false;
  }
  return false;
}

void OvCanvas::renderViews(OvGraphicsDevice& device)
{
  if (mStereoMode == eStereoActive)
    device.setCanvasSide(mStereoSide);
  validateGraphicsViewMultiPassVector();
  // The views of the frame are those listed when it starts, each drawn once in that order:
  // a view may insert, remove or reorder views while it draws, which shows from the next frame
  // on, and one taken off the canvas is not drawn. A canvas whose window closed during the
  // frame draws no further view.
  const std::vector<OvGraphicsViewMultiPass*> multiPassViews = mAllGraphicsViewsMultiPass;
  const std::vector<OvGraphicsView*> graphicsViews = mGraphicsViews;
  // A view may delete the canvas: nothing of it is touched after.
  const OvFoundation::OvObjectEndWatch ends;
  for (OvGraphicsViewMultiPass* view : multiPassViews) {
    if (mEndingAfterFrame)
      break;
    validateGraphicsViewMultiPassVector();
    if (std::find(mAllGraphicsViewsMultiPass.begin(), mAllGraphicsViewsMultiPass.end(), view) !=
        mAllGraphicsViewsMultiPass.end())
      view->render();
    if (ends.hasEnded(this))
      return;
  }
  for (OvGraphicsView* view : graphicsViews) {
    if (mEndingAfterFrame)
      break;
    if (std::find(mGraphicsViews.begin(), mGraphicsViews.end(), view) != mGraphicsViews.end())
      view->render();
    if (ends.hasEnded(this))
      return;
  }
  if (mStereoSide == OvCanvasSection::eLeftSide)
    mStereoSide = OvCanvasSection::eRightSide;
  else if (mStereoSide == OvCanvasSection::eRightSide)
    mStereoSide = OvCanvasSection::eLeftSide;
  else
    mStereoSide = OvCanvasSection::eBothSides;
}
