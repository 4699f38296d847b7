#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvGraphics {

// Lattice gradient noise in one and two dimensions over a permutation table and tables of
// random gradients that repeat after size cells. The sized constructor draws its tables from
// the C library's rand (never seeded here: not beside other users of it); the other uses
// fixed tables of 100 cells, the same in every process. Coordinates are meant to be
// non-negative. A noise whose table is missing (or of size 0) is 0. Not copyable; the noise
// operations only read.
class OV_SCENE_API OvPerlinNoise
{
public:
  enum OvNoiseDimEnum : uint32_t
  {
    eOneDimension = 1,
    eTwoDimensions = 2,
    eThreeDimensions = 4
  };
  enum OvCurveEnum : uint32_t
  {
    eNearest = 0,
    eLinear = 1,
    eSCurve = 2
  };

  static const unsigned sSize;
  static const uint32_t sIndices[202];
  static const float sVectors2[404];

  // The largest size: 2 size + 1 is the modulus of the random draws of the gradients.
  static constexpr uint32_t cMaximumSize = (1u << 30) - 1;

  // Dimension flags: bits of OvNoiseDimEnum. A size of 0 or above cMaximumSize, or tables
  // that do not fit in memory, are reported and build no tables.
  OvPerlinNoise(unsigned size, unsigned dimensions, OvCurveEnum curve);
  explicit OvPerlinNoise(OvNoiseDimEnum dimension = eTwoDimensions, OvCurveEnum curve = eSCurve);
  OvPerlinNoise(const OvPerlinNoise&) = delete;
  OvPerlinNoise& operator=(const OvPerlinNoise&) = delete;
  ~OvPerlinNoise();

  float getNoise(float x) const;
  float getNoise(float x, float y) const;
  float getNoise(const OvFoundation::OvVec2<float>& p) const { return getNoise(p[0], p[1]); }
  // Three-dimensional noise is not computed: 0.
  float getNoise(float x, float y, float z) const;
  float getNoise(const OvFoundation::OvVec3<float>& p) const { return getNoise(p[0], p[1], p[2]); }

protected:
  static float weightNearest(float t) { return t < 0.5f ? 0.0f : 1.0f; }
  static float weightLinear(float t) { return t; }
  static float weightS(float t) { return t * t * (3.0f - 2.0f * t); }

private:
  static float lerp(float t, float a, float b) { return (b - a) * t + a; }
  float dot2(uint32_t k, float x, float y) const { return x * mVectors2[2 * k] + y * mVectors2[2 * k + 1]; }
  float dot3(uint32_t k, float x, float y, float z) const
  {
    return x * mVectors3[3 * k] + y * mVectors3[3 * k + 1] + z * mVectors3[3 * k + 2];
  }
  float getRandom() const;
  static void normalizeVector2(float* v);
  static void normalizeVector3(float* v);
  void setupFromFloating(float x, uint32_t& b0, uint32_t& b1, float& r0, float& r1) const;
  void initializeArrays();
  static float (*weightOf(OvCurveEnum curve))(float);

  uint32_t mSize;
  [[maybe_unused]] uint32_t mDimensions;
  uint32_t* mIndices;
  float* mVectors1;
  float* mVectors2;
  float* mVectors3;
  float (*mWeight)(float);
};

} // namespace OvGraphics
