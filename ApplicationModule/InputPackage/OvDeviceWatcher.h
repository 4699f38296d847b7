#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

class OvDevice;

// Told when a device it watches ends, whichever way (destroy, its last reference, its owner's
// delete), so that it forgets the device and its channels before they are freed. A watcher
// stops watching before it ends itself.
class OV_APPLICATION_API OvDeviceWatcher
{
public:
  virtual void deviceEnding(OvDevice& device) = 0;

protected:
  ~OvDeviceWatcher() = default;
};

} // namespace OvApplication
