#include "SceneGraphPackage/OvNodeInterface.h"

// The extension rows need the whole class: its type is what they check arguments against.
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/Src/OvBoundedWalk.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "ObjectPackage/OvType.h"

using namespace OvScene;
using OvFoundation::OvVolumeIntersectionState;

OvNodeInterface::OvNodeInterface(const OvNodeInterface& other)
  : OvObject(other)
  , mFlags(uint8_t(other.mFlags & ~(cSubtreeInvalidBit | cChildDrawsBeyondBit)))
{
}

OvNodeInterface::~OvNodeInterface()
{
  if (tHoldingPipelines != nullptr)
    OvScenePipeline::forgetEndedNode(this);
  if (Detail::tEndWatches != nullptr)
    Detail::forgetWatchedNode(this);
}

void OvNodeInterface::unmarkEnclosingGroups() const
{
  clearFlag(cSubtreeInvalidBit);
  // The mark is the group's, also where a decorator stands for it in the parent links.
  for (const OvNodeInterface* parent = getParent(); parent != nullptr; parent = parent->getParent()) {
    const OvNodeInterface* holder = parent->isDecoratorLayer() ? parent->getReference() : parent;
    if (holder == nullptr || (holder->mFlags & cSubtreeInvalidBit) == 0)
      return;
    holder->clearFlag(cSubtreeInvalidBit);
  }
}

void OvNodeInterface::destroy()
{
  destroy(true);
}

void OvNodeInterface::destroy(bool recursive)
{
  // A group destroys its children from its own destruction: below a fixed depth, the
  // children of a deep graph are destroyed one after another rather than one inside another.
  Detail::destroyWalk().run({this, recursive},
                            [](const Detail::OvDestroyCall& call) { call.node->destroyLayers(call.recursive); });
}

namespace {
// The announcement of a layer's destruction, made only when someone listens.
void announceDestruction(OvNodeInterface& layer)
{
  if (!layer.getModifiedSignal().hasNoEntries())
    layer.modifiedSignal(&layer, OvFoundation::eObjectDestroyRequested, std::string(), 0);
}
} // namespace

void OvNodeInterface::destroyLayers(bool recursive)
{
  // Each layer hears its own destruction just before it goes: the outermost decorator first,
  // then each inner one, then the node. A node that is no decorator and is its own top
  // decorator (the usual case, told from its flags and one call) has no other layer.
  OvNodeInterface* current = this;
  if (!isDecoratorLayer() && getTopDecorator() == this) {
    announceDestruction(*current);
    current->destroyVirtual(recursive);
    return;
  }
  while (current->isDecorated()) {
    OvNodeInterface* top = current->editTopDecorator();
    OvNodeInterface* inner = top->editDecoratedNode();
    announceDestruction(*top);
    top->destroyVirtual(recursive);
    // A decorator that wraps nothing ends the walk.
    if (inner == nullptr || inner == top)
      return;
    current = inner;
  }
  announceDestruction(*current);
  current->destroyVirtual(recursive);
}

OvNodeExtension* OvNodeInterface::findExtensionByType(const OvFoundation::OvType&)
{
  return nullptr;
}

OvNodeExtension* OvNodeInterface::removeExtension(unsigned, bool)
{
  return nullptr;
}

void OvNodeInterface::removeExtension(OvNodeExtension*, bool) {}

void OvNodeInterface::setScene(OvNodeInterface*) {}

namespace {
// The children of a node that has some, into the scene pipeline, which only queues them;
// kept apart so that the traversal of a leaf, the most common one, sets up nothing of it.
__attribute__((noinline)) void queueChildren(OvNodeInterface& node, OvScenePipeline& pipeline, unsigned count)
{
  // The children are taken a batch at a time: their first lines are asked for together,
  // before the first of them is read.
  const unsigned cBatch = 16;
  OvNodeInterface* batch[cBatch];
  for (unsigned first = 0; first < count; first += cBatch) {
    const unsigned size = count - first < cBatch ? count - first : cBatch;
    for (unsigned i = 0; i < size; ++i) {
      batch[i] = node.editChild(first + i);
      if (batch[i] != nullptr)
        batch[i]->prefetchForWalk();
    }
    for (unsigned i = 0; i < size; ++i)
      if (batch[i] != nullptr && !batch[i]->isIgnored())
        pipeline.pushNotIgnored(batch[i]);
  }
}

// Walks the children of a node whose walk of each child may change its list or end it (a
// consumer that runs each child as it is pushed, the recursive culled walk): at most as many
// steps as the node had children, each child read just before its step. A child that leaves
// the list (ended or moved away) leaves the next one where it stood, so that one is not passed
// over; a child that stays goes on from its own new place; the walk stops where the node
// ended.
template <class Step>
void walkChangingChildren(OvNodeInterface& node, unsigned count, const Detail::OvEndWatch& watch, Step step)
{
  unsigned i = 0;
  for (unsigned left = count; left != 0 && !watch.ended(); --left) {
    OvNodeInterface* child = node.editChild(i);
    if (child == nullptr)
      return;
    bool childEnded;
    {
      const Detail::OvEndWatch childWatch(child);
      step(*child);
      childEnded = childWatch.ended();
    }
    if (watch.ended())
      return;
    if (childEnded)
      continue;
    if (node.editChild(i) == child) {
      ++i;
      continue;
    }
    // The list changed around the child: it is looked for by address alone.
    const unsigned now = node.getNbChildren();
    unsigned found = now;
    for (unsigned k = 0; k < now && found == now; ++k)
      if (node.editChild(k) == child)
        found = k;
    if (found != now)
      i = found + 1;
  }
}

// The children into another consumer than the scene pipeline, which may run each child as it
// is pushed.
__attribute__((noinline)) void pushChildren(OvNodeInterface& node, OvFoundation::OvConsumer<OvNodeInterface>& pipeline,
                                            unsigned count)
{
  const Detail::OvEndWatch watch(&node);
  walkChangingChildren(node, count, watch, [&pipeline](OvNodeInterface& child) {
    if (!child.isIgnored())
      pipeline.push(&child);
  });
}
} // namespace

void OvNodeInterface::traverse(OvNodeRendererContext& context)
{
  const unsigned count = getNbChildren();
  if (count == 0)
    return;
  if (OvScenePipeline* own = context.editOwnScenePipeline())
    queueChildren(*this, *own, count);
  else if (OvFoundation::OvConsumer<OvNodeInterface>* pipeline = context.editScenePipeline())
    pushChildren(*this, *pipeline, count);
}

void OvNodeInterface::traverseAndCull(OvNodeCuller& culler, OvVolumeIntersectionState state)
{
  if (isIgnored() || !isLabelActivation(culler.getProgramLabelId()))
    return;
  // The render and the children's walks may end this node: nothing of it is read after.
  const Detail::OvEndWatch watch(this);
  OvNodeRendererContext* context = culler.editNodeRendererContext();
  if (state == OvFoundation::eInside) {
    if (context != nullptr)
      render(*context);
    if (watch.ended())
      return;
    walkChangingChildren(*this, getNbChildren(), watch,
                         [&culler](OvNodeInterface& child) { child.traverseAndCull(culler, OvFoundation::eInside); });
    return;
  }
  if (state != OvFoundation::eIntersecting)
    return;
  const OvVolumeIntersectionState result = culler.cull(*this);
  if (result == OvFoundation::eOutside)
    return;
  if (context != nullptr)
    render(*context);
  if (watch.ended())
    return;
  const unsigned count = getNbChildren();
  if ((count == 0 || result == OvFoundation::eInside) && culler.isVisibleBoundEnabled())
    culler.mergeVisibleBound(getBound());
  walkChangingChildren(*this, count, watch,
                       [&culler, result](OvNodeInterface& child) { child.traverseAndCull(culler, result); });
}

void OvNodeInterface::render(OvNodeRendererContext&) {}

bool OvNodeInterface::drawsBeyondBound() const
{
  return getBound().getType() == OvFoundation::eVoidVolume;
}

void OvNodeInterface::setDistanceScale(double scale)
{
  for (unsigned i = 0; i < getNbChildren(); ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setDistanceScale(scale);
}

OvNodeInterface* OvNodeInterface::removeChild(unsigned, bool)
{
  return nullptr;
}

OvNodeInterface* OvNodeInterface::removeChild(OvNodeInterface&, bool)
{
  return nullptr;
}

bool OvNodeInterface::isLabelActivation(int) const
{
  return true;
}

void OvNodeInterface::setLabelActivation(OvGraphics::OvLabelActivation*) {}

void OvNodeInterface::invalidateWorldFrame()
{
  clearFlag(cWorldFrameValidBit);
  invalidateBound();
}

void OvNodeInterface::invalidateBound()
{
  clearFlag(cBoundValidBit);
  OvNodeInterface* parent = editParent();
  if (parent == nullptr)
    return;
  // A bound is made valid only from its children's bounds, each made valid by the same read:
  // the ancestors of a node whose bound is invalid have invalid bounds too, and the walk ends
  // at the first of them. The flag read is the parent's reference node's, which holds the
  // bound of a decorated parent.
  const OvNodeInterface* holder = parent->getReference();
  if (holder != nullptr && !holder->isBoundValid())
    return;
  Detail::boundWalk().run(parent, [](OvNodeInterface* node) { node->invalidateBound(); });
}

const OvNodeExtension* OvNodeInterface::getExtension(unsigned) const
{
  return nullptr;
}

OvNodeExtension* OvNodeInterface::editExtension(unsigned)
{
  return nullptr;
}

void OvNodeInterface::setExtension(OvNodeExtension*, unsigned) {}

void OvNodeInterface::insertExtension(OvNodeExtension*, unsigned) {}

void OvNodeInterface::insertExtensions(const std::vector<OvNodeExtension*>&, unsigned) {}

bool OvNodeInterface::insertChild(OvNodeInterface*, unsigned)
{
  return false;
}

OvNodeInterface::OvNodeVector OvNodeInterface::removeAllChildren(bool)
{
  return OvNodeVector();
}

OvNodeInterface* OvNodeInterface::setChild(OvNodeInterface*, unsigned)
{
  return nullptr;
}

const OvNodeInterface* OvNodeInterface::getChild(unsigned) const
{
  return nullptr;
}

OvNodeInterface* OvNodeInterface::editChild(unsigned)
{
  return nullptr;
}

void OvNodeInterface::setPickable(bool) {}

void OvNodeInterface::setEnabled(bool) {}

void OvNodeInterface::setIgnored(bool) {}

bool OvNodeInterface::isIgnoredInAncestry() const
{
  for (const OvNodeInterface* node = this; node != nullptr; node = node->getParent())
    if (node->isIgnored())
      return true;
  return false;
}

OvNodeInterface* OvNodeInterface::editAttributeDecoratedNode()
{
  OvNodeInterface* decorated = editDecoratedNode();
  return decorated == this ? nullptr : decorated;
}

bool OvNodeInterface::isDecorated() const
{
  return getTopDecorator() != getThis() || getDecoratedNode() != getThis();
}

void OvNodeInterface::setTransient(bool transient)
{
  if (transient)
    mFlags |= cTransientBit;
  else
    clearFlag(cTransientBit);
}

OV_CLASS_DEFINITION(OvNodeInterface, "OvNodeInterface", OvFoundation::OvObject, 0)
{
  // Abstract: no factory. The rows every node, decorator and scene type inherits; the
  // pointer forms of removeChild and removeExtension are left out.
  typedef OvNodeInterface C;
  const auto* getExt = block.method("getExtension", &C::getExtension);
  // A script's nil would leave a hole in the extension list that the node's walks and its end
  // step on: the row refuses it.
  const auto* setExt = block.guardedMethod(
      "setExtension", &C::setExtension,
      +[](const C&, OvNodeExtension* extension, unsigned) { return extension != nullptr; });
  const auto* editExt = block.method("editExtension", &C::editExtension);
  const auto* nbExt = block.method("getNbExtensions", &C::getNbExtensions);
  const auto* insertExt = block.method("insertExtension", &C::insertExtension);
  const auto* removeExt =
      block.method("removeExtension", static_cast<OvNodeExtension* (C::*)(unsigned, bool)>(&C::removeExtension));
  block.method("insertExtensions", &C::insertExtensions);
  const auto* decoratedNode = block.method("editAttributeDecoratedNode", &C::editAttributeDecoratedNode);
  const auto* isDecoratedM = block.method("isDecorated", &C::isDecorated);
  const auto* isTransientM = block.method("isTransient", &C::isTransient);
  const auto* setTransientM = block.method("setTransient", &C::setTransient);
  const auto* getReferenceM = block.method("getReference", &C::getReference);
  const auto* nbChildren = block.method("getNbChildren", &C::getNbChildren);
  const auto* insertChildM = block.method("insertChild", &C::insertChild);
  const auto* removeChildM =
      block.method("removeChild", static_cast<OvNodeInterface* (C::*)(unsigned, bool)>(&C::removeChild));
  block.method("removeAllChildren", &C::removeAllChildren);
  const auto* setChildM = block.method("setChild", &C::setChild);
  const auto* getChildM = block.method("getChild", &C::getChild);
  const auto* editChildM = block.method("editChild", &C::editChild);
  const auto* setNameM = block.method("setName", &C::setName);
  const auto* getNameM = block.method("getName", &C::getName);
  const auto* setPickableM = block.method("setPickable", &C::setPickable);
  const auto* isPickableM = block.method("isPickable", &C::isPickable);
  const auto* setEnabledM = block.method("setEnabled", &C::setEnabled);
  const auto* isEnabledM = block.method("isEnabled", &C::isEnabled);
  const auto* setIgnoredM = block.method("setIgnored", &C::setIgnored);
  const auto* isIgnoredM = block.method("isIgnored", &C::isIgnored);
  block.method("isIgnoredInAncestry", &C::isIgnoredInAncestry);
  block.attribute("Name", getNameM, setNameM);
  block.attribute("Enabled", isEnabledM, setEnabledM);
  block.attribute("Ignored", isIgnoredM, setIgnoredM);
  block.attribute("Pickable", isPickableM, setPickableM);
  block.attribute("Reference", getReferenceM, nullptr);
  block.attribute("Decorated", isDecoratedM, nullptr);
  block.attribute("DecoratedNode", decoratedNode, nullptr);
  block.attribute("Transient", isTransientM, setTransientM);
  block.container("Extensions", getExt, setExt, editExt, nbExt, insertExt, removeExt);
  block.container("Children", getChildM, setChildM, editChildM, nbChildren, insertChildM, removeChildM);
}
