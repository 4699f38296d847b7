#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvImage;

// Seeded coherent gradient noise in two and three dimensions on the integer lattice, sums of
// octaves of it, and seeded value noise, in single precision. Lattice arithmetic wraps around
// in 32 bits. The noise is 0 at every lattice point. A plain value: any thread, any number of
// copies.
class OV_SCENE_API OvPerlinNoiseGenerator
{
public:
  enum OvNoiseQuality : int32_t
  {
    eLinear = 0,
    eCubic = 1,
    eQuintic = 2
  };

  OvPerlinNoiseGenerator()
    : mSeed(0)
    , mQuality(eCubic)
  {
  }
  OvPerlinNoiseGenerator(int seed, OvNoiseQuality quality)
    : mSeed(seed)
    , mQuality(quality)
  {
  }

  int getSeed() const { return mSeed; }
  OvNoiseQuality getQuality() const { return mQuality; }

  float getSmoothNoise2D(float x, float y) const;
  float getSmoothNoise3D(float x, float y, float z) const;
  // Octave n at 2^n times the frequency and 2^-n the amplitude; 0 for fewer than one octave.
  float getTurbulenceNoise2D(float x, float y, int octaves) const;
  float getTurbulenceNoise3D(float x, float y, float z, int octaves) const;
  // Absolute octaves, starting at four times the frequency; 0 for fewer than one octave.
  float getAbsoluteTurbulenceNoise2D(float x, float y, int octaves) const;
  // A new size x size "L8" image of turbulence, optionally tileable; levels past 0..255 saturate.
  // Null for a size of 0. The caller owns the image.
  OvImage* generatePerlinImage(unsigned size, float frequency, unsigned octaves, float scale, bool tileable) const;

protected:
  float gradientNoise3D(float fx, float fy, float fz, int ix, int iy, int iz) const;
  // In 0..2^31 - 1.
  int intValueNoise3D(int ix, int iy, int iz) const;
  // In (-1, 1].
  float valueNoise3D(int ix, int iy, int iz) const;
  float valueCoherentNoise3D(float x, float y, float z) const;

private:
  float weight(float fraction) const;

  int32_t mSeed;
  OvNoiseQuality mQuality;
};

// Square procedural textures over the noise generator (seed 0, cubic quality), normalised to
// bytes 0..255.
class OV_SCENE_API OvPerlinUtility
{
public:
  enum OvTextureTypeEnum : int32_t
  {
    eBasic = 0,
    eClouds = 1,
    eTurbulence = 2,
    eMarble = 3
  };
  enum OvParamEnum : int32_t
  {
    eNone = 0,
    eSeamless = 1
  };

  // A new array of size x size bytes, row by row, released by the caller with delete[]; an
  // unknown type gives the basic texture. Null for a size of 0 or when memory runs out.
  static unsigned char* generatePerlin(unsigned size, OvTextureTypeEnum type, OvParamEnum param);

private:
  static void generateBasic(float* values, unsigned size, OvParamEnum param);
  static void generateClouds(float* values, unsigned size, OvParamEnum param);
  static void generateTurbulence(float* values, unsigned size, OvParamEnum param);
  static void generateMarble(float* values, unsigned size, OvParamEnum param);
  static void convertToBytes(const float* values, unsigned char* bytes, uint64_t count);
  static unsigned char* allocateBytes(unsigned width, unsigned height, unsigned channels);
  static float* allocateFloats(unsigned width, unsigned height);
};

} // namespace OvGraphics
