/*
 * Checks how date and time attributes appear as cell text and how a change in the Qt widget
 * reaches the attribute. The tests put an attribute of a dynamic object into a model row, look up
 * the row's editor with OvQAttributeItemDelegate::findFieldEditor, then compare its text or drive
 * the QDateEdit or QTimeEdit it creates. A widget has to be registered with its row before its
 * changes are expected in the object. The models live in inner scopes, so that they are gone
 * before the object behind their rows is destroyed.
 */
#include "PropertyEditors/OvQDateTimeEditors.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>

#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvDate;
using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvTime;
using Testing::OvAttributeModelTest;

struct OvTimeTextCase
{
  const char* name;
  // Seconds since midnight: 3723.5 is 1 * 3600 + 2 * 60 + 3.5, hence 01:02:03.500.
  double seconds;
  const char* text;
};

class OvTimeEditorTextTest : public OvAttributeModelTest, public ::testing::WithParamInterface<OvTimeTextCase>
{
};

TEST_P(OvTimeEditorTextTest, SecondsShowAsClockTime)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(false, "At", OvField(OvTime(GetParam().seconds)), false, false);
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* item = model.addItem("At", {{object, object->getAttribute("At")}}, nullptr);
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
    ASSERT_NE(dynamic_cast<OvQTimeEditor*>(editor), nullptr);
    EXPECT_EQ(editor->getText(item).toStdString(), GetParam().text);
  }
  object->destroy();
}

// Milliseconds are cut, not rounded: 1.9999 s stays at .999 instead of becoming 2.000. 86400 is 24
// * 3600, the first second that no longer fits a day, and gives empty text instead of wrapping to
// 00:00.
INSTANTIATE_TEST_SUITE_P(Rows, OvTimeEditorTextTest,
                         ::testing::Values(OvTimeTextCase{"WithMilliseconds", 3723.5, "01:02:03.500"},
                                           OvTimeTextCase{"TruncatedMilliseconds", 1.9999, "00:00:01.999"},
                                           OvTimeTextCase{"PastMidnightIsEmpty", 86400.0, ""}),
                         [](const ::testing::TestParamInfo<OvTimeTextCase>& info) { return info.param.name; });

TEST_F(OvAttributeModelTest, DatesAndTimesAreEditedAndWrittenBack)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(true, "Day", OvField(OvDate(2019, 3, 5)), false, false);
  object->addAttribute(true, "At", OvField(OvTime(3723.5)), false, false);
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* day = model.addItem("Day", {{object, object->getAttribute("Day")}}, nullptr);
    OvFieldItem* at = model.addItem("At", {{object, object->getAttribute("At")}}, nullptr);
    OvQFieldEditor* dateEditor = OvQAttributeItemDelegate::findFieldEditor(day);
    EXPECT_EQ(dateEditor->getText(day),
              QStringLiteral("5 ") + QLocale::system().monthName(3) + QStringLiteral(" 2019"));

    QWidget parent;
    QDateEdit* dateEdit = qobject_cast<QDateEdit*>(dateEditor->createFieldEditor(&parent, day, false));
    ASSERT_NE(dateEdit, nullptr);
    // Registering ties the widget to the row, so the setDate below is expected in the object at
    // once, without a commit or a loss of focus.
    OvQFieldEditor::registerFieldEditor(dateEdit, day);
    dateEdit->setDate(QDate(2020, 12, 31));
    EXPECT_EQ(object->getAttributeValue("Day").getValue<OvDate>(), OvDate(2020, 12, 31));

    OvQFieldEditor* timeEditor = OvQAttributeItemDelegate::findFieldEditor(at);
    QTimeEdit* timeEdit = qobject_cast<QTimeEdit*>(timeEditor->createFieldEditor(&parent, at, false));
    ASSERT_NE(timeEdit, nullptr);
    // The widget holds the attribute's value as soon as it is created, before it is registered.
    EXPECT_EQ(timeEdit->time(), QTime(1, 2, 3, 500));
    OvQFieldEditor::registerFieldEditor(timeEdit, at);
    // Loading into a registered widget writes nothing.
    object->setAttributeValue("At", OvField(OvTime(10.0)));
    timeEditor->setEditorData(timeEdit, at);
    EXPECT_DOUBLE_EQ(object->getAttributeValue("At").getValue<OvTime>().getTime(), 10.0);
    // The load left the widget at 10 s, so this is a real change; Qt sends no change signal when
    // the time set equals the time shown.
    timeEdit->setTime(QTime(1, 2, 3, 500));
    EXPECT_DOUBLE_EQ(object->getAttributeValue("At").getValue<OvTime>().getTime(), 3723.5);
    // Both entries are removed while widgets and rows still exist. On leaving the scope, parent
    // goes before the model and takes the widgets with it.
    OvQFieldEditor::unregisterFieldEditor(dateEdit);
    OvQFieldEditor::unregisterFieldEditor(timeEdit);
  }
  object->destroy();
}

// A date's cell names its month as the open editor does, in the program's language: neither
// shows the month of the machine's own language when the program runs in another.
TEST_F(OvAttributeModelTest, ADatesCellNamesTheMonthAsItsEditorDoes)
{
  // A default-constructed QLocale copies the current default. That default holds for the whole
  // process, so it is put back after the loop.
  const QLocale before;
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(true, "Day", OvField(OvDate(2019, 3, 5)), false, false);
  for (QLocale::Language language :
       {QLocale::English, QLocale::French, QLocale::Spanish, QLocale::Greek, QLocale::Italian}) {
    SCOPED_TRACE(QLocale::languageToString(language).toStdString());
    // As the program does when it runs in a language.
    QLocale::setDefault(QLocale(language, QLocale::AnyCountry));
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* day = model.addItem("Day", {{object, object->getAttribute("Day")}}, nullptr);
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(day);
    QWidget parent;
    // The widget has two owners, the pointer and its Qt parent. The pointer is declared later and
    // so deletes first, which also takes the widget off the parent's list of children.
    std::unique_ptr<QWidget> widget(editor->createFieldEditor(&parent, day, false));
    QDateEdit* edit = qobject_cast<QDateEdit*>(widget.get());
    ASSERT_NE(edit, nullptr);
    const QString cell = editor->getText(day);
    // QLocale() is the language set at the top of this pass: in French the cell must read "5 mars
    // 2019".
    EXPECT_EQ(cell, QStringLiteral("5 ") + QLocale().monthName(3) + QStringLiteral(" 2019"));
    EXPECT_EQ(cell, edit->text());
  }
  QLocale::setDefault(before);
  object->destroy();
}

} // namespace
} // namespace OvApplication
