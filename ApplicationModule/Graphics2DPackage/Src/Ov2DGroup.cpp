/*
 * Keeps an ordered list of child nodes under one Qt group item, and holds each child's index,
 * parent and scene in step with that list. Insertion and removal renumber the children that
 * follow, while internalSetParent carries the scene and the Qt parent over. Ending the group
 * detaches each child before destroying it, so the child does not ask the group to remove it
 * again. Bounds are merged from the children after pending changes are flushed.
 */
#include "Graphics2DPackage/Ov2DGroup.h"

#include <QGraphicsItemGroup>

using namespace OvGraphics;

namespace OvApplication {

Ov2DGroup::Ov2DGroup()
  : Ov2DNode(new QGraphicsItemGroup())
{
}

Ov2DGroup::Ov2DGroup(const Ov2DGroup& other)
  : Ov2DNode(other, new QGraphicsItemGroup())
{
  mChildren.reserve(other.mChildren.size());
  for (const Ov2DNode* child : other.mChildren) {
    Ov2DNode* copy = child->clone();
    mChildren.push_back(copy);
    copy->setIndex(unsigned(mChildren.size() - 1));
    copy->internalSetParent(this);
  }
}

Ov2DGroup::~Ov2DGroup()
{
  // Only a group ended without destroy() still holds children: each is ended once.
  std::vector<Ov2DNode*> children;
  children.swap(mChildren);
  for (Ov2DNode* child : children) {
    // With its parent cleared, the child's destroy() does not call back into a group already in
    // its destructor, and its item is no longer one that Qt would delete along with the group's
    // item.
    child->internalSetParent(nullptr);
    child->destroy();
  }
}

Ov2DGroup* Ov2DGroup::create()
{
  return new Ov2DGroup;
}

Ov2DGroup* Ov2DGroup::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DGroup*>(object);
}

Ov2DNode* Ov2DGroup::clone() const
{
  return new Ov2DGroup(*this);
}

Ov2DGroup& Ov2DGroup::operator=(const Ov2DGroup& other)
{
  Ov2DNode::operator=(other);
  return *this;
}

void Ov2DGroup::destroy()
{
  // During the group's own update the end is put off: applyModification calls destroy() again once
  // update() has returned.
  if (postponeEndDuringUpdate())
    return;
  removeAllChildren(true);
  Ov2DNode::destroy();
}

OvFoundation::OvObject* Ov2DGroup::factory()
{
  return create();
}

void Ov2DGroup::setScene(Ov2DScene* scene)
{
  Ov2DNode::setScene(scene);
  for (Ov2DNode* child : mChildren)
    child->setScene(editScene());
}

std::vector<Ov2DNode*> Ov2DGroup::removeAllChildren(bool destroy)
{
  std::vector<Ov2DNode*> detached;
  std::vector<Ov2DNode*> children;
  children.swap(mChildren);
  for (Ov2DNode* child : children) {
    child->internalSetParent(nullptr);
    if (destroy)
      child->destroy();
    else
      detached.push_back(child);
  }
  return detached;
}

const Ov2DNode* Ov2DGroup::getChild(unsigned index) const
{
  return index < mChildren.size() ? mChildren[index] : nullptr;
}

Ov2DNode* Ov2DGroup::editChild(unsigned index)
{
  return index < mChildren.size() ? mChildren[index] : nullptr;
}

const Ov2DNode* Ov2DGroup::getChildByName(const std::string& name) const
{
  // The search is depth-first and starts with the group itself. If the first child holds a
  // grandchild named "a" and the second child is also named "a", the grandchild is returned.
  if (getName() == name)
    return this;
  for (const Ov2DNode* child : mChildren) {
    if (child->getName() == name)
      return child;
    if (child->getNbChildren() != 0) {
      const Ov2DNode* found = child->getChildByName(name);
      if (found != nullptr)
        return found;
    }
  }
  return nullptr;
}

Ov2DNode* Ov2DGroup::editChildByName(const std::string& name)
{
  return const_cast<Ov2DNode*>(getChildByName(name));
}

Ov2DNode* Ov2DGroup::removeChildByIndex(unsigned index, bool destroy)
{
  if (index >= mChildren.size())
    return nullptr;
  Ov2DNode* child = mChildren[index];
  mChildren.erase(mChildren.begin() + index);
  child->internalSetParent(nullptr);
  for (size_t i = index; i < mChildren.size(); ++i)
    mChildren[i]->setIndex(unsigned(i));
  if (destroy) {
    child->destroy();
    return nullptr;
  }
  return child;
}

bool Ov2DGroup::insertChild(Ov2DNode* child, unsigned index)
{
  // Every test comes before the child leaves its current parent, so a refusal changes
  // nothing: the group itself or an ancestor would make a cycle.
  if (child == nullptr || child->isAncestorOf(this))
    return false;
  // The index counts positions after the child has left its old place. With three children, moving
  // the first to index 1 puts it between the other two, while index 2 is refused because only two
  // remain; the last place is asked for with 0xFFFFFFFF.
  const size_t countAfterRemoval = mChildren.size() - (child->getParent() == this ? 1 : 0);
  if (index != 0xFFFFFFFFu && index >= countAfterRemoval)
    return false;
  if (child->editParent() != nullptr) {
    Ov2DNode* parent = child->editParent();
    if (parent->removeChild(child, false) == nullptr)
      return false;
  }
  if (index == 0xFFFFFFFFu) {
    mChildren.push_back(child);
    child->setIndex(unsigned(mChildren.size() - 1));
  } else {
    mChildren.insert(mChildren.begin() + index, child);
    for (size_t i = index; i < mChildren.size(); ++i)
      mChildren[i]->setIndex(unsigned(i));
  }
  child->internalSetParent(this);
  return true;
}

Ov2DNode::OvRectd Ov2DGroup::getBound()
{
  applyModification();
  OvRectd bound;
  // An empty group returns this rectangle, still invalid. Qt's group item is not asked, since its
  // own bound grows only through addToGroup.
  bound.invalidate();
  for (Ov2DNode* child : mChildren)
    bound.merge(child->getBound());
  return bound;
}

Ov2DNode::OvRectd Ov2DGroup::getLocalBound()
{
  OvRectd bound = getBound();
  bound.setOrigin(OvVec2d(0.0, 0.0));
  return bound;
}

} // namespace OvApplication
