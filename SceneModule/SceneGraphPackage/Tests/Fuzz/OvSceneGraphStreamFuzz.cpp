#include "SceneTypesPackage/Tests/Fuzz/OvSceneStreamFuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as an object file holding nodes, groups, decorators (level-of-detail groups
// with their switchers, switches with their presets and node information decorators among
// them), shape modifiers (the opacity modifier among them), cache group references, node extensions and
// the scene's leaves (shape, skinning, camera, light, shadow light and sound nodes, text and
// shadow-caster and collision decorators, shape deformation controllers, flat decals and decal managers, sun and
// projector lights, fog and the atmosphere's effect nodes: sky, sun, stars, clouds, rain, snow
// and fog; K3 text when it opens with '<', K4 text when it opens with '{', K3 binary
// otherwise), then destroys what was read as its holders would.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadSceneStreamInput(data, size);
  OvFuzzing::destroySceneRoots(objects);
  return 0;
}
