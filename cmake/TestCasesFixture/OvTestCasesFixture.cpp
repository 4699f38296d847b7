// The suites of every kind that the test registration (cmake/OvTestCases.cmake) tells apart,
// for its own test (CheckTestCases.cmake); the cases do nothing.

#include "ObjectPackage/Tests/OvTestCasesApart.h"

#include <gtest/gtest.h>

#include <cstdlib>

OV_TEST_CASES_APART(FixtureApartTest);

TEST(FixturePlainTest, One) {}
TEST(FixturePlainTest, Two) {}
// The prefix turns off this case alone; One and Two still run.
TEST(FixturePlainTest, DISABLED_RunByItsParent) {}

TEST(FixtureApartTest, First) {}
TEST(FixtureApartTest, Second) {}

TEST(FixtureXcbTest, Native) {}

TEST(FixtureDeathTest, Ends)
{
  // The exit ends a child process, not the test program; its code must be 3.
  EXPECT_EXIT(std::exit(3), testing::ExitedWithCode(3), "");
}

// Here the prefix is on the suite, so it covers every case in it.
TEST(DISABLED_FixtureOffTest, Never) {}

class FixtureValueTest : public testing::TestWithParam<int>
{
};

TEST_P(FixtureValueTest, Holds)
{
  EXPECT_GT(GetParam(), 0);
}

// Cases are named by index, not value: Values/FixtureValueTest.Holds/0 gets 1 and Holds/1 gets 2.
INSTANTIATE_TEST_SUITE_P(Values, FixtureValueTest, testing::Values(1, 2));

template <class T> class FixtureTypedTest : public testing::Test
{
};
using FixtureTypes = testing::Types<int, char>;
// Each type becomes a suite of its own: FixtureTypedTest/0 for int, FixtureTypedTest/1 for char.
TYPED_TEST_SUITE(FixtureTypedTest, FixtureTypes);
TYPED_TEST(FixtureTypedTest, Sized)
{
  EXPECT_GT(sizeof(TypeParam), 0u);
}

template <class T> class FixtureTypedXcbTest : public testing::Test
{
};
TYPED_TEST_SUITE(FixtureTypedXcbTest, FixtureTypes);
TYPED_TEST(FixtureTypedXcbTest, Shows)
{
  EXPECT_GT(sizeof(TypeParam), 0u);
}
