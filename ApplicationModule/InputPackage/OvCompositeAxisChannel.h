#pragma once

#include "InputPackage/OvCompositeChannel.h"
#include "InputPackage/OvDeviceAxisChannel.h"
#include "InputPackage/OvDeviceButtonChannel.h"

#include <vector>

namespace OvApplication {

// An axis computed from other channels and constants, folded in order into the axis by
// their operations at every update(). Starts enabled and read-only (eAccessRead), with the
// axis defaults.
class OV_APPLICATION_API OvCompositeAxisChannel : public OvDeviceAxisChannel, public OvCompositeChannel
{
public:
  // Operation codes; each may carry eNormalized, which maps a source in [0, 1] onto the range.
  enum OvAxisOperation : unsigned
  {
    eAdd = 1,
    eMultiply = 2,
    eSubtract = 4,
    eSet = 8,
    eMove = 16,
    eNormalized = 32,
    eAccumulateMove = 64
  };

  OvCompositeAxisChannel();
  ~OvCompositeAxisChannel() override;

  // Position -1 (all bits set) or past the end appends to the evaluation sequence.
  void insertMappedAxis(const OvDeviceAxisChannel& axis, unsigned operation, int position);
  // A firing button contributes step factor x value.
  void insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action, float value, unsigned operation,
                          int position);
  void insertConstant(unsigned operation, float value, int position);

  // Whether the previous value or the delta changed since the last update.
  bool update();

protected:
  void computeOperation(unsigned operation, float value);
  float mapNormalizedValueToAxis(float normalized) const;

  void forgetDevice(const OvDevice& device) override;

private:
  std::vector<OvChannelReference> mMappedAxes;
  std::vector<OvChannelReference> mMappedButtons;
  std::vector<OvButtonAction> mButtonActions;
  std::vector<float> mButtonValues;
  std::vector<float> mConstants;
  float mLastPreviousValue;
  float mLastDeltaValue;
};

} // namespace OvApplication
