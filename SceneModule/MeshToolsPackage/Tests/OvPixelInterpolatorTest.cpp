#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvPixelInterpolator.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace OvPixelInterpolatorTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec3;

namespace {

OvImage* makeImage(const char* format, uint32_t width, uint32_t height, const std::vector<unsigned char>& bytes)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, 0, false, true);
  if (!bytes.empty())
    image->setData(bytes.data());
  return image;
}

std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

} // namespace

static_assert(!std::is_copy_constructible<OvPixelInterpolator>::value, "the kernel image is owned");

TEST(OvPixelInterpolatorTest, SamplesTheKernelPixelHoldingThePosition)
{
  OvImage* source = makeImage("L8", 4, 1, {10, 20, 30, 40});
  OvPixelInterpolator one(*OvPixelFormat::create("L8"), 1, 1, 0);
  OvPixelInterpolator three(*OvPixelFormat::create("L8"), 3, 1, 0);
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
    pixel.assign(1, 99);
    EXPECT_TRUE((*c.interpolator)(OvVec3<float>(c.x, 0.0f, 0.0f), *source, pixel)) << c.x;
    EXPECT_EQ(pixel[0], c.expected) << c.x;
  }
  EXPECT_FALSE(one.isOutside(OvVec3<float>(3.0f, 0.0f, 0.0f), *source));
  EXPECT_TRUE(one.isOutside(OvVec3<float>(4.0f, 0.0f, 0.0f), *source));
  EXPECT_TRUE(one.isOutside(OvVec3<float>(-1.0f, 0.0f, 0.0f), *source));
  source->destroy(true);
}

TEST(OvPixelInterpolatorTest, ConvolutionKeepsTheCornersAndEmptiesItsBuffer)
{
  OvImage* source = makeImage("R8G8B8", 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  OvImage* destination = makeImage("R8G8B8", 3, 3, {});
  OvPixelInterpolator kernel(*OvPixelFormat::create("R8G8B8"), 1, 1, 0);
  OvConvolution convolution(kernel);
  ASSERT_TRUE(convolution.interpolate(*source, *destination));
  EXPECT_TRUE(convolution.getPixelBuffer().empty());
  const std::vector<unsigned char> out = bytesOf(*destination);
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
  for (unsigned size : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("kernel " + std::to_string(size) + " x " + std::to_string(size));
    OvPixelInterpolator kernel(*OvPixelFormat::create("L8"), size, size, 0);
    OvConvolution convolution(kernel);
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
  const Size sizes[] = {{1, 1}, {3, 1}, {1, 4}, {3, 2}, {5, 5}};
  for (unsigned kernelSize : {1u, 2u, 3u, 4u}) {
    OvPixelInterpolator kernel(*OvPixelFormat::create("R8G8B8"), kernelSize, kernelSize, 0);
    OvConvolution convolution(kernel);
    for (const Size& size : sizes) {
      SCOPED_TRACE(testing::Message() << "kernel " << kernelSize << ", destination " << size.width << " x "
                                      << size.height);
      OvImage* destination = makeImage("R8G8B8", size.width, size.height, {});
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
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
  for (OvImage* image : {source, destination, wide, narrow})
    image->destroy(true);
}

} // namespace OvPixelInterpolatorTestCases
