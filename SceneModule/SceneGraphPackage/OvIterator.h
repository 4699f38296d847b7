#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"

namespace OvScene {

// A stackless pre-order walk over a scene graph that uses only the nodes' own links (parent,
// index, child count, child by index); its whole state is the current node, null once the
// walk has left the graph. It holds no root: a walk confined to a subtree stops when it
// reaches that subtree's getLeft(). Instances over OvNodeInterface and over
// const OvNodeInterface; nodes are not owned.
template <class T> class OvIterator
{
public:
  OvIterator() = default;
  OvIterator(T* node)
    : mNode(node)
  {
  }
  OvIterator(const OvIterator& other) = default;
  virtual ~OvIterator() = default;

  virtual OvIterator& operator=(T* node)
  {
    mNode = node;
    return *this;
  }
  virtual OvIterator& operator=(const OvIterator& other)
  {
    mNode = other.mNode;
    return *this;
  }

  // The first child, else the next sibling of the nearest node that has one.
  virtual OvIterator& operator++()
  {
    if (mNode == nullptr)
      return *this;
    if (mNode->getNbChildren() > 0) {
      mNode = childOf(mNode, 0);
      return *this;
    }
    T* parent = parentOf(mNode);
    int index = mNode->getIndex();
    while (parent != nullptr) {
      const unsigned next = unsigned(index) + 1u;
      if (index >= 0 && next < parent->getNbChildren()) {
        mNode = childOf(parent, next);
        return *this;
      }
      index = parent->getIndex();
      parent = parentOf(parent);
    }
    mNode = nullptr;
    return *this;
  }

  // The next node in pre-order outside the current node's subtree. A node whose index is
  // not a valid place (-1) counts as its parent's last child.
  virtual OvIterator& moveLeft()
  {
    T* node = mNode;
    while (node != nullptr) {
      T* parent = parentOf(node);
      if (parent == nullptr) {
        node = nullptr;
        break;
      }
      const unsigned index = unsigned(node->getIndex());
      const unsigned count = parent->getNbChildren();
      if (count == 0 || index >= count - 1) {
        node = parent;
        continue;
      }
      node = childOf(parent, index + 1);
      break;
    }
    mNode = node;
    return *this;
  }

  // Where moveLeft would go, without moving; null for a null current node.
  virtual T* getLeft() const
  {
    OvIterator other(mNode);
    other.moveLeft();
    return other.mNode;
  }

  T* operator*() const { return mNode; }
  bool operator==(const OvIterator& other) const { return mNode == other.mNode; }
  bool operator!=(const OvIterator& other) const { return mNode != other.mNode; }

private:
  static OvNodeInterface* childOf(OvNodeInterface* node, unsigned index) { return node->editChild(index); }
  static const OvNodeInterface* childOf(const OvNodeInterface* node, unsigned index) { return node->getChild(index); }
  static OvNodeInterface* parentOf(OvNodeInterface* node) { return node->editParent(); }
  static const OvNodeInterface* parentOf(const OvNodeInterface* node) { return node->getParent(); }

  T* mNode = nullptr;
};

} // namespace OvScene
