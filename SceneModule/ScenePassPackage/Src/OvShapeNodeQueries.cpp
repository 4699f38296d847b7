/*
 * Small shape-node tests and a collector: one compares types, one looks for a modifier in slot 0,
 * one appends shapes to a visitor's list.
 */
#include "SceneGraphPackage/Src/OvShapeNodeQueries.h"

#include "SceneGraphPackage/OvModifier.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ScenePassPackage/OvShapeNode.h"

namespace OvScene {

bool isShapeNodeType(const OvFoundation::OvType* type)
{
  // Types compare by address, so a type derived from OvShapeNode answers false.
  return type == &OvShapeNode::getType();
}

bool isModifiedShapeNode(const OvNodeInterface* node)
{
  return static_cast<const OvShapeNode*>(node)->getShapeModifier().getModifier(0) != nullptr;
}

// The volume visitor keeps the shape nodes its walk meets.
void OvVolumeIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node))
    mShapes.push_back(shape);
}

} // namespace OvScene
