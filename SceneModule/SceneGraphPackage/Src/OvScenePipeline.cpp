#include "SceneGraphPackage/OvScenePipeline.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvNode.h"

namespace OvScene {

namespace {
const std::size_t cPrefetchDistance = 16;
// Half way: the decorated node of a decorator asked for at the full distance.
const std::size_t cDecoratedPrefetchDistance = 8;
const uintptr_t cDerivedFieldsOffset = sizeof(OvNode);
static_assert(alignof(OvNodeInterface) > 3, "a queued node's two lowest address bits hold flags");

// The first lines of the node and the first lines of the fields of the classes derived from
// the plain node (a group's box and children, a shape's command), which follow the plain
// node's own.
inline void prefetchNodeAndDerivedFields(const OvNodeInterface* node)
{
  // The node's own lines reach the first of the derived fields (the line after the flags).
  node->prefetchForWalk();
  const uintptr_t address = reinterpret_cast<uintptr_t>(node);
  __builtin_prefetch(reinterpret_cast<const void*>(address + cDerivedFieldsOffset + 64));
}

// What stands in the queue where a node that ended was: always ignored, so the walk takes it
// out and goes on. Made on the first need and never ended.
class OvEndedNodeMark final : public OvNode
{
public:
  bool isIgnored() const override { return true; }
};

OvNodeInterface* endedNodeMark()
{
  static OvNodeInterface* const mark = new OvEndedNodeMark;
  return mark;
}
} // namespace

OV_INITIAL_EXEC_TLS thread_local OvScenePipeline* tHoldingPipelines = nullptr;
OV_INITIAL_EXEC_TLS thread_local Detail::OvEndWatch* Detail::tEndWatches = nullptr;

OvScenePipeline::OvScenePipeline()
{
  insertPipeline(&mCullingUnit, ~0u);
  attachConsumer(&mNodeRenderer);
}

OvScenePipeline::~OvScenePipeline()
{
  for (OvQueueBlock* chain : {mHeadBlock, mSpareBlocks})
    while (chain != nullptr) {
      OvQueueBlock* next = chain->next;
      delete chain;
      chain = next;
    }
  mHeadBlock = mTailBlock = mSpareBlocks = nullptr;
  mQueued = 0;
  stopHolding();
  detachConsumer();
  removePipeline(0u);
  // Ended during its own flush: the walk stops, and the node it was on is not drawn.
  if (Detail::tEndWatches != nullptr)
    Detail::forgetWatchingPipeline(this);
}

void OvScenePipeline::push(OvNodeInterface* node)
{
  if (node == nullptr || node->isIgnored())
    return;
  pushNotIgnored(node);
}

void OvScenePipeline::appendQueueBlock()
{
  if (mTailBlock == nullptr) {
    mHeadBlock = mTailBlock = takeQueueBlock();
    mHead = mTail = 0;
    startHolding();
  } else {
    OvQueueBlock* block = takeQueueBlock();
    mTailBlock->next = block;
    mTailBlock = block;
    mTail = 0;
  }
}

OvScenePipeline::OvQueueBlock* OvScenePipeline::takeQueueBlock()
{
  OvQueueBlock* block = mSpareBlocks;
  if (block != nullptr)
    mSpareBlocks = block->next;
  else
    block = new OvQueueBlock;
  block->next = nullptr;
  return block;
}

void OvScenePipeline::releaseEmptyQueue()
{
  if (mHeadBlock != nullptr) {
    // With the queue empty, head and tail share one block.
    mHeadBlock->next = mSpareBlocks;
    mSpareBlocks = mHeadBlock;
    mHeadBlock = mTailBlock = nullptr;
  }
  mHead = mTail = 0;
  stopHolding();
}

void OvScenePipeline::startHolding()
{
  if (mHoldingLink != nullptr)
    return;
  mNextHolding = tHoldingPipelines;
  if (mNextHolding != nullptr)
    mNextHolding->mHoldingLink = &mNextHolding;
  tHoldingPipelines = this;
  mHoldingLink = &tHoldingPipelines;
}

void OvScenePipeline::stopHolding()
{
  if (mHoldingLink == nullptr)
    return;
  *mHoldingLink = mNextHolding;
  if (mNextHolding != nullptr)
    mNextHolding->mHoldingLink = mHoldingLink;
  mHoldingLink = nullptr;
  mNextHolding = nullptr;
}

void OvScenePipeline::forgetEndedNode(const OvNodeInterface* node)
{
  for (OvScenePipeline* pipeline = tHoldingPipelines; pipeline != nullptr; pipeline = pipeline->mNextHolding)
    pipeline->forget(node);
}

void OvScenePipeline::forget(const OvNodeInterface* node)
{
  const uintptr_t address = reinterpret_cast<uintptr_t>(node);
  OvQueueBlock* block = mHeadBlock;
  std::size_t index = mHead;
  for (std::size_t left = mQueued; left != 0; --left, ++index) {
    if (index == cQueueBlockSize) {
      block = block->next;
      index = 0;
    }
    OvQueuedNode& entry = block->entries[index];
    if ((entry.nodeAndInside & ~uintptr_t(3)) == address)
      entry.nodeAndInside = reinterpret_cast<uintptr_t>(endedNodeMark()) | cTestIgnoredBit;
  }
}

inline bool OvScenePipeline::isOwnChain() const
{
  return getNbPipelines() == 1 && getPipeline(0) == &mCullingUnit && mCullingUnit.getNbPipelines() == 1 &&
         mCullingUnit.getPipeline(0) == &mCullingUnit.getNodeFrustumCuller() &&
         mCullingUnit.getNodeFrustumCuller().getConsumer() == &mNodeRenderer;
}

inline void OvScenePipeline::pushThroughOwnChain(OvNodeInterface& node)
{
  OvNodeFrustumCuller& culler = editFrustumCuller();
  // A disabled culler that keeps no visible bound only asks the node's label activation: the
  // test is made here, without the culler's call.
  const bool passes = !culler.isEnabled() && !culler.isVisibleBoundEnabled()
                          ? node.isLabelActivation(culler.getProgramLabelId())
                          : culler.passes(node);
  if (!passes)
    return;
  // The renderer's push, in place: the node queues its children, then draws, unless its
  // traverse ended it, or ended the pipeline and the context with it (the watch reads as
  // ended then too).
  OvNodeRendererContext& context = mNodeRenderer.editNodeRendererContext();
  const Detail::OvEndWatch watch(&node);
  node.traverse(context);
  if (!watch.ended())
    node.render(context);
}

void OvScenePipeline::flush()
{
  // A holder may let go of the pipeline while a node it walks runs: nothing of it is read
  // after that.
  const Detail::OvEndWatch self(this);
  OvNodeFrustumCuller& culler = editFrustumCuller();
  while (mQueued != 0) {
    // The node a few entries ahead is asked for now, so that its lines are in when its turn
    // comes.
    if (mQueued > cPrefetchDistance) {
      const std::size_t ahead = mHead + cPrefetchDistance;
      const OvQueuedNode& later =
          ahead < cQueueBlockSize ? mHeadBlock->entries[ahead] : mHeadBlock->next->entries[ahead - cQueueBlockSize];
      prefetchNodeAndDerivedFields(later.getNode());
    }
    // A decorator asked for earlier is in by now: the node it wraps, which its traversal reads
    // through it, is asked for in turn, and so are the decorator's own fields past the lines
    // asked for first (a level-of-detail group's per-view states, say).
    if (mQueued > cDecoratedPrefetchDistance) {
      const std::size_t ahead = mHead + cDecoratedPrefetchDistance;
      const OvNodeInterface* nearer = ahead < cQueueBlockSize
                                          ? mHeadBlock->entries[ahead].getNode()
                                          : mHeadBlock->next->entries[ahead - cQueueBlockSize].getNode();
      if (nearer->isDecoratorLayer()) {
        const uintptr_t own = reinterpret_cast<uintptr_t>(nearer) + sizeof(OvNodeDecorator);
        __builtin_prefetch(reinterpret_cast<const void*>(own + 64));
        __builtin_prefetch(reinterpret_cast<const void*>(own + 128));
        __builtin_prefetch(reinterpret_cast<const void*>(own + 192));
        if (const OvNodeInterface* decorated =
                static_cast<const OvNodeDecorator*>(nearer)->OvNodeDecorator::getDecoratedNode()) {
          prefetchNodeAndDerivedFields(decorated);
        }
      }
    }
    // Field by field, and before the node's traverse appends.
    const OvQueuedNode& front = mHeadBlock->entries[mHead];
    OvNodeInterface* const node = front.getNode();
    const OvScene::OvScenePipelinePropagateParam param = front.param;
    const bool parentInside = front.isParentInside();
    const bool testIgnored = front.isIgnoredTestDue();
    ++mHead;
    if (--mQueued == 0) {
      releaseEmptyQueue();
    } else if (mHead == cQueueBlockSize) {
      OvQueueBlock* done = mHeadBlock;
      mHeadBlock = done->next;
      done->next = mSpareBlocks;
      mSpareBlocks = done;
      mHead = 0;
    }
    if (testIgnored && node->isIgnored())
      continue;
    if (mPixelSizeCulling != 0.0f && isCulledByPixelSize(*node))
      continue;
    const bool wasEnabled = culler.isEnabled();
    if (parentInside)
      culler.disable();
    editNodeRendererContext().editPropagateParam() = param;
    if (isOwnChain())
      // The same stages without their calls through the chain.
      pushThroughOwnChain(*node);
    else if (getNbPipelines() > 0)
      getPipeline(0)->push(node);
    else if (getConsumer() != nullptr)
      getConsumer()->push(node);
    if (self.ended())
      return;
    culler.setEnabled(wasEnabled);
  }
}

void OvScenePipeline::clear()
{
  // The blocks after the head one become spares.
  if (mHeadBlock != nullptr && mHeadBlock->next != nullptr) {
    mTailBlock->next = mSpareBlocks;
    mSpareBlocks = mHeadBlock->next;
    mHeadBlock->next = nullptr;
    mTailBlock = mHeadBlock;
  }
  mQueued = 0;
  releaseEmptyQueue();
  OvFoundation::OvCompositePipeline<OvNodeInterface>::clear();
}

void OvScenePipeline::setNodeRendererContext(const OvNodeRendererContext& context)
{
  mNodeRenderer.setNodeRendererContext(context);
  editFrustumCuller().setNodeRendererContext(mNodeRenderer.getNodeRendererContext());
}

} // namespace OvScene
