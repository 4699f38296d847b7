/*
 * Times three triangulators on the same 10000-corner star, so that their figures can be compared.
 * Each benchmark builds its points before the timed loop and reuses one triangulator through it,
 * so generating the star is not measured. After the loop, the triangle count of the last run is
 * reported as a counter beside the time.
 */
#include "MeshPackage/OvEarClippingTriangulator.h"
#include "MeshPackage/OvTessTriangulator.h"
#include "MeshPackage/OvTriangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

// A star of n vertices: every other vertex pulled in, so that half the corners are reflex. Its
// radius keeps the flattest ears above the ear-clipping tolerance.
std::vector<OvVec3<double>> star(unsigned int n)
{
  std::vector<OvVec3<double>> points;
  for (unsigned int i = 0; i < n; ++i) {
    const double angle = 6.283185307179586 * i / n;
    // An even n keeps the radii alternating across the wrap; an odd n would put two 1000 radii
    // side by side, at n - 1 and 0.
    const double radius = i % 2 == 0 ? 1000.0 : 800.0;
    points.push_back(OvVec3<double>(radius * std::cos(angle), radius * std::sin(angle), 0.0));
  }
  return points;
}

const unsigned int cVertices = 10000;

void glu(benchmark::State& state)
{
  std::vector<OvVec2<float>> points;
  for (const OvVec3<double>& p : star(cVertices))
    points.push_back(OvVec2<float>(float(p.x), float(p.y)));
  OvGLUTriangulator<float, OvVec2<float>, OvPermutation01> triangulator;
  for (auto _ : state) {
    triangulator.setVertices(points);
    // The result is only kept from being optimized away, not checked.
    benchmark::DoNotOptimize(triangulator.triangulate());
  }
  state.counters["triangles"] = double(triangulator.getTriangles().size());
}

void tess(benchmark::State& state)
{
  const std::vector<OvVec3<double>> points = star(cVertices);
  // The star lies in z = 0 and runs counter-clockwise, so its normal is +z.
  const OvVec3<double> normal(0, 0, 1);
  OvTessTriangulator triangulator;
  for (auto _ : state) {
    // Contours are added rather than replaced, hence the clear before each one.
    triangulator.clear();
    triangulator.addContour(points);
    benchmark::DoNotOptimize(triangulator.triangulate(OvTessTriangulator::eWindingOdd, &normal, true, true));
  }
  state.counters["triangles"] = double(triangulator.getOutputIndices().size() / 3);
}

void earClipping(benchmark::State& state)
{
  std::vector<OvVec3<float>> points;
  for (const OvVec3<double>& p : star(cVertices))
    points.push_back(OvVec3<float>(float(p.x), float(p.y), 0.0f));
  OvEarClippingTriangulator triangulator;
  for (auto _ : state)
    benchmark::DoNotOptimize(triangulator.triangulate(points));
  // A star cut whole gives 10000 - 2 = 9998 triangles; fewer means clipping stopped early.
  state.counters["triangles"] = double(triangulator.getIndices().size() / 3);
}

} // namespace

// The 10000 in these names is plain text, to be changed together with cVertices.
BENCHMARK(glu)->Name("Triangulate/GLU/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(tess)->Name("Triangulate/Tessellation/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(earClipping)->Name("Triangulate/EarClipping/10000")->Unit(benchmark::kMillisecond);
