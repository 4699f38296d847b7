#pragma once

#include <cstddef>

namespace OvFoundation {

// Intrusive owning pointer to an OvReferenceCounted object: the count lives in the object, so
// any number of pointers made from the same raw pointer share one count.
template <class T> class OvRCPointer
{
public:
  // Constant: a class-wide pointer holds null before any code runs.
  constexpr OvRCPointer() noexcept
    : mPointer(nullptr)
  {
  }

  OvRCPointer(T* pointer)
    : mPointer(pointer)
  {
    initialize();
  }

  OvRCPointer(const OvRCPointer& other)
    : mPointer(other.mPointer)
  {
    initialize();
  }

  // Takes the other pointer's reference over; the other pointer is left null.
  OvRCPointer(OvRCPointer&& other) noexcept
    : mPointer(other.mPointer)
  {
    other.mPointer = nullptr;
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

  // Takes the other pointer's reference over, then releases the one held before: `other` is
  // emptied first, since releasing may end an object that owns `other`.
  OvRCPointer& operator=(OvRCPointer&& other) noexcept
  {
    if (this == &other)
      return *this;
    T* previous = mPointer;
    mPointer = other.mPointer;
    other.mPointer = nullptr;
    if (previous)
      previous->removeReference();
    return *this;
  }

  bool operator!() const { return mPointer == nullptr; }
  explicit operator bool() const { return mPointer != nullptr; }

  bool operator==(const OvRCPointer& other) const { return mPointer == other.mPointer; }
  bool operator!=(const OvRCPointer& other) const { return mPointer != other.mPointer; }
  bool operator==(std::nullptr_t) const { return mPointer == nullptr; }
  bool operator!=(std::nullptr_t) const { return mPointer != nullptr; }
  friend bool operator==(std::nullptr_t, const OvRCPointer& pointer) { return pointer.mPointer == nullptr; }
  friend bool operator!=(std::nullptr_t, const OvRCPointer& pointer) { return pointer.mPointer != nullptr; }
  bool operator<(const OvRCPointer& other) const { return mPointer < other.mPointer; }

  T* operator->() { return mPointer; }
  const T* operator->() const { return mPointer; }
  T& operator*() { return *mPointer; }
  const T& operator*() const { return *mPointer; }

  const T* getPointer() const { return mPointer; }
  T* editPointer() const { return mPointer; }

  // Takes over a reference the caller already owns (one that an interface handed back with a
  // raw pointer): the count does not move now, and the pointer gives that reference up when it
  // lets go. The counterpart of release.
  static OvRCPointer adopt(T* pointer) noexcept
  {
    OvRCPointer held;
    held.mPointer = pointer;
    return held;
  }
  // Hands the reference over to the caller, who then owns one reference on the object; the
  // pointer holds null.
  T* release()
  {
    T* pointer = mPointer;
    mPointer = nullptr;
    return pointer;
  }

protected:
  static T* accessPointer(const OvRCPointer& other) { return other.mPointer; }

  void initialize()
  {
    if (mPointer)
      mPointer->addReference();
  }

private:
  T* mPointer;
};

} // namespace OvFoundation
