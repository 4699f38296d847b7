#pragma once

#include "GraphicsPackage/OvGraphicsDevicePImp.h"

namespace OvGraphics {

// The device's window-system layer on EGL without a window system (Mesa's surfaceless
// platform, else the default display): off-screen devices on EGL P-buffers and devices on the
// current EGL context. Compatibility-profile contexts sharing their objects with the first
// active device of the same layer (given at creation). Window canvases are not served.
class OV_SCENE_API OvGraphicsDevice_egl : public OvGraphicsDevicePImp
{
public:
  OvGraphicsDevice_egl();
  ~OvGraphicsDevice_egl() override;

  // The initialised EGL display shared by every EGL device; null when none can be had.
  // Terminated by closeDisplay when the graphics library stops; no device may be open then.
  static void* getDisplay();
  static void closeDisplay();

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
