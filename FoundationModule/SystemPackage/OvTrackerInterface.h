#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

// What a long operation calls to report its progress, and what a follower of progress
// implements. A follower is a signal receiver so that a tracker can drive it.
class OV_FOUNDATION_API OvTrackerInterface : public OvHasSlots
{
public:
  // The order of the virtual operations is the order of their slots; append, never reorder.
  ~OvTrackerInterface() override;
  virtual void setNbSteps(uint64_t nbSteps) = 0;
  virtual void progress(uint64_t nbSteps) = 0;
  // A fraction in [0, 1]; by default mirrored as 100 steps of which the fraction is done.
  virtual void setPercent(float value);
  virtual void setActionName(const std::string& name) = 0;
  virtual void setActionReport(const std::string& report) = 0;
  virtual void reset() = 0;
  virtual void end() = 0;
  virtual void abort() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void yield() = 0;
};

} // namespace OvFoundation
