#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQWindow.h"

#include "OvApplicationTestEnvironment.h"
#include "OvCanvasPixel.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvGraphicsView.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <dlfcn.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvMainTaskManager;

// A view that counts the frames it is drawn in.
class OvFrameCountingView : public OvGraphicsView
{
public:
  void preRender() override
  {
    ++mFrames;
    OvGraphicsView::preRender();
  }
  unsigned mFrames = 0;
};

// A view clearing to its colour that acts once at the start of a frame it is drawn in.
class OvFrameActingView : public OvGraphicsView
{
public:
  void preRender() override
  {
    OvGraphicsView::preRender();
    std::function<void()> action;
    action.swap(mAction);
    if (action)
      action();
  }
  std::function<void()> mAction;
};

// The GLX context current on this thread (the library's own answer), null when none is.
void* currentGlxContext()
{
  using Current = void* (*)();
  static const Current current = [] {
    void* library = dlopen("libGL.so.1", RTLD_LAZY);
    return library != nullptr ? reinterpret_cast<Current>(dlsym(library, "glXGetCurrentContext")) : nullptr;
  }();
  return current != nullptr ? current() : nullptr;
}

// Opens the protected normal switch to the cases.
class OvOpenQWindow : public OvQWindow
{
public:
  using OvQWindow::OvQWindow;
  using OvQWindow::showNormal;
};

// Native X11 windows and GLX window contexts: the cases run on xcb.
class OvQWindowXcbTest : public OvApplication::Testing::OvApplicationTest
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
    EXPECT_EQ(mTasks, OvMainTaskManager::get().getNbTasks());
    EXPECT_EQ(mDevices, OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices()) << "a device outlived its window";
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // A window 64 x 48 with a device the host made on the canvas and a counting view clearing
  // to the colour. The device format asks for no more than a double-buffered colour buffer:
  // the configuration must have the visual Qt gave the window, whatever its other buffers.
  std::unique_ptr<OvOpenQWindow> makeRenderingWindow(const OvColor& color)
  {
    std::unique_ptr<OvOpenQWindow> window(new OvOpenQWindow(nullptr, "engine"));
    window->resize(64, 48);
    OvCanvas* canvas = window->editCanvas();
    EXPECT_TRUE(
        canvas->initialize(OvGraphicsDeviceFormat(64, 48, 24, false, 0, 0, true, false, 0, 0, 4.5f, false), false));
    mView = new OvFrameCountingView;
    mView->setBackgroundColor(color);
    EXPECT_TRUE(canvas->insertGraphicsView(mView, -1));
    return window;
  }
  OvFrameCountingView* mView = nullptr;
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

TEST_F(OvQWindowXcbTest, MakesACanvasOnTheNativeWindowAndQueuesItsTaskAfterTheOtherRenderers)
{
  std::unique_ptr<OvQGLWindow> glWindow(new OvQGLWindow);
  OvMainTaskManager& tasks = OvMainTaskManager::get();
  const unsigned glIndex = tasks.getTaskIndex(glWindow->editCanvas()->editRendererTask());
  ASSERT_NE(OvFoundation::OvCompositeTask::cInvalidIndex, glIndex);
  OvQWindow first(nullptr, "first");
  OvQWindow second;
  EXPECT_EQ(glIndex + 1, tasks.getTaskIndex(first.editCanvas()->editRendererTask()));
  EXPECT_EQ(glIndex + 2, tasks.getTaskIndex(second.editCanvas()->editRendererTask()));

  EXPECT_EQ("first", first.objectName());
  EXPECT_TRUE(second.objectName().isEmpty());
  EXPECT_TRUE(first.testAttribute(Qt::WA_PaintOnScreen));
  EXPECT_TRUE(first.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_EQ(QSize(640, 480), first.baseSize());
  EXPECT_EQ(first.getWindowId(), first.editCanvas()->getWindowId());
  EXPECT_NE(0u, first.getWindowId());
  EXPECT_EQ(&first, first.editCanvas()->editWindow());
  EXPECT_EQ(nullptr, first.editGraphicsDevice()) << "the host makes the device";

  EXPECT_EQ("OvQWindow", OvQWindow::getType().getName());
  EXPECT_TRUE(OvQWindow::getType().isA(OvWindow::getType()));
  EXPECT_EQ(&first, OvQWindow::cast(&first));
  EXPECT_EQ(nullptr, OvQWindow::cast(glWindow.get()));
  EXPECT_EQ(nullptr, OvQGLWindow::cast(&first));
}

TEST_F(OvQWindowXcbTest, RendersFromTheTaskAndFromPaintsWhileAutoRenderIsOn)
{
  std::unique_ptr<OvOpenQWindow> window = makeRenderingWindow(OvColor(0, 0, 1, 1));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QCoreApplication::processEvents();

  const struct
  {
    const char* name;
    bool autoRender;
    unsigned paintFrames;
  } cases[] = {{"auto-render on", true, 1}, {"auto-render off", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->setAutoRenderEnabled(c.autoRender);
    unsigned before = mView->mFrames;
    window->repaint();
    EXPECT_EQ(c.paintFrames, mView->mFrames - before);
    before = mView->mFrames;
    OvMainTaskManager::get().update();
    EXPECT_EQ(1u, mView->mFrames - before) << "the task renders either way";
  }

  window->setSize(100, 80);
  const qreal ratio = window->devicePixelRatioF();
  ASSERT_TRUE(
      QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(100 * ratio); }, 30000));
  EXPECT_EQ(static_cast<unsigned>(80 * ratio), window->editCanvas()->getHeight());
}

// The canvas has the native window's device pixels, so that the engine draws over all of it
// whatever Qt's scale: a view over the right half is drawn up to the right edge.
TEST_F(OvQWindowXcbTest, TheCanvasCoversTheNativeWindowInDevicePixels)
{
  std::unique_ptr<OvOpenQWindow> window = makeRenderingWindow(OvColor(1, 0, 0, 1));
  OvGraphicsView* right = new OvFrameCountingView;
  right->setBackgroundColor(OvColor(0, 1, 0, 1));
  right->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  ASSERT_TRUE(window->editCanvas()->insertGraphicsView(right, -1));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const qreal ratio = window->devicePixelRatioF();
  // Qt's events count logical pixels: the engine scales them by the same ratio.
  EXPECT_FLOAT_EQ(static_cast<float>(ratio), window->getDevicePixelRatio());
  for (const QSize& size : {QSize(64, 48), QSize(100, 60)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const int width = static_cast<int>(size.width() * ratio);
    const int height = static_cast<int>(size.height() * ratio);
    window->setSize(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(width); }, 30000));
    EXPECT_EQ(static_cast<unsigned>(height), window->editCanvas()->getHeight());
    // A frame shown first: the driver takes the window's new size at the swap, which the X
    // server may answer a frame or more later on a busy machine.
    const std::array<int, 4> red{255, 0, 0, 255};
    const std::array<int, 4> green{0, 255, 0, 255};
    (void)QTest::qWaitFor(
        [&]() {
          OvMainTaskManager::get().update();
          return Testing::canvasPixel(*window->editCanvas(), width - 1, height / 2) == green;
        },
        10000);
    EXPECT_EQ(red, Testing::canvasPixel(*window->editCanvas(), 0, 0));
    EXPECT_EQ(red, Testing::canvasPixel(*window->editCanvas(), width / 2 - 1, height / 2));
    EXPECT_EQ(green, Testing::canvasPixel(*window->editCanvas(), width / 2, 0));
    EXPECT_EQ(green, Testing::canvasPixel(*window->editCanvas(), width - 1, height / 2));
  }
  // The read-back through the device tells of the image it makes.
  for (const std::string& report : takeReports())
    EXPECT_EQ(0u, report.find("OvAPITextureUnit::resizeImageFromCanvas() : Creating image")) << report;
}

// A window a splitter or a layout squeezes to nothing renders from its task and its paints
// without a fault or a report, and once it has room again draws all of it.
TEST_F(OvQWindowXcbTest, AWindowSqueezedToNothingOrStretchedPastTheDriversLimitsDrawsAgainWhenItHasRoom)
{
  std::unique_ptr<OvOpenQWindow> window = makeRenderingWindow(OvColor(1, 0, 0, 1));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const qreal ratio = window->devicePixelRatioF();
  const std::array<int, 4> red{255, 0, 0, 255};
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
    OvMainTaskManager::get().update();
    window->repaint();
    QCoreApplication::processEvents();

    window->setSize(100, 60);
    const int width = static_cast<int>(100 * ratio);
    const int height = static_cast<int>(60 * ratio);
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return window->editCanvas()->getWidth() == static_cast<unsigned>(width); }, 30000));
    EXPECT_EQ(static_cast<unsigned>(height), window->editCanvas()->getHeight());
    const unsigned before = mView->mFrames;
    OvMainTaskManager::get().update();
    EXPECT_EQ(1u, mView->mFrames - before);
    (void)QTest::qWaitFor(
        [&]() {
          OvMainTaskManager::get().update();
          return Testing::canvasPixel(*window->editCanvas(), width - 1, height - 1) == red;
        },
        10000);
    EXPECT_EQ(red, Testing::canvasPixel(*window->editCanvas(), 0, 0));
    EXPECT_EQ(red, Testing::canvasPixel(*window->editCanvas(), width - 1, height - 1));
  }
  // The read-back through the device tells of the image it makes.
  for (const std::string& report : takeReports())
    EXPECT_EQ(0u, report.find("OvAPITextureUnit::resizeImageFromCanvas() : Creating image")) << report;
}

TEST_F(OvQWindowXcbTest, ReparentingOpensTheDeviceAgainOnTheNewWindow)
{
  QWidget host;
  host.resize(200, 150);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  std::unique_ptr<OvOpenQWindow> window = makeRenderingWindow(OvColor(0, 0, 1, 1));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->setParent(&host);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_NE(nullptr, window->editGraphicsDevice());
  EXPECT_TRUE(window->editGraphicsDevice()->isActive());
  EXPECT_EQ(window->getWindowId(), window->editCanvas()->getWindowId());
  const unsigned before = mView->mFrames;
  OvMainTaskManager::get().update();
  EXPECT_EQ(1u, mView->mFrames - before);
  window->setParent(nullptr);
}

// A window reparented by what its canvas draws (a view, a pass, an event handled during the
// frame): the frame ends on the device, the context and the device objects it began with; once
// it is over the device closes and opens again on the window's native window, and the window
// draws there. Reparented twice in the frame, it opens once, on its last parent. Deleted in the
// same frame after the reparenting, it leaves nothing to do after the frame.
TEST_F(OvQWindowXcbTest, AWindowReparentedWhileItsCanvasDrawsMovesItsDeviceOnceTheFrameIsOver)
{
  const struct
  {
    const char* name;
    bool glWidget; // else the natively painted widget with a device of the host's making
    int reparentings;
    bool deleted; // the window deleted in the frame, after its reparentings
  } rows[] = {{"a native window", false, 1, false},
              {"a GL widget window", true, 1, false},
              {"a GL widget window, twice", true, 2, false},
              {"a native window, then deleted", false, 1, true},
              {"a GL widget window, then deleted", true, 1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget first;
    QWidget second;
    for (QWidget* host : {&first, &second}) {
      host->resize(200, 150);
      host->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    }
    std::unique_ptr<OvWindow> owner;
    QWidget* widget = nullptr;
    if (row.glWidget) {
      OvQGLWindow* window = new OvQGLWindow(nullptr, nullptr, Qt::WindowFlags(), true);
      owner.reset(window);
      widget = window;
    } else {
      OvQWindow* window = new OvQWindow(nullptr, "engine");
      owner.reset(window);
      widget = window;
      ASSERT_TRUE(window->editCanvas()->initialize(
          OvGraphicsDeviceFormat(64, 48, 24, false, 0, 0, true, false, 0, 0, 4.5f, false), false));
    }
    widget->resize(64, 48);
    OvCanvas* canvas = owner->editCanvas();
    OvFrameActingView* view = new OvFrameActingView;
    view->setBackgroundColor(OvColor(0, 1, 0, 1));
    ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    OvMainTaskManager::get().update();
    OvGraphicsDevice* device = owner->editGraphicsDevice();
    ASSERT_NE(nullptr, device);

    OvDeviceObjectManager& objects = OvGraphicsDeviceManager::get()->editDeviceObjectManager();
    bool acted = false;
    const int reparentings = row.reparentings;
    const bool deleted = row.deleted;
    view->mAction = [&] {
      acted = true;
      void* const frameContext = currentGlxContext();
      ASSERT_NE(nullptr, frameContext);
      const unsigned frameObjects = objects.getNbOwningObjects();
      widget->setParent(&first);
      if (reparentings > 1)
        widget->setParent(&second);
      EXPECT_TRUE(device->isActive()) << "the device closed while the canvas draws";
      EXPECT_EQ(frameContext, currentGlxContext()) << "the frame's context went while the canvas draws";
      EXPECT_EQ(frameObjects, objects.getNbOwningObjects()) << "the frame's device objects went while it draws";
      if (deleted)
        owner.reset();
    };
    OvMainTaskManager::get().update();
    ASSERT_TRUE(acted);
    if (deleted) {
      EXPECT_EQ(nullptr, first.findChild<QWidget*>());
      continue;
    }
    QWidget* parent = reparentings > 1 ? &second : &first;
    EXPECT_EQ(parent, widget->parentWidget());
    // Moved once the frame was over: the device open on the new native window, drawing there.
    ASSERT_EQ(device, owner->editGraphicsDevice());
    EXPECT_TRUE(device->isActive());
    widget->move(10, 10);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    EXPECT_EQ(owner->getWindowId(), canvas->getWindowId());
    OvMainTaskManager::get().update();
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), Testing::canvasPixel(*canvas, 32, 24));
    // Ended before its hosts.
    owner.reset();
  }
  // The read-back through the device tells of the image it makes.
  for (const std::string& report : takeReports())
    EXPECT_EQ(0u, report.find("OvAPITextureUnit::resizeImageFromCanvas() : Creating image")) << report;
}

TEST_F(OvQWindowXcbTest, RefusesUnknownShowModesWithAReport)
{
  OvQWindow window;
  for (int mode : {7, 2, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(window.setShowMode(mode));
    EXPECT_EQ(0, window.getShowMode());
    EXPECT_EQ(std::vector<std::string>{"OvQWindow::applyShowMode : Unknown show mode number " + std::to_string(mode)},
              takeReports());
  }
  EXPECT_FALSE(window.isFullScreen());
}

TEST_F(OvQWindowXcbTest, AModeAskedForWhileHiddenWaitsForTheNextShow)
{
  OvOpenQWindow window;
  window.resize(64, 48);
  EXPECT_TRUE(window.setShowMode(1));
  EXPECT_EQ(1, window.getShowMode());
  EXPECT_TRUE(window.isHidden());
  EXPECT_FALSE(window.isFullScreen());
  window.show();
  EXPECT_TRUE(window.isFullScreen());

  // Hidden while full-screen, it comes back full-screen.
  window.hide();
  window.show();
  EXPECT_TRUE(window.isFullScreen());

  window.hide();
  EXPECT_TRUE(window.setShowMode(0));
  EXPECT_TRUE(window.isHidden());
  window.show();
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_FALSE(window.isHidden());

  // showNormal records normal and cancels a pending request.
  window.hide();
  EXPECT_TRUE(window.setShowMode(1));
  window.showNormal();
  EXPECT_EQ(0, window.getShowMode());
  window.hide();
  window.show();
  EXPECT_FALSE(window.isFullScreen());
}

TEST_F(OvQWindowXcbTest, FullScreenFromOutsideIsRecorded)
{
  OvQWindow window;
  window.resize(64, 48);
  window.QWidget::show();
  window.QWidget::showFullScreen();
  EXPECT_EQ(1, window.getShowMode());
  EXPECT_TRUE(window.isFullScreen());
  EXPECT_TRUE(window.setShowMode(0));
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_EQ(0, window.getShowMode());
}

TEST_F(OvQWindowXcbTest, AChildBackFromFullScreenReturnsToItsPlace)
{
  QWidget host;
  host.resize(300, 200);
  OvQWindow* window = new OvQWindow(&host);
  window->setGeometry(30, 40, 64, 48);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

  EXPECT_TRUE(window->setShowMode(1));
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(nullptr, window->parentWidget());

  EXPECT_TRUE(window->setShowMode(0));
  EXPECT_EQ(&host, window->parentWidget());
  EXPECT_FALSE(window->isWindow());
  EXPECT_EQ(QPoint(30, 40), window->pos());
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(OvQWindowXcbTest, WithItsFramesDeletedItReturnsToTheFirstAncestorAboveThem)
{
  QWidget root;
  root.resize(400, 300);
  QFrame* outer = new QFrame(&root);
  outer->setGeometry(5, 6, 300, 200);
  QFrame* inner = new QFrame(outer);
  inner->setGeometry(7, 8, 200, 150);
  OvQWindow* window = new OvQWindow(inner);
  window->setGeometry(30, 40, 64, 48);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  EXPECT_TRUE(window->setShowMode(1));
  delete outer;
  EXPECT_TRUE(window->setShowMode(0));
  EXPECT_EQ(&root, window->parentWidget());
  EXPECT_EQ(QPoint(5 + 7 + 30, 6 + 8 + 40), window->pos()) << "where it was on screen";
  EXPECT_TRUE(window->isVisible());

  // With every place gone it stays a top-level window.
  std::unique_ptr<QWidget> lonely(new QWidget);
  OvQWindow* orphan = new OvQWindow(lonely.get());
  lonely->show();
  EXPECT_TRUE(orphan->setShowMode(1));
  lonely.reset();
  std::unique_ptr<OvQWindow> owned(orphan);
  EXPECT_TRUE(orphan->setShowMode(0));
  EXPECT_TRUE(orphan->isWindow());
  EXPECT_FALSE(orphan->isFullScreen());
}

} // namespace
} // namespace OvApplication
