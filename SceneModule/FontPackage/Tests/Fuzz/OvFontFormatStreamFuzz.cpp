#include "FontPackage/OvFontManager.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>

// Reads the input as an object file holding font formats, their styles and "fontrenderdata"
// fields: the first byte chooses the text or the binary form (bit 0) and whether the manager
// keeps render data (bit 1), the rest is the file. Equal formats read as one shared instance,
// which may stand more than once among the roots; each root is ended once, as its holders
// would end it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  if (size == 0)
    return 0;
  OvGraphics::OvFontManager::get().setSerializeRenderData((data[0] & 2) != 0);
  OvFuzzing::destroyAll(OvFuzzing::loadK3InputChosenByFirstByte(data, size));
  OvGraphics::OvFontManager::get().setSerializeRenderData(false);
  return 0;
}
