#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

// The smallest unit of per-frame work: something that can be updated and that its owner
// updates only while it is enabled. "Enabled once" disables it again after its next update.
class OV_FOUNDATION_API OvUpdatable
{
public:
  OvUpdatable();
  explicit OvUpdatable(bool enabled);
  OvUpdatable(const OvUpdatable& other);
  OvUpdatable& operator=(const OvUpdatable& other);
  // Not virtual: updatables are owned and deleted through their own classes.
  ~OvUpdatable() {}

  virtual void update() = 0;
  virtual bool isEnabled() const;
  virtual bool isEnabledOnce() const;

  void enable();
  // Clears the once bit as well.
  void disable();
  void enableOnce();
  void setEnabled(bool enabled);

private:
  // Called after every change of the enabled state, with the new state.
  virtual void setEnabledVirtual(bool enabled);

  bool mIsEnabled : 1;
  bool mIsEnabledOnce : 1;
};

} // namespace OvFoundation
