#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): render-state
// functions, stencil clear values and structured program parameters with their members read
// their fields from it; what was read is destroyed again.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  OvFuzzing::destroyAll(objects);
  return 0;
}
