/*
 * Checks how a picked hit (origin, position, normal and distance) is carried between coordinate
 * frames by localToWorld, worldToLocal and frameToFrame. Small helpers build the hits and
 * matrices, and the results are compared with values worked out by hand or reached by another
 * route, such as a round trip or two single steps. The tests also fix that the receiver may be its
 * own source, that the distance is measured again and that the normal follows the surface.
 */
#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OvFoundation;

namespace {

// The distance is stored as passed, not derived from the two points, so a test can hand in a wrong
// one such as 99 and see it replaced. T is deduced from all four arguments, so the literal must
// match the vectors: 3.0 with double, 99.0f with float.
template <class T>
OvIntersectionPoint<T> makeHit(const OvVec3<T>& origin, const OvVec3<T>& position, const OvVec3<T>& normal, T distance)
{
  OvIntersectionPoint<T> hit;
  hit.origin = origin;
  hit.position = position;
  hit.normal = normal;
  hit.distance = distance;
  return hit;
}

template <class T> void expectNear(const OvVec3<T>& actual, const OvVec3<T>& expected, double tolerance)
{
  EXPECT_NEAR(double(actual.x), double(expected.x), tolerance);
  EXPECT_NEAR(double(actual.y), double(expected.y), tolerance);
  EXPECT_NEAR(double(actual.z), double(expected.z), tolerance);
}

// Must stay below the vector overload: the calls in this template find it by ordinary lookup,
// since argument-dependent lookup searches OvFoundation and not this unnamed namespace.
template <class T>
void expectNear(const OvIntersectionPoint<T>& actual, const OvIntersectionPoint<T>& expected, double tolerance)
{
  expectNear(actual.origin, expected.origin, tolerance);
  expectNear(actual.position, expected.position, tolerance);
  expectNear(actual.normal, expected.normal, tolerance);
  EXPECT_NEAR(double(actual.distance), double(expected.distance), tolerance);
}

// The angle is in radians. The rotation goes in before the scale, so a point is scaled along the
// local axes, then turned, then moved; the callers' expected values rest on that order.
OvMat4<double> makeMatrix(const OvVec3<double>& scale, const OvVec3<double>& axis, double angle,
                          const OvVec3<double>& translation)
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(axis, angle));
  m.scale(scale);
  m.setTranslation(translation);
  return m;
}

} // namespace

TEST(OvIntersectionPointTest, DefaultIsNull)
{
  for (const OvIntersectionPoint<float>& hit : {OvIntersectionPoint<float>(), OvIntersectionPoint<float>::null}) {
    EXPECT_TRUE(hit.origin == OvVec3<float>());
    EXPECT_TRUE(hit.position == OvVec3<float>());
    EXPECT_TRUE(hit.normal == OvVec3<float>());
    EXPECT_EQ(hit.distance, 0.0f);
  }
  EXPECT_EQ(OvIntersectionPoint<double>::null.distance, 0.0);
  // Three vectors and the distance make 3 * 3 + 1 = 10 scalars, with no room for padding or a
  // virtual table pointer.
  EXPECT_EQ(sizeof(OvIntersectionPoint<double>), 10 * sizeof(double));
}

TEST(OvIntersectionPointTest, LocalToWorld)
{
  typedef OvVec3<double> V;
  const OvIntersectionPoint<double> hit = makeHit(V(0, 0, 0), V(0, 0, 3), V(0, 0, -1), 3.0);
  struct Case
  {
    const char* name;
    OvMat4<double> matrix;
    OvIntersectionPoint<double> expected;
  };
  // The mean scale of a frame is the cube root of its volume factor: 2 * 2 * 2 = 8 gives a normal
  // of length 2, 1 * 1 * 5 gives cbrt(5). The quarter turn about x takes (0, 0, 3) to (0, -3, 0).
  // The mirror has a negative determinant, yet the normal keeps its sign and length.
  const std::vector<Case> cases = {
      {"translation", makeMatrix(V(1, 1, 1), V(0, 0, 1), 0, V(1, 2, 3)),
       makeHit(V(1, 2, 3), V(1, 2, 6), V(0, 0, -1), 3.0)},
      {"uniform scale", makeMatrix(V(2, 2, 2), V(0, 0, 1), 0, V()), makeHit(V(), V(0, 0, 6), V(0, 0, -2), 6.0)},
      // A normal along a scaled axis keeps its direction and takes the frame's mean scale.
      {"non-uniform scale along the normal", makeMatrix(V(1, 1, 5), V(0, 0, 1), 0, V()),
       makeHit(V(), V(0, 0, 15), V(0, 0, -std::cbrt(5.0)), 15.0)},
      {"rotation", makeMatrix(V(1, 1, 1), V(1, 0, 0), M_PI / 2, V()), makeHit(V(), V(0, -3, 0), V(0, 1, 0), 3.0)},
      {"mirror", makeMatrix(V(-1, 1, 1), V(0, 0, 1), 0, V()), makeHit(V(), V(0, 0, 3), V(0, 0, -1), 3.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvIntersectionPoint<double> world;
    world.localToWorld(hit, c.matrix);
    expectNear(world, c.expected, 1e-15);
    OvIntersectionPoint<double> local;
    local.worldToLocal(world, c.matrix);
    expectNear(local, hit, 1e-14);
    OvIntersectionPoint<double> same(hit);
    // Source and receiver are the same object here. Zero tolerance catches a field that is
    // overwritten before a later step reads its old value.
    same.localToWorld(same, c.matrix);
    expectNear(same, world, 0.0);
  }
}

TEST(OvIntersectionPointTest, FrameToFrame)
{
  typedef OvVec3<float> V;
  const OvIntersectionPoint<float> hit = makeHit(V(1, 2, 3), V(4, -1, 2), V(0.5f, 0.5f, 0), 99.0f);
  OvMat4<float> from;
  from.setRotation(OvQuat<float>(V(0, 1, 0), 0.4f));
  from.setTranslation(V(1, 0, -2));
  OvMat4<float> to;
  to.scale(V(2, 1, 0.5f));
  to.setTranslation(V(0, 3, 0));

  OvIntersectionPoint<float> expected;
  expected.localToWorld(hit, from);
  expected.worldToLocal(expected, to);
  OvIntersectionPoint<float> actual;
  actual.frameToFrame(hit, from, to);
  expectNear(actual, expected, 1e-6);
  OvIntersectionPoint<float> same(hit);
  same.frameToFrame(same, from, to);
  expectNear(same, actual, 0.0);

  OvIntersectionPoint<float> unchanged;
  unchanged.frameToFrame(hit, from, from);
  // The fields are compared one by one to leave out the distance: even between equal frames it is
  // measured again, so 99 becomes the length of (3, -3, -1), about 4.36.
  expectNear(unchanged.origin, hit.origin, 1e-6);
  expectNear(unchanged.position, hit.position, 1e-6);
  expectNear(unchanged.normal, hit.normal, 1e-6);
}

TEST(OvIntersectionPointTest, DistanceIsRecomputedByEveryTransform)
{
  typedef OvVec3<double> V;
  const OvIntersectionPoint<double> hit = makeHit(V(0, 0, 0), V(3, 4, 0), V(1, 0, 0), 99.0);
  const OvMat4<double> identity;
  OvIntersectionPoint<double> a;
  a.localToWorld(hit, identity);
  EXPECT_EQ(a.distance, 5.0);
  OvIntersectionPoint<double> b;
  b.worldToLocal(hit, identity);
  EXPECT_EQ(b.distance, 5.0);
  OvIntersectionPoint<double> c;
  c.frameToFrame(hit, identity, identity);
  EXPECT_EQ(c.distance, 5.0);
  EXPECT_TRUE(c.normal == hit.normal && c.position == hit.position);
}

// A normal stays perpendicular to the surface it was picked on, whatever the frame does to
// that surface: the tangents of the surface carried as directions stay orthogonal to the
// carried normal, and it keeps pointing to the side it pointed to.
TEST(OvIntersectionPointTest, NormalStaysPerpendicularToTheCarriedSurface)
{
  typedef OvVec3<double> V;
  struct Case
  {
    const char* name;
    OvMat4<double> matrix;
  };
  const std::vector<Case> cases = {
      {"scale along one axis", makeMatrix(V(1, 1, 5), V(0, 0, 1), 0, V(2, 0, 0))},
      {"scale of every axis", makeMatrix(V(0.5, 3, 7), V(0, 0, 1), 0, V())},
      {"scale then rotation", makeMatrix(V(4, 1, 0.25), V(1, 2, 3).normalized(), 0.7, V(-1, 5, 2))},
      {"mirror and scale", makeMatrix(V(-2, 1, 3), V(0, 1, 0), 0.3, V())},
  };
  // The plane x + z = 1 seen from the origin: normal (1, 0, 1), tangents (1, 0, -1) and y.
  const OvIntersectionPoint<double> hit = makeHit(V(0, 0, 0), V(0.5, 0, 0.5), V(1, 0, 1), 0.0);
  const V tangents[] = {V(1, 0, -1), V(0, 1, 0)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvIntersectionPoint<double> world;
    world.localToWorld(hit, c.matrix);
    for (const V& tangent : tangents) {
      V carried;
      c.matrix.transformVector(tangent, carried);
      // With the scale (1, 1, 5) the tangent (1, 0, -1) becomes (1, 0, -5). Scaling the normal the
      // same way would give (1, 0, 5) and a dot product of -24; the inverse transpose gives (1, 0,
      // 0.2) and 0. Normalising keeps the tolerance independent of the scale.
      EXPECT_NEAR(world.normal.normalized().dot(carried.normalized()), 0.0, 1e-12);
    }
    // The normal points away from the origin's side in both frames.
    EXPECT_GT(hit.normal.dot(hit.position - hit.origin), 0.0);
    // The mirror case needs this check: a normal flipped by the negative determinant would still
    // be perpendicular to both tangents.
    EXPECT_GT(world.normal.dot(world.position - world.origin), 0.0);
    OvIntersectionPoint<double> local;
    local.worldToLocal(world, c.matrix);
    expectNear(local.normal, hit.normal, 1e-12);
    OvIntersectionPoint<double> there;
    // An identity source frame means the hit is already in world space, so this must agree with
    // worldToLocal.
    there.frameToFrame(world, OvMat4<double>(), c.matrix);
    expectNear(there.normal, hit.normal, 1e-12);
  }
  // A singular frame has no inverse transpose: the plain image, never NaN.
  OvMat4<double> flat;
  flat.scale(V(1, 1, 0));
  OvIntersectionPoint<double> flattened;
  flattened.localToWorld(hit, flat);
  // Dropping z from (1, 0, 1) leaves (1, 0, 0). The mean scale, 0 for this frame, is not applied,
  // or the normal would vanish. A NaN fails even this zero tolerance.
  expectNear(flattened.normal, V(1, 0, 0), 0.0);
}
