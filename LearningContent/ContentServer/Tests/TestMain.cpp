#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxy>

// The server tests talk HTTP through the Qt event loop, so every test runs inside one
// application object.
int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  // The server listens on the loopback address only: no proxy may sit in between.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
