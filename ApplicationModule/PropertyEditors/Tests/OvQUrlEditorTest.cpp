#include "PropertyEditors/OvQUrlEditor.h"

#include "OvAttributeModelTestSupport.h"
#include "OvCellClicks.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "OvStyleParametersTestSupport.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvURLTextCases.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include <fstream>
#include <functional>
#include <memory>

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

// Types the text key by key, each key giving its character as a keyboard does, letters beyond
// ASCII included.
void typeText(QWidget* widget, const QString& text)
{
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The location of a file of any name shows in the cell and in the line edit as text that reads
// back as that file: committing it unchanged keeps the value, and typing it, where the line
// edit takes it, writes that very file.
TEST_F(OvAttributeModelTest, UrlsOfFilesOfAnyNameShowAndTypeWhole)
{
  const OvURL other("http://other.org/x.png", OvURL::eURL);
  for (const OvFoundation::Testing::OvURLTextCase& c : OvFoundation::Testing::urlTextCases()) {
    SCOPED_TRACE(c.mName);
    OvDynamicObject* object = OvDynamicObject::create();
    object->addAttribute(true, "Image", OvField(c.mURL), false, false);
    {
      OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
      OvFieldItem* item = model.addItem("Image", {{object, object->getAttribute("Image")}}, nullptr);
      OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
      ASSERT_NE(editor, nullptr);
      const QString text = QString::fromUtf8(c.mText.c_str());
      EXPECT_EQ(editor->getText(item), text);
      QWidget parent;
      OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(editor->createFieldEditor(&parent, item, false));
      ASSERT_NE(widget, nullptr);
      OvQFieldEditor::registerFieldEditor(widget, item);
      EXPECT_EQ(widget->getLineEdit()->text(), text);
      editor->setModelData(widget, item);
      EXPECT_TRUE(object->getAttributeValue("Image").getValue<OvURL>() == c.mURL)
          << object->getAttributeValue("Image").getValue<OvURL>().toString();

      QString typed = text;
      int position = 0;
      if (widget->getLineEdit()->validator()->validate(typed, position) == QValidator::Acceptable) {
        object->setAttributeValue("Image", OvField(other));
        widget->getLineEdit()->clear();
        typeText(widget->getLineEdit(), text);
        EXPECT_EQ(widget->getLineEdit()->text(), text);
        editor->setModelData(widget, item);
        const OvURL written = object->getAttributeValue("Image").getValue<OvURL>();
        EXPECT_EQ(written.getPath(), c.mURL.getPath());
        EXPECT_TRUE(written == c.mURL) << written.toString();
      }
      OvQFieldEditor::unregisterFieldEditor(widget);
    }
    object->destroy();
  }
}

// Shows the object in an attribute editor of the width given, clicks its "Image" cell as an
// author does and gives the editor that opens; null, with a failure that says why, when none
// opens.
OvQUrlWidget* openImageEditor(OvQAttributeEditor& editor, OvDynamicObject* object, int width)
{
  editor.resize(width, 200);
  editor.editObject(object);
  editor.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
  const QModelIndexList rows =
      editor.getModel()->match(editor.getModel()->index(0, 0), Qt::DisplayRole, "Image", 1, Qt::MatchRecursive);
  EXPECT_EQ(rows.size(), 1);
  if (rows.size() != 1)
    return nullptr;
  const QModelIndex cell = rows.front().sibling(rows.front().row(), 1);
  OvQUrlWidget* widget = nullptr;
  EXPECT_TRUE(
      Testing::clickUntilOpen(editor, cell, [&]() { return (widget = editor.findChild<OvQUrlWidget*>()) != nullptr; }));
  if (widget != nullptr)
    QTest::qWait(20);
  return widget;
}

// In a narrow attribute editor the open line shows the whole location beside its button in
// the cell, as the cell did, for a location given or typed.
TEST_F(OvAttributeModelTest, AnOpenUrlReadsWholeInANarrowEditor)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(
      true, "Image", OvField(OvURL("/usr/share/themes/one/pictures/background.png", OvURL::eLocalPath)), false, false);
  OvQAttributeEditor editor;
  OvQUrlWidget* widget = openImageEditor(editor, object, 300);
  ASSERT_NE(widget, nullptr);
  QLineEdit* line = widget->getLineEdit();
  auto whole = [&]() {
    // The line's margins (2 on each side) and its cursor.
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()) + 5) << line->text().toStdString();
    // The button stays in the cell, where the view scrolls to.
    const QRect shown(widget->mapTo(editor.viewport(), QPoint(0, 0)), widget->size());
    EXPECT_LE(shown.right(), editor.columnViewportPosition(1) + editor.columnWidth(1)) << line->text().toStdString();
  };
  whole();
  line->selectAll();
  typeText(line, QStringLiteral("file:/usr/share/themes/two/pictures/back.png"));
  QTest::qWait(20);
  whole();
  editor.editObject(nullptr);
  object->destroy();
}

// What the file dialog of a location shows comes from the attribute's metadata: it starts in the
// folder of the location shown, or, with an empty line, in the folder "url_default_path" names
// relative to the program's folder; it offers the filters of "url_filters" and takes the options
// of "url_dialog_options". A file picked is written at once and once; cancelling, or picking the
// file already shown, writes nothing.
TEST_F(OvAttributeModelTest, TheFileDialogFollowsTheMetaDataAndWritesWhatIsPicked)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovurldialog"));
  // Removed however the test ends.
  const std::unique_ptr<void, std::function<void(void*)>> removal(&folder, [&folder](void*) { folder.remove(); });
  const QString root = QString::fromStdString(folder.getPath().string());
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("start")));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("shown")));
  for (const char* name : {"start/picked.png", "shown/current.png", "shown/other.png"})
    std::ofstream((folder.getPath() / name).string()) << "x";
  const QString relativeStart = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(root + "/start");
  const OvURL shown((folder.getPath() / "shown/current.png").string(), OvURL::eLocalPath);

  struct Case
  {
    const char* name;
    bool emptyLine;
    std::string metaData;
    QString expectedFolder;
    QStringList expectedFilters;
    QFileDialog::Options expectedOptions;
    QString answer; // the file picked; empty: the dialog is cancelled
    QString expectedPath;
    int expectedWrites;
  };
  const Case cases[] = {
      {"an empty line starts in the default folder",
       true,
       "url_default_path=" + relativeStart.toStdString() + ";url_filters=Images (*.png *.jpg);",
       root + "/start",
       {QStringLiteral("Images (*.png *.jpg)")},
       QFileDialog::Options(),
       root + "/start/picked.png",
       root + "/start/picked.png",
       1},
      {"a location shown starts in its folder",
       false,
       "url_default_path=" + relativeStart.toStdString() + ";",
       root + "/shown",
       {QStringLiteral("All Files (*)")},
       QFileDialog::Options(),
       root + "/shown/other.png",
       root + "/shown/other.png",
       1},
      {"the options given",
       false,
       "url_dialog_options=32;",
       root + "/shown",
       {QStringLiteral("All Files (*)")},
       QFileDialog::ReadOnly,
       root + "/shown/other.png",
       root + "/shown/other.png",
       1},
      {"cancelled",
       false,
       "",
       root + "/shown",
       {QStringLiteral("All Files (*)")},
       QFileDialog::Options(),
       QString(),
       root + "/shown/current.png",
       0},
      {"the file already shown",
       false,
       "",
       root + "/shown",
       {QStringLiteral("All Files (*)")},
       QFileDialog::Options(),
       root + "/shown/current.png",
       root + "/shown/current.png",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    object->addAttribute(true, "Image", OvField(shown), false, false);
    object->editAttribute("Image")->setMetaData(c.metaData);
    OvQAttributeEditor editor;
    OvQUrlWidget* widget = openImageEditor(editor, object, 400);
    ASSERT_NE(widget, nullptr);
    if (c.emptyLine) {
      widget->getLineEdit()->selectAll();
      QTest::keyClick(widget->getLineEdit(), Qt::Key_Delete);
    }
    Testing::OvModificationCounter writes(*object);

    QString folderSeen;
    QStringList filtersSeen;
    QFileDialog::Options optionsSeen;
    QString titleSeen;
    QTimer answer;
    answer.setInterval(20);
    // Answers until the dialog is gone (see UrlsAreTypedOnCommitAndPickedAtOnce), telling
    // what it showed when it opened.
    bool seen = false;
    QObject::connect(&answer, &QTimer::timeout, [&]() {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      if (!seen) {
        seen = true;
        folderSeen = dialog->directory().absolutePath();
        filtersSeen = dialog->nameFilters();
        optionsSeen = dialog->options();
        titleSeen = dialog->windowTitle();
      }
      if (c.answer.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(c.answer);
      if (QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(c.answer);
      static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    QTest::mouseClick(widget->getBrowseButton(), Qt::LeftButton);
    answer.stop();
    QApplication::processEvents();
    EXPECT_EQ(titleSeen, QStringLiteral("Select URL"));
    EXPECT_EQ(folderSeen, c.expectedFolder);
    EXPECT_EQ(filtersSeen, c.expectedFilters);
    EXPECT_EQ(int(optionsSeen & ~QFileDialog::DontUseNativeDialog), int(c.expectedOptions));
    EXPECT_EQ(QString::fromStdString(object->getAttributeValue("Image").getValue<OvURL>().getLocalPath()),
              c.expectedPath);
    EXPECT_EQ(writes.mCount, c.expectedWrites);
    editor.editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

} // namespace
} // namespace OvApplication
