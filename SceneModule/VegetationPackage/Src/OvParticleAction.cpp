#include "VegetationPackage/OvParticleAction.h"

#include <cmath>

using namespace OvScene;

namespace {

// True while the particle fades in; sets its alpha (and returns the fraction reached). A
// particle without fade-in time is faded in at once: a fraction of 1 instead of 0 / 0.
bool fadeIn(OvSmokeParticle& particle, float& fraction)
{
  if (particle.age > particle.fadeInTime)
    return false;
  fraction = particle.fadeInTime > 0.0f ? particle.age / particle.fadeInTime : 1.0f;
  particle.color.alpha = fraction;
  return true;
}

void fadeOut(OvSmokeParticle& particle)
{
  particle.color.alpha = 1.0f - (particle.age - particle.fadeInTime) / particle.life;
}

} // namespace

void OvGasParticleAction::apply(OvSmokeParticle& particle, float dt) const
{
  particle.age += dt;
  float fraction;
  if (fadeIn(particle, fraction))
    return;
  particle.velocity = particle.initialVelocity + mWind * double(particle.windFactor);
  particle.position += particle.velocity * double(dt);
  fadeOut(particle);
}

void OvSmokeParticleAction::apply(OvSmokeParticle& particle, float dt) const
{
  particle.age += dt;
  float fraction;
  if (fadeIn(particle, fraction)) {
    particle.size = fraction * particle.targetSize;
    return;
  }
  particle.position += particle.velocity * double(dt);
  fadeOut(particle);
}

OvStdParticleAction::OvStdParticleAction()
  : mForce(0.0f, -5.0f, 0.0f)
  , mColors(2, OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f))
{
}

void OvStdParticleAction::apply(OvStdParticle& particle, float dt) const
{
  particle.velocity += OvFoundation::OvVec3<double>(mForce * dt);
  particle.position += particle.velocity * double(dt);
  particle.age += dt;
  updateColor(particle);
  particle.size += mSizeSlope * dt;
}

void OvStdParticleAction::updateColor(OvStdParticle& particle) const
{
  const size_t n = mColors.size();
  if (n == 0)
    return;
  if (n == 1) {
    particle.color = mColors[0];
    return;
  }
  float t = float(std::fmod(double(particle.age), double(particle.life)) / double(particle.life));
  // A life of 0 (or a negative age) gives no place in the list: the first colour.
  if (!(t >= 0.0f))
    t = 0.0f;
  const float x = float(n - 1) * t;
  size_t i = size_t(x);
  // t rounded to 1 (or past it) stays on the last pair, at its end.
  if (i > n - 2)
    i = n - 2;
  const float f = x - float(i);
  const OvFoundation::OvColor& a = mColors[i];
  const OvFoundation::OvColor& b = mColors[i + 1];
  const float g = 1.0f - f;
  particle.color = OvFoundation::OvColor(a.red * g + b.red * f, a.green * g + b.green * f, a.blue * g + b.blue * f,
                                         a.alpha * g + b.alpha * f);
}
