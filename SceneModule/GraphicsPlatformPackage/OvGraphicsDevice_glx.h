#pragma once

#include "GraphicsPlatformPackage/OvGraphicsDeviceCore.h"

namespace OvGraphics {

// The device's window-system layer on GLX: window contexts on X11 windows of the process's
// display connection, off-screen devices on GLX P-buffers, compatibility-profile contexts
// sharing their objects with the first active device of the same layer (given at creation).
class OV_SCENE_API OvGraphicsDevice_glx : public OvGraphicsDeviceCore
{
public:
  OvGraphicsDevice_glx();
  ~OvGraphicsDevice_glx() override;

  // The display connection used by every GLX device; null when no X server can be reached
  // or Xlib cannot be loaded (reported once: the library loads Xlib with the first opening).
  // Opened on first use (tried again after a failure), closed by closeDisplay when the
  // graphics library stops; no device may be open then. The first opening of a process waits
  // up to a second for a server that refuses connections while it resets.
  static void* getDisplay();
  static void closeDisplay();
  // True when the display can be opened; the connection is kept (see getDisplay).
  static bool isAvailable();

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
