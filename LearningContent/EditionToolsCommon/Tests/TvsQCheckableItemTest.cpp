#include "EditionToolsCommon/TvsQCheckableItem.h"

#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalSpy>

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

TEST_F(TvsQCheckableItemTest, KeepsItsListRow)
{
  QListWidgetItem row;
  EXPECT_EQ(mItem.getListWidgetItem(), nullptr);
  mItem.setListWidgetItem(&row);
  mItem.setListWidgetItem(nullptr);
  EXPECT_EQ(mItem.getListWidgetItem(), &row);
}

} // namespace
