#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneToolsPackage/OvCollisionManager.h"

#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvGraphics {
class OvGeometry;
}

namespace OvScene {

// Keeps the collision geometry of a shape node (registered as a decorator of shape nodes):
// the bounding-volume tree of the shape's triangles and a copy of their corners. A change of
// the geometry's bound, or a new geometry on the shape, marks the tree stale; it is built
// again before the next query. Made by OvNodeDecorator::create (the collision manager's
// installCollisionDecorator), ended by OvNodeDecorator::destroy. Main thread only.
//
// The tree is the manager's to end: when the manager stops, the decorator loses it and
// answers no collision (reporting so at the first question) until a manager starts again, then
// builds it anew.
class OV_SCENE_API OvCollisionNodeDecorator : public OvNodeDecorator
{
public:
  OvCollisionNodeDecorator();

  // The collision manager's questions with this decorator's tree and world frame.
  bool testCollision(const OvFoundation::OvVolume<double>& volume) const;
  // Against the other node's tree when it has a collision decorator, else against its bound.
  bool testCollision(const OvNodeInterface* other) const;
  void findCollisions(const OvFoundation::OvVolume<double>& volume, OvCollisionManager::OvPairs& pairs) const;
  // Against the other node's tree when it has a collision decorator, else against its bound
  // (the pairs are then (triangle, 0)), as testCollision answers.
  void findCollisions(const OvNodeInterface* other, OvCollisionManager::OvPairs& pairs) const;
  // The corners of collision triangle `index` in the shape's local coordinates; false past
  // the last triangle.
  bool queryTriangle(unsigned index, OvFoundation::OvVec3<float>& a, OvFoundation::OvVec3<float>& b,
                     OvFoundation::OvVec3<float>& c) const;
  // The number of collision triangles of the current geometry.
  unsigned getNbTriangles() const;
  // The tree of the current geometry (null when it has no triangle); built when stale.
  void* getCollisionGeometry() const;

  void finalize(bool recursive) override;

  static OvCollisionNodeDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvCollisionNodeDecorator*>(object);
  }
  static const OvCollisionNodeDecorator* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvCollisionNodeDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvCollisionNodeDecorator)

protected:
  ~OvCollisionNodeDecorator() override;
  // Releases the tree of the former node and watches the new node's geometry.
  void setDecoratedNode(OvNodeInterface* node) override;

private:
  friend class OvCollisionManager;

  OvCollisionNodeDecorator(const OvCollisionNodeDecorator&) = delete;
  OvCollisionNodeDecorator& operator=(const OvCollisionNodeDecorator&) = delete;

  void geometryModified();
  // Called by the manager at its end, before it destroys the tree: forgets tree and corners.
  void managerEnded();
  // Rebuilds the tree when stale or when the shape now holds another geometry.
  void refresh() const;
  void release() const;
  void connectGeometry(const OvGraphics::OvGeometry* geometry) const;
  const OvGraphics::OvGeometry* getShapeGeometry() const;
  static void registerDecorator();
  static void unregisterDecorator();

  mutable OvCollisionTree mTree;
  mutable std::vector<OvFoundation::OvVec3<float>> mTriangleVertices;
  mutable bool mStale = true;
  // A question found no manager, and said so; cleared when a tree is built again.
  mutable bool mReportedNoManager = false;
  // The geometry watched, held while connected so that disconnecting never reaches a
  // geometry that has gone.
  mutable OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> mConnectedGeometry;
};

} // namespace OvScene
