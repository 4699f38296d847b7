#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace OvGraphics;

namespace {

constexpr uint32_t cNbVertices = 1000000;

void startLibrary()
{
  static bool started = false;
  if (!started) {
    OvFoundation::Engine::initialize();
    started = true;
  }
}

// "P3fNfT02f": 32 bytes a vertex. Held here, so that the buffers ended between the runs do not
// end the shared format.
OvVertexFormat* format()
{
  startLibrary();
  static OvVertexFormat* held = [] {
    OvVertexFormat* created = OvVertexFormat::create("P3fNfT02f");
    created->addReference();
    return created;
  }();
  return held;
}

struct OvVertex
{
  float values[8];
};

// Appending one vertex a call: the capacity doubles when full.
void BM_VertexBufferAddVertex(benchmark::State& state)
{
  OvVertexFormat* vertexFormat = format();
  OvVertex vertex = {{1, 2, 3, 0, 0, 1, 0.5f, 0.5f}};
  for (auto _ : state) {
    OvVertexBuffer* buffer = OvVertexBuffer::create(vertexFormat, 0, true);
    for (uint32_t i = 0; i < cNbVertices; ++i) {
      vertex.values[0] = float(i);
      buffer->addVertex(&vertex);
    }
    benchmark::DoNotOptimize(buffer->getVertex(cNbVertices - 1));
    buffer->destroy(true);
  }
  state.SetItemsProcessed(state.iterations() * cNbVertices);
}

// Appending one vertex a call through addVertices: the capacity grows to the exact count.
void BM_VertexBufferAddVerticesOneAtATime(benchmark::State& state)
{
  OvVertexFormat* vertexFormat = format();
  OvVertex vertex = {{1, 2, 3, 0, 0, 1, 0.5f, 0.5f}};
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    OvVertexBuffer* buffer = OvVertexBuffer::create(vertexFormat, 0, true);
    for (uint32_t i = 0; i < count; ++i) {
      vertex.values[0] = float(i);
      buffer->addVertices(&vertex, 1);
    }
    benchmark::DoNotOptimize(buffer->getVertex(count - 1));
    buffer->destroy(true);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The same calls after reserving the whole count.
void BM_VertexBufferAddVerticesReserved(benchmark::State& state)
{
  OvVertexFormat* vertexFormat = format();
  OvVertex vertex = {{1, 2, 3, 0, 0, 1, 0.5f, 0.5f}};
  for (auto _ : state) {
    OvVertexBuffer* buffer = OvVertexBuffer::create(vertexFormat, 0, true);
    buffer->reserve(cNbVertices);
    for (uint32_t i = 0; i < cNbVertices; ++i) {
      vertex.values[0] = float(i);
      buffer->addVertices(&vertex, 1);
    }
    benchmark::DoNotOptimize(buffer->getVertex(cNbVertices - 1));
    buffer->destroy(true);
  }
  state.SetItemsProcessed(state.iterations() * cNbVertices);
}

// The reference: a std::vector of vertices of the same size, growing by doubling.
void BM_StdVectorPushBack(benchmark::State& state)
{
  OvVertex vertex = {{1, 2, 3, 0, 0, 1, 0.5f, 0.5f}};
  for (auto _ : state) {
    std::vector<OvVertex> vertices;
    for (uint32_t i = 0; i < cNbVertices; ++i) {
      vertex.values[0] = float(i);
      vertices.push_back(vertex);
    }
    benchmark::DoNotOptimize(vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * cNbVertices);
}

BENCHMARK(BM_VertexBufferAddVertex)->Unit(benchmark::kMillisecond);
// Exact growth copies the whole block on every call: quadratic, so it is measured on smaller
// counts only (a million takes about a hundred times as long as a hundred thousand).
BENCHMARK(BM_VertexBufferAddVerticesOneAtATime)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_VertexBufferAddVerticesReserved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMillisecond);

} // namespace
