// URLs, colours, quaternions, matrices, platform, timers, dates, types, resources, planes,
// rectangles, boxes and volumes as scripts see them, in the engine's own Lua state.

#include "LuaPackage/Tests/OvLuaTestSupport.h"
#include "LuaPackage/Src/OvLuaIntegers.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvURLTextCases.h"

#include <luabind/luabind.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <functional>
#include <locale>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;

namespace {

// A Lua expression paired with the exact text it must give. The tests fill braced lists of these,
// expectTexts evaluates each expression in the engine's Lua state and compares the result
// character for character, so spaces, trailing zeros and line ends count.
struct OvTextCase
{
  // Must be an expression, not a statement. Cases that need locals or several steps are therefore
  // written as a function called on the spot, as in (function() local c = ... return c end)().
  const char* expression;
  // Compared with the result by content. Booleans appear as true or false and numbers as their
  // digits, so one list can mix values, flags and messages.
  const char* text;
};

// A Lua expression paired with the number it must give; expectNumbers compares a whole list with
// one tolerance. Cases that need different tolerances go into separate lists.
struct OvNumberCase
{
  // Evaluated as one expression, so what it yields must be a single number; a component or a
  // method call is usually read off the end, as in Quatd(0, 3, 0, 4).length.
  const char* expression;
  // Held in double precision. Where the bound class stores floats, the expected value has to be
  // rounded to float first and then widened, as static_cast<double>(165.0f / 255.0f) does, or an
  // exact comparison fails.
  double value;
};

} // namespace

// Table-driven checks over one Lua state. A test lists expressions or chunks with their expected
// outcome and hands them to one of three helpers, which run them through text(), number() or
// failure(). Lua globals and engine variables that a test sets are shared by the expressions after
// them, so tests that set some drop them again at their end.
class OvLuaValueTypesTest : public OvLuaTest
{
protected:
  // Uses EXPECT, so one wrong text does not stop the rest of the list. Entries run in list order,
  // which matters where a later entry reads what an earlier one changed, as with the files in
  // ResourceFunctionsAndInformation.
  void expectTexts(const std::vector<OvTextCase>& cases)
  {
    // The expression is streamed into the message because the loop gives each entry the same
    // source line; without it a failure could not be traced to its entry.
    for (const OvTextCase& entry : cases)
      EXPECT_EQ(entry.text, text(entry.expression)) << entry.expression;
  }
  // A tolerance of 0.0, the default, asks for exact equality; another value allows that much
  // difference either way. NaN equals nothing and so cannot be an expected value here; the tests
  // check it through its text, "nan".
  void expectNumbers(const std::vector<OvNumberCase>& cases, double tolerance = 0.0)
  {
    for (const OvNumberCase& entry : cases) {
      // Evaluated once and kept, so an expression with side effects runs a single time per entry.
      const double value = number(entry.expression);
      // Chooses between two macros because EXPECT_EQ prints both values on a mismatch, while
      // EXPECT_NEAR also prints the difference and the bound. The bare if and else around them is
      // sound, as Google Test's macros guard against a dangling else.
      if (tolerance == 0.0)
        EXPECT_EQ(entry.value, value) << entry.expression;
      else
        EXPECT_NEAR(entry.value, value, tolerance) << entry.expression;
    }
  }
  // The chunks must all raise an error whose text holds `part`.
  void expectFailures(const std::vector<const char*>& chunks, const char* part)
  {
    // The part may stand anywhere in the error text, so a message can carry more around it. The
    // streamed operands are evaluated only when the check fails, and the chunk then runs a second
    // time for the message; chunks listed here should therefore not depend on running once.
    for (const char* chunk : chunks)
      EXPECT_NE(std::string::npos, failure(chunk).find(part)) << chunk << ": " << failure(chunk);
  }
};

// ---- URLs, colours, quaternions and matrices

TEST_F(OvLuaValueTypesTest, SecondRegistrationClassesAliasesAndConstants)
{
  // A class registered with luabind is itself a userdata in Lua, so the name alone, without making
  // an instance, shows that the class is there; an unregistered name would be nil.
  for (const char* name : {"URL", "Color", "Quatd", "Quatf", "Matrixd", "Matrixf"})
    EXPECT_EQ("userdata", text(std::string("type(") + name + ")")) << name;
  // An alias must be the very same class object, not a second registration. The last pair shows
  // that the comparison can tell classes apart: Quat is the double class, so it differs from
  // Quatf.
  expectTexts({{"Quat == Quatd", "true"}, {"Matrix == Matrixd", "true"}, {"Quat == Quatf", "false"}});
  // Scripts and stored data may hold these numbers, so they are pinned one by one. The URL
  // constants run from 0 to 4 and then go on at 6, and the colours are sampled at both ends and at
  // 10.
  expectNumbers({{"URL.eFile", 0},
                 {"URL.eHttp", 1},
                 {"URL.eFtp", 2},
                 {"URL.eResource", 3},
                 {"URL.eURL", 4},
                 {"URL.eLocalPath", 6},
                 {"Color.eAqua", 0},
                 {"Color.eOrange", 10},
                 {"Color.eYellow", 16}});
  // Counts how many of the six listed constants have the value 5. The expected count is 0: the gap
  // between eURL (4) and eLocalPath (6) is real, and no constant has slipped into it.
  EXPECT_EQ("0", text("(function() local n = 0 for _, v in pairs({URL.eFile, URL.eHttp, URL.eFtp, URL.eResource, "
                      "URL.eURL, URL.eLocalPath}) do if v == 5 then n = n + 1 end end return n end)()"));
}

// Pins the text form and the arithmetic of the three kinds of value together: components are
// separated by single spaces, quaternions are written x y z w, and a matrix is four bracketed
// rows, each ending in a line break.
TEST_F(OvLuaValueTypesTest, QuaternionMatrixAndColourTexts)
{
  // Three-number colours get alpha 1, and the operators work on alpha too: 1 - 0.5 leaves 0.5, and
  // scaling white by 0.5 halves the four components. getInverse only flips x, y and z: (1, 2, 3,
  // 4) has squared length 30, yet gives -1 -2 -3 4 undivided. A zero axis with angle 1 gives the
  // identity.
  expectTexts({
      {"Quatd(0, 0, 0, 1)", "0 0 0 1"},
      {"Quatf(0.5, 0, 0, 1)", "0.5 0 0 1"},
      {"Matrixd()", "[ 1 0 0 0]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 0 0 0 1]\n"},
      {"Matrixf()", "[ 1 0 0 0]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 0 0 0 1]\n"},
      {"Color(1, 0.5, 0)", "1 0.5 0 1"},
      {"Color(1, 0.5, 0, 0.25)", "1 0.5 0 0.25"},
      {"Color(1, 1, 1, 1) * 0.5", "0.5 0.5 0.5 0.5"},
      {"Color(1, 0.5, 0, 1) + Color(0, 0.25, 1, 0)", "1 0.75 1 1"},
      {"Color(1, 0.5, 0, 1) - Color(0, 0.25, 0, 0.5)", "1 0.25 0 0.5"},
      {"Color(1, 0.5, 0) == Color(1, 0.5, 0, 1)", "true"},
      {"Color(1, 0.5, 0) == Color(1, 0.5, 0, 0.5)", "false"},
      {"Color(Color.eRed, 1):getHtmlName()", "#FF0000"},
      {"Quatd(1, 2, 3, 4) + Quatd(1, 1, 1, 1)", "2 3 4 5"},
      {"Quatd(1, 2, 3, 4) - Quatd(1, 1, 1, 1)", "0 1 2 3"},
      {"Quatd(0, 0, 0, 1) * Quatd(1, 2, 3, 4)", "1 2 3 4"},
      {"Quatd(1, 0, 0, 0) * Quatd(0, 1, 0, 0)", "0 0 1 0"},
      {"Quatd(1, 2, 3, 4) == Quatd(1, 2, 3, 4)", "true"},
      {"Quatd(1, 2, 3, 4):getInverse()", "-1 -2 -3 4"},
      {"Quatd(Vec3d(0, 0, 0), 1)", "0 0 0 1"},
  });
  // Compared exactly. The axis is not normalised: axis (0, 0, 2) with angle π gives z = 2 *
  // sin(π/2) = 2. The length is sqrt(9 + 16) = 5. In the packed colour red fills the highest byte
  // and alpha the lowest, so opaque red is 0xFF0000FF.
  expectNumbers({{"Color(Color.eOrange, 0.5).green", static_cast<double>(165.0f / 255.0f)},
                 {"Color(Color.eOrange, 0.5).alpha", 0.5},
                 {"Color(Color.eGray, 1).blue", static_cast<double>(128.0f / 255.0f)},
                 {"(Color(1, 1, 1, 1) * 0.5).alpha", 0.5},
                 {"Quatd(0, 3, 0, 4).length", 5},
                 {"Quatd(Vec3d(0, 0, 2), math.pi).z", 2},
                 {"Color(1, 0, 0):toR8G8B8A8()", 0xFF0000FFu}});
}

// Products whose operands all differ, so that a swapped operand order, a wrong sign or a
// transposed element shows; the values are worked out by hand from the formulas.
TEST_F(OvLuaValueTypesTest, ProductsAgainstHandWorkedValues)
{
  // Worked for the first product: x = 4*5 + 1*8 + 2*7 - 3*6 = 24 and w = 4*8 - 1*5 - 2*6 - 3*7 =
  // -6. For m * n the origin goes to (10, 0, 0), is turned to (0, 10, 0) and moved to (1, 12, 3).
  // Vec2i(3, 4) * 2.7 uses the factor 2 and gives 6 8. The product 2147483647 * 2 = 4294967294
  // wraps to -2.
  expectTexts({
      // Hamilton products, both orders and both precisions.
      {"Quatd(1, 2, 3, 4) * Quatd(5, 6, 7, 8)", "24 48 48 -6"},
      {"Quatd(5, 6, 7, 8) * Quatd(1, 2, 3, 4)", "32 32 56 -6"},
      {"Quatf(1, 2, 3, 4) * Quatf(5, 6, 7, 8)", "24 48 48 -6"},
      // The rotation matrix of a quaternion that is not of unit length (s = 2 / 0.95).
      {"Quatd(0.1, 0.2, 0.3, 0.9):getMatrix()", "[ 0.726316 -0.526316 0.442105 0]\n[ 0.610526 0.789474 -0.0631579 0]\n"
                                                "[ -0.315789 0.315789 0.894737 0]\n[ 0 0 0 1]\n"},
      // A quarter turn about Z with a translation, times a translation along X, in both
      // orders: the translation of the right operand is turned first.
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, math.pi / 2) m.translation = Vec3d(1, 2, 3) "
       "local n = Matrixd() n.translation = Vec3d(10, 0, 0) return m * n * Vec3d(0, 0, 0) end)()",
       "1 12 3"},
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, math.pi / 2) m.translation = Vec3d(1, 2, 3) "
       "local n = Matrixd() n.translation = Vec3d(10, 0, 0) return n * m * Vec3d(0, 0, 0) end)()",
       "11 2 3"},
      {"(function() local m = Matrixf() m.rotation = Quatf(0, 0, math.pi / 2) m.translation = Vec3f(1, 2, 3) "
       "local n = Matrixf() n.translation = Vec3f(10, 0, 0) return m * n * Vec3f(0, 0, 0) end)()",
       "1 12 3"},
      // Cross products in single precision; int vectors scale and divide by the number
      // truncated toward zero.
      {"Vec3f(1, 2, 3):cross(Vec3f(4, 5, 6))", "-3 6 -3"},
      {"Vec3f(1, 2, 3) * Vec3f(4, 5, 6)", "32"},
      {"Vec2i(3, 4) * 2.7", "6 8"},
      {"Vec2i(7, 3) / 2.9", "3 1"},
      {"Vec2i(5, -5) / -2", "-2 2"},
      // Int vectors' products wrap as their other arithmetic does, at any size.
      {"Vec2i(2147483647, 1):dot(Vec2i(2, 0))", "-2"},
      {"Vec2i(2147483647, 0):cross(Vec2i(0, 2))", "-2"},
      {"Vec2i(-2147483647, 3):cross(Vec2i(3, 2147483647))", "-10"},
      // Dates and times order by year, then month, then day, then time of day.
      {"DateTime(2019, 2, 1, 0, 0, 0, 0) < DateTime(2019, 1, 31, 0, 0, 0, 0)", "false"},
      {"DateTime(2018, 12, 31, 0, 0, 0, 0) < DateTime(2019, 1, 1, 0, 0, 0, 0)", "true"},
      {"DateTime(2019, 1, 3, 0, 0, 0, 0) < DateTime(2019, 1, 2, 23, 59, 59, 999)", "false"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 7) <= DateTime(2019, 1, 2, 3, 4, 5, 6)", "false"},
  });
}

// Covers what a script can change on a colour in place and the static conversions, which pass
// plain numbers rather than colours. Colour components are floats, hence a tolerance for the
// computed ones.
TEST_F(OvLuaValueTypesTest, ColourPropertiesGammaHsvAndConversions)
{
  // setGamma raises the colour components to 1 / gamma and leaves alpha alone: with gamma 0.5,
  // 0.25 becomes 0.25 squared, 0.0625, while alpha stays 0.5. setHSV likewise replaces the colour:
  // hue 120 at full saturation and value is pure green.
  expectNumbers(
      {{"(function() local c = Color(0, 0, 0) c.red = 0.25 c.alpha = 0.5 return c.red + c.alpha end)()", 0.75},
       {"(function() local c = Color(0.25, 0.25, 0.25, 0.5) c:setGamma(0.5) return c.red end)()", 0.0625},
       {"(function() local c = Color(0.25, 0.25, 0.25, 0.5) c:setGamma(0.5) return c.alpha end)()", 0.5},
       {"(function() local c = Color(0, 0, 0, 0.5) c:setHSV(120, 1, 1) return c.green end)()", 1},
       {"(function() local c = Color(0, 0, 0, 0.5) c:setHSV(120, 1, 1) return c.red end)()", 0}},
      1e-6);
  // Three numbers in, three numbers out.
  expectTexts({{"select('#', Color.RGB2HSV(1, 0, 0))", "3"},
               {"table.concat({Color.RGB2HSV(0, 1, 0)}, ' ')", "120 1 1"},
               {"table.concat({Color.HSV2RGB(240, 1, 1)}, ' ')", "0 0 1"},
               {"table.concat({Color.HSV2RGB(400, 1, 1)}, ' ')", "0 0 0"}});
  // Two numbers, a single one or a name given as a string fit none of the bound signatures. A
  // colour name has to be passed as its constant, together with an alpha.
  expectFailures({"return Color.RGB2HSV(1, 0)", "return Color()", "return Color(1)", "return Color('red', 1)"},
                 "No matching overload");
  // A name beyond the table is no colour: white, with the alpha given.
  expectTexts({{"Color(99, 0.5)", "1 1 1 0.5"}, {"Color(-1, 0.5)", "1 1 1 0.5"}});
}

// Fixes the conventions scripts rely on: an unturned quaternion faces -Z, angles are in radians,
// the first Euler angle turns about Y and the second about X.
TEST_F(OvLuaValueTypesTest, QuaternionRotationsAndFrontDirections)
{
  // Shadows the general case types because these expressions give vectors, and a vector's text
  // would show rounding noise that the component-wise comparison below tolerates.
  struct Case
  {
    // Evaluated three times, once per component, so it must build what it needs afresh; the cases
    // that change a quaternion do so on a local.
    const char* expression;
    // The expected components, in the order x, y, z. For getEulerAngles they are the three angles
    // in the order the constructor takes them, in radians.
    double x, y, z;
  };
  // A heading of π/2 turns (0, 0, -1) to (-1, 0, 0), and the second angle lifts it to (0, 1, 0).
  // With angle 0 the vector part vanishes and the given axis (1, 0, 0) cannot be recovered, so (0,
  // 0, 1) is expected. The twist turns about the front itself: facing -Z, a quarter turn takes +X
  // to -Y.
  const Case vectors[] = {
      {"Quatd(math.pi / 2, 0, 0):rotate(Vec3d(0, 0, -1))", -1, 0, 0},
      {"Quatd(0, math.pi / 2, 0):rotate(Vec3d(0, 0, -1))", 0, 1, 0},
      {"Quatf(math.pi / 2, 0, 0):rotate(Vec3f(0, 0, -1))", -1, 0, 0},
      {"Quatd(0, 0, 0, 1).frontDirection", 0, 0, -1},
      {"Quatd(math.pi / 2, 0, 0).frontDirection", -1, 0, 0},
      {"Quatd(0.3, -0.2, 0.1):getEulerAngles()", 0.3, -0.2, 0.1},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setEulerAngles(Vec3d(0.1, 0.2, 0.3)) return q:getEulerAngles() "
       "end)()",
       0.1, 0.2, 0.3},
      {"Quatd(Vec3d(0, 1, 0), 1).axis", 0, 1, 0},
      {"(function() local q = Quatd(Vec3d(0, 1, 0), 1) q.axis = Vec3d(1, 0, 0) return q.axis end)()", 1, 0, 0},
      {"Quatd(Vec3d(1, 0, 0), 0).axis", 0, 0, 1},
      {"Quatd(Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)):rotate(Vec3d(1, 2, 3))", 1, 2, 3},
      {"Quatd(Vec3d(0, 1, 0), Vec3d(-1, 0, 0), Vec3d(0, 0, 1)):rotate(Vec3d(1, 0, 0))", 0, 1, 0},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setFrontDirectionAndTwist(Vec3d(1, 0, 0), 0) return "
       "q.frontDirection end)()",
       1, 0, 0},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setFrontDirectionAndTwist(Vec3d(0, 0, -1), math.pi / 2) "
       "return q:rotate(Vec3d(1, 0, 0)) end)()",
       0, -1, 0},
  };
  // One tolerance of 1e-6 serves the whole table, since it mixes the double class with Quatf,
  // whose results carry only about seven digits.
  for (const Case& entry : vectors) {
    // Parentheses reduce the expression to one value, whatever it ends with, so that a component
    // name can be appended to it.
    const std::string e = std::string("(") + entry.expression + ")";
    // The three components are checked apart, so a failure shows which axis is wrong; a swapped
    // pair of axes fails in two of them.
    EXPECT_NEAR(entry.x, number(e + ".x"), 1e-6) << entry.expression;
    EXPECT_NEAR(entry.y, number(e + ".y"), 1e-6) << entry.expression;
    EXPECT_NEAR(entry.z, number(e + ".z"), 1e-6) << entry.expression;
  }
  // The sine and the cosine of π/4. A quaternion holds the half angle, so a quarter turn has this
  // value both in its axis component and in w.
  const double h = std::sqrt(0.5);
  // Changing the angle must keep the axis, and the pair of cases with q.angle = 2 checks both
  // sides of that. The tight tolerance holds because only the double class is used here. A half
  // turn about Z has z = sin(π/2) = 1.
  expectNumbers(
      {{"Quatd(math.pi / 2, 0, 0).y", h},
       {"Quatd(math.pi / 2, 0, 0).w", h},
       {"Quatd(Vec3d(0, 1, 0), 1).angle", 1},
       {"(function() local q = Quatd(Vec3d(0, 1, 0), 1) q.angle = 2 return q.angle end)()", 2},
       {"(function() local q = Quatd(Vec3d(0, 1, 0), 1) q.angle = 2 return q.axis.y end)()", 1},
       {"(function() local q = Quatd(0, 0, 0, 1) q:setAxisAngle(Vec3d(0, 0, 1), math.pi) return q.z end)()", 1}},
      1e-12);
  // Assigning a front direction replaces the whole quaternion, so nothing of (1, 2, 3, 4) is left.
  // Facing +Z is exactly opposite the default front, where the turning axis is not determined; the
  // half turn about Y, 0 1 0 0, is the one expected. Assigning x and w leaves y and z as they
  // were.
  expectTexts(
      {{"(function() local q = Quatd(1, 2, 3, 4) q.frontDirection = Vec3d(0, 0, 1) return q end)()", "0 1 0 0"},
       {"(function() local q = Quatd(1, 2, 3, 4) q.frontDirection = Vec3d(0, 0, -1) return q end)()", "0 0 0 1"},
       {"(function() local q = Quatd(1, 2, 3, 4) q.x = 5 q.w = 6 return q end)()", "5 2 3 6"}});
  // The x of the front turned towards +X: a quarter turn about -Y.
  EXPECT_NEAR(-h,
              number("(function() local q = Quatd(0, 0, 0, 1) q.frontDirection = Vec3d(1, 0, 0) return q.y "
                     "end)()"),
              1e-12);
  // The length is computed from the components, and assigning it raises an error that says so
  // instead of scaling the quaternion.
  expectFailures({"local q = Quatd(0, 0, 0, 1) q.length = 2"}, "read only");
  // There is no constructor without arguments, no product with a number on either side, and no
  // mixing of the two precisions: a script has to convert by itself.
  expectFailures({"return Quatd()", "return 2 * Quatd(0, 0, 0, 1)", "return Quatd(0, 0, 0, 1) * 2",
                  "return Quatd(0, 0, 0, 1) + Quatf(0, 0, 0, 1)"},
                 "No matching overload");
}

// Every colour name: its constant and the colour it gives, in single precision.
TEST_F(OvLuaValueTypesTest, EveryColourNameGivesItsColour)
{
  // The three levels between 0 and 1 in the table, as single-precision fractions of 255. 128 / 255
  // is slightly more than a half, so writing 0.5 here would fail the exact comparison below.
  const float h = 128.0f / 255.0f, s = 192.0f / 255.0f, o = 165.0f / 255.0f;
  // One row per colour constant. The components are floats because the colour stores floats: both
  // sides are then rounded in the same way.
  struct Case
  {
    // Without the class prefix; the loop puts "Color." in front, and the bare name identifies the
    // row in a failure message.
    const char* name;
    // The number the constant must have. In this table it equals the row's position, from 0 for
    // eAqua to 16 for eYellow.
    int value;
    // The colour that the constructor must give for the name. Alpha is not listed because it comes
    // from the second argument.
    float red, green, blue;
  };
  // Green is the half-level (0, h, 0) while lime is the full one (0, 1, 0), as in the basic HTML
  // colour names; mixing up the two is an easy mistake when editing the table.
  const Case cases[] = {{"eAqua", 0, 0, 1, 1},    {"eBlack", 1, 0, 0, 0},   {"eBlue", 2, 0, 0, 1},
                        {"eFuchsia", 3, 1, 0, 1}, {"eGray", 4, h, h, h},    {"eGreen", 5, 0, h, 0},
                        {"eLime", 6, 0, 1, 0},    {"eMaroon", 7, h, 0, 0},  {"eNavy", 8, 0, 0, h},
                        {"eOlive", 9, h, h, 0},   {"eOrange", 10, 1, o, 0}, {"ePurple", 11, h, 0, h},
                        {"eRed", 12, 1, 0, 0},    {"eSilver", 13, s, s, s}, {"eTeal", 14, 0, h, h},
                        {"eWhite", 15, 1, 1, 1},  {"eYellow", 16, 1, 1, 0}};
  // Checks each row in two steps: first the number behind the constant, then the colour built from
  // it, so a failure shows whether the constant or the colour table is off.
  for (const Case& entry : cases) {
    // Passes the constant by name, not by number, so the constructor is reached in the way a
    // script would reach it.
    const std::string name = std::string("Color.") + entry.name;
    // Alpha 0.25 differs from the default of 1 and is exact in binary, so it shows that the
    // argument is used and can still be compared exactly.
    const std::string colour = "Color(" + name + ", 0.25)";
    EXPECT_EQ(entry.value, number(name)) << entry.name;
    // Widening a float to double is exact, so equality holds when the script's component is the
    // same float.
    EXPECT_EQ(static_cast<double>(entry.red), number(colour + ".red")) << entry.name;
    EXPECT_EQ(static_cast<double>(entry.green), number(colour + ".green")) << entry.name;
    EXPECT_EQ(static_cast<double>(entry.blue), number(colour + ".blue")) << entry.name;
    EXPECT_EQ(0.25, number(colour + ".alpha")) << entry.name;
  }
}

// Quaternions from Euler angles with all three angles at once (so that a swapped axis or a
// wrong sign in one product shows), and from the columns of half turns, whose traces take
// each of the three branches that start from the largest diagonal element.
TEST_F(OvLuaValueTypesTest, QuaternionsFromEulerAnglesAndFromColumns)
{
  // Four expected components, unlike the vector table of the rotation test. Signs count here: q
  // and -q are the same rotation, but only the one listed passes.
  struct Case
  {
    const char* expression;
    double x, y, z, w;
  };
  // Sines and cosines of the halved angles: 0.15 for the first angle 0.3, 0.1 for the second angle
  // 0.2 and, below, 0.05 for the third angle 0.1. The last value, r, is the component of a quarter
  // turn.
  const double sh = std::sin(0.15), ch = std::cos(0.15), sp = std::sin(0.1), cp = std::cos(0.1);
  const double sr = std::sin(0.05), cr = std::cos(0.05), r = std::sqrt(0.5);
  // The diagonal picks the starting component. Columns (1, 0, 0), (0, 0, 1), (0, -1, 0) have trace
  // 1, so w = sqrt(1 + 1) / 2 = 0.707. The half turn about (0.6, 0, 0.8) has the diagonal 2 * 0.36
  // - 1 = -0.28, then -1, then 2 * 0.64 - 1 = 0.28: the trace is -1, w is 0 and z is the largest
  // component.
  const Case cases[] = {
      {"Quatd(0.3, 0.2, 0.1)", sp * ch * cr + cp * sh * sr, cp * sh * cr - sp * ch * sr, cp * ch * sr - sp * sh * cr,
       cp * ch * cr + sp * sh * sr},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setEulerAngles(Vec3d(0.3, 0.2, 0.1)) return q end)()",
       sp * ch * cr + cp * sh * sr, cp * sh * cr - sp * ch * sr, cp * ch * sr - sp * sh * cr,
       cp * ch * cr + sp * sh * sr},
      // A quarter turn about X: the trace is 1.
      {"Quatd(Vec3d(1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, -1, 0))", r, 0, 0, r},
      // Half turns: the trace is -1.
      {"Quatd(Vec3d(0, 1, 0), Vec3d(1, 0, 0), Vec3d(0, 0, -1))", r, r, 0, 0},
      {"Quatd(Vec3d(-1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, 1, 0))", 0, r, r, 0},
      {"Quatd(Vec3d(-0.28, 0, 0.96), Vec3d(0, -1, 0), Vec3d(0.96, 0, 0.28))", 0.6, 0, 0.8, 0},
      {"Quatf(Vec3f(-0.28, 0, 0.96), Vec3f(0, -1, 0), Vec3f(0.96, 0, 0.28))", 0.6, 0, 0.8, 0},
      {"Quatd(Vec3d(-1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, -1))", 0, 1, 0, 0},
  };
  // The expression is evaluated four times, once per component; the Quatf row and the decimal
  // matrix entries need the 1e-6.
  for (const Case& entry : cases) {
    const std::string q = std::string("(") + entry.expression + ")";
    EXPECT_NEAR(entry.x, number(q + ".x"), 1e-6) << entry.expression;
    EXPECT_NEAR(entry.y, number(q + ".y"), 1e-6) << entry.expression;
    EXPECT_NEAR(entry.z, number(q + ".z"), 1e-6) << entry.expression;
    EXPECT_NEAR(entry.w, number(q + ".w"), 1e-6) << entry.expression;
  }
  // The vector is scaled by the squared length of a quaternion that is not of unit length;
  // slerp between opposite halves of a turn follows the arc between them.
  expectTexts({{"Quatd(0, 0, 0, 2):rotate(Vec3d(1, 2, 3))", "4 8 12"},
               {"Quatd(0, 0, 0, 1):slerp(Quatd(0, 0, -1, 0), 0.5)", "0 0 -0.707107 0.707107"},
               {"Quatd(0, 0, 0, 1):slerp(Quatd(0, 0, 1, 0), 1)", "0 0 1 0"}});
}

// Slerp gives a new quaternion of unit length and leaves its object alone. The second half sends a
// quaternion through a matrix and back, where the sign of the result is a convention and not an
// accident.
TEST_F(OvLuaValueTypesTest, SlerpAndMatrixRoundTrips)
{
  // The heading of π/4 halfway to a quarter turn; the object itself stays.
  expectNumbers({{"Quatd(0, 0, 0, 1):slerp(Quatd(math.pi / 2, 0, 0), 0.5):getEulerAngles().x", M_PI / 4},
                 {"(function() local q = Quatd(0, 0, 0, 2) q:slerp(Quatd(1, 0, 0, 0), 0.5) return q.w end)()", 2},
                 {"Quatd(0, 0, 0, 2):slerp(Quatd(0, 0, 0, 2), 0.5).w", 1}},
                1e-12);
  // The rotation read back from the quaternion's matrix: q itself for w > 0.5, -q for
  // w < -0.5 (the same rotation).
  struct Case
  {
    // The quaternion written into the chunk. It has to be of unit length, as the quaternion read
    // back is compared with it component by component.
    double x, y, z, w;
    // Factor between the given quaternion and the expected one: 1 when it comes back as it is, -1
    // when all four components come back negated.
    double sign;
  };
  // Three unequal parts, one of them negative, so that a swapped axis or a lost sign cannot go
  // unnoticed.
  const double a = 0.3, b = -0.1, c = 0.2;
  // Completes the unit length: sqrt(1 - 0.09 - 0.01 - 0.04) = sqrt(0.86), about 0.927, well above
  // the 0.5 that the sign rule speaks of.
  const double w = std::sqrt(1 - a * a - b * b - c * c);
  // The same rotation with w and with -w, then the identity. The second row expects (-a, -b, -c,
  // w), which is the first one's rotation conjugated by the changed sign of w.
  const Case cases[] = {{a, b, c, w, 1}, {a, b, c, -w, -1}, {0, 0, 0, 1, 1}};
  for (const Case& entry : cases) {
    // Room enough: four numbers of at most 24 characters each and about 40 characters of fixed
    // text.
    char chunk[256];
    // Seventeen significant digits are what it takes for a double to survive being written and
    // read again. Fewer would add an error of their own to the 1e-12 comparison.
    std::snprintf(chunk, sizeof(chunk), "Quatd(%.17g, %.17g, %.17g, %.17g):getMatrix().rotation", entry.x, entry.y,
                  entry.z, entry.w);
    const std::string r = std::string("(") + chunk + ")";
    // The sign applies to each of the four components, never to w alone, which would be another
    // rotation.
    EXPECT_NEAR(entry.sign * entry.x, number(r + ".x"), 1e-12) << chunk;
    EXPECT_NEAR(entry.sign * entry.y, number(r + ".y"), 1e-12) << chunk;
    EXPECT_NEAR(entry.sign * entry.z, number(r + ".z"), 1e-12) << chunk;
    EXPECT_NEAR(entry.sign * entry.w, number(r + ".w"), 1e-12) << chunk;
  }
  // getMatrix has no translation; the matrix turns as the quaternion does.
  expectNumbers({{"Quatd(math.pi / 2, 0, 0):getMatrix().translation:length()", 0},
                 {"(Quatd(math.pi / 2, 0, 0):getMatrix() * Vec3d(0, 0, -1)).x", -1},
                 {"(Quatf(math.pi / 2, 0, 0):getMatrix() * Vec3f(0, 0, -1)).x", -1}},
                1e-6);
}

// Covers the bound operators, the translation and rotation properties and the methods that change
// a matrix in place. Vectors are columns on the right: m * v applies the rotation and then adds
// the translation.
TEST_F(OvLuaValueTypesTest, MatrixOperatorsPropertiesAndFlags)
{
  // Setting the rotation keeps a translation set before it, 4 5 6 in the example. The product of
  // two translations adds them: (1, 2, 3) and (1, 0, 0) give 2 2 3. Transposing moves the
  // translation from the last column to the last row, which the expected text shows.
  expectTexts({
      {"Matrixd() * Vec3d(1, 2, 3)", "1 2 3"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) return m * Vec3d(0, 0, 0) end)()", "1 2 3"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) return m == Matrixd() end)()", "false"},
      {"(function() local m = Matrixd() m.translation = Vec3d(0, 0, 0) return m == Matrixd() end)()", "true"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) return m.translation end)()", "1 2 3"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) local n = Matrixd() n.translation = "
       "Vec3d(1, 0, 0) return (m * n) * Vec3d(0, 0, 0) end)()",
       "2 2 3"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) m:invert() return m.translation end)()",
       "-1 -2 -3"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) m:transpose() return m end)()",
       "[ 1 0 0 0]\n[ 0 1 0 0]\n[ 0 0 1 0]\n[ 1 2 3 1]\n"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) m:identity() return m == Matrixd() end)()",
       "true"},
      {"Matrixd().rotation", "0 0 0 1"},
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, 0, 1) return m == Matrixd() end)()", "true"},
      {"(function() local m = Matrixd() m.translation = Vec3d(4, 5, 6) m.rotation = Quatd(math.pi / 2, 0, 0) "
       "return m.translation end)()",
       "4 5 6"},
      {"Matrixf() * Vec3f(1, 2, 3)", "1 2 3"},
  });
  // The last expected value is itself computed by the script: the w given to the matrix has to
  // come back. It is cos(π/6) * cos(0.1), about 0.86, so it lies on the side where the sign is
  // kept.
  expectNumbers(
      {{"Matrixd().determinant", 1},
       {"(function() local m = Matrixd() m.rotation = Quatd(math.pi / 2, 0, 0) return (m * Vec3d(0, 0, -1)).x "
        "end)()",
        -1},
       {"(function() local m = Matrixd() m.rotation = Quatd(math.pi / 3, 0.2, 0) return m.rotation.w end)()",
        number("Quatd(math.pi / 3, 0.2, 0).w")}},
      1e-12);
  // The determinant follows from the elements, so it can be read but not assigned.
  expectFailures({"local m = Matrixd() m.determinant = 2"}, "read only");
  // A matrix multiplies a vector or a matrix of its own precision. Numbers and the other precision
  // find no overload, and no conversion is made silently.
  expectFailures({"return Matrixd() * 2", "return Matrixd() * Vec3f(1, 2, 3)", "return Matrixd(1)",
                  "return Matrixd() * Matrixf()"},
                 "No matching overload");
}

// What a matrix product hands back must be usable like an instance the script made itself: as an
// operand on either side, with its properties and methods, as an argument to another class, and as
// a field read by C++.
TEST_F(OvLuaValueTypesTest, MatrixProductsBehaveAsOtherInstancesOfTheirClass)
{
  // Both matrices are globals so that the expressions below can share them. ASSERT, because
  // without them each case would fail for the wrong reason.
  ASSERT_TRUE(engine().executeChunk("m = Matrixd() m.translation = Vec3d(1, 2, 3) "
                                    "mf = Matrixf() mf.translation = Vec3f(1, 2, 3)"));
  // Traced: m takes the origin to (1, 2, 3) and that to (2, 4, 6); m * m moves by (2, 4, 6), so
  // applied to (1, 2, 3) it gives (3, 6, 9). Equality is tried with the product on either side,
  // since Lua may take the operator from either operand.
  expectTexts({
      {"m * (m * Vec3d(0, 0, 0))", "2 4 6"},
      {"(m * m) * Vec3d(0, 0, 0)", "2 4 6"},
      {"(m * m) * (m * Vec3d(0, 0, 0))", "3 6 9"},
      {"m * Vec3d(0, 0, 0) == Vec3d(1, 2, 3)", "true"},
      {"Vec3d(1, 2, 3) == m * Vec3d(0, 0, 0)", "true"},
      {"m * Vec3d(0, 0, 0) ~= Vec3d(1, 2, 4)", "true"},
      {"(m * Vec3d(0, 0, 0)) + Vec3d(1, 1, 1)", "2 3 4"},
      {"(m * Vec3d(0, 0, 0)):dot(Vec3d(1, 1, 1))", "6"},
      {"(function() local v = m * Vec3d(0, 0, 0) v.x = 7 return v end)()", "7 2 3"},
      {"(m * m).translation", "2 4 6"},
      {"(function() local p = m * m p.translation = Vec3d(0, 0, 0) return p == Matrixd() end)()", "true"},
      {"Rayd(m * Vec3d(0, 0, 0), Vec3d(0, 0, 1)).origin", "1 2 3"},
      {"(m * m) == (m * m)", "true"},
      {"mf * Vec3f(1, 1, 1)", "2 3 4"},
      {"(mf * mf) * Vec3f(0, 0, 0)", "2 4 6"},
      {"Matrixd() * Vec3d(1, 2, 3)", "1 2 3"},
  });
  // Results read back as fields of their type, and outlive collections.
  std::vector<OvField> results;
  // A thousand results are kept alive in a table across two full collections, then the last one is
  // returned: m * (1000, 0, 0) = (1001, 2, 3). A result whose storage were released too early
  // would show here.
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local r = {} for i = 1, 1000 do r[i] = m * Vec3d(i, 0, 0) end "
                                                     "collectgarbage() collectgarbage() return r[1000], m * m",
                                                     results));
  // ASSERT, since the lines below index the vector.
  ASSERT_EQ(2u, results.size());
  // The type is checked before the value is taken out, here and for the matrix, because getValue
  // names the type it expects.
  ASSERT_TRUE(results[0].isOfType<OvFoundation::OvVec3<double>>());
  EXPECT_EQ(OvFoundation::OvVec3<double>(1001, 2, 3), results[0].getValue<OvFoundation::OvVec3<double>>());
  ASSERT_TRUE(results[1].isOfType<OvFoundation::OvMat4<double>>());
  // Twice the translation of m, as both factors move by (1, 2, 3).
  EXPECT_EQ(OvFoundation::OvVec3<double>(2, 4, 6),
            results[1].getValue<OvFoundation::OvMat4<double>>().getTranslation());
  // Operands of other classes still go to the bound overloads, and fail as they do.
  expectFailures({"return m * 2", "return m * Vec3f(1, 2, 3)", "return m * mf", "return mf * m",
                  "return m * Vec2d(1, 2)", "return (m * m) * nil"},
                 "No matching overload");
  // A vector on the left of a matrix has no overload, even when that vector came out of a product.
  expectFailures({"return (m * Vec3d(1, 2, 3)) * m"}, "No matching overload");
  // Clears both globals and collects, so neither the matrices nor their products stay in the
  // engine's state.
  engine().executeChunk("m = nil mf = nil collectgarbage()");
}

// The identity and rotation flags that the operators and properties leave on a matrix, read
// on the matrix handed back from the script.
TEST_F(OvLuaValueTypesTest, MatrixFlagsAfterOperatorsAndProperties)
{
  using OvFoundation::OvMat4;
  using OvFoundation::OvVec3;
  // Built in C++ with scale 2, as the Matrix members used in these tests set a translation and a
  // rotation but no scale. The flags of its products depend on this operand not being rigid.
  OvMat4<double> scaled;
  scaled.setTranslationRotationScale(
      OvVec3<double>(0, 0, 0), OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5), OvVec3<double>(2, 2, 2));
  // A precondition of the table: were the rotation flag set here, the cases that expect it to be
  // cleared would prove nothing.
  ASSERT_FALSE(scaled.isRotation());
  engine().setLuaVariable("scaled", OvField(scaled));
  // One chunk and the two flags that the matrix it returns must carry.
  struct Case
  {
    // A chunk with its own return, not an expression: it is run as it stands and has to return
    // exactly one matrix.
    const char* chunk;
    // Whether the matrix must know itself to be the identity. The flag may be clear on a matrix
    // that happens to equal it.
    bool identity;
    // Whether the matrix must count as rigid, that is a rotation and a translation without scale.
    bool rotation;
  };
  // A zero translation or the quaternion (0, 0, 0, 1) keeps the identity flag, while (0, 0, 0, 2)
  // clears it. A factor with a scale clears the rotation flag from either side, even beside an
  // identity matrix. Assigning a rotation sets it again, as the last case shows.
  const Case cases[] = {
      {"return Matrixd()", true, true},
      {"local m = Matrixd() m.translation = Vec3d(0, 0, 0) return m", true, true},
      {"local m = Matrixd() m.translation = Vec3d(1, 0, 0) return m", false, true},
      {"local m = Matrixd() m.rotation = Quatd(0, 0, 0, 1) return m", true, true},
      {"local m = Matrixd() m.rotation = Quatd(0, 0, 0, 2) return m", false, true},
      {"local m = Matrixd() m.translation = Vec3d(1, 0, 0) m.rotation = Quatd(0, 0, 0, 1) return m", false, true},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) return m", false, true},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) local n = Matrixd() n.translation = Vec3d(1, 2, 3) "
       "return m * n",
       false, true},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) return m * scaled", false, false},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) return scaled * m", false, false},
      {"return Matrixd() * scaled", false, false},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) return m * Matrixd()", false, true},
      // Reading the rotation of a matrix without the rotation flag decomposes it, and sets the
      // flag only for a scale of exactly (1, 1, 1).
      {"local m = scaled * Matrixd() local r = m.rotation return m", false, false},
      {"local m = Matrixd() m.rotation = Quatd(0.5, 0, 0) local p = m * scaled local q = scaled p.rotation = "
       "Quatd(0.2, 0, 0) return p",
       false, true},
  };
  // Each chunk uses locals, so nothing but the variable scaled carries over from one case to the
  // next.
  for (const Case& entry : cases) {
    std::vector<OvField> results;
    ASSERT_TRUE(engine().executeChunktWithReturnValues(entry.chunk, results)) << entry.chunk;
    ASSERT_EQ(1u, results.size()) << entry.chunk;
    ASSERT_TRUE(results[0].isOfType<OvMat4<double>>()) << entry.chunk;
    // A reference into the results vector, good as long as that vector is neither changed nor
    // destroyed; both live to the end of this pass.
    const OvMat4<double>& m = results[0].getValue<OvMat4<double>>();
    EXPECT_EQ(entry.identity, m.isIdentity()) << entry.chunk;
    EXPECT_EQ(entry.rotation, m.isRotation()) << entry.chunk;
  }
  // The product's last row is that of an affine matrix whatever the operands hold.
  expectTexts({{"(function() local m = Matrixd() m.translation = Vec3d(1, 0, 0) m:transpose() local n = Matrixd() "
                "n.translation = Vec3d(0, 1, 0) return m * n end)()",
                "[ 1 0 0 0]\n[ 0 1 0 1]\n[ 0 0 1 0]\n[ 0 0 0 1]\n"}});
  // The variable belongs to the engine and not to the test body, so it is taken out by name.
  engine().removeLuaVariable("scaled");
}

// Reading the rotation of a matrix must not alter the matrix, even though a scaled one has to be
// decomposed for it.
TEST_F(OvLuaValueTypesTest, MatrixRotationOfAScaledMatrixIsDecomposed)
{
  // A matrix scaled through C++ reaches the script as a field; its rotation comes from the
  // decomposition, and its rigid flag then stays clear.
  OvFoundation::OvMat4<double> scaled;
  // Half a radian about Y with a uniform scale of 2. The quaternion holds the half angle, so the
  // rotation read back must have y = sin(0.25) and w = cos(0.25), untouched by the scale.
  scaled.setTranslationRotationScale(OvFoundation::OvVec3<double>(1, 2, 3),
                                     OvFoundation::OvQuat<double>(OvFoundation::OvVec3<double>(0, 1, 0), 0.5),
                                     OvFoundation::OvVec3<double>(2, 2, 2));
  engine().setLuaVariable("scaled", OvField(scaled));
  EXPECT_NEAR(std::sin(0.25), number("scaled.rotation.y"), 1e-12);
  EXPECT_NEAR(std::cos(0.25), number("scaled.rotation.w"), 1e-12);
  std::vector<OvField> results;
  // The rotation is read first and the matrix returned after it in the same chunk, so a flag or an
  // element changed by the reading would travel back with it.
  ASSERT_TRUE(engine().executeChunktWithReturnValues("local r = scaled.rotation return scaled", results));
  ASSERT_EQ(1u, results.size());
  ASSERT_TRUE(results[0].isOfType<OvFoundation::OvMat4<double>>());
  // The matrix still has its scale, so it must not be taken for a rigid one afterwards.
  EXPECT_FALSE(results[0].getValue<OvFoundation::OvMat4<double>>().isRotation());
  // Compared with the C++ original: translation, rotation and scale have come through unchanged.
  EXPECT_EQ(scaled, results[0].getValue<OvFoundation::OvMat4<double>>());
  engine().removeLuaVariable("scaled");
}

// Goes through the parts of a URL, its file name functions, relative and absolute addresses and
// local paths, mostly on literal addresses so that the expected texts can be read directly.
TEST_F(OvLuaValueTypesTest, UrlMembers)
{
  // A real folder gives the local paths a valid, absolute start. QTemporaryDir removes it again
  // when the test ends.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string base = folder.path().toStdString();
  // Lua builds its paths from this variable, since the folder's name is not known before the run.
  engine().setLuaVariable("folder", OvField(base));
  // One name can serve two forms: u:extension() reads, while URL.extension(u, 'jpg') changes u.
  // appendPath gives back the object itself, hence rawequal. getRelativeURL answers with a flag
  // and writes into its third argument. toString keeps the blank in 'a b', whereas the text of the
  // URL itself shows %20.
  expectTexts({
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL).host", "host"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL).port", "8080"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL).query", "x=1"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL).fragment", "f"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL).scheme", "http"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL):extension()", "png"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL):filename(false)", "b"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL):filename(true)", "b.png"},
      {"URL('http://host:8080/a/b.png?x=1#f', URL.eURL):checkScheme(URL.eHttp)", "true"},
      {"URL('http://host/a', URL.eURL) == URL('http://host/a', URL.eURL)", "true"},
      {"URL('http://host/a', URL.eURL) == URL('http://host/b', URL.eURL)", "false"},
      {"(function() local u = URL('http://host/a/b.png', URL.eURL) URL.extension(u, 'jpg') return u:toString() end)()",
       "http://host/a/b.jpg"},
      {"(function() local u = URL('http://host/a/b.png', URL.eURL) URL.filename(u, 'c', false) return u:toString() "
       "end)()",
       "http://host/a/c.png"},
      {"(function() local u = URL('http://host/a/b.png', URL.eURL) u:setFileName('d.txt', true) return "
       "u:getFileName(true) end)()",
       "d.txt"},
      {"(function() local u = URL('http://host/a', URL.eURL) return rawequal(u:appendPath('b'), u) end)()", "true"},
      {"(function() local u = URL('http://host/a', URL.eURL) u:appendPath('b') return u.path end)()", "/a/b"},
      {"(function() local u = URL('http://h/a', URL.eURL) u.user = 'me' u.port = 81 u.host = 'g' return u.user .. "
       "u.port .. u.host end)()",
       "me81g"},
      {"URL('', URL.eURL):isEmpty()", "true"},
      {"(function() local u = URL('http://h/a', URL.eURL) u:clear() return u:isEmpty() end)()", "true"},
      {"URL('a/b', URL.eURL):isRelative()", "true"},
      {"URL('b.txt', URL.eURL):getAbsoluteURL(URL('http://h/a/', URL.eURL)):toString()", "http://h/a/b.txt"},
      {"(function() local r = URL('', URL.eURL) local ok = URL.getRelativeURL(URL('http://h/a/b/c.txt', URL.eURL), "
       "URL('http://h/a/', URL.eURL), r) return tostring(ok) .. ' ' .. r:toString() end)()",
       "true b/c.txt"},
      {"(function() local u = URL('http://h/a/./b/../c', URL.eURL) u:setCanonicalPath() return u.path end)()", "/a/c"},
      {"(function() local u = URL('', URL.eURL) return u:fromString('ftp://f/x', URL.eURL) and u.scheme end)()", "ftp"},
      {"URL('http://h/a b', URL.eURL):toString()", "http://h/a b"},
      {"URL('http://h/a b', URL.eURL)", "http://h/a%20b"},
      {"URL(folder .. '/x.txt', URL.eLocalPath).localPath == folder .. '/x.txt'", "true"},
      {"(function() local u = URL('', URL.eURL) u.localPath = folder .. '/y.txt' return u:getLocalPath() == "
       "folder .. '/y.txt' end)()",
       "true"},
      {"URL(folder .. '/x.txt', URL.eLocalPath):getLocalDirectory() == folder .. '/'", "true"},
      {"URL(folder .. '/x.txt', URL.eLocalPath):getBasename()", "x.txt"},
  });
  // Neither "extension" nor "filename" is a property; the class table has no instance
  // methods.
  expectFailures({"return URL.toString", "return URL('a', URL.eURL).extension .. ''"}, "");
  EXPECT_NE("", failure("return URL.toString"));
  // The number 4 is URL.eURL, so in the last call both URLs are valid and the string 'c' alone
  // spoils the match: the result has to be a URL object that can be written to.
  expectFailures({"return URL('a')", "return URL()", "return URL.getRelativeURL(URL('a', 4), URL('b', 4), 'c')"},
                 "No matching overload");
  // Scheme numbers beyond the constants raise and build or change nothing.
  expectFailures({"return URL('a', 99)", "return URL('a', -1)", "return URL('a', 0/0)",
                  "return URL('a', URL.eURL):checkScheme(7)", "return URL('a', URL.eURL):fromString('b', 1e10)"},
                 "invalid scheme type");
  // pcall swallows the error so that u can be looked at afterwards: the refused call must leave
  // the old address whole.
  expectTexts({{"(function() local u = URL('http://h/a', URL.eURL) pcall(u.fromString, u, 'ftp://g/b', 9) "
                "return u:toString() end)()",
                "http://h/a"}});
  // Removed because the following tests set up folders of their own under the same name.
  engine().removeLuaVariable("folder");
}

// The members that change a URL in place, and those that give back the URL itself.
TEST_F(OvLuaValueTypesTest, UrlSettersAndMembersGivingTheUrlItself)
{
  expectTexts({
      {"(function() local u = URL('http://h/a', URL.eURL) u.path = '/x/y.png' u.query = 'k=v' u.fragment = 'z' "
       "u.scheme = 'ftp' u.host = 'g' return u:toString() end)()",
       "ftp://g/x/y.png?k=v#z"},
      {"URL('http://u:p@h:81/a/b.txt?q#f', URL.eURL).user", "u:p"},
      {"URL('http://h/a/b.txt', URL.eURL):getDirectory()", "/a/"},
      {"URL('http://h/a/b.txt', URL.eURL):getBasename()", "b.txt"},
      {"(function() local u = URL('b.txt', URL.eURL) u:setAbsoluteURL(URL('http://h/a/', URL.eURL)) return "
       "u:toString() end)()",
       "http://h/a/b.txt"},
      {"(function() local u = URL('http://h/a/b/c.txt', URL.eURL) local r = u:setRelativeURL(URL('http://h/a/', "
       "URL.eURL)) return tostring(rawequal(r, u)) .. ' ' .. u:toString() end)()",
       "true b/c.txt"},
      {"(function() local u = URL('http://h/a', URL.eURL) u:fromLocalPath('/tmp/x y.txt') return u:toString() end)()",
       "file:///tmp/x y.txt"},
      {"(function() local u = URL('http://h/a', URL.eURL) local b = u b.path = '/c' return u.path end)()", "/c"},
      {"(function() local u = URL('http://h/a', URL.eURL) local v = u:getAbsoluteURL(URL('http://g/', URL.eURL)) "
       "v.path = '/c' return u.path end)()",
       "/a"},
      {"URL('ftp://h/a', URL.eURL):checkScheme(URL.eFtp)", "true"},
      {"URL('/tmp/a.txt', URL.eLocalPath):checkScheme(URL.eFile)", "true"},
      {"URL('http://h/a', URL.eURL):checkScheme(URL.eFtp)", "false"},
      {"URL.getRelativeURL(URL('http://h/a/b', URL.eURL), URL('ftp://g/', URL.eURL), URL('', URL.eURL))", "false"},
      {"type(URL.extension) .. ' ' .. type(URL.filename) .. ' ' .. type(URL.getRelativeURL)",
       "function function function"},
  });
}

// Rectangles and planes of the floating classes from each of their constructors, and the
// members of the single-precision plane.
TEST_F(OvLuaValueTypesTest, FloatingRectanglesAndPlanesFromEachConstructor)
{
  // A plane is its unit normal and the distance along it, so normal (0, 0, 2) through (1, 1, 3)
  // becomes 0 0 1 3. Through three points the normal is (p2 - p1) x (p3 - p1): (1, 0, 0) x (1, 1,
  // 0) = (0, 0, 1), and swapping two points flips both signs. 0.1 is compared with another float,
  // since the double 0.1 differs.
  expectTexts({
      {"Rectf(Vec2f(1, 2), 3, 4)", "1 2 3 4"},
      {"Rectd(Vec2d(1, 2), 3, 4)", "1 2 3 4"},
      {"Rectf(Vec2f(1, 2), Vec2f(3, 4))", "1 2 3 4"},
      {"Rectf()", "nan nan nan nan"},
      {"Rectf(0.1, 0, 0, 0).origin.x == Vec2f(0.1, 0).x", "true"},
      {"(function() local r = Rectf(1, 2, 3, 4) r.origin = Vec2f(5, 6) r.width = 0.5 r.height = 8 return r end)()",
       "5 6 0.5 8"},
      {"Planef()", "0 0 0 0"},
      {"Planef(Vec3f(0, 0, 2), Vec3f(1, 1, 3))", "0 0 1 3"},
      {"Planef(Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(1, 1, 1))", "0 0 1 1"},
      {"Planed(Vec3d(0, 0, 1), Vec3d(1, 1, 1), Vec3d(1, 0, 1))", "0 0 -1 -1"},
      {"Planef(0, 0, 2, 4) == Planef(0, 0, 1, 2)", "true"},
      {"Planef(Vec3f(0, 0, 1), Vec3f(0, 0, 2)):projectPoint(Vec3f(1, 1, 5), Vec3f(0, 0, 1))", "1 1 2"},
      {"(function() local p = Vec3f(0, 0, 0) local hit, behind = Planef(0, 0, 1, 2):intersectsRay(Vec3f(0, 0, 5), "
       "Vec3f(0, 0, -1), p) return tostring(hit) .. ' ' .. tostring(behind) .. ' ' .. tostring(p) end)()",
       "true false 0 0 2"},
      {"(function() local p, d = Vec3f(0, 0, 0), Vec3f(0, 0, 0) local hit = Planef(0, 0, 1, 0):intersectsPlane("
       "Planef(1, 0, 0, 0), p, d) return tostring(hit) .. ' ' .. tostring(p) .. ' ' .. tostring(d) end)()",
       "true 0 0 0 0 1 0"},
  });
  // The single-precision classes take single-precision vectors. Numbers given directly fit either
  // class, because Lua has just one kind of number for them.
  expectFailures({"return Planef(Vec3d(0, 0, 1), Vec3d(0, 0, 2))", "return Rectf(Vec2d(1, 2), 3, 4)",
                  "return Planef(0, 0, 1, 0):getDistanceTo(Vec3d(0, 0, 1))"},
                 "No matching overload");
}

// A script meets a URL in the text the URL editor shows and object files hold: the name of a
// file with a '#', a '?' or a '%' in it reads back whole from that text, and a web address
// keeps its query and fragment.
TEST_F(OvLuaValueTypesTest, UrlTextsKeepTheNamesOfFiles)
{
  // The cases come from a list shared with the URL class's own tests, so scripts are held to the
  // same texts as C++.
  for (const OvFoundation::Testing::OvURLTextCase& c : OvFoundation::Testing::urlTextCases()) {
    // Adds the case's name to each failure inside the loop, including those from expectTexts,
    // whose messages know just the expression.
    SCOPED_TRACE(c.mName);
    // Three engine variables carry the case into Lua: the URL, its text and its path. Passing them
    // as variables avoids quoting odd characters inside a chunk.
    engine().setLuaVariable("u", OvField(c.mURL));
    engine().setLuaVariable("text", OvField(c.mText));
    engine().setLuaVariable("path", OvField(c.mURL.getPath()));
    // C++ text() evaluates the chunk, while the Lua variable text used below holds the expected
    // string; the two share a name and nothing else.
    EXPECT_EQ(c.mText, text("u:toString()"));
    // The trip is made in both directions: text to URL, URL to text and back, and fromString on a
    // URL that held another address, where no part of the old one may remain.
    expectTexts({
        {"URL(text, URL.eURL) == u", "true"},
        {"URL(text, URL.eURL).path == path", "true"},
        {"URL(u:toString(), URL.eURL) == u", "true"},
        {"(function() local v = URL('http://h/', URL.eURL) return tostring(v:fromString(text, URL.eURL)) .. ' ' .. "
         "tostring(v == u) end)()",
         "true true"},
    });
    // Compared separately from the equality above, so a '#' or '?' that ended up in the wrong part
    // is named directly.
    EXPECT_EQ(c.mURL.getQuery(), text("URL(text, URL.eURL).query"));
    EXPECT_EQ(c.mURL.getFragment(), text("URL(text, URL.eURL).fragment"));
  }
  // Read as a local path, a text is a file's name as it stands.
  expectTexts({{"URL('/tmp/a%23b #1.koa', URL.eLocalPath).path", "/tmp/a%23b #1.koa"}});
  // The three names are set anew for each case and dropped once, after the last.
  for (const char* name : {"u", "text", "path"})
    engine().removeLuaVariable(name);
}

// ---- Texts do not follow the process's locale

TEST_F(OvLuaValueTypesTest, TextsAreWrittenInTheCLocale)
{
  // A locale with a decimal comma, when the machine has one; otherwise a numpunct of our own.
  struct Comma : std::numpunct<char>
  {
    // With this facet 1.5 would be written 1,5, so a stream that takes the global locale gives
    // itself away.
    char do_decimal_point() const override { return ','; }
    // One group size of three, repeated to the left, so 2000 would come out as 2.000.
    std::string do_grouping() const override { return "\3"; }
    // The dot as separator makes a grouped whole number look like a decimal one, the most
    // misleading form the texts could take.
    char do_thousands_sep() const override { return '.'; }
  };
  // The new locale owns the facet and deletes it with the last copy that uses it, so there is no
  // delete here. The former global locale is returned and kept for restoring.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
  const std::string matrix =
      text("(function() local m = Matrixd() m.translation = Vec3d(1.5, 2000, 3) return m end)()");
  // One hour, one minute, one second and 500 ms: 3600 + 60 + 1 + 0.5 = 3661.5 seconds.
  const std::string time = text("Time(1, 1, 1, 500)");
  // A thousand hours make 3600000 seconds, enough digits for two separators if grouping were
  // applied.
  const std::string dateTime = text("DateTime(Date(2019, 2, 28), Time(1000, 0, 0, 500))");
  const std::string color = text("Color(0.5, 1, 1)");
  // The last values of the second registration. From here on the texts are still only collected,
  // not compared.
  const std::string quat = text("Quatd(0.5, 0, 0, 1)");
  // The texts of the first registration's values, and of the geometry of the fourth.
  const std::string vectors = text("tostring(Vec3d(1.5, 2000, 3)) .. '|' .. tostring(Vec2f(0.25, 12345))");
  const std::string wayPoint =
      text("(function() local w = WayPointd() w.time = 1.5 w.position = Vec3d(1000, 0, 0) return w end)()");
  // Joined with '|' so that one evaluation covers three classes, each with a fraction and, for the
  // box and the rectangle, a number of four digits.
  const std::string geometry = text("tostring(Boxd(Vec3d(0.5, 0, 0), Vec3d(2000, 1, 1))) .. '|' .. "
                                    "tostring(Rectd(0.5, 1, 2000, 3)) .. '|' .. tostring(Planed(0, 0, 1, 1500.5))");
  // Restored before the first comparison. The test framework then prints its messages under the
  // usual locale, and a failed check cannot leave the altered one behind.
  std::locale::global(saved);
  // Dots as decimal marks and no grouping throughout: this is what files and scripts written under
  // another locale depend on.
  EXPECT_EQ("1.5 2000 3|0.25 12345", vectors);
  EXPECT_EQ("1000 0 0 | 1.5 | 0 0 0", wayPoint);
  EXPECT_EQ("0.5 0 0 2000 1 1|0.5 1 2000 3|0 0 1 1500.5", geometry);
  EXPECT_EQ("[ 1 0 0 1.5]\n[ 0 1 0 2000]\n[ 0 0 1 3]\n[ 0 0 0 1]\n", matrix);
  EXPECT_EQ("3661.500", time);
  EXPECT_EQ("28/2/2019 3600000.500", dateTime);
  EXPECT_EQ("0.5 1 1 1", color);
  EXPECT_EQ("0.5 0 0 1", quat);
}

// ---- Platform, timers, dates, times, types and resources

TEST_F(OvLuaValueTypesTest, ThirdRegistrationClassesAndNoConstructorForPlatformTypeOrEmptyDate)
{
  // As for the second registration, the class names are looked up without making an instance,
  // since Platform and Type have no constructor that a script could call.
  for (const char* name : {"Platform", "Timer", "DateTime", "Date", "Time", "Type", "ResourceInformation", "Resource"})
    EXPECT_EQ("userdata", text(std::string("type(") + name + ")")) << name;
  // Ties the test to the platform it runs on; on another system the expected name would differ.
  EXPECT_EQ("Linux", text("Platform.getOsType()"));
  // Dates and times have no empty form in Lua: a script has to give a value. Date(2019, 2) shows
  // that the day cannot be left out either.
  expectFailures({"return Platform()", "return Date()", "return Type()", "return DateTime()", "return Time()",
                  "return Time('x')", "return Resource()", "return Date(2019, 2)"},
                 "No matching overload");
}

// Follows one date and time through the constructors, comparisons, properties and setters, then
// turns to parts outside the calendar or outside what a part can hold.
TEST_F(OvLuaValueTypesTest, DatesTimesAndTheirCombination)
{
  // Dates are written day/month/year and times as seconds with three decimals, so a time may be
  // negative or exceed a day. Reading d.time hands out a separate Time: setting that one to 9
  // leaves 7.000 in d, and a change has to be assigned back. Times a millisecond apart already
  // differ.
  expectTexts({
      {"Date(2019, 2, 28)", "28/2/2019"},
      {"Time(1, 1, 1, 500)", "3661.500"},
      {"DateTime(Date(2019, 2, 28), Time(1, 1, 1, 500))", "28/2/2019 3661.500"},
      {"DateTime(2019, 2, 28, 1, 1, 1, 500)", "28/2/2019 3661.500"},
      {"DateTime(DateTime(2019, 2, 28, 1, 1, 1, 500))", "28/2/2019 3661.500"},
      {"Date(Date(2019, 2, 28))", "28/2/2019"},
      {"Time(Time(2.25))", "2.250"},
      {"Time(10) - Time(20)", "-10.000"},
      {"Time(5) + Time(5) == Time(10)", "true"},
      {"Time(5) == Time(5.001)", "false"},
      {"Date(2019, 2, 28) == Date(2019, 2, 28)", "true"},
      {"Date(2019, 2, 28) == Date(2019, 3, 1)", "false"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 6) < DateTime(2019, 1, 2, 3, 4, 5, 7)", "true"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 7) < DateTime(2019, 1, 2, 3, 4, 5, 6)", "false"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 7) > DateTime(2019, 1, 2, 3, 4, 5, 6)", "true"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 6) >= DateTime(2019, 1, 2, 3, 4, 5, 6)", "true"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 6) <= DateTime(2019, 1, 2, 3, 4, 5, 6)", "true"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 6) == DateTime(2019, 1, 2, 3, 4, 5, 6)", "true"},
      {"DateTime(2019, 1, 2, 3, 4, 5, 6) ~= DateTime(2020, 1, 2, 3, 4, 5, 6)", "true"},
      {"DateTime(Date(2019, 2, 28), Time(7)).date", "28/2/2019"},
      {"DateTime(Date(2019, 2, 28), Time(7)).time", "7.000"},
      {"(function() local d = DateTime(Date(2019, 2, 28), Time(7)) d.date = Date(2020, 1, 1) d.time = Time(8) "
       "return d end)()",
       "1/1/2020 8.000"},
      {"(function() local d = DateTime(Date(2019, 2, 28), Time(7)) d.time:setTime(9) return d.time end)()", "7.000"},
      {"(function() local d = Date(2019, 2, 28) d:setYMD(2021, 12, 31) return d end)()", "31/12/2021"},
      {"Date(2019, 2, 28):getYear() .. ' ' .. Date(2019, 2, 28):getMonth() .. ' ' .. Date(2019, 2, 28):getDay()",
       "2019 2 28"},
      {"(function() local t = Time(1) t:setTime(90000.25) return t end)()", "90000.250"},
      {"type(Time(5):toString())", "string"},
  });
  // Whole and half seconds are exact in binary, so these are compared without a tolerance. 90000
  // seconds are more than a day and are not reduced to one.
  expectNumbers({{"Time(1, 1, 1, 500):getTime()", 3661.5},
                 {"(Time(10) - Time(20)):getTime()", -10},
                 {"Time(90000):getTime()", 90000}});
  // Out-of-range parts make values that say so, never a failure: dates outside the
  // calendar and times beyond a day.
  expectTexts({{"type(tostring(Date(2019, 13, 40)))", "string"},
               {"type(tostring(Date(0, 0, 0)))", "string"},
               {"type(tostring(DateTime(4294967295, 4294967295, 4294967295, 1, 1, 1, 1)))", "string"},
               {"Time(1193046, 0, 0, 0):getTime() > 86400", "true"},
               {"Time(0, 0, 0, 1500)", "1.500"}});
  // A clock of more whole seconds than a time is set with is reported and gives no time,
  // rather than wrapping to some other.
  {
    // Gathers what the library reports while the block lasts, so the message can be compared
    // instead of merely appearing in the output.
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    // 4294967295 hours of 3600 seconds are 15461882262000 seconds, far past 4294967295, so the
    // time stays at 0.
    expectNumbers({{"Time(4294967295, 0, 0, 0):getTime()", 0}});
    // The whole list is compared, so a second report or a missing one fails as well.
    EXPECT_EQ((std::vector<std::string>{"OvTime: the clock 4294967295:0:0.0 counts 15461882262000 whole seconds, "
                                        "past the 4294967295 a time is set with; the time is left as it was"}),
              reports.take());
  }
  // Parts are truncated toward zero; a part no unsigned 32-bit number holds is refused, not
  // wrapped to a far other date or time, and changes nothing.
  expectTexts({{"Date(2019.9, 2.5, 28.99)", "28/2/2019"},
               {"Date(-0.5, 1, 1) == Date(0, 1, 1)", "true"},
               {"DateTime(2019, 2, 28, 1.5, 1, 1, 500)", "28/2/2019 3661.500"},
               {"(function() local d = Date(2019, 2, 28) pcall(d.setYMD, d, -1, 1, 1) return d end)()", "28/2/2019"}});
  // Parts may run from 0 to 4294967295, and 4294967296 is the first number beyond. NaN and
  // infinity are refused by the same rule. Note that -0.5 above is accepted, as it truncates to 0,
  // while -1 is not.
  expectFailures({"return Date(-1, 1, 1)", "return Date(2019, -1, 1)", "return Date(2019, 1, -1)",
                  "return Date(4294967296, 1, 1)", "return Date(0/0, 1, 1)", "return Date(1/0, 1, 1)",
                  "Date(2019, 2, 28):setYMD(-1, 1, 1)", "return DateTime(-1, 1, 1, 0, 0, 0, 0)",
                  "return DateTime(2019, 1, 1, 0, 0, 0, -1)", "return Time(-1, 0, 0, 0)", "return Time(0, 0, -1, 0)"},
                 "is out of range (0 to 4294967295)");
  // The message names the class, the part and the value, which tells a script's author which of
  // several numbers was wrong.
  EXPECT_NE(std::string::npos, failure("return Date(-1, 1, 1)").find("Date: the year -1 is out of range"));
  // The value is shown as given, -2.5, and not as truncated to -2.
  EXPECT_NE(std::string::npos, failure("return Time(0, -2.5, 0, 0)").find("Time: the minute -2.5 is out of range"));
  EXPECT_NE(
      std::string::npos,
      failure("return DateTime(2019, 1, 1, 0, 0, 0, 1e20)").find("DateTime: the millisecond 1e+20 is out of range"));
  // The local time of day, within one day.
  const double now = number("(function() local t = Time(-1) t:setToNow() return t:getTime() end)()");
  // The time was made as -1, so a setToNow that did nothing would be caught here.
  EXPECT_GE(now, 0.0);
  // 86400 seconds make a day: a time of day must stay below that, without a date's part mixed in.
  EXPECT_LT(now, 86400.0);
}

// A day or month past the end of its month or year runs on into the next, and day or month 0
// is the last one before, in every date a script makes; a date past the last day the day
// count holds is reported and changes nothing.
TEST_F(OvLuaValueTypesTest, DatesRunOnAcrossMonthsAndYears)
{
  // Installed before the first date is made, so that reports from both halves of the test are
  // seen.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  // Worked: month 0 of 2019 is December 2018, and day 0 of it is the day before 1 December,
  // 30/11/2018. Month 15 is 12 + 3, so March 2020. 29 February runs on to 1 March in 2019 but
  // stands in the leap year 2020. The last row is the final day a date can hold.
  expectTexts({{"Date(2019, 0, 0)", "30/11/2018"},
               {"Date(2019, 0, 1)", "1/12/2018"},
               {"Date(2019, 1, 0)", "31/12/2018"},
               {"Date(2019, 13, 1)", "1/1/2020"},
               {"Date(2019, 15, 1)", "1/3/2020"},
               {"Date(2019, 12, 32)", "1/1/2020"},
               {"Date(2019, 2, 29)", "1/3/2019"},
               {"Date(2020, 2, 29)", "29/2/2020"},
               {"(function() local d = Date(2019, 2, 28) d:setYMD(2019, 0, 0) return d end)()", "30/11/2018"},
               {"DateTime(2019, 0, 0, 1, 0, 0, 0)", "30/11/2018 3600.000"},
               {"Date(2939805, 2, 28)", "28/2/2939805"}});
  // Running on is ordinary behaviour and must not be reported, not even for the very last day.
  // This also separates the first half's reports from those checked below.
  EXPECT_EQ(std::vector<std::string>(), reports.take());
  // A setter past the limit leaves the old date. A constructor has no old date to keep, so the
  // last row checks that two different dates past the limit end up as the same value.
  expectTexts({{"(function() local d = Date(2019, 2, 28) d:setYMD(3000000, 1, 1) return d end)()", "28/2/2019"},
               {"(function() local d = Date(2019, 2, 28) d:setYMD(2019, 4294967295, 1) return d end)()", "28/2/2019"},
               {"Date(2939805, 3, 1) == Date(Date(4294967295, 1, 1))", "true"}});
  // The tail that the four messages share; 28/2/2939805 is the last date accepted above.
  const char* const limit = " lies past the last day a date can hold (28/2/2939805)";
  // One report per refused date, in the order the script made them. Copying the refused date with
  // Date(Date(...)) adds none.
  EXPECT_EQ((std::vector<std::string>{std::string("OvDate: the date 1/1/3000000") + limit,
                                      std::string("OvDate: the date 1/4294967295/2019") + limit,
                                      std::string("OvDate: the date 1/3/2939805") + limit,
                                      std::string("OvDate: the date 1/1/4294967295") + limit}),
            reports.take());
}

// NaN and the infinities are no time: a script giving one gets an error and its time stays
// as it was; one computed is reported and the time given back is the left one.
TEST_F(OvLuaValueTypesTest, TimesThatAreNoNumberAreRefused)
{
  // Present to show that nothing is reported: a script's own bad number is answered with an error
  // and not with a report as well.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  // Lua's 0/0 gives NaN and 1/0 infinity. Constructor and setter refuse both in the same words.
  expectFailures(
      {"return Time(0/0)", "return Time(1/0)", "return Time(-1/0)", "Time(5):setTime(0/0)", "Time(5):setTime(1/0)"},
      "are not a finite number");
  // Infinity appears as inf, after the class and the part it was meant for.
  EXPECT_NE(std::string::npos, failure("return Time(1/0)").find("Time: the seconds inf are not a finite number"));
  // The failed setTime is caught by pcall, and the time must still be the 5 seconds it was made
  // with.
  expectTexts({{"(function() local t = Time(5) pcall(t.setTime, t, 0/0) return t end)()", "5.000"}});
  // No report may have come from the refusals above, as their errors already reached the script.
  EXPECT_EQ(std::vector<std::string>(), reports.take());
}

// Seconds of 2^32 hours or more, either way, were taken, and their hour read as the low 32 bits
// of the count: a script giving them gets an error and its time stays as it was; a sum or a
// difference past them is reported and the time given back is the left one.
TEST_F(OvLuaValueTypesTest, TimesPastTheHoursAreRefused)
{
  // The two ways of failing meet in this test: errors for numbers a script gives, reports for sums
  // and differences it computes.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  // 4294967296 hours of 3600 seconds are 15461882265600, the first count refused; it is refused on
  // the negative side too.
  expectFailures({"return Time(15461882265600)", "return Time(-15461882265600)", "return Time(1e300)",
                  "Time(5):setTime(15461882265600)", "Time(5):setTime(-1e20)"},
                 "count more than the 4294967295 hours a time holds");
  // Checks the start of the message with its value; the list above has already covered the rest of
  // the sentence.
  EXPECT_NE(std::string::npos, failure("return Time(-1e20)").find("Time: the seconds -1e+20 count more"));
  // 15461882265599.998 is two milliseconds short of the limit and reads as 4294967295:59:59.998.
  // Adding 1 passes it, so the result equals the left operand, and subtracting 1 does the same on
  // the negative side. Doubles of this size lie about 0.002 apart, still fine enough to print
  // .998.
  expectTexts({{"Time(15461882265599.998):toString()", "4294967295:59:59.998"},
               {"(function() local t = Time(5) pcall(t.setTime, t, 1e20) return t end)()", "5.000"},
               {"Time(15461882265599.998) + Time(1) == Time(15461882265599.998)", "true"},
               {"Time(-15461882265599.998) - Time(1) == Time(-15461882265599.998)", "true"}});
  // The common tail of the two messages below, which differ in the computed number and its sign.
  const char* const past = " seconds count more than the 4294967295 hours a time holds; the time is left as it was";
  // Exactly two reports, one for the sum and one for the difference, each naming the computed
  // seconds and not the operands. The setTime caught by pcall is not among them.
  EXPECT_EQ((std::vector<std::string>{std::string("OvTime: 15461882265600.998") + past,
                                      std::string("OvTime: -15461882265600.998") + past}),
            reports.take());
}

// Follows one timer through start, pause and resume. Real clocks are involved, so the checks ask
// for order and bounds, and for an exact value only where the timer stands still.
TEST_F(OvLuaValueTypesTest, TimersCountOnlyWhileRunning)
{
  // -1 marks a timer that has not been started, which sets it apart from one that was started just
  // now and may read 0.
  expectNumbers({{"Timer():getElapsedTime()", -1}, {"Timer():getDeltaTime()", -1}});
  // A global, because the timer has to outlive the chunk: each number() below is an evaluation of
  // its own.
  ASSERT_TRUE(engine().executeChunk("timer = Timer() timer:start()"));
  const double start = number("timer:getPreciseElapsedTime()");
  // Zero is allowed: less time may have passed than the clock can show.
  EXPECT_GE(start, 0.0);
  EXPECT_GE(number("timer:getElapsedTime()"), 0.0);
  // Pausing and taking the reading happen in one chunk; the reading is kept in Lua so that it can
  // be compared later without a conversion in between.
  ASSERT_TRUE(engine().executeChunk("timer:pause() paused = timer:getPreciseElapsedTime()"));
  // A few milliseconds pass while paused.
  ASSERT_TRUE(engine().executeChunk("local t = Timer() local c = t:getCurrentMS() "
                                    "while t:getCurrentMS() < c + 5 do end"));
  // Exact equality is right here: at least 5 ms have gone by on another timer, and a paused one
  // must not have counted them.
  EXPECT_EQ(number("paused"), number("timer:getPreciseElapsedTime()"));
  ASSERT_TRUE(engine().executeChunk("timer:resume()"));
  // After resuming, the time goes on from the paused reading and does not start again at 0.
  EXPECT_GE(number("timer:getPreciseElapsedTime()"), number("paused"));
  // A delta may be 0 when two readings fall close together, but it cannot be negative while the
  // clock runs forward.
  EXPECT_GE(number("timer:getPreciseDeltaTime()"), 0.0);
  EXPECT_GE(number("timer:getDeltaTime()"), 0.0);
  // The two clocks agree to the millisecond.
  const double us = number("timer:getCurrentUS()");
  // Read in a second evaluation, so some time lies between the two values; microseconds divided by
  // 1000 may differ by up to 50 ms before the check fails.
  const double ms = number("timer:getCurrentMS()");
  EXPECT_NEAR(us / 1000.0, ms, 50.0);
  // Releases the timer and the reading, both globals in the engine's state.
  engine().executeChunk("timer = nil paused = nil");
}

// Types reach Lua as pointers to the objects of the type system. A script can ask them for name,
// version, parent and kinship, but cannot make one.
TEST_F(OvLuaValueTypesTest, TypesAreReadThroughBoundFunctions)
{
  // The raw state is needed because a type is not set as an engine variable here but handed to
  // luabind directly.
  lua_State* L = state();
  // Looked up by name; the ASSERT on the next line guards the reference formed from this pointer.
  const OvFoundation::OvType* found = OvFoundation::OvType::getType("OvDynamicObject");
  ASSERT_NE(nullptr, found);
  const OvFoundation::OvType& dynamicType = *found;
  ASSERT_NE(nullptr, dynamicType.getParent());
  // The parent pointer was checked just above, so it can be turned into a reference.
  const OvFoundation::OvType& objectType = *dynamicType.getParent();
  // A raw pointer is wrapped without giving Lua ownership, so collecting the wrapper does not
  // delete the type.
  luabind::globals(L)["dynamicType"] = &dynamicType;
  // The same pointer is wrapped a second time on purpose: two Lua objects for one type. They are
  // equal with == but not with rawequal, which shows that == compares the types and not their
  // wrappers.
  luabind::globals(L)["otherDynamicType"] = &dynamicType;
  // Kinship runs upwards only: the type is an OvDynamicObject and an OvObject, but its parent is
  // no OvDynamicObject. The parent's name may be a temporary string; it lives until this whole
  // call is over, so the pointer to its characters stays good.
  expectTexts({
      {"dynamicType:getName()", "OvDynamicObject"},
      {"dynamicType:getParent():getName()", objectType.getName().c_str()},
      {"dynamicType == otherDynamicType", "true"},
      {"rawequal(dynamicType, otherDynamicType)", "false"},
      {"dynamicType == dynamicType:getParent()", "false"},
      {"dynamicType:isA('OvDynamicObject')", "true"},
      {"dynamicType:isA('OvObject')", "true"},
      {"dynamicType:getParent():isA('OvDynamicObject')", "false"},
      {"dynamicType:isA('')", "false"},
  });
  // Walking up from the type ends at a root, whose parent is nil; every type on the way is
  // of its own name.
  expectTexts({{"(function() local t, n = dynamicType, 0 while t:getParent() ~= nil do assert(t:isA(t:getName())) "
                "t = t:getParent() n = n + 1 end return tostring(t:getParent()) .. ' ' .. tostring(t:isA(t:getName())) "
                ".. ' ' .. n end)()",
                "nil true 1"}});
  // Lua numbers are doubles, so the version is widened for the comparison.
  EXPECT_EQ(static_cast<double>(dynamicType.getVersion()), number("dynamicType:getVersion()"));
  // isA takes a name. An object of another class and a missing argument are both turned away
  // before any type is asked.
  expectFailures({"return dynamicType:isA(Vec3d(1, 2, 3))", "return dynamicType:isA()"}, "No matching overload");
  // The class table holds no instance method.
  expectFailures({"return Type.getName(dynamicType)"}, "no static 'getName' in class 'Type'");
  // lua_setglobal pops the nil pushed before it, so the stack stays level. Both globals go, as
  // they hold pointers to objects that Lua does not own.
  lua_pushnil(L);
  lua_setglobal(L, "dynamicType");
  lua_pushnil(L);
  lua_setglobal(L, "otherDynamicType");
}

// Works on real files in a temporary folder, from creation to deletion, and reads their properties
// through ResourceInformation.
TEST_F(OvLuaValueTypesTest, ResourceFunctionsAndInformation)
{
  // Removed with its contents when the test ends, whichever of the files are still there.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Known only at run time, so the folder's path is given to Lua as a variable.
  engine().setLuaVariable("folder", OvField(folder.path().toStdString()));
  // The Resource functions take URLs, not strings. This global helper turns a bare name into a
  // local-path URL inside the folder.
  ASSERT_TRUE(engine().executeChunk("function here(name) return URL(folder .. '/' .. name, URL.eLocalPath) end"));
  // The order of these cases matters: a.txt is created, copied to b.txt, renamed to c.txt and
  // deleted, and a second deletion must say false. The line with 'or not' is false only if b.txt
  // is gone and c.txt is there. The ResourceInformation cases further down rely on a.txt and on
  // the directory e still existing.
  expectTexts({
      {"Resource.existFile(here('missing.txt'))", "false"},
      {"Resource.existDirectory(here('missing'))", "false"},
      {"Resource.createFile(here('a.txt'))", "true"},
      {"Resource.existFile(here('a.txt'))", "true"},
      {"Resource.copyFile(here('a.txt'), here('b.txt'), false)", "true"},
      {"Resource.copyFile(here('missing.txt'), here('c.txt'), true)", "false"},
      {"Resource.renameFile(here('b.txt'), here('c.txt'))", "true"},
      {"Resource.existFile(here('b.txt')) or not Resource.existFile(here('c.txt'))", "false"},
      {"Resource.deleteFile(here('c.txt'))", "true"},
      {"Resource.deleteFile(here('c.txt'))", "false"},
      {"Resource.createDirectory(here('d'))", "true"},
      {"Resource.existDirectory(here('d'))", "true"},
      {"Resource.createDirectoryHierarchy(here('e/f/g'))", "true"},
      {"Resource.existDirectory(here('e/f/g'))", "true"},
      {"Resource.deleteDirectory(here('d'))", "true"},
      {"Resource.existDirectory(here('d'))", "false"},
      {"Resource.existFile(URL('', URL.eURL))", "false"},
      {"ResourceInformation(here('a.txt')):isValid()", "true"},
      {"ResourceInformation(here('a.txt')):isDirectory()", "false"},
      {"ResourceInformation(here('e')):isDirectory()", "true"},
      {"ResourceInformation(here('a.txt')):isReadable()", "true"},
      {"ResourceInformation(here('a.txt')):isWritable()", "true"},
      {"ResourceInformation(here('a.txt')):isHidden()", "false"},
      {"ResourceInformation(here('a.txt')):isSymbolicLink()", "false"},
      {"ResourceInformation(here('a.txt')):isExecutable()", "false"},
      {"ResourceInformation(here('missing.txt')):isValid()", "false"},
      {"ResourceInformation(here('a.txt')):getURL() == here('a.txt')", "true"},
      {"(function() local i = ResourceInformation(here('missing.txt')) i:setURL(here('a.txt')) return i:isValid() "
       "end)()",
       "true"},
      {"type(Resource(here('a.txt')))", "userdata"},
  });
  {
    // Written from C++ to give a file of known size. The block closes it, which flushes the data,
    // before the size is asked for below.
    QFile file(folder.path() + "/sized.bin");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
  }
  // The 1234 bytes written above, neither rounded to blocks nor to kilobytes.
  EXPECT_EQ(1234.0, number("ResourceInformation(here('sized.bin')):getSize32()"));

  // The thread's directory stack, and the process's current directory, restored.
  const std::string before = OvFoundation::OvResource::getCurrentDirectory().getLocalPath();
  // Each push has its pop in the same function, and the process's directory is put back before the
  // function returns, so later tests do not start elsewhere. The fourth argument true makes find
  // look for '/e' as plain text and not as a pattern.
  expectTexts({
      {"(function() Resource.pushThreadDirectory(here('e')) local top = Resource.getThreadDirectory() "
       "Resource.popThreadDirectory() return top == here('e') end)()",
       "true"},
      {"(function() Resource.pushThreadDirectory() Resource.popThreadDirectory() return true end)()", "true"},
      {"(function() local saved = Resource.getCurrentDirectory() local ok = Resource.setCurrentDirectory(here('e')) "
       "local now = Resource.getCurrentDirectory():getLocalPath() Resource.setCurrentDirectory(saved) "
       "return tostring(ok) .. ' ' .. tostring(now:find('/e', 1, true) ~= nil) end)()",
       "true true"},
  });
  // Asked from C++, independently of the script's own restoring: the directory must be the one
  // noted before.
  EXPECT_EQ(before, OvFoundation::OvResource::getCurrentDirectory().getLocalPath());
  // A string is not taken for a URL, and copyFile needs its third argument, the flag, to be
  // spelled out.
  expectFailures({"return Resource.existFile('a.txt')", "return Resource.copyFile(here('a'), here('b'))",
                  "return ResourceInformation()"},
                 "No matching overload");
  // The helper is a plain Lua global and is cleared by a chunk; folder was set through the engine
  // and is removed through it.
  engine().executeChunk("here = nil");
  engine().removeLuaVariable("folder");
}

// ---- Planes, rectangles, boxes and volumes

TEST_F(OvLuaValueTypesTest, FourthRegistrationClassesAliasesAndConstants)
{
  // There is no Boxi in the list: boxes come in the two floating precisions, while volumes,
  // rectangles and planes have an int class as well.
  for (const char* name :
       {"Volumed", "Volumef", "Volumei", "Boxd", "Boxf", "Rectf", "Rectd", "Recti", "Planef", "Planed", "Planei"})
    EXPECT_EQ("userdata", text(std::string("type(") + name + ")")) << name;
  // Joining the axis constants gives "012", which checks three numbers at once. They belong to the
  // box classes: reading eX from Volumed raises an error, which pcall turns into false.
  expectTexts({{"Box == Boxd", "true"},
               {"Rect == Rectd", "true"},
               {"Plane == Planed", "true"},
               {"Volume == Volumed", "true"},
               {"Boxd.eX .. Boxd.eY .. Boxd.eZ", "012"},
               {"Boxf.eX .. Boxf.eY .. Boxf.eZ", "012"},
               {"pcall(function() return Volumed.eX end)", "false"}});
  // Volumes have no constructor for scripts, not even an empty one. Boxes, rectangles and planes
  // have several, but none with these counts of numbers.
  expectFailures({"return Volumed()", "return Volumef()", "return Volumei()", "return Boxd(1)", "return Rectd(1, 2)",
                  "return Planed(1, 2)"},
                 "No matching overload");
}

// A box is its centre and its full size, not two corners. Besides its own members it answers to
// those of the volume class, such as the state: 0 for null, 1 for finite, 2 for infinite.
TEST_F(OvLuaValueTypesTest, BoxesThroughTheirOwnAndTheirVolumeMembers)
{
  // Half of size 2 is 1, so (1, 1, 1) lies on the surface and counts as inside. A negative size
  // makes the box infinite. Scaling by 2 scales the centre too: (1, 0, 0) becomes (2, 0, 0). The
  // ray from x = -5 meets the face at x = -1 after 4; a null box answers -1. Merging [-1, 1] with
  // [2, 4] along x gives centre 1.5 and size 5.
  expectTexts({
      {"Boxd()", "null"},
      {"Boxd():isNull()", "true"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2))", "0 0 0 2 2 2"},
      {"Boxf(Vec3f(1, 2, 3), Vec3f(0.5, 1, 1))", "1 2 3 0.5 1 1"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):contains(Vec3d(1, 1, 1))", "true"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):contains(Vec3d(1, 1, 1.5))", "false"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(-1, 1, 1)):isInfinite()", "true"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):isFinite()", "true"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b.state = 2 return b:isInfinite() end)()", "true"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b.state = 0 return b end)()", "null"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b.state = 7 return b end)()", "0 0 0 2 2 2"},
      {"Boxd(Vec3d(1, 2, 3), Vec3d(2, 2, 2)):getCenter()", "1 2 3"},
      {"Boxd(Vec3d(1, 2, 3), Vec3d(2, 4, 6)):getSize()", "2 4 6"},
      {"(function() local b = Boxd(Vec3d(1, 2, 3), Vec3d(2, 2, 2)) b:getCenter().x = 9 return b:getCenter() end)()",
       "1 2 3"},
      {"(function() local b = Boxd() b:setMinMax(Vec3d(0, 0, 0), Vec3d(2, 4, 6)) return b end)()", "1 2 3 2 4 6"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:translate(Vec3d(1, 0, 0)) b:scale(Vec3d(2, 2, 2)) "
       "return b end)()",
       "2 0 0 4 4 4"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:setWidth(4) b:setHeight(6) b:setLength(8) "
       "return b end)()",
       "0 0 0 4 6 8"},
      {"(function() local b = Boxd() b:setCenter(Vec3d(1, 1, 1)) b:setSize(Vec3d(2, 2, 2)) return b end)()",
       "1 1 1 2 2 2"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:setPoint() return b:isPoint() end)()", "true"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:setNull() return b:isNull() end)()", "true"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:setInfinite() return b.state end)()", "2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(Boxd.eZ)", "-1 -2 2 4"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(Boxd.eX)", "-2 -3 4 6"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(3)", "nan nan nan nan"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(-1)", "nan nan nan nan"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):getType()", "2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):getIntersects(Boxd(Vec3d(0, 0, 0), Vec3d(1, 1, 1)))", "2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):getIntersects(Boxd(Vec3d(5, 0, 0), Vec3d(1, 1, 1)))", "0"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):intersects(Rayd(Vec3d(-5, 0, 0), Vec3d(1, 0, 0)))", "4"},
      {"Boxd():intersects(Rayd(Vec3d(-5, 0, 0), Vec3d(1, 0, 0)))", "-1"},
      {"Boxf(Vec3f(0, 0, 0), Vec3f(2, 2, 2)):intersects(Rayf(Vec3f(-5, 0, 0), Vec3f(1, 0, 0)))", "4"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:merge(Boxd(Vec3d(3, 0, 0), Vec3d(2, 2, 2))) "
       "return b end)()",
       "1.5 0 0 5 2 2"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) local b = Boxd() "
       "b:localToWorld(Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)), m) return b end)()",
       "1 2 3 2 2 2"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 2, 3) local b = Boxd() "
       "b:worldToLocal(Boxd(Vec3d(1, 2, 3), Vec3d(2, 2, 2)), m) return b end)()",
       "0 0 0 2 2 2"},
      {"(function() local m = Matrixd() m.translation = Vec3d(1, 0, 0) local b = Boxd() "
       "b:frameToFrame(Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)), m, Matrixd()) return b end)()",
       "1 0 0 2 2 2"},
  });
  // Area of 1 by 2 by 3: 2 * (2 + 3 + 6) = 22. The radius is half the diagonal: sqrt(4 + 16 + 16)
  // / 2 = 3. An infinite box has no measure and answers -1 for width and volume.
  expectNumbers({{"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):getVolume()", 8},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(1, 2, 3)):getArea()", 22},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 4)):getRadius()", 3},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(1, 2, 3)):getWidth()", 1},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(1, 2, 3)):getHeight()", 2},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(1, 2, 3)):getLength()", 3},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(-1, 1, 1)):getWidth()", -1},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(-1, 1, 1)):getVolume()", -1},
                 {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)).state", 1}});
  // A float box takes float vectors and matrices only.
  expectFailures({"return Boxf(Vec3d(0, 0, 0), Vec3d(1, 1, 1))", "local b = Boxf() b:localToWorld(Boxf(), Matrixd())",
                  "local b = Boxd() b:merge(Boxf())", "return Boxd():contains(Vec3f(0, 0, 0))"},
                 "No matching overload");
}

// The sum is what merge would give, but as a new box; merge itself changes its object.
TEST_F(OvLuaValueTypesTest, AddingBoxesGivesTheMergedBoxAndLeavesBothOperands)
{
  // The operands are kept apart from each other because the chunk below needs each of them as a
  // local of its own.
  struct Case
  {
    const char* a;
    const char* b;
    // The text of the merged box, or "inf" when it must be infinite, a stand-alone word that the
    // chunk returns in that case.
    const char* sum;
  };
  // A null box adds nothing, on either side, so the other operand comes back. An infinite one,
  // made here by negative sizes, swallows the finite one. The float row repeats the first with the
  // other class.
  const Case cases[] = {
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2))", "Boxd(Vec3d(3, 0, 0), Vec3d(2, 2, 2))", "1.5 0 0 5 2 2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2))", "Boxd()", "0 0 0 2 2 2"},
      {"Boxd()", "Boxd(Vec3d(1, 1, 1), Vec3d(2, 2, 2))", "1 1 1 2 2 2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2))", "Boxd(Vec3d(0, 0, 0), Vec3d(-1, -1, -1))", "inf"},
      {"Boxf(Vec3f(0, 0, 0), Vec3f(2, 2, 2))", "Boxf(Vec3f(3, 0, 0), Vec3f(2, 2, 2))", "1.5 0 0 5 2 2"},
  };
  for (const Case& entry : cases) {
    // The chunk notes both operands' texts before adding and asserts afterwards that they are
    // unchanged and that the sum is not the left operand itself. A failed assert raises an error
    // inside the script, so no sum is returned to match.
    const std::string chunk = std::string("(function() local a, b = ") + entry.a + ", " + entry.b +
                              " local before, other = tostring(a), tostring(b) local c = a + b "
                              "assert(tostring(a) == before and tostring(b) == other and not rawequal(a, c)) "
                              "if c:isInfinite() then return 'inf' end return c end)()";
    EXPECT_EQ(entry.sum, text(chunk)) << entry.a << " + " << entry.b;
  }
  // Boxes add to boxes of the same precision only; a number is refused on the left as well as on
  // the right.
  expectFailures({"return Boxd() + Boxf()", "return Boxd() + 1", "return 1 + Boxd()"}, "No");
}

// Rectangles are an origin with a width and a height; planes are a unit normal with a distance.
// The double classes are tried in full, the int ones as far as their arguments exist in Lua.
TEST_F(OvLuaValueTypesTest, RectanglesAndPlanes)
{
  // An empty int rectangle is all zeros, but a floating one is NaN and so does not even equal
  // itself. Planed(0, 0, 2, 4) is divided by its normal's length 2. A ray pointing away still
  // reports the point, with the second flag true. A ray or plane that runs parallel gives false
  // and leaves the out-parameters as they were, 7 7 7 and 9 9 9.
  expectTexts({
      {"Recti(1, 2, 3, 4)", "1 2 3 4"},
      {"Recti()", "0 0 0 0"},
      {"Rectd()", "nan nan nan nan"},
      {"Rectf(0.5, 1, 2, 3)", "0.5 1 2 3"},
      {"Recti(Vec2i(1, 2), Vec2i(3, 4)) == Recti(1, 2, 3, 4)", "true"},
      {"Recti(Vec2i(1, 2), 3, 4) == Recti(1, 2, 3, 4)", "true"},
      {"Recti(1, 2, 3, 4) == Recti(1, 2, 3, 5)", "false"},
      {"Rectd() == Rectd()", "false"},
      {"Rectd(Vec2d(1, 2), Vec2d(3, 4)).origin", "1 2"},
      {"(function() local r = Rectd(1, 2, 3, 4) r.origin = Vec2d(5, 6) r.width = 7 r.height = 8 return r end)()",
       "5 6 7 8"},
      {"(function() local r = Rectd(1, 2, 3, 4) r.origin.x = 9 return r end)()", "1 2 3 4"},
      {"Planed(0, 0, 2, 4)", "0 0 1 2"},
      {"Planef(0, 0, 2, 4)", "0 0 1 2"},
      {"Planei(0, 0, 1, 4)", "0 0 1 4"},
      {"Planed()", "0 0 0 0"},
      {"Planed(Vec3d(0, 0, 2), Vec3d(1, 1, 3))", "0 0 1 3"},
      {"Planed(Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(1, 1, 1))", "0 0 1 1"},
      {"Planed(0, 0, 2, 4) == Planed(0, 0, 1, 2)", "true"},
      {"Planed(0, 0, 2, 4) == Planed(0, 1, 0, 2)", "false"},
      {"Planed(Vec3d(0, 0, 1), Vec3d(0, 0, 2)):projectPoint(Vec3d(1, 1, 5), Vec3d(0, 0, 1))", "1 1 2"},
      {"Planed(Vec3d(0, 0, 1), Vec3d(0, 0, 2)):projectPoint(Vec3d(1, 1, 5), Vec3d(1, 0, 0))", "nan nan nan"},
      {"(function() local p = Vec3d(0, 0, 0) local hit, behind = Planed(0, 0, 1, 2):intersectsRay(Vec3d(0, 0, 5), "
       "Vec3d(0, 0, -1), p) return tostring(hit) .. ' ' .. tostring(behind) .. ' ' .. tostring(p) end)()",
       "true false 0 0 2"},
      {"(function() local p = Vec3d(0, 0, 0) local hit, behind = Planed(0, 0, 1, 2):intersectsRay(Vec3d(0, 0, 5), "
       "Vec3d(0, 0, 1), p) return tostring(hit) .. ' ' .. tostring(behind) .. ' ' .. tostring(p) end)()",
       "true true 0 0 2"},
      {"(function() local p = Vec3d(7, 7, 7) local hit, behind = Planed(0, 0, 1, 2):intersectsRay(Vec3d(0, 0, 5), "
       "Vec3d(1, 0, 0), p) return tostring(hit) .. ' ' .. tostring(behind) .. ' ' .. tostring(p) end)()",
       "false false 7 7 7"},
      {"(function() local p, d = Vec3d(0, 0, 0), Vec3d(0, 0, 0) local hit = Planed(0, 0, 1, 0):intersectsPlane("
       "Planed(1, 0, 0, 0), p, d) return tostring(hit) .. ' ' .. tostring(p) .. ' ' .. tostring(d) end)()",
       "true 0 0 0 0 1 0"},
      {"(function() local p, d = Vec3d(9, 9, 9), Vec3d(0, 0, 0) local hit = Planed(0, 0, 1, 0):intersectsPlane("
       "Planed(0, 0, 1, 3), p, d) return tostring(hit) .. ' ' .. tostring(p) end)()",
       "false 9 9 9"},
  });
  // The plane (0, 0, 2, 4) lies at z = 4 / 2 = 2, so the point at z = 5 is 3 away; without the
  // normalising it would not be.
  expectNumbers({{"Recti().width", 0},
                 {"Recti(1, 2, 3, 4).height", 4},
                 {"Planed(0, 0, 2, 4):getDistanceTo(Vec3d(0, 0, 5))", 3},
                 {"Planef(0, 0, 2, 4):getDistanceTo(Vec3f(0, 0, 5))", 3}});
  // No Lua class holds 3D int vectors or int matrices: those members of the int classes
  // match no call.
  expectFailures({"return Planei(0, 0, 1, 2):getDistanceTo(Vec3d(0, 0, 5))",
                  "return Planei(0, 0, 1, 2):projectPoint(Vec3d(0, 0, 5), Vec3d(0, 0, 1))",
                  "return Planei(Vec3d(0, 0, 1), Vec3d(0, 0, 2))",
                  "return Planed(0, 0, 1, 2):intersectsRay(Vec3d(0, 0, 5), Vec3d(0, 0, 1), Vec3d(0, 0, 0), true)",
                  "return Planed(0, 0, 1, 2):intersectsRay(Vec3d(0, 0, 5), Vec3d(0, 0, 1))", "return Recti(1.5, 2)",
                  "return Rectd(Vec2f(1, 2), Vec2f(3, 4))"},
                 "No matching overload");
}

// An int volume's members that use plain numbers and flags still work from Lua, while those that
// need int vectors or an int matrix find no overload.
TEST_F(OvLuaValueTypesTest, IntVolumesAnswerWhatNeedsNoIntVectors)
{
  // An int volume reaches scripts only as a field; it is no box, so it is null.
  engine().setLuaVariable("volume", OvField(OvFoundation::OvVolume<int>()));
  // State and type are both 0 for a null volume, and its width is 0 and not the -1 of an infinite
  // one. Null is also distinct from a point.
  expectTexts({{"volume:isNull()", "true"},
               {"volume.state", "0"},
               {"volume:getType()", "0"},
               {"volume:getWidth()", "0"},
               {"volume:isPoint()", "false"}});
  // The message is the usual one for arguments that do not fit, although getCenter takes none:
  // what cannot cross here is its result.
  expectFailures({"return volume:getCenter()", "volume:localToWorld(volume, Matrixd())"}, "No matching overload");
  engine().removeLuaVariable("volume");
}

// ---- Every value type crosses between fields and Lua

TEST_F(OvLuaValueTypesTest, ValueFieldsRoundTripAndWrongValuesNameTheClass)
{
  using namespace OvFoundation;
  // One value type: how it looks in C++, how it reads in Lua, and how to recognise it when it
  // comes back.
  struct Case
  {
    // The class's name in Lua. It serves as the label in messages and is also part of the check: a
    // wrong value must be answered with this name followed by "expected".
    const char* name;
    // The value as it goes into Lua. Its run-time type is used again below to ask for the same
    // type back.
    OvField field;
    // The text of the value in Lua, and whether the field read back holds the same value.
    const char* luaText;
    // A predicate and not a plain value, because the types in the table differ and some, like the
    // volumes, are checked by a property instead of by equality.
    std::function<bool(const OvField&)> same;
  };
  // Makes the predicate for types with ==. The value is copied into the inner lambda, so it
  // outlives the call. decltype(value) is the plain type without const, and the type test comes
  // first, so getValue is not reached for a field of another type.
  auto equalTo = [](auto value) {
    return [value](const OvField& f) {
      return f.isOfType<decltype(value)>() && f.template getValue<decltype(value)>() == value;
    };
  };
  // Matrices with a translation of three different numbers, so that a transposed or lost column
  // would show in the text and in the comparison.
  OvMat4<double> moved;
  moved.setTranslation(OvVec3<double>(1, 2, 3));
  OvMat4<float> movedf;
  movedf.setTranslation(OvVec3<float>(1, 2, 3));
  // The volumes are null and have no text listed, so their Lua text is not checked. The URL is
  // listed by the text that scripts see.
  const Case cases[] = {
      {"Vec2i", OvField(OvVec2<int>(1, 2)), "1 2", equalTo(OvVec2<int>(1, 2))},
      {"Vec2f", OvField(OvVec2<float>(1.5f, 2)), "1.5 2", equalTo(OvVec2<float>(1.5f, 2))},
      {"Vec2d", OvField(OvVec2<double>(1.5, 2)), "1.5 2", equalTo(OvVec2<double>(1.5, 2))},
      {"Vec3f", OvField(OvVec3<float>(1, 2, 3)), "1 2 3", equalTo(OvVec3<float>(1, 2, 3))},
      {"Vec3d", OvField(OvVec3<double>(1, 2, 3)), "1 2 3", equalTo(OvVec3<double>(1, 2, 3))},
      {"Recti", OvField(OvRect<int>(1, 2, 3, 4)), "1 2 3 4", equalTo(OvRect<int>(1, 2, 3, 4))},
      {"Rectf", OvField(OvRect<float>(1, 2, 3, 4)), "1 2 3 4", equalTo(OvRect<float>(1, 2, 3, 4))},
      {"Rectd", OvField(OvRect<double>(1, 2, 3, 4)), "1 2 3 4", equalTo(OvRect<double>(1, 2, 3, 4))},
      {"Boxf", OvField(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(2, 2, 2))), "1 2 3 2 2 2",
       equalTo(OvBox<float>(OvVec3<float>(1, 2, 3), OvVec3<float>(2, 2, 2)))},
      {"Boxd", OvField(OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(2, 2, 2))), "1 2 3 2 2 2",
       equalTo(OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(2, 2, 2)))},
      {"Volumei", OvField(OvVolume<int>()), nullptr,
       [](const OvField& f) { return f.isOfType<OvVolume<int>>() && f.getValue<OvVolume<int>>().isNull(); }},
      {"Volumef", OvField(OvVolume<float>()), nullptr,
       [](const OvField& f) { return f.isOfType<OvVolume<float>>() && f.getValue<OvVolume<float>>().isNull(); }},
      {"Volumed", OvField(OvVolume<double>()), nullptr,
       [](const OvField& f) { return f.isOfType<OvVolume<double>>() && f.getValue<OvVolume<double>>().isNull(); }},
      {"Matrixf", OvField(movedf), "[ 1 0 0 1]\n[ 0 1 0 2]\n[ 0 0 1 3]\n[ 0 0 0 1]\n", equalTo(movedf)},
      {"Matrixd", OvField(moved), "[ 1 0 0 1]\n[ 0 1 0 2]\n[ 0 0 1 3]\n[ 0 0 0 1]\n", equalTo(moved)},
      {"Quatf", OvField(OvQuat<float>(0.5f, 0, 0, 1)), "0.5 0 0 1", equalTo(OvQuat<float>(0.5f, 0, 0, 1))},
      {"Quatd", OvField(OvQuat<double>(0.5, 0, 0, 1)), "0.5 0 0 1", equalTo(OvQuat<double>(0.5, 0, 0, 1))},
      {"Color", OvField(OvColor(1, 0.5f, 0, 1)), "1 0.5 0 1", equalTo(OvColor(1, 0.5f, 0, 1))},
      {"Date", OvField(OvDate(2019, 2, 28)), "28/2/2019", equalTo(OvDate(2019, 2, 28))},
      {"DateTime", OvField(OvDateTime(OvDate(2019, 2, 28), OvTime(7.5))), "28/2/2019 7.500",
       equalTo(OvDateTime(OvDate(2019, 2, 28), OvTime(7.5)))},
      {"Time", OvField(OvTime(7.5)), "7.500", equalTo(OvTime(7.5))},
      {"URL", OvField(OvURL("http://host/a", OvURL::eURL)), "http://host/a",
       equalTo(OvURL("http://host/a", OvURL::eURL))},
  };
  // Needed below for calling a C function directly; the first half of the loop goes through the
  // engine.
  lua_State* L = state();
  for (const Case& entry : cases) {
    // The same variable name is used for each type, so a pass also replaces a value of another
    // class.
    engine().setLuaVariable("crossing", entry.field);
    // Guards the comparison for the rows without a text: a null pointer must not be compared as a
    // string.
    if (entry.luaText != nullptr) {
      EXPECT_EQ(entry.luaText, text("crossing")) << entry.name;
    }
    std::vector<OvField> results;
    // No type is asked for here: the field's type has to follow from the Lua object alone.
    ASSERT_TRUE(engine().executeChunktWithReturnValues("return crossing", results)) << entry.name;
    ASSERT_EQ(1u, results.size()) << entry.name;
    EXPECT_TRUE(entry.same(results[0])) << entry.name << " read back unhinted";

    // Typed reads: the value itself, and a wrong value naming the bound class.
    const std::type_info& type = entry.field.getRTTIType();
    // Carries the wanted type in and the field out. A Lua C function is a plain function pointer
    // without captures, so its context has to travel as an argument.
    struct Read
    {
      const std::type_info* type;
      OvField result;
    } read{&type, OvField()};
    // Captures nothing, which is what lets it convert to a C function. It takes the value at index
    // 1 and the address of a Read at index 2.
    auto typed = [](lua_State* S) -> int {
      Read* r = static_cast<Read*>(lua_touserdata(S, 2));
      OvLuaBinder binder(S);
      // Raises a Lua error when the value is not of the wanted type, so the function may only be
      // run under lua_pcall.
      r->result = binder.checkField(1, *r->type);
      return 0;
    };
    // Function first, then the arguments in order: the value and the address. The light userdata
    // is a bare pointer, valid because read outlives the call.
    lua_pushcfunction(L, typed);
    lua_getglobal(L, "crossing");
    lua_pushlightuserdata(L, &read);
    // Two arguments, no results: lua_pcall removes the function and its arguments, and on success
    // leaves nothing behind.
    ASSERT_EQ(0, lua_pcall(L, 2, 0, 0)) << entry.name << ": " << lua_tostring(L, -1);
    EXPECT_TRUE(entry.same(read.result)) << entry.name << " read back typed";

    // A number and an instance of a class that is not in the table. In the second chunk the
    // comparison with nil is false, so the expression yields IntVector().
    for (const char* wrong : {"return 5", "return Vec3d(1, 2, 3) == nil and 1 or IntVector()"}) {
      // The function is pushed before the chunk is loaded: running the chunk then replaces it by
      // its one result, just above the function, where the first argument belongs.
      lua_pushcfunction(L, typed);
      ASSERT_EQ(0, luaL_loadstring(L, wrong));
      ASSERT_EQ(0, lua_pcall(L, 0, 1, 0));
      lua_pushlightuserdata(L, &read);
      // Must fail, and then leaves exactly one value on the stack, the error message.
      ASSERT_NE(0, lua_pcall(L, 2, 0, 0)) << entry.name << " from " << wrong;
      // Copied into a C++ string before the pop, since Lua may free its own string once nothing
      // refers to it.
      const std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      // The bound class is named in the words a script's author knows, Vec3d for example, and not
      // by its C++ type.
      EXPECT_NE(std::string::npos, error.find(std::string(entry.name) + " expected")) << entry.name << ": " << error;
    }
  }
  engine().removeLuaVariable("crossing");
  // Each push above has been matched; a value left over in one of the passes would show here.
  EXPECT_EQ(0, lua_gettop(L));
}

// nil or a value of another class where a bound class, a reference or an out-parameter is
// expected matches no overload: the script gets the error, no bound function runs and the
// instances given beside it keep their values.
TEST_F(OvLuaValueTypesTest, MissingOrWrongArgumentsMatchNoOverloadAndChangeNothing)
{
  // Covers the different places where a wrong value can arrive: method arguments, constructors,
  // property assignments, operators, static functions and out-parameters. All give the same
  // message, so a script can recognise it whatever the class.
  expectFailures({"return Vec3d(1, 2, 3):dot(nil)",
                  "return Vec3d(1, 2, 3):cross(Vec3f(1, 1, 1))",
                  "local v = Vec3d(1, 2, 3) v.x = nil",
                  "local r = Rayd(Vec3d(0, 0, 0), Vec3d(1, 0, 0)) r.origin = nil",
                  "return Rayd(nil, nil)",
                  "return Rayd(Vec3d(0, 0, 0), Vec3f(0, 0, 1))",
                  "local w = WayPointd() w.position = Vec3f(1, 1, 1)",
                  "return IntVector(3):set(nil, 1)",
                  "return IntVector(3):push_back('7')",
                  "return Easing.LinearIn(nil, 0, 1, 1)",
                  "return Boxd():merge(nil)",
                  "return Boxd():merge(Boxf())",
                  "return Boxd():worldToLocal(Boxd(), Matrixf())",
                  "return Boxd():contains(nil)",
                  "return Boxd() + nil",
                  "local r = Recti(1, 2, 3, 4) r.origin = nil",
                  "return Planed(0, 0, 1, 0):intersectsPlane(Planed(1, 0, 0, 0), nil, nil)",
                  "return Planed(0, 0, 1, 0):intersectsRay(Vec3d(0, 0, 5), Vec3d(0, 0, -1), Vec3d(0, 0, 0), true)",
                  "return Quatd(nil, 1)",
                  "return Quatd(0, 0, 0, 1):slerp(Quatf(0, 0, 0, 1), 0.5)",
                  "local q = Quatd(0, 0, 0, 1) q.axis = nil",
                  "local m = Matrixd() m.translation = nil",
                  "return URL(nil, URL.eLocalPath)",
                  "return URL('a', URL.eLocalPath):filename(nil)",
                  "return URL.extension(nil, 'png')",
                  "return URL.getRelativeURL(URL('/a', URL.eLocalPath), URL('/a/b', URL.eLocalPath), nil)",
                  "local u = URL('a', URL.eLocalPath) u.path = nil",
                  "return DateTime(Date(2019, 1, 1), nil)",
                  "local d = DateTime(2019, 1, 1, 0, 0, 0, 0) d.time = nil",
                  "return DateTime(2019, 1, 1, 0, 0, 0, 0) < nil",
                  "return Time(1):setTime(nil)",
                  "return Time(1) + 1",
                  "return ResourceInformation(nil)",
                  "return Resource.existFile(nil)",
                  "return Resource.pushThreadDirectory(nil)"},
                 "No matching overload found");
  // Here the call mixes good arguments with a wrong one, and the good ones are looked at
  // afterwards.
  struct Case
  {
    // Written without a return, which the loop puts in front. It refers to the globals p, u and b.
    const char* chunk;  // fails with the values given beside it
    // A Lua expression for the state of the argument that might have been changed.
    const char* values; // their texts afterwards
    // What that expression must give, which is the value set up before the call.
    const char* text;
  };
  // In each row the writable object is valid and another argument is nil or superfluous. Were the
  // function to run before the mismatch was noticed, p would hold a point on the plane instead of
  // 9 9 9.
  const Case cases[] = {
      {"Planed(0, 0, 1, 0):intersectsPlane(Planed(1, 0, 0, 0), p, nil)", "tostring(p)", "9 9 9"},
      {"Planed(0, 0, 1, 0):intersectsRay(Vec3d(0, 0, 5), Vec3d(0, 0, -1), p, 1)", "tostring(p)", "9 9 9"},
      {"URL.getRelativeURL(URL('/a', URL.eLocalPath), nil, u)", "u:toString()", "kept"},
      {"b:merge(nil)", "tostring(b)", "0 0 0 2 2 2"},
  };
  // The globals are made anew for each row, so a value altered by one case cannot spoil or hide
  // the outcome of the next.
  for (const Case& entry : cases) {
    ASSERT_TRUE(engine().executeChunk("p = Vec3d(9, 9, 9) u = URL('kept', URL.eURL) "
                                      "b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2))"));
    // The failure is checked first, then the values; only together do they show that the call was
    // refused before it did anything.
    EXPECT_NE(std::string::npos, failure(std::string("return ") + entry.chunk).find("No matching overload found"))
        << entry.chunk;
    EXPECT_EQ(entry.text, text(entry.values)) << entry.chunk;
  }
  // Drops the three globals and also confirms that the state still runs chunks after the failures.
  EXPECT_TRUE(engine().executeChunk("p = nil u = nil b = nil"));
}
