#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalSpy>

#include <string>
#include <vector>

using namespace Talvessa;

namespace {

class TvsQCheckableItemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qRegisterMetaType<TvsQCheckableItem*>("TvsQCheckableItem*");
    mItem.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mItem));
  }
  QLabel* label() { return mItem.findChild<QLabel*>(QStringLiteral("mItemLabel")); }
  QPushButton* button(const char* name) { return mItem.findChild<QPushButton*>(QString::fromLatin1(name)); }

  TvsQCheckableItem mItem{QStringLiteral("English"), nullptr};
};

TEST_F(TvsQCheckableItemTest, AClickTogglesTheTickAndOnlyCheckingIsSignalled)
{
  EXPECT_EQ(label()->text(), QStringLiteral("English"));
  EXPECT_EQ(mItem.getName(), QStringLiteral("English"));
  QSignalSpy checked(&mItem, &TvsQCheckableItem::itemChecked);
  QTest::mouseClick(label(), Qt::LeftButton);
  EXPECT_TRUE(mItem.isChecked());
  EXPECT_FALSE(button("mIconButton")->icon().isNull());
  ASSERT_EQ(checked.size(), 1);
  EXPECT_EQ(checked[0][0].value<TvsQCheckableItem*>(), &mItem);

  // Any button counts; unchecking emits nothing.
  QTest::mouseClick(label(), Qt::RightButton);
  EXPECT_FALSE(mItem.isChecked());
  EXPECT_TRUE(button("mIconButton")->icon().isNull());
  EXPECT_EQ(checked.size(), 1);

  mItem.setCheckedState(true);
  EXPECT_TRUE(mItem.isChecked());
  EXPECT_EQ(checked.size(), 1);
}

// A press on the entry that the author takes away before letting go is no click: released
// outside the entry, on the name or on the entry's own room, it ticks nothing.
TEST_F(TvsQCheckableItemTest, AReleaseAwayFromTheEntryTicksNothing)
{
  QSignalSpy checked(&mItem, &TvsQCheckableItem::itemChecked);
  const struct
  {
    const char* where;
    QWidget* pressed;
  } rows[] = {{"on the name", label()}, {"beside the name", &mItem}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    const QPoint inside = row.pressed == label() ? label()->rect().center() : QPoint(2, 2);
    const QPoint outside = row.pressed->mapFrom(&mItem, QPoint(mItem.width() + 40, mItem.height() / 2));
    QTest::mousePress(row.pressed, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(row.pressed, outside);
    QTest::mouseRelease(row.pressed, Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_FALSE(mItem.isChecked());
    EXPECT_EQ(checked.size(), 0);
    // Let go on the entry, the same press ticks it.
    QTest::mousePress(row.pressed, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(row.pressed, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(mItem.isChecked());
    EXPECT_EQ(checked.size(), 1);
    mItem.setCheckedState(false);
    checked.clear();
  }
}

TEST_F(TvsQCheckableItemTest, TheDeleteButtonShowsWhileThePointerIsOverTheEntry)
{
  QPushButton* remove = button("mDeleteButton");
  EXPECT_FALSE(remove->isVisible());
  Testing::hover(&mItem, true);
  EXPECT_TRUE(remove->isVisible());
  QSignalSpy removal(&mItem, &TvsQCheckableItem::removeItemRequested);
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_EQ(removal.size(), 1);
  EXPECT_EQ(removal[0][0].value<TvsQCheckableItem*>(), &mItem);
  Testing::hover(&mItem, false);
  EXPECT_FALSE(remove->isVisible());
  EXPECT_EQ(remove->styleSheet(), QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0); }"));
}

// A quick double click on an entry's delete button, as Qt delivers it: the first press and
// release remove the entry and the list moves the next one up under the pointer, which gets the
// double click and the last release. That entry is neither ticked nor removed, whether its own
// delete button showed under the pointer by then or not.
TEST(TvsQCheckableItemListTest, ADoubleClickOnADeleteButtonRemovesOneEntryAndTicksNone)
{
  using Talvessa::Testing::waitUntil;
  const QStringList values{QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("Greek")};
  for (const bool pointerMoved : {false, true}) {
    SCOPED_TRACE(pointerMoved ? "the pointer moved on the entry below" : "the pointer resting");
    TvsQMetadataWidget list(QStringLiteral("Language"), values, {}, nullptr);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* rows = list.findChild<QListWidget*>(QStringLiteral("mMetadataListWidget"));
    const auto entry = [&](int i) { return qobject_cast<TvsQCheckableItem*>(rows->itemWidget(rows->item(i))); };
    const auto entryAt = [&](const QPoint& global) -> TvsQCheckableItem* {
      for (QWidget* under = list.childAt(list.mapFromGlobal(global)); under != nullptr; under = under->parentWidget())
        if (auto* found = qobject_cast<TvsQCheckableItem*>(under))
          return found;
      return nullptr;
    };

    Testing::hover(entry(0), true);
    auto* remove = entry(0)->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
    const QPoint spot = remove->mapToGlobal(remove->rect().center());
    QTest::mousePress(remove, Qt::LeftButton);
    QTest::mouseRelease(remove, Qt::LeftButton);
    ASSERT_EQ(rows->count(), 2);
    ASSERT_TRUE(waitUntil([&]() { return entryAt(spot) == entry(0); }));
    if (pointerMoved)
      Testing::hover(entry(0), true);
    QWidget* under = list.childAt(list.mapFromGlobal(spot));
    QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(spot));
    QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(spot));

    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(entry(0)->getName(), QStringLiteral("French"));
    EXPECT_FALSE(entry(0)->isChecked());
    EXPECT_FALSE(entry(1)->isChecked());
    // A click of its own still ticks it.
    QTest::mouseClick(entry(0)->findChild<QLabel*>(QStringLiteral("mItemLabel")), Qt::LeftButton);
    EXPECT_TRUE(entry(0)->isChecked());
  }
}

// An author double-clicks a value, on its tick or on its name: the double click ends as the
// single click its first press and release made. Qt hands a widget the first press and release,
// then the double click in place of the second press, and the last release; the test sends them
// so to the widget under the pointer, and through the window as the platform delivers them.
TEST(TvsQCheckableItemListTest, ADoubleClickEndsAsASingleClick)
{
  const QStringList values{QStringLiteral("Basic"), QStringLiteral("Elementary"), QStringLiteral("Advanced")};
  const struct
  {
    const char* what;
    const char* category;
    int clicked;
    // Basic is ticked at the start; the ticks after the double click, in list order.
    std::vector<bool> ticked;
  } cases[] = {
      {"another level: it alone is ticked", "Educational Level", 1, {false, true, false}},
      {"the ticked level: none is", "Educational Level", 0, {false, false, false}},
      {"another language: both are ticked", "Language", 1, {true, true, false}},
      {"the ticked language: it is no longer", "Language", 0, {false, false, false}},
  };
  for (const auto& row : cases)
    for (const char* area : {"mIconButton", "mItemLabel"})
      for (const bool throughWindow : {false, true}) {
        SCOPED_TRACE(std::string(row.what) + ", on " + area + (throughWindow ? ", through the window" : ""));
        TvsQMetadataWidget list(QString::fromLatin1(row.category), values, {QStringLiteral("Basic")}, nullptr);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        auto* rows = list.findChild<QListWidget*>(QStringLiteral("mMetadataListWidget"));
        const auto entry = [&](int i) { return qobject_cast<TvsQCheckableItem*>(rows->itemWidget(rows->item(i))); };
        auto* part = entry(row.clicked)->findChild<QWidget*>(QString::fromLatin1(area));
        ASSERT_NE(part, nullptr);
        ASSERT_NO_FATAL_FAILURE(Testing::doubleClickAt(part, part->rect().center(), throughWindow));
        for (int i = 0; i < rows->count(); ++i)
          EXPECT_EQ(entry(i)->isChecked(), row.ticked[i]) << entry(i)->getName().toStdString();

        // A single click and Space still toggle the value once each.
        QTest::mouseClick(entry(2)->findChild<QLabel*>(QStringLiteral("mItemLabel")), Qt::LeftButton);
        EXPECT_TRUE(entry(2)->isChecked());
        rows->setFocus();
        rows->setCurrentRow(2);
        QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_FALSE(entry(2)->isChecked());
      }
}

TEST_F(TvsQCheckableItemTest, KeepsItsListRow)
{
  QListWidgetItem row;
  EXPECT_EQ(mItem.getListWidgetItem(), nullptr);
  mItem.setListWidgetItem(&row);
  mItem.setListWidgetItem(nullptr);
  EXPECT_EQ(mItem.getListWidgetItem(), &row);
}

} // namespace
