#pragma once

// The scenes of the scene build benchmark, described once for both engines, and what each
// side's probe program does with them. A probe program links one side only: ours
// (OvSceneBuildBenchmarkOurs.cpp) or OpenSceneGraph's (OvSceneBuildBenchmarkOsg.cpp), beside
// the common entry point (OvSceneBuildBenchmarkProbe.cpp). Nothing here names either engine.

#include <time.h>

#include <string>

namespace OvSceneBuildBenchmark {

const unsigned cTreeLeaves = 1000000;
const unsigned cFanOut = 8;
const unsigned cTreeGeometries = 1000;
const unsigned cPairs = 100000;
const unsigned cSharedGeometries = 1000;

// The local frame of the transform at the given place among its siblings, on level 1 or 2:
// a rotation of `angle` about `axis`, then the translation.
inline void describeFrame(unsigned level, unsigned place, double translation[3], double axis[3], double& angle)
{
  const bool first = level == 1;
  translation[0] = first ? 1000.0 * place : 0.0;
  translation[1] = first ? 10.0 : 100.0 * place;
  translation[2] = first ? 0.0 : 5.0;
  axis[0] = first ? 0.0 : 1.0;
  axis[1] = 0.0;
  axis[2] = first ? 1.0 : 0.0;
  angle = 0.1 * double(place + 1);
}

// Quad k of the tree spans x in [2(k % 8), 2(k % 8) + 1], y in [k / 8, k / 8 + 1]; shared
// geometry k of the pairs spans [k / 1000, k / 1000 + 1] on both.
inline void treeQuad(unsigned k, float& x0, float& x1, float& y0, float& y1)
{
  x0 = 2.0f * float(k % cFanOut);
  x1 = x0 + 1.0f;
  y0 = float(k / cFanOut);
  y1 = y0 + 1.0f;
}

inline void pairQuad(unsigned k, float& x0, float& x1, float& y0, float& y1)
{
  x0 = float(k) / 1000.0f;
  x1 = x0 + 1.0f;
  y0 = x0;
  y1 = x1;
}

// The first geometry of the next leaf group of the tree being built: group g takes the
// geometries from 8 (g % 125) on.
inline unsigned firstTreeGeometry()
{
  static unsigned leafGroups = 0;
  return (leafGroups++ % (cTreeGeometries / cFanOut)) * cFanOut;
}

// How many leaves child i of a node with `count` leaves below it holds.
inline unsigned share(unsigned count, unsigned i)
{
  return count / cFanOut + (i < count % cFanOut ? 1u : 0u);
}

// The nodes of a tree of `count` leaves: its own, its leaves' when they fit in one group, or
// those of its eight subtrees.
inline unsigned treeNodes(unsigned count)
{
  if (count <= cFanOut)
    return 1 + count;
  unsigned nodes = 1;
  for (unsigned i = 0; i < cFanOut; ++i)
    nodes += treeNodes(share(count, i));
  return nodes;
}

// The process's processor time, user and system (page faults included): on a core shared with
// other programs, the time they take does not count.
inline double processSeconds()
{
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return double(time.tv_sec) + 1.0e-9 * double(time.tv_nsec);
}

// Where computed values are kept, so that they are not optimized away.
inline volatile double gKept = 0.0;

inline void keep(double value)
{
  gKept = value;
}

// ---- Defined by each side.

// Builds the tree or the pairs ("tree", "pairs") and bounds, visits or destroys them ("build",
// "bound", "visit", "destroy"), timing that step alone in `seconds`, and checks the outcome.
// Returns false when the outcome is wrong.
bool timeStep(const std::string& scene, const std::string& step, double& seconds);

// Starts the side's libraries ("start"), starts them with every type's reflection ready for
// creating objects by class name ("start-types": ours registers its types at the start, so
// this is the start again; OpenSceneGraph's probe of that name loads its serializer wrappers),
// or builds the tree or the pairs and bounds them, and leaves them standing for the peak to be
// read. Returns false when the scene came out wrong or the side cannot give that probe.
bool holdScene(const std::string& scene);

} // namespace OvSceneBuildBenchmark
