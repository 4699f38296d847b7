/*
 * Forms a tree of boxes that split in half along one, two or three axes. evaluateSplitType must
 * run before a node receives elements, because the child boxes follow from the split it chooses.
 * addElement walks down through findChildFor, which makes children on demand, and leaves the
 * element in the deepest node that holds it whole. For a ray, query lists the nodes worth testing
 * and rayIntersect then tests the elements of one of them.
 */
#include "ResourcePackage/OvBQOTreeNode.h"

#include <algorithm>
#include <cmath>

using namespace OvGraphics;
using OvFoundation::OvBox;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;

namespace {

const uint8_t cAxisBits[3] = {OvBQOTreeNode::eSplitX, OvBQOTreeNode::eSplitY, OvBQOTreeNode::eSplitZ};

// The axis of largest extent among those not yet taken, the lower axis on ties.
unsigned longestAxis(const OvVec3<float>& size, const bool taken[3])
{
  // 3 means that no axis has been chosen yet; it is tested first so that size is not indexed with
  // it.
  unsigned best = 3;
  for (unsigned axis = 0; axis < 3; ++axis)
    if (!taken[axis] && (best == 3 || size[axis] > size[best]))
      best = axis;
  return best;
}

} // namespace

OvBQOTreeNode::OvBQOTreeNode() = default;

OvBQOTreeNode::OvBQOTreeNode(const OvBox<float>& box)
  : OvBox<float>(box)
{
}

// Each node owns its children, so deleting the root frees the whole tree.
OvBQOTreeNode::~OvBQOTreeNode()
{
  for (OvBQOTreeNode* child : mChildren)
    delete child;
}

// The longest axis is split in any case, and another joins if the longest is less than twice its
// length. For a size of 4, 3, 1 the ratios are 1.33 and 4, so X and Y are split and the node is
// four-way. A ratio of exactly 2 stays out.
void OvBQOTreeNode::evaluateSplitType()
{
  const OvVec3<float> size = getSize();
  bool taken[3] = {false, false, false};
  const unsigned first = longestAxis(size, taken);
  taken[first] = true;
  mSplitDimensions = cAxisBits[first];
  mSplitType = eTwoWay;
  for (unsigned k = 0; k < 2; ++k) {
    const unsigned axis = longestAxis(size, taken);
    taken[axis] = true;
    // The zero test comes first to keep a flat box from dividing by zero.
    if (size[axis] != 0.0f && size[first] / size[axis] < 2.0f) {
      mSplitDimensions = static_cast<uint8_t>(mSplitDimensions | cAxisBits[axis]);
      // Counting up from eTwoWay relies on the split types having consecutive values.
      ++mSplitType;
    }
  }
}

// Halves the split axes only: 4, 3, 1 split along X and Y gives children of 2, 1.5, 1.
OvVec3<float> OvBQOTreeNode::getChildSize() const
{
  OvVec3<float> size = getSize();
  for (unsigned axis = 0; axis < 3; ++axis)
    if (isSplitDim(cAxisBits[axis]))
      size[axis] *= 0.5f;
  return size;
}

void OvBQOTreeNode::evaluateChildBound(OvBox<float>& box, unsigned child) const
{
  switch (mSplitType) {
  case eTwoWay:
    evaluateChildBound2Node(box, child);
    break;
  case eFourWay:
    evaluateChildBound4Node(box, child);
    break;
  default:
    evaluateChildBound8Node(box, child);
    break;
  }
}

void OvBQOTreeNode::evaluateChildBound2Node(OvBox<float>& box, unsigned child) const
{
  const OvVec3<float> size = getChildSize();
  OvVec3<float> minimum = getMinimum();
  // One axis is split here, so child 0 or 1 serves directly as the offset in halves.
  for (unsigned axis = 0; axis < 3; ++axis)
    if (isSplitDim(cAxisBits[axis]))
      minimum[axis] += static_cast<float>(child) * size[axis];
  box.setMinMax(minimum, minimum + size);
}

void OvBQOTreeNode::evaluateChildBound4Node(OvBox<float>& box, unsigned child) const
{
  const OvVec3<float> size = getChildSize();
  OvVec3<float> minimum = getMinimum();
  // Bit 0 of the child selects the half along the lower split axis, bit 1 the other.
  unsigned bit = 0;
  for (unsigned axis = 0; axis < 3; ++axis) {
    if (!isSplitDim(cAxisBits[axis]))
      continue;
    minimum[axis] += static_cast<float>((child >> bit) & 1u) * size[axis];
    // Advances for split axes only. With X and Z split, child 2 has bit 0 clear and bit 1 set,
    // which is the lower half of X and the upper half of Z.
    ++bit;
  }
  box.setMinMax(minimum, minimum + size);
}

void OvBQOTreeNode::evaluateChildBound8Node(OvBox<float>& box, unsigned child) const
{
  const OvVec3<float> size = getChildSize();
  OvVec3<float> minimum = getMinimum();
  // With all three axes split, the axis number is the bit number: child 5 is the upper half in X
  // and Z and the lower half in Y.
  for (unsigned axis = 0; axis < 3; ++axis)
    minimum[axis] += static_cast<float>((child >> axis) & 1u) * size[axis];
  box.setMinMax(minimum, minimum + size);
}

// The first child that holds the element whole takes it, so it is stored once. The box of a
// missing child is tested before the node is allocated, which avoids empty children. Null means
// that no child can hold it and it stays with this node.
OvBQOTreeNode* OvBQOTreeNode::findChildFor(const OvBQOTreeNodeElement& element)
{
  const unsigned nbChildren = getNbChildren();
  for (unsigned c = 0; c < nbChildren; ++c) {
    if (mChildren[c] != nullptr) {
      if (element.isInside(*mChildren[c]))
        return mChildren[c];
      continue;
    }
    OvBox<float> box;
    evaluateChildBound(box, c);
    if (!element.isInside(box))
      continue;
    OvBQOTreeNode* child = new OvBQOTreeNode(box);
    // A child's proportions can differ from its parent's, so it chooses its own split before it
    // receives elements.
    child->evaluateSplitType();
    child->mParent = this;
    child->mDepth = mDepth + 1;
    mIsLeaf = false;
    mChildren[c] = child;
    return child;
  }
  return nullptr;
}

// depth is the level of this node. Starting at 0 with a maxDepth of 2, the element goes down two
// levels at most; a maxDepth of 0 keeps it here.
void OvBQOTreeNode::addElement(const OvBQOTreeNodeElement& element, uint32_t depth, uint32_t maxDepth)
{
  // Walked down in a loop: a deep tree costs no stack.
  OvBQOTreeNode* node = this;
  for (; depth < maxDepth; ++depth) {
    OvBQOTreeNode* child = node->findChildFor(element);
    if (child == nullptr)
      break;
    node = child;
  }
  node->mElements.push_back(element);
}

void OvBQOTreeNode::query(const OvRay<float>& ray, std::vector<OvRayIntersectInfo>& infos) const
{
  // The box is widened by a few units of float rounding so that a triangle on a face of its
  // node, which the triangle test hits, is not lost to the box test's own rounding.
  OvVec3<float> minimum;
  OvVec3<float> maximum;
  getMinMax(minimum, maximum);
  float magnitude = 0.0f;
  for (unsigned axis = 0; axis < 3; ++axis)
    magnitude = std::max({magnitude, std::fabs(minimum[axis]), std::fabs(maximum[axis])});
  // Float spacing grows with magnitude, so the margin does too: a box reaching 1000 is widened by
  // about 0.01. The small constant keeps the margin above zero for a box at the origin.
  const float pad = magnitude * 1e-5f + 1e-30f;
  for (unsigned axis = 0; axis < 3; ++axis) {
    minimum[axis] -= pad;
    maximum[axis] += pad;
  }
  OvVec3<float> point;
  float exit = 0.0f;
  const float t = ray.intersectWithBox(minimum, maximum, point, exit, false);
  // The negated test also rejects NaN. A miss skips the whole subtree, whose boxes lie within this
  // one.
  if (!(t >= 0.0f))
    return;
  // A node without elements is left out of the list, but its children are still visited.
  if (!mElements.empty()) {
    OvRayIntersectInfo info;
    info.node = this;
    info.distance = t;
    infos.push_back(info);
  }
  for (const OvBQOTreeNode* child : mChildren)
    if (child != nullptr)
      child->query(ray, infos);
}

// Does not descend, because query lists the children separately and their hits would otherwise be
// counted twice.
unsigned OvBQOTreeNode::rayIntersect(const OvRay<float>& ray, std::vector<OvIntersected*>& hits,
                                     const OvIntersectionContext& context,
                                     const OvBQORayIntersectExtraInfo& extra) const
{
  unsigned count = 0;
  for (const OvBQOTreeNodeElement& element : mElements)
    count += element.rayIntersect(ray, hits, context, extra);
  return count;
}

// Adds to count rather than setting it, so the first caller has to start from zero.
void OvBQOTreeNode::getNbElements(unsigned& count) const
{
  count += static_cast<unsigned>(mElements.size());
  for (const OvBQOTreeNode* child : mChildren)
    if (child != nullptr)
      child->getNbElements(count);
}
