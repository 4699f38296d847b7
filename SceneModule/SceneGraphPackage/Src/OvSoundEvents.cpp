/*
 * Passes numbered signals between threads: set() raises a flag, waitForAny() sleeps until it can
 * take one, and close() ends the waiting for good.
 */
#include "SceneGraphPackage/OvSoundEvents.h"

#include <algorithm>

namespace OvScene {

void OvSoundEvents::set(int index)
{
  if (index < 0 || index >= cNbEvents)
    return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mSignalled[index] = true;
  }
  mCondition.notify_all();
}

int OvSoundEvents::waitForAny(int count)
{
  count = std::max(1, std::min(cNbEvents, count));
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    // Tested before the flags, so signals still set at the close are not handed out.
    if (mClosed)
      return -1;
    // The lowest index wins when several are set.
    for (int index = 0; index < count; ++index) {
      if (mSignalled[index]) {
        mSignalled[index] = false;
        return index;
      }
    }
    mCondition.wait(lock);
  }
}

void OvSoundEvents::close()
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mClosed = true;
  }
  mCondition.notify_all();
}

bool OvSoundEvents::isClosed() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mClosed;
}

} // namespace OvScene
