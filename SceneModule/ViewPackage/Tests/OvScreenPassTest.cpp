#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvScreenPass.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvScreenPassTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

// A screen pass released as its holders release it.
struct OvHeldPass
{
  OvHeldPass()
    : pass(OvScreenPass::create(eOwnPipe))
  {
    pass->addReference();
  }
  ~OvHeldPass()
  {
    pass->removeReference();
    pass->destroy(true);
  }
  OvScreenPass* pass;
};

std::vector<float> positionsOf(const OvPrimitive& quad)
{
  const OvVertexBuffer& buffer = *quad.getVertexBuffer(0);
  const float* data = reinterpret_cast<const float*>(buffer.getDataBuffer()->getData());
  return std::vector<float>(data, data + 5 * buffer.getNbVertices());
}

TEST(OvScreenPassQuadTest, QuadsFollowTheSplitFlagAndTheTessellationGrid)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvHeldPass held;
  OvScreenPass& pass = *held.pass;
  ASSERT_NE(pass.getQuad(), nullptr);
  EXPECT_EQ(pass.getQuad()->getVertexBuffer(0)->getNbVertices(), 4u);
  EXPECT_EQ(pass.getQuad()->getIndexBuffer()->getNbIndices(), 6u);
  // (x, y, z, u, v) of the four corners; the left quad samples u from 0 to 0.5.
  EXPECT_EQ(positionsOf(*pass.getQuad()),
            (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(positionsOf(*pass.getLeftQuad())[8], 0.5f);
  EXPECT_EQ(positionsOf(*pass.getRightQuad())[3], 0.5f);
  const OvPrimitive* quad = pass.getQuad();
  pass.setSplitStereoUV(true);
  EXPECT_EQ(pass.getQuad(), quad) << "an unchanged flag rebuilds nothing";
  pass.setSplitStereoUV(false);
  EXPECT_EQ(pass.getLeftQuad(), pass.getQuad());
  EXPECT_EQ(pass.getRightQuad(), pass.getQuad());

  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 12; ++i)
    points.emplace_back(0.25f * float(i % 4), 0.5f * float(i / 4));
  ASSERT_TRUE(pass.setTesselationGrid(2, 3, points));
  EXPECT_EQ(pass.getQuad()->getVertexBuffer(0)->getNbVertices(), 24u);
  EXPECT_EQ(pass.getQuad()->getIndexBuffer()->getNbIndices(), 36u);
  const std::vector<float> grid = positionsOf(*pass.getQuad());
  // The last cell (row 1, column 2): its third vertex is (1, 1) with point (2, 3).
  const size_t third = (5 * 4 + 2) * 5;
  EXPECT_FLOAT_EQ(grid[third], 1.0f);
  EXPECT_FLOAT_EQ(grid[third + 1], 1.0f);
  EXPECT_FLOAT_EQ(grid[third + 3], 0.75f);
  EXPECT_FLOAT_EQ(grid[third + 4], 1.0f);
  EXPECT_TRUE(reports.take().empty());

  // Too few points for the grid: refused with a report, the quads stay.
  quad = pass.getQuad();
  std::vector<std::pair<float, float>> few(points.begin(), points.begin() + 11);
  EXPECT_FALSE(pass.setTesselationGrid(2, 3, few));
  EXPECT_EQ(pass.getQuad(), quad);
  EXPECT_EQ(pass.getTesselationRows(), 2u);
  EXPECT_EQ(reports.take().size(), 1u);
  reports.uninstall();
}

TEST(OvScreenPassQuadTest, VerticalFlipExchangesTheProjectionsBottomAndTop)
{
  OvHeldPass held;
  OvScreenPass& pass = *held.pass;
  const OvFoundation::OvMat4<double> upright = pass.getProjection().getMatrix();
  pass.setVerticalFlipEnabled(true);
  const OvFoundation::OvMat4<double> flipped = pass.getProjection().getMatrix();
  EXPECT_DOUBLE_EQ(flipped(1, 1), -upright(1, 1));
  pass.setVerticalFlipEnabled(false);
  EXPECT_EQ(pass.getProjection().getMatrix(), upright);
}

class OvScreenPassStreamTest : public OvViewStreamTest
{
};

// With OV_WRITE_FUZZ_SEEDS naming a folder, the files of this test are written there as seeds
// of the pass-stream fuzz target (first byte 0 for text, 1 for binary).
TEST_P(OvScreenPassStreamTest, TheShaderTravelsWithThePass)
{
  OvHeldPass held;
  held.pass->setName("Screen");
  held.pass->editShader()->editMaterial()->setOpacity(0.25f);
  const std::string bytes = save({held.pass}, GetParam());
  OvScreenPass* copy = roundTrip<OvScreenPass>(*held.pass, GetParam());
  ASSERT_NE(copy, nullptr);
  copy->addReference();
  EXPECT_EQ(copy->getName(), "Screen");
  ASSERT_NE(copy->getShader(), nullptr);
  EXPECT_NE(copy->getShader(), held.pass->getShader());
  EXPECT_FLOAT_EQ(copy->editShader()->editMaterial()->getOpacity(), 0.25f);
  copy->removeReference();
  copy->destroy(true);
  const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS");
  if (folder != nullptr && GetParam() != OvEncoding::eK4Text) {
    const bool text = GetParam() == OvEncoding::eText;
    std::ofstream out(std::string(folder) + (text ? "/screenPass.k3t" : "/screenPass.k3b"), std::ios::binary);
    out << char(text ? 0 : 1) << bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvScreenPassStreamTest,
                         ::testing::Values(OvEncoding::eText, OvEncoding::eBinary, OvEncoding::eK4Text), encodingName);

// A K4 shader field that names an object of another class keeps the pass's shader, and the
// load ends that object.
TEST_F(OvScreenPassStreamTest, AK4ShaderFieldNamingAnotherClassLeavesNothingBehind)
{
  OvHeldPass held;
  std::string text = save({held.pass}, OvEncoding::eK4Text);
  ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvDynamicObject", "900")) << text;
  ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "shaderField", "900")) << text;
  std::vector<const OvFoundation::OvObject*> alive;
  OvScreenPass* copy =
      dynamic_cast<OvScreenPass*>(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
  ASSERT_NE(copy, nullptr) << text;
  copy->addReference();
  EXPECT_NE(copy->getShader(), nullptr);
  for (const OvFoundation::OvObject* object : alive)
    EXPECT_NE(object->getTypeName(), "OvDynamicObject") << "the object of another class is left alive";
  copy->removeReference();
  copy->destroy(true);
}

std::array<int, 4> canvasPixel(OvCanvas& canvas, int x, int y)
{
  OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::array<unsigned char, 4> pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A view on the canvas whose main pass is a screen pass over a blue background: the pass, or
// none when the canvas refused the view.
OvScreenPass* addScreenPassView(OvCanvas& canvas)
{
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvScreenPass* pass = OvScreenPass::create(eOwnPipe);
  pass->setBackgroundColor(OvColor(0, 0, 1, 1));
  view->setMainPass(pass, true);
  return canvas.insertGraphicsViewMultiPass(view, -1) ? pass : nullptr;
}

// The points of a tessellation grid of that many rows and columns of equal cells over the
// unit square, row by row.
std::vector<std::pair<float, float>> evenGridPoints(unsigned rows, unsigned columns)
{
  std::vector<std::pair<float, float>> points;
  for (unsigned i = 0; i <= rows; ++i)
    for (unsigned j = 0; j <= columns; ++j)
      points.emplace_back(float(j) / float(columns), float(i) / float(rows));
  return points;
}

// As the last pass, the quad's fragments of alpha 0 leave the view's cleared colour, and
// the pass's alpha function is given back afterwards.
TEST(OvScreenPassDrawTest, ALastScreenPassKeepsThePixelsOfAlphaZero)
{
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvCanvas canvas(16, 16);
  ASSERT_TRUE(canvas.initialize(makeFormat(16, 16), false));
  OvOffScreenDevice::keepDriverLoaded();
  OvScreenPass* pass = addScreenPassView(canvas);
  ASSERT_NE(pass, nullptr);

  for (float opacity : {1.0f, 0.0f}) {
    pass->editShader()->editMaterial()->setOpacity(opacity);
    pass->editShader()->incrementVersion();
    canvas.render();
    const std::array<int, 4> expected =
        opacity > 0 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 255, 255};
    EXPECT_EQ(canvasPixel(canvas, 8, 8), expected) << opacity;
    EXPECT_EQ(canvasPixel(canvas, 0, 15), expected) << opacity;
  }
  EXPECT_EQ(pass->getShader()->getAlphaFunctionActivation(), OvFoundation::eDefaultActivation);
  EXPECT_EQ(pass->getShader()->getAlphaFunction().getFunction(), OvAlphaFunction::eAlways);
}

// Every pixel of the canvas, read back at once.
std::vector<std::array<int, 4>> canvasPixels(OvCanvas& canvas, int width, int height)
{
  OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<unsigned char> bytes(size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  std::vector<std::array<int, 4>> pixels;
  for (size_t p = 0; p < bytes.size(); p += 4)
    pixels.push_back({bytes[p], bytes[p + 1], bytes[p + 2], bytes[p + 3]});
  return pixels;
}

// A fine grid covers the whole viewport, however many vertices its cells take.
TEST(OvScreenPassDrawTest, ATessellatedQuadCoversTheViewport)
{
  struct OvRow
  {
    const char* name;
    unsigned rows;
    unsigned columns;
  };
  const OvRow rows[] = {
      {"a few cells", 3, 5},
      {"more vertices than 16-bit indices reach", 200, 100},
  };
  const int size = 32;
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvCanvas canvas(size, size);
  ASSERT_TRUE(canvas.initialize(makeFormat(size, size), false));
  OvOffScreenDevice::keepDriverLoaded();
  OvScreenPass* pass = addScreenPassView(canvas);
  ASSERT_NE(pass, nullptr);
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::pair<float, float>> points = evenGridPoints(row.rows, row.columns);
    ASSERT_TRUE(pass->setTesselationGrid(row.rows, row.columns, points));
    canvas.render();
    const std::vector<std::array<int, 4>> pixels = canvasPixels(canvas, size, size);
    std::string uncovered;
    for (int y = 0; y < size; ++y) {
      bool covered = true;
      for (int x = 0; x < size; ++x)
        covered = covered && pixels[size_t(y) * size + x] == std::array<int, 4>{255, 0, 0, 255};
      if (!covered)
        uncovered += " " + std::to_string(y);
    }
    EXPECT_TRUE(uncovered.empty()) << "lines of pixels left uncovered:" << uncovered;
  }
}

// On a canvas of any size, odd or even, wide or tall, down to one pixel, the quad covers every
// pixel of the viewport: one cell or a grid, upright or flipped.
TEST(OvScreenPassDrawTest, TheQuadCoversCanvasesOfOddSizes)
{
  struct OvSize
  {
    int width;
    int height;
  };
  const OvSize sizes[] = {{17, 9}, {1, 1}, {3, 31}, {33, 2}, {15, 15}};
  struct OvForm
  {
    const char* name;
    unsigned rows;
    unsigned columns;
    bool flipped;
  };
  const OvForm forms[] = {{"one cell", 1, 1, false}, {"a grid", 3, 5, false}, {"flipped", 1, 1, true}};
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  for (const OvSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    OvCanvas canvas(size.width, size.height);
    ASSERT_TRUE(canvas.initialize(makeFormat(size.width, size.height), false));
    OvOffScreenDevice::keepDriverLoaded();
    OvScreenPass* pass = addScreenPassView(canvas);
    ASSERT_NE(pass, nullptr);
    for (const OvForm& form : forms) {
      SCOPED_TRACE(form.name);
      std::vector<std::pair<float, float>> points = evenGridPoints(form.rows, form.columns);
      ASSERT_TRUE(pass->setTesselationGrid(form.rows, form.columns, points));
      pass->setVerticalFlipEnabled(form.flipped);
      canvas.render();
      const std::vector<std::array<int, 4>> pixels = canvasPixels(canvas, size.width, size.height);
      std::string uncovered;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
          if (pixels[size_t(y) * size.width + x] != std::array<int, 4>{255, 0, 0, 255})
            uncovered += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      EXPECT_TRUE(uncovered.empty()) << "pixels left uncovered:" << uncovered;
    }
  }
}

// A pass that fills its viewport with red for the left eye and green for the right one.
class OvEyeColourPass : public OvGraphicsPass
{
public:
  static OvEyeColourPass* create()
  {
    OvEyeColourPass* pass = new OvEyeColourPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->configurePass(OvBaseGraphicsPass::OvPassParameters("Eyes", -1.0f, 0, 0, "Default", false, false, 1,
                                                             OvPixelFormat::create("RGBA8"), nullptr, nullptr, 0,
                                                             OvBaseGraphicsPass::eDivisorPowerOfTwo));
    return pass;
  }
  void doRender(OvGraphicsPassRendererContext& context) override
  {
    const bool right = context.getView()->getCanvas()->getStereoSide() == OvCanvasSection::eRightSide;
    glUseProgram(0);
    for (GLenum state : {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_ALPHA_TEST, GL_SCISSOR_TEST})
      glDisable(state);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(right ? 0.0f : 1.0f, right ? 1.0f : 0.0f, 0.0f, 1.0f);
    drawClipSpaceSquare();
  }
};

// The picture of the pass before, as it is.
const char* const cCopyFragment =
    "#include \"OvEffects_defs.glsl\"\n"
    "uniform sampler2D uOvDiffuse;\n"
    "/* OvMetaData { tracked_state=PassColorBuffer0;tracked_state_value=PreviousPass; } */\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(uOvDiffuse, vTexCoord0.xy);\n"
    "}\n";

// Side by side, a pass drawn into a pooled frame buffer puts each eye into that buffer's own
// half, wherever the view lies on the canvas and whichever split is used; the screen pass that
// reads it then shows each eye in its half of the view.
TEST(OvScreenPassDrawTest, SideBySideEyesOfAnEarlierPassKeepToItsFrameBuffer)
{
  struct OvRow
  {
    const char* name;
    OvCanvas::OvSplitScreenMode split;
    double leftAnchor;
    int leftEyeFrom, leftEyeTo, rightEyeFrom, rightEyeTo;
  };
  const OvRow rows[] = {
      {"half width, whole canvas", OvCanvas::eSplitScreenHalfWidth, 0.0, 0, 32, 32, 64},
      {"squeezed, whole canvas", OvCanvas::eSplitScreenSqueezed, 0.0, 0, 32, 32, 64},
      {"squeezed, right half of the canvas", OvCanvas::eSplitScreenSqueezed, 0.5, 16, 32, 48, 64},
      {"half width, right half of the canvas", OvCanvas::eSplitScreenHalfWidth, 0.5, 16, 32, 48, 64},
  };
  const int width = 64;
  const int height = 8;
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvCanvas canvas(width, height);
    ASSERT_TRUE(canvas.initialize(makeFormat(width, height), false));
    OvOffScreenDevice::keepDriverLoaded();
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvScreenPass* screen = OvScreenPass::create(eOwnPipe);
    ASSERT_TRUE(screen->editShader()->addOrReplaceProgramsAsString(
        OvProgramSourceManager::get().getSource("OvEffects_vp.glsl"), cCopyFragment, "Default"));
    view->setMainPass(screen, true);
    ASSERT_TRUE(view->addPass(OvEyeColourPass::create()));
    view->setHorizontalAnchors(row.leftAnchor, 1.0);
    ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
    canvas.setStereoMode(OvCanvas::eStereoSideBySide);
    canvas.setSplitScreenMode(row.split);
    canvas.render();
    const std::vector<std::array<int, 4>> pixels = canvasPixels(canvas, width, height);
    std::string wrong;
    for (int x = 0; x < width; ++x) {
      const std::array<int, 4>& pixel = pixels[size_t(height / 2) * width + x];
      // Half width magnifies the buffer's half: an edge column mixes in a little of its neighbour.
      const bool reddish = pixel[0] > 127 && pixel[1] < 128;
      const bool greenish = pixel[1] > 127 && pixel[0] < 128;
      if ((x >= row.leftEyeFrom && x < row.leftEyeTo && !reddish) ||
          (x >= row.rightEyeFrom && x < row.rightEyeTo && !greenish))
        wrong += " " + std::to_string(x);
    }
    EXPECT_TRUE(wrong.empty()) << "columns showing the other eye or nothing:" << wrong;
  }
}

// A pass drawn into a pooled frame buffer keeps showing through the screen pass once the
// canvas is resized, as a window is: the pooled buffer follows the new size, and the screen
// pass reads the pixels drawn into it, not an empty texture.
TEST(OvScreenPassDrawTest, AnEarlierPassStillShowsAfterTheCanvasIsResized)
{
  const std::pair<int, int> sizes[] = {{16, 16}, {24, 20}, {40, 32}, {16, 16}};
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvCanvas canvas(16, 16);
  ASSERT_TRUE(canvas.initialize(makeFormat(40, 32), false));
  OvOffScreenDevice::keepDriverLoaded();
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvScreenPass* screen = OvScreenPass::create(eOwnPipe);
  ASSERT_TRUE(screen->editShader()->addOrReplaceProgramsAsString(
      OvProgramSourceManager::get().getSource("OvEffects_vp.glsl"), cCopyFragment, "Default"));
  screen->setBackgroundColor(OvColor(0, 0, 1, 1));
  view->setMainPass(screen, true);
  ASSERT_TRUE(view->addPass(OvEyeColourPass::create()));
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
  for (const std::pair<int, int>& size : sizes) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    canvas.setSize(unsigned(size.first), unsigned(size.second), false);
    for (int frame = 0; frame < 2; ++frame) {
      canvas.render();
      const std::vector<std::array<int, 4>> pixels = canvasPixels(canvas, size.first, size.second);
      std::string wrong;
      for (const std::pair<int, int>& at : std::vector<std::pair<int, int>>{
               {size.first / 2, size.second / 2}, {0, 0}, {size.first - 1, size.second - 1}})
        if (pixels[size_t(at.second) * size.first + at.first] != std::array<int, 4>{255, 0, 0, 255})
          wrong += " (" + std::to_string(at.first) + ", " + std::to_string(at.second) + ")";
      EXPECT_TRUE(wrong.empty()) << "frame " << frame << ", pixels not showing the earlier pass:" << wrong;
    }
  }
}

} // namespace OvScreenPassTestCases

namespace OvScreenPassTestCases {

// A new screen pass: a red shader that ignores depth, a view box from 0 to 1 that the quad
// fills, and a shader that only another shader replaces.
TEST(OvScreenPassQuadTest, ANewPassDrawsRedOverItsBoxAndKeepsItsShaderAgainstNull)
{
  OvHeldPass held;
  OvScreenPass& pass = *held.pass;
  ASSERT_NE(pass.getShader(), nullptr);
  EXPECT_EQ(pass.getShader()->getDepthFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(pass.getShader()->getProgramActivation(), OvFoundation::eDefaultActivation);
  ASSERT_NE(pass.getShader()->getMaterial(), nullptr);
  EXPECT_EQ(pass.getShader()->getMaterial()->getEmissive(), OvColor(1, 0, 0, 1));
  const OvProjection& projection = pass.getProjection();
  EXPECT_EQ(projection.getProjectionType(), OvProjection::eOrthographic);
  EXPECT_EQ((std::array<double, 6>{projection.getLeft(), projection.getRight(), projection.getBottom(),
                                   projection.getTop(), projection.getNear(), projection.getFar()}),
            (std::array<double, 6>{0, 1, 0, 1, 0, 1}));
  EXPECT_FALSE(pass.isVerticalFlipEnabled());
  EXPECT_TRUE(pass.getSplitStereoUV());
  EXPECT_EQ(pass.getGraphicsPipeSharingPolicy(), eOwnPipe);

  OvShader* first = pass.editShader();
  const int references = first->getNbReferences();
  pass.setShader(nullptr);
  pass.setShader(first);
  EXPECT_EQ(pass.getShader(), first);
  EXPECT_EQ(first->getNbReferences(), references) << "the current shader is neither taken twice nor let go";
  OvShader* second = OvShader::create();
  first->addReference();
  pass.setShader(second);
  EXPECT_EQ(pass.getShader(), second);
  EXPECT_EQ(first->getNbReferences(), references) << "the replaced shader is let go";
  first->removeReference();
  first->destroy(true);

  // The copy is a screen pass of the same base attributes, with its own red shader.
  pass.setName("Copied");
  OvScreenPass* copy = dynamic_cast<OvScreenPass*>(pass.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "Copied");
  EXPECT_NE(copy->getShader(), second);
  copy->destroy(true);
}

TEST(OvScreenPassQuadTest, TheDefaultFactoryMakesAFourthPriorityPassWithItsOwnFrameBuffer)
{
  OvScreenPass* pass = OvScreenPass::createScreenPass();
  pass->addReference();
  EXPECT_EQ(pass->getName(), "ScreenPass");
  EXPECT_EQ(pass->getPriority(), 4.0f);
  EXPECT_EQ(pass->getGraphicsPipeSharingPolicy(), eOwnPipe);
  EXPECT_EQ(pass->getResizeMode(), OvBaseGraphicsPass::eDivisorPowerOfTwo);
  const OvFrameBufferFormat& format = pass->getFrameBufferFormat();
  EXPECT_EQ(format.getNbColorBuffer(), 1u);
  ASSERT_NE(format.getColorBufferPixelFormat(), nullptr);
  EXPECT_EQ(format.getColorBufferPixelFormat()->getName(), "RGBA8");
  ASSERT_NE(format.getZBufferPixelFormat(), nullptr);
  EXPECT_EQ(format.getZBufferPixelFormat()->getName(), "D32");
  EXPECT_EQ(format.getStencilBufferPixelFormat(), nullptr);
  pass->removeReference();
  pass->destroy(true);
}

// Without a pipe the prologue is not pushed, but the quad is drawn all the same: over the
// screen pass drawn before it, whose view the device still holds.
TEST(OvScreenPassDrawTest, APassWithoutPipeStillDrawsItsQuad)
{
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvCanvas canvas(16, 16);
  ASSERT_TRUE(canvas.initialize(makeFormat(16, 16), false));
  OvOffScreenDevice::keepDriverLoaded();
  ASSERT_NE(addScreenPassView(canvas), nullptr);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  OvScreenPass* pass = OvScreenPass::create(eExternalPipe);
  pass->editShader()->editMaterial()->setEmissiveRGB(OvColor(0, 1, 0, 1));
  view->setMainPass(pass, true);
  ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(view, -1));
  canvas.render();
  EXPECT_EQ(pass->getGraphicsPipe(), nullptr);
  EXPECT_EQ(canvasPixel(canvas, 8, 8), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(canvasPixel(canvas, 0, 15), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

} // namespace OvScreenPassTestCases
