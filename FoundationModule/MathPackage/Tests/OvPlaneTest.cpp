/*
 * Checks the plane type of OvPlane.h for float, double and int components, from construction
 * through to frame changes. A plane is a normal n and an offset d and holds the points p with n .
 * p = d, so a signed distance is n . p - d. Most tests walk a table of cases, and the typed tests
 * run the same body for float and double. Values that the arithmetic yields exactly are compared
 * with ==, the others within a tolerance. Where a method can answer false, the outputs are first
 * filled with marker values so that an unwanted write shows up.
 */
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPlaneTestCases {

using namespace OvFoundation;

namespace {

// Mixed argument types such as (3 * 0.2, 0, 1) defeat deduction of T, so those callers name it,
// while vec(0, 0, 1) deduces int and suits the integer tables.
template <class T> OvVec3<T> vec(T x, T y, T z)
{
  return OvVec3<T>(x, y, z);
}

// The tolerance is absolute and applies to each component on its own. A NaN on either side fails,
// because no comparison with NaN holds.
template <class T> void expectNear(const OvVec3<T>& actual, const OvVec3<T>& expected, double tolerance)
{
  EXPECT_NEAR(double(actual.x), double(expected.x), tolerance);
  EXPECT_NEAR(double(actual.y), double(expected.y), tolerance);
  EXPECT_NEAR(double(actual.z), double(expected.z), tolerance);
}

// Stricter than "same surface": (n, d) and (-n, -d) hold the same points but fail here, so an
// expected plane must also have the right sign.
template <class T> void expectNear(const OvPlane<T>& actual, const OvPlane<T>& expected, double tolerance)
{
  expectNear(actual.getNormal(), expected.getNormal(), tolerance);
  EXPECT_NEAR(double(actual.getOffset()), double(expected.getOffset()), tolerance);
}

// Starts from the default matrix, which the "identity" case of FrameChanges relies on being the
// identity.
OvMat4<double> makeScaleTranslate(const OvVec3<double>& scale, const OvVec3<double>& translation)
{
  OvMat4<double> m;
  m.scale(scale);
  m.setTranslation(translation);
  return m;
}

// The angle is in radians and turns x towards y about +z: M_PI / 2 carries the normal (1, 0, 0) to
// (0, 1, 0) in FrameChanges. Callers also pass axes that are not of unit length, such as (1, 2,
// 3).
OvMat4<double> makeRotation(const OvVec3<double>& axis, double angle, const OvVec3<double>& translation)
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(axis, angle));
  m.setTranslation(translation);
  return m;
}

} // namespace

template <class T> class OvPlaneFloatingTest : public ::testing::Test
{
};
// int is left out because the typed tests need NaN, epsilon and fractional values, so integer
// behaviour has its own checks in the plain tests.
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvPlaneFloatingTest, FloatingTypes);

TEST(OvPlaneTest, TermsAreScaledByTheNormalLength)
{
  // The four terms are divided through by the length of the first three: length 2 turns (0, 0, 2)
  // into (0, 0, 1) and the offset 10 into 5.
  const OvPlane<float> f(0, 0, 2, 10);
  EXPECT_TRUE(f.getNormal() == vec<float>(0, 0, 1));
  EXPECT_EQ(f.getOffset(), 5.0f);
  // The origin gives n . p = 0, so its distance is 0 - 5: negative on the side the normal points
  // away from.
  EXPECT_EQ(f.getDistanceTo(OvVec3<float>()), -5.0f);
  float terms[4] = {};
  f.getTerms(terms);
  EXPECT_EQ(terms[0], 0.0f);
  EXPECT_EQ(terms[1], 0.0f);
  EXPECT_EQ(terms[2], 1.0f);
  EXPECT_EQ(terms[3], 5.0f);

  const double array[4] = {3, 0, 4, 10};
  // The choice is visible in the last bit: in double, 3 * (1.0 / 5) is 0.6000000000000001 while
  // 3.0 / 5 is 0.6, so the exact comparison below would fail for a plain division.
  const OvPlane<double> d(array);
  // Multiplied by the reciprocal of the length, not divided by it.
  EXPECT_TRUE(d.getNormal() == vec<double>(3 * (1.0 / 5), 0, 4 * (1.0 / 5)));
  EXPECT_EQ(d.getOffset(), 2.0);

  // Terms whose squares underflow or overflow still give the unit normal and its offset.
  struct FloatingCase
  {
    double terms[4];
    double normal[3];
    double offset;
  };
  // The sizes are picked for float: 1e-30 squared is 1e-60, below the smallest float, and 1e20
  // squared is 1e40, above the largest. A plain sum of squares would give length 0 or infinity. In
  // the second row the length is 5e-25, so the offset is 1e-25 / 5e-25 = 0.2.
  const std::vector<FloatingCase> beyondRange = {
      {{0, 0, 1e-30, 2e-30}, {0, 0, 1}, 2},
      {{3e-25, 0, -4e-25, 1e-25}, {0.6, 0, -0.8}, 0.2},
      {{1e20, 0, 0, 3e20}, {1, 0, 0}, 3},
      {{0, 1e30, 1e30, 0}, {0, std::sqrt(0.5), std::sqrt(0.5)}, 0},
  };
  for (const FloatingCase& c : beyondRange) {
    SCOPED_TRACE(::testing::Message() << c.terms[0] << " " << c.terms[1] << " " << c.terms[2] << " " << c.terms[3]);
    const OvPlane<float> single(float(c.terms[0]), float(c.terms[1]), float(c.terms[2]), float(c.terms[3]));
    // Scaling all four terms by one factor leaves the plane unchanged, so the same expectations
    // serve for double. The factor 1e-150 takes 1e-30 to 1e-180, whose square underflows even in
    // double; 1e250 in the next line takes 1e20 to 1e270, whose square overflows.
    const OvPlane<double> wide(c.terms[0] * 1e-150, c.terms[1] * 1e-150, c.terms[2] * 1e-150, c.terms[3] * 1e-150);
    const OvPlane<double> huge(c.terms[0] * 1e250, c.terms[1] * 1e250, c.terms[2] * 1e250, c.terms[3] * 1e250);
    for (unsigned int k = 0; k < 3; ++k) {
      EXPECT_NEAR(single.getNormal()[k], c.normal[k], 1e-6) << k;
      EXPECT_NEAR(wide.getNormal()[k], c.normal[k], 1e-15) << k;
      EXPECT_NEAR(huge.getNormal()[k], c.normal[k], 1e-15) << k;
    }
    EXPECT_NEAR(single.getOffset(), c.offset, 1e-6);
    EXPECT_NEAR(wide.getOffset(), c.offset, 1e-15);
    EXPECT_NEAR(huge.getOffset(), c.offset, 1e-15);
  }

  // The integer normal survives only at length 1; the offset is truncated toward zero.
  struct IntCase
  {
    int terms[4];
    OvVec3<int> normal;
    int offset;
  };
  // Length 2 or 3 leaves a zero normal, yet the offset is still divided by the length: 10 / 3
  // gives 3, and -10 / 3 gives -3 where rounding down would give -4.
  const std::vector<IntCase> cases = {
      {{0, 0, 2, 10}, vec(0, 0, 0), 5}, {{0, 0, 1, 7}, vec(0, 0, 1), 7},    {{0, -1, 0, -7}, vec(0, -1, 0), -7},
      {{0, 3, 0, 10}, vec(0, 0, 0), 3}, {{0, 3, 0, -10}, vec(0, 0, 0), -3},
  };
  for (const IntCase& c : cases) {
    const OvPlane<int> plane(c.terms);
    EXPECT_TRUE(plane.getNormal() == c.normal) << c.terms[0] << ' ' << c.terms[1] << ' ' << c.terms[2];
    EXPECT_EQ(plane.getOffset(), c.offset);
  }
}

TEST(OvPlaneTest, ZeroNormalTerms)
{
  // The reciprocal of length 0 is infinity: 0 * infinity makes each normal component NaN, and 3 *
  // infinity makes the offset infinite.
  const OvPlane<float> f(0, 0, 0, 3);
  EXPECT_TRUE(std::isnan(f.getNormal().x) && std::isnan(f.getNormal().y) && std::isnan(f.getNormal().z));
  EXPECT_EQ(f.getOffset(), std::numeric_limits<float>::infinity());
  // The infinite reciprocal of a zero integer length gives offset 0, never an undefined
  // conversion of infinity.
  const OvPlane<int> i(0, 0, 0, 3);
  EXPECT_TRUE(i.getNormal() == OvVec3<int>());
  EXPECT_EQ(i.getOffset(), 0);
}

TEST(OvPlaneTest, NullConstants)
{
  // The floating null plane is made of NaN and so is not equal even to itself: a test for it needs
  // isnan, not ==. The integer type has no NaN, its null is all zeros and does equal itself.
  EXPECT_FALSE(OvPlane<float>::null == OvPlane<float>::null);
  EXPECT_FALSE(OvPlane<double>::null == OvPlane<double>::null);
  EXPECT_TRUE(std::isnan(OvPlane<double>::null.getOffset()));
  EXPECT_TRUE(std::isnan(OvPlane<float>::null.getNormal().z));
  EXPECT_TRUE(OvPlane<int>::null.getNormal() == OvVec3<int>());
  EXPECT_EQ(OvPlane<int>::null.getOffset(), 0);
  EXPECT_TRUE(OvPlane<int>::null == OvPlane<int>::null);
}

TEST(OvPlaneTest, NormalAndPointForms)
{
  // The normal is brought to length 1 before the offset is taken: (0, 0, 3) becomes (0, 0, 1), and
  // its dot product with (1, 2, 4) is 4.
  const OvPlane<double> plane(vec<double>(0, 0, 3), vec<double>(1, 2, 4));
  EXPECT_TRUE(plane.getNormal() == vec<double>(0, 0, 1));
  EXPECT_EQ(plane.getOffset(), 4.0);

  // A zero normal stays zero in this form and gives offset 0, whereas the four-term constructor
  // turns it into NaN.
  OvPlane<double> zero(OvVec3<double>(), vec<double>(1, 2, 3));
  EXPECT_TRUE(zero.getNormal() == OvVec3<double>());
  EXPECT_EQ(zero.getOffset(), 0.0);

  // setNormal stores as given; setPassingPoint keeps that normal.
  zero.setNormal(vec<double>(0, 2, 0));
  EXPECT_TRUE(zero.getNormal() == vec<double>(0, 2, 0));
  // The offset comes from the normal held at the time of the call, here of length 2: (0, 2, 0) .
  // (5, 3, 5) = 6. The normal therefore has to be set first.
  zero.setPassingPoint(vec<double>(5, 3, 5));
  EXPECT_EQ(zero.getOffset(), 6.0);
  EXPECT_TRUE(zero.getNormal() == vec<double>(0, 2, 0));
  zero.setOffset(-1);
  EXPECT_EQ(zero.getOffset(), -1.0);

  // The integer normal divides by its truncated length.
  const OvPlane<int> i(vec<int>(0, 0, 3), vec<int>(1, 2, 4));
  EXPECT_TRUE(i.getNormal() == vec<int>(0, 0, 1));
  EXPECT_EQ(i.getOffset(), 4);
}

TYPED_TEST(OvPlaneFloatingTest, ThreePoints)
{
  typedef TypeParam T;
  struct Case
  {
    OvVec3<T> p1, p2, p3;
    OvVec3<T> normal;
    T offset;
  };
  // The order of the points sets the sign of the normal: counterclockwise seen from +z gives +z,
  // and the reverse order gives -z. In the third row the normal (0, 0, -1) with z = 2 gives offset
  // -2. Collinear or repeated points span no plane and give a zero normal and offset 0, not NaN.
  const std::vector<Case> cases = {
      {vec<T>(0, 0, 0), vec<T>(1, 0, 0), vec<T>(1, 1, 0), vec<T>(0, 0, 1), T(0)},
      {vec<T>(1, 1, 0), vec<T>(1, 0, 0), vec<T>(0, 0, 0), vec<T>(0, 0, -1), T(0)},
      {vec<T>(0, 0, 2), vec<T>(0, 1, 2), vec<T>(1, 1, 2), vec<T>(0, 0, -1), T(-2)},
      {vec<T>(0, 0, 0), vec<T>(1, 1, 1), vec<T>(2, 2, 2), vec<T>(0, 0, 0), T(0)},
      {vec<T>(1, 2, 3), vec<T>(1, 2, 3), vec<T>(4, 5, 6), vec<T>(0, 0, 0), T(0)},
  };
  for (const Case& c : cases) {
    OvPlane<T> plane(c.p1, c.p2, c.p3);
    EXPECT_TRUE(plane.getNormal() == c.normal);
    EXPECT_EQ(plane.getOffset(), c.offset);
  }
}

TEST(OvPlaneTest, IndexIsClampedToTheOffset)
{
  OvPlane<float> plane(1, 0, 0, 2);
  EXPECT_EQ(plane[0], 1.0f);
  EXPECT_EQ(plane[3], 2.0f);
  // Indices 0 to 2 reach the normal, and from 3 upwards the offset, so a large index stays inside
  // the object.
  EXPECT_EQ(plane[100], 2.0f);
  plane[100] = 7;
  EXPECT_EQ(plane.getOffset(), 7.0f);
  // Writing through the index stores the value as it is. The normal is now (1, 3, 0) and is not
  // brought back to length 1.
  plane[1] = 3;
  EXPECT_EQ(plane.getNormal().y, 3.0f);
  const OvPlane<float>& constant = plane;
  EXPECT_EQ(constant[4], 7.0f);
}

TEST(OvPlaneTest, DistanceAndSide)
{
  const OvPlane<double> plane(0, 0, 1, 5);
  struct Case
  {
    OvVec3<double> point;
    double distance;
    bool on;
  };
  // Machine epsilon of double, the tolerance that hasPoint applies. Near 5 neighbouring doubles
  // are 4 * e apart, so 5 + e would round back to 5; 5 + 8 * e is representable and gives a
  // distance of exactly 8 * e.
  const double e = std::ldexp(1.0, -52);
  const std::vector<Case> cases = {
      {vec<double>(0, 0, 5), 0, true},
      {vec<double>(9, -9, 7), 2, false},
      {vec<double>(0, 0, 0), -5, false},
      {vec<double>(1, 1, 5 + 8 * e), 8 * e, false},
  };
  for (const Case& c : cases) {
    if (c.distance != 0) {
      EXPECT_EQ(plane.getDistanceTo(c.point), c.distance);
    }
    EXPECT_EQ(plane.hasPoint(c.point), c.on) << c.point.z;
  }
  // The tolerance is 2^-52 itself: a distance of exactly 2^-52 lies on the plane.
  const OvPlane<double> origin(0, 0, 1, 0);
  EXPECT_TRUE(origin.hasPoint(vec<double>(0, 0, e)));
  EXPECT_TRUE(origin.hasPoint(vec<double>(0, 0, -e)));
  EXPECT_FALSE(origin.hasPoint(vec<double>(0, 0, 2 * e)));
  // The tolerance follows the component type: for float it is 2^-23, again inclusive, and twice
  // that is already off the plane.
  const OvPlane<float> originf(0, 0, 1, 0);
  EXPECT_TRUE(originf.hasPoint(vec<float>(0, 0, std::ldexp(1.0f, -23))));
  EXPECT_FALSE(originf.hasPoint(vec<float>(0, 0, std::ldexp(1.0f, -22))));

  // For integers a point one unit away is off the plane.
  const OvPlane<int> i(0, 0, 1, 5);
  EXPECT_TRUE(i.hasPoint(vec<int>(3, 4, 5)));
  EXPECT_FALSE(i.hasPoint(vec<int>(3, 4, 6)));
  EXPECT_EQ(i.getDistanceTo(vec<int>(0, 0, -2)), -7);
}

TYPED_TEST(OvPlaneFloatingTest, RayMeetsThePlaneAsALine)
{
  typedef TypeParam T;
  const OvPlane<T> plane(0, 0, 1, 0);
  struct Case
  {
    OvVec3<T> origin, direction;
    bool hit;
    OvVec3<T> point;
    bool behind;
  };
  // The whole line counts, not just its forward half. In the first row the origin is at z = 5 and
  // the direction is +z, so the parameter is -5: still a hit, with behind set to true. In the
  // third row the parameter is 2, which moves x from 0 to 2.
  const std::vector<Case> cases = {
      {vec<T>(0, 0, 5), vec<T>(0, 0, 1), true, vec<T>(0, 0, 0), true},
      {vec<T>(1, 2, 5), vec<T>(0, 0, -1), true, vec<T>(1, 2, 0), false},
      {vec<T>(0, 0, -2), vec<T>(1, 0, 1), true, vec<T>(2, 0, 0), false},
  };
  for (const Case& c : cases) {
    OvVec3<T> point(9, 9, 9);
    // Starts as the opposite of the expected flag, so the check passes only if the method really
    // writes it.
    bool behind = !c.behind;
    ASSERT_EQ(plane.intersectsRay(c.origin, c.direction, point, behind), c.hit);
    EXPECT_TRUE(point == c.point);
    EXPECT_EQ(behind, c.behind);
  }
  // Parallel, and parallel within the tolerance: false, outputs untouched.
  for (const OvVec3<T>& direction : {vec<T>(1, 0, 0), vec<T>(1, 0, std::numeric_limits<T>::epsilon())}) {
    OvVec3<T> point(9, 9, 9);
    bool behind = true;
    EXPECT_FALSE(plane.intersectsRay(vec<T>(0, 0, 5), direction, point, behind));
    EXPECT_TRUE(point == vec<T>(9, 9, 9));
    EXPECT_TRUE(behind);
  }
}

TEST(OvPlaneTest, ProjectPoint)
{
  const OvPlane<double> plane(0, 0, 1, 2);
  // The point moves along the given direction, which need not have length 1 nor point towards the
  // plane: from z = 5 along (0, 0, 3) the parameter is -1, ending at z = 2.
  EXPECT_TRUE(plane.projectPoint(vec<double>(1, 1, 5), vec<double>(0, 0, 3)) == vec<double>(1, 1, 2));
  EXPECT_TRUE(plane.projectPoint(vec<double>(0, 0, 0), vec<double>(1, 0, 1)) == vec<double>(2, 0, 2));

  // No return flag reports a direction parallel to the plane, so the floating result is NaN in all
  // three components and callers have to test for it.
  const OvVec3<double> d = plane.projectPoint(vec<double>(1, 1, 5), vec<double>(1, 0, 0));
  EXPECT_TRUE(std::isnan(d.x) && std::isnan(d.y) && std::isnan(d.z));
  const OvPlane<float> planef(0, 0, 1, 2);
  const OvVec3<float> f = planef.projectPoint(vec<float>(1, 1, 5), vec<float>(0, 1, 0));
  EXPECT_TRUE(std::isnan(f.x) && std::isnan(f.y) && std::isnan(f.z));

  const OvPlane<int> planei(0, 0, 1, 2);
  // The integer form has no NaN and returns the zero vector, which is not even on this plane z =
  // 2. It cannot be told apart from a real projection onto the origin.
  EXPECT_TRUE(planei.projectPoint(vec<int>(1, 1, 5), vec<int>(1, 0, 0)) == OvVec3<int>());
  EXPECT_TRUE(planei.projectPoint(vec<int>(1, 1, 5), vec<int>(0, 0, 1)) == vec<int>(1, 1, 2));
}

TEST(OvPlaneTest, EqualityExactAndTolerant)
{
  const OvPlane<double> up(0, 0, 1, 1);
  const OvPlane<double> down(0, 0, -1, -1);
  // Both planes hold the points with z = 1. isEqual also accepts a plane with normal and offset
  // both negated, while == compares the stored values.
  EXPECT_TRUE(up.isEqual(down));
  EXPECT_FALSE(up == down);
  EXPECT_TRUE(up != down);

  const double e = std::ldexp(1.0, -52);
  struct Case
  {
    OvPlane<double> other;
    bool equal;
  };
  // The tolerance is inclusive: an offset off by e passes and one off by 2 * e fails. Negating
  // only the normal or only the offset gives the plane z = -1, so the last two rows must differ.
  const std::vector<Case> cases = {
      {OvPlane<double>(0, 0, 1, 1), true},          {OvPlane<double>(0, 0, 1, 1 + e), true},
      {OvPlane<double>(0, 0, 1, 1 + 2 * e), false}, {OvPlane<double>(0, 0, -1, 1), false},
      {OvPlane<double>(0, 0, 1, -1), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(up.isEqual(c.other), c.equal) << c.other.getOffset();

  EXPECT_TRUE(OvPlane<int>(0, 1, 0, 3).isEqual(OvPlane<int>(0, -1, 0, -3)));
  EXPECT_FALSE(OvPlane<int>(0, 1, 0, 3).isEqual(OvPlane<int>(0, 1, 0, 4)));
}

TEST(OvPlaneTest, LineOfTwoPlanes)
{
  struct Case
  {
    OvPlane<double> a, b;
    OvVec3<double> point, direction;
  };
  const double s = 1.0 / std::sqrt(2.0);
  // The direction is the cross product of the normals, first by second: (0, 0, 1) x (1, 0, 0) =
  // (0, 1, 0). Swapping the planes, as in the third row, reverses it and keeps the point. The
  // expected point is the one on the line nearest the origin.
  const std::vector<Case> cases = {
      {OvPlane<double>(0, 0, 1, 0), OvPlane<double>(1, 0, 0, 0), vec<double>(0, 0, 0), vec<double>(0, 1, 0)},
      {OvPlane<double>(0, 0, 1, 2), OvPlane<double>(1, 0, 0, 3), vec<double>(3, 0, 2), vec<double>(0, 1, 0)},
      {OvPlane<double>(1, 0, 0, 3), OvPlane<double>(0, 0, 1, 2), vec<double>(3, 0, 2), vec<double>(0, -1, 0)},
      {OvPlane<double>(1, 1, 0, 0), OvPlane<double>(0, 0, 1, 1), vec<double>(0, 0, 1), vec<double>(s, -s, 0)},
  };
  for (const Case& c : cases) {
    OvVec3<double> point;
    OvVec3<double> direction;
    // ASSERT rather than EXPECT, since the outputs mean nothing after a false answer.
    ASSERT_TRUE(c.a.intersectsPlane(c.b, point, direction));
    expectNear(point, c.point, 1e-15);
    expectNear(direction, c.direction, 1e-15);
    EXPECT_TRUE(c.a.hasPoint(point) && c.b.hasPoint(point));
  }

  OvVec3<float> pf;
  OvVec3<float> df;
  ASSERT_TRUE(OvPlane<float>(0, 0, 1, 2).intersectsPlane(OvPlane<float>(0, 1, 0, -4), pf, df));
  EXPECT_TRUE(pf == vec<float>(0, -4, 2));
  EXPECT_TRUE(df == vec<float>(-1, 0, 0));

  OvVec3<int> pi;
  OvVec3<int> di;
  ASSERT_TRUE(OvPlane<int>(0, 0, 1, 2).intersectsPlane(OvPlane<int>(1, 0, 0, 3), pi, di));
  EXPECT_TRUE(pi == vec<int>(3, 0, 2));
  EXPECT_TRUE(di == vec<int>(0, 1, 0));

  // Parallel and opposite planes: false, outputs untouched, in every instance.
  OvVec3<double> point(7, 7, 7);
  OvVec3<double> direction(7, 7, 7);
  // Same normal but different offsets, then opposite normals: both have a zero cross product and
  // so no line in common.
  EXPECT_FALSE(OvPlane<double>(0, 0, 1, 0).intersectsPlane(OvPlane<double>(0, 0, 1, 5), point, direction));
  EXPECT_FALSE(OvPlane<double>(0, 0, 1, 0).intersectsPlane(OvPlane<double>(0, 0, -1, 5), point, direction));
  EXPECT_TRUE(point == vec<double>(7, 7, 7) && direction == vec<double>(7, 7, 7));
  // The successful call above has already written pf, so the marker has to be stored again.
  pf = vec<float>(7, 7, 7);
  EXPECT_FALSE(OvPlane<float>(0, 1, 0, 0).intersectsPlane(OvPlane<float>(0, 1, 0, 1), pf, df));
  EXPECT_TRUE(pf == vec<float>(7, 7, 7));
  pi = vec<int>(7, 7, 7);
  EXPECT_FALSE(OvPlane<int>(0, 1, 0, 0).intersectsPlane(OvPlane<int>(0, -1, 0, 1), pi, di));
  EXPECT_TRUE(pi == vec<int>(7, 7, 7));
}

TEST(OvPlaneTest, PointOfThreePlanes)
{
  OvVec3<double> point;
  ASSERT_TRUE(OvPlane<double>::compute3PlanesIntersection(OvPlane<double>(1, 0, 0, 1), OvPlane<double>(0, 1, 0, 2),
                                                          OvPlane<double>(0, 0, 1, 3), point));
  EXPECT_TRUE(point == vec<double>(1, 2, 3));

  // Three slanted planes through (1, -2, 4).
  const OvVec3<double> target(1, -2, 4);
  // Each plane is built through target from its own normal, so target is the known solution
  // whatever offsets result.
  const OvPlane<double> a(vec<double>(1, 2, 0), target);
  const OvPlane<double> b(vec<double>(0, 1, -3), target);
  const OvPlane<double> c(vec<double>(2, -1, 1), target);
  ASSERT_TRUE(OvPlane<double>::compute3PlanesIntersection(a, b, c, point));
  expectNear(point, target, 1e-14);

  // Dependent normals: false, point untouched.
  OvVec3<float> pf(5, 5, 5);
  // The third normal is a combination of the first two, so the determinant is 0 and no single
  // point is fixed.
  EXPECT_FALSE(OvPlane<float>::compute3PlanesIntersection(OvPlane<float>(1, 0, 0, 1), OvPlane<float>(0, 1, 0, 2),
                                                          OvPlane<float>(1, 1, 0, 3), pf));
  EXPECT_TRUE(pf == vec<float>(5, 5, 5));

  OvVec3<int> pi;
  // The second plane reads -y = 2, hence y = -2. The determinant is -1, whose integer reciprocal
  // is still exact.
  ASSERT_TRUE(OvPlane<int>::compute3PlanesIntersection(OvPlane<int>(1, 0, 0, 1), OvPlane<int>(0, -1, 0, 2),
                                                       OvPlane<int>(0, 0, 1, 3), pi));
  EXPECT_TRUE(pi == vec<int>(1, -2, 3));
  // An integer determinant other than 1 or -1 has the reciprocal 0: the origin.
  OvPlane<int> wide(1, 0, 0, 1);
  // The length-2 normal has to come through the setter, because the integer constructor would
  // reduce (2, 0, 0) to zero. The determinant is then 2, so the answer is true although the point
  // is only the origin.
  wide.setNormal(vec<int>(2, 0, 0));
  pi = vec<int>(5, 5, 5);
  ASSERT_TRUE(OvPlane<int>::compute3PlanesIntersection(wide, OvPlane<int>(0, 1, 0, 2), OvPlane<int>(0, 0, 1, 3), pi));
  EXPECT_TRUE(pi == OvVec3<int>());
  pi = vec<int>(5, 5, 5);
  EXPECT_FALSE(OvPlane<int>::compute3PlanesIntersection(OvPlane<int>(1, 0, 0, 1), OvPlane<int>(1, 0, 0, 2),
                                                        OvPlane<int>(0, 0, 1, 3), pi));
  EXPECT_TRUE(pi == vec<int>(5, 5, 5));
}

TEST(OvPlaneTest, ThreePointsOfThePlane)
{
  // getPoints fills three elements, so the array must have room for them.
  OvVec3<double> points[3];
  OvPlane<double>(0, 0, 1, 5).getPoints(points);
  // The first point is the projection of the origin, normal * offset. The step to the third is the
  // normal crossed with the step to the second: (0, 0, 1) x (1, 1, 0) = (-1, 1, 0).
  EXPECT_TRUE(points[0] == vec<double>(0, 0, 5));
  EXPECT_TRUE(points[1] == vec<double>(1, 1, 5));
  EXPECT_TRUE(points[2] == vec<double>(-1, 1, 5));

  // Every branch of the second point: the three points lie on the plane, the second and
  // third at right angles about the first.
  const std::vector<OvPlane<double>> planes = {
      OvPlane<double>(1, 0, 0, 2),  OvPlane<double>(1, 2, 3, 4), OvPlane<double>(1, 2, 0, 4),
      OvPlane<double>(0, 1, 0, -3), OvPlane<double>(0, 1, 1, 2), OvPlane<double>(2, 1, 0, 0),
      OvPlane<double>(0, 1, 0, 0),  OvPlane<double>(1, 0, 0, 0), OvPlane<double>(3, -1, 2, -5),
  };
  for (const OvPlane<double>& plane : planes) {
    plane.getPoints(points);
    for (const OvVec3<double>& p : points)
      EXPECT_NEAR(plane.getDistanceTo(p), 0.0, 1e-14) << plane.getNormal().x << ' ' << plane.getNormal().y;
    EXPECT_NEAR((points[1] - points[0]).dot(points[2] - points[0]), 0.0, 1e-14);
    // Needed beside the right-angle check, which coincident points would also pass with a dot
    // product of 0.
    EXPECT_GT((points[1] - points[0]).getLength(), 0.0);
  }

  OvVec3<int> pi[3];
  OvPlane<int>(0, 1, 0, 4).getPoints(pi);
  EXPECT_TRUE(pi[0] == vec<int>(0, 4, 0));
  EXPECT_TRUE(pi[1] == vec<int>(1, 4, 1));
  EXPECT_TRUE(pi[2] == vec<int>(1, 4, -1));
}

TEST(OvPlaneTest, Translate)
{
  OvPlane<double> plane(0, 0, 1, 5);
  // The offset grows by the dot product of normal and shift: 5 + 1 = 6. The x and y parts slide
  // the plane along itself and change nothing.
  plane.translate(vec<double>(3, 4, 1));
  EXPECT_EQ(plane.getOffset(), 6.0);
  EXPECT_TRUE(plane.getNormal() == vec<double>(0, 0, 1));
  OvPlane<int> i(0, -1, 0, 5);
  i.translate(vec<int>(3, 4, 1));
  // A shift against the normal lowers the offset: 5 + (-1 * 4) = 1.
  EXPECT_EQ(i.getOffset(), 1);
}

TEST(OvPlaneTest, FrameChanges)
{
  struct Case
  {
    const char* name;
    OvPlane<double> source;
    OvMat4<double> matrix;
    OvPlane<double> expected;
  };
  const double s2 = std::sqrt(2.0);
  const double s5 = std::sqrt(5.0);
  // Translating by z = 3 gives offset 5 + 3 = 8, and scaling by 3 gives 2 * 3 = 6. Under the
  // non-uniform scale the carried normal (1/2, 1) has to be brought back to length 1, giving (1,
  // 2) / sqrt(5). The rotation row shifts along z, at right angles to the turned normal, so its
  // offset stays 2.
  const std::vector<Case> cases = {
      {"identity", OvPlane<double>(0, 0, 1, 5), OvMat4<double>(), OvPlane<double>(0, 0, 1, 5)},
      {"translation", OvPlane<double>(0, 0, 1, 5), makeScaleTranslate(vec<double>(1, 1, 1), vec<double>(1, 2, 3)),
       OvPlane<double>(0, 0, 1, 8)},
      {"uniform scale", OvPlane<double>(0, 1, 0, 2), makeScaleTranslate(vec<double>(3, 3, 3), OvVec3<double>()),
       OvPlane<double>(0, 1, 0, 6)},
      // x + y = 0 under x scaled by 2: x / 2 + y = 0.
      {"non-uniform scale", OvPlane<double>(1 / s2, 1 / s2, 0, 0),
       makeScaleTranslate(vec<double>(2, 1, 1), OvVec3<double>()), OvPlane<double>(1 / s5, 2 / s5, 0, 0)},
      {"rotation", OvPlane<double>(1, 0, 0, 2), makeRotation(vec<double>(0, 0, 1), M_PI / 2, vec<double>(0, 0, 7)),
       OvPlane<double>(0, 1, 0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPlane<double> world;
    world.localToWorld(c.source, c.matrix);
    expectNear(world, c.expected, 1e-14);
    OvPlane<double> local;
    local.worldToLocal(world, c.matrix);
    expectNear(local, c.source, 1e-14);
    // In place.
    OvPlane<double> same(c.source);
    // The source is also the target here, so the method must not overwrite terms it still has to
    // read. The result has to match the separate call bit for bit.
    same.localToWorld(same, c.matrix);
    EXPECT_TRUE(same == world);
  }

  const OvMat4<double> from = makeRotation(vec<double>(1, 2, 3), 0.7, vec<double>(1, -2, 0.5));
  const OvMat4<double> to = makeScaleTranslate(vec<double>(2, 0.5, 3), vec<double>(4, 1, -1));
  const OvPlane<double> source(1, -2, 2, 3);
  OvPlane<double> expected;
  expected.localToWorld(source, from);
  expected.worldToLocal(expected, to);
  OvPlane<double> actual;
  actual.frameToFrame(source, from, to);
  // Exact equality holds frameToFrame to the same arithmetic as the two steps, local to world with
  // from, then world to local with to.
  EXPECT_TRUE(actual == expected);
  // The carried plane holds the carried points.
  OvVec3<double> points[3];
  source.getPoints(points);
  OvMat4<double> inverse;
  to.getInverse(inverse);
  // A check that does not rest on the plane methods agreeing with each other: the points go
  // through from and then through the inverse of to, and must land on the carried plane.
  for (const OvVec3<double>& p : points)
    EXPECT_NEAR(actual.getDistanceTo(inverse * (from * p)), 0.0, 1e-13);
}

TEST(OvPlaneTest, ArrayFrameChanges)
{
  const OvMat4<double> from = makeRotation(vec<double>(0, 1, 1), 0.3, vec<double>(1, 0, 2));
  const OvMat4<double> to = makeScaleTranslate(vec<double>(1, 2, 4), vec<double>(0, 1, 0));
  const OvPlane<double> in[3] = {OvPlane<double>(0, 0, 1, 5), OvPlane<double>(1, 1, 0, -2),
                                 OvPlane<double>(2, -1, 3, 1)};

  // A count below 1 writes nothing.
  OvPlane<double> out[3] = {OvPlane<double>(1, 0, 0, 9), OvPlane<double>(1, 0, 0, 9), OvPlane<double>(1, 0, 0, 9)};
  OvPlane<double>::localToWorld(out, in, 0, from);
  OvPlane<double>::worldToLocal(out, in, -1, from);
  OvPlane<double>::frameToFrame(out, in, 0, from, to);
  for (const OvPlane<double>& plane : out)
    EXPECT_TRUE(plane == OvPlane<double>(1, 0, 0, 9));

  typedef void (*ArrayForm)(OvPlane<double>*, const OvPlane<double>*, int, const OvMat4<double>&);
  typedef void (OvPlane<double>::*MemberForm)(const OvPlane<double>&, const OvMat4<double>&);
  // The static array form and the member form share one name; the pair's two pointer types select
  // the right overload from each.
  const std::vector<std::pair<ArrayForm, MemberForm>> forms = {
      {&OvPlane<double>::localToWorld, &OvPlane<double>::localToWorld},
      {&OvPlane<double>::worldToLocal, &OvPlane<double>::worldToLocal},
  };
  for (const auto& form : forms) {
    OvPlane<double> separate[3];
    form.first(separate, in, 3, from);
    OvPlane<double> inPlace[3] = {in[0], in[1], in[2]};
    // Reading and writing the same array must give the results of separate arrays, each equal to
    // the single-plane method.
    form.first(inPlace, inPlace, 3, from);
    for (int i = 0; i < 3; ++i) {
      OvPlane<double> single;
      (single.*form.second)(in[i], from);
      EXPECT_TRUE(separate[i] == single);
      EXPECT_TRUE(inPlace[i] == single);
    }
  }
  OvPlane<double> inPlace[3] = {in[0], in[1], in[2]};
  OvPlane<double>::frameToFrame(inPlace, inPlace, 3, from, to);
  for (int i = 0; i < 3; ++i) {
    OvPlane<double> single;
    single.frameToFrame(in[i], from, to);
    EXPECT_TRUE(inPlace[i] == single);
  }
}

TEST(OvPlaneTest, IntegerFrameChanges)
{
  OvMat4<int> m;
  m.setTranslation(vec<int>(0, 0, 3));
  OvPlane<int> plane(0, 0, 1, 5);
  // The source is again the plane itself. The shift of 3 along the normal gives 5 + 3 = 8, and the
  // inverse change below restores 5.
  plane.localToWorld(plane, m);
  EXPECT_TRUE(plane.getNormal() == vec<int>(0, 0, 1));
  EXPECT_EQ(plane.getOffset(), 8);
  plane.worldToLocal(plane, m);
  EXPECT_EQ(plane.getOffset(), 5);
}

// A plane still to be determined (the NaN constant), or a NaN in the ray or the other
// planes, meets nothing: every intersection answers false and leaves its outputs alone.
TYPED_TEST(OvPlaneFloatingTest, NaNPlanesMeetNothing)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const OvPlane<T> ground(0, 0, 1, 0);
  OvPlane<T> nanOffset(0, 0, 1, 0);
  // The setters store values as given, which puts NaN in one chosen term and leaves the others
  // finite.
  nanOffset.setOffset(nan);
  OvPlane<T> nanNormal(0, 0, 1, 0);
  nanNormal.setNormal(V3(nan, T(0), T(1)));
  struct RayCase
  {
    const char* name;
    OvPlane<T> plane;
    V3 origin, direction;
  };
  // With a NaN offset or origin the direction still meets the normal at -1, so testing the
  // direction for parallelism alone would not catch these rows.
  const std::vector<RayCase> rays = {
      {"undetermined plane", OvPlane<T>::null, V3(0, 0, 5), V3(0, 0, -1)},
      {"NaN offset", nanOffset, V3(0, 0, 5), V3(0, 0, -1)},
      {"NaN in the normal", nanNormal, V3(0, 0, 5), V3(0, 0, -1)},
      {"NaN origin", ground, V3(nan, 0, 5), V3(0, 0, -1)},
      {"NaN in the direction", ground, V3(0, 0, 5), V3(nan, 0, -1)},
  };
  for (const RayCase& c : rays) {
    SCOPED_TRACE(c.name);
    V3 point(9, 9, 9);
    bool behind = true;
    EXPECT_FALSE(c.plane.intersectsRay(c.origin, c.direction, point, behind));
    EXPECT_TRUE(point == V3(9, 9, 9)) << point;
    EXPECT_TRUE(behind);
  }

  const OvPlane<T> wall(1, 0, 0, 0);
  const OvPlane<T> side(0, 1, 0, 2);
  struct PlaneCase
  {
    const char* name;
    OvPlane<T> a, b, c;
  };
  const std::vector<PlaneCase> planes = {
      {"undetermined first", OvPlane<T>::null, wall, side}, {"undetermined second", ground, OvPlane<T>::null, side},
      {"NaN offset first", nanOffset, wall, side},          {"NaN offset second", ground, nanOffset, side},
      {"NaN normal second", wall, nanNormal, side},
  };
  for (const PlaneCase& c : planes) {
    SCOPED_TRACE(c.name);
    V3 point(9, 9, 9);
    V3 direction(8, 8, 8);
    EXPECT_FALSE(c.a.intersectsPlane(c.b, point, direction));
    EXPECT_TRUE(point == V3(9, 9, 9)) << point;
    EXPECT_TRUE(direction == V3(8, 8, 8)) << direction;
    // The second order turns the planes round by one place, so over the table the NaN plane comes
    // first, second and third.
    for (const auto& order :
         {std::vector<const OvPlane<T>*>{&c.a, &c.b, &c.c}, std::vector<const OvPlane<T>*>{&c.c, &c.a, &c.b}}) {
      V3 common(7, 7, 7);
      EXPECT_FALSE(OvPlane<T>::compute3PlanesIntersection(*order[0], *order[1], *order[2], common));
      EXPECT_TRUE(common == V3(7, 7, 7)) << common;
    }
  }
  // The same planes without the NaN still meet.
  V3 point;
  V3 direction;
  // Guards against an implementation that passes the rows above by answering false every time. The
  // planes z = 0, x = 0 and y = 2 share the point (0, 2, 0).
  EXPECT_TRUE(ground.intersectsPlane(wall, point, direction));
  EXPECT_TRUE(OvPlane<T>::compute3PlanesIntersection(ground, wall, side, point));
  EXPECT_TRUE(point == V3(0, 2, 0)) << point;
}

// The second point of getPoints stands apart from the first wherever the origin projection
// lies: a coordinate of 1/2, where 1 - c meets c, would give three coincident points.
TYPED_TEST(OvPlaneFloatingTest, ThreePointsSpanThePlane)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  struct Case
  {
    const char* name;
    OvPlane<T> plane;
  };
  const T root2 = T(std::sqrt(2.0));
  // (1, 1, root2) has length 2, so the offset is half the fourth term and y of the projection a
  // quarter of it: 1.6 gives 0.4, 4 gives 1, and 2.0002 gives 0.50005, just past the critical
  // value.
  const std::vector<Case> cases = {
      // Normal (1/2, 1/2, 1/sqrt(2)), offset 1: the origin projection has y = 1/2.
      {"projection at y = 1/2", OvPlane<T>(1, 1, root2, 2)},
      {"projection just above y = 1/2", OvPlane<T>(1, 1, root2, T(2.0002))},
      {"projection at y = 0.4", OvPlane<T>(1, 1, root2, T(1.6))},
      {"projection at y = 1", OvPlane<T>(1, 1, root2, 4)},
      {"projection at y = -1/2", OvPlane<T>(1, 1, root2, -2)},
      {"z = 5", OvPlane<T>(0, 0, 1, 5)},
      {"x = 1/2", OvPlane<T>(1, 0, 0, T(0.5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 points[3];
    c.plane.getPoints(points);
    for (const V3& p : points)
      EXPECT_NEAR(double(c.plane.getDistanceTo(p)), 0.0, 1e-5) << p;
    const V3 first = points[1] - points[0];
    const V3 second = points[2] - points[0];
    // A bound of 0.5 rather than a mere "above 0": just past y = 1/2, the values c and 1 - c
    // differ by only 0.0001, and such nearly coincident points would pass the weaker check.
    EXPECT_GE(double(first.getLength()), 0.5) << points[0] << ' ' << points[1];
    EXPECT_NEAR(double(first.dot(second)), 0.0, 1e-5);
    // The three points give the plane back.
    const OvPlane<T> again(points[0], points[1], points[2]);
    // The cross product is near zero for parallel normals of either sign, so this compares tilt
    // and not side. It would also vanish for a zero normal, which the distance check above rules
    // out.
    EXPECT_TRUE(again.getNormal().cross(c.plane.getNormal()).getLength() < T(1e-5)) << again.getNormal();
  }
}

} // namespace OvPlaneTestCases
