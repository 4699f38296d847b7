/*
 * Sets up, clears and finishes one rendering pass, and converts between window pixels and world
 * space through the pass's view. render fits the viewport with adaptView, then runs preRender,
 * doRender and postRender; for the last pass, the clear order of the context's view is swapped in
 * around them. Size, format and mipmap setters rebuild a managed frame buffer when it no longer
 * matches, and changes of clear order or viewport coverage rerun the scissor rule. The ray and
 * projection queries also call adaptView, so they can change the viewport and projection that
 * rendering uses.
 */
#include "ViewPackage/OvGraphicsPass.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvViewClear.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"

#include <cmath>

namespace OvGraphics {

namespace {

// The 18 low bits. internalRegenerateFrameBuffer masks an inverted request with it: for a request
// of 0x1, the bits to switch off are 0x3FFFE.
const uint32_t cAllAttachments = 0x3FFFFu;

using Detail::releaseDeviceState;

// These four properties alone decide whether a new format counts as a change and so whether a
// managed buffer is generated again.
bool sameFormat(const OvFrameBufferFormat& a, const OvFrameBufferFormat& b)
{
  return a.getNbColorBuffer() == b.getNbColorBuffer() &&
         a.getColorBufferPixelFormat() == b.getColorBufferPixelFormat() &&
         a.getZBufferPixelFormat() == b.getZBufferPixelFormat() &&
         a.getStencilBufferPixelFormat() == b.getStencilBufferPixelFormat();
}

// Raises each side to at least 1: a pass whose size is still (0, 0) gets a 1 x 1 frame buffer, and
// (0, 600) gives (1, 600). Compare a buffer's size with this result, not with mSize.
OvFoundation::OvVec2<int> effectiveSize(const OvFoundation::OvVec2<int>& size)
{
  return OvFoundation::OvVec2<int>(size.x < 1 ? 1 : size.x, size.y < 1 ? 1 : size.y);
}

// Sets an aspect-dependant projection again with the aspect ratio of a w x h viewport.
void fitAspect(OvProjection& projection, double aspect)
{
  // A nearly equal ratio leaves the projection untouched. Otherwise the vertical field of view, or
  // the height, is kept and the width follows the ratio.
  if (OvFoundation::isDoubleAlmostEqual(aspect, projection.getAspectRatio(), 4))
    return;
  if (projection.getProjectionType() == OvProjection::ePerspective)
    projection.setPerspective(projection.getVerticalFov(), aspect, projection.getNear(), projection.getFar());
  else
    projection.setOrthographic(projection.getHeight(), aspect, projection.getNear(), projection.getFar());
}

} // namespace

const OvGraphicsDevice* OvGraphicsPassRendererContext::getGraphicsDevice() const
{
  return editGraphicsDevice();
}

// Goes from view to canvas to device and gives null when the view or the canvas is missing;
// preRender then skips its whole setup.
OvGraphicsDevice* OvGraphicsPassRendererContext::editGraphicsDevice() const
{
  if (mView == nullptr || mView->editCanvas() == nullptr)
    return nullptr;
  return mView->editCanvas()->getGraphicsDevice();
}

// Gives the new pass its object info before any caller sees it. clone goes through here too and
// then assigns over the result.
OvGraphicsPass* OvGraphicsPass::create()
{
  OvGraphicsPass* pass = new OvGraphicsPass;
  if (!pass->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvGraphicsPass::OvGraphicsPass()
  : mSynchronizationOrder(0)
  , mClearOrder(OvGraphicsDevice::cDefaultClearOrder)
  , mColorState(new OvColorCanvasUnitState(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f)))
  , mDepthState(new OvDepthCanvasUnitState(1.0f))
  , mStencilState(new OvStencilCanvasUnitState(0u))
  , mStereoView(OvView::create())
  , mShowDebugFrameBuffers(true)
  , mDebugFrameBufferSize(0.25f)
  , mDepthPass(false)
  , mSavedClearOrder(OvGraphicsDevice::cDefaultClearOrder)
  , mView(OvView::create())
  , mSize(0, 0)
  , mProgramLabelId(OvProgramLabelManager::cDefaultLabelId)
  , mOutputMipmapAttachment(0)
  , mAutoScissor(true)
  , mScissorArea(false)
  , mFullViewport(false)
  , mManagedFrameBuffer(false)
{
  // The rule reads the clear order and the viewport flag, so it runs once both have their starting
  // values.
  applyScissorRule();
}

OvGraphicsPass::~OvGraphicsPass()
{
  releaseAll();
}

// Shared by finalize and the destructor, so it can run twice on one pass and must stay repeatable.
// Afterwards mView is null: getProjection, getViewpoint, setDepthRange and the others that
// dereference it must not be called.
void OvGraphicsPass::releaseAll()
{
  mView = nullptr;
  mStereoView = nullptr;
  releaseFrameBuffer();
  mDebugFrameBuffers.clear();
  releaseDeviceState(mColorState);
  releaseDeviceState(mDepthState);
  releaseDeviceState(mStencilState);
}

void OvGraphicsPass::finalize(bool)
{
  releaseAll();
}

OvGraphicsObject* OvGraphicsPass::clone() const
{
  OvGraphicsPass* copy = create();
  *copy = *this;
  return copy;
}

OvGraphicsPass& OvGraphicsPass::operator=(const OvGraphicsPass& other)
{
  if (this == &other)
    return *this;
  OvBaseGraphicsPass::operator=(other);
  // The rule runs again after the copy, so that an automatic scissor setting follows from this
  // pass's own clear order and viewport flag.
  mAutoScissor = other.mAutoScissor;
  applyScissorRule();
  return *this;
}

// In automatic mode the scissor is on when the clear order is not 0 and the viewport does not
// cover the whole target, which keeps a clear inside the viewport. With mAutoScissor off, the
// current setting stays. Code that changes one of these three inputs must call this afterwards.
void OvGraphicsPass::applyScissorRule()
{
  if (mAutoScissor)
    setScissorAreaActivation(mClearOrder != 0 && !mFullViewport);
}

void OvGraphicsPass::setClearOrder(uint32_t order)
{
  mClearOrder = order;
  applyScissorRule();
}

void OvGraphicsPass::setAutoScissor(bool automatic)
{
  mAutoScissor = automatic;
  applyScissorRule();
}

void OvGraphicsPass::setFullViewport(bool full)
{
  mFullViewport = full;
  applyScissorRule();
}

const OvProjection& OvGraphicsPass::getProjection() const
{
  return mView->getProjection();
}

OvProjection& OvGraphicsPass::editProjection()
{
  return mView->editProjection();
}

const OvViewpoint& OvGraphicsPass::getViewpoint() const
{
  return mView->getViewpoint();
}

OvViewpoint& OvGraphicsPass::editViewpoint()
{
  return mView->editViewpoint();
}

// The range lives in the view's viewport. setView copies that viewport into the new view, so the
// range survives a change of view.
void OvGraphicsPass::setDepthRange(float nearValue, float farValue)
{
  mView->editViewport().setMinimumZ(nearValue);
  mView->editViewport().setMaximumZ(farValue);
}

const OvFoundation::OvColor& OvGraphicsPass::getBackgroundColor() const
{
  return mColorState->getClearValue();
}

// The state object holds the value, and preRender hands that object to applyViewAndClear, so a
// change takes effect at the next preRender.
void OvGraphicsPass::setBackgroundColor(const OvFoundation::OvColor& color)
{
  mColorState->setClearValue(color);
}

void OvGraphicsPass::setClearDepthValue(float value)
{
  mDepthState->setClearValue(value);
}

void OvGraphicsPass::setClearStencilValue(uint32_t value)
{
  mStencilState->setClearValue(value);
}

void OvGraphicsPass::setProgramLabel(const std::string& label)
{
  // A label the manager does not know yet is added, and its new id is used. Without a manager the
  // pass keeps the id it had.
  if (OvProgramLabelManager* manager = OvProgramLabelManager::get()) {
    const int id = manager->getId(label);
    mProgramLabelId = id != OvProgramLabelManager::cInvalidLabelId ? id : manager->addLabel(label);
  }
}

void OvGraphicsPass::setDebugFrameBuffers(const std::vector<OvFrameBuffer*>& frameBuffers, float size)
{
  mDebugFrameBuffers = frameBuffers;
  mDebugFrameBufferSize = size;
  configureDebugFrameBuffers();
}

void OvGraphicsPass::releaseFrameBuffer()
{
  if (mFrameBuffer == nullptr)
    return;
  // Out of the pass before it may end.
  const OvGraphicsObjectPointer<OvFrameBuffer> frameBuffer = std::move(mFrameBuffer);
  frameBuffer->setPersistent(false);
}

void OvGraphicsPass::setFrameBuffer(OvFrameBuffer* frameBuffer, bool managed)
{
  // Null drops the current buffer but leaves the managed flag as it was. Passing the same buffer
  // again changes only the flag, which decides whether later setters may regenerate the buffer.
  if (frameBuffer != nullptr)
    mManagedFrameBuffer = managed;
  if (frameBuffer == mFrameBuffer.get())
    return;
  // Held before the old one goes: the old one may own the new one.
  OvGraphicsObjectPointer<OvFrameBuffer> held(frameBuffer);
  releaseFrameBuffer();
  mFrameBuffer = std::move(held);
}

// Brings the buffer in line with mSize, mFrameBufferFormat and mOutputMipmapAttachment, creating
// one if there is none. Mipmaps are settled last, because the attachment bits have to be read from
// the buffer as it is after generate.
void OvGraphicsPass::internalRegenerateFrameBuffer()
{
  if (mFrameBuffer == nullptr)
    mFrameBuffer.reset(OvFrameBuffer::create());
  const OvFoundation::OvVec2<int> size = effectiveSize(mSize);
  if (mFrameBuffer->getSize() != size || !sameFormat(mFrameBuffer->getFrameBufferFormat(), mFrameBufferFormat))
    mFrameBuffer->generate(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), mFrameBufferFormat);
  // Only attachments the buffer has are counted. If it has 0x1 and 0x3 is asked for, requested is
  // 0x1, and a buffer already at 0x1 is left alone.
  const uint32_t requested = mFrameBuffer->getAttachmentBitfield() & mOutputMipmapAttachment;
  if (mFrameBuffer->getMipmapEnabled() != requested) {
    mFrameBuffer->enableMipmap(~mOutputMipmapAttachment & cAllAttachments, false);
    mFrameBuffer->enableMipmap(mOutputMipmapAttachment, true);
  }
}

bool OvGraphicsPass::setSize(const OvFoundation::OvVec2<int>& size)
{
  if (size != mSize) {
    mSize = size;
    // The effective sizes are compared, so going from (0, 0) to (1, 1) updates mSize but rebuilds
    // nothing. A buffer that is not managed keeps its own size.
    if (mManagedFrameBuffer && mFrameBuffer != nullptr && mFrameBuffer->getSize() != effectiveSize(mSize))
      internalRegenerateFrameBuffer();
  }
  return true;
}

void OvGraphicsPass::setFrameBufferFormat(const OvFrameBufferFormat& format)
{
  if (sameFormat(format, mFrameBufferFormat))
    return;
  // Stored first, because internalRegenerateFrameBuffer takes the wanted format from the member.
  mFrameBufferFormat = format;
  if (mManagedFrameBuffer && mFrameBuffer != nullptr &&
      !sameFormat(mFrameBuffer->getFrameBufferFormat(), mFrameBufferFormat))
    internalRegenerateFrameBuffer();
}

void OvGraphicsPass::setOuputMipmapAttachment(uint32_t attachments)
{
  if (attachments == mOutputMipmapAttachment)
    return;
  // The full request is kept, even bits the present buffer has no attachment for, so that a buffer
  // generated later can honour them.
  mOutputMipmapAttachment = attachments;
  if (mManagedFrameBuffer && mFrameBuffer != nullptr &&
      (mFrameBuffer->getAttachmentBitfield() & attachments) != mFrameBuffer->getMipmapEnabled())
    internalRegenerateFrameBuffer();
}

bool OvGraphicsPass::configurePass(const OvPassParameters& parameters)
{
  setPriority(parameters.mPriority);
  setName(parameters.mName);
  // Dropping the old buffer first stops the setters below from regenerating it one by one, since
  // they skip that while mFrameBuffer is null. The size, format and mipmap bits are then all in
  // place for a single generation at the end.
  setFrameBuffer(nullptr, false);
  setSize(parameters.mWidth, parameters.mHeight);
  setResizeMode(parameters.mResizeMode);
  setOuputMipmapAttachment(parameters.mOutputMipmapAttachment);
  // The count is kept in eight bits, as the format stores it.
  setFrameBufferFormat(OvFrameBufferFormat(static_cast<uint8_t>(parameters.mNbColorBuffers),
                                           parameters.mColorPixelFormat, parameters.mZBufferPixelFormat,
                                           parameters.mStencilPixelFormat));
  if (parameters.mCreateFrameBuffer) {
    // setFrameBuffer leaves the flag alone when given null, so it is set here; without it, later
    // size or format changes would not reach the new buffer.
    mManagedFrameBuffer = true;
    internalRegenerateFrameBuffer();
  }
  if (!parameters.mProgramLabel.empty())
    setProgramLabel(parameters.mProgramLabel);
  return true;
}

void OvGraphicsPass::setView(OvView* view)
{
  if (view == nullptr || view == mView.get())
    return;
  OvGraphicsObjectPointer<OvView> held(view);
  // The incoming view's viewport is overwritten with the one in use, so the pass keeps its area
  // and depth range. A null view is ignored, and setting the current view again does nothing.
  if (mView != nullptr)
    view->setViewport(mView->getViewport());
  mView = std::move(held);
}

void OvGraphicsPass::beforeLastPassRendering(OvGraphicsPassRendererContext& context)
{
  // The last pass clears as the view asks, not as the pass was set up. setClearOrder also reruns
  // the scissor rule, so this has to come before preRender, which reads both results.
  mSavedClearOrder = getClearOrder();
  if (context.getView() != nullptr)
    setClearOrder(context.getView()->getClearOrder());
}

void OvGraphicsPass::afterLastPassRendering(OvGraphicsPassRendererContext&)
{
  // Puts the pass's own order back, so that the view's order does not carry over to a later render
  // in which this pass is not the last.
  setClearOrder(mSavedClearOrder);
}

void OvGraphicsPass::render(OvGraphicsPassRendererContext& context, bool fitToRenderFrameBuffer)
{
  if (!isEnabled())
    return;
  const OvFrameBuffer* target = context.getRenderFrameBuffer();
  // When fitting to a target, the relative area (0, 0, 1, 1) covers all of it: a 1024 x 512 buffer
  // gives a 1024 x 512 viewport. Otherwise the viewport follows the view's area on its canvas.
  // Either way it comes first, because preRender works from the fitted viewport.
  if (fitToRenderFrameBuffer && target != nullptr)
    adaptView(static_cast<unsigned>(target->getWidth()), static_cast<unsigned>(target->getHeight()), true,
              OvFoundation::OvRect<float>(0.0f, 0.0f, 1.0f, 1.0f), context.getView());
  else
    adaptView(context.getView());
  if (context.isLastPass()) {
    beforeLastPassRendering(context);
    preRender(context);
    doRender(context);
    postRender(context);
    afterLastPassRendering(context);
  } else {
    preRender(context);
    doRender(context);
    postRender(context);
  }
}

// Passes the view's area on in canvas pixels, so relative is false below. Without a view or a
// canvas the viewport stays as it is and the result is false.
bool OvGraphicsPass::adaptView(const OvGraphicsViewMultiPass* view)
{
  if (view == nullptr || view->getCanvas() == nullptr)
    return false;
  const OvCanvas* canvas = view->getCanvas();
  const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
  return adaptView(canvas->getWidth(), canvas->getHeight(), false,
                   OvFoundation::OvRect<float>(static_cast<float>(area.origin.x), static_cast<float>(area.origin.y),
                                               static_cast<float>(area.size.x), static_cast<float>(area.size.y)),
                   view);
}

// Fits the viewport to an area given in fractions of width and height when relative is true, or
// else in pixels. The result tells whether the viewport changed. If it already matches, the
// projection and the full-viewport flag are not touched either.
bool OvGraphicsPass::adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                               const OvGraphicsViewMultiPass*)
{
  OvView* view = getViewSafe();
  OvViewport& viewport = view->editViewport();
  int32_t x, y;
  uint32_t w, h;
  if (relative) {
    // Truncated before the comparison below: half of a width of 801 is 400.5 and is stored as 400.
    // Comparing 400.5 with the stored value would report a change on each call.
    x = static_cast<int32_t>(std::trunc(static_cast<float>(width) * area.origin.x));
    y = static_cast<int32_t>(std::trunc(static_cast<float>(height) * area.origin.y));
    w = static_cast<uint32_t>(std::trunc(area.size.x * static_cast<float>(width)));
    h = static_cast<uint32_t>(std::trunc(area.size.y * static_cast<float>(height)));
    if (viewport.getPositionX() == x && viewport.getPositionY() == y && viewport.getWidth() == w &&
        viewport.getHeight() == h)
      return false;
  } else {
    if (static_cast<float>(viewport.getPositionX()) == area.origin.x &&
        static_cast<float>(viewport.getPositionY()) == area.origin.y &&
        static_cast<float>(viewport.getWidth()) == area.size.x &&
        static_cast<float>(viewport.getHeight()) == area.size.y)
      return false;
    x = static_cast<int32_t>(std::trunc(area.origin.x));
    y = static_cast<int32_t>(std::trunc(area.origin.y));
    // A negative extent is no extent.
    w = area.size.x > 0.0f ? static_cast<uint32_t>(std::trunc(area.size.x)) : 0u;
    h = area.size.y > 0.0f ? static_cast<uint32_t>(std::trunc(area.size.y)) : 0u;
  }
  viewport.setPositionX(x);
  viewport.setPositionY(y);
  viewport.setWidth(w);
  viewport.setHeight(h);
  OvProjection& projection = view->editProjection();
  // A height of 0 has no aspect ratio, so the projection keeps its last one and the division is
  // avoided. 800 x 600 gives about 1.333.
  if (projection.isAspectDependant() && h != 0)
    fitAspect(projection, static_cast<double>(w) / static_cast<double>(h));
  // Full means starting at (0, 0) with exactly the given width and height. The setter also reruns
  // the scissor rule, so a pass that fills its target clears without a scissor in automatic mode.
  setFullViewport(x == 0 && y == 0 && w == width && h == height);
  return true;
}

// Copies the viewport, projection and viewpoint matrix into mStereoView and, for side-by-side
// stereo, narrows that copy to the current eye's part. mView keeps the whole area, so the other
// eye starts from it again. Only x and width are narrowed; y and height stay as copied.
void OvGraphicsPass::computeStereoView(OvGraphicsPassRendererContext& context)
{
  OvGraphicsDevice* device = context.editGraphicsDevice();
  if (device != nullptr)
    device->editTransformSection().removeState();
  mStereoView->setViewport(mView->getViewport());
  mStereoView->setProjection(mView->getProjection());
  mStereoView->editViewpoint().setMatrix(mView->getViewpoint().getMatrix());
  const OvGraphicsViewMultiPass* view = context.getView();
  const OvCanvas* canvas = view != nullptr ? view->getCanvas() : nullptr;
  // Returning here leaves mStereoView a plain copy, so in other stereo modes an eye draws to the
  // full viewport.
  if (canvas == nullptr || canvas->getStereoMode() != OvCanvas::eStereoSideBySide || !renderStereoLeftAndRight())
    return;
  // The last pass draws the view's part of the canvas: its area in canvas pixels, halved for
  // each eye unless the split already halved it. A pass before it draws into a frame buffer of
  // its own size (its viewport spans that buffer, whatever the view's place on the canvas), of
  // which each eye takes one half.
  const OvFrameBuffer* target = context.getRenderFrameBuffer();
  const bool intoPassBuffer = !context.isLastPass() && target != nullptr && target != OvFrameBuffer::msDefault;
  int d = 2;
  OvFoundation::OvRect<int> area;
  int frameWidth = 0;
  if (intoPassBuffer) {
    const OvViewport& fitted = mView->getViewport();
    area = OvFoundation::OvRect<int>(fitted.getPositionX(), fitted.getPositionY(), static_cast<int>(fitted.getWidth()),
                                     static_cast<int>(fitted.getHeight()));
    frameWidth = target->getWidth();
  } else {
    d = canvas->getSplitScreenMode() == OvCanvas::eSplitScreenHalfWidth ? 1 : 2;
    area = view->getAreaPixels(true);
    frameWidth = static_cast<int>(canvas->getWidth());
  }
  // The eye's rectangle runs between the two edges of the view's area, each divided on its
  // own, so that views that meet share their edge columns in each eye too.
  int64_t left = area.origin.x / d;
  // Views from 0 to 101 and from 101 to 200 become 0 to 50 and 50 to 100. Halving the second
  // view's width of 99 instead would give 49 and leave a column undrawn. The sum is made in 64
  // bits so that it cannot overflow.
  int64_t right = (int64_t(area.origin.x) + area.size.x) / d;
  if (canvas->getStereoSide() == OvCanvasSection::eRightSide) {
    // The right eye starts at half the width, rounded down: of an odd width it has one column
    // more than the left eye, and the view's edges stretch over it so that the last column is
    // drawn too.
    const int64_t half = frameWidth / 2;
    const int64_t wide = int64_t(frameWidth) - half;
    // For a frame 801 wide, half is 400 and wide is 401. The edges 0 and 400 of a full-width view
    // stretch to 0 and 401, then shift to 400 and 801. An even width needs no stretch. The test on
    // half avoids dividing by 0 when the frame is 0 or 1 wide.
    if (half > 0 && wide != half) {
      left = left * wide / half;
      right = right * wide / half;
    }
    left += half;
    right += half;
  }
  OvViewport& viewport = mStereoView->editViewport();
  viewport.setPositionX(static_cast<int32_t>(left));
  // Edges that meet or cross give a width of 0; a negative difference would turn into a huge
  // unsigned width.
  viewport.setWidth(right > left ? static_cast<uint32_t>(right - left) : 0u);
}

void OvGraphicsPass::preRender(OvGraphicsPassRendererContext& context)
{
  OvGraphicsDevice* device = context.editGraphicsDevice();
  if (device == nullptr)
    return;
  if (mSynchronizationOrder != 0)
    device->synchronizeState(mSynchronizationOrder);
  device->setProgramLabelId(mProgramLabelId);
  // Bound before applyViewAndClear, so that the clear reaches this pass's target and not the
  // buffer that was bound earlier. Without a target in the context, the current binding stays.
  if (OvFrameBuffer* target = context.editRenderFrameBuffer())
    device->setFrameBuffer(*target);
  const OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
  const OvView* view = mView.get();
  // A local copy: side-by-side stereo can force the scissor on for this call while the pass's own
  // setting stays as it was.
  bool scissorArea = mScissorArea;
  if (canvas != nullptr && canvas->getStereoMode() != OvCanvas::eStereoOff && renderStereoLeftAndRight()) {
    computeStereoView(context);
    view = mStereoView.get();
    // Side by side, each eye has half of the target: the second eye's clear keeps to its half.
    if (canvas->getStereoMode() == OvCanvas::eStereoSideBySide)
      scissorArea = true;
  }
  Detail::applyViewAndClear(*device, *view, mClearOrder, scissorArea, *mColorState, *mDepthState, *mStencilState);
}

// Draws nothing. render calls it between preRender and postRender, so a plain pass sets up its
// target and view, clears, and ends.
void OvGraphicsPass::doRender(OvGraphicsPassRendererContext&) {}

// Builds mipmaps from what doRender has just drawn, so it must run after it. There is nothing to
// do when no attachment is asked for, or when the target is missing or is the default frame
// buffer.
void OvGraphicsPass::postRender(OvGraphicsPassRendererContext& context)
{
  OvFrameBuffer* target = context.editRenderFrameBuffer();
  if (mOutputMipmapAttachment == 0 || target == nullptr || target == OvFrameBuffer::msDefault)
    return;
  // The target comes from the context, so the mipmap request held by this pass does not prove that
  // the target has any enabled.
  if (!target->isMipmapEnabled()) {
    OvFoundation::OvException::create(
        "OvGraphicsPass::postRender(OvGraphicsPassRendererContext& pContext) : The graphics pass has been asked to "
        "generate mipmaps but the framebuffer used for rendering has not been told to hold any.");
    return;
  }
  const std::pair<uint32_t, uint32_t> result =
      target->generateMipmap(context.editGraphicsDevice(), mOutputMipmapAttachment);
  // A non-zero second value switches mipmaps off for the buffer and clears the request, so later
  // frames leave at the first test instead of trying again.
  if (result.second != 0) {
    target->enableMipmap(cAllAttachments, false);
    mOutputMipmapAttachment = 0;
  }
}

// ---- Picking and projection

void OvGraphicsPass::pick(const OvFoundation::OvRay<double>&, std::vector<OvIntersected*>&,
                          const OvIntersectionContext&)
{
}

// Like the ray version above, this overload and the two after it leave the list of intersections
// as the caller passed it.
void OvGraphicsPass::pick(const OvGraphicsViewMultiPass*, unsigned, unsigned, std::vector<OvIntersected*>&,
                          const OvIntersectionContext&)
{
}

void OvGraphicsPass::pick(const OvGraphicsViewMultiPass*, float, float, std::vector<OvIntersected*>&,
                          const OvIntersectionContext&)
{
}

void OvGraphicsPass::pick(const OvGraphicsViewMultiPass*, unsigned, unsigned, unsigned, unsigned,
                          std::vector<OvIntersected*>&, const OvIntersectionContext&)
{
}

// Rows are flipped over the whole canvas, not over the viewport, because a view may cover only
// part of it. Without a canvas the viewport's height is used.
double OvGraphicsPass::flipHeight(const OvGraphicsViewMultiPass* view) const
{
  const OvCanvas* canvas = view != nullptr ? view->getCanvas() : nullptr;
  if (canvas != nullptr)
    return static_cast<double>(canvas->getHeight());
  return static_cast<double>(getViewSafe()->getViewport().getHeight());
}

// Gives a pixel's place in the viewport, from 0 to 1 between its edges, with minus the near
// distance as z. In an 800 x 600 viewport at (0, 0), x 400 gives 0.5. Nothing is clamped: a pixel
// outside the viewport gives a value below 0 or above 1.
OvFoundation::OvVec3<float> OvGraphicsPass::getNormalizedPoint(const OvGraphicsViewMultiPass* view, int x, int y,
                                                               bool flipY)
{
  OvView* own = getViewSafe();
  if (own == nullptr)
    return OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  adaptView(view);
  const OvViewport& viewport = own->getViewport();
  // An empty viewport would mean dividing by zero. The zero point returned here is no clear error
  // signal, so getLocalRay asks hasArea itself.
  if (viewport.getWidth() == 0 || viewport.getHeight() == 0)
    return OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  float py = static_cast<float>(y);
  // The extra 1 maps row 0 of a canvas 600 high to row 599, the last one, and row 599 to 0.
  if (flipY)
    py = static_cast<float>(flipHeight(view)) - py - 1.0f;
  return OvFoundation::OvVec3<float>(
      (static_cast<float>(x) - static_cast<float>(viewport.getPositionX())) / static_cast<float>(viewport.getWidth()),
      (py - static_cast<float>(viewport.getPositionY())) / static_cast<float>(viewport.getHeight()),
      -static_cast<float>(own->getProjection().getNear()));
}

// Takes the same steps as getNormalizedPoint, but stays in double precision throughout.
OvFoundation::OvVec3<double> OvGraphicsPass::getNormalizedPointd(const OvGraphicsViewMultiPass* view, int x, int y,
                                                                 bool flipY)
{
  OvView* own = getViewSafe();
  if (own == nullptr)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  adaptView(view);
  const OvViewport& viewport = own->getViewport();
  if (viewport.getWidth() == 0 || viewport.getHeight() == 0)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  double py = static_cast<double>(y);
  if (flipY)
    py = flipHeight(view) - py - 1.0;
  return OvFoundation::OvVec3<double>((static_cast<double>(x) - static_cast<double>(viewport.getPositionX())) /
                                          static_cast<double>(viewport.getWidth()),
                                      (py - static_cast<double>(viewport.getPositionY())) /
                                          static_cast<double>(viewport.getHeight()),
                                      -own->getProjection().getNear());
}

namespace {

// The eye-space ray through a normalised point of the projection's window.
OvFoundation::OvRay<double> localRayFrom(const OvProjection& projection, const OvFoundation::OvVec3<double>& point)
{
  // Interpolates between the window's edges: with left -1 and right 1, a point.x of 0.75 gives
  // 0.5.
  const double x = projection.getLeft() + (projection.getRight() - projection.getLeft()) * point.x;
  const double y = projection.getBottom() + (projection.getTop() - projection.getBottom()) * point.y;
  // Orthographic rays are parallel: each starts at its own (x, y) with z 0 and looks down -z.
  // Perspective rays share the eye as origin and head for the point on the near plane.
  if (projection.getProjectionType() == OvProjection::eOrthographic)
    return OvFoundation::OvRay<double>(OvFoundation::OvVec3<double>(x, y, 0.0),
                                       OvFoundation::OvVec3<double>(0.0, 0.0, -1.0));
  return OvFoundation::OvRay<double>(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0),
                                     OvFoundation::OvVec3<double>(x, y, -projection.getNear()));
}

bool hasArea(const OvView* view)
{
  return view != nullptr && view->getViewport().getWidth() != 0 && view->getViewport().getHeight() != 0;
}

// Moves by distance times the direction, so the step equals distance only when the direction has
// length 1.
void moveOrigin(OvFoundation::OvRay<double>& ray, double distance)
{
  ray.setOrigin(ray.getOrigin() + ray.getDirection() * distance);
}

} // namespace

OvFoundation::OvRay<double> OvGraphicsPass::getLocalRay(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY)
{
  if (getViewSafe() == nullptr)
    return OvFoundation::OvRay<double>();
  const OvFoundation::OvVec3<float> point = getNormalizedPoint(view, x, y, flipY);
  // Asked after getNormalizedPoint, because that call refits the viewport and may leave it empty.
  // The default ray is returned then.
  if (!hasArea(getViewSafe()))
    return OvFoundation::OvRay<double>();
  return localRayFrom(getViewSafe()->getProjection(), OvFoundation::OvVec3<double>(point));
}

OvFoundation::OvRay<double> OvGraphicsPass::getLocalRayd(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY)
{
  if (getViewSafe() == nullptr)
    return OvFoundation::OvRay<double>();
  const OvFoundation::OvVec3<double> point = getNormalizedPointd(view, x, y, flipY);
  if (!hasArea(getViewSafe()))
    return OvFoundation::OvRay<double>();
  return localRayFrom(getViewSafe()->getProjection(), point);
}

// Takes the eye-space ray, moves its origin forward by the near distance and brings it into world
// space with the viewpoint matrix. If the viewport is empty, the ray comes back as getLocalRay
// returned it, with neither step applied.
OvFoundation::OvRay<double> OvGraphicsPass::getRay(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY)
{
  OvFoundation::OvRay<double> ray = getLocalRay(view, x, y, flipY);
  const OvView* own = getViewSafe();
  if (!hasArea(own))
    return ray;
  moveOrigin(ray, own->getProjection().getNear());
  ray.localToWorld(ray, own->getViewpoint().getMatrix());
  return ray;
}

// Builds on getLocalRayd for double precision. The near step follows the change to world space
// here, so it runs along the world direction.
OvFoundation::OvRay<double> OvGraphicsPass::getRayd(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY)
{
  OvFoundation::OvRay<double> ray = getLocalRayd(view, x, y, flipY);
  const OvView* own = getViewSafe();
  if (!hasArea(own))
    return ray;
  ray.localToWorld(ray, own->getViewpoint().getMatrix());
  moveOrigin(ray, own->getProjection().getNear());
  return ray;
}

// Brings a world point into eye space, scales it onto the near plane, finds its place between the
// window's edges and maps that to viewport pixels. screen is filled even when the result is false,
// so a point outside still gets coordinates; only a missing view leaves it untouched.
bool OvGraphicsPass::project(const OvGraphicsViewMultiPass* view, const OvFoundation::OvVec3<double>& point,
                             OvFoundation::OvVec2<double>& screen, bool flipY, bool checkDepth)
{
  const OvView* own = getViewSafe();
  if (own == nullptr)
    return false;
  adaptView(view);
  const OvProjection& projection = own->getProjection();
  const OvViewport& viewport = own->getViewport();
  OvFoundation::OvVec3<double> eye;
  own->getViewpoint().getInverseMatrix().transformPoint(point, eye);
  double s = 1.0;
  // Similar triangles: with near 1, an eye-space point (5, 0, -10) gets s = 0.1 and lands at x 0.5
  // on the near plane. A z of 0 keeps s at 1 to avoid dividing by zero, and orthographic points
  // need no scaling.
  if (projection.getProjectionType() == OvProjection::ePerspective && eye.z != 0.0)
    s = -projection.getNear() / eye.z;
  const double nx = (eye.x * s - projection.getLeft()) / (projection.getRight() - projection.getLeft());
  const double ny = (eye.y * s - projection.getBottom()) / (projection.getTop() - projection.getBottom());
  screen.x = static_cast<double>(viewport.getWidth()) * nx + static_cast<double>(viewport.getPositionX());
  screen.y = static_cast<double>(viewport.getHeight()) * ny + static_cast<double>(viewport.getPositionY());
  // Flips a continuous coordinate, so there is no extra 1 as in getNormalizedPoint: on a canvas
  // 600 high, 0 becomes 600. unproject flips in the same way, and the two must stay matched.
  if (flipY)
    screen.y = flipHeight(view) - screen.y;
  bool inside = nx >= 0.0 && nx <= 1.0 && ny >= 0.0 && ny <= 1.0;
  // Visible depths are negative in eye space, from -near to -far. A caller that turns this check
  // off must handle points behind the eye itself: their positive z makes s negative, which mirrors
  // them and can put them inside the window.
  if (checkDepth)
    inside = inside && eye.z >= -projection.getFar() && eye.z <= -projection.getNear();
  return inside;
}

// Turns a pixel and a depth into a world point by inverting projection times view. A missing view,
// an empty viewport, a matrix without inverse or an unusable w all give the zero vector, which a
// caller cannot tell from a real point at the origin.
OvFoundation::OvVec3<double> OvGraphicsPass::unproject(const OvGraphicsViewMultiPass* view, int x, int y, bool flipY,
                                                       double depth)
{
  const OvView* own = getViewSafe();
  if (own == nullptr)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  adaptView(view);
  if (!hasArea(own))
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  const OvViewport& viewport = own->getViewport();
  double py = static_cast<double>(y);
  if (flipY)
    py = flipHeight(view) - py;
  // The full 4x4 product: the matrices' own product treats both bottom rows as affine.
  const OvFoundation::OvMat4<double>& projection = own->getProjection().getMatrix();
  const OvFoundation::OvMat4<double>& eyeFromWorld = own->getViewpoint().getInverseMatrix();
  OvFoundation::OvMat4<double> clipFromWorld;
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      clipFromWorld(row, column) =
          projection(row, 0) * eyeFromWorld(0, column) + projection(row, 1) * eyeFromWorld(1, column) +
          projection(row, 2) * eyeFromWorld(2, column) + projection(row, 3) * eyeFromWorld(3, column);
  if (clipFromWorld.getDeterminant() == 0.0)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  OvFoundation::OvMat4<double> worldFromClip;
  clipFromWorld.getInverse(worldFromClip);
  // Viewport pixels and depth are mapped to clip coordinates from -1 to 1. In a viewport 800 wide
  // at x 0, pixel 400 gives 0; depth 0 gives -1 and depth 1 gives 1.
  const double in[4] = {
      2.0 * (static_cast<double>(x) - static_cast<double>(viewport.getPositionX())) /
              static_cast<double>(viewport.getWidth()) -
          1.0,
      2.0 * (py - static_cast<double>(viewport.getPositionY())) / static_cast<double>(viewport.getHeight()) - 1.0,
      2.0 * depth - 1.0, 1.0};
  double out[4];
  for (unsigned row = 0; row < 4; ++row)
    out[row] = worldFromClip(row, 0) * in[0] + worldFromClip(row, 1) * in[1] + worldFromClip(row, 2) * in[2] +
               worldFromClip(row, 3) * in[3];
  // out is homogeneous, and the division by its fourth value needs that value to be finite and not
  // 0.
  if (out[3] == 0.0 || !std::isfinite(out[3]))
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  return OvFoundation::OvVec3<double>(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

bool OvGraphicsPass::computeScreenProjection(const OvGraphicsViewMultiPass* view, OvFoundation::OvVec3<double>& out,
                                             const OvFoundation::OvVec3<double>& point, bool)
{
  OvFoundation::OvVec2<double> screen(0.0, 0.0);
  // Projected without a flip and with the depth check on, so a point before the near plane or
  // beyond the far one gives false, though its x and y are still filled in.
  const bool inside = project(view, point, screen, false, true);
  if (getViewSafe() == nullptr) {
    out = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
    return false;
  }
  const OvProjection& projection = getViewSafe()->getProjection();
  // x and y go down to whole pixels: 10.7 becomes 10 and -0.3 becomes -1. z does not depend on the
  // point; it lies midway between the two planes, so near 1 and far 9 give -5.
  out = OvFoundation::OvVec3<double>(static_cast<float>(std::floor(screen.x)), static_cast<float>(std::floor(screen.y)),
                                     -(projection.getNear() + projection.getFar()) / 2.0);
  return inside;
}

// Wraps the point version: the matrix is the identity with the screen position as translation, and
// it is filled even when the result is false.
bool OvGraphicsPass::computeScreenProjection(const OvGraphicsViewMultiPass* view, OvFoundation::OvMat4<double>& out,
                                             const OvFoundation::OvVec3<double>& point, bool flag)
{
  OvFoundation::OvVec3<double> translation;
  const bool inside = computeScreenProjection(view, translation, point, flag);
  out.identity();
  out.setTranslation(translation);
  return inside;
}

OV_CLASS_DEFINITION(OvGraphicsPass, "OvGraphicsPass", OvBaseGraphicsPass, 0)
{
  // The base class is initialised before this class registers its own methods and attributes.
  OvBaseGraphicsPass::initializeClass();
  OvFoundation::OvType& type = block.getType();
  using OvFoundation::createMemberMethod;
  using OvFoundation::OvClassAttribute;
  // setSize is overloaded, so the cast selects the version that takes a vector.
  typedef bool (OvGraphicsPass::*OvSetSize)(const OvFoundation::OvVec2<int>&);
  // getMethod looks these names up below, so each method has to be registered before an attribute
  // refers to it, with exactly the same spelling.
  block.method("setShowDebugFrameBuffers", &OvGraphicsPass::setShowDebugFrameBuffers);
  block.method("isShowDebugFrameBuffers", &OvGraphicsPass::isShowDebugFrameBuffers);
  block.method("getSize", &OvGraphicsPass::getSize);
  block.method("setSize", static_cast<OvSetSize>(&OvGraphicsPass::setSize));
  block.method("setOuputMipmapAttachment", &OvGraphicsPass::setOuputMipmapAttachment);
  block.method("getOuputMipmapAttachment", &OvGraphicsPass::getOuputMipmapAttachment);
  type.pushAttribute("Size", new OvClassAttribute(type.getMethod("getSize"), type.getMethod("setSize"), nullptr));
  type.pushAttribute("ShowDebugFrameBuffers",
                     new OvClassAttribute(type.getMethod("isShowDebugFrameBuffers"),
                                          type.getMethod("setShowDebugFrameBuffers"), nullptr));
  type.pushAttribute("OuputMipmapAttachment",
                     new OvClassAttribute(type.getMethod("getOuputMipmapAttachment"),
                                          type.getMethod("setOuputMipmapAttachment"), nullptr));
}

} // namespace OvGraphics
