// Building, comparing and serialising a large learning graph, each beside its reference: the
// same JSON built with bare QJsonArray appends, and QJsonDocument::toJson of the same graph.

#include "TvsBenchmarkGraph.h"

#include "Core/TvsQLearningGraph.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Talvessa;

namespace {

using BenchmarkGraph::buildGraph;
using BenchmarkGraph::identifierOf;
using BenchmarkGraph::Shape;

// The same vertices and edges through the graph's add-vertex and add-edge calls.
void BM_BuildGraphThroughAddCalls(benchmark::State& state)
{
  const Shape shape(int(state.range(0)));
  for (auto _ : state) {
    TvsQLearningGraph graph;
    buildGraph(graph, shape);
    benchmark::DoNotOptimize(graph.getData());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildGraphThroughAddCalls)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Reference: the same JSON objects appended to bare arrays, no lookups.
void BM_BuildGraphWithBareJsonArrays(benchmark::State& state)
{
  const Shape shape(int(state.range(0)));
  for (auto _ : state) {
    QJsonObject data;
    data.insert(QStringLiteral("_id"), identifierOf(1, 1));
    data.insert(QStringLiteral("lg_name"), QStringLiteral("Benchmark scenario"));
    QJsonArray vertices;
    for (int i = 0; i < shape.vertices; ++i) {
      const bool atom = i < shape.atoms;
      QJsonObject vertex;
      vertex.insert(QStringLiteral("label"), shape.vertexName(i));
      vertex.insert(QStringLiteral("type"), atom ? QStringLiteral("SLA") : QStringLiteral("LEARNING_GOAL"));
      vertex.insert(QStringLiteral("_id"), identifierOf(2, i));
      vertex.insert(QStringLiteral("_type"), QStringLiteral("vertex"));
      vertices.append(vertex);
    }
    QJsonArray edges;
    for (int e = 0; e < shape.edges; ++e) {
      QJsonObject edge;
      edge.insert(QStringLiteral("weight"), QString::number(double(shape.weight(e)), 'g', 6));
      edge.insert(QStringLiteral("_label"), QStringLiteral("default"));
      edge.insert(QStringLiteral("_id"), identifierOf(3, e));
      edge.insert(QStringLiteral("_type"), QStringLiteral("edge"));
      edge.insert(QStringLiteral("_outV"), identifierOf(2, shape.source(e)));
      edge.insert(QStringLiteral("_inV"), identifierOf(2, shape.target(e)));
      edges.append(edge);
    }
    data.insert(QStringLiteral("vertices"), vertices);
    data.insert(QStringLiteral("edges"), edges);
    benchmark::DoNotOptimize(data);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildGraphWithBareJsonArrays)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 10,000 edges on 5,000 vertices, and an equal copy that shares no data with it (read back
// from its text, as a graph loaded again from the server would be).
struct LargeGraph
{
  LargeGraph()
  {
    buildGraph(graph, Shape(10000));
    copy.initialize(graph.getIdentifier());
    copy.setData(QJsonDocument::fromJson(QJsonDocument(graph.getData()).toJson()).object());
  }

  static LargeGraph& get()
  {
    static LargeGraph instance;
    return instance;
  }

  TvsQLearningGraph graph;
  TvsQLearningGraph copy;
};

void BM_CompareEqualGraphs(benchmark::State& state)
{
  LargeGraph& large = LargeGraph::get();
  for (auto _ : state) {
    const bool equal = large.copy.compare(&large.graph);
    if (!equal) {
      state.SkipWithError("equal graphs compared unequal");
      return;
    }
  }
}
BENCHMARK(BM_CompareEqualGraphs)->Unit(benchmark::kMillisecond);

// The copy holds the same vertices and edges in reverse order: the comparison cannot go by
// position and matches items by identifier.
void BM_CompareReorderedGraphs(benchmark::State& state)
{
  LargeGraph& large = LargeGraph::get();
  TvsQLearningGraph reordered;
  reordered.initialize(large.graph.getIdentifier());
  QJsonObject data = large.copy.getData();
  for (const char* key : {"vertices", "edges"}) {
    const QJsonArray items = data.value(QLatin1String(key)).toArray();
    QJsonArray reversed;
    for (int i = items.size() - 1; i >= 0; --i)
      reversed.append(items.at(i));
    data.insert(QLatin1String(key), reversed);
  }
  reordered.setData(data);
  for (auto _ : state) {
    if (!reordered.compare(&large.graph)) {
      state.SkipWithError("reordered graphs compared unequal");
      return;
    }
  }
}
BENCHMARK(BM_CompareReorderedGraphs)->Unit(benchmark::kMillisecond);

// Reference of both comparisons: the graph written as the request body is written.
void BM_GraphToJson(benchmark::State& state)
{
  LargeGraph& large = LargeGraph::get();
  for (auto _ : state)
    benchmark::DoNotOptimize(QJsonDocument(large.graph.getData()).toJson());
}
BENCHMARK(BM_GraphToJson)->Unit(benchmark::kMillisecond);

} // namespace
