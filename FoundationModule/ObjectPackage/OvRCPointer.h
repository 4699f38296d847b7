#pragma once

namespace OvFoundation {

// Intrusive owning pointer to an OvReferenceCounted object: the count lives in the object, so
// any number of pointers made from the same raw pointer share one count.
template <class T> class OvRCPointer
{
public:
  // Target of the truth-test conversion; its private delete keeps `delete pointer` from
  // compiling through that conversion.
  class Tester
  {
    void operator delete(void*);
  };

  OvRCPointer(T* pointer = nullptr)
    : mPointer(pointer)
  {
    initialize();
  }

  OvRCPointer(const OvRCPointer& other)
    : mPointer(other.mPointer)
  {
    initialize();
  }

  ~OvRCPointer()
  {
    if (mPointer)
      mPointer->removeReference();
  }

  OvRCPointer& operator=(const OvRCPointer& other)
  {
    if (mPointer == other.mPointer)
      return *this;
    // The new object is held before the old one is released: releasing the old one may end
    // an object that owns `other`.
    T* previous = mPointer;
    if (other.mPointer)
      other.mPointer->addReference();
    mPointer = other.mPointer;
    if (previous)
      previous->removeReference();
    return *this;
  }

  bool operator!() const { return mPointer == nullptr; }

  operator Tester*() const { return mPointer ? getTester() : nullptr; }

  bool operator==(const OvRCPointer& other) const { return mPointer == other.mPointer; }
  bool operator!=(const OvRCPointer& other) const { return mPointer != other.mPointer; }
  bool operator<(const OvRCPointer& other) const { return mPointer < other.mPointer; }

  T* operator->() { return mPointer; }
  const T* operator->() const { return mPointer; }
  T& operator*() { return *mPointer; }
  const T& operator*() const { return *mPointer; }

  const T* getPointer() const { return mPointer; }
  T* editPointer() const { return mPointer; }

protected:
  static T* accessPointer(const OvRCPointer& other) { return other.mPointer; }

  void initialize()
  {
    if (mPointer)
      mPointer->addReference();
  }

private:
  static Tester* getTester()
  {
    static Tester sTester;
    return &sTester;
  }

  T* mPointer;
};

} // namespace OvFoundation
