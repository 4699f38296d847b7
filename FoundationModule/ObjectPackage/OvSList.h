#pragma once

#include <cstdint>

namespace OvFoundation {

// Singly linked list owned by its holder; new values go in front, so a walk from the head
// meets the newest value first.
template <class T> class OvSList
{
public:
  struct Node
  {
    T mValue;
    Node* mNext;
  };

  OvSList()
    : mHead(nullptr)
    , mNbElements(0)
  {
  }

  // Copies own their nodes; the order is kept.
  OvSList(const OvSList& other)
    : mHead(nullptr)
    , mNbElements(0)
  {
    copyFrom(other);
  }

  OvSList& operator=(const OvSList& other)
  {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }

  ~OvSList() { clear(); }

  void pushFront(const T& value)
  {
    mHead = new Node{value, mHead};
    ++mNbElements;
  }

  // Removes the first node holding the value; false when there is none.
  bool remove(const T& value)
  {
    for (Node** link = &mHead; *link; link = &(*link)->mNext) {
      if ((*link)->mValue == value) {
        Node* node = *link;
        *link = node->mNext;
        delete node;
        --mNbElements;
        return true;
      }
    }
    return false;
  }

  bool contains(const T& value) const
  {
    for (const Node* node = mHead; node; node = node->mNext)
      if (node->mValue == value)
        return true;
    return false;
  }

  void clear()
  {
    while (mHead) {
      Node* node = mHead;
      mHead = node->mNext;
      delete node;
    }
    mNbElements = 0;
  }

  const Node* getHead() const { return mHead; }
  uint32_t getNbElements() const { return mNbElements; }
  bool isEmpty() const { return mHead == nullptr; }

private:
  void copyFrom(const OvSList& other)
  {
    Node** tail = &mHead;
    for (const Node* node = other.mHead; node; node = node->mNext) {
      *tail = new Node{node->mValue, nullptr};
      tail = &(*tail)->mNext;
      ++mNbElements;
    }
  }

  Node* mHead;
  uint32_t mNbElements;
};

} // namespace OvFoundation
