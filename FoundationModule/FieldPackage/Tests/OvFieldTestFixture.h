#pragma once

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvFoundation {

// Keeps the texts of the reports made while a test runs.
class OvRecordingExceptionHandler : public OvExceptionHandler
{
public:
  bool accept(OvException* report) override
  {
    if (report)
      mLabels.push_back(report->getLabel());
    return false;
  }

  std::vector<std::string> mLabels;
};

// A field manager with the built-in types, and the reports made during the test.
class OvFieldManagerFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHandler = new OvRecordingExceptionHandler;
    OvException::setDefaultExceptionHandler(mHandler);
    OvFieldManager::initializeClass();
  }

  void TearDown() override
  {
    OvFieldManager::finalizeClass();
    OvException::setDefaultExceptionHandler(nullptr);
  }

  const std::vector<std::string>& reports() const { return mHandler->mLabels; }
  OvFieldManager& manager() { return OvFieldManager::get(); }

  OvRecordingExceptionHandler* mHandler = nullptr;
};

} // namespace OvFoundation
