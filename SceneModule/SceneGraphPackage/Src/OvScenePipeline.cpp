#include "SceneGraphPackage/OvScenePipeline.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvShapeNode.h"

namespace OvScene {

namespace {
const std::size_t cPrefetchDistance = 8;
} // namespace

OvScenePipeline::OvScenePipeline()
{
  insertPipeline(&mCullingUnit, ~0u);
  attachConsumer(&mNodeRenderer);
}

OvScenePipeline::~OvScenePipeline()
{
  mQueue.clear();
  detachConsumer();
  removePipeline(0u);
}

void OvScenePipeline::push(OvNodeInterface* node)
{
  if (node == nullptr || node->isIgnored())
    return;
  mQueue.push_back({node, mCullingUnit.getNodeFrustumCuller().getLastState() == OvFoundation::eInside,
                    editNodeRendererContext().getPropagateParam()});
}

void OvScenePipeline::flush()
{
  OvNodeFrustumCuller& culler = editFrustumCuller();
  while (!mQueue.empty()) {
    // The node a few entries ahead is asked for now, so that its lines are in when its turn
    // comes.
    if (mQueue.size() > cPrefetchDistance)
      mQueue[cPrefetchDistance].node->prefetchForWalk();
    const OvQueuedNode entry = mQueue.front();
    mQueue.pop_front();
    if (isCulledByPixelSize(*entry.node))
      continue;
    const bool wasEnabled = culler.isEnabled();
    if (entry.parentInside)
      culler.disable();
    editNodeRendererContext().editPropagateParam() = entry.param;
    if (getNbPipelines() > 0)
      getPipeline(0)->push(entry.node);
    else if (getConsumer() != nullptr)
      getConsumer()->push(entry.node);
    culler.setEnabled(wasEnabled);
  }
}

void OvScenePipeline::clear()
{
  mQueue.clear();
  OvFoundation::OvCompositePipeline<OvNodeInterface>::clear();
}

void OvScenePipeline::setNodeRendererContext(const OvNodeRendererContext& context)
{
  mNodeRenderer.setNodeRendererContext(context);
  editFrustumCuller().setNodeRendererContext(mNodeRenderer.getNodeRendererContext());
}

bool OvScenePipeline::isCulledByPixelSize(OvNodeInterface& node) const
{
  if (mPixelSizeCulling == 0.0f)
    return false;
  const OvFoundation::OvVolume<double>& bound = node.getBound();
  if (bound.getState() != OvFoundation::eFinite)
    return false;
  OvNodeInterface* reference = node.editReference();
  if (reference == nullptr || dynamic_cast<OvShapeNode*>(reference) == nullptr)
    return false;
  const OvFoundation::OvVec3<double> c = bound.getCenter();
  const double r = bound.getRadius();
  float p[4];
  mNodeRenderer.getNodeRendererContext().getPixelSizeVector(p);
  const double denominator = double(p[0]) * c[0] + double(p[1]) * c[1] + double(p[2]) * c[2] + double(p[3]);
  const float size = float(r / denominator);
  if (!(size > 0.0f))
    return false;
  return mPixelSizeCulling > size;
}

} // namespace OvScene
