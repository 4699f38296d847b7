#pragma once

#include "InputPackage/OvCompositeChannel.h"
#include "InputPackage/OvDeviceButtonChannel.h"

#include <vector>

namespace OvApplication {

// A button computed from other buttons and constants at every update(), in unsigned 8-bit
// arithmetic. Starts enabled and writable (eAccessWrite); its value is not reset between
// updates.
class OV_APPLICATION_API OvCompositeButtonChannel : public OvDeviceButtonChannel, public OvCompositeChannel
{
public:
  // 1 to 8 use the source button's value, 16 to 20 the value given when it was mapped.
  enum OvButtonOperation : unsigned
  {
    eAdd = 1,
    eMultiply = 2,
    eSubtract = 4,
    eSet = 8,
    eAddValue = 16,
    eMultiplyValue = 17,
    eSubtractValue = 18,
    eSetValue = 20
  };

  OvCompositeButtonChannel();
  ~OvCompositeButtonChannel() override;

  void insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action, unsigned char value,
                          unsigned operation, int position);
  void insertConstant(unsigned operation, unsigned char value, int position);

  // Whether the value differs from the one before this update.
  bool update();

protected:
  // Nothing in access mode eAccessRead.
  void computeOperation(unsigned operation, unsigned char value);

  void forgetDevice(const OvDevice& device) override;

private:
  std::vector<OvChannelReference> mMappedButtons;
  std::vector<OvButtonAction> mButtonActions;
  std::vector<unsigned char> mButtonValues;
  std::vector<unsigned char> mConstants;
};

} // namespace OvApplication
