#include "ContentWorkbench/TvsQCWBApplication.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// The whole run shares one application object (a QApplication, one per process) whose
// application-data folder is a temporary one.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir appData;
  qputenv("APPDATA", appData.path().toLocal8Bit());
  Talvessa::TvsQCWBApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
