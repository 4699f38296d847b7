/*
 * Reports the progress of a task in steps and carries a request to cancel it. checkProgress
 * signals once the progress reaches the next stage, then moves that stage on; completeProgress
 * gives the closing report of 1. The step, the stage and the cancel flag share one mutex, which is
 * released before the signal is raised.
 */
#include "SystemPackage/OvAsynchronous.h"

#include "SystemPackage/OvLock.h"

using namespace OvFoundation;

namespace {

const float cDefaultStep = 0.05f;
const float cMinStep = 0.01f;
const float cMaxStep = 100.0f;

} // namespace

OvAsynchronous::OvAsynchronous()
  : mStep(cDefaultStep)
  , mNextStage(0.0f)
  , mHasToCancel(false)
{
}

OvAsynchronous::OvAsynchronous(const OvAsynchronous& other)
  : mStep(cDefaultStep)
  , mNextStage(0.0f)
  , mHasToCancel(false)
  , mProgressSignal(other.mProgressSignal)
{
  OvLock lock(other.mMutex);
  mStep = other.mStep;
  mNextStage = other.mNextStage;
  mHasToCancel = other.mHasToCancel;
}

OvAsynchronous& OvAsynchronous::operator=(const OvAsynchronous& other)
{
  if (this == &other)
    return *this;
  float step;
  float stage;
  bool hasToCancel;
  {
    OvLock lock(other.mMutex);
    step = other.mStep;
    stage = other.mNextStage;
    hasToCancel = other.mHasToCancel;
  }
  // One lock at a time: two objects assigned to each other from two threads cannot wait
  // for each other.
  OvLock lock(mMutex);
  mStep = step;
  mNextStage = stage;
  mHasToCancel = hasToCancel;
  return *this;
}

OvAsynchronous::~OvAsynchronous() {}

void OvAsynchronous::progressUpdate(float value) const
{
  mProgressSignal(value);
}

void OvAsynchronous::cancel()
{
  // Only raises the flag: the running work has to poll hasToCancel and stop itself.
  OvLock lock(mMutex);
  mHasToCancel = true;
}

bool OvAsynchronous::hasToCancel() const
{
  OvLock lock(mMutex);
  return mHasToCancel;
}

void OvAsynchronous::setStep(float step)
{
  // Written as a range test so that NaN is refused too.
  if (!(step >= cMinStep && step <= cMaxStep))
    return;
  OvLock lock(mMutex);
  mStep = step;
}

void OvAsynchronous::checkProgress()
{
  const float progress = getProgress();
  // A NaN progress fails this test too and is not reported.
  if (!(progress >= getNextStage()))
    return;
  progressUpdate(progress);
  // Counted from the progress just reported, not from the old stage: with a step of 0.05, a jump
  // to 0.12 gives one report and a next stage of 0.17.
  setNextStage(getStep() + progress);
}

void OvAsynchronous::completeProgress()
{
  const float step = getStep();
  const float stage = getNextStage();
  // A report of 1 left exactly 1 + step as the next stage.
  if (stage >= 1.0f + step)
    return;
  progressUpdate(1.0f);
  setNextStage(1.0f + step);
}

float OvAsynchronous::getStep() const
{
  OvLock lock(mMutex);
  return mStep;
}

float OvAsynchronous::getNextStage() const
{
  OvLock lock(mMutex);
  return mNextStage;
}

void OvAsynchronous::setNextStage(float stage)
{
  OvLock lock(mMutex);
  mNextStage = stage;
}
