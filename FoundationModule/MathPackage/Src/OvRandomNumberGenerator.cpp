#include "MathPackage/OvRandomNumberGenerator.h"

#include <cstring>

namespace OvFoundation {

namespace {

const uint64_t cMultiplier = 0x5DEECE66Dull;
const uint16_t cAddend = 0xB;
// The low word of every seeded state.
const uint16_t cSeedLowWord = 0x330E;
const uint64_t cStateMask = (uint64_t(1) << 48) - 1;

} // namespace

OvRandomNumberGenerator::OvRandomNumberGenerator()
  : x{cSeedLowWord, 0, 0}
  , c(cAddend)
  , a(cMultiplier)
{
}

void OvRandomNumberGenerator::setSeed(int seed)
{
  const uint32_t bits = uint32_t(seed);
  x[2] = uint16_t(bits >> 16);
  x[1] = uint16_t(bits & 0xFFFFu);
  x[0] = cSeedLowWord;
  a = cMultiplier;
  c = cAddend;
}

uint64_t OvRandomNumberGenerator::getState() const
{
  return (uint64_t(x[2]) << 32) | (uint64_t(x[1]) << 16) | uint64_t(x[0]);
}

void OvRandomNumberGenerator::iterate()
{
  // Unsigned 64-bit arithmetic wraps; only the low 48 bits are kept anyway.
  const uint64_t next = (a * getState() + c) & cStateMask;
  x[0] = uint16_t(next & 0xFFFFu);
  x[1] = uint16_t((next >> 16) & 0xFFFFu);
  x[2] = uint16_t((next >> 32) & 0xFFFFu);
}

double OvRandomNumberGenerator::getDouble()
{
  iterate();
  // The 48 state bits at the top of the 52-bit fraction of a number in [1, 2): the
  // subtraction is exact, so the result is X/2^48 without rounding.
  const uint64_t bits = (uint64_t(0x3FF) << 52) | (getState() << 4);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value - 1.0;
}

int OvRandomNumberGenerator::getInt()
{
  iterate();
  return int(getState() >> 17);
}

} // namespace OvFoundation
