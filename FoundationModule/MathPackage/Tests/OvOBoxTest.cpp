/*
 * Pins down how an oriented box stores its state, measures itself, moves between frames and
 * answers containment and intersection queries. Test boxes start from makeBox, which gives
 * world-aligned axes; extents are full side lengths, not halves. Transforms write centre, axes and
 * extents but not the state, so a result written into a fresh box stays null until setFinite is
 * called, and a null box is ignored as a source and contains nothing. Copied or untouched boxes
 * are compared exactly, computed ones within a tolerance.
 */
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

typedef OvVec3<double> V;

// With T named explicitly, whole-number literals convert, so vec<T>(1, 2, 3) reads the same in the
// float and double runs.
template <class T> OvVec3<T> vec(T x, T y, T z)
{
  return OvVec3<T>(x, y, z);
}

// Setting the centre already turns the default null box into a finite point; the extents then give
// it size. Extents of (-1, -1, -1) make the result infinite instead.
template <class T> OvOBox<T> makeBox(const OvVec3<T>& center, const OvVec3<T>& extents)
{
  OvOBox<T> box;
  box.setCenter(center);
  box.setExtents(extents);
  return box;
}

// A finite volume of a chosen kind with no geometry of its own.
class KindOnly : public OvVolume<double>
{
public:
  explicit KindOnly(OvVolumeType type)
    : mType(type)
  {
  }
  OvVolumeType getType() const override { return mType; }
  // Reporting a finite state matters: when a transform refuses this volume, the reason can only be
  // its kind.
  OvVolumeState getState() const override { return eFinite; }

private:
  OvVolumeType mType;
};

// Counter-clockwise turn for column vectors, with indices given as row, column. Only the four
// changed entries are written; the rest rely on a new matrix being the identity. At 45 degrees (1,
// 1, 0) goes to (0, √2, 0).
OvMat4<double> rotationZ(double angle)
{
  OvMat4<double> m;
  m(0, 0) = std::cos(angle);
  m(0, 1) = -std::sin(angle);
  m(1, 0) = std::sin(angle);
  m(1, 1) = std::cos(angle);
  return m;
}

// The scale does not touch the translation: a point p goes to s·p + t, so with s = 2 and t = (0,
// 1, 0) the point (1, 0, 0) lands on (2, 1, 0).
OvMat4<double> scaleAndTranslate(double s, const V& t)
{
  OvMat4<double> m;
  m.scale(V(s, s, s));
  m.setTranslation(t);
  return m;
}

// The tolerance applies to each coordinate on its own, not to the distance between the points.
void expectNear(const V& actual, const V& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Exact comparison on purpose: it serves tests where a box must have been copied or left alone,
// and even a rounding difference would mean that it was recomputed.
bool sameBox(const OvOBox<double>& a, const OvOBox<double>& b)
{
  return a.getState() == b.getState() && a.getCenter() == b.getCenter() && a.getExtents() == b.getExtents() &&
         a.getAxis(0) == b.getAxis(0) && a.getAxis(1) == b.getAxis(1) && a.getAxis(2) == b.getAxis(2);
}

} // namespace

// Empty fixture that lets the typed tests run once for float and once for double.
template <class T> class OvOBoxFloatingTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvOBoxFloatingTest, FloatingTypes);

TYPED_TEST(OvOBoxFloatingTest, DefaultBoxIsNull)
{
  typedef TypeParam T;
  const OvOBox<T> box;
  EXPECT_EQ(box.getType(), eOBox);
  EXPECT_EQ(box.getState(), eNull);
  EXPECT_FALSE(box.isPoint());
  // The default centre is the origin, yet a null box does not hold even that point.
  EXPECT_FALSE(box.contains(OvVec3<T>()));
  EXPECT_EQ(box.getWidth(), T(0));
  EXPECT_TRUE(box.getMaximum() == OvVec3<T>());
  EXPECT_TRUE(box.getAxis(0) == vec<T>(1, 0, 0));
  EXPECT_TRUE(box.getAxis(1) == vec<T>(0, 1, 0));
  EXPECT_TRUE(box.getAxis(2) == vec<T>(0, 0, 1));
}

TYPED_TEST(OvOBoxFloatingTest, MeasuresAndFaces)
{
  typedef TypeParam T;
  // Half of each extent lies on either side of the centre, so the box runs from (0, 0, 0) to (2,
  // 4, 6). Its area is 2·(2·4 + 4·6 + 2·6) = 88 and its radius is half the diagonal √(4 + 16 +
  // 36).
  const OvOBox<T> box = makeBox(vec<T>(1, 2, 3), vec<T>(2, 4, 6));
  EXPECT_EQ(box.getState(), eFinite);
  EXPECT_EQ(box.getWidth(), T(2));
  EXPECT_EQ(box.getHeight(), T(4));
  EXPECT_EQ(box.getLength(), T(6));
  EXPECT_EQ(box.getArea(), T(88));
  EXPECT_EQ(box.getVolume(), T(48));
  EXPECT_EQ(box.getRadius(), T(0.5) * T(std::sqrt(56.0)));
  EXPECT_TRUE(box.getMaximum() == vec<T>(2, 4, 6));
  EXPECT_TRUE(box.getMinimum() == vec<T>(0, 0, 0));
  EXPECT_TRUE(box.contains(vec<T>(2, 2, 3)));
  EXPECT_TRUE(box.contains(vec<T>(0, 0, 0)));
  // Faces belong to the box, but there is no tolerance: the next representable value past a face
  // is already outside.
  EXPECT_FALSE(box.contains(vec<T>(std::nextafter(T(2), T(3)), 2, 3)));
  EXPECT_FALSE(box.contains(vec<T>(1, 2, std::nextafter(T(6), T(7)))));
}

TEST(OvOBoxTest, StatesAndSetters)
{
  struct Case
  {
    const char* name;
    std::function<void(OvOBox<double>&)> apply;
    OvVolumeState state;
    V center;
    V extents;
  };
  const V c(1, 2, 3);
  const V e(2, 4, 6);
  const V minusOne(-1, -1, -1);
  // Each change is applied to a finite box with centre c and extents e. State and extents move
  // together: setNull and setPoint zero the extents, and infinity is stored as -1 on all three.
  // Only that exact triple means infinite; (-1, -1, 0) is kept as finite extents.
  const std::vector<Case> cases = {
      {"setNull keeps the centre", [](OvOBox<double>& b) { b.setNull(); }, eNull, c, V()},
      {"setInfinite", [](OvOBox<double>& b) { b.setInfinite(); }, eInfinite, c, minusOne},
      {"setPoint", [](OvOBox<double>& b) { b.setPoint(); }, eFinite, c, V()},
      {"setFinite of null keeps zero extents",
       [](OvOBox<double>& b) {
         // setNull has already zeroed the extents, and setFinite changes the state alone, so the
         // former size does not come back.
         b.setNull();
         b.setFinite();
       },
       eFinite, c, V()},
      {"setCenter of finite only moves", [](OvOBox<double>& b) { b.setCenter(V(5, 5, 5)); }, eFinite, V(5, 5, 5), e},
      {"setCenter of infinite only moves",
       [](OvOBox<double>& b) {
         b.setInfinite();
         b.setCenter(V(5, 5, 5));
       },
       eInfinite, V(5, 5, 5), minusOne},
      {"setExtents (-1, -1, -1) is infinite", [](OvOBox<double>& b) { b.setExtents(V(-1, -1, -1)); }, eInfinite, c,
       minusOne},
      {"setExtents (-1, -1, 0) stays finite", [](OvOBox<double>& b) { b.setExtents(V(-1, -1, 0)); }, eFinite, c,
       V(-1, -1, 0)},
      {"setExtents on null",
       [](OvOBox<double>& b) {
         b.setNull();
         b.setExtents(V(1, 1, 1));
       },
       eFinite, c, V(1, 1, 1)},
      {"setAxis keeps the state",
       [](OvOBox<double>& b) {
         // Starting from null shows that setAxis, unlike setCenter and setExtents, does not make
         // the box finite.
         b.setNull();
         b.setAxis(0, V(0, 2, 0));
       },
       eNull, c, V()},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OvOBox<double> box = makeBox(c, e);
    t.apply(box);
    EXPECT_EQ(box.getState(), t.state);
    EXPECT_TRUE(box.getCenter() == t.center);
    EXPECT_TRUE(box.getExtents() == t.extents);
  }
}

TEST(OvOBoxTest, PointBoxFromSetCenter)
{
  OvOBox<double> box;
  // On a null box setCenter also switches the state to finite. With the extents still zero, the
  // result is a point that contains just its centre.
  box.setCenter(V(1, 2, 3));
  EXPECT_EQ(box.getState(), eFinite);
  EXPECT_TRUE(box.isPoint());
  EXPECT_TRUE(box.contains(V(1, 2, 3)));
  EXPECT_FALSE(box.contains(V(1, 2, 3.001)));
}

TEST(OvOBoxTest, InfiniteBoxMeasures)
{
  OvOBox<float> box;
  box.setCenter(OvVec3<float>(1, 2, 3));
  box.setExtents(OvVec3<float>(-1, -1, -1));
  EXPECT_TRUE(box.isInfinite());
  // These answers come from the state, not from arithmetic on the stored extents, which would give
  // an area of 6 and a radius of about 0.87.
  for (float measure :
       {box.getWidth(), box.getHeight(), box.getLength(), box.getRadius(), box.getArea(), box.getVolume()})
    EXPECT_EQ(measure, -1.0f);
  EXPECT_TRUE(box.contains(OvVec3<float>(1e30f, -1e30f, 0)));
  // An infinite box has no corners, so both extremes fall back to the centre. Callers need to
  // check the state before they use them as bounds.
  EXPECT_TRUE(box.getMaximum() == box.getCenter());
  EXPECT_TRUE(box.getMinimum() == box.getCenter());
}

TEST(OvOBoxTest, AxisIndexBeyondTwoIsIgnored)
{
  OvOBox<double> box = makeBox(V(), V(1, 1, 1));
  // Index 3 is the first one past the last axis and 100 is far past it; both calls must leave the
  // three axes as they were.
  box.setAxis(3, V(5, 5, 5));
  box.setAxis(100, V(5, 5, 5));
  EXPECT_TRUE(box.getAxis(0) == V(1, 0, 0));
  EXPECT_TRUE(box.getAxis(1) == V(0, 1, 0));
  EXPECT_TRUE(box.getAxis(2) == V(0, 0, 1));
}

TEST(OvOBoxTest, RotatedBoxKeepsItsAxisAlignedCornersAndContainsByItsAxes)
{
  const OvOBox<double> plain = makeBox(V(1, 1, 0), V(2, 2, 2));
  OvOBox<double> rotated;
  rotated.localToWorld(plain, rotationZ(M_PI / 4));
  // localToWorld leaves a fresh box null, and a null box would contain nothing in the checks that
  // follow.
  rotated.setFinite();
  // The rotation turns the centre too. The extremes are those of the axis-aligned bound of
  // the turned box: its tips along x and y lie at sqrt(2) from the centre.
  const V center = rotated.getCenter();
  expectNear(center, V(0, std::sqrt(2.0), 0));
  expectNear(rotated.getMaximum(), center + V(std::sqrt(2.0), std::sqrt(2.0), 1));
  expectNear(rotated.getMinimum(), center - V(std::sqrt(2.0), std::sqrt(2.0), 1));
  expectNear(rotated.getExtents(), V(2, 2, 2));
  // A corner of the axis-aligned box lies outside the turned box; its tip along x inside.
  EXPECT_FALSE(rotated.contains(center + V(0.95, 0.95, 0)));
  // Containment projects the offset onto the box's own axes. At 45 degrees 1.4 becomes 0.990,
  // within the half side of 1, while 1.42 becomes 1.004. The offset (0.95, 0.95) lies wholly along
  // one axis and projects to 1.34.
  EXPECT_TRUE(rotated.contains(center + V(1.4, 0, 0)));
  EXPECT_FALSE(rotated.contains(center + V(1.42, 0, 0)));
}

// The extremes bound every point the box contains, whatever its axes, and are tight: the
// eight corners reach them. The corners are built here from the axes and extents.
TEST(OvOBoxTest, ExtremesBoundTheCornersOfTurnedBoxes)
{
  struct Case
  {
    const char* name;
    OvMat4<double> turn;
    V center;
    V extents;
  };
  OvMat4<double> tilted;
  // A skew axis gives box axes with no zero components, so the extremes depend on all three axes
  // in each coordinate.
  tilted.setRotation(OvQuat<double>(V(1, 2, -1).normalized(), 0.7));
  const std::vector<Case> cases = {
      {"axis-aligned", OvMat4<double>(), V(1, 2, 3), V(2, 4, 6)},
      {"a quarter turn", rotationZ(M_PI / 2), V(1, 2, 3), V(2, 4, 6)},
      {"an eighth turn", rotationZ(M_PI / 4), V(0, 0, 0), V(4, 2, 2)},
      {"tilted", tilted, V(-3, 1, 5), V(1, 3, 0.5)},
      {"flat", tilted, V(0, 1, 0), V(2, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvOBox<double> box = makeBox(c.center, c.extents);
    // The columns of the matrix are the images of the world axes, so column i becomes box axis i.
    for (unsigned i = 0; i < 3; ++i)
      box.setAxis(i, V(c.turn(0, i), c.turn(1, i), c.turn(2, i)));
    const V minimum = box.getMinimum();
    const V maximum = box.getMaximum();
    V low(1e300, 1e300, 1e300);
    V high(-1e300, -1e300, -1e300);
    // Bit i of the corner number picks the side along axis i: corner 5, binary 101, takes the
    // positive half on axes 0 and 2 and the negative half on axis 1.
    for (unsigned corner = 0; corner < 8; ++corner) {
      V point = c.center;
      for (unsigned i = 0; i < 3; ++i)
        point += box.getAxis(i) * (c.extents[i] * ((corner >> i) & 1u ? 0.5 : -0.5));
      // Drawn a little toward the centre, every corner lies in the box (a flat box has no room
      // for rounding across its flat axis).
      if (c.extents.x > 0 && c.extents.y > 0 && c.extents.z > 0) {
        EXPECT_TRUE(box.contains(point * (1 - 1e-12) + c.center * 1e-12)) << point;
      }
      for (unsigned k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], point[k]);
        high[k] = std::max(high[k], point[k]);
      }
    }
    // Comparing for equality within rounding, rather than as an inequality, is what proves the
    // bounds tight.
    expectNear(minimum, low);
    expectNear(maximum, high);
  }
}

TEST(OvOBoxTest, LocalFrameHoldsAxesAndCentre)
{
  OvOBox<double> box = makeBox(V(4, 5, 6), V(1, 2, 3));
  box.setAxis(0, V(0, 1, 0));
  box.setAxis(1, V(-1, 0, 0));
  OvMat4<double> m;
  box.getLocalFrame(m);
  // The axes set above form a proper quarter turn, but the frame also carries a centre, and the
  // flags must not claim a plain rotation.
  EXPECT_FALSE(m.isIdentity());
  EXPECT_FALSE(m.isRotation());
  // Each axis fills four consecutive values ending in 0, and the centre fills the last four ending
  // in 1.
  const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(m.getValue()[k], expected[k]) << k;
  // An identity-placed box still clears the flags.
  OvMat4<double> unit;
  makeBox(V(), V(1, 1, 1)).getLocalFrame(unit);
  // The flag may therefore be false although the values equal the identity; it is no substitute
  // for comparing them.
  EXPECT_FALSE(unit.isIdentity());
}

TEST(OvOBoxTest, LocalToWorldScalesExtentsAndKeepsUnitAxes)
{
  OvOBox<double> source = makeBox(V(1, 0, 0), V(1, 2, 0));
  // The axis is given length 3 with an extent of 0, so a length leaking into the result would show
  // up in the extent or in the axis.
  source.setAxis(2, V(0, 0, 3));
  OvOBox<double> fresh;
  fresh.localToWorld(source, scaleAndTranslate(2, V(0, 1, 0)));
  // The source is finite, yet its state does not carry over to the destination.
  EXPECT_EQ(fresh.getState(), eNull);
  EXPECT_TRUE(fresh.getCenter() == V(2, 1, 0));
  EXPECT_TRUE(fresh.getExtents() == V(2, 4, 0));
  EXPECT_TRUE(fresh.getAxis(0) == V(1, 0, 0));
  EXPECT_TRUE(fresh.getAxis(1) == V(0, 1, 0));
  // Extent 0: the transformed direction, normalised, and the extent stays 0.
  EXPECT_TRUE(fresh.getAxis(2) == V(0, 0, 1));
  // The source may be the destination.
  source.localToWorld(source, scaleAndTranslate(2, V(0, 1, 0)));
  // The state belongs to the destination and is left alone: finite here, null for the fresh box
  // above. The measures must match the earlier result, so no input may be overwritten before its
  // last use.
  EXPECT_EQ(source.getState(), eFinite);
  EXPECT_TRUE(source.getExtents() == V(2, 4, 0));
  EXPECT_TRUE(source.getCenter() == V(2, 1, 0));
}

// A matrix that flattens the box leaves finite axes: the flattened one turns to the normal of
// the face the other two span, with extent 0, and the flat box holds only its face.
TEST(OvOBoxTest, FlatteningMatricesLeaveFiniteAxes)
{
  struct Case
  {
    const char* name;
    V scale;
    unsigned int flat;
    V normal;
  };
  // The normal is expected with a positive sign as well as the right direction. The last row also
  // doubles the two remaining extents, from 2 and 4 to 4 and 8.
  const std::vector<Case> cases = {
      {"no width", {0, 1, 1}, 0, {1, 0, 0}},
      {"no height", {1, 0, 1}, 1, {0, 1, 0}},
      {"no length", {2, 2, 0}, 2, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvOBox<double> source = makeBox(V(1, 1, 1), V(2, 4, 6));
    OvMat4<double> flatten;
    flatten.scale(c.scale);
    OvOBox<double> box;
    box.localToWorld(source, flatten);
    box.setFinite();
    for (unsigned int i = 0; i < 3; ++i) {
      EXPECT_NEAR(box.getAxis(i).getLength(), 1.0, 1e-15) << i;
      EXPECT_EQ(box.getExtents()[i], i == c.flat ? 0.0 : V(2, 4, 6)[i] * c.scale[i]) << i;
    }
    expectNear(box.getAxis(c.flat), c.normal);
    EXPECT_TRUE(box.contains(box.getCenter()));
    // With an extent of 0, half a unit along the normal is already off the face. A flattened axis
    // left as a zero vector could not tell the two points apart.
    EXPECT_FALSE(box.contains(box.getCenter() + c.normal * 0.5));
  }
  // Flattened along two axes the box keeps the one direction left.
  OvMat4<double> line;
  // With two directions gone no face is left to supply a normal, so those two axes become zero
  // vectors, and the third keeps its extent of 6.
  line.scale(V(0, 0, 1));
  OvOBox<double> box;
  box.localToWorld(makeBox(V(), V(2, 4, 6)), line);
  EXPECT_TRUE(box.getAxis(0).isNull());
  EXPECT_TRUE(box.getAxis(1).isNull());
  EXPECT_TRUE(box.getAxis(2) == V(0, 0, 1));
  EXPECT_TRUE(box.getExtents() == V(0, 0, 6));
}

TEST(OvOBoxTest, NonUniformScaleKeepsUnitButSkewedAxes)
{
  // The axis (√0.5, √0.5, 0) stretches to (2√0.5, √0.5, 0), of length √2.5, which multiplies the
  // extent of 2. Normalised, the first two axes are (2, 1)/√5 and (-2, 1)/√5 with a dot product of
  // -0.6, so code that uses the box can't assume perpendicular axes after such a scale.
  OvOBox<double> source = makeBox(V(), V(2, 2, 2));
  source.setAxis(0, V(std::sqrt(0.5), std::sqrt(0.5), 0));
  source.setAxis(1, V(-std::sqrt(0.5), std::sqrt(0.5), 0));
  OvMat4<double> stretch;
  stretch.scale(V(2, 1, 1));
  OvOBox<double> box;
  box.localToWorld(source, stretch);
  EXPECT_NEAR(box.getAxis(0).getLength(), 1.0, 1e-15);
  EXPECT_NEAR(box.getAxis(1).getLength(), 1.0, 1e-15);
  EXPECT_NEAR(box.getExtents().x, 2 * std::sqrt(2.5), 1e-12);
  EXPECT_GT(std::fabs(box.getAxis(0).dot(box.getAxis(1))), 0.5);
}

TEST(OvOBoxTest, TransformsAgreeWithEachOther)
{
  OvOBox<double> source = makeBox(V(1, 2, 3), V(1, 2, 3));
  // The axes are a cyclic permutation of the world axes and the extents all differ, so a mixed-up
  // pairing of axis and extent can't go unnoticed.
  source.setAxis(0, V(0, 1, 0));
  source.setAxis(1, V(0, 0, 1));
  source.setAxis(2, V(1, 0, 0));
  OvMat4<double> from = rotationZ(0.3);
  from.setTranslation(V(1, -2, 0.5));
  const OvMat4<double> to = scaleAndTranslate(2, V(3, 0, 0));

  // Transformed into fresh boxes, the results stay null until made finite.
  OvOBox<double> world;
  world.localToWorld(source, from);
  // Needed before world can serve as a source: transforms skip a null box, and back and twoSteps
  // would keep their defaults.
  world.setFinite();
  OvOBox<double> back;
  // Going back through the same matrix must undo localToWorld, including its rotation and
  // translation.
  back.worldToLocal(world, from);
  expectNear(back.getCenter(), source.getCenter());
  expectNear(back.getExtents(), source.getExtents());
  for (unsigned i = 0; i < 3; ++i)
    expectNear(back.getAxis(i), source.getAxis(i));

  OvOBox<double> twoSteps;
  twoSteps.worldToLocal(world, to);
  OvOBox<double> direct;
  // One call must equal localToWorld with the first matrix followed by worldToLocal with the
  // second. The target frame scales by 2, so the extents come out halved.
  direct.frameToFrame(source, from, to);
  expectNear(direct.getCenter(), twoSteps.getCenter());
  expectNear(direct.getExtents(), twoSteps.getExtents());
  for (unsigned i = 0; i < 3; ++i)
    expectNear(direct.getAxis(i), twoSteps.getAxis(i));
  EXPECT_EQ(direct.getState(), eNull);
}

TEST(OvOBoxTest, TransformsIgnoreOtherKindsAndStates)
{
  // setNull keeps the centre at (9, 9, 9), so a transform that ignored the state would visibly
  // move the destination.
  OvOBox<double> nullSource = makeBox(V(9, 9, 9), V(1, 1, 1));
  nullSource.setNull();
  OvOBox<double> infiniteSource = makeBox(V(9, 9, 9), V(-1, -1, -1));
  const KindOnly sphere(eSphere);
  const std::vector<const OvVolume<double>*> sources = {&nullSource, &infiniteSource, &sphere};
  const OvMat4<double> m = scaleAndTranslate(3, V(1, 1, 1));
  for (const OvVolume<double>* source : sources) {
    const OvOBox<double> before = makeBox(V(1, 2, 3), V(4, 5, 6));
    // The three forms are localToWorld, worldToLocal and frameToFrame, each tried on its own copy
    // so that one can't hide what another did.
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(form);
      OvOBox<double> box = before;
      if (form == 0)
        box.localToWorld(*source, m);
      else if (form == 1)
        box.worldToLocal(*source, m);
      else
        box.frameToFrame(*source, m, m);
      EXPECT_TRUE(sameBox(box, before));
    }
  }
}

TEST(OvOBoxTest, AxisAlignedBoxAgainstTheSlabs)
{
  const OvOBox<double> obox = makeBox(V(0, 0, 0), V(2, 2, 2));
  struct Case
  {
    const char* name;
    V center;
    V size;
    OvVolumeIntersectionState expected;
  };
  // The oriented box reaches from -1 to 1 on each axis. Limits are inclusive: an equal box counts
  // as inside, and one from 1 to 2 still touches. Inside means that the argument lies within the
  // receiver, so a box enclosing the receiver is only intersecting.
  const std::vector<Case> cases = {
      {"wholly inside", V(0, 0, 0), V(1, 1, 1), eInside},
      {"same centre and size", V(0, 0, 0), V(2, 2, 2), eInside},
      {"crossing a face", V(1, 0, 0), V(1, 1, 1), eIntersecting},
      {"touching a face from outside", V(1.5, 0, 0), V(1, 1, 1), eIntersecting},
      {"beyond the positive face", V(3, 0, 0), V(1, 1, 1), eOutside},
      {"beyond the negative face", V(0, -3, 0), V(1, 1, 1), eOutside},
      {"enclosing it", V(0, 0, 0), V(4, 4, 4), eIntersecting},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const OvBox<double> box(t.center, t.size);
    EXPECT_EQ(obox.intersects(box), t.expected);
    // Asked the other way, the box lying inside the oriented box means the two overlap.
    EXPECT_EQ(box.intersects(obox), t.expected == eInside ? eIntersecting : t.expected);
  }
}

TEST(OvOBoxTest, OnlyTheBoxFaceDirectionsSeparate)
{
  // Turned by 45 degrees about z, a cube of side 2 reaches sqrt(2) along x. A small box just
  // beyond that tip is apart along the world x axis only, which this test does not try.
  OvOBox<double> turned;
  turned.localToWorld(makeBox(V(), V(2, 2, 2)), rotationZ(M_PI / 4));
  turned.setFinite();
  // On x the small box starts at 1.5, past the tip at 1.414. Projected on a face normal its centre
  // lies at 1.131 and its reach is 0.141, which leaves 0.990, within the half side of 1. At 2.2
  // the same sum gives 1.414, so the boxes separate.
  EXPECT_EQ(turned.intersects(OvBox<double>(V(1.6, 0, 0), V(0.2, 0.2, 0.2))), eIntersecting);
  EXPECT_EQ(turned.intersects(OvBox<double>(V(2.2, 0, 0), V(0.2, 0.2, 0.2))), eOutside);
}

// A flat box is a rectangle: boxes beside its plane miss it, boxes through it meet it, and
// only a box as flat as it, lying in it, is inside.
TEST(OvOBoxTest, FlatAxisIsASlabOfNoThickness)
{
  OvOBox<double> tilted;
  tilted.localToWorld(makeBox(V(), V(2, 2, 0)), rotationZ(0.4));
  tilted.setFinite();
  const OvOBox<double> flat = makeBox(V(), V(2, 2, 0));
  struct Case
  {
    const char* name;
    OvBox<double> box;
    OvVolumeIntersectionState expected;
  };
  // With no thickness, the z test compares the box's distance from the plane with its own half
  // height: at -0.6 a gap of 0.1 remains, at 0.5 they just touch. Position within the rectangle
  // still counts, hence the miss at x = 5.
  const std::vector<Case> cases = {
      {"far above", OvBox<double>(V(0, 0, 50), V(1, 1, 1)), eOutside},
      {"far above and beside", OvBox<double>(V(5, 0, 50), V(1, 1, 1)), eOutside},
      {"just below", OvBox<double>(V(0, 0, -0.6), V(1, 1, 1)), eOutside},
      {"through the plane", OvBox<double>(V(0, 0, 0.2), V(1, 1, 1)), eIntersecting},
      {"touching the plane", OvBox<double>(V(0, 0, 0.5), V(1, 1, 1)), eIntersecting},
      {"through the plane, beside the rectangle", OvBox<double>(V(5, 0, 0), V(1, 1, 1)), eOutside},
      {"flat, in the plane", OvBox<double>(V(0.2, 0, 0), V(1, 1, 0)), eInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flat.intersects(c.box), c.expected);
    // Turned about the normal of its plane, the rectangle still covers the boxes near its
    // centre; boxes off the plane stay apart.
    if (c.box.getCenter().x == 0) {
      EXPECT_EQ(tilted.intersects(c.box), c.expected);
    }
  }
  // An oriented box that lies flat in another's plane, or off it.
  EXPECT_EQ(makeBox(V(0, 0, 3), V(1, 1, 1)).intersects(flat), eOutside);
  // The rectangle crosses the cube but reaches 1 from the centre against the cube's 0.5, so
  // neither holds the other.
  EXPECT_EQ(makeBox(V(0, 0, 0), V(1, 1, 1)).intersects(flat), eIntersecting);
}

TEST(OvOBoxTest, TwoOrientedBoxesAnswerInTheReceiversFrame)
{
  const OvOBox<double> small = makeBox(V(0.5, 0, 0), V(1, 1, 1));
  OvOBox<double> large;
  large.localToWorld(makeBox(V(), V(6, 6, 6)), rotationZ(0.4));
  large.setFinite();
  // For two oriented boxes, inside means that the receiver lies within the argument. This is the
  // reverse of the answer for an axis-aligned argument, where the argument is the one inside, so
  // the two forms can't be swapped without swapping the operands.
  EXPECT_EQ(small.intersects(large), eInside);
  EXPECT_EQ(large.intersects(small), eIntersecting);
  const OvOBox<double> far = makeBox(V(20, 0, 0), V(1, 1, 1));
  EXPECT_EQ(far.intersects(large), eOutside);
  EXPECT_EQ(large.intersects(far), eOutside);
}

TEST(OvOBoxTest, OtherKindsAreUndetermined)
{
  const OvOBox<double> box = makeBox(V(), V(1, 1, 1));
  // These kinds report a finite state, so the undetermined answer comes from the type alone.
  for (OvVolumeType type : {eSphere, eCylinder, eFrustum, eVolume}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(box.intersects(KindOnly(type)), eUndetermined);
  }
}

TEST(OvOBoxTest, MergeOnlyTakesInfinity)
{
  OvOBox<double> box = makeBox(V(1, 1, 1), V(1, 1, 1));
  const OvOBox<double> before = box;
  const OvOBox<double> other = makeBox(V(10, 10, 10), V(5, 5, 5));
  // The operator changes its left operand in place, which is why its result is not used. A finite
  // operand does not enlarge the box, even when it lies wholly outside.
  box + other;
  EXPECT_TRUE(sameBox(box, before));
  const OvOBox<double> infinite = makeBox(V(), V(-1, -1, -1));
  box + infinite;
  EXPECT_TRUE(box.isInfinite());

  OvOBox<double> empty;
  // A null box does not take over the other's geometry either, so + can't be used to gather up
  // bounds from an empty start.
  empty + other;
  EXPECT_TRUE(empty.isNull());
}

TEST(OvOBoxTest, AssignmentCopiesEverything)
{
  OvOBox<double> source = makeBox(V(1, 2, 3), V(4, 5, 6));
  // Changing one axis from its default makes a copy that leaves out the axes fail the comparison.
  source.setAxis(1, V(0, 0, 1));
  OvOBox<double> target;
  target = source;
  EXPECT_TRUE(sameBox(target, source));
  // Self-assignment must leave the box as it was.
  target = target;
  EXPECT_TRUE(sameBox(target, source));
  const OvOBox<double> copy(source);
  EXPECT_TRUE(sameBox(copy, source));
  // From a volume of another kind the box only takes nullness or infinity.
  const OvBox<double> box(V(), V(1, 1, 1));
  // The cast selects assignment from the base class. Being finite and of another kind, the source
  // leaves the formerly finite target null.
  target = static_cast<const OvVolume<double>&>(box);
  EXPECT_TRUE(target.isNull());
}

TEST(OvOBoxTest, RaysPassOrientedBoxesOver)
{
  const OvOBox<double> box = makeBox(V(), V(2, 2, 2));
  // A marker no face could produce. The ray points straight at the face x = -1, yet the answer is
  // -1 and the normal must stay unwritten.
  V normal(7, 7, 7);
  EXPECT_EQ(OvRay<double>(V(-5, 0, 0), V(1, 0, 0)).intersectWithVolume(box, normal), -1);
  EXPECT_TRUE(normal == V(7, 7, 7));
}

// A NaN in the box (centre, extent or axis) or in the query holds nothing: no point is
// contained and no axis-aligned box lies within the slabs. Without the NaN the same
// queries are answered inside.
TYPED_TEST(OvOBoxFloatingTest, NaNHoldsNothing)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const OvOBox<T> sound = makeBox(V3(0, 0, 0), V3(2, 2, 2));
  OvOBox<T> nanAxis = sound;
  nanAxis.setAxis(1, V3(nan, 1, 0));
  struct Case
  {
    const char* name;
    OvOBox<T> box;
    V3 point;
    OvBox<T> query;
  };
  const OvBox<T> small(V3(0, 0, 0), V3(1, 1, 1));
  // Rows either spoil the box and ask sound questions, or keep the box sound and spoil the point
  // and the query box. The NaN sits on a different coordinate from row to row, so a check of the
  // first axis alone would not be enough.
  const std::vector<Case> cases = {
      {"NaN centre", makeBox(V3(nan, 0, 0), V3(2, 2, 2)), V3(0, 0, 0), small},
      {"NaN extent", makeBox(V3(0, 0, 0), V3(2, nan, 2)), V3(0, 0, 0), small},
      {"NaN axis", nanAxis, V3(0, 0, 0), small},
      {"NaN point and box", sound, V3(0, nan, 0), OvBox<T>(V3(0, nan, 0), V3(1, 1, 1))},
      {"NaN box size", sound, V3(0, 0, nan), OvBox<T>(V3(0, 0, 0), V3(1, 1, nan))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Confirms that the refusals below come from the NaN and not from a null state, which would
    // also contain nothing.
    ASSERT_EQ(c.box.getState(), eFinite);
    EXPECT_FALSE(c.box.contains(c.point));
    // Comparisons with NaN are false, so a test that looks only for separation would find none and
    // report an overlap.
    EXPECT_EQ(c.box.intersects(c.query), eOutside);
  }
  // Control: the same point and box without a NaN must be accepted, or the checks above would pass
  // for a box that refuses everything.
  EXPECT_TRUE(sound.contains(V3(0, 0, 0)));
  EXPECT_EQ(sound.intersects(small), eInside);
  // Another oriented box with a NaN centre, seen from a sound one and the other way round.
  const OvOBox<T> nanCentre = makeBox(V3(nan, 0, 0), V3(1, 1, 1));
  // Asked both ways, since the receiver supplies the frame and the NaN thus enters the calculation
  // from either side.
  EXPECT_EQ(sound.intersects(nanCentre), eOutside);
  EXPECT_EQ(nanCentre.intersects(sound), eOutside);
}
