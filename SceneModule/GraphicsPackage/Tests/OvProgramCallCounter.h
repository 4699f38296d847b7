#pragma once

// Counts the OpenGL calls of program binding and uniform upload, by putting counting
// wrappers in libepoxy's dispatch pointers. install() needs a current context.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdint>

namespace OvGraphics {
namespace Testing {

#define OV_COUNTED_UNIFORM_FUNCTIONS(X)                                                                                \
  X(glUniform1iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform1fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform2iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform2fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform3iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform3fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniform4iv, void, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                               \
  X(glUniform4fv, void, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                             \
  X(glUniformMatrix3fv, void, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                       \
  X(glUniformMatrix4fv, void, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))

class OvProgramCallCounter
{
public:
  OvProgramCallCounter() = default;
  OvProgramCallCounter(const OvProgramCallCounter&) = delete;
  OvProgramCallCounter& operator=(const OvProgramCallCounter&) = delete;
  ~OvProgramCallCounter() { uninstall(); }

  void install()
  {
    if (msInstalled)
      return;
#define OV_INSTALL(name, R, params, args)                                                                              \
  real().name = reinterpret_cast<decltype(real().name)>(lookUp(#name));                                                \
  saved().name = epoxy_##name;                                                                                         \
  epoxy_##name = &counted_##name;
    OV_COUNTED_UNIFORM_FUNCTIONS(OV_INSTALL)
    OV_INSTALL(glUseProgram, void, (GLuint a), (a))
#undef OV_INSTALL
    msInstalled = true;
    reset();
  }

  void uninstall()
  {
    if (!msInstalled)
      return;
#define OV_UNINSTALL(name, R, params, args) epoxy_##name = saved().name;
    OV_COUNTED_UNIFORM_FUNCTIONS(OV_UNINSTALL)
    OV_UNINSTALL(glUseProgram, void, (GLuint a), (a))
#undef OV_UNINSTALL
    msInstalled = false;
  }

  static void reset()
  {
    uniforms() = 0;
    binds() = 0;
  }
  static uint64_t getNbUniformCalls()
  {
    return uniforms();
  }
  static uint64_t getNbUseProgramCalls()
  {
    return binds();
  }

private:
  struct Pointers
  {
#define OV_POINTER(name, R, params, args) R(EPOXY_CALLSPEC* name) params = nullptr;
    OV_COUNTED_UNIFORM_FUNCTIONS(OV_POINTER)
    OV_POINTER(glUseProgram, void, (GLuint a), (a))
#undef OV_POINTER
  };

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
  static uint64_t& uniforms()
  {
    static uint64_t n = 0;
    return n;
  }
  static uint64_t& binds()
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
    ++uniforms();                                                                                                      \
    return real().name args;                                                                                           \
  }
  OV_COUNTED_UNIFORM_FUNCTIONS(OV_WRAPPER)
#undef OV_WRAPPER
  static void EPOXY_CALLSPEC counted_glUseProgram(GLuint a)
  {
    ++binds();
    real().glUseProgram(a);
  }

  static inline bool msInstalled = false;
};

} // namespace Testing
} // namespace OvGraphics
