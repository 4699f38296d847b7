#pragma once

#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleRange.h"

#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <algorithm>
#include <cmath>

// The draws that the placers and the initializers share, each from the shared generator.

namespace OvScene {
namespace Detail {

constexpr double cPi = 3.14159265358979323846;

inline OvFoundation::OvQuat<double> frontTo(const OvFoundation::OvVec3<double>& direction)
{
  OvFoundation::OvQuat<double> orientation;
  if (direction.isNull())
    return orientation;
  // A vector whose square leaves the double range (below about 1e-150 or above about 1e150)
  // would normalise to a wrong or null direction: it is first brought near unit length by its
  // largest component. One that is not finite turns nothing.
  OvFoundation::OvVec3<double> d = direction;
  const double length = d.getLength();
  if (!(length > 1e-150 && length < 1e150)) {
    const double largest = std::max(std::fabs(d.x), std::max(std::fabs(d.y), std::fabs(d.z)));
    if (!(largest > 0.0) || !std::isfinite(largest))
      return orientation;
    d = OvFoundation::OvVec3<double>(d.x / largest, d.y / largest, d.z / largest);
  }
  orientation.setFrontDirection(d.normalized());
  return orientation;
}

inline float draw(const OvParticleRange& range)
{
  return OvFoundation::getRandom(range.x, range.y);
}

// A uniform point of the unit disc, scaled to the radius: the angle, then the distance.
inline void drawOnDisc(double radius, double& x, double& y)
{
  const double a = 2.0 * cPi * OvFoundation::getRandom(0.0, 1.0);
  const double r = radius * std::sqrt(OvFoundation::getRandom(0.0, 1.0));
  x = r * std::cos(a);
  y = r * std::sin(a);
}

// The index among `count` zone positions that a draw of crtRand() picks: the draw's share of the
// last index. Single precision rounds the last index of more than 2^24 positions to a neighbour,
// which may be one past the end: the index stays inside the list.
inline size_t zoneIndex(int draw, size_t count)
{
  if (count < 2)
    return 0;
  const size_t index = size_t(float(draw) / float(OvFoundation::Platform::cCrtRandMax) * float(count - 1));
  return index < count ? index : count - 1;
}

// Each an even chance, in this order.
inline bool coinToss()
{
  return OvFoundation::Platform::crtRand() > 16383;
}

inline bool drawsSmoke(float ratio)
{
  return ratio > float(OvFoundation::Platform::crtRand()) / 32767.0f;
}

inline void makeFlame(OvFireParticle& particle)
{
  particle.life = particle.life * 0.08f;
  particle.windFactor = 0.3f;
  if (coinToss())
    particle.flags |= OvFireParticle::cSecondFlameFlag;
}

inline void drawMirrors(OvFireParticle& particle)
{
  if (coinToss())
    particle.flags |= OvFireParticle::cMirrorHorizontallyFlag;
  if (coinToss())
    particle.flags |= OvFireParticle::cMirrorVerticallyFlag;
}

// Direction, speed, wind factor, colour and timing of a smoke particle, after its position.
template <class I> inline void generateSmokeMotion(const I& initializer, OvSmokeParticle& particle)
{
  initializer.getCone().generate(particle.velocity);
  const float speed = draw(initializer.mSpeedRange);
  particle.velocity = particle.velocity * double(speed);
  particle.windFactor = 1.0f;
  particle.initialVelocity = particle.velocity;
  particle.color = initializer.mColor;
  particle.fadeInTime = draw(initializer.mFadeInRange);
  particle.life = draw(initializer.mLifeRange);
  particle.size = draw(initializer.mSizeRange);
  particle.age = 0.0f;
}

} // namespace Detail
} // namespace OvScene
