#include "SceneGraphPackage/OvIntersectedNode.h"

#include "GraphicsPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeInterface.h"

namespace OvScene {

OvFoundation::OvType* OvIntersectedNode::msType = nullptr;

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
  editIntersectionPoint().localToWorld(getIntersectionPoint(), matrix);
}

void OvIntersectedNode::transformIntersectionToWorld()
{
  if (mNode == nullptr)
    return;
  transformIntersectionToFrame(mNode->getWorldFrame());
}

const OvFoundation::OvType& OvIntersectedNode::getObjectType() const
{
  return *msType;
}

void OvIntersectedNode::initializeClass()
{
  if (msType != nullptr)
    return;
  OvGraphics::OvIntersectedGeometry::initializeClass();
  OvGraphics::OvClassRegistration<OvIntersectedNode> block(msType, "OvIntersectedNode",
                                                           OvGraphics::OvIntersectedGeometry::msType, 0);
}

void OvIntersectedNode::finalizeClass()
{
  OvGraphics::OvClassRegistration<OvIntersectedNode>::release(msType);
}

} // namespace OvScene
