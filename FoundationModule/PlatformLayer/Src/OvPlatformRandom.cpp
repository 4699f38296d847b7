#include "PlatformLayer/OvPlatformRandom.h"

#include <cstdint>

namespace OvFoundation {
namespace Platform {

namespace {
// Unsigned, so that the multiplication wraps modulo 2^32 as the algorithm requires.
uint32_t gCrtRandState = 1u;
} // namespace

int crtRand()
{
  gCrtRandState = gCrtRandState * 214013u + 2531011u;
  return int((gCrtRandState >> 16) & 0x7FFFu);
}

void crtSrand(unsigned int seed)
{
  gCrtRandState = uint32_t(seed);
}

} // namespace Platform
} // namespace OvFoundation
