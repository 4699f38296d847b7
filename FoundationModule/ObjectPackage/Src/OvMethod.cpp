/*
 * Describes a callable method through a shared OvKind record that holds its parameter count, its
 * invoker and its type lookups. The constructor finds or makes that record, the queries read it,
 * and the invoke overloads all end in the one that calls the invoker.
 */
#include "ObjectPackage/OvMethod.h"

#include "FieldPackage/OvField.h"

#include <mutex>

using namespace OvFoundation;

OvMethod::OvMethod(uint32_t nbParameters, OvGetParameterType getParameterType, OvGetParameterOvType getParameterOvType,
                   OvInvoker invoker)
  : mKind(nullptr)
{
  // Few descriptor classes are made from their parts, each with one set of them: a list
  // searched in order serves, under a lock since such a descriptor may be made on any thread.
  static std::mutex sLock;
  // The list and its kinds are never deleted, so a method can still use its kind while static
  // objects are being destroyed.
  static std::vector<const OvKind*>* sKinds = new std::vector<const OvKind*>;
  const std::lock_guard<std::mutex> guard(sLock);
  for (const OvKind* kind : *sKinds)
    if (kind->nbParameters == nbParameters && kind->invoker == invoker && kind->getParameterType == getParameterType &&
        kind->getParameterOvType == getParameterOvType) {
      mKind = kind;
      return;
    }
  mKind = new OvKind{nbParameters, invoker, nullptr, getParameterType, getParameterOvType};
  sKinds->push_back(mKind);
}

const std::type_info& OvMethod::getParameterType(unsigned index) const
{
  // Testing the unsigned index before the cast also keeps ~0u from turning into -1, which asks for
  // the return type.
  if (index >= mKind->nbParameters || mKind->getParameterType == nullptr)
    return typeid(void);
  return mKind->getParameterType(static_cast<int32_t>(index));
}

const OvType* OvMethod::getParameterOvType(unsigned index) const
{
  if (index >= mKind->nbParameters || mKind->getParameterOvType == nullptr)
    return nullptr;
  return mKind->getParameterOvType(static_cast<int32_t>(index));
}

const std::type_info& OvMethod::getReturnType() const
{
  // Index -1 stands for the return value; without a lookup function the method reports void.
  return mKind->getParameterType != nullptr ? mKind->getParameterType(-1) : typeid(void);
}

const OvType* OvMethod::getReturnOvType() const
{
  return mKind->getParameterOvType != nullptr ? mKind->getParameterOvType(-1) : nullptr;
}

bool OvMethod::getHasReturn() const
{
  return getReturnType() != typeid(void);
}

bool OvMethod::invoke(OvObject* object, OvField& result, const std::vector<OvField>& arguments) const
{
  // Too few arguments are refused before the invoker runs, while extra ones are passed on.
  if (arguments.size() < mKind->nbParameters || mKind->invoker == nullptr)
    return false;
  return mKind->invoker(this, object, result, arguments);
}

bool OvMethod::invoke(OvObject* object, OvField& result) const
{
  // With no arguments this succeeds only for a method without parameters.
  return invoke(object, result, std::vector<OvField>());
}

bool OvMethod::invoke(OvObject* object, const std::vector<OvField>& arguments) const
{
  // The result is dropped; the returned bool still tells whether the call succeeded.
  OvField result;
  return invoke(object, result, arguments);
}
