#include "ObjectPackage/OvClassAttribute.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"

using namespace OvFoundation;

OvClassAttribute::OvClassAttribute(const OvMethod* getter, const OvMethod* setter, const OvMethod* editor)
  : mGetter(getter)
  , mSetter(setter)
  , mEditor(editor)
{
}

const std::type_info& OvClassAttribute::getValueRTTIType() const
{
  if (mEditor != nullptr)
    return mEditor->getReturnType();
  if (mGetter != nullptr)
    return mGetter->getReturnType();
  return typeid(void);
}

const OvType* OvClassAttribute::getValueOvType() const
{
  return mGetter != nullptr ? mGetter->getReturnOvType() : nullptr;
}

bool OvClassAttribute::isValid() const
{
  return mGetter != nullptr || mSetter != nullptr;
}

bool OvClassAttribute::isReadOnly() const
{
  return mSetter == nullptr && mEditor == nullptr;
}

bool OvClassAttribute::isWriteOnly() const
{
  return mSetter != nullptr && mGetter == nullptr && mEditor == nullptr;
}

bool OvClassAttribute::isTransient() const
{
  return mSetter == nullptr || mGetter == nullptr;
}

bool OvClassAttribute::getValue(const OvObject* object, OvField& value, unsigned /*index*/) const
{
  if (mGetter == nullptr)
    return false;
  // Getters are published as const members; the invocation interface is not const-aware.
  return mGetter->invoke(const_cast<OvObject*>(object), value);
}

bool OvClassAttribute::setValue(OvObject* object, const OvField& value, unsigned /*index*/) const
{
  if (mSetter == nullptr)
    return false;
  return mSetter->invoke(object, std::vector<OvField>{value});
}

bool OvClassAttribute::editValue(OvObject* object, OvField& value, unsigned /*index*/) const
{
  if (mEditor == nullptr)
    return false;
  return mEditor->invoke(object, value);
}
