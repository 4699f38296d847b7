/*
 * Checks how a pixel kernel samples a source image at a position, and how a convolution built on
 * that kernel resamples a whole image into another of a different size. The tests build small
 * images from known bytes, run the kernel or the convolution, and compare the result with values
 * worked out by hand or by a second formula. A convolution is made from a kernel declared before
 * it, and the kernel has to share the source's pixel format and image type for samples to be read.
 * Images come from create and are ended by an explicit destroy, while kernels and convolutions
 * live on the stack.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvPixelInterpolator.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace OvPixelInterpolatorTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec3;

namespace {

// Makes an image of depth 0, two-dimensional for the heights used here. Only a pointer reaches
// setData, so a non-empty vector must hold as many bytes as the whole image; an empty one leaves
// the contents unset, for destinations that are about to be written.
OvImage* makeImage(const char* format, uint32_t width, uint32_t height, const std::vector<unsigned char>& bytes)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
  if (!bytes.empty())
    image->setData(bytes.data());
  return image;
}

// Copies the pixels out, so the result stays valid after the image is changed or destroyed.
std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

} // namespace

static_assert(!std::is_copy_constructible<OvPixelInterpolator>::value, "the kernel image is owned");

// Follows single positions through the kernel. With three pixels at x = 1.6 the kernel starts at
// 1.6 - 0.75 = 0.85, rounded to 1; the position lies 0.6 into it, in its pixel 0, which is source
// pixel 1 with value 20. At x = 0 the same kernel starts at -1 and the position falls in its pixel
// 1, which is source pixel 0.
TEST(OvPixelInterpolatorTest, SamplesTheKernelPixelHoldingThePosition)
{
  OvImage* source = makeImage("L8", 4, 1, {10, 20, 30, 40});
  OvPixelInterpolator one(*OvPixelFormat::create("L8"), 1, 1, 0);
  OvPixelInterpolator three(*OvPixelFormat::create("L8"), 3, 1, 0);
  // The half width is a fraction: an integer division would give 2 here.
  EXPECT_EQ(OvPixelInterpolator(*OvPixelFormat::create("L8"), 5, 1, 0).getHalfWidth(), 2.5f);
  std::vector<uint32_t> pixel(1);
  struct Case
  {
    OvPixelInterpolator* interpolator;
    float x;
    uint32_t expected;
  };
  // Positions on the source's first and last pixels sample them whatever the kernel's width;
  // positions off the source sample zero.
  const Case cases[] = {{&one, 0.0f, 10},   {&one, 1.2f, 20},   {&one, 2.74f, 30},  {&three, 1.0f, 20},
                        {&three, 1.6f, 20}, {&three, 2.5f, 30}, {&one, 4.0f, 0},    {&one, -1.0f, 0},
                        {&three, 0.0f, 10}, {&three, 0.5f, 10}, {&three, 3.0f, 40}, {&three, -1.0f, 0},
                        {&three, -2.0f, 0}, {&three, 4.0f, 0}};
  for (const Case& c : cases) {
    // The preset 99 is neither zero nor a source value, so a zero result proves that the kernel
    // wrote it.
    pixel.assign(1, 99);
    // The call returns true for positions off the source too; only the sampled value tells them
    // apart.
    EXPECT_TRUE((*c.interpolator)(OvVec3<float>(c.x, 0.0f, 0.0f), *source, pixel)) << c.x;
    EXPECT_EQ(pixel[0], c.expected) << c.x;
  }
  // The last pixel, 3, still counts as inside a source four pixels wide; 4 and -1 are the nearest
  // whole positions outside.
  EXPECT_FALSE(one.isOutside(OvVec3<float>(3.0f, 0.0f, 0.0f), *source));
  EXPECT_TRUE(one.isOutside(OvVec3<float>(4.0f, 0.0f, 0.0f), *source));
  EXPECT_TRUE(one.isOutside(OvVec3<float>(-1.0f, 0.0f, 0.0f), *source));
  source->destroy(true);
}

// Going from 2 to 3 pixels gives a scale of (2 - 1) / (3 - 1) = 0.5, so destination coordinate 2
// lies at source position 1 and the four corners keep their source values.
TEST(OvPixelInterpolatorTest, ConvolutionKeepsTheCornersAndEmptiesItsBuffer)
{
  OvImage* source = makeImage("R8G8B8", 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  OvImage* destination = makeImage("R8G8B8", 3, 3, {});
  OvPixelInterpolator kernel(*OvPixelFormat::create("R8G8B8"), 1, 1, 0);
  OvConvolution convolution(kernel);
  ASSERT_TRUE(convolution.interpolate(*source, *destination));
  // The convolution's working buffer must hold nothing once interpolate has returned, so that one
  // convolution can serve several images, as it does below.
  EXPECT_TRUE(convolution.getPixelBuffer().empty());
  const std::vector<unsigned char> out = bytesOf(*destination);
  // Picks the three bytes of one destination pixel: pixel (2, 2) is number 8, at bytes 24 to 26.
  auto at = [&](unsigned x, unsigned y) {
    return std::vector<unsigned char>(out.begin() + (y * 3 + x) * 3, out.begin() + (y * 3 + x) * 3 + 3);
  };
  EXPECT_EQ(at(0, 0), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(at(2, 0), (std::vector<unsigned char>{4, 5, 6}));
  EXPECT_EQ(at(0, 2), (std::vector<unsigned char>{7, 8, 9}));
  EXPECT_EQ(at(2, 2), (std::vector<unsigned char>{10, 11, 12}));

  // A destination one pixel wide samples column 0 only.
  OvImage* column = makeImage("R8G8B8", 1, 2, {});
  ASSERT_TRUE(convolution.interpolate(*source, *column));
  // Both rows are kept, since the height of 2 is unchanged, so the result is the first pixel of
  // each source row.
  EXPECT_EQ(bytesOf(*column), (std::vector<unsigned char>{1, 2, 3, 7, 8, 9}));
  column->destroy(true);
  destination->destroy(true);
  source->destroy(true);
}

TEST(OvPixelInterpolatorTest, ResamplingToTheSameSizeGivesTheSourceForEveryKernel)
{
  // Scale 1: every destination pixel samples the source pixel it lies on, the edge rows and
  // columns included.
  const std::vector<unsigned char> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  OvImage* source = makeImage("L8", 4, 3, bytes);
  OvImage* destination = makeImage("L8", 4, 3, {});
  // Even and odd sizes round differently: at coordinate 0 a kernel of 2 starts at -0.5, rounded to
  // 0, and one of 5 starts at -1.25, rounded to -1. Both must still read source pixel 0.
  for (unsigned size : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("kernel " + std::to_string(size) + " x " + std::to_string(size));
    OvPixelInterpolator kernel(*OvPixelFormat::create("L8"), size, size, 0);
    OvConvolution convolution(kernel);
    // The destination is shared by all the kernels, so it is zeroed first; otherwise the right
    // answer of the kernel before could hide a pixel that this one leaves unwritten.
    std::vector<unsigned char> cleared(bytes.size(), 0);
    destination->setData(cleared.data());
    ASSERT_TRUE(convolution.interpolate(*source, *destination));
    EXPECT_EQ(bytesOf(*destination), bytes);
  }
  destination->destroy(true);
  source->destroy(true);
}

TEST(OvPixelInterpolatorTest, AOnePixelSourceFillsEveryDestinationPixel)
{
  // Every scale is 0: each destination pixel samples the single source pixel, whatever the
  // kernel's size and the destination's shape.
  OvImage* source = makeImage("R8G8B8", 1, 1, {9, 99, 199});
  struct Size
  {
    uint32_t width, height;
  };
  // One-pixel sides, lines in both directions and full rectangles, so that the scale is 0 both
  // where a side has one pixel and where it has several.
  const Size sizes[] = {{1, 1}, {3, 1}, {1, 4}, {3, 2}, {5, 5}};
  for (unsigned kernelSize : {1u, 2u, 3u, 4u}) {
    OvPixelInterpolator kernel(*OvPixelFormat::create("R8G8B8"), kernelSize, kernelSize, 0);
    OvConvolution convolution(kernel);
    for (const Size& size : sizes) {
      SCOPED_TRACE(testing::Message() << "kernel " << kernelSize << ", destination " << size.width << " x "
                                      << size.height);
      OvImage* destination = makeImage("R8G8B8", size.width, size.height, {});
      // Zero differs from all three source channels, so a pixel that is skipped shows up.
      std::vector<unsigned char> cleared(destination->getSize(), 0);
      destination->setData(cleared.data());
      ASSERT_TRUE(convolution.interpolate(*source, *destination));
      std::vector<unsigned char> expected;
      for (uint32_t i = 0; i < size.width * size.height; ++i)
        expected.insert(expected.end(), {9, 99, 199});
      EXPECT_EQ(bytesOf(*destination), expected);
      destination->destroy(true);
    }
  }
  source->destroy(true);
}

// The channels that the source lacks are written as zero, and the surplus channels of a wider
// source are dropped: the narrow image keeps bytes 1 and 5, the first channel of each pixel.
TEST(OvPixelInterpolatorTest, MoreDestinationChannelsThanSourceChannels)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvImage* source = makeImage("L8", 2, 1, {50, 60});
  OvImage* destination = makeImage("R8G8B8A8", 2, 1, {});
  OvPixelInterpolator kernel(*OvPixelFormat::create("L8"), 1, 1, 0);
  OvConvolution convolution(kernel);
  ASSERT_TRUE(convolution.interpolate(*source, *destination));
  EXPECT_EQ(bytesOf(*destination), (std::vector<unsigned char>{50, 0, 0, 0, 60, 0, 0, 0}));
  // The other way round the kernel pixel fills the larger buffer.
  OvImage* wide = makeImage("R8G8B8A8", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  OvImage* narrow = makeImage("L8", 2, 1, {});
  OvPixelInterpolator wideKernel(*OvPixelFormat::create("R8G8B8A8"), 1, 1, 0);
  OvConvolution down(wideKernel);
  ASSERT_TRUE(down.interpolate(*wide, *narrow));
  EXPECT_EQ(bytesOf(*narrow), (std::vector<unsigned char>{1, 5}));
  // Differing channel counts between source and destination are legal and give no report, unlike a
  // kernel whose format differs from the source's.
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
  for (OvImage* image : {source, destination, wide, narrow})
    image->destroy(true);
}

// Resampling at large and small ratios, on sides of every length: each destination pixel holds
// the source pixel that the kernel places at its position. Along an axis of scale s the
// destination coordinate d lies at p = d s, the kernel starts at p - size / 4 rounded to the
// nearest integer (ties to even), and the pixel holding p inside the kernel is read; a pixel
// outside the source reads zero.
TEST(OvPixelInterpolatorTest, ResamplingAtAnyRatioReadsThePixelTheKernelPlacesThere)
{
  struct Case
  {
    uint32_t sourceWidth, sourceHeight, sourceDepth;
    uint32_t width, height, depth; // a depth of 0 makes a two-dimensional image
  };
  const Case cases[] = {{3, 2, 0, 1201, 7, 0},  {2, 3, 0, 1, 1201, 0}, {1000, 3, 0, 2, 1, 0}, {1000, 1, 0, 3, 1, 0},
                        {7, 5, 0, 3, 11, 0},    {5, 7, 0, 11, 3, 0},   {1, 9, 0, 4, 2, 0},    {9, 1, 0, 2, 4, 0},
                        {640, 2, 0, 7, 640, 0}, {3, 2, 5, 4, 3, 2},    {2, 3, 2, 3, 1, 9},    {4, 1, 3, 1, 5, 1}};
  // A second statement of the sampling rule along one axis, returning -1 for a zero sample. For
  // 1000 pixels into 3 the scale is 499.5, so d = 1 lies at p = 499.5; a kernel of 4 starts at
  // 498.5, a tie that goes to the even 498, and the position is 1.5 into it, so pixel 499 is read.
  // The corner can also round past p, as with size 1 and p = 0.8, where max keeps the offset at 0.
  const auto sampleOf = [](uint32_t d, float scale, unsigned kernel, uint32_t size) -> int64_t {
    const float p = float(d) * scale;
    const float corner = std::nearbyint(p - float(kernel) * 0.25f);
    const int64_t inside = int64_t(std::max(0.0f, p - corner));
    const int64_t sample = int64_t(corner) + inside;
    return sample >= 0 && sample < int64_t(size) && inside < int64_t(kernel) ? sample : -1;
  };
  // Lays the first and last pixels of both sides on each other: 7 into 3 gives 6 / 2 = 3, hence
  // positions 0, 3 and 6. A side of one pixel gets scale 0, which also avoids dividing by zero.
  const auto scaleOf = [](uint32_t source, uint32_t destination) {
    return destination >= 2 ? float(source - 1) / float(destination - 1) : 0.0f;
  };
  for (const Case& c : cases) {
    // A depth of 0 still holds one layer of pixels, so sizes and loops count it as 1.
    const uint32_t sourceLayers = std::max(c.sourceDepth, 1u), layers = std::max(c.depth, 1u);
    std::vector<unsigned char> bytes(size_t(c.sourceWidth) * c.sourceHeight * sourceLayers * 2);
    // The values run from 1 to 251 and are never zero, so a real pixel cannot be mistaken for a
    // zero sample. As 7 and 251 share no factor, a value recurs only after 251 bytes.
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(1 + (i * 7) % 251);
    OvImage* source =
        OvImage::create(*OvPixelFormat::create("L8A8"), c.sourceWidth, c.sourceHeight, c.sourceDepth, false, true);
    source->setData(bytes.data());
    OvImage* destination = OvImage::create(*OvPixelFormat::create("L8A8"), c.width, c.height, c.depth, false, true);
    for (unsigned kernelSize : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << c.sourceWidth << " x " << c.sourceHeight << " x " << c.sourceDepth << " into "
                                      << c.width << " x " << c.height << " x " << c.depth << ", kernel " << kernelSize);
      // A two-dimensional source needs a two-dimensional kernel, since the copy refuses images of
      // differing types.
      const unsigned kernelDepth = c.sourceDepth == 0 ? 0 : kernelSize;
      OvPixelInterpolator kernel(*OvPixelFormat::create("L8A8"), kernelSize, kernelSize, kernelDepth);
      OvConvolution convolution(kernel);
      // Filled with 0xEE despite the name, so that an unwritten byte does not pass for a zero
      // sample.
      std::vector<unsigned char> cleared(destination->getSize(), 0xEE);
      destination->setData(cleared.data());
      ASSERT_TRUE(convolution.interpolate(*source, *destination));
      const float sx = scaleOf(c.sourceWidth, c.width), sy = scaleOf(c.sourceHeight, c.height),
                  sz = scaleOf(sourceLayers, layers);
      std::vector<unsigned char> expected;
      for (uint32_t z = 0; z < layers; ++z)
        for (uint32_t y = 0; y < c.height; ++y)
          for (uint32_t x = 0; x < c.width; ++x) {
            const int64_t u = sampleOf(x, sx, kernelSize, c.sourceWidth);
            const int64_t v = sampleOf(y, sy, kernelSize, c.sourceHeight);
            const int64_t w = c.sourceDepth == 0 ? 0 : sampleOf(z, sz, kernelDepth, sourceLayers);
            // Pixels lie x first, then y, then z, two bytes each. In the 3 x 2 x 5 source, pixel
            // (2, 1, 4) is number (4 * 2 + 1) * 3 + 2 = 29, so its bytes are 58 and 59, the last
            // two of 60.
            for (unsigned b = 0; b < 2; ++b)
              expected.push_back(
                  u < 0 || v < 0 || w < 0 ? 0 : bytes[size_t(((w * c.sourceHeight + v) * c.sourceWidth + u) * 2 + b)]);
          }
      const std::vector<unsigned char> out = bytesOf(*destination);
      ASSERT_EQ(out.size(), expected.size());
      // The message turns a byte index back into a pixel: halved for the two channels, then split
      // by width and height.
      for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(unsigned(out[i]), unsigned(expected[i]))
            << "pixel " << i / 2 % c.width << ", " << i / 2 / c.width % c.height << ", " << i / 2 / c.width / c.height;
    }
    destination->destroy(true);
    source->destroy(true);
  }
}

// Volumes resample along all three axes: 2 x 2 x 2 into 3 x 3 x 3 has scale 0.5, and with a
// kernel of one pixel the destination coordinates 0, 1, 2 read source coordinates 0, 0, 1
// (positions 0, 0.5, 1 less a quarter, rounded to the nearest, ties to even).
TEST(OvPixelInterpolatorTest, VolumesResampleAlongEveryAxis)
{
  OvImage* source = OvImage::create(*OvPixelFormat::create("L8"), 2, 2, 2, false, true);
  ASSERT_NE(source, nullptr);
  // The eight pixels hold 10 to 80, all different, so a mix-up of two axes changes the result.
  for (unsigned i = 0; i < 8; ++i)
    source->editData()[i] = static_cast<unsigned char>(10 * (i + 1));
  OvImage* destination = OvImage::create(*OvPixelFormat::create("L8"), 3, 3, 3, false, true);
  ASSERT_NE(destination, nullptr);
  OvPixelInterpolator kernel(*OvPixelFormat::create("L8"), 1, 1, 1);
  OvConvolution convolution(kernel);
  ASSERT_TRUE(convolution.interpolate(*source, *destination));
  // Maps a destination coordinate to its source coordinate on each axis; destination (2, 2, 2)
  // therefore reads source pixel (1, 1, 1), the last one, with value 80.
  const unsigned near[] = {0, 0, 1};
  for (unsigned z = 0; z < 3; ++z)
    for (unsigned y = 0; y < 3; ++y)
      for (unsigned x = 0; x < 3; ++x)
        EXPECT_EQ(unsigned(destination->getData()[(z * 3 + y) * 3 + x]),
                  unsigned(source->getData()[(near[z] * 2 + near[y]) * 2 + near[x]]))
            << x << ", " << y << ", " << z;
  EXPECT_TRUE(convolution.getPixelBuffer().empty());
  destination->destroy(true);
  source->destroy(true);
}

// A source the kernel cannot take (another pixel format or another image type) is refused by the
// copy with its report, and every sample is zero.
TEST(OvPixelInterpolatorTest, ASourceOfAnotherKindSamplesZero)
{
  struct Case
  {
    const char* sourceFormat;
    uint32_t sourceHeight;
    const char* kernelFormat;
    uint32_t kernelHeight;
    const char* report;
  };
  // The first two cases differ in format only in effect, as the format report comes first even
  // though the heights differ; the third has equal formats and gives a source height of 0 against
  // a kernel height of 1.
  const Case cases[] = {
      {"R8G8B8", 2, "R8G8B8A8", 1, "OvImageInterface::copyPixels() : Pixel formats differ."},
      {"L8", 2, "L8A8", 1, "OvImageInterface::copyPixels() : Pixel formats differ."},
      {"L8", 0, "L8", 1, "OvImageInterface::copyPixels() : Image types differ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceFormat << " height " << c.sourceHeight << " into " << c.kernelFormat);
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(64);
    OvImage* source = OvImage::create(*OvPixelFormat::create(c.sourceFormat), 2, c.sourceHeight, 0, false, true);
    ASSERT_NE(source, nullptr);
    // Every source byte is non-zero, so zeros in the result cannot have been copied from it.
    std::vector<unsigned char> bright(source->getSize(), 200);
    source->setData(bright.data());
    OvPixelInterpolator kernel(*OvPixelFormat::create(c.kernelFormat), 1, c.kernelHeight, 0);
    // The buffer starts at 77 in all four places, and all four must become zero, even those beyond
    // the channels of the kernel's format.
    std::vector<uint32_t> pixel(4, 77);
    kernel(OvVec3<float>(1.0f, 0.0f, 0.0f), *source, pixel);
    EXPECT_EQ(pixel, std::vector<uint32_t>(4, 0));
    const std::vector<std::string> seen = reports.take();
    ASSERT_FALSE(seen.empty());
    // Only the last report is compared, so other reports may come before it.
    EXPECT_EQ(seen.back(), c.report);
    // The collector is removed before the next case installs its own.
    reports.uninstall();
    source->destroy(true);
  }
}

} // namespace OvPixelInterpolatorTestCases
