#pragma once

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"

namespace OvFoundation {
namespace Testing {

// Counts the reports it receives and keeps none: how the benchmarks check that a run went
// without a report.
class OvCountingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override
  {
    ++mCount;
    return false;
  }
  int mCount = 0;
};

} // namespace Testing
} // namespace OvFoundation
