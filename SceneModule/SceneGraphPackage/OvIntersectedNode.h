#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvIntersectedGeometry.h"

#include "MathPackage/OvMat4.h"

namespace OvScene {

class OvNodeInterface;

// One pick record: a hit on a geometry's triangle, tagged with the scene node that holds the
// geometry. The default record of ray and frustum picking. The node is not owned; the record
// belongs to the list that holds it.
class OV_SCENE_API OvIntersectedNode : public OvGraphics::OvIntersectedGeometry
{
public:
  // A record without node, handed out as the base record (the pickers' default factory).
  static OvGraphics::OvIntersected* create();
  static OvIntersectedNode* cast(OvFoundation::OvObject* object);
  static const OvIntersectedNode* cast(const OvFoundation::OvObject* object);

  void setNode(const OvNodeInterface* node) { mNode = node; }
  const OvNodeInterface* getNode() const { return mNode; }

  // Carries the point from the node's local frame by the matrix; nothing without node.
  void transformIntersectionToFrame(const OvFoundation::OvMat4<double>& matrix);
  // The same with the node's world frame.
  void transformIntersectionToWorld();

  OV_CLASS_REGISTRATION(OvIntersectedNode)

  OvIntersectedNode() = default;
  ~OvIntersectedNode() override;

private:
  const OvNodeInterface* mNode = nullptr;
};

} // namespace OvScene
