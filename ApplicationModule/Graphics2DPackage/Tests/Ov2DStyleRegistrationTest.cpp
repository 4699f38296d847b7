/*
 * Compares the reflection data registered for the 2D style with a table written out by hand, then
 * uses that data the way callers do. Attributes are looked up by name on the style's type and read
 * or write a live style through OvField values, with the style's own accessors as the cross-check.
 * The field tests cover the conversion of enumeration values to text and back, and the last test
 * takes a whole style through a text stream in memory. A renamed method, enumerator or attribute
 * shows up in the table test first, and may also break the tests that use its name.
 */
#include "Graphics2DPackage/Ov2DStyle.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvField;

namespace {

typedef Ov2DStyle S;

// Builds the expected registration: class name and parent, then the methods, the enumerations and
// the attributes. A method row gives the parameter types and, where there is one, the return type.
// Attribute rows name their accessors as text, so renaming an accessor means changing its method
// row and its attribute row together.
OvClassRows styleRows()
{
  // A type_info can't be copied, so the rows hold addresses. The object lives as long as the
  // program, which keeps &u valid after the function returns.
  const std::type_info& u = typeid(unsigned);
  // Easy to get wrong when editing: setDashElement and insertDashElement take the value before the
  // index. An eNb entry is one past the last value, which equals the count only when the values
  // start at 0: eNbStrokeCap is 3 for three caps, but eNbTextVerticalAnchor is 7 for four anchors,
  // as those run from 3 to 6. The font weight accessors use a plain int, although OvFontWeight is
  // tabled too. The dash pattern row also names a count, an insert and a remove method, as it is a
  // list.
  return {"Ov2DStyle",
          "OvObject",
          0,
          true,
          {
              method("isStrokeConstantWidth", {}, typeid(bool)),
              method("setStrokeConstantWidth", {&typeid(bool)}),
              method("getStrokeDashOffset", {}, typeid(double)),
              method("setStrokeDashOffset", {&typeid(double)}),
              method("getStrokeMiterLimit", {}, typeid(double)),
              method("setStrokeMiterLimit", {&typeid(double)}),
              method("getStrokeMode", {}, typeid(S::OvStrokeMode)),
              method("setStrokeMode", {&typeid(S::OvStrokeMode)}),
              method("getDashElement", {&u}, typeid(double)),
              method("setDashElement", {&typeid(double), &u}),
              method("getNbDashElements", {}, u),
              method("insertDashElement", {&typeid(double), &u}),
              method("removeDashElement", {&u, &typeid(bool)}),
              method("getStrokeJoin", {}, typeid(S::OvStrokeJoin)),
              method("setStrokeJoin", {&typeid(S::OvStrokeJoin)}),
              method("getStrokeCap", {}, typeid(S::OvStrokeCap)),
              method("setStrokeCap", {&typeid(S::OvStrokeCap)}),
              method("getStrokeColor", {}, typeid(OvColor)),
              method("setStrokeColor", {&typeid(OvColor)}),
              method("getStrokeWidth", {}, typeid(double)),
              method("setStrokeWidth", {&typeid(double)}),
              method("getFillMode", {}, typeid(S::OvFillMode)),
              method("setFillMode", {&typeid(S::OvFillMode)}),
              method("getFillRule", {}, typeid(S::OvFillRule)),
              method("setFillRule", {&typeid(S::OvFillRule)}),
              method("getFillColor", {}, typeid(OvColor)),
              method("setFillColor", {&typeid(OvColor)}),
              method("getFontFamily", {}, typeid(std::string)),
              method("setFontFamily", {&typeid(std::string)}),
              method("getFontSize", {}, typeid(double)),
              method("setFontSize", {&typeid(double)}),
              method("getFontWeight", {}, typeid(int)),
              method("setFontWeight", {&typeid(int)}),
              method("getFontStyle", {}, typeid(S::OvFontStyle)),
              method("setFontStyle", {&typeid(S::OvFontStyle)}),
              method("setTextAnchor", {&typeid(S::OvTextAnchor)}),
              method("getTextAnchor", {}, typeid(S::OvTextAnchor)),
              method("setTextVerticalAnchor", {&typeid(S::OvTextVerticalAnchor)}),
              method("getTextVerticalAnchor", {}, typeid(S::OvTextVerticalAnchor)),
          },
          {
              {"OvStrokeMode",
               {{"eNoPen", 0},
                {"eSolidLine", 1},
                {"eDashLine", 2},
                {"eDotLine", 3},
                {"eDashDotLine", 4},
                {"eDashDotDotLine", 5},
                {"eCustomDashLine", 6},
                {"eNbStrokeMode", 7}}},
              {"OvFillMode",
               {{"eNoBrush", 0},
                {"eSolidPattern", 1},
                {"eDense1Pattern", 2},
                {"eDense2Pattern", 3},
                {"eDense3Pattern", 4},
                {"eDense4Pattern", 5},
                {"eDense5Pattern", 6},
                {"eDense6Pattern", 7},
                {"eDense7Pattern", 8},
                {"eHorPattern", 9},
                {"eVerPattern", 10},
                {"eCrossPattern", 11},
                {"eBDiagPattern", 12},
                {"eFDiagPattern", 13},
                {"eDiagCrossPattern", 14},
                {"eNbFillMode", 15}}},
              {"OvFillRule", {{"eEvenOdd", 0}, {"eNonZero", 1}, {"eNbFillRule", 2}}},
              {"OvStrokeJoin",
               {{"eMiterJoin", 0}, {"eBevelJoin", 1}, {"eRoundJoin", 2}, {"eSvgMiterJoin", 3}, {"eNbStrokeJoin", 4}}},
              {"OvStrokeCap", {{"eFlatCap", 0}, {"eSquareCap", 1}, {"eRoundCap", 2}, {"eNbStrokeCap", 3}}},
              {"OvTextAnchor", {{"eStart", 0}, {"eMiddle", 1}, {"eEnd", 2}, {"eNbTextAnchor", 3}}},
              {"OvTextVerticalAnchor",
               {{"eTop", 3}, {"eCenter", 4}, {"eLine", 5}, {"eBottom", 6}, {"eNbTextVerticalAnchor", 7}}},
              {"OvFontWeight", {{"eLight", 25}, {"eNormal", 50}, {"eDemiBold", 63}, {"eBold", 75}, {"eBlack", 87}}},
              {"OvFontStyle", {{"eStyleNormal", 0}, {"eStyleItalic", 1}, {"eStyleOblique", 2}}},
          },
          {
              {"StrokeMode", "getStrokeMode", "setStrokeMode"},
              {"StrokeDashOffset", "getStrokeDashOffset", "setStrokeDashOffset"},
              {"StrokeMiterLimit", "getStrokeMiterLimit", "setStrokeMiterLimit"},
              {"StrokeColor", "getStrokeColor", "setStrokeColor"},
              {"StrokeWidth", "getStrokeWidth", "setStrokeWidth"},
              {"StrokeJoin", "getStrokeJoin", "setStrokeJoin"},
              {"StrokeCap", "getStrokeCap", "setStrokeCap"},
              {"StrokeConstantWidth", "isStrokeConstantWidth", "setStrokeConstantWidth"},
              {"FillMode", "getFillMode", "setFillMode"},
              {"FillRule", "getFillRule", "setFillRule"},
              {"FillColor", "getFillColor", "setFillColor"},
              {"FontFamily", "getFontFamily", "setFontFamily"},
              {"FontSize", "getFontSize", "setFontSize"},
              {"FontWeight", "getFontWeight", "setFontWeight"},
              {"FontStyle", "getFontStyle", "setFontStyle"},
              {"TextAnchor", "getTextAnchor", "setTextAnchor"},
              {"TextVerticalAnchor", "getTextVerticalAnchor", "setTextVerticalAnchor"},
              {"StrokeCustomDashPattern", "getDashElement", "setDashElement", nullptr, "getNbDashElements",
               "insertDashElement", "removeDashElement"},
          }};
}

TEST(Ov2DStyleReflectionTest, TheStyleTypeHoldsItsTables)
{
  expectRegisteredAsTabled(styleRows());

  // Names come back in name order, not in value order.
  const OvFoundation::OvType::OvEnumValueMap* caps = Ov2DStyle::getType().getEnum("OvStrokeCap");
  // Stops the test here on a missing enumeration, since the next line reads through the pointer.
  ASSERT_NE(caps, nullptr);
  // Copied into a vector of pairs so that the comparison below covers the order as well as the
  // contents.
  std::vector<std::pair<std::string, int>> listed(caps->begin(), caps->end());
  const std::vector<std::pair<std::string, int>> expected = {
      {"eFlatCap", 0}, {"eNbStrokeCap", 3}, {"eRoundCap", 2}, {"eSquareCap", 1}};
  // By name, eNbStrokeCap (3) comes before eRoundCap (2), and eSquareCap (1) comes last. A caller
  // that wants value order has to sort for itself.
  EXPECT_EQ(listed, expected);
}

// Looks an attribute up on the style's type and puts the name in the failure message, so the tests
// below can chain a call on the result.
const OvFoundation::OvAttributeInterface& attribute(const char* name)
{
  const OvFoundation::OvAttributeInterface* found = Ov2DStyle::getType().getAttribute(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

TEST(Ov2DStyleReflectionTest, AttributesReadAndWriteTheStyle)
{
  Ov2DStyle* style = Ov2DStyle::create();
  style->setStrokeMode(Ov2DStyle::eSolidLine);

  // Starts empty and takes its type from the attribute that is read into it.
  OvField mode;
  ASSERT_TRUE(attribute("StrokeMode").getValue(style, mode, 0));
  bool ok = false;
  // One field gives both forms: the number of eSolidLine, and its display name, which lacks the
  // leading e of the enumerator.
  EXPECT_EQ(mode.toInt(&ok), 1);
  EXPECT_EQ(mode.toString(&ok), "SolidLine");
  EXPECT_TRUE(ok);

  // An enumeration attribute takes any number.
  EXPECT_TRUE(attribute("TextVerticalAnchor").setValue(style, OvField(3), 0));
  // The number 3 is the first vertical anchor, not the fourth, because that enumeration starts at
  // 3.
  EXPECT_EQ(style->getTextVerticalAnchor(), Ov2DStyle::eTop);
  // A field that holds the enumeration value itself is accepted as well as a plain number.
  EXPECT_TRUE(attribute("StrokeJoin").setValue(style, OvField(Ov2DStyle::eRoundJoin), 0));
  EXPECT_EQ(style->getStrokeJoin(), Ov2DStyle::eRoundJoin);

  // A colour must be a colour: a text fails and changes nothing.
  const OvColor before = style->getStrokeColor();
  // The setter reports the mismatch through its result, and the next line shows that the style's
  // colour wasn't touched.
  EXPECT_FALSE(attribute("StrokeColor").setValue(style, OvField(std::string("red")), 0));
  EXPECT_EQ(style->getStrokeColor(), before);
  const OvColor red(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_TRUE(attribute("StrokeColor").setValue(style, OvField(red), 0));
  EXPECT_EQ(style->getStrokeColor(), red);

  // The dash pattern is a container over the style's dash elements.
  const OvFoundation::OvAttributeInterface& dashes = attribute("StrokeCustomDashPattern");
  // addValue with index 0 inserts at the front. After 4.0 the list is {4.0}; adding 2.0 at 0
  // pushes it back and gives {2.0, 4.0}, which is why the checks below find the values in reverse
  // order of adding.
  EXPECT_TRUE(dashes.addValue(style, OvField(4.0), 0));
  EXPECT_TRUE(dashes.addValue(style, OvField(2.0), 0));
  unsigned count = 0;
  ASSERT_TRUE(dashes.getNbValues(style, count));
  EXPECT_EQ(count, style->getNbDashElements());
  // An ASSERT, as the indexed reads below need both elements.
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(style->getDashElement(0), 2.0);
  EXPECT_EQ(style->getDashElement(1), 4.0);
  OvField element;
  // The last argument is the element index for a list attribute; the single-valued attributes
  // above pass 0.
  ASSERT_TRUE(dashes.getValue(style, element, 1));
  EXPECT_EQ(element.toDouble(&ok), 4.0);
  // setValue replaces the element at the index, where addValue inserts, so 4.0 becomes 8.0.
  EXPECT_TRUE(dashes.setValue(style, OvField(8.0), 1));
  EXPECT_EQ(style->getDashElement(1), 8.0);
  style->destroy();
}

// One conversion case: how to make the field, and the text and success flag expected from it.
struct OvEnumTextRow
{
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // A function instead of a ready field, because the rows are built while the tests are being
  // registered, before they run. The lambdas in the table capture nothing and so convert to this
  // pointer type.
  OvField (*make)();
  // Empty when the value has no name.
  const char* text;
  // The value expected in the ok flag of toString.
  bool named;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as the row. Without it a failure would print the raw bytes of the struct.
void PrintTo(const OvEnumTextRow& row, std::ostream* out)
{
  *out << row.name;
}

class Ov2DStyleFieldTextTest : public ::testing::TestWithParam<OvEnumTextRow>
{
};

// The style's four field types give each value its name; a value past the names has none.
TEST_P(Ov2DStyleFieldTextTest, AValueConvertsToItsName)
{
  // The row is only borrowed; GoogleTest owns it for as long as the test runs.
  const OvEnumTextRow& row = GetParam();
  // Starts as the opposite of the expected result, so a conversion that never writes the flag
  // fails. For "ModePastTheNames" it starts true and must come back false.
  bool ok = !row.named;
  // Made here, once the field types exist.
  const OvField field = row.make();
  EXPECT_EQ(field.toString(&ok), row.text);
  EXPECT_EQ(ok, row.named);
  // Checked for unnamed values as well: a value past the names still belongs to an enumeration
  // type and only lacks a text.
  ASSERT_NE(field.getEnumerationType(), nullptr);
}

// The display names can't be worked out from the enumerators by one rule: eNoPen reads "NoLine",
// eNoBrush reads "NoFilled", eRoundJoin loses its Join, and eDiagCrossPattern keeps its Pattern. A
// new case needs the registered text. The two eNb values serve as values just past the last name.
INSTANTIATE_TEST_SUITE_P(
    Values, Ov2DStyleFieldTextTest,
    ::testing::Values(
        OvEnumTextRow{"JoinRound", [] { return OvField(Ov2DStyle::eRoundJoin); }, "Round", true},
        OvEnumTextRow{"JoinSvgMiter", [] { return OvField(Ov2DStyle::eSvgMiterJoin); }, "SvgMiter", true},
        OvEnumTextRow{"CapSquare", [] { return OvField(Ov2DStyle::eSquareCap); }, "Square", true},
        OvEnumTextRow{"ModeNone", [] { return OvField(Ov2DStyle::eNoPen); }, "NoLine", true},
        OvEnumTextRow{"ModeCustom", [] { return OvField(Ov2DStyle::eCustomDashLine); }, "CustomDashLine", true},
        OvEnumTextRow{"FillNone", [] { return OvField(Ov2DStyle::eNoBrush); }, "NoFilled", true},
        OvEnumTextRow{"FillDiagCross", [] { return OvField(Ov2DStyle::eDiagCrossPattern); }, "DiagCrossPattern", true},
        OvEnumTextRow{"FillPastTheNames", [] { return OvField(Ov2DStyle::eNbFillMode); }, "", false},
        OvEnumTextRow{"ModePastTheNames", [] { return OvField(Ov2DStyle::eNbStrokeMode); }, "", false}),
    [](const ::testing::TestParamInfo<OvEnumTextRow>& info) { return std::string(info.param.name); });

TEST(Ov2DStyleFieldTypeTest, TheFieldTypesAreNamedAfterTheirEnumerations)
{
  // The manager finds a field type by the C++ type of its value. The identifiers are the bare
  // enumeration name plus "Field", with no namespace.
  OvFoundation::OvFieldManager& manager = OvFoundation::OvFieldManager::get();
  EXPECT_EQ(manager.getIdentifier(typeid(Ov2DStyle::OvStrokeMode)), "OvStrokeModeField");
  EXPECT_EQ(manager.getIdentifier(typeid(Ov2DStyle::OvFillMode)), "OvFillModeField");
  EXPECT_EQ(manager.getIdentifier(typeid(Ov2DStyle::OvStrokeJoin)), "OvStrokeJoinField");
  EXPECT_EQ(manager.getIdentifier(typeid(Ov2DStyle::OvStrokeCap)), "OvStrokeCapField");
  // The enumeration types keep the names of the graphics namespace the classes were
  // first published in.
  const std::pair<OvField, const char*> cNames[] = {
      {OvField(Ov2DStyle::eMiterJoin), "OvGraphics::Ov2DStyle::OvStrokeJoin"},
      {OvField(Ov2DStyle::eFlatCap), "OvGraphics::Ov2DStyle::OvStrokeCap"},
      {OvField(Ov2DStyle::OvStrokeMode(0)), "OvGraphics::Ov2DStyle::OvStrokeMode"},
      {OvField(Ov2DStyle::OvFillMode(0)), "OvGraphics::Ov2DStyle::OvFillMode"},
  };
  for (const auto& c : cNames) {
    // Checked before the name is read through the pointer; the message says which row failed.
    ASSERT_NE(c.first.getEnumerationType(), nullptr) << c.second;
    EXPECT_EQ(c.first.getEnumerationType()->getName(), c.second);
  }
  // Three values, Flat, Square and Round: the field's enumeration type doesn't count eNbStrokeCap,
  // whereas the reflection table in styleRows lists it as a fourth entry.
  EXPECT_EQ(OvField(Ov2DStyle::eFlatCap).getEnumerationType()->getNbValues(), 3u);
}

TEST(Ov2DStyleFieldTypeTest, TextReadsExactNamesOnly)
{
  OvField cap(Ov2DStyle::eFlatCap);
  // Reading takes the same display name that toString gives, so "Round" turns the flat cap into
  // eRoundCap.
  EXPECT_TRUE(cap.fromString("Round"));
  EXPECT_EQ(cap.getValue<Ov2DStyle::OvStrokeCap>(), Ov2DStyle::eRoundCap);
  // Matching is case-sensitive, and the enumerator's own identifier on the next line isn't
  // accepted either.
  EXPECT_FALSE(cap.fromString("round"));
  EXPECT_FALSE(cap.fromString("eRoundCap"));
  // A failed read leaves the earlier value in place, so the field still holds the round cap from
  // the first call.
  EXPECT_EQ(cap.getValue<Ov2DStyle::OvStrokeCap>(), Ov2DStyle::eRoundCap);

  // The enumerations without a field type convert to an integer only.
  const OvField rule(Ov2DStyle::eNonZero);
  bool ok = false;
  EXPECT_EQ(rule.toInt(&ok), 1);
  EXPECT_TRUE(ok);
  // Only the flag matters here, so the returned number is ignored. It is true from toInt just
  // before, so the failure has to clear it.
  rule.toDouble(&ok);
  EXPECT_FALSE(ok);
  // Set to true again so that the false expected below must come from toString.
  ok = true;
  EXPECT_EQ(rule.toString(&ok), "");
  EXPECT_FALSE(ok);
  // A null enumeration type is what tells such a field from those of the four enumerations that
  // have a field type.
  EXPECT_EQ(rule.getEnumerationType(), nullptr);
}

// Saves a style into a string, looks at the text, then loads a second style from it and compares
// the two.
TEST(Ov2DStyleFieldTypeTest, AStyleSavedAsTextHoldsTheModeNameAndReadsBackEqual)
{
  Ov2DStyle* style = Ov2DStyle::create();
  style->setStrokeMode(Ov2DStyle::eDashLine);
  style->setFillMode(Ov2DStyle::eCrossPattern);
  style->setStrokeJoin(Ov2DStyle::eBevelJoin);
  style->setStrokeCap(Ov2DStyle::eSquareCap);
  style->setFontFamily("Serif");
  style->setFontWeight(Ov2DStyle::eBold);
  // The widths, colour parts and dash lengths used here, such as 2.5, 0.25 and 1.5, are exact in
  // binary, so the checks after loading can compare for equality without a tolerance.
  style->setStrokeWidth(2.5);
  style->setStrokeColor(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  // Inserted at 0 and then at 1, so the pattern is {3.0, 1.5} and a change of order in the stream
  // would be noticed.
  style->insertDashElement(3.0, 0);
  style->insertDashElement(1.5, 1);

  // The stream class is a template argument of both helpers; saving and loading must name the same
  // one.
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(style);
  EXPECT_NE(text.find("DashLine"), std::string::npos) << text;
  EXPECT_NE(text.find("CrossPattern"), std::string::npos) << text;
  // The enumerations without a stream form are left out, not written as a bare name.
  EXPECT_EQ(text.find("\"FillRule\":\t"), std::string::npos) << text;
  // The quotes, the colon and the tab tie the search to an attribute's key, so the same word
  // elsewhere in the text doesn't count.
  EXPECT_EQ(text.find("\"TextAnchor\":\t"), std::string::npos) << text;
  // The loader's result is cast to the style class, and the check below ends the test before a
  // null result is used.
  Ov2DStyle* read = Ov2DStyle::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getStrokeMode(), Ov2DStyle::eDashLine);
  EXPECT_EQ(read->getFillMode(), Ov2DStyle::eCrossPattern);
  EXPECT_EQ(read->getStrokeJoin(), Ov2DStyle::eBevelJoin);
  EXPECT_EQ(read->getStrokeCap(), Ov2DStyle::eSquareCap);
  EXPECT_EQ(read->getFontFamily(), "Serif");
  EXPECT_EQ(read->getFontWeight(), Ov2DStyle::eBold);
  EXPECT_EQ(read->getStrokeWidth(), 2.5);
  EXPECT_EQ(read->getStrokeColor(), style->getStrokeColor());
  // Compares the whole list, so length, order and values must agree.
  EXPECT_EQ(read->getStrokeCustomDashPattern(), style->getStrokeCustomDashPattern());
  // The loaded style is an object of its own, so both have to be ended.
  read->destroy();
  style->destroy();
}

} // namespace
