#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvAccessMode.h"

#include <string>

namespace OvApplication {

class OvDevice;

// The state of one control of an input device. A channel is made disabled, read-only
// (eAccessRead: the public setters of its kind do nothing) and named "No name"; devices and
// drivers write it through the protected setters, which ignore the access mode. Channels
// live inside their device (which getDevice names) and die with it; a channel copied out
// of a device belongs to none.
class OV_APPLICATION_API OvDeviceChannel
{
  friend class OvDevice;

public:
  OvDeviceChannel();
  OvDeviceChannel(const OvDeviceChannel& other);
  OvDeviceChannel& operator=(const OvDeviceChannel& other);
  virtual ~OvDeviceChannel();

  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  void enable() { mEnabled = true; }
  void disable() { mEnabled = false; }
  OvFoundation::OvAccessMode getAccessMode() const { return mAccessMode; }

  // The device that holds this channel, or null.
  OvDevice* getDevice() const { return mDevice; }

protected:
  void setAccessMode(OvFoundation::OvAccessMode mode) { mAccessMode = mode; }

private:
  OvFoundation::OvAccessMode mAccessMode;
  std::string mName;
  bool mEnabled : 1;
  OvDevice* mDevice;
};

} // namespace OvApplication
