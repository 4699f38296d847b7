#pragma once

#include "DeviceCorePackage/OvDeviceManager.h"
#include "InputPackage/OvDevice.h"
#include "OvApplicationExport.h"

#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvAssert.h"
#include "ObjectPackage/OvRCPointer.h"

#include <string>
#include <vector>

namespace OvApplication {

// The extension point for input-device drivers, which come from outside the library: a
// driver registers with the manager, creates its devices in createDevices and lists them
// through registerDevice, which inserts them into the manager's tasks and holds one
// reference per registration. A listed device that ends all the same (destroyed whatever its
// references) leaves the list and its information records. GUI thread only.
class OV_APPLICATION_API OvDeviceDriver : private OvDeviceWatcher
{
  // The manager's initialize re-creates the devices.
  friend class OvDeviceManager;

public:
  OvDeviceDriver();
  OvDeviceDriver(const OvDeviceDriver&) = delete;
  OvDeviceDriver& operator=(const OvDeviceDriver&) = delete;

  // Lets go of every device, then deletes the driver.
  virtual void destroy();
  // Creates or re-creates the devices; called by OvDeviceManager::initialize.
  virtual void createDevices() = 0;
  // editDevice's answer.
  virtual OvDevice* getDevice(const std::string& name, const OvDeviceManager::OvDeviceParameters& parameters);
  // The device so named and configured, found or created; the base has none.
  virtual OvDevice* editDevice(const std::string& name, const OvDeviceManager::OvDeviceParameters& parameters);
  // Drops one registration; the last one also takes the device out of the manager and its
  // information records, and drops the reference (which deletes a device nobody else holds).
  virtual void releaseDevice(OvDevice* device);

  const OvFoundation::OvFieldSet& getConfigurationFields() const { return mCompatibleConfigurationFields; }
  void setCompatibleConfigurationFields(const OvFoundation::OvFieldSet& fields)
  {
    mCompatibleConfigurationFields = fields;
  }
  const std::string& getNameDeviceDriver() const { return mName; }
  void setNameDeviceDriver(const std::string& name) { mName = name; }

  unsigned getNbDevices() const { return static_cast<unsigned>(mDevices.size()); }
  // The index must be below getNbDevices() (asserted).
  OvDevice* editDevice(unsigned index) const
  {
    OV_ASSERT(index < mDevices.size(), "OvDeviceDriver::editDevice: the index must be below the count");
    return mDevices[index].getDevice();
  }
  const OvDevice* getDevice(unsigned index) const
  {
    OV_ASSERT(index < mDevices.size(), "OvDeviceDriver::getDevice: the index must be below the count");
    return mDevices[index].getDevice();
  }

protected:
  virtual ~OvDeviceDriver();

  // Null is ignored. A listed device gains one reference; a new one is listed, inserted as
  // the manager's last task (at once or at its next update) and gains one reference.
  void registerDevice(OvDevice* device, bool immediate);
  // False when the device is not listed, or when it stays listed because it was registered
  // more than once (one reference is dropped then). True when its last registration ends:
  // it leaves the list, the manager's tasks and its information records, and its last driver
  // reference stays for the caller to drop.
  bool unregisterDevice(OvDevice* device);
  // Takes every device out of the manager and drops the references the driver holds; a
  // device someone else still references lives on.
  virtual void destroyAllDevices();

private:
  // The driver's references to a listed device: one counting pointer per registration.
  struct OvRegisteredDevice
  {
    OvDevice* getDevice() const { return mRegistrations.front().editPointer(); }
    std::vector<OvFoundation::OvRCPointer<OvDevice>> mRegistrations;
  };
  std::vector<OvRegisteredDevice>::iterator findDevice(const OvDevice* device);
  // The device ends: its entry goes without dropping references (they end with it).
  void deviceEnding(OvDevice& device) override;
  // unregisterDevice, with the last registration's reference moved into `last` when it ends.
  bool takeRegistration(OvDevice* device, OvFoundation::OvRCPointer<OvDevice>& last);

  OvFoundation::OvFieldSet mCompatibleConfigurationFields;
  std::string mName;
  std::vector<OvRegisteredDevice> mDevices;
};

} // namespace OvApplication
