#include "MathPackage/OvMat3.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMat3TestCases {

using namespace OvFoundation;

namespace {

typedef OvMat3<double> M;

M fromRows(std::vector<double> rows)
{
  M m;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      m(r, c) = rows[r * 3 + c];
  return m;
}

M rotationX(double a)
{
  return fromRows({1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)});
}
M rotationY(double a)
{
  return fromRows({std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)});
}
M rotationZ(double a)
{
  return fromRows({std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1});
}

M product(const M& a, const M& b)
{
  M p;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      p(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c);
  return p;
}

M eulerMatrix(const OvVec3<double>& angles)
{
  return product(product(rotationY(angles.x), rotationX(angles.y)), rotationZ(angles.z));
}

void expectNear(const M& a, const M& b, double tolerance)
{
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "(" << r << ", " << c << ")";
}

} // namespace

TEST(OvMat3Test, DefaultIsFlaggedIdentityAndWritesClearFlags)
{
  M m;
  EXPECT_TRUE(m.isIdentity());
  EXPECT_TRUE(m.isRotation());
  EXPECT_TRUE(M::cIdentity.isIdentity());
  const double expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (unsigned k = 0; k < 9; ++k)
    EXPECT_EQ(m.getValue()[k], expected[k]);

  const M& constant = m;
  EXPECT_EQ(constant(1, 1), 1.0);
  EXPECT_TRUE(m.isIdentity());
  m(1, 1); // a writable access clears the flags even without a write
  EXPECT_FALSE(m.isIdentity());
  EXPECT_FALSE(m.isRotation());
  m.identity();
  EXPECT_TRUE(m.isIdentity() && m.isRotation());

  // Column-major: element (0, 1) is array element 3.
  m(0, 1) = 7;
  EXPECT_EQ(m.getValue()[3], 7.0);
}

TEST(OvMat3Test, DeterminantAndGeneralInverse)
{
  const M a = fromRows({2, 0, 1, 1, 3, 2, 1, 1, 2});
  EXPECT_DOUBLE_EQ(a.getDeterminant(), 6.0);
  EXPECT_DOUBLE_EQ(fromRows({2, 0, 0, 0, 3, 0, 0, 0, 4}).getDeterminant(), 24.0);

  M adjugate;
  a.getAdjoint(adjugate);
  expectNear(adjugate, fromRows({4, 1, -3, 0, 3, -3, -2, -2, 6}), 0);

  M inverse;
  a.getInverse(inverse);
  EXPECT_FALSE(inverse.isIdentity());
  EXPECT_FALSE(inverse.isRotation());
  expectNear(product(a, inverse), M(), 1e-15);

  // Singular: non-finite elements, nothing reported.
  M singular = fromRows({1, 2, 3, 2, 4, 6, 0, 0, 1});
  singular.invert();
  bool nonFinite = false;
  for (unsigned k = 0; k < 9; ++k)
    nonFinite = nonFinite || !std::isfinite(singular.getValue()[k]);
  EXPECT_TRUE(nonFinite);
}

// A matrix whose determinant overflows or underflows although every element is finite (scales
// of 1e110 and 1e-110, their determinants 1e330 and 1e-330) still has its inverse.
TEST(OvMat3Test, InversesOfHugeAndTinyScales)
{
  const M cases[] = {fromRows({1e110, 0, 0, 0, 1e110, 0, 0, 0, 1e110}),
                     fromRows({1e-110, 0, 0, 0, 1e-110, 0, 0, 0, 1e-110}),
                     fromRows({2e110, 1e110, 0, 0, 3e110, 1e109, 1e110, 0, 4e110}),
                     fromRows({2e-110, 1e-110, 0, 0, 3e-110, 1e-111, 1e-110, 0, 4e-110})};
  for (const M& a : cases) {
    SCOPED_TRACE(a(0, 0));
    M inverse;
    a.getInverse(inverse);
    for (unsigned k = 0; k < 9; ++k)
      ASSERT_TRUE(std::isfinite(inverse.getValue()[k])) << k;
    expectNear(product(a, inverse), M(), 1e-14);
  }
}

TEST(OvMat3Test, InverseOfFlaggedMatrices)
{
  M identity;
  M out = fromRows({5, 5, 5, 5, 5, 5, 5, 5, 5});
  identity.getInverse(out);
  EXPECT_TRUE(out.isIdentity());
  EXPECT_EQ(out, M());
  identity.getAdjoint(out);
  EXPECT_TRUE(out.isIdentity());

  // A flagged rotation is inverted by transposition and stays flagged.
  M turn;
  OvQuat<double>(OvVec3<double>(1, 2, 2), 0.7).normalized().getMatrix(turn);
  ASSERT_TRUE(turn.isRotation());
  ASSERT_FALSE(turn.isIdentity());
  turn.getInverse(out);
  EXPECT_TRUE(out.isRotation());
  EXPECT_FALSE(out.isIdentity());
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_EQ(out(r, c), turn(c, r));
  turn.transpose();
  EXPECT_FALSE(turn.isRotation());

  // The transpose of a flagged identity is a no-op; of any other matrix it clears the
  // rotation flag.
  M rotation = rotationZ(0.5);
  M flagged;
  flagged.transpose();
  EXPECT_TRUE(flagged.isIdentity());
  rotation.transpose();
  EXPECT_FALSE(rotation.isRotation());
  expectNear(rotation, rotationZ(-0.5), 1e-16);
}

TEST(OvMat3Test, SwapRowsAndColumns)
{
  M m;
  m.swapRows(1, 1);
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
  m.swapColumns(2, 2);
  EXPECT_TRUE(m.isIdentity() && m.isRotation());
  m.swapRows(0, 1);
  EXPECT_FALSE(m.isIdentity() || m.isRotation());
  expectNear(m, fromRows({0, 1, 0, 1, 0, 0, 0, 0, 1}), 0);

  M n = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
  n.swapColumns(0, 2);
  expectNear(n, fromRows({3, 2, 1, 6, 5, 4, 9, 8, 7}), 0);
}

TEST(OvMat3Test, EulerAnglesRebuildTheMatrix)
{
  struct Case
  {
    OvVec3<double> angles;
    OvVec3<double> expected;
  };
  const double halfPi = M_PI / 2;
  const std::vector<Case> cases = {
      {{0.3, 0.2, 0.1}, {0.3, 0.2, 0.1}},
      {{-2.5, 1.2, 3.0}, {-2.5, 1.2, 3.0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{0, halfPi, 0}, {0, halfPi, 0}}, // gimbal lock, β = π/2: γ is 0
  };
  for (const Case& c : cases) {
    const OvVec3<double> angles = eulerMatrix(c.angles).getEulerAngles();
    EXPECT_NEAR(angles.x, c.expected.x, 1e-9);
    EXPECT_NEAR(angles.y, c.expected.y, 1e-9);
    EXPECT_NEAR(angles.z, c.expected.z, 1e-9);
  }

  // In the gimbal locks only a sum or difference of α and γ is known: the angles found
  // (with γ = 0) rebuild the same matrix.
  const std::vector<OvVec3<double>> locks = {{0.4, halfPi, 0.3}, {0.4, -halfPi, 0.3}, {-1.0, -halfPi, 2.0}};
  for (const OvVec3<double>& lock : locks) {
    const M m = eulerMatrix(lock);
    const OvVec3<double> angles = m.getEulerAngles();
    EXPECT_EQ(angles.z, 0.0);
    expectNear(eulerMatrix(angles), m, 1e-7);
  }
}

TEST(OvMat3Test, ProductWithAVector)
{
  const OvVec3<double> v = rotationZ(M_PI / 2) * OvVec3<double>(1, 0, 0);
  EXPECT_NEAR(v.x, 0, 1e-16);
  EXPECT_NEAR(v.y, 1, 1e-16);
  EXPECT_EQ(M() * OvVec3<double>(1, 2, 3), OvVec3<double>(1, 2, 3));
}

TEST(OvMat3Test, TextForm)
{
  std::ostringstream out;
  out << OvMat3<float>();
  EXPECT_EQ(out.str(), "[ 1 0 0]\n[ 0 1 0]\n[ 0 0 1]\n");

  const M a = fromRows({1.5, -2, 3, 4, 5, 6, 7, 8, 9.25});
  std::ostringstream written;
  written << a;
  M b;
  std::istringstream in(written.str());
  in >> b;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(b, a);
  EXPECT_FALSE(b.isIdentity() || b.isRotation());

  // Plain numbers, row by row.
  std::istringstream plain("1 2 3\n4 5 6\n7 8 9");
  plain >> b;
  expectNear(b, fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0);

  // A damaged or short text fails the stream and leaves the matrix and its flags as they were.
  for (const char* damaged : {"[ 1 2 3]\n[ 4 x 6]\n[ 7 8 9]\n", "1 2 3 4 5 6 7 8", ""}) {
    SCOPED_TRACE(damaged);
    M kept;
    std::istringstream broken(damaged);
    broken >> kept;
    EXPECT_TRUE(broken.fail());
    EXPECT_TRUE(kept.isIdentity() && kept.isRotation());
    expectNear(kept, M(), 0);
  }
}

} // namespace OvMat3TestCases
