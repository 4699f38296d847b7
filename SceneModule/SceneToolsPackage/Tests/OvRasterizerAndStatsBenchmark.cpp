#include "SceneToolsPackage/OvRasterizerView.h"
#include "SceneToolsPackage/OvVisualStatsManager.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Tiling: a 4096 x 4096 image drawn by an OvRasterizerView from a 512 x 512 EGL canvas (64
// tiles through narrowed perspective frusta) of a scene of 256 coloured quads; the reference
// is a plain scene view of the same camera on the same canvas drawing the same 64 windows (in
// the view's order and single-precision steps), each read back with bare glReadPixels into its
// place in a 4096 x 4096 buffer. Before timing, each side draws one image of both ways and
// checks that every pixel agrees.
//
// Statistics: 10,000 quads (own shader, red emissive material) in 100 groups of 100 on a
// 400 x 400 canvas, lit, drawn by one camera pass; ours with a visual statistics manager on the
// pass (triangle counts, range 0 to 400: every group of 200 triangles is blue), the reference
// the plain pass. Each side counts the red and blue pixels of its last frame.
//
// Run the sides interleaved: --benchmark_enable_random_interleaving --benchmark_repetitions=5.

namespace {

using namespace OvScene;
using OvGraphics::OvCanvas;
using OvGraphics::OvImage;
using OvGraphics::OvProjection;

// An EGL canvas of size x size with the driver kept loaded to process end, and a scene node.
struct OvFrame
{
  explicit OvFrame(unsigned width, unsigned height)
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    platform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    canvas = std::make_unique<OvCanvas>(width, height);
    ready = canvas->initialize(OvGraphics::Testing::makeFormat(width, height), false);
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    scene = OvSceneNode::create();
  }
  ~OvFrame()
  {
    canvas.reset();
    scene->destroy();
    platform.reset();
  }
  void makeCurrent()
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  std::unique_ptr<OvGraphics::Testing::OvDefaultPlatformScope> platform;
  std::unique_ptr<OvCanvas> canvas;
  OvSceneNode* scene = nullptr;
  bool ready = false;
};

// ---- Tiling

const unsigned cTile = 512;
const unsigned cImage = 4096;
const unsigned cTiles = cImage / cTile;

// 16 x 16 quads of distinct colours over [-1, 1]^2 seen by a perspective camera 5 units out.
OvCameraNode* buildQuadScene(OvSceneNode& scene)
{
  for (unsigned j = 0; j < 16; ++j)
    for (unsigned i = 0; i < 16; ++i) {
      const float x = -1.0f + 0.125f * float(i), y = -1.0f + 0.125f * float(j);
      OvShapeNode* shape = OvShapeNode::create();
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(
          OvGraphics::Testing::makeQuad(x + 0.01f, x + 0.115f, y + 0.01f, y + 0.115f,
                                        {uint8_t(16 * i + 8), uint8_t(16 * j + 8), uint8_t(255 - 8 * (i + j)), 255}),
          ~0u);
      shape->setGeometry(geometry);
      scene.insertChild(shape, ~0u);
    }
  OvCameraNode* camera = OvCameraNode::create();
  camera->setPerspective(0.4, 1.0, 100.0);
  camera->setPosition(OvFoundation::OvVec3<double>(0.0, 0.0, 5.0));
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
  scene.insertChild(camera, ~0u);
  return camera;
}

// A plain scene view drawing the rasterizer's tile windows one by one, each read back with
// glReadPixels straight into its place in an RGBA buffer of the whole image.
struct OvBareTiler
{
  OvBareTiler(OvFrame& frame, OvCameraNode* camera)
    : frame(frame)
    , pixels(size_t(cImage) * cImage * 4)
  {
    view = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    view->setCameraNode(camera);
    frame.canvas->insertGraphicsView(view, -1);
  }
  void setEnabled(bool enabled) { view->setEnabled(enabled); }
  void render()
  {
    OvProjection& projection = view->getViewSafe()->editProjection();
    const OvProjection::OvProjectionType type = projection.getProjectionType();
    const double nearDistance = projection.getNear(), farDistance = projection.getFar();
    const double fullLeft = projection.getLeft(), fullRight = projection.getRight();
    const double fullBottom = projection.getBottom(), fullTop = projection.getTop();
    const float left0 = float(fullLeft), bottom0 = float(fullBottom);
    const float width = (float(fullRight) - left0) / float(cTiles);
    const float height = (float(fullTop) - bottom0) / float(cTiles);
    float x = left0;
    for (unsigned i = 0; i < cTiles; ++i) {
      float y = bottom0;
      for (unsigned j = 0; j < cTiles; ++j) {
        const double l = x, b = y, r = double(x + width), t = double(y + height);
        if (type == OvProjection::eOrthographic)
          projection.setOrthographicFrustum(l, r, b, t, nearDistance, farDistance);
        else
          projection.setPerspectiveFrustum(l, r, b, t, nearDistance, farDistance);
        frame.canvas->render();
        frame.makeCurrent();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, cImage);
        glReadPixels(0, 0, cTile, cTile, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data() + (size_t(j) * cTile * cImage + size_t(i) * cTile) * 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        y += height;
      }
      x += width;
    }
    if (type == OvProjection::eOrthographic)
      projection.setOrthographicFrustum(fullLeft, fullRight, fullBottom, fullTop, nearDistance, farDistance);
    else
      projection.setPerspectiveFrustum(fullLeft, fullRight, fullBottom, fullTop, nearDistance, farDistance);
  }

  OvFrame& frame;
  OvSceneView* view = nullptr;
  std::vector<unsigned char> pixels;
};

// The rasterizer's image and the bare read-back agree on every pixel, and the image shows the
// background and quads.
bool sameImage(const OvImage& image, const std::vector<unsigned char>& rgba)
{
  unsigned lit = 0;
  for (unsigned y = 0; y < cImage; ++y)
    for (unsigned x = 0; x < cImage; ++x) {
      const OvFoundation::OvColor c = image.getPixelColor(x, y, 0);
      const unsigned char* p = rgba.data() + (size_t(y) * cImage + x) * 4;
      const int seen[4] = {int(c.getRed() * 255.0f + 0.5f), int(c.getGreen() * 255.0f + 0.5f),
                           int(c.getBlue() * 255.0f + 0.5f), int(c.getAlpha() * 255.0f + 0.5f)};
      for (int k = 0; k < 4; ++k)
        if (seen[k] != p[k])
          return false;
      lit += p[0] != 0 ? 1 : 0;
    }
  return lit > cImage * cImage / 10;
}

void tileImage(benchmark::State& state)
{
  OvFrame frame(cTile, cTile);
  if (!frame.ready) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  OvCameraNode* camera = buildQuadScene(*frame.scene);
  OvRasterizerView* rasterizer = OvRasterizerView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  rasterizer->setCameraNode(camera);
  frame.canvas->insertGraphicsView(rasterizer, -1);
  OvImage* image = OvImage::create(*frame.canvas->getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat(),
                                   cImage, cImage, 0, false, true);
  rasterizer->setImage(image);
  OvBareTiler bare(frame, camera);
  const bool ours = state.range(0) != 0;
  bare.setEnabled(false);
  frame.canvas->render();
  rasterizer->setEnabled(false);
  bare.setEnabled(true);
  bare.render();
  if (!sameImage(*image, bare.pixels)) {
    state.SkipWithError("the tiled image differs from the bare read-back");
  } else {
    bare.setEnabled(!ours);
    rasterizer->setEnabled(ours);
    for (auto _ : state) {
      if (ours)
        frame.canvas->render();
      else
        bare.render();
      frame.makeCurrent();
      glFinish();
    }
  }
  rasterizer->setImage(nullptr);
  image->destroy(true);
}

// ---- Statistics

const unsigned cCanvas = 400;
const unsigned cSide = 100;

// A quad of cell (i, j) of a cSide x cSide grid over [-1, 1]^2, red by its own emissive material.
OvShapeNode* makeRedQuad(unsigned i, unsigned j)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(1, 0, 0, 1));
  shader->setMaterial(material);
  const double size = 2.0 / cSide, x = -1.0 + size * i, y = -1.0 + size * j;
  OvShapeNode* shape = Testing::makeToolShape({Testing::makeIndexedPrimitive(
      "P3f",
      {Testing::ToolVec(x + 0.1 * size, y + 0.1 * size, 0), Testing::ToolVec(x + 0.9 * size, y + 0.1 * size, 0),
       Testing::ToolVec(x + 0.9 * size, y + 0.9 * size, 0), Testing::ToolVec(x + 0.1 * size, y + 0.9 * size, 0)},
      {0, 1, 2, 0, 2, 3})});
  shape->setShader(shader);
  return shape;
}

// Red and blue pixels of the canvas.
void countColours(OvFrame& frame, unsigned& red, unsigned& blue)
{
  frame.makeCurrent();
  glFinish();
  std::vector<unsigned char> rgba(size_t(cCanvas) * cCanvas * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, cCanvas, cCanvas, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  red = blue = 0;
  for (size_t p = 0; p < rgba.size(); p += 4) {
    red += rgba[p] == 255 && rgba[p + 1] == 0 && rgba[p + 2] == 0 ? 1 : 0;
    blue += rgba[p] == 0 && rgba[p + 1] == 0 && rgba[p + 2] == 255 ? 1 : 0;
  }
}

void drawTenThousandShapes(benchmark::State& state)
{
  OvFrame frame(cCanvas, cCanvas);
  if (!frame.ready) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  OvCameraNode* camera = OvCameraNode::create();
  camera->setOrthographic(2.0, -1.0, 1.0);
  camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
  frame.scene->insertChild(camera, 0);
  frame.scene->insertChild(OvLightNode::create(), 1);
  for (unsigned g = 0; g < cSide; ++g) {
    OvTransformNode* group = OvTransformNode::create();
    frame.scene->insertChild(group, ~0u);
    for (unsigned i = 0; i < cSide; ++i)
      group->insertChild(makeRedQuad(i, g), ~0u);
  }
  OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setRootNode(frame.scene);
  pass->setCameraNode(camera);
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  frame.canvas->insertGraphicsViewMultiPass(view, -1);
  frame.canvas->render();
  const bool ours = state.range(0) != 0;
  OvVisualStatsManager* manager = OvVisualStatsManager::create();
  if (ours) {
    manager->setDebugMode(eVisualStatsTriangles);
    manager->setNumberRange(0, 4 * cSide);
    manager->setScenePass(pass);
  }
  for (auto _ : state) {
    frame.canvas->render();
    frame.makeCurrent();
    glFinish();
  }
  unsigned red = 0, blue = 0;
  countColours(frame, red, blue);
  // Each quad covers at least 2 x 2 pixels of its 4 x 4 cell.
  const unsigned expected = 4 * cSide * cSide;
  if ((ours ? blue : red) < expected || (ours ? red : blue) != 0)
    state.SkipWithError(ours ? "the statistics frame is not all blue" : "the plain frame is not all red");
  manager->setScenePass(nullptr);
  manager->destroy();
}

} // namespace

BENCHMARK(tileImage)->Arg(1)->Arg(0)->ArgName("rasterizer")->Unit(benchmark::kMillisecond);
BENCHMARK(drawTenThousandShapes)->Arg(1)->Arg(0)->ArgName("stats")->Unit(benchmark::kMillisecond);
