#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"

#include <cstddef>
#include <type_traits>

namespace OvGraphics {

// Owning pointer to a graphics object (T derives from OvGraphicsObject, possibly const). It
// holds one reference on its object; giving the reference back (end, reset, reassignment)
// also asks the object to end with destroy(true), which ends it only when nobody else holds
// a reference, since the count of a graphics object never ends the object by itself. Font
// formats end with their last reference: OvRCPointer holds those.
template <class T> class OvGraphicsObjectPointer
{
public:
  OvGraphicsObjectPointer(T* pointer = nullptr)
    : mPointer(pointer)
  {
    if (mPointer != nullptr)
      mPointer->addReference();
  }

  OvGraphicsObjectPointer(const OvGraphicsObjectPointer& other)
    : OvGraphicsObjectPointer(other.mPointer)
  {
  }

  // Takes the other pointer's reference over; the other pointer is left null.
  OvGraphicsObjectPointer(OvGraphicsObjectPointer&& other) noexcept
    : mPointer(other.mPointer)
  {
    other.mPointer = nullptr;
  }

  ~OvGraphicsObjectPointer() { release(mPointer); }

  // The new object is held before the old one is given back: ending the old one may end an
  // object that owns `other`.
  OvGraphicsObjectPointer& operator=(const OvGraphicsObjectPointer& other)
  {
    if (mPointer == other.mPointer)
      return *this;
    T* previous = mPointer;
    if (other.mPointer != nullptr)
      other.mPointer->addReference();
    mPointer = other.mPointer;
    release(previous);
    return *this;
  }

  OvGraphicsObjectPointer& operator=(OvGraphicsObjectPointer&& other) noexcept
  {
    if (this == &other)
      return *this;
    T* previous = mPointer;
    mPointer = other.mPointer;
    other.mPointer = nullptr;
    release(previous);
    return *this;
  }

  // Holds `pointer` (which may be the one held) and gives the old object back afterwards.
  void reset(T* pointer = nullptr)
  {
    if (pointer == mPointer)
      return;
    if (pointer != nullptr)
      pointer->addReference();
    T* previous = mPointer;
    mPointer = pointer;
    release(previous);
  }

  T* get() const { return mPointer; }
  T* operator->() const { return mPointer; }
  T& operator*() const { return *mPointer; }
  explicit operator bool() const { return mPointer != nullptr; }

  bool operator==(std::nullptr_t) const { return mPointer == nullptr; }
  bool operator!=(std::nullptr_t) const { return mPointer != nullptr; }

private:
  static void release(T* pointer)
  {
    if (pointer == nullptr)
      return;
    pointer->removeReference();
    // Through the base: a class that overrides destroy() alone hides destroy(bool).
    static_cast<OvGraphicsObject*>(const_cast<std::remove_const_t<T>*>(pointer))->destroy(true);
  }

  T* mPointer;
};

} // namespace OvGraphics
