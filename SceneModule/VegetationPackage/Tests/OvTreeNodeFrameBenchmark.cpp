#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "VegetationPackage/OvSpeedTreeNode.h"
#include "VegetationPackage/OvTreeData.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgUtil/SceneView>

#include <cmath>
#include <vector>

// One frame of 10,000 trees of one tree data, whose one branch level is one mesh of 500
// triangles (a fan), standing on a 100 x 100 grid over a 64 x 64 EGL surface in clip space:
// each tree node stands under a transform node of its place, the group goes through the
// scene pipeline (frustum culler against the clip-space box), the tree commands reach the
// tree sorting unit, whose one drawing command draws the mesh at every tree; then the frame
// is finished (glFinish). The references draw the same mesh at the same places: a bare GL
// loop (glLoadMatrixd, glDrawArrays of client arrays per tree), and OpenSceneGraph's
// osgUtil::SceneView over 10,000 osg::MatrixTransforms sharing one osg::Geode (client
// arrays). Each side checks that the trees cover the surface's pixels.

namespace {

using namespace OvGraphics::Testing;

const unsigned cGrid = 100;
const unsigned cTriangles = 500;
const unsigned cFrameSize = 64;
const double cRadius = 0.006;

double place(unsigned i)
{
  return -0.99 + 1.98 * (double(i) + 0.5) / double(cGrid);
}

// The fan: triangle k from the centre to two neighbouring points of a circle.
std::vector<float> fanTriangles()
{
  std::vector<float> positions;
  for (unsigned k = 0; k < cTriangles; ++k) {
    const double a0 = 2.0 * 3.14159265358979323846 * double(k) / double(cTriangles);
    const double a1 = 2.0 * 3.14159265358979323846 * double(k + 1) / double(cTriangles);
    positions.insert(positions.end(), {0.0f, 0.0f, 0.0f, float(cRadius * std::cos(a0)), float(cRadius * std::sin(a0)),
                                       0.0f, float(cRadius * std::cos(a1)), float(cRadius * std::sin(a1)), 0.0f});
  }
  return positions;
}

// The fan as a primitive of white "P3fC4f" vertices and one range of triangles over them in
// order (a sequential index buffer), as the bare loop draws its arrays.
OvGraphics::OvPrimitive* makeColouredMesh(const std::vector<float>& positions)
{
  std::vector<float> vertices;
  for (size_t k = 0; k < positions.size(); k += 3)
    vertices.insert(vertices.end(), {positions[k], positions[k + 1], positions[k + 2], 1.0f, 1.0f, 1.0f, 1.0f});
  const uint32_t count = uint32_t(positions.size() / 3);
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), count);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, count), 0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// The number of pixels of the surface that are not black.
unsigned drawnPixels()
{
  std::vector<unsigned char> pixels(cFrameSize * cFrameSize * 4);
  glReadPixels(0, 0, cFrameSize, cFrameSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  unsigned count = 0;
  for (size_t k = 0; k < pixels.size(); k += 4)
    count += pixels[k] + pixels[k + 1] + pixels[k + 2] > 0 ? 1 : 0;
  return count;
}

// A tree covers about a pixel: most pixels of the grid's places are drawn.
bool treesDrawn(OvClipSpaceDevice&)
{
  return drawnPixels() > cFrameSize * cFrameSize / 4;
}

void BM_TreeNodesFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const std::vector<float> positions = fanTriangles();
  OvScene::OvTreeData* data = OvScene::OvTreeData::create();
  data->addReference();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->disableDepthFunction();
  data->editMaterialContainer().emplace_back(shader);
  data->editBranchLODs().assign(
      1, OvScene::OvTreeData::DrawDataLevel{OvScene::OvTreeData::ST_DrawData(0, makeColouredMesh(positions))});
  data->editBound() = OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0),
                                                  OvFoundation::OvVec3<double>(2 * cRadius, 2 * cRadius, 0.01));
  data->setLodProfile(100, 400, 500, 600, 5000);

  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(device.get());
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  pipe->editContext().setReferenceView(view);
  device.get()->setViewpoint(view->getViewpoint());
  OvScene::OvScenePipeline pipeline;
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  context.setScenePipeline(&pipeline);
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cGrid; ++i)
    for (unsigned j = 0; j < cGrid; ++j) {
      OvScene::OvTransformNode* at = OvScene::OvTransformNode::create();
      OvFoundation::OvMat4<double> frame;
      frame.setTranslation(OvFoundation::OvVec3<double>(place(i), place(j), 0));
      at->setLocalFrame(frame);
      at->insertChild(OvScene::OvSpeedTreeNode::create(data), ~0u);
      root->insertChild(at, ~0u);
    }
  root->getBound();
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -1},  {-1, 0, 0, -1}, {0, 1, 0, -1},
                                                   {0, -1, 0, -1}, {0, 0, 1, -1},  {0, 0, -1, -1}};
  const OvFoundation::OvFrustum<double> clipBox(planes);
  auto frame = [&]() {
    device.clear();
    pipeline.setNodeRendererContext(context);
    pipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(clipBox);
    pipeline.push(root);
    pipeline.flush();
    pipe->flush();
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  if (!treesDrawn(device))
    state.SkipWithError("the trees did not draw");
  pipe->clear();
  pipeline.setNodeRendererContext(OvScene::OvNodeRendererContext());
  context.setScenePipeline(nullptr);
  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  root->destroy();
  data->removeReference();
  view->removeReference();
  view->destroy();
}

void BM_BareGLTreesFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const std::vector<float> positions = fanTriangles();
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  glMatrixMode(GL_MODELVIEW);
  auto frame = [&]() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (unsigned i = 0; i < cGrid; ++i)
      for (unsigned j = 0; j < cGrid; ++j) {
        const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, place(i), place(j), 0, 1};
        glLoadMatrixd(matrix);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(cTriangles * 3));
      }
    glFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  glLoadIdentity();
  glDisableClientState(GL_VERTEX_ARRAY);
  if (!treesDrawn(device))
    state.SkipWithError("the bare loop did not draw");
}

void BM_OsgTreesFrame(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvClipSpaceDevice device(cFrameSize);
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  const std::vector<float> positions = fanTriangles();
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (size_t k = 0; k < positions.size(); k += 3)
    vertices->push_back(osg::Vec3(positions[k], positions[k + 1], positions[k + 2]));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setUseVertexBufferObjects(false);
  geometry->setUseDisplayList(false);
  geometry->setVertexArray(vertices.get());
  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
  colours->assign(vertices->size(), osg::Vec4(1, 1, 1, 1));
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices->size())));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry.get());
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (unsigned i = 0; i < cGrid; ++i)
    for (unsigned j = 0; j < cGrid; ++j) {
      osg::ref_ptr<osg::MatrixTransform> at = new osg::MatrixTransform(osg::Matrix::translate(place(i), place(j), 0));
      at->addChild(geode.get());
      root->addChild(at.get());
    }
  root->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  root->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  osg::ref_ptr<osgUtil::SceneView> view = new osgUtil::SceneView;
  view->setDefaults(osgUtil::SceneView::NO_SCENEVIEW_LIGHT);
  view->setSceneData(root.get());
  view->setViewport(0, 0, cFrameSize, cFrameSize);
  view->setProjectionMatrix(osg::Matrix::identity());
  view->setViewMatrix(osg::Matrix::identity());
  view->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  // A tree covers under a pixel: small-feature culling would drop them all.
  view->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_CULLING);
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
  if (!treesDrawn(device))
    state.SkipWithError("the OpenSceneGraph trees did not draw");
  view->releaseAllGLObjects();
  view = nullptr;
  root = nullptr;
}

} // namespace

BENCHMARK(BM_TreeNodesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGLTreesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OsgTreesFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
