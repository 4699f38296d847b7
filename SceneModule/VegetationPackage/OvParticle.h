#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvScene {

// A smoke or cloud particle, held by value in its particle-system node's pool. Positions are
// in the node's local coordinates, velocities in units per second, times in seconds; size is
// half the edge of the particle's square sprite. Alive while fade-in time + life > age.
// The constructor zeroes the vectors and makes the colour opaque white; the initializer
// sets the rest.
struct OvSmokeParticle
{
  OvFoundation::OvVec3<double> position;
  OvFoundation::OvVec3<double> velocity;
  // The velocity given at creation; the gas action adds the wind to it every step.
  OvFoundation::OvVec3<double> initialVelocity;
  OvFoundation::OvColor color = OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f);
  float fadeInTime;
  float life;
  float age;
  float size;
  // The size reached at the end of the fade-in (clouds only).
  float targetSize;
  // How strongly the wind acts: 1.0 for smoke, 0.3 for flames.
  float windFactor;

  bool isAlive() const { return fadeInTime + life > age; }
};

// A particle of a fire: a flame or, with cSmokeFlag, a smoke particle.
struct OvFireParticle : OvSmokeParticle
{
  // The second flame variant (its own strip of the flame texture).
  static const uint32_t cSecondFlameFlag = 1;
  static const uint32_t cMirrorHorizontallyFlag = 2;
  static const uint32_t cMirrorVerticallyFlag = 4;
  static const uint32_t cSmokeFlag = 8;

  uint32_t flags;
};

// A particle of the standard system: no fade-in; alive while life > age.
struct OvStdParticle
{
  OvFoundation::OvVec3<double> position;
  OvFoundation::OvVec3<double> velocity;
  OvFoundation::OvColor color = OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f);
  float life;
  float age;
  float size;

  bool isAlive() const { return life > age; }
};

} // namespace OvScene
