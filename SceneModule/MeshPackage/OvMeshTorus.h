#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// A ring torus around the y axis in the plane y = 0: tubeRadius around the centre line at
// ringRadius from the origin, tubeSegments and ringSegments (at least 1) segments, one triangle
// strip per ring segment; texture coordinates repeat the seams with u or v = 1.
OV_SCENE_API OvMesh_<float> createTorus(float tubeRadius, float ringRadius, unsigned int tubeSegments,
                                        unsigned int ringSegments, bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createTorusd(double tubeRadius, double ringRadius, unsigned int tubeSegments,
                                          unsigned int ringSegments, bool textureCoordinates);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createTorus;
using OvGraphics::createTorusd;
} // namespace OvFoundation
