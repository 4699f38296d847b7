#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// Solids between two horizontal circles (y constant) centred on base and top: a circle of zero
// radius is an apex. slices segments around the axis, stacks bands (at least 1) on the side, caps of
// baseRings/topRings concentric rings facing -y and +y. A cap whose switch is off still leaves its
// outer ring for the side.
OV_SCENE_API OvMesh_<float> createCone(const OvFoundation::OvVec3<float>& base, float baseRadius,
                                       const OvFoundation::OvVec3<float>& top, float topRadius, unsigned int slices,
                                       unsigned int stacks, unsigned int baseRings, unsigned int topRings,
                                       bool textureCoordinates, bool side, bool baseCap, bool topCap);
OV_SCENE_API OvMesh_<double> createConed(const OvFoundation::OvVec3<double>& base, double baseRadius,
                                         const OvFoundation::OvVec3<double>& top, double topRadius, unsigned int slices,
                                         unsigned int stacks, unsigned int baseRings, unsigned int topRings,
                                         bool textureCoordinates, bool side, bool baseCap, bool topCap);
OV_SCENE_API OvMesh_<float> createCylinder(const OvFoundation::OvVec3<float>& base,
                                           const OvFoundation::OvVec3<float>& top, float radius, unsigned int slices,
                                           unsigned int stacks, unsigned int capRings, bool textureCoordinates,
                                           bool side, bool baseCap, bool topCap);
OV_SCENE_API OvMesh_<double> createCylinderd(const OvFoundation::OvVec3<double>& base,
                                             const OvFoundation::OvVec3<double>& top, double radius,
                                             unsigned int slices, unsigned int stacks, unsigned int capRings,
                                             bool textureCoordinates, bool side, bool baseCap, bool topCap);
// Four slices meeting in the apex at top.
OV_SCENE_API OvMesh_<float> createPyramid(const OvFoundation::OvVec3<float>& base, float radius,
                                          const OvFoundation::OvVec3<float>& top, unsigned int stacks,
                                          unsigned int capRings, bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createPyramidd(const OvFoundation::OvVec3<double>& base, double radius,
                                            const OvFoundation::OvVec3<double>& top, unsigned int stacks,
                                            unsigned int capRings, bool textureCoordinates);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createCone;
using OvGraphics::createCylinder;
using OvGraphics::createPyramid;
using OvGraphics::createPyramidd;
} // namespace OvFoundation
