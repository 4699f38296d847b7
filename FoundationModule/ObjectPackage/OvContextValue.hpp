/*
 * Keeps one value per context in a small unsorted table that is searched by address. A look-up
 * that may create goes from find to insert and then to listen, which connects contextModified to
 * the context's signal; that slot later erases the entry. The entries and mConnected are separate
 * records: a context whose entry was dropped on a destroy request stays connected until it is
 * destroyed or the holder is cleared.
 */
#pragma once

// The bodies of OvContextValue, for the sources that instantiate it for a value type of their
// own; OvContextValue.cpp instantiates int and double.
#include "ObjectPackage/OvContextValue.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <algorithm>

namespace OvFoundation {

namespace Detail {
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
{
  copyValues(other);
}

template <class T> OvContextValue<T>& OvContextValue<T>::operator=(const OvContextValue& other)
{
  // Without this test, self-assignment would clear the very entries it is about to copy.
  if (this == &other)
    return *this;
  clear();
  mDefaultValue = other.mDefaultValue;
  copyValues(other);
  return *this;
}

// Expects an empty holder, since insert does not look for an existing entry of the same context.
template <class T> void OvContextValue<T>::copyValues(const OvContextValue& other)
{
  for (const OvEntry* entry = other.begin(); entry != other.end(); ++entry) {
    insert(entry->first).second = entry->second;
    listen(entry->first);
  }
}

template <class T> OvContextValue<T>::~OvContextValue()
{
  clear();
}

template <class T> typename OvContextValue<T>::OvEntry* OvContextValue<T>::find(const OvObject* context)
{
  for (OvEntry* entry = begin(); entry != end(); ++entry)
    if (entry->first == context)
      return entry;
  return nullptr;
}

template <class T> const typename OvContextValue<T>::OvEntry* OvContextValue<T>::find(const OvObject* context) const
{
  for (const OvEntry* entry = begin(); entry != end(); ++entry)
    if (entry->first == context)
      return entry;
  return nullptr;
}

// The caller must know that the context has no entry yet. With four inline entries, the fifth call
// copies those four to mOverflow and appends there, so the count becomes 5 and equals
// mOverflow.size() from then on.
template <class T> typename OvContextValue<T>::OvEntry& OvContextValue<T>::insert(const OvObject* context)
{
  if (!mSpilled && mNbValues < cNbInlineEntries) {
    mInline[mNbValues] = OvEntry(context, mDefaultValue);
    return mInline[mNbValues++];
  }
  if (!mSpilled) {
    mOverflow.assign(mInline, mInline + mNbValues);
    mSpilled = true;
  }
  mOverflow.push_back(OvEntry(context, mDefaultValue));
  ++mNbValues;
  return mOverflow.back();
}

// Fills the gap with the last entry, so order is not kept: erasing A from A, B, C leaves C, B. A
// spilled holder stays on the heap even when it shrinks below five entries.
template <class T> void OvContextValue<T>::erase(OvEntry* entry)
{
  OvEntry* last = end() - 1;
  if (entry != last)
    *entry = *last;
  --mNbValues;
  if (mSpilled)
    mOverflow.pop_back();
}

template <class T> T& OvContextValue<T>::editEntry(const OvObject* context)
{
  if (OvEntry* found = find(context))
    return found->second;
  T& value = insert(context).second;
  listen(context);
  return value;
}

template <class T> T OvContextValue<T>::get(const OvObject* context) const
{
  const OvEntry* found = find(context);
  return found != nullptr ? found->second : mDefaultValue;
}

template <class T> void OvContextValue<T>::clear()
{
  for (const OvObject* context : mConnected)
    forget(context);
  mConnected.clear();
  mNbValues = 0;
  mSpilled = false;
  mOverflow.clear();
}

template <class T> void OvContextValue<T>::listen(const OvObject* context)
{
  // A context's first entry connects once; the duplicate search of a plain connect would
  // cost as much as the slots the context's signal already holds (one per group and view).
  if (context == nullptr || !mConnected.insert(context).second)
    return;
  OvObject::OvModifiedSignal& signal = const_cast<OvObject*>(context)->editModifiedSignal();
  signal.connectUnsafeNoCheck(Detail::OvContextSlot<T>(this, &OvContextValue<T>::contextModified));
  linkASignal(&signal);
}

// Leaves mConnected alone because clear is iterating over it.
template <class T> void OvContextValue<T>::forget(const OvObject* context)
{
  if (context != nullptr)
    const_cast<OvObject*>(context)->editModifiedSignal().disconnect(
        Detail::OvContextSlot<T>(this, &OvContextValue<T>::contextModified));
}

template <class T>
void OvContextValue<T>::contextModified(const OvObject* emitter, OvObjectModificationType type,
                                        const std::string& /*name*/, unsigned /*index*/)
{
  // The signal goes with its object, and lets go of this holder itself.
  if (type == eObjectDestroyed || type == eObjectDestroyRequested) {
    if (OvEntry* found = find(emitter))
      erase(found);
  }
  // Not done on a mere request: the signal still holds the slot then, and a new entry made before
  // the end would connect a second time.
  if (type == eObjectDestroyed)
    mConnected.erase(emitter);
}

} // namespace OvFoundation
