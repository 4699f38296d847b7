/*
 * Draws directions around an axis: two random angles give a vector about local -z, which the
 * orientation then turns.
 */
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <cmath>

using namespace OvScene;
using OvFoundation::OvVec3;

OvDirectionCone::OvDirectionCone(const OvVec3<double>& axis, double deviation)
  : mOrientation(Detail::frontTo(axis))
  , mDeviation(deviation)
{
}

void OvDirectionCone::setAxis(const OvVec3<double>& axis)
{
  mOrientation = Detail::frontTo(axis);
}

void OvDirectionCone::generate(OvVec3<double>& direction) const
{
  const float phi = 2.0f * OvFoundation::getRandom(0.0f, 1.0f) * 3.1415927f;
  // The deviation, in radians, bounds the tilt from local -z; at 0 the vector is (0, 0, -1)
  // whatever phi is.
  const float theta = OvFoundation::getRandom(0.0f, 1.0f) * float(mDeviation);
  const OvVec3<double> d(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), -std::cos(theta));
  direction = mOrientation.rotate(d);
}
