/*
 * Draws a random point around the origin in a ball flattened to half its height: with a radius of
 * 2, x and z stay within 2 and y within 1.
 */
#include "VegetationPackage/OvSpherePlacer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <cmath>

using namespace OvScene;
using OvFoundation::OvVec3;

void OvSpherePlacer::generate(OvVec3<double>& position) const
{
  const double phi = OvFoundation::getRandom(0.0, 2.0 * Detail::cPi);
  const double theta = OvFoundation::getRandom(0.0, Detail::cPi);
  const OvVec3<double> d(std::cos(phi) * std::sin(theta), 0.5 * std::sin(phi) * std::sin(theta), -std::cos(theta));
  position = d * (mRadius * OvFoundation::getRandom(0.0, 1.0));
}
