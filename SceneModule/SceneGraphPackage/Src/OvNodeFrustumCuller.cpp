#include "SceneGraphPackage/OvNodeFrustumCuller.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvView.h"

using namespace OvScene;

void OvNodeFrustumCuller::push(OvNodeInterface* node)
{
  if (node == nullptr || !node->isLabelActivation(mProgramLabelId))
    return;
  if (mEnabled) {
    mLastState = mFrustum.intersects(node->getBound());
    if (mLastState == OvFoundation::eOutside)
      return;
  }
  if (mVisibleBoundEnabled && node->getNbChildren() == 0)
    mVisibleBound.merge(node->getBound());
  OvPipeline<OvNodeInterface>::push(node);
}

void OvNodeFrustumCuller::setNodeRendererContext(const OvNodeRendererContext& context)
{
  if (const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe())
    if (const OvGraphics::OvView* view = pipe->getContext().getView())
      mFrustum = view->getWorldFrustum();
  mLastState = OvFoundation::eUndetermined;
}
