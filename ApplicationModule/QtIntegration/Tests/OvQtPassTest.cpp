#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQOpenGLWindow.h"
#include "QtIntegration/OvQtPass.h"
#include "QtIntegration/OvQtPassEventHandler.h"

#include "OvApplicationTestEnvironment.h"
#include "OvPassClick.h"
#include "OvQtPassTypes.h"
#include "OvXcbTest.h"

#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvView.h"

#include <QGLFramebufferObject>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
// Compiled together with the other tests of the program: its names stay its own.
namespace OvQtPassTestCases {

using OvFoundation::OvColor;
using Rgba = std::array<int, 4>;

Rgba bytes(const OvColor& color)
{
  const auto byte = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
  return {byte(color.getRed()), byte(color.getGreen()), byte(color.getBlue()), byte(color.getAlpha())};
}

const Rgba cTransparent{0, 0, 0, 0};
const Rgba cRed{255, 0, 0, 255};
const Rgba cBlue{0, 0, 255, 255};
const Rgba cWhite{255, 255, 255, 255};

// A pass held and released as a view would.
struct OvHeldQtPass
{
  OvHeldQtPass()
    : pass(OvQtPass::create())
  {
    pass->addReference();
  }
  ~OvHeldQtPass()
  {
    pass->removeReference();
    pass->destroy(true);
  }
  OvQtPass* operator->() const { return pass; }
  OvQtPass* pass;
};

// Paints its left half red and its right half blue.
class OvHalvesWidget : public QWidget
{
protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.fillRect(0, 0, width() / 2, height(), Qt::red);
    painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
  }
};

// Counts the "needUpdate" signals of a pass.
struct OvNeedUpdateListener : public OvFoundation::OvHasSlots
{
  void needUpdate(const OvQtPass* pass)
  {
    ++mCalls;
    mLast = pass;
  }
  unsigned mCalls = 0;
  const OvQtPass* mLast = nullptr;
};

void setViewport(OvQtPass& pass, unsigned width, unsigned height)
{
  OvViewport& viewport = pass.getViewSafe()->editViewport();
  viewport.setWidth(width);
  viewport.setHeight(height);
}

void frame(OvQtPass& pass)
{
  OvGraphicsPassRendererContext context;
  pass.preRender(context);
  pass.doRender(context);
  pass.postRender(context);
}

// The cases need GLX contexts that share with Qt's global share context: they run on xcb in
// an application that shares its contexts, as a hosting program's does. Each case runs with
// a context of the "host" current, which every pass path must give back.
OV_SHARED_CONTEXT_SUITE(OvQtPassXcbTest);
OV_SHARED_CONTEXT_SUITE(OvQtPassWidgetModeXcbTest);

class OvQtPassXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    ASSERT_NE(nullptr, QOpenGLContext::globalShareContext()) << "the application shares its contexts";
    mHostSurface.reset(new QOffscreenSurface);
    mHostSurface->create();
    mHost.reset(new QOpenGLContext);
    mHost->setShareContext(QOpenGLContext::globalShareContext());
    ASSERT_TRUE(mHost->create());
    ASSERT_TRUE(mHost->makeCurrent(mHostSurface.get()));
  }
  void TearDown() override
  {
    // A case skipped before its set-up finished has nothing to check or release.
    if (IsSkipped()) {
      OvApplication::Testing::OvApplicationTest::TearDown();
      return;
    }
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    mHost->doneCurrent();
    mHost.reset();
    mHostSurface.reset();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  void expectHostCurrent(const char* where)
  {
    EXPECT_EQ(mHost.get(), QOpenGLContext::currentContext()) << where;
    EXPECT_EQ(mHostSurface.get(), mHost->surface()) << where;
  }

  Testing::OvQtPassTypes mTypes;
  std::unique_ptr<QOffscreenSurface> mHostSurface;
  std::unique_ptr<QOpenGLContext> mHost;
};

TEST_F(OvQtPassXcbTest, ANewPassIsTransparentAtTheViewportSizeAndLendsItsNamesToTheEngine)
{
  OvHeldQtPass pass;
  OvNeedUpdateListener listener;
  pass->editNeedUpdateSignal().connect(
      OvFoundation::OvSlot1<OvNeedUpdateListener, const OvQtPass*>(&listener, &OvNeedUpdateListener::needUpdate));
  setViewport(*pass.pass, 64, 32);
  EXPECT_TRUE(pass->isNeedUpdate());
  EXPECT_EQ(bytes(OvColor::white), bytes(pass->getPixelColor(nullptr, 0, 0))) << "no frame buffer yet";
  frame(*pass.pass);
  expectHostCurrent("after the frame");
  EXPECT_FALSE(pass->isNeedUpdate());
  EXPECT_EQ(0u, listener.mCalls) << "the pass needed an update from the start";

  ASSERT_NE(nullptr, pass->getFbo());
  EXPECT_EQ(QSize(64, 32), pass->getFbo()->size());
  const OvFrameBuffer* frameBuffer = pass->getFrameBuffer();
  EXPECT_EQ(pass->getFbo()->handle(), frameBuffer->getDeviceObject());
  EXPECT_EQ(64, frameBuffer->getWidth());
  EXPECT_EQ(32, frameBuffer->getHeight());
  ASSERT_NE(nullptr, frameBuffer->getColorTexture(0));
  EXPECT_EQ(pass->getFbo()->texture(), frameBuffer->getColorTexture(0)->getDeviceObject());
  EXPECT_EQ(64u * 32u * 4u, frameBuffer->getColorTexture(0)->getDeviceObjectSize());

  for (const auto& point : {std::make_pair(0u, 0u), std::make_pair(63u, 31u), std::make_pair(32u, 16u)})
    EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, point.first, point.second)))
        << point.first << ", " << point.second;
  EXPECT_EQ(cWhite, bytes(pass->getPixelColor(nullptr, 64, 0))) << "x = W";
  EXPECT_EQ(cWhite, bytes(pass->getPixelColor(nullptr, 0, 32))) << "y = H";
  expectHostCurrent("after the read-backs");

  // The frame buffer follows the viewport; a new one means a new frame.
  setViewport(*pass.pass, 40, 20);
  pass->setNeedUpdate(true);
  EXPECT_EQ(1u, listener.mCalls);
  EXPECT_EQ(pass.pass, listener.mLast);
  frame(*pass.pass);
  EXPECT_EQ(QSize(40, 20), pass->getFbo()->size());
  EXPECT_EQ(40, pass->getFrameBuffer()->getWidth());
  EXPECT_EQ(pass->getFbo()->texture(), pass->getFrameBuffer()->getColorTexture(0)->getDeviceObject());
}

TEST_F(OvQtPassXcbTest, SceneModeWidensTheViewRectangleToTheViewportsAspectRatio)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 1000, 500);
  QGraphicsScene* scene = pass->editQGraphicsScene();
  ASSERT_NE(nullptr, scene);
  // Kept aspect ratio: the 512 x 512 rectangle becomes 1024 x 512 around (0, 0), so scene x
  // from -512 to 512 and y from -256 to 256 fill the frame buffer.
  scene->addRect(480, -256, 32, 64, Qt::NoPen, Qt::red);
  scene->addRect(-512, 192, 32, 64, Qt::NoPen, Qt::blue);
  frame(*pass.pass);
  EXPECT_EQ(QSize(1000, 500), pass->getFbo()->size());
  EXPECT_EQ(cRed, bytes(pass->getPixelColor(nullptr, 990, 10))) << "top right";
  EXPECT_EQ(cBlue, bytes(pass->getPixelColor(nullptr, 10, 490))) << "bottom left";
  EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, 990, 490)));
  EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, 500, 250)));

  // Without it the rectangle is 512 x 512: both items lie outside.
  pass->setKeepAspectRatioEnabled(false);
  pass->setNeedUpdate(true);
  frame(*pass.pass);
  EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, 990, 10)));
  EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, 10, 490)));

  // The view position moves the rectangle: (256, 0) shows x from 0 to 512 over the width.
  pass->setViewPosition(OvFoundation::OvVec2<float>(256.0f, 0.0f));
  frame(*pass.pass);
  EXPECT_EQ(cRed, bytes(pass->getPixelColor(nullptr, 990, 10)));
  expectHostCurrent("after the frames");
}

struct OvWidgetModeRow
{
  std::string name;
  unsigned viewportWidth;
  unsigned viewportHeight;
  OvFoundation::OvVec2<float> scale;
  QSize widgetSize;
  // Pass pixels read back and what they show.
  std::vector<std::pair<QPoint, Rgba>> pixels;
};

void PrintTo(const OvWidgetModeRow& row, std::ostream* out)
{
  *out << row.name;
}

class OvQtPassWidgetModeXcbTest : public OvQtPassXcbTest, public ::testing::WithParamInterface<OvWidgetModeRow>
{
};

// The widget fills a frame buffer of the viewport size times the scale; read-back scales
// the pass pixel into it.
TEST_P(OvQtPassWidgetModeXcbTest, TheWidgetFillsTheScaledFrameBuffer)
{
  const OvWidgetModeRow& row = GetParam();
  OvHeldQtPass pass;
  setViewport(*pass.pass, row.viewportWidth, row.viewportHeight);
  pass->setViewScale(row.scale);
  QPointer<QWidget> widget = new OvHalvesWidget;
  QGraphicsProxyWidget* proxy = pass->setQWidget(widget, true);
  ASSERT_NE(nullptr, proxy);
  EXPECT_EQ(proxy, pass->setQWidget(widget, true)) << "the same widget keeps its proxy";
  frame(*pass.pass);
  EXPECT_EQ(row.widgetSize, widget->size());
  EXPECT_EQ(row.widgetSize, pass->getFbo()->size());
  EXPECT_EQ(QRectF(QPointF(0, 0), QSizeF(row.widgetSize)), proxy->geometry());
  EXPECT_EQ(QGraphicsItem::ItemCoordinateCache, proxy->cacheMode()) << "the forced cache mode";
  for (const auto& pixel : row.pixels)
    EXPECT_EQ(pixel.second, bytes(pass->getPixelColor(nullptr, pixel.first.x(), pixel.first.y())))
        << pixel.first.x() << ", " << pixel.first.y();
  expectHostCurrent("after the frame");

  // Null after an owned widget deletes it and its proxy: back to scene mode, the frame
  // buffer of the viewport size.
  EXPECT_EQ(nullptr, pass->setQWidget(nullptr, false));
  EXPECT_TRUE(widget.isNull());
  EXPECT_TRUE(pass->editQGraphicsScene()->items().isEmpty());
  frame(*pass.pass);
  EXPECT_EQ(QSize(static_cast<int>(row.viewportWidth), static_cast<int>(row.viewportHeight)), pass->getFbo()->size());
}

INSTANTIATE_TEST_SUITE_P(Rows, OvQtPassWidgetModeXcbTest,
                         ::testing::Values(OvWidgetModeRow{"HalfScaleOn800x600",
                                                           800,
                                                           600,
                                                           {0.5f, 0.5f},
                                                           QSize(400, 300),
                                                           // Pass pixel (700, 500) is frame-buffer pixel (350, 250).
                                                           {{QPoint(700, 500), cBlue},
                                                            {QPoint(300, 10), cRed},
                                                            {QPoint(799, 599), cBlue},
                                                            {QPoint(800, 0), cWhite}}},
                                           OvWidgetModeRow{"DoubleScaleOn100x100",
                                                           100,
                                                           100,
                                                           {2.0f, 2.0f},
                                                           QSize(200, 200),
                                                           // Pass pixel (60, 10) is frame-buffer pixel (120, 20).
                                                           {{QPoint(60, 10), cBlue},
                                                            {QPoint(40, 10), cRed},
                                                            {QPoint(99, 99), cBlue},
                                                            {QPoint(100, 0), cWhite},
                                                            {QPoint(0, 100), cWhite}}}),
                         [](const ::testing::TestParamInfo<OvWidgetModeRow>& info) { return info.param.name; });

TEST_F(OvQtPassXcbTest, SettingWhatIsSetMarksNothingAndAChangeRaisesTheSignalOnce)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 16, 16);
  OvNeedUpdateListener listener;
  pass->editNeedUpdateSignal().connect(
      OvFoundation::OvSlot1<OvNeedUpdateListener, const OvQtPass*>(&listener, &OvNeedUpdateListener::needUpdate));
  QWidget* widget = new OvHalvesWidget;
  pass->setQWidget(widget, true);
  frame(*pass.pass);
  ASSERT_FALSE(pass->isNeedUpdate());
  listener.mCalls = 0;

  pass->setViewPosition(pass->getViewPosition());
  pass->setViewRectSize(pass->getViewRectSize());
  pass->setViewScale(pass->getViewScale());
  pass->setQWidget(widget, true);
  pass->set2DScene(pass->edit2DScene(), true);
  pass->setKeepAspectRatioEnabled(false);
  EXPECT_FALSE(pass->isNeedUpdate());
  EXPECT_EQ(0u, listener.mCalls);

  pass->setViewPosition(OvFoundation::OvVec2<float>(1.0f, 0.0f));
  pass->setViewRectSize(OvFoundation::OvVec2<float>(8.0f, 8.0f));
  EXPECT_TRUE(pass->isNeedUpdate());
  EXPECT_EQ(1u, listener.mCalls) << "only the change from clear to set is announced";
  frame(*pass.pass);
  EXPECT_FALSE(pass->isNeedUpdate());

  // A changed region of the scene asks for a frame.
  pass->setQWidget(nullptr, false);
  frame(*pass.pass);
  listener.mCalls = 0;
  pass->editQGraphicsScene()->addRect(0, 0, 4, 4, Qt::NoPen, Qt::red);
  QCoreApplication::processEvents();
  EXPECT_EQ(1u, listener.mCalls);
}

// In widget mode the scene's items are cached as the pass says: items added later take the
// mode at the next frame, a new mode reaches every item at once, and a scene without widget
// keeps the modes its items have.
TEST_F(OvQtPassXcbTest, WidgetModeForcesItsCacheModeOnEveryItemOfTheScene)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 32, 32);
  EXPECT_TRUE(pass->isOverrideCacheModeInWidgetMode());
  EXPECT_EQ(QGraphicsItem::ItemCoordinateCache, pass->getCacheMode());

  // Scene mode: the pass leaves its items alone.
  QGraphicsRectItem* before = pass->editQGraphicsScene()->addRect(0, 0, 4, 4, Qt::NoPen, Qt::red);
  frame(*pass.pass);
  EXPECT_EQ(QGraphicsItem::NoCache, before->cacheMode());

  QGraphicsProxyWidget* proxy = pass->setQWidget(new OvHalvesWidget, true);
  ASSERT_NE(nullptr, proxy);
  frame(*pass.pass);
  QGraphicsRectItem* later = pass->editQGraphicsScene()->addRect(0, 0, 2, 2, Qt::NoPen, Qt::blue);
  QCoreApplication::processEvents();
  EXPECT_EQ(QGraphicsItem::NoCache, later->cacheMode()) << "until the next frame";
  frame(*pass.pass);

  struct Step
  {
    const char* name;
    bool override;
    QGraphicsItem::CacheMode mode;
    QGraphicsItem::CacheMode expected;
  };
  const Step steps[] = {
      {"the default mode after a frame", true, QGraphicsItem::ItemCoordinateCache, QGraphicsItem::ItemCoordinateCache},
      {"another mode at once, without a frame", true, QGraphicsItem::DeviceCoordinateCache,
       QGraphicsItem::DeviceCoordinateCache},
      {"no cache when asked so", true, QGraphicsItem::NoCache, QGraphicsItem::NoCache},
      {"back to item caching", true, QGraphicsItem::ItemCoordinateCache, QGraphicsItem::ItemCoordinateCache},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    pass->setOverrideCacheModeInWidgetMode(step.override, step.mode);
    EXPECT_EQ(step.override, pass->isOverrideCacheModeInWidgetMode());
    EXPECT_EQ(step.mode, pass->getCacheMode());
    for (QGraphicsItem* item :
         {static_cast<QGraphicsItem*>(before), static_cast<QGraphicsItem*>(later), static_cast<QGraphicsItem*>(proxy)})
      EXPECT_EQ(step.expected, item->cacheMode());
  }
  // Dropping the override keeps the mode to force for a later switch back.
  pass->setOverrideCacheModeInWidgetMode(false, QGraphicsItem::DeviceCoordinateCache);
  EXPECT_FALSE(pass->isOverrideCacheModeInWidgetMode());
  EXPECT_EQ(QGraphicsItem::ItemCoordinateCache, pass->getCacheMode());
}

TEST_F(OvQtPassXcbTest, AnotherSceneTakesTheWidgetAlongAndAnOwnedSceneIsDestroyed)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 16, 16);
  QPointer<QWidget> widget = new OvHalvesWidget;
  pass->setQWidget(widget, false);
  const OvFoundation::OvGuardedObject madeAlive(pass->edit2DScene());
  Ov2DScene* other = Ov2DScene::create(nullptr, true);
  const OvFoundation::OvGuardedObject otherAlive(other);
  pass->set2DScene(other, false);
  EXPECT_FALSE(madeAlive) << "the scene the pass made is its own";
  ASSERT_FALSE(widget.isNull()) << "the former scene does not delete the widget it showed";
  EXPECT_EQ(other->getQGraphicsScene(), pass->editQGraphicsScene());
  EXPECT_EQ(1, other->getQGraphicsScene()->items().size()) << "the widget's proxy moved along";
  pass->setQWidget(nullptr, false);
  EXPECT_FALSE(widget.isNull()) << "a widget the pass does not own stays";
  pass->set2DScene(nullptr, false);
  EXPECT_EQ(nullptr, pass->editQGraphicsScene());
  frame(*pass.pass);
  EXPECT_EQ(nullptr, pass->getFbo()) << "without a scene nothing is painted";
  EXPECT_TRUE(otherAlive) << "a scene the pass does not own stays";
  pass->set2DScene(other, true);
  pass->set2DScene(nullptr, false);
  EXPECT_FALSE(otherAlive) << "a scene handed over is destroyed with its replacement";
  delete widget.data();
}

// A widget its owner deletes (or one that deletes itself, owned by the pass or not) takes its
// proxy along: the pass goes back to scene mode instead of painting through the dead widget.
TEST_F(OvQtPassXcbTest, AWidgetDeletedBehindThePassEndsWidgetMode)
{
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "owned" : "not owned");
    OvHeldQtPass pass;
    setViewport(*pass.pass, 40, 20);
    pass->setViewScale(OvFoundation::OvVec2<float>(0.5f, 0.5f));
    QWidget* widget = new OvHalvesWidget;
    ASSERT_NE(nullptr, pass->setQWidget(widget, own));
    frame(*pass.pass);
    ASSERT_EQ(QSize(20, 10), pass->getFbo()->size());

    delete widget;
    EXPECT_EQ(nullptr, pass->editQWidget());
    EXPECT_TRUE(pass->editQGraphicsScene()->items().isEmpty());
    pass->setNeedUpdate(true);
    frame(*pass.pass);
    EXPECT_EQ(QSize(40, 20), pass->getFbo()->size()) << "scene mode, the viewport's size";
    EXPECT_EQ(cTransparent, bytes(pass->getPixelColor(nullptr, 30, 15)));

    // Another widget takes the place; the pass's end lets go of it alone.
    QPointer<QWidget> next = new OvHalvesWidget;
    ASSERT_NE(nullptr, pass->setQWidget(next, own));
    frame(*pass.pass);
    EXPECT_EQ(cBlue, bytes(pass->getPixelColor(nullptr, 30, 15)));
    expectHostCurrent("after the frames");
    if (!own)
      delete next.data();
  }
}

// A 2D scene the pass does not own, destroyed by its owner while the pass shows it, takes its
// Qt scene (and the widget embedded in it) along: the pass is left without a scene, paints and
// picks nothing, and takes a new scene as usual.
TEST_F(OvQtPassXcbTest, AShownSceneDestroyedByItsOwnerIsLetGo)
{
  OvCanvas canvas(40, 20);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvHeldQtPass pass;
  setViewport(*pass.pass, 40, 20);
  Ov2DScene* shared = Ov2DScene::create(nullptr, true);
  pass->set2DScene(shared, false);
  shared->getQGraphicsScene()->addRect(-1000, -1000, 2000, 2000, Qt::NoPen, Qt::red);
  QPointer<QWidget> widget = new OvHalvesWidget;
  pass->setQWidget(widget, false);
  frame(*pass.pass);
  ASSERT_EQ(shared->getQGraphicsScene(), pass->editQGraphicsScene());

  shared->destroy();
  EXPECT_EQ(nullptr, pass->edit2DScene());
  EXPECT_EQ(nullptr, pass->editQGraphicsScene());
  EXPECT_TRUE(widget.isNull()) << "Qt deletes the widget with its proxy and scene";
  EXPECT_EQ(nullptr, pass->editQWidget());
  pass->setNeedUpdate(true);
  frame(*pass.pass);
  std::vector<OvIntersected*> results;
  pass->pick(view, 10u, 10u, results, OvIntersectionContext(true, false, nullptr, false, false));
  EXPECT_TRUE(results.empty());

  Ov2DScene* next = Ov2DScene::create(nullptr, true);
  pass->set2DScene(next, true);
  EXPECT_EQ(next, pass->edit2DScene());
  next->getQGraphicsScene()->addRect(-1000, -1000, 2000, 2000, Qt::NoPen, Qt::blue);
  pass->setNeedUpdate(true);
  frame(*pass.pass);
  EXPECT_EQ(cBlue, bytes(pass->getPixelColor(nullptr, 10, 10)));
  expectHostCurrent("after the frames");
  view->detachCanvas();
  view->destroy();
}

// Every path that makes the pass's context current gives the thread back the context that
// was current before, also when the switch or the frame buffer fails.
TEST_F(OvQtPassXcbTest, EveryPathGivesTheFormerContextBack)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 32, 32);
  OvGraphicsPassRendererContext context;
  pass->preRender(context);
  EXPECT_EQ(pass->getContext(), QOpenGLContext::currentContext()) << "between the frame steps the pass's own";
  pass->getPixelColor(nullptr, 1, 1);
  EXPECT_EQ(pass->getContext(), QOpenGLContext::currentContext()) << "a read-back in the middle of the frame";
  pass->doRender(context);
  pass->postRender(context);
  expectHostCurrent("a frame");
  pass->getPixelColor(nullptr, 1, 1);
  expectHostCurrent("a read-back");

  // A surface that is gone: the switch fails, nothing is painted, the update stays pending.
  QSurface* own = pass->getSurface();
  ASSERT_NE(nullptr, own);
  static_cast<QOffscreenSurface*>(own)->destroy();
  pass->setNeedUpdate(true);
  pass->preRender(context);
  expectHostCurrent("a failed switch in preRender");
  pass->doRender(context);
  pass->postRender(context);
  expectHostCurrent("the rest of that frame");
  EXPECT_TRUE(pass->isNeedUpdate());
  EXPECT_EQ(cWhite, bytes(pass->getPixelColor(nullptr, 1, 1)));
  expectHostCurrent("a failed switch in a read-back");
  EXPECT_EQ((std::vector<std::string>{"OvQtPass::preRender() : The pass's OpenGL context cannot be made current."}),
            takeReports());
  static_cast<QOffscreenSurface*>(own)->create();

  // A frame buffer GL cannot make.
  GLint maxSize = 0;
  mHost->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  setViewport(*pass.pass, static_cast<unsigned>(maxSize) * 2u, 4);
  pass->preRender(context);
  pass->doRender(context);
  pass->postRender(context);
  expectHostCurrent("a failed frame buffer");
  EXPECT_EQ(cWhite, bytes(pass->getPixelColor(nullptr, 1, 1)));
  EXPECT_EQ(OvGraphicsObject::cInvalidDeviceObject, pass->getFrameBuffer()->getDeviceObject());
  EXPECT_EQ((std::vector<std::string>{"OvQtPass::preRender() : The pass's frame buffer cannot be created."}),
            takeReports());

  // Without a former context the pass releases its own.
  setViewport(*pass.pass, 8, 8);
  mHost->doneCurrent();
  frame(*pass.pass);
  EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
  pass->getPixelColor(nullptr, 1, 1);
  EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
  ASSERT_TRUE(mHost->makeCurrent(mHostSurface.get()));

  // Destruction deletes the frame buffer in the pass's context.
  {
    OvHeldQtPass other;
    setViewport(*other.pass, 8, 8);
    frame(*other.pass);
  }
  expectHostCurrent("a destruction");
}

TEST_F(OvQtPassXcbTest, PickingAsksTheTwoDSceneAtTheScenePointUnderThePixel)
{
  OvHeldQtPass pass;
  setViewport(*pass.pass, 100, 100);
  OvCanvas canvas(100, 100);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  pass->setViewRectSize(OvFoundation::OvVec2<float>(100.0f, 100.0f));
  pass->setViewPosition(OvFoundation::OvVec2<float>(50.0f, 50.0f));
  Ov2DRect* rect = Ov2DRect::create();
  rect->setX(70);
  rect->setY(70);
  rect->setWidth(20);
  rect->setHeight(20);
  ASSERT_TRUE(pass->edit2DScene()->insertChild(rect, 0xFFFFFFFFu));
  // The 100 x 100 rectangle around (50, 50) over the whole view: window point (80, 80) is
  // scene point (80, 80).
  const OvFoundation::OvVec2<float> scene = pass->getScenePositionFromGlobalPosition(view, {80, 80});
  EXPECT_FLOAT_EQ(80.0f, scene.x);
  EXPECT_FLOAT_EQ(80.0f, scene.y);
  std::vector<OvIntersected*> results;
  pass->pick(view, 80u, 80u, results,
             OvIntersectionContext(
                 true, true, []() -> OvIntersected* { return Ov2DIntersected::create(); }, false, false));
  ASSERT_EQ(1u, results.size());
  const Ov2DIntersected* hit = dynamic_cast<const Ov2DIntersected*>(results[0]);
  ASSERT_NE(nullptr, hit);
  EXPECT_EQ(rect, hit->getElement());
  for (OvIntersected* result : results)
    delete result;
  results.clear();
  pass->pick(view, 20u, 80u, results, OvIntersectionContext(true, true, nullptr, false, false));
  EXPECT_TRUE(results.empty());
  view->detachCanvas();
  view->destroy();
}

// A pass pixel names the scene point the frame shows there: the view rectangle, widened or
// heightened to the area's aspect ratio and scaled, is centred on the view position; in
// widget mode the scale alone maps pass pixels to widget pixels.
TEST_F(OvQtPassXcbTest, PassPixelsMapToTheScenePointsTheFrameShowsThere)
{
  struct Case
  {
    const char* name;
    int areaWidth, areaHeight;
    bool keepAspect;
    OvFoundation::OvVec2<float> scale, position;
    bool widgetMode;
    OvFoundation::OvVec2<int> pixel;
    OvFoundation::OvVec2<float> expected;
  };
  const OvFoundation::OvVec2<float> one(1.0f, 1.0f), origin(0.0f, 0.0f);
  const Case cases[] = {
      {"wide area, centre", 1000, 500, true, one, origin, false, {500, 250}, {0.0f, 0.0f}},
      {"wide area, first pixel", 1000, 500, true, one, origin, false, {0, 0}, {-512.0f, -256.0f}},
      {"wide area, far corner", 1000, 500, true, one, origin, false, {1000, 500}, {512.0f, 256.0f}},
      {"tall area, first pixel", 500, 1000, true, one, origin, false, {0, 0}, {-256.0f, -512.0f}},
      {"aspect not kept", 1000, 500, false, one, origin, false, {250, 125}, {-128.0f, -128.0f}},
      {"scaled and moved", 1000, 500, true, {2.0f, 0.5f}, {10.0f, 20.0f}, false, {750, 125}, {522.0f, -44.0f}},
      {"widget mode takes the scale alone",
       1000,
       500,
       true,
       {0.5f, 0.5f},
       {10.0f, 20.0f},
       true,
       {700, 500},
       {350.0f, 250.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeldQtPass pass;
    setViewport(*pass.pass, static_cast<unsigned>(c.areaWidth), static_cast<unsigned>(c.areaHeight));
    OvCanvas canvas(static_cast<unsigned>(c.areaWidth), static_cast<unsigned>(c.areaHeight));
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    view->attachCanvas(&canvas);
    pass->setKeepAspectRatioEnabled(c.keepAspect);
    pass->setViewScale(c.scale);
    pass->setViewPosition(c.position);
    if (c.widgetMode)
      pass->setQWidget(new QWidget, true);
    const OvFoundation::OvVec2<float> scene = pass->getScenePosition(view, c.pixel);
    EXPECT_FLOAT_EQ(c.expected.x, scene.x);
    EXPECT_FLOAT_EQ(c.expected.y, scene.y);
    view->detachCanvas();
    view->destroy();
  }
}

// The handler delivers a click on the pass's opaque widget to the widget itself, and declines
// one on the transparent part of a scene.
TEST_F(OvQtPassXcbTest, TheHandlerClicksTheEmbeddedWidgetWhereThePassIsOpaque)
{
  OvCanvas canvas(100, 100);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvHeldQtPass pass;
  setViewport(*pass.pass, 100, 100);
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  pass->setEventHandler(handler);
  QPushButton* button = new QPushButton("Press");
  unsigned clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  pass->setQWidget(button, true);
  frame(*pass.pass);
  ASSERT_NE(0.0f, pass->getPixelColor(view, 50, 50).getAlpha()) << "the button is opaque";

  const auto click = [&](int x, int y) {
    return Testing::leftClickThrough(
        [&](OvFoundation::OvInputEvent& event) { return handler->handleEvent(event, view, pass.pass); }, x, y);
  };
  EXPECT_TRUE(click(50, 50));
  EXPECT_EQ(1u, clicks);
  EXPECT_EQ(50, handler->getLastPassPosition().x);
  expectHostCurrent("after the read-backs of the handler");

  // Scene mode: a red square in the top left corner, transparent elsewhere.
  pass->setQWidget(nullptr, false);
  pass->setKeepAspectRatioEnabled(false);
  pass->setViewRectSize(OvFoundation::OvVec2<float>(100.0f, 100.0f));
  pass->setViewPosition(OvFoundation::OvVec2<float>(50.0f, 50.0f));
  pass->editQGraphicsScene()->addRect(0, 0, 20, 20, Qt::NoPen, Qt::red);
  frame(*pass.pass);
  EXPECT_TRUE(click(10, 10));
  EXPECT_FALSE(click(60, 60));
  view->detachCanvas();
  view->destroy();
}

// Gives a 64x48 window a blue view under a blending Qt overlay that shows its scene unscaled
// over the whole view; null when the window takes no view.
OvQtPass* overlayOverBlue(OvQOpenGLWindow& window)
{
  window.resize(64, 48);
  OvGraphicsViewMultiPass* parent = OvGraphicsViewMultiPass::create();
  OvGraphicsPass* background = OvGraphicsPass::create();
  background->setBackgroundColor(OvColor(0.0f, 0.0f, 1.0f, 1.0f));
  parent->setMainPass(background, true);
  if (!window.editCanvas()->insertGraphicsViewMultiPass(parent, -1))
    return nullptr;
  OvGraphicsViewMultiPass* overlay = OvQtPass::createQtPassOverlayView(parent, true, false);
  OvQtPass* pass = OvQtPass::cast(overlay->editMainPass());
  if (pass == nullptr)
    return nullptr;
  pass->setKeepAspectRatioEnabled(false);
  pass->setViewRectSize(OvFoundation::OvVec2<float>(64.0f, 48.0f));
  pass->setViewPosition(OvFoundation::OvVec2<float>(32.0f, 24.0f));
  return pass;
}

// An overlay view built with blending draws the pass's half-transparent content over the
// blue view below it.
TEST_F(OvQtPassXcbTest, AnOverlayBlendsItsContentOverTheParentView)
{
  mHost->doneCurrent();
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    OvQtPass* pass = overlayOverBlue(window);
    ASSERT_NE(nullptr, pass);
    // The upper half holds a half-transparent red rectangle (y downwards in the content).
    pass->editQGraphicsScene()->addRect(0, 0, 64, 24, Qt::NoPen, QColor(255, 0, 0, 128));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
    window.update();
    QCoreApplication::processEvents();
    const QImage image = window.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    const QColor top = image.pixelColor(32, 6);
    const QColor bottom = image.pixelColor(32, 42);
    // Qt paints premultiplied colours (red 128 at alpha 128), added as they are over the
    // parent's pixels scaled by one minus the alpha.
    EXPECT_NEAR(128, top.red(), 3) << "half red over blue";
    EXPECT_EQ(0, top.green());
    EXPECT_NEAR(127, top.blue(), 3);
    EXPECT_EQ(QColor(0, 0, 255), bottom) << "the transparent part keeps the parent's pixels";

    // After a resize the overlay covers the new size: the upper half is still half red, the
    // lower half still the parent's, with the edge between them in the middle.
    window.resize(128, 96);
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
    window.update();
    QCoreApplication::processEvents();
    const QImage resized = window.grabFramebuffer();
    ASSERT_EQ(QSize(128, 96) * window.devicePixelRatioF(), resized.size());
    for (const QPoint& point : {QPoint(2, 2), QPoint(125, 45), QPoint(64, 12)}) {
      const QColor color = resized.pixelColor(point);
      EXPECT_NEAR(128, color.red(), 3) << point.x() << ", " << point.y();
      EXPECT_NEAR(127, color.blue(), 3) << point.x() << ", " << point.y();
    }
    for (const QPoint& point : {QPoint(2, 50), QPoint(125, 93), QPoint(64, 84)})
      EXPECT_EQ(QColor(0, 0, 255), resized.pixelColor(point)) << point.x() << ", " << point.y();
    takeReports();
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
  ASSERT_TRUE(mHost->makeCurrent(mHostSurface.get()));
}

// A frame buffer GL cannot make leaves the overlay out: the parent view shows through, the
// failure is told once however many frames follow, and a size GL can make brings the content
// back.
TEST_F(OvQtPassXcbTest, AnOverlayWithoutAFrameBufferLetsTheParentViewShow)
{
  GLint maxSize = 0;
  mHost->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  mHost->doneCurrent();
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    OvQtPass* pass = overlayOverBlue(window);
    ASSERT_NE(nullptr, pass);
    pass->editQGraphicsScene()->addRect(0, 0, 64, 48, Qt::NoPen, QColor(255, 0, 0));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto frames = [&window](int count) {
      for (int i = 0; i < count; ++i) {
        window.update();
        QCoreApplication::processEvents();
      }
      return window.grabFramebuffer();
    };
    ASSERT_EQ(QColor(255, 0, 0), frames(5).pixelColor(32, 24)) << "the overlay's content";
    takeReports();

    // Scaled past what GL makes (the scale is a resolution factor in widget mode).
    QWidget* widget = new OvHalvesWidget;
    pass->setQWidget(widget, true);
    pass->setViewScale(OvFoundation::OvVec2<float>(float(maxSize) / 16.0f, 1.0f));
    for (const QPoint& point : {QPoint(8, 24), QPoint(56, 24)})
      EXPECT_EQ(QColor(0, 0, 255), frames(5).pixelColor(point)) << point.x() << ", " << point.y();
    EXPECT_EQ(OvGraphicsObject::cInvalidDeviceObject, pass->getFrameBuffer()->getDeviceObject());
    // A scene that changes asks for frames, which do not try the refused size again.
    for (int i = 0; i < 3; ++i) {
      pass->editQGraphicsScene()->addRect(0, 0, 8, 8, Qt::NoPen, QColor(0, 255, 0));
      frames(2);
    }
    EXPECT_EQ((std::vector<std::string>{"OvQtPass::preRender() : The pass's frame buffer cannot be created."}),
              takeReports());

    pass->setViewScale(OvFoundation::OvVec2<float>(1.0f, 1.0f));
    const QImage back = frames(5);
    EXPECT_EQ(QColor(255, 0, 0), back.pixelColor(8, 24)) << "the widget's left half";
    EXPECT_EQ(QColor(0, 0, 255), back.pixelColor(56, 24)) << "the widget's right half";
    EXPECT_NE(OvGraphicsObject::cInvalidDeviceObject, pass->getFrameBuffer()->getDeviceObject());
    EXPECT_TRUE(takeReports().empty());
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
  ASSERT_TRUE(mHost->makeCurrent(mHostSurface.get()));
}

// An overlay that has drawn nothing yet (here it has no 2D scene to draw, so it never makes a
// frame buffer) covers nothing: the parent view shows through it, not black.
TEST_F(OvQtPassXcbTest, AnOverlayThatHasNotDrawnYetLetsTheParentViewShow)
{
  mHost->doneCurrent();
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous = OvGraphicsDevicePImp::getDefault();
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    window.resize(64, 48);
    OvGraphicsViewMultiPass* parent = OvGraphicsViewMultiPass::create();
    OvGraphicsPass* background = OvGraphicsPass::create();
    background->setBackgroundColor(OvColor(0.0f, 0.0f, 1.0f, 1.0f));
    parent->setMainPass(background, true);
    ASSERT_TRUE(window.editCanvas()->insertGraphicsViewMultiPass(parent, -1));
    OvGraphicsViewMultiPass* overlay = OvQtPass::createQtPassOverlayView(parent, true, false);
    OvQtPass* pass = OvQtPass::cast(overlay->editMainPass());
    ASSERT_NE(nullptr, pass);
    pass->set2DScene(nullptr, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 5; ++i) {
      window.update();
      QCoreApplication::processEvents();
    }
    const QImage image = window.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(nullptr, pass->getFbo());
    for (const QPoint& point : {QPoint(2, 2), QPoint(32, 24), QPoint(61, 45)})
      EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(point)) << point.x() << ", " << point.y();
    takeReports();
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
  ASSERT_TRUE(mHost->makeCurrent(mHostSurface.get()));
}

// Records where the presses that reach it land in the scene.
class OvPressedRect : public QGraphicsRectItem
{
public:
  OvPressedRect(const QRectF& rect, QGraphicsScene& scene)
    : QGraphicsRectItem(rect)
  {
    setPen(Qt::NoPen);
    setBrush(Qt::red);
    scene.addItem(this);
  }
  std::vector<QPointF> mPresses;

protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override
  {
    mPresses.push_back(event->scenePos());
    event->accept();
  }
};

// In scene mode a click reaches the item under the pointer at the scene point the pass shows
// there, with a view position off the origin and a view scale of 2.
TEST_F(OvQtPassXcbTest, SceneModeClicksReachTheItemUnderThePointer)
{
  OvCanvas canvas(200, 100);
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->attachCanvas(&canvas);
  OvHeldQtPass pass;
  setViewport(*pass.pass, 200, 100);
  OvQtPassEventHandler* handler = new OvQtPassEventHandler;
  pass->setEventHandler(handler);
  // Scene x from 100 to 500 and y from 0 to 200 over the pass: pass pixel p is scene point
  // (100 + 2 p.x, 2 p.y).
  pass->setKeepAspectRatioEnabled(false);
  pass->setViewRectSize(OvFoundation::OvVec2<float>(200.0f, 100.0f));
  pass->setViewScale(OvFoundation::OvVec2<float>(2.0f, 2.0f));
  pass->setViewPosition(OvFoundation::OvVec2<float>(300.0f, 100.0f));
  QGraphicsScene& scene = *pass->editQGraphicsScene();
  OvPressedRect* first = new OvPressedRect(QRectF(110, 10, 40, 40), scene);
  OvPressedRect* second = new OvPressedRect(QRectF(400, 120, 60, 60), scene);
  frame(*pass.pass);

  const auto press = [&](int x, int y) {
    QMouseEvent qtEvent(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    OvFoundation::OvInputEvent event;
    event.mNativeEvent = &qtEvent;
    event.mType = OvFoundation::OvInputEvent::eEventButtonPressed;
    const bool handled = handler->handleEvent(event, view, pass.pass);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    event.mNativeEvent = &release;
    event.mType = OvFoundation::OvInputEvent::eEventButtonReleased;
    handler->handleEvent(event, view, pass.pass);
    return handled;
  };
  EXPECT_TRUE(press(10, 10));
  EXPECT_TRUE(press(160, 70));
  EXPECT_TRUE(press(179, 89));
  EXPECT_FALSE(press(100, 50)) << "between the items the pass is transparent";
  EXPECT_EQ((std::vector<QPointF>{QPointF(120, 20)}), first->mPresses);
  EXPECT_EQ((std::vector<QPointF>{QPointF(420, 140), QPointF(458, 178)}), second->mPresses);
  expectHostCurrent("after the clicks");
  view->detachCanvas();
  view->destroy();
}

// ---- Without GL: the engine signal, the overlay builder and the reflected types.

class OvQtPassTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  Testing::OvQtPassTypes mTypes;
};

TEST_F(OvQtPassTest, TheNeedUpdateSignalIsReflectedByNameAndIndex)
{
  OvHeldQtPass pass;
  OvFoundation::OvObject& object = *pass.pass;
  const unsigned inherited = object.OvFoundation::OvObject::getNbSignals(true);
  OvFoundation::OvSignal* signal = &pass->editNeedUpdateSignal();
  EXPECT_EQ(1u, object.getNbSignals(false));
  EXPECT_EQ(inherited + 1, object.getNbSignals(true));
  EXPECT_EQ(signal, object.editSignal("needUpdate"));
  EXPECT_EQ(signal, object.editSignal(inherited));
  EXPECT_EQ(nullptr, object.editSignal(inherited + 1));
  EXPECT_EQ(object.OvFoundation::OvObject::editSignal(0u), object.editSignal(0u));
  EXPECT_EQ("needUpdate", object.getSignalName(*signal));
  EXPECT_EQ(2u, object.getSignalAccess(*signal));
  EXPECT_EQ(0u, object.getSignalAccess(*object.editSignal(0u)));
}

TEST_F(OvQtPassTest, CloneAndAssignmentCopyThePassSettingsOnly)
{
  OvHeldQtPass pass;
  pass->setName("overlay");
  pass->setPriority(3.0f);
  pass->setViewRectSize(OvFoundation::OvVec2<float>(10.0f, 20.0f));
  OvFrameBuffer* own = pass->editFrameBuffer();
  OvFrameBuffer* other = OvFrameBuffer::create();
  static_cast<OvGraphicsPass*>(pass.pass)->setFrameBuffer(other, false);
  EXPECT_EQ(own, pass->editFrameBuffer()) << "the pass's frame buffer cannot be replaced";
  other->destroy(true);
  OvQtPass* copy = OvQtPass::cast(pass->clone());
  ASSERT_NE(nullptr, copy);
  copy->addReference();
  EXPECT_EQ("overlay", copy->getName());
  EXPECT_EQ(3.0f, copy->getPriority());
  EXPECT_EQ(512.0f, copy->getViewRectSize().x);
  EXPECT_NE(pass->editFrameBuffer(), copy->editFrameBuffer());
  EXPECT_NE(pass->edit2DScene(), copy->edit2DScene());
  copy->removeReference();
  copy->destroy(true);
  takeReports();
}

struct OvOverlayRow
{
  std::string name;
  bool blendOverParent;
  bool handleEvents;
  bool withParent;
};

void PrintTo(const OvOverlayRow& row, std::ostream* out)
{
  *out << row.name;
}

class OvQtPassOverlayViewTest : public OvQtPassTest, public ::testing::WithParamInterface<OvOverlayRow>
{
};

TEST_P(OvQtPassOverlayViewTest, TheBuilderMakesTheOverlayViewItIsAskedFor)
{
  const OvOverlayRow& row = GetParam();
  OvGraphicsViewMultiPass* parent = row.withParent ? OvGraphicsViewMultiPass::create() : nullptr;
  OvGraphicsViewMultiPass* fresh = OvGraphicsViewMultiPass::create();
  OvGraphicsViewMultiPass* view = OvQtPass::createQtPassOverlayView(parent, row.blendOverParent, row.handleEvents);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("OverlayQtPass", view->getName());
  EXPECT_EQ(row.blendOverParent ? 0u : fresh->getClearOrder(), view->getClearOrder());
  if (parent != nullptr) {
    ASSERT_EQ(1u, parent->getNbGraphicsViewsMultiPass());
    EXPECT_EQ(view, parent->getGraphicsViewMultiPass(0));
    EXPECT_EQ(parent, view->editParent());
  } else {
    EXPECT_EQ(nullptr, view->editParent());
  }

  OvQtPass* pass = OvQtPass::cast(view->editMainPass());
  ASSERT_NE(nullptr, pass);
  EXPECT_EQ(-1.0f, pass->getPriority());
  // A main pass without handler gets the view's plain one.
  ASSERT_EQ(1u, pass->getNbEventHandlers());
  EXPECT_EQ(row.handleEvents, OvQtPassEventHandler::cast(pass->editEventHandler(0)) != nullptr);

  OvScreenPass* screen = nullptr;
  for (OvBaseGraphicsPass* candidate : view->getAllPasses())
    if (OvScreenPass* found = dynamic_cast<OvScreenPass*>(candidate))
      screen = found;
  ASSERT_NE(nullptr, screen);
  EXPECT_EQ(0.0f, screen->getPriority());
  EXPECT_TRUE(screen->isVerticalFlipEnabled()) << "the Qt pass paints its top row first";
  EXPECT_FALSE(screen->getSplitStereoUV());
  EXPECT_EQ(OvColor(0.0f, 0.0f, 0.0f, 0.0f), screen->getBackgroundColor());
  const OvShader* shader = screen->getShader();
  ASSERT_NE(nullptr, shader);
  EXPECT_EQ(row.blendOverParent ? OvFoundation::eEnabled : OvFoundation::eDefaultActivation,
            shader->getBlendFunctionActivation());
  if (row.blendOverParent) {
    EXPECT_EQ(OvBlendFunction::eOne, shader->getBlendFunction().getSource());
    EXPECT_EQ(OvBlendFunction::eInvSrcAlpha, shader->getBlendFunction().getDestination());
    EXPECT_EQ(OvBlendFunction::eAdd, shader->getBlendFunction().getOperation());
  }
  ASSERT_NE(nullptr, shader->getProgramState());
  EXPECT_NE(nullptr, shader->getProgramState()->getProgramLabelStateById(OvProgramLabelManager::cDefaultLabelId, false))
      << "the previous-pass programs under the default label";

  fresh->destroy();
  if (parent != nullptr)
    parent->destroy();
  else
    view->destroy();
  takeReports();
}

INSTANTIATE_TEST_SUITE_P(Rows, OvQtPassOverlayViewTest,
                         ::testing::Values(OvOverlayRow{"Plain", false, false, false},
                                           OvOverlayRow{"Blending", true, false, false},
                                           OvOverlayRow{"WithEvents", false, true, false},
                                           OvOverlayRow{"BlendingWithEventsInAParent", true, true, true},
                                           OvOverlayRow{"InAParent", false, false, true}),
                         [](const ::testing::TestParamInfo<OvOverlayRow>& info) { return info.param.name; });

using OvGraphics::Testing::constructor;
using OvGraphics::Testing::OvClassRows;

class OvQtPassRegistrationTest : public OvQtPassTest, public ::testing::WithParamInterface<OvClassRows>
{
};

TEST_P(OvQtPassRegistrationTest, TheTypeReadsBackAsTabled)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Classes, OvQtPassRegistrationTest,
                         ::testing::Values(OvClassRows{"OvQtPass", "OvGraphicsPass", 0, false, {}, {}, {}},
                                           OvClassRows{"OvQtPassEventHandler",
                                                       "OvPassEventHandler",
                                                       0,
                                                       true,
                                                       {constructor({}, typeid(OvQtPassEventHandler*))},
                                                       {},
                                                       {}}),
                         OvGraphics::Testing::classRowsName);

} // namespace OvQtPassTestCases
} // namespace OvApplication
