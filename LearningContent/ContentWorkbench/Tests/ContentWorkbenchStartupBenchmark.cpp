// Time from starting the program to its login dialog on screen, against the time a bare Qt
// program takes to show a dialog of the same size (with Qt's default windows, and with raster
// windows only, as the program's), and the time to the program's first window (the splash
// screen), in the same run. Needs an X display (run under xvfb-run) and xdotool; the program
// runs from a copy in a temporary folder with the shipped settings, the bare program is this
// benchmark program started again with "--bare-dialog" or "--bare-raster-dialog". With
// TVS_FORMER_BUILD naming the build folder of another build (holding bin/ContentWorkbench and
// the lib folder its run path names), that build's start to its login dialog, with its own
// libraries, is measured too, so that a change to the start is measured against the program
// before it in one run.

#include "TvsCWBProgramRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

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

const char cBareDialogArgument[] = "--bare-dialog";
const char cBareRasterDialogArgument[] = "--bare-raster-dialog";

// The bare program: an application object and one dialog of the login dialog's size with a
// text and two buttons (so that it, too, loads the fonts). With `raster` its widgets paint into
// plain raster windows, as the program's do, so that Qt loads no GL driver for them.
int runBareDialog(int argc, char** argv, bool raster)
{
  if (raster)
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
  QApplication application(argc, argv);
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Please authenticate yourself"), &dialog));
  layout->addWidget(new QLineEdit(&dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  dialog.resize(680, 419);
  dialog.show();
  return application.exec();
}

// Puts the former build's program in the place of the copy, and its libraries in the place of
// the lib folder beside bin, where the program's run path finds them.
bool useFormerBuild(const TvsCWBProgramRun& run, const QString& build)
{
  const QString bin = QFileInfo(run.configFile()).absolutePath();
  const QString program = bin + QStringLiteral("/ContentWorkbench");
  QFile::remove(program);
  if (!QFile::copy(build + QStringLiteral("/bin/ContentWorkbench"), program))
    return false;
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString lib = QDir::cleanPath(bin + QStringLiteral("/../lib"));
  QFile::remove(lib);
  return QFile::link(QDir(build).absoluteFilePath(QStringLiteral("lib")), lib);
}

// One start per iteration, timed until a visible window at least `minimumWidth` wide exists;
// with a `bareArgument` the bare dialog program is started instead of ContentWorkbench, with a
// `formerBuild` folder that build's program.
void startUntilWindow(benchmark::State& state, int minimumWidth, const char* bareArgument = nullptr,
                      const QString& formerBuild = QString())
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
    if (!formerBuild.isEmpty() && !useFormerBuild(run, formerBuild)) {
      state.SkipWithError("the former build's program could not be copied");
      return;
    }
    QElapsedTimer timer;
    timer.start();
    if (bareArgument)
      run.setProgram(QCoreApplication::applicationFilePath());
    const QStringList arguments{bareArgument ? QString::fromLatin1(bareArgument) : QStringLiteral("USE_DEVELOP")};
    if (!run.start(arguments)) {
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

// Reference: a bare Qt program showing a dialog of the same size.
void BM_BareQtProgramToDialog(benchmark::State& state)
{
  startUntilWindow(state, 680, cBareDialogArgument);
}

// The same bare program with raster windows only, as the program's: Qt's own start without
// the GL driver that its default windows load.
void BM_BareQtRasterProgramToDialog(benchmark::State& state)
{
  startUntilWindow(state, 680, cBareRasterDialogArgument);
}

// Another build of the program (TVS_FORMER_BUILD), to the same login dialog.
void BM_FormerBuildStartToLoginDialog(benchmark::State& state)
{
  startUntilWindow(state, 680, nullptr, QString::fromLocal8Bit(qgetenv("TVS_FORMER_BUILD")));
}

// The splash screen, the program's first window.
void BM_StartToSplashScreen(benchmark::State& state)
{
  startUntilWindow(state, 1);
}

BENCHMARK(BM_BareQtProgramToDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtRasterProgramToDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToSplashScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLoginDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (argc > 1 && qstrcmp(argv[1], cBareDialogArgument) == 0)
    return runBareDialog(argc, argv, false);
  if (argc > 1 && qstrcmp(argv[1], cBareRasterDialogArgument) == 0)
    return runBareDialog(argc, argv, true);
  if (!qEnvironmentVariableIsEmpty("TVS_FORMER_BUILD"))
    ::benchmark::RegisterBenchmark("BM_FormerBuildStartToLoginDialog", &BM_FormerBuildStartToLoginDialog)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
