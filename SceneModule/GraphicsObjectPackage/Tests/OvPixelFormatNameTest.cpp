#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"

#include "ObjectPackage/OvRegexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPixelFormatNameTestCases {

using OvGraphics::OvPixelFormat;

::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Every name of up to five characters over letters of the pattern, one letter outside it,
// digits, F and a blank is judged as the regular expression the names are defined by.
TEST(OvPixelFormatNameTest, ValidNamesAreExactlyThoseOfTheNamePattern)
{
  const OvFoundation::OvRegexp pattern("([RGBALPCD]+[0-9]+)+[F]*");
  const std::string alphabet = "RGCSF80 ";
  std::vector<std::string> names = {""};
  unsigned valid = 0;
  for (std::size_t length = 0; length < 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& name : names)
      for (char c : alphabet)
        longer.push_back(name + c);
    for (const std::string& name : longer) {
      const bool expected = pattern.exactMatch(name);
      valid += expected ? 1u : 0u;
      ASSERT_EQ(OvPixelFormat::isNameValid(name), expected) << '"' << name << '"';
    }
    names.swap(longer);
  }
  EXPECT_GT(valid, 100u);
  for (const char* name : {"RGBA8", "R5G6B5", "RGB32F", "L16FF", "D24", "P8", "C1RGBA8"})
    EXPECT_TRUE(OvPixelFormat::isNameValid(name)) << name;
  for (const char* name : {"rgba8", "RGBA", "8", "F", "RGB8 ", "RGB8FR8", "R8\n"})
    EXPECT_FALSE(OvPixelFormat::isNameValid(name)) << name;
}

// The components and the compression read from a name: each run of letters takes the digits
// that follow it.
TEST(OvPixelFormatNameTest, ComponentsTakeTheDigitsAfterTheirRun)
{
  const struct
  {
    const char* name;
    std::vector<std::pair<OvPixelFormat::OvComponentType, unsigned>> components;
    unsigned blockSize;
    OvPixelFormat::OvCompressedFormat compression;
  } cases[] = {
      {"R5G6B5",
       {{OvPixelFormat::eRed, 5}, {OvPixelFormat::eGreen, 6}, {OvPixelFormat::eBlue, 5}},
       16,
       OvPixelFormat::eNotCompressed},
      {"RGB32F",
       {{OvPixelFormat::eRed, 32}, {OvPixelFormat::eGreen, 32}, {OvPixelFormat::eBlue, 32}},
       96,
       OvPixelFormat::eNotCompressed},
      {"L8A16", {{OvPixelFormat::eLuminance, 8}, {OvPixelFormat::eAlpha, 16}}, 24, OvPixelFormat::eNotCompressed},
      {"D24", {{OvPixelFormat::eDepth, 24}}, 24, OvPixelFormat::eNotCompressed},
      {"C5RGBA8",
       {{OvPixelFormat::eRed, 8}, {OvPixelFormat::eGreen, 8}, {OvPixelFormat::eBlue, 8}, {OvPixelFormat::eAlpha, 8}},
       32,
       OvPixelFormat::eS3TC_DXT5},
      {"R264", {{OvPixelFormat::eRed, 264 & 0xFF}}, 264 & 0xFF, OvPixelFormat::eNotCompressed},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const OvPixelFormat* format = OvPixelFormat::create(row.name);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->getNbComponents(), row.components.size());
    for (unsigned i = 0; i < format->getNbComponents(); ++i) {
      EXPECT_EQ(format->getComponentType(i), row.components[i].first) << i;
      EXPECT_EQ(format->getComponentSize(i), row.components[i].second) << i;
    }
    EXPECT_EQ(format->getBlockSize(), row.blockSize);
    EXPECT_EQ(format->getCompressedFormat(), row.compression);
  }
}

} // namespace OvPixelFormatNameTestCases
