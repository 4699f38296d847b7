#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvBox.h"
#include "SceneGraphPackage/OvGroupNode.h"

#include <benchmark/benchmark.h>
#include <osg/Group>
#include <osg/Node>
#include <osg/ref_ptr>

#include <vector>

// The root's bound of a tree of 100,000 leaves under groups of 10 (five levels of groups),
// brought up to date after one leaf changes, against OpenSceneGraph's osg::Group tree of the
// same shape. Each iteration moves another leaf; both libraries merge only the groups on the
// way from that leaf to the root.

namespace {

const unsigned cFanOut = 10;
const unsigned cDepth = 5;

class OvBenchmarkLeaf : public OvScene::OvNode
{
public:
  static OvBenchmarkLeaf* create(double x)
  {
    OvBenchmarkLeaf* leaf = new OvBenchmarkLeaf(x);
    leaf->initialize();
    return leaf;
  }
  void moveTo(double x)
  {
    mBox = OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(x, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1));
    invalidateBound();
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return mBox; }

private:
  // The box is held in the leaf, as OSG holds its bounding sphere in the node.
  explicit OvBenchmarkLeaf(double x)
    : mBox(OvFoundation::OvVec3<double>(x, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1))
  {
    mBound = &mBox;
  }
  ~OvBenchmarkLeaf() override { mBound = nullptr; }

  OvFoundation::OvBox<double> mBox;
};

OvScene::OvGroupNode* buildOvTree(unsigned depth, double& x, std::vector<OvBenchmarkLeaf*>& leaves)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cFanOut; ++i) {
    if (depth == 1) {
      OvBenchmarkLeaf* leaf = OvBenchmarkLeaf::create(x);
      x += 1.0;
      leaves.push_back(leaf);
      group->insertChild(leaf, ~0u);
    } else {
      group->insertChild(buildOvTree(depth - 1, x, leaves), ~0u);
    }
  }
  return group;
}

osg::Group* buildOsgTree(unsigned depth, double& x, std::vector<osg::Node*>& leaves)
{
  osg::Group* group = new osg::Group;
  for (unsigned i = 0; i < cFanOut; ++i) {
    if (depth == 1) {
      osg::Node* leaf = new osg::Node;
      leaf->setInitialBound(osg::BoundingSphere(osg::Vec3(float(x), 0.0f, 0.0f), 0.8660254f));
      x += 1.0;
      leaves.push_back(leaf);
      group->addChild(leaf);
    } else {
      group->addChild(buildOsgTree(depth - 1, x, leaves));
    }
  }
  return group;
}

void ovGroupNodeBoundAfterLeafChange(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  std::vector<OvBenchmarkLeaf*> leaves;
  double x = 0.0;
  OvScene::OvGroupNode* root = buildOvTree(cDepth, x, leaves);
  benchmark::DoNotOptimize(&root->getBound());
  std::size_t next = 0;
  for (auto _ : state) {
    OvBenchmarkLeaf* leaf = leaves[next];
    next = (next + 7919) % leaves.size();
    leaf->moveTo(double(next));
    benchmark::DoNotOptimize(root->getBound().getMaximum());
  }
  state.counters["leaves"] = double(leaves.size());
  root->destroy();
}

void osgNodeBoundAfterDirtyBound(benchmark::State& state)
{
  std::vector<osg::Node*> leaves;
  double x = 0.0;
  osg::ref_ptr<osg::Group> root = buildOsgTree(cDepth, x, leaves);
  benchmark::DoNotOptimize(root->getBound().radius());
  std::size_t next = 0;
  for (auto _ : state) {
    osg::Node* leaf = leaves[next];
    next = (next + 7919) % leaves.size();
    leaf->setInitialBound(osg::BoundingSphere(osg::Vec3(float(next), 0.0f, 0.0f), 0.8660254f));
    leaf->dirtyBound();
    benchmark::DoNotOptimize(root->getBound().radius());
  }
  state.counters["leaves"] = double(leaves.size());
}

} // namespace

BENCHMARK(ovGroupNodeBoundAfterLeafChange);
BENCHMARK(osgNodeBoundAfterDirtyBound);
