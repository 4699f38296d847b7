/*
 * Runs a canvas's frame and keeps its device, size, output and view lists in step. The renderer
 * task checks that there is something to draw and an open device, makes the device current, draws
 * the views once or, in stereo, twice, and then swaps. initialize() has to supply the device
 * before a frame can be drawn. Deleting the canvas or moving an open one to another window during
 * its own frame is handed to OvFrameEnds, which acts when the frame is over.
 */
#include "GraphicsPackage/OvCanvas.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include <algorithm>
#include <vector>

using namespace OvGraphics;

// The members that reach the views and the event handler are beside the view classes
// (ViewPackage/Src/OvCanvasViews.cpp): the destructor and the constructor that the others
// delegate to among them, as both end the event handler's holder.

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

// Null and the shared default buffer both answer false, which keeps the canvas from holding or
// resizing them.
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

// The hidden flag is kept apart from the task's own setting, so clearing it brings back whatever
// was set there.
bool OvCanvas::OvRendererTask::isEnabled() const
{
  return !mDisabledBecauseHidden && OvFoundation::OvTask::isEnabled();
}

bool OvCanvas::OvRendererTask::isEnabledOnce() const
{
  // With active stereo at the left side the answer is false, and the task's own one-time setting
  // is not consulted.
  if (mCanvas->mStereoMode == eStereoActive && mCanvas->mStereoSide == OvCanvasSection::eLeftSide)
    return false;
  return OvFoundation::OvTask::isEnabledOnce();
}

void OvCanvas::OvRendererTask::update()
{
  OvCanvas& canvas = *mCanvas;
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass for an
  // empty canvas.
  if (static_cast<uint64_t>(canvas.mWidth) * canvas.mHeight == 0)
    return;
  // Brings the combined multi-pass list up to date before it is tested for being empty below.
  canvas.validateGraphicsViewMultiPassVector();
  OvGraphicsDevice* device = canvas.mDevice;
  if (device == nullptr || !device->isActive() ||
      (canvas.mGraphicsViews.empty() && canvas.mAllGraphicsViewsMultiPass.empty()))
    return;
  if (mAutoMakeCurrentEnabled)
    OvGraphicsDeviceManager::get()->setCurrent(device, false);
  // An order of 0 turns this synchronisation off.
  if (mAutoSynchronizationOrder != 0)
    device->synchronizeState(mAutoSynchronizationOrder);
  // Remembered before drawing, so the release and the later bind of the attached texture stay
  // paired even if a view changes the output buffer.
  const bool toDevice = canvas.mOutputFrameBuffer == OvFrameBuffer::msDefault;
  if (toDevice)
    device->releaseCanvasAttachedTexture();
  // A view may delete the canvas, this task with it: nothing of either is touched after.
  const OvFoundation::OvObjectEndWatch ends;
  bool shown = false;
  {
    // What the frame ends meanwhile ends as it is over: the views taken off the canvas to end,
    // the canvas itself when its window closed (nothing more is shown then), its device when a
    // view deleted it.
    const OvFrameEnds::Drawing drawing(&canvas);
    canvas.renderViews(*device);
    // The second pass of a stereo frame. Whether the canvas has ended must be asked first, since
    // its members can be read only while it exists.
    if (!ends.hasEnded(&canvas) && canvas.mStereoMode != eStereoOff && !canvas.mEndingAfterFrame)
      canvas.renderViews(*device);
    // Worked out inside the block because the work put off until the end of the frame, deleting
    // the canvas included, may run when the Drawing goes. That is why the canvas is asked about
    // again just below.
    shown = !ends.hasEnded(&canvas) && !canvas.mEndingAfterFrame;
  }
  if (!shown || ends.hasEnded(&canvas))
    return;
  // Its device ended or closed by the frame (the canvas finalised meanwhile): nothing to show.
  if (canvas.mDevice != device || !device->isActive())
    return;
  if (toDevice) {
    // Turning automatic swapping off leaves the swap to the caller, but the attached texture is
    // bound again either way.
    if (mAutoSwapEnabled)
      device->swapCanvas();
    device->bindCanvasAttachedTexture();
  }
}

void OvCanvas::endAfterFrame()
{
  // During a frame the flag makes update() skip the second stereo pass and the swap. The canvas
  // must have been created with new, as it ends by deleting itself.
  if (OvFrameEnds::isDrawing(this))
    mEndingAfterFrame = true;
  OvFrameEnds::end(
      this, [this] { delete this; }, this);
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

// Takes hold of the buffer and adopts its size. With null or the default buffer the canvas stays
// at 256 x 256.
OvCanvas::OvCanvas(OvFrameBuffer* frameBuffer)
  : OvCanvas(256, 256, 0)
{
  if (isOwnFrameBuffer(frameBuffer)) {
    mOwnOutputFrameBuffer.reset(frameBuffer);
    mOutputFrameBuffer = frameBuffer;
    // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
    mWidth = static_cast<unsigned>(std::max(frameBuffer->getWidth(), 0));
    mHeight = static_cast<unsigned>(std::max(frameBuffer->getHeight(), 0));
  }
}

// The texture is held even if it has no image, in which case the size stays 256 x 256.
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

// ---- Device

bool OvCanvas::initialize(const OvGraphicsDeviceFormat& format, bool fromCurrentContext)
{
  if (!format.isValid())
    return false;
  if (mDevice != nullptr) {
    // Opened again during the frame that finalised the canvas: the device stays open after it.
    OvFrameEnds::forget(mDevice);
    // A device that is already open is closed before it is opened with the new format.
    if (mDevice->isActive())
      mDevice->finalize();
    mDevice->initialize(this, format, false);
  } else if (OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get()) {
    mDevice = manager->createDevice(this, format, fromCurrentContext);
    // Ownership is noted just for a device created here, and not when creation failed.
    mOwnsDevice = mDevice != nullptr;
  }
  // Reached with null when there is no device manager or it could not create a device; the views
  // are then left alone.
  if (mDevice == nullptr)
    return false;
  attachCanvasToViews(true);
  return true;
}

// Stores the window id and, if the device is open, closes it and opens it again on the new window.
// The result is that of the reopening; it is true when there was nothing to reopen or the change
// was put off.
bool OvCanvas::setWindowId(uintptr_t windowId)
{
  // A double-buffered, non-stereo format of 640 x 480, unless the device has its own.
  OvGraphicsDeviceFormat format(640, 480, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false);
  bool fromCurrentContext = false;
  const bool reopen = mDevice != nullptr && mDevice->isActive();
  if (reopen && OvFrameEnds::isDrawing(this)) {
    // Asked while the canvas draws (by a pass, a render signal, its window reparented meanwhile):
    // the views go on drawing with the device, which closes and opens on the new window once the
    // frame is over. A later change asked meanwhile replaces this one.
    OvFrameEnds::end(
        this, [this, windowId] { setWindowId(windowId); }, &mWindowId);
    return true;
  }
  if (reopen) {
    // The format and the context's ownership are taken before finalize(), so the reopened device
    // keeps its own settings instead of the 640 x 480 default.
    if (mDevice->getGraphicsDeviceFormat() != nullptr)
      format = *mDevice->getGraphicsDeviceFormat();
    fromCurrentContext = !mDevice->isRenderingContextOwned();
    mDevice->finalize();
  }
  // Set before the device opens, so that a device asking the canvas for its window gets the new
  // one.
  mWindowId = windowId;
  if (reopen)
    return mDevice->initialize(this, format, fromCurrentContext);
  return true;
}

void OvCanvas::copyParameters(const OvCanvas& other)
{
  // Unless both canvases have a device nothing is copied, the stereo mode included.
  if (mDevice == nullptr || other.mDevice == nullptr)
    return;
  mDevice->setDefaultProgramStateQuality(other.mDevice->getDefaultProgramStateQuality());
  setStereoMode(other.mStereoMode);
}

// ---- Size and output

void OvCanvas::setSize(unsigned width, unsigned height, bool resizeDevice)
{
  // An unchanged size sends no signal, which also stops a listener that sets the same size again
  // from looping.
  if (width == mWidth && height == mHeight)
    return;
  mWidth = width;
  mHeight = height;
  if (isOwnFrameBuffer(mOutputFrameBuffer))
    mOutputFrameBuffer->resize(width, height);
  // Device buffers are resized from here just for a canvas without a window id, and the caller can
  // decline it.
  if (mWindowId == 0 && resizeDevice && mDevice != nullptr)
    mDevice->resizeCanvasBuffers();
  // Sent last, so listeners find the new size and resized buffers.
  sizeChanged();
}

void OvCanvas::setOutputFrameBuffer(OvFrameBuffer* frameBuffer)
{
  // Null stands for the default buffer, so mOutputFrameBuffer is not set to null here.
  if (frameBuffer == nullptr)
    frameBuffer = defaultFrameBuffer();
  if (frameBuffer == mOutputFrameBuffer)
    return;
  // Holds the new buffer, then lets the old one go.
  mOwnOutputFrameBuffer.reset(isOwnFrameBuffer(frameBuffer) ? frameBuffer : nullptr);
  mOutputFrameBuffer = frameBuffer;
  // Here the canvas follows the buffer, the opposite of setSize(): a 256 x 256 canvas given a 512
  // x 128 buffer becomes 512 x 128 and signals the change.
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
  // With three views, index 1 inserts at 1, while 3, 7 and -1 all append at 3. Any other negative
  // index, such as -2, is refused and leaves the output argument untouched.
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

// The slot must name the same canvas and method as in watch(), since it is what identifies the
// connection to drop.
void OvCanvas::unwatch(OvFoundation::OvObject& view)
{
  view.editModifiedSignal().disconnect(
      OvFoundation::OvSlot4<OvCanvas, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(this, &OvCanvas::viewModified));
}

// A view that is not on this canvas gives null and is not destroyed, whatever the flag says.
OvGraphicsView* OvCanvas::removeGraphicsView(OvGraphicsView& view, bool destroy)
{
  const int index = getGraphicsViewIndex(view);
  return index < 0 ? nullptr : removeGraphicsView(static_cast<unsigned>(index), destroy);
}

OvGraphicsViewMultiPass* OvCanvas::removeGraphicsViewMultiPass(OvGraphicsViewMultiPass& view, bool destroy)
{
  const int index = getGraphicsViewMultiPassIndex(view);
  return index < 0 ? nullptr : removeGraphicsViewMultiPass(static_cast<unsigned>(index), destroy);
}

// Compares addresses, so an equal copy of a view is not found; the result is then -1.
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

// If either index is out of range, neither view moves.
void OvCanvas::swapGraphicsViews(unsigned first, unsigned second)
{
  if (first < mGraphicsViews.size() && second < mGraphicsViews.size())
    std::swap(mGraphicsViews[first], mGraphicsViews[second]);
}

// A view not on the canvas has index -1, which becomes 4294967295 as unsigned and fails the range
// test, so nothing is swapped.
void OvCanvas::swapGraphicsViews(const OvGraphicsView& first, const OvGraphicsView& second)
{
  swapGraphicsViews(static_cast<unsigned>(getGraphicsViewIndex(first)),
                    static_cast<unsigned>(getGraphicsViewIndex(second)));
}

void OvCanvas::swapGraphicsViewsMultiPass(unsigned first, unsigned second)
{
  if (first >= mGraphicsViewsMultiPass.size() || second >= mGraphicsViewsMultiPass.size())
    return;
  std::swap(mGraphicsViewsMultiPass[first], mGraphicsViewsMultiPass[second]);
  // The combined list has to be rebuilt after the order changes; getAllGraphicsViewsMultiPass()
  // and update() validate it before use.
  invalidateGraphicsViewMultiPassVector();
}

void OvCanvas::swapGraphicsViewsMultiPass(const OvGraphicsViewMultiPass& first, const OvGraphicsViewMultiPass& second)
{
  swapGraphicsViewsMultiPass(static_cast<unsigned>(getGraphicsViewMultiPassIndex(first)),
                             static_cast<unsigned>(getGraphicsViewMultiPassIndex(second)));
}

// Returns the canvas's own list, not a copy, so it can change under a caller who keeps the
// reference while views change.
const std::vector<OvGraphicsViewMultiPass*>& OvCanvas::getAllGraphicsViewsMultiPass()
{
  validateGraphicsViewMultiPassVector();
  return mAllGraphicsViewsMultiPass;
}

// ---- Stereo

void OvCanvas::setStereoMode(OvStereoMode mode)
{
  // Automatic is settled at once and not stored: no device gives off, a stereo format gives
  // active, anything else side by side. A device opened later does not change the choice by
  // itself.
  if (mode == eStereoAutomatic) {
    if (mDevice == nullptr)
      mode = eStereoOff;
    else if (mDevice->getGraphicsDeviceFormat() != nullptr && mDevice->getGraphicsDeviceFormat()->isStereo())
      mode = eStereoActive;
    else
      mode = eStereoSideBySide;
  }
  mStereoMode = mode;
  // Any stereo mode starts at the left side.
  mStereoSide = mode != eStereoOff ? OvCanvasSection::eLeftSide : OvCanvasSection::eBothSides;
}

// Maps a point on the side-by-side picture to the view both halves show. On a 640 wide canvas, x =
// 400 lies in the right half and becomes 80, or 160 when squeezed, as each half then shows the
// full width. Other modes pass the point through, and either output pointer may be null.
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

// ---- Rendering

void OvCanvas::render()
{
  // Calls the task directly, so its enabled state is not tested here; the checks inside update()
  // still apply.
  mRendererTask.update();
}

// Just records the context, whose rectangle getRegion() then returns until unlock() resets it.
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

// Without a rectangle in the lock context, the region is the whole canvas from (0, 0).
OvFoundation::OvRect<int> OvCanvas::getRegion() const
{
  if (mLockContext.hasRectangle())
    return mLockContext.getRectangle();
  return OvFoundation::OvRect<int>(0, 0, int(mWidth), int(mHeight));
}

void OvCanvas::setViewportRectangle(const OvFoundation::OvRect<int>& rectangle)
{
  mViewport = rectangle;
  // The flag marks the rectangle as explicitly set, whatever its values.
  mHasViewport = true;
}

// ---- Signals and reflection

OV_CLASS_DEFINITION(OvCanvas, "OvCanvas", OvGraphicsObject, 0)
{
  // Objects made through reflection come from createCanvas(), hence from the default constructor
  // at 256 x 256.
  block.setFactory(&createCanvas);
  block.constructor<>();
  // Scripts may connect to and emit the canvas's signals.
  block.signal("sizeChanged", &OvCanvas::sizeChanged, OvFoundation::eAccessReadWrite);
  block.signal("requestChangeX11Visual", &OvCanvas::requestChangeX11Visual, OvFoundation::eAccessReadWrite);
  block.signal("graphicsViewMultiPassAdded", &OvCanvas::graphicsViewMultiPassAdded, OvFoundation::eAccessReadWrite);
  block.signal("graphicsViewMultiPassRemoved", &OvCanvas::graphicsViewMultiPassRemoved, OvFoundation::eAccessReadWrite);
}
