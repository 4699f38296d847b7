/*
 * Tests node trees against a ray or a volume. The ray action walks the tree, passes over ignored
 * subtrees and those whose bound the ray misses, and hands each remaining node to the visitor,
 * which looks up the method for its type in a static table. The visitor runs that method at once,
 * or collects candidates and tests them when the outermost walk ends; that walk then sorts the
 * records. initializeClass must have created the table, or no node is tested. The volume action is
 * a plainer walk, without candidates or sorting.
 */
#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/Src/OvShapeNodeQueries.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvCylinder.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvException.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace OvScene {

// One table for all ray visitors, null before initializeClass and after finalizeClass; its users
// test for that.
OvVisitorMethodTable<OvRayIntersectVisitor>* OvRayIntersectVisitor::msMethods = nullptr;
bool OvRayIntersectVisitor::msIsClassInitialized = false;

OvRayIntersectVisitor::OvRayIntersectVisitor()
  : mContext(true, true, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
             OvGraphics::OvIntersectionContext::eLODCurrentLevel)
{
}

OvRayIntersectVisitor::~OvRayIntersectVisitor()
{
  // Records still listed belong to the visitor; whoever takes them over must empty the list first.
  clearIntersectedObjects();
}

void OvRayIntersectVisitor::initialize()
{
  // collectFinished leaves the candidates in place, so without this a later collecting walk would
  // test them again.
  mCandidates.clear();
  forgetTypeMemos();
  clearIntersectedObjects();
}

void OvRayIntersectVisitor::forgetTypeMemos()
{
  // A null type marks a free entry: it can never equal the address of a node's type. Since the
  // outermost walk starts with this, methods inserted or removed between walks are seen.
  for (OvTypeMemo& memo : mTypeMemos)
    memo.nodeType = nullptr;
  mNextTypeMemo = 0;
}

void OvRayIntersectVisitor::clearIntersectedObjects()
{
  for (OvGraphics::OvIntersected* record : mIntersectedObjects)
    record->destroy();
  mIntersectedObjects.clear();
}

// Reads the front record, so it relies on the order that the outermost walk sets up at its end.
// DBL_MAX stands for no hit.
double OvRayIntersectVisitor::getDistance() const
{
  return mIntersectedObjects.empty() ? DBL_MAX : mIntersectedObjects.front()->getDistance();
}

const OvFoundation::OvVec3<double>& OvRayIntersectVisitor::getIntersectionPoint() const
{
  // Without a hit this is the ray's origin, and getNormal gives the ray's direction, so neither
  // tells a hit from a miss; getDistance does.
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

namespace {
// The ray's distance to a bound, as the ray's volume test answers it. Group and shape bounds
// are boxes: a box's state and corners are read in place and met by the ray's own box test,
// without the volume's dispatch for each.
inline double distanceToBound(const OvFoundation::OvRay<double>& ray, const OvFoundation::OvVolume<double>& bound)
{
  typedef OvFoundation::OvBox<double> OvBoxd;
  OvFoundation::OvVec3<double> point;
  // A negative result means a miss in each branch below, and callers test for that.
  if (bound.getType() != OvFoundation::eBox)
    return ray.intersectWithVolume(bound, point);
  const OvBoxd& box = static_cast<const OvBoxd&>(bound);
  // The qualified calls are bound to OvBox directly, without virtual dispatch.
  const OvFoundation::OvVolumeState state = box.OvBoxd::getState();
  if (state == OvFoundation::eNull)
    return -1.0;
  // An infinite bound cannot be missed; 0 also puts it ahead of the others when candidates are
  // ordered.
  if (state == OvFoundation::eInfinite)
    return 0.0;
  double exit;
  return ray.intersectWithBox(box.OvBoxd::getMinimum(), box.OvBoxd::getMaximum(), point, exit, false);
}
} // namespace

double OvRayIntersectVisitor::checkBoundingBox(const OvFoundation::OvVolume<double>& bound) const
{
  return distanceToBound(mRay, bound);
}

void OvRayIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  applyMethod(node, nullptr);
}

void OvRayIntersectVisitor::applyToMet(const OvNodeInterface* node, double boundDistance)
{
  applyMethod(node, &boundDistance);
}

// Finds the method for the node's type, drops the node if its bound is missed, then runs the
// method or collects it for later. A null boundDistance means the caller has not measured the
// bound; the walk passes its own result so that it is not computed twice.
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
    // When the entries are full, the one filled longest ago is replaced.
    mNextTypeMemo = (mNextTypeMemo + 1) % cNbTypeMemos;
    fresh.found = nullptr;
    // `found` receives the type whose entry was used, which may be a base of the node's type; the
    // flags below describe that type, not the node's own.
    fresh.method = msMethods->findNearest(nodeType, fresh.found);
    fresh.decorator = fresh.found != nullptr && fresh.found->isA(OvNodeDecorator::getType());
    fresh.shape = isShapeNodeType(fresh.found);
    fresh.lodGroup = fresh.found == &OvLODGroupDecorator::getType();
    fresh.nodeType = &nodeType;
    memo = &fresh;
  }
  const OvMethod method = memo->method;
  const bool decorator = memo->decorator;
  if (method == nullptr)
    return;
  double distance = 0.0;
  if (boundDistance != nullptr) {
    distance = *boundDistance;
  } else if (mBBCheckActivated || mAlgorithm == eCollectThenTest) {
    // Also computed with checks off when collecting, because the distance decides the order of the
    // tests.
    distance = checkBoundingBox(node->getBound());
    // Written as a negation so that a NaN distance is rejected along with the negative ones.
    if (!(distance >= 0.0))
      return;
  }
  if (memo->shape) {
    // Modified shapes are left to a caller that turns this flag on, as they may be drawn away from
    // where this walk finds them.
    if (isModifiedShapeNode(node) && !mPickModifiedNodeEnabled)
      return;
    if (mAlgorithm == eCollectThenTest)
      mCandidates.push_back({distance, node, method, mCandidates.size()});
    else
      method(*this, node);
    return;
  }
  if (mAlgorithm == eCollectThenTest) {
    // A group met here was not chosen from by the walk (it has no level, or a decorator above
    // it handed it on): none of its levels is collected through it.
    if (memo->lodGroup || method == &OvRayIntersectVisitor::defaultRayIntersect)
      return;
    // Run during the walk, so that anything the decorator hands on is collected too; candidates
    // added while collectFinished is testing are not run by it.
    if (decorator)
      method(*this, node);
    else
      mCandidates.push_back({distance, node, method, mCandidates.size()});
    return;
  }
  method(*this, node);
}

// Tests what the walk collected. When each hit is wanted, all candidates run in the order they
// were met; when only the nearest is, they run by bound distance until the next bound is too far
// to matter.
void OvRayIntersectVisitor::collectFinished()
{
  if (mCandidates.empty())
    return;
  const std::size_t count = mCandidates.size();
  if (!mContext.isNearestOnly()) {
    for (std::size_t i = 0; i < count; ++i) {
      // Copied, because the test may append to the vector and move its storage.
      const OvCandidate candidate = mCandidates[i];
      candidate.method(*this, candidate.node);
    }
    return;
  }
  // Nearest bound first, equal bounds in collection order, so that of equal hits the first
  // met stays. The loop usually stops after a test or two: the first few candidates are
  // picked out by a scan of those left, and only a pick that goes on past them puts the rest
  // in a heap. A test may append candidates of its own (a method that walks on): they lie
  // past the candidates taken here, are reached by index only (the vector may move) and are
  // not run by this loop.
  const auto later = [](const OvCandidate& a, const OvCandidate& b) {
    // With "later" as the ordering, the standard heap keeps the nearest candidate on top. At equal
    // distances, order 3 is later than order 1.
    return a.distance > b.distance || (a.distance == b.distance && a.order > b.order);
  };
  const unsigned cScannedTests = 4;
  std::size_t left = count;
  for (unsigned scan = 0; scan < cScannedTests && left != 0; ++scan) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < left; ++i)
      if (later(mCandidates[nearest], mCandidates[i]))
        nearest = i;
    const OvCandidate candidate = mCandidates[nearest];
    // The last remaining candidate fills the gap, so those left stay in the first `left` places.
    // Distances 5, 2, 9, 3 give 2 first and leave 5, 3, 9.
    mCandidates[nearest] = mCandidates[left - 1];
    --left;
    // This is the nearest one left, so if it is too far the rest are as well: with maxDistance at
    // 2.5, a pick at 3 ends the loop. A distance of 0 is tested whatever the limit.
    if (!(candidate.distance == 0.0 || mContext.maxDistance > candidate.distance))
      return;
    candidate.method(*this, candidate.node);
  }
  // The scan has shuffled the candidates, but their stored order still settles ties. An empty
  // remainder passes through here without effect.
  std::make_heap(mCandidates.begin(), mCandidates.begin() + std::ptrdiff_t(left), later);
  for (std::size_t end = left; end != 0; --end) {
    // Moves the nearest candidate to place end - 1 and leaves a heap in front of it. The iterators
    // are made anew each round because a test may have moved the storage.
    std::pop_heap(mCandidates.begin(), mCandidates.begin() + std::ptrdiff_t(end), later);
    const OvCandidate candidate = mCandidates[end - 1];
    if (!(candidate.distance == 0.0 || mContext.maxDistance > candidate.distance))
      break;
    candidate.method(*this, candidate.node);
  }
}

namespace {

// Determinant of the upper-left 3 by 3 block; the translation plays no part.
double blockDeterminant(const OvFoundation::OvMat4<double>& m)
{
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

// Returns the frame unchanged if its 3 by 3 block can be inverted, is all zero or has an entry
// that is not finite; otherwise tries to widen it slightly along the diagonal. For a block with
// diagonal 1, 1, 0 the size is 1 and the determinant 0, so 1e-7 is added to each diagonal entry
// and the determinant becomes about 1e-7, enough to return the widened frame.
OvFoundation::OvMat4<double> OvRayIntersectVisitor::getInvertibleFrame(const OvFoundation::OvMat4<double>& frame)
{
  double size = 0.0;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c) {
      const double value = std::fabs(frame(r, c));
      if (!std::isfinite(value))
        return frame;
      size = std::max(size, value);
    }
  // Below this share of the cube of its largest entry, the inverse's entries would overflow
  // or carry no digit of the frame.
  if (size == 0.0 || std::fabs(blockDeterminant(frame)) > 1e-12 * size * size * size)
    return frame;
  // A shift may itself cancel an entry, hence several tries. Diagonal 1, -1e-7, -1e-7 has
  // determinant 1e-14, too small; adding 1e-7 zeroes two entries, while subtracting it gives about
  // 4e-14, which is accepted.
  for (const double share : {1e-7, -1e-7, 2e-7}) {
    OvFoundation::OvMat4<double> widened = frame;
    for (unsigned axis = 0; axis < 3; ++axis)
      widened(axis, axis) += share * size;
    if (std::fabs(blockDeterminant(widened)) > 1e-30 * size * size * size)
      return widened;
  }
  return frame;
}

void OvRayIntersectVisitor::insertMethod(OvMethod method, const OvFoundation::OvType& type)
{
  // Before initializeClass there is no table, and the insertion is dropped without notice.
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
  // All inserted methods go with the table; a later initializeClass starts with an empty one.
  delete msMethods;
  msMethods = nullptr;
}

namespace {
// The kinds of node type the ray walk treats apart, remembered for the few types a walk
// meets (round robin over a handful of entries), so that the type chain is climbed once a
// type instead of at every node.
class OvWalkKinds
{
public:
  // Separate bits, since one type can answer to more than one of these bases.
  enum : unsigned
  {
    eLODGroup = 1,
    eCacheGroup = 2,
    eLOD = 4
  };
  unsigned of(const OvFoundation::OvType& type)
  {
    for (unsigned i = 0; i < cSize; ++i)
      if (mTypes[i] == &type)
        return mKinds[i];
    // isA also accepts derived types, so a subclass of a group or decorator is walked like its
    // base.
    const unsigned kinds = (type.isA(OvLODGroupDecorator::getType()) ? eLODGroup : 0u) |
                           (type.isA(OvCacheGroupNode::getType()) ? eCacheGroup : 0u) |
                           (type.isA(OvLODDecorator::getType()) ? eLOD : 0u);
    mTypes[mNext] = &type;
    mKinds[mNext] = kinds;
    mNext = (mNext + 1) % cSize;
    return kinds;
  }

private:
  static const unsigned cSize = 4;
  const OvFoundation::OvType* mTypes[cSize] = {};
  unsigned mKinds[cSize] = {};
  unsigned mNext = 0;
};
} // namespace

bool OvRayIntersectAction::checkBoundingBox(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const
{
  return boundDistance(ray, node) >= 0.0;
}

double OvRayIntersectAction::boundDistance(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const
{
  return distanceToBound(ray, node->getBound());
}

// Walks from `node` until `end` or the end of the tree. moveLeft passes over a node's whole
// subtree, whereas ++iterator goes on into it. Nested calls walk the chosen level of an LOD group;
// the work that must happen once per pick is kept for depth 0.
void OvRayIntersectAction::apply(OvRayIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                 OvIterator<OvNodeInterface>& iterator) const
{
  const bool check = visitor.isBBCheckActivated();
  // The walk measures the bounds itself, so the visitor's own check is off meanwhile and put back
  // at the end. A nested walk therefore reads the flag as off and does no pruning.
  visitor.setBBCheckActivated(false);
  if (mDepth == 0)
    visitor.forgetTypeMemos();
  OvWalkKinds kinds;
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
      const unsigned kind = kinds.of(current->getObjectType());
      // A group without children has no level to choose and is treated below like other nodes.
      if ((kind & OvWalkKinds::eLODGroup) != 0 && current->getNbChildren() != 0) {
        // One level only, walked without bound pruning; the group itself is not tested.
        const int level = static_cast<const OvLODGroupDecorator*>(current)->getPickLevel(
            visitor.getNodeRendererContext(), context.lodPolicy);
        // A negative level means that none is picked, and the whole group is passed over.
        OvNodeInterface* child = level >= 0 ? current->editChild(unsigned(level)) : nullptr;
        if (child != nullptr) {
          OvIterator<OvNodeInterface> levelIterator;
          levelIterator = child;
          // The node that follows the level's subtree; stopping there keeps the nested walk out of
          // the other levels.
          const OvNodeInterface* levelEnd = levelIterator.getLeft();
          // Raised so that the nested walk neither forgets the type memos nor tests and sorts
          // before the outer walk is done.
          ++mDepth;
          apply(visitor, child, levelEnd, levelIterator);
          --mDepth;
        }
        iterator.moveLeft();
        continue;
      }
      if (context.cacheLoadPolicy != OvGraphics::OvIntersectionContext::eCacheLoadNone &&
          (kind & OvWalkKinds::eCacheGroup) != 0) {
        // The walk goes on below whatever the policy leaves in the group's place.
        iterator = static_cast<OvCacheGroupNode*>(current)->resolveForPicking(context.cacheLoadPolicy);
        // Steps past the node left in the group's place, which is not handed to the visitor
        // itself.
        ++iterator;
        continue;
      }
      if ((kind & OvWalkKinds::eLOD) != 0) {
        const OvNodeRendererContext* renderer = visitor.getNodeRendererContext();
        // An inactive level is passed over with all that lies below it. Without a renderer context
        // there is nothing to judge activity by, and the best-resolution policy ignores it, so in
        // both cases the walk goes on.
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
        // A cache group directly under the decorator is resolved here, because the iterator is
        // moved onto the result and the step below leaves it behind.
        if (context.cacheLoadPolicy != OvGraphics::OvIntersectionContext::eCacheLoadNone && decorated != nullptr &&
            (kinds.of(decorated->getObjectType()) & OvWalkKinds::eCacheGroup) != 0)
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
    // Collected candidates have produced no records yet, so they are tested before the sort.
    if (visitor.getAlgorithm() == OvRayIntersectVisitor::eCollectThenTest)
      visitor.collectFinished();
    // The stable sort keeps records that compare equal in the order they were added.
    std::stable_sort(visitor.editIntersectedObjects().begin(), visitor.editIntersectedObjects().end(),
                     OvGraphics::OvIntersectionSorter());
  }
  if (check)
    visitor.setBBCheckActivated(true);
}

void OvRayIntersectAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                 OvIterator<OvNodeInterface>& iterator)
{
  // Entry for callers that hold only the base visitor; a visitor of another type is reported and
  // nothing is walked.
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

// Keeps a copy of its own, so the argument need not outlive the call. Each cast relies on
// getType() naming the real class of the volume. A kind not listed leaves no volume, and getVolume
// then answers with its fallback.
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
  // A box shrunk to the origin, so that callers always get a valid reference.
  static const OvFoundation::OvBox<double> point(OvFoundation::OvVec3<double>(0, 0, 0),
                                                 OvFoundation::OvVec3<double>(0, 0, 0));
  if (mVolume != nullptr)
    return *mVolume;
  return point;
}

bool OvVolumeIntersectAction::checkBoundingBox(const OvFoundation::OvVolume<double>& volume,
                                               const OvNodeInterface* node) const
{
  const OvFoundation::OvVolumeIntersectionState state = volume.intersects(node->getBound());
  // Both states count as a hit, so a bound that is not cut by the surface can still be walked.
  return state == OvFoundation::eIntersecting || state == OvFoundation::eInside;
}

void OvVolumeIntersectAction::apply(OvVolumeIntersectVisitor& visitor, OvNodeInterface* node,
                                    const OvNodeInterface* end, OvIterator<OvNodeInterface>& iterator) const
{
  if (node == nullptr)
    return;
  // Fetched once for the whole walk. setVolume deletes the former volume, so it must not be called
  // on this visitor while the walk runs.
  const OvFoundation::OvVolume<double>& volume = visitor.getVolume();
  iterator = node;
  while (*iterator != nullptr && *iterator != end) {
    OvNodeInterface* current = *iterator;
    if (!current->isIgnored() && checkBoundingBox(volume, current)) {
      visitor.applyTo(current);
      ++iterator;
    } else {
      // A miss or an ignored node cuts off the subtree, so a parent's bound has to enclose its
      // children for them to be reached.
      iterator.moveLeft();
    }
  }
}

void OvVolumeIntersectAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                    OvIterator<OvNodeInterface>& iterator)
{
  // As with the ray action, another visitor type is reported and the tree is left unvisited.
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
