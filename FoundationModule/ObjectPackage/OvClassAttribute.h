#pragma once

#include "ObjectPackage/OvAttribute.h"

#include <atomic>

namespace OvFoundation {

// A single attribute bound to reflected methods of its class: a getter () -> value, a setter
// (value) and an editor () -> modifiable reference. The methods belong to the class's type,
// as does the attribute; any of them may be missing.
class OV_FOUNDATION_API OvClassAttribute : public OvAttribute
{
public:
  OvClassAttribute(const OvMethod* getter, const OvMethod* setter, const OvMethod* editor);
  // A copy shares the methods and starts its own type memo.
  OvClassAttribute(const OvClassAttribute& other)
    : OvAttribute(other)
    , mGetter(other.mGetter)
    , mSetter(other.mSetter)
    , mEditor(other.mEditor)
  {
  }
  OvClassAttribute& operator=(const OvClassAttribute& other)
  {
    OvAttribute::operator=(other);
    mGetter = other.mGetter;
    mSetter = other.mSetter;
    mEditor = other.mEditor;
    mDirectReadType.store(nullptr, std::memory_order_relaxed);
    mDirectWriteType.store(nullptr, std::memory_order_relaxed);
    return *this;
  }

  // The editor's type when there is an editor, else the getter's result, else void.
  const std::type_info& getValueRTTIType() const override;
  const OvType* getValueOvType() const override;
  bool isValid() const override;
  bool isReadOnly() const override;
  bool isWriteOnly() const override;
  // An attribute that cannot be both read and written is not saved.
  bool isTransient() const override;
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override;
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool editValue(OvObject* object, OvField& value, unsigned index) const override;
  const OvMethod* getGetterMethod() const override { return mGetter; }
  const OvMethod* getSetterMethod() const override { return mSetter; }
  const OvMethod* getEditorMethod() const { return mEditor; }

protected:
  OvDirectAccess readDirect(const OvObject* object, void* out, const std::type_info& type,
                            unsigned index) const override;
  OvDirectAccess writeDirect(OvObject* object, const void* value, const std::type_info& type,
                             unsigned index) const override;

private:
  const OvMethod* mGetter;
  const OvMethod* mSetter;
  const OvMethod* mEditor;
  // The value types last matched by name against the getter's result and the setter's
  // parameter, so that a repeated direct access compares one pointer.
  mutable std::atomic<const std::type_info*> mDirectReadType{nullptr};
  mutable std::atomic<const std::type_info*> mDirectWriteType{nullptr};
};

} // namespace OvFoundation
