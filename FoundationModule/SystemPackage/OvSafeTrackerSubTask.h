#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvSafeTracker.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

// Opens a sub-task on an optional tracker for the life of the object. Once the tracker is
// canceled it neither forwards progress nor closes the sub-task.
class OV_FOUNDATION_API OvSafeTrackerSubTask : public OvSafeTracker
{
public:
  // The name is not used. share: steps of the current level the sub-task stands for;
  // nbSteps: the sub-task's own step count.
  OvSafeTrackerSubTask(const std::string& name, uint64_t share, uint64_t nbSteps, OvTracker* tracker,
                       bool enabled = true);
  ~OvSafeTrackerSubTask();

  void progress(uint64_t nbSteps);

private:
  // A copy would close the sub-task a second time.
  OvSafeTrackerSubTask(const OvSafeTrackerSubTask&) = delete;
  OvSafeTrackerSubTask& operator=(const OvSafeTrackerSubTask&) = delete;
};

} // namespace OvFoundation
