/*
 * Runs real OvQGLWindow widgets on xcb and checks who renders them, how many frames are drawn, at
 * what size and in what colours. The fixture records the task and device counts before a case and
 * compares them after it, so a case has to destroy its windows before it returns. Frames are
 * counted by a view placed in the canvas, and colours are read back from canvas pixels. Expected
 * canvas sizes are logical sizes multiplied by the widget's pixel ratio, which lets the last test
 * run the same cases again in a child process at scale two.
 */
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
#include <string>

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
    // The baselines below are taken before the case makes a window, so TearDown() sees anything a
    // window leaves behind.
    OV_SKIP_UNLESS_ON_XCB();
    ASSERT_TRUE(OvGraphicsDevice_glx::isAvailable());
    mTasks = OvMainTaskManager::get().getNbTasks();
    mDevices = OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices();
  }
  void TearDown() override
  {
    // A case skipped before its set-up finished has nothing to check or release.
    if (IsSkipped()) {
      // The base set-up ran before the skip, so its counterpart runs on this path too.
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
    // The last argument picks the driver: true adds one renderer task to the main task manager,
    // false adds none and leaves rendering to Qt's paints.
    std::unique_ptr<OvQGLWindow> window(new OvQGLWindow(nullptr, nullptr, Qt::WindowFlags(), taskDriven));
    window->resize(64, 48);
    // mView follows the latest window made. A case that makes two windows counts frames for the
    // second one only.
    mView = new OvCountingView;
    mView->setBackgroundColor(color);
    // Not an ASSERT: GoogleTest's fatal assertions return without a value, which a function
    // returning a window cannot do.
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
    // One update stands for one tick. The difference is read right after it, with no Qt events
    // processed between, so paints delivered by the event loop are not counted.
    OvMainTaskManager::get().update();
    return mView->mFrames - before;
  }
  OvCountingView* mView = nullptr;
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

// Red, green, blue and alpha from 0 to 255, as canvasPixel() results are compared: OvColor(1, 0,
// 0, 1) reads back as 255, 0, 0, 255.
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
  // The device is active on a context that belongs to the widget, so it must not count as the
  // owner.
  EXPECT_FALSE(window->editGraphicsDevice()->isRenderingContextOwned());
  EXPECT_EQ(tasks + 1, OvMainTaskManager::get().getNbTasks());
  EXPECT_TRUE(canvas->editRendererTask().isAutoSwapEnabled());
  EXPECT_TRUE(window->testAttribute(Qt::WA_AcceptTouchEvents));
  EXPECT_EQ(Qt::StrongFocus, window->focusPolicy());

  // The first window is still alive here, so an unchanged total of tasks + 1 shows that the
  // Qt-driven window registered no task.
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
  // Expected frames for one updateGL(). In a task-driven window the paint draws nothing, because
  // the task does the drawing, unless repainting always is asked for.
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
    // Taken after the window is exposed, since showing it may already have drawn frames.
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

  // The switch acts at once on a window that was never shown: the next tick draws one frame, and
  // none again after it is set back.
  window->setRenderingDisabledWhenHidden(false);
  EXPECT_EQ(1u, framesOfOneTick()) << "hidden, rendering while hidden";
  window->setRenderingDisabledWhenHidden(true);
  EXPECT_EQ(0u, framesOfOneTick()) << "hidden again";

  showExposed(*window);
  EXPECT_EQ(1u, framesOfOneTick()) << "shown";
  // The middle of the 64 x 48 window. With two device pixels per logical pixel the canvas is 128 x
  // 96 and the point still lies inside it.
  EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), 32, 24));

  window->hide();
  EXPECT_EQ(0u, framesOfOneTick()) << "hidden after showing";
  // Set before the show and hide pair, so that hiding would stop the task if the window still
  // followed its visibility. The tick after it must still draw.
  window->setRenderingDisabledWhenHidden(false);
  window->show();
  window->hide();
  EXPECT_EQ(1u, framesOfOneTick()) << "hidden, no longer following visibility";
}

TEST_F(OvQGLWindowXcbTest, AResizeRendersOneFrameAtOnceAtTheNewSize)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  showExposed(*window);
  // Delivers what showing left in the queue, so that those events add no frame after the baseline.
  QCoreApplication::processEvents();
  const unsigned before = mView->mFrames;
  window->setSize(120, 90);
  const qreal ratio = window->devicePixelRatioF();
  // The window system answers a resize through events, so the canvas size is awaited rather than
  // read at once.
  ASSERT_TRUE(
      QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(120 * ratio); }, 30000));
  EXPECT_EQ(static_cast<unsigned>(90 * ratio), window->editCanvas()->getHeight());
  // No tick was run since the baseline, so this frame comes from the resize itself.
  EXPECT_EQ(1u, mView->mFrames - before);
  unsigned width = 0, height = 0;
  // getSize() stays in logical pixels: at ratio 2 it gives 120 x 90 while the canvas is 240 x 180.
  window->getSize(width, height);
  EXPECT_EQ(120u, width);
  EXPECT_EQ(90u, height);
}

// The canvas has the device pixels of the widget's GL surface, so that the engine draws over
// all of it whatever Qt's scale: a view over the right half is drawn up to the right edge.
TEST_F(OvQGLWindowXcbTest, TheCanvasCoversTheWidgetInDevicePixels)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  OvGraphicsView* right = new OvCountingView;
  right->setBackgroundColor(OvColor(0, 1, 0, 1));
  // The area is in fractions of the canvas: it starts at half the width and spans the other half
  // over the full height. The red view stays visible on the left.
  right->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  ASSERT_TRUE(window->editCanvas()->insertGraphicsView(right, -1));
  showExposed(*window);
  const qreal ratio = window->devicePixelRatioF();
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    EXPECT_EQ(qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(), ratio) << "Qt scales as asked";
  }
  // Qt's events count logical pixels: the engine scales them by the same ratio.
  EXPECT_FLOAT_EQ(static_cast<float>(ratio), window->getDevicePixelRatio());
  // The first size is the one makeWindow() gave, the second is a real change.
  for (const QSize& size : {QSize(64, 48), QSize(100, 60)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const int width = static_cast<int>(size.width() * ratio);
    const int height = static_cast<int>(size.height() * ratio);
    window->setSize(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(width); }, 30000));
    EXPECT_EQ(static_cast<unsigned>(height), window->editCanvas()->getHeight());
    // At ratio 2, 100 x 60 becomes 200 x 120: column 99 must be red, column 100 green, and the far
    // corner (199, 119) green. A canvas counted in logical pixels would miss these points.
    EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), 0, 0));
    EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), width / 2 - 1, height - 1));
    EXPECT_EQ(cGreen, Testing::canvasPixel(*window->editCanvas(), width / 2, 0));
    EXPECT_EQ(cGreen, Testing::canvasPixel(*window->editCanvas(), width - 1, height - 1));
  }
}

// A window a splitter or a layout squeezes to nothing keeps its device: its task and its paints
// go on without a fault, and once it has room again it draws all of it.
TEST_F(OvQGLWindowXcbTest, AWindowSqueezedToNothingOrStretchedPastTheDriversLimitsDrawsAgainWhenItHasRoom)
{
  std::unique_ptr<OvQGLWindow> window = makeWindow(true);
  showExposed(*window);
  const qreal ratio = window->devicePixelRatioF();
  const struct
  {
    const char* name;
    QSize size;
  } cases[] = {{"no width nor height", QSize(0, 0)},
               {"no width", QSize(0, 48)},
               {"no height", QSize(64, 0)},
               // Wider than any texture or render buffer the driver makes, in device pixels,
               // within what the window system takes.
               {"wider than a frame buffer can be", QSize(static_cast<int>(20000 / ratio), 8)},
               {"taller than a frame buffer can be", QSize(8, static_cast<int>(20000 / ratio))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->setSize(static_cast<unsigned>(c.size.width()), static_cast<unsigned>(c.size.height()));
    (void)QTest::qWaitFor([&]() { return window->size() == c.size; }, 2000);
    // Started at 1 so that a zero read below proves getSize() wrote it.
    unsigned width = 1, height = 1;
    window->getSize(width, height);
    EXPECT_EQ(static_cast<unsigned>(c.size.width()), width);
    EXPECT_EQ(static_cast<unsigned>(c.size.height()), height);
    // The frame count is ignored at these sizes. The tick goes through the renderer task, and the
    // repaint below through Qt's paint path.
    framesOfOneTick();
    window->repaint();
    QCoreApplication::processEvents();

    window->setSize(100, 60);
    const int w = static_cast<int>(100 * ratio);
    const int h = static_cast<int>(60 * ratio);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(w); }, 30000));
    EXPECT_EQ(static_cast<unsigned>(h), window->editCanvas()->getHeight());
    // One tick draws exactly one frame again, and the two opposite corners, (0, 0) and (99, 59) at
    // ratio 1, show that it fills the canvas.
    EXPECT_EQ(1u, framesOfOneTick());
    EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), 0, 0));
    EXPECT_EQ(cRed, Testing::canvasPixel(*window->editCanvas(), w - 1, h - 1));
  }
}

TEST_F(OvQGLWindowXcbTest, ReparentingKeepsRendering)
{
  // Declared before the window so that it is destroyed after it. If an assertion ends the case
  // while the window is a child, the other order would let the host delete a widget the unique_ptr
  // still owns.
  QWidget host;
  host.resize(200, 150);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  std::unique_ptr<OvQGLWindow> window = makeWindow(true, OvColor(0, 1, 0, 1));
  showExposed(*window);
  EXPECT_EQ(1u, framesOfOneTick());

  // Qt hides a widget when its parent changes, so it has to be shown again before a tick can draw.
  window->setParent(&host);
  window->move(10, 10);
  showExposed(*window);
  OvGraphicsDevice* device = window->editGraphicsDevice();
  ASSERT_NE(nullptr, device);
  EXPECT_TRUE(device->isActive());
  // The canvas must follow the widget's current native window, whose id may change with the
  // parent.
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
  // event() is protected in QWidget but public in QObject. The call is virtual, so it still
  // reaches the window, which declines the touch although it accepts touch events as a widget.
  EXPECT_FALSE(static_cast<QObject*>(window.get())->event(&touch));
}

TEST_F(OvQGLWindowXcbTest, StereoProbeLeavesTheDefaultFormatAndNoTask)
{
  QGLFormat custom = QGLFormat::defaultFormat();
  // Explicit values, so that a probe restoring Qt's built-in default instead of the format it
  // found would be noticed.
  custom.setSamples(0);
  custom.setDepthBufferSize(16);
  const QGLFormat previous = QGLFormat::defaultFormat();
  QGLFormat::setDefaultFormat(custom);
  const unsigned tasks = OvMainTaskManager::get().getNbTasks();
  OvQGLWindow::checkStereoHardware();
  EXPECT_TRUE(custom == QGLFormat::defaultFormat());
  EXPECT_EQ(tasks, OvMainTaskManager::get().getNbTasks());
  // The default format is shared by the whole process, so it is put back for the cases that
  // follow.
  QGLFormat::setDefaultFormat(previous);
}

// A high-DPI screen: the cases of the windows, the graphics views and the QML overlay, which
// count device pixels, run once more in a child process of this program in which Qt scales every
// logical pixel to two device pixels.
TEST(OvPixelRatioTwoXcbTest, TheWindowsAndOverlaysCountDevicePixels)
{
  OV_SKIP_UNLESS_ON_XCB();
  QProcess child;
  // Starts from the current environment because setProcessEnvironment() replaces all of it, and
  // the child still needs the display settings.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_SCALE_FACTOR", "2");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The filter leaves out this test's own suite, otherwise each child would start another one.
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=OvQGLWindowXcbTest.*:OvQOpenGLWindowXcbTest.*:OvQWindowXcbTest.*:OvQmlPassXcbTest.*:"
               "OvQGraphicsViewXcbTest.*:OvQGLGraphicsViewXcbTest.*:OvQEmbeddableGLWindowXcbTest.*"});
  // Waits without a time limit. It also returns false when the child could not be started.
  ASSERT_TRUE(child.waitForFinished(-1));
  const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
  EXPECT_EQ(QProcess::NormalExit, child.exitStatus()) << output;
  EXPECT_EQ(0, child.exitCode()) << output;
  // A filter that matches nothing also exits with 0, so the name of one case is looked for to
  // prove that the cases ran.
  EXPECT_NE(std::string::npos, output.find("OvQGLWindowXcbTest.TheCanvasCoversTheWidgetInDevicePixels")) << output;
  EXPECT_EQ(std::string::npos, output.find("[  FAILED  ]")) << output;
  // Skipped cases leave the exit code at 0 as well, hence the search in the text.
  EXPECT_EQ(std::string::npos, output.find("[  SKIPPED ]")) << output;
}

} // namespace
} // namespace OvApplication
