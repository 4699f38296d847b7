/*
 * Drives the style parameter editor as a user would, with clicks, menus, keys and dialogs, then
 * compares the parameters, files, signals and reports that result. The fixture shows the widget
 * over mParameters with the authoring menu enabled and all rows open. Menus, forms and file
 * dialogs are answered by timer callbacks that are set up before the click that opens them and
 * that find the open window through QApplication. A callback that finds no window returns quietly,
 * so a missed step shows only in the checks that follow. Tests that destroy mParameters set it to
 * null or to a new set at once.
 */
#include "PropertyEditors/OvQStyleParametersEditorWidget.h"

#include "OvCellClicks.h"
#include "OvFileDialogLook.h"
#include "OvStyleParametersTestSupport.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvStyleParametersApplierQss.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "QtIntegration/OvQtConversions.h"
#include "PropertyEditors/OvCategoriesMetadata.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QAbstractSpinBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace OvApplication {
namespace {

using OvFoundation::OvField;
using Testing::OvStyleParametersTest;

class OvStyleEditorWidgetTest : public OvStyleParametersTest
{
protected:
  void SetUp() override
  {
    // The base fixture comes first, so that mParameters is ready when the widget is told to edit
    // it.
    OvStyleParametersTest::SetUp();
    // The argument switches the authoring menu on; without it the right-click tests would find no
    // actions to choose.
    mWidget.reset(new OvQStyleParametersEditorWidget(true));
    mWidget->resize(500, 600);
    mWidget->editParameters(mParameters);
    mWidget->show();
    // A row under a closed category has an empty rectangle in the view, so the helpers that click
    // at the centre of a cell would miss it.
    mWidget->getAttributeEditor()->expandAll();
    // Clicks and keyboard focus depend on a window that is really on the screen, so a test does
    // not start before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget.get()));
  }
  void TearDown() override
  {
    // Destroyed before the base fixture cleans up, the reverse of the order in SetUp().
    mWidget.reset();
    OvStyleParametersTest::TearDown();
  }

  // The name cell of the row showing `name` (a category or a parameter).
  QModelIndex find(const QString& name, const QModelIndex& parent = QModelIndex())
  {
    // Searches depth first in row order: a row is compared before its children, and the first
    // match wins, so a category is found before a parameter of the same name inside it. The
    // default parent searches the whole tree, a heading only what lies below it. An invalid index
    // means not found, which callers test before using it.
    OvQAttributeModel* model = mWidget->getAttributeEditor()->getModel();
    for (int i = 0; i < model->rowCount(parent); ++i) {
      const QModelIndex index = model->index(i, 0, parent);
      if (model->data(index).toString() == name)
        return index;
      const QModelIndex inner = find(name, index);
      if (inner.isValid())
        return inner;
    }
    return QModelIndex();
  }

  // Right-clicks the row and triggers the menu action with that text.
  void runMenu(const QModelIndex& index, const QString& text, const std::function<void()>& meanwhile = {})
  {
    // Queued before the click, because control may not return from the click until the menu is
    // closed. The text and the extra step are captured by value, so the callback does not depend
    // on the caller's temporaries.
    QTimer::singleShot(0, [text, meanwhile]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr)
        return;
      // Runs while the menu is still open, which lets a test remove or reload the parameters
      // between the opening of the menu and the choice.
      if (meanwhile)
        meanwhile();
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions())
        if (action->text() == text)
          chosen = action;
      // The menu is closed before the action is triggered, since the action may open a modal form
      // and that should not come up under a popup that still takes the mouse and the keys.
      menu->close();
      // A text that matches no action triggers nothing and is not reported; the caller notices it
      // only through its own checks.
      if (chosen != nullptr)
        chosen->trigger();
    });
    OvQAttributeEditor* editor = mWidget->getAttributeEditor();
    // The row has to be scrolled into view first, because the click goes to the centre of its
    // rectangle in the viewport.
    editor->scrollTo(index);
    QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::NoModifier, editor->visualRect(index).center());
    // Lets events that are still queued run, so their effects are in place when the helper
    // returns.
    QApplication::processEvents();
  }

  // Clicks the button and answers its file dialog with `path`.
  bool clickAndChoose(const char* button, const std::string& path)
  {
    // The result says only that a file dialog was met and answered, not that the path was taken or
    // the file read or written.
    bool answered = false;
    QTimer timer;
    // The timer repeats, because the dialog may not be up at the first tick and may need more than
    // one answer. It is local, so it stops when the helper returns.
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // Answered until it is gone: the dialog leaves its name field alone in selectFile() once
      // that field has the focus, so an answer given then picks nothing and the dialog stays.
      dialog->selectFile(QString::fromStdString(path));
      if (QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(path));
      // QFileDialog declares accept() protected while QDialog has it public, so the call goes
      // through the base class; being virtual, it still runs the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
      answered = true;
    });
    timer.start();
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    QApplication::processEvents();
    return answered;
  }

  // Types `typed` into the value cell of the parameter `name` and closes the cell.
  void typeValue(const char* name, const char* typed)
  {
    // An ASSERT here leaves only this helper, not the test, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    OvQAttributeEditor* editor = mWidget->getAttributeEditor();
    const QModelIndex row = find(QString::fromLatin1(name));
    ASSERT_TRUE(row.isValid());
    // find() returns the name cell in column 0; the value is edited in column 1 of the same row.
    editor->setCurrentIndex(row.sibling(row.row(), 1));
    editor->edit(row.sibling(row.row(), 1));
    QApplication::processEvents();
    OvQMainFieldEditorWidget* host = editor->findChild<OvQMainFieldEditorWidget*>();
    ASSERT_NE(host, nullptr);
    QAbstractSpinBox* spinBox = host->findChild<QAbstractSpinBox*>();
    ASSERT_NE(spinBox, nullptr);
    // The old text is selected so that the typed one replaces it: typing 8 over 3 must give 8 and
    // not 38 or 83.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, QString::fromLatin1(typed));
    QTest::keyClick(spinBox, Qt::Key_Return);
    QApplication::processEvents();
    editor->closePersistentEditor(row.sibling(row.row(), 1));
    // A closed cell editor is deleted through a DeferredDelete event. Sending it now makes sure
    // that the next findChild() meets the editor of the next cell and not the one just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<OvQStyleParametersEditorWidget> mWidget;
};

TEST_F(OvStyleEditorWidgetTest, ParametersAreEditedInTheTree)
{
  ASSERT_TRUE(find(QStringLiteral("Theme")).isValid());
  const QModelIndex margin = find(QStringLiteral("Margin"));
  ASSERT_TRUE(margin.isValid());
  // Uncategorised parameters sit under a blank heading.
  OvQAttributeEditor* editor = mWidget->getAttributeEditor();
  EXPECT_EQ(editor->editCategoriesMetadata()->getCategoryMetadata("none")->getDisplayName(), " ");

  QSignalSpy changed(mWidget.get(), &OvQStyleParametersEditorWidget::parametersChanged);
  editor->setCurrentIndex(margin.sibling(margin.row(), 1));
  editor->edit(margin.sibling(margin.row(), 1));
  QApplication::processEvents();
  OvQMainFieldEditorWidget* host = editor->findChild<OvQMainFieldEditorWidget*>();
  ASSERT_NE(host, nullptr);
  QSpinBox* spinBox = host->findChild<QSpinBox*>();
  ASSERT_NE(spinBox, nullptr);
  spinBox->selectAll();
  QTest::keyClicks(spinBox, "7");
  // Return is not pressed and the cell is still open, so the value has to reach the parameters
  // while it is being typed.
  EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 7);
  // The number of signals one edit gives is left open; what counts is that the change is
  // announced.
  EXPECT_GE(changed.count(), 1);
}

// What the author types in the editor is what the style sheet says.
// Qt's own warnings, kept while the catcher lives.
class OvQtMessageCatcher
{
public:
  // A message handler is a plain function pointer without an object, so the state is static. Only
  // one catcher may live at a time: a second would overwrite msPrevious, and the handler to
  // restore would be lost.
  OvQtMessageCatcher() { msPrevious = qInstallMessageHandler(&OvQtMessageCatcher::catchMessage); }
  ~OvQtMessageCatcher()
  {
    // The old handler is back before the list is cleared, so a message arriving now does not end
    // up in the list of the next catcher.
    qInstallMessageHandler(msPrevious);
    msMessages.clear();
  }
  const QStringList& getMessages() const { return msMessages; }

private:
  // Takes messages of every type and passes none on, so they are not printed while the catcher
  // lives.
  static void catchMessage(QtMsgType, const QMessageLogContext&, const QString& message) { msMessages << message; }

  inline static QtMessageHandler msPrevious = nullptr;
  inline static QStringList msMessages;
};

// A cell's editor opens with the keyboard focus where the author works (the colour's button,
// the font's family, the number's box) and without a word from Qt; keys then act there.
TEST_F(OvStyleEditorWidgetTest, EditorsOpenWithTheFocusWhereTheKeysAct)
{
  struct Case
  {
    const char* name;
    const char* category;
    // The widget that should hold the focus, found in the cell's host.
    std::function<QWidget*(OvQMainFieldEditorWidget*)> focused;
    // What the author then does on the focused widget.
    std::function<void(QWidget*)> keys;
    // An empty field marks the font case, where only the family is compared and not the whole
    // value.
    OvField expected;
  };
  const OvFoundation::OvColor red(1.0f, 0.0f, 0.0f, 1.0f);
  const Case cases[] = {
      {"Background", "Theme",
       [](OvQMainFieldEditorWidget* host) -> QWidget* { return host->findChild<QPushButton*>(); },
       [](QWidget* focused) {
         // Space on the button opens a modal colour dialog that keeps control until it is closed,
         // so its answer is queued before the key is sent.
         QTimer::singleShot(0, []() {
           if (QColorDialog* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
             dialog->setCurrentColor(QColor(255, 0, 0));
             dialog->accept();
           }
         });
         QTest::keyClick(focused, Qt::Key_Space);
       },
       OvField(red)},
      {"TitleFont", "Theme",
       [](OvQMainFieldEditorWidget* host) -> QWidget* { return host->findChild<QFontComboBox*>(); },
       [](QWidget* focused) {
         // Control and A select the family shown, so the typed name replaces it, and Return
         // commits it.
         QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(focused, QStringLiteral("DejaVu Serif"));
         QTest::keyClick(focused, Qt::Key_Return);
       },
       OvField()},
      {"Margin", "", [](OvQMainFieldEditorWidget* host) -> QWidget* { return host->findChild<QAbstractSpinBox*>(); },
       [](QWidget* focused) {
         QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(focused, QStringLiteral("7"));
         QTest::keyClick(focused, Qt::Key_Return);
       },
       OvField(int(7))},
  };
  OvQAttributeEditor* editor = mWidget->getAttributeEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window the author works in (a dialog of the case before may have closed).
    QApplication::setActiveWindow(mWidget.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWidget.get()));
    const QModelIndex row = find(QString::fromLatin1(c.name));
    ASSERT_TRUE(row.isValid());
    const QModelIndex value = row.sibling(row.row(), 1);
    editor->scrollTo(value);
    // One catcher for each case, made before the click, so that warnings given while the editor
    // opens are caught.
    OvQtMessageCatcher messages;
    // A click in the cell makes it current, which opens its editor.
    OvQMainFieldEditorWidget* host = nullptr;
    ASSERT_TRUE(Testing::clickUntilOpen(*editor, value, [&]() {
      // The cell must be current as well, so that a host belonging to another cell is not taken
      // for this one.
      host = editor->currentIndex() == value ? editor->findChild<OvQMainFieldEditorWidget*>() : nullptr;
      return host != nullptr;
    }));
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(messages.getMessages().isEmpty()) << messages.getMessages().join(QLatin1Char('\n')).toStdString();
    QWidget* expected = c.focused(host);
    ASSERT_NE(expected, nullptr);
    // The exact widget is required, not just one inside the cell: keys go to whatever has the
    // focus, so a focus on the host would leave the button, the family or the number untouched.
    ASSERT_EQ(QApplication::focusWidget(), expected)
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "none");
    c.keys(QApplication::focusWidget());
    QApplication::processEvents();
    const OvField written = mParameters->getParamValueByName(c.name, c.category);
    if (c.expected.isEmpty()) {
      // The cast gives null when the value holds no font, which the assertion turns into a failure
      // before the family is read.
      const OvGraphics::OvFontFormat* font = dynamic_cast<const OvGraphics::OvFontFormat*>(written.toOvObject());
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->getFamily(), "DejaVu Serif");
    } else {
      EXPECT_EQ(written, c.expected);
    }
    editor->closePersistentEditor(value);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(OvStyleEditorWidgetTest, TypedValuesReachTheStyleSheet)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovstyleeditor"));
  const QString templatePath = QString::fromStdString((folder.getPath() / "style.qsst").string());
  const QString outputPath = QString::fromStdString((folder.getPath() / "style.qss").string());
  {
    // The block closes the file, so the template is written in full before the applier is given
    // its path.
    QFile file(templatePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A name between double dollar signs is replaced by the value of that parameter, so with
    // Margin 7 the first part reads "margin: 7;".
    file.write("margin: $$Margin$$; ratio: $$Ratio$$; family: $$Family$$;");
  }
  OvStyleParametersApplierQss applier;
  applier.initialize(templatePath, outputPath);
  // Connected before the first apply, so the list is not empty even if an edit gave no new sheet;
  // the text compared below is what tells the edits apart.
  QSignalSpy sheets(&applier, &OvStyleParametersApplierQss::styleSheetUpdated);
  applier.applyParameters(mParameters, true, true);

  struct Case
  {
    const char* name;
    const char* typed;
    const char* sheet;
  };
  // The cases build on one another, so their order matters: Margin stays 7 after the first, and
  // the ratio typed last is still in the sheet when the family changes. The third types a decimal
  // comma, and the sheet still has to say 0.25 with a point.
  const Case cases[] = {
      {"Margin", "7", "margin: 7; ratio: 0.5; family: Arial;"},
      {"Ratio", "0.37", "margin: 7; ratio: 0.37; family: Arial;"},
      {"Ratio", "0,25", "margin: 7; ratio: 0.25; family: Arial;"},
      {"Family", "DejaVu Sans", "margin: 7; ratio: 0.25; family: DejaVu Sans;"},
  };
  OvQAttributeEditor* editor = mWidget->getAttributeEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.typed);
    const QModelIndex row = find(QString::fromLatin1(c.name));
    ASSERT_TRUE(row.isValid());
    editor->setCurrentIndex(row.sibling(row.row(), 1));
    editor->edit(row.sibling(row.row(), 1));
    QApplication::processEvents();
    OvQMainFieldEditorWidget* host = editor->findChild<OvQMainFieldEditorWidget*>();
    ASSERT_NE(host, nullptr);
    // The spin box has to be looked for first: it contains a line edit of its own, which a search
    // for line edits would return in its place.
    QWidget* field = host->findChild<QAbstractSpinBox*>();
    if (field == nullptr)
      field = host->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Both classes have selectAll() but QWidget, their common base, does not, so the field is cast
    // back to the class it was found as.
    if (QAbstractSpinBox* spinBox = qobject_cast<QAbstractSpinBox*>(field))
      spinBox->selectAll();
    else
      qobject_cast<QLineEdit*>(field)->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(sheets.isEmpty());
    // Only the last sheet is compared, because typing may give a sheet for each key, with values
    // such as 0.3 on the way to 0.37.
    EXPECT_EQ(sheets.last().at(0).toString(), QString::fromLatin1(c.sheet));
    editor->closePersistentEditor(row.sibling(row.row(), 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  applier.reset();
  folder.remove();
}

TEST_F(OvStyleEditorWidgetTest, TheAuthoringMenuAddsAndDeletes)
{
  // A parameter added through the category's menu and the modal form.
  QTimer::singleShot(50, []() {
    // The 50 ms leave the zero timer in runMenu() time to find the popup, close it and trigger the
    // action, so the form is the active modal window by now. If it is not, the callback gives up
    // and the checks after runMenu() fail.
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"))->setText(QStringLiteral("Accent"));
    QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
    types->setCurrentIndex(types->findText(QStringLiteral("Int")));
    dialog->accept();
  });
  // Only the name and the type are filled in. The parameter is then looked up under Theme, so the
  // form has to take its category from the row that was clicked.
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
  const OvField added = mParameters->getParamValueByName("Accent", "Theme");
  ASSERT_TRUE(added.isOfType<int>());
  // Minimum and maximum 0: no range.
  const std::string metaData =
      mParameters->getObject()->getComponentByName("Theme")->getAttribute("Accent")->getMetaData();
  EXPECT_EQ(metaData.find("range_min"), std::string::npos);

  runMenu(find(QStringLiteral("Margin")), QStringLiteral("Delete parameter"));
  EXPECT_TRUE(mParameters->getParamValueByName("Margin", "").isEmpty());
  runMenu(find(QStringLiteral("Grey")), QStringLiteral("Delete parameter"));
  EXPECT_TRUE(mParameters->getParamValueByName("Grey", "Theme").isEmpty());
  // The blank heading stands for the parameters without a category, and Family is still one of
  // them. Asking to delete that group must leave it alone.
  runMenu(find(QStringLiteral(" ")), QStringLiteral("Delete category ..."));
  EXPECT_FALSE(mParameters->getParamValueByName("Family", "").isEmpty());
  // Theme still holds the parameter added above, so this shows that a category goes together with
  // its content.
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Delete category ..."));
  EXPECT_FALSE(mParameters->categoryExists("Theme"));
}

TEST_F(OvStyleEditorWidgetTest, TheFormWithOnlyACategoryMakesOnlyTheCategory)
{
  QTimer::singleShot(50, []() {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    // The name stays empty, so accepting the form must make the category without trying to add a
    // nameless parameter to it.
    dialog->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit"))->setText(QStringLiteral("Fresh"));
    dialog->accept();
  });
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
  EXPECT_TRUE(mParameters->categoryExists("Fresh"));
}

TEST_F(OvStyleEditorWidgetTest, TheAuthoringMenuIsMadeOnceAndDestroyedParametersLeave)
{
  OvQStyleParametersEditorWidget plain(false);
  EXPECT_FALSE(plain.isAuthoringMenuEnabled());
  plain.enableAuthoringMenu(true);
  plain.enableAuthoringMenu(true);
  // Enabling twice leaves three actions; a second set would make it six. findChildren() looks
  // through the whole widget, so leftovers anywhere below it would count too.
  EXPECT_EQ(plain.findChildren<QAction*>().size(), 3);
  plain.enableAuthoringMenu(false);
  EXPECT_EQ(plain.findChildren<QAction*>().size(), 0);

  // The pointer is cleared at once because it no longer leads to anything. The widget and its tree
  // must have let go on their own, without a call to editParameters().
  mParameters->destroy();
  mParameters = nullptr;
  EXPECT_EQ(mWidget->getParameters(), nullptr);
  EXPECT_EQ(mWidget->getAttributeEditor()->getEditedObject(), nullptr);
  // With no parameters left, save() has nothing to write and must simply return.
  mWidget->save();
}

// The new-parameter form as the author fills it: each type with its options, closed by OK,
// Cancel or Escape. Only OK adds, and only the options of the chosen type count.
struct OvNewParameterCase
{
  const char* type;
  // May be null, which gives an empty function; the options of the type then keep what the form
  // opens with.
  std::function<void(QDialog*)> fill;
  const char* closing;      // "ok", "cancel" or "escape"
  const char* metaDataPart; // expected in the new parameter's metadata, or null
  const char* absentPart;   // not expected there, or null
};

// Adds the test cases to the existing fixture, which does not derive from TestWithParam itself;
// GetParam() comes from the second base.
class OvNewParameterTest : public OvStyleEditorWidgetTest, public ::testing::WithParamInterface<OvNewParameterCase>
{
};

TEST_P(OvNewParameterTest, TheFormAddsOnlyOnOk)
{
  const OvNewParameterCase& c = GetParam();
  QTimer::singleShot(50, [&c]() {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"));
    QTest::keyClicks(name, QStringLiteral("Added"));
    QLineEdit* category = dialog->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit"));
    // The form may open with the category of the clicked row in this field, so the text is
    // selected and Extra replaces it.
    category->selectAll();
    QTest::keyClicks(category, QStringLiteral("Extra"));
    QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
    types->setCurrentIndex(types->findText(QLatin1String(c.type)));
    if (c.fill)
      c.fill(dialog);
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    const std::string closing = c.closing;
    if (closing == "ok")
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    else if (closing == "cancel")
      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    else
      QTest::keyClick(dialog, Qt::Key_Escape);
  });
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
  if (std::string(c.closing) != "ok") {
    // A form that is cancelled or escaped must leave no trace, so neither the new category nor the
    // parameter may exist. Theme is checked too, as the category the form was opened from.
    EXPECT_FALSE(mParameters->categoryExists("Extra"));
    EXPECT_TRUE(mParameters->getParamValueByName("Added", "Extra").isEmpty());
    EXPECT_TRUE(mParameters->getParamValueByName("Added", "Theme").isEmpty());
    return;
  }
  ASSERT_TRUE(mParameters->categoryExists("Extra"));
  const OvField added = mParameters->getParamValueByName("Added", "Extra");
  EXPECT_FALSE(added.isEmpty());
  const OvFoundation::OvAttributeInterface* attribute =
      mParameters->getObject()->getComponentByName("Extra")->getAttribute("Added");
  ASSERT_NE(attribute, nullptr);
  if (c.metaDataPart != nullptr) {
    // The metadata is printed when the text is missing, since the comparison alone would only show
    // two positions.
    EXPECT_NE(attribute->getMetaData().find(c.metaDataPart), std::string::npos) << attribute->getMetaData();
  }
  if (c.absentPart != nullptr) {
    EXPECT_EQ(attribute->getMetaData().find(c.absentPart), std::string::npos) << attribute->getMetaData();
  }
}

void setSpinBox(QDialog* dialog, const char* name, const QString& text)
{
  // The common base class covers the whole-number and the decimal boxes. The text is typed rather
  // than set as a value, so it passes through the box's own checks as a user's input does. The
  // named box must exist, since the pointer is used without a test.
  QAbstractSpinBox* box = dialog->findChild<QAbstractSpinBox*>(QLatin1String(name));
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Each of the five types is accepted at least once, followed by one form that is cancelled and one
// that is escaped.
INSTANTIATE_TEST_SUITE_P(Forms, OvNewParameterTest,
                         ::testing::Values(OvNewParameterCase{"Color",
                                                              [](QDialog* d) {
                                                                // Clicked near its left edge rather than in the
                                                                // middle: a check box reacts only on its mark and
                                                                // its text, and the widget may be laid out wider
                                                                // than both. The click flips it, after which
                                                                // has_alpha=true must be missing from the metadata.
                                                                QTest::mouseClick(d->findChild<QCheckBox*>(
                                                                                      QStringLiteral("mAlphaCheckBox")),
                                                                                  Qt::LeftButton, Qt::NoModifier,
                                                                                  QPoint(5, 5));
                                                              },
                                                              "ok", nullptr, "has_alpha=true"},
                                           OvNewParameterCase{"Int",
                                                              [](QDialog* d) {
                                                                setSpinBox(d, "mIntMinSpinBox", QStringLiteral("2"));
                                                                setSpinBox(d, "mIntMaxSpinBox", QStringLiteral("40"));
                                                              },
                                                              "ok", "range_max", nullptr},
                                           OvNewParameterCase{"Int",
                                                              [](QDialog* d) {
                                                                // A minimum of 40 above a maximum of 2 is no range:
                                                                // the parameter is still added, but without
                                                                // range_min.
                                                                setSpinBox(d, "mIntMinSpinBox", QStringLiteral("40"));
                                                                setSpinBox(d, "mIntMaxSpinBox", QStringLiteral("2"));
                                                              },
                                                              "ok", nullptr, "range_min"},
                                           OvNewParameterCase{"Float",
                                                              [](QDialog* d) {
                                                                // A minimum of 0 is a real bound as long as the
                                                                // maximum is not 0 too, so 0 to 3 has to be stored
                                                                // as a range.
                                                                setSpinBox(d, "mFloatMinSpinBox", QStringLiteral("0"));
                                                                setSpinBox(d, "mFloatMaxSpinBox", QStringLiteral("3"));
                                                              },
                                                              "ok", "range_max", nullptr},
                                           OvNewParameterCase{"Font", nullptr, "ok", nullptr, nullptr},
                                           OvNewParameterCase{"String", nullptr, "ok", nullptr, "range_min"},
                                           OvNewParameterCase{"Int", nullptr, "cancel", nullptr, nullptr},
                                           OvNewParameterCase{"Color", nullptr, "escape", nullptr, nullptr}));

// A number added with a range that leaves out the type's default starts at the nearest bound,
// so that the style sheet and the editor agree on it.
TEST_F(OvStyleEditorWidgetTest, ANewNumberStartsInsideItsRange)
{
  struct Case
  {
    const char* type;
    const char* minimum;
    const char* maximum;
    double expected;
  };
  // The type's default is 0. It lies below 5 to 10 and becomes 5, lies below 2.5 to 4 and becomes
  // 2.5, and stays 0 in the last case, where 7 to 3 is not a range.
  const Case cases[] = {{"Int", "5", "10", 5.0}, {"Float", "2.5", "4", 2.5}, {"Int", "7", "3", 0.0}};
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.minimum + " " + c.maximum);
    // All cases add to Theme, where a name already taken is refused, so each gets a new one:
    // Number1, Number2, Number3.
    const QString name = QStringLiteral("Number%1").arg(++counter);
    // The name is captured by copy and the case by reference; both are still there when the timer
    // fires, as runMenu() is called in the same round of the loop.
    QTimer::singleShot(50, [&c, name]() {
      QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit")), name);
      QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
      types->setCurrentIndex(types->findText(QLatin1String(c.type)));
      // The boxes are named after the type, so "Int" leads to mIntMinSpinBox and mIntMaxSpinBox.
      const std::string prefix = std::string("m") + c.type;
      setSpinBox(dialog, (prefix + "MinSpinBox").c_str(), QLatin1String(c.minimum));
      setSpinBox(dialog, (prefix + "MaxSpinBox").c_str(), QLatin1String(c.maximum));
      QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
    const OvField added = mParameters->getParamValueByName(name.toStdString(), "Theme");
    ASSERT_FALSE(added.isEmpty());
    // Read as a double so that whole and decimal parameters share one check; 5, 2.5 and 0 are
    // exact in float, so no tolerance is needed.
    EXPECT_EQ(added.toDouble(), c.expected);
  }
}

// The parameter or category of a menu goes while the menu is up (the program removes it, or
// loads the parameters again): the action then chosen changes nothing and opens nothing.
TEST_F(OvStyleEditorWidgetTest, TheAuthoringActionsOfARowGoneUnderItsMenuChangeNothing)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovmenu"));
  const OvFoundation::OvURL file((folder.getPath() / "theme.koa").string(), OvFoundation::OvURL::eLocalPath);
  // Saved once in its full state; each case loads this file to get back what the case before
  // removed.
  ASSERT_TRUE(mParameters->save(file));
  struct Case
  {
    const char* name;
    const char* row;
    const char* action;
    // Handed to runMenu(), which calls it while the menu is open and before the action is
    // triggered.
    std::function<void(OvStyleParameters*)> meanwhile;
    bool greyKept;
    bool themeKept;
  };
  // After the reload Grey is there again, but the menu was opened on the row as it was before, so
  // the delete must not touch it. In the last case the form must not open, and Theme must not come
  // back.
  const Case cases[] = {
      {"a parameter removed", "Grey", "Delete parameter",
       [](OvStyleParameters* parameters) { parameters->removeParam("Grey", "Theme"); }, false, true},
      {"the parameters loaded again", "Grey", "Delete parameter",
       [file](OvStyleParameters* parameters) { parameters->load(file); }, true, true},
      {"a category removed, then deleted", "Theme", "Delete category ...",
       [](OvStyleParameters* parameters) { parameters->removeParamsCategory("Theme"); }, false, false},
      {"a category removed, then given a parameter", "Theme", "Add parameter ...",
       [](OvStyleParameters* parameters) { parameters->removeParamsCategory("Theme"); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(mParameters->load(file));
    // The rows have to be shown and opened again after the load, or find() and the click would not
    // reach them.
    mWidget->editParameters(mParameters);
    mWidget->getAttributeEditor()->expandAll();
    bool dialogShown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&dialogShown]() {
      // Any dialog is noted and rejected at once, so one opened by mistake makes the check fail
      // rather than leave the test waiting for an answer.
      if (QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialogShown = true;
        dialog->reject();
      }
    });
    watch.start();
    OvStyleParameters* parameters = mParameters;
    runMenu(find(QString::fromLatin1(c.row)), QString::fromLatin1(c.action),
            [&c, parameters]() { c.meanwhile(parameters); });
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(!mParameters->getParamValueByName("Grey", "Theme").isEmpty(), c.greyKept);
    EXPECT_EQ(mParameters->categoryExists("Theme"), c.themeKept);
    // Parameters outside Theme must survive in all cases, also when the whole category is removed.
    EXPECT_FALSE(mParameters->getParamValueByName("Margin", "").isEmpty());
    EXPECT_FALSE(mParameters->getParamValueByName("Family", "").isEmpty());
  }
  folder.remove();
}

// A name the parameters refuse closes the form as OK does, adds nothing and is reported.
TEST_F(OvStyleEditorWidgetTest, ARefusedNewParameterIsReported)
{
  struct Case
  {
    const char* name;
    const char* category;
    const char* type;
    const char* report; // null: the parameter is added
  };
  // The refused cases have a space in the name, a name already taken in Theme and a dot in the
  // category.
  const Case cases[] = {
      {"Accent", "Theme", "Int", nullptr},
      {"Two words", "Theme", "Color",
       "OvQStyleParametersEditorDialog::accept() : The parameter 'Two words' of type 'Color' was not added to the "
       "category 'Theme'."},
      {"Grey", "Theme", "String",
       "OvQStyleParametersEditorDialog::accept() : The parameter 'Grey' of type 'String' was not added to the category "
       "'Theme'."},
      {"Fine", "Bad.Category", "Float",
       "OvQStyleParametersEditorDialog::accept() : The parameter 'Fine' of type 'Float' was not added to the category "
       "'Bad.Category'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Grey exists already, so "adds nothing" cannot mean that the value is empty: it has to be the
    // same before and after, which is why it is read here.
    const OvField before = mParameters->getParamValueByName(c.name, c.category);
    QTimer::singleShot(50, [&c]() {
      QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit")), QLatin1String(c.name));
      QLineEdit* category = dialog->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit"));
      category->selectAll();
      QTest::keyClicks(category, QLatin1String(c.category));
      QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
      types->setCurrentIndex(types->findText(QLatin1String(c.type)));
      QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
    const OvField after = mParameters->getParamValueByName(c.name, c.category);
    if (c.report == nullptr) {
      EXPECT_TRUE(takeReports().empty());
      EXPECT_FALSE(after.isEmpty());
    } else {
      // The whole list is compared, so exactly one report is allowed and a refusal must not be
      // logged twice.
      EXPECT_EQ(takeReports(), std::vector<std::string>{c.report});
      EXPECT_EQ(after.toString(), before.toString());
      EXPECT_EQ(after.isEmpty(), before.isEmpty());
    }
  }
}

// A parameter added through the form shows in the tree under its category at once, also when
// the form made the category, and names show as typed, in any script. A form that names only
// a new category shows that category.
TEST_F(OvStyleEditorWidgetTest, AParameterAddedInANewCategoryShowsAtOnce)
{
  struct Case
  {
    const char* name;     // UTF-8, as typed; empty: only the category
    const char* category; // UTF-8, as typed
  };
  // The escapes give the UTF-8 bytes directly, so the strings do not depend on the encoding the
  // compiler assumes for the source. The cases cover a new category, an existing one and a
  // category without a parameter.
  const Case cases[] = {
      {"Fen\xc3\xaatre", "Th\xc3\xa8me"},
      {"\xce\xa7\xcf\x81\xcf\x8e\xce\xbc\xce\xb1", "Theme"},
      {"Accent", "\xce\x98\xce\xad\xce\xbc\xce\xb1"},
      {"", "Fresh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    QTimer::singleShot(50, [&c]() {
      QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // Each letter as a keyboard of its language sends it: a key event carrying the letter.
      auto typeText = [](QWidget* widget, const QString& text) {
        for (const QChar letter : text) {
          // QTest::keyClicks() reduces each character to Latin-1, which loses letters of other
          // scripts. These events carry the letter as text, with an unknown key code, and the line
          // edit inserts the text.
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
          QApplication::sendEvent(widget, &press);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
          QApplication::sendEvent(widget, &release);
        }
      };
      // An empty name sends no event at all, so the field stays as the form opened it.
      typeText(dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit")), QString::fromUtf8(c.name));
      QLineEdit* category = dialog->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit"));
      category->selectAll();
      typeText(category, QString::fromUtf8(c.category));
      QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
      types->setCurrentIndex(types->findText(QStringLiteral("Int")));
      QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
    EXPECT_TRUE(takeReports().empty());
    const std::string category = toOvString(QString::fromUtf8(c.category));
    EXPECT_TRUE(mParameters->categoryExists(category));
    const QModelIndex heading = find(QString::fromUtf8(c.category));
    ASSERT_TRUE(heading.isValid());
    // A category is a top row of the tree, so its parent is the invalid index.
    EXPECT_EQ(heading.parent(), QModelIndex());
    if (*c.name != 0) {
      const std::string name = toOvString(QString::fromUtf8(c.name));
      EXPECT_TRUE(mParameters->getParamValueByName(name, category).isOfType<int>());
      // Searched only below the heading, so a parameter shown under another category is not
      // accepted.
      const QModelIndex row = find(QString::fromUtf8(c.name), heading);
      ASSERT_TRUE(row.isValid());
      // The form gave an Int without a range, so the cell shows the type's default of 0.
      EXPECT_EQ(row.sibling(row.row(), 1).data().toString(), QStringLiteral("0"));
    }
    // The categories shown before are still open.
    EXPECT_TRUE(mWidget->getAttributeEditor()->isExpanded(find(QStringLiteral("Theme"))));
  }
}

// In another language every text the editor shows the author is in that language: the buttons,
// the tree's header, the menus of a category and of a parameter, and the new-parameter form
// with its type names. Names of categories and parameters are the author's own and stay.
TEST_F(OvStyleEditorWidgetTest, EveryTextShownIsInTheAuthorsLanguage)
{
  // A language in which every text reads between guillemets.
  class Marked : public QTranslator
  {
  public:
    // A QTranslator with no file loaded counts as empty, and installTranslator() then returns
    // false without announcing a change of language. This one makes its texts itself, so it has to
    // say that it is not empty.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
      // Marks whatever is sent for translation, so a text shown without the marks was not sent.
      return QStringLiteral("\u00ab") + QString::fromUtf8(source) + QStringLiteral("\u00bb");
    }
  };
  Marked marked;
  QCoreApplication::installTranslator(&marked);
  // The fixture's widget took its texts before the translator was installed, so a new one is built
  // to take them all through it.
  mWidget.reset(new OvQStyleParametersEditorWidget(true));
  mWidget->resize(500, 600);
  mWidget->editParameters(mParameters);
  mWidget->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mWidget.get()));

  QStringList english;
  // Collects the unmarked texts with the place they were seen instead of stopping at the first, so
  // one run lists them all. Empty texts have nothing to translate and pass.
  auto check = [&english](const QString& where, const QString& text) {
    if (!text.isEmpty() && !text.startsWith(QStringLiteral("\u00ab")))
      english << where + QStringLiteral(": ") + text;
  };
  // isVisibleTo() asks whether a widget would show if the top one did, so hidden buttons and
  // labels are left out even when the top is not on screen. The entries of a combo box are checked
  // whether or not its list is open.
  auto checkWidgets = [&check](QWidget* top) {
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
      if (button->isVisibleTo(top))
        check(QStringLiteral("button"), button->text());
    for (QLabel* label : top->findChildren<QLabel*>())
      if (label->isVisibleTo(top))
        check(QStringLiteral("label"), label->text());
    for (QComboBox* box : top->findChildren<QComboBox*>())
      for (int i = 0; i < box->count(); ++i)
        check(QStringLiteral("choice"), box->itemText(i));
  };
  checkWidgets(mWidget.get());
  QAbstractItemModel* model = mWidget->getAttributeEditor()->model();
  for (int section = 0; section < model->columnCount(); ++section)
    check(QStringLiteral("header"), model->headerData(section, Qt::Horizontal).toString());

  // The menus of a category and of a parameter, and the form the category's menu opens.
  QStringList formTypes;
  for (const char* row : {"Theme", "Margin"}) {
    SCOPED_TRACE(row);
    bool shown = false;
    QTimer::singleShot(0, [&]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr)
        return;
      shown = true;
      QAction* add = nullptr;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) {
          check(QStringLiteral("menu"), action->text());
          // The action is recognised by its marked text. A menu without it leaves the pointer
          // null, and no form is opened for that row.
          if (action->text() == QStringLiteral("\u00abAdd parameter ...\u00bb"))
            add = action;
        }
      menu->close();
      if (add == nullptr)
        return;
      // Queued before trigger(), which does not return until the form is closed.
      QTimer::singleShot(50, [&]() {
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
          return;
        check(QStringLiteral("form title"), dialog->windowTitle());
        checkWidgets(dialog);
        QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
        for (int i = 0; i < types->count(); ++i)
          formTypes << types->itemText(i);
        // The form still makes the parameter of the type chosen by its shown name.
        dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"))->setText(QStringLiteral("Accent"));
        // The type is chosen by its translated name, yet the parameter made must be a float: the
        // form may not take the shown text for the type.
        types->setCurrentIndex(types->findText(QStringLiteral("\u00abFloat\u00bb")));
        dialog->accept();
      });
      add->trigger();
    });
    OvQAttributeEditor* editor = mWidget->getAttributeEditor();
    const QModelIndex index = find(QLatin1String(row));
    ASSERT_TRUE(index.isValid());
    editor->scrollTo(index);
    // The click is made here and not through runMenu(), which looks for a single action, while
    // this test needs the texts of them all.
    QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::NoModifier, editor->visualRect(index).center());
    QApplication::processEvents();
    EXPECT_TRUE(shown);
  }
  // Removed before the results are checked, so whatever runs later reads plain texts again.
  QCoreApplication::removeTranslator(&marked);
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(formTypes.size(), 5);
  EXPECT_TRUE(mParameters->getParamValueByName("Accent", "Theme").isOfType<float>());
}

// The widget as built and as set: the editor groups by category without a header, the three
// buttons show or hide together, the category colours become the categories' default
// metadata in the colours' HTML form, and a save writes the file and says the parameters
// were accepted, which nothing does once the widget edits nothing.
TEST_F(OvStyleEditorWidgetTest, TheWidgetShowsAndSavesAsItIsSet)
{
  OvQAttributeEditor* editor = mWidget->getAttributeEditor();
  EXPECT_EQ(int(editor->getOptions()), 30);
  EXPECT_TRUE(editor->isHeaderHidden());
  const char* const buttons[] = {"mLoadButton", "mSaveAsButton", "mSaveButton"};
  // Hidden first and shown last, so the buttons are visible again when Save is clicked further
  // down.
  for (const bool shown : {false, true}) {
    mWidget->showButtons(shown);
    for (const char* button : buttons)
      EXPECT_EQ(mWidget->findChild<QPushButton*>(QLatin1String(button))->isVisible(), shown) << button;
  }

  struct Case
  {
    const char* key;
    std::function<void(const OvFoundation::OvColor&)> set;
    OvFoundation::OvColor color;
    const char* text;
  };
  // The background is set twice with the font colour in between, so the third case shows that a
  // new colour replaces the old entry and leaves the other key alone. The text is the hexadecimal
  // form of each part: 10, 20 and 30 become 0A, 14 and 1E.
  const Case cases[] = {
      {"backgroundcolor", [this](const OvFoundation::OvColor& c) { mWidget->setCategoriesBackgroundColor(c); },
       rgb(10, 20, 30), "#0A141E"},
      {"fontcolor", [this](const OvFoundation::OvColor& c) { mWidget->setCategoriesFontColor(c); }, rgb(255, 128, 0),
       "#FF8000"},
      {"backgroundcolor", [this](const OvFoundation::OvColor& c) { mWidget->setCategoriesBackgroundColor(c); },
       rgb(171, 205, 239), "#ABCDEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.set(c.color);
    const std::string metadata = editor->editCategoriesMetadata()->getDefaultMetadata();
    EXPECT_EQ(OvFoundation::OvMetaDataHelper::getStringValue(metadata, c.key, ""), c.text) << metadata;
    OvCategoryMetadata* theme = editor->editCategoriesMetadata()->getCategoryMetadata("Theme");
    // The colour is also read through the category Theme, so a default set on the widget has to
    // reach a category that exists already.
    const QColor shown = std::string(c.key) == "fontcolor" ? theme->getFontColor() : theme->getBackgroundColor();
    EXPECT_EQ(shown, QColor(QLatin1String(c.text)));
  }
  // Both keys stay side by side.
  const std::string metadata = editor->editCategoriesMetadata()->getDefaultMetadata();
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getStringValue(metadata, "fontcolor", ""), "#FF8000");

  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovwidgetsave"));
  OvFoundation::OvURL url;
  url.fromLocalPath((folder.getPath() / "saved.koa").string());
  // Saved once directly, so that the parameters have a file: the Save button asks for no path and
  // writes to the one used here.
  ASSERT_TRUE(mParameters->save(url));
  // Changed after that save, so a 9 in the file can only come from the click on the button.
  mParameters->setParamValue(OvField(int(9)), "Margin", "");
  QSignalSpy accepted(mWidget.get(), &OvQStyleParametersEditorWidget::parametersAccepted);
  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
  EXPECT_EQ(accepted.count(), 1);
  // Read into a set of its own, so the check sees the file and not the parameters in memory; that
  // set has to be destroyed by the test.
  OvStyleParameters* saved = OvStyleParameters::create("saved", url);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getParamValueByName("Margin", "").getValue<int>(), 9);
  saved->destroy();

  QSignalSpy changed(mWidget.get(), &OvQStyleParametersEditorWidget::parametersChanged);
  // Giving the widget nothing to edit counts as one change and empties the tree.
  mWidget->editParameters(nullptr);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(editor->getEditedObject(), nullptr);
  EXPECT_EQ(editor->model()->rowCount(), 0);
  // The old set is changed after the widget let go of it. The count stays at 1, so the widget no
  // longer listens to it.
  mParameters->setParamValue(OvField(int(10)), "Margin", "");
  EXPECT_EQ(changed.count(), 1);
  // Nothing is written and nothing is announced as accepted, so the count stays at the one save
  // made by the button.
  mWidget->save();
  EXPECT_EQ(accepted.count(), 1);
  folder.remove();
}

// The form shows the options of the type chosen and no other: a colour's transparency, the
// bounds of a number, a font's editor; a text has none.
TEST_F(OvStyleEditorWidgetTest, TheFormShowsTheOptionsOfTheChosenType)
{
  const char* const boxes[] = {"mColorOptionsBox", "mIntOptionsBox", "mFloatOptionsBox", "mFontOptionsBox"};
  struct Case
  {
    const char* type;
    const char* box; // null: none
  };
  const Case cases[] = {
      {"Int", "mIntOptionsBox"},   {"Color", "mColorOptionsBox"}, {"String", nullptr},
      {"Font", "mFontOptionsBox"}, {"Float", "mFloatOptionsBox"},
  };
  // Collects the type the form opens on and then one line for each box in the wrong state, so a
  // single comparison at the end shows all mismatches.
  QStringList seen;
  QTimer::singleShot(50, [&]() {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    QComboBox* types = dialog->findChild<QComboBox*>(QStringLiteral("mTypeComboBox"));
    // The form opens on the first type.
    seen << types->currentData().toString();
    for (const Case& c : cases) {
      // The type is found by the item's data, which is kept apart from the translated name that
      // the box shows.
      types->setCurrentIndex(types->findData(QLatin1String(c.type)));
      for (const char* box : boxes) {
        const bool shown = dialog->findChild<QGroupBox*>(QLatin1String(box))->isVisibleTo(dialog);
        // A box should be visible exactly when it is the one named by the case. String names none,
        // so all four must be hidden for it.
        if (shown != (c.box != nullptr && std::string(c.box) == box))
          seen << QStringLiteral("%1 with %2 %3")
                      .arg(QLatin1String(c.type), QLatin1String(box),
                           shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
      }
    }
    // The form is rejected, so trying out the types leaves the parameters as they were.
    dialog->reject();
  });
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
  EXPECT_EQ(seen, QStringList{QStringLiteral("Color")});
}

// The parameters are destroyed while the author picks a file to load or to save to: the file
// then chosen is neither read nor written, and nothing breaks.
TEST_F(OvStyleEditorWidgetTest, AFileChosenAfterTheParametersWentIsLeftAlone)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovfiles"));
  const std::string saved = (folder.getPath() / "saved.koa").string();
  ASSERT_TRUE(mParameters->save(OvFoundation::OvURL(saved, OvFoundation::OvURL::eLocalPath)));
  const std::string fresh = (folder.getPath() / "fresh.koa").string();
  struct Case
  {
    const char* button;
    std::string file;
  };
  const Case cases[] = {{"mLoadButton", saved}, {"mSaveAsButton", fresh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The first case ends without parameters. They are made again from the saved file, so the
    // second case starts with a widget that edits something.
    if (mParameters == nullptr) {
      mParameters = OvStyleParameters::create("styleParams");
      ASSERT_TRUE(mParameters->load(OvFoundation::OvURL(saved, OvFoundation::OvURL::eLocalPath)));
      mWidget->editParameters(mParameters);
    }
    bool answered = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // The first tick that finds the dialog only destroys the parameters, and a later one
      // answers. The file is therefore chosen when the parameters are already gone.
      if (mParameters != nullptr) {
        mParameters->destroy();
        mParameters = nullptr;
        return;
      }
      // Stopped before the answer, so the dialog is answered once only.
      timer.stop();
      dialog->selectFile(QString::fromStdString(c.file));
      if (QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(c.file));
      static_cast<QDialog*>(dialog)->accept();
      answered = true;
    });
    timer.start();
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_EQ(mWidget->getParameters(), nullptr);
    EXPECT_EQ(mWidget->getAttributeEditor()->getEditedObject(), nullptr);
  }
  // Save As was given this path, but with no parameters left it must not even create the file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
  folder.remove();
}

// The places of the load and save dialogs ("Computer", the home folder) and their labels show
// whole in the languages Qt's translations give, also after a dialog in another language,
// whose width Qt keeps for the next one: the French "Ordinateur" was cut after English.
TEST_F(OvStyleEditorWidgetTest, FileDialogPlacesAndLabelsShowWhole)
{
  // The order matters, because a dialog inherits the width the one before it left: French follows
  // English, and English comes back after Italian.
  const char* const languages[] = {"", "fr", "es", "it", ""}; // "": English, no translation
  for (const char* language : languages)
    for (const char* button : {"mLoadButton", "mSaveAsButton"}) {
      SCOPED_TRACE(std::string(*language != 0 ? language : "en") + ", " + button);
      QTranslator translator;
      if (*language != 0) {
        // Needs the translation files of the Qt installation; without them the test fails here
        // rather than passing on untranslated texts.
        ASSERT_TRUE(translator.load(QStringLiteral("qtbase_") + QLatin1String(language),
                                    QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&translator);
      }
      QStringList places;
      QStringList cut;
      bool answered = false;
      QTimer timer;
      timer.setInterval(20);
      QObject::connect(&timer, &QTimer::timeout, [&]() {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
          return;
        timer.stop();
        const OvApplication::Testing::OvFileDialogLook look = OvApplication::Testing::lookAtFileDialog(*dialog);
        // The strings are copied while the dialog is open, since it is closed before they are
        // checked.
        places = look.places;
        cut = look.cut;
        static_cast<QDialog*>(dialog)->reject();
        answered = true;
      });
      timer.start();
      QTest::mouseClick(mWidget->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
      QApplication::processEvents();
      // In the English rounds the translator was not installed, and removing it then does nothing.
      QCoreApplication::removeTranslator(&translator);
      EXPECT_TRUE(answered);
      EXPECT_EQ(places.size(), 2) << places.join(", ").toStdString();
      EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    }
}

// The parameters are destroyed while the new-parameter form is up: OK then adds nothing, to
// them or to a set made meanwhile, and nothing breaks.
TEST_F(OvStyleEditorWidgetTest, TheFormAcceptedAfterTheParametersWentAddsNothing)
{
  bool replaced = false;
  bool answered = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&]() {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    // Works in two steps: the first tick that finds the form replaces the parameters, and a later
    // one fills the form in and clicks OK. The form is thus accepted for a set that no longer
    // exists.
    if (!replaced) {
      // Another set is made in its place, as a program loading a theme anew would.
      mParameters->destroy();
      mParameters = OvStyleParameters::create("styleParams");
      replaced = true;
      return;
    }
    timer.stop();
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit")), QStringLiteral("Accent"));
    QLineEdit* category = dialog->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit"));
    category->selectAll();
    QTest::keyClicks(category, QStringLiteral("Fresh"));
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    answered = true;
  });
  // Started before the menu opens. A popup is not a modal widget, so ticks that come while the
  // menu is up find nothing and wait for the form.
  timer.start();
  runMenu(find(QStringLiteral("Theme")), QStringLiteral("Add parameter ..."));
  EXPECT_TRUE(answered);
  ASSERT_TRUE(replaced);
  // OK has to close the form even though there was nothing to add to.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The widget does not take up the new set by itself; that needs a call to editParameters().
  EXPECT_EQ(mWidget->getParameters(), nullptr);
  // The form was opened for the set destroyed: the new one is not given what it asked for.
  EXPECT_FALSE(mParameters->categoryExists("Fresh"));
}

// A file that cannot be loaded is reported and keeps its content: Save does not write the
// parameters (edited meanwhile or not) over it, Save As puts them elsewhere, and Save then
// writes there.
TEST_F(OvStyleEditorWidgetTest, AFileThatCannotBeLoadedIsNotSavedOver)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovunread"));
  // A file that cannot be opened gives a text of its own, so a missing file is not taken for the
  // empty one among the cases.
  auto read = [](const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  };
  // A file the parameters wrote whole, then cut in the middle: it reads in part.
  const std::string whole = (folder.getPath() / "whole.koa").string();
  ASSERT_TRUE(mParameters->save(OvFoundation::OvURL(whole, OvFoundation::OvURL::eLocalPath)));
  const QByteArray written = read(whole);
  struct Case
  {
    const char* file;
    QByteArray content;
  };
  // One file that was not written by the program, one with nothing in it and one that starts
  // correctly and breaks off. The last could be read in part, so it tests that a failed load
  // leaves no half of it behind.
  const Case cases[] = {{"broken.koa", "a theme written by hand, half done {"},
                        {"empty.koa", ""},
                        {"cut.koa", written.left(written.size() / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder.getPath() / c.file).string();
    {
      QFile file(QString::fromStdString(path));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    // The content is read back from the disk, and the later checks compare against exactly this.
    const QByteArray before = read(path);
    // Called to drop the reports gathered so far, so that those taken below belong to this load.
    takeReports();
    ASSERT_TRUE(clickAndChoose("mLoadButton", path));
    const std::vector<std::string> loadReports = takeReports();
    // Looked for among the others, since the failed load may be reported at a lower level as well.
    EXPECT_NE(std::find(loadReports.begin(), loadReports.end(),
                        "OvQStyleParametersEditorWidget::onLoadButtonClicked() : The file '" + path +
                            "' could not be loaded; the parameters are unchanged and Save will not write over the "
                            "file."),
              loadReports.end());
    // 3 is the value each case starts with, so the load must not have changed it.
    EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);

    // An edit after the failed load gives Save something new to write, which must not lift the
    // protection of the file.
    ASSERT_NO_FATAL_FAILURE(typeValue("Margin", "8"));
    QSignalSpy accepted(mWidget.get(), &OvQStyleParametersEditorWidget::parametersAccepted);
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(accepted.count(), 0);
    // Here the whole list is compared: Save must refuse with this one report and without trying to
    // write.
    EXPECT_EQ(takeReports(), std::vector<std::string>{"OvQStyleParametersEditorWidget::save() : The parameters were "
                                                      "not saved: the file '" +
                                                      path +
                                                      "' could not be loaded and would lose its content. Use Save As "
                                                      "... to choose where they go."});
    EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 8) << "the edit is kept";

    // Saved elsewhere, the parameters follow their new file; Save writes there from then on.
    const std::string elsewhere = (folder.getPath() / (std::string("saved-") + c.file)).string();
    // Each case saves to a name of its own, such as saved-broken.koa, so a file from an earlier
    // case cannot satisfy the check.
    ASSERT_TRUE(clickAndChoose("mSaveAsButton", elsewhere));
    ASSERT_NO_FATAL_FAILURE(typeValue("Margin", "9"));
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    EXPECT_TRUE(takeReports().empty());
    // One announcement from Save As and one from the Save after it; the refused Save gave none.
    EXPECT_EQ(accepted.count(), 2);
    EXPECT_EQ(read(path), before);
    OvStyleParameters* saved =
        OvStyleParameters::create("saved", OvFoundation::OvURL(elsewhere, OvFoundation::OvURL::eLocalPath));
    ASSERT_NE(saved, nullptr);
    // 9 was typed after Save As, so finding it in the file shows that the plain Save now writes to
    // the new place.
    EXPECT_EQ(saved->getParamValueByName("Margin", "").getValue<int>(), 9);
    saved->destroy();
    // Back to where the case started.
    ASSERT_NO_FATAL_FAILURE(typeValue("Margin", "3"));
  }
  folder.remove();
}

// A save that fails is reported and not taken for accepted, from Save and from Save As.
TEST_F(OvStyleEditorWidgetTest, ASaveThatFailsIsReported)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovunwritable"));
  // A file where a folder belongs: nothing can be written below it.
  const std::string plain = (folder.getPath() / "plain.koa").string();
  {
    QFile file(QString::fromStdString(plain));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
  }
  // plain.koa is a file, so plain.koa/theme.koa names something inside a file and cannot be
  // created. This does not depend on permissions, which may not hold back a privileged user.
  const std::string below = plain + "/theme.koa";
  QSignalSpy accepted(mWidget.get(), &OvQStyleParametersEditorWidget::parametersAccepted);

  // The failed save still leaves this path with the parameters, so the click on Save below tries
  // the same place again.
  ASSERT_FALSE(mParameters->save(OvFoundation::OvURL(below, OvFoundation::OvURL::eLocalPath)));
  // Drops the reports of the direct save, so that the ones taken next come from the button.
  takeReports();
  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
  std::vector<std::string> reports = takeReports();
  // Looked for among the others, because the write itself may be reported at a lower level too.
  EXPECT_NE(std::find(reports.begin(), reports.end(),
                      "OvQStyleParametersEditorWidget::save() : The parameters could not be saved to '" + below + "'."),
            reports.end());
  EXPECT_EQ(accepted.count(), 0);

  // The dialog is answered and closes; the failure comes afterwards and has to be reported under
  // the name of Save As.
  ASSERT_TRUE(clickAndChoose("mSaveAsButton", below));
  reports = takeReports();
  EXPECT_NE(
      std::find(reports.begin(), reports.end(),
                "OvQStyleParametersEditorWidget::onSaveAsButtonClicked() : The parameters could not be saved to '" +
                    below + "'."),
      reports.end());
  // Still 0 after both ways of saving, as neither wrote anything.
  EXPECT_EQ(accepted.count(), 0);
  folder.remove();
}

// In the editing dialog too: a file its Load could not read keeps its content when the
// dialog is accepted, and the dialog's parameters were not taken for saved.
TEST_F(OvStyleEditorWidgetTest, TheEditingDialogDoesNotSaveOverAFileItCouldNotLoad)
{
  // The dialog brings an editor of its own, so the fixture's widget goes first and only one of
  // them works on the parameters.
  mWidget.reset();
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovdialog"));
  const std::string path = (folder.getPath() / "broken.koa").string();
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a theme {");
  }
  // 0: the editing dialog has not been used yet; 1: its Load button is being clicked; 2: the file
  // has been chosen.
  int step = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
      return;
    // Tested first, since the file dialog lies over the editing dialog and is the active modal
    // widget while it is open.
    if (QFileDialog* files = qobject_cast<QFileDialog*>(modal)) {
      files->selectFile(QString::fromStdString(path));
      if (QLineEdit* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(path));
      static_cast<QDialog*>(files)->accept();
      step = 2;
      return;
    }
    if (step == 0) {
      step = 1;
      // Clicked from outside this timer, which does not fire again while its call runs.
      QPushButton* load = modal->findChild<QPushButton*>(QStringLiteral("mLoadButton"));
      QTimer::singleShot(0, load, [load]() { QTest::mouseClick(load, Qt::LeftButton); });
    } else if (step == 2) {
      // Step 2 with no file dialog on top means that the load has been tried, so the editing
      // dialog can be accepted.
      timer.stop();
      static_cast<QDialog*>(modal)->accept();
    }
  });
  timer.start();
  // Does not return until the timer has accepted the dialog, so the checks below see the state
  // after its closing.
  OvQStyleParametersEditorWidget::editInDialog(mParameters, QString::fromStdString(folder.getPath().string()), false);
  // Shows that the file was really chosen; otherwise an untouched file would prove nothing.
  EXPECT_EQ(step, 2);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("half a theme {"));
  file.close();
  folder.remove();
}

} // namespace
} // namespace OvApplication
