#include "ObjectPackage/OvContextValue.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

namespace OvFoundation {

namespace {
template <class T>
using OvContextSlot =
    OvSlot4<OvContextValue<T>, const OvObject*, OvObjectModificationType, const std::string&, unsigned>;
}

template <class T>
OvContextValue<T>::OvContextValue(const T& defaultValue)
  : mDefaultValue(defaultValue)
{
}

template <class T>
OvContextValue<T>::OvContextValue(const OvContextValue& other)
  : OvHasSlots()
  , mDefaultValue(other.mDefaultValue)
  , mValues(other.mValues)
{
  for (const auto& entry : mValues)
    listen(entry.first);
}

template <class T> OvContextValue<T>& OvContextValue<T>::operator=(const OvContextValue& other)
{
  if (this == &other)
    return *this;
  clear();
  mDefaultValue = other.mDefaultValue;
  mValues = other.mValues;
  for (const auto& entry : mValues)
    listen(entry.first);
  return *this;
}

template <class T> OvContextValue<T>::~OvContextValue()
{
  clear();
}

template <class T> T& OvContextValue<T>::edit(const OvObject* context)
{
  auto found = mValues.find(context);
  if (found != mValues.end())
    return found->second;
  T& value = mValues.emplace(context, mDefaultValue).first->second;
  listen(context);
  return value;
}

template <class T> T OvContextValue<T>::get(const OvObject* context) const
{
  auto found = mValues.find(context);
  return found != mValues.end() ? found->second : mDefaultValue;
}

template <class T> void OvContextValue<T>::clear()
{
  for (const auto& entry : mValues)
    forget(entry.first);
  mValues.clear();
}

template <class T> void OvContextValue<T>::listen(const OvObject* context)
{
  if (context != nullptr)
    const_cast<OvObject*>(context)->editModifiedSignal().connect(
        OvContextSlot<T>(this, &OvContextValue<T>::contextModified));
}

template <class T> void OvContextValue<T>::forget(const OvObject* context)
{
  if (context != nullptr)
    const_cast<OvObject*>(context)->editModifiedSignal().disconnect(
        OvContextSlot<T>(this, &OvContextValue<T>::contextModified));
}

template <class T>
void OvContextValue<T>::contextModified(const OvObject* emitter, OvObjectModificationType type,
                                        const std::string& /*name*/, unsigned /*index*/)
{
  // The signal goes with its object: only the entry is dropped here.
  if (type == eObjectDestroyed || type == eObjectDestroyRequested)
    mValues.erase(emitter);
}

template class OvContextValue<int>;
template class OvContextValue<double>;

} // namespace OvFoundation
