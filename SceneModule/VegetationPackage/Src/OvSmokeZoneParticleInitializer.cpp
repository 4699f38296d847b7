/*
 * Prepares a smoke particle at one of a list of zone positions picked at random, then hands it to
 * the shared motion helper with this object's settings.
 */
#include "VegetationPackage/OvSmokeZoneParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvSmokeZoneParticleInitializer::OvSmokeZoneParticleInitializer()
  : mFadeInRange(0.5f, 10.5f)
  , mLifeRange(4.0f, 8.0f)
  , mSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mCone(OvVec3<double>(0, 1, 0), Detail::cPi / 8.0)
{
}

void OvSmokeZoneParticleInitializer::generateZonePosition(OvVec3<double>& position) const
{
  const size_t n = mZonePositions.size();
  if (n == 0) {
    // An empty list gives the plain origin: mOffset is not added here.
    position = OvVec3<double>(0, 0, 0);
    return;
  }
  size_t i = 0;
  // A single position needs no choice, so index 0 stands and no random number is used up.
  if (n > 1)
    i = Detail::zoneIndex(OvFoundation::Platform::crtRand(), n);
  position = mZonePositions[i] + mOffset;
}

void OvSmokeZoneParticleInitializer::generate(OvSmokeParticle& particle) const
{
  generateZonePosition(particle.position);
  Detail::generateSmokeMotion(*this, particle);
}
