// The engine's start and stop: Ov::initialize then Ov::finalize of every library the program
// links (the foundation and the scene library, with the graphics, font, pipe, scene and sound
// classes), and the resident memory right after the start. The GPU is read at start, as in a
// program that draws.

#include "ObjectPackage/OvType.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

// The resident memory in bytes, from /proc/self/statm; 0 when unreadable.
double residentBytes()
{
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr)
    return 0.0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(file, "%lu %lu", &size, &resident) == 2;
  std::fclose(file);
  return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) : 0.0;
}

// The last Ov::finalize destroys the module registry; the libraries register again as they
// would when loaded anew.
void registerTheLibraries()
{
  OvFoundation::OvFoundationLibrary::msRegistered = false;
  OvScene::OvSceneLibrary::msRegistered = false;
  OvScene::OvSceneLibrary::registerModule();
}

void BM_StartAndStopTheLibraries(benchmark::State& state)
{
  double resident = 0.0;
  for (auto _ : state) {
    registerTheLibraries();
    OvFoundation::Engine::initialize();
    const bool started = OvScene::OvSceneLibrary::isInitialized() &&
                         OvFoundation::OvType::getType("OvShapeNode") != nullptr &&
                         OvFoundation::OvType::getType("OvShader") != nullptr;
    state.PauseTiming();
    resident = residentBytes();
    state.ResumeTiming();
    OvFoundation::Engine::finalize();
    if (!started) {
      state.SkipWithError("the libraries did not start");
      break;
    }
  }
  state.counters["resident_MB_after_start"] = resident / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartAndStopTheLibraries)->Unit(benchmark::kMillisecond);

} // namespace
