#include "QtIntegration/OvGraphicsDevice_qt5.h"

#include "QtIntegration/OvQOpenGLWindow.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/OvException.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QWindow>

using namespace OvGraphics;

namespace OvApplication {

namespace {

QOpenGLContext* renderingContext(const OvGraphicsDevice* device)
{
  return device != nullptr ? static_cast<QOpenGLContext*>(device->getDeviceRenderingContext()) : nullptr;
}

// The context Qt made for the canvas's window: an OpenGL widget window's own, else the one
// current now.
QOpenGLContext* contextToAdopt(OvGraphicsDevice& device)
{
  const OvCanvas* canvas = device.getCanvas();
  OvWindow* window = canvas != nullptr ? canvas->editWindow() : nullptr;
  if (OvQOpenGLWindow* widgetWindow = OvQOpenGLWindow::cast(window))
    if (QOpenGLContext* own = widgetWindow->context())
      return own;
  return QOpenGLContext::currentContext();
}

// The surface the context was adopted on: Qt forgets a context's surface once it is released.
QSurface* surfaceOf(const OvGraphicsDevice& device, QOpenGLContext& context)
{
  if (QSurface* current = context.surface())
    return current;
  return reinterpret_cast<QSurface*>(device.getPlatformHandles().drawable);
}

// The OpenGL widget window whose context the device adopted, if any.
OvQOpenGLWindow* widgetWindowOf(const OvGraphicsDevice& device, const QOpenGLContext& context)
{
  const OvCanvas* canvas = device.getCanvas();
  OvQOpenGLWindow* window = canvas != nullptr ? OvQOpenGLWindow::cast(canvas->editWindow()) : nullptr;
  return window != nullptr && window->context() == &context ? window : nullptr;
}

} // namespace

void OvGraphicsDevice_qt5::readGPUInformation(OvGraphicsDevice*)
{
  if (QOpenGLContext::currentContext() != nullptr) {
    OvGraphics::OpenGL::initializeExtensions(999.0f);
    OvGraphicsDeviceManager::get()->enumerateGraphicsBoard();
    return;
  }
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setVersion(2, 0);
  format.setProfile(QSurfaceFormat::NoProfile);
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setDepthBufferSize(16);

  QWindow* window = new QWindow;
  window->setSurfaceType(QSurface::OpenGLSurface);
  window->setFormat(format);
  QOpenGLContext* context = new QOpenGLContext(window);
  context->setFormat(window->requestedFormat());
  if (context->create()) {
    window->show();
    window->showMaximized();
    if (context->makeCurrent(window)) {
      OvGraphics::OpenGL::initializeExtensions(999.0f);
      OvGraphicsDeviceManager::get()->enumerateGraphicsBoard();
      context->doneCurrent();
    }
  }
  delete context;
  delete window;
}

void OvGraphicsDevice_qt5::createOffScreenAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat&,
                                                         std::vector<int>&)
{
}

void OvGraphicsDevice_qt5::createOffScreenExtendedAttributesList(OvGraphicsDevice*, const OvGraphicsDeviceFormat&,
                                                                 std::vector<int>& list)
{
  list.push_back(0);
}

bool OvGraphicsDevice_qt5::createContextFromCurrent(OvGraphicsDevice* device, const OvGraphicsDeviceFormat& requested,
                                                    OvGraphicsDeviceFormat*& obtained)
{
  OvGraphicsDevice::OvPlatformHandles& handles = device->editPlatformHandles();
  QOpenGLContext* context = contextToAdopt(*device);
  if (context == nullptr) {
    handles = OvGraphicsDevice::OvPlatformHandles();
    OvFoundation::OvException::create(
        "OvGraphicsDevice_qt5::createContextFromCurrent() : No Qt OpenGL context is current and the canvas is not in "
        "an OvQOpenGLWindow.");
    return false;
  }
  handles = OvGraphicsDevice::OvPlatformHandles();
  handles.deviceContext = context;
  handles.renderingContext = context;
  handles.drawable = reinterpret_cast<uintptr_t>(context->surface());
  obtained = new OvGraphicsDeviceFormat(requested);
  return true;
}

bool OvGraphicsDevice_qt5::createWindowContext(OvGraphicsDevice*, const OvGraphicsDeviceFormat&,
                                               OvGraphicsDeviceFormat*&)
{
  return true;
}

bool OvGraphicsDevice_qt5::createContext(OvGraphicsDevice*, const OvGraphicsDeviceFormat&, OvGraphicsDeviceFormat*&)
{
  return false;
}

void* OvGraphicsDevice_qt5::getOffScreenBufferDrawingContext(OvGraphicsDevice* device) const
{
  return device != nullptr ? device->getPlatformHandles().deviceContext : nullptr;
}

void OvGraphicsDevice_qt5::buildGraphicsDeviceFormat(OvGraphicsDevice*, OvGraphicsDeviceFormat*&,
                                                     const OvGraphicsDeviceFormat&, int) const
{
}

void OvGraphicsDevice_qt5::makeCurrent(OvGraphicsDevice* device)
{
  QOpenGLContext* context = renderingContext(device);
  if (context == nullptr)
    return;
  // A widget's context is made current on the widget's own surface and framebuffer object.
  if (OvQOpenGLWindow* window = widgetWindowOf(*device, *context))
    window->makeCurrent();
  else if (QSurface* surface = surfaceOf(*device, *context))
    context->makeCurrent(surface);
}

void OvGraphicsDevice_qt5::releaseCurrent(OvGraphicsDevice* device)
{
  if (QOpenGLContext* context = renderingContext(device))
    context->doneCurrent();
}

void OvGraphicsDevice_qt5::resizeCanvasBuffers(OvGraphicsDevice* device)
{
  if (device == nullptr || device->getCanvas() == nullptr || device->getGraphicsDeviceFormat() == nullptr)
    return;
  // The format is the device's own, handed out read-only.
  OvGraphicsDeviceFormat& format = const_cast<OvGraphicsDeviceFormat&>(*device->getGraphicsDeviceFormat());
  format.setBufferWidth(device->getCanvas()->getWidth());
  format.setBufferHeight(device->getCanvas()->getHeight());
}

void OvGraphicsDevice_qt5::bindCanvasAttachedTexture(OvGraphicsDevice*) {}

void OvGraphicsDevice_qt5::releaseCanvasAttachedTexture(OvGraphicsDevice*) {}

void OvGraphicsDevice_qt5::setSwapInterval(OvGraphicsDevice*, int) {}

void OvGraphicsDevice_qt5::swapCanvas(OvGraphicsDevice* device)
{
  QOpenGLContext* context = renderingContext(device);
  if (context == nullptr)
    return;
  const OvGraphicsDeviceFormat* format = device->getGraphicsDeviceFormat();
  if (format == nullptr || !format->isDoubleBuffered()) {
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
      current->functions()->glFlush();
  } else {
    if (QSurface* surface = surfaceOf(*device, *context)) {
      context->swapBuffers(surface);
      context->makeCurrent(surface);
    }
  }
  device->checkAPIError();
}

void OvGraphicsDevice_qt5::destroyContext(OvGraphicsDevice*) {}

void OvGraphicsDevice_qt5::shareContext(OvGraphicsDevice*) {}

} // namespace OvApplication
