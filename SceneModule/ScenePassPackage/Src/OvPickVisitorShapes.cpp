#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "SceneGraphPackage/OvModifier.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"

namespace OvScene {

// The pick visitors' step into one node, which finds the node's test in the visitors' tables
// and passes over the shapes a modifier moves (tested where they are drawn, by the
// modified-shape pass of the node picks): it lives beside the shape node, which the step
// reads.

void OvFrustumIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr || msMethods == nullptr)
    return;
  const OvFoundation::OvType* type = nullptr;
  const OvMethod method = msMethods->findNearest(node->getObjectType(), type);
  if (method == nullptr)
    return;
  // Shapes that a modifier moves are tested where they are drawn, by the modified-shape pass
  // of the node picks.
  if (type == &OvShapeNode::getType() && !mPickModifiedNodeEnabled &&
      static_cast<const OvShapeNode*>(node)->getShapeModifier().getModifier(0) != nullptr)
    return;
  method(*this, node);
}

void OvRayIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  applyMethod(node, nullptr);
}

void OvRayIntersectVisitor::applyToMet(const OvNodeInterface* node, double boundDistance)
{
  applyMethod(node, &boundDistance);
}

void OvRayIntersectVisitor::applyMethod(const OvNodeInterface* node, const double* boundDistance)
{
  if (node == nullptr || msMethods == nullptr)
    return;
  // A walk meets few node types: the table's answer and the decorator test are remembered
  // per type for the walk (round robin over a handful of entries).
  const OvFoundation::OvType& nodeType = node->getObjectType();
  const OvTypeMemo* memo = nullptr;
  for (const OvTypeMemo& known : mTypeMemos)
    if (known.nodeType == &nodeType) {
      memo = &known;
      break;
    }
  if (memo == nullptr) {
    OvTypeMemo& fresh = mTypeMemos[mNextTypeMemo];
    mNextTypeMemo = (mNextTypeMemo + 1) % cNbTypeMemos;
    fresh.found = nullptr;
    fresh.method = msMethods->findNearest(nodeType, fresh.found);
    fresh.decorator = fresh.found != nullptr && fresh.found->isA(OvNodeDecorator::getType());
    fresh.nodeType = &nodeType;
    memo = &fresh;
  }
  const OvFoundation::OvType* type = memo->found;
  const OvMethod method = memo->method;
  const bool decorator = memo->decorator;
  if (method == nullptr)
    return;
  double distance = 0.0;
  if (boundDistance != nullptr) {
    distance = *boundDistance;
  } else if (mBBCheckActivated || mAlgorithm == eCollectThenTest) {
    distance = checkBoundingBox(node->getBound());
    if (!(distance >= 0.0))
      return;
  }
  if (type == &OvShapeNode::getType()) {
    const OvShapeNode* shape = static_cast<const OvShapeNode*>(node);
    if (shape->getShapeModifier().getModifier(0) != nullptr && !mPickModifiedNodeEnabled)
      return;
    if (mAlgorithm == eCollectThenTest)
      mCandidates.push_back({distance, node, method, mCandidates.size()});
    else
      method(*this, node);
    return;
  }
  if (mAlgorithm == eCollectThenTest) {
    if (method == &OvRayIntersectVisitor::defaultRayIntersect)
      return;
    if (decorator)
      method(*this, node);
    else
      mCandidates.push_back({distance, node, method, mCandidates.size()});
    return;
  }
  method(*this, node);
}

void OvVolumeIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node))
    mShapes.push_back(shape);
}

} // namespace OvScene
