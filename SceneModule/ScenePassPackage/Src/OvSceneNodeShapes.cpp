/*
 * Keeps a scene's lists of modified shapes and influence nodes in step as nodes come and go and as
 * modifiers are set or removed.
 */
#include "SceneGraphPackage/OvSceneNode.h"

#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <algorithm>

namespace OvScene {

// The scene's bookkeeping of the nodes added below it and of the shapes that a modifier
// moves, which reads the shapes' modifier chains: it lives beside the shape node.

bool OvSceneNode::hasModifierInEffect(const OvNodeInterface* node)
{
  // Only slot 0 decides. A null node or one that is not a shape gives false, so callers need no
  // test of their own.
  const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node);
  return shape != nullptr && shape->getShapeModifier().getModifier(0) != nullptr;
}

void OvSceneNode::modifierConnection(OvNodeInterface* node)
{
  OvShapeNode* shape = dynamic_cast<OvShapeNode*>(node);
  // The modifier must already be in place when this is called, or the shape is not listed.
  if (shape == nullptr || !hasModifierInEffect(shape))
    return;
  // Connecting a second modifier must not list the shape twice.
  if (std::find(mModifiedShapeNodes.begin(), mModifiedShapeNodes.end(), shape) == mModifiedShapeNodes.end())
    mModifiedShapeNodes.push_back(shape);
}

void OvSceneNode::modifierDisconnection(OvNodeInterface* node)
{
  OvShapeNode* shape = dynamic_cast<OvShapeNode*>(node);
  // A shape that still has a modifier in slot 0 stays listed.
  if (shape == nullptr || hasModifierInEffect(shape))
    return;
  auto found = std::find(mModifiedShapeNodes.begin(), mModifiedShapeNodes.end(), shape);
  if (found != mModifiedShapeNodes.end())
    mModifiedShapeNodes.erase(found);
}

void OvSceneNode::addNode(OvNodeInterface& node)
{
  if (node.isUpdatable())
    registerUpdatableNode(node);
  if (hasModifierInEffect(&node))
    mModifiedShapeNodes.push_back(dynamic_cast<OvShapeNode*>(&node));
  if (OvInfluenceNode* influence = dynamic_cast<OvInfluenceNode*>(&node))
    mEnvironmentNodes.push_back(influence);
  nodeAdded(&node);
}

void OvSceneNode::removeNode(OvNodeInterface& node)
{
  if (node.isUpdatable())
    unregisterUpdatableNode(node);
  // The list is searched whatever the modifier state is now. A node of another type casts to null,
  // which matches nothing, as no null is put in the list.
  auto found = std::find(mModifiedShapeNodes.begin(), mModifiedShapeNodes.end(), dynamic_cast<OvShapeNode*>(&node));
  if (found != mModifiedShapeNodes.end())
    mModifiedShapeNodes.erase(found);
  auto influence = std::find(mEnvironmentNodes.begin(), mEnvironmentNodes.end(), dynamic_cast<OvInfluenceNode*>(&node));
  if (influence != mEnvironmentNodes.end())
    mEnvironmentNodes.erase(influence);
  nodeRemoved(&node);
}

} // namespace OvScene
