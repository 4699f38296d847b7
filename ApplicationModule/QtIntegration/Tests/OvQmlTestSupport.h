#pragma once

// Reflected classes and a QML engine shared by the tests of the QML side.

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// A widget marked for QML through its class metadata, with a clamped attribute, methods to
// call from JavaScript and a container of child widgets.
class OvQmlTestWidget : public OvObjectTesting::OvTestWidget
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  int getLevel() const { return mLevel; }
  // Kept within [0, 10].
  void setLevel(int level)
  {
    mLevel = std::clamp(level, 0, 10);
    modifiedSignal(this, OvFoundation::eAttributeModified, "Level", 0);
  }
  int add(int a, int b) { return a + b + mLevel; }
  void ping() { ++mPings; }

  OvTestWidget* getChild(unsigned index) const { return index < mChildren.size() ? mChildren[index] : nullptr; }
  void setChild(OvTestWidget* child, unsigned index)
  {
    if (index < mChildren.size())
      mChildren[index] = child;
  }
  unsigned getNbChildren() const { return static_cast<unsigned>(mChildren.size()); }
  bool insertChild(OvTestWidget* child, unsigned index)
  {
    if (child == nullptr)
      return false;
    index = std::min(index, getNbChildren());
    mChildren.insert(mChildren.begin() + index, child);
    mOwned.emplace_back(child);
    modifiedSignal(this, OvFoundation::eAttributeValueAdded, "Children", index);
    return true;
  }
  // As the engine's containers do: a child removed with `destroy` is ended and null handed
  // back; otherwise it is handed back undestroyed, and the caller owns it.
  OvTestWidget* removeChild(unsigned index, bool destroy)
  {
    if (index >= mChildren.size())
      return nullptr;
    modifiedSignal(this, OvFoundation::eAttributeValueRemoving, "Children", index);
    OvTestWidget* child = mChildren[index];
    mChildren.erase(mChildren.begin() + index);
    std::unique_ptr<OvTestWidget, OvDestroyer> taken;
    const auto owned =
        std::find_if(mOwned.begin(), mOwned.end(), [child](const auto& entry) { return entry.get() == child; });
    if (owned != mOwned.end()) {
      taken = std::move(*owned);
      mOwned.erase(owned);
    }
    modifiedSignal(this, OvFoundation::eAttributeValueRemoved, "Children", index);
    if (destroy)
      return nullptr;
    (void)taken.release();
    return child;
  }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    OvObjectTesting::OvTestWidget::initializeType();
    msType = new OvFoundation::OvType("OvQmlTestWidget", OvObjectTesting::OvTestWidget::msType, 0);
    msType->setMetaData("qmlBinding=true;");
    msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return new OvQmlTestWidget; });
    OvFoundation::OvType& type = *msType;
    using OvFoundation::createMemberMethod;
    type.pushMethod("getLevel", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::getLevel));
    type.pushMethod("setLevel", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::setLevel));
    type.pushMethod("add", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::add));
    type.pushMethod("ping", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::ping));
    type.pushMethod("getChild", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::getChild));
    type.pushMethod("setChild", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::setChild));
    type.pushMethod("getNbChildren", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::getNbChildren));
    type.pushMethod("insertChild", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::insertChild));
    type.pushMethod("removeChild", createMemberMethod<OvQmlTestWidget>(&OvQmlTestWidget::removeChild));
    type.pushAttribute(
        "Level", new OvFoundation::OvClassAttribute(type.getMethod("getLevel"), type.getMethod("setLevel"), nullptr));
    type.pushAttribute("Children", new OvFoundation::OvClassAttributeContainer(
                                       type.getMethod("getChild"), type.getMethod("setChild"), nullptr,
                                       type.getMethod("getNbChildren"), type.getMethod("insertChild"),
                                       type.getMethod("removeChild")));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvFoundation::OvType* msType = nullptr;
  int mLevel = 0;
  int mPings = 0;
  std::vector<OvTestWidget*> mChildren;

private:
  struct OvDestroyer
  {
    void operator()(OvTestWidget* widget) const { delete widget; }
  };
  std::vector<std::unique_ptr<OvTestWidget, OvDestroyer>> mOwned;
};

// A test with the reflected classes registered and a QML engine of its own.
class OvQmlTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    OvQmlTestWidget::initializeType();
    mEngine = std::make_unique<QQmlEngine>();
  }
  void TearDown() override
  {
    mEngine.reset();
    OvQmlTestWidget::finalizeType();
    OvObjectTesting::OvTestWidget::finalizeType();
    OvApplicationTest::TearDown();
  }

  // A document given as text, created in the root context (or `context`); null with the
  // errors shown when it does not load.
  std::unique_ptr<QObject> createDocument(const QByteArray& text, QQmlContext* context = nullptr)
  {
    QQmlComponent component(mEngine.get());
    component.setData(text, QUrl());
    std::unique_ptr<QObject> object(component.create(context != nullptr ? context : mEngine->rootContext()));
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    return object;
  }

  std::unique_ptr<QQmlEngine> mEngine;
};

} // namespace Testing
} // namespace OvApplication
