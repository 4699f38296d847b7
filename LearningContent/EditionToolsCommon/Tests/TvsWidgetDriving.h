#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <functional>
#include <memory>
#include <string>

namespace Talvessa {
namespace Testing {

// Answers the next modal widget as a user would: once a modal widget is active, calls
// `answer` with it (which presses its buttons or types into it). `shown` tells afterwards
// whether one appeared. Polls from the event loop that the modal run starts.
class ModalAnswer
{
public:
  // With a class name, only a modal widget of that class is answered.
  explicit ModalAnswer(std::function<void(QWidget*)> answer, const char* className = nullptr)
    : mAnswer(std::move(answer))
    , mClassName(className)
  {
    QTimer::singleShot(0, mGuard.get(), [this]() { poll(); });
  }

  bool shown() const { return mShown; }

private:
  void poll()
  {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || (mClassName != nullptr && !modal->inherits(mClassName))) {
      QTimer::singleShot(5, mGuard.get(), [this]() { poll(); });
      return;
    }
    mShown = true;
    mAnswer(modal);
  }

  std::function<void(QWidget*)> mAnswer;
  const char* mClassName;
  bool mShown = false;
  // Ends the polling when the answer goes out of scope.
  std::unique_ptr<QObject> mGuard = std::make_unique<QObject>();
};

// The translations of the modules a test names, in one language of the application, installed
// for the life of the object: speak loads "<folder><module>_<language>.qm" for each module (a
// fatal failure when one is missing), nothing for English.
class SpokenLanguage
{
public:
  SpokenLanguage() = default;
  SpokenLanguage(const SpokenLanguage&) = delete;
  SpokenLanguage& operator=(const SpokenLanguage&) = delete;
  ~SpokenLanguage()
  {
    for (const auto& translator : mTranslators)
      QCoreApplication::removeTranslator(translator.get());
  }

  void speak(const QString& folder, const QString& language, std::initializer_list<const char*> modules)
  {
    if (language == QLatin1String("English"))
      return;
    for (const char* module : modules) {
      auto translator = std::make_unique<QTranslator>();
      ASSERT_TRUE(
          translator->load(folder + QLatin1String(module) + QLatin1Char('_') + language + QStringLiteral(".qm")))
          << module;
      QCoreApplication::installTranslator(translator.get());
      mTranslators.push_back(std::move(translator));
    }
  }

private:
  std::vector<std::unique_ptr<QTranslator>> mTranslators;
};

// A button's or tab's text as it shows: "&&" shows "&", a lone "&" marks the next character as
// the shortcut and does not show.
inline QString shownButtonText(const QString& text)
{
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size())
      ++i;
    shown.append(text[i]);
  }
  return shown;
}

// Clicks the button with that text (mnemonic marks ignored).
inline void clickButton(QWidget* dialog, const QString& text)
{
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (button->text().remove(QLatin1Char('&')) == text) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

// Types the path into a file dialog's name field and confirms it, as a user would.
inline void answerFileDialog(QWidget* modal, const QString& path)
{
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClicks(field, path);
  // The completer's list may have opened while typing.
  if (QWidget* popup = QApplication::activePopupWidget())
    popup->close();
  QTest::keyClick(field, Qt::Key_Return);
}

// Clicks a button that asks for a file to save to, types the path into the file dialog and
// answers Yes when the dialog asks whether to replace the file there, as a user would.
inline void saveThroughFileDialog(QAbstractButton* button, const QString& path)
{
  ASSERT_NE(button, nullptr);
  const bool exists = QFileInfo::exists(path);
  ModalAnswer replace([](QWidget* modal) { clickButton(modal, QStringLiteral("Yes")); }, "QMessageBox");
  {
    ModalAnswer typed([&path](QWidget* modal) { answerFileDialog(modal, path); }, "QFileDialog");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(typed.shown());
  }
  EXPECT_EQ(replace.shown(), exists);
}

// Makes the saved file at `path` read-only, with its folder refusing new files, and saves to it
// again through `save`: the save fails and the file keeps its bytes.
inline void saveIntoReadOnlyFile(const QString& folder, const QString& path, const std::function<void()>& save)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  file.close();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
    ASSERT_TRUE(refusing.refuses());
    save();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), kept);
}

inline void clickStandardButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    if (QAbstractButton* button = box->button(which)) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no standard button " << which;
}

// Moves the window so that the viewport reaches `beyond` past the bottom-right corner of its
// screen, where menus and tips open inward; answers the screen's geometry.
inline QRect reachPastTheScreensCorner(QWidget* window, const QWidget* viewport, const QPoint& beyond)
{
  const QRect screen = viewport->screen()->geometry();
  window->move(window->pos() + screen.bottomRight() + beyond - viewport->mapToGlobal(viewport->rect().bottomRight()));
  QTest::qWait(20);
  return screen;
}

// The widget's height once its layouts have settled: the same over three turns of the event
// loop, 10 ms apart (thirty seconds at most), however long the layouts take on a loaded machine.
inline int settledHeight(const QWidget* widget)
{
  int height = -1;
  QElapsedTimer waited;
  waited.start();
  for (int same = 0; same < 3 && waited.elapsed() < 30000;) {
    QTest::qWait(10);
    same = widget->height() == height ? same + 1 : 0;
    height = widget->height();
  }
  return height;
}

// What the author reads in a tooltip: its text, or what its HTML shows when Qt takes it for
// rich text (as it does any tooltip that looks like HTML).
inline QString shownToolTip(const QString& toolTip)
{
  return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
}

// What the author reads in a label: its text, or what its HTML shows when the label takes it
// for rich text; the zero-width spaces that let a long word break show nothing.
inline QString shownText(const QLabel* label)
{
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  return (rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text()).remove(QChar(0x200B));
}

// The labels of a window that show part of their text: a line wider than the label, or wrapped
// lines taller than it. A label whose tip holds its whole text shortens it on purpose.
inline QStringList cutLabels(QWidget* window)
{
  QStringList cut;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // A label that names the field it leads to shows its shortcut's mark as an underline.
    const QString text = label->buddy() != nullptr ? shownButtonText(shownText(label)) : shownText(label);
    if (!label->isVisible() || text.isEmpty() || shownToolTip(label->toolTip()) == text)
      continue;
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    bool whole = true;
    if (label->wordWrap()) {
      // The height a label needs is asked for its whole width: it takes its margins off itself.
      whole = label->heightForWidth(label->width()) <= label->height() || label->sizeHint().height() <= room.height();
    } else {
      for (const QString& line : text.split(QLatin1Char('\n')))
        whole = whole && metrics.horizontalAdvance(line) <= room.width();
      whole = whole && metrics.height() * (text.count(QLatin1Char('\n')) + 1) <= room.height() + 1;
    }
    if (!whole)
      cut.append(label->objectName() + QStringLiteral(": ") + text);
  }
  return cut;
}

// The pointer comes to rest at `local` in the widget without moving in it, as when a dialog
// closes over the widget: the widget learns that the pointer is over it, and gets no move.
inline void restPointerOver(QWidget* widget, const QPoint& local)
{
  struct SwallowMoves : QObject
  {
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MouseMove; }
  } swallow;
  QCoreApplication::instance()->installEventFilter(&swallow);
  QCursor::setPos(widget->mapToGlobal(local));
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&swallow);
  for (QWidget* under = widget; under != nullptr; under = under->parentWidget())
    under->setAttribute(Qt::WA_UnderMouse, true);
}

// A double click at `local` in the widget, delivered as Qt gives it to widgets: a press and a
// release, the double click in place of the second press, and the last release. Through the
// window the platform's events go through Qt's own double-click detection and its choice of
// the widget under the pointer; otherwise they go to the widget under that point.
inline void doubleClickAt(QWidget* widget, const QPoint& local, bool throughWindow)
{
  QWidget* window = widget->window();
  const QPoint inWindow = widget->mapTo(window, local);
  if (throughWindow) {
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    return;
  }
  QWidget* under = window->childAt(inWindow);
  ASSERT_NE(under, nullptr);
  const QPoint at = under->mapFrom(window, inWindow);
  QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(under, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, at);
}

// The pointer entering or leaving a widget.
inline void hover(QWidget* widget, bool enter)
{
  if (enter) {
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, widget->mapTo(widget->window(), centre.toPoint()), widget->mapToGlobal(centre.toPoint()));
    QCoreApplication::sendEvent(widget, &event);
  } else {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  }
}

// Qt's tool tip label while it shows, a window of its own; null when none shows.
inline QWidget* shownToolTip()
{
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->inherits("QTipLabel"))
      return window;
  return nullptr;
}

// A tool tip shows `text` beginning at the global point, or as near it as the screen's right edge
// lets, just below or above the point.
inline void expectToolTipAt(const QPoint& global, const QString& text)
{
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), text);
  const QWidget* tip = shownToolTip();
  ASSERT_NE(tip, nullptr);
  const QRect shown = tip->frameGeometry();
  const QRect screen = tip->screen()->geometry();
  const std::string at = std::to_string(shown.x()) + "," + std::to_string(shown.y()) + " " +
                         std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + " for " +
                         std::to_string(global.x()) + "," + std::to_string(global.y());
  EXPECT_TRUE(screen.contains(shown)) << at;
  const int left = std::max(screen.left(), std::min(global.x() + 2, screen.right() + 1 - shown.width()));
  EXPECT_LE(std::abs(shown.left() - left), 2) << at;
  const int y = std::max(screen.top(), std::min(global.y(), screen.bottom()));
  EXPECT_LE(std::abs(shown.center().y() - y), shown.height() + 40) << at;
}

// The author clicks a help button, the pointer resting on it: its help shows at once and stays,
// beside the button. A tip over the button comes under the pointer, which then leaves the
// button for the tip, and Qt hides the tip as soon as it shows: the author sees nothing.
inline void expectHelpShownOnClick(QAbstractButton* help)
{
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible());
  ASSERT_FALSE(help->toolTip().isEmpty());
  const QRect button(help->mapToGlobal(QPoint(0, 0)), help->size());
  ASSERT_TRUE(help->screen()->geometry().contains(button)) << "the button is on the screen, where the author sees it";
  QToolTip::hideText();
  QTest::mouseMove(help);
  QTest::mouseClick(help, Qt::LeftButton);
  QElapsedTimer waited;
  waited.start();
  while (!QToolTip::isVisible() && waited.elapsed() < 30000)
    QTest::qWait(10);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), help->toolTip());
  const QWidget* tip = shownToolTip();
  ASSERT_NE(tip, nullptr);
  const QRect shown = tip->frameGeometry();
  EXPECT_FALSE(shown.intersects(button)) << "the tip at " << shown.x() << "," << shown.y() << " " << shown.width()
                                         << "x" << shown.height() << " covers the button at " << button.x() << ","
                                         << button.y();
  // Beside the button: its top at most a line below the button's bottom.
  EXPECT_LE(std::abs(shown.top() - button.bottom()), 40) << shown.top() << " for " << button.bottom();
  QTest::qWait(300);
  EXPECT_TRUE(QToolTip::isVisible()) << "the tip stays while the pointer rests";
  QToolTip::hideText();
}

// What was sent to a test content server other than reads, as "METHOD path" lines.
template <class Server> QStringList writesTo(const Server& server)
{
  QStringList lines;
  for (const auto& request : server.requests())
    if (request.method != "GET")
      lines.append(QString::fromUtf8(request.method + ' ' + request.path));
  return lines;
}

// An editor with nothing unsaved, as its author finds it: closing it asks nothing, and a save
// sends nothing to the server.
template <class Editor, class Server> void expectNothingToSave(Editor& editor, Server& server)
{
  bool asked = false;
  ModalAnswer answer([&](QWidget* modal) {
    asked = true;
    QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel), Qt::LeftButton);
  });
  EXPECT_TRUE(editor.closeRequested());
  EXPECT_FALSE(asked);
  server.clearRequests();
  editor.save();
  QTest::qWait(50);
  EXPECT_EQ(writesTo(server), QStringList());
}

} // namespace Testing
} // namespace Talvessa
