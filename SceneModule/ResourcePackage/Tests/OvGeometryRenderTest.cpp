#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/Tests/OvPrimitiveCallCounter.h"
#include "OvClipSpaceDeviceTest.h"
#include "OvQuadPrimitive.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGeometryRenderTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

const unsigned cSize = 16;

const OvPixel cClear = {0, 0, 0, 255};
const OvPixel cRed = {255, 0, 0, 255};
const OvPixel cGreen = {0, 255, 0, 255};
const OvPixel cBlue = {0, 0, 255, 255};

// A quad over the full height of clip space, from x0 to x1.
OvPrimitive* quad(float x0, float x1, const OvPixel& color)
{
  return makeQuad(x0, x1, -1, 1, color);
}

// A 16 x 16 off-screen device that draws in clip space, unlit, on black, and a geometry of
// three quads: red over the whole canvas, green over its right half, and blue over the whole
// canvas, hidden.
class OvGeometryRenderTest : public OvClipSpaceDeviceTest
{
protected:
  OvGeometryRenderTest()
    : OvClipSpaceDeviceTest(cSize)
  {
  }
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceDeviceTest::SetUp());
    clear();
    mGeometry = OvGeometry::create();
    mRed = quad(-1, 1, cRed);
    mGreen = quad(0, 1, cGreen);
    mBlue = quad(-1, 1, cBlue);
    for (OvPrimitive* primitive : {mRed, mGreen, mBlue})
      mGeometry->insertPrimitive(primitive, ~0u);
    mGeometry->setPrimitiveVisible(*mBlue, false);
  }
  void TearDown() override
  {
    mCounter.uninstall();
    if (mGeometry != nullptr)
      mGeometry->destroy(true);
    OvClipSpaceDeviceTest::TearDown();
  }
  void clear() { clearToBlack(); }
  uint32_t drawnTriangles() { return device().getPrimitiveSection().getNbDrawnTriangles(); }
  // The colours at the middle of the left and of the right half.
  std::array<OvPixel, 2> halves()
  {
    const std::vector<OvPixel> pixels = readPixels(cSize, cSize);
    return {pixels[8 * cSize + 3], pixels[8 * cSize + 12]};
  }

  OvGeometry* mGeometry = nullptr;
  OvPrimitive* mRed = nullptr;
  OvPrimitive* mGreen = nullptr;
  OvPrimitive* mBlue = nullptr;
  OvPrimitiveCallCounter mCounter;
};

TEST_F(OvGeometryRenderTest, EachVisiblePrimitiveIsDrawnInListOrder)
{
  mCounter.install();
  const uint32_t before = drawnTriangles();
  mGeometry->render(device());
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 2u) << "the hidden quad is not drawn";
  EXPECT_EQ(drawnTriangles() - before, 4u);
  EXPECT_EQ(device().getPrimitive(), mGreen) << "the last visible primitive stays set on the device";
  std::array<OvPixel, 2> pixels = halves();
  EXPECT_TRUE(near(pixels[0], cRed));
  EXPECT_TRUE(near(pixels[1], cGreen)) << "drawn after the red quad, over it";

  // Moved to the front, the green quad is drawn first and the red one covers it.
  mGeometry->removePrimitive(mGreen, false);
  mGeometry->insertPrimitive(mGreen, 0);
  clear();
  mGeometry->render(device());
  pixels = halves();
  EXPECT_TRUE(near(pixels[0], cRed));
  EXPECT_TRUE(near(pixels[1], cRed));

  // Shown again, the blue quad comes last and covers both.
  mGeometry->setPrimitiveVisible(*mBlue, true);
  mGeometry->render(device());
  pixels = halves();
  EXPECT_TRUE(near(pixels[0], cBlue));
  EXPECT_TRUE(near(pixels[1], cBlue));
  EXPECT_EQ(device().getPrimitive(), mBlue);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvGeometryRenderTest, AGeometryWithNothingVisibleDrawsNothing)
{
  for (OvPrimitive* primitive : {mRed, mGreen})
    mGeometry->setPrimitiveVisible(*primitive, false);
  mCounter.install();
  mGeometry->render(device());
  mGeometry->renderInstanced(device(), 4);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstanced"), 0u);
  const std::array<OvPixel, 2> pixels = halves();
  EXPECT_TRUE(near(pixels[0], cClear));
  EXPECT_TRUE(near(pixels[1], cClear));
  EXPECT_EQ(mGeometry->getNbTriangles(), 6u) << "hidden primitives still count";
}

// renderInstanced with a number of instances: one instanced draw per visible primitive, each
// drawing its triangles that many times; none at all for 0, though the primitives are set.
struct OvInstanceRow
{
  const char* name;
  unsigned count;
};

class OvGeometryInstanceTest : public OvGeometryRenderTest, public ::testing::WithParamInterface<OvInstanceRow>
{
};

TEST_P(OvGeometryInstanceTest, EachVisiblePrimitiveIsDrawnInOneInstancedDraw)
{
  const unsigned count = GetParam().count;
  mCounter.install();
  const uint32_t before = drawnTriangles();
  mGeometry->renderInstanced(device(), count);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElementsInstanced"), count == 0 ? 0u : 2u);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u) << "never a plain draw";
  EXPECT_EQ(drawnTriangles() - before, 4u * count);
  EXPECT_EQ(device().getPrimitive(), mGreen);
  const std::array<OvPixel, 2> pixels = halves();
  EXPECT_TRUE(near(pixels[0], count == 0 ? cClear : cRed));
  EXPECT_TRUE(near(pixels[1], count == 0 ? cClear : cGreen));
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, OvGeometryInstanceTest,
                         ::testing::Values(OvInstanceRow{"None", 0}, OvInstanceRow{"One", 1},
                                           OvInstanceRow{"Three", 3}),
                         [](const ::testing::TestParamInfo<OvInstanceRow>& info) { return info.param.name; });

} // namespace OvGeometryRenderTestCases
