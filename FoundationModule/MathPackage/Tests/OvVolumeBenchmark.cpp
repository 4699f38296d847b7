// Culling and bounds throughput: what the scene library does to every node of every frame.
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvSphere.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace OvFoundation;

namespace {

// Shared by the generator and the item counts, so the reported rates stay right if the number
// changes.
const int cNbVolumes = 1000000;

// A perspective frustum looking down -z, near 1 and far 1000, slot order near, far, left,
// right, bottom, top.
OvFrustum<double> makeViewFrustum()
{
  const double n = 1.0;
  const double f = 1000.0;
  // Each plane is a normal pointing into the frustum plus an offset, with points on it satisfying
  // normal · p = offset. The near plane holds at -z = 1 and the far one at z = -1000. With n = 1
  // the sides open at 45 degrees.
  const OvPlane<double> planes[6] = {OvPlane<double>(0, 0, -1, n), OvPlane<double>(0, 0, 1, -f),
                                     OvPlane<double>(n, 0, -1, 0), OvPlane<double>(-n, 0, -1, 0),
                                     OvPlane<double>(0, n, -1, 0), OvPlane<double>(0, -n, -1, 0)};
  return OvFrustum<double>(planes);
}

// Volumes spread around and through the frustum, so that every answer occurs.
std::vector<OvVec3<double>> makeCentres()
{
  std::vector<OvVec3<double>> centres;
  centres.reserve(cNbVolumes);
  // The fixed seed makes every call produce the same sequence, so runs are comparable.
  uint32_t state = 12345u;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits, the least random ones of such a generator, leaves 24 bits, and
    // dividing by 2^24 gives a value from 0 up to but not including 1.
    return double(state >> 8) / double(1u << 24);
  };
  // x and y span -600 to 600 and z runs from 0 down to -1100, so some centres lie beyond the far
  // plane or outside the sides.
  for (int i = 0; i < cNbVolumes; ++i)
    centres.emplace_back(next() * 1200.0 - 600.0, next() * 1200.0 - 600.0, -next() * 1100.0);
  return centres;
}

void BM_BoxAgainstFrustum(benchmark::State& state)
{
  const OvFrustum<double> frustum = makeViewFrustum();
  std::vector<OvBox<double>> boxes;
  boxes.reserve(cNbVolumes);
  // Building the boxes happens before the timed loop, so only the tests are measured.
  for (const OvVec3<double>& centre : makeCentres())
    boxes.emplace_back(centre, OvVec3<double>(4.0, 4.0, 4.0));
  for (auto _ : state) {
    int inside = 0;
    for (const OvBox<double>& box : boxes)
      inside += frustum.intersects(box) != eOutside;
    // Without this use of the count the compiler could drop the whole inner loop.
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * cNbVolumes);
}

void BM_SphereAgainstFrustum(benchmark::State& state)
{
  const OvFrustum<double> frustum = makeViewFrustum();
  std::vector<OvSphere<double>> spheres;
  spheres.reserve(cNbVolumes);
  for (const OvVec3<double>& centre : makeCentres())
    spheres.emplace_back(centre, 2.0);
  for (auto _ : state) {
    int inside = 0;
    for (const OvSphere<double>& sphere : spheres)
      inside += frustum.intersects(sphere) != eOutside;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * cNbVolumes);
}

void BM_BoxMerge(benchmark::State& state)
{
  std::vector<OvBox<double>> boxes;
  boxes.reserve(cNbVolumes);
  for (const OvVec3<double>& centre : makeCentres())
    boxes.emplace_back(centre, OvVec3<double>(1.0, 2.0, 3.0));
  for (auto _ : state) {
    // A fresh bound on each pass keeps the work equal; a kept one would already enclose every box
    // from the second pass on.
    OvBox<double> bound;
    for (const OvBox<double>& box : boxes)
      bound.merge(box);
    benchmark::DoNotOptimize(bound);
  }
  state.SetItemsProcessed(state.iterations() * cNbVolumes);
}

} // namespace

BENCHMARK(BM_BoxAgainstFrustum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereAgainstFrustum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxMerge)->Unit(benchmark::kMillisecond);
