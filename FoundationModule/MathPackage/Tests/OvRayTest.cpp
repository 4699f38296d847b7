/*
 * Checks ray queries against answers worked out by hand, mostly as tables of named cases run
 * through one loop. Spheres, infinite cylinders, boxes and triangles answer with a distance along
 * the ray's unit direction, with -1 for no hit, while the finite cylinder answers with a count of
 * points and the closest distance comes back squared. Outputs are often filled beforehand with
 * marker values such as (9, 9, 9) or 42, so that a case can show they were left alone. Some
 * queries are repeated with int rays, where division truncates.
 */
#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

typedef OvVec3<double> V;
typedef OvVec3<float> Vf;

template <class T> std::string text(const OvRay<T>& ray)
{
  std::ostringstream out;
  out << ray;
  return out.str();
}

// A finite volume of a given kind with a centre, extents and a radius.
class KindVolume : public OvVolume<double>
{
public:
  // Kind and state are set separately, so a test can pair them freely, such as a sphere kind in
  // the infinite state.
  KindVolume(OvVolumeType type, OvVolumeState state, V center, double radius)
    : mType(type)
    , mState(state)
    , mCenter(center)
    , mRadius(radius)
  {
  }
  OvVolumeType getType() const override { return mType; }
  OvVolumeState getState() const override { return mState; }
  const V& getCenter() const override { return mCenter; }
  double getRadius() const override { return mRadius; }
  // The bounds are a cube with the radius as half its side: centre (1, 0, 0) and radius 2 give the
  // minimum (-1, -2, -2).
  V getMinimum() const override { return mCenter - V(mRadius, mRadius, mRadius); }
  V getMaximum() const override { return mCenter + V(mRadius, mRadius, mRadius); }

private:
  OvVolumeType mType;
  OvVolumeState mState;
  V mCenter;
  double mRadius;
};

// Exposes the protected parameter clamp.
class ClampingRay : public OvRay<float>
{
public:
  // Deriving from the ray is what makes the protected function reachable, and no ray object is
  // needed to call it.
  static float clamp(float numerator, float denominator) { return clampParameter(numerator, denominator); }
};

} // namespace

TEST(OvRayTest, DirectionIsKeptUnitLength)
{
  const OvRay<float> ray(Vf(0, 0, -5), Vf(0, 0, 2));
  EXPECT_TRUE(ray.getDirection() == Vf(0, 0, 1));
  EXPECT_TRUE(ray.getOrigin() == Vf(0, 0, -5));

  // A zero vector has no direction to normalise; it must stay zero and not turn into NaN.
  OvRay<double> zero(V(1, 2, 3), V(0, 0, 0));
  EXPECT_TRUE(zero.getDirection() == V(0, 0, 0));
  zero.setDirection(V(3, 0, 4));
  // Scaled by the reciprocal of the length, as 3 × (1/5), not 3 / 5.
  EXPECT_TRUE(zero.getDirection() == V(3 * (1.0 / 5), 0, 4 * (1.0 / 5)));
  zero.setOrigin(V(7, 8, 9));
  EXPECT_TRUE(zero.getOrigin() == V(7, 8, 9));

  const OvRay<double> empty;
  EXPECT_TRUE(empty.getOrigin() == V() && empty.getDirection() == V());

  // Integer directions divide by their truncated length.
  EXPECT_TRUE(OvRay<int>(OvVec3<int>(), OvVec3<int>(0, 5, 0)).getDirection() == OvVec3<int>(0, 1, 0));
  // The length is 5, so 3/5 and 4/5 both truncate to 0, while 5/5 above keeps its 1. Multiplying
  // by an integer reciprocal, 1/5 = 0, would lose that case as well.
  EXPECT_TRUE(OvRay<int>(OvVec3<int>(), OvVec3<int>(3, 4, 0)).getDirection() == OvVec3<int>(0, 0, 0));
}

TEST(OvRayTest, Equality)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const OvRay<double> a(V(1, 2, 3), V(0, 0, 1));
  // The directions (0, 0, 1) and (0, 0, 5) differ only in length, which the constructor removes
  // before the comparison.
  EXPECT_TRUE(a == OvRay<double>(V(1, 2, 3), V(0, 0, 5)));
  EXPECT_TRUE(a != OvRay<double>(V(1, 2, 3), V(0, 1, 0)));
  // NaN is unequal to itself, so a shortcut that compared addresses or raw bytes would break this
  // expectation.
  const OvRay<double> withNaN(V(nan, 2, 3), V(0, 0, 1));
  EXPECT_FALSE(withNaN == withNaN);
}

TEST(OvRayTest, ClampParameter)
{
  // A plain 1/0 in float is infinity and would clamp to 1; the expected 0 needs the zero
  // denominator caught before the division.
  EXPECT_EQ(ClampingRay::clamp(1, 0), 0.0f);
  EXPECT_EQ(ClampingRay::clamp(1, 4), 0.25f);
  EXPECT_EQ(ClampingRay::clamp(-1, 4), 0.0f);
  EXPECT_EQ(ClampingRay::clamp(5, 4), 1.0f);
}

// One row for both the sphere and the infinite cylinder test.
struct SphereCase
{
  const char* name;
  Vf origin;
  Vf direction;
  float radius;
  // Measured in units of length, not in multiples of the given direction: from z = -5 along (0, 0,
  // 2) to a sphere of radius 1 the answer is 4, not 2.
  float expected;
  // Points away from the centre or axis even when the ray hits from inside; (9, 9, 9) marks a miss
  // that must not write it.
  Vf normal;
};

TEST(OvRayTest, Sphere)
{
  const std::vector<SphereCase> cases = {
      {"in front", Vf(0, 0, -5), Vf(0, 0, 2), 1, 4, Vf(0, 0, -1)},
      {"from inside: the exit", Vf(0, 0, 0), Vf(1, 0, 0), 1, 1, Vf(1, 0, 0)},
      {"behind", Vf(0, 0, 5), Vf(0, 0, 1), 1, -1, Vf(9, 9, 9)},
      {"tangent", Vf(1, 0, -5), Vf(0, 0, 1), 1, 5, Vf(1, 0, 0)},
      {"on the surface, leaving", Vf(0, 0, 1), Vf(0, 0, 1), 1, 0, Vf(0, 0, 1)},
      {"on the surface, entering", Vf(0, 0, -1), Vf(0, 0, 1), 1, 0, Vf(0, 0, -1)},
      {"through the centre from behind the surface", Vf(0, -3, 0), Vf(0, 1, 0), 2, 1, Vf(0, -1, 0)},
      {"beside", Vf(2, 0, -5), Vf(0, 0, 1), 1, -1, Vf(9, 9, 9)},
  };
  // The expected distance is the smallest root that is not negative. From the centre the roots are
  // -1 and 1, giving the exit at 1; on the surface and leaving they are -2 and 0, giving 0.
  for (const SphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vf normal(9, 9, 9);
    EXPECT_EQ(OvRay<float>(c.origin, c.direction).intersectWithSphere(c.radius, normal), c.expected);
    EXPECT_TRUE(normal == c.normal) << normal;
  }

  OvVec3<int> normal;
  // The direction (0, 0, 3) becomes (0, 0, 1), the hit lies at z = -2 after 5 - 2 = 3 units, and
  // the normal is -2/2 = -1.
  EXPECT_EQ(OvRay<int>(OvVec3<int>(0, 0, -5), OvVec3<int>(0, 0, 3)).intersectWithSphere(2, normal), 3);
  EXPECT_TRUE(normal == OvVec3<int>(0, 0, -1));
}

// Distances and radii whose squares do not fit in an int: the coefficients and the
// discriminant are formed wide enough, so the answers are those of the small cases scaled.
TEST(OvRayTest, IntegerSphereBeyondTheSquaredRange)
{
  struct Case
  {
    const char* name;
    OvVec3<int> origin;
    OvVec3<int> direction;
    int radius;
    int expected;
    OvVec3<int> normal;
  };
  // 50000 squared is 2500000000, already above the largest 32-bit int, 2147483647. The answers
  // themselves stay small: 200000 - 60000 = 140000 for the large sphere in front.
  const std::vector<Case> cases = {
      {"from the centre of a large sphere", OvVec3<int>(0, 0, 0), OvVec3<int>(1, 0, 0), 50000, 50000,
       OvVec3<int>(1, 0, 0)},
      {"far in front", OvVec3<int>(-100000, 0, 0), OvVec3<int>(1, 0, 0), 10, 99990, OvVec3<int>(-1, 0, 0)},
      {"large sphere far in front", OvVec3<int>(0, 0, -200000), OvVec3<int>(0, 0, 1), 60000, 140000,
       OvVec3<int>(0, 0, -1)},
      {"large sphere beside", OvVec3<int>(70000, 0, -200000), OvVec3<int>(0, 0, 1), 60000, -1, OvVec3<int>(9, 9, 9)},
      {"large sphere behind", OvVec3<int>(0, 0, 200000), OvVec3<int>(0, 0, 1), 60000, -1, OvVec3<int>(9, 9, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvVec3<int> normal(9, 9, 9);
    EXPECT_EQ(OvRay<int>(c.origin, c.direction).intersectWithSphere(c.radius, normal), c.expected);
    EXPECT_TRUE(normal == c.normal) << normal;
  }
}

TEST(OvRayTest, InfiniteCylinder)
{
  // The axis is Y, so the origin's height of 7 in the second case has no effect. A ray along Y
  // never reaches the wall, hence -1 even though it starts inside.
  const std::vector<SphereCase> cases = {
      {"from outside", Vf(-5, 0, 0), Vf(1, 0, 0), 2, 3, Vf(-1, 0, 0)},
      {"from inside", Vf(0, 7, 0), Vf(1, 0, 0), 2, 2, Vf(1, 0, 0)},
      {"along the axis", Vf(0, 0, 0), Vf(0, 1, 0), 2, -1, Vf(9, 9, 9)},
      {"behind", Vf(5, 0, 0), Vf(1, 0, 0), 2, -1, Vf(9, 9, 9)},
  };
  for (const SphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vf normal(9, 9, 9);
    EXPECT_EQ(OvRay<float>(c.origin, c.direction).intersectWithInfiniteCylinder(c.radius, normal), c.expected);
    EXPECT_TRUE(normal == c.normal) << normal;
  }
}

struct BoxCase
{
  const char* name;
  V origin;
  V direction;
  // 0 when the ray starts inside the box or on its surface, -1 when it misses.
  double entry;
  // On a miss this is 42, the value the loop stores beforehand, so the exit must not be written
  // then.
  double exit;
};

TEST(OvRayTest, BoxEntryAndExit)
{
  const V minimum(-1, -1, -1);
  const V maximum(1, 1, 1);
  // Touching counts as a hit. For the grazing case the x slab spans √2 to 3√2 and the y slab -√2
  // to √2, which leaves the single value √2. The diagonal miss has 4√2 to 6√2 against -√2 to √2,
  // with nothing in common. An offset of 1e-9 beside an edge is already a miss, so a wide
  // tolerance would fail here.
  const std::vector<BoxCase> cases = {
      {"through", V(-5, 0, 0), V(1, 0, 0), 4, 6},
      {"along z", V(0, 0, -5), V(0, 0, 1), 4, 6},
      {"from inside", V(0, 0, 0), V(1, 0, 0), 0, 1},
      {"on a face", V(-1, 0, 0), V(-1, 0, 0), 0, 0},
      {"parallel outside the y slab", V(-5, 2, 0), V(1, 0, 0), -1, 42},
      {"parallel outside the x slab", V(2, 0, -5), V(0, 0, 1), -1, 42},
      {"behind", V(5, 0, 0), V(1, 0, 0), -1, 42},
      {"diagonal miss", V(-5, 0, 0), V(1, 1, 0), -1, 42},
      {"diagonal through an edge", V(-2, -2, 0), V(1, 1, 0), std::sqrt(2.0), 3 * std::sqrt(2.0)},
      {"through two corners", V(-2, -2, -2), V(1, 1, 1), std::sqrt(3.0), 3 * std::sqrt(3.0)},
      {"along an edge", V(-5, 1, 1), V(1, 0, 0), 4, 6},
      {"just beside an edge", V(-5, 1 + 1e-9, 1), V(1, 0, 0), -1, 42},
      {"grazing an edge only", V(-2, 0, 0), V(1, 1, 0), std::sqrt(2.0), std::sqrt(2.0)},
      {"from a corner outwards", V(1, 1, 1), V(1, 1, 1), 0, 0},
      {"from inside towards a corner", V(0, 0, 0), V(-1, -1, -1), 0, std::sqrt(3.0)},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    V point(7, 7, 7);
    double exit = 42;
    const OvRay<double> ray(c.origin, c.direction);
    const double entry = ray.intersectWithBox(minimum, maximum, point, exit, false);
    EXPECT_NEAR(entry, c.entry, 1e-12);
    EXPECT_NEAR(exit, c.exit, 1e-12);
    // The last argument of the call is false, and the point must then keep its marker value on
    // hits as well as misses.
    EXPECT_TRUE(point == V(7, 7, 7));
  }
  // Integers: exact zero test and truncating division.
  const OvRay<int> ray(OvVec3<int>(-5, 0, 0), OvVec3<int>(1, 0, 0));
  OvVec3<int> point;
  int exit = 0;
  EXPECT_EQ(ray.intersectWithBox(OvVec3<int>(-1, -1, -1), OvVec3<int>(1, 1, 1), point, exit, false), 4);
  EXPECT_EQ(exit, 6);
}

struct TriangleCase
{
  const char* name;
  Vf origin;
  Vf direction;
  // When false, a ray arriving from the back of the triangle gets -1.
  bool isTwoSided;
  float expected;
};

TEST(OvRayTest, Triangle)
{
  // These corners run counter-clockwise seen from +Z, so the front faces +Z and rays going down
  // along Z meet it.
  const Vf a(0, 0, 0);
  const Vf b(1, 0, 0);
  const Vf c(0, 1, 0);
  const TriangleCase cases[] = {
      {"front, one-sided", Vf(0.25f, 0.25f, 1), Vf(0, 0, -1), false, 1},
      {"front, two-sided", Vf(0.25f, 0.25f, 1), Vf(0, 0, -1), true, 1},
      {"back, one-sided", Vf(0.25f, 0.25f, -1), Vf(0, 0, 1), false, -1},
      {"back, two-sided", Vf(0.25f, 0.25f, -1), Vf(0, 0, 1), true, 1},
      {"beside, one-sided", Vf(2, 2, 1), Vf(0, 0, -1), false, -1},
      {"beside, two-sided", Vf(2, 2, 1), Vf(0, 0, -1), true, -1},
      {"in the plane", Vf(-1, 0.25f, 0), Vf(1, 0, 0), true, -1},
      // Behind the origin: a negative parameter, not a miss.
      {"behind, two-sided", Vf(0.25f, 0.25f, -1), Vf(0, 0, -1), true, -1},
      {"behind, one-sided", Vf(0.25f, 0.25f, -2), Vf(0, 0, -1), false, -2},
  };
  for (const TriangleCase& t : cases) {
    SCOPED_TRACE(t.name);
    float u = -7;
    float v = -7;
    const float answer = OvRay<float>(t.origin, t.direction).intersectWithTriangle(a, b, c, t.isTwoSided, u, v);
    EXPECT_EQ(answer, t.expected);
    // An answer of -1 can be a miss or a real parameter: a ray at z = -1 heading down has the
    // plane z = 0 one unit behind it. Only the name tells them apart, so cases behind the origin
    // must have names that begin with "behind".
    if (answer != -1.0f || std::string(t.name).find("behind") == 0) {
      EXPECT_EQ(u, 0.25f);
      EXPECT_EQ(v, 0.25f);
    }
  }
}

// Two triangles of a unit square share its diagonal from (1, 0) to (0, 1). A slanted ray that
// crosses the diagonal meets at least one of them, wherever it crosses and from whichever side
// it comes; a ray a millionth outside the square meets neither.
TEST(OvRayTest, TrianglesSharingAnEdgeLeaveNoGapAlongIt)
{
  // Both triangles, (0, 1, 3) and (1, 2, 3), wind counter-clockwise seen from +Z, and each
  // direction has a negative z. That makes every slanted ray strike the front, as the one-sided
  // runs need.
  const V corners[4] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
  const V directions[] = {V(1, 0, -1), V(0, 1, -1), V(-1, 0.5, -2), V(0.3, -0.7, -0.1), V(-1, -1, -3)};
  // Rounding may assign a point on the diagonal to either triangle or to both, so one hit is
  // enough. The test for >= 0 rejects misses as well as planes behind the origin.
  const auto meets = [&](const OvRay<double>& ray, bool isTwoSided) {
    double u = 0;
    double v = 0;
    return ray.intersectWithTriangle(corners[0], corners[1], corners[3], isTwoSided, u, v) >= 0.0 ||
           ray.intersectWithTriangle(corners[1], corners[2], corners[3], isTwoSided, u, v) >= 0.0;
  };
  for (const V& direction : directions) {
    for (unsigned step = 1; step < 64; ++step) {
      // Runs from about 0.016 to 0.985, so the crossing stays clear of the square's corners. The
      // extra 1/4096 shifts it off the multiples of 1/64.
      const double along = step / 64.0 + 1.0 / 4096.0;
      const V crossing(along, 1.0 - along, 0.0);
      // Starting 10 units back along the unit direction puts the crossing in front of the origin,
      // at a parameter of about 10.
      const OvRay<double> ray(crossing - direction.normalized() * 10.0, direction);
      for (const bool isTwoSided : {false, true}) {
        SCOPED_TRACE("crossing at x " + std::to_string(along) + (isTwoSided ? ", two-sided" : ", one-sided"));
        EXPECT_TRUE(meets(ray, isTwoSided));
      }
    }
  }
  for (const V& outside : {V(1.000001, 0.5, 0), V(0.5, -0.000001, 0), V(-0.000001, 0.5, 0)}) {
    // A vertical ray meets the plane exactly at the chosen outside point, so the miss is decided
    // by that offset alone.
    const OvRay<double> ray(outside + V(0, 0, 10), V(0, 0, -1));
    EXPECT_FALSE(meets(ray, true));
    EXPECT_FALSE(meets(ray, false));
  }
  // From behind, a one-sided test still meets nothing along the diagonal.
  EXPECT_FALSE(meets(OvRay<double>(V(0.5, 0.5, -10), V(0, 0, 1)), false));
}

TEST(OvRayTest, Volumes)
{
  const OvRay<double> ray(V(-5, 0, 0), V(1, 0, 0));
  V normal(9, 9, 9);
  EXPECT_EQ(ray.intersectWithVolume(OvVolume<double>(), normal), -1.0);
  // An infinite volume contains the origin already: the distance is 0 and there is no surface to
  // give a normal.
  EXPECT_EQ(ray.intersectWithVolume(KindVolume(eSphere, eInfinite, V(), 1), normal), 0.0);
  EXPECT_TRUE(normal == V(9, 9, 9));
  for (OvVolumeType kind : {eCylinder, eOBox, eVolume, eVoidVolume}) {
    SCOPED_TRACE(kind);
    // The ray runs straight through the centre of these volumes, so -1 here is the answer for the
    // kind, not for the position.
    EXPECT_EQ(ray.intersectWithVolume(KindVolume(kind, eFinite, V(), 1), normal), -1.0);
  }

  // A finite sphere: the ray moved by minus its centre against the sphere at the origin.
  const KindVolume sphere(eSphere, eFinite, V(1, 0, 0), 2);
  V expectedNormal;
  // Moving -5 by minus the centre's 1 gives -6, and 6 - 2 = 4. In the original frame the hit is at
  // x = -1.
  const double expected = OvRay<double>(V(-6, 0, 0), V(1, 0, 0)).intersectWithSphere(2, expectedNormal);
  EXPECT_EQ(ray.intersectWithVolume(sphere, normal), expected);
  EXPECT_EQ(expected, 4.0);
  EXPECT_TRUE(normal == V(-1, 0, 0));

  // A box: the slab test with its corners; the normal is left as it was.
  normal = V(9, 9, 9);
  const OvBox<double> box(V(1, 0, 0), V(2, 2, 2));
  // The second constructor argument is the full size: the box spans x from 0 to 2, so the ray
  // enters after 5 units. Half sizes would give 4.
  EXPECT_EQ(ray.intersectWithVolume(box, normal), 5.0);
  EXPECT_TRUE(normal == V(9, 9, 9));
  EXPECT_EQ(ray.intersectWithVolume(OvBox<double>(), normal), -1.0);
}

struct CylinderCase
{
  const char* name;
  V origin;
  V direction;
  // The number of points where the line meets the closed surface, not a distance.
  int expected;
};

TEST(OvRayTest, FiniteCylinderCountsPoints)
{
  // Axis from (0, 0, 0) to (0, 0, 2), radius 1.
  const V p0(0, 0, 0);
  const V p1(0, 0, 2);
  // The whole line counts, also behind the origin: the first case starts at z = 5 heading away and
  // still meets both end discs. For the first disc and wall case, x is 0.5 at z = 2, inside the
  // disc, then reaches 1 at z = 1 on the wall; at z = 0 it would be 1.5, outside the other disc.
  const std::vector<CylinderCase> cases = {
      {"along the axis, inside", V(0.5, 0, 5), V(0, 0, 1), 2},
      {"along the axis, outside", V(3, 0, 5), V(0, 0, 1), 0},
      {"across, through the wall", V(-5, 0, 1), V(1, 0, 0), 2},
      {"across, beyond the end", V(-5, 0, 5), V(1, 0, 0), 0},
      {"across, tangent", V(-5, 1, 1), V(1, 0, 0), 1},
      {"across, missing", V(-5, 2, 1), V(1, 0, 0), 0},
      {"oblique, both discs", V(0, 0, -1), V(0.1, 0, 1), 2},
      {"oblique, disc and wall", V(0, 0, 3), V(0.5, 0, -1), 2},
      {"oblique, disc and wall, other way", V(2, 0, -1), V(-0.5, 0, 1), 2},
      {"oblique, missing", V(5, 5, 0), V(0.1, 0, 1), 0},
  };
  for (const CylinderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvRay<double>(c.origin, c.direction).intersectWithCylinder(p0, p1, 1), c.expected);
  }
}

TEST(OvRayTest, MeetingPoints)
{
  const OvRay<double> a(V(0, 0, 0), V(1, 0, 0));
  const OvRay<double> b(V(5, -3, 0), V(0, 1, 0));
  EXPECT_TRUE(a.intersectWith(b) == V(5, 0, 0));
  // Lines in the yz plane take the second projection.
  const OvRay<double> c(V(0, 0, 0), V(0, 0, 1));
  const OvRay<double> d(V(0, 2, 3), V(0, 1, 0));
  EXPECT_TRUE(c.intersectWith(d) == V(0, 0, 3));

  const OvRay<float> e(Vf(0, 1, 0), Vf(1, 1, 0));
  const OvRay<float> f(Vf(2, 1, 0), Vf(-1, 1, 0));
  // The lines x = t, y = 1 + t and x = 2 - t, y = 1 + t meet at (1, 2). Normalising brings in
  // 1/√2, which float rounds, hence the tolerance.
  const Vf meeting = e.fastIntersectWith(f);
  EXPECT_NEAR(meeting.x, 1.0f, 1e-6f);
  EXPECT_NEAR(meeting.y, 2.0f, 1e-6f);
  EXPECT_EQ(meeting.z, 0.0f);
}

struct ClosestCase
{
  const char* name;
  OvRay<double> a;
  OvRay<double> b;
  // Squared: the skew pair lies 2 apart along Z and expects 4.
  double distance;
  // Parameters of the nearest points along a and b; neither may go below 0, as rays do not extend
  // behind their origins.
  double s;
  double t;
};

TEST(OvRayTest, ClosestDistanceOfTwoRays)
{
  // When the free minimum lies behind an origin, that parameter is held at 0 and the other one
  // follows. Crossing behind the other ray would need t = -3; with t = 0 the best s is 5 and the
  // distance 3² = 9. With both held at 0 the origins (3, 0, 0) and (0, 4, 0) give 9 + 16 = 25.
  // Parallel rays have many nearest pairs, and the expected one starts at an origin.
  const std::vector<ClosestCase> cases = {
      {"skew", OvRay<double>(V(0, 0, 0), V(1, 0, 0)), OvRay<double>(V(5, -3, 2), V(0, 1, 0)), 4, 5, 3},
      {"parallel", OvRay<double>(V(0, 0, 0), V(1, 0, 0)), OvRay<double>(V(0, 1, 0), V(1, 0, 0)), 1, 0, 0},
      {"parallel, other behind", OvRay<double>(V(0, 0, 0), V(1, 0, 0)), OvRay<double>(V(-3, 1, 0), V(1, 0, 0)), 1, 0,
       3},
      {"parallel, this behind", OvRay<double>(V(-3, 0, 0), V(1, 0, 0)), OvRay<double>(V(0, 1, 0), V(1, 0, 0)), 1, 3, 0},
      {"pointing apart", OvRay<double>(V(0, 0, 0), V(-1, 0, 0)), OvRay<double>(V(5, 1, 0), V(1, 0, 0)), 26, 0, 0},
      {"facing each other", OvRay<double>(V(0, 0, 0), V(1, 0, 0)), OvRay<double>(V(5, 1, 0), V(-1, 0, 0)), 1, 5, 0},
      {"crossing behind the other", OvRay<double>(V(0, 0, 0), V(1, 0, 0)), OvRay<double>(V(5, 3, 0), V(0, 1, 0)), 9, 5,
       0},
      {"crossing behind this", OvRay<double>(V(3, 0, 0), V(1, 0, 0)), OvRay<double>(V(0, -2, 0), V(0, 1, 0)), 9, 0, 2},
      {"both behind", OvRay<double>(V(3, 0, 0), V(1, 0, 0)), OvRay<double>(V(0, 4, 0), V(0, 1, 0)), 25, 0, 0},
  };
  for (const ClosestCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvRay<double> other = c.b;
    double s = -7;
    double t = -7;
    EXPECT_NEAR(c.a.getClosestDistance(other, &s, &t), c.distance, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(t, c.t, 1e-12);
    // Either output may be null, and leaving both out must not change the distance.
    EXPECT_NEAR(c.a.getClosestDistance(other, nullptr, nullptr), c.distance, 1e-12);
  }

  OvRay<float> other(Vf(5, -3, 2), Vf(0, 1, 0));
  float s = 0;
  EXPECT_EQ(OvRay<float>(Vf(0, 0, 0), Vf(1, 0, 0)).getClosestDistance(other, &s, nullptr), 4.0f);
  EXPECT_EQ(s, 5.0f);
}

TEST(OvRayTest, ClosestPointsOfTwoLines)
{
  OvRay<double> other(V(5, -3, 2), V(0, 1, 0));
  V p;
  V q;
  OvRay<double>(V(0, 0, 0), V(1, 0, 0)).getClosestPoints(other, p, q);
  EXPECT_TRUE(p == V(5, 0, 0));
  EXPECT_TRUE(q == V(5, 0, 2));
  // Lines, not rays: the points may lie behind the origins.
  OvRay<double>(V(10, 0, 0), V(1, 0, 0)).getClosestPoints(other, p, q);
  EXPECT_TRUE(p == V(5, 0, 0));
}

TEST(OvRayTest, FrameChanges)
{
  OvMat4<double> m;
  // Only the changed entries are written, which relies on a new matrix being the identity. The
  // result doubles lengths and moves by 1 along X, with the translation in column 3.
  m(0, 0) = 2;
  m(1, 1) = 2;
  m(2, 2) = 2;
  m(0, 3) = 1;
  const OvRay<double> local(V(1, 1, 1), V(0, 0, 1));
  OvRay<double> world;
  world.localToWorld(local, m);
  // 2 · (1, 1, 1) + (1, 0, 0) = (3, 2, 2).
  EXPECT_TRUE(world.getOrigin() == V(3, 2, 2));
  // The direction takes no translation, and the (0, 0, 2) left by the scaling is brought back to
  // unit length.
  EXPECT_TRUE(world.getDirection() == V(0, 0, 1));

  OvRay<double> back;
  back.worldToLocal(world, m);
  EXPECT_TRUE(back == local);

  OvRay<double> same(local);
  // Source and target are the same object here, so the ray must come through being read and
  // written in one call.
  same.localToWorld(same, OvMat4<double>());
  EXPECT_TRUE(same == local);

  // From the frame m into the frame translated by (3, 0, 0).
  OvMat4<double> shifted;
  shifted(0, 3) = 3;
  OvRay<double> moved;
  // The origin goes through world space: (1, 1, 1) becomes (3, 2, 2) under m, then loses the 3
  // along X.
  moved.frameToFrame(local, m, shifted);
  EXPECT_TRUE(moved.getOrigin() == V(0, 2, 2));
  EXPECT_TRUE(moved.getDirection() == V(0, 0, 1));

  // A zero direction stays zero.
  OvRay<double> still;
  still.localToWorld(OvRay<double>(V(1, 1, 1), V()), m);
  EXPECT_TRUE(still.getDirection() == V());
}

TEST(OvRayTest, TextForm)
{
  EXPECT_EQ(text(OvRay<float>(Vf(1, 2.5f, -3), Vf(0, 0, 1))), "1 2.5 -3 0 0 1");

  OvRay<double> ray(V(9, 9, 9), V(1, 0, 0));
  std::istringstream in("0 0 0 0 0 2");
  in >> ray;
  EXPECT_FALSE(in.fail());
  // Reading stores the numbers as they stand: unlike the constructor and the direction setter, it
  // does not normalise, so a ray read from text can hold a direction of length 2.
  EXPECT_TRUE(ray.getDirection() == V(0, 0, 2));

  // Too few numbers fail the stream and leave the ray as it was.
  std::istringstream partial("1 2 3 4");
  // Four numbers would complete an origin, so the check below also fails if the origin were stored
  // before the direction had been read.
  partial >> ray;
  EXPECT_TRUE(partial.fail());
  EXPECT_TRUE(ray.getOrigin() == V(0, 0, 0));
  EXPECT_TRUE(ray.getDirection() == V(0, 0, 2));
}
