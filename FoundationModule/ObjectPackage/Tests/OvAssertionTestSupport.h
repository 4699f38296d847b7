#pragma once

#include "ObjectPackage/OvAssert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OvFoundation {

// A call that breaks a precondition, and the message its assertion writes.
struct OvBrokenPrecondition
{
  const char* label;
  std::function<void()> call;
  const char* message;
};

// The extended regular expression that matches the text literally.
inline std::string ovLiteralPattern(const std::string& text)
{
  std::string pattern;
  for (char c : text) {
    if (std::string(".[]{}()\\*+?|^$").find(c) != std::string::npos)
      pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Each call runs in a child process (a death test, re-run from the start of the test, so that
// the threads of Qt or the graphics driver are no trouble) and must abort with its message.
// Suites of such tests are named *DeathTest: CTest runs each of their cases alone.
inline void expectAssertionFailures(const std::vector<OvBrokenPrecondition>& rows)
{
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  for (const OvBrokenPrecondition& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_DEATH(row.call(), "assertion failed: " + ovLiteralPattern(row.message));
  }
}

} // namespace OvFoundation

// The first line of a test of assertions: where they are compiled out, the test says so and
// skips.
#define OV_SKIP_WITHOUT_ASSERTIONS()                                                                                   \
  do {                                                                                                                 \
    if (!::OvFoundation::cOvAssertionsEnabled)                                                                         \
      GTEST_SKIP() << "the assertions are compiled out of this build (NDEBUG without OV_ASSERTIONS)";                  \
  } while (false)
