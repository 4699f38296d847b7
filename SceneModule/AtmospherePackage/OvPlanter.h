#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvScene {

// The planter's geometry: a mean plane through an outline and a test of whether a point of
// that plane lies inside it. All in double precision; no state, any thread.
class OV_SCENE_API OvPlanter
{
public:
  enum OvPlaneEstimationAlgo : int32_t
  {
    ePseudoInverse = 0,
    eBruteForce = 1
  };

  // By the number of points: the null plane below three, the plane through three, and for
  // four or more the least-squares fit (ePseudoInverse) or the plane through the triple of
  // points of least mean squared distance (eBruteForce, fourth power of the count). The null
  // plane for another algorithm or when every triple is collinear.
  static OvFoundation::OvPlane<double> estimatePlane(const std::vector<OvFoundation::OvVec3<double>>& points,
                                                     OvPlaneEstimationAlgo algo);
  // The mean squared signed distance of the points; +infinity for a plane without a valid
  // normal.
  static double computeMSE(const OvFoundation::OvPlane<double>& plane,
                           const std::vector<OvFoundation::OvVec3<double>>& points);
  // The winding angle of the outline about the point exceeds a quarter turn, whatever the
  // outline's winding; false for an empty outline.
  static bool isPointInsidePolygon(const std::vector<OvFoundation::OvVec2<double>>& polygon,
                                   const OvFoundation::OvVec2<double>& point);

private:
  static OvFoundation::OvPlane<double> estimatePlaneBrute(const std::vector<OvFoundation::OvVec3<double>>& points);
  static OvFoundation::OvPlane<double> estimatePlanePseudoInv(const std::vector<OvFoundation::OvVec3<double>>& points);
};

} // namespace OvScene
