#pragma once

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "SystemPackage/OvPerformanceCounters.h"

#include <chrono>
#include <string>

namespace OvApplication {
namespace Testing {

// A test on the foundation's counter registry: it starts and ends empty, with counting off.
class OvPerfCountersTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    registry().clearCounters();
    registry().setPerformanceCountersState(true);
  }
  void TearDown() override
  {
    registry().clearCounters();
    registry().setPerformanceCountersState(false);
    OvApplicationTest::TearDown();
  }

  static OvFoundation::OvPerformanceCounters& registry() { return OvFoundation::OvPerformanceCounters::get(); }

  // Real work: spins for about `milliseconds`.
  static void work(double milliseconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(milliseconds * 1000));
    volatile unsigned sink = 0;
    while (std::chrono::steady_clock::now() < end)
      sink = sink + 1;
  }
  // `calls` measures of the counter `name` around `milliseconds` of work each.
  static void measure(const std::string& name, int calls, double milliseconds, bool sectionsOnly = false)
  {
    for (int i = 0; i < calls; ++i) {
      registry().start(name, 0, sectionsOnly);
      work(milliseconds);
      registry().stop();
    }
  }
};

} // namespace Testing
} // namespace OvApplication
