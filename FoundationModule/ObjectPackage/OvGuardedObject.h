#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <string>

namespace OvFoundation {

class OvObject;

// A weak reference to an object: it neither owns nor keeps the object alive, and reads null
// once the object has been destroyed. It learns of the destruction through one slot on the
// object's modification signal.
class OV_FOUNDATION_API OvGuardedObject : public OvHasSlots
{
public:
  typedef OvObject* (OvGuardedObject::*OvSafeBool)() const;

  OvGuardedObject(OvObject* object = nullptr);
  // Guards the same object, with a slot of its own.
  OvGuardedObject(const OvGuardedObject& other);
  OvGuardedObject& operator=(const OvGuardedObject& other);
  // The receiver part takes the slot off the object's signal.
  ~OvGuardedObject() override;

  OvObject* get() const { return mObject; }
  bool operator!() const { return mObject == nullptr; }
  operator OvSafeBool() const { return mObject != nullptr ? &OvGuardedObject::get : nullptr; }

  // Leaves the current object (when another one is given) and guards the new one.
  void reset(OvObject* object);

private:
  void dropObject();
  // For a guard that holds nothing: the previous object is not left.
  void useObject(OvObject* object);
  // Only eObjectDestroyed matters: a destroy request is followed by the destruction itself.
  void setObjectToNull(const OvObject* object, OvObjectModificationType type, const std::string& name, unsigned index);

  OvObject* mObject;
};

} // namespace OvFoundation
