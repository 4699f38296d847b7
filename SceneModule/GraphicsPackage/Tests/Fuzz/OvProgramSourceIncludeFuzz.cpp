#include "GraphicsPackage/OvProgramSourceManager.h"
#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Resolves the include directives of the input as a GLSL source text, against the registry
// (two sources, one holding a directive) and no base folder, once-only and not.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvGraphics::OvProgramSourceManager::initializeClass();
    OvGraphics::OvProgramSourceManager::get().add("OvCommon_defs.glsl", "#define OV_PI 3.14159\n", true);
    OvGraphics::OvProgramSourceManager::get().add("OvChain_defs.glsl", "#include \"OvCommon_defs.glsl\"\n", true);
    initialized = true;
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (bool once : {true, false}) {
    std::string text = input;
    OvGraphics::OvProgramSourceManager::get().resolveInclude(text, OvFoundation::OvURL(), once);
  }
  return 0;
}
