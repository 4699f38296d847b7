#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvCanvasTestSupport.h"
#include "OvPassTestSupport.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCanvasTaskTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};

OvGraphicsViewMultiPass* makeView(const std::string& name, double left, double right, double bottom, double top)
{
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setName(name);
  view->setAnchors(left, right, bottom, top);
  return view;
}

std::vector<std::string> names(const std::vector<OvGraphicsViewMultiPass*>& views)
{
  std::vector<std::string> out;
  for (const OvGraphicsViewMultiPass* view : views)
    out.push_back(view->getName());
  return out;
}

} // namespace

// The renderer task runs while the canvas is shown; in active stereo it does not count as
// run once after the left eye only, so a run-once frame always draws both eyes.
TEST(OvCanvasTaskTest, EnablingFollowsHidingAndTheEyeOfActiveStereo)
{
  struct Row
  {
    const char* name;
    OvCanvas::OvStereoMode mode;
    bool hidden;
    bool enabled;
    bool once;
  };
  const Row rows[] = {
      {"Mono", OvCanvas::eStereoOff, false, true, true},
      {"MonoHidden", OvCanvas::eStereoOff, true, false, true},
      {"SideBySide", OvCanvas::eStereoSideBySide, false, true, true},
      {"ActiveLeftEye", OvCanvas::eStereoActive, false, true, false},
      {"ActiveLeftEyeHidden", OvCanvas::eStereoActive, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvCanvas canvas(64, 64);
    OvCanvas::OvRendererTask& task = canvas.editRendererTask();
    EXPECT_EQ(task.getName(), "RendererTask");
    canvas.setStereoMode(row.mode);
    EXPECT_EQ(canvas.getStereoMode(), row.mode);
    task.setDisabledBecauseHidden(row.hidden);
    task.enableOnce();
    EXPECT_EQ(task.isEnabled(), row.enabled);
    EXPECT_EQ(task.isEnabledOnce(), row.once);
    task.setDisabledBecauseHidden(false);
    EXPECT_TRUE(task.isEnabled());
    task.disable();
    EXPECT_FALSE(task.isEnabled());
    EXPECT_FALSE(task.isEnabledOnce());
  }
}

// Picking walks the flattened list from the top-most view down: children above their parent,
// later views above earlier ones; a view whose parent is off is off too.
TEST(OvCanvasTaskTest, PickingFindsTheEnabledViewsUnderThePointTopMostFirst)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvCanvas canvas(200, 100);
  OvGraphicsViewMultiPass* left = makeView("Left", 0.0, 0.5, 0.0, 1.0);
  OvGraphicsViewMultiPass* whole = makeView("Whole", 0.0, 1.0, 0.0, 1.0);
  OvGraphicsViewMultiPass* corner = makeView("Corner", 0.5, 1.0, 0.5, 1.0);
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(left, -1));
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(whole, -1));
  ASSERT_TRUE(whole->insertGraphicsViewMultiPass(corner, -1));
  canvas.attachCanvasToViews(true);

  struct Row
  {
    const char* name;
    bool wholeOn;
    int x, y;
    bool firstOnly;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"LeftHalf", true, 50, 20, false, {"Whole", "Left"}},
      {"LeftHalfFirstOnly", true, 50, 20, true, {"Whole"}},
      {"UpperRightCorner", true, 150, 80, false, {"Corner", "Whole"}},
      {"LowerRight", true, 150, 20, false, {"Whole"}},
      {"EdgeOfTheLeftHalf", true, 100, 20, false, {"Whole"}},
      {"OutsideTheCanvas", true, 200, 20, false, {}},
      {"ParentOffLeftHalf", false, 50, 20, false, {"Left"}},
      {"ParentOffCorner", false, 150, 80, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    whole->setEnabled(row.wholeOn);
    std::vector<OvGraphicsViewMultiPass*> picked;
    canvas.pickViews(row.x, row.y, picked, row.firstOnly);
    EXPECT_EQ(names(picked), row.expected);
  }
  // A child stays its parent's: the canvas refuses it and both lists stay as they were.
  EXPECT_FALSE(canvas.insertGraphicsViewMultiPass(corner, -1));
  EXPECT_EQ(reports.take(),
            (std::vector<std::string>{
                "OvCanvas::insertGraphicsViewMultiPass => A GMWP with a parent can't be added to the canvas"}));
  EXPECT_EQ(canvas.getNbGraphicsViewsMultiPass(), 2u);
  EXPECT_EQ(corner->editParent(), whole);
  EXPECT_EQ(whole->getGraphicsViewMultiPassIndex(*corner), 0);
}

// A canvas point with its origin at the top left becomes a point of the pass with its origin
// at the top left of the view's area.
TEST(OvCanvasTaskTest, MapToPassMeasuresFromTheTopLeftOfTheViewsArea)
{
  OvCanvas canvas(800, 600);
  struct Row
  {
    const char* name;
    double left, right, bottom, top;
    OvFoundation::OvVec2<int> point;
    OvFoundation::OvVec2<int> expected;
  };
  const Row rows[] = {
      {"WholeCanvas", 0.0, 1.0, 0.0, 1.0, {10, 20}, {10, 20}},
      {"UpperRightQuarter", 0.5, 1.0, 0.5, 1.0, {410, 20}, {10, 20}},
      {"LowerLeftQuarter", 0.0, 0.5, 0.0, 0.5, {10, 320}, {10, 20}},
      {"MiddleBand", 0.25, 0.75, 0.25, 0.75, {200, 150}, {0, 0}},
  };
  OvGraphicsPass* pass = OvGraphicsPass::create();
  pass->addReference();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvGraphicsViewMultiPass* view = makeView(row.name, row.left, row.right, row.bottom, row.top);
    ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
    canvas.attachCanvasToViews(true);
    EXPECT_EQ(pass->mapToPass(view, row.point), row.expected);
    canvas.removeGraphicsViewMultiPass(*view, true);
  }
  pass->removeReference();
  pass->destroy();
}

// Views attached by force to a canvas without a device leave it when they are taken off it:
// they can go to another canvas, and the canvas ending later leaves them nothing to touch.
TEST(OvCanvasTaskTest, AViewTakenOffACanvasWithoutADeviceIsDetachedFromIt)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  for (bool byIndex : {false, true}) {
    SCOPED_TRACE(byIndex ? "ByIndex" : "ByReference");
    auto first = std::make_unique<OvCanvas>(64, 64);
    OvGraphicsView* single = OvGraphicsView::create();
    OvGraphicsViewMultiPass* multi = makeView("Multi", 0.0, 1.0, 0.0, 1.0);
    ASSERT_TRUE(first->insertGraphicsView(single, -1));
    ASSERT_TRUE(first->insertGraphicsViewMultiPass(multi, -1));
    EXPECT_FALSE(first->attachCanvasToViews(true));
    ASSERT_EQ(single->editCanvas(), first.get());
    ASSERT_EQ(multi->editCanvas(), first.get());

    EXPECT_EQ(byIndex ? first->removeGraphicsView(0u, false) : first->removeGraphicsView(*single, false), single);
    EXPECT_EQ(byIndex ? first->removeGraphicsViewMultiPass(0u, false)
                      : first->removeGraphicsViewMultiPass(*multi, false),
              multi);
    EXPECT_EQ(single->editCanvas(), nullptr);
    EXPECT_EQ(multi->editCanvas(), nullptr);

    OvCanvas second(32, 32);
    EXPECT_TRUE(second.insertGraphicsView(single, -1));
    EXPECT_TRUE(second.insertGraphicsViewMultiPass(multi, -1));
    EXPECT_TRUE(reports.take().empty());
    // The first canvas ends; the views, now the second's, follow the second one's size.
    first.reset();
    second.attachCanvasToViews(true);
    second.setSize(16, 8, false);
    EXPECT_EQ(single->getAbsoluteArea(), OvFoundation::OvRect<int>(0, 0, 16, 8));
    EXPECT_EQ(multi->getAreaPixels(true), OvFoundation::OvRect<int>(0, 0, 16, 8));
  }
  EXPECT_TRUE(reports.take().empty());
}

class OvCanvasOutputTest : public OvOffScreenCanvasTest
{
protected:
  OvCanvasOutputTest()
    : OvOffScreenCanvasTest(64)
  {
  }
  OvGraphicsPass* addView(const OvColor& color)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvRecordingPass* pass = OvRecordingPass::create("Main", 0.0f, &mJournal);
    pass->setBackgroundColor(color);
    view->setMainPass(pass, true);
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return pass;
  }
  // The pixel at (x, y) of the frame buffer, bound through the device.
  std::array<int, 4> frameBufferPixel(OvFrameBuffer& frameBuffer, int x, int y)
  {
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    device().editCanvasSection().editFrameBufferUnit().setFrameBuffer(frameBuffer);
    return readPixel(x, y);
  }
  std::vector<OvRecordingPass::OvRecord> mJournal;
};

// A frame buffer given as the canvas's output gives the canvas its size, is held while it is
// the output and is what the last pass draws into; the canvas's own buffer keeps its pixels.
TEST_F(OvCanvasOutputTest, AnOutputFrameBufferGivesItsSizeAndTakesTheFrame)
{
  unsigned resizes = 0;
  struct OvListener : OvFoundation::OvHasSlots
  {
    unsigned* count;
    void onResized() { ++*count; }
  } listener;
  listener.count = &resizes;
  mCanvas->sizeChanged.connect(OvFoundation::OvSlot0<OvListener>(&listener, &OvListener::onResized));
  OvGraphicsPass* pass = addView(OvColor(0, 1, 0, 1));
  mCanvas->render();
  ASSERT_EQ(canvasPixel(5, 5), cGreen);
  pass->setBackgroundColor(OvColor(1, 0, 0, 1));

  OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), OvPixelFormat::create("D32"), nullptr);
  OvFrameBuffer* output = OvFrameBuffer::create(32, 16, format, true);
  output->addReference();
  const int32_t held = output->getNbReferences();
  mCanvas->setOutputFrameBuffer(output);
  EXPECT_EQ(output->getNbReferences(), held + 1);
  EXPECT_EQ(mCanvas->getWidth(), 32u);
  EXPECT_EQ(mCanvas->getHeight(), 16u);
  EXPECT_EQ(resizes, 1u);
  // The same buffer again changes nothing.
  mCanvas->setOutputFrameBuffer(output);
  EXPECT_EQ(output->getNbReferences(), held + 1);
  EXPECT_EQ(resizes, 1u);

  mCanvas->render();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(frameBufferPixel(*output, 0, 0), cRed);
  EXPECT_EQ(frameBufferPixel(*output, 31, 15), cRed);
  // The canvas's own buffer still holds the frame before.
  EXPECT_EQ(canvasPixel(5, 5), cGreen);

  // Resizing the canvas resizes its output with it.
  mCanvas->setSize(24, 8, true);
  EXPECT_EQ(output->getWidth(), 24);
  EXPECT_EQ(output->getHeight(), 8);
  EXPECT_EQ(resizes, 2u);

  // Back to the canvas's own buffer: the frame buffer is let go and the frame shows there.
  // (The device's state may hold it too, as the frame's last result.)
  const int32_t beforeRelease = output->getNbReferences();
  mCanvas->setOutputFrameBuffer(nullptr);
  EXPECT_EQ(mCanvas->getOutputFrameBuffer(), OvFrameBuffer::msDefault);
  EXPECT_EQ(output->getNbReferences(), beforeRelease - 1);
  mCanvas->render();
  EXPECT_EQ(canvasPixel(5, 5), cRed);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  output->removeReference();
  output->destroy();
  mCanvas->sizeChanged.disconnect(OvFoundation::OvSlot0<OvListener>(&listener, &OvListener::onResized));
  EXPECT_TRUE(mReports.take().empty());
}

// Finalising the canvas keeps its views listed but detached, and nothing draws until the
// canvas has a device again; a new device attaches them once more and the frame shows.
TEST_F(OvCanvasOutputTest, AFinalisedCanvasKeepsItsViewsDetachedUntilItsDeviceIsBack)
{
  addView(OvColor(0, 1, 0, 1));
  OvGraphicsView* single = OvGraphicsView::create();
  // Drawn after the multipass view: it clears nothing, so the multipass view's colour shows.
  single->setClearOrder(0);
  ASSERT_TRUE(mCanvas->insertGraphicsView(single, -1));
  OvGraphicsViewMultiPass* multi = mCanvas->getGraphicsViewMultiPass(0);
  EXPECT_EQ(single->editCanvas(), mCanvas.get());
  EXPECT_EQ(multi->editCanvas(), mCanvas.get());
  for (bool destroyDevice : {false, true}) {
    SCOPED_TRACE(destroyDevice ? "DeviceDestroyed" : "DeviceKept");
    mJournal.clear();
    mCanvas->finalize(destroyDevice);
    EXPECT_EQ(mCanvas->getGraphicsDevice() == nullptr, destroyDevice);
    EXPECT_EQ(single->editCanvas(), nullptr);
    EXPECT_EQ(multi->editCanvas(), nullptr);
    EXPECT_EQ(mCanvas->getNbGraphicsViews(), 1u);
    EXPECT_EQ(mCanvas->getNbGraphicsViewsMultiPass(), 1u);
    mCanvas->render();
    EXPECT_TRUE(mJournal.empty());
    // Without a device, attaching without force does nothing.
    if (destroyDevice) {
      EXPECT_FALSE(mCanvas->attachCanvasToViews(false));
      EXPECT_EQ(single->editCanvas(), nullptr);
    }

    ASSERT_TRUE(mCanvas->initialize(makeFormat(64, 64), false));
    EXPECT_EQ(single->editCanvas(), mCanvas.get());
    EXPECT_EQ(multi->editCanvas(), mCanvas.get());
    mCanvas->render();
    EXPECT_EQ(mJournal.size(), 1u);
    EXPECT_EQ(canvasPixel(5, 5), cGreen);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvCanvasTaskTestCases
