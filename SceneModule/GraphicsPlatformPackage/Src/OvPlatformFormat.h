#pragma once

#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "ObjectPackage/OvError.h"

namespace OvGraphics {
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

} // namespace Detail
} // namespace OvGraphics
