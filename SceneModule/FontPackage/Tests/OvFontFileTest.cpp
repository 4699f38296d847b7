#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoadAttribute.h"
#include "OvFontTestSupport.h"
#include "OvTrueTypeTestFont.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontFileTestCases {

using namespace OvGraphics;

namespace {

// Font files read through the font codec, as a .ttf given to the program is read, from bytes
// made by the test itself.
class OvFontFileTest : public OvGraphics::Testing::OvFontStreamTest
{
protected:
  // The fonts loaded from the bytes (each with a reference the test ends).
  std::vector<OvFont*> load(const std::vector<uint8_t>& bytes, OvFontFormat::OvFontRenderingMode mode, int size,
                            uint32_t lastCode = 'D')
  {
    // One file a process: CTest runs the cases side by side.
    const std::string path = ::testing::TempDir() + "OvFontFileTest-" + std::to_string(::getpid()) + ".ttf";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    OvFontLoadAttribute* attribute = new OvFontLoadAttribute;
    attribute->mRenderingMode = mode;
    attribute->mSize = size;
    attribute->mParameter.mStartIndex = 'A';
    attribute->mParameter.mEndIndex = lastCode;
    attribute->mParameter.mTextureSize = 128;
    const OvFoundation::OvCodec::OvLoadAttribute holder(attribute);
    std::vector<OvFoundation::OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath), objects,
                                                 *attribute);
    std::remove(path.c_str());
    std::vector<OvFont*> fonts;
    for (OvFoundation::OvObject* object : objects) {
      OvFont* font = OvFont::cast(object);
      EXPECT_NE(font, nullptr);
      if (font != nullptr) {
        font->addReference();
        fonts.push_back(font);
      }
    }
    return fonts;
  }

  static void end(const std::vector<OvFont*>& fonts)
  {
    for (OvFont* font : fonts) {
      font->removeReference();
      font->destroy(true);
    }
  }
};

TEST_F(OvFontFileTest, AFontFileMadeHereLoadsInEveryRenderingMode)
{
  const struct
  {
    const char* mName;
    OvFontFormat::OvFontRenderingMode mMode;
    int mSize;
    bool mLongOffsets;
    unsigned mNbSets;
  } cases[] = {
      {"textured, in pixels", OvFontFormat::eTextured, -24, false, 1},
      {"textured, in points, long offsets", OvFontFormat::eTextured, 10, true, 1},
      {"outlined", OvFontFormat::eOutlined, 12, false, 1},
      {"filled", OvFontFormat::eOutlinedFilled, 12, true, 1},
      {"outlined and filled", OvFontFormat::eOutlinedAndOutlinedFilled, 12, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
    options.mLongOffsets = c.mLongOffsets;
    const std::vector<OvFont*> fonts = load(OvGraphics::Testing::OvTrueTypeTestFont::make(options), c.mMode, c.mSize);
    ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
    const OvFont& font = *fonts[0];
    EXPECT_EQ(font.getFormat().getFamily(), "Ov Test Sans");
    EXPECT_EQ(font.getFormat().getRenderingMode(), c.mMode);
    EXPECT_EQ(font.getNbSets(), c.mNbSets);
    // The square, the ring and the triangle have their own extents; 'D' is the empty glyph.
    for (char code : {'A', 'B', 'C'}) {
      SCOPED_TRACE(std::string("code ") + code);
      EXPECT_GT(font.getGlyphWidth(unsigned(code)), 0.0f);
      EXPECT_GT(font.getGlyphHorizontalAdvance(unsigned(code)), font.getGlyphWidth(unsigned(code)) - 1.0f);
      for (unsigned set = 0; set < font.getNbSets(); ++set)
        EXPECT_NE(font.getPolygonBuffer(unsigned(code), set), nullptr);
    }
    EXPECT_EQ(font.getGlyphWidth('D'), 0.0f);
    EXPECT_GT(font.getGlyphWidth('B'), font.getGlyphWidth('C'));
    EXPECT_EQ(font.getTexture() != nullptr, c.mMode == OvFontFormat::eTextured);
    end(fonts);
  }
}

// The line renders to a bitmap of rows without columns (and without a buffer): its code keeps a
// quad of no width in the atlas, in every size.
TEST_F(OvFontFileTest, AGlyphOfNoWidthIsPackedAsAnEmptyColumn)
{
  OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
  options.mFlatTriangle = true;
  for (int size : {-8, -24, 12}) {
    SCOPED_TRACE(size);
    const std::vector<OvFont*> fonts =
        load(OvGraphics::Testing::OvTrueTypeTestFont::make(options), OvFontFormat::eTextured, size);
    ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
    const OvFont& font = *fonts[0];
    EXPECT_EQ(font.getGlyphWidth('C'), 0.0f);
    EXPECT_GT(font.getGlyphHeight('C'), 0.0f);
    EXPECT_NE(font.getPolygonBuffer('C', 0), nullptr);
    EXPECT_GT(font.getGlyphWidth('B'), 0.0f);
    EXPECT_TRUE(mReports.take().empty());
    end(fonts);
  }
}

// On an em of 16 units the glyphs are about 60 times their usual size: at 24 pixels each is
// hundreds of pixels a side, more than the 128-pixel image. None is rendered (a broken font can
// declare glyphs of millions of pixels), each is reported once and the font still loads.
TEST_F(OvFontFileTest, AGlyphLargerThanTheImageIsReportedAndLeftEmpty)
{
  OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
  options.mUnitsPerEm = 16;
  const std::vector<OvFont*> fonts =
      load(OvGraphics::Testing::OvTrueTypeTestFont::make(options), OvFontFormat::eTextured, -24);
  ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 3u) << ::testing::PrintToString(reports);
  for (const std::string& report : reports)
    EXPECT_NE(report.find("OvTexturedGlyph : The glyph is larger than the texture: it is left empty."),
              std::string::npos)
        << report;
  EXPECT_NE(fonts[0]->getPolygonBuffer('A', 0), nullptr);
  end(fonts);
}

// Every code the face lacks is its glyph 0: the outline is built once and the codes share its
// vertices and indices (a range of 65536 codes was 65536 outlines to build); the codes of other
// glyphs keep outlines of their own.
TEST_F(OvFontFileTest, CodesOfOneGlyphShareItsOutline)
{
  OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
  options.mNotdefBox = true;
  const std::vector<OvFont*> fonts =
      load(OvGraphics::Testing::OvTrueTypeTestFont::make(options), OvFontFormat::eOutlinedAndOutlinedFilled, 24, 'H');
  ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
  const OvFont& font = *fonts[0];
  const auto ranges = [&](uint32_t code, unsigned set) {
    const OvPolygonBuffer* buffer = font.getPolygonBuffer(code, set);
    EXPECT_NE(buffer, nullptr) << char(code);
    std::vector<std::pair<uint32_t, uint32_t>> found;
    if (buffer != nullptr)
      for (const OvPolygonIndexRange& range : buffer->getPolygonIndexRanges())
        found.emplace_back(range.getStartIndex(), range.getNbIndices());
    return found;
  };
  for (unsigned set = 0; set < 2; ++set) {
    SCOPED_TRACE(set);
    for (uint32_t code = 'E'; code <= 'H'; ++code)
      EXPECT_EQ(ranges(code, set), ranges('D', set)) << char(code);
    EXPECT_FALSE(ranges('D', set).empty());
    EXPECT_NE(ranges('A', set), ranges('B', set));
    EXPECT_NE(ranges('A', set), ranges('D', set));
  }
  end(fonts);
}

TEST_F(OvFontFileTest, ACutOrBrokenFontFileGivesNoFontAndAReport)
{
  const std::vector<uint8_t> whole = OvGraphics::Testing::OvTrueTypeTestFont::make();
  std::vector<uint8_t> noTables = whole;
  noTables[4] = 0;
  noTables[5] = 0;
  const struct
  {
    const char* mName;
    std::vector<uint8_t> mBytes;
  } cases[] = {
      {"empty", {}},
      {"the table directory alone", std::vector<uint8_t>(whole.begin(), whole.begin() + 12 + 16 * 9)},
      {"no tables", noTables},
      {"text", std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    for (OvFontFormat::OvFontRenderingMode mode : {OvFontFormat::eTextured, OvFontFormat::eOutlinedAndOutlinedFilled}) {
      mReports.take();
      const std::vector<OvFont*> fonts = load(c.mBytes, mode, 12);
      EXPECT_TRUE(fonts.empty());
      EXPECT_FALSE(mReports.take().empty());
      end(fonts);
    }
  }
}

} // namespace
} // namespace OvFontFileTestCases
