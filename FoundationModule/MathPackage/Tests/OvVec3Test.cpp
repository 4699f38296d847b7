/*
 * Pins the behaviour of the three-component vector template: algebra, lengths, normalisation,
 * basis construction, angles, conversion and text form. Typed tests cover what holds for all four
 * component types, and the remaining tests use tables of inputs and expected results for behaviour
 * that depends on the type. Floating results are mostly compared through a shared tolerance
 * helper, integer ones exactly, because truncation and wrapping are part of the contract. No state
 * passes between tests.
 */
#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

using namespace OvFoundation;

namespace {

template <class T> class OvVec3TypedTest : public ::testing::Test
{
};
typedef ::testing::Types<int, float, double, int64_t> OvVec3Instances;
TYPED_TEST_SUITE(OvVec3TypedTest, OvVec3Instances);

// Components are widened to double, so one tolerance parameter serves every component type, and
// each axis reports its own failure.
template <class T> void expectNear(const OvVec3<T>& actual, const OvVec3<T>& expected, double tolerance)
{
  EXPECT_NEAR(double(actual.x), double(expected.x), tolerance);
  EXPECT_NEAR(double(actual.y), double(expected.y), tolerance);
  EXPECT_NEAR(double(actual.z), double(expected.z), tolerance);
}

} // namespace

TYPED_TEST(OvVec3TypedTest, DefaultIsZeroAndArithmeticIsComponentWise)
{
  typedef OvVec3<TypeParam> V;
  const V zero;
  EXPECT_TRUE(zero.isNull());
  EXPECT_EQ(zero, V(TypeParam(0), TypeParam(0), TypeParam(0)));
  // The object is exactly its three components, with no padding and no virtual table pointer, so
  // an array of vectors is a tightly packed run of numbers.
  EXPECT_EQ(sizeof(V), 3 * sizeof(TypeParam));

  // 4 + 9 + 36 = 49, so the length is exactly 7 in integer and floating types alike.
  const V a(TypeParam(2), TypeParam(-3), TypeParam(6));
  const V b(TypeParam(1), TypeParam(2), TypeParam(3));
  EXPECT_EQ(a + b, V(TypeParam(3), TypeParam(-1), TypeParam(9)));
  EXPECT_EQ(a - b, V(TypeParam(1), TypeParam(-5), TypeParam(3)));
  EXPECT_EQ(a * TypeParam(2), V(TypeParam(4), TypeParam(-6), TypeParam(12)));
  EXPECT_EQ(a * b, TypeParam(14));
  EXPECT_EQ(a.getLength(), TypeParam(7));
  EXPECT_EQ(a.getSqrLength(), TypeParam(49));
  EXPECT_EQ(a.getSum(), TypeParam(5));
  EXPECT_EQ(-a, a.getInverse());
  EXPECT_EQ(a[2], TypeParam(6));
  EXPECT_EQ(a.getValue()[1], TypeParam(-3));

  V s = a;
  // Scaling by a vector multiplies axis by axis in place: 2*1, -3*2, 6*3. It is not the dot
  // product, which the * operator gives for two vectors.
  s.scale(b);
  EXPECT_EQ(s, V(TypeParam(2), TypeParam(-6), TypeParam(18)));
  s.invert();
  EXPECT_EQ(s, V(TypeParam(-2), TypeParam(6), TypeParam(-18)));
}

TYPED_TEST(OvVec3TypedTest, CrossProductIsRightHanded)
{
  typedef OvVec3<TypeParam> V;
  const V x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_EQ(x.cross(y), z);
  EXPECT_EQ(y.cross(z), x);
  EXPECT_EQ(z.cross(x), y);
  // Reversing the operands negates the result. For floating types -z holds negative zeros in x and
  // y, which still compare equal to 0.
  EXPECT_EQ(y.cross(x), -z);

  // Either operand may be the result.
  V a(TypeParam(1), TypeParam(2), TypeParam(3));
  const V b(TypeParam(4), TypeParam(5), TypeParam(6));
  const V expected = a.cross(b);
  EXPECT_EQ(expected, V(TypeParam(-3), TypeParam(6), TypeParam(-3)));
  // The destination is also the left operand, so no component may be stored before all are
  // computed. With x already overwritten by -3, y would come out as 3*4 - (-3)*6 = 30 instead of
  // 6.
  a.setCross(a, b);
  EXPECT_EQ(a, expected);
  V c(TypeParam(4), TypeParam(5), TypeParam(6));
  c.setCross(V(TypeParam(1), TypeParam(2), TypeParam(3)), c);
  EXPECT_EQ(c, expected);
}

TEST(OvVec3Test, NullAndInvalidStates)
{
  EXPECT_TRUE(OvVec3<double>(0, -0.0, 0).isNull());

  OvVec3<float> f(1, 2, 3);
  f.invalidate();
  EXPECT_TRUE(std::isnan(f.x) && std::isnan(f.y) && std::isnan(f.z));
  EXPECT_FALSE(f.isNull());
  EXPECT_FALSE(f == f);
  // Inequality has to agree with the failed equality above, even when every component is NaN.
  EXPECT_TRUE(f != f);

  OvVec3<int> i(1, 2, 3);
  i.invalidate();
  EXPECT_EQ(i, OvVec3<int>(0, 0, 0));
  EXPECT_TRUE(i.isValid());
  EXPECT_TRUE(i.isFinite());

  const OvVec3<double> negated = -OvVec3<double>(0, 1, -2);
  // The sign bit is tested separately because the equality check below cannot tell -0.0 from 0.0.
  EXPECT_TRUE(std::signbit(negated.x));
  EXPECT_EQ(negated, OvVec3<double>(0, -1, 2));
}

TEST(OvVec3Test, Normalize)
{
  OvVec3<float> f(3, 4, 0);
  f.normalize();
  EXPECT_FLOAT_EQ(f.x, 0.6f);
  EXPECT_FLOAT_EQ(f.y, 0.8f);
  EXPECT_EQ(f.z, 0.0f);

  const OvVec3<double> zero;
  // A zero length must not be divided by, otherwise the result would be NaN and not null.
  EXPECT_TRUE(zero.normalized().isNull());
  const OvVec3<double> d(0, 0, -5);
  EXPECT_EQ(d.normalized(), OvVec3<double>(0, 0, -1));
  EXPECT_EQ(d, OvVec3<double>(0, 0, -5)); // normalized() leaves the vector alone

  struct Case
  {
    OvVec3<int> v;
    OvVec3<int> expected;
  };
  const std::vector<Case> cases = {
      {{3, 4, 0}, {0, 0, 0}}, {{0, 5, 0}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, 0}}, {{1, 1, 1}, {1, 1, 1}}, // length sqrt 3 truncates to 1
      {{2, 2, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.v.normalized(), c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
}

TEST(OvVec3Test, FloatLengthSumsInFloat)
{
  // The squares overflow float before the square root is taken in double.
  EXPECT_EQ(OvVec3<float>(1e20f, 1e20f, 0).getSqrLength(), std::numeric_limits<float>::infinity());
  // The length inherits the infinity of the float sum, although the true value, about 1.41e20,
  // would fit in a float. Normalising such a vector still works, as a later test shows.
  EXPECT_EQ(OvVec3<float>(1e20f, 1e20f, 0).getLength(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(OvVec3<float>(2, 3, 6).getLength(), 7.0f);
  EXPECT_EQ(OvVec3<double>(1e200, 0, 0).getLength(), std::numeric_limits<double>::infinity());
}

// Vectors whose squared length underflows or overflows the component type still normalise
// to unit length in their own direction; a zero vector stays zero.
template <class T> void expectNormalisesTo(const OvVec3<T>& v, const OvVec3<T>& direction, double tolerance)
{
  SCOPED_TRACE(::testing::Message() << v.x << " " << v.y << " " << v.z);
  const OvVec3<T> n = v.normalized();
  expectNear(n, direction, tolerance);
  // Measuring the result with getLength() is sound here, because unit-sized components square well
  // within range. A null direction expects length 0.
  EXPECT_NEAR(double(n.getLength()), direction.isNull() ? 0.0 : 1.0, tolerance);
}

TEST(OvVec3Test, NormalizeBeyondTheRangeOfTheSquares)
{
  struct FloatCase
  {
    OvVec3<float> v;
    OvVec3<float> direction;
  };
  const float root = float(std::sqrt(0.5));
  // In the 3e38 row each component fits in a float, but the length, about 5.2e38, does not, so the
  // direction cannot come from a length held in float. For the smallest subnormal, the reciprocal
  // of the length would be infinite.
  const std::vector<FloatCase> floats = {
      {{1e-22f, 0, 0}, {1, 0, 0}},              // a subnormal square
      {{0, -3e-30f, 4e-30f}, {0, -0.6f, 0.8f}}, // squares below the smallest float
      {{1e-45f, 0, 0}, {1, 0, 0}},              // the smallest subnormal itself
      {{1e20f, -1e20f, 0}, {root, -root, 0}},   // an infinite sum of squares
      {{3e38f, 3e38f, 3e38f}, {float(1 / std::sqrt(3.0)), float(1 / std::sqrt(3.0)), float(1 / std::sqrt(3.0))}},
      {{0, 0, 0}, {0, 0, 0}},
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
  };
  for (const FloatCase& c : floats)
    expectNormalisesTo(c.v, c.direction, 1e-6);

  struct DoubleCase
  {
    OvVec3<double> v;
    OvVec3<double> direction;
  };
  // The same hazards at double's own limits, where no wider standard type can be counted on:
  // 3e-170 squares to zero, 1e200 squares to infinity, and the reciprocal of 5e-324 overflows.
  const std::vector<DoubleCase> doubles = {
      {{3e-170, -4e-170, 0}, {0.6, -0.8, 0}},
      {{0, 0, 5e-324}, {0, 0, 1}},
      {{1e200, 0, -1e200}, {std::sqrt(0.5), 0, -std::sqrt(0.5)}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const DoubleCase& c : doubles)
    expectNormalisesTo(c.v, c.direction, 1e-15);
}

TEST(OvVec3Test, IntegerLengths)
{
  EXPECT_EQ(OvVec3<int>(2, 2, 1).getLength(), 3);
  EXPECT_EQ(OvVec3<int>(1, 1, 1).getLength(), 1);
  // The squares add up to 9e18, just under the 64-bit limit of about 9.22e18.
  EXPECT_EQ(OvVec3<int64_t>(2000000000, 2000000000, 1000000000).getLength(), 3000000000);
  // Squared lengths past 32 bits: the true length, and the normalisation by it.
  EXPECT_EQ(OvVec3<int>(0, 0, 46341).getLength(), 46341);
  // 40000 times the root of 3 is 69282.03, which truncates to 69282, though the squared length of
  // 4.8e9 is past 32 bits.
  EXPECT_EQ(OvVec3<int>(40000, 40000, 40000).getLength(), 69282);
  EXPECT_EQ(OvVec3<int>(0, 0, -46341).normalized(), OvVec3<int>(0, 0, -1));
  // The magnitude 2147483648 has no int representation, so the length stops at the maximum. The
  // minimum is written as a subtraction because the literal 2147483648 does not fit in int.
  EXPECT_EQ(OvVec3<int>(-2147483647 - 1, 0, 0).getLength(), 2147483647);
  // 3037000500 is the first integer whose square exceeds the signed 64-bit maximum.
  EXPECT_EQ(OvVec3<int64_t>(3037000500, 0, 0).getLength(), 3037000500);
}

TEST(OvVec3Test, OrthonormalBasis)
{
  struct Case
  {
    OvVec3<double> v;
    bool isNormalized;
    OvVec3<double> u;
    OvVec3<double> vv;
    OvVec3<double> w;
  };
  const double h = std::sqrt(0.5);
  // The expected values follow one pattern: w is the unit input, u is (-z, 0, x) or, when |y| is
  // larger than |x|, (0, z, -y), scaled to unit length, and v is w × u. For (0, 2, 0), w = (0, 1,
  // 0), u = (0, 0, -1) and v = (-1, 0, 0).
  const std::vector<Case> cases = {
      {{0, 0, 1}, true, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, 2, 0}, false, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      // |x| = |y|: the tie takes the branch that zeroes u's y component.
      {{1, 1, 0}, false, {0, 0, 1}, {h, -h, 0}, {h, h, 0}},
      {{0, 0, 0}, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The outputs start at 9 so that one left unwritten cannot pass for a result.
    OvVec3<double> u(9, 9, 9), v(9, 9, 9), w(9, 9, 9);
    c.v.orthonormalBasis(u, v, w, c.isNormalized);
    if (c.v.isNull()) {
      EXPECT_TRUE(w.isNull());
      EXPECT_TRUE(std::isnan(u.x) || u.isNull()); // 0/0: any value, but no trap
      continue;
    }
    expectNear(u, c.u, 1e-15);
    expectNear(v, c.vv, 1e-15);
    expectNear(w, c.w, 1e-15);
  }

  // Any direction: unit, orthogonal, and u × v = w.
  const std::vector<OvVec3<float>> directions = {{1, 2, 3}, {-4, 0.5f, 0.1f}, {0.3f, -7, 2}, {0, 0, -2}};
  // The directions reach both ways of choosing u: |x| is larger in the second, |y| in the first
  // and third, and the last is a tie at zero.
  for (const OvVec3<float>& d : directions) {
    OvVec3<float> u, v, w;
    d.orthonormalBasis(u, v, w, false);
    EXPECT_NEAR(u.getLength(), 1.0f, 1e-6f);
    EXPECT_NEAR(v.getLength(), 1.0f, 1e-6f);
    EXPECT_NEAR(u * w, 0.0f, 1e-6f);
    EXPECT_NEAR(v * w, 0.0f, 1e-6f);
    // Unit length and perpendicularity would also hold for a mirrored basis; this check fixes the
    // handedness.
    expectNear(u.cross(v), w, 1e-6);
  }
}

TEST(OvVec3Test, IntegerOrthonormalBasis)
{
  struct Case
  {
    OvVec3<int> v;
    OvVec3<int> u;
    OvVec3<int> vv;
    OvVec3<int> w;
  };
  // In the first row the length 1.73 truncates to 1, so w stays (1, 1, 1). The projection (-1, 0,
  // 1) has length 1.41, also truncated to 1, and v = w × u = (1, -2, 1). The integer basis is
  // therefore neither unit length nor meant to be.
  const std::vector<Case> cases = {
      {{1, 1, 1}, {-1, 0, 1}, {1, -2, 1}, {1, 1, 1}},
      {{0, 0, 3}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      // Normalises to zero: the projection's length is 0, the reciprocal too.
      {{2, 3, 6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      // Projection length 2: the integer reciprocal 1/2 is 0.
      {{0, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 2, 2}},
  };
  for (const Case& c : cases) {
    OvVec3<int> u, v, w;
    // Only (0, 2, 2) is passed as already normalised. Otherwise its length, 2.83 truncated to 2,
    // would reduce it to (0, 1, 1), and the projection would no longer have length 2.
    c.v.orthonormalBasis(u, v, w, c.v == OvVec3<int>(0, 2, 2));
    EXPECT_EQ(u, c.u) << c.v.x << c.v.y << c.v.z;
    EXPECT_EQ(v, c.vv);
    EXPECT_EQ(w, c.w);
  }
}

TEST(OvVec3Test, IntegerArithmeticOfTheIntegerBoxes)
{
  typedef OvVec3<int64_t> V;
  const int64_t maximum = std::numeric_limits<int64_t>::max();
  const int64_t minimum = std::numeric_limits<int64_t>::min();
  // Overflow wraps in the affected component alone and carries nothing into its neighbours.
  EXPECT_EQ(V(maximum, 0, minimum) + V(1, 0, 0), V(minimum, 0, minimum));
  EXPECT_EQ(V(minimum, 0, 0) - V(1, 0, 0), V(maximum, 0, 0));
  EXPECT_EQ(V(10, -7, 3) * 0.5, V(5, -3, 1)); // through double, truncated toward zero
  EXPECT_EQ(V(10, -7, 3) * int64_t(2), V(20, -14, 6));
  EXPECT_EQ(V(10, -7, 3) / int64_t(0), V(0, 0, 0));

  const OvVec3<int> a(1, 2, 3), b(2, 1, 3);
  // The comparisons need every component to agree, so this is a partial order: a has the smaller x
  // but the larger y, and neither <= nor >= holds. One must not be written as the negation of the
  // other.
  EXPECT_FALSE(a <= b);
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(a <= OvVec3<int>(1, 2, 3));
  EXPECT_TRUE(OvVec3<int>(5, 5, 5) >= a);
  // The minimum is taken per axis, so (1, 1, 3) is neither of the two operands.
  EXPECT_EQ(OvVec3<int>::getMinimum(a, b), OvVec3<int>(1, 1, 3));
  EXPECT_EQ(OvVec3<int>::getMaximum(a, b), OvVec3<int>(2, 2, 3));
}

TEST(OvVec3Test, Angle)
{
  struct Case
  {
    OvVec3<double> a;
    OvVec3<double> b;
    double expected;
  };
  // An angle with a zero vector is defined as 0. The parallel pair is the delicate one at this
  // tolerance: an arc cosine of a value just 1.1e-16 below 1 would already give about 1.5e-8.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {1, 0, 0}, 0},     {{1, 0, 0}, {0, 0, 0}, 0}, {{1, 0, 0}, {0, 3, 0}, M_PI / 2},
      {{1, 0, 0}, {-2, 0, 0}, M_PI}, {{1, 1, 0}, {2, 2, 0}, 0}, {{1, 0, 0}, {1, 1, 0}, M_PI / 4},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.a.getAngle(c.b), c.expected, 1e-15);
  EXPECT_FLOAT_EQ(OvVec3<float>(0, 0, 1).getAngle(OvVec3<float>(0, 0, -1)), 3.14159274f);
}

TEST(OvVec3Test, FloatAndDoubleConvert)
{
  const OvVec3<double> d(OvVec3<float>(0.1f, 2, 3));
  EXPECT_EQ(d.x, double(0.1f));
  const OvVec3<float> f(OvVec3<double>(0.1, 2, 3));
  EXPECT_EQ(f, OvVec3<float>(0.1f, 2, 3));
}

TEST(OvVec3Test, TextForm)
{
  std::ostringstream out;
  out << OvVec3<float>(1, 2.5f, -3);
  EXPECT_EQ(out.str(), "1 2.5 -3");

  std::ostringstream precise;
  precise.precision(3);
  precise << std::fixed << OvVec3<double>(1, 0.5, -2);
  // The stream's precision and fixed format apply to all three components, not just to the first
  // one written.
  EXPECT_EQ(precise.str(), "1.000 0.500 -2.000");

  std::istringstream in("1 2.5\n-3 4 5 6");
  OvVec3<float> f;
  OvVec3<int> i;
  in >> f >> i;
  EXPECT_EQ(f, OvVec3<float>(1, 2.5f, -3));
  EXPECT_EQ(i, OvVec3<int>(4, 5, 6));

  // A component that does not read fails the stream and leaves the whole vector as it was.
  for (const char* damaged : {"7 8 x", "7 8", "7 99999999999 9"}) {
    SCOPED_TRACE(damaged);
    std::istringstream broken(damaged);
    // The damaged texts fail at the third component, at the end of input and on an int overflow in
    // the middle, so at least one good value has been read each time. Components must therefore be
    // stored only once all have been read.
    OvVec3<int> kept(1, 2, 3);
    broken >> kept;
    EXPECT_TRUE(broken.fail());
    EXPECT_EQ(kept, OvVec3<int>(1, 2, 3));
  }
}
