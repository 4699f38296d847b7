/*
 * Times the mesh tools' triangle reordering and strip building, with meshoptimizer run on the same
 * meshes as the yardstick. Four meshes are built on first use and then shared read-only; a
 * benchmark picks one by its first argument and fetches it before the timed loop, so that building
 * it does not count. The tools that work on an OvPrimitive get a fresh one per iteration, made and
 * destroyed with the timer paused, while the others work on plain index arrays. After the loop a
 * quality counter is taken from the last result: misses per triangle for reordering, index count
 * for strips.
 */
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "MeshToolsPackage/OvPrimitiveStrips.h"
#include "MeshToolsPackage/OvTootlelizer.h"
#include "MeshToolsPackage/OvVertexCacheKit.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using namespace OvGraphics;

namespace {

// About 200,000 triangles each, in shuffled order: a flat grid and a UV sphere.
struct OptimisationMesh
{
  std::vector<float> mPositions;
  std::vector<uint32_t> mIndices;
  uint32_t vertices() const { return uint32_t(mPositions.size() / 3); }
};

// Moves whole triangles and keeps the corner order within each, so the winding survives. Positions
// are not touched, so the vertex numbers stay valid.
void shuffleOptimisationMesh(OptimisationMesh& mesh)
{
  std::vector<uint32_t> order(mesh.mIndices.size() / 3);
  std::iota(order.begin(), order.end(), 0u);
  // The fixed seed gives the same order in every run with the same standard library, which keeps
  // miss ratios comparable between runs.
  std::mt19937 random(2026);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<uint32_t> shuffled;
  shuffled.reserve(mesh.mIndices.size());
  for (uint32_t t : order)
    shuffled.insert(shuffled.end(), mesh.mIndices.begin() + 3 * t, mesh.mIndices.begin() + 3 * t + 3);
  mesh.mIndices.swap(shuffled);
}

const OptimisationMesh& optimisationGrid()
{
  // The lambda runs once, on the first call; later calls return the same object, so the reference
  // stays valid for the rest of the program.
  static OptimisationMesh mesh = [] {
    OptimisationMesh m;
    // Gives 317 x 317 = 100,489 vertices and 316 x 316 x 2 = 199,712 triangles.
    const unsigned side = 316;
    for (unsigned y = 0; y <= side; ++y)
      for (unsigned x = 0; x <= side; ++x)
        m.mPositions.insert(m.mPositions.end(), {float(x), float(y), 0.0f});
    for (unsigned y = 0; y < side; ++y)
      for (unsigned x = 0; x < side; ++x) {
        // A row holds side + 1 = 317 vertices. The quad at v = 0 becomes the triangles 0, 1, 318
        // and 0, 318, 317, which share the diagonal.
        const uint32_t v = y * (side + 1) + x;
        m.mIndices.insert(m.mIndices.end(), {v, v + 1, v + side + 2, v, v + side + 2, v + side + 1});
      }
    shuffleOptimisationMesh(m);
    return m;
  }();
  return mesh;
}

const OptimisationMesh& optimisationSphere()
{
  static OptimisationMesh mesh = [] {
    OptimisationMesh m;
    const unsigned slices = 500, stacks = 201;
    // Both loops include their upper bound: 202 x 501 = 101,202 vertices. The first and last
    // column of a row share a place but not an index, so no triangle pair shares vertices across
    // that seam.
    for (unsigned j = 0; j <= stacks; ++j)
      for (unsigned i = 0; i <= slices; ++i) {
        // The multiplication comes first and makes the division a floating-point one; j / stacks
        // on its own would be an integer division and give 0 for every row but the last.
        const double theta = M_PI * j / stacks, phi = 2.0 * M_PI * i / slices;
        m.mPositions.insert(m.mPositions.end(), {float(std::sin(theta) * std::cos(phi)),
                                                 float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))});
      }
    for (unsigned j = 0; j < stacks; ++j)
      for (unsigned i = 0; i < slices; ++i) {
        // a and b lie on row j, c and d below them on row j + 1. For j = 1, i = 0 they are 501,
        // 502, 1002 and 1003.
        const uint32_t a = j * (slices + 1) + i, b = a + 1, c = a + slices + 1, d = c + 1;
        // On the first row a and b both sit on the pole, and on the last row c and d do, so the
        // triangle using both is left out. That leaves 500 x (200 + 200) = 200,000 triangles.
        if (j > 0)
          m.mIndices.insert(m.mIndices.end(), {a, c, b});
        if (j + 1 < stacks)
          m.mIndices.insert(m.mIndices.end(), {b, c, d});
      }
    shuffleOptimisationMesh(m);
    return m;
  }();
  return mesh;
}

// Regular meshes in the order they were made (rows of quads): a twisted blade of 24 x 2,000
// vertices and a torus of 400 x 100 quads, closed in both directions.
const OptimisationMesh& optimisationBlade()
{
  static OptimisationMesh mesh = [] {
    OptimisationMesh m;
    const unsigned across = 24, along = 2000;
    for (unsigned j = 0; j < along; ++j)
      for (unsigned i = 0; i < across; ++i) {
        // u spans -0.5 to 0.5 because it divides by across - 1; t divides by along and so ends at
        // 0.9995, just short of the full twist.
        const double t = double(j) / along, u = double(i) / (across - 1) - 0.5, twist = 1.5 * t;
        m.mPositions.insert(m.mPositions.end(),
                            {float(u * std::cos(twist)), float(u * std::sin(twist)), float(10.0 * t)});
      }
    // A row of 24 vertices does not fit a 16-entry FIFO cache, so the next row finds nothing left
    // of it: 48 misses for 46 triangles, a ratio of about 1.04 before any reordering.
    for (unsigned j = 0; j + 1 < along; ++j)
      for (unsigned i = 0; i + 1 < across; ++i) {
        const uint32_t a = j * across + i, b = a + 1, c = a + across, d = c + 1;
        m.mIndices.insert(m.mIndices.end(), {a, b, d, a, d, c});
      }
    return m;
  }();
  return mesh;
}

const OptimisationMesh& optimisationTorus()
{
  static OptimisationMesh mesh = [] {
    OptimisationMesh m;
    const unsigned ring = 400, tube = 100;
    for (unsigned j = 0; j < ring; ++j)
      for (unsigned i = 0; i < tube; ++i) {
        const double phi = 2.0 * M_PI * j / ring, theta = 2.0 * M_PI * i / tube;
        const double r = 3.0 + std::cos(theta);
        m.mPositions.insert(m.mPositions.end(),
                            {float(r * std::cos(phi)), float(r * std::sin(phi)), float(std::sin(theta))});
      }
    for (unsigned j = 0; j < ring; ++j)
      for (unsigned i = 0; i < tube; ++i) {
        // The modulo joins the last column to the first: for j = 0, i = 99 the corners are a = 99,
        // b = 0, c = 199, d = 100. No position is stored twice, unlike at the sphere's seam.
        const uint32_t a = j * tube + i, b = j * tube + (i + 1) % tube;
        const uint32_t c = ((j + 1) % ring) * tube + i, d = ((j + 1) % ring) * tube + (i + 1) % tube;
        m.mIndices.insert(m.mIndices.end(), {a, b, d, a, d, c});
      }
    return m;
  }();
  return mesh;
}

// 0: the shuffled grid, 1: the shuffled sphere, 2: the blade, 3: the torus.
const OptimisationMesh& optimisationMesh(int64_t which)
{
  // Every value other than 0, 1 and 2 selects the torus.
  switch (which) {
  case 0:
    return optimisationGrid();
  case 1:
    return optimisationSphere();
  case 2:
    return optimisationBlade();
  default:
    return optimisationTorus();
  }
}

// Builds an indexed triangle list with 32-bit indices. The caller has to release it with
// destroy(true), and the benchmark library must have been started before.
OvPrimitive* optimisationPrimitive(const OptimisationMesh& mesh)
{
  OvPrimitive* primitive = OvPrimitive::create();
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3f"), mesh.vertices(), false);
  vertices->setVertices(0, mesh.mPositions.data(), mesh.vertices());
  primitive->setVertexBuffer(vertices);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, uint32_t(mesh.mIndices.size()), false);
  indices->setIndices(0, mesh.mIndices.data(), uint32_t(mesh.mIndices.size()));
  primitive->setIndexBuffer(indices);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(mesh.mIndices.size())), 0);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

// Reads the current order back out of a primitive, which must have an index buffer.
std::vector<uint32_t> optimisationIndices(const OvPrimitive& primitive)
{
  const OvIndexBuffer* buffer = primitive.getIndexBuffer();
  std::vector<uint32_t> indices(buffer->getNbIndices());
  for (uint32_t i = 0; i < indices.size(); ++i)
    indices[i] = buffer->getIndex(i);
  return indices;
}

// Misses per triangle of a 16-entry FIFO cache, by the kit's measure and by meshoptimizer's.
void setMissCounters(benchmark::State& state, const std::vector<uint32_t>& indices, uint32_t vertices)
{
  // The kit takes a triangle count where meshoptimizer takes an index count, hence the division by
  // 3 here only. The ratio is at most 3, when every corner misses.
  state.counters["acmr"] =
      OvVertexCacheKit::measureCacheMissRatio(indices.data(), uint32_t(indices.size() / 3), vertices, 16);
  // The two zeros switch off meshoptimizer's grouping into warps and primitive groups, which
  // leaves a plain FIFO like the kit's.
  state.counters["acmr_meshopt"] = meshopt_analyzeVertexCache(indices.data(), indices.size(), vertices, 16, 0, 0).acmr;
}

// Reference: meshoptimizer's vertex cache order of the same shuffled triangles.
void meshoptVertexCache(benchmark::State& state)
{
  const OptimisationMesh& mesh = optimisationMesh(state.range(0));
  std::vector<uint32_t> out(mesh.mIndices.size());
  for (auto _ : state) {
    meshopt_optimizeVertexCache(out.data(), mesh.mIndices.data(), mesh.mIndices.size(), mesh.vertices());
    benchmark::DoNotOptimize(out.data());
  }
  setMissCounters(state, out, mesh.vertices());
  // The ratio of the untouched input, as the baseline for the two counters above.
  state.counters["input_acmr"] = OvVertexCacheKit::measureCacheMissRatio(
      mesh.mIndices.data(), uint32_t(mesh.mIndices.size() / 3), mesh.vertices(), 16);
}

// tootlelizePrimitive with its defaults (cache order, overdraw clusters, vertex memory order);
// the primitive is made outside the timing.
void tootlelizeDefaults(benchmark::State& state)
{
  Testing::startBenchmarkLibrary();
  const OptimisationMesh& mesh = optimisationMesh(state.range(0));
  std::vector<uint32_t> out;
  for (auto _ : state) {
    // A fresh primitive is needed each time because the call reorders it in place; a second pass
    // would start from sorted input.
    state.PauseTiming();
    OvPrimitive* primitive = optimisationPrimitive(mesh);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tootlelizePrimitive(primitive));
    state.PauseTiming();
    out = optimisationIndices(*primitive);
    primitive->destroy(true);
    // The timer has to run again at the end of the body, since the next iteration begins by
    // pausing it.
    state.ResumeTiming();
  }
  setMissCounters(state, out, mesh.vertices());
}

// The kit's cache order alone, as meshoptimizer's call does: the automatic method, or Tipsify
// (method 4) with the second argument 4.
void kitVertexCache(benchmark::State& state)
{
  // Any second argument but 4 selects method 1.
  const int32_t method = state.range(1) == 4 ? 4 : 1;
  const OptimisationMesh& mesh = optimisationMesh(state.range(0));
  std::vector<uint32_t> out(mesh.mIndices.size());
  // init() and cleanup() bracket the loop, so that their cost stays out of the timing.
  OvVertexCacheKit::init();
  for (auto _ : state) {
    OvVertexCacheKit::optimizeVCache(mesh.mIndices.data(), uint32_t(mesh.mIndices.size() / 3), mesh.vertices(), 16,
                                     out.data(), nullptr, method);
    benchmark::DoNotOptimize(out.data());
  }
  OvVertexCacheKit::cleanup();
  setMissCounters(state, out, mesh.vertices());
}

// Strip index counts: NVstripifyPrimitive (stitched, no minimum) of the shuffled triangles,
// meshoptimizer's strips of the same and of its own cache order.
void nvStripify(benchmark::State& state)
{
  Testing::startBenchmarkLibrary();
  const OptimisationMesh& mesh = optimisationMesh(state.range(0));
  uint32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OvPrimitive* primitive = optimisationPrimitive(mesh);
    state.ResumeTiming();
    benchmark::DoNotOptimize(NVstripifyPrimitive(primitive, false, 16, true, 0, false));
    state.PauseTiming();
    // The strip replaces the primitive's indices, so its length is read from the primitive before
    // that is destroyed.
    count = primitive->getIndexBuffer()->getNbIndices();
    primitive->destroy(true);
    state.ResumeTiming();
  }
  state.counters["indices"] = count;
}

void meshoptStripify(benchmark::State& state)
{
  const OptimisationMesh& mesh = optimisationMesh(state.range(0));
  // A copy, so that the optional cache ordering leaves the shared mesh alone. It is done before
  // the loop and is not timed.
  std::vector<uint32_t> input = mesh.mIndices;
  if (state.range(1) != 0)
    meshopt_optimizeVertexCache(input.data(), mesh.mIndices.data(), input.size(), mesh.vertices());
  // The bound is the worst case; the real length is what meshopt_stripify returns, not the size of
  // this array.
  std::vector<uint32_t> out(meshopt_stripifyBound(input.size()));
  size_t count = 0;
  for (auto _ : state) {
    // A restart index of 0 makes meshoptimizer join strips with degenerate triangles, so the count
    // includes those joining indices.
    count = meshopt_stripify(out.data(), input.data(), input.size(), mesh.vertices(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["indices"] = double(count);
}

} // namespace

// Argument: the mesh (0 the shuffled grid, 1 the shuffled sphere, 2 the blade, 3 the torus).
// Reference and subject interleaved.
BENCHMARK(meshoptVertexCache)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(kitVertexCache)->ArgsProduct({{0, 1, 2, 3}, {1, 4}})->Unit(benchmark::kMillisecond);
BENCHMARK(tootlelizeDefaults)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(nvStripify)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// Second argument: 1 when the strips are built from meshoptimizer's cache order.
BENCHMARK(meshoptStripify)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
