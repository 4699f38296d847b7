/*
 * Ties a tracker's sub-task to a scope: the constructor opens it and the destructor ends it unless
 * the work was canceled. When disabled, the base holds null and every call does nothing.
 */
#include "SystemPackage/OvSafeTrackerSubTask.h"

using namespace OvFoundation;

OvSafeTrackerSubTask::OvSafeTrackerSubTask(const std::string&, uint64_t share, uint64_t nbSteps, OvTracker* tracker,
                                           bool enabled)
  : OvSafeTracker(enabled ? tracker : nullptr)
{
  beginSubTask(share);
  setNbSteps(nbSteps);
}

OvSafeTrackerSubTask::~OvSafeTrackerSubTask()
{
  if (!isCanceled())
    endSubTask();
}

void OvSafeTrackerSubTask::progress(uint64_t nbSteps)
{
  if (!isCanceled())
    OvSafeTracker::progress(nbSteps);
}
