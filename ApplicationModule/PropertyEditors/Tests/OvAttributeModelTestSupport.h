#pragma once

#include "PropertyEditors/OvCategoriesMetadata.h"
#include "PropertyEditors/OvQAttributeModel.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"

#include <string>

namespace OvApplication {
namespace Testing {

// A dynamic object whose attribute "Value" holds the value, with the metadata given; null when
// the attribute cannot be added.
inline OvFoundation::OvDynamicObject* makeValueObject(const OvFoundation::OvField& value, const std::string& metaData)
{
  OvFoundation::OvDynamicObject* object = OvFoundation::OvDynamicObject::create();
  if (!object->addAttribute(true, "Value", value, false, false)) {
    object->destroy();
    return nullptr;
  }
  object->editAttribute("Value")->setMetaData(metaData);
  return object;
}

// A class derived from the foundation's test widget, with one attribute of its own.
class OvTestDerivedWidget : public OvObjectTesting::OvTestWidget
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  int getExtra() const { return mExtra; }
  void setExtra(int extra) { mExtra = extra; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvObjectTesting::OvTestWidget::initializeType();
    msType = new OvFoundation::OvType("OvTestDerivedWidget", OvObjectTesting::OvTestWidget::msType, 0);
    msType->pushMethod("getExtra",
                       OvFoundation::createMemberMethod<OvTestDerivedWidget>(&OvTestDerivedWidget::getExtra));
    msType->pushMethod("setExtra",
                       OvFoundation::createMemberMethod<OvTestDerivedWidget>(&OvTestDerivedWidget::setExtra));
    msType->pushAttribute("Extra", new OvFoundation::OvClassAttribute(msType->getMethod("getExtra"),
                                                                      msType->getMethod("setExtra"), nullptr));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
    OvObjectTesting::OvTestWidget::finalizeType();
  }

  inline static OvFoundation::OvType* msType = nullptr;
  int mExtra = 0;
};

class OvAttributeModelTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    OvTestDerivedWidget::initializeType();
  }
  void TearDown() override
  {
    OvTestDerivedWidget::finalizeType();
    OvApplicationTest::TearDown();
  }

  static const OvFoundation::OvAttributeInterface* attributeOf(const OvFoundation::OvType& type, const char* name)
  {
    return type.getAttribute(name);
  }
  static const OvFoundation::OvAttributeInterface* widgetAttribute(const char* name)
  {
    return OvObjectTesting::OvTestWidget::msType->getAttribute(name);
  }
  // Class attributes are shared by every object of the class: a test that gives one
  // metadata puts the previous text back afterwards.
  static void setMetaData(const OvFoundation::OvAttributeInterface* attribute, const std::string& text)
  {
    const_cast<OvFoundation::OvAttributeInterface*>(attribute)->setMetaData(text);
  }

  OvCategoriesMetadata mCategories;
};

} // namespace Testing
} // namespace OvApplication
