#pragma once

namespace OvFoundation {
class OvType;
}

namespace OvScene {

class OvNodeInterface;

// What the pick visitors' step into a node asks of the shape node, which lives above the scene
// graph (beside it, in ScenePassPackage/Src/OvShapeNodeQueries.cpp): out of line, called only
// when a walk meets a node type first and for the shapes it tests.

// Whether the type is the shape node's own (not a type derived from it).
bool isShapeNodeType(const OvFoundation::OvType* type);
// Whether the node, a shape node or one of a type derived from it, is drawn through a
// modifier: its root modifier has a modifier connected at slot 0.
bool isModifiedShapeNode(const OvNodeInterface* node);

} // namespace OvScene
