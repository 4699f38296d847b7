/*
 * Holds a pointer to an object it does not own and nulls it when the object announces its
 * destruction. Construction, copying and reset go through useObject, which connects a slot to the
 * object's modified signal; dropObject undoes this before the guard moves on.
 */
#include "ObjectPackage/OvGuardedObject.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"

using namespace OvFoundation;

namespace {

typedef OvSlot4<OvGuardedObject, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvGuardSlot;

} // namespace

OvGuardedObject::OvGuardedObject(OvObject* object)
  : mObject(nullptr)
{
  useObject(object);
}

// The copy connects a slot of its own, since the base class copies no connections.
OvGuardedObject::OvGuardedObject(const OvGuardedObject& other)
  : OvHasSlots()
  , mObject(nullptr)
{
  useObject(other.mObject);
}

OvGuardedObject& OvGuardedObject::operator=(const OvGuardedObject& other)
{
  reset(other.mObject);
  return *this;
}

OvGuardedObject::~OvGuardedObject() = default;

void OvGuardedObject::reset(OvObject* object)
{
  if (object == mObject)
    return;
  dropObject();
  useObject(object);
}

void OvGuardedObject::dropObject()
{
  if (mObject == nullptr)
    return;
  // Must name the same receiver and method as the slot connected in useObject.
  mObject->editModifiedSignal().disconnect(OvGuardSlot(this, &OvGuardedObject::setObjectToNull));
  mObject = nullptr;
}

void OvGuardedObject::useObject(OvObject* object)
{
  // An object announcing its end has called the slots it will call: a guard pointed at it
  // now would never hear that it is gone.
  if (object != nullptr && OvObjectEndWatch::isEnding(object))
    object = nullptr;
  mObject = object;
  if (mObject != nullptr)
    mObject->editModifiedSignal().connect(OvGuardSlot(this, &OvGuardedObject::setObjectToNull));
}

void OvGuardedObject::setObjectToNull(const OvObject* /*object*/, OvObjectModificationType type,
                                      const std::string& /*name*/, unsigned /*index*/)
{
  // Other modifications arrive through the same signal and leave the pointer alone.
  if (type == eObjectDestroyed)
    mObject = nullptr;
}
