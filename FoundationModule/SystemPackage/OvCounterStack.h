#pragma once

#include <string>
#include <vector>

namespace OvFoundation {

class OvCounter;

// The open counters of one activity, the innermost last. The registry keeps one for its
// regular counters and one per group name.
struct OvCounterStack
{
  explicit OvCounterStack(const std::string& name)
    : mName(name)
    , mTime(0.0)
  {
  }

  std::string mName;
  // Milliseconds measured by the timed group counters that stopped on this stack.
  double mTime;
  // Not owned.
  std::vector<OvCounter*> mCounters;
};

} // namespace OvFoundation
