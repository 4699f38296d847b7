/*
 * Builds fonts through the font factory and compares what they answer (glyph metrics, quads,
 * outlines, atlas sizes, cached render data) with values read straight from FreeType or worked out
 * by hand. Most tests create or look up a format, create a font from it and a code range, hold it
 * in a scoped holder and question it. Formats and render data are shared through a process-wide
 * manager, so the lifetime of the holders decides what a later load or lookup still finds. The
 * record tests save objects to text, change that text in places and load it again. Reports
 * gathered by the fixture show which failures were announced, and they are drained before a step
 * whose reports are compared exactly.
 */
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFileLookup.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"
#include "OvFontTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

// A font for the length of a test.
class OvHeldFont
{
public:
  // Takes a reference of its own on the font. A null font, which the factory returns on failure,
  // is accepted and held as null, so a test can construct the holder first and assert on get()
  // afterwards.
  explicit OvHeldFont(OvFont* font)
    : mFont(font)
  {
    if (mFont)
      mFont->addReference();
  }
  ~OvHeldFont() { reset(); }
  // Ends the hold before the scope does, which the cache tests need to watch counts fall. The
  // pointer is cleared at the end, so a second call, or the destructor after an explicit reset,
  // does nothing.
  void reset()
  {
    if (mFont) {
      // The reference taken in the constructor is given back before the font is asked to end; in
      // the other order this line would touch a font that may already be gone.
      mFont->removeReference();
      mFont->destroy(true);
    }
    mFont = nullptr;
  }
  OvFont* get() const { return mFont; }
  // Does not check for null, so tests assert on get() before they use the arrow.
  OvFont* operator->() const { return mFont; }

private:
  OvFont* mFont;
};

// Both ends belong to the range: 32 to 126 is 126 - 32 + 1 = 95 codes, the number the atlas size
// check counts on.
OvFont::OvFontParameter printable()
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 32;
  parameter.mEndIndex = 126;
  return parameter;
}

// FreeType's own metrics of a face at a size, as a loader of textured fonts sets it.
class OvFreeTypeFace
{
public:
  // A positive size is in points at 300 dots per inch, a negative one in pixels. FreeType takes
  // point sizes in 64ths, hence the factor 64: size 12 gives 12 × 300 / 72 = 50 pixels an em,
  // while size -16 gives 16 pixels.
  OvFreeTypeFace(const std::string& path, int size)
  {
    EXPECT_EQ(FT_Init_FreeType(&mLibrary), 0);
    EXPECT_EQ(FT_New_Face(mLibrary, path.c_str(), 0, &mFace), 0) << path;
    // A constructor cannot use the fatal assertions of the test library, so a face that did not
    // open stays null here and callers check get() before they ask for metrics.
    if (mFace == nullptr)
      return;
    if (size > 0)
      FT_Set_Char_Size(mFace, size * 64, size * 64, 300, 300);
    else
      FT_Set_Pixel_Sizes(mFace, FT_UInt(-size), FT_UInt(-size));
  }
  ~OvFreeTypeFace()
  {
    // The face goes before its library, because closing the library also ends the faces opened
    // from it and the face pointer would then be stale.
    if (mFace)
      FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
  }
  FT_Face get() const { return mFace; }
  // Loads the glyph of a code into the face's single glyph slot and returns a reference into that
  // slot. The next call overwrites it, so a caller either finishes with the values first or copies
  // them. Tests that read the glyph's outline also rely on this call having loaded it. Needs a
  // face that opened.
  const FT_Glyph_Metrics& metrics(unsigned code)
  {
    // A code the face does not map gets index 0, the face's missing glyph, so the comparison over
    // codes 0 to 255 has an expected advance for unmapped codes too.
    FT_Load_Glyph(mFace, FT_Get_Char_Index(mFace, code), FT_LOAD_DEFAULT);
    return mFace->glyph->metrics;
  }

private:
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

// Adds to the stream fixture, which supplies save(), load() and the collected reports, the
// restoring of one setting.
class OvFontTest : public OvGraphics::Testing::OvFontStreamTest
{
protected:
  // The manager outlives a test, so a test that turned the saving of render data on would
  // otherwise change how the tests after it load their records.
  void TearDown() override { OvFontManager::get().setSerializeRenderData(false); }
};

// Compares five metrics of each code in a zero-terminated string with those of a face opened at
// the same size. FreeType gives them in 64ths of a pixel, so 1600 becomes 25 pixels. The codes
// must be plain ASCII: where char is signed, a character above 127 is negative and would turn into
// a huge unsigned code. A failed face ends this function but not the calling test.
void expectMetricsOfFreeType(const OvFont& font, const std::string& path, int size, const char* codes)
{
  OvFreeTypeFace face(path, size);
  ASSERT_NE(face.get(), nullptr);
  for (const char* c = codes; *c; ++c) {
    SCOPED_TRACE(std::string("code ") + *c);
    const FT_Glyph_Metrics& m = face.metrics(unsigned(*c));
    EXPECT_FLOAT_EQ(font.getGlyphWidth(unsigned(*c)), m.width / 64.0f);
    EXPECT_FLOAT_EQ(font.getGlyphHeight(unsigned(*c)), m.height / 64.0f);
    EXPECT_FLOAT_EQ(font.getGlyphHorizontalAdvance(unsigned(*c)), m.horiAdvance / 64.0f);
    EXPECT_FLOAT_EQ(font.getGlyphVerticalAdvance(unsigned(*c)), m.vertAdvance / 64.0f);
    EXPECT_FLOAT_EQ(font.getGlyphVerticalBearing(unsigned(*c)), m.horiBearingY / 64.0f);
  }
}

TEST_F(OvFontTest, ArialResolvesToItsMetricCompatibleFaceAndLoadsWithFreeType)
{
  // The system need not have the requested family itself; the lookup may answer with a face of the
  // same metrics. The family name read from the file below pins down which one, since the later
  // comparisons use this path as their reference.
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  ASSERT_FALSE(path.empty());
  {
    OvFreeTypeFace face(path, 12);
    ASSERT_NE(face.get(), nullptr);
    EXPECT_STREQ(face.get()->family_name, "Liberation Sans");
  }
  // The pointer is kept because the font must hold this very format object and not an equal copy.
  OvFontFormat* format = OvFontFormat::create("Arial", 12, OvFontFormat::eTextured, false, false);
  OvHeldFont font(OvFont::create(*format, printable()));
  ASSERT_NE(font.get(), nullptr) << ::testing::PrintToString(mReports.take());
  EXPECT_EQ(font->getFontFormat(), format);
  EXPECT_EQ(font->getNbSets(), 1u);
  // The codes cover a capital, a descender, a wide letter, narrow marks and the space, whose
  // metrics must be right although it has no bitmap.
  expectMetricsOfFreeType(*font.get(), path, 12, "AgW.| ");
  EXPECT_GT(font->getGlyphWidth('A'), 0.0f);

  // Every glyph with a bitmap has one quad of two triangles into the shared buffers.
  ASSERT_NE(font->getVertexBuffer(), nullptr);
  ASSERT_NE(font->getIndexBuffer(), nullptr);
  const OvPolygonBuffer* a = font->getPolygonBuffer('A', 0);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(a->getPolygonIndexRange(0).getPolygonType(), OvPolygonIndexRange::eTriangles);
  EXPECT_EQ(a->getPolygonIndexRange(0).getNbIndices(), 6u);
  // The range must end inside the shared index buffer: a start of 558 with 6 indices would need a
  // buffer of at least 564.
  EXPECT_LE(a->getPolygonIndexRange(0).getStartIndex() + 6u, font->getIndexBuffer()->getNbIndices());
  // A quad has 4 vertices, and its two triangles take 6 indices, so both buffers must count the
  // same quads. If the space alone has no bitmap, 94 quads give 564 indices and 564 / 6 × 4 = 376
  // vertices.
  EXPECT_EQ(font->getVertexBuffer()->getNbVertices(), font->getIndexBuffer()->getNbIndices() / 6u * 4u);

  // The atlas is sized for the range: 95 cells of 48 pixels (4 pixels per point).
  ASSERT_NE(font->getTexture(), nullptr);
  const OvImage* atlas = font->getTexture()->getImageSet(OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(atlas, nullptr);
  // A side of 512 holds 10 cells of 48 pixels a row, so 95 cells need 10 rows, 480 pixels, which
  // fits a height of 512. A side of 256 would hold 5 a row and need 19 rows of 912 pixels.
  EXPECT_EQ(atlas->getWidth(), 512u);
  EXPECT_EQ(atlas->getHeight(), 512u);
  EXPECT_NE(font->getTexture()->getMinifyFilter(), OvTexture::eMinLinearMipmapNearest);
  // Counts the bytes that are not zero: an atlas of the right size into which no glyph was drawn
  // would pass the checks above.
  unsigned lit = 0;
  for (uint64_t i = 0; i < atlas->getSize(); ++i)
    lit += atlas->getData()[i] != 0 ? 1u : 0u;
  EXPECT_GT(lit, 0u);
}

TEST_F(OvFontTest, PixelSizesAndBoldFacesFollowFreeType)
{
  struct Row
  {
    const char* name;
    int size;
    bool bold;
    bool italic;
  };
  const Row rows[] = {{"pixel size 16", -16, false, false},
                      {"bold 10 points", 10, true, false},
                      {"bold italic 8 points", 8, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The lookup takes bold before italic, while the format's create takes italic before bold.
    // Swapping them in one call would compare a bold font with an italic face; the row that is
    // bold but not italic shows such a slip, whereas the row with both set cannot.
    const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", row.bold, row.italic);
    ASSERT_FALSE(path.empty());
    OvHeldFont font(OvFont::create(
        *OvFontFormat::create("Arial", row.size, OvFontFormat::eTextured, row.italic, row.bold), printable()));
    ASSERT_NE(font.get(), nullptr);
    expectMetricsOfFreeType(*font.get(), path, row.size, "Hxy7");
  }
}

// Every code of 0..255 of a textured font answers FreeType's advance, glyphs with an image and
// without one alike.
TEST_F(OvFontTest, TexturedAdvancesAreFreeTypesForEveryCode)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 0;
  parameter.mEndIndex = 255;
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  ASSERT_FALSE(path.empty());
  // One size in points and one in pixels, so both ways of setting the face's size are covered: 12
  // points are 50 pixels an em and -40 is 40.
  for (const int size : {12, -40}) {
    SCOPED_TRACE(size);
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", size, OvFontFormat::eTextured, false, false), parameter));
    ASSERT_NE(font.get(), nullptr) << ::testing::PrintToString(mReports.take());
    // Codes without an image are an ordinary case, so building the whole range must not report
    // anything.
    EXPECT_TRUE(mReports.take().empty());
    OvFreeTypeFace face(path, size);
    ASSERT_NE(face.get(), nullptr);
    for (unsigned code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const FT_Glyph_Metrics& m = face.metrics(code);
      EXPECT_FLOAT_EQ(font->getGlyphHorizontalAdvance(code), m.horiAdvance / 64.0f);
    }
  }
}

// A stroke widens every cell of the atlas by its width (4 pixels a point of width in points) and
// every glyph's image by its radius on each side, while the glyph records keep the metrics of
// the glyph without its stroke.
TEST_F(OvFontTest, StrokedTexturedFontsWidenTheirCellsAndImages)
{
  struct Row
  {
    const char* name;
    OvFontStyle::OvStrokeWidthMode mode;
    float width;
    // Atlas sides for codes 0..255 of 16 pixels.
    unsigned atlasWidth, atlasHeight;
    // The widening of the image of 'H', in pixels.
    int minWidening, maxWidening;
  };
  // The row without a stroke has to stay first, because it supplies the plain width from which the
  // widening of the other rows is measured.
  const Row rows[] = {
      // Cells of 16: a side of 256 holds 16 a row, 16 rows.
      {"no stroke", OvFontStyle::ePixel, 0.0f, 256, 256, 0, 0},
      // Cells of 18: 288 rounds to 512, 28 a row, 10 rows of 180 pixels.
      {"2 pixels", OvFontStyle::ePixel, 2.0f, 512, 256, 3, 5},
      // Cells of 24: 384 rounds to 512, 21 a row, 13 rows of 312 pixels; the radius, 2 × 64 / 300
      // 64ths of a pixel, truncates to none.
      {"2 points", OvFontStyle::ePoint, 2.0f, 512, 512, 0, 1},
  };
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 0;
  parameter.mEndIndex = 255;
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  ASSERT_FALSE(path.empty());
  // One face without a stroke serves all rows, since the metrics a font answers must not depend on
  // its stroke.
  OvFreeTypeFace face(path, -16);
  ASSERT_NE(face.get(), nullptr);
  // Copied by value, as metrics() returns a reference into the glyph slot and these numbers are
  // used throughout the loop.
  const FT_Glyph_Metrics metrics = face.metrics('H');
  int plainWidth = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFontStyle style(OvFontStyle::eStrokeLineJoinRound, OvFontStyle::eStrokeLineCapRound, row.mode, row.width);
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", -16, OvFontFormat::eTextured, style, false, false), parameter));
    ASSERT_NE(font.get(), nullptr) << ::testing::PrintToString(mReports.take());
    EXPECT_TRUE(mReports.take().empty());
    ASSERT_NE(font->getTexture(), nullptr);
    const OvImage* atlas = font->getTexture()->getImageSet(OvTexture::ePositiveX).getImage(0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getWidth(), row.atlasWidth);
    EXPECT_EQ(atlas->getHeight(), row.atlasHeight);

    EXPECT_FLOAT_EQ(font->getGlyphWidth('H'), metrics.width / 64.0f);
    EXPECT_FLOAT_EQ(font->getGlyphHorizontalAdvance('H'), metrics.horiAdvance / 64.0f);
    const OvPolygonBuffer* buffer = font->getPolygonBuffer('H', 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getNbPolygonIndexRanges(), 1u);
    const OvPolygonIndexRange& range = buffer->getPolygonIndexRange(0);
    // Attribute array 0 holds the positions, and component 0 of a position is x.
    const OvAttributeArray* positions = font->getVertexBuffer()->getAttributeArray(0);
    float left = 1e9f, right = -1e9f;
    // Measures the image of 'H' by its quad: the smallest and largest x among the vertices its
    // indices name. Vertices shared by the two triangles are visited twice, which does not change
    // either extreme.
    for (uint32_t k = 0; k < range.getNbIndices(); ++k) {
      const uint32_t index = font->getIndexBuffer()->getIndex(range.getStartIndex() + k);
      left = std::min(left, positions->getAsFloat(index, 0));
      right = std::max(right, positions->getAsFloat(index, 0));
    }
    // Corners are floats, so the difference is rounded to whole pixels and not truncated; 12.9999
    // must count as 13.
    const int imageWidth = int(std::lround(right - left));
    if (row.width == 0.0f)
      plainWidth = imageWidth;
    // Stops the test if no row without a stroke has come before, since the widening would then be
    // measured from 0.
    ASSERT_GT(plainWidth, 0);
    EXPECT_GE(imageWidth - plainWidth, row.minWidening) << imageWidth;
    EXPECT_LE(imageWidth - plainWidth, row.maxWidening) << imageWidth;
  }
}

TEST_F(OvFontTest, CodesOutsideTheRangeOrTheRecordsGiveTheEmptyGlyph)
{
  OvHeldFont font(
      OvFont::create(*OvFontFormat::create("Arial", 9, OvFontFormat::eTextured, false, false), printable()));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_GT(font->getGlyphHorizontalAdvance(126), 0.0f);
  // 31 and 127 are the direct neighbours of the range 32 to 126. In unsigned arithmetic 31 - 32
  // wraps to 4294967295, and the last code is itself the largest 32-bit value, so a lookup by
  // offset must not take either for a valid place.
  for (uint32_t code : {31u, 127u, 255u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(font->getGlyphWidth(code), 0.0f);
    EXPECT_EQ(font->getGlyphHorizontalAdvance(code), 0.0f);
    EXPECT_EQ(font->getPolygonBuffer(code, 0), nullptr);
  }
  // A textured font has one set, numbered 0, so set 1 lies outside the records even for a code
  // that is in range.
  EXPECT_EQ(font->getPolygonBuffer('A', 1), nullptr);
  // A space has no bitmap but keeps its place: the glyph after it is its own.
  EXPECT_GT(font->getGlyphHorizontalAdvance(' '), 0.0f);
  EXPECT_NE(font->getGlyphWidth('!'), font->getGlyphWidth('"'));
}

TEST_F(OvFontTest, CodesAbove255HoldTheirPlacesWithoutQuads)
{
  OvFont::OvFontParameter parameter;
  // The range crosses 255 on purpose: 252 must have its image, while 256 and above lie inside the
  // range and still answer a zero width and no polygon buffer.
  parameter.mStartIndex = 250;
  parameter.mEndIndex = 300;
  OvHeldFont font(OvFont::create(*OvFontFormat::create("Arial", 9, OvFontFormat::eTextured, false, false), parameter));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_NE(font->getPolygonBuffer(252, 0), nullptr);
  EXPECT_GT(font->getGlyphWidth(252), 0.0f);
  for (uint32_t code : {256u, 280u, 300u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(font->getGlyphWidth(code), 0.0f);
    EXPECT_EQ(font->getPolygonBuffer(code, 0), nullptr);
  }
}

TEST_F(OvFontTest, FontsOfOneFormatAndParameterShareTheirRenderData)
{
  // Two fonts of equal range and one with a shorter range are made from this format. Render data
  // is shared where both format and parameter agree, so three fonts leave two cache entries, and
  // the shared one counts one reference for each of its two fonts.
  OvFontFormat* format = OvFontFormat::create("Arial", 11, OvFontFormat::eTextured, false, false);
  OvHeldFont first(OvFont::create(*format, printable()));
  OvHeldFont second(OvFont::create(*format, printable()));
  OvFont::OvFontParameter narrow = printable();
  narrow.mEndIndex = 90;
  OvHeldFont third(OvFont::create(*format, narrow));
  ASSERT_NE(first.get(), nullptr);
  ASSERT_NE(second.get(), nullptr);
  ASSERT_NE(third.get(), nullptr);
  EXPECT_EQ(first->getRenderData(), second->getRenderData());
  EXPECT_NE(first->getRenderData(), third->getRenderData());
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 2u);
  EXPECT_EQ(first->getRenderData()->getNbReferences(), 2u);
  // The shared entry must survive its first font, as the second still uses it: the cache stays at
  // 2 and the references fall from 2 to 1.
  first.reset();
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 2u);
  EXPECT_EQ(second->getRenderData()->getNbReferences(), 1u);
  second.reset();
  // Releasing the last user removes the shared entry and leaves the one of the narrow range. The
  // third font still holds the format, which is why the format can be asked here.
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 1u);
}

TEST_F(OvFontTest, ChangingTheFormatKeepsTheOldOneWhenTheNewCannotLoad)
{
  OvFontFormat* format = OvFontFormat::create("Arial", 10, OvFontFormat::eTextured, false, false);
  OvHeldFont font(OvFont::create(*format, printable()));
  ASSERT_NE(font.get(), nullptr);
  const float width = font->getGlyphWidth('M');
  // Drains earlier reports so that the two counted below, one by the loader and one by the
  // manager, belong to the failed change.
  mReports.take();
  font->setFontFormat(OvFontFormat::create("NoSuchFamilyQz", 10, OvFontFormat::eTextured, false, false));
  EXPECT_EQ(font->getFontFormat(), format);
  // The glyph data must stay as well as the format pointer; a font that dropped its render data
  // before trying the new one would answer a zero width here.
  EXPECT_EQ(font->getGlyphWidth('M'), width);
  EXPECT_EQ(mReports.take().size(), 2u);
  OvFontFormat* larger = OvFontFormat::create("Arial", 20, OvFontFormat::eTextured, false, false);
  // The font was the last user of the old format, which may end with this call, so the test does
  // not touch the old pointer afterwards and compares with the saved width.
  font->setFontFormat(larger);
  EXPECT_EQ(font->getFontFormat(), larger);
  EXPECT_GT(font->getGlyphWidth('M'), width);
}

TEST_F(OvFontTest, AnUnknownFamilyIsReportedByTheLoaderAndTheManager)
{
  struct Row
  {
    const char* name;
    bool bold;
    bool italic;
    const char* suffix;
  };
  // The manager's report names the style in words after the family, so each combination of bold
  // and italic has its own ending and the plain one has none. The loader's report is the same for
  // all four rows and comes first.
  const Row rows[] = {{"plain", false, false, ""},
                      {"bold", true, false, " in bold"},
                      {"italic", false, true, " in italic"},
                      {"bold italic", true, true, " in bold italic"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mReports.take();
    OvFontFormat* format = OvFontFormat::create("NoSuchFamilyQz", 12, OvFontFormat::eTextured, row.italic, row.bold);
    EXPECT_EQ(OvFont::create(*format, printable()), nullptr);
    EXPECT_EQ(mReports.take(),
              (std::vector<std::string>{"OvFreeTypeFontLoader : Cannot find 'NoSuchFamilyQz' font file. This file is "
                                        "necessary for loading requested OvFont.",
                                        std::string("OvFontManager::getFont : Cannot load font family NoSuchFamilyQz") +
                                            row.suffix}));
  }
}

TEST_F(OvFontTest, AFamilyNamingAnotherFolderFindsNoFile)
{
  // A family is a name to look up and not a path: text with folders in it yields no font, even
  // where it would lead to an existing file, and gives the same loader report as an unknown name.
  for (const char* family : {"../../etc/passwd", "/usr/share/fonts/truetype/dejavu/DejaVuSans"}) {
    SCOPED_TRACE(family);
    mReports.take();
    EXPECT_EQ(OvFont::create(*OvFontFormat::create(family, 12, OvFontFormat::eTextured, false, false), printable()),
              nullptr);
    const std::vector<std::string> reports = mReports.take();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], std::string("OvFreeTypeFontLoader : Cannot find '") + family +
                              "' font file. This file is necessary for loading requested OvFont.");
  }
}

TEST_F(OvFontTest, AFontFileNamedByItsUrlIsUsedWhateverTheFamily)
{
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("DejaVu Sans", false, false);
  ASSERT_FALSE(path.empty());
  // With a URL the file decides what is loaded and the format gives the size and mode. The unknown
  // family would fail by itself, so a font with the metrics of the named file shows that no lookup
  // by family took part.
  OvHeldFont font(OvFont::create(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath),
                                 *OvFontFormat::create("NoSuchFamilyQz", -14, OvFontFormat::eTextured, false, false),
                                 printable()));
  ASSERT_NE(font.get(), nullptr);
  expectMetricsOfFreeType(*font.get(), path, -14, "Qz");
}

TEST_F(OvFontTest, TheExtrudedModeBuildsNothing)
{
  EXPECT_EQ(OvFont::create(*OvFontFormat::create("Arial", 12, OvFontFormat::eExtruded, false, false), printable()),
            nullptr);
  // The family exists, so the loader has no missing file to report; the manager's single report is
  // expected alone.
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvFontManager::getFont : Cannot load font family Arial"}));
}

TEST_F(OvFontTest, RenderDataRoundTripsWithTheFormatRecord)
{
  // Must be on for the format's record to carry its render data, and stay on until the load,
  // because a manager that keeps no render data drops such records on reading.
  OvFontManager::get().setSerializeRenderData(true);
  std::string text;
  std::vector<float> widths;
  uint32_t nbIndices = 0;
  uint32_t startOfA = 0;
  {
    // The scope ends the font before the record is read back. Were it still alive, its cached data
    // would satisfy the checks below without anything having been read. The text and the expected
    // numbers are therefore declared outside.
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", 13, OvFontFormat::eTextured, false, false), printable()));
    ASSERT_NE(font.get(), nullptr);
    for (unsigned c = 32; c <= 126; ++c)
      widths.push_back(font->getGlyphWidth(c));
    nbIndices = font->getIndexBuffer()->getNbIndices();
    startOfA = font->getPolygonBuffer('A', 0)->getPolygonIndexRange(0).getStartIndex();
    text = save({font->getFontFormat()});
  }
  // The font and its format are gone, and with them the cache.
  EXPECT_EQ(OvFontFormat::findByValue("Arial", 13, OvFontFormat::eTextured, false, false, OvFontStyle()), nullptr);
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 1u);
  OvFontFormat* format = dynamic_cast<OvFontFormat*>(objects[0]);
  ASSERT_NE(format, nullptr);
  // The entry comes from the record alone, as no font of this format exists yet.
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 1u);
  // Finding the font loads nothing: a loader would give a different render data count.
  OvHeldFont font(OvFont::create(*format, printable()));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 1u);
  // The widths were stored from code 32 upward, so 'A', code 65, is compared with entry 33. Exact
  // equality is asked for: the text form must bring each float back unchanged.
  for (unsigned c = 32; c <= 126; ++c)
    EXPECT_EQ(font->getGlyphWidth(c), widths[c - 32]) << c;
  ASSERT_NE(font->getIndexBuffer(), nullptr);
  EXPECT_EQ(font->getIndexBuffer()->getNbIndices(), nbIndices);
  ASSERT_NE(font->getPolygonBuffer('A', 0), nullptr);
  ASSERT_EQ(font->getPolygonBuffer('A', 0)->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(font->getPolygonBuffer('A', 0)->getPolygonIndexRange(0).getStartIndex(), startOfA);
  EXPECT_NE(font->getTexture(), nullptr);
}

} // namespace

} // namespace OvFontTestCases

#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"

namespace OvFontTestCases {
namespace {

std::string dejaVuSans()
{
  return OvGraphics::Codecs::findInstalledFontFile("DejaVu Sans", false, false);
}

TEST_F(OvFontTest, ATrueTypeFileLoadsThroughTheIOManagerAsOneFontNamedAfterItsFace)
{
  const std::string path = dejaVuSans();
  ASSERT_FALSE(path.empty());
  // The load below is given no font attribute, just this path, so the test makes sure of the kind
  // of file it is about before it relies on the codec.
  ASSERT_EQ(path.substr(path.size() - 4), ".ttf");
  std::vector<OvObject*> objects;
  EXPECT_GE(OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath),
                                                         objects, OvFoundation::OvLoadAttribute::null()),
            0)
      << ::testing::PrintToString(mReports.take());
  ASSERT_EQ(objects.size(), 1u);
  // The loaded font is handed over as a plain object; the holder takes charge of it at once, so it
  // is released also when a later assertion leaves the test.
  OvHeldFont font(OvFont::cast(objects[0]));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(font->getFormat().getFamily(), "DejaVu Sans");
  EXPECT_EQ(font->getFormat().getSize(), 12);
  EXPECT_EQ(font->getFormat().getRenderingMode(), OvFontFormat::eTextured);
  EXPECT_FALSE(font->getFormat().isBold());
  EXPECT_FALSE(font->getFormat().isItalic());
  // Without an attribute the codec loads at 12 points with 7 subdivisions and a texture size of
  // 1024. Those two fields differ from a parameter's own defaults and are set here, while the code
  // range is left as constructed.
  OvFont::OvFontParameter expected;
  expected.mNbSubdivisions = 7;
  expected.mTextureSize = 1024;
  EXPECT_EQ(font->getParameter(), expected);
  EXPECT_GT(font->getGlyphWidth('w'), 0.0f);
  expectMetricsOfFreeType(*font.get(), path, 12, "wQ");
  const OvImage* atlas = font->getTexture()->getImageSet(OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(atlas, nullptr);
  // 256 cells of 48 pixels: a side of 1024 holds 21 a row, 13 rows.
  EXPECT_EQ(atlas->getWidth(), 1024u);
  // 13 rows of 48 pixels take 624, more than 512, so the height goes up to the next power of two.
  EXPECT_EQ(atlas->getHeight(), 1024u);
  // The empty-family format the codec asked for ended with the trade.
  EXPECT_EQ(OvFontFormat::findByValue("", 12, OvFontFormat::eTextured, true, true, OvFontStyle()), nullptr);
}

TEST_F(OvFontTest, TheCodecTakesRangeSizeAndModeFromAFontLoadAttribute)
{
  // The range 48 to 57 is the digits '0' to '9' and the size is 20 pixels. 'A' is code 65, outside
  // that range, so its zero width below shows that the range was followed and the full default was
  // not loaded.
  OvFontLoadAttribute* attribute = new OvFontLoadAttribute;
  attribute->mParameter.mStartIndex = 48;
  attribute->mParameter.mEndIndex = 57;
  attribute->mSize = -20;
  const OvFoundation::OvCodec::OvLoadAttribute holder(attribute);
  std::vector<OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(dejaVuSans(), OvFoundation::OvURL::eLocalPath),
                                               objects, *attribute);
  ASSERT_EQ(objects.size(), 1u);
  OvHeldFont font(OvFont::cast(objects[0]));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(font->getFormat().getSize(), -20);
  EXPECT_EQ(font->getParameter().mStartIndex, 48u);
  EXPECT_EQ(font->getGlyphWidth('A'), 0.0f);
  expectMetricsOfFreeType(*font.get(), dejaVuSans(), -20, "0459");
}

TEST_F(OvFontTest, SavingAFontThroughTheCodecIsRefused)
{
  OvHeldFont font(
      OvFont::create(*OvFontFormat::create("Arial", 8, OvFontFormat::eTextured, false, false), printable()));
  ASSERT_NE(font.get(), nullptr);
  mReports.take();
  EXPECT_FALSE(OvFoundation::OvIOManager::get().saveObject(
      OvFoundation::OvURL(::testing::TempDir() + "refused.ttf", OvFoundation::OvURL::eLocalPath), font.get(),
      OvFoundation::OvSaveAttribute::null()));
  const std::vector<std::string> reports = mReports.take();
  // The refusal is searched for among the reports and not compared with the whole list, because
  // other reports may accompany a failed save.
  EXPECT_NE(std::find(reports.begin(), reports.end(), "OvFontCodec plugin: Save method is not yet implemented !"),
            reports.end())
      << ::testing::PrintToString(reports);
}

} // namespace
} // namespace OvFontTestCases

namespace OvFontTestCases {
namespace {

// A small font's format record with its render data, as an object file holds it.
class OvFontRecordTest : public OvFontTest
{
protected:
  // Returns the saved format of a two-glyph font. The holder ends on return, after the text is
  // made, so the format and its cache entry are gone before the caller loads the text. Saving of
  // render data is left on, and a caller that wants it off must turn it off itself.
  std::string smallRecord()
  {
    OvFontManager::get().setSerializeRenderData(true);
    OvFont::OvFontParameter parameter;
    parameter.mStartIndex = 'A';
    parameter.mEndIndex = 'B';
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", -6, OvFontFormat::eTextured, false, false), parameter));
    // A fatal assertion returns without a value and cannot be used here, so a failed font is
    // recorded and an empty text returned.
    EXPECT_NE(font.get(), nullptr);
    return font.get() ? save({font->getFontFormat()}) : std::string();
  }
};

// Works on its own copy, so the caller's text stays whole for the next row. The first occurrence
// alone is changed. A missing pattern fails the test and gives the text back as it was, which
// keeps a changed record layout from passing unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

TEST_F(OvFontRecordTest, DamagedRenderDataIsReportedAndNotCached)
{
  struct Row
  {
    const char* name;
    const char* from;
    const char* to;
    const char* problem;
  };
  // The font has two quads, so 12 indices, and the second range is "Triangles 6 6". With 600
  // indices it would end at 606. With a start of 4294967295 the end wraps to 5 in 32 bits, which
  // looks valid, so the reader must not depend on such a sum. The other rows leave two glyph
  // records for one code (65 to 65) or for none (66 to 65).
  const Row rows[] = {
      {"a range beyond the indices", "Triangles 6 6", "Triangles 6 600", "a polygon buffer beyond the indices"},
      {"a range starting beyond the indices", "Triangles 6 6", "Triangles 4294967295 6",
       "a polygon buffer beyond the indices"},
      {"more glyphs than codes", "65 66 6 256", "65 65 6 256", "more glyph records than codes"},
      {"a range that ends before it starts", "65 66 6 256", "66 65 6 256", "more glyph records than codes"}};
  const std::string sound = smallRecord();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mReports.take();
    const std::vector<OvObject*> objects = load(replaced(sound, row.from, row.to));
    ASSERT_EQ(objects.size(), 1u);
    OvFontFormat* format = dynamic_cast<OvFontFormat*>(objects[0]);
    ASSERT_NE(format, nullptr);
    // The format itself is still loaded; damage to the render data costs the cache entry and not
    // the object.
    EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 0u);
    EXPECT_EQ(mReports.take(), (std::vector<std::string>{std::string("OvFontManager::readFontRenderData : A render "
                                                                     "data record is damaged (") +
                                                         row.problem + "). It is not used."}));
    // No font holds the loaded format, so the test ends it here. Left alive, it would still be
    // there when the next row loads a format of the same values.
    format->destroy(true);
  }
  // The sound record is cached, and a font of its values takes it.
  const std::vector<OvObject*> objects = load(sound);
  ASSERT_EQ(objects.size(), 1u);
  OvFontFormat* format = dynamic_cast<OvFontFormat*>(objects[0]);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 1u);
  EXPECT_TRUE(mReports.take().empty());
  format->destroy(true);
}

TEST_F(OvFontRecordTest, RecordsAreDroppedWhenTheManagerKeepsNoRenderData)
{
  const std::string text = smallRecord();
  // Turned off after the saving and before the loading: the text does contain render data, and the
  // setting at the time of reading decides that it is dropped.
  OvFontManager::get().setSerializeRenderData(false);
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(dynamic_cast<OvFontFormat*>(objects[0])), 0u);
  objects[0]->destroy();
}

TEST_F(OvFontRecordTest, AFontRecordKeepsItsLayoutAndFindsItsRenderDataAgain)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'a';
  parameter.mEndIndex = 'z';
  // The last argument is bold. The font stays alive through the loop, so each copy read must find
  // this format and this render data and not build its own.
  OvHeldFont font(OvFont::create(*OvFontFormat::create("Arial", 7, OvFontFormat::eTextured, false, true), parameter));
  ASSERT_NE(font.get(), nullptr);
  font->setTextOrigin(OvFoundation::OvVec3<float>(0.25f, -1.5f, 3.0f));
  font->setTextScale(2.5f);
  font->setTextJustification(0.0f);
  font->setLineSpacing(1.75f);
  const std::string text = save({font.get()});
  struct Row
  {
    const char* name;
    bool older;
    float justification;
    float lineSpacing;
  };
  // A version 1 record does not give the saved justification and line spacing: the copy answers
  // 0.5 and 1.1 in place of 0 and 1.75. The saved values were chosen to differ from those two,
  // otherwise the rows could not be told apart.
  for (const Row& row : {Row{"version 2", false, 0.0f, 1.75f}, Row{"version 1", true, 0.5f, 1.1f}}) {
    SCOPED_TRACE(row.name);
    // The version stands in two places, in the element's name and in the number inside it, and
    // both are changed so that the record is consistent about its age.
    const std::string read =
        row.older ? replaced(replaced(text, "<OvFont.2", "<OvFont.1"), "<OvFont>\n2\n", "<OvFont>\n1\n") : text;
    const std::vector<OvObject*> objects = load(read);
    ASSERT_EQ(objects.size(), 1u);
    OvHeldFont copy(OvFont::cast(objects[0]));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getFontFormat(), font->getFontFormat());
    EXPECT_EQ(copy->getParameter(), parameter);
    // The same pointer, and not equal contents: the copy must take the cached entry of the format
    // and parameter.
    EXPECT_EQ(copy->getRenderData(), font->getRenderData());
    EXPECT_EQ(copy->getTextOrigin().y, -1.5f);
    EXPECT_EQ(copy->getTextOrigin().z, 3.0f);
    EXPECT_EQ(copy->getTextScale(), 2.5f);
    EXPECT_EQ(copy->getTextJustification(), row.justification);
    EXPECT_EQ(copy->getLineSpacing(), row.lineSpacing);
  }
}

TEST_F(OvFontRecordTest, CurvesOfAReadFontAreSampledWithAtMost64Points)
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'a';
  parameter.mEndIndex = 'b';
  // 63 is one below the limit, so it is saved unchanged, and its two digits can be found in the
  // text and replaced.
  parameter.mNbSubdivisions = 63;
  OvHeldFont font(
      OvFont::create(*OvFontFormat::create("Arial", -6, OvFontFormat::eOutlinedFilled, false, false), parameter));
  ASSERT_NE(font.get(), nullptr);
  const std::string text = save({font.get()});
  const std::size_t field = text.find("<parameter>");
  ASSERT_NE(field, std::string::npos) << text;
  // Searching from the parameter field onward skips any 63 that stands earlier in the record.
  const std::size_t at = text.find("63", field);
  ASSERT_NE(at, std::string::npos) << text;
  mReports.take();
  for (const char* count : {"64", "100000000"}) {
    SCOPED_TRACE(count);
    // A fresh copy for each count: the replacement may change the length of the text, and the
    // position found above is valid for the unchanged text alone.
    std::string read = text;
    read.replace(at, 2, count);
    const std::vector<OvObject*> objects = load(read);
    ASSERT_EQ(objects.size(), 1u);
    OvHeldFont copy(OvFont::cast(objects[0]));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getParameter().mNbSubdivisions, 64u);
    EXPECT_NE(copy->getPolygonBuffer('a', 0), nullptr);
    const std::vector<std::string> reports = mReports.take();
    // 64 is the limit itself and is taken without a report; a larger count is lowered to 64,
    // reported, and the font is still built.
    if (std::string(count) == "64")
      EXPECT_TRUE(reports.empty());
    else
      EXPECT_EQ(reports, (std::vector<std::string>{"OvFont::read : The font samples its curves with more than 64 "
                                                   "points; it samples them with 64."}));
  }
}

TEST_F(OvFontRecordTest, LegacyFontsKeepTheirOwnCheckedGlyphData)
{
  // A version 0 record names no format and carries its glyphs itself, four numbers for each of the
  // codes 65 and 66. The first is read back as the width and the fourth as the vertical advance,
  // so 'A' has width 1 and 'B' vertical advance 8. There is no fifth number for the vertical
  // bearing, which then reads as 0.
  const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<KOA_File_1.0>\n"
                           "<array>\n<OvFont.0 def=\" 1 \" >\n<OvFont>\n0\n</OvFont>\n"
                           "<startIndex>\n65\n</startIndex>\n<endIndex>\n66\n</endIndex>\n"
                           "<glyphs>\n<array>\n<array>\n1 \n2 \n3 \n4 \n</array>\n \n<array>\n5 \n6 \n7 \n8 "
                           "\n</array>\n \n</array>\n</glyphs>\n";
  const std::string tail = "</OvFont.0>\n \n</array>\n</KOA_File_1.0>\n";
  {
    const std::vector<OvObject*> objects = load(head + tail);
    ASSERT_EQ(objects.size(), 1u);
    OvHeldFont font(OvFont::cast(objects[0]));
    ASSERT_NE(font.get(), nullptr);
    EXPECT_EQ(font->getFontFormat(), nullptr);
    EXPECT_EQ(font->getGlyphWidth('A'), 1.0f);
    EXPECT_EQ(font->getGlyphVerticalAdvance('B'), 8.0f);
    EXPECT_EQ(font->getGlyphVerticalBearing('B'), 0.0f);
    EXPECT_EQ(font->getNbSets(), 1u);
  }
  EXPECT_TRUE(mReports.take().empty());
  // A polygon buffer that indexes an index buffer the font does not have.
  const std::string buffers = "<polygonBuffers>\n<array>\n<OvPolygonBuffer.0 def=\" 2 \" >\n<OvPolygonBuffer>\n0\n"
                              "</OvPolygonBuffer>\n<ranges>\n<array>\n<OvPolygonIndexRange>\n0\n"
                              "</OvPolygonIndexRange>\nTriangles 0 6 \n</array>\n</ranges>\n</OvPolygonBuffer.0>\n "
                              "\n</array>\n</polygonBuffers>\n";
  // The added range wants indices 0 to 5 while the font has no index buffer. The whole glyph data
  // is refused, not just the bad buffer: the width of 'A', readable as 1 in the record, becomes 0.
  const std::vector<OvObject*> objects = load(head + buffers + tail);
  ASSERT_EQ(objects.size(), 1u);
  OvHeldFont font(OvFont::cast(objects[0]));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(font->getGlyphWidth('A'), 0.0f);
  EXPECT_EQ(font->getPolygonBuffer('A', 0), nullptr);
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{
                "OvFont::read : The glyph data of the font is damaged (a polygon buffer beyond the indices). It is "
                "not used."}));
}

// A record read into the cache and taken by no font ends with its format, also when the
// format ends because its last font moves to another format (else the leak check of the
// sanitizer build, or valgrind's, finds the record and all it holds).
TEST_F(OvFontRecordTest, RenderDataNoFontTookEndsWhenTheLastFontLeavesItsFormat)
{
  const std::string text = smallRecord();
  const std::vector<OvObject*> objects = load(text);
  ASSERT_EQ(objects.size(), 1u);
  OvFontFormat* format = dynamic_cast<OvFontFormat*>(objects[0]);
  ASSERT_NE(format, nullptr);
  ASSERT_EQ(OvFontManager::get().getNbCachedRenderData(format), 1u);
  // The record covers 'A' to 'B' and this font asks for 32 to 126, so the font gets an entry of
  // its own and the record's entry stays without a user. That makes 2.
  OvHeldFont font(OvFont::create(*format, printable()));
  ASSERT_NE(font.get(), nullptr);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(format), 2u);
  OvFontFormat* other = OvFontFormat::create("Arial", -7, OvFontFormat::eTextured, false, false);
  // This takes the last font away from the first format, which ends together with the unused
  // entry. From here on the test does not use the old pointer and asks by value whether the format
  // still exists.
  font->setFontFormat(other);
  EXPECT_EQ(font->getFontFormat(), other);
  EXPECT_EQ(OvFontManager::get().getNbCachedRenderData(other), 1u);
  EXPECT_EQ(OvFontFormat::findByValue("Arial", -6, OvFontFormat::eTextured, false, false, OvFontStyle()), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace
} // namespace OvFontTestCases

namespace OvFontTestCases {
namespace {

OvFont::OvFontParameter capitals()
{
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 'A';
  parameter.mEndIndex = 'Z';
  return parameter;
}

// In the mode with both outlines and faces, set 0 holds the contours as line strips and set 1 the
// filled triangles. 26 capitals in two sets make the 52 glyph records expected below.
TEST_F(OvFontTest, OutlinedFontsHoldLineStripsAndFacesAsTwoSets)
{
  OvHeldFont font(OvFont::create(
      *OvFontFormat::create("Arial", 12, OvFontFormat::eOutlinedAndOutlinedFilled, false, false), capitals()));
  ASSERT_NE(font.get(), nullptr) << ::testing::PrintToString(mReports.take());
  ASSERT_EQ(font->getNbSets(), 2u);
  EXPECT_EQ(font->getRenderData()->mGlyphs.size(), 52u);
  for (char c = 'A'; c <= 'Z'; ++c) {
    SCOPED_TRACE(c);
    const OvPolygonBuffer* outline = font->getPolygonBuffer(unsigned(c), 0);
    const OvPolygonBuffer* face = font->getPolygonBuffer(unsigned(c), 1);
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(face, nullptr);
    ASSERT_GE(outline->getNbPolygonIndexRanges(), 1u);
    // A letter may have several strips, one for each contour: 'A' has its outer edge and the edge
    // of its hole.
    for (const OvPolygonIndexRange& range : outline->getPolygonIndexRanges()) {
      EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::eLineStrip);
      // The strip ends where it began.
      EXPECT_EQ(font->getIndexBuffer()->getIndex(range.getStartIndex()),
                font->getIndexBuffer()->getIndex(range.getStartIndex() + range.getNbIndices() - 1));
    }
    ASSERT_EQ(face->getNbPolygonIndexRanges(), 1u);
    EXPECT_EQ(face->getPolygonIndexRange(0).getPolygonType(), OvPolygonIndexRange::eTriangles);
    // A triangle list has to hold whole triangles, and zero would pass this test, which is why the
    // next line asks for more than none.
    EXPECT_EQ(face->getPolygonIndexRange(0).getNbIndices() % 3u, 0u);
    EXPECT_GT(face->getPolygonIndexRange(0).getNbIndices(), 0u);
  }
  // Filled by the check with the reason for a refusal and printed if it fails; this applies to
  // freshly built data the consistency check that the render data offers.
  std::string problem;
  EXPECT_TRUE(font->getRenderData()->check(problem)) << problem;
}

TEST_F(OvFontTest, OutlinedGlyphsFollowFreeTypesOutlinesAndMetrics)
{
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  OvHeldFont font(
      OvFont::create(*OvFontFormat::create("Arial", 10, OvFontFormat::eOutlined, false, false), capitals()));
  ASSERT_NE(font.get(), nullptr);
  OvFreeTypeFace face(path, 10);
  ASSERT_NE(face.get(), nullptr);
  for (char c : {'H', 'L', 'T'}) {
    SCOPED_TRACE(c);
    const FT_Glyph_Metrics& m = face.metrics(unsigned(c));
    // Outlined fonts answer in scaled units: a 64th of a pixel counts 0.000375, the same as
    // dividing by 2666.6667. A width of 1600 therefore becomes 0.6, where a textured font would
    // answer 25.
    EXPECT_FLOAT_EQ(font->getGlyphWidth(unsigned(c)), m.width * 0.000375f);
    EXPECT_FLOAT_EQ(font->getGlyphHorizontalAdvance(unsigned(c)), m.horiAdvance * 0.000375f);
    EXPECT_FLOAT_EQ(font->getGlyphVerticalBearing(unsigned(c)), m.horiBearingY * 0.000375f);
    // Straight-edged capitals: every contour point once, in order, then the first again.
    const FT_Outline& outline = face.get()->glyph->outline;
    const OvPolygonBuffer* buffer = font->getPolygonBuffer(unsigned(c), 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getNbPolygonIndexRanges(), unsigned(outline.n_contours));
    const OvPolygonIndexRange& range = buffer->getPolygonIndexRange(0);
    // FreeType stores the index of a contour's last point. An 'L' of 6 points has 5 there, and its
    // strip needs 5 + 2 = 7 indices: the 6 points and the first one again.
    ASSERT_EQ(range.getNbIndices(), unsigned(outline.contours[0]) + 2u);
    const OvVertexBuffer* vertices = font->getVertexBuffer();
    const OvAttributeArray* positions = vertices->getAttributeArray(0);
    // Stops before the closing index, for which the contour has no point of its own.
    for (unsigned k = 0; k + 1 < range.getNbIndices(); ++k) {
      const uint32_t index = font->getIndexBuffer()->getIndex(range.getStartIndex() + k);
      EXPECT_FLOAT_EQ(positions->getAsFloat(index, 0), outline.points[k].x / 2666.6667f);
      EXPECT_FLOAT_EQ(positions->getAsFloat(index, 1), outline.points[k].y / 2666.6667f);
    }
  }
}

// An outlined font of a pixel size is made at that size, as a textured one is: one pixel of the
// face's own size is 64 × 0.000375 units, and sizes in pixels differ as the pixels do.
TEST_F(OvFontTest, OutlinedFontsOfPixelSizesHaveTheirSize)
{
  const std::string path = OvGraphics::Codecs::findInstalledFontFile("Arial", false, false);
  // Two sizes a factor of 4 apart, so a font that ignored the pixel size and was built at one
  // fixed size would fail at least one of them. A glyph 10 pixels wide is 640 × 0.000375 = 0.24
  // units.
  for (int size : {-12, -48}) {
    SCOPED_TRACE(size);
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", size, OvFontFormat::eOutlined, false, false), capitals()));
    ASSERT_NE(font.get(), nullptr);
    OvFreeTypeFace face(path, size);
    ASSERT_NE(face.get(), nullptr);
    for (char c : {'H', 'W'}) {
      SCOPED_TRACE(c);
      const FT_Glyph_Metrics& m = face.metrics(unsigned(c));
      EXPECT_FLOAT_EQ(font->getGlyphWidth(unsigned(c)), m.width * 0.000375f);
      EXPECT_FLOAT_EQ(font->getGlyphHeight(unsigned(c)), m.height * 0.000375f);
      EXPECT_FLOAT_EQ(font->getGlyphHorizontalAdvance(unsigned(c)), m.horiAdvance * 0.000375f);
    }
  }
}

TEST_F(OvFontTest, CurvedContoursGiveSubdivisionSamplesBetweenTheirPoints)
{
  // Fewer subdivisions give fewer vertices; 2 or less gives the outline points alone.
  struct Row
  {
    const char* name;
    uint32_t subdivisions;
  };
  std::vector<uint32_t> counts;
  for (const Row& row : {Row{"none", 2}, Row{"default", 6}, Row{"fine", 12}}) {
    SCOPED_TRACE(row.name);
    OvFont::OvFontParameter parameter;
    // A range of a single letter, so the vertex buffer counts the points of one glyph; 'O' is
    // chosen because its contours are curved and each added sample shows.
    parameter.mStartIndex = 'O';
    parameter.mEndIndex = 'O';
    parameter.mNbSubdivisions = row.subdivisions;
    OvHeldFont font(
        OvFont::create(*OvFontFormat::create("Arial", 11, OvFontFormat::eOutlined, false, false), parameter));
    ASSERT_NE(font.get(), nullptr);
    counts.push_back(font->getVertexBuffer()->getNbVertices());
  }
  OvFreeTypeFace face(OvGraphics::Codecs::findInstalledFontFile("Arial", false, false), 11);
  // Called for its effect, as it loads the glyph whose outline is counted on the next line.
  face.metrics('O');
  EXPECT_LE(counts[0], unsigned(face.get()->glyph->outline.n_points));
  // The counts stand in the order of the rows, 2, 6 and 12 subdivisions, and have to grow
  // strictly; equal counts would mean that the parameter has no effect on the curves.
  EXPECT_LT(counts[0], counts[1]);
  EXPECT_LT(counts[1], counts[2]);
}

} // namespace
} // namespace OvFontTestCases
