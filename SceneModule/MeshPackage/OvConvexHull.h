#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvGraphics {

// The convex hull of points projected onto a plane, as points of the plane counter-clockwise seen
// from the side the normal points to. Collinear points on the hull's edges are left out. False,
// with hull untouched, for fewer than 3 points; otherwise hull is replaced and the result is true.
OV_SCENE_API bool getConvexHull(const std::vector<OvFoundation::OvVec3<float>>& points,
                                const OvFoundation::OvPlane<float>& plane,
                                std::vector<OvFoundation::OvVec3<float>>& hull);
OV_SCENE_API bool getConvexHulld(const std::vector<OvFoundation::OvVec3<double>>& points,
                                 const OvFoundation::OvPlane<double>& plane,
                                 std::vector<OvFoundation::OvVec3<double>>& hull);

} // namespace OvGraphics

// Also known by the qualified names of the mesh library.
namespace OvFoundation {
using OvGraphics::getConvexHull;
using OvGraphics::getConvexHulld;
} // namespace OvFoundation
