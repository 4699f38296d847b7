#pragma once

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttribute.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <string>

namespace OvFoundation {

class OvObject;

// A single-valued attribute added to an object at run time; it holds its own value. When the
// value refers to an object, the attribute watches that object's modification signal and
// lets go of the reference before the object ends, so it never refers to a dead object.
// The attribute never owns the object it refers to.
class OV_FOUNDATION_API OvDynamicAttribute : public OvAttribute, public OvHasSlots
{
public:
  OvDynamicAttribute(const OvObject* object, const std::string& name, const OvField& value, bool readOnly,
                     bool transient);
  OvDynamicAttribute(const OvObject* object, const std::string& name, bool readOnly, bool transient);
  // A copy would share the watch on the referenced object; attributes are copied between
  // objects with OvDynamicObject::copyAttributes instead.
  OvDynamicAttribute(const OvDynamicAttribute&) = delete;
  OvDynamicAttribute& operator=(const OvDynamicAttribute&) = delete;
  ~OvDynamicAttribute() override;

  // Null for an empty value; for a reference to an object, the object's own type.
  const OvType* getValueOvType() const override;
  // void for an empty value.
  const std::type_info& getValueRTTIType() const override;
  bool isValid() const override { return true; }
  bool isReadOnly() const override { return mReadOnly; }
  bool isWriteOnly() const override { return false; }
  bool isTransient() const override { return mTransient; }
  // `object` and `index` are ignored: the attribute holds its value itself.
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override;
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool editValue(OvObject* object, OvField& value, unsigned index) const override;
  virtual const OvField& getValue() const { return mValue; }

  const std::string& getName() const { return mName; }
  const OvObject* getObject() const { return mObject; }

  // The object a value refers to; null when it holds no object or a null one.
  static OvObject* getReferencedObject(const OvField& value);
  // The value to store for `value`: a reference to an object that is announcing its end
  // would be heard of no more (the end has called the slots it will call), so it is stored
  // as that end leaves a reference, a null object.
  static OvField toStore(const OvField& value);

protected:
  // Watches the referenced object: a destroy request clears the value through setValue (so
  // that the variant with signal reports it), the destruction itself clears it silently.
  virtual void objectModifiedSlot(const OvObject* object, OvObjectModificationType type, const std::string& name,
                                  unsigned index);

  void watch(OvObject* referenced) const;
  void unwatch(OvObject* referenced) const;

  std::string mName;
  // setValue is a const operation of the attribute interface.
  mutable OvField mValue;
  const OvObject* mObject;
  bool mReadOnly;
  bool mTransient;
};

} // namespace OvFoundation
