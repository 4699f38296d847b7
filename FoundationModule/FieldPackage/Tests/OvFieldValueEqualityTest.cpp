/*
 * Checks operator== and operator!= of OvField with a table of value pairs, each compared in both
 * orders, followed by a check of fields compared with themselves. The rows fix the rules: values
 * match without tolerance, the held type counts as well as the value, NaN is never equal, and
 * minus zero equals zero. The helpers at the top build values whose numbers agree while their
 * inner state differs, or the reverse, so that a bytewise comparison would fail.
 */
#include "OvFieldTestFixture.h"

#include "FieldPackage/OvFieldValueEquality.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <limits>

namespace OvFoundation {
namespace {

class OvFieldValueEqualityFixture : public OvFieldManagerFixture
{
};

// A NaN for each precision, since float and double fields hold different types and need their own
// rows.
const float cNaNf = std::numeric_limits<float>::quiet_NaN();
const double cNaN = std::numeric_limits<double>::quiet_NaN();

// `expected` is the answer to a == b; the loop derives the reversed and the != results from it, so
// a row states it once.
struct EqualityCase
{
  const char* name;
  OvField a;
  OvField b;
  bool expected;
};

// Position and direction stay fixed, so two waypoints made here can differ in their time alone.
OvWayPoint<double> makeWayPoint(double time)
{
  return OvWayPoint<double>(OvVec3<double>(1, 2, 3), time, OvVec3<double>(0, 0, 1));
}

TEST_F(OvFieldValueEqualityFixture, ValuesCompareExactly)
{
  OvMat3<float> identity;
  OvMat3<float> touched;
  // An identity already holds 0 at (1, 2), so this write changes no element, only what the matrix
  // notes about itself. The row expects equality, so elements must decide.
  touched(1, 2) = 0.0f;
  OvMat3<float> unflaggedNaN;
  unflaggedNaN(0, 0) = cNaNf;
  OvMat4<double> identity4;
  OvMat4<double> scaled4;
  scaled4(0, 0) = 2.0;
  // The centre is given before setNull, and the rows expect it to count still: null boxes at 1 and
  // 1 are equal, those at 0 and 1 are not.
  auto nullBoxAt = [](double x) {
    OvBox<double> box(OvVec3<double>(x, 0, 0), OvVec3<double>());
    box.setNull();
    return box;
  };
  auto infiniteBoxAt = [](double x) { return OvBox<double>(OvVec3<double>(x, 0, 0), OvVec3<double>(-1, -1, -1)); };
  // Finite, with the centre and extents of infiniteBoxAt(1).
  OvBox<double> negativeBox(OvVec3<double>(-1, 0, 0), OvVec3<double>(1, 1, 1));
  // Scaling by -1 turns centre (-1, 0, 0) into (1, 0, 0) and extents (1, 1, 1) into (-1, -1, -1).
  // Passing those extents to the constructor would give an infinite box, as in infiniteBoxAt.
  negativeBox.scale(OvVec3<double>(-1, -1, -1));
  // Some rows look odd but are meant: rays with directions (0, 0, 1) and (0, 0, 3) are equal
  // because length does not count, and an empty field differs from one holding an empty string.
  const std::vector<EqualityCase> cases = {
      {"same int", OvField(1), OvField(1), true},
      {"int and unsigned", OvField(1), OvField(1u), false},
      {"int64 and uint64", OvField(int64_t(1)), OvField(uint64_t(1)), false},
      {"char and byte", OvField('A'), OvField(static_cast<unsigned char>('A')), false},
      {"bool", OvField(true), OvField(true), true},
      {"float NaN", OvField(cNaNf), OvField(cNaNf), false},
      {"double NaN", OvField(cNaN), OvField(cNaN), false},
      {"minus zero", OvField(-0.0), OvField(0.0), true},
      {"vec2f", OvField(OvVec2<float>(1, 2)), OvField(OvVec2<float>(1, 2)), true},
      {"vec2f differs in y", OvField(OvVec2<float>(1, 2)), OvField(OvVec2<float>(1, 3)), false},
      {"vec2f NaN", OvField(OvVec2<float>(1, cNaNf)), OvField(OvVec2<float>(1, cNaNf)), false},
      {"vec3d", OvField(OvVec3<double>(1, 2, 3)), OvField(OvVec3<double>(1, 2, 3)), true},
      {"vec3d NaN", OvField(OvVec3<double>(cNaN, 2, 3)), OvField(OvVec3<double>(cNaN, 2, 3)), false},
      {"vec3i64", OvField(OvVec3<int64_t>(1, 2, 3)), OvField(OvVec3<int64_t>(1, 2, 4)), false},
      {"rectf default is NaN", OvField(OvRect<float>()), OvField(OvRect<float>()), false},
      {"recti", OvField(OvRect<int>(1, 2, 3, 4)), OvField(OvRect<int>(1, 2, 3, 4)), true},
      {"rayd", OvField(OvRay<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(0, 0, 1))),
       OvField(OvRay<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(0, 0, 3))), true},
      {"rayf NaN origin", OvField(OvRay<float>(OvVec3<float>(cNaNf, 0, 0), OvVec3<float>(0, 0, 1))),
       OvField(OvRay<float>(OvVec3<float>(cNaNf, 0, 0), OvVec3<float>(0, 0, 1))), false},
      {"null boxes at other centres", OvField(OvBox<double>()), OvField(nullBoxAt(1)), false},
      {"null boxes at one centre", OvField(nullBoxAt(1)), OvField(nullBoxAt(1)), true},
      {"infinite boxes at other centres", OvField(infiniteBoxAt(0)), OvField(infiniteBoxAt(1)), false},
      {"finite and infinite box", OvField(negativeBox), OvField(infiniteBoxAt(1)), false},
      {"boxf", OvField(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(1, 1, 1))),
       OvField(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(1, 1, 1))), true},
      {"rectd minus zero", OvField(OvRect<double>(-0.0, 0, 1, 1)), OvField(OvRect<double>(0, 0, 1, 1)), true},
      {"mat3 identity, one flag cleared", OvField(identity), OvField(touched), true},
      {"mat3 NaN unflagged", OvField(unflaggedNaN), OvField(unflaggedNaN), false},
      {"mat4 identities", OvField(identity4), OvField(OvMat4<double>()), true},
      {"mat4 differs", OvField(identity4), OvField(scaled4), false},
      {"quatf", OvField(OvQuat<float>(0, 0, 0, 1)), OvField(OvQuat<float>()), true},
      {"quatd NaN", OvField(OvQuat<double>(0, 0, cNaN, 1)), OvField(OvQuat<double>(0, 0, cNaN, 1)), false},
      {"waypoint", OvField(makeWayPoint(0.5)), OvField(makeWayPoint(0.5)), true},
      {"waypoint time", OvField(makeWayPoint(0.5)), OvField(makeWayPoint(0.25)), false},
      {"waypoint NaN time", OvField(makeWayPoint(cNaN)), OvField(makeWayPoint(cNaN)), false},
      {"colour", OvField(OvColor(1, 0, 0, 1)), OvField(OvColor(1, 0, 0, 1)), true},
      {"colour alpha", OvField(OvColor(1, 0, 0, 1)), OvField(OvColor(1, 0, 0, 0.5f)), false},
      {"url", OvField(OvURL("http://a.b/c")), OvField(OvURL("http://a.b/c")), true},
      {"url path", OvField(OvURL("http://a.b/c")), OvField(OvURL("http://a.b/d")), false},
      {"string", OvField(std::string("abc")), OvField(std::string("abc")), true},
      {"string length", OvField(std::string("abc")), OvField(std::string("abc ")), false},
      {"empty and empty", OvField(), OvField(), true},
      {"empty and value", OvField(), OvField(std::string()), false},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.expected);
    // The reversed order catches a comparison that depends on which side holds the value, as with
    // an empty field against a string.
    EXPECT_EQ(c.b == c.a, c.expected);
    EXPECT_EQ(c.a != c.b, !c.expected);
  }
}

// Here both operands are the same object, which the table never has: a shortcut that compares
// addresses first would pass every row there and fail here.
TEST_F(OvFieldValueEqualityFixture, NaNFieldIsUnequalToItself)
{
  OvField nan(cNaN);
  EXPECT_FALSE(nan == nan);
  // One NaN component, in the middle, is enough to make the whole vector unequal to itself.
  OvField vector(OvVec3<float>(0, cNaNf, 0));
  EXPECT_FALSE(vector == vector);
}

} // namespace
} // namespace OvFoundation
