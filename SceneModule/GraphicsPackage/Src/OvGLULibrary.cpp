/*
 * Opens the system GLU library, resolves each listed function into a table and hands that table
 * out. loadGLU() reports a missing library or function and returns a table whose loaded flag is
 * still false, which getGLUFunctions() turns into null.
 */
#include "GraphicsPackage/Src/OvGLULibrary.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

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
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle = OvFoundation::Platform::loadSystemLibrary(cGLULibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("The GLU library ") + cGLULibraryName +
                                      " cannot be loaded: " + reason + ".");
    return glu;
  }
  bool complete = true;
// Resolving comes before "&& complete": the other way round, the first missing function would
// short-circuit the lookup of all that follow.
#define OV_GLU_RESOLVE(name)                                                                                           \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, "glu" #name, glu.functions.name) && complete;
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
  // The static keeps a failed load too, so later calls neither retry nor report again.
  static const OvLoadedGLU glu = loadGLU();
  return glu.loaded ? &glu.functions : nullptr;
}

} // namespace OvGraphics
