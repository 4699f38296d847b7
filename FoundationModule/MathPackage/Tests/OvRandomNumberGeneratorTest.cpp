/*
 * Checks the generator value for value against the POSIX 48-bit family. Fixed numbers pin down
 * seed 0, then several seeds run in step with nrand48 and erand48, which needs both sides seeded
 * alike and drawn from in the same order. The last test covers reseeding, copying and the default
 * state.
 */
#include "MathPackage/OvRandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace OvFoundation;

namespace {

// The POSIX generator's state after srand48(seed), for its reentrant forms, which keep
// no hidden state.
void seedReference(unsigned short xsubi[3], int seed)
{
  // Going through unsigned keeps negative seeds well defined: -1 becomes 0xFFFFFFFF and fills both
  // upper words with 0xFFFF.
  const unsigned bits = unsigned(seed);
  xsubi[0] = 0x330E;
  xsubi[1] = (unsigned short)(bits & 0xFFFFu);
  xsubi[2] = (unsigned short)(bits >> 16);
}

} // namespace

// The first values of seed 0 as POSIX lrand48 and drand48 give them.
TEST(OvRandomNumberGeneratorTest, DefaultStateGivesTheFirstPosixValues)
{
  OvRandomNumberGenerator ints;
  EXPECT_EQ(ints.getInt(), 366850414);
  EXPECT_EQ(ints.getInt(), 1610402240);
  EXPECT_EQ(ints.getInt(), 206956554);

  // The states divided by 2^48, exactly.
  OvRandomNumberGenerator doubles;
  // A state below 2^48 over a power of two is exact in a double. The first integer above is this
  // same state shifted right by 17: 48083817484545 gives 366850414.
  EXPECT_EQ(doubles.getDouble(), 48083817484545.0 / 281474976710656.0);
  EXPECT_EQ(doubles.getDouble(), 211078642492280.0 / 281474976710656.0);
  EXPECT_EQ(doubles.getDouble(), 27126209522211.0 / 281474976710656.0);
}

TEST(OvRandomNumberGeneratorTest, SeedsReproduceTheReferenceSequences)
{
  const std::vector<int> seeds = {0, 1, 42, -1, 0x12345678, int(0x80000000u), 65535, 65536};
  for (int seed : seeds) {
    SCOPED_TRACE(seed);
    OvRandomNumberGenerator generator;
    generator.setSeed(seed);
    unsigned short reference[3];
    seedReference(reference, seed);
    for (int k = 0; k < 200; ++k) {
      // Both kinds of draw must advance one shared state by one step, so alternating them would
      // expose separate states.
      if (k % 2 == 0) {
        const int value = generator.getInt();
        EXPECT_EQ(value, int(nrand48(reference)));
        EXPECT_GE(value, 0);
      } else {
        const double value = generator.getDouble();
        EXPECT_EQ(value, erand48(reference));
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
      }
    }
  }
}

TEST(OvRandomNumberGeneratorTest, SeedingRestartsAndCopiesShareNothing)
{
  OvRandomNumberGenerator first;
  first.setSeed(7);
  std::vector<int> sequence;
  for (int k = 0; k < 5; ++k)
    sequence.push_back(first.getInt());

  OvRandomNumberGenerator copy(first);
  // The original draws first: a copy sharing its state would then return the seventh value, not
  // the sixth.
  const int next = first.getInt();
  EXPECT_EQ(copy.getInt(), next);

  first.setSeed(7);
  for (int value : sequence)
    EXPECT_EQ(first.getInt(), value);

  // A default generator is the generator of seed 0.
  OvRandomNumberGenerator seeded;
  seeded.setSeed(0);
  OvRandomNumberGenerator fresh;
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(seeded.getDouble(), fresh.getDouble());
}
