/*
 * Pins down the behaviour of the rectangle template for float, double, int and int64_t, from
 * construction and comparison to merging, segment clipping and text. Two typed suites split the
 * element types by whether they can hold NaN, because a default rectangle is invalid in the first
 * group and null in the second. Most other tests walk a table of inputs and expected results, with
 * a trace naming the failing row. Output points start at a marker value, so a write that should
 * not happen shows up as a failure.
 */
#include "MathPackage/OvRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

const float cNaN = std::numeric_limits<float>::quiet_NaN();

// Goes through the stream operator that TextForm checks, so failure messages and traces show a
// rectangle in its own text form.
template <class T> std::string text(const OvRect<T>& r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

template <class T> std::string text(const OvVec2<T>& v)
{
  std::ostringstream out;
  out << v;
  return out.str();
}

} // namespace

// The fixture is empty because typed tests need a class template to hang on, not shared data.
// Tests that rely on NaN belong here; an integer type would fail them.
template <class T> class OvRectFloatingTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvRectFloatingTest, FloatingTypes);

template <class T> class OvRectIntegerTest : public ::testing::Test
{
};
typedef ::testing::Types<int, int64_t> IntegerTypes;
TYPED_TEST_SUITE(OvRectIntegerTest, IntegerTypes);

// Default components are NaN, and NaN equals nothing, so the rectangle differs even from itself.
// That is why validity has to be asked with isValid and cannot be found by comparing with a
// default rectangle.
TYPED_TEST(OvRectFloatingTest, DefaultIsInvalidAndNotNull)
{
  OvRect<TypeParam> r;
  EXPECT_FALSE(r.isValid());
  EXPECT_FALSE(r.isNull());
  EXPECT_TRUE(std::isnan(r.origin.x) && std::isnan(r.origin.y) && std::isnan(r.size.x) && std::isnan(r.size.y));
  EXPECT_FALSE(r == r);
  EXPECT_TRUE(r != r);

  r.setValue(1, 2, 3, 4);
  EXPECT_TRUE(r.isValid());
  // One NaN component is enough to make the whole rectangle invalid, while the other three keep
  // their values.
  r.setHeight(std::numeric_limits<TypeParam>::quiet_NaN());
  EXPECT_FALSE(r.isValid());
  // Negative zero compares equal to zero, so this rectangle is null although one component has its
  // sign bit set.
  r.setValue(0, TypeParam(-0.0), 0, 0);
  EXPECT_TRUE(r.isNull());
  EXPECT_TRUE(r.isValid());
  r.invalidate();
  EXPECT_FALSE(r.isValid());
  // Infinite components are valid.
  EXPECT_TRUE(OvRect<TypeParam>(0, 0, std::numeric_limits<TypeParam>::infinity(), 1).isValid());
}

// Integers have no NaN, so invalidate can only write zeros. Null and invalidated rectangles are
// therefore the same value here, and isValid stays true for both.
TYPED_TEST(OvRectIntegerTest, DefaultIsNullAndValid)
{
  OvRect<TypeParam> r;
  EXPECT_TRUE(r.isNull());
  EXPECT_TRUE(r.isValid());
  EXPECT_EQ(r, OvRect<TypeParam>(0, 0, 0, 0));
  r.setValue(1, 2, 3, 4);
  EXPECT_FALSE(r.isNull());
  r.invalidate();
  EXPECT_TRUE(r.isNull());
  EXPECT_TRUE(r.isValid());
}

TYPED_TEST(OvRectFloatingTest, EqualityComparesEachComponentAsAFloat)
{
  typedef OvRect<TypeParam> R;
  const TypeParam nan = std::numeric_limits<TypeParam>::quiet_NaN();
  struct Case
  {
    R a;
    R b;
    bool equal;
  };
  // Rows two to five change one component each, so a comparison that skips a component fails. The
  // row with 2, 1, 4, 3 catches mixed-up components. The rows with -0.0 and with NaN on both sides
  // rule out a bytewise comparison, which would call the first pair different and the second
  // equal.
  const std::vector<Case> cases = {
      {R(1, 2, 3, 4), R(1, 2, 3, 4), true},
      {R(1, 2, 3, 4), R(9, 2, 3, 4), false},
      {R(1, 2, 3, 4), R(1, 9, 3, 4), false},
      {R(1, 2, 3, 4), R(1, 2, 9, 4), false},
      {R(1, 2, 3, 4), R(1, 2, 3, 9), false},
      {R(1, 2, 3, 4), R(2, 1, 4, 3), false},
      {R(0, 2, 0, 4), R(TypeParam(-0.0), 2, TypeParam(-0.0), 4), true},
      {R(1, 2, 3, nan), R(1, 2, 3, nan), false},
      {R(nan, 2, 3, 4), R(1, 2, 3, 4), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << text(c.a) << " / " << text(c.b);
    EXPECT_EQ(c.b == c.a, c.equal) << text(c.b) << " / " << text(c.a);
    EXPECT_EQ(c.a != c.b, !c.equal) << text(c.a) << " / " << text(c.b);
  }
}

TYPED_TEST(OvRectIntegerTest, EqualityAndSetters)
{
  typedef OvRect<TypeParam> R;
  R r(1, 2, 3, 4);
  EXPECT_NE(r, R(1, 2, 4, 3));
  EXPECT_NE(r, R(2, 1, 3, 4));
  r.setOrigin(OvVec2<TypeParam>(-5, 6));
  EXPECT_EQ(r, R(-5, 6, 3, 4));
  r.setSize(OvVec2<TypeParam>(7, -8));
  EXPECT_EQ(r, R(-5, 6, 7, -8));
  r.invalidate();
  EXPECT_EQ(r, R(0, 0, 0, 0));
}

TEST(OvRectTest, ConstructionAndCorners)
{
  const OvRect<float> a(1, 2, 3, 4);
  EXPECT_EQ(a, OvRect<float>(OvVec2<float>(1, 2), OvVec2<float>(3, 4)));
  EXPECT_EQ(a, OvRect<float>(OvVec2<float>(1, 2), 3, 4));
  EXPECT_EQ(a.getOrigin(), OvVec2<float>(1, 2));
  EXPECT_EQ(a.getSize(), OvVec2<float>(3, 4));
  EXPECT_EQ(a.getWidth(), 3);
  EXPECT_EQ(a.getHeight(), 4);
  // The opposite corner is origin plus size: (1 + 3, 2 + 4) = (4, 6).
  EXPECT_EQ(a.getOppositeCorner(), OvVec2<float>(4, 6));
  EXPECT_NE(a, OvRect<float>(1, 2, 3, 5));

  OvRect<float> b = a;
  // The origin stays and the size follows: (0 - 1, 0 - 2) = (-1, -2). The negative size is kept as
  // it is.
  b.setOppositeCorner(OvVec2<float>(0, 0));
  EXPECT_EQ(b, OvRect<float>(1, 2, -1, -2));
  // No reordering: b to the lower left of a gives a negative size.
  b.setCorners(OvVec2<float>(5, 5), OvVec2<float>(2, 7));
  EXPECT_EQ(b, OvRect<float>(5, 5, -3, 2));
  b.translate(OvVec2<float>(-1, 0.5f));
  EXPECT_EQ(b, OvRect<float>(4, 5.5f, -3, 2));
  b.setOrigin(OvVec2<float>(0, 0));
  b.setSize(OvVec2<float>(8, 9));
  // Only the width changes, from 8 to 7; the height 9 set just before must survive.
  b.setWidth(7);
  EXPECT_EQ(b, OvRect<float>(0, 0, 7, 9));
}

TEST(OvRectTest, Center)
{
  EXPECT_EQ(OvRect<float>(0, 0, 10, 10).getCenter(), OvVec2<float>(5, 5));
  // The centre is origin plus half the size, also for a negative size: (1 + 1.5, 2 - 2) = (2.5,
  // 0).
  EXPECT_EQ(OvRect<double>(1, 2, 3, -4).getCenter(), OvVec2<double>(2.5, 0));
  // Integer halves truncate toward zero.
  EXPECT_EQ(OvRect<int>(0, 0, 5, 5).getCenter(), OvVec2<int>(2, 2));
  EXPECT_EQ(OvRect<int>(0, 0, -5, -5).getCenter(), OvVec2<int>(-2, -2));
  // Far outside the 32-bit range, so the sum has to be carried in the element type. The width big
  // + 1 is odd, and its half truncates to big / 2; the height 3 gives 1.
  const int64_t big = int64_t(1) << 60;
  EXPECT_EQ(OvRect<int64_t>(big, 0, big + 1, 3).getCenter(), OvVec2<int64_t>(big + big / 2, 1));
}

// All four borders belong to the rectangle. The rows sit on the corners and then just past an
// edge, such as 10.001 against 10, to fix the closed interval on both axes.
TEST(OvRectTest, ContainsPoint)
{
  struct Case
  {
    float x, y;
    bool contained;
  };
  const OvRect<float> r(0, 0, 10, 10);
  const std::vector<Case> cases = {
      {5, 5, true},
      {0, 0, true},
      {10, 10, true},
      {10, 0, true},
      {0, 10, true},
      {-0.001f, 5, false},
      {5, 10.001f, false},
      {10.001f, 5, false},
      {5, -1, false},
      {11, 11, false},
      // A NaN coordinate fails none of the tests.
      {cNaN, 5, true},
      {cNaN, cNaN, true},
      {cNaN, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(r.containsPoint(OvVec2<float>(c.x, c.y)), c.contained);
  }
  EXPECT_TRUE(r.containsPoint(r.getOppositeCorner()));
  // The far corner is (-3 + 6, -3 + 6) = (3, 3), and it counts as contained for integers too.
  EXPECT_TRUE(OvRect<int>(-3, -3, 6, 6).containsPoint(OvRect<int>(-3, -3, 6, 6).getOppositeCorner()));
  // A negative size is used unchanged: nothing lies at or right of x and left of x + width.
  EXPECT_FALSE(OvRect<float>(10, 10, -10, -10).containsPoint(OvVec2<float>(5, 5)));
}

// Each row lists both inputs, whether they meet, the common part and the enclosing rectangle. For
// (0, 0, 10, 10) and (-5, 4, 30, 2) the common part runs from x = 0 to 10 and y = 4 to 6, and the
// merged one from x = -5 to 25 and y = 0 to 10. A null intersection alone does not prove that two
// rectangles are apart, so the flag is checked separately.
TEST(OvRectTest, IntersectionAndMerge)
{
  struct Case
  {
    OvRect<float> a, b;
    bool intersects;
    OvRect<float> intersection;
    OvRect<float> merged;
  };
  const std::vector<Case> cases = {
      // Touching along an edge: width 0.
      {{0, 0, 10, 10}, {10, 0, 5, 5}, true, {10, 0, 0, 5}, {0, 0, 15, 10}},
      // Apart: the null rectangle.
      {{0, 0, 1, 1}, {2, 2, 1, 1}, false, {0, 0, 0, 0}, {0, 0, 3, 3}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {10, 10, 1, 1}, true, {10, 10, 0, 0}, {0, 0, 11, 11}},
      {{0, 0, 10, 10}, {-5, 4, 30, 2}, true, {0, 4, 10, 2}, {-5, 0, 30, 10}},
      {{0, 0, 10, 10}, {0, 10.5f, 10, 1}, false, {0, 0, 0, 0}, {0, 0, 10, 11.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.a) + " / " + text(c.b));
    EXPECT_EQ(c.a.isIntersectedBy(c.b), c.intersects);
    EXPECT_EQ(c.b.isIntersectedBy(c.a), c.intersects);
    EXPECT_EQ(c.a.getIntersection(c.b), c.intersection);
    EXPECT_EQ(c.b.getIntersection(c.a), c.intersection);
    // merge changes its receiver, so each direction starts from a fresh copy. Both directions must
    // agree, since neither operation may depend on the order of its operands.
    OvRect<float> merged = c.a;
    merged.merge(c.b);
    EXPECT_EQ(merged, c.merged);
    merged = c.b;
    merged.merge(c.a);
    EXPECT_EQ(merged, c.merged);
  }
}

TEST(OvRectTest, MergeTreatsInvalidAsEmpty)
{
  OvRect<float> invalid;
  invalid.merge(OvRect<float>(1, 2, 3, 4));
  EXPECT_EQ(invalid, OvRect<float>(1, 2, 3, 4));

  OvRect<float> valid(1, 2, 3, 4);
  valid.merge(OvRect<float>());
  EXPECT_EQ(valid, OvRect<float>(1, 2, 3, 4));
  // A single NaN component makes the argument invalid, so its valid origin (0, 0) must not pull
  // the result down to the left.
  valid.merge(OvRect<float>(0, 0, cNaN, 1));
  EXPECT_EQ(valid, OvRect<float>(1, 2, 3, 4));

  OvRect<double> both;
  both.merge(OvRect<double>());
  EXPECT_FALSE(both.isValid());

  // Integer rectangles have no invalid value: the null rectangle takes part as a point.
  OvRect<int> null;
  // The result spans from the point (0, 0) to the corner (2 + 1, 2 + 1), which gives the size 3 by
  // 3. Code that gathers bounds in an integer rectangle therefore has to start from a real one, or
  // the origin is included.
  null.merge(OvRect<int>(2, 2, 1, 1));
  EXPECT_EQ(null, OvRect<int>(0, 0, 3, 3));
}

// Touching at x = 10 still counts as meeting and leaves a width of 0. One unit further, at x = 11,
// the rectangles are apart and the null rectangle comes back.
TEST(OvRectTest, IntegerIntersection)
{
  const OvRect<int> a(0, 0, 10, 10);
  EXPECT_EQ(a.getIntersection(OvRect<int>(10, 0, 5, 5)), OvRect<int>(10, 0, 0, 5));
  EXPECT_EQ(a.getIntersection(OvRect<int>(11, 0, 5, 5)), OvRect<int>(0, 0, 0, 0));
  EXPECT_FALSE(a.isIntersectedBy(OvRect<int>(11, 0, 5, 5)));
}

TEST(OvRectTest, SegmentAgainstBorder)
{
  struct Case
  {
    OvVec2<float> a, b;
    int count;
    OvVec2<float> first, second;
  };
  // Lies off the border of the rectangle under test, so it cannot be mistaken for a hit. Entries
  // of the array beyond the returned count must still hold it.
  const OvVec2<float> unset(-99, -99);
  // Hits come in the order of the edges, not along the segment: the first two rows run in opposite
  // directions and expect the same points. Callers must not take the first point as the one
  // nearest to a.
  const std::vector<Case> cases = {
      // Right edge first, then left.
      {{-1, 5}, {11, 5}, 2, {10, 5}, {0, 5}},
      {{11, 5}, {-1, 5}, 2, {10, 5}, {0, 5}},
      {{5, -5}, {5, 15}, 2, {5, 0}, {5, 10}},
      {{5, 5}, {15, 5}, 1, {10, 5}, unset},
      {{5, 5}, {6, 6}, 0, unset, unset},
      {{20, 20}, {30, 0}, 0, unset, unset},
      // Through a corner: once per edge.
      {{-5, -5}, {5, 5}, 2, {0, 0}, {0, 0}},
      {{5, 15}, {15, 5}, 2, {10, 10}, {10, 10}},
      // Along the bottom edge: that edge is parallel, its two ends are hit on the next edges.
      {{-5, 0}, {15, 0}, 2, {10, 0}, {0, 0}},
      // Ending on the border.
      {{-5, 5}, {0, 5}, 1, {0, 5}, unset},
      {{-5, 5}, {cNaN, 5}, 0, unset, unset},
  };
  const OvRect<float> r(0, 0, 10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.a) + " -> " + text(c.b));
    OvVec2<float> points[2] = {unset, unset};
    EXPECT_EQ(r.isIntersectedBySegment(c.a, c.b, points), c.count);
    EXPECT_EQ(points[0], c.first);
    EXPECT_EQ(points[1], c.second);
  }
}

// Integer rectangles only hit where the segment truly meets an edge; truncating t and u
// would turn every parameter in (-1, 2) into 0 or 1 and report points off the border.
TEST(OvRectTest, IntegerSegmentAgainstBorder)
{
  struct Case
  {
    OvVec2<int> a, b;
    int count;
    OvVec2<int> first, second;
  };
  const OvVec2<int> unset(-99, -99);
  // From (-2, -2) to (-1, 2) the line crosses y = 0 at x = -1.5, which is -0.15 of the bottom edge
  // and truncates to 0, a false hit. From (5, -3) to (5, -1) it would need 1.5 times its length to
  // reach y = 0, which truncates to 1. Both rows must report nothing.
  const std::vector<Case> cases = {
      {{-1, 5}, {11, 5}, 2, {10, 5}, {0, 5}},
      {{5, -3}, {5, 3}, 1, {5, 0}, unset},
      {{5, -3}, {5, -1}, 0, unset, unset},
      {{5, 11}, {5, 12}, 0, unset, unset},
      {{-2, -2}, {-1, 2}, 0, unset, unset},
      // The hit at (1.5, 0) truncates toward zero.
      {{0, -1}, {3, 1}, 1, {1, 0}, unset},
      {{-4, -4}, {4, 4}, 2, {0, 0}, {0, 0}},
  };
  const OvRect<int> r(0, 0, 10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.a) + " -> " + text(c.b));
    OvVec2<int> points[2] = {unset, unset};
    EXPECT_EQ(r.isIntersectedBySegment(c.a, c.b, points), c.count);
    EXPECT_EQ(points[0], c.first);
    EXPECT_EQ(points[1], c.second);

    // The same rows run through the 64-bit instance, which must agree on the count and on the
    // first point.
    OvVec2<int64_t> wide[2] = {{-99, -99}, {-99, -99}};
    EXPECT_EQ(OvRect<int64_t>(0, 0, 10, 10)
                  .isIntersectedBySegment(OvVec2<int64_t>(c.a.x, c.a.y), OvVec2<int64_t>(c.b.x, c.b.y), wide),
              c.count);
    EXPECT_EQ(wide[0], OvVec2<int64_t>(c.first.x, c.first.y));
  }
}

TEST(OvRectTest, ClampSegment)
{
  struct Case
  {
    OvVec2<double> a, b;
    bool kept;
    OvVec2<double> outA, outB;
  };
  const OvVec2<double> unset(-99, -99);
  // Border points come before an inside end, in the edge order of isIntersectedBySegment; with
  // both ends inside, a and b come back as given. From (-10, 5) to (10, 0) the line meets x = 0
  // halfway, at y = 2.5. A rejected segment returns false and leaves both outputs alone.
  const std::vector<Case> cases = {
      // The border point comes first.
      {{5, 5}, {15, 5}, true, {10, 5}, {5, 5}},
      {{15, 5}, {5, 5}, true, {10, 5}, {5, 5}},
      {{1, 2}, {3, 4}, true, {1, 2}, {3, 4}},
      {{0, 0}, {10, 10}, true, {0, 0}, {10, 10}},
      {{-1, 5}, {11, 5}, true, {10, 5}, {0, 5}},
      {{-5, 5}, {-1, 5}, false, unset, unset},
      {{20, 20}, {30, 0}, false, unset, unset},
      // Through a corner, which lies on two edges: the clipped part keeps its length.
      {{-2, -2}, {6, 6}, true, {0, 0}, {6, 6}},
      {{8, 8}, {12, 12}, true, {10, 10}, {8, 8}},
      {{4, 9}, {12, -3}, true, {10, 0}, {4, 9}},
      {{-10, 5}, {10, 0}, true, {10, 0}, {0, 2.5}},
      {{-3, 13}, {11, -1}, true, {10, 0}, {0, 10}},
      {{10, 10}, {-10, 5}, true, {10, 10}, {0, 7.5}},
  };
  const OvRect<double> r(0, 0, 10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.a) + " -> " + text(c.b));
    OvVec2<double> outA = unset;
    OvVec2<double> outB = unset;
    EXPECT_EQ(r.clampSegment(c.a, c.b, outA, outB), c.kept);
    EXPECT_EQ(outA, c.outA);
    EXPECT_EQ(outB, c.outB);
  }
}

// Rounding can leave a segment that passes a corner with one border point and neither end
// inside; the clipped segment is then that point, not an unwritten second end.
TEST(OvRectTest, ClampSegmentTouchingTheBorder)
{
  // The midpoint of a and b is about (0.1, 0.3), the lower left corner of r, and the falling line
  // touches r nowhere else. In exact arithmetic the corner would be hit on two edges. The
  // assertions below make sure that rounding really leaves one hit and no inside end, since
  // otherwise the final checks would exercise another path.
  const OvRect<float> r(0.1f, 0.3f, 0.7f, 0.9f);
  const OvVec2<float> a(2.71323442f, -0.319395244f);
  const OvVec2<float> b(-2.51323438f, 0.919395268f);
  ASSERT_FALSE(r.containsPoint(a));
  ASSERT_FALSE(r.containsPoint(b));
  OvVec2<float> points[2];
  ASSERT_EQ(r.isIntersectedBySegment(a, b, points), 1);

  OvVec2<float> outA(-99, -99);
  OvVec2<float> outB(-99, -99);
  EXPECT_TRUE(r.clampSegment(a, b, outA, outB));
  EXPECT_EQ(outA, points[0]);
  EXPECT_EQ(outB, points[0]);
}

TEST(OvRectTest, TextForm)
{
  EXPECT_EQ(text(OvRect<float>(1, 2.5f, 3, -4)), "1 2.5 3 -4");
  EXPECT_EQ(text(OvRect<int>(-1, 0, 640, 480)), "-1 0 640 480");

  // Any run of whitespace separates the numbers on input, while output writes single spaces.
  std::istringstream in("  7 -8\t9.5\n10");
  OvRect<double> r;
  EXPECT_TRUE(static_cast<bool>(in >> r));
  EXPECT_EQ(r, OvRect<double>(7, -8, 9.5, 10));

  // Below the 32-bit minimum, so the components must be read directly as 64-bit values.
  std::istringstream wide("-4000000000 1 2 3");
  OvRect<int64_t> w;
  EXPECT_TRUE(static_cast<bool>(wide >> w));
  EXPECT_EQ(w, OvRect<int64_t>(-4000000000LL, 1, 2, 3));

  std::istringstream shortInput("1 2 3");
  // Starts with values that differ from the input, so that a partial write of 1 2 3 before the
  // failure would show. Reading is all or nothing.
  OvRect<int> i(5, 6, 7, 8);
  EXPECT_FALSE(static_cast<bool>(shortInput >> i));
  EXPECT_EQ(i, OvRect<int>(5, 6, 7, 8));
}

// The float width and height setters store what they are given, negative or huge, and leave
// the origin and the other extent alone.
TEST(OvRectTest, WidthAndHeightSettersStoreTheValueAsGiven)
{
  // Covers a negative extent, an ordinary one, negative zero, a value near the largest float and
  // one below the smallest normal float.
  const float values[] = {-2.0f, 7.0f, -0.0f, 3.0e38f, 1e-40f};
  for (float value : values) {
    SCOPED_TRACE(value);
    OvRect<float> r(1.5f, -2.5f, 3.0f, 4.0f);
    r.setWidth(value);
    EXPECT_EQ(r, OvRect<float>(1.5f, -2.5f, value, 4.0f));
    // Equality cannot tell -0.0 from 0.0, so the sign bit is compared on its own.
    EXPECT_EQ(std::signbit(r.getWidth()), std::signbit(value));
    r.setHeight(value);
    EXPECT_EQ(r, OvRect<float>(1.5f, -2.5f, value, value));
    EXPECT_EQ(std::signbit(r.getHeight()), std::signbit(value));
  }
}
