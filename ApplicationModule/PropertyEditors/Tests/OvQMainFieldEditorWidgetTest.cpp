/*
 * Exercises the widget that hosts a value's own editor in an attribute editor's cell, with real
 * clicks and keys on a shown window. The first group of tests works on one dynamic attribute,
 * "Value", which starts as the int 7, and changes its type through the host's button and menu. The
 * last two follow a proxy row to its target and check that a read-only editor takes no input.
 * Changing the type can replace the host and the editor inside it, so the tests look both up again
 * afterwards. OvModificationCounter tells one write from several or none.
 */
#include "PropertyEditors/OvQMainFieldEditorWidget.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"

#include "OvStyleParametersTestSupport.h"

#include "PropertyEditors/OvQFieldEditor.h"
#include "PropertyEditors/OvQFontEditor.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMetaData.h"
#include "QtIntegration/OvQtConversions.h"
#include "ObjectPackage/OvProxyAttribute.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QClipboard>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using Testing::OvAttributeModelTest;

// An attribute editor over one dynamic object whose attribute "Value" may change its type.
class OvChangeTypeTest : public OvAttributeModelTest
{
protected:
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    // Registration is static and goes by type: registering a type again gives it a new name, which
    // a test below uses for double. Running these lines in each SetUp gives these three types
    // their plain names again.
    OvQAttributeItemDelegate::registerEditableType(typeid(int), "Int");
    OvQAttributeItemDelegate::registerEditableType(typeid(double), "Double");
    OvQAttributeItemDelegate::registerEditableType(typeid(OvFoundation::OvColor), "Colour");
    mObject = OvDynamicObject::create();
    mObject->addAttribute(true, "Value", OvField(7), false, false);
    // This entry brings the change-type button. It is set before editObject, so that the rows are
    // built with it.
    mObject->editAttribute("Value")->setMetaData("dyn_attr_type_editable=true;");
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(400, 300);
    mEditor->editObject(mObject);
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  }
  void TearDown() override
  {
    // The editor goes before the object it shows.
    mEditor.reset();
    mObject->destroy();
    OvAttributeModelTest::TearDown();
  }

  QModelIndex valueCell() const
  {
    // Looks at top-level rows only, which is enough for the fixture's single dynamic object. Gives
    // an invalid index when "Value" is not there.
    OvQAttributeModel* model = mEditor->getModel();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == QStringLiteral("Value"))
        return model->index(row, 1);
    return QModelIndex();
  }

  OvQMainFieldEditorWidget* openEditor()
  {
    // Opens the cell in code, without depending on which click or key starts editing. The result
    // is null when no host was created, so callers check it.
    const QModelIndex cell = valueCell();
    mEditor->setCurrentIndex(cell);
    mEditor->edit(cell);
    QApplication::processEvents();
    return mEditor->findChild<OvQMainFieldEditorWidget*>();
  }

  // Clicks the change-type button and chooses the entry of that text (none: Escape).
  // Gives the menu's texts.
  std::vector<std::string> changeType(OvQMainFieldEditorWidget* host, const std::string& choice)
  {
    std::vector<std::string> texts;
    // Queued before the click, because a menu that runs its own event loop holds the click until
    // it closes. The texts are filled by reference, and the list stays empty when no menu came up.
    QTimer::singleShot(0, [&texts, choice]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr)
        return;
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        texts.push_back(action->text().toStdString());
        if (action->text().toStdString() == choice)
          chosen = action;
      }
      // An empty choice matches no named entry and so leads here, which is how a test opens the
      // menu and leaves it without choosing.
      if (chosen == nullptr) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
      }
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QPushButton* button = host->findChild<QPushButton*>();
    // Without a button the result is a marker text and not an empty list, so a missing button can
    // be told from a menu that did not open.
    if (button == nullptr)
      return {"<no button>"};
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return texts;
  }

  OvDynamicObject* mObject = nullptr;
  std::unique_ptr<OvQAttributeEditor> mEditor;
};

// The menu offers the editable types; leaving it changes nothing, choosing a type gives the
// attribute a default value of that type, and the new editor then edits the attribute.
TEST_F(OvChangeTypeTest, ChoosingATypeResetsTheValueAndTheNewEditorWrites)
{
  OvQMainFieldEditorWidget* host = openEditor();
  ASSERT_NE(host, nullptr);
  // The empty choice closes the menu with Escape; the value must still be the int 7.
  const std::vector<std::string> texts = changeType(host, "");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Double"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Int"), texts.end());
  EXPECT_TRUE(mObject->getAttributeValue("Value").isOfType<int>());
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<int>(), 7);

  {
    Testing::OvModificationCounter writes(*mObject);
    changeType(host, "Double");
    // The change of type and the new default reach the object as a single modification. The old 7
    // is not converted: the double starts at 0.0.
    EXPECT_EQ(writes.mCount, 1);
  }
  ASSERT_TRUE(mObject->getAttributeValue("Value").isOfType<double>());
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<double>(), 0.0);

  host = mEditor->findChild<OvQMainFieldEditorWidget*>();
  ASSERT_NE(host, nullptr);
  // findChild looks below a widget and not at the widget itself, so a specialised editor that is a
  // spin box needs the cast that follows.
  QAbstractSpinBox* spinBox = host->getSpecializedFieldEditorWidget()->findChild<QAbstractSpinBox*>();
  if (spinBox == nullptr)
    spinBox = qobject_cast<QAbstractSpinBox*>(host->getSpecializedFieldEditorWidget());
  ASSERT_NE(spinBox, nullptr);
  spinBox->setFocus();
  // One step up takes 0.0 to 1.0 and is written at the keystroke. The Return after it commits the
  // same value and must not step or reset it.
  QTest::keyClick(spinBox, Qt::Key_Up);
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<double>(), 1.0);
  QTest::keyClick(spinBox, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<double>(), 1.0);
}

// A type's display name is engine text: the menu reads it in the engine's character set, and
// choosing it gives the attribute that type (in ISO 8859-1 it read as UTF-8 and showed
// replacement characters).
TEST_F(OvChangeTypeTest, TypeNamesReadInTheEnginesCharacterSet)
{
  // The character set holds for the whole process and outlives the test, so the old one is kept
  // and put back at the end.
  const int previous = getDefaultCharSet();
  const struct
  {
    int charSet;
    // Both rows spell the same word, its accented letter as the one byte e9 or as the two bytes c3
    // a9. The literals are split because a hex escape takes in all hex digits that follow, and the
    // "e" of "el" is one.
    const char* bytes;
  } rows[] = {{4, "R\xe9"
                  "el"},
              {106, "R\xc3\xa9"
                    "el"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.charSet);
    // Set before the name is registered and the menu is built, so that both steps run under the
    // row's character set.
    setDefaultCharSet(row.charSet);
    OvQAttributeItemDelegate::registerEditableType(typeid(double), row.bytes);
    OvQMainFieldEditorWidget* host = openEditor();
    ASSERT_NE(host, nullptr);
    // The menu text is compared in UTF-8 for both rows, because toStdString gives UTF-8 whatever
    // the engine's character set is.
    const std::vector<std::string> texts = changeType(host, "R\xc3\xa9"
                                                            "el");
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "R\xc3\xa9"
                        "el"),
              texts.end());
    EXPECT_TRUE(mObject->getAttributeValue("Value").isOfType<double>());
    // A fresh editor over a fresh object for the next row.
    ASSERT_NO_FATAL_FAILURE(TearDown());
    // SetUp names double "Double" again, and the next pass then registers its own bytes over that.
    ASSERT_NO_FATAL_FAILURE(SetUp());
  }
  OvQAttributeItemDelegate::registerEditableType(typeid(double), "Double");
  setDefaultCharSet(previous);
}

// The editor of the chosen type shows the value the attribute now holds, not a blank.
TEST_F(OvChangeTypeTest, TheNewEditorShowsTheNewValue)
{
  OvQMainFieldEditorWidget* host = openEditor();
  ASSERT_NE(host, nullptr);
  changeType(host, "Colour");
  ASSERT_TRUE(mObject->getAttributeValue("Value").isOfType<OvFoundation::OvColor>());
  host = mEditor->findChild<OvQMainFieldEditorWidget*>();
  ASSERT_NE(host, nullptr);
  QPushButton* swatch = qobject_cast<QPushButton*>(host->getSpecializedFieldEditorWidget());
  ASSERT_NE(swatch, nullptr);
  // The expected colour is read from the attribute, so the test does not depend on which default a
  // new colour gets.
  const QColor color = toQColor(mObject->getAttributeValue("Value").getValue<OvFoundation::OvColor>());
  // The mask drops the alpha byte, and the padding keeps six digits: a pure blue, 0x0000FF, must
  // appear as #0000ff and not as #ff.
  EXPECT_TRUE(swatch->styleSheet().contains(
      QStringLiteral("background-color: #%1;").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0'))))
      << swatch->styleSheet().toStdString();
}

// The change-type button is on the rows of dynamic attributes whose metadata asks for it, and
// only there: it shows a down-pointing triangle and tells what it does.
TEST_F(OvChangeTypeTest, TheChangeTypeButtonComesWithItsMetaDataOnDynamicAttributesOnly)
{
  OvObjectTesting::OvTestWidget widget;
  const OvFoundation::OvAttributeInterface* count = widgetAttribute("Count");
  // This metadata belongs to the attribute of the class and not to one widget, so a change would
  // reach later tests. The text is kept here and set again after the loop.
  const std::string countMetaData = count->getMetaDataObject()->getMetaData();
  struct Case
  {
    const char* name;
    // Chooses the object to edit: the fixture's object with "Value", or the widget with its class
    // attribute "Count".
    bool dynamic;
    const char* metaData;
    bool button;
  };
  const Case cases[] = {
      {"a dynamic attribute that asks for it", true, "dyn_attr_type_editable=true;", true},
      {"a dynamic attribute without the entry", true, "", false},
      {"a dynamic attribute that declines it", true, "dyn_attr_type_editable=false;", false},
      {"a class attribute that asks for it", false, "dyn_attr_type_editable=true;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dynamic) {
      mObject->editAttribute("Value")->setMetaData(c.metaData);
      // Edited anew after the metadata changed, so that the rows are built from the new text.
      mEditor->editObject(mObject);
    } else {
      setMetaData(count, c.metaData);
      mEditor->editObject(&widget);
    }
    // Searches at all depths, as a class attribute may sit below a group row, and stops at the
    // first hit. The size is therefore 1 when the row exists and 0 otherwise.
    const QModelIndexList rows = mEditor->getModel()->match(mEditor->getModel()->index(0, 0), Qt::DisplayRole,
                                                            c.dynamic ? "Value" : "Count", 1, Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    const QModelIndex cell = rows.front().sibling(rows.front().row(), 1);
    mEditor->setCurrentIndex(cell);
    // Opens the cell with the edit key, as a user at the keyboard does, where the other tests call
    // edit.
    QTest::keyClick(mEditor.get(), Qt::Key_F2);
    QApplication::processEvents();
    OvQMainFieldEditorWidget* host = mEditor->findChild<OvQMainFieldEditorWidget*>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->objectName(), QStringLiteral("mainFieldEditorWidget"));
    QPushButton* button = nullptr;
    // The value's own editor may itself be a push button, as the colour swatch is, so it is left
    // out. Direct children are enough, because buttons deeper down belong to that editor.
    for (QPushButton* candidate : host->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
      if (candidate != host->getSpecializedFieldEditorWidget())
        button = candidate;
    EXPECT_EQ(button != nullptr, c.button);
    if (button != nullptr) {
      EXPECT_EQ(button->text(), QString(QChar(0x25BC)));
      EXPECT_EQ(button->toolTip(), QStringLiteral("Change type"));
      EXPECT_TRUE(button->isVisible());
      // Right of the value's own editor.
      EXPECT_GT(button->x(), host->getSpecializedFieldEditorWidget()->x());
    }
    // Escape goes to the widget that has the focus, normally inside the open editor, and to the
    // attribute editor when none has it.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : mEditor.get(),
                    Qt::Key_Escape);
    mEditor->editObject(nullptr);
    // Widgets given to deleteLater can outlast processEvents when it is called from test code.
    // Their deletion is forced here, so that findChild in the next case cannot return the old
    // host.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  setMetaData(count, countMetaData);
}

// A type of an engine class in the menu (the font format) swaps the editor for that class's and
// keeps the value: no write. A type named for the menu but without an editor of its own is not
// offered.
TEST_F(OvChangeTypeTest, ATypeOfAnEngineClassSwapsTheEditorAndKeepsTheValue)
{
  OvQAttributeItemDelegate::registerEditableType(OvGraphics::OvFontFormat::getType(), "Font");
  // Long double has a name for the menu but no field editor, so the menu must leave it out.
  OvQAttributeItemDelegate::registerEditableType(typeid(long double), "Wide number");
  OvQMainFieldEditorWidget* host = openEditor();
  ASSERT_NE(host, nullptr);
  Testing::OvModificationCounter writes(*mObject);
  const std::vector<std::string> texts = changeType(host, "Font");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Font"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Wide number"), texts.end());
  host = mEditor->findChild<OvQMainFieldEditorWidget*>();
  ASSERT_NE(host, nullptr);
  // The editor is now the font editor although the attribute still holds the int 7: no default is
  // written for an engine class.
  EXPECT_NE(qobject_cast<OvQFontEditorWidget*>(host->getSpecializedFieldEditorWidget()), nullptr);
  EXPECT_EQ(writes.mCount, 0);
  ASSERT_TRUE(mObject->getAttributeValue("Value").isOfType<int>());
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<int>(), 7);
  // Return on the fresh font editor must not write either, as no font has been picked.
  QTest::keyClick(mEditor.get(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(writes.mCount, 0);
  EXPECT_EQ(mObject->getAttributeValue("Value").getValue<int>(), 7);
}

// A proxy row edits its target: one keystroke is one write to the target, the target button
// names the row, and a target that loses the attribute or ends leaves the editor harmless.
TEST_F(OvAttributeModelTest, AProxyRowEditsItsTargetOnce)
{
  OvDynamicObject* target = OvDynamicObject::create();
  ASSERT_TRUE(target->addAttribute(true, "Speed", OvField(12), false, false));
  OvDynamicObject* owner = OvDynamicObject::create();
  auto* proxy = new OvFoundation::OvProxyAttribute(owner, "Alias", false);
  ASSERT_TRUE(owner->addAttribute(proxy));
  // The alias refers to its target by object and attribute name. The steps below take away first
  // the attribute and then the object.
  proxy->setTarget(target, "Speed");
  {
    OvQAttributeEditor editor;
    editor.resize(400, 300);
    // Added to the options already set; it asks for the button that stands beside the value of a
    // proxy row.
    editor.setOptions(editor.getOptions() | OvQAttributeEditor::eShowProxyTargetButton);
    editor.editObject(owner);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    std::vector<std::string> named;
    QObject::connect(&editor, &OvQAttributeEditor::proxyAttributeTargetButtonClicked,
                     [&named](std::vector<OvFoundation::OvObject*>, std::string name) { named.push_back(name); });
    QModelIndex cell;
    for (int row = 0; row < editor.getModel()->rowCount(); ++row)
      if (editor.getModel()->index(row, 0).data().toString() == QStringLiteral("Alias"))
        cell = editor.getModel()->index(row, 1);
    ASSERT_TRUE(cell.isValid());
    editor.setCurrentIndex(cell);
    editor.edit(cell);
    QApplication::processEvents();
    OvQMainFieldEditorWidget* host = editor.findChild<OvQMainFieldEditorWidget*>();
    ASSERT_NE(host, nullptr);
    OvQProxyAttributeDecorator* decorator =
        qobject_cast<OvQProxyAttributeDecorator*>(host->getSpecializedFieldEditorWidget());
    ASSERT_NE(decorator, nullptr);
    QAbstractSpinBox* spinBox = decorator->findChild<QAbstractSpinBox*>();
    ASSERT_NE(spinBox, nullptr);
    QPushButton* button = decorator->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    // The signal carries the name of the proxy row, "Alias", and not the target's "Speed".
    EXPECT_EQ(named, std::vector<std::string>{"Alias"});
    {
      Testing::OvModificationCounter writes(*target);
      spinBox->setFocus();
      QTest::keyClick(spinBox, Qt::Key_Up);
      EXPECT_EQ(target->getAttributeValue("Speed").getValue<int>(), 13);
      // The step from 12 to 13 is one write. Return then commits 13 again and must leave the count
      // at 1; a count of 2 would mean that the keystroke and the commit both wrote.
      EXPECT_EQ(writes.mCount, 1);
      QTest::keyClick(spinBox, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_EQ(target->getAttributeValue("Speed").getValue<int>(), 13);
      EXPECT_EQ(writes.mCount, 1);
    }

    // The cell is opened again, so that the target loses its attribute while an editor for it is
    // up.
    editor.setCurrentIndex(cell);
    editor.edit(cell);
    QApplication::processEvents();
    ASSERT_TRUE(target->removeAttribute("Speed"));
    QApplication::processEvents();
    // Editors may or may not remain after the removal, so keys go to whichever spin boxes are
    // found. The test passes by getting through this without a crash.
    for (QAbstractSpinBox* open : editor.findChildren<QAbstractSpinBox*>()) {
      QTest::keyClick(open, Qt::Key_Up);
      QTest::keyClick(open, Qt::Key_Return);
    }
    // The attribute returns under the same name, which lets the row be opened once more before the
    // target itself ends.
    ASSERT_TRUE(target->addAttribute(true, "Speed", OvField(20), false, false));
    editor.setCurrentIndex(cell);
    editor.edit(cell);
    QApplication::processEvents();
    // The target ends under the open editor, and the same keys follow. The owner and its proxy
    // outlive it and go after the editor.
    target->destroy();
    target = nullptr;
    QApplication::processEvents();
    for (QAbstractSpinBox* open : editor.findChildren<QAbstractSpinBox*>()) {
      QTest::keyClick(open, Qt::Key_Up);
      QTest::keyClick(open, Qt::Key_Return);
    }
    QApplication::processEvents();
  }
  owner->destroy();
}

// An editor that only shows, with its editors drawn in the cells: whatever the user does over
// the values, none changes and no editor opens.
TEST_F(OvAttributeModelTest, AReadOnlyEditorWithDrawnEditorsTakesNoInput)
{
  OvDynamicObject* object = OvDynamicObject::create();
  // One attribute for each kind of input: whole number, fraction, flag, text and colour. Their
  // values are compared again at the end.
  ASSERT_TRUE(object->addAttribute(true, "Size", OvField(5), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Ratio", OvField(0.5), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Flag", OvField(true), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Title", OvField(std::string("kept")), false, false));
  ASSERT_TRUE(
      object->addAttribute(true, "Tint", OvField(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f)), false, false));
  {
    OvQAttributeEditor editor;
    editor.resize(400, 300);
    editor.setOptions(editor.getOptions() | OvQAttributeEditor::eReadOnly | OvQAttributeEditor::eDisplayEditors);
    editor.editObject(object);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // A text that would be valid for the numbers and the title, so that the paste below has
    // something it could write.
    QApplication::clipboard()->setText(QStringLiteral("42"));
    QWidget* viewport = editor.viewport();
    for (int row = 0; row < editor.getModel()->rowCount(); ++row) {
      const QModelIndex cell = editor.getModel()->index(row, 1);
      const QRect rect = editor.visualRect(cell);
      // A row without a visible rectangle offers no point to click.
      if (rect.isEmpty())
        continue;
      // The centre and points 3 pixels in from the upper corners, because a drawn editor may have
      // its active parts at either edge.
      for (const QPoint& point : {rect.center(), rect.topLeft() + QPoint(3, 3), rect.topRight() + QPoint(-3, 3)}) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QApplication::processEvents();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QApplication::processEvents();
        // A vertical delta of 120 is one notch of a common mouse wheel, enough to step a spin box
        // that took it.
        QWheelEvent wheel(point, viewport->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QApplication::processEvents();
      }
      editor.setCurrentIndex(cell);
      // Tries in turn to open the editor, step the value, toggle it, type over it and commit.
      for (int key : {int(Qt::Key_F2), int(Qt::Key_Up), int(Qt::Key_Space), int(Qt::Key_9), int(Qt::Key_Return)})
        QTest::keyClick(viewport, Qt::Key(key));
      QTest::keyClick(viewport, Qt::Key_V, Qt::ControlModifier);
      QApplication::processEvents();
      // A drawn editor can also be a real child widget, which keys sent to the viewport do not
      // reach, so visible spin boxes get one directly.
      for (QWidget* child : editor.findChildren<QWidget*>()) {
        if (child->isVisible() && (qobject_cast<QAbstractSpinBox*>(child) != nullptr))
          QTest::keyClick(child, Qt::Key_Up);
      }
      QApplication::processEvents();
    }
    EXPECT_EQ(object->getAttributeValue("Size").getValue<int>(), 5);
    EXPECT_EQ(object->getAttributeValue("Ratio").getValue<double>(), 0.5);
    EXPECT_EQ(object->getAttributeValue("Flag").getValue<bool>(), true);
    EXPECT_EQ(object->getAttributeValue("Title").getValue<std::string>(), "kept");
    EXPECT_EQ(object->getAttributeValue("Tint").getValue<OvFoundation::OvColor>(),
              OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    // Neither a dialog, such as one for the colour, nor a host widget may be left from all the
    // clicks and keys.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(editor.findChild<OvQMainFieldEditorWidget*>(), nullptr);
  }
  object->destroy();
}

} // namespace
} // namespace OvApplication
