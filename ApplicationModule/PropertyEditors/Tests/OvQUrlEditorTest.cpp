#include "PropertyEditors/OvQUrlEditor.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "ObjectPackage/OvURL.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvURL;
using Testing::OvAttributeModelTest;

TEST_F(OvAttributeModelTest, UrlsAreTypedOnCommitAndPickedAtOnce)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovurl"));
  const std::string picked = (folder.getPath() / "picked.png").string();
  std::ofstream(picked) << "x";

  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(true, "Image", OvField(OvURL("http://example.org/a b.png")), false, false);
  object->addAttribute(true, "Count", OvField(1), false, false);
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* item = model.addItem("Image", {{object, object->getAttribute("Image")}}, nullptr);
    OvFieldItem* count = model.addItem("Count", {{object, object->getAttribute("Count")}}, nullptr);
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
    ASSERT_NE(dynamic_cast<OvQUrlEditor*>(editor), nullptr);
    EXPECT_EQ(editor->getText(item), QStringLiteral("http://example.org/a b.png"));
    QWidget parent;
    EXPECT_EQ(editor->createFieldEditor(&parent, count, false), nullptr);

    OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(editor->createFieldEditor(&parent, item, false));
    ASSERT_NE(widget, nullptr);
    OvQFieldEditor::registerFieldEditor(widget, item);
    EXPECT_EQ(widget->getBrowseButton()->maximumWidth(), 20);
    widget->getLineEdit()->clear();
    QTest::keyClicks(widget->getLineEdit(), "http://other.org/c.png");
    EXPECT_EQ(object->getAttributeValue("Image").getValue<OvURL>().toString(), "http://example.org/a b.png");
    editor->setModelData(widget, item);
    EXPECT_EQ(object->getAttributeValue("Image").getValue<OvURL>().toString(), "http://other.org/c.png");

    // Answers until the dialog is gone: opening it may take a while on a loaded machine, and
    // the dialog leaves its name field alone in selectFile() once that field has the focus, so
    // an answer given then picks nothing and the dialog stays open.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [picked]() {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      dialog->selectFile(QString::fromStdString(picked));
      if (QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(picked));
      static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    widget->clickedSlot(false);
    EXPECT_EQ(object->getAttributeValue("Image").getValue<OvURL>().getLocalPath(), picked);
    OvQFieldEditor::unregisterFieldEditor(widget);
  }
  object->destroy();
  folder.remove();
}

} // namespace
} // namespace OvApplication
