#include "ObjectPackage/OvClassAttributeContainer.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"

using namespace OvFoundation;

OvClassAttributeContainer::OvClassAttributeContainer(const OvMethod* getter, const OvMethod* setter,
                                                     const OvMethod* editor, const OvMethod* counter,
                                                     const OvMethod* adder, const OvMethod* remover,
                                                     bool setterTakesIndexFirst)
  : mGetter(getter)
  , mSetter(setter)
  , mEditor(editor)
  , mCounter(counter)
  , mAdder(adder)
  , mRemover(remover)
  , mSetterTakesIndexFirst(setterTakesIndexFirst)
{
}

const std::type_info& OvClassAttributeContainer::getValueRTTIType() const
{
  if (mEditor != nullptr)
    return mEditor->getReturnType();
  if (mSetter != nullptr)
    return mSetter->getParameterType(mSetterTakesIndexFirst ? 1 : 0);
  if (mAdder != nullptr)
    return mAdder->getParameterType(0);
  if (mGetter != nullptr)
    return mGetter->getReturnType();
  return typeid(void);
}

const OvType* OvClassAttributeContainer::getValueOvType() const
{
  return mGetter != nullptr ? mGetter->getReturnOvType() : nullptr;
}

bool OvClassAttributeContainer::isValid() const
{
  return mGetter != nullptr && mCounter != nullptr;
}

bool OvClassAttributeContainer::isReadOnly() const
{
  return mSetter == nullptr && mEditor == nullptr;
}

bool OvClassAttributeContainer::isWriteOnly() const
{
  return mSetter != nullptr && mGetter == nullptr && mEditor == nullptr;
}

bool OvClassAttributeContainer::isTransient() const
{
  return mAdder == nullptr || mGetter == nullptr || mCounter == nullptr;
}

bool OvClassAttributeContainer::getValue(const OvObject* object, OvField& value, unsigned index) const
{
  if (!isValid())
    return false;
  return mGetter->invoke(const_cast<OvObject*>(object), value, std::vector<OvField>{OvField(index)});
}

bool OvClassAttributeContainer::setValue(OvObject* object, const OvField& value, unsigned index) const
{
  if (!isValid() || mSetter == nullptr)
    return false;
  if (mSetterTakesIndexFirst)
    return mSetter->invoke(object, std::vector<OvField>{OvField(index), value});
  return mSetter->invoke(object, std::vector<OvField>{value, OvField(index)});
}

bool OvClassAttributeContainer::editValue(OvObject* object, OvField& value, unsigned index) const
{
  if (!isValid() || mEditor == nullptr)
    return false;
  return mEditor->invoke(object, value, std::vector<OvField>{OvField(index)});
}

bool OvClassAttributeContainer::getNbValues(const OvObject* object, unsigned& count) const
{
  if (!isValid())
    return false;
  OvField result(0u);
  const bool invoked = mCounter->invoke(const_cast<OvObject*>(object), result);
  count = result.isEmpty() ? 0u : static_cast<unsigned>(result.toInt());
  return invoked;
}

bool OvClassAttributeContainer::addValue(OvObject* object, const OvField& value, unsigned index) const
{
  if (!isValid() || mAdder == nullptr)
    return false;
  OvField result;
  if (!mAdder->invoke(object, result, std::vector<OvField>{value, OvField(index)}))
    return false;
  return result.isEmpty() || (static_cast<uint64_t>(result.toInt()) & 0xFFFFFFFFu) != 0;
}

bool OvClassAttributeContainer::removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const
{
  if (!isValid() || mRemover == nullptr)
    return false;
  return mRemover->invoke(object, value, std::vector<OvField>{OvField(index), OvField(flag)});
}
