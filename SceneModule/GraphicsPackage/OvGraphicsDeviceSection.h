#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;

// One of the device's sections: caches what the driver holds of its part of the state.
class OV_SCENE_API OvGraphicsDeviceSection
{
  friend class OvGraphicsDevice;

public:
  virtual ~OvGraphicsDeviceSection() = default;

  void invalidateState() { mFlags &= ~1u; }
  bool isStateValid() const { return (mFlags & 1u) != 0; }
  void resetState() { removeState(); }

  const OvGraphicsDevice* getGraphicsDevice() const { return mDevice; }
  OvGraphicsDevice* editGraphicsDevice() const { return mDevice; }

  virtual void initialize() { initializeState(); }
  virtual void finalize() { removeState(); }
  void initializeState()
  {
    removeState();
    synchronizeState();
  }
  // Forgets the cached state: the section assumes the driver holds its defaults; sends nothing.
  virtual void removeState() = 0;
  // Sends every cached state again.
  virtual void synchronizeState() = 0;
  // Registers, once per process, how objects of the section's types leave a device.
  virtual void registerTypeManager() = 0;

protected:
  OvGraphicsDeviceSection() = default;
  OvGraphicsDeviceSection(const OvGraphicsDeviceSection&) = default;
  OvGraphicsDeviceSection& operator=(const OvGraphicsDeviceSection&) = default;

  void setGraphicsDevice(OvGraphicsDevice* device)
  {
    mDevice = device;
    registerTypeManager();
  }

private:
  OvGraphicsDevice* mDevice = nullptr;
  uint8_t mFlags = 0;
};

} // namespace OvGraphics
