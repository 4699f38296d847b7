// Our side of the scene build benchmark: the tree and the pairs built of our nodes, linked
// into our probe program only.

#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "OvSceneBuildBenchmarkScene.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace OvSceneBuildBenchmark {
namespace {

// Builds the tree or the pairs of our own nodes from the shared descriptions, times one step on
// them or leaves them in memory, and checks the outcome. Both entry points start the library
// before they touch a node. Geometries are made once and kept for the whole process, while a timed
// scene is held by a plain pointer and ended by destroy() on its root. The counter below, raised
// as each leaf ends, is zeroed before that call and compared with the number of leaves after it.
unsigned gLeavesEnded = 0;

class OvBenchmarkLeaf : public OvScene::OvShapeNode
{
public:
  // The leaf class has its own maker: it is initialized first and given its geometry after, where
  // the groups and transforms come from their classes' create().
  static OvBenchmarkLeaf* make(const OvGraphics::OvGeometry* geometry)
  {
    OvBenchmarkLeaf* leaf = new OvBenchmarkLeaf;
    leaf->initialize();
    leaf->setGeometry(geometry);
    return leaf;
  }

protected:
  ~OvBenchmarkLeaf() override { ++gLeavesEnded; }
};

std::vector<OvGraphics::OvGeometry*> makeGeometries(unsigned count,
                                                    void (*quad)(unsigned, float&, float&, float&, float&))
{
  std::vector<OvGraphics::OvGeometry*> geometries;
  for (unsigned k = 0; k < count; ++k) {
    float x0, x1, y0, y1;
    quad(k, x0, x1, y0, y1);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {255, 255, 255, 255}), ~0u);
    // This reference is never given back here, so the geometries do not depend on the leaves that
    // share them and stay valid after the scene is destroyed.
    geometry->addReference();
    geometries.push_back(geometry);
  }
  return geometries;
}

const std::vector<OvGraphics::OvGeometry*>& treeGeometries()
{
  // Made on the first call only. timeStep calls this before reading the clock, otherwise the
  // "build" figure would include making 1,000 geometries.
  static const std::vector<OvGraphics::OvGeometry*> geometries = makeGeometries(cTreeGeometries, &treeQuad);
  return geometries;
}

const std::vector<OvGraphics::OvGeometry*>& pairGeometries()
{
  static const std::vector<OvGraphics::OvGeometry*> geometries = makeGeometries(cSharedGeometries, &pairQuad);
  return geometries;
}

OvFoundation::OvMat4<double> frameAt(unsigned level, unsigned place)
{
  double translation[3], axis[3];
  double angle = 0.0;
  describeFrame(level, place, translation, axis, angle);
  OvFoundation::OvMat4<double> frame;
  // The rotation applies first and the translation after it, as describeFrame asks. Level 1, place
  // 3 gives a turn of 0.4 about Z and a move by (3000, 10, 0).
  frame.setTranslationRotation(
      OvFoundation::OvVec3<double>(translation[0], translation[1], translation[2]),
      OvFoundation::OvQuat<double>(OvFoundation::OvVec3<double>(axis[0], axis[1], axis[2]), angle));
  return frame;
}

// Only levels 1 and 2 carry transforms, 8 and 64 of them; the root and the deeper groups are
// plain. Each call counts its own group, and its leaves if it holds them, so the total is complete
// when the outermost call returns.
OvScene::OvGroupNode* buildTree(unsigned count, unsigned level, unsigned place, unsigned& nodes)
{
  OvScene::OvGroupNode* group = nullptr;
  if (level == 1 || level == 2) {
    OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
    transform->setLocalFrame(frameAt(level, place));
    group = transform;
  } else {
    group = OvScene::OvGroupNode::create();
  }
  ++nodes;
  if (count <= cFanOut) {
    const std::vector<OvGraphics::OvGeometry*>& geometries = treeGeometries();
    // The call moves on to the next run of eight geometries, so it must be made once per leaf
    // group and not once per leaf.
    const unsigned first = firstTreeGeometry();
    for (unsigned i = 0; i < count; ++i)
      group->insertChild(OvBenchmarkLeaf::make(geometries[first + i]), ~0u);
    nodes += count;
    return group;
  }
  // More than eight leaves remain here, so each share is at least 1 and no group ends up without
  // children: 9 leaves split into 2 and seven times 1. addCarriedCorners relies on this.
  for (unsigned i = 0; i < cFanOut; ++i)
    group->insertChild(buildTree(share(count, i), level + 1, i, nodes), ~0u);
  return group;
}

OvScene::OvGroupNode* buildPairs()
{
  const std::vector<OvGraphics::OvGeometry*>& geometries = pairGeometries();
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cPairs; ++i) {
    OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
    // Odd and even pairs take different kinds of frame, and the places repeat after 97. Pair 100
    // gets the level 1 frame of place 3.
    transform->setLocalFrame(frameAt(1 + i % 2, i % 97));
    transform->insertChild(OvBenchmarkLeaf::make(geometries[i % cSharedGeometries]), ~0u);
    root->insertChild(transform, ~0u);
  }
  return root;
}

// The plain computation the root's bound is checked against: every leaf's geometry box, its
// eight corners carried by the leaf's world frame one by one.
void addCarriedCorners(const OvScene::OvNodeInterface* node, OvFoundation::OvVec3<double>& low,
                       OvFoundation::OvVec3<double>& high)
{
  // A node without children is taken to be a shape, and the cast is not checked. That holds for
  // these scenes; an empty group would break it.
  if (node->getNbChildren() == 0) {
    const OvScene::OvShapeNode* shape = static_cast<const OvScene::OvShapeNode*>(node);
    const OvFoundation::OvVolume<double>& box = shape->getGeometry()->getBound();
    const OvFoundation::OvVec3<double> lo = box.getMinimum();
    const OvFoundation::OvVec3<double> hi = box.getMaximum();
    const OvFoundation::OvMat4<double>& frame = node->getWorldFrame();
    for (unsigned corner = 0; corner < 8; ++corner) {
      // The three low bits of the index choose the low or high end on each axis: corner 5, binary
      // 101, is (hi.x, lo.y, hi.z).
      const OvFoundation::OvVec3<double> point((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                               (corner & 4) ? hi.z : lo.z);
      OvFoundation::OvVec3<double> carried;
      frame.transformPoint(point, carried);
      low = OvFoundation::OvVec3<double>::getMinimum(low, carried);
      high = OvFoundation::OvVec3<double>::getMaximum(high, carried);
    }
    return;
  }
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    addCarriedCorners(node->getChild(i), low, high);
}

bool boundIsRight(const OvScene::OvNodeInterface* root)
{
  const double big = 1.0e300;
  // The box starts inside out, so the first carried corner replaces both ends on every axis.
  OvFoundation::OvVec3<double> low(big, big, big);
  OvFoundation::OvVec3<double> high(-big, -big, -big);
  addCarriedCorners(root, low, high);
  const OvFoundation::OvVolume<double>& bound = root->getBound();
  const OvFoundation::OvVec3<double> boundLow = bound.getMinimum();
  const OvFoundation::OvVec3<double> boundHigh = bound.getMaximum();
  for (unsigned axis = 0; axis < 3; ++axis) {
    // The tolerance grows with the extent, as rounding does, and never falls below 1.0e-9: an
    // extent of 8,000 allows 8.0e-6. Both ends are compared by distance, so a bound that is too
    // loose fails like one that is too small.
    const double tolerance = 1.0e-9 * std::max(1.0, high[axis] - low[axis]);
    if (std::fabs(boundLow[axis] - low[axis]) > tolerance || std::fabs(boundHigh[axis] - high[axis]) > tolerance)
      return false;
  }
  return true;
}

class OvCountingVisitor : public OvScene::OvNodeVisitor
{
public:
  // Only counts: the action that applies the visitor leads it from node to node.
  void applyTo(const OvScene::OvNodeInterface*) override { ++mCount; }
  unsigned mCount = 0;
};

} // namespace

bool timeStep(const std::string& scene, const std::string& step, double& seconds)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const bool tree = scene == "tree";
  if (tree)
    treeGeometries();
  else
    pairGeometries();
  unsigned nodes = 0;
  double start = processSeconds();
  OvScene::OvGroupNode* root = tree ? buildTree(cTreeLeaves, 0, 0, nodes) : buildPairs();
  seconds = processSeconds() - start;
  // For the pairs, geometry 0 must have 100 slots on its bound signal, 100,000 pairs over 1,000
  // geometries, so each leaf sharing it must have connected once. This is read before the scene is
  // destroyed.
  bool right = tree ? nodes == treeNodes(cTreeLeaves)
                    : pairGeometries()[0]->editBoundInvalidSignal().getNbConnectedSlots() == cPairs / cSharedGeometries;
  if (step == "bound") {
    // The shared geometries' boxes are made before the clock starts, as the other side's
    // drawables have theirs: the step is the nodes' first bound on both sides.
    for (const OvGraphics::OvGeometry* geometry : tree ? treeGeometries() : pairGeometries())
      keep(geometry->getBound().getMaximum().x);
    start = processSeconds();
    keep(root->getBound().getMaximum().x);
    seconds = processSeconds() - start;
    right = right && boundIsRight(root);
  } else if (step == "visit") {
    OvCountingVisitor visitor;
    OvScene::OvNodeAction action;
    start = processSeconds();
    action.apply(visitor, root);
    seconds = processSeconds() - start;
    right = right && visitor.mCount == nodes;
  }
  // The scene is destroyed whatever the step, so a leaf left over fails every probe; only
  // "destroy" reports the time taken.
  gLeavesEnded = 0;
  start = processSeconds();
  root->destroy();
  if (step == "destroy")
    seconds = processSeconds() - start;
  return right && gLeavesEnded == (tree ? cTreeLeaves : cPairs);
}

bool holdScene(const std::string& scene)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  // Both start probes pass when the transform's type can be found by its name.
  if (scene == "start" || scene == "start-types")
    return OvFoundation::OvType::getType("OvTransformNode") != nullptr;
  unsigned nodes = 0;
  OvScene::OvGroupNode* root = scene == "tree" ? buildTree(cTreeLeaves, 0, 0, nodes) : buildPairs();
  // The bound is asked for before the peak is read, so the memory taken in computing it counts.
  // The root is not destroyed here.
  return root->getBound().getState() == OvFoundation::eFinite;
}

} // namespace OvSceneBuildBenchmark
