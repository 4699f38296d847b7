#include "GraphicsPlatformPackage/Src/OvPlatformFormat.h"

#include <epoxy/gl.h>

namespace OvGraphics {
namespace Detail {

OvGraphicsDeviceFormat* buildFormatFromCurrentContext(const OvGraphicsDeviceFormat& requested)
{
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
  flag = GL_FALSE;
  glGetBooleanv(GL_STEREO, &flag);
  buffers.stereo = flag == GL_TRUE;
  return buildObtainedFormat(requested, buffers);
}

} // namespace Detail
} // namespace OvGraphics
