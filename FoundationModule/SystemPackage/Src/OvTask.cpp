/*
 * Base of the updatable tasks: it holds a parent link, a name, a duration limit and a priority,
 * and run() repeats update() for as long as the task is enabled. The limit and the priority are
 * only stored here; run() consults neither.
 */
#include "SystemPackage/OvTask.h"

#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/Src/OvTaskPasses.h"

namespace OvFoundation {

OvTask::OvTask()
  : mParent(nullptr)
  , mMaxDuration(-1.0)
  , mPriority(0.5f)
{
}

OvTask::OvTask(const OvTask* parent, bool enabled, double maxDuration, float priority)
  : OvUpdatable(enabled)
  , mParent(const_cast<OvTask*>(parent))
  , mMaxDuration(maxDuration)
  , mPriority(priority)
{
}

OvTask::OvTask(const OvTask& other)
  : OvUpdatable(other)
  , mParent(other.mParent)
  , mMaxDuration(other.mMaxDuration)
  , mPriority(other.mPriority)
{
}

OvTask& OvTask::operator=(const OvTask& other)
{
  OvUpdatable::operator=(other);
  mParent = other.mParent;
  mMaxDuration = other.mMaxDuration;
  mPriority = other.mPriority;
  mName = other.mName;
  return *this;
}

OvTask::~OvTask()
{
  // The task leaves the passes under way and its composite parent before its memory goes, so
  // neither keeps a dangling pointer. A parent that is null or no composite makes the cast give
  // null and is left alone.
  forgetEndedTaskInPasses(this);
  if (OvCompositeTask* composite = dynamic_cast<OvCompositeTask*>(mParent))
    composite->removeTask(*this, OvCompositeTask::eActionAnyTime);
}

void OvTask::setParent(const OvTask* parent)
{
  // Only the link is stored; this does not add the task to the parent's children.
  mParent = const_cast<OvTask*>(parent);
}

const OvTask* OvTask::getParent() const
{
  return mParent;
}

OvTask* OvTask::editParent()
{
  return mParent;
}

void OvTask::setMaxDuration(double maxDuration)
{
  mMaxDuration = maxDuration;
}

double OvTask::getMaxDuration() const
{
  return mMaxDuration;
}

void OvTask::setPriority(float priority)
{
  mPriority = priority;
}

float OvTask::getPriority() const
{
  return mPriority;
}

void OvTask::run()
{
  // A task disabled beforehand is never updated. Otherwise the loop ends only once something, such
  // as update() itself, disables the task.
  while (isEnabled())
    update();
}

void OvTask::setName(const std::string& name)
{
  mName = name;
}

const std::string& OvTask::getName() const
{
  return mName;
}

} // namespace OvFoundation
