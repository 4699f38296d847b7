#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvForcedWritingMaskPixelTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

// The colour unit's forced writing mask, judged by what quads drawn on an off-screen EGL
// canvas leave in its colour and depth buffers.
class OvForcedWritingMaskPixelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDevice = std::make_unique<OvOffScreenDevice>(OvPlatform::eEGL, makeFormat(16, 16));
    ASSERT_NE(mDevice->get(), nullptr);
    mView = std::make_unique<OvClipSpaceView>(*mDevice->get(), 16, 16);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  OvCanvasSection& section() { return mDevice->get()->editCanvasSection(); }
  OvColorCanvasUnit& color() { return section().editColorUnit(); }
  OvDepthCanvasUnit& depth() { return section().editDepthUnit(); }

  static std::array<int, 4> pixel(int x, int y)
  {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  static float depthValue(int x, int y)
  {
    GLfloat value = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
    return value;
  }
  // A band of the canvas from x0 to x1 (clip space) at depth z, in the current colour.
  static void band(float x0, float x1, float z)
  {
    glBegin(GL_QUADS);
    glVertex3f(x0, -1, z);
    glVertex3f(x1, -1, z);
    glVertex3f(x1, 1, z);
    glVertex3f(x0, 1, z);
    glEnd();
  }

  std::unique_ptr<OvOffScreenDevice> mDevice;
  std::unique_ptr<OvClipSpaceView> mView;
};

typedef OvDepthFunction D;

// A writing mask forced over the colour functions (a pass that draws depths only): while on,
// a quad writes the forced channels whatever colour function is set, before or during the
// force, and still writes its depth; once off, OpenGL holds the mask of the function set last.
struct ForcedMaskRow
{
  const char* name;
  uint32_t forced;
  uint32_t before; // the function set before the force
  bool setDuring;
  uint32_t during; // the function set while the force is on
  std::array<int, 4> underForce;
  std::array<int, 4> afterForce;
};

const ForcedMaskRow gForcedMaskRows[] = {
    {"NothingOverEveryChannel", 0x0000u, 0xFFFFu, false, 0, {0, 0, 0, 0}, {255, 255, 255, 255}},
    {"NothingOverTheSameFunctionSetAgain", 0x0000u, 0xFFFFu, true, 0xFFFFu, {0, 0, 0, 0}, {255, 255, 255, 255}},
    {"NothingOverAnotherFunction", 0x0000u, 0xFFFFu, true, 0xF000u, {0, 0, 0, 0}, {255, 0, 0, 0}},
    {"NothingOverAMaskedFunction", 0x0000u, 0x0F00u, false, 0, {0, 0, 0, 0}, {0, 255, 0, 0}},
    {"GreenOverEveryChannel", 0x0F00u, 0xFFFFu, true, 0xFFFFu, {0, 255, 0, 0}, {255, 255, 255, 255}},
    {"EveryChannelOverNone", 0xFFFFu, 0x0000u, true, 0x0000u, {255, 255, 255, 255}, {0, 0, 0, 0}},
};

TEST_F(OvForcedWritingMaskPixelTest, AForcedWritingMaskBoundsEveryFunctionUntilItEnds)
{
  const OvColorCanvasUnitState black(OvColor(0, 0, 0, 0));
  color().setState(black);
  color().enableColorFunction();
  depth().enableDepthFunction();
  const D always(D::eAlways, true);
  depth().setDepthFunction(always);
  for (const ForcedMaskRow& row : gForcedMaskRows) {
    SCOPED_TRACE(row.name);
    const OvColorFunction all(0xFFFFu);
    color().setColorFunction(all);
    section().clear(OvCanvasSection::eClearColor | OvCanvasSection::eClearDepth);
    const OvColorFunction before(row.before);
    color().setColorFunction(before);
    color().enableForceWritingMask(row.forced);
    EXPECT_TRUE(color().isForceWritingMaskEnabled());
    const OvColorFunction during(row.during);
    if (row.setDuring)
      color().setColorFunction(row.during == row.before ? before : during);
    glColor4f(1, 1, 1, 1);
    band(-1, 0, 0.5f);
    EXPECT_EQ(pixel(4, 8), row.underForce);
    // The depth is written whatever the colour mask.
    EXPECT_NEAR(depthValue(4, 8), 0.75f, 1e-5f);
    color().disableForceWritingMask();
    EXPECT_FALSE(color().isForceWritingMaskEnabled());
    band(0, 1, 0.5f);
    EXPECT_EQ(pixel(12, 8), row.afterForce);
    // A function set after the force is sent as any other.
    color().setColorFunction(all);
    band(0, 1, 0.5f);
    EXPECT_EQ(pixel(12, 8), (std::array<int, 4>{255, 255, 255, 255}));
  }
  color().disableColorFunction();
}

} // namespace OvForcedWritingMaskPixelTestCases
