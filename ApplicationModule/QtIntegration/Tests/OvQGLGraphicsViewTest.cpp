#include "QtIntegration/OvQGLGraphicsView.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQGraphicsViewItem.h"

#include "OvApplicationTestEnvironment.h"
#include "OvCanvasPixel.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvRect;
using OvFoundation::OvVec2;

// Opens the scene-position mapping to the cases.
class OvMappedGLGraphicsView : public OvQGLGraphicsView
{
public:
  static OvMappedGLGraphicsView* create(QGLWidget* widget)
  {
    OvMappedGLGraphicsView* view = new OvMappedGLGraphicsView(widget);
    view->editViewpoint().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
    return view;
  }
  using OvQGLGraphicsView::getScenePositionFromViewPosition;

private:
  using OvQGLGraphicsView::OvQGLGraphicsView;
};

struct OvViewDeleter
{
  void operator()(OvQGLGraphicsView* view) const { view->destroy(); }
};
typedef std::unique_ptr<OvMappedGLGraphicsView, OvViewDeleter> OvViewHolder;

void expectPoint(const OvVec2<float>& expected, const OvVec2<float>& actual)
{
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
}

// The shown scene rectangle is widened or heightened to the area's aspect: its corners are the
// scene points under the area's corners.
TEST(OvQGLGraphicsViewTest, TheViewRectangleFollowsTheAreasAspect)
{
  const struct
  {
    const char* name;
    OvRect<int> area;
    bool keepAspect;
    OvVec2<float> scale;
    OvVec2<float> lowCorner;
  } cases[] = {
      {"wide area", OvRect<int>(0, 0, 800, 400), true, OvVec2<float>(1, 1), OvVec2<float>(-512, -256)},
      {"tall area", OvRect<int>(0, 0, 400, 800), true, OvVec2<float>(1, 1), OvVec2<float>(-256, -512)},
      {"aspect not kept", OvRect<int>(0, 0, 800, 400), false, OvVec2<float>(1, 1), OvVec2<float>(-256, -256)},
      {"scaled twice", OvRect<int>(0, 0, 800, 400), true, OvVec2<float>(2, 2), OvVec2<float>(-1024, -512)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvViewHolder view(OvMappedGLGraphicsView::create(nullptr));
    view->setAbsoluteArea(c.area);
    view->setKeepAspectRatioEnabled(c.keepAspect);
    view->setViewScale(c.scale);
    const float w = static_cast<float>(c.area.getWidth());
    const float h = static_cast<float>(c.area.getHeight());
    expectPoint(OvVec2<float>(0, 0), view->getScenePositionFromViewPosition(w / 2, h / 2));
    expectPoint(c.lowCorner, view->getScenePositionFromViewPosition(0, 0));
    expectPoint(OvVec2<float>(-c.lowCorner.x, -c.lowCorner.y), view->getScenePositionFromViewPosition(w, h));
  }
  OvViewHolder moved(OvMappedGLGraphicsView::create(nullptr));
  moved->setAbsoluteArea(OvRect<int>(0, 0, 800, 400));
  moved->setViewPosition(OvVec2<float>(100, 50));
  expectPoint(OvVec2<float>(100, 50), moved->getScenePositionFromViewPosition(400, 200));
}

TEST(OvQGLGraphicsViewTest, PicksTheItemsUnderAPixelButNeverGroups)
{
  QGraphicsScene scene;
  QGraphicsRectItem* lower = scene.addRect(-50, -50, 100, 100);
  QGraphicsRectItem* upper = scene.addRect(-10, -10, 20, 20);
  upper->setZValue(1);
  QGraphicsRectItem* grouped = new QGraphicsRectItem(-5, -5, 10, 10);
  QGraphicsItemGroup* group = scene.createItemGroup({grouped});
  group->setZValue(2);
  OvViewHolder view(OvMappedGLGraphicsView::create(nullptr));
  view->setAbsoluteArea(OvRect<int>(0, 0, 800, 400));
  view->setQGraphicsScene(&scene);

  const struct
  {
    const char* name;
    bool nearestOnly;
    std::vector<QGraphicsItem*> items;
  } cases[] = {
      {"every item, topmost first", false, {grouped, upper, lower}},
      {"the closest hit only", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvIntersectionContext context(true, c.nearestOnly, &OvQGraphicsItemIntersected::create, false, false);
    std::vector<OvIntersected*> results;
    view->pick(400.0f, 200.0f, results, context);
    std::vector<QGraphicsItem*> items;
    for (OvIntersected* hit : results) {
      OvQGraphicsItemIntersected* named = OvQGraphicsItemIntersected::cast(hit);
      ASSERT_NE(nullptr, named);
      EXPECT_NE(static_cast<QGraphicsItem*>(group), named->getQGraphicsItem());
      EXPECT_TRUE(hit->isPositionValid());
      EXPECT_DOUBLE_EQ(0.0, hit->getIntersectionPoint().position.x);
      items.push_back(named->getQGraphicsItem());
      delete hit;
    }
    if (c.nearestOnly)
      EXPECT_LE(items.size(), 1u) << "the topmost item is a group";
    else
      EXPECT_EQ(c.items, items);
  }
  std::vector<OvIntersected*> none;
  view->pick(0.0f, 0.0f, none, OvIntersectionContext(true, false, nullptr, false, false));
  EXPECT_TRUE(none.empty()) << "no item at (-512, -256)";
}

TEST(OvQGLGraphicsViewTest, AModeChangeAndACloneStartWithoutData)
{
  QGraphicsScene scene;
  OvQGLGraphicsView* view = OvQGLGraphicsView::create(nullptr, OvQGLGraphicsView::ePixelBufferMode);
  view->setQGraphicsScene(&scene);
  view->setViewRectSize(OvVec2<float>(100, 100));
  EXPECT_EQ(OvQGLGraphicsView::ePixelBufferMode, view->getMode());
  OvGraphicsView* copy = view->clone();
  OvQGLGraphicsView* clone = OvQGLGraphicsView::cast(copy);
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(nullptr, clone->getQGraphicsScene());
  EXPECT_EQ(OvQGLGraphicsView::eQImageMode, clone->getMode());
  EXPECT_FLOAT_EQ(512.0f, clone->getViewRectSize().x);
  EXPECT_EQ("OvQGLGraphicsView", view->getObjectType().getName());
  copy->destroy();
  view->destroy();
}

// The cases below draw through GL widget windows: they run on xcb.
class OvQGLGraphicsViewXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    ASSERT_TRUE(OvGraphicsDevice_glx::isAvailable());
  }
  void TearDown() override
  {
    // A case skipped before its set-up finished has nothing to check or release.
    if (IsSkipped()) {
      OvApplication::Testing::OvApplicationTest::TearDown();
      return;
    }
    // The read-back's own notices aside, nothing is reported.
    for (const std::string& report : takeReports())
      if (report.rfind("OvAPITextureUnit::resizeImageFromCanvas() : Creating image", 0) != 0)
        ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
};

// Holds one reference on a pixel format for its life.
struct OvPixelFormatHold
{
  explicit OvPixelFormatHold(const OvPixelFormat* format)
    : mFormat(format)
  {
    mFormat->addReference();
  }
  ~OvPixelFormatHold() { mFormat->removeReference(); }
  const OvPixelFormat* mFormat;
};

const std::array<int, 4> cSceneRed{255, 0, 0, 255};
const std::array<int, 4> cCanvasBlue{0, 0, 255, 255};

// The three ways the view draws its scene.
struct OvRenderingModeCase
{
  const char* name;
  OvQGLGraphicsView::OvRenderingMode mode;
};
const OvRenderingModeCase cRenderingModes[] = {
    {"QImage", OvQGLGraphicsView::eQImageMode},
    {"direct", OvQGLGraphicsView::eDirectMode},
    {"pixel buffer", OvQGLGraphicsView::ePixelBufferMode},
};

// Shows the window at 128 x 96 with a view clearing its canvas to blue, and gives the canvas
// (null when the window was not shown or the view not taken).
OvCanvas* showBlueCanvas(OvQGLWindow& window)
{
  window.resize(128, 96);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window))
    return nullptr;
  QCoreApplication::processEvents();
  OvCanvas* canvas = window.editCanvas();
  OvGraphicsView* background = OvGraphicsView::create();
  background->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  return canvas->insertGraphicsView(background, -1) ? canvas : nullptr;
}

// A scene whose red item covers the shown rectangle draws red into the view's area in every
// mode, over a canvas cleared to blue elsewhere.
TEST_F(OvQGLGraphicsViewXcbTest, ARedItemReadsRedInEveryMode)
{
  for (const OvRenderingModeCase& m : cRenderingModes) {
    SCOPED_TRACE(m.name);
    OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
    OvCanvas* canvas = showBlueCanvas(window);
    ASSERT_NE(nullptr, canvas);
    // The device format names its pixel format without holding it: the read-back images must
    // not end it.
    OvPixelFormatHold hold(window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat());

    auto scene = std::make_unique<QGraphicsScene>();
    scene->addRect(-1000, -1000, 2000, 2000, Qt::NoPen, QBrush(Qt::red));
    OvQGLGraphicsView* view = OvQGLGraphicsView::create(&window, m.mode);
    view->setQGraphicsScene(scene.get());
    view->setClearOrder(0);
    ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
    view->setAbsoluteArea(OvRect<int>(16, 16, 64, 48));

    canvas->render();
    EXPECT_EQ(cSceneRed, Testing::canvasPixel(*canvas, 48, 40)) << "inside the view";
    EXPECT_EQ(cCanvasBlue, Testing::canvasPixel(*canvas, 100, 80)) << "outside the view";
    view->setAbsoluteArea(OvRect<int>(16, 16, 80, 60));
    canvas->render();
    EXPECT_EQ(cSceneRed, Testing::canvasPixel(*canvas, 90, 70)) << "after a resize of the area";

    // A scene its owner deletes is no longer shown: the canvas shows through the view.
    scene.reset();
    EXPECT_EQ(nullptr, view->getQGraphicsScene());
    canvas->render();
    EXPECT_EQ(cCanvasBlue, Testing::canvasPixel(*canvas, 48, 40)) << "after the scene's end";
  }
}

// A half-transparent item blends over what the canvas drew before, once: half red over blue
// in every mode.
TEST_F(OvQGLGraphicsViewXcbTest, AHalfTransparentItemBlendsOnceInEveryMode)
{
  for (const OvRenderingModeCase& m : cRenderingModes) {
    SCOPED_TRACE(m.name);
    OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
    OvCanvas* canvas = showBlueCanvas(window);
    ASSERT_NE(nullptr, canvas);
    // The device format names its pixel format without holding it: the read-back images must
    // not end it.
    OvPixelFormatHold hold(window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat());

    QGraphicsScene scene;
    scene.addRect(-1000, -1000, 2000, 2000, Qt::NoPen, QBrush(QColor(255, 0, 0, 128)));
    OvQGLGraphicsView* view = OvQGLGraphicsView::create(&window, m.mode);
    view->setQGraphicsScene(&scene);
    view->setClearOrder(0);
    ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
    view->setAbsoluteArea(OvRect<int>(16, 16, 64, 48));
    canvas->render();
    const std::array<int, 4> blended = Testing::canvasPixel(*canvas, 48, 40);
    EXPECT_NEAR(128, blended[0], 3);
    EXPECT_EQ(0, blended[1]);
    EXPECT_NEAR(127, blended[2], 3);
    EXPECT_EQ(cCanvasBlue, Testing::canvasPixel(*canvas, 100, 80)) << "outside the view";
  }
}

// The top of the shown scene rectangle is the top of the view's area in every mode; with the
// vertical flip it is the bottom.
TEST_F(OvQGLGraphicsViewXcbTest, TheSceneIsShownUprightUnlessFlipped)
{
  const struct
  {
    const char* name;
    OvQGLGraphicsView::OvRenderingMode mode;
    bool flipped;
  } modes[] = {
      {"QImage", OvQGLGraphicsView::eQImageMode, false},
      {"direct", OvQGLGraphicsView::eDirectMode, false},
      {"pixel buffer", OvQGLGraphicsView::ePixelBufferMode, false},
      {"QImage, flipped", OvQGLGraphicsView::eQImageMode, true},
      {"direct, flipped", OvQGLGraphicsView::eDirectMode, true},
      {"pixel buffer, flipped", OvQGLGraphicsView::ePixelBufferMode, true},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
    OvCanvas* canvas = showBlueCanvas(window);
    ASSERT_NE(nullptr, canvas);
    // The device format names its pixel format without holding it: the read-back images must
    // not end it.
    OvPixelFormatHold hold(window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat());

    // Red over the upper half of the scene (Qt's y grows downwards).
    QGraphicsScene scene;
    scene.addRect(-1000, -1000, 2000, 1000, Qt::NoPen, QBrush(Qt::red));
    OvQGLGraphicsView* view = OvQGLGraphicsView::create(&window, m.mode);
    view->setQGraphicsScene(&scene);
    view->setClearOrder(0);
    view->setVerticalFlipEnabled(m.flipped);
    ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
    view->setAbsoluteArea(OvRect<int>(16, 16, 64, 48));
    canvas->render();
    EXPECT_EQ(m.flipped ? cCanvasBlue : cSceneRed, Testing::canvasPixel(*canvas, 48, 56)) << "upper half";
    EXPECT_EQ(m.flipped ? cSceneRed : cCanvasBlue, Testing::canvasPixel(*canvas, 48, 24)) << "lower half";
  }
}

// An item that acts once as the scene is painted: what an item's painting, or a Qt event
// handled during the view's frame, may do.
class OvActingItem : public QGraphicsRectItem
{
public:
  using QGraphicsRectItem::QGraphicsRectItem;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
  {
    QGraphicsRectItem::paint(painter, option, widget);
    std::function<void()> action;
    action.swap(mAction);
    if (action)
      action();
  }
  std::function<void()> mAction;
};

// Qt's warnings for the life of the scope.
std::vector<std::string>* gQtWarnings = nullptr;
void collectQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  if (gQtWarnings != nullptr && type != QtDebugMsg && type != QtInfoMsg)
    gQtWarnings->push_back(message.toStdString());
}
struct OvQtWarnings
{
  OvQtWarnings()
    : mPrevious(qInstallMessageHandler(collectQtWarning))
  {
    gQtWarnings = &mWarnings;
  }
  ~OvQtWarnings()
  {
    qInstallMessageHandler(mPrevious);
    gQtWarnings = nullptr;
  }
  OvQtWarnings(const OvQtWarnings&) = delete;
  OvQtWarnings& operator=(const OvQtWarnings&) = delete;
  std::vector<std::string> mWarnings;
  QtMessageHandler mPrevious;
};

// A shown window's blue canvas with a view of `mode` painting a scene of one red acting item
// into the area (16, 16, 64, 48), after a first frame that made the mode's data; `ready` when
// all of it was made and the frame drew the item.
struct OvActingScene
{
  explicit OvActingScene(OvQGLGraphicsView::OvRenderingMode mode)
    : window(nullptr, nullptr, Qt::WindowFlags(), false)
  {
    canvas = showBlueCanvas(window);
    if (canvas == nullptr)
      return;
    hold = std::make_unique<OvPixelFormatHold>(window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat());
    item = new OvActingItem(-1000, -1000, 2000, 2000);
    item->setPen(Qt::NoPen);
    item->setBrush(Qt::red);
    scene.addItem(item);
    view = OvQGLGraphicsView::create(&window, mode);
    view->setQGraphicsScene(&scene);
    view->setClearOrder(0);
    if (!canvas->insertGraphicsView(view, -1))
      return;
    view->setAbsoluteArea(OvRect<int>(16, 16, 64, 48));
    canvas->render();
    ready = Testing::canvasPixel(*canvas, 48, 40) == cSceneRed;
  }
  OvQGLWindow window;
  std::unique_ptr<OvPixelFormatHold> hold;
  QGraphicsScene scene;
  OvCanvas* canvas = nullptr;
  OvActingItem* item = nullptr;
  OvQGLGraphicsView* view = nullptr;
  bool ready = false;
};

// The view ended while it paints its scene: the frame ends with the mode's data whole (Qt
// paints into no freed image or buffer), the view ends once the frame is over, and the canvas
// goes on drawing without it. Or the canvas finalised then, which keeps the device the window
// made: the device closes once the frame is over, and the canvas draws no more.
TEST_F(OvQGLGraphicsViewXcbTest, TheViewOrItsCanvasEndedWhileItPaintsEndOnceTheFrameIsOver)
{
  const struct
  {
    const char* name;
    bool viewEnds; // else the canvas is finalised
  } ends[] = {{"the view ended", true}, {"the canvas finalised", false}};
  for (const auto& e : ends)
    for (const OvRenderingModeCase& m : cRenderingModes) {
      SCOPED_TRACE(::testing::Message() << e.name << ", " << m.name);
      OvActingScene acting(m.mode);
      ASSERT_TRUE(acting.ready);
      OvQGLWindow& window = acting.window;
      OvCanvas* canvas = acting.canvas;
      OvActingItem* item = acting.item;
      OvQGLGraphicsView* view = acting.view;

      OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
      const unsigned devices = manager->getNbGraphicsDevices();
      const OvFoundation::OvObjectEndWatch ended;
      bool acted = false;
      const bool viewEnds = e.viewEnds;
      item->mAction = [&acted, view, canvas, viewEnds, manager, devices, &ended, &window] {
        acted = true;
        if (viewEnds)
          view->destroy();
        else
          canvas->finalize(true);
        EXPECT_FALSE(ended.hasEnded(view)) << "ended while it paints";
        EXPECT_EQ(devices, manager->getNbGraphicsDevices()) << "a device ended while the view draws";
        EXPECT_TRUE(window.getGraphicsDevice()->isActive()) << "the device closed while the view draws";
      };
      {
        const OvQtWarnings warnings;
        canvas->render();
        EXPECT_EQ(std::vector<std::string>{}, warnings.mWarnings);
      }
      ASSERT_TRUE(acted);
      if (viewEnds) {
        EXPECT_TRUE(ended.hasEnded(view));
        EXPECT_EQ(1u, canvas->getNbGraphicsViews());
        EXPECT_EQ(devices, manager->getNbGraphicsDevices());
        canvas->render();
        EXPECT_EQ(cCanvasBlue, Testing::canvasPixel(*canvas, 48, 40)) << "the next frame, without the view";
      } else {
        EXPECT_FALSE(ended.hasEnded(view));
        ASSERT_EQ(window.getGraphicsDevice(), canvas->getGraphicsDevice());
        EXPECT_FALSE(canvas->getGraphicsDevice()->isActive());
        EXPECT_EQ(devices, manager->getNbGraphicsDevices());
        EXPECT_EQ(2u, canvas->getNbGraphicsViews());
        // With its device closed the canvas draws nothing: the scene is not painted again.
        item->mAction = [&acted] { acted = false; };
        canvas->render();
        EXPECT_TRUE(acted);
      }
    }
}

// The mode or the area changed while the view paints its scene: the frame ends in the mode and
// with the data it began with (Qt paints into no freed or replaced image or buffer, and its
// painter is ended), and the next frames draw in the new mode or area.
TEST_F(OvQGLGraphicsViewXcbTest, AModeOrAreaChangedWhileTheViewPaintsTakesEffectFromTheNextFrame)
{
  const struct
  {
    const char* name;
    int mode; // the mode the change sets, else -1
    std::function<void(OvQGLGraphicsView&)> change;
    std::array<int, 2> red;  // a pixel the view draws red at the next frame
    std::array<int, 2> blue; // one it leaves blue
  } changes[] = {
      {"to the QImage mode",
       OvQGLGraphicsView::eQImageMode,
       [](OvQGLGraphicsView& v) { v.setMode(OvQGLGraphicsView::eQImageMode); },
       {48, 40},
       {100, 80}},
      {"to the direct mode",
       OvQGLGraphicsView::eDirectMode,
       [](OvQGLGraphicsView& v) { v.setMode(OvQGLGraphicsView::eDirectMode); },
       {48, 40},
       {100, 80}},
      {"to the pixel-buffer mode",
       OvQGLGraphicsView::ePixelBufferMode,
       [](OvQGLGraphicsView& v) { v.setMode(OvQGLGraphicsView::ePixelBufferMode); },
       {48, 40},
       {100, 80}},
      {"a larger area",
       -1,
       [](OvQGLGraphicsView& v) { v.setAbsoluteArea(OvRect<int>(16, 16, 96, 72)); },
       {100, 80},
       {120, 90}},
      {"a smaller area",
       -1,
       [](OvQGLGraphicsView& v) { v.setAbsoluteArea(OvRect<int>(16, 16, 16, 16)); },
       {24, 24},
       {48, 40}},
      {"an area without pixels",
       -1,
       [](OvQGLGraphicsView& v) { v.setAbsoluteArea(OvRect<int>(16, 16, 0, 48)); },
       {-1, -1},
       {48, 40}},
  };
  for (const auto& c : changes)
    for (const OvRenderingModeCase& m : cRenderingModes) {
      if (c.mode == m.mode)
        continue;
      SCOPED_TRACE(::testing::Message() << c.name << ", from " << m.name);
      OvActingScene acting(m.mode);
      ASSERT_TRUE(acting.ready);
      OvCanvas* canvas = acting.canvas;
      OvActingItem* item = acting.item;
      OvQGLGraphicsView* view = acting.view;

      const auto change = c.change;
      item->mAction = [change, view] { change(*view); };
      const OvQtWarnings warnings;
      canvas->render();
      // The next frames, in the new mode or area.
      for (int frame = 0; frame < 2; ++frame) {
        canvas->render();
        if (c.red[0] >= 0) {
          EXPECT_EQ(cSceneRed, Testing::canvasPixel(*canvas, c.red[0], c.red[1])) << "frame " << frame;
        }
        EXPECT_EQ(cCanvasBlue, Testing::canvasPixel(*canvas, c.blue[0], c.blue[1])) << "frame " << frame;
      }
      EXPECT_EQ(std::vector<std::string>{}, warnings.mWarnings);
    }
}

// The pixel (bottom-up) of the frame just drawn into the window's back buffer, without drawing
// again.
std::array<int, 4> backBufferPixel(OvQGLWindow& window, int x, int y)
{
  window.makeCurrent();
  std::array<unsigned char, 4> pixel{0, 0, 0, 0};
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// A view that draws after the Qt view ended while it paints, in the same frame: the device
// knows what Qt's painting left of its state, and the view clears what it covers, and nothing
// else, whatever the ended view's mode.
TEST_F(OvQGLGraphicsViewXcbTest, AViewDrawnAfterTheQtViewEndedInTheFrameDrawsOnTheStateQtLeft)
{
  const std::array<int, 4> green{0, 255, 0, 255};
  for (const OvRenderingModeCase& m : cRenderingModes) {
    SCOPED_TRACE(m.name);
    OvActingScene acting(m.mode);
    ASSERT_TRUE(acting.ready);
    OvCanvas* canvas = acting.canvas;
    OvQGLGraphicsView* view = acting.view;
    OvGraphicsView* after = OvGraphicsView::create();
    after->setBackgroundColor(OvFoundation::OvColor(0, 1, 0, 1));
    ASSERT_TRUE(canvas->insertGraphicsView(after, -1));
    after->setAbsoluteArea(OvRect<int>(88, 8, 32, 24));
    for (const bool ended : {false, true}) {
      SCOPED_TRACE(ended ? "the Qt view ended while it paints" : "the Qt view whole");
      if (ended)
        acting.item->mAction = [view] { view->destroy(); };
      const OvQtWarnings warnings;
      canvas->render();
      EXPECT_EQ(std::vector<std::string>{}, warnings.mWarnings);
      EXPECT_EQ(cSceneRed, backBufferPixel(acting.window, 48, 40)) << "the Qt view's scene";
      EXPECT_EQ(green, backBufferPixel(acting.window, 100, 20)) << "the view after it";
      EXPECT_EQ(green, backBufferPixel(acting.window, 88, 8));
      EXPECT_EQ(green, backBufferPixel(acting.window, 119, 31));
      for (const std::array<int, 2>& outside : {std::array<int, 2>{87, 20}, {100, 32}, {100, 7}, {120, 20}})
        EXPECT_EQ(cCanvasBlue, backBufferPixel(acting.window, outside[0], outside[1]))
            << outside[0] << ", " << outside[1];
    }
  }
}

// A GL widget window that Qt paints: its paint event draws the canvas with Qt's painter active
// on the widget, as a graphics view's background does, then paints a green mark over the top
// right with that painter. The frame stays in the back buffer to be read.
class OvQtPaintedGLWindow : public OvQGLWindow
{
public:
  OvQtPaintedGLWindow()
    : OvQGLWindow(nullptr, nullptr, Qt::WindowFlags(), false)
  {
    setAutoBufferSwap(false);
  }
  static QRect markRect() { return QRect(100, 4, 20, 8); }
  // The painter's matrix as the canvas left it, in the last paint.
  QTransform mAfterCanvas;
  // Qt's anti-aliasing while it paints, and the painter's hints before and after the canvas.
  bool mAntialiasing = false;
  QPainter::RenderHints mHintsBefore;
  QPainter::RenderHints mHintsAfterCanvas;
  int mPaints = 0;

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, mAntialiasing);
    mHintsBefore = painter.renderHints();
    painter.beginNativePainting();
    editCanvas()->render();
    painter.endNativePainting();
    mAfterCanvas = painter.transform();
    mHintsAfterCanvas = painter.renderHints();
    painter.fillRect(markRect(), Qt::green);
    ++mPaints;
  }
};

// A painter matrix as its six affine numbers, readable in a failure.
std::string matrixText(const QTransform& m)
{
  return (::testing::Message() << m.m11() << " " << m.m12() << " " << m.m21() << " " << m.m22() << " " << m.dx() << " "
                               << m.dy())
      .GetString();
}

// A flipped view in direct mode painting with Qt's own painter, changed while it paints: taken
// off its canvas, ended, its area changed or its flip switched. The frame hands Qt its painter
// with the matrix and the anti-aliasing it had, so what Qt paints afterwards lands where Qt put
// it, and the view's scene shows where the frame began to draw it.
TEST_F(OvQGLGraphicsViewXcbTest, AFlippedDirectViewChangedWhileItPaintsWithQtsPainterLeavesItsMatrixAsItWas)
{
  const std::array<int, 4> green{0, 255, 0, 255};
  const struct
  {
    const char* name;
    bool flipped;
    std::function<void(OvQGLGraphicsView&, OvCanvas&)> change;
  } changes[] = {
      {"nothing changed", true, [](OvQGLGraphicsView&, OvCanvas&) {}},
      {"taken off its canvas", true, [](OvQGLGraphicsView& v, OvCanvas& c) { c.removeGraphicsView(v, false); }},
      {"ended", true, [](OvQGLGraphicsView& v, OvCanvas&) { v.destroy(); }},
      {"a larger area", true, [](OvQGLGraphicsView& v, OvCanvas&) { v.setAbsoluteArea(OvRect<int>(16, 16, 96, 72)); }},
      {"a lower area", true, [](OvQGLGraphicsView& v, OvCanvas&) { v.setAbsoluteArea(OvRect<int>(16, 0, 64, 24)); }},
      {"an area without pixels", true,
       [](OvQGLGraphicsView& v, OvCanvas&) { v.setAbsoluteArea(OvRect<int>(16, 16, 64, 0)); }},
      {"the flip switched off", true, [](OvQGLGraphicsView& v, OvCanvas&) { v.setVerticalFlipEnabled(false); }},
      {"the flip switched on", false, [](OvQGLGraphicsView& v, OvCanvas&) { v.setVerticalFlipEnabled(true); }},
  };
  for (const auto& c : changes)
    for (const bool qtAntialiasing : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name
                                        << (qtAntialiasing ? ", Qt anti-aliased" : ", the view anti-aliased"));
      OvQtPaintedGLWindow window;
      OvCanvas* canvas = showBlueCanvas(window);
      ASSERT_NE(nullptr, canvas);
      OvPixelFormatHold hold(window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat());

      // Red over the upper half of the scene: flipped, the lower half of the area.
      QGraphicsScene scene;
      OvActingItem* item = new OvActingItem(-1000, -1000, 2000, 1000);
      item->setPen(Qt::NoPen);
      item->setBrush(Qt::red);
      scene.addItem(item);
      OvQGLGraphicsView* view = OvQGLGraphicsView::create(&window, OvQGLGraphicsView::eDirectMode);
      view->setQGraphicsScene(&scene);
      view->setClearOrder(0);
      view->setVerticalFlipEnabled(c.flipped);
      view->setAntiAliasingEnabled(!qtAntialiasing);
      window.mAntialiasing = qtAntialiasing;
      ASSERT_TRUE(canvas->insertGraphicsView(view, -1));
      view->setAbsoluteArea(OvRect<int>(16, 16, 64, 48));

      const OvFoundation::OvObjectEndWatch ended;
      bool acted = false;
      const auto change = c.change;
      item->mAction = [&acted, change, view, canvas] {
        acted = true;
        change(*view, *canvas);
      };
      window.mPaints = 0;
      {
        const OvQtWarnings warnings;
        window.repaint();
        EXPECT_EQ(std::vector<std::string>{}, warnings.mWarnings);
      }
      ASSERT_EQ(1, window.mPaints);
      ASSERT_TRUE(acted);
      EXPECT_EQ(matrixText(QTransform()), matrixText(window.mAfterCanvas)) << "Qt's painter after the canvas";
      EXPECT_EQ(window.mHintsBefore, window.mHintsAfterCanvas) << "Qt's render hints after the canvas";
      // Qt's mark is in the widget's logical pixels, top down; the back buffer counts device
      // pixels bottom up, as the canvas does.
      const qreal ratio = window.devicePixelRatioF();
      const QPointF mark = QRectF(OvQtPaintedGLWindow::markRect()).center() * ratio;
      const int markX = static_cast<int>(mark.x());
      const int markY = static_cast<int>(canvas->getHeight()) - 1 - static_cast<int>(mark.y());
      EXPECT_EQ(green, backBufferPixel(window, markX, markY)) << "Qt's mark";
      for (const int below : {16, 24})
        EXPECT_EQ(cCanvasBlue, backBufferPixel(window, markX, markY - static_cast<int>(below * ratio)))
            << below << " pixels below the mark";
      EXPECT_EQ(c.flipped ? cSceneRed : cCanvasBlue, backBufferPixel(window, 48, 24)) << "the area's lower half";
      EXPECT_EQ(c.flipped ? cCanvasBlue : cSceneRed, backBufferPixel(window, 48, 56)) << "the area's upper half";

      if (!ended.hasEnded(view) && view->editCanvas() == nullptr)
        view->destroy();
    }
}

} // namespace
} // namespace OvApplication
