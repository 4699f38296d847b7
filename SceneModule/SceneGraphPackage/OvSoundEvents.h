#pragma once

#include "OvSceneExport.h"

#include <condition_variable>
#include <mutex>

namespace OvScene {

// Three auto-reset events behind one condition variable: set() signals one, waitForAny()
// blocks until one of the first `count` is signalled and answers its index (clearing it), or
// -1 once the set is closed. Any thread may set, close or wait.
class OV_SCENE_API OvSoundEvents
{
public:
  static constexpr int cNbEvents = 3;

  OvSoundEvents() = default;
  OvSoundEvents(const OvSoundEvents&) = delete;
  OvSoundEvents& operator=(const OvSoundEvents&) = delete;

  // An index outside 0 ... 2 is ignored.
  void set(int index);
  // Lowest index first when several are signalled; count is cut to 1 ... 3.
  int waitForAny(int count);
  // Wakes every waiter, which then answers -1; later waits answer -1 at once.
  void close();
  bool isClosed() const;

private:
  mutable std::mutex mMutex;
  std::condition_variable mCondition;
  bool mSignalled[cNbEvents] = {false, false, false};
  bool mClosed = false;
};

} // namespace OvScene
