// The program logged in, its main window open: when the content server no longer knows the
// session, the login dialog is offered again over the window, in the author's language.

#include "ContentWorkbench/TvsQCWBApplication.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#if TVS_HAS_TEST_CONTENT_SERVER
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#endif

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Compiled together with the other tests of the application: its names stay its own.
namespace TvsQCWBSessionEndTestCases {

using namespace Talvessa;

namespace {

#if TVS_HAS_TEST_CONTENT_SERVER

TvsQCWBApplication& application()
{
  return *static_cast<TvsQCWBApplication*>(QCoreApplication::instance());
}

// The login dialog on screen, or null.
QDialog* shownLogin()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->objectName() == QLatin1String("TvsQCWBLoginWidget"))
      if (auto* dialog = qobject_cast<QDialog*>(widget))
        return dialog;
  return nullptr;
}

// Runs `answer` once the login dialog is on screen.
void whenTheLoginIsUp(const std::function<void(QDialog&)>& answer)
{
  QTimer::singleShot(10, [answer]() {
    if (QDialog* dialog = shownLogin())
      answer(*dialog);
    else
      whenTheLoginIsUp(answer);
  });
}

TEST(TvsQCWBSessionEndTest, TheLoginIsOfferedAgainOverTheWindowInTheAuthorsLanguage)
{
  QTemporaryDir appData;
  ASSERT_TRUE(appData.isValid());
  const QByteArray formerAppData = qgetenv("APPDATA");
  qputenv("APPDATA", appData.path().toLocal8Bit());
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  TvsTestContentServer server;
  ASSERT_TRUE(server.start());
  server.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"),
                 QStringLiteral("users/author"));
  TvsParameterMap parameters;
  parameters["System"]["DataDir"] = appData.path();
  parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
  parameters["FinalOpenAPI"]["OpenApiLAServer"] = server.serverUrl(TvsTestContentServer::LearningActions);
  parameters["FinalOpenAPI"]["OpenApiAuthServer"] = server.loginUrl();
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;

  bool flagsAtStart = false;
  whenTheLoginIsUp([&flagsAtStart](QDialog& dialog) {
    flagsAtStart = dialog.findChild<QWidget*>(QStringLiteral("mLanguageSelectionWidget"))->isVisible();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mUsernameLineEdit")), QStringLiteral("author"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mPasswordLineEdit")), QStringLiteral("pw"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  });
  ASSERT_EQ(application().initialize(nullptr, parameters, dataConfig, QString(), QString()), RET_SUCCESS);
  ASSERT_NE(application().getMainWindow(), nullptr);

  // The server answers as it does to a token it no longer keeps.
  server.failNext("GET", 403, R"({"error":"credentials refused"})");
  QString offered;
  QString offeredInFrench;
  QWidget* offeredOver = nullptr;
  bool flagsOffered = true;
  bool noticeClearOfEdges = false;
  bool answered = false;
  whenTheLoginIsUp([&](QDialog& dialog) {
    auto* notice = dialog.findChild<QLabel*>(QStringLiteral("mWrongLogLabel"));
    offered = notice->isVisible() ? notice->text() : QString();
    offeredOver = dialog.parentWidget();
    flagsOffered = dialog.findChild<QWidget*>(QStringLiteral("mLanguageSelectionWidget"))->isVisible();
    // The notice wraps over lines that keep clear of the dialog's edges.
    const QRect text(notice->mapTo(&dialog, notice->contentsRect().topLeft()), notice->contentsRect().size());
    noticeClearOfEdges = text.left() >= 8 && text.right() <= dialog.width() - 8;
    application().getLanguageManager()->setLanguage(QLocale::French);
    offeredInFrench = notice->text();
    dialog.findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
    answered = true;
  });
  QObject context;
  application().getNetworkRequestHandler()->sendGetRequest(
      QUrl(server.serverUrl(TvsTestContentServer::LearningActions) + QStringLiteral("/aaaaaaaaaaaaaaaaaaaaaaaa")),
      &context, [](const QUrl&, const QJsonDocument&, bool) {});
  const bool offer = Talvessa::Testing::waitUntil([&] { return answered && !shownLogin(); }, 60000);
  EXPECT_TRUE(offer) << "no login offered";
  EXPECT_EQ(offered.toStdString(), "The content server no longer knows your session: it may have been restarted. "
                                   "Log in again, then save again: your unsaved changes are kept.");
  EXPECT_EQ(offeredInFrench.toStdString(),
            "Le serveur de contenu ne connaît plus votre session : il a peut-être été redémarré. Reconnectez-vous, "
            "puis enregistrez à nouveau : vos modifications non enregistrées sont conservées.");
  EXPECT_EQ(offeredOver, application().getMainWindow());
  // The language is chosen before the window opens: offered again over it, the dialog has no
  // flags, for the window and its editors would stay in the language they were built in while
  // the editors opened afterwards came up in the new one.
  EXPECT_TRUE(flagsAtStart);
  EXPECT_FALSE(flagsOffered);
  EXPECT_TRUE(noticeClearOfEdges);
  // Declined, the program goes on with its window.
  EXPECT_NE(application().getMainWindow(), nullptr);
  EXPECT_EQ(application().finalize(), RET_SUCCESS);
  qputenv("APPDATA", formerAppData);
}

#endif

} // namespace

} // namespace TvsQCWBSessionEndTestCases
