/*
 * Computes repeatable noise from a seed and a position and turns it into square pictures of one
 * byte per pixel. A smooth noise finds the lattice cell around a point, draws a value for each
 * corner from a shared integer hash and blends them with the curve that mQuality selects;
 * turbulence sums octaves of that. The utility functions fill a float buffer with a pattern and
 * then stretch it to bytes, while generatePerlinImage writes straight into an image.
 */
#include "MeshToolsPackage/OvPerlinNoiseGenerator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace OvGraphics {

namespace {

// The published table of 256 unit vectors (x, y, z, 0), kept private to this file.
#include <libnoise/vectortable.h>

const double* const cGradients = noise::g_randomVectors;

uint32_t wrap(int32_t v)
{
  return static_cast<uint32_t>(v);
}

// The two lattice coordinates around a coordinate and its distances from them.
struct OvLatticeAxis
{
  int32_t i0, i1;
  float d0, d1;
};

// Uses the floor, not truncation, so cells below zero work like the others: -1.25 gives i0 = -2,
// i1 = -1, d0 = 0.75 and d1 = -0.25.
OvLatticeAxis latticeAxisOf(float v)
{
  const double below = std::floor(double(v));
  OvLatticeAxis axis;
  // Casting an out-of-range value to int32_t is undefined, so the range is tested first; NaN fails
  // the test too.
  if (below >= -2147483648.0 && below < 2147483648.0) {
    axis.i0 = static_cast<int32_t>(below);
    axis.i1 = int32_t(wrap(axis.i0) + 1u);
    axis.d0 = v - float(axis.i0);
    axis.d1 = v - float(axis.i1);
    return axis;
  }
  // Past the 32-bit range every coordinate is a whole number: a lattice point, whose integer
  // wraps as the lattice arithmetic does; the distances are those to it and to the next one.
  const double wrapped = std::isfinite(below) ? std::fmod(below, 4294967296.0) : 0.0;
  // 4294967808 leaves 512 and gives i0 = 512; -4294967808 leaves -512, becomes 4294966784 and
  // reads as -512 once signed.
  axis.i0 = int32_t(uint32_t(int64_t(wrapped < 0.0 ? wrapped + 4294967296.0 : wrapped)));
  axis.i1 = int32_t(wrap(axis.i0) + 1u);
  // 0 for a finite v. NaN and the infinities use lattice point 0 but get NaN here, which carries
  // into the noise.
  axis.d0 = float(double(v) - below);
  axis.d1 = axis.d0 - 1.0f;
  return axis;
}

// 1619 x + 31337 y + 6971 z + 1013 seed, wrapping in 32 bits.
uint32_t latticeHash(int32_t ix, int32_t iy, int32_t iz, int32_t seed)
{
  return 1619u * wrap(ix) + 31337u * wrap(iy) + 6971u * wrap(iz) + 1013u * wrap(seed);
}

float lerp(float a, float b, float t)
{
  return (1.0f - t) * a + t * b;
}

// Byte of a value: low 8 bits of its truncation, without undefined conversions.
unsigned char lowByte(double value)
{
  // Negated so that NaN gives 0 too. In range, 300.7 becomes 300 and keeps 44; -1.5 becomes -1 and
  // keeps 255.
  if (!(value > -2147483648.0 && value < 2147483648.0))
    return 0;
  return static_cast<unsigned char>(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

// N(u, v) blended with its neighbours one unit back so that 1 continues into 0.
float seamless(const std::function<float(float, float)>& n, float u, float v)
{
  // The weights add up to 1. At u = 0 only n(0, v) and n(0, v - 1) count, and at u = 1 the shifted
  // samples reach those same two points with the same weights, so opposite edges agree; v works
  // alike.
  return n(u, v) * (1.0f - u) * (1.0f - v) + n(u - 1.0f, v) * u * (1.0f - v) + n(u - 1.0f, v - 1.0f) * u * v +
         n(u, v - 1.0f) * (1.0f - u) * v;
}

void fill(float* values, unsigned size, OvPerlinUtility::OvParamEnum param, const std::function<float(float, float)>& n)
{
  // Samples sit at c / size and stop short of 1: size 4 gives 0, 0.25, 0.5 and 0.75, so in a
  // seamless picture the next column would repeat column 0.
  const float step = 1.0f / float(size);
  for (unsigned r = 0; r < size; ++r) {
    for (unsigned c = 0; c < size; ++c) {
      const float u = float(c) * step;
      const float v = float(r) * step;
      values[uint64_t(r) * size + c] = param == OvPerlinUtility::eSeamless ? seamless(n, u, v) : n(u, v);
    }
  }
}

} // namespace

// Turns the distance into a cell, 0 to 1, into a blend weight. The cubic and quintic curves are
// flat at both ends, which hides the creases at cell borders that the linear one leaves. At f =
// 0.25 the weights are 0.25 linear, 0.15625 cubic and about 0.1035 quintic.
float OvPerlinNoiseGenerator::weight(float f) const
{
  switch (mQuality) {
  case eLinear:
    return f;
  case eQuintic:
    return f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  default:
    return f * f * (3.0f - 2.0f * f);
  }
}

namespace {

// The value at distance (dx, dy, dz) from the corner (ix, iy, iz) of its gradient.
float cornerValue(int32_t seed, int32_t ix, int32_t iy, int32_t iz, float dx, float dy, float dz)
{
  const uint32_t h = latticeHash(ix, iy, iz, seed);
  const uint32_t index = ((h >> 8) ^ h) & 255u;
  const float gx = float(cGradients[index * 4]);
  const float gy = float(cGradients[index * 4 + 1]);
  const float gz = float(cGradients[index * 4 + 2]);
  return 2.12f * (gx * dx + gy * dy + gz * dz);
}

} // namespace

float OvPerlinNoiseGenerator::gradientNoise3D(float fx, float fy, float fz, int ix, int iy, int iz) const
{
  return cornerValue(mSeed, ix, iy, iz, fx - float(ix), fy - float(iy), fz - float(iz));
}

int OvPerlinNoiseGenerator::intValueNoise3D(int ix, int iy, int iz) const
{
  uint32_t n = latticeHash(ix, iy, iz, mSeed) & 0x7FFFFFFFu;
  n = (n >> 13) ^ n;
  return int((n * (n * n * 60493u + 19990303u) - 771171059u) & 0x7FFFFFFFu);
}

float OvPerlinNoiseGenerator::valueNoise3D(int ix, int iy, int iz) const
{
  // 0 maps to 1 and 1073741824 to 0; the largest input rounds up to 2147483648 as a float and
  // gives -1.
  return 1.0f - float(intValueNoise3D(ix, iy, iz)) / 1073741824.0f;
}

// Blends four corners on the plane z = 0, along x and then y. At a lattice point such as (3, 5)
// the weights and the first corner's distances are 0, so the noise is 0 for any seed.
float OvPerlinNoiseGenerator::getSmoothNoise2D(float x, float y) const
{
  const OvLatticeAxis ax = latticeAxisOf(x), ay = latticeAxisOf(y);
  const float sx = weight(ax.d0), sy = weight(ay.d0);
  const float a = cornerValue(mSeed, ax.i0, ay.i0, 0, ax.d0, ay.d0, 0.0f);
  const float b = cornerValue(mSeed, ax.i1, ay.i0, 0, ax.d1, ay.d0, 0.0f);
  const float c = cornerValue(mSeed, ax.i0, ay.i1, 0, ax.d0, ay.d1, 0.0f);
  const float d = cornerValue(mSeed, ax.i1, ay.i1, 0, ax.d1, ay.d1, 0.0f);
  return (1.0f - sy) * ((1.0f - sx) * a + sx * b) + sy * ((1.0f - sx) * c + sx * d);
}

float OvPerlinNoiseGenerator::getSmoothNoise3D(float x, float y, float z) const
{
  const OvLatticeAxis ax = latticeAxisOf(x), ay = latticeAxisOf(y), az = latticeAxisOf(z);
  const float sx = weight(ax.d0), sy = weight(ay.d0), sz = weight(az.d0);
  auto layer = [&](int32_t iz, float dz) {
    const float a = cornerValue(mSeed, ax.i0, ay.i0, iz, ax.d0, ay.d0, dz);
    const float b = cornerValue(mSeed, ax.i1, ay.i0, iz, ax.d1, ay.d0, dz);
    const float c = cornerValue(mSeed, ax.i0, ay.i1, iz, ax.d0, ay.d1, dz);
    const float d = cornerValue(mSeed, ax.i1, ay.i1, iz, ax.d1, ay.d1, dz);
    return (1.0f - sy) * ((1.0f - sx) * a + sx * b) + sy * ((1.0f - sx) * c + sx * d);
  };
  return (1.0f - sz) * layer(az.i0, az.d0) + sz * layer(az.i1, az.d1);
}

// Each octave doubles the frequency and halves the amplitude. The sum is not normalised: three
// octaves weigh 1 + 0.5 + 0.25 = 1.75. Zero or negative octaves give 0.
float OvPerlinNoiseGenerator::getTurbulenceNoise2D(float x, float y, int octaves) const
{
  float sum = 0.0f;
  float amplitude = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * getSmoothNoise2D(x, y);
    x *= 2.0f;
    y *= 2.0f;
    amplitude *= 0.5f;
  }
  return sum;
}

float OvPerlinNoiseGenerator::getTurbulenceNoise3D(float x, float y, float z, int octaves) const
{
  float sum = 0.0f;
  float amplitude = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * getSmoothNoise3D(x, y, z);
    x *= 2.0f;
    y *= 2.0f;
    z *= 2.0f;
    amplitude *= 0.5f;
  }
  return sum;
}

// Sums magnitudes, so the result is not negative and creases where an octave crosses 0. After the
// first factor of 4, octaves over a unit square have 4, 8, 16 and more cells a side.
float OvPerlinNoiseGenerator::getAbsoluteTurbulenceNoise2D(float x, float y, int octaves) const
{
  x *= 4.0f;
  y *= 4.0f;
  float sum = 0.0f;
  float amplitude = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * std::fabs(getSmoothNoise2D(x, y));
    x *= 2.0f;
    y *= 2.0f;
    amplitude *= 0.5f;
  }
  return sum;
}

// Blends one random number per lattice point instead of gradients, so at a lattice point it
// returns that point's valueNoise3D and is not tied to 0.
float OvPerlinNoiseGenerator::valueCoherentNoise3D(float x, float y, float z) const
{
  const OvLatticeAxis ax = latticeAxisOf(x), ay = latticeAxisOf(y), az = latticeAxisOf(z);
  const float sx = weight(ax.d0), sy = weight(ay.d0), sz = weight(az.d0);
  auto layer = [&](int32_t iz) {
    return lerp(lerp(valueNoise3D(ax.i0, ay.i0, iz), valueNoise3D(ax.i1, ay.i0, iz), sx),
                lerp(valueNoise3D(ax.i0, ay.i1, iz), valueNoise3D(ax.i1, ay.i1, iz), sx), sy);
  };
  return lerp(layer(az.i0), layer(az.i1), sz);
}

// Null for size 0 or a failed creation; an image without pixel data is returned undrawn.
OvImage* OvPerlinNoiseGenerator::generatePerlinImage(unsigned size, float frequency, unsigned octaves, float scale,
                                                     bool tileable) const
{
  if (size == 0)
    return nullptr;
  OvImage* image = OvImage::create(*OvPixelFormat::create("L8"), size, size, 0, false, true);
  if (image == nullptr || image->editData() == nullptr)
    return image;
  const int nbOctaves =
      octaves > unsigned(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(octaves);
  auto t = [&](float a, float b) { return getTurbulenceNoise2D(a * frequency, b * frequency, nbOctaves); };
  const float step = 1.0f / float(size);
  unsigned char* pixels = image->editData();
  for (unsigned r = 0; r < size; ++r) {
    for (unsigned c = 0; c < size; ++c) {
      const float u = float(c) * step;
      const float v = float(r) * step;
      float value;
      if (tileable)
        value = t(u - 1.0f, v) * u * (1.0f - v) + t(u, v) * (1.0f - u) * (1.0f - v) + t(u - 1.0f, v - 1.0f) * u * v +
                t(u, v - 1.0f) * (1.0f - u) * v;
      else
        value = t(u, v);
      // Noise past the byte range saturates: wrapping would turn the brightest spots dark.
      const float level = (value + 1.0f) * 0.5f * 255.0f * scale;
      // Noise 0 at scale 1 gives 127.5, stored as 127. Without the lower clamp, lowByte would make
      // 253 of -3.
      pixels[uint64_t(r) * size + c] = level >= 255.0f ? 255 : lowByte(std::max(level, 0.0f));
    }
  }
  return image;
}

// The bytes come from new[] and go to the caller; the float buffer is scratch, freed here on both
// paths. Null means size 0 or a failed allocation.
unsigned char* OvPerlinUtility::generatePerlin(unsigned size, OvTextureTypeEnum type, OvParamEnum param)
{
  if (size == 0)
    return nullptr;
  float* values = allocateFloats(size, size);
  if (values == nullptr)
    return nullptr;
  unsigned char* bytes = allocateBytes(size, size, 1);
  if (bytes == nullptr) {
    delete[] values;
    return nullptr;
  }
  switch (type) {
  case eClouds:
    generateClouds(values, size, param);
    break;
  case eTurbulence:
    generateTurbulence(values, size, param);
    break;
  case eMarble:
    generateMarble(values, size, param);
    break;
  default:
    generateBasic(values, size, param);
    break;
  }
  convertToBytes(values, bytes, uint64_t(size) * size);
  delete[] values;
  return bytes;
}

void OvPerlinUtility::generateBasic(float* values, unsigned size, OvParamEnum param)
{
  const OvPerlinNoiseGenerator noise(0, OvPerlinNoiseGenerator::eCubic);
  fill(values, size, param, [&](float a, float b) { return noise.getSmoothNoise2D(8.0f * a, 8.0f * b); });
}

void OvPerlinUtility::generateClouds(float* values, unsigned size, OvParamEnum param)
{
  const OvPerlinNoiseGenerator noise(0, OvPerlinNoiseGenerator::eCubic);
  fill(values, size, param, [&](float a, float b) { return noise.getTurbulenceNoise2D(a, b, 8); });
}

void OvPerlinUtility::generateTurbulence(float* values, unsigned size, OvParamEnum param)
{
  const OvPerlinNoiseGenerator noise(0, OvPerlinNoiseGenerator::eCubic);
  fill(values, size, param, [&](float a, float b) { return noise.getAbsoluteTurbulenceNoise2D(a, b, 4); });
}

// Bends a sine along x by the turbulence already in values. A phase of 4 pi across the width makes
// two full waves; with turbulence 0, column size / 8 has phase pi / 2 and value 1.
void OvPerlinUtility::generateMarble(float* values, unsigned size, OvParamEnum param)
{
  generateTurbulence(values, size, param);
  const float fourPi = 12.566371f;
  const uint64_t count = uint64_t(size) * size;
  for (uint64_t i = 0; i < count; ++i)
    values[i] = float(std::sin(double(fourPi * float(i % size) / float(size) + fourPi * values[i])));
}

// Stretches the values so the lowest becomes 0 and the highest 255: between -1 and 1, the value 0
// becomes 127. A flat picture would divide by 0, so it is filled with zeros instead.
void OvPerlinUtility::convertToBytes(const float* values, unsigned char* bytes, uint64_t count)
{
  if (count == 0)
    return;
  if (count == 1) {
    bytes[0] = 0;
    return;
  }
  float lowest = values[0], highest = values[0];
  for (uint64_t i = 1; i < count; ++i) {
    if (values[i] < lowest)
      lowest = values[i];
    if (values[i] > highest)
      highest = values[i];
  }
  const float range = highest - lowest;
  if (range <= 1.1920929e-7f && range >= -1.1920929e-7f) {
    for (uint64_t i = 0; i < count; ++i)
      bytes[i] = 0;
    return;
  }
  for (uint64_t i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(int((values[i] - lowest) / range * 255.0f));
}

unsigned char* OvPerlinUtility::allocateBytes(unsigned width, unsigned height, unsigned channels)
{
  const uint64_t count = uint64_t(width) * height * channels;
  if (count > std::numeric_limits<size_t>::max() / 2)
    return nullptr;
  return new (std::nothrow) unsigned char[size_t(count)]();
}

float* OvPerlinUtility::allocateFloats(unsigned width, unsigned height)
{
  const uint64_t count = uint64_t(width) * height;
  // Two 32-bit sizes multiply within 64 bits; the limit keeps the byte count inside size_t.
  if (count > std::numeric_limits<size_t>::max() / (2 * sizeof(float)))
    return nullptr;
  return new (std::nothrow) float[size_t(count)]();
}

} // namespace OvGraphics
