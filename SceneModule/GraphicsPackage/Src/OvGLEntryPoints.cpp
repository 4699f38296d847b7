#define OV_GL_ENTRY_POINTS_DEFINITION
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <mutex>
#include <string>

namespace OvGraphics {
namespace OpenGLEntries {

namespace {

const char cEpoxyLibraryName[] = "libepoxy.so.0";

// Filled in the order of OvEntryPoint, so cNames[i] belongs to gSlots[i]; cNames[0] is
// "epoxy_glActiveTexture".
const char* const cNames[eNbEntryPoints] = {
#define OV_GL_ENTRY_POINT_NAME(name) "epoxy_" #name,
    OV_GL_ENTRY_POINTS(OV_GL_ENTRY_POINT_NAME) OV_GLX_ENTRY_POINTS(OV_GL_ENTRY_POINT_NAME)
        OV_EGL_ENTRY_POINTS(OV_GL_ENTRY_POINT_NAME)
#undef OV_GL_ENTRY_POINT_NAME
};

bool (*gHasGLExtension)(const char*) = nullptr;

bool loadOnce()
{
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle = OvFoundation::Platform::loadSystemLibrary(cEpoxyLibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("The OpenGL dispatch library ") + cEpoxyLibraryName +
                                      " cannot be loaded: " + reason + "; nothing is drawn.");
    return false;
  }
  void* addresses[eNbEntryPoints];
  for (unsigned i = 0; i < eNbEntryPoints; ++i) {
    addresses[i] = OvFoundation::Platform::getBoundLibrarySymbol(handle, cNames[i]);
    if (addresses[i] == nullptr) {
      OvFoundation::OvException::create(std::string("The OpenGL dispatch library ") + cEpoxyLibraryName + " has no " +
                                        cNames[i] + "; nothing is drawn.");
      return false;
    }
  }
  if (!OvFoundation::Platform::resolveLibraryFunction(handle, "epoxy_has_gl_extension", gHasGLExtension)) {
    OvFoundation::OvException::create(std::string("The OpenGL dispatch library ") + cEpoxyLibraryName +
                                      " has no epoxy_has_gl_extension; nothing is drawn.");
    return false;
  }
  for (unsigned i = 0; i < eNbEntryPoints; ++i)
    gSlots[i].store(addresses[i], std::memory_order_release);
  return true;
}

// Until libepoxy is loaded, each slot holds the address of a pointer to the stand-in of its
// entry point: it loads the library and makes the call the caller made. Should the library
// not load, the call does nothing and answers zero.
template <unsigned Index, class Pointer> struct OvStandIn;
template <unsigned Index, class Result, class... Arguments> struct OvStandIn<Index, Result (*)(Arguments...)>
{
  static Result call(Arguments... arguments)
  {
    if (!load())
      return Result();
    using Pointer = Result (*)(Arguments...);
    return (*static_cast<Pointer*>(gSlots[Index].load(std::memory_order_acquire)))(arguments...);
  }
};

#define OV_GL_STAND_IN(name)                                                                                           \
  decltype(::epoxy_##name) gStandIn_##name = &OvStandIn<e_##name, decltype(::epoxy_##name)>::call;
OV_GL_ENTRY_POINTS(OV_GL_STAND_IN)
OV_GLX_ENTRY_POINTS(OV_GL_STAND_IN)
OV_EGL_ENTRY_POINTS(OV_GL_STAND_IN)
#undef OV_GL_STAND_IN

} // namespace

// Initialised from constant addresses, so the slots already work during the static initialisation
// of other files.
std::atomic<void*> gSlots[eNbEntryPoints] = {
#define OV_GL_STAND_IN_ADDRESS(name) {&gStandIn_##name},
    OV_GL_ENTRY_POINTS(OV_GL_STAND_IN_ADDRESS) OV_GLX_ENTRY_POINTS(OV_GL_STAND_IN_ADDRESS)
        OV_EGL_ENTRY_POINTS(OV_GL_STAND_IN_ADDRESS)
#undef OV_GL_STAND_IN_ADDRESS
};

bool load()
{
  // Concurrent first callers wait for the one load. A failure is remembered too, so later calls
  // neither retry nor report it again.
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = loadOnce(); });
  return loaded;
}

bool hasGLExtension(const char* extension)
{
  // The short circuit keeps gHasGLExtension from being called when loading failed.
  return load() && gHasGLExtension(extension);
}

} // namespace OpenGLEntries
} // namespace OvGraphics
