/*
 * Checks how OvQImageConverter turns an engine image into a premultiplied ARGB QImage: the size it
 * gets, the colours of its pixels and the null image given back when the source cannot be
 * converted. The usual path is that makeImage builds an engine image from packed bytes, convert
 * passes it on with a wanted size that the converter may overwrite, and the result is compared
 * with colours written out by hand or worked out by expectedColour. Engine row 0 is the bottom
 * QImage row, so row r is read back at height - 1 - r. Paletted cases need a fixed order: fill the
 * table image, create the "P8" format from it, then create the image of indices.
 */
#include "QtIntegration/OvQImageConverter.h"

#include "OvApplicationTestEnvironment.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvImage.h"

#include <QColor>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using OvGraphics::OvImage;
using OvGraphics::OvPixelFormat;

namespace {

// Exposes the protected fitting rule.
class OvFittingConverter : public OvQImageConverter
{
public:
  using OvQImageConverter::getFittingSize;
};

// Engine images are released through destroy(true), so a unique_ptr with its default deleter would
// not do here.
struct OvImageDeleter
{
  void operator()(OvImage* image) const
  {
    if (image)
      image->destroy(true);
  }
};
using OvImagePointer = std::unique_ptr<OvImage, OvImageDeleter>;

// The bytes go to setData without a length, so a caller must supply the whole image, rows packed
// from engine row 0 upwards: a 2 x 3 "R8G8B8" image takes 2 * 3 * 3 = 18 bytes. With no bytes the
// pixels are left unset, which suits cases that look only at sizes. The pointer is null when
// creation fails.
OvImagePointer makeImage(OvPixelFormat& format, uint32_t width, uint32_t height,
                         const std::vector<unsigned char>& bytes = {})
{
  OvImagePointer image(OvImage::create(format, width, height, 0, false, true));
  if (image && !bytes.empty())
    image->setData(bytes.data());
  return image;
}

// The created format is dereferenced unchecked, so the name must be one that OvPixelFormat::create
// knows.
OvImagePointer makeImage(const char* format, uint32_t width, uint32_t height,
                         const std::vector<unsigned char>& bytes = {})
{
  return makeImage(*OvPixelFormat::create(format), width, height, bytes);
}

// Takes ownership of the raw pointer the converter returns. The size works both ways: it goes in
// as the wanted box and comes back as the size produced, or unchanged when the result is a null
// image.
std::unique_ptr<QImage> convert(const OvImage& image, QSize& size)
{
  return std::unique_ptr<QImage>(OvQImageConverter::getConvertedImage(image, size));
}

class OvQImageConverterTest : public OvApplication::Testing::OvApplicationTest
{
};

TEST_F(OvQImageConverterTest, FittingSizeOnlyShrinksAndKeepsProportions)
{
  struct Case
  {
    const char* name;
    QSize source;
    QSize box;
    QSize expected;
  };
  // The "both steps" case needs both limits in turn: 400 x 400 cut to width 200 gives 200 x 200,
  // and cutting that to height 50 gives 50 x 50. For the one-pixel cases, 400 x 2 into width 1
  // would leave a height of 2 / 400, which is held at 1.
  const Case cases[] = {{"wide into square", {400, 200}, {100, 100}, {100, 50}},
                        {"tall into wide box", {200, 400}, {300, 100}, {50, 100}},
                        {"already fits", {30, 20}, {300, 100}, {30, 20}},
                        {"both steps", {400, 400}, {200, 50}, {50, 50}},
                        // A side that would shrink below one pixel keeps one.
                        {"wide into a box one pixel wide", {400, 2}, {1, 120}, {1, 1}},
                        {"tall into a box one pixel high", {3, 500}, {256, 1}, {1, 1}},
                        {"line into a narrow box", {1000, 1}, {10, 10}, {10, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvFittingConverter::getFittingSize(c.source, c.box), c.expected);
  }
}

TEST_F(OvQImageConverterTest, ResultSizeFollowsTheWantedBox)
{
  // No bytes are given, because this test checks sizes and the QImage format but no colours.
  OvImagePointer wide = makeImage("R8G8B8A8", 400, 200);
  OvImagePointer tall = makeImage("R8G8B8A8", 200, 400);
  struct Case
  {
    const char* name;
    const OvImage* image;
    QSize wanted;
    QSize expected;
  };
  // A -1 on either side asks for the image's own size and makes the other side irrelevant: {-1, 0}
  // and {10, -1} both give 400 x 200, although 0 and 10 would be far smaller limits.
  const Case cases[] = {{"wide into square box", wide.get(), {100, 100}, {100, 50}},
                        {"own size asked by -1 width", wide.get(), {-1, 0}, {400, 200}},
                        {"own size asked by -1 height", wide.get(), {10, -1}, {400, 200}},
                        {"tall into wide box", tall.get(), {300, 100}, {50, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because convert overwrites its argument with the size produced.
    QSize size = c.wanted;
    std::unique_ptr<QImage> result = convert(*c.image, size);
    EXPECT_EQ(size, c.expected);
    EXPECT_EQ(result->size(), c.expected);
    EXPECT_EQ(result->format(), QImage::Format_ARGB32_Premultiplied);
  }
}

// Each case is a 1 x 1 image of one pixel; the expected colour is what QImage::pixel reads.
TEST_F(OvQImageConverterTest, EachFormatGivesThePremultipliedTableColour)
{
  struct Case
  {
    const char* name;
    const char* format;
    std::vector<unsigned char> bytes;
    QRgb expected;
  };
  // Colours are scaled by alpha and rounded to nearest: {100, 3, 1, 192} gives 75.29, 2.26 and
  // 0.75, hence 75, 2 and 1, where truncation would turn the last into 0. "R5G6B5" is read low
  // byte first, with red in the low five bits. Its fields are shifted up without filling the low
  // bits, so all ones give 248, 252, 248 and not 255.
  const Case cases[] = {
      {"R8G8B8A8 half red", "R8G8B8A8", {255, 0, 0, 128}, qRgba(128, 0, 0, 128)},
      {"R8G8B8A8 opaque white stays white", "R8G8B8A8", {255, 255, 255, 255}, qRgba(255, 255, 255, 255)},
      {"R8G8B8A8 rounds to the nearest step", "R8G8B8A8", {100, 3, 1, 192}, qRgba(75, 2, 1, 192)},
      {"R8G8B8A8 transparent", "R8G8B8A8", {200, 100, 50, 0}, qRgba(0, 0, 0, 0)},
      {"R8G8B8 order", "R8G8B8", {10, 20, 30}, qRgba(10, 20, 30, 255)},
      {"L8", "L8", {77}, qRgba(77, 77, 77, 255)},
      {"L8A8", "L8A8", {200, 64}, qRgba(50, 50, 50, 64)},
      {"R5G6B5 all ones", "R5G6B5", {0xFF, 0xFF}, qRgba(248, 252, 248, 255)},
      {"R5G6B5 low bits are red", "R5G6B5", {0x1F, 0x00}, qRgba(248, 0, 0, 255)},
      {"R5G6B5 high bits are blue", "R5G6B5", {0x00, 0xF8}, qRgba(0, 0, 248, 255)},
      {"format outside the table is transparent black", "R16G16B16A16", {1, 2, 3, 4, 5, 6, 7, 8}, qRgba(0, 0, 0, 0)},
      {"B8G8R8A8 is outside the table", "B8G8R8A8", {9, 9, 9, 9}, qRgba(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImagePointer image = makeImage(c.format, 1, 1, c.bytes);
    // A failed ASSERT leaves the whole test, so the remaining cases do not run; the EXPECT on the
    // colour lets them go on.
    ASSERT_TRUE(image);
    QSize size(-1, -1);
    std::unique_ptr<QImage> result = convert(*image, size);
    ASSERT_EQ(result->size(), QSize(1, 1));
    // For a premultiplied image pixel() returns the stored value without dividing by alpha, so
    // half red reads as 128 and not 255.
    EXPECT_EQ(result->pixel(0, 0), c.expected) << std::hex << result->pixel(0, 0);
  }
}

TEST_F(OvQImageConverterTest, PalettedIndicesReadTheColourTable)
{
  struct Case
  {
    const char* name;
    const char* tableFormat;
    std::vector<unsigned char> table;
    QRgb first;
    QRgb second;
  };
  // Each table holds exactly two entries, first for index 0 and second for index 1, and its
  // entries are premultiplied like direct pixels: {200, 64} in "L8A8" becomes grey 50 with alpha
  // 64.
  const Case cases[] = {
      {"R8G8B8 table", "R8G8B8", {10, 20, 30, 40, 50, 60}, qRgba(10, 20, 30, 255), qRgba(40, 50, 60, 255)},
      {"R8G8B8A8 table", "R8G8B8A8", {255, 0, 0, 128, 0, 255, 0, 255}, qRgba(128, 0, 0, 128), qRgba(0, 255, 0, 255)},
      {"L8 table", "L8", {5, 250}, qRgba(5, 5, 5, 255), qRgba(250, 250, 250, 255)},
      {"L8A8 table", "L8A8", {200, 64, 90, 255}, qRgba(50, 50, 50, 64), qRgba(90, 90, 90, 255)},
      {"R5G6B5 table", "R5G6B5", {0x1F, 0x00, 0x00, 0xF8}, qRgba(248, 0, 0, 255), qRgba(0, 0, 248, 255)},
      // Entries in a format the converter does not read leave the image transparent black.
      {"B8G8R8A8 table", "B8G8R8A8", {1, 2, 3, 4, 5, 6, 7, 8}, qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // getBlockSize counts bits, hence the factor 8: six bytes of "R8G8B8" are 48 bits, and 48 / 24
    // gives 2 entries.
    const uint32_t nbEntries = uint32_t(c.table.size() * 8 / OvPixelFormat::create(c.tableFormat)->getBlockSize());
    OvImage* table = OvImage::create(*OvPixelFormat::create(c.tableFormat), nbEntries, 0, 0, false, true);
    ASSERT_TRUE(table);
    table->setData(c.table.data());
    OvPixelFormat* format = OvPixelFormat::create("P8", table);
    ASSERT_TRUE(format);
    // Indices 1, 0 on the first engine row (the bottom QImage row), 0, 1 above.
    OvImagePointer image = makeImage(*format, 2, 2, {1, 0, 0, 1});
    ASSERT_TRUE(image);
    QSize size(-1, -1);
    std::unique_ptr<QImage> result = convert(*image, size);
    ASSERT_EQ(result->size(), QSize(2, 2));
    // Bottom row first: engine row 0 holds indices 1, 0, so QImage row 1 shows second, then first.
    // The row above holds them the other way round, so a missing flip would show.
    EXPECT_EQ(result->pixel(0, 1), c.second);
    EXPECT_EQ(result->pixel(1, 1), c.first);
    EXPECT_EQ(result->pixel(0, 0), c.first);
    EXPECT_EQ(result->pixel(1, 0), c.second);
  }
}

// Indices come from the file: one past the colour table reads no memory beyond it.
TEST_F(OvQImageConverterTest, IndicesPastTheColourTableAreTransparentBlack)
{
  OvImage* table = OvImage::create(*OvPixelFormat::create("R8G8B8"), 2, 0, 0, false, true);
  ASSERT_TRUE(table);
  const std::vector<unsigned char> entries{10, 20, 30, 40, 50, 60};
  table->setData(entries.data());
  OvPixelFormat* format = OvPixelFormat::create("P8", table);
  ASSERT_TRUE(format);
  // With two entries the valid indices are 0 and 1. Index 2 is the first one past the end and 255
  // the largest a byte can hold; the valid ones on either side show that a bad index does not
  // disturb its neighbours.
  OvImagePointer image = makeImage(*format, 4, 1, {1, 2, 255, 0});
  ASSERT_TRUE(image);
  QSize size(-1, -1);
  std::unique_ptr<QImage> result = convert(*image, size);
  ASSERT_EQ(result->size(), QSize(4, 1));
  const QRgb expected[] = {qRgba(40, 50, 60, 255), qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0), qRgba(10, 20, 30, 255)};
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(expected[x], result->pixel(x, 0)) << "pixel " << x;
}

TEST_F(OvQImageConverterTest, FirstEngineRowIsTheLastImageRow)
{
  // Row 0: red, row 1: green, row 2: blue.
  OvImagePointer image = makeImage("R8G8B8", 2, 3, {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255});
  QSize size(-1, -1);
  std::unique_ptr<QImage> result = convert(*image, size);
  ASSERT_EQ(result->size(), QSize(2, 3));
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(result->pixel(x, 2), qRgb(255, 0, 0));
    EXPECT_EQ(result->pixel(x, 1), qRgb(0, 255, 0));
    EXPECT_EQ(result->pixel(x, 0), qRgb(0, 0, 255));
  }
}

TEST_F(OvQImageConverterTest, DrawingTheResultDoesNotDarkenTwice)
{
  // Stored premultiplied, this pixel is 128 in every channel. Over black it should stay about 128;
  // were the colour multiplied by alpha again, it would fall to about 64.
  OvImagePointer image = makeImage("R8G8B8A8", 1, 1, {255, 255, 255, 128});
  QSize size(-1, -1);
  std::unique_ptr<QImage> result = convert(*image, size);
  QImage target(1, 1, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::black);
  {
    // The inner scope ends the painter before the target is read.
    QPainter painter(&target);
    painter.drawImage(0, 0, *result);
  }
  // Half-covered white over black is mid grey, not a quarter.
  EXPECT_NEAR(qRed(target.pixel(0, 0)), 127, 1);
}

// The size given back is that of the image produced, also where the box leaves a side less than
// a pixel of the image's proportions.
TEST_F(OvQImageConverterTest, AnImageShrunkBelowOnePixelASideGivesOnePixel)
{
  // The box is 1 wide, so the height would be 2 / 400 of a pixel and is held at 1. The size handed
  // back must report that 1 as well, or a caller would lay out for an image of another size.
  OvImagePointer wide(OvImage::create(OvFoundation::OvColor(1, 0, 0, 1), 400, 2));
  ASSERT_TRUE(wide);
  QSize size(1, 120);
  std::unique_ptr<QImage> result = convert(*wide, size);
  ASSERT_TRUE(result);
  ASSERT_FALSE(result->isNull());
  EXPECT_EQ(size, QSize(1, 1));
  EXPECT_EQ(result->size(), size);
  EXPECT_NEAR(qRed(result->pixel(0, 0)), 255, 1);
  EXPECT_EQ(qGreen(result->pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(result->pixel(0, 0)), 255);
}

TEST_F(OvQImageConverterTest, ASizeQtCannotMakeGivesANullImageAndLeavesTheSizeAlone)
{
  // The largest int is 2147483647. Converted plainly to int, 2751463427 would turn negative and
  // 4294967295 would become -1, so the sides have to be checked while still unsigned.
  const struct
  {
    const char* mName;
    uint32_t mWidth;
    uint32_t mHeight;
  } cases[] = {
      {"a side beyond the largest int", 2751463427u, 2},
      {"both sides beyond the largest int", 4294967295u, 2147483648u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // The last argument is false here, while the images that receive data through setData are
    // created with true. Holding the pixels of the first case would take about 11 GB at two bytes
    // each.
    OvImagePointer declared(OvImage::create(*OvPixelFormat::create("R5G6B5"), c.mWidth, c.mHeight, 0, false, false));
    ASSERT_TRUE(declared);
    // Both ways of asking are tried, the image's own size and a box to shrink into, since a small
    // box must not make such an image convertible.
    for (const QSize& box : {QSize(-1, -1), QSize(69, 1)}) {
      QSize size = box;
      std::unique_ptr<QImage> result = convert(*declared, size);
      ASSERT_TRUE(result);
      EXPECT_TRUE(result->isNull());
      EXPECT_EQ(size, box);
    }
  }
}

TEST_F(OvQImageConverterTest, InvalidAndCompressedImagesGiveANullImage)
{
  OvImagePointer invalid(OvImage::create(OvFoundation::OvColor(1, 0, 0, 1), 0, 4));
  // Takes out whatever creating the zero-width image reported, so that it is not left among the
  // reports when the conversions run.
  takeReports();
  OvImagePointer compressed = makeImage("C1R8G8B8A8", 4, 4);
  ASSERT_TRUE(invalid);
  ASSERT_FALSE(invalid->isValid());
  ASSERT_TRUE(compressed);
  ASSERT_TRUE(compressed->getPixelFormat().isCompressed());
  const OvImage* images[] = {invalid.get(), compressed.get()};
  for (const OvImage* image : images) {
    // An arbitrary box that must come back untouched: a null image produces no size to report.
    QSize size(30, 40);
    std::unique_ptr<QImage> result = convert(*image, size);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isNull());
    EXPECT_EQ(size, QSize(30, 40));
  }
}

// Expected QImage colour of one source pixel of each plain format, premultiplied to the nearest
// step as the result stores it.
QRgb expectedColour(const std::string& format, const unsigned char* s)
{
  // The quotient never falls exactly between two steps, because 255 is odd, so rounding to nearest
  // has one answer and exact comparison is fair.
  const auto scaled = [](unsigned c, unsigned a) { return int(std::lround(c * a / 255.0)); };
  if (format == "R8G8B8A8")
    return qRgba(scaled(s[0], s[3]), scaled(s[1], s[3]), scaled(s[2], s[3]), s[3]);
  if (format == "R8G8B8")
    return qRgba(s[0], s[1], s[2], 255);
  if (format == "L8")
    return qRgba(s[0], s[0], s[0], 255);
  if (format == "L8A8")
    return qRgba(scaled(s[0], s[1]), scaled(s[0], s[1]), scaled(s[0], s[1]), s[1]);
  // Reached for any name not handled above, so a new format needs its own branch or it is decoded
  // as "R5G6B5". The two bytes are joined low byte first.
  const unsigned p = unsigned(s[0]) | (unsigned(s[1]) << 8);
  return qRgba(int((p & 0x1F) << 3), int(((p >> 5) & 0x3F) << 2), int(((p >> 11) & 0x1F) << 3), 255);
}

// Source bytes that differ from pixel to pixel and from row to row, so that a wrong stride, a
// wrong flip or a wrong channel shows in some pixel.
std::vector<unsigned char> patternBytes(size_t count)
{
  // Since 37 is odd, the values run through all 256 bytes before repeating: 11, 48, 85 and so on.
  std::vector<unsigned char> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>((i * 37u + 11u) & 0xFFu);
  return bytes;
}

// Sizes whose rows are not a multiple of four bytes, one-pixel lines and a single column: every
// pixel of the result is compared with the source pixel it stands for.
TEST_F(OvQImageConverterTest, EveryPixelOfOddSizedImagesOfEachFormatIsConverted)
{
  const struct
  {
    const char* format;
    size_t pixelSize;
  } formats[] = {{"R8G8B8A8", 4}, {"R8G8B8", 3}, {"L8", 1}, {"L8A8", 2}, {"R5G6B5", 2}};
  const QSize sizes[] = {{3, 5}, {7, 1}, {1, 7}, {5, 3}, {13, 11}};
  for (const auto& f : formats) {
    for (const QSize& own : sizes) {
      SCOPED_TRACE(std::string(f.format) + " " + std::to_string(own.width()) + "x" + std::to_string(own.height()));
      const std::vector<unsigned char> bytes = patternBytes(size_t(own.width()) * own.height() * f.pixelSize);
      OvImagePointer image = makeImage(f.format, uint32_t(own.width()), uint32_t(own.height()), bytes);
      ASSERT_TRUE(image);
      QSize size(-1, -1);
      std::unique_ptr<QImage> result = convert(*image, size);
      ASSERT_EQ(size, own);
      ASSERT_EQ(result->size(), own);
      // Counts all wrong pixels but prints only the first three, so a wrong stride does not flood
      // the output.
      int wrong = 0;
      for (int r = 0; r < own.height(); ++r) {
        for (int x = 0; x < own.width(); ++x) {
          // Source rows follow each other without padding, even when a row is 9 bytes long, as for
          // 3 x 5 "R8G8B8".
          const unsigned char* source = bytes.data() + (size_t(r) * own.width() + x) * f.pixelSize;
          const QRgb expected = expectedColour(f.format, source);
          const QRgb actual = result->pixel(x, own.height() - 1 - r);
          if (actual != expected && ++wrong <= 3)
            ADD_FAILURE() << "engine pixel (" << x << ", " << r << "): " << std::hex << actual << " instead of "
                          << expected;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(OvQImageConverterTest, EveryPixelOfAnOddSizedPalettedImageReadsItsEntry)
{
  // 256 entries: every index is inside the table.
  const std::vector<unsigned char> entries = patternBytes(256 * 4);
  OvImage* table = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 256, 0, 0, false, true);
  ASSERT_TRUE(table);
  table->setData(entries.data());
  OvPixelFormat* format = OvPixelFormat::create("P8", table);
  ASSERT_TRUE(format);
  const QSize own(5, 3);
  // One index per pixel of the 5 x 3 image. The second is 48, so that pixel reads the four bytes
  // from 192 on: 203, 240, 21 and alpha 58.
  const std::vector<unsigned char> indices = patternBytes(15);
  OvImagePointer image = makeImage(*format, 5, 3, indices);
  ASSERT_TRUE(image);
  QSize size(-1, -1);
  std::unique_ptr<QImage> result = convert(*image, size);
  ASSERT_EQ(result->size(), own);
  for (int r = 0; r < own.height(); ++r)
    for (int x = 0; x < own.width(); ++x)
      EXPECT_EQ(result->pixel(x, own.height() - 1 - r),
                expectedColour("R8G8B8A8", entries.data() + size_t(indices[size_t(r) * 5 + x]) * 4))
          << "engine pixel (" << x << ", " << r << ")";
}

// An image with a border holds one more pixel on every side; the picture is the image inside it,
// neither skewed by the longer rows nor shifted by the border.
TEST_F(OvQImageConverterTest, AnImageWithABorderShowsThePixelsInsideIt)
{
  const struct
  {
    const char* format;
    size_t pixelSize;
  } formats[] = {{"R8G8B8", 3}, {"L8", 1}, {"R8G8B8A8", 4}, {"P8", 1}};
  // Indices of "P8" read a grey ramp: index i is the grey i, as "L8" would show it.
  std::vector<unsigned char> ramp(256);
  for (size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<unsigned char>(i);
  OvImage* table = OvImage::create(*OvPixelFormat::create("L8"), 256, 0, 0, false, true);
  ASSERT_TRUE(table);
  table->setData(ramp.data());
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    const bool paletted = std::string(f.format) == "P8";
    OvPixelFormat* format = paletted ? OvPixelFormat::create("P8", table) : OvPixelFormat::create(f.format);
    ASSERT_TRUE(format);
    const uint32_t width = 3;
    const uint32_t height = 2;
    // One border pixel at each end of a row: 5 stored pixels for 3 visible ones. With the two
    // border rows the image holds 5 * 4 = 20 pixels, which is 60 bytes in "R8G8B8".
    const size_t stride = width + 2;
    const std::vector<unsigned char> bytes = patternBytes(stride * (height + 2) * f.pixelSize);
    // The fifth argument is what asks for the border; makeImage passes false there, so it cannot
    // be used here.
    OvImagePointer image(OvImage::create(*format, width, height, 0, true, true));
    ASSERT_TRUE(image);
    // Must hold before setData, which is given no length. It also confirms that the engine counts
    // the border in the size.
    ASSERT_EQ(image->getSize(), bytes.size());
    image->setData(bytes.data());
    QSize size(-1, -1);
    std::unique_ptr<QImage> result = convert(*image, size);
    ASSERT_EQ(size, QSize(int(width), int(height)));
    ASSERT_EQ(result->size(), size);
    // Skipping one row and one column puts visible pixel (0, 0) at stored pixel 1 * 5 + 1 = 6,
    // byte 18 in "R8G8B8". Through the ramp a "P8" index is its own grey, so its expected colour
    // is worked out as "L8".
    for (uint32_t r = 0; r < height; ++r)
      for (uint32_t x = 0; x < width; ++x)
        EXPECT_EQ(result->pixel(int(x), int(height - 1 - r)),
                  expectedColour(paletted ? "L8" : f.format, bytes.data() + ((r + 1) * stride + x + 1) * f.pixelSize))
            << "pixel (" << x << ", " << r << ")";
  }
}

} // namespace
