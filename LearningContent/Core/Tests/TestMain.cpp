#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxy>

// Elements are QObjects and the server tests run real HTTP through the Qt event loop, so
// every test runs inside one application object.
int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  // The test server listens on the loopback address only: no proxy may sit in between.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
