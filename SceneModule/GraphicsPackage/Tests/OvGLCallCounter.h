/*
 * Lists the GL functions to be counted in one X-macro and hands that list to OV_GL_CALL_COUNTER,
 * which makes the class OvGLCallCounter from it. The macro walks the list once for each job:
 * pointer tables, counts, wrappers, install, uninstall, reset and the look-up by name. A function
 * is therefore added or dropped in the list alone. A user calls install() with a context current,
 * runs the code to be measured and reads getNbCalls(), with reset() between phases. The counts and
 * tables are static, so objects of the class share them.
 */
#pragma once

// Counts the OpenGL calls through which the canvas units and the transform section change state, by putting
// counting wrappers in libepoxy's dispatch pointers. The real entry points are taken from
// the window system of the current context, so install() needs a current context.

#include "OvGLCallCounting.h"

namespace OvGraphics {
namespace Testing {

// An entry is X(name, result, (parameters), (arguments)); the inner parentheses keep their commas
// from splitting it into more than four macro arguments. The letters in both groups must agree:
// the glFogi entry becomes a wrapper taking (GLenum a, GLint b) that ends in a call with (a, b).
// Functions without parameters, such as glPopMatrix, give () twice. The types must be those of
// libepoxy's own pointer, or storing the wrapper in it does not compile. A function left out of
// the list still reaches the driver but is not counted, as with glGetIntegerv.
#define OV_COUNTED_GL_FUNCTIONS(X)                                                                                     \
  X(glEnable, void, (GLenum a), (a))                                                                                   \
  X(glDisable, void, (GLenum a), (a))                                                                                  \
  X(glAlphaFunc, void, (GLenum a, GLfloat b), (a, b))                                                                  \
  X(glBlendFunc, void, (GLenum a, GLenum b), (a, b))                                                                   \
  X(glBlendFuncSeparate, void, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))                                 \
  X(glBlendEquation, void, (GLenum a), (a))                                                                            \
  X(glBlendEquationSeparate, void, (GLenum a, GLenum b), (a, b))                                                       \
  X(glBlendColor, void, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                    \
  X(glFogi, void, (GLenum a, GLint b), (a, b))                                                                         \
  X(glFogf, void, (GLenum a, GLfloat b), (a, b))                                                                       \
  X(glFogfv, void, (GLenum a, const GLfloat* b), (a, b))                                                               \
  X(glScissor, void, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                           \
  X(glColorMask, void, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                             \
  X(glClearColor, void, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                    \
  X(glClearDepth, void, (GLdouble a), (a))                                                                             \
  X(glDepthFunc, void, (GLenum a), (a))                                                                                \
  X(glDepthMask, void, (GLboolean a), (a))                                                                             \
  X(glPolygonOffset, void, (GLfloat a, GLfloat b), (a, b))                                                             \
  X(glClear, void, (GLbitfield a), (a))                                                                                \
  X(glStencilFunc, void, (GLenum a, GLint b, GLuint c), (a, b, c))                                                     \
  X(glStencilOp, void, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                      \
  X(glStencilMask, void, (GLuint a), (a))                                                                              \
  X(glClearStencil, void, (GLint a), (a))                                                                              \
  X(glMatrixMode, void, (GLenum a), (a))                                                                               \
  X(glLoadMatrixf, void, (const GLfloat* a), (a))                                                                      \
  X(glPushMatrix, void, (), ())                                                                                        \
  X(glPopMatrix, void, (), ())                                                                                         \
  X(glClipPlane, void, (GLenum a, const GLdouble* b), (a, b))                                                          \
  X(glViewport, void, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                          \
  X(glDepthRange, void, (GLdouble a, GLdouble b), (a, b))                                                              \
  X(glActiveTexture, void, (GLenum a), (a))                                                                            \
  X(glBindTexture, void, (GLenum a, GLuint b), (a, b))                                                                 \
  X(glTexParameteri, void, (GLenum a, GLenum b, GLint c), (a, b, c))                                                   \
  X(glTexParameterf, void, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                 \
  X(glTexEnvi, void, (GLenum a, GLenum b, GLint c), (a, b, c))                                                         \
  X(glTexEnvfv, void, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                               \
  X(glTexImage2D, void,                                                                                                \
    (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h, const void* i),                    \
    (a, b, c, d, e, f, g, h, i))                                                                                       \
  X(glTexGeni, void, (GLenum a, GLenum b, GLint c), (a, b, c))                                                         \
  X(glTexGenfv, void, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                               \
  X(glLoadIdentity, void, (), ())

// No further members follow the list here. After a reset, two calls of glEnable and one of
// glBlendFunc make getNbCalls() 3, getNbCalls("glEnable") 2 and getNbCalls("glFlush") 0, as
// glFlush is not in the list. The header can go into several source files: the members are inline,
// so the program has one set of tables and counts for the class.
OV_GL_CALL_COUNTER(OvGLCallCounter, OV_COUNTED_GL_FUNCTIONS)

} // namespace Testing
} // namespace OvGraphics
