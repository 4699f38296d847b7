#pragma once

namespace OvScene {

class OvNodeInterface;
class OvScenePipeline;

// Initial-exec: every ending node reads it, without a call to find the thread's block.
#define OV_INITIAL_EXEC_TLS __attribute__((tls_model("initial-exec")))

// The pipelines of this thread whose queues hold nodes; null when none does.
extern OV_INITIAL_EXEC_TLS thread_local OvScenePipeline* tHoldingPipelines;

namespace Detail {

// A node that a walk of this thread is working on and reads again afterwards: a node that
// ends while watched (its traverse or render, or a callback they run, took it out of the
// graph and destroyed it) clears its watches, and the walk reads nothing of it after. The
// pipeline that walks, and its node renderer, watch themselves the same way. Watches nest,
// the innermost first; each lives on the stack of the walk that made it.
struct OvEndWatch;
extern OV_INITIAL_EXEC_TLS thread_local OvEndWatch* tEndWatches;

struct OvEndWatch
{
  explicit OvEndWatch(const void* object)
    : watched(object)
    , outer(tEndWatches)
  {
    tEndWatches = this;
  }
  ~OvEndWatch() { tEndWatches = outer; }
  OvEndWatch(const OvEndWatch&) = delete;
  OvEndWatch& operator=(const OvEndWatch&) = delete;

  bool ended() const { return isEnded; }

  const void* const watched;
  OvEndWatch* const outer;
  bool isEnded = false;
};

// Called by every node layer, pipeline and node renderer as it ends, while a watch is set.
inline void forgetWatchedNode(const void* ending)
{
  for (OvEndWatch* watch = tEndWatches; watch != nullptr; watch = watch->outer)
    if (watch->watched == ending)
      watch->isEnded = true;
}

// Called by a pipeline as it ends, while a watch is set: its flushes under way read it as
// ended, and so does the watch each one set inside its own, on the node it hands on, so that
// the step after that node's traverse (its render into the pipeline's context) is not taken
// either.
inline void forgetWatchingPipeline(const void* ending)
{
  OvEndWatch* inner = nullptr;
  for (OvEndWatch* watch = tEndWatches; watch != nullptr; inner = watch, watch = watch->outer)
    if (watch->watched == ending) {
      watch->isEnded = true;
      if (inner != nullptr)
        inner->isEnded = true;
    }
}

// Whether a node that a walk of this thread watches has ended since: for the steps of a walk
// that do not hold the watch themselves (a switcher walking the levels of the group that
// watches itself). False for a node nobody watches.
inline bool hasEnded(const OvNodeInterface* node)
{
  for (const OvEndWatch* watch = tEndWatches; watch != nullptr; watch = watch->outer)
    if (watch->watched == node && watch->isEnded)
      return true;
  return false;
}

} // namespace Detail
} // namespace OvScene
