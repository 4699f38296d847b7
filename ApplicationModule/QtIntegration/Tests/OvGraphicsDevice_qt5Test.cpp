#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQOpenGLWindow.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvRCPointer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <memory>

using namespace OvGraphics;

namespace OvApplication {
namespace {

OvGraphicsDeviceFormat deviceFormat(unsigned width, unsigned height, bool doubleBuffered)
{
  return OvGraphicsDeviceFormat(width, height, 32, true, 24, 8, doubleBuffered, false, 0, 0, 4294967296.0f, false);
}

void releaseAnyContext()
{
  if (QOpenGLContext* current = QOpenGLContext::currentContext())
    current->doneCurrent();
  OvGraphicsDeviceManager::get()->releaseCurrent();
}

// The Qt device layer installed for the case, the former default put back after it.
class OvQtDeviceTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    mPreviousDefault = OvGraphicsDevicePImp::getDefault();
    mQt = new OvGraphicsDevice_qt5;
    OvGraphicsDevicePImp::setDefault(mQt.editPointer());
    releaseAnyContext();
  }
  void TearDown() override
  {
    releaseAnyContext();
    OvGraphicsDevicePImp::setDefault(mPreviousDefault.editPointer());
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPreviousDefault;
  OvFoundation::OvRCPointer<OvGraphicsDevice_qt5> mQt;
};

TEST_F(OvQtDeviceTest, RefusesToAdoptWhenNoQtContextIsCurrent)
{
  OvCanvas canvas(64, 48, 0);
  EXPECT_EQ(nullptr, OvGraphicsDeviceManager::get()->createDevice(&canvas, deviceFormat(64, 48, true), true));
  EXPECT_EQ(nullptr, canvas.getGraphicsDevice());
  EXPECT_EQ(std::vector<std::string>{"OvGraphicsDevice_qt5::createContextFromCurrent() : No Qt OpenGL context is "
                                     "current and the canvas is not in an OvQOpenGLWindow."},
            takeReports());
}

TEST_F(OvQtDeviceTest, NeverCreatesAContextOfItsOwn)
{
  OvCanvas canvas(64, 48, 0);
  EXPECT_EQ(nullptr, OvGraphicsDeviceManager::get()->createDevice(&canvas, deviceFormat(64, 48, true), false));
  std::vector<int> attributes{7};
  mQt->createOffScreenExtendedAttributesList(nullptr, deviceFormat(1, 1, true), attributes);
  EXPECT_EQ((std::vector<int>{7, 0}), attributes);
  OvGraphicsDeviceFormat* obtained = nullptr;
  EXPECT_TRUE(mQt->createWindowContext(nullptr, deviceFormat(1, 1, true), obtained));
  EXPECT_EQ(nullptr, obtained);
}

// Qt's GLX contexts: these cases run on xcb.
class OvQtDeviceXcbTest : public OvQtDeviceTest
{
protected:
  void SetUp() override
  {
    OvQtDeviceTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    mSurface.setFormat(QSurfaceFormat::defaultFormat());
    mSurface.create();
    mContext.setFormat(QSurfaceFormat::defaultFormat());
    ASSERT_TRUE(mContext.create());
  }
  // A device adopting the case's own context on a canvas without window.
  OvGraphicsDevice* adoptOwnContext(OvCanvas& canvas, bool doubleBuffered)
  {
    EXPECT_TRUE(mContext.makeCurrent(&mSurface));
    return OvGraphicsDeviceManager::get()->createDevice(&canvas, deviceFormat(64, 48, doubleBuffered), true);
  }
  QOffscreenSurface mSurface;
  QOpenGLContext mContext;
};

TEST_F(OvQtDeviceXcbTest, AdoptsTheCurrentContextAndMakesItCurrentThroughQt)
{
  OvCanvas canvas(64, 48, 0);
  OvGraphicsDevice* device = adoptOwnContext(canvas, true);
  ASSERT_NE(nullptr, device);
  EXPECT_EQ(static_cast<void*>(&mContext), device->getDeviceRenderingContext());
  EXPECT_EQ(static_cast<void*>(&mContext), mQt->getOffScreenBufferDrawingContext(device));
  EXPECT_FALSE(device->isRenderingContextOwned());

  releaseAnyContext();
  device->makeCurrent();
  EXPECT_EQ(&mContext, QOpenGLContext::currentContext());
  device->releaseCurrent();
  EXPECT_EQ(nullptr, QOpenGLContext::currentContext());

  canvas.setSize(100, 70, false);
  device->resizeCanvasBuffers();
  EXPECT_EQ(100u, device->getGraphicsDeviceFormat()->getBufferWidth());
  EXPECT_EQ(70u, device->getGraphicsDeviceFormat()->getBufferHeight());
  OvGraphicsDeviceManager::get()->destroyDevice(*device);
  EXPECT_TRUE(mContext.isValid()) << "Qt's context stays Qt's";
}

// A double-buffered device swaps through Qt and makes its context current again; a
// single-buffered one only flushes. The swap interval changes neither.
TEST_F(OvQtDeviceXcbTest, PresentsBySwappingOrByFlushing)
{
  const struct
  {
    const char* name;
    bool doubleBuffered;
    int swapInterval;
    bool currentAfter;
  } cases[] = {
      {"double-buffered", true, 1, true},
      {"double-buffered, interval 0", true, 0, true},
      {"single-buffered", false, 1, false},
      {"single-buffered, interval 0", false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCanvas canvas(64, 48, 0);
    OvGraphicsDevice* device = adoptOwnContext(canvas, c.doubleBuffered);
    ASSERT_NE(nullptr, device);
    device->setSwapInterval(c.swapInterval);
    releaseAnyContext();
    device->swapCanvas();
    EXPECT_EQ(c.currentAfter, QOpenGLContext::currentContext() == &mContext);
    OvGraphicsDeviceManager::get()->destroyDevice(*device);
  }
}

TEST_F(OvQtDeviceXcbTest, AnOpenGLWindowsCanvasAdoptsTheWidgetsContextWhateverIsCurrent)
{
  OvQOpenGLWindow window;
  window.resize(64, 48);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  OvGraphicsDevice* device = window.editGraphicsDevice();
  ASSERT_NE(nullptr, device);
  ASSERT_TRUE(mContext.makeCurrent(&mSurface));
  EXPECT_TRUE(device->initialize(window.editCanvas(), window.getGraphicsDeviceFormat(), true));
  EXPECT_EQ(static_cast<void*>(window.context()), device->getDeviceRenderingContext());
}

TEST_F(OvQtDeviceXcbTest, ReadsTheGPUThroughAProbeOfItsOwn)
{
  releaseAnyContext();
  mQt->readGPUInformation(nullptr);
  EXPECT_LT(0u, OvGraphicsDeviceManager::get()->getNbGraphicsBoard());
  EXPECT_EQ(nullptr, QOpenGLContext::currentContext()) << "the probe leaves no context current";
}

} // namespace
} // namespace OvApplication
