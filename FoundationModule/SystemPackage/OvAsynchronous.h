#pragma once

#include "ObjectPackage/OvSignal1.h"
#include "OvFoundationExport.h"
#include "SystemPackage/OvMutex.h"

namespace OvFoundation {

// Mix-in of long operations that report their progress and can be asked to stop from
// another thread. The derived class says how far it is (getProgress) and calls
// checkProgress from its work loop; the progress signal then fires each time the progress
// has advanced by at least one step since the last report. A cancellation request, once
// made, stays for the life of the object: the work loop polls hasToCancel and stops.
//
// The step, the next stage and the cancellation flag may be touched from any thread; each
// access takes the lock for that one value. The progress signal is emitted on the thread
// that calls checkProgress and outside the lock, so a slot must not wait for a lock that a
// canceller holds.
class OV_FOUNDATION_API OvAsynchronous
{
public:
  typedef OvSignal1<float> OvProgressSignal;

  OvAsynchronous();
  // The copy starts with the source's step, stage and cancellation flag, a lock of its own
  // and, as every copied signal, no connection.
  OvAsynchronous(const OvAsynchronous& other);
  // The lock and the connections of the target stay its own.
  OvAsynchronous& operator=(const OvAsynchronous& other);
  virtual ~OvAsynchronous();

  // Emits the progress signal with `value`, whatever the step.
  void progressUpdate(float value) const;

  // Where the observers of the progress connect their slot (one float, from 0 to 1).
  OvProgressSignal& editProgressSignal() { return mProgressSignal; }

protected:
  void cancel();
  bool hasToCancel() const;
  // Steps outside [0.01, 100] are ignored.
  void setStep(float step);
  void checkProgress();
  // Reports 1 unless 1 was reported already: the last step-wise report of a finished work
  // is usually a little below it, and an observer would otherwise never see the end.
  void completeProgress();

private:
  // The fraction of the work done, from 0 to 1; called without the lock.
  virtual float getProgress() const = 0;

  float getStep() const;
  float getNextStage() const;
  void setNextStage(float stage);

  mutable OvMutex mMutex;
  float mStep;
  // Only grows: the progress at which the next report is due.
  float mNextStage;
  bool mHasToCancel;
  // Emitting is not a change of the object: progressUpdate is const.
  mutable OvProgressSignal mProgressSignal;
};

} // namespace OvFoundation
