#pragma once

#include "GraphicsPackage/Tests/OvClipSpaceReadBack.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "OvResourceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvGraphics {
namespace Testing {

// A test that checks what was reported, on an off-screen device of its own on EGL, `size`
// pixels square, that draws in clip space, unlit.
class OvClipSpaceDeviceTest : public OvResourceReportTest
{
protected:
  explicit OvClipSpaceDeviceTest(unsigned size)
    : mSize(size)
  {
  }
  void SetUp() override
  {
    OvResourceReportTest::SetUp();
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(mSize, mSize));
    ASSERT_NE(mDevice->get(), nullptr);
    drawInClipSpace(mSize, mSize);
  }
  void TearDown() override
  {
    mDevice.reset();
    OvResourceReportTest::TearDown();
  }
  OvGraphicsDevice& device() { return *mDevice->get(); }

  const unsigned mSize;
  std::unique_ptr<OvOffScreenDevice> mDevice;
};

} // namespace Testing
} // namespace OvGraphics
