#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "StreamPackage/OvK4TextStream.h"

#include <benchmark/benchmark.h>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <osgDB/Options>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

// A scene of 101,001 named transforms (a root, 1,000 groups under it, 100 nodes under each
// group) written to memory as a K4 text document and read back, against OpenSceneGraph's
// .osgt text of the same scene of osg::MatrixTransforms. Both sides check every name, child
// count and matrix of what they read, out of the timing; the counter "document bytes" is the
// size of the text, the figure the two formats are compared by. The .osgt side runs twice: at
// its default precision (six significant digits, matrices checked to that) and with every digit
// ("PRECISION 17"), the digits a K4 document keeps; its reader then brings the matrices back to
// within a few units in the last place, where ours brings them back exactly. Every frame is a rotation and
// a translation; every hundredth node of ours turns about a centre of its own, which the
// other side's matrix transform has no room for.

namespace {

const unsigned cGroups = 1000;
const unsigned cNodesPerGroup = 100;

// The frame of a group (level 1) or a node (level 2) at the given place among its siblings,
// element (row, column) acting on column vectors: a rotation about Z for a group, about X
// for a node, then the translation.
double frameElement(unsigned level, unsigned place, unsigned row, unsigned column)
{
  const double angle = level == 1 ? 0.001 * place : 0.1 * (place + 1);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double translation[3] = {level == 1 ? 1000.0 * place : 0.0, level == 1 ? 10.0 : 100.0 * place,
                                 level == 1 ? 0.0 : 5.0};
  if (column == 3)
    return row < 3 ? translation[row] : 1.0;
  if (row == 3)
    return 0.0;
  // The two axes that turn: X and Y for a group, Y and Z for a node.
  const unsigned first = level == 1 ? 0 : 1;
  const unsigned second = first + 1;
  if (row == column)
    return row == first || row == second ? c : 1.0;
  if (row == first && column == second)
    return -s;
  if (row == second && column == first)
    return s;
  return 0.0;
}

std::string nameOf(unsigned level, unsigned group, unsigned node)
{
  if (level == 0)
    return "root";
  if (level == 1)
    return "group" + std::to_string(group);
  return "node" + std::to_string(group * cNodesPerGroup + node);
}

OvFoundation::OvVec3<double> centerOf(unsigned level, unsigned node)
{
  return level == 2 && node % 100 == 0 ? OvFoundation::OvVec3<double>(1.0, 2.0, 3.0)
                                       : OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
}

OvScene::OvTransformNode* makeOvTransform(unsigned level, unsigned group, unsigned node)
{
  OvScene::OvTransformNode* transform = OvScene::OvTransformNode::create();
  transform->setName(nameOf(level, group, node));
  if (level > 0) {
    OvFoundation::OvMat4<double> frame;
    const unsigned place = level == 1 ? group : node;
    for (unsigned row = 0; row < 4; ++row)
      for (unsigned column = 0; column < 4; ++column)
        frame(row, column) = frameElement(level, place, row, column);
    transform->setLocalFrame(frame, centerOf(level, node));
  }
  return transform;
}

OvScene::OvTransformNode* makeOvScene()
{
  OvScene::OvTransformNode* root = makeOvTransform(0, 0, 0);
  for (unsigned group = 0; group < cGroups; ++group) {
    OvScene::OvTransformNode* parent = makeOvTransform(1, group, 0);
    for (unsigned node = 0; node < cNodesPerGroup; ++node)
      parent->insertChild(makeOvTransform(2, group, node), ~0u);
    root->insertChild(parent, ~0u);
  }
  return root;
}

// What differs between a transform read back and the one written at that place; empty when
// they agree. A K4 document keeps every digit: the frames must come back exactly.
std::string ovDifferenceOf(const OvScene::OvNodeInterface* read, unsigned level, unsigned group, unsigned node)
{
  const OvScene::OvTransformNode* transform = dynamic_cast<const OvScene::OvTransformNode*>(read);
  const std::string name = nameOf(level, group, node);
  if (!transform)
    return name + ": class";
  if (transform->getName() != name)
    return name + ": name \"" + transform->getName() + "\"";
  const unsigned children = level == 0 ? cGroups : level == 1 ? cNodesPerGroup : 0;
  if (transform->getNbChildren() != children)
    return name + ": children";
  if (level > 0) {
    const unsigned place = level == 1 ? group : node;
    const OvFoundation::OvMat4<double>& frame = transform->getLocalFrame();
    for (unsigned row = 0; row < 4; ++row)
      for (unsigned column = 0; column < 4; ++column)
        if (frame(row, column) != frameElement(level, place, row, column))
          return name + ": frame element " + std::to_string(row) + "," + std::to_string(column);
    if (transform->getCenter() != centerOf(level, node))
      return name + ": centre";
  }
  for (unsigned child = 0; child < children; ++child) {
    const std::string difference = level == 0 ? ovDifferenceOf(transform->getChild(child), 1, child, 0)
                                              : ovDifferenceOf(transform->getChild(child), 2, group, child);
    if (!difference.empty())
      return difference;
  }
  return std::string();
}

OvScene::OvTransformNode& ovScene()
{
  OvGraphics::Testing::startBenchmarkLibrary();
  static OvScene::OvTransformNode* scene = makeOvScene();
  return *scene;
}

std::string writeOva()
{
  std::stringbuf buffer;
  OvFoundation::OvK4TextStream stream(&buffer);
  const std::vector<const OvFoundation::OvObject*> roots = {&ovScene()};
  if (!stream.save("", roots))
    return std::string();
  return buffer.str();
}

void ovaSceneWrite(benchmark::State& state)
{
  ovScene();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = writeOva();
    if (text.empty())
      state.SkipWithError("the scene was not saved");
    bytes = text.size();
  }
  state.counters["document bytes"] = double(bytes);
}

void ovaSceneRead(benchmark::State& state)
{
  const std::string text = writeOva();
  for (auto _ : state) {
    state.PauseTiming();
    std::stringbuf buffer(text, std::ios_base::in);
    state.ResumeTiming();
    std::vector<OvFoundation::OvObject*> objects;
    {
      OvFoundation::OvK4TextStream stream(&buffer);
      stream.load("", objects, nullptr);
    }
    state.PauseTiming();
    const std::string difference =
        objects.size() == 1 ? ovDifferenceOf(OvScene::OvNodeInterface::cast(objects[0]), 0, 0, 0) : "the roots";
    for (OvFoundation::OvObject* object : objects)
      if (object)
        object->destroy();
    if (!difference.empty()) {
      state.SkipWithError(("the scene did not read back: " + difference).c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.counters["document bytes"] = double(text.size());
}

osg::ref_ptr<osg::MatrixTransform> makeOsgTransform(unsigned level, unsigned group, unsigned node)
{
  osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform;
  transform->setName(nameOf(level, group, node));
  if (level > 0) {
    // OpenSceneGraph's matrices act on row vectors: its (column, row) is our (row, column).
    osg::Matrixd frame;
    const unsigned place = level == 1 ? group : node;
    for (unsigned row = 0; row < 4; ++row)
      for (unsigned column = 0; column < 4; ++column)
        frame(column, row) = frameElement(level, place, row, column);
    transform->setMatrix(frame);
  }
  return transform;
}

osg::MatrixTransform& osgScene()
{
  static osg::ref_ptr<osg::MatrixTransform> scene = [] {
    osg::ref_ptr<osg::MatrixTransform> root = makeOsgTransform(0, 0, 0);
    for (unsigned group = 0; group < cGroups; ++group) {
      osg::ref_ptr<osg::MatrixTransform> parent = makeOsgTransform(1, group, 0);
      for (unsigned node = 0; node < cNodesPerGroup; ++node)
        parent->addChild(makeOsgTransform(2, group, node));
      root->addChild(parent);
    }
    return root;
  }();
  return *scene;
}

// At its default precision the .osgt text rounds its numbers to six significant digits; with
// every digit (exact true) its reader comes within a few units in the last place.
std::string osgDifferenceOf(const osg::Node* read, unsigned level, unsigned group, unsigned node, bool exact)
{
  const osg::MatrixTransform* transform = dynamic_cast<const osg::MatrixTransform*>(read);
  const std::string name = nameOf(level, group, node);
  if (!transform)
    return name + ": class";
  if (transform->getName() != name)
    return name + ": name";
  const unsigned children = level == 0 ? cGroups : level == 1 ? cNodesPerGroup : 0;
  if (transform->getNumChildren() != children)
    return name + ": children";
  if (level > 0) {
    const unsigned place = level == 1 ? group : node;
    for (unsigned row = 0; row < 4; ++row)
      for (unsigned column = 0; column < 4; ++column) {
        const double expected = frameElement(level, place, row, column);
        const double tolerance = (exact ? 1e-15 : 1e-5) * std::max(1.0, std::abs(expected));
        if (std::abs(transform->getMatrix()(column, row) - expected) > tolerance)
          return name + ": matrix element " + std::to_string(row) + "," + std::to_string(column);
      }
  }
  for (unsigned child = 0; child < children; ++child) {
    const std::string difference = level == 0 ? osgDifferenceOf(transform->getChild(child), 1, child, 0, exact)
                                              : osgDifferenceOf(transform->getChild(child), 2, group, child, exact);
    if (!difference.empty())
      return difference;
  }
  return std::string();
}

// digits: 0 for the default precision, 17 for every digit of a double.
osgDB::ReaderWriter* osgtReaderWriter(osg::ref_ptr<osgDB::Options>& options, int digits)
{
  options = new osgDB::Options(digits > 0 ? "PRECISION " + std::to_string(digits) : std::string());
  options->setPluginStringData("fileType", "Ascii");
  return osgDB::Registry::instance()->getReaderWriterForExtension("osgt");
}

std::string writeOsgt(osgDB::ReaderWriter* writer, const osgDB::Options* options)
{
  std::ostringstream stream(std::ios::out | std::ios::binary);
  if (!writer || !writer->writeNode(osgScene(), stream, options).success())
    return std::string();
  return stream.str();
}

void osgtSceneWrite(benchmark::State& state, int digits)
{
  osg::ref_ptr<osgDB::Options> options;
  osgDB::ReaderWriter* writer = osgtReaderWriter(options, digits);
  osgScene();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = writeOsgt(writer, options.get());
    if (text.empty())
      state.SkipWithError("OpenSceneGraph did not write the scene");
    bytes = text.size();
  }
  state.counters["document bytes"] = double(bytes);
}

void osgtSceneRead(benchmark::State& state, int digits)
{
  osg::ref_ptr<osgDB::Options> options;
  osgDB::ReaderWriter* reader = osgtReaderWriter(options, digits);
  const std::string text = writeOsgt(reader, options.get());
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream stream(text, std::ios::in | std::ios::binary);
    state.ResumeTiming();
    osg::ref_ptr<osg::Node> read = reader ? reader->readNode(stream, options.get()).getNode() : nullptr;
    state.PauseTiming();
    const std::string difference = osgDifferenceOf(read.get(), 0, 0, 0, digits >= 17);
    read = nullptr;
    if (!difference.empty()) {
      state.SkipWithError(("OpenSceneGraph did not read the scene back: " + difference).c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.counters["document bytes"] = double(text.size());
}

} // namespace

BENCHMARK(ovaSceneWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(osgtSceneWrite, sixDigits, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(osgtSceneWrite, everyDigit, 17)->Unit(benchmark::kMillisecond);
BENCHMARK(ovaSceneRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(osgtSceneRead, sixDigits, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(osgtSceneRead, everyDigit, 17)->Unit(benchmark::kMillisecond);
