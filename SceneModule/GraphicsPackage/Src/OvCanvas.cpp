#include "GraphicsPackage/OvCanvas.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <algorithm>

using namespace OvGraphics;

const char* const OvCanvas::OvRendererTask::msDefaultRendererTaskName = "RendererTask";

namespace {

OvFoundation::OvObject* createCanvas()
{
  return new OvCanvas();
}

OvFrameBuffer* defaultFrameBuffer()
{
  return OvFrameBuffer::msDefault;
}

bool isOwnFrameBuffer(const OvFrameBuffer* frameBuffer)
{
  return frameBuffer != nullptr && frameBuffer != OvFrameBuffer::msDefault;
}

} // namespace

// ---- Renderer task

OvCanvas::OvRendererTask::OvRendererTask(OvCanvas& canvas)
  : mCanvas(&canvas)
  , mAutoSynchronizationOrder(0xFFFFFFFEu)
  , mAutoSwapEnabled(true)
  , mAutoMakeCurrentEnabled(true)
  , mDisabledBecauseHidden(false)
{
  setName(msDefaultRendererTaskName);
}

bool OvCanvas::OvRendererTask::isEnabled() const
{
  return !mDisabledBecauseHidden && OvFoundation::OvTask::isEnabled();
}

bool OvCanvas::OvRendererTask::isEnabledOnce() const
{
  if (mCanvas->mStereoMode == eStereoActive && mCanvas->mStereoSide == OvCanvasSection::eLeftSide)
    return false;
  return OvFoundation::OvTask::isEnabledOnce();
}

void OvCanvas::OvRendererTask::update()
{
  OvCanvas& canvas = *mCanvas;
  if (static_cast<uint64_t>(canvas.mWidth) * canvas.mHeight == 0)
    return;
  canvas.validateGraphicsViewMultiPassVector();
  OvGraphicsDevice* device = canvas.mDevice;
  if (device == nullptr || !device->isActive() ||
      (canvas.mGraphicsViews.empty() && canvas.mAllGraphicsViewsMultiPass.empty()))
    return;
  if (mAutoMakeCurrentEnabled)
    OvGraphicsDeviceManager::get()->setCurrent(device, false);
  if (mAutoSynchronizationOrder != 0)
    device->synchronizeState(mAutoSynchronizationOrder);
  const bool toDevice = canvas.mOutputFrameBuffer == OvFrameBuffer::msDefault;
  if (toDevice)
    device->releaseCanvasAttachedTexture();
  canvas.renderViews(*device);
  if (canvas.mStereoMode != eStereoOff)
    canvas.renderViews(*device);
  if (toDevice) {
    if (mAutoSwapEnabled)
      device->swapCanvas();
    device->bindCanvasAttachedTexture();
  }
}

// ---- Construction

OvCanvas* OvCanvas::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvCanvas*>(object);
}

OvCanvas::OvCanvas()
  : OvCanvas(256, 256, 0)
{
}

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
  , mOutputFrameBuffer(defaultFrameBuffer())
{
}

OvCanvas::OvCanvas(OvFrameBuffer* frameBuffer)
  : OvCanvas(256, 256, 0)
{
  if (isOwnFrameBuffer(frameBuffer)) {
    mOwnOutputFrameBuffer.reset(frameBuffer);
    mOutputFrameBuffer = frameBuffer;
    mWidth = static_cast<unsigned>(std::max(frameBuffer->getWidth(), 0));
    mHeight = static_cast<unsigned>(std::max(frameBuffer->getHeight(), 0));
  }
}

OvCanvas::OvCanvas(OvTexture* texture)
  : OvCanvas(256, 256, 0)
{
  mAttachedTexture.reset(texture);
  if (texture == nullptr)
    return;
  // The size of the image the device's buffer is copied into.
  if (const OvImage* image = texture->getImageSet(OvTexture::ePositiveX).getImage(0)) {
    mWidth = image->getWidth();
    mHeight = image->getHeight();
  }
}

OvCanvas::~OvCanvas()
{
  while (!mGraphicsViews.empty()) {
    OvGraphicsView* view = mGraphicsViews.front();
    mGraphicsViews.erase(mGraphicsViews.begin());
    if (mDevice != nullptr)
      view->detachCanvas();
    unwatch(*view);
    view->destroy();
  }
  while (!mGraphicsViewsMultiPass.empty()) {
    OvGraphicsViewMultiPass* view = mGraphicsViewsMultiPass.front();
    mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin());
    graphicsViewMultiPassRemoved(view);
    if (mDevice != nullptr)
      view->detachCanvas();
    unwatch(*view);
    view->destroy();
  }
  mAllGraphicsViewsMultiPass.clear();
  if (mDevice != nullptr && mOwnsDevice && OvGraphicsDeviceManager::get() != nullptr)
    OvGraphicsDeviceManager::get()->destroyDevice(*mDevice);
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

// ---- Device

bool OvCanvas::initialize(const OvGraphicsDeviceFormat& format, bool fromCurrentContext)
{
  if (!format.isValid())
    return false;
  if (mDevice != nullptr) {
    if (mDevice->isActive())
      mDevice->finalize();
    mDevice->initialize(this, format, false);
  } else if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get()) {
    mDevice = manager->createDevice(this, format, fromCurrentContext);
    mOwnsDevice = mDevice != nullptr;
  }
  if (mDevice == nullptr)
    return false;
  attachCanvasToViews(true);
  return true;
}

void OvCanvas::finalize(bool destroyDevice)
{
  if (mDevice == nullptr)
    return;
  if (destroyDevice && mOwnsDevice) {
    OvGraphicsDeviceManager::get()->destroyDevice(*mDevice);
    mDevice = nullptr;
    mOwnsDevice = false;
  } else if (mDevice->isActive()) {
    mDevice->finalize();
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

bool OvCanvas::setWindowId(uintptr_t windowId)
{
  // A double-buffered, non-stereo format of 640 x 480, unless the device has its own.
  OvGraphicsDeviceFormat format(640, 480, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false);
  bool fromCurrentContext = false;
  const bool reopen = mDevice != nullptr && mDevice->isActive();
  if (reopen) {
    if (mDevice->getGraphicsDeviceFormat() != nullptr)
      format = *mDevice->getGraphicsDeviceFormat();
    fromCurrentContext = !mDevice->isRenderingContextOwned();
    mDevice->finalize();
  }
  mWindowId = windowId;
  if (reopen)
    return mDevice->initialize(this, format, fromCurrentContext);
  return true;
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

void OvCanvas::copyParameters(const OvCanvas& other)
{
  if (mDevice == nullptr || other.mDevice == nullptr)
    return;
  mDevice->setDefaultProgramStateQuality(other.mDevice->getDefaultProgramStateQuality());
  setStereoMode(other.mStereoMode);
}

// ---- Size and output

void OvCanvas::setSize(unsigned width, unsigned height, bool resizeDevice)
{
  if (width == mWidth && height == mHeight)
    return;
  mWidth = width;
  mHeight = height;
  if (isOwnFrameBuffer(mOutputFrameBuffer))
    mOutputFrameBuffer->resize(width, height);
  if (mWindowId == 0 && resizeDevice && mDevice != nullptr)
    mDevice->resizeCanvasBuffers();
  sizeChanged();
}

void OvCanvas::setOutputFrameBuffer(OvFrameBuffer* frameBuffer)
{
  if (frameBuffer == nullptr)
    frameBuffer = defaultFrameBuffer();
  if (frameBuffer == mOutputFrameBuffer)
    return;
  // Holds the new buffer, then lets the old one go.
  mOwnOutputFrameBuffer.reset(isOwnFrameBuffer(frameBuffer) ? frameBuffer : nullptr);
  mOutputFrameBuffer = frameBuffer;
  if (isOwnFrameBuffer(frameBuffer) && (static_cast<unsigned>(frameBuffer->getWidth()) != mWidth ||
                                        static_cast<unsigned>(frameBuffer->getHeight()) != mHeight)) {
    mWidth = static_cast<unsigned>(std::max(frameBuffer->getWidth(), 0));
    mHeight = static_cast<unsigned>(std::max(frameBuffer->getHeight(), 0));
    frameBuffer->resize(mWidth, mHeight);
    sizeChanged();
  }
}

// ---- Views

bool OvCanvas::insertionIndex(int index, std::size_t count, std::size_t& at)
{
  if (index >= 0 && static_cast<std::size_t>(index) < count) {
    at = static_cast<std::size_t>(index);
    return true;
  }
  if (index == -1 || index >= 0) {
    at = count;
    return true;
  }
  return false;
}

void OvCanvas::watch(OvFoundation::OvObject& view)
{
  view.editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvCanvas, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(this, &OvCanvas::viewModified));
}

void OvCanvas::unwatch(OvFoundation::OvObject& view)
{
  view.editModifiedSignal().disconnect(
      OvFoundation::OvSlot4<OvCanvas, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(this, &OvCanvas::viewModified));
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

OvGraphicsView* OvCanvas::removeGraphicsView(OvGraphicsView& view, bool destroy)
{
  const int index = getGraphicsViewIndex(view);
  return index < 0 ? nullptr : removeGraphicsView(static_cast<unsigned>(index), destroy);
}

OvGraphicsView* OvCanvas::removeGraphicsView(unsigned index, bool destroy)
{
  if (index >= mGraphicsViews.size())
    return nullptr;
  OvGraphicsView* view = mGraphicsViews[index];
  mGraphicsViews.erase(mGraphicsViews.begin() + index);
  if (mDevice != nullptr)
    view->detachCanvas();
  unwatch(*view);
  if (destroy) {
    view->destroy();
    return nullptr;
  }
  return view;
}

OvGraphicsViewMultiPass* OvCanvas::removeGraphicsViewMultiPass(OvGraphicsViewMultiPass& view, bool destroy)
{
  const int index = getGraphicsViewMultiPassIndex(view);
  return index < 0 ? nullptr : removeGraphicsViewMultiPass(static_cast<unsigned>(index), destroy);
}

OvGraphicsViewMultiPass* OvCanvas::removeGraphicsViewMultiPass(unsigned index, bool destroy)
{
  if (index >= mGraphicsViewsMultiPass.size())
    return nullptr;
  OvGraphicsViewMultiPass* view = mGraphicsViewsMultiPass[index];
  mGraphicsViewsMultiPass.erase(mGraphicsViewsMultiPass.begin() + index);
  graphicsViewMultiPassRemoved(view);
  if (mDevice != nullptr)
    view->detachCanvas();
  unwatch(*view);
  invalidateGraphicsViewMultiPassVector();
  if (destroy) {
    view->destroy();
    return nullptr;
  }
  return view;
}

int OvCanvas::getGraphicsViewIndex(const OvGraphicsView& view) const
{
  const auto found = std::find(mGraphicsViews.begin(), mGraphicsViews.end(), &view);
  return found == mGraphicsViews.end() ? -1 : static_cast<int>(found - mGraphicsViews.begin());
}

int OvCanvas::getGraphicsViewMultiPassIndex(const OvGraphicsViewMultiPass& view) const
{
  const auto found = std::find(mGraphicsViewsMultiPass.begin(), mGraphicsViewsMultiPass.end(), &view);
  return found == mGraphicsViewsMultiPass.end() ? -1 : static_cast<int>(found - mGraphicsViewsMultiPass.begin());
}

OvGraphicsView* OvCanvas::getGraphicsView(unsigned index) const
{
  return index < mGraphicsViews.size() ? mGraphicsViews[index] : nullptr;
}

OvGraphicsViewMultiPass* OvCanvas::getGraphicsViewMultiPass(unsigned index) const
{
  return index < mGraphicsViewsMultiPass.size() ? mGraphicsViewsMultiPass[index] : nullptr;
}

void OvCanvas::swapGraphicsViews(unsigned first, unsigned second)
{
  if (first < mGraphicsViews.size() && second < mGraphicsViews.size())
    std::swap(mGraphicsViews[first], mGraphicsViews[second]);
}

void OvCanvas::swapGraphicsViewsMultiPass(unsigned first, unsigned second)
{
  if (first >= mGraphicsViewsMultiPass.size() || second >= mGraphicsViewsMultiPass.size())
    return;
  std::swap(mGraphicsViewsMultiPass[first], mGraphicsViewsMultiPass[second]);
  invalidateGraphicsViewMultiPassVector();
}

const std::vector<OvGraphicsViewMultiPass*>& OvCanvas::getAllGraphicsViewsMultiPass()
{
  validateGraphicsViewMultiPassVector();
  return mAllGraphicsViewsMultiPass;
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

// ---- Stereo

void OvCanvas::setStereoMode(OvStereoMode mode)
{
  if (mode == eStereoAutomatic) {
    if (mDevice == nullptr)
      mode = eStereoOff;
    else if (mDevice->getGraphicsDeviceFormat() != nullptr && mDevice->getGraphicsDeviceFormat()->isStereo())
      mode = eStereoActive;
    else
      mode = eStereoSideBySide;
  }
  mStereoMode = mode;
  mStereoSide = mode != eStereoOff ? OvCanvasSection::eLeftSide : OvCanvasSection::eBothSides;
}

void OvCanvas::stereoTransformPoint(int x, int y, int* outX, int* outY) const
{
  if (mStereoMode == eStereoSideBySide) {
    const int half = static_cast<int>(mWidth / 2);
    if (x >= half)
      x -= half;
    if (mSplitScreenMode == eSplitScreenSqueezed)
      x *= 2;
  }
  if (outX != nullptr)
    *outX = x;
  if (outY != nullptr)
    *outY = y;
}

// ---- Input

bool OvCanvas::handleEvent(const OvFoundation::OvInputEvent& event)
{
  return mEventHandler != nullptr && mEventHandler->handleEvent(event);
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
  // A handler may change the views: walk a copy.
  const std::vector<OvGraphicsViewMultiPass*> views = mAllGraphicsViewsMultiPass;
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if (!(*it)->isEnabled())
      continue;
    if ((*it)->handleEvent(event))
      return true;
  }
  return false;
}

// ---- Rendering

void OvCanvas::render()
{
  mRendererTask.update();
}

void OvCanvas::renderViews(OvGraphicsDevice& device)
{
  if (mStereoMode == eStereoActive)
    device.setCanvasSide(mStereoSide);
  validateGraphicsViewMultiPassVector();
  for (std::size_t i = 0; i < mAllGraphicsViewsMultiPass.size(); ++i) {
    mAllGraphicsViewsMultiPass[i]->render();
    validateGraphicsViewMultiPassVector();
  }
  for (std::size_t i = 0; i < mGraphicsViews.size(); ++i)
    mGraphicsViews[i]->render();
  if (mStereoSide == OvCanvasSection::eLeftSide)
    mStereoSide = OvCanvasSection::eRightSide;
  else if (mStereoSide == OvCanvasSection::eRightSide)
    mStereoSide = OvCanvasSection::eLeftSide;
  else
    mStereoSide = OvCanvasSection::eBothSides;
}

bool OvCanvas::lock(const OvLockContext& context)
{
  mLockContext = context;
  return true;
}

bool OvCanvas::unlock()
{
  mLockContext = OvLockContext();
  return true;
}

OvFoundation::OvRect<int> OvCanvas::getRegion() const
{
  if (mLockContext.hasRectangle())
    return mLockContext.getRectangle();
  return OvFoundation::OvRect<int>(0, 0, int(mWidth), int(mHeight));
}

void OvCanvas::setViewportRectangle(const OvFoundation::OvRect<int>& rectangle)
{
  mViewport = rectangle;
  mHasViewport = true;
}

// ---- Signals and reflection

OV_CLASS_DEFINITION(OvCanvas, "OvCanvas", OvGraphicsObject, 0)
{
  block.setFactory(&createCanvas);
  block.constructor<>();
  // Scripts may connect to and emit the canvas's signals.
  block.signal("sizeChanged", &OvCanvas::sizeChanged, OvFoundation::eAccessReadWrite);
  block.signal("requestChangeX11Visual", &OvCanvas::requestChangeX11Visual, OvFoundation::eAccessReadWrite);
  block.signal("graphicsViewMultiPassAdded", &OvCanvas::graphicsViewMultiPassAdded, OvFoundation::eAccessReadWrite);
  block.signal("graphicsViewMultiPassRemoved", &OvCanvas::graphicsViewMultiPassRemoved, OvFoundation::eAccessReadWrite);
}
