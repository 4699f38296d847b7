#pragma once

#include "SceneGraphPackage/OvCullingUnit.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeRenderer.h"
#include "SceneGraphPackage/OvScenePipelinePropagateParam.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvCompositePipeline.h"

#include <cstddef>
#include <deque>

namespace OvScene {

// The head of the render walk: queued nodes are taken out first in, first out, dropped when
// too small on screen, and handed through the culling unit's frustum culler to the node
// renderer, whose traverse queues the children back here. Breadth-first and iterative: no
// recursion, whatever the depth. A node queued by a parent lying fully inside the frustum
// skips the frustum test; each node renders with the propagate parameters current when it
// was queued.
//
// Held by passes and views (possibly shared, deleted with the last holder); the queue holds
// nodes it does not own, which must outlive the flush. Rendering thread only.
class OV_SCENE_API OvScenePipeline : public OvFoundation::OvCompositePipeline<OvNodeInterface>
{
public:
  OvScenePipeline();
  ~OvScenePipeline() override;

  // Nothing for an ignored node.
  void push(OvNodeInterface* node) override;
  // Processes the queue until it is empty; does not flush the graphics pipe.
  void flush() override;
  void clear() override;

  // Copies the context into the node renderer and sets the frustum culler's frustum.
  void setNodeRendererContext(const OvNodeRendererContext& context);
  const OvNodeRendererContext& getNodeRendererContext() const { return mNodeRenderer.getNodeRendererContext(); }
  OvNodeRendererContext& editNodeRendererContext() { return mNodeRenderer.editNodeRendererContext(); }

  // Smallest drawn on-screen size of a shape node's bound, in pixels; 0 (or less) culls
  // nothing.
  void setPixelSizeCulling(float pixels) { mPixelSizeCulling = pixels; }
  float getPixelSizeCulling() const { return mPixelSizeCulling; }
  // Whether the size test drops the node.
  bool isCulledByPixelSize(OvNodeInterface& node) const;

  void setVisibleBoundEnabled(bool enabled) { editFrustumCuller().setVisibleBoundEnabled(enabled); }
  void resetVisibleBound() { editFrustumCuller().resetVisibleBound(); }
  const OvFoundation::OvBox<double>& getVisibleBound() const
  {
    return mCullingUnit.getNodeFrustumCuller().getVisibleBound();
  }
  void setProgramLabelId(int labelId) { editFrustumCuller().setProgramLabelId(labelId); }

  OvCullingUnit& editCullingUnit() { return mCullingUnit; }
  OvNodeRenderer& editNodeRenderer() { return mNodeRenderer; }
  std::size_t getNbQueued() const { return mQueue.size(); }

private:
  struct OvQueuedNode
  {
    OvNodeInterface* node;
    bool parentInside;
    OvGraphics::OvScenePipelinePropagateParam param;
  };

  OvScenePipeline(const OvScenePipeline&) = delete;
  OvScenePipeline& operator=(const OvScenePipeline&) = delete;

  OvNodeFrustumCuller& editFrustumCuller() { return mCullingUnit.editNodeFrustumCuller(); }

  OvCullingUnit mCullingUnit;
  OvNodeRenderer mNodeRenderer;
  std::deque<OvQueuedNode> mQueue;
  float mPixelSizeCulling = 0.0f;
};

} // namespace OvScene
