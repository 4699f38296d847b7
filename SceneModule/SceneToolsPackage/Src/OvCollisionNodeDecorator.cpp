/*
 * Gives a shape node a collision tree that is built at the first query needing it and reused until
 * the geometry changes. A signal from the geometry only marks the tree stale; the queries go
 * through refresh, which follows a replaced geometry and rebuilds when needed. The tree and the
 * corner list are made together, so a triangle number reported by a query also indexes the
 * corners. Once the manager ends, the tree is dropped and queries find nothing.
 */
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"

#include "ResourcePackage/OvGeometry.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSlot.h"

namespace OvScene {

namespace {
typedef OvFoundation::OvSlot0<OvCollisionNodeDecorator> OvCollisionSlot;
}

OvCollisionNodeDecorator::OvCollisionNodeDecorator() = default;

// Disconnecting keeps the geometry from signalling a dead object. After finalize both calls find
// nothing left to do.
OvCollisionNodeDecorator::~OvCollisionNodeDecorator()
{
  release();
  connectGeometry(nullptr);
}

void OvCollisionNodeDecorator::finalize(bool recursive)
{
  release();
  connectGeometry(nullptr);
  OvNodeDecorator::finalize(recursive);
}

void OvCollisionNodeDecorator::setDecoratedNode(OvNodeInterface* node)
{
  OvNodeDecorator::setDecoratedNode(node);
  // If the base class did not take the node, the present tree and connection stay in use.
  if (getDecoratedNode() != node)
    return;
  release();
  connectGeometry(getShapeGeometry());
}

const OvGraphics::OvGeometry* OvCollisionNodeDecorator::getShapeGeometry() const
{
  if (getDecoratedNode() == nullptr)
    return nullptr;
  const OvShapeNode* shape = OvShapeNode::cast(getReference());
  return shape != nullptr ? shape->getGeometry() : nullptr;
}

// Passing null only disconnects. It is const because refresh calls it from const queries, hence
// the cast for the slot.
void OvCollisionNodeDecorator::connectGeometry(const OvGraphics::OvGeometry* geometry) const
{
  if (geometry == mConnectedGeometry)
    return;
  OvCollisionNodeDecorator* self = const_cast<OvCollisionNodeDecorator*>(this);
  // The old geometry is disconnected while mConnectedGeometry still points at it; after the reset
  // it could no longer be reached from here.
  if (mConnectedGeometry != nullptr)
    mConnectedGeometry->editBoundInvalidSignal().disconnect(
        OvCollisionSlot(self, &OvCollisionNodeDecorator::geometryModified));
  mConnectedGeometry.reset(geometry);
  if (geometry != nullptr)
    geometry->editBoundInvalidSignal().connect(OvCollisionSlot(self, &OvCollisionNodeDecorator::geometryModified));
  mStale = true;
}

void OvCollisionNodeDecorator::geometryModified()
{
  // The buffers may still be in the middle of their edit: the tree is built at the next query.
  mStale = true;
}

void OvCollisionNodeDecorator::release() const
{
  mTree.reset();
  mTriangleVertices.clear();
  mStale = true;
}

// Called by the manager, which destroys the tree itself, so the handle is abandoned and not
// released. The stale mark lets a manager started later build a new tree.
void OvCollisionNodeDecorator::managerEnded()
{
  mTree.abandon();
  mTriangleVertices.clear();
  mStale = true;
}

void OvCollisionNodeDecorator::refresh() const
{
  const OvGraphics::OvGeometry* geometry = getShapeGeometry();
  // A shape can be given another geometry without the old one signalling, so the pointer is
  // compared at each query.
  if (geometry != mConnectedGeometry)
    connectGeometry(geometry);
  if (!mStale)
    return;
  if (!OvCollisionManager::isInitialized()) {
    // Reported once and not at each query; the flag is cleared after a later rebuild, so another
    // end of the manager is reported again.
    if (!mReportedNoManager) {
      mReportedNoManager = true;
      OvFoundation::OvException::create("OvCollisionNodeDecorator::getCollisionGeometry() : The collision manager has "
                                        "ended: the shape '" +
                                        getName() + "' answers no collision.");
    }
    return;
  }
  // Destroys the old tree and empties the corner list before makeTree fills it. It also sets
  // mStale, so the flag has to be cleared after this call.
  release();
  const OvCollisionManager& manager = OvCollisionManager::get();
  mTree = manager.makeTree(geometry, mTriangleVertices);
  manager.keepTree(mTree, const_cast<OvCollisionNodeDecorator*>(this));
  // Cleared even when no tree came out, so a geometry that cannot give one is not tried again
  // until it changes.
  mStale = false;
  mReportedNoManager = false;
}

void* OvCollisionNodeDecorator::getCollisionGeometry() const
{
  refresh();
  return mTree.get();
}

unsigned OvCollisionNodeDecorator::getNbTriangles() const
{
  refresh();
  // Three corners are stored for each triangle, so 12 entries mean 4 triangles.
  return static_cast<unsigned>(mTriangleVertices.size() / 3);
}

bool OvCollisionNodeDecorator::testCollision(const OvFoundation::OvVolume<double>& volume) const
{
  void* handle = getCollisionGeometry();
  // The handle is null once the manager has ended, so the null test also keeps get() from being
  // called then.
  return handle != nullptr && OvCollisionManager::get().testCollision(volume, handle, getWorldFrame());
}

bool OvCollisionNodeDecorator::testCollision(const OvNodeInterface* other) const
{
  if (other == nullptr)
    return false;
  void* handle = getCollisionGeometry();
  if (handle == nullptr)
    return false;
  const OvCollisionManager& manager = OvCollisionManager::get();
  // With a decorator on the other node, triangles are tested against triangles; without one, its
  // world bound stands in for its shape, which is coarser.
  if (const OvCollisionNodeDecorator* decorator = manager.findCollisionNodeDecorator(other))
    return manager.testCollision(handle, decorator->getCollisionGeometry(), getWorldFrame(), other->getWorldFrame());
  return manager.testCollision(other->getBound(), handle, getWorldFrame());
}

void OvCollisionNodeDecorator::findCollisions(const OvFoundation::OvVolume<double>& volume,
                                              OvCollisionManager::OvPairs& pairs) const
{
  void* handle = getCollisionGeometry();
  if (handle != nullptr)
    OvCollisionManager::get().findCollisions(volume, handle, getWorldFrame(), pairs);
}

void OvCollisionNodeDecorator::findCollisions(const OvNodeInterface* other, OvCollisionManager::OvPairs& pairs) const
{
  if (other == nullptr)
    return;
  void* handle = getCollisionGeometry();
  if (handle == nullptr)
    return;
  const OvCollisionManager& manager = OvCollisionManager::get();
  // The first number of a pair is a triangle of this node. Against a bare bound there is no second
  // triangle to name.
  if (const OvCollisionNodeDecorator* decorator = manager.findCollisionNodeDecorator(other))
    manager.findCollisions(handle, decorator->getCollisionGeometry(), getWorldFrame(), other->getWorldFrame(), pairs);
  else
    manager.findCollisions(other->getBound(), handle, getWorldFrame(), pairs);
}

bool OvCollisionNodeDecorator::queryTriangle(unsigned index, OvFoundation::OvVec3<float>& a,
                                             OvFoundation::OvVec3<float>& b, OvFoundation::OvVec3<float>& c) const
{
  refresh();
  if (mTriangleVertices.size() / 3 <= index)
    return false;
  // The index is widened before multiplying: in 32 bits, 3 * 1431655766 would wrap round to 2 and
  // read the wrong corners.
  a = mTriangleVertices[3 * size_t(index)];
  b = mTriangleVertices[3 * size_t(index) + 1];
  c = mTriangleVertices[3 * size_t(index) + 2];
  return true;
}

void OvCollisionNodeDecorator::registerDecorator()
{
  // Both types have to exist before they are linked, so their classes are initialized first.
  OvNodeDecorator::initializeClass();
  OvShapeNode::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvShapeNode::getType());
}

void OvCollisionNodeDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvCollisionNodeDecorator, "OvCollisionNodeDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
}

void OvCollisionNodeDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type is made first, because registerDecorator dereferences msType.
  initializeType();
  registerDecorator();
}

void OvCollisionNodeDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undone in reverse order, as unregistering still needs the type.
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
