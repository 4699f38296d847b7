#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): shaders
// with their texture unit states, material, render-state functions, program state and
// automatic parameter sets read their fields from it; what was read is ended again.
//
// A shader owns its parameter sets outright, and a later root may name one of them again:
// roots that are not graphics objects are ended only after the graphics roots, and only when
// no shader ended them first.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  // In the file's order, each once (destroyAll takes each graphics root once).
  std::unordered_set<const OvFoundation::OvObject*> seen;
  std::vector<OvFoundation::OvObject*> graphicsRoots;
  std::vector<OvFoundation::OvGuardedObject> otherRoots;
  for (OvFoundation::OvObject* object : objects) {
    if (object == nullptr || !seen.insert(object).second)
      continue;
    if (dynamic_cast<OvGraphics::OvGraphicsObject*>(object) != nullptr)
      graphicsRoots.push_back(object);
    else
      otherRoots.emplace_back(object);
  }
  OvFuzzing::destroyAll(graphicsRoots);
  for (OvFoundation::OvGuardedObject& root : otherRoots)
    if (root)
      root.get()->destroy();
  return 0;
}
