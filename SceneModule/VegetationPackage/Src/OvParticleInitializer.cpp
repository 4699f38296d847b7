/*
 * Gives new particles their starting state: a placer or a list of zone positions supplies the
 * position, a direction cone a unit direction, and ranges the speed, timing and size. The fire
 * variants first run the whole smoke generation of their base, then turn the result into either
 * smoke or a short-lived flame. The generate methods are const and write into the caller's
 * particle. What moves on between calls is the random generation, so adding, removing or
 * reordering a draw changes the values that later draws receive.
 */
#include "VegetationPackage/OvParticleInitializer.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <cmath>

using namespace OvScene;
using OvFoundation::OvVec3;

namespace {

const double cPi = 3.14159265358979323846;

// A null direction has no unit vector, so it leaves the orientation as default-constructed.
OvFoundation::OvQuat<double> frontTo(const OvVec3<double>& direction)
{
  OvFoundation::OvQuat<double> orientation;
  if (direction.isNull())
    return orientation;
  orientation.setFrontDirection(direction.normalized());
  return orientation;
}

float draw(const OvParticleRange& range)
{
  return OvFoundation::getRandom(range.x, range.y);
}

// A uniform point of the unit disc, scaled to the radius: the angle, then the distance.
void drawOnDisc(double radius, double& x, double& y)
{
  const double a = 2.0 * cPi * OvFoundation::getRandom(0.0, 1.0);
  // The square root keeps the points even over the area: a draw of 0.25 gives half the radius, and
  // the inner half of the radius holds a quarter of the disc. Without it they would crowd at the
  // centre.
  const double r = radius * std::sqrt(OvFoundation::getRandom(0.0, 1.0));
  x = r * std::cos(a);
  y = r * std::sin(a);
}

// Each an even chance, in this order.
bool coinToss()
{
  return OvFoundation::Platform::crtRand() > 16383;
}

bool drawsSmoke(float ratio)
{
  // The comparison is strict, so a ratio of 0 never gives smoke. With a ratio of 0.3, draws up to
  // 9830 do.
  return ratio > float(OvFoundation::Platform::crtRand()) / 32767.0f;
}

// Scales the life already drawn, so it must run after generateSmokeMotion: a life of 5 becomes
// 0.4. It also replaces the wind factor of 1 set there.
void makeFlame(OvFireParticle& particle)
{
  particle.life = particle.life * 0.08f;
  particle.windFactor = 0.3f;
  if (coinToss())
    particle.flags |= OvFireParticle::cSecondFlameFlag;
}

void drawMirrors(OvFireParticle& particle)
{
  if (coinToss())
    particle.flags |= OvFireParticle::cMirrorHorizontallyFlag;
  if (coinToss())
    particle.flags |= OvFireParticle::cMirrorVerticallyFlag;
}

// Direction, speed, wind factor, colour and timing of a smoke particle, after its position.
template <class I> void generateSmokeMotion(const I& initializer, OvSmokeParticle& particle)
{
  initializer.getCone().generate(particle.velocity);
  const float speed = draw(initializer.mSpeedRange);
  particle.velocity = particle.velocity * double(speed);
  particle.windFactor = 1.0f;
  // Copied after the speed is applied, because OvGasParticleAction rebuilds the velocity from this
  // value plus the wind at each step past the fade-in.
  particle.initialVelocity = particle.velocity;
  particle.color = initializer.mColor;
  particle.fadeInTime = draw(initializer.mFadeInRange);
  particle.life = draw(initializer.mLifeRange);
  particle.size = draw(initializer.mSizeRange);
  particle.age = 0.0f;
}

} // namespace

OvDiscPlacer::OvDiscPlacer(const OvVec3<double>& center, const OvVec3<double>& normal, double radius)
  : mCenter(center)
  , mOrientation(frontTo(normal))
  , mRadius(radius)
{
}

void OvDiscPlacer::setNormal(const OvVec3<double>& normal)
{
  mOrientation = frontTo(normal);
}

void OvDiscPlacer::generate(OvVec3<double>& position) const
{
  double x, y;
  drawOnDisc(mRadius, x, y);
  position = mCenter + mOrientation.rotate(OvVec3<double>(x, y, 0.0));
}

OvCloudPlacer::OvCloudPlacer(const OvVec3<double>& center, const OvVec3<double>& normal, double radius, double width)
  : mCenter(center)
  , mOrientation(frontTo(normal))
  , mRadius(radius)
  , mWidth(width)
{
}

void OvCloudPlacer::setNormal(const OvVec3<double>& normal)
{
  mOrientation = frontTo(normal);
}

void OvCloudPlacer::generate(OvVec3<double>& position) const
{
  double x, y;
  drawOnDisc(mRadius, x, y);
  const double h = mWidth * OvFoundation::getRandom(0.0, 1.0);
  // The local front is -Z, so -h moves the point from the disc along the normal, by 0 up to
  // mWidth.
  position = mCenter + mOrientation.rotate(OvVec3<double>(x, y, -h));
}

void OvSpherePlacer::generate(OvVec3<double>& position) const
{
  const double phi = OvFoundation::getRandom(0.0, 2.0 * cPi);
  const double theta = OvFoundation::getRandom(0.0, cPi);
  const OvVec3<double> d(std::cos(phi) * std::sin(theta), 0.5 * std::sin(phi) * std::sin(theta), -std::cos(theta));
  position = d * (mRadius * OvFoundation::getRandom(0.0, 1.0));
}

OvDirectionCone::OvDirectionCone(const OvVec3<double>& axis, double deviation)
  : mOrientation(frontTo(axis))
  , mDeviation(deviation)
{
}

void OvDirectionCone::setAxis(const OvVec3<double>& axis)
{
  mOrientation = frontTo(axis);
}

void OvDirectionCone::generate(OvVec3<double>& direction) const
{
  const float phi = 2.0f * OvFoundation::getRandom(0.0f, 1.0f) * 3.1415927f;
  const float theta = OvFoundation::getRandom(0.0f, 1.0f) * float(mDeviation);
  // A theta of 0 gives the local front, which the rotation turns onto the axis; mDeviation is the
  // largest angle from it, in radians. The vector has unit length, so callers can multiply it by a
  // speed. Because theta itself is drawn evenly, directions are denser near the axis.
  const OvVec3<double> d(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), -std::cos(theta));
  direction = mOrientation.rotate(d);
}

// The default colour has alpha 0, so a particle starts invisible until an action's fade-in raises
// its alpha.
OvSmokeParticleInitializer::OvSmokeParticleInitializer()
  : mFadeInRange(0.5f, 10.5f)
  , mLifeRange(4.0f, 8.0f)
  , mSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mPlacer(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 5.0)
  , mCone(OvVec3<double>(0, 1, 0), cPi / 8.0)
{
}

void OvSmokeParticleInitializer::generate(OvSmokeParticle& particle) const
{
  mPlacer.generate(particle.position);
  generateSmokeMotion(*this, particle);
}

void OvFireParticleInitializer::generate(OvFireParticle& particle) const
{
  OvSmokeParticleInitializer::generate(particle);
  // The base does not touch the flags, and the helpers below only add bits. Without this reset a
  // reused particle would keep the flags of its previous life.
  particle.flags = 0;
  if (drawsSmoke(mSmokeRatio)) {
    particle.flags |= OvFireParticle::cSmokeFlag;
    particle.position.y += 3.0;
  } else {
    makeFlame(particle);
  }
  drawMirrors(particle);
}

OvCloudParticleInitializer::OvCloudParticleInitializer()
  : mFadeInRange(0.5f, 1.5f)
  , mLifeRange(4.0f, 8.0f)
  , mTargetSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mPlacer(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 5.0, 1.0)
  , mCone(OvVec3<double>(0, 1, 0), cPi / 2.0)
{
}

void OvCloudParticleInitializer::generate(OvSmokeParticle& particle) const
{
  mPlacer.generate(particle.position);
  mCone.generate(particle.velocity);
  // The cone reaches 90 degrees from the vertical axis; fixing y replaces the drawn climb with a
  // slight one, so the motion is mainly sideways. The speed below scales this too: at speed 2, y
  // becomes 0.2.
  particle.velocity.y = 0.1;
  particle.windFactor = 1.0f;
  // Taken before the speed is applied, unlike in generateSmokeMotion, so initialVelocity does not
  // contain the speed.
  particle.initialVelocity = particle.velocity;
  const float speed = draw(mSpeedRange);
  particle.velocity = particle.velocity * double(speed);
  particle.color = mColor;
  particle.fadeInTime = draw(mFadeInRange);
  particle.life = draw(mLifeRange);
  // OvSmokeParticleAction grows the size from 0 to targetSize during the fade-in: at age 0.5 with
  // a fadeInTime of 1, it is half of targetSize.
  particle.size = 0.0f;
  particle.targetSize = draw(mTargetSizeRange);
  particle.age = 0.0f;
}

OvSmokeZoneParticleInitializer::OvSmokeZoneParticleInitializer()
  : mFadeInRange(0.5f, 10.5f)
  , mLifeRange(4.0f, 8.0f)
  , mSizeRange(1.0f, 2.0f)
  , mSpeedRange(1.0f, 2.0f)
  , mColor(1.0f, 1.0f, 1.0f, 0.0f)
  , mCone(OvVec3<double>(0, 1, 0), cPi / 8.0)
{
}

// An empty list gives the origin, without mOffset. Neither an empty list nor a single position
// uses up a random draw.
void OvSmokeZoneParticleInitializer::generateZonePosition(OvVec3<double>& position) const
{
  const size_t n = mZonePositions.size();
  if (n == 0) {
    position = OvVec3<double>(0, 0, 0);
    return;
  }
  size_t i = 0;
  if (n > 1)
    i = size_t(int(float(OvFoundation::Platform::crtRand()) / 32767.0f * float(n - 1)));
  position = mZonePositions[i] + mOffset;
}

void OvSmokeZoneParticleInitializer::generate(OvSmokeParticle& particle) const
{
  generateZonePosition(particle.position);
  generateSmokeMotion(*this, particle);
}

void OvFireZoneParticleInitializer::generate(OvFireParticle& particle) const
{
  OvSmokeZoneParticleInitializer::generate(particle);
  particle.flags = 0;
  if (drawsSmoke(mSmokeRatio)) {
    particle.flags |= OvFireParticle::cSmokeFlag;
    // The shift follows the cone's axis, so smoke stays ahead of the flames when the axis is
    // tilted, where OvFireParticleInitializer raises it along y.
    particle.position += getCone().getOrientation().getFrontDirection() * mFireSmokeOffset;
    particle.size = float(double(particle.size) * mSmokeSizeFactor);
  } else {
    makeFlame(particle);
  }
  drawMirrors(particle);
}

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
  particle.velocity = particle.velocity * double(draw(mSpeedRange));
  // Holds until the first OvStdParticleAction::apply, which overwrites it from the action's own
  // colour list unless that list is empty.
  particle.color = mColor;
  particle.life = draw(mLifeRange);
  particle.size = draw(mSizeRange);
  particle.age = 0.0f;
}
