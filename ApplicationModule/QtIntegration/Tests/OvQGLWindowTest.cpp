#include "QtIntegration/OvQGLWindow.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"
#include "OvCanvasPixel.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvGraphicsView.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>

#include <array>
#include <memory>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvMainTaskManager;

// A view that counts the frames it is drawn in.
class OvCountingView : public OvGraphicsView
{
public:
  void preRender() override
  {
    ++mFrames;
    OvGraphicsView::preRender();
  }
  unsigned mFrames = 0;
};

// The cases below need GLX contexts made by Qt: they run on xcb.
class OvQGLWindowXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    ASSERT_TRUE(OvGraphicsDevice_glx::isAvailable());
    mTasks = OvMainTaskManager::get().getNbTasks();
    mDevices = OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices();
  }
  void TearDown() override
  {
    // A case skipped before its set-up finished has nothing to check or release.
    if (IsSkipped()) {
      OvApplication::Testing::OvApplicationTest::TearDown();
      return;
    }
    // Every window of a case is gone: its renderer task left the main task manager.
    EXPECT_EQ(mTasks, OvMainTaskManager::get().getNbTasks());
    EXPECT_EQ(mDevices, OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices()) << "a device outlived its window";
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // A window 64 x 48 whose canvas holds one counting view clearing to the colour.
  std::unique_ptr<OvQGLWindow> makeWindow(bool taskDriven, const OvColor& color = OvColor(1, 0, 0, 1))
  {
    std::unique_ptr<OvQGLWindow> window(new OvQGLWindow(nullptr, nullptr, Qt::WindowFlags(), taskDriven));
    window->resize(64, 48);
    mView = new OvCountingView;
    mView->setBackgroundColor(color);
    EXPECT_TRUE(window->editCanvas()->insertGraphicsView(mView, -1));
    return window;
  }
  static void showExposed(OvQGLWindow& window)
  {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The frames the view was drawn in during one engine tick.
  unsigned framesOfOneTick()
  {
    const unsigned before = mView->mFrames;
    OvMainTaskManager::get().update();
    return mView->mFrames - before;
  }
  OvCountingView* mView = nullptr;
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};

TEST_F(OvQGLWindowXcbTest, BuildsACanvasAndADeviceOnTheWidgetsContext)
{
  const unsigned tasks = OvMainTaskManager::get().getNbTasks();
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  OvCanvas* canvas = window->editCanvas();
  ASSERT_NE(nullptr, canvas);
  EXPECT_EQ(window->getWindowId(), canvas->getWindowId());
  EXPECT_EQ(window.get(), canvas->editWindow());
  ASSERT_NE(nullptr, window->editGraphicsDevice());
  EXPECT_TRUE(window->editGraphicsDevice()->isActive());
  EXPECT_FALSE(window->editGraphicsDevice()->isRenderingContextOwned());
  EXPECT_EQ(tasks + 1, OvMainTaskManager::get().getNbTasks());
  EXPECT_TRUE(canvas->editRendererTask().isAutoSwapEnabled());
  EXPECT_TRUE(window->testAttribute(Qt::WA_AcceptTouchEvents));
  EXPECT_EQ(Qt::StrongFocus, window->focusPolicy());

  std::unique_ptr<OvQGLWindow> qtDriven = makeWindow(false);
  EXPECT_EQ(tasks + 1, OvMainTaskManager::get().getNbTasks());
  EXPECT_FALSE(qtDriven->editCanvas()->editRendererTask().isAutoSwapEnabled());

  // The type is registered under the window's name, below OvWindow.
  EXPECT_EQ("OvQGLWindow", OvQGLWindow::getType().getName());
  EXPECT_TRUE(OvQGLWindow::getType().isA(OvWindow::getType()));
  EXPECT_EQ(window.get(), OvQGLWindow::cast(window.get()));
}

TEST_F(OvQGLWindowXcbTest, PaintGLRendersWhenQtDrivesOrWhenAskedToRepaintAlways)
{
  const struct
  {
    const char* name;
    bool taskDriven;
    bool alwaysRepaint;
    unsigned frames;
  } cases[] = {
      {"task driven", true, false, 0},
      {"task driven, repainting always", true, true, 1},
      {"Qt driven", false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OvQGLWindow> window = makeWindow(c.taskDriven);
    window->setAlwaysRepaint(c.alwaysRepaint);
    showExposed(*window);
    const unsigned before = mView->mFrames;
    window->updateGL();
    EXPECT_EQ(c.frames, mView->mFrames - before);
  }
}

TEST_F(OvQGLWindowXcbTest, TheTaskRendersOnlyWhileShownUnlessToldOtherwise)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  EXPECT_TRUE(window->editCanvas()->editRendererTask().isDisabledBecauseHidden());
  EXPECT_EQ(0u, framesOfOneTick()) << "never shown";

  window->setRenderingDisabledWhenHidden(false);
  EXPECT_EQ(1u, framesOfOneTick()) << "hidden, rendering while hidden";
  window->setRenderingDisabledWhenHidden(true);
  EXPECT_EQ(0u, framesOfOneTick()) << "hidden again";

  showExposed(*window);
  EXPECT_EQ(1u, framesOfOneTick()) << "shown";
  EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), 32, 24));

  window->hide();
  EXPECT_EQ(0u, framesOfOneTick()) << "hidden after showing";
  window->setRenderingDisabledWhenHidden(false);
  window->show();
  window->hide();
  EXPECT_EQ(1u, framesOfOneTick()) << "hidden, no longer following visibility";
}

TEST_F(OvQGLWindowXcbTest, AResizeRendersOneFrameAtOnceAtTheNewSize)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  showExposed(*window);
  QCoreApplication::processEvents();
  const unsigned before = mView->mFrames;
  window->setSize(120, 90);
  ASSERT_TRUE(QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == 120u; }, 30000));
  EXPECT_EQ(90u, window->editCanvas()->getHeight());
  EXPECT_EQ(1u, mView->mFrames - before);
  unsigned width = 0, height = 0;
  window->getSize(width, height);
  EXPECT_EQ(120u, width);
  EXPECT_EQ(90u, height);
}

TEST_F(OvQGLWindowXcbTest, ReparentingKeepsRendering)
{
  QWidget host;
  host.resize(200, 150);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  std::unique_ptr<OvQGLWindow> window = makeWindow(true, OvColor(0, 1, 0, 1));
  showExposed(*window);
  EXPECT_EQ(1u, framesOfOneTick());

  window->setParent(&host);
  window->move(10, 10);
  showExposed(*window);
  OvGraphicsDevice* device = window->editGraphicsDevice();
  ASSERT_NE(nullptr, device);
  EXPECT_TRUE(device->isActive());
  EXPECT_EQ(window->getWindowId(), window->editCanvas()->getWindowId());
  EXPECT_EQ(1u, framesOfOneTick());
  EXPECT_EQ(cGreen, Testing::canvasPixel(*window->editCanvas(), 32, 24));

  window->setParent(nullptr);
  showExposed(*window);
  EXPECT_TRUE(window->editGraphicsDevice()->isActive());
  EXPECT_EQ(1u, framesOfOneTick());
  EXPECT_EQ(cGreen, Testing::canvasPixel(*window->editCanvas(), 32, 24));
}

TEST_F(OvQGLWindowXcbTest, RefusesShowModesAndTouchEvents)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  EXPECT_TRUE(window->setShowMode(0));
  EXPECT_FALSE(window->setShowMode(1));
  EXPECT_EQ(0, window->getShowMode());

  QTouchDevice touchScreen;
  touchScreen.setType(QTouchDevice::TouchScreen);
  QTouchEvent::TouchPoint point(1);
  point.setState(Qt::TouchPointPressed);
  point.setPos(QPointF(5, 5));
  QTouchEvent touch(QEvent::TouchBegin, &touchScreen, Qt::NoModifier, Qt::TouchPointPressed, {point});
  EXPECT_FALSE(static_cast<QObject*>(window.get())->event(&touch));
}

TEST_F(OvQGLWindowXcbTest, StereoProbeLeavesTheDefaultFormatAndNoTask)
{
  QGLFormat custom = QGLFormat::defaultFormat();
  custom.setSamples(0);
  custom.setDepthBufferSize(16);
  const QGLFormat previous = QGLFormat::defaultFormat();
  QGLFormat::setDefaultFormat(custom);
  const unsigned tasks = OvMainTaskManager::get().getNbTasks();
  OvQGLWindow::checkStereoHardware();
  EXPECT_TRUE(custom == QGLFormat::defaultFormat());
  EXPECT_EQ(tasks, OvMainTaskManager::get().getNbTasks());
  QGLFormat::setDefaultFormat(previous);
}

} // namespace
} // namespace OvApplication
