#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvGrayscaleImageInterpolator.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResizeImageInterpolator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageInterpolatorTestCases {

using namespace OvGraphics;

namespace {

// Releases the images a test made, as their holders do.
class OvImages
{
public:
  ~OvImages()
  {
    for (OvImage* image : mImages)
      image->destroy(true);
  }
  OvImage* make(const char* format, uint32_t width, uint32_t height, uint32_t depth = 0)
  {
    OvImage* image = OvImage::create(*OvPixelFormat::create(format), width, height, depth, false, true);
    mImages.push_back(image);
    return image;
  }
  OvImage* line(const std::vector<unsigned char>& values, bool vertical)
  {
    const uint32_t n = static_cast<uint32_t>(values.size());
    OvImage* image = make("L8", vertical ? 1u : n, vertical ? n : 1u);
    std::memcpy(image->editData(), values.data(), values.size());
    return image;
  }

private:
  std::vector<OvImage*> mImages;
};

std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

bool resize(const OvImage& source, OvImage& destination, OvResizeImageInterpolator::OvResizeFilter filter)
{
  OvResizeImageInterpolator resizer;
  resizer.setResizeFilter(filter);
  return resizer.interpolate(source, destination);
}

// A line of six values resampled to 12, 3, 9 and 4 values. The values follow from the kernels,
// the centres at (i + 0.5) / scale - 0.5, the edges mirrored about themselves and the weights of each position adding up to
// exactly 1.0 (20 fractional bits, results rounded down).
struct OvFilterCase
{
  const char* name;
  OvResizeImageInterpolator::OvResizeFilter filter;
  std::vector<unsigned char> to12;
  std::vector<unsigned char> to3;
  std::vector<unsigned char> to9;
  std::vector<unsigned char> to4;
};

const std::vector<unsigned char> cLine = {0, 40, 80, 120, 160, 250};

const OvFilterCase cFilterCases[] = {
    {"Box",
     OvResizeImageInterpolator::eBox,
     {0, 0, 40, 40, 80, 80, 120, 120, 160, 160, 250, 250},
     {20, 100, 205},
     {0, 0, 40, 80, 80, 120, 160, 250, 250},
     {0, 60, 140, 250}},
    {"Triangle",
     OvResizeImageInterpolator::eTriangle,
     {0, 10, 30, 50, 70, 90, 110, 130, 150, 182, 227, 250},
     {25, 100, 200},
     {0, 20, 46, 73, 100, 126, 153, 205, 250},
     {13, 71, 128, 220}},
    {"Quadratic",
     OvResizeImageInterpolator::eQuadratic,
     {1, 11, 30, 50, 70, 90, 110, 130, 151, 184, 224, 247},
     {27, 100, 196},
     {2, 20, 46, 73, 100, 126, 156, 205, 245},
     {16, 69, 132, 215}},
    {"BSpline",
     OvResizeImageInterpolator::eBSpline,
     {2, 12, 30, 49, 70, 89, 110, 130, 153, 185, 221, 243},
     {30, 101, 192},
     {3, 20, 46, 73, 100, 126, 158, 204, 241},
     {18, 70, 133, 211}},
    {"Hermite",
     OvResizeImageInterpolator::eHermite,
     {0, 6, 33, 46, 73, 86, 113, 126, 153, 174, 235, 250},
     {23, 100, 201},
     {0, 20, 42, 77, 100, 122, 157, 205, 250},
     {13, 68, 131, 220}},
    {"Lanczos3",
     OvResizeImageInterpolator::eLanczos3,
     {0, 7, 28, 50, 71, 89, 112, 125, 144, 181, 230, 255},
     {16, 94, 213},
     {0, 17, 46, 74, 101, 123, 149, 206, 255},
     {7, 71, 124, 229}},
    {"Mitchell",
     OvResizeImageInterpolator::eMitchell,
     {0, 9, 29, 50, 70, 90, 110, 129, 148, 182, 228, 253},
     {22, 99, 203},
     {0, 18, 46, 73, 100, 126, 153, 206, 251},
     {12, 69, 130, 221}},
};

class OvResizeFilterTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<OvFilterCase>
{
};

// Each filter gives the same values along a line and down a column (the two passes).
TEST_P(OvResizeFilterTest, ALineResamplesToTheKernelsValues)
{
  const OvFilterCase& row = GetParam();
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "column" : "line");
    OvImages images;
    const OvImage* source = images.line(cLine, vertical);
    for (const std::vector<unsigned char>* expected : {&row.to12, &row.to3, &row.to9, &row.to4}) {
      SCOPED_TRACE(expected->size());
      OvImage* destination = images.line(std::vector<unsigned char>(expected->size(), 1), vertical);
      ASSERT_TRUE(resize(*source, *destination, row.filter));
      EXPECT_EQ(bytesOf(*destination), *expected);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Filters, OvResizeFilterTest, ::testing::ValuesIn(cFilterCases),
                         [](const ::testing::TestParamInfo<OvFilterCase>& info) {
                           return std::string(info.param.name);
                         });

using Testing::OvResourceReportTest;

// Each output value averages the two source values it covers: none is left out.
TEST(OvResizeImageInterpolatorTest, FourValuesBoxedToTwoAverageEachPair)
{
  OvImages images;
  const OvImage* source = images.line({10, 20, 30, 40}, false);
  OvImage* destination = images.line({0, 0}, false);
  ASSERT_TRUE(resize(*source, *destination, OvResizeImageInterpolator::eBox));
  EXPECT_EQ(bytesOf(*destination), (std::vector<unsigned char>{15, 35}));
}

TEST(OvResizeImageInterpolatorTest, ANewResizerUsesLanczosAndUnknownFiltersActAsTheBox)
{
  EXPECT_EQ(OvResizeImageInterpolator().getResizeFilter(), OvResizeImageInterpolator::eLanczos3);
  OvImages images;
  const OvImage* source = images.line(cLine, false);
  OvImage* destination = images.line(std::vector<unsigned char>(3, 1), false);
  ASSERT_TRUE(resize(*source, *destination, static_cast<OvResizeImageInterpolator::OvResizeFilter>(42)));
  EXPECT_EQ(bytesOf(*destination), (std::vector<unsigned char>{20, 100, 205}));
}

// Every filter keeps a constant picture constant, up and down, in every handled layout,
// also for sources narrower than the filter window.
TEST(OvResizeImageInterpolatorTest, AConstantImageStaysConstant)
{
  struct Layout
  {
    const char* format;
    std::vector<unsigned char> pixel;
  };
  const Layout layouts[] = {
      {"L8", {200}},         {"L8", {255}},        {"R8G8B8", {37, 255, 0}}, {"R8G8B8A8", {1, 128, 254, 255}},
      {"L16", {0xFF, 0xFF}}, {"L16", {0x34, 0x12}}};
  struct Sizes
  {
    uint32_t width, height, toWidth, toHeight;
  };
  const Sizes sizes[] = {{7, 5, 23, 11}, {64, 48, 13, 7}, {9, 9, 3, 20}, {1, 1, 5, 3}, {2, 2, 1, 1}, {3, 2, 1, 7}};
  for (int filter = OvResizeImageInterpolator::eBox; filter <= OvResizeImageInterpolator::eMitchell; ++filter)
    for (const Layout& layout : layouts)
      for (const Sizes& size : sizes) {
        SCOPED_TRACE(std::string(layout.format) + " filter " + std::to_string(filter) + " " +
                     std::to_string(size.width) + "x" + std::to_string(size.height) + " -> " +
                     std::to_string(size.toWidth) + "x" + std::to_string(size.toHeight));
        OvImages images;
        OvImage* source = images.make(layout.format, size.width, size.height);
        OvImage* destination = images.make(layout.format, size.toWidth, size.toHeight);
        const size_t bytes = layout.pixel.size();
        for (uint64_t i = 0; i < source->getNbPixels(); ++i)
          std::memcpy(source->editData() + i * bytes, layout.pixel.data(), bytes);
        ASSERT_TRUE(resize(*source, *destination, static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter)));
        bool constant = true;
        for (uint64_t i = 0; i < destination->getNbPixels() && constant; ++i)
          constant = std::memcmp(destination->getData() + i * bytes, layout.pixel.data(), bytes) == 0;
        EXPECT_TRUE(constant);
      }
}

// The channels of a pixel are filtered apart and a 16-bit channel keeps its full range.
TEST(OvResizeImageInterpolatorTest, ChannelsAndWideValuesAreFilteredApart)
{
  OvImages images;
  OvImage* source = images.make("R8G8B8A8", 4, 1);
  const unsigned char pixels[16] = {10, 0, 255, 1, 20, 100, 255, 3, 30, 200, 255, 5, 40, 250, 255, 7};
  std::memcpy(source->editData(), pixels, sizeof(pixels));
  OvImage* destination = images.make("R8G8B8A8", 2, 1);
  ASSERT_TRUE(resize(*source, *destination, OvResizeImageInterpolator::eBox));
  EXPECT_EQ(bytesOf(*destination), (std::vector<unsigned char>{15, 50, 255, 2, 35, 225, 255, 6}));

  OvImage* wide = images.make("L16", 4, 1);
  const uint16_t values[4] = {1000, 2000, 60000, 65535};
  std::memcpy(wide->editData(), values, sizeof(values));
  OvImage* half = images.make("L16", 2, 1);
  ASSERT_TRUE(resize(*wide, *half, OvResizeImageInterpolator::eBox));
  uint16_t out[2] = {0, 0};
  std::memcpy(out, half->getData(), sizeof(out));
  EXPECT_EQ(out[0], 1500);
  EXPECT_EQ(out[1], 62767);
}

// Refused pairs return false and leave every destination byte as it was.
TEST(OvResizeImageInterpolatorTest, RefusedPairsLeaveTheDestinationUnchanged)
{
  struct Case
  {
    const char* name;
    const char* sourceFormat;
    uint32_t width, height, depth;
    const char* destinationFormat;
    uint32_t toWidth, toHeight, toDepth;
  };
  const Case cases[] = {
      {"different formats", "L8", 4, 4, 0, "R8G8B8", 2, 2, 0},
      {"one-dimensional source", "L8", 4, 0, 0, "L8", 2, 2, 0},
      {"one-dimensional destination", "L8", 4, 4, 0, "L8", 2, 0, 0},
      {"three-dimensional source", "L8", 4, 4, 2, "L8", 2, 2, 0},
      {"packed components", "R5G6B5", 4, 4, 0, "R5G6B5", 2, 2, 0},
      {"two 8-bit components", "L8A8", 4, 4, 0, "L8A8", 2, 2, 0},
      {"16-bit colour", "R16G16B16A16", 4, 4, 0, "R16G16B16A16", 2, 2, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvImages images;
    OvImage* source = images.make(row.sourceFormat, row.width, row.height, row.depth);
    std::memset(source->editData(), 7, static_cast<size_t>(source->getSize()));
    OvImage* destination = images.make(row.destinationFormat, row.toWidth, row.toHeight, row.toDepth);
    const std::vector<unsigned char> before = bytesOf(*destination);
    EXPECT_FALSE(resize(*source, *destination, OvResizeImageInterpolator::eTriangle));
    EXPECT_EQ(bytesOf(*destination), before);
  }
}

// The contributions of a position add up to 1.0 and stay inside the source.
TEST(OvResizeImageInterpolatorTest, ContributionsAddUpToOneInsideTheSource)
{
  for (int filter = OvResizeImageInterpolator::eBox; filter <= OvResizeImageInterpolator::eMitchell; ++filter)
    for (const uint32_t n : {1u, 2u, 5u, 100u})
      for (const uint32_t m : {1u, 3u, 7u, 250u}) {
        SCOPED_TRACE("filter " + std::to_string(filter) + " " + std::to_string(n) + " -> " + std::to_string(m));
        OvResizeImageInterpolator::OvContributionTable table;
        OvResizeImageInterpolator::computeContributions(static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter),
                                                        n, m, table);
        ASSERT_EQ(table.offsets.size(), m + 1u);
        for (uint32_t i = 0; i < m; ++i) {
          int64_t sum = 0;
          for (uint32_t e = table.offsets[i]; e < table.offsets[i + 1u]; ++e) {
            EXPECT_LT(table.entries[e].index, n);
            sum += table.entries[e].weight;
          }
          EXPECT_EQ(sum, 1048576);
        }
      }
}

// The resampling written out step by step: kernels, windows, centres at (i + 0.5) / scale - 0.5,
// edges mirrored about themselves, truncated fixed-point weights, two passes through an intermediate image rounded
// down and limited to the channel's range. `normalise` rescales the weights of each
// position to add up to 1.0 (in double precision) before they are used.
namespace OvReferenceResize {

float kernel(int filter, float x)
{
  const float t = std::fabs(x);
  switch (filter) {
  case 1:
    return t < 1.0f ? 1.0f - t : 0.0f;
  case 2:
    return t < 0.5f ? 0.75f - t * t : t < 1.5f ? 0.5f * (t - 1.5f) * (t - 1.5f) : 0.0f;
  case 3:
    return t < 1.0f   ? 0.5f * t * t * t - t * t + 2.0f / 3.0f
           : t < 2.0f ? (2.0f - t) * (2.0f - t) * (2.0f - t) / 6.0f
                      : 0.0f;
  case 4:
    return t < 1.0f ? (2.0f * t - 3.0f) * t * t + 1.0f : 0.0f;
  case 5: {
    auto sinc = [](float u) { return u == 0.0f ? 1.0f : std::sin(3.14159265358979f * u) / (3.14159265358979f * u); };
    return t < 3.0f ? sinc(t) * sinc(t / 3.0f) : 0.0f;
  }
  case 6:
    return t < 1.0f   ? (7.0f * t * t * t - 12.0f * t * t + 16.0f / 3.0f) / 6.0f
           : t < 2.0f ? (-(7.0f / 3.0f) * t * t * t + 12.0f * t * t - 20.0f * t + 32.0f / 3.0f) / 6.0f
                      : 0.0f;
  default:
    return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f;
  }
}

float support(int filter)
{
  const float supports[] = {0.5f, 1.0f, 1.5f, 2.0f, 1.0f, 3.0f, 2.0f};
  return filter >= 0 && filter <= 6 ? supports[filter] : 0.5f;
}

struct Tap
{
  uint32_t index;
  double weight; // fixed point, 1.0 is 1048576
};

std::vector<Tap> taps(int filter, uint32_t n, uint32_t m, uint32_t i, bool normalise)
{
  const float scale = float(m) / float(n);
  const float w = scale < 1.0f ? support(filter) / scale : support(filter);
  const float f = scale < 1.0f ? scale : 1.0f;
  // The centre exactly: (2i + 1) n / 2m - 1/2. The positions past the middle are the mirrors
  // of those before it, so that the box's half-open window opens the other way there.
  const double c = (double(2 * int64_t(i) + 1) * n - m) / (2.0 * m);
  const float side = 2 * i + 1 > m ? -1.0f : 1.0f;
  std::vector<Tap> result;
  double total = 0.0;
  for (int64_t j = int64_t(std::ceil(c - w)); j <= int64_t(std::floor(c + w)); ++j) {
    const float distance = float((double(2 * int64_t(i) + 1) * n - m - 2.0 * double(j) * m) / (2.0 * m));
    const int32_t weight = int32_t(kernel(filter, side * distance * f) * 1048576.0f * f);
    int64_t index = j < 0 ? -j - 1 : j >= int64_t(n) ? 2 * int64_t(n) - j - 1 : j;
    index = std::min<int64_t>(std::max<int64_t>(index, 0), n - 1);
    result.push_back(Tap{uint32_t(index), double(weight)});
    total += weight;
  }
  if (normalise && total != 0.0)
    for (Tap& tap : result)
      tap.weight = tap.weight * 1048576.0 / total;
  return result;
}

// Channel values of one line or column, read and written through a stride.
uint32_t filtered(const std::vector<Tap>& window, const std::vector<uint32_t>& values, size_t start, size_t stride,
                  uint32_t maximum)
{
  double sum = 0.0;
  for (const Tap& tap : window)
    sum += double(values[start + tap.index * stride]) * tap.weight;
  const double value = std::floor(sum / 1048576.0);
  return uint32_t(std::min(std::max(value, 0.0), double(maximum)));
}

// Channel values in pixel order (channels interleaved).
std::vector<uint32_t> resize(int filter, const std::vector<uint32_t>& source, uint32_t width, uint32_t height,
                             unsigned channels, uint32_t toWidth, uint32_t toHeight, uint32_t maximum, bool normalise)
{
  std::vector<uint32_t> middle(size_t(toWidth) * height * channels);
  for (uint32_t x = 0; x < toWidth; ++x) {
    const std::vector<Tap> window = taps(filter, width, toWidth, x, normalise);
    for (uint32_t y = 0; y < height; ++y)
      for (unsigned c = 0; c < channels; ++c)
        middle[(size_t(y) * toWidth + x) * channels + c] =
            filtered(window, source, size_t(y) * width * channels + c, channels, maximum);
  }
  std::vector<uint32_t> result(size_t(toWidth) * toHeight * channels);
  for (uint32_t y = 0; y < toHeight; ++y) {
    const std::vector<Tap> window = taps(filter, height, toHeight, y, normalise);
    for (uint32_t x = 0; x < toWidth; ++x)
      for (unsigned c = 0; c < channels; ++c)
        result[(size_t(y) * toWidth + x) * channels + c] =
            filtered(window, middle, size_t(x) * channels + c, size_t(toWidth) * channels, maximum);
  }
  return result;
}

// Whether the weights of every position of a pass add up to 1.0 up to their truncation.
bool weightsAddUpToOne(int filter, uint32_t n, uint32_t m)
{
  for (uint32_t i = 0; i < m; ++i) {
    double total = 0.0;
    const std::vector<Tap> window = taps(filter, n, m, i, false);
    for (const Tap& tap : window)
      total += tap.weight;
    if (std::fabs(total - 1048576.0) > double(window.size()))
      return false;
  }
  return true;
}

} // namespace OvReferenceResize

// Random pictures resampled up and down with every filter, compared channel by channel with
// the steps written out. Where the truncated kernel samples of a position do not add up to
// 1.0 (the box at scales whose inverse is not whole, Lanczos and Mitchell nearly always), the
// written-out steps brighten or darken whole columns: there the resize keeps a constant image
// constant instead, and it matches the steps with the weights of each position rescaled to
// 1.0.
TEST(OvResizeImageInterpolatorTest, EveryChannelFollowsTheStepsWrittenOut)
{
  struct Layout
  {
    const char* format;
    unsigned channels;
    bool wide;
  };
  const Layout layouts[] = {{"L8", 1, false}, {"R8G8B8", 3, false}, {"R8G8B8A8", 4, false}, {"L16", 1, true}};
  struct Sizes
  {
    uint32_t width, height, toWidth, toHeight;
  };
  const Sizes sizes[] = {{40, 30, 16, 7}, {40, 30, 24, 20}, {37, 23, 61, 45}, {64, 64, 32, 32}, {50, 9, 20, 27}};
  uint32_t seed = 12345;
  auto random = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int filter = OvResizeImageInterpolator::eBox; filter <= OvResizeImageInterpolator::eMitchell; ++filter)
    for (const Layout& layout : layouts)
      for (const Sizes& size : sizes) {
        SCOPED_TRACE(std::string(layout.format) + " filter " + std::to_string(filter) + " " +
                     std::to_string(size.width) + "x" + std::to_string(size.height) + " -> " +
                     std::to_string(size.toWidth) + "x" + std::to_string(size.toHeight));
        OvImages images;
        OvImage* source = images.make(layout.format, size.width, size.height);
        OvImage* destination = images.make(layout.format, size.toWidth, size.toHeight);
        const size_t count = size_t(source->getNbPixels()) * layout.channels;
        std::vector<uint32_t> values(count);
        for (size_t v = 0; v < count; ++v) {
          values[v] = layout.wide ? random() & 0xFFFFu : random() & 0xFFu;
          if (layout.wide) {
            const uint16_t word = uint16_t(values[v]);
            std::memcpy(source->editData() + 2 * v, &word, 2);
          } else {
            source->editData()[v] = static_cast<unsigned char>(values[v]);
          }
        }
        ASSERT_TRUE(resize(*source, *destination, static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter)));
        const uint32_t maximum = layout.wide ? 0xFFFFu : 0xFFu;
        const bool exact = OvReferenceResize::weightsAddUpToOne(filter, size.width, size.toWidth) &&
                           OvReferenceResize::weightsAddUpToOne(filter, size.height, size.toHeight);
        const std::vector<uint32_t> steps = OvReferenceResize::resize(
            filter, values, size.width, size.height, layout.channels, size.toWidth, size.toHeight, maximum, !exact);
        const size_t outCount = size_t(destination->getNbPixels()) * layout.channels;
        ASSERT_EQ(steps.size(), outCount);
        size_t far = 0;
        uint32_t worst = 0;
        for (size_t v = 0; v < outCount; ++v) {
          uint32_t value = destination->getData()[v];
          if (layout.wide) {
            uint16_t word = 0;
            std::memcpy(&word, destination->getData() + 2 * v, 2);
            value = word;
          }
          const uint32_t difference = value > steps[v] ? value - steps[v] : steps[v] - value;
          worst = std::max(worst, difference);
          far += difference > 1u ? 1u : 0u;
        }
        // The weights are truncated one way in the steps and rescaled to 1.0 by the resize, and
        // both passes round down: a value may land one unit off after each pass.
        EXPECT_LE(worst, 2u) << (exact ? "" : "weights rescaled");
        EXPECT_LE(far * 200u, outCount) << far << " values more than one unit away"
                                        << (exact ? "" : ", weights rescaled");
      }
}

// The byte layouts and the 16-bit layout share the arithmetic: a four-byte picture whose
// values stay clear of the ends of the range (so that no filter's overshoot is limited)
// resamples, channel by channel, to exactly what each channel gives alone as 16-bit values.
TEST(OvResizeImageInterpolatorTest, ByteChannelsResampleAsTheirValuesDoIn16Bits)
{
  struct Sizes
  {
    uint32_t width, height, toWidth, toHeight;
  };
  const Sizes sizes[] = {{64, 48, 32, 24}, {41, 27, 16, 7}, {19, 23, 61, 45}, {33, 5, 33, 17}};
  uint32_t seed = 777;
  for (int filter = OvResizeImageInterpolator::eBox; filter <= OvResizeImageInterpolator::eMitchell; ++filter)
    for (const Sizes& size : sizes) {
      SCOPED_TRACE("filter " + std::to_string(filter) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height) + " -> " + std::to_string(size.toWidth) + "x" +
                   std::to_string(size.toHeight));
      OvImages images;
      OvImage* colour = images.make("R8G8B8A8", size.width, size.height);
      OvImage* colourOut = images.make("R8G8B8A8", size.toWidth, size.toHeight);
      for (uint64_t v = 0; v < colour->getSize(); ++v) {
        seed = seed * 1664525u + 1013904223u;
        colour->editData()[v] = static_cast<unsigned char>(64u + (seed >> 24) % 128u);
      }
      ASSERT_TRUE(resize(*colour, *colourOut, static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter)));
      for (unsigned channel = 0; channel < 4; ++channel) {
        OvImage* plane = images.make("L16", size.width, size.height);
        OvImage* planeOut = images.make("L16", size.toWidth, size.toHeight);
        for (uint64_t i = 0; i < plane->getNbPixels(); ++i) {
          const uint16_t word = colour->getData()[i * 4u + channel];
          std::memcpy(plane->editData() + 2u * i, &word, 2);
        }
        ASSERT_TRUE(resize(*plane, *planeOut, static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter)));
        size_t different = 0;
        for (uint64_t i = 0; i < planeOut->getNbPixels(); ++i) {
          uint16_t word = 0;
          std::memcpy(&word, planeOut->getData() + 2u * i, 2);
          different += word != colourOut->getData()[i * 4u + channel] ? 1u : 0u;
        }
        EXPECT_EQ(different, 0u) << "channel " << channel;
      }
    }
}

// A binary PGM (P5) or PPM (P6) file of 8-bit samples as an "L8" or "R8G8B8" image; null when
// the file cannot be read.
OvImage* readNetpbm(OvImages& images, const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  uint32_t width = 0;
  uint32_t height = 0;
  unsigned maximum = 0;
  file >> magic >> width >> height >> maximum;
  file.get();
  if (!file || (magic != "P5" && magic != "P6") || maximum != 255 || width == 0 || height == 0)
    return nullptr;
  OvImage* image = images.make(magic == "P5" ? "L8" : "R8G8B8", width, height);
  file.read(reinterpret_cast<char*>(image->editData()), std::streamsize(image->getSize()));
  return file ? image : nullptr;
}

double psnr(const OvImage& a, const OvImage& b)
{
  double squares = 0.0;
  for (uint64_t i = 0; i < a.getSize(); ++i) {
    const double d = double(a.getData()[i]) - double(b.getData()[i]);
    squares += d * d;
  }
  if (squares == 0.0)
    return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 * double(a.getSize()) / squares);
}

// The pictures of Data/Resize resized by ImageMagick (its box, triangle, Mitchell and Lanczos
// filters; see the folder's README): the resize gives the same pictures within 45 dB, and a
// picture mirrored left to right or top to bottom gives exactly the mirrored result. The edge
// picture's references were resized from the picture mirrored about its edges, as the resize
// reads past them (ImageMagick instead shortens the window at an edge).
TEST(OvResizeImageInterpolatorTest, PicturesResizeAsImageMagickResizesThem)
{
  struct Filter
  {
    const char* name;
    OvResizeImageInterpolator::OvResizeFilter filter;
  };
  const Filter filters[] = {{"Box", OvResizeImageInterpolator::eBox},
                            {"Triangle", OvResizeImageInterpolator::eTriangle},
                            {"Mitchell", OvResizeImageInterpolator::eMitchell},
                            {"Lanczos", OvResizeImageInterpolator::eLanczos3}};
  struct Picture
  {
    const char* name;
    const char* extension;
    std::vector<const char*> sizes;
  };
  const Picture pictures[] = {{"edge", "pgm", {"2x2", "8x8"}}, {"photo", "ppm", {"35x23", "45x30", "140x92"}}};
  for (const Picture& picture : pictures)
    for (const char* size : picture.sizes)
      for (const Filter& filter : filters) {
        const std::string name = std::string(picture.name) + "-" + size + "-" + filter.name;
        SCOPED_TRACE(name);
        OvImages images;
        const OvImage* source =
            readNetpbm(images, std::string("Data/Resize/") + picture.name + "." + picture.extension);
        const OvImage* reference = readNetpbm(images, "Data/Resize/" + name + "." + picture.extension);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(reference, nullptr);
        ASSERT_EQ(reference->getPixelFormat().getFormatName(), source->getPixelFormat().getFormatName());
        OvImage* destination = images.make(source->getPixelFormat().getFormatName().c_str(), reference->getWidth(),
                                           reference->getHeight());
        ASSERT_TRUE(resize(*source, *destination, filter.filter));
        EXPECT_GE(psnr(*destination, *reference), 45.0);

        const unsigned step = source->getPixelFormat().getBlockSize() / 8u;
        for (const bool vertical : {false, true}) {
          SCOPED_TRACE(vertical ? "top to bottom" : "left to right");
          auto mirror = [&](const OvImage& image) {
            OvImage* mirrored =
                images.make(image.getPixelFormat().getFormatName().c_str(), image.getWidth(), image.getHeight());
            for (uint32_t y = 0; y < image.getHeight(); ++y)
              for (uint32_t x = 0; x < image.getWidth(); ++x) {
                const uint32_t fromX = vertical ? x : image.getWidth() - 1u - x;
                const uint32_t fromY = vertical ? image.getHeight() - 1u - y : y;
                std::memcpy(mirrored->editLine(y, 0) + size_t(x) * step, image.getLine(fromY, 0) + size_t(fromX) * step,
                            step);
              }
            return mirrored;
          };
          OvImage* mirroredResult = images.make(source->getPixelFormat().getFormatName().c_str(), reference->getWidth(),
                                                reference->getHeight());
          ASSERT_TRUE(resize(*mirror(*source), *mirroredResult, filter.filter));
          EXPECT_EQ(bytesOf(*mirroredResult), bytesOf(*mirror(*destination)));
        }
      }
}

// At -s every kernel is 0 (the box is 1 at +0.5, its window being (-0.5, 0.5]).
TEST(OvResizeImageInterpolatorTest, KernelsAreZeroAtTheirSupportAndOneAtTheCentre)
{
  for (int filter = OvResizeImageInterpolator::eBox; filter <= OvResizeImageInterpolator::eMitchell; ++filter) {
    SCOPED_TRACE(filter);
    const auto f = static_cast<OvResizeImageInterpolator::OvResizeFilter>(filter);
    const float support = OvResizeImageInterpolator::getSupport(f);
    EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(f, -support), 0.0f, 1e-6f);
    EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(f, support + 0.25f), 0.0f, 1e-6f);
    EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(f, -support - 0.25f), 0.0f, 1e-6f);
  }
  EXPECT_FLOAT_EQ(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eBox, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eBox, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eQuadratic, 0.0f), 0.75f);
  EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eBSpline, 1.0f), 1.0f / 6.0f, 1e-6f);
  EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eMitchell, 0.0f), 8.0f / 9.0f,
              1e-6f);
  EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eMitchell, 1.0f), 1.0f / 18.0f,
              1e-6f);
  EXPECT_FLOAT_EQ(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eLanczos3, 0.0f), 1.0f);
  EXPECT_NEAR(OvResizeImageInterpolator::evaluateKernel(OvResizeImageInterpolator::eLanczos3, 1.0f), 0.0f, 1e-6f);
}

// The grayscale of a pixel, its colour values first brought to the luminance width.
TEST(OvGrayscaleImageInterpolatorTest, ColoursGiveTheWeightedLuminance)
{
  struct Case
  {
    const char* name;
    const char* source;
    std::vector<unsigned char> pixel;
    const char* destination;
    std::vector<unsigned char> expected;
  };
  const Case cases[] = {
      {"8-bit colour", "R8G8B8", {10, 200, 30}, "L8", {124}},
      {"alpha ignored", "R8G8B8A8", {10, 200, 30, 0}, "L8", {124}},
      {"blue first", "B8G8R8", {30, 200, 10}, "L8", {124}},
      {"white stays white", "R8G8B8", {255, 255, 255}, "L8", {255}},
      // 248, 252, 248 at 8 bits.
      {"packed colour", "R5G6B5", {0xFF, 0xFF}, "L8", {250}},
      // Red 65535 is 255 at 8 bits.
      {"16-bit colour", "R16G16B16", {0xFF, 0xFF, 0, 0, 0, 0}, "L8", {77}},
      // 10, 200, 30 at 16 bits are 2560, 51200, 7680: 31821.
      {"to 16 bits", "R8G8B8", {10, 200, 30}, "L16", {0x4D, 0x7C}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvImages images;
    OvImage* source = images.make(row.source, 2, 1);
    for (int i = 0; i < 2; ++i)
      std::memcpy(source->editData() + i * row.pixel.size(), row.pixel.data(), row.pixel.size());
    OvImage* destination = images.make(row.destination, 2, 1);
    OvGrayscaleImageInterpolator grayscale;
    ASSERT_TRUE(grayscale.interpolate(*source, *destination));
    std::vector<unsigned char> twice = row.expected;
    twice.insert(twice.end(), row.expected.begin(), row.expected.end());
    EXPECT_EQ(bytesOf(*destination), twice);
  }
}

TEST(OvGrayscaleImageInterpolatorTest, PairsWithoutColourOrOneLuminanceAreRefused)
{
  struct Case
  {
    const char* name;
    const char* source;
    uint32_t width;
    const char* destination;
    uint32_t toWidth;
  };
  const Case cases[] = {{"no blue", "L8A8", 2, "L8", 2},
                        {"luminance and alpha", "R8G8B8", 2, "L8A8", 2},
                        {"colour destination", "R8G8B8", 2, "R8G8B8", 2},
                        {"sizes differ", "R8G8B8", 2, "L8", 3}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvImages images;
    OvImage* source = images.make(row.source, row.width, 1);
    std::memset(source->editData(), 9, static_cast<size_t>(source->getSize()));
    OvImage* destination = images.make(row.destination, row.toWidth, 1);
    const std::vector<unsigned char> before = bytesOf(*destination);
    OvGrayscaleImageInterpolator grayscale;
    EXPECT_FALSE(grayscale.interpolate(*source, *destination));
    EXPECT_EQ(bytesOf(*destination), before);
  }
}

} // namespace

} // namespace OvImageInterpolatorTestCases
