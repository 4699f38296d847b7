#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQOpenGLWindow.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvTexture.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsView.h"

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvMainTaskManager;

// A view that counts the frames it is drawn in.
class OvPaintCountingView : public OvGraphicsView
{
public:
  void preRender() override
  {
    ++mFrames;
    OvGraphicsView::preRender();
  }
  unsigned mFrames = 0;
};

// Opens the protected frame-buffer wrapping to the cases.
class OvOpenOpenGLWindow : public OvQOpenGLWindow
{
public:
  using OvQOpenGLWindow::OvQOpenGLWindow;
  using OvQOpenGLWindow::setOutputFrameBuffer;
};

// Notes, at each emission, whether the window's device and Qt context were current.
struct OvInitializationListener : public OvFoundation::OvHasSlots
{
  void initialized()
  {
    ++mCalls;
    mDeviceCurrent = mWindow->editGraphicsDevice() != nullptr &&
                     OvGraphicsDeviceManager::get()->editCurrent() == mWindow->editGraphicsDevice();
    mContextCurrent = mWindow->context() != nullptr && QOpenGLContext::currentContext() == mWindow->context();
  }
  OvQOpenGLWindow* mWindow = nullptr;
  unsigned mCalls = 0;
  bool mDeviceCurrent = false;
  bool mContextCurrent = false;
};

// The size of the colour texture of Qt's framebuffer object of the widget.
QSize qtColorTextureSize(OvQOpenGLWindow& window)
{
  window.makeCurrent();
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, window.defaultFramebufferObject());
  GLint name = 0;
  gl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                            &name);
  GLint previous = 0;
  gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
  GLint width = 0;
  GLint height = 0;
  QOpenGLContext::currentContext()->extraFunctions()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH,
                                                                               &width);
  QOpenGLContext::currentContext()->extraFunctions()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT,
                                                                               &height);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  window.doneCurrent();
  return QSize(width, height);
}

// The cases need GLX contexts made by Qt and the Qt device layer installed: they run on xcb.
class OvQOpenGLWindowXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    mPreviousDefault = OvGraphicsDevicePImp::getDefault();
    OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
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
    EXPECT_EQ(mTasks, OvMainTaskManager::get().getNbTasks()) << "an update-widget task outlived its window";
    EXPECT_EQ(mDevices, OvGraphicsDeviceManager::get()->getNbActiveGraphicsDevices()) << "a device outlived its window";
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvGraphicsDevicePImp::setDefault(mPreviousDefault.editPointer());
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // A window 64 x 48 whose canvas holds one counting view clearing to the colour.
  std::unique_ptr<OvOpenOpenGLWindow> makeWindow(bool taskDriven, const OvColor& color = OvColor(1, 0, 0, 1),
                                                 QWidget* parent = nullptr)
  {
    std::unique_ptr<OvOpenOpenGLWindow> window(new OvOpenOpenGLWindow(parent, Qt::WindowFlags(), taskDriven));
    window->resize(64, 48);
    mView = new OvPaintCountingView;
    mView->setBackgroundColor(color);
    EXPECT_TRUE(window->editCanvas()->insertGraphicsView(mView, -1));
    return window;
  }
  static void showExposed(QWidget& window)
  {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Paints Qt asked for on its own are behind.
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
  // The frames the view was drawn in for one engine tick and the paints it asked for.
  // The frames one tick of the task manager paints. A tick that should paint (atLeast) may have
  // its paint delivered a little later on a busy X server: it is waited for, up to two seconds,
  // and then one more turn of events shows any frame too many.
  unsigned framesOfOneTick(unsigned atLeast = 0)
  {
    const unsigned before = mView->mFrames;
    OvMainTaskManager::get().update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (mView->mFrames - before < atLeast) {
      // The caller checks the frames counted, whether or not the wait ran out.
      static_cast<void>(QTest::qWaitFor([&] { return mView->mFrames - before >= atLeast; }, 2000));
      QCoreApplication::processEvents();
    }
    return mView->mFrames - before;
  }
  static QRgb centre(OvQOpenGLWindow& window)
  {
    const QImage image = window.grabFramebuffer();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
  }

  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPreviousDefault;
  OvPaintCountingView* mView = nullptr;
  unsigned mTasks = 0;
  unsigned mDevices = 0;
};

const QRgb cFramebufferRed = qRgba(255, 0, 0, 255);
const QRgb cFramebufferGreen = qRgba(0, 255, 0, 255);

TEST_F(OvQOpenGLWindowXcbTest, OpensItsDeviceOnQtsContextOnceAndDrawsIntoQtsFramebuffer)
{
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true);
  OvInitializationListener listener;
  listener.mWindow = window.get();
  window->editGraphicsDeviceInitializedSignal().connect(
      OvFoundation::OvSlot0<OvInitializationListener>(&listener, &OvInitializationListener::initialized));
  EXPECT_EQ(nullptr, window->editGraphicsDevice()) << "no device before Qt's context";
  EXPECT_EQ(0u, window->editCanvas()->getWindowId()) << "the canvas draws into a framebuffer object";
  EXPECT_EQ(window.get(), window->editCanvas()->editWindow());
  EXPECT_FALSE(window->editCanvas()->editRendererTask().isAutoSwapEnabled());

  showExposed(*window);
  EXPECT_EQ(cFramebufferRed, centre(*window));
  EXPECT_EQ(cFramebufferRed, centre(*window));
  window->resize(80, 60);
  EXPECT_EQ(cFramebufferRed, centre(*window));
  EXPECT_EQ(1u, listener.mCalls);
  EXPECT_TRUE(listener.mDeviceCurrent);
  EXPECT_TRUE(listener.mContextCurrent);

  OvGraphicsDevice* device = window->editGraphicsDevice();
  ASSERT_NE(nullptr, device);
  EXPECT_TRUE(device->isActive());
  EXPECT_FALSE(device->isRenderingContextOwned());
  EXPECT_EQ(static_cast<void*>(window->context()), device->getDeviceRenderingContext());
}

TEST_F(OvQOpenGLWindowXcbTest, TheDeviceSignalIsReflectedByNameAndIndex)
{
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true);
  OvFoundation::OvObject& object = *window;
  const unsigned inherited = object.OvFoundation::OvObject::getNbSignals(true);
  OvFoundation::OvSignal* signal = &window->editGraphicsDeviceInitializedSignal();
  EXPECT_EQ(1u, object.getNbSignals(false));
  EXPECT_EQ(inherited + 1, object.getNbSignals(true));
  EXPECT_EQ(signal, object.editSignal("graphicsDeviceInitialized"));
  EXPECT_EQ(signal, object.editSignal(inherited));
  EXPECT_EQ(nullptr, object.editSignal(inherited + 1));
  EXPECT_EQ(object.OvFoundation::OvObject::editSignal(0u), object.editSignal(0u));
  EXPECT_EQ("graphicsDeviceInitialized", object.getSignalName(*signal));
  EXPECT_EQ(2u, object.getSignalAccess(*signal));
  EXPECT_EQ("UpdateWidgetTask", window->getUpdateWidgetTask().getName());
  EXPECT_EQ(window.get(), OvQOpenGLWindow::cast(window.get()));
}

TEST_F(OvQOpenGLWindowXcbTest, TheTaskRepaintsOncePerTickWhileVisible)
{
  const struct
  {
    const char* name;
    bool taskDriven;
    bool shown;
    unsigned frames;
  } cases[] = {
      {"task driven, shown", true, true, 1},
      {"task driven, hidden after showing", true, false, 0},
      {"not task driven, shown", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned tasks = OvMainTaskManager::get().getNbTasks();
    std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(c.taskDriven);
    EXPECT_EQ(tasks + (c.taskDriven ? 1 : 0), OvMainTaskManager::get().getNbTasks());
    showExposed(*window);
    if (!c.shown) {
      window->hide();
      QCoreApplication::processEvents();
    }
    for (int tick = 0; tick < 3; ++tick)
      EXPECT_EQ(c.frames, framesOfOneTick(c.frames)) << "tick " << tick;
  }
}

TEST_F(OvQOpenGLWindowXcbTest, AResizeWrapsQtsNewFramebufferAndReleasesTheFormerWrappers)
{
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true);
  showExposed(*window);
  OvCanvas* canvas = window->editCanvas();
  const qreal ratio = window->devicePixelRatioF();
  const struct
  {
    const char* name;
    int width;
    int height;
  } sizes[] = {{"larger", 120, 90}, {"smaller", 40, 30}, {"wide", 200, 20}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.name);
    OvFrameBuffer* former = canvas->editOutputFrameBuffer();
    ASSERT_NE(nullptr, former);
    OvTexture* formerTexture = former->getNbColorTexture() > 0 ? former->editColorTexture(0) : nullptr;
    ASSERT_NE(nullptr, formerTexture);
    former->addReference();
    formerTexture->addReference();

    window->setSize(static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<unsigned>(s.width * ratio), canvas->getWidth());
    EXPECT_EQ(static_cast<unsigned>(s.height * ratio), canvas->getHeight());
    const OvFrameBuffer* output = canvas->getOutputFrameBuffer();
    ASSERT_NE(former, output);
    EXPECT_EQ(qtColorTextureSize(*window), QSize(output->getWidth(), output->getHeight()));
    EXPECT_EQ(window->defaultFramebufferObject(), output->getDeviceObject());
    EXPECT_EQ(cFramebufferRed, centre(*window));

    // Only this case still holds the former wrappers.
    EXPECT_EQ(1, former->getNbReferences());
    former->removeReference();
    former->destroy(true);
    EXPECT_EQ(1, formerTexture->getNbReferences());
    formerTexture->removeReference();
    formerTexture->destroy(true);
  }
}

// A widget a splitter or a layout squeezes to nothing paints and ticks without a fault or a
// report, and once it has room again draws all of Qt's new framebuffer.
TEST_F(OvQOpenGLWindowXcbTest, AWindowSqueezedToNothingOrStretchedPastTheDriversLimitsDrawsAgainWhenItHasRoom)
{
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true);
  showExposed(*window);
  OvCanvas* canvas = window->editCanvas();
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
    QCoreApplication::processEvents();
    EXPECT_EQ(c.size, window->size());
    EXPECT_EQ(static_cast<unsigned>(c.size.width() * ratio), canvas->getWidth());
    EXPECT_EQ(static_cast<unsigned>(c.size.height() * ratio), canvas->getHeight());
    framesOfOneTick();
    window->repaint();
    QCoreApplication::processEvents();

    window->setSize(100, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<unsigned>(100 * ratio), canvas->getWidth());
    const OvFrameBuffer* output = canvas->getOutputFrameBuffer();
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(qtColorTextureSize(*window), QSize(output->getWidth(), output->getHeight()));
    EXPECT_EQ(window->defaultFramebufferObject(), output->getDeviceObject());
    const QImage image = window->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(cFramebufferRed, image.pixel(0, 0));
    EXPECT_EQ(cFramebufferRed, image.pixel(image.width() - 1, image.height() - 1));
  }
}

TEST_F(OvQOpenGLWindowXcbTest, WrappingTheFramebufferKeepsTheBound2DTexture)
{
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true);
  showExposed(*window);
  window->makeCurrent();
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  GLuint own = 0;
  gl->glGenTextures(1, &own);
  gl->glBindTexture(GL_TEXTURE_2D, own);
  window->setOutputFrameBuffer();
  GLint bound = 0;
  gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLint>(own), bound);
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  gl->glDeleteTextures(1, &own);
  window->doneCurrent();
}

TEST_F(OvQOpenGLWindowXcbTest, ReparentingKeepsRendering)
{
  // The X server is shared with the tests running beside this one, whose windows open at the
  // screen's origin: the windows of this case stand near the opposite corner. Each move makes
  // Qt delete the widget's context and make another, often at the same address.
  const QPoint hostPlace(1040, 840);
  const QPoint ownPlace(1100, 900);
  QWidget host;
  host.resize(200, 150);
  host.move(hostPlace);
  showExposed(host);
  std::unique_ptr<OvOpenOpenGLWindow> window = makeWindow(true, OvColor(0, 1, 0, 1));
  window->move(ownPlace);
  showExposed(*window);
  EXPECT_EQ(cFramebufferGreen, centre(*window));

  const struct
  {
    const char* name;
    QWidget* parent;
    QPoint place;
  } moves[] = {{"into a host window", &host, QPoint(0, 0)}, {"back to a window of its own", nullptr, ownPlace}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    window->setParent(m.parent);
    window->resize(64, 48);
    window->move(m.place);
    showExposed(*window);
    OvGraphicsDevice* device = window->editGraphicsDevice();
    ASSERT_NE(nullptr, device);
    EXPECT_TRUE(device->isActive());
    EXPECT_EQ(static_cast<void*>(window->context()), device->getDeviceRenderingContext());
    EXPECT_EQ(1u, framesOfOneTick(1));
    EXPECT_EQ(cFramebufferGreen, centre(*window));
    // The canvas draws into Qt's framebuffer object of the new context, which came without a
    // resize.
    const OvFrameBuffer* output = window->editCanvas()->editOutputFrameBuffer();
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(window->defaultFramebufferObject(), output->getDeviceObject());
  }
}

TEST_F(OvQOpenGLWindowXcbTest, SizesAndShowModes)
{
  QWidget host;
  host.resize(300, 200);
  std::unique_ptr<OvOpenOpenGLWindow> child = makeWindow(true, OvColor(1, 0, 0, 1), &host);
  const qreal ratio = child->devicePixelRatioF();
  EXPECT_EQ(static_cast<unsigned>(300 * ratio), child->getWidth()) << "a child reports its parent's width";
  EXPECT_EQ(static_cast<unsigned>(200 * ratio), child->getHeight());
  EXPECT_EQ(static_cast<unsigned>(300 * ratio), child->getGraphicsDeviceFormat().getBufferWidth());

  std::unique_ptr<OvOpenOpenGLWindow> own = makeWindow(true);
  unsigned width = 0, height = 0;
  own->getSize(width, height);
  EXPECT_EQ(static_cast<unsigned>(64 * ratio), width) << "a window of its own reports its device pixels too";
  EXPECT_EQ(static_cast<unsigned>(48 * ratio), height);
  EXPECT_TRUE(own->setShowMode(0));
  EXPECT_FALSE(own->setShowMode(1));
  EXPECT_EQ(0, own->getShowMode());
  EXPECT_TRUE(own->testAttribute(Qt::WA_AcceptTouchEvents));
  EXPECT_EQ(Qt::StrongFocus, own->focusPolicy());
  child.reset();
}

} // namespace
} // namespace OvApplication
