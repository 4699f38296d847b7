/*
 * Feeds XPM text, given as arrays of C strings, to OvImage::create and checks the bytes of the
 * image or the refusal that comes back. Accepted pictures are read pixel by pixel through the
 * fixture's helper and then released by the test itself. Refused ones must give a null image, and
 * most tests also compare the report text collected in mReports. The refusals of a single picture
 * with a known line count sit in one table that drives a parameterized test, so a new refusal
 * normally needs just a new row.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <cstring>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageXPMTestCases {

using namespace OvGraphics;

namespace {

class OvImageXPMTest : public Testing::OvResourceReportTest
{
protected:
  // The pixel (x, y) of a picture line-0-at-the-bottom image, as four bytes.
  static std::vector<unsigned char> pixel(const OvImage& image, unsigned x, unsigned y)
  {
    // Lines are stored without padding, four bytes a pixel: in an image 3 wide, pixel (2, 1)
    // starts at byte (1 * 3 + 2) * 4 = 20. Nothing checks the range, so x and y must lie inside
    // the image.
    const unsigned char* at = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4u;
    return std::vector<unsigned char>(at, at + 4);
  }

  static void release(OvImage* image)
  {
    if (image != nullptr)
      image->destroy(true);
  }
};

TEST_F(OvImageXPMTest, ReadsThePictureTopLineFirstIntoTheLastLine)
{
  // The first line gives width 3, height 2, 3 colors and 2 characters per key. Three color lines
  // follow, then two picture lines of 3 * 2 = 6 characters.
  const char* picture[] = {"3 2 3 2", "aa c #FF0000", "bb c #00ff80", "Cc c NoNe", "aabbCc", "CcCcaa"};
  OvImage* image = OvImage::create(picture, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8A8");
  EXPECT_EQ(image->getImageType(), OvImageInterface::eImage2D);
  EXPECT_EQ(image->getWidth(), 3u);
  EXPECT_EQ(image->getHeight(), 2u);
  // Text line 0 is image line 1.
  EXPECT_EQ(pixel(*image, 0, 1), (std::vector<unsigned char>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*image, 1, 1), (std::vector<unsigned char>{0, 255, 128, 255}));
  // The key "Cc" has the color "NoNe", which gives white with alpha 0.
  EXPECT_EQ(pixel(*image, 2, 1), (std::vector<unsigned char>{255, 255, 255, 0}));
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<unsigned char>{255, 255, 255, 0}));
  EXPECT_EQ(pixel(*image, 2, 0), (std::vector<unsigned char>{255, 0, 0, 255}));
  EXPECT_TRUE(mReports.take().empty());
  release(image);
}

TEST_F(OvImageXPMTest, AnAlphaPictureGivesTheAlphaFromItsRed)
{
  const char* color[] = {"2 1 2 1", "r c #102030", "g c #405060", "rg"};
  // Only the red byte counts as alpha: "y" is FF and "x" is 80, so the text "yx" makes the left
  // pixel opaque and the right one 0x80.
  const char* alpha[] = {"2 1 2 1", "x c #800000", "y c #FF0000", "yx"};
  OvImage* image = OvImage::create(color, alpha);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<unsigned char>{0x10, 0x20, 0x30, 0xFF}));
  EXPECT_EQ(pixel(*image, 1, 0), (std::vector<unsigned char>{0x40, 0x50, 0x60, 0x80}));
  release(image);

  // An alpha picture of 1 x 1 does not fit a color picture of 2 x 1, and no image is made.
  const char* smaller[] = {"1 1 1 1", "x c #800000", "x"};
  EXPECT_EQ(OvImage::create(color, smaller), nullptr);
}

TEST_F(OvImageXPMTest, AnUnknownKeyIsReportedWithItsPosition)
{
  const char* picture[] = {"2 2 1 1", "a c #000000", "aa", "az"};
  EXPECT_EQ(OvImage::create(picture, nullptr), nullptr);
  // Line and column count from 1, and the line counts picture lines only: 'z' is the second
  // character of "az", the fourth string of the array.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::createImageFromXPM() : Failed - The color Id 'z' is "
                                                      "unknown (Line 2 Column 2)."});
}

struct RefusalRow
{
  // Becomes the last part of the test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* label;
  std::vector<const char*> lines;
  // The text after the prefix that the test puts in front of every report.
  const char* report;
};

class OvImageXPMRefusalTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<RefusalRow>
{
};

TEST_P(OvImageXPMRefusalTest, RefusesTheTextWithAReport)
{
  const RefusalRow& row = GetParam();
  // This overload takes the number of lines, so a row needs no closing null and may stop early, as
  // "MissingLines" does.
  EXPECT_EQ(OvImage::create(row.lines.data(), row.lines.size(), nullptr, 0), nullptr);
  const std::vector<std::string> reports = mReports.take();
  // Stops the test before reports[0] is read from an empty list.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::string("OvImage::createImageFromXPM() : Failed - ") + row.report);
}

// Sizes, color lines and picture lines each have their rows. In "KeysShorterThanWidth" two pixels
// of two characters need four characters and "aba" has three.
const RefusalRow gRefusalRows[] = {
    {"ThreeNumbers", {"2 2 1", "a c #000000", "aa", "aa"}, "The first line does not hold four numbers."},
    {"NoNumbers", {"two by two", "a c #000000"}, "The first line does not hold four numbers."},
    {"SixteenCharsPerPixel",
     {"1 1 1 16", "aaaaaaaaaaaaaaaa c #000000", "aaaaaaaaaaaaaaaa"},
     "The sizes of the first line are out of range."},
    {"NegativeWidth", {"-2 2 1 1", "a c #000000", "aa", "aa"}, "The sizes of the first line are out of range."},
    {"ZeroCharsPerPixel", {"2 2 1 0", "a c #000000", "", ""}, "The sizes of the first line are out of range."},
    {"ShortColorLine", {"1 1 1 1", "a c #00", "a"}, "The color line 1 is too short."},
    {"BadColorValue",
     {"1 1 1 1", "a c #0000000", "a"},
     "The color value '#0000000' of color line 1 is not understood."},
    {"NamedColor", {"1 1 1 1", "a c black", "a"}, "The color value 'black' of color line 1 is not understood."},
    {"MissingColorLine", {"1 1 2 1", "a c #000000"}, "The picture ends before its color 2."},
    {"LineShorterThanWidth",
     {"3 2 1 1", "a c #000000", "aaa", "aa"},
     "The line 2 is shorter than the width of 3 pixels."},
    {"KeysShorterThanWidth", {"2 1 1 2", "ab c #000000", "aba"}, "The line 1 is shorter than the width of 2 pixels."},
    {"MissingLines", {"2 3 1 1", "a c #000000", "aa", "aa"}, "The picture ends before its line 3."},
};

INSTANTIATE_TEST_SUITE_P(Pictures, OvImageXPMRefusalTest, ::testing::ValuesIn(gRefusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(OvImageXPMTest, APictureWithoutCountEndsAtItsFirstNullLine)
{
  const char* picture[] = {"1 3 1 1", "a c #000000", "a", nullptr};
  EXPECT_EQ(OvImage::create(picture, nullptr), nullptr);
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvImage::createImageFromXPM() : Failed - The picture ends before its line 2."});
  EXPECT_EQ(OvImage::create(static_cast<const char**>(nullptr), nullptr), nullptr);
}

// A colour value is "#" and six characters: a character that is no hexadecimal digit counts 0;
// "none" is transparent white in any case; keys may take up to fifteen characters.
TEST_F(OvImageXPMTest, ColourValuesReadTheirDigitsAndKeysTakeUpToFifteenCharacters)
{
  // The two keys share their first 14 characters, so a comparison that stopped before the
  // fifteenth would take one for the other.
  const std::string key(15, 'k');
  const std::string other = std::string(14, 'k') + "m";
  const std::string first = "2 1 2 15";
  // The digits pair up as "zZ", "10" and "aB"; with z counting 0 they give 0x00, 0x10 and 0xAB.
  const std::string keyLine = key + " c #zZ10aB";
  const std::string otherLine = other + " c nOnE";
  const std::string picture = key + other;
  // The array only points into the strings above, which must stay alive and unchanged until create
  // returns.
  const char* lines[] = {first.c_str(), keyLine.c_str(), otherLine.c_str(), picture.c_str()};
  OvImage* image = OvImage::create(lines, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<unsigned char>{0x00, 0x10, 0xAB, 0xFF}));
  EXPECT_EQ(pixel(*image, 1, 0), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0x00}));
  EXPECT_TRUE(mReports.take().empty());
  release(image);
}

} // namespace

} // namespace OvImageXPMTestCases
