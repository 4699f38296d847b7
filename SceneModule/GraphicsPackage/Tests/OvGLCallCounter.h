#pragma once

// Counts the OpenGL calls through which the canvas units and the transform section change state, by putting
// counting wrappers in libepoxy's dispatch pointers. The real entry points are taken from
// the window system of the current context, so install() needs a current context.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdint>
#include <string>

namespace OvGraphics {
namespace Testing {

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

class OvGLCallCounter
{
public:
  OvGLCallCounter() = default;
  OvGLCallCounter(const OvGLCallCounter&) = delete;
  OvGLCallCounter& operator=(const OvGLCallCounter&) = delete;
  ~OvGLCallCounter() { uninstall(); }

  void install()
  {
    if (msInstalled)
      return;
#define OV_INSTALL(name, R, params, args)                                                                              \
  real().name = reinterpret_cast<decltype(real().name)>(lookUp(#name));                                                \
  saved().name = epoxy_##name;                                                                                         \
  epoxy_##name = &counted_##name;
    OV_COUNTED_GL_FUNCTIONS(OV_INSTALL)
#undef OV_INSTALL
    msInstalled = true;
    reset();
  }

  void uninstall()
  {
    if (!msInstalled)
      return;
#define OV_UNINSTALL(name, R, params, args) epoxy_##name = saved().name;
    OV_COUNTED_GL_FUNCTIONS(OV_UNINSTALL)
#undef OV_UNINSTALL
    msInstalled = false;
  }

  static void reset()
  {
    count() = 0;
#define OV_RESET(name, R, params, args) counts().name = 0;
    OV_COUNTED_GL_FUNCTIONS(OV_RESET)
#undef OV_RESET
  }
  static uint64_t getNbCalls()
  {
    return count();
  }
  // The calls of one counted function since the last reset; 0 for a name not counted.
  static uint64_t getNbCalls(const std::string& function)
  {
#define OV_FIND(name, R, params, args)                                                                                 \
  if (function == #name)                                                                                               \
    return counts().name;
    OV_COUNTED_GL_FUNCTIONS(OV_FIND)
#undef OV_FIND
    return 0;
  }

private:
  struct Pointers
  {
#define OV_POINTER(name, R, params, args) R(EPOXY_CALLSPEC* name) params = nullptr;
    OV_COUNTED_GL_FUNCTIONS(OV_POINTER)
#undef OV_POINTER
  };

  struct Counts
  {
#define OV_COUNT(name, R, params, args) uint64_t name = 0;
    OV_COUNTED_GL_FUNCTIONS(OV_COUNT)
#undef OV_COUNT
  };
  static Counts& counts()
  {
    static Counts c;
    return c;
  }

  static Pointers& real()
  {
    static Pointers p;
    return p;
  }
  static Pointers& saved()
  {
    static Pointers p;
    return p;
  }
  static uint64_t& count()
  {
    static uint64_t n = 0;
    return n;
  }

  static void* lookUp(const char* name)
  {
    if (glXGetCurrentContext() != nullptr)
      return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    return reinterpret_cast<void*>(eglGetProcAddress(name));
  }

#define OV_WRAPPER(name, R, params, args)                                                                              \
  static R EPOXY_CALLSPEC counted_##name params                                                                        \
  {                                                                                                                    \
    ++count();                                                                                                         \
    ++counts().name;                                                                                                   \
    return real().name args;                                                                                           \
  }
  OV_COUNTED_GL_FUNCTIONS(OV_WRAPPER)
#undef OV_WRAPPER

  static inline bool msInstalled = false;
};

} // namespace Testing
} // namespace OvGraphics
