/*
 * Gives a falling particle its velocity: a unit direction, straight down or randomly tilted by the
 * spread, is scaled by the speed, pushed by the weighted wind and turned by the frame. Values that
 * are not finite are reported as warnings and do not reach the stored state. The camera ratio kept
 * here is static, so all particles share it.
 */
#include "AtmospherePackage/OvAtmosphericParticle.h"

#include "ObjectPackage/OvError.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <cmath>

namespace OvScene {

// The particle system overwrites this on each update, before it derives the step that moves its
// particles.
float OvAtmosphericParticle::msCameraRatioDistance = 1.0f;

namespace {

// One lateral component in [-spread, spread]; nothing drawn for a spread of 0 or less.
float drawLateral(float spread)
{
  // Written as a negation so that a NaN also returns 0; leaving here takes no number from the
  // random sequence.
  if (!(spread > 0.0f))
    return 0.0f;
  const float r = float(OvFoundation::Platform::crtRand());
  return (r * 2.0f / float(OvFoundation::Platform::cCrtRandMax) - 1.0f) * spread;
}

} // namespace

OvAtmosphericParticle::~OvAtmosphericParticle() = default;

void OvAtmosphericParticle::setCameraRatioDistance(float ratio)
{
  if (!std::isfinite(ratio)) {
    OvFoundation::OvError::create("OvAtmosphericParticle::setCameraRatioDistance => The ratio is not finite; the "
                                  "ratio is left as it was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  msCameraRatioDistance = ratio;
}

OvFoundation::OvVec3<float> OvAtmosphericParticle::getFallingDirection(float spread) const
{
  // An infinite spread would make the direction infinite on both sides and no unit vector.
  if (!std::isfinite(spread)) {
    OvFoundation::OvError::create("OvAtmosphericParticle::getFallingDirection => The spread is not finite; the "
                                  "particle falls straight down",
                                  OvFoundation::OvError::eWarning);
    return OvFoundation::OvVec3<float>(0.0f, -1.0f, 0.0f);
  }
  const float z = drawLateral(spread);
  // Drawn after z: swapping the two would give other directions for the same random sequence. With
  // y fixed at -1 the vector cannot have zero length when normalised.
  const float x = drawLateral(spread);
  OvFoundation::OvVec3<float> direction(x, -1.0f, z);
  direction.normalize();
  return direction;
}

void OvAtmosphericParticle::setSpeed(const OvFoundation::OvMat4<double>& frame, float speed,
                                     const OvFoundation::OvVec3<double>& wind, float windFactor, float spread)
{
  bool finite = std::isfinite(speed) && std::isfinite(windFactor) && std::isfinite(spread) && std::isfinite(wind.x) &&
                std::isfinite(wind.y) && std::isfinite(wind.z);
  for (unsigned k = 0; k < 16 && finite; ++k)
    finite = std::isfinite(frame.getValue()[k]);
  if (!finite) {
    OvFoundation::OvError::create(
        "OvAtmosphericParticle::setSpeed => A value is not finite; the speed is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // Drawn only after the checks, so a rejected call uses up no random numbers.
  const OvFoundation::OvVec3<float> d = getFallingDirection(spread);
  OvFoundation::OvVec3<float> v(d.x * speed, d.y * speed, d.z * speed);
  // The wind is added before the turn, so it is read in the frame's own axes. With no spread,
  // speed 2, wind (3, 0, 0) and factor 0.5, the velocity is (1.5, -2, 0) before turning.
  v.x += float(wind.x * double(windFactor));
  v.y += float(wind.y * double(windFactor));
  v.z += float(wind.z * double(windFactor));
  OvFoundation::OvVec3<double> turned;
  frame.transformVector(OvFoundation::OvVec3<double>(v.x, v.y, v.z), turned);
  mSpeed = OvFoundation::OvVec3<float>(float(turned.x), float(turned.y), float(turned.z));
}

} // namespace OvScene
