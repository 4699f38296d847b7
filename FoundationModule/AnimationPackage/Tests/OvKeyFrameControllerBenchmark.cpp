// One animation tick at scale: every controller evaluates its keys at the tick's time and
// writes the value into its target's attribute.
#include "OvControllerTestSupport.h"

#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace OvControllerTesting;

namespace {

const int cNbControllers = 10000;
const int cNbKeys = 10000;

void updateControllersPerTick(benchmark::State& state)
{
  OvFoundation::Engine::initialize();
  OvAnimatedProbe::initializeType();
  {
    std::vector<OvAnimatedProbe> probes(cNbControllers);
    std::vector<std::unique_ptr<OvFloatLinearController>> controllers;
    controllers.reserve(cNbControllers);
    for (int c = 0; c < cNbControllers; ++c) {
      auto* evaluator = new OvLinearEvaluator<float, float>();
      for (int k = 0; k < cNbKeys; ++k)
        evaluator->addKeyFrame({float(k), float((k * 7 + c) % 100)});
      controllers.emplace_back(new OvFloatLinearController(&probes[c], "Intensity", evaluator));
    }
    // The first evaluation sorts each evaluator's keys once; that is set-up, not a tick.
    for (auto& controller : controllers)
      controller->update(0.0f);
    // Ticks walk forward through the key range as an animation does, 60 ticks a second.
    float time = 0.0f;
    for (auto _ : state) {
      for (auto& controller : controllers)
        controller->update(time);
      time += 1.0f / 60.0f;
      if (time > float(cNbKeys))
        time = 0.0f;
    }
    state.counters["updates/s"] =
        benchmark::Counter(double(cNbControllers) * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(probes.front().mIntensity);
  }
  OvAnimatedProbe::finalizeType();
  OvFoundation::Engine::finalize();
}

} // namespace

BENCHMARK(updateControllersPerTick)->Unit(benchmark::kMillisecond);
