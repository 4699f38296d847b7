#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace OvFoundation;

namespace {

template <class T> OvVec3<T> vec(T x, T y, T z)
{
  return OvVec3<T>(x, y, z);
}

// A radius of 0 would give a finite point, so the null state has to be set explicitly after
// construction. setNull keeps the centre, which lets the tests check what becomes of it.
template <class T> OvSphere<T> makeNull(const OvVec3<T>& center)
{
  OvSphere<T> sphere(center, T(1));
  sphere.setNull();
  return sphere;
}

// A finite volume of another kind with a fixed bounding sphere and a fixed answer.
class OtherVolume : public OvVolume<double>
{
public:
  OtherVolume(OvVolumeType type, OvVolumeIntersectionState answer = eUndetermined)
    : mType(type)
    , mCenter(0, 0, 0)
    , mAnswer(answer)
  {
  }
  // The type is chosen per instance, so one class can pose as a cylinder or a frustum, while the
  // state is always finite.
  OvVolumeType getType() const override { return mType; }
  OvVolumeState getState() const override { return eFinite; }
  // Returns a reference, so the centre has to be a member; a temporary would be gone when the
  // caller reads it.
  const OvVec3<double>& getCenter() const override { return mCenter; }
  double getRadius() const override { return 1; }
  // Ignores the argument and gives the fixed answer. A test can thus choose the frustum's view of
  // the sphere and see how the sphere turns it into its own.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<double>&) const override { return mAnswer; }

private:
  OvVolumeType mType;
  OvVec3<double> mCenter;
  OvVolumeIntersectionState mAnswer;
};

// Compares state, centre and radius without tolerance, so it suits only cases whose arithmetic
// comes out exact. Rotated results are checked with EXPECT_NEAR instead. A NaN in the centre or
// radius fails it, since NaN equals nothing.
void expectSphere(const OvSphere<double>& sphere, OvVolumeState state, const OvVec3<double>& center, double radius)
{
  EXPECT_EQ(sphere.getState(), state);
  EXPECT_TRUE(sphere.getCenter() == center)
      << sphere.getCenter().x << ' ' << sphere.getCenter().y << ' ' << sphere.getCenter().z;
  EXPECT_EQ(sphere.getRadius(), radius);
}

// Scales first and sets the translation afterwards, so the translation is not scaled itself. With
// scale 4 and translation (1, 1, 1) the point (1, 0, 0) goes to (5, 1, 1).
OvMat4<double> makeScale(const OvVec3<double>& scale, const OvVec3<double>& translation = OvVec3<double>())
{
  OvMat4<double> m;
  m.scale(scale);
  m.setTranslation(translation);
  return m;
}

// Turns about the z axis by an angle in radians and then sets the translation. The z coordinate
// takes no part in the turn, so tests may compare it exactly.
OvMat4<double> makeRotation(double angle, const OvVec3<double>& translation)
{
  OvMat4<double> m;
  m.setRotation(OvQuat<double>(vec<double>(0, 0, 1), angle));
  m.setTranslation(translation);
  return m;
}

} // namespace

TEST(OvSphereTest, DefaultSphereIsNull)
{
  OvSphere<float> sphere;
  EXPECT_EQ(sphere.getType(), eSphere);
  EXPECT_EQ(sphere.getState(), eNull);
  EXPECT_FALSE(sphere.isPoint());
  EXPECT_FALSE(sphere.contains(OvVec3<float>()));
  EXPECT_EQ(sphere.getWidth(), 0.0f);
  // A distance of -1 means that the ray hits nothing, which is the answer of a null sphere for
  // this ray.
  EXPECT_EQ(sphere.intersects(OvRay<float>(vec<float>(0, 0, -5), vec<float>(0, 0, 1))), -1.0f);
  // Giving a null sphere a centre makes it a finite point of radius 0. It then contains exactly
  // that position, so 3.001 is already outside.
  sphere.setCenter(vec<float>(1, 2, 3));
  EXPECT_TRUE(sphere.isPoint());
  EXPECT_EQ(sphere.getState(), eFinite);
  EXPECT_TRUE(sphere.contains(vec<float>(1, 2, 3)));
  EXPECT_FALSE(sphere.contains(vec<float>(1, 2, 3.001f)));
}

TEST(OvSphereTest, InfiniteSphere)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Any negative radius, and NaN as well, becomes the infinite state with the stored radius -1.
  // The value -0.5 shows that the radius is normalised and not just kept.
  for (double radius : {-5.0, -0.5, nan}) {
    const OvSphere<double> sphere(vec<double>(1, 2, 3), radius);
    EXPECT_EQ(sphere.getState(), eInfinite);
    EXPECT_EQ(sphere.getRadius(), -1.0);
    EXPECT_EQ(sphere.getWidth(), -1.0);
    EXPECT_EQ(sphere.getHeight(), -1.0);
    EXPECT_EQ(sphere.getLength(), -1.0);
    EXPECT_EQ(sphere.getArea(), -1.0);
    EXPECT_EQ(sphere.getVolume(), -1.0);
    EXPECT_TRUE(sphere.contains(vec<double>(1e300, -1e300, 0)));
    EXPECT_FALSE(sphere.isPoint());
    // The corners read the stored radius -1 as they are.
    EXPECT_TRUE(sphere.getMinimum() == vec<double>(2, 3, 4));
    EXPECT_TRUE(sphere.getMaximum() == vec<double>(0, 1, 2));
    OvVec3<double> corner;
    sphere.getMaximum(corner);
    EXPECT_TRUE(corner == vec<double>(0, 1, 2));
  }
}

// The constant named null is a finite point, not a sphere in the null state: its state is eFinite.
// A default-constructed sphere is the one that starts as eNull.
TEST(OvSphereTest, Constants)
{
  EXPECT_TRUE(OvSphere<double>::null.isPoint());
  EXPECT_EQ(OvSphere<double>::null.getState(), eFinite);
  EXPECT_EQ(OvSphere<double>::unity.getState(), eFinite);
  EXPECT_EQ(OvSphere<double>::unity.getRadius(), 1.0);
  EXPECT_TRUE(OvSphere<double>::unity.getCenter() == OvVec3<double>());
  EXPECT_TRUE(OvSphere<float>::null.isPoint());
  EXPECT_EQ(OvSphere<float>::unity.getRadius(), 1.0f);
  EXPECT_TRUE(OvSphere<int>::null.isPoint());
  EXPECT_EQ(OvSphere<int>::unity.getRadius(), 1);
  EXPECT_EQ(OvSphere<int>::unity.getState(), eFinite);
}

TEST(OvSphereTest, Measures)
{
  // The area is the full surface 4·pi·r².
  const OvSphere<float> f(OvVec3<float>(), 1);
  EXPECT_EQ(f.getArea(), 12.566371f);
  EXPECT_EQ(f.getVolume(), 4.1887903f);
  EXPECT_EQ(f.getWidth(), 2.0f);
  // Integer measures are truncated from the real value: 4·pi·4 = 50.27 gives 50, and 4/3·pi·8 =
  // 33.51 gives 33.
  const OvSphere<int> i(OvVec3<int>(), 2);
  EXPECT_EQ(i.getArea(), 50);
  EXPECT_EQ(i.getVolume(), 33);
  EXPECT_EQ(i.getWidth(), 4);
  const OvSphere<double> d(vec<double>(1, 1, 1), 0.5);
  // Written in this order of factors to repeat the rounding of the expected result bit for bit.
  // The next two checks allow a few units in the last place and confirm the plain values pi and pi
  // / 6.
  EXPECT_EQ(d.getArea(), 0.5 * 12.566370614359172 * 0.5);
  EXPECT_DOUBLE_EQ(d.getArea(), M_PI);
  EXPECT_DOUBLE_EQ(d.getVolume(), M_PI / 6);
  EXPECT_TRUE(d.getMinimum() == vec<double>(0.5, 0.5, 0.5));
  EXPECT_TRUE(d.getMaximum() == vec<double>(1.5, 1.5, 1.5));
}

TEST(OvSphereTest, Contains)
{
  const OvSphere<double> unit(OvVec3<double>(), 1);
  struct Case
  {
    OvVec3<double> point;
    bool inside;
  };
  // The surface belongs to the sphere. The point (0.5, 0.5, 0.5) has a squared length of 0.75 and
  // lies inside, while (0.6, 0.6, 0.6) has 1.08 and lies outside although each coordinate is below
  // 1.
  const std::vector<Case> cases = {
      {vec<double>(1, 0, 0), true},     {vec<double>(1, 0, 0.001), false},  {vec<double>(0, -1, 0), true},
      {vec<double>(0.6, 0.8, 0), true}, {vec<double>(0.5, 0.5, 0.5), true}, {vec<double>(0.6, 0.6, 0.6), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unit.contains(c.point), c.inside) << c.point.x << ' ' << c.point.y << ' ' << c.point.z;
  EXPECT_TRUE(OvSphere<int>(vec<int>(1, 1, 1), 2).contains(vec<int>(1, 3, 1)));
  // The squared distance is 1 + 4 = 5 against a squared radius of 4. A root truncated to 2 would
  // wrongly count this point as inside.
  EXPECT_FALSE(OvSphere<int>(vec<int>(1, 1, 1), 2).contains(vec<int>(2, 3, 1)));
}

// Each row builds a sphere, applies one operation and lists the full outcome. The sphere is made
// anew for every row, so rows do not influence each other and can be added in any order.
TEST(OvSphereTest, StateTable)
{
  struct Case
  {
    const char* name;
    std::function<OvSphere<double>()> make;
    std::function<void(OvSphere<double>&)> apply;
    OvVolumeState state;
    OvVec3<double> center;
    double radius;
  };
  const OvVec3<double> c(1, 2, 3);
  // These three factories share the centre c, captured by value, so a row can show whether an
  // operation keeps or replaces it.
  auto finite = [c] { return OvSphere<double>(c, 2); };
  auto null = [c] { return makeNull(c); };
  auto infinite = [c] { return OvSphere<double>(c, -1); };
  // The state decides what a change means. setCenter turns null into a point but leaves infinite
  // alone, and setFinite turns the stored -1 into 1. Scaling multiplies the centre per axis and
  // the radius by the largest magnitude, so (-2, -1, -3) takes radius 2 to 6. The box with edges
  // 0, 6 and 8 has the diagonal 10 and so the radius 5. Assigning a null volume keeps the old
  // centre, while an infinite sphere hands over its own.
  const std::vector<Case> cases = {
      {"finite setNull keeps the centre", finite, [](OvSphere<double>& s) { s.setNull(); }, eNull, c, 0},
      {"finite setInfinite", finite, [](OvSphere<double>& s) { s.setInfinite(); }, eInfinite, c, -1},
      {"finite setPoint", finite, [](OvSphere<double>& s) { s.setPoint(); }, eFinite, c, 0},
      {"infinite setFinite takes the absolute radius", infinite, [](OvSphere<double>& s) { s.setFinite(); }, eFinite, c,
       1},
      {"null setFinite", null, [](OvSphere<double>& s) { s.setFinite(); }, eFinite, c, 0},
      {"null setCenter makes a point", null, [](OvSphere<double>& s) { s.setCenter(vec<double>(4, 5, 6)); }, eFinite,
       vec<double>(4, 5, 6), 0},
      {"finite setCenter keeps the radius", finite, [](OvSphere<double>& s) { s.setCenter(vec<double>(4, 5, 6)); },
       eFinite, vec<double>(4, 5, 6), 2},
      {"infinite setCenter stays infinite", infinite, [](OvSphere<double>& s) { s.setCenter(vec<double>(4, 5, 6)); },
       eInfinite, vec<double>(4, 5, 6), -1},
      {"null setRadius", null, [](OvSphere<double>& s) { s.setRadius(3); }, eFinite, c, 3},
      {"infinite setRadius 0", infinite, [](OvSphere<double>& s) { s.setRadius(0); }, eFinite, c, 0},
      {"finite negative setRadius", finite, [](OvSphere<double>& s) { s.setRadius(-2); }, eInfinite, c, -1},
      {"setState 2", finite, [](OvSphere<double>& s) { s.setState(eInfinite); }, eInfinite, c, -1},
      {"setState out of range", finite, [](OvSphere<double>& s) { s.setState(OvVolumeState(7)); }, eFinite, c, 2},
      {"translate any state", infinite, [](OvSphere<double>& s) { s.translate(vec<double>(1, 1, 1)); }, eInfinite,
       vec<double>(2, 3, 4), -1},
      {"scale finite, largest factor", [] { return OvSphere<double>(vec<double>(1, 1, 1), 1); },
       [](OvSphere<double>& s) { s.scale(vec<double>(2, 3, -1)); }, eFinite, vec<double>(2, 3, -1), 3},
      // A mirror stretches by the magnitude of its factor.
      {"scale by three negative factors", [] { return OvSphere<double>(vec<double>(1, 1, 1), 2); },
       [](OvSphere<double>& s) { s.scale(vec<double>(-2, -1, -3)); }, eFinite, vec<double>(-2, -1, -3), 6},
      {"scale by a large mirror", [] { return OvSphere<double>(vec<double>(1, 1, 1), 1); },
       [](OvSphere<double>& s) { s.scale(vec<double>(-4, 1, 1)); }, eFinite, vec<double>(-4, 1, 1), 4},
      {"scale null changes nothing", null, [](OvSphere<double>& s) { s.scale(vec<double>(2, 3, -1)); }, eNull, c, 0},
      {"scale infinite changes nothing", infinite, [](OvSphere<double>& s) { s.scale(vec<double>(2, 2, 2)); },
       eInfinite, c, -1},
      {"assign a finite box: its bounding sphere", null,
       [](OvSphere<double>& s) { s = OvBox<double>(vec<double>(1, 1, 1), vec<double>(0, 6, 8)); }, eFinite,
       vec<double>(1, 1, 1), 5},
      {"assign a null volume", finite, [](OvSphere<double>& s) { s = OvVolume<double>(); }, eNull, c, 0},
      {"assign an infinite sphere", finite, [](OvSphere<double>& s) { s = OvSphere<double>(OvVec3<double>(), -1); },
       eInfinite, OvVec3<double>(), -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OvSphere<double> sphere = k.make();
    k.apply(sphere);
    expectSphere(sphere, k.state, k.center, k.radius);
  }
}

// The merged sphere is the smallest one around both. If neither holds the other, its radius is (r1
// + r2 + d) / 2: radii 1 and 3 at distance 8 give 6, and the centre lies 6 - 1 = 5 from the first.
// If one holds the other, even touching it from inside, the larger comes back unchanged. Infinite
// wins over finite and keeps the centre of the receiver.
TEST(OvSphereTest, MergeIsExact)
{
  struct Case
  {
    const char* name;
    OvSphere<double> a;
    OvSphere<double> b;
    OvVolumeState state;
    OvVec3<double> center;
    double radius;
  };
  const std::vector<Case> cases = {
      {"apart", OvSphere<double>(vec<double>(0, 0, 0), 1), OvSphere<double>(vec<double>(4, 0, 0), 1), eFinite,
       vec<double>(2, 0, 0), 3},
      {"unequal, apart", OvSphere<double>(vec<double>(0, 0, 0), 1), OvSphere<double>(vec<double>(8, 0, 0), 3), eFinite,
       vec<double>(5, 0, 0), 6},
      {"overlapping", OvSphere<double>(vec<double>(0, 0, 0), 2), OvSphere<double>(vec<double>(0, 0, 2), 2), eFinite,
       vec<double>(0, 0, 1), 3},
      {"this encloses the other", OvSphere<double>(vec<double>(0, 0, 0), 5), OvSphere<double>(vec<double>(1, 0, 0), 1),
       eFinite, vec<double>(0, 0, 0), 5},
      {"the other encloses this", OvSphere<double>(vec<double>(0, 0, 0), 1), OvSphere<double>(vec<double>(1, 0, 0), 5),
       eFinite, vec<double>(1, 0, 0), 5},
      {"the other touching this from outside-in", OvSphere<double>(vec<double>(0, 0, 0), 1),
       OvSphere<double>(vec<double>(2, 0, 0), 3), eFinite, vec<double>(2, 0, 0), 3},
      {"same sphere", OvSphere<double>(vec<double>(0, 0, 0), 2), OvSphere<double>(vec<double>(0, 0, 0), 2), eFinite,
       vec<double>(0, 0, 0), 2},
      {"null takes the other", makeNull(vec<double>(9, 9, 9)), OvSphere<double>(vec<double>(3, 3, 3), 2), eFinite,
       vec<double>(3, 3, 3), 2},
      {"null other changes nothing", OvSphere<double>(vec<double>(1, 0, 0), 1), makeNull(vec<double>(5, 5, 5)), eFinite,
       vec<double>(1, 0, 0), 1},
      {"infinite other", OvSphere<double>(vec<double>(1, 0, 0), 1), OvSphere<double>(vec<double>(5, 5, 5), -1),
       eInfinite, vec<double>(1, 0, 0), -1},
      {"into infinite", OvSphere<double>(vec<double>(1, 0, 0), -1), OvSphere<double>(vec<double>(5, 5, 5), 1),
       eInfinite, vec<double>(1, 0, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvSphere<double> a = c.a;
    OvSphere<double> b = c.b;
    // The plus operator changes its left operand and returns a reference to it, unlike the usual
    // arithmetic meaning. The row itself must stay intact for the checks below, hence the copies.
    OvSphere<double>& result = a + b;
    EXPECT_EQ(&result, &a);
    expectSphere(a, c.state, c.center, c.radius);
    // Null and infinite spheres have no far point: their radius is 0 or -1 as a mark of state, not
    // a length to step along.
    if (c.b.getState() == eFinite) {
      // The merged sphere holds the far points of the other sphere on the line of centres.
      const OvVec3<double> toOther = c.b.getCenter() - a.getCenter();
      // With equal centres there is no direction to normalise, so the far point is not defined and
      // the check is skipped.
      if (!toOther.isNull()) {
        EXPECT_TRUE(a.contains(c.b.getCenter() + toOther.normalized() * c.b.getRadius()));
      }
    }
  }

  // Centres within 2^-52 of each other coincide: the larger radius, the centre kept.
  OvSphere<double> near(vec<double>(0, 0, 0), 1);
  // At 2^-53 the centres are closer than the limit, so there is no usable direction between them.
  // The result has to equal the first sphere exactly, with neither centre nor radius moved.
  OvSphere<double> other(vec<double>(0, 0, std::ldexp(1.0, -53)), 1);
  near.merge(other);
  expectSphere(near, eFinite, vec<double>(0, 0, 0), 1);

  // A box merges as its bounding sphere.
  OvSphere<double> sphere(vec<double>(-3, 0, 0), 1);
  // The box has edges 0, 0 and 2 and therefore a bounding radius of 1. With the centres 6 apart
  // the merged radius is (1 + 1 + 6) / 2 = 4, centred halfway at the origin.
  sphere.merge(OvBox<double>(vec<double>(3, 0, 0), vec<double>(0, 0, 2)));
  expectSphere(sphere, eFinite, vec<double>(0, 0, 0), 4);
}

TEST(OvSphereTest, MergeFloatAndInteger)
{
  OvSphere<float> f(vec<float>(0, 0, 0), 1);
  OvSphere<float> g(vec<float>(0, 3, 4), 2);
  f.merge(g);
  // d = 5, k = 0.6 rounded to float, the radius (2 + 1 + 5) / 2.
  const float k = float((1.0 * 0.5) / 5.0 + 0.5);
  EXPECT_TRUE(f.getCenter() == vec<float>(0, 3 * k, 4 * k));
  EXPECT_EQ(f.getRadius(), 4.0f);

  struct Case
  {
    OvSphere<int> a, b;
    OvVec3<int> center;
    int radius;
  };
  // Integer spheres take the whole centre nearest to the exact one and the smallest whole
  // radius that still encloses both.
  const std::vector<Case> cases = {
      {OvSphere<int>(vec<int>(0, 0, 0), 1), OvSphere<int>(vec<int>(4, 0, 0), 1), vec<int>(2, 0, 0), 3},
      {OvSphere<int>(vec<int>(0, 0, 0), 1), OvSphere<int>(vec<int>(1, 0, 0), 5), vec<int>(1, 0, 0), 5},
      {OvSphere<int>(vec<int>(0, 0, 0), 5), OvSphere<int>(vec<int>(1, 0, 0), 1), vec<int>(0, 0, 0), 5},
      {OvSphere<int>(vec<int>(0, 0, 0), 2), OvSphere<int>(vec<int>(0, 0, 0), 2), vec<int>(0, 0, 0), 2},
      {OvSphere<int>(vec<int>(0, 0, 0), 1), OvSphere<int>(vec<int>(0, 0, 3), 2), vec<int>(0, 0, 2), 3},
      // The exact centre (1.2, 1.6, 0) is no whole point: from (1, 2, 0) the first sphere
      // needs a radius of √5 + 2.
      {OvSphere<int>(vec<int>(0, 0, 0), 2), OvSphere<int>(vec<int>(3, 4, 0), 1), vec<int>(1, 2, 0), 5},
      {OvSphere<int>(vec<int>(0, 0, 0), 1), OvSphere<int>(vec<int>(1, 1, 1), 1), vec<int>(1, 1, 1), 3},
      {OvSphere<int>(vec<int>(-100000, 0, 0), 10), OvSphere<int>(vec<int>(100000, 0, 0), 10), vec<int>(0, 0, 0),
       100010},
  };
  for (const Case& c : cases) {
    OvSphere<int> a = c.a;
    a.merge(c.b);
    EXPECT_TRUE(a.getCenter() == c.center) << a.getCenter().x << ' ' << a.getCenter().y << ' ' << a.getCenter().z;
    EXPECT_EQ(a.getRadius(), c.radius);
    // Whatever the rounding, the merged sphere holds both.
    for (const OvSphere<int>* part : {&c.a, &c.b}) {
      const OvVec3<int> offset = part->getCenter() - a.getCenter();
      // The farthest point of a part, seen from the merged centre. The factors are converted to
      // double before multiplying, because 100000 squared would overflow a 32-bit int.
      const double reach =
          std::sqrt(double(offset.x) * offset.x + double(offset.y) * offset.y + double(offset.z) * offset.z) +
          part->getRadius();
      EXPECT_LE(reach, double(a.getRadius()));
    }
  }
}

// A frustum answers the origin as its centre and 0 as its radius whatever its planes: a
// sphere takes it by the box of its corners, into a null sphere or a finite one alike.
TEST(OvSphereTest, MergeTakesAFrustumByItsCorners)
{
  typedef OvVec3<double> V;
  OvFrustum<double> frustum;
  // Points inside give a value of zero or less in each plane, so the planes bound x and y to -1 to
  // 1 and z to 1 to 10. The eight corners form a 2 by 2 by 9 box centred at z = 5.5.
  frustum.setPlanes(OvPlane<double>(0, 0, -1, 1), OvPlane<double>(0, 0, 1, -10), OvPlane<double>(1, 0, 0, -1),
                    OvPlane<double>(-1, 0, 0, -1), OvPlane<double>(0, 1, 0, -1), OvPlane<double>(0, -1, 0, -1));
  // Three ways in must all reach the corner box: assignment, merging into a finite sphere and
  // merging into a null one. Trusting the frustum's own centre and radius would give a point at
  // the origin, which lies outside these planes.
  OvSphere<double> assigned;
  assigned = frustum;
  OvSphere<double> merged(V(0, 0, 20), 1);
  merged.merge(frustum);
  OvSphere<double> nullMerged;
  nullMerged.merge(frustum);
  for (const OvSphere<double>* sphere : {&assigned, &merged, &nullMerged}) {
    EXPECT_EQ(sphere->getState(), eFinite);
    for (unsigned i = 0; i < 8; ++i) {
      V corner;
      frustum.getCorner(i, corner);
      EXPECT_TRUE(sphere->contains(corner)) << i << ": " << corner;
    }
  }
  // No larger than the sphere about the corner box.
  EXPECT_NEAR(assigned.getRadius(), 0.5 * std::sqrt(4 + 4 + 81.0), 1e-12);
  // The finite sphere must grow and not be replaced. A sphere about the corners alone ends near z
  // = 10.2, so this point shows that the first sphere is still covered.
  EXPECT_TRUE(merged.contains(V(0, 0, 20.5)));

  // The integer instance rounds the radius up.
  OvFrustum<int> integer;
  // The exact centre at z = 5.5 is no whole point. From z = 5 or 6 the farthest corners are √27,
  // about 5.2, away, so a radius cut down to 5 would leave them out.
  integer.setPlanes(OvPlane<int>(0, 0, -1, 1), OvPlane<int>(0, 0, 1, -10), OvPlane<int>(1, 0, 0, -1),
                    OvPlane<int>(-1, 0, 0, -1), OvPlane<int>(0, 1, 0, -1), OvPlane<int>(0, -1, 0, -1));
  OvSphere<int> sphere;
  sphere = integer;
  for (unsigned i = 0; i < 8; ++i) {
    OvVec3<int> corner;
    integer.getCorner(i, corner);
    EXPECT_TRUE(sphere.contains(corner)) << i;
  }
}

// A volume with a NaN centre or radius encloses nothing: merging it leaves the sphere as it
// was, null or finite, instead of spreading the NaN into it.
TEST(OvSphereTest, MergingANaNVolumeChangesNothing)
{
  typedef OvVec3<double> V;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    const char* name;
    OvSphere<double> sphere;
  };
  const std::vector<Case> cases = {
      {"finite", OvSphere<double>(V(1, 2, 3), 2)},
      {"point", OvSphere<double>(V(1, 2, 3), 0)},
      {"null", makeNull(V(1, 2, 3))},
  };
  // Only the centre is NaN and the radius is an ordinary 1, so the state is finite. A merge that
  // looked at the state alone would let this one through.
  const OvSphere<double> nanCentre(V(0, nan, 0), 1);
  // A finite volume of another kind whose bounding sphere has a NaN radius.
  class NaNRadius : public OvVolume<double>
  {
  public:
    OvVolumeType getType() const override { return eVolume; }
    OvVolumeState getState() const override { return eFinite; }
    const OvVec3<double>& getCenter() const override { return mCenter; }
    double getRadius() const override { return std::numeric_limits<double>::quiet_NaN(); }

  private:
    OvVec3<double> mCenter;
  } nanRadius;
  const OvBox<double> nanBox(V(nan, 0, 0), V(1, 1, 1));
  const std::vector<const OvVolume<double>*> others = {&nanCentre, &nanRadius, &nanBox};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const OvVolume<double>* other : others) {
      // Starts from a fresh copy for each volume, so one failed merge does not spoil the next
      // check. Comparing with the untouched row also covers the state, which must stay null for
      // the null sphere.
      OvSphere<double> merged = c.sphere;
      merged.merge(*other);
      expectSphere(merged, c.sphere.getState(), c.sphere.getCenter(), c.sphere.getRadius());
    }
    // The operator form gets the same check as merge, on copies because it changes its left
    // operand.
    OvSphere<double> added = c.sphere;
    OvSphere<double> nanOther = nanCentre;
    added + nanOther;
    expectSphere(added, c.sphere.getState(), c.sphere.getCenter(), c.sphere.getRadius());
  }
  OvSphere<float> single(OvVec3<float>(1, 2, 3), 2);
  single.merge(OvSphere<float>(OvVec3<float>(std::numeric_limits<float>::quiet_NaN(), 0, 0), 1));
  EXPECT_TRUE(single.getCenter() == OvVec3<float>(1, 2, 3));
  EXPECT_EQ(single.getRadius(), 2.0f);
}

// The answer describes the argument as seen from the receiver, so swapping the two can change it:
// a small sphere in a big one is eInside, the reverse only eIntersecting.
TEST(OvSphereTest, RelationToOtherVolumes)
{
  struct Case
  {
    const char* name;
    OvSphere<double> a;
    const OvVolume<double>* b;
    OvVolumeIntersectionState answer;
  };
  const OvSphere<double> big(vec<double>(0, 0, 0), 5);
  const OvSphere<double> small(vec<double>(1, 0, 0), 1);
  const OvSphere<double> touching(vec<double>(2, 0, 0), 1);
  const OvSphere<double> apart(vec<double>(3, 0, 0), 1);
  const OvSphere<double> innerTouch(vec<double>(4, 0, 0), 1);
  const OvBox<double> box(vec<double>(1, 0, 0), vec<double>(0, 0, 2));
  const OvBox<double> farBox(vec<double>(9, 0, 0), vec<double>(0, 0, 2));
  const OtherVolume cylinder(eCylinder);
  const OtherVolume insideFrustum(eFrustum, eInside);
  const OtherVolume crossingFrustum(eFrustum, eIntersecting);
  const OtherVolume outsideFrustum(eFrustum, eOutside);
  const OvSphere<double> unit(vec<double>(0, 0, 0), 1);
  const OvSphere<double> nullSphere = makeNull(vec<double>(0, 0, 0));
  const OvSphere<double> infinite(vec<double>(0, 0, 0), -1);
  // Both limits are strict. At distance 2 the unit spheres touch, 1 + 1 = 2, which is still
  // eIntersecting, and at distance 4 the inner sphere reaches 4 + 1 = 5, the big surface, and no
  // longer counts as inside. For a frustum the sphere relies on the frustum's answer but turns its
  // eInside into eIntersecting, because a frustum around the sphere is not a frustum within it.
  const std::vector<Case> cases = {
      {"small inside big", big, &small, eInside},
      // This sphere lies inside the argument: that is no "argument inside this sphere".
      {"big around small", small, &big, eIntersecting},
      {"touching from outside", unit, &touching, eIntersecting},
      {"apart", unit, &apart, eOutside},
      {"touching from inside", big, &innerTouch, eIntersecting},
      {"box as its bounding sphere", big, &box, eInside},
      {"far box", unit, &farBox, eOutside},
      {"cylinder", unit, &cylinder, eUndetermined},
      {"frustum holding this sphere", unit, &insideFrustum, eIntersecting},
      {"frustum crossing", unit, &crossingFrustum, eIntersecting},
      {"frustum outside", unit, &outsideFrustum, eOutside},
      {"null argument", unit, &nullSphere, eOutside},
      {"infinite argument", unit, &infinite, eIntersecting},
      {"infinite receiver", infinite, &unit, eInside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.a.intersects(*c.b), c.answer) << c.name;

  EXPECT_EQ(OvSphere<int>(vec<int>(0, 0, 0), 5).intersects(OvSphere<int>(vec<int>(1, 0, 0), 1)), eInside);
  EXPECT_EQ(OvSphere<int>(vec<int>(1, 0, 0), 1).intersects(OvSphere<int>(vec<int>(0, 0, 0), 5)), eIntersecting);
  EXPECT_EQ(OvSphere<int>(vec<int>(0, 0, 0), 1).intersects(OvSphere<int>(vec<int>(3, 0, 0), 1)), eOutside);
}

// The result is the distance from the ray origin to the first surface point ahead, or -1 for no
// hit. An origin inside a finite sphere gives the way out, so the centre answers the radius.
TEST(OvSphereTest, RayDistance)
{
  typedef OvVec3<double> V;
  struct Case
  {
    const char* name;
    OvSphere<double> sphere;
    OvRay<double> ray;
    double distance;
  };
  // The direction (3, 0, 0) must give 5 - 2 = 3, a real length, and not the parameter 1 along the
  // direction. A ray that just touches counts as a hit: passing at distance 1 from the centre of a
  // unit sphere answers 10. NaN and a zero direction answer -1, so callers can rely on the sign
  // alone.
  const std::vector<Case> cases = {
      {"ahead", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), 9},
      {"from the centre", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, 0, 10), V(0, 0, 1)), 1},
      {"behind", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, 0, 0), V(0, 0, -1)), -1},
      {"missing", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, 2, 0), V(0, 0, 1)), -1},
      {"unnormalised direction", OvSphere<double>(V(5, 0, 0), 2), OvRay<double>(V(0, 0, 0), V(3, 0, 0)), 3},
      {"null", makeNull(V(0, 0, 10)), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), -1},
      // Every origin lies inside an infinite sphere, as inside an infinite box.
      {"infinite", OvSphere<double>(V(0, 0, 10), -1), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), 0},
      {"infinite, pointing away", OvSphere<double>(V(0, 0, 10), -1), OvRay<double>(V(0, 5, 0), V(0, 1, 0)), 0},
      // Degenerate spheres and rays.
      {"a point on the ray", OvSphere<double>(V(0, 0, 10), 0), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), 10},
      {"a point beside the ray", OvSphere<double>(V(0, 1, 10), 0), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), -1},
      {"touching the surface", OvSphere<double>(V(0, 1, 10), 1), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), 10},
      {"NaN centre", OvSphere<double>(V(std::nan(""), 0, 10), 1), OvRay<double>(V(0, 0, 0), V(0, 0, 1)), -1},
      {"NaN origin", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, std::nan(""), 0), V(0, 0, 1)), -1},
      {"no direction", OvSphere<double>(V(0, 0, 10), 1), OvRay<double>(V(0, 0, 0), V(0, 0, 0)), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.sphere.intersects(c.ray), c.distance) << c.name;

  EXPECT_EQ(OvSphere<float>(vec<float>(0, 0, 10), 1).intersects(OvRay<float>(OvVec3<float>(), vec<float>(0, 0, 2))),
            9.0f);
  // The integer sphere builds an integer ray.
  EXPECT_EQ(OvSphere<int>(vec<int>(0, 0, 10), 1).intersects(OvRay<int>(OvVec3<int>(), vec<int>(0, 0, 5))), 9);
  EXPECT_EQ(OvSphere<float>(vec<float>(0, 0, 10), -1).intersects(OvRay<float>(OvVec3<float>(), vec<float>(0, 0, 2))),
            0.0f);
  EXPECT_EQ(OvSphere<int>(vec<int>(0, 0, 10), -1).intersects(OvRay<int>(OvVec3<int>(), vec<int>(0, 0, 5))), 0);
}

TEST(OvSphereTest, RebuildOperations)
{
  typedef OvVec3<double> V;
  const OvSphere<double> source(V(1, 0, 0), 1);
  const OvMat4<double> scale = makeScale(V(1, 2, 3));

  OvSphere<double> sphere;
  // The radius grows by the largest stretch, here 3, even though the centre on the x axis does not
  // move. The way back uses the inverse stretches 1, 1/2 and 1/3, so the largest is 1 and the
  // radius stays 1.
  sphere.localToWorld(source, scale);
  expectSphere(sphere, eFinite, V(1, 0, 0), 3);
  sphere.worldToLocal(source, scale);
  expectSphere(sphere, eFinite, V(1, 0, 0), 1);

  // A rotation flag leaves the radius as it is.
  const OvMat4<double> rotation = makeRotation(M_PI / 2, V(0, 0, 5));
  ASSERT_TRUE(rotation.isRotation());
  sphere.localToWorld(OvSphere<double>(V(1, 0, 0), 2), rotation);
  EXPECT_EQ(sphere.getRadius(), 2.0);
  // A quarter turn takes (1, 0, 0) to (0, 1, 0), but pi / 2 is not exact in double, so x and y
  // need a small tolerance.
  EXPECT_NEAR(sphere.getCenter().x, 0.0, 1e-15);
  EXPECT_NEAR(sphere.getCenter().y, 1.0, 1e-15);
  EXPECT_EQ(sphere.getCenter().z, 5.0);
  // Source and target are the same sphere here. The rebuild has to read centre and radius before
  // it overwrites them, or the result would mix old and new values.
  sphere.worldToLocal(sphere, rotation);
  EXPECT_EQ(sphere.getRadius(), 2.0);
  EXPECT_NEAR(sphere.getCenter().x, 1.0, 1e-15);
  EXPECT_NEAR(sphere.getCenter().z, 0.0, 1e-15);

  // frameToFrame: from, then the inverse of to; the radius by the longest column of the
  // composite.
  const OvMat4<double> from = makeScale(V(4, 4, 4), V(1, 1, 1));
  const OvMat4<double> to = makeScale(V(2, 2, 2));
  // The centre goes to (4 + 1, 1, 1) = (5, 1, 1) and then, halved, to (2.5, 0.5, 0.5). The radius
  // is multiplied by 4 / 2 = 2.
  sphere.frameToFrame(OvSphere<double>(V(1, 0, 0), 1), from, to);
  expectSphere(sphere, eFinite, V(2.5, 0.5, 0.5), 2);
  // Going from a frame to the same frame must cancel out and leave the radius exactly 3, since a
  // rotation does not stretch.
  sphere.frameToFrame(OvSphere<double>(V(1, 0, 0), 3), rotation, rotation);
  EXPECT_EQ(sphere.getRadius(), 3.0);
  EXPECT_NEAR(sphere.getCenter().x, 1.0, 1e-15);

  // Float and double divide by a zero column into an infinite radius.
  OvSphere<double> flat;
  flat.worldToLocal(source, makeScale(V(1, 0, 1)));
  EXPECT_EQ(flat.getRadius(), std::numeric_limits<double>::infinity());
}

// A matrix from its nine 3x3 elements, row by row, and a translation.
OvMat4<double> fromRows(const std::vector<double>& rows, const OvVec3<double>& translation = OvVec3<double>())
{
  OvMat4<double> m;
  for (unsigned r = 0; r < 3; ++r) {
    for (unsigned c = 0; c < 3; ++c)
      m(r, c) = rows[3 * r + c];
    m(r, 3) = translation[r];
  }
  return m;
}

// Whatever the matrix, the rebuilt sphere holds every point of the carried one, and its
// radius is the largest stretch of the matrix (its largest singular value): no smaller
// sphere would do. A turn followed by a non-uniform scale, or a shear, stretches a sphere
// further than the longest column of the matrix reaches.
TEST(OvSphereTest, RebuildsBoundTheCarriedSphere)
{
  typedef OvVec3<double> V;
  const double c = std::sqrt(0.5);
  // The longest column is √(0.5 + 4.5) = √5, about 2.24, while the true stretch is 3. A radius
  // taken from the columns would leave surface points outside.
  const OvMat4<double> scaleAfterTurn = fromRows({1, 0, 0, 0, c, -c, 0, 3 * c, 3 * c}, V(1, 2, 3)); // (1, 1, 3)·Rx(45°)
  // Here the longest column is √2, about 1.41, against a true stretch of about 1.62.
  const OvMat4<double> shear = fromRows({1, 1, 0, 0, 1, 0, 0, 0, 1});
  const OvMat4<double> turnedFrame = fromRows({c, -c / 3, 0, c, c / 3, 0, 0, 0, 1}); // Rz(45°)·(1, 1/3, 1)
  const OvMat4<double> identity;
  const double golden = (1 + std::sqrt(5.0)) / 2; // the singular values of the shear: golden and 1/golden
  struct Case
  {
    const char* name;
    // rebuild moves a whole sphere and carry moves a single point by the same mapping. The second
    // serves as the independent measure for the first.
    std::function<void(OvSphere<double>&, const OvSphere<double>&)> rebuild;
    std::function<V(const V&)> carry;
    double radius;
  };
  // Computed up front because the rows below capture the inverses by reference and use them to
  // carry points the opposite way.
  OvMat4<double> shearInverse;
  shear.getInverse(shearInverse);
  OvMat4<double> turnedFrameInverse;
  turnedFrame.getInverse(turnedFrameInverse);
  const std::vector<Case> cases = {
      {"localToWorld, scale after turn",
       [&](OvSphere<double>& s, const OvSphere<double>& source) { s.localToWorld(source, scaleAfterTurn); },
       [&](const V& p) { return scaleAfterTurn * p; }, 3},
      {"localToWorld, shear",
       [&](OvSphere<double>& s, const OvSphere<double>& source) { s.localToWorld(source, shear); },
       [&](const V& p) { return shear * p; }, golden},
      {"worldToLocal, shear",
       [&](OvSphere<double>& s, const OvSphere<double>& source) { s.worldToLocal(source, shear); },
       [&](const V& p) { return shearInverse * p; }, golden},
      {"frameToFrame into a turned, scaled frame",
       [&](OvSphere<double>& s, const OvSphere<double>& source) { s.frameToFrame(source, identity, turnedFrame); },
       [&](const V& p) { return turnedFrameInverse * p; }, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The centre lies off the origin, so the translation and the stretch of the centre are checked
    // along with the radius.
    const OvSphere<double> source(V(0.5, -1, 2), 1);
    OvSphere<double> sphere;
    k.rebuild(sphere, source);
    EXPECT_NEAR(sphere.getRadius(), k.radius, 1e-12);
    EXPECT_NEAR((sphere.getCenter() - k.carry(source.getCenter())).getLength(), 0, 1e-12);
    for (int i = 0; i < 200; ++i) {
      // Points of the source's surface, spread over the sphere.
      const double z = 1 - (i + 0.5) / 100;
      const double angle = i * 2.399963229728653;
      const double ring = std::sqrt(1 - z * z);
      const V point = source.getCenter() + V(ring * std::cos(angle), ring * std::sin(angle), z);
      // The relative margin covers rounding only. The radius check above keeps the sphere from
      // passing by simply being too large.
      EXPECT_LE((k.carry(point) - sphere.getCenter()).getLength(), sphere.getRadius() * (1 + 1e-12)) << i;
    }
  }
}

// Only another sphere is accepted as a source, and only a finite one gives a new centre and
// radius. This holds alike for all three rebuild methods.
TEST(OvSphereTest, RebuildSourcesAndStates)
{
  typedef OvVec3<double> V;
  const OvMat4<double> scale = makeScale(V(2, 2, 2), V(1, 1, 1));
  struct Case
  {
    const char* name;
    std::function<void(OvSphere<double>&, const OvVolume<double>&)> rebuild;
  };
  const std::vector<Case> forms = {
      {"localToWorld", [&](OvSphere<double>& s, const OvVolume<double>& v) { s.localToWorld(v, scale); }},
      {"worldToLocal", [&](OvSphere<double>& s, const OvVolume<double>& v) { s.worldToLocal(v, scale); }},
      {"frameToFrame", [&](OvSphere<double>& s, const OvVolume<double>& v) { s.frameToFrame(v, scale, scale); }},
  };
  const OvBox<double> box(V(5, 5, 5), V(1, 1, 1));
  for (const Case& form : forms) {
    SCOPED_TRACE(form.name);
    // Any other kind changes nothing, the state included.
    OvSphere<double> sphere(V(1, 2, 3), 4);
    form.rebuild(sphere, box);
    expectSphere(sphere, eFinite, V(1, 2, 3), 4);
    // A null or infinite sphere source gives its state and nothing else.
    form.rebuild(sphere, makeNull(V(9, 9, 9)));
    expectSphere(sphere, eNull, V(1, 2, 3), 4);
    form.rebuild(sphere, OvSphere<double>(V(9, 9, 9), -1));
    expectSphere(sphere, eInfinite, V(1, 2, 3), 4);
  }
}

TEST(OvSphereTest, IntegerRebuild)
{
  typedef OvVec3<int> V;
  OvMat4<int> doubling;
  doubling.scale(V(2, 2, 2));
  OvSphere<int> sphere;
  // Centre and radius are both doubled, with no rounding involved: (1, 2, 3) to (2, 4, 6) and 3 to
  // 6.
  sphere.localToWorld(OvSphere<int>(V(1, 2, 3), 3), doubling);
  EXPECT_TRUE(sphere.getCenter() == V(2, 4, 6));
  EXPECT_EQ(sphere.getRadius(), 6);

  // A column shorter than 1 makes the truncated divisor 0: no trap, the radius stays.
  OvMat4<int> flat;
  flat.scale(V(1, 0, 1));
  // An integer division by 0 has undefined behaviour, whereas float and double give infinity as
  // checked above. The integer case therefore has to skip the division, and the sphere stays
  // finite.
  sphere.worldToLocal(OvSphere<int>(V(1, 2, 3), 3), flat);
  EXPECT_EQ(sphere.getState(), eFinite);
  EXPECT_EQ(sphere.getRadius(), 3);
}

// Turning moves the centre about the origin and never touches radius or state, so those two are
// compared exactly.
TEST(OvSphereTest, Rotate)
{
  OvSphere<double> d(vec<double>(1, 0, 0), 1);
  d.rotate(OvQuat<double>(vec<double>(0, 0, 1), M_PI / 2));
  EXPECT_NEAR(d.getCenter().x, 0.0, 1e-15);
  EXPECT_NEAR(d.getCenter().y, 1.0, 1e-15);
  EXPECT_EQ(d.getCenter().z, 0.0);
  EXPECT_EQ(d.getRadius(), 1.0);
  EXPECT_EQ(d.getState(), eFinite);

  OvSphere<float> f(vec<float>(1, 0, 0), 1);
  f.rotate(OvQuat<float>(vec<float>(0, 0, 1), float(M_PI / 2)));
  EXPECT_NEAR(f.getCenter().y, 1.0, 1e-6);

  // Half a turn about z, (0, 0, 1, 0), in integer arithmetic.
  OvSphere<int> i(vec<int>(1, 2, 3), 2);
  // A half turn has whole quaternion components, since the sine of the half angle is 1 and its
  // cosine 0. A quarter turn would need √½, which an integer cannot hold.
  i.rotate(OvQuat<int>(0, 0, 1, 0));
  EXPECT_TRUE(i.getCenter() == vec<int>(-1, -2, 3));
  EXPECT_EQ(i.getRadius(), 2);
}
