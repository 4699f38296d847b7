#pragma once

#include "FontPackage/OvFont.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "MathPackage/OvVolume.h"
#include "OvTextTestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace OvGraphics {
namespace Testing {

// Texts drawn on a Width x Height EGL device of the case's own, seen in clip space, in the
// white textured font of the system's "Arial" at `FontSize`. A fixture that adds to it calls
// its SetUp under ASSERT_NO_FATAL_FAILURE and ends what it made before calling its TearDown,
// which lets go of the program the draws left set, then of the font and the view.
template <unsigned Width, unsigned Height, int FontSize>
class OvTextCanvasTest : public OvSmallDeviceTest<::testing::Test, Width, Height>
{
protected:
  typedef OvSmallDeviceTest<::testing::Test, Width, Height> OvDeviceTest;
  static constexpr unsigned cWidth = Width;
  static constexpr unsigned cHeight = Height;

  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvDeviceTest::SetUp());
    mView = std::make_unique<OvClipSpaceView>(this->device(), Width, Height);
    mFont.reset(createWhiteTexturedFont(FontSize));
    ASSERT_NE(mFont.get(), nullptr);
  }
  void TearDown() override
  {
    if (this->mDevice != nullptr)
      this->device().editProgramSection().setProgram(nullptr, nullptr);
    mFont.reset(nullptr);
    mView.reset();
    OvDeviceTest::TearDown();
  }

  // The canvas's RGBA bytes, bottom row first, after `draw` on it cleared to black.
  template <class Draw> std::vector<uint8_t> drawAndRead(Draw draw)
  {
    this->mDevice->makeCurrent();
    clearCanvas();
    draw();
    glFinish();
    return readCanvas(Width, Height);
  }

  // The inked pixels outside a clip-space box (as pixels of the canvas, with a pixel of
  // rounding around it).
  static unsigned inkedOutside(const std::vector<uint8_t>& pixels, const OvFoundation::OvVolume<double>& bound)
  {
    const double x0 = (bound.getMinimum()[0] + 1) * Width / 2 - 1;
    const double x1 = (bound.getMaximum()[0] + 1) * Width / 2 + 1;
    const double y0 = (bound.getMinimum()[1] + 1) * Height / 2 - 1;
    const double y1 = (bound.getMaximum()[1] + 1) * Height / 2 + 1;
    unsigned outside = 0;
    for (unsigned y = 0; y < Height; ++y)
      for (unsigned x = 0; x < Width; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * Width + x) * 4];
        if ((p[0] | p[1] | p[2]) != 0 && (x < x0 || x + 1 > x1 || y < y0 || y + 1 > y1))
          ++outside;
      }
    return outside;
  }

  std::unique_ptr<OvClipSpaceView> mView;
  OvHeldObject<OvFont> mFont;
};

} // namespace Testing
} // namespace OvGraphics
