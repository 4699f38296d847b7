/*
 * Starts a particle: the placer sets its position, the cone its velocity, and speed, life and size
 * are drawn from their ranges.
 */
#include "VegetationPackage/OvStdParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvStdParticleInitializer::OvStdParticleInitializer()
  : mLifeRange(4.0f, 8.0f)
  , mSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mPlacer(OvVec3<double>(0, 5, 0), OvVec3<double>(1, 1, 0), 10.0)
  , mCone(OvVec3<double>(0, 1, 0), double(0.2f))
{
}

void OvStdParticleInitializer::generate(OvStdParticle& particle) const
{
  mPlacer.generate(particle.position);
  mCone.generate(particle.velocity);
  // The cone fills the velocity, so the drawn speed can only be multiplied in after it.
  particle.velocity = particle.velocity * double(Detail::draw(mSpeedRange));
  particle.color = mColor;
  particle.life = Detail::draw(mLifeRange);
  particle.size = Detail::draw(mSizeRange);
  particle.age = 0.0f;
}
