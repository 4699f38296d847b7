#include "MeshPackage/OvMeshExtrusion.h"
#include "MeshPackage/OvMeshSphere.h"

#include <cmath>

#include <benchmark/benchmark.h>

using namespace OvFoundation;
using namespace OvGraphics;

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

// A helix of 1,000 spine points swept with a closed 16-point section, normals smoothed.
void spineExtrusion(benchmark::State& state)
{
  std::vector<OvVec3<float>> spine;
  for (int i = 0; i < 1000; ++i)
    spine.push_back(OvVec3<float>(std::cos(i * 0.05f) * 10, i * 0.02f, std::sin(i * 0.05f) * 10));
  std::vector<OvVec2<float>> section;
  for (int k = 0; k <= 16; ++k)
    section.push_back(OvVec2<float>(std::cos(k * 0.3926991f), std::sin(k * 0.3926991f)));
  for (auto _ : state) {
    OvMesh_<float> mesh;
    benchmark::DoNotOptimize(createExtrusion(mesh, spine, section, {}, {}, 0.7f, OvMeshCaps(eBeginCap | eEndCap)));
  }
}

} // namespace

BENCHMARK(spineExtrusion)->Name("Shapes/SpineExtrusion/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(geodesicSphere)->Name("Shapes/GeodesicSphere")->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(sphere)->Name("Shapes/Sphere/128x64")->Unit(benchmark::kMillisecond);
