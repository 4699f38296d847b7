#pragma once

#include "MeshPackage/OvMesh.h"

#include "MathPackage/OvQuat.h"

namespace OvGraphics {

// Which ends of a spine extrusion are closed: combine as 1 | 2 = 3 for both.
enum OvMeshCaps : uint32_t
{
  eBeginCap = 1,
  eEndCap = 2
};

// Sweeps a cross section (u, v) along a spine, scaled and rotated per spine point (the last value
// given holds for the rest), closing the ends as caps asks (each cap wound to face the way the
// sides do, so that a closed section gives a closed solid). The mesh's points, point indices and
// polygon sets are replaced; normals come from its smoothing with the crease angle. False, with the
// mesh untouched, for fewer than 2 spine or section points, or when a cap cannot be triangulated.
OV_SCENE_API bool createExtrusion(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec3<float>>& spine,
                                  const std::vector<OvFoundation::OvVec2<float>>& crossSection,
                                  const std::vector<OvFoundation::OvVec2<float>>& scales,
                                  const std::vector<OvFoundation::OvQuat<float>>& orientations, float creaseAngle,
                                  OvMeshCaps caps);
OV_SCENE_API bool createExtrusiond(OvMesh_<double>& mesh, const std::vector<OvFoundation::OvVec3<double>>& spine,
                                   const std::vector<OvFoundation::OvVec2<double>>& crossSection,
                                   const std::vector<OvFoundation::OvVec2<double>>& scales,
                                   const std::vector<OvFoundation::OvQuat<double>>& orientations, float creaseAngle,
                                   OvMeshCaps caps);

// Sweeps a section (x, y) along a path with its y axis on the up vector, one triangle strip per
// path segment, mitred at the corners; appends to the (empty) mesh. False, with the mesh untouched,
// for fewer than 2 path or section points.
OV_SCENE_API bool createExtrusion(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec3<float>>& path,
                                  const std::vector<OvFoundation::OvVec2<float>>& section, float offset,
                                  const OvFoundation::OvVec3<float>& up);
OV_SCENE_API bool createExtrusiond(OvMesh_<double>& mesh, const std::vector<OvFoundation::OvVec3<double>>& path,
                                   const std::vector<OvFoundation::OvVec2<double>>& section, float offset,
                                   const OvFoundation::OvVec3<double>& up);

// One continuous surface: a strip per section edge along the whole path, flat normals per strip
// and texture coordinates by arc length; or, with outline, only the outline as lines. Repeated
// path points are dropped. False, with the mesh untouched, for fewer than 2 path or section points.
OV_SCENE_API bool createExtrusionFlat(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec3<float>>& path,
                                      const std::vector<OvFoundation::OvVec2<float>>& section, float offset,
                                      const OvFoundation::OvVec3<float>& up, bool outline, bool pathDirectionNormals,
                                      bool swapTextureAxes);
OV_SCENE_API bool createExtrusionFlatd(OvMesh_<double>& mesh, const std::vector<OvFoundation::OvVec3<double>>& path,
                                       const std::vector<OvFoundation::OvVec2<double>>& section, float offset,
                                       const OvFoundation::OvVec3<double>& up, bool outline, bool pathDirectionNormals,
                                       bool swapTextureAxes);
// The flat surface on a path with subdivisions evenly spaced points inserted into every segment.
OV_SCENE_API bool createExtrusionFlatSubdiv(OvMesh_<float>& mesh, const std::vector<OvFoundation::OvVec3<float>>& path,
                                            unsigned int subdivisions,
                                            const std::vector<OvFoundation::OvVec2<float>>& section, float offset,
                                            const OvFoundation::OvVec3<float>& up);
OV_SCENE_API bool createExtrusionFlatSubdivd(OvMesh_<double>& mesh,
                                             const std::vector<OvFoundation::OvVec3<double>>& path,
                                             unsigned int subdivisions,
                                             const std::vector<OvFoundation::OvVec2<double>>& section, float offset,
                                             const OvFoundation::OvVec3<double>& up);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createExtrusion;
using OvGraphics::createExtrusionFlat;
using OvGraphics::OvMeshCaps;
} // namespace OvFoundation
