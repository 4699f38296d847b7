#pragma once

#include "InputPackage/OvCompositeChannel.h"
#include "InputPackage/OvDeviceAxisChannel.h"
#include "InputPackage/OvDeviceButtonChannel.h"
#include "InputPackage/OvDeviceOrientationChannel.h"

#include <vector>

namespace OvApplication {

// An orientation composed from axes (angles in radians about one axis), buttons (a fixed
// angle while they fire), other orientations and constant rotations at every update().
// Starts enabled and read-only (eAccessRead).
class OV_APPLICATION_API OvCompositeOrientationChannel : public OvDeviceOrientationChannel, public OvCompositeChannel
{
public:
  enum OvOrientationComponent : int32_t
  {
    eAroundY = 0,
    eAroundX = 1,
    eAroundZ = 2
  };
  enum OvOperation : int32_t
  {
    eReplace = 0,
    ePreMultiply = 1,
    ePostMultiply = 2,
    eSet = 8
  };

  OvCompositeOrientationChannel();
  ~OvCompositeOrientationChannel() override;

  void insertMappedAxis(const OvDeviceAxisChannel& axis, OvOrientationComponent component, OvOperation operation,
                        int position);
  void insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action, float angle,
                          OvOrientationComponent component, OvOperation operation, int position);
  void insertMappedOrientation(const OvDeviceOrientationChannel& orientation, OvOperation operation, int position);
  void insertConstant(unsigned operation, const OvFoundation::OvQuat<float>& rotation, int position);

  // Whether the value or the delta changed since the last update.
  bool update();

  // The rotation of the angle (radians) about the component's axis; identity for another.
  static OvFoundation::OvQuat<float> rotationAbout(OvOrientationComponent component, double angle);

protected:
  OvFoundation::OvQuat<float> computeOperation(unsigned operation, const OvFoundation::OvQuat<float>& working,
                                               const OvFoundation::OvQuat<float>& source) const;
  // The axis's value over its range as an angle from 0 to 2 pi; 0 for an empty range.
  static float mapChannelValueToAngle(const OvDeviceAxisChannel& axis);

  void forgetDevice(const OvDevice& device) override;

private:
  std::vector<OvChannelReference> mMappedAxes;
  std::vector<OvOrientationComponent> mAxisComponents;
  std::vector<OvChannelReference> mMappedButtons;
  std::vector<OvButtonAction> mButtonActions;
  std::vector<float> mButtonAngles;
  std::vector<OvOrientationComponent> mButtonComponents;
  std::vector<OvChannelReference> mMappedOrientations;
  std::vector<OvFoundation::OvQuat<float>> mConstants;
  OvFoundation::OvQuat<float> mLastValue;
  OvFoundation::OvQuat<float> mLastDelta;
};

} // namespace OvApplication
