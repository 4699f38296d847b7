/*
 * Checks that a font format is a shared value: asking again for the same family, size, mode, flags
 * and style gives the one registered instance, which lasts until its last reference goes.
 * OvHeldFormat keeps instances alive within a test. The stream tests save a format to text, edit
 * that text, load it and look at which instance comes back. A load finds a format that is still
 * registered, so a test that wants a record to build a new one must first let the saved format
 * end.
 */
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvType.h"
#include "OvFontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvFontEnvironment);

// A holder of a format for the length of a test: the format ends with the last holder.
class OvHeldFormat
{
public:
  // Accepts null, so that a failed create() or dynamic_cast can be held first and then caught by
  // an assertion on get().
  explicit OvHeldFormat(OvFontFormat* format)
    : mFormat(format)
  {
    if (mFormat)
      mFormat->addReference();
  }
  ~OvHeldFormat()
  {
    if (mFormat)
      mFormat->removeReference();
  }
  OvFontFormat* get() const { return mFormat; }
  OvFontFormat* operator->() const { return mFormat; }

private:
  OvFontFormat* mFormat;
};

struct SizeRow
{
  const char* name;
  // Signed: above zero it counts points, below zero pixels, and getSize() must give it back
  // unchanged.
  int size;
  uint32_t pointSize;
  uint32_t pixelSize;
};

class OvFontFormatSizeTest : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(OvFontFormatSizeTest, SignedSizeSplitsIntoPointOrPixelSize)
{
  // The two flags are italic first, then bold, as the record test further down shows with isBold()
  // and isItalic().
  OvHeldFormat format(OvFontFormat::create("Arial", GetParam().size, OvFontFormat::eTextured, false, true));
  ASSERT_NE(format.get(), nullptr);
  EXPECT_EQ(format->getPointSize(), GetParam().pointSize);
  EXPECT_EQ(format->getPixelSize(), GetParam().pixelSize);
  EXPECT_EQ(format->getSize(), GetParam().size);
}

// The lowest int has no positive counterpart in an int, so the last row stops one above it:
// -2147483647 gives 2147483647 pixels.
const SizeRow gSizeRows[] = {
    {"PositiveIsPoints", 12, 12, 0},
    {"NegativeIsPixels", -12, 0, 12},
    {"ZeroIsNoSize", 0, 0, 0},
    {"LargestPixelSize", std::numeric_limits<int>::min() + 1, 0, 2147483647u},
};

INSTANTIATE_TEST_SUITE_P(Sizes, OvFontFormatSizeTest, ::testing::ValuesIn(gSizeRows),
                         [](const ::testing::TestParamInfo<SizeRow>& info) { return std::string(info.param.name); });

TEST(OvFontFormatTest, EqualValuesShareOneInstanceOtherValuesAnother)
{
  OvHeldFormat points(OvFontFormat::create("Arial", 12, OvFontFormat::eTextured, false, true));
  // The result needs no holder of its own: it must be the instance that points already keeps
  // alive.
  EXPECT_EQ(OvFontFormat::create("Arial", 12, OvFontFormat::eTextured, false, true), points.get());
  // The lookup takes the style last, while create() takes it before the flags. A default style
  // must match a format created without one.
  EXPECT_EQ(OvFontFormat::findByValue("Arial", 12, OvFontFormat::eTextured, false, true, OvFontStyle()), points.get());

  // The same number with the other sign is another value, 12 pixels instead of 12 points, so the
  // sign has to be part of what is compared.
  OvHeldFormat pixels(OvFontFormat::create("Arial", -12, OvFontFormat::eTextured, false, true));
  EXPECT_NE(pixels.get(), points.get());
  OvHeldFormat outlined(OvFontFormat::create("Arial", 12, OvFontFormat::eOutlined, false, true));
  EXPECT_NE(outlined.get(), points.get());
  OvHeldFormat stroked(OvFontFormat::create(
      "Arial", 12, OvFontFormat::eTextured,
      OvFontStyle(OvFontStyle::eStrokeLineJoinRound, OvFontStyle::eStrokeLineCapRound, OvFontStyle::ePixel, 1.0f),
      false, true));
  EXPECT_NE(stroked.get(), points.get());
  EXPECT_TRUE(stroked->getFontStyle().hasStroke());
}

TEST(OvFontFormatTest, ValueKeyTexts)
{
  // The key is the family, size, rendering mode and two flags, followed by the style's own text of
  // four numbers. The last of these is the stroke width as the bits of its float, so that widths
  // compare exactly: 1.0f is 0x3F800000, written 1065353216, and 2.0f is 0x40000000, written
  // 1073741824.
  EXPECT_EQ(OvFontFormat::buildValueKey("Arial", 10, OvFontFormat::eTextured, false, false, OvFontStyle()),
            "Arial 10 0 0 0 0 1 1 0");
  const OvFontStyle one(OvFontStyle::eStrokeLineJoinMiter, OvFontStyle::eStrokeLineCapButt, OvFontStyle::ePoint, 1.0f);
  const OvFontStyle two(OvFontStyle::eStrokeLineJoinMiter, OvFontStyle::eStrokeLineCapButt, OvFontStyle::ePoint, 2.0f);
  EXPECT_EQ(OvFontFormat::buildValueKey("Courier New", -16, OvFontFormat::eOutlinedAndOutlinedFilled, true, true, one),
            "Courier New -16 4 1 1 2 0 0 1065353216");
  EXPECT_EQ(two.toString(), "2 0 0 1073741824");
}

TEST(OvFontFormatTest, StrokeWidthBelowOrNotAboveZeroIsNoStroke)
{
  OvFontStyle style;
  EXPECT_EQ(style.getStrokeLineJoin(), OvFontStyle::eStrokeLineJoinRound);
  EXPECT_EQ(style.getStrokeLineCap(), OvFontStyle::eStrokeLineCapRound);
  EXPECT_EQ(style.getStrokeWidthMode(), OvFontStyle::ePixel);
  // NaN fails every ordered comparison, so a setter that only looked for widths below zero would
  // let it through; the width has to be kept only when it is above zero.
  for (float width : {-3.0f, 0.0f, std::nanf("")}) {
    // A real width is set first, so that a setter which merely ignored the bad value would leave 2
    // behind and fail.
    style.setStrokeWidth(2.0f);
    style.setStrokeWidth(width);
    EXPECT_EQ(style.getStrokeWidth(), 0.0f) << width;
    EXPECT_FALSE(style.hasStroke()) << width;
  }
}

TEST(OvFontFormatTest, AFormatLeavesTheRegistryWithItsLastHolder)
{
  // Counts are compared with this one and not with zero, since the registry is shared by the whole
  // process and may already hold formats.
  const unsigned before = OvFontFormat::getNbRegisteredFormats();
  {
    OvHeldFormat format(OvFontFormat::create("DejaVu Sans", 31, OvFontFormat::eOutlined, true, false));
    EXPECT_TRUE(format->isRegistered());
    EXPECT_EQ(OvFontFormat::getNbRegisteredFormats(), before + 1);
  }
  EXPECT_EQ(OvFontFormat::findByValue("DejaVu Sans", 31, OvFontFormat::eOutlined, true, false, OvFontStyle()), nullptr);
  EXPECT_EQ(OvFontFormat::getNbRegisteredFormats(), before);

  // The generic destroy() of an object owner leaves a registered format to the registry; an
  // explicit destroy(true) of an unreferenced one ends it, and a new one takes its place.
  OvFontFormat* unheld = OvFontFormat::create("DejaVu Sans", 32, OvFontFormat::eOutlined, true, false);
  // No reference was ever taken on this format, so only the registry keeps it reachable; the
  // lookup that follows proves it is still there.
  unheld->destroy();
  EXPECT_EQ(OvFontFormat::findByValue("DejaVu Sans", 32, OvFontFormat::eOutlined, true, false, OvFontStyle()), unheld);
  // The pointer is dead after this call, so what follows goes by value and never through unheld.
  unheld->destroy(true);
  EXPECT_EQ(OvFontFormat::findByValue("DejaVu Sans", 32, OvFontFormat::eOutlined, true, false, OvFontStyle()), nullptr);
  OvHeldFormat again(OvFontFormat::create("DejaVu Sans", 32, OvFontFormat::eOutlined, true, false));
  ASSERT_NE(again.get(), nullptr);
  EXPECT_EQ(again->getSize(), 32);
}

TEST(OvFontFormatTest, ReflectedConstructorsGiveTheSharedInstance)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvFontFormat");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->getVersion(), 3u);
  EXPECT_EQ(type->getParent(), &OvGraphicsObject::getType());
  EXPECT_EQ(type->getNbConstructors(), 2u);

  // The instance exists before the reflected call, which must therefore find it instead of
  // building a second one. The fields below stand in the order of create()'s arguments.
  OvHeldFormat expected(OvFontFormat::create("Arial", 9, OvFontFormat::eTextured, true, false));
  OvObject* made = OvObject::create(*type, {OvFoundation::OvField(std::string("Arial")), OvFoundation::OvField(9),
                                            OvFoundation::OvField(OvFontFormat::eTextured), OvFoundation::OvField(true),
                                            OvFoundation::OvField(false)});
  EXPECT_EQ(made, expected.get());

  const OvFoundation::OvType& style = OvFontStyle::getType();
  EXPECT_EQ(style.getName(), "OvFontStyle");
  EXPECT_EQ(style.getNbEnums(), 4u);
  EXPECT_EQ(style.getNbAttributes(), 5u);
  ASSERT_NE(style.getEnum("OvStrokeWidthMode"), nullptr);
  EXPECT_EQ(style.getEnum("OvStrokeWidthMode")->at("ePixel"), 1);
}

class OvFontFormatStreamTest : public OvGraphics::Testing::OvFontStreamTest
{
protected:
  // The flag belongs to the one manager that all tests share. Resetting it here also covers a test
  // that an ASSERT ends early, which would otherwise leave render data switched on for the next.
  void TearDown() override { OvFontManager::get().setSerializeRenderData(false); }

  // Replaces the first occurrence of `from` in `text`.
  static std::string replaced(std::string text, const std::string& from, const std::string& to)
  {
    const std::size_t at = text.find(from);
    // A missing text fails the test but does not stop it: the text comes back unchanged and later
    // checks still run.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
      text.replace(at, from.size(), to);
    return text;
  }
};

TEST_F(OvFontFormatStreamTest, ReadingGivesTheSharedInstanceAndEndsTheTemporaries)
{
  const OvFontStyle style(OvFontStyle::eStrokeLineJoinBevel, OvFontStyle::eStrokeLineCapSquare, OvFontStyle::ePoint,
                          1.5f);
  OvHeldFormat format(OvFontFormat::create("Liberation Serif", -14, OvFontFormat::eOutlinedFilled, style, true, false));
  const std::string text = save({format.get()});
  EXPECT_NE(text.find("fontrenderdata"), std::string::npos) << text;
  // The same value twice in one file, as two records of their own.
  const std::size_t start = text.find("<OvFontFormat.3 def=\" 1 \"");
  const std::size_t end = text.find("</OvFontFormat.3>");
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << text;
  // 17 is the length of the closing tag "</OvFontFormat.3>", so the copy runs from the opening tag
  // through the end of the closing one.
  std::string second = text.substr(start, end + 17 - start);
  // Each record in a file needs a number of its own; the copy becomes 2 so that it stands as a
  // second definition beside the first.
  second = replaced(second, "def=\" 1 \"", "def=\" 2 \"");
  const std::string twice = text.substr(0, end + 17) + "\n" + second + text.substr(end + 17);

  const unsigned before = OvFontFormat::getNbRegisteredFormats();
  const std::vector<OvObject*> objects = load(twice);
  ASSERT_EQ(objects.size(), 2u) << twice;
  EXPECT_EQ(objects[0], format.get());
  EXPECT_EQ(objects[1], format.get());
  // Both records must resolve to the instance already held. An unchanged count shows that no
  // temporary stayed registered, and the single reference below is the holder's, so the reading
  // left none behind.
  EXPECT_EQ(OvFontFormat::getNbRegisteredFormats(), before);
  EXPECT_EQ(format->getNbReferences(), 1u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvFontFormatStreamTest, ARecordOfAnUnknownValueRegistersIt)
{
  std::string text;
  {
    // The holder's block ends the format once its text is saved. The assertion after it makes sure
    // the value is gone, since otherwise the load would find the old instance and prove nothing
    // about reading the fields.
    OvHeldFormat format(OvFontFormat::create(
        "Liberation Mono", 17, OvFontFormat::eTextured,
        OvFontStyle(OvFontStyle::eStrokeLineJoinMiter, OvFontStyle::eStrokeLineCapButt, OvFontStyle::ePixel, 3.0f),
        false, true));
    text = save({format.get()});
  }
  ASSERT_EQ(OvFontFormat::findByValue("Liberation Mono", 17, OvFontFormat::eTextured, false, true,
                                      OvFontStyle(OvFontStyle::eStrokeLineJoinMiter, OvFontStyle::eStrokeLineCapButt,
                                                  OvFontStyle::ePixel, 3.0f)),
            nullptr);
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 1u);
  // The loaded format is held at once, so that it leaves the registry when the test ends.
  OvHeldFormat read(dynamic_cast<OvFontFormat*>(objects[0]));
  ASSERT_NE(read.get(), nullptr);
  EXPECT_TRUE(read->isRegistered());
  EXPECT_EQ(read->getFamily(), "Liberation Mono");
  EXPECT_EQ(read->getSize(), 17);
  EXPECT_TRUE(read->isBold());
  EXPECT_FALSE(read->isItalic());
  EXPECT_EQ(read->getFontStyle().getStrokeLineJoin(), OvFontStyle::eStrokeLineJoinMiter);
  EXPECT_EQ(read->getFontStyle().getStrokeLineCap(), OvFontStyle::eStrokeLineCapButt);
  EXPECT_EQ(read->getFontStyle().getStrokeWidth(), 3.0f);
}

// Older records: version 2 carries the style after the render data, version 0 has no render
// data (a "fontrenderdata" field there is not the format's and ends the reading of fields).
TEST_F(OvFontFormatStreamTest, OlderVersionsPlaceTheStyleAfterTheRenderDataOrHaveNone)
{
  const OvFontStyle style(OvFontStyle::eStrokeLineJoinBevel, OvFontStyle::eStrokeLineCapButt, OvFontStyle::ePixel,
                          2.0f);
  std::string text;
  {
    OvHeldFormat format(OvFontFormat::create("Liberation Sans", 21, OvFontFormat::eOutlined, style, false, false));
    text = save({format.get()});
  }
  const std::size_t styleStart = text.find("<style>");
  const std::size_t styleEnd = text.find("</style>");
  const std::size_t dataStart = text.find("<fontrenderdata>");
  const std::size_t dataEnd = text.find("</fontrenderdata>");
  // The current version writes the style before the render data. The edits below rely on that
  // order, as they move or drop whole fields cut out by their tags.
  ASSERT_TRUE(styleStart < styleEnd && styleEnd < dataStart && dataStart < dataEnd) << text;
  // 8 and 17 are the lengths of the closing tags "</style>" and "</fontrenderdata>".
  const std::string styleField = text.substr(styleStart, styleEnd + 8 - styleStart);
  const std::string dataField = text.substr(dataStart, dataEnd + 17 - dataStart);

  std::string version2 = replaced(text, styleField, "");
  version2 = replaced(version2, dataField, dataField + "\n" + styleField);
  // Only the number in the class's version entry changes; the record's own tag keeps its .3.
  version2 = replaced(version2, "<OvFontFormat>\n3\n", "<OvFontFormat>\n2\n");
  {
    const std::vector<OvObject*> objects = load(version2);
    ASSERT_EQ(objects.size(), 1u);
    // This holder ends the format with the block, so the version 0 text below, which carries the
    // same values, cannot simply find it registered.
    OvHeldFormat read(dynamic_cast<OvFontFormat*>(objects[0]));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getFontStyle().getStrokeWidth(), 2.0f);
    EXPECT_EQ(read->getFontStyle().getStrokeLineJoin(), OvFontStyle::eStrokeLineJoinBevel);
  }

  std::string version0 = replaced(text, styleField, "");
  // The style takes the place of the render data, which leaves a record with no such field at all.
  // Its width must still be read as 2.
  version0 = replaced(version0, dataField, styleField);
  version0 = replaced(version0, "<OvFontFormat>\n3\n", "<OvFontFormat>\n0\n");
  {
    const std::vector<OvObject*> objects = load(version0);
    ASSERT_EQ(objects.size(), 1u);
    OvHeldFormat read(dynamic_cast<OvFontFormat*>(objects[0]));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getFamily(), "Liberation Sans");
    EXPECT_EQ(read->getFontStyle().getStrokeWidth(), 2.0f);
  }
}

TEST_F(OvFontFormatStreamTest, RenderDataFieldFollowsTheManagersFlag)
{
  OvHeldFormat format(OvFontFormat::create("Arial", 8, OvFontFormat::eTextured, false, false));
  const std::string off = save({format.get()});
  // With the flag off the field holds no array. The search starts at the field, so that an array
  // earlier in the text does not count.
  EXPECT_EQ(off.find("<array>", off.find("<fontrenderdata>")), std::string::npos) << off;
  OvFontManager::get().setSerializeRenderData(true);
  const std::string on = save({format.get()});
  EXPECT_NE(on.find("<array>", on.find("<fontrenderdata>")), std::string::npos) << on;
  const std::vector<OvObject*> objects = load(on);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], format.get());
}

TEST_F(OvFontFormatStreamTest, RenderDataRecordsAreReadWholeAndDropped)
{
  OvHeldFormat format(OvFontFormat::create("Arial", 7, OvFontFormat::eTextured, false, false));
  OvHeldFormat other(OvFontFormat::create("Arial", 6, OvFontFormat::eTextured, false, false));
  // Held by no reference, as a field value holds it.
  OvFontFormat* unheld = OvFontFormat::create("Arial", 5, OvFontFormat::eTextured, false, false);
  OvFontManager::get().setSerializeRenderData(true);
  const std::string on = save({format.get()});
  // A record whose object fields hold objects of a known class (a format) and of unknown
  // classes: every one is read past, none is kept, the format after it still reads.
  const std::string otherRecord = save({other.get()});
  const std::string unheldRecord = save({unheld});
  const std::size_t unheldStart = unheldRecord.find("<OvFontFormat");
  // Cuts out the record alone, from its opening tag to the end of the line with its last closing
  // tag, so that it can be placed inside another record.
  const std::string unheldNested =
      unheldRecord.substr(unheldStart, unheldRecord.find('\n', unheldRecord.rfind("</OvFontFormat")) - unheldStart);
  const std::size_t objectStart = otherRecord.find("<OvFontFormat");
  const std::size_t objectEnd = otherRecord.rfind("</OvFontFormat");
  ASSERT_NE(objectEnd, std::string::npos);
  const std::string nested = otherRecord.substr(objectStart, otherRecord.find('\n', objectEnd) - objectStart);
  // Render data written by hand, with nested arrays, a plain number and object fields. The nested
  // formats are renumbered 7 and 8, because each was saved as number 1, which the enclosing record
  // already uses.
  const std::string record = "<parameter>\n<array>\n0\n \n255\n \n6\n \n256\n \n</array>\n</parameter>\n"
                             "<glyphs>\n<array>\n<array>\n1\n \n2\n \n3\n \n4\n \n5\n \n</array>\n \n</array>\n"
                             "</glyphs>\n"
                             "<nbSets>\n1\n</nbSets>\n"
                             // A reference to the format whose record holds it, still being read.
                             "<shader>\n<array>\n<OvFontFormat.3 use=\" 1 \" >\n</OvFontFormat.3>\n \n" +
                             replaced(unheldNested, "def=\" 1 \"", "def=\" 7 \"") +
                             "\n \n</array>\n</shader>\n"
                             "<primitive>\n" +
                             replaced(nested, "def=\" 1 \"", "def=\" 8 \"") + "\n</primitive>\n";
  const std::size_t array = on.find("<array>", on.find("<fontrenderdata>"));
  ASSERT_NE(array, std::string::npos) << on;
  std::string text = on;
  // 7 is the length of "<array>": the record goes in directly behind the opening tag, inside the
  // render data's array.
  text.insert(array + 7, "\n" + record + " \n");
  const std::vector<OvObject*> objects = load(text);
  // Only the enclosing format is returned; the formats nested in its render data must not show up
  // as loaded objects.
  ASSERT_EQ(objects.size(), 1u) << text;
  EXPECT_EQ(objects[0], format.get());
  EXPECT_TRUE(other->isRegistered());
  // Dropping the nested record must neither end this format nor leave a reference on it.
  EXPECT_EQ(other->getNbReferences(), 1u);
  // The harder case: with no holder, taking a reference and giving it back would remove the last
  // one and end the format. It must still be registered, and as the same instance.
  EXPECT_EQ(OvFontFormat::findByValue("Arial", 5, OvFontFormat::eTextured, false, false, OvFontStyle()), unheld);
}

} // namespace
