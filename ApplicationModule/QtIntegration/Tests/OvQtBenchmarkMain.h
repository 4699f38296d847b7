#pragma once

#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace OvApplication::Testing {
// The body of a benchmark program over Qt widgets and the engine: the offscreen platform unless
// another one is set, one application object, the engine started before the runs and stopped
// after them.
inline int runQtBenchmarks(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  OvFoundation::Engine::initialize();
  benchmark::RunSpecifiedBenchmarks();
  OvFoundation::Engine::finalize();
  return 0;
}
} // namespace OvApplication::Testing
