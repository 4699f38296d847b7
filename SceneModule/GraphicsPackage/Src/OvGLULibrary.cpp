#include "GraphicsPackage/Src/OvGLULibrary.h"

#include "ObjectPackage/OvException.h"

#include <dlfcn.h>

#include <string>

namespace OvGraphics {

namespace {

const char cGLULibraryName[] = "libGLU.so.1";

struct OvLoadedGLU
{
  OvGLUFunctions functions;
  bool loaded = false;
};

OvLoadedGLU loadGLU()
{
  OvLoadedGLU glu;
  void* handle = dlopen(cGLULibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    OvFoundation::OvException::create(std::string("The GLU library ") + cGLULibraryName +
                                      " cannot be loaded: " + (reason != nullptr ? reason : "unknown reason") + ".");
    return glu;
  }
  bool complete = true;
#define OV_GLU_RESOLVE(name)                                                                                           \
  glu.functions.name = reinterpret_cast<decltype(glu.functions.name)>(dlsym(handle, "glu" #name));                     \
  complete = complete && glu.functions.name != nullptr;
  OV_GLU_FUNCTIONS(OV_GLU_RESOLVE)
#undef OV_GLU_RESOLVE
  if (!complete) {
    OvFoundation::OvException::create(std::string("The GLU library ") + cGLULibraryName +
                                      " lacks functions the tessellator and the texture units use.");
    return glu;
  }
  glu.loaded = true;
  return glu;
}

} // namespace

const OvGLUFunctions* getGLUFunctions()
{
  static const OvLoadedGLU glu = loadGLU();
  return glu.loaded ? &glu.functions : nullptr;
}

} // namespace OvGraphics
