/*
 * Checks the math package's number helpers against answers worked out by hand: comparison by
 * representable steps, polynomial roots, rounding, powers of two, random ranges, bit unpacking and
 * type sizes. Table rows pair inputs with the expected answer, and the loops stream the inputs so
 * that a failure names its row. Output buffers are filled with a marker value first, which reveals
 * slots a function should have left alone. The random tests share one process-wide generator, so
 * they call each form of getRandom once and then reseed before they predict any value.
 */
#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace OvFoundation;

namespace {

// Moves upward one representable value at a time. Just above 1 a float step is 2^-23, so two steps
// give 1 + 2^-22. To step away from zero on the negative side, callers negate the result.
float floatSteps(float value, int steps)
{
  for (int i = 0; i < steps; ++i)
    value = std::nextafter(value, std::numeric_limits<float>::infinity());
  return value;
}

// Same walk in double, where a step just above 1 is 2^-52. The float helper can't stand in here,
// since its steps are 2^29 times as wide.
double doubleSteps(double value, int steps)
{
  for (int i = 0; i < steps; ++i)
    value = std::nextafter(value, std::numeric_limits<double>::infinity());
  return value;
}

} // namespace

TEST(OvMathUtilsTest, FloatUlpComparison)
{
  // The smallest positive float is one step from zero, so the distance to its negative is exactly
  // two steps.
  const float denormal = std::numeric_limits<float>::denorm_min();
  struct Case
  {
    float a;
    float b;
    unsigned maxUlps;
    bool expected;
  };
  // The two zeros differ in their sign bit yet must count as zero steps apart, even with no
  // tolerance. The fifth row swaps the operands of the third to show that order does not matter.
  const std::vector<Case> cases = {
      {0.0f, -0.0f, 0, true},
      {1.0f, floatSteps(1.0f, 1), 1, true},
      {1.0f, floatSteps(1.0f, 2), 1, false},
      {1.0f, floatSteps(1.0f, 2), 2, true},
      {floatSteps(1.0f, 2), 1.0f, 1, false},
      {-1.0f, -floatSteps(1.0f, 1), 1, true},
      // Across zero the steps of both signs add up: +denorm, 0, -denorm.
      {denormal, -denormal, 1, false},
      {denormal, -denormal, 2, true},
      {1.0f, -1.0f, 1000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isFloatAlmostEqual(c.a, c.b, c.maxUlps), c.expected) << c.a << " " << c.b << " " << c.maxUlps;
}

TEST(OvMathUtilsTest, DoubleUlpComparison)
{
  const double denormal = std::numeric_limits<double>::denorm_min();
  struct Case
  {
    double a;
    double b;
    unsigned maxUlps;
    bool expected;
  };
  // The last row differs by 1e-7. That is about 450 million double steps but would round to a
  // single float step, so a comparison narrowed to float would wrongly accept it.
  const std::vector<Case> cases = {
      {0.0, -0.0, 0, true},
      {1.0, doubleSteps(1.0, 4), 4, true},
      {1.0, doubleSteps(1.0, 5), 4, false},
      {-2.0, -doubleSteps(2.0, 3), 3, true},
      {denormal, -denormal, 2, true},
      {denormal, -denormal, 1, false},
      {1.0, 1.0f + 1e-7, 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isDoubleAlmostEqual(c.a, c.b, c.maxUlps), c.expected) << c.a << " " << c.b << " " << c.maxUlps;
}

TEST(OvMathUtilsTest, AlmostEqualAllowsFourUnitsInTheLastPlace)
{
  struct Case
  {
    float a;
    float b;
    bool expected;
  };
  // Both sides of the limit are covered: 4 steps pass and 5 fail. Across zero, -2 to +2 denormals
  // makes 4 steps and -3 to +2 makes 5. The pair 1 and 1.001 is over 8000 steps apart.
  const std::vector<Case> cases = {
      {1.0f, floatSteps(1.0f, 1), true},
      {1.0f, 1.001f, false},
      {1.0f, floatSteps(1.0f, 4), true},
      {floatSteps(1.0f, 5), 1.0f, false},
      {0.0f, -0.0f, true},
      {-std::numeric_limits<float>::denorm_min() * 2, std::numeric_limits<float>::denorm_min() * 2, true},
      {-std::numeric_limits<float>::denorm_min() * 3, std::numeric_limits<float>::denorm_min() * 2, false},
      {1.0f, -1.0f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isAlmostEqual(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(OvMathUtilsTest, QuadraticFloatingRoots)
{
  struct Case
  {
    double c[3];
    int count;
    double s0;
    double s1;
  };
  // The largest float is exact in both types, so one marker serves the float and the double
  // overload. A slot past the returned count must still hold it.
  const double untouched = std::numeric_limits<float>::max();
  // Coefficients run from the constant term upward: {2, -3, 1} is x² - 3x + 2, with roots 2 and 1.
  const std::vector<Case> cases = {
      {{2, -3, 1}, 2, 2, 1},                // larger root first
      {{1, 0, 1}, 0, untouched, untouched}, // no real root
      {{-4, 2, 0}, 1, 2, untouched},        // linear
      {{5, 0, 0}, 0, untouched, untouched}, // no unknown left
      {{1, -2, 1}, 1, 1, 1},                // double root fills both slots
      {{-6, 1, 1}, 2, 2, -3},
  };
  for (const Case& c : cases) {
    // Narrowing the row to float selects the float overload; further down the row's own doubles
    // select the other one, and both must agree with the same answers.
    const float cf[3] = {float(c.c[0]), float(c.c[1]), float(c.c[2])};
    float sf[2] = {float(untouched), float(untouched)};
    ASSERT_EQ(solveQuadratic(cf, sf), c.count) << c.c[0] << " " << c.c[1] << " " << c.c[2];
    EXPECT_FLOAT_EQ(sf[0], float(c.s0));
    EXPECT_FLOAT_EQ(sf[1], float(c.s1));

    double sd[2] = {untouched, untouched};
    ASSERT_EQ(solveQuadratic(c.c, sd), c.count);
    EXPECT_DOUBLE_EQ(sd[0], c.s0);
    EXPECT_DOUBLE_EQ(sd[1], c.s1);
  }
}

TEST(OvMathUtilsTest, QuadraticIntegerRootsTruncate)
{
  const int untouched = std::numeric_limits<int>::max();
  const int minimum = std::numeric_limits<int>::min();
  struct Case
  {
    int c[3];
    int count;
    int s0;
    int s1;
  };
  // Worked for the first row: half the middle coefficient is p = -2, the discriminant is p² - 3 =
  // 1, and the roots are 2 + 1 and 2 - 1. In the last row 46340² is below 2^31 and 46341² is above
  // it.
  const std::vector<Case> cases = {
      {{3, -4, 1}, 2, 3, 1},
      // p = -1.5 truncates to -1, so x² - 3x + 2 has no integer-arithmetic root.
      {{2, -3, 1}, 0, untouched, untouched},
      {{7, 2, 0}, 1, -3, untouched}, // -(7 / 2) by truncating division
      {{4, -4, 1}, 1, 2, 2},
      {{5, 0, 0}, 0, untouched, untouched},
      {{minimum, -1, 0}, 1, minimum, untouched}, // the overflowing quotient wraps
      {{-8, 0, 2}, 2, 2, -2},
      // p² beyond the range of int: the roots 0 and -2^30, and 100000 and 0.
      {{0, 1 << 30, 1}, 2, 0, -(1 << 30)},
      {{0, -100000, 1}, 2, 100000, 0},
      {{minimum, 0, 1}, 2, 46340, -46340}, // √2^31 truncated
  };
  for (const Case& c : cases) {
    int s[2] = {untouched, untouched};
    ASSERT_EQ(solveQuadratic(c.c, s), c.count) << c.c[0] << " " << c.c[1] << " " << c.c[2];
    EXPECT_EQ(s[0], c.s0);
    EXPECT_EQ(s[1], c.s1);
  }
}

TEST(OvMathUtilsTest, CubicRootsInOrder)
{
  struct Case
  {
    float c[4];
    std::vector<float> roots;
  };
  // Constant term first again. The expected order is the solver's own and is compared slot by
  // slot, so it is part of the contract. The count is of distinct roots: the triple root is
  // reported once.
  const std::vector<Case> cases = {
      {{-6, 11, -6, 1}, {3, 2, 1}},   // three real roots, trigonometric case
      {{0, 0, 0, 1}, {0}},            // triple root at 0
      {{-1, 0, 0, 1}, {1}},           // one real root
      {{2, -3, 0, 1}, {-2, 1}},       // (x - 1)²(x + 2): single then double root
      {{-12, 22, -12, 2}, {3, 2, 1}}, // leading coefficient divided out
  };
  for (const Case& c : cases) {
    // No expected root is near 99, so a slot the solver forgot to write fails the comparison.
    float s[3] = {99, 99, 99};
    ASSERT_EQ(solveCubic(c.c, s), int(c.roots.size())) << c.c[0] << " " << c.c[1] << " " << c.c[2];
    for (size_t i = 0; i < c.roots.size(); ++i)
      EXPECT_NEAR(s[i], c.roots[i], 1e-4f) << "root " << i;
  }
}

TEST(OvMathUtilsTest, QuarticRoots)
{
  struct Case
  {
    float c[5];
    std::vector<float> roots; // sorted
  };
  // Rows list roots in ascending order. Unlike the cubic, a repeated root is listed twice here: x⁴
  // - x² gives 0 two times.
  const std::vector<Case> cases = {
      {{-1, 0, 0, 0, 1}, {-1, 1}},
      {{1, 0, 0, 0, 1}, {}},
      {{24, -50, 35, -10, 1}, {1, 2, 3, 4}},
      {{0, 0, -1, 0, 1}, {-1, 0, 0, 1}}, // no constant term: the root 0 is appended
      {{-2, 0, 0, 0, 2}, {-1, 1}},
      // Four real roots close enough for single precision to lose them in the resolvent.
      {{0.09375f, -0.78125f, 2.1875f, -2.5f, 1}, {0.25f, 0.5f, 0.75f, 1}},
      {{0.46875f, -2.40625f, 4.4375f, -3.5f, 1}, {0.5f, 0.75f, 1, 1.25f}},
      {{3.28125f, -9.96875f, 11.1875f, -5.5f, 1}, {1, 1.25f, 1.5f, 1.75f}},
      {{4, 0, -5, 0, 1}, {-2, -1, 1, 2}}, // a double root of the resolvent: u is 0 up to rounding
  };
  for (const Case& c : cases) {
    float s[4] = {99, 99, 99, 99};
    const int count = solveQuartic(c.c, s);
    ASSERT_EQ(count, int(c.roots.size())) << c.c[0] << " " << c.c[1] << " " << c.c[2] << " " << c.c[3];
    // Taking the expected number of slots is sound only because the count was asserted just
    // before. Sorting the copy keeps the solver's output order out of the test.
    std::vector<float> found(s, s + c.roots.size());
    std::sort(found.begin(), found.end());
    for (size_t i = 0; i < found.size(); ++i)
      EXPECT_NEAR(found[i], c.roots[i], 2e-3f) << "root " << i;
  }
}

TEST(OvMathUtilsTest, Rounding)
{
  struct Case
  {
    double x;
    double down;
    double up;
  };
  // Both functions round to the nearest whole number and part ways only at ties, which go toward
  // minus or plus infinity rather than toward zero: -2.5 gives -3 and -2.
  const std::vector<Case> cases = {
      {2.5, 2, 3}, {-2.5, -3, -2}, {2.4, 2, 2}, {2.6, 3, 3}, {-2.6, -3, -3}, {3.0, 3, 3}, {-0.5, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundDown(c.x), c.down) << c.x;
    EXPECT_EQ(roundUp(c.x), c.up) << c.x;
  }
}

TEST(OvMathUtilsTest, NearestPowerOfTwo32)
{
  struct Case
  {
    unsigned v;
    bool up;
    unsigned expected;
  };
  // With up set, the answer is the first power at or above v; otherwise it is the nearer one. 96
  // lies midway between 64 and 128 and goes to 64, while 97 goes to 128. A result of 2^32 does not
  // fit and becomes 0.
  const std::vector<Case> cases = {
      {0u, false, 0u},
      {0u, true, 0u},
      {1u, false, 1u},
      {3u, false, 2u}, // tie goes down
      {64u, false, 64u},
      {64u, true, 64u},
      {65u, false, 64u},
      {65u, true, 128u},
      {96u, false, 64u},
      {97u, false, 128u},
      {0x80000000u, true, 0x80000000u},
      {0x80000001u, true, 0u},
      {0x80000001u, false, 0x80000000u},
      {0xC0000000u, false, 0x80000000u}, // tie
      {0xC0000001u, false, 0u},          // nearer to 2^32, which wraps
      {0xFFFFFFFFu, false, 0u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getNearestPowerOfTwo(c.v, c.up), c.expected) << c.v << " " << c.up;
}

TEST(OvMathUtilsTest, NearestPowerOfTwo64)
{
  struct Case
  {
    uint64_t v;
    bool up;
    uint64_t expected;
  };
  // 2^63 is the highest power the type holds, so rounding top + 1 up wraps to 0. The one is
  // widened before shifting because a shift of 63 is undefined for int.
  const uint64_t top = uint64_t(1) << 63;
  const std::vector<Case> cases = {
      {0, false, 0},
      {65, true, 128},
      {96, false, 64},
      {(uint64_t(1) << 40) + 5, false, uint64_t(1) << 40},
      {(uint64_t(1) << 40) + 5, true, uint64_t(1) << 41},
      {top, false, top},
      {top + 1, true, 0},
      {top + 1, false, top},
      {0xFFFFFFFFu + uint64_t(1), false, uint64_t(1) << 32}, // beyond 32 bits, no wrap
  };
  for (const Case& c : cases)
    EXPECT_EQ(getNearestPowerOfTwo(c.v, c.up), c.expected) << c.v << " " << c.up;
}

TEST(OvMathUtilsTest, SharedGeneratorHas15BitRange)
{
  // The values of the classic C runtime generator from seed 1.
  Platform::crtSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int value : expected)
    EXPECT_EQ(Platform::crtRand(), value);

  // About 2.3 percent of the range lies above 32000, so 100000 draws should land there many times
  // over; a generator with a narrower range would not.
  Platform::crtSrand(12345);
  int high = 0;
  for (int i = 0; i < 100000; ++i) {
    const int value = Platform::crtRand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, Platform::cCrtRandMax);
    high = std::max(high, value);
  }
  EXPECT_GT(high, 32000);
}

TEST(OvMathUtilsTest, RandomSpansTheRangeThroughTheSharedGenerator)
{
  // The first call of each form seeds from the clock; later reseeding makes them predictable.
  getRandom(0.0f, 1.0f);
  getRandom(0.0, 1.0);
  // Over a range of width 32767 the result is min plus the raw draw, so the next three lines
  // expose the draws 41, 18467 and 6334. They depend on their order and on each call, float or
  // double, taking exactly one draw.
  Platform::crtSrand(1);
  EXPECT_NEAR(getRandom(0.0, 32767.0), 41.0, 1e-9);
  EXPECT_NEAR(getRandom(0.0f, 32767.0f), 18467.0f, 1e-2f);
  EXPECT_NEAR(getRandom(10.0, 10.0 + 32767.0), 10.0 + 6334.0, 1e-9);

  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(getRandom(1.0, 1.0), 1.0);
    EXPECT_EQ(getRandom(1.0f, 1.0f), 1.0f);
    const double reversed = getRandom(5.0, 2.0);
    EXPECT_GE(reversed, 2.0);
    EXPECT_LE(reversed, 5.0);
    const float value = getRandom(-1.0f, 1.0f);
    EXPECT_GE(value, -1.0f);
    EXPECT_LE(value, 1.0f);
  }
}

// The ends of the shared generator's range, 0 and 32767, give the ends of the asked range and
// nothing beyond them, also where the width of the range rounds or exceeds the largest value.
TEST(OvMathUtilsTest, RandomStaysWithinTheRangeAtItsEnds)
{
  getRandom(0.0f, 1.0f);
  getRandom(0.0, 1.0);
  // Where the generator from seed 1 first gives its lowest and its highest value.
  const auto firstDrawOf = [](int wanted) {
    // Counts the draws that precede the wanted value: for 18467 it would return 1, as only 41
    // comes first. The loop ends only because the sequence does reach the value.
    Platform::crtSrand(1);
    int draws = 0;
    while (Platform::crtRand() != wanted)
      ++draws;
    return draws;
  };
  // Leaves the generator so that its next draw is the value firstDrawOf looked for.
  const auto reseedBefore = [](int draws) {
    Platform::crtSrand(1);
    for (int i = 0; i < draws; ++i)
      Platform::crtRand();
  };
  const int lowest = firstDrawOf(0);
  const int highest = firstDrawOf(Platform::cCrtRandMax);

  const float largestFloat = std::numeric_limits<float>::max();
  const double largestDouble = std::numeric_limits<double>::max();
  struct Case
  {
    const char* name;
    double min;
    double max;
    bool isFloat;
  };
  // In float the first width, 40470614, rounds to 40470616; added to the minimum it would give
  // 61143264, past the maximum of 61143260. For the full finite ranges the width itself overflows
  // to infinity.
  const std::vector<Case> cases = {
      {"a width that rounds up", 20672646.0, 61143260.0, true},
      {"the same range reversed", 61143260.0, 20672646.0, true},
      {"all finite floats", -largestFloat, largestFloat, true},
      {"all finite doubles", -largestDouble, largestDouble, false},
      {"an ordinary range", -1.0, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int draws : {lowest, highest}) {
      reseedBefore(draws);
      const double value = c.isFloat ? double(getRandom(float(c.min), float(c.max))) : getRandom(c.min, c.max);
      // The ends follow the arguments as given, so in the reversed row the lowest draw yields the
      // larger number.
      const double end = draws == lowest ? c.min : c.max;
      EXPECT_EQ(value, end);
    }
    reseedBefore(lowest + 1);
    const double value = c.isFloat ? double(getRandom(float(c.min), float(c.max))) : getRandom(c.min, c.max);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GE(value, std::min(c.min, c.max));
    EXPECT_LE(value, std::max(c.min, c.max));
  }
}

TEST(OvMathUtilsTest, ExpandUnpacksMostSignificantFirst)
{
  struct Case
  {
    unsigned char value;
    int count;
    std::vector<unsigned char> expected;
  };
  // 0xB4 is 10110100 in binary, so four fields of two bits read 10, 11, 01, 00. For count 3 the
  // steps are 180 >> 6 = 2, (180 >> 3) & 3 = 2 and 180 & 3 = 0.
  const std::vector<Case> cases = {
      {0xB4, 4, {2, 3, 1, 0}}, {0xB4, 1, {0xB4}}, {0xB4, 2, {0xB, 0x4}}, {0xB4, 8, {1, 0, 1, 1, 0, 1, 0, 0}},
      {0xB4, 3, {2, 2, 0}}, // other counts: shift and mask both the count
      {0xB4, 0, {}},           {0xB4, -2, {}},
  };
  for (const Case& c : cases) {
    // Ten bytes leave room past the eight fields of the longest row, so a write beyond the count,
    // or any write for a count of zero or less, shows up.
    std::vector<unsigned char> out(10, 0xEE);
    expand(c.value, out.data(), c.count);
    for (size_t k = 0; k < out.size(); ++k) {
      const unsigned char expected = k < c.expected.size() ? c.expected[k] : 0xEE;
      EXPECT_EQ(out[k], expected) << "count " << c.count << " field " << k;
    }
  }
}

TEST(OvMathUtilsTest, BaseTypeSizes)
{
  // Indexed by the enumerator's value, so the entries must stay in the order of OvBaseType.
  const unsigned expected[] = {4, 4, 1, 1, 4, 8, 1, 1, 2, 4, 8, 1, 2, 4, 8};
  for (int type = Int; type <= UInt64; ++type)
    EXPECT_EQ(sizeOf(OvBaseType(type)), expected[type]) << type;
  EXPECT_EQ(sizeOf(Double), 8u);
  EXPECT_EQ(sizeOf(Boolean), 1u);
  EXPECT_EQ(sizeOf(OvBaseType(15)), 0u); // not a base type: no read past the table
}
