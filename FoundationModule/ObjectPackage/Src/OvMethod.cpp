#include "ObjectPackage/OvMethod.h"

#include "FieldPackage/OvField.h"

using namespace OvFoundation;

OvMethod::OvMethod(uint32_t nbParameters, OvGetParameterType getParameterType, OvGetParameterOvType getParameterOvType,
                   OvInvoker invoker)
  : mNbParameters(nbParameters)
  , mInvoker(invoker)
  , mGetParameterType(getParameterType)
  , mGetParameterOvType(getParameterOvType)
{
}

OvMethod& OvMethod::operator=(const OvMethod& other)
{
  mNbParameters = other.mNbParameters;
  mInvoker = other.mInvoker;
  mDirectInvoker = other.mDirectInvoker;
  mGetParameterType = other.mGetParameterType;
  mGetParameterOvType = other.mGetParameterOvType;
  return *this;
}

const std::type_info& OvMethod::getParameterType(unsigned index) const
{
  if (index >= mNbParameters || mGetParameterType == nullptr)
    return typeid(void);
  return mGetParameterType(static_cast<int32_t>(index));
}

const OvType* OvMethod::getParameterOvType(unsigned index) const
{
  if (index >= mNbParameters || mGetParameterOvType == nullptr)
    return nullptr;
  return mGetParameterOvType(static_cast<int32_t>(index));
}

const std::type_info& OvMethod::getReturnType() const
{
  return mGetParameterType != nullptr ? mGetParameterType(-1) : typeid(void);
}

const OvType* OvMethod::getReturnOvType() const
{
  return mGetParameterOvType != nullptr ? mGetParameterOvType(-1) : nullptr;
}

bool OvMethod::getHasReturn() const
{
  return getReturnType() != typeid(void);
}

bool OvMethod::invoke(OvObject* object, OvField& result, const std::vector<OvField>& arguments) const
{
  if (arguments.size() < mNbParameters || mInvoker == nullptr)
    return false;
  return mInvoker(this, object, result, arguments);
}

bool OvMethod::invoke(OvObject* object, OvField& result) const
{
  return invoke(object, result, std::vector<OvField>());
}

bool OvMethod::invoke(OvObject* object, const std::vector<OvField>& arguments) const
{
  OvField result;
  return invoke(object, result, arguments);
}
