#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Points on a disc of the given radius around the centre; the orientation turns the front
// direction (0, 0, -1) onto the disc's normal.
class OV_SCENE_API OvDiscPlacer
{
public:
  OvDiscPlacer(const OvFoundation::OvVec3<double>& center, const OvFoundation::OvVec3<double>& normal, double radius);

  void generate(OvFoundation::OvVec3<double>& position) const;

  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  // The normal is normalised; a null vector gives the front direction.
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getRadius() const { return mRadius; }
  void setRadius(double radius) { mRadius = radius; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius;
};

} // namespace OvScene
