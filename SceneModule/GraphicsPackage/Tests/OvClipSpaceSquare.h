#pragma once

// Beside the graphics tests' support, for the tests that call OpenGL themselves (through
// libepoxy, which the Qt-side tests cannot include).

#include <epoxy/gl.h>

namespace OvGraphics {
namespace Testing {

// Clip space's square drawn in immediate mode, in the current colour: under identity matrices
// it covers the viewport.
inline void drawClipSpaceSquare()
{
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
}

} // namespace Testing
} // namespace OvGraphics
