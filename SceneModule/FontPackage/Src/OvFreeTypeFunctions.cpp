#include "OvFreeTypeFunctions.h"

#include "ObjectPackage/OvException.h"

#include <dlfcn.h>

#include <string>

namespace OvGraphics::Codecs {

namespace {

const char cFreeTypeLibraryName[] = "libfreetype.so.6";

OvFreeTypeFunctions openFreeType()
{
  OvFreeTypeFunctions functions;
  void* handle = dlopen(cFreeTypeLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    OvFoundation::OvException::create(std::string("The font library ") + cFreeTypeLibraryName + " cannot be loaded: " +
                                      (reason != nullptr ? reason : "unknown reason") + "; no font is read.");
    return functions;
  }
  bool complete = true;
#define OV_FREETYPE_RESOLVE(name)                                                                                      \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, #name));                                   \
  complete = complete && functions.name != nullptr;
  OV_FREETYPE_FUNCTIONS(OV_FREETYPE_RESOLVE)
#undef OV_FREETYPE_RESOLVE
  if (!complete) {
    OvFoundation::OvException::create(std::string("The font library ") + cFreeTypeLibraryName +
                                      " lacks functions the font loaders use; no font is read.");
    return OvFreeTypeFunctions();
  }
  functions.loaded = true;
  return functions;
}

} // namespace

const OvFreeTypeFunctions* loadFreeType()
{
  static const OvFreeTypeFunctions functions = openFreeType();
  return functions.loaded ? &functions : nullptr;
}

} // namespace OvGraphics::Codecs
