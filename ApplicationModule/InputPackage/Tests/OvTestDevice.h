/*
 * Gives tests a device without hardware: the constructor sizes the channels, inherited setters
 * made public here fill them, and counters record updates and deletions.
 */
#pragma once

#include "InputPackage/OvDevice.h"

#include <string>

namespace OvApplication {
namespace Testing {

// A device whose channels the test writes as its driver would; counts its deletions.
class OvTestDevice : public OvDevice
{
public:
  OvTestDevice(unsigned axes, unsigned buttons, unsigned orientations, int* deletions = nullptr)
    : mDeletions(deletions)
  {
    setNbChannels(axes, buttons, orientations);
  }
  ~OvTestDevice() override
  {
    // Adds to the caller's number, so devices may share one: two deletions starting from 0 leave
    // 2.
    if (mDeletions != nullptr)
      ++*mDeletions;
  }

  // Touches no channel, so values a test has written stay as they are.
  void update() override { ++mUpdates; }

  using OvDevice::setAxisAbsoluteValue;
  using OvDevice::setAxisAccessMode;
  using OvDevice::setAxisDeltaValue;
  using OvDevice::setAxisName;
  using OvDevice::setAxisValue;
  using OvDevice::setButtonAccessMode;
  using OvDevice::setButtonName;
  using OvDevice::setButtonValue;
  using OvDevice::setName;
  using OvDevice::setNbChannels;
  using OvDevice::setOrientationAccessMode;
  using OvDevice::setOrientationName;
  using OvDevice::setOrientationValue;

  int mUpdates = 0;
  // Not owned; unless null, it must outlive the device, whose destructor writes through it.
  int* mDeletions;
};

} // namespace Testing
} // namespace OvApplication
