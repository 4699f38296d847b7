#include "ContentWorkbench/TvsCWBStartup.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvModuleManager.h"
#include "TvsCWBLookSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

Talvessa::TvsQFrontendApplication* gApplication = nullptr;
QString gConfigFile;
QStringList gStartReports;
QStringList gMessages;
OvFoundation::Testing::OvReportCollector* gReports = nullptr;

void collectMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  // The off-screen platform says so whenever a window's size limits change; a display does not.
  if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
    return;
  if (type != QtDebugMsg && type != QtInfoMsg)
    gMessages << message;
}

QStringList takeAll()
{
  QStringList all = gMessages;
  gMessages.clear();
  if (gReports)
    for (const std::string& label : gReports->take())
      all << QString::fromStdString(label);
  return all;
}

// The settings a deployment ships beside the program (scripts/run.sh writes the same keys).
bool writeConfig(const QTemporaryDir& folder)
{
  gConfigFile = folder.filePath(QStringLiteral("config.ini"));
  QFile config(gConfigFile);
  if (!config.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  QTextStream ini(&config);
  ini << "[System]\nDataDir=" << folder.path() << "\n\n[CWB]\n"
      << "LanguageFilesFolder=" << TVS_TRANSLATIONS_DIR << "\n"
      << "UserConfig=%APPDATA%/Talvessa/user.ini\n"
      << "StyleParamsFile=" << CONTENT_WORKBENCH_STYLE_DIR << "/ContentWorkbench.koa\n"
      << "StyleParamsDefaultFolder=" << CONTENT_WORKBENCH_STYLE_DIR << "\n"
      << "QssTemplateFile=" << CONTENT_WORKBENCH_STYLE_DIR << "/ContentWorkbench.qss\n"
      << "QssGeneratedFile=%APPDATA%/Talvessa/Style/ContentWorkbench.qss\n";
  return true;
}

} // namespace

namespace Talvessa {
namespace Testing {

TvsQFrontendApplication* lookApplication()
{
  return gApplication;
}
QString lookConfigFile()
{
  return gConfigFile;
}
QStringList startReports()
{
  return gStartReports;
}
QStringList takeReports()
{
  return takeAll();
}

} // namespace Testing
} // namespace Talvessa

// One application for the whole run, started as the program starts it: the default settings
// overlaid with the shipped settings file, the engine modules, the style parameters and the
// generated style sheet, the program's translation modules.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  qputenv("APPDATA", folder.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
  // Qt warns about a missing run-time folder; the user's session provides one.
  QDir(folder.path()).mkdir(QStringLiteral("runtime"));
  QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("runtime")).toLocal8Bit());
  if (!folder.isValid() || !writeConfig(folder))
    return 1;
  qInstallMessageHandler(collectMessage);
  Talvessa::TvsQFrontendApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);

  // The engine's reports are collected from the moment its exception classes exist: the
  // engine is started first (starts nest), the application's own start then loads the style.
  OvFoundation::Engine::initialize();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(1000);
  gReports = &reports;
  Talvessa::TvsParameterMap parameters = Talvessa::buildDefaultParameters();
  Talvessa::fillParametersFromFile(parameters, gConfigFile, QString());
  int result = 1;
  if (application.initialize(parameters, Talvessa::buildDefaultDataConfig()) == Talvessa::RET_SUCCESS &&
      application.getLanguageManager()) {
    for (const char* module :
         {"ContentWorkbench", "TvsEditionToolsCommon", "TvsLearningActionEditor",
          "TvsLearningActionMaterializationEditor", "TvsLearningGraphEditor", "TvsSmartLearningAtomEditor"})
      application.getLanguageManager()->addModule(QString::fromLatin1(module));
    application.getLanguageManager()->setLanguage(QLocale::English);
    QCoreApplication::processEvents();
    gStartReports = takeAll();
    gApplication = &application;
    result = RUN_ALL_TESTS();
    gApplication = nullptr;
    application.finalize();
  }
  gReports = nullptr;
  reports.uninstall();
  OvFoundation::Engine::finalize();
  qInstallMessageHandler(nullptr);
  return result;
}
