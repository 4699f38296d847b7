#include "ContentWorkbench/TvsQCWBApplication.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// The whole run shares one application object (a QApplication, one per process) whose
// application-data folder is a temporary one. A death test's child keeps the folder its parent
// made (it ends without unwinding: a folder of its own would be left behind).
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QTemporaryDir> appData;
  if (!OvFoundation::Testing::isDeathTestChild() || qEnvironmentVariableIsEmpty("APPDATA")) {
    appData = std::make_unique<QTemporaryDir>();
    qputenv("APPDATA", appData->path().toLocal8Bit());
  }
  Talvessa::TvsQCWBApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
