#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"

#include "OvSceneExport.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvGeometry;
}

namespace OvScene {

class OvCollisionNodeDecorator;
class OvNodeInterface;

// One tree of the collision back end, owned: its end (or a reset, or a move onto it) destroys
// the tree through the running manager. Trees are made by OvCollisionManager::makeTree. A tree
// whose manager has ended is gone already; its handle then destroys nothing.
class OV_SCENE_API OvCollisionTree
{
public:
  OvCollisionTree() = default;
  OvCollisionTree(OvCollisionTree&& other) noexcept
    : mHandle(other.mHandle)
  {
    other.mHandle = nullptr;
  }
  OvCollisionTree& operator=(OvCollisionTree&& other) noexcept;
  OvCollisionTree(const OvCollisionTree&) = delete;
  OvCollisionTree& operator=(const OvCollisionTree&) = delete;
  ~OvCollisionTree() { reset(); }

  // The back end's handle, for its questions; null when no tree is held.
  void* get() const { return mHandle; }
  explicit operator bool() const { return mHandle != nullptr; }
  // Destroys the tree held, if any.
  void reset();

private:
  friend class OvCollisionManager;
  friend class OvCollisionNodeDecorator;
  explicit OvCollisionTree(void* handle)
    : mHandle(handle)
  {
  }
  // Lets go of a tree the manager destroys itself (at its end).
  void abandon() { mHandle = nullptr; }

  void* mHandle = nullptr;
};

// Exact collision questions about the triangles of scene shapes: does a sphere, a box or an
// oriented box touch the triangles of a shape, do the triangles of two shapes touch, and which
// triangles take part. Shapes answer through their collision decorator (installed by
// installCollisionDecorator), which keeps a bounding-volume tree of the shape's triangles;
// the node queries walk sub-graphs depth first, prune by the nodes' bounds and hand leaf
// pairs to the decorators.
//
// Collision triangles are the non-degenerate triangles of the geometry's primitives in order
// (strips, fans and quads unfolded), numbered from 0; a triangle whose corners repeat is
// skipped and takes no number. Only the first vertex buffer of each primitive is read, and
// only a position of three floats.
//
// One instance, made by initializeClass (the scene library's start) and reached through get().
// Its seven virtual operations are the whole collision back end. Every query builds its own
// state: the queries are reentrant, though the scene graph itself is main-thread only. No
// query reports: a question that cannot be answered answers false or finds nothing.
//
// The manager knows every tree it made and has not destroyed, and the decorator that keeps
// each one. Its end (finalizeClass) destroys them all: a decorator loses its tree and answers
// no collision (reporting it once) until a manager starts again; a handle a caller kept is
// gone, and destroying it through a later manager does nothing.
class OV_SCENE_API OvCollisionManager
{
public:
  typedef std::vector<std::pair<unsigned, unsigned>> OvPairs;

  // What a node query found: the node whose decorator answered (as the query reached it: a
  // child is the top of its decorator chain), the other node (null for a volume query) and the triangle pairs (first node's triangle, other node's triangle; for a
  // volume, the triangle and 0).
  struct OvNodeContact
  {
    const OvNodeInterface* firstNode = nullptr;
    const OvNodeInterface* secondNode = nullptr;
    OvPairs pairs;
  };

  struct OvTriangle
  {
    OvFoundation::OvVec3<float> corners[3];
  };

  // The instance; initializeClass must have run.
  static OvCollisionManager& get() { return *msInstance; }
  static bool isInitialized() { return msInstance != nullptr; }
  // Makes the instance once; finalizeClass destroys it. Repeated calls do nothing.
  static void initializeClass();
  static void finalizeClass();

  // ---- The back end.
  // A tree over the geometry's collision triangles; `triangleVertices` is emptied and then
  // receives a copy of the three corners of every collision triangle, in order (local
  // coordinates). Null for a null geometry, one without triangles, or a tree that failed to
  // build. The handle owns its copy of the positions: it stays valid whatever happens to the
  // geometry's buffers afterwards, and ends with destroyCollisionGeometry.
  virtual void* createCollisionGeometry(const OvGraphics::OvGeometry* geometry,
                                        std::vector<OvFoundation::OvVec3<float>>& triangleVertices) const;
  // A null handle, or one this manager did not make or has destroyed already, is ignored.
  virtual void destroyCollisionGeometry(void* handle) const;
  // createCollisionGeometry's tree, owned by the handle returned (empty where it answers null).
  OvCollisionTree makeTree(const OvGraphics::OvGeometry* geometry,
                           std::vector<OvFoundation::OvVec3<float>>& triangleVertices) const;
  // Spheres, boxes and oriented boxes in world coordinates against the geometry placed by
  // `frame` (any invertible affine frame, scaling included); a box keeps its edges along the
  // world axes whatever the frame. Any other volume type, a null handle, a singular frame or a
  // volume that is not finite collides with nothing.
  virtual bool testCollision(const OvFoundation::OvVolume<double>& volume, void* handle,
                             const OvFoundation::OvMat4<double>& frame) const;
  virtual bool testCollision(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                             const OvFoundation::OvMat4<double>& frame1) const;
  // Appends (triangle, 0) for every triangle the volume touches, in ascending order.
  virtual void findCollisions(const OvFoundation::OvVolume<double>& volume, void* handle,
                              const OvFoundation::OvMat4<double>& frame, OvPairs& pairs) const;
  // Appends (triangle of the first, triangle of the second) for every touching pair, sorted.
  virtual void findCollisions(void* handle0, void* handle1, const OvFoundation::OvMat4<double>& frame0,
                              const OvFoundation::OvMat4<double>& frame1, OvPairs& pairs) const;
  virtual ~OvCollisionManager();

  // ---- Node operations.
  // Gives every shape leaf of the sub-graph whose geometry is made of surfaces a collision
  // decorator; a shape that has one keeps it.
  void installCollisionDecorator(OvNodeInterface* node) const;
  void uninstallCollisionDecorator(OvNodeInterface* node) const;
  // The decorator of exactly that type in the node's chain; null when none.
  const OvCollisionNodeDecorator* findCollisionNodeDecorator(const OvNodeInterface* node) const;

  bool testCollision(const OvFoundation::OvVolume<double>& volume, const OvNodeInterface* node) const;
  // False for the same node twice (two members of one decorator chain are one node).
  bool testCollision(const OvNodeInterface* nodeA, const OvNodeInterface* nodeB) const;
  // Both append to `contacts` without clearing it.
  void findCollisions(const OvFoundation::OvVolume<double>& volume, const OvNodeInterface* node,
                      std::vector<OvNodeContact>& contacts) const;
  void findCollisions(const OvNodeInterface* nodeA, const OvNodeInterface* nodeB,
                      std::vector<OvNodeContact>& contacts) const;
  // The corners of collision triangle `index` of the node's decorator, in the shape's local
  // coordinates or, with `inWorld`, through the node's world frame. False (triangle
  // untouched) without a decorator or for an index at or past the triangle count.
  bool queryTriangle(OvTriangle& triangle, const OvNodeInterface* node, unsigned index, bool inWorld) const;

  // True for a geometry without primitives; false when a primitive has no polygon buffer or
  // draws points or lines.
  bool checkGeometryConsistency(const OvGraphics::OvGeometry* geometry) const;

protected:
  OvCollisionManager() = default;

  // The bookkeeping of the back end: a tree made (kept by no decorator yet), and a tree about
  // to be destroyed, false when it is not one of this manager's.
  void recordTree(void* handle) const;
  bool forgetTree(void* handle) const;

private:
  friend class OvCollisionNodeDecorator;

  OvCollisionManager(const OvCollisionManager&) = delete;
  OvCollisionManager& operator=(const OvCollisionManager&) = delete;

  friend class OvCollisionTree;

  // The decorator keeps the tree until its handle lets it go (the manager's end tells it first).
  void keepTree(const OvCollisionTree& tree, OvCollisionNodeDecorator* keeper) const;
  // Destroys an owned tree.
  void releaseTree(void* handle) const;
  // Destroys every tree made and not destroyed yet; the decorators keeping one lose it first.
  void releaseAllTrees();

  static OvCollisionManager* msInstance;

  // Every tree made and not destroyed, with the decorator keeping it (null for a caller's).
  mutable std::mutex mTreesMutex;
  mutable std::unordered_map<void*, OvCollisionNodeDecorator*> mTrees;
};

} // namespace OvScene
