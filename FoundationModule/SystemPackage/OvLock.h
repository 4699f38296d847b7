#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvMutex.h"

namespace OvFoundation {

// Holds a mutex for the lifetime of the lock object.
class OV_FOUNDATION_API OvLock
{
public:
  explicit OvLock(OvMutex& mutex)
    : mMutex(mutex)
  {
    mMutex.acquire();
  }

  ~OvLock() { mMutex.release(); }

private:
  OvLock(const OvLock&) = delete;
  OvLock& operator=(const OvLock&) = delete;

  OvMutex& mMutex;
};

} // namespace OvFoundation
