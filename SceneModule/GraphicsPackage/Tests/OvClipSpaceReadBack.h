#pragma once

// Beside the graphics tests' support, for the tests that call OpenGL themselves (through
// libepoxy, which the Qt-side tests cannot include): drawing in clip space on black over a
// whole canvas and reading back what was drawn.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace OvGraphics {
namespace Testing {

typedef std::array<unsigned char, 4> OvPixel;

// The state such tests draw in, set behind the device's back: a viewport over the canvas,
// identity matrices, and no lighting, depth test or blending.
inline void drawInClipSpace(unsigned width, unsigned height)
{
  glViewport(0, 0, GLsizei(width), GLsizei(height));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

// Clears the colour buffer to opaque black.
inline void clearToBlack()
{
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The RGBA pixels of the canvas's lower left width x height, bottom row first, once every
// draw before has finished.
inline std::vector<OvPixel> readPixels(unsigned width, unsigned height)
{
  glFinish();
  std::vector<OvPixel> pixels(size_t(width) * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Every component within `tolerance` of the expected one; the failure shows both pixels.
inline ::testing::AssertionResult near(const OvPixel& actual, const OvPixel& expected, int tolerance = 2)
{
  for (unsigned c = 0; c < 4; ++c)
    if (std::abs(int(actual[c]) - int(expected[c])) > tolerance)
      return ::testing::AssertionFailure()
             << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ", "
             << int(actual[3]) << ") instead of (" << int(expected[0]) << ", " << int(expected[1]) << ", "
             << int(expected[2]) << ", " << int(expected[3]) << ")";
  return ::testing::AssertionSuccess();
}

} // namespace Testing
} // namespace OvGraphics
