// An enumeration set and read by name, one million times per iteration: "setMode" and
// "getMode" of a registered texture-coordinate generator called with field arguments against
// OpenSceneGraph's class interface on the property "Mode" of osg::TexGen
// (libopenscenegraph-dev; the build finds it and defines OV_BENCHMARK_WITH_OSG).
// Run both in one program, interleaved, on a loaded machine:
//   OvScene_ResourcePackage_Benchmarks --benchmark_filter=TexGenMode
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef OV_BENCHMARK_WITH_OSG
#include <osg/TexGen>
#include <osg/ref_ptr>
#include <osgDB/ClassInterface>
#endif

namespace {

constexpr int cCallsPerIteration = 1000000;

void setAndGetTexGenModeByName(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvTextureCoordinateGenerator");
  OvFoundation::OvObject* object = type != nullptr ? OvFoundation::OvObject::create(*type) : nullptr;
  if (object == nullptr) {
    state.SkipWithError("OvTextureCoordinateGenerator is not registered");
    return;
  }
  // Names and argument fields are kept between calls, as OpenSceneGraph's caller keeps its
  // property name; the methods are still looked up by name on every call.
  const std::string setName = "setMode";
  const std::string getName = "getMode";
  std::vector<OvFoundation::OvField> setArguments = {OvFoundation::OvField(int32_t(0)), OvFoundation::OvField(0u)};
  const std::vector<OvFoundation::OvField> getArguments = {OvFoundation::OvField(0u)};
  OvFoundation::OvField mode;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < cCallsPerIteration; ++i) {
      const OvFoundation::OvMethod* setMode = object->getObjectType().getMethod(setName);
      const OvFoundation::OvMethod* getMode = object->getObjectType().getMethod(getName);
      setArguments[0] = OvFoundation::OvField(static_cast<int32_t>(i % 5));
      if (setMode == nullptr || getMode == nullptr || !setMode->invoke(object, setArguments) ||
          !getMode->invoke(object, mode, getArguments)) {
        state.SkipWithError("the generator refused the mode");
        break;
      }
      sum += mode.toInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cCallsPerIteration);
  object->destroy();
}
BENCHMARK(setAndGetTexGenModeByName)->Unit(benchmark::kMillisecond);

#ifdef OV_BENCHMARK_WITH_OSG
void setAndGetTexGenModeWithOsgClassInterface(benchmark::State& state)
{
  osg::ref_ptr<osg::TexGen> texGen = new osg::TexGen;
  osgDB::ClassInterface classInterface;
  const std::string name = "Mode";
  const int modes[] = {osg::TexGen::OBJECT_LINEAR, osg::TexGen::EYE_LINEAR, osg::TexGen::SPHERE_MAP,
                       osg::TexGen::NORMAL_MAP, osg::TexGen::REFLECTION_MAP};
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < cCallsPerIteration; ++i) {
      int read = 0;
      if (!classInterface.setProperty(texGen.get(), name, modes[i % 5]) ||
          !classInterface.getProperty(texGen.get(), name, read)) {
        state.SkipWithError("osg::TexGen refused the property");
        break;
      }
      sum += read;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * cCallsPerIteration);
}
BENCHMARK(setAndGetTexGenModeWithOsgClassInterface)->Unit(benchmark::kMillisecond);
#endif

} // namespace
