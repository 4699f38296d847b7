#include "ViewPackage/OvGraphicsPipeView.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"

#include <algorithm>

namespace OvGraphics {

OvGraphicsPipeView* OvGraphicsPipeView::create(OvPipeSharingPolicy policy)
{
  return new OvGraphicsPipeView(policy);
}

OvGraphicsPipeView::OvGraphicsPipeView(OvPipeSharingPolicy policy)
  : OvPipeHolder(policy)
{
  setUpCommands(getColorClearState(), getDepthClearState(), getStencilClearState(), OvGraphicsView::getClearOrder(),
                OvGraphicsView::getSynchronizationOrder(), getViewSafe());
}

OvGraphicsPipeView::~OvGraphicsPipeView()
{
  OvFrameEnds::forget(pipeReleaseKey());
  editObserverPipelines().follow(nullptr);
  // A view deleted while still attached gives its pipe back here, whatever the policy; the
  // pipe keeps none of the view's commands (it keeps the post-canvas one until its next
  // flush otherwise).
  releaseAcquiredPipe(editGraphicsPipe());
  setCurrentPipe(nullptr);
}

OvGraphicsView* OvGraphicsPipeView::clone() const
{
  OvGraphicsPipeView* copy = create(getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvGraphicsPipeView& OvGraphicsPipeView::operator=(const OvGraphicsPipeView& other)
{
  OvGraphicsView::operator=(other);
  return *this;
}

void OvGraphicsPipeView::setClearOrder(uint32_t order)
{
  OvGraphicsView::setClearOrder(order);
  mPreCanvasCommand->setClearOrder(order);
}

uint32_t OvGraphicsPipeView::getClearOrder() const
{
  return mPreCanvasCommand->getClearOrder();
}

void OvGraphicsPipeView::setSynchronizationOrder(uint32_t order)
{
  mPreDeviceCommand->setSynchronizationOrder(order);
}

uint32_t OvGraphicsPipeView::getSynchronizationOrder() const
{
  return mPreDeviceCommand->getSynchronizationOrder();
}

void OvGraphicsPipeView::setView(OvView* view)
{
  OvGraphicsView::setView(view);
  if (mPreViewCommand != nullptr)
    mPreViewCommand->setView(getViewSafe());
}

void OvGraphicsPipeView::setScissorAreaActivation(bool on)
{
  OvGraphicsView::setScissorAreaActivation(on);
  setScissorCommandActivation(on);
}

void OvGraphicsPipeView::setGraphicsPipe(OvGraphicsPipe* pipe)
{
  if (holdExternalPipe(pipe) && pipe != nullptr)
    pipe->editContext().setGraphicsPipeView(this);
}

void OvGraphicsPipeView::attachCanvas(OvCanvas* canvas)
{
  // Attached again in the frame that took it off: the pipe it still held goes first.
  OvFrameEnds::forget(pipeReleaseKey());
  if (editCanvas() == nullptr && editGraphicsPipe() != nullptr && getGraphicsPipeSharingPolicy() != eExternalPipe)
    releasePipe();
  OvGraphicsView::attachCanvas(canvas);
  if (canvas == nullptr || getGraphicsPipeSharingPolicy() == eExternalPipe)
    return;
  // Under the shared policy, the pipe of the first other view on the canvas that shares.
  OvGraphicsPipe* shared = nullptr;
  if (getGraphicsPipeSharingPolicy() == eSharedPipe)
    for (OvGraphicsView* other : canvas->getGraphicsViews())
      if (other != this && (shared = sharedPipeOf(dynamic_cast<OvGraphicsPipeView*>(other))) != nullptr)
        break;
  OvGraphicsPipe* pipe = acquirePipe(*canvas, shared);
  if (pipe == nullptr)
    return;
  setCurrentPipe(pipe);
  pipe->editContext().setGraphicsPipeView(this);
  editObserverPipelines().follow(pipe);
}

void OvGraphicsPipeView::detachCanvas()
{
  OvGraphicsView::detachCanvas();
  // Taken off its canvas while it draws (by an item it paints, a signal or an event of its
  // frame): the frame ends through its pipe, whose post commands undo what its prologue set on
  // the device for the views drawn after it, and the pipe goes once the frame is over.
  OvFrameEnds::end(
      this, [this] { releasePipe(); }, pipeReleaseKey());
}

void OvGraphicsPipeView::releasePipe()
{
  if (OvGraphicsPipe* pipe = editGraphicsPipe()) {
    if (pipe->getContext().getGraphicsPipeView() == this)
      pipe->editContext().setGraphicsPipeView(nullptr);
    // A shared pipe outlives the view's use of it: the observers must not stay in its chain.
    editObserverPipelines().follow(nullptr);
    releaseAcquiredPipe(pipe);
  }
  setCurrentPipe(nullptr);
}

void OvGraphicsPipeView::preRender()
{
  OvCanvas* canvas = editCanvas();
  if (editGraphicsPipe() == nullptr || canvas == nullptr)
    return;
  const OvView* view = getViewSafe();
  if (canvas->getStereoMode() != OvCanvas::eStereoOff) {
    computeStereoView();
    view = editStereoView();
  }
  setPrologueView(view);
  editObserverPipelines().setCurrentStep(1);
  mPreDeviceCommand->setFrameBuffer(canvas->getOutputFrameBuffer());
  editGraphicsPipe()->editContext().setGraphicsPipeView(this);

  OvGraphicsPipe& pipe = *editGraphicsPipe();
  pushPrologue(pipe);
  editObserverPipelines().setCurrentStep(2);
  pipe.flush();
}

void OvGraphicsPipeView::postRender()
{
  if (OvResourceManager::get() != nullptr)
    OvResourceManager::get()->flushAllCacheSorter();
  if (editGraphicsPipe() == nullptr)
    return;
  editObserverPipelines().setCurrentStep(3);
  OvGraphicsPipe& pipe = *editGraphicsPipe();
  pushPostCommands(pipe);
  pipe.flush();
  pipe.push(mPostCanvasCommand);
  editObserverPipelines().setCurrentStep(4);
}

OV_CLASS_DEFINITION(OvGraphicsPipeView, "OvGraphicsPipeView", OvGraphicsView, 0)
{
  // Abstract: no factory, no constructor.
}

} // namespace OvGraphics
