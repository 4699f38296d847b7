#pragma once

#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "ObjectPackage/OvError.h"

namespace OvGraphics {

class OvGraphicsDevice;
class OvGraphicsDevicePImp;

namespace Detail {

// The buffers a framebuffer configuration actually has.
struct OvObtainedBuffers
{
  int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
  bool doubleBuffered = false, stereo = false, floatComponents = false;
};

// The obtained format: the configuration's buffers with the requested size, layers, texture
// units and version. Reports the stereo error when stereo was asked for and not obtained.
inline OvGraphicsDeviceFormat* buildObtainedFormat(const OvGraphicsDeviceFormat& requested,
                                                   const OvObtainedBuffers& buffers)
{
  OvGraphicsDeviceFormat* obtained = new OvGraphicsDeviceFormat(
      requested.getBufferWidth(), requested.getBufferHeight(),
      static_cast<unsigned>(buffers.red + buffers.green + buffers.blue + buffers.alpha), buffers.alpha != 0,
      static_cast<unsigned>(buffers.depth), static_cast<unsigned>(buffers.stencil), buffers.doubleBuffered,
      buffers.stereo, requested.getNbLayers(), requested.getNbTextureUnits(), requested.getDeviceVersion(),
      buffers.floatComponents);
  if (requested.isStereo() && !obtained->isStereo())
    OvFoundation::OvError::create(
        "OvGraphicsDevice::buildGraphicsDeviceFormat() : The active stereo is not supported on this hardware.",
        OvFoundation::OvError::eNormal);
  return obtained;
}

// The obtained format of the current context, read from OpenGL itself.
OvGraphicsDeviceFormat* buildFormatFromCurrentContext(const OvGraphicsDeviceFormat& requested);

// What the GLX and EGL layers share when they open an off-screen device on the configuration
// they chose.

// The P-buffer's size: the canvas's, else the requested one, at most the configuration's
// largest where it names one (above 0), and at least 1 by 1.
void choosePbufferSize(const OvGraphicsDevice& device, const OvGraphicsDeviceFormat& requested, int maxWidth,
                       int maxHeight, unsigned& width, unsigned& height);

// Records the configuration in the device's handles, has the layer build the obtained format
// (owned by the caller) with the P-buffer's size, and gives the canvas that size.
void recordPbufferFormat(const OvGraphicsDevicePImp& layer, OvGraphicsDevice& device, void* configuration,
                         const OvGraphicsDeviceFormat& requested, unsigned width, unsigned height,
                         OvGraphicsDeviceFormat*& obtained);

// A P-buffer or context that cannot be made is a failure, never an empty success: frees the
// obtained format, clears the handles and reports. False.
bool failOffScreenCreation(OvGraphicsDevice& device, OvGraphicsDeviceFormat*& obtained);

// No platform object any more.
void clearPlatformHandles(OvGraphicsDevice& device);

} // namespace Detail
} // namespace OvGraphics
