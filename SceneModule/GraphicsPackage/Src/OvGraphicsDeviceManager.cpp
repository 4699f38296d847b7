/*
 * Keeps the list of graphics devices, the one that is current and the boards, all behind a single
 * process-wide manager. createDevice adds a device to the list once it is initialised,
 * destroyDevice takes it out and deletes it, and setCurrent decides which one drawing goes to.
 * Graphics objects reach all this through a small stateless adapter, installed by
 * initializeSingleton and taken away by finalizeSingleton, so device services are there only
 * between those two calls.
 */
#include "GraphicsPackage/OvGraphicsDeviceManager.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"

#include <algorithm>

using namespace OvGraphics;

OvGraphicsDeviceManager* OvGraphicsDeviceManager::msInstance = nullptr;
void* OvGraphicsDeviceManager::msApplicationInstance = nullptr;

OvGraphicsDeviceManager::~OvGraphicsDeviceManager()
{
  // The stop drops a read still put off; none is run for boards about to go.
  for (OvGraphicsBoard* board : mBoards)
    delete board;
}

namespace {

// The devices as graphics objects see them, answered by the manager.
class OvDeviceManagerServices final : public OvGraphicsDeviceServices
{
public:
  OvGraphicsDevice* editCurrent() override { return OvGraphicsDeviceManager::get()->editCurrent(); }
  unsigned getNbGraphicsDevices() const override { return OvGraphicsDeviceManager::get()->getNbGraphicsDevices(); }
  OvGraphicsDevice* editGraphicsDevice(unsigned index) override
  {
    return OvGraphicsDeviceManager::get()->editGraphicsDevice(index);
  }

  // A device that is already current is kept. Otherwise the first active one in index order is
  // taken: with device 0 inactive and devices 1 and 2 active, device 1 becomes current. The result
  // is false when no device is active.
  bool makeADeviceCurrent() override
  {
    OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
    if (devices->getCurrent() != nullptr)
      return true;
    for (unsigned i = 0; i < devices->getNbGraphicsDevices(); ++i) {
      OvGraphicsDevice* device = devices->editGraphicsDevice(i);
      if (device->isActive()) {
        devices->setCurrent(device, false);
        return devices->getCurrent() != nullptr;
      }
    }
    return false;
  }

  void createDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device) override
  {
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().createDeviceObject(object, device);
  }
  void destroyDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device) override
  {
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().destroyDeviceObject(object, device);
  }
  void setDeviceObjectToGraphicsObject(const OvGraphicsObject& object, uint32_t handle) override
  {
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(object, handle);
  }

  // Textures go to the texture section here, not to the device object manager that serves the two
  // calls above.
  void destroyTextureDeviceObject(const OvGraphicsObject& texture, OvGraphicsDevice* device) override
  {
    OvTextureSection::destroyTextureDeviceObject(texture, device);
  }
};

// Has static storage, so the pointer handed to install stays valid until finalizeSingleton
// replaces it with null.
OvDeviceManagerServices gDeviceManagerServices;

} // namespace

void OvGraphicsDeviceManager::initializeSingleton()
{
  // A second call keeps the existing manager and its devices, and just installs the services
  // again.
  if (msInstance == nullptr)
    msInstance = new OvGraphicsDeviceManager;
  OvGraphicsDeviceServices::install(&gDeviceManagerServices);
}

void OvGraphicsDeviceManager::finalizeSingleton()
{
  delete msInstance;
  // With the pointer cleared, a later initializeSingleton builds a new manager.
  msInstance = nullptr;
  // Objects the manager's end releases still reach the devices.
  OvGraphicsDeviceServices::install(nullptr);
}

// Returns null on failure, and then neither the canvas nor the list has seen the device. On
// success the canvas is dereferenced, so it must not be null.
OvGraphicsDevice* OvGraphicsDeviceManager::createDevice(OvCanvas* canvas, const OvGraphicsDeviceFormat& format,
                                                        bool fromCurrentContext)
{
  OvGraphicsDevice* device = new OvGraphicsDevice;
  if (!device->initialize(canvas, format, fromCurrentContext)) {
    // Initialisation may fail after the device was made current; the pointer is cleared before the
    // delete so that it does not dangle.
    if (mCurrent == device)
      mCurrent = nullptr;
    delete device;
    return nullptr;
  }
  canvas->setGraphicsDevice(device);
  mDevices.push_back(device);
  return device;
}

bool OvGraphicsDeviceManager::destroyDevice(OvGraphicsDevice& device)
{
  const auto found = std::find(mDevices.begin(), mDevices.end(), &device);
  device.finalize();
  // A device that is not in the list is finalised but not deleted, and stays with whoever made it.
  if (found == mDevices.end())
    return true;
  mDevices.erase(found);
  if (mCurrent == &device)
    mCurrent = nullptr;
  // An end of the device waiting for a frame (a canvas finalised during it) has nothing to end.
  OvFrameEnds::forget(&device);
  delete &device;
  // Still set only when another device was current. Destroying A while B is current leaves B in
  // the list but releases it, so no device is current on return and the caller has to choose one
  // again.
  if (mCurrent != nullptr) {
    mCurrent->releaseCurrent();
    mCurrent = nullptr;
  }
  return true;
}

// Without force, a null, inactive or already current device is ignored. With force, null clears
// the current device, and the same device is made current once more.
void OvGraphicsDeviceManager::setCurrent(OvGraphicsDevice* device, bool force)
{
  if (!force && (device == nullptr || device == mCurrent || !device->isActive()))
    return;
  // The old device is released only when nothing replaces it; a switch from A to B goes straight
  // to B's makeCurrent.
  if (mCurrent != nullptr && device == nullptr)
    mCurrent->releaseCurrent();
  mCurrent = device;
  if (mCurrent != nullptr)
    mCurrent->makeCurrent();
}

void OvGraphicsDeviceManager::releaseCurrent()
{
  if (mCurrent != nullptr)
    mCurrent->releaseCurrent();
  mCurrent = nullptr;
}

// Gives the first active device in creation order, or null. A null exclusion rules out none, and
// unless off-screen devices are accepted the canvas must have a window.
OvGraphicsDevice* OvGraphicsDeviceManager::editActiveGraphicsDevice(const OvGraphicsDevice* excluded,
                                                                    bool acceptOffScreen)
{
  for (OvGraphicsDevice* device : mDevices) {
    if (!device->isActive() || device == excluded)
      continue;
    if (acceptOffScreen || (device->getCanvas() != nullptr && device->getCanvas()->hasWindow()))
      return device;
  }
  return nullptr;
}

unsigned OvGraphicsDeviceManager::getNbActiveGraphicsDevices() const
{
  return static_cast<unsigned>(
      std::count_if(mDevices.begin(), mDevices.end(), [](const OvGraphicsDevice* d) { return d->isActive(); }));
}

void OvGraphicsDeviceManager::enumerateGraphicsBoard()
{
  // Adds one board only to an empty list, so repeated calls do not pile boards up.
  if (mBoards.empty())
    mBoards.push_back(new OvGraphicsBoard);
}

void OvGraphicsDeviceManager::clearGraphicsBoard()
{
  // A read put off at start-up enumerates the boards: it runs now, before the clear, never
  // after it.
  OvGraphics::OpenGL::readDeferredRecord();
  for (OvGraphicsBoard* board : mBoards)
    delete board;
  // Drops the deleted pointers and lets the next enumeration make a fresh board.
  mBoards.clear();
}
