#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <vector>

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsDeviceFormat;

// The window-system side of a device: creating, sharing, making current, swapping and
// destroying its OpenGL context, and off-screen buffers. Keeps no per-device state: the
// handles it makes live in the device (OvGraphicsDevice::OvPlatformHandles).
// Every operation runs on the thread that owns the contexts.
class OV_SCENE_API OvGraphicsDevicePImp : public OvFoundation::OvReferenceCounted
{
public:
  // Reads the OpenGL extensions and the graphics board once, through a context of its own
  // when none is current. The device argument is not used.
  virtual void readGPUInformation(OvGraphicsDevice* device) = 0;
  // Appends the attributes that choose a framebuffer configuration for `format`, ending with
  // the list terminator of the window system.
  virtual void createOffScreenAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                             std::vector<int>& list) = 0;
  virtual void createOffScreenExtendedAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                                     std::vector<int>& list) = 0;
  // Each returns false on failure (with a report), leaving the device without handles; on
  // success `obtained` receives a new format owned by the device.
  virtual bool createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                        OvGraphicsDeviceFormat*& obtained) = 0;
  virtual bool createWindowContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                   OvGraphicsDeviceFormat*& obtained) = 0;
  virtual bool createContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                             OvGraphicsDeviceFormat*& obtained) = 0;
  // The window-system connection on which off-screen buffers are made; null when none.
  virtual void* getOffScreenBufferDrawingContext(OvGraphicsDevice* device) const = 0;
  virtual void buildGraphicsDeviceFormat(OvGraphicsDevice* device, OvGraphicsDeviceFormat*& obtained,
                                         const OvGraphicsDeviceFormat& requested, int pixelFormatIndex) const = 0;
  virtual void makeCurrent(OvGraphicsDevice* device) = 0;
  virtual void releaseCurrent(OvGraphicsDevice* device) = 0;
  virtual void resizeCanvasBuffers(OvGraphicsDevice* device) = 0;
  virtual void bindCanvasAttachedTexture(OvGraphicsDevice* device) = 0;
  virtual void releaseCanvasAttachedTexture(OvGraphicsDevice* device) = 0;
  virtual void setSwapInterval(OvGraphicsDevice* device, int interval) = 0;
  virtual void swapCanvas(OvGraphicsDevice* device) = 0;
  virtual void destroyContext(OvGraphicsDevice* device) = 0;
  // Nothing to do where contexts share their objects from creation on.
  virtual void shareContext(OvGraphicsDevice* device) = 0;

  // Class-wide native and default implementations, null until set. Setting takes a reference
  // on the new object and releases the old one.
  static OvGraphicsDevicePImp* getNative();
  static void setNative(OvGraphicsDevicePImp* implementation);
  static OvGraphicsDevicePImp* getDefault();
  static void setDefault(OvGraphicsDevicePImp* implementation);
  // Puts the native implementation off until it is first asked for (through getNative, or
  // getDefault while the default is the native one): choosing it may open a window-system
  // connection, which a program that never draws does without. The default follows the native
  // implementation until setDefault replaces it; setNative drops a maker not yet used.
  typedef OvGraphicsDevicePImp* (*OvNativeMaker)();
  static void setNativeMaker(OvNativeMaker maker);

private:
  static OvFoundation::OvRCPointer<OvGraphicsDevicePImp> msNative;
  static OvFoundation::OvRCPointer<OvGraphicsDevicePImp> msDefault;
};

} // namespace OvGraphics
