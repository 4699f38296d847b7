/*
 * Answers collision queries on the scene graph by walking nodes down to their leaves, cutting off
 * branches whose bounds do not meet, and leaving the triangle work to the collision decorator
 * found on a leaf. The decorators own the trees, while a table under mTreesMutex links a tree's
 * handle to the decorator keeping it. That table lets finalizeClass warn the keepers before their
 * trees are destroyed. Decorators must be installed before a shape can collide, since a leaf pair
 * with none on either side gives no contact.
 */
#include "SceneToolsPackage/OvCollisionManager.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"

namespace OvScene {

OvCollisionManager* OvCollisionManager::msInstance = nullptr;

void OvCollisionManager::initializeClass()
{
  if (msInstance == nullptr)
    msInstance = new OvCollisionManager;
}

void OvCollisionManager::finalizeClass()
{
  OvCollisionManager* instance = msInstance;
  if (instance == nullptr)
    return;
  // The trees go while the back end that made them is whole, and before the instance is
  // forgotten: a decorator that loses its tree is told while the manager still answers.
  instance->releaseAllTrees();
  // Cleared before the delete, so msInstance does not point at a half-destroyed manager while the
  // destructor runs.
  msInstance = nullptr;
  delete instance;
}

// The tree is entered without a keeper, which keepTree fills in later. Because emplace leaves an
// existing entry alone, recording a handle twice does not lose its keeper.
void OvCollisionManager::recordTree(void* handle) const
{
  if (handle == nullptr)
    return;
  const std::lock_guard<std::mutex> lock(mTreesMutex);
  mTrees.emplace(handle, nullptr);
}

// True only when the handle was in the table, so a second call for the same handle gives false and
// does no harm.
bool OvCollisionManager::forgetTree(void* handle) const
{
  if (handle == nullptr)
    return false;
  const std::lock_guard<std::mutex> lock(mTreesMutex);
  return mTrees.erase(handle) != 0;
}

OvCollisionTree& OvCollisionTree::operator=(OvCollisionTree&& other) noexcept
{
  // Without this test a move onto itself would destroy the tree through reset and then keep a null
  // handle.
  if (this != &other) {
    reset();
    mHandle = other.mHandle;
    // The source gives up the handle, so one object alone will release the tree.
    other.mHandle = nullptr;
  }
  return *this;
}

void OvCollisionTree::reset()
{
  // A tree held is always the running manager's: the end of a manager destroys its trees and
  // their keepers abandon them first.
  if (mHandle != nullptr && OvCollisionManager::isInitialized())
    OvCollisionManager::get().releaseTree(mHandle);
  mHandle = nullptr;
}

// The new handle goes straight into an owning OvCollisionTree, which hands it back through
// releaseTree when it is reset or assigned another tree.
OvCollisionTree OvCollisionManager::makeTree(const OvGraphics::OvGeometry* geometry,
                                             std::vector<OvFoundation::OvVec3<float>>& triangleVertices) const
{
  return OvCollisionTree(createCollisionGeometry(geometry, triangleVertices));
}

// The table stores a bare pointer, so a keeper must release its tree before it dies. The
// assignment replaces the null left by recordTree, or adds the entry if the tree was not recorded.
void OvCollisionManager::keepTree(const OvCollisionTree& tree, OvCollisionNodeDecorator* keeper) const
{
  if (!tree)
    return;
  const std::lock_guard<std::mutex> lock(mTreesMutex);
  mTrees[tree.get()] = keeper;
}

void OvCollisionManager::releaseTree(void* handle) const
{
  destroyCollisionGeometry(handle);
  // A back end of its own may keep no record: the entry goes all the same.
  forgetTree(handle);
}

// Takes one entry a round and holds the lock only to read it. The calls that follow run unlocked
// because forgetTree locks the same mutex, which is not recursive and would deadlock.
void OvCollisionManager::releaseAllTrees()
{
  for (;;) {
    void* handle = nullptr;
    OvCollisionNodeDecorator* keeper = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mTreesMutex);
      if (mTrees.empty())
        return;
      // The first entry is looked up afresh each round, as the previous one has been erased by
      // then. That erasure is also what brings the loop to its end.
      handle = mTrees.begin()->first;
      keeper = mTrees.begin()->second;
    }
    // The keeper abandons its handle instead of releasing it, since the tree is destroyed just
    // below and must not be destroyed twice.
    if (keeper != nullptr)
      keeper->managerEnded();
    destroyCollisionGeometry(handle);
    forgetTree(handle);
  }
}

namespace {
// Anything but eOutside lets the search go on, so a branch is dropped only when the volumes are
// reported apart.
bool boundsMeet(const OvFoundation::OvVolume<double>& a, const OvFoundation::OvVolume<double>& b)
{
  return a.intersects(b) != OvFoundation::eOutside;
}

// Two members of one decorator chain are one node.
bool sameNode(const OvNodeInterface* a, const OvNodeInterface* b)
{
  return a == b || a->getReference() == b->getReference();
}
} // namespace

// ---- Decorators.

void OvCollisionManager::installCollisionDecorator(OvNodeInterface* node) const
{
  // Inner nodes are passed through and get no decorator themselves; only leaves that end in a
  // shape node can receive one.
  if (node == nullptr)
    return;
  if (node->getNbChildren() > 0) {
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      installCollisionDecorator(node->editChild(i));
    return;
  }
  OvNodeInterface* reference = node->editReference();
  const OvShapeNode* shape = reference != nullptr ? OvShapeNode::cast(reference) : nullptr;
  // A shape already decorated is skipped, so installing twice over the same graph adds nothing. A
  // shape whose geometry cannot be read as triangles is left without a decorator.
  if (shape == nullptr || findCollisionNodeDecorator(node) != nullptr ||
      !checkGeometryConsistency(shape->getGeometry()))
    return;
  OvNodeDecorator::create(OvCollisionNodeDecorator::getType(), reference);
}

void OvCollisionManager::uninstallCollisionDecorator(OvNodeInterface* node) const
{
  if (node == nullptr)
    return;
  if (node->getNbChildren() > 0) {
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      uninstallCollisionDecorator(node->editChild(i));
    return;
  }
  const OvCollisionNodeDecorator* decorator = findCollisionNodeDecorator(node);
  if (decorator != nullptr)
    OvNodeDecorator::destroy(const_cast<OvCollisionNodeDecorator*>(decorator));
}

// Walks the chain from the top decorator inwards and stops at the reference node. Types are
// compared by address, so a class derived from OvCollisionNodeDecorator is not matched.
const OvCollisionNodeDecorator* OvCollisionManager::findCollisionNodeDecorator(const OvNodeInterface* node) const
{
  if (node == nullptr)
    return nullptr;
  const OvNodeInterface* reference = node->getReference();
  const OvFoundation::OvType& type = OvCollisionNodeDecorator::getType();
  for (const OvNodeInterface* member = node->getTopDecorator(); member != nullptr && member != reference;) {
    if (&member->getObjectType() == &type)
      return static_cast<const OvCollisionNodeDecorator*>(member);
    // A member that names itself as its decorated node ends the walk, which would otherwise never
    // finish.
    const OvNodeInterface* inner = member->getDecoratedNode();
    member = inner != member ? inner : nullptr;
  }
  return nullptr;
}

// One missing primitive, missing polygon buffer or range of another kind, such as lines, rejects
// the whole geometry. A geometry with no primitives passes.
bool OvCollisionManager::checkGeometryConsistency(const OvGraphics::OvGeometry* geometry) const
{
  if (geometry == nullptr)
    return false;
  for (unsigned p = 0; p < geometry->getNbPrimitives(); ++p) {
    const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(p);
    const OvGraphics::OvPolygonBuffer* polygons = primitive != nullptr ? primitive->getPolygonBuffer() : nullptr;
    if (polygons == nullptr)
      return false;
    for (const OvGraphics::OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
      switch (range.getPolygonType()) {
      case OvGraphics::OvPolygonIndexRange::eTriangles:
      case OvGraphics::OvPolygonIndexRange::eTriangleStrip:
      case OvGraphics::OvPolygonIndexRange::eTriangleFan:
      case OvGraphics::OvPolygonIndexRange::eQuads:
      case OvGraphics::OvPolygonIndexRange::eQuadStrip:
        break;
      default:
        return false;
      }
  }
  return true;
}

// ---- Node queries.

bool OvCollisionManager::testCollision(const OvFoundation::OvVolume<double>& volume, const OvNodeInterface* node) const
{
  if (node == nullptr || !boundsMeet(node->getBound(), volume))
    return false;
  if (node->getNbChildren() > 0) {
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      if (testCollision(volume, node->getChild(i)))
        return true;
    return false;
  }
  const OvCollisionNodeDecorator* decorator = findCollisionNodeDecorator(node);
  // A leaf without a decorator does not collide, even though its bound meets the volume.
  return decorator != nullptr && decorator->testCollision(volume);
}

bool OvCollisionManager::testCollision(const OvNodeInterface* nodeA, const OvNodeInterface* nodeB) const
{
  // Tested again at each level of the descent, so a shape reached from both sides is not tested
  // against itself.
  if (nodeA == nullptr || nodeB == nullptr || sameNode(nodeA, nodeB) ||
      !boundsMeet(nodeA->getBound(), nodeB->getBound()))
    return false;
  // The first node is opened down to its leaves before the second is touched. With two leaves
  // under nodeA and three under nodeB, at most six leaf pairs are tried, and the first hit ends
  // the search.
  if (nodeA->getNbChildren() > 0) {
    for (unsigned i = 0; i < nodeA->getNbChildren(); ++i)
      if (testCollision(nodeA->getChild(i), nodeB))
        return true;
    return false;
  }
  if (nodeB->getNbChildren() > 0) {
    for (unsigned i = 0; i < nodeB->getNbChildren(); ++i)
      if (testCollision(nodeA, nodeB->getChild(i)))
        return true;
    return false;
  }
  // One decorator is enough: it uses the other node's tree if there is one, and its bound
  // otherwise. nodeB's decorator is asked only when nodeA has none.
  if (const OvCollisionNodeDecorator* decoratorA = findCollisionNodeDecorator(nodeA))
    return decoratorA->testCollision(nodeB);
  if (const OvCollisionNodeDecorator* decoratorB = findCollisionNodeDecorator(nodeB))
    return decoratorB->testCollision(nodeA);
  return false;
}

// Contacts are appended and the vector is not cleared, which the recursion relies on to gather
// results from all branches.
void OvCollisionManager::findCollisions(const OvFoundation::OvVolume<double>& volume, const OvNodeInterface* node,
                                        std::vector<OvNodeContact>& contacts) const
{
  if (node == nullptr || !boundsMeet(node->getBound(), volume))
    return;
  if (node->getNbChildren() > 0) {
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      findCollisions(volume, node->getChild(i), contacts);
    return;
  }
  const OvCollisionNodeDecorator* decorator = findCollisionNodeDecorator(node);
  if (decorator == nullptr)
    return;
  OvNodeContact contact;
  contact.firstNode = node;
  decorator->findCollisions(volume, contact.pairs);
  if (!contact.pairs.empty())
    contacts.push_back(std::move(contact));
}

void OvCollisionManager::findCollisions(const OvNodeInterface* nodeA, const OvNodeInterface* nodeB,
                                        std::vector<OvNodeContact>& contacts) const
{
  if (nodeA == nullptr || nodeB == nullptr || sameNode(nodeA, nodeB) ||
      !boundsMeet(nodeA->getBound(), nodeB->getBound()))
    return;
  if (nodeA->getNbChildren() > 0) {
    for (unsigned i = 0; i < nodeA->getNbChildren(); ++i)
      findCollisions(nodeA->getChild(i), nodeB, contacts);
    return;
  }
  if (nodeB->getNbChildren() > 0) {
    for (unsigned i = 0; i < nodeB->getNbChildren(); ++i)
      findCollisions(nodeA, nodeB->getChild(i), contacts);
    return;
  }
  OvNodeContact contact;
  // firstNode is the node whose decorator answers, so the first number of each pair is a triangle
  // of firstNode. If only nodeB is decorated the two nodes are therefore stored swapped, and
  // callers must not assume that firstNode lies under their nodeA.
  if (const OvCollisionNodeDecorator* decoratorA = findCollisionNodeDecorator(nodeA)) {
    contact.firstNode = nodeA;
    contact.secondNode = nodeB;
    decoratorA->findCollisions(nodeB, contact.pairs);
  } else if (const OvCollisionNodeDecorator* decoratorB = findCollisionNodeDecorator(nodeB)) {
    contact.firstNode = nodeB;
    contact.secondNode = nodeA;
    decoratorB->findCollisions(nodeA, contact.pairs);
  }
  if (!contact.pairs.empty())
    contacts.push_back(std::move(contact));
}

bool OvCollisionManager::queryTriangle(OvTriangle& triangle, const OvNodeInterface* node, unsigned index,
                                       bool inWorld) const
{
  const OvCollisionNodeDecorator* decorator = findCollisionNodeDecorator(node);
  if (decorator == nullptr)
    return false;
  // Filled apart from the caller's triangle, which stays unchanged when the node has no decorator
  // or the index is out of range.
  OvTriangle found;
  if (!decorator->queryTriangle(index, found.corners[0], found.corners[1], found.corners[2]))
    return false;
  if (inWorld) {
    const OvFoundation::OvMat4<double>& world = node->getWorldFrame();
    for (OvFoundation::OvVec3<float>& corner : found.corners) {
      OvFoundation::OvVec3<double> placed;
      // Corners are stored in the shape's own frame. They are placed in double precision and
      // rounded to float only at the end, which loses less when the world frame holds large
      // offsets.
      world.transformPoint(OvFoundation::OvVec3<double>(corner.x, corner.y, corner.z), placed);
      corner = OvFoundation::OvVec3<float>(float(placed.x), float(placed.y), float(placed.z));
    }
  }
  triangle = found;
  return true;
}

} // namespace OvScene
