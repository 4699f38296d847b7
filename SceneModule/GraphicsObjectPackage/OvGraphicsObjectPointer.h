#pragma once

#include "GraphicsObjectPackage/OvGraphicsObject.h"

#include <cstddef>
#include <type_traits>

namespace OvGraphics {

// Owning pointer to a graphics object (OvGraphicsObject or a subclass, const or not). It holds
// one reference; letting go (end, reset, reassignment) drops that reference and then calls
// destroy(true), which ends the object only when no other holder is left and, off the main
// thread, queues it in the resource manager. An object that nobody ever referenced is ended by
// the first pointer that let go of it, so a new object goes straight into its pointer.
// Like OvRCPointer, one pointer variable must not be written by two threads at once.
// An OvRCPointer on a graphics object counts without ever ending it (the object's release
// never does): it pins an object for the length of a call, or holds one that another owner ends.
template <class T> class OvGraphicsObjectPointer
{
public:
  // Constant: a class-wide pointer holds null before any code runs.
  constexpr OvGraphicsObjectPointer() noexcept
    : mPointer(nullptr)
  {
  }

  OvGraphicsObjectPointer(T* pointer)
    : mPointer(pointer)
  {
    hold(mPointer);
  }

  OvGraphicsObjectPointer(const OvGraphicsObjectPointer& other)
    : mPointer(other.mPointer)
  {
    hold(mPointer);
  }

  // Takes the other pointer's reference over; the other pointer is left null.
  OvGraphicsObjectPointer(OvGraphicsObjectPointer&& other) noexcept
    : mPointer(other.mPointer)
  {
    other.mPointer = nullptr;
  }

  ~OvGraphicsObjectPointer() { letGo(mPointer); }

  // The new object is held and stored before the old one is let go of: ending the old one may
  // end an object that owns `other`, and its end may look at this pointer.
  OvGraphicsObjectPointer& operator=(const OvGraphicsObjectPointer& other)
  {
    if (mPointer == other.mPointer)
      return *this;
    T* previous = mPointer;
    hold(other.mPointer);
    mPointer = other.mPointer;
    letGo(previous);
    return *this;
  }

  OvGraphicsObjectPointer& operator=(OvGraphicsObjectPointer&& other) noexcept
  {
    if (this == &other)
      return *this;
    T* previous = mPointer;
    mPointer = other.mPointer;
    other.mPointer = nullptr;
    letGo(previous);
    return *this;
  }

  // Same as assigning a pointer made from `pointer`; the same object again changes nothing.
  void reset(T* pointer = nullptr)
  {
    if (pointer == mPointer)
      return;
    T* previous = mPointer;
    hold(pointer);
    mPointer = pointer;
    letGo(previous);
  }

  // Hands the reference over to the caller, who then owns one reference on the object; the
  // pointer holds null.
  T* release()
  {
    T* pointer = mPointer;
    mPointer = nullptr;
    return pointer;
  }

  // Lets go of the reference without ending the object and returns it: the caller takes it
  // over unreferenced (as an object just made), or another holder keeps it. The pointer holds
  // null.
  T* handOver()
  {
    T* pointer = release();
    if (pointer != nullptr)
      pointer->removeReference();
    return pointer;
  }

  bool operator!() const { return mPointer == nullptr; }
  explicit operator bool() const { return mPointer != nullptr; }

  bool operator==(const OvGraphicsObjectPointer& other) const { return mPointer == other.mPointer; }
  bool operator!=(const OvGraphicsObjectPointer& other) const { return mPointer != other.mPointer; }
  bool operator==(std::nullptr_t) const { return mPointer == nullptr; }
  bool operator!=(std::nullptr_t) const { return mPointer != nullptr; }
  friend bool operator==(std::nullptr_t, const OvGraphicsObjectPointer& pointer) { return pointer.mPointer == nullptr; }
  friend bool operator!=(std::nullptr_t, const OvGraphicsObjectPointer& pointer) { return pointer.mPointer != nullptr; }
  bool operator==(const T* object) const { return mPointer == object; }
  bool operator!=(const T* object) const { return mPointer != object; }
  friend bool operator==(const T* object, const OvGraphicsObjectPointer& pointer) { return pointer.mPointer == object; }
  friend bool operator!=(const T* object, const OvGraphicsObjectPointer& pointer) { return pointer.mPointer != object; }

  T* operator->() const { return mPointer; }
  T& operator*() const { return *mPointer; }
  T* get() const { return mPointer; }
  // The names OvRCPointer gives the same two accesses.
  const T* getPointer() const { return mPointer; }
  T* editPointer() const { return mPointer; }

private:
  static void hold(T* pointer)
  {
    if (pointer != nullptr)
      pointer->addReference();
  }

  static void letGo(T* pointer)
  {
    if (pointer == nullptr)
      return;
    pointer->removeReference();
    // Through the base: a subclass's own destroy() would hide the flagged one.
    static_cast<OvGraphicsObject*>(const_cast<std::remove_const_t<T>*>(pointer))->destroy(true);
  }

  T* mPointer;
};

} // namespace OvGraphics
