#pragma once

// OV_TEST_CASES_APART(<suite>), at namespace scope in the suite's test source: CTest runs every
// case of the suite in a process of its own, for cases that need what a fresh process starts
// with; the other suites of a test program run each in one process. The test registration reads
// the name from the source (cmake/OvTestCases.cmake); the line compiles to nothing.
#define OV_TEST_CASES_APART(suite) static_assert(sizeof(#suite) > 1, "a suite name")
