#pragma once

#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// The suites whose cases run in an application whose OpenGL contexts share with Qt's global
// share context (as a program hosting Qt overlays over engine views sets it up), named by
// OV_SHARED_CONTEXT_SUITE in their test source.
inline std::set<std::string>& sharedContextSuites()
{
  static std::set<std::string> suites;
  return suites;
}

struct OvSharedContextSuite
{
  explicit OvSharedContextSuite(const char* suite) { sharedContextSuites().insert(suite); }
};

#define OV_SHARED_CONTEXT_SUITE(suite)                                                                                 \
  static const ::OvApplication::Testing::OvSharedContextSuite suite##SharedContexts(#suite)

// True when the program runs only cases of such suites ("--gtest_filter=Suite.Case", as CTest
// runs each case; a parameterised suite's instance prefix is passed over).
inline bool selectsSharedContextSuite(int argc, char** argv)
{
  const std::string option = "--gtest_filter=";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.compare(0, option.size(), option) != 0)
      continue;
    const std::string filter = argument.substr(option.size());
    if (filter.empty() || filter.find_first_of(":-") != std::string::npos)
      return false;
    std::string suite = filter.substr(0, filter.find('.'));
    if (suite.find('/') != std::string::npos)
      suite = suite.substr(suite.find('/') + 1);
    return sharedContextSuites().count(suite) != 0;
  }
  return false;
}

// Runs the test program's cases inside one Qt application (offscreen platform) with the
// engine's modules started, as a program of the library would.
inline int runApplicationTests(int argc, char** argv)
{
  // Test discovery runs the program without the test environment: stay off screen there too.
  // The xcb cases without an X server stay off screen as well, and skip.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
      (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The cases of the overlay passes host them as a program should: their contexts share with
  // Qt's global share context.
  if (qEnvironmentVariableIsSet("OV_TEST_SHARE_OPENGL_CONTEXTS") || selectsSharedContextSuite(argc, argv))
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The GPU is read at start, as a host that opens GL contexts of its own asks: Mesa's driver
  // then stays loaded to process end, so that the leak checker sees the driver's allocations
  // as reachable even in a case whose contexts Qt makes and ends itself.
  OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(true);
  OvFoundation::Engine::initialize();
  for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so", "libgallium_dri.so"})
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  const int result = RUN_ALL_TESTS();
  OvFoundation::Engine::finalize();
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
