/*
 * Moves a picked point out of the hit node's frame, either by a given matrix or by the node's
 * world frame; without a node the point is left as it is.
 */
#include "SceneGraphPackage/OvIntersectedNode.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeInterface.h"

namespace OvScene {

OvIntersectedNode::~OvIntersectedNode() = default;

OvGraphics::OvIntersected* OvIntersectedNode::create()
{
  return new OvIntersectedNode;
}

OvIntersectedNode* OvIntersectedNode::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvIntersectedNode*>(object);
}

const OvIntersectedNode* OvIntersectedNode::cast(const OvFoundation::OvObject* object)
{
  return dynamic_cast<const OvIntersectedNode*>(object);
}

void OvIntersectedNode::transformIntersectionToFrame(const OvFoundation::OvMat4<double>& matrix)
{
  if (mNode == nullptr)
    return;
  // The point is both source and result, so each call transforms it again: calling twice applies
  // the matrix twice.
  editIntersectionPoint().localToWorld(getIntersectionPoint(), matrix);
}

void OvIntersectedNode::transformIntersectionToWorld()
{
  if (mNode == nullptr)
    return;
  transformIntersectionToFrame(mNode->getWorldFrame());
}

OV_CLASS_DEFINITION(OvIntersectedNode, "OvIntersectedNode", OvGraphics::OvIntersectedGeometry, 0) {}

} // namespace OvScene
