#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/TvsQTextEditDialog.h"

#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTextEdit>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;

namespace {

TEST(TvsQTextEditDialogTest, ReturnsTheTextAsTypedAndLeavesMarkupAlone)
{
  const QString text = QStringLiteral("<b>Line</b> one\nx < y & z");
  TvsQTextEditDialog dialog(text, nullptr);
  EXPECT_EQ(dialog.getText(), text);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
  ModalAnswer answer([](QWidget* modal) {
    QTextEdit* edit = modal->findChild<QTextEdit*>(QStringLiteral("mTextEdit"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" more"));
    Testing::clickStandardButton(modal, QDialogButtonBox::Ok);
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(dialog.getText(), text + QStringLiteral(" more"));

  ModalAnswer cancel([](QWidget* modal) { Testing::clickStandardButton(modal, QDialogButtonBox::Cancel); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(TvsQNotifyDialogTest, ShowsInsideTheParentsTopRightCornerAndHidesFiveSecondsAfterTheLastCall)
{
  QWidget parent;
  parent.setGeometry(100, 100, 800, 600);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  TvsQNotifyDialog notice(&parent);
  notice.popup(QStringLiteral("SUCCESS: first"));
  EXPECT_TRUE(notice.isVisible());
  const QPoint corner = parent.mapToGlobal(parent.rect().topRight());
  EXPECT_EQ(notice.geometry().topRight(), corner + QPoint(-3, 3));
  EXPECT_EQ(notice.size(), QSize(385, 175));

  // A second call restarts the period.
  QTest::qWait(300);
  QElapsedTimer sinceLast;
  sinceLast.start();
  notice.popup(QStringLiteral("SUCCESS: second"));
  EXPECT_EQ(notice.findChild<QLabel*>(QStringLiteral("mNotificationText"))->text(), QStringLiteral("SUCCESS: second"));
  QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), 7000);
  // Coarse timers may fire up to 5 % early.
  EXPECT_GE(sinceLast.elapsed(), 4700);
}

TEST(TvsQNotifyDialogTest, WithoutAParentItStillShows)
{
  TvsQNotifyDialog notice(nullptr);
  notice.popup(QStringLiteral("FAILURE: no parent"));
  EXPECT_TRUE(notice.isVisible());
}

} // namespace
