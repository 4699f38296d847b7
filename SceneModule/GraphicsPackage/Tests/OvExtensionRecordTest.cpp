#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvExtensionRecordTest {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::Testing::OvReportCollector;

namespace {

bool sameRecord(const OvOpenGL::OvSupportedExtensions& a, const OvOpenGL::OvSupportedExtensions& b)
{
  // A record of flags only: byte equality is flag equality.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

bool anyContextCurrent()
{
  return eglGetCurrentContext() != EGL_NO_CONTEXT || (hasDisplay() && glXGetCurrentContext() != nullptr);
}

// Keeps the process's record as the test found it, and gives it back afterwards.
class OvExtensionRecordTest : public ::testing::TestWithParam<OvPlatform>
{
protected:
  void SetUp() override
  {
    if (GetParam() == OvPlatform::eGLX && !hasDisplay())
      GTEST_SKIP() << "GLX needs an X server";
    // The record is read at least once, so that there is something to keep.
    OvOffScreenDevice reader(OvPlatform::eEGL, makeFormat(4, 4));
    ASSERT_NE(reader.get(), nullptr);
    if (OvOpenGL::getVersion() == 0.0f) {
      ASSERT_TRUE(OvOpenGL::initializeExtensions(FLT_MAX));
    }
    mSaved = OvOpenGL::getSupportedExtensions();
    mSavedVersion = OvOpenGL::getVersion();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    if (mSavedVersion != 0.0f)
      OvOpenGL::editSupportedExtensions() = mSaved;
  }

  OvOpenGL::OvSupportedExtensions mSaved;
  float mSavedVersion = 0.0f;
  OvReportCollector mReports;
};

TEST_P(OvExtensionRecordTest, WithoutACurrentContextTheRecordIsReportedAndKept)
{
  // A device of the platform comes and goes, and leaves no context current behind.
  {
    OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
    ASSERT_NE(device.get(), nullptr);
  }
  OvGraphicsDeviceManager::get()->releaseCurrent();
  ASSERT_FALSE(anyContextCurrent());
  mReports.take();
  // A cap would withdraw flags if the read went ahead: it must not.
  for (float cap : {FLT_MAX, 1.1f}) {
    SCOPED_TRACE(cap);
    EXPECT_FALSE(OvOpenGL::initializeExtensions(cap));
    EXPECT_TRUE(sameRecord(OvOpenGL::getSupportedExtensions(), mSaved));
    EXPECT_EQ(OvOpenGL::getVersion(), mSavedVersion);
    EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvOpenGL::initializeExtensions() : No current context "
                                                        "answers; the extensions read before are kept."});
  }
  EXPECT_TRUE(mSaved.OpenGL20);
  EXPECT_TRUE(mSaved.ARB_pixel_buffer_object);
}

TEST_P(OvExtensionRecordTest, ADeviceReadsTheRecordTheStartUpMissed)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  ASSERT_EQ(manager->getNbActiveGraphicsDevices(), 0u);
  // The state of a process whose start-up could not open a context: nothing read, and no board.
  OvOpenGL::resetSupportedExtensions();
  manager->clearGraphicsBoard();

  OvOffScreenDevice device(GetParam(), makeFormat(4, 4));
  ASSERT_NE(device.get(), nullptr) << mReports.getOutput();
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  EXPECT_GE(OvOpenGL::getVersion(), 3.2f);
  EXPECT_TRUE(ext.OpenGL20);
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(list, nullptr);
  for (const char* name : {"GL_ARB_pixel_buffer_object", "GL_ARB_multitexture", "GL_ARB_framebuffer_object"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(OvOpenGL::isExtensionInList(list, name));
  }
  EXPECT_TRUE(ext.ARB_pixel_buffer_object);
  EXPECT_TRUE(ext.ARB_multitexture);
  EXPECT_TRUE(ext.ARB_framebuffer_object);

  // The board read its capabilities under the flags just read, not under an empty record.
  const OvGraphicsBoard* board = device.get()->getBoard();
  ASSERT_NE(board, nullptr);
  GLint imageUnits = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
  ASSERT_GT(imageUnits, 1);
  EXPECT_EQ(board->getCapabilities().getNbTextureUnits(), unsigned(std::min(imageUnits, 255)));
  EXPECT_EQ(device.get()->getGraphicsDeviceFormat()->getNbTextureUnits(), unsigned(std::min(imageUnits, 255)));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Platforms, OvExtensionRecordTest, ::testing::Values(OvPlatform::eEGL, OvPlatform::eGLX),
                         platformName);

} // namespace
} // namespace OvExtensionRecordTest
