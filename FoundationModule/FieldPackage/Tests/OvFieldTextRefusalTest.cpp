/*
 * Tests that OvField::fromString takes a text only when all of it forms a value of the field's
 * type, and otherwise keeps the old value and makes a report. Most tests list rows built by
 * accepted() and refused() and hand them to check(), which reads each text into a copy of the
 * row's starting field and compares value, type and reports. The reports come from the recording
 * handler of the base fixture and pile up during a test, so check() compares counts before and
 * after each read. The last two tests work without such rows: one fixes the exact wording of
 * reports, the other writes values out and reads them back.
 */
#include "OvFieldTestFixture.h"

#include "AnimationPackage/OvEnumerationFieldTypes.h"
#include "AnimationPackage/OvSequence.h"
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
#include "ObjectPackage/OvVersion.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace OvFoundation {
namespace OvFieldTextRefusalTestCases {

// The built-in field types, and the library's date, time, version and enumeration field types
// as its start registers them.
class OvFieldTextRefusalFixture : public OvFieldManagerFixture
{
protected:
  void SetUp() override
  {
    // The base set-up has to run first, because it installs the recorder and starts the manager
    // that the registrations below go to.
    OvFieldManagerFixture::SetUp();
    // Without its registration, a field made from typeid(OvDate) would be empty, and the round
    // trip test would stop at its assertion. The string given here names the type in the manager.
    manager().addType<OvDate>("OvDateField");
    manager().addType<OvTime>("OvTimeField");
    manager().addType<OvDateTime>("OvDateTimeField");
    manager().addType<OvVersion>("OvVersionField");
    initializeEnumerationFieldTypes(manager());
  }
};

struct TextCase
{
  std::string name;
  // The field the text is read into; a refused text must leave it exactly so.
  OvField before;
  std::string text;
  // Besides the expected return value, this chooses the report check: no new report for true, at
  // least one for false.
  bool accepted;
  // The value after an accepted text.
  OvField after;
};

// Choose a before that differs from after; if they were equal, a read that returned true without
// storing anything would pass.
TextCase accepted(const std::string& name, const OvField& before, const std::string& text, const OvField& after)
{
  return {name, before, text, true, after};
}

TextCase refused(const std::string& name, const OvField& before, const std::string& text)
{
  // The starting field doubles as the expected one, so check() can compare with after whether the
  // text was taken or not.
  return {name, before, text, false, before};
}

// Gives the complete report for comparison by equality. The caller passes the text as the report
// shows it, already escaped and cut, because nothing is converted here.
std::string reportFor(const std::string& shownText, const std::string& identifier)
{
  return "OvField::fromString => The text \"" + shownText + "\" holds no whole value of \"" + identifier +
         "\"; the field keeps its value.";
}

// Values are compared by their text at full precision as well as by equality, so that NaN
// components, signed zeros and the matrices' flags count too.
std::string fullText(const OvField& field)
{
  // Seventeen significant digits tell any two finite doubles apart, and so any two floats. With
  // six digits, 0.1 and 0.10000001 would both come out as 0.1 and a wrong value could pass.
  return field.toString(nullptr, 17, 0);
}

class OvFieldTextRefusalTable : public OvFieldTextRefusalFixture
{
protected:
  // An EXPECT failure lets the remaining checks and rows go on, but a failed ASSERT returns from
  // this function and skips the rows that are left. The ASSERT macros also need the function to
  // return void.
  void check(const std::vector<TextCase>& cases)
  {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(c.name);
      // An empty starting field refuses text for want of a type, so such a row would prove nothing
      // about the text itself.
      ASSERT_FALSE(c.before.isEmpty());
      const std::string identifier = manager().getIdentifier(c.before);
      // The read goes into a copy, which leaves c.before untouched as the reference for the type
      // check below.
      OvField field(c.before);
      const size_t reportsBefore = reports().size();
      EXPECT_EQ(field.fromString(c.text), c.accepted) << '"' << c.text << '"';
      EXPECT_TRUE(field.getRTTIType() == c.before.getRTTIType());
      EXPECT_EQ(fullText(field), fullText(c.after));
      // A value holding NaN does not equal itself, so equality cannot be asked of it. In the
      // "float NaN" row this condition is false and the text comparison above settles the value
      // alone.
      if (c.after == c.after) {
        EXPECT_TRUE(field == c.after);
      }
      if (c.accepted) {
        EXPECT_EQ(reports().size(), reportsBefore);
      } else {
        // This must be an ASSERT, since back() on an empty vector is undefined. More than one new
        // report is allowed, but the last has to be the one from fromString.
        ASSERT_GT(reports().size(), reportsBefore);
        const std::string& report = reports().back();
        // Only the start and the end of the report are checked for table rows. The text between
        // them may be escaped or cut, and the exact form is left to TheReportShowsTheText.
        const std::string ending = "\" holds no whole value of \"" + identifier + "\"; the field keeps its value.";
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for the right prefix and npos for anything else.
        EXPECT_EQ(report.rfind("OvField::fromString => The text \"", 0), 0u) << report;
        EXPECT_GE(report.size(), ending.size());
        // The minimum keeps the start position in range. A report of 10 characters gives 10 - 10 =
        // 0 and a plain mismatch, whereas subtracting the longer ending would wrap around and make
        // substr throw.
        EXPECT_EQ(report.substr(report.size() - std::min(report.size(), ending.size())), ending);
      }
    }
  }
};

// Blanks around a value are skipped, but nothing else may surround it. For a char this needs care:
// " x \n" gives 'x', a single blank is the value itself, and two blanks are refused because they
// are neither. Integer texts are decimal, may carry a plus sign, and must lie within the type's
// own range.
TEST_F(OvFieldTextRefusalTable, Scalars)
{
  // The starting values differ from the results of the accepted rows and from the default of their
  // type, so a refused text that reset the field to zero would show.
  const OvField c('q');
  // A byte is read as a character and not as a number: "A" gives the value 65, while "65" is two
  // characters and is refused.
  const OvField b(static_cast<unsigned char>('q'));
  const OvField i16(static_cast<int16_t>(7));
  // For the unsigned types a minus sign must lead to a refusal. The C library's strtoul family
  // accepts "-1" and wraps it to the highest value, so relying on its result alone would let the
  // text through.
  const OvField u16(static_cast<uint16_t>(7));
  const OvField i32(7);
  const OvField u32(7u);
  // The refused text 9223372036854775808 is 2^63, one more than the highest int64_t. The same
  // number would fit the uint64_t field below, whose own limit is 18446744073709551615.
  const OvField i64(static_cast<int64_t>(7));
  const OvField u64(static_cast<uint64_t>(7));
  // It starts as true so that reading "0" is a visible change. Words are not understood, and "2"
  // is refused where a conversion by "not zero" would have given true.
  const OvField t(true);
  // The text "1e39" is a good double but lies above the highest float, about 3.4e38. It has to be
  // refused, whereas reading a double and narrowing it could store infinity. Infinity is accepted
  // when the text spells it out, as in "-inf".
  const OvField f(2.5f);
  const OvField d(2.5);
  check({
      accepted("char", c, "x", OvField('x')),
      accepted("char between blanks", c, " x \n", OvField('x')),
      accepted("char that is a blank", c, " ", OvField(' ')),
      accepted("char that is a NUL", c, std::string(1, '\0'), OvField('\0')),
      refused("char with trailing text", c, "xy"),
      refused("char from blanks only", c, "  "),
      refused("char from nothing", c, ""),
      accepted("byte", b, "A", OvField(static_cast<unsigned char>('A'))),
      refused("byte as a number", b, "65"),
      refused("byte from nothing", b, ""),

      accepted("int16 lowest", i16, "-32768", OvField(static_cast<int16_t>(-32768))),
      accepted("int16 between blanks", i16, "\t12 \n", OvField(static_cast<int16_t>(12))),
      refused("int16 out of range", i16, "32768"),
      refused("int16 with trailing text", i16, "12abc"),
      refused("int16 from nothing", i16, ""),
      accepted("uint16 highest", u16, "65535", OvField(static_cast<uint16_t>(65535))),
      refused("uint16 out of range", u16, "65536"),
      refused("uint16 negative", u16, "-1"),
      refused("uint16 with a second number", u16, "4 5"),
      accepted("int32 lowest", i32, "-2147483648", OvField(std::numeric_limits<int32_t>::min())),
      accepted("int32 with plus sign", i32, "+12", OvField(12)),
      refused("int32 out of range", i32, "2147483648"),
      refused("int32 in hexadecimal", i32, "0x10"),
      refused("int32 with a fraction", i32, "1.5"),
      refused("int32 from letters", i32, "abc"),
      refused("int32 from nothing", i32, ""),
      refused("int32 from blanks only", i32, " \n"),
      accepted("uint32 highest", u32, "4294967295", OvField(4294967295u)),
      refused("uint32 out of range", u32, "4294967296"),
      refused("uint32 negative", u32, " -7 "),
      accepted("int64 lowest", i64, "-9223372036854775808", OvField(std::numeric_limits<int64_t>::min())),
      refused("int64 out of range", i64, "9223372036854775808"),
      refused("int64 with trailing text", i64, "12;"),
      accepted("uint64 highest", u64, "18446744073709551615", OvField(std::numeric_limits<uint64_t>::max())),
      refused("uint64 out of range", u64, "18446744073709551616"),
      refused("uint64 negative", u64, "-1"),

      accepted("boolean digit", t, "0", OvField(false)),
      accepted("boolean between blanks", t, " 0\n", OvField(false)),
      refused("boolean word", t, "false"),
      refused("boolean out of range", t, "2"),
      refused("boolean with trailing text", t, "0x"),
      refused("boolean from nothing", t, ""),

      accepted("float", f, "0.25", OvField(0.25f)),
      accepted("float minus zero", f, "-0", OvField(-0.0f)),
      accepted("float minus infinity", f, "-inf", OvField(-std::numeric_limits<float>::infinity())),
      accepted("float NaN", f, "nan", OvField(std::numeric_limits<float>::quiet_NaN())),
      accepted("float between blanks", f, " 0.25\r\n", OvField(0.25f)),
      refused("float out of range", f, "1e39"),
      refused("float with a suffix", f, "1.5f"),
      refused("float with a second number", f, "1 2"),
      refused("float infinity with trailing text", f, "infinite"),
      refused("float sign only", f, "-"),
      refused("float from nothing", f, ""),
      accepted("double", d, "-1e-300", OvField(-1e-300)),
      accepted("double highest", d, "1.7976931348623157e308", OvField(std::numeric_limits<double>::max())),
      refused("double out of range", d, "1e309"),
      refused("double with a comma", d, "2,5"),
      refused("double from nothing", d, ""),

      // A string takes every text whole, white space and all.
      accepted("string", OvField(std::string("old")), " 12abc \n", OvField(std::string(" 12abc \n"))),
      accepted("string from nothing", OvField(std::string("old")), "", OvField(std::string())),
  });
}

TEST_F(OvFieldTextRefusalTable, VectorsQuaternionsRectanglesRays)
{
  typedef OvVec2<float> V2f;
  typedef OvVec3<double> V3d;
  // The components differ from those in the refused texts, so a half-finished read is caught. With
  // "1 x" the field must still hold 7 8; storing each component as it was parsed would leave 1 8.
  const OvField v2f(V2f(7, 8));
  const OvField v2d(OvVec2<double>(7, 8));
  const OvField v2i(OvVec2<int>(7, 8));
  const OvField v2i64(OvVec2<int64_t>(7, 8));
  const OvField v3f(OvVec3<float>(7, 8, 9));
  const OvField v3d(V3d(7, 8, 9));
  const OvField v3i(OvVec3<int>(7, 8, 9));
  const OvField v3i64(OvVec3<int64_t>(7, 8, 9));
  const OvField qf(OvQuat<float>(0.5f, 0.5f, 0.5f, 0.5f));
  const OvField qd(OvQuat<double>(0.5, 0.5, 0.5, 0.5));
  const OvField rf(OvRect<float>(1, 2, 3, 4));
  const OvField rd(OvRect<double>(1, 2, 3, 4));
  // The same text, "5 6 7 8888888888", is refused for this field and accepted for the int64_t one,
  // because the last number is above 2147483647. Each component is thus held to the range of the
  // element type.
  const OvField ri(OvRect<int>(1, 2, 3, 4));
  const OvField ri64(OvRect<int64_t>(1, 2, 3, 4));
  OvRay<float> rayF;
  rayF.setOrigin(OvVec3<float>(7, 8, 9));
  rayF.setDirection(OvVec3<float>(0, 1, 0));
  OvRay<double> rayD;
  rayD.setOrigin(V3d(7, 8, 9));
  rayD.setDirection(V3d(0, 1, 0));
  // The text form takes the direction as it stands, unnormalised.
  std::string rayText = "1 2 3 0 0 2";
  // The expected ray comes from reading the text into a default ray. The accepted rows then read
  // it over a ray with other values, with and without blanks around it, and must arrive at the
  // same result.
  OvField readRayField(typeid(OvRay<double>));
  // If this read failed, the rows would compare against a default ray, so the test stops here.
  ASSERT_TRUE(readRayField.fromString(rayText));
  // The lowest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int
  // and would give the expression a wider type. In the "rectf NaN" row, a default OvRect<float>
  // holds four NaNs, so the text comparison decides it. The number of components must match
  // exactly: two numbers for a quaternion are refused just as five are.
  check({
      accepted("vec2f", v2f, "1 2", OvField(V2f(1, 2))),
      accepted("vec2f between blanks", v2f, " 1\t2\n", OvField(V2f(1, 2))),
      accepted("vec2f infinity and minus zero", v2f, "inf -0",
               OvField(V2f(std::numeric_limits<float>::infinity(), -0.0f))),
      refused("vec2f missing component", v2f, "1"),
      refused("vec2f extra component", v2f, "1 2 3"),
      refused("vec2f bad component", v2f, "1 x"),
      refused("vec2f out of range", v2f, "1 1e39"),
      refused("vec2f from nothing", v2f, ""),
      accepted("vec2d", v2d, "-1e300 1e-300", OvField(OvVec2<double>(-1e300, 1e-300))),
      refused("vec2d with trailing text", v2d, "1 2;"),
      accepted("vec2i", v2i, "-2147483648 2147483647", OvField(OvVec2<int>(-2147483647 - 1, 2147483647))),
      refused("vec2i out of range", v2i, "1 2147483648"),
      refused("vec2i with a fraction", v2i, "1 2.5"),
      accepted("vec2i64", v2i64, "9223372036854775807 0",
               OvField(OvVec2<int64_t>(std::numeric_limits<int64_t>::max(), 0))),
      refused("vec2i64 out of range", v2i64, "9223372036854775808 0"),

      accepted("vec3f", v3f, "1 2 3", OvField(OvVec3<float>(1, 2, 3))),
      refused("vec3f missing component", v3f, "1 2"),
      refused("vec3f from nothing", v3f, ""),
      accepted("vec3d between blanks", v3d, "\n1 2 3\n", OvField(V3d(1, 2, 3))),
      refused("vec3d with trailing text", v3d, "1 2 3 trailing"),
      refused("vec3d out of range", v3d, "1 1e309 3"),
      accepted("vec3i", v3i, "-1 0 1", OvField(OvVec3<int>(-1, 0, 1))),
      refused("vec3i bad component", v3i, "-1 zero 1"),
      accepted("vec3i64", v3i64, "1 2 3", OvField(OvVec3<int64_t>(1, 2, 3))),
      refused("vec3i64 extra component", v3i64, "1 2 3 4"),

      accepted("quatf", qf, "0 0 0 1", OvField(OvQuat<float>(0, 0, 0, 1))),
      refused("quatf missing component", qf, "1 2"),
      refused("quatf from nothing", qf, ""),
      accepted("quatd between blanks", qd, " 1 2 3 4 \n", OvField(OvQuat<double>(1, 2, 3, 4))),
      refused("quatd extra component", qd, "1 2 3 4 5"),
      refused("quatd out of range", qd, "1 2 3 -1e999"),

      accepted("rectf", rf, "5 6 7 8", OvField(OvRect<float>(5, 6, 7, 8))),
      accepted("rectf NaN", rf, "nan nan nan nan", OvField(OvRect<float>())),
      refused("rectf missing component", rf, "5 6 7"),
      refused("rectf with trailing text", rf, "5 6 7 8x"),
      accepted("rectd", rd, "5 6 7 8", OvField(OvRect<double>(5, 6, 7, 8))),
      refused("rectd from nothing", rd, ""),
      accepted("rectd between blanks", rd, "\t5 6 7 8 \n", OvField(OvRect<double>(5, 6, 7, 8))),
      accepted("recti", ri, "-5 6 7 8", OvField(OvRect<int>(-5, 6, 7, 8))),
      refused("recti out of range", ri, "5 6 7 8888888888"),
      accepted("recti64", ri64, "5 6 7 8888888888", OvField(OvRect<int64_t>(5, 6, 7, 8888888888))),
      refused("recti64 bad component", ri64, "5 6 - 8"),

      accepted("rayd unnormalised", OvField(rayD), rayText, readRayField),
      refused("rayd missing component", OvField(rayD), "1 2 3 0 0"),
      refused("rayd with trailing text", OvField(rayD), "1 2 3 0 0 2 0"),
      refused("rayf from nothing", OvField(rayF), ""),
      accepted("rayd between blanks", OvField(rayD), " " + rayText + "\n", readRayField),
      refused("rayf out of range", OvField(rayF), "1 2 3 0 0 1e39"),
  });
}

TEST_F(OvFieldTextRefusalTable, BoxesMatricesWayPointsColours)
{
  typedef OvVec3<double> V;
  // A default-made box is the null box and has a word in place of numbers. That word is matched
  // exactly, so "NULL" is refused, but blanks around "null" are skipped as they are around
  // numbers.
  const OvField boxD(OvBox<double>(V(7, 8, 9), V(1, 2, 3)));
  const OvField boxF(OvBox<float>(OvVec3<float>(7, 8, 9), OvVec3<float>(1, 2, 3)));
  OvMat3<float> m3;
  // One element of each starting matrix is moved off its default. Without that, a refused text
  // that reset the matrix could go unnoticed.
  m3(0, 1) = 5;
  OvMat4<double> m4;
  m4(2, 3) = 5;
  OvMat3<double> m3d;
  m3d(1, 0) = -2;
  OvMat4<float> m4f;
  m4f(3, 0) = 4;
  OvMat3<float> readM3;
  // The numbers of a matrix text run row by row. For k = 5 the indices are row 1 and column 2 and
  // the value is 6, which is the last number in "[ 4 5 6]".
  for (unsigned k = 0; k < 9; ++k)
    readM3(k / 3, k % 3) = float(k + 1);
  OvMat4<double> readM4;
  // Row 0, column 3 is the 7 that ends the first line of m4Text; the other elements are those of
  // the identity, which the default matrix supplies.
  readM4(0, 3) = 7;
  OvColor colour;
  colour.setValue(0.5f, 0.25f, 0, 1);
  OvColor readColour;
  // The four numbers of a colour text come in the order of these arguments, so "0 0.5 1 0.75" must
  // give this value.
  readColour.setValue(0, 0.5f, 1, 0.75f);
  // The text follows the order of the constructor: a vector of three, the time, then a second
  // vector, seven numbers in all.
  const OvField wayPointF(OvWayPoint<float>(OvVec3<float>(7, 8, 9), 2, OvVec3<float>(0, 1, 0)));
  const OvField wayPointD(OvWayPoint<double>(V(7, 8, 9), 2, V(0, 1, 0)));
  // This is the form with brackets and a line end after each row. The final line end has to be
  // accepted too, as the text stops there.
  const std::string m4Text = "[ 1 0 0 7]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 0 0 0 1]\n";
  // Brackets and bars may be left out, and the same numbers alone are then taken, but the count is
  // strict. Nine numbers make a 3x3 matrix and ten are refused; the mat4f row gives 15 where 16
  // are needed. Separators must also stand between parts, so a bar after the last number of a way
  // point is refused even though all seven numbers are there.
  check({
      accepted("boxd null", boxD, "null", OvField(OvBox<double>())),
      accepted("boxd null between blanks", boxD, " null\n", OvField(OvBox<double>())),
      accepted("boxd finite", boxD, "1 2 3 4 5 6", OvField(OvBox<double>(V(1, 2, 3), V(4, 5, 6)))),
      refused("boxd null with trailing text", boxD, "null x"),
      refused("boxd word in another case", boxD, "NULL"),
      refused("boxd missing component", boxD, "1 2 3 4 5"),
      refused("boxd extra component", boxD, "1 2 3 4 5 6 7"),
      refused("boxd out of range", boxD, "1 2 3 4 5 1e309"),
      refused("boxf from nothing", boxF, ""),
      refused("boxf bad component", boxF, "1 2 3 4 five 6"),

      accepted("mat3f written form", OvField(m3), "[ 1 2 3]\n[ 4 5 6]\n[ 7 8 9]\n", OvField(readM3)),
      accepted("mat3f plain numbers", OvField(m3), "1 2 3 4 5 6 7 8 9", OvField(readM3)),
      refused("mat3f missing element", OvField(m3), "[ 1 2 3]\n[ 4 5 6]\n[ 7 8]\n"),
      refused("mat3f extra element", OvField(m3), "1 2 3 4 5 6 7 8 9 10"),
      refused("mat3f with trailing text", OvField(m3), "[ 1 2 3]\n[ 4 5 6]\n[ 7 8 9]\nend"),
      refused("mat3d from nothing", OvField(m3d), ""),
      refused("mat3d out of range", OvField(m3d), "1 0 0 0 1 0 0 0 1e309"),
      accepted("mat4d written form", OvField(m4), m4Text, OvField(readM4)),
      accepted("mat4d after a blank line", OvField(m4), "\n " + m4Text, OvField(readM4)),
      refused("mat4d bad element", OvField(m4), "[ 1 0 0 7]\n[ 0 1 0 0]\n[ 0 0 x 0]\n[ 0 0 0 1]\n"),
      refused("mat4f missing element", OvField(m4f), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0"),

      accepted("waypointf written form", wayPointF, "1 2 3 | 0.5 | 0 0 1",
               OvField(OvWayPoint<float>(OvVec3<float>(1, 2, 3), 0.5f, OvVec3<float>(0, 0, 1)))),
      accepted("waypointd plain numbers", wayPointD, " 1 2 3 0.5 0 0 1\n",
               OvField(OvWayPoint<double>(V(1, 2, 3), 0.5, V(0, 0, 1)))),
      refused("waypointf missing component", wayPointF, "1 2 3 | 0.5 | 0 0"),
      refused("waypointf trailing separator", wayPointF, "1 2 3 | 0.5 | 0 0 1 |"),
      refused("waypointd bad time", wayPointD, "1 2 3 | soon | 0 0 1"),
      refused("waypointd from nothing", wayPointD, ""),

      accepted("colour", OvField(colour), "0 0.5 1 0.75", OvField(readColour)),
      refused("colour missing component", OvField(colour), "0 0.5 1"),
      refused("colour extra component", OvField(colour), "0 0.5 1 0.75 1"),
      refused("colour out of range", OvField(colour), "0 0.5 1 1e39"),
      refused("colour from nothing", OvField(colour), ""),
      accepted("colour between blanks", OvField(colour), " 0 0.5 1 0.75\n", OvField(readColour)),
  });
}

TEST_F(OvFieldTextRefusalTable, UrlsDatesTimesVersionsEnumerations)
{
  const OvField url(OvURL("http://example.com/a", OvURL::eURL));
  // The constructor takes the year first, while the text has it last: OvDate(2000, 1, 1) is read
  // from "1/1/2000".
  const OvField date(OvDate(2019, 3, 5));
  // A time is written as a single number without a unit. Both "1e300" and "nan" are valid doubles
  // and are still refused, so reading the number is not enough and the time's own limits have to
  // be checked.
  const OvField time(OvTime(10.0));
  const OvField dateTime(OvDateTime(OvDate(2019, 3, 5), OvTime(10.0)));
  const OvField version(OvVersion(1, 2, 3, 4));
  // An enumeration field is read by name, here without the leading e of the constant: "PingPong"
  // stands for ePingPong.
  const OvField mode(OvSequence::eLoop);
  // A version is written as the one number from toUInt64, which is why dotted parts are refused.
  const OvVersion read(1, 2, 30, 4000);
  // The text is computed from the version, so the test does not depend on how the four parts are
  // packed. The refused 281474976710656 is 2^48, the first number that needs a 49th bit.
  const std::string readText = std::to_string(read.toUInt64());
  // A date-time text needs both parts with a blank between them, and each part keeps its own
  // rules: the time "1e300" that is refused alone is refused after a good date as well.
  check({
      accepted("url", url, "http://example.com/b", OvField(OvURL("http://example.com/b", OvURL::eURL))),
      accepted("url between blanks", url, " http://example.com/b\n",
               OvField(OvURL("http://example.com/b", OvURL::eURL))),
      refused("url with a second word", url, "http://example.com/b c"),
      refused("url file without path", url, "file:"),
      refused("url from nothing", url, ""),

      accepted("date", date, "1/1/2000", OvField(OvDate(2000, 1, 1))),
      accepted("date between blanks", date, " 1/1/2000\n", OvField(OvDate(2000, 1, 1))),
      refused("date with trailing text", date, "1/1/2000x"),
      refused("date with a fourth number", date, "1/1/2000/4"),
      refused("date with a second word", date, "1/1/2000 4"),
      refused("date missing year", date, "1/1"),
      refused("date negative day", date, "-1/1/2000"),
      refused("date out of range", date, "1/1/99999999999"),
      refused("date from nothing", date, ""),

      accepted("time", time, "3725.042", OvField(OvTime(3725.042))),
      accepted("time between blanks", time, " 12.5\n", OvField(OvTime(12.5))),
      refused("time with a unit", time, "12.5s"),
      refused("time out of range", time, "1e300"),
      refused("time not a number", time, "nan"),
      refused("time from nothing", time, ""),

      accepted("date-time", dateTime, "1/1/2000 12.5", OvField(OvDateTime(OvDate(2000, 1, 1), OvTime(12.5)))),
      refused("date-time missing time", dateTime, "1/1/2000"),
      refused("date-time bad time", dateTime, "1/1/2000 noon"),
      refused("date-time with trailing text", dateTime, "1/1/2000 12.5 later"),
      refused("date-time from nothing", dateTime, ""),
      refused("date-time out of range", dateTime, "1/1/2000 1e300"),
      accepted("date-time between blanks", dateTime, " 1/1/2000 12.5\n",
               OvField(OvDateTime(OvDate(2000, 1, 1), OvTime(12.5)))),

      accepted("version", version, readText, OvField(read)),
      accepted("version between blanks", version, " " + readText + "\n", OvField(read)),
      refused("version in dotted parts", version, "1.2.3.4"),
      refused("version beyond its 48 bits", version, "281474976710656"),
      refused("version negative", version, "-1"),
      refused("version from nothing", version, ""),

      accepted("enumeration", mode, "PingPong", OvField(OvSequence::ePingPong)),
      refused("enumeration in another case", mode, "pingpong"),
      refused("enumeration with trailing text", mode, "PingPongs"),
      refused("enumeration from nothing", mode, ""),
      // Names are compared exactly, white space included.
      refused("enumeration between blanks", mode, " PingPong\n"),
  });
}

// The report shows the refused text with its control bytes escaped and a long text cut short.
TEST_F(OvFieldTextRefusalFixture, TheReportShowsTheText)
{
  // Six numbers are too few for a 3x3 matrix, so the text is refused. Its line ends, tab and byte
  // 1 must then appear in the report as visible escapes, which keeps the report on one line.
  OvField matrix(typeid(OvMat3<float>));
  EXPECT_FALSE(matrix.fromString("[ 1 0 0]\n[\t0 1 0]\r\n\x01"));
  OvField number(0);
  // Seventy nines are far beyond an int32 and longer than the report shows: 60 of them remain,
  // followed by three dots.
  EXPECT_FALSE(number.fromString(std::string(70, '9')));
  // After 59 letters, the two-byte character takes bytes 60 and 61, so a cut at 60 would keep only
  // its first half. The shown text therefore ends after 59 letters.
  OvField text(0);
  // Cut before the last two-byte character, which would otherwise be split.
  EXPECT_FALSE(text.fromString(std::string(59, 'a') + "\xc3\xa9 and more"));
  // Comparing the whole list also proves that each refusal made exactly one report and that they
  // came in the order of the calls.
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           reportFor("[ 1 0 0]\\n[\\t0 1 0]\\r\\n\\x01", "OvMat3fField"),
                           reportFor(std::string(60, '9') + "...", "OvInt32Field"),
                           reportFor(std::string(59, 'a') + "...", "OvInt32Field"),
                       }));
}

// No expected text is stored, because the field itself is what the written text has to lead back
// to.
struct RoundTripCase
{
  const char* name;
  OvField field;
};

// Every text a field writes, at the default precision and at 17 digits, reads back whole; at
// 17 digits it reads back as the same value. (The composite and scalar round trips of the
// string conversion test cover the other types and their extremes.)
TEST_F(OvFieldTextRefusalFixture, EveryWrittenTextReadsBack)
{
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const double infD = std::numeric_limits<double>::infinity();
  OvMat3<float> m3;
  // Minus zero equals zero, so a lost sign would pass the equality test; only the comparison of
  // texts reveals it.
  m3(2, 2) = -0.0f;
  OvMat4<double> m4;
  m4(1, 3) = -infD;
  OvRay<float> ray;
  ray.setOrigin(OvVec3<float>(-0.0f, 1, 2));
  ray.setDirection(OvVec3<float>(0, 0, 1));
  // The rows favour values that a writer or reader could easily lose. A blank or line end as a
  // char must survive the skipping of blanks, and a NUL must not end the text early. The year 19
  // must stay 19 and not be taken as short for 2019. The first version row sets all 48 bits, the
  // highest number a version text may hold.
  const std::vector<RoundTripCase> cases = {
      {"char NUL", OvField('\0')},
      {"char blank", OvField(' ')},
      {"char line end", OvField('\n')},
      {"byte 0", OvField(static_cast<unsigned char>(0))},
      {"byte 255", OvField(static_cast<unsigned char>(255))},
      {"boolean true", OvField(true)},
      {"int16 maximum", OvField(std::numeric_limits<int16_t>::max())},
      {"uint64 zero", OvField(static_cast<uint64_t>(0))},
      {"float NaN", OvField(nanF)},
      {"float minus infinity", OvField(-std::numeric_limits<float>::infinity())},
      {"double lowest", OvField(std::numeric_limits<double>::lowest())},
      {"vec2i limits", OvField(OvVec2<int>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))},
      {"vec2i64 limits", OvField(OvVec2<int64_t>(std::numeric_limits<int64_t>::max(), -1))},
      {"vec3i", OvField(OvVec3<int>(-1, 0, std::numeric_limits<int>::max()))},
      {"vec3f NaN", OvField(OvVec3<float>(nanF, -0.0f, 1))},
      {"quatd infinity", OvField(OvQuat<double>(-infD, 0, -0.0, 1))},
      {"rectf NaN", OvField(OvRect<float>())},
      {"recti limits", OvField(OvRect<int>(std::numeric_limits<int>::min(), 0, 1, std::numeric_limits<int>::max()))},
      {"rayf minus zero", OvField(ray)},
      {"boxd null", OvField(OvBox<double>())},
      {"boxf finite", OvField(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(4, 5, 6)))},
      {"mat3f minus zero", OvField(m3)},
      {"mat3d identity", OvField(OvMat3<double>())},
      {"mat4d minus infinity", OvField(m4)},
      {"mat4f identity", OvField(OvMat4<float>())},
      {"waypointf", OvField(OvWayPoint<float>(OvVec3<float>(1, 2, 3), 0.5f, OvVec3<float>(0, 0, 1)))},
      {"colour", OvField(OvColor())},
      {"url", OvField(OvURL("http://example.com/a%20b?q=1#top", OvURL::eURL))},
      {"date", OvField(OvDate(2019, 3, 5))},
      {"date of a year below 100", OvField(OvDate(19, 3, 5))},
      {"time", OvField(OvTime(3725.042))},
      {"time below midnight", OvField(OvTime(-12.5))},
      {"date-time", OvField(OvDateTime(OvDate(2000, 1, 1), OvTime(45000.005)))},
      {"version", OvField(OvVersion(255, 255, 65535, 65535))},
      {"version zero", OvField(OvVersion())},
      {"enumeration", OvField(OvSequence::eSingle)},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    // At six digits only the reading has to succeed, since the value may have been rounded:
    // 3725.042 shortens to 3725.04. At 17 digits nothing may be lost, so the values are compared
    // as well.
    for (int precision : {6, 17}) {
      const std::string text = c.field.toString(nullptr, precision, 0);
      // The field starts with the default value of the type, so whatever matches in the end was
      // carried by the text alone.
      OvField read(c.field.getRTTIType());
      // A type that is not registered would give an empty field here, and its refusal would say
      // nothing about the text.
      ASSERT_FALSE(read.isEmpty());
      EXPECT_TRUE(read.fromString(text)) << '"' << text << '"';
      if (precision == 17) {
        EXPECT_EQ(fullText(read), fullText(c.field)) << text;
        if (c.field == c.field) {
          EXPECT_TRUE(read == c.field) << text;
        }
      }
    }
  }
  // The streamed part is evaluated only when the expectation fails, and then the list has at least
  // one entry, so front() is valid.
  EXPECT_TRUE(reports().empty()) << reports().front();
}

} // namespace OvFieldTextRefusalTestCases
} // namespace OvFoundation
