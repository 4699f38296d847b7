/*
 * Checks images from creation to streaming: sizes in pixels and bytes, line and pixel access,
 * colours, fills, region copies, clones, locks and what is read from altered data. Tests make an
 * image through format() and hand it to a holder that releases it at the end of the scope, also
 * when an ASSERT leaves early. Pixels are then compared as plain bytes. Many suites run one test
 * body over a table of rows. Messages are read with mReports.take(), which returns those since the
 * previous call, so a test empties it before checking for new ones.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvGraphics::Testing::OvEncoding;

namespace {

// Looks a format up by name and fails with that name in the message. Callers pass names that
// exist, since the result is dereferenced in any case; ASSERT cannot be used in a function that
// returns a value.
OvPixelFormat& format(const char* name)
{
  OvPixelFormat* found = OvPixelFormat::create(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

// Holds one reference on an image and lets it go with the test.
class OvImageHolder
{
public:
  // Accepts null, so a test can wrap the result of create() at once and check get() afterwards.
  explicit OvImageHolder(OvImage* image)
    : mImage(image)
  {
    if (mImage != nullptr)
      mImage->addReference();
  }
  // Gives back the reference taken in the constructor before asking for the destruction. An image
  // that the test also handed to another object must not be wrapped without thought for that
  // object's use of it.
  ~OvImageHolder()
  {
    if (mImage != nullptr) {
      mImage->removeReference();
      mImage->destroy(true);
    }
  }
  // Copying is ruled out because each copy would remove a reference and destroy the image, while
  // only one reference was taken.
  OvImageHolder(const OvImageHolder&) = delete;
  OvImageHolder& operator=(const OvImageHolder&) = delete;
  OvImage* operator->() const { return mImage; }
  OvImage& operator*() const { return *mImage; }
  OvImage* get() const { return mImage; }

private:
  OvImage* mImage;
};

// Gives an empty vector when there are no pixels. The null check matters because getSize() goes on
// telling the computed size, even gigabytes, for an image whose data is null.
std::vector<unsigned char> bytesOf(const OvImage& image)
{
  const unsigned char* data = image.getData();
  return data != nullptr ? std::vector<unsigned char>(data, data + image.getSize()) : std::vector<unsigned char>();
}

class OvImageTest : public Testing::OvResourceReportTest
{
};

TEST_F(OvImageTest, AOneDimensionalImageWithADepthWarnsAndDropsTheDepth)
{
  // Height 0 with depth 7 is contradictory; the height decides. Five pixels of 3 bytes remain, 15
  // bytes in all, and newly allocated pixels start as 0xFF.
  OvImageHolder image(OvImage::create(format("R8G8B8"), 5, 0, 7, false, true));
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::updateTypeAndSize() : The specified Depth is not 0 "
                                                      "but the Height is. The Depth value is ignored and the Image "
                                                      "is 1D."});
  EXPECT_EQ(image->getImageType(), OvImageInterface::eImage1D);
  EXPECT_EQ(image->getDepth(), 0u);
  EXPECT_EQ(image->getSize(), 15u);
  EXPECT_EQ(bytesOf(*image), std::vector<unsigned char>(15, 0xFF));
}

TEST_F(OvImageTest, ANullWidthIsRefusedOrGivesAnInvalidColourImage)
{
  // The two ways to create differ on width 0: with a format the result is null, with a colour it
  // is an invalid object that has no pixels and whose height of 3 has become 0.
  EXPECT_EQ(OvImage::create(format("R8G8B8"), 0, 4, 0, false, true), nullptr);
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvImage::create() : Not allowed to create an image with null-width."});
  OvImageHolder invalid(OvImage::create(OvColor(1, 0, 0, 1), 0, 3));
  ASSERT_NE(invalid.get(), nullptr);
  EXPECT_FALSE(invalid->isValid());
  EXPECT_EQ(invalid->getHeight(), 0u);
  EXPECT_EQ(invalid->getData(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::updateTypeAndSize() : Null-width images don't exist."});
}

// Height 0 stands for a one-dimensional image and depth 0 for a flat one. Both expected counts
// include the border when there is one.
struct SizeRow
{
  const char* label;
  const char* format;
  uint32_t width, height, depth;
  bool border;
  uint64_t pixels;
  uint64_t bytes;
  OvImageInterface::OvImageType type;
};

// Compressed sides are rounded up to multiples of four for the bytes but not for the pixels: 5 x 3
// counts 15 pixels and takes 8 x 4 at 4 bits, 16 bytes. The depth is rounded too: 5 x 4 x 2 takes
// 8 x 4 x 4 at 8 bits, 128 bytes. A border adds one pixel at both ends of each side present: 3 x 2
// becomes 5 x 4, 20 pixels. Three pixels of 15 bits are 45 bits, rounded up to 6 bytes.
const SizeRow gSizeRows[] = {
    {"Dxt1Of5x3", "C1R8G8B8A8", 5, 3, 0, false, 15, 16, OvImageInterface::eImage2D},
    {"Dxt5Of4x4", "C5R8G8B8A8", 4, 4, 0, false, 16, 16, OvImageInterface::eImage2D},
    {"Dxt1OneDimensional", "C1R8G8B8", 5, 0, 0, false, 5, 4, OvImageInterface::eImage1D},
    {"Dxt3Volume", "C3R8G8B8A8", 5, 4, 2, false, 40, 128, OvImageInterface::eImage3D},
    {"BorderedRgba", "R8G8B8A8", 3, 2, 0, true, 20, 80, OvImageInterface::eImage2D},
    {"BorderedVolume", "L8", 2, 2, 2, true, 64, 64, OvImageInterface::eImage3D},
    {"SixteenBitPixels", "R4G4B4A4", 3, 1, 0, false, 3, 6, OvImageInterface::eImage2D},
    {"EightBitNibbles", "L4A4", 3, 3, 0, false, 9, 9, OvImageInterface::eImage2D},
    {"OddBits", "R5G5B5F", 3, 0, 0, false, 3, 6, OvImageInterface::eImage1D},
};

class OvImageSizeTest : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(OvImageSizeTest, CountsPixelsAndBytes)
{
  const SizeRow& row = GetParam();
  OvImageHolder image(OvImage::create(format(row.format), row.width, row.height, row.depth, row.border, true));
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(image->getImageType(), row.type);
  EXPECT_EQ(image->getNbPixels(), row.pixels);
  EXPECT_EQ(image->getSize(), row.bytes);
  EXPECT_EQ(image->getResourceSize(), row.bytes);
  EXPECT_NE(image->getData(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvImageSizeTest, ::testing::ValuesIn(gSizeRows),
                         [](const ::testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.label); });

// An image whose pixels take more bytes than an image holds (4 GiB) has none, and says so:
// silent, it looked like an image of zeros to whoever drew or saved it. A resize to that size
// drops the pixels it had the same way.
TEST_F(OvImageTest, AnImageTooLargeToHoldItsPixelsHasNoneAndSaysSo)
{
  // 65536 x 16384 x 4 is exactly 2^32, one more than the largest 32-bit count, so this is the
  // smallest size that has to be refused.
  OvImageHolder image(OvImage::create(format("R8G8B8A8"), 65536, 16384, 0, false, true));
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(image->getSize(), uint64_t(65536) * 16384 * 4);
  EXPECT_EQ(image->getData(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::allocatePixels() : The 65536 x 16384 x 0 image "
                                                      "needs 4294967296 bytes, more than an image holds; it has "
                                                      "no pixels."});
  OvImageHolder small(OvImage::create(format("L8"), 4, 4, 0, false, true));
  ASSERT_NE(small->getData(), nullptr);
  EXPECT_TRUE(mReports.take().empty()) << "an image that fits is made without a word";
  // 65536 x 65536 x 2 is 2^33 bytes. The 16 bytes the image had are gone afterwards, while the
  // image itself takes on the new sides.
  small->resize(65536, 65536, 2);
  EXPECT_EQ(small->getData(), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::allocatePixels() : The 65536 x 65536 x 2 image "
                                                      "needs 8589934592 bytes, more than an image holds; it has "
                                                      "no pixels."});
}

TEST_F(OvImageTest, LinesOfABorderedImageAddressTheInnerPixels)
{
  OvImageHolder image(OvImage::create(format("R8G8B8A8"), 3, 2, 0, true, true));
  EXPECT_EQ(image->getLine(0, 0) - image->getData(), 24);
  EXPECT_EQ(image->getLine(1, 0) - image->getData(), 44);
  EXPECT_EQ(image->getLine(2, 0), nullptr);
  EXPECT_EQ(image->getLineSizeInBytes(), 20u);

  OvImageHolder volume(OvImage::create(format("L8"), 2, 2, 2, true, true));
  // Slices of 4 x 4 bytes; slice z=0 starts after the bottom border slice.
  EXPECT_EQ(volume->getLine(0, 0) - volume->getData(), 16 + 4 + 1);
  EXPECT_EQ(volume->getLine(1, 1) - volume->getData(), 32 + 8 + 1);
  EXPECT_EQ(volume->getLine(0, 2), nullptr);

  OvImageHolder plain(OvImage::create(format("R8G8B8"), 4, 3, 2, false, true));
  EXPECT_EQ(plain->getLine(2, 1) - plain->getData(), (1 * 3 + 2) * 12);

  // One line in a one-dimensional image, one slice in a two-dimensional one.
  OvImageHolder line(OvImage::create(format("L8"), 4, 0, 0, true, true));
  EXPECT_EQ(line->getLine(3, 2) - line->getData(), 1);
  OvImageHolder flat(OvImage::create(format("L8"), 4, 2, 0, false, true));
  EXPECT_EQ(flat->getLine(1, 5) - flat->getData(), 4);
}

TEST_F(OvImageTest, LineCopiesStopAtTheEndOfTheLine)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 2, 0, false, true));
  const unsigned char values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The arguments after the buffer are line, slice, first and last pixel, the last one included.
  // The end is cut to pixel 3, so values[0] and values[1] land in pixels 2 and 3; the buffer is
  // read from its start, not from the first pixel's offset.
  image->setLine(values, 1, 0, 2, 0xFFFFFFFFu);
  EXPECT_EQ(bytesOf(*image), (std::vector<unsigned char>{255, 255, 255, 255, 255, 255, 1, 2}));
  unsigned char out[8] = {};
  // Pixels 1 to 3 are copied to the front of the buffer. The fourth byte stays 0, which shows that
  // an end of 100 does not run on past the line.
  image->getLine(out, 1, 0, 1, 100);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{255, 1, 2, 0}));
  // A line past the picture is no line: nothing is read or written.
  image->setLine(values, 2, 0, 0, 3);
  EXPECT_EQ(bytesOf(*image), (std::vector<unsigned char>{255, 255, 255, 255, 255, 255, 1, 2}));
}

TEST_F(OvImageTest, SubBytePixelsAreReadAndWrittenBitByBit)
{
  OvImageHolder image(OvImage::create(format("L4A4"), 2, 2, 0, false, true));
  std::memset(image->editData(), 0, 4);
  const uint32_t pixel[2] = {0x3, 0xC};
  // The first component goes into the low four bits and the second into the high four, so 0x3 and
  // 0xC make the byte 0xC3.
  image->setUnpackedPixel(1, pixel);
  EXPECT_EQ(bytesOf(*image), (std::vector<unsigned char>{0x00, 0xC3, 0x00, 0x00}));

  OvImageHolder packed(OvImage::create(format("R5G6B5"), 2, 0, 0, false, true));
  std::memset(packed->editData(), 0, 4);
  // The first and third components fill the five bits at either end of the 16-bit pixel: 0x001F |
  // 0xF800 = 0xF81F, stored low byte first as 1F F8.
  const uint32_t rgb[3] = {0x1F, 0x00, 0x1F};
  packed->setUnpackedPixel(1, rgb);
  EXPECT_EQ(bytesOf(*packed), (std::vector<unsigned char>{0x00, 0x00, 0x1F, 0xF8}));
  // Starts from 9 so that a read that leaves the array untouched cannot pass for one that returns
  // zeros.
  uint32_t back[3] = {9, 9, 9};
  packed->getUnpackedPixel(1, back);
  EXPECT_EQ(std::vector<uint32_t>(back, back + 3), (std::vector<uint32_t>{0x1F, 0, 0x1F}));
  // Past the last pixel: zeros read, nothing written.
  packed->getUnpackedPixel(2, back);
  EXPECT_EQ(std::vector<uint32_t>(back, back + 3), (std::vector<uint32_t>{0, 0, 0}));
  packed->setUnpackedPixel(2, rgb);
  EXPECT_EQ(bytesOf(*packed), (std::vector<unsigned char>{0x00, 0x00, 0x1F, 0xF8}));
}

// The pixel's bytes stand in memory order, as they are copied into the image; the expected colour
// is in red, green, blue, alpha.
struct ColorRow
{
  const char* label;
  const char* format;
  std::vector<unsigned char> pixel;
  OvColor expected;
};

class OvImageColorTest : public ::testing::TestWithParam<ColorRow>
{
};

TEST_P(OvImageColorTest, ReadsAPixelColourByFormatName)
{
  const ColorRow& row = GetParam();
  // Only the last pixel gets the row's bytes, so a read at (1, 1) that addresses another pixel
  // returns the initial 0xFF values instead.
  OvImageHolder image(OvImage::create(format(row.format), 2, 2, 0, false, true));
  // Pixel (1, 1) is the last one.
  std::memcpy(image->editData() + image->getSize() - row.pixel.size(), row.pixel.data(), row.pixel.size());
  const OvColor color = image->getPixelColor(1, 1, 0);
  EXPECT_FLOAT_EQ(color.getRed(), row.expected.getRed());
  EXPECT_FLOAT_EQ(color.getGreen(), row.expected.getGreen());
  EXPECT_FLOAT_EQ(color.getBlue(), row.expected.getBlue());
  EXPECT_FLOAT_EQ(color.getAlpha(), row.expected.getAlpha());
  // Two positions one step past the width and the height read opaque black.
  EXPECT_EQ(image->getPixelColor(2, 1, 0), OvColor(0, 0, 0, 1));
  EXPECT_EQ(image->getPixelColor(1, 2, 0), OvColor(0, 0, 0, 1));
}

// A byte is divided by 255: 51 gives 0.2 and 102 gives 0.4. Luminance is repeated in the three
// colour channels, and a format without alpha reads as opaque. In the last row all bits are set
// and the colour is still black, because that packed format is not one whose colour is read.
const ColorRow gColorRows[] = {
    {"L8", "L8", {51}, OvColor(0.2f, 0.2f, 0.2f, 1.0f)},
    {"L8A8", "L8A8", {51, 102}, OvColor(0.2f, 0.2f, 0.2f, 0.4f)},
    {"R8G8B8", "R8G8B8", {255, 0, 51}, OvColor(1.0f, 0.0f, 0.2f, 1.0f)},
    {"R8G8B8A8", "R8G8B8A8", {255, 0, 51, 102}, OvColor(1.0f, 0.0f, 0.2f, 0.4f)},
    {"B8G8R8A8", "B8G8R8A8", {255, 0, 51, 102}, OvColor(0.2f, 0.0f, 1.0f, 0.4f)},
    {"R5G6B5IsBlack", "R5G6B5", {0xFF, 0xFF}, OvColor(0.0f, 0.0f, 0.0f, 1.0f)},
};

INSTANTIATE_TEST_SUITE_P(Formats, OvImageColorTest, ::testing::ValuesIn(gColorRows),
                         [](const ::testing::TestParamInfo<ColorRow>& info) { return std::string(info.param.label); });

TEST_F(OvImageTest, AOneDimensionalImageReadsBlack)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 0, 0, false, true));
  EXPECT_EQ(image->getPixelColor(0, 0, 0), OvColor(0, 0, 0, 1));
}

// A position no colour is read at gives black and says so: black is not a pixel's colour there.
TEST_F(OvImageTest, PositionsWithoutAColourReadBlackAndAreReported)
{
  // One position per row, with the sides of the image it is read from and the full message
  // expected. The flag decides whether the image gets pixels at all.
  struct Case
  {
    const char* name;
    uint32_t width, height, depth;
    bool allocate;
    std::array<uint32_t, 3> at;
    std::string report;
  };
  const std::string outside = "OvImage::getPixelColor() : The pixel ";
  const Case cases[] = {
      {"one-dimensional",
       4,
       0,
       0,
       true,
       {1, 0, 0},
       outside + "(1, 0, 0) is not in the 4 x 0 x 0 image; it reads black."},
      {"past the width",
       2,
       2,
       0,
       true,
       {2, 1, 0},
       outside + "(2, 1, 0) is not in the 2 x 2 x 0 image; it reads black."},
      {"past the height",
       2,
       2,
       0,
       true,
       {0, 2, 0},
       outside + "(0, 2, 0) is not in the 2 x 2 x 0 image; it reads black."},
      {"a slice of a flat image",
       2,
       2,
       0,
       true,
       {0, 0, 1},
       outside + "(0, 0, 1) is not in the 2 x 2 x 0 image; it reads black."},
      {"past the last slice",
       2,
       2,
       2,
       true,
       {1, 1, 2},
       outside + "(1, 1, 2) is not in the 2 x 2 x 2 image; it reads black."},
      {"no pixels",
       2,
       2,
       0,
       false,
       {1, 1, 0},
       "OvImage::getPixelColor() : The image has no pixel data; it reads black."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImageHolder image(OvImage::create(format("R8G8B8A8"), c.width, c.height, c.depth, false, c.allocate));
    // White pixels make sure that a black result comes from the refusal and not from what is
    // stored.
    if (c.allocate)
      image->fill(OvColor(1, 1, 1, 1));
    // Drops whatever creation and filling reported, so that the next check sees only the message
    // of the colour read.
    mReports.take();
    EXPECT_EQ(image->getPixelColor(c.at[0], c.at[1], c.at[2]), OvColor(0, 0, 0, 1));
    EXPECT_EQ(mReports.take(), std::vector<std::string>{c.report});
  }
  // An image of no width has no position at all.
  OvImageHolder empty(OvImage::create(OvColor(1, 1, 1, 1), 0, 0));
  mReports.take();
  EXPECT_EQ(empty->getPixelColor(0, 0, 0), OvColor(0, 0, 0, 1));
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{outside + "(0, 0, 0) is not in the 0 x 0 x 0 image; it reads black."});
  // A pixel read quietly.
  OvImageHolder white(OvImage::create(OvColor(1, 1, 1, 1), 2, 2));
  // A valid position in an image made from a colour: it returns that colour and leaves no message.
  EXPECT_EQ(white->getPixelColor(1, 1, 0), OvColor(1, 1, 1, 1));
  EXPECT_TRUE(mReports.take().empty());
}

// When the fill is refused, the pixel list is empty and the bytes are compared with those from
// before the call.
struct FillRow
{
  const char* label;
  const char* format;
  uint32_t width, height;
  OvColor color;
  bool filled;
  std::vector<unsigned char> pixel; // every pixel's bytes when filled
};

// The row by its name: its padding bytes are no value to print.
void PrintTo(const FillRow& row, std::ostream* out)
{
  *out << row.label;
}

class OvImageFillTest : public ::testing::TestWithParam<FillRow>
{
};

TEST_P(OvImageFillTest, FillsEveryPixelOrRefusesTheFormat)
{
  const FillRow& row = GetParam();
  OvImageHolder image(OvImage::create(format(row.format), row.width, row.height, 0, false, true));
  const std::vector<unsigned char> before = bytesOf(*image);
  EXPECT_EQ(image->fill(row.color), row.filled);
  if (!row.filled) {
    EXPECT_EQ(bytesOf(*image), before);
    return;
  }
  std::vector<unsigned char> expected;
  // Repeats the row's bytes once per pixel, so a fill that stops early or skips one is seen, also
  // with an odd number of pixels.
  for (uint64_t p = 0; p < image->getNbPixels(); ++p)
    expected.insert(expected.end(), row.pixel.begin(), row.pixel.end());
  EXPECT_EQ(bytesOf(*image), expected);
}

// Values are cut, not rounded: 0.5 x 255 = 127.5 gives 127. The two bytes of "L8A8" come from the
// first two components of the colour, 1.0 and 0.5. In packed formats the first component lies in
// the lowest bits: green and alpha in "R5G5B5A1" give 0x03E0 | 0x8000 = 0x83E0, stored as E0 83.
// Compressed and twelve-bit formats are refused.
const FillRow gFillRows[] = {
    {"LuminanceAlpha", "L8A8", 3, 2, OvColor(1.0f, 0.5f, 0.0f, 0.0f), true, {255, 127}},
    {"OneDimensionalRgba", "R8G8B8A8", 4, 0, OvColor(1.0f, 0.0f, 0.0f, 1.0f), true, {255, 0, 0, 255}},
    {"OddCountRgba", "R8G8B8A8", 7, 1, OvColor(0.0f, 0.0f, 1.0f, 0.0f), true, {0, 0, 255, 0}},
    {"Rgb", "R8G8B8", 5, 3, OvColor(0.2f, 0.4f, 1.0f, 1.0f), true, {51, 102, 255}},
    {"Luminance", "L8", 3, 3, OvColor(0.5f, 1.0f, 1.0f, 1.0f), true, {127}},
    {"CompressedRefused", "C1R8G8B8", 4, 4, OvColor(1, 1, 1, 1), false, {}},
    {"TwelveBitsRefused", "L12", 4, 1, OvColor(1, 1, 1, 1), false, {}},
    // Channels held in another order, or packed into fewer bits, land where their components are.
    {"BlueFirstRgba", "B8G8R8A8", 3, 1, OvColor(1.0f, 0.4f, 0.0f, 1.0f), true, {0, 102, 255, 255}},
    {"BlueFirstRgb", "B8G8R8", 2, 2, OvColor(0.2f, 0.4f, 1.0f, 1.0f), true, {255, 102, 51}},
    {"AlphaFirst", "A8R8G8B8", 2, 1, OvColor(1.0f, 0.0f, 0.2f, 1.0f), true, {255, 255, 0, 51}},
    {"Packed565", "R5G6B5", 3, 1, OvColor(1.0f, 0.0f, 1.0f, 1.0f), true, {0x1F, 0xF8}},
    {"Packed5551", "R5G5B5A1", 2, 1, OvColor(0.0f, 1.0f, 0.0f, 1.0f), true, {0xE0, 0x83}},
    {"Packed1010102", "R10G10B10A2", 2, 1, OvColor(1.0f, 0.0f, 0.0f, 1.0f), true, {0xFF, 0x03, 0x00, 0xC0}},
    {"Packed332", "R3G3B2", 5, 1, OvColor(0.0f, 0.0f, 1.0f, 1.0f), true, {0xC0}},
};

INSTANTIATE_TEST_SUITE_P(Formats, OvImageFillTest, ::testing::ValuesIn(gFillRows),
                         [](const ::testing::TestParamInfo<FillRow>& info) { return std::string(info.param.label); });

// A 4 x 4 "L8" image whose pixel (x, y) holds 10 y + x + base.
OvImage* numbered(unsigned base)
{
  // Returned without a reference, to be put in a holder. With base 0 the values run from 0 to 33
  // and with base 100 from 100 to 133, so a byte in a destination tells which image it came from.
  OvImage* image = OvImage::create(format("L8"), 4, 4, 0, false, true);
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 4; ++x)
      image->editData()[y * 4 + x] = static_cast<unsigned char>(base + 10 * y + x);
  return image;
}

TEST_F(OvImageTest, CopyPixelsCopiesTheWholeImageByDefault)
{
  OvImageHolder source(numbered(0));
  OvImageHolder destination(numbered(100));
  // A default context copies from origin to origin over the full extent.
  EXPECT_TRUE(source->copyPixels(*destination, OvImageInterface::OvCopyPixelsContext()));
  EXPECT_EQ(bytesOf(*destination), bytesOf(*source));
  EXPECT_TRUE(mReports.take().empty());
}

// The index counts pixels along the lines, y * 4 + x in the source; all 16 destination pixels have
// an entry, so pixels that must stay untouched are checked as well.
struct CopyRow
{
  const char* label;
  OvImageInterface::OvCopyPixelsContext context;
  // The destination after the copy, row after row; -1 keeps the destination's own value.
  std::vector<int> sourceIndex;
};

void PrintTo(const CopyRow& row, std::ostream* out)
{
  *out << row.label;
}

class OvImageCopyTest : public ::testing::TestWithParam<CopyRow>
{
};

TEST_P(OvImageCopyTest, CopiesTheRegionOfTheContext)
{
  const CopyRow& row = GetParam();
  OvImageHolder source(numbered(0));
  OvImageHolder destination(numbered(100));
  const std::vector<unsigned char> before = bytesOf(*destination);
  EXPECT_TRUE(source->copyPixels(*destination, row.context));
  const std::vector<unsigned char> after = bytesOf(*destination);
  for (size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const int from = row.sourceIndex[i];
    EXPECT_EQ(after[i], from < 0 ? before[i] : source->getData()[from]);
  }
}

// A context takes the destination origin, then the extent, then the source origin. A destination x
// of -1 cuts off the first source column: pixel 0 receives source pixel 1, and the last column has
// no source left. With the source origin (1, 2), the first pixel read is 2 x 4 + 1 = 9. An extent
// of 0xFFFFFFFF means the whole side, and one of 0 copies nothing but still succeeds.
const CopyRow gCopyRows[] = {
    {"NegativeDestinationX",
     OvImageInterface::OvCopyPixelsContext(-1, 0, 0),
     {1, 2, 3, -1, 5, 6, 7, -1, 9, 10, 11, -1, 13, 14, 15, -1}},
    {"OffsetDestination",
     OvImageInterface::OvCopyPixelsContext(2, 1, 0),
     {-1, -1, -1, -1, -1, -1, 0, 1, -1, -1, 4, 5, -1, -1, 8, 9}},
    {"SourceOriginAndExtent",
     OvImageInterface::OvCopyPixelsContext(0, 0, 0, 2, 1, 1, 1, 2, 0),
     {9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"WholeDestinationExtent",
     OvImageInterface::OvCopyPixelsContext(0, 3, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu),
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3}},
    {"ZeroWidthCopiesNothing",
     OvImageInterface::OvCopyPixelsContext(0, 0, 0, 0, 4, 1),
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Regions, OvImageCopyTest, ::testing::ValuesIn(gCopyRows),
                         [](const ::testing::TestParamInfo<CopyRow>& info) { return std::string(info.param.label); });

TEST_F(OvImageTest, CopyPixelsRefusesMismatchedImagesAndOriginsOutside)
{
  OvImageHolder source(numbered(0));
  OvImageHolder destination(numbered(100));
  OvImageHolder line(OvImage::create(format("L8"), 4, 0, 0, false, true));
  OvImageHolder rgb(OvImage::create(format("R8G8B8"), 4, 4, 0, false, true));
  // The type and the format have to match, and each mismatch has its own message, in contrast to
  // the origins below, which are refused without one.
  EXPECT_FALSE(source->copyPixels(*line, OvImageInterface::OvCopyPixelsContext()));
  EXPECT_FALSE(source->copyPixels(*rgb, OvImageInterface::OvCopyPixelsContext()));
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvImageInterface::copyPixels() : Image types differ.",
                                                       "OvImageInterface::copyPixels() : Pixel formats differ."}));
  const std::vector<unsigned char> before = bytesOf(*destination);
  // In turn: a destination x equal to the width, a source x equal to the width, and a negative
  // source x. A negative destination is different: it is clipped and the copy succeeds.
  const OvImageInterface::OvCopyPixelsContext outside[] = {
      OvImageInterface::OvCopyPixelsContext(4, 0, 0), OvImageInterface::OvCopyPixelsContext(0, 0, 0, 1, 1, 1, 4, 0, 0),
      OvImageInterface::OvCopyPixelsContext(0, 0, 0, 1, 1, 1, -1, 0, 0)};
  for (const auto& context : outside)
    EXPECT_FALSE(source->copyPixels(*destination, context));
  EXPECT_EQ(bytesOf(*destination), before);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvImageTest, CopyPixelsMovesSubBytePixels)
{
  OvImageHolder source(OvImage::create(format("L4"), 4, 1, 0, false, true));
  OvImageHolder destination(OvImage::create(format("L4"), 4, 1, 0, false, true));
  source->editData()[0] = 0x21;
  source->editData()[1] = 0x43;
  destination->editData()[0] = 0;
  destination->editData()[1] = 0;
  // Pixel 0 is the low half of byte 0, so the source holds 1, 2, 3, 4. Two pixels go from position
  // 2 to position 1, which gives 0, 3, 4, 0 and the bytes 0x30 and 0x04. Both copied pixels change
  // to the other half of a byte.
  EXPECT_TRUE(source->copyPixels(*destination, OvImageInterface::OvCopyPixelsContext(1, 0, 0, 2, 1, 1, 2, 0, 0)));
  EXPECT_EQ(bytesOf(*destination), (std::vector<unsigned char>{0x30, 0x04}));
}

// Pixels narrower than a byte, or of an odd number of bits, on lines that do not start on a
// byte of their own: every line of the region is copied, the pixels around it keep theirs.
struct BitCopyRow
{
  const char* label;
  const char* format;
  uint32_t width, height, depth;
  OvImageInterface::OvCopyPixelsContext context;
};

// The sides are chosen so that a line's bits do not fill whole bytes: three 4-bit pixels take 12
// bits, so the second line starts in the middle of byte 1. Three 15-bit pixels take 45 bits.
const BitCopyRow gBitCopyRows[] = {
    {"NibblesWhole", "L4", 3, 3, 0, OvImageInterface::OvCopyPixelsContext()},
    {"NibblesIntoTheMiddle", "L4", 5, 4, 0, OvImageInterface::OvCopyPixelsContext(1, 1, 0, 3, 2, 1, 2, 1, 0)},
    {"NibblesLeftOfTheStart", "L4", 3, 3, 0, OvImageInterface::OvCopyPixelsContext(-1, 1, 0)},
    {"SingleBits", "L1", 5, 3, 0, OvImageInterface::OvCopyPixelsContext(2, 0, 0, 0xFFFFFFFFu, 2, 1, 0, 1, 0)},
    {"TwelveBitVolume", "L12", 3, 2, 3, OvImageInterface::OvCopyPixelsContext(1, 0, 1, 2, 2, 2, 0, 0, 0)},
    {"FifteenBitPixels", "R5G5B5F", 3, 3, 0, OvImageInterface::OvCopyPixelsContext(0, 1, 0)},
};

void PrintTo(const BitCopyRow& row, std::ostream* out)
{
  *out << row.label;
}

class OvImageBitCopyTest : public ::testing::TestWithParam<BitCopyRow>
{
};

TEST_P(OvImageBitCopyTest, EveryLineOfTheRegionArrives)
{
  const BitCopyRow& row = GetParam();
  OvImageHolder source(OvImage::create(format(row.format), row.width, row.height, row.depth, false, true));
  OvImageHolder destination(OvImage::create(format(row.format), row.width, row.height, row.depth, false, true));
  ASSERT_NE(source.get(), nullptr);
  ASSERT_NE(destination.get(), nullptr);
  const OvPixelFormat& pixelFormat = source->getPixelFormat();
  const unsigned channels = pixelFormat.getNbComponents();
  // Distinct values in every pixel of the source, zero in the destination.
  std::vector<uint32_t> values(channels);
  // Each component is cut to its own number of bits, so narrow formats repeat values: single bits
  // alternate 1, 0, 1, 0 along the pixels. The zeroed destination then shows where something was
  // written.
  for (uint64_t i = 0; i < source->getNbPixels(); ++i) {
    for (unsigned c = 0; c < channels; ++c)
      values[c] = static_cast<uint32_t>(i * 3u + c + 1u) & ((1u << pixelFormat.getComponentSize(c)) - 1u);
    source->setUnpackedPixel(i, values.data());
  }
  std::memset(destination->editData(), 0, static_cast<size_t>(destination->getSize()));
  EXPECT_TRUE(source->copyPixels(*destination, row.context));

  const OvImageInterface::OvCopyPixelsContext& c = row.context;
  // A missing height or depth counts as one line or one slice, so that the loops below run for
  // flat images too.
  const int64_t size[3] = {row.width, std::max<int64_t>(row.height, 1), std::max<int64_t>(row.depth, 1)};
  const int64_t origin[3] = {c.destinationX, c.destinationY, c.destinationZ};
  const int64_t from[3] = {c.sourceX, c.sourceY, c.sourceZ};
  const uint32_t extent[3] = {c.width, c.height, c.depth};
  std::vector<uint32_t> got(channels);
  std::vector<uint32_t> want(channels);
  // Works out for each destination pixel, without the help of copyPixels(), whether it lies in the
  // region and which source pixel belongs there.
  for (int64_t z = 0; z < size[2]; ++z)
    for (int64_t y = 0; y < size[1]; ++y)
      for (int64_t x = 0; x < size[0]; ++x) {
        const int64_t at[3] = {x, y, z};
        int64_t read[3];
        bool copied = true;
        // A pixel is copied only if this holds on all three axes. With origin -1 and width 3,
        // start is 0; x = 0 reads source 1, x = 1 reads 2, and x = 2 would read 3, past the side,
        // so it keeps its zero.
        for (int d = 0; d < 3; ++d) {
          const int64_t start = std::max<int64_t>(origin[d], 0);
          const int64_t span = extent[d] == 0xFFFFFFFFu ? size[d] : extent[d];
          read[d] = at[d] - origin[d] + from[d];
          copied = copied && at[d] >= start && at[d] - start < span && read[d] < size[d];
        }
        // Pixels are numbered through the lines and then the slices, with no gap at the end of a
        // line.
        const uint64_t index = static_cast<uint64_t>((z * size[1] + y) * size[0] + x);
        destination->getUnpackedPixel(index, got.data());
        if (copied)
          source->getUnpackedPixel(static_cast<uint64_t>((read[2] * size[1] + read[1]) * size[0] + read[0]),
                                   want.data());
        else
          std::fill(want.begin(), want.end(), 0u);
        EXPECT_EQ(got, want) << "pixel " << x << ", " << y << ", " << z;
      }
}

INSTANTIATE_TEST_SUITE_P(Layouts, OvImageBitCopyTest, ::testing::ValuesIn(gBitCopyRows),
                         [](const ::testing::TestParamInfo<BitCopyRow>& info) { return info.param.label; });

// Lines that start inside a byte are read and written whole by the line functions, and a
// range of a line touches only its own pixels.
TEST_F(OvImageTest, LinesThatStartInsideAByteAreReadAndWritten)
{
  // The range runs from first to last, both included; a last of 0xFFFFFFFF means up to the end of
  // the line.
  struct Case
  {
    const char* format;
    uint32_t width, height, depth;
    uint32_t first, last;
  };
  const Case cases[] = {
      {"L4", 3, 3, 0, 0, 0xFFFFFFFFu}, {"L1", 5, 4, 0, 1, 3}, {"L12", 3, 2, 2, 0, 0xFFFFFFFFu},
      {"R5G5B5F", 3, 3, 0, 2, 2},      {"L4", 5, 1, 0, 1, 4}, {"L2", 7, 3, 0, 3, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + " from " + std::to_string(c.first));
    OvImageHolder image(OvImage::create(format(c.format), c.width, c.height, c.depth, false, true));
    ASSERT_NE(image.get(), nullptr);
    const OvPixelFormat& pixelFormat = image->getPixelFormat();
    // Counted in bits here, as the size of the line buffer further down shows.
    const uint64_t block = pixelFormat.getBlockSize();
    // Repeats the cut that the line functions make, so that count is the number of pixels they
    // really move.
    const uint32_t last = std::min(c.last, c.width - 1u);
    const uint32_t count = last - c.first + 1u;
    std::memset(image->editData(), 0, static_cast<size_t>(image->getSize()));
    const uint32_t lines = std::max<uint32_t>(c.height, 1);
    const uint32_t slices = std::max<uint32_t>(c.depth, 1);
    // Line (y, z) gets the pixels 1, 2, 3 ... from its first pixel on, each kept to its bits.
    std::vector<uint32_t> values(pixelFormat.getNbComponents());
    for (uint32_t z = 0; z < slices; ++z)
      for (uint32_t y = 0; y < lines; ++y) {
        // A one-dimensional image of just the range serves as the packed buffer: its first pixel
        // starts at bit 0, whatever bit the line starts at in the tested image. It is zeroed so
        // that unused bits at its end compare equal.
        OvImageHolder one(OvImage::create(format(c.format), count, 0, 0, false, true));
        std::memset(one->editData(), 0, static_cast<size_t>(one->getSize()));
        for (uint32_t i = 0; i < count; ++i) {
          for (unsigned k = 0; k < values.size(); ++k)
            values[k] = (y * 7u + z * 5u + i + k + 1u) & ((1u << pixelFormat.getComponentSize(k)) - 1u);
          one->setUnpackedPixel(i, values.data());
        }
        image->setLine(one->getData(), y, z, c.first, c.last);
        // Rounds the bits up to bytes and adds a spare one: three 4-bit pixels need 12 bits, 2
        // bytes, so the buffer has 3. The spare byte is left out of the comparison.
        std::vector<unsigned char> back((count * block + 7u) / 8u + 1u, 0);
        image->getLine(back.data(), y, z, c.first, c.last);
        EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.end() - 1), bytesOf(*one)) << y << ", " << z;
      }
    std::vector<uint32_t> got(values.size());
    // Runs only after all lines are written, so a line that spilled into the bits of its neighbour
    // is found here, even if it read back correctly at the time.
    for (uint32_t z = 0; z < slices; ++z)
      for (uint32_t y = 0; y < lines; ++y)
        for (uint32_t x = 0; x < c.width; ++x) {
          image->getUnpackedPixel((uint64_t(z) * lines + y) * c.width + x, got.data());
          // Pixels outside the range have to be zero still; those inside count from the range's
          // first pixel, not from the line's.
          const bool written = x >= c.first && x <= last;
          for (unsigned k = 0; k < values.size(); ++k)
            values[k] =
                written ? (y * 7u + z * 5u + (x - c.first) + k + 1u) & ((1u << pixelFormat.getComponentSize(k)) - 1u)
                        : 0u;
          EXPECT_EQ(got, values) << "pixel " << x << ", " << y << ", " << z;
        }
  }
}

// Sizes whose byte count does not fit in 64 bits: counted modulo 2^64 they would come out as a
// few bytes, a buffer that small would be taken, and a walk over the pixels would run past it.
TEST_F(OvImageTest, ImagesTooLargeToCountHoldNoPixels)
{
  struct Case
  {
    const char* label;
    const char* format;
    uint32_t width, height, depth;
  };
  // The second case is 2^31 x 2^31 x 4 = 2^64 bytes, which would wrap to exactly 0.
  const Case cases[] = {
      // 4294929459 x 1610626925 bytes is 3 x 2^64 + 1719.
      {"GreyPlane", "L8", 4294929459u, 1610626925u, 0},
      {"RgbaPlaneOfExactlyTwoTo67Bits", "R8G8B8A8", 2147483648u, 2147483648u, 0},
      {"Volume", "R8G8B8", 4294967295u, 4294967295u, 4294967295u},
      {"CompressedVolume", "C5R8G8B8A8", 4294967292u, 4294967292u, 8u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OvImageHolder image(OvImage::create(format(c.format), c.width, c.height, c.depth, false, true));
    ASSERT_NE(image.get(), nullptr);
    // The size may not be exact here, but it has to stay above what an image can hold, so that the
    // allocation is refused.
    EXPECT_GT(image->getSize(), uint64_t(std::numeric_limits<uint32_t>::max()));
    EXPECT_GE(image->getNbPixels(), uint64_t(c.width));
    // Fatal on purpose: the calls after it would walk over the pixels if a buffer existed.
    ASSERT_EQ(image->getData(), nullptr);
    // Nothing is written where no pixels are.
    image->fill(OvColor(1, 0, 0, 1));
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getLine(0, 0), nullptr);
  }
  // The messages about the refused pixels are emptied without being compared.
  mReports.take();
}

TEST_F(OvImageTest, CloneCopiesEveryLine)
{
  OvImageHolder image(OvImage::create(format("R8G8B8"), 2, 5, 0, false, true));
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(i);
  OvImageHolder copy(static_cast<OvImage*>(image->clone(true)));
  EXPECT_EQ(bytesOf(*copy), bytesOf(*image));
  EXPECT_EQ(&copy->getPixelFormat(), &image->getPixelFormat());
  // A shallow clone has the same sides and pixels of its own, but with the initial 0xFF in its 2 x
  // 5 x 3 = 30 bytes instead of the source's values.
  OvImageHolder blank(static_cast<OvImage*>(image->clone(false)));
  EXPECT_EQ(bytesOf(*blank), std::vector<unsigned char>(30, 0xFF));
}

// Images whose pixels a walk over the inner lines would not reach whole: compressed blocks,
// border pixels and lines that start inside a byte.
struct CloneRow
{
  const char* label;
  const char* format;
  uint32_t width, height, depth;
  bool border;
};

const CloneRow gCloneRows[] = {
    {"Dxt1", "C1R8G8B8A8", 5, 3, 0, false},          {"Dxt1Opaque", "C1R8G8B8", 8, 4, 0, false},
    {"Dxt3Volume", "C3R8G8B8A8", 5, 3, 3, false},    {"Dxt5", "C5R8G8B8A8", 4, 4, 0, false},
    {"BorderedRgba", "R8G8B8A8", 5, 3, 0, true},     {"BorderedNibbleVolume", "L4A4", 5, 3, 3, true},
    {"FifteenBitPixels", "R5G5B5F", 5, 3, 0, false}, {"FifteenBitLine", "R5G5B5F", 5, 0, 0, false},
};

class OvImageCloneTest : public ::testing::TestWithParam<CloneRow>
{
};

TEST_P(OvImageCloneTest, ADeepCopyHoldsEveryByteOfTheBlock)
{
  const CloneRow& row = GetParam();
  OvImageHolder image(OvImage::create(format(row.format), row.width, row.height, row.depth, row.border, true));
  ASSERT_NE(image.get(), nullptr);
  // Steps of 7 modulo 256 do not repeat within 256 bytes, and the largest row has 7 x 5 x 5 = 175,
  // so each byte of an image is unique and a misplaced one shows.
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(i * 7u + 1u);
  OvImageHolder copy(static_cast<OvImage*>(image->clone(true)));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(bytesOf(*copy), bytesOf(*image));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OvImageCloneTest, ::testing::ValuesIn(gCloneRows),
                         [](const ::testing::TestParamInfo<CloneRow>& info) { return info.param.label; });

TEST_F(OvImageTest, SwapRgbSwapsRedAndBlueOfEveryPixel)
{
  OvImageHolder image(OvImage::create(format("R8G8B8A8"), 3, 0, 0, false, true));
  const unsigned char pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  image->setData(pixels);
  // Bytes 0 and 2 of each four-byte pixel change places; green and alpha stay. A three-byte format
  // is refused below by returning false.
  EXPECT_TRUE(image->swapRGB());
  EXPECT_EQ(bytesOf(*image), (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
  OvImageHolder rgb(OvImage::create(format("R8G8B8"), 1, 1, 0, false, true));
  EXPECT_FALSE(rgb->swapRGB());
}

TEST_F(OvImageTest, ASmallerDataBufferIsRefused)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  // Eight bytes against the 16 the image needs. The pointer keeps the buffer alive through both
  // attempts.
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> small(OvFoundation::OvDataBuffer::create(8, true));
  image->setDataBuffer(small.editPointer());
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImage::setDataBuffer() : Failed - Inconsistent buffer size."});
  EXPECT_EQ(image->getDataBuffer()->getSize(), 16u);
  // An image without pixels takes any buffer, but one too small for it counts as none.
  image->destroyPixels();
  image->setDataBuffer(small.editPointer());
  // The buffer is attached, yet getData() and getLine() give null, so nothing can run past its 8
  // bytes. fill() still returns true, and a colour read gives black.
  EXPECT_EQ(image->getDataBuffer().getPointer(), small.getPointer());
  EXPECT_EQ(image->getData(), nullptr);
  EXPECT_EQ(image->getLine(0, 0), nullptr);
  EXPECT_TRUE(image->fill(OvColor(1, 1, 1, 1)));
  EXPECT_EQ(image->getPixelColor(0, 0, 0), OvColor(0, 0, 0, 1));
}

TEST_F(OvImageTest, ReplaceTakesTheOtherImagesContent)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  OvImageHolder other(OvImage::create(format("R8G8B8"), 2, 0, 0, true, true));
  // Keeps the buffer so that its address can be compared after the other image has given it up.
  const auto otherBuffer = other->getDataBuffer();
  image->replace(*other);
  EXPECT_EQ(image->getImageType(), OvImageInterface::eImage1D);
  EXPECT_EQ(image->getWidth(), 2u);
  EXPECT_TRUE(image->hasBorder());
  EXPECT_EQ(image->getPixelFormat().getFormatName(), "R8G8B8");
  // The pixel buffer is moved over, not copied: the image now has the very same one, and the other
  // image is left without any.
  EXPECT_EQ(image->getDataBuffer().getPointer(), otherBuffer.getPointer());
  EXPECT_EQ(other->getDataBuffer().getPointer(), OvFoundation::OvDataBuffer::null);
}

TEST_F(OvImageTest, ASecondLockIsRefusedAndAnUnlockedImageCannotBeUnlocked)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  // Unlocking needs a lock, and a lock needs an access mode: eNoAccess is refused and leaves the
  // image unlocked.
  EXPECT_FALSE(image->unlock());
  EXPECT_FALSE(image->lock(OvImage::OvLockContext(eNoAccess)));
  EXPECT_FALSE(image->isLocked());
  ASSERT_TRUE(image->lock(OvImage::OvLockContext(eReadWrite)));
  EXPECT_EQ(image->getLockContext().getAccessMode(), eReadWrite);
  // On the thread that already holds the lock a second request returns false at once instead of
  // waiting for itself, and the context of the first lock stays in force.
  EXPECT_FALSE(image->lock(OvImage::OvLockContext(eRead)));
  EXPECT_EQ(image->getLockContext().getAccessMode(), eReadWrite);
  EXPECT_TRUE(image->unlock());
  EXPECT_FALSE(image->unlock());
  EXPECT_EQ(image->getLockContext().getAccessMode(), eNoAccess);
  // The lock can be taken again after the unlock, and only once.
  EXPECT_TRUE(image->lock(OvImage::OvLockContext(eRead)));
  EXPECT_FALSE(image->lock(OvImage::OvLockContext(eRead)));
  EXPECT_TRUE(image->unlock());
}

TEST_F(OvImageTest, AnotherThreadWaitsForTheUnlock)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  ASSERT_TRUE(image->lock(OvImage::OvLockContext(eWrite)));
  std::atomic<bool> locked{false};
  // The flag changes only when lock() returns, so it stays false while the thread waits. The
  // thread gives back the lock it took, which leaves the image unlocked at the end.
  std::thread other([&] {
    locked = image->lock(OvImage::OvLockContext(eRead));
    image->unlock();
  });
  // Gives the other thread time to reach the lock. If it starts late, the flag is still false, so
  // a slow machine cannot make the next check fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked.load());
  // Has to come before join(): the other thread ends only after it has had the lock, so joining
  // first would wait forever.
  EXPECT_TRUE(image->unlock());
  other.join();
  EXPECT_TRUE(locked.load());
  EXPECT_FALSE(image->isLocked());
}

TEST_F(OvImageTest, TheLockContextTakesARectangleAsACentredBox)
{
  // The first two numbers are taken as the centre and the last two as the size, with 0 for the
  // third axis. A default context has no region and asks for reading.
  const OvImage::OvLockContext context(OvFoundation::OvRect<int>(2, 3, 4, 6), eWrite);
  EXPECT_TRUE(context.hasRegion());
  EXPECT_EQ(context.getRegion().getCenter(), OvFoundation::OvVec3<int>(2, 3, 0));
  EXPECT_EQ(context.getRegion().getSize(), OvFoundation::OvVec3<int>(4, 6, 0));
  EXPECT_FALSE(OvImage::OvLockContext().hasRegion());
  EXPECT_EQ(OvImage::OvLockContext().getAccessMode(), eRead);
}

TEST_F(OvImageTest, TheTypeConvertersTurnImagesIntoInterfacesAndBack)
{
  OvImageHolder image(OvImage::create(format("L8"), 1, 1, 0, false, true));
  OvFoundation::OvObject* object = image.get();
  // The object and the interface are both bases of the image and may lie at different addresses,
  // so the conversion has to go through the real type. A pixel format is an object too, but no
  // image, and gives null.
  OvImageInterface* interface = OvImageInterface::convertToOvImageInterface(object);
  EXPECT_EQ(interface, static_cast<OvImageInterface*>(image.get()));
  EXPECT_EQ(OvImageInterface::convertToOvObject(interface), object);
  EXPECT_EQ(OvImageInterface::convertToOvImageInterface(static_cast<OvFoundation::OvObject*>(&format("L8"))), nullptr);
}

// ---- Streams.

class OvImageStreamTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvImageStreamTest, AnImageRoundTripsWithItsPixels)
{
  // The image's own format and its device format differ here, so swapping or losing one is
  // noticed. With its border it stores 5 x 4 pixels of 2 bytes, 40 bytes.
  OvImageHolder image(OvImage::create(format("R5G6B5"), format("R8G8B8"), 3, 2, 0, true, true));
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(i * 7 + 1);
  OvImageHolder copy(Testing::roundTrip<OvImage>(*image, GetParam()));
  ASSERT_NE(copy.get(), nullptr);
  // Compares addresses: reading has to find the existing format object, not make an equal one.
  EXPECT_EQ(&copy->getPixelFormat(), &image->getPixelFormat());
  EXPECT_EQ(&copy->getDevicePixelFormat(), &image->getDevicePixelFormat());
  EXPECT_EQ(copy->getWidth(), 3u);
  EXPECT_EQ(copy->getHeight(), 2u);
  EXPECT_TRUE(copy->hasBorder());
  EXPECT_EQ(bytesOf(*copy), bytesOf(*image));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvImageStreamTest, AnImageWithoutPixelsRoundTripsWithoutPixels)
{
  OvImageHolder image(OvImage::create(format("L8"), 3, 0, 0, false, false));
  OvImageHolder copy(Testing::roundTrip<OvImage>(*image, GetParam()));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy->getImageType(), OvImageInterface::eImage1D);
  // An image written without pixels must not come back with a freshly allocated buffer.
  EXPECT_EQ(copy->getData(), nullptr);
}

TEST_P(OvImageStreamTest, APalettedImageKeepsItsColourTable)
{
  OvImage* palette = OvImage::create(format("R8G8B8"), 2, 0, 0, false, true);
  const unsigned char colors[6] = {10, 20, 30, 40, 50, 60};
  palette->setData(colors);
  // The one-dimensional image becomes the colour table of the format, two entries of three bytes;
  // the bytes of the paletted image are indices into it.
  OvPixelFormat* paletted = OvPixelFormat::create("P8", palette);
  ASSERT_NE(paletted, nullptr);
  OvImageHolder image(OvImage::create(*paletted, 2, 0, 0, false, true));
  image->editData()[0] = 1;
  image->editData()[1] = 0;
  OvImageHolder copy(Testing::roundTrip<OvImage>(*image, GetParam()));
  ASSERT_NE(copy.get(), nullptr);
  const OvPixelFormat& copied = copy->getPixelFormat();
  EXPECT_EQ(copied.getFormatName(), "P8");
  ASSERT_TRUE(copied.isPaletted());
  const OvImage* table = OvImage::cast(copied.getColorTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(bytesOf(*table), std::vector<unsigned char>(colors, colors + 6));
  EXPECT_EQ(bytesOf(*copy), (std::vector<unsigned char>{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvImageStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

// The K3 text of one image, for tests that change what it declares.
std::string textOf(const OvImage& image)
{
  // Saves the one image into memory and returns the stream's text, which the callers then alter
  // before loading it.
  std::stringbuf buffer;
  OvFoundation::OvK3TextStream stream(&buffer);
  EXPECT_TRUE(stream.save("K3T_File_1.0", {&image}));
  return buffer.str();
}

// Loads as many objects as the text yields. The result of load() is not checked because callers
// pass altered text on purpose; they look at the reports and destroy the objects.
std::vector<OvFoundation::OvObject*> loadText(const std::string& text)
{
  std::stringbuf input(text);
  OvFoundation::OvK3TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("K3T_File_1.0", objects, nullptr);
  return objects;
}

// Changes the first match only. If the expected text is missing, the check fails here, so a test
// cannot go on unnoticed with unchanged input; ASSERT leaves only this helper, not the test that
// called it.
void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << text;
  text.replace(at, from.size(), to);
}

TEST_F(OvImageTest, DeclaredSizesBeyondTheStoredPixelsAreRefused)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  const std::string text = textOf(*image);
  struct Case
  {
    const char* label;
    const char* from;
    const char* to;
  };
  // Each change declares more than the 16 bytes stored: 4000 x 4 = 16000 for the width, 16000000
  // for the height and 65535 x 16 = 1048560 for the depth.
  const Case cases[] = {{"LargerWidth", "<width>\n4\n", "<width>\n4000\n"},
                        {"HugeImage", "<height>\n4\n", "<height>\n4000000\n"},
                        {"AVolume", "<depth>\n0\n", "<depth>\n65535\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string changed = text;
    replaceOnce(changed, c.from, c.to);
    std::vector<OvFoundation::OvObject*> objects = loadText(changed);
    const std::vector<std::string> reports = mReports.take();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("OvImage::read() : Failed - The pixel data of "), std::string::npos) << reports[0];
    // Whatever was still read has to be without pixels, and is destroyed here because nothing else
    // holds it.
    for (OvFoundation::OvObject* object : objects) {
      if (const OvImage* read = OvImage::cast(object)) {
        EXPECT_EQ(read->getData(), nullptr);
      }
      object->destroy();
    }
  }
}

TEST_F(OvImageTest, TruncatedPixelsLeaveTheImageWithoutPixels)
{
  OvImageHolder image(OvImage::create(format("L8"), 4, 4, 0, false, true));
  std::stringbuf buffer;
  {
    // The inner scope ends the stream before its bytes are taken from the buffer.
    OvFoundation::OvK3BinaryStream stream(&buffer);
    ASSERT_TRUE(stream.save("K3T_File_1.0", {image.get()}));
  }
  const std::string bytes = buffer.str();
  // New pixels are all 0xFF, so the run of 16 marks where the 4 x 4 block begins in the saved
  // bytes.
  const size_t pixelsAt = bytes.find(std::string(16, '\xFF'));
  ASSERT_NE(pixelsAt, std::string::npos);
  // Cuts after 3 and after 15 of the 16 pixel bytes: a single missing byte is enough to leave the
  // image without pixels.
  for (size_t cut : {pixelsAt + 3, pixelsAt + 15}) {
    SCOPED_TRACE(cut);
    std::stringbuf input(bytes.substr(0, cut));
    OvFoundation::OvK3BinaryStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    stream.load("K3T_File_1.0", objects, nullptr);
    EXPECT_FALSE(mReports.take().empty());
    for (OvFoundation::OvObject* object : objects) {
      if (const OvImage* read = OvImage::cast(object)) {
        EXPECT_EQ(read->getData(), nullptr);
      }
      object->destroy();
    }
  }
}

} // namespace

namespace {

TEST_F(OvImageTest, ScriptsReachTheImageThroughItsType)
{
  const OvFoundation::OvType& type = OvImage::getType();
  EXPECT_EQ(type.getName(), "OvImage");
  EXPECT_EQ(type.getVersion(), 1u);
  EXPECT_TRUE(type.isA(OvResourceCacheData::getType()));
  // The fields follow the order of create(): format, device format, width, height, depth, border,
  // allocation. 3 x 2 pixels of one byte give the size of 6.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create(
      type, {OvFoundation::OvField(&format("L8")), OvFoundation::OvField(&format("L8")),
             OvFoundation::OvField(uint32_t(3)), OvFoundation::OvField(uint32_t(2)), OvFoundation::OvField(uint32_t(0)),
             OvFoundation::OvField(false), OvFoundation::OvField(true)});
  OvImageHolder image(OvImage::cast(made));
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(image->getSize(), 6u);
  // Methods are looked up by these strings, so renaming or dropping one in the type's table breaks
  // its callers without any compile error.
  for (const char* name : {"fill", "getDepth", "getHeight", "getWidth", "hasBorder", "swapRGB", "getSize",
                           "getImageType", "getPixelFormat", "getDevicePixelFormat", "getOwner"})
    EXPECT_NE(type.getMethod(name), nullptr) << name;
  for (const char* name :
       {"createAsync", "createSync", "getDefaultLoadingPriority", "setDefaultLoadingPriority", "getImagePoolIndex"})
    EXPECT_NE(type.getStaticMethod(name), nullptr) << name;
  OvFoundation::OvField width;
  // The result comes back in the field, which must hold exactly the unsigned 32-bit type that the
  // next line asks for.
  ASSERT_TRUE(type.getMethod("getWidth")->invoke(image.get(), width));
  EXPECT_EQ(width.getValueCopy<uint32_t>(), 3u);
  for (const char* name : {"editImage", "getImage", "getNbImages"})
    EXPECT_NE(OvImageSet::getType().getMethod(name), nullptr) << name;
}

} // namespace

namespace {

TEST_F(OvImageTest, TheLoadAndSaveAttributesCloneWhole)
{
  OvFoundation::OvRCPointer<OvImageInterface::OvImageLoadAttribute> load(new OvImageInterface::OvImageLoadAttribute);
  // The defaults are checked before anything is changed; eRegionOnly, set below, has the value 4.
  EXPECT_EQ(load->loadMode, 2u);
  EXPECT_EQ(load->transparentColor[0], 255);
  load->loadMode = OvImageInterface::OvImageLoadAttribute::eRegionOnly;
  load->region[2] = 64;
  load->transparentColorTolerance = 3;
  load->formatHint = "png";
  load->mMaxNbObjects = 1;
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> cloned(load->clone());
  // The clone arrives as a pointer to the base attribute; the cast succeeds only if clone() made
  // the full image attribute. The inherited object limit has to be copied along with the image's
  // own settings.
  const auto* copy = dynamic_cast<const OvImageInterface::OvImageLoadAttribute*>(cloned.getPointer());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->loadMode, 4u);
  EXPECT_EQ(copy->region[2], 64);
  EXPECT_EQ(copy->transparentColorTolerance, 3);
  EXPECT_EQ(copy->formatHint, "png");
  EXPECT_EQ(copy->mMaxNbObjects, 1);

  OvFoundation::OvRCPointer<OvImageInterface::OvImageSaveAttribute> save(new OvImageInterface::OvImageSaveAttribute);
  EXPECT_EQ(save->quality, 75u);
  save->quantize = true;
  save->quality = 90;
  OvFoundation::OvRCPointer<OvFoundation::OvSaveAttribute> savedClone(save->clone());
  // Same check for saving, with both settings changed from what a new attribute holds, so a clone
  // made from defaults would fail.
  const auto* saved = dynamic_cast<const OvImageInterface::OvImageSaveAttribute*>(savedClone.getPointer());
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->quantize);
  EXPECT_EQ(saved->quality, 90u);
}

} // namespace

namespace {

TEST_F(OvImageTest, AColourTableFoundByItsIdentifierStaysWithItsOwner)
{
  OvImageHolder table(OvImage::create(format("R8G8B8"), 2, 0, 0, false, true));
  OvPixelFormat* paletted = OvPixelFormat::create("P8", table.get());
  ASSERT_NE(paletted, nullptr);
  OvImageHolder image(OvImage::create(*paletted, 2, 0, 0, false, true));
  std::stringbuf buffer;
  {
    OvFoundation::OvK3TextStream stream(&buffer);
    // The table is saved as an object of its own ahead of the image, so the image refers to one
    // that is already in the stream.
    ASSERT_TRUE(stream.save("K3T_File_1.0", {table.get(), image.get()}));
  }
  // The second image no longer takes the table it refers to.
  std::string text = buffer.str();
  // Turns the paletted image into a plain "L8" one, while its reference to the table stays in the
  // text.
  replaceOnce(text, "<format>\nP8\n", "<format>\nL8\n");
  std::vector<OvFoundation::OvObject*> objects = loadText(text);
  // Both objects have to survive the load: the table is still listed on its own with its width and
  // format, and is not destroyed along with a reference that nobody uses.
  ASSERT_EQ(objects.size(), 2u);
  const OvImage* readTable = OvImage::cast(objects[0]);
  ASSERT_NE(readTable, nullptr);
  EXPECT_EQ(readTable->getWidth(), 2u);
  EXPECT_EQ(readTable->getPixelFormat().getFormatName(), "R8G8B8");
  const OvImage* readImage = OvImage::cast(objects[1]);
  ASSERT_NE(readImage, nullptr);
  EXPECT_EQ(readImage->getPixelFormat().getFormatName(), "L8");
  // The table and the image are destroyed one by one, which also requires that neither has been
  // freed already.
  for (OvFoundation::OvObject* object : objects)
    object->destroy();
}

} // namespace

} // namespace OvImageTestCases
