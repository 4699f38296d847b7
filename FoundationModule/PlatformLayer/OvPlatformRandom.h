#pragma once

#include "OvFoundationExport.h"

// The engine's shared C-runtime style random generator. Callers expect rand() values from
// 0 to 32767 (they divide by 32767 to reach both ends of a range, or test against 16383),
// which the C library of this platform does not give, so the generator is our own: the
// linear congruential form seed·214013 + 2531011 with bits 16 to 30 of the state as result.
namespace OvFoundation {
namespace Platform {

// The largest value crtRand() returns.
const int cCrtRandMax = 32767;

// Next value of the shared generator, from 0 to cCrtRandMax. The state starts at 1, as
// if crtSrand(1) had been called. Not synchronised: one thread at a time.
OV_FOUNDATION_API int crtRand();

// Restarts the shared generator from the given seed.
OV_FOUNDATION_API void crtSrand(unsigned int seed);

} // namespace Platform
} // namespace OvFoundation
