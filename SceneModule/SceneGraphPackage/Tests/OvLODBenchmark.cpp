#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <benchmark/benchmark.h>
#include <osg/Group>
#include <osg/LOD>
#include <osg/Matrix>
#include <osg/Viewport>
#include <osg/ref_ptr>
#include <osgUtil/CullVisitor>
#include <osgUtil/RenderStage>
#include <osgUtil/StateGraph>

#include <vector>

// One frame in each of 4 views of 1,000 level-of-detail groups of three levels (a leaf each)
// on a line, chosen by the distance from the view's eye (thresholds 50 and 200), walked
// through the scene pipeline with the plain switcher and its per-view state, against
// osg::LOD nodes with the same ranges under osgUtil::CullVisitor for the same 4 eyes. Every
// group is inside every view; each frame draws one level of each group, which both sides
// count (the engine's leaves their render calls, OpenSceneGraph's the cull visitor's visits)
// and check.

namespace {

const unsigned cGroups = 1000;
const double cSpacing = 2.0;
const double cEyes[4][3] = {{1000, 0, 20}, {0, 0, 120}, {1000, 0, 400}, {2000, 0, 60}};
// One level of each group in each of the four views.
const unsigned cDrawnInFourViews = 4 * cGroups;

class OvLevelLeaf : public OvScene::OvNode
{
public:
  static OvLevelLeaf* create(double x, unsigned& counter)
  {
    OvLevelLeaf* leaf = new OvLevelLeaf(x, counter);
    leaf->initialize();
    return leaf;
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return mBox; }
  void render(OvScene::OvNodeRendererContext&) override { ++*mCounter; }

private:
  OvLevelLeaf(double x, unsigned& counter)
    : mBox(OvFoundation::OvVec3<double>(x, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1))
    , mCounter(&counter)
  {
    mBound = &mBox;
  }
  ~OvLevelLeaf() override { mBound = nullptr; }

  OvFoundation::OvBox<double> mBox;
  unsigned* mCounter;
};

OvFoundation::OvFrustum<double> everything()
{
  const double far = 1.0e6;
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -far},  {-1, 0, 0, -far}, {0, 1, 0, -far},
                                                   {0, -1, 0, -far}, {0, 0, 1, -far},  {0, 0, -1, -far}};
  return OvFoundation::OvFrustum<double>(planes);
}

void BM_LODGroupsFromFourViews(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  unsigned counter = 0;
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  OvScene::OvLODSwitcher* switcher = OvScene::OvLODSwitcher::create();
  switcher->addReference();
  for (unsigned i = 0; i < cGroups; ++i) {
    OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
    for (unsigned level = 0; level < 3; ++level)
      group->insertChild(OvLevelLeaf::create(double(i) * cSpacing, counter), ~0u);
    root->insertChild(group, ~0u);
    OvScene::OvLODGroupDecorator* lod = OvScene::OvLODGroupDecorator::cast(
        OvScene::OvNodeDecorator::create(OvScene::OvLODGroupDecorator::getType(), group));
    lod->setMode(OvScene::OvLODGroupDecorator::eDistanceToCamera);
    lod->insertLevel(50.0f, ~0u);
    lod->insertLevel(200.0f, ~0u);
    lod->insertLevel(1.0e30f, ~0u);
    lod->setHysteresis(0.0f);
    lod->setSwitcher(switcher);
  }
  root->getBound();

  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  std::vector<OvGraphics::OvView*> views;
  std::vector<OvScene::OvScenePass*> passes;
  for (const double* eye : cEyes) {
    OvGraphics::OvView* view = OvGraphics::OvView::create();
    view->addReference();
    OvFoundation::OvMat4<double> matrix = OvFoundation::OvMat4<double>::cIdentity;
    matrix.setTranslation(OvFoundation::OvVec3<double>(eye[0], eye[1], eye[2]));
    view->editViewpoint().setMatrix(matrix);
    views.push_back(view);
    passes.push_back(OvScene::OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass")));
  }
  OvScene::OvScenePipeline pipeline;
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  unsigned drawn = 0;
  auto frames = [&]() {
    drawn = 0;
    for (unsigned v = 0; v < views.size(); ++v) {
      counter = 0;
      pipe->editContext().setReferenceView(views[v]);
      context.setScenePass(passes[v]);
      context.setScenePipeline(&pipeline);
      pipeline.setNodeRendererContext(context);
      pipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(everything());
      pipeline.push(root);
      pipeline.flush();
      drawn += counter;
    }
  };
  // The first frame of a view makes its state in every group; the measure is of the frames
  // that follow.
  frames();
  for (auto _ : state) {
    frames();
    benchmark::DoNotOptimize(drawn);
  }
  state.counters["drawn"] = double(drawn);
  if (drawn != cDrawnInFourViews)
    state.SkipWithError("the pipeline did not draw one level of each group in each view");
  pipeline.setNodeRendererContext(OvScene::OvNodeRendererContext());
  context.setScenePipeline(nullptr);
  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  root->destroy();
  for (OvScene::OvScenePass* pass : passes)
    pass->destroy();
  for (OvGraphics::OvView* view : views) {
    view->removeReference();
    view->destroy();
  }
  switcher->removeReference();
}

// A leaf the cull visitor counts when it walks into it, as the engine's leaf counts its
// render call.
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

void BM_OsgLODFromFourViews(benchmark::State& state)
{
  unsigned counter = 0;
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (unsigned i = 0; i < cGroups; ++i) {
    osg::ref_ptr<osg::LOD> lod = new osg::LOD;
    const float ranges[4] = {0.0f, 50.0f, 200.0f, 1.0e30f};
    for (unsigned level = 0; level < 3; ++level) {
      osg::Group* leaf = new OsgCountedLeaf(counter);
      leaf->setInitialBound(osg::BoundingSphere(osg::Vec3(float(double(i) * cSpacing), 0.0f, 0.0f), 0.87f));
      lod->addChild(leaf, ranges[level], ranges[level + 1]);
    }
    root->addChild(lod.get());
  }
  root->getBound();
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
  osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
  osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
  osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 800, 600);
  osg::ref_ptr<osg::RefMatrix> projection = new osg::RefMatrix(osg::Matrix::ortho(-1e6, 1e6, -1e6, 1e6, -1e6, 1e6));
  std::vector<osg::ref_ptr<osg::RefMatrix>> modelViews;
  for (const double* eye : cEyes)
    modelViews.push_back(new osg::RefMatrix(osg::Matrix::translate(-eye[0], -eye[1], -eye[2])));
  cull->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  cull->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_CULLING);
  cull->setStateGraph(graph.get());
  cull->setRenderStage(stage.get());
  for (auto _ : state) {
    counter = 0;
    for (const osg::ref_ptr<osg::RefMatrix>& modelView : modelViews) {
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
    }
    benchmark::DoNotOptimize(counter);
  }
  state.counters["drawn"] = double(counter);
  if (counter != cDrawnInFourViews)
    state.SkipWithError("the cull visitor did not walk one level of each group in each view");
}

} // namespace

// Interleaved: the same run measures both. The number of repetitions is the command line's
// (--benchmark_repetitions), so that a run can be as long as the machine's load asks for.
BENCHMARK(BM_LODGroupsFromFourViews)->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(false);
BENCHMARK(BM_OsgLODFromFourViews)->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(false);
