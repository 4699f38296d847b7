/*
 * Checks OvColor through its public calls: four float components and their conversions to and from
 * HTML text, packed 32-bit pixels and hue, saturation and value. Many tests walk a table of rows
 * and name the running row with a trace, so a failure says which input caused it. Expected
 * components go through hasComponents and expected pixels through pixel, which fixes the byte
 * order that the packing, blending and filtering tests share. Most expected floats are compared
 * without a tolerance, so they are written with the arithmetic that yields the same rounding. The
 * tests share constants but no changing state, so they can run in any order.
 */
#include "MathPackage/OvColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Written as a division, not as 128 times 1/255, because the two forms can round differently for
// some bytes and the expected values are compared without a tolerance.
const float c128 = 128.0f / 255.0f;
const float c165 = 165.0f / 255.0f;
const float c192 = 192.0f / 255.0f;

::testing::AssertionResult hasComponents(const OvColor& c, float r, float g, float b, float a)
{
  // Leaves the comparison to OvColor::isEqual and prints both colours on failure, so one line of a
  // test covers four components and still shows which one is off.
  if (c.isEqual(r, g, b, a))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha
                                       << "), expected (" << r << ", " << g << ", " << b << ", " << a << ")";
}

// Puts red in the lowest byte and alpha in the highest: pixel(255, 0, 128, 0) is 0x008000FF.
// Nothing is masked, so an argument above 255 would spill into the next component. The unsigned
// type lets an alpha of 128 or more reach the top bit without signed overflow.
unsigned int pixel(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
  return r | (g << 8) | (b << 16) | (a << 24);
}

} // namespace

TEST(OvColorTest, ConstantsAndDefaults)
{
  // The default colour is opaque white, not black or transparent; later tests count on its alpha
  // of 1.
  EXPECT_TRUE(hasComponents(OvColor(), 1, 1, 1, 1));
  EXPECT_TRUE(hasComponents(OvColor::white, 1, 1, 1, 1));
  EXPECT_TRUE(hasComponents(OvColor::black, 0, 0, 0, 1));
  EXPECT_TRUE(hasComponents(OvColor::transparent, 0, 0, 0, 0));
  // The constructor with three components fills the alpha with 1.
  EXPECT_TRUE(hasComponents(OvColor(0.1f, 0.2f, 0.3f), 0.1f, 0.2f, 0.3f, 1));
}

TEST(OvColorTest, ComponentAccessSharesOneArray)
{
  OvColor c(0.1f, 0.2f, 0.3f, 0.4f);
  // The pointer is compared with operator[] element by element, which fixes the order red, green,
  // blue, alpha.
  const float* values = c.getValue();
  for (unsigned int i = 0; i < 4; ++i)
    EXPECT_EQ(values[i], c[i]);
  // Writes through the reference that operator[] returns and reads back through the named getter,
  // so an operator[] that returned a copy would fail here.
  c[3] = 0.9f;
  EXPECT_EQ(c.getAlpha(), 0.9f);
  c[0] = 0.5f;
  EXPECT_EQ(c.getRed(), 0.5f);
}

TEST(OvColorTest, ComparisonIsExact)
{
  const OvColor c(0.5f, 0.25f, 0.125f, 1.0f);
  EXPECT_TRUE(c == OvColor(0.5f, 0.25f, 0.125f, 1.0f));
  // nextafter gives 1 + 2^-23, the closest float above 1. Any tolerance in the comparison would
  // make the two colours equal.
  EXPECT_TRUE(c != OvColor(0.5f, 0.25f, 0.125f, std::nextafter(1.0f, 2.0f)));
  // NaN differs from itself, so a colour holding one is unequal even to itself. A shortcut that
  // compared addresses first would break this.
  const OvColor nan(std::nanf(""), 0, 0, 0);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
}

TEST(OvColorTest, ArithmeticIncludesAlpha)
{
  // The components are sums of powers of two, so the sums, differences and products below are
  // exact in float and can be compared without a tolerance.
  const OvColor a(0.5f, 0.25f, 1.0f, 0.5f);
  const OvColor b(0.25f, 0.5f, 0.5f, 0.25f);
  EXPECT_TRUE(hasComponents(a + b, 0.75f, 0.75f, 1.5f, 0.75f));
  EXPECT_TRUE(hasComponents(a - b, 0.25f, -0.25f, 0.5f, 0.25f));
  EXPECT_TRUE(hasComponents(a * b, 0.125f, 0.125f, 0.5f, 0.125f));
  EXPECT_TRUE(hasComponents(a + 1.0f, 1.5f, 1.25f, 2.0f, 1.5f));
  EXPECT_TRUE(hasComponents(a - 0.5f, 0.0f, -0.25f, 0.5f, 0.0f));
  EXPECT_TRUE(hasComponents(a * 2.0f, 1.0f, 0.5f, 2.0f, 1.0f));

  // The compound operators run in sequence on one colour. Red goes 0.5, 0.75, 0.5, 1; blue goes 1,
  // 1.5, 1.25, 2.5, which shows that results above 1 are not clamped on the way.
  OvColor c = a;
  c += b;
  c -= OvColor(0.25f, 0.25f, 0.25f, 0.25f);
  c *= OvColor(2, 2, 2, 2);
  EXPECT_TRUE(hasComponents(c, 1.0f, 1.0f, 2.5f, 1.0f));

  // The same colour receives each result without a reset, so every call has to overwrite it.
  // Adding to the old content would give white + a + b in the first check.
  OvColor d;
  d.add(a, b);
  EXPECT_EQ(d, a + b);
  d.add(a, 0.5f);
  EXPECT_EQ(d, a + 0.5f);
  d.subtract(a, b);
  EXPECT_EQ(d, a - b);
  d.subtract(a, 0.5f);
  EXPECT_EQ(d, a - 0.5f);
  d.scale(a, 4.0f);
  EXPECT_EQ(d, a * 4.0f);
}

// 5·(1/3) and 5/3 differ in single precision: `/` multiplies by the reciprocal, `/=` divides.
TEST(OvColorTest, DivisionByScalar)
{
  const OvColor c(5, 5, 5, 5);
  const float reciprocal = 1.0f / 3.0f;
  const float byReciprocal = 5.0f * reciprocal;
  const float divided = 5.0f / 3.0f;
  // Guards the test itself: if both ways of dividing rounded alike, the checks below could not
  // tell `/` from `/=`.
  ASSERT_NE(byReciprocal, divided);
  EXPECT_TRUE(hasComponents(c / 3.0f, byReciprocal, byReciprocal, byReciprocal, byReciprocal));
  OvColor d = c;
  d /= 3.0f;
  EXPECT_TRUE(hasComponents(d, divided, divided, divided, divided));
}

TEST(OvColorTest, NamedColours)
{
  struct Case
  {
    OvColor::OvColorName name;
    // The text handed to the name lookup, spelled exactly as the lookup takes it; it is also the
    // trace label.
    const char* htmlName;
    float red, green, blue;
  };
  // The rows have to stay in the order of the enumeration, because the loop compares the row index
  // with the enumerator's value. A new name goes in at its own value, not simply at the end.
  const std::vector<Case> cases = {
      {OvColor::eAqua, "aqua", 0, 1, 1},
      {OvColor::eBlack, "black", 0, 0, 0},
      {OvColor::eBlue, "blue", 0, 0, 1},
      {OvColor::eFuchsia, "fuschia", 1, 0, 1},
      {OvColor::eGray, "gray", c128, c128, c128},
      {OvColor::eGreen, "green", 0, c128, 0},
      {OvColor::eLime, "lime", 0, 1, 0},
      {OvColor::eMaroon, "marroon", c128, 0, 0},
      {OvColor::eNavy, "navy", 0, 0, c128},
      {OvColor::eOlive, "olive", c128, c128, 0},
      {OvColor::eOrange, "orange", 1, c165, 0},
      {OvColor::ePurple, "purple", c128, 0, c128},
      {OvColor::eRed, "red", 1, 0, 0},
      {OvColor::eSilver, "silver", c192, c192, c192},
      {OvColor::eTeal, "teal", 0, c128, c128},
      {OvColor::eWhite, "white", 1, 1, 1},
      {OvColor::eYellow, "yellow", 1, 1, 0},
  };
  for (unsigned int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.htmlName);
    EXPECT_EQ(static_cast<unsigned int>(c.name), i);
    // The constructor that takes an enumerator keeps the alpha it is given, here 0.25, whereas a
    // colour set by HTML name ends with alpha 1.
    EXPECT_TRUE(hasComponents(OvColor(c.name, 0.25f), c.red, c.green, c.blue, 0.25f));

    // Starts from grey with alpha 0.25, so that an alpha of 1 afterwards can only have come from
    // the name lookup.
    OvColor byName(0.5f, 0.5f, 0.5f, 0.25f);
    EXPECT_TRUE(byName.setColorFromHtmlName(c.htmlName));
    EXPECT_TRUE(hasComponents(byName, c.red, c.green, c.blue, 1.0f));
    // The string constructor stores the alpha first; a name then sets it to 1.
    EXPECT_TRUE(hasComponents(OvColor(std::string(c.htmlName), 0.25f), c.red, c.green, c.blue, 1.0f));
  }
  // Pins the shared constants to literal floats, so the table does not rest on the division at the
  // top alone.
  EXPECT_EQ(c128, 0.50196081f);
  EXPECT_EQ(c165, 0.64705884f);
  EXPECT_EQ(c192, 0.75294119f);
}

TEST(OvColorTest, OtherEnumerationValuesGiveWhite)
{
  // The seventeen names take the values 0 to 16, so 17 is the first value without a name. A plain
  // enumeration that reaches 16 needs five bits and can hold up to 31, the second value tried. The
  // colour falls back to white, but the given alpha is kept.
  EXPECT_TRUE(hasComponents(OvColor(static_cast<OvColor::OvColorName>(17), 0.5f), 1, 1, 1, 0.5f));
  EXPECT_TRUE(hasComponents(OvColor(static_cast<OvColor::OvColorName>(31), 0.5f), 1, 1, 1, 0.5f));
}

TEST(OvColorTest, RefusedNamesLeaveTheColourUnchanged)
{
  // Matching is by exact text: capitals, surrounding spaces and extra letters are refused. After
  // `#`, counts of 2, 5 and 7 digits are refused, while the notation test below accepts 3, 6 and
  // 8. A function form needs its opening parenthesis and lower case.
  const std::vector<std::string> refused = {"",     "Red",  "RED",        "maroon",     "fuchsia", "grey",
                                            " red", "red ", "redd",       "#12",        "#12345",  "#1234567",
                                            "rgb",  "rgba", "RGB(1,2,3)", "transparent"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    // Four different components, none of them a default, so a refused name that had already
    // written part of its result would show.
    OvColor c(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(c.setColorFromHtmlName(name));
    EXPECT_TRUE(hasComponents(c, 0.1f, 0.2f, 0.3f, 0.4f));
  }
  // The string constructor keeps its white and the given alpha when the name is refused.
  EXPECT_TRUE(hasComponents(OvColor(std::string("maroon"), 0.5f), 1, 1, 1, 0.5f));
}

TEST(OvColorTest, HtmlNotations)
{
  struct Case
  {
    const char* text;
    // The expected result after parsing, not the numbers in the text. In the three-digit form each
    // digit is doubled, so the 8 of `#F80` is 0x88, that is 136/255. Values in the function form
    // are divided by 255 but not clamped: 300 gives 300/255.
    float red, green, blue, alpha;
  };
  // Every case starts from (0.1, 0.2, 0.3, 0.4); components a form does not give stay.
  const std::vector<Case> cases = {
      {"#FF8000", 1, c128, 0, 0.4f},
      {"#ff8000", 1, c128, 0, 0.4f},
      {"#FF800080", 1, c128, 0, c128},
      {"#F80", 1, 136.0f / 255.0f, 0, 0.4f},
      {"#000", 0, 0, 0, 0.4f},
      // Bad digits: the leading hexadecimal digits of a pair, 0 if none.
      {"#GG8000", 0, c128, 0, 0.4f},
      {"#FG8000", 15.0f / 255.0f, c128, 0, 0.4f},
      {"#GF8000", 0, c128, 0, 0.4f},
      {"#ZZZZZZZZ", 0, 0, 0, 0},
      {"#F8Z", 1, 136.0f / 255.0f, 0, 0.4f},
      {"rgba(255, 128, 0, 0.5)", 1, c128, 0, 0.5f},
      {"rgb(255,128,0)", 1, c128, 0, 0.4f},
      {"rgb(10,20", 10.0f / 255.0f, 20.0f / 255.0f, 0.3f, 0.4f},
      {"rgb(10,", 10.0f / 255.0f, 0.2f, 0.3f, 0.4f},
      {"rgb(", 0.1f, 0.2f, 0.3f, 0.4f},
      {"rgba(", 0.1f, 0.2f, 0.3f, 0.4f},
      {"rgb( 1 , 2 ,\t3 )", 1.0f / 255.0f, 2.0f / 255.0f, 3.0f / 255.0f, 0.4f},
      {"rgb(300,-5,x)", 300.0f / 255.0f, -5.0f / 255.0f, 0, 0.4f},
      {"rgb(1,,3)", 1.0f / 255.0f, 0, 3.0f / 255.0f, 0.4f},
      {"rgb(1,2,3,4)", 1.0f / 255.0f, 2.0f / 255.0f, 3.0f / 255.0f, 0.4f},
      {"rgba(0,0,0, +0.25)", 0, 0, 0, 0.25f},
      {"rgba(0,0,0,2.5e-1)", 0, 0, 0, 0.25f},
      {"rgba(0,0,0,7)", 0, 0, 0, 7.0f},
      {"rgba(0,0,0,abc)", 0, 0, 0, 0},
      {"rgba(1,2,3", 1.0f / 255.0f, 2.0f / 255.0f, 3.0f / 255.0f, 0.4f},
      {"rgb(99999999999,0,0)", float(std::numeric_limits<int>::max()) / 255.0f, 0, 0, 0.4f},
      {"rgba(0,0,0,1e60)", 0, 0, 0, std::numeric_limits<float>::infinity()},
      {"rgba(0,0,0,-1e60)", 0, 0, 0, -std::numeric_limits<float>::infinity()},
      {"rgba(0,0,0,1e-60)", 0, 0, 0, 0},
      {"rgba(0,0,0,1e999)", 0, 0, 0, std::numeric_limits<float>::infinity()},
      {"rgba(0,0,0,1e-999)", 0, 0, 0, 0},
  };
  // Two cases that look alike differ. An empty component between commas, as in `rgb(1,,3)`, is
  // stored as 0, while one that the text ends before, as in `rgb(10,20`, keeps its old value.
  // Numbers too large for the type saturate: an int component stops at 2147483647 and an alpha
  // becomes infinite.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OvColor color(0.1f, 0.2f, 0.3f, 0.4f);
    // The form alone decides the return value. `rgb(` returns true although it changes no
    // component, so true does not mean that a colour was read.
    EXPECT_TRUE(color.setColorFromHtmlName(c.text));
    EXPECT_TRUE(hasComponents(color, c.red, c.green, c.blue, c.alpha));
  }
}

TEST(OvColorTest, HtmlNameWritesRgbOnly)
{
  struct Case
  {
    OvColor color;
    const char* expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A component is scaled by 255 and rounded to the nearest byte: 0.75 is 191.25 and is written BF
  // (191). Packing scales differently and gives 192 for the same component. NaN is written as 00.
  const std::vector<Case> cases = {
      {OvColor(1, 0.5f, 0, 0.2f), "#FF8000"},
      {OvColor(0, 0, 0, 1), "#000000"},
      {OvColor(c128, 0.75f, 1.0f / 255.0f, 1), "#80BF01"},
      // Components outside 0 to 1 are written as the nearest colour that the form can hold,
      // as packing does: over-bright stays bright, below zero stays dark.
      {OvColor(2, 0, 0, 1), "#FF0000"},
      {OvColor(1.5f, 1.002f, 1.0f, 1), "#FFFFFF"},
      {OvColor(-0.2f, 0, 0, 1), "#000000"},
      {OvColor(1000.0f, -1000.0f, 0, 1), "#FF0000"},
      {OvColor(nan, inf, -inf, 1), "#00FF00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.color.getHtmlName(), c.expected);
  }
}

TEST(OvColorTest, HtmlNameRoundTrip)
{
  // Red rises while green falls and blue moves at half speed, so the three channels rarely agree
  // and a swapped pair would show.
  for (unsigned int value = 0; value < 256; ++value) {
    const OvColor c = OvColor::fromUInt8(value, 255 - value, value / 2, 255);
    OvColor back;
    // The text carries no alpha, so the parsed colour keeps the 1 of the default constructor. That
    // matches the alpha byte 255 above and lets the packed pixels be compared whole.
    ASSERT_TRUE(back.setColorFromHtmlName(c.getHtmlName()));
    EXPECT_EQ(back.getHtmlName(), c.getHtmlName());
    // Compared as bytes, not as floats: parsing divides by 255 and unpacking multiplies by 1/255,
    // which can differ in the last bit.
    EXPECT_EQ(back.toR8G8B8A8(), c.toR8G8B8A8());
  }
}

TEST(OvColorTest, PackingClampsEachComponent)
{
  struct Case
  {
    float component;
    unsigned int byte;
  };
  // The bytes follow component times 256, cut to an integer and held within 0 to 255. So 0.25
  // gives 64, 1/256 gives 1, 0.0039 gives 0 (0.998 cut off), and 1 gives 256, which is held at
  // 255.
  const std::vector<Case> cases = {
      {0.0f, 0},
      {-0.0f, 0},
      {-1.0f, 0},
      {1.0f, 255},
      {2.0f, 255},
      {0.5f, 128},
      {c128, 128},
      {0.25f, 64},
      {0.999f, 255},
      {1.0f / 256.0f, 1},
      {0.0039f, 0},
      {1e-9f, 0},
      {0.75f, 192},
      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // The component is tried in the lowest byte and then in the highest. Without the clamp, 2.0
    // would become 512 and set a bit inside the green byte.
    EXPECT_EQ(OvColor(c.component, 0, 0, 0).toR8G8B8A8(), pixel(c.byte, 0, 0, 0));
    EXPECT_EQ(OvColor(0, 0, 0, c.component).toR8G8B8A8(), pixel(0, 0, 0, c.byte));
  }
  EXPECT_EQ(OvColor(1, 0, 0.5f, -1).toR8G8B8A8(), pixel(255, 0, 128, 0));
  EXPECT_EQ(OvColor(0.25f, 0.5f, 1, 0.75f).toR8G8B8A8(), pixel(64, 128, 255, 192));
}

TEST(OvColorTest, UnpackingMultipliesByTheReciprocal)
{
  const float inverse = 1.0f / 255.0f;
  EXPECT_EQ(inverse, 0.003921568859f);
  // 3·(1/255) and 3/255 differ in single precision.
  ASSERT_NE(3.0f * inverse, 3.0f / 255.0f);
  // Byte 3 is the telling one, since its two possible results differ as checked above; 0 and 255
  // have to come out as exactly 0 and 1.
  EXPECT_TRUE(hasComponents(OvColor::fromR8G8B8A8(pixel(3, 0, 255, 128)), 3.0f * inverse, 0, 1, 128.0f * inverse));
  EXPECT_TRUE(hasComponents(OvColor::fromUInt8(3, 0, 255, 128), 3.0f * inverse, 0, 1, 128.0f * inverse));
  for (unsigned int value = 0; value < 256; ++value) {
    // Each channel runs through all 256 byte values in its own order, so mixed-up channels show.
    // The mask is needed because pixel does not cut its arguments: 255 * 7 is 1785 and becomes
    // 249.
    const unsigned int p = pixel(value, 255 - value, (value * 7) & 0xFF, value ^ 0x5A);
    EXPECT_EQ(OvColor::fromR8G8B8A8(p).toR8G8B8A8(), p) << value;
  }
}

TEST(OvColorTest, RgbToHsv)
{
  struct Case
  {
    float r, g, b;
    // Hue in degrees from 0 up to but not including 360, saturation and value from 0 to 1. Grey
    // and black have no hue and give 0; black also gives saturation 0, where a division by the
    // largest component would be 0/0.
    float h, s, v;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0, 1, 1},
      {0, 1, 0, 120, 1, 1},
      {0, 0, 1, 240, 1, 1},
      {1, 1, 0, 60, 1, 1},
      {0, 1, 1, 180, 1, 1},
      {1, 0, 1, 300, 1, 1},
      {1, 0, 0.5f, 330, 1, 1},
      {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
      {0, 0, 0, 0, 0, 0},
      {1, 0.5f, 0, 30, 1, 1},
      {0.5f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
      // A hue a hair below 360 that rounds up to it is the red of 0, within [0, 360).
      {1, 0, 1e-7f, 0, 1, 1},
  };
  // Two rows by hand: (0.5, 0.25, 0.25) has maximum 0.5 and minimum 0.25, so its saturation is
  // 0.25 / 0.5. For (1, 0, 1e-7) the hue is 360 - 0.000006, but floats just below 360 are about
  // 0.00003 apart, so it rounds to 360 and has to be brought back to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << " " << c.g << " " << c.b);
    // Starting values that no conversion in the table returns, so an output left unwritten is
    // noticed.
    float h = -1, s = -1, v = -1;
    OvColor::convertRGBtoHSV(c.r, c.g, c.b, h, s, v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
    OvColor(c.r, c.g, c.b, 0.5f).getHSV(h, s, v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
  }
}

TEST(OvColorTest, HsvToRgb)
{
  struct Case
  {
    float h, s, v;
    float r, g, b;
  };
  // The row with hue 90 lies halfway between yellow and green. The lowest component is 1 * (1 -
  // 0.5) = 0.5, the falling red is 1 * (1 - 0.5 * 0.5) = 0.75 and green stays at the value 1.
  const std::vector<Case> cases = {
      {0, 1, 1, 1, 0, 0},
      {60, 1, 1, 1, 1, 0},
      {120, 1, 1, 0, 1, 0},
      {180, 1, 1, 0, 1, 1},
      {240, 1, 1, 0, 0, 1},
      {300, 1, 1, 1, 0, 1},
      {30, 1, 1, 1, 0.5f, 0},
      {330, 1, 1, 1, 0, 0.5f},
      {0, 0, 0.25f, 0.25f, 0.25f, 0.25f},
      {90, 0.5f, 1, 0.75f, 1, 0.5f},
      // A zero saturation ignores the hue, even one out of range.
      {-40, 0, 0.5f, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << " " << c.s << " " << c.v);
    float r = -1, g = -1, b = -1;
    OvColor::convertHSVtoRGB(c.h, c.s, c.v, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
    // Starts with alpha 0.4 because setHSV also sets the alpha to 1; it does not keep the old one.
    OvColor color(0.1f, 0.2f, 0.3f, 0.4f);
    color.setHSV(c.h, c.s, c.v);
    EXPECT_TRUE(hasComponents(color, c.r, c.g, c.b, 1));
  }
}

TEST(OvColorTest, HsvRoundTrip)
{
  // Steps of 15 hit both 0 and 255 and give 18 levels per channel, 5832 colours in all, with the
  // greys and pure hues among them.
  for (unsigned int r = 0; r < 256; r += 15) {
    for (unsigned int g = 0; g < 256; g += 15) {
      for (unsigned int b = 0; b < 256; b += 15) {
        const OvColor c = OvColor::fromUInt8(r, g, b, 255);
        float h, s, v;
        c.getHSV(h, s, v);
        ASSERT_GE(h, 0.0f);
        // The hue must stay strictly below 360, because convertHSVtoRGB writes nothing for 360
        // when the colour is saturated.
        ASSERT_LT(h, 360.0f);
        OvColor back(0, 0, 0, 0);
        back.setHSV(h, s, v);
        EXPECT_NEAR(back.red, c.red, 1e-6f);
        EXPECT_NEAR(back.green, c.green, 1e-6f);
        EXPECT_NEAR(back.blue, c.blue, 1e-6f);
        EXPECT_EQ(back.alpha, 1.0f);
        // The floats may drift by a millionth, yet the packed bytes must agree exactly.
        EXPECT_EQ(back.toR8G8B8A8(), c.toR8G8B8A8());
      }
    }
  }
}

TEST(OvColorTest, HueOutOfRange)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The static conversion refuses a hue outside [0, 360), with 360 itself refused too, and leaves
  // the outputs as they were. Saturation is 1 here because a saturation of 0 never looks at the
  // hue.
  for (float h : {-0.5f, -60.0f, 360.0f, 720.0f, nan, inf, -inf}) {
    SCOPED_TRACE(h);
    float r = 7, g = 8, b = 9;
    OvColor::convertHSVtoRGB(h, 1, 1, r, g, b);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
  }

  struct Case
  {
    float h;
    float r, g, b;
  };
  // setHSV wraps the hue into [0, 360); a hue that cannot be wrapped counts as 0.
  const std::vector<Case> cases = {
      {360, 1, 0, 0}, {-120, 0, 0, 1}, {600, 0, 0, 1}, {-1e-6f, 1, 0, 0}, {nan, 1, 0, 0}, {inf, 1, 0, 0},
  };
  // Wrapping by hand: -120 + 360 and 600 - 360 are both 240, blue. A hue of -1e-6 plus 360 rounds
  // to 360 in float and still has to end as red.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    OvColor color(0.1f, 0.2f, 0.3f, 0.4f);
    color.setHSV(c.h, 1, 1);
    EXPECT_NEAR(color.red, c.r, 1e-5f);
    EXPECT_NEAR(color.green, c.g, 1e-5f);
    EXPECT_NEAR(color.blue, c.b, 1e-5f);
    EXPECT_EQ(color.alpha, 1.0f);
  }
}

TEST(OvColorTest, ChromaticityAndGamma)
{
  // The D65 white point at luminance 1 is white in linear RGB.
  OvColor c(0, 0, 0, 0.5f);
  // Takes the chromaticity x and y and then the luminance. The tolerance is wide because white is
  // only approached with coordinates of four digits, and the alpha stays as it was, unlike with
  // setHSV.
  c.setChromacityLuminance(0.3127f, 0.3290f, 1.0f);
  EXPECT_NEAR(c.red, 1.0f, 2e-3f);
  EXPECT_NEAR(c.green, 1.0f, 2e-3f);
  EXPECT_NEAR(c.blue, 1.0f, 2e-3f);
  EXPECT_EQ(c.alpha, 0.5f);

  OvColor d(0.25f, 0.0625f, 1.0f, 0.25f);
  // Raises each colour component to 1/gamma: with 2 that is the square root, so 0.0625 becomes
  // 0.25. The alpha is left alone.
  d.setGammaCorrection(2.0f);
  EXPECT_TRUE(hasComponents(d, 0.5f, 0.25f, 1.0f, 0.25f));
}

TEST(OvColorTest, BlendRGB)
{
  struct Case
  {
    unsigned int a, b;
    unsigned char t;
    unsigned int expected;
  };
  // Each channel is a + ((b - a) * t >> 8), so t = 255 does not quite reach b: 255 * 255 / 256
  // gives 254. The last row moves a quarter of the way, as 200 - 100 * 64 / 256 = 175. The
  // result's alpha is 255 whatever the inputs hold.
  const std::vector<Case> cases = {
      {pixel(0, 0, 0, 255), pixel(255, 255, 255, 255), 128, pixel(127, 127, 127, 255)},
      {pixel(0, 0, 0, 0), pixel(255, 255, 255, 0), 0, pixel(0, 0, 0, 255)},
      {pixel(0, 0, 0, 0), pixel(255, 255, 255, 0), 255, pixel(254, 254, 254, 255)},
      // Toward a smaller byte the step is rounded down (away from a).
      {pixel(255, 255, 255, 255), pixel(0, 0, 0, 255), 128, pixel(127, 127, 127, 255)},
      {pixel(200, 10, 100, 7), pixel(100, 250, 0, 9), 64, pixel(175, 70, 75, 255)},
  };
  for (const Case& c : cases) {
    // The weight is cast to int because a stream prints an unsigned char as a character.
    SCOPED_TRACE(::testing::Message() << std::hex << c.a << " " << c.b << " " << int(c.t));
    EXPECT_EQ(OvColor::blendRGB(c.a, c.b, c.t), c.expected);
  }
}

TEST(OvColorTest, BlendRGBA)
{
  struct Case
  {
    unsigned int dst, src;
    unsigned int expected;
  };
  // Colour moves from dst towards src by the alpha of src, with the same division by 256. The
  // alpha is that of src plus what is left of dst: 128 + 255 * 127 / 256 gives 254, and even a
  // fully transparent src lowers 255 to 254.
  const std::vector<Case> cases = {
      {pixel(10, 20, 30, 255), pixel(200, 100, 50, 0), pixel(10, 20, 30, 254)},
      {pixel(10, 20, 30, 0), pixel(200, 100, 50, 255), pixel(199, 99, 49, 255)},
      {pixel(0, 0, 0, 0), pixel(255, 255, 255, 128), pixel(127, 127, 127, 128)},
      {pixel(0, 0, 0, 255), pixel(255, 255, 255, 128), pixel(127, 127, 127, 254)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.dst << " " << c.src);
    EXPECT_EQ(OvColor::blendRGBA(c.dst, c.src), c.expected);
  }
}

TEST(OvColorTest, BilinearFilterRGB)
{
  // Four different corners, so that exchanged arguments or axes give another result.
  const unsigned int c00 = pixel(0, 0, 0, 0);
  const unsigned int c10 = pixel(255, 0, 0, 255);
  const unsigned int c01 = pixel(0, 255, 0, 255);
  const unsigned int c11 = pixel(0, 0, 255, 255);
  EXPECT_EQ(OvColor::bilinearFilterRGB(c00, c10, c01, c11, 0, 0), c00);
  // Weights run from 0 to 256, not 255, so the far pixel is reached exactly. Unlike blendRGB, this
  // also interpolates the alpha.
  EXPECT_EQ(OvColor::bilinearFilterRGB(c00, c10, c01, c11, 256, 0), c10);
  EXPECT_EQ(OvColor::bilinearFilterRGB(c00, c10, c01, c11, 0, 256), c01);
  EXPECT_EQ(OvColor::bilinearFilterRGB(c00, c10, c01, c11, 256, 256), c11);
  // x: (127, 0, 0, 127) and (0, 127, 127, 255); then y halfway.
  EXPECT_EQ(OvColor::bilinearFilterRGB(c00, c10, c01, c11, 128, 128), pixel(63, 63, 63, 191));
}

TEST(OvColorTest, BilinearFilter)
{
  const unsigned int opaque = pixel(10, 100, 200, 255);
  // With a mean alpha of 0 there is no colour to recover, and dividing by it must be avoided; the
  // result is 0 even when the transparent pixels are white, as in the next check.
  EXPECT_EQ(OvColor::bilinearFilter(0, 0, 0, 0, 0.5f, 0.5f), 0u);
  EXPECT_EQ(OvColor::bilinearFilter(pixel(255, 255, 255, 0), pixel(255, 255, 255, 0), pixel(255, 255, 255, 0),
                                    pixel(255, 255, 255, 0), 0.3f, 0.7f),
            0u);
  EXPECT_EQ(OvColor::bilinearFilter(opaque, opaque, opaque, opaque, 0.5f, 0.5f), opaque);
  EXPECT_EQ(OvColor::bilinearFilter(opaque, 0, 0, 0, 0, 0), opaque);
  EXPECT_EQ(OvColor::bilinearFilter(0, 0, 0, opaque, 1, 1), opaque);
  // Transparent neighbours carry no colour: only the alpha falls.
  EXPECT_EQ(OvColor::bilinearFilter(opaque, 0, 0, 0, 0.5f, 0), pixel(10, 100, 200, 127));
  // Fractions outside [0, 1] count as the nearer end.
  EXPECT_EQ(OvColor::bilinearFilter(opaque, 0, 0, 0, -3, -1e30f), opaque);
  EXPECT_EQ(OvColor::bilinearFilter(0, 0, 0, opaque, 7, std::numeric_limits<float>::infinity()), opaque);
  // A NaN fraction counts as 0, so the first pixel comes back unchanged.
  EXPECT_EQ(OvColor::bilinearFilter(opaque, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0), opaque);
}

// Beside a nearly transparent pixel the truncated mean alpha is smaller than the weights
// it stands for; the colour bytes stay bytes instead of spilling into their neighbours.
TEST(OvColorTest, BilinearFilterKeepsBytesInRange)
{
  const unsigned int faint = pixel(255, 255, 255, 1);
  const unsigned int opaque = pixel(255, 255, 255, 255);
  // The alpha falls to 0 but the colour stays white, in contrast to the input without any alpha,
  // which gives 0 throughout.
  EXPECT_EQ(OvColor::bilinearFilter(faint, opaque, faint, faint, 1.0f / 4096.0f, 0), pixel(255, 255, 255, 0));
}

TEST(OvColorTest, TextForm)
{
  std::ostringstream out;
  out << OvColor(1, 0.5f, 0.25f, 0);
  EXPECT_EQ(out.str(), "1 0.5 0.25 0");

  std::istringstream in(" 0.1\t0.2\n0.3  0.4");
  OvColor c;
  EXPECT_TRUE(static_cast<bool>(in >> c));
  EXPECT_TRUE(hasComponents(c, 0.1f, 0.2f, 0.3f, 0.4f));

  // One number short. The read fails and all four components keep their old values, although three
  // numbers could be read: nothing is stored until the whole colour is there.
  std::istringstream shortInput("0.1 0.2 0.3");
  OvColor d(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(static_cast<bool>(shortInput >> d));
  EXPECT_TRUE(hasComponents(d, 0.5f, 0.5f, 0.5f, 0.5f));
}

// Each setter stores exactly the value it is given, out of range or not, and touches no other
// component.
TEST(OvColorTest, ComponentSettersStoreTheValueAsGiven)
{
  typedef void (OvColor::*Setter)(float);
  // The order matches the component index, because the loop uses one counter both for the setter
  // and for operator[].
  const Setter setters[] = {&OvColor::setRed, &OvColor::setGreen, &OvColor::setBlue, &OvColor::setAlpha};
  // Awkward values that a setter might alter: outside 0 to 1, negative zero, a subnormal number
  // and infinity.
  const float values[] = {0.5f, -2.0f, 7.0f, -0.0f, 1e-40f, std::numeric_limits<float>::infinity()};
  for (unsigned component = 0; component < 4; ++component) {
    for (float value : values) {
      SCOPED_TRACE(testing::Message() << "component " << component << " value " << value);
      OvColor c(0.125f, 0.25f, 0.375f, 0.625f);
      const OvColor before(c);
      (c.*setters[component])(value);
      for (unsigned k = 0; k < 4; ++k) {
        const float expected = k == component ? value : before[k];
        // Negative zero equals zero, so the sign bit is compared separately; without this a lost
        // sign would pass.
        EXPECT_EQ(std::signbit(c[k]), std::signbit(expected)) << k;
        EXPECT_EQ(c[k], expected) << k;
      }
    }
  }
  OvColor white;
  white.setAlpha(0.5f);
  EXPECT_TRUE(hasComponents(white, 1.0f, 1.0f, 1.0f, 0.5f));
  EXPECT_EQ(white.getAlpha(), 0.5f);
  white.setRed(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(white.getRed()));
  // A colour with a NaN cannot be compared as a whole, so red is replaced by 0 to check that the
  // other three were left alone.
  EXPECT_TRUE(hasComponents(OvColor(0.0f, white.green, white.blue, white.alpha), 0.0f, 1.0f, 1.0f, 0.5f));
}
