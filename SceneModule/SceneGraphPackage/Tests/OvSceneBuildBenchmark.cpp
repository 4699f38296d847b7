#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/ref_ptr>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The scenes a user builds, made the same way in both engines, against OpenSceneGraph 3.6:
//  - a tree of 1,000,000 leaves in groups of 8 (the root, then transforms on the two levels
//    below it, then plain groups), each leaf a shape of one of 1,000 quad geometries, each
//    shared by 1,000 leaves (osg::Geode holding a shared osg::Geometry; more leaves on one
//    geometry make OpenSceneGraph's destruction quadratic, each drawable keeping its parents
//    in a vector): building it, its first full bound, a visitor over every node, destroying it;
//  - 100,000 transform and shape pairs under one group, sharing 1,000 quad geometries:
//    building them, their first bound;
// Each step is timed in a process of its own (this program run again with
// OV_SCENE_MEMORY_PROBE naming the scene, the step and the side), one per iteration, on the
// processor time of that process: the heap of one side, its state and the order of the runs
// do not weigh on the other side's figure.
//  - the peak resident memory of each side, each in a process of its own (this program run
//    again with the probe naming the side and the scene), and that of the libraries' start
//    alone. The probe reports its own VmHWM, the peak of the image it runs:
//    the ru_maxrss that wait4 gives counts the copy of this process that fork made before the
//    exec.
// Every side checks its outcome: the node and leaf counts it built, visited and ended, the
// root's bound against the leaves' corners carried by their world frames. Before a first
// bound is clocked, both sides have made the boxes of their shared geometries (drawables).

namespace {

const unsigned cTreeLeaves = 1000000;
const unsigned cFanOut = 8;
const unsigned cTreeGeometries = 1000;
const unsigned cPairs = 100000;
const unsigned cSharedGeometries = 1000;
const char* const cProbeVariable = "OV_SCENE_MEMORY_PROBE";

// ---- The scene's description, common to both sides.

// The local frame of the transform at the given place among its siblings, on level 1 or 2.
void describeFrame(unsigned level, unsigned place, OvFoundation::OvVec3<double>& translation,
                   OvFoundation::OvVec3<double>& axis, double& angle)
{
  if (level == 1) {
    translation = OvFoundation::OvVec3<double>(1000.0 * place, 10.0, 0.0);
    axis = OvFoundation::OvVec3<double>(0.0, 0.0, 1.0);
  } else {
    translation = OvFoundation::OvVec3<double>(0.0, 100.0 * place, 5.0);
    axis = OvFoundation::OvVec3<double>(1.0, 0.0, 0.0);
  }
  angle = 0.1 * double(place + 1);
}

// Quad k of the tree spans x in [2(k % 8), 2(k % 8) + 1], y in [k / 8, k / 8 + 1]; shared
// geometry k of the pairs
// spans [k / 1000, k / 1000 + 1] on both.
void treeQuad(unsigned k, float& x0, float& x1, float& y0, float& y1)
{
  x0 = 2.0f * float(k % cFanOut);
  x1 = x0 + 1.0f;
  y0 = float(k / cFanOut);
  y1 = y0 + 1.0f;
}

void pairQuad(unsigned k, float& x0, float& x1, float& y0, float& y1)
{
  x0 = float(k) / 1000.0f;
  x1 = x0 + 1.0f;
  y0 = x0;
  y1 = x1;
}

// The leaf groups made so far in the tree being built: group g takes the geometries from
// 8 (g % 125) on.
unsigned gLeafGroups = 0;
unsigned firstTreeGeometry()
{
  return (gLeafGroups++ % (cTreeGeometries / cFanOut)) * cFanOut;
}

// How many leaves child i of a node with `count` leaves below it holds.
unsigned share(unsigned count, unsigned i)
{
  return count / cFanOut + (i < count % cFanOut ? 1u : 0u);
}

// The nodes of a tree of `count` leaves: its own, its leaves' when they fit in one group, or
// those of its eight subtrees.
unsigned treeNodes(unsigned count)
{
  if (count <= cFanOut)
    return 1 + count;
  unsigned nodes = 1;
  for (unsigned i = 0; i < cFanOut; ++i)
    nodes += treeNodes(share(count, i));
  return nodes;
}

// ---- Our side.

unsigned gOvLeavesEnded = 0;

class OvBenchmarkLeaf : public OvScene::OvShapeNode
{
public:
  static OvBenchmarkLeaf* make(const OvGraphics::OvGeometry* geometry)
  {
    OvBenchmarkLeaf* leaf = new OvBenchmarkLeaf;
    leaf->initialize();
    leaf->setGeometry(geometry);
    return leaf;
  }

protected:
  ~OvBenchmarkLeaf() override { ++gOvLeavesEnded; }
};

std::vector<OvGraphics::OvGeometry*> makeOvGeometries(unsigned count,
                                                      void (*quad)(unsigned, float&, float&, float&, float&))
{
  std::vector<OvGraphics::OvGeometry*> geometries;
  for (unsigned k = 0; k < count; ++k) {
    float x0, x1, y0, y1;
    quad(k, x0, x1, y0, y1);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {255, 255, 255, 255}), ~0u);
    geometry->addReference();
    geometries.push_back(geometry);
  }
  return geometries;
}

const std::vector<OvGraphics::OvGeometry*>& ovTreeGeometries()
{
  static const std::vector<OvGraphics::OvGeometry*> geometries = makeOvGeometries(cTreeGeometries, &treeQuad);
  return geometries;
}

const std::vector<OvGraphics::OvGeometry*>& ovPairGeometries()
{
  static const std::vector<OvGraphics::OvGeometry*> geometries = makeOvGeometries(cSharedGeometries, &pairQuad);
  return geometries;
}

OvFoundation::OvMat4<double> ovFrame(unsigned level, unsigned place)
{
  OvFoundation::OvVec3<double> translation, axis;
  double angle = 0.0;
  describeFrame(level, place, translation, axis, angle);
  OvFoundation::OvMat4<double> frame;
  frame.setTranslationRotation(translation, OvFoundation::OvQuat<double>(axis, angle));
  return frame;
}

OvScene::OvGroupNode* buildOvTree(unsigned count, unsigned level, unsigned place, unsigned& nodes)
{
  OvScene::OvGroupNode* group = nullptr;
  if (level == 1 || level == 2) {
    OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
    transform->setLocalFrame(ovFrame(level, place));
    group = transform;
  } else {
    group = OvScene::OvGroupNode::create();
  }
  ++nodes;
  if (count <= cFanOut) {
    const std::vector<OvGraphics::OvGeometry*>& geometries = ovTreeGeometries();
    const unsigned first = firstTreeGeometry();
    for (unsigned i = 0; i < count; ++i)
      group->insertChild(OvBenchmarkLeaf::make(geometries[first + i]), ~0u);
    nodes += count;
    return group;
  }
  for (unsigned i = 0; i < cFanOut; ++i)
    group->insertChild(buildOvTree(share(count, i), level + 1, i, nodes), ~0u);
  return group;
}

OvScene::OvGroupNode* buildOvPairs()
{
  const std::vector<OvGraphics::OvGeometry*>& geometries = ovPairGeometries();
  OvScene::OvGroupNode* root = OvScene::OvGroupNode::create();
  for (unsigned i = 0; i < cPairs; ++i) {
    OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
    transform->setLocalFrame(ovFrame(1 + i % 2, i % 97));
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
  if (node->getNbChildren() == 0) {
    const OvScene::OvShapeNode* shape = static_cast<const OvScene::OvShapeNode*>(node);
    const OvFoundation::OvVolume<double>& box = shape->getGeometry()->getBound();
    const OvFoundation::OvVec3<double> lo = box.getMinimum();
    const OvFoundation::OvVec3<double> hi = box.getMaximum();
    const OvFoundation::OvMat4<double>& frame = node->getWorldFrame();
    for (unsigned corner = 0; corner < 8; ++corner) {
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

bool ovBoundIsRight(const OvScene::OvNodeInterface* root)
{
  const double big = 1.0e300;
  OvFoundation::OvVec3<double> low(big, big, big);
  OvFoundation::OvVec3<double> high(-big, -big, -big);
  addCarriedCorners(root, low, high);
  const OvFoundation::OvVolume<double>& bound = root->getBound();
  const OvFoundation::OvVec3<double> boundLow = bound.getMinimum();
  const OvFoundation::OvVec3<double> boundHigh = bound.getMaximum();
  for (unsigned axis = 0; axis < 3; ++axis) {
    const double tolerance = 1.0e-9 * std::max(1.0, high[axis] - low[axis]);
    if (std::fabs(boundLow[axis] - low[axis]) > tolerance || std::fabs(boundHigh[axis] - high[axis]) > tolerance)
      return false;
  }
  return true;
}

class OvCountingVisitor : public OvScene::OvNodeVisitor
{
public:
  void applyTo(const OvScene::OvNodeInterface*) override { ++mCount; }
  unsigned mCount = 0;
};

// ---- OpenSceneGraph's side.

unsigned gOsgLeavesEnded = 0;

class OsgBenchmarkLeaf : public osg::Geode
{
public:
  explicit OsgBenchmarkLeaf(osg::Geometry* geometry) { addDrawable(geometry); }

protected:
  ~OsgBenchmarkLeaf() override { ++gOsgLeavesEnded; }
};

osg::Geometry* makeOsgQuad(float x0, float x1, float y0, float y1)
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  corners->push_back(osg::Vec3(x0, y0, 0.0f));
  corners->push_back(osg::Vec3(x1, y0, 0.0f));
  corners->push_back(osg::Vec3(x1, y1, 0.0f));
  corners->push_back(osg::Vec3(x0, y1, 0.0f));
  osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
  colors->push_back(osg::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  osg::Geometry* quad = new osg::Geometry;
  quad->setVertexArray(corners.get());
  quad->setColorArray(colors.get(), osg::Array::BIND_OVERALL);
  quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  return quad;
}

std::vector<osg::ref_ptr<osg::Geometry>> makeOsgGeometries(unsigned count,
                                                           void (*quad)(unsigned, float&, float&, float&, float&))
{
  std::vector<osg::ref_ptr<osg::Geometry>> geometries;
  for (unsigned k = 0; k < count; ++k) {
    float x0, x1, y0, y1;
    quad(k, x0, x1, y0, y1);
    geometries.push_back(makeOsgQuad(x0, x1, y0, y1));
  }
  return geometries;
}

const std::vector<osg::ref_ptr<osg::Geometry>>& osgTreeGeometries()
{
  static const std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeOsgGeometries(cTreeGeometries, &treeQuad);
  return geometries;
}

const std::vector<osg::ref_ptr<osg::Geometry>>& osgPairGeometries()
{
  static const std::vector<osg::ref_ptr<osg::Geometry>> geometries = makeOsgGeometries(cSharedGeometries, &pairQuad);
  return geometries;
}

osg::Matrixd osgFrame(unsigned level, unsigned place)
{
  OvFoundation::OvVec3<double> translation, axis;
  double angle = 0.0;
  describeFrame(level, place, translation, axis, angle);
  return osg::Matrixd::rotate(angle, osg::Vec3d(axis.x, axis.y, axis.z)) *
         osg::Matrixd::translate(translation.x, translation.y, translation.z);
}

osg::Group* buildOsgTree(unsigned count, unsigned level, unsigned place, unsigned& nodes)
{
  osg::Group* group = (level == 1 || level == 2) ? new osg::MatrixTransform(osgFrame(level, place)) : new osg::Group;
  ++nodes;
  if (count <= cFanOut) {
    const std::vector<osg::ref_ptr<osg::Geometry>>& geometries = osgTreeGeometries();
    const unsigned first = firstTreeGeometry();
    for (unsigned i = 0; i < count; ++i)
      group->addChild(new OsgBenchmarkLeaf(geometries[first + i].get()));
    nodes += count;
    return group;
  }
  for (unsigned i = 0; i < cFanOut; ++i)
    group->addChild(buildOsgTree(share(count, i), level + 1, i, nodes));
  return group;
}

osg::Group* buildOsgPairs()
{
  const std::vector<osg::ref_ptr<osg::Geometry>>& geometries = osgPairGeometries();
  osg::Group* root = new osg::Group;
  for (unsigned i = 0; i < cPairs; ++i) {
    osg::MatrixTransform* transform = new osg::MatrixTransform(osgFrame(1 + i % 2, i % 97));
    transform->addChild(new OsgBenchmarkLeaf(geometries[i % cSharedGeometries].get()));
    root->addChild(transform);
  }
  return root;
}

// The sphere must hold the leaves' quads: their corners, carried by the accumulated matrices.
bool osgBoundHolds(osg::Node* node, const osg::Matrixd& frame, const osg::BoundingSphere& sphere)
{
  if (OsgBenchmarkLeaf* leaf = dynamic_cast<OsgBenchmarkLeaf*>(node)) {
    const osg::BoundingBox box = leaf->getDrawable(0)->getBoundingBox();
    for (unsigned corner = 0; corner < 8; ++corner) {
      const osg::Vec3d point = osg::Vec3d(box.corner(corner)) * frame;
      if ((point - osg::Vec3d(sphere.center())).length() > sphere.radius() * (1.0 + 1.0e-5) + 1.0e-3)
        return false;
    }
    return true;
  }
  osg::Matrixd inner = frame;
  if (osg::MatrixTransform* transform = dynamic_cast<osg::MatrixTransform*>(node))
    inner = transform->getMatrix() * frame;
  osg::Group* group = node->asGroup();
  for (unsigned i = 0; group != nullptr && i < group->getNumChildren(); ++i)
    if (!osgBoundHolds(group->getChild(i), inner, sphere))
      return false;
  return true;
}

class OsgCountingVisitor : public osg::NodeVisitor
{
public:
  OsgCountingVisitor()
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
  {
  }
  void apply(osg::Node& node) override
  {
    ++mCount;
    traverse(node);
  }
  // A drawable is no node of ours (a shape holds its geometry): it is not visited.
  void apply(osg::Drawable&) override {}
  unsigned mCount = 0;
};

// ---- The timed work, each run in a process of its own.

// The process's processor time, user and system (page faults included): on a core shared with
// other programs, the time they take does not count.
struct Clock
{
  typedef double time_point;
  static double now()
  {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + 1.0e-9 * double(time.tv_nsec);
  }
};

double secondsSince(double start)
{
  return Clock::now() - start;
}

// Builds, bounds, visits or destroys the tree or the pairs on one side, timing that step
// alone, and checks the outcome. Returns false when the outcome is wrong.
bool timeOurs(const std::string& scene, const std::string& step, double& seconds)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const bool tree = scene == "tree";
  if (tree)
    ovTreeGeometries();
  else
    ovPairGeometries();
  unsigned nodes = 0;
  Clock::time_point start = Clock::now();
  OvScene::OvGroupNode* root = tree ? buildOvTree(cTreeLeaves, 0, 0, nodes) : buildOvPairs();
  seconds = secondsSince(start);
  bool right =
      tree ? nodes == treeNodes(cTreeLeaves)
           : ovPairGeometries()[0]->editBoundInvalidSignal().getNbConnectedSlots() == cPairs / cSharedGeometries;
  if (step == "bound") {
    // The shared geometries' boxes are made before the clock starts, as the other side's
    // drawables have theirs: the step is the nodes' first bound on both sides.
    for (const OvGraphics::OvGeometry* geometry : tree ? ovTreeGeometries() : ovPairGeometries())
      benchmark::DoNotOptimize(geometry->getBound().getMaximum());
    start = Clock::now();
    benchmark::DoNotOptimize(root->getBound().getMaximum());
    seconds = secondsSince(start);
    right = right && ovBoundIsRight(root);
  } else if (step == "visit") {
    OvCountingVisitor visitor;
    OvScene::OvNodeAction action;
    start = Clock::now();
    action.apply(visitor, root);
    seconds = secondsSince(start);
    right = right && visitor.mCount == nodes;
  }
  gOvLeavesEnded = 0;
  start = Clock::now();
  root->destroy();
  if (step == "destroy")
    seconds = secondsSince(start);
  return right && gOvLeavesEnded == (tree ? cTreeLeaves : cPairs);
}

bool timeOsg(const std::string& scene, const std::string& step, double& seconds)
{
  const bool tree = scene == "tree";
  if (tree)
    osgTreeGeometries();
  else
    osgPairGeometries();
  unsigned nodes = 0;
  Clock::time_point start = Clock::now();
  osg::ref_ptr<osg::Group> root = tree ? buildOsgTree(cTreeLeaves, 0, 0, nodes) : buildOsgPairs();
  seconds = secondsSince(start);
  bool right =
      tree ? nodes == treeNodes(cTreeLeaves) : osgPairGeometries()[0]->getNumParents() == cPairs / cSharedGeometries;
  if (step == "bound") {
    // As on our side: the drawables' boxes first, then the clocked first bound of the nodes.
    for (const osg::ref_ptr<osg::Geometry>& geometry : tree ? osgTreeGeometries() : osgPairGeometries())
      benchmark::DoNotOptimize(geometry->getBoundingBox().xMax());
    start = Clock::now();
    benchmark::DoNotOptimize(root->getBound().radius());
    seconds = secondsSince(start);
    right = right && osgBoundHolds(root.get(), osg::Matrixd::identity(), root->getBound());
  } else if (step == "visit") {
    OsgCountingVisitor visitor;
    start = Clock::now();
    root->accept(visitor);
    seconds = secondsSince(start);
    right = right && visitor.mCount == nodes;
  }
  gOsgLeavesEnded = 0;
  start = Clock::now();
  root = nullptr;
  if (step == "destroy")
    seconds = secondsSince(start);
  return right && gOsgLeavesEnded == (tree ? cTreeLeaves : cPairs);
}

// ---- Each side in a process of its own.

// The peak resident set of this process's image in kilobytes (VmHWM), or -1.
long peakKilobytes()
{
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr)
    return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0)
      peak = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return peak;
}

// Run in the probe process, before main: does what the probe names and ends the process,
// with status 0 when the scene came out whole; `figure` is what the probe measured. A
// memory probe leaves its scene standing (the peak is what is measured) and gives its peak
// in kilobytes; a timed probe ("time:" scene step side) gives the step's seconds.
int runProbe(const std::string& probe, double& figure)
{
  const std::string timed = "time:";
  if (probe.compare(0, timed.size(), timed) == 0) {
    // "time:tree-build-ours": the scene, the step, the side.
    const std::string rest = probe.substr(timed.size());
    const std::size_t first = rest.find('-');
    const std::size_t second = rest.find('-', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
      return 2;
    const std::string scene = rest.substr(0, first);
    const std::string step = rest.substr(first + 1, second - first - 1);
    const std::string side = rest.substr(second + 1);
    const bool right = side == "ours" ? timeOurs(scene, step, figure) : timeOsg(scene, step, figure);
    return right ? 0 : 1;
  }
  figure = 0.0;
  int status = 2;
  if (probe == "start-ours") {
    OvGraphics::Testing::startBenchmarkLibrary();
    status = 0;
  } else if (probe == "start-osg") {
    osg::ref_ptr<osg::Group> root = new osg::Group;
    status = root->getNumChildren() == 0 ? 0 : 1;
  } else if (probe == "tree-ours" || probe == "pairs-ours") {
    OvGraphics::Testing::startBenchmarkLibrary();
    unsigned nodes = 0;
    OvScene::OvGroupNode* root = probe == "tree-ours" ? buildOvTree(cTreeLeaves, 0, 0, nodes) : buildOvPairs();
    status = root->getBound().getState() == OvFoundation::eFinite ? 0 : 1;
  } else if (probe == "tree-osg" || probe == "pairs-osg") {
    unsigned nodes = 0;
    osg::Group* root = probe == "tree-osg" ? buildOsgTree(cTreeLeaves, 0, 0, nodes) : buildOsgPairs();
    root->ref();
    status = root->getBound().valid() ? 0 : 1;
  }
  figure = double(peakKilobytes());
  return status;
}

[[maybe_unused]] const bool gProbeRun = []() {
  const char* probe = std::getenv(cProbeVariable);
  if (probe == nullptr)
    return false;
  double figure = -1.0;
  const int status = runProbe(probe, figure);
  std::printf("%.9g\n", figure);
  std::fflush(nullptr);
  _exit(status);
}();

// This program again, with the probe named: the figure it measured, or a negative value
// when it failed or its scene came out wrong.
double runProbeProcess(const char* probe)
{
  int channel[2];
  if (pipe(channel) != 0)
    return -1.0;
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    setenv(cProbeVariable, probe, 1);
    execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
    _exit(3);
  }
  close(channel[1]);
  std::string output;
  char buffer[64];
  ssize_t got = 0;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, std::size_t(got));
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1.0;
  // The figure is the probe's last line (the libraries' start may print before it).
  while (!output.empty() && output.back() == '\n')
    output.pop_back();
  const std::size_t lineStart = output.rfind('\n');
  const double figure = std::strtod(output.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1), nullptr);
  return figure > 0.0 ? figure : -1.0;
}

// One process per iteration: its step's time is the iteration's.
void timedInItsOwnProcess(benchmark::State& state, const char* probe)
{
  for (auto _ : state) {
    const double seconds = runProbeProcess(probe);
    if (seconds < 0.0) {
      state.SkipWithError("the timed process failed, or its scene came out wrong");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void peakMemory(benchmark::State& state, const char* probe)
{
  double peak = 0.0;
  for (auto _ : state) {
    peak = runProbeProcess(probe) / 1024.0;
    if (peak < 0.0)
      state.SkipWithError("the probe process failed");
  }
  state.counters["peak_MB"] = peak;
}

void ovTreeBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-build-ours");
}

void osgTreeBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-build-osg");
}

void ovTreeFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-bound-ours");
}

void osgTreeFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-bound-osg");
}

void ovTreeVisitEveryNode(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-visit-ours");
}

void osgTreeVisitEveryNode(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-visit-osg");
}

void ovTreeDestroy(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-destroy-ours");
}

void osgTreeDestroy(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:tree-destroy-osg");
}

void ovPairsBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:pairs-build-ours");
}

void osgPairsBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:pairs-build-osg");
}

void ovPairsFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:pairs-bound-ours");
}

void osgPairsFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, "time:pairs-bound-osg");
}

void ovStartMemory(benchmark::State& state)
{
  peakMemory(state, "start-ours");
}

void osgStartMemory(benchmark::State& state)
{
  peakMemory(state, "start-osg");
}

void ovTreeMemory(benchmark::State& state)
{
  peakMemory(state, "tree-ours");
}

void osgTreeMemory(benchmark::State& state)
{
  peakMemory(state, "tree-osg");
}

void ovPairsMemory(benchmark::State& state)
{
  peakMemory(state, "pairs-ours");
}

void osgPairsMemory(benchmark::State& state)
{
  peakMemory(state, "pairs-osg");
}

} // namespace

BENCHMARK(ovTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeVisitEveryNode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeVisitEveryNode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeDestroy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeDestroy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovPairsBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(osgPairsBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ovPairsFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(osgPairsFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ovStartMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgStartMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ovTreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgTreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ovPairsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgPairsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
