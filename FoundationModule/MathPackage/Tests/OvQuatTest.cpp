#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvQuatTestCases {

using namespace OvFoundation;

namespace {

typedef OvQuat<double> Q;
typedef OvVec3<double> V;

void expectNear(const V& a, const V& b, double tolerance)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// q and -q are the same rotation.
void expectSameRotation(const Q& a, const Q& b, double tolerance)
{
  const double sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(a.x, sign * b.x, tolerance);
  EXPECT_NEAR(a.y, sign * b.y, tolerance);
  EXPECT_NEAR(a.z, sign * b.z, tolerance);
  EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

} // namespace

TEST(OvQuatTest, DefaultIsTheIdentity)
{
  const Q q;
  EXPECT_EQ(q, Q(0, 0, 0, 1));
  EXPECT_TRUE(q.isNull());
  EXPECT_EQ(q.getAngle(), 0.0);
  EXPECT_EQ(q.getAxis(), V(0, 0, 1));
  EXPECT_EQ(q[3], 1.0);
  EXPECT_EQ(q.getValue()[3], 1.0);
  EXPECT_EQ(sizeof(Q), 4 * sizeof(double));

  Q n(1, 2, 3, 4);
  n.setNull();
  EXPECT_TRUE(n.isNull());
  n.invalidate();
  EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z) && std::isnan(n.w));
}

TEST(OvQuatTest, GranularityDecidesWhatCountsAsNoTurn)
{
  struct Case
  {
    double w;
    bool noTurn;
  };
  const std::vector<Case> cases = {{0.99999995, true}, {-0.99999995, true}, {0.9999998, false}, {1.0, true}};
  for (const Case& c : cases) {
    const Q q(0, 0, 0, c.w);
    EXPECT_EQ(q.isNull(), c.w == 1.0) << c.w;
    EXPECT_EQ(q.getAngle() == 0.0, c.noTurn) << c.w;
    if (c.noTurn) {
      EXPECT_EQ(q.getAxis(), V(0, 0, 1)) << c.w;
    }
  }

  const double saved = Q::getGranularity();
  EXPECT_EQ(saved, 1e-7);
  Q::setGranularity(1e-6);
  EXPECT_EQ(Q(0, 0, 0, 0.9999998).getAngle(), 0.0);
  EXPECT_EQ(OvQuat<float>::getGranularity(), 1e-7); // one setting per instance
  Q::setGranularity(saved);
}

TEST(OvQuatTest, AxisAndAngle)
{
  Q q(1, 2, 3, 4);
  q.setAxisAngle(V(0, 0, 0), 1.0);
  EXPECT_EQ(q, Q());

  q.setAxisAngle(V(0, 0, 2), M_PI); // the axis is not normalised
  EXPECT_EQ(q.x, 0.0);
  EXPECT_EQ(q.y, 0.0);
  EXPECT_DOUBLE_EQ(q.z, 2.0);
  EXPECT_EQ(q.w, std::cos(M_PI / 2));

  const std::vector<double> angles = {0.1, 1.0, 3.0, 5.0};
  for (double angle : angles) {
    const Q r(V(1, 2, -2).normalized(), angle);
    EXPECT_NEAR(r.getAngle(), angle, 1e-12);
    expectNear(r.getAxis(), V(1, 2, -2).normalized(), 1e-12);
  }
}

TEST(OvQuatTest, RotationAndProductOrder)
{
  const Q z90(V(0, 0, 1), M_PI / 2);
  expectNear(z90.rotate(V(1, 0, 0)), V(0, 1, 0), 1e-15);

  // a·b turns by b first.
  const Q x90(V(1, 0, 0), M_PI / 2);
  const V v(0.3, -1, 2);
  expectNear((z90 * x90).rotate(v), z90.rotate(x90.rotate(v)), 1e-15);

  Q c = z90;
  c *= x90;
  EXPECT_EQ(c, z90 * x90);

  // The conjugate undoes a unit rotation.
  expectNear(z90.getInverse().rotate(z90.rotate(v)), v, 1e-15);
  Q inverse = z90;
  inverse.invert();
  EXPECT_EQ(inverse, Q(-z90.x, -z90.y, -z90.z, z90.w));
}

TEST(OvQuatTest, MeasuresAndNormalisation)
{
  const Q q(1, 2, 2, 4);
  EXPECT_EQ(q.getSqrLength(), 25.0);
  EXPECT_EQ(q.getLength(), 5.0);
  EXPECT_EQ(q.getSum(), 9.0);
  EXPECT_EQ(q.normalized(), Q(0.2, 0.4, 0.4, 0.8));
  EXPECT_EQ(q + Q(1, 1, 1, 1), Q(2, 3, 3, 5));
  EXPECT_EQ(q - Q(1, 1, 1, 1), Q(0, 1, 1, 3));

  Q zero(0, 0, 0, 0);
  zero.normalize();
  EXPECT_TRUE(std::isnan(zero.w));

  // Squares beyond the range of the type, by overflow or underflow, still give a unit
  // quaternion of the same direction.
  struct Case
  {
    double scale;
    float scaleF;
  };
  for (const Case& c : {Case{1e200, 1e30f}, Case{1e-200, 1e-30f}, Case{4e-320, 1e-39f}}) {
    SCOPED_TRACE(c.scale);
    const Q big(1 * c.scale, 2 * c.scale, 2 * c.scale, 4 * c.scale);
    const Q unit = big.normalized();
    EXPECT_NEAR(unit.x, 0.2, 1e-15);
    EXPECT_NEAR(unit.w, 0.8, 1e-15);
    EXPECT_NEAR(unit.getLength(), 1.0, 1e-15);
    const OvQuat<float> bigF(1 * c.scaleF, 2 * c.scaleF, 2 * c.scaleF, 4 * c.scaleF);
    EXPECT_NEAR(bigF.normalized().getLength(), 1.0f, 1e-6f);
    EXPECT_NEAR(bigF.normalized().y, 0.4f, 1e-6f);
  }
}

TEST(OvQuatTest, MatrixConversionRoundTrips)
{
  const std::vector<Q> rotations = {
      Q(),
      Q(V(1, 0, 0), M_PI / 2),
      Q(V(0, 1, 0), -M_PI / 3),
      Q(V(1, 0, 0), M_PI), // half turns: the trace is -1, the largest diagonal decides
      Q(V(0, 1, 0), M_PI),
      Q(V(0, 0, 1), M_PI),
      Q(V(1, -2, 3).normalized(), 3.0),
      Q(V(-4, 1, 0.5).normalized(), 1e-3),
  };
  for (const Q& q : rotations) {
    OvMat3<double> m;
    q.getMatrix(m);
    EXPECT_TRUE(m.isRotation());
    EXPECT_EQ(m.isIdentity(), q.isNull());
    EXPECT_NEAR(m.getDeterminant(), 1.0, 1e-12);

    Q back(9, 9, 9, 9);
    back.setRotation(m);
    expectSameRotation(back, q, 1e-12);

    // The 4x4 form agrees with the 3x3 one.
    const OvMat4<double> m4 = q.getMatrix();
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c)
        EXPECT_NEAR(m4(r, c), m(r, c), 1e-15);
    EXPECT_EQ(m4.getTranslation(), V());

    // The matrix rotates as the quaternion does.
    const V v(0.5, -1.5, 2);
    expectNear(m * v, q.rotate(v), 1e-12);

    // Built from the three columns of its matrix.
    const Q fromColumns(V(m(0, 0), m(1, 0), m(2, 0)), V(m(0, 1), m(1, 1), m(2, 1)), V(m(0, 2), m(1, 2), m(2, 2)));
    expectSameRotation(fromColumns, q, 1e-12);
  }
}

TEST(OvQuatTest, EulerAnglesRoundTrip)
{
  const std::vector<V> cases = {
      {0.3, 0.2, 0.1}, {-2.0, 1.5, 3.0}, {3.1, -1.5, -3.1}, {0, 0, 0}, {1, -0.7, 0},
  };
  for (const V& angles : cases) {
    const Q q(angles);
    expectNear(q.getEulerAngles(), angles, 1e-9);
    // The same rotation as Ry(α)·Rx(β)·Rz(γ).
    const Q composed = Q(V(0, 1, 0), angles.x) * Q(V(1, 0, 0), angles.y) * Q(V(0, 0, 1), angles.z);
    expectSameRotation(q, composed, 1e-15);

    OvQuat<float> f(OvVec3<float>(float(angles.x), float(angles.y), float(angles.z)));
    const OvVec3<float> back = f.getEulerAngles();
    EXPECT_NEAR(back.x, angles.x, 2e-3);
    EXPECT_NEAR(back.y, angles.y, 2e-3);
    EXPECT_NEAR(back.z, angles.z, 2e-3);
  }
}

TEST(OvQuatTest, EulerAnglesOfAGimbalLockRebuildTheRotation)
{
  // Rotations turned by ±π/2 about X, composed from quaternions, miss the lock by rounding
  // only: the angles found must still give back the same rotation (with γ = 0, α carries
  // the whole turn about the vertical).
  const double halfPi = M_PI / 2;
  const std::vector<V> locks = {
      {-1.0, halfPi, 0.0}, {1.0, -halfPi, 0.0}, {0.3, -halfPi, 0.2}, {2.0, halfPi, -1.0}, {0.3, halfPi, 0.2},
  };
  for (const V& lock : locks) {
    const Q q = Q(V(0, 1, 0), lock.x) * Q(V(1, 0, 0), lock.y) * Q(V(0, 0, 1), lock.z);
    const V angles = q.getEulerAngles();
    expectSameRotation(Q(angles), q, 1e-7);
    expectSameRotation(Q(q.getMatrix().getEulerAngles()), q, 1e-7);

    const OvQuat<float> f = OvQuat<float>(OvVec3<float>(0, 1, 0), float(lock.x)) *
                            OvQuat<float>(OvVec3<float>(1, 0, 0), float(lock.y)) *
                            OvQuat<float>(OvVec3<float>(0, 0, 1), float(lock.z));
    const OvQuat<float> back(f.getEulerAngles());
    const float sign = (back.x * f.x + back.y * f.y + back.z * f.z + back.w * f.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x, sign * f.x, 1e-3) << lock.x << " " << lock.y << " " << lock.z;
    EXPECT_NEAR(back.y, sign * f.y, 1e-3);
    EXPECT_NEAR(back.z, sign * f.z, 1e-3);
    EXPECT_NEAR(back.w, sign * f.w, 1e-3);
  }
}

TEST(OvQuatTest, Slerp)
{
  // Opposite signs of the same rotation: the shorter arc is the identity throughout.
  const Q a;
  const Q b(0, 0, 0, -1);
  for (double t : {0.0, 0.3, 1.0}) {
    const Q r = a.slerp(b, t);
    EXPECT_EQ(r.w, 1.0);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.z, 0.0);
  }

  const Q z90(V(0, 0, 1), M_PI / 2);
  expectSameRotation(a.slerp(z90, 0.5), Q(V(0, 0, 1), M_PI / 4), 1e-15);
  expectSameRotation(a.slerp(z90, 0.0), a, 1e-15);
  expectSameRotation(a.slerp(z90, 1.0), z90, 1e-15);

  // Nearly equal rotations blend linearly and stay of unit length.
  const Q near(V(0, 0, 1), 1e-4);
  const Q r = a.slerp(near, 0.5);
  EXPECT_NEAR(r.getLength(), 1.0, 1e-15);
  EXPECT_NEAR(r.z, std::sin(0.25e-4), 1e-12);
}

// Half turns about axes off the coordinate axes leave a trace of -1 and ties among the
// diagonal: the quaternion must still be (axis, 0) up to sign. The matrix is built here from
// Rodrigues' formula, R = cos θ·I + sin θ·[a]× + (1 − cos θ)·a·aᵀ, not from the quaternion.
TEST(OvQuatTest, QuaternionOfRodriguesMatricesAroundTheHalfTurn)
{
  struct Case
  {
    V axis;
    double angle;
  };
  const std::vector<Case> cases = {
      {{1, 1, 0}, M_PI},         {{1, -1, 0}, M_PI},        {{0, 1, 1}, M_PI},        {{1, 0, 1}, M_PI},
      {{1, 1, 1}, M_PI},         {{-1, 2, -3}, M_PI},       {{1, 1, 0}, M_PI - 1e-6}, {{0, -1, 1}, M_PI - 1e-3},
      {{2, 1, -1}, M_PI + 1e-4}, {{1, 2, 2}, 2 * M_PI / 3}, // trace 0: the boundary of the first branch
      {{0, 0, 1}, 1e-7},                                    // trace just below 3: nearly no turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.axis << " by " << c.angle);
    const V a = c.axis.normalized();
    const double cosine = std::cos(c.angle);
    const double sine = std::sin(c.angle);
    const double cross[3][3] = {{0, -a.z, a.y}, {a.z, 0, -a.x}, {-a.y, a.x, 0}};
    OvMat3<double> m;
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned k = 0; k < 3; ++k)
        m(r, k) = (r == k ? cosine : 0.0) + sine * cross[r][k] + (1 - cosine) * a[r] * a[k];
    Q q(9, 9, 9, 9);
    q.setRotation(m);
    const double half = c.angle / 2;
    expectSameRotation(q, Q(a.x * std::sin(half), a.y * std::sin(half), a.z * std::sin(half), std::cos(half)), 1e-9);
    EXPECT_NEAR(q.getLength(), 1.0, 1e-12);
  }
}

// Nearly opposite rotations: the shorter arc is taken, and the blend turns by t times the
// short angle about the common axis (an independent closed form, not the slerp formula).
TEST(OvQuatTest, SlerpTakesTheShortArcAroundTheHalfTurn)
{
  struct Case
  {
    V axis;
    double from;
    double to;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1}, 0.0, M_PI + 2e-3}, // the long way is 2e-3 shorter the other way round
      {{0, 0, 1}, 0.0, M_PI - 2e-3}, // just inside the half turn
      {{1, -1, 2}, 0.3, 0.3 + M_PI + 0.5}, {{0, 1, 0}, -1.0, -1.0 - 3.0},
      {{1, 0, 0}, 0.2, 0.2 + 1e-5}, // nearly equal: the linear blend
  };
  for (const Case& c : cases) {
    const V axis = c.axis.normalized();
    const Q a(axis, c.from);
    const Q b(axis, c.to);
    // The short signed angle from a to b.
    double delta = std::remainder(c.to - c.from, 2 * M_PI);
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      SCOPED_TRACE(::testing::Message() << c.axis << " from " << c.from << " to " << c.to << " at " << t);
      const Q r = a.slerp(b, t);
      expectSameRotation(r, Q(axis, c.from + t * delta), 1e-9);
      EXPECT_NEAR(r.getLength(), 1.0, 1e-14);
    }
  }
}

// Just off the gimbal lock the three angles are still those of Ry(α)·Rx(β)·Rz(γ).
TEST(OvQuatTest, EulerAnglesJustOffTheGimbalLock)
{
  for (double beta : {M_PI / 2 - 1e-6, -M_PI / 2 + 1e-6, M_PI / 2 - 1e-3, -M_PI / 2 + 1e-3}) {
    for (const V& outer : {V(0.4, 0, 0.3), V(-2.5, 0, 1.2), V(3.0, 0, -3.0)}) {
      SCOPED_TRACE(::testing::Message() << outer.x << " " << beta << " " << outer.z);
      const Q q = Q(V(0, 1, 0), outer.x) * Q(V(1, 0, 0), beta) * Q(V(0, 0, 1), outer.z);
      const V angles = q.getEulerAngles();
      EXPECT_NEAR(angles.y, beta, 1e-9);
      const Q rebuilt = Q(V(0, 1, 0), angles.x) * Q(V(1, 0, 0), angles.y) * Q(V(0, 0, 1), angles.z);
      expectSameRotation(rebuilt, q, 1e-9);
    }
  }
}

TEST(OvQuatTest, FrontDirection)
{
  expectNear(Q().getFrontDirection(), V(0, 0, -1), 0);

  Q q(1, 2, 3, 4);
  q.setFrontDirection(V(0, 0, 1));
  EXPECT_EQ(q, Q(0, 1, 0, 0));
  q.setFrontDirection(V(0, 0, -1));
  EXPECT_EQ(q, Q());

  const std::vector<V> directions = {
      {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, V(1, 2, -3).normalized(), V(-1, -1, 1).normalized()};
  for (const V& d : directions) {
    q.setFrontDirection(d);
    expectNear(q.getFrontDirection(), d, 1e-12);
    EXPECT_NEAR(q.getLength(), 1.0, 1e-12);
  }

  // Unit directions within rounding, as other frames hand them over: along the Z axis, or
  // with a cosine just beyond -1. Looking back must not turn into looking ahead or NaN.
  const double halfRoot = std::sqrt(0.5);
  const std::vector<V> nearlyUnit = {
      Q(halfRoot, halfRoot, 0, 0).getFrontDirection(), // a half turn about (1, 1, 0)
      {0, 0, 1.0000000000000004},
      {0, 0, 0.9999999999999998},
      {1e-9, 0, 1.0000000000000002},
      {0, 0, -0.9999999999999998},
  };
  for (const V& d : nearlyUnit) {
    q.setFrontDirection(d);
    expectNear(q.getFrontDirection(), d, 1e-8);
    EXPECT_NEAR(q.getLength(), 1.0, 1e-12) << d.x << " " << d.y << " " << d.z;
  }
}

TEST(OvQuatTest, FrontDirectionAndTwist)
{
  struct Case
  {
    V front;
    double twist;
    V up; // the turned +Y axis
  };
  const std::vector<Case> cases = {
      {{0, 0, -1}, 0, {0, 1, 0}},
      {{1, 0, 0}, 0, {0, 1, 0}},
      {{0, 0, 1}, 0, {0, 1, 0}},
      {{0, 0, -1}, M_PI / 2, {1, 0, 0}}, // a right-handed turn about the line of sight
      {{0, 1, 0}, 0, {0, 0, 1}},         // looking straight up: up falls back on +Z
      {{0, -1, 0}, 0, {0, 0, 1}},
      // Straight up or down within rounding, as a normalised vertical can come out.
      {{0, 0.9999999999999998, 0}, 0, {0, 0, 1}},
      {{0, -0.9999999999999998, 0}, 0, {0, 0, 1}},
      {{0, 0.9999999999999998, 0}, M_PI / 2, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.front.x << " " << c.front.y << " " << c.front.z << " " << c.twist);
    Q q;
    q.setFrontDirectionAndTwist(c.front, c.twist);
    expectNear(q.getFrontDirection(), c.front, 1e-12);
    expectNear(q.rotate(V(0, 1, 0)), c.up, 1e-12);
    EXPECT_NEAR(q.getLength(), 1.0, 1e-12);
  }
}

TEST(OvQuatTest, TextForm)
{
  std::ostringstream out;
  out << OvQuat<float>() << '|' << Q(0.5, -1, 2, 0.25);
  EXPECT_EQ(out.str(), "0 0 0 1|0.5 -1 2 0.25");

  std::istringstream in("1 2\n3  4");
  Q q;
  in >> q;
  EXPECT_EQ(q, Q(1, 2, 3, 4));

  // A component that does not read fails the stream and leaves the whole quaternion as it was.
  for (const char* damaged : {"5 6 7 x", "5 6", "5 6 nope 8"}) {
    SCOPED_TRACE(damaged);
    std::istringstream broken(damaged);
    Q kept(1, 2, 3, 4);
    broken >> kept;
    EXPECT_TRUE(broken.fail());
    EXPECT_EQ(kept, Q(1, 2, 3, 4));
  }
}

} // namespace OvQuatTestCases
