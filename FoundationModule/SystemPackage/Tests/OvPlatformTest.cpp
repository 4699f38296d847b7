/*
 * Checks the platform facts against values that the tests read from the processor themselves. The
 * first tests go through get() and finalize(), which share one static instance, so the fixture
 * clears it on both sides of each test. The fact test works out from the identification registers
 * which feature bits and which name must come back for the vendor at hand. The name tables are
 * called directly with chosen numbers, so they need no matching processor.
 */
#include "SystemPackage/OvPlatform.h"

#include "PlatformLayer/OvPlatformInformation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Reaches the name tables.
class PlatformProbe : public OvPlatform
{
public:
  using OvPlatform::getAMDProcessorName;
  using OvPlatform::getIntelProcessorName;
};

class OvPlatformTest : public ::testing::Test
{
protected:
  // An instance left by other code in the process would fail the null check of the first test.
  void SetUp() override { OvPlatform::finalize(); }
  void TearDown() override { OvPlatform::finalize(); }
};

// Returns one register of an identification leaf, in the order EAX, EBX, ECX, EDX: index 3 of leaf
// 1 is the feature word in EDX. The index must be 0 to 3.
uint32_t leaf(uint32_t number, int index)
{
  uint32_t registers[4];
  Platform::identifyProcessor(number, registers);
  return registers[index];
}

TEST_F(OvPlatformTest, SingletonIsMadeOnFirstUseQuicklyAndFinalizedAgain)
{
  EXPECT_EQ(OvPlatform::sInstance, nullptr);
  const auto start = std::chrono::steady_clock::now();
  OvPlatform& platform = OvPlatform::get();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250))
      << "the first use must not hold up the program";
  EXPECT_EQ(OvPlatform::sInstance, &platform);
  EXPECT_EQ(&OvPlatform::get(), &platform);
  // Whether a frequency can be had depends on the machine, so the next instance is only held to
  // the same outcome.
  const bool measured = platform.getProcessorFrequency() != -1;

  OvPlatform::finalize();
  EXPECT_EQ(OvPlatform::sInstance, nullptr);
  OvPlatform::finalize();
  EXPECT_EQ(OvPlatform::sInstance, nullptr);

  // A new instance measures anew.
  EXPECT_EQ(OvPlatform::get().getProcessorFrequency() != -1, measured);
  EXPECT_NE(OvPlatform::sInstance, nullptr);
}

TEST_F(OvPlatformTest, FactsAgreeWithTheProcessor)
{
  const OvPlatform& platform = OvPlatform::get();
  EXPECT_GE(platform.getNbProcessors(), 1u);
  EXPECT_EQ(platform.getNbProcessors(), Platform::getNbProcessors());
  EXPECT_FALSE(platform.getProcessorName().empty());

  if (!Platform::hasProcessorIdentification()) {
    EXPECT_EQ(platform.getProcessorName(), "Undefined");
    EXPECT_EQ(platform.getProcessorFrequency(), -1);
    EXPECT_FALSE(platform.supportSSE2());
    return;
  }

  const uint32_t features = leaf(1, 3);
  EXPECT_EQ(platform.supportSSE(), ((features >> 25) & 1) != 0);
  EXPECT_EQ(platform.supportSSE2(), ((features >> 26) & 1) != 0);
  EXPECT_EQ(platform.supportMMX(), ((features >> 23) & 1) != 0);
  // Bit 4 tells of a time stamp counter; without one no range is expected.
  if ((features >> 4) & 1) {
    EXPECT_GT(platform.getProcessorFrequency(), 100);
    EXPECT_LT(platform.getProcessorFrequency(), 20000);
  }

  const uint32_t vendor = leaf(0, 1);
  const uint32_t maxExtended = leaf(0x80000000u, 0);
  // Three leaves of 16 bytes fill 48 characters; without those leaves the text stays empty.
  char brand[49] = {};
  if (maxExtended >= 0x80000004u)
    for (uint32_t i = 0; i < 3; ++i) {
      uint32_t registers[4];
      Platform::identifyProcessor(0x80000002u + i, registers);
      std::memcpy(brand + 16 * i, registers, 16);
    }
  brand[47] = '\0';

  // EBX of leaf 0 holds the first four vendor letters in memory order, "Auth" of AuthenticAMD or
  // "Genu" of GenuineIntel.
  if (std::memcmp(&vendor, "Auth", 4) == 0) {
    const uint32_t family = (leaf(1, 0) >> 8) & 0xF;
    if (family >= 15) {
      EXPECT_EQ(platform.getProcessorName(), "Unknown AMD model") << "an AMD processor never shows its brand text";
    }
    if (maxExtended >= 0x80000001u) {
      const uint32_t extended = leaf(0x80000001u, 3);
      EXPECT_EQ(platform.supportMMX2(), ((extended >> 22) & 1) != 0);
      EXPECT_EQ(platform.support3DNow(), ((extended >> 31) & 1) != 0);
      EXPECT_EQ(platform.support3DNow2(), ((extended >> 30) & 1) != 0);
    }
  } else {
    EXPECT_FALSE(platform.supportMMX2() || platform.support3DNow() || platform.support3DNow2())
        << "the AMD bits are read from AMD processors only";
    const bool intel = std::memcmp(&vendor, "Genu", 4) == 0;
    // An Intel processor with a non-zero index here is skipped, as its name need not be the brand
    // text.
    if (!intel || (leaf(1, 1) & 0xF) == 0) {
      EXPECT_EQ(platform.getProcessorName(), maxExtended >= 0x80000004u ? std::string(brand) : "Undefined");
    }
  }

  // Copies carry every fact.
  struct Copy : OvPlatform
  {
    // Copying through a derived class works even where the copy constructor is protected.
    explicit Copy(const OvPlatform& other)
      : OvPlatform(other)
    {
    }
  } copy(platform);
  EXPECT_EQ(copy.getProcessorName(), platform.getProcessorName());
  EXPECT_EQ(copy.getProcessorFrequency(), platform.getProcessorFrequency());
  EXPECT_EQ(copy.supportSSE2(), platform.supportSSE2());
}

TEST_F(OvPlatformTest, OsTypeIsOneSharedText)
{
  const std::string& type = OvPlatform::get().getOsType();
  EXPECT_EQ(type, "Linux");
  OvPlatform::finalize();
  // Comparing addresses, not texts, shows that the string outlives the instance that handed it
  // out.
  EXPECT_EQ(&OvPlatform::get().getOsType(), &type);
}

struct NameCase
{
  // The brand index in the Intel table, the processor family in the AMD table.
  uint32_t first;
  uint32_t model;
  const char* name;
};

TEST(OvPlatformNamesTest, IntelBrandIndices)
{
  // The model matters for index 3 here: model 6 gives a Celeron, model 5 a Pentium III Xeon.
  const std::vector<NameCase> cases = {
      {0, 0, "Undefined"},
      {1, 0, "0.18 Intel Celeron"},
      {2, 0, "0.18 Intel Pentium III"},
      {3, 6, "0.13 Intel Celeron"},
      {3, 5, "0.18 Intel Pentium III Xeon"},
      {4, 0, "0.13 Intel Pentium III"},
      {5, 0, "Undefined"},
      {6, 0, "0.13 Intel Pentium III mobile"},
      {7, 0, "0.13 Intel Celeron mobile"},
      {8, 0, "0.18 Intel Pentium 4"},
      {9, 0, "0.13 Intel Pentium 4"},
      {10, 0, "0.13 Intel Pentium 4"},
      {11, 0, "0.13 Intel Pentium 4 Xeon"},
      {12, 0, "Undefined"},
      {13, 0, "Undefined"},
      {14, 0, "0.18 Intel Pentium 4 Xeon"},
      {15, 0, "Undefined"},
  };
  for (const NameCase& test : cases)
    EXPECT_STREQ(PlatformProbe::getIntelProcessorName(test.first, test.model), test.name) << test.first;
}

TEST(OvPlatformNamesTest, AmdFamiliesAndModels)
{
  // Families 4, 5 and 6 have their own text for an unlisted model, so 6 with model 8 gives
  // "Unknown AMD K7 model"; families 3 and 15 get the general one.
  const std::vector<NameCase> cases = {
      {4, 3, "AMD 80486 DX2"},
      {4, 9, "AMD 80486 WB enhanced DX4"},
      {4, 15, "AMD 5x86 WB enhanced"},
      {4, 0, "Unknown AMD 80486 or 5x86 model"},
      {5, 0, "AMD K5 SSA5 (PR75, PR90, PR100)"},
      {5, 13, "AMD K6-2+ or K6-3+ (0.18)"},
      {5, 4, "Unknown AMD K5 or K6 model"},
      {6, 4, "AMD Athlon (Thunderbird)"},
      {6, 6, "AMD Athlon MP/Mobile Athlon (Palomino)"},
      {6, 7, "AMD Mobile Duron (Morgan)"},
      {6, 8, "Unknown AMD K7 model"},
      {15, 1, "Unknown AMD model"},
      {3, 0, "Unknown AMD model"},
  };
  for (const NameCase& test : cases)
    EXPECT_STREQ(PlatformProbe::getAMDProcessorName(test.first, test.model), test.name)
        << test.first << "/" << test.model;
}

} // namespace
