/*
 * Stores one named value for an object and keeps an object reference in it from outliving its
 * target. The value constructor and setValue pass new values through toStore, which turns a
 * reference to an ending object into null, and then connect to the target's modified signal. When
 * that signal tells of destruction, objectModifiedSlot puts a null reference into mValue.
 */
#include "ObjectPackage/OvDynamicAttribute.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"

using namespace OvFoundation;

namespace {

typedef OvSlot4<OvDynamicAttribute, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
    OvWatchSlot;

} // namespace

OvDynamicAttribute::OvDynamicAttribute(const OvObject* object, const std::string& name, const OvField& value,
                                       bool readOnly, bool transient)
  : mName(name)
  , mValue(toStore(value))
  , mObject(object)
  , mReadOnly(readOnly)
  , mTransient(transient)
{
  watch(getReferencedObject(mValue));
}

OvDynamicAttribute::OvDynamicAttribute(const OvObject* object, const std::string& name, bool readOnly, bool transient)
  : mName(name)
  , mObject(object)
  , mReadOnly(readOnly)
  , mTransient(transient)
{
}

// The receiver part takes the slot off the watched object's signal.
OvDynamicAttribute::~OvDynamicAttribute() = default;

OvObject* OvDynamicAttribute::getReferencedObject(const OvField& value)
{
  if (value.isEmpty())
    return nullptr;
  bool ok = false;
  OvObject* object = value.toOvObject(&ok);
  // Null stands for three cases alike: an empty field, a field of another type, and a null object
  // reference.
  return ok ? object : nullptr;
}

OvField OvDynamicAttribute::toStore(const OvField& value)
{
  OvObject* referenced = getReferencedObject(value);
  // An object already ending may have sent its last signal, so a watch could come too late to
  // clear the pointer.
  if (referenced != nullptr && OvObjectEndWatch::isEnding(referenced))
    return OvField(static_cast<OvObject*>(nullptr));
  return value;
}

void OvDynamicAttribute::watch(OvObject* referenced) const
{
  if (referenced == nullptr)
    return;
  OvDynamicAttribute* self = const_cast<OvDynamicAttribute*>(this);
  referenced->editModifiedSignal().connect(OvWatchSlot(self, &OvDynamicAttribute::objectModifiedSlot));
}

void OvDynamicAttribute::unwatch(OvObject* referenced) const
{
  if (referenced == nullptr)
    return;
  OvDynamicAttribute* self = const_cast<OvDynamicAttribute*>(this);
  referenced->editModifiedSignal().disconnect(OvWatchSlot(self, &OvDynamicAttribute::objectModifiedSlot));
}

const OvType* OvDynamicAttribute::getValueOvType() const
{
  // The type follows the value held now, so it can change with setValue.
  return mValue.isEmpty() ? nullptr : mValue.getOvType();
}

const std::type_info& OvDynamicAttribute::getValueRTTIType() const
{
  return mValue.getRTTIType();
}

bool OvDynamicAttribute::getValue(const OvObject* /*object*/, OvField& value, unsigned /*index*/) const
{
  value = mValue;
  return true;
}

bool OvDynamicAttribute::setValue(OvObject* /*object*/, const OvField& value, unsigned /*index*/) const
{
  // Must come before the assignment, since the old target is read from mValue. Setting the same
  // object again disconnects and reconnects it, which leaves one connection.
  unwatch(getReferencedObject(mValue));
  mValue = toStore(value);
  watch(getReferencedObject(mValue));
  return true;
}

bool OvDynamicAttribute::editValue(OvObject* /*object*/, OvField& value, unsigned /*index*/) const
{
  value = mValue;
  return true;
}

void OvDynamicAttribute::objectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                            const std::string& /*name*/, unsigned /*index*/)
{
  if (type == eObjectDestroyRequested) {
    setValue(const_cast<OvObject*>(mObject), OvField(static_cast<OvObject*>(nullptr)), 0);
  } else if (type == eObjectDestroyed && getReferencedObject(mValue) == object) {
    // The object is compared first, so a late signal from a former target does not wipe a newer
    // value.
    unwatch(const_cast<OvObject*>(object));
    mValue = OvField(static_cast<OvObject*>(nullptr));
  }
}
