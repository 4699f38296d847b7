/*
 * Forwards progress reports to a tracker when one is held and does nothing otherwise, so callers
 * can report without testing for null. Without a tracker, isCanceled() and isPaused() both answer
 * false, so a loop that polls them runs on as if nobody had interrupted it.
 */
#include "SystemPackage/OvSafeTracker.h"

#include "SystemPackage/OvTracker.h"

using namespace OvFoundation;

void OvSafeTracker::beginSubTask(uint64_t share)
{
  if (mTracker)
    mTracker->beginSubTask(share);
}

void OvSafeTracker::endSubTask()
{
  if (mTracker)
    mTracker->endSubTask();
}

void OvSafeTracker::resetSubTask()
{
  if (mTracker)
    mTracker->resetSubTask();
}

void OvSafeTracker::progress(uint64_t nbSteps)
{
  if (mTracker)
    mTracker->progress(nbSteps);
}

void OvSafeTracker::setNbSteps(uint64_t nbSteps)
{
  if (mTracker)
    mTracker->setNbSteps(nbSteps);
}

void OvSafeTracker::setActionName(const std::string& name)
{
  if (mTracker)
    mTracker->setActionName(name);
}

void OvSafeTracker::setActionReport(const std::string& report)
{
  if (mTracker)
    mTracker->setActionReport(report);
}

bool OvSafeTracker::isCanceled() const
{
  return mTracker && mTracker->isCanceled();
}

bool OvSafeTracker::isPaused() const
{
  return mTracker && mTracker->isPaused();
}
