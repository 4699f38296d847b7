#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "OvFoundationExport.h"
#include "SystemPackage/OvMutex.h"

#include <atomic>

namespace OvFoundation {

class OvTracker;

// Lets a worker thread notice that its tracker was aborted and wait while it is paused. The
// thread that pauses holds the lock until it resumes, so pause and resume must come from the
// same thread. The listener must outlive its connection or leave it by another listen.
class OV_FOUNDATION_API OvTrackerListener : public OvHasSlots
{
public:
  OvTrackerListener();
  // Copies the abort flag; the copy has a lock of its own, free, and listens to nothing.
  OvTrackerListener(const OvTrackerListener& other);
  OvTrackerListener& operator=(const OvTrackerListener& other);
  // Leaves its signals and ends the pauses it still holds, as the thread that paused ends it.
  ~OvTrackerListener() override;

  // Leaves every signal it listened to, then follows the abort, pause, resume and reset of
  // tracker.
  void listen(OvTracker* tracker);

  void onAbort();
  void onPause();
  void onResume();
  // Ends the pauses held, as the reset tracker runs again.
  void onReset();

  // True when aborted; otherwise waits while the tracker is paused, then tells whether it
  // was aborted meanwhile.
  bool checkTrackerState();

private:
  void leaveSignals();
  void releaseHeldPauses();

  OvMutex mPauseMutex;
  // Written by the aborting thread, read by the worker: atomic, though no order is needed.
  std::atomic<bool> mAborted;
  // Pauses whose lock is held, read and written only by the pausing thread: a resume heard
  // without its pause (listening began while paused) must not release a lock never taken.
  int mNbHeldPauses;
};

} // namespace OvFoundation
