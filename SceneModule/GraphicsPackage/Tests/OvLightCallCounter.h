#pragma once

// Counts the OpenGL calls through which the light section and its units change lighting
// state, by putting counting wrappers in libepoxy's dispatch pointers. The real entry points are taken from
// the window system of the current context, so install() needs a current context.

#include "OvGLCallCounting.h"

namespace OvGraphics {
namespace Testing {

#define OV_COUNTED_LIGHT_FUNCTIONS(X)                                                                                  \
  X(glEnable, void, (GLenum a), (a))                                                                                   \
  X(glDisable, void, (GLenum a), (a))                                                                                  \
  X(glLightf, void, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                        \
  X(glLightfv, void, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                                \
  X(glLightModeli, void, (GLenum a, GLint b), (a, b))                                                                  \
  X(glLightModelfv, void, (GLenum a, const GLfloat* b), (a, b))                                                        \
  X(glPushMatrix, void, (), ())                                                                                        \
  X(glPopMatrix, void, (), ())                                                                                         \
  X(glMatrixMode, void, (GLenum a), (a))                                                                               \
  X(glLoadIdentity, void, (), ())

OV_GL_CALL_COUNTER(OvLightCallCounter, OV_COUNTED_LIGHT_FUNCTIONS)

} // namespace Testing
} // namespace OvGraphics
