// Loading, comparing and committing one large learning graph through the content data model,
// over real HTTP against the in-process test server (both ends run in this thread, so the
// figures include the server's JSON work as well as the client's).

#include "TvsBenchmarkGraph.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>

#include <ctime>
#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

using BenchmarkGraph::identifierOf;

// 10,000 edges on 5,000 vertices, 250 of them atoms.
const BenchmarkGraph::Shape cShape(10000);
const int cWaitMs = 60000;

const QString cToken = QStringLiteral("benchmark-token");
const QString cUserPath = QStringLiteral("users/benchmark");

bool waitUntil(const std::function<bool()>& condition)
{
  return Talvessa::Testing::waitUntil(condition, cWaitMs);
}

// One server, builder and handler for the whole program; the graph is built once through
// the element's own operations, so it obeys the graph rules (no edge enters an atom).
class Environment
{
public:
  static Environment& get()
  {
    static Environment environment;
    return environment;
  }

  TvsTestContentServer server;
  TvsOpenApiRequestBuilder builder;
  TvsQNetworkRequestHandler handler;
  QString graphId = identifierOf(1, 1);
  bool ready = false;

private:
  Environment()
  {
    if (!server.start())
      return;
    server.addUser("benchmark", "benchmark", cToken, cUserPath);
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
    builder.setServerUrl(server.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
    handler.initialize();
    handler.setAuthCredentials(cToken, cUserPath);

    TvsQLearningGraph graph;
    BenchmarkGraph::buildGraph(graph, cShape);
    for (int i = 0; i < cShape.atoms; ++i) {
      TvsQSmartLearningAtom atom;
      atom.initialize(identifierOf(2, i));
      atom.setName(cShape.vertexName(i));
      server.setElement(TvsTestContentServer::SmartLearningAtoms, atom.getData());
    }
    if (graph.getIdentifier() != graphId || graph.getEdges().size() != cShape.edges)
      return;
    server.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
    ready = true;
  }
};

// Loads the graph into the model and waits for it and each of its atoms to be announced.
bool loadGraph(TvsQLearningContentDataModel& model, const QString& graphId)
{
  int graphs = 0;
  int atoms = 0;
  QObject context;
  QObject::connect(&model, &TvsQLearningContentDataModel::learningGraphUpdated, &context,
                   [&](const TvsQLearningGraph*, const RequestMetaData& m) { graphs += m.success ? 1 : 0; });
  QObject::connect(&model, &TvsQLearningContentDataModel::smartLearningAtomUpdated, &context,
                   [&](const TvsQSmartLearningAtom*, const RequestMetaData& m) { atoms += m.success ? 1 : 0; });
  model.request<TvsQLearningGraph>(graphId, true);
  return waitUntil([&] { return graphs == 1 && atoms == cShape.atoms; });
}

// A model holding the graph and its atoms; null, with the benchmark stopped, when the
// environment is not ready or the load does not end.
std::unique_ptr<TvsQLearningContentDataModel> loadedModel(benchmark::State& state)
{
  Environment& env = Environment::get();
  if (!env.ready) {
    state.SkipWithError("environment not ready");
    return nullptr;
  }
  std::unique_ptr<TvsQLearningContentDataModel> model(new TvsQLearningContentDataModel(&env.handler, &env.builder));
  if (!loadGraph(*model, env.graphId)) {
    state.SkipWithError("load timed out");
    return nullptr;
  }
  return model;
}

void setCounters(benchmark::State& state)
{
  state.counters["vertices"] = cShape.vertices;
  state.counters["edges"] = cShape.edges;
}

// A fresh model per iteration: the graph GET, parsing 5,000 vertices and 10,000 edges, and
// the GETs of its 250 atoms.
void BM_LoadLearningGraph(benchmark::State& state)
{
  for (auto _ : state) {
    if (!loadedModel(state))
      return;
  }
  setCounters(state);
}
BENCHMARK(BM_LoadLearningGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

// Comparing an unchanged local copy with its base element: the full comparison, as every
// save prompt and commit runs it.
void BM_CompareLearningGraph(benchmark::State& state)
{
  Environment& env = Environment::get();
  const std::unique_ptr<TvsQLearningContentDataModel> loaded = loadedModel(state);
  if (!loaded)
    return;
  TvsQLearningContentDataModel& model = *loaded;
  model.getStore<TvsQLearningGraph>()->getLocalCopy(env.graphId);
  for (auto _ : state) {
    const bool changed = model.hasLocalChanges<TvsQLearningGraph>(env.graphId);
    benchmark::DoNotOptimize(changed);
    if (changed) {
      state.SkipWithError("an unchanged copy compared unequal");
      return;
    }
  }
  setCounters(state);
}
BENCHMARK(BM_CompareLearningGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of this thread: what a busy machine's other work does not inflate.
double threadCpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One renamed graph committed per iteration, each waiting for its reply. With
// `serialisationOnly`, only the part before the request leaves is timed, in processor time of
// the calling thread; otherwise the whole round trip, in real time.
void commitRenamedGraphs(benchmark::State& state, const QString& revisionName, bool serialisationOnly)
{
  Environment& env = Environment::get();
  const std::unique_ptr<TvsQLearningContentDataModel> loaded = loadedModel(state);
  if (!loaded)
    return;
  TvsQLearningContentDataModel& model = *loaded;
  TvsQLearningGraph* copy = model.getStore<TvsQLearningGraph>()->getLocalCopy(env.graphId);
  int confirmed = 0;
  QObject::connect(&model, &TvsQLearningContentDataModel::learningGraphCommited,
                   [&](const TvsQLearningGraph*, const RequestMetaData& m) { confirmed += m.success ? 1 : 0; });
  // The server keeps the last name across the framework's repeated runs: revisions count
  // on across runs so that every commit has a change to send.
  static int revision = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    copy->setName(revisionName.arg(++revision));
    const double start = threadCpuSeconds();
    model.commit<TvsQLearningGraph>(env.graphId, false);
    if (serialisationOnly)
      state.SetIterationTime(threadCpuSeconds() - start);
    if (!waitUntil([&] { return confirmed == round; })) {
      state.SkipWithError("commit timed out");
      return;
    }
  }
  setCounters(state);
}

// One renamed graph per iteration: comparison, folding the copy in, the atoms' dependency
// checks, serialising, the PUT and its reply.
void BM_CommitLearningGraph(benchmark::State& state)
{
  commitRenamedGraphs(state, QStringLiteral("Benchmark scenario, revision %1"), false);
}
BENCHMARK(BM_CommitLearningGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a commit that runs before the request leaves, for one renamed graph: comparison,
// folding the copy in, the atoms' dependency checks and writing the body (compare with the CPU
// column of the reference). The wait for the reply is not timed.
void BM_CommitSerialisationLearningGraph(benchmark::State& state)
{
  commitRenamedGraphs(state, QStringLiteral("Benchmark scenario, serialised %1"), true);
}
BENCHMARK(BM_CommitSerialisationLearningGraph)->Unit(benchmark::kMillisecond)->UseManualTime();

// Reference of the commit's serialisation: the same graph written by QJsonDocument::toJson.
void BM_LearningGraphToJson(benchmark::State& state)
{
  Environment& env = Environment::get();
  const std::unique_ptr<TvsQLearningContentDataModel> loaded = loadedModel(state);
  if (!loaded)
    return;
  TvsQLearningContentDataModel& model = *loaded;
  const TvsQLearningGraph* graph = model.getStore<TvsQLearningGraph>()->getBaseElement(env.graphId);
  for (auto _ : state)
    benchmark::DoNotOptimize(QJsonDocument(graph->getData()).toJson());
  setCounters(state);
}
BENCHMARK(BM_LearningGraphToJson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
