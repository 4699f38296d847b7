/*
 * Places points on a disc: a draw within the radius gives x and y, z stays 0, and the orientation
 * and centre then carry the point into place.
 */
#include "VegetationPackage/OvDiscPlacer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvDiscPlacer::OvDiscPlacer(const OvVec3<double>& center, const OvVec3<double>& normal, double radius)
  : mCenter(center)
  , mOrientation(Detail::frontTo(normal))
  , mRadius(radius)
{
}

void OvDiscPlacer::setNormal(const OvVec3<double>& normal)
{
  mOrientation = Detail::frontTo(normal);
}

void OvDiscPlacer::generate(OvVec3<double>& position) const
{
  double x, y;
  Detail::drawOnDisc(mRadius, x, y);
  position = mCenter + mOrientation.rotate(OvVec3<double>(x, y, 0.0));
}
