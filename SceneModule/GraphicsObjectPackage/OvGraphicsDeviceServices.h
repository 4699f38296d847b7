#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsObject;

// What graphics objects ask of the devices: the current device, the list of devices and the
// device objects they own. The graphics device manager installs its one instance while it
// exists, from its start to the end of its stop, so that get() is null exactly when there is
// no device manager; callers test it as they would test the manager. Main thread only.
class OV_SCENE_API OvGraphicsDeviceServices
{
public:
  virtual ~OvGraphicsDeviceServices();

  static OvGraphicsDeviceServices* get() { return msInstance; }
  // Replaces the installed instance (null removes it); the caller keeps ownership.
  static void install(OvGraphicsDeviceServices* services) { msInstance = services; }

  // Null when no device is current.
  virtual OvGraphicsDevice* editCurrent() = 0;
  virtual unsigned getNbGraphicsDevices() const = 0;
  virtual OvGraphicsDevice* editGraphicsDevice(unsigned index) = 0;
  // Makes the first active device current when none is; false when there is none.
  virtual bool makeADeviceCurrent() = 0;

  // The device object manager's calls, through the functions of the object's type.
  virtual void createDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device) = 0;
  virtual void destroyDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device) = 0;
  virtual void setDeviceObjectToGraphicsObject(const OvGraphicsObject& object, uint32_t handle) = 0;

  // Deletes a texture's device object and gives the device its memory back; anything but a
  // texture with a device object is left alone.
  virtual void destroyTextureDeviceObject(const OvGraphicsObject& texture, OvGraphicsDevice* device) = 0;

protected:
  OvGraphicsDeviceServices() = default;

private:
  static OvGraphicsDeviceServices* msInstance;
};

} // namespace OvGraphics
