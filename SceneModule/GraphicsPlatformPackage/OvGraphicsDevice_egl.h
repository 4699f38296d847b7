#pragma once

#include "GraphicsPlatformPackage/OvGraphicsDeviceCore.h"

namespace OvGraphics {

// The device's window-system layer on EGL without a window system (Mesa's surfaceless
// platform, else the default display): off-screen devices on EGL P-buffers and devices on the
// current EGL context. Compatibility-profile contexts sharing their objects with the first
// active device of the same layer (given at creation). Window canvases are not served.
class OV_SCENE_API OvGraphicsDevice_egl : public OvGraphicsDeviceCore
{
public:
  OvGraphicsDevice_egl();
  ~OvGraphicsDevice_egl() override;

  // The initialised EGL display shared by every EGL device; null when none can be had.
  // Terminated by closeDisplay when the graphics library stops; no device may be open then.
  static void* getDisplay();
  static void closeDisplay();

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
  void setSwapInterval(OvGraphicsDevice* device, int interval) override;
  void swapCanvas(OvGraphicsDevice* device) override;
  void destroyContext(OvGraphicsDevice* device) override;

protected:
  bool hasDisplay() const override;
  const char* getMissingDisplayReport() const override;
  bool hasCurrentContext() const override;
  bool createProbe(OvProbe& probe) override;
  bool makeProbeCurrent(const OvProbe& probe) override;
  void releaseProbe(const OvProbe& probe) override;
  void destroyProbe(const OvProbe& probe) override;
  void readWindowSystemExtensions() override;
  void* createCanvasBuffer(OvGraphicsDevice& device, unsigned width, unsigned height) override;
  void adoptCanvasBuffer(OvGraphicsDevice& device, void* buffer) override;
  void destroyCanvasBuffer(OvGraphicsDevice& device, void* buffer) override;
  bool isDeviceContextCurrent(const OvGraphicsDevice& device) const override;
};

} // namespace OvGraphics
