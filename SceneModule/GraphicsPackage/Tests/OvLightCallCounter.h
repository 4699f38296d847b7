#pragma once

// Counts the OpenGL calls through which the light section and its units change lighting
// state, by putting counting wrappers in libepoxy's dispatch pointers. The real entry points are taken from
// the window system of the current context, so install() needs a current context.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdint>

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

class OvLightCallCounter
{
public:
  OvLightCallCounter() = default;
  OvLightCallCounter(const OvLightCallCounter&) = delete;
  OvLightCallCounter& operator=(const OvLightCallCounter&) = delete;
  ~OvLightCallCounter() { uninstall(); }

  void install()
  {
    if (msInstalled)
      return;
#define OV_INSTALL(name, R, params, args)                                                                              \
  real().name = reinterpret_cast<decltype(real().name)>(lookUp(#name));                                                \
  saved().name = epoxy_##name;                                                                                         \
  epoxy_##name = &counted_##name;
    OV_COUNTED_LIGHT_FUNCTIONS(OV_INSTALL)
#undef OV_INSTALL
    msInstalled = true;
    reset();
  }

  void uninstall()
  {
    if (!msInstalled)
      return;
#define OV_UNINSTALL(name, R, params, args) epoxy_##name = saved().name;
    OV_COUNTED_LIGHT_FUNCTIONS(OV_UNINSTALL)
#undef OV_UNINSTALL
    msInstalled = false;
  }

  static void reset()
  {
    count() = 0;
  }
  static uint64_t getNbCalls()
  {
    return count();
  }

private:
  struct Pointers
  {
#define OV_POINTER(name, R, params, args) R(EPOXY_CALLSPEC* name) params = nullptr;
    OV_COUNTED_LIGHT_FUNCTIONS(OV_POINTER)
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
    return real().name args;                                                                                           \
  }
  OV_COUNTED_LIGHT_FUNCTIONS(OV_WRAPPER)
#undef OV_WRAPPER

  static inline bool msInstalled = false;
};

} // namespace Testing
} // namespace OvGraphics
