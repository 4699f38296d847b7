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
// graph and destroyed it) clears its watches, and the walk reads nothing of it after.
// Watches nest, the innermost first; each lives on the stack of the walk that made it.
struct OvEndWatch;
extern OV_INITIAL_EXEC_TLS thread_local OvEndWatch* tEndWatches;

struct OvEndWatch
{
  explicit OvEndWatch(const OvNodeInterface* node)
    : watched(node)
    , outer(tEndWatches)
  {
    tEndWatches = this;
  }
  ~OvEndWatch() { tEndWatches = outer; }
  OvEndWatch(const OvEndWatch&) = delete;
  OvEndWatch& operator=(const OvEndWatch&) = delete;

  bool ended() const { return isEnded; }

  const OvNodeInterface* const watched;
  OvEndWatch* const outer;
  bool isEnded = false;
};

// Called by every node layer as it ends, while a watch is set.
inline void forgetWatchedNode(const OvNodeInterface* ending)
{
  for (OvEndWatch* watch = tEndWatches; watch != nullptr; watch = watch->outer)
    if (watch->watched == ending)
      watch->isEnded = true;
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
