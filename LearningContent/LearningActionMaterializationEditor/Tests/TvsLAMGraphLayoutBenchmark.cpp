// Laying out a materialization of 200 conditions and 400 edges (two materials per
// condition), against opening it, which creates every node and edge before the layout.

#include "TvsLAMEditorProbe.h"

#include "Core/TvsQLearningAction.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

QApplication& application()
{
  // QApplication keeps references to argc and argv, so they are static to last as long as it does.
  static int argc = 1;
  static char name[] = "TvsLAMGraphLayoutBenchmark";
  static char* argv[] = {name, nullptr};
  // A platform chosen in the environment wins. The default has to be set before QApplication is
  // constructed, which reads it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The application object exists before any widget of the fixture.
struct WithApplication
{
  WithApplication() { application(); }
};

struct Fixture : WithApplication
{
  Fixture()
  {
    action.initialize(hexId(1));
    Materialization* m = action.getMaterialization();
    for (int i = 0; i < cConditions; ++i)
      m->setLearningMaterialNode(hexId(0x10000 + i), QStringLiteral("Material %1").arg(i), QString(), {}, {});
    for (int i = 0; i < cConditions; ++i) {
      const QString condition = hexId(0x20000 + i);
      m->setConditionNode(condition, {{"Difficulty", {"Easy"}}});
      m->setEdge(QString::number(2 * i + 1), condition, hexId(0x10000 + i));
      // The modulo closes the ring: i = 199 makes edges 399 and 400, to materials 199 and 0, so
      // each material is used by two conditions.
      m->setEdge(QString::number(2 * i + 2), condition, hexId(0x10000 + (i + 1) % cConditions));
    }
    editor.resize(1100, 700);
    editor.open(&action);
  }

  static constexpr int cConditions = 200;
  // Members are destroyed in reverse order, so the editor goes before the model and the action it
  // was given.
  TvsQLearningContentDataModel model{nullptr, nullptr};
  TvsQLearningAction action;
  EditorProbe editor{&model, nullptr};
};

void BM_RearrangeGraph(benchmark::State& state)
{
  Fixture fixture;
  // After SkipWithError the loop below runs no pass, so a graph of another size gives no timing.
  if (fixture.editor.graph()->getAllEdges().size() != 400)
    state.SkipWithError("the fixture has not 400 edges");
  for (auto _ : state)
    fixture.editor.rearrangeGraph();
}
BENCHMARK(BM_RearrangeGraph)->Unit(benchmark::kMillisecond);

void BM_OpenMaterialization(benchmark::State& state)
{
  Fixture fixture;
  // The fixture's constructor has already opened the action, untimed, so each timed pass opens it
  // again in the same editor.
  for (auto _ : state)
    fixture.editor.open(&fixture.action);
}
BENCHMARK(BM_OpenMaterialization)->Unit(benchmark::kMillisecond);

} // namespace
