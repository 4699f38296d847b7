#pragma once

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"

#include <epoxy/gl.h>

#include <array>

namespace OvScene {
namespace Testing {

// One pixel of the current device's colour buffer, after the GL commands so far completed.
inline std::array<unsigned char, 4> readPixel(int x, int y)
{
  glFinish();
  std::array<unsigned char, 4> pixel = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

} // namespace Testing
} // namespace OvScene
