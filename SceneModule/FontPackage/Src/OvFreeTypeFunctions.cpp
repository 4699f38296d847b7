/*
 * Opens the FreeType shared library at run time and fills the table of function pointers the font
 * loaders call. openFreeType returns either a complete table or an empty one, and loadFreeType
 * turns the empty one into null.
 */
#include "OvFreeTypeFunctions.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <string>

namespace OvGraphics::Codecs {

namespace {

const char cFreeTypeLibraryName[] = "libfreetype.so.6";

OvFreeTypeFunctions openFreeType()
{
  OvFreeTypeFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle =
      OvFoundation::Platform::loadSystemLibrary(cFreeTypeLibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("The font library ") + cFreeTypeLibraryName +
                                      " cannot be loaded: " + reason + "; no font is read.");
    return functions;
  }
  bool complete = true;
// The call stands left of &&, so names after a missing one are still looked up.
#define OV_FREETYPE_RESOLVE(name)                                                                                      \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, #name, functions.name) && complete;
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

// A failed open is kept as well: later calls return null without trying again.
const OvFreeTypeFunctions* loadFreeType()
{
  static const OvFreeTypeFunctions functions = openFreeType();
  return functions.loaded ? &functions : nullptr;
}

} // namespace OvGraphics::Codecs
