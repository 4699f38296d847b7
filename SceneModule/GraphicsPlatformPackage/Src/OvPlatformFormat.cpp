/*
 * Shared steps for opening an off-screen device and describing the buffers it got. The size is
 * chosen first, then the configuration is recorded and the format built with that size; the
 * failure path frees the format and resets the handles.
 */
#include "GraphicsPlatformPackage/Src/OvPlatformFormat.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDevicePImp.h"
#include "ObjectPackage/OvException.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>

namespace OvGraphics {
namespace Detail {

OvGraphicsDeviceFormat* buildFormatFromCurrentContext(const OvGraphicsDeviceFormat& requested)
{
  // The queries read the context current on this thread, so one must be current. floatComponents
  // is not queried and stays false.
  OvObtainedBuffers buffers;
  glGetIntegerv(GL_RED_BITS, &buffers.red);
  glGetIntegerv(GL_GREEN_BITS, &buffers.green);
  glGetIntegerv(GL_BLUE_BITS, &buffers.blue);
  glGetIntegerv(GL_ALPHA_BITS, &buffers.alpha);
  glGetIntegerv(GL_DEPTH_BITS, &buffers.depth);
  glGetIntegerv(GL_STENCIL_BITS, &buffers.stencil);
  GLboolean flag = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &flag);
  buffers.doubleBuffered = flag == GL_TRUE;
  // Reset so that a query that writes nothing cannot repeat the double-buffer answer.
  flag = GL_FALSE;
  glGetBooleanv(GL_STEREO, &flag);
  buffers.stereo = flag == GL_TRUE;
  return buildObtainedFormat(requested, buffers);
}

void choosePbufferSize(const OvGraphicsDevice& device, const OvGraphicsDeviceFormat& requested, int maxWidth,
                       int maxHeight, unsigned& width, unsigned& height)
{
  const OvCanvas* canvas = device.getCanvas();
  width = canvas != nullptr ? canvas->getWidth() : requested.getBufferWidth();
  height = canvas != nullptr ? canvas->getHeight() : requested.getBufferHeight();
  // Testing the sign before the cast keeps a negative limit from becoming a huge unsigned one.
  // Width 4000 with limit 2048 gives 2048.
  if (maxWidth > 0)
    width = std::min(width, static_cast<unsigned>(maxWidth));
  if (maxHeight > 0)
    height = std::min(height, static_cast<unsigned>(maxHeight));
  width = std::max(width, 1u);
  height = std::max(height, 1u);
}

void recordPbufferFormat(const OvGraphicsDevicePImp& layer, OvGraphicsDevice& device, void* configuration,
                         const OvGraphicsDeviceFormat& requested, unsigned width, unsigned height,
                         OvGraphicsDeviceFormat*& obtained)
{
  // Stored before the layer is called, since the layer is passed the device and not the
  // configuration.
  device.editPlatformHandles().configuration = configuration;
  layer.buildGraphicsDeviceFormat(&device, obtained, requested, 0);
  // buildObtainedFormat copies the requested size, which can differ from the clamped one.
  obtained->setBufferWidth(width);
  obtained->setBufferHeight(height);
  if (OvCanvas* canvas = device.editCanvas())
    canvas->setSize(width, height, false);
}

bool failOffScreenCreation(OvGraphicsDevice& device, OvGraphicsDeviceFormat*& obtained)
{
  // Deleting null does nothing, so failing before a format exists is fine.
  delete obtained;
  obtained = nullptr;
  clearPlatformHandles(device);
  OvFoundation::OvException::create("OvGraphicsDevice::createContext => off screen buffer creation failed");
  return false;
}

void clearPlatformHandles(OvGraphicsDevice& device)
{
  device.editPlatformHandles() = OvGraphicsDevice::OvPlatformHandles();
}

} // namespace Detail
} // namespace OvGraphics
