#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvWindow.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvCanvasTestSupport.h"
#include "OvPassTestSupport.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCanvasFrameTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

const int cSize = 64;

// The pixels of the bound read buffer that hold the colour, as the rectangle that bounds them
// (x0, y0, x1, y1, exclusive ends) and their count; an empty rectangle when there is none.
struct OvCovered
{
  std::array<int, 4> box{0, 0, 0, 0};
  int count = 0;
};

OvCovered coveredBy(int width, int height, const std::array<unsigned char, 3>& colour)
{
  std::vector<unsigned char> pixels(size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  OvCovered covered;
  covered.box = {width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
      if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2])
        continue;
      ++covered.count;
      covered.box = {std::min(covered.box[0], x), std::min(covered.box[1], y), std::max(covered.box[2], x + 1),
                     std::max(covered.box[3], y + 1)};
    }
  if (covered.count == 0)
    covered.box = {0, 0, 0, 0};
  return covered;
}

const std::array<unsigned char, 3> cRed{255, 0, 0};
const std::array<unsigned char, 3> cWhite{255, 255, 255};

// A pass that notes its renders and its end in a journal and may act once while it renders.
class OvActingPass : public OvGraphicsPass
{
public:
  static OvActingPass* create(const std::string& name, float priority, std::vector<std::string>* journal)
  {
    OvActingPass* pass = new OvActingPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName(name);
    pass->setPriority(priority);
    pass->mJournal = journal;
    return pass;
  }
  ~OvActingPass() override
  {
    if (mJournal != nullptr)
      mJournal->push_back("~" + getName());
  }
  void doRender(OvGraphicsPassRendererContext& context) override
  {
    mJournal->push_back(getName() + (context.isLastPass() ? "*" : ""));
    if (mAction) {
      std::function<void()> action;
      action.swap(mAction);
      action();
      // Still whole after what it did.
      mJournal->push_back(getName() + " done");
    }
  }
  std::function<void()> mAction;

private:
  std::vector<std::string>* mJournal = nullptr;
};

class OvCanvasFrameTest : public OvOffScreenCanvasTest
{
protected:
  OvCanvasFrameTest()
    : OvOffScreenCanvasTest(cSize)
  {
  }

  // A multipass view whose main pass clears to the colour.
  OvGraphicsViewMultiPass* addClearingView(const OvColor& colour)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* pass = OvGraphicsPass::create();
    pass->setBackgroundColor(colour);
    view->setMainPass(pass, true);
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return view;
  }
  // Draws two frames, the journal noting `frame` in the first and `next` in the second.
  void expectTwoFrames(std::vector<std::string>& journal, const std::vector<std::string>& frame,
                       const std::vector<std::string>& next)
  {
    mCanvas->render();
    EXPECT_EQ(journal, frame);
    journal.clear();
    mCanvas->render();
    EXPECT_EQ(journal, next);
  }
  OvCovered canvasCoveredBy(const std::array<unsigned char, 3>& colour)
  {
    readFromCanvas();
    return coveredBy(int(mCanvas->getWidth()), int(mCanvas->getHeight()), colour);
  }
};

// Points chosen by hand on pixel centres of the 64 x 64 canvas: a point of view space that
// OpenGL maps to normalised x n lies on the pixel (n + 1) * 32 - 0.5.
TEST_F(OvCanvasFrameTest, ProjectionsPlaceAPointOnThePixelWorkedOutByHand)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* name;
    bool perspective;
    std::array<double, 6> frustum; // left, right, bottom, top, near, far
    OvVec3<double> point;
    int x, y; // the pixel, or -1 when the point is clipped away
  } rows[] = {
      {"centred perspective", true, {-1, 1, -1, 1, 1, 100}, {0.53125, -0.71875, -2}, 40, 20},
      {"off-centre perspective", true, {0, 2, -1, 0.5, 1, 50}, {1.3125, 0.734375, -4}, 10, 50},
      {"centred box", false, {-2, 2, -1, 1, 0.5, 50}, {-1.65625, 0.890625, -10}, 5, 60},
      {"off-centre box at the corner", false, {1, 3, 2, 6, 1, 10}, {2.984375, 2.03125, -5}, 63, 0},
      {"infinite far plane, a far point", true, {-1, 1, -1, 1, 1, inf}, {46.875, -15.625, -1000}, 33, 31},
      {"infinite far plane, a near point", true, {-1, 1, -1, 1, 1, inf}, {0.53125, -0.71875, -2}, 40, 20},
      {"perspective, a point beyond the far plane", true, {-1, 1, -1, 1, 1, 100}, {0, 0, -150}, -1, -1},
      {"perspective, a point before the near plane", true, {-1, 1, -1, 1, 1, 100}, {0, 0, -0.5}, -1, -1},
      {"box, a point beyond the far plane", false, {-2, 2, -1, 1, 0.5, 50}, {0, 0, -60}, -1, -1},
  };
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvPointPass* pass = OvPointPass::create();
  pass->setBackgroundColor(OvColor(0, 0, 0, 1));
  view->setMainPass(pass, true);
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::array<double, 6>& f = row.frustum;
    if (row.perspective)
      pass->editProjection().setPerspectiveFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
    else
      pass->editProjection().setOrthographicFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
    pass->mPoint = row.point;
    mCanvas->render();
    const OvCovered drawn = canvasCoveredBy(cWhite);
    if (row.x < 0) {
      EXPECT_EQ(drawn.count, 0);
      OvFoundation::OvVec2<double> screen;
      EXPECT_FALSE(view->project(row.point, screen, false, true)) << "outside the depth range";
      continue;
    }
    EXPECT_EQ(drawn.count, 1);
    EXPECT_EQ(drawn.box, (std::array<int, 4>{row.x, row.y, row.x + 1, row.y + 1}));
    // The matrix OpenGL was given agrees with the values it was built from.
    const OvFoundation::OvMat4<double>& m = pass->getProjection().getMatrix();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(std::isfinite(m(r, c))) << r << ", " << c;
    // And so does the view's own projection of the point.
    OvFoundation::OvVec3<double> pixel;
    ASSERT_TRUE(view->computeScreenProjection(pixel, row.point, false));
    EXPECT_EQ(int(pixel.x), row.x);
    EXPECT_EQ(int(pixel.y), row.y);
  }
}

// What a view's geometry covers of the canvas: the view clears red over a blue canvas.
TEST_F(OvCanvasFrameTest, AViewClearsWhatItCoversOfTheCanvasAndNothingElse)
{
  const struct
  {
    const char* name;
    std::function<void(OvGraphicsViewMultiPass&)> place;
    std::array<int, 4> red; // x0, y0, x1, y1 on the canvas; all 0 when nothing is red
  } rows[] = {
      {"the left edge", [](OvGraphicsViewMultiPass& v) { v.setHorizontalAnchors(0.0, 0.25); }, {0, 0, 16, 64}},
      {"the right edge", [](OvGraphicsViewMultiPass& v) { v.setHorizontalAnchors(0.75, 1.0); }, {48, 0, 64, 64}},
      {"the top edge", [](OvGraphicsViewMultiPass& v) { v.setVerticalAnchors(0.875, 1.0); }, {0, 56, 64, 64}},
      {"a corner", [](OvGraphicsViewMultiPass& v) { v.setGeometryPixels(60, 0, 4, 4, false); }, {60, 0, 64, 4}},
      {"no width", [](OvGraphicsViewMultiPass& v) { v.setHorizontalAnchors(0.5, 0.5); }, {0, 0, 0, 0}},
      {"no height", [](OvGraphicsViewMultiPass& v) { v.setVerticalAnchors(0.5, 0.5); }, {0, 0, 0, 0}},
      {"larger than the canvas", [](OvGraphicsViewMultiPass& v) { v.setMaximized(-16); }, {0, 0, 64, 64}},
      {"partly beyond the right edge",
       [](OvGraphicsViewMultiPass& v) { v.setHorizontalOffsets(48, 32); },
       {48, 0, 64, 64}},
      {"partly below the bottom edge",
       [](OvGraphicsViewMultiPass& v) { v.setVerticalOffsets(-40, -40); },
       {0, 0, 64, 24}},
      {"wholly beyond the right edge",
       [](OvGraphicsViewMultiPass& v) { v.setHorizontalOffsets(80, 80); },
       {0, 0, 0, 0}},
      {"offsets that cross: less than no width",
       [](OvGraphicsViewMultiPass& v) { v.setHorizontalOffsets(40, -40); },
       {0, 0, 0, 0}},
      {"offsets that cross: less than no height",
       [](OvGraphicsViewMultiPass& v) { v.setVerticalOffsets(40, -40); },
       {0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(renewCanvas());
    addClearingView(OvColor(0, 0, 1, 1));
    OvGraphicsViewMultiPass* view = addClearingView(OvColor(1, 0, 0, 1));
    row.place(*view);
    mCanvas->render();
    const OvCovered red = canvasCoveredBy(cRed);
    EXPECT_EQ(red.box, row.red);
    EXPECT_EQ(red.count, (row.red[2] - row.red[0]) * (row.red[3] - row.red[1])) << "a rectangle";
    EXPECT_EQ(red.count + canvasCoveredBy({0, 0, 255}).count, cSize * cSize) << "the rest stays blue";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The same for a single-pass view, whose area is a fraction of the canvas or a pixel rectangle,
// through a change of the canvas size between two frames.
TEST_F(OvCanvasFrameTest, AGraphicsViewClearsWhatItCoversBeforeAndAfterACanvasResize)
{
  const struct
  {
    const char* name;
    std::function<void(OvGraphicsView&)> place;
    std::array<int, 4> red;     // on the 64 x 64 canvas
    std::array<int, 4> resized; // on the 96 x 32 canvas of the next frame
  } rows[] = {
      {"the right quarter",
       [](OvGraphicsView& v) { v.setArea(OvFoundation::OvRect<float>(0.75f, 0.0f, 0.25f, 1.0f)); },
       {48, 0, 64, 64},
       {72, 0, 96, 32}},
      {"no width",
       [](OvGraphicsView& v) { v.setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.0f, 1.0f)); },
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"larger than the canvas",
       [](OvGraphicsView& v) { v.setArea(OvFoundation::OvRect<float>(-0.5f, -0.5f, 2.0f, 2.0f)); },
       {0, 0, 64, 64},
       {0, 0, 96, 32}},
      {"pixels over the bottom-left corner",
       [](OvGraphicsView& v) { v.setAbsoluteArea(OvFoundation::OvRect<int>(-8, -8, 16, 16)); },
       {0, 0, 8, 8},
       {0, 0, 8, 8}},
      {"pixels beyond the canvas",
       [](OvGraphicsView& v) { v.setAbsoluteArea(OvFoundation::OvRect<int>(70, 0, 16, 16)); },
       {0, 0, 0, 0},
       {70, 0, 86, 16}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(renewCanvas());
    addClearingView(OvColor(0, 0, 1, 1));
    OvGraphicsView* view = OvGraphicsView::create();
    view->setBackgroundColor(OvColor(1, 0, 0, 1));
    ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
    row.place(*view);
    for (const std::array<int, 4>& expected : {row.red, row.resized}) {
      SCOPED_TRACE(::testing::Message() << mCanvas->getWidth() << " x " << mCanvas->getHeight());
      mCanvas->render();
      const OvCovered red = canvasCoveredBy(cRed);
      EXPECT_EQ(red.box, expected);
      EXPECT_EQ(red.count, (expected[2] - expected[0]) * (expected[3] - expected[1]));
      mCanvas->setSize(96, 32, true);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Graphics views drawing into a canvas made on a frame buffer of its size: each view's part
// lands where it is on the canvas, and what the views before drew stays.
TEST_F(OvCanvasFrameTest, GraphicsViewsOnAFrameBufferCanvasEachDrawTheirOwnPart)
{
  using Area = OvFoundation::OvRect<float>;
  const struct
  {
    const char* name;
    std::vector<Area> areas; // red, then green, then white
    std::vector<std::array<int, 4>> boxes;
    int blue; // pixels of the canvas no view covers
  } rows[] = {
      {"the whole canvas", {Area(0.0f, 0.0f, 1.0f, 1.0f)}, {{0, 0, 64, 64}}, 0},
      {"the right half", {Area(0.5f, 0.0f, 0.5f, 1.0f)}, {{32, 0, 64, 64}}, 2048},
      {"the top half", {Area(0.0f, 0.5f, 1.0f, 0.5f)}, {{0, 32, 64, 64}}, 2048},
      {"two halves side by side",
       {Area(0.0f, 0.0f, 0.5f, 1.0f), Area(0.5f, 0.0f, 0.5f, 1.0f)},
       {{0, 0, 32, 64}, {32, 0, 64, 64}},
       0},
      {"the whole canvas, then its bottom-left quarter",
       {Area(0.0f, 0.0f, 1.0f, 1.0f), Area(0.0f, 0.0f, 0.5f, 0.5f)},
       {{0, 0, 64, 64}, {0, 0, 32, 32}},
       0},
  };
  const OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), OvPixelFormat::create("D32"), nullptr);
  const OvColor colours[] = {OvColor(1, 0, 0, 1), OvColor(0, 1, 0, 1), OvColor(1, 1, 1, 1)};
  const std::array<unsigned char, 3> shown[] = {cRed, {0, 255, 0}, cWhite};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvFrameBuffer* target = OvFrameBuffer::create(cSize, cSize, format, true);
    mCanvas = std::make_unique<OvCanvas>(target);
    ASSERT_TRUE(mCanvas->initialize(makeFormat(cSize, cSize), false));
    addClearingView(OvColor(0, 0, 1, 1));
    for (std::size_t i = 0; i < row.areas.size(); ++i) {
      OvGraphicsView* view = OvGraphicsView::create();
      view->setBackgroundColor(colours[i]);
      ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
      view->setArea(row.areas[i]);
    }
    mCanvas->render();
    EXPECT_EQ(target->getSize(), OvFoundation::OvVec2<int>(cSize, cSize));
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    ASSERT_NE(target->getDeviceObject(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getDeviceObject());
    int covered = 0;
    for (std::size_t i = 0; i < row.boxes.size(); ++i) {
      SCOPED_TRACE(i);
      // A later view covers part of an earlier one: only the part left shows.
      const OvCovered colour = coveredBy(cSize, cSize, shown[i]);
      const std::array<int, 4>& box = row.boxes[i];
      EXPECT_EQ(colour.box, box);
      covered += colour.count;
    }
    const int blue = coveredBy(cSize, cSize, {0, 0, 255}).count;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(blue, row.blue);
    EXPECT_EQ(covered + blue, cSize * cSize);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Passes added, removed, replaced and reordered by a pass while the view draws. The frame
// draws the passes it started with, less those taken away; a pass ended during the frame ends
// once the frame is done with it; the next frame draws the new list.
TEST_F(OvCanvasFrameTest, PassListChangesDuringAFrameShowFromTheNextFrameOn)
{
  struct OvPasses
  {
    OvGraphicsViewMultiPass* view;
    OvActingPass *a, *m, *b, *c;
    std::vector<std::string>* journal;
  };
  const struct
  {
    const char* name;
    const char* actor; // the pass that acts while it renders
    std::function<void(OvPasses&)> act;
    std::vector<std::string> frame;
    std::vector<std::string> next;
  } rows[] = {
      {"nothing changes", "A", [](OvPasses&) {}, {"A", "A done", "M", "B", "C*"}, {"A", "M", "B", "C*"}},
      {"a later pass removed and ended",
       "A",
       [](OvPasses& p) { EXPECT_EQ(p.view->removePass(p.b, true), nullptr); },
       {"A", "A done", "M", "C*", "~B"},
       {"A", "M", "C*"}},
      {"the last pass removed and ended",
       "M",
       [](OvPasses& p) { p.view->removePass(p.c, true); },
       {"A", "M", "M done", "B", "~C"},
       {"A", "M", "B*"}},
      {"the acting pass removes and ends itself",
       "A",
       [](OvPasses& p) { p.view->removePass(p.a, true); },
       {"A", "A done", "M", "B", "C*", "~A"},
       {"M", "B", "C*"}},
      {"every added pass removed",
       "M",
       [](OvPasses& p) { p.view->removeAllPasses(); },
       {"A", "M", "M done", "~A", "~B", "~C"},
       {"M*"}},
      {"the main pass replaced and ended while it renders",
       "M",
       [](OvPasses& p) { p.view->setMainPass(OvActingPass::create("N", 0.0f, p.journal), true); },
       {"A", "M", "M done", "B", "C*", "~M"},
       {"A", "N", "B", "C*"}},
      {"a pass added",
       "A",
       [](OvPasses& p) { p.view->addPass(OvActingPass::create("D", 1.0f, p.journal)); },
       {"A", "A done", "M", "B", "C*"},
       {"A", "M", "B", "C", "D*"}},
      {"a pass given a priority that places the main pass after it",
       "B",
       [](OvPasses& p) { p.b->setPriority(-2.0f); },
       {"A", "M", "B", "B done", "C*"},
       {"A", "B", "M", "C*"}},
      {"the main pass taken away while it renders",
       "M",
       [](OvPasses& p) { p.view->setMainPass(nullptr, true); },
       {"A", "M", "M done", "B", "C*", "~M"},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(renewCanvas());
    std::vector<std::string> journal;
    OvPasses p;
    p.journal = &journal;
    p.view = OvGraphicsViewMultiPass::create();
    p.m = OvActingPass::create("M", 0.0f, &journal);
    p.a = OvActingPass::create("A", -1.0f, &journal);
    p.b = OvActingPass::create("B", 2.0f, &journal);
    p.c = OvActingPass::create("C", 3.0f, &journal);
    const OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr);
    for (OvActingPass* pass : {p.m, p.a, p.b, p.c})
      pass->setFrameBufferFormat(format);
    p.view->setMainPass(p.m, true);
    for (OvActingPass* pass : {p.a, p.b, p.c})
      p.view->addPass(pass);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(p.view, -1));
    OvActingPass* actor = std::string(row.actor) == "A" ? p.a : std::string(row.actor) == "M" ? p.m : p.b;
    OvPasses* passes = &p;
    const auto act = row.act;
    actor->mAction = [act, passes] { act(*passes); };
    expectTwoFrames(journal, row.frame, row.next);
    mCanvas.reset();
  }
}

// Views inserted, removed, ended and reordered on the canvas by a pass while the canvas
// draws: every view still listed is drawn once in the frame, in the order the frame started
// with; a view ended during the frame ends once the frame is done; the next frame draws the
// new list.
TEST_F(OvCanvasFrameTest, ViewListChangesDuringAFrameShowFromTheNextFrameOn)
{
  struct OvViews
  {
    OvCanvas* canvas;
    std::vector<OvGraphicsViewMultiPass*> views; // A, B, C
    std::vector<OvGraphicsView*> singles;        // S, T
    std::vector<std::string>* journal;
  };
  const struct
  {
    const char* name;
    std::function<void(OvViews&)> act; // run by the main pass of A
    std::vector<std::string> frame;
    std::vector<std::string> next;
  } rows[] = {
      {"the two views after it swapped",
       [](OvViews& v) { v.canvas->swapGraphicsViewsMultiPass(1, 2); },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"A*", "C*", "B*", "S", "T"}},
      {"the first and the drawing one swapped",
       [](OvViews& v) { v.canvas->swapGraphicsViewsMultiPass(0, 1); },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"B*", "A*", "C*", "S", "T"}},
      {"a later view removed and ended",
       [](OvViews& v) { EXPECT_EQ(v.canvas->removeGraphicsViewMultiPass(*v.views[1], true), nullptr); },
       {"A*", "A done", "C*", "S", "T", "~B"},
       {"A*", "C*", "S", "T"}},
      {"the drawing view removed and ended",
       [](OvViews& v) { v.canvas->removeGraphicsViewMultiPass(0, true); },
       {"A*", "A done", "B*", "C*", "S", "T", "~A"},
       {"B*", "C*", "S", "T"}},
      {"a graphics view removed and ended",
       [](OvViews& v) { v.canvas->removeGraphicsView(*v.singles[0], true); },
       {"A*", "A done", "B*", "C*", "T"},
       {"A*", "B*", "C*", "T"}},
      {"graphics views swapped",
       [](OvViews& v) { v.canvas->swapGraphicsViews(0, 1); },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"A*", "B*", "C*", "T", "S"}},
      {"graphics views swapped by the views",
       [](OvViews& v) { v.canvas->swapGraphicsViews(*v.singles[1], *v.singles[0]); },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"A*", "B*", "C*", "T", "S"}},
      {"multipass views swapped by the views",
       [](OvViews& v) { v.canvas->swapGraphicsViewsMultiPass(*v.views[2], *v.views[1]); },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"A*", "C*", "B*", "S", "T"}},
      {"views not on the canvas swap nothing",
       [](OvViews& v) {
         OvGraphicsView* single = OvGraphicsView::create();
         OvGraphicsViewMultiPass* multi = OvGraphicsViewMultiPass::create();
         v.canvas->swapGraphicsViews(*v.singles[0], *single);
         v.canvas->swapGraphicsViews(*single, *v.singles[1]);
         v.canvas->swapGraphicsViewsMultiPass(*multi, *v.views[1]);
         v.canvas->swapGraphicsViewsMultiPass(*v.views[2], *multi);
         v.canvas->swapGraphicsViews(2, 0);
         v.canvas->swapGraphicsViewsMultiPass(1, 3);
         single->destroy();
         multi->destroy();
       },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"A*", "B*", "C*", "S", "T"}},
      {"a view inserted first",
       [](OvViews& v) {
         OvGraphicsViewMultiPass* d = OvGraphicsViewMultiPass::create();
         d->setMainPass(OvActingPass::create("D", 0.0f, v.journal), true);
         EXPECT_TRUE(v.canvas->insertGraphicsViewMultiPass(d, 0));
       },
       {"A*", "A done", "B*", "C*", "S", "T"},
       {"D*", "A*", "B*", "C*", "S", "T"}},
  };
  // A graphics view that notes its renders.
  class OvNotingView : public OvGraphicsView
  {
  public:
    static OvNotingView* create(const std::string& name, std::vector<std::string>* journal)
    {
      OvNotingView* view = new OvNotingView;
      view->setName(name);
      view->mJournal = journal;
      return view;
    }
    void doRender() override { mJournal->push_back(getName()); }

  private:
    std::vector<std::string>* mJournal = nullptr;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(renewCanvas());
    std::vector<std::string> journal;
    OvViews v;
    v.canvas = mCanvas.get();
    v.journal = &journal;
    for (const char* name : {"A", "B", "C"}) {
      OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
      view->setMainPass(OvActingPass::create(name, 0.0f, &journal), true);
      ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
      v.views.push_back(view);
    }
    for (const char* name : {"S", "T"}) {
      OvNotingView* view = OvNotingView::create(name, &journal);
      ASSERT_TRUE(mCanvas->insertGraphicsView(view, -1));
      v.singles.push_back(view);
    }
    OvViews* views = &v;
    const auto act = row.act;
    static_cast<OvActingPass*>(v.views[0]->editMainPass())->mAction = [act, views] { act(*views); };
    expectTwoFrames(journal, row.frame, row.next);
    mCanvas.reset();
  }
}

// A multipass view without a main pass draws nothing and leaves the frame to the others; a
// view object refused (none) leaves a graphics view with the one it had.
TEST_F(OvCanvasFrameTest, AViewWithoutAMainPassDrawsNothingAndTheFrameGoesOn)
{
  addClearingView(OvColor(0, 0, 1, 1));
  OvGraphicsViewMultiPass* empty = addClearingView(OvColor(1, 0, 0, 1));
  empty->setMainPass(nullptr, true);
  OvGraphicsView* single = OvGraphicsView::create();
  single->setBackgroundColor(OvColor(1, 1, 1, 1));
  single->setArea(OvFoundation::OvRect<float>(0.0f, 0.0f, 0.5f, 1.0f));
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  OvView* kept = single->getViewSafe();
  single->setView(nullptr);
  EXPECT_EQ(single->getViewSafe(), kept);
  mCanvas->render();
  EXPECT_EQ(canvasCoveredBy(cRed).count, 0);
  EXPECT_EQ(canvasCoveredBy(cWhite).box, (std::array<int, 4>{0, 0, 32, 64}));
  EXPECT_EQ(canvasCoveredBy({0, 0, 255}).box, (std::array<int, 4>{32, 0, 64, 64}));
}

// An off-screen window around the canvas of the test.
class OvOffScreenWindow : public OvWindow
{
public:
  void enable() override {}
  void disable() override {}
  uintptr_t getWindowId() const override { return 0; }
  void setEnabled(bool) override {}
  bool isEnabled() const override { return true; }
  void show() override {}
  void hide() override {}
  void setPosition(unsigned, unsigned) override {}
  void getPosition(unsigned& x, unsigned& y) const override { x = y = 0; }
  void setSize(unsigned, unsigned) override {}
  void getSize(unsigned& width, unsigned& height) const override { width = height = cSize; }
  unsigned getPositionX() const override { return 0; }
  unsigned getPositionY() const override { return 0; }
  unsigned getWidth() const override { return cSize; }
  unsigned getHeight() const override { return cSize; }
  void screenToLocalPosition(int x, int y, int& localX, int& localY) const override
  {
    localX = x;
    localY = y;
  }
  using OvWindow::setCanvas;
  // As a window whose device the device manager made ends (the Qt windows' way).
  bool mEndsManagedDevice = false;
  ~OvOffScreenWindow() override
  {
    if (mEndsManagedDevice)
      destroyManagedDeviceAndCanvas();
  }

protected:
  bool applyShowMode(OvShowMode) override { return true; }
};

// A window closed by what its canvas draws: the canvas ends once its frame is done, and no
// later view is drawn in that frame (the view drawing finishes its passes).
TEST_F(OvCanvasFrameTest, AWindowClosedDuringAFrameEndsItsCanvasAfterTheFrame)
{
  const struct
  {
    const char* name;
    const char* closer; // the pass of the first view that closes the window
    bool thenDeletesCanvas;
    std::vector<std::string> journal;
  } rows[] = {
      {"by the main pass", "M", false, {"M*", "M done", "~M", "~Other"}},
      {"by a pass before the last", "A", false, {"A", "A done", "M*", "~M", "~A", "~Other"}},
      // The canvas ends once, at once, its device once the frame is over.
      {"by the main pass, which then deletes the canvas", "M", true, {"M*", "~Other", "M done", "~M"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    auto* window = new OvOffScreenWindow;
    OvCanvas* canvas = mCanvas.release();
    window->setCanvas(canvas);
    ASSERT_NE(canvas->getGraphicsDevice(), nullptr);
    OvGraphicsViewMultiPass* first = OvGraphicsViewMultiPass::create();
    OvActingPass* main = OvActingPass::create("M", 0.0f, &journal);
    first->setMainPass(main, true);
    OvActingPass* before = nullptr;
    if (std::string(row.closer) == "A") {
      before = OvActingPass::create("A", -1.0f, &journal);
      before->setFrameBufferFormat(OvFrameBufferFormat(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr));
      first->addPass(before);
    }
    ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(first, -1));
    OvGraphicsViewMultiPass* second = OvGraphicsViewMultiPass::create();
    second->setMainPass(OvActingPass::create("Other", 0.0f, &journal), true);
    ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(second, -1));
    const bool thenDeletesCanvas = row.thenDeletesCanvas;
    (before != nullptr ? before : main)->mAction = [window, canvas, thenDeletesCanvas] {
      delete window;
      if (thenDeletesCanvas)
        delete canvas;
    };
    const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
    canvas->render();
    EXPECT_EQ(journal, row.journal);
    EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - 1) << "the canvas's device ended";
    // For the next row.
    ASSERT_TRUE(renewCanvas());
  }
}

// What a pass may end while its view draws: the view's frame goes on over what is left, nothing
// ended is drawn or touched again, and what was ended goes once the frame is done.
TEST_F(OvCanvasFrameTest, WhatAPassEndsWhileItsViewDrawsEndsAfterTheFrame)
{
  const struct
  {
    const char* name;
    // Given the group (G1, G2), the first view and its main pass.
    std::function<void(OvGraphicsPassGroup&, OvGraphicsViewMultiPass&)> action;
    std::vector<std::string> journal;
  } rows[] = {
      {"every pass of the group drawing",
       [](OvGraphicsPassGroup& g, OvGraphicsViewMultiPass&) { g.removeAllGraphicsPasses(); },
       {"G1", "G1 done", "M*", "~G2", "~G1", "Other*"}},
      {"the group's later pass",
       [](OvGraphicsPassGroup& g, OvGraphicsViewMultiPass&) { g.removeGraphicsPass(1, true); },
       {"G1", "G1 done", "M*", "~G2", "Other*"}},
      {"the group's drawing pass",
       [](OvGraphicsPassGroup& g, OvGraphicsViewMultiPass&) { g.removeGraphicsPass(0, true); },
       {"G1", "G1 done", "G2", "M*", "~G1", "Other*"}},
      {"the view drawing",
       [](OvGraphicsPassGroup&, OvGraphicsViewMultiPass& v) { v.destroy(); },
       {"G1", "G1 done", "~M", "~G2", "~G1", "Other*"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvGraphicsViewMultiPass* first = OvGraphicsViewMultiPass::create();
    first->setMainPass(OvActingPass::create("M", 0.0f, &journal), true);
    OvGraphicsPassGroup* group = OvGraphicsPassGroup::create();
    group->setPriority(-1.0f);
    OvActingPass* drawing = nullptr;
    for (const char* name : {"G1", "G2"}) {
      OvActingPass* pass = OvActingPass::create(name, -1.0f, &journal);
      pass->setFrameBufferFormat(OvFrameBufferFormat(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr));
      group->insertGraphicsPass(pass, group->getNbGraphicsPasses());
      if (drawing == nullptr)
        drawing = pass;
    }
    ASSERT_TRUE(first->addPass(group));
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(first, -1));
    OvGraphicsViewMultiPass* second = OvGraphicsViewMultiPass::create();
    second->setMainPass(OvActingPass::create("Other", 0.0f, &journal), true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(second, -1));
    drawing->mAction = [&row, group, first] { row.action(*group, *first); };
    mCanvas->render();
    EXPECT_EQ(journal, row.journal);
    // The next frame draws what is left and ends nothing more.
    journal.clear();
    mCanvas->render();
    for (const std::string& entry : journal)
      EXPECT_NE(entry[0], '~') << entry;
    // For the next row.
    ASSERT_TRUE(renewCanvas());
  }
}

// Two views on the canvas: the first draws its main pass "M" after a pass "A" into a target of
// its own, the second draws its main pass "Other". Pass "A", or none when a view was refused.
OvActingPass* addViewsActingBeforeAnother(OvCanvas& canvas, std::vector<std::string>& journal)
{
  OvGraphicsViewMultiPass* first = OvGraphicsViewMultiPass::create();
  first->setMainPass(OvActingPass::create("M", 0.0f, &journal), true);
  OvActingPass* before = OvActingPass::create("A", -1.0f, &journal);
  before->setFrameBufferFormat(OvFrameBufferFormat(1, OvPixelFormat::create("R8G8B8A8"), nullptr, nullptr));
  if (!first->addPass(before) || !canvas.insertGraphicsViewMultiPass(first, -1))
    return nullptr;
  OvGraphicsViewMultiPass* second = OvGraphicsViewMultiPass::create();
  second->setMainPass(OvActingPass::create("Other", 0.0f, &journal), true);
  return canvas.insertGraphicsViewMultiPass(second, -1) ? before : nullptr;
}

// A canvas deleted by what one of its views draws: the view drawing stops and ends after its
// frame, the canvas's other views end with it, and its device stays until the frame is over.
TEST_F(OvCanvasFrameTest, ACanvasDeletedDuringItsFrameIsNotTouchedAgain)
{
  std::vector<std::string> journal;
  OvCanvas* canvas = mCanvas.release();
  OvActingPass* before = addViewsActingBeforeAnother(*canvas, journal);
  ASSERT_NE(before, nullptr);
  const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
  before->mAction = [canvas] { delete canvas; };
  canvas->render();
  EXPECT_EQ(journal, (std::vector<std::string>{"A", "~Other", "A done", "~M", "~A"}));
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - 1) << "the canvas's device ended";
  // For TearDown.
  ASSERT_TRUE(renewCanvas());
}

// A window that ends its canvas's device as it closes, closed by a pass before the last: the
// view drawing still draws its main pass with the device, which ends once the frame is over, as
// does the canvas; whether the canvas made the device or the device manager made it for the
// window.
TEST_F(OvCanvasFrameTest, AWindowEndingItsDeviceDuringAFrameEndsItAfterTheFrame)
{
  for (const bool canvasMadeIt : {true, false}) {
    SCOPED_TRACE(canvasMadeIt ? "the canvas's own device" : "a device the manager made");
    std::vector<std::string> journal;
    OvCanvas* canvas = nullptr;
    if (canvasMadeIt) {
      canvas = mCanvas.release();
    } else {
      canvas = new OvCanvas(cSize, cSize);
      OvGraphicsDevice* device = OvGraphicsDeviceManager::get()->createDevice(canvas, makeFormat(cSize, cSize), false);
      ASSERT_NE(device, nullptr);
      canvas->setGraphicsDevice(device);
    }
    const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
    auto* window = new OvOffScreenWindow;
    window->mEndsManagedDevice = true;
    window->setCanvas(canvas);
    OvActingPass* before = addViewsActingBeforeAnother(*canvas, journal);
    ASSERT_NE(before, nullptr);
    before->mAction = [window, devices] {
      delete window;
      EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices) << "ended while drawing";
    };
    canvas->render();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "A done", "M*", "~M", "~A", "~Other"}));
    EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - 1) << "the device ended once";
    if (canvasMadeIt) {
      ASSERT_TRUE(renewCanvas());
    }
  }
}

// A graphics view that notes its renders, the end of each and its own end in a journal, and
// may act once while it draws.
class OvActingView : public OvGraphicsView
{
public:
  static OvActingView* create(const std::string& name, std::vector<std::string>* journal)
  {
    OvActingView* view = new OvActingView;
    view->setName(name);
    view->mJournal = journal;
    return view;
  }
  ~OvActingView() override { mJournal->push_back("~" + getName()); }
  void doRender() override
  {
    mJournal->push_back(getName());
    if (mAction) {
      std::function<void()> action;
      action.swap(mAction);
      action();
      mJournal->push_back(getName() + " done");
    }
  }
  // Still whole at the end of its frame.
  void postRender() override { mJournal->push_back(getName() + " post"); }
  std::function<void()> mAction;

private:
  std::vector<std::string>* mJournal = nullptr;
};

// A view ended while it draws, by itself or by the canvas it draws deleted: its frame goes on to
// its end with the view whole, and the view ends once the frame is over; a view asked to end
// twice ends once; the canvas's device ends once the frame is over when the canvas went.
TEST_F(OvCanvasFrameTest, AViewEndedWhileItDrawsEndsOnceItsFrameIsOver)
{
  struct OvScene
  {
    OvCanvas* canvas;
    OvGraphicsViewMultiPass* multiPass; // its main pass "M"
    OvGraphicsView* single;             // "S", then "T"
  };
  const struct
  {
    const char* name;
    bool byMainPass; // else by the view S
    std::function<void(OvScene&)> act;
    bool canvasEnds;
    std::vector<std::string> frame;
    std::vector<std::string> next;
  } rows[] = {
      {"a graphics view deleting its canvas",
       false,
       [](OvScene& s) { delete s.canvas; },
       true,
       {"M*", "S", "~T", "~M", "S done", "S post", "~S"},
       {}},
      {"a graphics view ending itself",
       false,
       [](OvScene& s) { s.single->destroy(); },
       false,
       {"M*", "S", "S done", "S post", "~S", "T", "T post"},
       {"M*", "T", "T post"}},
      {"a graphics view taking itself off its canvas to end",
       false,
       [](OvScene& s) { EXPECT_EQ(s.canvas->removeGraphicsView(*s.single, true), nullptr); },
       false,
       {"M*", "S", "S done", "S post", "T", "T post", "~S"},
       {"M*", "T", "T post"}},
      {"a graphics view ending itself, then deleting its canvas",
       false,
       [](OvScene& s) {
         s.single->destroy();
         delete s.canvas;
       },
       true,
       {"M*", "S", "~T", "~M", "S done", "S post", "~S"},
       {}},
      {"a multipass view ending itself, then its canvas deleted",
       true,
       [](OvScene& s) {
         s.multiPass->destroy();
         delete s.canvas;
       },
       true,
       {"M*", "~S", "~T", "M done", "~M"},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvScene scene;
    scene.canvas = mCanvas.release();
    scene.multiPass = OvGraphicsViewMultiPass::create();
    OvActingPass* main = OvActingPass::create("M", 0.0f, &journal);
    scene.multiPass->setMainPass(main, true);
    ASSERT_TRUE(scene.canvas->insertGraphicsViewMultiPass(scene.multiPass, -1));
    OvActingView* single = OvActingView::create("S", &journal);
    scene.single = single;
    ASSERT_TRUE(scene.canvas->insertGraphicsView(single, -1));
    ASSERT_TRUE(scene.canvas->insertGraphicsView(OvActingView::create("T", &journal), -1));
    OvScene* shared = &scene;
    const auto act = row.act;
    const std::function<void()> action = [act, shared] { act(*shared); };
    if (row.byMainPass)
      main->mAction = action;
    else
      single->mAction = action;
    const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
    scene.canvas->render();
    EXPECT_EQ(journal, row.frame);
    if (row.canvasEnds) {
      EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - 1) << "the canvas's device ended";
    } else {
      journal.clear();
      scene.canvas->render();
      EXPECT_EQ(journal, row.next);
      delete scene.canvas;
    }
    // For the next row.
    mCanvas = std::make_unique<OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(makeFormat(cSize, cSize), false));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Ends the view whose render signal it is connected to.
class OvViewEnder : public OvFoundation::OvHasSlots
{
public:
  void end(OvGraphicsViewMultiPass* view) { view->destroy(); }
};

// A multipass view ended by what its render signals call (before its passes, or after them):
// the view leaves its canvas at once, its own frame goes on to its end with the view whole,
// and the view ends once that frame is over; the canvas's frame goes on with the next view.
TEST_F(OvCanvasFrameTest, AMultipassViewEndedByItsRenderSignalsEndsOnceItsFrameIsOver)
{
  const struct
  {
    const char* name;
    bool before;
    std::vector<std::string> journal;
  } rows[] = {
      {"before its passes", true, {"~M", "Other*"}},
      {"after its passes", false, {"M*", "~M", "Other*"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvGraphicsViewMultiPass* first = OvGraphicsViewMultiPass::create();
    first->setMainPass(OvActingPass::create("M", 0.0f, &journal), true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(first, -1));
    OvGraphicsViewMultiPass* second = OvGraphicsViewMultiPass::create();
    second->setMainPass(OvActingPass::create("Other", 0.0f, &journal), true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(second, -1));
    OvViewEnder ender;
    const OvFoundation::OvSlot1<OvViewEnder, OvGraphicsViewMultiPass*> slot(&ender, &OvViewEnder::end);
    (row.before ? first->preRenderSignal : first->postRenderSignal).connect(slot);
    mCanvas->render();
    EXPECT_EQ(journal, row.journal);
    EXPECT_EQ(mCanvas->getNbGraphicsViewsMultiPass(), 1u);
    journal.clear();
    mCanvas->render();
    EXPECT_EQ(journal, (std::vector<std::string>{"Other*"}));
    // For the next row.
    mCanvas = std::make_unique<OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(makeFormat(cSize, cSize), false));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A frame of a canvas drawn from within a frame of another (a pass of the outer canvas's first
// view renders the inner canvas), and the outer one drawn again from the inner: what each
// frame ends waits for that canvas's outermost frame, and nothing ended is drawn after.
TEST_F(OvCanvasFrameTest, NestedFramesOfTwoCanvasesEachEndWhatTheyEndAfterTheirOwnFrame)
{
  struct OvCanvases
  {
    OvCanvas* outer;                             // views O1, O2
    OvCanvas* inner;                             // views I1, I2
    std::vector<OvGraphicsViewMultiPass*> views; // O1, O2, I1, I2
  };
  const struct
  {
    const char* name;
    std::function<void(OvCanvases&)> act; // run by the main pass of I1
    bool outerEnds;
    std::vector<std::string> journal;
  } rows[] = {
      {"the inner canvas's later view ended",
       [](OvCanvases& c) { c.inner->removeGraphicsViewMultiPass(*c.views[3], true); },
       false,
       {"O1*", "I1*", "I1 done", "~I2", "O1 done", "O2*"}},
      {"the outer canvas's later view ended",
       [](OvCanvases& c) { c.outer->removeGraphicsViewMultiPass(*c.views[1], true); },
       false,
       {"O1*", "I1*", "I1 done", "I2*", "O1 done", "~O2"}},
      {"the outer canvas's drawing view ended",
       [](OvCanvases& c) { c.outer->removeGraphicsViewMultiPass(*c.views[0], true); },
       false,
       {"O1*", "I1*", "I1 done", "I2*", "O1 done", "O2*", "~O1"}},
      {"the outer canvas's later view ended, then the outer canvas drawn again",
       [](OvCanvases& c) {
         c.outer->removeGraphicsViewMultiPass(*c.views[1], true);
         c.outer->render();
       },
       false,
       {"O1*", "I1*", "O1*", "I1 done", "I2*", "O1 done", "~O2"}},
      {"the outer canvas deleted",
       [](OvCanvases& c) { delete c.outer; },
       true,
       {"O1*", "I1*", "~O2", "I1 done", "I2*", "O1 done", "~O1"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvCanvases c;
    c.outer = mCanvas.release();
    c.inner = new OvCanvas(cSize, cSize);
    ASSERT_TRUE(c.inner->initialize(makeFormat(cSize, cSize), false));
    for (OvCanvas* canvas : {c.outer, c.inner})
      for (const char* suffix : {"1", "2"}) {
        OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
        const std::string name = std::string(canvas == c.outer ? "O" : "I") + suffix;
        view->setMainPass(OvActingPass::create(name, 0.0f, &journal), true);
        ASSERT_TRUE(canvas->insertGraphicsViewMultiPass(view, -1));
        c.views.push_back(view);
      }
    OvCanvases* canvases = &c;
    static_cast<OvActingPass*>(c.views[0]->editMainPass())->mAction = [canvases] { canvases->inner->render(); };
    const auto act = row.act;
    static_cast<OvActingPass*>(c.views[2]->editMainPass())->mAction = [act, canvases] { act(*canvases); };
    const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
    c.outer->render();
    EXPECT_EQ(journal, row.journal);
    EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - (row.outerEnds ? 1 : 0));
    // The next frames draw what is left and end nothing more.
    journal.clear();
    if (!row.outerEnds)
      c.outer->render();
    c.inner->render();
    for (const std::string& entry : journal)
      EXPECT_NE(entry[0], '~') << entry;
    journal.clear();
    if (!row.outerEnds)
      delete c.outer;
    delete c.inner;
    // For the next row.
    mCanvas = std::make_unique<OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(makeFormat(cSize, cSize), false));
  }
}

// A canvas finalised while it draws, by a pass or by a graphics view: the views leave it at once
// (the multipass view drawing stops, the graphics views are still called but have no canvas to
// draw into), the frame goes on to its end with the device whole, and a device
// the canvas is to end ends once the frame is over; the canvas, made again, draws all its views.
TEST_F(OvCanvasFrameTest, ACanvasFinalisedWhileItDrawsEndsItsDeviceOnceTheFrameIsOver)
{
  const std::vector<std::string> whole{"A", "M*", "Other*", "S", "S post", "T", "T post"};
  const struct
  {
    const char* name;
    bool byPass; // else by the graphics view S
    bool destroyDevice;
    std::vector<std::string> frame;
  } rows[] = {
      {"a pass, the device ended", true, true, {"A", "A done", "S", "S post", "T", "T post"}},
      {"a graphics view, the device ended", false, true, {"A", "M*", "Other*", "S", "S done", "S post", "T", "T post"}},
      {"a pass, the device only closed", true, false, {"A", "A done", "S", "S post", "T", "T post"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvCanvas* canvas = mCanvas.get();
    OvActingPass* before = addViewsActingBeforeAnother(*canvas, journal);
    ASSERT_NE(before, nullptr);
    OvActingView* single = OvActingView::create("S", &journal);
    ASSERT_TRUE(canvas->insertGraphicsView(single, -1));
    ASSERT_TRUE(canvas->insertGraphicsView(OvActingView::create("T", &journal), -1));
    const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
    const bool destroyDevice = row.destroyDevice;
    const std::function<void()> action = [canvas, devices, destroyDevice] {
      canvas->finalize(destroyDevice);
      EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices) << "ended while drawing";
      EXPECT_EQ(canvas->getGraphicsDevice() == nullptr, destroyDevice);
      if (!destroyDevice) {
        EXPECT_TRUE(canvas->getGraphicsDevice()->isActive()) << "closed while drawing";
      }
    };
    if (row.byPass)
      before->mAction = action;
    else
      single->mAction = action;
    canvas->render();
    EXPECT_EQ(journal, row.frame);
    EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - (row.destroyDevice ? 1 : 0));
    if (!row.destroyDevice) {
      ASSERT_NE(canvas->getGraphicsDevice(), nullptr);
      EXPECT_FALSE(canvas->getGraphicsDevice()->isActive());
    }
    // Without a working device the canvas draws nothing.
    journal.clear();
    canvas->render();
    EXPECT_EQ(journal, std::vector<std::string>{});
    // Made again, it draws every view it still lists.
    ASSERT_TRUE(canvas->initialize(makeFormat(cSize, cSize), false));
    canvas->render();
    EXPECT_EQ(journal, whole);
    // For the next row.
    ASSERT_TRUE(renewCanvas());
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The canvas moved to a window (here: off screen again) by what it draws: the frame ends on the
// device and the context it began with, and the device closes and opens on the window once the
// frame is over, by a pass or by a graphics view, once or twice in the frame.
TEST_F(OvCanvasFrameTest, ACanvasMovedToAWindowWhileItDrawsMovesOnceTheFrameIsOver)
{
  const std::vector<std::string> whole{"A", "M*", "Other*", "S", "S post", "T", "T post"};
  const struct
  {
    const char* name;
    bool byPass; // else by the graphics view S
    int moves;
    std::vector<std::string> frame;
  } rows[] = {
      {"by a pass", true, 1, {"A", "A done", "M*", "Other*", "S", "S post", "T", "T post"}},
      {"by a graphics view", false, 1, {"A", "M*", "Other*", "S", "S done", "S post", "T", "T post"}},
      {"twice by a pass", true, 2, {"A", "A done", "M*", "Other*", "S", "S post", "T", "T post"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> journal;
    OvCanvas* canvas = mCanvas.get();
    OvActingPass* before = addViewsActingBeforeAnother(*canvas, journal);
    ASSERT_NE(before, nullptr);
    OvActingView* single = OvActingView::create("S", &journal);
    ASSERT_TRUE(canvas->insertGraphicsView(single, -1));
    ASSERT_TRUE(canvas->insertGraphicsView(OvActingView::create("T", &journal), -1));
    OvGraphicsDevice* device = canvas->getGraphicsDevice();
    ASSERT_NE(device, nullptr);
    EGLContext frameContext = EGL_NO_CONTEXT;
    const int moves = row.moves;
    const std::function<void()> action = [canvas, device, moves, &frameContext] {
      frameContext = eglGetCurrentContext();
      ASSERT_NE(frameContext, EGL_NO_CONTEXT);
      for (int i = 0; i < moves; ++i)
        EXPECT_TRUE(canvas->setWindowId(0));
      EXPECT_EQ(eglGetCurrentContext(), frameContext) << "the frame's context went while drawing";
      EXPECT_TRUE(device->isActive());
      EXPECT_EQ(canvas->getGraphicsDevice(), device);
    };
    if (row.byPass)
      before->mAction = action;
    else
      single->mAction = action;
    canvas->render();
    EXPECT_EQ(journal, row.frame);
    // Moved once the frame was over: the device open again on the canvas, drawing every view.
    ASSERT_EQ(canvas->getGraphicsDevice(), device);
    EXPECT_TRUE(device->isActive());
    EXPECT_EQ(device->getCanvas(), canvas);
    journal.clear();
    canvas->render();
    EXPECT_EQ(journal, whole);
    // For the next row.
    ASSERT_TRUE(renewCanvas());
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A canvas moved to a window and then deleted by the same pass: the move waiting for the frame
// goes with the canvas, and the device still ends once the frame is over.
TEST_F(OvCanvasFrameTest, ACanvasMovedAndThenDeletedWhileItDrawsLeavesNoMoveAfterTheFrame)
{
  std::vector<std::string> journal;
  OvCanvas* canvas = mCanvas.release();
  OvActingPass* before = addViewsActingBeforeAnother(*canvas, journal);
  ASSERT_NE(before, nullptr);
  const unsigned devices = OvGraphicsDeviceManager::get()->getNbGraphicsDevices();
  before->mAction = [canvas] {
    EXPECT_TRUE(canvas->setWindowId(0));
    delete canvas;
  };
  canvas->render();
  EXPECT_EQ(journal, (std::vector<std::string>{"A", "~Other", "A done", "~M", "~A"}));
  EXPECT_EQ(OvGraphicsDeviceManager::get()->getNbGraphicsDevices(), devices - 1) << "the canvas's device ended";
  // For TearDown.
  ASSERT_TRUE(renewCanvas());
}

} // namespace OvCanvasFrameTestCases
