#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFrustumTestCases {

using namespace OvFoundation;

namespace {

typedef OvVec3<double> V;

// The slots as the graphics views fill them from a projection in view space: the eye at
// the origin looking down -z, near and far as positive distances.
template <class T> OvFrustum<T> makeOrthographic(T left, T right, T bottom, T top, T nearDistance, T farDistance)
{
  OvFrustum<T> frustum;
  frustum.setPlanes(OvPlane<T>(T(0), T(0), T(-1), nearDistance), OvPlane<T>(T(0), T(0), T(1), -farDistance),
                    OvPlane<T>(T(1), T(0), T(0), left), OvPlane<T>(T(-1), T(0), T(0), -right),
                    OvPlane<T>(T(0), T(1), T(0), bottom), OvPlane<T>(T(0), T(-1), T(0), -top));
  return frustum;
}

template <class T> OvFrustum<T> makeUnitOrthographic()
{
  return makeOrthographic<T>(T(-1), T(1), T(-1), T(1), T(1), T(10));
}

OvFrustum<double> makePerspective(double left, double right, double bottom, double top, double n, double f)
{
  const OvPlane<double> planes[6] = {OvPlane<double>(0, 0, -1, n),     OvPlane<double>(0, 0, 1, -f),
                                     OvPlane<double>(n, 0, left, 0),   OvPlane<double>(-n, 0, -right, 0),
                                     OvPlane<double>(0, n, bottom, 0), OvPlane<double>(0, -n, -top, 0)};
  return OvFrustum<double>(planes);
}

// A finite volume of a chosen kind and nothing else.
class KindOnly : public OvVolume<double>
{
public:
  explicit KindOnly(OvVolumeType type)
    : mType(type)
  {
  }
  OvVolumeType getType() const override { return mType; }
  OvVolumeState getState() const override { return eFinite; }

private:
  OvVolumeType mType;
};

bool samePlanes(const OvFrustum<double>& a, const OvFrustum<double>& b)
{
  for (int i = 0; i < 6; ++i)
    if (!(a.getPlane(i) == b.getPlane(i)))
      return false;
  return true;
}

void expectNear(const V& actual, const V& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

template <class T> class OvFrustumAllTest : public ::testing::Test
{
};
typedef ::testing::Types<int, float, double> AllTypes;
TYPED_TEST_SUITE(OvFrustumAllTest, AllTypes);

TYPED_TEST(OvFrustumAllTest, DefaultIsNullAndInfiniteHoldsEverything)
{
  typedef TypeParam T;
  OvFrustum<T> frustum;
  EXPECT_EQ(frustum.getType(), eFrustum);
  EXPECT_EQ(frustum.getState(), eNull);
  EXPECT_FALSE(frustum.contains(OvVec3<T>()));
  frustum.setInfinite();
  EXPECT_TRUE(frustum.contains(OvVec3<T>(T(1000), T(-7), T(3))));
  frustum.setPoint();
  EXPECT_EQ(frustum.getState(), eFinite);
}

TYPED_TEST(OvFrustumAllTest, OrthographicContainment)
{
  typedef TypeParam T;
  const OvFrustum<T> frustum = makeUnitOrthographic<T>();
  EXPECT_EQ(frustum.getState(), eFinite);
  struct Case
  {
    OvVec3<T> point;
    bool expected;
  };
  const std::vector<Case> cases = {
      {OvVec3<T>(T(0), T(0), T(-5)), true},   {OvVec3<T>(T(0), T(0), T(-1)), false},
      {OvVec3<T>(T(0), T(0), T(-11)), false}, {OvVec3<T>(T(0), T(0), T(-10)), false},
      {OvVec3<T>(T(1), T(0), T(-5)), false},  {OvVec3<T>(T(0), T(-1), T(-5)), false},
      {OvVec3<T>(T(0), T(0), T(5)), false},   {OvVec3<T>(T(0), T(0), T(-9)), true},
  };
  for (const Case& t : cases)
    EXPECT_EQ(frustum.contains(t.point), t.expected) << t.point;
}

TYPED_TEST(OvFrustumAllTest, CornersAndCornerBox)
{
  typedef TypeParam T;
  const OvFrustum<T> frustum = makeUnitOrthographic<T>();
  const OvVec3<T> expected[8] = {OvVec3<T>(T(-1), T(-1), T(-1)),  OvVec3<T>(T(1), T(-1), T(-1)),
                                 OvVec3<T>(T(1), T(1), T(-1)),    OvVec3<T>(T(-1), T(1), T(-1)),
                                 OvVec3<T>(T(-1), T(-1), T(-10)), OvVec3<T>(T(1), T(-1), T(-10)),
                                 OvVec3<T>(T(1), T(1), T(-10)),   OvVec3<T>(T(-1), T(1), T(-10))};
  for (unsigned i = 0; i < 8; ++i) {
    OvVec3<T> corner;
    frustum.getCorner(i, corner);
    EXPECT_TRUE(corner == expected[i]) << i << ": " << corner;
  }
  EXPECT_TRUE(frustum.getMinimum() == OvVec3<T>(T(-1), T(-1), T(-10)));
  EXPECT_TRUE(frustum.getMaximum() == OvVec3<T>(T(1), T(1), T(-1)));
  EXPECT_TRUE(frustum.getCenter() == OvVec3<T>());
  EXPECT_EQ(frustum.getVolume(), T(0));
  EXPECT_EQ(frustum.getWidth(), T(0));
  EXPECT_FALSE(frustum.isPoint());

  OvVec3<T> untouched(T(7), T(7), T(7));
  frustum.getCorner(8, untouched);
  frustum.getCorner(1000, untouched);
  EXPECT_TRUE(untouched == OvVec3<T>(T(7), T(7), T(7)));
}

TYPED_TEST(OvFrustumAllTest, BoxesAgainstTheOrthographicFrustum)
{
  typedef TypeParam T;
  const OvFrustum<T> frustum = makeUnitOrthographic<T>();
  struct Case
  {
    const char* name;
    OvVec3<T> center;
    OvVec3<T> size;
    OvVolumeIntersectionState expected;
  };
  const std::vector<Case> cases = {
      {"wholly inside", OvVec3<T>(T(0), T(0), T(-5)), OvVec3<T>(T(1), T(1), T(1)), eInside},
      // Integer half sizes truncate: a box of size 1 would be a point there.
      {"crossing the near plane", OvVec3<T>(T(0), T(0), T(-1)), OvVec3<T>(T(2), T(2), T(2)), eIntersecting},
      {"beside it", OvVec3<T>(T(5), T(0), T(-5)), OvVec3<T>(T(1), T(1), T(1)), eOutside},
      {"behind the far plane", OvVec3<T>(T(0), T(0), T(-20)), OvVec3<T>(T(2), T(2), T(2)), eOutside},
      {"touching the right face from outside", OvVec3<T>(T(2), T(0), T(-5)), OvVec3<T>(T(2), T(2), T(2)),
       eIntersecting},
      {"enclosing it", OvVec3<T>(T(0), T(0), T(-5)), OvVec3<T>(T(40), T(40), T(40)), eIntersecting},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const OvBox<T> box(t.center, t.size);
    EXPECT_EQ(frustum.intersects(box), t.expected);
    // A box asked about the frustum hands the question over; the box's "inside" is no
    // inside for it.
    EXPECT_EQ(box.intersects(frustum), t.expected == eInside ? eIntersecting : t.expected);
  }
}

TYPED_TEST(OvFrustumAllTest, TranslateMovesEveryPlane)
{
  typedef TypeParam T;
  OvFrustum<T> frustum = makeUnitOrthographic<T>();
  frustum.translate(OvVec3<T>(T(10), T(0), T(0)));
  EXPECT_EQ(frustum.getState(), eFinite);
  EXPECT_FALSE(frustum.contains(OvVec3<T>(T(0), T(0), T(-5))));
  EXPECT_TRUE(frustum.contains(OvVec3<T>(T(10), T(0), T(-5))));
}

template <class T> class OvFrustumFloatingTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvFrustumFloatingTest, FloatingTypes);

TYPED_TEST(OvFrustumFloatingTest, SpheresAgainstTheOrthographicFrustum)
{
  typedef TypeParam T;
  const OvFrustum<T> frustum = makeUnitOrthographic<T>();
  struct Case
  {
    OvVec3<T> center;
    T radius;
    OvVolumeIntersectionState expected;
  };
  const std::vector<Case> cases = {
      {OvVec3<T>(T(0), T(0), T(-5)), T(0.5), eInside},
      {OvVec3<T>(T(0), T(0), T(-5)), T(2), eIntersecting},
      {OvVec3<T>(T(0), T(0), T(5)), T(1), eOutside},
      // Touching a face from outside is outside, from inside inside.
      {OvVec3<T>(T(2), T(0), T(-5)), T(1), eOutside},
      {OvVec3<T>(T(0), T(0), T(-5)), T(1), eInside},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.radius);
    const OvSphere<T> sphere(t.center, t.radius);
    EXPECT_EQ(frustum.intersects(sphere), t.expected);
    // The sphere's "inside" (in the frustum) is no inside for it.
    EXPECT_EQ(sphere.intersects(frustum), t.expected == eInside ? eIntersecting : t.expected);
  }
}

// Projections that leave planes without a direction: the term form of a zero normal gives
// NaN planes (the perspective side planes at a near distance of 0 with a window edge at 0,
// or a frustum still made of the undetermined plane). Such a frustum bounds nothing: no
// point, sphere, box, ray or triangle is found in it.
TYPED_TEST(OvFrustumFloatingTest, PlanesWithoutDirectionHoldNothing)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  const T zero(0);
  struct Case
  {
    const char* name;
    OvFrustum<T> frustum;
  };
  OvFrustum<T> undetermined;
  const OvPlane<T>& n = OvPlane<T>::null;
  undetermined.setPlanes(n, n, n, n, n, n);
  OvFrustum<T> edgeAtTheEye;
  // Perspective terms with near 0, left 0, right 1, bottom -1, top 1, far 10: the left plane
  // has the terms (0, 0, 0, 0).
  edgeAtTheEye.setPlanes(OvPlane<T>(zero, zero, T(-1), zero), OvPlane<T>(zero, zero, T(1), T(-10)),
                         OvPlane<T>(zero, zero, zero, zero), OvPlane<T>(zero, zero, T(-1), zero),
                         OvPlane<T>(zero, zero, T(-1), zero), OvPlane<T>(zero, zero, T(-1), zero));
  const std::vector<Case> cases = {{"undetermined planes", undetermined}, {"an edge at the eye", edgeAtTheEye}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.frustum.getState(), eFinite);
    for (const V3& p : {V3(zero, zero, T(-5)), V3(zero, zero, zero), V3(T(0.5), zero, T(-1))})
      EXPECT_FALSE(t.frustum.contains(p)) << p;
    EXPECT_EQ(t.frustum.intersects(OvSphere<T>(V3(zero, zero, T(-5)), T(0.5))), eOutside);
    EXPECT_EQ(t.frustum.intersects(OvBox<T>(V3(zero, zero, T(-5)), V3(T(1), T(1), T(1)))), eOutside);
    EXPECT_EQ(OvBox<T>(V3(zero, zero, T(-5)), V3(T(1), T(1), T(1))).intersects(t.frustum), eOutside);
    V3 normal(T(9), T(9), T(9));
    EXPECT_EQ(OvRay<T>(V3(), V3(zero, zero, T(-1))).intersectWithVolume(t.frustum, normal), T(-1));
    EXPECT_TRUE(normal == V3(T(9), T(9), T(9))) << normal;
    V3 point;
    EXPECT_EQ(t.frustum.intersectWithTriangle(V3(T(-1), T(-1), T(-5)), V3(T(1), T(-1), T(-5)), V3(zero, T(1), T(-5)),
                                              true, point),
              T(-1));
  }
}

// Degenerate projections whose planes keep their directions: a window of no width, a depth
// of no extent. The frustum is then empty, and its corner box flat.
TYPED_TEST(OvFrustumAllTest, FlatProjectionsAreEmpty)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  struct Case
  {
    const char* name;
    OvFrustum<T> frustum;
    V3 minimum;
    V3 maximum;
  };
  const std::vector<Case> cases = {
      {"no width", makeOrthographic<T>(T(0), T(0), T(-1), T(1), T(1), T(10)), V3(T(0), T(-1), T(-10)),
       V3(T(0), T(1), T(-1))},
      {"no depth", makeOrthographic<T>(T(-1), T(1), T(-1), T(1), T(5), T(5)), V3(T(-1), T(-1), T(-5)),
       V3(T(1), T(1), T(-5))},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_TRUE(t.frustum.getMinimum() == t.minimum) << t.frustum.getMinimum();
    EXPECT_TRUE(t.frustum.getMaximum() == t.maximum) << t.frustum.getMaximum();
    // Its own corners lie on its faces: none of them is inside.
    for (unsigned i = 0; i < 8; ++i) {
      V3 corner;
      t.frustum.getCorner(i, corner);
      EXPECT_FALSE(t.frustum.contains(corner)) << i;
    }
    EXPECT_FALSE(t.frustum.contains(V3((t.minimum.x + t.maximum.x) / T(2), T(0), T(-5))));
  }
}

// A perspective projection with a near distance of 0 makes the side planes pass through the
// eye parallel to the near plane: no corner exists. The corner box then keeps the value its
// output came with for corner 0 and takes the zero vector for each missing later corner.
TEST(OvFrustumTest, NearDistanceZeroLeavesCornersUnwritten)
{
  const OvFrustum<double> frustum = makePerspective(-1, 1, -1, 1, 0, 10);
  V corner(7, 7, 7);
  for (unsigned i = 0; i < 8; ++i) {
    frustum.getCorner(i, corner);
    EXPECT_TRUE(corner == V(7, 7, 7)) << i << ": " << corner;
  }
  V out(3, -4, 5);
  frustum.getMaximum(out);
  EXPECT_TRUE(out == V(3, 0, 5)) << out;
  out = V(3, -4, 5);
  frustum.getMinimum(out);
  EXPECT_TRUE(out == V(0, -4, 0)) << out;
  EXPECT_TRUE(frustum.getMaximum() == V()) << frustum.getMaximum();
  EXPECT_TRUE(frustum.getMinimum() == V()) << frustum.getMinimum();
}

TEST(OvFrustumTest, OtherKindsAreUndetermined)
{
  const OvFrustum<double> frustum = makeUnitOrthographic<double>();
  OvOBox<double> obox;
  obox.setCenter(V(0, 0, -5));
  EXPECT_EQ(frustum.intersects(obox), eUndetermined);
  EXPECT_EQ(frustum.intersects(frustum), eUndetermined);
  EXPECT_EQ(frustum.intersects(KindOnly(eCylinder)), eUndetermined);
}

TEST(OvFrustumTest, PlaneAccessAndSetters)
{
  const OvFrustum<double> source = makeUnitOrthographic<double>();
  OvFrustum<double> frustum;
  frustum.setPlane(source.getPlane(3), 3);
  EXPECT_EQ(frustum.getState(), eFinite);
  EXPECT_TRUE(frustum.getPlane(3) == source.getPlane(3));
  EXPECT_TRUE(frustum.getPlanes()[3] == source.getPlane(3));

  // Slots outside 0 to 5 are not written and change no state.
  OvFrustum<double> untouched;
  untouched.setPlane(source.getPlane(0), 6);
  untouched.setPlane(source.getPlane(0), -1);
  EXPECT_EQ(untouched.getState(), eNull);
  EXPECT_TRUE(&untouched.getPlane(9) == &untouched.getPlane(5));
  EXPECT_TRUE(&untouched.getPlane(-3) == &untouched.getPlane(0));

  OvPlane<double> p[6];
  source.getPlanes(p[0], p[1], p[2], p[3], p[4], p[5]);
  const OvFrustum<double> rebuilt(p);
  EXPECT_EQ(rebuilt.getState(), eFinite);
  EXPECT_TRUE(samePlanes(rebuilt, source));
}

TEST(OvFrustumTest, AssignmentAndCopy)
{
  const OvFrustum<double> source = makePerspective(-1, 1, -1, 1, 1, 100);
  OvFrustum<double> target;
  target = source;
  EXPECT_EQ(target.getState(), eFinite);
  EXPECT_TRUE(samePlanes(target, source));
  target = target;
  EXPECT_EQ(target.getState(), eFinite);
  const OvFrustum<double> copy(source);
  EXPECT_TRUE(samePlanes(copy, source));

  OvFrustum<double> infinite = source;
  infinite.setInfinite();
  target = infinite;
  EXPECT_EQ(target.getState(), eInfinite);
  // From a volume of another kind: only nullness or infinity.
  target = static_cast<const OvVolume<double>&>(OvBox<double>(V(), V(1, 1, 1)));
  EXPECT_EQ(target.getState(), eNull);
}

TEST(OvFrustumTest, TransformsCarryPlanesOnlyFromFiniteFrusta)
{
  const OvFrustum<double> source = makeUnitOrthographic<double>();
  OvMat4<double> move;
  move.setTranslation(V(0, 0, -2));

  OvFrustum<double> world;
  world.localToWorld(source, move);
  EXPECT_EQ(world.getState(), eFinite);
  OvVec3<double> corner;
  world.getCorner(0, corner);
  expectNear(corner, V(-1, -1, -3));
  EXPECT_TRUE(world.contains(V(0, 0, -11.5)));

  OvFrustum<double> back;
  back.worldToLocal(world, move);
  back.getCorner(6, corner);
  expectNear(corner, V(1, 1, -10));

  OvMat4<double> to;
  to.scale(V(2, 2, 2));
  OvFrustum<double> twoSteps;
  twoSteps.worldToLocal(world, to);
  OvFrustum<double> direct;
  direct.frameToFrame(source, move, to);
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(direct.getPlane(i).isEqual(twoSteps.getPlane(i))) << i;

  // A finite box: the planes stay, the state becomes finite.
  OvFrustum<double> kept = source;
  kept.setNull();
  kept.localToWorld(OvBox<double>(V(), V(1, 1, 1)), move);
  EXPECT_EQ(kept.getState(), eFinite);
  EXPECT_TRUE(samePlanes(kept, source));
  // A null frustum: the state becomes null, the planes stay.
  OvFrustum<double> nullSource = makeOrthographic<double>(-5, 5, -5, 5, 2, 3);
  nullSource.setNull();
  OvFrustum<double> target = source;
  target.localToWorld(nullSource, move);
  EXPECT_EQ(target.getState(), eNull);
  EXPECT_TRUE(samePlanes(target, source));
  // The source may be the frustum itself.
  OvFrustum<double> self = source;
  self.frameToFrame(self, move, to);
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(self.getPlane(i).isEqual(direct.getPlane(i))) << i;
}

TEST(OvFrustumTest, PerspectiveContainment)
{
  const OvFrustum<double> frustum = makePerspective(-1, 1, -1, 1, 1, 100);
  EXPECT_TRUE(frustum.contains(V(0, 0, -50)));
  EXPECT_TRUE(frustum.contains(V(4.9, 0, -5)));
  EXPECT_FALSE(frustum.contains(V(5.1, 0, -5)));
  EXPECT_FALSE(frustum.contains(V(0, 0, -0.5)));
  OvVec3<double> corner;
  frustum.getCorner(6, corner);
  expectNear(corner, V(100, 100, -100), 1e-9);
}

struct TriangleCase
{
  const char* name;
  V a;
  V b;
  V c;
  bool bothFaces;
  double expected;
  V point;
};

TEST(OvFrustumTest, TriangleClipping)
{
  const OvFrustum<double> frustum = makeUnitOrthographic<double>();
  const V a(-0.5, -0.5, -3);
  const V b(0.5, -0.5, -3);
  const V c(0, 0.5, -5);
  const std::vector<TriangleCase> cases = {
      {"facing the eye", a, b, c, false, 2, a},
      {"facing the eye, both faces", a, b, c, true, 2, a},
      {"facing away, one face", a, c, b, false, -1, V(9, 9, 9)},
      {"facing away, both faces", a, c, b, true, 2, a},
      // Crossing the near plane: the nearest part left lies on it.
      // Each clip starts its output at the second vertex: after six planes the crossing of
      // the edge c-a comes before the equally near crossing of a-b.
      {"through the near plane", V(0, 0, 2), V(0.5, -0.5, -4), V(-0.5, -0.5, -4), true, 0, V(-0.25, -0.25, -1)},
      // Reaching out of the right face: the clip keeps the nearest vertex inside.
      {"out of the right face", V(0.5, 0, -2), V(3, 0, -6), V(0.5, 0.5, -6), true, 1, V(0.5, 0, -2)},
  };
  for (const TriangleCase& t : cases) {
    SCOPED_TRACE(t.name);
    V point(9, 9, 9);
    const double distance = frustum.intersectWithTriangle(t.a, t.b, t.c, t.bothFaces, point);
    EXPECT_NEAR(distance, t.expected, 1e-12);
    if (t.expected >= 0)
      expectNear(point, t.point);
    else
      EXPECT_TRUE(point == t.point);
  }
}

TYPED_TEST(OvFrustumFloatingTest, TriangleOutsideGivesNaNPoint)
{
  typedef TypeParam T;
  const OvFrustum<T> frustum = makeUnitOrthographic<T>();
  OvVec3<T> point;
  const T distance = frustum.intersectWithTriangle(OvVec3<T>(T(5), T(0), T(-3)), OvVec3<T>(T(6), T(0), T(-3)),
                                                   OvVec3<T>(T(5), T(1), T(-3)), true, point);
  EXPECT_EQ(distance, T(-1));
  EXPECT_TRUE(std::isnan(point.x) && std::isnan(point.y) && std::isnan(point.z));
}

TEST(OvFrustumTest, IntegerTriangleOutsideGivesZeroPoint)
{
  const OvFrustum<int> frustum = makeUnitOrthographic<int>();
  OvVec3<int> point(7, 7, 7);
  EXPECT_EQ(
      frustum.intersectWithTriangle(OvVec3<int>(5, 0, -3), OvVec3<int>(6, 0, -3), OvVec3<int>(5, 1, -3), true, point),
      -1);
  EXPECT_TRUE(point == OvVec3<int>());
}

TEST(OvFrustumTest, RayAgainstTheFrustum)
{
  const OvFrustum<double> frustum = makeUnitOrthographic<double>();
  struct Case
  {
    const char* name;
    V origin;
    V direction;
    double expected;
    V normal;
  };
  const std::vector<Case> cases = {
      // From outside: the distance to the point where the ray enters, with that face's normal.
      {"from the eye", V(0, 0, 0), V(0, 0, -1), 1, V(0, 0, -1)},
      // The near plane is crossed first, at (-2, 0, -1), beside the frustum: the ray enters
      // through the left face at (-1, 0, -2).
      {"entering through a side", V(-3, 0, 0), V(1, 0, -1), 2 * std::sqrt(2.0), V(1, 0, 0)},
      // From inside: the point where the ray leaves.
      {"from inside", V(0, 0, -5), V(0, 0, -1), 5, V(0, 0, 1)},
      {"sideways", V(0, 0, -5), V(-1, 0, 0), 1, V(1, 0, 0)},
      {"crossing only behind the origin", V(0, 0, 20), V(0, 0, 1), -1, V(9, 9, 9)},
      // Crossing the planes of the faces without meeting the frustum.
      {"beside the frustum", V(5, 0, 0), V(0, 0, -1), -1, V(9, 9, 9)},
      {"leaving through a side before the near plane", V(0, 0, 0), V(1, 0, -0.1), -1, V(9, 9, 9)},
      {"parallel to a side, outside it", V(5, 0, -5), V(0, 1, 0), -1, V(9, 9, 9)},
      {"beyond the far plane", V(0, 0, -12), V(1, 0, 0), -1, V(9, 9, 9)},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const OvRay<double> ray(t.origin, t.direction);
    V normal(9, 9, 9);
    EXPECT_DOUBLE_EQ(ray.intersectWithVolume(frustum, normal), t.expected);
    EXPECT_TRUE(normal == t.normal) << normal;
  }
  // A perspective frustum seen from its apex: a ray inside the cone meets the near face, one
  // outside it never enters, although it crosses the near plane too.
  const OvFrustum<double> perspective = makePerspective(-1, 1, -1, 1, 1, 10);
  V normal(9, 9, 9);
  EXPECT_DOUBLE_EQ(OvRay<double>(V(), V(0.5, 0, -1)).intersectWithVolume(perspective, normal), std::sqrt(1.25));
  EXPECT_NEAR(normal.z, -1.0, 1e-15);
  normal = V(9, 9, 9);
  EXPECT_EQ(OvRay<double>(V(), V(2, 0, -1)).intersectWithVolume(perspective, normal), -1.0);
  EXPECT_TRUE(normal == V(9, 9, 9)) << normal;

  OvFrustum<double> empty = frustum;
  empty.setNull();
  EXPECT_EQ(OvRay<double>(V(), V(0, 0, -1)).intersectWithVolume(empty, normal), -1);
}

} // namespace OvFrustumTestCases
