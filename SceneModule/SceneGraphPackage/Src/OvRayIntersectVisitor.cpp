#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneToolsPackage/OvModifier.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvCylinder.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvException.h"

#include <algorithm>
#include <cfloat>

namespace OvScene {

OvVisitorMethodTable<OvRayIntersectVisitor>* OvRayIntersectVisitor::msMethods = nullptr;
bool OvRayIntersectVisitor::msIsClassInitialized = false;

OvRayIntersectVisitor::OvRayIntersectVisitor()
  : mContext(true, true, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
             OvGraphics::OvIntersectionContext::eLODCurrentLevel)
{
}

OvRayIntersectVisitor::~OvRayIntersectVisitor()
{
  clearIntersectedObjects();
}

void OvRayIntersectVisitor::initialize()
{
  mCandidates.clear();
  clearIntersectedObjects();
}

void OvRayIntersectVisitor::clearIntersectedObjects()
{
  for (OvGraphics::OvIntersected* record : mIntersectedObjects)
    record->destroy();
  mIntersectedObjects.clear();
}

double OvRayIntersectVisitor::getDistance() const
{
  return mIntersectedObjects.empty() ? DBL_MAX : mIntersectedObjects.front()->getDistance();
}

const OvFoundation::OvVec3<double>& OvRayIntersectVisitor::getIntersectionPoint() const
{
  return mIntersectedObjects.empty() ? mRay.getOrigin() : mIntersectedObjects.front()->getIntersectionPoint().position;
}

const OvFoundation::OvVec3<double>& OvRayIntersectVisitor::getNormal() const
{
  return mIntersectedObjects.empty() ? mRay.getDirection() : mIntersectedObjects.front()->getIntersectionPoint().normal;
}

const OvNodeInterface* OvRayIntersectVisitor::getPickedNode() const
{
  const OvIntersectedNode* record =
      mIntersectedObjects.empty() ? nullptr : OvIntersectedNode::cast(mIntersectedObjects.front());
  return record != nullptr ? record->getNode() : nullptr;
}

double OvRayIntersectVisitor::checkBoundingBox(const OvFoundation::OvVolume<double>& bound) const
{
  OvFoundation::OvVec3<double> point;
  return mRay.intersectWithVolume(bound, point);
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
  const OvFoundation::OvType* type = nullptr;
  const OvMethod method = msMethods->findNearest(node->getObjectType(), type);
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
      mCandidates.push_back({distance, node, method});
    else
      method(*this, node);
    return;
  }
  if (mAlgorithm == eCollectThenTest) {
    if (method == &OvRayIntersectVisitor::defaultRayIntersect)
      return;
    if (type->isA(OvNodeDecorator::getType()))
      method(*this, node);
    else
      mCandidates.push_back({distance, node, method});
    return;
  }
  method(*this, node);
}

void OvRayIntersectVisitor::collectFinished()
{
  if (mCandidates.empty())
    return;
  const bool nearestOnly = mContext.isNearestOnly();
  if (nearestOnly)
    // Equal bounds keep their walk order, so that of equal hits the first met stays.
    std::stable_sort(mCandidates.begin(), mCandidates.end(),
                     [](const OvCandidate& a, const OvCandidate& b) { return a.distance < b.distance; });
  const std::size_t count = mCandidates.size();
  for (std::size_t i = 0; i < count; ++i) {
    const OvCandidate candidate = mCandidates[i];
    if (nearestOnly && !(candidate.distance == 0.0 || mContext.maxDistance > candidate.distance))
      break;
    candidate.method(*this, candidate.node);
  }
}

void OvRayIntersectVisitor::insertMethod(OvMethod method, const OvFoundation::OvType& type)
{
  if (msMethods != nullptr && method != nullptr)
    msMethods->insert(method, type);
}

void OvRayIntersectVisitor::removeMethod(const OvFoundation::OvType& type)
{
  if (msMethods != nullptr)
    msMethods->remove(type);
}

void OvRayIntersectVisitor::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  if (msMethods == nullptr)
    msMethods = new OvVisitorMethodTable<OvRayIntersectVisitor>;
}

void OvRayIntersectVisitor::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  delete msMethods;
  msMethods = nullptr;
}

bool OvRayIntersectAction::checkBoundingBox(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const
{
  return boundDistance(ray, node) >= 0.0;
}

double OvRayIntersectAction::boundDistance(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const
{
  OvFoundation::OvVec3<double> point;
  return ray.intersectWithVolume(node->getBound(), point);
}

void OvRayIntersectAction::apply(OvRayIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                 OvIterator<OvNodeInterface>& iterator) const
{
  const bool check = visitor.isBBCheckActivated();
  visitor.setBBCheckActivated(false);
  if (node != nullptr) {
    iterator = node;
    while (*iterator != nullptr && *iterator != end) {
      OvNodeInterface* current = *iterator;
      if (current->isIgnored()) {
        iterator.moveLeft();
        continue;
      }
      double distance = 0.0;
      if (check) {
        // The distance met here is the one the visitor would compute again.
        distance = boundDistance(visitor.getRay(), current);
        if (!(distance >= 0.0)) {
          iterator.moveLeft();
          continue;
        }
      }
      const OvGraphics::OvIntersectionContext& context = visitor.getIntersectionContext();
      const OvFoundation::OvType& type = current->getObjectType();
      if (type.isA(OvLODGroupDecorator::getType()) && current->getNbChildren() != 0) {
        // One level only, walked without bound pruning; the group itself is not tested.
        const int level = static_cast<const OvLODGroupDecorator*>(current)->getPickLevel(
            visitor.getNodeRendererContext(), context.lodPolicy);
        OvNodeInterface* child = level >= 0 ? current->editChild(unsigned(level)) : nullptr;
        if (child != nullptr) {
          OvIterator<OvNodeInterface> levelIterator;
          levelIterator = child;
          const OvNodeInterface* levelEnd = levelIterator.getLeft();
          ++mDepth;
          apply(visitor, child, levelEnd, levelIterator);
          --mDepth;
        }
        iterator.moveLeft();
        continue;
      }
      if (context.cacheLoadPolicy != OvGraphics::OvIntersectionContext::eCacheLoadNone &&
          type.isA(OvCacheGroupNode::getType())) {
        // The walk goes on below whatever the policy leaves in the group's place.
        iterator = static_cast<OvCacheGroupNode*>(current)->resolveForPicking(context.cacheLoadPolicy);
        ++iterator;
        continue;
      }
      if (type.isA(OvLODDecorator::getType())) {
        const OvNodeRendererContext* renderer = visitor.getNodeRendererContext();
        if (context.lodPolicy != OvGraphics::OvIntersectionContext::eLODBestResolutionLevel && renderer != nullptr &&
            !static_cast<const OvLODDecorator*>(current)->isActive(*renderer)) {
          iterator.moveLeft();
          continue;
        }
        if (check)
          visitor.applyToMet(current, distance);
        else
          visitor.applyTo(current);
        OvNodeInterface* decorated = current->editDecoratedNode();
        if (context.cacheLoadPolicy != OvGraphics::OvIntersectionContext::eCacheLoadNone && decorated != nullptr &&
            decorated->getObjectType().isA(OvCacheGroupNode::getType()))
          iterator = static_cast<OvCacheGroupNode*>(decorated)->resolveForPicking(context.cacheLoadPolicy);
        ++iterator;
        continue;
      }
      if (check)
        visitor.applyToMet(current, distance);
      else
        visitor.applyTo(current);
      ++iterator;
    }
  }
  if (mDepth == 0) {
    if (visitor.getAlgorithm() == OvRayIntersectVisitor::eCollectThenTest)
      visitor.collectFinished();
    std::stable_sort(visitor.editIntersectedObjects().begin(), visitor.editIntersectedObjects().end(),
                     OvGraphics::OvIntersectionSorter());
  }
  if (check)
    visitor.setBBCheckActivated(true);
}

void OvRayIntersectAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                 OvIterator<OvNodeInterface>& iterator)
{
  OvRayIntersectVisitor* ray = dynamic_cast<OvRayIntersectVisitor*>(&visitor);
  if (ray == nullptr) {
    OvFoundation::OvException::create("OvRayIntersectAction::apply() : Do not use the OvRayIntersectAction with "
                                      "anything that isn't a OvRayIntersectVisitor.");
    return;
  }
  // The visitor's own walk, a const member: named through a const reference.
  const OvRayIntersectAction& self = *this;
  self.apply(*ray, node, end, iterator);
}

OvVolumeIntersectVisitor::~OvVolumeIntersectVisitor()
{
  delete mVolume;
}

void OvVolumeIntersectVisitor::setVolume(const OvFoundation::OvVolume<double>& volume)
{
  delete mVolume;
  mVolume = nullptr;
  switch (volume.getType()) {
  case OvFoundation::eSphere:
    mVolume = new OvFoundation::OvSphere<double>(static_cast<const OvFoundation::OvSphere<double>&>(volume));
    break;
  case OvFoundation::eBox:
    mVolume = new OvFoundation::OvBox<double>(static_cast<const OvFoundation::OvBox<double>&>(volume));
    break;
  case OvFoundation::eFrustum:
    mVolume = new OvFoundation::OvFrustum<double>(static_cast<const OvFoundation::OvFrustum<double>&>(volume));
    break;
  case OvFoundation::eCylinder:
    mVolume = new OvFoundation::OvCylinder<double>(static_cast<const OvFoundation::OvCylinder<double>&>(volume));
    break;
  case OvFoundation::eOBox:
    mVolume = new OvFoundation::OvOBox<double>(static_cast<const OvFoundation::OvOBox<double>&>(volume));
    break;
  default:
    break;
  }
}

const OvFoundation::OvVolume<double>& OvVolumeIntersectVisitor::getVolume() const
{
  static const OvFoundation::OvBox<double> point(OvFoundation::OvVec3<double>(0, 0, 0),
                                                 OvFoundation::OvVec3<double>(0, 0, 0));
  if (mVolume != nullptr)
    return *mVolume;
  return point;
}

void OvVolumeIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node))
    mShapes.push_back(shape);
}

bool OvVolumeIntersectAction::checkBoundingBox(const OvFoundation::OvVolume<double>& volume,
                                               const OvNodeInterface* node) const
{
  const OvFoundation::OvVolumeIntersectionState state = volume.intersects(node->getBound());
  return state == OvFoundation::eIntersecting || state == OvFoundation::eInside;
}

void OvVolumeIntersectAction::apply(OvVolumeIntersectVisitor& visitor, OvNodeInterface* node,
                                    const OvNodeInterface* end, OvIterator<OvNodeInterface>& iterator) const
{
  if (node == nullptr)
    return;
  const OvFoundation::OvVolume<double>& volume = visitor.getVolume();
  iterator = node;
  while (*iterator != nullptr && *iterator != end) {
    OvNodeInterface* current = *iterator;
    if (!current->isIgnored() && checkBoundingBox(volume, current)) {
      visitor.applyTo(current);
      ++iterator;
    } else {
      iterator.moveLeft();
    }
  }
}

void OvVolumeIntersectAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                    OvIterator<OvNodeInterface>& iterator)
{
  OvVolumeIntersectVisitor* volume = dynamic_cast<OvVolumeIntersectVisitor*>(&visitor);
  if (volume == nullptr) {
    OvFoundation::OvException::create("OvVolumeIntersectAction::apply() : Do not use the OvVolumeIntersectAction with "
                                      "anything that isn't a OvVolumeIntersectVisitor.");
    return;
  }
  // The visitor's own walk, a const member: named through a const reference.
  const OvVolumeIntersectAction& self = *this;
  self.apply(*volume, node, end, iterator);
}

} // namespace OvScene
