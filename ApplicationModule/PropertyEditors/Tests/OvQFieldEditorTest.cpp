#include "PropertyEditors/OvQFieldEditor.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQBasicEditors.h"
#include "PropertyEditors/OvQNumericEditors.h"
#include "PropertyEditors/OvQQuatdEditor.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvProxyAttribute.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using Testing::OvAttributeModelTest;

// The string editor, with the registry's look-up within reach of the test.
class OvRegistryReader : public OvQStringEditor
{
public:
  using OvQFieldEditor::getFieldItem;
};

// Two objects with a text each, a third whose "Alias" stands for the first one's text, and a
// row for each.
class OvFieldEditorTest : public OvAttributeModelTest
{
protected:
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mFirst = OvDynamicObject::create();
    mSecond = OvDynamicObject::create();
    mOwner = OvDynamicObject::create();
    ASSERT_TRUE(mFirst->addAttribute(true, "Text", OvField(std::string("first")), false, false));
    ASSERT_TRUE(mSecond->addAttribute(true, "Text", OvField(std::string("second")), false, false));
    auto* proxy = new OvFoundation::OvProxyAttribute(mOwner, "Alias", false);
    ASSERT_TRUE(mOwner->addAttribute(proxy));
    proxy->setTarget(mFirst, "Text");
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
    mFirstItem = mModel->addItem("Text", {{mFirst, mFirst->getAttribute("Text")}}, nullptr);
    mSecondItem = mModel->addItem("Text", {{mSecond, mSecond->getAttribute("Text")}}, nullptr);
    mAliasItem = mModel->addItem("Alias", {{mOwner, mOwner->getAttribute("Alias")}}, nullptr);
    mHost.reset(new QWidget());
    mHost->resize(300, 40);
    mHost->setLayout(new QHBoxLayout());
  }
  void TearDown() override
  {
    mHost.reset();
    mModel.reset();
    mOwner->destroy();
    mSecond->destroy();
    mFirst->destroy();
    OvAttributeModelTest::TearDown();
  }

  std::string textOf(OvDynamicObject* object) const
  {
    return object->getAttributeValue("Text").getValue<std::string>();
  }

  OvRegistryReader mEditor;
  OvDynamicObject* mFirst = nullptr;
  OvDynamicObject* mSecond = nullptr;
  OvDynamicObject* mOwner = nullptr;
  std::unique_ptr<OvQAttributeModel> mModel;
  OvFieldItem* mFirstItem = nullptr;
  OvFieldItem* mSecondItem = nullptr;
  OvFieldItem* mAliasItem = nullptr;
  std::unique_ptr<QWidget> mHost;
};

// A widget edits the row it was registered with first: registering it again with another row
// neither moves what is typed there nor lets it reach the other row's objects.
TEST_F(OvFieldEditorTest, AWidgetRegisteredAgainKeepsItsFirstRow)
{
  QWidget* widget = mEditor.createFieldEditor(mHost.get(), mFirstItem, true);
  QLineEdit* line = qobject_cast<QLineEdit*>(widget);
  ASSERT_NE(line, nullptr);
  mHost->layout()->addWidget(line);
  OvQFieldEditor::registerFieldEditor(line, mFirstItem);
  OvQFieldEditor::registerFieldEditor(line, mSecondItem);
  EXPECT_EQ(OvRegistryReader::getFieldItem(line), mFirstItem);
  mHost->show();
  line->setFocus();
  line->end(false);
  QTest::keyClick(line, Qt::Key_X);
  EXPECT_EQ(textOf(mFirst), "x");
  EXPECT_EQ(textOf(mSecond), "second");

  // Its entry leaves with it.
  delete line;
  EXPECT_EQ(OvRegistryReader::getFieldItem(line), nullptr);
}

// The widget of a proxy attribute sits left of a target button when the host asks for it, and
// is found through its decorator; the decorator itself edits no row.
TEST_F(OvFieldEditorTest, AProxyRowIsDecoratedOnlyWhenAskedAndFoundThroughItsWidget)
{
  struct Case
  {
    const char* name;
    bool proxy;
    bool decorate;
    bool decorated;
  };
  const Case cases[] = {
      {"a proxy row, decorated", true, true, true},
      {"a proxy row, bare", true, false, false},
      {"a plain row", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFieldItem* item = c.proxy ? mAliasItem : mFirstItem;
    std::unique_ptr<QWidget> widget(mEditor.createFieldEditor(mHost.get(), item, c.decorate));
    ASSERT_NE(widget, nullptr);
    OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(widget.get());
    EXPECT_EQ(decorator != nullptr, c.decorated);
    OvQFieldEditor::registerFieldEditor(widget.get(), item);
    if (decorator == nullptr) {
      EXPECT_NE(qobject_cast<QLineEdit*>(widget.get()), nullptr);
      EXPECT_EQ(OvRegistryReader::getFieldItem(widget.get()), item);
      continue;
    }
    QLineEdit* line = qobject_cast<QLineEdit*>(decorator->getEditor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parentWidget(), decorator);
    // The edited widget first, then the button.
    ASSERT_EQ(decorator->getLayout()->count(), 2);
    EXPECT_EQ(decorator->getLayout()->itemAt(0)->widget(), line);
    EXPECT_EQ(decorator->getLayout()->itemAt(1)->widget(), decorator->getTargetButton());
    EXPECT_TRUE(decorator->getTargetButton()->text().isEmpty());
    EXPECT_EQ(OvRegistryReader::getFieldItem(line), item);
    EXPECT_EQ(OvRegistryReader::getFieldItem(decorator), nullptr);
  }
}

// Hovering over a proxy row's decorator hands the keyboard focus to its target button.
TEST_F(OvFieldEditorTest, HoveringOverADecoratorFocusesItsTargetButton)
{
  QWidget* widget = mEditor.createFieldEditor(mHost.get(), mAliasItem, true);
  OvQProxyAttributeDecorator* decorator = qobject_cast<OvQProxyAttributeDecorator*>(widget);
  ASSERT_NE(decorator, nullptr);
  mHost->layout()->addWidget(decorator);
  mHost->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mHost.get()));
  QApplication::setActiveWindow(mHost.get());
  decorator->getEditor()->setFocus();
  QTest::mouseMove(mHost.get(), QPoint(1, 1));
  QTest::mouseMove(decorator, decorator->rect().center());
  QApplication::processEvents();
  EXPECT_TRUE(decorator->getTargetButton()->hasFocus());
}

// What the base gives every editor that does not say otherwise: the value's text, no picture
// and no unit; the rotation editor alone names a unit.
TEST_F(OvFieldEditorTest, TheBaseShowsTheValuesTextWithoutPictureOrUnit)
{
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(true, "Count", OvField(12), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Nothing", OvField(), false, false));
  OvFieldItem* count = mModel->addItem("Count", {{object, object->getAttribute("Count")}}, nullptr);
  OvFieldItem* nothing = mModel->addItem("Nothing", {{object, object->getAttribute("Nothing")}}, nullptr);
  OvQIntEditor intEditor;
  OvQDoubleEditor doubleEditor;
  OvQQuatdEditor rotationEditor;
  EXPECT_EQ(intEditor.getText(count), QStringLiteral("12"));
  EXPECT_EQ(intEditor.getText(nothing), QString());
  EXPECT_EQ(mEditor.getText(nothing), QString());
  for (OvQFieldEditor* editor : std::initializer_list<OvQFieldEditor*>{&intEditor, &doubleEditor, &mEditor}) {
    EXPECT_TRUE(editor->getPixmap(count).isNull());
    EXPECT_EQ(editor->getDefaultUnit(), "");
    EXPECT_FALSE(editor->isStaticAttributesOnlyEditor());
    EXPECT_FALSE(editor->getAlwaysDisplayed());
  }
  EXPECT_EQ(rotationEditor.getDefaultUnit(), "deg");
  mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
  object->destroy();
}

} // namespace
} // namespace OvApplication
