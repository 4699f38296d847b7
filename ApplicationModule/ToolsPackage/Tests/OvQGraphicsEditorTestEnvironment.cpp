// The Qt application and the engine's modules for the graphics editor tests: created once for
// the program unless its main already made them (the modules' start and stop nest).

#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

class OvGraphicsEditorEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    if (QCoreApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
      mApplication = std::make_unique<QApplication>(mArgc, mArgv);
    }
    OvFoundation::Engine::initialize();
  }
  void TearDown() override
  {
    OvFoundation::Engine::finalize();
    mApplication.reset();
  }

private:
  int mArgc = 1;
  char mName[16] = "graphics-tools";
  char* mArgv[2] = {mName, nullptr};
  std::unique_ptr<QApplication> mApplication;
};

::testing::Environment* const gGraphicsEditorEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphicsEditorEnvironment);

} // namespace
