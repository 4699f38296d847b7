/*
 * Checks the text form of field values in both directions, through OvField::toString and
 * OvField::fromString. The larger tests are tables of cases: a row holds a field or a type, the
 * input and the expected outcome, and a loop runs the same checks on each row. Writing is checked
 * first, then reading with its refusals, then round trips, which write a value, read it into a new
 * field of the same type and write it again. Refused texts are also counted through reports(),
 * whose messages add up within a test.
 */
#include "OvFieldTestFixture.h"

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

#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <locale>

namespace OvFoundation {
namespace {

// Adds nothing to its base and only gives these tests a suite name of their own.
class OvFieldStringConversionFixture : public OvFieldManagerFixture
{
};

// One row of the writing tests: the field is written with the given precision and flags and must
// give exactly the expected text.
struct ToStringCase
{
  const char* name;
  OvField field;
  // Without a notation flag this counts significant digits; with fixed or scientific it counts the
  // digits after the point. So 0.1 at precision 3 in fixed notation is "0.100", and 1500 at
  // precision 2 in scientific notation is "1.50e+03".
  int precision;
  int flags;
  std::string expected;
};

TEST_F(OvFieldStringConversionFixture, ToString)
{
  // The format flags have a type chosen by the standard library, while toString takes them as an
  // int, hence the casts.
  const int fixed = static_cast<int>(std::ios_base::fixed);
  const int scientific = static_cast<int>(std::ios_base::scientific);
  const int boolalpha = static_cast<int>(std::ios_base::boolalpha);
  // A default-constructed matrix is the identity, which the two matrix rows below rely on.
  OvMat3<float> identity;
  OvMat4<double> identity4;
  // Some expected texts differ from the constructor arguments because the value types adjust them.
  // The ray direction (0, 0, 4) is made unit length and prints as "0 0 1". The box size (-1, 0, 0)
  // has an item below zero, so the box is infinite and prints -1 three times. A default rectangle
  // holds four NaN items. The unsigned char 65 is written as the character "A", not as a number.
  const std::vector<ToStringCase> cases = {
      {"byte as a character", OvField(static_cast<unsigned char>(65)), 6, 0, "A"},
      {"blank character", OvField(' '), 6, 0, " "},
      {"NUL character", OvField('\0'), 6, 0, std::string(1, '\0')},
      {"boolean", OvField(true), 6, 0, "1"},
      {"boolean ignores boolalpha", OvField(true), 6, boolalpha, "1"},
      {"double default", OvField(0.1), 6, 0, "0.1"},
      {"double fixed", OvField(0.1), 6, fixed, "0.100000"},
      {"double fixed precision 3", OvField(0.1), 3, fixed, "0.100"},
      {"double scientific", OvField(1500.0), 2, scientific, "1.50e+03"},
      {"double precision 21", OvField(0.1), 21, 0, "0.100000000000000005551"},
      {"int ignores precision", OvField(7), 3, fixed, "7"},
      {"int64", OvField(std::numeric_limits<int64_t>::min()), 6, 0, "-9223372036854775808"},
      {"uint64", OvField(std::numeric_limits<uint64_t>::max()), 6, 0, "18446744073709551615"},
      {"float NaN", OvField(std::numeric_limits<float>::quiet_NaN()), 6, 0, "nan"},
      {"vec2f", OvField(OvVec2<float>(0.5f, -1.0f)), 6, 0, "0.5 -1"},
      {"vec3d fixed", OvField(OvVec3<double>(1, 2, 3)), 1, fixed, "1.0 2.0 3.0"},
      {"vec3i64", OvField(OvVec3<int64_t>(1, -2, 3)), 6, 0, "1 -2 3"},
      {"rectf default", OvField(OvRect<float>()), 6, 0, "nan nan nan nan"},
      {"recti", OvField(OvRect<int>(1, 2, 30, 40)), 6, 0, "1 2 30 40"},
      {"rayf", OvField(OvRay<float>(OvVec3<float>(1, 2.5f, -3), OvVec3<float>(0, 0, 4))), 6, 0, "1 2.5 -3 0 0 1"},
      {"boxd null", OvField(OvBox<double>()), 6, 0, "null"},
      {"boxf finite", OvField(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(4, 5, 6))), 6, 0, "1 2 3 4 5 6"},
      {"boxd infinite", OvField(OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(-1, 0, 0))), 1, fixed,
       "1.0 2.0 3.0 -1.0 -1.0 -1.0"},
      {"mat3 identity", OvField(identity), 6, 0, "[ 1 0 0]\n[ 0 1 0]\n[ 0 0 1]\n"},
      {"mat4 identity", OvField(identity4), 6, 0, "[ 1 0 0 0]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 0 0 0 1]\n"},
      {"quatd", OvField(OvQuat<double>(0.25, 0, 0, 1)), 6, 0, "0.25 0 0 1"},
      {"waypoint", OvField(OvWayPoint<float>(OvVec3<float>(1, 2, 3), 0.5f, OvVec3<float>(0, 0, 1))), 6, 0,
       "1 2 3 | 0.5 | 0 0 1"},
      {"colour default", OvField(OvColor()), 6, 0, "1 1 1 1"},
      {"string kept whole", OvField(std::string("  two words  ")), 2, fixed, "  two words  "},
  };
  for (const ToStringCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as false, so the check below proves that toString itself reported success.
    bool ok = false;
    EXPECT_EQ(c.field.toString(&ok, c.precision, c.flags), c.expected);
    EXPECT_TRUE(ok);
  }
}

// Of the format flags only the notation (fixed, scientific) reaches the stream: sign, base,
// case, point and alphabetic flags change no text, and the precision reaches every
// floating-point component of a composite value.
TEST_F(OvFieldStringConversionFixture, OnlyTheNotationFlagsTakeEffect)
{
  const int fixed = static_cast<int>(std::ios_base::fixed);
  const int scientific = static_cast<int>(std::ios_base::scientific);
  // Each of these flags would show in the text if it reached the stream. With hex, base and upper
  // case let through, 255 would be "0XFF"; with sign and point, 1.0 at precision 6 would be
  // "+1.00000".
  const int others = static_cast<int>(std::ios_base::showpos | std::ios_base::hex | std::ios_base::showbase |
                                      std::ios_base::uppercase | std::ios_base::showpoint | std::ios_base::boolalpha |
                                      std::ios_base::left);
  OvMat3<double> identity;
  // Rows that add fixed or scientific to the other flags show that the notation still works when
  // mixed with ignored ones. The lower-case "e" in "1.00e-01" shows that the upper-case flag was
  // dropped. Integers and the word "null" have no notation, so their text stays the same.
  const std::vector<ToStringCase> cases = {
      {"int in decimal", OvField(255), 6, others, "255"},
      {"uint64 in decimal", OvField(std::numeric_limits<uint64_t>::max()), 6, others, "18446744073709551615"},
      {"boolean as a digit", OvField(true), 6, others, "1"},
      {"character as it is", OvField('a'), 6, others, "a"},
      {"double without point or sign", OvField(1.0), 6, others, "1"},
      {"double scientific in lower case", OvField(0.1), 2, others | scientific, "1.00e-01"},
      {"float fixed without sign", OvField(2.5f), 1, others | fixed, "2.5"},
      {"vec3f fixed", OvField(OvVec3<float>(1, -2, 3)), 1, others | fixed, "1.0 -2.0 3.0"},
      {"quatd scientific", OvField(OvQuat<double>(0, 0, 0, 1)), 1, scientific, "0.0e+00 0.0e+00 0.0e+00 1.0e+00"},
      {"mat3 fixed", OvField(identity), 1, fixed, "[ 1.0 0.0 0.0]\n[ 0.0 1.0 0.0]\n[ 0.0 0.0 1.0]\n"},
      {"waypoint scientific", OvField(OvWayPoint<double>(OvVec3<double>(1, 2, 3), 0.5, OvVec3<double>(0, 0, 1))), 1,
       scientific, "1.0e+00 2.0e+00 3.0e+00 | 5.0e-01 | 0.0e+00 0.0e+00 1.0e+00"},
      {"box null whatever the notation", OvField(OvBox<float>()), 2, fixed, "null"},
      {"rect of integers ignores the notation", OvField(OvRect<int>(1, 2, 3, 4)), 1, others | fixed, "1 2 3 4"},
  };
  for (const ToStringCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    EXPECT_EQ(c.field.toString(&ok, c.precision, c.flags), c.expected);
    EXPECT_TRUE(ok);
  }
}

// One row of the reading tests: a field of the given type is default-constructed, then offered the
// text.
struct FromStringCase
{
  const char* name;
  // A reference is enough, as type_info objects live until the program ends. It makes a row
  // copyable but not assignable, and copying is all that building the vector needs.
  const std::type_info& type;
  std::string text;
  bool expectedResult;
  // The value after reading, in its default text form: a refused text leaves the default
  // value the field was made with.
  std::string expectedValue;
};

TEST_F(OvFieldStringConversionFixture, FromString)
{
  // A text is accepted only when one whole value uses it up, blanks around it aside: " 12\n" gives
  // 12, while " 12abc" and "4 5" are refused. Negative texts for unsigned types have rows of their
  // own because the C conversion would wrap "-1" to 18446744073709551615 without an error; "-0" is
  // still zero and passes. A lone blank is a valid character, though blanks around "x" are
  // skipped. Strings take the text as it is, so an empty one is a value for std::string but not
  // for a URL.
  const std::vector<FromStringCase> cases = {
      {"int from letters", typeid(int), "abc", false, "0"},
      {"int from nothing", typeid(int), "", false, "0"},
      {"int with trailing text", typeid(int), " 12abc", false, "0"},
      {"int with a second number", typeid(int), "4 5", false, "0"},
      {"int between blanks", typeid(int), " 12\n", true, "12"},
      {"negative int", typeid(int), "-7", true, "-7"},
      {"uint16 out of range", typeid(uint16_t), "70000", false, "0"},
      {"uint64 maximum", typeid(uint64_t), "18446744073709551615", true, "18446744073709551615"},
      {"uint16 negative", typeid(uint16_t), "-1", false, "0"},
      {"uint32 negative", typeid(uint32_t), " -7 ", false, "0"},
      {"uint64 negative", typeid(uint64_t), "-1", false, "0"},
      {"uint64 far below zero", typeid(uint64_t), "-99999999999999999999", false, "0"},
      {"uint32 minus zero", typeid(uint32_t), "-0", true, "0"},
      {"uint32 plus sign", typeid(uint32_t), "+4294967295", true, "4294967295"},
      {"int64 minimum", typeid(int64_t), "-9223372036854775808", true, "-9223372036854775808"},
      {"char with a second character", typeid(char), " xy", false, std::string(1, '\0')},
      {"char between blanks", typeid(char), " x\n", true, "x"},
      {"char blank alone", typeid(char), " ", true, " "},
      {"char from nothing", typeid(char), "", false, std::string(1, '\0')},
      {"byte is one character", typeid(unsigned char), "65", false, std::string(1, '\0')},
      {"byte", typeid(unsigned char), "A", true, "A"},
      {"boolean digit", typeid(bool), "1", true, "1"},
      {"boolean word", typeid(bool), "true", false, "0"},
      {"double", typeid(double), " 2.5 ", true, "2.5"},
      {"float NaN", typeid(float), "nan", true, "nan"},
      {"double negative infinity", typeid(double), "-inf", true, "-inf"},
      {"double sign only", typeid(double), "-", false, "0"},
      {"double bad word", typeid(double), "nope", false, "0"},
      {"vec3f missing component", typeid(OvVec3<float>), "1 2", false, "0 0 0"},
      {"vec3d with trailing text", typeid(OvVec3<double>), "1 2 3 trailing", false, "0 0 0"},
      {"vec3d", typeid(OvVec3<double>), "1 2 3", true, "1 2 3"},
      {"vec2i", typeid(OvVec2<int>), "-1 9", true, "-1 9"},
      {"quatf from nothing", typeid(OvQuat<float>), "", false, "0 0 0 1"},
      {"quatf from two numbers", typeid(OvQuat<float>), "1 2", false, "0 0 0 1"},
      {"quatd", typeid(OvQuat<double>), "1 2 3 4", true, "1 2 3 4"},
      {"mat4f plain numbers", typeid(OvMat4<float>), "1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1", true,
       "[ 1 0 0 5]\n[ 0 1 0 6]\n[ 0 0 1 7]\n[ 0 0 0 1]\n"},
      {"rectf from nothing", typeid(OvRect<float>), "", false, "nan nan nan nan"},
      {"rectd", typeid(OvRect<double>), "1 2 3 4", true, "1 2 3 4"},
      {"rayd keeps the direction", typeid(OvRay<double>), "0 0 0 0 0 2", true, "0 0 0 0 0 2"},
      {"rayf missing components", typeid(OvRay<float>), "1 2 3", false, "0 0 0 0 0 0"},
      {"boxd null", typeid(OvBox<double>), "null", true, "null"},
      {"boxd finite", typeid(OvBox<double>), "1 2 3 4 5 6", true, "1 2 3 4 5 6"},
      {"boxf negative size", typeid(OvBox<float>), "1 2 3 4 -5 6", true, "1 2 3 -1 -1 -1"},
      {"boxd minus zero size", typeid(OvBox<double>), "0 0 0 -0 1 1", true, "0 0 0 0 1 1"},
      {"boxd word in another case", typeid(OvBox<double>), "NULL", false, "null"},
      {"mat3d with brackets", typeid(OvMat3<double>), "[ 1 2 3]\n[ 4 5 6]\n[ 7 8 9]\n", true,
       "[ 1 2 3]\n[ 4 5 6]\n[ 7 8 9]\n"},
      {"waypoint", typeid(OvWayPoint<double>), "1 2 3 | 0.5 | 0 0 1", true, "1 2 3 | 0.5 | 0 0 1"},
      {"colour", typeid(OvColor), "0.5 0.25 0 1", true, "0.5 0.25 0 1"},
      {"url from nothing", typeid(OvURL), "", false, ""},
      {"string kept whole", typeid(std::string), "  two words  ", true, "  two words  "},
      {"empty string", typeid(std::string), "", true, ""},
  };
  // In the box rows, the size (4, -5, 6) has one item below zero and makes the box infinite,
  // printed as -1 -1 -1, while -0 is not below zero and keeps it finite. The double ray keeps its
  // direction of length 2: reading text does not normalise, unlike the constructor used in the
  // writing test. Matrices are read with or without brackets and written with them.
  for (const FromStringCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvField field(c.type);
    // An unregistered type would give an empty field, which refuses every text. Stopping here
    // keeps that from looking like a conversion error.
    ASSERT_FALSE(field.isEmpty());
    // Messages of earlier rows are still in the list, so only the growth during this row is
    // compared.
    const size_t reportsBefore = reports().size();
    EXPECT_EQ(field.fromString(c.text), c.expectedResult);
    // Reading changes the value but never the type of the field, whether the text is accepted or
    // refused.
    EXPECT_TRUE(field.getRTTIType() == c.type);
    EXPECT_EQ(field.toString(), c.expectedValue);
    // Each refusal is reported once.
    EXPECT_EQ(reports().size() - reportsBefore, c.expectedResult ? 0u : 1u);
  }
}

TEST_F(OvFieldStringConversionFixture, ARefusedTextLeavesThePreviousValue)
{
  // The starting value is not the default 0, so a field that was reset can be told from one that
  // was left alone. The table above cannot show this, since its fields start at their defaults.
  OvField number(7);
  EXPECT_FALSE(number.fromString("abc"));
  EXPECT_EQ(number.getValue<int>(), 7);

  // A string field accepts the text, which shows that an accepted value replaces the old one and
  // adds no message to the list checked below.
  OvField text(std::string("old"));
  EXPECT_TRUE(text.fromString("new"));
  EXPECT_EQ(text.getValue<std::string>(), "new");

  // Three different components, none of them zero, would reveal a vector that was cleared or
  // partly overwritten.
  OvField vector(OvVec3<double>(7, 8, 9));
  EXPECT_FALSE(vector.fromString(""));
  EXPECT_TRUE(vector.getValue<OvVec3<double>>() == OvVec3<double>(7, 8, 9));

  // Exactly two messages, in the order of the refusals. Each quotes the refused text and names the
  // field type as registered, such as "OvInt32Field" for int.
  EXPECT_EQ(reports(), (std::vector<std::string>{"OvField::fromString => The text \"abc\" holds no whole value of "
                                                 "\"OvInt32Field\"; the field keeps its value.",
                                                 "OvField::fromString => The text \"\" holds no whole value of "
                                                 "\"OvVec3dField\"; the field keeps its value."}));
}

TEST_F(OvFieldStringConversionFixture, FloatingTextRoundTrips)
{
  // Covers a fraction with no exact binary form, very small and very large exponents, and both
  // infinities, which are written as words.
  const std::vector<double> values = {0.1, -1e-300, 1e300, std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
  for (double value : values) {
    SCOPED_TRACE(value);
    OvField field(value);
    // Seventeen significant digits are enough to identify any double. Here 0.1 becomes
    // "0.10000000000000001", which reads back as the same number.
    const std::string text = field.toString(nullptr, 17, 0);
    OvField read(typeid(double));
    EXPECT_TRUE(read.fromString(text));
    EXPECT_EQ(read.getValue<double>(), value);
  }
  // NaN is kept out of the loop because it is unequal to itself, so EXPECT_EQ would fail even
  // after a correct read. The negated NaN checks that a sign, if one is written, does not stop the
  // text from being read.
  OvField nan(typeid(double));
  EXPECT_TRUE(nan.fromString(OvField(-std::numeric_limits<double>::quiet_NaN()).toString()));
  EXPECT_TRUE(std::isnan(nan.getValue<double>()));
}

// One row of the round-trip tests; the expected text is not listed, as it comes from the field
// itself.
struct RoundTripCase
{
  const char* name;
  OvField field;
  // NaN components make a value unequal to itself; such values are compared by their text.
  bool comparable;
};

// Each value written at 17 digits reads back from its text and is written the same again.
void expectTextRoundTrips(const std::vector<RoundTripCase>& cases)
{
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The digits that a double needs are used for floats as well, for which nine would do.
    const std::string text = c.field.toString(nullptr, 17, 0);
    // The type comes from the source field, so the reader has to accept what the writer of that
    // same type produces.
    OvField read(c.field.getRTTIType());
    // In this helper a failed assertion leaves only the helper, so the remaining rows are skipped
    // but the calling test goes on.
    ASSERT_FALSE(read.isEmpty());
    EXPECT_TRUE(read.fromString(text)) << text;
    // Comparing the texts covers what equality cannot. NaN is unequal to itself but has a stable
    // text, and a lost minus sign would go unseen because -0.0 == 0.0, while "-0" and "0" differ.
    EXPECT_EQ(read.toString(nullptr, 17, 0), text);
    if (c.comparable) {
      EXPECT_TRUE(read == c.field) << text;
    }
  }
}

// Every value written with enough digits reads back as a value that is written the same,
// not-a-number and infinite components of the composite types included.
TEST_F(OvFieldStringConversionFixture, CompositeTextRoundTrips)
{
  // Short names for the special values, in float and double, since each composite type is built
  // from items of exactly its own type.
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const float infF = std::numeric_limits<float>::infinity();
  const double nanD = std::numeric_limits<double>::quiet_NaN();
  const double infD = std::numeric_limits<double>::infinity();
  OvMat3<double> matrix3;
  // Single elements are replaced in identity matrices, so the special values stand among ordinary
  // ones and a shifted or swapped element would show in the text.
  matrix3(1, 2) = infD;
  matrix3(2, 0) = -0.0;
  OvMat4<float> matrix4;
  // This NaN is why the "mat4f" row is marked as not comparable.
  matrix4(0, 3) = nanF;
  // Below the smallest normal float, about 1.18e-38, so this element is subnormal.
  matrix4(3, 0) = 1e-38f;
  OvColor colour;
  colour.setValue(0.1f, infF, 0, 1);
  // The rows marked false are those with a NaN item, including the default rectangle. The infinite
  // box is written with the size -1 -1 -1, and those negative items make it infinite again when
  // read. The ray direction already has unit length, so the constructor leaves it as it is. The
  // largest int64_t has 19 digits, more than a double can hold exactly, so a detour through
  // floating point would change it.
  const std::vector<RoundTripCase> cases = {
      {"vec2f", OvField(OvVec2<float>(0.1f, -infF)), true},
      {"vec2d", OvField(OvVec2<double>(nanD, 1e-310)), false},
      {"vec3f", OvField(OvVec3<float>(infF, -0.0f, 3.4e38f)), true},
      {"vec3d", OvField(OvVec3<double>(0.1, -infD, 1e308)), true},
      {"vec3i64", OvField(OvVec3<int64_t>(std::numeric_limits<int64_t>::min(), 0, 1)), true},
      {"quatf", OvField(OvQuat<float>(nanF, 0, 0, 1)), false},
      {"quatd", OvField(OvQuat<double>(0.1, 0.2, infD, 0.3)), true},
      {"rectf default", OvField(OvRect<float>()), false},
      {"rectd", OvField(OvRect<double>(-infD, 0, infD, 1)), true},
      {"recti64", OvField(OvRect<int64_t>(1, -2, std::numeric_limits<int64_t>::max(), 4)), true},
      {"rayd", OvField(OvRay<double>(OvVec3<double>(infD, 0, 0), OvVec3<double>(0, 0, 1))), true},
      {"boxf", OvField(OvBox<float>(OvVec3<float>(-infF, 0.1f, 0), OvVec3<float>(1, 2, infF))), true},
      {"boxd infinite", OvField(OvBox<double>(OvVec3<double>(nanD, 1, 2), OvVec3<double>(-1, -1, -1))), false},
      {"mat3d", OvField(matrix3), true},
      {"mat4f", OvField(matrix4), false},
      {"waypointd", OvField(OvWayPoint<double>(OvVec3<double>(0.1, 0, 0), infD, OvVec3<double>(0, -infD, 0))), true},
      {"waypointf", OvField(OvWayPoint<float>(OvVec3<float>(0, 0, 0), nanF, OvVec3<float>(0, 0, 1))), false},
      {"colour", OvField(colour), true},
  };
  expectTextRoundTrips(cases);
}

// The same for the scalar and text values: extremes, signed zeros and subnormal numbers keep
// every bit at 17 digits, and strings keep quotes, separators, line ends, NUL and UTF-8.
TEST_F(OvFieldStringConversionFixture, ScalarTextRoundTrips)
{
  // The string is built with an explicit length of 17 bytes because it contains a NUL: without the
  // length, the constructor would stop after 13 bytes and drop the NUL and "end". The two bytes
  // before the NUL are one UTF-8 character. The byte 0xe9 alone is not valid UTF-8 and must still
  // pass through unchanged as a single character. The largest double tests that rounding to 17
  // digits does not push the text beyond the range when it is read.
  const std::vector<RoundTripCase> cases = {
      {"float minus zero", OvField(-0.0f), true},
      {"float smallest subnormal", OvField(std::numeric_limits<float>::denorm_min()), true},
      {"float largest", OvField(-std::numeric_limits<float>::max()), true},
      {"float tenth", OvField(0.1f), true},
      {"float infinity", OvField(std::numeric_limits<float>::infinity()), true},
      {"double minus zero", OvField(-0.0), true},
      {"double smallest subnormal", OvField(std::numeric_limits<double>::denorm_min()), true},
      {"double smallest normal", OvField(std::numeric_limits<double>::min()), true},
      {"double largest", OvField(std::numeric_limits<double>::max()), true},
      {"double third", OvField(1.0 / 3.0), true},
      {"double NaN", OvField(std::numeric_limits<double>::quiet_NaN()), false},
      {"int16 minimum", OvField(std::numeric_limits<int16_t>::min()), true},
      {"uint16 maximum", OvField(std::numeric_limits<uint16_t>::max()), true},
      {"int32 minimum", OvField(std::numeric_limits<int32_t>::min()), true},
      {"uint32 maximum", OvField(std::numeric_limits<uint32_t>::max()), true},
      {"int64 minimum", OvField(std::numeric_limits<int64_t>::min()), true},
      {"uint64 maximum", OvField(std::numeric_limits<uint64_t>::max()), true},
      {"boolean false", OvField(false), true},
      {"character", OvField('"'), true},
      {"byte above 127", OvField(static_cast<unsigned char>(0xe9)), true},
      {"string", OvField(std::string("\"a, b\"; c\n\t\xc3\xa9\0end", 17)), true},
  };
  expectTextRoundTrips(cases);
}

TEST_F(OvFieldStringConversionFixture, UrlRoundTrips)
{
  // Starts from a default URL, so the parts checked below can only come from the text.
  OvField url(typeid(OvURL));
  // The checks that follow need a parsed URL, so a refusal ends the test here.
  ASSERT_TRUE(url.fromString("http://example.com/some/path"));
  EXPECT_EQ(url.getValue<OvURL>().getScheme(), "http");
  EXPECT_EQ(url.getValue<OvURL>().getHost(), "example.com");
  // The text is put together again from the URL and must match the input exactly, with nothing
  // added or dropped.
  EXPECT_EQ(url.toString(), "http://example.com/some/path");
}

// A global locale with a decimal comma and digit grouping must not reach the conversions.
struct CommaPunctuation : std::numpunct<char>
{
  // The comma and point swap their usual roles, so a conversion that used this locale would treat
  // the point in "2.5" as a group separator.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds one byte of value 3, not the digit: groups of three, repeated towards the
  // left. With it 12345.5 would be written as "12.345,5".
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(OvFieldStringConversionFixture, NumbersUseTheClassicLocale)
{
  // The locale owns the new facet and deletes it with its last copy. Streams created from here on
  // start with this global locale unless they are given another one, so both conversions must run
  // before it is put back.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
  // Five digits before the point are enough for a group separator to appear if grouping were
  // applied.
  OvField number(12345.5);
  const std::string text = number.toString();
  OvField read(typeid(double));
  const bool ok = read.fromString("2.5");
  // Restored before the checks, so that failure messages and later tests are not formatted with
  // the comma locale. The results are therefore kept in local variables until then.
  std::locale::global(previous);

  EXPECT_EQ(text, "12345.5");
  EXPECT_TRUE(ok);
  EXPECT_EQ(read.getValue<double>(), 2.5);
}

} // namespace
} // namespace OvFoundation
