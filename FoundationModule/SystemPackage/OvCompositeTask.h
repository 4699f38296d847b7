#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {

// A task that updates its enabled children in list order. It holds its children without
// owning them. Children may be inserted and removed while the composite updates them (also
// by themselves): the position of the child being updated is corrected so that no child is
// skipped or updated twice in one pass, and a child inserted at or before that position
// waits for the next pass.
class OV_FOUNDATION_API OvCompositeTask : public OvTask
{
public:
  // When a change is wanted. This composite always acts at once; callers pass
  // eActionAnyTime.
  enum OvActionTime : int32_t
  {
    eActionImmediate = 0,
    eActionNextUpdate = 1,
    eActionAnyTime = 2
  };
  enum OvDefaultActionTime : int32_t
  {
    eDefaultActionImmediate = 0,
    eDefaultActionNextUpdate = 1,
    eDefaultActionAnyTime = 2
  };

  // The index value meaning "no position": getTaskIndex of a task that is not a child; as
  // an insertion index it appends.
  static constexpr unsigned cInvalidIndex = ~0u;

  OvCompositeTask();
  // Copies the task part, the child pointers and the update position; the children keep
  // their parent.
  OvCompositeTask(const OvCompositeTask& other);
  OvCompositeTask& operator=(const OvCompositeTask& other);
  // Detaches the children that still have this composite as parent; destroys none.
  virtual ~OvCompositeTask();

  virtual unsigned getNbTasks() const;
  // Takes the task out of its current parent first; an index at or past the end appends.
  // Always true.
  virtual bool insertTask(OvTask& task, unsigned index, OvActionTime time);
  // Before the first child with that name; false, with the task untouched, when none.
  virtual bool insertTaskBefore(OvTask& task, const std::string& name);
  // After the last child with that name; false, with the task untouched, when none.
  virtual bool insertTaskAfter(OvTask& task, const std::string& name);
  // The removed task, or null when it is not a child.
  virtual OvTask* removeTask(OvTask& task, OvActionTime time);
  // The removed task, or null when the index is not below getNbTasks().
  virtual OvTask* removeTask(unsigned index, OvActionTime time);
  void update() override;

  // Null when the index is not below getNbTasks().
  const OvTask* getTask(unsigned index) const;
  OvTask* editTask(unsigned index);
  // cInvalidIndex when the task is not a child.
  unsigned getTaskIndex(const OvTask& task) const;

  OvDefaultActionTime getDefaultActionTime() const;
  // Kept for callers; the default action time is fixed.
  void setDefaultActionTime(OvDefaultActionTime time);

private:
  std::vector<OvTask*> mTasks;
  // Position of the child being updated. Unsigned: removing the child at position 0 during
  // its own update wraps it to all bits set, and the step to the next child brings it back
  // to 0.
  uint32_t mCurrentTaskIndex;
};

} // namespace OvFoundation
