/*
 * Times ray queries on one field of 100,000 triangles: through a tree built directly, through a
 * primitive with or without an attached tree, and by a plain walk of the triangles. It also times
 * the building of a tree. scene() makes the field and its rays on first use and the benchmarks
 * share that instance, so they measure the same data. treeOfDepth() builds on scene() and keeps
 * one tree for each depth. A tree needs initialize(), then spatialize(), before it can answer a
 * ray.
 */
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

// Compiled together with the other benchmarks of the program: its names stay its own.
namespace OvBQOTreeBenchmarkCases {

using namespace OvGraphics;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;

namespace {

// 250 x 200 quads of a rolling height field: 100,000 triangles.
constexpr uint32_t cColumns = 250;
constexpr uint32_t cRows = 200;
// The loops pick a ray with k++ % cNbRays, so a run longer than 256 iterations goes through the
// same rays again.
constexpr unsigned cNbRays = 256;

struct OvRayScene
{
  OvPrimitive* primitive = nullptr;
  std::vector<OvRay<double>> rays;
};

OvRayScene& scene()
{
  // The initialiser runs once, at the first call. The scene is never freed, since later benchmarks
  // and the cached trees go on using its primitive.
  static OvRayScene* built = [] {
    OvFoundation::Engine::initialize();
    OvRayScene* s = new OvRayScene;
    OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
    vertices->reserve((cColumns + 1) * (cRows + 1));
    for (uint32_t j = 0; j <= cRows; ++j) {
      for (uint32_t i = 0; i <= cColumns; ++i) {
        const float x = float(i) * 0.1f;
        const float y = float(j) * 0.1f;
        const float vertex[3] = {x, y, std::sin(x * 0.7f) * std::cos(y * 0.5f) * 2.0f};
        vertices->addVertex(vertex);
      }
    }
    OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
    std::vector<uint32_t> values;
    for (uint32_t j = 0; j < cRows; ++j) {
      for (uint32_t i = 0; i < cColumns; ++i) {
        // Vertices are numbered row by row, 251 to a row. For i = 0 and j = 1, a = 251, b = 252, c
        // = 503 and d = 502, and the quad is cut along a-c into (251, 252, 503) and (251, 503,
        // 502), which wind the same way.
        const uint32_t a = j * (cColumns + 1) + i;
        const uint32_t b = a + 1;
        const uint32_t c = a + cColumns + 2;
        const uint32_t d = a + cColumns + 1;
        values.insert(values.end(), {a, b, c, a, c, d});
      }
    }
    indices->addIndices(values.data(), uint32_t(values.size()));
    OvPolygonBuffer* ranges = OvPolygonBuffer::create();
    ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(values.size())),
                                    0);
    s->primitive = OvPrimitive::create();
    s->primitive->addReference();
    s->primitive->setVertexBuffer(vertices);
    s->primitive->setIndexBuffer(indices);
    s->primitive->setPolygonBuffer(ranges);
    // Rays from above the field at random slants, most of them meeting it.
    std::mt19937 random(42);
    // 25 and 20 are the sides of the field, 250 x 0.1 and 200 x 0.1. Each ray therefore starts
    // above the field, whose heights stay within -2 and 2, and heads for a point of the z = 0
    // plane inside its outline.
    std::uniform_real_distribution<double> across(0.0, 25.0);
    std::uniform_real_distribution<double> along(0.0, 20.0);
    for (unsigned k = 0; k < cNbRays; ++k) {
      const OvVec3<double> origin(across(random), along(random), 8.0);
      const OvVec3<double> target(across(random), along(random), 0.0);
      s->rays.emplace_back(origin, target - origin);
    }
    return s;
  }();
  return *built;
}

// The nearest hit by testing every triangle: the reference.
double bruteForce(const OvPrimitive& primitive, const OvRay<double>& ray)
{
  const OvAttributeArray& positions = *primitive.getPositionArray();
  OvRay<float> narrow;
  narrow.setOrigin(OvVec3<float>(float(ray.getOrigin().x), float(ray.getOrigin().y), float(ray.getOrigin().z)));
  narrow.setDirection(
      OvVec3<float>(float(ray.getDirection().x), float(ray.getDirection().y), float(ray.getDirection().z)));
  auto at = [&](uint32_t i) {
    float v[3];
    std::memcpy(v, positions[i], sizeof(v));
    return OvVec3<float>(v[0], v[1], v[2]);
  };
  // A negative value means no hit so far, which is why the first hit is taken whatever its
  // distance.
  float nearest = -1.0f;
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t a = 0, b = 0, c = 0;
    it.getCurrent(a, b, c);
    float u = 0.0f, v = 0.0f;
    const float t = narrow.intersectWithTriangle(at(a), at(b), at(c), true, u, v);
    if (t >= 0.0f && (nearest < 0.0f || t < nearest))
      nearest = t;
  }
  return nearest;
}

// The tree of the given depth over the field, built once.
const OvBQOTree& treeOfDepth(uint32_t depth)
{
  static std::map<uint32_t, OvBQOTree*> trees;
  // operator[] adds a null pointer for a depth not seen before, and the reference lets the new
  // tree be stored straight into that slot.
  OvBQOTree*& tree = trees[depth];
  if (tree == nullptr) {
    tree = new OvBQOTree;
    tree->addReference();
    tree->initialize(*scene().primitive, depth);
    tree->spatialize();
  }
  return *tree;
}

// Argument: the depth of the tree.
void BM_RayThroughTree(benchmark::State& state)
{
  OvRayScene& s = scene();
  const OvBQOTree& tree = treeOfDepth(static_cast<uint32_t>(state.range(0)));
  unsigned k = 0;
  unsigned hits = 0;
  std::vector<OvIntersected*> found;
  for (auto _ : state) {
    // Each ray gets a fresh context: a nearest-hit query can lower the context's maxDistance to
    // the hit it found, and a reused context would carry that limit into the next ray.
    OvIntersectionContext context(false, true, nullptr, false, false);
    hits += tree.rayIntersect(s.rays[k++ % cNbRays], found, context) != 0 ? 1 : 0;
    // The hits belong to the caller. They are deleted and the list is emptied before the next ray,
    // because a query adds to what the list already holds.
    for (OvIntersected* hit : found)
      delete hit;
    found.clear();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}

void BM_RayBruteForce(benchmark::State& state)
{
  OvRayScene& s = scene();
  unsigned k = 0;
  unsigned hits = 0;
  for (auto _ : state) {
    const double t = bruteForce(*s.primitive, s.rays[k++ % cNbRays]);
    benchmark::DoNotOptimize(t);
    hits += t >= 0.0 ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}

// Picking through the primitive: argument 1 with its tree attached, 0 with the walk of every
// triangle (the primitive's own brute force).
void BM_PickPrimitive(benchmark::State& state)
{
  // Both primitives are set up from the buffers of the scene's primitive and differ in the tree
  // alone. As function statics they are built once, outside the timed loop.
  static OvPrimitive* walked = [] {
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->addReference();
    primitive->setVertexBuffer(scene().primitive->editVertexBuffer(0));
    primitive->setIndexBuffer(scene().primitive->editIndexBuffer());
    primitive->setPolygonBuffer(scene().primitive->editPolygonBuffer());
    return primitive;
  }();
  static OvPrimitive* withTree = [] {
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->addReference();
    primitive->setVertexBuffer(scene().primitive->editVertexBuffer(0));
    primitive->setIndexBuffer(scene().primitive->editIndexBuffer());
    primitive->setPolygonBuffer(scene().primitive->editPolygonBuffer());
    // The tree is built after the buffers are set, since a change of the primitive makes a tree
    // stale. No reference is taken here: the primitive takes its own in
    // setRayIntersectAccelerator().
    OvBQOTree* tree = new OvBQOTree;
    tree->initialize(*primitive, 8);
    tree->spatialize();
    primitive->setRayIntersectAccelerator(tree);
    return primitive;
  }();
  OvRayScene& s = scene();
  const OvPrimitive& primitive = state.range(0) != 0 ? *withTree : *walked;
  unsigned k = 0;
  unsigned hits = 0;
  std::vector<OvIntersected*> found;
  for (auto _ : state) {
    // Unlike BM_RayThroughTree, this query also asks for the normal of the hit, so the two times
    // do not cover the same work.
    OvIntersectionContext context(false, true, nullptr, true, false);
    hits += primitive.rayIntersect(s.rays[k++ % cNbRays], found, context) != 0 ? 1 : 0;
    for (OvIntersected* hit : found)
      delete hit;
    found.clear();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hitRate"] = double(hits) / double(state.iterations());
}

// Building a tree of the given depth over the field, as a primitive does again after an edit
// once its data holds still: the price of one build, against the picks it makes cheaper.
void BM_BuildTree(benchmark::State& state)
{
  const OvPrimitive& primitive = *scene().primitive;
  for (auto _ : state) {
    OvBQOTree* tree = new OvBQOTree;
    tree->addReference();
    tree->initialize(primitive, static_cast<uint32_t>(state.range(0)));
    tree->spatialize();
    benchmark::DoNotOptimize(tree->getNbElements());
    // The release is inside the timed loop, so its cost is part of the time given for a build.
    tree->removeReference();
  }
  state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_BuildTree)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPrimitive)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
// Each Arg registers one run and reaches the function as state.range(0), here the depth of the
// tree.
BENCHMARK(BM_RayThroughTree)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayBruteForce)->Unit(benchmark::kMicrosecond);

} // namespace OvBQOTreeBenchmarkCases
