/*
 * Checks the conversions between engine values and their Qt counterparts: images, matrices,
 * colours, points, rectangles, key modifiers and mouse buttons, and also the cleaning of path
 * commands. Image tests build an engine image from raw bytes with makeImage, keep it in an
 * OvImageHolder, pass it to convert and compare single pixels of the resulting QImage, or expect
 * null when no picture can be made. Engine rows start at the bottom and Qt rows at the top, so
 * expected y positions are reversed against the byte order. The remaining tests call the functions
 * directly with small numbers that can be worked out by hand.
 */
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using namespace OvApplication::Ov2DUtil;

namespace {

// One reference on an engine image, released with the test.
class OvImageHolder
{
public:
  explicit OvImageHolder(OvImage* image)
    : mImage(image)
  {
    // Null is accepted because makeImage can return it; the tests then stop on get() before using
    // the image.
    if (mImage != nullptr)
      mImage->addReference();
  }
  ~OvImageHolder()
  {
    if (mImage != nullptr) {
      // The holder gives back its own reference before it asks for the destruction, so the image
      // is not destroyed while this reference still counts.
      mImage->removeReference();
      mImage->destroy(true);
    }
  }
  // A copy would release the same reference a second time, so copying is ruled out.
  OvImageHolder(const OvImageHolder&) = delete;
  OvImageHolder& operator=(const OvImageHolder&) = delete;
  OvImage* operator->() const { return mImage; }
  OvImage& operator*() const { return *mImage; }
  OvImage* get() const { return mImage; }

private:
  OvImage* mImage;
};

// A width × height image of the format whose first bytes are `bytes` (bottom row first).
OvImage* makeImage(const char* formatName, uint32_t width, uint32_t height, const std::vector<unsigned char>& bytes,
                   OvGraphicsObject* colorTable = nullptr)
{
  OvPixelFormat* format = OvPixelFormat::create(formatName, colorTable);
  // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
  // and null is returned for the caller to stop on.
  EXPECT_NE(format, nullptr) << formatName;
  if (format == nullptr)
    return nullptr;
  // The last argument asks for pixel storage, which the copy below writes into. The tests that
  // want an image without pixels pass false there.
  OvImage* image = OvImage::create(*format, width, height, 0, false, true);
  EXPECT_NE(image, nullptr) << formatName;
  if (image != nullptr) {
    // The image may hold more bytes than are given; the rest is not set here, so tests should look
    // only at pixels their bytes cover.
    EXPECT_GE(image->getSize(), bytes.size()) << formatName;
    std::copy(bytes.begin(), bytes.end(), image->editData());
  }
  return image;
}

std::unique_ptr<QImage> convert(const OvImage& image)
{
  // The converter returns a raw pointer that the caller must delete, or null for no image.
  // Wrapping it here covers both.
  return std::unique_ptr<QImage>(OvImageToQImage(image));
}

TEST(Ov2DImageConversionTest, RowsAreFlippedAndOpaque)
{
  // The first six bytes are the bottom row, two red pixels, and the next six the top row, two blue
  // ones. Rows follow each other without padding: if they were aligned to four bytes, the top row
  // would be read from the wrong offset. The format has no alpha, so 255 is expected.
  OvImageHolder image(makeImage("R8G8B8", 2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
  std::unique_ptr<QImage> result = convert(*image);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->format(), QImage::Format_ARGB32);
  EXPECT_EQ(result->pixel(0, 0), qRgba(0, 0, 255, 255));
  EXPECT_EQ(result->pixel(1, 0), qRgba(0, 0, 255, 255));
  EXPECT_EQ(result->pixel(0, 1), qRgba(255, 0, 0, 255));
  EXPECT_EQ(result->pixel(1, 1), qRgba(255, 0, 0, 255));
}

struct OvPixelRow
{
  const char* name;
  const char* format;
  std::vector<unsigned char> bytes;
  QRgb expected;
};

class Ov2DPixelConversionTest : public ::testing::TestWithParam<OvPixelRow>
{
};

TEST_P(Ov2DPixelConversionTest, OnePixel)
{
  const OvPixelRow& row = GetParam();
  OvImageHolder image(makeImage(row.format, 1, 1, row.bytes));
  ASSERT_NE(image.get(), nullptr);
  std::unique_ptr<QImage> result = convert(*image);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->pixel(0, 0), row.expected) << std::hex << result->pixel(0, 0);
}

// The 16-bit values are stored low byte first: {0x00, 0xF8} is 0xF800, whose top five bits are 31.
// Channels are shifted up and not stretched to the full range, so 31 gives 31 * 8 = 248 and the
// six-bit green 63 gives 63 * 4 = 252, not 255.
const OvPixelRow cPixels[] = {
    {"Grey", "L8", {77}, qRgba(77, 77, 77, 255)},
    {"Red565", "R5G6B5", {0x00, 0xF8}, qRgba(248, 0, 0, 255)},
    {"Green565", "R5G6B5", {0xE0, 0x07}, qRgba(0, 252, 0, 255)},
    {"Blue565", "R5G6B5", {0x1F, 0x00}, qRgba(0, 0, 248, 255)},
    {"Rgb", "R8G8B8", {1, 2, 3}, qRgba(1, 2, 3, 255)},
    {"Rgba", "R8G8B8A8", {1, 2, 3, 4}, qRgba(1, 2, 3, 4)},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, Ov2DPixelConversionTest, ::testing::ValuesIn(cPixels),
                         [](const ::testing::TestParamInfo<OvPixelRow>& info) { return std::string(info.param.name); });

TEST(Ov2DImageConversionTest, BitsRunAcrossRowsMostSignificantFirst)
{
  // Six pixels from the first six bits: 101 (bottom row), 011 (top row).
  OvImageHolder image(makeImage("L1", 3, 2, {0xAC}));
  ASSERT_NE(image.get(), nullptr);
  ASSERT_EQ(image->getPixelFormat().getBlockSize(), 1u);
  std::unique_ptr<QImage> result = convert(*image);
  ASSERT_NE(result, nullptr);
  const QRgb black = qRgba(0, 0, 0, 255);
  const QRgb white = qRgba(255, 255, 255, 255);
  EXPECT_EQ(result->pixel(0, 1), black);
  EXPECT_EQ(result->pixel(1, 1), white);
  EXPECT_EQ(result->pixel(2, 1), black);
  EXPECT_EQ(result->pixel(0, 0), white);
  EXPECT_EQ(result->pixel(1, 0), black);
  EXPECT_EQ(result->pixel(2, 0), black);
}

TEST(Ov2DImageConversionTest, PalettedPixelsTakeTheTableEntryWithItsAlpha)
{
  // The colour table is itself an image, two entries wide, passed to the pixel format. The test
  // holds no reference on it and doesn't destroy it. The alphas 0 and 255 differ so that a
  // converter forcing opaque pixels would be caught.
  OvImage* table = makeImage("R8G8B8A8", 2, 0, {10, 20, 30, 0, 40, 50, 60, 255});
  ASSERT_NE(table, nullptr);
  OvImageHolder image(makeImage("P8", 2, 1, {1, 0}, table));
  ASSERT_NE(image.get(), nullptr);
  std::unique_ptr<QImage> result = convert(*image);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->pixel(0, 0), qRgba(40, 50, 60, 255));
  EXPECT_EQ(result->pixel(1, 0), qRgba(10, 20, 30, 0));
}

TEST(Ov2DImageConversionTest, AnIndexBeyondTheColourTableGivesNoImage)
{
  OvImage* table = makeImage("R8G8B8A8", 2, 0, {10, 20, 30, 0, 40, 50, 60, 255});
  ASSERT_NE(table, nullptr);
  // The table has two entries, so index 200 is out of range. The first pixel is valid, yet no
  // partly converted picture may come back.
  OvImageHolder image(makeImage("P8", 2, 1, {1, 200}, table));
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(convert(*image), nullptr);
}

TEST(Ov2DImageConversionTest, UnknownLayoutsGiveNoImage)
{
  // A 16-bit layout other than R5G6B5 writes its line on the standard error stream; other
  // depths give no image silently. Neither goes through the report handlers.
  struct Row
  {
    const char* format;
    std::vector<uint8_t> pixel;
    const char* errors;
  };
  const Row rows[] = {
      {"L16", {1, 2}, "Unknown 16 bits format.\n"},
      {"L8A8", {1, 2}, "Unknown 16 bits format.\n"},
      {"B5G6R5", {1, 2}, "Unknown 16 bits format.\n"},
      {"R16G16B16", {1, 2, 3, 4, 5, 6}, ""},
  };
  // This test runs without the application fixture, so it initialises the type and exception
  // classes itself before the report collector is installed.
  OvFoundation::OvType::initializeClass();
  OvFoundation::OvException::initializeClass();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    OvImageHolder image(makeImage(row.format, 1, 1, row.pixel));
    ASSERT_NE(image.get(), nullptr);
    std::unique_ptr<QImage> converted;
    // The result is assigned to a variable outside the lambda, so it can still be checked once the
    // capture has ended. Only the conversion runs inside, which keeps output from building the
    // image out of the comparison.
    const OvFoundation::Testing::OvStandardStreams streams =
        OvFoundation::Testing::captureStandardStreams([&] { converted = convert(*image); });
    EXPECT_EQ(converted, nullptr);
    EXPECT_EQ(streams.errors, row.errors);
    EXPECT_EQ(streams.output, "");
    EXPECT_EQ(reports.take(), std::vector<std::string>());
  }
}

class Ov2DImageReportTest : public OvApplication::Testing::OvApplicationTest
{
};

TEST_F(Ov2DImageReportTest, AnImageWithoutPixelsOrValidityGivesNoImage)
{
  OvPixelFormat* format = OvPixelFormat::create("R8G8B8");
  ASSERT_NE(format, nullptr);
  // The format and size are valid and only the pixel storage is absent, so the converter must look
  // for the data and not rely on the dimensions.
  OvImageHolder empty(OvImage::create(*format, 4, 4, 0, false, false));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(convert(*empty), nullptr);
  OvImageHolder invalid(OvImage::create(OvFoundation::OvColor(1, 0, 0, 1), 0, 3));
  ASSERT_NE(invalid.get(), nullptr);
  EXPECT_FALSE(invalid->isValid());
  // Taking the reports also empties the list, so the last check of this test speaks only for the
  // conversion of the invalid image.
  EXPECT_EQ(takeReports().size(), 1u);
  EXPECT_EQ(convert(*invalid), nullptr);
  EXPECT_TRUE(takeReports().empty());
}

// An image file's header can declare a picture far larger than the pixels it holds: the missing
// pixels are found before any Qt image of that size is made (one of a terabyte here).
TEST_F(Ov2DImageReportTest, APictureDeclaredLargerThanItsPixelsGivesNoImage)
{
  const struct
  {
    const char* mName;
    const char* mFormat;
    // The sizes strain the arithmetic in different ways. The first has about 250 thousand million
    // pixels, near a terabyte at four bytes each. The second needs 2^64 - 2^34 + 4 bytes, just
    // under the unsigned 64-bit limit. The third has 2^32 pixels, a count that wraps to zero in 32
    // bits.
    uint32_t mWidth;
    uint32_t mHeight;
  } cases[] = {
      {"sixteen bits, a terabyte", "R5G6B5", 15619, 15990786},
      {"thirty-two bits, sides near the limit", "R8G8B8A8", 2147483647u, 2147483647u},
      {"one bit", "L1", 65536, 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    OvPixelFormat* format = OvPixelFormat::create(c.mFormat);
    ASSERT_NE(format, nullptr);
    // The last argument is false, so the huge size is only declared and the test itself allocates
    // no such memory.
    OvImageHolder declared(OvImage::create(*format, c.mWidth, c.mHeight, 0, false, false));
    ASSERT_NE(declared.get(), nullptr);
    EXPECT_EQ(convert(*declared), nullptr);
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST(Ov2DUtilTest, MatricesTransposeBetweenEngineAndQt)
{
  // Qt multiplies row vectors and keeps the translation in its last row, while the engine
  // multiplies column vectors and keeps it in the last column. The 5 and 6 therefore move to (0,
  // 2) and (1, 2), and 2 and 3 swap places. Distinct numbers make a missed transposition visible.
  const QTransform affine(1, 2, 0, 3, 4, 0, 5, 6, 1);
  const OvFoundation::OvMat3<double> engine = QTransformToOvMat3t(affine);
  EXPECT_EQ(engine(0, 0), 1.0);
  EXPECT_EQ(engine(0, 1), 3.0);
  EXPECT_EQ(engine(0, 2), 5.0);
  EXPECT_EQ(engine(1, 0), 2.0);
  EXPECT_EQ(engine(1, 1), 4.0);
  EXPECT_EQ(engine(1, 2), 6.0);
  EXPECT_EQ(OvMat3tToQTransform(engine), affine);

  // The perspective terms don't survive the round trip: 0.5 and 0.25 come back as 0 and the 2 as
  // 1. Only affine transforms can be passed through these functions without loss.
  const QTransform projective(1, 2, 0.5, 3, 4, 0.25, 5, 6, 2);
  const QTransform back = OvMat3tToQTransform(QTransformToOvMat3t(projective));
  EXPECT_EQ(back.m13(), 0.0);
  EXPECT_EQ(back.m23(), 0.0);
  EXPECT_EQ(back.m33(), 1.0);

  const OvFoundation::OvMat4<double> frame = QTransformToOvMat4t(affine);
  // The point (1, 1) goes to x = 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12 on both sides, which shows
  // that the translation also lands in the right column of the 4 by 4 matrix.
  const OvFoundation::OvVec3<double> moved = frame * OvFoundation::OvVec3<double>(1, 1, 0);
  const QPointF expected = affine.map(QPointF(1, 1));
  EXPECT_EQ(moved[0], expected.x());
  EXPECT_EQ(moved[1], expected.y());

  const QMatrix matrix(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(OvMat3tToQMatrix(QMatrixToOvMat3t(matrix)), matrix);
}

TEST(Ov2DUtilTest, ScalingAndTranslationMatrices)
{
  // The nines are leftovers that must be overwritten in full. Any element the function failed to
  // set would show in the mapped points.
  QMatrix scaling(9, 9, 9, 9, 9, 9);
  evaluateScalingMatrix(QPointF(10, 10), QPointF(2, 2), scaling);
  EXPECT_EQ(scaling.map(QPointF(10, 10)), QPointF(10, 10));
  // Scaling is about the given centre, which stays fixed: (11, 10) lies one unit to its right and
  // ends two units away, at 12.
  EXPECT_EQ(scaling.map(QPointF(11, 10)), QPointF(12, 10));
  QMatrix translation(9, 9, 9, 9, 9, 9);
  evaluateTranslationMatrix(QPointF(3, -4), translation);
  EXPECT_EQ(translation, QMatrix(1, 0, 0, 1, 3, -4));
}

TEST(Ov2DUtilTest, ValuesConvert)
{
  const QColor colour = OvColorToQColor(OvFoundation::OvColor(1.0f, 0.5f, 0.0f, 0.25f));
  EXPECT_EQ(colour, QColor::fromRgbF(1.0, 0.5, 0.0, 0.25));
  const OvFoundation::OvColor back = QColorToOvColor(colour);
  EXPECT_FLOAT_EQ(back.getRed(), 1.0f);
  // QColor keeps 16 bits per channel, so 0.5 becomes 32768 / 65535, about 0.500008. The tolerance
  // is one such step; full red is exact.
  EXPECT_NEAR(back.getGreen(), 0.5f, 1.0f / 65535);
  EXPECT_NEAR(back.getAlpha(), 0.25f, 1.0f / 65535);
  EXPECT_EQ(OvVec2tToQPointF(OvFoundation::OvVec2<double>(1.5, -2)), QPointF(1.5, -2));
  const OvFoundation::OvVec2<double> point = OvQPointFToVec2t(QPointF(3, 4));
  EXPECT_EQ(point[0], 3.0);
  EXPECT_EQ(point[1], 4.0);
  const OvFoundation::OvRect<double> rect = QRectFToOvRectt(QRectF(1, 2, 3, 4));
  EXPECT_EQ(rect.origin[0], 1.0);
  EXPECT_EQ(rect.origin[1], 2.0);
  // The last two values are a width and a height, not a far corner, which would be 4 and 6 here.
  EXPECT_EQ(rect.size[0], 3.0);
  EXPECT_EQ(rect.size[1], 4.0);
}

TEST(Ov2DUtilTest, OnlyALoneAbsoluteMoveIsCleaned)
{
  auto command = [](Ov2DPathCommandType type, double x, double y) {
    Ov2DPathCommand result(type);
    result.addCoordinate(x);
    result.addCoordinate(y);
    return result;
  };
  // A move with nothing after it draws nothing, so the list is emptied in place. The relative form
  // is kept, as is an absolute move followed by a line, which needs it as its starting point.
  std::vector<Ov2DPathCommand> lone{command(eMoveTo, 5, 5)};
  cleanPathCommands(lone);
  EXPECT_TRUE(lone.empty());
  std::vector<Ov2DPathCommand> relative{command(eMoveToRelative, 5, 5)};
  cleanPathCommands(relative);
  EXPECT_EQ(relative.size(), 1u);
  std::vector<Ov2DPathCommand> two{command(eMoveTo, 0, 0), command(eLineTo, 1, 1)};
  cleanPathCommands(two);
  EXPECT_EQ(two.size(), 2u);
}

TEST(Ov2DInputValuesTest, ModifiersUseTheTopThreeBits)
{
  // Shift is bit 29. Meta has no engine bit and is dropped without affecting the others.
  EXPECT_EQ(OvApplication::toOvKeyboardModifiers(Qt::ShiftModifier | Qt::MetaModifier), 1 << 29);
  const int all = OvApplication::toOvKeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // With the highest bit set the int is negative, so it is compared as an unsigned value.
  EXPECT_EQ(static_cast<uint32_t>(all), 0xE0000000u);
  EXPECT_EQ(OvApplication::toQKeyboardModifiers(all), Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Bit 31 alone is Alt, which leaves bit 30 for Control. The next line sets the 29 bits below
  // them, and these must be ignored.
  EXPECT_EQ(OvApplication::toQKeyboardModifiers(int(0x80000000u)), Qt::KeyboardModifiers(Qt::AltModifier));
  EXPECT_EQ(OvApplication::toQKeyboardModifiers(0x1FFFFFFF), Qt::KeyboardModifiers(Qt::NoModifier));
}

TEST(Ov2DInputValuesTest, ExtraButtonsGoIntoTheEngineButNotBack)
{
  using OvFoundation::OvInputEvent;
  EXPECT_EQ(OvApplication::toOvMouseButton(Qt::LeftButton), OvInputEvent::eLeftButton);
  EXPECT_EQ(OvApplication::toOvMouseButton(Qt::MiddleButton), OvInputEvent::eMiddleButton);
  EXPECT_EQ(OvApplication::toOvMouseButton(Qt::XButton1), OvInputEvent::eExtraButton1);
  EXPECT_EQ(OvApplication::toOvMouseButton(Qt::XButton2), OvInputEvent::eExtraButton2);
  // The engine knows two extra buttons; a further one becomes no button and is not folded into one
  // of the known ones.
  EXPECT_EQ(OvApplication::toOvMouseButton(Qt::ExtraButton3), OvInputEvent::eNoButton);
  EXPECT_EQ(OvApplication::toQMouseButton(OvInputEvent::eRightButton), Qt::RightButton);
  EXPECT_EQ(OvApplication::toQMouseButton(OvInputEvent::eExtraButton1), Qt::NoButton);
  // In a combined mask the unknown button is left out and the rest is kept: left is 1 and the
  // second extra button 16, giving 17. On the way back the bits 8 and 16 are dropped, so a round
  // trip loses the extra buttons.
  EXPECT_EQ(OvApplication::toOvMouseButtons(Qt::LeftButton | Qt::XButton2 | Qt::ExtraButton3), 1 | 16);
  EXPECT_EQ(OvApplication::toQMouseButtons(1 | 4 | 8 | 16), Qt::LeftButton | Qt::MiddleButton);
}

} // namespace
