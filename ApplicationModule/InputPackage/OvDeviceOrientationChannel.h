#pragma once

#include "InputPackage/OvDeviceChannel.h"

#include "MathPackage/OvQuat.h"

namespace OvApplication {

// One orientation: absolute, or relative as a per-step rotation accumulated into the value
// (value = value x delta, Hamilton product). Starts relative at the identity.
class OV_APPLICATION_API OvDeviceOrientationChannel : public OvDeviceChannel
{
  friend class OvDevice;

public:
  OvDeviceOrientationChannel();
  OvDeviceOrientationChannel(const OvDeviceOrientationChannel& other) = default;
  OvDeviceOrientationChannel& operator=(const OvDeviceOrientationChannel& other) = default;
  ~OvDeviceOrientationChannel() override;

  // The value when absolute, else the last step.
  const OvFoundation::OvQuat<float>& getValue() const { return mAbsolute ? mValue : mDelta; }
  // Nothing in access mode eAccessRead.
  void setValue(const OvFoundation::OvQuat<float>& rotation);
  bool isAbsolute() const { return mAbsolute; }
  void setAbsolute(bool absolute) { mAbsolute = absolute; }
  void setRelative(bool relative) { mAbsolute = !relative; }

protected:
  // A rotation with a component that is not finite, or a step that would leave the value
  // so, is refused: the channel keeps what it had.
  void setDeviceValue(const OvFoundation::OvQuat<float>& rotation);
  void setAbsoluteValue(const OvFoundation::OvQuat<float>& rotation);
  void setDeltaValue(const OvFoundation::OvQuat<float>& rotation);
  static bool isFinite(const OvFoundation::OvQuat<float>& rotation);

  OvFoundation::OvQuat<float> mValue;
  OvFoundation::OvQuat<float> mDelta;
  bool mAbsolute;
};

} // namespace OvApplication
