#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"

#include "Core/TvsQLearningAction.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using namespace Talvessa;

namespace {

std::unique_ptr<TvsQLearningAction> makeAction(const QString& id, const QString& name)
{
  auto action = std::make_unique<TvsQLearningAction>();
  action->initialize(id);
  action->setName(name);
  return action;
}

QString shownName(QWidget& row)
{
  return row.findChild<QWidget*>(QStringLiteral("mNameWidget"))->findChild<QLabel*>(QStringLiteral("mLabel"))->text();
}

// Renames through the row's label as a user does: edit, type, OK.
void renameInRow(QWidget& row, const QString& name)
{
  QWidget* label = row.findChild<QWidget*>(QStringLiteral("mNameWidget"));
  QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  QLineEdit* edit = label->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  edit->selectAll();
  QTest::keyClicks(edit, name);
  QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
}

QPushButton* deleteButton(QWidget& row)
{
  return row.findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
}

const QString cFirstId = QStringLiteral("0000000000000000000000a1");
const QString cOtherId = QStringLiteral("0000000000000000000000a2");

TEST(TvsQLearningActionItemWidgetTest, LabelFollowsRenamesOfItsOwnActionOnly)
{
  auto action = makeAction(cFirstId, QStringLiteral("Reading"));
  auto other = makeAction(cOtherId, QStringLiteral("Writing"));
  TvsQLearningActionItemWidget row(action.get(), nullptr);
  row.show();
  EXPECT_EQ(shownName(row), QStringLiteral("Reading"));

  // Renamed elsewhere, for instance in the learning-action editor.
  action->setName(QStringLiteral("Reading aloud"));
  EXPECT_EQ(shownName(row), QStringLiteral("Reading aloud"));
  other->setName(QStringLiteral("Spelling"));
  EXPECT_EQ(shownName(row), QStringLiteral("Reading aloud"));

  // Renamed in the row: the action takes the name.
  renameInRow(row, QStringLiteral("Listening"));
  EXPECT_EQ(action->getName(), QStringLiteral("Listening"));
  EXPECT_EQ(shownName(row), QStringLiteral("Listening"));
  EXPECT_EQ(row.getLearningAction(), action.get());
}

TEST(TvsQLearningActionItemWidgetTest, RowWithoutActionShowsNothingAndRenamesNothing)
{
  TvsQLearningActionItemWidget row(nullptr, nullptr);
  row.show();
  EXPECT_EQ(shownName(row), QString());
  renameInRow(row, QStringLiteral("Anything"));
  EXPECT_EQ(row.getLearningAction(), nullptr);
}

// The data model deletes a working copy whose action left the server; the row outlives it.
TEST(TvsQLearningActionItemWidgetTest, ForgetsAnActionThatIsDeleted)
{
  auto action = makeAction(cFirstId, QStringLiteral("Reading"));
  TvsQLearningActionItemWidget row(action.get(), nullptr);
  row.show();
  action.reset();
  EXPECT_EQ(row.getLearningAction(), nullptr);
  EXPECT_EQ(shownName(row), QStringLiteral("Reading"));
  renameInRow(row, QStringLiteral("Listening"));
  EXPECT_EQ(shownName(row), QStringLiteral("Listening"));
}

TEST(TvsQLearningActionItemWidgetTest, DeleteButtonShowsUnderThePointerAndAsksForDeletion)
{
  auto action = makeAction(cFirstId, QStringLiteral("Reading"));
  TvsQLearningActionItemWidget row(action.get(), nullptr);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  QPushButton* button = deleteButton(row);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(button->iconSize(), QSize(29, 29));

  Testing::hover(&row, true);
  EXPECT_TRUE(button->isVisible());
  Testing::hover(&row, false);
  EXPECT_FALSE(button->isVisible());

  QSignalSpy deletions(&row, &TvsQLearningActionItemWidget::deleteLearningActionRequested);
  QSignalSpy edits(&row, &TvsQLearningActionItemWidget::editLearningActionRequested);
  Testing::hover(&row, true);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(deletions.count(), 1);
  EXPECT_EQ(deletions.at(0).at(0).value<TvsQLearningActionItemWidget*>(), &row);
  EXPECT_EQ(edits.count(), 0);
  // The row never removes anything itself.
  EXPECT_EQ(row.getLearningAction(), action.get());

  // A double click on the button, as Qt delivers it (press, release, double click, release),
  // asks once, and opens nothing.
  QTest::mousePress(button, Qt::LeftButton);
  QTest::mouseRelease(button, Qt::LeftButton);
  QTest::mouseDClick(button, Qt::LeftButton);
  QTest::mouseRelease(button, Qt::LeftButton);
  EXPECT_EQ(deletions.count(), 2);
  EXPECT_EQ(edits.count(), 0);
}

TEST(TvsQLearningActionItemWidgetTest, DoubleClickAnywhereAsksOnceToEditTheAction)
{
  auto action = makeAction(cFirstId, QStringLiteral("Reading"));
  TvsQLearningActionItemWidget row(action.get(), nullptr);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  QSignalSpy edits(&row, &TvsQLearningActionItemWidget::editLearningActionRequested);
  QSignalSpy deletions(&row, &TvsQLearningActionItemWidget::deleteLearningActionRequested);

  // On the name's label, inside the row's box.
  QLabel* label = row.findChild<QLabel*>(QStringLiteral("mLabel"));
  QTest::mouseDClick(label, Qt::LeftButton);
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits.at(0).at(0).value<TvsQLearningActionItemWidget*>(), &row);

  // The signal crosses threads: the row's type is known to the meta-type system.
  EXPECT_NE(QMetaType::type("TvsQLearningActionItemWidget*"), QMetaType::UnknownType);

  QTest::mouseDClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(edits.count(), 2);
  EXPECT_EQ(deletions.count(), 0);
}

// The delete button shows while the pointer is on the row. A row that the list moves from
// under a resting pointer hears of no leave: it hides its button itself; one that moves under
// the pointer keeps it.
TEST(TvsQLearningActionItemWidgetTest, RowMovedFromUnderThePointerHidesItsDeleteButton)
{
  auto action = makeAction(cFirstId, QStringLiteral("Reading"));
  QWidget list;
  list.resize(400, 300);
  TvsQLearningActionItemWidget row(action.get(), &list);
  row.setGeometry(0, 0, 400, 50);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (const bool pointerFollows : {true, false}) {
    SCOPED_TRACE(pointerFollows ? "the pointer on the row's new place" : "the pointer left behind");
    row.move(0, 0);
    QCursor::setPos(row.mapToGlobal(QPoint(20, 25)));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&row, &enter);
    ASSERT_TRUE(deleteButton(row)->isVisible());
    if (pointerFollows)
      QCursor::setPos(list.mapToGlobal(QPoint(20, 175)));
    row.move(0, 150);
    EXPECT_EQ(deleteButton(row)->isVisible(), pointerFollows);
  }
}

// Ending a rename hides the name's field and OK button, which held the focus: the focus goes
// back to the name's pencil, where the rename began. Handed on to the next part instead, it
// reached the delete button, shown as if brought there by the keyboard and kept in view after
// the pointer had left, one key press from removing the activity.
TEST(TvsQLearningActionItemWidgetTest, ARenameEndsWithTheFocusOnThePencil)
{
  struct Case
  {
    const char* name;
    bool byKeyboard;    // the pencil reached with Tab and pressed with Space, or clicked
    bool endWithReturn; // Return in the field, or a click on OK
  };
  const Case cases[] = {
      {"clicked, OK clicked", false, false},
      {"clicked, Return", false, true},
      {"from the keyboard, Return", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto action = makeAction(cFirstId, QStringLiteral("Reading"));
    // A field before the row, where the keyboard comes from.
    QWidget window;
    QVBoxLayout layout(&window);
    QLineEdit before;
    TvsQLearningActionItemWidget row(action.get(), nullptr);
    layout.addWidget(&before);
    layout.addWidget(&row);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before.setFocus(Qt::MouseFocusReason);
    QWidget* name = row.findChild<QWidget*>(QStringLiteral("mNameWidget"));
    auto* pencil = name->findChild<QPushButton*>(QStringLiteral("mEditButton"));
    auto* field = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));

    Testing::hover(&row, true);
    if (c.byKeyboard) {
      QTest::keyClick(&before, Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), pencil);
      QTest::keyClick(pencil, Qt::Key_Space);
    } else {
      QTest::mouseClick(pencil, Qt::LeftButton);
    }
    ASSERT_TRUE(field->isVisible());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Reading 2,5"));
    if (c.endWithReturn)
      QTest::keyClick(field, Qt::Key_Return);
    else
      QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    EXPECT_EQ(action->getName(), QStringLiteral("Reading 2,5"));
    EXPECT_EQ(QApplication::focusWidget(), pencil);

    // The delete button stays only for the keyboard that is in the row.
    Testing::hover(&row, false);
    EXPECT_EQ(deleteButton(row)->isVisible(), c.byKeyboard);
  }
}

} // namespace
