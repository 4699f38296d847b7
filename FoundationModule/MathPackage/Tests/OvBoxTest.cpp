/*
 * Checks OvBox through its null, finite and infinite states: measures, setters, merging,
 * intersection, carrying by matrices and the text form. Many tests walk a table whose rows name a
 * starting box, an action and the expected state, centre and size, with the row's name traced on
 * failure. OtherVolume plays the non-box kinds with fixed answers, while real oriented boxes and
 * frusta check the geometry. Small exact numbers allow plain equality; the random tests compare
 * bit patterns against a second way of computing the same result.
 */
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvVoidVolume.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Callers name T, so that integer literals in a typed test convert to float or double here.
template <class T> OvVec3<T> vec(T x, T y, T z)
{
  return OvVec3<T>(x, y, z);
}

template <class T> OvBox<T> makeBox(OvVec3<T> center, OvVec3<T> size)
{
  return OvBox<T>(center, size);
}

// A negative extent is what makes the constructor give an infinite box; the centre is kept and
// still counts in comparisons.
template <class T> OvBox<T> makeInfinite(OvVec3<T> center)
{
  OvBox<T> box(center, OvVec3<T>(T(-1), T(-1), T(-1)));
  return box;
}

// The zero size alone would construct a finite point, so the null state has to be set afterwards;
// setNull leaves the centre in place.
template <class T> OvBox<T> makeNull(OvVec3<T> center)
{
  OvBox<T> box(center, OvVec3<T>());
  box.setNull();
  return box;
}

template <class T> std::string text(const OvBox<T>& box)
{
  std::ostringstream out;
  out << box;
  return out.str();
}

// A finite volume of another kind, answering with fixed values.
class OtherVolume : public OvVolume<double>
{
public:
  // The extent is the full edge of a cube around the centre. The answer is what the volume returns
  // when a box asks it for an intersection, whatever that box is.
  OtherVolume(OvVolumeType type, OvVec3<double> center, double extent, OvVolumeIntersectionState answer = eUndetermined)
    : mType(type)
    , mCenter(center)
    , mExtent(extent)
    , mAnswer(answer)
  {
  }
  OvVolumeType getType() const override { return mType; }
  // Finite in all cases, so that merging, assigning and carrying go on to read the centre and
  // measures instead of stopping at the state.
  OvVolumeState getState() const override { return eFinite; }
  const OvVec3<double>& getCenter() const override { return mCenter; }
  // Half the extent on either side, so the corners agree with the centre and the three measures:
  // centre 3 with extent 6 runs from 0 to 6.
  OvVec3<double> getMinimum() const override { return mCenter - OvVec3<double>(1, 1, 1) * (mExtent * 0.5); }
  OvVec3<double> getMaximum() const override { return mCenter + OvVec3<double>(1, 1, 1) * (mExtent * 0.5); }
  double getWidth() const override { return mExtent; }
  double getHeight() const override { return mExtent; }
  double getLength() const override { return mExtent; }
  // Ignores its argument, so the tests see what the box makes of a given answer and not how that
  // answer was found.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<double>&) const override { return mAnswer; }

private:
  OvVolumeType mType;
  OvVec3<double> mCenter;
  double mExtent;
  OvVolumeIntersectionState mAnswer;
};

} // namespace

// An empty fixture that only carries the element type; each typed test below runs once for float
// and once for double.
template <class T> class OvBoxFloatingTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvBoxFloatingTest, FloatingTypes);

TYPED_TEST(OvBoxFloatingTest, DefaultBoxIsNullAtTheOrigin)
{
  typedef TypeParam T;
  const OvBox<T> box;
  EXPECT_EQ(box.getType(), eBox);
  EXPECT_EQ(box.getState(), eNull);
  // Zero extents do not make a point of a null box: it holds nothing, not even its own centre, and
  // a ray reports -1, the value for a miss.
  EXPECT_FALSE(box.isPoint());
  EXPECT_FALSE(box.contains(OvVec3<T>()));
  EXPECT_EQ(box.getWidth(), T(0));
  EXPECT_TRUE(box.getMaximum() == OvVec3<T>());
  EXPECT_EQ(box.intersects(OvRay<T>(OvVec3<T>(), vec<T>(1, 0, 0))), T(-1));
}

TYPED_TEST(OvBoxFloatingTest, MeasuresAndCorners)
{
  typedef TypeParam T;
  const OvBox<T> box(vec<T>(1, 2, 3), vec<T>(2, 4, 6));
  EXPECT_TRUE(box.getMinimum() == vec<T>(0, 0, 0));
  EXPECT_TRUE(box.getMaximum() == vec<T>(2, 4, 6));
  OvVec3<T> corner;
  box.getMaximum(corner);
  EXPECT_TRUE(corner == vec<T>(2, 4, 6));
  // 2 × (2·4 + 4·6 + 6·2) = 88 for the area and 2·4·6 = 48 for the volume.
  EXPECT_EQ(box.getArea(), T(88));
  EXPECT_EQ(box.getVolume(), T(48));
  // Half the diagonal, √(4 + 16 + 36) / 2, worked out in T so that the float run expects a float's
  // rounding.
  EXPECT_EQ(box.getRadius(), T(std::sqrt(T(56)) * T(0.5)));
  // The faces belong to the box, so both extreme corners are contained, and a small step past one
  // of them on a single axis is not.
  EXPECT_TRUE(box.contains(vec<T>(2, 4, 6)));
  EXPECT_TRUE(box.contains(vec<T>(0, 0, 0)));
  EXPECT_FALSE(box.contains(vec<T>(T(2.0001), 4, 6)));
  EXPECT_FALSE(box.isPoint());
}

// A box with a NaN centre component or extent is finite (NaN is not negative) but bounds
// nothing: no point lies between its faces on that axis and no ray enters it, whichever way
// the ray runs. The rays that meet the well-defined box of the same shape are the ones asked.
TYPED_TEST(OvBoxFloatingTest, NaNBoundsHoldNothing)
{
  typedef TypeParam T;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  struct Case
  {
    const char* name;
    OvVec3<T> center;
    OvVec3<T> size;
  };
  const std::vector<Case> cases = {
      {"centre x", OvVec3<T>(nan, T(0), T(0)), vec<T>(2, 2, 2)},
      {"centre z", OvVec3<T>(T(0), T(0), nan), vec<T>(2, 2, 2)},
      {"width", vec<T>(0, 0, 0), OvVec3<T>(nan, T(2), T(2))},
      {"every extent", vec<T>(0, 0, 0), OvVec3<T>(nan, nan, nan)},
  };
  // Against a sound box of size 2 at the origin all four rays would hit: two from outside along an
  // axis, one starting inside, one along the diagonal.
  const OvRay<T> rays[] = {OvRay<T>(vec<T>(-5, 0, 0), vec<T>(1, 0, 0)), OvRay<T>(vec<T>(0, -5, 0), vec<T>(0, 1, 0)),
                           OvRay<T>(vec<T>(0, 0, 0), vec<T>(0, 0, 1)), OvRay<T>(vec<T>(-5, -5, -5), vec<T>(1, 1, 1))};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const OvBox<T> box(t.center, t.size);
    // Settled before the rest, because a null box would also hold no point and stop no ray, and
    // the checks below would then pass for the wrong reason.
    ASSERT_EQ(box.getState(), eFinite);
    for (const OvVec3<T>& p : {vec<T>(0, 0, 0), vec<T>(1, 1, 1), vec<T>(100, -100, 7)})
      EXPECT_FALSE(box.contains(p)) << p;
    for (const OvRay<T>& ray : rays) {
      EXPECT_EQ(box.intersects(ray), T(-1)) << ray.getOrigin() << " along " << ray.getDirection();
      OvVec3<T> normal;
      // The same question asked from the ray's side must give the same miss; the normal is passed
      // because the call needs it and is not looked at.
      EXPECT_EQ(ray.intersectWithVolume(box, normal), T(-1)) << ray.getOrigin();
    }
  }
}

// One row of the setter table: make builds a fresh box, so no row sees what another has done, and
// apply performs the step under test.
struct StateCase
{
  const char* name;
  std::function<OvBox<double>()> make;
  std::function<void(OvBox<double>&)> apply;
  OvVolumeState state;
  OvVec3<double> center;
  // Compared with getSize, which reads zero on each axis for a null box and -1 on each axis for an
  // infinite one.
  OvVec3<double> size;
};

TEST(OvBoxTest, SettersAcrossTheStates)
{
  typedef OvVec3<double> V;
  const V c(1, 2, 3);
  auto null = [c] { return makeNull(c); };
  auto finite = [c] { return makeBox(c, V(2, 4, 6)); };
  auto infinite = [c] { return makeInfinite(c); };
  const V minusOne(-1, -1, -1);
  // The old state decides what a single-axis setter leaves on the other axes: setWidth(4) on a
  // null box gives (4, 0, 0), while setHeight(4) on an infinite one gives (1, 4, 1). One negative
  // extent makes the whole box infinite, but -0.0 is not negative and stays finite. Reversed
  // corners (2, 2, 2) and (0, 0, 0) still give centre 1 and size 2.
  const std::vector<StateCase> cases = {
      {"setNull keeps the centre", finite, [](OvBox<double>& b) { b.setNull(); }, eNull, c, V()},
      {"setPoint of infinite", infinite, [](OvBox<double>& b) { b.setPoint(); }, eFinite, c, V()},
      {"setInfinite", finite, [](OvBox<double>& b) { b.setInfinite(); }, eInfinite, c, minusOne},
      {"setFinite of infinite", infinite, [](OvBox<double>& b) { b.setFinite(); }, eFinite, c, V(1, 1, 1)},
      {"setCenter of null gives a point", null, [](OvBox<double>& b) { b.setCenter(V(5, 5, 5)); }, eFinite, V(5, 5, 5),
       V()},
      {"setCenter of infinite only moves", infinite, [](OvBox<double>& b) { b.setCenter(V(5, 5, 5)); }, eInfinite,
       V(5, 5, 5), minusOne},
      {"setCenter of finite only moves", finite, [](OvBox<double>& b) { b.setCenter(V(5, 5, 5)); }, eFinite, V(5, 5, 5),
       V(2, 4, 6)},
      {"setSize on null", null, [](OvBox<double>& b) { b.setSize(V(1, 2, 3)); }, eFinite, c, V(1, 2, 3)},
      {"setSize negative", finite, [](OvBox<double>& b) { b.setSize(V(1, -2, 3)); }, eInfinite, c, minusOne},
      {"setSize minus zero", null, [](OvBox<double>& b) { b.setSize(V(-0.0, 1, 1)); }, eFinite, c, V(0, 1, 1)},
      {"setWidth on null", null, [](OvBox<double>& b) { b.setWidth(4); }, eFinite, c, V(4, 0, 0)},
      {"setHeight on infinite", infinite, [](OvBox<double>& b) { b.setHeight(4); }, eFinite, c, V(1, 4, 1)},
      {"setLength negative", finite, [](OvBox<double>& b) { b.setLength(-3); }, eInfinite, c, minusOne},
      {"setMinMax reversed", null, [](OvBox<double>& b) { b.setMinMax(V(2, 2, 2), V(0, 0, 0)); }, eFinite, V(1, 1, 1),
       V(2, 2, 2)},
      {"translate infinite", infinite, [](OvBox<double>& b) { b.translate(V(1, 1, 1)); }, eInfinite, V(2, 3, 4),
       minusOne},
      {"scale keeps a negative factor", finite, [](OvBox<double>& b) { b.scale(V(-1, 1, 2)); }, eFinite, V(-1, 2, 6),
       V(-2, 4, 12)},
      {"scale then setFinite", finite,
       [](OvBox<double>& b) {
         // scale keeps the sign, leaving a finite box of width -2 with its centre at x = -1.
         // setFinite then takes the absolute value, 2, and does not move the centre back.
         b.scale(V(-1, 1, 1));
         b.setFinite();
       },
       eFinite, V(-1, 2, 3), V(2, 4, 6)},
      {"scale of infinite keeps its extents", infinite, [](OvBox<double>& b) { b.scale(V(2, 2, 2)); }, eInfinite,
       V(2, 4, 6), minusOne},
  };
  for (const StateCase& t : cases) {
    SCOPED_TRACE(t.name);
    OvBox<double> box = t.make();
    t.apply(box);
    EXPECT_EQ(box.getState(), t.state);
    EXPECT_TRUE(box.getCenter() == t.center) << box.getCenter();
    EXPECT_TRUE(box.getSize() == t.size) << box.getSize();
  }
}

TEST(OvBoxTest, InfiniteBoxMeasuresAndContainment)
{
  // A single negative extent is enough: all three then read as -1, and so does every measure
  // derived from them.
  OvBox<float> box(OvVec3<float>(1, 2, 3), OvVec3<float>(1, -1, 1));
  EXPECT_TRUE(box.isInfinite());
  EXPECT_TRUE(box.getSize() == OvVec3<float>(-1, -1, -1));
  for (float measure :
       {box.getWidth(), box.getHeight(), box.getLength(), box.getRadius(), box.getArea(), box.getVolume()})
    EXPECT_EQ(measure, -1.0f);
  EXPECT_TRUE(box.contains(OvVec3<float>(1e30f, -1e30f, 0)));
  // The two ways of asking for corners differ on an infinite box. getMinimum and getMaximum both
  // give the centre, while getMinMax goes half of -1 either way, so its minimum 1 + 0.5 = 1.5 lies
  // above its maximum 0.5.
  EXPECT_TRUE(box.getMinimum() == box.getCenter());
  EXPECT_TRUE(box.getMaximum() == box.getCenter());
  OvVec3<float> minimum;
  OvVec3<float> maximum;
  box.getMinMax(minimum, maximum);
  EXPECT_TRUE(minimum == OvVec3<float>(1.5f, 2.5f, 3.5f));
  EXPECT_TRUE(maximum == OvVec3<float>(0.5f, 1.5f, 2.5f));
}

TEST(OvBoxTest, PointContainsOnlyItsCentre)
{
  OvBox<double> box;
  box.setCenter(OvVec3<double>(1, 2, 3));
  EXPECT_TRUE(box.isPoint());
  EXPECT_TRUE(box.contains(OvVec3<double>(1, 2, 3)));
  // The next double above 3 is the smallest step that can be taken out of the point, so no
  // tolerance may be at work in contains.
  EXPECT_FALSE(box.contains(OvVec3<double>(1, 2, std::nextafter(3.0, 4.0))));
}

TEST(OvBoxTest, NaNExtentIsNotNegative)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OvBox<double> box(OvVec3<double>(), OvVec3<double>(nan, 1, 1));
  // The test for an infinite box asks whether an extent is below zero, which is false for NaN, in
  // the constructor as in setWidth.
  EXPECT_TRUE(box.isFinite());
  EXPECT_TRUE(std::isnan(box.getWidth()));
  // NaN differs from itself, so the box does not even equal itself.
  EXPECT_FALSE(box == box);
  box.setWidth(nan);
  EXPECT_TRUE(box.isFinite());
}

TEST(OvBoxTest, IntegerCornersTruncate)
{
  OvBox<int> box(OvVec3<int>(0, 0, 0), OvVec3<int>(5, 2, 2));
  // Half of 5 is truncated to 2, so the corners stand at -2 and 2 and the box spans 4 of its 5
  // units.
  EXPECT_EQ(box.getMinimum().x, -2);
  EXPECT_EQ(box.getMaximum().x, 2);

  box.merge(OvBox<int>(OvVec3<int>(5, 0, 0), OvVec3<int>(2, 2, 2)));
  // The union is taken from the truncated corners: -2 to 2 with 4 to 6 gives -2 to 6, hence size 8
  // and centre 2.
  EXPECT_EQ(box.getSize().x, 8);
  EXPECT_EQ(box.getCenter().x, 2);
  EXPECT_TRUE(box.isValid());

  // Merged into itself, an odd extent loses the unit its corners drop.
  OvBox<int> odd(OvVec3<int>(0, 0, 0), OvVec3<int>(5, 4, 3));
  odd.merge(odd);
  // Halves of 5, 4 and 3 are 2, 2 and 1, and the corners they give are 4, 4 and 2 apart.
  EXPECT_TRUE(odd.getSize() == OvVec3<int>(4, 4, 2));

  const OvBox<int> radius(OvVec3<int>(), OvVec3<int>(3, 4, 0));
  // The diagonal of 3 by 4 is 5, and its half, 2.5, is truncated to 2.
  EXPECT_EQ(radius.getRadius(), 2);
}

TEST(OvBoxTest, FloatingSelfMergeKeepsTheBox)
{
  // Halves and corners of these values are exact in float, for example 1 ± 0.25 on x, so going to
  // corners and back can lose nothing.
  OvBox<float> box(OvVec3<float>(1, 2, 3), OvVec3<float>(0.5f, 3, 7));
  const OvBox<float> copy(box);
  box.merge(box);
  EXPECT_TRUE(box == copy);
}

// The merged centre is the exact midpoint (truncated), however large the coordinates: a
// box whose centre drifted would no longer hold what it merged.
TEST(OvBoxTest, IntegerMergeCentreIsExact)
{
  OvBox<int> box;
  box.setMinMax(OvVec3<int>(0, 0, 0), OvVec3<int>(2, 2, 2));
  OvBox<int> far;
  far.setMinMax(OvVec3<int>((1 << 25), 0, 0), OvVec3<int>((1 << 25) + 2, 2, 2));
  box.merge(far);
  EXPECT_EQ(box.getSize().x, (1 << 25) + 2);
  // The midpoint 2^24 + 1 is the first whole number a float cannot hold, so a centre computed in
  // float would miss it by one.
  EXPECT_EQ(box.getCenter().x, (1 << 24) + 1);
  EXPECT_EQ(box.getMaximum().x, (1 << 25) + 2);

  const int64_t big = int64_t(1) << 60;
  OvBox<int64_t> wide;
  wide.setMinMax(OvVec3<int64_t>(0, 0, 0), OvVec3<int64_t>(2, 2, 2));
  OvBox<int64_t> farther;
  farther.setMinMax(OvVec3<int64_t>(big, 0, 0), OvVec3<int64_t>(big + 2, 2, 2));
  EXPECT_EQ(farther.getCenter().x, big + 1);
  wide.merge(farther);
  // 2^59 + 1 needs more than the 53 bits of a double, so here a midpoint taken in double would
  // lose the final unit.
  EXPECT_EQ(wide.getCenter().x, big / 2 + 1);
  EXPECT_EQ(wide.getMaximum().x, big + 2);
}

// Integer results that C++ leaves undefined are defined here: the sums wrap, an absolute
// value out of range saturates, the midpoint never overflows.
TEST(OvBoxTest, IntegerOverflowIsDefined)
{
  OvBox<int> box;
  box.setMinMax(OvVec3<int>(INT_MIN, 0, 0), OvVec3<int>(INT_MAX, 0, 0));
  // INT_MIN + INT_MAX is -1, and half of that truncates to 0.
  EXPECT_EQ(box.getCenter().x, 0);
  EXPECT_EQ(box.getSize().x, 1); // INT_MAX - INT_MIN wraps to -1

  OvBox<int> scaled(OvVec3<int>(), OvVec3<int>(1, 1, 1));
  scaled.scale(OvVec3<int>(INT_MIN, 1, 1));
  // Scaling keeps the product 1 × INT_MIN with its sign and the box stays finite. The absolute
  // value taken by setFinite would be one above INT_MAX, so it stops at INT_MAX.
  EXPECT_EQ(scaled.getSize().x, INT_MIN);
  scaled.setFinite();
  EXPECT_EQ(scaled.getSize().x, INT_MAX);

  const OvBox<int> huge(OvVec3<int>(), OvVec3<int>(65536, 65536, 2));
  EXPECT_EQ(huge.getVolume(), 0); // 2^33 wraps
}

// One row of the pair table. The expected value says where the argument lies relative to the
// receiver, so swapping the two can change it.
struct BoxPairCase
{
  const char* name;
  OvBox<double> receiver;
  OvBox<double> argument;
  OvVolumeIntersectionState expected;
};

TEST(OvBoxTest, IntersectsAnotherBox)
{
  typedef OvVec3<double> V;
  const OvBox<double> unit(V(0, 0, 0), V(2, 2, 2));
  // The unit box runs from -1 to 1. A smaller box within it is inside, yet with the roles swapped
  // the pair only intersects. A shared face at x = 1 counts as contact, and a point on a corner as
  // inside. The gaps are narrow on purpose: 2.5 - 0.45 = 2.05 lies past 1, and -3 + 0.95 = -2.05
  // lies below -1.
  const std::vector<BoxPairCase> cases = {
      {"equal", unit, unit, eInside},
      {"smaller inside", unit, OvBox<double>(V(0.5, 0, 0), V(1, 1, 1)), eInside},
      {"larger argument", OvBox<double>(V(0.5, 0, 0), V(1, 1, 1)), unit, eIntersecting},
      {"shared face", unit, OvBox<double>(V(2, 0, 0), V(2, 2, 2)), eIntersecting},
      {"overlap", unit, OvBox<double>(V(1, 1, 1), V(2, 2, 2)), eIntersecting},
      {"gap on x", unit, OvBox<double>(V(2.5, 0, 0), V(0.9, 2, 2)), eOutside},
      {"gap below on z", unit, OvBox<double>(V(0, 0, -3), V(2, 2, 1.9)), eOutside},
      {"point on a corner", unit, makeBox(V(1, 1, 1), V()), eInside},
      {"null receiver", makeNull(V()), unit, eOutside},
      {"infinite receiver", makeInfinite(V()), unit, eInside},
      {"infinite argument", unit, makeInfinite(V()), eIntersecting},
      {"null argument", unit, makeNull(V()), eOutside},
  };
  for (const BoxPairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.receiver.intersects(c.argument), c.expected);
  }
}

// One row for another kind of volume: the answer it is made to give about the box, and what the
// box should report in turn.
struct KindCase
{
  OvVolumeType kind;
  OvVolumeIntersectionState answer;
  OvVolumeIntersectionState expected;
};

TEST(OvBoxTest, IntersectsOtherKindsThroughTheirTests)
{
  // The box puts the question to the other volume, so the answer eInside means that the box lies
  // in that volume. Seen from the box this is only an overlap, hence eIntersecting, while eOutside
  // reads the same both ways. For the cylinder and the plain volume the result is eUndetermined
  // even though the volume would answer eInside.
  const std::vector<KindCase> cases = {
      {eSphere, eInside, eIntersecting},        {eSphere, eOutside, eOutside},     {eFrustum, eInside, eIntersecting},
      {eFrustum, eIntersecting, eIntersecting}, {eOBox, eInside, eIntersecting},   {eOBox, eOutside, eOutside},
      {eCylinder, eInside, eUndetermined},      {eVolume, eInside, eUndetermined},
  };
  const OvBox<double> box(OvVec3<double>(), OvVec3<double>(2, 2, 2));
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", answer " << c.answer);
    const OtherVolume other(c.kind, OvVec3<double>(), 1, c.answer);
    EXPECT_EQ(box.intersects(other), c.expected);
  }
}

// One row of the merge table; its merge function may merge, add, assign or copy, and is applied to
// a copy of the receiver.
struct BoxMergeCase
{
  const char* name;
  OvBox<double> receiver;
  std::function<void(OvBox<double>&)> merge;
  OvVolumeState state;
  OvVec3<double> center;
  OvVec3<double> size;
};

TEST(OvBoxTest, MergeAndAssignmentAcrossTheStates)
{
  typedef OvVec3<double> V;
  const OvBox<double> finite(V(1, 1, 1), V(2, 2, 2));
  const OvBox<double> other(V(4, 1, 1), V(2, 4, 2));
  const OvBox<double> null = makeNull(V(9, 9, 9));
  const OvBox<double> infinite = makeInfinite(V(7, 7, 7));
  const OtherVolume sphere(eSphere, V(3, 4, 5), 6);
  const OvVoidVolume voidVolume;
  // The orthographic frustum of the window (-1, 1) × (-1, 1) from z = -1 to z = -10.
  const OvPlane<double> planes[6] = {OvPlane<double>(0, 0, -1, 1), OvPlane<double>(0, 0, 1, -10),
                                     OvPlane<double>(1, 0, 0, -1), OvPlane<double>(-1, 0, 0, -1),
                                     OvPlane<double>(0, 1, 0, -1), OvPlane<double>(0, -1, 0, -1)};
  // Each plane keeps the side where normal · p is at least the fourth number: (0, 0, -1, 1) gives
  // z ≤ -1 and (0, 0, 1, -10) gives z ≥ -10.
  const OvFrustum<double> frustum(planes);
  // The returned functions hold a reference to the volume, so what they are given must outlive the
  // table; the named locals above do.
  auto merging = [](const OvVolume<double>& v) { return [&v](OvBox<double>& b) { b.merge(v); }; };
  // The source is seen as an OvVolume, which selects assignment from a volume and not the copy of
  // a box. The rows below show the difference: assigning a null volume keeps the receiver's centre
  // (1, 1, 1), copying a null box takes over (9, 9, 9).
  auto assigning = [](const OvVolume<double>& v) { return [&v](OvBox<double>& b) { b = v; }; };
  const V minusOne(-1, -1, -1);
  // The receiver finite runs from 0 to 2 on each axis. Merged with other, which spans 3 to 5 on x
  // and -1 to 3 on y, it becomes 0 to 5 and -1 to 3: centre (2.5, 1, 1), size (5, 4, 2). Assigning
  // a void volume leaves a null box, since the old content goes first and nothing is merged in.
  const std::vector<BoxMergeCase> cases = {
      {"null takes a finite box", null, merging(other), eFinite, V(4, 1, 1), V(2, 4, 2)},
      {"null takes another kind's bound", null, merging(sphere), eFinite, V(3, 4, 5), V(6, 6, 6)},
      {"finite grows", finite, merging(other), eFinite, V(2.5, 1, 1), V(5, 4, 2)},
      {"finite grows over another kind", finite, merging(sphere), eFinite, V(3, 3.5, 4), V(6, 7, 8)},
      {"infinite stays", infinite, merging(other), eInfinite, V(7, 7, 7), minusOne},
      {"infinite argument", finite, merging(infinite), eInfinite, V(1, 1, 1), minusOne},
      {"null argument", finite, merging(null), eFinite, V(1, 1, 1), V(2, 2, 2)},
      {"void argument", finite, merging(voidVolume), eFinite, V(1, 1, 1), V(2, 2, 2)},
      {"operator+", finite,
       [&other](OvBox<double>& b) {
         // operator+ grows its left operand and returns that same object, so b itself carries the
         // result checked afterwards.
         OvBox<double> right(other);
         EXPECT_EQ(&(b + right), &b);
       },
       eFinite, V(2.5, 1, 1), V(5, 4, 2)},
      {"assign null volume", finite, assigning(null), eNull, V(1, 1, 1), V()},
      {"assign infinite volume", finite, assigning(infinite), eInfinite, V(1, 1, 1), minusOne},
      {"assign finite volume", infinite, assigning(sphere), eFinite, V(3, 4, 5), V(6, 6, 6)},
      {"assign void volume", finite, assigning(voidVolume), eNull, V(1, 1, 1), V()},
      // A frustum's centre and measures say nothing of its extent: its corners bound it.
      {"null takes a frustum's corners", null, merging(frustum), eFinite, V(0, 0, -5.5), V(2, 2, 9)},
      {"assign a frustum", finite, assigning(frustum), eFinite, V(0, 0, -5.5), V(2, 2, 9)},
      {"finite grows over a frustum", finite, merging(frustum), eFinite, V(0.5, 0.5, -4), V(3, 3, 12)},
      {"copy a null box", finite, [&null](OvBox<double>& b) { b = null; }, eNull, V(9, 9, 9), V()},
      {"copy an infinite box", finite, [&infinite](OvBox<double>& b) { b = infinite; }, eInfinite, V(7, 7, 7),
       minusOne},
      {"null takes a finite box without calls", null, [&other](OvBox<double>& b) { b.mergeFiniteBox(other); }, eFinite,
       V(4, 1, 1), V(2, 4, 2)},
      {"finite grows without calls", finite, [&other](OvBox<double>& b) { b.mergeFiniteBox(other); }, eFinite,
       V(2.5, 1, 1), V(5, 4, 2)},
      {"infinite stays without calls", infinite, [&other](OvBox<double>& b) { b.mergeFiniteBox(other); }, eInfinite,
       V(7, 7, 7), minusOne},
  };
  for (const BoxMergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvBox<double> box(c.receiver);
    c.merge(box);
    EXPECT_EQ(box.getState(), c.state);
    EXPECT_TRUE(box.getCenter() == c.center) << box.getCenter();
    EXPECT_TRUE(box.getSize() == c.size) << box.getSize();
  }
}

// The merge without calls rounds as merge does: the bound of many boxes comes out the same
// to the last bit, whichever of the two grows it.
TEST(OvBoxTest, FiniteBoxMergeAgreesWithMergeToTheLastBit)
{
  typedef OvVec3<double> V;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-1000.0, 1000.0), extent(0.0, 3.0);
  OvBox<double> merged, direct;
  merged.setNull();
  direct.setNull();
  for (int i = 0; i < 1000; ++i) {
    // The order in which a compiler evaluates these calls is not fixed, so the coordinates may
    // differ between builds. Both bounds get the same box, which is all that the comparison needs.
    const OvBox<double> box(V(place(random), place(random), place(random)),
                            V(extent(random), extent(random), extent(random)));
    merged.merge(box);
    direct.mergeFiniteBox(box);
    // Comparing bytes also tells 0 from -0, and doing so after each step names the first box at
    // which the two bounds part.
    ASSERT_EQ(std::memcmp(&merged.getCenter(), &direct.getCenter(), sizeof(V)), 0) << i;
    ASSERT_EQ(std::memcmp(&merged.getSize(), &direct.getSize(), sizeof(V)), 0) << i;
  }
  EXPECT_EQ(direct.getState(), eFinite);
}

TEST(OvBoxTest, Equality)
{
  typedef OvVec3<double> V;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The centre counts even for boxes that hold nothing or everything: two null boxes are equal
  // only at the same centre.
  EXPECT_TRUE(makeNull(V(1, 0, 0)) == makeNull(V(1, 0, 0)));
  EXPECT_TRUE(makeNull(V(1, 0, 0)) != makeNull(V()));
  EXPECT_TRUE(makeInfinite(V(1, 0, 0)) != makeInfinite(V()));
  // A finite box with the extents of an infinite one is still another box.
  OvBox<double> negative(V(-1, -1, -1), V(1, 1, 1));
  // Scaling by -1 takes the centre from -1 to 1 and the extents from 1 to -1. These are the
  // numbers of the infinite box at (1, 1, 1), so the state alone tells the two apart.
  negative.scale(V(-1, -1, -1));
  EXPECT_TRUE(negative.getSize() == V(-1, -1, -1));
  EXPECT_TRUE(negative != makeInfinite(V(1, 1, 1)));
  OvBox<double> withNaN;
  withNaN.setCenter(V(nan, 0, 0));
  EXPECT_FALSE(withNaN == withNaN);
  // -0.0 and 0 compare equal, so the sign of a zero extent does not make another box.
  EXPECT_TRUE(OvBox<double>(V(), V(-0.0, 1, 1)) == OvBox<double>(V(), V(0, 1, 1)));
}

TEST(OvBoxTest, RayDistance)
{
  typedef OvVec3<double> V;
  const OvBox<double> box(V(0, 0, 0), V(2, 2, 2));
  // The near face stands at x = -1, four units from the origin of the ray. A start inside gives 0,
  // and a box lying behind the ray gives -1.
  EXPECT_EQ(box.intersects(OvRay<double>(V(-5, 0, 0), V(1, 0, 0))), 4.0);
  EXPECT_EQ(box.intersects(OvRay<double>(V(0, 0, 0), V(0, 1, 0))), 0.0);
  EXPECT_EQ(box.intersects(OvRay<double>(V(5, 0, 0), V(1, 0, 0))), -1.0);
  EXPECT_EQ(makeNull(V()).intersects(OvRay<double>(V(-5, 0, 0), V(1, 0, 0))), -1.0);
  // Every origin lies inside an infinite box.
  EXPECT_EQ(makeInfinite(V()).intersects(OvRay<double>(V(-5, 0, 0), V(1, 0, 0))), 0.0);
  EXPECT_EQ(makeInfinite(V()).intersects(OvRay<double>(V(-5, 3, 0), V(1, 0, 0))), 0.0);

  const OvBox<int> integer(OvVec3<int>(0, 0, 0), OvVec3<int>(4, 4, 4));
  // The face stands at -2, five units from -7. The result is a length and not a multiple of the
  // direction (3, 0, 0).
  EXPECT_EQ(integer.intersects(OvRay<int>(OvVec3<int>(-7, 0, 0), OvVec3<int>(3, 0, 0))), 5);
  const int64_t big = int64_t(1) << 40;
  const OvBox<int64_t> wide(OvVec3<int64_t>(big, 0, 0), OvVec3<int64_t>(4, 4, 4));
  // 2^40 - 2 has more digits than a float can hold, so the distance must not pass through one.
  EXPECT_EQ(wide.intersects(OvRay<int64_t>(OvVec3<int64_t>(0, 0, 0), OvVec3<int64_t>(1, 0, 0))), big - 2);
}

// Counter-clockwise for column vectors, translation in the fourth column. Only four entries are
// written, because a default matrix is already the identity.
OvMat4<double> rotationAboutZ(double angle)
{
  OvMat4<double> m;
  m(0, 0) = std::cos(angle);
  m(0, 1) = -std::sin(angle);
  m(1, 0) = std::sin(angle);
  m(1, 1) = std::cos(angle);
  return m;
}

TEST(OvBoxTest, RebuildFromCarriedVolumes)
{
  typedef OvVec3<double> V;
  const OvBox<double> cube(V(0, 0, 0), V(1, 1, 1));

  OvBox<double> turned;
  turned.localToWorld(cube, rotationAboutZ(M_PI / 4));
  EXPECT_TRUE(turned.isFinite());
  // The turned unit square reaches 0.5·cos 45° + 0.5·sin 45° ≈ 0.7071 each way, so its bound is √2
  // wide. z is left alone by the turn and stays exactly 1.
  EXPECT_NEAR(turned.getWidth(), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(turned.getHeight(), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(turned.getLength(), 1.0);

  OvBox<double> same;
  same.localToWorld(cube, OvMat4<double>());
  EXPECT_TRUE(same == cube);

  // A quarter turn with a translation swaps width and height and turns the centre.
  OvMat4<double> quarter;
  quarter(0, 0) = 0;
  quarter(0, 1) = -1;
  quarter(1, 0) = 1;
  quarter(1, 1) = 0;
  quarter(0, 3) = 10;
  const OvBox<double> source(V(1, 0, 0), V(2, 4, 6));
  OvBox<double> world;
  world.localToWorld(source, quarter);
  // The centre (1, 0, 0) turns to (0, 1, 0) and then moves by 10 along x. Entries of 0 and ±1 keep
  // the numbers exact, so the way back through worldToLocal can be compared for equality.
  EXPECT_TRUE(world.getCenter() == V(10, 1, 0));
  EXPECT_TRUE(world.getSize() == V(4, 2, 6));
  OvBox<double> back;
  back.worldToLocal(world, quarter);
  EXPECT_TRUE(back == source);

  // frameToFrame: from the frame `quarter` into the frame translated by (10, 0, 0).
  OvMat4<double> shifted;
  shifted(0, 3) = 10;
  OvBox<double> moved;
  moved.frameToFrame(source, quarter, shifted);
  // The world centre (10, 1, 0) is seen from a frame that stands at x = 10, which leaves (0, 1,
  // 0); the size is that of the turned box.
  EXPECT_TRUE(moved.getCenter() == V(0, 1, 0));
  EXPECT_TRUE(moved.getSize() == V(4, 2, 6));

  // The source may be the box itself.
  OvBox<double> self(source);
  // Works only if the source's centre and extents are read before the box's own are overwritten.
  self.localToWorld(self, quarter);
  EXPECT_TRUE(self == world);

  // Other kinds are carried through their centre and extents; null and infinite sources
  // give null and infinite boxes, keeping the old centre.
  OvBox<double> bound;
  bound.localToWorld(OtherVolume(eSphere, V(1, 2, 3), 2), OvMat4<double>());
  EXPECT_TRUE(bound == OvBox<double>(V(1, 2, 3), V(2, 2, 2)));
  bound.localToWorld(makeNull(V(5, 5, 5)), quarter);
  EXPECT_TRUE(bound.isNull());
  EXPECT_TRUE(bound.getCenter() == V(1, 2, 3));
  bound.localToWorld(makeInfinite(V(5, 5, 5)), quarter);
  EXPECT_TRUE(bound == makeInfinite(V(1, 2, 3)));
}

// A box made a bound of a turned oriented box, by merging, assignment or a rebuild, holds
// all eight corners of that box (built here from its axes and extents).
TEST(OvBoxTest, BoundsOfTurnedOrientedBoxesHoldTheirCorners)
{
  typedef OvVec3<double> V;
  OvOBox<double> oriented;
  oriented.setCenter(V(1, 2, 3));
  oriented.setExtents(V(4, 2, 1));
  const OvMat4<double> turn = rotationAboutZ(M_PI / 4);
  // The axes of the oriented box are the columns of the rotation, so row k of column i is
  // component k of axis i.
  for (unsigned i = 0; i < 3; ++i)
    oriented.setAxis(i, V(turn(0, i), turn(1, i), turn(2, i)));
  std::vector<V> corners;
  for (unsigned corner = 0; corner < 8; ++corner) {
    V point = oriented.getCenter();
    // Bit i of the corner number picks the side on axis i: corner 5, binary 101, goes forward on
    // axes 0 and 2 and back on axis 1.
    for (unsigned i = 0; i < 3; ++i)
      point += oriented.getAxis(i) * (oriented.getExtents()[i] * ((corner >> i) & 1u ? 0.5 : -0.5));
    corners.push_back(point);
  }
  OvMat4<double> shifted;
  shifted.setTranslation(V(10, 0, 0));
  struct Case
  {
    const char* name;
    std::function<OvBox<double>()> bound;
    V shift; // applied to the corners
  };
  const std::vector<Case> cases = {
      {"merged into a null box",
       [&] {
         OvBox<double> box;
         box.merge(oriented);
         return box;
       },
       V()},
      {"merged into a small box",
       [&] {
         // Starts well within the oriented box, so every face has to move outwards.
         OvBox<double> box(V(1, 2, 3), V(0.1, 0.1, 0.1));
         box.merge(oriented);
         return box;
       },
       V()},
      {"assigned",
       [&] {
         OvBox<double> box;
         // Through the base reference this is OvVolume's assignment, which sets the box null and
         // then merges the source.
         static_cast<OvVolume<double>&>(box) = oriented;
         return box;
       },
       V()},
      {"carried by the identity",
       [&] {
         OvBox<double> box;
         box.localToWorld(oriented, OvMat4<double>());
         return box;
       },
       V()},
      {"carried by a translation",
       [&] {
         OvBox<double> box;
         box.localToWorld(oriented, shifted);
         return box;
       },
       V(10, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvBox<double> box = c.bound();
    EXPECT_TRUE(box.isFinite());
    for (const V& corner : corners) {
      const V point = corner + c.shift;
      const V minimum = box.getMinimum();
      const V maximum = box.getMaximum();
      for (unsigned k = 0; k < 3; ++k) {
        // The corners were summed here by another route than the box's own, so they may differ in
        // the last digits; the slack covers that. The check asks that the bound holds the corners,
        // not that it is tight.
        EXPECT_LE(minimum[k], point[k] + 1e-12) << point;
        EXPECT_GE(maximum[k], point[k] - 1e-12) << point;
      }
    }
  }
}

TEST(OvBoxTest, IntegerRebuildTruncatesProducts)
{
  OvMat4<int> scale;
  scale(0, 0) = 3;
  scale(1, 1) = 1;
  scale(2, 2) = 2;
  const OvBox<int> source(OvVec3<int>(1, 1, 1), OvVec3<int>(3, 3, 3));
  OvBox<int> box;
  box.localToWorld(source, scale);
  // Half extents 1.5: 3 × 1.5 = 4.5 → 4, 1 × 1.5 → 1, 2 × 1.5 = 3.
  EXPECT_TRUE(box.getCenter() == OvVec3<int>(3, 1, 2));
  // Each size is twice the truncated half: 4, 1 and 3 give 8, 2 and 6. Truncating the half extent
  // 1.5 to 1 before the product would give 6 on x instead.
  EXPECT_TRUE(box.getSize() == OvVec3<int>(8, 2, 6));
}

TEST(OvBoxTest, RectangleAlongAnAxis)
{
  const OvBox<float> box(OvVec3<float>(1, 2, 3), OvVec3<float>(2, 4, 6));
  const OvRect<float> x = box.getRect(eAxisX);
  // Looking along an axis leaves the other two extents, taken in cyclic order: height and length
  // for x, length and width for y, width and height for z. The rectangle starts at (0, 0) wherever
  // the box stands.
  EXPECT_TRUE(x == OvRect<float>(0, 0, 4, 6));
  EXPECT_TRUE(box.getRect(eAxisY) == OvRect<float>(0, 0, 6, 2));
  EXPECT_TRUE(box.getRect(eAxisZ) == OvRect<float>(0, 0, 2, 4));
  // A value outside the enumeration is answered with an invalid rectangle, which for int has four
  // zeros.
  const OvRect<float> none = box.getRect(static_cast<OvAxis>(3));
  EXPECT_FALSE(none.isValid());
  EXPECT_TRUE(OvBox<int>(OvVec3<int>(5, 5, 5), OvVec3<int>(2, 2, 2)).getRect(static_cast<OvAxis>(7)) ==
              OvRect<int>(0, 0, 0, 0));
}

TEST(OvBoxTest, TextForm)
{
  typedef OvVec3<double> V;
  // The word alone is written, so the centre of a null box is lost in the text; an infinite box
  // keeps its centre and shows its extents as -1.
  EXPECT_EQ(text(makeNull(V(1, 2, 3))), "null");
  EXPECT_EQ(text(OvBox<double>(V(1, 2.5, 3), V(4, 5, 6))), "1 2.5 3 4 5 6");
  EXPECT_EQ(text(makeInfinite(V(1, 2, 3))), "1 2 3 -1 -1 -1");
  EXPECT_EQ(text(OvBox<int>(OvVec3<int>(1, 2, 3), OvVec3<int>(4, 5, 6))), "1 2 3 4 5 6");
}

// One row of the reading table. Where ok is false, expected is the box that stood there before the
// read.
struct ReadCase
{
  const char* text;
  bool ok;
  OvBox<double> expected;
};

TEST(OvBoxTest, ReadingText)
{
  typedef OvVec3<double> V;
  // Leading blanks are skipped and text after a complete value does not disturb it, but the word
  // null must be in lower case. One negative extent reads as an infinite box, so the written form
  // of an infinite box comes back as one, while -0 reads as a zero extent.
  const std::vector<ReadCase> cases = {
      {"null", true, OvBox<double>()},
      {"  null trailing", true, OvBox<double>()},
      {"1 2 3 4 5 6", true, OvBox<double>(V(1, 2, 3), V(4, 5, 6))},
      {"1 2 3 4 -5 6", true, makeInfinite(V(1, 2, 3))},
      {"1 2 3 -1 -1 -1", true, makeInfinite(V(1, 2, 3))},
      {"1 2 3 -0 1 1", true, OvBox<double>(V(1, 2, 3), V(0, 1, 1))},
      // A text that fails leaves the box it was read into as it was.
      {"Null", false, OvBox<double>(V(9, 9, 9), V(9, 9, 9))},
      {"1 2 3 4", false, OvBox<double>(V(9, 9, 9), V(9, 9, 9))},
      {"1 2 3 4 5 x", false, OvBox<double>(V(9, 9, 9), V(9, 9, 9))},
      {"", false, OvBox<double>(V(9, 9, 9), V(9, 9, 9))},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    OvBox<double> box(V(9, 9, 9), V(9, 9, 9));
    std::istringstream in(c.text);
    in >> box;
    // Asks for fail and not for good, since a number that ends the text also sets the end-of-file
    // bit although it was read correctly.
    EXPECT_EQ(!in.fail(), c.ok);
    EXPECT_TRUE(box == c.expected) << text(box);
  }
}

namespace {

// The carried extents as the corner walk forms them: the eight corners' offsets from the
// carried centre, axis by axis, their span taken.
OvVec3<double> extentsOfCarriedCorners(const OvVec3<double>& size, const OvMat4<double>& matrix)
{
  const double* m = matrix.getValue();
  double axes[3][3];
  // The matrix values are stored by columns, so row + 4 · column is the entry that takes box axis
  // column to world axis row. It is multiplied by the half extent already taken.
  for (unsigned column = 0; column < 3; ++column)
    for (unsigned row = 0; row < 3; ++row)
      axes[column][row] = m[row + 4 * column] * (size[column] * 0.5);
  // The starting values show through when offsets are NaN, for which both comparisons below are
  // false: with eight NaN corners the result is -largest - largest, which overflows to minus
  // infinity. Starting from infinities instead could change such results.
  const double largest = std::numeric_limits<double>::max();
  OvVec3<double> high(-largest, -largest, -largest);
  OvVec3<double> low(largest, largest, largest);
  for (unsigned corner = 0; corner < 8; ++corner)
    for (unsigned axis = 0; axis < 3; ++axis) {
      double offset = 0.0;
      // Columns are added in the order 0, 1, 2 starting from zero, because the rounding of a sum
      // depends on its order and the test compares the last bit.
      for (unsigned column = 0; column < 3; ++column)
        offset = ((corner >> column) & 1u) != 0 ? offset - axes[column][axis] : offset + axes[column][axis];
      // Two separate tests, since the first corner has to set both the high and the low end.
      if (offset > high[axis])
        high[axis] = offset;
      if (offset < low[axis])
        low[axis] = offset;
    }
  return high - low;
}

// Tells 0 from -0, which == would not, and accepts two NaNs with different bits, since only being
// NaN matters there.
bool sameBits(double a, double b)
{
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

// Random boxes carried by random matrices (fixed seeds), the entries drawn among ordinary,
// tiny, huge, zero, negative zero, infinite and NaN values: the extents are those of the
// carried corners to the last bit, and the centre is the carried centre.
TEST(OvBoxCarry, ExtentsAreThoseOfTheCarriedCornersToTheLastBit)
{
  for (unsigned seed : {1u, 7u, 42u, 1234u}) {
    std::mt19937_64 random(seed);
    // Chosen for the edges of the arithmetic: signed zeros, a subnormal, values whose products can
    // overflow, an infinity and a NaN.
    const double specials[] = {0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               1.0e-310,
                               -3.0e300,
                               1.0e308,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    // With special set, about one draw in four comes from the table and the others stay ordinary,
    // so that odd values meet normal ones in the same matrix.
    auto entry = [&](bool special) {
      if (special && random() % 4 == 0)
        return specials[random() % (sizeof specials / sizeof specials[0])];
      return std::uniform_real_distribution<double>(-10.0, 10.0)(random);
    };
    for (unsigned trial = 0; trial < 20000; ++trial) {
      // Even trials use ordinary values only; odd ones may draw from the table, but just for the
      // 3x3 block and the first extent.
      const bool special = trial % 2 == 1;
      OvMat4<double> matrix;
      // The fourth column, the translation, stays ordinary, and the last row keeps its default.
      for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column)
          matrix(row, column) = entry(special && column < 3);
      const OvVec3<double> center(entry(false), entry(false), entry(false));
      // Absolute values keep the extents from being negative, which would make the source
      // infinite. Every fifth box is flat on z.
      const OvVec3<double> size(std::fabs(entry(special)), std::fabs(entry(false)), trial % 5 == 0 ? 0.0 : 2.5);
      const OvBox<double> source(center, size);
      if (source.getState() != eFinite)
        continue;
      OvBox<double> carried;
      carried.localToWorld(source, matrix);
      ASSERT_EQ(carried.getState(), eFinite);
      const OvVec3<double> expected = extentsOfCarriedCorners(source.getSize(), matrix);
      OvVec3<double> expectedCenter;
      // The centre goes through the matrix's own point transform, so this part checks that
      // localToWorld moves the centre exactly as that does.
      matrix.transformPoint(center, expectedCenter);
      for (unsigned axis = 0; axis < 3; ++axis) {
        // Stops at the first mismatch and prints seed, trial and axis, which are enough to find
        // the case again.
        ASSERT_TRUE(sameBits(carried.getSize()[axis], expected[axis]))
            << "seed " << seed << ", trial " << trial << ", axis " << axis << ": " << carried.getSize()[axis]
            << " against " << expected[axis];
        ASSERT_TRUE(sameBits(carried.getCenter()[axis], expectedCenter[axis]))
            << "seed " << seed << ", trial " << trial;
      }
    }
  }
}

// A box source is read from its fields, any other kind through its accessors: the same
// centre and extents carried by the same matrix give the same box to the last bit, in
// every state of the source.
TEST(OvBoxCarry, BoxAndOtherSourcesOfTheSameMeasuresAgree)
{
  typedef OvVec3<double> V;
  OvMat4<double> turned = rotationAboutZ(0.3);
  turned(0, 3) = -7.25;
  turned(2, 3) = 1.0e-3;
  OvMat4<double> sheared;
  // Not a rotation: the off-diagonal terms mix the axes with very different weights, so a wrong
  // order of sums or a swapped index would show.
  sheared(0, 1) = 0.5;
  sheared(1, 2) = -3.0;
  sheared(2, 0) = 1.0e6;
  sheared(1, 3) = 12.0;
  const struct
  {
    // A single extent for all three axes, since OtherVolume can only describe a cube. The list
    // includes a flat point far from the origin and an extent of 1e300, which still stays finite
    // under the sheared matrix.
    V center;
    double extent;
  } sources[] = {{V(0, 0, 0), 1.0}, {V(1.5, -2.25, 3.0), 0.1}, {V(-1.0e5, 4.0, 0.0), 0.0}, {V(3, 3, 3), 1.0e300}};
  for (const OvMat4<double>& matrix : {OvMat4<double>(), turned, sheared})
    for (const auto& s : sources) {
      const OvBox<double> box(s.center, V(s.extent, s.extent, s.extent));
      OvBox<double> fromBox;
      fromBox.localToWorld(box, matrix);
      OvBox<double> fromOther;
      fromOther.localToWorld(OtherVolume(eSphere, s.center, s.extent), matrix);
      ASSERT_EQ(fromBox.getState(), eFinite);
      for (unsigned axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(sameBits(fromBox.getCenter()[axis], fromOther.getCenter()[axis])) << s.extent << " axis " << axis;
        EXPECT_TRUE(sameBits(fromBox.getSize()[axis], fromOther.getSize()[axis])) << s.extent << " axis " << axis;
      }
      // The box's own extents, not the cube's: a source stretched on one axis.
      const OvBox<double> stretched(s.center, V(s.extent, 2.0 * s.extent + 1.0, 0.5));
      OvBox<double> carried;
      carried.localToWorld(stretched, matrix);
      const V expected = extentsOfCarriedCorners(stretched.getSize(), matrix);
      for (unsigned axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(sameBits(carried.getSize()[axis], expected[axis])) << s.extent << " axis " << axis;
    }
  // Null and infinite box sources keep this box's centre.
  OvBox<double> bound(V(1, 2, 3), V(1, 1, 1));
  OvBox<double> nullSource(V(9, 9, 9), V(1, 1, 1));
  nullSource.setNull();
  // Only the state passes from the source; its centre (9, 9, 9) is dropped, and the second round
  // shows the same for an infinite source.
  bound.localToWorld(nullSource, turned);
  EXPECT_TRUE(bound.isNull());
  EXPECT_TRUE(bound.getCenter() == V(1, 2, 3));
  OvBox<double> infiniteSource;
  infiniteSource.setInfinite();
  bound.localToWorld(infiniteSource, turned);
  EXPECT_EQ(bound.getState(), eInfinite);
  EXPECT_TRUE(bound.getCenter() == V(1, 2, 3));
}

// Against a real oriented box the answer tells where the oriented box lies relative to this
// box: a box wholly inside a turned oriented box overlaps it, it does not hold it.
TEST(OvBoxTest, OrientedBoxAroundTheBoxIsNotInsideIt)
{
  typedef OvVec3<double> V;
  OvOBox<double> large;
  large.setCenter(V(0, 0, 0));
  // Turned by 45°, the cube of edge 10 reaches 5 · √2 ≈ 7.07 along x.
  large.setExtents(V(10, 10, 10));
  const OvMat4<double> turn = rotationAboutZ(M_PI / 4);
  for (unsigned i = 0; i < 3; ++i)
    large.setAxis(i, V(turn(0, i), turn(1, i), turn(2, i)));
  // Copied after the axes were set, so it has the same turn. Around x = 40 it begins near 32.9,
  // far from the box that ends at 1.
  OvOBox<double> far(large);
  far.setCenter(V(40, 0, 0));
  struct Case
  {
    const char* name;
    OvBox<double> box;
    // Points to one of the two oriented boxes above, which must outlive the table.
    const OvOBox<double>* oriented;
    OvVolumeIntersectionState expected;
  };
  // The second box runs from 5 to 7 on x. Its point (5, 0, 0) lies within the turned cube, but its
  // corner (7, 1, 0) is 8 / √2 ≈ 5.66 out along a cube axis, past the limit of 5, so the box
  // crosses the border.
  const std::vector<Case> cases = {
      {"small box within the oriented box", OvBox<double>(V(0.5, 0, 0), V(1, 1, 1)), &large, eIntersecting},
      {"box across its border", OvBox<double>(V(6, 0, 0), V(2, 2, 2)), &large, eIntersecting},
      {"box apart from it", OvBox<double>(V(0, 0, 0), V(2, 2, 2)), &far, eOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box.intersects(*c.oriented), c.expected);
  }
}
