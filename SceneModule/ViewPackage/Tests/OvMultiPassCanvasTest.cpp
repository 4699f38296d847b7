#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvCanvasTestSupport.h"
#include "OvPassTestSupport.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"

#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMultiPassCanvasTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

const unsigned cSize = 64;

const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};
const std::array<int, 4> cBlue{0, 0, 255, 255};

// A 64 x 64 off-screen canvas on EGL with a device of its own.
class OvCanvasRenderTest : public OvOffScreenCanvasTest
{
protected:
  OvCanvasRenderTest()
    : OvOffScreenCanvasTest(cSize)
  {
  }

  // A multipass view over the anchors with a main pass clearing to the colour.
  OvGraphicsViewMultiPass* addView(const OvColor& color, double left, double right,
                                   std::vector<OvRecordingPass::OvRecord>* journal)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setHorizontalAnchors(left, right);
    OvRecordingPass* pass = OvRecordingPass::create("Main", 0.0f, journal);
    pass->setBackgroundColor(color);
    view->setMainPass(pass, true);
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return view;
  }
  // A whole-canvas view whose red main pass renders into a pooled target between a blue pass
  // "Before", into a pooled target of the canvas's size, and a green pass "After".
  OvGraphicsViewMultiPass* addViewBetweenTwoPasses(std::vector<OvRecordingPass::OvRecord>* journal)
  {
    OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, journal);
    OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), OvPixelFormat::create("D32"), nullptr);
    OvRecordingPass* before = OvRecordingPass::create("Before", -1.0f, journal);
    before->setSize(-1, -1);
    before->setFrameBufferFormat(format);
    before->setBackgroundColor(OvColor(0, 0, 1, 1));
    OvRecordingPass* after = OvRecordingPass::create("After", 1.0f, journal);
    after->setBackgroundColor(OvColor(0, 1, 0, 1));
    view->editMainPass()->setFrameBufferFormat(format);
    view->addPass(before);
    view->addPass(after);
    return view;
  }
};

TEST_F(OvCanvasRenderTest, AMainPassClearsTheCanvasToItsColour)
{
  addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  mCanvas->render();
  EXPECT_EQ(canvasPixel(0, 0), cRed);
  EXPECT_EQ(canvasPixel(63, 63), cRed);
  EXPECT_EQ(canvasPixel(31, 17), cRed);
  EXPECT_TRUE(mReports.take().empty());
}

// A canvas without width or without height draws nothing at all: no pass runs, the pixels
// of the last frame stay. Given its size back, it draws again.
TEST_F(OvCanvasRenderTest, ACanvasOfNoWidthOrNoHeightDrawsNothing)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  mCanvas->render();
  ASSERT_EQ(journal.size(), 1u);
  ASSERT_EQ(canvasPixel(31, 31), cRed);
  view->editMainPass()->setBackgroundColor(OvColor(0, 1, 0, 1));
  struct Row
  {
    const char* name;
    unsigned width, height;
  };
  const Row rows[] = {{"no width", 0, cSize}, {"no height", cSize, 0}, {"neither", 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal.clear();
    mCanvas->setSize(row.width, row.height, false);
    mCanvas->render();
    EXPECT_TRUE(journal.empty());
    mCanvas->setSize(cSize, cSize, false);
    EXPECT_EQ(canvasPixel(31, 31), cRed);
  }
  journal.clear();
  mCanvas->render();
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(canvasPixel(31, 31), cGreen);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvCanvasRenderTest, AViewClearsOnlyItsPart)
{
  addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  addView(OvColor(0, 1, 0, 1), 0.0, 0.5, nullptr);
  OvGraphicsView* single = OvGraphicsView::create();
  single->setArea(OvFoundation::OvRect<float>(0.75f, 0.0f, 0.25f, 1.0f));
  single->setBackgroundColor(OvColor(0, 0, 1, 1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  EXPECT_TRUE(single->isScissorArea());
  mCanvas->render();
  EXPECT_EQ(canvasPixel(10, 32), cGreen);
  EXPECT_EQ(canvasPixel(31, 5), cGreen);
  EXPECT_EQ(canvasPixel(32, 32), cRed);
  EXPECT_EQ(canvasPixel(47, 60), cRed);
  EXPECT_EQ(canvasPixel(48, 32), cBlue);
  EXPECT_EQ(canvasPixel(63, 0), cBlue);
}

TEST_F(OvCanvasRenderTest, IntermediatePassesRenderIntoPublishedPoolBuffers)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  addViewBetweenTwoPasses(&journal);
  mCanvas->render();

  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].name, "Before");
  EXPECT_EQ(journal[1].name, "Main");
  EXPECT_EQ(journal[2].name, "After");
  EXPECT_TRUE(journal[2].lastPass);
  EXPECT_EQ(journal[2].target, OvFrameBuffer::msDefault);
  const OvFrameBuffer* beforeTarget = device().getState().hasPassFrameBuffer("Before");
  ASSERT_NE(beforeTarget, nullptr);
  EXPECT_EQ(journal[0].target, beforeTarget);
  EXPECT_EQ(beforeTarget->getSize(), OvFoundation::OvVec2<int>(32, 32));
  EXPECT_EQ(journal[0].width, 32u);
  const OvFrameBuffer* mainTarget = device().getState().hasPassFrameBuffer("Main");
  ASSERT_NE(mainTarget, nullptr);
  EXPECT_NE(mainTarget, beforeTarget);
  EXPECT_EQ(device().getState().hasPassFrameBuffer(OvState::cPreviousPass), OvFrameBuffer::msDefault);
  EXPECT_EQ(canvasPixel(20, 20), cGreen);

  // The intermediate result holds the pass's colour.
  OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
  glBindFramebuffer(GL_FRAMEBUFFER, beforeTarget->getDeviceObject());
  EXPECT_EQ(readPixel(5, 5), cBlue);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The pooled targets of the passes follow the canvas from frame to frame: after each resize
// every pass renders into a target of its new size and its whole area holds its colour.
TEST_F(OvCanvasRenderTest, PooledPassTargetsFollowTheCanvasSize)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  addViewBetweenTwoPasses(&journal);
  const std::pair<unsigned, unsigned> sizes[] = {{64, 64}, {48, 32}, {20, 40}, {64, 64}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const int w = int(size.first);
    const int h = int(size.second);
    mCanvas->setSize(size.first, size.second, true);
    journal.clear();
    mCanvas->render();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].width, unsigned(w / 2));
    EXPECT_EQ(journal[1].width, unsigned(w));
    EXPECT_EQ(journal[2].width, unsigned(w));
    const OvFrameBuffer* beforeTarget = device().getState().hasPassFrameBuffer("Before");
    const OvFrameBuffer* mainTarget = device().getState().hasPassFrameBuffer("Main");
    ASSERT_NE(beforeTarget, nullptr);
    ASSERT_NE(mainTarget, nullptr);
    EXPECT_EQ(beforeTarget->getSize(), OvFoundation::OvVec2<int>(w / 2, h / 2));
    EXPECT_EQ(mainTarget->getSize(), OvFoundation::OvVec2<int>(w, h));
    EXPECT_EQ(canvasPixel(0, 0), cGreen);
    EXPECT_EQ(canvasPixel(w - 1, h - 1), cGreen);
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    for (const auto& target : {std::make_pair(beforeTarget, cBlue), std::make_pair(mainTarget, cRed)}) {
      glBindFramebuffer(GL_FRAMEBUFFER, target.first->getDeviceObject());
      EXPECT_EQ(readPixel(0, 0), target.second);
      EXPECT_EQ(readPixel(target.first->getWidth() - 1, target.first->getHeight() - 1), target.second);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvCanvasRenderTest, TheLastSubPassOfANestedPassDrawsTheCanvasOutput)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr);
  view->editMainPass()->setFrameBufferFormat(format);
  OvRecordingPass* outer = OvRecordingPass::create("Outer", 1.0f, &journal);
  outer->setFrameBufferFormat(format);
  outer->setBackgroundColor(OvColor(0, 0, 1, 1));
  OvRecordingPass* inner = OvRecordingPass::create("Inner", 1.0f, &journal);
  inner->addReference();
  inner->setBackgroundColor(OvColor(0, 1, 0, 1));
  outer->mSubPasses.push_back(inner);
  view->addPass(outer);
  mCanvas->render();

  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].name, "Inner");
  EXPECT_TRUE(journal[2].lastPass);
  EXPECT_EQ(journal[2].target, OvFrameBuffer::msDefault);
  EXPECT_EQ(canvasPixel(40, 40), cGreen);
  EXPECT_EQ(device().getState().hasPassFrameBuffer(OvState::cPreviousPass), OvFrameBuffer::msDefault);
  outer->mSubPasses.clear();
  inner->removeReference();
  inner->destroy(true);
}

TEST_F(OvCanvasRenderTest, AMipmapRequestWithoutMipmapsIsReportedAndRendersOn)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  OvRecordingPass* pass = OvRecordingPass::create("Own", -1.0f, &journal);
  OvFrameBuffer* own = OvFrameBuffer::create(16, 16, 1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr, true);
  pass->setFrameBuffer(own, false);
  pass->setOuputMipmapAttachment(1);
  view->addPass(pass);
  mCanvas->render();
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvGraphicsPass::postRender(OvGraphicsPassRendererContext& pContext) : The graphics pass "
                        "has been asked to generate mipmaps but the framebuffer used for rendering has not been "
                        "told to hold any.");
  EXPECT_EQ(pass->getOuputMipmapAttachment(), 1u);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].target, own);
  EXPECT_EQ(canvasPixel(5, 5), cRed);
}

TEST_F(OvCanvasRenderTest, SideBySideStereoDrawsEachEyeIntoItsHalf)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  OvRecordingPass* monoOnly = OvRecordingPass::create("Left", -1.0f, &journal);
  monoOnly->setRenderStereoLeftAndRight(false);
  view->addPass(monoOnly);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  ASSERT_EQ(mCanvas->getStereoSide(), OvCanvasSection::eLeftSide);
  mCanvas->render();
  EXPECT_EQ(mCanvas->getStereoSide(), OvCanvasSection::eLeftSide);
  // The left eye runs both passes, the right eye skips the one that draws once.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].name, "Left");
  EXPECT_EQ(journal[1].name, "Main");
  EXPECT_EQ(journal[1].x, 0);
  EXPECT_EQ(journal[1].width, 32u);
  EXPECT_EQ(journal[2].name, "Main");
  EXPECT_EQ(journal[2].x, 32);
  EXPECT_EQ(journal[2].width, 32u);
}

TEST_F(OvCanvasRenderTest, AViewOfOneCanvasIsRefusedByAnother)
{
  OvGraphicsView* view = OvGraphicsView::create();
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  EXPECT_EQ(view->editCanvas(), mCanvas.get());
  OvCanvas other(32, 32);
  EXPECT_FALSE(other.insertGraphicsView(view, -1));
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{"OvCanvas::insertGraphicsView => The graphics view already exists in a canvas"}));
  EXPECT_EQ(other.getNbGraphicsViews(), 0u);
  EXPECT_EQ(mCanvas->getNbGraphicsViews(), 1u);

  OvGraphicsViewMultiPass* multiPass = OvGraphicsViewMultiPass::create();
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(multiPass, -1));
  EXPECT_FALSE(other.insertGraphicsViewMultiPass(multiPass, -1));
  OvGraphicsViewMultiPass* parent = OvGraphicsViewMultiPass::create();
  EXPECT_FALSE(parent->insertGraphicsViewMultiPass(multiPass, -1));
  EXPECT_EQ(
      mReports.take(),
      (std::vector<std::string>{
          "OvCanvas::insertGraphicsViewMultiPass => The graphics view already exists in a canvas",
          "OvGraphicsViewMultiPass::insertGraphicsViewMultiPass => The graphics view already exists in a canvas"}));
  parent->destroy();
}

TEST_F(OvCanvasRenderTest, SideBySideGraphicsViewHalvesItsAspect)
{
  OvGraphicsView* view = OvGraphicsView::create();
  view->editProjection().setPerspective(0.8, 1.0, 0.1, 100.0);
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  mCanvas->setSplitScreenMode(OvCanvas::eSplitScreenHalfWidth);
  view->computeStereoView();
  EXPECT_EQ(view->getStereoView().getViewport().getPositionX(), 0);
  EXPECT_EQ(view->getStereoView().getViewport().getWidth(), 32u);
  EXPECT_NEAR(view->getStereoView().getProjection().getAspectRatio(), 0.5, 1e-9);
  mCanvas->render();
  EXPECT_EQ(mCanvas->getStereoSide(), OvCanvasSection::eLeftSide);
}

// A recording pass that renders another view inside its own frame.
class OvNestingPass : public OvRecordingPass
{
public:
  static OvNestingPass* create(const std::string& name, float priority, std::vector<OvRecord>* journal,
                               OvGraphicsViewMultiPass* nested)
  {
    OvNestingPass* pass = new OvNestingPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName(name);
    pass->setPriority(priority);
    pass->mOwnJournal = journal;
    pass->mNested = nested;
    return pass;
  }
  void doRender(OvGraphicsPassRendererContext& context) override
  {
    mOwnJournal->push_back({getName(), context.isLastPass(), context.getRenderFrameBuffer(), 0, 0u});
    mNested->render();
  }

private:
  std::vector<OvRecord>* mOwnJournal = nullptr;
  OvGraphicsViewMultiPass* mNested = nullptr;
};

// A group of a class of its own, which notes each update in the journal.
class OvRecordingGroup : public OvGraphicsPassGroup
{
public:
  static OvRecordingGroup* create(const std::string& name, float priority,
                                  std::vector<OvRecordingPass::OvRecord>* journal)
  {
    OvRecordingGroup* group = new OvRecordingGroup;
    OvGraphicsObjectManager::createObjectInfo(*group);
    group->setName(name);
    group->setPriority(priority);
    group->mJournal = journal;
    return group;
  }
  void update() override { mJournal->push_back({getName(), false, nullptr, 0, 0u}); }

private:
  std::vector<OvRecordingPass::OvRecord>* mJournal = nullptr;
};

// Neither a graphics pass nor a group: listed among sub-passes, never drawn nor updated.
class OvPlainPass : public OvBaseGraphicsPass
{
public:
  static OvPlainPass* create()
  {
    OvPlainPass* pass = new OvPlainPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName("Plain");
    return pass;
  }
};

// Frame after frame the passes drawn are those of the frame's own pass tree, whatever the
// frames before held, and a view rendered from inside a pass draws its own list without
// disturbing the list of the view around it. Passes, groups and passes of neither kind of
// classes the view has not met before take their places in the tree like those it knows.
TEST_F(OvCanvasRenderTest, EachFrameDrawsThePassTreeOfThatFrame)
{
  std::vector<OvRecordingPass::OvRecord> journal;
  OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr);
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  view->editMainPass()->setFrameBufferFormat(format);
  OvGraphicsViewMultiPass* other = addView(OvColor(0, 1, 0, 1), 0.0, 1.0, &journal);
  other->editMainPass()->setName("Other");
  OvRecordingPass* a = OvRecordingPass::create("A", -1.0f, &journal);
  OvRecordingPass* b = OvRecordingPass::create("B", 1.0f, &journal);
  // Held here: a sub-pass is not owned by the pass listing it.
  OvGraphicsObjectPointer<OvRecordingPass> s(OvRecordingPass::create("S", 1.0f, &journal));
  OvNestingPass* nesting = OvNestingPass::create("N", 1.0f, &journal, other);
  for (OvRecordingPass* pass : {a, b, s.editPointer(), static_cast<OvRecordingPass*>(nesting)})
    pass->setFrameBufferFormat(format);
  nesting->disable();
  OvRecordingGroup* group = OvRecordingGroup::create("G", 2.0f, &journal);
  OvRecordingPass* grouped = OvRecordingPass::create("GA", 0.0f, &journal);
  grouped->setFrameBufferFormat(format);
  group->insertGraphicsPass(grouped, 0);
  group->disable();
  OvGraphicsObjectPointer<OvPlainPass> plain(OvPlainPass::create());
  // The view keeps its passes in the order they were added.
  view->addPass(a);
  view->addPass(nesting);
  view->addPass(b);
  view->addPass(group);

  const struct
  {
    const char* change;
    std::function<void()> apply;
    std::vector<std::string> drawn;
  } cFrames[] = {
      {"two passes around the main pass", [] {}, {"A", "Main", "B*", "Other*"}},
      {"the first pass disabled", [&] { a->disable(); }, {"Main", "B*", "Other*"}},
      {"a sub-pass under the last pass",
       [&] { b->mSubPasses.push_back(s.editPointer()); },
       {"Main", "B", "S*", "Other*"}},
      {"the sub-pass gone, the first pass back",
       [&] {
         b->mSubPasses.clear();
         a->enable();
       },
       {"A", "Main", "B*", "Other*"}},
      {"a pass rendering the other view inside",
       [&] { nesting->enable(); },
       {"A", "Main", "N", "Other*", "B*", "Other*"}},
      {"the same again", [] {}, {"A", "Main", "N", "Other*", "B*", "Other*"}},
      {"a group of its own class last, holding a pass",
       [&] {
         nesting->disable();
         group->enable();
       },
       {"A", "Main", "B", "G", "GA*", "Other*"}},
      {"a sub-pass of a class neither pass nor group, and a group within the pass",
       [&] {
         b->mSubPasses = {plain.editPointer(), s.editPointer(), group};
         group->disable();
       },
       {"A", "Main", "B", "S*", "Other*"}},
      {"the same again", [] {}, {"A", "Main", "B", "S*", "Other*"}},
      {"back to the main pass alone",
       [&] {
         b->mSubPasses.clear();
         a->disable();
         b->disable();
         nesting->disable();
       },
       {"Main*", "Other*"}},
  };
  for (const auto& frame : cFrames) {
    frame.apply();
    journal.clear();
    mCanvas->render();
    std::vector<std::string> drawn;
    for (const OvRecordingPass::OvRecord& record : journal)
      drawn.push_back(record.name + (record.lastPass ? "*" : ""));
    EXPECT_EQ(drawn, frame.drawn) << frame.change;
  }
  b->mSubPasses.clear();
  EXPECT_TRUE(mReports.take().empty());
}

// A recording pass that adds a quarter of red to every pixel of its target, clearing nothing.
class OvAddingPass : public OvRecordingPass
{
public:
  static OvAddingPass* create(const std::string& name, float priority, std::vector<OvRecord>* journal)
  {
    OvAddingPass* pass = new OvAddingPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName(name);
    pass->setPriority(priority);
    pass->mOwnJournal = journal;
    pass->setClearOrder(0);
    return pass;
  }
  void doRender(OvGraphicsPassRendererContext& context) override
  {
    mOwnJournal->push_back({getName(), context.isLastPass(), context.getRenderFrameBuffer(), 0, 0u});
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(0.25f, 0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_BLEND);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

private:
  std::vector<OvRecord>* mOwnJournal = nullptr;
};

// A pass that a view reaches twice under the same parent pass, added to the view and held by
// a group or held twice by a group, draws once: at its first place, or as the last pass when
// it is also that. The pass "X" adds a quarter of red into its own frame buffer, which "Y"
// clears to black before it, or into the canvas when it is the last pass.
TEST_F(OvCanvasRenderTest, APassReachedTwiceUnderOneParentDrawsOnce)
{
  struct Row
  {
    const char* name;
    bool added;       // X is added to the view before the group
    unsigned grouped; // how many times the group holds X
    bool lastAdded;   // X is added to the view again, as its last pass
    std::vector<std::string> drawn;
    int frameBufferRed;
    int canvasRed;
  };
  const Row rows[] = {
      {"added and grouped", true, 1, false, {"Main", "Y", "X", "G", "L*"}, 64, 0},
      {"grouped twice", false, 2, false, {"Main", "Y", "G", "X", "L*"}, 64, 0},
      {"grouped and last", false, 1, true, {"Main", "Y", "G", "X*"}, 0, 64},
      {"added once", true, 0, false, {"Main", "Y", "X", "G", "L*"}, 64, 0},
  };
  OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(renewCanvas());
    std::vector<OvRecordingPass::OvRecord> journal;
    OvGraphicsViewMultiPass* view = addView(OvColor(0, 0, 1, 1), 0.0, 1.0, &journal);
    view->editMainPass()->setFrameBufferFormat(format);
    OvGraphicsObjectPointer<OvFrameBuffer> target(OvFrameBuffer::create(cSize, cSize, format, true));
    OvRecordingPass* y = OvRecordingPass::create("Y", 0.5f, &journal);
    y->setBackgroundColor(OvColor(0, 0, 0, 1));
    y->setFrameBuffer(target.editPointer());
    OvAddingPass* x = OvAddingPass::create("X", 1.0f, &journal);
    x->setFrameBuffer(target.editPointer());
    OvRecordingGroup* group = OvRecordingGroup::create("G", 2.0f, &journal);
    for (unsigned i = 0; i < row.grouped; ++i)
      group->insertGraphicsPass(x, ~0u);
    view->addPass(y);
    if (row.added)
      view->addPass(x);
    view->addPass(group);
    if (row.lastAdded) {
      view->addPass(x);
    } else {
      OvRecordingPass* last = OvRecordingPass::create("L", 3.0f, &journal);
      last->setBackgroundColor(OvColor(0, 0, 0, 1));
      last->setFrameBufferFormat(format);
      view->addPass(last);
    }
    mCanvas->render();
    std::vector<std::string> drawn;
    for (const OvRecordingPass::OvRecord& record : journal)
      drawn.push_back(record.name + (record.lastPass ? "*" : ""));
    EXPECT_EQ(drawn, row.drawn);
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getDeviceObject());
    EXPECT_NEAR(readPixel(5, 7)[0], row.frameBufferRed, 1);
    EXPECT_NEAR(readPixel(63, 63)[0], row.frameBufferRed, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_NEAR(readPixel(5, 7)[0], row.canvasRed, 1);
    EXPECT_NEAR(readPixel(63, 63)[0], row.canvasRed, 1);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvCanvasRenderTest, OpenGLDrawsAPointOnThePixelThatProjectionGives)
{
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvPointPass* pass = OvPointPass::create();
  pass->setBackgroundColor(OvColor(0, 0, 0, 1));
  view->setMainPass(pass, true);
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  pass->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
  OvFoundation::OvMat4<double> camera;
  camera.setTranslation(OvFoundation::OvVec3<double>(0.0, 0.0, 10.0));
  pass->editViewpoint().setMatrix(camera);
  const std::array<int, 4> white{255, 255, 255, 255};
  const std::array<int, 4> black{0, 0, 0, 255};
  // Points that fall on pixel centres, near and far, off the axis.
  const OvFoundation::OvVec3<double> points[] = {
      {2.65625, -1.09375, 0.0}, {-35.15625, 13.28125, -40.0}, {0.15625, 0.15625, 0.0}};
  for (const OvFoundation::OvVec3<double>& point : points) {
    SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y << ", " << point.z);
    pass->mPoint = point;
    OvFoundation::OvVec3<double> pixel;
    ASSERT_TRUE(view->computeScreenProjection(pixel, point, false));
    mCanvas->render();
    const int x = static_cast<int>(pixel.x);
    const int y = static_cast<int>(pixel.y);
    EXPECT_EQ(canvasPixel(x, y), white) << x << ", " << y;
    EXPECT_EQ(canvasPixel(x + 1, y), black);
    EXPECT_EQ(canvasPixel(x, y - 1), black);
    // The ray through that pixel's centre passes through the point.
    const OvFoundation::OvRay<double> ray = view->getRayd(x, y, false);
    const OvFoundation::OvVec3<double> toPoint = point - ray.getOrigin();
    const OvFoundation::OvVec3<double> across = toPoint - ray.getDirection() * toPoint.dot(ray.getDirection());
    // The pixel's corner, not its centre, is what the ray goes through: half a pixel at most.
    EXPECT_LT(across.getLength(), toPoint.getLength() * 2.0 / 64.0);
  }
}

TEST_F(OvCanvasRenderTest, ACloneHasItsOwnDeviceSizeAndCopiesOfTheViews)
{
  addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  OvGraphicsView* single = OvGraphicsView::create();
  single->setArea(OvFoundation::OvRect<float>(0.75f, 0.0f, 0.25f, 1.0f));
  single->disable();
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  mCanvas->setSize(48, 40, true);
  std::unique_ptr<OvCanvas> copy(dynamic_cast<OvCanvas*>(mCanvas->clone()));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getGraphicsDevice(), nullptr);
  EXPECT_NE(copy->getGraphicsDevice(), mCanvas->getGraphicsDevice());
  EXPECT_EQ(copy->getWidth(), 48u);
  EXPECT_EQ(copy->getHeight(), 40u);
  EXPECT_EQ(copy->getGraphicsDevice()->getGraphicsDeviceFormat()->getBufferWidth(), 48u);
  ASSERT_EQ(copy->getNbGraphicsViews(), 1u);
  ASSERT_EQ(copy->getNbGraphicsViewsMultiPass(), 1u);
  EXPECT_NE(copy->getGraphicsView(0), single);
  EXPECT_EQ(copy->getGraphicsView(0)->editCanvas(), copy.get());
  // The clone of a view takes its enabled and auto-scissor bits only: not its area.
  OvGraphicsView* copied = copy->getGraphicsView(0);
  EXPECT_FALSE(copied->isEnabled());
  EXPECT_TRUE(copied->isAutoScissorActivated());
  EXPECT_EQ(copied->getAbsoluteArea(), OvFoundation::OvRect<int>(0, 0, 48, 40));
  EXPECT_EQ(copy->getGraphicsViewMultiPass(0)->editCanvas(), copy.get());
  EXPECT_EQ(copy->getGraphicsViewMultiPass(0)->editMainPass(), nullptr);
  // A cloned multipass view has no main pass: only the single view clears.
  copied->enable();
  copied->setBackgroundColor(OvColor(0, 0, 1, 1));
  copy->render();
  OvGraphicsDeviceManager::get()->setCurrent(copy->getGraphicsDevice(), false);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(readPixel(20, 20), cBlue);
  EXPECT_EQ(readPixel(47, 39), cBlue);
  mCanvas->render();
  EXPECT_EQ(canvasPixel(20, 20), cRed);
  EXPECT_TRUE(mReports.take().empty());
}

struct OvViewAreaCase
{
  const char* name;
  OvFoundation::OvRect<float> area;
  OvFoundation::OvRect<int> onSquare; // on the 64 x 64 canvas
  OvFoundation::OvRect<int> onWide;   // once the canvas is 48 x 32
};

// A relative view follows its canvas through a resize, limits its clearing to its rectangle
// when it does not cover the canvas, and keeps an aspect-dependent projection fitted to it.
TEST_F(OvCanvasRenderTest, ARelativeGraphicsViewFollowsTheCanvasThroughAResize)
{
  using OvFoundation::OvRect;
  const OvViewAreaCase cases[] = {
      {"Whole", {0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 64, 64}, {0, 0, 48, 32}},
      {"RightHalf", {0.5f, 0.0f, 0.5f, 1.0f}, {32, 0, 32, 64}, {24, 0, 24, 32}},
      {"UpperMiddle", {0.25f, 0.5f, 0.5f, 0.5f}, {16, 32, 32, 32}, {12, 16, 24, 16}},
      {"Quarter", {0.0f, 0.0f, 0.25f, 0.75f}, {0, 0, 16, 48}, {0, 0, 12, 24}},
  };
  addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  for (bool throughAPipe : {false, true})
    for (const OvViewAreaCase& c : cases) {
      SCOPED_TRACE(throughAPipe ? "PipeView" : "GraphicsView");
      SCOPED_TRACE(c.name);
      mCanvas->setSize(cSize, cSize, true);
      OvGraphicsView* view = throughAPipe ? OvGraphicsPipeView::create(eOwnPipe) : OvGraphicsView::create();
      view->editProjection().setPerspective(0.8, 1.0, 0.1, 100.0);
      view->setArea(c.area);
      view->setBackgroundColor(OvColor(0, 0, 1, 1));
      ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
      for (const auto& size : {std::make_pair(cSize, c.onSquare), std::make_pair(48u, c.onWide)}) {
        if (size.first != cSize)
          mCanvas->setSize(48, 32, true);
        SCOPED_TRACE(size.first);
        const OvRect<int>& expected = size.second;
        EXPECT_EQ(view->getAbsoluteArea(), expected);
        const bool whole = expected == OvRect<int>(0, 0, int(mCanvas->getWidth()), int(mCanvas->getHeight()));
        EXPECT_EQ(view->isScissorArea(), !whole);
        EXPECT_NEAR(view->getProjection().getAspectRatio(), double(expected.size.x) / double(expected.size.y), 1e-6);
        EXPECT_NEAR(view->getProjection().getVerticalFov(), 0.8, 1e-9);
        // The multipass view clears the canvas red first, the graphics view its own rectangle blue.
        mCanvas->render();
        const int x0 = expected.origin.x;
        const int y0 = expected.origin.y;
        const int x1 = x0 + expected.size.x - 1;
        const int y1 = y0 + expected.size.y - 1;
        EXPECT_EQ(canvasPixel(x0, y0), cBlue);
        EXPECT_EQ(canvasPixel(x1, y1), cBlue);
        if (x0 > 0) {
          EXPECT_EQ(canvasPixel(x0 - 1, y0), cRed);
        }
        if (y0 > 0) {
          EXPECT_EQ(canvasPixel(x0, y0 - 1), cRed);
        }
        if (x1 + 1 < int(mCanvas->getWidth())) {
          EXPECT_EQ(canvasPixel(x1 + 1, y1), cRed);
        }
        if (y1 + 1 < int(mCanvas->getHeight())) {
          EXPECT_EQ(canvasPixel(x1, y1 + 1), cRed);
        }
      }
      mCanvas->removeGraphicsView(*view, true);
      EXPECT_EQ(mCanvas->getNbGraphicsViews(), 0u);
    }
  EXPECT_TRUE(mReports.take().empty());
}

// An absolute area stays where it was put whatever the canvas does; a relative area set
// again follows the canvas once more.
TEST_F(OvCanvasRenderTest, AnAbsoluteAreaIsNotMovedByACanvasResize)
{
  using OvFoundation::OvRect;
  OvGraphicsView* view = OvGraphicsView::create();
  view->editProjection().setPerspective(0.8, 1.0, 0.1, 100.0);
  ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
  view->setAbsoluteArea(OvRect<int>(4, 6, 20, 10));
  EXPECT_TRUE(view->isScissorArea());
  EXPECT_NEAR(view->getProjection().getAspectRatio(), 2.0, 1e-6);
  mCanvas->setSize(48, 32, true);
  EXPECT_EQ(view->getAbsoluteArea(), OvRect<int>(4, 6, 20, 10));
  EXPECT_NEAR(view->getProjection().getAspectRatio(), 2.0, 1e-6);
  view->setRelativeSize(OvFoundation::OvVec2<float>(0.5f, 0.5f));
  EXPECT_EQ(view->getAbsoluteArea(), OvRect<int>(0, 0, 24, 16));
  mCanvas->setSize(cSize, cSize, true);
  EXPECT_EQ(view->getAbsoluteArea(), OvRect<int>(0, 0, 32, 32));
  EXPECT_NEAR(view->getProjection().getAspectRatio(), 1.0, 1e-6);
  EXPECT_TRUE(mReports.take().empty());
}

// A view that clears only its rectangle leaves no scissor behind: once it is switched off, the
// next frame's full-canvas clear reaches every pixel again, before and after a resize.
TEST_F(OvCanvasRenderTest, AViewClearingItsRectangleLeavesLaterClearsWhole)
{
  addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  OvGraphicsView* single = OvGraphicsView::create();
  single->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  single->setBackgroundColor(OvColor(0, 0, 1, 1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  for (const auto& size : {std::make_pair(cSize, cSize), std::make_pair(48u, 32u)}) {
    SCOPED_TRACE(size.first);
    mCanvas->setSize(size.first, size.second, true);
    single->enable();
    mCanvas->render();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(device().getCanvasSection().getColorUnit().isScissorFunctionEnabled());
    EXPECT_EQ(canvasPixel(0, 0), cRed);
    EXPECT_EQ(canvasPixel(int(size.first) - 1, int(size.second) - 1), cBlue);
    single->disable();
    mCanvas->render();
    for (int x = 0; x < int(size.first); ++x)
      for (int y : {0, int(size.second) - 1})
        ASSERT_EQ(canvasPixel(x, y), cRed) << x << ", " << y;
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A pipe view's scissor stays on until its pipe's next flush; the full-canvas pass of the
// next frame still clears the whole canvas, with the pipe view drawn again or switched off.
TEST_F(OvCanvasRenderTest, AWholeCanvasPassAfterAPipeViewOfPartOfItClearsItAll)
{
  OvGraphicsViewMultiPass* main = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, nullptr);
  OvGraphicsPass* mainPass = static_cast<OvGraphicsPass*>(main->editMainPass());
  OvGraphicsPipeView* inset = OvGraphicsPipeView::create(eOwnPipe);
  inset->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  inset->setBackgroundColor(OvColor(0, 0, 1, 1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(inset, -1));
  mCanvas->render();
  EXPECT_EQ(canvasPixel(0, 0), cRed);
  EXPECT_EQ(canvasPixel(63, 0), cBlue);
  struct Frame
  {
    const char* name;
    bool insetShown;
    OvColor background;
    std::array<int, 4> left;
    std::array<int, 4> right;
  };
  const Frame frames[] = {
      {"InsetShown", true, OvColor(0, 1, 0, 1), cGreen, cBlue},
      {"InsetOff", false, OvColor(1, 0, 0, 1), cRed, cRed},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.name);
    inset->setEnabled(frame.insetShown);
    mainPass->setBackgroundColor(frame.background);
    mCanvas->render();
    for (int y : {0, 63}) {
      EXPECT_EQ(canvasPixel(0, y), frame.left);
      EXPECT_EQ(canvasPixel(31, y), frame.left);
      EXPECT_EQ(canvasPixel(32, y), frame.right);
      EXPECT_EQ(canvasPixel(63, y), frame.right);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A pass and a single-pass view that clear each eye in a colour of its own.
class OvEyeColouredPass : public OvGraphicsPass
{
public:
  static OvEyeColouredPass* create()
  {
    OvEyeColouredPass* pass = new OvEyeColouredPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName("Main");
    return pass;
  }
  void preRender(OvGraphicsPassRendererContext& context) override
  {
    const OvCanvas* canvas = context.getView()->getCanvas();
    setBackgroundColor(canvas->getStereoSide() == OvCanvasSection::eRightSide ? OvColor(0, 1, 0, 1)
                                                                              : OvColor(1, 0, 0, 1));
    OvGraphicsPass::preRender(context);
  }
};

class OvEyeColouredView : public OvGraphicsView
{
public:
  static OvEyeColouredView* create() { return new OvEyeColouredView; }
  void preRender() override
  {
    setBackgroundColor(editCanvas()->getStereoSide() == OvCanvasSection::eRightSide ? OvColor(0, 1, 0, 1)
                                                                                    : OvColor(1, 0, 0, 1));
    OvGraphicsView::preRender();
  }
};

OvColor eyeColour(const OvCanvas& canvas)
{
  return canvas.getStereoSide() == OvCanvasSection::eRightSide ? OvColor(0, 1, 0, 1) : OvColor(1, 0, 0, 1);
}

class OvEyeColouredPipePass : public OvGraphicsPipePass
{
public:
  static OvEyeColouredPipePass* create()
  {
    OvEyeColouredPipePass* pass = new OvEyeColouredPipePass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName("Main");
    return pass;
  }
  void preRender(OvGraphicsPassRendererContext& context) override
  {
    setBackgroundColor(eyeColour(*context.getView()->getCanvas()));
    OvGraphicsPipePass::preRender(context);
  }

private:
  OvEyeColouredPipePass()
    : OvGraphicsPipePass(eOwnPipe)
  {
  }
};

class OvEyeColouredPipeView : public OvGraphicsPipeView
{
public:
  static OvEyeColouredPipeView* create() { return new OvEyeColouredPipeView; }
  void preRender() override
  {
    setBackgroundColor(eyeColour(*editCanvas()));
    OvGraphicsPipeView::preRender();
  }

private:
  OvEyeColouredPipeView()
    : OvGraphicsPipeView(eOwnPipe)
  {
  }
};

// The four kinds of whole-canvas views that clear each eye in its own colour.
const char* const cEyeColouredKinds[] = {"MultiPass", "SinglePass", "PipePass", "PipeView"};

void insertEyeColouredView(OvCanvas& canvas, unsigned kind)
{
  switch (kind) {
  case 0: {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(OvEyeColouredPass::create(), true);
    EXPECT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
    break;
  }
  case 1:
    EXPECT_TRUE(canvas.insertGraphicsView(OvEyeColouredView::create(), -1));
    break;
  case 2: {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->setMainPass(OvEyeColouredPipePass::create(), true);
    EXPECT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
    break;
  }
  default:
    EXPECT_TRUE(canvas.insertGraphicsView(OvEyeColouredPipeView::create(), -1));
    break;
  }
}

// In side-by-side stereo each eye clears its own half only: the right eye does not wipe the
// left one, whether the whole canvas is covered by a multipass view or by a single-pass view.
TEST_F(OvCanvasRenderTest, SideBySideEyesOfAWholeCanvasViewKeepTheirHalves)
{
  for (const auto& splitMode : {OvCanvas::eSplitScreenSqueezed, OvCanvas::eSplitScreenHalfWidth}) {
    for (unsigned kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(cEyeColouredKinds[kind]);
      SCOPED_TRACE(int(splitMode));
      ASSERT_TRUE(renewCanvas());
      insertEyeColouredView(*mCanvas, kind);
      mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
      mCanvas->setSplitScreenMode(splitMode);
      mCanvas->render();
      for (int y : {0, 63}) {
        EXPECT_EQ(canvasPixel(0, y), cRed);
        EXPECT_EQ(canvasPixel(31, y), cRed);
        EXPECT_EQ(canvasPixel(32, y), cGreen);
        EXPECT_EQ(canvasPixel(63, y), cGreen);
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// On a canvas of odd width the left eye has the columns below half the width, rounded down,
// and the right eye every column from there to the canvas's last one: a mono frame paints the
// whole canvas red first, and after the stereo frame no column keeps a colour that no eye gave.
TEST_F(OvCanvasRenderTest, SideBySideEyesOfAnOddWidthCanvasDrawEveryColumn)
{
  const unsigned height = 4;
  for (unsigned width : {801u, 65u}) {
    for (const auto& splitMode : {OvCanvas::eSplitScreenSqueezed, OvCanvas::eSplitScreenHalfWidth}) {
      for (unsigned kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(cEyeColouredKinds[kind]);
        SCOPED_TRACE(testing::Message() << "width " << width << ", split mode " << int(splitMode));
        mCanvas = std::make_unique<OvCanvas>(width, height);
        ASSERT_TRUE(mCanvas->initialize(makeFormat(width, height), false));
        insertEyeColouredView(*mCanvas, kind);
        mCanvas->render();
        ASSERT_EQ(canvasPixel(int(width) - 1, 0), cRed) << "the mono frame covers the canvas";
        mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
        mCanvas->setSplitScreenMode(splitMode);
        mCanvas->render();
        OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<unsigned char> row(size_t(width) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (unsigned y : {0u, height - 1}) {
          glReadPixels(0, GLint(y), GLsizei(width), 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
          std::vector<unsigned> wrong;
          for (unsigned x = 0; x < width; ++x) {
            const std::array<int, 4> expected = x < width / 2 ? cRed : cGreen;
            const std::array<int, 4> pixel{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            if (pixel != expected)
              wrong.push_back(x);
          }
          EXPECT_TRUE(wrong.empty()) << "row " << y << ", from column " << (wrong.empty() ? 0u : wrong.front())
                                     << " to column " << (wrong.empty() ? 0u : wrong.back());
        }
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A view object handed to a graphics view takes the view's place and rectangle: its
// aspect-dependent projection is fitted to that rectangle, the previous object is given up,
// and the depth range set on the view reaches OpenGL with the next frame.
TEST_F(OvCanvasRenderTest, AViewObjectHandedToAGraphicsViewTakesItsRectangle)
{
  OvGraphicsView* single = OvGraphicsView::create();
  single->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  OvView* previous = &single->editView();
  previous->addReference();
  const int previousReferences = previous->getNbReferences();

  OvView* replacement = OvView::create();
  replacement->editProjection().setPerspective(0.8, 1.0, 0.1, 100.0);
  replacement->editViewport().setWidth(7);
  single->setView(replacement);
  EXPECT_EQ(&single->getView(), replacement);
  EXPECT_EQ(single->getAbsoluteArea(), OvFoundation::OvRect<int>(32, 0, 32, 64));
  EXPECT_NEAR(single->getProjection().getAspectRatio(), 0.5, 1e-6);
  EXPECT_NEAR(single->getProjection().getVerticalFov(), 0.8, 1e-9);
  EXPECT_EQ(previous->getNbReferences(), previousReferences - 1);
  single->setView(replacement);
  EXPECT_EQ(&single->getView(), replacement);

  single->setDepthRange(0.25f, 0.75f);
  EXPECT_EQ(single->getView().getViewport().getMinimumZ(), 0.25f);
  EXPECT_EQ(single->getView().getViewport().getMaximumZ(), 0.75f);
  mCanvas->render();
  OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
  GLfloat range[2] = {0.0f, 0.0f};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.25f);
  EXPECT_EQ(range[1], 0.75f);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 32);
  EXPECT_EQ(viewport[2], 32);
  EXPECT_EQ(viewport[3], 64);
  previous->removeReference();
  previous->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvCanvasRenderTest, CopyParametersTakesTheQualityAndTheStereoMode)
{
  std::unique_ptr<OvCanvas> other = std::make_unique<OvCanvas>(cSize, cSize);
  // Without a device there is nothing to copy into.
  other->copyParameters(*mCanvas);
  mCanvas->setStereoMode(OvCanvas::eStereoSideBySide);
  mCanvas->copyParameters(*other);
  EXPECT_EQ(mCanvas->getStereoMode(), OvCanvas::eStereoSideBySide);
  ASSERT_TRUE(other->initialize(makeFormat(cSize, cSize), false));
  device().setDefaultProgramStateQuality(3);
  other->copyParameters(*mCanvas);
  EXPECT_EQ(other->getGraphicsDevice()->getDefaultProgramStateQuality(), 3);
  EXPECT_EQ(other->getStereoMode(), OvCanvas::eStereoSideBySide);
  EXPECT_EQ(other->getStereoSide(), OvCanvasSection::eLeftSide);
  mCanvas->setStereoMode(OvCanvas::eStereoOff);
  other->copyParameters(*mCanvas);
  EXPECT_EQ(other->getStereoSide(), OvCanvasSection::eBothSides);
}

// A GLX canvas moved from off screen onto an X11 window.
class OvCanvasWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!hasDisplay())
      GTEST_SKIP() << "windows need an X server";
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eGLX);
    mDisplay = static_cast<Display*>(OvGraphicsDevice_glx::getDisplay());
    ASSERT_NE(mDisplay, nullptr);
    mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, DefaultScreen(mDisplay)), 0, 0, 48, 32, 0, 0, 0);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
  }
  void TearDown() override
  {
    mPlatform.reset();
    if (mWindow != 0) {
      XDestroyWindow(mDisplay, mWindow);
      XSync(mDisplay, False);
    }
  }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  Display* mDisplay = nullptr;
  Window mWindow = 0;
};

TEST_F(OvCanvasWindowTest, SetWindowIdOpensTheDeviceAgainOnTheWindow)
{
  {
    // Without a device only the handle changes.
    OvCanvas bare(48, 32);
    EXPECT_TRUE(bare.setWindowId(0x1234));
    EXPECT_EQ(bare.getWindowId(), 0x1234u);
    EXPECT_EQ(bare.getGraphicsDevice(), nullptr);
  }
  OvCanvas canvas(48, 32);
  ASSERT_TRUE(canvas.initialize(makeFormat(48, 32, 24, false, 24, 8, true), false));
  OvGraphicsDevice* device = canvas.getGraphicsDevice();
  OvGraphicsView* view = OvGraphicsView::create();
  view->setBackgroundColor(OvColor(0, 1, 0, 1));
  ASSERT_TRUE(canvas.insertGraphicsView(view, -1));
  // The handle is kept at pointer width.
  static_assert(sizeof(canvas.getWindowId()) == sizeof(void*), "a window handle is a pointer");
  ASSERT_TRUE(canvas.setWindowId(static_cast<uintptr_t>(mWindow)));
  EXPECT_EQ(canvas.getGraphicsDevice(), device);
  EXPECT_TRUE(device->isActive());
  EXPECT_TRUE(device->getGraphicsDeviceFormat()->isDoubleBuffered());
  EXPECT_EQ(canvas.getWindowId(), static_cast<uintptr_t>(mWindow));
  canvas.editRendererTask().setAutoSwapEnabled(false);
  canvas.render();
  EXPECT_EQ(glXGetCurrentDrawable(), mWindow);
  glReadBuffer(GL_BACK);
  EXPECT_EQ(readPixel(47, 31), cGreen);
  EXPECT_EQ(readPixel(0, 0), cGreen);
  canvas.finalize(true);
}

} // namespace
} // namespace OvMultiPassCanvasTestCases
