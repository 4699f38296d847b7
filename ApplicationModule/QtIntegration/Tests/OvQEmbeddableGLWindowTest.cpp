/*
 * Tests a GL window that can render by itself or be embedded in another GL widget. The first case
 * checks position arithmetic without a display; the others need xcb with GLX and run on a fixture
 * that compares task and device counts before and after. Stand-alone, the window repaints on its
 * own timer; embedded, the timer stops and its canvas draws into the host's frame buffer. Cases
 * enter and leave that state through setEmbedded directly, or put the window in a graphics scene
 * through a proxy, and check that the inserted views survive the change.
 */
#include "QtIntegration/OvQEmbeddableGLWindow.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQGraphicsView.h"
#include "QtIntegration/OvQGraphicsViewSnapShot.h"
#include "QtIntegration/OvQGraphicsViewItem.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QAbstractEventDispatcher>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>

#include <memory>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvMainTaskManager;
using OvFoundation::OvRect;

// A hosting program's window.
class OvHostedWindow : public OvQEmbeddableGLWindow
{
public:
  OvHostedWindow()
    : OvQEmbeddableGLWindow(nullptr, nullptr, Qt::WindowFlags())
  {
  }
  using OvQEmbeddableGLWindow::adaptPosition;
  // The interval of the running repaint timer, -1 when none.
  int timerInterval() const
  {
    // The dispatcher lists timers per object, so the list is searched for the repaint timer's own
    // id: a widget may run other timers too. The const_cast is needed because registeredTimers
    // takes a non-const QObject pointer; nothing is modified through it.
    for (const QAbstractEventDispatcher::TimerInfo& info :
         QAbstractEventDispatcher::instance()->registeredTimers(const_cast<OvHostedWindow*>(this)))
      if (info.timerId == getTimerId())
        return info.interval;
    // Also reached when the timer id is 0, since Qt hands out no timer with that id.
    return -1;
  }
};

// Counts the frames its canvas draws, by hooking the step that starts the view's rendering, and
// otherwise draws as its base does.
class OvDrawCountingView : public OvGraphicsView
{
public:
  void preRender() override
  {
    ++mFrames;
    OvGraphicsView::preRender();
  }
  unsigned mFrames = 0;
};

TEST(OvEmbeddablePositionTest, HostsChangeTheCornerBetweenGlobalAndHostPixels)
{
  // Reopens adaptPosition as public, so the arithmetic can be tested on the bare base without a
  // window.
  struct OvPlacing : OvIsEmbeddable
  {
    using OvIsEmbeddable::adaptPosition;
  } placing;
  // Entering subtracts the host's corner and keeps the window inside. On the left, 50 - 80 = -30
  // becomes 0; on the right, 500 - 80 = 420 is cut to 400 - 100 = 300. A window wider than its
  // host has the limit 400 - 500 = -100, which wins over 0. Leaving adds the host's corner without
  // a limit: 10 + 80 = 90 and 20 + 30 = 50.
  const struct
  {
    const char* name;
    bool embedded;
    OvRect<int> own;
    OvRect<int> host;
    int x;
    int y;
  } cases[] = {
      {"left of the host", true, OvRect<int>(50, 0, 100, 10), OvRect<int>(80, 0, 400, 100), 0, 0},
      {"right of the host", true, OvRect<int>(500, 10, 100, 10), OvRect<int>(80, 0, 400, 100), 300, 10},
      {"larger than the host", true, OvRect<int>(90, 0, 500, 10), OvRect<int>(80, 0, 400, 100), -100, 0},
      {"leaving the host", false, OvRect<int>(10, 20, 100, 10), OvRect<int>(80, 30, 400, 100), 90, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The base only records whether a host is given; it never touches it.
    placing.setEmbedded(c.embedded ? reinterpret_cast<QGLWidget*>(&placing) : nullptr);
    const OvFoundation::OvVec2<int> corner = placing.adaptPosition(c.own, c.host);
    EXPECT_EQ(c.x, corner.x);
    EXPECT_EQ(c.y, corner.y);
  }
}

// GL widget windows need GLX contexts made by Qt: the cases run on xcb.
class OvQEmbeddableGLWindowXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    ASSERT_TRUE(OvGraphicsDevice_glx::isAvailable());
    // The baselines are read before a case makes its first window, so whatever the case adds shows
    // up as a difference in TearDown.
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
    // Windows and hosts held as locals of the test body are destroyed by now, so a higher count
    // means that a task or device outlived its window.
    EXPECT_EQ(mTasks, OvMainTaskManager::get().getNbTasks());
    EXPECT_EQ(mDevices, OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices());
    // A report still pending at the end fails the case, even when its own checks passed.
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

TEST_F(OvQEmbeddableGLWindowXcbTest, TheFrameRateSetsTheRepaintTimer)
{
  OvHostedWindow window;
  EXPECT_EQ(30u, window.getFramerate());
  // The interval is whole milliseconds, rounded down: 1000 / 30 gives 33. The timer runs from
  // construction, before the window is shown.
  EXPECT_EQ(33, window.timerInterval());
  EXPECT_EQ("Embedded", window.getCanvas()->getName());
  EXPECT_EQ(mTasks, OvMainTaskManager::get().getNbTasks()) << "the window drives its rendering itself";

  const int first = window.getTimerId();
  window.setFramerate(30);
  EXPECT_EQ(first, window.getTimerId()) << "the same rate keeps the running timer";
  // 1000 / 60 gives 16 and 1000 / 7 gives 142. A rate of 0 stops the timer, and the last row
  // checks that a later rate starts it again.
  const struct
  {
    unsigned fps;
    int interval;
  } cases[] = {{60, 16}, {0, -1}, {7, 142}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    window.setFramerate(c.fps);
    EXPECT_EQ(c.fps, window.getFramerate());
    EXPECT_EQ(c.interval, window.timerInterval());
    EXPECT_EQ(c.fps == 0, window.getTimerId() == 0);
  }
}

TEST_F(OvQEmbeddableGLWindowXcbTest, AStandAloneWindowRendersOnItsTimer)
{
  OvHostedWindow window;
  window.resize(64, 48);
  OvDrawCountingView* view = new OvDrawCountingView;
  view->setBackgroundColor(OvFoundation::OvColor(1, 0, 0, 1));
  ASSERT_TRUE(window.getCanvas()->insertGraphicsView(view, -1));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Read after the exposure, so frames drawn while showing the window don't count. Three more need
  // repeated repaints; at 33 ms they take about a tenth of a second, and the 30 seconds are only
  // an upper bound.
  const unsigned before = view->mFrames;
  EXPECT_TRUE(QTest::qWaitFor([&]() { return view->mFrames >= before + 3; }, 30000)) << view->mFrames - before;
}

TEST_F(OvQEmbeddableGLWindowXcbTest, EmbeddingFollowsTheHostAndLeavingBuildsANewWindow)
{
  OvQGLWindow host;
  host.resize(300, 200);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  OvHostedWindow window;
  window.resize(64, 48);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  ASSERT_TRUE(window.getCanvas()->insertGraphicsViewMultiPass(view, -1));
  // Kept for its address alone: it must be unchanged after a repeated embedding and different
  // after leaving.
  OvQGLWindow* own = window.editGLWindow();

  window.setEmbedded(&host);
  EXPECT_TRUE(window.isEmbedded());
  EXPECT_EQ(0, window.getTimerId());
  OvCanvas* canvas = window.getCanvas();
  // The canvas shares the host's frame buffer: it counts the host's device pixels.
  const qreal ratio = host.devicePixelRatioF();
  // With a ratio of 1.5, for example, the canvas is 450 x 300. The window's own 64 x 48 plays no
  // part here.
  EXPECT_EQ(static_cast<unsigned>(300 * ratio), canvas->getWidth());
  EXPECT_EQ(static_cast<unsigned>(200 * ratio), canvas->getHeight());
  EXPECT_EQ(host.editCanvas()->editOutputFrameBuffer(), canvas->editOutputFrameBuffer());
  // The canvas draws as part of the host's frame, so it neither swaps the buffers nor makes a
  // context current on its own.
  EXPECT_FALSE(canvas->editRendererTask().isAutoSwapEnabled());
  EXPECT_FALSE(canvas->editRendererTask().isAutoMakeCurrentEnabled());

  host.resize(320, 240);
  // The new size arrives through events, so the case waits for the width; the height is then
  // expected to have changed with it.
  ASSERT_TRUE(QTest::qWaitFor([&]() { return canvas->getWidth() == static_cast<unsigned>(320 * ratio); }, 30000));
  EXPECT_EQ(static_cast<unsigned>(240 * ratio), canvas->getHeight());

  window.setEmbedded(&host);
  EXPECT_EQ(own, window.editGLWindow()) << "the same host changes nothing";

  window.setEmbedded(nullptr);
  EXPECT_FALSE(window.isEmbedded());
  EXPECT_NE(own, window.editGLWindow());
  EXPECT_EQ("Embedded", window.getCanvas()->getName());
  ASSERT_EQ(1u, window.getCanvas()->getNbGraphicsViewsMultiPass());
  // The new canvas must hold the very same view object, not a copy, so pointers to inserted views
  // stay usable across the change.
  EXPECT_EQ(view, window.getCanvas()->getGraphicsViewMultiPass(0));
  EXPECT_TRUE(window.getCanvas()->editRendererTask().isAutoSwapEnabled());
  EXPECT_EQ(33, window.timerInterval());
}

// A host deleted while the window is embedded in it (a graphics view that goes before its
// scene) is not touched again: leaving it or moving to another host works as usual.
TEST_F(OvQEmbeddableGLWindowXcbTest, AHostDeletedWhileEmbeddedIsLeftAlone)
{
  for (const bool toAnotherHost : {false, true}) {
    SCOPED_TRACE(toAnotherHost ? "to another host" : "stand-alone");
    // Held by pointer so that the host can be deleted in mid-case, while the window is still
    // embedded in it.
    auto host = std::make_unique<OvQGLWindow>();
    host->resize(300, 200);
    OvHostedWindow window;
    window.resize(64, 48);
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    ASSERT_TRUE(window.getCanvas()->insertGraphicsViewMultiPass(view, -1));
    window.setEmbedded(host.get());
    // This position is relative to the host. Leaving a live host would add its corner, as the
    // position test shows; with the host gone, (10, 20) must stay as it is.
    window.move(10, 20);
    host.reset();

    OvQGLWindow other;
    other.resize(200, 100);
    window.setEmbedded(toAnotherHost ? &other : nullptr);
    EXPECT_EQ(toAnotherHost, window.isEmbedded());
    ASSERT_NE(nullptr, window.getCanvas());
    ASSERT_EQ(1u, window.getCanvas()->getNbGraphicsViewsMultiPass());
    EXPECT_EQ(view, window.getCanvas()->getGraphicsViewMultiPass(0));
    if (toAnotherHost) {
      EXPECT_EQ(static_cast<unsigned>(200 * other.devicePixelRatioF()), window.getCanvas()->getWidth());
      EXPECT_EQ(0, window.getTimerId());
      // The window must leave here: `other` is declared after it and so is destroyed first, at the
      // end of the round.
      window.setEmbedded(nullptr);
    } else
      EXPECT_EQ(QPoint(10, 20), window.pos()) << "no host origin to add";
    EXPECT_FALSE(window.isEmbedded());
    EXPECT_EQ("Embedded", window.getCanvas()->getName());
    // Moving straight from one host to another must not save the embedded setting, which is off,
    // over the stand-alone one.
    EXPECT_TRUE(window.getCanvas()->editRendererTask().isAutoSwapEnabled()) << "saved at the first embedding";
    EXPECT_EQ(33, window.timerInterval());
  }
}

// Embedded in a mixing graphics view, the window's canvas is drawn where Qt paints its proxy,
// over the view's own canvas, and moves with the proxy.
TEST_F(OvQEmbeddableGLWindowXcbTest, AnEmbeddedCanvasIsDrawnWhereItsProxyIs)
{
  OvQGraphicsView view;
  OvQGraphicsScene scene;
  view.setScene(&scene);
  view.resize(320, 240);
  OvGraphicsView* background = OvGraphicsView::create();
  background->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  ASSERT_TRUE(view.editCanvas()->insertGraphicsView(background, -1));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QCoreApplication::processEvents();

  OvHostedWindow* window = new OvHostedWindow;
  window->resize(64, 48);
  OvGraphicsViewMultiPass* red = OvGraphicsViewMultiPass::create();
  OvGraphicsPass* pass = OvGraphicsPass::create();
  pass->setBackgroundColor(OvFoundation::OvColor(1, 0, 0, 1));
  red->setMainPass(pass, true);
  ASSERT_TRUE(window->getCanvas()->insertGraphicsViewMultiPass(red, -1));
  QGraphicsProxyWidget* proxy = scene.addOvWidget(window);
  ASSERT_NE(nullptr, proxy);
  EXPECT_TRUE(window->isEmbedded());
  // The picture counts the viewport's device pixels, the scene logical ones.
  const qreal ratio = view.viewport()->devicePixelRatioF();
  const QSize pixels = view.viewport()->size() * ratio;
  // The second round moves the same proxy. A canvas left at (100, 50) would fail there, as the
  // inside point (20 + 32, 150 + 24) = (52, 174) would read blue.
  for (const QPointF& corner : {QPointF(100, 50), QPointF(20, 150)}) {
    SCOPED_TRACE(std::to_string(corner.x()) + ", " + std::to_string(corner.y()));
    proxy->setPos(corner);
    const QImage image = snapShot(view, static_cast<unsigned>(pixels.width()), static_cast<unsigned>(pixels.height()));
    ASSERT_EQ(pixels, image.size());
    const QPoint at = corner.toPoint();
    // Takes a point in logical pixels and scales it to the picture: with a ratio of 2, (132, 74)
    // is read at (264, 148). Alpha is forced to opaque so that only the colours are compared.
    const auto shown = [&](const QPoint& point) { return image.pixel(point * ratio) | 0xFF000000u; };
    EXPECT_EQ(qRgb(255, 0, 0), shown(at + QPoint(32, 24))) << "inside the proxy";
    // The probes stay two or three pixels off the edges of the 64 x 48 canvas, so a shift of a few
    // pixels is caught while rounding at the border is not.
    EXPECT_EQ(qRgb(255, 0, 0), shown(at + QPoint(2, 2)));
    EXPECT_EQ(qRgb(255, 0, 0), shown(at + QPoint(61, 45)));
    EXPECT_EQ(qRgb(0, 0, 255), shown(at + QPoint(66, 24))) << "right of it";
    EXPECT_EQ(qRgb(0, 0, 255), shown(at + QPoint(32, 50))) << "below it";
    EXPECT_EQ(qRgb(0, 0, 255), shown(at - QPoint(3, 3))) << "above and left of it";
  }
  // The proxy taken out of the scene is the caller's.
  scene.removeOvWidget(window);
  EXPECT_FALSE(window->isEmbedded());
  // Deleting both is right only because the removal parted them: a QGraphicsProxyWidget deletes
  // the widget it still embeds.
  delete proxy;
  delete window;
}

// A window shown through the scene's proxy has the touch events handed to its touchEvent.
TEST_F(OvQEmbeddableGLWindowXcbTest, TheProxyHandsTouchEventsToTheWindow)
{
  struct OvTouchedWindow : OvHostedWindow
  {
    // Stores the type rather than the event, which is a local of the sending loop and gone after
    // its round.
    void touchEvent(QTouchEvent* event) override { mTouches.push_back(event->type()); }
    std::vector<QEvent::Type> mTouches;
  };
  QGraphicsScene scene;
  OvQGraphicsProxyWidget* proxy = new OvQGraphicsProxyWidget;
  OvTouchedWindow* window = new OvTouchedWindow;
  proxy->setWidget(window);
  // The scene now owns the proxy, and the proxy its window, so neither is deleted here.
  scene.addItem(proxy);
  QTouchDevice touchScreen;
  touchScreen.setType(QTouchDevice::TouchScreen);
  QTouchEvent::TouchPoint point(1);
  point.setState(Qt::TouchPointPressed);
  const std::vector<QEvent::Type> types{QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd};
  for (QEvent::Type type : types) {
    QTouchEvent touch(type, &touchScreen, Qt::NoModifier, Qt::TouchPointPressed, {point});
    // Sent straight to the item, so no view or real touch device is needed.
    EXPECT_TRUE(scene.sendEvent(proxy, &touch)) << type;
  }
  // Qt's gesture handling may keep the later events of a sequence from the item.
  ASSERT_FALSE(window->mTouches.empty());
  EXPECT_EQ(QEvent::TouchBegin, window->mTouches.front());
}

} // namespace
} // namespace OvApplication
