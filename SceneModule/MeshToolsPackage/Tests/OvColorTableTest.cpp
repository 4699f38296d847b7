/*
 * Turns small images into palette indices with a colour table, expands them back, and moves
 * indices from one table to another, checking pixels, table sizes and reports. Images are built
 * from literal bytes and put into a holder that destroys them when the scope ends, including when
 * an ASSERT leaves the test early. The output of createColorTable is the usual input of
 * applyColorTable and useColorTable, so most tests depend on its rule that colours are numbered in
 * order of first appearance. A collector takes the reports, which tells a silent refusal from a
 * reported one.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OvColorTableTestCases {

using namespace OvGraphics;

namespace {

// Destroys the image at the end of the scope.
struct OvHeld
{
  // Takes over the image, and accepts null so that the result of a call can be wrapped first and
  // checked afterwards.
  explicit OvHeld(OvImage* held)
    : image(held)
  {
  }
  // A copy would hold the same pointer, and both destructors would then destroy one image.
  OvHeld(const OvHeld&) = delete;
  OvHeld& operator=(const OvHeld&) = delete;
  ~OvHeld()
  {
    if (image != nullptr)
      image->destroy(true);
  }
  OvImage* image;
};

// The byte count is not passed on to setData, so the vector has to hold at least as many bytes as
// the image's size for that format and extent.
OvImage* makeImage(const char* format, uint32_t width, uint32_t height, const std::vector<unsigned char>& bytes)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
  image->setData(bytes.data());
  return image;
}

// Meant for images that hold pixels, since the range starts at the data pointer and runs for the
// full size.
std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

// Gives a reference and not a copy, so it must not be used after the pixel format is gone.
const std::string& formatName(const OvImage& image)
{
  return static_cast<const OvImageInterface&>(image).getPixelFormat().getFormatName();
}

// Dereferences the table without a check, so the image must be paletted. The const_cast is there
// because the cast function is handed a non-const pointer; the result is const again, and callers
// that pass the table to useColorTable remove that themselves.
const OvImage& tableOf(const OvImage& image)
{
  return *OvImage::cast(
      const_cast<OvGraphicsObject*>(static_cast<const OvImageInterface&>(image).getPixelFormat().getColorTable()));
}

// n distinct "R8G8B8" colours, one a pixel, in a row.
std::vector<unsigned char> distinctColours(unsigned n)
{
  // The pixel number is spread over the three channels, lowest byte first: pixel 256 becomes 0, 1,
  // 0 and pixel 65536 becomes 0, 0, 1. Colours stay distinct up to 2^24 pixels.
  std::vector<unsigned char> bytes(size_t(n) * 3);
  for (unsigned i = 0; i < n; ++i) {
    bytes[3 * i] = static_cast<unsigned char>(i);
    bytes[3 * i + 1] = static_cast<unsigned char>(i >> 8);
    bytes[3 * i + 2] = static_cast<unsigned char>(i >> 16);
  }
  return bytes;
}

} // namespace

class OvColorTableTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(16); }
  // The collector is a member of the fixture, so it has to be taken out before the fixture is
  // destroyed.
  void TearDown() override { mReports.uninstall(); }
  OvFoundation::Testing::OvReportCollector mReports;
};

// The index format is the narrowest of 8, 16 and 32 bits that reaches the last table entry, and it
// depends on the colours found, not on the maximum allowed.
TEST_F(OvColorTableTest, IndexWidthFollowsTheColourCount)
{
  struct Case
  {
    const char* name;
    unsigned colours;
    unsigned maximum;
    const char* format;
    uint64_t indexBytes;
  };
  // 256 colours need indices up to 255 and fit one byte, while 257 need index 256 and so two
  // bytes. In the same way 65536 colours still fit two bytes and 65537 take four.
  const Case cases[] = {{"one colour", 1, 256, "P8", 1},
                        {"exactly 256", 256, 256, "P8", 1},
                        {"257 with a larger maximum", 257, 70000, "P16", 2},
                        {"65536", 65536, 70000, "P16", 2},
                        {"65537", 65537, 70000, "P32", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeld source(makeImage("R8G8B8", c.colours, 1, distinctColours(c.colours)));
    OvHeld paletted(createColorTable(*source.image, c.maximum));
    ASSERT_NE(paletted.image, nullptr);
    EXPECT_EQ(formatName(*paletted.image), c.format);
    EXPECT_EQ(paletted.image->getSize(), c.indexBytes * c.colours);
    EXPECT_EQ(tableOf(*paletted.image).getWidth(), c.colours);
    // Indices follow first appearance.
    const std::vector<unsigned char> indices = bytesOf(*paletted.image);
    // Looks at every 97th pixel only; the comparison of the expanded image with the source below
    // covers the others.
    for (unsigned i = 0; i < c.colours; i += 97) {
      uint32_t index = 0;
      // Puts the index together from its lowest byte upwards: bytes 0x23, 0x01 give 0x23 + 256 =
      // 291.
      for (unsigned b = 0; b < c.indexBytes; ++b)
        index |= uint32_t(indices[i * c.indexBytes + b]) << (8 * b);
      ASSERT_EQ(index, i);
    }
    OvHeld back(applyColorTable(*paletted.image));
    ASSERT_NE(back.image, nullptr);
    EXPECT_EQ(formatName(*back.image), "R8G8B8");
    EXPECT_EQ(bytesOf(*back.image), bytesOf(*source.image));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The limit counts distinct colours and is inclusive: 256 pass in the test above, and one more
// gives null with a report that names the maximum.
TEST_F(OvColorTableTest, TooManyColoursAreRefused)
{
  OvHeld source(makeImage("R8G8B8", 257, 1, distinctColours(257)));
  EXPECT_EQ(createColorTable(*source.image, 256), nullptr);
  EXPECT_EQ(mReports.take(), std::vector<std::string>{
                                 "OvGraphics::createColorTable() : Failed - color table size is greater than 256."});
}

// Covers pixels of one, two, three and four bytes, comparing whole elements, so that pixels
// differing in a single channel get separate table entries.
TEST_F(OvColorTableTest, EveryElementWidthRoundTrips)
{
  struct Case
  {
    const char* format;
    unsigned width;
    std::vector<unsigned char> bytes;
    unsigned colours;
    std::vector<unsigned char> indices;
  };
  std::vector<unsigned char> all(256);
  std::vector<unsigned char> allIndices(256);
  // Pixel i has the value i and is the first of its colour, so the expected indices equal the
  // pixel bytes and fill the 8-bit range completely.
  for (unsigned i = 0; i < 256; ++i)
    all[i] = allIndices[i] = static_cast<unsigned char>(i);
  // The "L8A8" pixels are 9,1 then 9,2 then 9,1 again: the third repeats the first, which gives
  // two colours and the indices 0, 1, 0.
  const Case cases[] = {
      {"L8", 256, all, 256, allIndices},
      {"L8A8", 3, {9, 1, 9, 2, 9, 1}, 2, {0, 1, 0}},
      {"R8G8B8", 3, {5, 6, 7, 1, 2, 3, 5, 6, 7}, 2, {0, 1, 0}},
      // Colours that differ only in alpha, and every colour differing from white.
      {"R8G8B8A8", 4, {10, 20, 30, 40, 10, 20, 30, 41, 10, 20, 30, 40, 1, 2, 3, 4}, 3, {0, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OvHeld source(makeImage(c.format, c.width, 1, c.bytes));
    OvHeld paletted(createColorTable(*source.image, 256));
    ASSERT_NE(paletted.image, nullptr);
    EXPECT_EQ(bytesOf(*paletted.image), c.indices);
    EXPECT_EQ(tableOf(*paletted.image).getWidth(), c.colours);
    OvHeld back(applyColorTable(*paletted.image));
    ASSERT_NE(back.image, nullptr);
    EXPECT_EQ(bytesOf(*back.image), c.bytes);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Giving an image of the wrong kind, paletted where plain is needed or the reverse, yields null
// silently, unlike exceeding the colour maximum.
TEST_F(OvColorTableTest, WrongInputsGiveNullWithoutReport)
{
  OvHeld source(makeImage("R8G8B8", 2, 1, {1, 2, 3, 4, 5, 6}));
  OvHeld paletted(createColorTable(*source.image, 256));
  ASSERT_NE(paletted.image, nullptr);
  EXPECT_EQ(createColorTable(*paletted.image, 256), nullptr);
  EXPECT_EQ(applyColorTable(*source.image), nullptr);
  EXPECT_EQ(useColorTable(*source.image, *source.image), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

// Indices are translated by colour, not copied. The second image's own table is 3, 2 with indices
// 0, 1; in the first table colour 3 is entry 2 and colour 2 is entry 1, so the result is 2, 1. A
// colour that the target table lacks, such as 9, makes the remap fail.
TEST_F(OvColorTableTest, ALevelIsRemappedOntoLevelZerosTable)
{
  OvHeld level0(makeImage("R8G8B8", 4, 1, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
  OvHeld level1(makeImage("R8G8B8", 2, 1, {3, 3, 3, 2, 2, 2}));
  OvHeld missing(makeImage("R8G8B8", 2, 1, {3, 3, 3, 9, 9, 9}));
  OvHeld paletted0(createColorTable(*level0.image, 256));
  OvHeld paletted1(createColorTable(*level1.image, 256));
  OvHeld palettedMissing(createColorTable(*missing.image, 256));
  ASSERT_NE(paletted0.image, nullptr);
  ASSERT_NE(paletted1.image, nullptr);
  OvImage& table0 = const_cast<OvImage&>(tableOf(*paletted0.image));
  OvHeld shared(useColorTable(*paletted1.image, table0));
  ASSERT_NE(shared.image, nullptr);
  // Compares addresses: the result has to refer to the given table itself, not to a copy with
  // equal colours.
  EXPECT_EQ(&tableOf(*shared.image), &table0);
  EXPECT_EQ(bytesOf(*shared.image), (std::vector<unsigned char>{2, 1}));
  OvHeld back(applyColorTable(*shared.image));
  EXPECT_EQ(bytesOf(*back.image), bytesOf(*level1.image));
  EXPECT_EQ(useColorTable(*palettedMissing.image, table0), nullptr);
}

// The table's size decides, not the indices that would be used: the two colours are entries 0 and
// 1 of the big table, yet its 300 entries need indices up to 299.
TEST_F(OvColorTableTest, ATableWiderThanTheIndicesIsRefused)
{
  OvHeld big(makeImage("R8G8B8", 300, 1, distinctColours(300)));
  OvHeld bigPaletted(createColorTable(*big.image, 1000));
  OvHeld small(makeImage("R8G8B8", 2, 1, distinctColours(2)));
  OvHeld smallPaletted(createColorTable(*small.image, 256));
  ASSERT_NE(bigPaletted.image, nullptr);
  ASSERT_NE(smallPaletted.image, nullptr);
  // Every colour of the small image is in the big table, but "P8" indices reach only 256.
  EXPECT_EQ(useColorTable(*smallPaletted.image, const_cast<OvImage&>(tableOf(*bigPaletted.image))), nullptr);
}

TEST_F(OvColorTableTest, PixelsThatAreNotWholeBytesAreRefusedWithAReport)
{
  // An element width of block size / 8 would step through such pixels at the wrong stride.
  struct Case
  {
    const char* format;
    unsigned width;
    std::vector<unsigned char> bytes;
  };
  // By integer division, 12 bits would give a step of one byte and 4 bits a step of zero.
  const Case cases[] = {
      {"R5G5B5F", 3, {0x1F, 0x00, 0x7C, 0x1F, 0x00, 0x7C}},
      {"L12", 2, {0x12, 0x34, 0x56}},
      {"L4", 4, {0x21, 0x43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OvHeld source(makeImage(c.format, c.width, 1, c.bytes));
    ASSERT_NE(source.image, nullptr);
    EXPECT_EQ(createColorTable(*source.image, 256), nullptr);
    // Taking the reports also empties the collector, so each case sees just its own.
    EXPECT_EQ(mReports.take(),
              std::vector<std::string>{"OvGraphics::createColorTable() : unsupported pixel block size value."});
    EXPECT_EQ(bytesOf(*source.image), c.bytes);
  }
}

TEST_F(OvColorTableTest, ImagesWithoutPixelsGiveNullWithAReport)
{
  OvHeld source(makeImage("R8G8B8", 2, 1, {1, 2, 3, 4, 5, 6}));
  OvHeld paletted(createColorTable(*source.image, 256));
  ASSERT_NE(paletted.image, nullptr);
  OvImage& table = const_cast<OvImage&>(tableOf(*paletted.image));
  // Borrowed from a real paletted image, so that the index image without pixels still has a colour
  // table and is turned down for its missing pixels, not for its format.
  OvPixelFormat& p8 =
      const_cast<OvPixelFormat&>(static_cast<const OvImageInterface&>(*paletted.image).getPixelFormat());
  // The last argument is false, unlike in makeImage, which leaves the image with an extent but no
  // pixels.
  OvHeld empty(OvImage::create(*OvPixelFormat::create("R8G8B8"), 3, 2, 0, false, false));
  OvHeld emptyIndices(OvImage::create(p8, 2, 1, 0, false, false));
  OvHeld emptyTable(OvImage::create(*OvPixelFormat::create("R8G8B8"), 2, 0, 0, false, false));
  ASSERT_NE(empty.image, nullptr);
  ASSERT_NE(emptyIndices.image, nullptr);
  ASSERT_NE(emptyTable.image, nullptr);
  struct Case
  {
    const char* name;
    // Kept as a callable so that each call runs inside the loop, under its own trace and with its
    // own report. The lambdas capture by reference, so the images have to outlive the table of
    // cases.
    std::function<OvImage*()> call;
    const char* report;
  };
  const Case cases[] = {
      {"table of no pixels", [&] { return createColorTable(*empty.image, 256); },
       "OvGraphics::createColorTable() : the image holds no pixels."},
      {"expansion of no indices", [&] { return applyColorTable(*emptyIndices.image); },
       "OvGraphics::applyColorTable() : the image holds no pixels."},
      {"remap of no indices", [&] { return useColorTable(*emptyIndices.image, table); },
       "OvGraphics::checkPixelsPresence() : the image holds no pixels."},
      {"remap onto a table of no colours", [&] { return useColorTable(*paletted.image, *emptyTable.image); },
       "OvGraphics::createColorMap() : the colour table holds no pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_EQ(mReports.take(), std::vector<std::string>{c.report});
  }
  // The failed remap had this image as its source, so its indices must be as they were.
  EXPECT_EQ(bytesOf(*paletted.image), (std::vector<unsigned char>{0, 1}));
}

TEST_F(OvColorTableTest, NarrowIndicesAreExpanded)
{
  // Indices of 1, 2, 4 and 12 bits, packed from the least significant bit.
  struct Case
  {
    const char* format;
    unsigned width;
    std::vector<unsigned char> indices;
    std::vector<unsigned> expected;
  };
  // 0x0D is 1101 in binary and read from the low end gives 1, 0, 1, 1, then 0. For "P12" the
  // second byte, 0x20, is split: its low half tops the first index, 3, and its high half starts
  // the second, 2; the last byte adds 1 * 256 to the third.
  const Case cases[] = {
      {"P1", 5, {0x0D}, {1, 0, 1, 1, 0}},
      {"P2", 5, {0xE4, 0x01}, {0, 1, 2, 3, 1}},
      {"P4", 3, {0x21, 0x03}, {1, 2, 3}},
      {"P12", 3, {0x03, 0x20, 0x00, 0x00, 0x01}, {3, 2, 256}},
  };
  // 300 colours make index 256 of the 12-bit case a real table entry.
  OvHeld colours(makeImage("R8G8B8", 300, 1, distinctColours(300)));
  OvHeld paletted(createColorTable(*colours.image, 1000));
  ASSERT_NE(paletted.image, nullptr);
  OvImage& table = const_cast<OvImage&>(tableOf(*paletted.image));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OvPixelFormat* format = OvPixelFormat::create(c.format, &table);
    ASSERT_NE(format, nullptr);
    OvHeld image(OvImage::create(*format, c.width, 1, 0, false, true));
    // Sizes round up to whole bytes, as with five 2-bit indices, 10 bits, in two bytes. A mismatch
    // has to stop the test before setData reads from the vector.
    ASSERT_EQ(image.image->getSize(), c.indices.size());
    image.image->setData(c.indices.data());
    OvHeld back(applyColorTable(*image.image));
    ASSERT_NE(back.image, nullptr);
    std::vector<unsigned char> expected;
    // Table entry k equals pixel k of the source row, because all its colours are distinct and
    // numbered by first appearance, so the expected bytes can be taken from there.
    for (unsigned index : c.expected)
      for (unsigned b = 0; b < 3; ++b)
        expected.push_back(colours.image->getData()[3 * index + b]);
    EXPECT_EQ(bytesOf(*back.image), expected);
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvColorTableTestCases
