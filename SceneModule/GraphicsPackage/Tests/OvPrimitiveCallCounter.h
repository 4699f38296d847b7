#pragma once

// Counts the OpenGL calls through which the primitive section binds, sends and draws, by
// putting counting wrappers in libepoxy's dispatch pointers. The real entry points are taken
// from the window system of the current context, so install() needs a current context.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdint>
#include <string>

namespace OvGraphics {
namespace Testing {

#define OV_COUNTED_PRIMITIVE_FUNCTIONS(X)                                                                              \
  X(glEnable, void, (GLenum a), (a))                                                                                   \
  X(glDisable, void, (GLenum a), (a))                                                                                  \
  X(glBindBuffer, void, (GLenum a, GLuint b), (a, b))                                                                  \
  X(glGenBuffers, void, (GLsizei a, GLuint * b), (a, b))                                                               \
  X(glDeleteBuffers, void, (GLsizei a, const GLuint* b), (a, b))                                                       \
  X(glBufferData, void, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                               \
  X(glBufferSubData, void, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                          \
  X(glVertexPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                                \
  X(glNormalPointer, void, (GLenum a, GLsizei b, const void* c), (a, b, c))                                            \
  X(glColorPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                                 \
  X(glTexCoordPointer, void, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                              \
  X(glEnableClientState, void, (GLenum a), (a))                                                                        \
  X(glDisableClientState, void, (GLenum a), (a))                                                                       \
  X(glClientActiveTexture, void, (GLenum a), (a))                                                                      \
  X(glDrawElements, void, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                                \
  X(glDrawArrays, void, (GLenum a, GLint b, GLsizei c), (a, b, c))                                                     \
  X(glDrawElementsInstanced, void, (GLenum a, GLsizei b, GLenum c, const void* d, GLsizei e), (a, b, c, d, e))         \
  X(glDrawArraysInstanced, void, (GLenum a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                              \
  X(glPolygonMode, void, (GLenum a, GLenum b), (a, b))                                                                 \
  X(glShadeModel, void, (GLenum a), (a))                                                                               \
  X(glCullFace, void, (GLenum a), (a))                                                                                 \
  X(glFrontFace, void, (GLenum a), (a))                                                                                \
  X(glPointSize, void, (GLfloat a), (a))                                                                               \
  X(glLineWidth, void, (GLfloat a), (a))                                                                               \
  X(glLineStipple, void, (GLint a, GLushort b), (a, b))                                                                \
  X(glCallList, void, (GLuint a), (a))                                                                                 \
  X(glNewList, void, (GLuint a, GLenum b), (a, b))                                                                     \
  X(glDeleteLists, void, (GLuint a, GLsizei b), (a, b))                                                                \
  X(glVertexAttribPointer, void, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),                 \
    (a, b, c, d, e, f))                                                                                                \
  X(glEnableVertexAttribArray, void, (GLuint a), (a))                                                                  \
  X(glDisableVertexAttribArray, void, (GLuint a), (a))

class OvPrimitiveCallCounter
{
public:
  OvPrimitiveCallCounter() = default;
  OvPrimitiveCallCounter(const OvPrimitiveCallCounter&) = delete;
  OvPrimitiveCallCounter& operator=(const OvPrimitiveCallCounter&) = delete;
  ~OvPrimitiveCallCounter() { uninstall(); }

  void install()
  {
    if (msInstalled)
      return;
#define OV_INSTALL(name, R, params, args)                                                                              \
  real().name = reinterpret_cast<decltype(real().name)>(lookUp(#name));                                                \
  saved().name = epoxy_##name;                                                                                         \
  epoxy_##name = &counted_##name;
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_INSTALL)
#undef OV_INSTALL
    msInstalled = true;
    reset();
  }

  void uninstall()
  {
    if (!msInstalled)
      return;
#define OV_UNINSTALL(name, R, params, args) epoxy_##name = saved().name;
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_UNINSTALL)
#undef OV_UNINSTALL
    msInstalled = false;
  }

  static void reset()
  {
    count() = 0;
#define OV_RESET(name, R, params, args) counts().name = 0;
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_RESET)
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
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_FIND)
#undef OV_FIND
    return 0;
  }

private:
  struct Pointers
  {
#define OV_POINTER(name, R, params, args) R(EPOXY_CALLSPEC* name) params = nullptr;
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_POINTER)
#undef OV_POINTER
  };

  struct Counts
  {
#define OV_COUNT(name, R, params, args) uint64_t name = 0;
    OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_COUNT)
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
  OV_COUNTED_PRIMITIVE_FUNCTIONS(OV_WRAPPER)
#undef OV_WRAPPER

  static inline bool msInstalled = false;
};

} // namespace Testing
} // namespace OvGraphics
