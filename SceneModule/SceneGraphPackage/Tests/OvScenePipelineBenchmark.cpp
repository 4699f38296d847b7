#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include <benchmark/benchmark.h>
#include <osg/Group>
#include <osg/Matrix>
#include <osg/Viewport>
#include <osg/ref_ptr>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>

// One frame of a tree of 100,000 leaves under groups of 10 (five levels of groups), half of
// the leaves outside the view volume, walked through the scene pipeline (culling unit and
// frustum culler) to a renderer that counts the leaves drawn, against osgUtil::CullVisitor on
// OpenSceneGraph's osg::Group tree of the same shape and bounds, whose leaves count the cull
// visitor's visits. Each side checks its count against the leaves its bounds put in the view. The argument is the number
// of levels: 5 for that tree, 3 for one of 1,000 leaves (all inside the view) that stays in
// the processor's caches, where the walk's own work shows without the memory's.

namespace {

const unsigned cPipelineFanOut = 10;
const double cVisibleEnd = 50000.0;

class OvCountedLeaf : public OvScene::OvNode
{
public:
  static OvCountedLeaf* create(double x, unsigned& counter)
  {
    OvCountedLeaf* leaf = new OvCountedLeaf(x, counter);
    leaf->initialize();
    return leaf;
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return mBox; }
  void render(OvScene::OvNodeRendererContext&) override { ++*mCounter; }

private:
  OvCountedLeaf(double x, unsigned& counter)
    : mBox(OvFoundation::OvVec3<double>(x + 0.5, 0, 0), OvFoundation::OvVec3<double>(0.5, 0.5, 0.5))
    , mCounter(&counter)
  {
    mBound = &mBox;
  }
  ~OvCountedLeaf() override { mBound = nullptr; }

  OvFoundation::OvBox<double> mBox;
  unsigned* mCounter;
};

OvScene::OvGroupNode* buildCountedTree(unsigned depth, double& x, unsigned& counter)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cPipelineFanOut; ++i) {
    if (depth == 1) {
      group->insertChild(OvCountedLeaf::create(x, counter), ~0u);
      x += 1.0;
    } else {
      group->insertChild(buildCountedTree(depth - 1, x, counter), ~0u);
    }
  }
  return group;
}

// A leaf the cull visitor counts when it walks into it, as the engine's leaf counts its
// render call: osg::Group's traversal of its (no) children, after the leaf passed culling.
class OsgCountedLeaf : public osg::Group
{
public:
  explicit OsgCountedLeaf(unsigned& counter)
    : mCounter(&counter)
  {
  }
  void traverse(osg::NodeVisitor& visitor) override
  {
    ++*mCounter;
    osg::Group::traverse(visitor);
  }

private:
  unsigned* mCounter;
};

osg::Group* buildOsgCullTree(unsigned depth, double& x, unsigned& counter)
{
  osg::Group* group = new osg::Group;
  for (unsigned i = 0; i < cPipelineFanOut; ++i) {
    if (depth == 1) {
      osg::Group* leaf = new OsgCountedLeaf(counter);
      leaf->setInitialBound(osg::BoundingSphere(osg::Vec3(float(x + 0.5), 0.0f, 0.0f), 0.87f));
      group->addChild(leaf);
      x += 1.0;
    } else {
      group->addChild(buildOsgCullTree(depth - 1, x, counter));
    }
  }
  return group;
}

// The leaves at x = 0.5, 1.5, ... (`leaves` of them) whose bound, reaching `reach` along x
// from its centre, is not wholly past the view's end: what each side must draw.
unsigned expectedDrawn(unsigned leaves, double reach)
{
  unsigned drawn = 0;
  for (unsigned i = 0; i < leaves; ++i)
    if (double(i) + 0.5 - reach <= cVisibleEnd)
      ++drawn;
  return drawn;
}

unsigned leavesOf(unsigned depth)
{
  unsigned leaves = 1;
  for (unsigned level = 0; level < depth; ++level)
    leaves *= cPipelineFanOut;
  return leaves;
}

// The box x in (-1, 50000), y and z in (-10, 10).
OvFoundation::OvFrustum<double> visibleVolume()
{
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -1.0}, {-1, 0, 0, -cVisibleEnd}, {0, 1, 0, -10},
                                                   {0, -1, 0, -10}, {0, 0, 1, -10},           {0, 0, -1, -10}};
  return OvFoundation::OvFrustum<double>(planes);
}

void BM_ScenePipelineFrame(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  unsigned counter = 0;
  double x = 0.0;
  OvScene::OvGroupNode* root = buildCountedTree(unsigned(state.range(0)), x, counter);
  root->getBound();
  OvScene::OvScenePipeline pipeline;
  OvScene::OvNodeRendererContext context;
  context.setScenePipeline(&pipeline);
  pipeline.setNodeRendererContext(context);
  pipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(visibleVolume());
  for (auto _ : state) {
    counter = 0;
    // As a pass does every frame: the context again, which also forgets the culler's last state.
    pipeline.setNodeRendererContext(context);
    pipeline.push(root);
    pipeline.flush();
    benchmark::DoNotOptimize(counter);
  }
  state.counters["drawn"] = double(counter);
  // The boxes reach 0.25 from their centres.
  if (counter != expectedDrawn(leavesOf(unsigned(state.range(0))), 0.25))
    state.SkipWithError("the pipeline did not draw the leaves in the view");
  root->destroy();
}

void BM_OsgCullVisitorFrame(benchmark::State& state)
{
  double x = 0.0;
  unsigned counter = 0;
  osg::ref_ptr<osg::Group> root = buildOsgCullTree(unsigned(state.range(0)), x, counter);
  root->getBound();
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
  osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
  osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
  osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 800, 600);
  osg::ref_ptr<osg::RefMatrix> projection = new osg::RefMatrix(osg::Matrix::ortho(-1.0, cVisibleEnd, -10, 10, -10, 10));
  osg::ref_ptr<osg::RefMatrix> modelView = new osg::RefMatrix(osg::Matrix::identity());
  cull->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  cull->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_CULLING);
  cull->setStateGraph(graph.get());
  cull->setRenderStage(stage.get());
  for (auto _ : state) {
    counter = 0;
    cull->reset();
    graph->clean();
    stage->reset();
    cull->pushViewport(viewport.get());
    cull->pushProjectionMatrix(projection.get());
    cull->pushModelViewMatrix(modelView.get(), osg::Transform::ABSOLUTE_RF);
    root->accept(*cull);
    cull->popModelViewMatrix();
    cull->popProjectionMatrix();
    cull->popViewport();
    benchmark::DoNotOptimize(counter);
  }
  state.counters["drawn"] = double(counter);
  // The spheres reach 0.87 from their centres: one leaf more than the engine's boxes.
  if (counter != expectedDrawn(leavesOf(unsigned(state.range(0))), 0.87))
    state.SkipWithError("the cull visitor did not walk into the leaves in the view");
}

} // namespace

// Interleaved: the same run measures both.
BENCHMARK(BM_ScenePipelineFrame)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OsgCullVisitorFrame)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);
