/*
 * Gives the metadata tests an attribute without a value behind it and a fixture that records
 * reports. Before each test the fixture initializes the type, exception and error classes and then
 * installs the collector; afterwards it undoes these steps in reverse order. Tests see what was
 * reported through takeReports.
 */
#pragma once

// A bare attribute and a report-collecting fixture shared by the metadata tests.

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace OvMetaDataTesting {

using namespace OvFoundation;

// Holds no value: only its metadata matter here.
class OvBareAttribute : public OvAttributeInterface
{
public:
  OvAttributeType getType() const override { return eSingleAttribute; }
  const OvType* getValueOvType() const override { return nullptr; }
  const std::type_info& getValueRTTIType() const override { return typeid(int); }
  bool isValid() const override { return true; }
  bool isReadOnly() const override { return false; }
  bool isWriteOnly() const override { return false; }
  bool isTransient() const override { return false; }
  // The value accessors refuse with false and leave their field and count arguments untouched.
  bool getValues(const OvObject*, std::vector<OvField>&) const override { return false; }
  bool getValue(const OvObject*, OvField&, unsigned) const override { return false; }
  bool setValue(OvObject*, const OvField&, unsigned) const override { return false; }
  bool editValue(OvObject*, OvField&, unsigned) const override { return false; }
  bool getNbValues(const OvObject*, unsigned&) const override { return false; }
  bool addValue(OvObject*, const OvField&, unsigned) const override { return false; }
  bool removeValue(OvObject*, OvField&, unsigned, bool) const override { return false; }
  const OvMethod* getGetterMethod() const override { return nullptr; }
  const OvMethod* getSetterMethod() const override { return nullptr; }
};

// Every report made during a test is kept and can be taken, oldest first.
class OvReportingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvError::initializeClass();
    mReports.install(100);
  }

  void TearDown() override
  {
    // Has to stay first, so that the collector is taken out while OvError is still initialized.
    mReports.uninstall();
    OvError::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // Taking also empties the collector: the tests rely on a second call returning just the reports
  // made since the first, as when they expect one report after each of two parses.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace OvMetaDataTesting
