#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

#include <vector>

// One time step of one particle: age, move, and the look that changes over the life. The
// node applies its action to every living particle once per update with the time since its
// previous update (seconds, 0 at the first update after a restart), then tests the particle.
// Plain values inside their node; apply works in place and allocates nothing. Thread of the
// node's update only.

namespace OvScene {

// Fire and smoke. During the fade-in the alpha rises from 0 to 1 and the particle stays
// where it is; then it moves with its initial velocity plus wind factor * wind (rebuilt every
// step, so wind changes take effect at once) and its alpha falls to 0 over the life. A
// particle without fade-in time counts as faded in from its first step.
class OV_SCENE_API OvGasParticleAction
{
public:
  void apply(OvSmokeParticle& particle, float dt) const;

  OvFoundation::OvVec3<double> mWind;
};

// Clouds: as the gas action without wind; the size grows with the fade-in up to the target
// size and keeps its last fade-in value afterwards.
class OV_SCENE_API OvSmokeParticleAction
{
public:
  void apply(OvSmokeParticle& particle, float dt) const;
};

// The standard system: a constant acceleration, the colour running once through the colour
// list over the life, and the size changing by the size slope per second (it may become
// negative; the sprite command draws it as 0).
class OV_SCENE_API OvStdParticleAction
{
public:
  OvStdParticleAction();

  void apply(OvStdParticle& particle, float dt) const;
  // The colour at the particle's place in its life, t = fmod(age, life) / life: between the
  // two list entries around t * (count - 1). A t that rounds to 1 gives the last colour, a
  // list of one colour that colour; an empty list keeps the particle's.
  void updateColor(OvStdParticle& particle) const;

  // Units per second squared; (0, -5, 0) by default.
  OvFoundation::OvVec3<float> mForce;
  // Two opaque white entries by default.
  std::vector<OvFoundation::OvColor> mColors;
  // Size units per second; the standard node sets it (0) when it is created.
  float mSizeSlope = 0.0f;
};

} // namespace OvScene
