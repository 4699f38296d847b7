#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Unit directions within the deviation angle (radians) of the axis; the angle from the axis
// is uniform, so directions crowd towards it. Computed in float precision.
class OV_SCENE_API OvDirectionCone
{
public:
  OvDirectionCone(const OvFoundation::OvVec3<double>& axis, double deviation);

  void generate(OvFoundation::OvVec3<double>& direction) const;

  // The axis is normalised; a null vector gives the front direction (0, 0, -1).
  void setAxis(const OvFoundation::OvVec3<double>& axis);
  OvFoundation::OvVec3<double> getAxis() const { return mOrientation.getFrontDirection(); }
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getDeviation() const { return mDeviation; }
  void setDeviation(double deviation) { mDeviation = deviation; }

private:
  OvFoundation::OvQuat<double> mOrientation;
  double mDeviation;
};

} // namespace OvScene
