#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// Fills a planar outline (x, y) and lays it horizontally at height as (x, height, y), facing up or
// down (its triangles wound as the mesh's front faces seen from that side, whichever way round
// the outline runs), with texture coordinates over its bounding rectangle. Repeated points and a
// closing point are dropped; fewer than 3 points are reported and refused, a failed triangulation
// refused; the mesh, expected empty, is then left as it was.
OV_SCENE_API bool create3DArea(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec2<float>>& outline,
                               bool facingUp, float height);
OV_SCENE_API bool create3DAread(OvMesh_<double>& mesh, const std::vector<OvFoundation::OvVec2<double>>& outline,
                                bool facingUp, double height);

// A band swept along a path as one triangle strip of positions: each path point and the point
// width along the side vector direction × up.
OV_SCENE_API OvMesh_<float> create3DRibbon(const std::vector<OvFoundation::OvVec3<float>>& path, int width,
                                           const OvFoundation::OvVec3<float>& up);
OV_SCENE_API OvMesh_<double> create3DRibbond(const std::vector<OvFoundation::OvVec3<double>>& path, int width,
                                             const OvFoundation::OvVec3<double>& up);
// The same into a given (empty) mesh, the band's edges at offset ± width/2 along the side vector.
OV_SCENE_API bool create3DRibbon(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec3<float>>& path,
                                 float width, float offset, const OvFoundation::OvVec3<float>& up);
OV_SCENE_API bool create3DRibbond(OvMesh_<double>& mesh, const std::vector<OvFoundation::OvVec3<double>>& path,
                                  double width, double offset, const OvFoundation::OvVec3<double>& up);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::create3DArea;
using OvGraphics::create3DAread;
using OvGraphics::create3DRibbon;
using OvGraphics::create3DRibbond;
} // namespace OvFoundation
