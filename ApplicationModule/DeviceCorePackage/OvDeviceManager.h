#pragma once

#include "InputPackage/OvDeviceWatcher.h"
#include "OvApplicationExport.h"

#include "FieldPackage/OvField.h"
#include "SystemPackage/OvCompositeTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvApplication {

class OvDevice;
class OvDeviceDriver;

// The one place where input-device drivers register and where the devices they create
// become engine tasks: the manager is a composite task named "OvDeviceManagerTask" whose
// children are the devices, so ticking it ticks them (the hosting program inserts it into
// its task loop). At creation it lists the human-interface devices of the machine (through
// hidraw, under the detection root) as information records that applications narrow with a
// filter. Drivers are not owned. A singleton of the library start-up; GUI thread only.
class OV_APPLICATION_API OvDeviceManager : public OvFoundation::OvCompositeTask
{
public:
  enum OvDeviceType : int32_t
  {
    eJoystick = 0,
    eMouse = 1,
    eKeyboard = 2,
    eOther = 3
  };

  // The device attached to a record, read and assigned as a plain device pointer. It watches
  // the device, so that it becomes null when the device ends, whoever attached it (a driver or
  // the application by hand, for a device that no driver lists).
  class OV_APPLICATION_API OvAttachedDevice : private OvDeviceWatcher
  {
  public:
    OvAttachedDevice(OvDevice* device = nullptr) { attach(device); }
    OvAttachedDevice(const OvAttachedDevice& other)
      : OvDeviceWatcher()
    {
      attach(other.mDevice);
    }
    OvAttachedDevice& operator=(const OvAttachedDevice& other) { return *this = other.mDevice; }
    OvAttachedDevice& operator=(OvDevice* device);
    ~OvAttachedDevice();

    operator OvDevice*() const { return mDevice; }
    OvDevice* operator->() const { return mDevice; }

  private:
    void attach(OvDevice* device);
    // The device ends: it has already let go of this watcher.
    void deviceEnding(OvDevice&) override { mDevice = nullptr; }

    OvDevice* mDevice = nullptr;
  };

  struct OV_APPLICATION_API OvDeviceInfoStruct
  {
    // Manufacturer, one blank, product.
    std::string mName;
    uint16_t mVendorID = 0;
    uint16_t mProductID = 0;
    OvDeviceType mDeviceType = eOther;
    // Set by applyDeviceFilter; true after detection.
    bool mAvailable = true;
    // Empty after detection; free for drivers.
    std::string mSecondText;
    // 0, 1, ... for the joysticks that are not 3D mice, in detection order; -1 for others.
    int32_t mJoystickIndex = -1;
    // The device a driver attached to the record, or null; not owned. Null again once the
    // device ends.
    OvAttachedDevice mDevice;
  };

  struct OV_APPLICATION_API OvDeviceParameterStruct
  {
    OvDeviceParameterStruct() = default;
    OvDeviceParameterStruct(const std::string& name, const OvFoundation::OvField& value)
      : mName(name)
      , mValue(value)
    {
    }
    std::string mName;
    OvFoundation::OvField mValue;
  };
  typedef std::vector<OvDeviceParameterStruct> OvDeviceParameters;

  static const uint16_t cLogitechVendorID;
  static const uint16_t c3DconnexionVendorID;
  static const uint16_t cSpaceNavigatorProductID;
  static const uint16_t cSpaceNavigatorForNotebooksProductID;
  static const uint16_t cSpaceMouseWirelessProductID;

  // Create and destroy the singleton; each does nothing when repeated.
  static void initializeClass();
  static void finalizeClass();
  // The instance made by initializeClass; without one, initializeClass runs first.
  static OvDeviceManager& get();
  static bool isCreated() { return msInstance != nullptr; }

  // The folder under which detection looks for sys/class/hidraw and dev ("/" by default);
  // read when the manager is created and by detectDevices.
  static void setDetectionRoot(const std::string& root);
  static const std::string& getDetectionRoot();

  // Null and a driver already registered are ignored.
  void registerDeviceDriver(OvDeviceDriver* driver);
  void unregisterDeviceDriver(OvDeviceDriver* driver);
  unsigned getNbDeviceDrivers() const { return static_cast<unsigned>(mDrivers.size()); }
  // The index must be below getNbDeviceDrivers().
  OvDeviceDriver* editDeviceDriver(unsigned index) const { return mDrivers[index]; }
  // The first driver of that exact name, or null.
  const OvDeviceDriver* getDeviceDriverByName(const std::string& name) const;
  OvDeviceDriver* editDeviceDriverByName(const std::string& name);

  unsigned getNbDevices() const { return getNbTasks(); }
  // Child task index as a device; null when it is not one or the index is out of range.
  OvDevice* editDevice(unsigned index);
  const OvDevice* getDevice(unsigned index) const;
  // The named driver's device of that name and configuration; null without such a driver.
  OvDevice* getDevice(const std::string& driverName, const std::string& deviceName,
                      const OvDeviceParameters& parameters) const;
  // False when no driver has that name; else the driver releases the device.
  virtual bool releaseDevice(const std::string& driverName, OvDevice* device);

  std::vector<OvDeviceInfoStruct*> getDeviceInfoVector() const;
  // The first record the device is attached to; null for a null device or none.
  OvDeviceInfoStruct* getDeviceInfo(const OvDevice* device) const;
  // Every record whose device is the given one gets none (drivers call it on release).
  void detachDeviceInfo(const OvDevice* device);

  // For each driver in registration order: destroyAllDevices, then createDevices.
  void initialize();
  // "DeviceType" ("Joystick" or "Mouse"), "VendorID", "ProductID"; later parameters win,
  // other names are ignored. A record is available when it matches and has no device.
  void applyDeviceFilter(const OvDeviceParameters& parameters);

  void destroy();

protected:
  // Appends the records of the devices found now; the earlier ones stay.
  void detectDevices();

private:
  OvDeviceManager();
  ~OvDeviceManager() override;
  OvDeviceManager(const OvDeviceManager&) = delete;
  OvDeviceManager& operator=(const OvDeviceManager&) = delete;

  static void initializeSingleton();
  static void finalizeSingleton();

  // Records are held by pointer so that the addresses handed out stay valid.
  std::vector<OvDeviceInfoStruct*> mDeviceInfos;
  std::vector<OvDeviceDriver*> mDrivers;

  static OvDeviceManager* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvApplication
