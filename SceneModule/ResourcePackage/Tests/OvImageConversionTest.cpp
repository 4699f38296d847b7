/*
 * Checks the format converter against expectations computed independently of it. One suite sends a
 * small image through each uncompressed device format and back, predicting the loss from the
 * component sizes; another compares single pixels with byte values written out in a table; a third
 * compares random images with a per-pixel lambda. Two plain tests cover refused conversions and
 * paletted sources. The conversions all go through one helper whose boolean result the tests
 * assert, and images are created and destroyed by hand in each test.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvFormatConverterImageInterpolator.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageConversionTestCases {

using namespace OvGraphics;

namespace {

// The device formats that hold plain, uncompressed, unpaletted pixels and have a valid name.
std::vector<std::string> uncompressedFormatNames()
{
  // Evaluated while gtest registers the parameterised tests, before any test body runs; each name
  // returned becomes one test.
  std::vector<std::string> names;
  for (int32_t i = 0; i < OvPixelFormat::cNbDevicePixelFormats; ++i) {
    const std::string name = gDevicePixelFormatNames[i];
    // The first letter decides: names such as "C1R8G8B8" and "P8" are skipped. Indexing an empty
    // name is defined and yields a null character, so it simply goes on to the validity check.
    if (name[0] == 'C' || name[0] == 'P' || !OvPixelFormat::isNameValid(name))
      continue;
    names.push_back(name);
  }
  return names;
}

// An "RGBA8" image of 3 x 2 pixels whose bytes count 0, 37, 74, ... (mod 256).
OvImage* patternImage()
{
  OvImage* image = OvImage::create(*OvPixelFormat::create("RGBA8"), 3, 2, 0, false, true);
  // Since 37 is odd, the 24 bytes all differ, and swapped pixels or channels change the data. The
  // cast wraps: byte 7 is 259 - 256 = 3.
  for (uint64_t i = 0; i < image->getSize(); ++i)
    image->editData()[i] = static_cast<unsigned char>(i * 37u);
  return image;
}

// The byte of an "RGBA8" channel after a trip through a format: a channel the format holds in
// s bits loses the bits below 8 - s; a channel it lacks comes back with all bits set.
unsigned char expectedAfterTrip(const OvPixelFormat& through, OvPixelFormat::OvComponentType type, unsigned char value)
{
  // The first component of the requested type decides the result, wherever it sits in the format.
  for (unsigned c = 0; c < through.getNbComponents(); ++c) {
    if (through.getComponentType(c) != type)
      continue;
    const unsigned size = through.getComponentSize(c);
    // Eight bits or more hold the whole byte, and returning here also keeps the subtraction below
    // from wrapping around.
    if (size >= 8)
      return value;
    // For a 5-bit channel and value 74, three bits are lost: 74 >> 3 is 9, and 9 << 3 is 72.
    const unsigned lost = 8u - size;
    return static_cast<unsigned char>((value >> lost) << lost);
  }
  return 255;
}

// Each call uses a fresh converter, so nothing can carry over from one conversion to the next.
bool convert(const OvImage& source, OvImage& destination)
{
  OvFormatConverterImageInterpolator converter;
  return converter.interpolate(source, destination);
}

class OvImageRoundTripTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(OvImageRoundTripTest, ConvertsToAndFromRgba8)
{
  OvPixelFormat* through = OvPixelFormat::create(GetParam());
  // A null format has to stop the test here, because the pointer is dereferenced when the middle
  // image is created.
  ASSERT_NE(through, nullptr);
  OvImage* source = patternImage();
  OvImage* middle = OvImage::create(*through, 3, 2, 0, false, true);
  // Taking the source's own format gives both images the same byte layout, so one index addresses
  // the same channel in each.
  OvImage* back = OvImage::create(source->getPixelFormat(), 3, 2, 0, false, true);
  ASSERT_TRUE(convert(*source, *middle));
  ASSERT_TRUE(convert(*middle, *back));
  // The order must match the byte order of "RGBA8", since c serves both as the byte offset within
  // a pixel and as the index of the component type.
  const OvPixelFormat::OvComponentType channels[4] = {OvPixelFormat::eRed, OvPixelFormat::eGreen, OvPixelFormat::eBlue,
                                                      OvPixelFormat::eAlpha};
  for (uint64_t p = 0; p < 6; ++p)
    for (unsigned c = 0; c < 4; ++c) {
      SCOPED_TRACE(::testing::Message() << "pixel " << p << " channel " << c);
      const unsigned char original = source->getData()[p * 4 + c];
      EXPECT_EQ(back->getData()[p * 4 + c], expectedAfterTrip(*through, channels[c], original));
    }
  for (OvImage* image : {source, middle, back})
    image->destroy(true);
}

// The format name doubles as the test name, which gtest accepts only if it is unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DeviceFormats, OvImageRoundTripTest, ::testing::ValuesIn(uncompressedFormatNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// One single-pixel conversion. Both vectors list bytes in memory order and must be exactly one
// pixel long in their format.
struct ConversionRow
{
  const char* label;
  const char* from;
  std::vector<unsigned char> source;
  const char* to;
  std::vector<unsigned char> expected;
};

class OvImageConversionTest : public ::testing::TestWithParam<ConversionRow>
{
};

TEST_P(OvImageConversionTest, ShiftsEachComponentIntoItsPlace)
{
  const ConversionRow& row = GetParam();
  OvImage* source = OvImage::create(*OvPixelFormat::create(row.from), 1, 1, 0, false, true);
  OvImage* destination = OvImage::create(*OvPixelFormat::create(row.to), 1, 1, 0, false, true);
  // The sizes are checked first because setData receives a bare pointer without a length: a row
  // that is too short would otherwise be read past its end.
  ASSERT_EQ(source->getSize(), row.source.size());
  ASSERT_EQ(destination->getSize(), row.expected.size());
  source->setData(row.source.data());
  // Gives the destination known contents, so the comparison never depends on what the allocation
  // happened to hold.
  std::memset(destination->editData(), 0, destination->getSize());
  EXPECT_TRUE(convert(*source, *destination));
  EXPECT_EQ(std::vector<unsigned char>(destination->getData(), destination->getData() + destination->getSize()),
            row.expected);
  source->destroy(true);
  destination->destroy(true);
}

// Multi-byte pixels are written low byte first. In the third row, 0xFF >> 3 is 31, 0x80 >> 2 is 32
// and 0x08 >> 3 is 1; 31 + (32 << 5) + (1 << 11) is 0x0C1F, hence 0x1F, 0x0C. Widening L8 puts the
// value in the high byte, and narrowing L16 keeps that byte.
const ConversionRow gConversionRows[] = {
    // Red 31 becomes 248 and green 63 becomes 252: a shift, not a rescale.
    {"R5G6B5ToRgba8", "R5G6B5", {0xFF, 0xFF}, "R8G8B8A8", {248, 252, 248, 255}},
    {"Rgba8ToB8G8R8", "R8G8B8A8", {1, 2, 3, 4}, "B8G8R8", {3, 2, 1}},
    {"Rgba8ToR5G6B5", "R8G8B8A8", {0xFF, 0x80, 0x08, 0x00}, "R5G6B5", {0x1F, 0x0C}},
    {"Rgb8ToA8R8G8B8", "R8G8B8", {10, 20, 30}, "A8R8G8B8", {255, 10, 20, 30}},
    {"L8ToL16", "L8", {0xAB}, "L16", {0x00, 0xAB}},
    {"L16ToL8", "L16", {0xCD, 0xAB}, "L8", {0xAB}},
};

INSTANTIATE_TEST_SUITE_P(Pairs, OvImageConversionTest, ::testing::ValuesIn(gConversionRows),
                         [](const ::testing::TestParamInfo<ConversionRow>& info) {
                           return std::string(info.param.label);
                         });

// Whole random images through the converter against a plain loop per pixel written for the
// pair: shifts, dropped and added components, and the order of the bytes.
struct PlainLoopRow
{
  const char* label;
  const char* from;
  const char* to;
  // Writes the destination pixel of one source pixel.
  std::function<void(const unsigned char* in, unsigned char* out)> pixel;
};

class OvImagePlainLoopTest : public ::testing::TestWithParam<PlainLoopRow>
{
};

TEST_P(OvImagePlainLoopTest, MatchesThePlainLoopOnRandomImages)
{
  const PlainLoopRow& row = GetParam();
  // The fixed seed produces the same bytes on every run, so a failure can be reproduced. The
  // generator lives outside the loop, and each size continues its sequence.
  std::mt19937 random(2024);
  // From a single pixel to 2747 pixels with odd sides, then a wide, low image, so that both row
  // length and row count vary.
  for (const std::pair<uint32_t, uint32_t>& size :
       {std::pair<uint32_t, uint32_t>(1, 1), std::pair<uint32_t, uint32_t>(67, 41),
        std::pair<uint32_t, uint32_t>(256, 3)}) {
    SCOPED_TRACE(::testing::Message() << size.first << " x " << size.second);
    OvImage* source = OvImage::create(*OvPixelFormat::create(row.from), size.first, size.second, 0, false, true);
    OvImage* destination = OvImage::create(*OvPixelFormat::create(row.to), size.first, size.second, 0, false, true);
    for (uint64_t i = 0; i < source->getSize(); ++i)
      source->editData()[i] = static_cast<unsigned char>(random());
    // Prefilled with a recognisable value: bytes the converter leaves unwritten stay 0x5A.
    std::memset(destination->editData(), 0x5A, destination->getSize());
    ASSERT_TRUE(convert(*source, *destination));
    const uint64_t pixels = uint64_t(size.first) * size.second;
    // Bytes per pixel come from the total size, so a row need not state them: a 256 x 3 image of
    // two-byte pixels has 1536 / 768 = 2. This relies on rows being stored without padding.
    const uint64_t in = source->getSize() / pixels;
    const uint64_t out = destination->getSize() / pixels;
    std::vector<unsigned char> expected(destination->getSize());
    // The lambda reads the source after the conversion, so a converter that altered its input
    // would not go unnoticed where the change affects the result.
    for (uint64_t p = 0; p < pixels; ++p)
      row.pixel(source->getData() + p * in, expected.data() + p * out);
    EXPECT_EQ(std::vector<unsigned char>(destination->getData(), destination->getData() + destination->getSize()),
              expected);
    source->destroy(true);
    destination->destroy(true);
  }
}

const PlainLoopRow gPlainLoopRows[] = {
    {"Rgba8ToR5G6B5", "R8G8B8A8", "R5G6B5",
     [](const unsigned char* in, unsigned char* out) {
       const unsigned word = (in[0] >> 3) | ((in[1] >> 2) << 5) | ((in[2] >> 3) << 11);
       out[0] = static_cast<unsigned char>(word);
       out[1] = static_cast<unsigned char>(word >> 8);
     }},
    {"Rgba8ToB8G8R8", "R8G8B8A8", "B8G8R8",
     [](const unsigned char* in, unsigned char* out) {
       out[0] = in[2];
       out[1] = in[1];
       out[2] = in[0];
     }},
    {"Rgb8ToA8R8G8B8", "R8G8B8", "A8R8G8B8",
     [](const unsigned char* in, unsigned char* out) {
       // Alpha is the first byte in this format; the source has none, so it is filled with 255 and
       // the colours move up by one.
       out[0] = 255;
       out[1] = in[0];
       out[2] = in[1];
       out[3] = in[2];
     }},
    {"R5G6B5ToRgba8", "R5G6B5", "R8G8B8A8",
     [](const unsigned char* in, unsigned char* out) {
       // Rebuilds the word from its low and high bytes, then moves each field to the top of its
       // byte. 0x1F, 0x0C gives 0x0C1F, with fields 31, 32 and 1, which become 248, 128 and 8.
       const unsigned word = in[0] | (in[1] << 8);
       out[0] = static_cast<unsigned char>((word & 0x1F) << 3);
       out[1] = static_cast<unsigned char>(((word >> 5) & 0x3F) << 2);
       out[2] = static_cast<unsigned char>(((word >> 11) & 0x1F) << 3);
       out[3] = 255;
     }},
    {"Rgba8ToL16", "R8G8B8A8", "L16",
     [](const unsigned char*, unsigned char* out) {
       // No component of the source is a luminance: every bit is set.
       out[0] = 255;
       out[1] = 255;
     }},
};

INSTANTIATE_TEST_SUITE_P(Pairs, OvImagePlainLoopTest, ::testing::ValuesIn(gPlainLoopRows),
                         [](const ::testing::TestParamInfo<PlainLoopRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(OvImageConverterTest, RefusesImagesItCannotConvert)
{
  OvImage* rgba = patternImage();
  // Same format but one pixel wider, so the size is the sole reason to refuse. The compressed
  // image below has matching sides, leaving its format as the reason.
  OvImage* larger = OvImage::create(rgba->getPixelFormat(), 4, 2, 0, false, true);
  OvImage* compressed = OvImage::create(*OvPixelFormat::create("C1R8G8B8"), 3, 2, 0, false, true);
  // The copy taken before the attempt shows that a refused conversion leaves the destination's
  // bytes unchanged.
  const std::vector<unsigned char> before(larger->getData(), larger->getData() + larger->getSize());
  EXPECT_FALSE(convert(*rgba, *larger));
  EXPECT_FALSE(convert(*rgba, *compressed));
  // Compressed pixels must be refused as a source as well as a destination.
  EXPECT_FALSE(convert(*compressed, *rgba));
  EXPECT_EQ(std::vector<unsigned char>(larger->getData(), larger->getData() + larger->getSize()), before);
  for (OvImage* image : {rgba, larger, compressed})
    image->destroy(true);
}

TEST(OvImageConverterTest, APalettedSourceIsReadThroughItsColourTable)
{
  // Two colours of three bytes each. Height and depth are 0 here and in the images below, yet a
  // row of width pixels is still expected.
  OvImage* table = OvImage::create(*OvPixelFormat::create("R8G8B8"), 2, 0, 0, false, true);
  const unsigned char colors[6] = {10, 20, 30, 40, 50, 60};
  table->setData(colors);
  OvPixelFormat* paletted = OvPixelFormat::create("P8", table);
  ASSERT_NE(paletted, nullptr);
  OvImage* source = OvImage::create(*paletted, 3, 0, 0, false, true);
  // Index 1 selects 40, 50, 60 and index 0 selects 10, 20, 30; 7 lies beyond the two entries. The
  // table has no alpha, so each result pixel ends in 255, even the one with zero colours.
  const unsigned char indices[3] = {1, 0, 7};
  source->setData(indices);
  OvImage* destination = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 3, 0, 0, false, true);
  EXPECT_TRUE(convert(*source, *destination));
  // An index past the table reads zeros.
  EXPECT_EQ(std::vector<unsigned char>(destination->getData(), destination->getData() + 12),
            (std::vector<unsigned char>{40, 50, 60, 255, 10, 20, 30, 255, 0, 0, 0, 255}));
  source->destroy(true);
  destination->destroy(true);
}

} // namespace

} // namespace OvImageConversionTestCases
