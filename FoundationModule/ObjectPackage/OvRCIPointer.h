#pragma once

#include "ObjectPackage/OvDelete.h"
#include "ObjectPackage/OvReferenceCounter.h"

namespace OvFoundation {

// Owning pointer for classes without a count of their own: the count lives in a shared
// OvReferenceCounter block. Every pointer made from a raw pointer has its own block, so only
// copies share ownership; two blocks on one object would end it twice.
template <class T, class Policy = OvDelete<T>> class OvRCIPointer
{
public:
  typedef OvReferenceCounter<T, Policy> Counter;

  // Target of the truth-test conversion; its private delete keeps `delete pointer` from
  // compiling through that conversion.
  class Tester
  {
    void operator delete(void*);
  };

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

  bool operator!() const { return getHeld() == nullptr; }

  operator Tester*() const { return getHeld() ? getTester() : nullptr; }

  // Compares the objects, not the blocks.
  bool operator==(const OvRCIPointer& other) const { return getHeld() == other.getHeld(); }
  bool operator!=(const OvRCIPointer& other) const { return getHeld() != other.getHeld(); }

  T* operator->() { return getHeld(); }
  const T* operator->() const { return getHeld(); }
  T& operator*() { return *mCounter->mPointer; }
  const T& operator*() const { return *mCounter->mPointer; }

  const T* getPointer() const { return mCounter->mPointer; }
  T* editPointer() const { return mCounter->mPointer; }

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

  static Tester* getTester()
  {
    static Tester sTester;
    return &sTester;
  }

  Counter* mCounter;
};

} // namespace OvFoundation
