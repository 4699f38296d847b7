/*
 * Puts an engine canvas and its graphics device inside a Qt OpenGL widget and keeps them in step
 * with the widget as it is shown, hidden, resized, re-parented and destroyed. A window renders in
 * one of two ways: its renderer task runs in the main task manager and swaps buffers itself, or
 * Qt's paint requests render the canvas and Qt swaps. The widget's GL context has to be current
 * before a device is opened on it, so makeCurrent comes before that step.
 */
#include "QtIntegration/OvQGLWindow.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <QEvent>
#include <QGLContext>
#include <QResizeEvent>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The format a re-parented window opens its device with again.
OvGraphicsDeviceFormat glWindowDefaultFormat(unsigned width, unsigned height)
{
  // Also the constructor's fallback when no format is passed in; only the size varies between
  // calls.
  return OvGraphicsDeviceFormat(width, height, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false);
}

// A widget extent in the device pixels its GL surface has.
unsigned devicePixels(int logical, qreal ratio)
{
  // The cast drops the fraction: 333 logical pixels at ratio 1.5 give 499.5, so 499.
  return static_cast<unsigned>(logical * ratio);
}

} // namespace

OvQGLWindow::OvQGLWindow(QWidget* parent, const QGLWidget* shareWidget, Qt::WindowFlags flags, bool taskDriven,
                         const OvGraphicsDeviceFormat* format)
  : OvQWidgetWindowAdapter(parent, shareWidget, flags)
{
  move(pos());
  setBaseSize(size());
  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);

  const qreal ratio = devicePixelRatioF();
  OvCanvas* canvas =
      new OvCanvas(devicePixels(width(), ratio), devicePixels(height(), ratio), static_cast<uintptr_t>(winId()));
  OvCanvas::OvRendererTask& task = canvas->editRendererTask();
  // The widget is not visible yet, so the task starts disabled until showEvent or
  // setRenderingDisabledWhenHidden enables it.
  task.setDisabledBecauseHidden(true);
  task.setAutoSwapEnabled(taskDriven);
  // Exactly one side swaps buffers: the task when taskDriven is true, Qt otherwise.
  setAutoBufferSwap(!taskDriven);
  setCanvas(canvas);

  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (manager != nullptr) {
    // The device current until now is released before the context changes, so createDevice runs
    // with this window's own context bound.
    manager->releaseCurrent();
    makeCurrent();
    const OvGraphicsDeviceFormat own =
        glWindowDefaultFormat(devicePixels(width(), ratio), devicePixels(height(), ratio));
    OvGraphicsDevice* device = manager->createDevice(canvas, format != nullptr ? *format : own, true);
    manager->setCurrent(device, false);
  }
  if (QGLFormat::defaultFormat().stereo())
    canvas->setStereoMode(OvCanvas::eStereoAutomatic);
  // A window that is not task driven stays out of the task manager and renders from paintGL and
  // resizeEvent.
  if (taskDriven)
    OvFoundation::OvMainTaskManager::get().insertTask(task, OvFoundation::OvCompositeTask::cInvalidIndex,
                                                      OvFoundation::OvCompositeTask::eActionAnyTime);
}

OvQGLWindow::~OvQGLWindow()
{
  if (QGLContext::currentContext() == nullptr)
    makeCurrent();
  // The device made here belongs to the manager, not to the canvas: it ends with the window,
  // while the widget's context still lives.
  destroyDeviceAndCanvas();
}

bool OvQGLWindow::checkStereoHardware()
{
  // The window constructor reads Qt's default format, so stereo must be the default before the
  // probe is built. The inner block destroys the probe before the previous default is put back.
  const QGLFormat previous = QGLFormat::defaultFormat();
  QGLFormat stereo;
  stereo.setStereo(true);
  QGLFormat::setDefaultFormat(stereo);
  bool answer = false;
  {
    OvQGLWindow probe;
    const OvGraphicsDevice* device = probe.getGraphicsDevice();
    answer = device != nullptr && device->getGraphicsDeviceFormat() != nullptr &&
             device->getGraphicsDeviceFormat()->isStereo();
  }
  QGLFormat::setDefaultFormat(previous);
  return answer;
}

void OvQGLWindow::setRenderingDisabledWhenHidden(bool disabled)
{
  mRenderingDisabledWhenHidden = disabled;
  // With true, a hidden window is disabled at once, while a visible one keeps rendering until
  // hideEvent. With false, the task is enabled even if the window is hidden.
  if (OvCanvas* canvas = editCanvas())
    canvas->editRendererTask().setDisabledBecauseHidden(disabled && !isVisible());
}

float OvQGLWindow::getDevicePixelRatio() const
{
  return static_cast<float>(devicePixelRatioF());
}

bool OvQGLWindow::applyShowMode(OvShowMode)
{
  return false;
}

bool OvQGLWindow::event(QEvent* event)
{
  const bool result = QGLWidget::event(event);
  switch (event->type()) {
  case QEvent::ParentChange:
    // Re-parenting can give the widget a new native window, so the canvas takes the new id first
    // and the device is then initialized again on the widget's context.
    openDeviceForNewParent([this] {
      if (OvCanvas* canvas = editCanvas()) {
        canvas->setWindowId(getWindowId());
        if (OvGraphicsDevice* device = editGraphicsDevice()) {
          makeCurrent();
          device->initialize(canvas, glWindowDefaultFormat(640, 480), true);
        }
      }
    });
    break;
  case QEvent::ParentAboutToChange:
    // Qt sends this event before the parent changes, while the old native window still exists; a
    // device that is not active is left alone.
    closeDeviceForNewParent([this] {
      if (OvGraphicsDevice* device = editGraphicsDevice())
        if (device->isActive())
          device->finalize();
    });
    break;
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
    // Touch is reported as not handled, whatever the base class answered.
    return false;
  default:
    break;
  }
  return result;
}

void OvQGLWindow::resizeEvent(QResizeEvent* event)
{
  QGLWidget::resizeEvent(event);
  if (OvCanvas* canvas = editCanvas()) {
    const qreal ratio = devicePixelRatioF();
    canvas->setSize(devicePixels(event->size().width(), ratio), devicePixels(event->size().height(), ratio), false);
    canvas->render();
  }
}

void OvQGLWindow::showEvent(QShowEvent*)
{
  if (mRenderingDisabledWhenHidden)
    if (OvCanvas* canvas = editCanvas())
      canvas->editRendererTask().setDisabledBecauseHidden(false);
}

void OvQGLWindow::hideEvent(QHideEvent*)
{
  if (mRenderingDisabledWhenHidden)
    if (OvCanvas* canvas = editCanvas())
      canvas->editRendererTask().setDisabledBecauseHidden(true);
}

void OvQGLWindow::paintGL()
{
  OvCanvas* canvas = editCanvas();
  if (canvas == nullptr)
    return;
  // When the task swaps its own frames, a Qt paint request is dropped unless mAlwaysRepaint asks
  // for the extra render.
  if (canvas->editRendererTask().isAutoSwapEnabled() && !mAlwaysRepaint)
    return;
  canvas->render();
}

OvQGLWindow* OvQGLWindow::cast(OvFoundation::OvObject* object)
{
  // The static_cast below relies on this type check; null, an unset msType or an unrelated type
  // gives null.
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQGLWindow*>(object);
}

OV_CLASS_DEFINITION(OvQGLWindow, "OvQGLWindow", OvWindow, 0) {}

} // namespace OvApplication
