#include "OvPipeDrawingSupport.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ViewPackage/Ov2DOverlaySortingUnit.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace Ov2DOverlaySortingUnitTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

const unsigned cSize = 16;

// Records the commands that reach it.
class OvOverlayLog : public OvGraphicsCommandConsumer
{
public:
  void push(const OvGraphicsCommand* command) override { mLog.push_back(command); }
  void flush() override {}
  void remove(const OvGraphicsCommand*) override {}
  void clear() override {}
  std::vector<const OvGraphicsCommand*> mLog;
};

// A pipe drawing on a 16 x 16 EGL canvas, whose reference view each case shapes, and a red
// quad over the whole canvas in pixels, sent to the overlay unit.
class Ov2DOverlaySortingUnitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(32);
    mDevice = std::make_unique<OvClipSpaceDevice>(cSize);
    ASSERT_NE(mDevice->get(), nullptr);
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    mPipe->addReference();
    mReference = OvView::create();
    mReference->editProjection().setPerspective(1.0, 1.0, 0.5, 10.0);
    mPipe->editContext().setReferenceView(mReference);
    // A red quad over the pixels, at depth -1, between the near and far distances of the
    // reference view.
    mOverlay.setGeometry(
        makeQuadGeometry(-1.0f, float(cSize) + 1.0f, -1.0f, float(cSize) + 1.0f, {255, 0, 0, 255}, -1.0f));
    mOverlay.setSortPath(OvSorter::getSortPath(OvSorter::e2DOverlayUnit));
  }
  void TearDown() override
  {
    mOverlay.setGeometry(nullptr);
    if (mPipe != nullptr) {
      mPipe->editContext().setReferenceView(nullptr);
      mPipe->clear();
      OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    }
    if (mReference != nullptr)
      mReference->destroy();
    mDevice.reset();
    EXPECT_TRUE(mReports.take().empty());
    mReports.uninstall();
  }
  void setReferenceViewport(int32_t x, int32_t y, uint32_t width, uint32_t height)
  {
    OvViewport viewport;
    viewport.setPositionX(x);
    viewport.setPositionY(y);
    viewport.setWidth(width);
    viewport.setHeight(height);
    mReference->setViewport(viewport);
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvGraphicsPipe* mPipe = nullptr;
  OvView* mReference = nullptr;
  OvShapeCommand mOverlay;
};

// A reference viewport without pixels shows nothing of the overlay: the unit hands on neither
// its view, nor its commands, nor a view to give back, holds nothing afterwards, and leaves
// the canvas and the device's view as they were.
TEST_F(Ov2DOverlaySortingUnitTest, AnEmptyReferenceViewportDrawsAndChangesNothing)
{
  // Drawn over the whole canvas first, so that the quad is known to reach it.
  setReferenceViewport(0, 0, cSize, cSize);
  mPipe->push(&mOverlay);
  mPipe->flush();
  EXPECT_TRUE(pixelNear(mDevice->pixel(8, 8), {255, 0, 0, 255}));

  const struct
  {
    const char* name;
    int32_t x, y;
    uint32_t width, height;
  } cases[] = {
      {"no width", 0, 0, 0, cSize},    {"no height", 0, 0, cSize, 0},    {"neither", 0, 0, 0, 0},
      {"no width, moved", 5, 3, 0, 8}, {"no height, moved", 5, 3, 8, 0}, {"no width, left of the canvas", -4, 0, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setReferenceViewport(c.x, c.y, c.width, c.height);
    mDevice->clear();
    const OvViewport* deviceViewport = mDevice->get()->getViewport();
    const OvProjection* deviceProjection = mDevice->get()->getProjection();
    mPipe->push(&mOverlay);
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(8, 8), {0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(mDevice->pixel(0, 0), {0, 0, 0, 255}));
    EXPECT_EQ(mDevice->get()->getViewport(), deviceViewport) << "the device's viewport was replaced";
    EXPECT_EQ(mDevice->get()->getProjection(), deviceProjection) << "the device's projection was replaced";

    OvOverlayLog log;
    OvSorter* sorter = OvSorter::create(mPipe);
    sorter->attachConsumer(&log);
    const Ov2DOverlaySortingUnit* unit = dynamic_cast<const Ov2DOverlaySortingUnit*>(
        sorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::e2DOverlayUnit)));
    ASSERT_NE(unit, nullptr);
    sorter->push(&mOverlay);
    sorter->flush();
    for (const OvGraphicsCommand* command : log.mLog) {
      EXPECT_NE(command, &mOverlay);
      EXPECT_NE(command, &unit->getOverlayViewCommand());
      EXPECT_NE(command, &unit->getRestoreViewCommand());
    }
    // Nothing is left over for a frame whose viewport has pixels again.
    setReferenceViewport(0, 0, cSize, cSize);
    log.mLog.clear();
    sorter->flush();
    for (const OvGraphicsCommand* command : log.mLog)
      EXPECT_NE(command, &mOverlay) << "a dropped command came back";
    sorter->destroy();
  }
}

// The overlay view's bounds are the first and last pixel columns and rows of the reference
// viewport, counted without wrapping: a viewport that starts left of or below the canvas,
// or reaches far to the right, keeps its true extent.
TEST_F(Ov2DOverlaySortingUnitTest, TheOverlayBoundsAreTheViewportsPixelsWithoutWrapping)
{
  const struct
  {
    const char* name;
    int32_t x, y;
    uint32_t width, height;
    double right, top;
  } cases[] = {
      {"the canvas", 0, 0, cSize, cSize, 15.0, 15.0},
      {"moved", 5, 3, 8, 4, 12.0, 6.0},
      {"one pixel", 7, 7, 1, 1, 7.0, 7.0},
      {"left of the canvas", -20, 0, 8, cSize, -13.0, 15.0},
      {"below the canvas", 0, -5, cSize, 3, 15.0, -3.0},
      {"across the left edge", -8, -8, 24, 24, 15.0, 15.0},
      {"past 2^32 pixels", 2147483647, 0, 4294967295u, 1, 6442450941.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setReferenceViewport(c.x, c.y, c.width, c.height);
    OvOverlayLog log;
    OvSorter* sorter = OvSorter::create(mPipe);
    sorter->attachConsumer(&log);
    const Ov2DOverlaySortingUnit* unit = dynamic_cast<const Ov2DOverlaySortingUnit*>(
        sorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::e2DOverlayUnit)));
    ASSERT_NE(unit, nullptr);
    sorter->push(&mOverlay);
    sorter->flush();
    std::vector<const OvGraphicsCommand*> pushed;
    for (const OvGraphicsCommand* command : log.mLog)
      if (command == &mOverlay || command == &unit->getOverlayViewCommand())
        pushed.push_back(command);
    EXPECT_EQ(pushed, (std::vector<const OvGraphicsCommand*>{&unit->getOverlayViewCommand(), &mOverlay}));
    const OvProjection& projection = unit->getOverlayViewCommand().getView()->getProjection();
    EXPECT_EQ(projection.getLeft(), double(c.x));
    EXPECT_EQ(projection.getBottom(), double(c.y));
    EXPECT_EQ(projection.getRight(), c.right);
    EXPECT_EQ(projection.getTop(), c.top);
    sorter->destroy();
  }
}

} // namespace Ov2DOverlaySortingUnitTestCases
