#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// The scenes a user builds, made the same way in both engines, against OpenSceneGraph 3.6:
//  - a tree of 1,000,000 leaves in groups of 8 (the root, then transforms on the two levels
//    below it, then plain groups), each leaf a shape of one of 1,000 quad geometries, each
//    shared by 1,000 leaves (osg::Geode holding a shared osg::Geometry; more leaves on one
//    geometry make OpenSceneGraph's destruction quadratic, each drawable keeping its parents
//    in a vector): building it, its first full bound, a visitor over every node, destroying it;
//  - 100,000 transform and shape pairs under one group, sharing 1,000 quad geometries:
//    building them, their first bound;
//  - the peak resident memory of each side after the libraries' start alone, with the tree,
//    with the pairs; and after the start with every type's reflection ready, which ours
//    registers at its start and OpenSceneGraph loads as its serializer wrappers (a probe
//    linking libosgDB as well).
// Each figure comes from a process of its own, one per iteration: the probe program of its
// side, built beside this one, which links that side alone (OvSceneBuildBenchmarkProbe.cpp
// with OvSceneBuildBenchmarkOurs.cpp or OvSceneBuildBenchmarkOsg.cpp; the scenes are described
// once, in OvSceneBuildBenchmarkScene.h). Neither side's process loads the other's libraries
// or runs their static initialisers, and neither's heap, state or order of runs weighs on the
// other's figure. A timed step is clocked on the processor time of its process. A memory
// probe reports its own VmHWM, the peak of the image it runs: the ru_maxrss that wait4 gives
// counts the copy of this process that fork made before the exec.
// Every side checks its outcome: the node and leaf counts it built, visited and ended, the
// root's bound against the leaves' corners carried by their world frames. Before a first
// bound is clocked, both sides have made the boxes of their shared geometries (drawables).

namespace {

const char* const cOurProbe = OV_SCENE_BUILD_PROBE_OURS;
const char* const cOsgProbe = OV_SCENE_BUILD_PROBE_OSG;
const char* const cOsgTypesProbe = OV_SCENE_BUILD_PROBE_OSG_TYPES;

// The probe program run with the probe named: the figure it measured, or a negative value
// when it failed or its scene came out wrong.
double runProbeProcess(const char* program, const char* probe)
{
  int channel[2];
  if (pipe(channel) != 0)
    return -1.0;
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    execl(program, program, probe, static_cast<char*>(nullptr));
    _exit(3);
  }
  close(channel[1]);
  std::string output;
  char buffer[64];
  ssize_t got = 0;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, std::size_t(got));
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1.0;
  // The figure is the probe's last line (the libraries' start may print before it).
  while (!output.empty() && output.back() == '\n')
    output.pop_back();
  const std::size_t lineStart = output.rfind('\n');
  const double figure = std::strtod(output.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1), nullptr);
  return figure > 0.0 ? figure : -1.0;
}

// One process per iteration: its step's time is the iteration's.
void timedInItsOwnProcess(benchmark::State& state, const char* program, const char* probe)
{
  for (auto _ : state) {
    const double seconds = runProbeProcess(program, probe);
    if (seconds < 0.0) {
      state.SkipWithError("the timed process failed, or its scene came out wrong");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void peakMemory(benchmark::State& state, const char* program, const char* probe)
{
  double peak = 0.0;
  for (auto _ : state) {
    peak = runProbeProcess(program, probe) / 1024.0;
    if (peak < 0.0)
      state.SkipWithError("the probe process failed");
  }
  state.counters["peak_MB"] = peak;
}

void ovTreeBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:tree-build");
}

void osgTreeBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:tree-build");
}

void ovTreeFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:tree-bound");
}

void osgTreeFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:tree-bound");
}

void ovTreeVisitEveryNode(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:tree-visit");
}

void osgTreeVisitEveryNode(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:tree-visit");
}

void ovTreeDestroy(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:tree-destroy");
}

void osgTreeDestroy(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:tree-destroy");
}

void ovPairsBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:pairs-build");
}

void osgPairsBuild(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:pairs-build");
}

void ovPairsFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOurProbe, "time:pairs-bound");
}

void osgPairsFirstBound(benchmark::State& state)
{
  timedInItsOwnProcess(state, cOsgProbe, "time:pairs-bound");
}

void ovStartMemory(benchmark::State& state)
{
  peakMemory(state, cOurProbe, "start");
}

void osgStartMemory(benchmark::State& state)
{
  peakMemory(state, cOsgProbe, "start");
}

void ovStartWithTypesMemory(benchmark::State& state)
{
  peakMemory(state, cOurProbe, "start-types");
}

void osgStartWithTypesMemory(benchmark::State& state)
{
  peakMemory(state, cOsgTypesProbe, "start-types");
}

void ovTreeMemory(benchmark::State& state)
{
  peakMemory(state, cOurProbe, "tree");
}

void osgTreeMemory(benchmark::State& state)
{
  peakMemory(state, cOsgProbe, "tree");
}

void ovPairsMemory(benchmark::State& state)
{
  peakMemory(state, cOurProbe, "pairs");
}

void osgPairsMemory(benchmark::State& state)
{
  peakMemory(state, cOsgProbe, "pairs");
}

} // namespace

BENCHMARK(ovTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeVisitEveryNode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeVisitEveryNode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovTreeDestroy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(osgTreeDestroy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ovPairsBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(osgPairsBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ovPairsFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(osgPairsFirstBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ovStartMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgStartMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ovStartWithTypesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgStartWithTypesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ovTreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgTreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ovPairsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(osgPairsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
