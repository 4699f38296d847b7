#include <gtest/gtest.h>

#include <QApplication>

// The graph items and the view are widgets' business: every test runs inside one
// application object, on the offscreen platform unless another one is asked for.
int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
