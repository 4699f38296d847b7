/*
 * Drives a real attribute editor with simulated keys, clicks, wheel turns and menu choices, then
 * compares what the edited objects hold with what was entered. The tests mostly walk a table of
 * cases: make objects, show them, open a value cell, act, leave the cell, and check values and
 * write counts. Objects are detached from the editor, or the editor is deleted, before they are
 * destroyed. Closed field editors are deleted later by the event loop, so pending deletions are
 * sent explicitly before a new editor is looked up or an object ends.
 */
#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvQQuatdEditor.h"
#include "QtIntegration/OvQtConversions.h"

#include "OvAttributeModelTestSupport.h"
#include "OvStyleParametersTestSupport.h"

#include "AnimationPackage/OvActivationState.h"
#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvURL.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

namespace OvApplication {
namespace OvFieldEditorRoundTrip {

using OvFoundation::OvColor;
using OvFoundation::OvDate;
using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvQuat;
using OvFoundation::OvTime;
using OvFoundation::OvURL;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using Testing::OvAttributeModelTest;
using Testing::OvModificationCounter;

// An attribute editor on one object at a time, shown off screen, in English so that month
// names are known.
class OvRoundTripTest : public OvAttributeModelTest
{
protected:
  // The locale is changed before the editor is made, so that the editor and its field editors
  // start out in English. The previous default is kept because QLocale::setDefault acts on the
  // whole process and would otherwise leak into other tests.
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mLocaleBefore = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
  }
  void TearDown() override
  {
    // The editor goes first, while the object types set up by the base fixture still exist. Tests
    // that already reset it themselves are fine here, since resetting an empty unique_ptr does
    // nothing.
    mEditor.reset();
    QLocale::setDefault(mLocaleBefore);
    OvAttributeModelTest::TearDown();
  }

  // The ASSERT inside returns only from this helper, not from the test that calls it. Callers
  // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, without which a test would go on with a
  // window that never appeared.
  void show(OvFoundation::OvObject* object)
  {
    mEditor->editObject(object);
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  }

  // The row of the top-level attribute of that name, in column 0.
  QModelIndex rowOf(const char* name)
  {
    // Looks at the top rows and one level below them, so it works with and without category rows.
    // The match is by prefix and the first hit wins: "Value" would also find "Value100". That is
    // why the second attribute of a test has a name such as "Zother", which shares no beginning
    // with "Value". An invalid index means that there is no such row.
    OvQAttributeModel* model = mEditor->getModel();
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex category = model->index(i, 0);
      if (model->data(category).toString().startsWith(QLatin1String(name)))
        return category;
      for (int j = 0; j < model->rowCount(category); ++j)
        if (model->data(model->index(j, 0, category)).toString().startsWith(QLatin1String(name)))
          return model->index(j, 0, category);
    }
    return QModelIndex();
  }

  // Right-clicks the name cell of the row and triggers the action of that object name;
  // false when the menu had no such action or it was disabled.
  bool rightClick(const QModelIndex& index, const std::string& choice)
  {
    bool triggered = false;
    // Queued before the clicks, so that it fires as soon as an event loop runs with the menu up,
    // whether that is the menu's own loop or the processEvents call below. Without it a menu that
    // waits for an answer would block the test. The choice is captured by value, the result by
    // reference.
    QTimer::singleShot(0, [&triggered, choice]() {
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr)
        return;
      // The menu is closed whether or not a usable action was found, since an open popup would
      // swallow the input of the steps that follow. The action is picked out before closing and
      // triggered after it.
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions())
        if (action->objectName().toStdString() == choice && action->isEnabled())
          chosen = action;
      menu->close();
      if (chosen != nullptr) {
        chosen->trigger();
        triggered = true;
      }
    });
    // The left click makes the row current before the right click asks for its menu. Both land on
    // column 0 whatever column the index given has, so no value editor is clicked.
    const QRect cell = mEditor->visualRect(index.sibling(index.row(), 0));
    QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseClick(mEditor->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    return triggered;
  }

  // Opens the value cell of the row with the edit key and gives the field editor's widget.
  QWidget* openEditor(const QModelIndex& row)
  {
    // Editing starts from the current cell, so the value column is made current before F2 is sent
    // to the view. The result is null when no editor opened, which callers must check before using
    // it.
    mEditor->setCurrentIndex(row.sibling(row.row(), 1));
    QTest::keyClick(mEditor.get(), Qt::Key_F2);
    QApplication::processEvents();
    // findChild returns the first host it meets, so a closed editor still waiting for deletion
    // could be found in place of the new one. Calling processEvents outside a running event loop
    // does not carry out deleteLater; tests that reopen an editor send the DeferredDelete events
    // first.
    OvQMainFieldEditorWidget* host = mEditor->findChild<OvQMainFieldEditorWidget*>();
    return host != nullptr ? host->getSpecializedFieldEditorWidget() : nullptr;
  }

  // The process-wide default locale as it was before SetUp, put back by TearDown even when a test
  // has switched to another language in between.
  QLocale mLocaleBefore;
  std::unique_ptr<OvQAttributeEditor> mEditor;
};

// The bits of a value that its text to 17 digits may not tell: the sign of a zero.
std::string exactly(const OvField& value)
{
  // Seventeen significant digits are enough to tell any two different doubles apart. Comparing
  // texts also lets a value that is not a number equal itself, which == would deny, and the type
  // name at the end keeps an int 1 apart from an unsigned 1. The sign mark is added to plain
  // floats and doubles only, not to components of vectors.
  std::string text = value.toString(nullptr, 17);
  if (value.isOfType<double>())
    text += std::signbit(value.getValue<double>()) ? " (negative)" : "";
  if (value.isOfType<float>())
    text += std::signbit(value.getValue<float>()) ? " (negative)" : "";
  return text + " as " + value.getRTTIType().name();
}

// What is copied from one attribute is what another attribute of its type gets from Paste,
// to the last bit, whatever the value: numbers at their limits, zeros with a sign, values that
// are not numbers, texts full of separators, dates and times with more than the editors show.
TEST_F(OvRoundTripTest, APastedValueIsTheCopiedOneExactly)
{
  // Both objects get an attribute of the same type, and the value before differs from the one
  // copied, so that a paste that did nothing could not pass.
  struct Case
  {
    const char* name;
    OvField copied;
    OvField before;
  };
  // Some values need care to write: 0.1 + 0.2 is 0.30000000000000004, which fewer than seventeen
  // digits would round to 0.3. The lowest int is spelled as a subtraction because 2147483648 does
  // not fit an int literal. The rotation has unit length, as 0.01 + 0.04 + 0.09 is 0.14 and the
  // last component is the root of the remaining 0.86.
  const Case cases[] = {
      {"negative zero", OvField(-0.0), OvField(1.0)},
      {"a double that is not a number", OvField(std::nan("")), OvField(1.0)},
      {"the largest double", OvField(std::numeric_limits<double>::max()), OvField(1.0)},
      {"the smallest double", OvField(std::numeric_limits<double>::denorm_min()), OvField(1.0)},
      {"a double of seventeen digits", OvField(0.1 + 0.2), OvField(1.0)},
      {"an infinite double", OvField(-std::numeric_limits<double>::infinity()), OvField(1.0)},
      {"a float of nine digits", OvField(0.1f), OvField(1.0f)},
      {"a negative zero float", OvField(-0.0f), OvField(1.0f)},
      {"the largest unsigned int", OvField(4294967295u), OvField(1u)},
      {"the lowest int", OvField(int(-2147483647 - 1)), OvField(1)},
      {"the lowest short", OvField(static_cast<short>(-32768)), OvField(static_cast<short>(1))},
      {"a text of separators", OvField(std::string("a \"b\"; c\\d\n{e} 'f'\t\xc3\xa9")), OvField(std::string("x"))},
      {"an empty text", OvField(std::string()), OvField(std::string("x"))},
      {"a year's last day", OvField(OvDate(1999, 12, 31)), OvField(OvDate(2020, 1, 1))},
      {"a leap day", OvField(OvDate(2000, 2, 29)), OvField(OvDate(2020, 1, 1))},
      {"a time with a fraction of a millisecond", OvField(OvTime(86399.9999)), OvField(OvTime(1.0))},
      {"a vector of odd components", OvField(OvVec3<double>(-0.0, 1e300, 0.1 + 0.2)),
       OvField(OvVec3<double>(1.0, 1.0, 1.0))},
      {"a rotation", OvField(OvQuat<double>(0.1, 0.2, 0.3, std::sqrt(1.0 - 0.14))),
       OvField(OvQuat<double>(0.0, 0.0, 0.0, 1.0))},
      {"an enumeration", OvField(OvFoundation::eDefaultActivation), OvField(OvFoundation::eEnabled)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* source = OvDynamicObject::create();
    OvDynamicObject* target = OvDynamicObject::create();
    ASSERT_TRUE(source->addAttribute(true, "Value", c.copied, false, false));
    ASSERT_TRUE(target->addAttribute(true, "Value", c.before, false, false));
    ASSERT_NO_FATAL_FAILURE(show(source));
    ASSERT_TRUE(rightClick(rowOf("Value"), "CopyAction"));
    // The same editor moves from the source to the target between Copy and Paste, so the value has
    // to cross from one object to another without both being shown.
    mEditor->editObject(target);
    mEditor->expandAll();
    ASSERT_TRUE(rightClick(rowOf("Value"), "PasteAction"));
    EXPECT_EQ(exactly(target->getAttributeValue("Value")), exactly(c.copied));
    EXPECT_EQ(exactly(source->getAttributeValue("Value")), exactly(c.copied));
    EXPECT_TRUE(takeReports().empty());
    // The editor lets go of the object before the object is destroyed. The same order is kept at
    // the end of each round in this file.
    mEditor->editObject(nullptr);
    source->destroy();
    target->destroy();
  }
}

// Objects edited together that disagree on a date or a time: the edit takes keys as it does
// for one object, and a day or an hour stepped from what it shows goes to every object, once.
TEST_F(OvRoundTripTest, DatesAndTimesOfDisagreeingObjectsAreEditedForAll)
{
  // Each case gives two different values and the one both objects must end with. The result does
  // not depend on either start value: one day on from 1 January 2000 is 2 January, and one hour on
  // from midnight is 3600 seconds.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    OvField expected;
  };
  // The edits show their own first value, 1 January 2000 and midnight, for no common value.
  const Case cases[] = {
      {"dates", OvField(OvDate(2019, 3, 5)), OvField(OvDate(2020, 4, 6)), OvField(OvDate(2000, 1, 2))},
      {"times", OvField(OvTime(10.0)), OvField(OvTime(20.0)), OvField(OvTime(3600.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* first = OvDynamicObject::create();
    OvDynamicObject* second = OvDynamicObject::create();
    ASSERT_TRUE(first->addAttribute(true, "Value", c.first, false, false));
    ASSERT_TRUE(second->addAttribute(true, "Value", c.second, false, false));
    mEditor->editObjects({first, second});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    // The counters start before the editor opens, so a write made merely by opening it would be
    // counted and break the expected total of one.
    OvModificationCounter firstWrites(*first);
    OvModificationCounter secondWrites(*second);
    // Date and time edits are both QAbstractSpinBox, so one code path serves both cases. An Up key
    // without a chosen section steps the first one, the day or the hour.
    QAbstractSpinBox* edit = qobject_cast<QAbstractSpinBox*>(openEditor(rowOf("Value")));
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    QTest::keyClick(edit, Qt::Key_Up);
    // Return closes the editor after the step has already been written. The count of one below
    // shows that closing does not write the same value a second time.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(exactly(first->getAttributeValue("Value")), exactly(c.expected));
    EXPECT_EQ(exactly(second->getAttributeValue("Value")), exactly(c.expected));
    EXPECT_EQ(firstWrites.mCount, 1);
    EXPECT_EQ(secondWrites.mCount, 1);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->destroy();
    second->destroy();
  }
}

// A day stepped or typed at a month's or a year's end is the date the attribute gets. A date
// the edit cannot show (before the Gregorian calendar's first day, 14 September 1752, or after
// the year 9999) is never replaced by the date the edit happens to show instead.
TEST_F(OvRoundTripTest, DatesAreShownSteppedAndTypedAsTheyAre)
{
  // The text expected in the edit is null for dates the edit cannot represent, in which case the
  // displayed text is not checked. An expected date equal to the initial one means that the action
  // must write nothing.
  struct Case
  {
    const char* name;
    OvDate initial;
    const char* shown;
    std::function<void(QDateEdit&)> act;
    OvDate expected;
  };
  // These helpers build actions to store in the table. They capture by value because the returned
  // function runs later, in the loop, when the helper's own arguments are gone.
  const auto key = [](Qt::Key k) { return [k](QDateEdit& edit) { QTest::keyClick(&edit, k); }; };
  // A section chosen as a click on it would, then a key pressed or digits typed into it.
  const auto inSection = [](QDateTimeEdit::Section section, Qt::Key k) {
    // A date edit steps the section that is selected, so choosing the month or the year first is
    // what turns the Up key into a step of a month or a year.
    return [section, k](QDateEdit& edit) {
      edit.setSelectedSection(section);
      QTest::keyClick(&edit, k);
    };
  };
  const auto typed = [](QDateTimeEdit::Section section, const char* text) {
    return [section, text](QDateEdit& edit) {
      edit.setSelectedSection(section);
      QTest::keyClicks(&edit, QString::fromUtf8(text));
      QTest::keyClick(&edit, Qt::Key_Return);
    };
  };
  // Steps that would land on a day the month lacks are cut to its last day: 31 January 2020 plus a
  // month gives 29 February, and 29 February 2020 plus a year gives 28 February 2021. The typed
  // year 1600 lies before the edit's first date, so the attribute stays at 4 July 2019.
  const Case cases[] = {
      {"a day after a year's end", OvDate(1999, 12, 31), "31 December 1999", key(Qt::Key_Down), OvDate(1999, 12, 30)},
      {"a day before a month's start", OvDate(2019, 3, 1), "1 March 2019", key(Qt::Key_Up), OvDate(2019, 3, 2)},
      {"a leap day stepped to", OvDate(2020, 2, 28), "28 February 2020", key(Qt::Key_Up), OvDate(2020, 2, 29)},
      {"a month's last day, a month on", OvDate(2020, 1, 31), "31 January 2020",
       inSection(QDateTimeEdit::MonthSection, Qt::Key_Up), OvDate(2020, 2, 29)},
      {"a leap day, a year on", OvDate(2020, 2, 29), "29 February 2020",
       inSection(QDateTimeEdit::YearSection, Qt::Key_Up), OvDate(2021, 2, 28)},
      {"a year's last day, a year on", OvDate(2019, 12, 31), "31 December 2019",
       inSection(QDateTimeEdit::YearSection, Qt::Key_Up), OvDate(2020, 12, 31)},
      {"a month's last day typed", OvDate(2019, 3, 5), "5 March 2019", typed(QDateTimeEdit::DaySection, "31"),
       OvDate(2019, 3, 31)},
      {"a year before 1752 typed", OvDate(2019, 7, 4), "4 July 2019", typed(QDateTimeEdit::YearSection, "1600"),
       OvDate(2019, 7, 4)},
      // Dates a date edit cannot show stay as they are, whatever the edit showed before.
      {"a date of the eleventh millennium", OvDate(10000, 6, 1), nullptr, key(Qt::Key_Down), OvDate(10000, 6, 1)},
      {"a date before the calendar", OvDate(1700, 1, 1), nullptr, key(Qt::Key_Up), OvDate(1700, 1, 1)},
      {"a date before the calendar, typed over", OvDate(1215, 6, 15), nullptr,
       typed(QDateTimeEdit::YearSection, "2001"), OvDate(1215, 6, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Day", OvField(c.initial), false, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    QDateEdit* edit = qobject_cast<QDateEdit*>(openEditor(rowOf("Day")));
    ASSERT_NE(edit, nullptr);
    if (c.shown != nullptr) {
      EXPECT_EQ(edit->text(), QLatin1String(c.shown));
    }
    // Counting begins after the editor has opened and its text has been checked, so that only the
    // action itself is measured.
    OvModificationCounter counter(*object);
    c.act(*edit);
    QApplication::processEvents();
    const OvField value = object->getAttributeValue("Day");
    ASSERT_TRUE(value.isOfType<OvDate>());
    EXPECT_EQ(value.getValue<OvDate>(), c.expected)
        << value.toString(nullptr, 17) << " where " << OvField(c.expected).toString(nullptr, 17) << " was meant";
    // A typed entry may pass through an intermediate date, such as day 3 on the way to 31, so a
    // change is only required to be written at least once. No change means exactly zero writes.
    if (c.expected == c.initial)
      EXPECT_EQ(counter.mCount, 0);
    else
      EXPECT_GE(counter.mCount, 1);
    // The cell shows the date the attribute holds.
    OvFieldItem* item = static_cast<OvFieldItem*>(rowOf("Day").internalPointer());
    // The cell text is formatted from the attribute and not from the edit, so even the year 1215,
    // which the edit cannot show, must appear correctly in the cell.
    EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(item)->getText(item),
              toQDate(c.expected).toString(QStringLiteral("d MMMM yyyy")));
    // Closing the editor keeps the date too.
    QTest::keyClick(edit, Qt::Key_Return);
    // Closing is a second chance for the edit to write what it displays. For dates out of its
    // range that would be some other date, so the value is checked again after Return.
    QApplication::processEvents();
    EXPECT_EQ(object->getAttributeValue("Day").getValue<OvDate>(), c.expected);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// A time of a day or more, or below midnight, is no time of day a time edit shows: it stays as
// it is, whatever the edit showed before. A time at the day's end is stepped as it is.
TEST_F(OvRoundTripTest, TimesTheEditCannotShowAreKept)
{
  // Times are in seconds since midnight. An expected time equal to the initial one means that the
  // key must have no effect on the attribute.
  struct Case
  {
    const char* name;
    double initial;
    Qt::Key key;
    double expected;
  };
  // One hour back from 86399.999 is 82799.999, with the last millisecond kept. 90000 seconds is 25
  // hours and -5 lies before midnight, so neither is a time of day and the Up key must leave both
  // alone.
  const Case cases[] = {
      {"the day's last millisecond, an hour back", 86399.999, Qt::Key_Down, 82799.999},
      {"a day and an hour", 90000.0, Qt::Key_Up, 90000.0},
      {"below midnight", -5.0, Qt::Key_Up, -5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "At", OvField(OvTime(c.initial)), false, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    QTimeEdit* edit = qobject_cast<QTimeEdit*>(openEditor(rowOf("At")));
    ASSERT_NE(edit, nullptr);
    OvModificationCounter counter(*object);
    QTest::keyClick(edit, c.key);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    // The comparison allows a millionth of a second, because a stepped time is the result of
    // floating-point arithmetic. It is still far finer than the millisecond the edit shows.
    EXPECT_NEAR(object->getAttributeValue("At").getValue<OvTime>().getTime(), c.expected, 1e-6);
    EXPECT_EQ(counter.mCount, c.expected == c.initial ? 0 : 1);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// A value changed by the program while its editor is open shows in that editor, whatever its
// kind, and the user's next keystroke builds on the new value, never on the one shown before:
// editors that write several components at once would otherwise put the old ones back.
TEST_F(OvRoundTripTest, AnOpenEditorOfAnyKindShowsAChangeMadeMeanwhile)
{
  // One degree in radians, pi / 180. The rotation editor object is never shown; it only converts
  // between three angles in radians and a rotation held in a field.
  const double degree = 0.017453292519943295;
  const OvQQuatdEditor rotations;
  // Finds the spin box to act on: the editor itself when it is one, otherwise its child of that
  // index, such as the second component of a vector. The result is null when the index is past the
  // last box, and the callers in this test use it unchecked, so the table must name boxes that
  // exist.
  const auto spinBox = [](QWidget* editor, int index) -> QAbstractSpinBox* {
    QAbstractSpinBox* own = qobject_cast<QAbstractSpinBox*>(editor);
    if (own != nullptr)
      return own;
    const QList<QAbstractSpinBox*> boxes = editor->findChildren<QAbstractSpinBox*>();
    return index < boxes.size() ? boxes[index] : nullptr;
  };
  // Each case opens the editor on one value, has the program set another, checks the text
  // displayed, then acts on the editor. The expected result can only be reached from the second
  // value.
  struct Case
  {
    const char* name;
    OvField initial;
    OvField changed;
    std::function<QString(QWidget*)> shown;
    QString expectedShown;
    std::function<void(QWidget*)> act;
    OvField expected;
  };
  const auto keyOn = [spinBox](int index, Qt::Key key) {
    return [spinBox, index, key](QWidget* editor) { QTest::keyClick(spinBox(editor, index), key); };
  };
  const auto textOf = [spinBox](int index) {
    return [spinBox, index](QWidget* editor) { return spinBox(editor, index)->text(); };
  };
  // In the vector case the program sets (4, 5, 6) and one step of 0.1 on the second box must give
  // (4, 5.1, 6); an editor still holding the old components would write 1 and 3 back. The time
  // 3723.5 is one hour, two minutes and 3.5 seconds, and an hour more is 7323.5. The rotation
  // starts with 90 degrees in the second angle and gains one degree in the first.
  const Case cases[] = {
      {"a double", OvField(1.5), OvField(2.25), textOf(0), QStringLiteral("2.25000"), keyOn(0, Qt::Key_Up),
       OvField(3.25)},
      {"a vector", OvField(OvVec3<double>(1.0, 2.0, 3.0)), OvField(OvVec3<double>(4.0, 5.0, 6.0)), textOf(0),
       QStringLiteral("4.000"), keyOn(1, Qt::Key_Up), OvField(OvVec3<double>(4.0, 5.1, 6.0))},
      {"a rotation", OvField(OvQuat<double>()),
       rotations.toField(OvVec3<double>(0.0, 90.0 * degree, 0.0), typeid(OvQuat<double>)), textOf(1),
       QStringLiteral("90.000"), keyOn(0, Qt::Key_Up),
       rotations.toField(OvVec3<double>(1.0 * degree, 90.0 * degree, 0.0), typeid(OvQuat<double>))},
      {"a date", OvField(OvDate(2019, 3, 5)), OvField(OvDate(2019, 12, 31)), textOf(0),
       QStringLiteral("31 December 2019"), keyOn(0, Qt::Key_Down), OvField(OvDate(2019, 12, 30))},
      {"a time", OvField(OvTime(10.0)), OvField(OvTime(3723.5)), textOf(0), QStringLiteral("01:02:03.500"),
       keyOn(0, Qt::Key_Up), OvField(OvTime(7323.5))},
      {"an enumeration", OvField(OvFoundation::eEnabled), OvField(OvFoundation::eDefaultActivation),
       [](QWidget* editor) { return qobject_cast<QComboBox*>(editor)->currentText(); },
       QStringLiteral("DefaultActivation"), [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Up); },
       OvField(OvFoundation::eDisabled)},
      {"a text", OvField(std::string("a")), OvField(std::string("bcd")),
       [](QWidget* editor) { return qobject_cast<QLineEdit*>(editor)->text(); }, QStringLiteral("bcd"),
       [](QWidget* editor) {
         // End puts the cursor behind the text, so the letter is appended: "bcd" becomes "bcde". A
         // line still holding the first text would give "ae".
         QTest::keyClick(editor, Qt::Key_End);
         QTest::keyClicks(editor, "e");
       },
       OvField(std::string("bcde"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Value", c.initial, false, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    QWidget* editor = openEditor(rowOf("Value"));
    ASSERT_NE(editor, nullptr);
    // The change goes straight to the object, past the editor, while the editor is open. The
    // events processed next give the view its chance to pass the new value on.
    object->setAttributeValue("Value", c.changed);
    QApplication::processEvents();
    // The host and its widget are looked up again instead of reusing the earlier pointer, so the
    // test holds whether the open editor was refreshed in place or replaced.
    OvQMainFieldEditorWidget* host = mEditor->findChild<OvQMainFieldEditorWidget*>();
    ASSERT_NE(host, nullptr);
    editor = host->getSpecializedFieldEditorWidget();
    EXPECT_EQ(c.shown(editor), c.expectedShown);
    c.act(editor);
    QApplication::processEvents();
    const OvField value = object->getAttributeValue("Value");
    // The type is compared separately from the text, since the text alone would not notice a
    // double turned into a float. Six digits are used because a step of 0.1 or a trip through
    // angles does not end on exactly the same bits.
    EXPECT_STREQ(value.getRTTIType().name(), c.expected.getRTTIType().name());
    EXPECT_EQ(value.toString(nullptr, 6), c.expected.toString(nullptr, 6));
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// Angles typed into a rotation's editor, each spin box clicked and typed into as a user does,
// are the rotation the attribute gets: the editor opened again shows them (a rotation at the
// lock of pitch ±90 degrees, or with a pitch beyond it, shows other angles of the same
// rotation), in degrees or radians, with the locale's decimal separator or a point.
TEST_F(OvRoundTripTest, TypedAnglesAreTheRotationTheAttributeGets)
{
  // The three angles are typed in the order of the spin boxes: pitch, yaw, roll. They are listed
  // twice, as the text typed in the given language and as numbers in the unit of the metadata.
  struct Case
  {
    const char* name;
    const char* unit;
    QLocale::Language language;
    const char* typed[3];
    double angles[3]; // as the metadata's unit has them
    // False where several sets of angles describe the same rotation. There the reopened editor may
    // show other numbers, and only the rotation they amount to is compared.
    bool shownAsTyped;
  };
  const Case cases[] = {
      {"degrees", "", QLocale::English, {"30", "45", "60"}, {30.0, 45.0, 60.0}, true},
      {"negative degrees", "", QLocale::English, {"-10", "-170", "-45"}, {-10.0, -170.0, -45.0}, true},
      {"a comma in German", "", QLocale::German, {"12,5", "0,25", "-7,75"}, {12.5, 0.25, -7.75}, true},
      {"a point in German", "", QLocale::German, {"12.5", "0", "0"}, {12.5, 0.0, 0.0}, true},
      {"radians", "unit=rad;", QLocale::English, {"0.5", "1.25", "-0.75"}, {0.5, 1.25, -0.75}, true},
      {"pitch up to the lock", "", QLocale::English, {"90", "30", "0"}, {90.0, 30.0, 0.0}, false},
      {"pitch down to the lock with a roll", "", QLocale::English, {"-90", "0", "45"}, {-90.0, 0.0, 45.0}, false},
      {"pitch beyond the lock", "", QLocale::English, {"120", "0", "0"}, {120.0, 0.0, 0.0}, false},
      {"pitch beyond the lock, then a yaw and a roll",
       "",
       QLocale::English,
       {"120", "10", "-20"},
       {120.0, 10.0, -20.0},
       false},
      {"a small yaw and roll at the lock", "", QLocale::English, {"90", "2", "3"}, {90.0, 2.0, 3.0}, false},
  };
  const OvQQuatdEditor rotations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The default locale must change before the editor opens, since widgets take their decimal
    // separator from it when they are made. It stays changed for the rest of the round, and
    // TearDown restores the one from before the test.
    QLocale::setDefault(QLocale(c.language, QLocale::AnyCountry));
    // The only unit text used here besides the empty one is radians, so an empty text means
    // degrees and any other needs no conversion. For example, a typed 30 is compared as 30 times
    // 0.01745, about 0.5236.
    const double toRadians = std::string(c.unit).empty() ? 0.017453292519943295 : 1.0;
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Turn", OvField(OvQuat<double>()), false, false));
    // The metadata is set before the object is shown, so the row and its editor are built with the
    // right unit from the start.
    object->editAttribute("Turn")->setMetaData(c.unit);
    ASSERT_NO_FATAL_FAILURE(show(object));
    QWidget* editor = openEditor(rowOf("Turn"));
    ASSERT_NE(editor, nullptr);
    QList<QAbstractSpinBox*> boxes = editor->findChildren<QAbstractSpinBox*>();
    ASSERT_EQ(boxes.size(), 3);
    // The angles are entered one after another while the editor stays open, so each box is typed
    // into after the ones before it have had their effect. Typing a yaw or a roll must not disturb
    // a pitch of 90 or 120 entered just before.
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(boxes[i], Qt::LeftButton);
      boxes[i]->selectAll();
      QTest::keyClicks(boxes[i], QString::fromUtf8(c.typed[i]));
    }
    QTest::keyClick(boxes[2], Qt::Key_Return);
    QApplication::processEvents();
    // The closed editor is really deleted here. Otherwise the next openEditor could find it again
    // and the test would read the old spin boxes in place of freshly filled ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const OvField value = object->getAttributeValue("Turn");
    ASSERT_TRUE(value.isOfType<OvQuat<double>>());
    const OvQuat<double> stored = value.getValue<OvQuat<double>>();
    // The reference rotation is built directly from the intended numbers, with no widget involved,
    // so a loss of digits in the typed path shows up as a difference.
    const OvQuat<double> meant =
        rotations
            .toField(OvVec3<double>(c.angles[0] * toRadians, c.angles[1] * toRadians, c.angles[2] * toRadians),
                     typeid(OvQuat<double>))
            .getValue<OvQuat<double>>();
    // q and -q are the same rotation.
    const auto sameRotation = [](const OvQuat<double>& a, const OvQuat<double>& b) {
      // For unit quaternions the dot product is 1 when they are equal and -1 when they are
      // negatives of each other, so its absolute value is 1 for the same rotation in either form.
      // A different rotation gives less: a quarter turn apart gives about 0.707.
      return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0) < 1e-9;
    };
    EXPECT_TRUE(sameRotation(stored, meant)) << value.toString(nullptr, 17);

    editor = openEditor(rowOf("Turn"));
    ASSERT_NE(editor, nullptr);
    boxes = editor->findChildren<QAbstractSpinBox*>();
    ASSERT_EQ(boxes.size(), 3);
    double shown[3];
    for (int i = 0; i < 3; ++i) {
      shown[i] = static_cast<QDoubleSpinBox*>(boxes[i])->value();
      // At the lock the conversion back to angles can run into undefined arithmetic, so each angle
      // is first required to be a finite number. Only the cases free of the lock must also show
      // the digits typed.
      EXPECT_TRUE(std::isfinite(shown[i])) << i;
      if (c.shownAsTyped) {
        EXPECT_NEAR(shown[i], c.angles[i], 1e-9) << i;
      }
    }
    // The displayed angles are turned into a rotation again. This must match even when the numbers
    // differ from the typed ones, since the user would otherwise see a different orientation from
    // the one stored.
    const OvQuat<double> reread =
        rotations
            .toField(OvVec3<double>(shown[0] * toRadians, shown[1] * toRadians, shown[2] * toRadians),
                     typeid(OvQuat<double>))
            .getValue<OvQuat<double>>();
    EXPECT_TRUE(sameRotation(reread, meant)) << shown[0] << " " << shown[1] << " " << shown[2];
    // The first angle is displayed within a quarter turn either way, so a typed 120 must come back
    // as some equivalent with a pitch of at most 90. In radians the limit is 90 times 0.01745,
    // about 1.5708.
    EXPECT_LE(std::fabs(shown[0]), 90.0 * (toRadians == 1.0 ? 0.017453292519943295 : 1.0) + 1e-9);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// Stepping one angle of a rotation keeps the digits of the others beyond those the spin boxes
// show: a rotation is not rounded to the editor's decimals by an edit of another angle.
TEST_F(OvRoundTripTest, SteppingAnAngleKeepsTheOthersDigits)
{
  // Angles are given in degrees and multiplied by this factor, because the conversion works in
  // radians.
  const double degree = 0.017453292519943295;
  const OvQQuatdEditor rotations;
  OvDynamicObject* object = OvDynamicObject::create();
  // The second and third angles carry digits in the fourth decimal and beyond, while the boxes
  // show three. An editor that rebuilt the rotation from its displayed numbers would store 45 and
  // -30 and lose them.
  ASSERT_TRUE(
      object->addAttribute(true, "Turn",
                           rotations.toField(OvVec3<double>(10.0 * degree, 45.0001234 * degree, -30.0004321 * degree),
                                             typeid(OvQuat<double>)),
                           false, false));
  ASSERT_NO_FATAL_FAILURE(show(object));
  QWidget* editor = openEditor(rowOf("Turn"));
  ASSERT_NE(editor, nullptr);
  const QList<QAbstractSpinBox*> boxes = editor->findChildren<QAbstractSpinBox*>();
  ASSERT_EQ(boxes.size(), 3);
  // One step raises the first angle from 10 to 11 degrees. Only the box that was stepped may
  // contribute a new number; the other two angles have to come from the stored rotation.
  QTest::keyClick(boxes[0], Qt::Key_Up);
  const OvVec3<double> angles = rotations.toVec3d(object->getAttributeValue("Turn"));
  EXPECT_NEAR(angles[0] / degree, 11.0, 1e-9);
  EXPECT_NEAR(angles[1] / degree, 45.0001234, 1e-9);
  EXPECT_NEAR(angles[2] / degree, -30.0004321, 1e-9);
  // Deleting the whole editor takes its open field editor along, so the object can be destroyed
  // right after without waiting for deferred deletions.
  mEditor.reset();
  object->destroy();
}

// A value is pasted only into an attribute of exactly its type: between a float and a double, an
// int and an unsigned int, a float and a double vector, a rotation and a vector, Paste is
// refused and the attribute keeps its value.
TEST_F(OvRoundTripTest, AValueOfAnotherTypeIsNotPasted)
{
  // The copied value and the target differ in type and also in value, so a conversion of any kind
  // would be visible in the target afterwards.
  struct Case
  {
    const char* name;
    OvField copied;
    OvField target;
  };
  // Several of these pairs would convert in plain C++, which is what makes them worth refusing: -1
  // taken as an unsigned int would become 4294967295, and 1.5 as a float would look the same while
  // changing the attribute's type.
  const Case cases[] = {
      {"a float into a double", OvField(1.5f), OvField(2.5)},
      {"a double into a float", OvField(1.5), OvField(2.5f)},
      {"an int into an unsigned int", OvField(-1), OvField(7u)},
      {"a short into an int", OvField(static_cast<short>(3)), OvField(7)},
      {"a float vector into a double vector", OvField(OvVec3<float>(1.0f, 2.0f, 3.0f)),
       OvField(OvVec3<double>(4.0, 5.0, 6.0))},
      {"a rotation into a vector", OvField(OvQuat<double>(0.0, 1.0, 0.0, 0.0)), OvField(OvVec3<double>(4.0, 5.0, 6.0))},
      {"a date into a time", OvField(OvDate(2019, 3, 5)), OvField(OvTime(10.0))},
      {"a text into an enumeration", OvField(std::string("Disabled")), OvField(OvFoundation::eEnabled)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    // Source and target sit on the same object, so both rows are in view at once and the copied
    // value needs no change of the edited object.
    ASSERT_TRUE(object->addAttribute(true, "Source", c.copied, false, false));
    ASSERT_TRUE(object->addAttribute(true, "Target", c.target, false, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    // Copy is required to succeed, so that the refusal of Paste below comes from the type of the
    // value and not from having copied nothing.
    ASSERT_TRUE(rightClick(rowOf("Source"), "CopyAction"));
    OvModificationCounter counter(*object);
    // The helper gives false both for a menu without the action and for one where it is disabled,
    // so either way of refusing passes.
    EXPECT_FALSE(rightClick(rowOf("Target"), "PasteAction"));
    EXPECT_EQ(exactly(object->getAttributeValue("Target")), exactly(c.target));
    EXPECT_EQ(counter.mCount, 0);
    mEditor->editObject(nullptr);
    object->destroy();
  }
}

// A read-only attribute takes nothing: neither keys in its cell, whatever its kind, nor a paste
// of a value of its own type.
TEST_F(OvRoundTripTest, AReadOnlyAttributeNeverChanges)
{
  // One value for each kind of cell tried here. Both attributes get the same value, so that the
  // paste is refused for being read-only and not for a mismatch of types.
  const OvField values[] = {OvField(1.5),
                            OvField(7),
                            OvField(OvVec3<double>(1.0, 2.0, 3.0)),
                            OvField(OvQuat<double>()),
                            OvField(OvDate(2019, 3, 5)),
                            OvField(OvTime(10.0)),
                            OvField(OvFoundation::eEnabled),
                            OvField(std::string("text")),
                            OvField(true)};
  for (const OvField& value : values) {
    SCOPED_TRACE(value.getRTTIType().name());
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Source", value, false, false));
    // The fourth argument makes the attribute read-only. The row is then required to exist, since
    // a missing row would make the rest of the test pass without trying anything.
    ASSERT_TRUE(object->addAttribute(true, "Fixed", value, true, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    ASSERT_TRUE(rowOf("Fixed").isValid());
    ASSERT_TRUE(rightClick(rowOf("Source"), "CopyAction"));
    // A write of the same value would leave the text unchanged, so the counter is needed beside
    // the comparison of values to notice it.
    OvModificationCounter counter(*object);
    const std::string before = exactly(object->getAttributeValue("Fixed"));
    EXPECT_FALSE(rightClick(rowOf("Fixed"), "PasteAction"));
    const QModelIndex cell = rowOf("Fixed").sibling(rowOf("Fixed").row(), 1);
    mEditor->setCurrentIndex(cell);
    // The receiver is worked out anew for each key, because F2 may open something that takes the
    // focus. With nothing focused the keys go to the view. The list covers opening, stepping,
    // ticking, typing and confirming.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_1, Qt::Key_Return})
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : mEditor.get(), key);
    QTest::mouseDClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, mEditor->visualRect(cell).center());
    QApplication::processEvents();
    EXPECT_EQ(exactly(object->getAttributeValue("Fixed")), before);
    EXPECT_EQ(counter.mCount, 0);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// Typing into a cell writes at once: the value typed stays when the editor is then left with
// Escape or by choosing another row.
TEST_F(OvRoundTripTest, ATypedValueStaysWhenTheEditorIsLeft)
{
  // The expected value is the typed one in each case, for Escape too: leaving does not restore the
  // initial value.
  struct Case
  {
    const char* name;
    OvField initial;
    const char* typed;
    OvField expected;
  };
  const Case cases[] = {
      {"a double", OvField(1.5), "2.75", OvField(2.75)},
      {"an int", OvField(7), "-12", OvField(-12)},
      {"a text", OvField(std::string("a")), "word", OvField(std::string("word"))},
      {"a vector", OvField(OvVec3<double>(1.0, 2.0, 3.0)), "9.5", OvField(OvVec3<double>(9.5, 2.0, 3.0))},
  };
  // Key_unknown is never sent as a key. It stands in the list for leaving by a click on another
  // row, here and in the other tests with such a list.
  const Qt::Key leavings[] = {Qt::Key_Escape, Qt::Key_unknown};
  for (const Case& c : cases)
    for (Qt::Key leaving : leavings) {
      SCOPED_TRACE(std::string(c.name) + (leaving == Qt::Key_Escape ? ", Escape" : ", another row"));
      OvDynamicObject* object = OvDynamicObject::create();
      ASSERT_TRUE(object->addAttribute(true, "Value", c.initial, false, false));
      // A second row is needed as the place to click when leaving. Its name must not begin with
      // "Value", as rowOf matches by prefix.
      ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
      ASSERT_NO_FATAL_FAILURE(show(object));
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      // Plain numbers and texts are edited in the editor widget itself, while a vector's editor is
      // a container whose first spin box is used. That is why 9.5 replaces only the first
      // component of (1, 2, 3).
      QWidget* typedInto = qobject_cast<QAbstractSpinBox*>(editor) != nullptr || qobject_cast<QLineEdit*>(editor)
                               ? editor
                               : editor->findChild<QAbstractSpinBox*>();
      ASSERT_NE(typedInto, nullptr);
      // Select-all makes the typed characters replace the old text. Without it they would be
      // inserted next to what the field already shows.
      QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(typedInto, QString::fromUtf8(c.typed));
      if (leaving == Qt::Key_Escape)
        QTest::keyClick(typedInto, Qt::Key_Escape);
      else
        QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          mEditor->visualRect(rowOf("Zother")).center());
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The editor must be gone by now. This also proves that the value was checked after the
      // editor was left and not while it was still open.
      EXPECT_EQ(mEditor->findChild<OvQMainFieldEditorWidget*>(), nullptr);
      EXPECT_EQ(exactly(object->getAttributeValue("Value")), exactly(c.expected));
      mEditor->editObject(nullptr);
      object->destroy();
    }
}

// A number typed over a value that is no number, or over an infinite one, is the number the
// attribute gets; digits beyond the decimals the metadata allows are not taken, so that the
// attribute holds what the spin box shows.
TEST_F(OvRoundTripTest, ANumberTypedIsWhatTheSpinBoxShows)
{
  // The metadata sets the decimals where a case depends on them; an empty text leaves the editor
  // with its own default.
  struct Case
  {
    const char* name;
    OvField initial;
    const char* metaData;
    const char* typed;
    OvField expected;
  };
  // With two decimals the last digit of 1.239 is refused as it is typed, so the value is 1.23 and
  // not the rounded 1.24. The value -4.25 is exact as a float, and 123456789012345 has fifteen
  // digits, which a double holds exactly, so the comparison can be to the last bit.
  const Case cases[] = {
      {"over a double that is no number", OvField(std::nan("")), "", "2.5", OvField(2.5)},
      {"over a float that is no number", OvField(std::nanf("")), "", "-4.25", OvField(-4.25f)},
      {"over an infinite double", OvField(std::numeric_limits<double>::infinity()), "", "3", OvField(3.0)},
      {"more digits than the decimals", OvField(0.0), "decimals=2;", "1.239", OvField(1.23)},
      {"a huge double", OvField(0.0), "", "123456789012345", OvField(123456789012345.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Value", c.initial, false, false));
    object->editAttribute("Value")->setMetaData(c.metaData);
    ASSERT_NO_FATAL_FAILURE(show(object));
    QWidget* editor = openEditor(rowOf("Value"));
    ASSERT_NE(editor, nullptr);
    // The number may be edited in a bare spin box or in a container that has one inside, so both
    // arrangements are tried.
    QAbstractSpinBox* box = qobject_cast<QAbstractSpinBox*>(editor);
    if (box == nullptr)
      box = editor->findChild<QAbstractSpinBox*>();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, QString::fromUtf8(c.typed));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(exactly(object->getAttributeValue("Value")), exactly(c.expected));
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// A number cleared or only begun is no number: Return, Escape or another row leave the
// attribute as it was, and the spin box shows its value again.
TEST_F(OvRoundTripTest, AnEmptyOrHalfTypedNumberChangesNothing)
{
  // No expected value is listed: the attribute must still hold the initial one after every way of
  // leaving.
  struct Case
  {
    const char* name;
    OvField initial;
    const char* metaData;
    const char* typed;
  };
  // The texts are those a user passes through on the way to a number: nothing, a sign, a
  // separator, or a sign and a point. The cases with a range have a slider beside the spin box,
  // which must not turn an empty field into a number either.
  const Case cases[] = {
      {"an int cleared", OvField(7), "", ""},
      {"an int with a sign alone", OvField(7), "", "-"},
      {"an unsigned int cleared", OvField(7u), "", ""},
      {"a short with a sign alone", OvField(static_cast<short>(7)), "", "-"},
      {"an int beside a slider, cleared", OvField(7), "range_min=-10;range_max=10;", ""},
      {"a double cleared", OvField(1.5), "", ""},
      {"a double with a sign alone", OvField(1.5), "", "-"},
      {"a double with a separator alone", OvField(1.5), "", ","},
      {"a float with a sign and a point", OvField(1.5f), "", "-."},
      {"a double beside a slider, cleared", OvField(1.5), "range_min=0;range_max=10;", ""},
  };
  const Qt::Key leavings[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_unknown};
  for (const Case& c : cases)
    for (Qt::Key leaving : leavings) {
      SCOPED_TRACE(std::string(c.name) + (leaving == Qt::Key_Return   ? ", Return"
                                          : leaving == Qt::Key_Escape ? ", Escape"
                                                                      : ", another row"));
      OvDynamicObject* object = OvDynamicObject::create();
      ASSERT_TRUE(object->addAttribute(true, "Value", c.initial, false, false));
      ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
      object->editAttribute("Value")->setMetaData(c.metaData);
      ASSERT_NO_FATAL_FAILURE(show(object));
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      QAbstractSpinBox* box = qobject_cast<QAbstractSpinBox*>(editor);
      if (box == nullptr)
        box = editor->findChild<QAbstractSpinBox*>();
      ASSERT_NE(box, nullptr);
      // Kept so that the field can later be compared with what it displayed before it was cleared,
      // including its decimals.
      const QString shown = box->text();
      // Selecting and deleting leaves the field really empty even in the cases that type nothing
      // afterwards; there keyClicks receives an empty text and sends no key.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(box, Qt::Key_Delete);
      QTest::keyClicks(box, QString::fromUtf8(c.typed));
      // What the user sees while typing: what was typed, the separator as the language writes it.
      EXPECT_EQ(box->text(), QString::fromUtf8(c.typed).replace(QLatin1Char(','), QLocale().decimalPoint()));
      if (leaving == Qt::Key_unknown)
        QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          mEditor->visualRect(rowOf("Zother")).center());
      else
        QTest::keyClick(box, leaving);
      QApplication::processEvents();
      // Only Return is followed by a look at the field, as the other two leave the editor. The box
      // is read before the deferred deletions are sent, because after them the pointer might no
      // longer be valid.
      if (leaving == Qt::Key_Return) {
        EXPECT_EQ(box->text(), shown);
      }
      // By now a clearing must not have been written as 0, nor a lone minus sign as a negative
      // zero; the exact text form tells either from the initial value.
      EXPECT_EQ(exactly(object->getAttributeValue("Value")), exactly(c.initial));
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      object->destroy();
    }
}

// An attribute without a value shows "No value", in its cell and in its open editor, and
// opening and closing that editor never writes the attribute.
TEST_F(OvRoundTripTest, AnAttributeWithoutAValueIsNeverWritten)
{
  OvDynamicObject* object = OvDynamicObject::create();
  // A field made without a value is empty, which is different from an empty text or a zero. The
  // test must leave it in that state.
  ASSERT_TRUE(object->addAttribute(true, "Nothing", OvField(), false, false));
  ASSERT_TRUE(object->addAttribute(true, "Other", OvField(0), false, false));
  ASSERT_NO_FATAL_FAILURE(show(object));
  const QModelIndex row = rowOf("Nothing");
  ASSERT_TRUE(row.isValid());
  // The model's index carries a pointer to the row's item, from which the delegate finds the
  // editor responsible for the cell and its text. The item is used through the whole loop, with
  // the same object being shown all the time.
  OvFieldItem* item = static_cast<OvFieldItem*>(row.internalPointer());
  EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(item)->getText(item), QStringLiteral("No value"));
  OvModificationCounter counter(*object);
  for (Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
    // The editor of an empty value is a plain label, which offers nothing to type into. A null
    // result of the cast would mean that some other editor was chosen.
    QLabel* label = qobject_cast<QLabel*>(openEditor(row));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("No value"));
    QTest::keyClick(label, closing);
    QApplication::processEvents();
    // The key alone might not close a label, so the current cell is moved to the other row as
    // well. The text is then checked again after the editor has gone.
    mEditor->setCurrentIndex(rowOf("Other"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(item)->getText(item), QStringLiteral("No value"));
  }
  EXPECT_EQ(counter.mCount, 0);
  // The count shows that nothing was written, and this shows that the attribute is still without a
  // value.
  EXPECT_TRUE(object->getAttributeValue("Nothing").isEmpty());
  mEditor.reset();
  object->destroy();
}

// Several objects edited together, their rows filed in categories: what is typed into a row,
// of the objects' own attributes or of a component that each of them has, reaches every
// object, whether the editor is closed with Return or left for another row.
TEST_F(OvRoundTripTest, EveryObjectEditedTogetherGetsWhatIsTyped)
{
  // The flag decides where the attribute lives: on the object itself or on a component added to
  // it. The text typed is a single space for booleans, since Space toggles a check box.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    bool ofComponent;
    const char* typed;
    OvField expected;
  };
  const Case cases[] = {
      {"equal ints", OvField(3), OvField(3), false, "8", OvField(8)},
      {"disagreeing ints", OvField(1), OvField(2), false, "-4", OvField(-4)},
      {"disagreeing doubles", OvField(1.5), OvField(2.5), false, "0.25", OvField(0.25)},
      {"disagreeing texts", OvField(std::string("one")), OvField(std::string("two")), false, "three",
       OvField(std::string("three"))},
      {"equal booleans", OvField(false), OvField(false), false, " ", OvField(true)},
      {"disagreeing ints of a component", OvField(5), OvField(6), true, "9", OvField(9)},
      {"disagreeing texts of a component", OvField(std::string("a")), OvField(std::string("b")), true, "c",
       OvField(std::string("c"))},
      {"equal booleans of a component", OvField(true), OvField(true), true, " ", OvField(false)},
  };
  const bool byReturn[] = {true, false};
  for (const Case& c : cases)
    for (bool closeByReturn : byReturn) {
      SCOPED_TRACE(std::string(c.name) + (closeByReturn ? ", Return" : ", another row"));
      std::vector<OvDynamicObject*> objects;
      // The holders are the objects that own "Value", either the edited object or its component.
      // They are kept separately because the results have to be read there, while only the edited
      // objects are shown and destroyed.
      std::vector<OvFoundation::OvObject*> holders;
      for (const OvField* value : {&c.first, &c.second}) {
        OvDynamicObject* object = OvDynamicObject::create();
        ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
        OvFoundation::OvObject* holder = object;
        if (c.ofComponent) {
          // Each object gets a component of its own, both named "Lights", so that the editor can
          // match the two and give them a common row.
          OvFoundation::OvComponent* lights =
              OvFoundation::OvComponent::cast(OvFoundation::OvObject::create(*OvFoundation::OvComponent::msType));
          lights->setName("Lights");
          ASSERT_TRUE(lights->addAttribute(true, "Value", *value, false, false));
          ASSERT_TRUE(object->addComponent(lights));
          holder = lights;
        } else {
          ASSERT_TRUE(object->addAttribute(true, "Value", *value, false, false));
        }
        objects.push_back(object);
        holders.push_back(holder);
      }
      // These options file rows below category rows, the case in which rowOf has to look at the
      // second level to find an attribute.
      mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayCategories);
      mEditor->editObjects({objects[0], objects[1]});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      ASSERT_TRUE(rowOf("Value").isValid());
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      QWidget* typedInto = editor;
      // A container such as a slider editor takes no typing itself, so its spin box is used. Check
      // boxes, lines and bare spin boxes are used as they are.
      if (qobject_cast<QAbstractSpinBox*>(editor) == nullptr && qobject_cast<QLineEdit*>(editor) == nullptr &&
          qobject_cast<QCheckBox*>(editor) == nullptr)
        typedInto = editor->findChild<QAbstractSpinBox*>();
      ASSERT_NE(typedInto, nullptr);
      // A check box has no text to select, so Ctrl+A is sent only to fields that are typed into.
      if (qobject_cast<QCheckBox*>(typedInto) == nullptr)
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(typedInto, QString::fromUtf8(c.typed));
      if (closeByReturn)
        QTest::keyClick(typedInto, Qt::Key_Return);
      else
        QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          mEditor->visualRect(rowOf("Zother")).center());
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(mEditor->findChild<OvQMainFieldEditorWidget*>(), nullptr);
      // Both holders are checked, so a value that reached only the first of the objects would fail
      // here. The neighbouring attribute must still be 0, which shows that the keys did not slip
      // into the other row.
      for (OvFoundation::OvObject* holder : holders)
        EXPECT_EQ(exactly(holder->getAttributeValue("Value")), exactly(c.expected));
      for (OvDynamicObject* object : objects)
        EXPECT_EQ(exactly(object->getAttributeValue("Zother")), exactly(OvField(0)));
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      for (OvDynamicObject* object : objects)
        object->destroy();
    }
}

// Several objects edited together, of which one holds the attribute read-only or disabled: the
// row refuses edits, so that no object gets a value the others cannot take.
TEST_F(OvRoundTripTest, ARowWithAReadOnlyObjectRefusesEdits)
{
  // Each value with another of its type to copy over it.
  const std::pair<OvField, OvField> values[] = {{OvField(7), OvField(8)},
                                                {OvField(1.5), OvField(-2.5)},
                                                {OvField(std::string("text")), OvField(std::string("other"))},
                                                {OvField(true), OvField(false)}};
  // The flag makes the attribute read-only when it is added, while the text refuses edits through
  // metadata. A case uses one or the other.
  struct Refusal
  {
    const char* name;
    bool readOnly;
    const char* metaData;
  };
  const Refusal refusals[] = {{"read-only", true, ""},
                              {"read-only by its metadata", false, "read_only=true;"},
                              {"disabled", false, "enabled=false;"}};
  // The object that refuses is tried in both places, since a row that judged only by its first
  // object would pass with the refusing one first and fail with it second.
  const unsigned refusingPositions[] = {0, 1};
  for (const auto& [value, copied] : values)
    for (const Refusal& refusal : refusals)
      for (unsigned refusing : refusingPositions) {
        SCOPED_TRACE(std::string(value.getRTTIType().name()) + ", " + refusal.name + " on object " +
                     std::to_string(refusing));
        std::vector<OvDynamicObject*> objects;
        for (unsigned k = 0; k < 2; ++k) {
          OvDynamicObject* object = OvDynamicObject::create();
          // Only the object at the refusing position is restricted; the other could take a value.
          // Both hold the same value, so the row has nothing to disagree about and can only refuse
          // for the restriction.
          ASSERT_TRUE(object->addAttribute(true, "Value", value, k == refusing && refusal.readOnly, false));
          if (k == refusing)
            object->editAttribute("Value")->setMetaData(refusal.metaData);
          ASSERT_TRUE(object->addAttribute(true, "Source", copied, false, false));
          objects.push_back(object);
        }
        // Each object also has an unrestricted "Source" with the same contents in both, so its row
        // is shared and can be copied from.
        mEditor->editObjects({objects[0], objects[1]});
        mEditor->show();
        mEditor->expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
        const std::string before = exactly(value);
        // Attributes whose metadata differ may get no row at all, which refuses edits as well;
        // the read-only flag alone keeps the row.
        if (refusal.readOnly) {
          ASSERT_TRUE(rowOf("Value").isValid());
        }
        // Remembered because the later steps are still run without a row: keys and clicks then
        // must not reach the attribute by another way, but there is no cell to ask for Paste.
        const bool hasRow = rowOf("Value").isValid();
        // The edit key, then a double click, each followed by what would change any kind of value.
        const QModelIndex cell = rowOf("Value").sibling(rowOf("Value").row(), 1);
        // Both ways of opening an editor are tried. The lambdas capture by reference and are used
        // only within this round, while the cell they refer to still exists.
        const std::function<void()> openings[] = {[&]() { openEditor(rowOf("Value")); },
                                                  [&]() {
                                                    QTest::mouseDClick(mEditor->viewport(), Qt::LeftButton,
                                                                       Qt::NoModifier,
                                                                       mEditor->visualRect(cell).center());
                                                  }};
        for (const auto& open : openings) {
          open();
          QApplication::processEvents();
          // Keys go wherever the focus is, or to the view when nothing has it. If the focused
          // widget contains a spin box, that is used instead, so that a number field that should
          // not accept input would really receive it.
          QWidget* focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : mEditor.get();
          if (QAbstractSpinBox* spin = focused->findChild<QAbstractSpinBox*>())
            focused = spin;
          // Up would step a number, Space would tick a box, 9 would be typed, and Return would
          // confirm, so one list can change any of the four kinds of value.
          for (Qt::Key key : {Qt::Key_Up, Qt::Key_Space, Qt::Key_9, Qt::Key_Return})
            QTest::keyClick(focused, key);
          QApplication::processEvents();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The copied value has the right type and differs from the one held, so the only reason
        // left to refuse the paste is the restriction on one of the objects.
        ASSERT_TRUE(rightClick(rowOf("Source"), "CopyAction"));
        if (hasRow) {
          EXPECT_FALSE(rightClick(rowOf("Value"), "PasteAction"));
        }
        for (OvDynamicObject* object : objects)
          EXPECT_EQ(exactly(object->getAttributeValue("Value")), before);
        mEditor->editObject(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (OvDynamicObject* object : objects)
          object->destroy();
      }
}

// The widget of an open editor that keys go to: the editor itself when it takes keys, else its
// spin box of that index (a component or an angle), else its line.
QWidget* keyTarget(QWidget* editor, int index = 0)
{
  // Date and time edits count as spin boxes here, and so do not reach the search for children. The
  // order matters further down: spin boxes contain a line edit of their own, so looking for a line
  // first would find that inner line. Callers pass an index below the number of boxes in the
  // editor.
  if (qobject_cast<QAbstractSpinBox*>(editor) != nullptr || qobject_cast<QLineEdit*>(editor) != nullptr ||
      qobject_cast<QComboBox*>(editor) != nullptr || qobject_cast<QCheckBox*>(editor) != nullptr)
    return editor;
  const QList<QAbstractSpinBox*> boxes = editor->findChildren<QAbstractSpinBox*>();
  if (index < boxes.size())
    return boxes[index];
  if (QLineEdit* line = editor->findChild<QLineEdit*>())
    return line;
  return editor;
}

// A value of every kind of editor, with another of its kind that differs from it (in the
// second component of vectors).
struct OvEditedKind
{
  // The two values are of the same type and unequal, so two objects given one each always
  // disagree. The metadata chooses between editors for the same type, for example a slider when a
  // range is given.
  const char* name;
  OvField first;
  OvField second;
  const char* metaData;
};

// Returns a fresh list on each call, which the loops below walk directly; a range-based for keeps
// the returned vector alive until it ends. A kind added here is picked up by the tests that
// iterate over it, whose keys must then make sense for its editor.
std::vector<OvEditedKind> editedKinds()
{
  return {
      {"a double", OvField(1.5), OvField(2.5), ""},
      {"a float", OvField(1.5f), OvField(2.5f), ""},
      {"a double beside a slider", OvField(1.5), OvField(2.5), "range_min=0;range_max=10;"},
      {"an int beside a slider", OvField(3), OvField(4), "range_min=0;range_max=10;"},
      {"an unsigned short", OvField(static_cast<unsigned short>(3)), OvField(static_cast<unsigned short>(4)), ""},
      {"an unsigned int", OvField(3u), OvField(4u), ""},
      {"a vector of two", OvField(OvVec2<double>(1.0, 2.0)), OvField(OvVec2<double>(1.0, 5.0)), ""},
      {"a float vector of two", OvField(OvVec2<float>(1.0f, 2.0f)), OvField(OvVec2<float>(1.0f, 5.0f)), ""},
      {"a vector of three", OvField(OvVec3<double>(1.0, 2.0, 3.0)), OvField(OvVec3<double>(1.0, 5.0, 3.0)), ""},
      {"a float vector of three", OvField(OvVec3<float>(1.0f, 2.0f, 3.0f)), OvField(OvVec3<float>(1.0f, 5.0f, 3.0f)),
       ""},
      {"a rotation", OvField(OvQuat<double>(0.1, 0.2, 0.3, std::sqrt(1.0 - 0.14))), OvField(OvQuat<double>()), ""},
      {"a float rotation", OvField(OvQuat<float>(0.1f, 0.2f, 0.3f, std::sqrt(1.0f - 0.14f))), OvField(OvQuat<float>()),
       ""},
      {"a rotation in radians", OvField(OvQuat<double>(0.1, 0.2, 0.3, std::sqrt(1.0 - 0.14))),
       OvField(OvQuat<double>()), "unit=rad;"},
      {"a text", OvField(std::string("one")), OvField(std::string("two")), ""},
      {"a font family", OvField(std::string("one")), OvField(std::string("two")), "string_type=font-family;"},
      {"a location", OvField(OvURL("http://example.org/a.png")), OvField(OvURL("http://example.org/b.png")), ""},
      {"a date", OvField(OvDate(2019, 3, 5)), OvField(OvDate(2020, 3, 5)), ""},
      {"a time", OvField(OvTime(10.25)), OvField(OvTime(20.5)), ""},
      {"an enumeration", OvField(OvFoundation::eDisabled), OvField(OvFoundation::eEnabled), ""},
      {"a boolean", OvField(true), OvField(false), ""},
  };
}

// Opening an editor of any kind and leaving it without a keystroke of its own, with Escape,
// Return, Tab or a click on another row, writes nothing, into one object or into several that
// disagree.
TEST_F(OvRoundTripTest, AnEditorLeftUntouchedWritesNothing)
{
  // The name is for the trace and the key for the action, with Key_unknown again standing for a
  // click on another row.
  const std::pair<const char*, Qt::Key> leavings[] = {
      {"Escape", Qt::Key_Escape}, {"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"another row", Qt::Key_unknown}};
  for (const OvEditedKind& kind : editedKinds())
    for (bool together : {false, true})
      for (const auto& [leavingName, leaving] : leavings) {
        SCOPED_TRACE(std::string(kind.name) + (together ? ", two objects, " : ", one object, ") + leavingName);
        OvDynamicObject* first = OvDynamicObject::create();
        OvDynamicObject* second = OvDynamicObject::create();
        // Pairs each object with a pointer to its value so that both are set up by the same lines.
        // Both objects are made even when only the first is edited; the second then shows that an
        // object outside the editor is left alone.
        for (const auto& [object, value] : {std::make_pair(first, &kind.first), std::make_pair(second, &kind.second)}) {
          ASSERT_TRUE(object->addAttribute(true, "Value", *value, false, false));
          object->editAttribute("Value")->setMetaData(kind.metaData);
          ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
        }
        if (together)
          mEditor->editObjects({first, second});
        else
          mEditor->editObject(first);
        mEditor->show();
        mEditor->expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
        // Counting starts before the editor opens, because filling a widget with its first value
        // can emit the same change signals as a user's edit, and those must not be written.
        OvModificationCounter firstWrites(*first);
        OvModificationCounter secondWrites(*second);
        QWidget* editor = openEditor(rowOf("Value"));
        ASSERT_NE(editor, nullptr);
        if (leaving == Qt::Key_unknown)
          QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                            mEditor->visualRect(rowOf("Zother")).center());
        else
          QTest::keyClick(keyTarget(editor), leaving);
        QApplication::processEvents();
        // Whatever the key did, the current cell is moved to the other row, so an editor that
        // stayed open is also left before the values are checked.
        mEditor->setCurrentIndex(rowOf("Zother"));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Editing several objects that disagree is the harder case: their editor has no common
        // value to show, and writing its placeholder back on leaving would make both objects
        // equal.
        EXPECT_EQ(exactly(first->getAttributeValue("Value")), exactly(kind.first));
        EXPECT_EQ(exactly(second->getAttributeValue("Value")), exactly(kind.second));
        EXPECT_EQ(firstWrites.mCount, 0);
        EXPECT_EQ(secondWrites.mCount, 0);
        EXPECT_TRUE(takeReports().empty());
        mEditor->editObject(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        first->destroy();
        second->destroy();
      }
}

// Editors shown in every cell, of every kind, laid out again and scrolled, write nothing.
TEST_F(OvRoundTripTest, EditorsShownInEveryCellWriteNothing)
{
  for (bool together : {false, true}) {
    SCOPED_TRACE(together ? "two objects" : "one object");
    std::vector<OvDynamicObject*> objects;
    // Builds two objects with the whole list of kinds, the first with the first values and the
    // second with the others, so that in the round with two objects each row disagrees.
    for (int k = 0; k < 2; ++k) {
      OvDynamicObject* object = OvDynamicObject::create();
      int n = 0;
      for (const OvEditedKind& kind : editedKinds()) {
        // Twenty kinds give the names Value100 to Value119. Starting at 100 keeps the names
        // equally long, so none is the beginning of another.
        const std::string name = "Value" + std::to_string(100 + n++);
        ASSERT_TRUE(object->addAttribute(true, name, k == 0 ? kind.first : kind.second, false, false));
        object->editAttribute(name)->setMetaData(kind.metaData);
      }
      objects.push_back(object);
    }
    // The counters exist before the editor is told of the objects, so writes made while the many
    // editors are created are counted too.
    OvModificationCounter firstWrites(*objects[0]);
    OvModificationCounter secondWrites(*objects[1]);
    // With this option the cells show their editors without being opened, so one layout creates
    // and fills many widgets at once.
    mEditor->setOptions(OvQAttributeEditor::eDisplayEditors);
    if (together)
      mEditor->editObjects({objects[0], objects[1]});
    else
      mEditor->editObject(objects[0]);
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    // Four rounds grow the window from 300 by 300 to 600 by 450 and scroll alternately to the end
    // and to the top. Editors thus move, appear and disappear, and each round sends the deferred
    // deletions so that their removal is covered as well.
    for (int i = 0; i < 4; ++i) {
      mEditor->resize(300 + 100 * i, 300 + 50 * i);
      QApplication::processEvents();
      mEditor->verticalScrollBar()->setValue(i % 2 == 0 ? mEditor->verticalScrollBar()->maximum() : 0);
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The name of the last attribute written is added to a failure, since with twenty rows the
    // count alone would not tell which editor wrote.
    EXPECT_EQ(firstWrites.mCount, 0) << firstWrites.mLastName;
    EXPECT_EQ(secondWrites.mCount, 0) << secondWrites.mLastName;
    EXPECT_TRUE(takeReports().empty());
    mEditor->editObject(nullptr);
    // The options are put back, as the same editor is used for the next round.
    mEditor->setOptions(OvQAttributeEditor::OvOptionFlags());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (OvDynamicObject* object : objects)
      object->destroy();
  }
}

// With editors drawn in every cell, the number field of objects that disagree is drawn empty:
// not as the field of objects that agree on the number the row holds in its place (0), and the
// same however they disagree. Once they agree it shows their number again.
TEST_F(OvRoundTripTest, DrawnNumberEditorsOfDisagreeingObjectsShowNoNumber)
{
  // Needs two unrelated disagreements and a zero of the right type. The pictures taken for them
  // are compared with each other, so no expected image has to be stored.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    OvField otherFirst; // another disagreement
    OvField otherSecond;
    OvField zero;
    const char* metaData;
  };
  const Case cases[] = {
      {"ints", OvField(1), OvField(2), OvField(-40), OvField(7), OvField(0), ""},
      {"shorts", OvField(short(1)), OvField(short(2)), OvField(short(-40)), OvField(short(7)), OvField(short(0)), ""},
      {"unsigned ints", OvField(1u), OvField(3000000000u), OvField(8u), OvField(9u), OvField(0u), ""},
      {"ints beside a slider", OvField(1), OvField(2), OvField(-4), OvField(3), OvField(0),
       "range_min=-5;range_max=5;"},
      {"doubles", OvField(1.5), OvField(2.5), OvField(-40.25), OvField(8.0), OvField(0.0), ""},
      {"floats beside a slider", OvField(0.25f), OvField(0.75f), OvField(0.5f), OvField(0.125f), OvField(0.0f),
       "range_min=0;range_max=1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* first = Testing::makeValueObject(c.first, c.metaData);
    OvDynamicObject* second = Testing::makeValueObject(c.second, c.metaData);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    mEditor->setOptions(OvQAttributeEditor::eDisplayEditors);
    mEditor->editObjects({first, second});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    const QModelIndex row = rowOf("Value");
    ASSERT_TRUE(row.isValid());
    // Takes a picture of the value cell as drawn. Events are processed first, because a changed
    // value reaches the screen only after the view has been updated; a picture taken at once could
    // still show the previous state.
    const auto cell = [&]() {
      QApplication::processEvents();
      return mEditor->viewport()->grab(mEditor->visualRect(row.sibling(row.row(), 1))).toImage();
    };
    // The four pictures show, in order, the first disagreement, both objects at 0, the second
    // disagreement, and agreement on the other first value. For ints that is 1 and 2, then 0 and
    // 0, then -40 and 7, then -40 and -40.
    const QImage disagreeing = cell();
    for (OvDynamicObject* object : {first, second})
      object->setAttributeValue("Value", c.zero);
    const QImage agreeingOnZero = cell();
    first->setAttributeValue("Value", c.otherFirst);
    second->setAttributeValue("Value", c.otherSecond);
    const QImage disagreeingOtherwise = cell();
    second->setAttributeValue("Value", c.otherFirst);
    const QImage agreeing = cell();
    // The comparisons work together: the empty field must differ from a real 0, be identical for
    // both disagreements so that no value shows through, and differ from a field with a number.
    // The last one guards against a cell that never changes, which would make the second check
    // pass for nothing.
    EXPECT_TRUE(disagreeing != agreeingOnZero) << "the field of disagreeing objects shows the row's 0";
    EXPECT_TRUE(disagreeing == disagreeingOtherwise) << "the field shows something of the values";
    EXPECT_TRUE(agreeing != disagreeing) << "the field of agreeing objects shows no number";
    EXPECT_TRUE(agreeing != agreeingOnZero) << "the field does not follow the value";
    EXPECT_TRUE(takeReports().empty());
    mEditor->editObject(nullptr);
    mEditor->setOptions(OvQAttributeEditor::OvOptionFlags());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->destroy();
    second->destroy();
  }
}

// The object of an open editor of any kind ends: the editor goes, nothing is reported, and keys
// given afterwards write nothing into the object that remains.
TEST_F(OvRoundTripTest, AnEditorWhoseObjectEndsWritesNothingMore)
{
  for (const OvEditedKind& kind : editedKinds())
    for (bool together : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (together ? ", two objects" : ", one object"));
      OvDynamicObject* ending = OvDynamicObject::create();
      OvDynamicObject* staying = OvDynamicObject::create();
      // The object that ends gets the first value and the one that stays gets the second, so a
      // value carried over from the ended object would be noticed.
      for (const auto& [object, value] : {std::make_pair(ending, &kind.first), std::make_pair(staying, &kind.second)}) {
        ASSERT_TRUE(object->addAttribute(true, "Value", *value, false, false));
        object->editAttribute("Value")->setMetaData(kind.metaData);
      }
      if (together)
        mEditor->editObjects({ending, staying});
      else
        mEditor->editObject(ending);
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      // A QPointer becomes null when its widget is deleted. The keys further down are sent only
      // while the widget still exists, so the test does not touch a deleted one.
      QPointer<QWidget> keys = keyTarget(editor);
      OvModificationCounter stayingWrites(*staying);
      // The object is destroyed while its editor is open and the editor still lists it, which the
      // other tests avoid by detaching it first.
      ending->destroy();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The editor has to close by itself. With two objects this holds too, although one of them
      // is still there.
      EXPECT_EQ(mEditor->findChild<OvQMainFieldEditorWidget*>(), nullptr);
      for (Qt::Key key : {Qt::Key_Up, Qt::Key_1, Qt::Key_Return})
        if (!keys.isNull())
          QTest::keyClick(keys, key);
      QApplication::processEvents();
      EXPECT_TRUE(takeReports().empty());
      EXPECT_EQ(exactly(staying->getAttributeValue("Value")), exactly(kind.second));
      EXPECT_EQ(stayingWrites.mCount, 0);
      // Only the remaining object is destroyed here, since the other one ended in the middle of
      // the round.
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      staying->destroy();
    }
}

// Each change a user makes, typed, stepped with the arrows or the wheel, chosen or picked,
// is one write of the value shown, whether the editor is then left with Return, Escape or Tab;
// a location typed is written once, when the editor is left other than with Escape.
TEST_F(OvRoundTripTest, EachChangeIsWrittenOnce)
{
  // The list is taken by value and copied into the returned function, which is stored in the table
  // and runs long after this call has ended.
  const auto keys = [](std::vector<Qt::Key> list) {
    return [list](QWidget* widget) {
      for (Qt::Key key : list)
        QTest::keyClick(widget, key);
    };
  };
  // Ctrl+A first, so that the text replaces the old value. The key for leaving is part of the
  // action because the number of writes has to be the same whichever one is used.
  const auto typed = [](const char* text, Qt::Key leaving) {
    return [text, leaving](QWidget* widget) {
      QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(widget, QString::fromUtf8(text));
      QTest::keyClick(widget, leaving);
    };
  };
  // A day or an hour typed over the first section of a date or a time, of that many characters.
  const auto typedInFirstSection = [](int length, const char* text, Qt::Key leaving) {
    // Selects the leading characters from the start of the text and types over them. For "5 March
    // 2019" a length of 1 covers the day, and for a time a length of 2 covers the hour, so "02"
    // typed over ten seconds past midnight gives 7210 seconds.
    return [length, text, leaving](QWidget* widget) {
      QTest::keyClick(widget, Qt::Key_Home);
      for (int i = 0; i < length; ++i)
        QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
      QTest::keyClicks(widget, QString::fromUtf8(text));
      QTest::keyClick(widget, leaving);
    };
  };
  const auto wheel = [](QWidget* widget) {
    // A vertical angle delta of 120 is one notch of an ordinary wheel, turned away from the user,
    // which steps a value up once. The event is sent directly to the widget and is handled before
    // sendEvent returns.
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
  };
  const auto typedAtEnd = [](const char* text, Qt::Key leaving) {
    return [text, leaving](QWidget* widget) {
      QTest::keyClick(widget, Qt::Key_End);
      QTest::keyClicks(widget, QString::fromUtf8(text));
      QTest::keyClick(widget, leaving);
    };
  };
  struct Case
  {
    const char* name;
    OvField initial;
    const char* metaData;
    // Selects the spin box in an editor with several, such as 1 for the second component; editors
    // with a single field use 0.
    int index;
    std::function<void(QWidget*)> act;
    // The exact number of writes expected. It counts changes of the value, not keys, and the key
    // for leaving adds none except for locations.
    int writes;
    OvField expected;
  };
  // Numbers and texts are written as they are typed: "35" passes through 3 and then 35, which
  // makes two writes, and "ab" likewise. A location is held back until the editor is left, so the
  // appended letter costs one write with Return or Tab and none with Escape.
  const Case cases[] = {
      {"two digits of a double", OvField(1.5), "", 0, typed("35", Qt::Key_Return), 2, OvField(35.0)},
      {"a double typed, then Escape", OvField(1.5), "", 0, typed("7", Qt::Key_Escape), 1, OvField(7.0)},
      {"two steps of a double", OvField(1.5), "", 0, keys({Qt::Key_Up, Qt::Key_Up}), 2, OvField(3.5)},
      {"the wheel over a double", OvField(1.5), "", 0, wheel, 1, OvField(2.5)},
      {"a step beside a slider", OvField(1.5), "range_min=0;range_max=10;", 0, keys({Qt::Key_Up}), 1, OvField(2.5)},
      {"two digits beside a slider", OvField(1.5), "range_min=0;range_max=100;", 0, typed("35", Qt::Key_Tab), 2,
       OvField(35.0)},
      {"a step of an int beside a slider", OvField(3), "range_min=0;range_max=10;", 0, keys({Qt::Key_Up}), 1,
       OvField(4)},
      {"an int typed beside a slider", OvField(3), "range_min=0;range_max=10;", 0, typed("5", Qt::Key_Return), 1,
       OvField(5)},
      {"the wheel over an int", OvField(3), "", 0, wheel, 1, OvField(4)},
      {"a step of an unsigned int", OvField(3u), "", 0, keys({Qt::Key_Up}), 1, OvField(4u)},
      {"two digits of a component", OvField(OvVec3<double>(1.0, 2.0, 3.0)), "", 1, typed("35", Qt::Key_Return), 2,
       OvField(OvVec3<double>(1.0, 35.0, 3.0))},
      {"a component typed, then Tab", OvField(OvVec2<double>(1.0, 2.0)), "", 1, typed("7", Qt::Key_Tab), 1,
       OvField(OvVec2<double>(1.0, 7.0))},
      {"two letters of a text", OvField(std::string("x")), "", 0, typed("ab", Qt::Key_Return), 2,
       OvField(std::string("ab"))},
      {"a day typed", OvField(OvDate(2019, 3, 5)), "", 0, typedInFirstSection(1, "7", Qt::Key_Return), 1,
       OvField(OvDate(2019, 3, 7))},
      {"a step of a date", OvField(OvDate(2019, 3, 5)), "", 0, keys({Qt::Key_Up}), 1, OvField(OvDate(2019, 3, 6))},
      {"an hour typed", OvField(OvTime(10.0)), "", 0, typedInFirstSection(2, "02", Qt::Key_Tab), 1,
       OvField(OvTime(7210.0))},
      {"a name chosen with an arrow", OvField(OvFoundation::eDisabled), "", 0, keys({Qt::Key_Down}), 1,
       OvField(OvFoundation::eDefaultActivation)},
      {"a box ticked", OvField(false), "", 0, keys({Qt::Key_Space}), 1, OvField(true)},
      {"a location typed, then Return", OvField(OvURL("http://example.org/a.png")), "", 0,
       typedAtEnd("x", Qt::Key_Return), 1, OvField(OvURL("http://example.org/a.pngx"))},
      {"a location typed, then Tab", OvField(OvURL("http://example.org/a.png")), "", 0, typedAtEnd("x", Qt::Key_Tab), 1,
       OvField(OvURL("http://example.org/a.pngx"))},
      {"a location typed, then Escape", OvField(OvURL("http://example.org/a.png")), "", 0,
       typedAtEnd("x", Qt::Key_Escape), 0, OvField(OvURL("http://example.org/a.png"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Value", c.initial, false, false));
    object->editAttribute("Value")->setMetaData(c.metaData);
    ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
    ASSERT_NO_FATAL_FAILURE(show(object));
    // Started before the editor opens, so an extra write on opening would show up as one too many.
    OvModificationCounter writes(*object);
    QWidget* editor = openEditor(rowOf("Value"));
    ASSERT_NE(editor, nullptr);
    c.act(keyTarget(editor, c.index));
    QApplication::processEvents();
    // Moves to the other row after the action, so that leaving the cell is included in the count
    // even where the action itself has no key for leaving.
    mEditor->setCurrentIndex(rowOf("Zother"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(writes.mCount, c.writes);
    EXPECT_EQ(exactly(object->getAttributeValue("Value")), exactly(c.expected));
    EXPECT_TRUE(takeReports().empty());
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    object->destroy();
  }
}

// Objects edited together that disagree on a location show an empty line. What the user types
// there, an emptied line too, is written into every object, once, when the editor is left with
// Return or for another row; Escape leaves every object its own.
TEST_F(OvRoundTripTest, ALocationTypedOverDisagreeingObjectsIsWrittenForAll)
{
  // Two different locations, so the row has no common value. When nothing is written, each object
  // is compared with its own one of these.
  const OvURL firstLocation("http://example.org/a.png");
  const OvURL secondLocation("http://example.org/b.png");
  struct Case
  {
    const char* name;
    const char* typed;
    // Lets a case end with an empty line that the user has nevertheless touched, which must be
    // told apart from a line never typed into.
    int takenBack; // characters removed again with Backspace
    Qt::Key leaving;
    bool written;
    OvURL expected;
  };
  // Two cases end in the same empty line with Return but differ in result: after "f" and a
  // Backspace the empty location is written to both objects, while with no key typed nothing is.
  // The text "file:/c.png" is stored as the local path "/c.png".
  const Case cases[] = {
      {"a location typed, then Return", "file:/c.png", 0, Qt::Key_Return, true, OvURL("/c.png", OvURL::eLocalPath)},
      {"a letter typed and taken back, then Return", "f", 1, Qt::Key_Return, true, OvURL()},
      {"a letter typed and taken back, then another row", "f", 1, Qt::Key_unknown, true, OvURL()},
      {"a letter typed and taken back, then Escape", "f", 1, Qt::Key_Escape, false, OvURL()},
      {"nothing typed, then Return", "", 0, Qt::Key_Return, false, OvURL()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* first = OvDynamicObject::create();
    OvDynamicObject* second = OvDynamicObject::create();
    ASSERT_TRUE(first->addAttribute(true, "Value", OvField(firstLocation), false, false));
    ASSERT_TRUE(second->addAttribute(true, "Value", OvField(secondLocation), false, false));
    for (OvDynamicObject* object : {first, second})
      ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
    mEditor->editObjects({first, second});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    OvModificationCounter firstWrites(*first);
    OvModificationCounter secondWrites(*second);
    QWidget* editor = openEditor(rowOf("Value"));
    ASSERT_NE(editor, nullptr);
    QLineEdit* line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The line has to start out empty, or the typed characters would be added to one object's
    // location.
    EXPECT_TRUE(line->text().isEmpty());
    QTest::keyClicks(line, QString::fromUtf8(c.typed));
    for (int i = 0; i < c.takenBack; ++i)
      QTest::keyClick(line, Qt::Key_Backspace);
    if (c.leaving == Qt::Key_unknown)
      QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                        mEditor->visualRect(rowOf("Zother")).center());
    else
      QTest::keyClick(line, c.leaving);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An unwritten case expects different results for the two objects, each its own location, so
    // writing either one's value to both would fail.
    EXPECT_EQ(first->getAttributeValue("Value").getValue<OvURL>().toString(),
              (c.written ? c.expected : firstLocation).toString());
    EXPECT_EQ(second->getAttributeValue("Value").getValue<OvURL>().toString(),
              (c.written ? c.expected : secondLocation).toString());
    EXPECT_EQ(firstWrites.mCount, c.written ? 1 : 0);
    EXPECT_EQ(secondWrites.mCount, c.written ? 1 : 0);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->destroy();
    second->destroy();
  }
}

// Objects edited together that disagree show no number in the field (a component or an angle
// they disagree on shows a grey 0), the spin box holding 0 behind it. Typing 0 there is a choice
// as any other number is: every object gets it at once, one write each, and keeps it whether the
// editor is then left with Return, Escape or Tab.
TEST_F(OvRoundTripTest, TheZeroShownForDisagreeingObjectsIsWrittenWhenTyped)
{
  // One degree in radians, for building the rotations of the last case.
  const double degree = 0.017453292519943295;
  const OvQQuatdEditor rotations;
  // The two rotations share pitch 10 and yaw 20 and differ only in roll, 30 against 50. The editor
  // therefore has one angle in disagreement, and typing 0 there must leave the other two as they
  // are.
  const OvField turned =
      rotations.toField(OvVec3<double>(10.0 * degree, 20.0 * degree, 30.0 * degree), typeid(OvQuat<double>));
  const OvField turnedOtherwise =
      rotations.toField(OvVec3<double>(10.0 * degree, 20.0 * degree, 50.0 * degree), typeid(OvQuat<double>));
  // The expected values are given per object, because typing one component leaves each object its
  // own remaining components.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    const char* metaData;
    int index;
    const char* typed;
    OvField expectedFirst;
    OvField expectedSecond;
  };
  // In "0.00" the number is 0 after the first character and stays 0 through the rest, so it still
  // counts as one write. For the vectors only the second component disagrees, and (1, 2, 3) and
  // (1, 5, 3) both become (1, 0, 3).
  const Case cases[] = {
      {"ints", OvField(1), OvField(2), "", 0, "0", OvField(0), OvField(0)},
      {"shorts", OvField(static_cast<short>(1)), OvField(static_cast<short>(2)), "", 0, "0",
       OvField(static_cast<short>(0)), OvField(static_cast<short>(0))},
      {"unsigned ints", OvField(1u), OvField(2u), "", 0, "0", OvField(0u), OvField(0u)},
      {"ints beside a slider", OvField(1), OvField(2), "range_min=-5;range_max=5;", 0, "0", OvField(0), OvField(0)},
      {"doubles", OvField(1.5), OvField(2.5), "", 0, "0", OvField(0.0), OvField(0.0)},
      {"doubles, typed with decimals", OvField(1.5), OvField(2.5), "", 0, "0.00", OvField(0.0), OvField(0.0)},
      {"floats", OvField(1.5f), OvField(2.5f), "", 0, "0", OvField(0.0f), OvField(0.0f)},
      {"doubles beside a slider", OvField(1.5), OvField(2.5), "range_min=-5;range_max=5;", 0, "0", OvField(0.0),
       OvField(0.0)},
      {"a component of vectors", OvField(OvVec3<double>(1.0, 2.0, 3.0)), OvField(OvVec3<double>(1.0, 5.0, 3.0)), "", 1,
       "0", OvField(OvVec3<double>(1.0, 0.0, 3.0)), OvField(OvVec3<double>(1.0, 0.0, 3.0))},
      {"a component of float vectors", OvField(OvVec3<float>(1.0f, 2.0f, 3.0f)),
       OvField(OvVec3<float>(1.0f, 5.0f, 3.0f)), "", 1, "0", OvField(OvVec3<float>(1.0f, 0.0f, 3.0f)),
       OvField(OvVec3<float>(1.0f, 0.0f, 3.0f))},
      {"a component of vectors of two", OvField(OvVec2<double>(1.0, 2.0)), OvField(OvVec2<double>(1.0, 5.0)), "", 1,
       "0", OvField(OvVec2<double>(1.0, 0.0)), OvField(OvVec2<double>(1.0, 0.0))},
      {"the roll of rotations", turned, turnedOtherwise, "", 2, "0",
       rotations.toField(OvVec3<double>(10.0 * degree, 20.0 * degree, 0.0), typeid(OvQuat<double>)),
       rotations.toField(OvVec3<double>(10.0 * degree, 20.0 * degree, 0.0), typeid(OvQuat<double>))},
  };
  const std::pair<const char*, Qt::Key> leavings[] = {
      {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab}};
  for (const Case& c : cases)
    for (const auto& [leavingName, leaving] : leavings) {
      SCOPED_TRACE(std::string(c.name) + ", " + leavingName);
      OvDynamicObject* first = OvDynamicObject::create();
      OvDynamicObject* second = OvDynamicObject::create();
      ASSERT_TRUE(first->addAttribute(true, "Value", c.first, false, false));
      ASSERT_TRUE(second->addAttribute(true, "Value", c.second, false, false));
      for (OvDynamicObject* object : {first, second})
        object->editAttribute("Value")->setMetaData(c.metaData);
      mEditor->editObjects({first, second});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      QWidget* spinBox = keyTarget(editor, c.index);
      ASSERT_NE(qobject_cast<QAbstractSpinBox*>(spinBox), nullptr);
      // May be empty or a 0. Converting an empty text to a number also gives 0, so the comparison
      // after typing works for both forms.
      const QString shown = qobject_cast<QAbstractSpinBox*>(spinBox)->text();
      // Here counting starts only once the editor is open. The single write expected comes from
      // typing 0, which an editor comparing it with the 0 already in the box might take for no
      // change.
      OvModificationCounter firstWrites(*first);
      OvModificationCounter secondWrites(*second);
      QTest::keyClick(spinBox, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(spinBox, QString::fromUtf8(c.typed));
      EXPECT_EQ(qobject_cast<QAbstractSpinBox*>(spinBox)->text().toDouble(), shown.toDouble());
      // After the typing the field is an ordinary one again, so no style sheet of its own may be
      // left on it.
      EXPECT_TRUE(spinBox->styleSheet().isEmpty());
      QTest::keyClick(spinBox, leaving);
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // Rotations are compared to nine digits, since they were taken apart into angles and put
      // together again; other values must match to the last bit.
      const auto near = [](const OvField& value) {
        return value.isOfType<OvQuat<double>>() ? value.toString(nullptr, 9) : exactly(value);
      };
      EXPECT_EQ(near(first->getAttributeValue("Value")), near(c.expectedFirst));
      EXPECT_EQ(near(second->getAttributeValue("Value")), near(c.expectedSecond));
      EXPECT_EQ(firstWrites.mCount, 1);
      EXPECT_EQ(secondWrites.mCount, 1);
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      first->destroy();
      second->destroy();
    }
}

// Answers the next modal colour dialog: picks each colour in turn, as the user would one
// after the other, then accepts or rejects; notes the colour it opened with.
void answerColorDialog(std::vector<QColor> picks, bool accept, QColor* opened)
{
  // Has to be called before the click that opens the dialog: the dialog runs its own event loop,
  // and this timer fires inside it. The colour pointer must stay valid until then. If no colour
  // dialog is up, nothing is written to it, and the caller notices by the colour still being
  // invalid.
  QTimer::singleShot(0, [picks, accept, opened]() {
    QColorDialog* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
      return;
    *opened = dialog->currentColor();
    // An invalid colour in the list means the one the dialog opened with, which the caller cannot
    // know in advance. Setting the current colour moves the dialog step by step, as a user trying
    // out colours would.
    for (const QColor& pick : picks)
      dialog->setCurrentColor(pick.isValid() ? pick : *opened);
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
}

// Objects edited together that disagree on a colour: the dialog opens on the colour the row
// shows, and what the user picks there and accepts is every object's colour afterwards, the
// colour it opened with included once the user moved to it; cancelling gives each its own back.
TEST_F(OvRoundTripTest, AColourChosenOverDisagreeingObjectsIsWrittenForAll)
{
  // The tints differ in each channel including alpha, so a mix-up between the objects cannot go
  // unnoticed.
  const OvColor firstTint(0.3f, 0.6f, 0.1f, 0.45f);
  const OvColor secondTint(0.7f, 0.2f, 0.9f, 1.0f);
  const QColor red(255, 0, 0);
  const QColor none; // the colour the dialog opened with
  struct Case
  {
    const char* name;
    const char* metaData;
    std::vector<QColor> picks;
    bool accept;
    // True when the last pick must end up in both objects. An invalid last pick then means the
    // colour that was displayed at the start.
    bool everyObjectGetsTheLastPick; // else each keeps its own
  };
  // Moving to red and back ends on the colour the dialog opened with, yet accepting it still
  // writes that colour to both objects. Accepting without having moved writes nothing. The
  // untracked case must give the same result with live updates switched off by the metadata.
  const Case cases[] = {
      {"red accepted", "", {red}, true, true},
      {"red, then back to the colour shown, accepted", "", {red, none}, true, true},
      {"red, then back to the colour shown, accepted, untracked", "track_editor=false;", {red, none}, true, true},
      {"red, then cancelled", "", {red}, false, false},
      {"red, then back to the colour shown, cancelled", "", {red, none}, false, false},
      {"accepted untouched", "", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* first = OvDynamicObject::create();
    OvDynamicObject* second = OvDynamicObject::create();
    ASSERT_TRUE(first->addAttribute(true, "Value", OvField(firstTint), false, false));
    ASSERT_TRUE(second->addAttribute(true, "Value", OvField(secondTint), false, false));
    for (OvDynamicObject* object : {first, second})
      object->editAttribute("Value")->setMetaData(c.metaData);
    mEditor->editObjects({first, second});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    QPushButton* button = qobject_cast<QPushButton*>(openEditor(rowOf("Value")));
    ASSERT_NE(button, nullptr);
    QColor opened;
    // Prepared first, because the mouse click that follows does not return until the dialog has
    // been answered.
    answerColorDialog(c.picks, c.accept, &opened);
    QTest::mouseClick(button, Qt::LeftButton);
    // Shows that the dialog did appear and was answered; without this check a button that opened
    // nothing would pass the cases in which each object keeps its own colour.
    ASSERT_TRUE(opened.isValid());
    QTest::keyClick(button, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.everyObjectGetsTheLastPick) {
      // Comparison is by rgba(), which has eight bits per channel. The attribute holds floats, so
      // an exact comparison with the dialog's colour would fail on rounding.
      const QColor last = c.picks.back().isValid() ? c.picks.back() : opened;
      for (OvDynamicObject* object : {first, second})
        EXPECT_EQ(toQColor(object->getAttributeValue("Value").getValue<OvColor>()).rgba(), last.rgba());
      // The row shows the colour chosen, no longer a disagreement.
      EXPECT_EQ(mEditor->getModel()->data(rowOf("Value").sibling(rowOf("Value").row(), 1)).toString(),
                QString::fromStdString(OvField(toOvColor(last)).toString()));
    } else {
      // Here the original floats must be back unchanged, so the colours are compared directly and
      // not in eight bits.
      EXPECT_EQ(first->getAttributeValue("Value").getValue<OvColor>(), firstTint);
      EXPECT_EQ(second->getAttributeValue("Value").getValue<OvColor>(), secondTint);
    }
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->destroy();
    second->destroy();
  }
}

// Objects edited together, that disagree or that are one object listed twice: a tick, a name
// chosen or a number typed is written to each object once, and the row shows it afterwards.
TEST_F(OvRoundTripTest, AnEditOverObjectsEditedTogetherIsWrittenOnceToEach)
{
  const auto keys = [](std::vector<Qt::Key> list) {
    return [list](QWidget* widget) {
      for (Qt::Key key : list)
        QTest::keyClick(widget, key);
    };
  };
  const auto typed = [](const char* text) {
    return [text](QWidget* widget) {
      QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(widget, QString::fromUtf8(text));
      QTest::keyClick(widget, Qt::Key_Return);
    };
  };
  // A closed list of names has no text to replace, so the letters are typed without selecting
  // anything first. The list picks the entry that begins with them: "Di" leads to Disabled.
  const auto searched = [](const char* text) {
    return [text](QWidget* widget) {
      QTest::keyClicks(widget, QString::fromUtf8(text));
      QTest::keyClick(widget, Qt::Key_Return);
    };
  };
  // The second object's writes are counted: its value always differs from the one expected.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    std::function<void(QWidget*)> act;
    int writes;
    OvField expected;
  };
  // Two Space keys make two writes, true and then false. "Di" makes a single write although it has
  // two letters, as the first already picks the name, while "ab" in a text line is written letter
  // by letter.
  const Case cases[] = {
      {"a box ticked", OvField(true), OvField(false), keys({Qt::Key_Space}), 1, OvField(true)},
      {"a box ticked and cleared", OvField(true), OvField(false), keys({Qt::Key_Space, Qt::Key_Space}), 2,
       OvField(false)},
      {"a name typed", OvField(OvFoundation::eDefaultActivation), OvField(OvFoundation::eEnabled), searched("Di"), 1,
       OvField(OvFoundation::eDisabled)},
      {"the first name typed", OvField(OvFoundation::eDisabled), OvField(OvFoundation::eDefaultActivation),
       searched("En"), 1, OvField(OvFoundation::eEnabled)},
      {"a number typed", OvField(1.5), OvField(2.5), typed("7"), 1, OvField(7.0)},
      {"two letters typed", OvField(std::string("one")), OvField(std::string("two")), typed("ab"), 2,
       OvField(std::string("ab"))},
  };
  for (const Case& c : cases)
    for (bool sameObjectTwice : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sameObjectTwice ? ", one object listed twice" : ", two objects"));
      OvDynamicObject* first = OvDynamicObject::create();
      OvDynamicObject* second = OvDynamicObject::create();
      ASSERT_TRUE(first->addAttribute(true, "Value", c.first, false, false));
      ASSERT_TRUE(second->addAttribute(true, "Value", c.second, false, false));
      // For the duplicate it is the second object that is listed twice, so the same expectations
      // on the second object serve both rounds. The first is then outside the editor and must stay
      // untouched.
      if (sameObjectTwice)
        mEditor->editObjects({second, second});
      else
        mEditor->editObjects({first, second});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      ASSERT_TRUE(rowOf("Value").isValid());
      const QModelIndex cell = rowOf("Value").sibling(rowOf("Value").row(), 1);
      // With one object listed twice there is no disagreement, so the cell has to show its value
      // and not treat the two entries as different.
      if (sameObjectTwice) {
        EXPECT_EQ(mEditor->getModel()->data(cell).toString(), QString::fromStdString(c.second.toString()));
      }
      OvModificationCounter firstWrites(*first);
      OvModificationCounter secondWrites(*second);
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      // A list of names over objects that disagree has no name of theirs to show.
      if (QComboBox* names = qobject_cast<QComboBox*>(editor)) {
        // The text of the list is empty exactly when two disagreeing objects are edited.
        EXPECT_EQ(names->currentText().isEmpty(), !sameObjectTwice);
      }
      c.act(keyTarget(editor));
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(exactly(second->getAttributeValue("Value")), exactly(c.expected));
      // An exact count for the second object, whose value changes at each step. With one object
      // listed twice, a write for each entry would double it.
      EXPECT_EQ(secondWrites.mCount, c.writes);
      // The row shows the value its objects now share.
      EXPECT_EQ(mEditor->getModel()->data(rowOf("Value").sibling(rowOf("Value").row(), 1)).toString(),
                QString::fromStdString(c.expected.toString()));
      if (sameObjectTwice) {
        EXPECT_EQ(firstWrites.mCount, 0);
      } else {
        EXPECT_EQ(exactly(first->getAttributeValue("Value")), exactly(c.expected));
        // Only an upper limit for the first object: in the first case it already holds true before
        // the box is ticked, so it may need no write at all.
        EXPECT_LE(firstWrites.mCount, c.writes);
      }
      EXPECT_TRUE(takeReports().empty());
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      first->destroy();
      second->destroy();
    }
}

// Objects edited together that agree, with a row's editor open: another part of the program
// changes the second of them. Leaving the editor untouched then writes nothing, neither the
// value it opened with over the change nor a default over either object.
TEST_F(OvRoundTripTest, AChangeOfAnotherObjectOfTheRowIsNotUndoneByItsOpenEditor)
{
  // Escape is not among them; these are the ways of leaving that confirm or move on, where an
  // editor could be tempted to write back what it opened with.
  const std::pair<const char*, Qt::Key> leavings[] = {
      {"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"another row", Qt::Key_unknown}};
  for (const OvEditedKind& kind : editedKinds())
    for (const auto& [leavingName, leaving] : leavings) {
      SCOPED_TRACE(std::string(kind.name) + ", " + leavingName);
      OvDynamicObject* first = OvDynamicObject::create();
      OvDynamicObject* second = OvDynamicObject::create();
      for (OvDynamicObject* object : {first, second}) {
        // Both objects start with the same value, so the editor opens on a common one. The
        // disagreement arises only later, while the editor is open.
        ASSERT_TRUE(object->addAttribute(true, "Value", kind.first, false, false));
        object->editAttribute("Value")->setMetaData(kind.metaData);
        ASSERT_TRUE(object->addAttribute(true, "Zother", OvField(0), false, false));
      }
      mEditor->editObjects({first, second});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      QWidget* editor = openEditor(rowOf("Value"));
      ASSERT_NE(editor, nullptr);
      // Changes the second object behind the editor's back. The counters are made only after this,
      // so the program's own write is not counted and the expected number is zero.
      second->setAttributeValue("Value", kind.second);
      QApplication::processEvents();
      OvModificationCounter firstWrites(*first);
      OvModificationCounter secondWrites(*second);
      if (leaving == Qt::Key_unknown)
        QTest::mouseClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          mEditor->visualRect(rowOf("Zother")).center());
      else
        QTest::keyClick(keyTarget(editor), leaving);
      QApplication::processEvents();
      mEditor->setCurrentIndex(rowOf("Zother"));
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The first object must keep the old value and the second the new one: neither the opening
      // value nor a placeholder for the new disagreement may have been written.
      EXPECT_EQ(exactly(first->getAttributeValue("Value")), exactly(kind.first));
      EXPECT_EQ(exactly(second->getAttributeValue("Value")), exactly(kind.second));
      EXPECT_EQ(firstWrites.mCount, 0);
      EXPECT_EQ(secondWrites.mCount, 0);
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      first->destroy();
      second->destroy();
    }
}

// Objects edited together that hold different fonts: the family line shows no family of
// theirs, and a family typed there, the one a new line would show included, goes to each
// object with that object's own size, weight and slant.
TEST_F(OvRoundTripTest, AFamilyTypedOverDisagreeingFontsKeepsEachObjectsOwnFont)
{
  using OvGraphics::OvFontFormat;
  // The formats differ in family, size and one of the style flags, so that a format copied from
  // one object to the other would show in more than the family.
  const OvFontFormat* small = OvFontFormat::create("DejaVu Sans", 9, OvFontFormat::eTextured, false, false);
  const OvFontFormat* large = OvFontFormat::create("DejaVu Serif", 20, OvFontFormat::eTextured, true, false);
  for (const char* family : {"Liberation Mono", "Liberation Sans"}) {
    SCOPED_TRACE(family);
    OvDynamicObject* first = OvDynamicObject::create();
    OvDynamicObject* second = OvDynamicObject::create();
    ASSERT_TRUE(first->addAttribute(true, "Value", OvField(small), false, false));
    ASSERT_TRUE(second->addAttribute(true, "Value", OvField(large), false, false));
    mEditor->editObjects({first, second});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    ASSERT_TRUE(rowOf("Value").isValid());
    OvModificationCounter firstWrites(*first);
    OvModificationCounter secondWrites(*second);
    QWidget* editor = openEditor(rowOf("Value"));
    ASSERT_NE(editor, nullptr);
    // The family is typed into the line of an editable list inside the editor. The line is checked
    // for existence, since a list that is not editable has none.
    QComboBox* families = editor->findChild<QComboBox*>();
    ASSERT_NE(families, nullptr);
    ASSERT_NE(families->lineEdit(), nullptr);
    EXPECT_TRUE(families->currentText().isEmpty());
    EXPECT_EQ(firstWrites.mCount, 0);
    families->lineEdit()->selectAll();
    // The name is typed letter by letter, yet one write per object is expected in the end, so
    // unfinished names must not be written on the way.
    QTest::keyClicks(families->lineEdit(), QString::fromLatin1(family));
    QTest::keyClick(families->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Fonts are compared by pointer. This relies on create returning the same format object
    // whenever it is asked for the same family, size and flags.
    EXPECT_EQ(first->getAttributeValue("Value").toOvObject(),
              OvFontFormat::create(family, 9, OvFontFormat::eTextured, false, false));
    EXPECT_EQ(second->getAttributeValue("Value").toOvObject(),
              OvFontFormat::create(family, 20, OvFontFormat::eTextured, true, false));
    EXPECT_EQ(firstWrites.mCount, 1);
    EXPECT_EQ(secondWrites.mCount, 1);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    first->destroy();
    second->destroy();
  }
}

// One object listed twice among the objects edited together is edited as if listed once, and a
// missing one is passed over: the rows show the object's own values, and a number typed, a paste or a tick reaches it once, however its
// class announces changes.
TEST_F(OvRoundTripTest, AnObjectListedTwiceIsEditedAsOnce)
{
  // This object lives on the stack and was not created on the heap like the others, so it is never
  // destroyed explicitly. The editor is detached from it at the end of each round, before it goes
  // out of scope.
  OvObjectTesting::OvTestWidget widget;
  widget.setCount(3);
  // Supplies the 12 for the paste under the same attribute name and type. It is copied once before
  // the loop, so the typed case running first must not disturb the clipboard.
  OvDynamicObject* source = OvDynamicObject::create();
  ASSERT_TRUE(source->addAttribute(true, "Count", OvField(12), false, false));
  ASSERT_NO_FATAL_FAILURE(show(source));
  ASSERT_TRUE(rightClick(rowOf("Count"), "CopyAction"));
  // The ASSERT in these lambdas leaves only the lambda; the checks on the count and the number of
  // writes after the call catch an edit that did not happen.
  const auto typed = [this]() {
    QWidget* editor = openEditor(rowOf("Count"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(keyTarget(editor), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(editor), QStringLiteral("7"));
    QTest::keyClick(keyTarget(editor), Qt::Key_Return);
  };
  const auto pasted = [this]() { ASSERT_TRUE(rightClick(rowOf("Count"), "PasteAction")); };
  const std::tuple<const char*, std::function<void()>, int> cases[] = {{"a number typed", typed, 7},
                                                                       {"a paste", pasted, 12}};
  for (const auto& [name, act, expected] : cases) {
    SCOPED_TRACE(name);
    // Put back to 3 in each round, so that both edits start from the same number and really change
    // it.
    widget.setCount(3);
    mEditor->editObjects({&widget, nullptr, &widget});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    ASSERT_TRUE(rowOf("Count").isValid());
    // Three entries go in, one of them null and one a repetition, and a single object must be left
    // in the editor's list.
    EXPECT_EQ(mEditor->getEditedObjects().size(), 1u);
    OvModificationCounter writes(widget);
    act();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget.getCount(), expected);
    // One write, although the object was listed twice. A second one of the same number would leave
    // the value right and show only here.
    EXPECT_EQ(writes.mCount, 1);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  source->destroy();
}

// Objects edited together that disagree have no value of theirs in the row to copy: Copy is
// offered only where they agree, so that the clipboard never holds a value other than the one
// the row shows, and what was on the clipboard stays there.
TEST_F(OvRoundTripTest, OnlyAValueTheObjectsShareIsCopied)
{
  // The first value is used for both objects in the agreeing round, so the second matters only
  // when they disagree.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
  };
  const Case cases[] = {
      {"ints", OvField(1), OvField(2)},
      {"texts", OvField(std::string("one")), OvField(std::string("two"))},
      {"colours", OvField(OvColor(1.0f, 0.0f, 0.0f, 1.0f)), OvField(OvColor(0.0f, 1.0f, 0.0f, 1.0f))},
      {"names", OvField(OvFoundation::eDisabled), OvField(OvFoundation::eDefaultActivation)},
  };
  for (const Case& c : cases)
    for (bool agreeing : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (agreeing ? ", agreeing" : ", disagreeing"));
      // A known text is placed on the clipboard first. It makes a refused copy visible, since the
      // text must still be there afterwards, and keeps the result of an earlier round from passing
      // for this one.
      QApplication::clipboard()->setText(QStringLiteral("before"));
      OvDynamicObject* first = OvDynamicObject::create();
      OvDynamicObject* second = OvDynamicObject::create();
      ASSERT_TRUE(first->addAttribute(true, "Value", c.first, false, false));
      ASSERT_TRUE(second->addAttribute(true, "Value", agreeing ? c.first : c.second, false, false));
      mEditor->editObjects({first, second});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      // The return value says whether the action was there and enabled, which has to be the case
      // exactly when the objects agree.
      EXPECT_EQ(rightClick(rowOf("Value"), "CopyAction"), agreeing);
      EXPECT_EQ(QApplication::clipboard()->text(),
                agreeing ? QString::fromStdString(c.first.toString()) : QStringLiteral("before"));
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      first->destroy();
      second->destroy();
    }
}

// Objects edited together whose attribute is a proxy: a number typed or pasted there reaches
// each target once, whether the proxies stand for attributes of two objects or both for the
// same one.
TEST_F(OvRoundTripTest, AnEditThroughProxiesReachesEachTargetOnce)
{
  // Its attribute has the name and the type of the proxies' row, an int called "Alias", so the
  // value copied here can be pasted there.
  OvDynamicObject* source = OvDynamicObject::create();
  ASSERT_TRUE(source->addAttribute(true, "Alias", OvField(7), false, false));
  ASSERT_NO_FATAL_FAILURE(show(source));
  ASSERT_TRUE(rightClick(rowOf("Alias"), "CopyAction"));
  const auto typed = [this]() {
    QWidget* editor = openEditor(rowOf("Alias"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(keyTarget(editor), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keyTarget(editor), QStringLiteral("7"));
    QTest::keyClick(keyTarget(editor), Qt::Key_Return);
  };
  const auto pasted = [this]() { ASSERT_TRUE(rightClick(rowOf("Alias"), "PasteAction")); };
  const std::pair<const char*, std::function<void()>> edits[] = {{"typed", typed}, {"pasted", pasted}};
  // Each edit runs with the proxies pointing at two objects and then both at the first one.
  for (const auto& [editName, edit] : edits)
    for (bool sameTarget : {false, true}) {
      SCOPED_TRACE(std::string(editName) + (sameTarget ? ", one target" : ", two targets"));
      // Declared before the proxies that point at them and still alive when the proxies' owners
      // are destroyed at the end of the round.
      OvObjectTesting::OvTestWidget targets[2];
      targets[0].setCount(3);
      targets[1].setCount(4);
      OvDynamicObject* owners[2] = {OvDynamicObject::create(), OvDynamicObject::create()};
      for (int k = 0; k < 2; ++k) {
        // The proxy is added to its owner first and given its target afterwards. From then on the
        // row "Alias" reads and writes the "Count" of another object.
        auto* proxy = new OvFoundation::OvProxyAttribute(owners[k], "Alias", false);
        ASSERT_TRUE(owners[k]->addAttribute(proxy));
        proxy->setTarget(&targets[sameTarget ? 0 : k], "Count");
      }
      mEditor->editObjects({owners[0], owners[1]});
      mEditor->show();
      mEditor->expandAll();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      ASSERT_TRUE(rowOf("Alias").isValid());
      // Writes are counted on the targets and not on the owners, because that is where the value
      // is stored.
      OvModificationCounter firstWrites(targets[0]);
      OvModificationCounter secondWrites(targets[1]);
      edit();
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(targets[0].getCount(), 7);
      // With a shared target both edited objects lead to the same attribute, and it must still be
      // written only once.
      EXPECT_EQ(firstWrites.mCount, 1);
      // When the first target serves both proxies, the second has no part in the edit and keeps
      // its 4 with no write.
      EXPECT_EQ(targets[1].getCount(), sameTarget ? 4 : 7);
      EXPECT_EQ(secondWrites.mCount, sameTarget ? 0 : 1);
      mEditor->editObject(nullptr);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      for (OvDynamicObject* owner : owners)
        owner->destroy();
    }
  source->destroy();
}

// Objects of different classes edited together: an attribute both classes have gets a row that
// edits both, once each, and one that only one of them has gets none.
TEST_F(OvRoundTripTest, ObjectsOfDifferentClassesShareTheirCommonRows)
{
  // The derived class adds "Extra" to the attributes it inherits, so "Count" is what the two
  // objects have in common.
  OvObjectTesting::OvTestWidget base;
  Testing::OvTestDerivedWidget derived;
  // Both orders are tried, since rows built from the first object alone would offer "Extra" when
  // the derived one comes first.
  for (bool derivedFirst : {false, true}) {
    SCOPED_TRACE(derivedFirst ? "the derived object first" : "the base object first");
    // The objects are reused in both rounds, so their counts are set again to two different
    // numbers and the row starts out in disagreement each time.
    base.setCount(3);
    derived.setCount(4);
    if (derivedFirst)
      mEditor->editObjects({&derived, &base});
    else
      mEditor->editObjects({&base, &derived});
    mEditor->show();
    mEditor->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    EXPECT_FALSE(rowOf("Extra").isValid());
    ASSERT_TRUE(rowOf("Count").isValid());
    OvModificationCounter baseWrites(base);
    OvModificationCounter derivedWrites(derived);
    QWidget* editor = openEditor(rowOf("Count"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(keyTarget(editor), Qt::Key_A, Qt::ControlModifier);
    // The second round types 9 where the first typed 8, so a result left over from the round
    // before cannot be mistaken for a new one.
    QTest::keyClicks(keyTarget(editor), derivedFirst ? QStringLiteral("9") : QStringLiteral("8"));
    QTest::keyClick(keyTarget(editor), Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(base.getCount(), derivedFirst ? 9 : 8);
    EXPECT_EQ(derived.getCount(), derivedFirst ? 9 : 8);
    EXPECT_EQ(baseWrites.mCount, 1);
    EXPECT_EQ(derivedWrites.mCount, 1);
    // Both objects are on the stack, so the editor has to let go of them before the test ends and
    // they disappear.
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace OvFieldEditorRoundTrip
} // namespace OvApplication
