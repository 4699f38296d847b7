#pragma once

#include "SceneGraphPackage/OvCullingUnit.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeRenderer.h"
#include "SceneGraphPackage/OvScenePipelinePropagateParam.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvCompositePipeline.h"

#include <cstddef>
#include <cstdint>

namespace OvScene {

// The head of the render walk: queued nodes are taken out first in, first out, dropped when
// too small on screen, and handed through the culling unit's frustum culler to the node
// renderer, whose traverse queues the children back here. Breadth-first and iterative: no
// recursion, whatever the depth. A node queued by a parent lying fully inside the frustum
// skips the frustum test; each node renders with the propagate parameters current when it
// was queued.
//
// Held by passes and views (possibly shared, deleted with the last holder); the last holder
// may let go of it while it flushes (a node's traverse or render, or a callback, ends the
// pass), and the flush then stops. The queue holds nodes it does not own. A node that ends
// while queued (ended by a callback or by another node's render, or between a push and the
// flush) leaves the queues of the pipelines of its thread that hold it, and the walk passes
// its place by. Rendering thread only.
class OV_SCENE_API OvScenePipeline : public OvFoundation::OvCompositePipeline<OvNodeInterface>
{
public:
  OvScenePipeline();
  ~OvScenePipeline() override;

  // Nothing for an ignored node.
  void push(OvNodeInterface* node) override;
  // push for a node the caller has just found not ignored. Inline: groups and switchers
  // queue every child through it.
  void pushNotIgnored(OvNodeInterface* node) { append(node, 0); }
  // push for a node not read yet: whether it is ignored is asked when its turn comes, when
  // the walk reads it anyway, so that queueing it reads nothing of it. The node is not null.
  void pushTestingIgnoredWhenTaken(OvNodeInterface* node) { append(node, cTestIgnoredBit); }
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

  // Takes the node out of the queues of this thread's pipelines that hold nodes: its place
  // stays, taken by an ignored mark. Called by every node layer as it ends.
  static void forgetEndedNode(const OvNodeInterface* node);

  OvCullingUnit& editCullingUnit() { return mCullingUnit; }
  OvNodeRenderer& editNodeRenderer() { return mNodeRenderer; }
  std::size_t getNbQueued() const { return mQueued; }

private:
  // The node's address with, in its two lowest bits (always clear in a node's address),
  // whether the parent that queued it lies fully inside the frustum and whether the node's
  // ignored flag is still to be asked: 16 bytes an entry.
  static const uintptr_t cParentInsideBit = 1;
  static const uintptr_t cTestIgnoredBit = 2;
  struct OvQueuedNode
  {
    uintptr_t nodeAndInside;
    OvScene::OvScenePipelinePropagateParam param;

    OvNodeInterface* getNode() const { return reinterpret_cast<OvNodeInterface*>(nodeAndInside & ~uintptr_t(3)); }
    bool isParentInside() const { return (nodeAndInside & cParentInsideBit) != 0; }
    bool isIgnoredTestDue() const { return (nodeAndInside & cTestIgnoredBit) != 0; }
  };

  // Queues the node with the flag bits given (the parent's inside bit is added here).
  void append(OvNodeInterface* node, uintptr_t bits)
  {
    if (mTailBlock == nullptr || mTail == cQueueBlockSize)
      appendQueueBlock();
    // Field by field into the slot, with no whole-entry temporary to copy.
    OvQueuedNode& slot = mTailBlock->entries[mTail++];
    const bool parentInside = mCullingUnit.getNodeFrustumCuller().getLastState() == OvFoundation::eInside;
    slot.nodeAndInside = reinterpret_cast<uintptr_t>(node) | bits | (parentInside ? cParentInsideBit : 0);
    slot.param = mNodeRenderer.getNodeRendererContext().getPropagateParam();
    ++mQueued;
  }

  OvScenePipeline(const OvScenePipeline&) = delete;
  OvScenePipeline& operator=(const OvScenePipeline&) = delete;

  OvNodeFrustumCuller& editFrustumCuller() { return mCullingUnit.editNodeFrustumCuller(); }
  // Whether the stages are the pipeline's own culling unit, with its frustum culler alone,
  // handing on to the pipeline's node renderer.
  // Both inline, defined beside the walk.
  inline bool isOwnChain() const;
  inline void pushThroughOwnChain(OvNodeInterface& node);

  OvCullingUnit mCullingUnit;
  OvNodeRenderer mNodeRenderer;
  // The queue: first in, first out, in a chain of fixed-size blocks. A block emptied at the
  // head goes to the spares and is the next one the tail takes, so the walk writes where it
  // has just read; blocks are kept until the pipeline goes.
  static const std::size_t cQueueBlockSize = 64;
  struct OvQueueBlock
  {
    OvQueuedNode entries[cQueueBlockSize];
    OvQueueBlock* next;
  };
  OvQueueBlock* takeQueueBlock();
  // Gives the tail a block with room: the first one, or one more after a full one.
  void appendQueueBlock();

  // An empty queue gives its block back, so that the first push after it takes the slow
  // road of appendQueueBlock, which lists the pipeline among those of its thread that hold
  // nodes; it leaves that list when the queue is empty again.
  void releaseEmptyQueue();
  void startHolding();
  void stopHolding();
  void forget(const OvNodeInterface* node);

  OvQueueBlock* mHeadBlock = nullptr;
  OvQueueBlock* mTailBlock = nullptr;
  OvQueueBlock* mSpareBlocks = nullptr;
  std::size_t mHead = 0;
  std::size_t mTail = 0;
  std::size_t mQueued = 0;
  float mPixelSizeCulling = 0.0f;
  // The list of the pipelines holding nodes: the link that points at this one (null when it
  // is not listed) and the next one.
  OvScenePipeline** mHoldingLink = nullptr;
  OvScenePipeline* mNextHolding = nullptr;
};

} // namespace OvScene
