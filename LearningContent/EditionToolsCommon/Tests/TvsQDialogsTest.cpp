#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/TvsQTextEditDialog.h"

#include "Support/TvsEventLoopWaiting.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTimerEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>

using namespace Talvessa;
using Talvessa::Testing::ModalAnswer;
using Talvessa::Testing::waitUntil;

namespace {

// The notice's parent window shown with that geometry on the screen.
bool shownAt(QWidget& parent, const QRect& geometry)
{
  parent.setGeometry(geometry);
  parent.show();
  return QTest::qWaitForWindowExposed(&parent);
}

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

// OK on a text the author did not touch gives it back as it came, whatever its characters: the
// non-breaking spaces of French punctuation, tabs, a line separator, a last empty line, letters of
// any script. The edit turned non-breaking spaces into plain ones and line separators into line
// breaks. (A paragraph separator, as the edit ends its paragraphs, comes back as a line break.)
TEST(TvsQTextEditDialogTest, AnUntouchedTextComesBackAsItCame)
{
  const QString texts[] = {
      QString::fromUtf8("Qu\u2019est-ce\u00a0? \u00ab\u00a0Moiti\u00e9\u00a0\u00bb"),
      QStringLiteral("Tab\tseparated\tcolumns"),
      QString::fromUtf8("One\u2028line separator"),
      QStringLiteral("Ends with a line break\n"),
      QStringLiteral("\n\nStarts with two"),
      QString::fromUtf8(
          "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u00b7 \u5206\u6570 \u00b7 \u0643\u0633\u0648\u0631"),
      QString(),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    TvsQTextEditDialog dialog(text, nullptr);
    ModalAnswer ok([](QWidget* modal) { Testing::clickStandardButton(modal, QDialogButtonBox::Ok); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.getText().toStdU32String(), text.toStdU32String());
  }
}

// The timers the event dispatcher holds for the object.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
  return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// The hide period is the notice's one timer, read from the event dispatcher rather than
// waited for; its firing is delivered as the dispatcher would deliver it.
TEST(TvsQNotifyDialogTest, ShowsInsideTheParentsTopRightCornerAndHidesFiveSecondsAfterTheLastCall)
{
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, QRect(20, 20, 600, 400)));
  TvsQNotifyDialog notice(&parent);
  notice.popup(QStringLiteral("SUCCESS: first"));
  EXPECT_TRUE(notice.isVisible());
  const QPoint corner = parent.mapToGlobal(parent.rect().topRight());
  EXPECT_EQ(notice.geometry().topRight(), corner + QPoint(-3, 3));
  EXPECT_EQ(notice.size(), QSize(385, 175));
  const QList<QAbstractEventDispatcher::TimerInfo> first = timersOf(&notice);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(first[0].interval, 5000);
  EXPECT_EQ(first[0].timerType, Qt::CoarseTimer);

  // A second call restarts the period: once part of it has passed (a coarse timer may be set
  // up to 5 % short), the new call's timer has more than that part left.
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_TRUE(waitUntil([&]() { return dispatcher->remainingTime(first[0].timerId) < 4500; }));
  notice.popup(QStringLiteral("SUCCESS: second"));
  EXPECT_EQ(notice.findChild<QLabel*>(QStringLiteral("mNotificationText"))->text(), QStringLiteral("SUCCESS: second"));
  const QList<QAbstractEventDispatcher::TimerInfo> second = timersOf(&notice);
  ASSERT_EQ(second.size(), 1) << "the first timer is gone";
  EXPECT_EQ(second[0].interval, 5000);
  EXPECT_GT(dispatcher->remainingTime(second[0].timerId), 4500);
  EXPECT_TRUE(notice.isVisible());

  // Its firing hides the notice and ends the timer.
  QTimerEvent fired(second[0].timerId);
  QCoreApplication::sendEvent(&notice, &fired);
  EXPECT_FALSE(notice.isVisible());
  EXPECT_TRUE(timersOf(&notice).isEmpty());
}

// A notice that stays hides on no timer, and replaces a short-lived one's pending timer.
TEST(TvsQNotifyDialogTest, ANoticeThatStaysEndsThePendingHideTimer)
{
  TvsQNotifyDialog notice(nullptr);
  notice.popup(QStringLiteral("SUCCESS: short-lived"));
  ASSERT_EQ(timersOf(&notice).size(), 1);
  notice.popup(QStringLiteral("FAILURE: stays"), true);
  EXPECT_TRUE(notice.staysUntilClosed());
  EXPECT_TRUE(timersOf(&notice).isEmpty());
  EXPECT_TRUE(notice.isVisible());
}

// A notice that comes while the author answers a modal dialog would lie over it (hiding its
// buttons) and cannot take a click: it shows below the dialog, and returns to its corner once
// the dialog is gone.
TEST(TvsQNotifyDialogTest, ANoticeKeepsClearOfAModalDialog)
{
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, QRect(20, 20, 760, 560)));
  TvsQNotifyDialog notice(&parent);
  const QPoint corner = parent.mapToGlobal(parent.rect().topRight()) + QPoint(-3, 3);
  {
    QDialog dialog(&parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setGeometry(corner.x() - 300, corner.y(), 300, 120);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    notice.popup(QStringLiteral("FAILURE: the content could not be read"), true);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_FALSE(notice.frameGeometry().intersects(dialog.frameGeometry()));
    EXPECT_EQ(notice.geometry().right(), corner.x());
  }
  notice.popup(QStringLiteral("SUCCESS: saved"));
  EXPECT_EQ(notice.geometry().topRight(), corner);
}

// A notice that stays while a modal dialog is up (the open dialog's list could not be read)
// closes with its Close button at once: the author need not end the dialog first. Once the
// dialog is gone, the next notice is its owner's window's again.
TEST(TvsQNotifyDialogTest, ANoticeThatStaysClosesUnderAModalDialog)
{
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, QRect(20, 20, 760, 560)));
  TvsQNotifyDialog notice(&parent);
  auto* close = notice.findChild<QPushButton*>(QStringLiteral("mCloseButton"));
  ASSERT_NE(close, nullptr);
  // Through the notice's window, as the window system delivers a click: the way a modal
  // dialog keeps clicks from the windows it blocks.
  const auto clickClose = [&]() {
    QTest::mouseClick(notice.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      close->mapTo(&notice, close->rect().center()));
  };
  for (Qt::WindowModality modality : {Qt::ApplicationModal, Qt::WindowModal}) {
    SCOPED_TRACE(int(modality));
    {
      QDialog dialog(&parent);
      dialog.setWindowModality(modality);
      dialog.setGeometry(100, 100, 300, 120);
      dialog.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      notice.popup(QStringLiteral("FAILURE: the content could not be read"), true);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
      ASSERT_TRUE(close->isVisible());
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      clickClose();
      EXPECT_FALSE(notice.isVisible());
      EXPECT_TRUE(dialog.isVisible());
      // The keyboard stays where the author was typing.
      EXPECT_EQ(QApplication::activeWindow(), &dialog);
      // Shown again and left open: the dialog goes first.
      notice.popup(QStringLiteral("FAILURE: the content could not be read"), true);
    }
    ASSERT_TRUE(notice.isVisible());
    notice.popup(QStringLiteral("FAILURE: the content could not be saved"), true);
    EXPECT_EQ(notice.windowHandle()->transientParent(), parent.windowHandle());
    clickClose();
    EXPECT_FALSE(notice.isVisible());
  }
}

// A window moved partly past the screen's edge, or narrower than the notice at its left edge,
// still gets its notice whole on the screen, as near its corner as the screen allows.
struct NoticeWindow
{
  const char* name;
  QRect geometry; // relative to the screen's available area
};

class TvsQNotifyDialogPlacementTest : public ::testing::TestWithParam<NoticeWindow>
{
};

TEST_P(TvsQNotifyDialogPlacementTest, TheNoticeShowsWholeOnTheScreen)
{
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, GetParam().geometry.translated(room.topLeft())));
  TvsQNotifyDialog notice(&parent);
  notice.popup(QStringLiteral("SUCCESS: saved"));
  EXPECT_TRUE(room.contains(notice.frameGeometry())) << GetParam().name;
  EXPECT_EQ(notice.size(), QSize(385, 175));
  const QPoint corner = parent.mapToGlobal(parent.rect().topRight()) + QPoint(-3, 3);
  if (room.contains(corner) && corner.x() - room.left() + 1 >= notice.width()) {
    EXPECT_EQ(notice.geometry().topRight(), corner) << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, TvsQNotifyDialogPlacementTest,
                         ::testing::Values(NoticeWindow{"Inside", QRect(40, 40, 500, 400)},
                                           NoticeWindow{"PastTheRightEdge", QRect(600, 40, 900, 400)},
                                           NoticeWindow{"NarrowAtTheLeftEdge", QRect(0, 40, 200, 300)},
                                           NoticeWindow{"PastTheLeftEdge", QRect(-300, 40, 400, 300)}),
                         [](const ::testing::TestParamInfo<NoticeWindow>& info) {
                           return std::string(info.param.name);
                         });

// A message longer than the notice's lines (a server's reason for a failure) makes the notice
// taller; it keeps its width, and every line of the text shows.
TEST(TvsQNotifyDialogTest, ALongMessageShowsAllItsLines)
{
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, QRect(20, 20, 600, 400)));
  TvsQNotifyDialog notice(&parent);
  QString text = QStringLiteral("FAILURE:");
  for (int word = 0; word < 80; ++word)
    text += QStringLiteral(" reason%1").arg(word);
  notice.popup(text);
  QLabel* label = notice.findChild<QLabel*>(QStringLiteral("mNotificationText"));
  ASSERT_TRUE(waitUntil([&]() { return label->isVisible(); }));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(notice.width(), 385);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_GT(notice.height(), 175);

  // A short one afterwards returns the notice to its own size.
  notice.popup(QStringLiteral("SUCCESS: saved"));
  EXPECT_EQ(notice.size(), QSize(385, 175));
}

// A word longer than the notice is wide (the path of a file that could not be written) does
// not wrap: the notice widens to hold it, and the text stays as the editor gave it. A word
// wider than the screen (a path deep in long folder names) breaks between its characters,
// which show unchanged, every line within the notice and the notice within the screen.
TEST(TvsQNotifyDialogTest, ALongWordWidensTheNoticeAsFarAsTheScreenThenBreaks)
{
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, room.adjusted(20, 20, -20, -20)));
  TvsQNotifyDialog notice(&parent);
  QLabel* label = notice.findChild<QLabel*>(QStringLiteral("mNotificationText"));
  struct Case
  {
    const char* what;
    QString path;
    bool fitsTheScreen;
  };
  const Case cases[] = {
      {"a path narrower than the screen",
       QStringLiteral("/home/author/Documents/Talvessa/Learning-Scenarios/fractions-for-beginners.graphson"), true},
      {"a path wider than the screen",
       QStringLiteral("/tmp/") + QString(room.width() / 4, QLatin1Char('y')) + QStringLiteral("/Fractions/") +
           QString(room.width() / 8, QChar(0x00E9)) + QStringLiteral("/notes.txt"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text =
        QStringLiteral("FAILURE: Fractions has not been saved to %1 (the folder is read-only)").arg(c.path);
    ASSERT_EQ(label->fontMetrics().horizontalAdvance(c.path) < room.width(), c.fitsTheScreen);
    notice.popup(text);
    ASSERT_TRUE(waitUntil([&]() { return label->isVisible(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);
    EXPECT_EQ(label->text() == text, c.fitsTheScreen);
    // No piece between two places where a line may break is wider than the label.
    const QString shown = label->text();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    int widest = 0;
    for (int start = 0, end = breaks.toNextBoundary(); end > 0; start = end, end = breaks.toNextBoundary())
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(shown.mid(start, end - start).trimmed()));
    EXPECT_LE(widest, label->contentsRect().width());
    if (c.fitsTheScreen) {
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(c.path));
    }
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_TRUE(room.contains(notice.frameGeometry()));
    if (c.fitsTheScreen) {
      EXPECT_EQ(notice.geometry().topRight(), parent.mapToGlobal(parent.rect().topRight()) + QPoint(-3, 3));
    }
  }
  notice.hide();
}

// A message too long for the screen at the notice's width (a save of many elements that the
// server refused, one reason each) widens the notice rather than running past the screen's
// bottom: the whole notice, its Close button and every line of its text show.
TEST(TvsQNotifyDialogTest, AMessageTooLongForTheScreenWidensTheNotice)
{
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget parent;
  ASSERT_TRUE(shownAt(parent, room.adjusted(20, 20, -20, -20)));
  TvsQNotifyDialog notice(&parent);
  QLabel* label = notice.findChild<QLabel*>(QStringLiteral("mNotificationText"));
  auto* close = notice.findChild<QPushButton*>(QStringLiteral("mCloseButton"));
  ASSERT_TRUE(label && close);
  const int lineHeight = label->fontMetrics().lineSpacing();
  struct Row
  {
    const char* what;
    int failures;
    bool wholeText; // whether the screen can show all of the text at some width
  };
  // Lines of the notice's own width: about one failure each.
  const Row rows[] = {{"lines for half the screen", room.height() / lineHeight / 2, true},
                      {"lines for twice the screen", 2 * room.height() / lineHeight, true},
                      {"lines for five times the screen", 5 * room.height() / lineHeight, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QStringList failures;
    for (int i = 0; i < row.failures; ++i)
      failures.append(QStringLiteral("Activity %1 (Connection refused)").arg(i + 1));
    const QString text = QStringLiteral("Save Everything: %1 elements not saved on server: %2")
                             .arg(row.failures)
                             .arg(failures.join("; "));
    notice.popup(text, true);
    ASSERT_TRUE(waitUntil([&]() { return label->isVisible(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(room.contains(notice.frameGeometry()))
        << notice.frameGeometry().height() << " pixels high on a screen of " << room.height();
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(notice.rect().contains(close->geometry()));
    if (row.wholeText) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
  }
  notice.hide();
}

TEST(TvsQNotifyDialogTest, WithoutAParentItStillShows)
{
  TvsQNotifyDialog notice(nullptr);
  notice.popup(QStringLiteral("FAILURE: no parent"));
  EXPECT_TRUE(notice.isVisible());
}

} // namespace
