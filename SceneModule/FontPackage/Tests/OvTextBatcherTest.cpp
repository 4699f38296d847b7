/*
 * These tests drive OvTextBatcher from outside and check it three ways: by the records that
 * addText hands out, by the vertex, index and image data behind them, and by pixels read back from
 * a small canvas. The fixture makes the texts and keeps them until its tear-down, while the
 * batchers are locals of the test bodies and end earlier. Many tests run once with the per-text
 * values in the vertices and once with them in data-texture rows. Where a batcher has a history of
 * additions and removals, the usual measure is a fresh batcher given the surviving texts in the
 * same order, which must draw the same bytes.
 */
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextBatcher.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvProgramUnit.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvAskedAtOnce.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "OvTextCanvasTest.h"
#include "OvTextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextBatcherTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

// Red, green, blue, alpha bytes in memory order.
uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
  // Going through memory puts red at the lowest address on any byte order, which is what the
  // byte-wise checks of the colour image rely on. On a little-endian machine rgba(0, 0, 255, 255)
  // is the integer 0xFFFF0000.
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t color = 0;
  std::memcpy(&color, bytes, 4);
  return color;
}

// A null texture gives a null image, so a batcher without data textures can be asked in the same
// way as one with them. The comparison of kept and fresh batchers gathers its images in both modes
// and reads them only in the texture mode.
const OvImage* imageOf(const OvTexture* texture)
{
  return texture != nullptr ? texture->getImageSet(OvTexture::ePositiveX).getImage(0) : nullptr;
}

// Fixture that owns the texts of a test and collects reports while it runs. Texts made by text()
// need no release in the test body; objects created directly with OvText::create do.
class OvTextBatcherTest : public OvTextCanvasTest<96, 64, -16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up returns here, so the report collector is installed only
    // once the base fixture stands.
    ASSERT_NO_FATAL_FAILURE(OvTextCanvasTest::SetUp());
    mReports.install(16);
  }
  void TearDown() override
  {
    // Gives back the reference taken in text(). This comes before the base tear-down because the
    // texts were given the base fixture's font, and it comes after the test body, whose local
    // batchers have already ended.
    for (OvText* text : mTexts)
      releaseObject(text);
    mTexts.clear();
    OvTextCanvasTest::TearDown();
  }

  // A text of the test's font anchored at (x, y, 0).
  OvText* text(const std::string& string, double x = 0.0, double y = 0.0)
  {
    // The reference added here belongs to mTexts and is given back in TearDown. Font slot 0 is the
    // main font; slot 1, which one test sets as well, is the outline font.
    OvText* text = OvText::create();
    text->addReference();
    text->setFont(mFont.get(), 0);
    text->setText(string);
    OvMat4<double> frame;
    frame.setTranslation(OvVec3<double>(x, y, 0.0));
    text->setFrame(frame);
    mTexts.push_back(text);
    return text;
  }

  // Draws the batcher with a new uniform whose automatic offset is zero and returns the picture as
  // four bytes per pixel, row after row from the bottom. Pixel (x, y) starts at byte (y * cWidth +
  // x) * 4, and a text anchored at a negative y shows in the low rows.
  std::vector<uint8_t> draw(const OvTextBatcher& batcher)
  {
    return drawAndRead([&] {
      OvTextBatcher::RenderUniform uniform;
      uniform.mAutoOffset = 0.0f;
      batcher.render(uniform, nullptr, device());
    });
  }

  // In order of creation, one held reference per text. Some tests index it directly, so an
  // additional text() call before such a use shifts the places.
  std::vector<OvText*> mTexts;
  OvFoundation::Testing::OvReportCollector mReports;
};

// The start registers the batcher's sources; its three program states are made on first
// need, the same for every thread that asks at once, and the stop lets them go, made or not.
TEST(OvTextBatcherStartTest, TheProgramsAreMadeOnceOnFirstNeedAndEndWithTheStop)
{
  using Programs = std::array<const OvProgramState*, 3>;
  // Asking is what makes the programs, so calling this between a start and a stop changes the
  // state under test. The first start below is therefore checked through the source manager alone,
  // which lets the following stop run with no program made.
  auto programs = []() {
    return Programs{OvTextBatcher::getProgramStateForText(), OvTextBatcher::getProgramStateForFrame(),
                    OvTextBatcher::getProgramStateForAnchor()};
  };
  // The test begins with a stop, so the batcher has to be started already when it runs. Its stops
  // and starts alternate and it ends on a start, which leaves the batcher usable for the tests
  // that follow in the same process.
  OvTextBatcher::staticFinalize();
  EXPECT_EQ(programs(), (Programs{nullptr, nullptr, nullptr}));
  OvTextBatcher::staticInitialize();
  EXPECT_TRUE(OvProgramSourceManager::get().contains("OvTextFrame_fp.glsl"));
  OvTextBatcher::staticFinalize();
  EXPECT_EQ(programs(), (Programs{nullptr, nullptr, nullptr}));
  OvTextBatcher::staticInitialize();

  // Eight askers at once must get the same three pointers. A first need handled twice would show
  // as one answer that differs from answers[0].
  const std::vector<Programs> answers = OvGraphics::Testing::askedAtOnce(8, programs);
  for (const Programs& answer : answers)
    EXPECT_EQ(answer, answers[0]);
  for (const OvProgramState* state : answers[0]) {
    ASSERT_NE(state, nullptr);
    // A count of one for each of the three pointers means that they are three different states,
    // not one state returned under several getters.
    EXPECT_EQ(std::count(answers[0].begin(), answers[0].end(), state), 1);
    EXPECT_GT(state->getNbProgramLabelState(), 0u);
  }

  // The additional reference keeps the text program alive across the stop. A count of 1 afterwards
  // shows that the batcher gave up its own reference. Because the old object still occupies its
  // address, the later comparison with the newly made state cannot succeed or fail by an address
  // being used again.
  OvGraphicsObjectPointer<OvProgramState> held(const_cast<OvProgramState*>(answers[0][0]));
  OvTextBatcher::staticFinalize();
  EXPECT_EQ(held->getNbReferences(), 1);
  EXPECT_EQ(OvTextBatcher::getProgramStateForText(), nullptr);
  OvTextBatcher::staticInitialize();
  EXPECT_NE(OvTextBatcher::getProgramStateForText(), nullptr);
  EXPECT_NE(OvTextBatcher::getProgramStateForText(), held.getPointer());
  held.reset();
}

TEST_F(OvTextBatcherTest, EveryProgramLinksInEachVariant)
{
  // One row per program: nbTextureModes is the number of USE_VTF values to try, counted from 0.
  // The glyph program has 3 and so 3 * 3 * 2 * 2 = 36 variants; the other two have 2 and so 24
  // each.
  struct Program
  {
    const char* name;
    const OvProgramState* state;
    int nbTextureModes;
  };
  const Program programs[] = {{"glyphs", OvTextBatcher::getProgramStateForText(), 3},
                              {"frames", OvTextBatcher::getProgramStateForFrame(), 2},
                              {"anchor lines", OvTextBatcher::getProgramStateForAnchor(), 2}};
  unsigned built = 0;
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    ASSERT_NE(program.state, nullptr);
    ASSERT_EQ(program.state->getNbProgramLabelState(), 1u);
    const OvProgramLabelState* sources = program.state->getProgramLabelStateByIndex(0);
    for (int vtf = 0; vtf < program.nbTextureModes; ++vtf)
      for (int fade = 0; fade < 3; ++fade)
        for (int offset = 0; offset < 2; ++offset)
          for (int perspective = 0; perspective < 2; ++perspective) {
            const std::string defines = "#define USE_VTF " + std::to_string(vtf) + "\n#define FADE_MODE " +
                                        std::to_string(fade) + "\n#define AUTO_OFFSET " + std::to_string(offset) +
                                        "\n#define PROJECTION_PERSPECTIVE " + std::to_string(perspective) + "\n";
            // Every variant gets a program label state of its own, made from the same two sources,
            // so that the defines of one variant cannot carry over into the next.
            OvProgramLabelState* state = OvProgramLabelState::create(sources->getProgramSource(eVertexProgram),
                                                                     sources->getProgramSource(eFragmentProgram), 0);
            state->addReference();
            OvMetaProgram* meta = OvMetaProgram::create(state);
            meta->setAutoDefineString(defines);
            OvProgramUnit unit(mDevice->get());
            std::string log;
            // The steps stop at the first that fails, so the log belongs to that step. The check
            // below is not fatal: the objects of a failed variant are still released and the
            // remaining variants are still tried.
            const bool linked = meta->getVertexProgram() != nullptr && meta->getFragmentProgram() != nullptr &&
                                unit.compile(*meta->getVertexProgram(), log) &&
                                unit.compile(*meta->getFragmentProgram(), log) && unit.link(*meta, log);
            EXPECT_TRUE(linked) << defines << log;
            built += linked ? 1 : 0;
            meta->destroy();
            releaseObject(state);
          }
  }
  // Guards the loops themselves, since a table or a loop bound that lost variants would otherwise
  // pass without a failure.
  EXPECT_EQ(built, 36u + 24u + 24u);
}

// Follows the data-texture rows through their life: none in a batcher without textures, then
// handed out from 0 upwards, kept when the images grow, and given out again after removals.
TEST_F(OvTextBatcherTest, DataTextureRowsAreHandedOutGrownAndReused)
{
  {
    OvTextBatcher plain(0.0f, OvTextBatcher::eNoTextureUpdate);
    EXPECT_FALSE(plain.usesTextures());
    EXPECT_EQ(plain.getPositionTexture(), nullptr);
    const OvTextBatcher::Info* info = plain.addText(text("A"), OvTextBatcher::TextStyle());
    ASSERT_NE(info, nullptr);
    // Without data textures a record carries the reserved ID instead of a row. Code that turns
    // mTextureID into an offset has to check for it first.
    EXPECT_EQ(info->mTextureID, OvTextBatcher::cNoTextureID);
    EXPECT_EQ(plain.addText(mTexts.back(), OvTextBatcher::TextStyle()), nullptr) << "registered once";
  }
  OvTextBatcher batcher(0.0f, OvTextBatcher::eForceTextureUpdate);
  ASSERT_TRUE(batcher.usesTextures());
  // These pointers are taken once and read again after the growth below, so the images must grow
  // in place. If growing replaced the image objects, the later height checks would look at the old
  // ones.
  const OvImage* positions = imageOf(batcher.getPositionTexture());
  const OvImage* colors = imageOf(batcher.getColorTexture());
  const OvImage* declutter = imageOf(batcher.getDeclutterTexture());
  ASSERT_NE(positions, nullptr);
  ASSERT_NE(colors, nullptr);
  ASSERT_NE(declutter, nullptr);
  EXPECT_EQ(positions->getHeight(), 128u);
  EXPECT_EQ(colors->getWidth(), 5u);
  OvTextBatcher::TextStyle style;
  std::vector<const OvTextBatcher::Info*> infos;
  // 129 is one more than the 128 rows the images start with, so the last addition forces the
  // growth. The red byte and the anchor both carry i, which lets a row be recognised by its
  // content.
  for (unsigned i = 0; i < 129; ++i) {
    style.mFontColor = rgba(uint8_t(i), 1, 2, 255);
    infos.push_back(batcher.addText(text("x", double(i), -double(i)), style));
    ASSERT_NE(infos.back(), nullptr);
    EXPECT_EQ(infos.back()->mTextureID, i);
  }
  // The 129th text doubled every image, and the rows written before stayed.
  EXPECT_EQ(positions->getHeight(), 256u);
  EXPECT_EQ(colors->getHeight(), 256u);
  EXPECT_EQ(declutter->getHeight(), 256u);
  // Rows 0, 1, 77 and 127 were written before the growth and row 128 after it. A position row has
  // 3 floats or 12 bytes, a colour row 5 texels of 4 bytes or 20 bytes, so the red byte of text 77
  // lies at byte 1540.
  for (unsigned i : {0u, 1u, 77u, 127u, 128u}) {
    SCOPED_TRACE(i);
    float position[3];
    std::memcpy(position, positions->getData() + i * 12, 12);
    EXPECT_EQ(position[0], float(i));
    EXPECT_EQ(position[1], -float(i));
    EXPECT_EQ(colors->getData()[i * 20], uint8_t(i));
  }
  infos[5]->setOffset(OvFoundation::OvVec2<float>(3.0f, -4.0f));
  infos[5]->setTime(7.0f, 2.0f);
  // A declutter row is 4 floats: the offset's x and y, then the two time values. Row 5 starts at
  // byte 80. The setters are called on the record alone, and their values must be in the image at
  // once, without a draw in between.
  float row[4];
  std::memcpy(row, declutter->getData() + 5 * 16, 16);
  EXPECT_EQ(row[0], 3.0f);
  EXPECT_EQ(row[1], -4.0f);
  EXPECT_EQ(row[2], 7.0f);
  EXPECT_EQ(row[3], 2.0f);

  // Freed rows come back last freed, first reused.
  batcher.removeText(mTexts[1 + 40]);
  // mTexts[0] is the text of the plain batcher above, so the text with row n is mTexts[1 + n].
  // Rows 40 and 7 are freed in this order and return as 7, then 40. With no freed row left, the
  // next addition gets the new row 129.
  batcher.removeText(mTexts[1 + 7]);
  EXPECT_EQ(batcher.addText(text("y"), style)->mTextureID, 7u);
  EXPECT_EQ(batcher.addText(text("z"), style)->mTextureID, 40u);
  EXPECT_EQ(batcher.addText(text("w"), style)->mTextureID, 129u);
}

// 16,384 frames of 4 vertices use up the 65,536 values of a 16-bit index, so the count lies just
// past that limit. The indices of later frames must still name their own vertices, at first and
// after removals have moved the frames.
TEST_F(OvTextBatcherTest, FramesPast16384TextsIndexTheirOwnVertices)
{
  OvTextBatcher batcher(0.0f, OvTextBatcher::eNoTextureUpdate);
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  OvText* shared = text("");
  const unsigned count = 16390;
  std::vector<OvText*> texts;
  // One text object per label; an empty string keeps the glyph batch empty.
  for (unsigned i = 0; i < count; ++i) {
    // These labels are not entered in mTexts, so the loop at the end of the test must release them
    // itself.
    OvText* label = OvText::create();
    label->addReference();
    label->setFont(mFont.get(), 0);
    texts.push_back(label);
    ASSERT_NE(batcher.addText(label, style), nullptr) << i;
  }
  const OvPrimitive* frames = batcher.getFrameBatch()->mBatcher->getPrimitive();
  ASSERT_NE(frames->getIndexBuffer(), nullptr);
  // The places around the limit: frame 16383 has vertices 65532 to 65535, and frame 16384 starts
  // at 65536. The first and the sixth index of a frame both name its third vertex, which for frame
  // 16384 is 65538.
  for (unsigned i : {0u, 16383u, 16384u, count - 1}) {
    SCOPED_TRACE(i);
    const OvTextBatcher::Info* info = batcher.getInfo(texts[i]);
    ASSERT_NE(info->mFrameEntry, nullptr);
    EXPECT_EQ(info->mFrameEntry->mStartVertex, 4 * i);
    EXPECT_EQ(frames->getIndexBuffer()->getIndex(info->mFrameEntry->mStartIndex), 4 * i + 2);
    EXPECT_EQ(frames->getIndexBuffer()->getIndex(info->mFrameEntry->mStartIndex + 5), 4 * i + 2);
  }
  // Every removal moves the frames after it down at once, with their indices.
  auto expectOwnVertices = [&](const OvTextBatcher::Info* info) {
    // Indices are absolute vertex numbers, so moving a frame means rewriting them as well as its
    // vertices. The six make the triangles 2, 0, 1 and 1, 3, 2; a frame that starts at vertex 12
    // holds 14, 12, 13, 13, 15, 14.
    const uint32_t first = info->mFrameEntry->mStartVertex;
    const uint32_t order[6] = {2, 0, 1, 1, 3, 2};
    for (uint32_t n = 0; n < 6; ++n)
      EXPECT_EQ(frames->getIndexBuffer()->getIndex(info->mFrameEntry->mStartIndex + n), first + order[n]);
  };
  batcher.removeText(texts[3]);
  EXPECT_EQ(batcher.getInfo(texts[4])->mFrameEntry->mStartVertex, 12u) << "the next frame moved down";
  expectOwnVertices(batcher.getInfo(texts[4]));
  EXPECT_EQ(frames->getIndexBuffer()->getNbIndices(), 6 * (count - 1)) << "no hole is drawn";
  expectOwnVertices(batcher.getInfo(texts[count - 1]));
  for (unsigned i = 0; i < count / 2; i += 1)
    if (i != 3)
      batcher.removeText(texts[i]);
  EXPECT_EQ(batcher.getFrameBatch()->mBatcher->getNbEntries(), count - count / 2);
  const OvTextBatcher::Info* last = batcher.getInfo(texts[count - 1]);
  // Of 16,390 frames the first 8,195 are gone, counting frame 3 removed earlier. The last of the
  // 8,195 left is at place 8,194 and so starts at vertex 32,776.
  EXPECT_EQ(last->mFrameEntry->mStartVertex, 4 * (count - count / 2 - 1)) << "compacted";
  expectOwnVertices(last);
  expectOwnVertices(batcher.getInfo(texts[count / 2]));
  EXPECT_EQ(batcher.getInfo(texts[count / 2])->mFrameEntry->mStartVertex, 0u);
  // The loop also covers the labels removed above, for which removeText has no effect. Each label
  // is taken out of the batcher before it is released, because the batcher's records point to the
  // text.
  for (OvText* label : texts) {
    batcher.removeText(label);
    releaseObject(label);
  }
  EXPECT_EQ(batcher.getFrameBatch()->mBatcher->getNbEntries(), 0u);
  (void)shared;
}

// Measures the frame against the record's region, pixel by pixel along one row through its middle:
// two pixels of border, then the background, and nothing beyond either edge.
TEST_F(OvTextBatcherTest, AFrameOfBorderTwoHasARimOfTwoPixels)
{
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    SCOPED_TRACE(mode == OvTextBatcher::eNoTextureUpdate ? "vertex attributes" : "data textures");
    OvTextBatcher batcher(0.0f, mode);
    OvTextBatcher::TextStyle style;
    style.mFontColor = rgba(0, 255, 0, 255);
    style.mBackgroundColor = rgba(0, 0, 255, 255);
    style.mBorderColor = rgba(255, 0, 0, 255);
    // The border size alone asks for a frame here; mBackgroundEnabled is left at its default.
    style.mBorderSize = 2.0f;
    // The margin keeps the glyphs away from the pixel next to the border, so that the check for
    // the background colour at left + 2 cannot meet a green glyph pixel.
    style.mMarginX = 3.0f;
    style.mMarginY = 3.0f;
    OvText* label = text("Hi");
    const OvTextBatcher::Info* info = batcher.addText(label, style);
    ASSERT_NE(info, nullptr);
    const std::vector<uint8_t> pixels = draw(batcher);
    EXPECT_TRUE(mReports.take().empty());
    // The region is relative to the projected anchor, the canvas centre.
    const OvFoundation::OvRect<int>& region = info->mRegion;
    const int cx = int(cWidth / 2);
    const int cy = int(cHeight / 2);
    // x and y count from the lower left corner and are not checked, so the region and the pixel on
    // either side of it must lie on the canvas.
    auto at = [&](int x, int y) { return &pixels[(size_t(y) * cWidth + size_t(x)) * 4]; };
    auto isRed = [&](int x, int y) { return at(x, y)[0] > 200 && at(x, y)[1] < 50 && at(x, y)[2] < 50; };
    auto isBlue = [&](int x, int y) { return at(x, y)[2] > 200 && at(x, y)[0] < 50 && at(x, y)[1] < 50; };
    const int row = cy + region.getOrigin()[1] + region.getHeight() / 2;
    const int left = cx + region.getOrigin()[0];
    // The region includes the border on both sides, so its last column is one less than left plus
    // width: a region 20 wide that starts at column 38 ends at column 57.
    const int right = left + region.getWidth() - 1;
    ASSERT_GT(region.getWidth(), 10);
    EXPECT_TRUE(isRed(left, row) && isRed(left + 1, row)) << "left rim";
    EXPECT_TRUE(isBlue(left + 2, row)) << "inside";
    EXPECT_TRUE(isRed(right, row) && isRed(right - 1, row)) << "right rim";
    EXPECT_TRUE(isBlue(right - 2, row));
    EXPECT_FALSE(isRed(left - 1, row) || isBlue(left - 1, row)) << "nothing outside";
    EXPECT_FALSE(isRed(right + 1, row) || isBlue(right + 1, row));
    unsigned green = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      green += pixels[i + 1] > 128 && pixels[i] < 100 ? 1u : 0u;
    EXPECT_GT(green, 10u) << "the glyphs over the frame";

    // The same text moved by its declutter offset.
    info->setOffset(OvFoundation::OvVec2<float>(5.0f, 0.0f));
    const std::vector<uint8_t> moved = draw(batcher);
    // The offset is in pixels. The column right + 5 lay outside the frame in the first picture and
    // is its outermost border column in the second.
    EXPECT_TRUE(moved[(size_t(row) * cWidth + size_t(right + 5)) * 4] > 200) << "rim moved right";
    batcher.removeText(label);
    EXPECT_EQ(countInked(draw(batcher)), 0u);
  }
}

// Removes the second and then the first of three texts before another one is added, with no draw
// in between, and compares the result with a batcher that never held the removed ones.
TEST_F(OvTextBatcherTest, TextsRemovedBetweenOthersLeaveExactlyTheLivingOnesDrawn)
{
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    SCOPED_TRACE(mode == OvTextBatcher::eNoTextureUpdate ? "vertex attributes" : "data textures");
    OvTextBatcher::TextStyle style;
    style.mBackgroundEnabled = true;
    style.mBackgroundColor = rgba(0, 0, 255, 255);
    OvText* a = text("Ab", -0.5, 0.5);
    OvText* b = text("Cd", 0.0, 0.0);
    OvText* c = text("Ef", 0.5, -0.5);
    OvText* d = text("Gh", -0.5, -0.5);
    OvTextBatcher batcher(0.0f, mode);
    for (OvText* t : {a, b, c})
      ASSERT_NE(batcher.addText(t, style), nullptr);
    // Removed first and in the middle, then another one added behind them.
    batcher.removeText(b);
    batcher.removeText(a);
    ASSERT_NE(batcher.addText(d, style), nullptr);
    const std::vector<uint8_t> pixels = draw(batcher);
    EXPECT_EQ(batcher.getFrameBatch()->mBatcher->getNbEntries(), 2u);
    EXPECT_EQ(batcher.getInfo(c)->mFrameEntry->mStartVertex, 0u);
    // Only c is left after the removals and has moved from vertex 8 to 0, so d, added behind it,
    // starts at 4. The fresh batcher gets c and d in this order too, since the order of the
    // entries is also the order of drawing.
    EXPECT_EQ(batcher.getInfo(d)->mFrameEntry->mStartVertex, 4u);
    OvTextBatcher fresh(0.0f, mode);
    for (OvText* t : {c, d})
      ASSERT_NE(fresh.addText(t, style), nullptr);
    EXPECT_EQ(pixels, draw(fresh));
    EXPECT_GT(countInked(pixels), 20u);
  }
}

// Labels that come and go while nothing is drawn (a hidden view) take back the room of the
// removed ones: the buffers hold what one round needs, not every round's.
TEST_F(OvTextBatcherTest, TextsAddedAndRemovedWithoutDrawingKeepTheBuffersBounded)
{
  const unsigned cLabels = 40;
  const unsigned cRounds = 30;
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  style.mAnchorLineSize = 1.0f;
  std::vector<OvText*> labels;
  // The names L100 to L139 all have four glyphs, which makes the expected vertex count exact: 40
  // labels * 4 glyphs * 4 vertices = 640.
  for (unsigned i = 0; i < cLabels; ++i)
    labels.push_back(text("L" + std::to_string(100 + i), -0.5 + i * 0.02, 0.0));
  OvTextBatcher batcher(0.0f, OvTextBatcher::eNoTextureUpdate);
  for (unsigned round = 0; round < cRounds; ++round) {
    for (OvText* t : labels)
      ASSERT_NE(batcher.addText(t, style), nullptr);
    // As 7 and 40 have no common factor, (i * 7) % 40 meets every label once per round, in the
    // order 0, 7, 14 and so on. The removals therefore jump about in the buffers instead of
    // freeing them from one end.
    for (unsigned i = 0; i < cLabels; ++i)
      batcher.removeText(labels[(i * 7) % cLabels]);
  }
  for (OvText* t : labels)
    ASSERT_NE(batcher.addText(t, style), nullptr);
  const unsigned glyphVertices = cLabels * 4 * 4;
  const OvPrimitiveBatcher* glyphs = batcher.getFontBatch(mFont->getFontFormat())->mBatcher.getPointer();
  const OvPrimitiveBatcher* frames = batcher.getFrameBatch()->mBatcher.getPointer();
  const OvPrimitiveBatcher* anchors = batcher.getAnchorBatch()->mBatcher.getPointer();
  // The used counts must be exact after 30 rounds: 640 glyph vertices, 160 for the frames and 80
  // for the anchor lines with 2 each. The capacities below are only bounded, because a buffer that
  // grows by doubling keeps some spare room. Keeping the room of every round would take 19,200
  // glyph vertices, far above the bound of 2,560.
  EXPECT_EQ(glyphs->getNbUsedVertices(), glyphVertices);
  EXPECT_EQ(frames->getNbUsedVertices(), cLabels * 4);
  EXPECT_EQ(anchors->getNbUsedVertices(), cLabels * 2);
  // Twice a round's room is what the doubling may leave; every round's would be 30 times.
  EXPECT_LE(glyphs->getPrimitive()->getVertexBuffer(0)->getCapacity(), 4 * glyphVertices);
  EXPECT_LE(glyphs->getPrimitive()->getIndexBuffer()->getCapacity(), 4 * cLabels * 4 * 6);
  EXPECT_LE(frames->getPrimitive()->getVertexBuffer(0)->getCapacity(), 4 * cLabels * 4);
  EXPECT_LE(anchors->getPrimitive()->getVertexBuffer(0)->getCapacity(), 4 * cLabels * 2);
  // What is drawn is what a batcher given only the last round draws.
  const std::vector<uint8_t> pixels = draw(batcher);
  OvTextBatcher fresh(0.0f, OvTextBatcher::eNoTextureUpdate);
  for (OvText* t : labels)
    ASSERT_NE(fresh.addText(t, style), nullptr);
  EXPECT_EQ(pixels, draw(fresh));
  EXPECT_GT(countInked(pixels), 20u);
}

// The records are found by their text through the table's growth and removals in random order
// (the places of removed records refilled), and records handed out stay where they were.
TEST_F(OvTextBatcherTest, RecordsAreFoundByTheirTextThroughGrowthAndRemovalsInRandomOrder)
{
  const unsigned cLabels = 700;
  std::vector<OvText*> labels;
  for (unsigned i = 0; i < cLabels; ++i)
    labels.push_back(text("T" + std::to_string(i), -0.9 + (i % 50) * 0.03, -0.9 + (i / 50) * 0.1));
  // In the automatic mode the batcher decides itself whether it uses data textures, so the check
  // below asks usesTextures() before it looks at rows.
  OvTextBatcher batcher(0.0f, OvTextBatcher::eAutomaticTextureUpdate);
  std::vector<const OvTextBatcher::Info*> infos;
  for (OvText* t : labels)
    infos.push_back(batcher.addText(t, OvTextBatcher::TextStyle()));
  std::vector<unsigned> order(cLabels);
  for (unsigned i = 0; i < cLabels; ++i)
    order[i] = i;
  // The fixed seed gives the same order in every run with one standard library, so a failure can
  // be repeated.
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  std::vector<bool> live(cLabels, true);
  // Compares the batcher with the two mirrors kept by the test: live says which labels it should
  // hold, infos which record each of them got. A fatal failure in here leaves only this lambda,
  // and the test goes on to its next step.
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    unsigned count = 0;
    // One flag per texture row, to find two living texts that share one. Rows stay below cLabels
    // because freed rows are given out again and never more than 700 texts live at once.
    std::vector<bool> rows(cLabels, false);
    for (unsigned i = 0; i < cLabels; ++i) {
      const OvTextBatcher::Info* info = batcher.getInfo(labels[i]);
      if (!live[i]) {
        EXPECT_EQ(info, nullptr) << "text " << i;
        continue;
      }
      ++count;
      ASSERT_NE(info, nullptr) << "text " << i;
      EXPECT_EQ(info, infos[i]) << "text " << i;
      EXPECT_EQ(info->mText, labels[i]) << "text " << i;
      // Adding a text that is already there must return null and change nothing. Doing this for
      // every living label inside the check would also upset the count below if a duplicate were
      // taken in.
      EXPECT_EQ(batcher.addText(labels[i], OvTextBatcher::TextStyle()), nullptr) << "text " << i;
      if (batcher.usesTextures()) {
        ASSERT_LT(info->mTextureID, cLabels);
        EXPECT_FALSE(rows[info->mTextureID]) << "text " << i << " shares its texture row";
        rows[info->mTextureID] = true;
      }
    }
    EXPECT_EQ(batcher.getNbTexts(), count);
  };
  check("all added");
  for (unsigned n = 0; n < cLabels / 2; ++n) {
    batcher.removeText(labels[order[n]]);
    live[order[n]] = false;
    // Removing again changes nothing.
    batcher.removeText(labels[order[n]]);
  }
  check("half removed");
  // The labels added again are the first 175 of the 350 removed, which gives 525 living ones.
  // Their entries in infos are replaced, since a text that comes back gets a record handed out
  // anew; the records of the texts that stayed must not have moved.
  for (unsigned n = 0; n < cLabels / 4; ++n) {
    const unsigned i = order[n];
    infos[i] = batcher.addText(labels[i], OvTextBatcher::TextStyle());
    ASSERT_NE(infos[i], nullptr);
    live[i] = true;
  }
  check("a quarter added again");
  for (unsigned i = 0; i < cLabels; ++i)
    if (live[i]) {
      batcher.removeText(labels[i]);
      live[i] = false;
    }
  check("all removed");
}

// What a check after removals may make: texts of the test's font, and drawings.
struct RemovalTools
{
  // The checks in the table below are lambdas without captures and cannot reach the fixture, so
  // its text() and draw() are passed in here. Texts made through mText are released by the fixture
  // like any others.
  std::function<OvText*(const std::string&)> mText;
  std::function<std::vector<uint8_t>(const OvTextBatcher&)> mDraw;
};

// One kind of call to make first after the removals. mCheck is a plain function pointer, so a case
// can use only what it is given as arguments. A case that tests a particular call must make it
// before any other call on the batcher, or that other call would be the one tested.
struct RemovalThenCallCase
{
  const char* mName;
  // Called right after the removals, with the removed texts in their order and the living.
  void (*mCheck)(const RemovalTools& tools, OvTextBatcher& batcher, const std::vector<OvText*>& removed,
                 const std::vector<OvText*>& living, const std::vector<const OvTextBatcher::Info*>& removedInfos);
};

// Removed texts are gone for whatever call comes next, as if each removal were made at once:
// records, counts, additions, texture rows, batch entries, regeneration and the drawing.
TEST_F(OvTextBatcherTest, RemovedTextsAreGoneForWhicheverCallComesNext)
{
  const RemovalThenCallCase cases[] = {
      {"records",
       [](const RemovalTools&, OvTextBatcher& batcher, const std::vector<OvText*>& removed,
          const std::vector<OvText*>& living, const std::vector<const OvTextBatcher::Info*>&) {
         for (OvText* t : removed)
           EXPECT_EQ(batcher.getInfo(t), nullptr);
         for (OvText* t : living) {
           ASSERT_NE(batcher.getInfo(t), nullptr);
           EXPECT_EQ(batcher.getInfo(t)->mText, t);
         }
       }},
      {"count",
       [](const RemovalTools&, OvTextBatcher& batcher, const std::vector<OvText*>&, const std::vector<OvText*>& living,
          const std::vector<const OvTextBatcher::Info*>&) {
         EXPECT_EQ(batcher.getNbTexts(), unsigned(living.size()));
       }},
      {"additions",
       [](const RemovalTools&, OvTextBatcher& batcher, const std::vector<OvText*>& removed,
          const std::vector<OvText*>& living, const std::vector<const OvTextBatcher::Info*>&) {
         // A living text is refused and a removed one is accepted. With the 16 removals made
         // below, 24 of the 40 labels live, and the count becomes 25.
         EXPECT_EQ(batcher.addText(living.front(), OvTextBatcher::TextStyle()), nullptr);
         EXPECT_NE(batcher.addText(removed.back(), OvTextBatcher::TextStyle()), nullptr);
         EXPECT_EQ(batcher.getNbTexts(), unsigned(living.size() + 1));
       }},
      {"texture rows, last removed first reused",
       [](const RemovalTools& tools, OvTextBatcher& batcher, const std::vector<OvText*>&, const std::vector<OvText*>&,
          const std::vector<const OvTextBatcher::Info*>& removedInfos) {
         // The rows the removals freed, read before the records were cleared.
         std::vector<uint16_t> rows;
         for (const OvTextBatcher::Info* info : removedInfos)
           rows.push_back(info->mTextureID);
         // The rows are copied out of the removed records before the first addition, because from
         // then on the batcher may use those records again. Addition 0 must get the row of the
         // text removed last, addition 1 that of the one before it.
         for (size_t n = 0; n < 3; ++n) {
           const OvTextBatcher::Info* info = batcher.addText(tools.mText("new"), OvTextBatcher::TextStyle());
           ASSERT_NE(info, nullptr);
           EXPECT_EQ(info->mTextureID, rows[rows.size() - 1 - n]) << "addition " << n;
         }
       }},
      {"batch entries",
       [](const RemovalTools&, OvTextBatcher& batcher, const std::vector<OvText*>&, const std::vector<OvText*>& living,
          const std::vector<const OvTextBatcher::Info*>&) {
         ASSERT_NE(batcher.getFrameBatch(), nullptr);
         EXPECT_EQ(batcher.getFrameBatch()->mBatcher->getNbEntries(), unsigned(living.size()));
       }},
      {"a removed record reads cleared",
       [](const RemovalTools&, OvTextBatcher& batcher, const std::vector<OvText*>&, const std::vector<OvText*>&,
          const std::vector<const OvTextBatcher::Info*>& removedInfos) {
         OvTextBatcher::TextStyle style;
         style.mBackgroundEnabled = true;
         // The last removed, the one a queue of removals would still hold.
         EXPECT_FALSE(batcher.canRegenerate(removedInfos.back(), style));
         // The fields are read only after canRegenerate: reading a field runs no code of the
         // batcher, whereas a call on it must first bring the record up to date.
         EXPECT_EQ(removedInfos.back()->mText, nullptr);
         EXPECT_EQ(removedInfos.back()->mFrameEntry, nullptr);
       }},
      {"drawing",
       [](const RemovalTools& tools, OvTextBatcher& batcher, const std::vector<OvText*>&,
          const std::vector<OvText*>& living, const std::vector<const OvTextBatcher::Info*>&) {
         // The two batchers hand out different texture rows, so it is the picture that is compared
         // and not their data. The living texts are added here in their first order, which the
         // removals must have kept.
         OvTextBatcher fresh(0.0f, OvTextBatcher::eForceTextureUpdate);
         OvTextBatcher::TextStyle style;
         style.mBackgroundEnabled = true;
         for (OvText* t : living)
           ASSERT_NE(fresh.addText(t, style), nullptr);
         EXPECT_EQ(tools.mDraw(batcher), tools.mDraw(fresh));
       }},
  };
  const RemovalTools tools{[this](const std::string& string) { return text(string); },
                           [this](const OvTextBatcher& batcher) { return draw(batcher); }};
  const unsigned cLabels = 40;
  for (const RemovalThenCallCase& row : cases) {
    SCOPED_TRACE(row.mName);
    std::vector<OvText*> labels;
    for (unsigned i = 0; i < cLabels; ++i)
      labels.push_back(text("R" + std::to_string(i), -0.8 + (i % 8) * 0.2, -0.8 + (i / 8) * 0.3));
    OvText* stranger = text("never added");
    OvTextBatcher batcher(0.0f, OvTextBatcher::eForceTextureUpdate);
    OvTextBatcher::TextStyle style;
    style.mBackgroundEnabled = true;
    for (OvText* t : labels)
      ASSERT_NE(batcher.addText(t, style), nullptr);
    std::vector<OvText*> removed;
    std::vector<OvText*> living;
    // i * 7 % 5 is below 2 when i % 5 is 0 or 3, so labels 0, 3, 5, 8 and so on go: 16 removed and
    // 24 living, mixed through the whole range.
    for (unsigned i = 0; i < cLabels; ++i)
      ((i * 7) % 5 < 2 ? removed : living).push_back(labels[i]);
    std::shuffle(removed.begin(), removed.end(), std::mt19937(3));
    // The records have to be fetched before the removals, since getInfo answers null for a removed
    // text. They are in the order of removal, which the case of the texture rows depends on.
    std::vector<const OvTextBatcher::Info*> removedInfos;
    for (OvText* t : removed)
      removedInfos.push_back(batcher.getInfo(t));
    // Removals with repeats and texts never added between them, far more than the batcher holds.
    for (OvText* t : removed) {
      // Each removed text causes 22 calls, two for itself and 20 for a text never added, which
      // makes 352 calls for a batcher of 40 texts. Whatever the batcher remembers of removals must
      // neither overflow nor count a text twice.
      batcher.removeText(t);
      batcher.removeText(t);
      for (unsigned n = 0; n < 20; ++n)
        batcher.removeText(stranger);
    }
    batcher.removeText(nullptr);
    row.mCheck(tools, batcher, removed, living, removedInfos);
  }
}

// The bytes of vertices [first, first + count) of a batcher's primitive.
std::vector<unsigned char> vertexBytes(const OvPrimitiveBatcher& batcher, uint32_t first, uint32_t count)
{
  // The result is a copy, so takeRow can clear values in it without touching the batcher. The
  // range must lie within the used vertices, as nothing here checks it.
  const OvVertexBuffer* vertices = batcher.getPrimitive()->getVertexBuffer(0);
  const size_t size = vertices->getVertexSize();
  const unsigned char* data = vertices->getDataBuffer().getPointer()->getData();
  return std::vector<unsigned char>(data + first * size, data + (first + count) * size);
}

// The values are absolute vertex numbers. They can be compared between two batchers only for
// entries with the same start vertex, which the caller checks first.
std::vector<uint32_t> indexValues(const OvPrimitiveBatcher& batcher, uint32_t first, uint32_t count)
{
  std::vector<uint32_t> values;
  for (uint32_t i = first; i < first + count; ++i)
    values.push_back(batcher.getPrimitive()->getIndexBuffer()->getIndex(i));
  return values;
}

// Checks that every vertex of the entry holds the text's texture row at byte `at` (with data
// textures), then clears it there: the rows two batchers hand out differ, the rest must not.
void takeRow(std::vector<unsigned char>& bytes, size_t vertexSize, int at, uint16_t row)
{
  // Without a texture row nothing is cleared, and the bytes of the two batchers are then compared
  // whole.
  if (row == OvTextBatcher::cNoTextureID || at < 0)
    return;
  // The row is stored in the vertex as a float, so row 7 is found as 7.0f. It is checked before it
  // is cleared; otherwise a wrong row would disappear from the comparison that follows.
  for (size_t v = 0; v + vertexSize <= bytes.size(); v += vertexSize) {
    float id = 0.0f;
    std::memcpy(&id, bytes.data() + v + size_t(at), 4);
    EXPECT_EQ(id, float(row));
    std::memset(bytes.data() + v + size_t(at), 0, 4);
  }
}

// A removal pattern. The place counts the living labels from the oldest to the newest at the time
// of the round, so one label can have another place in each round.
struct KeptRoundsCase
{
  const char* mName;
  // Which of the live labels, in the order they came, a round removes (by their place).
  bool (*mRemoves)(unsigned place, unsigned round);
};

// A batcher kept through rounds of labels coming and going, never drawn, holds exactly what a
// batcher given only its living labels in the same order holds: the same entries, vertices,
// indices, ranges, regions and data-texture rows (up to which rows were handed out).
TEST_F(OvTextBatcherTest, AKeptBatcherHoldsWhatAFreshOneGivenItsLivingLabelsHolds)
{
  // The patterns reach compaction in different ways. The second takes places 0, 2, 4 in one round
  // and 1, 3, 5 in the next; the third takes 0, 3, 6 and so on; the last takes 0, 7, 14 in round 0
  // and 4, 11, 18 in round 1, which leaves long runs to be moved together.
  const KeptRoundsCase cases[] = {
      {"every label removed each round", [](unsigned, unsigned) { return true; }},
      {"every other label removed", [](unsigned place, unsigned round) { return (place + round) % 2 == 0; }},
      {"the first third removed, the oldest ones", [](unsigned place, unsigned) { return place % 3 == 0; }},
      {"one label in seven removed", [](unsigned place, unsigned round) { return (place * 5 + round) % 7 == 0; }},
  };
  const unsigned cLabels = 90;
  const unsigned cRounds = 7;
  std::vector<OvText*> labels;
  // Spaces and a newline give glyph-less codes and a second line.
  for (unsigned i = 0; i < cLabels; ++i)
    labels.push_back(
        text(i % 11 == 0 ? "a b\nCd" : "L" + std::to_string(i * 37), -0.8 + (i % 9) * 0.2, -0.8 + (i / 9) * 0.16));
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  style.mBorderSize = 1.0f;
  style.mAnchorLineSize = 1.0f;
  style.mFontColor = rgba(10, 20, 30, 255);
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate})
    for (const KeptRoundsCase& row : cases) {
      SCOPED_TRACE(std::string(row.mName) +
                   (mode == OvTextBatcher::eNoTextureUpdate ? ", vertex attributes" : ", data textures"));
      OvTextBatcher kept(0.0f, mode);
      // The living labels in the order of their additions. This is the order the entries must have
      // in the batches, and the order in which the fresh batcher gets them.
      std::vector<OvText*> live;
      std::mt19937 random(5);
      for (unsigned round = 0; round < cRounds; ++round) {
        std::vector<OvText*> coming;
        // The labels not living now all come back, in a random order, so every round starts with
        // all 90 and ends with what its pattern leaves.
        for (OvText* t : labels)
          if (std::find(live.begin(), live.end(), t) == live.end())
            coming.push_back(t);
        std::shuffle(coming.begin(), coming.end(), random);
        for (OvText* t : coming) {
          ASSERT_NE(kept.addText(t, style), nullptr);
          live.push_back(t);
        }
        std::vector<OvText*> going;
        std::vector<OvText*> staying;
        for (unsigned place = 0; place < live.size(); ++place)
          (row.mRemoves(place, round) ? going : staying).push_back(live[place]);
        // The order in which texts are removed is random and must not influence the result; only
        // the order of those that stay counts, and staying keeps it.
        std::shuffle(going.begin(), going.end(), random);
        for (OvText* t : going)
          kept.removeText(t);
        live = staying;
      }
      // A last few come, behind the survivors.
      for (unsigned i = 0; i < 5; ++i)
        if (std::find(live.begin(), live.end(), labels[i]) == live.end()) {
          ASSERT_NE(kept.addText(labels[i], style), nullptr);
          live.push_back(labels[i]);
        }
      OvTextBatcher fresh(0.0f, mode);
      for (OvText* t : live)
        ASSERT_NE(fresh.addText(t, style), nullptr);
      ASSERT_EQ(kept.getNbTexts(), unsigned(live.size()));

      // The batches are listed in the same order as the entries of a record further down: glyphs,
      // frames, anchor lines. The index b ties the two lists together.
      const OvTextBatcher::PrimitiveBatch* keptBatches[3] = {kept.getFontBatch(mFont->getFontFormat()),
                                                             kept.getFrameBatch(), kept.getAnchorBatch()};
      const OvTextBatcher::PrimitiveBatch* freshBatches[3] = {fresh.getFontBatch(mFont->getFontFormat()),
                                                              fresh.getFrameBatch(), fresh.getAnchorBatch()};
      for (unsigned b = 0; b < 3; ++b) {
        ASSERT_NE(keptBatches[b], nullptr);
        const OvPrimitiveBatcher& k = *keptBatches[b]->mBatcher;
        const OvPrimitiveBatcher& f = *freshBatches[b]->mBatcher;
        EXPECT_EQ(k.getNbEntries(), f.getNbEntries()) << "batch " << b;
        EXPECT_EQ(k.getNbUsedVertices(), f.getNbUsedVertices()) << "batch " << b;
        EXPECT_EQ(k.getNbUsedIndices(), f.getNbUsedIndices()) << "batch " << b;
        // The range is what a draw covers, so it has to follow the removals even though nothing is
        // drawn before this comparison.
        EXPECT_EQ(k.getPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(),
                  f.getPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices())
            << "batch " << b;
      }
      const OvImage* keptImages[3] = {imageOf(kept.getPositionTexture()), imageOf(kept.getColorTexture()),
                                      imageOf(kept.getDeclutterTexture())};
      const OvImage* freshImages[3] = {imageOf(fresh.getPositionTexture()), imageOf(fresh.getColorTexture()),
                                       imageOf(fresh.getDeclutterTexture())};
      // Bytes of one text's row in the position, colour and declutter images: 3 floats, 5 colours
      // of 4 bytes, 4 floats.
      const size_t rowBytes[3] = {12, 20, 16};
      for (unsigned n = 0; n < live.size(); ++n) {
        const OvTextBatcher::Info* k = kept.getInfo(live[n]);
        const OvTextBatcher::Info* f = fresh.getInfo(live[n]);
        ASSERT_NE(k, nullptr);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(k->mRegion, f->mRegion) << "text " << n;
        // The labels have one font, a border and an anchor line, so all three entries must exist.
        const OvPrimitiveBatcher::Entry* keptEntries[3] = {k->mTextEntries[0], k->mFrameEntry, k->mAnchorEntry};
        const OvPrimitiveBatcher::Entry* freshEntries[3] = {f->mTextEntries[0], f->mFrameEntry, f->mAnchorEntry};
        for (unsigned b = 0; b < 3; ++b) {
          ASSERT_NE(keptEntries[b], nullptr);
          ASSERT_NE(freshEntries[b], nullptr);
          const OvPrimitiveBatcher::Entry& ke = *keptEntries[b];
          const OvPrimitiveBatcher::Entry& fe = *freshEntries[b];
          EXPECT_EQ(ke.mStartVertex, fe.mStartVertex) << "text " << n << " batch " << b;
          EXPECT_EQ(ke.mNbVertices, fe.mNbVertices) << "text " << n << " batch " << b;
          EXPECT_EQ(ke.mStartIndex, fe.mStartIndex) << "text " << n << " batch " << b;
          EXPECT_EQ(ke.mNbIndices, fe.mNbIndices) << "text " << n << " batch " << b;
          const OvPrimitiveBatcher& kb = *keptBatches[b]->mBatcher;
          const OvPrimitiveBatcher& fb = *freshBatches[b]->mBatcher;
          std::vector<unsigned char> kv = vertexBytes(kb, ke.mStartVertex, ke.mNbVertices);
          std::vector<unsigned char> fv = vertexBytes(fb, fe.mStartVertex, fe.mNbVertices);
          // The texture row: attribute 1 of a glyph vertex, the second float of a frame's, the
          // last float of an anchor line's attribute 0.
          const OvVertexFormat* format = kb.getPrimitive()->getVertexBuffer(0)->getVertexFormat();
          // The place of the row value differs by batch, and it has to be known because the two
          // batchers number their rows differently. Byte 12 is the fourth float of an anchor
          // line's first attribute; in a frame the value lies 4 bytes into attribute 1. In the
          // mode without textures takeRow does nothing with it.
          const int at = b == 2 ? 12
                                : format->getAttributeOffset(
                                      static_cast<OvAttributeFormat::OvAttributeType>(OvAttributeFormat::eUser0 + 1)) +
                                      (b == 1 ? 4 : 0);
          takeRow(kv, kb.getVertexSize(), at, k->mTextureID);
          takeRow(fv, fb.getVertexSize(), at, f->mTextureID);
          EXPECT_EQ(kv, fv) << "text " << n << " batch " << b;
          EXPECT_EQ(indexValues(kb, ke.mStartIndex, ke.mNbIndices), indexValues(fb, fe.mStartIndex, fe.mNbIndices))
              << "text " << n << " batch " << b;
        }
        if (mode == OvTextBatcher::eForceTextureUpdate)
          for (unsigned image = 0; image < 3; ++image) {
            ASSERT_NE(keptImages[image], nullptr);
            // Each batcher is read at its own row for the same text, so the contents must agree
            // while the row numbers may not. Row 7 of the colour image, for example, starts at
            // byte 140.
            const unsigned char* kr = keptImages[image]->getData() + k->mTextureID * rowBytes[image];
            const unsigned char* fr = freshImages[image]->getData() + f->mTextureID * rowBytes[image];
            EXPECT_EQ(std::vector<unsigned char>(kr, kr + rowBytes[image]),
                      std::vector<unsigned char>(fr, fr + rowBytes[image]))
                << "text " << n << " image " << image;
          }
      }
      EXPECT_EQ(draw(kept), draw(fresh));
    }
}

// The quads of codes without geometry read zero (degenerate) even where the room was used by
// texts removed before, and the glyphs around them are drawn as a fresh batcher draws them.
TEST_F(OvTextBatcherTest, CodesWithoutGeometryLeaveZeroQuadsInRoomUsedBefore)
{
  // A font of the printable codes only: the others have no geometry.
  OvFont::OvFontParameter parameter;
  parameter.mStartIndex = 32;
  parameter.mEndIndex = 126;
  parameter.mTextureSize = 256;
  OvHeldObject<OvFont> font(
      OvFont::create(*OvFontFormat::create("Arial", -15, OvFontFormat::eTextured, false, false), parameter));
  ASSERT_NE(font.get(), nullptr);
  // Eight codes, of which 0x01, the tab and 0xC9 lie outside the font's range of 32 to 126. The
  // space after each hexadecimal escape also ends it; a letter from A to F there would become part
  // of the number.
  const std::string string = "A\x01 B\t\xC9 C";
  unsigned nbWithout = 0;
  for (char c : string) {
    const OvPolygonBuffer* glyph = font->getPolygonBuffer(uint32_t(static_cast<unsigned char>(c)), 0);
    // A code can be without geometry in two ways, with no polygon buffer or with one that has no
    // ranges, and both count. The cast to unsigned char matters for 0xC9, which is negative where
    // char is signed and would turn into a huge code.
    nbWithout += glyph == nullptr || glyph->getNbPolygonIndexRanges() == 0 ? 1 : 0;
  }
  ASSERT_GE(nbWithout, 2u) << "the font draws every code of the text";
  std::vector<OvText*> before;
  // Eight or nine glyphs per text, 30 texts for three rounds, leave old glyph data in the room the
  // probe gets later. Without them the zeros could simply be those of new memory.
  for (unsigned i = 0; i < 30; ++i)
    before.push_back(text("WWWWWWW" + std::to_string(i), -0.5 + i * 0.03, 0.2));
  OvText* probe = text(string, 0.0, -0.3);
  for (OvText* t : before)
    t->setFont(font.get(), 0);
  probe->setFont(font.get(), 0);
  OvTextBatcher::TextStyle style;
  style.mBackgroundEnabled = true;
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    SCOPED_TRACE(mode == OvTextBatcher::eNoTextureUpdate ? "vertex attributes" : "data textures");
    OvTextBatcher batcher(0.0f, mode);
    for (unsigned round = 0; round < 3; ++round) {
      for (OvText* t : before)
        ASSERT_NE(batcher.addText(t, style), nullptr);
      for (OvText* t : before)
        batcher.removeText(t);
    }
    ASSERT_NE(batcher.addText(probe, style), nullptr);
    const OvTextBatcher::Info* info = batcher.getInfo(probe);
    const OvPrimitiveBatcher& glyphs = *batcher.getFontBatch(font->getFontFormat())->mBatcher;
    const OvPrimitiveBatcher::Entry& entry = *info->mTextEntries[0];
    ASSERT_EQ(entry.mNbVertices, 4u * string.size());
    const std::vector<unsigned char> bytes = vertexBytes(glyphs, entry.mStartVertex, entry.mNbVertices);
    const std::vector<uint32_t> indices = indexValues(glyphs, entry.mStartIndex, entry.mNbIndices);
    const size_t size = glyphs.getVertexSize();
    unsigned nbZero = 0;
    // Every code of the string has its own quad, drawn or not, so quad q belongs to code q, with
    // its vertices from q * 4 and its indices from q * 6. Leaving out the quads without geometry
    // would shift all those behind them.
    for (unsigned q = 0; q < string.size(); ++q) {
      const OvPolygonBuffer* glyph = font->getPolygonBuffer(uint32_t(static_cast<unsigned char>(string[q])), 0);
      if (glyph != nullptr && glyph->getNbPolygonIndexRanges() > 0)
        continue;
      ++nbZero;
      // All bytes of the four vertices must be zero, colour or texture row included, and the six
      // indices must be 0 rather than the quad's own vertex numbers.
      const auto first = bytes.begin() + std::ptrdiff_t(q * 4 * size);
      EXPECT_TRUE(std::all_of(first, first + std::ptrdiff_t(4 * size), [](unsigned char b) { return b == 0; }))
          << "quad " << q;
      EXPECT_TRUE(std::all_of(indices.begin() + q * 6, indices.begin() + q * 6 + 6, [](uint32_t i) { return i == 0; }))
          << "quad " << q;
    }
    EXPECT_EQ(nbZero, nbWithout);
    OvTextBatcher fresh(0.0f, mode);
    ASSERT_NE(fresh.addText(probe, style), nullptr);
    const std::vector<uint8_t> pixels = draw(batcher);
    EXPECT_EQ(pixels, draw(fresh));
    EXPECT_GT(countInked(pixels), 20u);
  }
}

// Two labels of one font format share a batch, and a label's glyphs can be rewritten in their
// place only while the number of glyphs and the wish for a frame stay the same.
TEST_F(OvTextBatcherTest, LabelsShareOneGlyphBatchPerFormatAndRegenerateInPlace)
{
  OvTextBatcher batcher(0.0f, OvTextBatcher::eNoTextureUpdate);
  OvTextBatcher::TextStyle style;
  // Anchors in clip space: above and below the centre.
  OvText* first = text("Hello", 0, 0.4);
  OvText* second = text("Hi", 0, -0.4);
  const OvTextBatcher::Info* one = batcher.addText(first, style);
  batcher.addText(second, style);
  EXPECT_EQ(batcher.getNbFontBatches(), 1u);
  const unsigned both = countInked(draw(batcher));
  batcher.removeText(second);
  const unsigned hello = countInked(draw(batcher));
  EXPECT_GT(both, hello);
  EXPECT_GT(hello, 20u);

  // Hallo has five glyphs like Hello, so the entry's room fits exactly. With the four glyphs of
  // Hall it would not, and the text has to be removed and added again instead.
  first->setText("Hallo");
  EXPECT_TRUE(batcher.canRegenerate(one, style));
  batcher.regenerate(one, style);
  EXPECT_GT(countInked(draw(batcher)), 20u);
  first->setText("Hall");
  EXPECT_FALSE(batcher.canRegenerate(one, style)) << "another count of glyphs";
  // The text goes back to five glyphs as well, so that only the border can be the reason for the
  // refusal: the record has no frame entry to rewrite.
  style.mBorderSize = 1.0f;
  first->setText("Hallo");
  EXPECT_FALSE(batcher.canRegenerate(one, style)) << "a frame asked for";
}

// A UTF-8 label draws what the same letters as Latin-1 bytes draw, in either mode of the
// per-text values: one quad per character. A label rewritten with as many characters, of
// more bytes, is regenerated in place and draws as a fresh one.
TEST_F(OvTextBatcherTest, UtfEightLabelsDrawTheLettersTheyCode)
{
  // Each pair is the same letters in both codings. In the first, the bytes C3 A4 give (0x03 << 6)
  // + 0x24 = 0xE4, the single byte of the Latin-1 string. That single byte is no complete UTF-8
  // sequence before an l and is drawn as the letter itself. The last pair has a newline between
  // coded letters.
  const struct
  {
    const char* utf8;
    const char* latin1;
  } pairs[] = {
      {"H\xC3\xA4llo", "H\xE4llo"},
      {"\xC3\x89t\xC3\xA9", "\xC9t\xE9"},
      {"\xC3\x84\n\xC3\x96\xC3\x9C", "\xC4\n\xD6\xDC"},
  };
  for (const auto mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(testing::Message() << pair.latin1 << ", mode " << int(mode));
      OvTextBatcher::TextStyle style;
      OvTextBatcher latin1Batcher(0.0f, mode);
      latin1Batcher.addText(text(pair.latin1), style);
      const std::vector<uint8_t> expected = draw(latin1Batcher);
      ASSERT_GT(countInked(expected), 20u);
      OvTextBatcher utf8Batcher(0.0f, mode);
      utf8Batcher.addText(text(pair.utf8), style);
      EXPECT_TRUE(draw(utf8Batcher) == expected) << "added";

      // The same count of characters in fewer bytes, then the UTF-8 letters again.
      OvText* rewritten = text(pair.latin1);
      OvTextBatcher regenerated(0.0f, mode);
      const OvTextBatcher::Info* info = regenerated.addText(rewritten, style);
      // For the first pair the text stays at 5 characters while its bytes go from 5 to 6. Whether
      // it fits in place must therefore be decided by characters, since a count of bytes would
      // refuse it.
      rewritten->setText(pair.utf8);
      ASSERT_TRUE(regenerated.canRegenerate(info, style));
      regenerated.regenerate(info, style);
      EXPECT_TRUE(draw(regenerated) == expected) << "regenerated";
    }
  }
}

// A glyph batch is made by the font of the first text of its format; a later text of that
// format drawn with a font object of its own keeps its colours when its glyphs are rewritten.
TEST_F(OvTextBatcherTest, ATextRegeneratedInABatchMadeByAnotherFontKeepsItsColours)
{
  // A second font object of the same format. The checks below make sure that it really is another
  // object and that the formats are equal, without which the two texts would not share a batch and
  // the test would show nothing.
  OvHeldObject<OvFont> other(createWhiteTexturedFont(-16));
  ASSERT_NE(other.get(), nullptr);
  ASSERT_NE(other.get(), mFont.get());
  ASSERT_EQ(other->getFontFormat(), mFont->getFontFormat());
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    SCOPED_TRACE(mode);
    OvTextBatcher batcher(0.0f, mode);
    OvTextBatcher::TextStyle style;
    OvText* maker = text("Hello", 0, 0.4);
    OvText* label = text("Hello", 0, -0.4);
    label->setFont(other.get(), 0);
    // The maker must be added first, so that the batch is made by the fixture's font and the label
    // joins it with its own.
    batcher.addText(maker, style);
    const OvTextBatcher::Info* info = batcher.addText(label, style);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(batcher.getNbFontBatches(), 1u);
    // With the maker gone, the pixel counts below are those of the label alone. The batch lives on
    // because the label still has an entry in it.
    batcher.removeText(maker);
    const unsigned drawn = countInked(draw(batcher));
    EXPECT_GT(drawn, 20u);

    label->setText("Hallo");
    ASSERT_TRUE(batcher.canRegenerate(info, style));
    batcher.regenerate(info, style);
    const unsigned regenerated = countInked(draw(batcher));
    // Hello and Hallo cover about the same area, so half and twice the first count are wide enough
    // for the change of a letter and still catch glyphs that lost their colour or were filled.
    EXPECT_GT(regenerated, drawn / 2);
    EXPECT_LT(regenerated, drawn * 2);
    batcher.removeText(label);
  }
}

// A font format drawn as one text's main font and as another's second (outline) font draws
// each in its own pass and colour, whichever text came first.
TEST_F(OvTextBatcherTest, AFormatUsedForMainAndOutlineGlyphsDrawsEachInItsColour)
{
  OvHeldObject<OvFont> smaller(createWhiteTexturedFont(-12));
  ASSERT_NE(smaller.get(), nullptr);
  ASSERT_NE(smaller->getFontFormat(), mFont->getFontFormat());
  OvTextBatcher::TextStyle style;
  style.mFontColor = rgba(255, 0, 0, 255);
  style.mOutlineColor = rgba(0, 255, 0, 255);
  // Red and green pixels of the upper (y at or above the middle) or the lower half.
  const auto count = [](const std::vector<uint8_t>& pixels, bool upper, bool red) {
    unsigned found = 0;
    // Row 0 is the bottom, so the upper half starts at cHeight / 2. Only clear red or green
    // counts; edge pixels in which the two colours blend are left out by the limit on the other
    // channel.
    for (unsigned y = upper ? cHeight / 2 : 0; y < (upper ? cHeight : cHeight / 2); ++y)
      for (unsigned x = 0; x < cWidth; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * cWidth + x) * 4];
        found += (red ? p[0] > 128 && p[1] < 64 : p[1] > 128 && p[0] < 64) ? 1u : 0u;
      }
    return found;
  };
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate})
    for (bool outlinedFirst : {true, false}) {
      SCOPED_TRACE(std::string(mode == OvTextBatcher::eNoTextureUpdate ? "vertex colours" : "data textures") +
                   (outlinedFirst ? ", outlined text first" : ", plain text first"));
      OvTextBatcher batcher(0.0f, mode);
      // Upper: the test's font alone. Lower: the smaller font over the test's font.
      OvText* plain = text("Hello", 0, 0.5);
      OvText* outlined = text("Hello", 0, -0.5);
      // The fixture's font is now the main font of one text and the outline font of the other. One
      // format has two roles here, and the colour must follow the role and not the format.
      outlined->setFont(smaller.get(), 0);
      outlined->setFont(mFont.get(), 1);
      for (OvText* label :
           outlinedFirst ? std::vector<OvText*>{outlined, plain} : std::vector<OvText*>{plain, outlined})
        ASSERT_NE(batcher.addText(label, style), nullptr);
      const std::vector<uint8_t> pixels = draw(batcher);
      EXPECT_GT(count(pixels, true, true), 20u);
      // Exactly zero, since one green pixel in the upper half would mean that the plain text's
      // glyphs were also drawn in the outline pass.
      EXPECT_EQ(count(pixels, true, false), 0u) << "the plain text has no outline";
      EXPECT_GT(count(pixels, false, true), 20u);
      EXPECT_GT(count(pixels, false, false), 20u) << "the larger outline shows around the smaller glyphs";
      batcher.removeText(plain);
      batcher.removeText(outlined);
    }
}

// A label of two lines of H: its last line's baseline rests on the anchor moved by the
// vertical alignment, the first line lies the line step above it, and the lower line starts
// the justification's part of the difference of their widths further right.
TEST_F(OvTextBatcherTest, LinesOfALabelStackUpFromTheAnchorAndFollowTheJustification)
{
  struct OvRow
  {
    float justification;
    float lineSpacing;
    float verticalAlignment;
  };
  // The first three rows change only the justification, the fourth the line spacing and the last
  // the vertical alignment, so a failing row points to one of the three.
  const OvRow rows[] = {
      {0.0f, 1.1f, 0.5f}, {0.5f, 1.1f, 0.5f}, {1.0f, 1.1f, 0.5f}, {0.5f, 1.5f, 0.5f}, {0.0f, 1.1f, 0.25f}};
  // The inked extent of the rows [fromRow, toRow).
  struct OvExtent
  {
    // An extent without ink keeps these values, with left equal to cWidth. The checks that left is
    // below cWidth use this to make sure that both lines were found.
    int left = int(cWidth), bottom = int(cHeight), top = -1;
  };
  auto extent = [](const std::vector<uint8_t>& pixels, int fromRow, int toRow) {
    OvExtent e;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, int(cHeight)); ++y)
      for (int x = 0; x < int(cWidth); ++x) {
        const uint8_t* p = &pixels[(size_t(y) * cWidth + size_t(x)) * 4];
        if ((p[0] | p[1] | p[2]) == 0)
          continue;
        e.left = std::min(e.left, x);
        e.bottom = std::min(e.bottom, y);
        e.top = std::max(e.top, y);
      }
    return e;
  };
  // The two settings belong to the font object and not to the text or the style, so they are put
  // back after the loop.
  const float savedJustification = mFont->getTextJustification();
  const float savedSpacing = mFont->getLineSpacing();
  const int cy = int(cHeight / 2);
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate})
    for (const OvRow& row : rows) {
      SCOPED_TRACE(
          testing::Message() << (mode == OvTextBatcher::eNoTextureUpdate ? "vertex attributes" : "data textures")
                             << ", justification " << row.justification << ", line spacing " << row.lineSpacing
                             << ", vertical alignment " << row.verticalAlignment);
      mFont->setTextJustification(row.justification);
      mFont->setLineSpacing(row.lineSpacing);
      OvTextBatcher::TextStyle style;
      style.mHorizontalAlignment = 0.0f;
      style.mVerticalAlignment = row.verticalAlignment;
      OvText* label = text("HHHH\nH");
      const OvVec3<double> size = label->getSize();
      // size[1] serves as the height of one line. If it is 14 and the spacing 1.1, the step is
      // ceil(15.4) = 16 and the block 30 high. A vertical alignment of 0.25 then puts the last
      // baseline at floor(-0.25 * 30) = -8, 8 pixels below the centre; 0.5 puts it on the centre.
      const double step = std::ceil(size[1] * row.lineSpacing);
      const double blockHeight = size[1] + step;
      const double lastBaseline = cy + std::floor((row.verticalAlignment - 0.5) * blockHeight);
      OvTextBatcher batcher(0.0f, mode);
      ASSERT_NE(batcher.addText(label, style), nullptr);
      const std::vector<uint8_t> pixels = draw(batcher);
      EXPECT_TRUE(mReports.take().empty());
      // The canvas is cut one row below the expected baseline of the upper line, so that a
      // baseline off by one pixel still falls into the upper part. This needs letters without
      // descenders, which is why the label is made of H.
      const int split = int(lastBaseline + step) - 1;
      const OvExtent upper = extent(pixels, split, int(cHeight));
      const OvExtent lower = extent(pixels, 0, split);
      ASSERT_LT(upper.left, int(cWidth));
      ASSERT_LT(lower.left, int(cWidth));
      EXPECT_LT(lower.top, upper.bottom) << "the lines do not overlap";
      EXPECT_NEAR(lower.bottom, lastBaseline, 1.0);
      EXPECT_NEAR(upper.bottom - lower.bottom, step, 1.0);
      const float advance = label->getGlyphHorizontalAdvance('H');
      // The lines are four and one H wide, so they differ by three advances. For an advance of 12
      // and a justification of 0.5 the lower line starts floor(18) = 18 pixels further right. As
      // both lines begin with the same letter, the blank space at its left side cancels out.
      EXPECT_NEAR(lower.left - upper.left, std::floor(3.0 * advance * row.justification), 1.0);
      batcher.removeText(label);
    }
  mFont->setTextJustification(savedJustification);
  mFont->setLineSpacing(savedSpacing);
}

// Computes regions without a batcher, from the text's measured size and the style alone.
TEST_F(OvTextBatcherTest, RegionsFollowAlignmentAndMargins)
{
  OvText* label = text("Hi");
  const OvVec3<double> size = label->getSize();
  OvTextBatcher::TextStyle style;
  style.mBorderSize = 1.0f;
  // A negative horizontal margin is a fraction of the text's height, used for all four sides. For
  // a text of 18 by 14 the width is 2 * (1 + ceil((18 + 7) / 2)) = 28 and the height 2 * (1 +
  // ceil((14 + 7) / 2)) = 24. Rounding up half the extent before doubling keeps both even.
  style.mMarginX = -0.25f;
  style.mMarginY = 100.0f;
  const OvFoundation::OvRect<int> region = OvTextBatcher::getRegion(label, style);
  // Margins of a quarter of the height on every side, whatever the vertical margin says.
  EXPECT_EQ(region.getWidth(), 2 * (1 + int(std::ceil((size[0] + 0.5 * size[1]) / 2))));
  EXPECT_EQ(region.getHeight(), 2 * (1 + int(std::ceil((size[1] + 0.5 * size[1]) / 2))));
  style.mHorizontalAlignment = 0.0f;
  const OvFoundation::OvRect<int> left = OvTextBatcher::getRegion(label, style);
  // Going from the default alignment to 0 moves the origin by half the text's width, rounded down,
  // without the margins or the border: -9 for a width of 18.
  EXPECT_EQ(left.getOrigin()[0], region.getOrigin()[0] + int(std::floor(-0.5 * size[0])));
}

// Labels without glyphs (empty, only newlines) take no room and draw nothing, beside a label
// of one glyph or after it, in either mode of the label data.
TEST_F(OvTextBatcherTest, LabelsWithoutGlyphsDrawNothingBesideOthers)
{
  OvTextBatcher::TextStyle style;
  style.mBorderSize = 0.0f;
  style.mBackgroundEnabled = false;
  style.mAnchorLineSize = 0.0f;
  const char* const empties[] = {"", "\n", "\n\n"};
  for (OvTextBatcher::TextureUpdateMode mode : {OvTextBatcher::eNoTextureUpdate, OvTextBatcher::eForceTextureUpdate}) {
    SCOPED_TRACE(mode == OvTextBatcher::eNoTextureUpdate ? "vertex attributes" : "data textures");
    // The picture of the one visible label alone is the measure for the mixed batcher, whose
    // labels without glyphs must not add or shift a single pixel.
    OvTextBatcher alone(0.0f, mode);
    OvText* one = text("W", 0.1, 0.0);
    ASSERT_NE(alone.addText(one, style), nullptr);
    const std::vector<uint8_t> expected = draw(alone);
    ASSERT_GT(countInked(expected), 10u);
    alone.removeText(one);

    OvTextBatcher mixed(0.0f, mode);
    for (const char* empty : empties) {
      SCOPED_TRACE(::testing::PrintToString(std::string(empty)));
      OvText* label = text(empty, -0.3, 0.2);
      ASSERT_NE(mixed.addText(label, style), nullptr);
      const OvTextBatcher::Info* info = mixed.getInfo(label);
      ASSERT_NE(info, nullptr);
      ASSERT_NE(info->mTextEntries[0], nullptr);
      // A label without glyphs still gets a record and an entry, only with no vertices and no
      // indices. Code that goes through the entries has to cope with this length of zero.
      EXPECT_EQ(info->mTextEntries[0]->mNbVertices, 0u);
      EXPECT_EQ(info->mTextEntries[0]->mNbIndices, 0u);
    }
    EXPECT_EQ(countInked(draw(mixed)), 0u);
    ASSERT_NE(mixed.addText(one, style), nullptr);
    // The visible label now sits behind three entries of length zero, and its vertices and indices
    // must still be found at the right start.
    EXPECT_EQ(draw(mixed), expected);
    mixed.removeText(one);
    EXPECT_EQ(countInked(draw(mixed)), 0u);
  }
  // Covers all draws above in both modes, among them those of a batch with entries but nothing to
  // draw, which must not cause a report either.
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace
} // namespace OvTextBatcherTestCases
