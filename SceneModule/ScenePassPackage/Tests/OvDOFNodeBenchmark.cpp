#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvDOFNode.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

#include <benchmark/benchmark.h>
#include <osg/Matrix>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/ref_ptr>
#include <osg/Transform>
#include <osgSim/DOFTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

// 100,000 world-frame updates of an articulated node under a placed parent: each update sets
// new bounded Euler angles (clamped to ±1 radian about each axis), then asks the node's
// world frame, against osgSim::DOFTransform under an osg::MatrixTransform doing the same
// (the angles clamped alike and set by setCurrentHPR, then osg::computeLocalToWorld along
// the path), in
// the same run. Both turn about (0, 0, 5) under the parent (the engine's put matrix
// translates by (0, 0, 5), OpenSceneGraph's, which maps the other way, by (0, 0, -5)). Each side counts its
// updates and checks the last world frame: the articulation turns about the put matrix's
// origin, so the frame keeps that point at the parent's (1, 2, 3) plus (0, 0, 5).

namespace {

const int cUpdates = 100000;

double angleOf(int i, double phase)
{
  return std::sin(i * 0.001 + phase) * 1.5;
}

double clampUnit(double angle)
{
  return std::min(1.0, std::max(-1.0, angle));
}

// Where the put matrix's origin must land in the world.
bool isAtPutOrigin(double x, double y, double z)
{
  return std::fabs(x - 1.0) < 1e-9 && std::fabs(y - 2.0) < 1e-9 && std::fabs(z - 8.0) < 1e-9;
}

void BM_DOFNodeWorldFrameUpdates(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
  parent->setPosition(OvFoundation::OvVec3<double>(1, 2, 3));
  OvScene::OvDOFNode* dof = OvScene::OvDOFNode::create();
  parent->insertChild(dof, 0);
  OvFoundation::OvMat4<double> put;
  put.setTranslation(OvFoundation::OvVec3<double>(0, 0, 5));
  dof->setPutMatrix(put);
  dof->setLowerEulerBound(OvFoundation::OvVec3<double>(-1, -1, -1));
  dof->setUpperEulerBound(OvFoundation::OvVec3<double>(1, 1, 1));
  double sum = 0;
  std::uint64_t updates = 0;
  for (auto _ : state) {
    for (int i = 0; i < cUpdates; ++i) {
      dof->setDOFEuler(OvFoundation::OvVec3<double>(angleOf(i, 0), angleOf(i, 1), angleOf(i, 2)));
      sum += dof->getWorldFrame()(0, 3);
      ++updates;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["updates"] = double(updates);
  const OvFoundation::OvVec3<double> origin = dof->getWorldFrame() * OvFoundation::OvVec3<double>(0, 0, 5);
  if (updates != std::uint64_t(state.iterations()) * cUpdates || !isAtPutOrigin(origin.x, origin.y, origin.z))
    state.SkipWithError("the articulated frame did not turn about the put matrix's origin");
  parent->destroy(true);
}

void BM_OsgDOFTransformWorldFrameUpdates(benchmark::State& state)
{
  osg::ref_ptr<osg::MatrixTransform> parent = new osg::MatrixTransform(osg::Matrix::translate(1, 2, 3));
  osg::ref_ptr<osgSim::DOFTransform> dof = new osgSim::DOFTransform;
  parent->addChild(dof.get());
  // DOFTransform's put matrix carries the pivot to the origin: the inverse of the engine's,
  // so that both turn about (0, 0, 5).
  dof->setPutMatrix(osg::Matrix::translate(0, 0, -5));
  dof->setInversePutMatrix(osg::Matrix::translate(0, 0, 5));
  osg::NodePath path;
  path.push_back(parent.get());
  path.push_back(dof.get());
  double sum = 0;
  std::uint64_t updates = 0;
  osg::Matrix world;
  for (auto _ : state) {
    for (int i = 0; i < cUpdates; ++i) {
      // The same clamping as the engine's, done here.
      dof->setCurrentHPR(osg::Vec3(clampUnit(angleOf(i, 0)), clampUnit(angleOf(i, 1)), clampUnit(angleOf(i, 2))));
      world = osg::computeLocalToWorld(path);
      sum += world(3, 0);
      ++updates;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["updates"] = double(updates);
  const osg::Vec3d origin = osg::Vec3d(0, 0, 5) * world;
  if (updates != std::uint64_t(state.iterations()) * cUpdates || !isAtPutOrigin(origin.x(), origin.y(), origin.z()))
    state.SkipWithError("the OpenSceneGraph frame did not turn about the put matrix's origin");
}

} // namespace

BENCHMARK(BM_DOFNodeWorldFrameUpdates)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OsgDOFTransformWorldFrameUpdates)->Unit(benchmark::kMillisecond)->MinTime(1.0);
