#pragma once

#include <cstddef>
#include <type_traits>

namespace OvScene {

// Owning pointer to a graphics object (OvGraphics::OvGraphicsObject or any class with its
// addReference/removeReference/destroy): it holds one reference on the object while it points
// at it, and releases the object when it ends, is reset or reassigned. Releasing drops the
// reference, then asks the object to destroy itself, which ends it only when no other holder
// keeps a reference (graphics objects never end through their count alone). The pointer
// itself is not synchronised; the object's own destroy decides the thread it ends on. T may
// be const: the holder of a const object still ends it when it is the last.
template <class T> class OvGraphicsObjectPointer
{
public:
  OvGraphicsObjectPointer(T* object = nullptr)
    : mObject(object)
  {
    if (mObject)
      mObject->addReference();
  }

  OvGraphicsObjectPointer(const OvGraphicsObjectPointer& other)
    : OvGraphicsObjectPointer(other.mObject)
  {
  }

  // Takes the other pointer's reference over; the other pointer is left null.
  OvGraphicsObjectPointer(OvGraphicsObjectPointer&& other) noexcept
    : mObject(other.mObject)
  {
    other.mObject = nullptr;
  }

  ~OvGraphicsObjectPointer() { release(mObject); }

  OvGraphicsObjectPointer& operator=(const OvGraphicsObjectPointer& other)
  {
    reset(other.mObject);
    return *this;
  }

  OvGraphicsObjectPointer& operator=(OvGraphicsObjectPointer&& other) noexcept
  {
    if (this == &other)
      return *this;
    T* previous = mObject;
    mObject = other.mObject;
    other.mObject = nullptr;
    release(previous);
    return *this;
  }

  // Holds the new object before the old one is released (releasing may end an object that
  // owns the new one); the same object again changes nothing.
  void reset(T* object = nullptr)
  {
    if (object == mObject)
      return;
    T* previous = mObject;
    if (object)
      object->addReference();
    mObject = object;
    release(previous);
  }

  explicit operator bool() const { return mObject != nullptr; }
  bool operator!() const { return mObject == nullptr; }
  bool operator==(std::nullptr_t) const { return mObject == nullptr; }
  bool operator!=(std::nullptr_t) const { return mObject != nullptr; }
  bool operator==(const T* object) const { return mObject == object; }
  bool operator!=(const T* object) const { return mObject != object; }
  friend bool operator==(const T* object, const OvGraphicsObjectPointer& pointer) { return pointer == object; }
  friend bool operator!=(const T* object, const OvGraphicsObjectPointer& pointer) { return pointer != object; }

  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }

  const T* getPointer() const { return mObject; }
  T* editPointer() const { return mObject; }

private:
  static void release(T* object)
  {
    if (!object)
      return;
    object->removeReference();
    const_cast<std::remove_const_t<T>*>(object)->destroy();
  }

  T* mObject;
};

} // namespace OvScene
