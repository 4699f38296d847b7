#include <gtest/gtest.h>

#include <QApplication>

// Widgets need one application object for the whole run (offscreen platform under CTest).
int main(int argc, char** argv)
{
  // Widgets are driven off screen, also when the test list is read without the test
  // environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
