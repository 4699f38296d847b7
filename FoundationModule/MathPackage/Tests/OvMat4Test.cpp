#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>
#include <vector>

using namespace OvFoundation;

namespace {

template <class T> OvMat4<T> fromRows(const std::vector<T>& rows)
{
  OvMat4<T> m;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      m(r, c) = rows[r * 4 + c];
  return m;
}

template <class T> void expectNear(const OvMat4<T>& a, const OvMat4<T>& b, double tolerance)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(double(a(r, c)), double(b(r, c)), tolerance) << "(" << r << ", " << c << ")";
}

// A rigid matrix: a quarter turn about Z and a translation, both flags as the setters keep them.
OvMat4<double> rigidMatrix()
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(OvVec3<double>(0, 0, 1), M_PI / 2));
  m.setTranslation(OvVec3<double>(1, 2, 3));
  return m;
}

} // namespace

TEST(OvMat4Test, DefaultIsFlaggedIdentityAndWritesClearFlags)
{
  OvMat4<float> m;
  EXPECT_TRUE(m.isIdentity());
  EXPECT_TRUE(m.isRotation());
  EXPECT_TRUE(OvMat4<float>::cIdentity.isIdentity() && OvMat4<float>::cIdentity.isRotation());
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(m.getValue()[k], (k % 5 == 0) ? 1.0f : 0.0f);

  m(0, 3) = 5; // still a rotation part of identity, but nothing is known any more
  EXPECT_FALSE(m.isIdentity());
  EXPECT_FALSE(m.isRotation());
  EXPECT_EQ(m.getValue()[12], 5.0f); // translation in the last column
  EXPECT_EQ(m.getTranslation(), OvVec3<float>(5, 0, 0));
}

TEST(OvMat4Test, WritableAccessClearsTheFlagsWithoutAWrite)
{
  OvMat4<double> m;
  const OvMat4<double>& constant = m;
  EXPECT_EQ(constant(1, 2), 0.0);
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
  m(1, 2);
  EXPECT_FALSE(m.isIdentity());
  EXPECT_FALSE(m.isRotation());
  EXPECT_EQ(m, OvMat4<double>()); // the elements are still those of the identity
  m.identity();
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
}

TEST(OvMat4Test, DeterminantExpandsAlongTheFirstRow)
{
  struct Case
  {
    const char* name;
    std::vector<double> rows;
    double expected;
  };
  const std::vector<Case> cases = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
      {"scaling", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, 24},
      {"translation", {1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1}, 1},
      // One exchange of two rows: the sign of every odd cofactor matters.
      {"swap", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1},
      {"cycle", {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, -1},
      {"general", {1, 2, 0, 3, 0, 1, 4, -1, 5, 0, 1, 2, 2, 1, 0, 1}, -52},
      {"singular", {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fromRows<double>(c.rows).getDeterminant(), c.expected) << c.name;
    std::vector<float> rows(c.rows.begin(), c.rows.end());
    EXPECT_EQ(fromRows<float>(rows).getDeterminant(), float(c.expected)) << c.name;
  }
  EXPECT_EQ(OvMat4<float>::cIdentity.getDeterminant(), 1.0f);
}

TEST(OvMat4Test, InverseOfARigidMatrixKeepsTheRotationFlag)
{
  const OvMat4<double> m = rigidMatrix();
  ASSERT_TRUE(m.isRotation());
  ASSERT_FALSE(m.isIdentity());

  OvMat4<double> inverse;
  m.getInverse(inverse);
  EXPECT_TRUE(inverse.isRotation());
  EXPECT_FALSE(inverse.isIdentity());
  // Rᵀ is a quarter turn back; -Rᵀ·(1, 2, 3) = (-2, 1, -3).
  expectNear(inverse, fromRows<double>({0, 1, 0, -2, -1, 0, 0, 1, 0, 0, 1, -3, 0, 0, 0, 1}), 1e-15);

  OvMat4<double> product;
  product.multiply(m, inverse);
  expectNear(product, OvMat4<double>(), 1e-15);
}

TEST(OvMat4Test, InverseOfAGeneralMatrixClearsTheFlags)
{
  const OvMat4<double> m = fromRows<double>({2, 0, 0, 1, 0, 4, 0, 1, 0, 0, 8, 1, 0, 0, 0, 1});
  OvMat4<double> inverse;
  m.getInverse(inverse);
  EXPECT_FALSE(inverse.isIdentity());
  EXPECT_FALSE(inverse.isRotation());
  expectNear(inverse, fromRows<double>({0.5, 0, 0, -0.5, 0, 0.25, 0, -0.25, 0, 0, 0.125, -0.125, 0, 0, 0, 1}), 0);

  // A general matrix with a rotation and a shear, checked against its product.
  const OvMat4<double> g = fromRows<double>({1, 2, 0, 3, 0, 1, 4, -1, 5, 0, 1, 2, 0, 0, 0, 1});
  OvMat4<double> gi = g;
  gi.invert();
  OvMat4<double> product;
  product.multiply(g, gi);
  expectNear(product, OvMat4<double>(), 1e-14);

  OvMat4<double> adjugate;
  g.getAdjugate(adjugate);
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_NEAR(adjugate.getValue()[k] / g.getDeterminant(), gi.getValue()[k], 1e-15);
}

// Nearly singular matrices keep full relative accuracy where the closed form allows it: the
// expected inverses are written out by hand, not taken from the code.
TEST(OvMat4Test, InverseOfNearlySingularMatrices)
{
  struct Case
  {
    const char* name;
    std::vector<double> rows;
    std::vector<double> inverse;
  };
  const double e = 1e-9;
  const std::vector<Case> cases = {
      // Two nearly equal rows in the upper block: det = e.
      {"nearly equal rows",
       {1, 1, 0, 2, 1, 1 + e, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {(1 + e) / e, -1 / e, 0, -2 * (1 + e) / e, -1 / e, 1 / e, 0, 2 / e, 0, 0, 1, 0, 0, 0, 0, 1}},
      // A tiny scale on one axis: det = 1e-12.
      {"a tiny scale",
       {1e-12, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {1e12, 0, 0, -1e12, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      // A huge shear: det = 1 but the elements span twelve orders of magnitude.
      {"a huge shear",
       {1, 1e6, 0, 0, 0, 1, 1e6, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       {1, -1e6, 1e12, 0, 0, 1, -1e6, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvMat4<double> m = fromRows<double>(c.rows);
    OvMat4<double> inverse;
    m.getInverse(inverse);
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned k = 0; k < 4; ++k) {
        const double expected = c.inverse[r * 4 + k];
        EXPECT_NEAR(inverse(r, k), expected, 1e-6 * std::max(1.0, std::fabs(expected))) << "(" << r << ", " << k << ")";
      }
    // The bottom row of an affine matrix comes back exact.
    EXPECT_EQ(inverse(3, 0), 0.0);
    EXPECT_EQ(inverse(3, 3), 1.0);
  }
}

TEST(OvMat4Test, InverseOfTheIdentityFlagAndOfTheZeroMatrix)
{
  OvMat4<float> out = fromRows<float>(std::vector<float>(16, 3.0f));
  OvMat4<float>().getInverse(out);
  EXPECT_TRUE(out.isIdentity() && out.isRotation());
  EXPECT_EQ(out, OvMat4<float>());

  OvMat4<float> zero = fromRows<float>(std::vector<float>(16, 0.0f));
  zero.invert();
  for (unsigned k = 0; k < 16; ++k) {
    if (k != 3 && k != 7 && k != 11 && k != 15) {
      EXPECT_FALSE(std::isfinite(zero.getValue()[k])) << k;
    }
  }
}

TEST(OvMat4Test, InverseOfAnAlmostAffineMatrixHasAnExactBottomRow)
{
  const double tiny = std::numeric_limits<double>::denorm_min();
  // The bottom row is (0, 0, 0, 1) within 4 units in the last place.
  OvMat4<double> m = fromRows<double>({2, 1, 0, 3, 0, 3, 0, 1, 1, 0, 4, 2, tiny, -tiny, 0, std::nextafter(1.0, 2.0)});
  ASSERT_TRUE(m.is3D());
  OvMat4<double> inverse;
  m.getInverse(inverse);
  EXPECT_EQ(inverse(3, 0), 0.0);
  EXPECT_EQ(inverse(3, 1), 0.0);
  EXPECT_EQ(inverse(3, 2), 0.0);
  EXPECT_EQ(inverse(3, 3), 1.0);

  // A projection keeps its computed bottom row.
  const OvMat4<double> projection = fromRows<double>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0});
  EXPECT_FALSE(projection.is3D());
  projection.getInverse(inverse);
  EXPECT_NEAR(inverse(3, 2), -1.0 / 2.2, 1e-15);
  EXPECT_NEAR(inverse(3, 3), 1.2 / 2.2, 1e-15);
}

TEST(OvMat4Test, Is3DToleratesFourUnitsInTheLastPlace)
{
  struct Case
  {
    float m30;
    float m33;
    bool expected;
  };
  float up4 = 1.0f;
  for (int i = 0; i < 4; ++i)
    up4 = std::nextafter(up4, 2.0f);
  const std::vector<Case> cases = {
      {0, 1, true},
      {0, std::nextafter(1.0f, 2.0f), true},
      {0, up4, true},
      {0, std::nextafter(up4, 2.0f), false},
      {-std::numeric_limits<float>::denorm_min() * 4, 1, true},
      {1e-30f, 1, false},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    OvMat4<float> m;
    m(3, 0) = c.m30;
    m(3, 3) = c.m33;
    EXPECT_EQ(m.is3D(), c.expected) << c.m30 << " " << c.m33;
  }
}

TEST(OvMat4Test, RearrangingKeepsFlagsTruthful)
{
  OvMat4<double> m;
  m.swapRows(1, 1);
  m.swapColumns(3, 3);
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
  m.swapRows(0, 1);
  EXPECT_FALSE(m.isIdentity() || m.isRotation());
  EXPECT_EQ(m(0, 1), 1.0);
  EXPECT_EQ(m(1, 0), 1.0);

  OvMat4<double> n = fromRows<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  n.swapColumns(0, 3);
  expectNear(n, fromRows<double>({4, 2, 3, 1, 8, 6, 7, 5, 12, 10, 11, 9, 16, 14, 15, 13}), 0);
  n.transpose();
  EXPECT_EQ(n(3, 0), 1.0);
  EXPECT_EQ(n(0, 3), 16.0);

  OvMat4<double> identity;
  identity.transpose();
  EXPECT_TRUE(identity.isIdentity() && identity.isRotation());

  OvMat4<double> rigid = rigidMatrix();
  rigid.transpose();
  EXPECT_FALSE(rigid.isRotation());
  EXPECT_EQ(rigid(3, 0), 1.0);
}

TEST(OvMat4Test, EulerAngles)
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(OvVec3<double>(0.3, 0.2, 0.1)));
  const OvVec3<double> angles = m.getEulerAngles();
  EXPECT_NEAR(angles.x, 0.3, 1e-12);
  EXPECT_NEAR(angles.y, 0.2, 1e-12);
  EXPECT_NEAR(angles.z, 0.1, 1e-12);

  OvMat4<double> rx;
  rx.setRotation(OvQuat<double>(OvVec3<double>(1, 0, 0), M_PI / 2));
  const OvVec3<double> lock = rx.getEulerAngles();
  EXPECT_NEAR(lock.y, M_PI / 2, 1e-7);
  EXPECT_EQ(lock.z, 0.0);
  EXPECT_NEAR(lock.x, 0.0, 1e-12);
}

// Two tilts about x that make a quarter turn together are Rx(π/2), whose Euler angles are
// (0, π/2, 0); their product's m(1,2) may come out a rounding below -1. Near the lock the
// second angle holds about the square root of the precision.
template <class T> void expectQuarterTurnFromTwoTilts(double first)
{
  const double tolerance = 2.0 * std::sqrt(double(std::numeric_limits<T>::epsilon()));
  SCOPED_TRACE(first);
  const auto tilt = [](double angle) {
    OvMat4<T> m;
    m(1, 1) = T(std::cos(angle));
    m(1, 2) = T(-std::sin(angle));
    m(2, 1) = T(std::sin(angle));
    m(2, 2) = T(std::cos(angle));
    return m;
  };
  const OvMat4<T> m = tilt(first) * tilt(M_PI / 2 - first);
  const OvVec3<T> angles = m.getEulerAngles();
  EXPECT_NEAR(double(angles.x), 0.0, tolerance);
  EXPECT_NEAR(double(angles.y), M_PI / 2, tolerance);
  EXPECT_EQ(double(angles.z), 0.0);
}

TEST(OvMat4Test, EulerAnglesOfARotationJustBeyondTheLock)
{
  for (int step : {24, 32, 45, 1000})
    expectQuarterTurnFromTwoTilts<float>(M_PI / 2 * step / 2000.0);
  for (int step : {27, 29, 40, 1000})
    expectQuarterTurnFromTwoTilts<double>(M_PI / 2 * step / 2000.0);
}

// Storing the flag writes into the matrix, so it cannot be called on a constant one such as
// cIdentity (which may sit in read-only memory and is shared by every user).
static_assert(!std::is_invocable<decltype(&OvMat4<float>::storeFlagsBeforeSaving), const OvMat4<float>&>::value,
              "storeFlagsBeforeSaving needs a writable matrix");

TEST(OvMat4Test, SavedFlagsTravelInTheLowestBitOfTheLastElement)
{
  OvMat4<float> rigid;
  rigid.setRotation(OvQuat<float>(0, 0, 0, 1));
  rigid.setTranslation(OvVec3<float>(1, 2, 3));
  ASSERT_TRUE(rigid.isRotation());
  ASSERT_FALSE(rigid.isIdentity());
  rigid.storeFlagsBeforeSaving();
  EXPECT_EQ(rigid.getValue()[15], std::nextafter(1.0f, 2.0f));
  EXPECT_TRUE(rigid.isRotation());

  OvMat4<float> loaded = rigid;
  loaded.checkFlagsAfterLoading();
  EXPECT_EQ(loaded.getValue()[15], 1.0f);
  EXPECT_FALSE(loaded.isRotation());
  EXPECT_FALSE(loaded.isIdentity()); // the translation is not the identity's

  OvMat4<double> identity;
  identity.storeFlagsBeforeSaving();
  identity.checkFlagsAfterLoading();
  EXPECT_EQ(identity.getValue()[15], 1.0);
  EXPECT_TRUE(identity.isIdentity());
  EXPECT_FALSE(identity.isRotation());

  // Without the rotation flag nothing changes.
  OvMat4<double> general = fromRows<double>({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  general.storeFlagsBeforeSaving();
  EXPECT_EQ(general(3, 3), 1.0);

  OvMat4<int> integer;
  integer.storeFlagsBeforeSaving();
  EXPECT_EQ(integer.getValue()[15], 1); // 1 already has its lowest bit set
  integer.checkFlagsAfterLoading();
  EXPECT_EQ(integer.getValue()[15], 0);
  EXPECT_FALSE(integer.isIdentity());
}

TEST(OvMat4Test, LoadingRecomputesTheIdentityFlagExactly)
{
  const float above1 = std::nextafter(1.0f, 2.0f);
  struct Case
  {
    const char* name;
    std::vector<float> rows;
    bool identity;
    float m33;
  };
  const std::vector<Case> cases = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true, 1},
      {"saved rotation bit", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, above1}, true, 1},
      {"negative zero", {1, -0.0f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true, 1},
      {"last element", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, false, 2},
      {"first element", {std::nextafter(1.0f, 0.0f), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false, 1},
      {"bottom row", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1e-30f, 0, 1}, false, 1},
      // An odd pattern loses its lowest bit whether or not it came from a saved flag.
      {"odd last element", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, std::nextafter(3.0f, 4.0f)}, false, 3},
  };
  for (const Case& c : cases) {
    OvMat4<float> m = fromRows<float>(c.rows);
    m.checkFlagsAfterLoading();
    EXPECT_EQ(m.isIdentity(), c.identity) << c.name;
    EXPECT_FALSE(m.isRotation()) << c.name;
    EXPECT_EQ(m(3, 3), c.m33) << c.name;
  }

  // A loaded identity never claims to be a rotation, not even a flagged one.
  OvMat4<float> identity;
  identity.checkFlagsAfterLoading();
  EXPECT_TRUE(identity.isIdentity());
  EXPECT_FALSE(identity.isRotation());
}

TEST(OvMat4Test, DoubleMatricesSaveTheFlagInTheLowest64BitPattern)
{
  OvMat4<double> rigid = rigidMatrix();
  ASSERT_TRUE(rigid.isRotation());
  rigid.storeFlagsBeforeSaving();
  EXPECT_EQ(rigid.getValue()[15], std::nextafter(1.0, 2.0));
  rigid.storeFlagsBeforeSaving(); // the OR does not accumulate
  EXPECT_EQ(rigid.getValue()[15], std::nextafter(1.0, 2.0));
  EXPECT_TRUE(rigid.is3D()); // one unit in the last place away from an affine matrix
  rigid.checkFlagsAfterLoading();
  EXPECT_EQ(rigid.getValue()[15], 1.0);
  EXPECT_EQ(rigid, rigidMatrix());
}

TEST(OvMat4Test, ScalingAnIdentity)
{
  OvMat4<double> m;
  m.setTranslation(OvVec3<double>(1, 1, 1));
  m.scale(OvVec3<double>(2, 2, 2));
  EXPECT_FALSE(m.isIdentity() || m.isRotation());
  EXPECT_EQ(m.getTranslation(), OvVec3<double>(1, 1, 1)); // the translation is not scaled
  OvMat4<double> inverse;
  m.getInverse(inverse);
  OvVec3<double> p;
  inverse.transformVector(OvVec3<double>(2, 4, 6), p);
  EXPECT_EQ(p, OvVec3<double>(1, 2, 3));
}

TEST(OvMat4Test, AffineProduct)
{
  const OvMat4<double> a = fromRows<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 7, 7, 7, 7});
  const OvMat4<double> b = fromRows<double>({2, 0, 1, 1, 0, 1, 0, 2, 1, 0, 3, 3, 9, 9, 9, 9});

  // An identity operand is copied with its flags.
  OvMat4<double> p;
  p.multiply(OvMat4<double>(), b);
  EXPECT_EQ(p, b);
  EXPECT_FALSE(p.isIdentity());
  EXPECT_EQ(p(3, 0), 9.0); // copied as it is, bottom row included
  p.multiply(rigidMatrix(), OvMat4<double>());
  EXPECT_TRUE(p.isRotation());

  // The operands' bottom rows are read as (0, 0, 0, 1) and the result's is set so.
  p.multiply(a, b);
  expectNear(p, fromRows<double>({5, 2, 10, 18, 17, 6, 26, 46, 29, 10, 42, 74, 0, 0, 0, 1}), 0);
  EXPECT_FALSE(p.isIdentity() || p.isRotation());

  // Rigid only when both are.
  const OvMat4<double> r = rigidMatrix();
  p.multiply(r, r);
  EXPECT_TRUE(p.isRotation());
  EXPECT_FALSE(p.isIdentity());
  p.multiply(r, b);
  EXPECT_FALSE(p.isRotation());

  // The receiver may be an operand.
  OvMat4<double> c = a;
  c *= b;
  OvMat4<double> d = b;
  d.preMultiply(a);
  OvMat4<double> e;
  e.multiply(a, b);
  EXPECT_EQ(c, e);
  EXPECT_EQ(d, e);
  EXPECT_EQ(a * b, e);
}

TEST(OvMat4Test, FullProductReadsBothBottomRows)
{
  const OvMat4<double> a = fromRows<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 7, 7, 7, 7});
  const OvMat4<double> b = fromRows<double>({2, 0, 1, 1, 0, 1, 0, 2, 1, 0, 3, 3, 9, 9, 9, 9});
  const OvMat4<double> p = fullProduct(a, b);
  expectNear(p, fromRows<double>({41, 38, 46, 50, 89, 78, 98, 110, 137, 118, 150, 170, 84, 70, 91, 105}), 0);
  EXPECT_FALSE(p.isIdentity() || p.isRotation());

  // With affine operands it agrees with the affine product; the identity is neutral but not
  // flagged in the result.
  const OvMat4<double> r = rigidMatrix();
  expectNear(fullProduct(r, r), r * r, 1e-12);
  const OvMat4<double> i = fullProduct(OvMat4<double>(), OvMat4<double>());
  EXPECT_EQ(i, OvMat4<double>());
  EXPECT_FALSE(i.isIdentity());

  // A projection's bottom row reaches the result: (0, 0, -1, 0) times a translation by z.
  OvMat4<double> projection;
  projection(3, 2) = -1;
  projection(3, 3) = 0;
  OvMat4<double> lift;
  lift(2, 3) = 5;
  const OvMat4<double> q = fullProduct(projection, lift);
  EXPECT_EQ(q(3, 2), -1.0);
  EXPECT_EQ(q(3, 3), -5.0);

  // Integer instances wrap like the other products.
  OvMat4<int> big;
  big(0, 0) = std::numeric_limits<int>::max();
  const OvMat4<int> twice = fullProduct(big, fromRows<int>({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(twice(0, 0), -2);
}

TEST(OvMat4Test, TransformingPointsAndDirections)
{
  const OvMat4<double> m = rigidMatrix();
  OvVec3<double> p(1, 0, 0);
  m.transformPoint(p, p);
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, 3, 1e-15);
  EXPECT_NEAR(p.z, 3, 1e-15);
  EXPECT_EQ(m * OvVec3<double>(1, 0, 0), p);

  OvVec3<double> v(1, 0, 0);
  m.transformVector(v, v);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_NEAR(v.y, 1, 1e-15);
  EXPECT_EQ(v.z, 0);

  // The bottom row does not divide.
  OvMat4<float> projective;
  projective(3, 3) = 4;
  OvVec3<float> q;
  projective.transformPoint(OvVec3<float>(1, 2, 3), q);
  EXPECT_EQ(q, OvVec3<float>(1, 2, 3));
}

TEST(OvMat4Test, SetRotationNormalisesAndKeepsTheRest)
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(0, 0, 0, 1));
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
  m.setRotation(OvQuat<double>(0, 0, 0, 2)); // normalised by its squared length
  EXPECT_FALSE(m.isIdentity());
  expectNear(m, OvMat4<double>(), 0);

  m.setTranslation(OvVec3<double>(4, 5, 6));
  m.setRotation(OvQuat<double>(0, 0, 2, 2)); // a quarter turn about Z
  EXPECT_TRUE(m.isRotation());
  expectNear(m, fromRows<double>({0, -1, 0, 4, 1, 0, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1}), 1e-15);

  // A projective matrix takes the rotation but is not rigid.
  OvMat4<double> projective = fromRows<double>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0});
  projective.setRotation(OvQuat<double>(0, 0, 0, 1));
  EXPECT_FALSE(projective.isRotation());
}

TEST(OvMat4Test, IntegerInstances)
{
  // Determinant 1: the inverse is exact.
  const OvMat4<int> shear = fromRows<int>({1, 2, 0, 3, 0, 1, 0, -4, 0, 0, 1, 5, 0, 0, 0, 1});
  EXPECT_EQ(shear.getDeterminant(), 1);
  OvMat4<int> inverse;
  shear.getInverse(inverse);
  expectNear(inverse, fromRows<int>({1, -2, 0, -11, 0, 1, 0, 4, 0, 0, 1, -5, 0, 0, 0, 1}), 0);

  // Other inverses truncate toward zero.
  const OvMat4<int> doubling = fromRows<int>({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
  doubling.getInverse(inverse);
  EXPECT_EQ(inverse(0, 0), 0);
  EXPECT_EQ(inverse(3, 3), 1);

  // A singular integer matrix does not trap.
  OvMat4<int64_t> zero = fromRows<int64_t>(std::vector<int64_t>(16, 0));
  zero.invert();
  EXPECT_EQ(zero.getValue()[0], 0);

  // Products wrap in the element width.
  const int64_t big = std::numeric_limits<int64_t>::max();
  OvMat4<int64_t> a;
  a(0, 0) = big;
  OvMat4<int64_t> b;
  b(0, 0) = 2;
  OvMat4<int64_t> p;
  p.multiply(a, b);
  EXPECT_EQ(p(0, 0), -2);
  OvVec3<int> point;
  fromRows<int>({1, 0, 0, std::numeric_limits<int>::max(), 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
      .transformPoint(OvVec3<int>(1, 0, 0), point);
  EXPECT_EQ(point.x, std::numeric_limits<int>::min());
}

TEST(OvMat4Test, FloatAndDoubleConvertWithTheirFlags)
{
  const OvMat4<float> f(rigidMatrix());
  EXPECT_TRUE(f.isRotation());
  EXPECT_FALSE(f.isIdentity());
  EXPECT_EQ(f(0, 3), 1.0f);
  const OvMat4<double> d(OvMat4<float>::cIdentity);
  EXPECT_TRUE(d.isIdentity());
}

TEST(OvMat4Test, Equality)
{
  OvMat4<double> a;
  OvMat4<double> b;
  b(0, 0) = 1; // same elements, flags cleared
  EXPECT_TRUE(a == b);
  b(0, 1) = 0.5;
  EXPECT_TRUE(a != b);
}

TEST(OvMat4Test, TextForm)
{
  std::ostringstream out;
  out << fromRows<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(out.str(), "[ 1 2 3 4]\n[ 5 6 7 8]\n[ 9 10 11 12]\n[ 13 14 15 16]\n");

  const OvMat4<double> m = rigidMatrix();
  std::ostringstream written;
  written.precision(17);
  written << m;
  OvMat4<double> read;
  std::istringstream in(written.str());
  in >> read;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(read, m);
  EXPECT_FALSE(read.isRotation() || read.isIdentity());

  // A read that fails part-way, or runs out of numbers, leaves the matrix and its flags as
  // they were.
  for (const char* damaged : {"7 8 9 x 1 2", "[ 1 0 0 0]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 0 0 0"}) {
    SCOPED_TRACE(damaged);
    OvMat4<float> partial;
    std::istringstream broken(damaged);
    broken >> partial;
    EXPECT_TRUE(broken.fail());
    EXPECT_TRUE(partial.isIdentity());
    EXPECT_TRUE(partial.isRotation());
    expectNear(partial, fromRows<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0);
  }
}
