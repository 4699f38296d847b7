#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Points in an ellipsoid around the origin (y halved), denser towards the origin and the
// poles; the centre and the orientation are kept but not used.
class OV_SCENE_API OvSpherePlacer
{
public:
  OvSpherePlacer() = default;

  void generate(OvFoundation::OvVec3<double>& position) const;

  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  void setRadius(double radius) { mRadius = radius; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius = 1.0;
};

} // namespace OvScene
