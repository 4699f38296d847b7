// The program as an author runs it: started with a "TalvessaCWB:" argument against the
// content server program (through a relay that records every request), logged in with the
// keyboard, driven with the mouse, its main window photographed into the build folder.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Support/TvsContentServerProcess.h"
#include "TvsCWBProgramRun.h"
#include "TvsRecordingRelay.h"
#include "TvsX11Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

using namespace Talvessa;
using Talvessa::Testing::TvsCWBProgramRun;
using Talvessa::Testing::TvsRecordingRelay;

namespace {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("e2e-pa55word");
const QString cGraphId = QStringLiteral("5a0000000000000000000001");
constexpr int cDialogWidth = 680;
constexpr int cMainWindowWidth = 1024;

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
  QString startAndLogIn(const QStringList& arguments)
  {
    if (!mProgram.start(arguments))
      return QString();
    const QString dialog = mProgram.waitForWindow(cDialogWidth);
    if (dialog.isEmpty())
      return QString();
    mProgram.focus(dialog);
    mProgram.type(cUser);
    mProgram.key(QStringLiteral("Tab"));
    mProgram.type(cPassword);
    mProgram.key(QStringLiteral("Return"));
    return mProgram.waitForWindow(cMainWindowWidth);
  }

  QList<TvsRecordingRelay::Request> requestsOf(const QByteArray& method) const
  {
    QList<TvsRecordingRelay::Request> found;
    for (const TvsRecordingRelay::Request& request : mRelay->getRequests())
      if (request.method == method)
        found.append(request);
    return found;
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

} // namespace
