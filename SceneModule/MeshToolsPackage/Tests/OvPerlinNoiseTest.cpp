#include "MeshToolsPackage/OvPerlinNoise.h"
#include "OvMeshToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace OvPerlinNoiseTestCases {

using namespace OvGraphics;
typedef OvPerlinNoise N;

TEST(OvPerlinNoiseTest, DefaultTablesArePermutationAndUnitVectors)
{
  EXPECT_EQ(N::sSize, 100u);
  const std::set<uint32_t> values(N::sIndices, N::sIndices + 100);
  EXPECT_EQ(values.size(), 100u);
  EXPECT_EQ(*values.rbegin(), 99u);
  const uint32_t start[] = {71, 82, 6, 78, 9, 49, 19, 56, 11, 34, 77, 5};
  for (unsigned k = 0; k < 12; ++k)
    EXPECT_EQ(N::sIndices[k], start[k]);
  for (unsigned k = 0; k < 102; ++k) {
    EXPECT_EQ(N::sIndices[100 + k], N::sIndices[k]);
    EXPECT_EQ(N::sVectors2[2 * (100 + k)], N::sVectors2[2 * k]);
  }
  for (unsigned k = 0; k < 100; ++k)
    EXPECT_NEAR(std::hypot(N::sVectors2[2 * k], N::sVectors2[2 * k + 1]), 1.0, 1e-6) << k;
  EXPECT_FLOAT_EQ(N::sVectors2[0], -0.6132208f);
  EXPECT_FLOAT_EQ(N::sVectors2[7], -0.7441345f);
  EXPECT_FLOAT_EQ(N::sVectors2[196], -0.583045f);
  EXPECT_FLOAT_EQ(N::sVectors2[199], -1.0f);
}

TEST(OvPerlinNoiseTest, ZeroAtIntegersForEveryCurve)
{
  for (N::OvCurveEnum curve : {N::eNearest, N::eLinear, N::eSCurve, N::OvCurveEnum(9)}) {
    std::srand(5);
    const N sized(32, N::eOneDimension | N::eTwoDimensions | N::eThreeDimensions, curve);
    const N fixed(N::eTwoDimensions, curve);
    for (float x : {0.0f, 1.0f, 7.0f, 31.0f, 40.0f}) {
      EXPECT_EQ(sized.getNoise(x), 0.0f);
      EXPECT_EQ(sized.getNoise(x, 3.0f), 0.0f);
      EXPECT_EQ(fixed.getNoise(x, 12.0f), 0.0f);
    }
    EXPECT_EQ(sized.getNoise(0.3f, 0.6f, 0.9f), 0.0f);
    EXPECT_EQ(sized.getNoise(OvFoundation::OvVec3<float>(0.3f, 0.6f, 0.9f)), 0.0f);
    EXPECT_EQ(fixed.getNoise(OvFoundation::OvVec2<float>(2.5f, 3.25f)), fixed.getNoise(2.5f, 3.25f));
  }
}

TEST(OvPerlinNoiseTest, NearestCurvePicksOneCorner)
{
  std::srand(11);
  const N noise(16, N::eOneDimension, N::eNearest);
  // Weight 0 below the half: only the left corner's gradient, scaled by the fraction.
  EXPECT_NEAR(noise.getNoise(2.3f) / 0.3f, noise.getNoise(2.1f) / 0.1f, 1e-4);
  // Weight 1 from the half on: only the right corner, scaled by fraction - 1.
  EXPECT_NEAR(noise.getNoise(2.7f) / -0.3f, noise.getNoise(2.9f) / -0.1f, 1e-4);
}

TEST(OvPerlinNoiseTest, PeriodAndDeterminism)
{
  std::srand(1);
  const N sized(20, N::eOneDimension | N::eTwoDimensions, N::eSCurve);
  std::srand(2);
  const N other(20, N::eOneDimension | N::eTwoDimensions, N::eSCurve);
  std::srand(1);
  const N fixedA;
  std::srand(2);
  const N fixedB;
  int differences = 0;
  for (int i = 0; i < 40; ++i) {
    const float x = 0.37f * i + 0.05f, y = 0.61f * i + 0.02f;
    EXPECT_NEAR(sized.getNoise(x + 20.0f), sized.getNoise(x), 1e-4);
    EXPECT_NEAR(sized.getNoise(x + 20.0f, y + 40.0f), sized.getNoise(x, y), 1e-4);
    EXPECT_NEAR(fixedA.getNoise(x + 100.0f, y), fixedA.getNoise(x, y), 1e-4);
    EXPECT_EQ(fixedA.getNoise(x, y), fixedB.getNoise(x, y));
    differences += sized.getNoise(x, y) != other.getNoise(x, y);
  }
  EXPECT_GT(differences, 20);
}

TEST(OvPerlinNoiseTest, LeftOfTheOriginTheLatticeRepeatsAndStaysInRange)
{
  std::srand(4);
  const N sized(20, N::eOneDimension | N::eTwoDimensions, N::eSCurve);
  const N fixed;
  struct Case
  {
    const N* noise;
    float period;
  };
  const Case cases[] = {{&sized, 20.0f}, {&fixed, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    // Eighths keep every coordinate and its shifted copies exact.
    for (int k = 0; k < int(c.period) * 8; k += 3) {
      const float x = k / 8.0f, y = (k * 5 % 80) / 8.0f;
      for (float shift : {-c.period, -2.0f * c.period}) {
        if (c.noise == &sized) {
          EXPECT_EQ(c.noise->getNoise(x + shift), c.noise->getNoise(x)) << x + shift;
        }
        EXPECT_EQ(c.noise->getNoise(x + shift, y), c.noise->getNoise(x, y)) << x + shift << ", " << y;
        EXPECT_EQ(c.noise->getNoise(x, y + shift), c.noise->getNoise(x, y)) << x << ", " << y + shift;
        EXPECT_EQ(c.noise->getNoise(x + shift, y + shift), c.noise->getNoise(x, y)) << x + shift << ", " << y + shift;
      }
    }
  }
  for (float x : {-0.25f, -0.5f, -0.9f, -1.5f, -37.3f, -1.0e6f})
    EXPECT_LE(std::fabs(fixed.getNoise(x, x * 0.5f)), 1.0f) << x;
  // Just left of a lattice point the noise runs into its value there, 0.
  for (float x : {-1.0f / 1024.0f, -3.0f - 1.0f / 1024.0f}) {
    EXPECT_NEAR(sized.getNoise(x), 0.0f, 1e-2) << x;
    EXPECT_NEAR(fixed.getNoise(x, 0.5f), fixed.getNoise(x + 1.0f / 1024.0f, 0.5f), 1e-2) << x;
  }
}

// Far from the origin every single-precision coordinate is a whole number, a lattice point,
// where the noise is 0; along the other axis it stays in range.
TEST(OvPerlinNoiseTest, FarFromTheOriginCoordinatesAreLatticePoints)
{
  std::srand(6);
  const N sized(20, N::eOneDimension | N::eTwoDimensions, N::eSCurve);
  const N fixed;
  for (float far :
       {16777216.0f, 2.0e9f, 2147483648.0f, 3.0e9f, 4294967296.0f, 5.0e9f, 1.0e12f, 1.0e30f, -3.0e9f, -1.0e12f}) {
    SCOPED_TRACE(far);
    EXPECT_EQ(sized.getNoise(far), 0.0f);
    for (const N* noise : {&sized, &fixed}) {
      EXPECT_EQ(noise->getNoise(far, 7.0f), 0.0f);
      EXPECT_EQ(noise->getNoise(7.0f, far), 0.0f);
      EXPECT_EQ(noise->getNoise(far, far), 0.0f);
      EXPECT_LE(std::fabs(noise->getNoise(far, 0.5f)), 1.0f);
      EXPECT_LE(std::fabs(noise->getNoise(0.5f, far)), 1.0f);
    }
  }
}

// A coordinate that is no number, or infinite, has no fraction: the noise there is NaN, read
// from cells inside the tables.
TEST(OvPerlinNoiseTest, CoordinatesThatAreNotFiniteGiveNaN)
{
  std::srand(7);
  const N sized(20, N::eOneDimension | N::eTwoDimensions, N::eSCurve);
  const N fixed;
  const float inf = std::numeric_limits<float>::infinity();
  for (float odd : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
    SCOPED_TRACE(odd);
    EXPECT_TRUE(std::isnan(sized.getNoise(odd)));
    for (const N* noise : {&sized, &fixed}) {
      EXPECT_TRUE(std::isnan(noise->getNoise(odd, 0.5f)));
      EXPECT_TRUE(std::isnan(noise->getNoise(0.5f, odd)));
      EXPECT_TRUE(std::isnan(noise->getNoise(odd, odd)));
    }
  }
}

TEST(OvPerlinNoiseTest, MissingTablesGiveZero)
{
  const N empty(0, N::eOneDimension | N::eTwoDimensions, N::eLinear);
  EXPECT_EQ(empty.getNoise(1.5f), 0.0f);
  EXPECT_EQ(empty.getNoise(1.5f, 2.5f), 0.0f);
  const N twoOnly;
  EXPECT_EQ(twoOnly.getNoise(1.5f), 0.0f);
  std::srand(3);
  const N oneOnly(8, N::eOneDimension, N::eLinear);
  EXPECT_EQ(oneOnly.getNoise(1.5f, 2.5f), 0.0f);
  EXPECT_NE(oneOnly.getNoise(1.5f), 0.0f);
}

class OvPerlinNoiseSizeTest : public Testing::OvMeshToolsTest
{
};

// A size whose random draws (modulo 2 size + 1, an int) would overflow, or of no cells, is
// refused with a report and gives no tables: every noise is 0. The largest one is not built
// here (its tables take gigabytes).
TEST_F(OvPerlinNoiseSizeTest, SizesOutsideTheLatticeRangeAreRefused)
{
  struct Case
  {
    unsigned size;
    bool refused;
  };
  const Case cases[] = {{0, true},           {1u << 30, true}, {(1u << 31) + 5, true},
                        {0xFFFFFFFFu, true}, {1, false},       {20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const N noise(c.size, N::eOneDimension | N::eTwoDimensions | N::eThreeDimensions, N::eSCurve);
    if (c.refused) {
      EXPECT_EQ(reports(),
                std::vector<std::string>{"OvPerlinNoise::OvPerlinNoise() : The size " + std::to_string(c.size) +
                                         " is refused: a lattice has 1 to 1073741823 cells."});
      EXPECT_EQ(noise.getNoise(1.5f), 0.0f);
      EXPECT_EQ(noise.getNoise(1.5f, 2.5f), 0.0f);
    } else {
      EXPECT_TRUE(reports().empty());
    }
  }
}

// Tables that do not fit in memory are reported, not thrown for: in a child process whose
// address space leaves less than the 4 GiB index table of 2^29 cells.
bool refusesTablesPastTheAddressSpace(OvFoundation::Testing::OvReportCollector& collector)
{
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  const rlim_t limit = rlim_t(pages * uint64_t(sysconf(_SC_PAGESIZE)) + (uint64_t(1) << 30));
  const rlimit space = {limit, limit};
  if (setrlimit(RLIMIT_AS, &space) != 0)
    return false;
  const N noise(1u << 29, N::eOneDimension, N::eLinear);
  return collector.take() ==
             std::vector<std::string>{
                 "OvPerlinNoise::OvPerlinNoise() : Not enough memory for the tables of 536870912 cells."} &&
         noise.getNoise(1.5f) == 0.0f;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(OV_ADDRESS_SANITIZER)
#define OV_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(OvPerlinNoiseSizeTest, TablesThatDoNotFitAreReported)
{
#if defined(__SANITIZE_ADDRESS__) || defined(OV_ADDRESS_SANITIZER)
  // AddressSanitizer reserves most of the address space for itself: no limit on it leaves room.
  GTEST_SKIP() << "the address space cannot be bounded under AddressSanitizer";
#endif
  // The library's threads are running: the child starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(refusesTablesPastTheAddressSpace(mReports) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace OvPerlinNoiseTestCases
