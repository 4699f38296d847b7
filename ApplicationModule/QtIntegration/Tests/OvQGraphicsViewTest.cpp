#include "QtIntegration/OvQEventProvider.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQGraphicsView.h"
#include "QtIntegration/OvQGraphicsViewItem.h"
#include "QtIntegration/OvQGraphicsViewSnapShot.h"
#include "QtIntegration/OvQtMixRendering.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvGraphicsView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTouchEvent>

#include <memory>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvMainTaskManager;

// Records whether the events it sees arrive accepted.
class OvAcceptanceWitness : public QWidget
{
public:
  void keyPressEvent(QKeyEvent* event) override
  {
    ++mKeys;
    event->ignore();
  }
  int mKeys = 0;
};

// The touch events a filter of the view was offered; it claims (accepts) a sequence when told.
class OvTouchWitness : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
      return false;
    mTouches.push_back(type);
    if (!mClaim)
      return false;
    event->accept();
    return true;
  }
  std::vector<QEvent::Type> mTouches;
  bool mClaim = false;
};

// The engine's input provider, seen from the view: what touch events reach it.
class OvTouchProviderWitness : public OvApplication::OvQEventProvider
{
public:
  bool eventFilter(QObject* watched, QEvent* event) override { return mWitness.eventFilter(watched, event); }
  OvTouchWitness mWitness;

private:
  void setInputEvent(OvFoundation::OvInputEvent&) override {}
};

// The view's own touch routing, as its viewport hands it each event.
class OvTouchRoutingView : public OvQGraphicsView
{
public:
  using OvQGraphicsView::viewportEvent;
};

// One touch sequence through the view; whether each event left it accepted.
std::vector<bool> touchSequence(OvTouchRoutingView& view)
{
  static QTouchDevice touchScreen;
  std::vector<bool> accepted;
  const struct
  {
    QEvent::Type type;
    Qt::TouchPointState state;
  } steps[] = {{QEvent::TouchBegin, Qt::TouchPointPressed},
               {QEvent::TouchUpdate, Qt::TouchPointMoved},
               {QEvent::TouchEnd, Qt::TouchPointReleased}};
  for (const auto& step : steps) {
    QTouchEvent::TouchPoint point(1);
    point.setState(step.state);
    point.setPos(QPointF(20, 20));
    QTouchEvent touch(step.type, &touchScreen, Qt::NoModifier, step.state, {point});
    touch.ignore();
    view.viewportEvent(&touch);
    accepted.push_back(touch.isAccepted());
  }
  return accepted;
}

const std::vector<QEvent::Type> cWholeSequence{QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd};

class OvQGraphicsViewXcbTest : public OvApplication::Testing::OvApplicationTest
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
    EXPECT_EQ(mDevices, OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices());
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  // The view, 160 x 120, showing the scene over an engine view of that background colour.
  static void showOver(OvQGraphicsView& view, OvQGraphicsScene& scene, const OvFoundation::OvColor& background)
  {
    view.setScene(&scene);
    view.resize(160, 120);
    OvGraphicsView* behind = OvGraphicsView::create();
    behind->setBackgroundColor(background);
    ASSERT_TRUE(view.editCanvas()->insertGraphicsView(behind, -1));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
  }
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

TEST_F(OvQGraphicsViewXcbTest, MixingRestoresTheMatrixStacksAndBuffers)
{
  OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
  window.makeCurrent();
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  const GLenum depths[] = {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH};
  GLint before[3] = {};
  for (int i = 0; i < 3; ++i)
    gl->glGetIntegerv(depths[i], &before[i]);
  beginMixOrvelinQtRendering();
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  endMixOrvelinQtRendering();
  for (int i = 0; i < 3; ++i) {
    GLint after = 0;
    gl->glGetIntegerv(depths[i], &after);
    EXPECT_EQ(before[i], after) << i;
  }
  GLint value = -1;
  gl->glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(GL_MODELVIEW, value);
  gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
  EXPECT_EQ(0, value);
  gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
  EXPECT_EQ(0, value);
  EXPECT_EQ(GLenum(GL_NO_ERROR), gl->glGetError());
}

TEST_F(OvQGraphicsViewXcbTest, TheViewLeavesUnclaimedEventsToItsParentAndNeverScrolls)
{
  OvAcceptanceWitness parent;
  parent.resize(400, 300);
  OvQGraphicsView* view = new OvQGraphicsView(&parent);
  OvQGraphicsScene scene;
  view->setScene(&scene);
  view->resize(320, 240);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QCoreApplication::processEvents();
  // The scene takes the viewport's size, the canvas its size in device pixels.
  const QSize pixels = view->viewport()->size();
  const qreal ratio = view->viewport()->devicePixelRatioF();
  EXPECT_EQ(QRectF(QPointF(0, 0), QSizeF(pixels)), scene.sceneRect());
  ASSERT_NE(nullptr, view->editCanvas());
  EXPECT_EQ(unsigned(pixels.width() * ratio), view->editCanvas()->getWidth());
  EXPECT_EQ(unsigned(pixels.height() * ratio), view->editCanvas()->getHeight());

  // A key that no item accepts goes on to the parent.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_A);
  EXPECT_EQ(1, parent.mKeys);

  // The wheel never scrolls, even with a scene larger than the view.
  scene.addRect(0, 0, 2000, 2000);
  view->setSceneRect(0, 0, 2000, 2000);
  const int before = view->verticalScrollBar()->value();
  QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_EQ(before, view->verticalScrollBar()->value());
}

// A sequence no Qt content claims goes to the other filters and to the engine's provider; one
// a filter claims stays Qt's to its end. A removed provider, and filters deleted without
// being removed, get nothing more.
TEST_F(OvQGraphicsViewXcbTest, TouchSequencesGoToTheEngineUnlessQtContentClaimsThem)
{
  OvTouchRoutingView view;
  OvQGraphicsScene scene;
  view.setScene(&scene);
  view.resize(160, 120);
  auto provider = std::make_unique<OvTouchProviderWitness>();
  auto filter = std::make_unique<OvTouchWitness>();
  view.installEventFilter(provider.get());
  view.installEventFilter(filter.get());

  EXPECT_EQ((std::vector<bool>{false, false, false}), touchSequence(view)) << "unclaimed";
  EXPECT_EQ(cWholeSequence, filter->mTouches);
  EXPECT_EQ(cWholeSequence, provider->mWitness.mTouches);

  filter->mTouches.clear();
  provider->mWitness.mTouches.clear();
  filter->mClaim = true;
  EXPECT_EQ((std::vector<bool>{true, true, true}), touchSequence(view)) << "claimed by a filter";
  EXPECT_EQ(cWholeSequence, filter->mTouches);
  EXPECT_TRUE(provider->mWitness.mTouches.empty()) << "the engine sees nothing of a claimed sequence";

  // The claim ended with the sequence: the next one is the engine's again.
  filter->mClaim = false;
  filter->mTouches.clear();
  touchSequence(view);
  EXPECT_EQ(cWholeSequence, provider->mWitness.mTouches);

  view.removeEventFilter(provider.get());
  provider->mWitness.mTouches.clear();
  filter->mTouches.clear();
  touchSequence(view);
  EXPECT_TRUE(provider->mWitness.mTouches.empty()) << "a removed provider";
  EXPECT_EQ(cWholeSequence, filter->mTouches);

  view.installEventFilter(provider.get());
  provider.reset();
  filter.reset();
  EXPECT_EQ((std::vector<bool>{false, false, false}), touchSequence(view)) << "filters that are gone";
}

// However the view is resized, shown or not, the scene rectangle and the canvas have the size
// of the viewport the canvas is drawn on, which the view's frame makes smaller than the view,
// and no scroll bar comes up.
TEST_F(OvQGraphicsViewXcbTest, TheSceneAndTheCanvasTakeTheViewportsSizeAtEveryResize)
{
  OvQGraphicsView view;
  OvQGraphicsScene scene;
  view.setScene(&scene);
  view.resize(320, 240);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QCoreApplication::processEvents();
  ASSERT_GT(view.frameWidth(), 0) << "a view with a frame";
  for (const QSize& size : {QSize(400, 300), QSize(200, 150), QSize(401, 299)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    view.resize(size);
    QCoreApplication::processEvents();
    const QSize pixels = view.viewport()->size();
    EXPECT_EQ(size - QSize(2, 2) * view.frameWidth(), pixels);
    EXPECT_EQ(QRectF(QPointF(0, 0), QSizeF(pixels)), scene.sceneRect());
    ASSERT_NE(nullptr, view.editCanvas());
    // The canvas counts the device pixels of the GL viewport, which the engine draws over.
    const qreal ratio = view.viewport()->devicePixelRatioF();
    EXPECT_EQ(unsigned(pixels.width() * ratio), view.editCanvas()->getWidth());
    EXPECT_EQ(unsigned(pixels.height() * ratio), view.editCanvas()->getHeight());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
  }
}

TEST_F(OvQGraphicsViewXcbTest, ARasterPainterDrawsNoBackground)
{
  OvQGraphicsScene scene;
  scene.setSceneRect(0, 0, 16, 16);
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::green);
  {
    QPainter painter(&image);
    scene.render(&painter);
  }
  EXPECT_EQ(qRgb(0, 255, 0), image.pixel(8, 8));
}

TEST_F(OvQGraphicsViewXcbTest, ViewItemsJoinTheCanvasOfTheFirstView)
{
  OvQGraphicsView view;
  OvQGraphicsScene scene;
  view.setScene(&scene);
  view.resize(320, 240);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QCoreApplication::processEvents();
  OvQGraphicsSceneViewItem* item = new OvQGraphicsSceneViewItem;
  scene.addOvItem(item);
  OvCanvas* canvas = view.editCanvas();
  ASSERT_NE(nullptr, canvas);
  EXPECT_EQ(0, canvas->getGraphicsViewIndex(*item));
  item->setAbsoluteArea(OvFoundation::OvRect<int>(10, 20, 100, 50));
  scene.setSceneRect(0, 0, 320, 340);
  EXPECT_EQ(QRectF(10, 270, 100, 50), item->mapRectToScene(item->rect())) << "the item follows the scene's height";
  scene.removeOvItem(item);
  EXPECT_EQ(-1, canvas->getGraphicsViewIndex(*item));
  EXPECT_EQ(nullptr, item->scene());
  item->destroy();
}

TEST_F(OvQGraphicsViewXcbTest, SnapshotsHaveTheAskedSizeAndLeaveTheViewAsItWas)
{
  OvQGraphicsView view;
  OvQGraphicsScene scene;
  ASSERT_NO_FATAL_FAILURE(showOver(view, scene, OvFoundation::OvColor(0, 0, 1, 1)));
  const struct
  {
    const char* name;
    QSize limit;
    QSize asked;
    QSize expected;
  } cases[] = {
      {"free view", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), QSize(320, 200), QSize(320, 200)},
      {"odd size", QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), QSize(321, 201), QSize(321, 201)},
      {"view with a maximum size", QSize(300, 150), QSize(320, 200), QSize()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.setMaximumSize(c.limit);
    const QImage image =
        snapShot(view, static_cast<unsigned>(c.asked.width()), static_cast<unsigned>(c.asked.height()));
    const QSize frame = view.size() - view.viewport()->size();
    // The picture counts device pixels. The view cannot grow past its limit: the picture is
    // what its viewport reached.
    const QSize reached = ((c.limit - frame) * view.viewport()->devicePixelRatioF()).boundedTo(c.asked);
    EXPECT_EQ(c.expected.isValid() ? c.expected : reached, image.size());
    EXPECT_EQ(QSize(160, 120), view.size());
    ASSERT_FALSE(image.isNull());
    // The engine's canvas, drawn behind the scene, fills the picture.
    EXPECT_EQ(qRgb(0, 0, 255), image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u);
  }
}

// Counts the resizes of the widget it watches.
class OvResizeWitness : public QObject
{
public:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Resize)
      ++mResizes;
    return QObject::eventFilter(watched, event);
  }
  unsigned mResizes = 0;
};

// A picture of no pixels is an empty image: the view is not squeezed to nothing for it, and
// goes on drawing at its own size.
TEST_F(OvQGraphicsViewXcbTest, SnapshotsOfNoPixelsAreEmptyAndChangeNothing)
{
  OvQGraphicsView view;
  OvQGraphicsScene scene;
  ASSERT_NO_FATAL_FAILURE(showOver(view, scene, OvFoundation::OvColor(0, 1, 0, 1)));
  const struct
  {
    const char* name;
    unsigned width;
    unsigned height;
  } cases[] = {{"no pixels", 0, 0},
               {"no width", 0, 50},
               {"no height", 70, 0},
               {"a width past what Qt can hold", 3000000000u, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvResizeWitness witness;
    view.installEventFilter(&witness);
    const QImage image = snapShot(view, c.width, c.height);
    view.removeEventFilter(&witness);
    EXPECT_EQ(0, image.width() * image.height()) << image.width() << " x " << image.height();
    EXPECT_EQ(0u, witness.mResizes);
    EXPECT_EQ(QSize(160, 120), view.size());
    const QImage after = snapShot(view, 40, 30);
    ASSERT_EQ(QSize(40, 30), after.size());
    EXPECT_EQ(qRgb(0, 255, 0), after.pixel(20, 15) | 0xFF000000u);
  }
}

} // namespace
} // namespace OvApplication
