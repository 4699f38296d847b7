/*
 * Keeps a shared manager of detected HID devices and of the drivers that open them. The
 * constructor turns what OvHidRaw::listDevices finds under the detection root into records, so the
 * root has to be set before the manager is made. initialize() then has the registered drivers
 * replace their devices. OvAttachedDevice ties a device pointer to its device by registering as a
 * watcher of it. Driver code may end the manager while a call of it runs, and the counter
 * endedManagers tells that call so.
 */
#include "DeviceCorePackage/OvDeviceManager.h"

#include "DeviceCorePackage/OvDeviceDriver.h"
#include "DeviceCorePackage/OvHidRawDevices.h"
#include "InputPackage/OvDevice.h"

#include <algorithm>

namespace OvApplication {

const uint16_t OvDeviceManager::cLogitechVendorID = 0x046D;
const uint16_t OvDeviceManager::c3DconnexionVendorID = 0x256F;
const uint16_t OvDeviceManager::cSpaceNavigatorProductID = 0xC626;
const uint16_t OvDeviceManager::cSpaceNavigatorForNotebooksProductID = 0xC628;
const uint16_t OvDeviceManager::cSpaceMouseWirelessProductID = 0xC62F;

OvDeviceManager* OvDeviceManager::msInstance = nullptr;
bool OvDeviceManager::msIsClassInitialized = false;

namespace {

std::string& detectionRoot()
{
  static std::string root = "/";
  return root;
}

OvDeviceManager::OvDeviceType deviceTypeOf(uint16_t usagePage, uint16_t usage)
{
  // Generic Desktop.
  if (usagePage != 1)
    return OvDeviceManager::eOther;
  // Usage 8, the multi-axis controller, counts as a joystick, so a SpaceNavigator becomes
  // eJoystick here and isThreeDMouse has to tell it apart later.
  switch (usage) {
  case 1:
  case 2:
    return OvDeviceManager::eMouse;
  case 4:
  case 5:
  case 8:
    return OvDeviceManager::eJoystick;
  case 6:
    return OvDeviceManager::eKeyboard;
  default:
    return OvDeviceManager::eOther;
  }
}

// Vendor and product are matched apart, so product 0xC626 is accepted under 0x046D as well as
// under 0x256F.
bool isThreeDMouse(uint16_t vendor, uint16_t product)
{
  const bool vendorMatches =
      vendor == OvDeviceManager::cLogitechVendorID || vendor == OvDeviceManager::c3DconnexionVendorID;
  const bool productMatches = product == OvDeviceManager::cSpaceNavigatorProductID ||
                              product == OvDeviceManager::cSpaceNavigatorForNotebooksProductID ||
                              product == OvDeviceManager::cSpaceMouseWirelessProductID;
  return vendorMatches && productMatches;
}

// Counts the managers that ended: a call of the manager that runs the drivers' code reads it
// again after each call out, to find whether that code ended the manager.
uint64_t endedManagers = 0;

} // namespace

// The former device drops this watcher before the new one gains it, so the link does not stay
// registered with a device it no longer names. Null just detaches.
OvDeviceManager::OvAttachedDevice& OvDeviceManager::OvAttachedDevice::operator=(OvDevice* device)
{
  if (device == mDevice)
    return *this;
  if (mDevice != nullptr)
    mDevice->removeWatcher(*this);
  mDevice = nullptr;
  attach(device);
  return *this;
}

// A link that ends before its device has to leave the watchers, or the device would keep naming a
// destroyed object.
OvDeviceManager::OvAttachedDevice::~OvAttachedDevice()
{
  if (mDevice != nullptr)
    mDevice->removeWatcher(*this);
}

void OvDeviceManager::OvAttachedDevice::attach(OvDevice* device)
{
  mDevice = device;
  if (device != nullptr)
    device->addWatcher(*this);
}

OvDeviceManager::OvDeviceManager()
{
  detectDevices();
}

OvDeviceManager::~OvDeviceManager()
{
  // initialize() of this very manager may still be on the stack: it compares this counter, which
  // outlives the object, and returns without reading a member.
  ++endedManagers;
  for (OvDeviceInfoStruct* info : mDeviceInfos)
    delete info;
}

void OvDeviceManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvDeviceManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

void OvDeviceManager::initializeSingleton()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvDeviceManager;
  msInstance->setName("OvDeviceManagerTask");
}

void OvDeviceManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvDeviceManager::destroy()
{
  // Cleared before the delete, so that get() does not hand out a manager that is being destroyed.
  // An instance other than the shared one leaves both statics alone.
  if (msInstance == this) {
    msInstance = nullptr;
    // The class starts over: the next initializeClass makes a manager again, where it would
    // otherwise leave get() without one.
    msIsClassInitialized = false;
  }
  delete this;
}

OvDeviceManager& OvDeviceManager::get()
{
  // Asked before the library's start, after its end or after destroy: the class starts as
  // the start-up starts it, so that the caller gets a manager and finalizeClass ends it.
  if (msInstance == nullptr) {
    // finalizeSingleton alone leaves the flag set; initializeClass would then return at once and
    // the last line would dereference null.
    msIsClassInitialized = false;
    initializeClass();
  }
  return *msInstance;
}

void OvDeviceManager::setDetectionRoot(const std::string& root)
{
  detectionRoot() = root;
}

const std::string& OvDeviceManager::getDetectionRoot()
{
  return detectionRoot();
}

void OvDeviceManager::detectDevices()
{
  // Numbering goes on after the highest index in the records: with 0 and 1 present the next
  // joystick gets 2, and with no records it gets 0.
  int32_t joysticks = 0;
  for (OvDeviceInfoStruct* info : mDeviceInfos)
    if (info->mJoystickIndex >= 0)
      joysticks = std::max(joysticks, info->mJoystickIndex + 1);
  for (const OvHidRaw::OvHidRawDevice& found : OvHidRaw::listDevices(detectionRoot())) {
    OvDeviceInfoStruct* info = new OvDeviceInfoStruct;
    info->mName = found.mName;
    info->mVendorID = found.mVendorID;
    info->mProductID = found.mProductID;
    info->mDeviceType = deviceTypeOf(found.mUsagePage, found.mUsage);
    // A 3D mouse takes no number, so a joystick, a SpaceNavigator and another joystick found in
    // that order give the joysticks 0 and 1.
    if (info->mDeviceType == eJoystick && !isThreeDMouse(found.mVendorID, found.mProductID))
      info->mJoystickIndex = joysticks++;
    mDeviceInfos.push_back(info);
  }
}

void OvDeviceManager::registerDeviceDriver(OvDeviceDriver* driver)
{
  if (driver == nullptr || std::find(mDrivers.begin(), mDrivers.end(), driver) != mDrivers.end())
    return;
  mDrivers.push_back(driver);
}

// Takes the driver off the list without ending it or its devices. An unlisted driver changes
// nothing.
void OvDeviceManager::unregisterDeviceDriver(OvDeviceDriver* driver)
{
  const auto found = std::find(mDrivers.begin(), mDrivers.end(), driver);
  if (found != mDrivers.end())
    mDrivers.erase(found);
}

const OvDeviceDriver* OvDeviceManager::getDeviceDriverByName(const std::string& name) const
{
  for (const OvDeviceDriver* driver : mDrivers)
    if (driver->getNameDeviceDriver() == name)
      return driver;
  return nullptr;
}

OvDeviceDriver* OvDeviceManager::editDeviceDriverByName(const std::string& name)
{
  return const_cast<OvDeviceDriver*>(getDeviceDriverByName(name));
}

OvDevice* OvDeviceManager::editDevice(unsigned index)
{
  return dynamic_cast<OvDevice*>(editTask(index));
}

const OvDevice* OvDeviceManager::getDevice(unsigned index) const
{
  return dynamic_cast<const OvDevice*>(getTask(index));
}

OvDevice* OvDeviceManager::getDevice(const std::string& driverName, const std::string& deviceName,
                                     const OvDeviceParameters& parameters) const
{
  OvDeviceDriver* driver = const_cast<OvDeviceManager*>(this)->editDeviceDriverByName(driverName);
  return driver != nullptr ? driver->getDevice(deviceName, parameters) : nullptr;
}

// True means that a driver of that name was found and asked, not that it knew the device.
bool OvDeviceManager::releaseDevice(const std::string& driverName, OvDevice* device)
{
  OvDeviceDriver* driver = editDeviceDriverByName(driverName);
  if (driver == nullptr)
    return false;
  driver->releaseDevice(device);
  return true;
}

// The vector is a copy, but its pointers are the manager's own records: setting mDevice through
// them changes the manager's state, and they dangle once the manager ends.
std::vector<OvDeviceManager::OvDeviceInfoStruct*> OvDeviceManager::getDeviceInfoVector() const
{
  return mDeviceInfos;
}

OvDeviceManager::OvDeviceInfoStruct* OvDeviceManager::getDeviceInfo(const OvDevice* device) const
{
  // Unattached records hold null, so a null argument would match the first of them.
  if (device == nullptr)
    return nullptr;
  for (OvDeviceInfoStruct* info : mDeviceInfos)
    if (info->mDevice == device)
      return info;
  return nullptr;
}

void OvDeviceManager::detachDeviceInfo(const OvDevice* device)
{
  if (device == nullptr)
    return;
  for (OvDeviceInfoStruct* info : mDeviceInfos)
    if (info->mDevice == device)
      info->mDevice = nullptr;
}

void OvDeviceManager::initialize()
{
  // A driver may register or unregister others while it creates its devices: walk a copy,
  // and skip a driver that left the list (destroyed ones leave it) before its turn. One that
  // ends the manager ends the walk.
  const uint64_t ended = endedManagers;
  const std::vector<OvDeviceDriver*> drivers = mDrivers;
  for (OvDeviceDriver* driver : drivers) {
    if (std::find(mDrivers.begin(), mDrivers.end(), driver) == mDrivers.end())
      continue;
    // The former devices go first, so that a repeated initialize() replaces a driver's devices
    // instead of adding to them.
    driver->destroyAllDevices();
    // The manager may be gone by now, so this test reads just a local and the namespace counter,
    // and comes before the next use of mDrivers.
    if (endedManagers != ended)
      return;
    driver->createDevices();
    if (endedManagers != ended)
      return;
  }
}

// Rates every record afresh, so the filters of earlier calls do not add up. A criterion that is
// not given matches everything.
void OvDeviceManager::applyDeviceFilter(const OvDeviceParameters& parameters)
{
  bool hasType = false, hasVendor = false, hasProduct = false;
  OvDeviceType type = eOther;
  uint16_t vendor = 0, product = 0;
  for (const OvDeviceParameterStruct& parameter : parameters) {
    if (parameter.mName == "DeviceType") {
      const std::string text = parameter.mValue.toString();
      if (text == "Joystick") {
        type = eJoystick;
        hasType = true;
      } else if (text == "Mouse") {
        type = eMouse;
        hasType = true;
      }
    } else if (parameter.mName == "VendorID") {
      vendor = static_cast<uint16_t>(parameter.mValue.toInt());
      hasVendor = true;
    } else if (parameter.mName == "ProductID") {
      // The cast keeps the low 16 bits: 0x1C626 selects product 0xC626.
      product = static_cast<uint16_t>(parameter.mValue.toInt());
      hasProduct = true;
    }
  }
  for (OvDeviceInfoStruct* info : mDeviceInfos) {
    info->mAvailable = info->mDevice == nullptr && (!hasType || info->mDeviceType == type) &&
                       (!hasVendor || info->mVendorID == vendor) && (!hasProduct || info->mProductID == product);
  }
}

} // namespace OvApplication
