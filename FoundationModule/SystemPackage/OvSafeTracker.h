#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

class OvTracker;

// A handle on an optional tracker: without one every operation does nothing. It locks nothing.
class OV_FOUNDATION_API OvSafeTracker
{
public:
  OvSafeTracker(OvTracker* tracker = nullptr)
    : mTracker(tracker)
  {
  }

  operator OvTracker*() const { return mTracker; }

  void beginSubTask(uint64_t share);
  void endSubTask();
  void resetSubTask();

  // Through the tracker's virtual operations, so that a derived tracker's overrides run.
  void progress(uint64_t nbSteps);
  void setNbSteps(uint64_t nbSteps);
  void setActionName(const std::string& name);
  void setActionReport(const std::string& report);

  bool isCanceled() const;
  bool isPaused() const;

protected:
  OvTracker* mTracker;
};

} // namespace OvFoundation
