#pragma once

#include "GraphicsPackage/OvGraphicsDevicePImp.h"

namespace OvGraphics {

// What the window-system layers of the device share: reading the GPU information through a
// passing 1x1 P-buffer context, replacing the canvas's P-buffer when the canvas is resized,
// and the steps every layer takes alike (the canvas's frame copied into its attached texture,
// contexts that share their objects from creation on). Each layer gives the window-system calls as its
// primitives; the flows here are the only ones.
class OV_SCENE_API OvGraphicsDeviceCore : public OvGraphicsDevicePImp
{
public:
  ~OvGraphicsDeviceCore() override;

  // A current context belongs to its caller: it is neither replaced nor released, and nothing
  // is read. Otherwise the extensions are read from a passing context, with a report when no
  // display or no context can be had.
  void readGPUInformation(OvGraphicsDevice* device) override;
  // A new P-buffer of the canvas's size replaces the device's (made current again when the
  // device's context was); the old one stays in use, with a report, when none can be had.
  // Nothing for a window canvas or a device without a P-buffer.
  void resizeCanvasBuffers(OvGraphicsDevice* device) override;
  // A canvas with an attached texture: the frame just drawn (the layers leave such a canvas
  // unswapped, so the buffer drawn into) replaces the first level of the texture,
  // through texture unit 0, whose state is put back; mipmaps are built again when the texture
  // samples them. A failure is reported ("... => Render To Texture failed") and the frame
  // stays drawn. Nothing for any other canvas.
  void bindCanvasAttachedTexture(OvGraphicsDevice* device) override;
  // Nothing: the texture holds a copy, not the device's buffer.
  void releaseCanvasAttachedTexture(OvGraphicsDevice* device) override;
  // Contexts share their objects from creation on (createCompatibilityContext).
  void shareContext(OvGraphicsDevice* device) override;

protected:
  OvGraphicsDeviceCore();

  // The passing context of readGPUInformation.
  struct OvProbe
  {
    void* configuration = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
  };

  // The display the layer's devices use; false when none can be had.
  virtual bool hasDisplay() const = 0;
  // "No <kind> display can be <opened or initialized>": what readGPUInformation reports
  // without a display.
  virtual const char* getMissingDisplayReport() const = 0;
  // Whether any context of the layer is current on this thread.
  virtual bool hasCurrentContext() const = 0;
  // A 1x1 P-buffer and a context on it (either may stay null when it cannot be made). False
  // when the layer reported a failure of its own and nothing is left to destroy.
  virtual bool createProbe(OvProbe& probe) = 0;
  virtual bool makeProbeCurrent(const OvProbe& probe) = 0;
  virtual void releaseProbe(const OvProbe& probe) = 0;
  // The context, then the surface, where made.
  virtual void destroyProbe(const OvProbe& probe) = 0;
  // The window-system flags of the supported extensions, with the probe current.
  virtual void readWindowSystemExtensions() = 0;

  // A P-buffer of the device's configuration and this size; null when none can be made.
  virtual void* createCanvasBuffer(OvGraphicsDevice& device, unsigned width, unsigned height) = 0;
  // The device's handles take the buffer (and the canvas its name where the layer gives one).
  virtual void adoptCanvasBuffer(OvGraphicsDevice& device, void* buffer) = 0;
  virtual void destroyCanvasBuffer(OvGraphicsDevice& device, void* buffer) = 0;
  // Whether the device's context is the current one.
  virtual bool isDeviceContextCurrent(const OvGraphicsDevice& device) const = 0;
};

} // namespace OvGraphics
