#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeData.h"
#include "VegetationPackage/OvTreeInstance.h"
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

#include <cmath>
#include <random>
#include <vector>

// One frame in each of 4 views of 100,000 trees scattered over 12 by 12 km, with the default
// distance profile (four branch levels, two frond levels, one leaf-mesh level, billboards
// from 500 to 5,000 units): one tree cell files every tree within 5,000 units of the eye into
// the list of its level or the billboards, against osg::LOD nodes with the same distances
// (the bands of the four branch levels, then the billboard band) under one group, culled by
// osgUtil::CullVisitor from the same eyes. Every tree is inside every view; both sides count
// the trees they draw in the four views (the cell its filed instances, OpenSceneGraph the
// cull visitor's visits of the chosen children) and check the count against the trees within
// 5,000 units of each eye.

namespace {

const unsigned cTrees = 100000;
const double cHalfExtent = 6000.0;
const double cEyes[4][3] = {{0, 0, 0}, {2500, 0, -1500}, {-4000, 0, 3000}, {5500, 0, 5500}};
// The branch levels of the default profile end where the level state crosses 0.75, 0.5 and
// 0.25 (100 + 300 (1 - s)^2), the 3D levels at the billboard start, the billboards at the hide
// distance.
const float cRanges[6] = {0.0f, 118.75f, 175.0f, 268.75f, 500.0f, 5000.0f};

std::vector<OvFoundation::OvVec3<double>> scatter()
{
  std::mt19937 random(111);
  std::uniform_real_distribution<double> coordinate(-cHalfExtent, cHalfExtent);
  std::vector<OvFoundation::OvVec3<double>> positions;
  while (positions.size() < cTrees) {
    const OvFoundation::OvVec3<double> p(coordinate(random), 0.0, coordinate(random));
    // No tree within rounding of the hide distance, where float and double could disagree.
    bool clear = true;
    for (const double* eye : cEyes)
      clear =
          clear && std::fabs((p - OvFoundation::OvVec3<double>(eye[0], eye[1], eye[2])).getLength() - 5000.0) > 0.01;
    if (clear)
      positions.push_back(p);
  }
  return positions;
}

unsigned expectedDrawn(const std::vector<OvFoundation::OvVec3<double>>& positions)
{
  unsigned count = 0;
  for (const double* eye : cEyes)
    for (const OvFoundation::OvVec3<double>& p : positions)
      count += (p - OvFoundation::OvVec3<double>(eye[0], eye[1], eye[2])).getLength() < 5000.0 ? 1 : 0;
  return count;
}

// Takes the cell commands in front of the pipe's sorter: the tree sorting unit is not the
// work measured.
class OvCommandSink : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  void push(const OvGraphics::OvGraphicsCommand*) override {}
};

unsigned filedInstances(const OvScene::OvTreeCellCommand& command)
{
  const OvScene::OvTreeCellCommand::OvTreePartInstance& part = command.getTreePartInstance();
  size_t count = part.mBillboardInstances.size();
  for (const OvScene::OvTreeCellCommand::InstanceList& list : part.mBranchInstances)
    count += list.size();
  return unsigned(count);
}

void BM_TreeCellFromFourViews(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const std::vector<OvFoundation::OvVec3<double>> positions = scatter();
  OvScene::OvTreeData* data = OvScene::OvTreeData::create();
  data->addReference();
  data->editBound() =
      OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 5, 0), OvFoundation::OvVec3<double>(4, 10, 4));
  data->editBranchLODs().resize(4);
  data->editFrondLODs().resize(2);
  data->editLeafMeshesLODs().resize(1);
  data->editVBillboardsData().mHasVBillboards = true;
  OvScene::OvTreeCell* cell = OvScene::OvTreeCell::create(data, cTrees);
  cell->setManageInstanceDestruction(true);
  for (const OvFoundation::OvVec3<double>& p : positions) {
    OvScene::OvTreeInstance* instance = new OvScene::OvTreeInstance;
    instance->setTreeData(data);
    instance->setPosition(p);
    cell->addTreeInstance(instance);
  }
  cell->getBound();

  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  std::vector<OvGraphics::OvView*> views;
  for (const double* eye : cEyes) {
    OvGraphics::OvView* view = OvGraphics::OvView::create();
    view->addReference();
    view->editProjection().setOrthographic(1.0e5, 1.0, -1.0e5, 1.0e5);
    OvFoundation::OvMat4<double> matrix;
    matrix.setTranslation(OvFoundation::OvVec3<double>(eye[0], eye[1], eye[2]));
    view->editViewpoint().setMatrix(matrix);
    views.push_back(view);
  }
  OvCommandSink sink;
  pipe->insertPipeline(&sink, 0);
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  unsigned drawn = 0;
  auto frames = [&]() {
    drawn = 0;
    for (OvGraphics::OvView* view : views) {
      pipe->editContext().setReferenceView(view);
      cell->render(context);
      drawn += filedInstances(*cell->getCommand());
    }
  };
  frames();
  for (auto _ : state) {
    frames();
    benchmark::DoNotOptimize(drawn);
  }
  state.counters["drawn"] = double(drawn);
  if (drawn != expectedDrawn(positions))
    state.SkipWithError("the cell did not file every tree within the hide distance of each eye");
  pipe->removePipeline(0);
  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  cell->destroy();
  data->removeReference();
  for (OvGraphics::OvView* view : views) {
    view->removeReference();
    view->destroy();
  }
}

// A level the cull visitor counts when it walks into it, as the cell counts a filed tree.
class OsgCountedLevel : public osg::Group
{
public:
  explicit OsgCountedLevel(unsigned& counter)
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
  const std::vector<OvFoundation::OvVec3<double>> positions = scatter();
  unsigned counter = 0;
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (const OvFoundation::OvVec3<double>& p : positions) {
    osg::ref_ptr<osg::LOD> lod = new osg::LOD;
    for (unsigned level = 0; level < 5; ++level) {
      osg::Group* child = new OsgCountedLevel(counter);
      child->setInitialBound(osg::BoundingSphere(osg::Vec3(float(p.x), float(p.y), float(p.z)), 0.5f));
      lod->addChild(child, cRanges[level], cRanges[level + 1]);
    }
    root->addChild(lod.get());
  }
  root->getBound();
  osg::ref_ptr<osgUtil::CullVisitor> cull = new osgUtil::CullVisitor;
  osg::ref_ptr<osgUtil::StateGraph> graph = new osgUtil::StateGraph;
  osg::ref_ptr<osgUtil::RenderStage> stage = new osgUtil::RenderStage;
  osg::ref_ptr<osg::Viewport> viewport = new osg::Viewport(0, 0, 800, 600);
  osg::ref_ptr<osg::RefMatrix> projection = new osg::RefMatrix(osg::Matrix::ortho(-1e5, 1e5, -1e5, 1e5, -1e5, 1e5));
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
  if (counter != expectedDrawn(positions))
    state.SkipWithError("the cull visitor did not walk one level of every tree within the hide distance");
}

} // namespace

// Interleaved: the same run measures both.
BENCHMARK(BM_TreeCellFromFourViews)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_OsgLODFromFourViews)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
