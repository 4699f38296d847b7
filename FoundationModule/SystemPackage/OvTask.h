#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvUpdatable.h"

#include <string>

namespace OvFoundation {

// A named unit of per-frame work in the task tree. The parent is not owned; a task that is
// destroyed while its parent is a composite task leaves that composite by itself. The
// maximum duration and the priority are stored hints that no scheduler acts on.
class OV_FOUNDATION_API OvTask : public OvUpdatable
{
public:
  // No parent, enabled, maximum duration -1.0, priority 0.5, empty name.
  OvTask();
  // Stores the parent only: the task is not inserted into it.
  OvTask(const OvTask* parent, bool enabled, double maxDuration, float priority);
  // The copy starts with an empty name.
  OvTask(const OvTask& other);
  OvTask& operator=(const OvTask& other);
  virtual ~OvTask();

  virtual void setParent(const OvTask* parent);
  virtual const OvTask* getParent() const;
  virtual OvTask* editParent();
  virtual void setMaxDuration(double maxDuration);
  virtual double getMaxDuration() const;
  virtual void setPriority(float priority);
  virtual float getPriority() const;
  // Updates the task again and again until it disables itself.
  virtual void run();

  void setName(const std::string& name);
  const std::string& getName() const;

private:
  OvTask* mParent;
  double mMaxDuration;
  float mPriority;
  std::string mName;
};

} // namespace OvFoundation
