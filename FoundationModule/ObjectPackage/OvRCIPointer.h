#pragma once

#include "ObjectPackage/OvDelete.h"
#include "ObjectPackage/OvReferenceCounter.h"

#include <cstddef>

namespace OvFoundation {

// Owning pointer for classes without a count of their own: the count lives in a shared
// OvReferenceCounter block. Every pointer made from a raw pointer has its own block, so only
// copies share ownership; two blocks on one object would end it twice.
template <class T, class Policy = OvDelete<T>> class OvRCIPointer
{
public:
  typedef OvReferenceCounter<T, Policy> Counter;

  // A block is made even for null, so that copies of a null pointer share one block too.
  OvRCIPointer(T* pointer = nullptr)
    : mCounter(new Counter(pointer))
  {
    initialize();
  }

  OvRCIPointer(const OvRCIPointer& other)
    : mCounter(other.mCounter)
  {
    initialize();
  }

  // Takes the other pointer's block over without counting; the other pointer is left without a
  // block and holds null.
  OvRCIPointer(OvRCIPointer&& other) noexcept
    : mCounter(other.mCounter)
  {
    other.mCounter = nullptr;
  }

  ~OvRCIPointer()
  {
    if (mCounter)
      mCounter->removeReference();
  }

  OvRCIPointer& operator=(const OvRCIPointer& other)
  {
    if (mCounter == other.mCounter)
      return *this;
    Counter* previous = mCounter;
    if (other.mCounter)
      other.mCounter->addReference();
    mCounter = other.mCounter;
    if (previous)
      previous->removeReference();
    return *this;
  }

  // Takes the other pointer's block over, then releases the one held before: `other` is emptied
  // first, since releasing may end an object that owns `other`.
  OvRCIPointer& operator=(OvRCIPointer&& other) noexcept
  {
    if (this == &other)
      return *this;
    Counter* previous = mCounter;
    mCounter = other.mCounter;
    other.mCounter = nullptr;
    if (previous)
      previous->removeReference();
    return *this;
  }

  bool operator!() const { return getHeld() == nullptr; }
  explicit operator bool() const { return getHeld() != nullptr; }

  // Compares the objects, not the blocks.
  bool operator==(const OvRCIPointer& other) const { return getHeld() == other.getHeld(); }
  bool operator!=(const OvRCIPointer& other) const { return getHeld() != other.getHeld(); }
  bool operator==(std::nullptr_t) const { return getHeld() == nullptr; }
  bool operator!=(std::nullptr_t) const { return getHeld() != nullptr; }
  friend bool operator==(std::nullptr_t, const OvRCIPointer& pointer) { return pointer.getHeld() == nullptr; }
  friend bool operator!=(std::nullptr_t, const OvRCIPointer& pointer) { return pointer.getHeld() != nullptr; }

  T* operator->() { return getHeld(); }
  const T* operator->() const { return getHeld(); }
  T& operator*() { return *mCounter->mPointer; }
  const T& operator*() const { return *mCounter->mPointer; }

  const T* getPointer() const { return getHeld(); }
  T* editPointer() const { return getHeld(); }

  // Hands the object to the caller: every pointer sharing the block holds null afterwards and
  // dropping them no longer ends the object.
  T* release()
  {
    if (!mCounter)
      return nullptr;
    T* pointer = mCounter->mPointer;
    mCounter->mPointer = nullptr;
    return pointer;
  }

protected:
  void initialize()
  {
    if (mCounter)
      mCounter->addReference();
  }

private:
  T* getHeld() const { return mCounter ? mCounter->mPointer : nullptr; }

  Counter* mCounter;
};

} // namespace OvFoundation
