/*
 * Wraps a recursive platform mutex with a count that acquire and release change only while they
 * hold the lock.
 */
#include "SystemPackage/OvMutex.h"

using namespace OvFoundation;

OvMutex::OvMutex(bool flag)
  : mCriticalSection(Platform::createRecursiveMutex())
  , mLockCount(0)
  , mFlag(flag)
{
}

OvMutex::~OvMutex()
{
  Platform::destroyMutex(mCriticalSection);
}

void OvMutex::acquire()
{
  Platform::lockMutex(mCriticalSection);
  ++mLockCount;
}

void OvMutex::release()
{
  --mLockCount;
  Platform::unlockMutex(mCriticalSection);
}
