/*
 * Starts from the smoke particle's draws, then marks some particles as smoke, raised by 3 units,
 * and turns the others into flames.
 */
#include "VegetationPackage/OvFireParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

void OvFireParticleInitializer::generate(OvFireParticle& particle) const
{
  OvSmokeParticleInitializer::generate(particle);
  particle.flags = 0;
  if (Detail::drawsSmoke(mSmokeRatio)) {
    particle.flags |= OvFireParticle::cSmokeFlag;
    particle.position.y += 3.0;
  } else {
    Detail::makeFlame(particle);
  }
  Detail::drawMirrors(particle);
}
