#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Creates a pixel format and a vertex format from the input as a name, as image and mesh
// files name them; checks that what comes back describes itself consistently.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    initialized = true;
  }
  const std::string name(reinterpret_cast<const char*>(data), size > 256 ? 256 : size);
  if (OvGraphics::OvPixelFormat* format = OvGraphics::OvPixelFormat::create(name)) {
    uint32_t bits = 0;
    for (unsigned i = 0; i < format->getNbComponents(); ++i)
      bits += format->getComponentSize(i);
    if (bits != format->getBlockSize())
      __builtin_trap();
  }
  if (OvGraphics::OvVertexFormat* format = OvGraphics::OvVertexFormat::create(name)) {
    uint32_t bytes = 0;
    for (unsigned i = 0; i < format->getNbAttributes(); ++i)
      bytes += format->getAttribute(i).getElementSize();
    if (bytes != format->getVertexSize())
      __builtin_trap();
  }
  return 0;
}
