/*
 * Pins the observable behaviour of the two-component vector template, from plain arithmetic to
 * stream input. One typed test runs the shared algebra for 32-bit and 64-bit integers and for both
 * floating widths, using small values that each type holds exactly. The plain tests then cover
 * what differs by type: truncated lengths and wrapping for integers, NaN, infinity and signed zero
 * for floating point. Tests share no state, so they can run in any order.
 */
#include "MathPackage/OvVec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

using namespace OvFoundation;

namespace {

// Empty fixture: it exists so that the typed test below can be instantiated once per component
// type.
template <class T> class OvVec2TypedTest : public ::testing::Test
{
};
typedef ::testing::Types<int, float, double, int64_t> OvVec2Instances;
TYPED_TEST_SUITE(OvVec2TypedTest, OvVec2Instances);

} // namespace

TYPED_TEST(OvVec2TypedTest, DefaultIsZeroAndArithmeticIsComponentWise)
{
  typedef OvVec2<TypeParam> V;
  const V zero;
  EXPECT_TRUE(zero.isNull());
  EXPECT_EQ(zero.x, TypeParam(0));
  EXPECT_EQ(zero.y, TypeParam(0));

  // (3, -4) has length exactly 5, so even the length can be compared with exact equality in every
  // component type.
  const V a(TypeParam(3), TypeParam(-4));
  const V b(TypeParam(1), TypeParam(2));
  EXPECT_EQ(a + b, V(TypeParam(4), TypeParam(-2)));
  EXPECT_EQ(a - b, V(TypeParam(2), TypeParam(-6)));
  EXPECT_EQ(a * TypeParam(2), V(TypeParam(6), TypeParam(-8)));
  EXPECT_EQ(a * b, TypeParam(-5));
  // The cross product of two plane vectors is a scalar, x1*y2 - y1*x2: 3*2 - (-4)*1 = 10. Swapping
  // the operands flips its sign.
  EXPECT_EQ(a.cross(b), TypeParam(10));
  EXPECT_EQ(a.getSqrLength(), TypeParam(25));
  EXPECT_EQ(a.getLength(), TypeParam(5));
  EXPECT_EQ(a.getSum(), TypeParam(-1));
  EXPECT_EQ(-a, V(TypeParam(-3), TypeParam(4)));
  // Comparing addresses shows that unary plus hands back the operand itself and not a copy.
  EXPECT_EQ(&+a, &a);
  EXPECT_EQ(a[0], TypeParam(3));
  EXPECT_EQ(a.getValue()[1], TypeParam(-4));

  V c = a;
  c.invert();
  EXPECT_EQ(c, a.getInverse());
  c += b;
  c -= b;
  EXPECT_EQ(c, -a);
  c[1] = TypeParam(9);
  EXPECT_EQ(c.y, TypeParam(9));
  c.setNull();
  EXPECT_TRUE(c.isNull());
}

TEST(OvVec2Test, NormalizeFloatingAndInteger)
{
  OvVec2<float> f(3, 4);
  f.normalize();
  EXPECT_FLOAT_EQ(f.x, 0.6f);
  EXPECT_FLOAT_EQ(f.y, 0.8f);

  OvVec2<double> zero;
  zero.normalize();
  EXPECT_TRUE(zero.isNull());

  // Squared lengths that underflow or overflow still give a unit vector in the same direction.
  struct FloatingCase
  {
    double x, y;
    double expectedX, expectedY;
  };
  // In float, 1e-22 squares to about 1e-44, a subnormal with few digits left, 3e-30 squares to
  // zero and 1e20 squares past the largest value. Dividing by the root of such a sum would lose
  // the direction.
  const std::vector<FloatingCase> beyondRange = {
      {1e-22, 0, 1, 0}, {-3e-30, 4e-30, -0.6, 0.8}, {1e20, 1e20, std::sqrt(0.5), std::sqrt(0.5)}};
  for (const FloatingCase& c : beyondRange) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y);
    const OvVec2<float> single = OvVec2<float>(float(c.x), float(c.y)).normalized();
    EXPECT_NEAR(single.x, c.expectedX, 1e-6);
    EXPECT_NEAR(single.y, c.expectedY, 1e-6);
    // The factor moves the same directions into double's own difficult range: 1e-172 squares to
    // zero there, while the last case, 1e-130, still squares to a representable 1e-260.
    const OvVec2<double> wide = OvVec2<double>(c.x * 1e-150, c.y * 1e-150).normalized();
    EXPECT_NEAR(wide.x, c.expectedX, 1e-15);
    EXPECT_NEAR(wide.y, c.expectedY, 1e-15);
  }

  // Integer vectors divide by the truncated length.
  struct Case
  {
    OvVec2<int> v;
    OvVec2<int> expected;
  };
  // Both components of (3, 4) become 0 because 3/5 and 4/5 truncate. (1, 1) stays as it is, since
  // its length 1.41 truncates to 1. The zero vector must not reach the division.
  const std::vector<Case> cases = {
      {{3, 4}, {0, 0}}, {{7, 0}, {1, 0}}, {{0, -2}, {0, -1}}, {{0, 0}, {0, 0}}, {{1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.normalized(), c.expected) << c.v.x << " " << c.v.y;
  }
}

TEST(OvVec2Test, IntegerLengthTruncates)
{
  EXPECT_EQ(OvVec2<int>(1, 1).getLength(), 1);
  EXPECT_EQ(OvVec2<int>(1, 2).getLength(), 2);
  EXPECT_EQ(OvVec2<int64_t>(600000000, 800000000).getLength(), 1000000000); // squares beyond 32 bits
}

// A squared length past the component type wrapped before its root was taken (46341 along x
// was 0 long and did not normalise): the length is the true one, up to the largest value.
TEST(OvVec2Test, IntegerLengthPastTheSquaredRange)
{
  // Length and normalisation are checked apart because a length too large for the type is clamped
  // to its maximum. With both components at the maximum the true length is about 1.41 times that,
  // so each quotient truncates to 0; dividing by the clamped length would give (1, 1).
  const struct
  {
    OvVec2<int> v;
    int length;
    OvVec2<int> normalized;
  } cases[] = {
      {{46341, 0}, 46341, {1, 0}},
      {{-46341, 0}, 46341, {-1, 0}},
      {{0, -65536}, 65536, {0, -1}},
      {{40000, 40000}, 56568, {0, 0}},
      {{std::numeric_limits<int>::min(), 0}, std::numeric_limits<int>::max(), {-1, 0}},
      {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, std::numeric_limits<int>::max(), {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.length, c.v.getLength()) << c.v.x << " " << c.v.y;
    EXPECT_EQ(c.normalized, c.v.normalized()) << c.v.x << " " << c.v.y;
  }
  // The magnitude of the 64-bit minimum is one more than the maximum, so the length is clamped
  // here as well.
  EXPECT_EQ(std::numeric_limits<int64_t>::max(), OvVec2<int64_t>(std::numeric_limits<int64_t>::min(), 1).getLength());
  EXPECT_EQ(OvVec2<int64_t>(-1, 0), OvVec2<int64_t>(std::numeric_limits<int64_t>::min(), 1).normalized());
  EXPECT_EQ(3037000498, OvVec2<int64_t>(2147483647, 2147483647).getLength());
}

TEST(OvVec2Test, RotateIsClockwiseForPositiveAngles)
{
  OvVec2<double> d(1, 0);
  d.rotate(M_PI / 2);
  // M_PI / 2 is not exactly a quarter turn, so its cosine is about 6.1e-17. The tight tolerance
  // expects that residue and would reject a plain 0.
  EXPECT_NEAR(d.x, 6.1e-17, 1e-17);
  EXPECT_DOUBLE_EQ(d.y, -1.0);

  OvVec2<float> f(0, 1);
  f.rotate(M_PI / 2);
  EXPECT_NEAR(f.x, 1.0f, 1e-7f);
  EXPECT_NEAR(f.y, 0.0f, 1e-7f);

  OvVec2<int> i(10, 0);
  i.rotate(M_PI / 4);
  EXPECT_EQ(i, OvVec2<int>(7, -7)); // 7.07 and -7.07 truncated toward zero
}

TEST(OvVec2Test, FloatingStateAndDivision)
{
  OvVec2<double> v(-0.0, 0.0);
  EXPECT_TRUE(v.isNull());
  // Negation must flip the sign bit of a zero; computing 0 - 0 would give positive zero.
  EXPECT_TRUE(std::signbit((-OvVec2<double>(0, 1)).x));

  v.invalidate();
  EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y));
  EXPECT_FALSE(v.isNull());
  // NaN equals nothing, itself included, so an invalidated floating vector differs even from
  // itself.
  EXPECT_FALSE(v == v);
  EXPECT_FALSE(v.isValid());

  const OvVec2<float> inf = OvVec2<float>(1, -1) / 0.0f;
  EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
  EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
  EXPECT_FALSE(inf.isFinite());
  EXPECT_EQ(OvVec2<float>(2, 4) / 2.0f, OvVec2<float>(1, 2));

  OvVec2<int> i(4, 5);
  // Integers have no NaN, so invalidating yields the zero vector, which still counts as valid and
  // finite.
  i.invalidate();
  EXPECT_EQ(i, OvVec2<int>(0, 0));
  EXPECT_TRUE(i.isValid());
  EXPECT_TRUE(i.isFinite());
}

TEST(OvVec2Test, IntegerDivisionAndOverflowAreDefined)
{
  EXPECT_EQ(OvVec2<int>(7, -7) / 2, OvVec2<int>(3, -3));
  // Integer division by zero is defined here as the zero vector, where the built-in operator would
  // be undefined behaviour.
  EXPECT_EQ(OvVec2<int>(7, -7) / 0, OvVec2<int>(0, 0));
  const int maximum = std::numeric_limits<int>::max();
  const int minimum = std::numeric_limits<int>::min();
  EXPECT_EQ(OvVec2<int>(maximum, minimum) + OvVec2<int>(1, 0), OvVec2<int>(minimum, minimum));
  EXPECT_EQ(-OvVec2<int>(minimum, 1), OvVec2<int>(minimum, -1));
  // The quotient 2147483648 does not fit in int, so it wraps back to the minimum, as the negation
  // above does.
  EXPECT_EQ(OvVec2<int>(minimum, 0) / -1, OvVec2<int>(minimum, 0));
}

TEST(OvVec2Test, FloatAndDoubleConvert)
{
  const OvVec2<double> d = OvVec2<float>(0.1f, 2.0f);
  // Widening keeps the rounding error of 0.1f, so the result is not the double 0.1.
  EXPECT_EQ(d.x, double(0.1f));
  const OvVec2<float> f = OvVec2<double>(0.1, 2.0);
  EXPECT_EQ(f.x, 0.1f);
}

TEST(OvVec2Test, TextForm)
{
  std::ostringstream out;
  out << OvVec2<float>(1.5f, -2) << '|' << OvVec2<int64_t>(9000000000, -5);
  EXPECT_EQ(out.str(), "1.5 -2|9000000000 -5");

  std::istringstream in("  3.25\n\t-4  7 8");
  OvVec2<double> d;
  OvVec2<int> i;
  in >> d >> i;
  EXPECT_EQ(d, OvVec2<double>(3.25, -4));
  EXPECT_EQ(i, OvVec2<int>(7, 8));

  // A component that does not read fails the stream and leaves the whole vector as it was.
  for (const char* damaged : {"7 x", "7", "7 1e999"}) {
    SCOPED_TRACE(damaged);
    std::istringstream broken(damaged);
    // Non-zero starting values expose both a half-finished read, which would leave 7 in x, and a
    // failed extraction, which stores 0 in its own target.
    OvVec2<double> kept(1, 2);
    broken >> kept;
    EXPECT_TRUE(broken.fail());
    EXPECT_EQ(kept, OvVec2<double>(1, 2));
  }
}
