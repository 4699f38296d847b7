/*
 * Computes gradient noise on a lattice that repeats after mSize cells. A constructor either fills
 * its own tables from std::rand() or points at the fixed ones, and getNoise() afterwards only
 * reads them. For a coordinate, setupFromFloating() gives the two neighbouring lattice points and
 * the distances to them; the index table then leads to their gradients, and the curve's weight
 * blends the results. A size of 0 marks an object whose tables were refused or could not be
 * allocated, and its noise is 0. Tables made from std::rand() depend on the state of that
 * generator at construction.
 */
#include "MeshToolsPackage/OvPerlinNoise.h"

#include "ObjectPackage/OvError.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace OvGraphics {

// Must agree with the fixed tables: 2 * 100 + 2 = 202 indices, and twice as many floats for the
// vectors. Changing it alone would send look-ups to the wrong entries.
const unsigned OvPerlinNoise::sSize = 100;

// The default tables: a fixed permutation of 0..99 and 100 fixed unit vectors, each followed
// by a copy of its first 102 entries.
const uint32_t OvPerlinNoise::sIndices[202] = {
    71, 82, 6,  78, 9,  49, 19, 56, 11, 34, 77, 5,  61, 45, 57, 46, 93, 92, 64, 98, 63, 7,  16, 73, 62, 25, 35, 80, 67,
    65, 48, 86, 99, 90, 89, 29, 37, 69, 83, 47, 70, 17, 55, 75, 21, 33, 12, 94, 28, 0,  76, 51, 43, 44, 50, 36, 79, 66,
    85, 14, 2,  54, 24, 32, 68, 1,  22, 60, 42, 20, 3,  13, 39, 40, 95, 4,  81, 74, 53, 27, 10, 41, 97, 87, 15, 58, 59,
    8,  31, 88, 26, 30, 96, 91, 38, 72, 84, 23, 52, 18, 71, 82, 6,  78, 9,  49, 19, 56, 11, 34, 77, 5,  61, 45, 57, 46,
    93, 92, 64, 98, 63, 7,  16, 73, 62, 25, 35, 80, 67, 65, 48, 86, 99, 90, 89, 29, 37, 69, 83, 47, 70, 17, 55, 75, 21,
    33, 12, 94, 28, 0,  76, 51, 43, 44, 50, 36, 79, 66, 85, 14, 2,  54, 24, 32, 68, 1,  22, 60, 42, 20, 3,  13, 39, 40,
    95, 4,  81, 74, 53, 27, 10, 41, 97, 87, 15, 58, 59, 8,  31, 88, 26, 30, 96, 91, 38, 72, 84, 23, 52, 18, 71, 82,
};

// Vector k has its x at 2k and its y at 2k + 1, the layout that initializeArrays() also gives to
// tables built at run time.
const float OvPerlinNoise::sVectors2[404] = {
    -0.6132208f, 0.7899115f,  0.0434372f,  0.9990561f,  -0.4338156f, -0.9010017f, -0.6680298f, -0.7441345f, -0.7806601f,
    -0.6249558f, 0.9977861f,  -0.0665053f, -0.6908127f, 0.7230338f,  0.0209815f,  -0.9997799f, 0.6598705f,  0.7513793f,
    -0.9941174f, -0.1083076f, 0.806192f,   -0.591654f,  -0.1948043f, 0.9808421f,  -0.5189067f, -0.8548309f, 0.9600556f,
    0.2798093f,  -0.8969236f, 0.4421856f,  0.3626715f,  -0.9319171f, 0.3620783f,  0.9321477f,  -0.896642f,  -0.4427563f,
    0.9602335f,  -0.2791982f, -0.5194506f, 0.8545005f,  -0.1941801f, -0.9809659f, 0.8058153f,  0.592167f,   -0.9941862f,
    0.1076749f,  0.6603486f,  -0.7509592f, 0.0203452f,  0.999793f,   -0.6903524f, -0.7234733f, 0.9977435f,  0.0671404f,
    -0.7810577f, 0.6244589f,  0.1541117f,  -0.9880534f, 0.5537833f,  0.8326608f,  -0.9707969f, -0.2399029f, 0.8778875f,
    -0.4788669f, -0.323857f,  0.946106f,   -0.4002834f, -0.9163914f, 0.91417f,    0.405331f,   -0.9478776f, 0.3186345f,
    0.4837009f,  -0.8752333f, 0.2345456f,  0.9721051f,  -0.8295942f, -0.5583668f, 0.9888883f,  -0.1486606f, -0.6287567f,
    0.7776021f,  -0.0616371f, -0.9980986f, 0.7196552f,  0.6943316f,  -0.9996656f, -0.0258584f, 0.7545894f,  -0.6561972f,
    -0.1131559f, 0.9935772f,  -0.5877141f, -0.8090687f, 0.9798801f,  0.1995869f,  -0.8573521f, 0.5147304f,  0.2844894f,
    -0.9586792f, 0.4378049f,  0.89907f,    -0.9301368f, -0.3672133f, 0.9339029f,  -0.3575267f, -0.4471251f, 0.8944714f,
    -0.2745106f, -0.9615841f, 0.8519563f,  0.5236129f,  -0.9819015f, 0.1893923f,  0.5960909f,  -0.8029169f, 0.1028237f,
    0.9946996f,  -0.7477289f, -0.6640041f, 0.9998804f,  -0.0154676f, -0.7268324f, 0.6868148f,  0.0720068f,  -0.9974041f,
    0.6206412f,  0.7840947f,  -0.9872899f, -0.1589299f, 0.8353524f,  -0.5497148f, -0.2446359f, 0.969615f,   -0.4745786f,
    -0.8802131f, 0.9445149f,  0.3284685f,  -0.9183332f, 0.3958082f,  0.4097857f,  -0.9121818f, 0.3140067f,  0.9494208f,
    -0.8728633f, -0.4879648f, 0.9732377f,  -0.2298006f, -0.5624071f, 0.8268605f,  -0.1438347f, -0.9896017f, 0.7745256f,
    0.6325426f,  -0.9983874f, 0.0567673f,  0.6978341f,  -0.7162595f, -0.0307348f, 0.9995276f,  -0.6525083f, -0.7577816f,
    0.9930134f,  0.1180015f,  -0.8119261f, 0.5837603f,  0.2043646f,  -0.9788948f, 0.5105418f,  0.8598529f,  -0.95728f,
    -0.2891627f, 0.9011951f,  -0.4334137f, -0.3717464f, 0.9283343f,  -0.3529666f, -0.9356359f, 0.8922796f,  0.4514833f,
    -0.9629118f, 0.2698164f,  0.5277628f,  -0.8493918f, 0.1846001f,  0.9828137f,  -0.7999995f, -0.6000007f, 0.9951894f,
    -0.09797f,   -0.6676439f, 0.7444808f,  -0.0105898f, -0.9999439f, 0.683261f,   0.7301743f,  -0.583045f,  0.8124398f,
    0.0f,        -1.0f,       -0.6132208f, 0.7899115f,  0.0434372f,  0.9990561f,  -0.4338156f, -0.9010017f, -0.6680298f,
    -0.7441345f, -0.7806601f, -0.6249558f, 0.9977861f,  -0.0665053f, -0.6908127f, 0.7230338f,  0.0209815f,  -0.9997799f,
    0.6598705f,  0.7513793f,  -0.9941174f, -0.1083076f, 0.806192f,   -0.591654f,  -0.1948043f, 0.9808421f,  -0.5189067f,
    -0.8548309f, 0.9600556f,  0.2798093f,  -0.8969236f, 0.4421856f,  0.3626715f,  -0.9319171f, 0.3620783f,  0.9321477f,
    -0.896642f,  -0.4427563f, 0.9602335f,  -0.2791982f, -0.5194506f, 0.8545005f,  -0.1941801f, -0.9809659f, 0.8058153f,
    0.592167f,   -0.9941862f, 0.1076749f,  0.6603486f,  -0.7509592f, 0.0203452f,  0.999793f,   -0.6903524f, -0.7234733f,
    0.9977435f,  0.0671404f,  -0.7810577f, 0.6244589f,  0.1541117f,  -0.9880534f, 0.5537833f,  0.8326608f,  -0.9707969f,
    -0.2399029f, 0.8778875f,  -0.4788669f, -0.323857f,  0.946106f,   -0.4002834f, -0.9163914f, 0.91417f,    0.405331f,
    -0.9478776f, 0.3186345f,  0.4837009f,  -0.8752333f, 0.2345456f,  0.9721051f,  -0.8295942f, -0.5583668f, 0.9888883f,
    -0.1486606f, -0.6287567f, 0.7776021f,  -0.0616371f, -0.9980986f, 0.7196552f,  0.6943316f,  -0.9996656f, -0.0258584f,
    0.7545894f,  -0.6561972f, -0.1131559f, 0.9935772f,  -0.5877141f, -0.8090687f, 0.9798801f,  0.1995869f,  -0.8573521f,
    0.5147304f,  0.2844894f,  -0.9586792f, 0.4378049f,  0.89907f,    -0.9301368f, -0.3672133f, 0.9339029f,  -0.3575267f,
    -0.4471251f, 0.8944714f,  -0.2745106f, -0.9615841f, 0.8519563f,  0.5236129f,  -0.9819015f, 0.1893923f,  0.5960909f,
    -0.8029169f, 0.1028237f,  0.9946996f,  -0.7477289f, -0.6640041f, 0.9998804f,  -0.0154676f, -0.7268324f, 0.6868148f,
    0.0720068f,  -0.9974041f, 0.6206412f,  0.7840947f,  -0.9872899f, -0.1589299f, 0.8353524f,  -0.5497148f, -0.2446359f,
    0.969615f,   -0.4745786f, -0.8802131f, 0.9445149f,  0.3284685f,  -0.9183332f, 0.3958082f,  0.4097857f,  -0.9121818f,
    0.3140067f,  0.9494208f,  -0.8728633f, -0.4879648f, 0.9732377f,  -0.2298006f, -0.5624071f, 0.8268605f,  -0.1438347f,
    -0.9896017f, 0.7745256f,  0.6325426f,  -0.9983874f, 0.0567673f,  0.6978341f,  -0.7162595f, -0.0307348f, 0.9995276f,
    -0.6525083f, -0.7577816f, 0.9930134f,  0.1180015f,  -0.8119261f, 0.5837603f,  0.2043646f,  -0.9788948f, 0.5105418f,
    0.8598529f,  -0.95728f,   -0.2891627f, 0.9011951f,  -0.4334137f, -0.3717464f, 0.9283343f,  -0.3529666f, -0.9356359f,
    0.8922796f,  0.4514833f,  -0.9629118f, 0.2698164f,  0.5277628f,  -0.8493918f, 0.1846001f,  0.9828137f,  -0.7999995f,
    -0.6000007f, 0.9951894f,  -0.09797f,   -0.6676439f, 0.7444808f,  -0.0105898f, -0.9999439f, 0.683261f,   0.7301743f,
    -0.583045f,  0.8124398f,  0.0f,        -1.0f,       -0.6132208f, 0.7899115f,  0.0434372f,  0.9990561f,
};

// Returns a pointer to the weight function of the curve, so the choice is made once at
// construction and not for each noise value. A curve other than eNearest and eLinear gets weightS.
float (*OvPerlinNoise::weightOf(OvCurveEnum curve))(float)
{
  switch (curve) {
  case eNearest:
    return &weightNearest;
  case eLinear:
    return &weightLinear;
  default:
    return &weightS;
  }
}

// Builds tables of its own for the dimensions whose bits are set; the other vector tables stay
// null, and getNoise() tests for that. A failure does not throw: it is reported and leaves an
// object of size 0.
OvPerlinNoise::OvPerlinNoise(unsigned size, unsigned dimensions, OvCurveEnum curve)
  : mSize(size)
  , mDimensions(dimensions)
  , mIndices(nullptr)
  , mVectors1(nullptr)
  , mVectors2(nullptr)
  , mVectors3(nullptr)
  , mWeight(weightOf(curve))
{
  // Every lattice look-up divides by the size, and a random gradient component is drawn
  // modulo 2 size + 1 from the C library's int: a size of 0, or one whose 2 size + 1 is no
  // int, gets no tables (its noise is 0).
  if (size == 0 || size > cMaximumSize) {
    OvFoundation::OvError::create("OvPerlinNoise::OvPerlinNoise() : The size " + std::to_string(size) +
                                      " is refused: a lattice has 1 to " + std::to_string(cMaximumSize) + " cells.",
                                  OvFoundation::OvError::eNormal);
    // The table pointers are still null at this point, so the destructor has nothing to free.
    mSize = 0;
    return;
  }
  // Two lattice lengths plus two entries: 202 for a size of 100. The sum is formed in size_t,
  // before the factors 2 and 3 for the vector components.
  const size_t entries = 2 * size_t(size) + 2;
  mIndices = new (std::nothrow) uint32_t[entries];
  // Carries the outcome from one allocation to the next, so that after a failure no further table
  // is asked for.
  bool allocated = mIndices != nullptr;
  if (allocated && (dimensions & eOneDimension) != 0)
    allocated = (mVectors1 = new (std::nothrow) float[entries]) != nullptr;
  if (allocated && (dimensions & eTwoDimensions) != 0)
    allocated = (mVectors2 = new (std::nothrow) float[entries * 2]) != nullptr;
  if (allocated && (dimensions & eThreeDimensions) != 0)
    allocated = (mVectors3 = new (std::nothrow) float[entries * 3]) != nullptr;
  if (!allocated) {
    OvFoundation::OvError::create("OvPerlinNoise::OvPerlinNoise() : Not enough memory for the tables of " +
                                      std::to_string(size) + " cells.",
                                  OvFoundation::OvError::eNormal);
    // Some of the tables may exist already, and delete[] on a null pointer does nothing. The
    // pointers must then be cleared, because the object counts as constructed and its destructor
    // will delete them again.
    delete[] mIndices;
    delete[] mVectors1;
    delete[] mVectors2;
    delete[] mVectors3;
    mIndices = nullptr;
    mVectors1 = mVectors2 = mVectors3 = nullptr;
    mSize = 0;
    return;
  }
  initializeArrays();
}

// Uses the fixed tables without copying them. The const_cast only fits the member types: this
// constructor does not call initializeArrays(), which would write to them. Without a
// one-dimensional table, getNoise(x) returns 0 for such an object.
OvPerlinNoise::OvPerlinNoise(OvNoiseDimEnum dimension, OvCurveEnum curve)
  : mSize(sSize)
  , mDimensions(dimension)
  , mIndices(const_cast<uint32_t*>(sIndices))
  , mVectors1(nullptr)
  , mVectors2(const_cast<float*>(sVectors2))
  , mVectors3(nullptr)
  , mWeight(weightOf(curve))
{
}

OvPerlinNoise::~OvPerlinNoise()
{
  // The fixed tables are static arrays and must not be deleted. They are recognised by address, so
  // a member pointing at them has to hold exactly their start.
  if (mIndices != sIndices)
    delete[] mIndices;
  if (mVectors2 != sVectors2)
    delete[] mVectors2;
  delete[] mVectors1;
  delete[] mVectors3;
}

// Gives a multiple of 1 / mSize from -1 to 1, both included. With a size of 100 the remainder runs
// from 0 to 200, which becomes -100 to 100 and then -1 to 1. The size must not be 0.
float OvPerlinNoise::getRandom() const
{
  const int n = int(mSize);
  return float(std::rand() % (2 * n + 1) - n) / float(n);
}

// Scales the vector to length 1, so (1, 1) becomes about (0.7071, 0.7071). A vector of almost no
// length becomes (1, 0) instead of being divided by zero. Such vectors do occur: with a size of 1
// each component is drawn from -1, 0 and 1.
void OvPerlinNoise::normalizeVector2(float* v)
{
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (length <= 1.1920929e-7f && length >= -1.1920929e-7f) {
    v[0] = 1.0f;
    v[1] = 0.0f;
    return;
  }
  v[0] /= length;
  v[1] /= length;
}

// The same rule for three components; a vector of almost no length becomes (1, 0, 0).
void OvPerlinNoise::normalizeVector3(float* v)
{
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length <= 1.1920929e-7f && length >= -1.1920929e-7f) {
    v[0] = 1.0f;
    v[1] = 0.0f;
    v[2] = 0.0f;
    return;
  }
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
}

// Fills the first mSize entries, shuffles the indices, then makes the copies behind them. The
// copies must come last, or they would hold the order from before the shuffle. The gradients for
// all requested dimensions are drawn in one loop, so asking for another set of dimensions changes
// the values obtained from the same seed.
void OvPerlinNoise::initializeArrays()
{
  const uint32_t n = mSize;
  for (uint32_t k = 0; k < n; ++k) {
    mIndices[k] = k;
    // One-dimensional gradients stay as drawn, between -1 and 1; only the vectors below are
    // brought to length 1.
    if (mVectors1 != nullptr)
      mVectors1[k] = getRandom();
    if (mVectors2 != nullptr) {
      mVectors2[2 * k] = getRandom();
      mVectors2[2 * k + 1] = getRandom();
      normalizeVector2(&mVectors2[2 * k]);
    }
    if (mVectors3 != nullptr) {
      for (unsigned c = 0; c < 3; ++c)
        mVectors3[3 * k + c] = getRandom();
      normalizeVector3(&mVectors3[3 * k]);
    }
  }
  // Entries are only swapped, so the table stays a permutation: each number from 0 to n - 1 still
  // occurs once.
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t j = uint32_t(std::rand()) % n;
    const uint32_t kept = mIndices[k];
    mIndices[k] = mIndices[j];
    mIndices[j] = kept;
  }
  // The copies past n let the two-dimensional look-ups add two indices without a modulo.
  for (uint32_t k = 0; k < n + 2; ++k) {
    // The last copy goes to entry 2n + 1, the end of the table. The modulo keeps the source within
    // the first n entries when k reaches n and n + 1.
    const uint32_t from = k % n;
    mIndices[n + k] = mIndices[from];
    if (mVectors1 != nullptr)
      mVectors1[n + k] = mVectors1[from];
    if (mVectors2 != nullptr) {
      mVectors2[2 * (n + k)] = mVectors2[2 * from];
      mVectors2[2 * (n + k) + 1] = mVectors2[2 * from + 1];
    }
    if (mVectors3 != nullptr)
      for (unsigned c = 0; c < 3; ++c)
        mVectors3[3 * (n + k) + c] = mVectors3[3 * from + c];
  }
}

// Gives the lattice points on both sides of x, wrapped to 0..mSize - 1, and the signed distances
// from them. With a size of 100, x = 3.25 gives b0 = 3, b1 = 4, r0 = 0.25 and r1 = -0.75.
void OvPerlinNoise::setupFromFloating(float x, uint32_t& b0, uint32_t& b1, float& r0, float& r1) const
{
  if (x < 0.0f) {
    // Left of the origin the cell is the one below x, so that the fraction stays in 0..1 and
    // the lattice repeats there with the same period as on the right.
    // Minus infinity has no cell: it takes the first one, and its fraction is NaN.
    const float cell = std::floor(x);
    const double wrapped = std::isfinite(cell) ? std::fmod(double(cell), double(mSize)) : 0.0;
    // fmod keeps the sign of the cell, so a negative remainder is moved up by one period. For x =
    // -0.25 and a size of 100 the cell is -1, which gives b0 = 99, b1 = 0, r0 = 0.75 and r1 =
    // -0.25.
    b0 = uint32_t(wrapped < 0.0 ? wrapped + double(mSize) : wrapped) % mSize;
    b1 = (b0 + 1) % mSize;
    r0 = x - cell;
    r1 = r0 - 1.0f;
    return;
  }
  // From 2^31 on, a float no longer fits the int32_t conversion used below, which would be
  // undefined. Infinity takes cell 0, and its fraction is NaN.
  if (x >= 2147483648.0f) {
    // So far out every coordinate is a whole number: its cell is the number itself, wrapped to
    // 32 bits as the truncation reads it, and the fraction is 0.
    const double whole = std::trunc(double(x));
    const uint32_t i = std::isfinite(whole) ? uint32_t(std::fmod(whole, 4294967296.0)) : 0u;
    b0 = i % mSize;
    b1 = uint32_t(i + 1u) % mSize;
    r0 = float(double(x) - whole);
    r1 = r0 - 1.0f;
    return;
  }
  // Truncation toward zero, read as unsigned.
  const uint32_t i = uint32_t(x >= 0.0f ? int32_t(x) : 0);
  // A NaN fails both range tests above and arrives here with i = 0. Its cell is therefore valid,
  // while r0 and the noise become NaN.
  b0 = i % mSize;
  b1 = (i + 1) % mSize;
  r0 = x - float(i);
  r1 = r0 - 1.0f;
}

// Each neighbour contributes its gradient times the distance to it, and the weight of r0 blends
// the two. With gradients 0.5 and -0.2, r0 = 0.25 and a weight of 0.25, u is 0.125, v is 0.15 and
// the result is 0.13125.
float OvPerlinNoise::getNoise(float x) const
{
  if (mSize == 0 || mIndices == nullptr || mVectors1 == nullptr)
    return 0.0f;
  uint32_t b0, b1;
  float r0, r1;
  setupFromFloating(x, b0, b1, r0, r1);
  const float s = mWeight(r0);
  const float u = r0 * mVectors1[mIndices[b0]];
  const float v = r1 * mVectors1[mIndices[b1]];
  return u + s * (v - u);
}

// Blends the gradients at the four corners of the cell that holds the point. Without a
// two-dimensional table the result is 0.
float OvPerlinNoise::getNoise(float x, float y) const
{
  if (mSize == 0 || mIndices == nullptr || mVectors2 == nullptr)
    return 0.0f;
  uint32_t bx0, bx1, by0, by1;
  float rx0, rx1, ry0, ry1;
  setupFromFloating(x, bx0, bx1, rx0, rx1);
  setupFromFloating(y, by0, by1, ry0, ry1);
  const float sx = mWeight(rx0);
  const float sy = mWeight(ry0);
  // The x index is looked up first and the y index added to the result, so a corner's gradient
  // depends on both. In the fixed tables the cell at (0, 0) has i = 71 and j = 82, which lead to
  // vectors 13, 97, 39 and 87.
  const uint32_t i = mIndices[bx0];
  const uint32_t j = mIndices[bx1];
  // Both terms are below mSize, so the sum is at most 2 * mSize - 2 and stays within the copied
  // part: 198 of 202 entries for a size of 100.
  const uint32_t b00 = mIndices[i + by0];
  const uint32_t b10 = mIndices[j + by0];
  const uint32_t b01 = mIndices[i + by1];
  const uint32_t b11 = mIndices[j + by1];
  // First along x, once for the lower and once for the upper edge of the cell, then along y
  // between the two. Each corner must be paired with the distances measured from that same corner,
  // or the noise would jump at the cell borders.
  const float a = lerp(sx, dot2(b00, rx0, ry0), dot2(b10, rx1, ry0));
  const float b = lerp(sx, dot2(b01, rx0, ry1), dot2(b11, rx1, ry1));
  return lerp(sy, a, b);
}

float OvPerlinNoise::getNoise(float, float, float) const
{
  return 0.0f;
}

} // namespace OvGraphics
