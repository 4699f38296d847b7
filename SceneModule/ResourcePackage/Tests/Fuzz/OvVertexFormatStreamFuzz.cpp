#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary):
// vertex formats, attribute arrays, pixel formats and buffer objects read their fields from it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  OvFuzzing::destroyAll(objects);
  return 0;
}
