#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvPrimitive;

// Builds a ray-intersection tree of the given depth over the primitive's current triangles
// and attaches it, replacing the tree it had. When the primitive has no position of three
// floats no tree is attached (a previous one is dropped) and the answer is false; false too
// for a null primitive, which is left alone.
OV_SCENE_API bool generatePrimitiveRayIntersectAccelerator(OvPrimitive* primitive, uint32_t depth);

} // namespace OvGraphics
