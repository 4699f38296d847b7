#pragma once

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// Runs the test program's cases inside one Qt application (offscreen platform) with the
// engine's modules started, as a program of the library would.
inline int runApplicationTests(int argc, char** argv)
{
  // Test discovery runs the program without the test environment: stay off screen there too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // A child run for the overlay passes hosts them as a program should: its contexts share
  // with Qt's global share context.
  if (qEnvironmentVariableIsSet("OV_TEST_SHARE_OPENGL_CONTEXTS"))
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  Ov::initialize();
  const int result = RUN_ALL_TESTS();
  Ov::finalize();
  return result;
}

// A test that checks the reports it causes.
class OvApplicationTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(32); }
  void TearDown() override { mReports.uninstall(); }

  // The labels of the reports since the last call, oldest first.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace Testing
} // namespace OvApplication
