#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ResourcePackage/OvPrimitive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): vertex,
// index, sequential index and polygon buffers and primitives read their fields from it. A
// primitive read is then asked for its bound, which walks its ranges, indices and vertices.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  for (OvFoundation::OvObject* object : objects)
    if (const OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::cast(object)) {
      primitive->getMinVertexPosition();
      primitive->getVertexFormat();
    }
  OvFuzzing::destroyAll(objects);
  return 0;
}
