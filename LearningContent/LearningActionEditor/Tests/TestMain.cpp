#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkProxy>

// The widgets need one application object; the browser tests talk to the test content
// server over real HTTP on the loopback address, with no proxy in between.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
