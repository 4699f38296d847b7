#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkProxy>

// Widgets need one application object for the whole run (offscreen platform under CTest).
int main(int argc, char** argv)
{
  // Widgets are driven off screen, also when the test list is read without the test
  // environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The content server listens on the loopback address only: no proxy may sit in between.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);
  // The editors that the main widget opens run on the engine's modules.
  OvFoundation::Engine::initialize();
  const int result = RUN_ALL_TESTS();
  OvFoundation::Engine::finalize();
  return result;
}
