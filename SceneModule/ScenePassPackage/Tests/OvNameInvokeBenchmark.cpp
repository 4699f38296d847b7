// One million "setName" calls through OvMethod::invoke on a registered scene object (a decal
// manager, found by its type's name) against OpenSceneGraph's osgDB::ClassInterface setting
// the "Name" property of an osg::Node (libopenscenegraph-dev, benchmark program only). Both
// sides keep their names and argument values between calls and check the name at the end.
// Run both in one program, interleaved, on a loaded machine:
//   OvScene_ScenePassPackage_Benchmarks --benchmark_filter=SetName
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ScenePassPackage/OvDecalManager.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"

#include <benchmark/benchmark.h>

#include <osg/Node>
#include <osg/ref_ptr>
#include <osgDB/ClassInterface>

#include <string>
#include <vector>

namespace {

constexpr int cCallsPerIteration = 1000000;
const std::vector<std::string> cNames = {"left wing", "right wing", "tail", "a rather longer name for a node"};

void invokeSetNameThroughTheType(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvDecalManager");
  OvFoundation::OvObject* object = type != nullptr ? OvFoundation::OvObject::create(*type) : nullptr;
  const OvFoundation::OvMethod* setName = type != nullptr ? type->getMethod("setName") : nullptr;
  if (object == nullptr || setName == nullptr) {
    state.SkipWithError("OvDecalManager or its \"setName\" is not registered");
    return;
  }
  std::vector<std::vector<OvFoundation::OvField>> arguments;
  for (const std::string& name : cNames)
    arguments.push_back({OvFoundation::OvField(name)});
  OvFoundation::OvField result;
  for (auto _ : state) {
    for (int i = 0; i < cCallsPerIteration; ++i) {
      if (!setName->invoke(object, result, arguments[i % cNames.size()])) {
        state.SkipWithError("\"setName\" refused its argument");
        break;
      }
    }
    if (OvScene::OvDecalManager::cast(object)->getName() != cNames[(cCallsPerIteration - 1) % cNames.size()]) {
      state.SkipWithError("the manager does not hold the last name");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * cCallsPerIteration);
  object->destroy();
}
BENCHMARK(invokeSetNameThroughTheType)->Unit(benchmark::kMillisecond);

void osgClassInterfaceSetName(benchmark::State& state)
{
  osg::ref_ptr<osg::Node> node = new osg::Node;
  osgDB::ClassInterface classInterface;
  const std::string property = "Name";
  for (auto _ : state) {
    for (int i = 0; i < cCallsPerIteration; ++i) {
      if (!classInterface.setProperty(node.get(), property, cNames[i % cNames.size()])) {
        state.SkipWithError("osg::Node refused the name");
        break;
      }
    }
    if (node->getName() != cNames[(cCallsPerIteration - 1) % cNames.size()]) {
      state.SkipWithError("the node does not hold the last name");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * cCallsPerIteration);
}
BENCHMARK(osgClassInterfaceSetName)->Unit(benchmark::kMillisecond);

} // namespace
