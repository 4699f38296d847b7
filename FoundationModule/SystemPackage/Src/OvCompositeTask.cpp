#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/Src/OvTaskPasses.h"

#include <algorithm>
#include <vector>

namespace OvFoundation {

namespace {

// One composite update under way: the children it has updated so far, the child whose update
// is running, and whether that child or the composite itself ended meanwhile.
struct OvPass
{
  const OvTask* composite = nullptr;
  std::vector<const OvTask*> updated;
  const OvTask* current = nullptr;
  bool currentEnded = false;
  bool compositeEnded = false;
};

// The composite updates under way on this thread, innermost last.
thread_local std::vector<OvPass*> tPasses;

class OvPassScope
{
public:
  explicit OvPassScope(OvPass& pass) { tPasses.push_back(&pass); }
  ~OvPassScope() { tPasses.pop_back(); }
  OvPassScope(const OvPassScope&) = delete;
  OvPassScope& operator=(const OvPassScope&) = delete;
};

} // namespace

void forgetEndedTaskInPasses(const OvTask* task)
{
  for (OvPass* pass : tPasses) {
    pass->updated.erase(std::remove(pass->updated.begin(), pass->updated.end(), task), pass->updated.end());
    if (pass->current == task)
      pass->currentEnded = true;
    if (pass->composite == task)
      pass->compositeEnded = true;
  }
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
    // All bits set stands before the first child (the first child of a pass has left): every
    // place is behind it, and the index must not wrap onto the child now at the front.
    if (mCurrentTaskIndex != cInvalidIndex && index <= mCurrentTaskIndex)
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
  OvPass pass;
  pass.composite = this;
  const OvPassScope scope(pass);
  // The count is read again before each child: children may come and go during the pass.
  for (mCurrentTaskIndex = 0; mCurrentTaskIndex < getNbTasks(); ++mCurrentTaskIndex) {
    OvTask* task = mTasks[mCurrentTaskIndex];
    if (!task)
      continue;
    if (std::find(pass.updated.begin(), pass.updated.end(), task) != pass.updated.end())
      continue;
    pass.updated.push_back(task);
    pass.current = task;
    pass.currentEnded = false;
    if (task->isEnabled())
      task->update();
    // Asked of the same child even when it removed itself during its update. A child may
    // also end itself, its siblings or this composite in its update: what ended is not
    // touched again, and a composite that ended has no pass left to run.
    if (!pass.currentEnded && task->isEnabledOnce())
      task->disable();
    if (pass.compositeEnded)
      return;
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
