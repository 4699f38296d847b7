/*
 * Renders a small scene through an OvRasterizerView into an image and compares that image, tile by
 * tile, with plain OvSceneView renders of the same windows on the same 32 x 32 canvas. The fixture
 * builds the canvas, scene and camera; a test adds the rasterizer view, gives it an image, renders
 * the canvas, then disables the view so that the reference renders have the canvas to themselves.
 * The projection window is recorded before the render and compared afterwards, since tiling must
 * leave it as it was. The fixture tests run once per projection kind, while the clone test at the
 * end needs no canvas.
 */
#include "SceneToolsPackage/OvRasterizerView.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace OvRasterizerViewTestCases {

using namespace OvScene;
using OvGraphics::OvCanvas;
using OvGraphics::OvImage;
using OvGraphics::OvProjection;

// Red, green, blue and alpha as integers from 0 to 255. Canvas and image pixels are both brought
// to this form so that they can be compared exactly.
typedef std::array<int, 4> Pixel;
// The canvas size is also the tile size, so image sizes below are given as multiples of it and a
// whole tile maps one to one onto the canvas.
const unsigned cCanvasSize = 32;

// The six values and the kind of a projection; the window is compared in single precision,
// in which the view keeps it.
struct Window
{
  OvProjection::OvProjectionType type;
  double left, right, bottom, top, nearDistance, farDistance;
  // Near and far are compared as full doubles, so unlike the four window edges they must come back
  // unrounded.
  bool operator==(const Window& o) const
  {
    return type == o.type && float(left) == float(o.left) && float(right) == float(o.right) &&
           float(bottom) == float(o.bottom) && float(top) == float(o.top) && nearDistance == o.nearDistance &&
           farDistance == o.farDistance;
  }
};
// Copies the values out, so a window taken before a render is unaffected by what the render does
// to the projection.
Window windowOf(const OvProjection& p)
{
  return {p.getProjectionType(), p.getLeft(), p.getRight(), p.getBottom(), p.getTop(), p.getNear(), p.getFar()};
}
// GoogleTest prints failed window comparisons through this operator. It is found by
// argument-dependent lookup, so it has to stay in the namespace of Window.
std::ostream& operator<<(std::ostream& out, const Window& w)
{
  return out << "type " << int(w.type) << " [" << w.left << ", " << w.right << "] x [" << w.bottom << ", " << w.top
             << "] near " << w.nearDistance << " far " << w.farDistance;
}

// A scene of four quads of their own colours around the origin, over a black background,
// seen by an orthographic or a perspective camera, on an EGL canvas of 32 x 32.
class OvRasterizerViewTest : public ::testing::TestWithParam<OvProjection::OvProjectionType>
{
protected:
  // A failed ASSERT here returns at once and the test body is skipped, but TearDown still runs;
  // members not yet set must therefore stay null.
  void SetUp() override
  {
    mPlatform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    mCanvas = std::make_unique<OvCanvas>(cCanvasSize, cCanvasSize);
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(cCanvasSize, cCanvasSize), false));
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    mReports.install(8);
    mScene = OvSceneNode::create();
    // With 2 x 3 tiles over a window of about [-1, 1]^2 the inner borders lie near x = 0 and y =
    // -1/3 and 1/3. The first two quads cross the lower border and the third crosses both x = 0
    // and the upper one, so a shifted tile shows up as a broken quad.
    const struct
    {
      float x0, x1, y0, y1;
      OvGraphics::Testing::OvPixel colour;
    } quads[] = {
        {-0.9f, -0.1f, -0.9f, -0.2f, {255, 0, 0, 255}},
        {0.1f, 0.8f, -0.7f, 0.1f, {0, 255, 0, 255}},
        {-0.6f, 0.3f, 0.25f, 0.6f, {0, 0, 255, 255}},
        {0.4f, 0.95f, 0.5f, 0.95f, {255, 255, 0, 255}},
    };
    for (const auto& q : quads) {
      OvShapeNode* shape = OvShapeNode::create();
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(OvGraphics::Testing::makeQuad(q.x0, q.x1, q.y0, q.y1, q.colour), ~0u);
      shape->setGeometry(geometry);
      ASSERT_TRUE(mScene->insertChild(shape, -1));
    }
    mCamera = OvCameraNode::create();
    if (GetParam() == OvProjection::eOrthographic) {
      mCamera->setOrthographic(2.0, -1.0, 1.0);
    } else {
      // The perspective camera is moved back to z = 5 because the near distance is 1; from the
      // origin the quads would not lie beyond the near plane. The orthographic range of -1 to 1
      // already encloses them.
      mCamera->setPerspective(0.4, 1.0, 100.0);
      mCamera->setPosition(OvFoundation::OvVec3<double>(0.0, 0.0, 5.0));
    }
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, -1));
  }
  // The canvas goes first, while the scene its views draw still exists, and the platform scope it
  // was created under goes last. The scene is null if SetUp stopped early.
  void TearDown() override
  {
    mCanvas.reset();
    if (mScene != nullptr)
      mScene->destroy();
    mReports.uninstall();
    mPlatform.reset();
  }

  OvRasterizerView* addRasterizer()
  {
    OvRasterizerView* view = OvRasterizerView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    view->setCameraNode(mCamera);
    EXPECT_TRUE(mCanvas->insertGraphicsView(view, -1));
    return view;
  }
  // An image in the canvas's own pixel format, every byte 0xFF.
  OvImage* makeImage(unsigned width, unsigned height)
  {
    // The 0xFF fill is opaque white, which is neither the background nor a quad colour, so a pixel
    // that is still white was not drawn.
    const OvGraphics::OvPixelFormat* format = mCanvas->getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat();
    return OvImage::create(*format, width, height, 0, false, true);
  }
  // The canvas as rows of pixels, bottom row first.
  std::vector<Pixel> readCanvas()
  {
    // glReadPixels reads from the current context and the bound framebuffer, so both are set here
    // rather than relying on what the last render left behind.
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> rgba(cCanvasSize * cCanvasSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cCanvasSize, cCanvasSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<Pixel> pixels(cCanvasSize * cCanvasSize);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
    return pixels;
  }
  static Pixel imagePixel(const OvImage& image, unsigned x, unsigned y)
  {
    // Adding 0.5 before the cut to int rounds to the nearest value: a channel that comes out as
    // 254.99998 gives 255, where plain truncation would give 254.
    const OvFoundation::OvColor c = image.getPixelColor(x, y, 0);
    return {int(c.getRed() * 255.0f + 0.5f), int(c.getGreen() * 255.0f + 0.5f), int(c.getBlue() * 255.0f + 0.5f),
            int(c.getAlpha() * 255.0f + 0.5f)};
  }
  // Draws the scene once through a plain scene view of the camera whose window is set to
  // the given one, alone on the canvas, and reads the canvas back.
  std::vector<Pixel> renderDirectly(const Window& window)
  {
    // The caller must have disabled the rasterizer view, which stays inserted in the canvas and
    // would otherwise draw in the same render.
    OvSceneView* direct = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    direct->setCameraNode(mCamera);
    EXPECT_TRUE(mCanvas->insertGraphicsView(direct, -1));
    OvProjection& projection = direct->getViewSafe()->editProjection();
    if (window.type == OvProjection::eOrthographic)
      projection.setOrthographicFrustum(window.left, window.right, window.bottom, window.top, window.nearDistance,
                                        window.farDistance);
    else
      projection.setPerspectiveFrustum(window.left, window.right, window.bottom, window.top, window.nearDistance,
                                       window.farDistance);
    mCanvas->render();
    std::vector<Pixel> pixels = readCanvas();
    // The view is taken out again before returning, so that repeated calls, one per tile, do not
    // pile up views on the canvas.
    mCanvas->removeGraphicsView(*direct, true);
    return pixels;
  }
  // The pixels of the image's block at (column, row) equal the direct render of the
  // narrowed window; counts the distinct colours seen.
  void expectTile(const OvImage& image, unsigned column, unsigned row, const std::vector<Pixel>& direct,
                  std::vector<Pixel>& colours)
  {
    // The counter only advances on a mismatch, and failures are reported for the first three in a
    // tile, so a wholly wrong tile does not flood the log with 1024 messages.
    unsigned mismatches = 0;
    for (unsigned y = 0; y < cCanvasSize; ++y)
      for (unsigned x = 0; x < cCanvasSize; ++x) {
        // For column 1, row 2, x = 5, y = 3 this reads image pixel (37, 67) and compares it with
        // direct[101]. Both sides count rows from the bottom.
        const Pixel seen = imagePixel(image, column * cCanvasSize + x, row * cCanvasSize + y);
        if (seen != direct[y * cCanvasSize + x] && mismatches++ < 3)
          ADD_FAILURE() << "tile " << column << ", " << row << " pixel " << x << ", " << y;
        // The list grows across calls. Callers check its size because two blank pictures would
        // also agree on every pixel.
        if (std::find(colours.begin(), colours.end(), seen) == colours.end())
          colours.push_back(seen);
      }
  }

  std::unique_ptr<OvGraphics::Testing::OvDefaultPlatformScope> mPlatform;
  std::unique_ptr<OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  OvCameraNode* mCamera = nullptr;
};

TEST_P(OvRasterizerViewTest, ImageOfTheCanvasSizeIsOneTileThroughTheUnchangedWindow)
{
  OvRasterizerView* view = addRasterizer();
  OvImage* image = makeImage(cCanvasSize, cCanvasSize);
  view->setImage(image);
  const Window before = windowOf(view->getViewSafe()->getProjection());
  EXPECT_EQ(before.type, GetParam());
  mCanvas->render();
  EXPECT_EQ(windowOf(view->getViewSafe()->getProjection()), before);
  // Image and canvas have the same size, so the canvas still holds the only tile. It must be read
  // before renderDirectly draws over it.
  const std::vector<Pixel> canvas = readCanvas();
  view->setEnabled(false);
  std::vector<Pixel> colours;
  expectTile(*image, 0, 0, canvas, colours);
  expectTile(*image, 0, 0, renderDirectly(before), colours);
  EXPECT_GE(colours.size(), 4u) << "the background and at least three quads";
  image->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvRasterizerViewTest, LargeImageIsTiledThroughNarrowedFrustaOfTheSameKind)
{
  OvRasterizerView* view = addRasterizer();
  // 64 x 96 pixels make two columns and three rows; the unequal counts reveal a mix-up of the two
  // directions.
  OvImage* image = makeImage(2 * cCanvasSize, 3 * cCanvasSize);
  view->setImage(image);
  const Window before = windowOf(view->getViewSafe()->getProjection());
  mCanvas->render();
  EXPECT_EQ(windowOf(view->getViewSafe()->getProjection()), before) << "the full window is given back";
  view->setEnabled(false);
  std::vector<Pixel> colours;
  const double width = (before.right - before.left) / 2.0;
  const double height = (before.top - before.bottom) / 3.0;
  for (unsigned column = 0; column < 2; ++column)
    for (unsigned row = 0; row < 3; ++row) {
      // The tile windows the view narrows to, in single precision as it keeps them.
      const float left = float(before.left) + float(width) * float(column);
      // For a window from -1 to 1 the tile height is 2/3, so row 2 runs from about 0.333 to 1. The
      // upper edge is also summed in float before widening, since a differently rounded edge could
      // move a quad's border by a pixel.
      const float bottom = float(before.bottom) + float(height) * float(row);
      const Window tile{before.type,
                        left,
                        double(left + float(width)),
                        bottom,
                        double(bottom + float(height)),
                        before.nearDistance,
                        before.farDistance};
      expectTile(*image, column, row, renderDirectly(tile), colours);
    }
  EXPECT_GE(colours.size(), 5u) << "the background and the four quads";
  image->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvRasterizerViewTest, PixelsBeyondTheLastWholeTileAreLeftAsTheyWere)
{
  OvRasterizerView* view = addRasterizer();
  // 48 pixels hold one whole tile of 32 and leave 16 columns over. The single tile is expected to
  // show the full window, so the window is divided by the number of whole tiles and not by 1.5.
  OvImage* image = makeImage(cCanvasSize * 3 / 2, cCanvasSize);
  view->setImage(image);
  const Window before = windowOf(view->getViewSafe()->getProjection());
  mCanvas->render();
  EXPECT_EQ(windowOf(view->getViewSafe()->getProjection()), before);
  view->setEnabled(false);
  std::vector<Pixel> colours;
  expectTile(*image, 0, 0, renderDirectly(before), colours);
  for (unsigned y = 0; y < cCanvasSize; ++y)
    for (unsigned x = cCanvasSize; x < image->getWidth(); ++x)
      ASSERT_EQ(imagePixel(*image, x, y), (Pixel{255, 255, 255, 255})) << x << ", " << y;
  image->destroy(true);
}

TEST_P(OvRasterizerViewTest, NothingIsDrawnWithoutAnImageOrIntoATooSmallOne)
{
  OvRasterizerView* view = addRasterizer();
  const Window before = windowOf(view->getViewSafe()->getProjection());
  // Width 0 stands for a null image. The other two are one pixel short in one direction while two
  // tiles fit in the other, so each direction must be able to stop the drawing by itself.
  const struct
  {
    const char* name;
    unsigned width, height;
  } cases[] = {
      {"no image", 0, 0}, {"narrower", cCanvasSize - 1, 2 * cCanvasSize}, {"lower", 2 * cCanvasSize, cCanvasSize - 1}};
  for (const auto& c : cases) {
    OvImage* image = c.width != 0 ? makeImage(c.width, c.height) : nullptr;
    view->setImage(image);
    mCanvas->render();
    EXPECT_EQ(windowOf(view->getViewSafe()->getProjection()), before) << c.name;
    if (image != nullptr) {
      // Every seventh pixel in both directions is enough of a sample, because a tile drawn by
      // mistake would cover far more than a 7 x 7 area.
      for (unsigned y = 0; y < image->getHeight(); y += 7)
        for (unsigned x = 0; x < image->getWidth(); x += 7)
          ASSERT_EQ(imagePixel(*image, x, y), (Pixel{255, 255, 255, 255})) << c.name;
      image->destroy(true);
    }
  }
  view->setImage(nullptr);
  // Taken once after the loop, this covers all three cases: an absent or too small image is
  // skipped without a report.
  EXPECT_TRUE(mReports.take().empty());
}

// The lambda supplies the last part of each test name, which GoogleTest requires to be unique and
// made of valid name characters.
INSTANTIATE_TEST_SUITE_P(Projections, OvRasterizerViewTest,
                         ::testing::Values(OvProjection::eOrthographic, OvProjection::ePerspective),
                         [](const ::testing::TestParamInfo<OvProjection::OvProjectionType>& info) {
                           return std::string(info.param == OvProjection::eOrthographic ? "Orthographic"
                                                                                        : "Perspective");
                         });

TEST(OvRasterizerViewCloneTest, CloneSharesTheImageAndKeepsTheSettings)
{
  // The two pipe policies differ on purpose, so a clone that swapped them would fail below. The
  // depth unit set later likewise differs from the initial colour unit.
  OvRasterizerView* view = OvRasterizerView::create(OvGraphics::eSharedPipe, OvGraphics::eOwnPipe);
  EXPECT_EQ(view->getImage(), nullptr);
  EXPECT_EQ(view->getCanvasUnit(), OvGraphics::OvCanvasSection::eColorUnit);
  OvImage* image = OvImage::create(OvFoundation::OvColor(0, 0, 0, 1), 4, 4);
  view->setImage(image);
  view->setCanvasUnit(OvGraphics::OvCanvasSection::eDepthUnit);
  OvRasterizerView* copy = OvRasterizerView::cast(view->clone());
  ASSERT_NE(copy, nullptr);
  // The same pointer is expected, not a copy of the image, so the image is destroyed once and only
  // after both views are gone.
  EXPECT_EQ(copy->getImage(), image);
  EXPECT_EQ(copy->getCanvasUnit(), OvGraphics::OvCanvasSection::eDepthUnit);
  EXPECT_EQ(copy->getScenePipeSharingPolicy(), OvGraphics::eSharedPipe);
  EXPECT_EQ(copy->getGraphicsPipeSharingPolicy(), OvGraphics::eOwnPipe);
  EXPECT_EQ(copy->getObjectType().getName(), "OvRasterizerView");
  copy->destroy();
  view->destroy();
  image->destroy(true);
}

} // namespace OvRasterizerViewTestCases
