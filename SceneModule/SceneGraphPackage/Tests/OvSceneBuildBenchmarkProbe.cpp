// The entry point of a probe program of the scene build benchmark, linked with one side.
// Given "time:<scene>-<step>", it prints the step's seconds; given "start", "start-types",
// "tree" or "pairs", the peak resident memory of this process in kilobytes (VmHWM), with the
// scene left standing. Ends with status 0 when the scene came out whole, 1 when it came out wrong, 2 on
// a probe it does not know.

#include "OvSceneBuildBenchmarkScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The peak resident set of this process in kilobytes, or -1.
long peakKilobytes()
{
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr)
    return -1;
  char line[256];
  long peak = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0)
      peak = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return peak;
}

int runProbe(const std::string& probe, double& figure)
{
  figure = 0.0;
  const std::string timed = "time:";
  if (probe.compare(0, timed.size(), timed) == 0) {
    const std::string rest = probe.substr(timed.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos)
      return 2;
    const std::string scene = rest.substr(0, dash);
    const std::string step = rest.substr(dash + 1);
    if ((scene != "tree" && scene != "pairs") ||
        (step != "build" && step != "bound" && step != "visit" && step != "destroy"))
      return 2;
    return OvSceneBuildBenchmark::timeStep(scene, step, figure) ? 0 : 1;
  }
  if (probe != "start" && probe != "start-types" && probe != "tree" && probe != "pairs")
    return 2;
  const int status = OvSceneBuildBenchmark::holdScene(probe) ? 0 : 1;
  figure = double(peakKilobytes());
  return status;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: %s time:<tree|pairs>-<build|bound|visit|destroy> | start | start-types | tree | pairs\n",
                 argv[0]);
    return 2;
  }
  double figure = -1.0;
  const int status = runProbe(argv[1], figure);
  if (status == 2)
    std::fprintf(stderr, "%s: unknown probe \"%s\"\n", argv[0], argv[1]);
  std::printf("%.9g\n", figure);
  std::fflush(nullptr);
  // The scene a memory probe built is left standing: its destruction is not part of the figure.
  std::_Exit(status);
}
