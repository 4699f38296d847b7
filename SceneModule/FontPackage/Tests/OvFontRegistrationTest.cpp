/*
 * Checks how the font classes are registered with the object system and how they behave when
 * reached by name. A table of expected rows drives one parametrised test per class, while the
 * other tests work on the live registry, on a style object and on the FreeType loader. The loader
 * tests end and restart a class that the whole program shares, so they compare loader counts
 * against the number found at their start and finish with the loader installed again. The style
 * tests go through attributes and methods looked up by string, then compare with the typed
 * getters.
 */
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFileLookup.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"
#include "FontPackage/OvFreeTypeFontLoader.h"
#include "FontPackage/OvShape2DView.h"
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextBatcherCommand.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontRegistrationTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;
using OvFoundation::OvURL;

namespace {

typedef OvFont::OvFontParameter OvParameter;
typedef OvFontStyle S;

// Expected registration, one row per class. Parameters are compared as type_info, and typeid drops
// references and outer const, so a const OvURL& parameter and an OvURL one look the same here. An
// attribute is its name, its getter and its setter, with nullptr for one that cannot be written.
// The enumerations list their closing count entries too, so a new enumerator shifts that number
// and must be added here. A change to a class's registration needs the same change in its row.
const std::vector<OvClassRows> gFontRows = {
    {"OvFont",
     "OvGraphicsObject",
     2,
     true,
     {constructor({&typeid(OvURL), &typeid(OvFontFormat), &typeid(OvParameter)}, typeid(OvFont*), "create"),
      constructor({&typeid(OvFontFormat), &typeid(OvParameter)}, typeid(OvFont*), "create"),
      constructor({&typeid(OvFontFormat), &typeid(OvParameter), &typeid(OvFontDecoration*)}, typeid(OvFont*), "create"),
      constructor({&typeid(OvFontFormat), &typeid(OvParameter), &typeid(std::vector<OvFontDecoration*>)},
                  typeid(OvFont*), "create")},
     {},
     {}},
    {"OvFontCodec", "OvCodec", 0, true, {}, {}, {}},
    {"OvFontDecoration",
     "OvGraphicsObject",
     0,
     true,
     {constructor({&typeid(OvPrimitive*), &typeid(OvPrimitive*), &typeid(OvPrimitive*), &typeid(float), &typeid(float)},
                  typeid(OvFontDecoration*), "create")},
     {},
     {}},
    {"OvFontFormat",
     "OvGraphicsObject",
     3,
     true,
     {constructor({&typeid(std::string), &typeid(int), &typeid(OvFontFormat::OvFontRenderingMode), &typeid(bool),
                   &typeid(bool)},
                  typeid(OvFontFormat*), "create"),
      constructor({&typeid(std::string), &typeid(int), &typeid(OvFontFormat::OvFontRenderingMode), &typeid(S),
                   &typeid(bool), &typeid(bool)},
                  typeid(OvFontFormat*), "create")},
     {},
     {}},
    {"OvFontManager", "OvObject", 0, false, {}, {}, {}},
    {"OvFontStyle",
     "OvObject",
     0,
     false,
     {method("hasStroke", {}, typeid(bool)), method("getStrokeLineJoin", {}, typeid(S::OvStrokeLineJoin)),
      method("setStrokeLineJoin", {&typeid(S::OvStrokeLineJoin)}),
      method("getStrokeLineCap", {}, typeid(S::OvStrokeLineCap)),
      method("setStrokeLineCap", {&typeid(S::OvStrokeLineCap)}),
      method("getStrokeWidthMode", {}, typeid(S::OvStrokeWidthMode)),
      method("setStrokeWidthMode", {&typeid(S::OvStrokeWidthMode)}), method("getStrokeWidth", {}, typeid(float)),
      method("setStrokeWidth", {&typeid(float)}), method("toString", {}, typeid(std::string))},
     {{"OvTextAlignment",
       {{"eLeftAlignment", 0}, {"eCenterAlignment", 1}, {"eRightAlignment", 2}, {"eNbTextAlignments", 3}}},
      {"OvStrokeLineJoin",
       {{"eStrokeLineJoinRound", 0},
        {"eStrokeLineJoinBevel", 1},
        {"eStrokeLineJoinMiter", 2},
        {"eNbStrokeLineJoins", 3}}},
      {"OvStrokeLineCap",
       {{"eStrokeLineCapButt", 0}, {"eStrokeLineCapRound", 1}, {"eStrokeLineCapSquare", 2}, {"eNbStrokeLineCaps", 3}}},
      {"OvStrokeWidthMode", {{"ePoint", 0}, {"ePixel", 1}, {"eNbStrokeWidthModes", 2}}}},
     {{"HasStroke", "hasStroke", nullptr},
      {"StrokeLineJoin", "getStrokeLineJoin", "setStrokeLineJoin"},
      {"StrokeLineCap", "getStrokeLineCap", "setStrokeLineCap"},
      {"StrokeWidthMode", "getStrokeWidthMode", "setStrokeWidthMode"},
      {"StrokeWidth", "getStrokeWidth", "setStrokeWidth"}}},
    {"OvFreeTypeFontLoader", "OvObject", 0, true, {}, {}, {}},
    {"OvShape2DView", "OvGraphicsView", 0, true, {constructor({}, typeid(OvShape2DView*), "create")}, {}, {}},
    {"OvText", "OvGraphicsObject", 1, true, {constructor({}, typeid(OvText*), "create")}, {}, {}},
    {"OvTextBatcherCommand", "OvBoundedCommand", 0, true, {constructor({}, typeid(OvTextBatcherCommand*))}, {}, {}},
};

// Each row runs as a test of its own, so registration and removal of the shape view happen once
// per row, also for the rows of other classes.
class OvFontRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
protected:
  // The 2D shape view is registered only by its own initializeClass.
  void SetUp() override { OvShape2DView::initializeClass(); }
  // Takes back what SetUp registered, so that the next row's initializeClass starts from an
  // unregistered class.
  void TearDown() override { OvShape2DView::finalizeClass(); }
};

} // namespace

TEST_P(OvFontRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// The row's name becomes part of the test's name, which gtest wants unique and made of letters,
// digits and underscores; two rows of one class would therefore clash.
INSTANTIATE_TEST_SUITE_P(FontClasses, OvFontRegistrationTest, ::testing::ValuesIn(gFontRows), classRowsName);

TEST(OvFontRegistrationBlockTest, ManagerAndStyleAreNeverMadeByName)
{
  for (const char* name : {"OvFontManager", "OvFontStyle"}) {
    SCOPED_TRACE(name);
    // Looking the type up first tells the two cases apart: the class is known to the registry, and
    // still create gives null. An unknown name would stop at the assertion, before the type is
    // dereferenced.
    const OvType* type = OvType::getType(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(OvObject::create(*type), nullptr);
  }
}

TEST(OvFontRegistrationBlockTest, StyleWritesByNameKeepTheStyleInsideItsEnumerations)
{
  OvFontStyle style;
  // The width is set first so that HasStroke reads true; only then does a refused write of false
  // differ from one that got through.
  style.setStrokeWidth(2.0f);
  EXPECT_TRUE(style.getAttributeValue("HasStroke").getValueCopy<bool>());
  // Read-only: the write fails and the stroke stays.
  EXPECT_FALSE(style.setAttributeValue("HasStroke", OvField(false)));
  EXPECT_TRUE(style.hasStroke());

  struct OvCase
  {
    // An attribute name, the integer written to it and whether the style should accept that
    // integer.
    const char* attribute;
    int32_t value;
    bool taken;
  };
  // The counts and values beyond are refused: streams write each value by its name.
  const OvCase cases[] = {{"StrokeLineJoin", S::eStrokeLineJoinMiter, true},
                          {"StrokeLineJoin", S::eNbStrokeLineJoins, false},
                          {"StrokeLineJoin", -1, false},
                          {"StrokeLineCap", S::eStrokeLineCapSquare, true},
                          {"StrokeLineCap", 17, false},
                          {"StrokeWidthMode", S::ePoint, true},
                          {"StrokeWidthMode", S::eNbStrokeWidthModes, false}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " " + std::to_string(c.value));
    // The value before the write is the expected one for a refused row. The accepted row of each
    // attribute comes first, so the refusals have a known value to keep: StrokeLineJoin takes 2,
    // then 3 and -1 are refused and it still reads 2.
    const int64_t before = style.getAttributeValue(c.attribute).toInt();
    // The field carries a plain int32_t, not the enumeration's own type, so numbers with no
    // enumerator, such as 17, can get as far as the style.
    style.setAttributeValue(c.attribute, OvField(c.value));
    EXPECT_EQ(style.getAttributeValue(c.attribute).toInt(), c.taken ? c.value : before);
  }
  // What the style holds still writes by name.
  EXPECT_FALSE(style.toString().empty());
}

TEST(OvFontRegistrationBlockTest, StyleSettersLeaveTheCallersResultFieldAsItWas)
{
  OvFontStyle style;
  struct OvCase
  {
    const char* setter;
    // The enumeration arguments are given as int32_t although the setters are registered with
    // enumeration parameters, so invoke has to convert them before the call.
    OvField argument;
  };
  const OvCase cases[] = {{"setStrokeWidth", OvField(3.0f)},
                          {"setStrokeLineCap", OvField(int32_t(S::eStrokeLineCapRound))},
                          {"setStrokeWidthMode", OvField(int32_t(S::ePixel))}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.setter);
    // A setter returns nothing, so invoke has no result to store. The string put in beforehand
    // shows whether the field was cleared or overwritten; its type is asserted before getValue
    // reads it as a string.
    OvField result(std::string("held"));
    EXPECT_TRUE(style.invoke(c.setter, result, std::vector<OvField>{c.argument}));
    ASSERT_TRUE(result.isOfType<std::string>());
    EXPECT_EQ(result.getValue<std::string>(), "held");
  }
  EXPECT_EQ(style.getStrokeWidth(), 3.0f);
  EXPECT_EQ(style.getStrokeWidthMode(), S::ePixel);
}

TEST(OvFontRegistrationBlockTest, ALoaderThatCannotStartStaysRegisteredAndInstallsNothing)
{
  using OvGraphics::Codecs::OvFreeTypeFontLoader;
  ASSERT_TRUE(OvFontManager::exists());
  OvFontManager& manager = OvFontManager::get();
  // Counted while the FreeType loader is installed, which the next assertion confirms; all later
  // counts are this number or one less.
  const unsigned nbLoaders = manager.getNbFontLoaders();
  ASSERT_NE(OvFreeTypeFontLoader::getInstance(), nullptr);
  // Ending the class removes both the loader from the manager and the type from the registry.
  OvFreeTypeFontLoader::finalizeClass();
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders - 1);
  EXPECT_EQ(OvType::getType("OvFreeTypeFontLoader"), nullptr);

  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // A starter that reports failure stands in for FreeType. A lambda without captures converts to
  // the plain function pointer this static member holds.
  OvFreeTypeFontLoader::msLibraryStarter = [](void**) { return false; };
  OvFreeTypeFontLoader::initializeClass();
  // Put back straight after the one start that should fail. The member is static, so the fake
  // would otherwise break each later start in the program.
  OvFreeTypeFontLoader::msLibraryStarter = &OvFreeTypeFontLoader::startFreeType;
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvFontLoaderPlugin: Cannot initialize FreeType library.",
                                                      "OvFreeTypeFontLoader: Unable to initialize the codec."}));
  // Registration and installation are separate: the type is found by name again while the manager
  // still has one loader fewer.
  EXPECT_NE(OvType::getType("OvFreeTypeFontLoader"), nullptr);
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders - 1);
  // The failed start counts as the class's start: a second one changes nothing.
  OvFreeTypeFontLoader::initializeClass();
  // Still the failed state even though the starter is the real one again, because only
  // finalizeClass lets the class start anew.
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders - 1);
  EXPECT_TRUE(reports.take().empty());

  // Ended and started again with FreeType, the loader is back.
  OvFreeTypeFontLoader::finalizeClass();
  // There was no installed loader to remove this time, so the count must not fall to nbLoaders -
  // 2.
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders - 1);
  OvFreeTypeFontLoader::initializeClass();
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders);
  EXPECT_TRUE(reports.take().empty());
}

// FreeType opens with the loader but reads no font format until the first face: a loader
// ended before any font and one ended after loading fonts both leave nothing behind, and a
// loader started again reads faces at once.
TEST(OvFontRegistrationBlockTest, ALoaderEndsCleanlyBeforeAndAfterItsFirstFace)
{
  using OvGraphics::Codecs::OvFreeTypeFontLoader;
  // A font file from the machine itself; without DejaVu Sans installed the test stops here instead
  // of failing later with a less clear message.
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("DejaVu Sans", false, false);
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(OvFontManager::exists());
  OvFontManager& manager = OvFontManager::get();
  const unsigned nbLoaders = manager.getNbFontLoaders();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // The end of a pass is seen at the start of the next one: the loader that opened no face is
  // ended when the pass with 2 begins, and the one that opened two faces is ended after the loop.
  for (int faces : {0, 2}) {
    SCOPED_TRACE(faces);
    OvFreeTypeFontLoader::finalizeClass();
    OvFreeTypeFontLoader::initializeClass();
    ASSERT_NE(OvFreeTypeFontLoader::getInstance(), nullptr);
    EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders);
    for (int i = 0; i < faces; ++i) {
      OvFont::OvFontParameter parameter;
      // One glyph is enough to make the loader open the face and keeps the load short.
      parameter.mStartIndex = 'w';
      parameter.mEndIndex = 'w';
      // The sizes are -17 and -18, so the two faces belong to different formats. The pointer gives
      // its font up at the end of each turn, before the loader is ended.
      OvGraphicsObjectPointer<OvFont> font(OvFont::create(
          OvURL(path, OvURL::eLocalPath),
          *OvFontFormat::create("DejaVu Sans", -17 - i, OvFontFormat::eTextured, false, false), parameter));
      ASSERT_NE(font.getPointer(), nullptr);
      EXPECT_GT(font->getGlyphWidth('w'), 0.0f);
      EXPECT_TRUE(OvFreeTypeFontLoader::getInstance()->loadFontFormat(font.get()));
      EXPECT_EQ(font->getFormat().getFamily(), "DejaVu Sans");
    }
    EXPECT_TRUE(reports.take().empty());
  }
  // Ends the loader that has read two faces, then starts it once more so that later tests find it
  // installed.
  OvFreeTypeFontLoader::finalizeClass();
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders - 1);
  OvFreeTypeFontLoader::initializeClass();
  EXPECT_EQ(manager.getNbFontLoaders(), nbLoaders);
  EXPECT_TRUE(reports.take().empty());
}

} // namespace OvFontRegistrationTestCases
