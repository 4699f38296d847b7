/*
 * Fills one cloud particle per call: a placer draws its position, a cone its direction, and the
 * ranges set in the constructor its speed, life, fade-in time and target size.
 */
#include "VegetationPackage/OvCloudParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

OvCloudParticleInitializer::OvCloudParticleInitializer()
  : mFadeInRange(0.5f, 1.5f)
  , mLifeRange(4.0f, 8.0f)
  , mTargetSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mPlacer(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 5.0, 1.0)
  , mCone(OvVec3<double>(0, 1, 0), Detail::cPi / 2.0)
{
}

void OvCloudParticleInitializer::generate(OvSmokeParticle& particle) const
{
  mPlacer.generate(particle.position);
  mCone.generate(particle.velocity);
  particle.velocity.y = 0.1;
  particle.windFactor = 1.0f;
  // Taken before the speed is applied, so it keeps the unscaled direction, with y already fixed at
  // 0.1.
  particle.initialVelocity = particle.velocity;
  const float speed = Detail::draw(mSpeedRange);
  particle.velocity = particle.velocity * double(speed);
  particle.color = mColor;
  particle.fadeInTime = Detail::draw(mFadeInRange);
  particle.life = Detail::draw(mLifeRange);
  particle.size = 0.0f;
  particle.targetSize = Detail::draw(mTargetSizeRange);
  particle.age = 0.0f;
}
