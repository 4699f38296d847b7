#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformThread.h"

namespace OvFoundation {

// A recursive lock: the thread that holds it may acquire it again, and each acquire needs
// its release.
class OV_FOUNDATION_API OvMutex
{
public:
  explicit OvMutex(bool flag = false);
  // The lock must not be held.
  ~OvMutex();

  void acquire();
  void release();

private:
  OvMutex(const OvMutex&) = delete;
  OvMutex& operator=(const OvMutex&) = delete;

  Platform::OvMutexHandle mCriticalSection;
  // Changed only by the holder: after each acquire and before each release.
  int mLockCount;
  // Kept as given; nothing reads it.
  [[maybe_unused]] bool mFlag;
};

} // namespace OvFoundation
