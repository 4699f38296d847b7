#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// An axis-aligned rectangle in the plane z = 0 from the first corner (lattice point (0, 0)) to the
// opposite corner (lattice point (nx, ny)), nx and ny at least 1, with the one normal (0, 0, 1).
// The grid holds the border points and one line per row and column; the plane one triangle strip
// per column of the lattice.
OV_SCENE_API OvMesh_<float> createGrid(const OvFoundation::OvVec2<float>& first,
                                       const OvFoundation::OvVec2<float>& opposite, unsigned int nx, unsigned int ny,
                                       bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createGridd(const OvFoundation::OvVec2<double>& first,
                                         const OvFoundation::OvVec2<double>& opposite, unsigned int nx, unsigned int ny,
                                         bool textureCoordinates);
OV_SCENE_API OvMesh_<float> createPlane(const OvFoundation::OvVec2<float>& first,
                                        const OvFoundation::OvVec2<float>& opposite, unsigned int nx, unsigned int ny,
                                        bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createPlaned(const OvFoundation::OvVec2<double>& first,
                                          const OvFoundation::OvVec2<double>& opposite, unsigned int nx,
                                          unsigned int ny, bool textureCoordinates);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createGrid;
using OvGraphics::createGridd;
using OvGraphics::createPlane;
using OvGraphics::createPlaned;
} // namespace OvFoundation
