/*
 * Draws points in a flat cylinder: a disc draw gives x and y, a random depth between 0 and the
 * width goes along local -z, and the orientation and centre then carry the point into place.
 */
#include "VegetationPackage/OvCloudPlacer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvCloudPlacer::OvCloudPlacer(const OvVec3<double>& center, const OvVec3<double>& normal, double radius, double width)
  : mCenter(center)
  , mOrientation(Detail::frontTo(normal))
  , mRadius(radius)
  , mWidth(width)
{
}

void OvCloudPlacer::setNormal(const OvVec3<double>& normal)
{
  mOrientation = Detail::frontTo(normal);
}

void OvCloudPlacer::generate(OvVec3<double>& position) const
{
  double x, y;
  Detail::drawOnDisc(mRadius, x, y);
  const double h = mWidth * OvFoundation::getRandom(0.0, 1.0);
  position = mCenter + mOrientation.rotate(OvVec3<double>(x, y, -h));
}
