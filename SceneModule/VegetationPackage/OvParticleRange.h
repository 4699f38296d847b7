#pragma once

#include "MathPackage/OvVec2.h"

// Where and how particles start. Every random value comes from the shared 0..32767
// generator (OvFoundation::Platform::crtRand), directly or through OvFoundation::getRandom,
// in the order each generate states, so that reseeding the generator repeats the particles.
// A range is (lower, upper) and a value drawn from it is getRandom over the two bounds.
// Plain values inside their node; generate works in place and allocates nothing. Thread of
// the node's update only (the generator is not synchronised).

namespace OvScene {

typedef OvFoundation::OvVec2<float> OvParticleRange;

} // namespace OvScene
