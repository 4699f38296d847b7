/*
 * Prepares a smoke particle in two steps: mPlacer draws its position, then the motion helper
 * shared with the smoke zone initializer completes it from this object's settings.
 */
#include "VegetationPackage/OvSmokeParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvSmokeParticleInitializer::OvSmokeParticleInitializer()
  : mFadeInRange(0.5f, 10.5f)
  , mLifeRange(4.0f, 8.0f)
  , mSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mPlacer(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 5.0)
  , mCone(OvVec3<double>(0, 1, 0), Detail::cPi / 8.0)
{
}

void OvSmokeParticleInitializer::generate(OvSmokeParticle& particle) const
{
  // The position is written first, so the motion helper receives a particle that is already
  // placed.
  mPlacer.generate(particle.position);
  Detail::generateSmokeMotion(*this, particle);
}
