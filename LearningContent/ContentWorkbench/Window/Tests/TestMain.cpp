#include "FrontendApplication/TvsQFrontendApplication.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// One front-end application for the whole run, started as the program starts it (engine
// modules, style parameters), with its folders in a temporary one.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  qputenv("APPDATA", folder.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
  Talvessa::TvsQFrontendApplication application(argc, argv);
  Talvessa::TvsParameterMap parameters;
  parameters["System"]["DataDir"] = folder.path();
  parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
  parameters["CWB"]["StyleParamsDefaultFolder"] = folder.filePath(QStringLiteral("styles"));
  parameters["CWB"]["QssGeneratedFile"] = folder.filePath(QStringLiteral("style/generated.qss"));
  Talvessa::TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;
  ::testing::InitGoogleTest(&argc, argv);
  if (application.initialize(parameters, dataConfig) != Talvessa::RET_SUCCESS)
    return 1;
  const int result = RUN_ALL_TESTS();
  application.finalize();
  return result;
}
