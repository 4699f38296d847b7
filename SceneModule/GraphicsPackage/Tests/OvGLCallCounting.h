/*
 * Generates classes that slip a counting function between the callers of OpenGL and the driver.
 * libepoxy sends a GL call through a global pointer named epoxy_ plus the function's name.
 * install() looks up the driver's address into real(), keeps the old pointer in saved() and aims
 * the global at a static wrapper, which counts and then forwards to real(); uninstall() puts the
 * saved pointers back. Wrappers are plain functions without an object, so the tables are static.
 * Two classes with overlapping lists must be uninstalled in the reverse order of installing, as
 * each restores the pointers it found.
 */
#pragma once

// Counting wrappers for OpenGL calls, put in libepoxy's dispatch pointers. A counter class is
// made from a list of the functions it counts:
//
//   #define MY_FUNCTIONS(X) X(glEnable, void, (GLenum a), (a)) X(glClear, void, (GLbitfield a), (a))
//   OV_GL_CALL_COUNTER(OvMyCallCounter, MY_FUNCTIONS)
//
// Each entry gives the name, the result type, the parameters and the arguments. Further
// members of the class may follow the list. The real entry points are taken from the window
// system of the current context, so install() needs a current context.

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdint>
#include <string>

namespace OvGraphics {
namespace Testing {

// Asks the window system for the address instead of taking libepoxy's present pointer. Before a
// function's first use that pointer holds a stub, which finds the function and works through the
// same pointer. By then the pointer would hold the wrapper, so forwarding to the stub would not
// reliably reach the driver.
inline void* lookUpGLFunction(const char* name)
{
  // The current context is a matter of the calling thread. A null answer means that no GLX context
  // is current on it, and the look-up goes to EGL.
  if (glXGetCurrentContext() != nullptr)
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
  // The functions counted are mostly core ones, so this needs an EGL that answers for core
  // functions as well as extensions, as EGL_KHR_get_all_proc_addresses grants.
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace Testing
} // namespace OvGraphics

// The old pointer must be saved before the wrapper replaces it; the other way round, saved() would
// hold the wrapper and uninstalling would change nothing. Beside # and ## the name keeps its
// spelling, so glClear is looked up as "glClear" and pasted to epoxy_glClear. Elsewhere libepoxy's
// own define turns it into epoxy_glClear, which is harmless because the members of the tables are
// declared through the same expansion. Passing the list through a further macro layer would expand
// the name too early and break the look-up.
#define OV_GL_COUNTER_INSTALL(name, R, params, args)                                                                   \
  real().name = reinterpret_cast<decltype(real().name)>(::OvGraphics::Testing::lookUpGLFunction(#name));               \
  saved().name = epoxy_##name;                                                                                         \
  epoxy_##name = &counted_##name;
// Restores the pointer found by install(), not the driver address in real(), so a function that
// libepoxy had not yet looked up goes back to that state.
#define OV_GL_COUNTER_UNINSTALL(name, R, params, args) epoxy_##name = saved().name;
// Touches the counts only; the wrappers stay in place, so counting goes on from 0.
#define OV_GL_COUNTER_RESET(name, R, params, args) counts().name = 0;
// Becomes one if per listed function. Whole strings are compared, so "glClear" does not pick up
// the count of glClearColor or glClearDepth. The macro relies on a parameter called function in
// the method around it.
#define OV_GL_COUNTER_FIND(name, R, params, args)                                                                      \
  if (function == #name)                                                                                               \
    return counts().name;
// Declares one typed pointer, for glDepthFunc a pointer to void(GLenum a). EPOXY_CALLSPEC gives it
// the calling convention of libepoxy's pointers, which the assignments in both directions need.
#define OV_GL_COUNTER_POINTER(name, R, params, args) R(EPOXY_CALLSPEC* name) params = nullptr;
// The counts are plain integers without a lock, so counted calls, resets and reads belong on one
// thread.
#define OV_GL_COUNTER_COUNT(name, R, params, args) uint64_t name = 0;
// Counts first and forwards afterwards, so a call counts even if OpenGL rejects it or it sets a
// value already in force. The wrapper is static because a member function with an object could not
// be stored in a plain function pointer. Returning the call works for void results too, so one
// form serves every entry.
#define OV_GL_COUNTER_WRAPPER(name, R, params, args)                                                                   \
  static R EPOXY_CALLSPEC counted_##name params                                                                        \
  {                                                                                                                    \
    ++total();                                                                                                         \
    ++counts().name;                                                                                                   \
    return real().name args;                                                                                           \
  }

// The installed flag makes a second install() do nothing; without it saved() would take in the
// wrappers and the old pointers would be lost. The flag belongs to the class, so the end of any
// object uninstalls, whichever object installed: keep one counter alive at a time. Copying is
// barred for the same reason. install() starts from zero counts, and uninstall() leaves them
// readable. Extra members land in the public part. Notes inside the body must be block comments,
// as a line comment would swallow the continued lines after it.
#define OV_GL_CALL_COUNTER(Class, FUNCTIONS, ...)                                                                      \
  class Class                                                                                                          \
  {                                                                                                                    \
  public:                                                                                                              \
    Class() = default;                                                                                                 \
    Class(const Class&) = delete;                                                                                      \
    Class& operator=(const Class&) = delete;                                                                           \
    ~Class() { uninstall(); }                                                                                          \
                                                                                                                       \
    void install()                                                                                                     \
    {                                                                                                                  \
      if (msInstalled)                                                                                                 \
        return;                                                                                                        \
      FUNCTIONS(OV_GL_COUNTER_INSTALL)                                                                                 \
      msInstalled = true;                                                                                              \
      reset();                                                                                                         \
    }                                                                                                                  \
    void uninstall()                                                                                                   \
    {                                                                                                                  \
      if (!msInstalled)                                                                                                \
        return;                                                                                                        \
      FUNCTIONS(OV_GL_COUNTER_UNINSTALL)                                                                               \
      msInstalled = false;                                                                                             \
    }                                                                                                                  \
    static void reset()                                                                                                \
    {                                                                                                                  \
      total() = 0;                                                                                                     \
      FUNCTIONS(OV_GL_COUNTER_RESET)                                                                                   \
    }                                                                                                                  \
    /* The counted calls since the last reset, of all functions or of one (0 for a name not counted). */               \
    static uint64_t getNbCalls() { return total(); }                                                                   \
    static uint64_t getNbCalls(const std::string& function)                                                            \
    {                                                                                                                  \
      FUNCTIONS(OV_GL_COUNTER_FIND)                                                                                    \
      return 0;                                                                                                        \
    }                                                                                                                  \
    __VA_ARGS__                                                                                                        \
                                                                                                                       \
  private:                                                                                                             \
    struct Pointers                                                                                                    \
    {                                                                                                                  \
      FUNCTIONS(OV_GL_COUNTER_POINTER)                                                                                 \
    };                                                                                                                 \
    struct Counts                                                                                                      \
    {                                                                                                                  \
      FUNCTIONS(OV_GL_COUNTER_COUNT)                                                                                   \
    };                                                                                                                 \
    static Counts& counts()                                                                                            \
    {                                                                                                                  \
      static Counts c;                                                                                                 \
      return c;                                                                                                        \
    }                                                                                                                  \
    static Pointers& real()                                                                                            \
    {                                                                                                                  \
      static Pointers p;                                                                                               \
      return p;                                                                                                        \
    }                                                                                                                  \
    static Pointers& saved()                                                                                           \
    {                                                                                                                  \
      static Pointers p;                                                                                               \
      return p;                                                                                                        \
    }                                                                                                                  \
    static uint64_t& total()                                                                                           \
    {                                                                                                                  \
      static uint64_t n = 0;                                                                                           \
      return n;                                                                                                        \
    }                                                                                                                  \
    FUNCTIONS(OV_GL_COUNTER_WRAPPER)                                                                                   \
    static inline bool msInstalled = false;                                                                            \
  };
