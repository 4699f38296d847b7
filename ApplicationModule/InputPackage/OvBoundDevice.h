#pragma once

#include "InputPackage/OvDevice.h"

namespace OvApplication {

// A device that takes its input from one native window.
class OV_APPLICATION_API OvBoundDevice : public OvDevice
{
public:
  OvBoundDevice();
  OvBoundDevice(const OvBoundDevice& other) = default;
  OvBoundDevice& operator=(const OvBoundDevice& other) = default;
  ~OvBoundDevice() override;

  // Calls windowBindingChanged() when the handle differs from the stored one.
  void bindToWindow(void* window);

protected:
  void* getWindowId() const { return mWindowId; }
  // Re-attaches the input source to the window now stored.
  virtual void windowBindingChanged() = 0;

private:
  void* mWindowId;
};

} // namespace OvApplication
