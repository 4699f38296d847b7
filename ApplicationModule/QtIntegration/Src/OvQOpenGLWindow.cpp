#include "QtIntegration/OvQOpenGLWindow.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvTexture.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <algorithm>

using namespace OvGraphics;

namespace OvApplication {

const char* const OvQOpenGLWindow::OvUpdateWidgetTask::msDefaultUpdateWidgetTaskName = "UpdateWidgetTask";

namespace {

OvGraphicsDeviceFormat openGLWindowDefaultFormat(unsigned width, unsigned height)
{
  return OvGraphicsDeviceFormat(width, height, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false);
}

} // namespace

// ---- The update-widget task

OvQOpenGLWindow::OvUpdateWidgetTask::OvUpdateWidgetTask(OvQOpenGLWindow* window)
  : mWindow(window)
{
  setName(msDefaultUpdateWidgetTaskName);
}

OvQOpenGLWindow::OvUpdateWidgetTask::OvUpdateWidgetTask(const OvUpdateWidgetTask& other)
  : OvFoundation::OvTask(other)
  , mWindow(other.mWindow)
{
}

OvQOpenGLWindow::OvUpdateWidgetTask& OvQOpenGLWindow::OvUpdateWidgetTask::operator=(const OvUpdateWidgetTask& other)
{
  OvFoundation::OvTask::operator=(other);
  mWindow = other.mWindow;
  return *this;
}

void OvQOpenGLWindow::OvUpdateWidgetTask::update()
{
  if (mWindow != nullptr && mWindow->isVisible())
    mWindow->QWidget::update();
}

// ---- The window

OvQOpenGLWindow::OvQOpenGLWindow(QWidget* parent, Qt::WindowFlags flags, bool taskDriven,
                                 const OvGraphicsDeviceFormat* format)
  : OvQWidgetWindowAdapter(parent, flags)
  , mUpdateWidgetTask(this)
  , mGraphicsDeviceFormat(openGLWindowDefaultFormat(640, 480))
{
  if (format != nullptr)
    mGraphicsDeviceFormat = *format;
  else
    mGraphicsDeviceFormat = openGLWindowDefaultFormat(getWidth(), getHeight());

  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);

  const bool blocked = blockSignals(true);
  OvCanvas* canvas = new OvCanvas(mGraphicsDeviceFormat.getBufferWidth(), mGraphicsDeviceFormat.getBufferHeight(), 0);
  blockSignals(blocked);
  if (QSurfaceFormat::defaultFormat().stereo())
    canvas->setStereoMode(OvCanvas::eStereoAutomatic);
  setCanvas(canvas);
  canvas->editRendererTask().setAutoSwapEnabled(false);

  if (taskDriven)
    OvFoundation::OvMainTaskManager::get().insertTask(mUpdateWidgetTask, OvFoundation::OvCompositeTask::cInvalidIndex,
                                                      OvFoundation::OvCompositeTask::eActionAnyTime);
}

OvQOpenGLWindow::~OvQOpenGLWindow()
{
  disconnect(mContextConnection);
  makeCurrent();
  destroyDeviceAndCanvas();
  doneCurrent();
}

void OvQOpenGLWindow::initializeGL()
{
  // Qt deletes its context and framebuffer object when the widget moves to another top-level
  // window: the device lets go of them first.
  disconnect(mContextConnection);
  mContextConnection =
      connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OvQOpenGLWindow::contextAboutToBeDestroyed);
  initializeGraphicsDevice();
}

void OvQOpenGLWindow::initializeGraphicsDevice()
{
  OvCanvas* canvas = editCanvas();
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (canvas == nullptr || manager == nullptr)
    return;
  if (mDeviceCreationPending) {
    mDeviceCreationPending = false;
    OvGraphicsDevice* device = manager->createDevice(canvas, mGraphicsDeviceFormat, true);
    manager->setCurrent(device, true);
    canvas->attachCanvasToViews(false);
    graphicsDeviceInitialized();
    return;
  }
  // A context Qt made anew (the old one went with its top-level window, and the device with
  // it). The new context may well be at the old one's address: the device's being closed tells,
  // not the address.
  OvGraphicsDevice* device = editGraphicsDevice();
  if (device != nullptr && (!device->isActive() || device->getDeviceRenderingContext() != context())) {
    if (device->initialize(canvas, mGraphicsDeviceFormat, true))
      manager->setCurrent(device, true);
  }
}

void OvQOpenGLWindow::contextAboutToBeDestroyed()
{
  OvGraphicsDevice* device = editGraphicsDevice();
  if (device != nullptr && device->isActive()) {
    makeCurrent();
    device->finalize();
  }
  // The framebuffer object goes with the context.
  if (OvCanvas* canvas = editCanvas())
    canvas->setOutputFrameBuffer(nullptr);
}

void OvQOpenGLWindow::resizeGL(int, int)
{
  setOutputFrameBuffer();
}

void OvQOpenGLWindow::setOutputFrameBuffer()
{
  OvCanvas* canvas = editCanvas();
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (canvas == nullptr || current == nullptr)
    return;
  QOpenGLFunctions* gl = current->functions();
  const GLuint fbo = defaultFramebufferObject();
  GLint previousFbo = 0;
  gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  GLint textureName = 0;
  gl->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                            &textureName);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));

  GLint previousTexture = 0;
  gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
  GLint width = 0;
  GLint height = 0;
  QOpenGLExtraFunctions* extra = current->extraFunctions();
  extra->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  extra->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

  // The canvas releases the wrappers it held before.
  OvTexture* texture = OvTexture::create(OvTexture::eTexture2D, static_cast<unsigned>(textureName), 0);
  OvFrameBuffer* frameBuffer = OvFrameBuffer::create(fbo, texture, static_cast<unsigned>(std::max(width, 0)),
                                                     static_cast<unsigned>(std::max(height, 0)));
  canvas->setOutputFrameBuffer(frameBuffer);
}

void OvQOpenGLWindow::paintGL()
{
  OvCanvas* canvas = editCanvas();
  if (canvas == nullptr)
    return;
  // A widget moved to another top-level window gets a new context and framebuffer object
  // without a resize, so without resizeGL: the canvas wraps the one Qt draws into now.
  const OvFrameBuffer* output = canvas->editOutputFrameBuffer();
  if (output == nullptr || output->getDeviceObject() != defaultFramebufferObject())
    setOutputFrameBuffer();
  canvas->render();
  makeCurrent();
  if (QOpenGLContext* current = QOpenGLContext::currentContext())
    current->functions()->glFinish();
}

void OvQOpenGLWindow::resizeEvent(QResizeEvent* event)
{
  QOpenGLWidget::resizeEvent(event);
  if (OvCanvas* canvas = editCanvas()) {
    const qreal ratio = devicePixelRatioF();
    canvas->setSize(static_cast<unsigned>(event->size().width() * ratio),
                    static_cast<unsigned>(event->size().height() * ratio), false);
    QWidget::update();
  }
}

bool OvQOpenGLWindow::event(QEvent* event)
{
  const bool result = QOpenGLWidget::event(event);
  switch (event->type()) {
  case QEvent::ParentChange:
    openDeviceForNewParent([this] {
      if (OvGraphicsDevice* device = editGraphicsDevice()) {
        if (context() != nullptr) {
          makeCurrent();
          device->initialize(editCanvas(), mGraphicsDeviceFormat, true);
          // After the device, whose opening sets the canvas to the format's size.
          setOutputFrameBuffer();
          OvGraphicsDeviceManager::get()->releaseCurrent();
          doneCurrent();
        }
      }
    });
    break;
  case QEvent::ParentAboutToChange:
    // Moved to another top-level window, the widget loses its context at once all the same
    // (contextAboutToBeDestroyed closes the device then).
    closeDeviceForNewParent([this] {
      if (OvGraphicsDevice* device = editGraphicsDevice()) {
        if (device->isActive()) {
          makeCurrent();
          device->finalize();
          doneCurrent();
        }
      }
    });
    break;
  default:
    break;
  }
  return result;
}

void OvQOpenGLWindow::setCanvas(OvCanvas* canvas)
{
  OvWindow::setCanvas(canvas);
  if (canvas != nullptr)
    canvas->setWindowId(0);
}

bool OvQOpenGLWindow::applyShowMode(OvShowMode)
{
  return false;
}

float OvQOpenGLWindow::getDevicePixelRatio() const
{
  return static_cast<float>(devicePixelRatio());
}
// The canvas counts device pixels: so do the window's sizes, with a parent or without. The
// ratio is the parent's, which Qt knows before the window has a native window of its own.
unsigned OvQOpenGLWindow::getWidth() const
{
  const QWidget* parent = parentWidget();
  return parent != nullptr ? static_cast<unsigned>(parent->width() * parent->devicePixelRatioF())
                           : static_cast<unsigned>(width() * devicePixelRatioF());
}
unsigned OvQOpenGLWindow::getHeight() const
{
  const QWidget* parent = parentWidget();
  return parent != nullptr ? static_cast<unsigned>(parent->height() * parent->devicePixelRatioF())
                           : static_cast<unsigned>(height() * devicePixelRatioF());
}

// ---- Type

OvQOpenGLWindow* OvQOpenGLWindow::cast(OvFoundation::OvObject* object)
{
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQOpenGLWindow*>(object);
}

OV_CLASS_DEFINITION(OvQOpenGLWindow, "OvQOpenGLWindow", OvWindow, 0)
{
  block.signal("graphicsDeviceInitialized", &OvQOpenGLWindow::mGraphicsDeviceInitializedSignal,
               OvFoundation::eAccessReadWrite);
}

} // namespace OvApplication
