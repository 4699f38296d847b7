#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVariantMap>

using namespace OvApplication;

namespace {

const int cNodeCount = 5000;
const int cEdgeCount = 10000;

QApplication& application()
{
  static int argc = 1;
  static char name[] = "OvQGraphBenchmark";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

QString identifierOf(int i)
{
  return QStringLiteral("%1").arg(i, 24, 16, QLatin1Char('0'));
}

// Nodes carry the editors' payload: a map whose "Id" names the vertex. Edges join node i to
// i + 1 and i + 2, as a layered graph does, without a repeated pair.
void fill(OvQGraph& graph)
{
  for (int i = 0; i < cNodeCount; ++i) {
    OvQGraphNode* node = graph.createNode(QPointF((i % 100) * 80, (i / 100) * 80));
    node->setData(QVariantMap{{QStringLiteral("Id"), identifierOf(i)}, {QStringLiteral("Type"), 0}});
  }
  const QList<OvQGraphNode*>& nodes = graph.getAllNodes();
  for (int e = 0; e < cEdgeCount; ++e)
    graph.createEdge(nodes[e / 2], nodes[(e / 2 + 1 + e % 2) % cNodeCount]);
}

void BM_AddNodesAndEdges(benchmark::State& state)
{
  application();
  for (auto _ : state) {
    OvQGraph graph(nullptr);
    graph.setItemIndexMethod(QGraphicsScene::NoIndex);
    fill(graph);
    benchmark::DoNotOptimize(graph.getAllEdges().size());
    state.PauseTiming();
    graph.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddNodesAndEdges)->Unit(benchmark::kMillisecond);

// What a client does with the graph's lists: walk the nodes and compare each payload's "Id".
OvQGraphNode* findByScan(const OvQGraph& graph, const QString& id)
{
  for (OvQGraphNode* node : graph.getAllNodes())
    if (node->getData().toMap().value(QStringLiteral("Id")).toString() == id)
      return node;
  return nullptr;
}

void BM_FindNodeByScan(benchmark::State& state)
{
  application();
  OvQGraph graph(nullptr);
  graph.setItemIndexMethod(QGraphicsScene::NoIndex);
  fill(graph);
  const QString last = identifierOf(cNodeCount - 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(findByScan(graph, last));
}
BENCHMARK(BM_FindNodeByScan)->Unit(benchmark::kMicrosecond);

// The graph's own index.
void BM_FindNodeByIndex(benchmark::State& state)
{
  application();
  OvQGraph graph(nullptr);
  graph.setItemIndexMethod(QGraphicsScene::NoIndex);
  fill(graph);
  const QString last = identifierOf(cNodeCount - 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(graph.findNode(last));
}
BENCHMARK(BM_FindNodeByIndex)->Unit(benchmark::kMicrosecond);

} // namespace
