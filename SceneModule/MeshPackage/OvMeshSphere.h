#pragma once

#include "MeshPackage/OvMesh.h"

namespace OvGraphics {

// A latitude-longitude sphere of quad strips around the y axis, one column per slice from the north
// pole down (slices and stacks at least 1). A negative radius builds the sphere of the absolute
// radius with inward normals.
OV_SCENE_API OvMesh_<float> createSphere(float radius, unsigned int slices, unsigned int stacks,
                                         bool textureCoordinates);
OV_SCENE_API OvMesh_<double> createSphered(double radius, unsigned int slices, unsigned int stacks,
                                           bool textureCoordinates);

// An octahedron subdivided level times into evenly sized triangles, positions only, every triangle
// wound clockwise seen from outside. The midpoint search is quadratic in the point count.
OV_SCENE_API OvMesh_<float> createGeodesicSphere(float radius, unsigned int level);
OV_SCENE_API OvMesh_<double> createGeodesicSphered(double radius, unsigned int level);

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::createGeodesicSphere;
using OvGraphics::createGeodesicSphered;
using OvGraphics::createSphere;
using OvGraphics::createSphered;
} // namespace OvFoundation
