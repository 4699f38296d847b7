#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkProxy>

// The forms need one application object; no request leaves the process (the event loop
// never runs while a form is read).
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
