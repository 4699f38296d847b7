#include "ObjectPackage/OvClassAttribute.h"

#include <cstring>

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

namespace {

// Type information compared by name, since each library may hold its own copy; `known`
// remembers the last copy that matched.
bool isSameType(const std::type_info& wanted, const std::type_info& type, std::atomic<const std::type_info*>& known)
{
  const char* a = wanted.name();
  const char* b = type.name();
  if (a != b && std::strcmp(a, b) != 0)
    return false;
  known.store(&type, std::memory_order_relaxed);
  return true;
}

} // namespace

OvAttributeInterface::OvDirectAccess OvClassAttribute::readDirect(const OvObject* object, void* out,
                                                                  const std::type_info& type, unsigned) const
{
  // The memo holds only a type that matched this getter's direct form.
  if (mDirectReadType.load(std::memory_order_relaxed) != &type &&
      (mGetter == nullptr || !mGetter->hasDirectInvoker() || mGetter->getNbParameters() != 0 ||
       !isSameType(mGetter->getReturnType(), type, mDirectReadType)))
    return OvDirectAccess::eUnavailable;
  return mGetter->invokeDirect(const_cast<OvObject*>(object), out, nullptr) ? OvDirectAccess::eDone
                                                                            : OvDirectAccess::eFailed;
}

OvAttributeInterface::OvDirectAccess OvClassAttribute::writeDirect(OvObject* object, const void* value,
                                                                   const std::type_info& type, unsigned) const
{
  if (mDirectWriteType.load(std::memory_order_relaxed) != &type &&
      (mSetter == nullptr || !mSetter->hasDirectInvoker() || mSetter->getNbParameters() != 1 ||
       !isSameType(mSetter->getParameterType(0), type, mDirectWriteType)))
    return OvDirectAccess::eUnavailable;
  const void* arguments[] = {value};
  return mSetter->invokeDirect(object, nullptr, arguments) ? OvDirectAccess::eDone : OvDirectAccess::eFailed;
}

bool OvClassAttribute::editValue(OvObject* object, OvField& value, unsigned /*index*/) const
{
  if (mEditor == nullptr)
    return false;
  return mEditor->invoke(object, value);
}
