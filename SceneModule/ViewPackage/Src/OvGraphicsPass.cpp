#include "ViewPackage/OvGraphicsPass.h"
#include "OvViewClear.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"

#include <cmath>

namespace OvGraphics {

OvFoundation::OvType* OvGraphicsPass::msType = nullptr;

namespace {

const uint32_t cAllAttachments = 0x3FFFFu;

using Detail::releaseDeviceState;

void releaseView(OvView* view)
{
  if (view == nullptr)
    return;
  view->removeReference();
  view->destroy(true);
}

bool sameFormat(const OvFrameBufferFormat& a, const OvFrameBufferFormat& b)
{
  return a.getNbColorBuffer() == b.getNbColorBuffer() &&
         a.getColorBufferPixelFormat() == b.getColorBufferPixelFormat() &&
         a.getZBufferPixelFormat() == b.getZBufferPixelFormat() &&
         a.getStencilBufferPixelFormat() == b.getStencilBufferPixelFormat();
}

OvFoundation::OvVec2<int> effectiveSize(const OvFoundation::OvVec2<int>& size)
{
  return OvFoundation::OvVec2<int>(size.x < 1 ? 1 : size.x, size.y < 1 ? 1 : size.y);
}

// Sets an aspect-dependant projection again with the aspect ratio of a w x h viewport.
void fitAspect(OvProjection& projection, double aspect)
{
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

OvGraphicsDevice* OvGraphicsPassRendererContext::editGraphicsDevice() const
{
  if (mView == nullptr || mView->editCanvas() == nullptr)
    return nullptr;
  return mView->editCanvas()->getGraphicsDevice();
}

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
  , mFrameBuffer(nullptr)
  , mOutputMipmapAttachment(0)
  , mAutoScissor(true)
  , mScissorArea(false)
  , mFullViewport(false)
  , mManagedFrameBuffer(false)
{
  mColorState->addReference();
  mDepthState->addReference();
  mStencilState->addReference();
  mStereoView->addReference();
  mView->addReference();
  applyScissorRule();
}

OvGraphicsPass::~OvGraphicsPass()
{
  releaseAll();
}

void OvGraphicsPass::releaseAll()
{
  releaseView(mView);
  mView = nullptr;
  releaseView(mStereoView);
  mStereoView = nullptr;
  releaseFrameBuffer();
  mDebugFrameBuffers.clear();
  releaseDeviceState(mColorState);
  mColorState = nullptr;
  releaseDeviceState(mDepthState);
  mDepthState = nullptr;
  releaseDeviceState(mStencilState);
  mStencilState = nullptr;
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
  mAutoScissor = other.mAutoScissor;
  applyScissorRule();
  return *this;
}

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

void OvGraphicsPass::setDepthRange(float nearValue, float farValue)
{
  mView->editViewport().setMinimumZ(nearValue);
  mView->editViewport().setMaximumZ(farValue);
}

const OvFoundation::OvColor& OvGraphicsPass::getBackgroundColor() const
{
  return mColorState->getClearValue();
}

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
  OvFrameBuffer* frameBuffer = mFrameBuffer;
  mFrameBuffer = nullptr;
  frameBuffer->setPersistent(false);
  frameBuffer->removeReference();
  frameBuffer->destroy(true);
}

void OvGraphicsPass::setFrameBuffer(OvFrameBuffer* frameBuffer, bool managed)
{
  if (frameBuffer != nullptr)
    mManagedFrameBuffer = managed;
  if (frameBuffer == mFrameBuffer)
    return;
  if (frameBuffer != nullptr)
    frameBuffer->addReference();
  releaseFrameBuffer();
  mFrameBuffer = frameBuffer;
}

void OvGraphicsPass::internalRegenerateFrameBuffer()
{
  if (mFrameBuffer == nullptr) {
    mFrameBuffer = OvFrameBuffer::create();
    mFrameBuffer->addReference();
  }
  const OvFoundation::OvVec2<int> size = effectiveSize(mSize);
  if (mFrameBuffer->getSize() != size || !sameFormat(mFrameBuffer->getFrameBufferFormat(), mFrameBufferFormat))
    mFrameBuffer->generate(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y), mFrameBufferFormat);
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
    if (mManagedFrameBuffer && mFrameBuffer != nullptr && mFrameBuffer->getSize() != effectiveSize(mSize))
      internalRegenerateFrameBuffer();
  }
  return true;
}

void OvGraphicsPass::setFrameBufferFormat(const OvFrameBufferFormat& format)
{
  if (sameFormat(format, mFrameBufferFormat))
    return;
  mFrameBufferFormat = format;
  if (mManagedFrameBuffer && mFrameBuffer != nullptr &&
      !sameFormat(mFrameBuffer->getFrameBufferFormat(), mFrameBufferFormat))
    internalRegenerateFrameBuffer();
}

void OvGraphicsPass::setOuputMipmapAttachment(uint32_t attachments)
{
  if (attachments == mOutputMipmapAttachment)
    return;
  mOutputMipmapAttachment = attachments;
  if (mManagedFrameBuffer && mFrameBuffer != nullptr &&
      (mFrameBuffer->getAttachmentBitfield() & attachments) != mFrameBuffer->getMipmapEnabled())
    internalRegenerateFrameBuffer();
}

bool OvGraphicsPass::configurePass(const OvPassParameters& parameters)
{
  setPriority(parameters.mPriority);
  setName(parameters.mName);
  setFrameBuffer(nullptr, false);
  setSize(parameters.mWidth, parameters.mHeight);
  setResizeMode(parameters.mResizeMode);
  setOuputMipmapAttachment(parameters.mOutputMipmapAttachment);
  // The count is kept in eight bits, as the format stores it.
  setFrameBufferFormat(OvFrameBufferFormat(static_cast<uint8_t>(parameters.mNbColorBuffers),
                                           parameters.mColorPixelFormat, parameters.mZBufferPixelFormat,
                                           parameters.mStencilPixelFormat));
  if (parameters.mCreateFrameBuffer) {
    mManagedFrameBuffer = true;
    internalRegenerateFrameBuffer();
  }
  if (!parameters.mProgramLabel.empty())
    setProgramLabel(parameters.mProgramLabel);
  return true;
}

void OvGraphicsPass::setView(OvView* view)
{
  if (view == nullptr || view == mView)
    return;
  view->addReference();
  if (mView != nullptr)
    view->setViewport(mView->getViewport());
  OvView* old = mView;
  mView = view;
  releaseView(old);
}

void OvGraphicsPass::beforeLastPassRendering(OvGraphicsPassRendererContext& context)
{
  mSavedClearOrder = getClearOrder();
  if (context.getView() != nullptr)
    setClearOrder(context.getView()->getClearOrder());
}

void OvGraphicsPass::afterLastPassRendering(OvGraphicsPassRendererContext&)
{
  setClearOrder(mSavedClearOrder);
}

void OvGraphicsPass::render(OvGraphicsPassRendererContext& context, bool fitToRenderFrameBuffer)
{
  if (!isEnabled())
    return;
  const OvFrameBuffer* target = context.getRenderFrameBuffer();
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

bool OvGraphicsPass::adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                               const OvGraphicsViewMultiPass*)
{
  OvView* view = getViewSafe();
  OvViewport& viewport = view->editViewport();
  int32_t x, y;
  uint32_t w, h;
  if (relative) {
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
  if (projection.isAspectDependant() && h != 0)
    fitAspect(projection, static_cast<double>(w) / static_cast<double>(h));
  setFullViewport(x == 0 && y == 0 && w == width && h == height);
  return true;
}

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
  if (canvas == nullptr || canvas->getStereoMode() != OvCanvas::eStereoSideBySide || !renderStereoLeftAndRight())
    return;
  const int d = canvas->getSplitScreenMode() == OvCanvas::eSplitScreenHalfWidth ? 1 : 2;
  const OvFoundation::OvRect<int> area = view->getAreaPixels(true);
  const int frameWidth = mFrameBuffer != nullptr ? mFrameBuffer->getWidth() : static_cast<int>(canvas->getWidth());
  int x = area.origin.x / d;
  if (canvas->getStereoSide() == OvCanvasSection::eRightSide)
    x += frameWidth / 2;
  OvViewport& viewport = mStereoView->editViewport();
  viewport.setPositionX(x);
  viewport.setWidth(static_cast<uint32_t>(area.size.x > 0 ? area.size.x / d : 0));
}

void OvGraphicsPass::preRender(OvGraphicsPassRendererContext& context)
{
  OvGraphicsDevice* device = context.editGraphicsDevice();
  if (device == nullptr)
    return;
  if (mSynchronizationOrder != 0)
    device->synchronizeState(mSynchronizationOrder);
  device->setProgramLabelId(mProgramLabelId);
  if (OvFrameBuffer* target = context.editRenderFrameBuffer())
    device->setFrameBuffer(*target);
  const OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
  const OvView* view = mView;
  if (canvas != nullptr && canvas->getStereoMode() != OvCanvas::eStereoOff && renderStereoLeftAndRight()) {
    computeStereoView(context);
    view = mStereoView;
  }
  Detail::applyViewAndClear(*device, *view, mClearOrder, mScissorArea, *mColorState, *mDepthState, *mStencilState);
}

void OvGraphicsPass::doRender(OvGraphicsPassRendererContext&) {}

void OvGraphicsPass::postRender(OvGraphicsPassRendererContext& context)
{
  OvFrameBuffer* target = context.editRenderFrameBuffer();
  if (mOutputMipmapAttachment == 0 || target == nullptr || target == OvFrameBuffer::msDefault)
    return;
  if (!target->isMipmapEnabled()) {
    OvFoundation::OvException::create(
        "OvGraphicsPass::postRender(OvGraphicsPassRendererContext& pContext) : The graphics pass has been asked to "
        "generate mipmaps but the framebuffer used for rendering has not been told to hold any.");
    return;
  }
  const std::pair<uint32_t, uint32_t> result =
      target->generateMipmap(context.editGraphicsDevice(), mOutputMipmapAttachment);
  if (result.second != 0) {
    target->enableMipmap(cAllAttachments, false);
    mOutputMipmapAttachment = 0;
  }
}

void OvGraphicsPass::initializeClass()
{
  if (msType != nullptr)
    return;
  msType =
      new OvFoundation::OvType("OvGraphicsPass", const_cast<OvFoundation::OvType*>(&OvBaseGraphicsPass::getType()), 0);
}

void OvGraphicsPass::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
