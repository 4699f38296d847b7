#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/Matrix>
#include <osg/ref_ptr>
#include <osgUtil/SceneView>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// One frame of 10,000 shape nodes under one group, each with a quad geometry of its own
// (positions and colours, one range of four indices), drawn into a 64 x 64 EGL surface:
// the group goes through the scene pipeline, whose frustum culler tests each node against
// the clip-space box (every quad lies inside it), the accepted shapes render into the
// graphics pipe, the pipe is flushed and the frame finished (glFinish). The reference draws
// the same 10,000 quads as osg::Geometry leaves of one osg::Geode through osgUtil::SceneView
// (cull against its identity projection, then draw) in the same context, in the same run,
// from client vertex arrays (its buffer-object path reports 'invalid value' on this EGL
// surface and draws nothing). The counter "allocations" is the number of allocations made
// by the pipeline's walk and the shape nodes' render calls in a frame after the first.

namespace {

std::atomic<bool> gCountAllocations(false);
std::atomic<uint64_t> gAllocations(0);

const unsigned cFrameShapes = 10000;
const unsigned cFrameSize = 64;

} // namespace

void* operator new(std::size_t size)
{
  if (gCountAllocations.load(std::memory_order_relaxed))
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

// The replacement delete frees what the replacement new took from malloc; GCC sees only the
// new-expression side of that pairing and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace OvGraphics::Testing;

void BM_ShapeNodeFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvScene::OvScenePipeline pipeline;
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  context.setScenePipeline(&pipeline);
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cFrameShapes; ++i) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    const float x = -1.0f + 1.5f * float(i) / float(cFrameShapes);
    shape->setGeometry(makeQuadGeometry(x, x + 0.5f, -0.5f, 0.5f, {255, 0, 0, 255}));
    root->insertChild(shape, ~0u);
  }
  root->getBound();
  // The clip-space box, inward normals: what the reference's identity projection keeps.
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -1},  {-1, 0, 0, -1}, {0, 1, 0, -1},
                                                   {0, -1, 0, -1}, {0, 0, 1, -1},  {0, 0, -1, -1}};
  const OvFoundation::OvFrustum<double> clipBox(planes);
  auto frame = [&](bool count) {
    device.clear();
    gCountAllocations = count;
    // As a pass does every frame: the context again, which also forgets the culler's state.
    pipeline.setNodeRendererContext(context);
    pipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(clipBox);
    pipeline.push(root);
    pipeline.flush();
    gCountAllocations = false;
    pipe->flush();
    glFinish();
  };
  frame(false);
  gAllocations = 0;
  frame(true);
  const uint64_t allocations = gAllocations.load();
  for (auto _ : state)
    frame(false);
  state.counters["allocations"] = double(allocations);
  if (device.pixel(cFrameSize / 2, cFrameSize / 2)[0] < 200)
    state.SkipWithError("the shapes did not draw");
  pipe->clear();
  pipeline.setNodeRendererContext(OvScene::OvNodeRendererContext());
  context.setScenePipeline(nullptr);
  context.setGraphicsPipe(nullptr);
  root->destroy();
}

void BM_OsgSceneViewFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  for (unsigned i = 0; i < cFrameShapes; ++i) {
    const float x = -1.0f + 1.5f * float(i) / float(cFrameShapes);
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(x, -0.5f, 0));
    vertices->push_back(osg::Vec3(x + 0.5f, -0.5f, 0));
    vertices->push_back(osg::Vec3(x + 0.5f, 0.5f, 0));
    vertices->push_back(osg::Vec3(x, 0.5f, 0));
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    colours->assign(4, osg::Vec4(1, 0, 0, 1));
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(false);
    geometry->setVertexArray(vertices.get());
    geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::DrawElementsUShort> indices = new osg::DrawElementsUShort(GL_QUADS);
    for (unsigned short k = 0; k < 4; ++k)
      indices->push_back(k);
    geometry->addPrimitiveSet(indices.get());
    geode->addDrawable(geometry.get());
  }
  geode->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView;
  view->setDefaults(osgUtil::SceneView::NO_SCENEVIEW_LIGHT);
  view->setSceneData(geode.get());
  view->setViewport(0, 0, cFrameSize, cFrameSize);
  view->setProjectionMatrix(osg::Matrix::identity());
  view->setViewMatrix(osg::Matrix::identity());
  view->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  view->setClearColor(osg::Vec4(0, 0, 0, 1));
  view->getRenderStage()->setDrawBuffer(GL_NONE, false);
  view->getRenderStage()->setReadBuffer(GL_NONE, false);
  view->getState()->setContextID(0);
  view->getState()->initializeExtensionProcs();
  auto frame = [&]() {
    view->cull();
    view->draw();
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  if (device.pixel(cFrameSize / 2, cFrameSize / 2)[0] < 200)
    state.SkipWithError("the OpenSceneGraph quads did not draw");
  view->releaseAllGLObjects();
  view = nullptr;
  geode = nullptr;
}

} // namespace

BENCHMARK(BM_ShapeNodeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OsgSceneViewFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
