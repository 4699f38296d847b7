/*
 * Holds the cylinder as a centre, an orientation, a radius and a width, which can each be changed
 * separately between calls to generate.
 */
#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Points in a cylinder: the disc of the given radius extended along its normal for up to
// width.
class OV_SCENE_API OvCloudPlacer
{
public:
  OvCloudPlacer(const OvFoundation::OvVec3<double>& center, const OvFoundation::OvVec3<double>& normal, double radius,
                double width);

  void generate(OvFoundation::OvVec3<double>& position) const;

  // The reference is to the member itself, so a later setCenter shows through it; copy the value
  // to keep it.
  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  // No member holds the normal as a vector; only an orientation can be read back.
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getRadius() const { return mRadius; }
  // Stored as given, without clamping, as in setWidth.
  void setRadius(double radius) { mRadius = radius; }
  double getWidth() const { return mWidth; }
  void setWidth(double width) { mWidth = width; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius;
  double mWidth;
};

} // namespace OvScene
