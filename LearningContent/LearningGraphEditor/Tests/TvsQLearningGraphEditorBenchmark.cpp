// Opening a large learning graph from the content server until the editor's scene is
// complete, against the data model loading the same graph and its atoms alone.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>

#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

constexpr int cGoals = 50;
constexpr int cObjectives = 500;
constexpr int cEdges = 1000;

QString identifier(int kind, int n)
{
  return QStringLiteral("%1%2").arg(kind, 2, 16, QLatin1Char('0')).arg(n, 22, 16, QLatin1Char('0'));
}

const QString cGraphId = identifier(0xc1, 1);

bool waitFor(const std::function<bool()>& condition)
{
  return Talvessa::Testing::waitUntil(condition, 60000, 5);
}

// The server with one graph of 50 goals and 500 objectives joined by 1,000 edges, each
// objective pointing at two goals, and the 500 atoms.
struct Fixture
{
  Fixture()
  {
    server.start();
    server.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"), QStringLiteral("user-1"));
    TvsQLearningGraph graph;
    graph.initialize(cGraphId);
    graph.setName(QStringLiteral("Large"));
    for (int g = 0; g < cGoals; ++g)
      graph.setLearningGoalNode(QStringLiteral("Goal %1").arg(g), identifier(0xa1, g));
    for (int o = 0; o < cObjectives; ++o) {
      graph.setSmartLearningAtomNode(QStringLiteral("Objective %1").arg(o), identifier(0xb1, o));
      TvsQSmartLearningAtom atom;
      atom.initialize(identifier(0xb1, o));
      atom.setName(QStringLiteral("Objective %1").arg(o));
      server.setElement(TvsTestContentServer::SmartLearningAtoms, atom.getData());
    }
    for (int e = 0; e < cEdges; ++e)
      graph.setEdge(QString::number(e + 1), 1.0f, identifier(0xb1, e % cObjectives),
                    identifier(0xa1, (e / cObjectives * cGoals / 2 + e) % cGoals));
    server.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    handler.initialize();
    handler.setAuthCredentials(QStringLiteral("token-1"), QStringLiteral("user-1"));
  }

  TvsTestContentServer server;
  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
};

Fixture& fixture()
{
  static Fixture instance;
  return instance;
}

bool isLoading(const OvApplication::OvQGraphNode* node)
{
  return node->getData().toMap().value(QStringLiteral("Loading")).toBool();
}

// Whether the scene holds every node and edge and no node is still loading. The check runs
// between event-loop slices while the replies come in: it resumes at the first node it last
// saw loading (`checked` counts the nodes before it, found loaded), so that the waiting does
// not walk the whole scene each time, and walks it whole once more before answering yes.
bool sceneComplete(OvApplication::OvQGraphEditorView* view, int& checked)
{
  OvApplication::OvQGraph* graph = view->getGraph();
  const QList<OvApplication::OvQGraphNode*>& nodes = graph->getAllNodes();
  if (nodes.size() != cGoals + cObjectives || graph->getAllEdges().size() != cEdges)
    return false;
  while (checked < nodes.size() && !isLoading(nodes[checked]))
    ++checked;
  if (checked < nodes.size())
    return false;
  for (const OvApplication::OvQGraphNode* node : nodes)
    if (isLoading(node)) {
      checked = 0;
      return false;
    }
  return true;
}

void BM_OpenLargeGraphInEditor(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<TvsQLearningContentDataModel>(&f.handler, &f.builder);
    auto editor = std::make_unique<TvsQLearningGraphEditorWidget>(model.get(), nullptr);
    editor->resize(947, 642);
    if (state.range(0) != 0)
      editor->show();
    auto* view = editor->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
    // The browser's list request of the constructor is answered before the clock runs.
    QCoreApplication::processEvents();
    state.ResumeTiming();
    editor->open(cGraphId);
    int checked = 0;
    if (!waitFor([view, &checked]() { return sceneComplete(view, checked); })) {
      // A skipped run takes no more timing calls: it ends here.
      state.SkipWithError("the scene did not complete");
      editor.reset();
      model.reset();
      break;
    }
    state.PauseTiming();
    editor.reset();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLargeGraphInEditor)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Reference: the data model alone fetches the same graph and every atom it names.
void BM_LoadLargeGraphInModel(benchmark::State& state)
{
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<TvsQLearningContentDataModel>(&f.handler, &f.builder);
    state.ResumeTiming();
    model->request<TvsQLearningGraph>(cGraphId, false);
    auto* atoms = model->getStore<TvsQSmartLearningAtom>();
    if (!waitFor([atoms]() { return atoms->baseElements.size() == cObjectives; })) {
      state.SkipWithError("the atoms did not arrive");
      model.reset();
      break;
    }
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLargeGraphInModel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
