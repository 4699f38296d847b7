#pragma once

#include "GraphicsPackage/OvGraphicsDevicePImp.h"

namespace OvGraphics {

// The device's window-system layer on GLX: window contexts on X11 windows of the process's
// display connection, off-screen devices on GLX P-buffers, compatibility-profile contexts
// sharing their objects with the first active device of the same layer (given at creation).
class OV_SCENE_API OvGraphicsDevice_glx : public OvGraphicsDevicePImp
{
public:
  OvGraphicsDevice_glx();
  ~OvGraphicsDevice_glx() override;

  // The display connection used by every GLX device; null when no X server can be reached.
  // Opened on first use (tried again after a failure), closed by closeDisplay when the
  // graphics library stops; no device may be open then. The first opening of a process waits
  // up to a second for a server that refuses connections while it resets.
  static void* getDisplay();
  static void closeDisplay();
  // True when the display can be opened; the connection is kept (see getDisplay).
  static bool isAvailable();

  void readGPUInformation(OvGraphicsDevice* device) override;
  void createOffScreenAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                     std::vector<int>& list) override;
  void createOffScreenExtendedAttributesList(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& format,
                                             std::vector<int>& list) override;
  bool createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                OvGraphicsDeviceFormat*& obtained) override;
  bool createWindowContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                           OvGraphicsDeviceFormat*& obtained) override;
  bool createContext(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                     OvGraphicsDeviceFormat*& obtained) override;
  void* getOffScreenBufferDrawingContext(OvGraphicsDevice* device) const override;
  void buildGraphicsDeviceFormat(OvGraphicsDevice* device, OvGraphicsDeviceFormat*& obtained,
                                 const OvGraphicsDeviceFormat& requested, int pixelFormatIndex) const override;
  void makeCurrent(OvGraphicsDevice* device) override;
  void releaseCurrent(OvGraphicsDevice* device) override;
  void resizeCanvasBuffers(OvGraphicsDevice* device) override;
  void bindCanvasAttachedTexture(OvGraphicsDevice* device) override;
  void releaseCanvasAttachedTexture(OvGraphicsDevice* device) override;
  void setSwapInterval(OvGraphicsDevice* device, int interval) override;
  void swapCanvas(OvGraphicsDevice* device) override;
  void destroyContext(OvGraphicsDevice* device) override;
  void shareContext(OvGraphicsDevice* device) override;
};

} // namespace OvGraphics
