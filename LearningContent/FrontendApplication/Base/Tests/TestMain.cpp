#include "TvsTestFrontendApplication.h"

#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// The whole run shares one front-end application (a QApplication, one per process) whose
// application-data folder is a temporary one.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir appData;
  qputenv("APPDATA", appData.path().toLocal8Bit());
  Talvessa::Testing::TvsTestFrontendApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The tests write style-parameter files before the application starts the engine.
  OvFoundation::Engine::initialize();
  const int result = RUN_ALL_TESTS();
  OvFoundation::Engine::finalize();
  return result;
}
