#include "ViewPackage/OvGraphicsPipeView.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Src/OvPipeCommandLists.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"

#include <algorithm>

namespace OvGraphics {

using Detail::releasePipe;

OvGraphicsPipeView* OvGraphicsPipeView::create(OvPipeSharingPolicy policy)
{
  return new OvGraphicsPipeView(policy);
}

OvGraphicsPipeView::OvGraphicsPipeView(OvPipeSharingPolicy policy)
  : mSharingPolicy(policy)
{
  setUpCommands(getColorClearState(), getDepthClearState(), getStencilClearState(), OvGraphicsView::getClearOrder(),
                OvGraphicsView::getSynchronizationOrder(), getViewSafe());
}

OvGraphicsPipeView::~OvGraphicsPipeView()
{
  // A pipe keeps the post-canvas command until its next flush: it must not outlive it.
  removeOwnCommands(mGraphicsPipe);
  mObserverPipelines.follow(nullptr);
  // A view deleted while still attached gives its pipe back here, whatever the policy.
  releasePipe(mGraphicsPipe);
  mGraphicsPipe = nullptr;
}

OvGraphicsView* OvGraphicsPipeView::clone() const
{
  OvGraphicsPipeView* copy = create(mSharingPolicy);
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
  if (mSharingPolicy != eExternalPipe || pipe == mGraphicsPipe)
    return;
  removeOwnCommands(mGraphicsPipe);
  mObserverPipelines.follow(pipe);
  releasePipe(mGraphicsPipe);
  mGraphicsPipe = pipe;
  if (mGraphicsPipe != nullptr) {
    mGraphicsPipe->addReference(); // boundary: the pipe manager gives this reference back
    mGraphicsPipe->editContext().setGraphicsPipeView(this);
  }
}

bool OvGraphicsPipeView::insertObserverPipeline(OvObserverPipeline* observer, OvObserverInsertion insertion)
{
  return mObserverPipelines.insert(observer, insertion);
}

bool OvGraphicsPipeView::removeObserverPipeline(OvObserverPipeline* observer, bool destroy)
{
  return mObserverPipelines.remove(observer, destroy);
}

void OvGraphicsPipeView::attachCanvas(OvCanvas* canvas)
{
  OvGraphicsView::attachCanvas(canvas);
  if (canvas == nullptr || mSharingPolicy == eExternalPipe || OvGraphicsPipeManager::get() == nullptr)
    return;
  OvGraphicsPipe* pipe = nullptr;
  if (mSharingPolicy == eSharedPipe)
    for (OvGraphicsView* other : canvas->getGraphicsViews()) {
      auto* pipeView = dynamic_cast<OvGraphicsPipeView*>(other);
      if (pipeView != nullptr && pipeView != this && pipeView->mSharingPolicy == eSharedPipe &&
          pipeView->mGraphicsPipe != nullptr) {
        pipe = pipeView->mGraphicsPipe;
        break;
      }
    }
  if (pipe == nullptr)
    pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(canvas->getGraphicsDevice());
  if (pipe == nullptr)
    return;
  pipe->addReference(); // boundary: the pipe manager gives this reference back
  mGraphicsPipe = pipe;
  mGraphicsPipe->editContext().setGraphicsPipeView(this);
  mObserverPipelines.follow(mGraphicsPipe);
}

void OvGraphicsPipeView::detachCanvas()
{
  OvGraphicsView::detachCanvas();
  if (mGraphicsPipe != nullptr) {
    if (mGraphicsPipe->getContext().getGraphicsPipeView() == this)
      mGraphicsPipe->editContext().setGraphicsPipeView(nullptr);
    removeOwnCommands(mGraphicsPipe);
    // A shared pipe outlives the view's use of it: the observers must not stay in its chain.
    mObserverPipelines.follow(nullptr);
    releasePipe(mGraphicsPipe);
  }
  mGraphicsPipe = nullptr;
}

void OvGraphicsPipeView::preRender()
{
  OvCanvas* canvas = editCanvas();
  if (mGraphicsPipe == nullptr || canvas == nullptr)
    return;
  const OvView* view = getViewSafe();
  if (canvas->getStereoMode() != OvCanvas::eStereoOff) {
    computeStereoView();
    view = editStereoView();
  }
  setPrologueView(view);
  mObserverPipelines.setCurrentStep(1);
  mPreDeviceCommand->setFrameBuffer(canvas->getOutputFrameBuffer());
  mGraphicsPipe->editContext().setGraphicsPipeView(this);

  OvGraphicsPipe& pipe = *mGraphicsPipe;
  pushPrologue(pipe);
  mObserverPipelines.setCurrentStep(2);
  pipe.flush();
}

void OvGraphicsPipeView::postRender()
{
  if (OvResourceManager::get() != nullptr)
    OvResourceManager::get()->flushAllCacheSorter();
  if (mGraphicsPipe == nullptr)
    return;
  mObserverPipelines.setCurrentStep(3);
  OvGraphicsPipe& pipe = *mGraphicsPipe;
  pushPostCommands(pipe);
  pipe.flush();
  pipe.push(mPostCanvasCommand);
  mObserverPipelines.setCurrentStep(4);
}

OV_CLASS_DEFINITION(OvGraphicsPipeView, "OvGraphicsPipeView", OvGraphicsView, 0)
{
  // Abstract: no factory, no constructor.
}

} // namespace OvGraphics
