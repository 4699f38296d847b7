#include "DeviceCorePackage/OvDeviceDriver.h"

#include "InputPackage/OvDevice.h"

#include <utility>

namespace OvApplication {

namespace {

OvDeviceManager* createdManager()
{
  return OvDeviceManager::isCreated() ? &OvDeviceManager::get() : nullptr;
}

} // namespace

OvDeviceDriver::OvDeviceDriver() = default;

OvDeviceDriver::~OvDeviceDriver()
{
  // The devices that outlive the driver (held by others) no longer tell it of their end.
  for (OvRegisteredDevice& entry : mDevices)
    entry.getDevice()->removeWatcher(*this);
  // A driver that ends while registered leaves the manager's list, which would otherwise
  // name a freed driver to the next lookup or initialize.
  if (OvDeviceManager* manager = createdManager())
    manager->unregisterDeviceDriver(this);
}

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
    if (it->getDevice() == device)
      return it;
  return mDevices.end();
}

void OvDeviceDriver::registerDevice(OvDevice* device, bool immediate)
{
  if (device == nullptr)
    return;
  const auto found = findDevice(device);
  if (found != mDevices.end()) {
    found->mRegistrations.emplace_back(device);
    return;
  }
  mDevices.emplace_back();
  mDevices.back().mRegistrations.emplace_back(device);
  device->addWatcher(*this);
  if (OvDeviceManager* manager = createdManager())
    manager->insertTask(*device, OvFoundation::OvCompositeTask::cInvalidIndex,
                        immediate ? OvFoundation::OvCompositeTask::eActionImmediate
                                  : OvFoundation::OvCompositeTask::eActionNextUpdate);
}

bool OvDeviceDriver::takeRegistration(OvDevice* device, OvFoundation::OvRCPointer<OvDevice>& last)
{
  const auto found = findDevice(device);
  if (found == mDevices.end())
    return false;
  if (found->mRegistrations.size() > 1) {
    found->mRegistrations.pop_back();
    return false;
  }
  last = std::move(found->mRegistrations.back());
  mDevices.erase(found);
  device->removeWatcher(*this);
  if (OvDeviceManager* manager = createdManager()) {
    manager->removeTask(*device, OvFoundation::OvCompositeTask::eActionAnyTime);
    // A record names only a device that a driver lists: the caller may drop the device next.
    manager->detachDeviceInfo(device);
  }
  return true;
}

bool OvDeviceDriver::unregisterDevice(OvDevice* device)
{
  OvFoundation::OvRCPointer<OvDevice> last;
  if (!takeRegistration(device, last))
    return false;
  // The caller drops the last reference: handed over raw (the pointer lets go of it uncounted).
  last.release();
  return true;
}

void OvDeviceDriver::releaseDevice(OvDevice* device)
{
  OvFoundation::OvRCPointer<OvDevice> last;
  if (!takeRegistration(device, last))
    return;
  // Dropping the last reference ends the device unless someone else holds it.
  last = nullptr;
}

void OvDeviceDriver::deviceEnding(OvDevice& device)
{
  const auto found = findDevice(&device);
  if (found == mDevices.end())
    return;
  for (OvFoundation::OvRCPointer<OvDevice>& registration : found->mRegistrations)
    registration.release();
  mDevices.erase(found);
  if (OvDeviceManager* manager = createdManager())
    manager->detachDeviceInfo(&device);
}

void OvDeviceDriver::destroyAllDevices()
{
  std::vector<OvRegisteredDevice> devices = std::move(mDevices);
  mDevices.clear();
  OvDeviceManager* manager = createdManager();
  for (OvRegisteredDevice& entry : devices) {
    entry.getDevice()->removeWatcher(*this);
    if (manager != nullptr) {
      manager->removeTask(*entry.getDevice(), OvFoundation::OvCompositeTask::eActionAnyTime);
      manager->detachDeviceInfo(entry.getDevice());
    }
    // The driver's references go, one per registration; a device someone else holds lives on.
    entry.mRegistrations.clear();
  }
}

} // namespace OvApplication
