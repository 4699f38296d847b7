// The program as an author runs it: started with a "TalvessaCWB:" argument against the
// content server program (through a relay that records every request), logged in with the
// keyboard, driven with the mouse, its main window photographed into the build folder.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsCWBProgramRun.h"
#include "TvsRecordingRelay.h"
#include "TvsX11Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>
#include <memory>

using namespace Talvessa;
using Talvessa::Testing::TvsCWBProgramRun;
using Talvessa::Testing::TvsRecordingRelay;

namespace {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("e2e-pa55word");
const QString cGraphId = QStringLiteral("5a0000000000000000000001");

// Where a widget of a main widget laid out at `size` sits, from a copy of the main widget
// built in this process: the program's window shows its main widget over the whole window.
QPoint centreOfMainWidgetChild(const QSize& size, bool tabBarVisible, const char* name)
{
  TvsQCWBMainWidget copy(nullptr);
  copy.setTabBarVisible(tabBarVisible);
  copy.resize(size);
  copy.show();
  QApplication::processEvents();
  const QWidget* child = copy.findChild<QWidget*>(QLatin1String(name));
  return child ? child->mapTo(&copy, child->rect().center()) : QPoint();
}

// Where the name of the graph editor's element is edited (its edit and OK buttons) and where
// "Save Everything (server)" is, in a main widget of that size with one graph editor open, and
// how the edit button looks while the name shows and the OK button while it is edited.
struct GraphEditorPoints
{
  QPoint edit;
  QPoint ok;
  QPoint save;
  QPoint open; // the editor's "Open ... from the cloud." button
  QImage editLook;
  QImage okLook;
};

// The few pixels around a point, where a button's face is.
QImage patchAround(const QImage& image, const QPoint& point)
{
  const int half = 4;
  return image.copy(QRect(point - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1)))
      .convertToFormat(QImage::Format_RGB32);
}

// Nearly every pixel of two patches alike: the program draws through the X server what this
// process drew into an image, and anti-aliased edges may round apart.
bool looksAlike(const QImage& a, const QImage& b)
{
  if (a.isNull() || a.size() != b.size())
    return false;
  int alike = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      alike += std::abs(qRed(p) - qRed(q)) <= 24 && std::abs(qGreen(p) - qGreen(q)) <= 24 &&
               std::abs(qBlue(p) - qBlue(q)) <= 24;
    }
  return alike * 10 >= a.width() * a.height() * 9;
}

// Logs in to the server as the program does; the token and the user path, or empty.
QPair<QString, QString> logIn(const TvsContentServerProcess& server)
{
  const QJsonObject answer = server.logIn();
  return {answer.value(QStringLiteral("user_token")).toString(), answer.value(QStringLiteral("user_path")).toString()};
}

// The copy shows the same graph from the same server as the program does.
bool locateGraphEditorPoints(const TvsContentServerProcess& server, const QSize& size, GraphEditorPoints& points)
{
  TvsQNetworkRequestHandler handler;
  handler.initialize();
  const QPair<QString, QString> credentials = logIn(server);
  handler.setAuthCredentials(credentials.first, credentials.second);
  TvsOpenApiRequestBuilder builder;
  builder.setServerUrl(server.getServerUrl("lg"), DT_LEARNING_GRAPH);
  builder.setServerUrl(server.getServerUrl("sla"), DT_SMART_LEARNING_ATOM);
  builder.setServerUrl(server.getServerUrl("la"), DT_LEARNING_ACTION);
  builder.setServerUrl(server.getServerUrl("lm"), DT_LEARNING_MATERIAL);
  bool found = false;
  {
    TvsQLearningContentDataModel model(&handler, &builder);
    TvsQCWBMainWidget copy(&model);
    copy.resize(size);
    copy.show();
    copy.openLearningGraphEditor(cGraphId);
    copy.setTabBarVisible(true);
    // The graph has come from the server and the editor shows its name, with the edit button.
    auto nameLabel = [&copy]() { return copy.findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget")); };
    auto editButton = [&nameLabel]() {
      TvsQEditableLabelWidget* label = nameLabel();
      return label != nullptr ? label->findChild<QWidget*>(QStringLiteral("mEditButton")) : nullptr;
    };
    Talvessa::Testing::waitUntil([&] {
      QWidget* button = editButton();
      return model.getStore<TvsQLearningGraph>()->hasBaseElement(cGraphId) && button != nullptr && button->isVisible();
    });
    // The reply's layout requests are handled by the event loop's next round.
    QApplication::processEvents();
    auto* label = nameLabel();
    QWidget* edit = editButton();
    if (!edit || !edit->isVisible())
      ADD_FAILURE() << "no visible edit button for the graph's name (label " << (label != nullptr) << ")";
    QWidget* save = copy.findChild<QWidget*>(QStringLiteral("mSaveEverythingButton"));
    if (edit && save) {
      points.edit = edit->mapTo(&copy, edit->rect().center());
      points.save = save->mapTo(&copy, save->rect().center());
      if (QWidget* open = copy.findChild<QWidget*>(QStringLiteral("mOpenButton")))
        points.open = open->mapTo(&copy, open->rect().center());
      points.editLook = patchAround(copy.grab().toImage(), points.edit);
      QTest::mouseClick(edit, Qt::LeftButton);
      QApplication::processEvents();
      QWidget* ok = label->findChild<QWidget*>(QStringLiteral("mOkButton"));
      if (!ok || !ok->isVisible())
        ADD_FAILURE() << "the OK button of the graph's name does not show";
      if (ok && ok->isVisible()) {
        points.ok = ok->mapTo(&copy, ok->rect().center());
        points.okLook = patchAround(copy.grab().toImage(), points.ok);
        found = true;
      }
    }
    copy.closeAllTabs();
  }
  handler.finalize();
  return found;
}

// While it lives, this process shows its widgets with the style sheet the program generated
// (the copies above then lay out as the program's window does).
class ProgramStyle
{
public:
  explicit ProgramStyle(const TvsCWBProgramRun& program)
  {
    QFile sheet(program.appDataFolder() + QStringLiteral("/Talvessa/Style/generated.qss"));
    if (sheet.open(QIODevice::ReadOnly))
      qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  }
  ~ProgramStyle() { qApp->setStyleSheet(QString()); }
  ProgramStyle(const ProgramStyle&) = delete;
  ProgramStyle& operator=(const ProgramStyle&) = delete;
};

class ContentWorkbenchEndToEndTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QString reason;
    if (!TvsCWBProgramRun::canRun(reason))
      GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(mData.isValid());
    mServer.reset(new TvsContentServerProcess(mData.path(), cUser, cPassword));
    ASSERT_TRUE(mServer->start());
    mRelay.reset(new TvsRecordingRelay(mServer->getPort()));
    ASSERT_NE(mRelay->begin(), 0);
    ASSERT_TRUE(mProgram.prepare(mRelay->getBaseUrl()));
  }

  // Starts the program with the argument and logs in; the main window, or empty.
  QString startAndLogIn(const QStringList& arguments) { return mProgram.startAndLogIn(arguments, cUser, cPassword); }

  QList<TvsRecordingRelay::Request> requestsOf(const QByteArray& method) const
  {
    QList<TvsRecordingRelay::Request> found;
    for (const TvsRecordingRelay::Request& request : mRelay->getRequests())
      if (request.method == method)
        found.append(request);
    return found;
  }

  // Waits until the program's window shows `look` around the point (or, with `shown` false,
  // until it no longer does), the pointer kept off it (a hovered button looks otherwise);
  // false when that did not come within the bound.
  bool waitForLook(const QString& window, const QPoint& point, const QImage& look, bool shown = true)
  {
    mProgram.movePointer(window, QPoint(1, 1));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && mProgram.isRunning()) {
      if (looksAlike(patchAround(Talvessa::Testing::windowImage(window), point), look) == shown)
        return true;
      QThread::msleep(20);
    }
    return false;
  }

  // Opens the program on the graph, logs in and renames the graph in its editor, unsaved;
  // the main window, or empty after a failure.
  QString startAndRenameTheGraph(const QString& name, GraphEditorPoints* located = nullptr)
  {
    const QString window =
        startAndLogIn({QStringLiteral("USE_DEVELOP"), QStringLiteral("TalvessaCWB:/?editor=LG&id=") + cGraphId});
    if (window.isEmpty()) {
      ADD_FAILURE() << "no main window: " << mProgram.output().constData();
      return QString();
    }
    const QRect geometry = mProgram.geometry(window);
    const ProgramStyle style(mProgram);
    GraphEditorPoints points;
    if (!locateGraphEditorPoints(*mServer, geometry.size(), points) ||
        !waitForLook(window, points.edit, points.editLook)) {
      ADD_FAILURE() << "the graph's name does not show: " << mProgram.output().constData();
      return QString();
    }
    mProgram.click(window, points.edit);
    if (!waitForLook(window, points.ok, points.okLook)) {
      ADD_FAILURE() << "the name is not being edited";
      return QString();
    }
    mProgram.key(QStringLiteral("ctrl+a"));
    mProgram.type(name);
    mProgram.click(window, points.ok);
    if (!waitForLook(window, points.ok, points.okLook, false)) {
      ADD_FAILURE() << "the name's edit did not end";
      return QString();
    }
    if (located != nullptr)
      *located = points;
    return window;
  }

  // Asks the window to close, as a window manager does, and answers the question that comes
  // with the key; false when no question came.
  bool closeAndAnswer(const QString& window, const QString& key)
  {
    const QStringList before = mProgram.visibleWindows();
    if (!Talvessa::Testing::requestWindowClose(window))
      return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && mProgram.isRunning()) {
      for (const QString& shown : mProgram.visibleWindows())
        if (!before.contains(shown)) {
          mProgram.focus(shown);
          mProgram.key(key);
          return true;
        }
      QThread::msleep(20);
    }
    return false;
  }

  void closeAndExpectSuccess(const QString& window)
  {
    EXPECT_TRUE(Talvessa::Testing::requestWindowClose(window));
    EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
    const QByteArray output = mProgram.output() + mServer->getOutput();
    EXPECT_FALSE(output.contains(cPassword.toUtf8()));
  }

  QTemporaryDir mData;
  std::unique_ptr<TvsContentServerProcess> mServer;
  std::unique_ptr<TvsRecordingRelay> mRelay;
  TvsCWBProgramRun mProgram;
};

TEST_F(ContentWorkbenchEndToEndTest, WithoutAnEditorArgumentTheWindowOpensOnTheWorkspaceAndSendsNothing)
{
  const QString window = startAndLogIn({QStringLiteral("USE_DEVELOP")});
  ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
  const QRect geometry = mProgram.geometry(window);
  const ProgramStyle style(mProgram);
  EXPECT_GE(geometry.width(), 1024);
  EXPECT_GE(geometry.height(), 768);

  // "Save Everything (server)" with no editor open has nothing to send.
  mProgram.click(window, centreOfMainWidgetChild(geometry.size(), false, "mSaveEverythingButton"));
  QThread::msleep(300);
  const QList<TvsRecordingRelay::Request> requests = mRelay->getRequests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].method, QByteArray("POST"));
  EXPECT_EQ(requests[0].target, QByteArray("/auth/login"));
  EXPECT_TRUE(Talvessa::Testing::saveWindowImage(
      window, QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR "/ContentWorkbenchWorkspace.png")));
  closeAndExpectSuccess(window);
}

TEST_F(ContentWorkbenchEndToEndTest, TheArgumentOpensTheGraphAndSaveEverythingSendsTheRenameOnce)
{
  if (!TVS_CWB_HAS_LEARNING_GRAPH_EDITOR)
    GTEST_SKIP() << "the learning-graph editor is not part of the build";
  const QString window =
      startAndLogIn({QStringLiteral("USE_DEVELOP"), QStringLiteral("TalvessaCWB:/?editor=LG&id=") + cGraphId});
  ASSERT_FALSE(window.isEmpty()) << mProgram.output().constData();
  // The editor asks the server for the argument's graph.
  const QByteArray graphRequest = "/lg/getLG?id=" + cGraphId.toLatin1();
  QElapsedTimer timer;
  timer.start();
  bool asked = false;
  while (!asked && timer.elapsed() < 60000) {
    for (const TvsRecordingRelay::Request& request : requestsOf("GET"))
      asked = asked || request.target == graphRequest;
    QThread::msleep(20);
  }
  ASSERT_TRUE(asked) << mProgram.output().constData();

  const QRect geometry = mProgram.geometry(window);
  const ProgramStyle style(mProgram);
  GraphEditorPoints points;
  ASSERT_TRUE(locateGraphEditorPoints(*mServer, geometry.size(), points));
  const int windowsBefore = mProgram.visibleWindows().size();
  // The graph has come and the editor shows its name with the edit button.
  ASSERT_TRUE(waitForLook(window, points.edit, points.editLook)) << mProgram.output().constData();

  // The author renames the scenario and saves everything.
  mProgram.click(window, points.edit);
  ASSERT_TRUE(waitForLook(window, points.ok, points.okLook)) << "the name is not being edited";
  mProgram.key(QStringLiteral("ctrl+a"));
  mProgram.type(QStringLiteral("Rivers of Europe"));
  mProgram.click(window, points.ok);
  // The OK button goes with the edit (the edit button then stands after the longer name).
  ASSERT_TRUE(waitForLook(window, points.ok, points.okLook, false)) << "the name's edit did not end";
  EXPECT_TRUE(requestsOf("PUT").isEmpty());
  mProgram.click(window, points.save);
  ASSERT_TRUE(mRelay->waitForRequests("PUT", 1, 60000)) << mProgram.output().constData();
  // Time for a second request, which must not come.
  QThread::msleep(700);

  const QList<TvsRecordingRelay::Request> puts = requestsOf("PUT");
  ASSERT_EQ(puts.size(), 1);
  EXPECT_TRUE(puts[0].target.startsWith("/lg/putLG?id=" + cGraphId.toLatin1())) << puts[0].target.constData();
  EXPECT_FALSE(puts[0].header("X-User-Token").isEmpty());
  EXPECT_EQ(puts[0].header("X-User-Path"), QByteArray("users/") + cUser.toUtf8());
  EXPECT_TRUE(puts[0].body.contains("Rivers of Europe")) << puts[0].body.constData();
  EXPECT_TRUE(requestsOf("POST").size() == 1); // the login only

  // The graph editor's save() reports its outcome only for its own save button, so no notice
  // is checked here; the pop-up's text is checked in process with the editors.
  Q_UNUSED(windowsBefore);
  EXPECT_TRUE(Talvessa::Testing::saveWindowImage(
      QStringLiteral("root"), QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR "/ContentWorkbenchMainWindow.png")));
  closeAndExpectSuccess(window);
}

} // namespace

namespace {

// The author closes the window over an unsaved rename. Cancel keeps the window and sends
// nothing; Save (the question's default) sends the rename, and the program ends with success
// only once the server has it.
TEST_F(ContentWorkbenchEndToEndTest, ClosingTheWindowOverAnUnsavedRenameSavesOnlyWhenAsked)
{
  if (!TVS_CWB_HAS_LEARNING_GRAPH_EDITOR)
    GTEST_SKIP() << "the learning-graph editor is not part of the build";
  const QString window = startAndRenameTheGraph(QStringLiteral("Rivers of Asia"));
  ASSERT_FALSE(window.isEmpty());

  ASSERT_TRUE(closeAndAnswer(window, QStringLiteral("Escape"))) << mProgram.output().constData();
  // Time for a request or an end, which must not come.
  QThread::msleep(700);
  EXPECT_TRUE(mProgram.isRunning()) << mProgram.output().constData();
  EXPECT_TRUE(requestsOf("PUT").isEmpty());
  EXPECT_TRUE(mProgram.visibleWindows().contains(window));

  ASSERT_TRUE(closeAndAnswer(window, QStringLiteral("Return"))) << mProgram.output().constData();
  EXPECT_EQ(mProgram.waitForExit(), 0) << mProgram.output().constData();
  const QList<TvsRecordingRelay::Request> puts = requestsOf("PUT");
  ASSERT_EQ(puts.size(), 1);
  EXPECT_TRUE(puts[0].body.contains("Rivers of Asia")) << puts[0].body.constData();
  // The server holds the new name: read back as another client reads it.
  TvsQNetworkRequestHandler handler;
  handler.initialize();
  const QPair<QString, QString> credentials = logIn(*mServer);
  handler.setAuthCredentials(credentials.first, credentials.second);
  TvsOpenApiRequestBuilder builder;
  builder.setServerUrl(mServer->getServerUrl("lg"), DT_LEARNING_GRAPH);
  {
    TvsQLearningContentDataModel model(&handler, &builder);
    TvsQCWBMainWidget reader(&model);
    reader.openLearningGraphEditor(cGraphId);
    ASSERT_TRUE(Talvessa::Testing::waitUntil(
        [&] { return model.getStore<TvsQLearningGraph>()->hasBaseElement(cGraphId); }, 60000));
    EXPECT_EQ(model.getStore<TvsQLearningGraph>()->getBaseElement(cGraphId)->getName(),
              QStringLiteral("Rivers of Asia"));
    reader.closeAllTabs();
  }
  handler.finalize();
}

} // namespace

namespace {

// Where the Close button of a notice that stays is, from the notice's bottom-right corner: the
// button sits there whatever the text above it.
QPoint closeButtonFromBottomRight()
{
  TvsQNotifyDialog copy(nullptr);
  copy.popup(QStringLiteral("FAILURE"), true);
  QApplication::processEvents();
  const QWidget* button = copy.findChild<QPushButton*>(QStringLiteral("mCloseButton"));
  const QPoint centre = button != nullptr ? button->mapTo(&copy, button->rect().center()) : QPoint();
  copy.hide();
  return centre - QPoint(copy.width(), copy.height());
}

// The server goes away under an unsaved rename: Save Everything, or the editor's Open dialog
// (modal, its list unread), tells of the failure in a notice that waits for its Close. Once
// closed, the keyboard is again the window's the notice lay over (it went to no window at all,
// and the author's typing was lost until a window was clicked).
TEST_F(ContentWorkbenchEndToEndTest, ClosingAFailureNoticeLeavesTheKeyboardWithTheWindowBeneath)
{
  if (!TVS_CWB_HAS_LEARNING_GRAPH_EDITOR)
    GTEST_SKIP() << "the learning-graph editor is not part of the build";
  GraphEditorPoints points;
  const QString window = startAndRenameTheGraph(QStringLiteral("Rivers of Africa"), &points);
  ASSERT_FALSE(window.isEmpty());
  ASSERT_FALSE(points.open.isNull());
  const QRect geometry = mProgram.geometry(window);
  const ProgramStyle style(mProgram);
  const QPoint close = closeButtonFromBottomRight();
  mServer->stop();

  struct Case
  {
    const char* name;
    QPoint button;
    bool opensDialog; // the window beneath the notice is then the dialog's
  };
  const Case cases[] = {
      {"Save Everything", points.save, false},
      {"the Open dialog", points.open, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    mProgram.focus(window);
    ASSERT_EQ(mProgram.focusedWindow().toStdString(), window.toStdString());
    const QStringList before = mProgram.visibleWindows();
    mProgram.click(window, row.button);
    // The notice lies 3 pixels inside the window's right edge; the dialog stands in the middle.
    QString notice;
    QString dialog;
    QElapsedTimer timer;
    timer.start();
    while ((notice.isEmpty() || (row.opensDialog && dialog.isEmpty())) && timer.elapsed() < 60000 &&
           mProgram.isRunning()) {
      for (const QString& shown : mProgram.visibleWindows())
        if (!before.contains(shown)) {
          const QRect frame = mProgram.geometry(shown);
          (std::abs(frame.right() - geometry.right()) <= 8 ? notice : dialog) = shown;
        }
      QThread::msleep(20);
    }
    ASSERT_FALSE(notice.isEmpty()) << "no notice came: " << mProgram.output().constData();
    ASSERT_EQ(dialog.isEmpty(), !row.opensDialog);
    const QString beneath = row.opensDialog ? dialog : window;
    mProgram.focus(beneath);
    ASSERT_EQ(mProgram.focusedWindow().toStdString(), beneath.toStdString());

    const QRect frame = mProgram.geometry(notice);
    mProgram.click(notice, QPoint(frame.width(), frame.height()) + close);
    timer.restart();
    while (mProgram.visibleWindows().contains(notice) && timer.elapsed() < 60000)
      QThread::msleep(20);
    ASSERT_FALSE(mProgram.visibleWindows().contains(notice)) << "the notice did not close";
    EXPECT_EQ(mProgram.focusedWindow().toStdString(), beneath.toStdString());
    if (row.opensDialog) {
      // The keyboard that came back ends the dialog.
      mProgram.key(QStringLiteral("Escape"));
      timer.restart();
      while (mProgram.visibleWindows().contains(dialog) && timer.elapsed() < 60000)
        QThread::msleep(20);
      EXPECT_FALSE(mProgram.visibleWindows().contains(dialog));
    }
  }

  // The rename is still to save: the window asks about it as it closes.
  ASSERT_TRUE(closeAndAnswer(window, QStringLiteral("Escape"))) << mProgram.output().constData();
  EXPECT_TRUE(mProgram.isRunning());
  mProgram.stop();
}

} // namespace
