#pragma once

#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// A reproducible pseudo-random generator with its own state: the 48-bit linear
// congruential generator of the POSIX drand48 family, with the same multiplier, addend,
// seeding and output forms, so that a seed gives the same sequence as srand48 and
// lrand48/drand48 whatever else in the process draws numbers.
class OV_FOUNDATION_API OvRandomNumberGenerator
{
public:
  // The state of seed 0.
  OvRandomNumberGenerator();

  // As srand48: the 32 bits of the seed become the high words of the state.
  void setSeed(int seed);

  // The next value in [0, 1), exactly the state divided by 2^48.
  double getDouble();
  // The next value in [0, 2^31): the top 31 bits of the state.
  int getInt();

protected:
  // X = (a·X + c) mod 2^48.
  void iterate();

  // The state X = x[2]·2^32 + x[1]·2^16 + x[0], least significant word first.
  uint16_t x[3];
  uint16_t c;
  uint64_t a;

private:
  uint64_t getState() const;
};

} // namespace OvFoundation
