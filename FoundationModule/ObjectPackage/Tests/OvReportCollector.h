#pragma once

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// Keeps the reports made while it is installed, so that a test can check which were made;
// their text goes to a buffer, not to the standard error stream.
class OvReportCollector
{
public:
  OvReportCollector() = default;
  OvReportCollector(const OvReportCollector&) = delete;
  OvReportCollector& operator=(const OvReportCollector&) = delete;
  ~OvReportCollector() { uninstall(); }

  // Registration needs OvException's type: OvException::initializeClass() must have run.
  // Past `capacity` the oldest reports are dropped.
  // Without that type the handler would be registered for no type and see nothing: the
  // test fails at once instead.
  void install(unsigned capacity)
  {
    if (OvException::msType == nullptr) {
      ADD_FAILURE() << "OvReportCollector::install before OvException::initializeClass(): no report would arrive";
      return;
    }
    mHandler = OvExceptionHandler::create();
    mHandler->setOutputStream(&mOutput);
    mHandler->setMaxNbExceptionsStored(capacity);
    OvException::registerHandler(mHandler, OvException::getType());
  }

  // The handler unregisters itself as it is destroyed.
  void uninstall()
  {
    if (mHandler == nullptr)
      return;
    mHandler->destroy();
    mHandler = nullptr;
  }

  // The labels of the reports made since the last call, oldest first.
  std::vector<std::string> take()
  {
    std::vector<std::string> labels;
    if (mHandler == nullptr)
      return labels;
    // getException() counts from the newest.
    for (unsigned i = mHandler->getNbExceptionStored(); i > 0; --i)
      labels.push_back(mHandler->getException(i - 1)->getLabel());
    mHandler->clear();
    return labels;
  }

  OvExceptionHandler* getHandler() const { return mHandler; }
  std::string getOutput() const { return mOutput.str(); }

private:
  std::stringbuf mOutput;
  OvExceptionHandler* mHandler = nullptr;
};

// A test of code that needs only the run-time types and the exception classes, and checks
// what it reported.
class OvReportingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
  }

  void TearDown() override
  {
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // The labels of the reports since the last call, oldest first.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvReportCollector mReports;
};

// What a call wrote on the standard output and on the standard error stream.
struct OvStandardStreams
{
  std::string output;
  std::string errors;
};

// Runs `call` with both standard streams captured (std::cout and std::cerr write through
// them; Google Test flushes the C streams as it reads them back).
template <typename Call> OvStandardStreams captureStandardStreams(Call&& call)
{
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  call();
  OvStandardStreams streams;
  streams.errors = ::testing::internal::GetCapturedStderr();
  streams.output = ::testing::internal::GetCapturedStdout();
  return streams;
}

} // namespace Testing
} // namespace OvFoundation
