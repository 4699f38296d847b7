#include "ContentWorkbench/TvsQCWBApplication.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Talvessa;

namespace {

const QString cBase = QStringLiteral("http://127.0.0.1:1");

TvsQCWBApplication& application()
{
  return *static_cast<TvsQCWBApplication*>(QCoreApplication::instance());
}

// Runs `answer` once the login dialog is on screen.
void whenTheDialogIsUp(const std::function<void(QDialog&)>& answer)
{
  QTimer::singleShot(10, [answer]() {
    QDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->objectName() == QLatin1String("TvsQCWBLoginWidget"))
        dialog = qobject_cast<QDialog*>(widget);
    if (!dialog) {
      whenTheDialogIsUp(answer);
      return;
    }
    answer(*dialog);
  });
}

TEST(TvsQCWBApplicationTest, CancellingTheLoginGives2AndFinalizeReleasesTheServerConnection)
{
  QTemporaryDir folder;
  TvsParameterMap parameters;
  parameters["System"]["DataDir"] = folder.path();
  parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
  // No learning-graph server.
  parameters["FinalOpenAPI"]["OpenApiLMServer"] = cBase + "/lm";
  parameters["FinalOpenAPI"]["OpenApiLAServer"] = cBase + "/la";
  parameters["FinalOpenAPI"]["OpenApiSLAServer"] = cBase + "/sla";
  parameters["FinalOpenAPI"]["OpenApiAuthServer"] = cBase + "/auth/login";
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;

  QMap<DataType, QString> urls;
  bool hadConnection = false;
  QLocale::Language language = QLocale::AnyLanguage;
  whenTheDialogIsUp([&](QDialog& dialog) {
    hadConnection = application().getNetworkRequestHandler() && application().getContentDataModel();
    if (const TvsOpenApiRequestBuilder* builder = application().getRequestBuilder())
      for (DataType type : {DT_LEARNING_ACTION, DT_LEARNING_MATERIAL, DT_LEARNING_GRAPH, DT_SMART_LEARNING_ATOM})
        urls[type] = builder->buildRequestUrl(type, TvsOpenApiRequestBuilder::GetList, QString()).toString();
    language = application().getLanguageManager()->getCurrentLanguage();
    dialog.findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
  });

  EXPECT_EQ(application().initialize(nullptr, parameters, dataConfig, QStringLiteral("LG"), QStringLiteral("x")), 2);
  EXPECT_TRUE(hadConnection);
  EXPECT_EQ(language, QLocale::English);
  EXPECT_TRUE(urls[DT_LEARNING_MATERIAL].startsWith(cBase + "/lm")) << urls[DT_LEARNING_MATERIAL].toStdString();
  EXPECT_TRUE(urls[DT_LEARNING_ACTION].startsWith(cBase + "/la")) << urls[DT_LEARNING_ACTION].toStdString();
  EXPECT_TRUE(urls[DT_SMART_LEARNING_ATOM].startsWith(cBase + "/sla")) << urls[DT_SMART_LEARNING_ATOM].toStdString();
  EXPECT_FALSE(urls[DT_LEARNING_GRAPH].startsWith(QStringLiteral("http"))) << urls[DT_LEARNING_GRAPH].toStdString();
  // The dialog is gone and no main window was made.
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || !qobject_cast<QDialog*>(QApplication::activeModalWidget()));

  EXPECT_EQ(application().finalize(), RET_SUCCESS);
  EXPECT_EQ(application().getRequestBuilder(), nullptr);
  EXPECT_EQ(application().getNetworkRequestHandler(), nullptr);
  EXPECT_EQ(application().getContentDataModel(), nullptr);
  EXPECT_EQ(application().getLanguageManager(), nullptr);
}

// Without a data folder the front-end base does not start: the code comes back at once, no
// login is offered, nothing of the server connection is made, and the end finds nothing to
// release.
TEST(TvsQCWBApplicationTest, AFailedBaseStartOffersNoLoginAndLeavesNothingToRelease)
{
  struct Row
  {
    const char* name;
    TvsParameterMap parameters;
  };
  TvsParameterMap noSystem;
  noSystem["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
  noSystem["FinalOpenAPI"]["OpenApiAuthServer"] = cBase + "/auth/login";
  TvsParameterMap noDataDir = noSystem;
  noDataDir["System"]["Other"] = QStringLiteral("/tmp");
  const Row rows[] = {{"no section System", noSystem}, {"no key DataDir", noDataDir}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TvsParameterMap dataConfig;
    dataConfig["CWB"]["Version"] = 1;
    // A dialog offered by mistake is cancelled, so that the case ends.
    int dialogsShown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&]() {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String("TvsQCWBLoginWidget")) {
          ++dialogsShown;
          qobject_cast<QDialog*>(widget)->reject();
        }
    });
    watch.start(10);
    EXPECT_EQ(application().initialize(nullptr, row.parameters, dataConfig, QString(), QString()), RET_FAILURE);
    watch.stop();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(application().getRequestBuilder(), nullptr);
    EXPECT_EQ(application().getNetworkRequestHandler(), nullptr);
    EXPECT_EQ(application().getContentDataModel(), nullptr);
    EXPECT_EQ(application().getMainWindow(), nullptr);
    EXPECT_EQ(application().getLanguageManager(), nullptr);
    EXPECT_EQ(application().finalize(), RET_SUCCESS);
  }
}

// A visible login dialog, or null.
QDialog* shownLoginDialog()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->objectName() == QLatin1String("TvsQCWBLoginWidget"))
      return qobject_cast<QDialog*>(widget);
  return nullptr;
}

// Notes, when the splash screen is hidden, whether the login dialog is already on screen.
class SplashHideWatch : public QObject
{
public:
  int hides = 0;
  bool dialogShownAtHide = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Hide) {
      ++hides;
      dialogShownAtHide = shownLoginDialog() != nullptr;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The splash screen gives way to a login dialog that is already on screen: the splash screen
// waits for its successor's window to be shown, and a dialog shown only after the splash
// screen had finished left the author a second with neither.
TEST(TvsQCWBApplicationTest, TheSplashScreenGivesWayToTheLoginDialogAtOnce)
{
  QTemporaryDir folder;
  TvsParameterMap parameters;
  parameters["System"]["DataDir"] = folder.path();
  parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
  parameters["FinalOpenAPI"]["OpenApiAuthServer"] = cBase + "/auth/login";
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;

  QSplashScreen splash(QPixmap(QStringLiteral(":/Talvessa/Splashscreen")));
  splash.show();
  QCoreApplication::processEvents();
  SplashHideWatch watch;
  splash.installEventFilter(&watch);
  bool splashGoneWhileAsked = false;
  // The answer comes once the splash screen has finished and the dialog is up.
  std::function<void()> whenUp;
  whenUp = [&]() {
    QDialog* dialog = shownLoginDialog();
    if (!dialog || splash.isVisible()) {
      QTimer::singleShot(5, whenUp);
      return;
    }
    splashGoneWhileAsked = true;
    dialog->findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
  };
  QTimer::singleShot(5, whenUp);
  EXPECT_EQ(application().initialize(&splash, parameters, dataConfig, QString(), QString()), 2);
  EXPECT_TRUE(splashGoneWhileAsked);
  EXPECT_EQ(watch.hides, 1);
  EXPECT_TRUE(watch.dialogShownAtHide);
  splash.removeEventFilter(&watch);
  EXPECT_EQ(application().finalize(), RET_SUCCESS);
}

} // namespace
