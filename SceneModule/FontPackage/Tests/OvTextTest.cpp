#include "FontPackage/OvText.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvTextSection.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "OvTextCanvasTest.h"
#include "OvTextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

// Counts the emissions of a signal.
class OvSignalCounter : public OvFoundation::OvHasSlots
{
public:
  void count() { ++mCount; }
  int mCount = 0;
};

void expectVec(const OvVec3<double>& actual, double x, double y, double z)
{
  EXPECT_DOUBLE_EQ(actual[0], x);
  EXPECT_DOUBLE_EQ(actual[1], y);
  EXPECT_DOUBLE_EQ(actual[2], z);
}

// A text and the layout it takes: its lines, its size, the size of each line (width and
// height of lines 0, 1, ...) and its vertical offset.
struct OvLayoutRow
{
  const char* name;
  std::string text;
  unsigned nbLines;
  double width, height;
  std::vector<std::vector<double>> lines;
  double verticalOffset;
};

// Sets the row's text and checks the layout it takes.
void expectLayout(OvText& text, const OvLayoutRow& row)
{
  SCOPED_TRACE(row.name);
  text.setText(row.text);
  EXPECT_EQ(text.getNbLines(), row.nbLines);
  expectVec(text.getSize(), row.width, row.height, 0);
  for (unsigned line = 0; line < row.lines.size(); ++line) {
    SCOPED_TRACE(line);
    expectVec(text.getLineSize(line), row.lines[line][0], row.lines[line][1], 0);
  }
  EXPECT_FLOAT_EQ(text.getVerticalOffset(), float(row.verticalOffset));
}

// 'A' 8 wide, 10 high on the baseline, advance 10; 'B' reaches 3 below, advance 7; 'C' 5
// high, advance 6.
OvFont* mainFont()
{
  return OvMetricFont::create({{'A', glyph(8, 10, 10, 10)}, {'B', glyph(6, 12, 7, 9)}, {'C', glyph(5, 5, 6, 5)}});
}

class OvTextTest : public OvFontStreamTest
{
protected:
  void SetUp() override
  {
    OvFontStreamTest::SetUp();
    mFont.reset(mainFont());
    ASSERT_NE(mFont.get(), nullptr);
    mText.reset(OvText::create());
    mText->setFont(mFont.get(), 0);
  }
  OvHeldObject<OvFont> mFont;
  OvHeldObject<OvText> mText;
};

TEST_F(OvTextTest, MeasuresLinesSizesAndAdvances)
{
  const OvLayoutRow rows[] = {
      {"empty", "", 1, 0, 0, {{0, 0}, {0, 0}}, 0},
      {"one line", "AB", 1, 17, 13, {{17, 13}, {0, 0}}, 3},
      {"two lines", "AB\nC", 2, 17, 13, {{17, 13}, {6, 5}, {0, 0}}, 3},
      {"second line alone", "A\nC", 2, 10, 10, {{10, 10}, {6, 5}, {0, 0}}, 0},
      {"ending with a newline", "AB\n", 2, 17, 13, {{17, 13}, {0, 0}, {0, 0}}, 3},
      {"empty line between", "A\n\nC", 3, 10, 10, {{10, 10}, {0, 0}, {6, 5}, {0, 0}}, 0},
      {"codes the font lacks", "AxB", 1, 17, 13, {{17, 13}}, 3},
      {"starting with a newline", "\nC", 2, 6, 5, {{0, 0}, {6, 5}, {0, 0}}, 0},
      {"starting with two newlines", "\n\nAB\nC", 4, 17, 13, {{0, 0}, {0, 0}, {17, 13}, {6, 5}, {0, 0}}, 3},
  };
  for (const OvLayoutRow& row : rows)
    expectLayout(*mText.get(), row);
}

// Texts are UTF-8: a character of two or more bytes is one glyph, looked up by its code
// (Latin letters with accents, Greek), while a byte that starts no UTF-8 sequence is the glyph
// of its own value, as in a text of Latin-1 bytes.
TEST_F(OvTextTest, UtfEightCharactersAreOneGlyphEach)
{
  // 0xE9 e acute, 0xC3 A tilde, 0xA9 copyright sign, 0x3B1 alpha, 0x3B2 beta (3 below).
  OvHeldObject<OvFont> font(OvMetricFont::create({{'A', glyph(8, 10, 10, 10)},
                                                  {0xE9, glyph(7, 13, 9, 13)},
                                                  {0xC3, glyph(8, 14, 12, 14)},
                                                  {0xA9, glyph(10, 10, 11, 10)},
                                                  {0x3B1, glyph(6, 8, 8, 8)},
                                                  {0x3B2, glyph(6, 14, 7, 11)}},
                                                 0x3FF));
  ASSERT_NE(font.get(), nullptr);
  OvHeldObject<OvText> text(OvText::create());
  text->setFont(font.get(), 0);
  const OvLayoutRow rows[] = {
      {"e acute in UTF-8", "\xC3\xA9", 1, 9, 13, {{9, 13}, {0, 0}}, 0},
      {"e acute as its Latin-1 byte", "\xE9", 1, 9, 13, {{9, 13}}, 0},
      {"Greek", "\xCE\xB1\xCE\xB2", 1, 15, 14, {{15, 14}}, 3},
      {"Greek and Latin on two lines", "A\xCE\xB1\n\xCE\xB2", 2, 18, 14, {{18, 10}, {7, 14}, {0, 0}}, 3},
      {"a lead byte without its continuation",
       "\xC3"
       "A",
       1,
       22,
       14,
       {{22, 14}},
       0},
      {"a continuation byte alone", "\xA9", 1, 11, 10, {{11, 10}}, 0},
      {"an overlong form", "\xC0\xA9", 1, 11, 10, {{11, 10}}, 0},
      {"a sequence cut by a newline", "\xC3\n\xA9", 2, 12, 14, {{12, 14}, {11, 10}}, 0},
  };
  for (const OvLayoutRow& row : rows)
    expectLayout(*text.get(), row);
}

TEST_F(OvTextTest, TwoFontsShareOneLayoutAndTheLargerSize)
{
  // The second font is drawn twice as large; its 'A' advances further, unscaled.
  OvHeldObject<OvFont> second(OvMetricFont::create({{'A', glyph(4, 4, 12, 4)}, {'C', glyph(2, 2, 3, 2)}}));
  ASSERT_NE(second.get(), nullptr);
  second->setTextScale(2.0f);
  mText->setFont(second.get(), 1);
  mText->setText("A");
  expectVec(mText->getSize(), 24, 10, 0);
  EXPECT_FLOAT_EQ(mText->getGlyphHorizontalAdvance('A'), 12.0f);
  EXPECT_FLOAT_EQ(mText->getGlyphHorizontalAdvance('C'), 6.0f);
  EXPECT_FLOAT_EQ(mText->getGlyphHorizontalAdvance('z'), 0.0f);
  mText->setText("C");
  expectVec(mText->getLineSize(0), 6, 5, 0);

  OvHeldObject<OvText> bare(OvText::create());
  bare->setText("AC\nA");
  expectVec(bare->getSize(), 0, 0, 0);
  EXPECT_FLOAT_EQ(bare->getGlyphHorizontalAdvance('A'), 0.0f);
  EXPECT_FLOAT_EQ(bare->getVerticalOffset(), 0.0f);
}

// The text batcher places a text of one line by its size instead of measuring its line again:
// the two are the same, exactly, with one font or two of different scales.
TEST_F(OvTextTest, ATextOfOneLineIsExactlyAsWideAsItsLine)
{
  OvHeldObject<OvFont> second(OvMetricFont::create({{'A', glyph(4, 4, 12, 4)}, {'C', glyph(2, 2, 3, 2)}}));
  ASSERT_NE(second.get(), nullptr);
  second->setTextScale(1.7f);
  for (bool twoFonts : {false, true}) {
    mText->setFont(twoFonts ? second.get() : nullptr, 1);
    for (const char* string : {"", "A", "AB", "ABC", "CA", "AxB", "x"}) {
      SCOPED_TRACE(std::string(string) + (twoFonts ? ", two fonts" : ", one font"));
      mText->setText(string);
      ASSERT_EQ(mText->getNbLines(), 1u);
      EXPECT_EQ(mText->getLineSize(0)[0], mText->getSize()[0]);
    }
  }
}

TEST_F(OvTextTest, ChangesRaiseTheVersionAndSignalTheBound)
{
  OvSignalCounter counter;
  mText->editBoundInvalidSignal().connect(OvFoundation::OvSlot0<OvSignalCounter>(&counter, &OvSignalCounter::count));
  mText->setText("AB");
  EXPECT_EQ(counter.mCount, 1);
  const uint32_t version = mText->getVersion();
  mText->setFont(mFont.get(), 0);
  EXPECT_EQ(mText->getVersion(), version) << "the same font changes nothing";
  EXPECT_EQ(counter.mCount, 1);
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(5, 0, 0));
  mText->setFrame(frame);
  EXPECT_GT(mText->getVersion(), version);
  EXPECT_EQ(counter.mCount, 2);
  EXPECT_DOUBLE_EQ(mText->getBound().getMinimum()[0], 5.0);
  EXPECT_DOUBLE_EQ(mText->getBound().getMaximum()[0], 22.0);
  mText->setFont(nullptr, 0);
  EXPECT_EQ(counter.mCount, 3);
  expectVec(mText->getSize(), 0, 0, 0);
  EXPECT_TRUE(mText->getBound().isNull());

  EXPECT_EQ(mText->getNbSignals(false), 1u);
  const unsigned base = mText->getNbSignals(true) - 1;
  ASSERT_NE(mText->editSignal(base), nullptr);
  EXPECT_EQ(mText->editSignal(base), mText->editSignal("boundInvalidSignal"));
  EXPECT_EQ(mText->getSignalName(*mText->editSignal(base)), "boundInvalidSignal");
  EXPECT_EQ(mText->getSignalAccess(*mText->editSignal(base)), 2u);
}

// The space from z = -near to z = -far, 20 units on each side of the z axis (inward normals).
OvFoundation::OvFrustum<double> boxFrustum(double near, double far)
{
  using Plane = OvFoundation::OvPlane<double>;
  OvFoundation::OvFrustum<double> frustum;
  frustum.setPlanes(Plane(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, -near)),
                    Plane(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -far)),
                    Plane(OvVec3<double>(1, 0, 0), OvVec3<double>(-20, 0, 0)),
                    Plane(OvVec3<double>(-1, 0, 0), OvVec3<double>(20, 0, 0)),
                    Plane(OvVec3<double>(0, 1, 0), OvVec3<double>(0, -20, 0)),
                    Plane(OvVec3<double>(0, -1, 0), OvVec3<double>(0, 20, 0)));
  return frustum;
}

TEST_F(OvTextTest, TheBoundFollowsTheOriginAndTheFrameAndIsPicked)
{
  mText->setText("AB\nC");
  // Centred on its origin, then moved to z = -10.
  mFont->setTextOrigin(OvFoundation::OvVec3<float>(0.5f, 0.5f, 0.0f));
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(0, 0, -10));
  mText->setFrame(frame);
  const OvFoundation::OvVolume<double>& bound = mText->getBound();
  // 17 x 13, moved by half of it; the second line's baseline is 14 (13 x 1.1, rounded up)
  // below the first, and the box reaches down to it (C has no depth).
  expectVec(bound.getMinimum(), -8.5, -6.5 - 14, -10);
  expectVec(bound.getMaximum(), 8.5, 6.5, -10);

  OvFoundation::OvFrustum<double> ahead = boxFrustum(1, 100);
  std::vector<OvIntersected*> hits;
  const OvIntersectionContext context;
  EXPECT_EQ(mText->frustumIntersect(ahead, hits, context), 1u);
  ASSERT_EQ(hits.size(), 1u);
  OvFoundation::OvFrustum<double> far = boxFrustum(20, 100);
  EXPECT_EQ(mText->frustumIntersect(far, hits, context), 0u);
  EXPECT_EQ(hits.size(), 1u);

  OvFoundation::OvRay<double> ray;
  ray.setOrigin(OvVec3<double>(1, 1, 0));
  ray.setDirection(OvVec3<double>(0, 0, -1));
  EXPECT_EQ(mText->rayIntersect(ray, hits, context), 1u);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NEAR(hits[1]->getDistance(), 10.0, 1e-6);
  ray.setOrigin(OvVec3<double>(30, 1, 0));
  EXPECT_EQ(mText->rayIntersect(ray, hits, context), 0u);
  // The second line, and the part of B below the baseline, are picked too.
  for (const OvVec3<double>& origin : {OvVec3<double>(0, -17, 0), OvVec3<double>(2, -8, 0)}) {
    ray.setOrigin(origin);
    EXPECT_EQ(mText->rayIntersect(ray, hits, context), 1u) << origin[1];
  }
  ray.setOrigin(OvVec3<double>(0, -22, 0));
  EXPECT_EQ(mText->rayIntersect(ray, hits, context), 0u);
  for (OvIntersected* hit : hits)
    hit->destroy();
}

// The box holds every line and the parts of the glyphs below the baseline, with or without an
// origin that moves the text.
TEST_F(OvTextTest, TheBoundHoldsEveryLineAndTheDepthBelowTheBaseline)
{
  struct Row
  {
    const char* name;
    std::string text;
    float originY;
    double low, high;
  };
  // A 10 high, B 12 high reaching 3 below, C 5 high; lines 14 apart for a height of 13, 11
  // apart for a height of 10. The top is the text's height above the first baseline.
  const Row rows[] = {
      {"one line", "AB", 0.0f, -3, 13},
      {"two lines", "AB\nC", 0.0f, -14, 13},
      {"the depth on the second line", "A\nB", 0.0f, -3 - 14, 13},
      {"an empty last line", "A\n", 0.0f, 0, 10},
      {"raised by its height", "A\nA", 1.0f, -11 - 10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mFont->setTextOrigin(OvFoundation::OvVec3<float>(0.0f, row.originY, 0.0f));
    mText->setText(row.text);
    const OvFoundation::OvVolume<double>& bound = mText->getBound();
    EXPECT_DOUBLE_EQ(bound.getMinimum()[1], row.low);
    EXPECT_DOUBLE_EQ(bound.getMaximum()[1], row.high);
  }
  mFont->setTextOrigin(OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f));

  // A frame with margins of a quarter of the height, placed as it is drawn: from 3 below the
  // baseline less the margin, over 17 + 2 x 3.25 by 13 + 2 x 3.25, shifted by 0.375.
  OvHeldObject<OvFontDecoration> frame(OvFontDecoration::createFrame(0.25f, true));
  mFont->insertDecoration(frame.get(), 0);
  mText->setText("AB");
  const OvFoundation::OvVolume<double>& framed = mText->getBound();
  expectVec(framed.getMinimum(), -3.25 + 0.375, -3 - 3.25 + 0.375, 0);
  expectVec(framed.getMaximum(), 17 + 3.25 + 0.375, 13 - 3 + 3.25 + 0.375, 0);
  mFont->removeDecoration(0);
}

// Seeds of the text stream fuzz target, kept when the tests run with its corpus folder set.
void keepAsSeed(const std::string& bytes, bool binary, const std::string& name)
{
  keepAsFuzzSeed("OV_TEXT_CORPUS", bytes, binary, name);
}

TEST_F(OvTextTest, WritesAndReadsItsFontsStringAndFrame)
{
  OvHeldObject<OvFont> textured(createWhiteTexturedFont(-12));
  ASSERT_NE(textured.get(), nullptr);
  mText->setFont(textured.get(), 0);
  mText->setFont(textured.get(), 1);
  mText->setText("Two\nlines");
  OvMat4<double> frame;
  frame(0, 1) = 0.25;
  frame.setTranslation(OvVec3<double>(1.5, -2, 3));
  mText->setFrame(frame);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = saveObjectFile({mText.get()}, binary);
    keepAsSeed(bytes, binary, binary ? "text.kob" : "text.koa");
    const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(bytes, binary);
    ASSERT_EQ(objects.size(), 1u);
    OvHeldObject<OvText> read(OvText::cast(objects[0]));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getText(), "Two\nlines");
    ASSERT_NE(read->getFont(0), nullptr);
    EXPECT_EQ(read->getFont(0), read->getFont(1)) << "one font object in both slots";
    EXPECT_EQ(*read->getFont(0)->getFontFormat(), *textured->getFontFormat());
    EXPECT_TRUE(read->getFrame() == frame);
    expectVec(read->getSize(), mText->getSize()[0], mText->getSize()[1], 0);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextTest, ReadsTheSingleFloatFrameOfVersionZeroAndSkipsObjectsThatAreNoFonts)
{
  mText->setFont(nullptr, 0);
  mText->setText("Legacy");
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(0.5, 2, -4));
  mText->setFrame(frame);
  std::string bytes = saveObjectFile({mText.get()}, false);
  // The class version of the record, then a transform where the font would be.
  const std::string current = "<OvText>\n1\n</OvText>";
  const size_t at = bytes.find(current);
  ASSERT_NE(at, std::string::npos) << bytes;
  bytes.replace(at, current.size(), "<OvText>\n0\n</OvText>");
  // A transform where the first font goes, as another file would hold it.
  OvHeldObject<OvTransform> transform(OvTransform::create());
  const std::string other = saveObjectFile({transform.get()}, false);
  const size_t begin = other.find("<OvTransform");
  const size_t close = other.find("</OvTransform.", begin);
  ASSERT_NE(close, std::string::npos) << other;
  std::string record = other.substr(begin, other.find('>', close) + 1 - begin);
  // Its own identifier in the file: the text is object 1.
  const size_t id = record.find("def=\" 1 \"");
  ASSERT_NE(id, std::string::npos) << record;
  record.replace(id, 9, "def=\" 2 \"");
  const size_t font = bytes.find("<font>\nnull\n</font>");
  ASSERT_NE(font, std::string::npos);
  bytes.replace(font, std::strlen("<font>\nnull\n</font>"), "<font>\n" + record + "\n</font>");
  keepAsSeed(bytes, false, "version-0.koa");
  const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(bytes, false);
  ASSERT_EQ(objects.size(), 1u);
  OvHeldObject<OvText> read(OvText::cast(objects[0]));
  ASSERT_NE(read.get(), nullptr);
  EXPECT_EQ(read->getText(), "Legacy");
  EXPECT_TRUE(read->getFrame() == frame) << bytes;
  EXPECT_EQ(read->getFont(0), nullptr);
}

TEST_F(OvTextTest, WhatAnObjectInAFontSlotHoldsGoesWithItAndLaterReferencesFindNothing)
{
  mText->setFont(nullptr, 0);
  mText->setFont(nullptr, 1);
  std::string bytes = saveObjectFile({mText.get()}, false);
  // A shader with its material where the first font goes, its identifiers after the text's.
  OvShader* shader = OvShader::create();
  shader->setMaterial(OvMaterial::create());
  OvHeldObject<OvShader> held(shader);
  const std::string other = saveObjectFile({shader}, false);
  const size_t begin = other.find("<OvShader");
  const size_t close = other.rfind("</OvShader.");
  ASSERT_NE(close, std::string::npos) << other;
  std::string record = other.substr(begin, other.find('>', close) + 1 - begin);
  const size_t materialBegin = record.find("<OvMaterial.");
  ASSERT_NE(materialBegin, std::string::npos) << record;
  const std::string materialTag = record.substr(materialBegin + 1, record.find(' ', materialBegin) - materialBegin - 1);
  // Every identifier of the record one up: the text is object 1.
  std::string material;
  for (size_t at = record.find("def=\" "); at != std::string::npos; at = record.find("def=\" ", at + 1)) {
    const size_t digits = at + 6;
    const size_t last = record.find(' ', digits);
    const std::string id = std::to_string(std::stoi(record.substr(digits, last - digits)) + 1);
    record.replace(digits, last - digits, id);
    if (at > materialBegin && material.empty())
      material = id;
  }
  ASSERT_FALSE(material.empty()) << record;
  const std::string use = "<" + materialTag + " use=\" " + material + " \" >\n</" + materialTag + ">";
  const std::string empty = "<font>\nnull\n</font>";
  size_t font = bytes.find(empty);
  ASSERT_NE(font, std::string::npos) << bytes;
  bytes.replace(font, empty.size(), "<font>\n" + record + "\n</font>");
  // The second slot and a root of the file refer to the material.
  font = bytes.find(empty);
  ASSERT_NE(font, std::string::npos) << bytes;
  bytes.replace(font, empty.size(), "<font>\n" + use + "\n</font>");
  const size_t end = bytes.find('>', bytes.rfind("</OvText.")) + 1;
  bytes.insert(end, "\n \n" + use);
  keepAsSeed(bytes, false, "dropped-shader.koa");
  const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(bytes, false);
  ASSERT_FALSE(objects.empty()) << bytes;
  OvHeldObject<OvText> read(OvText::cast(objects[0]));
  ASSERT_NE(read.get(), nullptr) << bytes;
  EXPECT_EQ(read->getFont(0), nullptr);
  EXPECT_EQ(read->getFont(1), nullptr);
  // The root names an identifier that was forgotten with the shader: the stream makes a new
  // material of it rather than handing over the ended one.
  ASSERT_EQ(objects.size(), 2u);
  OvMaterial* fresh = dynamic_cast<OvMaterial*>(objects[1]);
  ASSERT_NE(fresh, nullptr);
  fresh->destroy();
}

// Drawing on a device: a canvas of pixels, texts placed in pixels through their frames.
class OvTextDrawTest : public OvTextCanvasTest<160, 64, -24>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvTextCanvasTest::SetUp());
    ASSERT_NE(mFont->getTexture(), nullptr);
  }

  OvText* createText(const std::string& string, double x, double y)
  {
    OvText* text = OvText::create();
    text->addReference();
    text->setFont(mFont.get(), 0);
    text->setText(string);
    OvMat4<double> frame = pixelToClip(cWidth, cHeight);
    OvMat4<double> place;
    place.setTranslation(OvVec3<double>(x, y, 0));
    text->setFrame(frame * place);
    return text;
  }

  // The inked pixels outside the text's bound.
  static unsigned inkedOutsideTheBound(const OvText& text, const std::vector<uint8_t>& pixels)
  {
    return inkedOutside(pixels, text.getBound());
  }

  // The pixels inked by drawing the text alone.
  std::vector<uint8_t> draw(const OvText& text)
  {
    return drawAndRead([&] { text.render(device()); });
  }

  // The inked extent of the rows [fromRow, toRow): leftmost and rightmost columns, lowest and
  // highest rows (cWidth and cHeight when nothing is inked).
  struct OvInkExtent
  {
    unsigned left = cWidth, right = 0, bottom = cHeight, top = 0;
  };

  static OvInkExtent inkExtent(const std::vector<uint8_t>& pixels, unsigned fromRow, unsigned toRow)
  {
    OvInkExtent extent;
    for (unsigned y = fromRow; y < toRow; ++y)
      for (unsigned x = 0; x < cWidth; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * cWidth + x) * 4];
        if ((p[0] | p[1] | p[2]) == 0)
          continue;
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x);
        extent.bottom = std::min(extent.bottom, y);
        extent.top = std::max(extent.top, y);
      }
    return extent;
  }
};

TEST_F(OvTextDrawTest, LongerWordsInkMorePixelsAndNoneOutsideTheBound)
{
  OvHeldObject<OvText> hello(createText("Hello", 10, 20));
  OvHeldObject<OvText> hi(createText("Hi", 10, 20));
  hello->removeReference();
  hi->removeReference();
  const std::vector<uint8_t> helloPixels = draw(*hello.get());
  const unsigned helloInk = countInked(helloPixels);
  const unsigned hiInk = countInked(draw(*hi.get()));
  EXPECT_GT(hiInk, 20u);
  EXPECT_GT(helloInk, hiInk + 20u);
  EXPECT_EQ(inkedOutsideTheBound(*hello.get(), helloPixels), 0u);

  // Glyphs below the baseline and lines after the first, centred or not.
  for (const char* string : {"gjpqy", "Hi\ngy", "\nHello\ng"}) {
    SCOPED_TRACE(string);
    OvHeldObject<OvText> text(createText(string, 10, 40));
    text->removeReference();
    const std::vector<uint8_t> pixels = draw(*text.get());
    EXPECT_GT(countInked(pixels), 20u);
    EXPECT_EQ(inkedOutsideTheBound(*text.get(), pixels), 0u);
  }
}

TEST_F(OvTextDrawTest, GlyphGeometryIsBuiltOncePerStringOrFont)
{
  OvHeldObject<OvText> text(createText("Hi", 10, 20));
  text->removeReference();
  EXPECT_FALSE(text->areBatchPrimitivesBuilt());
  const unsigned first = countInked(draw(*text.get()));
  EXPECT_GT(first, 0u);
  ASSERT_TRUE(text->areBatchPrimitivesBuilt());
  const OvPrimitive* built = text->getBatchPrimitive(0);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(text->getBatchPrimitive(1), nullptr);
  // A quad of two triangles per glyph, its shared corners copied once.
  EXPECT_EQ(built->getVertexBuffer(0)->getNbVertices(), 8u);
  EXPECT_EQ(built->getIndexBuffer()->getNbIndices(), 12u);

  const OvFoundation::OvGuardedObject alive(const_cast<OvPrimitive*>(built));
  OvMat4<double> moved = text->getFrame();
  moved(0, 3) += 0.25;
  text->setFrame(moved);
  EXPECT_EQ(countInked(draw(*text.get())), first);
  EXPECT_EQ(text->getBatchPrimitive(0), built) << "a new frame keeps the geometry";

  text->setText("H\n\ni");
  EXPECT_FALSE(alive) << "a new string releases it";
  EXPECT_FALSE(text->areBatchPrimitivesBuilt());
  draw(*text.get());
  ASSERT_NE(text->getBatchPrimitive(0), nullptr);
  EXPECT_EQ(text->getBatchPrimitive(0)->getIndexBuffer()->getNbIndices(), 12u) << "empty lines add nothing";
}

// Lines are centred inside the widest one (the font's default justification): a line after
// empty ones starts where it would alone, and a narrower line is pushed right by half the
// difference.
TEST_F(OvTextDrawTest, CentredLinesStartWhereTheirWidthsSay)
{
  // The leftmost inked column of the rows at or above a height, and of those below it.
  const auto leftmost = [](const std::vector<uint8_t>& pixels, unsigned fromRow, unsigned toRow) {
    unsigned left = cWidth;
    for (unsigned y = fromRow; y < toRow; ++y)
      for (unsigned x = 0; x < left; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * cWidth + x) * 4];
        if ((p[0] | p[1] | p[2]) != 0)
          left = x;
      }
    return left;
  };
  OvHeldObject<OvText> alone(createText("Hi", 10, 30));
  alone->removeReference();
  const unsigned aloneLeft = leftmost(draw(*alone.get()), 0, cHeight);
  ASSERT_LT(aloneLeft, unsigned(cWidth));
  for (const char* string : {"\nHi", "\n\nHi"}) {
    SCOPED_TRACE(string);
    OvHeldObject<OvText> text(createText(string, 10, 60));
    text->removeReference();
    EXPECT_EQ(leftmost(draw(*text.get()), 0, cHeight), aloneLeft);
  }

  // "HHHH" over "H": the lower line starts half of three H advances further right.
  OvHeldObject<OvText> two(createText("HHHH\nH", 10, 40));
  two->removeReference();
  const float advance = two->getGlyphHorizontalAdvance('H');
  const std::vector<uint8_t> pixels = draw(*two.get());
  const unsigned upper = leftmost(pixels, 40, cHeight);
  const unsigned lower = leftmost(pixels, 0, 38);
  ASSERT_LT(upper, unsigned(cWidth));
  EXPECT_NEAR(double(lower) - double(upper), std::floor(1.5 * advance), 1.0);
}

// Two lines of H: the lower one starts the justification's part of the difference of their
// widths further right, and its baseline lies the text height times the line spacing,
// rounded up, below the upper one's.
TEST_F(OvTextDrawTest, LinesAlignByTheJustificationAndStepDownByTheLineSpacing)
{
  struct OvRow
  {
    float justification;
    float lineSpacing;
  };
  const OvRow rows[] = {{0.0f, 1.1f}, {0.5f, 1.1f}, {1.0f, 1.1f}, {0.0f, 1.5f}, {1.0f, 2.0f}};
  const float savedJustification = mFont->getTextJustification();
  const float savedSpacing = mFont->getLineSpacing();
  for (const OvRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "justification " << row.justification << ", line spacing " << row.lineSpacing);
    mFont->setTextJustification(row.justification);
    mFont->setLineSpacing(row.lineSpacing);
    // Each line alone gives the rows it inks, then both together.
    OvHeldObject<OvText> upperAlone(createText("HHHH", 10, 40));
    upperAlone->removeReference();
    const OvInkExtent upper = inkExtent(draw(*upperAlone.get()), 0, cHeight);
    OvHeldObject<OvText> two(createText("HHHH\nH", 10, 40));
    two->removeReference();
    const double step = std::ceil(two->getSize()[1] * row.lineSpacing);
    ASSERT_LT(step, 40.0) << "the lower line stays on the canvas";
    const std::vector<uint8_t> pixels = draw(*two.get());
    const OvInkExtent top = inkExtent(pixels, upper.bottom, cHeight);
    const OvInkExtent lower = inkExtent(pixels, 0, upper.bottom);
    ASSERT_LT(upper.left, unsigned(cWidth));
    ASSERT_LT(lower.left, unsigned(cWidth)) << "the second line is drawn below the first";
    EXPECT_EQ(top.left, upper.left) << "the widest line starts where it would alone";
    const float advance = two->getGlyphHorizontalAdvance('H');
    EXPECT_NEAR(double(lower.left) - double(upper.left), std::floor(3.0 * advance * row.justification), 1.0);
    EXPECT_NEAR(double(upper.bottom) - double(lower.bottom), step, 1.0);
    EXPECT_NEAR(double(upper.top) - double(lower.top), step, 1.0);
  }
  mFont->setTextJustification(savedJustification);
  mFont->setLineSpacing(savedSpacing);
}

// Bytes above 127 are glyph codes of their own (Latin-1 letters here): each inks pixels and
// moves the pen by its own advance, so the text after it lands where the advances put it.
TEST_F(OvTextDrawTest, BytesAbove127AreGlyphsThatInkAndAdvance)
{
  for (const char* string : {"\xC9", "\xE9t\xE9", "\xC4\xD6\xDC"}) {
    SCOPED_TRACE(string);
    OvHeldObject<OvText> text(createText(string, 10, 20));
    text->removeReference();
    double width = 0.0;
    for (const char* c = string; *c != 0; ++c) {
      const float advance = text->getGlyphHorizontalAdvance(unsigned(static_cast<unsigned char>(*c)));
      EXPECT_GT(advance, 0.0f) << "code " << unsigned(static_cast<unsigned char>(*c));
      width += advance;
    }
    EXPECT_DOUBLE_EQ(text->getSize()[0], width);
    const std::vector<uint8_t> pixels = draw(*text.get());
    EXPECT_GT(countInked(pixels), 20u);
    EXPECT_EQ(inkedOutsideTheBound(*text.get(), pixels), 0u);
    // The last glyph is drawn after the advances of the others.
    OvHeldObject<OvText> last(createText(
        std::string(1, string[std::strlen(string) - 1]),
        10 + width -
            text->getGlyphHorizontalAdvance(unsigned(static_cast<unsigned char>(string[std::strlen(string) - 1]))),
        20));
    last->removeReference();
    EXPECT_NEAR(double(inkExtent(draw(*last.get()), 0, cHeight).right), double(inkExtent(pixels, 0, cHeight).right),
                1.0);
  }
}

// A UTF-8 text with accented letters draws exactly what the same letters as Latin-1 bytes
// draw: each two-byte character is one glyph, not the two glyphs of its bytes.
TEST_F(OvTextDrawTest, UtfEightLettersDrawAsTheLettersTheyCode)
{
  const struct
  {
    const char* utf8;
    const char* latin1;
  } pairs[] = {
      {"\xC3\x89", "\xC9"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
      {"\xC3\x84\xC3\x96\xC3\x9C", "\xC4\xD6\xDC"},
      {"Caf\xC3\xA9\nna\xC3\xAFve", "Caf\xE9\nna\xEFve"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.latin1);
    OvHeldObject<OvText> utf8(createText(pair.utf8, 10, 40));
    OvHeldObject<OvText> latin1(createText(pair.latin1, 10, 40));
    utf8->removeReference();
    latin1->removeReference();
    EXPECT_EQ(utf8->getSize()[0], latin1->getSize()[0]);
    const std::vector<uint8_t> expected = draw(*latin1.get());
    ASSERT_GT(countInked(expected), 20u);
    const std::vector<uint8_t> pixels = draw(*utf8.get());
    EXPECT_TRUE(pixels == expected) << countInked(pixels) << " pixels inked, " << countInked(expected)
                                    << " by the Latin-1 text";
  }
}

// Glyphs are drawn upright and unmirrored: the bar of a "T" is its top row, the foot of an "L"
// its bottom row, and the stem of an "L" its leftmost column.
TEST_F(OvTextDrawTest, GlyphsStandUprightAndUnmirrored)
{
  // The number of inked pixels of one row or one column.
  const auto inkedInRow = [](const std::vector<uint8_t>& pixels, unsigned y) {
    unsigned n = 0;
    for (unsigned x = 0; x < cWidth; ++x)
      n += (pixels[(size_t(y) * cWidth + x) * 4] | pixels[(size_t(y) * cWidth + x) * 4 + 1]) != 0 ? 1u : 0u;
    return n;
  };
  const auto inkedInColumn = [](const std::vector<uint8_t>& pixels, unsigned x) {
    unsigned n = 0;
    for (unsigned y = 0; y < cHeight; ++y)
      n += (pixels[(size_t(y) * cWidth + x) * 4] | pixels[(size_t(y) * cWidth + x) * 4 + 1]) != 0 ? 1u : 0u;
    return n;
  };
  OvHeldObject<OvText> tee(createText("T", 20, 20));
  tee->removeReference();
  const std::vector<uint8_t> t = draw(*tee.get());
  const OvInkExtent te = inkExtent(t, 0, cHeight);
  ASSERT_LT(te.top, unsigned(cHeight));
  EXPECT_GT(inkedInRow(t, te.top), 2 * inkedInRow(t, te.bottom)) << "the bar of the T is at the top";
  EXPECT_NEAR(double(te.bottom), 20.0, 1.0) << "on the baseline";

  OvHeldObject<OvText> ell(createText("L", 20, 20));
  ell->removeReference();
  const std::vector<uint8_t> l = draw(*ell.get());
  const OvInkExtent le = inkExtent(l, 0, cHeight);
  ASSERT_LT(le.top, unsigned(cHeight));
  EXPECT_GT(inkedInRow(l, le.bottom), 2 * inkedInRow(l, le.top)) << "the foot of the L is at the bottom";
  EXPECT_GT(inkedInColumn(l, le.left), 2 * inkedInColumn(l, le.right)) << "the stem of the L is on the left";
}

TEST_F(OvTextDrawTest, TheDeviceTransformIsRestoredAndAScaledFontDrawsLarger)
{
  OvHeldObject<OvText> text(createText("H", 10, 10));
  text->removeReference();
  const unsigned normal = countInked(draw(*text.get()));
  mFont->setTextScale(2.0f);
  text->setFont(nullptr, 0);
  text->setFont(mFont.get(), 0);
  const unsigned scaled = countInked(draw(*text.get()));
  EXPECT_GT(scaled, normal * 3);
  EXPECT_EQ(mDevice->get()->getTransform(), &OvTransform::getIdentity());
  mFont->setTextScale(1.0f);
}

TEST_F(OvTextDrawTest, AFilledFrameDecorationCoversTheTextAndItsMargin)
{
  OvHeldObject<OvText> text(createText("Hi", 40, 20));
  text->removeReference();
  const unsigned glyphs = countInked(draw(*text.get()));
  OvHeldObject<OvFontDecoration> frame(OvFontDecoration::createFrame(0.25f, true));
  OvShader* shader = OvShader::create();
  OvMaterial* material = OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(0.0f, 0.0f, 1.0f));
  shader->setMaterial(material);
  shader->enableMaterial();
  frame->setShader(shader);
  mFont->insertDecoration(frame.get(), 0);
  const OvVec3<double> size = text->getSize();
  const std::vector<uint8_t> pixels = draw(*text.get());
  unsigned blue = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    blue += pixels[i + 2] > 200 && pixels[i] < 50 ? 1u : 0u;
  // The box spans the width and height of the text and a quarter of its height on each side.
  const double area = (size[0] + 0.5 * size[1]) * (1.5 * size[1]);
  EXPECT_GT(double(blue + glyphs), 0.8 * area);
  EXPECT_LT(double(blue), 1.2 * area);
  // The text's bound holds what its decoration draws, on two lines too.
  EXPECT_EQ(inkedOutsideTheBound(*text.get(), pixels), 0u);
  text->setText("Hi\ngy");
  EXPECT_EQ(inkedOutsideTheBound(*text.get(), draw(*text.get())), 0u);
  mFont->removeDecoration(0);
}

// Thick lines and corner points reach past their vertices by half their width: the bound holds
// them, on one line and on two.
TEST_F(OvTextDrawTest, TheBoundHoldsThickDecorations)
{
  const struct
  {
    const char* name;
    OvFontDecoration* decoration;
  } rows[] = {{"a border of 3 pixels", OvFontDecoration::createBorder(0.25f, 3.0f)},
              {"a border of 7 pixels", OvFontDecoration::createBorder(0.0f, 7.0f)},
              {"a line of 5 pixels over the text", OvFontDecoration::createLine(1.0f, 5.0f)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvHeldObject<OvFontDecoration> decoration(row.decoration);
    OvShader* shader = OvShader::create();
    OvMaterial* material = OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.0f, 0.0f, 1.0f));
    shader->setMaterial(material);
    shader->enableMaterial();
    decoration->setShader(shader);
    mFont->insertDecoration(decoration.get(), 0);
    for (const char* string : {"Hi", "Hi\ngy"}) {
      SCOPED_TRACE(string);
      OvHeldObject<OvText> text(createText(string, 60, 36));
      text->removeReference();
      const std::vector<uint8_t> pixels = draw(*text.get());
      unsigned blue = 0;
      for (size_t i = 0; i < pixels.size(); i += 4)
        blue += pixels[i + 2] > 200 && pixels[i] < 50 ? 1u : 0u;
      EXPECT_GT(blue, 20u) << "the decoration is drawn";
      EXPECT_EQ(inkedOutsideTheBound(*text.get(), pixels), 0u);
    }
    mFont->removeDecoration(0);
  }
}

// Some glyphs ink past their advances (an underscore overhangs both sides of its own): the
// bound holds them wherever the origin and the scale put the text.
TEST_F(OvTextDrawTest, TheBoundHoldsGlyphsThatReachPastTheirAdvances)
{
  const struct
  {
    float origin;
    float scale;
  } rows[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 1.5f}, {0.5f, 1.5f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
  for (const auto& row : rows)
    for (const char* string : {"_", "__", "H\n_", "_\nHH"}) {
      SCOPED_TRACE(testing::Message() << "'" << string << "', origin " << row.origin << ", scale " << row.scale);
      mFont->setTextOrigin(OvVec3<float>(row.origin, row.origin, 0.0f));
      mFont->setTextScale(row.scale);
      OvHeldObject<OvText> text(createText(string, 60, 36));
      text->removeReference();
      const std::vector<uint8_t> pixels = draw(*text.get());
      EXPECT_GT(countInked(pixels), 4u);
      EXPECT_EQ(inkedOutsideTheBound(*text.get(), pixels), 0u);
    }
  mFont->setTextOrigin(OvVec3<float>(0.0f, 0.0f, 0.0f));
  mFont->setTextScale(1.0f);
}

} // namespace
} // namespace OvTextTestCases
