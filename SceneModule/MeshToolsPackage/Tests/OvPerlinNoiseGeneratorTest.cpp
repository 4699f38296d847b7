/*
 * Checks seeded lattice noise from its corner values up to the pictures made from it. Corner
 * values are blended into smooth noise, smooth noise is summed over octaves into turbulence, and
 * both are turned into bytes as images or raw square textures. Where it can, a test rebuilds the
 * expected number from the layer below, so a failure in an early test usually explains failures in
 * later ones. Tests share no mutable state, only the list of blend curves. The pictures belong to
 * the test: images are released with destroy(true), raw arrays with delete[].
 */
#include "MeshToolsPackage/OvPerlinNoiseGenerator.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvPerlinNoiseGeneratorTestCases {

using namespace OvGraphics;
typedef OvPerlinNoiseGenerator G;

namespace {

// Reaches the lattice operations.
class OvOpenGenerator : public OvPerlinNoiseGenerator
{
public:
  using OvPerlinNoiseGenerator::gradientNoise3D;
  using OvPerlinNoiseGenerator::intValueNoise3D;
  using OvPerlinNoiseGenerator::OvPerlinNoiseGenerator;
  using OvPerlinNoiseGenerator::valueCoherentNoise3D;
  using OvPerlinNoiseGenerator::valueNoise3D;
};

// The tests that loop over this list must hold for whichever blend curve is used; a curve left out
// of it goes unchecked there.
const G::OvNoiseQuality cQualities[] = {G::eLinear, G::eCubic, G::eQuintic};

} // namespace

// At a lattice point the fractions are 0, so every curve gives the far corners weight 0. The one
// corner left is the point itself, whose offset is the zero vector, and its product with any
// gradient is 0.
TEST(OvPerlinNoiseGeneratorTest, ZeroAtLatticePointsForEveryQuality)
{
  for (G::OvNoiseQuality quality : cQualities) {
    for (int seed : {0, 7, -123456}) {
      const G noise(seed, quality);
      EXPECT_EQ(noise.getSmoothNoise2D(3.0f, 5.0f), 0.0f);
      EXPECT_EQ(noise.getSmoothNoise2D(-4.0f, 0.0f), 0.0f);
      EXPECT_EQ(noise.getSmoothNoise3D(1.0f, 2.0f, 3.0f), 0.0f);
      // Off the lattice the value must differ from 0, or a generator that always returned 0 would
      // pass.
      EXPECT_NE(noise.getSmoothNoise2D(3.3f, 5.7f), 0.0f);
    }
  }
}

// Pins down how octaves add up. The comparisons are exact, so a change in the order of the float
// operations can fail them even when the formula stays the same.
TEST(OvPerlinNoiseGeneratorTest, OctaveSumsAgreeWithSingleOctaves)
{
  const G noise(42, G::eQuintic);
  const float points[][3] = {{0.3f, 0.7f, 0.1f}, {-5.25f, 13.5f, 2.75f}, {100.1f, -0.9f, -3.3f}};
  for (const auto& p : points) {
    EXPECT_EQ(noise.getTurbulenceNoise2D(p[0], p[1], 1), noise.getSmoothNoise2D(p[0], p[1]));
    EXPECT_EQ(noise.getTurbulenceNoise3D(p[0], p[1], p[2], 1), noise.getSmoothNoise3D(p[0], p[1], p[2]));
    // The absolute variant starts at four times the frequency: for (0.3, 0.7) its first octave is
    // the magnitude of the smooth noise at (1.2, 2.8).
    EXPECT_EQ(noise.getAbsoluteTurbulenceNoise2D(p[0], p[1], 1),
              std::fabs(noise.getSmoothNoise2D(4.0f * p[0], 4.0f * p[1])));
    // Each further octave doubles the frequency and halves the amplitude: for (0.3, 0.7) the sum
    // is noise(0.3, 0.7) + 0.5 * noise(0.6, 1.4).
    EXPECT_EQ(noise.getTurbulenceNoise2D(p[0], p[1], 2),
              noise.getSmoothNoise2D(p[0], p[1]) + 0.5f * noise.getSmoothNoise2D(2.0f * p[0], 2.0f * p[1]));
    // The octave count is signed; zero and negative counts are empty sums, not errors.
    for (int none : {0, -3}) {
      EXPECT_EQ(noise.getTurbulenceNoise2D(p[0], p[1], none), 0.0f);
      EXPECT_EQ(noise.getTurbulenceNoise3D(p[0], p[1], p[2], none), 0.0f);
      EXPECT_EQ(noise.getAbsoluteTurbulenceNoise2D(p[0], p[1], none), 0.0f);
    }
  }
}

TEST(OvPerlinNoiseGeneratorTest, SmoothNoiseBlendsItsCornersByTheQualityCurve)
{
  // Worked from the corner values: the corners are the lattice points around the point, the
  // one below it on each axis included for negative coordinates.
  auto weight = [](G::OvNoiseQuality quality, float f) {
    // The curves agree at 0, 0.5 and 1 and differ between: for f = 0.25 they give 0.25, 0.15625
    // and about 0.1035. That is why the points below include quarters and eighths.
    switch (quality) {
    case G::eLinear:
      return f;
    case G::eCubic:
      return f * f * (3.0f - 2.0f * f);
    default:
      return f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    }
  };
  const float points[][3] = {
      {0.25f, 0.5f, 0.75f}, {-0.25f, 1.5f, -2.5f}, {-3.75f, -0.125f, 0.5f}, {7.5f, -9.25f, 3.0f}};
  for (G::OvNoiseQuality quality : cQualities) {
    const OvOpenGenerator noise(11, quality);
    for (const auto& p : points) {
      SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]));
      // Floor, not a cast alone, which rounds towards zero: -0.25 belongs to cell -1 with fraction
      // 0.75, while a cast would give cell 0 and a negative fraction.
      const int x0 = int(std::floor(p[0])), y0 = int(std::floor(p[1])), z0 = int(std::floor(p[2]));
      const float sx = weight(quality, p[0] - float(x0)), sy = weight(quality, p[1] - float(y0)),
                  sz = weight(quality, p[2] - float(z0));
      // Blends the four corners of one lattice plane: z is the point's own coordinate, iz the
      // plane the gradients come from. 3D noise mixes planes z0 and z0 + 1 by sz; 2D noise is the
      // single plane 0 seen from z = 0.
      auto layer = [&](float z, int iz) {
        auto corner = [&](int dx, int dy) { return noise.gradientNoise3D(p[0], p[1], z, x0 + dx, y0 + dy, iz); };
        return (1.0f - sy) * ((1.0f - sx) * corner(0, 0) + sx * corner(1, 0)) +
               sy * ((1.0f - sx) * corner(0, 1) + sx * corner(1, 1));
      };
      EXPECT_NEAR(noise.getSmoothNoise2D(p[0], p[1]), layer(0.0f, 0), 1e-5f);
      EXPECT_NEAR(noise.getSmoothNoise3D(p[0], p[1], p[2]), (1.0f - sz) * layer(p[2], z0) + sz * layer(p[2], z0 + 1),
                  1e-5f);
    }
  }
}

TEST(OvPerlinNoiseGeneratorTest, LatticeValuesFollowTheTableAndWrap)
{
  // Arguments are the point, then the corner. An offset of one unit along an axis singles out that
  // component of the corner's gradient, scaled by 2.12.
  const OvOpenGenerator noise(0, G::eCubic);
  // Corner (0, 0, 0), seed 0: table entry 0.
  EXPECT_FLOAT_EQ(noise.gradientNoise3D(1.0f, 0.0f, 0.0f, 0, 0, 0), 2.12f * -0.763874f);
  EXPECT_FLOAT_EQ(noise.gradientNoise3D(0.0f, 1.0f, 0.0f, 0, 0, 0), 2.12f * -0.596439f);
  // Far corners wrap in 32 bits instead of overflowing.
  const int big = 2147483647;
  EXPECT_TRUE(std::isfinite(noise.gradientNoise3D(0.5f, 0.5f, 0.5f, big, big, -big - 1)));
  for (int i = -50; i < 50; ++i) {
    // The offset of 60 keeps the test's own arithmetic inside int: i = -50 gives big - 10. The
    // overflow under test then happens only inside the hash.
    const int v = noise.intValueNoise3D(i * 977, big - 60 - i, -i * 31);
    EXPECT_GE(v, 0);
    const float f = noise.valueNoise3D(i * 977, big - 60 - i, -i * 31);
    // The range is half open: 1 may occur, -1 may not.
    EXPECT_GT(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // On a lattice point the blend must return that point's own value exactly, with nothing mixed in
  // from its neighbours.
  EXPECT_EQ(noise.valueCoherentNoise3D(2.0f, 3.0f, 4.0f), noise.valueNoise3D(2, 3, 4));
  // 2147483520 is the largest float below 2^31, so the cell index still fits an int.
  EXPECT_TRUE(std::isfinite(noise.getSmoothNoise2D(2147483520.0f, -2147483520.0f)));
}

TEST(OvPerlinNoiseGeneratorTest, SeedsChangeThePatternAndRepeatExactly)
{
  const G a(1, G::eCubic), b(2, G::eCubic), again(1, G::eCubic);
  int differences = 0;
  for (int i = 0; i < 32; ++i) {
    const float x = 0.37f * i, y = 0.11f * i;
    EXPECT_EQ(a.getSmoothNoise2D(x, y), again.getSmoothNoise2D(x, y));
    // The comparison adds 0 or 1. At i = 0 both generators are at the origin, where noise is 0 for
    // any seed, so at most 31 of the 32 samples can differ.
    differences += a.getSmoothNoise2D(x, y) != b.getSmoothNoise2D(x, y);
  }
  EXPECT_GT(differences, 24);
}

TEST(OvPerlinNoiseGeneratorTest, TileableImagesContinueAcrossTheirEdges)
{
  const G noise(3, G::eCubic);
  EXPECT_EQ(noise.generatePerlinImage(0, 4.0f, 4, 1.0f, true), nullptr);
  const unsigned size = 64;
  for (bool tileable : {true, false}) {
    OvImage* image = noise.generatePerlinImage(size, 4.0f, 3, 0.5f, tileable);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), size);
    const unsigned char* p = image->getData();
    // inner is the largest step between horizontal neighbours inside the picture, the yardstick
    // for the seams. When copies are laid side by side, the last column meets column 0 and the
    // last row meets row 0, so a tileable seam may be no rougher than inner, plus 1 for rounding
    // to bytes.
    int inner = 0, acrossColumns = 0, acrossRows = 0;
    for (unsigned r = 0; r < size; ++r) {
      for (unsigned c = 0; c + 1 < size; ++c)
        inner = std::max(inner, std::abs(int(p[r * size + c + 1]) - int(p[r * size + c])));
      acrossColumns = std::max(acrossColumns, std::abs(int(p[r * size]) - int(p[r * size + size - 1])));
      acrossRows = std::max(acrossRows, std::abs(int(p[r]) - int(p[(size - 1) * size + r])));
    }
    if (tileable) {
      EXPECT_LE(acrossColumns, inner + 1);
      EXPECT_LE(acrossRows, inner + 1);
    } else {
      // The plain image must break the same limit, which shows that the limit can tell a seam from
      // ordinary variation.
      EXPECT_GT(std::max(acrossColumns, acrossRows), inner + 1);
    }
    image->destroy(true);
  }
}

TEST(OvPerlinNoiseGeneratorTest, ImageBytesFollowTheTurbulenceAndSaturate)
{
  // Each byte is the turbulence at its pixel mapped from -1..1 onto 0..255 times the scale;
  // a large scale drives much of the image past the byte range, where it must stay at the end
  // it passed instead of starting over.
  const G noise(5, G::eCubic);
  const unsigned size = 32;
  const float frequency = 6.0f;
  const unsigned octaves = 4;
  for (float scale : {0.5f, 1.0f, 3.0f, -2.0f}) {
    SCOPED_TRACE(scale);
    OvImage* image = noise.generatePerlinImage(size, frequency, octaves, scale, false);
    ASSERT_NE(image, nullptr);
    const unsigned char* p = image->getData();
    for (unsigned r = 0; r < size; ++r) {
      for (unsigned c = 0; c < size; ++c) {
        const float t = noise.getTurbulenceNoise2D(float(c) / float(size) * frequency,
                                                   float(r) / float(size) * frequency, int(octaves));
        const float level = (t + 1.0f) * 0.5f * 255.0f * scale;
        // For turbulence 0, scale 1 gives 127.5 and byte 127, while scale 3 gives 382.5 and stays
        // at 255. Scale -2 gives -255 and stays at 0. The tolerance of 1 below absorbs float
        // rounding around the truncation.
        const int expected = level >= 255.0f ? 255 : level <= 0.0f ? 0 : int(level);
        ASSERT_NEAR(int(p[r * size + c]), expected, 1) << "pixel " << c << ", " << r << " of turbulence " << t;
      }
    }
    image->destroy(true);
  }
}

// Far from the origin every single-precision coordinate is a whole number, a lattice point:
// the noise is 0 where all coordinates are such, and in range where one is not.
TEST(OvPerlinNoiseGeneratorTest, FarFromTheOriginCoordinatesAreLatticePoints)
{
  for (G::OvNoiseQuality quality : cQualities) {
    const G noise(7, quality);
    // From 2^24 on floats have no fractional part. The list also crosses the ends of the 32-bit
    // integer range, where a cell index can no longer be a plain cast of the coordinate.
    for (float far : {16777216.0f, 2.0e9f, 2147483648.0f, 3.0e9f, 4294967296.0f, 5.0e9f, 1.0e12f, 1.0e30f, -3.0e9f,
                      -2147483648.0f, -1.0e12f}) {
      SCOPED_TRACE(testing::Message() << far << ", quality " << quality);
      EXPECT_EQ(noise.getSmoothNoise2D(far, 7.0f), 0.0f);
      EXPECT_EQ(noise.getSmoothNoise2D(-3.0f, far), 0.0f);
      EXPECT_EQ(noise.getSmoothNoise3D(far, 2.0f, far), 0.0f);
      // These bounds are loose on purpose: they catch an offset taken from a cell index that no
      // longer matches the coordinate, which would be millions of units long. Three octaves weigh
      // 1 + 0.5 + 0.25, so 3 per octave gives 5.25, under the 6 allowed below.
      EXPECT_LE(std::fabs(noise.getSmoothNoise2D(far, 0.5f)), 3.0f);
      EXPECT_LE(std::fabs(noise.getSmoothNoise3D(0.25f, far, 0.5f)), 4.0f);
      EXPECT_LE(std::fabs(noise.getTurbulenceNoise2D(far, 0.3f, 3)), 6.0f);
      EXPECT_LE(std::fabs(OvOpenGenerator(7, quality).valueCoherentNoise3D(far, 0.5f, 0.25f)), 1.0f);
    }
  }
}

TEST(OvPerlinUtilityTest, TexturesSpanTheByteRange)
{
  EXPECT_EQ(OvPerlinUtility::generatePerlin(0, OvPerlinUtility::eBasic, OvPerlinUtility::eNone), nullptr);
  const unsigned size = 32;
  std::unique_ptr<unsigned char[]> basic(
      OvPerlinUtility::generatePerlin(size, OvPerlinUtility::eBasic, OvPerlinUtility::eNone));
  // Type 7 must draw the same bytes as eBasic.
  std::unique_ptr<unsigned char[]> seven(
      OvPerlinUtility::generatePerlin(size, OvPerlinUtility::OvTextureTypeEnum(7), OvPerlinUtility::eNone));
  ASSERT_NE(basic, nullptr);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(basic.get(), basic.get() + size * size),
            std::vector<unsigned char>(seven.get(), seven.get() + size * size));
  for (auto type :
       {OvPerlinUtility::eBasic, OvPerlinUtility::eClouds, OvPerlinUtility::eTurbulence, OvPerlinUtility::eMarble}) {
    for (auto param : {OvPerlinUtility::eNone, OvPerlinUtility::eSeamless}) {
      std::unique_ptr<unsigned char[]> bytes(OvPerlinUtility::generatePerlin(size, type, param));
      ASSERT_NE(bytes, nullptr);
      const auto range = std::minmax_element(bytes.get(), bytes.get() + size * size);
      EXPECT_EQ(*range.first, 0) << type << " " << param;
      EXPECT_EQ(*range.second, 255) << type << " " << param;
    }
  }
  // One pixel normalises to 0.
  std::unique_ptr<unsigned char[]> one(
      OvPerlinUtility::generatePerlin(1, OvPerlinUtility::eClouds, OvPerlinUtility::eNone));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one[0], 0);
}

// Each texture is its noise at (column / size, row / size), blended with its neighbours one unit
// back when seamless, spread over 0..255: every pixel of either kind, at sizes of either parity,
// is compared with that noise computed here.
TEST(OvPerlinUtilityTest, TexturesHoldTheirNoiseAtEveryPixel)
{
  typedef OvPerlinUtility U;
  const G noise(0, G::eCubic);
  // std::function gives the differently typed lambdas one type, so that the table below can point
  // at them. They hold noise by reference and must not outlive it.
  const std::function<float(float, float)> basic = [&](float a, float b) {
    return noise.getSmoothNoise2D(8.0f * a, 8.0f * b);
  };
  const std::function<float(float, float)> clouds = [&](float a, float b) {
    return noise.getTurbulenceNoise2D(a, b, 8);
  };
  const std::function<float(float, float)> turbulence = [&](float a, float b) {
    return noise.getAbsoluteTurbulenceNoise2D(a, b, 4);
  };
  struct Case
  {
    U::OvTextureTypeEnum type;
    const std::function<float(float, float)>* n;
    bool marble;
  };
  const Case cases[] = {{U::eBasic, &basic, false},
                        {U::eClouds, &clouds, false},
                        {U::eTurbulence, &turbulence, false},
                        {U::eMarble, &turbulence, true}};
  for (const Case& c : cases) {
    for (U::OvParamEnum param : {U::eNone, U::eSeamless}) {
      for (unsigned size : {37u, 64u}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", param " << param << ", size " << size);
        std::unique_ptr<unsigned char[]> bytes(U::generatePerlin(size, c.type, param));
        ASSERT_NE(bytes, nullptr);
        const float step = 1.0f / float(size);
        std::vector<float> values;
        for (unsigned r = 0; r < size; ++r)
          for (unsigned col = 0; col < size; ++col) {
            const float u = float(col) * step, v = float(r) * step;
            const auto& n = *c.n;
            // The four weights sum to 1; at u = v = 0.5 each is 0.25. As u nears 1 the weight
            // moves to n(u - 1, v), which nears n(0, v), the value at the left edge, so opposite
            // edges meet. Rows work the same way through v.
            float value = param == U::eSeamless ? n(u, v) * (1.0f - u) * (1.0f - v) + n(u - 1.0f, v) * u * (1.0f - v) +
                                                      n(u - 1.0f, v - 1.0f) * u * v + n(u, v - 1.0f) * (1.0f - u) * v
                                                : n(u, v);
            // Marble bends the blended value through a sine. The column term alone runs through
            // two full periods across the width, so it does not break a seamless texture at its
            // edges.
            if (c.marble)
              value = float(std::sin(double(12.566371f * float(col) / float(size) + 12.566371f * value)));
            values.push_back(value);
          }
        // The extremes come from the whole texture, so all values must be gathered before any
        // pixel is compared. With extremes -0.5 and 1.5, a value of 0.5 maps to 127.5, and the
        // tolerance accepts byte 127 or 128.
        const auto range = std::minmax_element(values.begin(), values.end());
        for (size_t i = 0; i < values.size(); ++i) {
          const float expected = (values[i] - *range.first) / (*range.second - *range.first) * 255.0f;
          ASSERT_NEAR(float(bytes[i]), expected, 1.0f) << "pixel " << i % size << ", " << i / size;
        }
      }
    }
  }
}

} // namespace OvPerlinNoiseGeneratorTestCases
