/*
 * Tests the text label that a decorator adds to a scene node, from its measured size to its
 * pixels. The first group works without a device: it sets strings, volume hints and modes, then
 * reads the bound and the text's frame. The draw tests render a decorator into a small device
 * through a pipe, flush it and look for lit pixels or read the transform that rendering left
 * behind. The last tests compare the class registration with a table and stop and restart the
 * class. Since that registration is shared by the whole process, the stop must be followed by a
 * start.
 */
#include "ScenePassPackage/OvTextDecorator.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvText.h"
#include "FontPackage/OvTextCommand.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeContext.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ScenePassPackage/Tests/OvClipSpaceNodeDrawTest.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvQuat.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvBox;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvScene::OvTextDecorator;

namespace {

::testing::Environment* const gTextEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

// A text decorator on a fresh group node at the identity; destroys both.
struct OvLabelledNode
{
  OvLabelledNode()
  {
    // The group starts without children, so a test that needs a node with an extent inserts a
    // shape itself.
    node = OvScene::OvGroupNode::create();
    decorator = static_cast<OvTextDecorator*>(OvScene::OvNodeDecorator::create(OvTextDecorator::getType(), node));
  }
  ~OvLabelledNode()
  {
    // Ending the decorator ends the decorated node too. The node is destroyed directly only if
    // creation gave no decorator, so it is not ended twice.
    if (decorator != nullptr)
      decorator->destroy(true);
    else
      node->destroy();
  }
  OvScene::OvGroupNode* node = nullptr;
  OvTextDecorator* decorator = nullptr;
};

OvBox<double>* makeHint(double width, double height)
{
  // The box starts at the origin and is flat in z. A zero argument makes that axis free:
  // makeHint(0, 3) asks for height 3 and leaves the width unscaled. The box is handed straight to
  // setVolumeHint, and the tests keep no pointer to it.
  return new OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(width, height, 0));
}

} // namespace

TEST(OvTextDecoratorTest, NewDecoratorDrawsWithTheDefaultFontInTheTranslucentUnit)
{
  OvLabelledNode labelled;
  ASSERT_NE(labelled.decorator, nullptr);
  EXPECT_EQ(labelled.decorator->getDecoratedNode(), labelled.node);
  EXPECT_EQ(labelled.decorator->getRenderingMode(), 0u);
  EXPECT_TRUE(labelled.decorator->isTextVisible());
  EXPECT_EQ(labelled.decorator->getDisplayOffset().x, 0.0);
  ASSERT_NE(labelled.decorator->getGraphicsText(), nullptr);
  const OvGraphics::OvFont* font = labelled.decorator->getGraphicsText()->getFont(0);
  ASSERT_NE(font, nullptr) << "\"Arial\" resolves through fontconfig";
  // The command is compared by address with the decorator's own text and transform, so what is
  // drawn is the object the decorator edits and not a copy of it.
  const OvGraphics::OvTextCommand& command = labelled.decorator->getTextCommand();
  ASSERT_EQ(command.getTexts().size(), 1u);
  EXPECT_EQ(command.getText(0), labelled.decorator->getGraphicsText());
  EXPECT_EQ(command.getTransform(), &labelled.decorator->getTextTransform());
  EXPECT_TRUE(command.getSortPath() == OvGraphics::OvSorter::getDefaultTranslucentUnitTarget());

  labelled.decorator->setText("Label");
  EXPECT_EQ(labelled.decorator->getText(), "Label");
  labelled.decorator->setGraphicsText(nullptr);
  EXPECT_EQ(labelled.decorator->getText(), "") << "no text object, no string";
  // With the text object gone, setText has to make a new one and also put it into the draw
  // command. Without the second step the command would not draw the new label.
  labelled.decorator->setText("Again");
  ASSERT_NE(labelled.decorator->getGraphicsText(), nullptr);
  EXPECT_EQ(labelled.decorator->getTextCommand().getText(0), labelled.decorator->getGraphicsText());
}

TEST(OvTextDecoratorTest, VolumeHintFitsTheTextAndAZeroExtentKeepsThatAxis)
{
  // The plain decorator never gets a hint and supplies the natural size of the string; the other
  // one is fitted and compared with it.
  OvLabelledNode plain, fitted;
  plain.decorator->setText("Hello");
  const OvFoundation::OvVolume<double>& measured = plain.decorator->getGraphicsText()->getBound();
  ASSERT_GT(measured.getWidth(), 0.0);
  ASSERT_GT(measured.getHeight(), 0.0);
  const double unscaledWidth = measured.getWidth();

  fitted.decorator->setText("Hello");
  // The text is moved before the first hint, so that each fit has a translation it could wrongly
  // reset or scale.
  OvFoundation::OvMat4<double> placed = OvFoundation::OvMat4<double>::cIdentity;
  placed.setTranslation(OvVec3<double>(5, 0, 0));
  fitted.decorator->editGraphicsText()->setFrame(placed);
  struct HintCase
  {
    const char* name;
    double width, height;
  };
  // The hints follow each other on one text, so each fit must start from the natural size and not
  // from the last scale. After height only has scaled the text to height 3, width only must give
  // width 40 and the natural height again, not 40 by 3.
  const HintCase cases[] = {{"height only", 0, 3}, {"width only", 40, 0}, {"both", 40, 3}};
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    fitted.decorator->setVolumeHint(makeHint(c.width, c.height));
    const OvGraphics::OvText* text = fitted.decorator->getGraphicsText();
    EXPECT_NEAR(text->getBound().getWidth(), c.width != 0 ? c.width : unscaledWidth, 1e-6);
    EXPECT_NEAR(text->getBound().getHeight(), c.height != 0 ? c.height : measured.getHeight(), 1e-6);
    EXPECT_NEAR(text->getFrame().getTranslation().x, 5.0, 1e-9) << "the translation stays";
  }
}

TEST(OvTextDecoratorTest, AnEmptyTextIsFittedAsTheLetterI)
{
  OvLabelledNode labelled;
  labelled.decorator->setText("");
  labelled.decorator->setVolumeHint(makeHint(0, 3));
  EXPECT_EQ(labelled.decorator->getText(), "") << "the measuring letter is taken back";
  // Setting the string on the text object itself leaves the frame from the fit in place. The
  // letter then measures 3 high if the scale was computed for it.
  labelled.decorator->editGraphicsText()->setText("I");
  EXPECT_NEAR(labelled.decorator->getGraphicsText()->getBound().getHeight(), 3.0, 1e-6);
}

// Whatever the text, the decorator gives back the bytes it was given, and fitting it into a
// hint keeps it and leaves a finite frame. A text the font measures (the default font holds
// Latin-1) is fitted to the hinted height and widens the bound; an empty one adds nothing.
TEST(OvTextDecoratorTest, EmptyLatinAndGreekTextsAreKeptAndFitted)
{
  struct Row
  {
    const char* name;
    std::string text;
    // True where the default font gives the string an extent, which selects the checks on size.
    // For a false row with a string in it, just the kept bytes and the finite frame are checked.
    bool measured;
  };
  // The accented literal is split before its last letter because a hexadecimal escape takes in
  // every hex digit that follows. Joined, the letter e would become part of the escape before it.
  const Row rows[] = {
      {"empty", "", false},
      {"Latin", "A rather long label", true},
      {"Latin-1 accents",
       "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e",
       true},
      {"Greek",
       "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
       "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",
       false},
      {"Greek on two lines", "\xCE\xB1\xCE\xB2\xCE\xB3\n\xCE\xB4\xCE\xB5", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvLabelledNode labelled;
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    // A small quad gives the node an extent of its own. The bound is then not null even for an
    // empty label, and a measured label, being wider than 1, clearly exceeds it.
    shape->setGeometry(makeQuadGeometry(-0.1, 0, -0.1, 0, {255, 0, 0, 255}));
    ASSERT_TRUE(labelled.node->insertChild(shape, 0));
    const double nodeWidth = labelled.node->getBound().getWidth();
    const double nodeHeight = labelled.node->getBound().getHeight();
    labelled.decorator->setText(row.text);
    EXPECT_EQ(labelled.decorator->getText(), row.text);
    // Read before the hint is set, so these checks see the label at its natural size.
    const OvFoundation::OvVolume<double>& bound = labelled.decorator->getBound();
    ASSERT_FALSE(bound.isNull());
    if (row.measured) {
      const double labelWidth = labelled.decorator->getGraphicsText()->getBound().getWidth();
      EXPECT_GT(labelWidth, 1.0) << "the letters are measured";
      EXPECT_GE(bound.getWidth(), labelWidth);
    } else if (row.text.empty()) {
      EXPECT_NEAR(bound.getWidth(), nodeWidth, 1e-9) << "an empty label adds nothing";
      EXPECT_NEAR(bound.getHeight(), nodeHeight, 1e-9);
    }
    // The free width follows no hint, and the strings without an extent must not lead to a
    // division by zero, which the loop over the frame would show as an infinity or NaN.
    labelled.decorator->setVolumeHint(makeHint(0, 3));
    EXPECT_EQ(labelled.decorator->getText(), row.text) << "fitting keeps the text";
    const OvFoundation::OvMat4<double>& frame = labelled.decorator->getGraphicsText()->getFrame();
    for (unsigned k = 0; k < 16; ++k)
      EXPECT_TRUE(std::isfinite(frame.getValue()[k])) << k;
    if (row.measured) {
      EXPECT_NEAR(labelled.decorator->getGraphicsText()->getBound().getHeight(), 3.0, 1e-6);
    }
  }
}

TEST(OvTextDecoratorTest, ATextWithoutExtentKeepsScaleOne)
{
  OvLabelledNode labelled;
  // A text made this way has no font and therefore no extent. The hint names both axes, so neither
  // can be scaled by a quotient of hint and size.
  OvGraphics::OvText* fontless = OvGraphics::OvText::create();
  labelled.decorator->setGraphicsText(fontless);
  labelled.decorator->setVolumeHint(makeHint(2, 3));
  // In a 4 by 4 matrix stored as 16 values the diagonal lies at 0, 5, 10 and 15, the indices
  // divisible by 5; those must be 1 and the rest 0.
  const OvFoundation::OvMat4<double>& frame = fontless->getFrame();
  // Column by column: the identity, finite.
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(frame.getValue()[k], k % 5 == 0 ? 1.0 : 0.0) << k;
}

TEST(OvTextDecoratorTest, TheNullBoundModeLeavesTheLabelOutOfTheBound)
{
  OvLabelledNode labelled;
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = makeQuadGeometry(-1, 0, -1, 0, {255, 0, 0, 255});
  shape->setGeometry(geometry);
  ASSERT_TRUE(labelled.node->insertChild(shape, 0));
  labelled.decorator->setText("A rather long label");
  const double nodeWidth = labelled.node->getBound().getWidth();
  const double labelWidth = labelled.decorator->getGraphicsText()->getBound().getWidth();
  ASSERT_GT(labelWidth, 1.0);
  EXPECT_GE(labelled.decorator->getBound().getWidth(), labelWidth) << "the bound grows by the label";
  // The bound was read with the label in it just before, so the change of mode must also discard
  // that earlier result.
  labelled.decorator->setRenderingMode(OvTextDecorator::eNullBound);
  EXPECT_NEAR(labelled.decorator->getBound().getWidth(), nodeWidth, 1e-9);
}

// A labelled node under a transform: the decorator's bound and its parent's, read after a
// change, are those of the same graph built with the change already made.
TEST(OvTextDecoratorTest, TheBoundFollowsChangesOfTheDecoratedNodeAndItsPlace)
{
  struct OvLabelGraph
  {
    // The top of the graph; destroying it at the end of a case ends the decorator and the
    // decorated node as well.
    OvScene::OvTransformNode* parent = nullptr;
    OvTextDecorator* decorator = nullptr;
    // Kept under the general interface because the cases decorate different node types. A change
    // casts it back to the type its own makeDecorated created.
    OvScene::OvNodeInterface* decorated = nullptr;
  };
  auto makeShape = [](float size) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    shape->setGeometry(makeQuadGeometry(-size, size, -size, size, {255, 0, 0, 255}));
    return shape;
  };
  const struct
  {
    const char* name;
    // Called once for each of the two graphs in a case, so that they share no nodes and a change
    // to one cannot reach the other.
    std::function<OvScene::OvNodeInterface*()> makeDecorated;
    std::function<void(OvLabelGraph&)> change;
  } cases[] = {
      {"the parent moves", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) { scene.parent->setPosition(OvVec3<double>(10.0, -4.0, 2.0)); }},
      {"the decorated transform moves",
       [&]() {
         OvScene::OvTransformNode* node = OvScene::OvTransformNode::create();
         node->insertChild(makeShape(1.0f), 0);
         return node;
       },
       [](OvLabelGraph& scene) {
         static_cast<OvScene::OvTransformNode*>(scene.decorated)->setPosition(OvVec3<double>(-7.0, 3.0, 0.0));
       }},
      {"the decorated shape takes a larger geometry", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) {
         static_cast<OvScene::OvShapeNode*>(scene.decorated)
             ->setGeometry(makeQuadGeometry(-40.0f, 40.0f, -30.0f, 30.0f, {0, 255, 0, 255}));
       }},
      {"the decorated group takes a child", []() { return OvScene::OvGroupNode::create(); },
       [&](OvLabelGraph& scene) {
         OvScene::OvTransformNode* far = OvScene::OvTransformNode::create();
         far->setPosition(OvVec3<double>(50.0, 60.0, -5.0));
         far->insertChild(makeShape(2.0f), 0);
         // The child goes in through the decorator, so the case also covers the way from the
         // decorator to the group it decorates.
         scene.decorator->insertChild(far, 0);
       }},
      {"the label leaves the bound", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) { scene.decorator->setRenderingMode(OvTextDecorator::eNullBound); }},
      {"the label comes back into the bound", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) {
         scene.decorator->setRenderingMode(OvTextDecorator::eNullBound);
         // Reads the bound while the label is out of it. Without this read the two mode changes
         // could cancel out before anyone looked, and the return of the label would not be tested.
         scene.parent->getBound();
         scene.decorator->setRenderingMode(OvTextDecorator::eNone);
       }},
      // What the text object draws, changed through it rather than through the decorator.
      {"the text object takes a longer string", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) {
         scene.decorator->editGraphicsText()->setText("A label of some length, and then much longer");
       }},
      {"the text object takes another frame", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) {
         OvFoundation::OvMat4<double> frame = OvFoundation::OvMat4<double>::cIdentity;
         frame.scale(OvVec3<double>(3.0, 2.0, 1.0));
         frame.setTranslation(OvVec3<double>(5.0, 0.0, 0.0));
         scene.decorator->editGraphicsText()->setFrame(frame);
       }},
      {"the text object loses its font", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) { scene.decorator->editGraphicsText()->setFont(nullptr, 0); }},
      {"the decorator takes another text object", [&]() { return makeShape(1.0f); },
       [](OvLabelGraph& scene) {
         OvGraphics::OvText* text = OvGraphics::OvText::create();
         // The font is taken over while the first text is still the decorator's; after
         // setGraphicsText the getter would return the new text.
         text->setFont(const_cast<OvGraphics::OvFont*>(scene.decorator->getGraphicsText()->getFont(0)), 0);
         scene.decorator->setGraphicsText(text);
         // The bound is read with the new text still empty. The string set afterwards must then
         // reach the bound through the new text object, which shows that the decorator follows its
         // replacement as well as the first one.
         scene.parent->getBound();
         text->setText("A second text object, given its string once it is the label");
       }},
  };
  auto build = [](const auto& c) {
    OvLabelGraph scene;
    scene.parent = OvScene::OvTransformNode::create();
    scene.decorated = c.makeDecorated();
    // The node gets its parent before it is decorated, so creating the decorator has to place it
    // between the two for the parent's bound to take in the label.
    scene.parent->insertChild(scene.decorated, 0);
    scene.decorator =
        static_cast<OvTextDecorator*>(OvScene::OvNodeDecorator::create(OvTextDecorator::getType(), scene.decorated));
    scene.decorator->setText("A label of some length");
    return scene;
  };
  auto expectSameBox = [](const OvFoundation::OvVolume<double>& actual, const OvFoundation::OvVolume<double>& fresh) {
    // A failed assertion leaves this lambda alone, not the test, so the graphs are still destroyed
    // and the remaining cases still run.
    ASSERT_EQ(actual.isNull(), fresh.isNull());
    const OvVec3<double> corners[2][2] = {{actual.getMinimum(), fresh.getMinimum()},
                                          {actual.getMaximum(), fresh.getMaximum()}};
    for (const auto& corner : corners) {
      EXPECT_NEAR(corner[0].x, corner[1].x, 1e-6);
      EXPECT_NEAR(corner[0].y, corner[1].y, 1e-6);
      EXPECT_NEAR(corner[0].z, corner[1].z, 1e-6);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvLabelGraph read = build(c);
    // Both bounds are read before the change, so that a value kept from here would show up as a
    // difference. The second graph is changed without this earlier read and gives the expected
    // result.
    read.parent->getBound();
    read.decorator->getBound();
    c.change(read);
    OvLabelGraph fresh = build(c);
    c.change(fresh);
    {
      SCOPED_TRACE("the decorator's bound");
      expectSameBox(read.decorator->getBound(), fresh.decorator->getBound());
    }
    {
      SCOPED_TRACE("the parent's bound");
      expectSameBox(read.parent->getBound(), fresh.parent->getBound());
    }
    read.parent->destroy();
    fresh.parent->destroy();
  }
}

TEST(OvTextDecoratorTest, WithoutTheDefaultFontTheDecoratorReportsAndStillWorks)
{
  // In a child process: the font manager is stopped there and nowhere else.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child do not count in the parent, so the outcome travels as the
  // exit code, 0 for success. The collector is installed before the decorator is made because the
  // report comes from its constructor. Exactly one message is accepted, so setText and getBound
  // must add none. The child leaves through _exit, which runs no destructors or exit handlers.
  EXPECT_EXIT(
      {
        OvFoundation::Testing::OvReportCollector reports;
        reports.install(8);
        OvGraphics::OvFontManager::finalizeClass();
        OvLabelledNode labelled;
        labelled.decorator->setText("nothing to see");
        labelled.decorator->getBound();
        const std::vector<std::string> taken = reports.take();
        const bool reported = taken.size() == 1 &&
                              taken[0] == "OvTextDecorator::OvTextDecorator() : Can't create the default font Arial.";
        ::_exit(reported && labelled.decorator->getGraphicsText()->getFont(0) == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A 64 x 64 EGL device; the pipe's reference view has the same pixel grid (orthographic,
// two units high), so one label unit is one pixel.
class OvTextDecoratorDrawTest : public OvScene::Testing::OvClipSpaceNodeDrawTest<64>
{
protected:
  void SetUp() override
  {
    // If the base cannot set up its device, this stops here with mView still null, a case TearDown
    // allows for.
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceNodeDrawTest::SetUp());
    mView = OvGraphics::OvView::create();
    // The test keeps its own reference while the pipe's context uses the view, and gives it back
    // in TearDown.
    mView->addReference();
    // Two units over 64 pixels make one pixel 1/32 of a unit, and the node at the origin falls on
    // the middle of the image, column 32.
    mView->editProjection().setOrthographic(2.0, 1.0, -1.0, 1.0);
    mView->editViewport().setWidth(cSize);
    mView->editViewport().setHeight(cSize);
    mPipe->editContext().setReferenceView(mView);
  }
  void TearDown() override
  {
    // The context drops the view first, then the pipe ends, and after that the view is released,
    // so nothing that draws is left with a destroyed view. Both null checks cover a set-up that
    // stopped early.
    if (mPipe != nullptr)
      mPipe->editContext().setReferenceView(nullptr);
    endPipe();
    if (mView != nullptr) {
      mView->removeReference();
      mView->destroy(true);
    }
    OvClipSpaceNodeDrawTest::TearDown();
  }
  // The label's font drawn white, unlit, so that its pixels stand out on black.
  static void whiten(OvTextDecorator& decorator)
  {
    // The getter gives a const font, while the colours belong to the material of the font's
    // shader, so the const is cast away. The material is changed here, not the decorator.
    OvGraphics::OvFont* font = const_cast<OvGraphics::OvFont*>(decorator.getGraphicsText()->getFont(0));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->editShader(0), nullptr);
    OvGraphics::OvMaterial* material = font->editShader(0)->editMaterial();
    ASSERT_NE(material, nullptr);
    material->setEmissiveRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f));
    material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(1.0f, 1.0f, 1.0f));
  }
  void draw(OvTextDecorator& decorator)
  {
    // Each image starts black, so lit pixels come from this call. The pipe is flushed before the
    // pixels are read, since rendering goes through the pipe.
    mDevice->clear();
    decorator.render(mContext);
    mPipe->flush();
  }
  // The leftmost column holding a lit pixel; -1 for a black image.
  int leftmostLit()
  {
    // Columns form the outer loop, so the first lit pixel found is in the leftmost lit column,
    // whatever its row.
    for (unsigned x = 0; x < cSize; ++x)
      for (unsigned y = 0; y < cSize; ++y) {
        // One channel above 96 is enough, so a pure red node counts as lit as well as a white
        // letter, while faint edge pixels count as black.
        const OvPixel p = mDevice->pixel(x, y);
        if (p[0] > 96 || p[1] > 96 || p[2] > 96)
          return int(x);
      }
    return -1;
  }

  static constexpr unsigned cSize = 64;
  OvGraphics::OvView* mView = nullptr;
};

TEST_F(OvTextDecoratorDrawTest, TheDisplayOffsetMovesAFixedSizeLabelInPixels)
{
  OvLabelledNode labelled;
  labelled.decorator->setText("IH");
  labelled.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
  whiten(*labelled.decorator);
  draw(*labelled.decorator);
  const int centred = leftmostLit();
  ASSERT_GE(centred, 0) << "the label draws";
  // Column 32 is the middle of the 64 columns, where the node stands.
  EXPECT_LT(centred, 32) << "the label starts left of the node";

  // Each offset counts from the node and not from the last position: after 10, the offset -5 must
  // give centred - 5 and not centred + 5. Whole pixels keep the comparison exact.
  for (const double offset : {10.0, -5.0}) {
    labelled.decorator->setDisplayOffset(OvVec2<double>(offset, 0));
    draw(*labelled.decorator);
    EXPECT_EQ(leftmostLit(), centred + int(offset)) << "offset " << offset;
  }

  labelled.decorator->setTextVisible(false);
  draw(*labelled.decorator);
  EXPECT_EQ(leftmostLit(), -1) << "a hidden label draws nothing";
}

// A volume hint stretches a free label, but a fixed-size label is drawn at its pixel size
// whatever the hint: every frame replaces the fitted frame, also after the text is set again.
TEST_F(OvTextDecoratorDrawTest, AFixedSizeLabelDrawsAtItsPixelSizeWhateverTheHint)
{
  OvLabelledNode plain, hinted;
  for (OvTextDecorator* decorator : {plain.decorator, hinted.decorator}) {
    decorator->setText("IH");
    // Both labels are whitened before drawing, so a difference in position cannot come from a
    // colour below the threshold.
    whiten(*decorator);
  }
  plain.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
  draw(*plain.decorator);
  const int fixedLeft = leftmostLit();
  ASSERT_GE(fixedLeft, 0) << "the label draws";

  // The hint box runs from the origin to the right, so a label fitted into it starts at column 32
  // or later, while the fixed-size one is centred and starts further left. That difference lets
  // the later steps tell which frame was used.
  hinted.decorator->setVolumeHint(makeHint(1.5, 1.0));
  draw(*hinted.decorator);
  const int hintedLeft = leftmostLit();
  EXPECT_GE(hintedLeft, 32) << "the free label is fitted from the node on";
  EXPECT_NE(hintedLeft, fixedLeft);

  hinted.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
  // The first frame must replace the fit made above, the next one must not bring it back, and
  // setting the text is a fresh occasion for the hint to be applied.
  for (const char* step : {"first frame", "next frame", "after the text is set again"}) {
    SCOPED_TRACE(step);
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses.
    if (std::string(step) == "after the text is set again")
      hinted.decorator->setText("IH");
    draw(*hinted.decorator);
    EXPECT_EQ(leftmostLit(), fixedLeft);
  }
}

TEST_F(OvTextDecoratorDrawTest, AViewportWithoutHeightLeavesTheFrameAlone)
{
  OvLabelledNode labelled;
  labelled.decorator->setText("IH");
  labelled.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
  // The pixel size of a label depends on the viewport's height, and a zero would end up as a
  // divisor. The frame must then stay the identity, and the transform must stay finite.
  mView->editViewport().setHeight(0);
  draw(*labelled.decorator);
  const OvFoundation::OvMat4<double>& frame = labelled.decorator->getGraphicsText()->getFrame();
  EXPECT_EQ(frame.getValue()[0], 1.0);
  EXPECT_EQ(frame.getTranslation().x, 0.0);
  EXPECT_TRUE(std::isfinite(labelled.decorator->getTextTransform().getMatrix().getTranslation().x));
}

TEST_F(OvTextDecoratorDrawTest, SetEnabledHidesNodeAndLabel)
{
  OvLabelledNode labelled;
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  // The quad is red at full strength, so it would pass the threshold if drawn. A black image
  // therefore shows that the node is hidden along with its label.
  shape->setGeometry(makeQuadGeometry(-1, -0.5, -1, -0.5, {255, 0, 0, 255}));
  ASSERT_TRUE(labelled.node->insertChild(shape, 0));
  labelled.decorator->setText("IH");
  labelled.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
  labelled.decorator->setEnabled(false);
  EXPECT_FALSE(labelled.decorator->isTextVisible());
  draw(*labelled.decorator);
  EXPECT_EQ(leftmostLit(), -1);
}

TEST_F(OvTextDecoratorDrawTest, ASmallNodePullsItsFixedSizeLabelTowardsTheCamera)
{
  OvFoundation::OvMat4<double> camera = OvFoundation::OvMat4<double>::cIdentity;
  // The camera stands 10 units in front of the node on the z axis, which is where the factor 10 in
  // the expected shift comes from.
  camera.setTranslation(OvVec3<double>(0, 0, 10));
  mView->editViewpoint().setMatrix(camera);
  struct PullCase
  {
    const char* name;
    float halfSide;
  };
  const PullCase cases[] = {{"radius below 1 pulls", 0.25f}, {"radius 1 or more does not", 1.0f}};
  for (const PullCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvLabelledNode labelled;
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    shape->setGeometry(makeQuadGeometry(-c.halfSide, c.halfSide, -c.halfSide, c.halfSide, {255, 0, 0, 255}));
    ASSERT_TRUE(labelled.node->insertChild(shape, 0));
    labelled.decorator->setText("IH");
    labelled.decorator->setRenderingMode(OvTextDecorator::eFixedScreenSize);
    // Taken from the node and not from the decorator, whose bound would include the label and
    // change the radius.
    const double radius = labelled.node->getBound().getRadius();
    draw(*labelled.decorator);
    const OvVec3<double> moved = labelled.decorator->getTextTransform().getMatrix().getTranslation();
    // The label moves along the line to the camera by a share equal to the radius: a radius of 0.3
    // would put it at z = 3. From radius 1 on, that share would reach the camera or pass it, and
    // the label stays at the node.
    const double expected = radius < 1.0 ? 10.0 * radius : 0.0;
    EXPECT_NEAR(moved.z, expected, 1e-9);
    EXPECT_NEAR(moved.x, 0.0, 1e-9);
  }
}

TEST_F(OvTextDecoratorDrawTest, ABillboardLabelTakesTheViewerOrientation)
{
  OvFoundation::OvMat4<double> camera = OvFoundation::OvMat4<double>::cIdentity;
  // A turn of 0.5 radians makes the viewer's rotation differ from the identity, and the shift to x
  // = 3 makes a copied translation visible.
  camera.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5));
  camera.setTranslation(OvVec3<double>(3, 0, 0));
  mView->editViewpoint().setMatrix(camera);
  OvLabelledNode labelled;
  labelled.decorator->setText("IH");
  labelled.decorator->setRenderingMode(OvTextDecorator::eBillboard);
  draw(*labelled.decorator);
  const OvFoundation::OvMat4<double>& frame = labelled.decorator->getTextTransform().getMatrix();
  // The first twelve values are the three axis columns; the translation follows them and is
  // checked apart, since it must not be taken from the camera.
  for (unsigned k = 0; k < 12; ++k)
    EXPECT_NEAR(frame.getValue()[k], camera.getValue()[k], 1e-9) << "rotation column element " << k;
  EXPECT_EQ(frame.getTranslation(), OvVec3<double>(0, 0, 0)) << "the label stays at the node";
}

namespace {
// The names, argument types and enum values are written out by hand, so that renaming a method or
// renumbering a mode fails the test. Note that the mode values go from 2 to 4, and that the mode
// is passed as an unsigned number and not as the enum.
const std::vector<OvClassRows> gTextDecoratorRows = {
    {"OvTextDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("setText", {&typeid(const std::string&)}), method("getText", {}, typeid(std::string)),
      method("setTextVisible", {&typeid(bool)}), method("isTextVisible", {}, typeid(bool)),
      method("setDisplayOffset", {&typeid(const OvVec2<double>&)}),
      method("getDisplayOffset", {}, typeid(const OvVec2<double>&)), method("setRenderingMode", {&typeid(unsigned)}),
      method("getRenderingMode", {}, typeid(unsigned))},
     {{"OvMode", {{"eNone", 0}, {"eFixedScreenSize", 1}, {"eBillboard", 2}, {"eNullBound", 4}}}},
     {{"Text", "getText", "setText"},
      {"TextVisible", "isTextVisible", "setTextVisible"},
      {"DisplayOffset", "getDisplayOffset", "setDisplayOffset"},
      {"RenderingMode", "getRenderingMode", "setRenderingMode"}}},
};
// Carries one row of the table into the test below; another class would need just another row.
class OvTextDecoratorRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvTextDecoratorRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(TextDecorators, OvTextDecoratorRegistrationTest, ::testing::ValuesIn(gTextDecoratorRows),
                         classRowsName);

// The class stop takes the type out of the registry by name and the decorator out of the
// decorator registry; a second stop does nothing and the next start brings both back.
TEST(OvTextDecoratorRegistrationLifeTest, TheStopLeavesNeitherTheNameNorTheRegistryEntry)
{
  // Counts the entries by name instead of stopping at the first, so that a type entered twice
  // gives 2.
  auto offeredForANode = []() {
    unsigned count = 0;
    for (const OvFoundation::OvType* type :
         OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType()))
      count += type->getName() == "OvTextDecorator" ? 1u : 0u;
    return count;
  };
  ASSERT_NE(OvFoundation::OvType::getType("OvTextDecorator"), nullptr);
  // The total is kept as well, so that a stop that removed other decorators along with this one
  // would be noticed.
  const std::size_t offeredBefore =
      OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType()).size();
  EXPECT_EQ(offeredForANode(), 1u);

  OvTextDecorator::finalizeClass();
  EXPECT_EQ(OvFoundation::OvType::getType("OvTextDecorator"), nullptr);
  EXPECT_EQ(OvTextDecorator::msType, nullptr);
  EXPECT_EQ(OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType()).size(), offeredBefore - 1);
  // The second stop finds msType already null and must leave the list at one less than before, not
  // two.
  OvTextDecorator::finalizeClass();
  EXPECT_EQ(OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType()).size(), offeredBefore - 1);

  // Started twice to show that a repeated start adds no second entry. This also puts the
  // registration back for tests that run later in the same process and create decorators of this
  // type.
  OvTextDecorator::initializeClass();
  OvTextDecorator::initializeClass();
  ASSERT_NE(OvFoundation::OvType::getType("OvTextDecorator"), nullptr);
  EXPECT_EQ(OvFoundation::OvType::getType("OvTextDecorator"), OvTextDecorator::msType);
  EXPECT_EQ(offeredForANode(), 1u) << "entered once";
  EXPECT_EQ(OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType()).size(), offeredBefore);
}
