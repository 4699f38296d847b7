/*
 * Checks block compression and normal map creation on small images with computed pixels. The
 * compression tests send an image through compressImage and decompressImage and compare the result
 * with the source within a tolerance, since the blocks are lossy, while the normal map tests
 * mostly compare exact bytes worked out from the height differences. The fixture collects reports
 * during a test, so the compression tests can also require silence on success and one given
 * message on refusal. Images are destroyed by hand, textures mostly through OvTextureHolder.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "MeshToolsPackage/OvTextureCompression.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace OvTextureCompressionTestCases {

using namespace OvGraphics;

namespace {

// Fills an image byte by byte from a function of column, row and byte. The third argument is the
// place of the byte in memory, not a colour channel, which matters for formats such as B8G8R8.
OvImage* makeImage(const char* name, uint32_t width, uint32_t height,
                   const std::function<unsigned char(uint32_t x, uint32_t y, unsigned c)>& value)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(name), width, height, 0, false, true);
  // The block size is in bits: 24 for R8G8B8 gives 3 bytes a pixel. This holds for uncompressed
  // formats, where a block is one pixel.
  const unsigned bytes = OvPixelFormat::create(name)->getBlockSize() / 8;
  // An image of height 0 is one-dimensional but still has one row of pixels to fill.
  for (uint32_t y = 0; y < std::max<uint32_t>(height, 1); ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (unsigned c = 0; c < bytes; ++c)
        image->editData()[(size_t(y) * width + x) * bytes + c] = value(x, y, c);
  return image;
}

const std::string& formatName(const OvImage* image)
{
  return static_cast<const OvImageInterface*>(image)->getPixelFormat().getFormatName();
}

// Reads a pixel of four bytes from rows without padding, so it suits R8G8B8A8 results and not
// three-byte sources. The bytes become ints so that differences can be negative and failures print
// as numbers.
std::array<int, 4> pixelOf(const OvImage& image, uint32_t x, uint32_t y)
{
  const unsigned char* p = image.getData() + (size_t(y) * image.getWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Keeps a texture referenced for the length of a scope and destroys it at the end. A null texture
// is accepted, so a test can wrap a result first and assert on it afterwards.
struct OvTextureHolder
{
  explicit OvTextureHolder(OvTexture* held)
    : texture(held)
  {
    if (texture != nullptr)
      texture->addReference();
  }
  ~OvTextureHolder()
  {
    if (texture != nullptr) {
      // The holder gives back its own reference before it asks for the destruction of the texture.
      texture->removeReference();
      texture->destroy(true);
    }
  }
  // Reads mipmap level i of the first face. The texture must not be null here, so the tests assert
  // that before they call it.
  const OvImage* level(unsigned i) const { return texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(i); }
  OvTexture* texture;
};

// Makes a texture of one byte per pixel, the byte being the height. The caller has to put it in a
// holder or destroy it.
OvTexture* heightTexture(uint32_t width, uint32_t height, const std::function<unsigned char(uint32_t, uint32_t)>& h)
{
  return OvTexture::create(
      OvImageSet(*makeImage("L8", width, height, [&](uint32_t x, uint32_t y, unsigned) { return h(x, y); })));
}

} // namespace

class OvTextureCompressionTest : public ::testing::Test
{
protected:
  // The collector is installed anew for each test and removed in TearDown, so reports do not carry
  // over from one test to the next.
  void SetUp() override { mReports.install(16); }
  void TearDown() override { mReports.uninstall(); }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvTextureCompressionTest, CompressionPicksTheBlockFormatAndRoundTrips)
{
  auto photo = [](uint32_t x, uint32_t y, unsigned c) {
    // The largest value in a 16 x 8 image is 15 * 8 + 7 * 4 * 2 = 176, so the mask does not bite
    // and the ramp has no jump that the blocks would blur.
    return static_cast<unsigned char>(c == 3 ? 255 : (x * 8 + y * 4 * c) & 0xFF);
  };
  struct Case
  {
    const char* source;
    const char* compressed;
  };
  // The block format follows from the source format and not from its pixels: the alpha here is 255
  // throughout, yet R8G8B8A8 still becomes C5.
  for (const Case& c : {Case{"R8G8B8", "C1R8G8B8"}, Case{"R8G8B8A8", "C5R8G8B8A8"}}) {
    SCOPED_TRACE(c.source);
    OvImage* image = makeImage(c.source, 16, 8, photo);
    OvImage* compressed = compressImage(image);
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(formatName(compressed), c.compressed);
    EXPECT_EQ(compressed->getWidth(), 16u);
    EXPECT_EQ(compressed->getHeight(), 8u);
    OvImage* back = decompressImage(compressed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(formatName(back), "R8G8B8A8");
    // Block compression is lossy; a smooth ramp stays close.
    const unsigned bytes = image->getPixelFormat().getBlockSize() / 8;
    // The decompressed image has four bytes a pixel, the source three or four, so the two are
    // walked with different strides. Alpha is left out, as a three-byte source has none.
    for (uint64_t p = 0; p < image->getNbPixels(); ++p)
      for (unsigned ch = 0; ch < 3; ++ch)
        ASSERT_NEAR(int(back->getData()[p * 4 + ch]), int(image->getData()[p * bytes + ch]), 12) << p;
    back->destroy(true);
    compressed->destroy(true);
    image->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Pixels whose bytes are not red, green, blue (and alpha) in that order: the compressed colours
// are those of the pixels, not of their bytes in memory order.
TEST_F(OvTextureCompressionTest, ChannelOrderIsKeptWhateverTheByteOrder)
{
  // Solid 4 x 4 blocks compress to colours within a few levels of their own.
  const std::array<int, 4> colours[2] = {{200, 100, 30, 255}, {20, 90, 230, 255}};
  struct Case
  {
    const char* source;
    // Gives the colour channel stored in each byte. For A8R8G8B8 the first colour lies in memory
    // as 255, 200, 100, 30. The -1 marks a fourth byte that three-byte formats lack; makeImage
    // stops before reaching it.
    std::array<int, 4> channelOfByte;
  };
  const Case cases[] = {{"R8G8B8", {0, 1, 2, -1}},  {"B8G8R8", {2, 1, 0, -1}},  {"R8G8B8A8", {0, 1, 2, 3}},
                        {"B8G8R8A8", {2, 1, 0, 3}}, {"A8R8G8B8", {3, 0, 1, 2}}, {"A8B8G8R8", {3, 2, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The image is two blocks wide and one high, and x / 4 gives each block a single colour, so
    // compression error stays small.
    OvImage* image = makeImage(c.source, 8, 4, [&](uint32_t x, uint32_t, unsigned b) {
      return static_cast<unsigned char>(colours[x / 4][size_t(c.channelOfByte[b])]);
    });
    OvImage* compressed = compressImage(image);
    ASSERT_NE(compressed, nullptr);
    OvImage* back = decompressImage(compressed);
    ASSERT_NE(back, nullptr);
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        const std::array<int, 4> got = pixelOf(*back, x, y);
        // A tolerance of 8 is far below the error of a mix-up: exchanging red and blue would be
        // off by 170 in the first colour and 210 in the second. Alpha must come back as 255 even
        // from sources without it.
        for (unsigned ch = 0; ch < 4; ++ch)
          ASSERT_NEAR(got[ch], colours[x / 4][ch], 8) << x << ", " << y << " channel " << ch;
      }
    back->destroy(true);
    compressed->destroy(true);
    image->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Sizes that are not whole blocks, and images of one row that have no height: the compressed
// image holds every block written and decompresses to the source's pixels.
TEST_F(OvTextureCompressionTest, OddSizesAndSingleRowsRoundTrip)
{
  auto ramp = [](uint32_t x, uint32_t y, unsigned c) {
    return static_cast<unsigned char>(c == 3 ? 255 : x * 8 + y * 4 * c);
  };
  struct Case
  {
    const char* source;
    uint32_t width;
    uint32_t height;
    // A height of 0 turns into 1 in the compressed image, which then covers one full row of
    // blocks.
    uint32_t compressedHeight;
  };
  const Case cases[] = {{"R8G8B8", 5, 3, 3}, {"R8G8B8A8", 7, 1, 1}, {"R8G8B8", 1, 1, 1},   {"R8G8B8", 4, 0, 1},
                        {"R8G8B8", 5, 0, 1}, {"R8G8B8A8", 4, 0, 1}, {"R8G8B8A8", 9, 0, 1}, {"R8G8B8A8", 16, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    OvImage* image = makeImage(c.source, c.width, c.height, ramp);
    OvImage* compressed = compressImage(image);
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->getWidth(), c.width);
    EXPECT_EQ(compressed->getHeight(), c.compressedHeight);
    // Both sides are rounded up to whole blocks: 5 x 3 needs 2 * 1 = 2 blocks, 16 bytes in C1, and
    // 9 x 1 needs 3 blocks, 48 bytes in C5. More bytes than that are allowed, fewer are not.
    const uint64_t blocks = (c.width + 3) / 4 * ((c.compressedHeight + 3) / 4);
    EXPECT_GE(compressed->getSize(), blocks * (formatName(compressed) == "C1R8G8B8" ? 8 : 16));
    OvImage* back = decompressImage(compressed);
    ASSERT_NE(back, nullptr);
    const unsigned bytes = image->getPixelFormat().getBlockSize() / 8;
    for (uint32_t p = 0; p < c.width * std::max<uint32_t>(c.height, 1); ++p)
      for (unsigned ch = 0; ch < 3; ++ch)
        ASSERT_NEAR(int(back->getData()[p * 4 + ch]), int(image->getData()[p * bytes + ch]), 12) << p;
    back->destroy(true);
    compressed->destroy(true);
    image->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextureCompressionTest, APalettedInputIsExpandedThenReplaced)
{
  // The change from black to white falls on a block border, so both blocks are solid. Black and
  // white are exact in the block colours, which lets the test below compare without a tolerance.
  OvImage* source = makeImage("R8G8B8", 8, 8, [](uint32_t x, uint32_t, unsigned) { return x < 4 ? 0 : 255; });
  OvImage* paletted = createColorTable(*source, 256);
  ASSERT_NE(paletted, nullptr);
  // Unlike the source, the paletted image is neither used nor destroyed by the test after this
  // call.
  OvImage* compressed = compressImage(paletted);
  ASSERT_NE(compressed, nullptr);
  EXPECT_EQ(formatName(compressed), "C1R8G8B8");
  OvImage* back = decompressImage(compressed);
  EXPECT_EQ(pixelOf(*back, 0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixelOf(*back, 7, 7), (std::array<int, 4>{255, 255, 255, 255}));
  back->destroy(true);
  compressed->destroy(true);
  source->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextureCompressionTest, RefusedInputsAreReported)
{
  struct Case
  {
    const char* format;
    uint32_t height;
    // Chooses the function under test: compressImage when true, decompressImage when false.
    bool compress;
    const char* report;
  };
  // A one-dimensional compressed image holds less than the one row of blocks its width covers.
  const char* const shortBlocks = "[OvTextureUtils]> The compressed image holds fewer bytes than its blocks need";
  // Compression refuses grey formats, 16-bit channels and input that is compressed already. In the
  // last three cases a width of 8 needs two blocks, 16 bytes for C1 and 32 for C3 or C5.
  const Case cases[] = {{"L8", 8, true, "Unsupported input image file format"},
                        {"L8A8", 8, true, "Unsupported input image file format"},
                        {"R16G16B16", 8, true, "Unsupported input image file format"},
                        {"C5R8G8B8A8", 8, true, "Unsupported input image file format"},
                        {"R8G8B8A8", 8, false, "[OvTextureUtils]> Unsupported compression format for decompression"},
                        {"C1R8G8B8", 0, false, shortBlocks},
                        {"C3R8G8B8A8", 0, false, shortBlocks},
                        {"C5R8G8B8A8", 0, false, shortBlocks}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " of height " + std::to_string(c.height));
    OvImage* image = OvImage::create(*OvPixelFormat::create(c.format), 8, c.height, 0, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(c.compress ? compressImage(image) : decompressImage(image), nullptr);
    // Exactly one report is expected per case. Taking the reports also empties the collector,
    // otherwise the second case would see two.
    EXPECT_EQ(mReports.take(), std::vector<std::string>{c.report});
    // A refused image still belongs to the caller.
    image->destroy(true);
  }
}

// A height image with a border: the heights are its inner pixels, the border ring around them
// is no height, whatever the border pixels hold.
TEST_F(OvTextureCompressionTest, NormalMapsOfBorderedHeightsReadTheInnerPixels)
{
  struct Case
  {
    const char* format;
    unsigned bytes;
  };
  for (const Case& c : {Case{"L8", 1}, Case{"R8G8B8", 3}}) {
    SCOPED_TRACE(c.format);
    // 8 x 4 inner pixels, all of one height; the border pixels keep the allocated 0xFF.
    OvImage* image = OvImage::create(*OvPixelFormat::create(c.format), 8, 4, 0, true, true);
    ASSERT_NE(image, nullptr);
    // The inner height of 60 differs from the border's 0xFF by 195 levels, so an edge pixel that
    // read the border would come out strongly tilted.
    std::vector<unsigned char> row(8 * c.bytes, 60);
    for (uint32_t y = 0; y < 4; ++y)
      image->setLine(row.data(), y, 0, 0, 7);
    OvTextureHolder heights(OvTexture::create(OvImageSet(*image)));
    // A scale of 255 makes a difference of one byte level count as a slope of 1, which keeps the
    // expected values in these tests simple.
    OvTextureHolder map(convertToNormalMap(*heights.texture, 255.0f, false, false));
    ASSERT_NE(map.texture, nullptr);
    const OvImage& normals = *map.level(0);
    ASSERT_EQ(normals.getWidth(), 8u);
    ASSERT_EQ(normals.getHeight(), 4u);
    // A level surface has the normal (0, 0, 1). A component n is stored as n * 127 + 128, so the
    // pixel is 128, 128, 255, and the edge pixels must show it as well.
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(pixelOf(normals, x, y), (std::array<int, 4>{128, 128, 255, 255})) << x << ", " << y;
  }
}

TEST_F(OvTextureCompressionTest, NormalMapsOfFlatAndRampFields)
{
  OvTextureHolder flatHeights(heightTexture(8, 4, [](uint32_t, uint32_t) { return 77; }));
  OvTextureHolder flat(convertToNormalMap(*flatHeights.texture, 255.0f, false, true));
  ASSERT_NE(flat.texture, nullptr);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      EXPECT_EQ(pixelOf(*flat.level(0), x, y), (std::array<int, 4>{128, 128, 255, 255}));

  // Heights rising by one level per column, or per row: the slope shows in red, or in green.
  for (bool alongX : {true, false}) {
    const uint32_t length = alongX ? 8 : 4;
    auto ramp = [alongX](uint32_t x, uint32_t y) { return static_cast<unsigned char>(10 + (alongX ? x : y)); };
    // Encodes the normal (slope, 1) for the axis being tested, with i as the inverse of its
    // length. For a slope of 1, i is 0.7071 and both parts become 0.7071 * 127 + 128 = 217.8, cut
    // to 217.
    auto pixel = [alongX](double slope, double i) {
      const int tilt = int(i * slope * 127 + 128);
      return std::array<int, 4>{alongX ? tilt : 128, alongX ? 128 : tilt, int(i * 127 + 128), 255};
    };
    for (bool wrap : {true, false}) {
      SCOPED_TRACE(std::string(alongX ? "columns, " : "rows, ") + (wrap ? "wrap" : "clamp"));
      OvTexture* source = heightTexture(8, 4, ramp);
      // The wrap mode of the source texture is separate from the wrap argument of the conversion.
      // The map has to take it over in both runs of the loop.
      source->setWrapS(OvTexture::OvWrap(1));
      OvTextureHolder map(convertToNormalMap(*source, 255.0f, false, wrap));
      // The source goes away before the map is read, so the map must hold pixels of its own.
      source->destroy(true);
      ASSERT_NE(map.texture, nullptr);
      EXPECT_EQ(map.texture->getWrapS(), OvTexture::OvWrap(1));
      const OvImage& normals = *map.level(0);
      EXPECT_EQ(formatName(&normals), "R8G8B8A8");
      // An inner pixel uses the difference between its two neighbours without halving it, here 2
      // levels. With 1 / sqrt(5) = 0.4472 the tilt is 2 * 0.4472 * 127 + 128 = 241.6 and blue is
      // 184.8, both cut to whole numbers.
      EXPECT_EQ(pixelOf(normals, 2, 1),
                (alongX ? std::array<int, 4>{241, 128, 184, 255} : std::array<int, 4>{128, 241, 184, 255}));
      // Far edge: the first column or row (a fall over two steps) or the edge itself (one level).
      const std::array<int, 4> edge = alongX ? pixelOf(normals, length - 1, 1) : pixelOf(normals, 2, length - 1);
      // For 8 columns the wrapped far edge takes 10 - 16 = -6, which gives a tilt of 2 and a blue
      // of 148. Clamped, the missing neighbour is the edge pixel itself and one level of rise is
      // left.
      if (wrap) {
        const double slope = 10.0 - (10.0 + length - 2);
        EXPECT_EQ(edge, pixel(slope, 1.0 / std::sqrt(slope * slope + 1.0)));
      } else {
        EXPECT_EQ(edge, pixel(1.0, 1.0 / std::sqrt(2.0)));
      }
      // Near edge: the last column or row (a rise over two steps) or the edge itself.
      const std::array<int, 4> start = pixelOf(normals, 0, 0);
      // The wrapped near edge of 8 columns takes 11 - 17 = -6 as well, the same slope as the far
      // edge.
      if (wrap) {
        const double slope = 11.0 - (10.0 + length - 1);
        EXPECT_EQ(start, pixel(slope, 1.0 / std::sqrt(slope * slope + 1.0)));
      } else {
        EXPECT_EQ(start, pixel(1.0, 1.0 / std::sqrt(2.0)));
      }
    }
  }
}

TEST_F(OvTextureCompressionTest, NormalMapSizesAndMipmaps)
{
  struct Case
  {
    uint32_t width, height, expectedWidth, expectedHeight;
  };
  // The sizes become powers of two. 100 and 60 go up to the nearer 128 and 64, while 96 and 48 lie
  // exactly halfway between two powers and go down.
  for (const Case& c : {Case{100, 60, 128, 64}, Case{96, 48, 64, 32}}) {
    OvTextureHolder heights(heightTexture(c.width, c.height, [](uint32_t x, uint32_t y) { return (x + y) & 0xFF; }));
    OvTextureHolder map(convertToNormalMap(*heights.texture, 1.0f, false, false));
    ASSERT_NE(map.texture, nullptr) << c.width;
    EXPECT_EQ(map.level(0)->getWidth(), c.expectedWidth);
    EXPECT_EQ(map.level(0)->getHeight(), c.expectedHeight);
  }

  // Four pixels by one halve to widths 4, 2 and 1, three levels in all, with the height staying at
  // 1.
  OvTextureHolder chainHeights(heightTexture(4, 1, [](uint32_t x, uint32_t) { return x * 40; }));
  OvTextureHolder chain(convertToNormalMap(*chainHeights.texture, 255.0f, true, false));
  ASSERT_NE(chain.texture, nullptr);
  ASSERT_EQ(chain.texture->getImageSet(OvTexture::OvTextureFace(0)).getNbImages(), 3u);
  EXPECT_EQ(chain.level(1)->getWidth(), 2u);
  EXPECT_EQ(chain.level(2)->getWidth(), 1u);
  // Each level averages four pixels of the one before (x + 1 wraps in a 1-high image).
  const std::array<int, 4> a = pixelOf(*chain.level(0), 0, 0), b = pixelOf(*chain.level(0), 1, 0);
  // With a single row, pixels 0 and 1 count twice. Both have a red of 254, from slopes of 40 and
  // 80, so the sum without its four offsets of 128 is 1016 - 512 = 504, and 504 / 4 + 128 = 254.
  EXPECT_EQ(pixelOf(*chain.level(1), 0, 0)[0], (2 * a[0] + 2 * b[0] - 512) / 4 + 128);
  EXPECT_EQ(pixelOf(*chain.level(2), 0, 0)[3], 255);

  OvTexture* empty = OvTexture::create();
  // A texture without an image has no heights to convert, so the result is null, and the empty
  // texture is still the caller's to destroy.
  EXPECT_EQ(convertToNormalMap(*empty, 1.0f, false, false), nullptr);
  empty->destroy(true);
}

} // namespace OvTextureCompressionTestCases
