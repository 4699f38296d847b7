/*
 * Tests the commands that put texts and batched labels in front of a graphics pipe. One fixture
 * works without drawing, on a font of known metrics: its cases check merged bounds, reference
 * counts and ray hits, then save commands to bytes, sometimes edit those bytes, and load them back
 * as objects the test must end. The other fixture draws on a small canvas: a command is pushed to
 * the pipe, the pipe is flushed, and the pixels read back are counted. Helpers hand out texts
 * nobody holds yet, so the command that receives them usually decides how long they live. A last
 * case looks both commands up by their registered names.
 */
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextBatcher.h"
#include "FontPackage/OvTextBatcherCommand.h"
#include "FontPackage/OvTextCommand.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSorter.h"
#include "OvTextCanvasTest.h"
#include "OvTextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextCommandTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

// 'A' 8 wide, 10 high on the baseline, advance 10.
OvFont* metricFont()
{
  // Only 'A' is given a glyph, so the cases that depend on boxes or hits use strings of that
  // letter; the streaming cases use other words but compare only the strings.
  return OvMetricFont::create({{'A', glyph(8, 10, 10, 10)}});
}

// The text comes back with no reference on it. The caller gives it to a command or an
// OvHeldObject, and it ends when the last of these lets go.
OvText* placedText(OvFont* font, const std::string& string, double x, double y)
{
  OvText* text = OvText::create();
  text->setFont(font, 0);
  text->setText(string);
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(x, y, 0));
  text->setFrame(frame);
  return text;
}

// Seeds of the command stream fuzz target, kept when the tests run with its corpus folder set.
void keepAsSeed(const std::string& bytes, bool binary, const std::string& name)
{
  keepAsFuzzSeed("OV_COMMAND_CORPUS", bytes, binary, name);
}

bool sameBox(const OvFoundation::OvVolume<double>& a, const OvFoundation::OvVolume<double>& b)
{
  // Compares exactly, without a tolerance: the boxes compared are built from the same numbers, so
  // even a small difference means a different computation.
  return a.getMinimum() == b.getMinimum() && a.getMaximum() == b.getMaximum();
}

} // namespace

// Adds one shared metric font to the stream fixture. The fixture holds its own reference, so a
// text that ends during a case does not take the font with it.
class OvTextCommandTest : public OvFontStreamTest
{
protected:
  void SetUp() override
  {
    OvFontStreamTest::SetUp();
    mFont.reset(metricFont());
    ASSERT_NE(mFont.get(), nullptr);
  }
  // Let go with the fixture itself, after the case has run, as no TearDown here resets it.
  OvHeldObject<OvFont> mFont;
};

TEST_F(OvTextCommandTest, TheMergedBoundCoversEveryTextAndIsRecomputedNotGrown)
{
  OvTextCommand command;
  EXPECT_EQ(command.getSortPath()->getName(), "DefaultOpaqueUnit");
  EXPECT_TRUE(command.getBound()->isNull()) << "neither geometry nor texts";

  OvText* left = placedText(mFont.get(), "AA", -50, 0);
  OvText* right = placedText(mFont.get(), "A", 30, 20);
  command.setTexts({left, right});
  // The expected box is merged by hand from the two texts, so the command is compared with their
  // bounds and not with an earlier answer of its own.
  OvFoundation::OvBox<double> expected;
  expected.merge(left->getBound());
  expected.merge(right->getBound());
  const OvFoundation::OvVolume<double>* bound = command.getBound();
  ASSERT_FALSE(bound->isNull());
  EXPECT_TRUE(sameBox(*bound, expected));
  EXPECT_TRUE(sameBox(*command.getBound(), expected)) << "a second call gives the same box";
  // The pointer stays the same between calls while the box behind it is computed again, so a
  // caller that needs an old value has to copy it.
  EXPECT_EQ(command.getBound(), bound) << "one box, reused";

  // The sorting units read the shape's bound: the point at the origin without a geometry.
  EXPECT_EQ(command.getLocalBound().getMinimum(), OvVec3<double>());
  EXPECT_EQ(command.getLocalBound().getMaximum(), OvVec3<double>());

  // Dropping a text shrinks the bound again.
  command.setText(right);
  // The left text was held by the command alone and has ended by now, so only the right one may be
  // read. The right one was also held by the command alone when it was passed back in, so the
  // command must take its new reference before dropping the old list.
  EXPECT_TRUE(sameBox(*command.getBound(), right->getBound()));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextCommandTest, TheCommandHoldsOneReferencePerTextAndGivesThemBack)
{
  // The holder accounts for one reference on each text, so in the counts below 2 means one holder
  // and one command.
  OvHeldObject<OvText> a(placedText(mFont.get(), "A", 0, 0));
  OvHeldObject<OvText> b(placedText(mFont.get(), "AA", 0, 0));
  {
    OvTextCommand command;
    command.setText(a.get());
    EXPECT_EQ(a->getNbReferences(), 2u);
    // Setting the text already held must neither add a reference nor lose one.
    command.setText(a.get());
    EXPECT_EQ(a->getNbReferences(), 2u) << "the same single text again";
    command.setTexts({a.get(), b.get()});
    EXPECT_EQ(a->getNbReferences(), 2u);
    EXPECT_EQ(b->getNbReferences(), 2u);
    {
      // A copy takes references of its own: 3 is the holder, the command and the copy, and the end
      // of this scope brings it back to 2.
      OvTextCommand copy(command);
      EXPECT_EQ(a->getNbReferences(), 3u);
      ASSERT_EQ(copy.getTexts().size(), 2u);
      EXPECT_EQ(copy.getText(1), b.get());
    }
    EXPECT_EQ(b->getNbReferences(), 2u);
    // Null empties the list; it does not leave a list with one null entry.
    command.setText(nullptr);
    EXPECT_TRUE(command.getTexts().empty());
    EXPECT_EQ(a->getNbReferences(), 1u);
    // Leaves a text in the command at the end of the scope, so that the count after it tests the
    // destructor and not a setter.
    command.setTexts({b.get()});
  }
  EXPECT_EQ(b->getNbReferences(), 1u) << "given back at destruction";

  // A text held by the command alone ends with it.
  OvText* alone = placedText(mFont.get(), "A", 0, 0);
  // The guard watches the text without keeping it alive, and reads null once the text has ended.
  const OvFoundation::OvGuardedObject watched(alone);
  {
    OvTextCommand command;
    command.setText(alone);
  }
  EXPECT_EQ(watched.get(), nullptr);
}

TEST_F(OvTextCommandTest, RaysCountTheHitsOfEveryText)
{
  OvTextCommand command;
  // Two texts lie on top of each other and the third is far to the right, so the ray can hit more
  // than one text but not all of them.
  command.setTexts(
      {placedText(mFont.get(), "A", 0, 0), placedText(mFont.get(), "A", 0, 0), placedText(mFont.get(), "A", 100, 0)});
  OvIntersectionContext context;
  std::vector<OvIntersected*> hits;
  OvFoundation::OvRay<double> ray;
  // The glyph is 8 wide and 10 high, so (4, 5) falls inside the two texts at the origin. The ray
  // starts above them at z 10 and points down.
  ray.setOrigin(OvVec3<double>(4, 5, 10));
  ray.setDirection(OvVec3<double>(0, 0, -1));
  EXPECT_EQ(command.rayIntersect(ray, hits, context), 2u) << "the two texts at the origin";
  EXPECT_EQ(hits.size(), 2u);
  ray.setOrigin(OvVec3<double>(50, 5, 10));
  // The result counts the hits of this call alone: it is 0 although the vector still has the two
  // from the first ray.
  EXPECT_EQ(command.rayIntersect(ray, hits, context), 0u);
  // The hits belong to the caller, which has to destroy them one by one.
  for (OvIntersected* hit : hits)
    hit->destroy();
}

TEST_F(OvTextCommandTest, ThreeTextsComeBackInTheirOrderInBothEncodings)
{
  OvTextCommand command;
  command.setTexts({placedText(mFont.get(), "first", 1, 0), placedText(mFont.get(), "second", 2, 0),
                    placedText(mFont.get(), "third", 3, 0)});
  // A path other than the default one, so that finding it after the load shows it came from the
  // stream and not from the constructor.
  command.setSortPath(OvSorter::getSortPath(OvSorter::eDefaultTranslucentUnit));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = saveObjectFile({&command}, binary);
    keepAsSeed(bytes, binary, binary ? "text.k3b" : "text.k3t");
    const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(bytes, binary);
    ASSERT_EQ(objects.size(), 1u);
    // The loaded command is the test's to delete; its texts are reference counted and go with it.
    std::unique_ptr<OvTextCommand> read(dynamic_cast<OvTextCommand*>(objects[0]));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(&read->getObjectType(), &OvTextCommand::getType());
    EXPECT_EQ(read->getSortPath()->getName(), "DefaultTranslucentUnit");
    ASSERT_EQ(read->getTexts().size(), 3u);
    const char* const strings[] = {"first", "second", "third"};
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(read->getText(i)->getText(), strings[i]);
      // The texts were placed at x 1, 2 and 3, so index 1 is expected at 1 + 1 = 2; a swapped
      // order would show here as well as in the strings.
      EXPECT_EQ(read->getText(i)->getFrame().getTranslation(), OvVec3<double>(i + 1.0, 0, 0));
      EXPECT_EQ(read->getText(i)->getNbReferences(), 1u) << "held by the read command alone";
      EXPECT_NE(read->getText(i), command.getText(i));
    }
    // Checked first, because two missing fonts would compare equal on the next line.
    ASSERT_NE(read->getText(0)->getFont(0), nullptr);
    EXPECT_EQ(read->getText(0)->getFont(0), read->getText(2)->getFont(0)) << "one font object, shared";
  }

  // An empty list streams as an empty array.
  OvTextCommand empty;
  for (bool binary : {false, true}) {
    const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(saveObjectFile({&empty}, binary), binary);
    ASSERT_EQ(objects.size(), 1u);
    std::unique_ptr<OvTextCommand> read(dynamic_cast<OvTextCommand*>(objects[0]));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->getTexts().empty());
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextCommandTest, ObjectsOfOtherClassesInTheTextSetAreSkippedAndEnded)
{
  OvTextCommand command;
  command.setTexts({placedText(mFont.get(), "kept", 0, 0)});
  const std::string bytes = saveObjectFile({&command}, false);
  // A transform in place of the text's record: "<OvTransform.0 def=...>" read as the element.
  OvHeldObject<OvTransform> transform(OvTransform::create());
  // Saved on its own to obtain a well-formed record, which is then cut out from between the
  // outermost array tags: the first opening one and the last closing one.
  const std::string transformFile = saveObjectFile({transform.get()}, false);
  const std::string open = "<array>";
  const size_t transformStart = transformFile.find(open);
  const size_t transformEnd = transformFile.rfind("</array>");
  ASSERT_NE(transformStart, std::string::npos);
  std::string transformRecord =
      transformFile.substr(transformStart + open.size(), transformEnd - transformStart - open.size());
  // The transform's record with identifiers of its own, placed before the text.
  const size_t textSet = bytes.find("<textSet>");
  ASSERT_NE(textSet, std::string::npos) << bytes;
  // Searching from the text set on finds that set's own array; a search from the start would find
  // the file's outer one.
  const size_t arrayStart = bytes.find(open, textSet);
  ASSERT_NE(arrayStart, std::string::npos);
  std::string edited = bytes;
  // Strip the record's trailing separator-free whitespace; the separator follows it.
  while (!transformRecord.empty() && (transformRecord.back() == '\n' || transformRecord.back() == ' '))
    transformRecord.pop_back();
  size_t def = transformRecord.find("def=\"");
  ASSERT_NE(def, std::string::npos) << transformRecord;
  // Replaces the whole attribute, quotes included. The search starts 5 characters in, past the
  // opening quote, and finds the closing one: for def=" 3 " that is offset 8, so 9 characters are
  // replaced. The new identifier keeps the record from clashing with those of the command's file.
  transformRecord.replace(def, transformRecord.find('"', def + 5) + 1 - def, "def=\" 900 \"");
  // Placed ahead of the text, so the reader has to get past the foreign record and still find the
  // one after it.
  edited.insert(arrayStart + open.size(), "\n" + transformRecord + "\n \n");
  keepAsSeed(edited, false, "textskip.k3t");
  const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(edited, false);
  ASSERT_EQ(objects.size(), 1u) << edited;
  std::unique_ptr<OvTextCommand> read(dynamic_cast<OvTextCommand*>(objects[0]));
  ASSERT_NE(read, nullptr);
  // The skipped object leaves no null entry behind in the list.
  ASSERT_EQ(read->getTexts().size(), 1u) << edited;
  EXPECT_EQ(read->getText(0)->getText(), "kept");
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextCommandTest, AFontOutlivesADroppedTextThatNamesItInsideItsOwnRecord)
{
  OvTextCommand command;
  command.setTexts({placedText(mFont.get(), "kept", 0, 0)});
  std::string bytes = saveObjectFile({&command}, false);
  // Inside the font's shader list, a text naming the font being read: not a shader, it is
  // dropped, and with it its reference on the font.
  const std::string shaders = "<shader>\n<array>\n";
  const size_t at = bytes.find(shaders);
  ASSERT_NE(at, std::string::npos) << bytes;
  // The 3 must be the identifier the saved file gives to the font. If the file came to number its
  // objects differently, the inserted text would no longer name the font being read, and the case
  // would lose its point.
  bytes.insert(at + shaders.size(), "<OvText.1 def=\" 900 \" >\n<OvText>\n1\n</OvText>\n<font>\n"
                                    "<OvFont.2 use=\" 3 \" >\n</OvFont.2>\n</font>\n</OvText.1>\n \n");
  keepAsSeed(bytes, false, "textselffont.k3t");
  const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(bytes, false);
  ASSERT_EQ(objects.size(), 1u) << bytes;
  std::unique_ptr<OvTextCommand> read(dynamic_cast<OvTextCommand*>(objects[0]));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getTexts().size(), 1u);
  ASSERT_NE(read->getText(0)->getFont(0), nullptr);
  // A count of 1 shows that the dropped text gave back its reference exactly once: not kept, which
  // would leave 2, and not taken from the kept text.
  EXPECT_EQ(read->getText(0)->getFont(0)->getNbReferences(), 1u) << "held by the kept text";
  EXPECT_EQ(read->getText(0)->getText(), "kept");
  // Emptied without a check: the case makes no claim about what dropping the text reports.
  mReports.take();
}

// A command inside another's text set is dropped with the texts it holds: a later record that
// names one of those texts by its identifier finds nothing, rather than the ended text, and is
// read as a new text of its own.
TEST_F(OvTextCommandTest, ATextOfADroppedCommandIsNotFoundByALaterReference)
{
  OvTextCommand command;
  command.setTexts({placedText(mFont.get(), "kept", 0, 0)});
  const std::string bytes = saveObjectFile({&command}, false);
  const std::string open = "<array>";
  // Everything between the outer array tags is the command's record, with its texts and font
  // nested inside.
  const size_t recordStart = bytes.find(open) + open.size();
  const size_t recordEnd = bytes.rfind("</array>");
  ASSERT_LT(recordStart, recordEnd) << bytes;
  // The command's own record, its identifiers moved past the outer record's.
  std::string inner = bytes.substr(recordStart, recordEnd - recordStart);
  // Definitions and uses get the same prefix, so references inside the copy still agree with each
  // other: def=" 2 " becomes def=" 902 " and use=" 2 " becomes use=" 902 ".
  for (const char* kind : {"def=\" ", "use=\" "}) {
    for (size_t at = inner.find(kind); at != std::string::npos; at = inner.find(kind, at + 1))
      inner.insert(at + std::strlen(kind), "90");
  }
  // The dot matters: without it the search would stop at the OvTextCommand element that encloses
  // the text.
  const size_t textAt = inner.find("<OvText.");
  ASSERT_NE(textAt, std::string::npos) << inner;
  // Skips the 6 characters of def=" with its space, then reads up to the next space, so def=" 903
  // " gives 903.
  const size_t idAt = inner.find("def=\" ", textAt) + 6;
  const std::string textId = inner.substr(idAt, inner.find(' ', idAt) - idAt);
  std::string edited = bytes;
  // Inserted before the inner record because recordEnd was measured in the unedited bytes; the
  // other insertion lies earlier in the string and would shift it.
  edited.insert(recordEnd, "<OvText.1 use=\" " + textId + " \" >\n</OvText.1>\n \n");
  const size_t textSet = edited.find(open, edited.find("<textSet>"));
  ASSERT_NE(textSet, std::string::npos) << edited;
  // The inner command goes first in the set, so it has been read and dropped by the time the late
  // reference at the end of the file is reached.
  edited.insert(textSet + open.size(), "\n" + inner);
  keepAsSeed(edited, false, "textcommandinsidetextset.k3t");
  const std::vector<OvFoundation::OvObject*> objects = loadObjectFile(edited, false);
  // The outer command and the late text record; the inner command is not among the objects
  // returned.
  ASSERT_EQ(objects.size(), 2u) << edited;
  std::unique_ptr<OvTextCommand> read(dynamic_cast<OvTextCommand*>(objects[0]));
  OvHeldObject<OvText> named(OvText::cast(objects[1]));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getTexts().size(), 1u) << edited;
  EXPECT_EQ(read->getText(0)->getText(), "kept");
  ASSERT_NE(named.get(), nullptr);
  EXPECT_NE(named.get(), read->getText(0));
  EXPECT_EQ(named->getText(), "") << "a new text, not the dropped command's";
  mReports.take();
}

// A canvas of pixels on which texts are placed in pixels through their frames.
class OvTextCommandDrawTest : public OvTextCanvasTest<160, 64, -24>
{
protected:
  void SetUp() override
  {
    // Installed before the device and font are made and uninstalled after they are gone, so that
    // reports from both ends are collected too.
    mReports.install(32);
    ASSERT_NO_FATAL_FAILURE(OvTextCanvasTest::SetUp());
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    ASSERT_NE(mPipe, nullptr);
    mPipe->addReference();
  }
  void TearDown() override
  {
    // GoogleTest runs TearDown even when SetUp failed, so the pipe may never have been made.
    if (mPipe != nullptr) {
      // The pipe is emptied and destroyed before the base's TearDown, since it was made on the
      // device that the base lets go of.
      mPipe->clear();
      OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    }
    OvTextCanvasTest::TearDown();
    mReports.uninstall();
  }

  OvText* pixelText(const std::string& string, double x, double y)
  {
    OvText* text = OvText::create();
    text->setFont(mFont.get(), 0);
    text->setText(string);
    OvMat4<double> place;
    place.setTranslation(OvVec3<double>(x, y, 0));
    // The place applies first, in pixels, and the result is then mapped to clip space. On the 160
    // pixel width, x 10 becomes 10 * 2 / 160 - 1 = -0.875. In the other order the offset would be
    // taken as 10 clip units, far off the canvas.
    text->setFrame(pixelToClip(cWidth, cHeight) * place);
    return text;
  }

  // Pushes the command, flushes the pipe and reads the canvas back.
  std::vector<uint8_t> drawThroughPipe(const OvGraphicsCommand& command)
  {
    // Push and flush happen inside the callback, after the canvas has been cleared and while the
    // caller's command is still alive.
    return drawAndRead([&] {
      mPipe->push(&command);
      mPipe->flush();
    });
  }

  OvFoundation::Testing::OvReportCollector mReports;
  // Null until SetUp reaches it; the pipe manager destroys it, not the fixture.
  OvGraphicsPipe* mPipe = nullptr;
};

TEST_F(OvTextCommandDrawTest, ATextCommandDrawsItsTextsAtTheFlushInsideTheirBound)
{
  OvTextCommand command;
  command.setText(pixelText("Hello", 10, 20));
  // The thresholds are loose lower limits, as the ink of a system font differs between machines.
  // The count itself serves as the base for the two-text draw.
  const unsigned alone = countInked(drawThroughPipe(command));
  EXPECT_GT(alone, 40u);

  // The first text is passed back while the command is its only holder, so it must survive the
  // replacement of the list it came from.
  command.setTexts({command.editText(0), pixelText("Hi", 100, 30)});
  const std::vector<uint8_t> pixels = drawThroughPipe(command);
  EXPECT_GT(countInked(pixels), alone + 20u) << "the second text is drawn too";
  EXPECT_EQ(inkedOutside(pixels, *command.getBound()), 0u);
  // Each text only inside its own bound: none between them.
  OvFoundation::OvBox<double> left;
  left.merge(command.getText(0)->getBound());
  // Ink outside the first text's box can only come from the second, which shows that it was drawn
  // in its own place and not over the first.
  EXPECT_GT(inkedOutside(pixels, left), 20u);

  // Pushed nothing, the flush draws nothing.
  EXPECT_EQ(countInked(drawAndRead([&] { mPipe->flush(); })), 0u);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvTextCommandDrawTest, ABatcherCommandDrawsTheLabelsOfItsBatcherWhereItsTranslationPutsThem)
{
  OvTextBatcher* batcher = new OvTextBatcher;
  // The test holds one reference of its own, so the counts below are this one plus one per
  // command.
  batcher->addReference();
  OvHeldObject<OvText> label(pixelText("Label", 0, 0));
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(-0.5, 0, 0));
  // Replaces the frame pixelText gave, so the label's anchor is set directly in clip space, at
  // pixel column (-0.5 + 1) * 160 / 2 = 40.
  label->setFrame(frame);
  OvTextBatcher::TextStyle style;
  ASSERT_NE(batcher->addText(label.get(), style), nullptr);

  OvTextBatcherCommand command;
  EXPECT_EQ(command.getTextBatcher(), nullptr);
  EXPECT_EQ(countInked(drawThroughPipe(command)), 0u) << "nothing without a batcher";
  command.setTextBatcher(batcher);
  EXPECT_EQ(batcher->getNbReferences(), 2u);
  OvTextBatcher::RenderUniform uniform;
  uniform.mAutoOffset = 0.0f;
  command.setUniform(uniform);

  // Ink and its mean column, drawn through the pipe.
  auto inkAndColumn = [&](const std::vector<uint8_t>& pixels) {
    double sum = 0.0;
    unsigned inked = 0;
    for (unsigned y = 0; y < cHeight; ++y)
      for (unsigned x = 0; x < cWidth; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * cWidth + x) * 4];
        if ((p[0] | p[1] | p[2]) != 0) {
          ++inked;
          sum += x;
        }
      }
    // With no ink the mean is given as 0 to avoid dividing by zero. One inked pixel in each of the
    // columns 10, 11 and 12 gives 3 and 11.
    return std::make_pair(inked, inked > 0 ? sum / inked : 0.0);
  };
  const std::pair<unsigned, double> atAnchor = inkAndColumn(drawThroughPipe(command));
  EXPECT_GT(atAnchor.first, 40u);

  // The same as the batcher's own draw.
  EXPECT_EQ(countInked(drawAndRead([&] { batcher->render(uniform, nullptr, device()); })), atAnchor.first);

  // Half a clip unit to the right is a quarter of the canvas.
  EXPECT_TRUE(command.getTransform()->getMatrix().isIdentity());
  // Moves the anchor from column 40 to column 80. As this is a whole number of pixels and the
  // label stays on the canvas, the inked count is expected to match exactly.
  command.setTranslation(OvVec3<double>(0.5, 0, 0));
  EXPECT_FALSE(command.getTransform()->getMatrix().isIdentity());
  const std::pair<unsigned, double> moved = inkAndColumn(drawThroughPipe(command));
  EXPECT_EQ(moved.first, atAnchor.first);
  // 0.5 of a clip range 2 wide is 160 / 4 = 40 columns; the mean may be off by one.
  EXPECT_NEAR(moved.second - atAnchor.second, cWidth / 4.0, 1.0);
  // Back at the origin the matrix is the identity in value, but no longer flagged as one.
  command.setTranslation(OvVec3<double>());
  EXPECT_FALSE(command.getTransform()->getMatrix().isIdentity());
  EXPECT_EQ(command.getTransform()->getMatrix().getTranslation(), OvVec3<double>());

  {
    OvTextBatcherCommand copy(command);
    EXPECT_EQ(batcher->getNbReferences(), 3u);
    // The copy shares the transform object and does not clone it, hence the transform's count of 2
    // while both commands live.
    EXPECT_EQ(copy.getTransform(), command.getTransform());
    EXPECT_EQ(command.getTransform()->getNbReferences(), 2u);
  }
  EXPECT_EQ(batcher->getNbReferences(), 2u);
  EXPECT_EQ(command.getTransform()->getNbReferences(), 1u);
  // A translation lives in the transform and does not count as a frame.
  EXPECT_FALSE(command.hasFrame());
  EXPECT_EQ(command.getLocalBound().getMinimum(), OvVec3<double>());
  EXPECT_EQ(command.getLocalBound().getMaximum(), OvVec3<double>());
  OvIntersectionContext context;
  std::vector<OvIntersected*> hits;
  // The batcher command reports no hits, even with labels in its batcher.
  EXPECT_EQ(command.rayIntersect(OvFoundation::OvRay<double>(), hits, context), 0u);

  // Let go in order: the pipe's commands, the command's reference, then the test's own, which is
  // the last and ends the batcher.
  mPipe->clear();
  command.setTextBatcher(nullptr);
  EXPECT_EQ(batcher->getNbReferences(), 1u);
  batcher->removeReference();
  EXPECT_TRUE(mReports.take().empty());
}

TEST(OvTextCommandTypeTest, BothCommandsAreRegisteredAndMadeByName)
{
  struct OvRow
  {
    const char* name;
    const OvFoundation::OvType* parent;
  };
  // The parents differ: the text command is a shape command, while the batcher command is only a
  // bounded one.
  const OvRow rows[] = {{"OvTextCommand", &OvShapeCommand::getType()},
                        {"OvTextBatcherCommand", &OvBoundedCommand::getType()}};
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.name);
    ASSERT_NE(type, nullptr);
    // Types are compared by address, as each class is described by one type object.
    EXPECT_EQ(type->getParent(), row.parent);
    EXPECT_EQ(type->getVersion(), 0u);
    EXPECT_EQ(type->getNbConstructors(), 1u);
    ASSERT_NE(type->getObjectFactoryMethod(), nullptr);
    // The first call fetches the factory and the second runs it, making an object from nothing but
    // the registered name.
    OvFoundation::OvObject* made = type->getObjectFactoryMethod()();
    ASSERT_NE(made, nullptr);
    // The exact type, so a factory that made the parent class would be caught.
    EXPECT_EQ(&made->getObjectType(), type);
    made->destroy();
  }
}

} // namespace OvTextCommandTestCases
