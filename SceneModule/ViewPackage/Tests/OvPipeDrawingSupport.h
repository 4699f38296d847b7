#pragma once

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace OvGraphics {
namespace Testing {

inline OvGeometry* makeQuadGeometry(float x0, float x1, float y0, float y1, const OvPixel& color, float z = 0.0f)
{
  OvGeometry* geometry = OvGeometry::create();
  geometry->insertPrimitive(makeQuad(x0, x1, y0, y1, color, z), ~0u);
  return geometry;
}

inline ::testing::AssertionResult pixelNear(const OvPixel& actual, const OvPixel& expected)
{
  for (unsigned c = 0; c < 4; ++c)
    if (std::abs(int(actual[c]) - int(expected[c])) > 2)
      return ::testing::AssertionFailure()
             << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ", "
             << int(actual[3]) << ") instead of (" << int(expected[0]) << ", " << int(expected[1]) << ", "
             << int(expected[2]) << ", " << int(expected[3]) << ")";
  return ::testing::AssertionSuccess();
}

// An off-screen EGL device of size x size and, when there is one, its clip-space view, ended
// in that order.
class OvClipSpaceSurface
{
protected:
  explicit OvClipSpaceSurface(unsigned size)
    : mSize(size)
    , mDevice(OvPlatform::eEGL, makeFormat(size, size))
  {
    if (mDevice.get() != nullptr)
      mView = std::make_unique<OvClipSpaceView>(*mDevice.get(), size, size);
  }
  OvClipSpaceSurface(const OvClipSpaceSurface&) = delete;
  OvClipSpaceSurface& operator=(const OvClipSpaceSurface&) = delete;

  unsigned mSize;
  OvOffScreenDevice mDevice;
  std::unique_ptr<OvClipSpaceView> mView;
};

// A small off-screen EGL device drawing in clip space, unlit, on black.
class OvClipSpaceDevice : private OvClipSpaceSurface
{
public:
  explicit OvClipSpaceDevice(unsigned size)
    : OvClipSpaceSurface(size)
  {
    if (mDevice.get() == nullptr)
      return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    clear();
  }

  OvGraphicsDevice* get() const { return mDevice.get(); }
  void clear()
  {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  OvPixel pixel(unsigned x, unsigned y)
  {
    glFinish();
    std::vector<OvPixel> pixels(mSize * mSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(mSize), GLsizei(mSize), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels[y * mSize + x];
  }
};

// A graphics pipe of its own on an off-screen EGL device of size x size seen in clip space,
// for what a node pushes and the pipe's flush draws. The pipe is emptied and ended before the
// device.
class OvClipSpacePipe : private OvClipSpaceSurface
{
public:
  explicit OvClipSpacePipe(unsigned size)
    : OvClipSpaceSurface(size)
  {
    if (mDevice.get() == nullptr)
      return;
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice.get());
    if (mPipe != nullptr)
      mPipe->addReference();
  }
  ~OvClipSpacePipe()
  {
    if (mPipe == nullptr)
      return;
    mPipe->clear();
    OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
  }

  // Whether the device and its pipe were made; a case goes on only then.
  ::testing::AssertionResult ready() const
  {
    if (mDevice.get() == nullptr)
      return ::testing::AssertionFailure() << "no EGL device of " << mSize << " x " << mSize;
    if (mPipe == nullptr)
      return ::testing::AssertionFailure() << "no graphics pipe on the device";
    return ::testing::AssertionSuccess();
  }
  OvGraphicsDevice& device() { return *mDevice.get(); }
  OvGraphicsPipe* pipe() { return mPipe; }
  // The device current and cleared, before a node renders into the pipe.
  void startFrame()
  {
    mDevice.makeCurrent();
    mDevice.get()->clear();
  }

private:
  OvGraphicsPipe* mPipe = nullptr;
};

} // namespace Testing
} // namespace OvGraphics
