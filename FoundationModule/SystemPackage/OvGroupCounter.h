#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvCounter.h"

#include <string>

namespace OvFoundation {

struct OvCounterStack;

// A counter of a recurring activity (its group), opened by the registry's startGroup() and
// closed by stopGroup(). While the group nests in itself, only the innermost counters time
// themselves; an outer one measures what they add to the group's stack, so nested time is
// counted once. Its run-time type is OvCounter's.
class OV_FOUNDATION_API OvGroupCounter : public OvCounter
{
public:
  OvGroupCounter();
  OvGroupCounter(const std::string& name, int32_t id, OvCounterStack* stack, const std::string& comment);
  ~OvGroupCounter() override;

  OvCounterType getCounterType() const override;

  void start();
  void stop();

  // False once the counter aggregates the timed counters of its group.
  bool mTimed;
  // Not owned.
  OvCounterStack* mStack;
  double mStackTimeAtStart;
  // Shown beside the name in the reports.
  std::string mComment;
};

} // namespace OvFoundation
