#include "AtmospherePackage/OvAtmosphericParticleSystem.h"
#include "AtmospherePackage/OvCloudEffect.h"
#include "AtmospherePackage/OvFxRainNode.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MeshToolsPackage/OvPerlinNoiseGenerator.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "AtmospherePackage/Tests/OvBareFixedFunctionState.h"
#include "ScenePassPackage/Tests/OvSceneCanvas.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/FrameStamp>
#include <osg/Viewport>
#include <osgParticle/PrecipitationEffect>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>
#include <osgViewer/Viewer>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string>
#include <vector>

// One frame of rain: 20,000 drops in the box in front of a camera (vertical field of view
// 60 degrees, aspect 4/3, near 0.1, rain depth 10, at (0, 1.8, 0) looking along -Z), moved,
// recycled, written into the streamed vertex buffer and ordered by the view by the rain
// particle system (the counters give how many are drawn and how many wholly inside), the time
// advancing by 1/60 s a frame. The reference is osgParticle::PrecipitationEffect of
// OpenSceneGraph raining at the same density (20,000 over the box's 698.9 cubic units) to the
// same depth in the same view, culled by an osgUtil::CullVisitor each frame: its per-frame
// work on the processor (cells chosen and their draw entries made; its drops move in its
// vertex program). Both run in the same program; run with
// --benchmark_enable_random_interleaving for interleaved repetitions. Each side checks its
// frame after the loop: every drop inside the box and its vertices about it, or rain cells
// filed for drawing.
//
// The drawn frames: the same rain on a 64 x 64 canvas drawn by llvmpipe (aspect 1, so
// 20,000 drops over the box's 480.9 cubic units): a camera pass over a rain node (and one
// small quad that gives the scene a bound) on an EGL canvas, rendered and finished, against
// the PrecipitationEffect at the same density and depth drawn by an osgViewer::Viewer into a
// pixel buffer of its own (GLX; OpenSceneGraph's effect drew nothing through a SceneView in
// an EGL context here). llvmpipe draws on the processor, so the frame times compare the whole
// work. Each side reads its frame back and fails unless rain lightens the black background.
//
// Beside it, one rebuild of a 256 x 256 cloud noise image against a bare loop of the same
// turbulence calls into a float array.

namespace {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

const double cRainPi = 3.14159265358979323846;
const unsigned cDrops = 20000;
const float cRainDensity = 28.7f; // 20,000 / 698.9, rounded up: the capacity is the target

struct OvRainFrame
{
  OvRainFrame()
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    device = std::make_unique<OvGraphics::Testing::OvOffScreenDevice>(OvGraphics::Testing::OvPlatform::eEGL,
                                                                      OvGraphics::Testing::makeFormat(16, 16));
    if (device->get() == nullptr)
      return;
    device->makeCurrent();
    projection.setPerspective(60.0 * cRainPi / 180.0, 4.0 / 3.0, 0.1, 1000.0);
    OvMat4<double> matrix;
    matrix.setTranslation(OvVec3<double>(0.0, 1.8, 0.0));
    viewpoint.setMatrix(matrix);
    device->get()->setProjection(projection);
    device->get()->setViewpoint(viewpoint);
    rain = std::make_unique<OvScene::OvAtmosphericPointParticleSystem<OvScene::OvRainDrop>>(&command, cDrops);
    rain->initialize();
    rain->setDepth(10.0);
    rain->setDensity(cRainDensity);
    rain->setSpeed(5.0f);
    rain->setWind(OvVec3<double>(0.0, 0.0, 0.0), OvMat4<double>::cIdentity);
  }
  ~OvRainFrame()
  {
    rain.reset();
    device.reset();
  }
  bool check() const
  {
    if (rain == nullptr || rain->getNbParticles() != cDrops)
      return false;
    // In the box, its upper faces excluded.
    const OvGraphics::OvVertexBuffer* vertices = rain->getVertexBuffer();
    for (unsigned i = 0; i < rain->getNbParticles(); ++i) {
      const OvScene::OvRainDrop& drop = rain->getParticle(i);
      const OvVec3<double>& p = drop.getPosition();
      if (!rain->isInside(drop))
        return false;
      const float* v = reinterpret_cast<const float*>(vertices->getVertex(2 * i));
      if (std::fabs(double(v[1]) - p.y) > 0.2)
        return false;
    }
    return true;
  }

  OvGraphics::OvProjection projection;
  OvGraphics::OvViewpoint viewpoint;
  std::unique_ptr<OvGraphics::Testing::OvOffScreenDevice> device;
  OvGraphics::OvShapeCommand command;
  std::unique_ptr<OvScene::OvAtmosphericPointParticleSystem<OvScene::OvRainDrop>> rain;
};

void BM_RainParticleSystemFrame(benchmark::State& state)
{
  OvRainFrame frame;
  if (frame.rain == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  double time = 0.0;
  frame.rain->update(*frame.device->get(), OvMat4<double>::cIdentity, time);
  for (auto _ : state) {
    time += 1.0 / 60.0;
    frame.rain->update(*frame.device->get(), OvMat4<double>::cIdentity, time);
    benchmark::ClobberMemory();
  }
  if (!frame.check())
    state.SkipWithError("the drops are not all in the box");
  state.counters["drops"] = double(frame.rain->getNbParticles());
  state.counters["drawn"] = double(frame.rain->getNbDrawnParticles());
}

unsigned countLeaves(const osgUtil::StateGraph& graph)
{
  unsigned count = unsigned(graph._leaves.size());
  for (const auto& child : graph._children)
    count += countLeaves(*child.second);
  return count;
}

void BM_OsgPrecipitationEffectFrame(benchmark::State& state)
{
  osg::ref_ptr<osgParticle::PrecipitationEffect> effect = new osgParticle::PrecipitationEffect;
  effect->rain(0.5f);
  effect->setMaximumParticleDensity(cRainDensity);
  effect->setParticleSpeed(5.0f);
  effect->setNearTransition(0.1f);
  effect->setFarTransition(10.1f);
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
  osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
  osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
  osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 800, 600);
  osg::ref_ptr<osg::RefMatrix> projection = new osg::RefMatrix(osg::Matrix::perspective(60.0, 4.0 / 3.0, 0.1, 1000.0));
  osg::ref_ptr<osg::RefMatrix> modelView = new osg::RefMatrix(osg::Matrix::translate(0.0, -1.8, 0.0));
  osg::ref_ptr<osg::FrameStamp> stamp = new osg::FrameStamp;
  cull->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  cull->setStateGraph(graph.get());
  cull->setRenderStage(stage.get());
  cull->setFrameStamp(stamp.get());
  double time = 0.0;
  unsigned frameNumber = 0;
  unsigned leaves = 0;
  for (auto _ : state) {
    time += 1.0 / 60.0;
    stamp->setFrameNumber(++frameNumber);
    stamp->setReferenceTime(time);
    stamp->setSimulationTime(time);
    cull->reset();
    graph->clean();
    stage->reset();
    cull->pushViewport(viewport.get());
    cull->pushProjectionMatrix(projection.get());
    cull->pushModelViewMatrix(modelView.get(), osg::Transform::ABSOLUTE_RF);
    effect->accept(*cull);
    cull->popModelViewMatrix();
    cull->popProjectionMatrix();
    cull->popViewport();
    benchmark::ClobberMemory();
  }
  leaves = countLeaves(*graph);
  if (leaves == 0)
    state.SkipWithError("no rain cell filed for drawing");
  state.counters["cells"] = double(leaves);
}

const unsigned cDrawnSize = 64;
const float cDrawnDensity = 41.6f; // 20,000 / 480.9

// The rain node in a scene of its own on a 64 x 64 EGL canvas, drawn by a camera pass.
struct OvDrawnRain : OvScene::Testing::OvSceneCanvas
{
  OvDrawnRain()
    : OvSceneCanvas(cDrawnSize, cDrawnSize)
  {
    if (canvas == nullptr)
      return;
    camera->setPerspective(60.0 * cRainPi / 180.0, 0.1, 1000.0);
    camera->setPosition(OvVec3<double>(0.0, 1.8, 20.0));
    camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    OvScene::OvShapeNode* quad = OvScene::OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.01f, 0.01f, -0.01f, 0.01f, {0, 0, 0, 255}), ~0u);
    quad->setGeometry(geometry);
    scene->insertChild(quad, ~0u);
    rain = OvScene::OvFxRainNode::create();
    rain->setRainDensity(cDrawnDensity);
    scene->insertChild(rain, ~0u);
    showThroughTheCamera();
  }

  OvScene::OvFxRainNode* rain = nullptr;
};

std::vector<unsigned char> readDrawnPixels()
{
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  std::vector<unsigned char> pixels(size_t(cDrawnSize) * cDrawnSize * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(cDrawnSize), GLsizei(cDrawnSize), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

unsigned countLitPixels(const std::vector<unsigned char>& pixels)
{
  unsigned lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30)
      ++lit;
  return lit;
}

void BM_RainNodeDrawnFrame(benchmark::State& state)
{
  OvDrawnRain drawn;
  if (drawn.canvas == nullptr) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  drawn.frame();
  drawn.frame();
  for (auto _ : state)
    drawn.frame();
  const OvScene::OvAtmosphericPointParticleSystem<OvScene::OvRainDrop>& rain = drawn.rain->getRain();
  const unsigned drops = rain.getNbParticles();
  const unsigned lit = countLitPixels(readDrawnPixels());
  state.counters["drops"] = double(drops);
  state.counters["lit"] = double(lit);
  state.counters["drawn"] = double(rain.getNbDrawnParticles());
  state.counters["inside"] = double(rain.getNbInsideParticles());
  if (drops != cDrops || lit < 100)
    state.SkipWithError("the rain is not drawn");
}

// The lines of one frame of that rain drawn with bare OpenGL in the same context: the rain's
// own vertices (its two ranges, wholly in view and across its border) sent from application
// memory in one client array at each draw, not moved (the node's processor work is left out), under the node's state (blending, depth test without
// writes), with the colour sum that the device's program section turns on or without it (the
// rain's secondary colour is zero: the picture is the same). This is what llvmpipe alone takes
// for those lines. Both pictures are read back; the bare one must be the node's, pixel for pixel.
void BM_BareGLRainLines(benchmark::State& state, bool colorSum)
{
  OvDrawnRain drawn;
  if (drawn.canvas == nullptr) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  for (unsigned f = 0; f < 8; ++f)
    drawn.frame();
  const std::vector<unsigned char> expected = readDrawnPixels();
  // The matrices the node's lines were drawn with stay loaded after the frame.
  GLdouble projection[16];
  GLdouble modelView[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  const OvScene::OvAtmosphericPointParticleSystem<OvScene::OvRainDrop>& rain = drawn.rain->getRain();
  const GLsizei inside = GLsizei(2 * rain.getNbInsideParticles());
  const GLsizei across = GLsizei(2 * rain.getNbDrawnParticles()) - inside;
  std::vector<OvScene::OvRainDrop::OvVertex> vertices(size_t(inside + across));
  for (size_t i = 0; i < vertices.size(); ++i)
    std::memcpy(&vertices[i], rain.getVertexBuffer()->getVertex(uint32_t(i)), sizeof(OvScene::OvRainDrop::OvVertex));

  OvScene::Testing::resetFixedFunctionState();
  glViewport(0, 0, GLsizei(cDrawnSize), GLsizei(cDrawnSize));
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelView);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (colorSum)
    glEnable(GL_COLOR_SUM);
  else
    glDisable(GL_COLOR_SUM);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, GLsizei(sizeof(OvScene::OvRainDrop::OvVertex)), &vertices[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(sizeof(OvScene::OvRainDrop::OvVertex)), &vertices[0].color);
  auto frame = [&]() {
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_LINES, 0, inside);
    glDrawArrays(GL_LINES, inside, across);
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  const std::vector<unsigned char> pixels = readDrawnPixels();
  unsigned differing = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (std::memcmp(&pixels[i], &expected[i], 3) != 0)
      ++differing;
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  state.counters["drawn"] = double((inside + across) / 2);
  state.counters["lit"] = double(countLitPixels(pixels));
  state.counters["differing"] = double(differing);
  if (countLitPixels(expected) < 100 || differing != 0)
    state.SkipWithError(
        ("the bare lines do not draw the node's picture: " + std::to_string(differing) + " pixels differ").c_str());
}

void BM_OsgPrecipitationDrawnFrame(benchmark::State& state)
{
  osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
  traits->width = int(cDrawnSize);
  traits->height = int(cDrawnSize);
  traits->pbuffer = true;
  traits->doubleBuffer = false;
  traits->alpha = 8;
  traits->depth = 24;
  traits->readDISPLAY();
  osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
  if (context == nullptr) {
    state.SkipWithError("no OpenSceneGraph pixel buffer");
    return;
  }
  osg::ref_ptr<osgParticle::PrecipitationEffect> effect = new osgParticle::PrecipitationEffect;
  effect->rain(0.5f);
  effect->setMaximumParticleDensity(cDrawnDensity);
  effect->setParticleSpeed(5.0f);
  effect->setNearTransition(0.1f);
  effect->setFarTransition(10.1f);
  osgViewer::Viewer viewer;
  viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
  osg::Camera* camera = viewer.getCamera();
  camera->setGraphicsContext(context.get());
  camera->setViewport(0, 0, int(cDrawnSize), int(cDrawnSize));
  camera->setProjectionMatrix(osg::Matrix::perspective(60.0, 1.0, 0.1, 1000.0));
  camera->setViewMatrix(osg::Matrix::translate(0.0, -1.8, -20.0));
  camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  camera->setClearColor(osg::Vec4(0, 0, 0, 1));
  camera->setDrawBuffer(GL_FRONT);
  camera->setReadBuffer(GL_FRONT);
  viewer.setSceneData(effect.get());
  viewer.setCameraManipulator(nullptr);
  viewer.realize();
  double time = 0.0;
  auto frame = [&]() {
    time += 1.0 / 60.0;
    viewer.frame(time);
    glFinish();
  };
  frame();
  frame();
  for (auto _ : state)
    frame();
  context->makeCurrent();
  glFinish();
  std::vector<unsigned char> pixels(size_t(cDrawnSize) * cDrawnSize * 4);
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLsizei(cDrawnSize), GLsizei(cDrawnSize), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30)
      ++lit;
  state.counters["lit"] = double(lit);
  if (lit < 100)
    state.SkipWithError(("the OpenSceneGraph rain is not drawn: " + std::to_string(lit)).c_str());
}

void BM_CloudNoiseRebuild(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image;
  bool built = true;
  for (auto _ : state) {
    built = OvScene::OvCloudEffect::buildNoiseImage(image, 256, 4.0f) && built;
    benchmark::ClobberMemory();
  }
  unsigned high = 0;
  for (unsigned i = 0; image != nullptr && i < 256u * 256u; ++i)
    high = std::max<unsigned>(high, image->getData()[i]);
  if (!built || high != 255)
    state.SkipWithError("the noise image was not built");
}

void BM_BareTurbulenceLoop(benchmark::State& state)
{
  const OvGraphics::OvPerlinNoiseGenerator generator(0, OvGraphics::OvPerlinNoiseGenerator::eCubic);
  std::vector<float> values(256 * 256);
  const float step = 4.0f / 256.0f;
  for (auto _ : state) {
    for (unsigned y = 0; y < 256; ++y)
      for (unsigned x = 0; x < 256; ++x)
        values[y * 256 + x] = generator.getTurbulenceNoise2D(float(x) * step, float(y) * step, 8);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  float low = values[0];
  float high = values[0];
  for (float v : values) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!(high > low))
    state.SkipWithError("the turbulence is flat");
}

} // namespace

BENCHMARK(BM_RainParticleSystemFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_OsgPrecipitationEffectFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_RainNodeDrawnFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_OsgPrecipitationDrawnFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(BM_BareGLRainLines, colorSum, true)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);
BENCHMARK_CAPTURE(BM_BareGLRainLines, withoutColorSum, false)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_CloudNoiseRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_BareTurbulenceLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
