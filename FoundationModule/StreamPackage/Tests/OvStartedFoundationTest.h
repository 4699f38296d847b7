#pragma once

// The fixture of the stream tests that need the whole library: it is started for each test,
// with the banner it prints on the standard output kept off the test's output, and the reports
// made during the test are collected in mReports (their number bounded by the capacity the
// test asks for). A test that adds steps of its own calls SetUp first and TearDown last.

#include "ObjectPackage/Tests/OvReportCollector.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"

#include <gtest/gtest.h>

namespace OvFoundation {
namespace Testing {

class OvStartedFoundationTest : public ::testing::Test
{
protected:
  explicit OvStartedFoundationTest(unsigned reportCapacity = 64)
    : mReportCapacity(reportCapacity)
  {
  }

  void SetUp() override
  {
    testing::internal::CaptureStdout();
    OvFoundationLibrary::initialize();
    testing::internal::GetCapturedStdout();
    mReports.install(mReportCapacity);
  }

  void TearDown() override
  {
    mReports.uninstall();
    OvFoundationLibrary::finalize();
  }

  OvReportCollector mReports;

private:
  unsigned mReportCapacity;
};

} // namespace Testing
} // namespace OvFoundation
