#include "GraphicsPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvPassTestSupport.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsView.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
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

std::array<int, 4> readPixel(int x, int y)
{
  std::array<unsigned char, 4> pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};
const std::array<int, 4> cBlue{0, 0, 255, 255};

// A 64 x 64 off-screen canvas on EGL with a device of its own.
class OvCanvasRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eEGL);
    mCanvas = std::make_unique<OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(makeFormat(cSize, cSize), false));
    OvOffScreenDevice::keepDriverLoaded();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    mCanvas.reset();
    mPlatform.reset();
  }
  OvGraphicsDevice& device() { return *mCanvas->getGraphicsDevice(); }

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
  // Reads the canvas's own buffer.
  std::array<int, 4> canvasPixel(int x, int y)
  {
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return readPixel(x, y);
  }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  std::unique_ptr<OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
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
  OvGraphicsViewMultiPass* view = addView(OvColor(1, 0, 0, 1), 0.0, 1.0, &journal);
  OvFrameBufferFormat format(1, OvPixelFormat::create("R8G8B8A8"), OvPixelFormat::create("D32"), nullptr);
  OvRecordingPass* before = OvRecordingPass::create("Before", -1.0f, &journal);
  before->setSize(-1, -1);
  before->setFrameBufferFormat(format);
  before->setBackgroundColor(OvColor(0, 0, 1, 1));
  OvRecordingPass* after = OvRecordingPass::create("After", 1.0f, &journal);
  after->setBackgroundColor(OvColor(0, 1, 0, 1));
  view->editMainPass()->setFrameBufferFormat(format);
  view->addPass(before);
  view->addPass(after);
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

} // namespace
} // namespace OvMultiPassCanvasTestCases
