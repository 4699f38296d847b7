#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"

namespace OvApplication {

// The node with children: an owned list in index order (child i has index i) whose items are
// child items of the group's QGraphicsItemGroup. The list does not set the drawing order: Qt
// stacks siblings by z value and, among equal values, the latest child item on top.
class OV_APPLICATION_API Ov2DGroup : public Ov2DNode
{
public:
  static Ov2DGroup* create();
  static Ov2DGroup* cast(OvFoundation::OvObject* object);
  // A new group holding clones of every child, indexes 0..n-1.
  Ov2DNode* clone() const override;
  // The node's assignment alone: the target keeps its own children.
  Ov2DGroup& operator=(const Ov2DGroup& other);

  // Destroys the children first, then the group.
  void destroy() override;

  // Moves the whole subtree into the scene.
  void setScene(Ov2DScene* scene) override;
  std::vector<Ov2DNode*> removeAllChildren(bool destroy) override;
  unsigned getNbChildren() const override { return static_cast<unsigned>(mChildren.size()); }
  const Ov2DNode* getChild(unsigned index) const override;
  Ov2DNode* editChild(unsigned index) override;
  const Ov2DNode* getChildByName(const std::string& name) const override;
  Ov2DNode* editChildByName(const std::string& name) override;
  Ov2DNode* removeChildByIndex(unsigned index, bool destroy) override;
  // 0xFFFFFFFF appends; an index below the count inserts there and renumbers the later
  // children. The child first leaves its current parent. Refused, changing nothing: a null
  // child, any other index, and the group itself or one of its ancestors (a cycle).
  bool insertChild(Ov2DNode* child, unsigned index) override;
  // The merge of the children's bounds: all NaN without children.
  OvRectd getBound() override;
  // getBound() moved to the origin.
  OvRectd getLocalBound() override;

  OV_CLASS_REGISTRATION(Ov2DGroup)

protected:
  Ov2DGroup();
  Ov2DGroup(const Ov2DGroup& other);
  ~Ov2DGroup() override;

private:
  static OvFoundation::OvObject* factory();

  std::vector<Ov2DNode*> mChildren;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DGroup;
} // namespace OvGraphics
