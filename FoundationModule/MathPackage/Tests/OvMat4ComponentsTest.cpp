/*
 * Checks that 4x4 matrices are composed from translation, rotation, scale, centre and scale
 * orientation, and taken apart again, correctly. Composed matrices are compared with the same
 * steps done on sample points by quaternion and vector operations, and decomposed parts are
 * composed again and compared with the first matrix. The identity and rotation flags are checked
 * alongside the elements, because a matrix can have the right elements and still carry the wrong
 * flags.
 */
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMat4ComponentsTestCases {

using namespace OvFoundation;

namespace {

const double cHalfPi = 1.5707963267948966;
const double cSqrtHalf = 0.7071067811865476;

const OvVec3<double> cZero;
const OvVec3<double> cUnit(1, 1, 1);
const OvQuat<double> cNoTurn;
const OvQuat<double> cQuarterZ(OvVec3<double>(0, 0, 1), cHalfPi);
const OvQuat<double> cTilt(OvVec3<double>(0.6, 0.0, 0.8), 0.7);

// Sample points that span space, for comparing transforms by what they do.
const OvVec3<double> cPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2.5, 3.0, 0.5}};

// Looks at the 16 stored elements alone; the flags have to be checked separately.
template <class T> double largestDifference(const OvMat4<T>& a, const OvMat4<T>& b)
{
  double largest = 0.0;
  for (unsigned k = 0; k < 16; ++k)
    largest = std::fmax(largest, std::fabs(double(a.getValue()[k]) - double(b.getValue()[k])));
  return largest;
}

// q and -q describe the same rotation, so the sign of the dot product is dropped: (0, 0, s, s)
// against its negative gives -1 and still passes. Both quaternions must have unit length for 1 to
// mean equal.
void expectSameRotation(const OvQuat<double>& actual, const OvQuat<double>& expected)
{
  const double d = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
  EXPECT_NEAR(std::fabs(d), 1.0, 1e-14) << actual << " against " << expected;
}

} // namespace

TEST(OvMat4ComponentsTest, SetTranslationRotationScale)
{
  struct Case
  {
    const char* name;
    OvVec3<double> t;
    OvQuat<double> q;
    OvVec3<double> s;
    bool identity;
    bool rigid;
  };
  // A false rigid means that the flag is not set, not that the matrix deforms. The pure
  // translation is expected without it, while setRotation followed by setTranslation on a fresh
  // matrix keeps it, as GetTranslationAndRotation asserts.
  const Case cases[] = {
      {"nothing", cZero, cNoTurn, cUnit, true, true},
      {"rotation", cZero, cQuarterZ, cUnit, false, true},
      {"translation", {1, 2, 3}, cNoTurn, cUnit, false, false},
      {"scale", cZero, cNoTurn, {2, 3, 4}, false, false},
      {"all three", {1, 2, 3}, cTilt, {2, -1, 0.5}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> m;
    // Leaves a stray element and cleared flags behind, so the setter must write the whole matrix
    // and set both flags itself.
    m(0, 1) = 7.0;
    m.setTranslationRotationScale(c.t, c.q, c.s);
    EXPECT_EQ(m.isIdentity(), c.identity);
    EXPECT_EQ(m.isRotation(), c.rigid);
    for (const OvVec3<double>& p : cPoints) {
      OvVec3<double> scaled = p;
      scaled.scale(c.s);
      const OvVec3<double> expected = c.q.rotate(scaled) + c.t;
      const OvVec3<double> actual = m * p;
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-14);
    }
    // m was dirtied first and n starts as an identity, so an exact match also shows that nothing
    // of the old contents is left.
    if (c.s == cUnit) {
      // Without a scale the two-part form builds the same matrix.
      OvMat4<double> n;
      n.setTranslationRotation(c.t, c.q);
      EXPECT_EQ(largestDifference(m, n), 0.0);
      EXPECT_EQ(n.isIdentity(), c.identity);
      EXPECT_EQ(n.isRotation(), c.rigid);
    }
  }
}

TEST(OvMat4ComponentsTest, SetTransformTurnsAndScalesAboutTheCentre)
{
  struct Case
  {
    const char* name;
    OvVec3<double> translation;
    OvVec3<double> center;
    OvQuat<double> rotation;
    OvVec3<double> scale;
    OvQuat<double> scaleOrientation;
    bool identity;
    bool rigid;
  };
  // With a unit scale the scale orientation cancels out, so "rotations only" stays rigid. "centre
  // alone" moves no point, since p - c + c is p, yet neither flag is expected: they are not worked
  // out from what the matrix does.
  const Case cases[] = {
      {"nothing", cZero, cZero, cNoTurn, cUnit, cNoTurn, true, true},
      {"rotation", cZero, cZero, cQuarterZ, cUnit, cNoTurn, false, true},
      {"rotations only", cZero, cZero, cQuarterZ, cUnit, cTilt, false, true},
      {"centre alone", cZero, {1, 2, 3}, cNoTurn, cUnit, cNoTurn, false, false},
      {"translation", {4, 5, 6}, cZero, cNoTurn, cUnit, cNoTurn, false, false},
      {"scale along turned axes", cZero, cZero, cNoTurn, {1, 2, 4}, cTilt, false, false},
      {"everything", {4, 5, 6}, {1, -2, 3}, cTilt, {2, 0.5, -1}, cQuarterZ, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> m;
    m.setTransform(c.translation, c.center, c.rotation, c.scale, c.scaleOrientation);
    EXPECT_EQ(m.isIdentity(), c.identity);
    EXPECT_EQ(m.isRotation(), c.rigid);
    for (const OvVec3<double>& p : cPoints) {
      // The reference order: move the centre to the origin, turn into the scale axes, scale, turn
      // back, rotate, then add centre and translation. The centre itself just moves by the
      // translation, in the last case from (1, -2, 3) to (5, 3, 9).
      OvVec3<double> v = c.scaleOrientation.getInverse().rotate(p - c.center);
      v.scale(c.scale);
      const OvVec3<double> expected = c.rotation.rotate(c.scaleOrientation.rotate(v)) + c.center + c.translation;
      const OvVec3<double> actual = m * p;
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-14);
    }
  }
}

TEST(OvMat4ComponentsTest, GetTranslationAndRotation)
{
  // Values that no case expects, so an output left unwritten is noticed.
  OvVec3<double> t(9, 9, 9);
  OvQuat<double> q(9, 9, 9, 9);
  OvMat4<double>::cIdentity.getTranslationAndRotation(t, q);
  EXPECT_EQ(t, cZero);
  EXPECT_EQ(q, cNoTurn);

  // A rigid matrix is read directly.
  OvMat4<double> rigid;
  rigid.setRotation(cTilt);
  rigid.setTranslation(OvVec3<double>(1, 2, 3));
  ASSERT_TRUE(rigid.isRotation());
  rigid.getTranslationAndRotation(t, q);
  EXPECT_EQ(t, OvVec3<double>(1, 2, 3));
  expectSameRotation(q, cTilt);

  struct Case
  {
    const char* name;
    double scale;
    double bottomRight;
    bool rigidAfterwards;
  };
  // An exact quarter turn about z, its elements written one by one (which clears the flags).
  const Case cases[] = {
      {"exact rotation", 1.0, 1.0, true},
      {"scaled", 2.0, 1.0, false},
      // The scale is (1, 1, 1), but the bottom row is not that of an affine matrix.
      {"projective", 1.0, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> m;
    m(0, 0) = 0.0;
    m(0, 1) = -c.scale;
    m(1, 0) = c.scale;
    m(1, 1) = 0.0;
    m(2, 2) = c.scale;
    m(0, 3) = 4.0;
    m(1, 3) = 5.0;
    m(2, 3) = 6.0;
    m(3, 3) = c.bottomRight;
    const OvMat4<double>& constant = m;
    // The writes above cleared the rotation flag. Reading the parts, even through a const
    // reference, sets it again when the matrix proves to be an exact rotation with an affine
    // bottom row, so this const call can change what isRotation() returns.
    constant.getTranslationAndRotation(t, q);
    // The translation is the last column as stored: a bottom right element of 2 does not halve it.
    EXPECT_EQ(t, OvVec3<double>(4, 5, 6));
    expectSameRotation(q, OvQuat<double>(0, 0, cSqrtHalf, cSqrtHalf));
    EXPECT_EQ(m.isRotation(), c.rigidAfterwards);
    EXPECT_FALSE(m.isIdentity());
  }
}

// Decomposed parts composed again give back the matrix, mirrors and centres included.
TEST(OvMat4ComponentsTest, DecomposeRoundTrips)
{
  struct Case
  {
    const char* name;
    OvVec3<double> translation;
    OvVec3<double> center;
    OvQuat<double> rotation;
    OvVec3<double> scale;
    OvQuat<double> scaleOrientation;
  };
  const Case cases[] = {
      {"rotation and translation", {1, 2, 3}, cZero, cTilt, cUnit, cNoTurn},
      {"scale along turned axes", {1, 2, 3}, cZero, cQuarterZ, {1, 2, 4}, cTilt},
      {"about a centre", {0, 0, 1}, {3, 2, 1}, cTilt, {0.5, 3, 3}, cQuarterZ},
      {"mirror", cZero, cZero, cTilt, {-1, 2, 3}, cNoTurn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> m;
    m.setTransform(c.translation, c.center, c.rotation, c.scale, c.scaleOrientation);
    OvVec3<double> t;
    OvQuat<double> q;
    OvVec3<double> s;
    OvQuat<double> so;
    m.decompose(t, q, s, so);
    EXPECT_NEAR(q.getLength(), 1.0, 1e-14);
    EXPECT_NEAR(so.getLength(), 1.0, 1e-14);
    OvMat4<double> rebuilt;
    // The centre is passed as zero because the translation from decompose already contains its
    // effect. Matrices are compared instead of parts, since different scales and orientations can
    // build the same matrix.
    rebuilt.setTransform(t, cZero, q, s, so);
    EXPECT_LT(largestDifference(m, rebuilt), 1e-13);
    // Without a scale the rotation is the only possible one, so it can be compared directly. Just
    // the first case gets here.
    if (c.scale == cUnit && c.center.isNull()) {
      expectSameRotation(q, c.rotation);
    }
  }

  // Floats take the same steps at their precision.
  OvMat4<float> f;
  f.setTransform(OvVec3<float>(1, 2, 3), OvVec3<float>(), OvQuat<float>(0.3f, 0.1f, 0.2f, 0.927f),
                 OvVec3<float>(1, 2, 4), OvQuat<float>(0.0f, 0.0f, 0.3826834f, 0.9238795f));
  OvVec3<float> t;
  OvQuat<float> q;
  OvVec3<float> s;
  OvQuat<float> so;
  f.decompose(t, q, s, so);
  OvMat4<float> rebuilt;
  rebuilt.setTransform(t, OvVec3<float>(), q, s, so);
  EXPECT_LT(largestDifference(f, rebuilt), 1e-5);
}

TEST(OvMat4ComponentsTest, IntegerInstancesDecomposeThroughDouble)
{
  OvMat4<int> m;
  m.setTranslationRotationScale(OvVec3<int>(1, -2, 3), OvQuat<int>(), OvVec3<int>(2, 3, 4));
  // (1, 1, 1) is scaled to (2, 3, 4) and then moved by (1, -2, 3).
  EXPECT_EQ(m * OvVec3<int>(1, 1, 1), OvVec3<int>(3, 1, 7));
  OvVec3<int> t;
  OvQuat<int> q;
  OvVec3<int> s;
  OvQuat<int> so;
  // Whole scales along the axes and no turn give parts that integers can hold, so the comparisons
  // below can be exact.
  m.decompose(t, q, s, so);
  EXPECT_EQ(t, OvVec3<int>(1, -2, 3));
  EXPECT_TRUE(q == OvQuat<int>());
  EXPECT_EQ(s, OvVec3<int>(2, 3, 4));
  EXPECT_FALSE(m.isRotation());
}

} // namespace OvMat4ComponentsTestCases
