// Time from starting the program to its login dialog on screen, against the time to its
// first window (the splash screen) in the same run. Needs an X display (run under xvfb-run)
// and xdotool; the program runs from a copy in a temporary folder.

#include "TvsCWBProgramRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>

using Talvessa::Testing::TvsCWBProgramRun;

namespace {

void ensureApplication()
{
  static int argc = 1;
  static char name[] = "ContentWorkbench_Benchmarks";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

// One start per iteration, timed until a visible window at least `minimumWidth` wide exists.
void startUntilWindow(benchmark::State& state, int minimumWidth)
{
  ensureApplication();
  QString reason;
  if (!TvsCWBProgramRun::canRun(reason)) {
    state.SkipWithError(reason.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    TvsCWBProgramRun run;
    // No server: the dialog is shown without asking one.
    if (!run.prepare(QStringLiteral("http://127.0.0.1:9"))) {
      state.SkipWithError("the program folder could not be laid out");
      return;
    }
    QElapsedTimer timer;
    timer.start();
    if (!run.start({QStringLiteral("USE_DEVELOP")})) {
      state.SkipWithError("the program did not start");
      return;
    }
    const QString window = run.waitForWindow(minimumWidth);
    const double seconds = timer.nsecsElapsed() * 1e-9;
    if (window.isEmpty()) {
      state.SkipWithError("no window appeared");
      return;
    }
    state.SetIterationTime(seconds);
    run.stop();
  }
}

void BM_StartToLoginDialog(benchmark::State& state)
{
  startUntilWindow(state, 680);
}

// Reference: the splash screen, the program's first window.
void BM_StartToSplashScreen(benchmark::State& state)
{
  startUntilWindow(state, 1);
}

BENCHMARK(BM_StartToSplashScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLoginDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
