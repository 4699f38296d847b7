#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace OvFoundation;

namespace {

const double cSqrtHalf = 0.7071067811865476;

typedef double Rows[4][4];

// The row-major array of a matrix given by its rows' 3x3 block and translation.
struct Affine
{
  double m[3][3];
  double t[3];

  void toRows(Rows& A) const
  {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        A[r][c] = r == 3 ? (c == 3 ? 1.0 : 0.0) : (c == 3 ? t[r] : m[r][c]);
  }
};

// T·F·R·U·K·Uᵀ rebuilt from the parts, column by column.
void recompose(const AffinePartsD& parts, Rows& A)
{
  const OvVec3<double> k(parts.stretch.x, parts.stretch.y, parts.stretch.z);
  for (int c = 0; c < 3; ++c) {
    OvVec3<double> e;
    e[unsigned(c)] = 1.0;
    OvVec3<double> v = parts.stretchRotation.getInverse().rotate(e);
    v.scale(k);
    v = parts.rotation.rotate(parts.stretchRotation.rotate(v)) * parts.sign;
    for (int r = 0; r < 3; ++r)
      A[r][c] = v[unsigned(r)];
  }
  A[0][3] = parts.translation.x;
  A[1][3] = parts.translation.y;
  A[2][3] = parts.translation.z;
  for (int c = 0; c < 4; ++c)
    A[3][c] = c == 3 ? 1.0 : 0.0;
}

double largestDifference(const Rows& a, const Rows& b)
{
  double largest = 0.0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      largest = std::max(largest, std::fabs(a[r][c] - b[r][c]));
  return largest;
}

bool isFinite(const OvQuat<double>& q)
{
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool isFinite(const AffinePartsD& parts)
{
  return isFinite(parts.translation) && isFinite(parts.rotation) && isFinite(parts.stretchRotation) &&
         isFinite(parts.stretch) && std::isfinite(parts.sign);
}

// The parts of the matrix, whose rows are left in A.
AffinePartsD decompose(const Affine& matrix, Rows& A)
{
  matrix.toRows(A);
  AffinePartsD parts;
  decomp_affine(A, &parts);
  return parts;
}

// The sizes of the stretch factors, in ascending order.
std::vector<double> stretchSizes(const AffinePartsD& parts)
{
  std::vector<double> sizes = {std::fabs(parts.stretch.x), std::fabs(parts.stretch.y), std::fabs(parts.stretch.z)};
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// A rotation matrix equals that of q or −q; compares the turn, not the sign.
void expectSameRotation(const OvQuat<double>& actual, const OvQuat<double>& expected, double tolerance)
{
  const double d = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
  EXPECT_NEAR(std::fabs(d), 1.0, tolerance) << actual << " against " << expected;
}

} // namespace

TEST(OvAffineDecompositionTest, PartsOfSimpleTransforms)
{
  struct Case
  {
    const char* name;
    Affine matrix;
    OvQuat<double> translation;
    OvQuat<double> rotation;
    // Sorted, since the stretch rotation decides their order.
    std::vector<double> stretch;
    double sign;
  };
  const Case cases[] = {
      {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}, {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, 1.0},
      {"uniform scale and translation",
       {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {1, 2, 3}},
       {1, 2, 3, 0},
       {0, 0, 0, 1},
       {2, 2, 2},
       1.0},
      // F·R = −Rx(π) is the mirror.
      {"mirror in x", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}, {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, -1.0},
      {"quarter turn about z after the scale (1, 2, 3)",
       {{{0, -2, 0}, {1, 0, 0}, {0, 0, 3}}, {0, 0, 0}},
       {0, 0, 0, 0},
       {0, 0, cSqrtHalf, cSqrtHalf},
       {1, 2, 3},
       1.0},
      // A trace of −1 takes the quaternion from the largest diagonal element.
      {"half turn about x",
       {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {4, 5, 6}},
       {4, 5, 6, 0},
       {1, 0, 0, 0},
       {1, 1, 1},
       1.0},
      {"mirror through the origin",
       {{{-3, 0, 0}, {0, -3, 0}, {0, 0, -3}}, {0, 0, 0}},
       {0, 0, 0, 0},
       {0, 0, 0, 1},
       {3, 3, 3},
       -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows A;
    const AffinePartsD parts = decompose(c.matrix, A);
    EXPECT_EQ(parts.translation, c.translation);
    expectSameRotation(parts.rotation, c.rotation, 1e-15);
    std::vector<double> stretch = {parts.stretch.x, parts.stretch.y, parts.stretch.z};
    std::sort(stretch.begin(), stretch.end());
    for (size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(stretch[k], c.stretch[k], 1e-15);
    EXPECT_EQ(parts.stretch.w, 1.0);
    EXPECT_EQ(parts.sign, c.sign);
    Rows rebuilt;
    recompose(parts, rebuilt);
    EXPECT_LT(largestDifference(A, rebuilt), 1e-14);
  }
}

TEST(OvAffineDecompositionTest, IdentityPartsAreExact)
{
  Rows A;
  Affine{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}.toRows(A);
  AffinePartsD parts;
  decomp_affine(A, &parts);
  EXPECT_EQ(parts.rotation, OvQuat<double>(0, 0, 0, 1));
  EXPECT_EQ(parts.stretch, OvQuat<double>(1, 1, 1, 1));
  expectSameRotation(parts.stretchRotation, OvQuat<double>(), 0.0);
}

// Rotations, non-uniform scales along turned axes, shears and mirrors rebuild the matrix.
TEST(OvAffineDecompositionTest, RoundTripsRebuildTheMatrix)
{
  const Affine cases[] = {
      {{{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},       // shear of x by y
      {{{1, 0, 0}, {0.3, 1, 0}, {-0.7, 0.2, 1}}, {1, -2, 3}}, // shears and a translation
      {{{2, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {0, 0, 0}},         // two equal factors
      {{{0, 0, 5}, {0, 7, 0}, {5, 0, 0}}, {0, 0, 0}},         // a mirror with two equal factors
      {{{0.2, -1.3, 0.4}, {2.1, 0.3, -0.5}, {0.1, 0.6, 1.7}}, {10, 20, 30}},
      {{{-0.2, 1.3, 0.4}, {2.1, 0.3, -0.5}, {0.1, 0.6, 1.7}}, {0, 0, 0}}, // mirroring
      {{{1e-3, 0, 0}, {0, 1e3, 0}, {0, 0, 1}}, {0, 0, 0}},                // badly conditioned
      {{{3, 1, 1}, {1, 3, 1}, {1, 1, 3}}, {0, 0, 0}},                     // stretch along a diagonal
  };
  for (const Affine& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m[0][0] << ' ' << c.m[0][1] << ' ' << c.m[1][0]);
    Rows A;
    c.toRows(A);
    AffinePartsD parts;
    decomp_affine(A, &parts);
    EXPECT_NEAR(parts.rotation.getLength(), 1.0, 1e-14);
    EXPECT_NEAR(parts.stretchRotation.getLength(), 1.0, 1e-14);
    Rows rebuilt;
    recompose(parts, rebuilt);
    EXPECT_LT(largestDifference(A, rebuilt), 1e-12);
  }
}

// Among the equivalent orientations of the stretch axes the one nearest the identity is
// chosen: axes may be permuted, and turned freely about a repeated factor.
TEST(OvAffineDecompositionTest, StretchRotationIsSnuggled)
{
  // Distinct factors (1, 2, 4) along axes turned by a quarter turn about z and 0.2 more
  // about another axis: a permutation takes the quarter turn away.
  const OvQuat<double> small(OvVec3<double>(0.3, 0.4, 0.866).normalized(), 0.2);
  const OvQuat<double> turned = OvQuat<double>(OvVec3<double>(0, 0, 1), 1.5707963267948966) * small;
  OvMat4<double> m;
  m.setTransform(OvVec3<double>(), OvVec3<double>(), OvQuat<double>(), OvVec3<double>(1, 2, 4), turned);
  Affine distinct;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      distinct.m[r][c] = m(unsigned(r), unsigned(c));
    distinct.t[r] = 0.0;
  }
  struct Case
  {
    const char* name;
    Affine matrix;
    double w;
  };
  const Case cases[] = {
      {"distinct factors", distinct, std::cos(0.1)},
      // Factors (4, 2, 2), the 4 along the diagonal of x and y: the nearest orientation
      // turns one axis by 45° onto it.
      {"two equal factors", {{{3, 1, 0}, {1, 3, 0}, {0, 0, 2}}, {0, 0, 0}}, std::cos(3.141592653589793 / 8.0)},
      {"three equal factors", {{{0, -3, 0}, {3, 0, 0}, {0, 0, 3}}, {0, 0, 0}}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows A;
    const AffinePartsD parts = decompose(c.matrix, A);
    EXPECT_NEAR(std::fabs(parts.stretchRotation.w), c.w, 1e-12) << parts.stretchRotation;
    Rows rebuilt;
    recompose(parts, rebuilt);
    EXPECT_LT(largestDifference(A, rebuilt), 1e-12);
  }
}

// Singular blocks take the rank-2 and rank-1 treatments, whose orthogonal factor may be a
// reflection: the sign then takes the mirror, so that the parts still rebuild the matrix
// with a unit rotation.
TEST(OvAffineDecompositionTest, SingularMatricesRebuildFromFiniteParts)
{
  struct Case
  {
    const char* name;
    Affine matrix;
    std::vector<double> stretch;
  };
  const Case cases[] = {
      {"zero column, rank 2", {{{2, 0, 0}, {0, 3, 0}, {0, 0, 0}}, {1, 2, 3}}, {0, 2, 3}},
      {"mirrored, zero column", {{{-2, 0, 0}, {0, 3, 0}, {0, 0, 0}}, {0, 0, 0}}, {0, 2, 3}},
      {"turned, zero row", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, 0}}, {0, 1, 1}},
      {"dependent columns, rank 2", {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}, {0, 0, 0}}, {0, 1, 5}},
      {"rank 1", {{{2, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}}, {0, 0, 2}},
      {"zero block", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {7, 8, 9}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows A;
    const AffinePartsD parts = decompose(c.matrix, A);
    EXPECT_TRUE(isFinite(parts));
    const std::vector<double> stretch = stretchSizes(parts);
    for (size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(stretch[k], c.stretch[k], 1e-14);
    EXPECT_EQ(parts.translation, OvQuat<double>(c.matrix.t[0], c.matrix.t[1], c.matrix.t[2], 0.0));
    EXPECT_NEAR(parts.rotation.getLength(), 1.0, 1e-15);
    Rows rebuilt;
    recompose(parts, rebuilt);
    EXPECT_LT(largestDifference(A, rebuilt), 1e-14);
  }
}

// Blocks scaled far from 1, on one axis or on all, decompose into finite parts: the Newton
// iteration's determinant and norm products, and the reflectors of a block whose
// determinant underflows, would otherwise overflow or underflow into NaN.
TEST(OvAffineDecompositionTest, ScalesFarFromOneGiveFiniteParts)
{
  struct Case
  {
    const char* name;
    Affine matrix;
    std::vector<double> stretch; // ascending
  };
  const Case cases[] = {
      {"one tiny axis", {{{1e-200, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}}, {1e-200, 1, 1}},
      {"two tiny axes", {{{1e-200, 0, 0}, {0, 1e-200, 0}, {0, 0, 1}}, {0, 0, 0}}, {1e-200, 1e-200, 1}},
      {"all tiny", {{{1e-110, 0, 0}, {0, 1e-110, 0}, {0, 0, 1e-110}}, {0, 0, 0}}, {1e-110, 1e-110, 1e-110}},
      {"one huge axis", {{{1e200, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}, {1, 1, 1e200}},
      {"all huge", {{{1e110, 0, 0}, {0, 1e110, 0}, {0, 0, 1e110}}, {0, 0, 0}}, {1e110, 1e110, 1e110}},
      {"turned, one tiny axis", {{{0, -2, 0}, {1e-150, 0, 0}, {0, 0, 3}}, {0, 0, 0}}, {1e-150, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows A;
    const AffinePartsD parts = decompose(c.matrix, A);
    EXPECT_TRUE(isFinite(parts));
    const std::vector<double> stretch = stretchSizes(parts);
    for (size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(stretch[k], c.stretch[k], 1e-12 * c.stretch[k]);
    EXPECT_NEAR(parts.rotation.getLength(), 1.0, 1e-15);
    Rows rebuilt;
    recompose(parts, rebuilt);
    EXPECT_LT(largestDifference(A, rebuilt), 1e-14 * c.stretch[2]);
  }

  struct FloatCase
  {
    const char* name;
    float scale[3];
  };
  const FloatCase floats[] = {
      {"one tiny axis", {1e-30f, 1, 1}},   {"all tiny", {1e-15f, 1e-15f, 1e-15f}}, {"one huge axis", {1e30f, 1, 1}},
      {"all huge", {1e15f, 1e15f, 1e15f}}, {"one subnormal axis", {1e-40f, 1, 1}},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.name);
    const float A[4][4] = {{c.scale[0], 0, 0, 0}, {0, c.scale[1], 0, 0}, {0, 0, c.scale[2], 0}, {0, 0, 0, 1}};
    AffinePartsF parts;
    decomp_affine(A, &parts);
    std::vector<float> stretch = {parts.stretch.x, parts.stretch.y, parts.stretch.z};
    std::vector<float> expected(c.scale, c.scale + 3);
    std::sort(stretch.begin(), stretch.end());
    std::sort(expected.begin(), expected.end());
    for (size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(stretch[k], expected[k], 1e-5f * expected[k]) << k;
    EXPECT_EQ(parts.sign, 1.0f);
    EXPECT_NEAR(parts.rotation.getLength(), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(parts.rotation.w), 1.0f, 1e-6f);
  }
}

TEST(OvAffineDecompositionTest, FloatMatricesDecomposeAlike)
{
  const float A[4][4] = {{0.2f, -1.3f, 0.4f, 1.0f}, {2.1f, 0.3f, -0.5f, 2.0f}, {0.1f, 0.6f, 1.7f, 3.0f}, {0, 0, 0, 1}};
  AffinePartsF single;
  decomp_affine(A, &single);
  Rows D;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      D[r][c] = double(A[r][c]);
  AffinePartsD parts;
  decomp_affine(D, &parts);
  EXPECT_EQ(single.sign, float(parts.sign));
  EXPECT_NEAR(single.rotation.x, parts.rotation.x, 1e-5);
  EXPECT_NEAR(single.rotation.w, parts.rotation.w, 1e-5);
  EXPECT_NEAR(single.stretch.x, parts.stretch.x, 1e-5);
  EXPECT_NEAR(single.stretch.y, parts.stretch.y, 1e-5);
  EXPECT_NEAR(single.stretch.z, parts.stretch.z, 1e-5);
}

TEST(OvAffineDecompositionTest, DecomposeMatrixReadsTheStorageOrder)
{
  // Column-major: the translation is in elements 12 to 14.
  const double values[16] = {0, 1, 0, 0, -2, 0, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1};
  OvVec3<double> translation;
  OvQuat<double> rotation;
  OvVec3<double> scale;
  OvQuat<double> orientation;
  bool unitScale = true;
  decomposeMatrix(values, false, unitScale, translation, rotation, scale, orientation);
  EXPECT_EQ(translation, OvVec3<double>(4, 5, 6));
  expectSameRotation(rotation, OvQuat<double>(0, 0, cSqrtHalf, cSqrtHalf), 1e-15);
  EXPECT_FALSE(unitScale);

  // A marked identity is not read at all and leaves the flag alone.
  const double garbage[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  unitScale = false;
  decomposeMatrix(garbage, true, unitScale, translation, rotation, scale, orientation);
  EXPECT_FALSE(unitScale);
  EXPECT_EQ(translation, OvVec3<double>());
  EXPECT_EQ(rotation, OvQuat<double>());
  EXPECT_EQ(scale, OvVec3<double>(1, 1, 1));
  EXPECT_EQ(orientation, OvQuat<double>());

  // A mirror gives a negative scale.
  const double mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  decomposeMatrix(mirror, false, unitScale, translation, rotation, scale, orientation);
  EXPECT_EQ(scale, OvVec3<double>(-1, -1, -1));
  EXPECT_FALSE(unitScale);
}
