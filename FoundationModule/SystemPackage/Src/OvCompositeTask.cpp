#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/Src/OvTaskPasses.h"

#include <algorithm>
#include <vector>

namespace OvFoundation {

namespace {

// The children updated so far by each composite update under way on this thread, innermost
// last.
thread_local std::vector<std::vector<const OvTask*>*> tPasses;

class OvPassScope
{
public:
  explicit OvPassScope(std::vector<const OvTask*>& updated) { tPasses.push_back(&updated); }
  ~OvPassScope() { tPasses.pop_back(); }
  OvPassScope(const OvPassScope&) = delete;
  OvPassScope& operator=(const OvPassScope&) = delete;
};

} // namespace

void forgetEndedTaskInPasses(const OvTask* task)
{
  for (std::vector<const OvTask*>* updated : tPasses)
    updated->erase(std::remove(updated->begin(), updated->end(), task), updated->end());
}

OvCompositeTask::OvCompositeTask()
  : mCurrentTaskIndex(0)
{
}

OvCompositeTask::OvCompositeTask(const OvCompositeTask& other)
  : OvTask(other)
  , mTasks(other.mTasks)
  , mCurrentTaskIndex(other.mCurrentTaskIndex)
{
}

OvCompositeTask& OvCompositeTask::operator=(const OvCompositeTask& other)
{
  OvTask::operator=(other);
  mTasks = other.mTasks;
  mCurrentTaskIndex = other.mCurrentTaskIndex;
  return *this;
}

OvCompositeTask::~OvCompositeTask()
{
  // A copy of a composite lists children that belong to the original: detaching them here
  // would leave the original holding children that no longer leave it when destroyed.
  for (OvTask* task : mTasks)
    if (task && task->getParent() == this)
      task->setParent(nullptr);
  mTasks.clear();
}

unsigned OvCompositeTask::getNbTasks() const
{
  return unsigned(mTasks.size());
}

bool OvCompositeTask::insertTask(OvTask& task, unsigned index, OvActionTime)
{
  // The composite itself or one of its ancestors as a child would make the tree a cycle,
  // which every update would run around without end.
  for (const OvTask* ancestor = this; ancestor != nullptr; ancestor = ancestor->getParent())
    if (ancestor == &task)
      return false;
  if (OvTask* parent = task.editParent()) {
    if (OvCompositeTask* composite = dynamic_cast<OvCompositeTask*>(parent))
      composite->removeTask(task, eActionAnyTime);
    else
      task.setParent(nullptr);
  }

  if (index >= getNbTasks()) {
    mTasks.push_back(&task);
  } else {
    mTasks.insert(mTasks.begin() + index, &task);
    if (index <= mCurrentTaskIndex)
      ++mCurrentTaskIndex;
  }
  task.setParent(this);
  return true;
}

bool OvCompositeTask::insertTaskBefore(OvTask& task, const std::string& name)
{
  for (unsigned index = 0; index < getNbTasks(); ++index)
    if (mTasks[index] && mTasks[index]->getName() == name)
      return insertTask(task, index, eActionAnyTime);
  return false;
}

bool OvCompositeTask::insertTaskAfter(OvTask& task, const std::string& name)
{
  for (unsigned index = getNbTasks(); index > 0; --index)
    if (mTasks[index - 1] && mTasks[index - 1]->getName() == name)
      return insertTask(task, index, eActionAnyTime);
  return false;
}

OvTask* OvCompositeTask::removeTask(OvTask& task, OvActionTime)
{
  return removeTask(getTaskIndex(task), eActionAnyTime);
}

OvTask* OvCompositeTask::removeTask(unsigned index, OvActionTime)
{
  if (index >= getNbTasks())
    return nullptr;
  OvTask* task = mTasks[index];
  if (!task)
    return nullptr;
  mTasks.erase(mTasks.begin() + index);
  task->setParent(nullptr);
  // All bits set stands for the place before the first child, where the index is once the
  // first child of a pass has left: every child left is then behind it and stays due.
  if (mCurrentTaskIndex != cInvalidIndex && index <= mCurrentTaskIndex)
    --mCurrentTaskIndex;
  return task;
}

void OvCompositeTask::update()
{
  // A child moved behind the current one after its turn comes up again: it is passed over,
  // so that a pass updates each child once and a child that moves itself to the end at every
  // update does not keep the pass going for ever.
  std::vector<const OvTask*> updated;
  const OvPassScope scope(updated);
  // The count is read again before each child: children may come and go during the pass.
  for (mCurrentTaskIndex = 0; mCurrentTaskIndex < getNbTasks(); ++mCurrentTaskIndex) {
    OvTask* task = mTasks[mCurrentTaskIndex];
    if (!task)
      continue;
    if (std::find(updated.begin(), updated.end(), task) != updated.end())
      continue;
    updated.push_back(task);
    if (task->isEnabled())
      task->update();
    // Asked of the same child even when it removed itself during its update.
    if (task->isEnabledOnce())
      task->disable();
  }
}

const OvTask* OvCompositeTask::getTask(unsigned index) const
{
  return index < getNbTasks() ? mTasks[index] : nullptr;
}

OvTask* OvCompositeTask::editTask(unsigned index)
{
  return index < getNbTasks() ? mTasks[index] : nullptr;
}

unsigned OvCompositeTask::getTaskIndex(const OvTask& task) const
{
  for (unsigned index = 0; index < getNbTasks(); ++index)
    if (mTasks[index] == &task)
      return index;
  return cInvalidIndex;
}

OvCompositeTask::OvDefaultActionTime OvCompositeTask::getDefaultActionTime() const
{
  return eDefaultActionImmediate;
}

void OvCompositeTask::setDefaultActionTime(OvDefaultActionTime) {}

} // namespace OvFoundation
