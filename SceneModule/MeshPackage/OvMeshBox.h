#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// Axis-aligned boxes centred on the origin, spanning -s/2 to +s/2 on each axis. Like every shape
// generator they return a mesh whose corners are never merged and whose output stage is computed.

// Each face subdivided into nx, ny, nz divisions (at least 1, not checked) as triangle strips, with
// six normals and one texture coordinate per point. The last argument has no effect: the box
// always carries texture coordinates.
OV_SCENE_API OvMesh_<float> createBox(float sx, float sy, float sz, unsigned int nx, unsigned int ny, unsigned int nz,
                                      bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createBoxd(double sx, double sy, double sz, unsigned int nx, unsigned int ny,
                                        unsigned int nz, bool textureCoordinates);

// Six quads of four corners each, every corner with its face's normal.
OV_SCENE_API OvMesh_<float> createCube(float sx, float sy, float sz, bool textureCoordinates);
// The half extents are computed in single precision, so the corners equal createCube's.
OV_SCENE_API OvMesh_<double> createCubed(double sx, double sy, double sz, bool textureCoordinates);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createBox;
using OvGraphics::createBoxd;
using OvGraphics::createCube;
using OvGraphics::createCubed;
} // namespace OvFoundation
