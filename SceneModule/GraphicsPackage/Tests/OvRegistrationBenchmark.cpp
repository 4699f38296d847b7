// A float attribute set and read by name: "ReferenceValue" of a registered alpha function
// against OpenSceneGraph's class interface on the same property of osg::AlphaFunc
// (libopenscenegraph-dev; the build finds it and defines OV_BENCHMARK_WITH_OSG).
// Run both in one program, interleaved, on a loaded machine:
//   OvScene_GraphicsPackage_Benchmarks --benchmark_filter=ReferenceValue
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvType.h"

#include <benchmark/benchmark.h>

#ifdef OV_BENCHMARK_WITH_OSG
#include <osg/AlphaFunc>
#include <osg/ref_ptr>
#include <osgDB/ClassInterface>
#endif

namespace {

void setAndReadReferenceValueByName(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvFoundation::OvObject* object = OvFoundation::OvObject::create(*OvFoundation::OvType::getType("OvAlphaFunction"));
  if (object == nullptr) {
    state.SkipWithError("OvAlphaFunction is not registered");
    return;
  }
  const std::string name = "ReferenceValue";
  OvFoundation::OvField read;
  float value = 0.0f;
  for (auto _ : state) {
    value += 0.25f;
    if (!object->setAttributeValue(name, OvFoundation::OvField(value)) || !object->getAttributeValue(name, read)) {
      state.SkipWithError("the attribute refused the value");
      break;
    }
    benchmark::DoNotOptimize(read.toDouble());
  }
  state.SetItemsProcessed(state.iterations());
  object->destroy();
}
BENCHMARK(setAndReadReferenceValueByName);

#ifdef OV_BENCHMARK_WITH_OSG
void setAndReadReferenceValueWithOsgClassInterface(benchmark::State& state)
{
  osg::ref_ptr<osg::AlphaFunc> alpha = new osg::AlphaFunc;
  osgDB::ClassInterface classInterface;
  const std::string name = "ReferenceValue";
  float value = 0.0f;
  float read = 0.0f;
  for (auto _ : state) {
    value += 0.25f;
    if (!classInterface.setProperty(alpha.get(), name, value) || !classInterface.getProperty(alpha.get(), name, read)) {
      state.SkipWithError("osg::AlphaFunc refused the property");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(setAndReadReferenceValueWithOsgClassInterface);
#endif

} // namespace
