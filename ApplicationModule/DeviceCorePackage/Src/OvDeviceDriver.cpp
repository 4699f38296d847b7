#include "DeviceCorePackage/OvDeviceDriver.h"

#include "InputPackage/OvDevice.h"

namespace OvApplication {

namespace {

OvDeviceManager* createdManager()
{
  return OvDeviceManager::isCreated() ? &OvDeviceManager::get() : nullptr;
}

} // namespace

OvDeviceDriver::OvDeviceDriver() = default;

OvDeviceDriver::~OvDeviceDriver() = default;

void OvDeviceDriver::destroy()
{
  destroyAllDevices();
  delete this;
}

OvDevice* OvDeviceDriver::getDevice(const std::string& name, const OvDeviceManager::OvDeviceParameters& parameters)
{
  return editDevice(name, parameters);
}

OvDevice* OvDeviceDriver::editDevice(const std::string&, const OvDeviceManager::OvDeviceParameters&)
{
  return nullptr;
}

std::vector<OvDeviceDriver::OvRegisteredDevice>::iterator OvDeviceDriver::findDevice(const OvDevice* device)
{
  for (auto it = mDevices.begin(); it != mDevices.end(); ++it)
    if (it->mDevice == device)
      return it;
  return mDevices.end();
}

void OvDeviceDriver::registerDevice(OvDevice* device, bool immediate)
{
  if (device == nullptr)
    return;
  const auto found = findDevice(device);
  if (found != mDevices.end()) {
    ++found->mRegistrations;
    // boundary: one reference per registration of a device handed in and out as a raw pointer.
    device->addReference();
    return;
  }
  mDevices.push_back(OvRegisteredDevice{device, 1});
  if (OvDeviceManager* manager = createdManager())
    manager->insertTask(*device, OvFoundation::OvCompositeTask::cInvalidIndex,
                        immediate ? OvFoundation::OvCompositeTask::eActionImmediate
                                  : OvFoundation::OvCompositeTask::eActionNextUpdate);
  // boundary: one reference per registration of a device handed in and out as a raw pointer.
  device->addReference();
}

bool OvDeviceDriver::unregisterDevice(OvDevice* device)
{
  const auto found = findDevice(device);
  if (found == mDevices.end())
    return false;
  if (found->mRegistrations > 1) {
    --found->mRegistrations;
    // boundary: the reference of one registration.
    device->removeReference();
    return false;
  }
  mDevices.erase(found);
  if (OvDeviceManager* manager = createdManager())
    manager->removeTask(*device, OvFoundation::OvCompositeTask::eActionAnyTime);
  return true;
}

void OvDeviceDriver::releaseDevice(OvDevice* device)
{
  if (!unregisterDevice(device))
    return;
  if (OvDeviceManager* manager = createdManager())
    manager->detachDeviceInfo(device);
  // boundary: the reference of the last registration.
  device->removeReference();
}

void OvDeviceDriver::destroyAllDevices()
{
  const std::vector<OvRegisteredDevice> devices = std::move(mDevices);
  mDevices.clear();
  OvDeviceManager* manager = createdManager();
  for (const OvRegisteredDevice& entry : devices) {
    if (manager != nullptr) {
      manager->removeTask(*entry.mDevice, OvFoundation::OvCompositeTask::eActionAnyTime);
      manager->detachDeviceInfo(entry.mDevice);
    }
    // boundary: one reference per registration; the loop stops at the one that ends the device.
    for (unsigned i = 0; i < entry.mRegistrations; ++i)
      if (entry.mDevice->removeReference())
        break;
  }
}

} // namespace OvApplication
