#include "MeshPackage/OvMeshSphere.h"

#include <benchmark/benchmark.h>

using namespace OvFoundation;

namespace {

// Every edge midpoint is found again by a scan of all points so far: quadratic in the point count.
void geodesicSphere(benchmark::State& state)
{
  const unsigned int level = static_cast<unsigned int>(state.range(0));
  unsigned int points = 0;
  for (auto _ : state)
    points = createGeodesicSphere(1.0f, level).getNbVertices();
  state.counters["vertices"] = points;
}

void sphere(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(createSphere(1.0f, 128, 64, true).getNbVertices());
}

} // namespace

BENCHMARK(geodesicSphere)->Name("Shapes/GeodesicSphere")->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(sphere)->Name("Shapes/Sphere/128x64")->Unit(benchmark::kMillisecond);
