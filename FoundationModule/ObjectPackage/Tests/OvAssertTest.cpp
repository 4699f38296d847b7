#include "ObjectPackage/OvAssert.h"

#include "ObjectPackage/Tests/OvAssertionTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace OvFoundation {
namespace {

// Where assertions are on, the condition is evaluated once; where they are off, never (so a
// condition costs nothing in a release build).
TEST(OvAssertTest, TheConditionIsEvaluatedOnceWhereAssertionsAreOn)
{
  int evaluations = 0;
  OV_ASSERT(++evaluations > 0, "never fails");
  EXPECT_EQ(evaluations, cOvAssertionsEnabled ? 1 : 0);
}

// The child writes where the assertion stands, the message and the condition, then aborts.
TEST(OvAssertDeathTest, AFailedConditionWritesWhereAndWhyThenAborts)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  const int count = 3;
  EXPECT_EXIT(OV_ASSERT(count < 2, "the count is too large"), ::testing::KilledBySignal(SIGABRT),
              "OvAssertTest\\.cpp:[0-9]+: assertion failed: the count is too large \\(count < 2\\)");
  expectAssertionFailures(
      {{"message only", [] { OV_ASSERT(false, "any text, even (brackets)"); }, "any text, even (brackets)"}});
}

} // namespace
} // namespace OvFoundation
