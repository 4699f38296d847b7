#pragma once

// A fixture and test classes shared by the dynamic-object, proxy and component tests.

#include "OvObjectTestSupport.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/Tests/OvTokenStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvObjectTesting {

// A dynamic object that may be deleted directly, without destroy().
class OvDeletableObject : public OvDynamicObject
{
public:
  OvDeletableObject() = default;
  ~OvDeletableObject() override = default;
};

// A component that can refuse an owner in either step of the attachment, and that may be
// deleted directly.
class OvTestComponent : public OvComponent
{
public:
  explicit OvTestComponent(const std::string& name)
    : OvComponent(name)
  {
  }
  ~OvTestComponent() override = default;

  bool acceptAsOwner(OvObject* owner) const override { return mAccept && OvComponent::acceptAsOwner(owner); }
  bool setOwner(OvObject* owner) override
  {
    if (owner != nullptr && !mAgree)
      return false;
    return OvComponent::setOwner(owner);
  }

  bool mAccept = true;
  bool mAgree = true;
};

// Records the class-level stream calls of the objects it writes and reads.
class OvLevelStream : public OvTokenStream
{
public:
  void writeTypeVersion(const OvType& type) override { mCalls.push_back("version " + type.getName()); }
  uint8_t readTypeVersion(const OvType& type) override
  {
    mCalls.push_back("version " + type.getName());
    return type.getName() == "OvDynamicObject" ? mDynamicVersion : 0;
  }
  OvStream& writeAttributes(const OvType& type, const OvObject*) override
  {
    mCalls.push_back("attributes " + type.getName());
    return *this;
  }
  OvStream& readAttributes(const OvType& type, OvObject*) override
  {
    mCalls.push_back("attributes " + type.getName());
    return *this;
  }
  OvStream& writeDynamicAttributes(const OvDynamicObject*) override
  {
    mCalls.push_back("dynamic");
    return *this;
  }
  OvStream& readDynamicAttributes(OvDynamicObject*) override
  {
    mCalls.push_back("dynamic");
    return *this;
  }
  void writeComponents(const OvObject*) override { mCalls.push_back("components"); }
  void readComponents(OvObject*) override { mCalls.push_back("components"); }

  std::vector<std::string> mCalls;
  uint8_t mDynamicVersion = 1;
};

class OvDynamicTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvFieldManager::initializeClass();
    OvFieldManager::get().addEnumerationType<OvTestMode>("OvTestModeField", 3, gTestModeNames);
    OvObject::initializeClass();
    OvDynamicObject::initializeClass();
    OvComponent::initializeClass();
    OvTestWidget::initializeType();
  }

  void TearDown() override
  {
    OvTestWidget::finalizeType();
    OvComponent::finalizeClass();
    OvDynamicObject::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // The labels of the reports made since the last call, oldest first.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

inline OvField nullObjectField()
{
  return OvField(static_cast<OvObject*>(nullptr));
}

inline bool holdsNullObject(const OvField& field)
{
  return field.isOfType<OvObject*>() && field.getValue<OvObject*>() == nullptr;
}

} // namespace OvObjectTesting
