#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoadAttribute.h"
#include "OvFontTestSupport.h"
#include "OvTrueTypeTestFont.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "StreamPackage/OvIOManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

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
                            uint32_t lastCode = 'D', uint32_t subdivisions = 6)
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
    attribute->mParameter.mNbSubdivisions = subdivisions;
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

// On an em of 16 units the glyphs are about 60 times their usual size: at 96 pixels each is
// thousands of pixels a side, more than the largest atlas. None is rendered (a broken font can
// declare glyphs of millions of pixels), each is reported once and the font still loads.
TEST_F(OvFontFileTest, AGlyphLargerThanTheLargestImageIsReportedAndLeftEmpty)
{
  OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
  options.mUnitsPerEm = 16;
  const std::vector<OvFont*> fonts =
      load(OvGraphics::Testing::OvTrueTypeTestFont::make(options), OvFontFormat::eTextured, -96);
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

// The atlas sized for the range's cells grows while glyphs do not fit it, up to the largest
// side; a glyph left out even then is reported once and keeps FreeType's metrics, as every
// packed glyph does.
TEST_F(OvFontFileTest, GlyphsBeyondTheAtlasGrowItOrKeepTheirMetrics)
{
  struct Case
  {
    const char* name;
    uint16_t unitsPerEm;
    int size;
    unsigned leftOut;
    // The side of the first atlas, sized for four cells of the pixel size, and whether it grows.
    unsigned firstSide;
    bool grows;
  };
  const Case cases[] = {{"FitsTheFirstAtlas", 1000, -24, 0, 64, false},
                        {"GrowsTheAtlas", 16, -3, 0, 8, true},
                        {"FillsTheLargestAtlas", 16, -24, 1, 64, true}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
    options.mUnitsPerEm = row.unitsPerEm;
    const std::vector<uint8_t> bytes = OvGraphics::Testing::OvTrueTypeTestFont::make(options);
    const std::vector<OvFont*> fonts = load(bytes, OvFontFormat::eTextured, row.size);
    ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
    const OvFont& font = *fonts[0];
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), row.leftOut) << ::testing::PrintToString(reports);
    for (const std::string& report : reports)
      EXPECT_EQ(report, "Font : not enough space to fill the texture font.");

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, FT_UInt(-row.size), FT_UInt(-row.size)), 0);
    unsigned withoutQuad = 0;
    for (unsigned code = 'A'; code <= 'D'; ++code) {
      SCOPED_TRACE(code);
      ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT), 0);
      const FT_Glyph_Metrics& metrics = face->glyph->metrics;
      EXPECT_FLOAT_EQ(font.getGlyphHorizontalAdvance(code), float(metrics.horiAdvance) / 64.0f);
      EXPECT_FLOAT_EQ(font.getGlyphWidth(code), float(metrics.width) / 64.0f);
      EXPECT_FLOAT_EQ(font.getGlyphHeight(code), float(metrics.height) / 64.0f);
      withoutQuad += font.getPolygonBuffer(code, 0) == nullptr ? 1u : 0u;
    }
    EXPECT_EQ(withoutQuad, row.leftOut);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Every quad lies inside the atlas, whatever size it grew to.
    ASSERT_NE(font.getTexture(), nullptr);
    const OvGraphics::OvImage* atlas = font.getTexture()->getImageSet(OvTexture::ePositiveX).getImage(0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_LE(atlas->getWidth(), 2048u);
    EXPECT_LE(atlas->getHeight(), 2048u);
    EXPECT_EQ(atlas->getWidth() * atlas->getHeight() > row.firstSide * row.firstSide, row.grows)
        << atlas->getWidth() << " x " << atlas->getHeight();
    const OvGraphics::OvVertexBuffer* vertices = font.getVertexBuffer();
    ASSERT_NE(vertices, nullptr);
    const OvGraphics::OvAttributeArray* texCoords = vertices->getAttributeArray(1);
    ASSERT_NE(texCoords, nullptr);
    for (uint32_t v = 0; v < vertices->getNbVertices(); ++v) {
      float uv[2];
      std::memcpy(uv, (*texCoords)[v], sizeof(uv));
      EXPECT_GE(uv[0], 0.0f);
      EXPECT_LE(uv[0], 1.0f);
      EXPECT_GE(uv[1], 0.0f);
      EXPECT_LE(uv[1], 1.0f);
    }
    end(fonts);
  }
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

// FreeType's own outline of 'C' at the size an outlined font of 12 points loads it with.
struct OvFaceOutline
{
  std::vector<std::pair<double, double>> mPoints;
  std::vector<int> mTags;
};

OvFaceOutline outlineOfC(const std::vector<uint8_t>& bytes)
{
  OvFaceOutline result;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0) {
    EXPECT_EQ(FT_Set_Char_Size(face, 0, 12 * 64, 300, 300), 0);
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'C'), FT_LOAD_DEFAULT), 0);
    const FT_Outline& outline = face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) {
      result.mPoints.emplace_back(double(outline.points[i].x), double(outline.points[i].y));
      result.mTags.push_back(FT_CURVE_TAG(outline.tags[i]));
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return result;
}

// The walk along one contour, as the steps a row expects: an outline point, the midpoint of two
// points, or the samples of a conic from the vertex before to a control point and an end (a
// point, a midpoint of two points, or the contour's start).
struct OvWalkStep
{
  enum Kind
  {
    ePoint,
    eMidpoint,
    eConicToPoint,
    eConicToMidpoint,
    eConicToStart
  } mKind;
  int mA;
  int mB;
};

TEST_F(OvFontFileTest, ContoursAreWalkedAlongTheirPointsAndSampledConics)
{
  using Point = OvGraphics::Testing::OvTrueTypeTestFont::OvPoint;
  using Step = OvWalkStep;
  struct Case
  {
    const char* mName;
    std::vector<Point> mContour;
    uint32_t mSubdivisions;
    std::vector<OvWalkStep> mSteps;
  };
  const std::vector<Point> twoControls = {{0, 0, true}, {800, 0, false}, {800, 800, false}, {0, 800, true}};
  // The first point a control, the last on the curve: the walk starts at the last point, which
  // it leaves out.
  const std::vector<Point> startingOnAControl = {{800, 0, false}, {800, 800, true}, {0, 800, true}, {0, 0, true}};
  // Controls only: the walk starts at the midpoint of the first and the last and its closing
  // conic ends there, the midpoint itself not pushed again.
  const std::vector<Point> controlsOnly = {{400, 0, false}, {800, 400, false}, {400, 800, false}, {0, 400, false}};
  const Case cases[] = {
      {"points on the curve only",
       {{0, 0, true}, {600, 0, true}, {300, 700, true}},
       6,
       {{Step::ePoint, 0, 0}, {Step::ePoint, 1, 0}, {Step::ePoint, 2, 0}}},
      {"two controls in a row, implied midpoint left out",
       twoControls,
       6,
       {{Step::ePoint, 0, 0}, {Step::eConicToMidpoint, 1, 2}, {Step::eConicToPoint, 2, 3}, {Step::ePoint, 3, 0}}},
      {"one sample a conic",
       twoControls,
       3,
       {{Step::ePoint, 0, 0}, {Step::eConicToMidpoint, 1, 2}, {Step::eConicToPoint, 2, 3}, {Step::ePoint, 3, 0}}},
      {"no sample at two subdivisions", twoControls, 2, {{Step::ePoint, 0, 0}, {Step::ePoint, 3, 0}}},
      {"starting on a control",
       startingOnAControl,
       6,
       {{Step::ePoint, 3, 0}, {Step::eConicToPoint, 0, 1}, {Step::ePoint, 1, 0}, {Step::ePoint, 2, 0}}},
      {"controls only",
       controlsOnly,
       6,
       {{Step::eMidpoint, 0, 3},
        {Step::eConicToMidpoint, 0, 1},
        {Step::eConicToMidpoint, 1, 2},
        {Step::eConicToMidpoint, 2, 3},
        {Step::eConicToStart, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    OvGraphics::Testing::OvTrueTypeTestFont::OvOptions options;
    // 12 points at 300 dpi are 50 pixels: on an em of 1600 units one unit is two 64ths of a pixel.
    options.mUnitsPerEm = 1600;
    options.mGlyphC = {c.mContour};
    const std::vector<uint8_t> bytes = OvGraphics::Testing::OvTrueTypeTestFont::make(options);
    const OvFaceOutline outline = outlineOfC(bytes);
    ASSERT_EQ(outline.mPoints.size(), c.mContour.size());
    for (size_t i = 0; i < c.mContour.size(); ++i)
      ASSERT_EQ(outline.mTags[i], c.mContour[i].mOnCurve ? 1 : 0) << i;

    // The vertices the row's steps give, in 64ths of a pixel.
    std::vector<std::pair<double, double>> expected;
    const auto mid = [&](int a, int b) {
      return std::make_pair((outline.mPoints[size_t(a)].first + outline.mPoints[size_t(b)].first) * 0.5,
                            (outline.mPoints[size_t(a)].second + outline.mPoints[size_t(b)].second) * 0.5);
    };
    const auto conic = [&](const std::pair<double, double>& control, const std::pair<double, double>& end) {
      const std::pair<double, double> start = expected.back();
      for (uint32_t k = 1; k + 2 <= c.mSubdivisions; ++k) {
        const double t = double(k) / c.mSubdivisions;
        const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), d = t * t;
        expected.emplace_back(a * start.first + b * control.first + d * end.first,
                              a * start.second + b * control.second + d * end.second);
      }
    };
    for (const OvWalkStep& step : c.mSteps) {
      const std::pair<double, double>& a = outline.mPoints[size_t(step.mA)];
      switch (step.mKind) {
      case Step::ePoint:
        expected.push_back(a);
        break;
      case Step::eMidpoint:
        expected.push_back(mid(step.mA, step.mB));
        break;
      case Step::eConicToPoint:
        conic(a, outline.mPoints[size_t(step.mB)]);
        break;
      case Step::eConicToMidpoint:
        conic(a, mid(step.mA, step.mB));
        break;
      case Step::eConicToStart:
        conic(a, expected.front());
        break;
      }
    }

    const std::vector<OvFont*> fonts = load(bytes, OvFontFormat::eOutlined, 12, 'D', c.mSubdivisions);
    ASSERT_EQ(fonts.size(), 1u) << ::testing::PrintToString(mReports.take());
    EXPECT_TRUE(mReports.take().empty());
    const OvFont& font = *fonts[0];
    const OvPolygonBuffer* buffer = font.getPolygonBuffer('C', 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getNbPolygonIndexRanges(), 1u);
    const OvPolygonIndexRange& range = buffer->getPolygonIndexRange(0);
    EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::eLineStrip);
    // The strip goes once through every vertex and ends where it began.
    ASSERT_EQ(range.getNbIndices(), expected.size() + 1);
    const OvAttributeArray* positions = font.getVertexBuffer()->getAttributeArray(0);
    const OvIndexBuffer& indices = *font.getIndexBuffer();
    EXPECT_EQ(indices.getIndex(range.getStartIndex() + uint32_t(expected.size())),
              indices.getIndex(range.getStartIndex()));
    for (size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(k);
      const uint32_t index = indices.getIndex(range.getStartIndex() + uint32_t(k));
      EXPECT_NEAR(positions->getAsFloat(index, 0), expected[k].first / 2666.6667, 1e-5);
      EXPECT_NEAR(positions->getAsFloat(index, 1), expected[k].second / 2666.6667, 1e-5);
    }
    end(fonts);
  }
}

} // namespace
} // namespace OvFontFileTestCases
