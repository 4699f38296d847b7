#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "SceneGraphPackage/OvBoundEvaluatorVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"

#include <benchmark/benchmark.h>
#include <osg/ComputeBoundsVisitor>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/ref_ptr>

#include <vector>

// The bound of a tree of 100,000 leaves under groups of 10 (five levels of groups) without
// the leaves of one type, one leaf in ten, against OpenSceneGraph's ComputeBoundsVisitor over
// the same osg::Group tree whose leaves of that kind are left out by the traversal mask. The
// tree does not change between iterations: our groups answer from their cached bounds, OSG's
// visitor merges every drawable's box each time.

namespace {

const unsigned cFanOut = 10;
const unsigned cDepth = 5;
// In each group of leaves, the leaf at this place is of the skipped type.
const unsigned cSkippedPlace = 5;
const unsigned cKeptMask = 0x1;
const unsigned cSkippedMask = 0x2;

OvFoundation::OvType* gSkippedLeafType = nullptr;

class OvBenchmarkLeaf : public OvScene::OvNode
{
public:
  static OvBenchmarkLeaf* create(double x, bool skipped)
  {
    OvBenchmarkLeaf* leaf = new OvBenchmarkLeaf(x, skipped);
    leaf->initialize();
    return leaf;
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return mBox; }
  const OvFoundation::OvType& getObjectType() const override
  {
    return mSkipped ? *gSkippedLeafType : OvScene::OvNode::getType();
  }

private:
  OvBenchmarkLeaf(double x, bool skipped)
    : mBox(OvFoundation::OvVec3<double>(x, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1))
    , mSkipped(skipped)
  {
    mBound = &mBox;
  }
  ~OvBenchmarkLeaf() override { mBound = nullptr; }

  OvFoundation::OvBox<double> mBox;
  bool mSkipped;
};

OvScene::OvGroupNode* buildOvTree(unsigned depth, double& x)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cFanOut; ++i) {
    if (depth == 1) {
      group->insertChild(OvBenchmarkLeaf::create(x, i == cSkippedPlace), ~0u);
      x += 1.0;
    } else {
      group->insertChild(buildOvTree(depth - 1, x), ~0u);
    }
  }
  return group;
}

osg::Group* buildOsgTree(unsigned depth, double& x)
{
  osg::Group* group = new osg::Group;
  for (unsigned i = 0; i < cFanOut; ++i) {
    if (depth == 1) {
      osg::Geometry* leaf = new osg::Geometry;
      const float at = float(x);
      leaf->setInitialBound(osg::BoundingBox(at - 0.5f, -0.5f, -0.5f, at + 0.5f, 0.5f, 0.5f));
      leaf->setNodeMask(i == cSkippedPlace ? cSkippedMask : cKeptMask);
      x += 1.0;
      group->addChild(leaf);
    } else {
      group->addChild(buildOsgTree(depth - 1, x));
    }
  }
  return group;
}

void ovBoundWithoutOneNodeType(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  gSkippedLeafType = new OvFoundation::OvType("OvSkippedBenchmarkLeaf",
                                              const_cast<OvFoundation::OvType*>(&OvScene::OvNode::getType()), 0);
  double x = 0.0;
  OvScene::OvGroupNode* root = buildOvTree(cDepth, x);
  benchmark::DoNotOptimize(&root->getBound());
  OvScene::OvBoundEvaluatorVisitor visitor({gSkippedLeafType});
  const OvScene::OvBoundEvaluatorAction action;
  for (auto _ : state) {
    visitor.initialize();
    action.apply(visitor, static_cast<const OvScene::OvNodeInterface*>(root));
    benchmark::DoNotOptimize(visitor.getBound().getMaximum());
  }
  state.counters["minX"] = visitor.getBound().getMinimum().x;
  state.counters["maxX"] = visitor.getBound().getMaximum().x;
  root->destroy(true);
  delete gSkippedLeafType;
  gSkippedLeafType = nullptr;
}

void osgComputeBoundsWithTraversalMask(benchmark::State& state)
{
  double x = 0.0;
  osg::ref_ptr<osg::Group> root = buildOsgTree(cDepth, x);
  osg::ComputeBoundsVisitor visitor;
  visitor.setTraversalMask(cKeptMask);
  for (auto _ : state) {
    visitor.reset();
    root->accept(visitor);
    const float xMax = visitor.getBoundingBox().xMax();
    benchmark::DoNotOptimize(xMax);
  }
  const osg::BoundingBox& box = visitor.getBoundingBox();
  state.counters["minX"] = double(box.xMin());
  state.counters["maxX"] = double(box.xMax());
}

} // namespace

BENCHMARK(ovBoundWithoutOneNodeType)->Unit(benchmark::kMillisecond);
BENCHMARK(osgComputeBoundsWithTraversalMask)->Unit(benchmark::kMillisecond);
