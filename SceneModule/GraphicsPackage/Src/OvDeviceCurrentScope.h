#pragma once

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"

namespace OvGraphics {
namespace Detail {

// Makes a device's context current for the calls of a clean-up hook, which may run while
// another device is current, and restores the previous current device afterwards.
// isUsable() is false for a device without a context: the caller then sends nothing.
class OvDeviceCurrentScope
{
public:
  explicit OvDeviceCurrentScope(OvGraphicsDevice* device)
    : mManager(OvGraphicsDeviceManager::get())
    , mDevice(device)
    , mPrevious(nullptr)
    , mSwitched(false)
  {
    if (mManager == nullptr || mDevice == nullptr || !mDevice->isActive())
      return;
    mPrevious = mManager->editCurrent();
    if (mPrevious != mDevice) {
      mManager->setCurrent(mDevice, false);
      mSwitched = true;
    }
  }
  ~OvDeviceCurrentScope()
  {
    if (!mSwitched)
      return;
    if (mPrevious != nullptr)
      mManager->setCurrent(mPrevious, false);
    else
      mManager->releaseCurrent();
  }
  OvDeviceCurrentScope(const OvDeviceCurrentScope&) = delete;
  OvDeviceCurrentScope& operator=(const OvDeviceCurrentScope&) = delete;

  bool isUsable() const { return mManager != nullptr && mDevice != nullptr && mDevice->isActive(); }

private:
  OvGraphicsDeviceManager* mManager;
  OvGraphicsDevice* mDevice;
  OvGraphicsDevice* mPrevious;
  bool mSwitched;
};

} // namespace Detail
} // namespace OvGraphics
