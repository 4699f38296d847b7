#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace OvScene {

class OvNodeInterface;

namespace Detail {

// Keeps a walk over the graph that recurses once a level (destruction, the world-frame and
// scene walks down, the bound walk up) within a fixed stack however deep the graph is. Calls
// nested up to cMaxDepth levels run as plain calls; deeper ones are queued, and the call at
// the last level runs them one after another in the order the recursion would have begun
// them (depth first, the calls of each node in the order it made them). Only there does the
// order change: what a call at the last level does after its nested calls comes before they
// run. One walk of each kind a thread.
template <class Item> class OvBoundedWalk
{
public:
  static const unsigned cMaxDepth = 48;

  template <class Body> void run(const Item& item, Body body)
  {
    if (mDepth >= cMaxDepth) {
      mQueued.push_back(item);
      return;
    }
    ++mDepth;
    if (mDepth < cMaxDepth) {
      body(item);
      --mDepth;
      return;
    }
    const std::size_t base = mQueued.size();
    body(item);
    putFirstLast(base);
    while (mQueued.size() > base) {
      const Item next = mQueued.back();
      mQueued.pop_back();
      const std::size_t mark = mQueued.size();
      body(next);
      putFirstLast(mark);
    }
    --mDepth;
  }

private:
  // The calls queued since `from` are taken from the back: the first one made goes last.
  void putFirstLast(std::size_t from) { std::reverse(mQueued.begin() + std::ptrdiff_t(from), mQueued.end()); }

  unsigned mDepth = 0;
  std::vector<Item> mQueued;
};

struct OvDestroyCall
{
  OvNodeInterface* node;
  bool recursive;
};

struct OvSceneCall
{
  OvNodeInterface* node;
  OvNodeInterface* scene;
};

inline OvBoundedWalk<OvDestroyCall>& destroyWalk()
{
  thread_local OvBoundedWalk<OvDestroyCall> walk;
  return walk;
}

inline OvBoundedWalk<OvSceneCall>& sceneWalk()
{
  thread_local OvBoundedWalk<OvSceneCall> walk;
  return walk;
}

inline OvBoundedWalk<OvNodeInterface*>& worldFrameWalk()
{
  thread_local OvBoundedWalk<OvNodeInterface*> walk;
  return walk;
}

inline OvBoundedWalk<OvNodeInterface*>& boundWalk()
{
  thread_local OvBoundedWalk<OvNodeInterface*> walk;
  return walk;
}

} // namespace Detail
} // namespace OvScene
