#pragma once

#include "InputPackage/OvDeviceChannel.h"

namespace OvApplication {

// One button or multi-position switch: a byte with the value before the last device write.
class OV_APPLICATION_API OvDeviceButtonChannel : public OvDeviceChannel
{
  friend class OvDevice;

public:
  OvDeviceButtonChannel();
  OvDeviceButtonChannel(const OvDeviceButtonChannel& other) = default;
  OvDeviceButtonChannel& operator=(const OvDeviceButtonChannel& other) = default;
  ~OvDeviceButtonChannel() override;

  unsigned char getValue() const { return mValue; }
  unsigned char getPreviousValue() const { return mPreviousValue; }
  unsigned char getNbValues() const { return mNbValues; }
  void setNbValues(unsigned char count) { mNbValues = count; }
  // Nothing in access mode eAccessRead; the previous value is left alone.
  void setValue(unsigned char value);

protected:
  unsigned char mValue;
  unsigned char mNbValues;
  unsigned char mPreviousValue;

private:
  // The device's write: keeps the history.
  void setDeviceValue(unsigned char value)
  {
    mPreviousValue = mValue;
    mValue = value;
  }
};

} // namespace OvApplication
