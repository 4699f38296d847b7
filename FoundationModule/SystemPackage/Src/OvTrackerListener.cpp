#include "SystemPackage/OvTrackerListener.h"

#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "SystemPackage/OvTracker.h"

using namespace OvFoundation;

OvTrackerListener::OvTrackerListener()
  : mPauseMutex(true)
  , mAborted(false)
  , mNbHeldPauses(0)
{
}

OvTrackerListener::OvTrackerListener(const OvTrackerListener& other)
  : OvHasSlots(other)
  , mPauseMutex(true)
  , mAborted(other.mAborted.load(std::memory_order_relaxed))
  , mNbHeldPauses(0)
{
}

OvTrackerListener& OvTrackerListener::operator=(const OvTrackerListener& other)
{
  OvHasSlots::operator=(other);
  mAborted.store(other.mAborted.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return *this;
}

OvTrackerListener::~OvTrackerListener()
{
  // A listener ended while its tracker is paused would destroy its lock held. It leaves the
  // signals first, so that no pause reaches it on the way out.
  leaveSignals();
  releaseHeldPauses();
}

void OvTrackerListener::leaveSignals()
{
  // Unlinking alone would leave our slots in the signals, to be called after we are gone:
  // each signal drops them first.
  while (const SenderList::Node* node = getSenderList().getHead()) {
    OvSignal* signal = node->mValue;
    if (signal)
      signal->disconnectAll(this);
    unlinkASignal(signal);
  }
}

void OvTrackerListener::listen(OvTracker* tracker)
{
  // The tracker left can no longer resume its pauses: a worker waiting on them goes on.
  releaseHeldPauses();
  leaveSignals();
  if (!tracker)
    return;
  tracker->ovsignal_abort.connect(OvSlot0<OvTrackerListener>(this, &OvTrackerListener::onAbort));
  tracker->ovsignal_pause.connect(OvSlot0<OvTrackerListener>(this, &OvTrackerListener::onPause));
  tracker->ovsignal_resume.connect(OvSlot0<OvTrackerListener>(this, &OvTrackerListener::onResume));
  tracker->ovsignal_reset.connect(OvSlot0<OvTrackerListener>(this, &OvTrackerListener::onReset));
}

void OvTrackerListener::onAbort()
{
  mAborted.store(true, std::memory_order_relaxed);
  // A canceled tracker is never resumed: a worker waiting for the pause to end would wait for
  // ever.
  releaseHeldPauses();
}

void OvTrackerListener::onReset()
{
  // A reset tracker runs again without a resume.
  releaseHeldPauses();
}

void OvTrackerListener::releaseHeldPauses()
{
  // On the thread that took them, which is the one that ends the pause.
  while (mNbHeldPauses > 0) {
    --mNbHeldPauses;
    mPauseMutex.release();
  }
}

void OvTrackerListener::onPause()
{
  mPauseMutex.acquire();
  ++mNbHeldPauses;
}

void OvTrackerListener::onResume()
{
  if (mNbHeldPauses == 0)
    return;
  --mNbHeldPauses;
  mPauseMutex.release();
}

bool OvTrackerListener::checkTrackerState()
{
  if (mAborted.load(std::memory_order_relaxed))
    return true;
  mPauseMutex.acquire();
  mPauseMutex.release();
  return mAborted.load(std::memory_order_relaxed);
}
