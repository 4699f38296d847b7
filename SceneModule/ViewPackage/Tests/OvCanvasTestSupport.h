#pragma once

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace OvGraphics {
namespace Testing {

// The RGBA pixel at (x, y) of the frame buffer being read.
inline std::array<int, 4> readPixel(int x, int y)
{
  std::array<unsigned char, 4> pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A test on an off-screen canvas of its own on EGL, `size` pixels square, with a device of
// its own, that collects what was reported.
class OvOffScreenCanvasTest : public ::testing::Test
{
protected:
  explicit OvOffScreenCanvasTest(unsigned size)
    : mSize(size)
  {
  }
  void SetUp() override
  {
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eEGL);
    ASSERT_TRUE(renewCanvas());
    OvOffScreenDevice::keepDriverLoaded();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    mCanvas.reset();
    mPlatform.reset();
  }
  // A new canvas of the test's size in place of the one before (which ends once the new one
  // is made): false when it did not start.
  bool renewCanvas()
  {
    mCanvas = std::make_unique<OvCanvas>(mSize, mSize);
    return mCanvas->initialize(makeFormat(mSize, mSize), false);
  }
  OvGraphicsDevice& device() { return *mCanvas->getGraphicsDevice(); }
  // Makes the canvas's device current and its own buffer the one read.
  void readFromCanvas()
  {
    OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The pixel at (x, y) of the canvas's own buffer.
  std::array<int, 4> canvasPixel(int x, int y)
  {
    readFromCanvas();
    return readPixel(x, y);
  }

  const unsigned mSize;
  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  std::unique_ptr<OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace Testing
} // namespace OvGraphics
