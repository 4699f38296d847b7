#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "SceneGraphPackage/Src/OvBoundedWalk.h"
#include "SceneGraphPackage/Src/OvLeaveRefusedNode.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>

using namespace OvScene;
using OvFoundation::OvStream;

namespace {
const char* const cGroupChildrenField = "children";
}

OvGroupNode::OvGroupNode()
{
  mBound = &mBox;
  mFlags |= cGroupBit;
}

OvGroupNode::~OvGroupNode()
{
  // The box is a member: the node's destructor must not free it.
  mBound = nullptr;
}

OvGroupNode* OvGroupNode::create()
{
  OvGroupNode* group = new OvGroupNode;
  group->initialize();
  return group;
}

OvNodeInterface* OvGroupNode::clone(bool recursive) const
{
  OvNodeInterface* copy = OvNode::clone(recursive);
  if (copy == nullptr || !recursive)
    return copy;
  for (const OvNodeInterface* child : mChildren)
    if (OvNodeInterface* childCopy = child->clone(true))
      copy->insertChild(childCopy, ~0u);
  return copy;
}

const OvFoundation::OvVolume<double>& OvGroupNode::getBound() const
{
  if (!isBoundValid()) {
    mergeChildBounds();
    validateBound();
  }
  return mBox;
}

bool OvGroupNode::drawsBeyondBound() const
{
  const OvFoundation::OvVolume<double>& bound = getBound();
  return bound.getType() == OvFoundation::eVoidVolume || (!mChildren.empty() && (mFlags & cChildDrawsBeyondBit) != 0);
}

inline bool OvGroupNode::childDrawsBeyond(const OvNodeInterface* child, OvFoundation::OvVolumeType boundType)
{
  if (boundType == OvFoundation::eVoidVolume)
    return true;
  // A child group's bound has just been made, and its flag with it; only a decorator is asked.
  if (child->isGroupLayer())
    return (child->mFlags & cChildDrawsBeyondBit) != 0;
  return child->isDecoratorLayer() && child->drawsBeyondBound();
}

const OvFoundation::OvMat4<double>& OvGroupNode::getWorldFrame() const
{
  // The flag is made valid only here (OvNode's answer), and cleared with the frame kept: a
  // valid flag means the frame kept is the one the parent would answer now. That frame is a
  // member of an ancestor (or the identity), which its own flag keeps up to date before any
  // node below reads it valid.
  if (mKnownWorldFrame != nullptr && isWorldFrameValid())
    return *mKnownWorldFrame;
  const OvFoundation::OvMat4<double>& frame = OvNode::getWorldFrame();
  mKnownWorldFrame = &frame;
  return frame;
}

namespace {

// How many children ahead of the one being merged the merge asks memory for: their lines,
// their children's lists, their children.
const std::size_t cFetchNodesAhead = 8;
const std::size_t cFetchListsAhead = 4;
const std::size_t cFetchChildrenAhead = 2;

} // namespace

inline void OvGroupNode::fetchChildrenOf(const OvNodeInterface* child)
{
  if (!child->isGroupLayer() || child->isBoundValid())
    return;
  for (const OvNodeInterface* grandChild : static_cast<const OvGroupNode*>(child)->mChildren)
    fetchNode(grandChild);
}

inline void OvGroupNode::fetchChildrenList(const OvNodeInterface* child)
{
  if (!child->isGroupLayer() || child->isBoundValid())
    return;
  const OvChildList& grandChildren = static_cast<const OvGroupNode*>(child)->mChildren;
  if (!grandChildren.empty())
    __builtin_prefetch(grandChildren.data());
}

inline void OvGroupNode::fetchNode(const OvNodeInterface* node)
{
  // Its flags and frame links, then its own members (a group's box and children list, a
  // shape's geometry and box): the lines of its first 192 bytes, wherever they start.
  const char* start = reinterpret_cast<const char*>(node);
  __builtin_prefetch(start);
  __builtin_prefetch(start + 64);
  __builtin_prefetch(start + 128);
  __builtin_prefetch(start + 191);
}

namespace {
// No component of the corners is NaN.
inline bool isNumber(const OvFoundation::OvVec3<double>& low, const OvFoundation::OvVec3<double>& high)
{
  return low.x == low.x && low.y == low.y && low.z == low.z && high.x == high.x && high.y == high.y && high.z == high.z;
}
} // namespace

void OvGroupNode::mergeChildBounds() const
{
  // Finite box children, the usual case, are merged through their corners in one pass; any
  // other bound goes through the volume's own merge. The union is the same either way.
  typedef OvFoundation::OvBox<double> OvBoxd;
  typedef OvFoundation::OvVec3<double> OvVec3d;
  OvBoxd& box = mBox;
  if (mChildren.size() == 1) {
    // One child, most often a leaf under its own transform: a finite box is taken over as it
    // is, which is what merging it into the null box gives.
    const OvFoundation::OvVolume<double>& bound = mChildren.front()->getBound();
    const OvFoundation::OvVolumeType type = bound.getType();
    markChildDrawingBeyond(childDrawsBeyond(mChildren.front(), type));
    if (type == OvFoundation::eBox && static_cast<const OvBoxd&>(bound).OvBoxd::getState() == OvFoundation::eFinite) {
      const OvBoxd& childBox = static_cast<const OvBoxd&>(bound);
      if (isNumber(childBox.OvBoxd::getMinimum(), childBox.OvBoxd::getMaximum()))
        box = childBox;
      else
        box.setNull();
      return;
    }
    box.setNull();
    box.merge(bound);
    return;
  }
  box.setNull();
  bool drawsBeyond = false;
  const OvBoxd* single = nullptr;
  unsigned nbBoxes = 0;
  OvVec3d low;
  OvVec3d high;
  // The children lie apart in memory, and a child group's bound starts with its children's
  // list, then its children. Memory is asked for ahead of the child being merged, each step
  // once the one before it has had time to arrive: a child's lines eight children ahead, its
  // children's list four ahead, its children themselves two ahead. A wide group keeps to
  // that window rather than asking for all its children at once.
  const std::size_t nbChildren = mChildren.size();
  const OvNodeInterface* const* children = mChildren.data();
  for (std::size_t i = 0; i < nbChildren && i < cFetchNodesAhead; ++i)
    fetchNode(children[i]);
  for (std::size_t i = 0; i < nbChildren && i < cFetchListsAhead; ++i)
    fetchChildrenList(children[i]);
  for (std::size_t i = 0; i < nbChildren && i < cFetchChildrenAhead; ++i)
    fetchChildrenOf(children[i]);
  for (std::size_t i = 0; i < nbChildren; ++i) {
    const OvNodeInterface* child = children[i];
    if (i + cFetchNodesAhead < nbChildren)
      fetchNode(children[i + cFetchNodesAhead]);
    if (i + cFetchListsAhead < nbChildren)
      fetchChildrenList(children[i + cFetchListsAhead]);
    if (i + cFetchChildrenAhead < nbChildren)
      fetchChildrenOf(children[i + cFetchChildrenAhead]);
    const OvFoundation::OvVolume<double>& bound = child->getBound();
    const OvFoundation::OvVolumeType type = bound.getType();
    if (!drawsBeyond)
      drawsBeyond = childDrawsBeyond(child, type);
    if (type != OvFoundation::eBox || static_cast<const OvBoxd&>(bound).OvBoxd::getState() != OvFoundation::eFinite) {
      box.merge(bound);
      continue;
    }
    const OvBoxd& childBox = static_cast<const OvBoxd&>(bound);
    const OvVec3d childLow = childBox.OvBoxd::getMinimum();
    const OvVec3d childHigh = childBox.OvBoxd::getMaximum();
    if (nbBoxes == 0) {
      // A box with a NaN in it bounds nothing: the merge below passes over its NaN, and so
      // does the first box taken.
      if (!isNumber(childLow, childHigh))
        continue;
      nbBoxes = 1;
      single = &childBox;
      low = childLow;
      high = childHigh;
      continue;
    }
    ++nbBoxes;
    low = OvVec3d::getMinimum(low, childLow);
    high = OvVec3d::getMaximum(high, childHigh);
  }
  markChildDrawingBeyond(drawsBeyond);
  if (nbBoxes == 0 || box.getState() == OvFoundation::eInfinite)
    return;
  // Into a box still null (no other kind of bound came first), a merge takes the finite box's
  // centre and extents as they are: it is copied.
  if (nbBoxes == 1) {
    // One box is kept as it is, centre and extents unchanged.
    if (box.getState() == OvFoundation::eNull)
      box = *single;
    else
      box.merge(*single);
    return;
  }
  const OvBoxd merged(OvVec3d(low.x * 0.5 + high.x * 0.5, low.y * 0.5 + high.y * 0.5, low.z * 0.5 + high.z * 0.5),
                      high - low);
  if (box.getState() == OvFoundation::eNull)
    box = merged;
  else
    box.merge(merged);
}

void OvGroupNode::setScene(OvNodeInterface* scene)
{
  OvNode::setScene(scene);
  mChildren.setScene(editScene());
}

int OvGroupNode::getChildIndex(const OvNodeInterface& child) const
{
  return mChildren.indexOf(*this, child);
}

bool OvGroupNode::insertChild(OvNodeInterface* child, unsigned index)
{
  return mChildren.insert(*this, child, index);
}

OvNodeInterface* OvGroupNode::setChild(OvNodeInterface* child, unsigned index)
{
  return mChildren.set(*this, child, index);
}

OvNodeInterface* OvGroupNode::removeChild(unsigned index, bool destroy)
{
  return mChildren.remove(*this, index, destroy);
}

OvNodeInterface* OvGroupNode::removeChild(OvNodeInterface& child, bool destroy)
{
  return mChildren.remove(*this, child, destroy);
}

OvNodeInterface::OvNodeVector OvGroupNode::removeAllChildren(bool destroy)
{
  return mChildren.removeAll(*this, destroy);
}

OvNodeInterface* OvGroupNode::replaceChild(OvNodeInterface* child, unsigned index)
{
  return mChildren.replace(child, index);
}

const OvNodeInterface* OvGroupNode::getChild(unsigned index) const
{
  return mChildren.get(index);
}

OvNodeInterface* OvGroupNode::editChild(unsigned index)
{
  return mChildren.get(index);
}

void OvGroupNode::swap(OvGroupNode* other)
{
  if (other == nullptr || other == this)
    return;
  // One group above the other would take itself in: the graph would no longer be a tree.
  if (OvChildList::isSelfOrAncestor(*this, other) || OvChildList::isSelfOrAncestor(*other, this))
    return;
  mChildren.swap(other->mChildren);
  for (OvGroupNode* group : {this, other}) {
    OvNodeInterface* parent = group->editTopDecorator();
    for (OvNodeInterface* child : group->mChildren) {
      child->setParent(parent);
      child->invalidateWorldFrame();
    }
  }
  invalidateBound();
  other->invalidateBound();
}

void OvGroupNode::traverse(OvNodeRendererContext& context)
{
  // Another consumer may run each node as it is pushed, and the list may change meanwhile:
  // it gets the general walk, which reads each child afresh.
  OvScenePipeline* pipeline = context.editOwnScenePipeline();
  if (pipeline == nullptr || context.editScenePipeline() != pipeline) {
    OvNode::traverse(context);
    return;
  }
  // The scene pipeline only queues: the list stays as it is. Whether a child is ignored is
  // read from the list's own copy of the flag, so that no child is read here: each is read
  // once, when its turn in the pipeline comes.
  mChildren.pushNotIgnored(*pipeline);
}

void OvGroupNode::childIgnoredChanged(const OvNodeInterface& child)
{
  mChildren.ignoredChanged(child);
}

void OvGroupNode::invalidateWorldFrame()
{
  // A subtree that an earlier walk left invalid throughout, where nothing became valid since,
  // is not walked again (a finished subtree inserted into a group, then that group into
  // another, and so on up): only this node's flags and its ancestors' bounds are left to do.
  const bool walked = (mFlags & cSubtreeInvalidBit) != 0;
  mKnownWorldFrame = nullptr;
  OvNode::invalidateWorldFrame();
  if (walked)
    return;
  mChildren.invalidateWorldFrames();
  mFlags |= cSubtreeInvalidBit;
}

void OvGroupNode::finalize(bool recursive)
{
  OvNode::finalize(recursive);
  removeAllChildren(recursive);
}

OvStream& OvGroupNode::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  stream.beginField(cGroupChildrenField);
  stream.beginArray();
  for (const OvNodeInterface* child : mChildren) {
    if (child->isTransient())
      continue;
    stream.writeObject(child);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

void OvGroupNode::readChild(OvStream& stream)
{
  OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream);
  OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream);
  const std::size_t definitions = k3 != nullptr ? k3->getDefinitionMark() : 0;
  OvNodeInterface* child = OvNodeInterface::cast(stream.createObject(&OvNodeInterface::getType()));
  const bool isNew =
      child != nullptr && ((k3 != nullptr && k3->isLastObjectNew()) || (k4 != nullptr && k4->isLastObjectNew()));
  if (insertChild(child, ~0u) || !isNew || child->getTopDecorator() != child || child->getParent() != nullptr)
    return;
  if (k4 != nullptr) {
    k4->returnLoadedObject(child);
  } else if (k3 != nullptr) {
    // A child whose own record took this group in is refused as an ancestor.
    Detail::leaveRefusedNode(*this, *child);
    k3->forgetObjectsDefinedBetween(definitions, k3->getDefinitionMark());
    k3->forgetObject(child);
    child->destroy();
  }
}

OvStream& OvGroupNode::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNode::read(stream);
  if (!stream.readField(cGroupChildrenField))
    return stream;
  if (stream.readArray()) {
    // An element that yields no node adds nothing; an object of another class stays with the
    // stream, which ends it when nobody takes it. A file that names an ancestor of this group
    // as its child is refused by insertChild: that node is held by the tree already. A node
    // the record made that insertChild refuses (a decorator of nothing) and that nothing holds
    // is nobody's: it is destroyed, and later references to it find nothing; in a K4 file,
    // whose load made it, the load ends it when it ends, unless a later reader takes it.
    do
      readChild(stream);
    while (stream.isGood() && stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

OV_CLASS_DEFINITION(OvGroupNode, "OvGroupNode", OvNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return OvGroupNode::create(); });
  block.constructor("create", &OvGroupNode::create);
}
