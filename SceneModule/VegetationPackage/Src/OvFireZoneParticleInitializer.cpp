/*
 * Starts from the smoke zone's draws, then marks some particles as smoke, shifted along the cone's
 * front direction and rescaled, and turns the others into flames.
 */
#include "VegetationPackage/OvFireZoneParticleInitializer.h"
#include "VegetationPackage/Src/OvParticleDraws.h"

using namespace OvScene;
using OvFoundation::OvVec3;

void OvFireZoneParticleInitializer::generate(OvFireParticle& particle) const
{
  OvSmokeZoneParticleInitializer::generate(particle);
  particle.flags = 0;
  if (Detail::drawsSmoke(mSmokeRatio)) {
    particle.flags |= OvFireParticle::cSmokeFlag;
    particle.position += getCone().getOrientation().getFrontDirection() * mFireSmokeOffset;
    particle.size = float(double(particle.size) * mSmokeSizeFactor);
  } else {
    Detail::makeFlame(particle);
  }
  Detail::drawMirrors(particle);
}
