/*
 * Wraps one platform thread-local slot, allocated on construction and freed on destruction,
 * through which each thread reads back the pointer it stored itself. A failed allocation is
 * reported through OvException::create.
 */
#include "SystemPackage/OvThreadLocalStorage.h"

#include "ObjectPackage/OvException.h"

using namespace OvFoundation;

OvThreadLocalStorage::OvThreadLocalStorage()
{
  int error = 0;
  mIndex = Platform::allocateThreadLocal(&error);
  if (mIndex == Platform::cInvalidThreadLocalIndex)
    OvException::create(Platform::getErrorMessage(error));
}

OvThreadLocalStorage::~OvThreadLocalStorage()
{
  Platform::freeThreadLocal(mIndex);
}

void* OvThreadLocalStorage::get() const
{
  return Platform::getThreadLocalValue(mIndex);
}

void OvThreadLocalStorage::set(void* value)
{
  Platform::setThreadLocalValue(mIndex, value);
}
