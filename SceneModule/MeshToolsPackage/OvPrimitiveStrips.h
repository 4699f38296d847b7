#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvPrimitive;

// Both replace the primitive's index and polygon buffers by triangle strips (and at most one
// list range) that draw the same triangles, winding kept; the new index buffer is static and
// 16-bit when the count and every index fit in 16 bits, else 32-bit. Ranges lie back to back
// from index 0.

// Strips of OvFoundation::OvStripifier: TriangleStrip ranges, then one Triangles range for
// the triangles left out. Always true.
OV_SCENE_API bool stripifyPrimitive(OvPrimitive* primitive);

// Groups of the strip kit, its four process-wide settings set from the arguments on every
// call. With remap, the vertices are renumbered in order of first use and every vertex buffer
// holding at least the vertices of buffer 0 is reordered with them, so that the same triangles
// are drawn (skipped when an index passes buffer 0). False, the primitive unchanged, when the
// kit fails.
OV_SCENE_API bool NVstripifyPrimitive(OvPrimitive* primitive, bool remap, unsigned int cacheSize, bool stitchStrips,
                                      unsigned int minimumStripSize, bool listsOnly);

} // namespace OvGraphics
